// The graphic interface over Win32 GDI: measuring, placing and drawing text, and the device
// operations every other graphic interface inherits.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "styles/LMFontFaces.h"
#include "styles/LMGrIn.h"

namespace lectara {

// Glyph data made by TLMWinGraphicInterface. An empty vector stands for a block that was not
// made. All methods take the text's Length (characters).
class TLMWinGlyphDXData : public TCustomLMGlyphDXData {
 public:
  static constexpr uint32_t NoCharacter = 0xFFFFFFFF;

  // Glyph indexes of a shaped text, in display order; empty when the text was measured
  // without shaping.
  std::vector<uint16_t> PGlyphs;
  int32_t nGlyphs = 0;
  // For each character (logical position) the index of its glyph, which is also the index
  // of its advance in PDX.
  std::vector<uint32_t> POrder;
  // For each glyph index below Length the character placed there, or NoCharacter.
  std::vector<uint32_t> POrderRev;

  // True when Length <= 0 or some order entry is not 0: an order left all zero means the
  // placement did not reorder (a one-character text always looks so).
  bool CheckOrder(int Length) const;
  // Later characters sharing a glyph overwrite earlier ones; glyph indexes at or beyond
  // Length are not recorded.
  void FillReverseOrder(int Length);
  // PXL/PXR from the glyph advances in PDX walked in display order; characters without a
  // glyph keep -1.
  void FillCoordsBiDi(int Length);
  // PXL/PXR when PDX holds prefix extents.
  void FillCoordsLTR(int Length);
  // PXL/PXR when PDX holds advances.
  void FillCoordsLTR2(int Length);
  // Prefix extents in PDX become advances.
  void MakeCharWidthsLTR(int Length);
};

class TLMWinGraphicInterface : public TLMGraphicInterface {
 public:
  void TextOut(TCanvas& Canvas, int X, int Y, const void* Str, int Length, bool Unicode,
               bool ForMetafile) override;
  TSize TextSizeBasic(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                      bool BiDi) override;
  uint32_t GetOutlineTextMetrics(TCanvas& Canvas, uint32_t Size, OUTLINETEXTMETRICW* POTM) override;
  bool GetTextMetrics(TCanvas& Canvas, TEXTMETRICW& TM) override;
  bool FontHasLigationGlyphs(TCanvas& Canvas) override;
  void SetTextAlign(TCanvas& Canvas, uint32_t Flags) override;
  uint32_t GetTextAlign(TCanvas& Canvas) override;
  int GetTextCharacterExtra(TCanvas& Canvas) override;
  void SetTextCharacterExtra(TCanvas& Canvas, int CharExtra) override;
  void GetTextExtentExPoint(TCanvas& Canvas, const void* Str, int Length, int MaxExtent,
                            bool Unicode, bool BiDi, int32_t* PCoords, int& Fit,
                            TSize& Size) override;
  void SetLogFont(TCanvas& Canvas, const LOGFONTW& LogFont) override;
  HFONT SetFontHandle(TCanvas& Canvas, HFONT FontHandle) override;
  void SetDiagonalBrush(TCanvas& Canvas, TColor BackColor, TColor ForeColor, int XOrg,
                        int YOrg) override;
  TCanvas* CreateScreenCanvas() override;
  void DestroyScreenCanvas(TCanvas* Canvas) override;
  TCanvas* CreateCompatibleCanvas(TCanvas& Canvas) override;
  void DestroyCompatibleCanvas(TCanvas* Canvas) override;
  // A canvas on the current printer's device context; deleting the canvas releases the
  // device context. Errors of the platform printer object (no printer) reach the caller.
  TCanvas* CreatePrinterCanvas() override;
  void GetViewportExtEx(TCanvas& Canvas, TSize& Size) override;
  void GetViewportOrgEx(TCanvas& Canvas, TPoint& Point) override;
  void GetWindowExtEx(TCanvas& Canvas, TSize& Size) override;
  void GetWindowOrgEx(TCanvas& Canvas, TPoint& Point) override;
  void SetViewportExtEx(TCanvas& Canvas, int XExt, int YExt, TSize* Size) override;
  void SetViewportOrgEx(TCanvas& Canvas, int X, int Y, TPoint* Point) override;
  void SetWindowExtEx(TCanvas& Canvas, int XExt, int YExt, TSize* Size) override;
  void SetWindowOrgEx(TCanvas& Canvas, int X, int Y, TPoint* Point) override;
  int GetMapMode(TCanvas& Canvas) override;
  int SetMapMode(TCanvas& Canvas, int Mode) override;
  bool SetGraphicsMode(TCanvas& Canvas, bool Advanced) override;
  bool IsAdvancedGraphicsMode(TCanvas& Canvas) override;
  bool GetWorldTransform(TCanvas& Canvas, XFORM& XForm) override;
  bool SetWorldTransform(TCanvas& Canvas, const XFORM& XForm) override;
  bool ModifyWorldTransform(TCanvas& Canvas, const XFORM& XForm) override;
  void InvalidateRect(TWinControl* Control, const TRect* lpRect) override;
  void IntersectClipRect(TCanvas& Canvas, int X1, int Y1, int X2, int Y2) override;
  void ExcludeClipRect(TCanvas& Canvas, int X1, int Y1, int X2, int Y2) override;
  void IntersectClipRectEx(TCanvas& Canvas, int X1, int Y1, int X2, int Y2, HRGN& Rgn,
                           bool& RgnValid) override;
  void GetClipRgn(TCanvas& Canvas, HRGN& Rgn, bool& RgnValid) override;
  void RemoveClipRgn(TCanvas& Canvas, HRGN& Rgn, bool& RgnValid) override;
  void RestoreClipRgn(TCanvas& Canvas, HRGN Rgn, bool RgnValid) override;
  void IntersectClipRgn(TCanvas& Canvas, HRGN Rgn, bool RgnValid) override;
  void UnionClipRgn(TCanvas& Canvas, HRGN Rgn, bool RgnValid) override;
  void FreeClipRgn(HRGN Rgn, bool RgnValid) override;
  int SaveCanvasState(TCanvas& Canvas) override;
  void RestoreCanvasState(TCanvas& Canvas, int State) override;
  void FillColorRect(TCanvas& Canvas, const TRect& R, TColor Color) override;
  void Polyline(TCanvas& Canvas, const TPoint* Points, int Count) override;
  void DrawBitmap(TCanvas& Canvas, int X, int Y, TBitmap& bmp) override;
  void StretchDrawBitmap(TCanvas& Canvas, const TRect& R, TBitmap& bmp) override;
  // Through a halftone palette when UseHalftonePrinting is set, else as a device-independent
  // bitmap.
  void PrintBitmap(TCanvas& Canvas, const TRect& R, TBitmap& bmp) override;
  void DrawImageList(TCanvas& Canvas, TCustomImageList& ImageList, int Index, int X, int Y,
                     TColor BlendColor) override;
  int GetDeviceCaps(TCanvas& Canvas, int Index) override;
  void ConvertPenToGeometric(TCanvas& Canvas) override;
  void ConvertPenToCosmetic(TCanvas& Canvas) override;
  std::unique_ptr<TCustomLMGlyphDXData> GetGlyphDX(TCanvas& Canvas, const void* Str, int Length,
                                                   int SpaceCount, int ExtraSpaceWidth,
                                                   bool Unicode, bool BiDi, bool NeedDX,
                                                   bool NeedCoords, int LeftNoExpIndex,
                                                   int RightNoExpIndex) override;
  void TextOutWithDX(TCanvas& Canvas, int X, int Y, const void* Str, int Length, bool Unicode,
                     bool ForMetafile, const TCustomLMGlyphDXData& Data) override;
  int GetExpandableCharCount(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                             bool BiDi) override;
  void GetOutermostNonExpandableCharacters(TCanvas& Canvas, const void* Str, int Length,
                                           bool Unicode, bool BiDi, bool Left, bool Right,
                                           int& LeftIndex, int& RightIndex) override;
  bool GetCaretPositions(TCanvas& Canvas, const void* Str, int Length, int SpaceCount,
                         int ExtraSpaceWidth, bool Unicode, bool BiDi, int32_t* PCP,
                         int LeftNoExpIndex, int RightNoExpIndex) override;
  bool DoesTextOutSupportSpacing(int Length, bool BiDi) override;
  bool PreferMaxFit(TCanvas& Canvas, bool BiDi, bool UseFormatCanvas, int Length,
                    int EstimFit) override;

