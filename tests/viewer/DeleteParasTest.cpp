// Deleting whole paragraphs of a viewer's document: the partial layout it leaves is the one a
// full format makes, and the remembered item and draw-item numbers stay true.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ViewerTestHelpers.h"

namespace lectara::test {
namespace {

// Paragraphs of three items (paragraph p holds items 3p..3p+2), long enough to wrap in the
// narrow viewer.
struct TParas {
  explicit TParas(int Count = 6) : F(160, 600) {
    TLMStyle& s = *F.Style;
    while (s.GetTextStyles().Count() < 2) s.GetTextStyles().Add();
    s.GetTextStyles().Items(1)->SetSize(16);
    for (int p = 0; p < Count; ++p) {
      F.Data().AddNL(L"Paragraph " + std::to_wstring(p) + L" starts here ", 0, 0);
      F.Data().AddNL(L"and runs on in a larger style ", 1, -1);
      F.Data().AddNL(L"to its end.", 0, -1);
    }
    F.V().Format();
  }
  TLumetraLMData& D() { return F.Data(); }
  std::string Layout() {
    std::ostringstream out;
    TLumetraLMData& d = D();
    out << "height " << d.DocumentHeight << " width " << d.DocumentWidth << '\n';
    for (int i = 0; i < d.DrawItems->Count(); ++i) {
      const TLMDrawLineInfo* di = d.DrawItems->Get(i);
      out << i << ": " << di->ItemNo << ' ' << di->Offs << ' ' << di->Length << ' ' << di->Left
          << ' ' << di->Top << ' ' << di->Width << ' ' << di->Height << ' ' << di->FromNewLine
          << di->FromNewPara << '\n';
    }
    for (int i = 0; i < d.GetItemCount(); ++i) out << "item " << i << " di " << d.GetItem(i)->DrawItemNo << '\n';
    return out.str();
  }
  TViewerFixture F;
};

TEST(DeleteParas, LeavesTheLayoutAFullFormatMakes) {
  const struct {
    const char* Name;
    int32_t First, Last;
    int32_t ItemsLeft;
  } cases[] = {
      {"the first paragraph", 0, 0, 15},
      {"the first paragraph named by its last item", 2, 2, 15},
      {"a middle paragraph from inside", 7, 7, 15},
      {"three paragraphs from inside the outer two", 4, 10, 9},
      {"the last paragraph", 16, 17, 15},
      {"the last two", 12, 17, 12},
  };
  for (const auto& c : cases) {
    TParas t;
    t.D().DeleteParas(c.First, c.Last);
    ASSERT_EQ(t.D().GetItemCount(), c.ItemsLeft) << c.Name;
    for (int32_t i = 0; i < t.D().GetItemCount(); i += 3)
      EXPECT_TRUE(t.D().IsParaStart(i)) << c.Name << " item " << i;
    const std::string partial = t.Layout();
    t.F.V().Format();
    EXPECT_EQ(partial, t.Layout()) << c.Name;
  }
}

TEST(DeleteParas, EveryParagraphLeavesAnEmptyLayout) {
  TParas t(2);
  t.D().DeleteParas(0, 5);
  EXPECT_EQ(t.D().GetItemCount(), 0);
  EXPECT_EQ(t.D().DrawItems->Count(), 0);
}

TEST(DeleteParas, TheFocusedItemMovesOrGoes) {
  const struct {
    int32_t Focused, First, Last, Expected;
  } cases[] = {
      {10, 0, 2, 7},   // a paragraph before it: down by its three items
      {10, 9, 9, -1},  // its own paragraph
      {10, 12, 14, 10},  // a paragraph after it
      {-1, 0, 2, -1},
  };
  for (const auto& c : cases) {
    TParas t;
    t.D().SetFocusedItemNo(c.Focused);
    t.D().DeleteParas(c.First, c.Last);
    EXPECT_EQ(t.D().Interaction().FocusedItemNo, c.Expected) << c.Focused << " " << c.First;
  }
}

// Through the viewer: its top-level focus (which may name an item that went, or one inside a
// table that moved) is forgotten, whichever paragraphs went.
TEST(DeleteParas, TheViewerForgetsItsTopLevelFocus) {
  TParas t;
  t.D().SetFocusedItemNo(10);
  t.D().TopLevelFocusedItemNo = 10;
  t.D().TopLevelFocusedLMData = &t.D();
  t.F.V().DeleteParas(15, 15);
  EXPECT_EQ(t.D().GetItemCount(), 15);
  EXPECT_EQ(t.D().TopLevelFocusedItemNo, -1);
  EXPECT_EQ(t.D().TopLevelFocusedLMData, nullptr);
  EXPECT_EQ(t.D().Interaction().FocusedItemNo, 10);
}

TEST(DeleteParas, HoveredAndClickedDrawItemsInTheNewLayoutAreForgotten) {
  TParas t;
  // Draw items of the first paragraph lie before the laid-out-again range of paragraph 3's
  // deletion (which starts with paragraph 2); those of paragraph 4 are numbered anew.
  int32_t early = -1, late = -1;
  t.D().Item2FirstDrawItem(1, early);
  t.D().Item2FirstDrawItem(13, late);
  t.D().EditInteraction().LastDIMovedAbove = early;
  t.D().EditInteraction().FClickedDrawItemNo = late;
  t.D().DeleteParas(9, 9);
  EXPECT_EQ(t.D().Interaction().LastDIMovedAbove, early);
  EXPECT_EQ(t.D().Interaction().FClickedDrawItemNo, -1);
  t.D().EditInteraction().LastDIMovedAbove = late;
  t.D().DeleteParas(0, 0);
  EXPECT_EQ(t.D().Interaction().LastDIMovedAbove, -1);
}

// The item that had the mouse, the current item and the checkpoint last reported: once the
// item is deleted none of them names it (or its checkpoint) any more.
TEST(DeleteParas, NothingNamesADeletedItemOrItsCheckpoint) {
  const struct {
    const char* Name;
    bool Deleted;  // the remembered item is among those deleted
  } rows[] = {{"an item deleted", true}, {"an item kept", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TParas t;
    const int32_t itemNo = row.Deleted ? 10 : 1;
    t.D().SetCheckpointInfo(itemNo, TLMTag(), L"mark", true);
    TCustomLMItemInfo* item = t.D().GetItem(itemNo);
    TLMCPInfo* checkpoint = t.D().GetItemCheckpoint(itemNo);
    ASSERT_NE(checkpoint, nullptr);
    t.D().EditInteraction().FCaptureMouseItem = item;
    t.D().EditInteraction().FActiveItem = item;
    t.D().EditInteraction().LastRaisedCP = checkpoint;
    t.F.V().DeleteParas(9, 9);
    TLMInteractionState& i = t.D().EditInteraction();
    EXPECT_EQ(i.FCaptureMouseItem, row.Deleted ? nullptr : item);
    EXPECT_EQ(i.FActiveItem, row.Deleted ? nullptr : item);
    EXPECT_EQ(i.LastRaisedCP, row.Deleted ? nullptr : checkpoint);
    i.FCaptureMouseItem = nullptr;
  }
}

TEST(DeleteParas, DeletingItemsDropsTheSelection) {
  TParas t;
  t.D().SetSelectionBounds(3, 1, 4, 5);
  ASSERT_TRUE(t.D().SelectionExists(false, false));
  int selects = 0;
  t.F.V().OnSelect = [&](TObject*) { ++selects; };
  // Through the viewer, which knows only the document data's deletion.
  t.F.V().DeleteItems(16, 1);
  EXPECT_FALSE(t.D().SelectionExists(false, false));
  EXPECT_EQ(t.D().FSelStartNo, -1);
  EXPECT_EQ(selects, 1);
}

TEST(DeleteParas, ClientPointsGoThroughTheControl) {
  TParas t;
  const TPoint p{7, 11};
  POINT expected{7, 11};
  ::ClientToScreen(t.F.V().GetHandle(), &expected);
  const TPoint screen = t.D().ClientToScreen(p);
  EXPECT_EQ(screen.X, expected.x);
  EXPECT_EQ(screen.Y, expected.y);
  const TPoint back = t.D().ScreenToClient(screen);
  EXPECT_EQ(back.X, 7);
  EXPECT_EQ(back.Y, 11);
}

}  // namespace
}  // namespace lectara::test
