// Text and markup helpers shared by the HTML, CSS and OOXML writers: replacement, escaping,
// colours, font tags, charset names, XHTML attributes, OOXML properties, URLs and hints.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/LMFuncs.Color.h"
#include "foundation/LMTypes.h"

namespace lectara {

// Options of the HTML writers. The helpers here read only lmsoXHTML, whose bit (13, value
// 0x2000) is fixed.
enum TLMSaveOption : uint8_t {
  lmsoOverrideImages,
  lmsoFirstOnly,
  lmsoMiddleOnly,
  lmsoLastOnly,
  lmsoDefault0Style,
  lmsoForceNonTextCSS,
  lmsoUseCheckpointsNames,
  lmsoMarkersAsText,
  lmsoImageSizes,
  lmsoNoHypertextImageBorders,
  lmsoUseItemImageFileNames,
  lmsoInlineCSS,
  lmsoNoDefCSSStyle,
  lmsoXHTML,
  lmsoUTF8,
};
using TLMSaveOptions = TLMSet<TLMSaveOption>;

// The export formats that items and hints are written for.
enum TLMSaveFormat : uint8_t { lmsfText, lmsfHTML, lmsfRTF, lmsfDocX };

// The font properties the HTML font markup expresses: of a text style, or of a list marker's
// font. Size is in points; Height (pixels) is used by FontToCSS when Size is 0 or less.
enum class TLMHTMLScript : uint8_t { Normal, Subscript, Superscript };
struct TLMHTMLFont {
  std::wstring Name = L"Arial";
  int32_t Size = 10;
  int32_t Height = 0;
  TColor Color = clWindowText;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  TLMHTMLScript Script = TLMHTMLScript::Normal;
  int32_t VShift = 0;  // percent of the font height; used only when Script is Normal
  bool operator==(const TLMHTMLFont&) const = default;
};

// --- String replacement and small text helpers ---

// Replaces the first occurrence from the start until none is left (an occurrence formed by a
// replacement and the text after it is replaced too). A Replacement that contains Pattern
// would never end: such calls replace each original occurrence once instead.
void ReplaceAllA(TLMAnsiString& S, std::string_view Pattern, std::string_view Replacement);
void ReplaceAllW(TLMUnicodeString& S, std::wstring_view Pattern, std::wstring_view Replacement);
// Replaces every occurrence from left to right, resuming after the inserted text.
void ReplaceAllSafeA(TLMAnsiString& S, std::string_view Pattern, std::string_view Replacement);
void ReplaceAllSafeW(TLMUnicodeString& S, std::wstring_view Pattern, std::wstring_view Replacement);
void AppendWithSeparatorA(TLMAnsiString& S, std::string_view Add, std::string_view Separator);
void AppendWithSeparatorW(TLMUnicodeString& S, std::wstring_view Add, std::wstring_view Separator);
void AppendWithSpaceA(TLMAnsiString& S, std::string_view Add);
void AppendWithSpaceW(TLMUnicodeString& S, std::wstring_view Add);
TLMAnsiString ReplaceTabsA(std::string_view S, int N);
TLMRawByteString ReplaceTabsRawUnicode(const TLMRawByteString& RawText, int N);
// Every character the system does not class as a letter or digit becomes "_".
TLMUnicodeString ReplaceNonAlphaNumeric(std::wstring_view S);
// Every code unit below 128 that is one of the characters of Set becomes Ch.
void ReplaceCharsInSet(TLMUnicodeString& S, wchar_t Ch, std::string_view Set);

// --- Escaping ---

TLMAnsiString MakeHTMLStrA(std::string_view S, bool WithQuotes);
TLMUnicodeString MakeHTMLAttrStr(std::wstring_view S);
TLMUnicodeString MakeXMLStr(std::wstring_view S);
// Runs of n >= 2 spaces become n - 1 times "&nbsp;" and one space.
TLMAnsiString MakeHTMLTextA(std::string_view S, bool NoEscape, bool LastSpaceAsNbsp);
TLMUnicodeString MakeHTMLTextW(std::wstring_view S);
// "&amp;", "&lt;", "&gt;" or "&nbsp;" for &, <, > and U+00A0; empty for other characters.
TLMAnsiString CharToHTMLEntity(wchar_t Ch);

// --- Colours ---

TLMAnsiString ColorToHTMLStrA(TColor Color, bool Quoted);
TLMUnicodeString ColorToHTMLStrW(TColor Color, bool Quoted);
TLMAnsiString ColorToCSSStr(TColor Color);
TLMAnsiString ColorToOOXMLStr(TColor Color, bool AllowAuto);

// --- Font markup ---

int HTMLFontSizeFromPoints(int Points);
TLMAnsiString FontToCSS(const TLMHTMLFont& Font, bool WithFamily);
// The same with the family name in UTF-8 (UTF8 True) or the system code page (False), taken
// from the UTF-16 name so that no letter is lost on the way to UTF-8.
TLMAnsiString FontToCSS(const TLMHTMLFont& Font, bool WithFamily, bool UTF8);
// A font name as a CSS string in apostrophes, in UTF-8 or the system code page. Names come
// from files: the characters that would end the string, the style attribute or the style
// element it stands in (apostrophe, double quote, backslash, "<", ">", "&" and controls) are
// written as CSS escapes, which a browser reads back as the same characters.
TLMAnsiString CSSFontNameString(std::wstring_view Name, bool UTF8);
TLMUnicodeString GetHTMLOpenTags(const TLMHTMLFont& Style, const TLMHTMLFont& BaseStyle,
                                 bool Relative, TLMSaveOptions SaveOptions);
TLMAnsiString GetHTMLCloseTags(const TLMHTMLFont& Style, const TLMHTMLFont& BaseStyle,
                               bool Relative);
// A list marker's font against the text style around it: always relative, no scripts.
TLMUnicodeString GetHTMLOpenTagsForFont(const TLMHTMLFont& Font, const TLMHTMLFont& Style,
                                        bool WithFace, TLMSaveOptions SaveOptions);
TLMAnsiString GetHTMLCloseTagsForFont(const TLMHTMLFont& Font, const TLMHTMLFont& Style,
                                      bool WithFace);

// --- Charset names, XHTML and OOXML ---

TLMAnsiString CharsetToHTMLCharsetName(int Charset);
TLMAnsiString GetXHTMLEmptyTagEnd(TLMSaveOptions SaveOptions);
TLMAnsiString MakeHTMLBoolAttr(std::string_view Name, TLMSaveOptions SaveOptions);
TLMAnsiString IntToHTMLValueA(int32_t Value, TLMSaveOptions SaveOptions);
TLMUnicodeString IntToHTMLValueW(int32_t Value, TLMSaveOptions SaveOptions);
TLMAnsiString QuoteHTMLValueA(std::string_view Value, TLMSaveOptions SaveOptions);
// UTF-8 results.
TLMAnsiString MakeOOXMLTextStr(std::wstring_view S);
TLMAnsiString MakeOOXMLStr(std::wstring_view S);
TLMAnsiString MakeOOXMLAttrStr(std::wstring_view S);
TLMAnsiString MakeOOXMLURLStr(std::wstring_view URL, bool SpacesOnly);
TLMAnsiString MakeOOXMLBoolProp(std::string_view Name, bool Value);
TLMAnsiString MakeOOXMLValProp(std::string_view Name, std::string_view Value);
TLMAnsiString MakeOOXMLIntProp(std::string_view Name, int32_t Value);
TLMAnsiString MakeOOXMLColorProp(std::string_view Name, TColor Color);
TLMAnsiString GetOOXMLNamespaces(std::initializer_list<std::string_view> Prefixes);
// WordprocessingML elements whose children form a sequence of fixed order.
enum class TLMOOXMLSequence : uint8_t { ParagraphProperties, ListLevel, Style };
// Reorders a run of sibling elements (prefix "w:") into the order the standard gives the
// children of Sequence; elements it does not name keep their order after the named ones.
TLMAnsiString OrderOOXMLChildren(std::string_view Children, TLMOOXMLSequence Sequence);

// --- URLs and hints ---

TLMUnicodeString EncodeURLSpecialChars(std::wstring_view S);
TLMUnicodeString EncodeURLSpaces(std::wstring_view S);
// Percent sequences decode as UTF-8 and "+" becomes a space; encoded CR and LF stay encoded
// unless AllowCRLF.
TLMUnicodeString DecodeURL(std::wstring_view S, bool AllowCRLF);
TLMUnicodeString GetHintForExport(TLMSaveFormat SaveFormat, std::wstring_view Hint);

}  // namespace lectara
