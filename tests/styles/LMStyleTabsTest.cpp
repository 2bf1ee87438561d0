// Where a tab character jumps to: tab stops of the paragraph style, indents acting as stops,
// default stops, device resolutions and right-to-left lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StyleTestHelpers.h"
#include "styles/LMStyle.h"

using namespace lectara;

namespace {

// One tab stop as a row of the table gives it. The test adds the stops in the order listed, and
// the rows list them in ascending position.
struct Stop {
  TLMStyleLength Position;
  const wchar_t* Leader;
  TLMTabAlign Align;
};

// The fields down to RightIndent are what goes in; Position, Leader and Align after them are the
// expected answer.
struct TabCase {
  const char* What;
  std::vector<Stop> Stops;
  TLMStyleLength DefTabWidth;
  TLMBiDiMode BiDi;
  TLMScreenAndDevice Sad;
  int X, LeftIndent, RightIndent;
  int Position;
  const wchar_t* Leader;
  TLMTabAlign Align;
};

// The first pair is the screen resolution and the second the device's. They are equal here, so
// sheet pixels and device pixels are the same numbers.
constexpr TLMScreenAndDevice kScreen{96, 96, 96, 96, 0, 0};
// Default stops are counted from the left margin of 10, not from 0: at X 10 the next one is 10 +
// 48 = 58.
constexpr TLMScreenAndDevice kMargin{96, 96, 96, 96, 10, 0};
// The device is twice as fine as the screen, so a stop at 100 lands on 200 and a default width of
// 48 becomes 96. X is already in device pixels: 150 is still before that stop.
constexpr TLMScreenAndDevice kPrinter{96, 96, 192, 192, 0, 0};

// One case a row reads better than one field a line.
// clang-format off
const TabCase TabCases[] = {
    {"no stops, at 0", {}, 48, lmbdUnspecified, kScreen, 0, 0, 0, 48, L"", lmtaLeft},
    {"no stops, on a default stop", {}, 48, lmbdUnspecified, kScreen, 48, 0, 0, 96, L"", lmtaLeft},
    {"no stops, left margin", {}, 48, lmbdUnspecified, kMargin, 10, 0, 0, 58, L"", lmtaLeft},
    {"indent before the first stop", {{200, L".", lmtaRight}}, 48, lmbdUnspecified, kScreen, 20,
     100, 0, 100, L"", lmtaLeft},
    {"the first stop after X", {{200, L".", lmtaRight}}, 48, lmbdUnspecified, kScreen, 120, 100,
     0, 200, L".", lmtaRight},
    {"the next of several stops", {{50, L"-", lmtaLeft}, {150, L"_", lmtaCenter}}, 48,
     lmbdUnspecified, kScreen, 60, 0, 0, 150, L"_", lmtaCenter},
    {"past the last stop: default stops", {{50, L"-", lmtaLeft}}, 48, lmbdUnspecified, kScreen,
     60, 0, 0, 96, L"", lmtaLeft},
    {"indent right of every stop", {{20, L"-", lmtaLeft}}, 48, lmbdUnspecified, kScreen, 30, 70,
     0, 70, L"", lmtaLeft},
    {"zero default width counts as 1", {}, 0, lmbdUnspecified, kScreen, 5, 0, 0, 6, L"",
     lmtaLeft},
    {"stops in device pixels", {{100, L".", lmtaLeft}}, 48, lmbdUnspecified, kPrinter, 150, 0, 0,
     200, L".", lmtaLeft},
    {"default stops in device pixels", {}, 48, lmbdUnspecified, kPrinter, 0, 0, 0, 96, L"",
     lmtaLeft},
    // Measured from the right indent (30): X becomes 20, the indent answers, mirrored to 10.
    {"right to left: indent", {}, 48, lmbdRightToLeft, kScreen, 0, 10, 30, 10, L"", lmtaLeft},
    // X becomes 60 - 10 = 50; the next default stop 96, mirrored to 106.
    {"right to left: default stop", {}, 48, lmbdRightToLeft, kScreen, 60, 20, 10, 106, L"",
     lmtaLeft},
};
// clang-format on

TEST(StyleSheetTabs, NextTabStop) {
  const test::TScreenPpiScope ppi(96);
  for (const TabCase& c : TabCases) {
    // A new sheet for each row keeps the stops of one case out of the next.
    TLMStyle sheet(nullptr);
    sheet.SetDefTabWidth(c.DefTabWidth);
    TParaInfo& para = *sheet.GetParaStyles().Items(0);
    for (const Stop& s : c.Stops) {
      TLMTabInfo* tab = para.GetTabs().Add();
      tab->SetPosition(s.Position);
      tab->SetLeader(s.Leader);
      tab->SetAlign(s.Align);
    }
    // No row expects -1 or "?", so a position or leader that GetNextTab leaves unwritten fails the
    // comparison.
    int position = -1;
    std::wstring leader = L"?";
    TLMTabAlign align = lmtaCenter;
    // Both right-to-left rows follow one shift: X + RightIndent - LeftIndent going in and the
    // reverse coming out. For X 0 with indents 10 and 30, X becomes 20, the stop is the right
    // indent 30, and 30 - 20 = 10.
    sheet.GetNextTab(0, c.X, c.Sad, position, leader, align, c.BiDi, c.LeftIndent, c.RightIndent);
    EXPECT_EQ(position, c.Position) << c.What;
    EXPECT_EQ(leader, c.Leader) << c.What;
    EXPECT_EQ(align, c.Align) << c.What;
  }
}

TEST(StyleSheetTabs, ParagraphDirectionWhenTheLineHasNone) {
  const test::TScreenPpiScope ppi(96);
  TLMStyle sheet(nullptr);
  sheet.GetParaStyles().Items(1)->SetBiDiMode(lmbdRightToLeft);
  int position = 0;
  std::wstring leader;
  TLMTabAlign align = lmtaLeft;
  // With no direction given for the line, the paragraph's right-to-left applies: X 0 becomes 20,
  // the right indent 30 answers, and it shifts back to 10.
  sheet.GetNextTab(1, 0, kScreen, position, leader, align, lmbdUnspecified, 10, 30);
  EXPECT_EQ(position, 10);
  // The line's own direction wins over the paragraph's.
  sheet.GetNextTab(1, 0, kScreen, position, leader, align, lmbdLeftToRight, 10, 30);
  EXPECT_EQ(position, 10);
  // At X 0 both directions answer 10, so X 20 is what tells them apart. Left to right it is past
  // the indent 10 and gets the default stop 48; right to left it would become 40 and give 48 - 20
  // = 28.
  sheet.GetNextTab(1, 20, kScreen, position, leader, align, lmbdLeftToRight, 10, 30);
  EXPECT_EQ(position, 48);
}

}  // namespace
