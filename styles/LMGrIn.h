// The abstract graphic interface through which the engine measures and draws all text.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

namespace lectara {

// Controls and image lists come with later subsystems; only their names are needed here.
class TWinControl;
class TCustomImageList;

// Advances and per-character coordinates of one text, made by GetGlyphDX and owned by its
// caller. An empty vector stands for a block that was not made.
class TCustomLMGlyphDXData : public TObject {
 public:
  // What TextOutWithDX of the same implementation draws with: one advance per glyph in
  // display order (GDI shaping) or one per character.
  std::vector<int32_t> PDX;
  // Left and right x of each character (logical order), relative to the text origin;
  // made only when coordinates were asked for.
  std::vector<int32_t> PXL;
  std::vector<int32_t> PXR;
};

// Widths of the invisible characters on the current canvas, measured at most once per pass;
// -1 = not yet measured.
struct TLMStringAdjRecord {
  int32_t ZWSWidth = -1;  // U+200B zero-width space
  int32_t SHRWidth = -1;  // U+00AD soft hyphen
  int32_t WJWidth = -1;   // U+2060 word joiner
};

// The font that was selected in the destination canvas before CopyCanvasFont.
struct TLMCanvasStoreFontParams {
  HFONT FontHandle = nullptr;
};

// What ScaleCanvasTransform replaced: window extent and origin, or the world transform.
struct TLMCanvasStoreTransformParams {
  TSize wesz;
  TPoint wopt;
  XFORM XForm{};
};

// One contiguous x range of a character range; further ranges (reordered text) are chained
// in logical order and owned by the first record.
struct TLMCoordRangeRecord {
  int32_t Left = 0;
  int32_t Right = 0;
  std::unique_ptr<TLMCoordRangeRecord> PNext;

  TLMCoordRangeRecord() = default;
  TLMCoordRangeRecord(int32_t left, int32_t right) : Left(left), Right(right) {}
  TLMCoordRangeRecord(const TLMCoordRangeRecord&) = delete;
  TLMCoordRangeRecord& operator=(const TLMCoordRangeRecord&) = delete;
  ~TLMCoordRangeRecord();
};

// Conventions of every operation:
// - Text is (Str, Length, Unicode): Length UTF-16 code units when Unicode, else Length 8-bit
//   characters in the code page of the canvas font's charset; not zero-terminated, the
//   caller's. BiDi says the text lies in a bidirectional context.
// - Character positions are 0-based, in logical (storage) order; coordinates are logical
//   units of the canvas relative to the text origin unless said otherwise.
// - Justification: SpaceCount > 0 spreads ExtraSpaceWidth (negative shrinks) over that many
//   spaces, SpaceCount = -100 over all expandable characters, 0 asks for none.
//   LeftNoExpIndex and RightNoExpIndex are 0-based positions left alone by inter-character
//   spreading, -1 for none.
// - A saved clip region is (Rgn, RgnValid): saving always creates a region object, RgnValid
//   says whether the canvas had a clip region, and every saved pair is released once, by
//   FreeClipRgn or RestoreClipRgn.
// The object has no state; one serves every document of a style sheet. Operations that have
// no meaning here raise EAbstractError until a descendant overrides them.
class TLMGraphicInterface : public TObject {
 public:
  static constexpr int32_t MaxExtentUnlimited = 2147483647;
  static constexpr int32_t SpreadOverAllCharacters = -100;

  TLMGraphicInterface() = default;

