// The rectangular and full-line item bases: box model, alignment, frame painting, LMF header
// tail and extra lines, CSS text, and the splitting of tall items over printed pages.
#include "document/LMItem.Rect.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "document/LMItem.HTMLImage.h"
#include "document/LMItemSides.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMStr.h"
#include "platform/ClassCast.h"
#include "styles/LMGrIn.h"

namespace lectara {

// Turns a rectangular item's stored lengths into screen and device pixels, painted frames, LMF
// text, CSS and page parts. One side of the box is summed in style-sheet units by GetBorderWidth
// or GetBorderHeight, and the pixel and device functions convert that sum; sizes are added in 64
// bits and saturated. Paint fills, then frames, then marks the item, cutting the fill and frame to
// the canvas's clip box. In LMF the line count is written ahead of the extra lines, so the
// counting and saving methods must test the same conditions. For printing, InitSplit makes the
// first part, and SplitAt then cuts the last part again and again.
LECTARA_DEFINE_ITEM_CLASS(TLMFullLineItemInfo, TLMNonTextItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TLMSimpleRectItemInfo, TLMNonTextItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TLMRectItemInfo, TLMSimpleRectItemInfo)

TLMVAlign VAlignFromNumber(int32_t Value) {
  // The range test comes before the cast because the enumeration is a uint8_t: 261 would otherwise
  // narrow to 5, lmvaLeft. 6 is kept as lmvaRight, while 7 and -1 give the baseline.
  return Value >= 0 && Value <= LMVAlignLast ? static_cast<TLMVAlign>(Value) : lmvaBaseline;
}

int32_t SaturatedAdd(int64_t a, int64_t b) {
  // Both operands arrive as 64-bit values, so two int32_t lengths cannot overflow before the
  // clamp: 2147483647 + 1 stays 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t SaturatedAddTwice(int64_t a, int64_t b) { return SaturatedAdd(a, 2 * b); }

// Caps a length at LMMaxItemSidePixels, expressed in the sheet's units, or in twips without a
// sheet. Negative lengths pass through unless they lie below the int32_t range.
TLMStyleLength ClampItemSide(const TLMStyle* Sheet, int64_t Length) {
  const int64_t most = Sheet ? Sheet->PixelsToUnits(LMMaxItemSidePixels)
                             : TLMStyle::PixelsToUnitsEx(LMMaxItemSidePixels, lmstuTwips);
  // The upper bound is kept at 1 or more, so it cannot fall below the lower one, which std::clamp
  // requires.
  return static_cast<TLMStyleLength>(
      std::clamp<int64_t>(Length, std::numeric_limits<int32_t>::min(), std::max<int64_t>(most, 1)));
}

// ---- Full-line items ----

bool TLMFullLineItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  return Prop == lmbpFullWidth || TLMNonTextItemInfo::GetBoolValue(Prop);
}

// ---- Rectangular items ----

TLMRectItemInfo::TLMRectItemInfo(TPersistent* LMData) : TLMSimpleRectItemInfo(LMData) {}

// A Source of another kind, or none, leaves the box fields as they are; the base copy runs in
// either case.
void TLMRectItemInfo::Assign(const TCustomLMItemInfo* Source) {
  if (auto* source = dynamic_cast<const TLMRectItemInfo*>(Source)) {
    FMinHeightOnPage = source->FMinHeightOnPage;
    VAlign = source->VAlign;
    VShift = source->VShift;
    VShiftAbs = source->VShiftAbs;
    Spacing = source->Spacing;
    BorderWidth = source->BorderWidth;
    BorderColor = source->BorderColor;
    BackgroundColor = source->BackgroundColor;
    OuterVSpacing = source->OuterVSpacing;
    OuterHSpacing = source->OuterHSpacing;
  }
  TLMNonTextItemInfo::Assign(Source);
}

// The width of one side, not of both: Spacing 1, BorderWidth 2 and OuterHSpacing 5 give 8. The
// cast makes the first addition 64-bit, so it cannot overflow before SaturatedAdd sees it.
TLMStyleLength TLMRectItemInfo::GetBorderWidth() {
  return SaturatedAdd(static_cast<int64_t>(Spacing) + BorderWidth, OuterHSpacing);
}

TLMStyleLength TLMRectItemInfo::GetBorderHeight() {
  return SaturatedAdd(static_cast<int64_t>(Spacing) + BorderWidth, OuterVSpacing);
}

namespace {

// Without a style sheet there are no units to convert from, so the length is taken as pixels
// already.
int32_t LengthPixels(const TLMStyle* LMStyle, TLMStyleLength v) {
  return LMStyle ? LMStyle->GetAsPixels(v) : v;
}

}  // namespace

int32_t TLMRectItemInfo::BorderWidthPixels(const TLMStyle* LMStyle) {
  return LengthPixels(LMStyle, GetBorderWidth());
}

int32_t TLMRectItemInfo::BorderHeightPixels(const TLMStyle* LMStyle) {
  return LengthPixels(LMStyle, GetBorderHeight());
}

int32_t TLMRectItemInfo::BorderWidthDevice(const TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  // With a sheet the units go straight to device pixels, without a rounding to screen pixels in
  // between. Without one the length counts as screen pixels and is scaled by sad, if given.
  if (LMStyle) return LMStyle->GetAsDevicePixelsX(GetBorderWidth(), sad);
  return sad ? ScreenToDeviceX(GetBorderWidth(), *sad) : GetBorderWidth();
}

int32_t TLMRectItemInfo::BorderHeightDevice(const TLMStyle* LMStyle,
                                            const TLMScreenAndDevice* sad) {
  if (LMStyle) return LMStyle->GetAsDevicePixelsY(GetBorderHeight(), sad);
  return sad ? ScreenToDeviceY(GetBorderHeight(), *sad) : GetBorderHeight();
}

// ContentWidth is in screen pixels and is scaled here, while the border comes back in device
// pixels already. It is added for both sides: with neither LMStyle nor sad, content 100 and a side
// of 8 give 116.
int32_t TLMRectItemInfo::OuterWidthDevice(int32_t ContentWidth, const TLMStyle* LMStyle,
                                          const TLMScreenAndDevice* sad) {
  return SaturatedAddTwice(sad ? ScreenToDeviceX(ContentWidth, *sad) : ContentWidth,
                           BorderWidthDevice(LMStyle, sad));
}

int32_t TLMRectItemInfo::OuterHeightDevice(int32_t ContentHeight, const TLMStyle* LMStyle,
                                           const TLMScreenAndDevice* sad) {
  return SaturatedAddTwice(sad ? ScreenToDeviceY(ContentHeight, *sad) : ContentHeight,
                           BorderHeightDevice(LMStyle, sad));
}

void TLMRectItemInfo::ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle,
                                              bool Recursive) {
  TLMNonTextItemInfo::ConvertToDifferentUnits(NewUnits, LMStyle, Recursive);
  auto convert = [&](TLMStyleLength v) {
    return TLMStyle::GetAsDifferentUnits(LMStyle, v, NewUnits);
  };
  Spacing = convert(Spacing);
  BorderWidth = convert(BorderWidth);
  OuterHSpacing = convert(OuterHSpacing);
  OuterVSpacing = convert(OuterVSpacing);
  // A shift that is a percentage has no unit and must keep its number: 50 % of the height stays 50
  // whatever NewUnits is.
  if (VShiftAbs) VShift = convert(VShift);
}

