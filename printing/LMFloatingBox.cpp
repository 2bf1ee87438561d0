// The properties of a floating box: defaults, numbered values, copying, unit conversion and
// the padding totals.
#include "printing/LMFloatingBox.h"

#include "foundation/LMFuncs.Units.h"
#include "styles/LMStyle.h"

namespace lectara {

// The metaclass is a function-local static: built on the first call and kept, so later calls
// answer the same address. The second template argument is the C++ base class, and the two have to
// change together.
TClass TLMBoxPaddingRect::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLMBoxPaddingRect, TLMRect>("TLMBoxPaddingRect");
  return &meta;
}

TClass TLMBoxBorder::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLMBoxBorder, TLMBorder>("TLMBoxBorder");
  return &meta;
}

TClass TLMBoxBackgroundRect::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLMBoxBackgroundRect, TLMBackgroundRect>("TLMBoxBackgroundRect");
  return &meta;
}

TClass TLMBoxProperties::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLMBoxProperties, TCustomLMBoxValues>("TLMBoxProperties");
  return &meta;
}

namespace {

// Handed to the base constructors of both the border and the background, so that the offsets of
// each are a TLMBoxPaddingRect and start from its values.
std::unique_ptr<TLMRect> MakePadding(TPersistent* owner) {
  return std::make_unique<TLMBoxPaddingRect>(owner);
}

}  // namespace

// These four numbers stand again in PropertyRows, at 612 to 615 for the border's offsets and 617
// to 620 for the background's; a change here needs the same change there.
TLMBoxPaddingRect::TLMBoxPaddingRect(TPersistent* owner) : TLMRect(owner) {
  SetLeft(10);
  SetRight(10);
  SetTop(5);
  SetBottom(5);
}

TLMBoxBorder::TLMBoxBorder(TPersistent* owner) : TLMBorder(owner, MakePadding) {
  SetStyle(lmbSingle);
}

// The colour has to agree with row 616, as the border's style has to agree with row 607.
TLMBoxBackgroundRect::TLMBoxBackgroundRect(TPersistent* owner)
    : TLMBackgroundRect(owner, MakePadding) {
  SetColor(clWindow);
}

// ---- Properties ----

TLMBoxProperties::TLMBoxProperties()
    : FBorder(std::make_unique<TLMBoxBorder>(this)),
      FBackground(std::make_unique<TLMBoxBackgroundRect>(this)) {}

TLMBoxProperties::~TLMBoxProperties() = default;

namespace {

// Colours travel as int32_t like the other numbered values; StoreValue makes the opposite cast.
constexpr int32_t AsInt(TColor color) { return static_cast<int32_t>(color); }

// In the order LMF writes them.
constexpr TLMBoxValueRow PropertyRows[] = {
    {600, "width", 100, lmrfMGAReformat, 0},
    {601, "height", 100, lmrfMGAReformat, 0},
    {621, "contentvalign", 0, lmrfMGAReformat, 3},
    {602, "widthtype", 0, lmrfMGAReformat, 7},
    {603, "heighttype", 5, lmrfMGAReformat, 6},
    {604, "bordercolor", AsInt(clWindowText), lmrfMGARepaint, 0},
    {605, "borderwidth", 1, lmrfMGAReformat, 0},
    {606, "borderiwidth", 1, lmrfMGAReformat, 0},
    {607, "borderstyle", 1, lmrfMGAReformat, 6},
    {608, "vb_left", 1, lmrfMGARepaint, 0},
    {609, "vb_top", 1, lmrfMGARepaint, 0},
    {610, "vb_right", 1, lmrfMGARepaint, 0},
    {611, "vb_bottom", 1, lmrfMGARepaint, 0},
    {612, "bo_left", 10, lmrfMGAReformat, 0},
    {613, "bo_top", 5, lmrfMGAReformat, 0},
    {614, "bo_right", 10, lmrfMGAReformat, 0},
    {615, "bo_bottom", 5, lmrfMGAReformat, 0},
    {616, "color", AsInt(clWindow), lmrfMGARepaint, 0},
    {617, "padding_left", 10, lmrfMGAReformat, 0},
    {618, "padding_top", 5, lmrfMGAReformat, 0},
    {619, "padding_right", 10, lmrfMGAReformat, 0},
    {620, "padding_bottom", 5, lmrfMGAReformat, 0},
};

// Numbers 608 to 611, 612 to 615 and 617 to 620 run left, top, right, bottom.
constexpr TLMRectSide SideOf(int32_t first, int32_t number) {
  // First is the lowest number of its group, and number must lie within first to first + 3, since
  // the index is not checked. For example, 614 in the group from 612 gives index 2, the right
  // side.
  constexpr TLMRectSide sides[4] = {lmrsLeft, lmrsTop, lmrsRight, lmrsBottom};
  return sides[number - first];
}

}  // namespace

