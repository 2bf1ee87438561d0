// The editing data's queries: the item a selection covers whole, and where a search starts
// from the caret.
#include <gtest/gtest.h>

#include "EditScript.h"

namespace lectara::edittest {
namespace {

// "one" | picture | "two"; "three".
struct TDoc {
  TDoc() {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"one", 0, 0);
    d.AddPictureExTag("pic", SmallPicture(10, 10), -1, lmvaBaseline, L"");
    d.AddNL(L"two", 0, -1);
    d.AddNL(L"three", 0, 0);
    F.Format();
  }
  // The caret at an item position, as the caret line would hold it.
  void CaretAt(int32_t ItemNo, int32_t Offs) {
    TLMEditLMData& d = F.Data();
    int32_t di = -1, dOffs = 0;
    d.Item2DrawItem(ItemNo, Offs, di, dOffs, lmdpBetterBelow);
    d.CaretDrawItemNo = di;
    d.CharEnds.assign(1, TLMCharPos{0, di, dOffs});
    d.CaretOffs = 0;
  }
  TEditFixture F;
};

TEST(EditQueries, TheWholeSelectedItem) {
  const struct {
    int32_t S, SO, E, EO, Expected;
  } cases[] = {
      {1, 0, 1, 1, 1},   // the picture
      {0, 4, 1, 1, 1},   // from the end of the text before it
      {1, 0, 2, 1, 1},   // to the start of the text after it
      {0, 4, 2, 1, 1},   // both
      {0, 1, 0, 4, 0},   // a whole text item
      {0, 2, 0, 4, -1},  // a part of one
      {0, 1, 1, 1, -1},  // two items
  };
  for (const auto& c : cases) {
    TDoc t;
    t.F.Data().SetSelectionBounds(c.S, c.SO, c.E, c.EO);
    EXPECT_EQ(t.F.Data().GetWholeSelectedItem(), c.Expected)
        << c.S << ":" << c.SO << "-" << c.E << ":" << c.EO;
  }
}

TEST(EditQueries, ASearchStartsAtTheCaret) {
  const struct {
    int32_t ItemNo, Offs;
    bool Down;
    int32_t Strt, StrtOffs;
  } cases[] = {
      {0, 2, true, 0, 2},    // inside a text item
      {0, 4, true, 1, 0},    // down from its end: the picture's start
      {1, 1, true, 2, 1},    // down after the picture: the next text's start
      {3, 6, true, 4, 6},    // down from the end: the item count
      {2, 1, false, 1, 1},   // up from a start: the picture's end
      {0, 1, false, -1, 1},   // up from the first: none
  };
  for (const auto& c : cases) {
    TDoc t;
    t.CaretAt(c.ItemNo, c.Offs);
    int32_t strt = -5, offs = -99;
    t.F.Data().SrchStart(c.Down, false, false, strt, offs);
    EXPECT_EQ(strt, c.Strt) << c.ItemNo << ":" << c.Offs;
    EXPECT_EQ(offs, c.StrtOffs) << c.ItemNo << ":" << c.Offs;
  }
}

}  // namespace
}  // namespace lectara::edittest
