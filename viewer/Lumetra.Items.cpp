// Item access through the viewer: item properties, checkpoints, coordinates, words under a
// point and the root document's services, each passed to the viewer's document data.
#include "viewer/Lumetra.h"

#include "document/LMItem.h"
#include "foundation/LMUni.h"
#include "layout/LMMarksLock.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

// Gives the application access to items, checkpoints, coordinates, words and styles by passing
// calls to LMData, which must exist; UpdatePaletteInfo alone tests for it. Item numbers are handed
// on unchecked and results come back unaltered. The code with logic of its own is in the word
// getters, which share WordAt and differ in how they decode the bytes, in the conversion between
// client and document coordinates, and in the setters for RTF reading properties and delimiters.
int32_t TCustomLumetra::GetItemStyle(int32_t ItemNo) { return LMData->GetItemStyle(ItemNo); }
void TCustomLumetra::GetBreakInfo(int32_t ItemNo, TLMStyleLength& AWidth, TLMBreakStyle& AStyle,
                                  TColor& AColor, TLMTag& ATag) {
  LMData->GetBreakInfo(ItemNo, AWidth, AStyle, AColor, ATag);
}
// Changes the item through LMData without asking for a repaint here, unlike
// SetPageBreaksBeforeItems.
void TCustomLumetra::SetBreakInfo(int32_t ItemNo, TLMStyleLength AWidth, TLMBreakStyle AStyle,
                                  TColor AColor, const TLMTag& ATag) {
  LMData->SetBreakInfo(ItemNo, AWidth, AStyle, AColor, ATag);
}
void TCustomLumetra::GetBulletInfo(int32_t ItemNo, TLMAnsiString& AName, int32_t& AImageIndex,
                                   TCustomImageList*& AImageList, TLMTag& ATag) {
  LMData->GetBulletInfo(ItemNo, AName, AImageIndex, AImageList, ATag);
}
void TCustomLumetra::SetBulletInfo(int32_t ItemNo, const TLMAnsiString& AName, int32_t AImageIndex,
                                   TCustomImageList* AImageList, const TLMTag& ATag) {
  LMData->SetBulletInfo(ItemNo, AName, AImageIndex, AImageList, ATag);
}
void TCustomLumetra::GetHotspotInfo(int32_t ItemNo, TLMAnsiString& AName, int32_t& AImageIndex,
                                    int32_t& AHotImageIndex, TCustomImageList*& AImageList,
                                    TLMTag& ATag) {
  LMData->GetHotspotInfo(ItemNo, AName, AImageIndex, AHotImageIndex, AImageList, ATag);
}
void TCustomLumetra::SetHotspotInfo(int32_t ItemNo, const TLMAnsiString& AName, int32_t AImageIndex,
                                    int32_t AHotImageIndex, TCustomImageList* AImageList,
                                    const TLMTag& ATag) {
  LMData->SetHotspotInfo(ItemNo, AName, AImageIndex, AHotImageIndex, AImageList, ATag);
}
void TCustomLumetra::GetPictureInfo(int32_t ItemNo, TLMAnsiString& AName, TGraphic*& Agr,
                                    TLMVAlign& AVAlign, TLMTag& ATag) {
  LMData->GetPictureInfo(ItemNo, AName, Agr, AVAlign, ATag);
}
// The result is LMData's own answer, so a caller should test it before relying on the new picture.
bool TCustomLumetra::SetPictureInfo(int32_t ItemNo, const TLMAnsiString& AName, TGraphic* Agr,
                                    TLMVAlign AVAlign, const TLMTag& ATag) {
  return LMData->SetPictureInfo(ItemNo, AName, Agr, AVAlign, ATag);
}
void TCustomLumetra::GetControlInfo(int32_t ItemNo, TLMAnsiString& AName, TControl*& Actrl,
                                    TLMVAlign& AVAlign, TLMTag& ATag) {
  LMData->GetControlInfo(ItemNo, AName, Actrl, AVAlign, ATag);
}
bool TCustomLumetra::SetControlInfo(int32_t ItemNo, const TLMAnsiString& AName, TLMVAlign AVAlign,
                                    const TLMTag& ATag) {
  return LMData->SetControlInfo(ItemNo, AName, AVAlign, ATag);
}
void TCustomLumetra::GetTextInfo(int32_t ItemNo, std::wstring& AText, TLMTag& ATag) {
  LMData->GetTextInfo(ItemNo, AText, ATag);
}
TLMTag TCustomLumetra::GetItemTag(int32_t ItemNo) { return LMData->GetItemTag(ItemNo); }
void TCustomLumetra::SetItemTag(int32_t ItemNo, const TLMTag& ATag) {
  LMData->SetItemTag(ItemNo, ATag);
}
TLMVAlign TCustomLumetra::GetItemVAlign(int32_t ItemNo) { return LMData->GetItemVAlign(ItemNo); }
void TCustomLumetra::SetItemVAlign(int32_t ItemNo, TLMVAlign VAlign) {
  LMData->SetItemVAlign(ItemNo, VAlign);
}
// Reads the stored bytes straight from FItems without conversion. Whether they hold Unicode or
// text in the item's code page depends on the item's lmioUnicode option, so the caller has to look
// at that before decoding them.
TLMRawByteString TCustomLumetra::GetItemTextR(int32_t ItemNo) {
  return LMData->FItems->GetItem(ItemNo);
}
// Stores the bytes as given, so they must already be in the form the item's lmioUnicode option
// names. SetItemTextW and SetItemTextA take ordinary strings instead and leave the storing to
// LMData.
void TCustomLumetra::SetItemTextR(int32_t ItemNo, const TLMRawByteString& s) {
  LMData->FItems->SetItem(ItemNo, s);
}
// Takes the same route as GetItemTextW, so both give the same text.
std::wstring TCustomLumetra::GetItemText(int32_t ItemNo) { return LMData->GetItemTextW(ItemNo); }
TLMUnicodeString TCustomLumetra::GetItemTextW(int32_t ItemNo) {
  return LMData->GetItemTextW(ItemNo);
}
void TCustomLumetra::SetItemText(int32_t ItemNo, const std::wstring& s) {
  LMData->SetItemTextW(ItemNo, s);
}
void TCustomLumetra::SetItemTextW(int32_t ItemNo, const TLMUnicodeString& s) {
  LMData->SetItemTextW(ItemNo, s);
}
TLMAnsiString TCustomLumetra::GetItemTextA(int32_t ItemNo) { return LMData->GetItemTextA(ItemNo); }
void TCustomLumetra::SetItemTextA(int32_t ItemNo, const TLMAnsiString& s) {
  LMData->SetItemTextA(ItemNo, s);
}
bool TCustomLumetra::IsFromNewLine(int32_t ItemNo) { return LMData->IsFromNewLine(ItemNo); }
bool TCustomLumetra::IsParaStart(int32_t ItemNo) { return LMData->IsParaStart(ItemNo); }
int32_t TCustomLumetra::GetItemPara(int32_t ItemNo) { return LMData->GetItemPara(ItemNo); }
bool TCustomLumetra::GetPageBreaksBeforeItems(int32_t Index) {
  return LMData->GetPageBreaksBeforeItems(Index);
}
void TCustomLumetra::SetPageBreaksBeforeItems(int32_t Index, bool Value) {
  LMData->SetPageBreaksBeforeItems(Index, Value);
  // The breaks are drawn only with lmoShowPageBreaks set; without it the screen stays the same and
  // no repaint is needed.
  if (FOptions.Contains(lmoShowPageBreaks)) Invalidate();
}
bool TCustomLumetra::GetClearLeft(int32_t Index) { return LMData->GetClearLeft(Index); }
bool TCustomLumetra::GetClearRight(int32_t Index) { return LMData->GetClearRight(Index); }
void TCustomLumetra::SetClearLeft(int32_t Index, bool Value) { LMData->SetClearLeft(Index, Value); }
void TCustomLumetra::SetClearRight(int32_t Index, bool Value) {
  LMData->SetClearRight(Index, Value);
}
int32_t TCustomLumetra::FindControlItemNo(TControl* actrl) {
  return LMData->FindControlItemNo(actrl);
}
bool TCustomLumetra::SelectControl(TControl* actrl) { return LMData->SelectControl(actrl); }
void TCustomLumetra::SetCheckpointInfo(int32_t ItemNo, const TLMTag& ATag,
                                       const std::wstring& AName, bool ARaiseEvent) {
  LMData->SetCheckpointInfo(ItemNo, ATag, AName, ARaiseEvent);
}
bool TCustomLumetra::RemoveCheckpoint(int32_t ItemNo) { return LMData->RemoveCheckpoint(ItemNo); }

