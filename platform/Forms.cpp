// The platform's screen object: what the engine asks about the display.
#include "platform/Forms.h"

#include "platform/Graphics.h"

namespace lectara {

TScreen Screen;

int TScreen::GetPixelsPerInch() const {
  TWindowDC screen;
  int ppi = screen.Get() ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
  return ppi > 0 ? ppi : 96;
}

}  // namespace lectara
