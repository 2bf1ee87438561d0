// Lines once filled: line spacing of every kind, fixed line heights, alignment, justification
// over spaces and only after the last tab, last-line alignment, right and centre tabs, objects
// aligned to the line box, right-to-left reordering and distribution.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "FormatTestHelpers.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.Tabs.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// The top of each draw item.
std::vector<int32_t> Tops(const TFormatData& data) {
  std::vector<int32_t> tops;
  for (int i = 0; i < data.DrawItems->Count(); ++i) tops.push_back(data.DrawItems->Get(i)->Top);
  return tops;
}

TEST(FormatLines, LineSpacingKinds) {
  // Two one-line paragraphs of 10-pixel text (16 pixels tall, ascent 12).
  const struct {
    TLMLineSpacingType Type;
    int32_t Value;
    int32_t Distance;  // from the first line's top to the second's
  } cases[] = {
      {lmlsPercent, 100, 16},         {lmlsPercent, 40, 16},       {lmlsPercent, 150, 24},
      {lmlsPercent, 75, 12},          {lmlsSpaceBetween, 5, 21},   {lmlsLineHeightAtLeast, 30, 30},
      {lmlsLineHeightAtLeast, 8, 16}, {lmlsLineHeightExact, 2, 4}, {lmlsLineHeightExact, 30, 30},
  };
  for (const auto& c : cases) {
    TFormatData data;
    data.Para(0)->SetLineSpacingType(c.Type);
    data.Para(0)->SetLineSpacing(c.Value);
    data.AddText("ab");
    data.AddText("cd", 0);
    data.FormatAt(100);
    ASSERT_EQ(data.DrawItems->Count(), 2);
    const std::vector<int32_t> tops = Tops(data);
    EXPECT_EQ(tops[1] - tops[0], c.Distance) << c.Type << " " << c.Value;
  }
}

TEST(FormatLines, ExactHeightOfTwoPixelsIsFourSplitThreeAndOne) {
  TFormatData data;
  data.Para(0)->SetLineSpacingType(lmlsLineHeightExact);
  data.Para(0)->SetLineSpacing(2);
  data.AddText("ab");
  data.AddText("CD", -1, 1);  // a larger font does not move the line down
  data.FormatAt(100);
  ASSERT_EQ(data.DrawItems->Count(), 2);
  // Baseline at 5 + 3: the 12-pixel ascent starts 9 above the line box.
  EXPECT_EQ(data.DrawItems->Get(0)->Top, 5 + 3 - 12);
  EXPECT_EQ(data.DrawItems->Get(1)->Top, 5 + 3 - 24);
  EXPECT_EQ(data.DocumentHeight, 5 + 4 + 7);
}

TEST(FormatLines, AlignmentsShiftTheLine) {
  const struct {
    TLMAlignment Alignment;
    int32_t Left;
  } cases[] = {{lmaLeft, 0}, {lmaCenter, 3}, {lmaRight, 7}};
  for (const auto& c : cases) {
    TFormatData data;
    data.Para(0)->SetAlignment(c.Alignment);
    data.AddText("abc");
    data.FormatAt(37);  // 7 pixels free
    EXPECT_EQ(data.DrawItems->Get(0)->Left, c.Left) << c.Alignment;
  }
}

TEST(FormatLines, JustifySpreadsOverSpacesByWeight) {
  TFormatData data;
  data.Para(0)->SetAlignment(lmaJustify);
  data.AddText("a b");
  data.AddText("c d e", -1);
  data.AddText(" gggggg", -1);
  data.FormatAt(87);  // 80 pixels of text, 7 free
  ExpectDump(DumpFormat(*data.DrawItems), "lines_justify.txt");
  const TLMDrawLineInfo* first = data.DrawItems->Get(0);
  const TLMDrawLineInfo* second = data.DrawItems->Get(1);
  EXPECT_EQ(first->Width, 30 + 2);   // 7 × 1 div 3
  EXPECT_EQ(second->Width, 50 + 5);  // the rest
  EXPECT_EQ(first->GetSpaceCount(), 1);
  EXPECT_EQ(second->GetSpaceCount(), 2);
  EXPECT_EQ(second->GetTextWidth(), 50);
  EXPECT_EQ(second->Left, 32);
  // The last line is not justified (left by default).
  EXPECT_EQ(data.DrawItems->Get(2)->Left, 0);
}

