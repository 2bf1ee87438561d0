// Lengths of the style sheet in its units (screen pixels or twips): conversions to pixels,
// device pixels, twips, points, EMU and TLMUnits, the unit switch of a whole sheet, CSS
// sizes, and the byte-string stream writers.
#include "styles/LMStyle.h"

namespace lectara {

namespace {

constexpr double kTwipsPerInch = 1440.0;

// A non-zero length never vanishes when twips become pixels: a thin border or a small indent
// stays at least one pixel.
int32_t KeptNonZero(int32_t converted, int32_t original) {
  if (converted == 0 && original != 0) return original > 0 ? 1 : -1;
  return converted;
}

int32_t TwipsToPixelsAt(int32_t twips, double pixelsPerInch) {
  return KeptNonZero(RoundToInt32(twips / kTwipsPerInch * pixelsPerInch), twips);
}

double ScreenPPI() { return GetScreenPixelsPerInch(); }

// V in pixels or twips as device pixels at DevicePPI, with ScreenPPI the resolution of
// pixel lengths. An unknown (zero or negative) resolution leaves the screen's in place rather
// than dividing by it.
int32_t AsDevicePixels(TLMStyleLength v, TLMStyleUnits units, int32_t screenPPI,
                       int32_t devicePPI) {
  if (units == lmstuTwips)
    return devicePPI > 0 ? TwipsToPixelsAt(v, devicePPI) : TLMStyle::GetAsPixelsEx(v, units);
  if (screenPPI <= 0 || devicePPI <= 0) return v;
  return RoundToInt32(static_cast<double>(v) / screenPPI * devicePPI);
}

}  // namespace

// ---- Class-level conversions ----

int32_t TLMStyle::PixelsToTwips(int32_t value) {
  return RoundToInt32(value / ScreenPPI() * kTwipsPerInch);
}

int32_t TLMStyle::TwipsToPixels(int32_t value) { return TwipsToPixelsAt(value, ScreenPPI()); }

int32_t TLMStyle::GetAsPixelsEx(TLMStyleLength v, TLMStyleUnits units) {
  return units == lmstuTwips ? TwipsToPixels(v) : v;
}

int32_t TLMStyle::GetAsTwipsEx(TLMStyleLength v, TLMStyleUnits units) {
  return units == lmstuTwips ? v : PixelsToTwips(v);
}

TLMStyleLength TLMStyle::TwipsToUnitsEx(int32_t value, TLMStyleUnits units) {
  return units == lmstuTwips ? value : TwipsToPixels(value);
}

TLMStyleLength TLMStyle::PixelsToUnitsEx(int32_t value, TLMStyleUnits units) {
  return units == lmstuPixels ? value : PixelsToTwips(value);
}

TLMLength TLMStyle::GetAsLMUnitsEx(TLMStyleLength v, TLMStyleUnits units, TLMUnits lmUnits) {
  if (units == lmstuPixels && lmUnits == TLMUnits::lmuPixels) return v;
  return TwipsToLength(GetAsTwipsEx(v, units), lmUnits);
}

TLMStyleLength TLMStyle::LMUnitsToUnitsEx(TLMLength value, TLMUnits lmUnits, TLMStyleUnits units) {
  if (units == lmstuPixels && lmUnits == TLMUnits::lmuPixels) return RoundToInt32(value);
  return TwipsToUnitsEx(LengthToTwips(value, lmUnits), units);
}

int32_t TLMStyle::LMUnitsToPixels(TLMLength value, TLMUnits lmUnits) {
  if (lmUnits == TLMUnits::lmuPixels) return RoundToInt32(value);
  return TwipsToPixels(LengthToTwips(value, lmUnits));
}

TLMLength TLMStyle::PixelsToLMUnits(int32_t value, TLMUnits lmUnits) {
  if (lmUnits == TLMUnits::lmuPixels) return value;
  return TwipsToLength(PixelsToTwips(value), lmUnits);
}

TLMStyleLength TLMStyle::GetAsDifferentUnits(const TLMStyle* style, TLMStyleLength v,
                                             TLMStyleUnits units) {
  if (!style) return units == lmstuTwips ? PixelsToTwips(v) : TwipsToPixels(v);
  return units == lmstuTwips ? style->GetAsTwips(v) : style->GetAsPixels(v);
}

// ---- Conversions in the sheet's units ----

int32_t TLMStyle::GetAsPixels(TLMStyleLength v) const { return GetAsPixelsEx(v, Units); }

int32_t TLMStyle::GetAsDevicePixelsX(TLMStyleLength v, const TLMScreenAndDevice* psad) const {
  if (!psad) return GetAsPixels(v);
  return AsDevicePixels(v, Units, psad->ppixScreen, psad->ppixDevice);
}

int32_t TLMStyle::GetAsDevicePixelsY(TLMStyleLength v, const TLMScreenAndDevice* psad) const {
  if (!psad) return GetAsPixels(v);
  return AsDevicePixels(v, Units, psad->ppiyScreen, psad->ppiyDevice);
}

int32_t TLMStyle::GetAsTwips(TLMStyleLength v) const { return GetAsTwipsEx(v, Units); }

uint32_t TLMStyle::GetAsEMU(TLMStyleLength v) const {
  return static_cast<uint32_t>(GetAsTwips(v)) * 635u;
}

double TLMStyle::GetAsPoints(TLMStyleLength v) const {
  if (Units == lmstuTwips) return v / 20.0;
  return v / ScreenPPI() * 72.0;
}

TLMStyleLength TLMStyle::DifferentUnitsToUnits(TLMStyleLength v, TLMStyleUnits units) const {
  return units == lmstuTwips ? TwipsToUnits(v) : PixelsToUnits(v);
}

// ---- The unit switch ----

void TLMStyle::ConvertToDifferentUnits(TLMStyleUnits newUnits) {
  if (newUnits == Units) return;
  // Every style converts itself through GetAsDifferentUnits, which reads the old Units: the
  // new value is stored last.
  FDefTabWidth = GetAsDifferentUnits(FDefTabWidth, newUnits);
  if (FTextStyles->HasInvalidItem())
    FTextStyles->GetInvalidItem()->ConvertToDifferentUnits(newUnits);
  if (FParaStyles->HasInvalidItem())
    FParaStyles->GetInvalidItem()->ConvertToDifferentUnits(newUnits);
  FTextStyles->ConvertToDifferentUnits(newUnits);
  FParaStyles->ConvertToDifferentUnits(newUnits);
  FListStyles->ConvertToDifferentUnits(newUnits);
  FStyleTemplates->ConvertToDifferentUnits(newUnits);
  Units = newUnits;
}

// ---- CSS sizes ----

TLMAnsiString TLMStyle::GetCSSSize(TLMStyleLength value) const {
  if (Units == lmstuTwips) return GetCSSSizeInPoints(value);
  return std::to_string(GetAsPixels(value)) + "px";
}

TLMAnsiString TLMStyle::GetCSSSizeInPoints(TLMStyleLength value) const {
  return PointsToCSSText(GetAsPoints(value));
}

// ---- Stream writers ----

void WriteStrToStream(TStream& Stream, const TLMAnsiString& S) {
  if (!S.empty()) Stream.WriteBuffer(S.data(), static_cast<int32_t>(S.size()));
}

void WriteLineToStream(TStream& Stream, const TLMAnsiString& S) {
  WriteStrToStreamEx(Stream, S, true);
}

void WriteStrToStreamEx(TStream& Stream, const TLMAnsiString& S, bool LineBreak) {
  WriteStrToStream(Stream, S);
  if (LineBreak) WriteStrToStream(Stream, "\r\n");
}

}  // namespace lectara
