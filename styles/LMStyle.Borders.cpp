// Rectangles, borders and backgrounds: properties and streaming, comparison, likeness, unit
// conversion and drawing.
#include "styles/LMStyle.Borders.h"

#include <algorithm>

#include "foundation/LMMapWht.h"
#include "styles/LMGrIn.h"

namespace lectara {

namespace {

// Keeps the lengths, flags and colours that frame a paragraph, and turns them into filled
// rectangles on a canvas. A border or background owns an offsets object. Drawing converts these
// offsets from style units to screen or device pixels, grows the rectangle by them and hands the
// fills to the graphic interface. A border does all this inside its draw calls, while a background
// needs its prepare call first. Comparison and partial copying take sets of paragraph properties,
// which are reduced to sets of sides by adding a side's number to the property of the left side.
constexpr TLMRectSide Sides[] = {lmrsLeft, lmrsTop, lmrsRight, lmrsBottom};

// The sides whose property (FirstSide + left, top, right, bottom) is in Props.
TLMRectSides SidesIn(TLMParaInfoProperties props, TLMParaInfoProperty firstSide) {
  // The four properties of a group must be consecutive and in the order of TLMRectSide, since the
  // side's number is added to FirstSide. With lmpiBorder_BO_Left as FirstSide, lmrsRight (2) tests
  // the property two places after it. Reordering either enumeration would select wrong sides.
  TLMRectSides sides;
  for (TLMRectSide side : Sides)
    if (props.Contains(static_cast<TLMParaInfoProperty>(int{firstSide} + int{side})))
      sides.Include(side);
  return sides;
}

// Grows Rect outwards by the four pixel amounts (left, top, right, bottom).
void Grow(TRect& rect, const std::array<int32_t, 4>& pixels, bool allowNegativeValues) {
  // The clamp works on converted pixels, not on stored lengths. An amount of -3 gives 0 when
  // negative values are refused; otherwise it moves that side inwards by 3.
  auto amount = [&](TLMRectSide side) {
    const int32_t v = pixels[side];
    return !allowNegativeValues && v < 0 ? 0 : v;
  };
  // Offsets are stored values of any size: the sides are saturated.
  rect.Left = SaturateToInt32(int64_t{rect.Left} - amount(lmrsLeft));
  // Left and top move down in value and right and bottom move up, so a positive amount always
  // enlarges: (10, 10, 20, 20) with the amounts 2, 3, 4, 5 becomes (8, 7, 24, 25).
  rect.Top = SaturateToInt32(int64_t{rect.Top} - amount(lmrsTop));
  rect.Right = SaturateToInt32(int64_t{rect.Right} + amount(lmrsRight));
  rect.Bottom = SaturateToInt32(int64_t{rect.Bottom} + amount(lmrsBottom));
}

// A rectangle of 64-bit sides, saturated to the 32-bit range.
TRect SaturatedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return Rect(SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(right),
              SaturateToInt32(bottom));
}

}  // namespace

// ---- TLMRect ----

TClass TLMRect::StaticClass() {
  using C = TLMRect;
  using P = TPublished<C>;
  // The table is built once, on the first call, and shared by all objects of the class. The 0 that
  // closes each entry equals the value FSides starts with.
  static const TMetaClass meta = TMetaClass::Make<C, TPersistent>(
      "TLMRect",
      {P::Int("Left", &C::GetLeft, &C::SetLeft, 0), P::Int("Right", &C::GetRight, &C::SetRight, 0),
       P::Int("Top", &C::GetTop, &C::SetTop, 0),
       P::Int("Bottom", &C::GetBottom, &C::SetBottom, 0)});
  return &meta;
}

// Copies the four lengths but not the owner, so the target stays attached to its own border or
// background. The cast yields null for a null source or a foreign class, and the base class then
// decides what happens.
void TLMRect::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TLMRect*>(source)) {
    FSides = other->FSides;
    return;
  }
  TPersistent::Assign(source);
}

// Sides outside the set keep their present lengths, so an empty set changes nothing.
void TLMRect::AssignValidProperties(const TLMRect& source, TLMRectSides sides) {
  for (TLMRectSide side : Sides)
    if (sides.Contains(side)) FSides[side] = source.FSides[side];
}

