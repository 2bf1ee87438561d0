// Hit testing and position mapping on draw items placed by hand in a viewer's document:
// around lines, strict gaps, object halves by direction, list markers, surrogate pairs,
// checkpoints, hyperlinks and the rotation conversions.
#include <gtest/gtest.h>

#include <string>

#include "ViewerTestHelpers.h"
#include "document/LMItem.NonText.h"
#include "layout/DrawItemTestHelpers.h"
#include "layout/LayoutTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// An object item of a fixed box.
class TBoxItem : public TLMNonTextItemInfo {
 public:
  TBoxItem(TPersistent* data, int32_t styleNo) : TLMNonTextItemInfo(data) { StyleNo = styleNo; }
};

// A viewer document of two lines:
//   line 1: "Hello" (0..50) and "World" (60..110), top 10, height 20
//   line 2: a box item (10..50) and "Tail" (60..100), top 30, height 20
struct TTwoLines : TViewerFixture {
  TTwoLines() {
    Data().AddNL(L"Hello", 0, 0);
    Data().AddNL(L"World", 0, -1);
    Data().AddItemR({}, new TBoxItem(&Data(), -3), false);
    Data().GetItem(2)->ParaNo = 0;
    Data().AddNL(L"Tail", 0, -1);
    AddDrawItem(Data(), {0, 1, 5, 0, 10, 50, 20, true});
    AddDrawItem(Data(), {1, 1, 5, 60, 10, 50, 20, false});
    AddDrawItem(Data(), {2, 0, 1, 10, 30, 40, 20, true});
    AddDrawItem(Data(), {3, 1, 4, 60, 30, 40, 20, false});
  }
  std::pair<int32_t, int32_t> Hit(int x, int y, bool strict) {
    int32_t no = -2, offs = -2;
    Data().FindDrawItemForSel(x, y, no, offs, strict, false, false, false);
    return {no, offs};
  }
};

}  // namespace

TEST(HitTest, NoDrawItemsNoHit) {
  TViewerFixture f;
  f.AddLines(2);
  int32_t no = 5, offs = 5;
  f.Data().FindDrawItemForSel(10, 10, no, offs, false, false, false, false);
  EXPECT_EQ(no, -1);
  EXPECT_EQ(offs, -1);
  int32_t item = 5, itemOffs = 0;
  f.Data().GetItemAt(10, 10, item, itemOffs);
  EXPECT_EQ(item, -1);
  EXPECT_EQ(f.Data().GetLineNo(0, 1), 0);
}

TEST(HitTest, AroundTheLines) {
  TTwoLines f;
  struct Row {
    int x, y;
    bool strict;
    int32_t no, offs;
  };
  const Row rows[] = {
      {-5, 15, false, 0, 1},    // left of line 1: before its first draw item
      {500, 15, false, 1, 6},   // right of it: after its last
      {20, -50, false, 0, -9},  // above everything: line 1 (offset checked below)
      {70, 500, false, 3, -9},  // below everything: line 2
      {55, 15, true, -1, -1},   // a strict gap between two draw items
      {20, 29, true, 0, -9},    // inside the first draw item
      {20, 31, true, 2, 0},     // left half of the box
      {45, 31, true, 2, 1},     // right half
      {0, 31, false, 2, 0},     // left of the box's line
  };
  for (const Row& r : rows) {
    const auto [no, offs] = f.Hit(r.x, r.y, r.strict);
    EXPECT_EQ(no, r.no) << r.x << "," << r.y;
    if (r.offs != -9) {
      EXPECT_EQ(offs, r.offs) << r.x << "," << r.y;
    }
  }
  EXPECT_EQ(f.Data().GetLineNo(1, 3), 1);
  EXPECT_EQ(f.Data().GetLineNo(3, 2), 2);
  int32_t item = -1, itemOffs = -1;
  f.Data().GetItemAt(65, 35, item, itemOffs);
  EXPECT_EQ(item, 3);
  int32_t left = 0, top = 0;
  EXPECT_TRUE(f.Data().GetItemCoords(3, left, top));
  EXPECT_EQ(left, 60);
  EXPECT_EQ(top, 30);
}