bool TLMRectItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  // Floating is not stored on its own; it follows from the alignment, so changing VAlign changes
  // this answer too.
  if (Prop == lmbpFloating) return VAlign == lmvaLeft || VAlign == lmvaRight;
  return TLMSimpleRectItemInfo::GetBoolValue(Prop);
}

bool TLMRectItemInfo::ReadLMFHeaderTail(const char*& P, TPersistent*, bool, bool&) {
  // The tail may be missing altogether; P then stays on the line end for the caller.
  if (*P == '\0' || *P == '\r' || *P == '\n') {
    VAlign = lmvaBaseline;
    return true;
  }
  // The view runs to the terminating null, not to the line end, so P must point into a
  // null-terminated buffer.
  std::string_view rest(P, std::strlen(P));
  const size_t before = rest.size();
  int32_t value = 0;
  const bool ok = ReadLMFInteger(rest, value);
  // P moves on by what ReadLMFInteger took off the front of rest: 12 characters before and 11
  // after advance it by one. This happens before ok is returned, so a failed read can move P as
  // well.
  P += before - rest.size();
  // Stored unchecked in older files: anything outside the enumeration is the baseline.
  VAlign = VAlignFromNumber(value);
  return ok;
}

// Writes the number that ReadLMFHeaderTail takes back, such as 1 for lmvaMiddle, so the
// enumeration's order is part of the stored format.
TLMRawByteString TLMRectItemInfo::SaveLMFHeaderTail(TPersistent*) {
  return IntToStrA(static_cast<int32_t>(VAlign));
}

// Each term mirrors one condition in SaveLMFExtraProperties. A property added to one must be added
// to the other, or the line count in the record's header no longer matches the lines that follow.
// An item with default values adds nothing to the base's count.
int32_t TLMRectItemInfo::GetLMFExtraPropertyCount() {
  return TLMNonTextItemInfo::GetLMFExtraPropertyCount() + (VShift != 0) + VShiftAbs +
         (Spacing != 1) + (BorderWidth != 0) + (BorderColor != 0) + (BackgroundColor != clNone) +
         (OuterHSpacing != 0) + (OuterVSpacing != 0);
}

