// One item's properties read and changed through the editor: the kind-specific properties of
// breaks, bullets, hotspots, pictures and controls, text, tag, alignment, a control's size and
// the extra properties, each change one undo group.
#include <memory>

#include "document/CLMData.ThumbnailCache.h"
#include "document/LMGrHandler.h"
#include "document/LMItem.Break.h"
#include "document/LMItem.Bullet.h"
#include "document/LMItem.Control.h"
#include "document/LMItem.Picture.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "platform/Graphics.h"

namespace lectara {

namespace {

// The bullet's and hotspot's image indexes as the items number them among their extra
// properties; their setters hold them as a file's reader does.
constexpr int32_t lmBulletImageIndexProp = 200, lmHotspotHotImageIndexProp = 201;

// The innermost editor, and its caret's item (an empty document first gets its paragraph).
TCustomLumetraEdit& CurrentItem(TCustomLumetraEdit& Editor, int32_t& ItemNo) {
  // The chain may be nested, so everything after this works on the innermost editor. The number
  // written to ItemNo counts items in that editor's document and means nothing in Editor's own, so
  // callers must use it with the returned reference and not with this.
  TCustomLumetraEdit& target = *Editor.GetTopLevelEditor();
  // This runs before the caret is asked for its item, because an empty document has no item to
  // number until it is prepared. The getters come through here too, so even a read can give an
  // empty document its first paragraph.
  target.EditData().PrepareForEdit();
  ItemNo = target.GetCurItemNo();
  // Stops a caret number that names no item here, before a caller uses it to index the document.
  target.EditData().CheckItemIndex(ItemNo);
  return target;
}

// A new item of Old's own class holding Old's properties, to be changed and put in its place.
template <class T>
std::unique_ptr<T> CopyOfItem(TLMEditLMData& Data, T* Old) {
  // The class is taken from Old at run time, not from T. With T as the bullet class and Old a
  // hotspot, Create makes a hotspot, and the pointer is only viewed as a bullet. The cast is
  // unchecked, so callers must have run CheckItemClass for T on the item first.
  std::unique_ptr<TCustomLMItemInfo> made = Old->GetItemClass()->Create(&Data);
  made->Assign(Old);
  return std::unique_ptr<T>(static_cast<T*>(made.release()));
}

// Item takes the place of item ItemNo (Name its text) as one undo group, and the item's
// paragraph is laid out again.
void ReplaceItem(TCustomLumetraEdit& Editor, int32_t ItemNo, const TLMRawByteString& Name,
                 std::unique_ptr<TCustomLMItemInfo> Item) {
  TLMEditLMData& data = Editor.EditData();
  // The undo group is opened before anything is recorded, so that the replacement lands in its own
  // step. Callers have already passed BeforeChange and finished the new item, as neither is
  // checked again here.
  data.BeginUndoSequence(lmutModifyItem, true);
  int32_t modifyData = 0;
  // BeginItemModify and EndItemModify are a pair around the change: modifyData carries what the
  // first one notes to the second, so both need the same variable and the same item number.
  data.BeginItemModify(ItemNo, modifyData);
  // Ownership passes to the document here. Item is empty afterwards, and the item it replaces goes
  // to the undo record, so pointers to the old item should not be used past this line.
  data.Do_ModifyItem(ItemNo, Name, Item.release());
  data.EndItemModify(ItemNo, modifyData);
  Editor.Change();
  Editor.Invalidate();
}

}  // namespace

// Guards the static_casts in the setters below, which do not check the type themselves. The index
// is tested first because the class test has to look at the item. Both tests use this editor's own
// document, without moving to an inner editor.
void TCustomLumetraEdit::CheckItemClass(int32_t ItemNo, TClass ItemClass) {
  EditData().CheckItemIndex(ItemNo);
  EditData().CheckItemClass(ItemNo, ItemClass);
}

// ---- Readers ----

void TCustomLumetraEdit::GetCurrentBreakInfo(TLMStyleLength& AWidth, TLMBreakStyle& AStyle,
                                             TColor& AColor, TLMTag& ATag) {
  int32_t no = -1;
  // The call relies on C++17 evaluation order: the object expression, CurrentItem, is complete
  // before the arguments are read, so no already holds the caret's item and not -1. The other
  // one-line caret methods depend on the same rule. With a separate statement in between, as in
  // SetCurrentTag, the order is explicit.
  CurrentItem(*this, no).GetBreakInfo(no, AWidth, AStyle, AColor, ATag);
}

void TCustomLumetraEdit::GetCurrentBulletInfo(TLMAnsiString& AName, int32_t& AImageIndex,
                                              TCustomImageList*& AImageList, TLMTag& ATag) {
  int32_t no = -1;
  CurrentItem(*this, no).GetBulletInfo(no, AName, AImageIndex, AImageList, ATag);
}

void TCustomLumetraEdit::GetCurrentHotspotInfo(TLMAnsiString& AName, int32_t& AImageIndex,
                                               int32_t& AHotImageIndex,
                                               TCustomImageList*& AImageList, TLMTag& ATag) {
  int32_t no = -1;
  CurrentItem(*this, no).GetHotspotInfo(no, AName, AImageIndex, AHotImageIndex, AImageList, ATag);
}

// If Agr comes back as the item's own Image, it may be handed to SetCurrentPictureInfo again:
// SetPictureInfoEd compares the pointers and then copies or shares the picture and does not take
// it over.
void TCustomLumetraEdit::GetCurrentPictureInfo(TLMAnsiString& AName, TGraphic*& Agr,
                                               TLMVAlign& AVAlign, TLMTag& ATag) {
  int32_t no = -1;
  CurrentItem(*this, no).GetPictureInfo(no, AName, Agr, AVAlign, ATag);
}

void TCustomLumetraEdit::GetCurrentControlInfo(TLMAnsiString& AName, TControl*& Actrl,
                                               TLMVAlign& AVAlign, TLMTag& ATag) {
  int32_t no = -1;
  CurrentItem(*this, no).GetControlInfo(no, AName, Actrl, AVAlign, ATag);
}

void TCustomLumetraEdit::GetCurrentTextInfo(std::wstring& AText, TLMTag& ATag) {
  int32_t no = -1;
  CurrentItem(*this, no).GetTextInfo(no, AText, ATag);
}

TLMTag TCustomLumetraEdit::GetCurrentTag() {
  int32_t no = -1;
  return CurrentItem(*this, no).GetItemTag(no);
}

TLMVAlign TCustomLumetraEdit::GetCurrentItemVAlign() {
  int32_t no = -1;
  return CurrentItem(*this, no).GetItemVAlign(no);
}

TLMAnsiString TCustomLumetraEdit::GetCurrentItemTextA() {
  int32_t no = -1;
  return CurrentItem(*this, no).GetItemTextA(no);
}

std::wstring TCustomLumetraEdit::GetCurrentItemTextW() {
  int32_t no = -1;
  return CurrentItem(*this, no).GetItemText(no);
}

TLMRawByteString TCustomLumetraEdit::GetCurrentItemTextR() {
  int32_t no = -1;
  return CurrentItem(*this, no).GetItemTextR(no);
}

bool TCustomLumetraEdit::GetCurrentItemExtraIntProperty(TLMExtraItemProperty Prop,
                                                        int32_t& Value) {
  // The enumeration value is passed on as a plain number, so the named properties and the
  // kind-specific ones, such as the image indexes 200 and 201, end in the same lookup.
  return GetCurrentItemExtraIntPropertyEx(Prop, Value);
}

bool TCustomLumetraEdit::GetCurrentItemExtraIntPropertyEx(int32_t Prop, int32_t& Value) {
  int32_t no = -1;
  return CurrentItem(*this, no).GetItemExtraIntPropertyEx(no, Prop, Value);
}

bool TCustomLumetraEdit::GetCurrentItemExtraStrProperty(TLMExtraItemStrProperty Prop,
                                                        std::wstring& Value) {
  return GetCurrentItemExtraStrPropertyEx(Prop, Value);
}

bool TCustomLumetraEdit::GetCurrentItemExtraStrPropertyEx(int32_t Prop, std::wstring& Value) {
  int32_t no = -1;
  return CurrentItem(*this, no).GetItemExtraStrPropertyEx(no, Prop, Value);
}

// ---- Kind-specific properties ----
// The new item is a copy of the old one (its class, alignment, spacing and borders kept) with
// the given properties: a hotspot changed as a bullet stays a hotspot.

void TCustomLumetraEdit::SetBreakInfoEd(int32_t ItemNo, TLMStyleLength AWidth,
                                        TLMBreakStyle AStyle, TColor AColor, const TLMTag& ATag) {
  // Works on this editor's document with the given number and does not forward to an inner editor;
  // SetCurrentBreakInfo finds the innermost one first. A refused change returns before the item's
  // class is looked at.
  TLMEditLMData& data = EditData();
  data.CheckItemIndex(ItemNo);
  if (!BeforeChange(false)) return;
  CheckItemClass(ItemNo, TLMBreakItemInfo::StaticClass());
  // The changes are made on a copy so that the item in the document stays as it was until
  // ReplaceItem swaps the two. Undo then has the untouched old item to bring back.
  auto item = CopyOfItem(data, static_cast<TLMBreakItemInfo*>(data.GetItem(ItemNo)));
  item->LineWidth = AWidth;
  item->Style = AStyle;
  item->Color = AColor;
  item->SetTag(ATag);
  ReplaceItem(*this, ItemNo, TLMRawByteString(), std::move(item));
}

void TCustomLumetraEdit::SetBulletInfoEd(int32_t ItemNo, const TLMAnsiString& AName,
                                         int32_t AImageIndex, TCustomImageList* /*AImageList*/,
                                         const TLMTag& ATag) {
  // The image list argument plays no part: the copy keeps the list it received from the old item,
  // and the index is judged against that one. AName becomes the item's text when ReplaceItem puts
  // the copy in place.
  TLMEditLMData& data = EditData();
  data.CheckItemIndex(ItemNo);
  if (!BeforeChange(false)) return;
  CheckItemClass(ItemNo, TLMBulletItemInfo::StaticClass());
  auto item = CopyOfItem(data, static_cast<TLMBulletItemInfo*>(data.GetItem(ItemNo)));
  // Through the item's own setter: an index its image list lacks is not taken.
  item->SetExtraIntPropertyEx(lmBulletImageIndexProp, AImageIndex);
  item->SetTag(ATag);
  ReplaceItem(*this, ItemNo, AName, std::move(item));
}

void TCustomLumetraEdit::SetHotspotInfoEd(int32_t ItemNo, const TLMAnsiString& AName,
                                          int32_t AImageIndex, int32_t AHotImageIndex,
                                          TCustomImageList* /*AImageList*/, const TLMTag& ATag) {
  TLMEditLMData& data = EditData();
  data.CheckItemIndex(ItemNo);
  if (!BeforeChange(false)) return;
  CheckItemClass(ItemNo, TLMHotspotItemInfo::StaticClass());
  auto item = CopyOfItem(data, static_cast<TLMHotspotItemInfo*>(data.GetItem(ItemNo)));
  // The two indexes are set separately, each by its own property number, so one can be turned down
  // while the other is taken. The item is replaced in either case.
  item->SetExtraIntPropertyEx(lmBulletImageIndexProp, AImageIndex);
  item->SetExtraIntPropertyEx(lmHotspotHotImageIndexProp, AHotImageIndex);
  item->SetTag(ATag);
  ReplaceItem(*this, ItemNo, AName, std::move(item));
}

// The result tells the caller who owns Agr. On false nothing was replaced and the picture is still
// the caller's. On true, a picture that was not already the item's belongs to the new item and
// must not be freed by the caller.
bool TCustomLumetraEdit::SetPictureInfoEd(int32_t ItemNo, const TLMAnsiString& AName,
                                          TGraphic* Agr, TLMVAlign AVAlign, const TLMTag& ATag) {
  TLMEditLMData& data = EditData();
  data.CheckItemIndex(ItemNo);
  if (!BeforeChange(false)) return false;
  CheckItemClass(ItemNo, TLMGraphicItemInfo::StaticClass());
  auto* old = static_cast<TLMGraphicItemInfo*>(data.GetItem(ItemNo));
  // The item's own picture goes with the old properties into the undo list: the new ones get
  // a copy. A picture the item only shares stays shared.
  const bool own = Agr && Agr == old->Image;
  // Sharing carries over only when the same picture is passed back. A different picture given to
  // an item that shared its old one is owned by the new item.
  const bool share = own && old->FShared;
  // Filled only when the item's own, unshared picture is passed back. Without the copy, the old
  // item in the undo list and the new item in the document would both own one graphic and free it
  // twice.
  std::unique_ptr<TGraphic> copy;
  if (own && !share && GlobalGraphicHandler) {
    copy = GlobalGraphicHandler->CreateGraphic(Agr->ClassType());
    if (copy) copy->Assign(Agr);
  }
  // Refuses a null picture, and an own picture that could not be copied because there is no
  // graphic handler or it made nothing. This stands before BeginUndoSequence, so a refusal leaves
  // no undo group behind and the item untouched.
  if (!Agr || (own && !share && !copy)) {
    data.Beep();
    return false;
  }
  // Worked out while the old item still stands in the document. A 100 x 80 picture replaced by
  // another 100 x 80 one with the same alignment gives false; 100 x 90, a new alignment or an old
  // item without a picture gives true. The null test comes first because the size comparisons read
  // old->Image.
  const bool sizeChanged = !old->Image || Agr->GetWidth() != old->Image->GetWidth() ||
                           Agr->GetHeight() != old->Image->GetHeight() || AVAlign != old->VAlign;
  data.BeginUndoSequence(lmutModifyItem, true);
  // The thumbnail shows the old picture. The cache is told to drop the item before the thumbnail
  // is freed, so that it does not keep an entry for something already gone. The old item itself
  // lives on in the undo record.
  if (old->HasThumbnail()) {
    if (TLMThumbnailCache* cache = data.GetThumbnailCache()) cache->RemoveThumbnail(old);
    old->FreeThumbnail();
  }
  int32_t modifyData = 0;
  data.BeginItemModify(ItemNo, modifyData);
  // Like the other setters, this changes a copy, but it does not go through ReplaceItem, because
  // the layout step here depends on sizeChanged.
  auto item = CopyOfItem(data, old);
  item->VAlign = AVAlign;
  item->ItemOptions = TLMItemOptions();
  item->ParaNo = old->ParaNo;
  item->SetTag(ATag);
  // From here the item holds the caller's picture.
  if (share)
    item->SetSharedImage(Agr, nullptr);
  else
    item->SetImage(copy ? std::move(copy) : std::unique_ptr<TGraphic>(Agr), nullptr);
  data.Do_ModifyItem(ItemNo, AName, item.release());
  // With the same size and alignment the picture fills the same space, so the layout step is left
  // out and the Invalidate below is enough to show the new picture.
  if (sizeChanged) data.EndItemModify(ItemNo, modifyData);
  Change();
  Invalidate();
  return true;
}

void TCustomLumetraEdit::SetControlInfoEd(int32_t ItemNo, const TLMAnsiString& AName,
                                          TLMVAlign AVAlign, const TLMTag& ATag) {
  TLMEditLMData& data = EditData();
  data.CheckItemIndex(ItemNo);
  if (!BeforeChange(false)) return;
  CheckItemClass(ItemNo, TLMControlItemInfo::StaticClass());
  // Read before the change, since afterwards the item already has the new alignment and the
  // comparison would always come out equal.
  const bool alignChanged = static_cast<TLMControlItemInfo*>(data.GetItem(ItemNo))->VAlign != AVAlign;
  data.BeginUndoSequence(lmutModifyItem, true);
  // The name, alignment and tag are recorded by separate operations. Group mode keeps them in the
  // one group just opened, so a single Undo takes back all of them.
  data.SetUndoGroupMode(true);
  {
    // The inner block exists for this guard: group mode ends at its closing brace, before the
    // layout and Change() below, and also when one of the operations raises. Left on, it would
    // draw later edits into this group.
    const TLMScopeExit grouped([&] { data.SetUndoGroupMode(false); });
    data.Do_ChangeTextR(ItemNo, AName);
    data.Do_ChangeVAlign(ItemNo, AVAlign);
    data.Do_Tag(ItemNo, ATag, true);
  }
  // A new name or tag does not alter the space the control takes, so only a changed alignment
  // leads to a new layout.
  if (alignChanged) data.Reformat(false, false, false, ItemNo, true);
  Change();
}

// ---- Text, tag, alignment, size ----

void TCustomLumetraEdit::SetItemTextEdR(int32_t ItemNo, const TLMRawByteString& s) {
  // All three text setters end here, with s already in the item's own format: UTF-16 bytes for a
  // Unicode item, otherwise code page bytes. For a Unicode item 6 bytes are three units and pass,
  // while 5 bytes raise the error. That test comes before the gate, so malformed text is reported
  // even when the editor would refuse the change.
  TLMEditLMData& data = EditData();
  data.CheckItemIndex(ItemNo);
  // Half a UTF-16 unit would leave the item's text and its draw items' lengths apart.
  if (data.GetItem(ItemNo)->ItemOptions.Contains(TLMItemOption::lmioUnicode) && s.size() % 2)
    RaiseLMError(TLMMessage::UnicodeOperation);
  if (!BeforeChange(false)) return;
  data.BeginUndoSequence(lmutModifyItem, true);
  int32_t startNo = -1, endNo = -1, startOffs = 0, endOffs = 0;
  // The selection is kept as item numbers and offsets, because offsets in this item may point past
  // its end once the text is shorter. It is read before BeginItemModify, while it still fits the
  // old text.
  data.StoreSelBounds(startNo, endNo, startOffs, endOffs, false);
  int32_t modifyData = 0;
  data.BeginItemModify(ItemNo, modifyData);
  data.Do_ChangeTextR(ItemNo, s);
  // Taken after the text change, so it is the end of the new text. If it comes out as 4, a stored
  // offset of 8 in this item is pulled back to 4 and one of 3 stays. Bounds in other items are
  // left alone, as their text did not change.
  const int32_t end = data.GetOffsAfterItem(ItemNo);
  if (startNo == ItemNo && startOffs > end) startOffs = end;
  if (endNo == ItemNo && endOffs > end) endOffs = end;
  data.LaterSetBackLiveSpellingTo(ItemNo, 0, true);
  // The Ex form also receives the corrected bounds, so that the selection after the new layout
  // matches the new text.
  data.EndItemModifyEx(ItemNo, modifyData, startNo, startOffs, endNo, endOffs);
  Change();
}

void TCustomLumetraEdit::SetItemTextEdA(int32_t ItemNo, const TLMAnsiString& s) {
  EditData().CheckItemIndex(ItemNo);
  // The text is converted to whatever format this item has, so an ANSI string may be given to a
  // Unicode item. The item must exist for that, hence the index check before it.
  SetItemTextEdR(ItemNo, EditData().GetTextInItemFormatA(ItemNo, s));
}

void TCustomLumetraEdit::SetItemTextEdW(int32_t ItemNo, const std::wstring& s) {
  EditData().CheckItemIndex(ItemNo);
  SetItemTextEdR(ItemNo, EditData().GetTextInItemFormatW(ItemNo, s));
}

void TCustomLumetraEdit::SetItemTagEd(int32_t ItemNo, const TLMTag& ATag) {
  TLMEditLMData& data = EditData();
  data.CheckItemIndex(ItemNo);
  // Setting the tag the item already has does nothing: no gate, no undo step and no change
  // notification. The comparison comes first so that BeforeChange is asked only when there is
  // something to change.
  if (data.GetItemTag(ItemNo) == ATag || !BeforeChange(false)) return;
  data.BeginUndoSequence(lmutTag, true);
  data.Do_Tag(ItemNo, ATag, true);
  Change();
}

void TCustomLumetraEdit::SetItemVAlignEd(int32_t ItemNo, TLMVAlign VAlign) {
  TLMEditLMData& data = EditData();
  // Only items of the rectangle class or its descendants have an alignment, and this is tested
  // before the gate, so a wrong item is reported even in an editor that refuses changes.
  // SetCurrentItemVAlign asks the gate beforehand for that reason.
  CheckItemClass(ItemNo, TLMRectItemInfo::StaticClass());
  if (data.GetItemVAlign(ItemNo) == VAlign || !BeforeChange(false)) return;
  data.BeginUndoSequence(lmutModifyItem, true);
  int32_t modifyData = 0;
  data.BeginItemModify(ItemNo, modifyData);
  data.Do_ChangeVAlign(ItemNo, VAlign);
  data.EndItemModify(ItemNo, modifyData);
  Change();
}

void TCustomLumetraEdit::ResizeControl(int32_t ItemNo, int32_t NewWidth, int32_t NewHeight) {
  TLMEditLMData& data = EditData();
  // No gate: a control's size follows the control (its own content, its parent), also in a
  // read-only editor.
  CheckItemClass(ItemNo, TLMControlItemInfo::StaticClass());
  // The new size is recorded as an undo group like any other change, without comparing it with the
  // current one. Callers that follow a control's size should therefore call only when it really
  // differs.
  data.BeginUndoSequence(lmutModifyItem, true);
  data.Do_Resize(ItemNo, NewWidth, NewHeight, true);
  Change();
}

// ---- Extra properties ----

void TCustomLumetraEdit::SetItemExtraIntPropertyEd(int32_t ItemNo, TLMExtraItemProperty Prop,
                                                   int32_t Value, bool AutoReformat) {
  SetItemExtraIntPropertyExEd(ItemNo, Prop, Value, AutoReformat);
}

namespace {
// Set (the recording operation; False when it changed nothing) as one undo group, laid out as
// the item's Kind of property asks; without AutoReformat only recorded.
template <class TSet>
void EditExtraProperty(TCustomLumetraEdit& Editor, int32_t ItemNo, TLMReformatType Kind,
                       bool AutoReformat, TSet Set) {
  // Callers have passed the gate and found the new value to differ. Set does the recording and
  // must run inside the group opened here.
  TLMEditLMData& data = Editor.EditData();
  data.BeginUndoSequence(lmutModifyItem, true);
  int32_t modifyData = 0;
  // The pair around the change is used only for the normal kind. The full kind lays out the whole
  // document afterwards, and for other kinds Change() alone follows. The condition must agree with
  // the one that leads to EndItemModify below.
  if (AutoReformat && Kind == lmrfNormal) data.BeginItemModify(ItemNo, modifyData);
  // False means the item kept its old value, so the group is closed at once, with no layout and no
  // notification.
  if (!Set()) {
    data.EndUndoSequence();
    return;
  }
  // The change is in the document and in the undo list at this point, but neither layout nor
  // Change() has happened. A caller that passes false, for instance to set several properties in a
  // row, has to see to both.
  if (!AutoReformat) return;
  if (Kind == lmrfNormal)
    data.EndItemModify(ItemNo, modifyData);
  else if (Kind == lmrfFull)
    Editor.Reformat();
  Editor.Change();
}
}  // namespace

void TCustomLumetraEdit::SetItemExtraIntPropertyExEd(int32_t ItemNo, int32_t Prop, int32_t Value,
                                                     bool AutoReformat) {
  TLMEditLMData& data = EditData();
  data.CheckItemIndex(ItemNo);
  int32_t old = 0;
  // The tests run from left to right: an item without this property, then an unchanged value, end
  // the call quietly before the gate is asked. BeforeChange is reached only for a real change.
  if (!data.GetItemExtraIntPropertyEx(ItemNo, Prop, old) || old == Value || !BeforeChange(false))
    return;
  EditExtraProperty(*this, ItemNo, data.GetItem(ItemNo)->GetExtraIntPropertyReformat(Prop),
                    AutoReformat, [&] {
                      data.Do_ExtraIntProperty(ItemNo, Prop, Value);
                      // The item holds the value to what a file may store: held to the value
                      // it had, nothing changed.
                      int32_t now = old;
                      // The value is read back because the item may limit it. With an old value of
                      // 10 and a request for 500, an item that holds it to 10 gives no change,
                      // while one that stores 100 counts as changed. Since now starts as old, a
                      // failed read also counts as no change.
                      data.GetItemExtraIntPropertyEx(ItemNo, Prop, now);
                      return now != old;
                    });
}

void TCustomLumetraEdit::SetItemExtraStrPropertyEd(int32_t ItemNo, TLMExtraItemStrProperty Prop,
                                                   const std::wstring& Value, bool AutoReformat) {
  SetItemExtraStrPropertyExEd(ItemNo, Prop, Value, AutoReformat);
}

void TCustomLumetraEdit::SetItemExtraStrPropertyExEd(int32_t ItemNo, int32_t Prop,
                                                     const std::wstring& Value,
                                                     bool AutoReformat) {
  TLMEditLMData& data = EditData();
  data.CheckItemIndex(ItemNo);
  std::wstring old;
  if (!data.GetItemExtraStrPropertyEx(ItemNo, Prop, old) || old == Value || !BeforeChange(false))
    return;
  EditExtraProperty(*this, ItemNo, data.GetItem(ItemNo)->GetExtraStrPropertyReformat(Prop),
                    AutoReformat, [&] {
                      data.Do_ExtraStrProperty(ItemNo, Prop, Value);
                      // Unlike the integer form there is no read back: the value was already found
                      // to differ from the old one, and the operation is taken as having changed
                      // it.
                      return true;
                    });
}

// ---- The caret's item ----

void TCustomLumetraEdit::SetCurrentBreakInfo(TLMStyleLength AWidth, TLMBreakStyle AStyle,
                                             TColor AColor, const TLMTag& ATag) {
  int32_t no = -1;
  CurrentItem(*this, no).SetBreakInfoEd(no, AWidth, AStyle, AColor, ATag);
}

void TCustomLumetraEdit::SetCurrentBulletInfo(const TLMAnsiString& AName, int32_t AImageIndex,
                                              TCustomImageList* AImageList, const TLMTag& ATag) {
  int32_t no = -1;
  CurrentItem(*this, no).SetBulletInfoEd(no, AName, AImageIndex, AImageList, ATag);
}

void TCustomLumetraEdit::SetCurrentHotspotInfo(const TLMAnsiString& AName, int32_t AImageIndex,
                                               int32_t AHotImageIndex,
                                               TCustomImageList* AImageList, const TLMTag& ATag) {
  int32_t no = -1;
  CurrentItem(*this, no).SetHotspotInfoEd(no, AName, AImageIndex, AHotImageIndex, AImageList, ATag);
}

bool TCustomLumetraEdit::SetCurrentPictureInfo(const TLMAnsiString& AName, TGraphic* Agr,
                                               TLMVAlign AVAlign, const TLMTag& ATag) {
  int32_t no = -1;
  // The result must reach the caller, as it decides whether Agr is still the caller's to free.
  return CurrentItem(*this, no).SetPictureInfoEd(no, AName, Agr, AVAlign, ATag);
}

void TCustomLumetraEdit::SetCurrentControlInfo(const TLMAnsiString& AName, TLMVAlign AVAlign,
                                               const TLMTag& ATag) {
  int32_t no = -1;
  CurrentItem(*this, no).SetControlInfoEd(no, AName, AVAlign, ATag);
}

void TCustomLumetraEdit::SetCurrentItemTextR(const TLMRawByteString& s) {
  int32_t no = -1;
  CurrentItem(*this, no).SetItemTextEdR(no, s);
}

void TCustomLumetraEdit::SetCurrentItemTextA(const TLMAnsiString& s) {
  int32_t no = -1;
  CurrentItem(*this, no).SetItemTextEdA(no, s);
}

void TCustomLumetraEdit::SetCurrentItemTextW(const std::wstring& s) {
  int32_t no = -1;
  CurrentItem(*this, no).SetItemTextEdW(no, s);
}

// The caret's tag and alignment ask the gate first: refused, nothing is looked at (the caret's
// item may have no alignment to refuse).
void TCustomLumetraEdit::SetCurrentTag(const TLMTag& ATag) {
  int32_t no = -1;
  TCustomLumetraEdit& target = CurrentItem(*this, no);
  // The gate asked is that of the editor that holds the item, which is why the reference is kept.
  // SetItemTagEd asks it once more, so BeforeChange has to bear being called twice for one change.
  if (target.BeforeChange(false)) target.SetItemTagEd(no, ATag);
}

void TCustomLumetraEdit::SetCurrentItemVAlign(TLMVAlign VAlign) {
  int32_t no = -1;
  TCustomLumetraEdit& target = CurrentItem(*this, no);
  if (target.BeforeChange(false)) target.SetItemVAlignEd(no, VAlign);
}

void TCustomLumetraEdit::ResizeCurrentControl(int32_t NewWidth, int32_t NewHeight) {
  int32_t no = -1;
  CurrentItem(*this, no).ResizeControl(no, NewWidth, NewHeight);
}

void TCustomLumetraEdit::SetCurrentItemExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value,
                                                        bool AutoReformat) {
  SetCurrentItemExtraIntPropertyEx(Prop, Value, AutoReformat);
}