// ---- Checkpoints ----

TCheckpointData TCustomLumetra::GetFirstCheckpoint() { return LMData->GetFirstCheckpoint(); }
TCheckpointData TCustomLumetra::GetLastCheckpoint() { return LMData->GetLastCheckpoint(); }
// A forward walk starts with GetFirstCheckpoint and hands each result back here; GetLastCheckpoint
// and GetPrevCheckpoint do the same backwards.
TCheckpointData TCustomLumetra::GetNextCheckpoint(TCheckpointData CheckpointData) {
  return LMData->GetNextCheckpoint(CheckpointData);
}
TCheckpointData TCustomLumetra::GetPrevCheckpoint(TCheckpointData CheckpointData) {
  return LMData->GetPrevCheckpoint(CheckpointData);
}
void TCustomLumetra::GetCheckpointInfo(TCheckpointData CheckpointData, TLMTag& Tag,
                                       std::wstring& Name, bool& RaiseEvent) {
  LMData->GetCheckpointInfo(CheckpointData, Tag, Name, RaiseEvent);
}
TCheckpointData TCustomLumetra::FindCheckpointByName(const std::wstring& Name) {
  return LMData->FindCheckpointByName(Name);
}
TCheckpointData TCustomLumetra::FindCheckpointByTag(const TLMTag& Tag) {
  return LMData->FindCheckpointByTag(Tag);
}
int32_t TCustomLumetra::GetCheckpointNo(TCheckpointData CheckpointData) {
  return LMData->GetCheckpointNo(CheckpointData);
}
TCheckpointData TCustomLumetra::GetCheckpointByNo(int32_t No) {
  return LMData->GetCheckpointByNo(No);
}
int32_t TCustomLumetra::GetCheckpointItemNo(TCheckpointData CheckpointData) {
  return LMData->GetCheckpointItemNo(CheckpointData);
}
TCheckpointData TCustomLumetra::GetItemCheckpoint(int32_t ItemNo) {
  return LMData->GetItemCheckpoint(ItemNo);
}
void TCustomLumetra::GetCheckpointXY(TCheckpointData CheckpointData, int32_t& X, int32_t& Y) {
  LMData->GetCheckpointXY(CheckpointData, X, Y);
}
int32_t TCustomLumetra::GetCheckpointYEx(TCheckpointData CheckpointData) {
  return LMData->GetCheckpointYEx(CheckpointData);
}
// Works in two steps: the number is turned into a checkpoint, and that checkpoint into its
// vertical position. The result of the first step goes on unchecked, so no should be the number of
// an existing checkpoint.
int32_t TCustomLumetra::GetCheckpointY(int32_t no) {
  return GetCheckpointYEx(GetCheckpointByNo(no));
}
int32_t TCustomLumetra::GetJumpPointY(int32_t id) { return LMData->GetJumpPointY(id); }
int32_t TCustomLumetra::GetJumpPointItemNo(int32_t id) { return LMData->GetJumpPointItemNo(id); }

