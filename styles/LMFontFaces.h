// The font faces installed on the system, and the rules that pick an installed face where a
// document names one that is missing or that lacks the glyphs of its text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Win32.h"

namespace lectara {

// The kinds of face a document may state beside a name (RTF's font families).
enum class TLMFaceKind : uint8_t { Unknown, Serif, Sans, Mono };

// Whether a face of that name is installed, or named by the system's font substitutes
// (compared without regard to case).
bool IsFaceInstalled(const std::wstring& Face);

// The face to use for a document's Face: Face itself when installed; else Alt when that is
// installed; else an installed face of Kind (a serif, sans or monospace face); else Face, left
// to the system's own mapping.
std::wstring InstalledFaceFor(const std::wstring& Face, const std::wstring& Alt, TLMFaceKind Kind);

// The face that draws the characters of Str[0, Length) that the font selected into DC lacks:
// an installed face that has them all, preferring one of the selected font's own kind; empty
// when the font lacks none of them or no installed face has them all. Characters below
// U+0250 (Latin) are taken as present. The one rule for screen and printer alike.
// Counts, when given, says which characters count at all (those another fallback draws need
// not).
std::wstring GlyphFallbackFace(HDC DC, const wchar_t* Str, int Length,
                               const std::function<bool(wchar_t)>& Counts = {});

// Whether Str[0, Length) holds a character that counts (as Counts says; all from U+0250 when
// it is empty), that the font selected into DC lacks and that an installed face has. Unlike
// GlyphFallbackFace's, its answer for a text holds for every text that contains it.
bool HasGlyphsToFallBack(HDC DC, const wchar_t* Str, int Length,
                         const std::function<bool(wchar_t)>& Counts = {});

// For its lifetime, the font selected into DC is the selected one's size and style in the
// GlyphFallbackFace of Str[0, Length) (the face that has what the font lacks), wherever there
// is one; the font is selected back when it ends. 8-bit text is left as it is.
class TGlyphFallbackScope {
 public:
  TGlyphFallbackScope(HDC DC, const void* Str, int Length, bool Unicode,
                      const std::function<bool(wchar_t)>& Counts = {});
  ~TGlyphFallbackScope();
  TGlyphFallbackScope(const TGlyphFallbackScope&) = delete;
  TGlyphFallbackScope& operator=(const TGlyphFallbackScope&) = delete;
  bool Active() const { return FDC != nullptr; }

 private:
  HDC FDC = nullptr;
  HGDIOBJ FOld = nullptr;
  HFONT FFont = nullptr;
};

// Forgets the installed faces and what is known of their glyphs (for tests that install or
// remove a font).
void ForgetInstalledFaces();

}  // namespace lectara