  // ---- The virtual operations, in the order descendants override them. ----
  virtual void TextOut(TCanvas& Canvas, int X, int Y, const void* Str, int Length, bool Unicode,
                       bool ForMetafile);
  // Size as drawn with the current font and character extra, invisible characters included.
  virtual TSize TextSizeBasic(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                              bool BiDi);
  virtual uint32_t GetOutlineTextMetrics(TCanvas& Canvas, uint32_t Size, OUTLINETEXTMETRICW* POTM);
  virtual bool GetTextMetrics(TCanvas& Canvas, TEXTMETRICW& TM);
  virtual bool FontHasLigationGlyphs(TCanvas& Canvas);
  virtual void SetTextAlign(TCanvas& Canvas, uint32_t Flags);
  // The right-to-left reading flag 0x100 chooses right-to-left shaping.
  virtual uint32_t GetTextAlign(TCanvas& Canvas);
  virtual int GetTextCharacterExtra(TCanvas& Canvas);
  virtual void SetTextCharacterExtra(TCanvas& Canvas, int CharExtra);
  // Fit := how many characters from the start fit into MaxExtent (MaxExtentUnlimited for no
  // limit); Size := their size, or the whole text's when all fit. With PCoords,
  // PCoords[i] := width of the first i+1 characters, at least for i below Fit.
  virtual void GetTextExtentExPoint(TCanvas& Canvas, const void* Str, int Length, int MaxExtent,
                                    bool Unicode, bool BiDi, int32_t* PCoords, int& Fit,
                                    TSize& Size);
  // Creates that font and makes it the canvas font.
  virtual void SetLogFont(TCanvas& Canvas, const LOGFONTW& LogFont);
  // The font the canvas would select.
  virtual HFONT GetFontHandle(TCanvas& Canvas);
  // Selects the font into the device directly, bypassing the canvas font, and returns the
  // previously selected one.
  virtual HFONT SetFontHandle(TCanvas& Canvas, HFONT FontHandle);
  // Canvas brush := diagonal hatch in ForeColor over an opaque BackColor, origin (XOrg, YOrg).
  virtual void SetDiagonalBrush(TCanvas& Canvas, TColor BackColor, TColor ForeColor, int XOrg,
                                int YOrg);
  // Partners: DestroyScreenCanvas releases what CreateScreenCanvas made, and so on.
  virtual TCanvas* CreateScreenCanvas();
  virtual void DestroyScreenCanvas(TCanvas* Canvas);
  // A memory canvas with the graphics mode, world transform and font resolution of Canvas.
  virtual TCanvas* CreateCompatibleCanvas(TCanvas& Canvas);
  virtual void DestroyCompatibleCanvas(TCanvas* Canvas);
  // nullptr when no printer device context can be made; the caller releases it.
  virtual TCanvas* CreatePrinterCanvas();
  virtual void GetViewportExtEx(TCanvas& Canvas, TSize& Size);
  virtual void GetViewportOrgEx(TCanvas& Canvas, TPoint& Point);
  virtual void GetWindowExtEx(TCanvas& Canvas, TSize& Size);
  virtual void GetWindowOrgEx(TCanvas& Canvas, TPoint& Point);
  // The pointers, when given, receive the previous values.
  virtual void SetViewportExtEx(TCanvas& Canvas, int XExt, int YExt, TSize* Size);
  virtual void SetViewportOrgEx(TCanvas& Canvas, int X, int Y, TPoint* Point);
  virtual void SetWindowExtEx(TCanvas& Canvas, int XExt, int YExt, TSize* Size);
  virtual void SetWindowOrgEx(TCanvas& Canvas, int X, int Y, TPoint* Point);
  virtual int GetMapMode(TCanvas& Canvas);
  virtual int SetMapMode(TCanvas& Canvas, int Mode);
  // Answers whether the mode was advanced before.
  virtual bool SetGraphicsMode(TCanvas& Canvas, bool Advanced);
  virtual bool IsAdvancedGraphicsMode(TCanvas& Canvas);
  virtual bool GetWorldTransform(TCanvas& Canvas, XFORM& XForm);
  virtual bool SetWorldTransform(TCanvas& Canvas, const XFORM& XForm);
  // XForm is applied first (left multiplication).
  virtual bool ModifyWorldTransform(TCanvas& Canvas, const XFORM& XForm);
  // The whole window when lpRect is nullptr; never erases.
  virtual void InvalidateRect(TWinControl* Control, const TRect* lpRect);
  virtual void IntersectClipRect(TCanvas& Canvas, int X1, int Y1, int X2, int Y2);
  virtual void ExcludeClipRect(TCanvas& Canvas, int X1, int Y1, int X2, int Y2);
  virtual void IntersectClipRectEx(TCanvas& Canvas, int X1, int Y1, int X2, int Y2, HRGN& Rgn,
                                   bool& RgnValid);
  virtual void GetClipRgn(TCanvas& Canvas, HRGN& Rgn, bool& RgnValid);
  virtual void RemoveClipRgn(TCanvas& Canvas, HRGN& Rgn, bool& RgnValid);
  // No clipping when RgnValid is false; frees the region either way.
  virtual void RestoreClipRgn(TCanvas& Canvas, HRGN Rgn, bool RgnValid);
  // Removes all clipping when RgnValid is false.
  virtual void IntersectClipRgn(TCanvas& Canvas, HRGN Rgn, bool RgnValid);
  // Nothing when RgnValid is false.
  virtual void UnionClipRgn(TCanvas& Canvas, HRGN Rgn, bool RgnValid);
  // Frees the region object whatever RgnValid says.
  virtual void FreeClipRgn(HRGN Rgn, bool RgnValid);
  virtual int SaveCanvasState(TCanvas& Canvas);
  virtual void RestoreCanvasState(TCanvas& Canvas, int State);
  virtual void FillRect(TCanvas& Canvas, const TRect& R);
  // Solid colour, leaving the canvas brush as it is.
  virtual void FillColorRect(TCanvas& Canvas, const TRect& R, TColor Color);
  virtual void Rectangle(TCanvas& Canvas, int X1, int Y1, int X2, int Y2);
  virtual void Polyline(TCanvas& Canvas, const TPoint* Points, int Count);
  virtual void Polygon(TCanvas& Canvas, std::span<const TPoint> Points);
  virtual void DrawFocusRect(TCanvas& Canvas, const TRect& Rect);
  virtual void MoveTo(TCanvas& Canvas, int X, int Y);
  virtual void LineTo(TCanvas& Canvas, int X, int Y);
  virtual void DrawBitmap(TCanvas& Canvas, int X, int Y, TBitmap& bmp);
  virtual void StretchDrawBitmap(TCanvas& Canvas, const TRect& R, TBitmap& bmp);
  virtual void DrawGraphic(TCanvas& Canvas, int X, int Y, TGraphic& Graphic);
  virtual void StretchDrawGraphic(TCanvas& Canvas, const TRect& R, TGraphic& Graphic);
  // Draws a bitmap into R on a printer canvas.
  virtual void PrintBitmap(TCanvas& Canvas, const TRect& R, TBitmap& bmp);
  virtual void CopyRect(TCanvas& DestCanvas, const TRect& Dest, TCanvas& SourceCanvas,
                        const TRect& Source);
  // BlendColor clNone: no blending.
  virtual void DrawImageList(TCanvas& Canvas, TCustomImageList& ImageList, int Index, int X, int Y,
                             TColor BlendColor);
  virtual int GetDeviceCaps(TCanvas& Canvas, int Index);
  virtual void ConvertPenToGeometric(TCanvas& Canvas);
  virtual void ConvertPenToCosmetic(TCanvas& Canvas);
  // Measures (and shapes) the text, applies the character extra and the spreading; PXL and
  // PXR are made only with NeedCoords.
  virtual std::unique_ptr<TCustomLMGlyphDXData> GetGlyphDX(TCanvas& Canvas, const void* Str,
                                                           int Length, int SpaceCount,
                                                           int ExtraSpaceWidth, bool Unicode,
                                                           bool BiDi, bool NeedDX, bool NeedCoords,
                                                           int LeftNoExpIndex, int RightNoExpIndex);
  // Draws with the advances of Data, made by GetGlyphDX of the same implementation,
  // possibly on another canvas.
  virtual void TextOutWithDX(TCanvas& Canvas, int X, int Y, const void* Str, int Length,
                             bool Unicode, bool ForMetafile, const TCustomLMGlyphDXData& Data);
  // Character starts whose advance is not zero: what inter-character spreading widens.
  virtual int GetExpandableCharCount(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                                     bool BiDi);
  // The characters at the visual ends that inter-character spreading leaves alone; -1 when
  // there is none or the side was not asked for.
  virtual void GetOutermostNonExpandableCharacters(TCanvas& Canvas, const void* Str, int Length,
                                                   bool Unicode, bool BiDi, bool Left, bool Right,
                                                   int& LeftIndex, int& RightIndex);
  // PCP[0..Length]: PCP[0] the caret before the first character, PCP[i+1] after character i.
  virtual bool GetCaretPositions(TCanvas& Canvas, const void* Str, int Length, int SpaceCount,
                                 int ExtraSpaceWidth, bool Unicode, bool BiDi, int32_t* PCP,
                                 int LeftNoExpIndex, int RightNoExpIndex);
  // False: text drawn with a character extra must go through GetGlyphDX and TextOutWithDX.
  virtual bool DoesTextOutSupportSpacing(int Length, bool BiDi);
  // Whether fitting should use one MaxFit query rather than measuring prefixes; EstimFit is
  // the expected number of fitting characters.
  virtual bool PreferMaxFit(TCanvas& Canvas, bool BiDi, bool UseFormatCanvas, int Length,
                            int EstimFit);

