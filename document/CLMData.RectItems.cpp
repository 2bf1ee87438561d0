// The document's adders and typed accessors of tabs, pictures and embedded controls.
#include "document/CLMData.h"

#include <memory>

#include "document/LMItem.Tab.h"

namespace lectara {

namespace {

// Appends an item made here; freed when adding fails before it is in the list.
void AddNewItem(TCustomLMData& Data, const TLMRawByteString& Name,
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

void TCustomLMData::AddTab(int32_t TextStyleNo, int32_t ParaNo) {
  auto item = std::make_unique<TLMTabItemInfo>(this);
  item->FTextStyleNo = TextStyleNo;
  item->ParaNo = ParaNo;
  if (ParaNo == -1) item->ItemOptions.Include(TLMItemOption::lmioSameAsPrev);
  AddNewItem(*this, TLMRawByteString(), std::move(item));
}

void TCustomLMData::SetItemVAlign(int32_t ItemNo, TLMVAlign AVAlign) {
  CheckItemClass(ItemNo, TLMRectItemInfo::StaticClass());
  static_cast<TLMRectItemInfo*>(GetItem(ItemNo))->VAlign = AVAlign;
}

TLMVAlign TCustomLMData::GetItemVAlign(int32_t ItemNo) const {
  CheckItemClass(ItemNo, TLMRectItemInfo::StaticClass());
  return static_cast<TLMRectItemInfo*>(GetItem(ItemNo))->VAlign;
}

}  // namespace lectara