// ---- Coordinates, selection and words ----

bool TCustomLumetra::GetItemCoords(int32_t ItemNo, int32_t& Left, int32_t& Top) {
  return LMData->GetItemCoords(ItemNo, Left, Top);
}
bool TCustomLumetra::GetItemClientCoords(int32_t ItemNo, int32_t& Left, int32_t& Top) {
  return LMData->GetItemClientCoords(ItemNo, Left, Top);
}
// Asks the document passed in, not the viewer's own, so it also serves items of a nested document
// such as a table cell. ALMData must not be null.
bool TCustomLumetra::GetItemCoordsEx(TCustomLMFormattedData* ALMData, int32_t ItemNo, int32_t Part,
                                     bool AllowFloating, TRect& R) {
  return ALMData->GetItemCoordsAbsRoot(ItemNo, Part, AllowFloating, R);
}
void TCustomLumetra::GetSelectionBounds(int32_t& StartItemNo, int32_t& StartItemOffs,
                                        int32_t& EndItemNo, int32_t& EndItemOffs, bool Normalize) {
  LMData->GetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, Normalize);
}
void TCustomLumetra::SetSelectionBounds(int32_t StartItemNo, int32_t StartItemOffs,
                                        int32_t EndItemNo, int32_t EndItemOffs) {
  LMData->SetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
}
TRect TCustomLumetra::GetSelectionRect() { return LMData->GetSelectionRect(); }

