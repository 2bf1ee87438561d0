// Combining marks through the Uniscribe graphic interface: Wine's mark positioning faults on
// some sequences (a mark that is the first glyph of a shaped item), which must be measured,
// fitted and drawn without the process dying, in bounded time, with sane positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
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
  // Also through the right-to-left aware operations (placement rather than extents).
  bool BothDirections = false;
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
  const std::vector<unsigned> arabicMarks =
      Join({Range(0x064B, 0x065F), {0x0670}, Range(0x06D6, 0x06ED)});
  std::vector<std::wstring> arabicBases =
      Singles(Join({Range(0x0620, 0x064A), Range(0x0671, 0x06D3), Range(0xFEF5, 0xFEFC)}));
  for (unsigned alef : {0x0622, 0x0623, 0x0625, 0x0627}) arabicBases.push_back(W({0x0644, alef}));
  const std::vector<unsigned> hebrewPoints =
      Join({Range(0x0591, 0x05BD), {0x05BF, 0x05C1, 0x05C2, 0x05C4, 0x05C5, 0x05C7}});
  // Varied marks and one mark repeated, on a base of each script kind: Wine's shaping
  // faulted on an Arabic letter with 28 varied marks, a Hebrew one with 38 repeated points and
  // a Thai one with 42 marks. One family per base, so that each starts on a fresh heap.
  std::vector<int> counts;
  for (int n = 1; n <= 40; ++n) counts.push_back(n);
  counts.insert(counts.end(), {100, 1000});
  auto runs = [&](std::initializer_list<unsigned> bases, unsigned firstMark, unsigned markCount) {
    std::vector<std::wstring> out;
    for (const unsigned base : bases)
      for (const bool repeated : {false, true})
        for (const int n : counts) {
          std::wstring s(1, static_cast<wchar_t>(base));
          for (int i = 0; i < n; ++i)
            s += static_cast<wchar_t>(firstMark +
                                      (repeated ? 0 : static_cast<unsigned>(i) % markCount));
          out.push_back(s);
        }
    return out;
  };
  return {
      // Alone, which ends the right-to-left item after the mark, and in a word (after meem);
      // two families, so that the largest sweep is shared between two processes.
      {"Arabic letter + mark", Pairs(arabicBases, arabicMarks)},
      {"meem, Arabic letter + mark", Pairs(arabicBases, arabicMarks, {W({0x0645})})},
      {"mark after bracket or digit", Pairs({L"(", L"[", L")", L"1", W({0x0661}), W({0x0627, 0x28}),
                                             W({0x0627, 0x20, 0x28}), W({0x28, 0x0644, 0x0627})},
                                            arabicMarks)},
      {"Hebrew letter + point", Pairs(Singles(Range(0x05D0, 0x05EA)), hebrewPoints)},
      {"Devanagari", Pairs(Singles(Range(0x0915, 0x0939)), Join({Range(0x0900, 0x0903),
                                                                 Range(0x093A, 0x094F),
                                                                 Range(0x0951, 0x0957),
                                                                 {0x0962, 0x0963}}))},
      {"Bengali", Pairs(Singles(Range(0x0995, 0x09B9)),
                        Join({Range(0x0981, 0x0983),
                              {0x09BC},
                              Range(0x09BE, 0x09C4),
                              {0x09C7, 0x09C8, 0x09CB, 0x09CC, 0x09CD, 0x09D7, 0x09E2, 0x09E3}}))},
      {"Thai", Pairs(Singles(Range(0x0E01, 0x0E2E)),
                     Join({{0x0E31}, Range(0x0E34, 0x0E3A), Range(0x0E47, 0x0E4E)}))},
      {"Latin, Cyrillic, Greek + 1 to 1000 marks", runs({0x61, 0x0430, 0x03B1}, 0x0300, 0x70),
       true},
      {"alef + 1 to 1000 marks", runs({0x0627}, 0x064B, 8), true},
      {"beh + 1 to 1000 marks", runs({0x0628}, 0x064B, 8), true},
      {"Hebrew + 1 to 1000 points", runs({0x05D0}, 0x05B0, 10), true},
      {"Devanagari + 1 to 1000 signs", runs({0x0915}, 0x0941, 4), true},
      {"Thai + 1 to 1000 marks", runs({0x0E01}, 0x0E34, 4), true},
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
  std::string Exercise(const std::wstring& text, bool BiDi = false) {
    const int n = static_cast<int>(text.size());
    const wchar_t* s = text.data();
    const TSize size = FUni.TextSizeBasic(FCanvas, s, n, true, BiDi);
    if (size.cx < 0 || size.cy < 0) return "negative size";
    int fit = -1;
    TSize fitted;
    FUni.GetTextExtentExPoint(FCanvas, s, n, size.cx / 2, true, BiDi, nullptr, fit, fitted);
    if (fit < 0 || fit > n || fitted.cx < 0) return "fit out of range";
    auto data = FUni.GetGlyphDX(FCanvas, s, n, 0, 0, true, BiDi, true, true, -1, -1);
    if (!data) return "no glyph data";
    for (int32_t dx : data->PDX)
      if (dx < 0) return "negative advance";
    for (size_t i = 0; i < data->PXL.size(); ++i)
      if (data->PXL[i] > data->PXR[i] || data->PXL[i] < 0) return "character box inverted";
    std::vector<int32_t> carets(static_cast<size_t>(n) + 1, 0);
    FUni.GetCaretPositions(FCanvas, s, n, 0, 0, true, BiDi, carets.data(), -1, -1);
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
    if (FUni.GetExpandableCharCount(FCanvas, s, n, true, BiDi) < 0) return "negative count";
    // On the screen and as a metafile gets it, justified and not.
    for (const bool forMetafile : {false, true}) {
      FUni.TextOutWithDX(FCanvas, 4, 30, s, n, true, forMetafile, *data);
      FUni.TextOut(FCanvas, 4, 30, s, n, true, forMetafile);
    }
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
      // A sign drawn over its letter that is a symbol (the start of rub el hizb) is neutral.
      if ((kind[i] & C3_NONSPACING) && !(kind[i] & C3_SYMBOL)) continue;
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

// A right-to-left text whose last word ends in a mark before its colon, which the analysis
// must not take, read right to left: as wide as the ink it draws, whether drawn plainly or with
// its glyph data, and the colon, written last, on the left (the caret after it at the text's
// left edge, the one before its first letter at the right edge).
TEST_F(UniscribeWineMarksTest, RightToLeftTextEndingInAMarkIsMeasuredAsDrawnFromTheRight) {
  if (WineVersion().empty()) GTEST_SKIP() << "only Wine's analysis refuses the text";
  FCanvas.GetFont().SetName(L"DejaVu Sans");
  const std::wstring text = L"\u0645\u0631\u062D\u0628\u0627 \u062A\u0645\u0627\u0645\u0627\u064B:";
  const int n = static_cast<int>(text.size());
  ASSERT_TRUE(NeedsGdiForWineMarks(text.data(), n));
  ::SetTextAlign(DC(), TA_RTLREADING);
  const TSize size = FUni.TextSizeBasic(FCanvas, text.data(), n, true, true);
  const auto inkWidth = [&] {
    const std::vector<bool> ink = InkColumns();
    const auto first = std::find(ink.begin(), ink.end(), true);
    const auto last = std::find(ink.rbegin(), ink.rend(), true);
    return first == ink.end() ? 0 : static_cast<int>(ink.rend() - last - (first - ink.begin()));
  };
  Clear();
  FUni.TextOut(FCanvas, 4, 4, text.data(), n, true, false);
  // Glyphs overhang or fall short of their advances by a pixel or two.
  EXPECT_NEAR(inkWidth(), size.cx, 3);
  const auto data = FUni.GetGlyphDX(FCanvas, text.data(), n, 0, 0, true, true, true, true, -1, -1);
  ASSERT_TRUE(data);
  Clear();
  FUni.TextOutWithDX(FCanvas, 4, 4, text.data(), n, true, false, *data);
  EXPECT_NEAR(inkWidth(), size.cx, 3);
  std::vector<int32_t> carets(static_cast<size_t>(n) + 1, -1);
  ASSERT_TRUE(
      FUni.GetCaretPositions(FCanvas, text.data(), n, 0, 0, true, true, carets.data(), -1, -1));
  EXPECT_NEAR(carets.front(), size.cx, 1);
  EXPECT_NEAR(carets.back(), 0, 1);
  ::SetTextAlign(DC(), 0);
}

// Runs the current test again in child processes of this program, one per value, with
// Variable=value in its environment, at most Parallel at a time; answers each child's exit
// code, or ~0u for one that did not start or end within LimitMs (that one is ended).
std::vector<DWORD> RunThisTestInChildren(const wchar_t* Variable,
                                         const std::vector<std::wstring>& Values, size_t Parallel,
                                         DWORD LimitMs) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  wchar_t exe[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_brief=1 --gtest_filter=" +
                               std::wstring(name.begin(), name.end());
  std::vector<DWORD> codes(Values.size(), ~0u);
  struct TChild {
    size_t Index;
    HANDLE Process;
    ULONGLONG Start;
  };
  std::vector<TChild> running;
  auto finish = [&](size_t k) {
    TChild& c = running[k];
    if (::WaitForSingleObject(c.Process, 0) == WAIT_OBJECT_0)
      ::GetExitCodeProcess(c.Process, &codes[c.Index]);
    else
      ::TerminateProcess(c.Process, ~0u);
    ::CloseHandle(c.Process);
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
  };
  auto waitForOne = [&] {
    std::vector<HANDLE> handles;
    for (const TChild& c : running) handles.push_back(c.Process);
    const ULONGLONG now = ::GetTickCount64();
    ULONGLONG left = 0;
    for (const TChild& c : running)
      left = std::max<ULONGLONG>(left, c.Start + LimitMs > now ? c.Start + LimitMs - now : 0);
    const DWORD r = ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                             FALSE, static_cast<DWORD>(left));
    if (r >= WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + handles.size())
      finish(r - WAIT_OBJECT_0);
    else
      while (!running.empty()) finish(0);  // the limit passed: end them all
  };
  for (size_t i = 0; i < Values.size(); ++i) {
    while (running.size() >= std::max<size_t>(Parallel, 1)) waitForOne();
    std::wstring line = command;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ::SetEnvironmentVariableW(Variable, Values[i].c_str());
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                         &pi)) {
      ::CloseHandle(pi.hThread);
      running.push_back({i, pi.hProcess, ::GetTickCount64()});
    }
    ::SetEnvironmentVariableW(Variable, nullptr);
  }
  while (!running.empty()) waitForOne();
  return codes;
}