void TLMRect::SetAll(TLMStyleLength value) { FSides.fill(value); }

// The lengths are copied without conversion, so the result is in style units, not pixels.
// InflateRect is the way to pixel amounts.
void TLMRect::AssignToRect(TRect& rect) const {
  rect = {GetLeft(), GetTop(), GetRight(), GetBottom()};
}

// Each side is compared on its own and no side is lowered: (5, 5, 5, 5) against stored lengths 3,
// 8, 5, 9 becomes (5, 8, 5, 9).
void TLMRect::AssignToRectIfGreater(TRect& rect) const {
  rect.Left = std::max(rect.Left, GetLeft());
  rect.Top = std::max(rect.Top, GetTop());
  rect.Right = std::max(rect.Right, GetRight());
  rect.Bottom = std::max(rect.Bottom, GetBottom());
}

void TLMRect::InflateRect(TRect& rect, const TLMStyle& style, bool allowNegativeValues) const {
  std::array<int32_t, 4> pixels{};
  for (TLMRectSide side : Sides) pixels[side] = style.GetAsPixels(FSides[side]);
  Grow(rect, pixels, allowNegativeValues);
}

void TLMRect::InflateRectSaD(TRect& rect, const TLMStyle& style, const TLMScreenAndDevice& sad,
                             bool allowNegativeValues) const {
  std::array<int32_t, 4> pixels{};
  // A device may have different resolutions across and down, so equal lengths on the left and on
  // the top can give different pixel amounts.
  for (TLMRectSide side : Sides)
    pixels[side] = side == lmrsLeft || side == lmrsRight
                       ? style.GetAsDevicePixelsX(FSides[side], &sad)
                       : style.GetAsDevicePixelsY(FSides[side], &sad);
  Grow(rect, pixels, allowNegativeValues);
}

bool TLMRect::IsAllEqual(TLMStyleLength value) const {
  for (TLMStyleLength v : FSides)
    if (v != value) return false;
  return true;
}

bool TLMRect::IsEqualEx(const TLMRect& value, TLMRectSides ignored) const {
  for (TLMRectSide side : Sides)
    if (!ignored.Contains(side) && FSides[side] != value.FSides[side]) return false;
  return true;
}

// The division comes after the sum, so fractions are lost once and not once per side: weights
// adding up to 250 with a divisor of 100 give 2. Divisor must not be 0.
int32_t TLMRect::SimilarityValue(const TLMRect& value, int32_t weight, int32_t divisor) const {
  int32_t sum = 0;
  for (TLMRectSide side : Sides)
    sum += GetIntegerSimilarityWeight(FSides[side], value.FSides[side], weight);
  return sum / divisor;
}

// The loop variable is a reference, so the stored lengths themselves are replaced. All four change
// together and stay in one unit.
void TLMRect::ConvertToDifferentUnits(const TLMStyle* style, TLMStyleUnits newUnits) {
  for (TLMStyleLength& v : FSides) v = TLMStyle::GetAsDifferentUnits(style, v, newUnits);
}

// ---- TLMBooleanRect ----

TClass TLMBooleanRect::StaticClass() {
  using C = TLMBooleanRect;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TPersistent>(
      "TLMBooleanRect", {P::Bool("Left", &C::GetLeft, &C::SetLeft, true),
                         P::Bool("Right", &C::GetRight, &C::SetRight, true),
                         P::Bool("Top", &C::GetTop, &C::SetTop, true),
                         P::Bool("Bottom", &C::GetBottom, &C::SetBottom, true)});
  return &meta;
}

TLMBooleanRect::TLMBooleanRect(bool defValue, TPersistent* owner) : FOwner(owner) {
  SetAll(defValue);
}

void TLMBooleanRect::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TLMBooleanRect*>(source)) {
    FSet = other->FSet;
    return;
  }
  TPersistent::Assign(source);
}

// Flags of the chosen sides are dropped and then taken from the source. With own flags left and
// top, source flag right, and chosen sides top and right, left survives, top is cleared and right
// is added.
void TLMBooleanRect::AssignValidProperties(const TLMBooleanRect& source, TLMRectSides sides) {
  FSet = (FSet - sides) + (source.FSet * sides);
}

