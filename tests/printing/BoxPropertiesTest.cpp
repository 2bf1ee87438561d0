// The properties and position of floating boxes: defaults, numbered values with their LMF
// lines, copying, unit conversion and the padding totals.
#include <gtest/gtest.h>

#include <climits>

#include "NoteTestHelpers.h"
#include "printing/LMFloatingBox.h"
#include "platform/SysUtils.h"

namespace lectara::notetest {
namespace {

// Takes the shared base class, so one helper serves both the box's properties and its position.
// The values are saved to a memory stream and its bytes are passed through Show; expected texts go
// through Show as well, so both sides of a comparison have the same form.
std::string ExtraLines(const TCustomLMBoxValues& values) {
  TMemoryStream stream;
  values.SaveLMFExtraProperties(stream);
  return Show(std::string(static_cast<const char*>(stream.Memory()),
                          static_cast<size_t>(stream.GetSize())));
}

// A value counts as changed only while it differs from its default, and only changed values are
// written. The border style and background colour are checked directly because a new box writes no
// line that would reveal them.
TEST(BoxProperties, ANewBoxWritesNoLinesAndOneChangeWritesOneLine) {
  TLMBoxProperties box;
  TLMBoxPosition pos;
  EXPECT_EQ(box.GetChangedPropertyCount(), 0);
  EXPECT_EQ(pos.GetChangedPropertyCount(), 0);
  EXPECT_EQ(ExtraLines(box), "");
  EXPECT_EQ(ExtraLines(pos), "");
  EXPECT_EQ(box.GetBorder().GetStyle(), lmbSingle);
  EXPECT_EQ(box.GetBackground().GetColor(), clWindow);
  box.Width = 200;
  EXPECT_EQ(box.GetChangedPropertyCount(), 1);
  EXPECT_EQ(ExtraLines(box), Show("boxwidth=200\r\n"));
  // 100 is the default width, so setting it back removes the boxwidth line, and the colour is then
  // the only line left.
  box.Width = 100;
  box.GetBackground().SetColor(clNone);
  EXPECT_EQ(ExtraLines(box), Show("boxcolor=536870911\r\n"));
}

// Each value is flipped away from its default, so all 22 box numbers and all 10 position numbers
// must produce a line. The order written is not the numeric order: 602 is the width type, yet
// boxwidthtype comes fourth, after boxcontentvalign.
TEST(BoxProperties, BothClassesWriteInTheirOwnOrder) {
  TLMBoxProperties box;
  for (int32_t n = 600; n <= 621; ++n) {
    int32_t v = 0;
    ASSERT_TRUE(box.GetExtraIntPropertyEx(n, v)) << n;
    // A value other than the default, inside every enumeration.
    ASSERT_TRUE(box.SetExtraIntPropertyEx(n, v == 0 ? 1 : 0)) << n;
  }
  EXPECT_EQ(ExtraLines(box),
            Show("boxwidth=0\r\nboxheight=0\r\nboxcontentvalign=1\r\nboxwidthtype=1\r\n"
                 "boxheighttype=0\r\nboxbordercolor=0\r\nboxborderwidth=0\r\nboxborderiwidth=0\r\n"
                 "boxborderstyle=0\r\nboxvb_left=0\r\nboxvb_top=0\r\nboxvb_right=0\r\n"
                 "boxvb_bottom=0\r\nboxbo_left=0\r\nboxbo_top=0\r\nboxbo_right=0\r\n"
                 "boxbo_bottom=0\r\nboxcolor=0\r\nboxpadding_left=0\r\nboxpadding_top=0\r\n"
                 "boxpadding_right=0\r\nboxpadding_bottom=0\r\n"));
  TLMBoxPosition pos;
  for (int32_t n = 500; n <= 509; ++n) {
    int32_t v = 0;
    ASSERT_TRUE(pos.GetExtraIntPropertyEx(n, v)) << n;
    ASSERT_TRUE(pos.SetExtraIntPropertyEx(n, v == 0 ? 1 : 0)) << n;
  }
  EXPECT_EQ(ExtraLines(pos), Show("boxhanchor=1\r\nboxhposkind=0\r\nboxhalign=1\r\nboxhoffs=1\r\n"
                                  "boxvanchor=1\r\nboxvposkind=0\r\nboxvalign=1\r\nboxvoffs=1\r\n"
                                  "boxposintext=1\r\nboxreltocell=0\r\n"));
}

TEST(BoxProperties, NumbersOutsideTheRangesAreRefused) {
  TLMBoxProperties box;
  TLMBoxPosition pos;
  // These are the neighbours of the two ranges, 500 to 509 for the position and 600 to 621 for the
  // box. Both classes must refuse each of them.
  for (const int32_t n : {499, 510, 599, 622}) {
    // A recognisable start value shows that a refused read leaves the caller's variable untouched.
    int32_t v = 12345;
    TLMReformatType r = lmrfNone;
    EXPECT_FALSE(box.GetExtraIntPropertyEx(n, v)) << n;
    EXPECT_FALSE(pos.GetExtraIntPropertyEx(n, v)) << n;
    EXPECT_EQ(v, 12345);
    EXPECT_FALSE(box.SetExtraIntPropertyEx(n, 1)) << n;
    EXPECT_FALSE(pos.SetExtraIntPropertyEx(n, 1)) << n;
    EXPECT_FALSE(box.GetExtraIntPropertyReformat(n, r)) << n;
  }
  // The reformat kind depends on the number: 604 asks only for a repaint, while 502 asks for a
  // reformat.
  TLMReformatType r = lmrfNone;
  EXPECT_TRUE(box.GetExtraIntPropertyReformat(604, r));
  EXPECT_EQ(r, lmrfMGARepaint);
  EXPECT_TRUE(pos.GetExtraIntPropertyReformat(502, r));
  EXPECT_EQ(r, lmrfMGAReformat);
}

// Values from files that lie outside their enumeration would index the placement and writer
// tables: refused, the old value kept.
TEST(BoxProperties, EnumerationValuesOutsideTheirRangeAreRefused) {
  struct TRow {
    const char* Key;
    int32_t Value;
  };
  const TRow rows[] = {{"boxwidthtype", 99},     {"boxwidthtype", 7},    {"boxheighttype", 6},
                       {"boxborderstyle", -1},   {"boxborderstyle", 6},  {"boxcontentvalign", 7},
                       {"boxhanchor", 1000},     {"boxvanchor", 6},      {"boxhposkind", 3},
                       {"boxvposkind", -5},      {"boxhalign", 3},       {"boxvalign", 3},
                       {"boxposintext", 2},      {"boxcontentvalign", -1}};
  // Each row gets fresh objects, so the count of changed properties can come from that row alone.
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(row.Key) + "=" + std::to_string(row.Value));
    TLMBoxProperties box;
    TLMBoxPosition pos;
    const std::wstring text = std::to_wstring(row.Value);
    // By key, the result tells whether the key is known, not whether the value was taken: an
    // out-of-range value still answers true. The position is asked only when the box does not know
    // the key.
    EXPECT_TRUE(box.SetExtraCustomProperty(row.Key, text) ||
                pos.SetExtraCustomProperty(row.Key, text));
    EXPECT_EQ(box.GetChangedPropertyCount() + pos.GetChangedPropertyCount(), 0);
  }
  TLMBoxProperties box;
  // By number, unlike by key, a refused value answers false. For the width type 6 is the last
  // value accepted; the table above has 7 refused.
  EXPECT_FALSE(box.SetExtraIntPropertyEx(602, 99));
  EXPECT_EQ(box.WidthType, lmbwtAbsolute);
  EXPECT_TRUE(box.SetExtraIntPropertyEx(602, 6));
  EXPECT_EQ(box.WidthType, lmbwtRelOuterMargin);
}