// Gives the word as raw bytes with the document and item that hold it. The other word getters
// reach this method through WordAt and add the decoding.
void TCustomLumetra::GetWordAtR(int32_t X, int32_t Y, TCustomLMFormattedData*& ALMData,
                                int32_t& AItemNo, TLMRawByteString& AWord) {
  LMData->GetWordAtR(X, Y, ALMData, AItemNo, AWord);
}

namespace {
// The word under a point with the document and item hit; Item nullptr when nothing was hit.
struct TWordHit {
  // The document that holds the word, which may differ from the viewer's own; it can be set while
  // Item is null.
  TCustomLMFormattedData* Data = nullptr;
  int32_t ItemNo = -1;
  // Undecoded bytes; HoldsUnicode tells how to read them once Item is known to be set.
  TLMRawByteString Raw;
  // Belongs to Data, so a hit is meant for use at once and not for keeping while the document
  // changes.
  TCustomLMItemInfo* Item = nullptr;
  // Reads through Item, so callers test Item first.
  bool HoldsUnicode() const { return Item->ItemOptions.Contains(TLMItemOption::lmioUnicode); }
};

TWordHit WordAt(TCustomLumetra& Viewer, int32_t X, int32_t Y) {
  TWordHit hit;
  Viewer.GetWordAtR(X, Y, hit.Data, hit.ItemNo, hit.Raw);
  // The item number is checked against the document that was hit before it is used. With 3 items,
  // 0 to 2 give an Item, while -1 and 3 leave it null.
  if (hit.Data && hit.ItemNo >= 0 && hit.ItemNo < hit.Data->GetItemCount())
    hit.Item = hit.Data->GetItem(hit.ItemNo);
  return hit;
}
}  // namespace

void TCustomLumetra::GetWordAt(int32_t X, int32_t Y, TCustomLMFormattedData*& ALMData,
                               int32_t& AItemNo, std::wstring& AWord) {
  const TWordHit hit = WordAt(*this, X, Y);
  // Document and item number are handed out even when no item was found; the word is then empty.
  ALMData = hit.Data;
  AItemNo = hit.ItemNo;
  // The code page comes from the document that was hit, since the item belongs to that one.
  AWord = hit.Item ? RawTextToUnicodeString(hit.Raw, hit.HoldsUnicode(),
                                            hit.Data->GetItemCodePage2(hit.Item))
                   : std::wstring();
}

TLMAnsiString TCustomLumetra::GetWordAtA(int32_t X, int32_t Y) {
  const TWordHit hit = WordAt(*this, X, Y);
  // Only Unicode text items need converting, into the code page of the item. Text already stored
  // as ANSI, and the bytes of a non-text item (negative StyleNo), are returned below as they are.
  if (hit.Item && hit.Item->StyleNo >= 0 && hit.HoldsUnicode())
    return RawUnicodeToAnsi(hit.Data->GetItemCodePage2(hit.Item), hit.Raw);
  return hit.Raw;
}

