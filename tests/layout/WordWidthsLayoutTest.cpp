// Measuring text from the widths of known words keeps the layout: a generated document of
// many scripts, styles and awkward characters formats at several widths into the same draw
// items with the word widths as without them, and hostile texts keep the cache in its bound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "FormatTestHelpers.h"
#include "styles/LMFontFaces.h"
#include "styles/LMUniscribe.h"
#include "styles/LMUniscribeGrIn.Wine.h"
#include "styles/LMUniscribeGrIn.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Restores the switches a test turns.
struct TWordSwitches {
  bool Use = TLMUniscribeGraphicInterface::UseWordWidths;
  uint64_t Cap = TLMWordWidthCache::CapBytes;
  bool Wine = TLMWineMeasurer::Enabled;
  ~TWordSwitches() {
    TLMUniscribeGraphicInterface::UseWordWidths = Use;
    TLMWineMeasurer::Enabled = Wine;
    TLMWordWidthCache::CapBytes = Cap;
  }
};

struct TRandom {
  uint32_t State;
  uint32_t Below(uint32_t n) {
    State = State * 1664525u + 1013904223u;
    return (State >> 8) % n;
  }
};

const wchar_t* const kWords[] = {
    L"lorem", L"ipsum", L"dolor", L"sit", L"amet,", L"consectetur", L"adipiscing", L"elit.",
    L"AVATAR", L"Wave", L"office", L"affine", L"fluffy", L"To", L"Yes", L"2026", L"42nd",
    L"co\u00ADoperation", L"in\u00ADcredible", L"100\u00A0km", L"(paren)", L"\u2014", L"\"quoted\"",
    L"\u03B1\u03BB\u03C6\u03B1", L"\u03BA\u03CC\u03C3\u03BC\u03B5", L"\u043F\u0440\u0438\u0432\u0435\u0442",
    L"\u043C\u0438\u0440", L"\u0645\u0631\u062D\u0628\u0627", L"\u0634\u0643\u0631\u0627",
    L"\u05E9\u05DC\u05D5\u05DD", L"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", L"\u6F22\u5B57",
    L"\u65E5\u672C\u8A9E", L"\u2764\uFE0F", L"\xD83D\xDE00", L"\u263A\uFE0E", L"caf\u00E9",
    L"cafe\u0301", L"na\u00EFve", L"\u00C5ngstr\u00F6m", L"x\tx", L"tab\t", L"end.",
    L"\u1F00\u03C1\u03C7\u03AE", L"\uD55C\uAD6D\uC5B4",
};

// Text styles: UTF-16, of several faces (every one Face where it is given), sizes and kinds;
// style 5's face lacks most scripts' glyphs (fallback), style 6 has character extra.
void SetUpStyles(TFormatData& data, const wchar_t* Face = nullptr) {
  TFontInfos& styles = data.Style->GetTextStyles();
  while (styles.Count() < 8) styles.Add();
  struct TDef {
    const wchar_t* Face;
    int32_t SizeDouble;
    TFontStyles Style;
    int32_t CharSpacing;
  };
  const TDef defs[] = {
      {L"Liberation Sans", 20, {}, 0},
      {L"Liberation Sans", 20, TFontStyles{TFontStyle::fsBold}, 0},
      {L"Liberation Serif", 22, TFontStyles{TFontStyle::fsItalic}, 0},
      {L"Liberation Sans", 32, {}, 0},
      {L"DejaVu Sans", 20, {}, 0},
      {L"Liberation Mono", 20, {}, 0},
      {L"Liberation Sans", 20, {}, 30},
      {L"DejaVu Serif", 18, TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}, 0},
  };
  for (int i = 0; i < 8; ++i) {
    TFontInfo* font = styles.Items(i);
    font->SetUnicode(true);
    font->SetJump(false);
    font->SetFontName(Face ? Face : defs[i].Face);
    font->SetSizeDouble(defs[i].SizeDouble);
    font->SetStyle(defs[i].Style);
    font->SetCharSpacing(defs[i].CharSpacing);
  }
}