  // ---- Text size with the invisible-character correction. ----
  TSize TextSize(TCanvas& Canvas, const void* Str, int Length, bool Unicode, bool BiDi);
  int TextWidth(TCanvas& Canvas, const std::wstring& S);
  int TextHeight(TCanvas& Canvas, const std::wstring& S);
  static void InitLMStringAdjRecord(TLMStringAdjRecord& Rec) { Rec = TLMStringAdjRecord{}; }
  // Zero or negative: minus the widths of the soft hyphens (and, before Vista, zero-width
  // spaces and word joiners) of UTF-16 text, each measured once through Rec.
  int GetTextWidthAdjustingDeltaEx(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                                   TLMStringAdjRecord& Rec);
  int GetTextWidthAdjustingDelta(TCanvas& Canvas, const void* Str, int Length, bool Unicode);
  // Removes invisible-character widths from Length prefix extents of UTF-16 text.
  static void AdjustCoordArray(const wchar_t* Str, int Length, int32_t* PCoords);
  void MaxFit(TCanvas& Canvas, const void* Str, int Length, int Width, bool Unicode, bool BiDi,
              int& Fit, TSize& Size);

  // ---- Shapes and auxiliary lines. ----
  void Ellipse(TCanvas& Canvas, int X1, int Y1, int X2, int Y2);
  void Line(TCanvas& Canvas, int X1, int Y1, int X2, int Y2);
  // The dotted vertical caret of a drag-and-drop target, Y1..Y2 inclusive.
  void LineDragDropCaret(TCanvas& Canvas, int X, int Y1, int Y2);
  // Dotted lines shown while a table column or row is resized.
  void DrawTableResizeVLine(TCanvas& Canvas, int X, int Y1, int Y2);
  void DrawTableResizeHLine(TCanvas& Canvas, int X1, int X2, int Y);

