// Combining marks through the Uniscribe graphic interface: Wine's mark positioning faults on
// some sequences (a mark that is the first glyph of a shaped item), which must be measured,
// fitted and drawn without the process dying, in bounded time, with sane positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "WinCanvasFixture.h"
#include "common/HostileInput.h"
#include "styles/LMUniscribeGrIn.Wine.h"
#include "styles/LMUniscribeGrIn.h"

namespace lectara {
namespace {

using test::WinCanvasTest;

std::wstring W(std::initializer_list<unsigned> codes) {
  std::wstring s;
  for (unsigned c : codes) s += static_cast<wchar_t>(c);
  return s;
}

std::string Hex(const std::wstring& s) {
  std::string out;
  char buf[8];
  for (wchar_t c : s) {
    std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

std::vector<unsigned> Range(unsigned first, unsigned last) {
  std::vector<unsigned> r;
  for (unsigned c = first; c <= last; ++c) r.push_back(c);
  return r;
}

std::vector<unsigned> Join(std::initializer_list<std::vector<unsigned>> parts) {
  std::vector<unsigned> r;
  for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

struct TFamily {
  const char* Name;
  std::vector<std::wstring> Texts;
};

// Every base followed by every mark, each pair after each prefix.
std::vector<std::wstring> Pairs(const std::vector<std::wstring>& bases,
                                const std::vector<unsigned>& marks,
                                const std::vector<std::wstring>& prefixes = {L""}) {
  std::vector<std::wstring> out;
  for (const auto& p : prefixes)
    for (const auto& b : bases)
      for (unsigned m : marks) out.push_back(p + b + static_cast<wchar_t>(m));
  return out;
}

std::vector<std::wstring> Singles(const std::vector<unsigned>& codes) {
  std::vector<std::wstring> out;
  for (unsigned c : codes) out.emplace_back(1, static_cast<wchar_t>(c));
  return out;
}

std::vector<TFamily> Families() {
  const std::vector<unsigned> arabicMarks = Join({Range(0x064B, 0x065F), {0x0670},
                                                  Range(0x06D6, 0x06ED)});
  std::vector<std::wstring> arabicBases =
      Singles(Join({Range(0x0620, 0x064A), Range(0x0671, 0x06D3), Range(0xFEF5, 0xFEFC)}));
  for (unsigned alef : {0x0622, 0x0623, 0x0625, 0x0627}) arabicBases.push_back(W({0x0644, alef}));
  const std::vector<unsigned> hebrewPoints = Join({Range(0x0591, 0x05BD), {0x05BF, 0x05C1, 0x05C2,
                                                   0x05C4, 0x05C5, 0x05C7}});
  std::vector<std::wstring> runs;
  // Varied marks and one mark repeated; Wine's shaping faulted on an Arabic letter with 28
  // varied marks and on a Hebrew one with 38 repeated points.
  std::vector<int> counts;
  for (int n = 1; n <= 40; ++n) counts.push_back(n);
  counts.insert(counts.end(), {100, 1000});
  for (unsigned base : {0x61u, 0x0430u, 0x03B1u, 0x0627u, 0x0628u, 0x05D0u, 0x0915u, 0x0E01u})
    for (const bool repeated : {false, true})
      for (const int n : counts) {
        std::wstring s(1, static_cast<wchar_t>(base));
        for (int i = 0; i < n; ++i) {
          const int k = repeated ? 0 : i;
          // Marks of the base's own script where it has them, else the general ones.
          const unsigned mark = base == 0x0627 || base == 0x0628 ? 0x064B + k % 8
                                : base == 0x05D0                 ? 0x05B0 + k % 10
                                : base == 0x0915                 ? 0x0941 + k % 4
                                : base == 0x0E01                 ? 0x0E34 + k % 4
                                                                 : 0x0300 + (k * 7) % 0x70;
          s += static_cast<wchar_t>(mark);
        }
        runs.push_back(s);
      }
  return {
      // In a word (after meem) and alone, which ends the right-to-left item after the mark.
      {"Arabic letter + mark", Pairs(arabicBases, arabicMarks, {L"", W({0x0645})})},
      {"mark after bracket or digit",
       Pairs({L"(", L"[", L")", L"1", W({0x0661}), W({0x0627, 0x28}), W({0x0627, 0x20, 0x28}),
              W({0x28, 0x0644, 0x0627})},
             arabicMarks)},
      {"Hebrew letter + point", Pairs(Singles(Range(0x05D0, 0x05EA)), hebrewPoints)},
      {"Devanagari", Pairs(Singles(Range(0x0915, 0x0939)),
                           Join({Range(0x0900, 0x0903), Range(0x093A, 0x094F),
                                 Range(0x0951, 0x0957), {0x0962, 0x0963}}))},
      {"Bengali", Pairs(Singles(Range(0x0995, 0x09B9)),
                        Join({Range(0x0981, 0x0983), {0x09BC}, Range(0x09BE, 0x09C4),
                              {0x09C7, 0x09C8, 0x09CB, 0x09CC, 0x09CD, 0x09D7, 0x09E2, 0x09E3}}))},
      {"Thai", Pairs(Singles(Range(0x0E01, 0x0E2E)),
                     Join({{0x0E31}, Range(0x0E34, 0x0E3A), Range(0x0E47, 0x0E4E)}))},
      {"base + 1 to 40, 100 and 1000 marks", runs},
  };
}

class UniscribeWineMarksTest : public WinCanvasTest {
 protected:
  void SetUp() override {
    WinCanvasTest::SetUp();
    if (!UniscribeLoaded()) GTEST_SKIP() << "usp10.dll is not loaded";
    FCanvas.GetFont().SetHeight(-16);
  }

  // Measures, fits, positions and draws Text; returns what went wrong, empty when nothing.
  std::string Exercise(const std::wstring& text) {
    const int n = static_cast<int>(text.size());
    const wchar_t* s = text.data();
    const TSize size = FUni.TextSizeBasic(FCanvas, s, n, true, false);
    if (size.cx < 0 || size.cy < 0) return "negative size";
    int fit = -1;
    TSize fitted;
    FUni.GetTextExtentExPoint(FCanvas, s, n, size.cx / 2, true, false, nullptr, fit, fitted);
    if (fit < 0 || fit > n || fitted.cx < 0) return "fit out of range";
    auto data = FUni.GetGlyphDX(FCanvas, s, n, 0, 0, true, false, true, true, -1, -1);
    if (!data) return "no glyph data";
    for (int32_t dx : data->PDX)
      if (dx < 0) return "negative advance";
    for (size_t i = 0; i < data->PXL.size(); ++i)
      if (data->PXL[i] > data->PXR[i] || data->PXL[i] < 0) return "character box inverted";
    std::vector<int32_t> carets(static_cast<size_t>(n) + 1, 0);
    FUni.GetCaretPositions(FCanvas, s, n, 0, 0, true, false, carets.data(), -1, -1);
    // Caret positions at cluster starts, in logical order, run one way for text of one
    // direction; every caret lies within the text.
    const std::vector<bool> starts = TLMGraphicInterface::GetCharacterStarts(s, n, true);
    std::vector<int32_t> at;
    for (int i = 0; i <= n; ++i)
      if (i == n || starts[static_cast<size_t>(i)]) at.push_back(carets[static_cast<size_t>(i)]);
    const int32_t right = std::max(size.cx, *std::max_element(at.begin(), at.end()));
    for (int32_t x : at)
      if (x < 0 || x > right) return "caret outside the text";
    if (OneDirection(text) && !std::is_sorted(at.begin(), at.end()) &&
        !std::is_sorted(at.rbegin(), at.rend()))
      return "carets not monotonic";
    FUni.TextOutWithDX(FCanvas, 4, 30, s, n, true, false, *data);
    return {};
  }

  // Strong characters of one direction and marks only: a neutral (a bracket, a digit, an
  // Arabic sign that is no mark) may take the paragraph's direction and reorder the text.
  static bool OneDirection(const std::wstring& text) {
    const int n = static_cast<int>(text.size());
    std::vector<WORD> dir(text.size(), 0), kind(text.size(), 0);
    ::GetStringTypeW(CT_CTYPE2, text.data(), n, dir.data());
    ::GetStringTypeW(CT_CTYPE3, text.data(), n, kind.data());
    bool l = false, r = false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (kind[i] & C3_NONSPACING) continue;
      if (dir[i] == C2_LEFTTORIGHT)
        l = true;
      else if (dir[i] == C2_RIGHTTOLEFT)
        r = true;
      else
        return false;
    }
    return !(l && r);
  }

  TLMUniscribeGraphicInterface FUni;
};

// The four characters that took Wine's gdi32 down: the host must live, and the text show.
TEST_F(UniscribeWineMarksTest, LamAlefWithFathatanIsMeasuredAndDrawn) {
  const std::wstring text = W({0x0627, 0x0644, 0x0627, 0x064B});
  EXPECT_EQ(Exercise(text), "");
  Clear();
  FUni.TextOut(FCanvas, 4, 4, text.data(), 4, true, false);
  EXPECT_TRUE(AnyInk(InkColumns(), 0, kWidth));
  EXPECT_GT(FUni.TextSizeBasic(FCanvas, text.data(), 4, true, false).cx, 0);
}

TEST_F(UniscribeWineMarksTest, SweepOfMarksHasNoCrashHangOrBadPosition) {
  test::TWatchdog watchdog(std::chrono::seconds(5));
  size_t total = 0;
  for (const TFamily& family : Families()) {
    std::string safe;
    size_t safeCount = 0;
    for (const std::wstring& text : family.Texts) {
      watchdog.Arm(family.Name + std::string(": ") + Hex(text));
      const std::string fault = Exercise(text);
      watchdog.Disarm();
      EXPECT_EQ(fault, "") << family.Name << ": " << Hex(text);
      if (NeedsGdiForWineMarks(text.data(), static_cast<int>(text.size()))) {
        safe += (safeCount++ % 8 ? "  " : "\n  ") + Hex(text);
      }
    }
    total += family.Texts.size();
    std::printf("%s: %zu of %zu sequences took the safe path%s\n", family.Name, safeCount,
                family.Texts.size(), safe.c_str());
  }
  EXPECT_GT(total, 5000u);
}

// A hundred thousand marks on one letter: bounded time, sane positions, in every script kind.
TEST_F(UniscribeWineMarksTest, AHundredThousandMarksOnOneLetter) {
  test::TWatchdog watchdog(std::chrono::seconds(10));
  for (const auto& [base, mark] : {std::pair{0x61u, 0x0301u}, std::pair{0x0628u, 0x064Eu},
                                   std::pair{0x05D0u, 0x05B8u}, std::pair{0x0E01u, 0x0E48u}}) {
    std::wstring text(1, static_cast<wchar_t>(base));
    text.append(100000, static_cast<wchar_t>(mark));
    watchdog.Arm(Hex(text.substr(0, 2)) + " x 100000");
    EXPECT_EQ(Exercise(text), "") << Hex(text.substr(0, 2));
    watchdog.Disarm();
  }
}

TEST(WineMarkRecognition, LongRunsOfMarks) {
  const auto run = [](int n) { return L"a" + std::wstring(static_cast<size_t>(n), L'\u0301'); };
  const struct {
    std::wstring Text;
    bool Expected;
  } cases[] = {
      {run(MaxWineMarkRun), false},
      {run(MaxWineMarkRun + 1), true},
      {L"x " + run(MaxWineMarkRun + 1) + L" y", true},
      {run(MaxWineMarkRun) + run(MaxWineMarkRun), false},  // two letters, two short runs
      {std::wstring(100, L'a'), false},
      {L"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HasLongMarkRun(c.Text.data(), static_cast<int>(c.Text.size())), c.Expected)
        << c.Text.size();
}

// The recognition itself, by characters, the same on every system.
TEST(WineMarkRecognition, MarksThatMayBeginAShapedItem) {
  const struct {
    std::wstring Text;
    bool Expected;
  } cases[] = {
      {W({0x0627, 0x0644, 0x0627, 0x064B}), true},          // lam-alef + fathatan at the end
      {W({0x0644, 0x0627, 0x064B, 0x20}), true},            // ... before a trailing space
      {W({0x0644, 0x0627, 0x064B, 0x41}), true},            // ... before Latin
      {W({0x0644, 0x0627, 0x064B, 0x20, 0x0627}), false},   // the item goes on
      {W({0x0644, 0x0627, 0x064B, 0x0627}), false},         // the mark inside the word
      {W({0xFEFB, 0x064E}), true},                          // lam-alef presentation form
      {W({0x0631, 0x0627, 0x064B}), false},                 // reh does not join the alef
      {W({0x0627, 0x064B}), false},                         // a single letter: no ligature
      {W({0x064B, 0x0627}), true},                          // mark with no base
      {W({0x0627, 0x28, 0x064B}), true},                    // mark after a bracket
      {W({0x41, 0x064B}), true},                            // Arabic mark on a Latin letter
      {W({0x05E9, 0x05B8}), false},                         // Hebrew: no ligature
      {W({0x0301}), true},                                  // leading mark
      {W({0x61, 0x0301, 0x0302}), false},
      {W({0x0915, 0x0941}), false},
      {W({0x0E01, 0x0E34}), false},
      {L"plain text", false},
      {L"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MarkMayBeginShapedItem(c.Text.data(), static_cast<int>(c.Text.size())), c.Expected)
        << Hex(c.Text);
}

}  // namespace
}  // namespace lectara
