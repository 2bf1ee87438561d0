// The numbered values of floating boxes (their extra properties and LMF lines), and the box
// position.
#include "printing/LMFloatingPos.h"

#include "document/LMItem.h"
#include "platform/SysUtils.h"
#include "styles/LMStyle.h"

namespace lectara {

// Lets a floating box's integer values be read, stored, parsed and saved by number or by key,
// driven by a table of rows. A derived class supplies the rows and the access by number; the base
// class finds the row, checks a new value against it and only then stores it, and a textual key
// ends in that same check. The rows and the two switches of a derived class must cover the same
// numbers, because a number missing from the switches reads as 0 and is dropped when stored. The
// box position is such a class, and it also copies itself and converts its offsets.
TClass TCustomLMBoxValues::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TCustomLMBoxValues, TPersistent>("TCustomLMBoxValues");
  return &meta;
}

TClass TLMBoxPosition::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLMBoxPosition, TCustomLMBoxValues>("TLMBoxPosition");
  return &meta;
}

// ---- Numbered values ----

const TLMBoxValueRow* TCustomLMBoxValues::FindRow(int32_t Number) const {
  for (const TLMBoxValueRow& row : Rows())
    if (row.Number == Number) return &row;
  return nullptr;
}

bool TCustomLMBoxValues::GetExtraIntPropertyEx(int32_t Number, int32_t& Value) const {
  if (!FindRow(Number)) return false;
  Value = GetValue(Number);
  return true;
}

bool TCustomLMBoxValues::SetExtraIntPropertyEx(int32_t Number, int32_t Value) {
  const TLMBoxValueRow* row = FindRow(Number);
  if (!row) return false;
  // An EnumCount of 0 turns the check off, so an offset may be negative. With 7, as for number
  // 500, the values 0 to 6 pass and 7 is refused. StoreValue casts to the enumeration without a
  // test of its own, so this must come first.
  if (row->EnumCount > 0 && (Value < 0 || Value >= row->EnumCount)) return false;
  StoreValue(Number, Value);
  return true;
}

bool TCustomLMBoxValues::GetExtraIntPropertyReformat(int32_t Number,
                                                     TLMReformatType& Reformat) const {
  const TLMBoxValueRow* row = FindRow(Number);
  if (!row) return false;
  Reformat = row->Reformat;
  return true;
}

bool TCustomLMBoxValues::SetExtraCustomProperty(const TLMAnsiString& Name,
                                                const TLMUnicodeString& Value) {
  // At least one character has to follow the prefix, so "box" alone is refused here.
  if (Name.size() <= 3 || Name.compare(0, 3, "box") != 0) return false;
  for (const TLMBoxValueRow& row : Rows()) {
    if (Name.compare(3, TLMAnsiString::npos, row.Key) != 0) continue;
    // The setter's result is not passed on: true means that the key was recognised. "boxhalign"
    // with 5 returns true and leaves the old alignment in place.
    SetExtraIntPropertyEx(row.Number, StrToInt(Value));
    return true;
  }
  return false;
}

int32_t TCustomLMBoxValues::GetChangedPropertyCount() const {
  int32_t count = 0;
  for (const TLMBoxValueRow& row : Rows())
    if (GetValue(row.Number) != row.Default) ++count;
  return count;
}

void TCustomLMBoxValues::SaveLMFExtraProperties(TStream& Stream) const {
  for (const TLMBoxValueRow& row : Rows()) {
    const int32_t value = GetValue(row.Number);
    // A default is left out, so a reader has to start from a box with default values. A "hposkind"
    // of 1 writes nothing, while 0 writes "boxhposkind". GetChangedPropertyCount uses the same
    // condition, and the two must change together.
    if (value != row.Default) WriteExtraCustomIntProperty(Stream, TLMAnsiString("box") + row.Key, value);
  }
}

// ---- Position ----