// An unknown key, including one that differs only in case or lacks the prefix, answers false. A
// known key with text that is not an integer throws instead, and the width keeps its default of
// 100.
TEST(BoxProperties, KeysMatchExactlyAndValuesMustBeIntegers) {
  TLMBoxProperties box;
  EXPECT_FALSE(box.SetExtraCustomProperty("BoxWidth", L"5"));
  EXPECT_FALSE(box.SetExtraCustomProperty("width", L"5"));
  EXPECT_FALSE(box.SetExtraCustomProperty("box", L"5"));
  EXPECT_THROW(box.SetExtraCustomProperty("boxwidth", L"12px"), EConvertError);
  EXPECT_EQ(box.Width, 100);
  // Any nonzero integer, here 7, turns a visible side on; 0 turns it off.
  EXPECT_TRUE(box.SetExtraCustomProperty("boxvb_top", L"7"));
  EXPECT_TRUE(box.GetBorder().GetVisibleBorders().GetTop());
  EXPECT_TRUE(box.SetExtraCustomProperty("boxvb_top", L"0"));
  EXPECT_FALSE(box.GetBorder().GetVisibleBorders().GetTop());
}

TEST(BoxProperties, PaddingTotals) {
  TLMStyle sheet(nullptr);
  TLMBoxProperties box;
  // Single border of 1 with offset 10: 11 beats the padding of 10.
  EXPECT_EQ(box.GetTotalLeftPadding(sheet), 11);
  // The top offset is 5 by default, so the border of 1 gives 6.
  EXPECT_EQ(box.GetTotalTopPadding(sheet), 6);
  // Without a border only the background's offset counts: first its default 10, then 15, and a
  // negative one gives 0 rather than a negative padding.
  box.GetBorder().SetStyle(lmbNone);
  EXPECT_EQ(box.GetTotalLeftPadding(sheet), 10);
  box.GetBackground().GetBorderOffsets().SetLeft(15);
  EXPECT_EQ(box.GetTotalLeftPadding(sheet), 15);
  box.GetBackground().GetBorderOffsets().SetLeft(-20);
  box.GetBorder().GetBorderOffsets().SetLeft(-20);
  EXPECT_EQ(box.GetTotalLeftPadding(sheet), 0);
  box.GetBorder().SetStyle(lmbDouble);
  box.GetBorder().SetWidth(2);
  EXPECT_EQ(box.GetTotalLeftPadding(sheet), 5);  // 2 + 2 + 1, the negative offset as 0
  // The right side still has its offset of 10, so it takes 5 + 10 = 15. Top and bottom each take 5
  // + 5 = 10.
  EXPECT_EQ(box.GetMinWidth(sheet), 5 + 15);
  EXPECT_EQ(box.GetMinHeight(sheet), 10 + 10);
  const TRect inner = box.GetInternalRect(TRect{0, 0, 100, 50}, sheet);
  // The paddings are taken off each side: 0 + 5, 0 + 10, 100 - 15 and 50 - 10.
  EXPECT_EQ(inner, (TRect{5, 10, 85, 40}));
}

