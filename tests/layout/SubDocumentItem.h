// An item owning formatted sub-documents, as a table owns its cells, for the tests of
// operations that descend into sub-documents.
#pragma once

#include <memory>
#include <vector>

#include "layout/LayoutTestHelpers.h"

namespace lectara::test {

class TCellPosition : public TLMStoreSubLMData {
 public:
  explicit TCellPosition(int32_t index) : Index(index) {}
  std::unique_ptr<TLMStoreSubLMData> Duplicate() const override {
    return std::make_unique<TCellPosition>(Index);
  }
  int32_t Compare(const TLMStoreSubLMData* other) const override {
    auto* p = dynamic_cast<const TCellPosition*>(other);
    return p ? Index - p->Index : 0;
  }
  int32_t Index;
};

class TCellsItem;

// A cell: a formatted document whose parent is the document holding the item.
class TTestCell : public TTestFormattedData {
 public:
  TTestCell(TCellsItem& owner, int32_t index) : Owner(owner), Index(index) {}
  TCustomLMData* GetParentData() override { return Parent; }
  TCustomLMData* GetAbsoluteParentData() override { return Parent; }
  TCustomLMData* GetRootData() override { return Parent ? Parent->GetRootData() : this; }
  TCustomLMData* GetAbsoluteRootData() override {
    return Parent ? Parent->GetAbsoluteRootData() : this;
  }
  void GetParentInfo(int32_t& ParentItemNo, TLMStoreSubLMData*& Location) override;
  TCellsItem& Owner;
  int32_t Index;
  TCustomLMData* Parent = nullptr;
};

// A non-text item (style -60, as a table) owning cells; the chosen cell is remembered.
class TCellsItem : public TLMNonTextItemInfo {
 public:
  explicit TCellsItem(TPersistent* data) : TLMNonTextItemInfo(data) { StyleNo = -60; }
  TTestCell& AddCell(TCustomLMData* parent) {
    Cells.push_back(std::make_unique<TTestCell>(*this, static_cast<int32_t>(Cells.size())));
    Cells.back()->Parent = parent;
    return *Cells.back();
  }
  bool GetBoolValue(TLMItemBoolProperty prop) const override {
    return prop == lmbpHasSubLMData || prop == lmbpFullWidth ||
           TLMNonTextItemInfo::GetBoolValue(prop);
  }
  TPersistent* GetSubLMData(std::unique_ptr<TLMStoreSubLMData>& store,
                            TLMSubLMDataPos position) override {
    const auto count = static_cast<int32_t>(Cells.size());
    auto* current = dynamic_cast<TCellPosition*>(store.get());
    int32_t index = -1;
    switch (position) {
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
      case lmdChosenDown:
      case lmdChosenUp:
        index = Chosen;
        break;
    }
    if (index < 0 || index >= count) return nullptr;
    store = std::make_unique<TCellPosition>(index);
    return Cells[static_cast<size_t>(index)].get();
  }
  void ChooseSubLMData(TLMStoreSubLMData* store) override {
    if (auto* p = dynamic_cast<TCellPosition*>(store)) Chosen = p->Index;
  }
  std::vector<std::unique_ptr<TTestCell>> Cells;
  int32_t Chosen = -1;
};

// The owning item's number in the parent and the cell's place in it.
inline void TTestCell::GetParentInfo(int32_t& ParentItemNo, TLMStoreSubLMData*& Location) {
  ParentItemNo = Parent ? Parent->GetItemNo(&Owner) : -1;
  Location = ParentItemNo >= 0 ? new TCellPosition(Index) : nullptr;
}

}  // namespace lectara::test
