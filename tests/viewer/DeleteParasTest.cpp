// Deleting whole paragraphs of a viewer's document: the partial layout it leaves is the one a
// full format makes, and the remembered item and draw-item numbers stay true.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ViewerTestHelpers.h"
#include "layout/FormatTestHelpers.h"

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

// The hovered and clicked draw items keep naming their items: those before the deleted
// paragraphs keep their numbers, those after them move down by the draw items deleted, and
// those of the deleted paragraphs are forgotten.
TEST(DeleteParas, HoveredAndClickedDrawItemsFollowTheirItemsOrGo) {
  const struct {
    const char* Name;
    int32_t First, Last;  // the paragraphs deleted
    int32_t Hovered;      // the item whose first draw item is hovered and clicked
    int32_t After;        // its number after the deletion; -1: deleted
  } rows[] = {
      {"before, in the paragraph laid out again", 9, 9, 7, 7},
      {"before, above the paragraphs laid out again", 9, 9, 1, 1},
      {"after, in the paragraph laid out again", 9, 9, 13, 10},
      {"after, below the paragraphs laid out again", 3, 5, 16, 13},
      {"after the first paragraph deleted", 0, 0, 13, 10},
      {"deleted", 9, 11, 10, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TParas t;
    int32_t hovered = -1;
    t.D().Item2FirstDrawItem(row.Hovered, hovered);
    ASSERT_GE(hovered, 0);
    t.D().EditInteraction().LastDIMovedAbove = hovered;
    t.D().EditInteraction().FClickedDrawItemNo = hovered;
    t.D().DeleteParas(row.First, row.Last);
    int32_t expected = -1;
    if (row.After >= 0) t.D().Item2FirstDrawItem(row.After, expected);
    EXPECT_EQ(t.D().Interaction().LastDIMovedAbove, expected);
    EXPECT_EQ(t.D().Interaction().FClickedDrawItemNo, expected);
  }
}

// A floating box in a deleted paragraph narrowed the lines beside it: laid out again without
// it, they take fewer draw items, and a hovered or clicked draw item from them on, moved by
// the deleted draw items alone, would name another draw item. It is forgotten instead.
TEST(DeleteParas, ANumberTheNewLinesRenumberedIsForgotten) {
  TFormatData data(100);
  data.AddText("top", 0);
  AddBox(data, 60, 80, true, lmvaLeft);
  data.AddText("x", -1);
  data.AddText("aa bb cc dd ee ff gg hh", 0);
  data.AddText("end", 0);
  data.FormatAt(100);
  int32_t hovered = -1, linesBefore = 0;
  data.Item2FirstDrawItem(4, hovered);
  for (int32_t i = 0; i < data.DrawItems->Count(); ++i)
    linesBefore += data.DrawItems->Get(i)->ItemNo == 3;
  data.EditInteraction().LastDIMovedAbove = hovered;
  data.EditInteraction().FClickedDrawItemNo = hovered;
  data.DeleteParas(1, 2);
  int32_t linesAfter = 0;
  for (int32_t i = 0; i < data.DrawItems->Count(); ++i)
    linesAfter += data.DrawItems->Get(i)->ItemNo == 1;
  ASSERT_LT(linesAfter, linesBefore) << "the lines beside the box were narrower";
  for (const int32_t n :
       {data.Interaction().LastDIMovedAbove, data.Interaction().FClickedDrawItemNo}) {
    if (n < 0) continue;
    ASSERT_LT(n, data.DrawItems->Count());
    EXPECT_EQ(data.DrawItems->Get(n)->ItemNo, 2) << "names another draw item";
  }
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
