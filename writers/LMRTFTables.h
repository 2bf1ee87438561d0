// The font table, colour list and style-sheet map of one RTF save: positions in them are
// the font, colour and style numbers every RTF writer writes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Rtf.h"
#include "platform/Graphics.h"

namespace lectara {

class TLMListLevel;
class TLMStyle;

// The paragraph codes a style makes (style sheet, paragraph style number, and the list level
// whose indents replace the style's), the same throughout one save.
using TLMRTFParaCodes =
    std::map<std::tuple<const TLMStyle*, int32_t, const TLMListLevel*>, std::string>;

struct TLMRTFFontTableItem {
  std::wstring FontName;
  TFontCharset Charset = 1;  // 1 is DEFAULT_CHARSET
};

// A font is its face name (compared ignoring case, as the system's locale compares) and its
// charset; each pair has one entry.
class TLMRTFFontTable {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  const TLMRTFFontTableItem& Items(int32_t Index) const {
    return FItems.at(static_cast<size_t>(Index));
  }
  void Put(int32_t Index, const TLMRTFFontTableItem& Item) {
    FItems.at(static_cast<size_t>(Index)) = Item;
  }
  void Clear() { FItems.clear(); }
  // -1 when absent.
  int32_t Find(const std::wstring& FontName, TFontCharset Charset) const;
  int32_t AddUnique(const std::wstring& FontName, TFontCharset Charset);

 private:
  std::vector<TLMRTFFontTableItem> FItems;
};

class TLMRTFTables : public TCustomLMRTFTables {
 public:
  void ClearColors() override {
    FColorList.Clear();
    FColorIndex.clear();
  }
  void ClearFonts() override { FFontTable.Clear(); }
  // clNone and colours already present are not added (values compare exactly, so two system
  // colours of the same RGB are two entries).
  void AddColor(TColor Color) override;
  int32_t AddFontFromStyle(const TCustomLMFontInfo& TextStyle) override;
  int32_t AddFontFromStyleEx(const TCustomLMFontInfo& TextStyle,
                             TLMFontInfoProperties ValidProperties, bool Root) override;
  int32_t AddFont(const TFont& Font) override;
  int32_t GetColorIndex(TColor Color) override;
  int32_t GetFontStyleIndex(const TCustomLMFontInfo& TextStyle) override;
  int32_t GetFontIndex(const TFont& Font) override;
  void ClearStyleSheetMap() override { FStyleSheetMap.Clear(); }
  void AddStyleSheetMap(int32_t StyleTemplateNo) override { FStyleSheetMap.Add(StyleTemplateNo); }
  int32_t GetStyleSheetIndex(int32_t StyleTemplateNo, bool CharStyle) override;

  const TLMRTFFontTable& FontTable() const { return FFontTable; }
  const TLMColorList& ColorList() const { return FColorList; }
  const TLMIntegerList& StyleSheetMap() const { return FStyleSheetMap; }
  // Shared by every document of the save: a table's cells would otherwise each make the
  // codes of the same styles again.
  TLMRTFParaCodes& ParaCodes() { return FParaCodes; }

 private:
  TLMRTFParaCodes FParaCodes;
  TLMRTFFontTable FFontTable;
  TLMColorList FColorList;
  // Each colour's position in FColorList: a document of many coloured cells asks it per cell.
  std::unordered_map<int32_t, int32_t> FColorIndex;
  TLMIntegerList FStyleSheetMap;
};

}  // namespace lectara
