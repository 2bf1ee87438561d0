// What styles contribute to the export formats: CSS words shared by the text style and style
// sheet writers, and the list of distinct list CSS texts of one HTML export.
#pragma once

#include <memory>
#include <vector>

#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMTypes.h"
#include "styles/LMStyle.h"

namespace lectara {

// The font properties the HTML font markup expresses, of a platform font.
TLMHTMLFont HTMLFontOf(const TFont& font);
// The same of a text style, with its sub- or superscript and vertical shift.
TLMHTMLFont HTMLFontOf(const TCustomLMFontInfo& style);
// "ltr", "rtl", or "inherit" when unspecified.
TLMAnsiString BiDiModeToCSS(TLMBiDiMode mode);
// The text-decoration value of Style ("none" when it has none). An underline that has a type,
// a colour or a hover colour is left out: it is written as a bottom border instead. With
// Hover, the hover underline effect counts as underlining.
TLMAnsiString GetTextDecorationCSS(const TCustomLMFontInfo& style, bool hover);
// "border-bottom: ..." for an underline drawn as a bottom border; empty when there is none.
TLMAnsiString GetUnderlineBorderCSS(const TCustomLMFontInfo& style, bool hover);
// The border style and width (pixels) of an underline of a font of Size points.
TLMAnsiString UnderlineTypeToCSSBorder(TLMUnderlineType type, int32_t size);
// Code followed by Color's number in the RTF colour table; empty when the table lacks the
// colour, so the reader keeps its automatic colour instead of meeting a negative number.
TLMAnsiString RTFColorCode(const char* code, TCustomLMRTFTables& rtfTables, TColor color);
// The WordprocessingML shading element of a background colour ("auto" for none).
TLMAnsiString GetOOXMLShadingStr(TColor color);

// The distinct list CSS texts of one HTML export; an index is the number of the "list%d" (or
// "bullet%d") class that the text stands for.
class TLMHTMLListCSSList {
 public:
  TLMHTMLListCSSList() = default;
  TLMHTMLListCSSList(const TLMHTMLListCSSList&) = delete;
  TLMHTMLListCSSList& operator=(const TLMHTMLListCSSList&) = delete;

  // The index of the first text equal to Text, or -1.
  int Find(const TLMAnsiString& text) const;
  // Appends Text unless it is there; whether it was appended.
  bool Add(const TLMAnsiString& text);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TLMAnsiString& Text(int index) const { return FItems.at(index); }

 private:
  std::vector<TLMAnsiString> FItems;
};

}  // namespace lectara