// Values equal to the field defaults are left out, so changing a default in the class changes what
// existing records mean. Spacing is compared with 1, its default, which means that a spacing of 0
// is written. VAlign is absent because it travels in the header tail.
void TLMRectItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  TLMNonTextItemInfo::SaveLMFExtraProperties(Stream);
  if (VShift != 0) WriteExtraIntProperty(Stream, lmepVShift, VShift);
  if (VShiftAbs) WriteExtraIntProperty(Stream, lmepVShiftAbs, 1);
  if (Spacing != 1) WriteExtraIntProperty(Stream, lmepSpacing, Spacing);
  if (BorderWidth != 0) WriteExtraIntProperty(Stream, lmepBorderWidth, BorderWidth);
  if (BorderColor != 0) WriteExtraIntProperty(Stream, lmepBorderColor, BorderColor);
  if (BackgroundColor != clNone) WriteExtraIntProperty(Stream, lmepColor, BackgroundColor);
  if (OuterHSpacing != 0) WriteExtraIntProperty(Stream, lmepOuterHSpacing, OuterHSpacing);
  if (OuterVSpacing != 0) WriteExtraIntProperty(Stream, lmepOuterVSpacing, OuterVSpacing);
}

bool TLMRectItemInfo::SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) {
  // Negative sizes become 0 for the four box lengths, so -5 is stored as 0. VShift takes Value
  // itself, since a shift may go either way, and so do the colours.
  const TLMStyleLength length = std::max(Value, 0);
  switch (Prop) {
    case lmepVShift:
      VShift = Value;
      return true;
    case lmepVShiftAbs:
      VShiftAbs = Value != 0;
      return true;
    case lmepSpacing:
      Spacing = length;
      return true;
    case lmepBorderWidth:
      BorderWidth = length;
      return true;
    case lmepOuterHSpacing:
      OuterHSpacing = length;
      return true;
    case lmepOuterVSpacing:
      OuterVSpacing = length;
      return true;
    case lmepColor:
      BackgroundColor = Value;
      return true;
    case lmepBorderColor:
      BorderColor = Value;
      return true;
    // Alignment can be set as a property although SaveLMFExtraProperties writes no such line; an
    // unknown number falls back to the baseline as in the header tail.
    case lmepVAlign:
      VAlign = VAlignFromNumber(Value);
      return true;
    default:
      return TLMSimpleRectItemInfo::SetExtraIntProperty(Prop, Value);
  }
}

// The counterpart of SetExtraIntProperty, with the same set of properties. It returns what is
// stored, so a spacing set as -5 reads back as 0 and VShiftAbs reads back as 0 or 1.
bool TLMRectItemInfo::GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value) {
  switch (Prop) {
    case lmepVShift:
      Value = VShift;
      return true;
    case lmepVShiftAbs:
      Value = VShiftAbs ? 1 : 0;
      return true;
    case lmepSpacing:
      Value = Spacing;
      return true;
    case lmepBorderWidth:
      Value = BorderWidth;
      return true;
    case lmepOuterHSpacing:
      Value = OuterHSpacing;
      return true;
    case lmepOuterVSpacing:
      Value = OuterVSpacing;
      return true;
    case lmepColor:
      Value = BackgroundColor;
      return true;
    case lmepBorderColor:
      Value = BorderColor;
      return true;
    case lmepVAlign:
      Value = VAlign;
      return true;
    default:
      return TLMSimpleRectItemInfo::GetExtraIntProperty(Prop, Value);
  }
}

