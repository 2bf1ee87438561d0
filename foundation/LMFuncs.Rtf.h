// What styles, items and document parameters see of the RTF writer's font, colour and
// style-sheet tables, so that they can write RTF fragments without depending on the writer.
#pragma once

#include <cstdint>

#include "foundation/LMFuncs.Color.h"
#include "foundation/LMTypes.FontInfoProperty.h"

namespace lectara {

class TCustomLMFontInfo;
class TFont;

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

}  // namespace lectara
