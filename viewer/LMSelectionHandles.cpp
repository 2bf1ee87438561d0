// Touch selection handles: placing, hit testing, dragging and drawing.
#include "viewer/LMSelectionHandles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/LMFuncs.Draw.h"
#include "layout/CLMFData.h"
#include "styles/LMGrIn.h"
#include "styles/LMStyle.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

namespace {

// Rounds to the nearest integer, halves to the even neighbour.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// A null style counts as not circular, so callers may pass it unchecked and get the cornered
// shape.
bool IsCircle(TLMStyle* style) { return style && style->GetSelectionHandleKind() == lmshkCircle; }

// Positions compare by item number, then offset.
bool PosLess(int32_t i1, int32_t o1, int32_t i2, int32_t o2) {
  return i1 < i2 || (i1 == i2 && o1 < o2);
}

}  // namespace

TLMSelectionHandles::~TLMSelectionHandles() {
  if (RgnValid1 && Rgn1) ::DeleteObject(Rgn1);
  if (RgnValid2 && Rgn2) ::DeleteObject(Rgn2);
}

float TLMSelectionHandles::Scale() const { return 1.0f; }

// Offsets are rebuilt from zero in two steps: circles too close together are spread apart, then
// both handles are pushed back inside the document area. At scale 1, H is 21 and the cornered W is
// 12, since 11.5 rounds to even.
void TLMSelectionHandles::CalculatePositions() {
  Offset1 = {0, 0};
  Offset2 = {0, 0};
  const double S = Scale();
  TLMStyle* style = LMData ? LMData->GetLMStyle() : nullptr;
  const bool circle = IsCircle(style);
  const int32_t H = RoundEven(S * 21);
  const int32_t W = circle ? H : RoundEven(S * 11.5);
  // Circles are centred on their caret points, so near ones on about the same line would overlap.
  // With X1 = 100 and X2 = 110, d is (21 - 10 + 3) / 2 = 7, which puts the centres at 93 and 117,
  // 24 apart. The sign flip for X2 < X1 makes them part rather than cross.
  if (circle && std::abs(Bottom1 - Bottom2) <= 3 && std::abs(X1 - X2) < W + 3) {
    int32_t d = RoundEven((W - std::abs(X1 - X2) + 3) / 2.0);
    if (X2 < X1) d = -d;
    Offset1.cx = -d;
    Offset2.cx = d;
  }
  if (!LMData || LMData->GetMagnaraInterface()) return;
  int32_t full = LMData->DocumentHeight;
  if (auto* viewerData = dynamic_cast<TLumetraLMData*>(LMData))
    full = viewerData->GetFullDocumentHeight();
  const int32_t MaxY = std::max(full, LMData->GetHeight());
  const int32_t MaxX = std::max(LMData->GetAreaWidth(), LMData->GetWidth());
  // A handle that would hang below the area moves up: Bottom1 = 290 with MaxY = 300 gives -11. The
  // checks against 0 come afterwards, so in an area lower than a handle the top edge wins.
  if (Bottom1 + H > MaxY) Offset1.cy = MaxY - (Bottom1 + H);
  if (Bottom2 + H > MaxY) Offset2.cy = MaxY - (Bottom2 + H);
  if (Bottom1 + Offset1.cy < 0) Offset1.cy = -Bottom1;
  if (Bottom2 + Offset2.cy < 0) Offset2.cy = -Bottom2;
  // A circle reaches half its width to each side; a cornered handle lies wholly on its outer side.
  // Hence handle 1 is checked against the left edge and handle 2 against the right.
  const int32_t w = circle ? W / 2 : W;
  if (X1 + Offset1.cx - w < 0) Offset1.cx = w - X1;
  if (X2 + Offset2.cx + w > MaxX) Offset2.cx = MaxX - (X2 + w);
}

// Measures from the middle of each shape and accepts a radius of 19, about twice the shape's own,
// to suit a finger. If both are in reach the nearer wins, and a tie goes to handle 2. UpperBound
// is left unset when the answer is false.
bool TLMSelectionHandles::GetHandleAt(int32_t X, int32_t Y, bool& UpperBound) {
  const double S = Scale();
  const int32_t depth = RoundEven(S * 19 / 2);
  auto distance = [&](int32_t cx, int32_t cy) {
    const double dx = X - cx, dy = Y - cy;
    return RoundEven(std::sqrt(dx * dx + dy * dy));
  };
  const int32_t d1 = distance(X1 + Offset1.cx - 1, Bottom1 + depth);
  const int32_t d2 = distance(X2 + Offset2.cx + 1, Bottom2 + depth);
  const int32_t R = RoundEven(S * 19);
  if (d1 <= R) {
    UpperBound = d1 < d2;
    return true;
  }
  if (d2 <= R) {
    UpperBound = false;
    return true;
  }
  return false;
}