TEST(BoxProperties, HugeLengthsSaturateInsteadOfWrapping) {
  TLMStyle sheet(nullptr);
  TLMBoxProperties box;
  box.GetBorder().SetStyle(lmbTriple);
  box.GetBorder().SetWidth(INT32_MAX);
  box.GetBorder().GetBorderOffsets().SetAll(INT32_MAX);
  box.GetBackground().GetBorderOffsets().SetAll(INT32_MAX);
  EXPECT_EQ(box.GetTotalLeftPadding(sheet), INT32_MAX);
  EXPECT_EQ(box.GetMinWidth(sheet), INT32_MAX);
  // Left and right would overflow and stop at the limits. Top and bottom stay in range and are
  // exact: INT32_MIN + INT32_MAX is -1, and INT32_MAX - INT32_MAX is 0.
  const TRect inner = box.GetInternalRect(TRect{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX}, sheet);
  EXPECT_EQ(inner, (TRect{INT32_MAX, -1, INT32_MIN, 0}));
  box.Width = INT32_MAX;
  box.ConvertToDifferentUnits(lmstuTwips, &sheet);
  EXPECT_EQ(box.Width, INT32_MAX);
  TLMBoxPosition pos;
  // The lower limit must hold too: a converted negative offset stays at INT32_MIN instead of
  // turning positive.
  pos.HorizontalOffset = INT32_MIN;
  pos.ConvertToDifferentUnits(lmstuTwips, &sheet);
  EXPECT_EQ(pos.HorizontalOffset, INT32_MIN);
}

// A width relative to the page or a percent offset is a proportion, not a length, so scaling it
// would move or resize the box. The choice is made separately for width and height, and for the
// horizontal and vertical offsets.
TEST(BoxProperties, UnitConversionLeavesRelativeSizesAndPercentOffsetsAlone) {
  TLMStyle sheet(nullptr);
  TLMBoxProperties box;
  box.WidthType = lmbwtRelPage;
  box.Width = 50000;
  box.HeightType = lmbhtAbsolute;
  box.Height = 96;
  box.ConvertToDifferentUnits(lmstuTwips, &sheet);
  EXPECT_EQ(box.Width, 50000);
  EXPECT_EQ(box.Height, TLMStyle::GetAsDifferentUnits(&sheet, 96, lmstuTwips));
  EXPECT_EQ(box.GetBackground().GetBorderOffsets().GetLeft(),
            TLMStyle::GetAsDifferentUnits(&sheet, 10, lmstuTwips));
  TLMBoxPosition pos;
  pos.HorizontalPositionKind = lmfpkPercentPosition;
  pos.HorizontalOffset = 25000;
  pos.VerticalOffset = 96;
  pos.ConvertToDifferentUnits(lmstuTwips, &sheet);
  EXPECT_EQ(pos.HorizontalOffset, 25000);
  EXPECT_EQ(pos.VerticalOffset, TLMStyle::GetAsDifferentUnits(&sheet, 96, lmstuTwips));
}

TEST(BoxProperties, AssignCopiesEveryValue) {
  TLMBoxProperties source;
  source.VAlign = tlBottom;
  source.Width = 7;
  source.HeightType = lmbhtRelPage;
  source.GetBorder().SetColor(0x123456);
  source.GetBackground().GetBorderOffsets().SetTop(9);
  TLMBoxProperties copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.VAlign, tlBottom);
  // Comparing the written lines covers every value that differs from its default, so the nested
  // border and background are checked along with the box's own fields.
  EXPECT_EQ(ExtraLines(copy), ExtraLines(source));
  TLMBoxPosition p1;
  p1.PositionInText = lmpitBelowText;
  p1.RelativeToCell = false;
  p1.VerticalOffset = -3;
  TLMBoxPosition p2;
  p2.Assign(&p1);
  EXPECT_EQ(ExtraLines(p2), ExtraLines(p1));
  // The two classes share a base, so this call compiles; the mismatch is found at run time and
  // throws.
  EXPECT_THROW(copy.Assign(&p1), EConvertError);
}

}  // namespace
}  // namespace lectara::notetest