  // PDX (Length entries) := per-character advances; POrder (Length entries or nullptr) :=
  // for each character the index of its advance. With BiDi the advances come in display
  // order from a placement; when that fails, or without BiDi, in logical order.
  void GetDXAndOrder(TCanvas& Canvas, const void* Str, int Length, bool Unicode, bool BiDi,
                     int32_t* PDX, uint32_t* POrder);

  // Wraps a printer device context (owned from now on) in a canvas whose font measures at
  // the device's vertical resolution.
  static TCanvas* CreateCanvasOnPrinterDC(HDC DC);

 protected:
  // The device context with the canvas font selected: every text call measures with it.
  static HDC FontDC(TCanvas& Canvas);
  // FontDC with the canvas brush selected too: a solid brush paints the text background.
  static HDC TextDC(TCanvas& Canvas);
  // FontDC under Wine, whose GDI draws a character its font lacks as a box where Windows
  // links in another font: text is measured and drawn there in a face that has it
  // (TGlyphFallbackScope). nullptr elsewhere.
  static HDC GlyphFallbackDC(TCanvas& Canvas);
  // A TGlyphFallbackScope over FontDC(Canvas) under Wine, counted in FFallbackDepth while it
  // has another face selected: what is measured meanwhile is measured in that face, which no
  // cache keyed on the canvas font may learn.
  class TFallbackSelection {
   public:
    TFallbackSelection(TLMWinGraphicInterface& Gi, TCanvas& Canvas, const void* Str, int Length,
                       bool Unicode);
    ~TFallbackSelection();
    TFallbackSelection(const TFallbackSelection&) = delete;
    TFallbackSelection& operator=(const TFallbackSelection&) = delete;

