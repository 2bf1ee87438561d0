// The shown editor beside the system's rich-edit control: the same keys posted to each in a
// shown, focused window of 800 x 600 pixels, on the same content, timed from the posted key to
// the window painted.
#pragma once

#include <cstdint>
#include <string>

namespace lectara::bench {

struct TShownOptions {
  int32_t Runs = 15;      // samples of each row on each side
  bool All = true;        // 10 KB, 1 MB and 10 MB; else only Sizes
  int64_t OnlyBytes = 0;  // with All false: the one size
  bool GeneratedOnly = false, RealOnly = false;
  bool NoControl = false;     // our side alone (to alternate two builds)
  std::wstring RealTextPath;  // the real text (UTF-8), gathered by bench/open/real-text.sh
};

// The side-by-side rows: typing at the end, Enter in the middle, Undo and Redo of a keystroke,
// BackSpace and Delete joining two paragraphs, Page Down and Ctrl+End, on the generated
// content and the real text at each size, the two sides alternated sample by sample; prints
// each median, the ratio and the targets.
void RunShownRows(const TShownOptions& Options);

// Samples the timed key of Runs rounds of one shown row in our editor (shown-type, shown-enter,
// shown-undo, shown-redo, shown-back, shown-delete, shown-pgdn, shown-end; each round's
// preparation and the undo that puts the document back are not sampled), on the generated
// content of Bytes (the real text with Real).
void ProfileShownRow(const std::string& Row, int64_t Bytes, bool Real, int32_t Runs,
                     const std::wstring& RealTextPath, const std::wstring& Symbols);

}  // namespace lectara::bench
