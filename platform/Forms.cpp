// The platform's screen object: what the engine asks about the display, and its cursor table.
#include "platform/Forms.h"

#include "platform/Graphics.h"

namespace lectara {

TScreen Screen;

namespace {

// The system cursor behind a standard id; nullptr for ids that are not standard.
const wchar_t* StandardCursorName(TCursor index) {
  switch (index) {
    case crDefault:
    case crArrow:
      return IDC_ARROW;
    case crCross:
      return IDC_CROSS;
    case crIBeam:
      return IDC_IBEAM;
    case crSizeNESW:
      return IDC_SIZENESW;
    case crSizeNS:
    case crVSplit:
      return IDC_SIZENS;
    case crSizeNWSE:
      return IDC_SIZENWSE;
    case crSizeWE:
    case crHSplit:
      return IDC_SIZEWE;
    case -11:
      return IDC_WAIT;
    case -12:
      return IDC_NO;
    case -19:
      return IDC_APPSTARTING;
    case -20:
      return IDC_HELP;
    case crHandPoint:
      return IDC_HAND;
    case crSizeAll:
      return IDC_SIZEALL;
    default:
      return nullptr;
  }
}

}  // namespace

int TScreen::GetPixelsPerInch() const {
  if (int known = FPixelsPerInch.load(std::memory_order_relaxed); known > 0) return known;
  TWindowDC screen;
  int ppi = screen.Get() ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
  if (ppi <= 0) return 96;  // no screen yet: ask again next time
  FPixelsPerInch.store(ppi, std::memory_order_relaxed);
  return ppi;
}

HCURSOR TScreen::GetCursors(TCursor index) const {
  if (auto it = FCursors.find(index); it != FCursors.end()) return it->second;
  const wchar_t* name = StandardCursorName(index);
  return ::LoadCursorW(nullptr, name ? name : IDC_ARROW);
}

void TScreen::SetCursors(TCursor index, HCURSOR handle) {
  if (handle)
    FCursors[index] = handle;
  else
    FCursors.erase(index);
}

bool TScreen::HasCursor(TCursor index) const {
  return FCursors.contains(index) || StandardCursorName(index) != nullptr;
}

HINSTANCE HInstance() {
  // Any address inside the module names it; a data object's avoids a function-pointer cast.
  static const char anchor = 0;
  HMODULE module = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<const wchar_t*>(&anchor), &module);
  return module;
}

}  // namespace lectara
