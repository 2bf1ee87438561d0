// The test grid item and its cells.
#include "TestGridItem.h"

namespace lectara {

LECTARA_DEFINE_ITEM_CLASS(test::TTestGridItem, TLMNonTextItemInfo)
LECTARA_DEFINE_ITEM_CLASS(test::TTestFieldItem, TLMNonTextItemInfo)

namespace test {

TCustomLMData* TTestCellData::GetParentData() {
  // Owner is only remembered from the insertion, so the grid must also still be found among its
  // items. Otherwise the cell counts as detached and has no parent.
  return Grid.Owner && Grid.Owner->GetItemNo(&Grid) >= 0 ? Grid.Owner : nullptr;
}

void TTestCellData::GetParentInfo(int32_t& ParentItemNo, TLMStoreSubLMData*& Location) {
  TCustomLMData* parent = GetParentData();
  if (!parent) {
    TCustomLMData::GetParentInfo(ParentItemNo, Location);
    return;
  }
  ParentItemNo = parent->GetItemNo(&Grid);
  // A new object is made on each call and handed out as a raw pointer; nothing here keeps or frees
  // it.
  Location = new TTestCellPosition(Index);
}

// StoreState is the cursor of the walk. With 3 cells, lmdFirst gives 0, lmdNext gives 1 and 2,
// then 3 is out of range: the state is cleared and null returned. Next or previous without a state
// also ends at once.
TPersistent* TTestGridItem::GetSubLMData(std::unique_ptr<TLMStoreSubLMData>& StoreState,
                                         TLMSubLMDataPos Position) {
  const auto count = static_cast<int32_t>(Cells.size());
  int32_t index = -1;
  auto* current = dynamic_cast<TTestCellPosition*>(StoreState.get());
  switch (Position) {
    case lmdFirst:
      index = 0;
      break;
    case lmdLast:
      index = count - 1;
      break;
    case lmdNext:
      index = current ? current->Index + 1 : -1;
      break;
    case lmdPrev:
      index = current ? current->Index - 1 : -1;
      break;
    default:
      break;
  }
  // This also covers an empty grid, where first gives 0 and last gives -1.
  if (index < 0 || index >= count) {
    StoreState.reset();
    return nullptr;
  }
  StoreState = std::make_unique<TTestCellPosition>(index);
  return Cells[static_cast<size_t>(index)].get();
}

TTestGridItem& AppendGrid(TCustomLMData& data, int32_t cellCount, int32_t paraNo) {
  auto grid = std::make_unique<TTestGridItem>(&data);
  grid->ParaNo = paraNo;
  for (int32_t i = 0; i < cellCount; ++i) grid->AddCell();
  // The reference is taken before release empties the pointer.
  TTestGridItem& result = *grid;
  data.AddItemR({}, grid.release(), true);
  return result;
}

TCustomLMItemInfo* AppendField(TCustomLMData& data) {
  auto field = std::make_unique<TTestFieldItem>(&data);
  field->ParaNo = -1;
  TCustomLMItemInfo* result = field.get();
  data.AddItemR({}, field.release(), true);
  // The field must already be in the document, because it is announced by its item number.
  data.DoOnAddSpecialItem(data.GetItemCount() - 1);
  return result;
}

}  // namespace test
}  // namespace lectara
