// The platform's screen object: what the engine asks about the display, and its cursor table.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "platform/Win32.h"

namespace lectara {

// A cursor id of the screen's cursor table; negative ids are the system's standard cursors.
using TCursor = int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
// The splitter cursors: the system has none of its own, they show the size cursors.
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

class TScreen {
 public:
  // Vertical logical pixels per inch of the screen. Windows fixes the screen DC's figure for a
  // process when it starts (a scaling change takes effect at the next start), so it is read
  // once: unit conversions ask it for every stored length, and each read is a round trip to
  // the window system.
  int GetPixelsPerInch() const;

  // The cursor installed under Index; the standard ids answer the system's cursors and an
  // id with nothing installed answers the arrow.
  HCURSOR GetCursors(TCursor index) const;
  // Installs (or, with nullptr, removes) a cursor. The table holds shared cursors (from
  // LoadCursorW), which the system frees with their module, so replacing one frees nothing.
  void SetCursors(TCursor index, HCURSOR handle);
  // Whether anything is installed under Index (the standard ids count as installed).
  bool HasCursor(TCursor index) const;

 private:
  std::map<TCursor, HCURSOR> FCursors;
  mutable std::atomic<int> FPixelsPerInch{0};
};

extern TScreen Screen;

// The module the library's code runs in (the DLL, or the executable it is linked into): its
// own resources are found there, not in the host's module.
HINSTANCE HInstance();

}  // namespace lectara
