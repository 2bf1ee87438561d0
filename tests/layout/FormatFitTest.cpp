// Text fitting while formatting: the probe's measurements, exact fits, the interface's own
// fitting, grapheme clusters and the UTF-16 pair table; and the guarantee that layout ends on
// damaged input (no width, zero-width glyphs, only spaces or soft hyphens, a style of size 0,
// huge indents).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "FormatTestHelpers.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.Tabs.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// The lengths of the texts measured while laying out, without the cache's one-character
// measurements of "X" and "-".
std::vector<int> TextMeasurements(const TMonoGraphicInterface& gi) {
  std::vector<int> lengths;
  for (int n : gi.MeasuredLengths)
    if (n > 1) lengths.push_back(n);
  return lengths;
}

TEST(FormatFit, ProbeStartsAtTwiceTheAverageCharactersThatFillTheWidth) {
  const struct {
    int XWidth;  // tenths of the font size: 8, 12 and 40 pixels
    size_t TextLength;
    std::vector<int> Measured;
  } cases[] = {
      // 25 characters measure 250 > 100: interpolation lands on 10 exactly, taken as it is.
      {8, 60, {25, 10}},
      // MulDiv (100, 2, 12) rounds 16.7 to 17; 170 > 100 interpolates to 10 again.
      {12, 60, {17, 10}},
      // MulDiv (100, 2, 40) = 5 is raised to 10, which fits exactly.
      {40, 60, {10}},
      // Fewer characters than the probe: all of them.
      {8, 7, {7}},
  };
  for (const auto& c : cases) {
    TFormatData data;
    data.Mono->Widths[L'X'] = c.XWidth;
    data.AddText(std::string(c.TextLength, 'a'));
    data.FormatAt(100);
    const std::vector<int> measured = TextMeasurements(*data.Mono);
    ASSERT_GE(measured.size(), c.Measured.size());
    EXPECT_EQ(std::vector<int>(measured.begin(), measured.begin() + c.Measured.size()), c.Measured)
        << c.XWidth << " " << c.TextLength;
    // An exact fit is taken, one more character never.
    EXPECT_EQ(data.DrawItems->Get(0)->Length, std::min<int>(10, static_cast<int>(c.TextLength)));
  }
}

TEST(FormatFit, InterfaceFittingGivesTheSameLines) {
  for (int mode : {0, 1}) {
    TFormatData data;
    const uint8_t saved = TextFitMode;
    TextFitMode = static_cast<uint8_t>(mode);
    data.Mono->PreferMaxFitAnswer = mode == 0;
    data.AddText("abc def ghi");
    data.FormatAt(55);
    TextFitMode = saved;
    EXPECT_GT(data.Mono->MaxFitCalls, 0);
    ExpectDump(DumpFormat(*data.DrawItems), "text_wrap_normal_first.txt");
  }
}

TEST(FormatFit, AverageWidthOfZeroDoesNotDivide) {
  // "X" measures nothing in the stand-in; before the fix the probe divided by it.
  TFormatData data;
  data.Mono->Widths[L'X'] = 0;
  data.AddText("abc def ghi");
  data.FormatAt(55);
  EXPECT_EQ(data.DrawItems->Count(), 3);
  // A real style of size 0 on GDI lays out too.
  TFormatData real;
  real.Style->SetGraphicInterface(std::make_unique<TLMWinGraphicInterface>());
  real.Style->GetTextStyles().Items(0)->SetSizeDouble(0);
  real.AddText("abc def ghi jkl");
  real.FormatAt(60);
  EXPECT_GE(real.DrawItems->Count(), 1);
}

