// Text that Wine's Uniscribe cannot analyse without a page fault, recognised before the
// analysis so that the graphic interface measures and draws it by GDI instead.
#pragma once

#include <cstdint>
#include <string>

namespace lectara {

// Wine's version as its ntdll answers (wine_get_version), empty on Windows.
const std::string& WineVersion();

// Wine's mark positioning reads outside its arrays when a combining mark is the first
// glyph of a shaped item: a mark that begins an item (no letter of its own script before
// it), or a mark that ends a right-to-left item on a glyph that may be a ligature (the
// lam-alef of "alef lam alef fathatan"). Under 64-bit Wine that read is a page fault in
// gdi32; under 32-bit Wine a wrong mark offset. True when Str[0, Length) holds such a mark;
// the test is by characters, so it also catches sequences that a given font would have
// shaped safely.
bool MarkMayBeginShapedItem(const wchar_t* Str, int Length);

// Wine's shaping also writes past its glyph buffer on long runs of marks on one base: every
// mark after the first gets two glyphs (Hebrew and Thai in any font), while the buffer holds
// 1.5 glyphs per character and 16 more, so that a Hebrew letter with 38 points or a Thai one
// with 42 marks corrupts the heap; an Arabic letter with 28 of its vowel marks faults too.
// Real text puts a few marks on a letter; Unicode's stream-safe text has at most 30. True
// when Str[0, Length) holds more than MaxWineMarkRun marks in a row, or where letters with
// four marks or more each go on long enough to fill the buffer's 16 spare glyphs (half of
// them kept in reserve): fully pointed Hebrew with cantillation can do that without any
// long run.
constexpr int MaxWineMarkRun = 16;
constexpr int MaxWineMarkExcess = 16;  // in half glyphs
bool HasLongMarkRun(const wchar_t* Str, int Length);

// MarkMayBeginShapedItem or HasLongMarkRun, asked only where the library is Wine's.
bool NeedsGdiForWineMarks(const wchar_t* Str, int Length);

// The ExtTextOutW options that draw Str[0, Length) without that fault: Wine's ExtTextOutW
// (and TextOutW) shapes with the same code unless told ETO_IGNORELANGUAGE, so text with a
// long run of marks is drawn with it, as the characters' own glyphs in logical order, which
// is what GetTextExtentExPointW measured. Its GetCharacterPlacementW only reorders and its
// extents do not shape: they need nothing. 0 for all other text and on Windows.
uint32_t WineSafeTextOutOptions(const wchar_t* Str, int Length);

}  // namespace lectara