  // ---- Origin and scale of the device. ----
  // Shifts everything drawn afterwards by (DX, DY).
  void MoveWindowOrgAdvanced(TCanvas& Canvas, int DX, int DY);
  // Makes drawing ScaleFactor times smaller until RestoreCanvasTransform.
  void ScaleCanvasTransform(TCanvas& Canvas, TLMCanvasStoreTransformParams& OldState,
                            int ScaleFactor);
  void RestoreCanvasTransform(TCanvas& Canvas, const TLMCanvasStoreTransformParams& OldState);

  // ---- Fonts across canvases. ----
  // DestCanvas gets the text alignment, character extra and selected font of SourceCanvas;
  // FinalizeCopyCanvasFont selects the saved font again (alignment and extra stay).
  void CopyCanvasFont(TCanvas& SourceCanvas, TCanvas& DestCanvas,
                      TLMCanvasStoreFontParams& OldState);
  void FinalizeCopyCanvasFont(TCanvas& SourceCanvas, TCanvas& DestCanvas,
                              const TLMCanvasStoreFontParams& OldState);
  // Draws on Canvas with the character positions measured on RefCanvas.
  void TextOutRef(TCanvas& Canvas, TCanvas& RefCanvas, int X, int Y, const void* Str, int Length,
                  bool Unicode, bool BiDi, bool ForMetafile, int LeftNoExpIndex,
                  int RightNoExpIndex);

  // ---- Character ranges. ----
  // x ranges covered by characters CharIndex1..CharIndex2 (inclusive, 0-based; clamped to
  // the text); touching ranges merge, apart ones are chained in logical order.
  void GetTextRangeCoords(TCanvas& Canvas, const void* Str, int Length, int SpaceCount,
                          int ExtraSpaceWidth, bool Unicode, bool BiDi, int CharIndex1,
                          int CharIndex2, TLMCoordRangeRecord& Coords, int LeftNoExpIndex,
                          int RightNoExpIndex);
  static void FreeAdditionalCoordRangeRecords(TLMCoordRangeRecord& Coords) { Coords.PNext.reset(); }
  // Clips Canvas so that only characters CharIndex1..CharIndex2 of a text drawn at TextLeft
  // are painted (Left: left edge of the draw item; Top, Bottom: its vertical extent),
  // measured on RefCanvas. False, leaving the clip alone, for an empty range.
  bool ApplyTextRangeRegion(TCanvas& Canvas, TCanvas& RefCanvas, const void* Str, int Length,
                            int SpaceCount, int ExtraSpaceWidth, bool Unicode, bool BiDi,
                            int CharIndex1, int CharIndex2, int Left, int TextLeft, int Top,
                            int Bottom, int LeftNoExpIndex, int RightNoExpIndex);