TEST(FormatFit, GraphemeClustersStayWhole) {
  TFormatData data;
  data.Mono->Widths[0x0301] = 5;
  data.Mono->Widths[0x0302] = 5;
  // a b+marks c d: a fit of "ab+mark" (25) ends inside the cluster and goes back to "a".
  data.AddTextW(L"ab\u0301\u0302cd");
  data.FormatAt(27);
  ASSERT_GE(data.DrawItems->Count(), 2);
  EXPECT_EQ(data.DrawItems->Get(0)->Length, 1);
  EXPECT_EQ(data.DrawItems->Get(1)->Offs, 2);
  // At a line start with no room at all, one whole cluster.
  TFormatData narrow;
  narrow.AddTextW(L"b\u0301\u0302c");
  narrow.FormatAt(0);
  ASSERT_EQ(narrow.DrawItems->Count(), 2);
  EXPECT_EQ(narrow.DrawItems->Get(0)->Length, 3);
}

// 8-bit text of a double-byte code page (Shift-JIS "a", two kana, "b"): at every width, found
// by measuring prefixes or by the interface's own fitting (which counts bytes here), a line
// never ends between a lead byte and its trail byte, and a line too narrow for anything holds
// one whole character.
TEST(FormatFit, DoubleByteCharactersStayWhole) {
  const TLMRawByteString text(
      "a\x82\xA0\x82\xA2"
      "b");
  // The 1-based starts of its characters, and its end.
  const std::vector<int32_t> bounds{1, 2, 4, 6, 7};
  const uint8_t saved = TextFitMode;
  for (const uint8_t mode : {0, 1}) {
    TextFitMode = mode;
    for (int32_t width = 0; width <= 70; width += 5) {
      TFormatData data;
      data.Style->GetTextStyles().Items(0)->SetCharset(SHIFTJIS_CHARSET);
      data.AddNLR(text, 0, 0);
      data.FormatAt(width);
      int32_t laidOut = 0;
      for (int i = 0; i < data.DrawItems->Count(); ++i) {
        const TLMDrawLineInfo* d = data.DrawItems->Get(i);
        SCOPED_TRACE(testing::Message()
                     << "fit mode " << int{mode} << ", width " << width << ", draw item " << i);
        EXPECT_GT(d->Length, 0);
        EXPECT_NE(std::find(bounds.begin(), bounds.end(), d->Offs), bounds.end());
        EXPECT_NE(std::find(bounds.begin(), bounds.end(), d->Offs + d->Length), bounds.end());
        laidOut += d->Length;
      }
      EXPECT_EQ(laidOut, 6) << "width " << width;
    }
  }
  TextFitMode = saved;
}

TEST(FormatFit, UnicodeBreaksFollowThePairTable) {
  TFormatData data;
  data.AddTextW(L"\u6F22\u5B57\u6F22\u5B57\u6F22");  // ideographs break anywhere
  data.AddTextW(L"\u6F22\u5B57\u3002\u6F22", 0);     // an ideographic full stop never starts a line
  data.FormatAt(25);
  ExpectDump(DumpFormat(*data.DrawItems), "text_unicode_pairs.txt");
}

TEST(FormatFit, LayoutEndsOnDamagedInput) {
  const std::wstring shy(6, UNI_SOFT_HYPHEN);
  const struct {
    const char* Name;
    std::string Text;
    std::wstring TextW;
    int32_t Width;
    bool ZeroWidthGlyphs;
  } cases[] = {
      {"zero width", "abc def", L"", 0, false},
      {"zero-width glyphs", "abc def ghi", L"", 20, true},
      {"only spaces", "          ", L"", 25, false},
      {"only soft hyphens", "", shy, 15, false},
      {"only spaces, no width", "    ", L"", 0, false},
  };
  for (const auto& c : cases) {
    for (bool trim : {false, true}) {
      TFormatData data;
      if (trim) data.Flags.Include(lmflTrim);
      if (c.ZeroWidthGlyphs)
        for (wchar_t ch = L' '; ch < 128; ++ch) data.Mono->Widths[ch] = 0;
      if (c.TextW.empty())
        data.AddText(c.Text);
      else
        data.AddTextW(c.TextW);
      data.AddText("z", 0);
      data.FormatAt(c.Width);
      SCOPED_TRACE(c.Name);
      ASSERT_GE(data.DrawItems->Count(), 2);
      // Every character of the text is in exactly one draw item, or a dropped space.
      int32_t covered = 0;
      for (int i = 0; i < data.DrawItems->Count(); ++i)
        if (data.DrawItems->Get(i)->ItemNo == 0) covered += data.DrawItems->Get(i)->Length;
      EXPECT_LE(covered, data.ItemLength(0));
      EXPECT_EQ(data.DrawItems->Get(data.DrawItems->Count() - 1)->ItemNo, 1);
    }
  }
}

