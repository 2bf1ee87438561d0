// The platform's screen object: what the engine asks about the display, and its cursor table.
#pragma once

#include <cstdint>
#include <map>

#include "platform/Win32.h"

namespace lectara {

// A cursor id of the screen's cursor table; negative ids are the system's standard cursors.
using TCursor = int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crHandPoint = -21;

class TScreen {
 public:
  // Vertical logical pixels per inch of the screen, read from the device on every call so
  // that a change of the display scaling is seen at once.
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
};

extern TScreen Screen;

// The module the library's code runs in (the DLL, or the executable it is linked into): its
// own resources are found there, not in the host's module.
HINSTANCE HInstance();

}  // namespace lectara
