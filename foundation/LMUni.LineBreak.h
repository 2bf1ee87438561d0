// Line-break classes of UTF-16 code units and the searches for line-break opportunities.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/LMTypes.h"

namespace lectara {

// Classes are numbered 0 to 21; 8 is given to no code unit.
constexpr int LineBreakClassCount = 22;

// Entries of the pair table (class before a possible break, class after it).
enum TLMLineBreakAction : uint8_t {
  lmlbDirect = 0,      // a break is allowed even with no space between the two characters
  lmlbIndirect = 1,    // allowed only when at least one space stands between them
  lmlbProhibited = 2,  // never, not even across spaces
};

// Line-break class (0..21) of one UTF-16 code unit. Unlisted code units, among them the
// space U+0020, CR, LF and every surrogate, are in class 12 (alphabetic).
int GetLineBreakClass(wchar_t Ch) noexcept;

// Pair table entry for two classes in 0..LineBreakClassCount-1.
TLMLineBreakAction GetLineBreakAction(int BeforeClass, int AfterClass) noexcept;

// Longest line that ends at or before the 0-based code-unit position Index of Text: answers
// the position k of the last code unit that stays on the line (the break falls after k),
// or -1 when there is no break opportunity before Index. AtTextEnd says that Index is the
// last position of the text; SkipSpaces moves Index back over spaces first. An Index
// outside the text answers -1.
int FindLineBreakBackward(std::wstring_view Text, int Index, bool AtTextEnd, bool SkipSpaces);

// First break opportunity in Text, which continues a preceding text whose last non-space
// character is PrevChar (0: none; then Text's first code unit takes its place) and which
// ended with spaces when PrevEndsWithSpace is set. Answers:
//  - -1: the break falls before Text, at the spaces that ended the preceding text;
//  - r >= 0 with LastChar = 0: the number of code units that stay before the break, not
//    counting the spaces just in front of it;
//  - with no break opportunity: the 1-based position of the last non-space code unit, and
//    LastChar that code unit (0 and a space when Text is all spaces).
// Empty Text answers 0 and leaves LastChar unchanged.
int FindLineBreakForward(std::wstring_view Text, wchar_t PrevChar, bool PrevEndsWithSpace,
                         wchar_t& LastChar);

// The same on raw item text holding UTF-16 code units, two bytes each, little-endian.
// Raises ELumetraError "Can't perform Unicode operation" when its byte length is odd.
int FindLineBreakForward(const TLMRawByteString& RawText, wchar_t PrevChar, bool PrevEndsWithSpace,
                         wchar_t& LastChar);

}  // namespace lectara