TEST(FormatFit, HugeIndentsAndSpacingStayInRange) {
  TFormatData data;
  TParaInfo* para = data.Para(0);
  para->SetLeftIndent(INT32_MAX / 2);
  para->SetRightIndent(INT32_MAX / 2);
  para->SetFirstIndent(-INT32_MAX / 2);
  para->SetSpaceBefore(INT32_MAX);
  para->SetSpaceAfter(INT32_MAX);
  data.AddText("abc def");
  data.AddText("ghi", 0);
  data.FormatAt(100);
  // The document widens to hold the indents, within the 32-bit range.
  ASSERT_EQ(data.DrawItems->Count(), 2);
  EXPECT_GT(data.DocumentWidth, 100);
  EXPECT_EQ(data.DocumentHeight, INT32_MAX);
  // At the client's width there is no room at all: one character a line ("c " keeps its
  // space).
  data.Options.Include(lmoClientTextWidth);
  data.FormatAt(100);
  EXPECT_EQ(data.DrawItems->Count(), 9);
  EXPECT_EQ(data.TextWidth, 100);
  // A negative line width acts as none.
  para->SetLeftIndent(-INT32_MAX);
  para->SetRightIndent(-INT32_MAX);
  para->SetFirstIndent(INT32_MAX);
  para->SetSpaceBefore(0);
  para->SetSpaceAfter(0);
  data.FormatAt(100);
  EXPECT_GE(data.DrawItems->Count(), 2);
}

TEST(FormatFit, HugeLineSpacingAndShiftsStayInRange) {
  for (TLMLineSpacingType type :
       {lmlsPercent, lmlsSpaceBetween, lmlsLineHeightAtLeast, lmlsLineHeightExact}) {
    for (int32_t value : {INT32_MAX, INT32_MIN}) {
      TFormatData data;
      data.Para(0)->SetAlignment(lmaJustify);
      data.Para(0)->SetLineSpacingType(type);
      data.Para(0)->SetLineSpacing(value);
      data.Style->GetTextStyles().Items(1)->SetVShift(value);
      data.AddText("ab cd ef gh");
      data.AddText("IJ", -1, 1);
      TBoxItem* box = AddBox(data, 10, 20, false);
      box->VShift = value;
      data.AddText("kl", 0);
      data.FormatAt(40);
      EXPECT_GE(data.DrawItems->Count(), 5) << type << " " << value;
    }
  }
}

TEST(FormatFit, TabStopsBeyondTheWidthEnd) {
  for (int32_t position : {1000, INT32_MAX / 4, INT32_MAX}) {
    TFormatData data;
    TLMTabInfo* stop = data.Para(0)->GetTabs().Add();
    stop->SetPosition(position);
    data.AddText("ab");
    data.AddTab(0, -1);
    data.AddText("cd ef", -1);
    data.FormatAt(100);
    ASSERT_GE(data.DrawItems->Count(), 3) << position;
    EXPECT_EQ(data.DrawItems->Get(data.DrawItems->Count() - 1)->ItemNo, 2);
    for (int i = 0; i < data.DrawItems->Count(); ++i) EXPECT_GE(data.DrawItems->Get(i)->Width, 0);
  }
}

}  // namespace