namespace {

// A 64-bit rectangle, half-open, for boxes whose sums leave the int32_t range.
struct TWideRect {
  int64_t Left, Top, Right, Bottom;
};

// The canvas's clip box. A canvas that answers none (a metafile's) gets the range of
// coordinates GDI takes on every system.
TRect PaintedArea(TCanvas& Canvas) {
  const TRect clip = Canvas.GetClipRect();
  // An empty clip box is treated as no answer too. The substitute range leaves ample room below
  // the int32_t limits for the margin that PaintFrame adds around it.
  if (clip.Right > clip.Left && clip.Bottom > clip.Top) return clip;
  constexpr int32_t kRange = 1 << 27;
  return TRect{-kRange, -kRange, kRange, kRange};
}

// R cut to what is painted, so that GDI is never handed coordinates far outside what can
// show; false when nothing of it shows.
bool VisiblePart(TCanvas& Canvas, const TWideRect& R, TRect& Visible) {
  const TRect clip = PaintedArea(Canvas);
  const TWideRect v{std::max<int64_t>(R.Left, clip.Left), std::max<int64_t>(R.Top, clip.Top),
                    std::min<int64_t>(R.Right, clip.Right),
                    std::min<int64_t>(R.Bottom, clip.Bottom)};
  // The rectangles are half-open, so two that merely touch share no pixel. Visible is left
  // unchanged when the result is false.
  if (v.Left >= v.Right || v.Top >= v.Bottom) return false;
  // The casts lose nothing, because the intersection lies within clip, whose edges are int32_t.
  Visible = TRect{static_cast<int32_t>(v.Left), static_cast<int32_t>(v.Top),
                  static_cast<int32_t>(v.Right), static_cast<int32_t>(v.Bottom)};
  return true;
}

// The frame of Box, Width pixels thick inside it, as an inside-frame pen draws it. GDI builds
// the outline of a wide pen whole, however little of it shows, and one a million pixels wide
// takes the process down: a pen wider than what shows of the box is never made, the frame is
// then filled as bands cut to what shows (their outer corners square where the pen's joins
// would round them, a difference that only shows for frames wider than the window).
void PaintFrame(TCanvas& Canvas, TLMGraphicInterface& GI, TWideRect Box, int64_t Width,
                TColor Color) {
  if (Box.Right < Box.Left) std::swap(Box.Left, Box.Right);  // as Rectangle orders its corners
  if (Box.Bottom < Box.Top) std::swap(Box.Top, Box.Bottom);
  Width = std::max<int64_t>(Width, 1);  // a pen of width 0 draws 1 pixel
  TRect visible;
  if (!VisiblePart(Canvas, Box, visible)) return;
  // 65,536 pixels: far beyond any frame drawn on purpose, far below the widths that fail.
  constexpr int64_t kWidestPen = 1 << 16;
  // With 800 × 600 pixels showing, a frame up to 800 wide is drawn with the pen and one of 801 as
  // bands.
  if (Width <= std::min<int64_t>(std::max(visible.Width(), visible.Height()), kWidestPen)) {
    // Edges far outside are brought to twice the pen's width from what shows, where neither
    // their band nor their corner's join reaches into it, so GDI sees int32_t coordinates.
    const TRect clip = PaintedArea(Canvas);
    // For Width 3 the margin is 8: with a clip box from 0 to 800, a left edge at -5000 is moved to
    // -8 and a right edge at 5000 to 808. Edges nearer than that keep their place, so the visible
    // part of the frame does not shift.
    const int64_t m = 2 * Width + 2;
    const auto towards = [m](int64_t v, int32_t low, int32_t high) {
      return static_cast<int32_t>(std::clamp<int64_t>(v, low - m, high + m));
    };
    TPen& pen = Canvas.GetPen();
    pen.SetWidth(static_cast<int32_t>(Width));
    pen.SetColor(Color);
    pen.SetStyle(TPenStyle::psInsideFrame);
    // Rectangle also fills its inside with the brush; a clear one keeps the background painted
    // before.
    Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
    GI.Rectangle(Canvas, towards(Box.Left, clip.Left, clip.Right),
                 towards(Box.Top, clip.Top, clip.Bottom), towards(Box.Right, clip.Left, clip.Right),
                 towards(Box.Bottom, clip.Top, clip.Bottom));
    // Only the style is put back; the pen keeps this width and colour, so later drawing must set
    // its own.
    pen.SetStyle(TPenStyle::psSolid);
    return;
  }
  std::vector<TWideRect> bands;
  // When the two opposite sides meet or overlap, the frame covers the whole box. One band then
  // does, and the inner edges below cannot cross.
  if (2 * Width >= Box.Right - Box.Left || 2 * Width >= Box.Bottom - Box.Top) {
    bands.push_back(Box);
  } else {
    // The top and bottom bands take the full width and the side bands only the height between
    // them, so no pixel is filled twice. A box 0..100 by 0..60 with Width 10 gets rows 0..10 and
    // 50..60, and sides over rows 10..50.
    const int64_t inTop = Box.Top + Width, inBottom = Box.Bottom - Width;
    bands = {{Box.Left, Box.Top, Box.Right, inTop},
             {Box.Left, inBottom, Box.Right, Box.Bottom},
             {Box.Left, inTop, Box.Left + Width, inBottom},
             {Box.Right - Width, inTop, Box.Right, inBottom}};
  }
  for (const TWideRect& band : bands)
    if (VisiblePart(Canvas, band, visible)) GI.FillColorRect(Canvas, visible, Color);
}

}  // namespace