void TLMBooleanRect::SetSide(TLMRectSide side, bool value) {
  if (value)
    FSet.Include(side);
  else
    FSet.Exclude(side);
}

// The parameters run left, top, right, bottom, as in TLMRectSide and GetValues, whereas the
// published table lists right before top. All four are bool, so a swapped pair would compile
// unnoticed.
void TLMBooleanRect::SetValues(bool left, bool top, bool right, bool bottom) {
  SetLeft(left);
  SetTop(top);
  SetRight(right);
  SetBottom(bottom);
}

void TLMBooleanRect::GetValues(bool& left, bool& top, bool& right, bool& bottom) const {
  left = GetLeft();
  top = GetTop();
  right = GetRight();
  bottom = GetBottom();
}

// Packs the four flags into an ownerless temporary, so that the comparison is the same set
// comparison as IsEqual.
bool TLMBooleanRect::IsEqual2(bool left, bool top, bool right, bool bottom) const {
  TLMBooleanRect other(false);
  other.SetValues(left, top, right, bottom);
  return IsEqual(other);
}

// Ignored sides are removed from both sets before comparing, so a flag that differs there has no
// effect. Ignoring all four sides makes any two objects equal.
bool TLMBooleanRect::IsEqualEx(const TLMBooleanRect& value, TLMRectSides ignored) const {
  return (FSet - ignored) == (value.FSet - ignored);
}

// ---- TCustomLMBorderOrBackground ----

TClass TCustomLMBorderOrBackground::StaticClass() {
  // No properties are published at this level; each descendant lists BorderOffsets in its own
  // table.
  static const TMetaClass meta =
      TMetaClass::Make<TCustomLMBorderOrBackground, TPersistent>("TCustomLMBorderOrBackground");
  return &meta;
}

// The factory arrives as a plain function because a virtual call from this constructor would not
// reach a descendant's override. It receives an object still under construction, so it should do
// no more than keep the pointer. It must not return null, since GetBorderOffsets dereferences the
// result unchecked.
TCustomLMBorderOrBackground::TCustomLMBorderOrBackground(TPersistent* owner,
                                                         TOffsetsFactory createBorderOffsets)
    : FOwner(owner), FBorderOffsets(createBorderOffsets(this)) {}

// Here the listed properties are the ones left out of the comparison, while in AssignValidOffsets
// the listed ones are those that are copied.
bool TCustomLMBorderOrBackground::OffsetsEqual(const TCustomLMBorderOrBackground& value,
                                               TLMParaInfoProperties ignoreList,
                                               TLMParaInfoProperty firstSide) const {
  return FBorderOffsets->IsEqualEx(*value.FBorderOffsets, SidesIn(ignoreList, firstSide));
}

void TCustomLMBorderOrBackground::AssignValidOffsets(const TCustomLMBorderOrBackground& source,
                                                     TLMParaInfoProperties validProperties,
                                                     TLMParaInfoProperty firstSide) {
  FBorderOffsets->AssignValidProperties(*source.FBorderOffsets,
                                        SidesIn(validProperties, firstSide));
}

namespace {
std::unique_ptr<TLMRect> MakeOffsets(TPersistent* owner) {
  return std::make_unique<TLMRect>(owner);
}

// The width a border line is drawn with on a device: a line of some width that rounds to no
// device pixels (a 1-pixel line on a device coarser than the screen) is one device pixel wide,
// so that it is not left out. A line of width 0 draws nothing.
int32_t LineWidth(int32_t DevicePixels, TLMStyleLength Width) {
  // The test is on the stored width, not on the pixels: a width of 1 that converts to 0 pixels
  // gives 1, and one that converts to 4 stays 4.
  return Width > 0 ? std::max(DevicePixels, 1) : DevicePixels;
}
}  // namespace

// ---- TLMBorder ----

