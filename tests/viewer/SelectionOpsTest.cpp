// The viewer's selection seen from outside: the word under a client point and the selection's
// rectangle on the screen, an in-place editor's when one edits.
#include <gtest/gtest.h>

#include <string>

#include "layout/LayoutTestHelpers.h"
#include "viewer/InteractionTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

TLMRawByteString RawOf(const std::wstring& s) {
  return TLMRawByteString(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(wchar_t));
}

TEST(ViewerSelection, TheWordUnderAClientPoint) {
  TViewerFixture F;
  F.Data().AddNL(L"abc def", 0, 0);
  F.Data().AddNL(L"ghi", 0, 0);
  LayOutByHand(F.Data());
  const TLMDrawLineInfo* second = F.Data().DrawItems->Get(1);
  struct Row {
    TPoint At;
    int32_t ItemNo;
    std::wstring Word;
  };
  const Row rows[] = {
      {{second->Left + 1, second->Top + 5}, 1, L"ghi"},
      {{second->Left + 1, second->Top + 3 * HandLineHeight}, -1, L""},  // below the last line
  };
  for (const Row& r : rows) {
    TCustomLMFormattedData* data = nullptr;
    int32_t itemNo = 7;
    TLMRawByteString word = "left over";
    F.Data().GetWordAtR(r.At.X, r.At.Y, data, itemNo, word);
    EXPECT_EQ(itemNo, r.ItemNo);
    EXPECT_EQ(word, RawOf(r.Word));
  }
}

// Asked through the viewer, a selection that shows nothing answers False and is dropped, as
// the copy command drops it; one that shows something stays.
TEST(ViewerSelection, AnEmptySelectionAskedThroughTheViewerIsDropped) {
  TViewerFixture F;
  F.Data().AddNL(L"abc", 0, 0);
  F.Data().AddNL(L"def", 0, -1);  // on the line of "abc", right after it
  F.Data().AddNL(L"ghi", 0, 0);
  struct Row {
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    bool Exists;
  };
  const Row rows[] = {
      {0, 2, 0, 2, false},  // one place
      {0, 4, 1, 1, false},  // the end of "abc" and the start of "def": one place on the screen
      {1, 4, 2, 1, true},   // the end of a line and the start of the next
      {0, 1, 0, 3, true},
  };
  for (const Row& r : rows) {
    LayOutByHand(F.Data());
    F.Data().SetSelectionBounds(r.StartNo, r.StartOffs, r.EndNo, r.EndOffs);
    EXPECT_EQ(F.V().SelectionExists(), r.Exists) << r.StartNo << ":" << r.StartOffs;
    int32_t s = -2, so = -2, e = -2, eo = -2;
    F.Data().GetSelectionBounds(s, so, e, eo, false);
    if (r.Exists) {
      EXPECT_EQ(s, r.StartNo);
      EXPECT_EQ(eo, r.EndOffs);
    } else {
      EXPECT_EQ(s, -1) << r.StartNo << ":" << r.StartOffs;
      EXPECT_EQ(e, -1);
    }
  }
}

TEST(ViewerSelection, TheSelectionRectangleOnTheScreen) {
  TViewerFixture F(300, 200);
  F.AddLines(30, L"a line");  // one draw item a line
  F.V().Format();
  TLumetraLMData& D = F.Data();
  const TPoint screen = F.V().ClientToScreen(TPoint{0, 0});
  const int32_t width = D.GetWidth(), height = D.GetHeight();
  // The client rectangle of whole draw items First..Last (one item each).
  auto lines = [&](int32_t first, int32_t last) {
    const TLMDrawLineInfo* a = D.DrawItems->Get(first);
    const TLMDrawLineInfo* b = D.DrawItems->Get(last);
    return Rect(a->Left, a->Top, a->Left + a->Width, b->Top + b->Height);
  };
  int32_t cut = 0;  // the first line reaching below the visible area
  while (D.DrawItems->Get(cut)->Top + D.DrawItems->Get(cut)->Height <= height) ++cut;
  struct Row {
    TSelection Sel;  // none when StartItem is -1
    TRect Client;
  };
  const Row rows[] = {
      // Whole draw items from the start to the end, backward too.
      {{0, 3, 1, 2}, lines(0, 1)},
      {{3, 5, 1, 2}, lines(1, 3)},
      // Cut at the bottom of the visible area.
      {{cut - 1, 1, cut + 2, 2},
       Rect(lines(cut - 1, cut).Left, lines(cut - 1, cut).Top, lines(cut - 1, cut).Right, height)},
      // Wholly out of view: nothing.
      {{cut + 3, 1, cut + 4, 2}, TRect{}},
      // No selection: the visible area.
      {{-1, 0, -1, 0}, Rect(0, 0, width, height)},
  };
  for (const Row& r : rows) {
    if (r.Sel.StartItem < 0)
      D.Deselect(nullptr, false);
    else
      D.SetSelectionBounds(r.Sel.StartItem, r.Sel.StartOffs, r.Sel.EndItem, r.Sel.EndOffs);
    const TRect expected = Bounds(r.Client.Left + screen.X, r.Client.Top + screen.Y,
                                  r.Client.Width(), r.Client.Height());
    EXPECT_EQ(D.GetSelectionRect(), expected) << r.Sel;
  }
}

