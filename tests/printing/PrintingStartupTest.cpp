// The printing layer's start-up order and the item kinds it registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/LMDocumentStartup.h"
#include "printing/LMPrintingStartup.h"
#include "printing/LMSidenote.h"

namespace lectara {
namespace {

// Checks that the printing start-up steps keep their order and that note items can be created by
// number. The first test finds the field step by name and reads the two steps after it; the second
// creates an item for each number in its table and compares class and number.
TEST(PrintingStartup, NoteKindsFollowThePageFields) {
  std::vector<std::string> names;
  for (const TLMStartupStep& s : PrintingStartupSteps()) names.push_back(s.Name);
  const auto field = std::find(names.begin(), names.end(), LMStepFieldItemClasses);
  ASSERT_NE(field, names.end());
  ASSERT_LT(field + 2, names.end());
  EXPECT_EQ(*(field + 1), LMStepSidenoteItemClasses);
  EXPECT_EQ(*(field + 2), LMStepNoteItemClasses);
}

TEST(PrintingStartup, EveryNoteKindIsRegisteredUnderItsNumber) {
  struct TRow {
    int32_t StyleNo;
    TCustomLMItemInfoClass Class;
  };
  // An item's LMF record begins with this number, -206 for a sidenote, so a changed number would
  // no longer match saved documents.
  const TRow rows[] = {{-203, TLMFootnoteItemInfo::ItemClass()},
                       {-204, TLMEndnoteItemInfo::ItemClass()},
                       {-205, TLMNoteReferenceItemInfo::ItemClass()},
                       {-206, TLMSidenoteItemInfo::ItemClass()},
                       {-207, TLMTextBoxItemInfo::ItemClass()}};
  for (const TRow& row : rows) {
    std::unique_ptr<TCustomLMItemInfo> item = CreateItemByStyleNo(row.StyleNo, nullptr);
    ASSERT_NE(item, nullptr) << row.StyleNo;
    EXPECT_EQ(item->GetItemClass(), row.Class) << row.StyleNo;
    EXPECT_EQ(item->StyleNo, row.StyleNo);
  }
}

}  // namespace
}  // namespace lectara
