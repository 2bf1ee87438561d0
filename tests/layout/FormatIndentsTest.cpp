// Indents of lines in plain and list paragraphs (marker line, further lines, line breaks,
// right-to-left lists, a first paragraph continued from an earlier page, a hidden marker), the
// room a section's indents need, and the minimal widths of lines, sections and documents.
#include <gtest/gtest.h>

#include "FormatTestHelpers.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.Tabs.h"

using namespace lectara;
using namespace lectara::test;

namespace {

constexpr int32_t ListMarkerStyleNo = -11;

// A document whose paragraph starts with a list marker of a level with marker indent 10,
// text indent 40 and first indent 0.
struct TListDocument {
  TFormatData Data;
  TLMListLevel* Level = nullptr;
  TBoxItem* Marker = nullptr;
  explicit TListDocument(bool hiddenMarker = false) {
    TLMListInfo* list = Data.Style->GetListStyles().Add();
    Level = list->GetLevels().Add();
    Level->SetMarkerIndent(10);
    Level->SetLeftIndent(40);
    Level->SetFirstIndent(0);
    Data.Para(0)->SetLeftIndent(5);
    Data.Para(0)->SetRightIndent(7);
    Data.Para(0)->SetFirstIndent(20);
    Marker = AddBox(Data, 20, 10, true);
    Marker->StyleNo = ListMarkerStyleNo;
    Marker->Level = Level;
    Marker->Hidden = hiddenMarker;
  }
};

TEST(FormatIndents, ListParagraphStartsAtTheMarkerThenAtTheText) {
  TListDocument doc;
  doc.Data.AddText("abc def ghi", -1);
  TCustomLMItemInfo* br = doc.Data.AddText("jk", 0);
  br->SetBR(true);
  doc.Data.FormatAt(100);
  ExpectDump(DumpFormat(*doc.Data.DrawItems), "indents_list.txt");
  const TLMDrawLines& d = *doc.Data.DrawItems;
  EXPECT_EQ(d.Get(0)->Left, 10);              // the marker at the marker indent, no first indent
  EXPECT_EQ(d.Get(1)->Left, 30);              // the text right after it
  EXPECT_EQ(d.Get(2)->Left, 40);              // further lines at the text indent
  EXPECT_EQ(d.Get(d.Count() - 1)->Left, 40);  // a line after a line break too
  int32_t first = -1, left = 0, right = 0, firstIndent = 0;
  doc.Data.GetLineIndents(2, true, first, left, right, firstIndent);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(left, 40);  // a BR line starts at the text position even as a "first line"
  EXPECT_EQ(right, 7);
}

TEST(FormatIndents, RightToLeftListTakesTheRightSide) {
  TListDocument doc;
  doc.Data.Para(0)->SetBiDiMode(lmbdRightToLeft);
  doc.Data.AddText("ab", -1);
  int32_t first = -1, left = 0, right = 0, firstIndent = 0;
  doc.Data.GetLineIndents(0, true, first, left, right, firstIndent);
  EXPECT_EQ(right, 10);
  EXPECT_EQ(left, 5);
  first = -1;
  doc.Data.GetLineIndents(1, false, first, left, right, firstIndent);
  EXPECT_EQ(right, 40);
}

TEST(FormatIndents, ContinuedFirstParagraphAndHiddenMarker) {
  TFormatData data;
  data.Para(0)->SetFirstIndent(20);
  data.AddText("ab");
  data.FormatAt(100);
  EXPECT_EQ(data.DrawItems->Get(0)->Left, 20);
  data.State.Include(lmstFirstParaAborted);
  data.FormatAt(100);
  EXPECT_EQ(data.DrawItems->Get(0)->Left, 0);
  // A hidden marker: the first visible item starts the paragraph, with its own indents.
  TListDocument hidden(true);
  hidden.Data.AddText("ab", -1);
  hidden.Data.FormatAt(100);
  ASSERT_EQ(hidden.Data.DrawItems->Count(), 1);
  EXPECT_EQ(hidden.Data.DrawItems->Get(0)->Left, 5 + 20);
  EXPECT_EQ(hidden.Data.GetParaListLevel(1), nullptr);
}

TEST(FormatIndents, ParaIndentsWidth) {
  // The level's text indent, or the marker indent plus the marker's share, and the right
  // indent.
  const struct {
    TLMMarkerAlignment Alignment;
    int32_t Expected;
  } cases[] = {{lmmaLeft, 10 + 80 + 7}, {lmmaCenter, 10 + 40 + 7}, {lmmaRight, 40 + 7}};
  for (const auto& c : cases) {
    TListDocument doc;
    doc.Level->SetMarkerAlignment(c.Alignment);
    doc.Marker->W = 80;
    doc.Data.AddText("ab", -1);
    int32_t first = -1;
    EXPECT_EQ(doc.Data.GetParaIndentsWidth(0, first, nullptr, nullptr, false), c.Expected)
        << c.Alignment;
  }
  TFormatData plain;
  plain.Para(0)->SetLeftIndent(10);
  plain.Para(0)->SetRightIndent(5);
  plain.Para(0)->SetFirstIndent(-8);
  plain.AddText("ab");
  int32_t first = -1;
  EXPECT_EQ(plain.GetParaIndentsWidth(0, first, nullptr, nullptr, false), 15);
  EXPECT_EQ(plain.GetParaIndentsWidth(0, first, nullptr, nullptr, true), 7);
}

TEST(FormatMinWidth, RangesSectionsAndDocuments) {
  TFormatData data;
  data.AddText("ab");
  int32_t first = -1;
  EXPECT_EQ(data.CalculateParaSectionsMinWidth(1, 0, first, nullptr, nullptr), 0);  // empty
  // A section of hidden items only.
  const int32_t hidden = AddHiddenTextStyle(*data.Style);
  data.AddText("hidden", 0, hidden);
  first = -1;
  EXPECT_EQ(data.CalculateEmptyParaSectionWidth(1, first, nullptr, nullptr, true), 0);
  // A wrapping paragraph: its widest item (text counts 5) plus indents.
  data.Para(0)->SetLeftIndent(10);
  AddBox(data, 60, 10, true);
  EXPECT_EQ(data.CalculateMinDocWidthPlus(0, nullptr, &data.Bitmap.GetCanvas()), 70);
}

TEST(FormatMinWidth, RightTabInANonWrappingLine) {
  TFormatData data;
  data.Para(0)->SetOptions(TLMParaOptions{lmpaoNoWrap});
  TLMTabInfo* stop = data.Para(0)->GetTabs().Add();
  stop->SetPosition(100);
  stop->SetAlign(lmtaRight);
  data.AddText("abc");
  data.AddTab(0, -1);
  data.AddText("xyz", -1);
  int32_t first = -1;
  EXPECT_EQ(data.CalculateParaSectionMinWidth(0, first, nullptr, &data.Bitmap.GetCanvas()), 100);
  // Equal resolutions give what no record gives.
  TLMScreenAndDevice sad;
  sad.ppixScreen = sad.ppiyScreen = sad.ppixDevice = sad.ppiyDevice = 96;
  EXPECT_EQ(data.CalculateMinDocWidthPlus(0, &sad, &data.Bitmap.GetCanvas()),
            data.CalculateMinDocWidthPlus(0, nullptr, &data.Bitmap.GetCanvas()));
}

TEST(FormatMinWidth, FloatInANonWrappingLineAndMarkerWithWord) {
  TFormatData data;
  data.Para(0)->SetOptions(TLMParaOptions{lmpaoNoWrap});
  data.AddText("abcde");
  AddBox(data, 200, 10, false, lmvaLeft);
  TCanvas* canvas = &data.Bitmap.GetCanvas();
  EXPECT_EQ(data.CalculateMinItemsWidthNoWrap(0, 1, nullptr, canvas, false), 200);
  EXPECT_EQ(data.CalculateMinItemsWidthNoWrap(0, 1, nullptr, canvas, true), 50);
  EXPECT_EQ(data.CalculateMinLineWidth(0, nullptr, canvas), 50);
  // A marker and the word after it cannot be separated.
  TListDocument doc;
  doc.Data.AddText("word", -1);
  EXPECT_EQ(doc.Data.CalculateMinItemWidthWrap(1, nullptr, canvas, false), 5 + 20);
}

}  // namespace