// A view of the static table, not a copy, so it stays valid after the box is gone. The rows are
// not sorted by number (621 comes third), so a row's position cannot be worked out from its
// number.
std::span<const TLMBoxValueRow> TLMBoxProperties::Rows() const { return PropertyRows; }

// The counterpart of StoreValue: a number added to PropertyRows needs a case in both. An unknown
// number answers 0, which a caller cannot tell from a stored 0.
int32_t TLMBoxProperties::GetValue(int32_t Number) const {
  switch (Number) {
    case 600:
      return Width;
    case 601:
      return Height;
    case 602:
      return WidthType;
    case 603:
      return HeightType;
    case 604:
      return AsInt(FBorder->GetColor());
    case 605:
      return FBorder->GetWidth();
    case 606:
      return FBorder->GetInternalWidth();
    case 607:
      return FBorder->GetStyle();
    case 608:
    case 609:
    case 610:
    case 611:
      return FBorder->GetVisibleBorders().GetSide(SideOf(608, Number)) ? 1 : 0;
    case 612:
    case 613:
    case 614:
    case 615:
      return FBorder->GetBorderOffsets().GetSide(SideOf(612, Number));
    case 616:
      return AsInt(FBackground->GetColor());
    case 617:
    case 618:
    case 619:
    case 620:
      return FBackground->GetBorderOffsets().GetSide(SideOf(617, Number));
    case 621:
      return VAlign;
    default:
      return 0;
  }
}

// Unknown numbers change nothing. The enumerated values are cast as they come, so the caller has
// to pass a number that names a member of the enumeration.
void TLMBoxProperties::StoreValue(int32_t Number, int32_t Value) {
  switch (Number) {
    case 600:
      Width = Value;
      break;
    case 601:
      Height = Value;
      break;
    case 602:
      WidthType = static_cast<TLMBoxWidthType>(Value);
      break;
    case 603:
      HeightType = static_cast<TLMBoxHeightType>(Value);
      break;
    case 604:
      FBorder->SetColor(static_cast<TColor>(Value));
      break;
    case 605:
      FBorder->SetWidth(Value);
      break;
    case 606:
      FBorder->SetInternalWidth(Value);
      break;
    case 607:
      FBorder->SetStyle(static_cast<TLMBorderStyle>(Value));
      break;
    case 608:
    case 609:
    case 610:
    case 611:
      // Whatever is not 0 counts as visible, so a stored 5 reads back as 1.
      FBorder->GetVisibleBorders().SetSide(SideOf(608, Number), Value != 0);
      break;
    case 612:
    case 613:
    case 614:
    case 615:
      FBorder->GetBorderOffsets().SetSide(SideOf(612, Number), Value);
      break;
    case 616:
      FBackground->SetColor(static_cast<TColor>(Value));
      break;
    case 617:
    case 618:
    case 619:
    case 620:
      // Padding lives in the background's offsets, while 612 to 615 go to the border's own; the
      // two sets are independent and meet only in TotalPadding.
      FBackground->GetBorderOffsets().SetSide(SideOf(617, Number), Value);
      break;
    case 621:
      VAlign = static_cast<TTextLayout>(Value);
      break;
    default:
      break;
  }
}

// The border and background are copied into the objects this box already owns, so pointers to them
// stay valid. Lengths are copied as plain numbers, without conversion, so both boxes have to use
// the same units.
void TLMBoxProperties::Assign(const TPersistent* Source) {
  if (const auto* other = dynamic_cast<const TLMBoxProperties*>(Source)) {
    FBorder->Assign(other->FBorder.get());
    FBackground->Assign(other->FBackground.get());
    Width = other->Width;
    Height = other->Height;
    WidthType = other->WidthType;
    HeightType = other->HeightType;
    VAlign = other->VAlign;
    return;
  }
  // Reached for a source of another class and for null, which dynamic_cast also answers with null.
  TCustomLMBoxValues::Assign(Source);
}

// The old units can only come from Style, so this has to run while Style still has them, and once
// per change: a second call would convert the converted numbers again.
void TLMBoxProperties::ConvertToDifferentUnits(TLMStyleUnits NewUnits, const TLMStyle* Style) {
  // Under the other width and height types the number is not an absolute length, so it must keep
  // its value when the units change.
  if (WidthType == lmbwtAbsolute) Width = TLMStyle::GetAsDifferentUnits(Style, Width, NewUnits);
  if (HeightType == lmbhtAbsolute) Height = TLMStyle::GetAsDifferentUnits(Style, Height, NewUnits);
  FBorder->ConvertToDifferentUnits(Style, NewUnits);
  FBackground->ConvertToDifferentUnits(Style, NewUnits);
}

