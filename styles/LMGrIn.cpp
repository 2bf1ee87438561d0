// The abstract graphic interface through which the engine measures and draws all text.
#include "styles/LMGrIn.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/LMFuncs.Units.h"
#include "foundation/LMProfile.h"
#include "foundation/LMUni.Clusters.h"
#include "foundation/LMUni.h"
#include "platform/SysUtils.h"

namespace lectara {

namespace {

// Only U+0020 counts, so a no-break space is not widened when a line is justified. A null Str has
// no spaces; k is not checked against the length, which is the caller's task.
bool IsSpaceAt(const void* Str, bool Unicode, int k) {
  if (!Str) return false;
  return Unicode ? static_cast<const wchar_t*>(Str)[k] == L' '
                 : static_cast<const char*>(Str)[k] == ' ';
}

// A saved clip region that is released on every path out of the scope that saved it.
class TSavedClip {
 public:
  explicit TSavedClip(TLMGraphicInterface& gi) : FGI(gi) {}
  TSavedClip(const TSavedClip&) = delete;
  TSavedClip& operator=(const TSavedClip&) = delete;
  // The destructor may run while another exception is on its way, and a second one leaving it
  // would end the process, so a failure to free is swallowed here. Code that wants to see such a
  // failure calls Free itself.
  ~TSavedClip() {
    try {
      Free();
    } catch (...) {
    }
  }
  // Takes the clip region off the canvas and keeps it in Rgn. Call it once per object: a second
  // call would overwrite a handle that is still to be freed.
  void Remove(TCanvas& canvas) {
    FGI.RemoveClipRgn(canvas, Rgn, Valid);
    FOwned = Rgn != nullptr;
  }
  void Free() {
    if (!FOwned) return;
    // Cleared before the call, so that the destructor does not free the same handle again if
    // FreeClipRgn throws.
    FOwned = false;
    FGI.FreeClipRgn(Rgn, Valid);
  }
  HRGN Rgn = nullptr;
  // Travels with Rgn to the interface's clip calls and does not affect ownership, which follows
  // the handle alone. ApplyTextRangeRegion reads it to learn whether there was an earlier region
  // to stay inside.
  bool Valid = false;