// Draws nothing without a canvas, a document with a style sheet, and a draw item, whose object
// size is taken as the whole box, outer spacing included. The background goes first, so that the
// border and the marks lie on top of it.
void TLMRectItemInfo::Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State,
                            TLMDrawLineInfo* dli, TPersistent* LMData, bool) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  if (!Canvas || !style || !dli) return;
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  // The box runs in 64 bits: a saturated size plus a position, or twice a huge spacing, leaves
  // the int32_t range.
  const int64_t w = dli->GetObjectWidth();
  const int64_t h = dli->GetObjectHeight();
  // The outer spacing stays unpainted: the fill and the border both start inside it.
  const int64_t ch = style->GetAsPixels(OuterHSpacing);
  const int64_t cv = style->GetAsPixels(OuterVSpacing);
  TColor fill = clNone;
  int64_t s = 0;
  if (State.Contains(TLMItemDrawState::lmidsSelected)) {
    fill = State.Contains(TLMItemDrawState::lmidsControlFocused) ? style->GetSelColor()
                                                                 : style->GetInactiveSelColor();
    // A selected item's fill grows by one pixel on each side, so that a rim shows around the box.
    // With x 10, width 100 and outer spacing 5 it runs from 14 to 106 instead of 15 to 105.
    s = 1;
  }
  // A selection colour of clNone falls back to the item's own background, still one pixel larger.
  if (fill == clNone) fill = BackgroundColor;
  TRect visible;
  if (fill != clNone) {
    Canvas->GetBrush().SetStyle(TBrushStyle::bsSolid);
    Canvas->GetBrush().SetColor(fill);
    if (VisiblePart(*Canvas, {x + ch - s, y + cv - s, x + w + s - ch, y + h + s - cv}, visible))
      gi.FillRect(*Canvas, visible);
  }
  if (BorderWidth > 0 && BorderColor != clNone) {
    // A border whose width converts to 0 pixels still shows, since PaintFrame draws at least one.
    PaintFrame(*Canvas, gi, {x + ch, y + cv, x + w - ch, y + h - cv},
               style->GetAsPixels(BorderWidth), BorderColor);
    Canvas->GetBrush().SetStyle(TBrushStyle::bsClear);
  }
  // From here on the far corner is needed as int32_t; an edge beyond the range stays at its limit
  // instead of wrapping to the other side.
  const int32_t right = SaturateToInt32(x + w), bottom = SaturateToInt32(y + h);
  if (State.Contains(TLMItemDrawState::lmidsCurrent) && style->GetCurrentItemColor() != clNone) {
    TPen& pen = Canvas->GetPen();
    pen.SetWidth(1);
    pen.SetStyle(TPenStyle::psSolid);
    pen.SetColor(style->GetCurrentItemColor());
    // The mark goes around the whole item, outer spacing included, one pixel outside: x 10 and
    // width 100 give the corners 9 and 111.
    gi.Rectangle(*Canvas, SaturatedAdd(x, -1), SaturatedAdd(y, -1), SaturatedAdd(right, 1),
                 SaturatedAdd(bottom, 1));
  }
  if (Hidden && style->GetTextStyles().Count() > 0) {
    // The mark's dots, 3 pixels apart, are drawn one by one: only those that show are drawn,
    // from a whole number of periods after x so that they stay where they were.
    const TRect clip = PaintedArea(*Canvas);
    // The integer division drops the remainder, which keeps the dots in step: x 10 and a clip box
    // starting at 50 give 40 / 3 * 3 = 39, so drawing starts at 49. When the clip box starts left
    // of x, the offset is 0.
    const int64_t from = x + std::max<int64_t>(0, (int64_t{clip.Left} - x) / 3 * 3);
    const int64_t to = std::min<int64_t>(right, int64_t{clip.Right} + 3);
    if (from < to)
      DrawHiddenTextUnderline(*Canvas, style->GetTextStyles().Items(0)->GetColor(),
                              static_cast<int32_t>(from), static_cast<int32_t>(to),
                              SaturatedAdd(bottom, 1), gi);
  }
}

// ---- LMF ----

void WriteNonTextLMFHeader(TStream& Stream, TCustomLMItemInfo& Item, TPersistent* LMData,
                           int32_t LineCount, int32_t ParaNo, bool ForceSameAsPrev,
                           int32_t ReadType) {
  // LineCount must already cover the lines the caller will write after this header, as it goes out
  // first and is not checked here.
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  const TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  const bool useNames = doc && doc->GetLMFOptions().Contains(lmfoUseStyleNames);
  // Only text is Unicode or not: a reader takes the bit as raw UTF-16 lines.
  TLMItemOptions stored = SameAsPrevItemOptions(Item.ItemOptions, ForceSameAsPrev);
  stored.Exclude(TLMItemOption::lmioUnicode);
  const uint64_t options = stored.Bits() & 0x3F;
  // The item's own tail comes last: its form depends on the kind of item, while the fields before
  // it are the same for each.
  TLMAnsiString line = IntToStrA(Item.StyleNo) + " " + IntToStrA(LineCount) + " " +
                       ItemParaToLMFField(ParaNo, style, useNames, ForceSameAsPrev) + " " +
                       IntToStrA(static_cast<int32_t>(options)) + " " + IntToStrA(ReadType) + " " +
                       StringToLMFField(Item.GetTag()) + " " + Item.SaveLMFHeaderTail(LMData);
  WriteLMFLine(Stream, line);
}