TClass TLMBorder::StaticClass() {
  using C = TLMBorder;
  using P = TPublished<C>;
  // The closing values equal the member initialisers and those set by Reset; a changed default has
  // to be changed in all three places. The two nested objects have a getter only, as the border
  // owns them and assignment copies into them.
  static const TMetaClass meta = TMetaClass::Make<C, TCustomLMBorderOrBackground>(
      "TLMBorder", {P::Int("Width", &C::GetWidth, &C::SetWidth, 1),
                    P::Int("InternalWidth", &C::GetInternalWidth, &C::SetInternalWidth, 1),
                    P::Color("Color", &C::GetColor, &C::SetColor, clWindowText),
                    P::Enum("Style", &C::GetStyle, &C::SetStyle, lmbNone),
                    P::Object("VisibleBorders", [](const C& c) { return &c.GetVisibleBorders(); }),
                    P::Object("BorderOffsets", [](const C& c) { return &c.GetBorderOffsets(); })});
  return &meta;
}

TLMBorder::TLMBorder(TPersistent* owner) : TLMBorder(owner, MakeOffsets) {}

// The flags object is created here with all sides visible and lives as long as the border. The
// other methods dereference it without a check.
TLMBorder::TLMBorder(TPersistent* owner, TOffsetsFactory createBorderOffsets)
    : TCustomLMBorderOrBackground(owner, createBorderOffsets),
      FVisibleBorders(std::make_unique<TLMBooleanRect>(true, this)) {}

// The nested objects are copied by content through their setters, so the two borders never share
// flags or offsets, and references handed out earlier by the getters remain valid.
void TLMBorder::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TLMBorder*>(source)) {
    FWidth = other->FWidth;
    FStyle = other->FStyle;
    FColor = other->FColor;
    FInternalWidth = other->FInternalWidth;
    SetVisibleBorders(other->GetVisibleBorders());
    SetBorderOffsets(other->GetBorderOffsets());
    return;
  }
  TPersistent::Assign(source);
}

void TLMBorder::Reset() {
  GetBorderOffsets().SetAll(0);
  FVisibleBorders->SetAll(true);
  FStyle = lmbNone;
  FColor = clWindowText;
  FWidth = 1;
  FInternalWidth = 1;
}

TLMStyleLength TLMBorder::GetTotalWidth() const {
  // With a width of 2 and an internal width of 3, a double border measures 7, a triple one 12 and
  // either thick style 9, because the thick line counts as two widths beside a single one. Offsets
  // and hidden sides play no part in the result.
  switch (FStyle) {
    case lmbNone:
      return 0;
    case lmbSingle:
      return FWidth;
    // Stored widths may be anything: the sums are saturated.
    case lmbDouble:
      return SaturateToInt32(2 * int64_t{FWidth} + FInternalWidth);
    case lmbTriple:
      return SaturateToInt32(3 * int64_t{FWidth} + 2 * int64_t{FInternalWidth});
    case lmbThickInside:
    case lmbThickOutside:
      return SaturateToInt32(3 * int64_t{FWidth} + FInternalWidth);
  }
  return 0;
}

void TLMBorder::Draw(const TRect& rect, TCanvas& canvas, const TLMStyle& style,
                     TLMGraphicInterface& graphicInterface) const {
  if (FStyle == lmbNone) return;
  TRect r = rect;
  GetBorderOffsets().InflateRect(r, style, AllowsNegativeOffsets());
  // One screen conversion serves both directions, so the same line and gap widths are passed for x
  // and y.
  const int32_t w = style.GetAsPixels(FWidth);
  const int32_t i = style.GetAsPixels(FInternalWidth);
  DrawLines(r, canvas, w, w, i, i, lmcmColor, graphicInterface);
}

void TLMBorder::DrawSaD(const TRect& rect, TCanvas& canvas, const TLMStyle& style,
                        const TLMScreenAndDevice& sad, TLMColorMode colorMode,
                        TLMGraphicInterface& graphicInterface) const {
  if (FStyle == lmbNone) return;
  TRect r = rect;
  GetBorderOffsets().InflateRectSaD(r, style, sad, AllowsNegativeOffsets());
  // Lines have a minimum of one device pixel, but gaps do not: an internal width that rounds to 0
  // makes neighbouring lines touch.
  DrawLines(r, canvas, LineWidth(style.GetAsDevicePixelsX(FWidth, &sad), FWidth),
            LineWidth(style.GetAsDevicePixelsY(FWidth, &sad), FWidth),
            style.GetAsDevicePixelsX(FInternalWidth, &sad),
            style.GetAsDevicePixelsY(FInternalWidth, &sad), colorMode, graphicInterface);
}

