// The document's adders and typed accessors of list markers, sequences, labels, page fields,
// bullets, hotspots and breaks.
#include "document/CLMData.h"

#include <memory>

#include "document/LMItem.Break.h"

namespace lectara {

namespace {

// Appends an item made here; freed when adding fails before it is in the list.
void AddMadeItem(TCustomLMData& Data, const TLMRawByteString& Name,
                 std::unique_ptr<TCustomLMItemInfo> Item) {
  TCustomLMItemInfo* item = Item.get();
  try {
    Data.AddItemR(Name, item, true);
  } catch (...) {
    if (Data.GetItemNo(item) >= 0) Item.release();
    throw;
  }
  Item.release();
}

}  // namespace

// ---- Breaks ----

void TCustomLMData::AddBreakExTag(TLMStyleLength Width, TLMBreakStyle Style, TColor Color,
                                  const TLMTag& Tag) {
  auto item = std::make_unique<TLMBreakItemInfo>(this, Width, Style, Color);
  item->ParaNo = 0;
  item->Tag = Tag;
  AddMadeItem(*this, TLMRawByteString(), std::move(item));
}

void TCustomLMData::AddBreakEx(TLMStyleLength Width, TLMBreakStyle Style, TColor Color) {
  AddBreakExTag(Width, Style, Color, TLMTag());
}

void TCustomLMData::AddBreakTag(const TLMTag& Tag) { AddBreakExTag(1, lmbsLine, clNone, Tag); }

void TCustomLMData::AddBreak() { AddBreakTag(TLMTag()); }

void TCustomLMData::SetBreakInfo(int32_t ItemNo, TLMStyleLength AWidth, TLMBreakStyle AStyle,
                                 TColor AColor, const TLMTag& ATag) {
  CheckItemClass(ItemNo, TLMBreakItemInfo::StaticClass());
  auto* item = static_cast<TLMBreakItemInfo*>(GetItem(ItemNo));
  item->LineWidth = AWidth;
  item->Style = AStyle;
  item->Color = AColor;
  SetItemTag(ItemNo, ATag);
}

void TCustomLMData::GetBreakInfo(int32_t ItemNo, TLMStyleLength& AWidth, TLMBreakStyle& AStyle,
                                 TColor& AColor, TLMTag& ATag) const {
  CheckItemClass(ItemNo, TLMBreakItemInfo::StaticClass());
  const auto* item = static_cast<const TLMBreakItemInfo*>(GetItem(ItemNo));
  AWidth = item->LineWidth;
  AStyle = item->Style;
  AColor = item->Color;
  ATag = item->Tag;
}

}  // namespace lectara