TEST(HitTest, CaretPositionsAndTextOffsets) {
  TTwoLines f;
  int32_t x = 0, top = 0, bottom = 0;
  f.Data().GetCoordsOfDrawItem(0, 1, x, top, bottom);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(top, 10);
  EXPECT_EQ(bottom, 30);
  int32_t x3 = 0;
  f.Data().GetCoordsOfDrawItem(0, 3, x3, top, bottom);
  EXPECT_GT(x3, 0);
  // A hit exactly at a caret position answers that offset.
  const auto [no, offs] = f.Hit(x3, 15, false);
  EXPECT_EQ(no, 0);
  EXPECT_EQ(offs, 3);
  // Object: after it is its right edge.
  f.Data().GetCoordsOfDrawItem(2, 1, x, top, bottom);
  EXPECT_EQ(x, 50);
}

// Text not in its style's form (8-bit text left in the paragraph's default style, which is
// Unicode, by a drop; UTF-16 text under a style made 8-bit) is measured in its own form, as
// formatting measured it: every caret position has a place, and a hit there answers it.
TEST(HitTest, TextInTheOtherFormThanItsStyleHasItsCaretPositions) {
  for (const bool styleUnicode : {true, false}) {
    TViewerFixture f;
    f.Style->GetTextStyles().Items(0)->SetUnicode(styleUnicode);
    f.Data().AddNL(L"abc", 0, 0);
    TCustomLMItemInfo* item = f.Data().GetItem(0);
    item->ItemText = styleUnicode ? TLMRawByteString("abc") : UnicodeStringToRawBytes(L"abc");
    if (styleUnicode)
      item->ItemOptions.Exclude(TLMItemOption::lmioUnicode);
    else
      item->ItemOptions.Include(TLMItemOption::lmioUnicode);
    AddDrawItem(f.Data(), {0, 1, 3, 0, 10, 60, 20, true});
    int32_t last = -1;
    for (int32_t offs = 1; offs <= 4; ++offs) {
      int32_t x = -1, top = 0, bottom = 0;
      f.Data().GetCoordsOfDrawItem(0, offs, x, top, bottom);
      EXPECT_GT(x, last) << styleUnicode << " " << offs;
      last = x;
      const auto hit = [&] {
        int32_t no = -1, at = -1;
        f.Data().FindDrawItemForSel(x, 15, no, at, false, false, false, false);
        return at;
      };
      EXPECT_EQ(hit(), offs) << styleUnicode;
    }
  }
}

TEST(HitTest, ObjectHalvesFollowTheDirection) {
  TTwoLines f;
  f.V().SetIntProperty(lmipBiDiMode, lmbdRightToLeft);
  EXPECT_EQ(f.Hit(20, 31, true).second, 1);  // left half: after, in a right-to-left line
  EXPECT_EQ(f.Hit(45, 31, true).second, 0);
}

TEST(HitTest, AClickOnAMarkerLandsAtTheTextStart) {
  TViewerFixture f;
  f.Data().AddItemR({}, new TBoxItem(&f.Data(), -11), false);
  f.Data().GetItem(0)->ParaNo = 0;
  f.Data().AddNL(L"Item", 0, -1);
  AddDrawItem(f.Data(), {0, 0, 1, 0, 0, 20, 20, true});
  AddDrawItem(f.Data(), {1, 1, 4, 20, 0, 40, 20, false});
  int32_t no = -1, offs = -1;
  f.Data().FindDrawItemForSel(5, 5, no, offs, false, false, false, false);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(offs, 1);
}

