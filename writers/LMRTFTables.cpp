// The font table, colour list and style-sheet map of one RTF save.
#include "writers/LMRTFTables.h"

#include "platform/StrUtils.h"
#include "styles/LMStyle.h"

namespace lectara {

int32_t TLMRTFFontTable::Find(const std::wstring& FontName, TFontCharset Charset) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Charset == Charset && AnsiCompareText(FItems[i].FontName, FontName) == 0)
      return static_cast<int32_t>(i);
  return -1;
}

// Returns the font's position, which is the number written after \f. Entries are appended, so
// numbers handed out earlier stay valid.
int32_t TLMRTFFontTable::AddUnique(const std::wstring& FontName, TFontCharset Charset) {
  const int32_t found = Find(FontName, Charset);
  if (found >= 0) return found;
  FItems.push_back({FontName, Charset});
  return Count() - 1;
}

void TLMRTFTables::AddColor(TColor Color) {
  if (Color == clNone) return;
  // The candidate position is the list's length before the addition. A new colour is then appended
  // exactly there, which keeps the map and the list in step.
  const auto [at, added] = FColorIndex.try_emplace(static_cast<int32_t>(Color), FColorList.Count());
  if (added) FColorList.Add(static_cast<int32_t>(Color));
}

int32_t TLMRTFTables::AddFontFromStyle(const TCustomLMFontInfo& TextStyle) {
  return FFontTable.AddUnique(TextStyle.GetFontName(), TextStyle.GetCharset());
}

// Falls back to Arial and the default charset for a property that is not valid. With only the
// charset valid, the entry is Arial in that charset; with neither valid and Root false, nothing is
// added and the result is -1.
int32_t TLMRTFTables::AddFontFromStyleEx(const TCustomLMFontInfo& TextStyle,
                                         TLMFontInfoProperties ValidProperties, bool Root) {
  std::wstring name = L"Arial";
  TFontCharset charset = 1;
  if (ValidProperties.Contains(lmfiFontName)) {
    name = TextStyle.GetFontName();
    Root = true;
  }
  if (ValidProperties.Contains(lmfiCharset)) {
    charset = TextStyle.GetCharset();
    Root = true;
  }
  return Root ? FFontTable.AddUnique(name, charset) : -1;
}

int32_t TLMRTFTables::AddFont(const TFont& Font) {
  return FFontTable.AddUnique(Font.GetName(), Font.GetCharset());
}

int32_t TLMRTFTables::GetColorIndex(TColor Color) {
  if (Color == clNone) return -1;
  const auto at = FColorIndex.find(static_cast<int32_t>(Color));
  return at == FColorIndex.end() ? -1 : at->second;
}

int32_t TLMRTFTables::GetFontStyleIndex(const TCustomLMFontInfo& TextStyle) {
  return FFontTable.Find(TextStyle.GetFontName(), TextStyle.GetCharset());
}

int32_t TLMRTFTables::GetFontIndex(const TFont& Font) {
  return FFontTable.Find(Font.GetName(), Font.GetCharset());
}

// A template with two neighbouring entries has its paragraph style first and its character style
// second. In the map 0, -1, 1, 1, 2, template 1 gives 2, or 3 for the character style; template 2
// gives 4 either way.
int32_t TLMRTFTables::GetStyleSheetIndex(int32_t StyleTemplateNo, bool CharStyle) {
  const int32_t i = FStyleSheetMap.IndexOf(StyleTemplateNo);
  if (i < 0) return -1;
  if (CharStyle && i + 1 < FStyleSheetMap.Count() && FStyleSheetMap.Get(i + 1) == StyleTemplateNo)
    return i + 1;
  return i;
}

}  // namespace lectara