// Wine's faults depend on the heap's state: each family runs in a process of its own, in
// which the fault of a text shows deterministically. The child is this program, given the
// family's index in the environment.
constexpr wchar_t kFamilyVariable[] = L"LECTARA_WINE_MARK_FAMILY";

TEST_F(UniscribeWineMarksTest, SweepOfMarksHasNoCrashHangOrBadPosition) {
  const std::vector<TFamily> families = Families();
  wchar_t chosen[16] = {};
  if (::GetEnvironmentVariableW(kFamilyVariable, chosen, 16) > 0) {
    const size_t index = static_cast<size_t>(std::wcstoul(chosen, nullptr, 10));
    ASSERT_LT(index, families.size());
    const TFamily& family = families[index];
    test::TWatchdog watchdog(std::chrono::seconds(5));
    std::string safe;
    size_t safeCount = 0;
    for (const std::wstring& text : family.Texts) {
      for (const bool bidi : {false, true}) {
        if (bidi && !family.BothDirections) continue;
        watchdog.Arm(family.Name + std::string(": ") + Hex(text));
        const std::string fault = Exercise(text, bidi);
        watchdog.Disarm();
        EXPECT_EQ(fault, "") << family.Name << (bidi ? " (BiDi): " : ": ") << Hex(text);
      }
      if (NeedsGdiForWineMarks(text.data(), static_cast<int>(text.size())))
        safe += (safeCount++ % 8 ? "  " : "\n  ") + Hex(text.substr(0, 24));
    }
    std::printf("%s: %zu of %zu sequences took the safe path%s\n", family.Name, safeCount,
                family.Texts.size(), safe.c_str());
    std::fflush(stdout);
    // The child ends here, its answer in the exit code: the Arabic families' children
    // sometimes fault in Wine's own teardown of the process after every text passed (not
    // understood yet; the heap validates after each text), which is not what this sweep tests.
    ::TerminateProcess(::GetCurrentProcess(), HasFailure() ? 1 : 0);
  }
  size_t total = 0;
  std::vector<std::wstring> indexes;
  for (size_t index = 0; index < families.size(); ++index) {
    total += families[index].Texts.size();
    indexes.push_back(std::to_wstring(index));
  }
  // 60 s is no time limit of a family (the watchdog inside has that): it only keeps a child
  // that hangs in Wine's process teardown from holding the suite.
  const std::vector<DWORD> codes = RunThisTestInChildren(kFamilyVariable, indexes, 4, 60000);
  for (size_t index = 0; index < families.size(); ++index)
    EXPECT_EQ(codes[index], 0u) << families[index].Name
                                << " faulted or failed in a process of its own";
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
  const auto pointed = [](int marks, int letters) {
    std::wstring word;
    for (int i = 0; i < letters; ++i) {
      word += L'\u05D1';
      for (int m = 0; m < marks; ++m) word += static_cast<wchar_t>(0x05B0 + m);
    }
    return word;
  };
  const struct {
    std::wstring Text;
    bool Expected;
  } cases[] = {
      {run(MaxWineMarkRun), false},
      {run(MaxWineMarkRun + 1), true},
      {L"x " + run(MaxWineMarkRun + 1) + L" y", true},
      {[&] {  // three marks on each of many letters
         std::wstring t;
         for (int i = 0; i < 100; ++i) t += run(3);
         return t;
       }(),
       false},
      // Two runs just short of the limit leave only three of the buffer's spare glyphs.
      {run(MaxWineMarkRun) + run(MaxWineMarkRun), true},
      {std::wstring(100, L'a'), false},
      {L"", false},
      // Hebrew letters with several points each: with three the glyphs stay within the
      // buffer however long the word; with four they pass it after some thirty letters.
      {pointed(3, 1000), false},
      {pointed(4, 8), false},
      {pointed(4, 40), true},
      {pointed(4, 40).insert(20, L" "), true},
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
      {W({0x0627, 0x0644, 0x0627, 0x064B}), true},         // lam-alef + fathatan at the end
      {W({0x0644, 0x0627, 0x064B, 0x20}), true},           // ... before a trailing space
      {W({0x0644, 0x0627, 0x064B, 0x41}), true},           // ... before Latin
      {W({0x0644, 0x0627, 0x064B, 0x20, 0x0627}), false},  // the item goes on
      {W({0x0644, 0x0627, 0x064B, 0x0627}), false},        // the mark inside the word
      {W({0xFEFB, 0x064E}), true},                         // lam-alef presentation form
      {W({0x0631, 0x0627, 0x064B}), false},                // reh does not join the alef
      {W({0x0627, 0x064B}), false},                        // a single letter: no ligature
      {W({0x064B, 0x0627}), true},                         // mark with no base
      {W({0x0627, 0x28, 0x064B}), true},                   // mark after a bracket
      {W({0x41, 0x064B}), true},                           // Arabic mark on a Latin letter
      {W({0x05E9, 0x05B8}), false},                        // Hebrew: no ligature
      {W({0x0301}), true},                                 // leading mark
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