// A chosen sub-document edited in place by another viewer.
class TEditedCell : public TTestFormattedData {
 public:
  TWinControl* Editor = nullptr;
  TWinControl* GetEditor() override { return Editor; }
};

TEST(ViewerSelection, AnInplaceEditorAnswersWithItsOwnSelectionRectangle) {
  TViewerFixture F(300, 200), E(200, 100);
  F.AddLines(3);
  F.V().Format();
  F.Data().SetSelectionBounds(0, 1, 0, 3);
  E.AddLines(3);
  E.V().Format();
  E.Data().SetSelectionBounds(2, 1, 2, 3);
  const TRect own = F.Data().GetSelectionRect();
  const TRect edited = E.Data().GetSelectionRect();
  ASSERT_NE(own, edited);
  TEditedCell cell;
  cell.Editor = &E.V();
  F.Data().SilentReplaceChosenLMData(&cell);
  EXPECT_EQ(F.Data().GetSelectionRect(), edited);
  // The editor is the other fixture's: the viewer must not free it.
  cell.Editor = nullptr;
  F.Data().SilentReplaceChosenLMData(nullptr);
  EXPECT_EQ(F.Data().GetSelectionRect(), own);
}

// Switching word wrap lays every line out again: the selection stays on the same text, in
// the same direction, whichever way the lines fall.
TEST(ViewerSelection, SwitchingWordWrapKeepsTheSelectedText) {
  TViewerFixture F(300, 400);
  for (int n = 0; n < 40; ++n)
    F.Data().AddNL(std::to_wstring(n) +
                       L" The quick brown fox jumps over the lazy dog while a patient reader "
                       L"scrolls through a long document whose every paragraph wraps over "
                       L"several lines of text.",
                   0, 0);
  F.V().Format();
  ASSERT_GT(F.Data().DrawItems->Count(), 120);  // about six lines a paragraph
  struct TBounds {
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    bool operator==(const TBounds&) const = default;
  };
  for (const TBounds& set : {TBounds{5, 10, 6, 25}, TBounds{6, 25, 5, 10}}) {
    F.V().SetWordWrap(true);
    F.V().Format();
    F.Data().SetSelectionBounds(set.StartNo, set.StartOffs, set.EndNo, set.EndOffs);
    const std::wstring selected = F.V().GetSelTextW();
    ASSERT_NE(selected.find(L"fox"), std::wstring::npos);
    for (const bool wrap : {false, true, false}) {
      F.V().SetWordWrap(wrap);
      F.V().Format();
      EXPECT_EQ(F.V().GetSelTextW(), selected) << "word wrap " << wrap;
      TBounds kept{};
      F.Data().GetSelectionBounds(kept.StartNo, kept.StartOffs, kept.EndNo, kept.EndOffs, false);
      EXPECT_TRUE(kept == set) << kept.StartNo << ":" << kept.StartOffs << " - " << kept.EndNo
                               << ":" << kept.EndOffs;
    }
  }
  // A selection whose items are gone leaves none.
  F.Data().SetSelectionBounds(38, 1, 39, 5);
  F.Data().DeleteItems(30, 10);
  F.V().Format();
  EXPECT_FALSE(F.Data().SelectionExists(false, true));
  EXPECT_EQ(F.V().GetSelTextW(), L"");
}

}  // namespace