 private:
  TLMGraphicInterface& FGI;
  bool FOwned = false;
};

}  // namespace

// Each move assignment takes PNext out of a record before that record is deleted, so the
// destructor it runs finds an empty chain and goes no deeper.
TLMCoordRangeRecord::~TLMCoordRangeRecord() {
  // Unlink iteratively: a long chain must not recurse once per record.
  std::unique_ptr<TLMCoordRangeRecord> next = std::move(PNext);
  while (next) next = std::move(next->PNext);
}

// ---------------------------------------------------------------------------------------------
// Virtual operations: most are left to the GDI and Uniscribe implementations.

void TLMGraphicInterface::TextOut(TCanvas&, int, int, const void*, int, bool, bool) {
  AbstractError();
}
TSize TLMGraphicInterface::TextSizeBasic(TCanvas&, const void*, int, bool, bool) {
  // Operations with a result end here without a return statement, so AbstractError must not come
  // back to its caller.
  AbstractError();
}
uint32_t TLMGraphicInterface::GetOutlineTextMetrics(TCanvas&, uint32_t, OUTLINETEXTMETRICW*) {
  AbstractError();
}
bool TLMGraphicInterface::GetTextMetrics(TCanvas&, TEXTMETRICW&) { AbstractError(); }
bool TLMGraphicInterface::FontHasLigationGlyphs(TCanvas&) { AbstractError(); }
void TLMGraphicInterface::SetTextAlign(TCanvas&, uint32_t) { AbstractError(); }
uint32_t TLMGraphicInterface::GetTextAlign(TCanvas&) { AbstractError(); }
int TLMGraphicInterface::GetTextCharacterExtra(TCanvas&) { AbstractError(); }
void TLMGraphicInterface::SetTextCharacterExtra(TCanvas&, int) { AbstractError(); }
void TLMGraphicInterface::GetTextExtentExPoint(TCanvas&, const void*, int, int, bool, bool,
                                               int32_t*, int&, TSize&) {
  AbstractError();
}
void TLMGraphicInterface::SetLogFont(TCanvas&, const LOGFONTW&) { AbstractError(); }
// Reading the font handle has a default through the canvas, while selecting one has not: an
// implementation must supply SetFontHandle before CopyCanvasFont can work.
HFONT TLMGraphicInterface::GetFontHandle(TCanvas& Canvas) { return Canvas.GetFont().GetHandle(); }
HFONT TLMGraphicInterface::SetFontHandle(TCanvas&, HFONT) { AbstractError(); }
void TLMGraphicInterface::SetDiagonalBrush(TCanvas&, TColor, TColor, int, int) { AbstractError(); }
TCanvas* TLMGraphicInterface::CreateScreenCanvas() { AbstractError(); }
void TLMGraphicInterface::DestroyScreenCanvas(TCanvas*) { AbstractError(); }
TCanvas* TLMGraphicInterface::CreateCompatibleCanvas(TCanvas&) { AbstractError(); }
void TLMGraphicInterface::DestroyCompatibleCanvas(TCanvas*) { AbstractError(); }
TCanvas* TLMGraphicInterface::CreatePrinterCanvas() { AbstractError(); }
void TLMGraphicInterface::GetViewportExtEx(TCanvas&, TSize&) { AbstractError(); }
void TLMGraphicInterface::GetViewportOrgEx(TCanvas&, TPoint&) { AbstractError(); }
void TLMGraphicInterface::GetWindowExtEx(TCanvas&, TSize&) { AbstractError(); }
void TLMGraphicInterface::GetWindowOrgEx(TCanvas&, TPoint&) { AbstractError(); }
void TLMGraphicInterface::SetViewportExtEx(TCanvas&, int, int, TSize*) { AbstractError(); }
void TLMGraphicInterface::SetViewportOrgEx(TCanvas&, int, int, TPoint*) { AbstractError(); }
void TLMGraphicInterface::SetWindowExtEx(TCanvas&, int, int, TSize*) { AbstractError(); }
void TLMGraphicInterface::SetWindowOrgEx(TCanvas&, int, int, TPoint*) { AbstractError(); }
int TLMGraphicInterface::GetMapMode(TCanvas&) { AbstractError(); }
int TLMGraphicInterface::SetMapMode(TCanvas&, int) { AbstractError(); }
bool TLMGraphicInterface::SetGraphicsMode(TCanvas&, bool) { AbstractError(); }
bool TLMGraphicInterface::IsAdvancedGraphicsMode(TCanvas&) { AbstractError(); }
bool TLMGraphicInterface::GetWorldTransform(TCanvas&, XFORM&) { AbstractError(); }
bool TLMGraphicInterface::SetWorldTransform(TCanvas&, const XFORM&) { AbstractError(); }
bool TLMGraphicInterface::ModifyWorldTransform(TCanvas&, const XFORM&) { AbstractError(); }
void TLMGraphicInterface::InvalidateRect(TWinControl*, const TRect*) { AbstractError(); }
void TLMGraphicInterface::IntersectClipRect(TCanvas&, int, int, int, int) { AbstractError(); }
void TLMGraphicInterface::ExcludeClipRect(TCanvas&, int, int, int, int) { AbstractError(); }
void TLMGraphicInterface::IntersectClipRectEx(TCanvas&, int, int, int, int, HRGN&, bool&) {
  AbstractError();
}
void TLMGraphicInterface::GetClipRgn(TCanvas&, HRGN&, bool&) { AbstractError(); }
void TLMGraphicInterface::RemoveClipRgn(TCanvas&, HRGN&, bool&) { AbstractError(); }
void TLMGraphicInterface::RestoreClipRgn(TCanvas&, HRGN, bool) { AbstractError(); }
void TLMGraphicInterface::IntersectClipRgn(TCanvas&, HRGN, bool) { AbstractError(); }
void TLMGraphicInterface::UnionClipRgn(TCanvas&, HRGN, bool) { AbstractError(); }
void TLMGraphicInterface::FreeClipRgn(HRGN, bool) { AbstractError(); }
int TLMGraphicInterface::SaveCanvasState(TCanvas&) { AbstractError(); }
void TLMGraphicInterface::RestoreCanvasState(TCanvas&, int) { AbstractError(); }
void TLMGraphicInterface::FillRect(TCanvas& Canvas, const TRect& R) { Canvas.FillRect(R); }
void TLMGraphicInterface::FillColorRect(TCanvas&, const TRect&, TColor) { AbstractError(); }
void TLMGraphicInterface::Rectangle(TCanvas& Canvas, int X1, int Y1, int X2, int Y2) {
  Canvas.Rectangle(X1, Y1, X2, Y2);
}
void TLMGraphicInterface::Polyline(TCanvas&, const TPoint*, int) { AbstractError(); }
void TLMGraphicInterface::Polygon(TCanvas& Canvas, std::span<const TPoint> Points) {
  Canvas.Polygon(Points);
}
void TLMGraphicInterface::DrawFocusRect(TCanvas& Canvas, const TRect& Rect) {
  Canvas.DrawFocusRect(Rect);
}
// Line and the dotted resize and drag lines below all end in MoveTo and LineTo, so an
// implementation that replaces these two sees every stroke of them.
void TLMGraphicInterface::MoveTo(TCanvas& Canvas, int X, int Y) { Canvas.MoveTo(X, Y); }
void TLMGraphicInterface::LineTo(TCanvas& Canvas, int X, int Y) { Canvas.LineTo(X, Y); }
void TLMGraphicInterface::DrawBitmap(TCanvas&, int, int, TBitmap&) { AbstractError(); }
void TLMGraphicInterface::StretchDrawBitmap(TCanvas&, const TRect&, TBitmap&) { AbstractError(); }
void TLMGraphicInterface::DrawGraphic(TCanvas& Canvas, int X, int Y, TGraphic& Graphic) {
  Canvas.Draw(X, Y, Graphic);
}
void TLMGraphicInterface::StretchDrawGraphic(TCanvas& Canvas, const TRect& R, TGraphic& Graphic) {
  Canvas.StretchDraw(R, Graphic);
}
// Goes through the interface's StretchDrawGraphic rather than straight to the canvas, so an
// implementation that replaces that one changes the printing of bitmaps as well.
void TLMGraphicInterface::PrintBitmap(TCanvas& Canvas, const TRect& R, TBitmap& bmp) {
  StretchDrawGraphic(Canvas, R, bmp);
}
void TLMGraphicInterface::CopyRect(TCanvas& DestCanvas, const TRect& Dest, TCanvas& SourceCanvas,
                                   const TRect& Source) {
  DestCanvas.CopyRect(Dest, SourceCanvas, Source);
}
void TLMGraphicInterface::DrawImageList(TCanvas&, TCustomImageList&, int, int, int, TColor) {
  AbstractError();
}
int TLMGraphicInterface::GetDeviceCaps(TCanvas&, int) { AbstractError(); }
void TLMGraphicInterface::ConvertPenToGeometric(TCanvas&) { AbstractError(); }
void TLMGraphicInterface::ConvertPenToCosmetic(TCanvas&) { AbstractError(); }
// TextOutRef and GetTextRangeCoords use the result without a null test, so an implementation has
// to return an object or throw.
std::unique_ptr<TCustomLMGlyphDXData> TLMGraphicInterface::GetGlyphDX(TCanvas&, const void*, int,
                                                                      int, int, bool, bool, bool,
                                                                      bool, int, int) {
  AbstractError();
}
void TLMGraphicInterface::TextOutWithDX(TCanvas&, int, int, const void*, int, bool, bool,
                                        const TCustomLMGlyphDXData&) {
  AbstractError();
}
int TLMGraphicInterface::GetExpandableCharCount(TCanvas&, const void*, int, bool, bool) {
  AbstractError();
}
void TLMGraphicInterface::GetOutermostNonExpandableCharacters(TCanvas&, const void*, int, bool,
                                                              bool, bool, bool, int&, int&) {
  AbstractError();
}
bool TLMGraphicInterface::GetCaretPositions(TCanvas&, const void*, int, int, int, bool, bool,
                                            int32_t*, int, int) {
  AbstractError();
}
bool TLMGraphicInterface::DoesTextOutSupportSpacing(int, bool) { AbstractError(); }
bool TLMGraphicInterface::PreferMaxFit(TCanvas&, bool, bool, int, int) { AbstractError(); }

// ---------------------------------------------------------------------------------------------
// Character starts and text size.

std::vector<bool> TLMGraphicInterface::GetCharacterStarts(const void* Str, int Length,
                                                          bool Unicode) {
  // Callers index the result by code unit, so it needs one entry for each. Where clusters do not
  // apply (8-bit text, no text, a single unit) each unit starts a character; a negative Length
  // gives an empty result.
  if (!Str || !Unicode || !WindowsIsNT || Length <= 1)
    return std::vector<bool>(static_cast<size_t>(std::max(Length, 0)), true);
  // The engine's own cluster boundaries, so that every system breaks alike.
  return ClusterStarts(
      std::wstring_view(static_cast<const wchar_t*>(Str), static_cast<size_t>(Length)));
}

// Sums the measured widths of characters that should take no room and returns them as a negative
// number, or 0 when there are none. Rec keeps each width after its first use, so a caller may pass
// one record for several strings as long as the canvas font stays the same.
int TLMGraphicInterface::GetTextWidthAdjustingDeltaEx(TCanvas& Canvas, const void* Str, int Length,
                                                      bool Unicode, TLMStringAdjRecord& Rec) {
  if (!Unicode || !Str || Length <= 0) return 0;
  const auto* s = static_cast<const wchar_t*>(Str);
  auto width = [&](int32_t& field, wchar_t ch) {
    // A negative field means not measured yet. The measuring must use TextSizeBasic: TextSize
    // calls back into this method and would recurse without end on the same character.
    if (field < 0) field = TextSizeBasic(Canvas, &ch, 1, true, false).cx;
    return field;
  };
  int result = 0;
  for (int i = 0; i < Length; ++i) {
    switch (s[i]) {
      case UNI_SOFT_HYPHEN:
        // Taken off on every system, unlike the two cases below, which count only before Vista.
        // Two soft hyphens measured at 4 each make the result -8, with a single measurement.
        result -= width(Rec.SHRWidth, UNI_SOFT_HYPHEN);
        break;
      case UNI_ZERO_WIDTH_SPACE:
        if (!WindowsIsVistaOrLater) result -= width(Rec.ZWSWidth, UNI_ZERO_WIDTH_SPACE);
        break;
      case UNI_WORD_JOINER:
        if (!WindowsIsVistaOrLater) result -= width(Rec.WJWidth, UNI_WORD_JOINER);
        break;
      default:
        break;
    }
  }
  return result;
}

int TLMGraphicInterface::GetTextWidthAdjustingDelta(TCanvas& Canvas, const void* Str, int Length,
                                                    bool Unicode) {
  // The record lives for this one call, so no width measured with another font can be carried
  // over.
  TLMStringAdjRecord rec;
  return GetTextWidthAdjustingDeltaEx(Canvas, Str, Length, Unicode, rec);
}

TSize TLMGraphicInterface::TextSize(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                                    bool BiDi) {
  profile::Count(profile::pcTextSize);
  TSize size = TextSizeBasic(Canvas, Str, Length, Unicode, BiDi);
  // Only the width is corrected; the height stays as measured, even for text made up of soft
  // hyphens alone.
  size.cx += GetTextWidthAdjustingDelta(Canvas, Str, Length, Unicode);
  return size;
}

// Measures through TextSize, so the correction for soft hyphens is included; the text is handled
// without bidirectional reordering.
int TLMGraphicInterface::TextWidth(TCanvas& Canvas, const std::wstring& S) {
  return TextSize(Canvas, S.data(), static_cast<int>(S.size()), true, false).cx;
}

int TLMGraphicInterface::TextHeight(TCanvas& Canvas, const std::wstring& S) {
  return TextSize(Canvas, S.data(), static_cast<int>(S.size()), true, false).cy;
}

// The word joiner is removed here on every Windows version: only its measured width decides.
void TLMGraphicInterface::AdjustCoordArray(const wchar_t* Str, int Length, int32_t* PCoords) {
  // PCoords holds running extents, one for each of the Length characters, and is changed in place.
  // With a soft hyphen in the middle, 5, 9, 14 becomes 5, 5, 10: the hyphen's own 4 is added to
  // shift and leaves it and all later extents.
  if (!Str || !PCoords) return;
  int32_t shift = 0;
  int32_t previous = 0;  // unadjusted extent of the characters before i
  for (int i = 0; i < Length; ++i) {
    const int32_t extent = PCoords[i];
    const wchar_t ch = Str[i];
    if (ch == UNI_SOFT_HYPHEN || ch == UNI_WORD_JOINER ||
        (ch == UNI_ZERO_WIDTH_SPACE && !WindowsIsVistaOrLater))
      shift += extent - previous;
    PCoords[i] = extent - shift;
    // Has to be the extent as it came in. The adjusted value is smaller by shift, and the next
    // removed character would then seem wider than it is.
    previous = extent;
  }
}

void TLMGraphicInterface::MaxFit(TCanvas& Canvas, const void* Str, int Length, int Width,
                                 bool Unicode, bool BiDi, int& Fit, TSize& Size) {
  profile::Count(profile::pcMaxFit);
  // Text of zero or negative length does not reach GetTextExtentExPoint: nothing fits, and the
  // size is that of an empty text. For other text no array is passed, as only the count and the
  // size are wanted.
  if (Length > 0) {
    GetTextExtentExPoint(Canvas, Str, Length, Width, Unicode, BiDi, nullptr, Fit, Size);
  } else {
    Fit = 0;
    Size = TextSize(Canvas, Str, 0, Unicode, BiDi);
  }
}

// ---------------------------------------------------------------------------------------------
// Shapes and auxiliary lines: all through MoveTo and LineTo, so the end point is not drawn.

void TLMGraphicInterface::Ellipse(TCanvas& Canvas, int X1, int Y1, int X2, int Y2) {
  // Handed to the canvas itself, so an implementation that catches lines in MoveTo and LineTo does
  // not see ellipses unless it replaces this one too.
  Canvas.Ellipse(X1, Y1, X2, Y2);
}

void TLMGraphicInterface::Line(TCanvas& Canvas, int X1, int Y1, int X2, int Y2) {
  // As the end point is left out, a line from X to X + 1 paints one pixel and a line with equal
  // ends paints none. The dotted lines below build their dots on this.
  MoveTo(Canvas, X1, Y1);
  LineTo(Canvas, X2, Y2);
}

void TLMGraphicInterface::LineDragDropCaret(TCanvas& Canvas, int X, int Y1, int Y2) {
  // Both ends are included, and the parity of y itself picks the rows, so the dots stay on the
  // same rows wherever the caret starts: from 3 to 8 the rows 4, 6 and 8 are drawn, two pixels
  // wide.
  for (int y = Y1; y <= Y2; ++y)
    if ((y & 1) == 0) Line(Canvas, X, y, X + 2, y);
}

// Three single dots, then a gap of three; a group started below the end is completed.
void TLMGraphicInterface::DrawTableResizeVLine(TCanvas& Canvas, int X, int Y1, int Y2) {
  // From 0 to 10 the dots fall on 0, 2, 4 and 8, 10, 12. The last group can thus reach as far as
  // Y2 + 3, which matters to whoever erases or repaints the line.
  for (int y = Y1; y < Y2; y += 8)
    for (int d = 0; d <= 4; d += 2) Line(Canvas, X, y + d, X, y + d + 1);
}

void TLMGraphicInterface::DrawTableResizeHLine(TCanvas& Canvas, int X1, int X2, int Y) {
  // The same pattern along X, with each dot one pixel long in that direction.
  for (int x = X1; x < X2; x += 8)
    for (int d = 0; d <= 4; d += 2) Line(Canvas, x + d, Y, x + d + 1, Y);
}

// ---------------------------------------------------------------------------------------------
// Origin and scale.

void TLMGraphicInterface::MoveWindowOrgAdvanced(TCanvas& Canvas, int DX, int DY) {
  if (IsAdvancedGraphicsMode(Canvas)) {
    XFORM shift{1, 0, 0, 1, static_cast<FLOAT>(DX), static_cast<FLOAT>(DY)};
    ModifyWorldTransform(Canvas, shift);
  } else {
    TPoint origin;
    GetWindowOrgEx(Canvas, origin);
    // Drawing moves the opposite way to the window origin, hence the subtraction: with an origin
    // of 0 and DX of 10 the origin becomes -10, and a point at 0 appears where 10 was before.
    SetWindowOrgEx(Canvas, origin.X - DX, origin.Y - DY, nullptr);
  }
}

// Makes logical units finer by ScaleFactor, which must not be 0: a point at 50 is given as 500 for
// a factor of 10 and lands in the same place. OldState is filled only for the graphics mode in
// force, and RestoreCanvasTransform reads it by the mode it finds, so the mode must not change
// between the two calls.
void TLMGraphicInterface::ScaleCanvasTransform(TCanvas& Canvas,
                                               TLMCanvasStoreTransformParams& OldState,
                                               int ScaleFactor) {
  if (IsAdvancedGraphicsMode(Canvas)) {
    GetWorldTransform(Canvas, OldState.XForm);
    XFORM scaled = OldState.XForm;
    const auto factor = static_cast<FLOAT>(ScaleFactor);
    // Only the four scale and rotation terms are divided. The offsets eDx and eDy are applied
    // after them, in the target's units, and would move the drawing if they were scaled as well.
    scaled.eM11 /= factor;
    scaled.eM12 /= factor;
    scaled.eM21 /= factor;
    scaled.eM22 /= factor;
    SetWorldTransform(Canvas, scaled);
  } else {
    GetWindowOrgEx(Canvas, OldState.wopt);
    GetWindowExtEx(Canvas, OldState.wesz);
    SetWindowExtEx(Canvas, OldState.wesz.cx * ScaleFactor, OldState.wesz.cy * ScaleFactor, nullptr);
    // The origin is in logical units like the extent, so both grow by the same factor; otherwise
    // the drawing would shift as soon as the origin is not 0.
    SetWindowOrgEx(Canvas, OldState.wopt.X * ScaleFactor, OldState.wopt.Y * ScaleFactor, nullptr);
  }
}

void TLMGraphicInterface::RestoreCanvasTransform(TCanvas& Canvas,
                                                 const TLMCanvasStoreTransformParams& OldState) {
  if (IsAdvancedGraphicsMode(Canvas)) {
    SetWorldTransform(Canvas, OldState.XForm);
  } else {
    SetWindowOrgEx(Canvas, OldState.wopt.X, OldState.wopt.Y, nullptr);
    SetWindowExtEx(Canvas, OldState.wesz.cx, OldState.wesz.cy, nullptr);
  }
}

// ---------------------------------------------------------------------------------------------
// Fonts across canvases.

void TLMGraphicInterface::CopyCanvasFont(TCanvas& SourceCanvas, TCanvas& DestCanvas,
                                         TLMCanvasStoreFontParams& OldState) {
  SetTextAlign(DestCanvas, GetTextAlign(SourceCanvas));
  SetTextCharacterExtra(DestCanvas, GetTextCharacterExtra(SourceCanvas));
  // The handle still belongs to the source canvas's font, so that font must neither change nor be
  // freed until FinalizeCopyCanvasFont has selected the old one again. OldState keeps the font
  // alone: the alignment and the character extra stay as copied.
  OldState.FontHandle = SetFontHandle(DestCanvas, GetFontHandle(SourceCanvas));
}

void TLMGraphicInterface::FinalizeCopyCanvasFont(TCanvas&, TCanvas& DestCanvas,
                                                 const TLMCanvasStoreFontParams& OldState) {
  SetFontHandle(DestCanvas, OldState.FontHandle);
}

void TLMGraphicInterface::TextOutRef(TCanvas& Canvas, TCanvas& RefCanvas, int X, int Y,
                                     const void* Str, int Length, bool Unicode, bool BiDi,
                                     bool ForMetafile, int LeftNoExpIndex, int RightNoExpIndex) {
  // With one canvas for both roles there is no second resolution to follow, so the text is drawn
  // directly, and BiDi and the two no-expansion indexes are not used.
  if (&Canvas == &RefCanvas) {
    TextOut(Canvas, X, Y, Str, Length, Unicode, ForMetafile);
    return;
  }
  // The advances are measured on RefCanvas and then imposed on Canvas, so characters stand where
  // the reference device would put them even if the drawing device has other widths. The two zeros
  // mean that no spaces are widened.
  std::unique_ptr<TCustomLMGlyphDXData> data = GetGlyphDX(
      RefCanvas, Str, Length, 0, 0, Unicode, BiDi, true, false, LeftNoExpIndex, RightNoExpIndex);
  TextOutWithDX(Canvas, X, Y, Str, Length, Unicode, ForMetafile, *data);
}

// ---------------------------------------------------------------------------------------------
// Character ranges.

void TLMGraphicInterface::GetTextRangeCoords(TCanvas& Canvas, const void* Str, int Length,
                                             int SpaceCount, int ExtraSpaceWidth, bool Unicode,
                                             bool BiDi, int CharIndex1, int CharIndex2,
                                             TLMCoordRangeRecord& Coords, int LeftNoExpIndex,
                                             int RightNoExpIndex) {
  // Cleared first, so a record used before keeps no old ranges and a text without coordinates
  // yields the single empty range 0 to 0.
  Coords.PNext.reset();
  Coords.Left = Coords.Right = 0;
  std::unique_ptr<TCustomLMGlyphDXData> data;
  {
    // A canvas turned by a quarter (a turned cell's) measures upright: Wine measures turned
    // text as nothing, and the range of a selection in the cell would be empty.
    const TLMUprightMeasuring upright(Canvas, *this);
    // Measured in a block of its own, so that the canvas has its turned transform back as soon as
    // the coordinates are there.
    data = GetGlyphDX(Canvas, Str, Length, SpaceCount, ExtraSpaceWidth, Unicode, BiDi, false, true,
                      LeftNoExpIndex, RightNoExpIndex);
  }
  // Indexes outside the text would read outside the coordinate blocks: keep them inside.
  const int count = static_cast<int>(
      std::min({data->PXL.size(), data->PXR.size(), static_cast<size_t>(std::max(Length, 0))}));
  // Has to come before the clamping, which needs an upper bound of at least 0.
  if (count == 0) return;
  const int first = std::clamp(CharIndex1, 0, count - 1);
  const int last = std::clamp(CharIndex2, 0, count - 1);
  Coords.Left = data->PXL[first];
  Coords.Right = data->PXR[first];
  TLMCoordRangeRecord* tail = &Coords;
  // Neighbours in the text may lie apart on the screen when writing directions mix, so the range
  // can fall into several pieces. If CharIndex2 is below CharIndex1, the loop does not run and the
  // first character's range remains.
  for (int i = first + 1; i <= last; ++i) {
    const int32_t l = data->PXL[i];
    const int32_t r = data->PXR[i];
    // A character that touches or overlaps the latest range widens it, and another starts a new
    // record: 0-5, 5-9, 20-26 gives 0-9 and 20-26. Earlier ranges are not looked at again, so
    // records may touch each other.
    if (tail->Right < l || r < tail->Left) {
      tail->PNext = std::make_unique<TLMCoordRangeRecord>(l, r);
      tail = tail->PNext.get();
    } else {
      tail->Left = std::min(tail->Left, l);
      tail->Right = std::max(tail->Right, r);
    }
  }
}

bool TLMGraphicInterface::ApplyTextRangeRegion(TCanvas& Canvas, TCanvas& RefCanvas, const void* Str,
                                               int Length, int SpaceCount, int ExtraSpaceWidth,
                                               bool Unicode, bool BiDi, int CharIndex1,
                                               int CharIndex2, int Left, int TextLeft, int Top,
                                               int Bottom, int LeftNoExpIndex,
                                               int RightNoExpIndex) {
  // A reversed range returns false with the clip region untouched. On true the region has been
  // narrowed and is not put back here: a caller that needs the old one saves it beforehand.
  if (CharIndex1 > CharIndex2) return false;
  TLMCoordRangeRecord coords;
  GetTextRangeCoords(RefCanvas, Str, Length, SpaceCount, ExtraSpaceWidth, Unicode, BiDi, CharIndex1,
                     CharIndex2, coords, LeftNoExpIndex, RightNoExpIndex);
  // A range that begins at the first character and at the start of the text also covers the
  // strip between the draw item's left edge and the text.
  if (!coords.PNext && (CharIndex1 > 0 || coords.Left == 0 || Left == TextLeft)) {
    // With Left 10, TextLeft 14 and a range of 0 to 20 from the first character, the rectangle
    // runs from 10 to 34. From a later character the strip is left out, and it would start at
    // TextLeft.
    const int from = CharIndex1 > 0 ? TextLeft : Left;
    IntersectClipRect(Canvas, from + coords.Left, Top, TextLeft + coords.Right, Bottom);
    return true;
  }
  // Several rectangles: build their union on a canvas without clipping, then keep it inside
  // the clip region that was in force, so nothing is painted where it was not allowed before.
  TSavedClip before(*this);
  before.Remove(Canvas);
  // With no clip region in force, the intersection is this rectangle itself, and the union starts
  // from it.
  IntersectClipRect(Canvas, TextLeft + coords.Left, Top, TextLeft + coords.Right, Bottom);
  auto unite = [&](int x1, int x2) {
    // Intersecting can only shrink a region, so the pieces so far are taken off, the new rectangle
    // is set alone, and the saved pieces are united with it. The explicit Free lets an error out
    // that the destructor would hide.
    TSavedClip sofar(*this);
    sofar.Remove(Canvas);
    IntersectClipRect(Canvas, x1, Top, x2, Bottom);
    UnionClipRgn(Canvas, sofar.Rgn, sofar.Valid);
    sofar.Free();
  };
  for (const TLMCoordRangeRecord* p = coords.PNext.get(); p; p = p->PNext.get())
    unite(TextLeft + p->Left, TextLeft + p->Right);
  // Reached when the text's first character is not at its left end, as in right-to-left text: the
  // strip then needs its own rectangle. Left may lie on either side of TextLeft, so the ends are
  // put in order.
  if (CharIndex1 == 0 && Left != TextLeft)
    unite(std::min(Left, TextLeft), std::max(Left, TextLeft));
  // Without an earlier region nothing limited the drawing, and the union stands as it is. The
  // handle is in use here, so it is freed only afterwards.
  if (before.Valid) IntersectClipRgn(Canvas, before.Rgn, true);
  before.Free();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Character extra and justification spreading.

void TLMGraphicInterface::ApplyCharExtraToDX(const void* Str, int Length, bool Unicode,
                                             int32_t* PDX, int CharExtra) {
  if (!PDX || Length <= 0) return;
  const std::vector<bool> starts = GetCharacterStarts(Str, Length, Unicode);
  // A character extra from a stored spacing may be any 32-bit value: sums are saturated.
  const int64_t extra = CharExtra;
  for (int i = 0; i < Length; ++i) {
    // The extra goes to the first unit of a cluster alone, so that a character made of several
    // units is widened once.
    if (!starts[i]) continue;
    int32_t& w = PDX[i];
    if (extra > 0) {
      if (w > 0) w = SaturateToInt32(w + extra);
    } else if (w > -extra) {
      w = static_cast<int32_t>(w + extra);
    } else if (w > 0) {
      w = 1;
    }
  }
}

int TLMGraphicInterface::GetCharExtraWidthDelta(const void* Str, int Length, bool Unicode,
                                                const int32_t* PDX, int CharExtra) {
  if (!PDX || Length <= 0) return 0;
  // Worked out on a copy, because the lower limit of 1 makes the change differ from count times
  // extra: widths 8, 3, 0 with an extra of -3 lose 5 in all, not 9. The caller's widths are not
  // changed.
  std::vector<int32_t> copy(PDX, PDX + Length);
  ApplyCharExtraToDX(Str, Length, Unicode, copy.data(), CharExtra);
  int64_t delta = 0;
  for (int i = 0; i < Length; ++i) delta += int64_t{copy[i]} - PDX[i];
  return SaturateToInt32(delta);
}

// The remainder of the truncating division goes to the later spaces: 10 over 3 gives 3, 3, 4.
void TLMGraphicInterface::ExpandSpacesInDX(const void* Str, int Length, bool Unicode, int32_t* PDX,
                                           int SpaceCount, int ExtraSpacing,
                                           const uint32_t* POrder) {
  if (SpaceCount <= 0 || ExtraSpacing == 0 || !PDX) return;
  for (int k = 0; k < Length && SpaceCount > 0; ++k) {
    if (!IsSpaceAt(Str, Unicode, k)) continue;
    // Recomputed from what is left, so the last counted space divides by 1 and takes all the
    // remainder. If the text has fewer than SpaceCount spaces, part of the extra is not handed
    // out; if it has more, the later ones keep their width.
    const int share = ExtraSpacing / SpaceCount;
    // POrder, when given, maps a text position to the place of its advance in PDX; without it the
    // two are the same.
    int32_t& w = PDX[POrder ? POrder[k] : k];
    w = SaturateToInt32(int64_t{w} + share);
    ExtraSpacing -= share;
    --SpaceCount;
  }
}

// The whole units go to every counted position; the rest is spread evenly, one unit at a
// time, over the counted positions that still qualify.
void TLMGraphicInterface::DistributeSpacingToDX(const void* Str, int Length, bool Unicode,
                                                int32_t* PDX, int ExtraSpacing, int LeftNoExpIndex,
                                                int RightNoExpIndex, const uint32_t* POrder) {
  if (ExtraSpacing == 0 || !PDX || Length <= 0) return;
  const std::vector<bool> starts = GetCharacterStarts(Str, Length, Unicode);
  auto advance = [&](int k) -> int32_t& { return PDX[POrder ? POrder[k] : k]; };
  auto counted = [&](int k) {
    // Looks at the advance as it is now, so a position that the whole-unit pass has narrowed to
    // zero drops out of the second pass. Units inside a cluster and the two excluded indexes get
    // nothing.
    return advance(k) != 0 && k != LeftNoExpIndex && k != RightNoExpIndex && starts[k];
  };
  int n = 0;
  for (int k = 0; k < Length; ++k)
    if (counted(k)) ++n;
  if (n == 0) return;
  if (std::abs(ExtraSpacing) >= n) {
    const int share = ExtraSpacing / n;
    for (int k = 0; k < Length; ++k)
      if (counted(k)) advance(k) = SaturateToInt32(int64_t{advance(k)} + share);
    // The remainder keeps the sign of ExtraSpacing, so unit below narrows or widens to match.
    ExtraSpacing %= n;
  }
  int rest = ExtraSpacing;
  if (rest == 0) return;
  const int unit = rest < 0 ? -1 : 1;
  // Number of counted positions to pass over before the next one that gets a unit. With 10
  // positions and a rest of 3 the gaps are 2, 2 and 1, so the third, sixth and eighth are changed.
  int skip = (n - 1) / (std::abs(rest) + 1);
  int toSkip = skip;
  for (int k = 0; k < Length; ++k) {
    if (!counted(k)) continue;
    if (toSkip > 0) {
      --toSkip;
      continue;
    }
    advance(k) = SaturateToInt32(int64_t{advance(k)} + unit);
    rest -= unit;
    if (rest == 0) break;
    // n becomes the number of positions after this one, and the next gap is worked out anew from
    // it, which keeps rounding from crowding the units at one end.
    n -= skip + 1;
    if (n <= 0) break;
    skip = toSkip = (n - 1) / (std::abs(rest) + 1);
  }
}

namespace {

// Widens the character at x by d: every coordinate greater than x moves by d.
void WidenAt(int32_t x, int32_t d, int Length, int32_t* L, int32_t* R, int32_t* PCP) {
  // Comparing coordinates rather than indexes makes this work in any visual order. The character's
  // left edge is equal to x and stays, while its right edge and everything beyond move: 0-5 and
  // 5-9 widened at 0 by 2 become 0-7 and 7-11.
  for (int i = 0; i < Length; ++i) {
    if (L[i] > x) L[i] = SaturateToInt32(int64_t{L[i]} + d);
    if (R[i] > x) R[i] = SaturateToInt32(int64_t{R[i]} + d);
  }
  // The block PCP points to has one entry more than the text has units, and may be absent.
  if (PCP)
    for (int i = 0; i <= Length; ++i)
      if (PCP[i] > x) PCP[i] = SaturateToInt32(int64_t{PCP[i]} + d);
}

}  // namespace

void TLMGraphicInterface::ExpandSpacesInCoords(const void* Str, int Length, bool Unicode,
                                               int32_t* PCoordsL, int32_t* PCoordsR, int32_t* PCP,
                                               int SpaceCount, int ExtraSpacing) {
  if (SpaceCount <= 0 || ExtraSpacing == 0 || !PCoordsL || !PCoordsR) return;
  for (int i = 0; i < Length && SpaceCount > 0; ++i) {
    if (!IsSpaceAt(Str, Unicode, i)) continue;
    const int share = ExtraSpacing / SpaceCount;
    // The left edge is read afresh at each step, since widening an earlier space may have moved
    // it. The shares are handed out as in ExpandSpacesInDX, but each one passes over all
    // coordinates.
    WidenAt(PCoordsL[i], share, Length, PCoordsL, PCoordsR, PCP);
    --SpaceCount;
    ExtraSpacing -= share;
  }
}

void TLMGraphicInterface::DistributeSpacingInCoords(const void* Str, int Length, bool Unicode,
                                                    int32_t* PCoordsL, int32_t* PCoordsR,
                                                    int32_t* PCP, int ExtraSpacing,
                                                    int LeftNoExpIndex, int RightNoExpIndex) {
  if (ExtraSpacing == 0 || !PCoordsL || !PCoordsR || Length <= 0) return;
  const std::vector<bool> starts = GetCharacterStarts(Str, Length, Unicode);
  std::vector<bool> counted(static_cast<size_t>(Length));
  int n = 0;
  for (int i = 0; i < Length; ++i) {
    // Settled for all positions before any coordinate moves, because widening by a negative amount
    // could make two edges meet and change the count halfway.
    counted[i] =
        PCoordsL[i] != PCoordsR[i] && i != LeftNoExpIndex && i != RightNoExpIndex && starts[i];
    if (counted[i]) ++n;
  }
  if (n == 0) return;
  const int unit = ExtraSpacing < 0 ? -1 : 1;
  // Both parts go out in a single pass: 23 over 10 positions gives a share of 2 and a rest of 3,
  // so the third, sixth and eighth get 3 and the others 2.
  const int share = ExtraSpacing / n;
  int rest = ExtraSpacing % n;
  // Larger than the number of positions, so a countdown from it cannot reach 0 within the text:
  // from then on each position gets the plain share.
  const int never = Length + 1;
  int skip = rest != 0 ? (n - 1) / (std::abs(rest) + 1) : never;
  int lastSkip = skip;
  for (int i = 0; i < Length; ++i) {
    if (!counted[i]) continue;
    if (skip > 0) {
      --skip;
      if (share != 0) WidenAt(PCoordsL[i], share, Length, PCoordsL, PCoordsR, PCP);
      continue;
    }
    WidenAt(PCoordsL[i], share + unit, Length, PCoordsL, PCoordsR, PCP);
    rest -= unit;
    n -= lastSkip + 1;
    // The next gap follows from the positions and units still left. Once the rest is used up the
    // loop must go on, as the later positions are still owed their share.
    skip = lastSkip = (rest == 0 || n <= 0) ? never : (n - 1) / (std::abs(rest) + 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Upright measuring

namespace {
bool TurnedByAQuarter(TCanvas& Canvas, TLMGraphicInterface& GI, XFORM& XForm) {
  // The test is for exact zeros, so a transform with even a tiny diagonal term is not taken as a
  // quarter turn. XForm is filled for the caller, who needs it to restore the canvas.
  return GI.IsAdvancedGraphicsMode(Canvas) && GI.GetWorldTransform(Canvas, XForm) &&
         XForm.eM11 == 0 && XForm.eM22 == 0;
}
}  // namespace

TLMUprightMeasuring::TLMUprightMeasuring(TCanvas& Canvas, TLMGraphicInterface& GI)
    : FCanvas(Canvas), FGI(GI) {
  if (!TurnedByAQuarter(Canvas, GI, FSaved)) return;
  // The lengths of the two matrix rows are the scale without the turn: eM12 of 2 and eM21 of -2
  // give a plain scale of 2. The offsets are dropped, as sizes do not depend on them.
  const XFORM upright{std::hypot(FSaved.eM11, FSaved.eM12), 0, 0,
                      std::hypot(FSaved.eM21, FSaved.eM22), 0, 0};
  // Takes the result of the call, so the destructor puts FSaved back only if the upright transform
  // was really set.
  FTurned = GI.SetWorldTransform(Canvas, upright);
}

TLMUprightMeasuring::~TLMUprightMeasuring() {
  if (FTurned) FGI.SetWorldTransform(FCanvas, FSaved);
}

TLMTurnedBaseline::TLMTurnedBaseline(TCanvas& Canvas, TLMGraphicInterface& GI)
    : FCanvas(Canvas), FGI(GI) {
  XFORM xf{};
  // A plain scale with positive factors needs no help. Anything turned, slanted or mirrored goes
  // on.
  if (!GI.IsAdvancedGraphicsMode(Canvas) || !GI.GetWorldTransform(Canvas, xf) ||
      (xf.eM12 == 0 && xf.eM21 == 0 && xf.eM11 > 0 && xf.eM22 > 0))
    return;
  FTurned = true;
  FAlign = GI.GetTextAlign(Canvas);
  // TA_TOP is zero and TA_BASELINE contains the bit of TA_BOTTOM, so the mask lets only
  // top-aligned text through. That also makes the later OR with TA_BASELINE enough to switch the
  // alignment.
  if ((FAlign & (TA_BASELINE | TA_BOTTOM)) != TA_TOP) return;
  TEXTMETRICW tm{};
  {
    // The metrics are read upright too, and this scope ends before the alignment changes, so the
    // canvas is turned again by then.
    const TLMUprightMeasuring upright(Canvas, GI);
    if (!GI.GetTextMetrics(Canvas, tm)) return;
  }
  GI.SetTextAlign(Canvas, FAlign | TA_BASELINE);
  // The ascent is the distance from the top of the line to its baseline: text meant for a top at y
  // has its reference point at y + FDy once the alignment is switched.
  FDy = tm.tmAscent;
}

TLMTurnedBaseline::~TLMTurnedBaseline() {
  // A nonzero FDy also records that the alignment was switched, so the early exits of the
  // constructor leave nothing to restore here.
  if (FDy != 0) FGI.SetTextAlign(FCanvas, FAlign);
}

}  // namespace lectara