TLMUnicodeString TCustomLumetra::GetWordAtW(int32_t X, int32_t Y) {
  const TWordHit hit = WordAt(*this, X, Y);
  if (!hit.Item) return {};
  // Unicode text needs no code page: its bytes are simply read as wide characters.
  if (hit.Item->StyleNo >= 0 && hit.HoldsUnicode()) return RawBytesToUnicodeString(hit.Raw);
  return RawTextToUnicodeString(hit.Raw, false, LMData->GetItemCodePage2(hit.Item));
}

// Decodes by way of GetWordAtW, not by the overload with output parameters.
std::wstring TCustomLumetra::GetWordAt(int32_t X, int32_t Y) { return GetWordAtW(X, Y); }

// ---- Services of the root document ----

TCustomLMItemInfo* TCustomLumetra::GetItem(int32_t ItemNo) { return LMData->GetItem(ItemNo); }
int32_t TCustomLumetra::GetItemNo(TCustomLMItemInfo* Item) { return LMData->GetItemNo(Item); }
bool TCustomLumetra::GetItemExtraIntProperty(int32_t ItemNo, TLMExtraItemProperty Prop,
                                             int32_t& Value) {
  return LMData->GetItemExtraIntProperty(ItemNo, Prop, Value);
}
bool TCustomLumetra::SetItemExtraIntProperty(int32_t ItemNo, TLMExtraItemProperty Prop,
                                             int32_t Value) {
  return LMData->SetItemExtraIntProperty(ItemNo, Prop, Value);
}
bool TCustomLumetra::GetItemExtraStrProperty(int32_t ItemNo, TLMExtraItemStrProperty Prop,
                                             std::wstring& Value) {
  return LMData->GetItemExtraStrProperty(ItemNo, Prop, Value);
}
bool TCustomLumetra::SetItemExtraStrProperty(int32_t ItemNo, TLMExtraItemStrProperty Prop,
                                             const std::wstring& Value) {
  return LMData->SetItemExtraStrProperty(ItemNo, Prop, Value);
}
// The Ex forms take the property as a plain number instead of an enumeration value and pass it on
// unchanged.
bool TCustomLumetra::GetItemExtraIntPropertyEx(int32_t ItemNo, int32_t Prop, int32_t& Value) {
  return LMData->GetItemExtraIntPropertyEx(ItemNo, Prop, Value);
}
bool TCustomLumetra::SetItemExtraIntPropertyEx(int32_t ItemNo, int32_t Prop, int32_t Value) {
  return LMData->SetItemExtraIntPropertyEx(ItemNo, Prop, Value);
}
bool TCustomLumetra::GetItemExtraStrPropertyEx(int32_t ItemNo, int32_t Prop, std::wstring& Value) {
  return LMData->GetItemExtraStrPropertyEx(ItemNo, Prop, Value);
}
bool TCustomLumetra::SetItemExtraStrPropertyEx(int32_t ItemNo, int32_t Prop,
                                               const std::wstring& Value) {
  return LMData->SetItemExtraStrPropertyEx(ItemNo, Prop, Value);
}
// The three flags choose separately which kinds of style are cleared of unused entries.
void TCustomLumetra::DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles) {
  LMData->DeleteUnusedStyles(TextStyles, ParaStyles, ListStyles);
}
// The first half of a two-step cleanup: the same Data goes to DeleteMarkedStyles afterwards, so
// the marking has to be complete by then.
void TCustomLumetra::MarkStylesInUse(TLMDeleteUnusedStylesData* Data) {
  LMData->MarkStylesInUse(Data);
}
void TCustomLumetra::DeleteMarkedStyles(TLMDeleteUnusedStylesData* Data) {
  LMData->DeleteMarkedStyles(Data);
}
int32_t TCustomLumetra::SetListMarkerInfo(int32_t AItemNo, int32_t AListNo, int32_t AListLevel,
                                          int32_t AStartFrom, int32_t AParaNo, bool AUseStartFrom) {
  return LMData->SetListMarkerInfo(AItemNo, AListNo, AListLevel, AStartFrom, AParaNo,
                                   AUseStartFrom);
}
void TCustomLumetra::RemoveListMarker(int32_t ItemNo) { LMData->RemoveListMarker(ItemNo); }
int32_t TCustomLumetra::GetListMarkerInfo(int32_t AItemNo, int32_t& AListNo, int32_t& AListLevel,
                                          int32_t& AStartFrom, bool& AUseStartFrom) {
  return LMData->GetListMarkerInfo(AItemNo, AListNo, AListLevel, AStartFrom, AUseStartFrom);
}
int32_t TCustomLumetra::GetLineNo(int32_t ItemNo, int32_t ItemOffs) {
  return LMData->GetLineNo(ItemNo, ItemOffs);
}