void TLMBorder::DrawLines(TRect r, TCanvas& canvas, int32_t wx, int32_t wy, int32_t ix, int32_t iy,
                          TLMColorMode colorMode, TLMGraphicInterface& graphicInterface) const {
  // Widths and offsets come from stored values of any size: the sides are worked in 64 bits.
  int64_t left = int64_t{r.Left} - 1, top = int64_t{r.Top} - 1, right = int64_t{r.Right} + 1,
          bottom = int64_t{r.Bottom} + 1;
  // Both black-and-white modes draw the border in plain black whatever its colour, while a
  // background is left out in these modes.
  const TColor color = colorMode == lmcmBlackAndWhite || colorMode == lmcmBlackOnWhite
                           ? clBlack
                           : GetColorForColorMode(FColor, colorMode);
  // Double and both thick styles fall to the last branch and have two lines. Callers have already
  // returned for lmbNone, which would otherwise count as two lines here.
  int lineCount = 1;
  if (FStyle == lmbTriple)
    lineCount = 3;
  else if (FStyle != lmbSingle)
    lineCount = 2;
  canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  canvas.GetBrush().SetColor(color);
  canvas.GetPen().SetStyle(TPenStyle::psClear);
  // The innermost line first; a thick line is the outer one (thick outside) or the inner one
  // (thick inside) of two, twice as wide.
  for (int n = lineCount; n >= 1; --n) {
    const bool thick =
        (n == 1 && FStyle == lmbThickOutside) || (n == 2 && FStyle == lmbThickInside);
    // The vertical width ly serves the top and bottom lines and the horizontal width lx the left
    // and right ones. With widths of 2, a thick line gets 4.
    const int64_t ly = thick ? 2 * int64_t{wy} : wy;
    const int64_t lx = wx == wy ? ly : (thick ? 2 * int64_t{wx} : wx);
    const TLMBooleanRect& visible = *FVisibleBorders;
    // Each strip also covers the corners next to it, so lines join without a notch, and a lone top
    // line still reaches over the width of the hidden left and right lines. For a rectangle with
    // top 10 and a width of 1, the strip is row 9, directly outside the rectangle.
    if (visible.GetTop())
      graphicInterface.FillRect(canvas,
                                SaturatedRect(left - lx + 1, top - ly + 1, right + lx, top + 1));
    if (visible.GetBottom())
      graphicInterface.FillRect(canvas,
                                SaturatedRect(left - lx + 1, bottom, right + lx, bottom + ly));
    if (visible.GetRight())
      graphicInterface.FillRect(canvas,
                                SaturatedRect(right, top - ly + 1, right + lx, bottom + ly));
    if (visible.GetLeft())
      graphicInterface.FillRect(canvas,
                                SaturatedRect(left - lx + 1, top - ly + 1, left + 1, bottom + ly));
    // The step is one line plus one gap. With left at 9, a line width of 1 and a gap of 2, the
    // first line fills column 9, left becomes 6 and the next line fills column 6, leaving columns
    // 7 and 8 free. The step must use this line's own lx and ly, as a thick line needs twice the
    // room.
    left -= ix + lx;
    top -= iy + ly;
    right += ix + lx;
    bottom += iy + ly;
  }
  canvas.GetPen().SetWidth(1);
}

bool TLMBorder::IsEqual(const TLMBorder& value) const { return IsEqual_Para(value, {}); }