// ---- Padding totals ----

int32_t TLMBoxProperties::TotalPadding(TLMRectSide Side, const TLMStyle& Style,
                                       const TLMScreenAndDevice* Sad) const {
  // The result is the larger of the background's padding and the border's offset plus its total
  // width, not their sum, because both are measured from the same content edge. With padding 10,
  // offset 10 and a total border width of 1, all in device pixels, it is 11. The width is asked
  // for the border as a whole, so a hidden side reserves as much room as a visible one.
  const bool horizontal = Side == lmrsLeft || Side == lmrsRight;
  auto device = [&](TLMStyleLength v) -> int64_t {
    const int32_t d =
        horizontal ? Style.GetAsDevicePixelsX(v, Sad) : Style.GetAsDevicePixelsY(v, Sad);
    // Each term is cut at 0 by itself, so a negative offset cannot eat into the border's width:
    // offset -3 and width 2 give 2, not -1.
    return d < 0 ? 0 : d;
  };
  const int64_t padding = device(FBackground->GetBorderOffsets().GetSide(Side));
  // Added in 64 bits, since two large int32_t values could overflow; the result is brought back
  // into range only at the end.
  const int64_t border = device(FBorder->GetBorderOffsets().GetSide(Side)) +
                         device(FBorder->GetTotalWidth());
  return SaturateToInt32(padding > border ? padding : border);
}

int32_t TLMBoxProperties::GetTotalLeftPaddingSaD(const TLMStyle& Style,
                                                 const TLMScreenAndDevice* Sad) const {
  return TotalPadding(lmrsLeft, Style, Sad);
}

int32_t TLMBoxProperties::GetTotalRightPaddingSaD(const TLMStyle& Style,
                                                  const TLMScreenAndDevice* Sad) const {
  return TotalPadding(lmrsRight, Style, Sad);
}

int32_t TLMBoxProperties::GetTotalTopPaddingSaD(const TLMStyle& Style,
                                                const TLMScreenAndDevice* Sad) const {
  return TotalPadding(lmrsTop, Style, Sad);
}

int32_t TLMBoxProperties::GetTotalBottomPaddingSaD(const TLMStyle& Style,
                                                   const TLMScreenAndDevice* Sad) const {
  return TotalPadding(lmrsBottom, Style, Sad);
}

int32_t TLMBoxProperties::GetTotalLeftPadding(const TLMStyle& Style) const {
  // The variants without a device pass a null Sad to the same calculation, so the two families
  // cannot drift apart.
  return TotalPadding(lmrsLeft, Style, nullptr);
}

int32_t TLMBoxProperties::GetTotalRightPadding(const TLMStyle& Style) const {
  return TotalPadding(lmrsRight, Style, nullptr);
}

int32_t TLMBoxProperties::GetTotalTopPadding(const TLMStyle& Style) const {
  return TotalPadding(lmrsTop, Style, nullptr);
}

int32_t TLMBoxProperties::GetTotalBottomPadding(const TLMStyle& Style) const {
  return TotalPadding(lmrsBottom, Style, nullptr);
}

int32_t TLMBoxProperties::GetMinWidth(const TLMStyle& Style) const {
  // The width the two paddings take with no content between them: 11 on each side gives 22.
  return SaturateToInt32(int64_t{GetTotalLeftPadding(Style)} + GetTotalRightPadding(Style));
}

int32_t TLMBoxProperties::GetMinHeight(const TLMStyle& Style) const {
  return SaturateToInt32(int64_t{GetTotalTopPadding(Style)} + GetTotalBottomPadding(Style));
}

TRect TLMBoxProperties::GetInternalRect(const TRect& External, const TLMStyle& Style) const {
  // Left and top move inwards by addition, right and bottom by subtraction: 0, 0, 100, 50 with
  // paddings of 11 across and 6 down becomes 11, 6, 89, 44. The edges are not put back in order:
  // an external width of 20, below GetMinWidth, gives left 11 and right 9.
  return TRect{SaturateToInt32(int64_t{External.Left} + GetTotalLeftPadding(Style)),
               SaturateToInt32(int64_t{External.Top} + GetTotalTopPadding(Style)),
               SaturateToInt32(int64_t{External.Right} - GetTotalRightPadding(Style)),
               SaturateToInt32(int64_t{External.Bottom} - GetTotalBottomPadding(Style))};
}

}  // namespace lectara