void TCustomLumetraEdit::SetCurrentItemExtraIntPropertyEx(int32_t Prop, int32_t Value,
                                                          bool AutoReformat) {
  int32_t no = -1;
  CurrentItem(*this, no).SetItemExtraIntPropertyExEd(no, Prop, Value, AutoReformat);
}

void TCustomLumetraEdit::SetCurrentItemExtraStrProperty(TLMExtraItemStrProperty Prop,
                                                        const std::wstring& Value,
                                                        bool AutoReformat) {
  SetCurrentItemExtraStrPropertyEx(Prop, Value, AutoReformat);
}

void TCustomLumetraEdit::SetCurrentItemExtraStrPropertyEx(int32_t Prop, const std::wstring& Value,
                                                          bool AutoReformat) {
  int32_t no = -1;
  CurrentItem(*this, no).SetItemExtraStrPropertyExEd(no, Prop, Value, AutoReformat);
}

// ---- Embedded controls ----

void TCustomLumetraEdit::AdjustControlPlacement(int32_t ItemNo) {
  EditData().CheckItemIndex(ItemNo);
  EditData().AdjustControlPlacement(ItemNo);
}

void TCustomLumetraEdit::AdjustControlPlacement2(TControl* Control) {
  // There is no return after the forwarding: the control may sit in the inner editor's document or
  // in this one, so both are searched.
  if (TCustomLumetraEdit* inner = ForwardTarget()) inner->AdjustControlPlacement2(Control);
  const int32_t itemNo = FindControlItemNo(Control);
  // A negative number means the control is not in this document, and the call then does nothing
  // here. The cast also leaves out a found item that is not a control item, as only those are
  // placed this way.
  if (itemNo >= 0 && dynamic_cast<TLMControlItemInfo*>(EditData().GetItem(itemNo)))
    EditData().AdjustControlPlacement(itemNo);
}

}  // namespace lectara