  // ---- Justification spreading over advance arrays (POrder maps logical position k to the
  // index of its advance; nullptr: k itself) and over coordinate arrays. ----
  static void ExpandSpacesInDX(const void* Str, int Length, bool Unicode, int32_t* PDX,
                               int SpaceCount, int ExtraSpacing, const uint32_t* POrder);
  static void DistributeSpacingToDX(const void* Str, int Length, bool Unicode, int32_t* PDX,
                                    int ExtraSpacing, int LeftNoExpIndex, int RightNoExpIndex,
                                    const uint32_t* POrder);
  // PCoordsL, PCoordsR: Length entries; PCP: Length+1 caret positions or nullptr.
  static void ExpandSpacesInCoords(const void* Str, int Length, bool Unicode, int32_t* PCoordsL,
                                   int32_t* PCoordsR, int32_t* PCP, int SpaceCount,
                                   int ExtraSpacing);
  static void DistributeSpacingInCoords(const void* Str, int Length, bool Unicode,
                                        int32_t* PCoordsL, int32_t* PCoordsR, int32_t* PCP,
                                        int ExtraSpacing, int LeftNoExpIndex, int RightNoExpIndex);

  // Which positions of a text are character starts: all of them for 8-bit text or outside
  // the NT family; for UTF-16 text the grapheme-cluster starts (combining marks, the second
  // half of a surrogate pair and joined characters are not). Str nullptr: every position.
  static std::vector<bool> GetCharacterStarts(const void* Str, int Length, bool Unicode);

 protected:
  // Adds CharExtra to the Length advances of PDX at character starts; a negative extra never
  // makes a positive advance smaller than 1.
  static void ApplyCharExtraToDX(const void* Str, int Length, bool Unicode, int32_t* PDX,
                                 int CharExtra);
  // What ApplyCharExtraToDX would add to the total width, without changing PDX.
  static int GetCharExtraWidthDelta(const void* Str, int Length, bool Unicode, const int32_t* PDX,
                                    int CharExtra);
};

// Text on a canvas turned by a quarter (a turned table cell) is measured upright while this
// lives: turning changes no advance, but Wine's GDI measures every text as nothing under a
// quarter turn, and the glyphs of a run were drawn on top of one another.
class TLMUprightMeasuring {
 public:
  TLMUprightMeasuring(TCanvas& Canvas, TLMGraphicInterface& GI);
  ~TLMUprightMeasuring();
  TLMUprightMeasuring(const TLMUprightMeasuring&) = delete;
  TLMUprightMeasuring& operator=(const TLMUprightMeasuring&) = delete;

 private:
  TCanvas& FCanvas;
  TLMGraphicInterface& FGI;
  XFORM FSaved{};
  bool FTurned = false;
};

// Text drawn on a turned canvas goes out from its baseline while this lives: Wine places
// top-aligned text there from a wrong baseline (it converts the ascent with the transform's
// vertical scale, 0 under a quarter turn and negative upside down), so the glyphs fell outside
// their line. Windows places text from its baseline where it places it from its top. Dy() is
// what the top of the text moves by (0 when nothing changed); Turned() tells whether the
// canvas is turned (Wine leaves the background of text written there opaquely unpainted).
class TLMTurnedBaseline {
 public:
  TLMTurnedBaseline(TCanvas& Canvas, TLMGraphicInterface& GI);
  ~TLMTurnedBaseline();
  TLMTurnedBaseline(const TLMTurnedBaseline&) = delete;
  TLMTurnedBaseline& operator=(const TLMTurnedBaseline&) = delete;
  int Dy() const { return FDy; }
  bool Turned() const { return FTurned; }

 private:
  TCanvas& FCanvas;
  TLMGraphicInterface& FGI;
  uint32_t FAlign = 0;
  int FDy = 0;
  bool FTurned = false;
};

}  // namespace lectara