TLMBodyRecordMode WriteBodyRecordStart(TStream& Stream, TLMRectItemInfo& Item, TPersistent* LMData,
                                       int32_t ParaNo, const TLMRawByteString& Name,
                                       bool ForceSameAsPrev, bool WithBody) {
  TCustomLMData* doc = ItemDocument(LMData);
  const bool binary = WithBody && doc && doc->GetLMFOptions().Contains(lmfoSaveBinary);
  const int32_t readType = WithBody ? (binary ? 2 : 0) : 1;
  // Counts the name line and, with a body, the class and body lines as well. Two extra properties
  // make 3 lines without a body and 5 with one.
  const int32_t count = SaturatedAdd(Item.GetLMFExtraPropertyCount(), WithBody ? 3 : 1);
  WriteNonTextLMFHeader(Stream, Item, LMData, count, ParaNo, ForceSameAsPrev, readType);
  WriteLMFLine(Stream, Name);
  // With a body the extra lines are counted above but not written: the caller still has to write
  // them, along with the class and the body, in the form the returned mode gives.
  if (!WithBody) Item.SaveLMFExtraProperties(Stream);
  return {WithBody, binary};
}

TCustomLMData* ItemDocument(TPersistent* LMData) { return ClassCast<TCustomLMData>(LMData); }

TLMStyle* ItemStyleSheet(TPersistent* LMData) {
  TCustomLMData* doc = ItemDocument(LMData);
  return doc ? doc->GetLMStyle() : nullptr;
}

// Adds to the warnings the document already holds, so earlier ones remain; without a document the
// warning is dropped.
void AddLMFWarning(TPersistent* LMData, TLMFWarning Warning) {
  if (TCustomLMData* doc = ItemDocument(LMData))
    doc->SetLMFWarnings(doc->GetLMFWarnings() + TLMFWarnings{Warning});
}

// ---- CSS and HTML ----

TLMAnsiString GetVShiftCSS(TLMRectItemInfo* Item, TLMStyle* LMStyle) {
  if (!Item || Item->VShift == 0 || Item->VAlign != lmvaBaseline) return {};
  const int32_t height = Item->GetImageHeight(LMStyle);
  // Without a height there is nothing to shift, so an absolute shift is left out as well.
  if (height == 0) return {};
  if (Item->VShiftAbs && LMStyle)
    return "vertical-align : " + LMStyle->GetCSSSize(Item->VShift) + ";";
  // The percentage is taken of the image height without its border: height 40 and VShift 25 give
  // 10px, and -25 gives -10px, which lowers the item.
  return "vertical-align : " + IntToStrA(MulDiv(height, Item->VShift, 100)) + "px;";
}

TLMAnsiString GetVAlignCSS(const TLMRectItemInfo* Item) {
  if (!Item) return {};
  const char* value = nullptr;
  switch (Item->VAlign) {
    // CSS has one keyword for the middle, so the two middle alignments cannot be told apart in the
    // output.
    case lmvaMiddle:
    case lmvaAbsMiddle:
      value = "middle";
      break;
    case lmvaAbsTop:
      value = "text-top";
      break;
    case lmvaAbsBottom:
      value = "text-bottom";
      break;
    case lmvaLeft:
      value = "left";
      break;
    case lmvaRight:
      value = "right";
      break;
    default:
      return {};
  }
  // The side alignments take the item out of the line, which CSS expresses with another property
  // than the vertical ones.
  const bool floating = Item->VAlign == lmvaLeft || Item->VAlign == lmvaRight;
  return TLMAnsiString(floating ? "float" : "vertical-align") + ": " + value + ";";
}