// Paragraphs of runs of words in random styles, each a text item.
void AddGeneratedText(TFormatData& data, int paragraphs, uint32_t seed) {
  TRandom rnd{seed};
  for (int p = 0; p < paragraphs; ++p) {
    const uint32_t runs = 1 + rnd.Below(4);
    for (uint32_t r = 0; r < runs; ++r) {
      std::wstring text;
      const uint32_t words = 1 + rnd.Below(r == 0 && rnd.Below(8) == 0 ? 120 : 18);
      for (uint32_t w = 0; w < words; ++w) {
        // Latin most of the time, as natural text is.
        const uint32_t k = rnd.Below(3) ? rnd.Below(8) : rnd.Below(std::size(kWords));
        text += kWords[k];
        text += rnd.Below(12) == 0 ? L"  " : L" ";
      }
      if (rnd.Below(3) == 0) text.pop_back();  // runs that end inside a word's neighbourhood
      data.AddNLR(UnicodeStringToRawBytes(text), static_cast<int32_t>(rnd.Below(8)),
                  r == 0 ? 0 : -1);
    }
  }
}

// Runs of one script each: words of scripts written with spaces, and sentences of those
// written without (Han, kana) with their punctuation, digits and Latin inside.
struct TScriptRuns {
  const char* Script;
  bool Spaced;
  std::vector<const wchar_t*> Words;
};

const TScriptRuns kScripts[] = {
    {"Cyrillic", true,
     {L"\u043F\u0440\u0438\u0432\u0435\u0442", L"\u043C\u0438\u0440", L"\u0444\u0430\u0439\u043B",
      L"\u043A\u043E\u043C\u0430\u043D\u0434\u0430,", L"\u0441\u0442\u0440\u043E\u043A\u0430.",
      L"\u0406\u0457\u0491", L"\u0401\u043B\u043A\u0430", L"(\u0442\u0435\u043A\u0441\u0442)", L"2026"}},
    {"Greek", true,
     {L"\u03B1\u03BB\u03C6\u03B1", L"\u03BA\u03CC\u03C3\u03BC\u03B5", L"\u0391\u03B8\u03AE\u03BD\u03B1",
      L"\u03C3\u03C4\u03BF\u03B9\u03C7\u03B5\u03AF\u03BF;", L"\u03B1\u03C1\u03C7\u03AE", L"42"}},
    {"Han", false,
     {L"\u6F22\u5B57", L"\u4E2D\u6587\u6587\u4EF6", L"\u7684", L"\u662F", L"\u6587\u4EF6\u540D",
      L"\u8BBE\u7F6E", L"\u9009\u9879", L"\u7A0B\u5E8F", L"\u663E\u793A", L"\u4FE1\u606F\u3002",
      L"\u4E0D\u80FD\uFF0C", L"\u300C\u6587\u5B57\u300D", L"2026\u5E74", L"GNU",
      L"\uFF08\u9009\u9879\uFF09"}},
    {"Kana", false,
     {L"\u65E5\u672C\u8A9E", L"\u3072\u3089\u304C\u306A", L"\u30AB\u30BF\u30AB\u30CA",
      L"\u30D5\u30A1\u30A4\u30EB", L"\u3092", L"\u306F", L"\u3067\u3059\u3002", L"\u30FC",
      L"\u3063\u3066", L"\u3005"}},
    {"Hangul", true,
     {L"\uD55C\uAD6D\uC5B4", L"\uD30C\uC77C\uC744", L"\uBA85\uB839", L"\uC5C6\uC2B5\uB2C8\uB2E4.",
      L"(\uC635\uC158)", L"3\uAC1C"}},
    {"Arabic", true,
     {L"\u0645\u0631\u062D\u0628\u0627", L"\u0634\u0643\u0631\u0627", L"\u0627\u0644\u0645\u0644\u0641",
      L"\u0661\u0662\u0663"}},
    {"Hebrew", true, {L"\u05E9\u05DC\u05D5\u05DD", L"\u05E7\u05D5\u05D1\u05E5", L"\u05D0\u05EA"}},
    {"Thai", false, {L"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", L"\u0E44\u0E1F\u0E25\u0E4C", L"\u0E17\u0E35\u0E48"}},
    {"Devanagari", true, {L"\u0928\u092E\u0938\u094D\u0924\u0947", L"\u092B\u093C\u093E\u0907\u0932", L"\u0915\u093E"}},
};