TEST(FormatLines, LastLineAlignmentAndLineBreaks) {
  const struct {
    TLMLastLineAlignment Last;
    TLMBiDiMode BiDi;
    int32_t LastLeft;
  } cases[] = {{lmllaDefault, lmbdLeftToRight, 0},
               {lmllaCenter, lmbdLeftToRight, 15},
               {lmllaRight, lmbdLeftToRight, 30},
               {lmllaDefault, lmbdRightToLeft, 30}};
  for (const auto& c : cases) {
    TFormatData data;
    data.Para(0)->SetAlignment(lmaJustify);
    data.Para(0)->SetLastLineAlignment(c.Last);
    data.Para(0)->SetBiDiMode(c.BiDi);
    data.AddText("ab cd");
    TCustomLMItemInfo* br = data.AddText("ef gh", 0);
    br->SetBR(true);  // a line break inside the paragraph ends its line as a last line
    data.FormatAt(80);
    ASSERT_EQ(data.DrawItems->Count(), 2);
    EXPECT_EQ(data.DrawItems->Get(0)->Left, c.LastLeft) << c.Last << " " << c.BiDi;
    EXPECT_EQ(data.DrawItems->Get(1)->Left, c.LastLeft);
  }
}

TEST(FormatLines, RightAndCentreTabsResolveWhenTheTextEnds) {
  for (TLMTabAlign align : {lmtaRight, lmtaCenter}) {
    TFormatData data;
    TLMTabInfo* stop = data.Para(0)->GetTabs().Add();
    stop->SetPosition(100);
    stop->SetAlign(align);
    data.AddText("ab");
    data.AddTab(0, -1);
    data.AddText("cd", -1);
    data.FormatAt(200);
    ASSERT_EQ(data.DrawItems->Count(), 3);
    const TLMDrawLineInfo* text = data.DrawItems->Get(2);
    if (align == lmtaRight)
      EXPECT_EQ(text->Left + text->Width, 100);
    else
      EXPECT_EQ(text->Left + text->Width / 2, 100);
    EXPECT_EQ(data.DrawItems->Get(1)->Left + data.DrawItems->Get(1)->Width, text->Left);
  }
  // Text too wide for the tab is not moved back.
  TFormatData wide;
  TLMTabInfo* stop = wide.Para(0)->GetTabs().Add();
  stop->SetPosition(30);
  stop->SetAlign(lmtaRight);
  wide.AddText("ab");
  wide.AddTab(0, -1);
  wide.AddText("cdefg", -1);
  wide.FormatAt(200);
  EXPECT_EQ(wide.DrawItems->Get(1)->Width, 0);
  EXPECT_EQ(wide.DrawItems->Get(2)->Left, 20);
}

TEST(FormatLines, JustificationOnlyAfterTheLastTab) {
  TFormatData data;
  data.Para(0)->SetAlignment(lmaJustify);
  data.AddText("a b");
  data.AddTab(0, -1);
  data.AddText("c d", -1);
  data.AddText(" zzzzzzzzzz", -1);
  data.FormatAt(120);
  ASSERT_GE(data.DrawItems->Count(), 4);
  EXPECT_EQ(data.DrawItems->Get(0)->GetSpaceCount(), 0);
  EXPECT_EQ(data.DrawItems->Get(2)->GetSpaceCount(), 1);
}

TEST(FormatLines, AbsoluteBottomObjectTallerThanTheLineMovesItDown) {
  TFormatData data;
  FormatTextObjectText(data, 40, lmvaAbsBottom);
  ASSERT_EQ(data.DrawItems->Count(), 3);
  const TLMDrawLineInfo* text = data.DrawItems->Get(0);
  const TLMDrawLineInfo* box = data.DrawItems->Get(1);
  // The object's top was above the text line: the line moves down by the difference.
  EXPECT_EQ(box->Top, 5);
  EXPECT_EQ(box->Top + box->Height, text->Top + text->Height);
  EXPECT_EQ(data.DrawItems->Get(2)->Top, box->Top + 40 + 0);
}