bool TLMBorder::IsEqual_Para(const TLMBorder& value, TLMParaInfoProperties ignoreList) const {
  // A property passes when it is ignored or equal. The sides of the offsets and flags are picked
  // out of the same list below, each group by its own first property.
  auto same = [&](TLMParaInfoProperty prop, bool equal) {
    return ignoreList.Contains(prop) || equal;
  };
  return same(lmpiBorder_Style, FStyle == value.FStyle) &&
         same(lmpiBorder_Color, FColor == value.FColor) &&
         same(lmpiBorder_Width, FWidth == value.FWidth) &&
         same(lmpiBorder_InternalWidth, FInternalWidth == value.FInternalWidth) &&
         OffsetsEqual(value, ignoreList, lmpiBorder_BO_Left) &&
         FVisibleBorders->IsEqualEx(*value.FVisibleBorders,
                                    SidesIn(ignoreList, lmpiBorder_Vis_Left));
}

// The counterpart of IsEqual_Para: after copying a set of properties, the two borders agree on
// every property of that set, and the others keep their values.
void TLMBorder::AssignValidProperties(const TLMBorder& source,
                                      TLMParaInfoProperties validProperties) {
  if (validProperties.Contains(lmpiBorder_Style)) FStyle = source.FStyle;
  if (validProperties.Contains(lmpiBorder_Color)) FColor = source.FColor;
  if (validProperties.Contains(lmpiBorder_Width)) FWidth = source.FWidth;
  if (validProperties.Contains(lmpiBorder_InternalWidth)) FInternalWidth = source.FInternalWidth;
  AssignValidOffsets(source, validProperties, lmpiBorder_BO_Left);
  FVisibleBorders->AssignValidProperties(*source.FVisibleBorders,
                                         SidesIn(validProperties, lmpiBorder_Vis_Left));
}

// The visibility flags have no meaning without a line style, so a border of style lmbNone counts
// as having no sides even when all its flags are set.
TLMRectSides TLMBorder::LinedSides() const {
  return FStyle == lmbNone ? TLMRectSides{} : FVisibleBorders->GetSet();
}

// Sides score by whether both borders draw them. Two borders without lines reach 4 times 20000, or
// 80000; a full border against none gets -80000. The divisor reduces the weights before use, in
// integer division, so a divisor above 100 makes the offset weight 0. It must not be 0.
int32_t TLMBorder::SimilarityValue(const TLMBorder& value, int32_t divisor) const {
  const TLMRectSides own = LinedSides(), other = value.LinedSides();
  const TLMRectSides both = own * other;
  int32_t bothCount = 0;
  for (TLMRectSide side : Sides)
    if (both.Contains(side)) ++bothCount;
  int32_t r = 0;
  if (bothCount > 0) {
    int32_t perSide =
        GetColorSimilarityWeight(FColor, value.FColor, 3333, 3000) +
        GetIntegerSimilarityWeight(FWidth, value.FWidth, 1000 / divisor) +
        GetIntegerSimilarityWeight(FInternalWidth, value.FInternalWidth, 1000 / divisor);
    if (FStyle == value.FStyle) perSide += 1000;
    // Colour, widths and style belong to the whole border, so their score is counted once for each
    // side drawn by both.
    r = bothCount * perSide;
  }
  for (TLMRectSide side : Sides) {
    const bool mine = own.Contains(side), theirs = other.Contains(side);
    if (!mine && !theirs)
      r += 20000;
    else if (mine != theirs)
      r -= 20000;
    else
      r += GetIntegerSimilarityWeight(GetBorderOffsets().GetSide(side),
                                      value.GetBorderOffsets().GetSide(side), 100 / divisor);
  }
  return r;
}

// Offsets, line width and gap are converted together, since drawing and GetTotalWidth read them
// all in the same unit.
void TLMBorder::ConvertToDifferentUnits(const TLMStyle* style, TLMStyleUnits newUnits) {
  GetBorderOffsets().ConvertToDifferentUnits(style, newUnits);
  FWidth = TLMStyle::GetAsDifferentUnits(style, FWidth, newUnits);
  FInternalWidth = TLMStyle::GetAsDifferentUnits(style, FInternalWidth, newUnits);
}

// ---- TLMBackgroundRect ----

TClass TLMBackgroundRect::StaticClass() {
  using C = TLMBackgroundRect;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TCustomLMBorderOrBackground>(
      "TLMBackgroundRect",
      {P::Color("Color", &C::GetColor, &C::SetColor, clNone),
       P::Object("BorderOffsets", [](const C& c) { return &c.GetBorderOffsets(); })});
  return &meta;
}

