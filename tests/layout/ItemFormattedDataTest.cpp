// Documents owned by an item: flags shared through their list, neutral answers in place of a
// control's, questions passed to the document that holds the item.
#include <gtest/gtest.h>

#include <memory>

#include "LayoutTestHelpers.h"
#include "layout/LMDataList.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// A list whose sub-documents lie in a document, as a table row's do.
class TParentedList : public TLMDataList {
 public:
  // The list keeps a plain pointer, so the parent document has to outlive it; the test below
  // declares root before list for that reason.
  explicit TParentedList(TCustomLMData* parent) : TLMDataList(parent), FParent(parent) {}
  TCustomLMData* GetParentLMData() override { return FParent; }

 private:
  TCustomLMData* FParent;
};

// Gives answers that are easy to recognise, so a cell that returns "url3" or cursor 42 can only
// have passed the question on to this document.
struct TRootDoc : TTestFormattedData {
  std::wstring GetURL(int32_t id) override { return L"url" + std::to_wstring(id); }
  TCursor GetNormalCursor() override { return 42; }
};

TEST(ItemFormattedData, FlagsBelongToTheListAndCannotBeSetOnADocument) {
  TLMDataList list;
  EXPECT_EQ(list.Flags, (TLMFlags{lmflTrim, lmflMouseXYAlwaysCorrect, lmflCanUseCustomPPI}));
  auto* a = new TLMItemFormattedData(&list);
  auto* b = new TLMItemFormattedData(&list);
  list.Add(a);
  list.Add(b);
  // The flag changes after both documents were added, so seeing it in a and b shows that they read
  // the list's set and hold no copy taken at creation.
  list.Flags.Include(lmflPrinting);
  EXPECT_TRUE(a->GetFlags().Contains(lmflPrinting));
  EXPECT_TRUE(b->GetFlags().Contains(lmflPrinting));
  try {
    a->SetFlags({});
    // FAIL leaves the test at once, so the flag check after the catch runs only when the exception
    // was raised.
    FAIL() << "SetFlags must raise";
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"This method is not supported for TLMItemFormattedData");
  }
  EXPECT_TRUE(a->GetFlags().Contains(lmflPrinting));
}

TEST(ItemFormattedData, NeutralAnswersAndQuestionsForTheParent) {
  TRootDoc root;
  TParentedList list(&root);
  TLMItemFormattedData cell(&list);
  EXPECT_EQ(cell.GetParentData(), &root);
  EXPECT_EQ(cell.GetAbsoluteParentData(), &root);
  EXPECT_EQ(cell.GetRootData(), &root);
  EXPECT_EQ(cell.GetAbsoluteRootData(), &root);
  EXPECT_EQ(cell.GetURL(3), L"url3");
  EXPECT_EQ(cell.GetNormalCursor(), 42);
  EXPECT_EQ(cell.GetLeftMargin() + cell.GetTopMargin() + cell.GetAreaWidth() +
                cell.GetMaxTextWidth() + cell.GetVSmallStep(),
            0);
  EXPECT_EQ(cell.GetBackground(), nullptr);
  EXPECT_FALSE(cell.IsAssignedJump());
  EXPECT_FALSE(cell.IsAssignedCheckpointVisible());
  EXPECT_EQ(cell.GetFirstItemVisible(), 0);
  // Last lies below first, so a loop from 0 to -1 runs no times.
  EXPECT_EQ(cell.GetLastItemVisible(), -1);  // empty
  cell.ScrollTo(10, true);                   // nothing happens
  cell.SetDocumentAreaSize(1, 2, true);
  // A plain list names no parent document, so the root search ends at the document itself instead
  // of at null.
  TLMDataList orphans;
  TLMItemFormattedData alone(&orphans);
  EXPECT_EQ(alone.GetParentData(), nullptr);
  EXPECT_EQ(alone.GetRootData(), &alone);
}

}  // namespace