// Paragraphs of runs in the scripts' words, in random styles; Latin (Only: none) runs between.
void AddScriptRuns(TFormatData& data, int paragraphs, uint32_t seed, const char* Only = nullptr) {
  TRandom rnd{seed};
  for (int p = 0; p < paragraphs; ++p) {
    const uint32_t runs = 1 + rnd.Below(3);
    for (uint32_t r = 0; r < runs; ++r) {
      const TScriptRuns* script = &kScripts[rnd.Below(std::size(kScripts))];
      if (Only)
        for (const TScriptRuns& s : kScripts)
          if (std::string(s.Script) == Only) script = &s;
      std::wstring text;
      const uint32_t words = 1 + rnd.Below(rnd.Below(6) == 0 ? 90 : 14);
      for (uint32_t w = 0; w < words; ++w) {
        if (!Only && rnd.Below(7) == 0) {
          text += kWords[rnd.Below(8)];
          text += L' ';
          continue;
        }
        text += script->Words[rnd.Below(static_cast<uint32_t>(script->Words.size()))];
        if (script->Spaced) text += L' ';
      }
      data.AddNLR(UnicodeStringToRawBytes(text), static_cast<int32_t>(rnd.Below(8)),
                  r == 0 ? 0 : -1);
    }
  }
}

// The draw items at each width, formatted by one document in turn.
std::vector<std::string> DumpsAtWidths(bool useWords, const std::vector<int32_t>& widths,
                                       const std::function<void(TFormatData&)>& fill,
                                       TLMWordWidthCache::TStats* stats = nullptr,
                                       const wchar_t* Face = nullptr) {
  // Without the shortcuts every text is measured by its own analysis.
  TLMUniscribeGraphicInterface::UseWordWidths = useWords;
  TLMWineMeasurer::Enabled = useWords;
  TFormatData data;
  auto gi = std::make_unique<TLMUniscribeGraphicInterface>();
  TLMUniscribeGraphicInterface* measuring = gi.get();
  data.Style->SetGraphicInterface(std::move(gi));
  SetUpStyles(data, Face);
  fill(data);
  std::vector<std::string> dumps;
  for (int32_t w : widths) {
    data.FormatAt(w);
    dumps.push_back(DumpFormat(*data.DrawItems));
  }
  if (stats) *stats = measuring->GetWordWidthStats();
  return dumps;
}

// The first line where two dumps differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t line = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  return "\nwith:    " + a.substr(line, a.find('\n', at) - line) + "\nwithout: " +
         b.substr(line, b.find('\n', at) - line);
}

class WordWidthsLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UniscribeLoaded()) GTEST_SKIP() << "no Uniscribe on this system";
  }
  TWordSwitches Restore;
};

// Every word of kWords appears scores of times in 400 paragraphs, in every style, at the
// start, inside and at the end of runs; LECTARA_LONG_SWEEPS generates 1,500.
int LongOr(int Long, int Short) { return std::getenv("LECTARA_LONG_SWEEPS") ? Long : Short; }

TEST_F(WordWidthsLayout, GeneratedDocumentKeepsItsDrawItems) {
  const std::vector<int32_t> widths{173, 388, 801};
  const int paragraphs = LongOr(1500, 400);
  const auto fill = [&](TFormatData& data) { AddGeneratedText(data, paragraphs, 20261212); };
  const std::vector<std::string> without = DumpsAtWidths(false, widths, fill);
  TLMWordWidthCache::TStats stats;
  const std::vector<std::string> with = DumpsAtWidths(true, widths, fill, &stats);
  for (size_t i = 0; i < widths.size(); ++i) {
    EXPECT_FALSE(without[i].empty());
    EXPECT_TRUE(with[i] == without[i])
        << "width " << widths[i] << FirstDifference(with[i], without[i]);
  }
  // Most measurements came from known words, or nothing was shown.
  EXPECT_GT(stats.Hits, stats.Misses);
  EXPECT_LE(stats.Bytes, TLMWordWidthCache::CapBytes);
}

