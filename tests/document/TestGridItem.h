// A test grid: an item owning sub-documents (cells) as tables will, so that the tree's
// operations can be proved on a document tree; and a root that owns the tree's lists.
#pragma once

#include <memory>
#include <vector>

#include "document/CLMData.ItemLists.h"
#include "document/CLMData.Tree.h"
#include "document/LMItem.NonText.h"
#include "document/LMRootData.h"
#include "styles/LMStyle.h"

namespace lectara::test {

class TTestGridItem;

// A cell's place in its grid; cells compare by index.
class TTestCellPosition : public TLMStoreSubLMData {
 public:
  explicit TTestCellPosition(int32_t index) : Index(index) {}
  std::unique_ptr<TLMStoreSubLMData> Duplicate() const override {
    return std::make_unique<TTestCellPosition>(Index);
  }
  int32_t Compare(const TLMStoreSubLMData* StoreSub) const override {
    auto* other = dynamic_cast<const TTestCellPosition*>(StoreSub);
    return other ? Index - other->Index : 0;
  }
  int32_t Index;
};

// A cell document: its parent is the document the grid lies in; detached (the grid in no
// document) it has no parent and no special-item lists.
class TTestCellData : public TCustomLMData {
 public:
  TTestCellData(TTestGridItem& grid, int32_t index) : Grid(grid), Index(index) {}
  ~TTestCellData() override { Clear(); }

  TCustomLMData* GetParentData() override;
  TCustomLMData* GetAbsoluteParentData() override { return GetParentData(); }
  TCustomLMData* GetRootData() override {
    TCustomLMData* parent = GetParentData();
    return parent ? parent->GetRootData() : this;
  }
  TCustomLMData* GetAbsoluteRootData() override {
    TCustomLMData* parent = GetParentData();
    return parent ? parent->GetAbsoluteRootData() : this;
  }
  void GetParentInfo(int32_t& ParentItemNo, TLMStoreSubLMData*& Location) override;
  bool SupportsPageBreaks() override { return false; }
  TLMSeqList* GetSeqList(bool AllowCreate) override {
    return GetParentData() ? TCustomLMData::GetSeqList(AllowCreate) : nullptr;
  }
  TLMMarkerList* GetMarkers(bool AllowCreate) override {
    return GetParentData() ? TCustomLMData::GetMarkers(AllowCreate) : nullptr;
  }
  TList* GetPrintFieldList(bool AllowCreate) override {
    return GetParentData() ? TCustomLMData::GetPrintFieldList(AllowCreate) : nullptr;
  }
  TLMDocRotation GetRotation() override { return Rotation; }

  TTestGridItem& Grid;
  int32_t Index;
  TLMDocRotation Rotation = lmrotNone;
};

// A grid item (style number GridStyleNo, registered by the tests that use it) owning cells.
class TTestGridItem : public TLMNonTextItemInfo {
  LECTARA_ITEM_CLASS(TTestGridItem)
 public:
  static constexpr int32_t GridStyleNo = -150;
  static void Register() { RegisterItemClass(GridStyleNo, ItemClass()); }

  explicit TTestGridItem(TPersistent* LMData) : TLMNonTextItemInfo(LMData) {
    StyleNo = GridStyleNo;
  }
  TTestCellData& AddCell() {
    Cells.push_back(std::make_unique<TTestCellData>(*this, static_cast<int32_t>(Cells.size())));
    return *Cells.back();
  }

  void Inserting(TPersistent* LMData, TLMRawByteString& Text, bool Safe) override {
    Owner = dynamic_cast<TCustomLMData*>(LMData);
    TLMNonTextItemInfo::Inserting(LMData, Text, Safe);
  }
  bool GetBoolValue(TLMItemBoolProperty Prop) const override {
    return Prop == lmbpHasSubLMData || TLMNonTextItemInfo::GetBoolValue(Prop);
  }
  TPersistent* GetSubLMData(std::unique_ptr<TLMStoreSubLMData>& StoreState,
                            TLMSubLMDataPos Position) override;
  void MarkStylesInUse(TLMDeleteUnusedStylesData& Data) override {
    TLMNonTextItemInfo::MarkStylesInUse(Data);
    for (auto& cell : Cells) cell->DoMarkStylesInUse(&Data);
  }
  void UpdateStyles(TLMDeleteUnusedStylesData& Data) override {
    TLMNonTextItemInfo::UpdateStyles(Data);
    for (auto& cell : Cells) cell->DoUpdateStyles(&Data);
  }

  // The document the grid was inserted into (not owned).
  TCustomLMData* Owner = nullptr;
  std::vector<std::unique_ptr<TTestCellData>> Cells;
};

// A field that asks to be listed with the print fields of its tree.
class TTestFieldItem : public TLMNonTextItemInfo {
  LECTARA_ITEM_CLASS(TTestFieldItem)
 public:
  explicit TTestFieldItem(TPersistent* LMData) : TLMNonTextItemInfo(LMData) { StyleNo = -151; }
  bool GetBoolValue(TLMItemBoolProperty Prop) const override {
    return Prop == lmbpIsPrintField || TLMNonTextItemInfo::GetBoolValue(Prop);
  }
};

// Appends a field on the line of the last item (registered as a special item); the field.
TCustomLMItemInfo* AppendField(TCustomLMData& data);

// A root with a style sheet of its own (the root owns the tree's thumbnail cache and print
// fields).
class TTreeTestRoot : public TLMRootLMData {
 public:
  TTreeTestRoot() : Style(std::make_unique<TLMStyle>(nullptr)) {
    Settings().Style = Style.get();
    TFontInfos& styles = Style->GetTextStyles();
    for (int i = 0; i < styles.Count(); ++i) styles.Items(i)->SetUnicode(false);
  }
  // The style sheet goes after the items that use it.
  ~TTreeTestRoot() override { Clear(); }

  std::unique_ptr<TLMStyle> Style;
};

// Appends a grid with cellCount empty cells to data; the grid the document now owns.
TTestGridItem& AppendGrid(TCustomLMData& data, int32_t cellCount, int32_t paraNo = 0);

}  // namespace lectara::test
