// The benchmark's real-text documents: paragraphs of this machine's own documentation
// loaded through the engine's plain-text loading and saved as LMF; runs by script.
#include "bench/open/BenchRealText.h"

#include <algorithm>
#include <string_view>

#include "bench/open/BenchFiles.h"
#include "document/LMRootData.h"
#include "platform/Win32.h"
#include "styles/LMStyle.h"

namespace lectara::bench {

namespace {

// Converts in two passes: the first call only returns the length in UTF-16 units, the second fills
// a string of that size. The length is passed explicitly, so no terminator is counted. Empty input
// leaves early because the API treats a zero length as an error.
std::wstring Utf8ToWide(std::string_view s) {
  if (s.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// The order is shared with ScriptNames, and the values index the counts in CountRunsByScript,
// which drops the first entry as the neutral one. A new script goes after scNeutral and before
// scCount, with its name at the same place.
enum Script { scNeutral, scLatin, scCyrillic, scGreek, scCJK, scArabic, scHebrew, scThai,
              scDevanagari, scOther, scCount };
const char* const ScriptNames[scCount] = {"neutral", "Latin",  "Cyrillic",   "Greek", "CJK",
                                          "Arabic",  "Hebrew", "Thai", "Devanagari", "other"};

bool In(wchar_t c, unsigned a, unsigned b) { return c >= a && c <= b; }

// Judges one UTF-16 unit at a time, so each half of a surrogate pair comes out as scOther and such
// a character counts twice.
Script ScriptOf(wchar_t c) {
  if (c < 0x80)
    return (In(c, 'A', 'Z') || In(c, 'a', 'z')) ? scLatin : scNeutral;
  // The multiplication and division signs sit among the Latin letters and are picked out as
  // neutral.
  if (In(c, 0x00C0, 0x024F) || In(c, 0x1E00, 0x1EFF)) return c == 0xD7 || c == 0xF7 ? scNeutral : scLatin;
  if (In(c, 0x0080, 0x00BF) || In(c, 0x2000, 0x206F) || In(c, 0x0300, 0x036F)) return scNeutral;
  if (In(c, 0x0370, 0x03FF) || In(c, 0x1F00, 0x1FFF)) return scGreek;
  if (In(c, 0x0400, 0x052F)) return scCyrillic;
  if (In(c, 0x0590, 0x05FF) || In(c, 0xFB1D, 0xFB4F)) return scHebrew;
  if (In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0xFB50, 0xFDFF) ||
      In(c, 0xFE70, 0xFEFF))
    return c == 0xFEFF ? scNeutral : scArabic;
  if (In(c, 0x0900, 0x097F)) return scDevanagari;
  if (In(c, 0x0E00, 0x0E7F)) return scThai;
  if (In(c, 0x3000, 0x303F) || In(c, 0xFF00, 0xFFEF)) return scNeutral;
  if (In(c, 0x1100, 0x11FF) || In(c, 0x3040, 0x9FFF) || In(c, 0xAC00, 0xD7AF) ||
      In(c, 0xF900, 0xFAFF))
    return scCJK;
  return scOther;
}

}  // namespace

bool MakeRealTextDocument(const std::wstring& Source, int64_t TargetBytes,
                          const std::wstring& Folder, const wchar_t* Name, RealTextDocument& Doc) {
  std::string bytes;
  if (!ReadWholeFile(Source, bytes) || bytes.empty()) return false;
  // Whole paragraphs up to the size.
  size_t end = std::min(bytes.size(), static_cast<size_t>(TargetBytes));
  if (end < bytes.size()) {
    // A line feed byte cannot occur inside a multi-byte UTF-8 sequence, so a cut here keeps
    // characters whole. With "ab\ncd\nef" and a target of 4, the search back from offset 4 finds
    // the line feed at 2 and leaves "ab".
    const size_t nl = bytes.rfind('\n', end);
    if (nl != std::string::npos) end = nl;
  }
  Doc.SourceBytes = static_cast<int64_t>(end);
  Doc.Text = Utf8ToWide(std::string_view(bytes).substr(0, end));
  Doc.Characters = static_cast<int64_t>(Doc.Text.size());
  Doc.Paragraphs = static_cast<int64_t>(std::count(Doc.Text.begin(), Doc.Text.end(), L'\n')) + 1;
  // The rich-edit control and the engine read the same file: UTF-16 with a byte-order mark,
  // CR LF line ends.
  std::wstring file = L"\xFEFF";
  file.reserve(Doc.Text.size() + static_cast<size_t>(Doc.Paragraphs) + 1);
  for (wchar_t c : Doc.Text) {
    if (c == L'\n') file += L'\r';
    file += c;
  }
  Doc.TextPath = Folder + L"\\" + Name + L".txt";
  Doc.LmfPath = Folder + L"\\" + Name + L".lmf";
  if (!WriteWholeFile(Doc.TextPath, file.data(), file.size() * sizeof(wchar_t))) return false;
  {
    // Declared before data, which is given its address, so that it is destroyed after data.
    TLMStyle style(nullptr);
    TLMRootLMData data;
    data.Settings().Style = &style;
    if (!data.LoadTextW(Doc.TextPath, 0, 0, false)) return false;
    data.SaveLMF(Doc.LmfPath, false, clNone, nullptr, nullptr, true);
  }
  Doc.LmfBytes = FileSize(Doc.LmfPath);
  return Doc.LmfBytes >= 0;
}

std::vector<ScriptRunCount> CountRunsByScript(const std::wstring& Text) {
  std::vector<ScriptRunCount> counts(scCount);
  for (int s = 0; s < scCount; ++s) counts[static_cast<size_t>(s)].Script = ScriptNames[s];
  Script current = scNeutral;
  for (wchar_t c : Text) {
    // A line feed ends the run, so "ab\ncd" holds two Latin runs while "ab 12 cd" holds one of
    // four characters.
    if (c == L'\n') {
      current = scNeutral;
      continue;
    }
    const Script s = ScriptOf(c);
    if (s == scNeutral) continue;
    if (s != current) ++counts[s].Runs;
    ++counts[s].Characters;
    current = s;
  }
  // From here on the positions no longer match the Script values: Latin is entry 0.
  counts.erase(counts.begin());  // neutral characters form no runs of their own
  return counts;
}

}  // namespace lectara::bench