void TLMSelectionHandles::StartDrag(int32_t X, int32_t Y, bool UpperBound) {
  FDragging = true;
  FStartPoint = {X, Y};
  FDraggingUpperBound = UpperBound;
}

// Applies the finger's travel since FStartPoint to the caret point of the dragged end, so the
// handle may be gripped anywhere without jumping. The probe is raised 2 pixels to fall inside the
// caret's line, not the one below.
bool TLMSelectionHandles::MoveTo(int32_t X, int32_t Y) {
  if (!LMData) return false;
  const int32_t Xh = FDraggingUpperBound ? X1 : X2;
  const int32_t Bh = FDraggingUpperBound ? Bottom1 : Bottom2;
  int32_t No = -1, DOffs = 0;
  LMData->FindDrawItemForSel(Xh + X - FStartPoint.X, Bh + Y - FStartPoint.Y - 2, No, DOffs, false,
                             true, true, false);
  if (No < 0) return false;
  int32_t PItem = -1, POffs = 0;
  LMData->DrawItem2Item(No, DOffs, PItem, POffs);
  int32_t S = -1, SO = 0, E = -1, EO = 0;
  LMData->GetSelectionBounds(S, SO, E, EO, true);
  bool changed;
  if (FDraggingUpperBound) {
    changed = PItem != S || POffs != SO;
    S = PItem;
    SO = POffs;
    // An end dragged past the other swaps roles with it. With a selection from offset 3 to 8 of
    // one item, dragging the start to 10 makes it the later end, so the drag goes on with handle
    // 2.
    FDraggingUpperBound = !PosLess(E, EO, PItem, POffs);
  } else {
    changed = PItem != E || POffs != EO;
    E = PItem;
    EO = POffs;
    FDraggingUpperBound = PosLess(PItem, POffs, S, SO);
  }
  if (changed) {
    LMData->SetSelectionBounds(S, SO, E, EO);
    // The caret points are read again after the selection is set, and the start point shifts by
    // the same amount, so the grip does not drift. Caret 100, start 105 and finger 125 probe 120;
    // if the caret lands on 118, the start becomes 123 and the probe is still 120.
    const int32_t Xn = FDraggingUpperBound ? X1 : X2;
    const int32_t Bn = FDraggingUpperBound ? Bottom1 : Bottom2;
    FStartPoint.X += Xn - Xh;
    FStartPoint.Y += Bn - Bh;
  }
  return changed;
}

void TLMSelectionHandles::Draw(TCanvas& Canvas, int32_t XOffs, int32_t YOffs, TLMStyle* LMStyle,
                               bool Draw1, bool Draw2) {
  if (!Draw1 && !Draw2) return;
  if (!LMStyle) return;
  TLMGraphicInterface& G = LMStyle->GetGraphicInterface();
  HRGN saved = nullptr;
  bool savedValid = false;
  // The clip region is lifted while the handles are drawn and must be put back on both ways out,
  // including an exception.
  G.RemoveClipRgn(Canvas, saved, savedValid);
  try {
    if (Draw1) DrawHandle(Canvas, X1 - XOffs, Bottom1 - YOffs, Offset1, true, LMStyle);
    if (Draw2) DrawHandle(Canvas, X2 - XOffs, Bottom2 - YOffs, Offset2, false, LMStyle);
  } catch (...) {
    G.RestoreClipRgn(Canvas, saved, savedValid);
    throw;
  }
  G.RestoreClipRgn(Canvas, saved, savedValid);
}

