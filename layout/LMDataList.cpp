// Documents owned by an item and the list that owns them.
#include "layout/LMDataList.h"

#include "foundation/LMStr.h"

namespace lectara {

// Answers a sub-document's questions about its parent, root, flags, URLs and cursor by asking the
// owning list or climbing to the document that holds the item. Each step up goes through
// FList->GetParentLMData(), so a derived list that overrides it links the whole chain. The list's
// own version returns nullptr, and the sub-document then stands alone.
TLMDataList::TLMDataList(TCustomLMData* /*AParentLMData*/)
    : Flags{lmflTrim, lmflMouseXYAlwaysCorrect, lmflCanUseCustomPPI} {}

TCustomLMData* TLMDataList::GetParentLMData() { return nullptr; }

TClass TLMItemFormattedData::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLMItemFormattedData, TCustomLMFormattedData>("TLMItemFormattedData");
  return &meta;
}

TLMItemFormattedData::TLMItemFormattedData(TLMDataList* AList) : FList(AList) {}

TCustomLMData* TLMItemFormattedData::GetParentData() { return FList->GetParentLMData(); }

TCustomLMData* TLMItemFormattedData::GetAbsoluteParentData() { return FList->GetParentLMData(); }

// Without a parent (a list that names none) the document is its own root.
TCustomLMData* TLMItemFormattedData::GetRootData() {
  TCustomLMData* parent = GetParentData();
  return parent ? parent->GetRootData() : this;
}

TCustomLMData* TLMItemFormattedData::GetAbsoluteRootData() {
  TCustomLMData* parent = GetAbsoluteParentData();
  return parent ? parent->GetAbsoluteRootData() : this;
}

TLMFlags TLMItemFormattedData::GetFlags() { return FList->Flags; }

void TLMItemFormattedData::SetFlags(TLMFlags) {
  RaiseLMError(TLMMessage::NotSupportedForFormattedData);
}

std::wstring TLMItemFormattedData::GetURL(int32_t id) {
  TCustomLMData* root = GetRootData();
  // When the document is its own root, asking the root would call this method again without end,
  // so that case returns an empty string instead.
  return root && root != this ? root->GetURL(id) : std::wstring();
}

TCursor TLMItemFormattedData::GetNormalCursor() {
  if (IsReallyVerticalText()) return LM_LAYINGIBEAM_CURSOR;
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData());
  return root && root != this ? root->GetNormalCursor() : crDefault;
}

}  // namespace lectara