bool TCustomLumetra::GetItemAt(int32_t X, int32_t Y, TCustomLMFormattedData*& ALMData,
                               int32_t& ItemNo, int32_t& OffsetInItem, bool Strict) {
  // GetItemAtEx requires this output, but the viewer's callers are not told of it.
  bool inOwnerItem = false;
  LMData->GetItemAtEx(X, Y, ALMData, ItemNo, OffsetInItem, Strict, false, inOwnerItem, false, true);
  // An item number of -1 means nothing was hit, so the other outputs are of use only after a true
  // result.
  return ItemNo != -1;
}

// Adds the scroll offset and takes off the document's origin. With a vertical offset of 100 and an
// origin at 20, client Y 30 becomes 30 + 100 - 20 = 110.
TPoint TCustomLumetra::ClientToDocument(const TPoint& P) {
  int32_t left = 0, top = 0;
  LMData->GetOriginEx(left, top);
  return TPoint{P.X + LMData->GetHOffs() - left, P.Y + LMData->GetVOffs() - top};
}

// The exact reverse of ClientToDocument: with the same offset of 100 and origin at 20, document Y
// 110 becomes 110 - 100 + 20 = 30. The two must be changed together. Both depend on the scroll
// position, so a converted point goes stale when the viewer scrolls.
TPoint TCustomLumetra::DocumentToClient(const TPoint& P) {
  int32_t left = 0, top = 0;
  LMData->GetOriginEx(left, top);
  return TPoint{P.X - LMData->GetHOffs() + left, P.Y - LMData->GetVOffs() + top};
}

void TCustomLumetra::SetRTFReadProperties(const TLMRTFReaderProperties* Value) {
  // Null drops the viewer's own properties object instead of copying anything.
  if (!Value) {
    FRTFReadProperties.reset();
    return;
  }
  // The values are copied, so the caller keeps its own object. Passing the viewer's own object
  // back changes nothing, which avoids assigning it to itself.
  if (Value != FRTFReadProperties.get()) GetRTFReadProperties().Assign(Value);
}

void TCustomLumetra::UpdatePaletteInfo() {
  TLMScroller::UpdatePaletteInfo();
  // The inherited update has run by now; without document data there are no items or background to
  // adapt.
  if (!LMData) return;
  LMData->UpdateItemsPaletteInfo();
  LMData->UpdateBackgroundPaletteInfo(Background.get());
  // Repaints last, once items and background have both been updated for the new palette.
  Invalidate();
}

// Left empty to replace the usual aligning of child controls, so controls placed in the document
// are not moved by it.
void TCustomLumetra::AlignControls(TControl*, TRect&) {}

// True when the delimiters differ from the default set. The strings are compared character by
// character, so the same delimiters in another order also count as different.
bool TCustomLumetra::IsDelimitersStored() const { return FDelimiters != LMDefaultDelimiters; }

void TCustomLumetra::SetDelimiters(const std::wstring& Value) {
  // The live-spelling thread copies the delimiters as it starts on each item, while it holds
  // its lock; a longer set frees the block it would copy from.
  const auto marks = LockLiveSpellingMarks(LMData.get());
  // The lock is held by the named local above until the method returns, so the assignment has to
  // stay after it and within its scope.
  FDelimiters = Value;
}

}  // namespace lectara
