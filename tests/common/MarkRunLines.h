// Lines of text with long runs of combining marks on one letter, in the scripts whose shaping
// faulted under Wine (Arabic, Hebrew, Thai) and in others, for the tests of every path a
// document takes.
#pragma once

#include <string>
#include <vector>

namespace lectara::test {

// Each line: a word, a letter with its run of marks, a word; no line repeats another.
inline std::vector<std::wstring> MarkRunLines() {
  struct TRun {
    wchar_t Base, FirstMark;
    unsigned MarkKinds;  // marks cycle through FirstMark and the ones after it
    int Count;
  };
  static constexpr TRun kRuns[] = {
      {0x0628, 0x064B, 8, 28},   {0x0628, 0x064B, 1, 40},  {0x0627, 0x064E, 1, 100},
      {0x05D0, 0x05B0, 1, 38},   {0x05D0, 0x05B0, 10, 40}, {0x0E01, 0x0E34, 1, 42},
      {0x0E01, 0x0E48, 4, 1000}, {0x0061, 0x0301, 1, 100}, {0x0915, 0x0941, 4, 40},
  };
  std::vector<std::wstring> lines;
  int number = 0;
  for (const TRun& r : kRuns) {
    std::wstring line = L"run" + std::to_wstring(++number) + L" ";
    line += r.Base;
    for (int i = 0; i < r.Count; ++i)
      line += static_cast<wchar_t>(r.FirstMark + static_cast<unsigned>(i) % r.MarkKinds);
    lines.push_back(line + L" end" + std::to_wstring(number));
  }
  return lines;
}

}  // namespace lectara::test
