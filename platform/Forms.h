// The platform's screen object: what the engine asks about the display.
#pragma once

namespace lectara {

class TScreen {
 public:
  // Vertical logical pixels per inch of the screen, read from the device on every call so
  // that a change of the display scaling is seen at once.
  int GetPixelsPerInch() const;
};

extern TScreen Screen;

}  // namespace lectara
