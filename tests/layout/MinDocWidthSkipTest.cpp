// The document's minimal width comes out the same when sections that cannot decide it are
// bounded instead of measured: documents built so that the deciding section comes after
// narrower ones, formatted at several widths, with word wrap on and off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FormatTestHelpers.h"
#include "common/HiddenTextStyle.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.Tabs.h"
#include "styles/LMUniscribeGrIn.h"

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

namespace {

struct TRnd {
  uint32_t State;
  uint32_t Below(uint32_t n) {
    State = State * 1664525u + 1013904223u;
    return (State >> 8) % n;
  }
};

// A seeded document of every kind the walk meets: paragraphs of any indents (negative ones
// too), wrapping or not, right-to-left now and then; ASCII words whose pairs fonts kern, other
// scripts, hidden text, objects inline and floating, tabs of every alignment, list markers
// and line breaks. Kind 0 measures monospaced, 1 with the window system's fonts, 2 shaped.
void RandomDocument(TFormatData& d, uint32_t Seed, int Kind) {
  TRnd r{Seed * 2654435761u + 17u};
  if (Kind > 0) {
    if (Kind == 1)
      d.Style->SetGraphicInterface(std::make_unique<TLMWinGraphicInterface>());
    else
      d.Style->SetGraphicInterface(std::make_unique<TLMUniscribeGraphicInterface>());
    d.Mono = nullptr;
    const wchar_t* const faces[] = {L"Liberation Sans", L"DejaVu Serif", L"Liberation Serif",
                                    L"DejaVu Sans"};
    TFontInfos& styles = d.Style->GetTextStyles();
    for (int i = 0; i < styles.Count(); ++i) {
      styles.Items(i)->SetFontName(faces[r.Below(4)]);
      if (r.Below(3) == 0) styles.Items(i)->SetStyle(TFontStyles{TFontStyle::fsBold});
      if (r.Below(3) == 0) styles.Items(i)->SetStyle(TFontStyles{TFontStyle::fsItalic});
      styles.Items(i)->SetSizeDouble(8 + r.Below(20));
    }
  } else {
    d.Mono->Widths[L'W'] = 20;
    d.Mono->Widths[L'i'] = 4;
  }
  const int32_t hidden = AddHiddenTextStyle(*d.Style);
  TLMListLevel* level = d.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetMarkerIndent(static_cast<int32_t>(r.Below(20)));
  level->SetLeftIndent(static_cast<int32_t>(r.Below(50)));
  const int32_t paraStyles = 5;
  for (int32_t p = 0; p < paraStyles; ++p) {
    TParaInfo* para = d.Para(p);
    para->SetLeftIndent(static_cast<int32_t>(r.Below(40)) - 5);
    para->SetRightIndent(static_cast<int32_t>(r.Below(30)) - 5);
    para->SetFirstIndent(static_cast<int32_t>(r.Below(60)) - 30);
    if (r.Below(3) == 0) para->SetOptions(TLMParaOptions{lmpaoNoWrap});
    if (r.Below(6) == 0) para->SetBiDiMode(lmbdRightToLeft);
    for (int t = static_cast<int>(r.Below(3)); t > 0; --t) {
      TLMTabInfo* tab = para->GetTabs().Add();
      tab->SetPosition(static_cast<int32_t>(20 + r.Below(300)));
      const TLMTabAlign aligns[] = {lmtaLeft, lmtaRight, lmtaCenter};
      tab->SetAlign(aligns[r.Below(3)]);
    }
  }
  const char* const words[] = {"AV",   "WAVE", "Te", "To",   "f)",    "LT", "Yo",    "iiii",
                               "mmmm", "a.b,", "x",  "Wide", "quite", "r.", "\"q\"", "(p)"};
  const wchar_t* const others[] = {L"caf\u00e9",          L"\u03b1\u03bb\u03c6\u03b1",
                                   L"\u043c\u0438\u0440", L"\u05e9\u05dc\u05d5\u05dd",
                                   L"\u6f22\u5b57",       L"na\u00efve"};
  const int paragraphs = 2 + static_cast<int>(r.Below(7));
  for (int p = 0; p < paragraphs; ++p) {
    const int32_t paraNo = static_cast<int32_t>(r.Below(paraStyles));
    bool first = true;
    if (r.Below(5) == 0) {
      TBoxItem* marker = AddBox(d, static_cast<int32_t>(5 + r.Below(40)), 10, true);
      marker->StyleNo = MarkerStyleNo;
      marker->Level = level;
      marker->ParaNo = paraNo;
      first = false;
    }
    const int items = 1 + static_cast<int>(r.Below(6));
    for (int i = 0; i < items; ++i) {
      const int32_t at = first ? paraNo : -1;
      TCustomLMItemInfo* item = nullptr;
      switch (r.Below(10)) {
        case 0:
        case 1:
        case 2:
        case 3: {
          std::string text;
          for (int w = static_cast<int>(1 + r.Below(4)); w > 0; --w) {
            if (!text.empty()) text += ' ';
            text += words[r.Below(16)];
          }
          const int32_t styleNo = r.Below(8) == 0 ? hidden : static_cast<int32_t>(r.Below(3));
          item = d.AddText(text, at, styleNo);
          break;
        }
        case 4:
          item = d.AddTextW(others[r.Below(6)], at);
          break;
        case 5:
          item = AddBox(d, static_cast<int32_t>(1 + r.Below(150)), 10, first);
          if (first) item->ParaNo = paraNo;
          break;
        case 6: {
          const TLMVAlign sides[] = {lmvaLeft, lmvaRight};
          item = AddBox(d, static_cast<int32_t>(1 + r.Below(200)), 10, first, sides[r.Below(2)]);
          if (first) item->ParaNo = paraNo;
          break;
        }
        case 7:
          d.AddTab(0, at);
          item = d.GetItem(d.GetItemCount() - 1);
          break;
        default:
          item = d.AddText(words[r.Below(16)], at, static_cast<int32_t>(r.Below(3)));
          if (!first && r.Below(2) == 0) item->SetBR(true);
          break;
      }
      (void)item;
      first = false;
    }
  }
}

// The minimal widths from three items with and without a printer's record, then the widths
// and draw items of the document formatted at two widths.
std::pair<std::vector<int32_t>, std::string> RandomWidths(uint32_t Seed, int Kind, bool WordWrap,
                                                          bool Skip) {
  const TSkipSwitch seam(Skip);
  TFormatData d;
  RandomDocument(d, Seed, Kind);
  d.WordWrapOn = WordWrap;
  TCanvas* canvas = &d.Bitmap.GetCanvas();
  TLMScreenAndDevice printer{};
  printer.ppixScreen = printer.ppiyScreen = 96;
  printer.ppixDevice = printer.ppiyDevice = 600;
  std::vector<int32_t> out;
  for (int32_t first : {0, d.GetItemCount() / 3, d.GetItemCount() - 1}) {
    out.push_back(d.CalculateMinDocWidthPlus(first, nullptr, canvas));
    out.push_back(d.CalculateMinDocWidthPlus(first, &printer, canvas));
  }
  std::string dumps;
  for (int32_t width : {40, 160}) {
    d.FormatAt(width);
    out.push_back(d.DocumentWidth);
    dumps += DumpFormat(*d.DrawItems);
  }
  for (int32_t i = 0; i < d.GetItemCount(); ++i) out.push_back(d.GetItem(i)->DrawItemNo);
  return {out, dumps};
}

// Skipping sections whose bound is reached already answers what measuring every section
// answers, on seeded documents of every kind, measured three ways.
TEST(MinDocWidthSkip, RandomDocumentsGiveTheSameWidthsAsMeasuringEverySection) {
  uint32_t last = 40;
  if (const char* env = std::getenv("LECTARA_MINWIDTH_SEEDS"))
    last = std::strtoul(env, nullptr, 10);
  for (uint32_t seed = 1; seed <= last; ++seed)
    for (int kind = 0; kind < 3; ++kind)
      for (bool wrap : {true, false})
        ASSERT_EQ(RandomWidths(seed, kind, wrap, true), RandomWidths(seed, kind, wrap, false))
            << "seed " << seed << ", kind " << kind << (wrap ? ", wrapping" : ", not wrapping");
}

}  // namespace