TEST(HitTest, NeverBetweenTheHalvesOfASurrogatePair) {
  TViewerFixture f;
  f.Data().AddNL(L"a\U0001F600b", 0, 0);
  ASSERT_TRUE(f.Data().GetItem(0)->ItemOptions.Contains(TLMItemOption::lmioUnicode));
  AddDrawItem(f.Data(), {0, 1, 4, 0, 0, 200, 20, true});
  int32_t x = 0, top = 0, bottom = 0;
  f.Data().GetCoordsOfDrawItem(0, 3, x, top, bottom);  // between the two halves
  int32_t no = -1, offs = -1;
  f.Data().FindDrawItemForSel(x, 5, no, offs, false, false, false, false);
  EXPECT_EQ(no, 0);
  EXPECT_NE(offs, 3);
}

TEST(HitTest, CheckpointLocations) {
  TTwoLines f;
  try {
    f.Data().GetCheckpointYEx(nullptr);
    ADD_FAILURE();
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"Parameter can't be NIL");
  }
  int32_t x = -1, y = -1;
  f.Data().AddNamedCheckpointExTag(L"end", false, TLMTag());  // pending: after the last item
  f.Data().GetCheckpointXY(f.Data().NotAddedCP, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, f.Data().DocumentHeight);
  f.Data().SetCheckpointInfo(3, TLMTag(), L"tail", false);
  TLMCPInfo* cp = f.Data().GetItemCheckpoint(3);
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(f.Data().GetCheckpointYEx(cp), 30);
  f.Data().GetItem(3)->DrawItemNo = -1;
  try {
    f.Data().GetCheckpointYEx(cp);
    ADD_FAILURE();
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"Lumetra must be formatted for this operation");
  }
}

namespace {
// A document laid out unrotated and shown turned by 90 degrees in a W x H box.
class TRotatedData : public TTestFormattedData {
 public:
  TLMDocRotation GetRotation() override { return lmrot90; }
  void GetPrerotatedSize(int32_t& W, int32_t& H) override {
    W = 200;
    H = 100;
  }
};
}  // namespace

TEST(HitTest, NinetyDegreesMapsAndMapsBack) {
  TRotatedData d;
  const int32_t points[][2] = {{10, 20}, {0, 0}, {150, 70}};
  for (const auto& p : points) {
    int32_t x = p[0], y = p[1];
    d.RotateCoordsFromScreenToDoc(x, y, true, false);
    EXPECT_EQ(x, p[1]);
    EXPECT_EQ(y, 200 - p[0]);
    d.RotateCoordsFromDocToScreen(x, y, lmtrbLocal);
    EXPECT_EQ(x, p[0]);
    EXPECT_EQ(y, p[1]);
  }
  TRect r = Bounds(0, 0, 10, 20);
  d.RotateRectFromDocToScreen(r, lmtrbLocal);
  EXPECT_LE(r.Left, r.Right);
  EXPECT_LE(r.Top, r.Bottom);
}

TEST(HitTest, HyperlinksByTheirIds) {
  TViewerFixture f;
  TFontInfos& styles = f.Style->GetTextStyles();
  const int jumpStyle = styles.Count();
  styles.Add()->SetJump(true);
  f.Data().AddNL(L"plain", 0, 0);
  f.Data().AddNL(L"link", jumpStyle, 0);
  f.Data().GetItem(1)->SetJumpID(2);
  AddDrawItem(f.Data(), {0, 1, 5, 0, 0, 50, 20, true});
  AddDrawItem(f.Data(), {1, 1, 4, 0, 20, 40, 20, true});
  f.V().SetFirstJumpNo(10);
  EXPECT_EQ(f.Data().GetJumpPointItemNo(12), 1);
  EXPECT_EQ(f.Data().GetJumpPointItemNo(2), -1);
  EXPECT_EQ(f.Data().GetJumpPointY(12), 20);
  TCustomLMFormattedData* where = nullptr;
  int32_t itemNo = -1;
  f.Data().GetJumpPointLocation(12, where, itemNo);
  EXPECT_EQ(where, &f.Data());
  EXPECT_EQ(itemNo, 1);
}