TLMBackgroundRect::TLMBackgroundRect(TPersistent* owner) : TLMBackgroundRect(owner, MakeOffsets) {}

TLMBackgroundRect::TLMBackgroundRect(TPersistent* owner, TOffsetsFactory createBorderOffsets)
    : TCustomLMBorderOrBackground(owner, createBorderOffsets) {}

// The offsets are copied into the object this background already owns, so the source can be
// changed or destroyed afterwards without effect here.
void TLMBackgroundRect::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TLMBackgroundRect*>(source)) {
    FColor = other->FColor;
    SetBorderOffsets(other->GetBorderOffsets());
    return;
  }
  TPersistent::Assign(source);
}

void TLMBackgroundRect::Reset() {
  GetBorderOffsets().SetAll(0);
  FColor = clNone;
}

// Rect is changed in place and Draw does not apply the offsets itself, so this is called once per
// drawing; a second call would grow the rectangle again.
void TLMBackgroundRect::PrepareDraw(TRect& rect, const TLMStyle& style) const {
  GetBorderOffsets().InflateRect(rect, style, AllowsNegativeOffsets());
}

void TLMBackgroundRect::PrepareDrawSaD(TRect& rect, const TLMStyle& style,
                                       const TLMScreenAndDevice& sad) const {
  GetBorderOffsets().InflateRectSaD(rect, style, sad, AllowsNegativeOffsets());
}

void TLMBackgroundRect::Draw(const TRect& rect, TCanvas& canvas, TLMColorMode colorMode,
                             TLMGraphicInterface& graphicInterface) const {
  // On this early return the canvas keeps its brush and pen as they were.
  if (FColor == clNone || colorMode == lmcmBlackAndWhite || colorMode == lmcmBlackOnWhite) return;
  canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  canvas.GetBrush().SetColor(GetColorForColorMode(FColor, colorMode));
  canvas.GetPen().SetStyle(TPenStyle::psClear);
  // The right and bottom edges count as part of the rectangle, matching TLMBorder, whose innermost
  // line starts one pixel beyond them. A rectangle from 0 to 9 fills ten columns. The addition is
  // done in 64 bits so that the largest coordinate does not overflow.
  graphicInterface.FillRect(canvas, SaturatedRect(rect.Left, rect.Top, int64_t{rect.Right} + 1,
                                                  int64_t{rect.Bottom} + 1));
  // After a fill the canvas is left with a solid pen and a clear brush, whatever styles it had
  // before.
  canvas.GetPen().SetStyle(TPenStyle::psSolid);
  canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
}

bool TLMBackgroundRect::IsEqual(const TLMBackgroundRect& value) const {
  return IsEqual_Para(value, {});
}

bool TLMBackgroundRect::IsEqual_Para(const TLMBackgroundRect& value,
                                     TLMParaInfoProperties ignoreList) const {
  return (ignoreList.Contains(lmpiBackground_Color) || FColor == value.FColor) &&
         OffsetsEqual(value, ignoreList, lmpiBackground_BO_Left);
}

void TLMBackgroundRect::AssignValidProperties(const TLMBackgroundRect& source,
                                              TLMParaInfoProperties validProperties) {
  if (validProperties.Contains(lmpiBackground_Color)) FColor = source.FColor;
  AssignValidOffsets(source, validProperties, lmpiBackground_BO_Left);
}

int32_t TLMBackgroundRect::SimilarityValue(const TLMBackgroundRect& value, int32_t divisor) const {
  // The offsets of all four sides count here, even when both colours are clNone, whereas a border
  // compares offsets only on sides that both draw. The divisor affects the offsets alone and must
  // not be 0.
  return GetColorSimilarityWeight(FColor, value.FColor, 10000, 50000) +
         GetBorderOffsets().SimilarityValue(value.GetBorderOffsets(), 100, divisor);
}

void TLMBackgroundRect::ConvertToDifferentUnits(const TLMStyle* style, TLMStyleUnits newUnits) {
  GetBorderOffsets().ConvertToDifferentUnits(style, newUnits);
}

}  // namespace lectara
