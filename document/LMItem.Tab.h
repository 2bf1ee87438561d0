// The tab item: a tab character as an item of its own, so that layout can stretch it to the
// next tab stop; it remembers the text style it is drawn in and an optional leader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/LMItem.Rect.h"
#include "styles/LMStyle.Sheet.h"

namespace lectara {

class TLMTabItemInfo : public TLMSimpleRectItemInfo {
  LECTARA_ITEM_CLASS(TLMTabItemInfo)
 public:
  static constexpr int32_t TabStyleNo = -12;
  explicit TLMTabItemInfo(TPersistent* LMData) : TLMSimpleRectItemInfo(LMData) {
    StyleNo = TabStyleNo;
  }

  // ---- Fields ----
  // The text style; 2147483647: the default text style of the paragraph.
  int32_t FTextStyleNo = LMDefaultParaTextStyle;
  // Repeated across the tab; empty: none. Layout sets it, LMF does not keep it.
  std::wstring Leader;

  int32_t GetTextStyleNo() const { return FTextStyleNo; }
  void SetTextStyleNo(int32_t Value) { FTextStyleNo = Value; }

  // ---- Overrides ----
  int32_t GetAssociatedTextStyleNo() const override { return FTextStyleNo; }
  void SetAssociatedTextStyleNo(int32_t Value) override { FTextStyleNo = Value; }
  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  void MarkStylesInUse(TLMDeleteUnusedStylesData& Data) override;
  void UpdateStyles(TLMDeleteUnusedStylesData& Data) override;
  void ApplyStyleConversion(TPersistent* LMData, int32_t ItemNo, int32_t UserData,
                            TLMEStyleConversionType ConvType, bool Recursive) override;
  // The height and descent of the text style's font; width 0 (layout widens it).
  void OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing, TCanvas* Canvas,
                        TPersistent* LMData, const TLMScreenAndDevice* sad, int32_t& HShift,
                        int32_t& Desc, bool NoCaching, bool Reformatting,
                        bool UseFormatCanvas) override;
  void Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State, TLMDrawLineInfo* dli,
             TPersistent* LMData, bool ForMetafile) override;
  void Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t x2, bool Preview, bool Correction,
             const TLMScreenAndDevice* sad, TLMScroller* Viewer, TLMDrawLineInfo* dli, int32_t Part,
             TLMColorMode ColorMode, TPersistent* LMData, int32_t PageNo,
             bool ForMetafile) override;
  // One header line, no data lines.
  void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
               const TLMRawByteString& Name, TLMMultiDrawItemPart* Part, bool ForceSameAsPrev,
               const TLMScreenAndDevice* PSaD) override;
  TLMRawByteString SaveLMFHeaderTail(TPersistent* LMData) override;
  // The text style; an empty tail keeps the style the item had.
  bool ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool UTF8Strings,
                         bool& AssStyleNameUsed) override;
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                 TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;
  // One TAB (in the encoding asked).
  TLMRawByteString AsText(int32_t LineWidth, TPersistent* LMData, const TLMRawByteString& Text,
                          const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                          TLMCodePage CodePage) override;

  // The text style the tab is measured and drawn in (see the class comment of the field);
  // a style the template adaptation changes is written back into the item.
  int32_t GetTabTextStyle(TPersistent* LMData);
  void DrawTab(TCanvas& Canvas, int32_t x, int32_t y, TLMDrawLineInfo& dli, TPersistent* LMData,
               TLMTextDrawStates DrawState, bool CanUseCustomPPI, bool RTL,
               bool ShowSpecialCharacters, bool Printing, bool ForMetafile, TLMColorMode ColorMode);
};

// Left ends of the leader copies in a tab from x, w wide, of a leader L wide: x + L, x + 2L, …
// as long as a copy ends no later than x + w − L (one leader width stays free at both ends).
std::vector<int32_t> TabLeaderPositions(int32_t x, int32_t w, int32_t L);

// The special-character arrow of a tab in the rectangle R: its shaft from (X1, Y1) back to
// (X0 − 1, Y1) and three head lines (each x, top, bottom exclusive).
struct TLMTabArrow {
  int32_t X0, X1, Y1;
  struct Line {
    int32_t x, top, bottom;
  };
  Line Head[3];
};
TLMTabArrow TabArrowGeometry(const TRect& R, bool RTL);

}  // namespace lectara
