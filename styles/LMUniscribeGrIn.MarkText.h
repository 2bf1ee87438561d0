// The layout of a text that Wine's analysis must not take (a combining mark that would begin
// a shaped item), made from Uniscribe's lower-level calls in the canvas's reading order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "styles/LMUniscribe.h"

namespace lectara {

// Wine's analysis faults while it positions such a mark, and its GDI, which draws such text
// instead, reads it left to right whatever the reading order asks (its extents also measure
// the characters unshaped, wider than the joined glyphs it draws). This layout is what Wine's
// ExtTextOutW draws, each item shaped alone and its glyphs advanced by the font, with nothing
// positioned, but with the items placed by the reading order: a right-to-left paragraph's text
// runs from the right, its closing punctuation on the left. Widths and x coordinates are in
// the device context's logical units, from the text's left edge; characters are 0-based.
class TLMMarkTextLayout {
 public:
  // Whether the library has the calls the layout is made with.
  static bool Available();

  // Lays Str[0, Length) out in the font selected into DC, right to left when RightToLeft;
  // false when the library does not (nothing is laid out then).
  bool Make(HDC DC, const wchar_t* Str, int Length, bool RightToLeft);
  void Clear();

  int Length() const { return static_cast<int>(FWidths.size()); }
  int32_t Width() const { return FWidth; }
  // The logical width of each character: its cluster's advances shared out, as an analysis
  // gives them.
  const std::vector<int32_t>& Widths() const { return FWidths; }
  // Where the caret stands before (leading) and after (trailing) character I.
  int32_t Leading(int I) const { return FLeading[static_cast<size_t>(I)]; }
  int32_t Trailing(int I) const { return FTrailing[static_cast<size_t>(I)]; }

  // Draws the text at X, Y with ExtTextOutW and Options (ETO_GLYPH_INDEX is added); each
  // character's width taken from Widths (Length of them) where given, so that what was spread
  // over the characters moves their glyphs.
  void Draw(HDC DC, int X, int Y, UINT Options, const int32_t* Widths) const;

 private:
  struct TItem {
    SCRIPT_ANALYSIS Analysis{};
    int FirstChar = 0;
    int CharCount = 0;
    int FirstGlyph = 0;
    int GlyphCount = 0;
    int32_t X = 0;  // of its left edge
  };
  std::vector<TItem> FItems;  // in visual order, left to right
  std::vector<WORD> FGlyphs;
  std::vector<int> FAdvances;
  std::vector<WORD> FClusters;  // per character, in its item's glyphs
  std::vector<int32_t> FWidths, FLeading, FTrailing;
  int32_t FWidth = 0;
};

}  // namespace lectara