void TLMSelectionHandles::DrawHandle(TCanvas& Canvas, int32_t X, int32_t Y, TSize Offset,
                                     bool First, TLMStyle* LMStyle) {
  TLMGraphicInterface& G = LMStyle->GetGraphicInterface();
  const double S = Scale();
  const bool highColor = ScreenColorBits() > 15;
  const bool circle = IsCircle(LMStyle);
  if (Offset.cx != 0 || Offset.cy != 0) {
    // A displaced cornered handle is tied to its caret point by a line. Circles get none, as they
    // are also moved merely to keep them apart.
    if (!circle) {
      Canvas.GetPen().SetStyle(TPenStyle::psSolid);
      Canvas.GetPen().SetWidth(2);
      Canvas.GetPen().SetColor(255);
      G.Line(Canvas, X, Y, X + Offset.cx, Y + Offset.cy);
    }
    X += Offset.cx;
    Y += Offset.cy;
  }
  // With enough colours the brush stays clear, because the translucent fill is blended separately
  // below; otherwise the shape is filled with opaque white.
  if (highColor) {
    TColor sel = LMStyle->GetSelColor();
    if (sel == clNone) sel = clHighlight;
    Canvas.GetPen().SetColor(ChangeColorLuminance(ColorToRGB(sel), 0.65));
    Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  } else {
    Canvas.GetPen().SetColor(clBlack);
    Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
    Canvas.GetBrush().SetColor(clWhite);
  }
  Canvas.GetPen().SetWidth(RoundEven(S * 2));
  Canvas.GetPen().SetStyle(TPenStyle::psInsideFrame);
  const double s = S * 19, h = s / 2;
  const int32_t rs = RoundEven(s), rh = RoundEven(h);
  const int32_t e = First ? -rh : rh;
  std::vector<TPoint> corners;
  TRect bounds;
  if (circle) {
    bounds = Bounds(X - rh, Y, rs, rs);
  } else {
    // The tip touches the caret point and the body extends outwards. For handle 1 at (100, 50) the
    // corners are (100, 50), (100, 69), (90, 69) and (90, 60); handle 2 is its mirror image.
    corners = {{X, Y}, {X, Y + rs}, {X + e, Y + rs}, {X + e, Y + rh}};
    bounds = Bounds(std::min(X, X + e), Y, rh, rs);
  }
  TGdiObjectHandle<HRGN> region;
  if (highColor || (LMData && LMData->GetMagnaraInterface())) {
    // Clip regions are in device units while drawing uses logical ones, so the points are
    // converted first.
    HDC dc = Canvas.GetHandle();
    if (circle) {
      std::vector<TPoint> box = {{bounds.Left, bounds.Top}, {bounds.Right, bounds.Bottom}};
      LogicalToDevice(dc, box);
      region = CreateEllipticRegion(Rect(box[0].X, box[0].Y, box[1].X, box[1].Y));
    } else {
      std::vector<TPoint> device = corners;
      LogicalToDevice(dc, device);
      region = CreatePolygonRegion(device, TFillMode::fmWinding);
    }
  }
  if (highColor && region.Get()) {
    TBitmap fill;
    fill.SetPixelFormat(TPixelFormat::pf32bit);
    fill.SetSize(bounds.Width(), bounds.Height());
    for (int y = 0; y < fill.GetHeight(); ++y) {
      auto* p = static_cast<uint8_t*>(fill.GetScanLine(y));
      std::fill(p, p + 4 * fill.GetWidth(), uint8_t{135});
    }
    HDC dc = Canvas.GetHandle();
    // GetClipRgn needs an existing region to fill and answers 1 only if a clip was set; without
    // one, selecting null afterwards clears the clip again. Selecting copies the region, so both
    // handles remain ours to free.
    HRGN previous = ::CreateRectRgn(0, 0, 0, 0);
    const bool hadClip = ::GetClipRgn(dc, previous) == 1;
    ::SelectClipRgn(dc, region.Get());
    AlphaBlend(Canvas, bounds, fill, Rect(0, 0, fill.GetWidth(), fill.GetHeight()));
    ::SelectClipRgn(dc, hadClip ? previous : nullptr);
    ::DeleteObject(previous);
  }
  // Drawn after the fill so that the outline stays on top of it.
  if (circle)
    G.Ellipse(Canvas, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
  else
    G.Polygon(Canvas, corners);
  if (LMData && LMData->GetMagnaraInterface() && region.Get()) {
    HRGN& kept = First ? Rgn1 : Rgn2;
    bool& valid = First ? RgnValid1 : RgnValid2;
    // The region of the previous drawing is freed before it is replaced. Release passes ownership
    // to the member, which the destructor frees in the end.
    if (valid && kept) ::DeleteObject(kept);
    kept = region.Release();
    valid = true;
  }
}

// Works on what the last DrawHandle calls kept, in device units, so the canvas must share the
// device origin of the one drawn on.
void TLMSelectionHandles::ExcludeRegions(TCanvas& Canvas) {
  HDC dc = Canvas.GetHandle();
  if (RgnValid1 && Rgn1) ::ExtSelectClipRgn(dc, Rgn1, RGN_DIFF);
  if (RgnValid2 && Rgn2) ::ExtSelectClipRgn(dc, Rgn2, RGN_DIFF);
}

}  // namespace lectara
