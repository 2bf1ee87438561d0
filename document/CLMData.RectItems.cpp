// The document's adders and typed accessors of tabs, pictures and embedded controls.
#include "document/CLMData.h"

#include <memory>

#include "document/LMItem.Control.h"
#include "document/LMItem.Picture.h"
#include "document/LMItem.Tab.h"
#include "platform/ClassCast.h"

namespace lectara {

namespace {

// Appends an item made here; freed when adding fails before it is in the list.
void AddNewItem(TCustomLMData& Data, const TLMRawByteString& Name,
                std::unique_ptr<TCustomLMItemInfo> Item) {
  // The plain pointer is kept because the item must still be found in the list after an exception,
  // and AddItemR takes a plain pointer.
  TCustomLMItemInfo* item = Item.get();
  try {
    Data.AddItemR(Name, item, true);
  } catch (...) {
    // Adding can fail after the item has entered the list. The list then owns it, and freeing it
    // here too would destroy it twice; if it is not in the list, the unique_ptr frees it.
    if (Data.GetItemNo(item) >= 0) Item.release();
    throw;
  }
  Item.release();
}

}  // namespace

void TCustomLMData::AddTab(int32_t TextStyleNo, int32_t ParaNo) {
  auto item = std::make_unique<TLMTabItemInfo>(this);
  item->FTextStyleNo = TextStyleNo;
  item->ParaNo = ParaNo;
  // A paragraph number of -1 asks to continue the current line, so the tab is marked as following
  // the previous item.
  if (ParaNo == -1) item->ItemOptions.Include(TLMItemOption::lmioSameAsPrev);
  AddNewItem(*this, TLMRawByteString(), std::move(item));
}

void TCustomLMData::AddPictureExTag(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo,
                                    TLMVAlign VAlign, const TLMTag& Tag) {
  // The picture belongs to the item from here on. If adding fails before the item is listed, the
  // picture is freed with it, so the caller must not free or reuse gr after an exception.
  auto item = std::make_unique<TLMGraphicItemInfo>(this, std::unique_ptr<TGraphic>(gr), VAlign);
  item->ParaNo = ParaNo;
  item->SetTag(Tag);
  AddNewItem(*this, Name, std::move(item));
}

void TCustomLMData::AddPictureEx(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo,
                                 TLMVAlign VAlign) {
  AddPictureExTag(Name, gr, ParaNo, VAlign, TLMTag());
}

void TCustomLMData::AddHotPictureTag(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo,
                                     TLMVAlign VAlign, const TLMTag& Tag) {
  auto item = std::make_unique<TLMHotGraphicItemInfo>(this, std::unique_ptr<TGraphic>(gr), VAlign);
  item->ParaNo = ParaNo;
  item->SetTag(Tag);
  AddNewItem(*this, Name, std::move(item));
}

void TCustomLMData::AddHotPicture(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo,
                                  TLMVAlign VAlign) {
  AddHotPictureTag(Name, gr, ParaNo, VAlign, TLMTag());
}

bool TCustomLMData::SetPictureInfo(int32_t ItemNo, const TLMAnsiString& AName, TGraphic* Agr,
                                   TLMVAlign AVAlign, const TLMTag& ATag) {
  // Refused, the picture stays the caller's: it passes to the item only when handed on.
  CheckItemClass(ItemNo, TLMGraphicItemInfo::StaticClass());
  std::unique_ptr<TGraphic> graphic(Agr);
  auto* item = static_cast<TLMGraphicItemInfo*>(GetItem(ItemNo));
  // The sizes must be compared before SetImage replaces the old picture. If either picture is
  // missing, they count as different.
  const bool sameSize = item->Image && Agr && item->Image->GetWidth() == Agr->GetWidth() &&
                        item->Image->GetHeight() == Agr->GetHeight();
  // The result reports changes that can affect layout, not changes of content. Replacing a 100 by
  // 50 picture with another of that size and the same alignment gives false, while 100 by 60 gives
  // true.
  const bool changed = !(sameSize && item->VAlign == AVAlign);
  item->SetImage(std::move(graphic), this);
  item->VAlign = AVAlign;
  SetItemTag(ItemNo, ATag);
  SetItemTextR(ItemNo, AName);
  // The palette data depends on the picture, so it is updated after the new one is in place.
  item->UpdatePaletteInfo(GetDoInPaletteMode(), true, GetLMPalette(), GetLMLogPalette());
  return changed;
}

void TCustomLMData::GetPictureInfo(int32_t ItemNo, TLMAnsiString& AName, TGraphic*& Agr,
                                   TLMVAlign& AVAlign, TLMTag& ATag) const {
  CheckItemClass(ItemNo, TLMGraphicItemInfo::StaticClass());
  auto* item = static_cast<TLMGraphicItemInfo*>(GetItem(ItemNo));
  // The caller gets the item's own picture, not a copy. It must not free it, and the pointer is
  // good only while the item keeps that picture.
  Agr = item->Image;
  AVAlign = item->VAlign;
  ATag = item->GetTag();
  AName = GetItemTextR(ItemNo);
}

void TCustomLMData::AddControlExTag(const TLMAnsiString& Name, TControl* ctrl, int32_t ParaNo,
                                    TLMVAlign VAlign, const TLMTag& Tag) {
  auto item = std::make_unique<TLMControlItemInfo>(this, ctrl, VAlign);
  item->ParaNo = ParaNo;
  item->SetTag(Tag);
  AddNewItem(*this, Name, std::move(item));
  // The control gets its parent only after the item was added, so a failed add does not leave it
  // showing in the editor without an item. A null control is allowed and simply skips this step.
  if (ctrl) ctrl->SetParent(GetParentControl());
}

void TCustomLMData::AddControlEx(const TLMAnsiString& Name, TControl* ctrl, int32_t ParaNo,
                                 TLMVAlign VAlign) {
  AddControlExTag(Name, ctrl, ParaNo, VAlign, TLMTag());
}

bool TCustomLMData::SetControlInfo(int32_t ItemNo, const TLMAnsiString& AName, TLMVAlign AVAlign,
                                   const TLMTag& ATag) {
  CheckItemClass(ItemNo, TLMControlItemInfo::StaticClass());
  auto* item = static_cast<TLMControlItemInfo*>(GetItem(ItemNo));
  // Read before the assignment below, which would hide the difference. Changes of name or tag do
  // not count towards the result.
  const bool changed = item->VAlign != AVAlign;
  item->VAlign = AVAlign;
  SetItemTag(ItemNo, ATag);
  SetItemTextR(ItemNo, AName);
  return changed;
}

void TCustomLMData::GetControlInfo(int32_t ItemNo, TLMAnsiString& AName, TControl*& Actrl,
                                   TLMVAlign& AVAlign, TLMTag& ATag) const {
  CheckItemClass(ItemNo, TLMControlItemInfo::StaticClass());
  auto* item = static_cast<TLMControlItemInfo*>(GetItem(ItemNo));
  // As with pictures, this is the control the item itself refers to, and its ownership does not
  // change.
  Actrl = item->Control;
  AVAlign = item->VAlign;
  ATag = item->GetTag();
  AName = GetItemTextR(ItemNo);
}

void TCustomLMData::ControlItemAction(TCustomLMData* LMData, TLMControlAction Action,
                                      int32_t ItemNo, TCustomLMItemInfo* Item) {
  auto* item = ClassCast<TLMControlItemInfo>(Item);
  // Items of other classes and items without a control are ignored, so callers may pass any item
  // without checking its kind first.
  if (!item || !item->Control) return;
  TCustomLMData* root = GetAbsoluteRootData();
  if (!root) root = this;
  TControl* control = item->Control;
  // The notification goes to the root document, but LMData still names the document that holds the
  // item, and ItemNo is an index into that one.
  root->ControlAction2(LMData, Action, ItemNo, control);
}

void TCustomLMData::SetItemVAlign(int32_t ItemNo, TLMVAlign AVAlign) {
  // Pictures and controls both pass, as alignment lives in their common rectangular base class; a
  // text item raises an error here instead of being miscast below.
  CheckItemClass(ItemNo, TLMRectItemInfo::StaticClass());
  static_cast<TLMRectItemInfo*>(GetItem(ItemNo))->VAlign = AVAlign;
}

TLMVAlign TCustomLMData::GetItemVAlign(int32_t ItemNo) const {
  CheckItemClass(ItemNo, TLMRectItemInfo::StaticClass());
  return static_cast<TLMRectItemInfo*>(GetItem(ItemNo))->VAlign;
}

}  // namespace lectara