namespace {

// In the order LMF writes them.
constexpr TLMBoxValueRow PositionRows[] = {
    {500, "hanchor", 0, lmrfMGAReformat, 7},   {501, "hposkind", 1, lmrfMGAReformat, 3},
    {503, "halign", 0, lmrfMGAReformat, 3},    {502, "hoffs", 0, lmrfMGAReformat, 0},
    {504, "vanchor", 0, lmrfMGAReformat, 6},   {505, "vposkind", 1, lmrfMGAReformat, 3},
    {507, "valign", 0, lmrfMGAReformat, 3},    {506, "voffs", 0, lmrfMGAReformat, 0},
    {509, "posintext", 0, lmrfMGAReformat, 2}, {508, "reltocell", 1, lmrfMGAReformat, 0},
};

}  // namespace

std::span<const TLMBoxValueRow> TLMBoxPosition::Rows() const { return PositionRows; }

int32_t TLMBoxPosition::GetValue(int32_t Number) const {
  switch (Number) {
    case 500:
      return HorizontalAnchor;
    case 501:
      return HorizontalPositionKind;
    case 502:
      return HorizontalOffset;
    case 503:
      return HorizontalAlignment;
    case 504:
      return VerticalAnchor;
    case 505:
      return VerticalPositionKind;
    case 506:
      return VerticalOffset;
    case 507:
      return VerticalAlignment;
    case 508:
      return RelativeToCell ? 1 : 0;
    case 509:
      return PositionInText;
    default:
      return 0;
  }
}

void TLMBoxPosition::StoreValue(int32_t Number, int32_t Value) {
  switch (Number) {
    case 500:
      HorizontalAnchor = static_cast<TLMHorizontalAnchor>(Value);
      break;
    case 501:
      HorizontalPositionKind = static_cast<TLMFloatPositionKind>(Value);
      break;
    case 502:
      HorizontalOffset = Value;
      break;
    case 503:
      HorizontalAlignment = static_cast<TLMFloatHorizontalAlignment>(Value);
      break;
    case 504:
      VerticalAnchor = static_cast<TLMVerticalAnchor>(Value);
      break;
    case 505:
      VerticalPositionKind = static_cast<TLMFloatPositionKind>(Value);
      break;
    case 506:
      VerticalOffset = Value;
      break;
    case 507:
      VerticalAlignment = static_cast<TLMFloatVerticalAlignment>(Value);
      break;
    case 508:
      // Row 508 has no range, so every non-zero number arrives here and counts as true; a stored 5
      // reads back as 1.
      RelativeToCell = Value != 0;
      break;
    case 509:
      PositionInText = static_cast<TLMFloatPositionInText>(Value);
      break;
    default:
      break;
  }
}

void TLMBoxPosition::Assign(const TPersistent* Source) {
  // The cast gives null for a null Source as well as for another class, and both cases go on to
  // the inherited Assign.
  if (const auto* other = dynamic_cast<const TLMBoxPosition*>(Source)) {
    HorizontalAnchor = other->HorizontalAnchor;
    VerticalAnchor = other->VerticalAnchor;
    HorizontalPositionKind = other->HorizontalPositionKind;
    VerticalPositionKind = other->VerticalPositionKind;
    HorizontalOffset = other->HorizontalOffset;
    VerticalOffset = other->VerticalOffset;
    HorizontalAlignment = other->HorizontalAlignment;
    VerticalAlignment = other->VerticalAlignment;
    PositionInText = other->PositionInText;
    RelativeToCell = other->RelativeToCell;
    return;
  }
  TCustomLMBoxValues::Assign(Source);
}

void TLMBoxPosition::ConvertToDifferentUnits(TLMStyleUnits NewUnits, const TLMStyle* Style) {
  // Only the absolute kind holds a length. A percentage offset such as 50000 (50%) has no unit,
  // and converting it would change the share. Each axis is decided by its own kind.
  if (HorizontalPositionKind == lmfpkAbsPosition)
    HorizontalOffset = TLMStyle::GetAsDifferentUnits(Style, HorizontalOffset, NewUnits);
  if (VerticalPositionKind == lmfpkAbsPosition)
    VerticalOffset = TLMStyle::GetAsDifferentUnits(Style, VerticalOffset, NewUnits);
}

}  // namespace lectara