// Yields an empty string without an item or a style sheet. The shift and the alignment do not
// compete for vertical-align: GetVShiftCSS answers only for the baseline, and GetVAlignCSS is
// empty there.
TLMAnsiString GetRectItemCSS(TLMRectItemInfo* Item, TLMStyle* LMStyle) {
  TLMAnsiString css;
  if (!Item || !LMStyle) return css;
  AppendWithSpaceA(css, GetVShiftCSS(Item, LMStyle));
  AppendWithSpaceA(css, GetVAlignCSS(Item));
  if (Item->Hidden) AppendWithSpaceA(css, "display: none;");
  if (Item->Spacing > 0)
    AppendWithSpaceA(css, "padding : " + LMStyle->GetCSSSize(Item->Spacing) + ";");
  if (Item->BackgroundColor != clNone)
    AppendWithSpaceA(css, "background-color : " + ColorToCSSStr(Item->BackgroundColor) + ";");
  if (Item->BorderWidth > 0)
    AppendWithSpaceA(css, "border : " + ColorToCSSStr(Item->BorderColor) + " solid " +
                              LMStyle->GetCSSSize(Item->BorderWidth) + ";");
  // One positive spacing is enough to write both, as the two-value margin takes the vertical
  // length first and the horizontal one second.
  if (Item->OuterVSpacing > 0 || Item->OuterHSpacing > 0)
    AppendWithSpaceA(css, "margin : " + LMStyle->GetCSSSize(Item->OuterVSpacing) + " " +
                              LMStyle->GetCSSSize(Item->OuterHSpacing) + ";");
  return css;
}

// The result begins and ends with a space, even when it holds no attribute, so it can be put
// between others as it is. NoSize overrides lmsoImageSizes.
TLMAnsiString GetHTMLImageBorderAndSize(TLMSaveOptions SaveOptions, int32_t Width, int32_t Height,
                                        bool NoSize) {
  // Values are quoted in XHTML, where an attribute without quotes is not well-formed.
  TLMAnsiString s = SaveOptions.Contains(lmsoNoHypertextImageBorders)
                        ? " border=" + IntToHTMLValueA(0, SaveOptions) + " "
                        : TLMAnsiString(" ");
  if (SaveOptions.Contains(lmsoImageSizes) && !NoSize)
    s += "width=" + IntToHTMLValueA(Width, SaveOptions) +
         " height=" + IntToHTMLValueA(Height, SaveOptions) + " ";
  return s;
}

// Padding and outer spacing are merged, as hspace and vspace know no difference; the border width
// is not part of them. Without a sheet, Spacing 1 and OuterHSpacing 5 give an hspace of 6.
TLMAnsiString GetHTMLImageSpacing(const TLMRectItemInfo& Item, const TLMStyle* LMStyle,
                                  TLMSaveOptions SaveOptions) {
  // The sum is converted, not each length: in twips each would round on its own.
  const auto px = [LMStyle, &Item](TLMStyleLength Outer) {
    const TLMStyleLength sum = SaturatedAdd(Item.Spacing, Outer);
    return LMStyle ? LMStyle->GetAsPixels(sum) : sum;
  };
  return "hspace=" + IntToHTMLValueA(px(Item.OuterHSpacing), SaveOptions) +
         " vspace=" + IntToHTMLValueA(px(Item.OuterVSpacing), SaveOptions);
}

// ---- Splitting over pages ----

namespace {

int32_t ToDevice(int32_t v, const TLMScreenAndDevice* sad) {
  return sad ? ScreenToDeviceY(v, *sad) : v;
}

// An available height in screen pixels, rounded down: a part cut to it must not grow past
// the page when it goes back to device pixels.
int32_t AvailableToScreen(int32_t v, const TLMScreenAndDevice* sad) {
  // Without usable resolutions the height is returned unscaled, which also avoids dividing by
  // zero.
  if (!sad || sad->ppiyDevice <= 0 || sad->ppiyScreen <= 0) return v;
  const int64_t scaled = int64_t{v} * sad->ppiyScreen;
  int64_t q = scaled / sad->ppiyDevice;
  // C++ division rounds towards zero, which is up for negative values, so one is taken off. At 96
  // to 600 pixels per inch, 1001 becomes 160 and -1 becomes -1, not 0.
  if (scaled % sad->ppiyDevice != 0 && scaled < 0) --q;
  return static_cast<int32_t>(q);
}

}  // namespace

// With the list empty, an image's print item needs InitSplit again before SplitAt, which raises an
// error when it finds no part to cut.
void TLMMultiDrawItemInfo::ResetPages(TList*&, int32_t&, bool) { FPartsList.Clear(); }
void TLMMultiDrawItemInfo::UnformatLastPage(TList*&, int32_t&, bool) {}
void TLMMultiDrawItemInfo::AddAllFootnotes(TList*&, int32_t&, bool) {}
void TLMMultiDrawItemInfo::DecHeightByFootnotes(int32_t&, bool&) {}
void TLMMultiDrawItemInfo::RemoveAllFootnotes(TList*&, int32_t&, bool) {}

// Reports no part, with -1 as the number. The local page number is not written, so a caller must
// not read it after false.
bool TLMMultiDrawItemInfo::GetPartNo(TCustomLMData*, int32_t, int32_t, int32_t& PartNo, int32_t&,
                                     int32_t& LocalPageCount, TCustomLMData*& PtLMData) {
  PartNo = -1;
  LocalPageCount = 0;
  PtLMData = nullptr;
  return false;
}

