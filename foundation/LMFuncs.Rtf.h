// What styles, items and document parameters see of the RTF writer's font, colour and
// style-sheet tables, so that they can write RTF fragments without depending on the writer.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/LMFuncs.Color.h"
#include "foundation/LMTypes.FontInfoProperty.h"
#include "foundation/LMTypes.h"

namespace lectara {

class TCustomLMFontInfo;
class TFont;
class TStream;

// Indexes are the RTF font, colour and style numbers (0-based). A font is identified by its
// name and charset: adding and looking up the same pair answers the same index.
class TCustomLMRTFTables {
 public:
  TCustomLMRTFTables() = default;
  TCustomLMRTFTables(const TCustomLMRTFTables&) = delete;
  TCustomLMRTFTables& operator=(const TCustomLMRTFTables&) = delete;
  virtual ~TCustomLMRTFTables() = default;

  virtual void ClearColors() = 0;
  virtual void ClearFonts() = 0;
  // Each colour is added once.
  virtual void AddColor(TColor Color) = 0;
  virtual int32_t AddFontFromStyle(const TCustomLMFontInfo& TextStyle) = 0;
  // Takes the style's name only with lmfiFontName and its charset only with lmfiCharset in
  // ValidProperties ("Arial" and charset 1 otherwise); with neither and not Root, adds nothing
  // and answers -1.
  virtual int32_t AddFontFromStyleEx(const TCustomLMFontInfo& TextStyle,
                                     TLMFontInfoProperties ValidProperties, bool Root) = 0;
  virtual int32_t AddFont(const TFont& Font) = 0;
  virtual int32_t GetColorIndex(TColor Color) = 0;
  virtual int32_t GetFontStyleIndex(const TCustomLMFontInfo& TextStyle) = 0;
  virtual int32_t GetFontIndex(const TFont& Font) = 0;

  // The style-sheet map: style template numbers in the order of the RTF style sheet. Writers
  // without a style sheet keep these defaults.
  virtual void ClearStyleSheetMap() {}
  virtual void AddStyleSheetMap(int32_t /*StyleTemplateNo*/) {}
  // The first position holding the number; with CharStyle, the next position when it holds
  // the same number again (the character style after a paragraph style of one template);
  // -1 when absent.
  virtual int32_t GetStyleSheetIndex(int32_t /*StyleTemplateNo*/, bool /*CharStyle*/) { return -1; }
};

// --- RTF text escaping ---

// 8-bit text escaped for RTF. Unless Raw or HexSpecials, "\", "{" and "}" get a backslash and,
// with FieldQuotes, a double quote gets two (a quote inside a field instruction); then the
// bytes are escaped by EscapeRTFBytes.
TLMAnsiString MakeRTFStrA(std::string_view S, bool Raw, bool UseKeywords, bool HexSpecials,
                          bool FieldQuotes);
// Control and non-ASCII bytes as \'hh (UseKeywords: 0x95 "\bullet ", 0xA0 "\~"); with
// HexSpecials also "\", "{" and "}".
void EscapeRTFBytes(TLMAnsiString& S, bool UseKeywords, bool HexSpecials);
// Inserts Prefix before every byte of S that is one of the bytes of Set.
void InsertBeforeCharsInSet(TLMAnsiString& S, std::string_view Prefix, std::string_view Set);

// UTF-16 raw text as RTF: ASCII escaped, typographic characters as keywords (unless Raw),
// everything else as "\uN " (N the unsigned code unit) followed, when Fallback or
// ForceFallback, by its 8-bit form in CodePage, with "\ucN" wherever the fallback length
// changes and the starting count (1 with Fallback, else 0) restored at the end. With
// FieldBackslashes a backslash is written as four (a backslash of a field instruction).
// An odd byte length raises ELumetraError.
void WriteUnicodeRTF(TStream& Stream, const TLMRawByteString& RawText, unsigned CodePage,
                     bool Fallback, bool ForceFallback, bool Raw, bool FieldBackslashes,
                     bool HexSpecials, bool FieldQuotes);
TLMAnsiString UnicodeToRTF(std::wstring_view Text, unsigned CodePage, bool Fallback,
                           bool ForceFallback, bool Raw, bool HexSpecials);
// The instruction of an RTF field.
TLMAnsiString UnicodeToRTFFieldInstr(std::wstring_view Text, unsigned CodePage, bool Fallback);
TLMAnsiString UnicodeToRTFPlain(std::wstring_view Text, unsigned CodePage, bool Fallback);

}  // namespace lectara
