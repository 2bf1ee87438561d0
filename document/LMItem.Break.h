// The break item: a horizontal rule on a line of its own (solid, hollow, 3-D groove, dotted or
// dashed) and its forms in LMF, RTF, DocX, HTML and plain text.
#pragma once

#include <cstdint>

#include "document/LMItem.Rect.h"

namespace lectara {

class TLMGraphicInterface;

// Stored as its number in LMF header tails; a number outside becomes lmbsLine.
enum TLMBreakStyle : uint8_t { lmbsLine, lmbsRectangle, lmbs3d, lmbsDotted, lmbsDashed };
inline constexpr int32_t LMBreakStyleLast = lmbsDashed;
TLMBreakStyle BreakStyleFromNumber(int32_t Value);

class TLMBreakItemInfo : public TLMFullLineItemInfo {
  LECTARA_ITEM_CLASS(TLMBreakItemInfo)
 public:
  explicit TLMBreakItemInfo(TPersistent* LMData);
  TLMBreakItemInfo(TPersistent* LMData, TLMStyleLength ALineWidth, TLMBreakStyle AStyle,
                   TColor AColor);

  // ---- Fields ----
  TLMStyleLength LineWidth = 1;  // thickness, style sheet units
  TLMBreakStyle Style = lmbsLine;
  TColor Color = clNone;  // no colour: the colour of text style 0

  // Color, or the colour of text style 0 when it has none.
  TColor GetEffectiveColor(const TLMStyle* LMStyle) const;

  // ---- Overrides ----
  void Assign(const TCustomLMItemInfo* Source) override;
  using TLMFullLineItemInfo::Assign;
  void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;
  // LineWidth characters (at least 1): "-" for a rule thinner than 2 pixels, "=" otherwise.
  TLMRawByteString AsText(int32_t LineWidth, TPersistent* LMData, const TLMRawByteString& Text,
                          const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                          TLMCodePage CodePage) override;
  // Colour, style, width; a line ending after the tag is a 1-pixel solid rule without colour.
  bool ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool UTF8Strings,
                         bool& AssStyleNameUsed) override;
  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
               const TLMRawByteString& Name, TLMMultiDrawItemPart* Part, bool ForceSameAsPrev,
               const TLMScreenAndDevice* PSaD) override;
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  void FillRTFTables(TCustomLMRTFTables* RTFTables, TLMIntegerList* ListOverrideCountList,
                     TPersistent* LMData) override;
  void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                 TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void PaintFullWidth(int32_t Left, int32_t Right, int32_t Top, TCanvas* Canvas,
                      TLMItemDrawStates State, TLMStyle* Style, const TRect& ClipRect,
                      TLMDrawLineInfo* dli, int32_t ExtraX, int32_t ExtraY,
                      TLMPaintItemPart* PaintPart, bool ForMetafile) override;
  void Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t x2, bool Preview, bool Correction,
             const TLMScreenAndDevice* sad, TLMScroller* Viewer, TLMDrawLineInfo* dli, int32_t Part,
             TLMColorMode ColorMode, TPersistent* LMData, int32_t PageNo,
             bool ForMetafile) override;
  // The document width less 5 pixels on each side; 11 pixels high (2 × 5 + 1), or the rule's
  // width + 1 when it is above 10 pixels.
  void OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing, TCanvas* Canvas,
                        TPersistent* LMData, const TLMScreenAndDevice* sad, int32_t& HShift,
                        int32_t& Desc, bool NoCaching, bool Reformatting,
                        bool UseFormatCanvas) override;
  TLMRawByteString SaveLMFHeaderTail(TPersistent* LMData) override;
  // 200 LineWidth, 201 Style, 202 Color.
  bool SetExtraIntPropertyEx(int32_t Prop, int32_t Value) override;
  bool GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) override;
  void ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle, bool Recursive) override;
};

// A sunken frame: per pass, the left and top sides in Color1, the right and bottom sides in
// Color2, then R shrinks by 1 on every side. A frame lower than Passes gets only its left and
// top sides, shrinking at the top and bottom. Passes below 1 count as 1.
void DrawBreak3DFrame(TCanvas& Canvas, TRect R, TColor Color1, TColor Color2, int32_t Passes,
                      TLMGraphicInterface& GraphicInterface);

}  // namespace lectara