bool TLMMultiDrawItemInfo::GetSubDocCoords(TLMStoreSubLMData*, int32_t, TRect&, TRect&, TPoint&) {
  return false;
}

int32_t TLMMultiDrawItemInfo::GetLocalPageNoFor(TLMStoreSubLMData*, int32_t) { return 1; }

TCustomLMData* TLMMultiDrawItemInfo::GetPrintableLMDataFor(TLMStoreSubLMData*) { return nullptr; }

TLMStyle* TLMMultiImagePrintInfo::Style() const {
  return FLMData ? FLMData->GetLMStyle() : nullptr;
}

int32_t TLMMultiImagePrintInfo::BorderPixels() const { return FItem->BorderHeightPixels(Style()); }

// Starts with one part that holds the whole image. ImgTop and ImgHeight are content in screen
// pixels, while Height is the part with its border on both sides, in device pixels: 300 with a
// border of 8 gives 316 when sad is null. A negative minimum gets this part too, but SplitAt
// refuses to cut it.
bool TLMMultiImagePrintInfo::InitSplit(const TLMScreenAndDevice* sad, bool) {
  if (FItem->FMinHeightOnPage == 0) return false;
  const int32_t b = BorderPixels();
  const int32_t H = FItem->GetImageHeight(Style());
  auto* part = new TLMImagePrintPart(this);
  part->ImgTop = 0;
  part->ImgHeight = H;
  part->Height = ToDevice(SaturatedAddTwice(H, b), sad);
  AddPart(part);
  return true;
}

bool TLMMultiImagePrintInfo::CanSplitFirst(int32_t Y, const TLMScreenAndDevice* sad, bool, bool,
                                           bool, bool) {
  Y = AvailableToScreen(Y, sad);
  if (Y <= 0 || FItem->FMinHeightOnPage <= 0) return false;
  // Splitting needs an item that can be printed through a bitmap, and a floating one is kept
  // whole.
  if (!FItem->GetBoolValueEx(lmbpPrintToBMP, Style()) || FItem->GetBoolValue(lmbpFloating))
    return false;
  const int64_t b = BorderPixels();
  const int64_t H = FItem->GetImageHeight(Style());
  // The first part has to hold its top and bottom border and at least the minimum of content.
  if (Y < 2 * b + FItem->FMinHeightOnPage) return false;
  // Either enough is left for a second part or the whole item fits with room to spare. With H
  // 1000, b 5 and a minimum of 100, Y 300 passes; Y 950 fails, as it leaves 50 and the full height
  // of 1010 does not fit; Y 1011 passes again.
  return H - Y >= FItem->FMinHeightOnPage || H + 2 * b < Y;
}

bool TLMMultiImagePrintInfo::SplitAt(int32_t Y, const TLMScreenAndDevice* sad, bool, TList*&,
                                     int32_t&, bool, bool) {
  if (FItem->FMinHeightOnPage <= 0) return false;
  // InitSplit must have made the first part; an empty list here is an error in the order of calls,
  // not a refusal to split.
  if (PartCount() == 0) RaiseLMError(TLMMessage::InternalPrintingError);
  auto* last = static_cast<TLMImagePrintPart*>(GetPart(PartCount() - 1));
  if (FItem->FMinHeightOnPage >= last->ImgHeight) return false;
  Y = AvailableToScreen(Y, sad);
  const int32_t b = BorderPixels();
  // Each part carries its own border, so A is the content that fits on this page and R what moves
  // to the next. With b 5 and Y 510 in screen pixels, a part of 1000 gives A 500 and R 500.
  const int64_t A = static_cast<int64_t>(Y) - 2 * static_cast<int64_t>(b);
  const int64_t R = last->ImgHeight - A;
  // Tested before anything changes, so a refusal leaves the parts as they were. It also rejects a
  // negative A, when the border alone exceeds the page, and ensures that A and R fit int32_t
  // below.
  if (R < FItem->FMinHeightOnPage || A < FItem->FMinHeightOnPage) return false;
  last->ImgHeight = static_cast<int32_t>(A);
  last->Height = ToDevice(SaturatedAddTwice(A, b), sad);
  auto* next = new TLMImagePrintPart(this);
  // The slices join without gap or overlap. After 0..500 and 500..1000, a further call that fits
  // 300 of content shortens the second to 500..800 and adds 800..1000.
  next->ImgTop = last->ImgTop + static_cast<int32_t>(A);
  next->ImgHeight = static_cast<int32_t>(R);
  next->Height = ToDevice(SaturatedAddTwice(R, b), sad);
  AddPart(next);
  return true;
}

}  // namespace lectara
