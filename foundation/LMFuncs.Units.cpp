// Measuring units of lengths and the conversions between them.
#include "foundation/LMFuncs.Units.h"

#include <cmath>

#include "platform/Win32.h"

namespace lectara {

namespace {
// The screen's vertical logical pixels per inch. To be replaced by the engine-wide
// screen resolution (with its override) once that lands in this layer.
double ScreenPixelsPerInch() {
  HDC dc = ::GetDC(nullptr);
  const int ppi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ::ReleaseDC(nullptr, dc);
  return ppi > 0 ? ppi : 96;
}
}  // namespace

double UnitsPerInch(TLMUnits units) {
  switch (units) {
    case TLMUnits::lmuInches: return 1;
    case TLMUnits::lmuCentimeters: return 2.54;
    case TLMUnits::lmuMillimeters: return 25.4;
    case TLMUnits::lmuPicas: return 6;
    case TLMUnits::lmuPoints: return 72;
    case TLMUnits::lmuPixels: break;
  }
  return ScreenPixelsPerInch();
}

int32_t LengthToTwips(TLMLength length, TLMUnits units) {
  return static_cast<int32_t>(std::nearbyint(length * 1440 / UnitsPerInch(units)));
}

TLMLength TwipsToLength(int32_t twips, TLMUnits units) { return twips * UnitsPerInch(units) / 1440; }

TLMLength ConvertLength(TLMLength length, TLMUnits fromUnits, TLMUnits toUnits) {
  return length * UnitsPerInch(toUnits) / UnitsPerInch(fromUnits);
}

}  // namespace lectara