   private:
    TGlyphFallbackScope FScope;
    int& FDepth;
  };
  int FFallbackDepth = 0;

  // Sets the character extra to 0 for one scope and back on every way out, because the
  // advances computed inside already contain it.
  class TCharExtraSuspension {
   public:
    TCharExtraSuspension(TLMGraphicInterface& gi, TCanvas& canvas);
    TCharExtraSuspension(const TCharExtraSuspension&) = delete;
    TCharExtraSuspension& operator=(const TCharExtraSuspension&) = delete;
    ~TCharExtraSuspension();
    // The character extra that was in force.
    int Extra() const { return FExtra; }

   private:
    TLMGraphicInterface& FGI;
    TCanvas& FCanvas;
    int FExtra;
  };

  // The arrays a character placement fills; nullptr for those not asked for. Each given
  // array holds at least Count entries (PGlyphs and PDX: as many as glyphs may come).
  struct TPlacementArrays {
    uint32_t* POrder = nullptr;
    int32_t* PDX = nullptr;
    char* PClass = nullptr;
    uint16_t* PGlyphs = nullptr;
    int Count = 0;
    int nGlyphs = 0;  // out: the glyphs the placement made
  };
  // One GetCharacterPlacement call: reorders, shapes (and ligates UTF-16 text, or 8-bit
  // text in a ligating font). Answers the width and height; it succeeded only when the
  // height is above 0. Virtual so that a failing placement can be brought about.
  virtual TSize DoGetCharacterPlacement(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                                        TPlacementArrays& Arrays);

 private:
  int GetBiDiCharExtraDelta(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                            int CharExtra);
  bool GetCaretPositionsBiDi(TCanvas& Canvas, const void* Str, int Length, int SpaceCount,
                             int ExtraSpaceWidth, bool Unicode, int32_t* PCP, int LeftNoExpIndex,
                             int RightNoExpIndex);
  bool GetCaretPositionsLTR(TCanvas& Canvas, const void* Str, int Length, int SpaceCount,
                            int ExtraSpaceWidth, bool Unicode, int32_t* PCP, int LeftNoExpIndex,
                            int RightNoExpIndex);
  // Prefix extents of the whole text (BiDi False) into PCoords[0..Length-1].
  void GetPrefixExtents(TCanvas& Canvas, const void* Str, int Length, bool Unicode, bool BiDi,
                        int32_t* PCoords);
};

}  // namespace lectara