// A line of at least a given height grows for what it holds: an object aligned to the line box
// and taller than it pushes the next line below itself, as in a line of ordinary spacing.
TEST(FormatLines, ObjectAlignedToTheBoxOfALineOfAtLeastAHeightIsNotOverlapped) {
  for (const TLMVAlign valign : {lmvaAbsTop, lmvaAbsMiddle, lmvaAbsBottom}) {
    TFormatData data;
    data.Para(0)->SetLineSpacingType(lmlsLineHeightAtLeast);
    data.Para(0)->SetLineSpacing(18);
    FormatTextObjectText(data, 40, valign);
    ASSERT_EQ(data.DrawItems->Count(), 3) << valign;
    const TLMDrawLineInfo* ab = data.DrawItems->Get(0);
    const TLMDrawLineInfo* box = data.DrawItems->Get(1);
    // The next line's box starts where the lower of the two ends.
    const int32_t bottom = std::max(ab->Top + ab->Height, box->Top + box->Height);
    EXPECT_EQ(data.GetLineTopAt(2), bottom) << valign;
    EXPECT_EQ(data.GetLineBottomAt(1), bottom) << valign;
  }
}

// Each line ends where its lowest item ends, whatever comes first on it: a partial layout,
// which starts below the lowest draw item of the line before, then starts where a full one
// puts the line. Text style 1 raised by half its 32-pixel height ends 8 pixels above its
// baseline; an object aligned to the line box reaches no depth of its own.
TEST(FormatLines, ALineEndsWhereItsLowestItemEnds) {
  struct TRow {
    const char* Name;
    std::function<void(TFormatData&)> Build;  // the line to look at, then a paragraph "cd"
  };
  const auto raised = [](TFormatData& d, int32_t ParaNo) {
    d.Style->GetTextStyles().Items(1)->SetVShift(50);
    d.AddText("ab", ParaNo, 1);
  };
  const TRow rows[] = {
      {"an object aligned to the box's top, then raised text",
       [&](TFormatData& d) {
         AddBox(d, 10, 10, true, lmvaAbsTop);
         raised(d, -1);
       }},
      {"raised text, then an object aligned to the box's top",
       [&](TFormatData& d) {
         raised(d, 0);
         AddBox(d, 10, 10, false, lmvaAbsTop);
       }},
      {"a tall object aligned to the box's bottom, then raised text",
       [&](TFormatData& d) {
         AddBox(d, 10, 40, true, lmvaAbsBottom);
         raised(d, -1);
       }},
      {"an object centred on the baseline alone in a line of at least a height",
       [&](TFormatData& d) {
         d.Para(1)->SetLineSpacingType(lmlsLineHeightAtLeast);
         d.Para(1)->SetLineSpacing(24);
         AddBox(d, 10, 16, true, lmvaMiddle)->ParaNo = 1;
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TFormatData data;
    row.Build(data);
    data.AddText("cd", 0);
    data.FormatAt(200);
    const int32_t next = data.GetItem(data.GetItemCount() - 1)->DrawItemNo;
    ASSERT_GT(next, 0);
    EXPECT_EQ(data.GetLineTopAt(next), data.GetLineBottomAt(next - 1));
  }
}

// An object aligned to the line box that comes first in its line, shifted up or down by half
// its 40 pixels, then text: its shift raised the line's ascent to 20 pixels or lowered its
// place below the text. Whatever its alignment it fills the line from the line's top, where
// it stood before it was aligned, and the next line starts below it.
TEST(FormatLines, ObjectAlignedToTheBoxThatComesFirstFillsTheLineFromItsTop) {
  for (const TLMVAlign valign : {lmvaAbsTop, lmvaAbsMiddle, lmvaAbsBottom})
    for (const int32_t shift : {50, -50}) {
      SCOPED_TRACE(testing::Message() << "alignment " << int{valign} << ", shift " << shift);
      TFormatData data;
      data.AddText("x");
      TBoxItem* box = AddBox(data, 10, 40, true, valign);
      box->VShift = shift;
      data.AddText("ab", -1);
      data.AddText("cd", 0);
      data.FormatAt(200);
      ASSERT_EQ(data.DrawItems->Count(), 4);
      const TLMDrawLineInfo* x = data.DrawItems->Get(0);
      const TLMDrawLineInfo* object = data.DrawItems->Get(1);
      EXPECT_EQ(object->Top, x->Top + x->Height);
      EXPECT_EQ(data.DrawItems->Get(3)->Top, object->Top + 40);
    }
}

TEST(FormatLines, ObjectAlignedToTheLineBoxThatStartsItsLineKeepsItsHeight) {
  // "ab", then a paragraph of a 40-pixel object alone, then "cd": the object sits at the top
  // of its line box, and the line after it starts below it whatever its alignment.
  for (const TLMVAlign valign : {lmvaAbsTop, lmvaAbsMiddle, lmvaAbsBottom}) {
    TFormatData data;
    data.AddText("ab");
    AddBox(data, 10, 40, true, valign);
    data.AddText("cd", 0);
    data.FormatAt(200);
    ASSERT_EQ(data.DrawItems->Count(), 3);
    const TLMDrawLineInfo* ab = data.DrawItems->Get(0);
    const TLMDrawLineInfo* box = data.DrawItems->Get(1);
    EXPECT_EQ(box->Top, ab->Top + ab->Height) << valign;
    EXPECT_EQ(data.DrawItems->Get(2)->Top, box->Top + 40) << valign;
  }
}

TEST(FormatLines, LineEndingInAFullWidthItemIsLeftAlone) {
  TFormatData data;
  data.Para(0)->SetAlignment(lmaRight);
  data.AddText("ab");
  data.AddOwned(std::make_unique<TFullWidthItem>(&data), true);
  data.FormatAt(100);
  ASSERT_EQ(data.DrawItems->Count(), 2);
  EXPECT_EQ(data.DrawItems->Get(0)->Left, 80);
}

TEST(FormatLines, RightToLeftRunsAreReordered) {
  const std::wstring hebrew = L"\u05D0\u05D1";
  {
    // A left-to-right paragraph: "ab" then two right-to-left items, shown reversed.
    TFormatData data;
    data.Para(0)->SetBiDiMode(lmbdLeftToRight);
    data.AddTextW(L"ab");
    data.AddTextW(hebrew, -1);
    data.AddTextW(L"\u05D2\u05D3\u05D4", -1);
    data.FormatAt(200);
    ASSERT_EQ(data.DrawItems->Count(), 3);
    EXPECT_EQ(data.DrawItems->Get(0)->Left, 0);
    EXPECT_EQ(data.DrawItems->Get(2)->Left, 20);
    EXPECT_EQ(data.DrawItems->Get(1)->Left, 50);
  }
  {
    // A right-to-left paragraph: two left-to-right items keep their order, left of the
    // right-to-left one before them.
    TFormatData data;
    data.Para(0)->SetBiDiMode(lmbdRightToLeft);
    data.AddTextW(hebrew);
    data.AddTextW(L"ab", -1);
    data.AddTextW(L"cde", -1);
    data.FormatAt(200);
    ASSERT_EQ(data.DrawItems->Count(), 3);
    const int32_t start = data.DrawItems->Get(1)->Left;
    EXPECT_EQ(data.DrawItems->Get(2)->Left, start + 20);
    EXPECT_EQ(data.DrawItems->Get(0)->Left, start + 50);
  }
}

TEST(FormatLines, DistributionSpreadsOverCharacters) {
  TFormatData data;
  data.Para(0)->SetAlignment(lmaDistribute);
  data.Para(0)->SetLastLineAlignment(lmllaJustify);
  data.AddText("abcd");
  data.FormatAt(46);
  ASSERT_EQ(data.DrawItems->Count(), 1);
  const TLMDrawLineInfo* d = data.DrawItems->Get(0);
  EXPECT_EQ(d->GetSpaceCount(), -100);
  EXPECT_EQ(d->Width, 46);
  EXPECT_EQ(d->GetTextWidth(), 40);
  // The stand-in keeps the last character from spreading: 1-based index 4.
  EXPECT_EQ(d->GetRightNoExpandIndex(), 4);
  EXPECT_EQ(d->GetLeftNoExpandIndex(), 0);
}

}  // namespace