TEST_F(WordWidthsLayout, RunsOfEveryScriptKeepTheirDrawItems) {
  const std::vector<int32_t> widths{157, 402, 777};
  // Some forty runs of each script, in every style (LECTARA_LONG_SWEEPS: 600 paragraphs).
  const int paragraphs = LongOr(600, 200);
  const auto fill = [&](TFormatData& data) { AddScriptRuns(data, paragraphs, 20261213); };
  const std::vector<std::string> without = DumpsAtWidths(false, widths, fill);
  const std::vector<std::string> with = DumpsAtWidths(true, widths, fill);
  for (size_t i = 0; i < widths.size(); ++i) {
    EXPECT_FALSE(without[i].empty());
    EXPECT_TRUE(with[i] == without[i])
        << "width " << widths[i] << FirstDifference(with[i], without[i]);
  }
}

// Text of the scripts that fall back without complex shaping, in faces the rows name, keeps
// the layout of analysing every text whole. In a face that has its glyphs it is measured from
// its words. In one that lacks them it is measured from its words too where Wine's own
// fallback face for the script draws it; where that face lacks them as well and an installed
// face has them (kana: Wine's is SimSun, which is not installed, and WenQuanYi Micro Hei, which
// the set-up installs, has them) GDI draws it in that face and measures it there, never from
// words.
TEST_F(WordWidthsLayout, FallbackScriptsAreMeasuredFromWords) {
  enum TWay { FromWords, ByGdiFallback };
  const struct {
    const char* Script;
    const wchar_t* Face;  // of every style; nullptr: the styles' own (Liberation, DejaVu)
    TWay Way;
  } rows[] = {
      {"Cyrillic", nullptr, FromWords},
      {"Greek", nullptr, FromWords},
      {"Han", L"WenQuanYi Micro Hei", FromWords},
      {"Kana", L"WenQuanYi Micro Hei", FromWords},
      {"Kana", L"Liberation Sans", ByGdiFallback},
  };
  const wchar_t kana = L'\u3042';
  TLMWineMeasurer wine;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HFONT font = ::CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             L"Liberation Sans");
  HGDIOBJ old = ::SelectObject(dc, font);
  const std::wstring kanaFace = GlyphFallbackFace(dc, &kana, 1);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::DeleteDC(dc);
  for (const auto& row : rows) {
    const std::wstring face = row.Face ? row.Face : L"the styles' own faces";
    SCOPED_TRACE(testing::Message() << row.Script << " in " << face);
    // Outside Wine the library's own fallback draws every script.
    const TWay way = WineVersion().empty() ? FromWords : row.Way;
    if (way == ByGdiFallback) {
      ASSERT_FALSE(wine.FallbackDraws(kana)) << "Wine's fallback face for kana is installed";
      ASSERT_EQ(kanaFace, L"WenQuanYi Micro Hei") << "run scripts/setup.sh";
    }
    const std::vector<int32_t> widths{230, 640};
    const auto fill = [&](TFormatData& data) { AddScriptRuns(data, 400, 77, row.Script); };
    TLMWordWidthCache::TStats stats;
    const std::vector<std::string> with = DumpsAtWidths(true, widths, fill, &stats, row.Face);
    EXPECT_TRUE(with == DumpsAtWidths(false, widths, fill, nullptr, row.Face));
    if (way == FromWords) {
      EXPECT_GT(stats.Hits, stats.Misses);
    } else {
      EXPECT_EQ(stats.Hits + stats.Misses, 0u);
    }
  }
}

