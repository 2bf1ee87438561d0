// The hint window of the process: one tooltip that shows the hint of what lies under the mouse.
#include "platform/Hint.h"

#include "platform/Forms.h"

namespace lectara {

namespace {

// The tooltip that shows hints, and the window it shows one for.
struct THintWindow {
  HWND Tip = nullptr;
  HWND Owner = nullptr;
  std::wstring Text;
};

THintWindow& TheHint() {
  static THintWindow hint;
  return hint;
}

TTTOOLINFOW HintTool(THintWindow& H) {
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = H.Owner;
  tool.uId = 1;
  tool.lpszText = H.Text.data();
  return tool;
}

}  // namespace

void ActivateHint(HWND Owner, const std::wstring& Text, TPoint ScreenPos) {
  if (!Owner || !::IsWindow(Owner) || Text.empty()) return;
  THintWindow& h = TheHint();
  // A tooltip belongs to one window's tool: another window's hint takes a new one.
  if (h.Tip && (!::IsWindow(h.Tip) || h.Owner != Owner)) {
    if (::IsWindow(h.Tip)) ::DestroyWindow(h.Tip);
    h.Tip = nullptr;
  }
  h.Text = Text;
  if (!h.Tip) {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&classes);
    h.Tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Owner, nullptr,
                              HInstance(), nullptr);
    if (!h.Tip) return;
    h.Owner = Owner;
    TTTOOLINFOW tool = HintTool(h);
    ::SendMessageW(h.Tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Long hints wrap instead of running off the screen.
    ::SendMessageW(h.Tip, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  TTTOOLINFOW tool = HintTool(h);
  ::SendMessageW(h.Tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  // Below the pointer, where it does not cover what the mouse points at.
  const int below = ::GetSystemMetrics(SM_CYCURSOR) * 3 / 4;
  ::SendMessageW(h.Tip, TTM_TRACKPOSITION, 0,
                 MAKELPARAM(static_cast<int16_t>(ScreenPos.X),
                            static_cast<int16_t>(ScreenPos.Y + below)));
  ::SendMessageW(h.Tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void CancelHint(HWND Owner) {
  THintWindow& h = TheHint();
  if (!h.Tip || h.Owner != Owner) return;
  if (::IsWindow(h.Tip)) ::DestroyWindow(h.Tip);
  h.Tip = nullptr;
  h.Owner = nullptr;
  h.Text.clear();
}

}  // namespace lectara
