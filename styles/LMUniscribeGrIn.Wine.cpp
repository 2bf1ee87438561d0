// Text that Wine's Uniscribe cannot analyse without a page fault, recognised before the
// analysis so that the graphic interface measures and draws it by GDI instead.
#include "styles/LMUniscribeGrIn.Wine.h"

#include <algorithm>
#include <vector>

#include "platform/Win32.h"

namespace lectara {

namespace {

constexpr int kInherited = -1;

bool InRange(wchar_t c, unsigned a, unsigned b) { return c >= a && c <= b; }

// The script runs Wine's itemizer splits text into, roughly: a mark of a script other than
// its base's starts an item of its own. Marks of the general combining blocks take their
// base's script (kInherited). Blocks of 128 stand in for the scripts that are not listed.
int ScriptGroup(wchar_t c) {
  if (InRange(c, 0x0300, 0x036F) || InRange(c, 0x1AB0, 0x1AFF) || InRange(c, 0x1DC0, 0x1DFF) ||
      InRange(c, 0x20D0, 0x20FF) || InRange(c, 0xFE20, 0xFE2F))
    return kInherited;
  if (InRange(c, 0x0590, 0x05FF) || InRange(c, 0xFB1D, 0xFB4F)) return 0x10000 + 0x0590;
  if (InRange(c, 0x0600, 0x06FF) || InRange(c, 0x0750, 0x077F) || InRange(c, 0x08A0, 0x08FF) ||
      InRange(c, 0xFB50, 0xFDFF) || InRange(c, 0xFE70, 0xFEFF))
    return 0x10000 + 0x0600;
  return c >> 7;
}

// Presentation forms that are ligatures by themselves (lam-alef, the Arabic ligatures of
// Presentation Forms-A, alef-lamed).
bool IsLigatureForm(wchar_t c) {
  return InRange(c, 0xFEF5, 0xFEFC) || InRange(c, 0xFBEA, 0xFDFF) || c == 0xFB4F;
}

// An Arabic letter that joins the letter after it (dual-joining or join-causing): only such
// a letter can form a ligature with the next one. Letters that join only the one before
// them (alef, dal, reh, waw and their variants, teh marbuta) and hamza do not.
bool JoinsFollowing(wchar_t c) {
  static constexpr wchar_t kNotJoiningFollowing[] = {
      0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0627, 0x0629, 0x062F, 0x0630, 0x0631,
      0x0632, 0x0648, 0x0671, 0x0672, 0x0673, 0x0674, 0x0675, 0x0676, 0x0677, 0x06C0,
      0x06C3, 0x06C4, 0x06C5, 0x06C6, 0x06C7, 0x06C8, 0x06C9, 0x06CA, 0x06CB, 0x06CD,
      0x06CF, 0x06D2, 0x06D3, 0x06D5, 0x06EE, 0x06EF, 0x0759, 0x075A, 0x075B, 0x076B,
      0x076C, 0x0771, 0x0773, 0x0774, 0x0778, 0x0779};
  if (InRange(c, 0x0688, 0x0699)) return false;
  for (wchar_t n : kNotJoiningFollowing)
    if (c == n) return false;
  return InRange(c, 0x0620, 0x06FF) || InRange(c, 0x0750, 0x077F) || InRange(c, 0x08A0, 0x08FF);
}

// Every combining mark lies at U+0300 or above: most text needs no character types. False
// when there is no character that high, or no types to be had.
bool MarkTypes(const wchar_t* Str, int Length, std::vector<WORD>& t3) {
  if (!Str || Length <= 0) return false;
  bool high = false;
  for (int i = 0; i < Length && !high; ++i) high = Str[i] >= 0x0300;
  if (!high) return false;
  t3.assign(static_cast<size_t>(Length), 0);
  return ::GetStringTypeW(CT_CTYPE3, Str, Length, t3.data()) != 0;
}

}  // namespace

const std::string& WineVersion() {
  static const std::string version = [] {
    using TWineGetVersion = const char*(__cdecl*)();
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    auto get = ntdll ? reinterpret_cast<TWineGetVersion>(
                           reinterpret_cast<void*>(::GetProcAddress(ntdll, "wine_get_version")))
                     : nullptr;
    const char* v = get ? get() : nullptr;
    return std::string(v ? v : "");
  }();
  return version;
}

bool MarkMayBeginShapedItem(const wchar_t* Str, int Length) {
  std::vector<WORD> t3;
  if (!MarkTypes(Str, Length, t3)) return false;
  const auto n = static_cast<size_t>(Length);
  auto mark = [&](int i) { return (t3[static_cast<size_t>(i)] & C3_NONSPACING) != 0; };
  int first = 0;
  while (first < Length && !mark(first)) ++first;
  if (first == Length) return false;
  std::vector<WORD> t1(n, 0), t2(n, 0);
  ::GetStringTypeW(CT_CTYPE1, Str, Length, t1.data());
  ::GetStringTypeW(CT_CTYPE2, Str, Length, t2.data());
  auto letter = [&](int i) { return (t1[static_cast<size_t>(i)] & C1_ALPHA) != 0 && !mark(i); };
  auto rtl = [&](int i) { return t2[static_cast<size_t>(i)] == C2_RIGHTTOLEFT; };
  for (int start = first; start < Length;) {
    int end = start;
    while (end < Length && mark(end)) ++end;
    // [start, end) are the marks of one combining sequence, Str[base] its base.
    const int base = start - 1;
    if (base < 0 || !letter(base)) return true;
    const int group = ScriptGroup(Str[base]);
    for (int k = start; k < end; ++k) {
      const int g = ScriptGroup(Str[k]);
      if (g != kInherited && g != group) return true;
    }
    if (rtl(base)) {
      // The item goes on past spaces to a right-to-left letter of the same script; a space
      // before anything else, or the end of the text, ends it after the marks.
      int next = end;
      while (next < Length && Str[next] == L' ') ++next;
      const bool itemEnds =
          next == Length || !letter(next) || !rtl(next) || ScriptGroup(Str[next]) != group;
      // The base may be one ligature glyph with the letter before it (lam-alef is the
      // ligature every Arabic font makes; others need only a letter that joins it).
      const bool ligature =
          IsLigatureForm(Str[base]) || (base > 0 && JoinsFollowing(Str[base - 1]));
      if (itemEnds && ligature) return true;
    }
    start = end;
    while (start < Length && !mark(start)) ++start;
  }
  return false;
}

bool HasLongMarkRun(const wchar_t* Str, int Length) {
  std::vector<WORD> t3;
  if (!MarkTypes(Str, Length, t3)) return false;
  // Glyphs beyond the buffer's 1.5 per character, doubled to stay in integers, over the
  // stretch of text where they pile up most: every stretch stands for an item Wine might
  // shape, since items are not known before the analysis.
  int run = 0, excess = 0;
  for (const WORD t : t3) {
    run = (t & C3_NONSPACING) ? run + 1 : 0;
    if (run > MaxWineMarkRun) return true;
    excess = std::max(0, excess + (run > 1 ? 1 : -1));
    if (excess > MaxWineMarkExcess) return true;
  }
  return false;
}

bool NeedsGdiForWineMarks(const wchar_t* Str, int Length) {
  return !WineVersion().empty() &&
         (MarkMayBeginShapedItem(Str, Length) || HasLongMarkRun(Str, Length));
}

uint32_t WineSafeTextOutOptions(const wchar_t* Str, int Length) {
  return !WineVersion().empty() && HasLongMarkRun(Str, Length) ? ETO_IGNORELANGUAGE : 0;
}

}  // namespace lectara