// Words whose letters kern with each other ("Wa", "Fa", "Po") have those widths wherever they
// stand, so texts made of them are measured from known words, with the same layout.
TEST_F(WordWidthsLayout, WordsThatKernInsideAreMeasuredFromWords) {
  // Words that do not kern with a space either (Liberation Sans kerns " A", " T", " Y").
  const wchar_t* const kerned[] = {L"Wave", L"Water", L"Fall", L"Poet", L"Pale", L"We", L"Fork"};
  const auto fill = [&](TFormatData& data) {
    TRandom rnd{4242};
    for (int p = 0; p < 400; ++p) {
      std::wstring text;
      for (int w = 0; w < 9; ++w) text += std::wstring(kerned[rnd.Below(std::size(kerned))]) + L" ";
      data.AddNLR(UnicodeStringToRawBytes(text), 3, 0);  // large enough for kerning to show
    }
  };
  const std::vector<int32_t> widths{140, 333};
  TLMWordWidthCache::TStats stats;
  const std::vector<std::string> with = DumpsAtWidths(true, widths, fill, &stats);
  EXPECT_TRUE(with == DumpsAtWidths(false, widths, fill));
  EXPECT_GT(stats.Hits, 4 * stats.Misses);
}

// What learning such words rests on, asked of the installed fonts: a space on either side
// of two letters that kern, where the space and the letter beside it do not, leaves the two
// letters' widths as they are alone (nothing the space is paired with takes a letter out of
// its own pair).
TEST_F(WordWidthsLayout, ACleanSpaceBesideLettersLeavesTheirKerning) {
  const auto widths = [](HDC dc, const std::wstring& s) {
    std::vector<int> w(s.size() * 2 + 16);
    SCRIPT_STRING_ANALYSIS ssa = nullptr;
    const int n = static_cast<int>(s.size());
    if (lectara::ScriptStringAnalyse(dc, s.c_str(), n, n * 2 + 16, -1, SSA_GLYPHS | SSA_FALLBACK,
                                     -1, nullptr, nullptr, nullptr, nullptr, nullptr, &ssa) != S_OK)
      return std::vector<int>{};
    lectara::ScriptStringGetLogicalWidths(ssa, w.data());
    lectara::ScriptStringFree(&ssa);
    w.resize(s.size());
    return w;
  };
  std::wstring letters;
  for (wchar_t c = L'A'; c <= L'Z'; ++c) letters += {c, static_cast<wchar_t>(c + 32)};
  HDC dc = ::CreateCompatibleDC(nullptr);
  for (const wchar_t* face : {L"Liberation Sans", L"Liberation Serif"}) {
    HFONT font = ::CreateFontW(-29, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ old = ::SelectObject(dc, font);
    const int space = widths(dc, L" ")[0];
    int kerning = 0;
    for (wchar_t x : letters)
      for (wchar_t y : letters) {
        const std::vector<int> pair = widths(dc, {x, y});
        if (pair.size() != 2 || pair[0] == widths(dc, {x})[0]) continue;
        ++kerning;
        if (widths(dc, {L' ', x}) == std::vector<int>{space, widths(dc, {x})[0]}) {
          EXPECT_EQ(widths(dc, {L' ', x, y}), (std::vector<int>{space, pair[0], pair[1]}))
              << "before " << char(x) << char(y);
        }
        if (widths(dc, {y, L' '}) == std::vector<int>{widths(dc, {y})[0], space}) {
          EXPECT_EQ(widths(dc, {x, y, L' '}), (std::vector<int>{pair[0], pair[1], space}))
              << "after " << char(x) << char(y);
        }
      }
    EXPECT_GT(kerning, 0) << "the font kerns no letters";
    ::SelectObject(dc, old);
    ::DeleteObject(font);
  }
  ::DeleteDC(dc);
}

// Real text meets new words all the time: words never seen, of letters that kern, join or
// fall back among plain ones, are measured from their characters or learnt from texts of
// their own, with the layout of analysing each text whole.
TEST_F(WordWidthsLayout, NewWordsKeepTheLayout) {
  const std::wstring letters =
      L"abcdefiflortTAVWYwy.,;-()0123456789\u00E9\u00FC\u0434\u0436\u044F\u0416\u03B1\u03BB"
      L"\u03A9\u2014\u201C";
  const auto fill = [&](TFormatData& data) {
    TRandom rnd{31337};
    for (int p = 0; p < 500; ++p) {
      std::wstring text;
      const uint32_t words = 1 + rnd.Below(12);
      for (uint32_t w = 0; w < words; ++w) {
        const uint32_t length = 1 + rnd.Below(9);
        for (uint32_t k = 0; k < length; ++k) text += letters[rnd.Below(letters.size())];
        text += L' ';
      }
      data.AddNLR(UnicodeStringToRawBytes(text), static_cast<int32_t>(rnd.Below(8)), 0);
    }
  };
  const std::vector<int32_t> widths{120, 351, 790};
  TLMWordWidthCache::TStats stats;
  const std::vector<std::string> with = DumpsAtWidths(true, widths, fill, &stats);
  const std::vector<std::string> without = DumpsAtWidths(false, widths, fill);
  for (size_t i = 0; i < widths.size(); ++i)
    EXPECT_TRUE(with[i] == without[i])
        << "width " << widths[i] << FirstDifference(with[i], without[i]);
  // Almost no word repeats, yet most texts were measured without an analysis of their own.
  EXPECT_GT(stats.Hits, stats.Misses);
}

TEST_F(WordWidthsLayout, SmallCapEvictsAndKeepsTheLayout) {
  TLMWordWidthCache::CapBytes = 3000;
  const std::vector<int32_t> widths{250, 520};
  const auto fill = [](TFormatData& data) { AddGeneratedText(data, 300, 7); };
  TLMWordWidthCache::TStats stats;
  const std::vector<std::string> with = DumpsAtWidths(true, widths, fill, &stats);
  EXPECT_TRUE(with == DumpsAtWidths(false, widths, fill));
  EXPECT_GT(stats.Evictions, 0u);
  EXPECT_LE(stats.Bytes, 3000u);
}

struct THostileCase {
  const char* Name;
  std::function<void(TFormatData&)> Fill;
};

// Texts that would grow the cache without bound or measure a growing word again and again.
std::vector<THostileCase> HostileCases() {
  return {
      {"OneHugeWord",
       [](TFormatData& d) {
         std::wstring word;
         for (int i = 0; i < 20000; ++i) word += static_cast<wchar_t>(L'a' + i % 26);
         d.AddNLR(UnicodeStringToRawBytes(word), 0, 0);
       }},
      {"ManyDifferentWords",
       [](TFormatData& d) {
         std::wstring text;
         for (int i = 0; i < 20000; ++i) text += L"w" + std::to_wstring(i * 7919) + L" ";
         d.AddNLR(UnicodeStringToRawBytes(text), 0, 0);
       }},
      {"ManyFontsAndSizes",
       [](TFormatData& d) {
         TFontInfos& styles = d.Style->GetTextStyles();
         const wchar_t* faces[] = {L"Liberation Sans", L"Liberation Serif", L"DejaVu Sans",
                                   L"DejaVu Serif"};
         for (int i = 0; i < 200; ++i) {
           TFontInfo* f = styles.Add();
           f->SetUnicode(true);
           f->SetFontName(faces[i % 4]);
           f->SetSizeDouble(12 + i / 4);
           d.AddNLR(UnicodeStringToRawBytes(L"lorem ipsum dolor sit amet lorem ipsum"),
                    styles.Count() - 1, 0);
         }
       }},
      {"ScriptsAlternatingEveryCharacter",
       [](TFormatData& d) {
         std::wstring text;
         const wchar_t letters[] = {L'a', L'\u03B1', L'\u0434', L'\u05D0', L'\u0627', L'\u0E01',
                                    L'\u6F22', L' '};
         for (int i = 0; i < 6000; ++i) text += letters[(i * 5) % 8];
         d.AddNLR(UnicodeStringToRawBytes(text), 0, 0);
       }},
  };
}

TEST_F(WordWidthsLayout, HostileTextsKeepTheLayoutAndTheBound) {
  TLMWordWidthCache::CapBytes = 64 * 1024;
  for (const THostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.Name);
    const std::vector<int32_t> widths{300, 611};
    TLMWordWidthCache::TStats stats;
    const std::vector<std::string> with = DumpsAtWidths(true, widths, c.Fill, &stats);
    EXPECT_TRUE(with == DumpsAtWidths(false, widths, c.Fill));
    EXPECT_LE(stats.Bytes, TLMWordWidthCache::CapBytes);
  }
}

}  // namespace
