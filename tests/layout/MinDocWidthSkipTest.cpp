// The document's minimal width comes out the same when sections that cannot decide it are
// bounded instead of measured: documents built so that the deciding section comes after
// narrower ones, formatted at several widths, with word wrap on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestHelpers.h"
#include "styles/LMStyle.ListStyles.h"

using namespace lectara;
using namespace lectara::test;

namespace {

constexpr int32_t MarkerStyleNo = -11;

// Switches the skipping of narrow sections on or off while it lives.
class TSkipSwitch {
 public:
  explicit TSkipSwitch(bool on) : FSaved(TCustomLMFormattedData::SkipNarrowMinWidthSections) {
    TCustomLMFormattedData::SkipNarrowMinWidthSections = on;
  }
  ~TSkipSwitch() { TCustomLMFormattedData::SkipNarrowMinWidthSections = FSaved; }
  TSkipSwitch(const TSkipSwitch&) = delete;
  TSkipSwitch& operator=(const TSkipSwitch&) = delete;

 private:
  bool FSaved;
};

TCustomLMItemInfo* InPara(TCustomLMItemInfo* item, int32_t paraNo) {
  item->ParaNo = paraNo;
  return item;
}

// Text is 10 pixels a character (W 20): the widest line comes last, six W's wider than ten
// a's although the average character promises less.
void LongWords(TFormatData& d) {
  d.Mono->Widths[L'W'] = 20;
  d.AddText("aaaa bbbbb");
  d.AddText("dd", 0, 1);
  d.AddText("WWWWWW");
}

// The same with accented letters (20 pixels) in UTF-16 text.
void AccentedWords(TFormatData& d) {
  d.Mono->Widths[L'\u00e9'] = 20;
  d.AddText("aaaa bbbbb");
  d.AddTextW(L"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9");
}

// Pictures wider than what came before, one of them only with its paragraph's indent.
void WidePictures(TFormatData& d) {
  d.Para(1)->SetLeftIndent(30);
  d.Para(1)->SetRightIndent(5);
  d.AddText("abc");
  AddBox(d, 120, 10, true);
  d.AddText("x", 1);
  InPara(AddBox(d, 100, 10, false), 1);
  AddBox(d, 140, 10, true, lmvaLeft);
  d.AddText("tail", -1);
}

// Lines that do not wrap after a line of 100 pixels: the last is the widest only through one
// indent of its paragraph style, the only indented style (Side: 0 left, 1 right, 2 first
// line), or through the pictures it holds.
void NoWrapIndented(TFormatData& d, int side) {
  d.Para(1)->SetOptions(TLMParaOptions{lmpaoNoWrap});
  if (side == 0) d.Para(1)->SetLeftIndent(30);
  if (side == 1) d.Para(1)->SetRightIndent(30);
  if (side == 2) d.Para(1)->SetFirstIndent(30);
  d.AddText("abcdefghij");
  d.AddText("abcdefgh", 1);
}
void NoWrapLeftIndent(TFormatData& d) { NoWrapIndented(d, 0); }
void NoWrapRightIndent(TFormatData& d) { NoWrapIndented(d, 1); }
void NoWrapFirstIndent(TFormatData& d) { NoWrapIndented(d, 2); }
void NoWrapPictures(TFormatData& d) {
  NoWrapIndented(d, 3);
  d.Para(1)->SetFirstIndent(-20);
  d.AddText("ab", 1);
  InPara(AddBox(d, 20, 10, false), 1);
  InPara(AddBox(d, 150, 10, false, lmvaRight), 1);
  d.AddText("abc", 1)->SetBR(true);
  InPara(AddBox(d, 60, 10, false), 1);
  InPara(AddBox(d, 60, 10, false), 1);
}

// Right and left tabs in lines that do not wrap; the last line is the widest only through
// its tabs.
void RightTabs(TFormatData& d) {
  d.Para(1)->SetOptions(TLMParaOptions{lmpaoNoWrap});
  TLMTabInfo* right = d.Para(1)->GetTabs().Add();
  right->SetPosition(100);
  right->SetAlign(lmtaRight);
  TLMTabInfo* left = d.Para(1)->GetTabs().Add();
  left->SetPosition(200);
  d.AddText("abcdefghijklmno", 1);
  d.AddText("abc", 1);
  d.AddTab(0, -1);
  d.AddText("xyz", -1);
  d.AddText("a", 1);
  d.AddTab(0, -1);
  d.AddTab(0, -1);
  d.AddText("b", -1);
}

// List paragraphs whose marker and indents decide, after a plain paragraph as wide.
void ListMarkers(TFormatData& d) {
  TLMListLevel* level = d.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetMarkerIndent(10);
  level->SetLeftIndent(40);
  d.Para(0)->SetRightIndent(7);
  AddBox(d, 60, 10, true);
  for (int32_t markerWidth : {20, 55}) {
    TBoxItem* marker = AddBox(d, markerWidth, 10, true);
    marker->StyleNo = MarkerStyleNo;
    marker->Level = level;
    d.AddText("word", -1);
    AddBox(d, 30, 10, false);
  }
}

// Hidden text inside and at the start of lines that do not wrap.
void HiddenText(TFormatData& d) {
  const int32_t hidden = AddHiddenTextStyle(*d.Style);
  d.Para(1)->SetOptions(TLMParaOptions{lmpaoNoWrap});
  d.AddText("abcdefgh", 1);
  d.AddText("zzzzzzzzzzzzzzzzzzzz", -1, hidden);
  d.AddText("de", -1);
  d.AddText("zzzzzzzzzzzz", 1, hidden);
  d.AddText("abcdefghijk", -1);
  d.AddText("hidden line", 1, hidden);
}

// Everything at once, with text the bound leaves to measuring: right-to-left, non-ASCII.
void Mix(TFormatData& d) {
  LongWords(d);
  WidePictures(d);
  NoWrapPictures(d);
  RightTabs(d);
  ListMarkers(d);
  HiddenText(d);
  d.Para(3)->SetOptions(TLMParaOptions{lmpaoNoWrap});
  d.Para(3)->SetBiDiMode(lmbdRightToLeft);
  d.AddText("abcdefghijklmnopqr", 3);
  d.Para(4)->SetOptions(TLMParaOptions{lmpaoNoWrap});
  d.AddTextW(
      L"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
      L"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
      4);
  d.AddTextW(L"WWWWWWWWWWWWWWWWWWWW", 4);
}

// The fonts the system draws with, for lines that do not wrap: narrow and wide letters,
// punctuation, bold and a larger size.
void RealFonts(TFormatData& d) {
  d.Style->SetGraphicInterface(std::make_unique<TLMWinGraphicInterface>());
  d.Mono = nullptr;
  TFontInfos& styles = d.Style->GetTextStyles();
  styles.Items(0)->SetFontName(L"Liberation Sans");
  styles.Items(1)->SetFontName(L"DejaVu Serif");
  styles.Items(1)->SetStyle(TFontStyles{TFontStyle::fsBold});
  styles.Items(3)->SetFontName(L"Liberation Serif");
  d.Para(1)->SetOptions(TLMParaOptions{lmpaoNoWrap});
  d.AddText("iiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 1);
  d.AddText("mmmmmmmmmmmm", 1);
  d.AddText("WWWWWWWWWWWW", 1);
  d.AddText("@@@@@@@@@@@@@", 1, 1);
  d.AddText("a.b,c;d:e!f?g", 1);
  d.AddTextW(L"MMMMMMMMMMMMMM", 1);
  d.AddText("Wide Words Win", 1, 1);
}

struct TSkipCase {
  const char* Name;
  void (*Build)(TFormatData&);
};

const TSkipCase Cases[] = {
    {"long words", LongWords},
    {"accented words", AccentedWords},
    {"wide pictures", WidePictures},
    {"no-wrap left indent", NoWrapLeftIndent},
    {"no-wrap right indent", NoWrapRightIndent},
    {"no-wrap first indent", NoWrapFirstIndent},
    {"no-wrap pictures", NoWrapPictures},
    {"right tabs", RightTabs},
    {"list markers", ListMarkers},
    {"hidden text", HiddenText},
    {"mix", Mix},
    {"real fonts", RealFonts},
};

struct TWidths {
  std::vector<int32_t> MinWidths;       // from item 0 and from the middle item
  std::vector<int32_t> DocumentWidths;  // formatted at each area width
  std::vector<int32_t> DrawItemNos;     // of every item after measuring
};

TWidths Measure(const TSkipCase& c, bool wordWrap, bool skip) {
  const TSkipSwitch seam(skip);
  TFormatData d;
  c.Build(d);
  d.WordWrapOn = wordWrap;
  TWidths w;
  for (int32_t i = 0; i < d.GetItemCount(); ++i) d.GetItem(i)->DrawItemNo = 7;
  TCanvas* canvas = &d.Bitmap.GetCanvas();
  w.MinWidths.push_back(d.CalculateMinDocWidthPlus(0, nullptr, canvas));

  for (int32_t i = 0; i < d.GetItemCount(); ++i) w.DrawItemNos.push_back(d.GetItem(i)->DrawItemNo);
  w.MinWidths.push_back(d.CalculateMinDocWidthPlus(d.GetItemCount() / 2, nullptr, canvas));
  for (int32_t width : {30, 90, 125, 400}) {
    d.FormatAt(width);
    w.DocumentWidths.push_back(d.DocumentWidth);
  }
  return w;
}

TEST(MinDocWidthSkip, SameWidthsAsMeasuringEverySection) {
  for (const TSkipCase& c : Cases) {
    for (bool wordWrap : {true, false}) {
      const TWidths full = Measure(c, wordWrap, false);
      const TWidths skipped = Measure(c, wordWrap, true);
      const std::string where = std::string(c.Name) + (wordWrap ? ", wrapping" : ", not wrapping");
      EXPECT_EQ(skipped.MinWidths, full.MinWidths) << where;

      EXPECT_EQ(skipped.DocumentWidths, full.DocumentWidths) << where;
      EXPECT_EQ(skipped.DrawItemNos, full.DrawItemNos) << where;
    }
  }
}

}  // namespace
