// The viewer's window messages, mouse and keyboard input, triple clicks and its two timers
// (1: scrolling while a selection is dragged past the edge; 2: animation).
#include "viewer/Lumetra.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMScopeExit.h"
#include "platform/Hint.h"
#include "platform/Menus.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

namespace {
constexpr UINT_PTR ScrollTimerId = 1;
constexpr UINT_PTR AnimationTimerId = 2;
// The window letting the mouse go at its own button release (only read, never a freed
// control's field: a handler of the release may free the control).
thread_local HWND ReleasingCapture = nullptr;

// The end of a drag's scrolling past the window's edge: a tick already queued when the timer
// goes scrolls nothing either.
void StopAutoScroll(TCustomLumetra& Viewer) {
  Viewer.DeactivateScrollTimer();
  Viewer.VScrollDelta = Viewer.HScrollDelta = 0;
}
}  // namespace

void TCustomLumetra::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDBLCLK:
      FDblClickTime = MessageTime();
      break;
    case WM_LBUTTONDOWN: {
      const LONG now = MessageTime();
      if (FDblClickTime != 0 &&
          static_cast<ULONG>(now - FDblClickTime) < static_cast<ULONG>(DoubleClickTime())) {
        // The third press of a triple click: the event is raised by the outermost viewer
        // once this press is handled; the press itself goes no further.
        FDblClickTime = 0;
        PostLMEvent(LMData.get(), std::make_unique<TLMTripleClickMessageData>());
        return;
      }
      FDblClickTime = 0;
      break;
    }
    default:
      break;
  }
  TLMScroller::WndProc(message);
}

void TCustomLumetra::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const HWND outer = std::exchange(ReleasingCapture, FHandle);
      const TLMScopeExit restore([outer] { ReleasingCapture = outer; });
      TLMScroller::Dispatch(message);
      return;
    }
    case WM_CANCELMODE:
      // The system takes the mouse (a dialog, a menu): a drag in progress ends undropped, and
      // a selection being dragged scrolls the window no further.
      CancelDrag();
      StopAutoScroll(*this);
      break;
    case WM_CAPTURECHANGED:
      // Taken by another window, or let go other than at our own release: the same.
      if (LMData && ReleasingCapture != FHandle &&
          reinterpret_cast<HWND>(message.LParam) != FHandle) {
        CancelDrag();
        StopAutoScroll(*this);
      }
      break;
    case WM_SIZE:
      if (!Flags.Contains(lmflPrinting))
        DoFormat(true, false, GetFormatCanvas(&GetCanvas()), false, false, false, true);
      break;
    case WM_ERASEBKGND:
      message.Result = 1;
      return;
    case WM_COPY:
      if (TWinControl* editor = GetInplaceEditor(); editor && editor->HandleAllocated())
        ::PostMessageW(editor->GetHandle(), WM_COPY, 0, 0);
      else
        CopyDef();
      return;
    case WM_TIMER:
      if (message.WParam == ScrollTimerId)
        ScrollTimerTick();
      else if (message.WParam == AnimationTimerId)
        AnimationTimerTick();
      return;
    case WM_DESTROY:
      // The hint window belongs to the top-level window: it would stay behind.
      CancelHint(GetHandle());
      DeactivateScrollTimer();
      // Records still queued die with the window's queue entries.
      FreePostedEvents();
      break;
    case WM_LMPOSTEDEVENT:
      WMPostedEvent(message);
      return;
    case WM_LMSTARTDRAG:
      WMStartDrag(message);
      return;
    case EM_GETSEL:
      EMGetSel(message);
      return;
    case EM_SETSEL:
      EMSetSel(message);
      return;
    case LMEmGetTextRange:
      EMGetTextRange(message);
      return;
    case WM_GETDLGCODE:
      WMGetDlgCode(message);
      return;
    case WM_SETFOCUS:
      WMSetFocus(message);
      return;
    case WM_KILLFOCUS:
      TLMScroller::Dispatch(message);
      if (FStyle) Invalidate();
      return;
    case WM_CONTEXTMENU:
      WMContextMenu(message);
      return;
    case CM_COLORCHANGED:
      // Animated pictures saved what lay behind them in the old colour.
      if (LMData->GetAnimatorList()) LMData->ResetAniBackground();
      break;
    case CM_MOUSELEAVE: {
      TCustomLumetra* root = GetRootControl();
      if (!(root ? root : this)->Flags.Contains(lmflIgnoreMouseLeave)) LMData->MouseLeave();
      // An item's hint goes with the mouse (and shows again when it comes back).
      if (Flags.Contains(lmflRoot) && FOptions.Contains(lmoShowItemHints))
        LMData->SetControlHint(std::wstring());
      break;
    }
    default:
      break;
  }
  TLMScroller::Dispatch(message);
}

void TCustomLumetra::WMGetDlgCode(TMessage& message) {
  message.Result = DLGC_WANTARROWS;
  if (LMData->TabNavigation != lmtnNone) {
    message.Result |= DLGC_WANTTAB;
    if (LMData->TopLevelFocusedLMData) message.Result |= DLGC_WANTALLKEYS;
  }
}

void TCustomLumetra::WMSetFocus(TMessage& message) {
  TLMScroller::Dispatch(message);
  if (ComponentState().Contains(TComponentStateFlag::csDestroying)) return;
  if (LMData->TabNavigation != lmtnNone) {
    const HWND lost = reinterpret_cast<HWND>(message.WParam);
    // A window that is not one of our controls (the host's, in the plug-in) counts as no
    // window: activating the viewer from outside moves no focus and scrolls nowhere.
    TWinControl* prev = lost ? FindControl(lost) : nullptr;
    if (!prev) {
      LMData->State.Include(lmstDoNotTab);
    } else if (HWND parent = ::GetParent(lost)) {
      wchar_t cls[32] = {};
      ::GetClassNameW(parent, cls, 32);
      if (::lstrcmpiW(cls, L"ComboBox") == 0)
        if (TWinControl* combo = FindControl(parent)) prev = combo;
    }
    LMData->DoTabNavigation(GetShiftState().Contains(TShiftStateFlag::ssShift), prev);
  }
  if (FStyle) Invalidate();
}

void TCustomLumetra::WMContextMenu(TMessage& message) {
  if (ComponentState().Contains(TComponentStateFlag::csDesigning)) {
    TLMScroller::Dispatch(message);
    return;
  }
  if (!FDestroyInformer) FDestroyInformer = new TLMDestroyInformer(this);
  TLMDestroyInformer* informer = FDestroyInformer;
  informer->AddRef();
  TLMScopeExit release([informer] { informer->Release(); });
  const TPoint screen{static_cast<int16_t>(LOWORD(message.LParam)),
                      static_cast<int16_t>(HIWORD(message.LParam))};
  if (screen.X == -1 && screen.Y == -1) {
    TCustomLumetra* root = GetRootControl();
    if (!root || root == this) {
      TLMScroller::Dispatch(message);
    } else {
      message.Result = root->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
    }
  }
  if (informer->ControlDestroyed) return;
  if (screen.X == -1 && screen.Y == -1) return;
  // The viewer's own menu is opened by the right button's release; a graphic child with a
  // menu of its own gets the platform's handling.
  const TPoint client = ScreenToClient(screen);
  TControl* child = ControlAtPos(client, false);
  if (child && child->GetPopupMenu() != GetPopupMenu()) TLMScroller::Dispatch(message);
}

void TCustomLumetra::KeyDown(uint16_t& key, TShiftState shift) {
  TLMScroller::KeyDown(key, shift);
  if (IsCopyShortcut(shift, key) && HandleAllocated()) {
    // What the copy asks the application (a link's address, the progress) may free the viewer.
    const TMessageScope watch(this);
    ::SendMessageW(FHandle, WM_COPY, 0, 0);
    if (watch.Freed()) throw EControlFreed();
  }
  const TLMTabNavigationType nav = LMData->TabNavigation;
  const bool ctrl = shift.Contains(TShiftStateFlag::ssCtrl);
  if (nav != lmtnNone && key == VK_TAB && !shift.Contains(TShiftStateFlag::ssAlt) &&
      ((ctrl && nav == lmtnCtrlTab) || (!ctrl && nav == lmtnTab))) {
    LMData->State.Exclude(lmstDoNotTab);
    LMData->DoTabNavigation(shift.Contains(TShiftStateFlag::ssShift), this);
  }
  if (key == VK_RETURN) LMData->ExecuteFocused();
  ClickSmartPopupByShortCut(key, shift);
}

bool TCustomLumetra::IsCopyShortcut(TShiftState Shift, uint16_t Key) {
  return Shift.Contains(TShiftStateFlag::ssCtrl) && !Shift.Contains(TShiftStateFlag::ssAlt) &&
         (Key == 'C' || Key == VK_INSERT);
}

bool TCustomLumetra::IsCutShortcut(TShiftState Shift, uint16_t Key) {
  return (Shift.Contains(TShiftStateFlag::ssCtrl) && !Shift.Contains(TShiftStateFlag::ssAlt) &&
          Key == 'X') ||
         (Shift.Contains(TShiftStateFlag::ssShift) && Key == VK_DELETE);
}

bool TCustomLumetra::IsPasteShortcut(TShiftState Shift, uint16_t Key) {
  return (Shift.Contains(TShiftStateFlag::ssCtrl) && !Shift.Contains(TShiftStateFlag::ssAlt) &&
          Key == 'V') ||
         (Shift.Contains(TShiftStateFlag::ssShift) && Key == VK_INSERT);
}

void TCustomLumetra::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!GetInplaceEditor()) LMData->State.Include(lmstDoNotTab);
  if (TCustomLMData* root = LMData->GetAbsoluteRootData()) {
    if (shift.Contains(TShiftStateFlag::ssTouch))
      root->State.Include(lmstTouchMouseDown);
    else
      root->State.Exclude(lmstTouchMouseDown);
  }
  // The press is applied before the application hears of it: its handler sees the selection,
  // hover and focus the press made. Either may free the control: nothing more of it then.
  const TMessageScope watch(this);
  if (FStyle) LMData->MouseDown(button, shift, x, y);
  if (watch.Freed()) return;
  TLMScroller::MouseDown(button, shift, x, y);
  if (watch.Freed()) return;
  if (button == TMouseButton::mbLeft) ActivateScrollTimer(false);
}

void TCustomLumetra::MouseMove(TShiftState shift, int x, int y) {
  const int h = GetClientHeight(), w = GetClientWidth();
  VScrollDelta = y < -20 ? -10 : y < 0 ? -1 : y > h + 20 ? 10 : y > h ? 1 : 0;
  HScrollDelta = x < -20 ? -10 : x < 0 ? -1 : x > w + 20 ? 10 : x > w ? 1 : 0;
  TLMScroller::MouseMove(shift, x, y);
  if (FStyle) LMData->MouseMove(shift, x, y);
}

void TCustomLumetra::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TLMScroller::MouseUp(button, shift, x, y);
  if (button == TMouseButton::mbLeft) DeactivateScrollTimer();
  if (!FStyle) return;
  LMData->MouseUp(button, shift, x, y);
  TCustomLumetra* root = GetRootControl();
  if (!root) root = this;
  const bool hadFlag = root->Flags.Contains(lmflIgnoreMouseLeave);
  root->Flags.Include(lmflIgnoreMouseLeave);
  TLMScopeExit restore([&] {
    if (!hadFlag) root->Flags.Exclude(lmflIgnoreMouseLeave);
  });
  if (ComponentState().Contains(TComponentStateFlag::csDesigning) ||
      button != TMouseButton::mbRight)
    return;
  TPoint p{x, y};
  AdjustPopupMenuPos(p);
  const TPoint screen = ClientToScreen(p);
  const TPoint rootPoint = root->ScreenToClient(screen);
  bool handled = false;
  root->DoContextPopup(rootPoint, handled);
  if (handled) return;
  TPopupMenu* menu = FindPopupMenu();
  if (!menu || !menu->AutoPopup) return;
  SetMouseCapture(false);
  menu->PopupComponent = this;
  menu->Popup(screen.X, screen.Y);
}

void TCustomLumetra::DblClick() {
  TLMScroller::DblClick();
  if (!FStyle) return;
  const TPoint screen = GetCursorPosSafe();
  POINT p{screen.X, screen.Y};
  if (HandleAllocated()) ::ScreenToClient(GetHandle(), &p);
  LMData->DblClickAt(TPoint{p.x, p.y});
}

void TCustomLumetra::GetTabOrderList(std::vector<TWinControl*>& list) {
  TLMScroller::GetTabOrderList(list);
  if (LMData->TabNavigation == lmtnNone) return;
  for (int i = static_cast<int>(list.size()) - 1; i >= 2; --i)
    if (list[static_cast<size_t>(i)]->GetParent() == this) list.insert(list.begin() + i, this);
  if (list.size() > 1) list.push_back(this);
}

void TCustomLumetra::Resize() {
  {
    // OnResize may free the viewer: the message ends there.
    const TMessageScope watch(this);
    TLMScroller::Resize();
    if (watch.Freed()) throw EControlFreed();
  }
  if (LMData && GetRootControl() == this) ExecuteList(FResizeHandlers, this);
}

void TCustomLumetra::ResetScrollPositions() {
  // A viewer whose document has items keeps its place when its window is made again.
  if (GetItemCount() > 0) return;
  TLMScroller::ResetScrollPositions();
}

void TCustomLumetra::UpdateViewAfterCreateWnd() {
  if (GetItemCount() > 0)
    DoFormat(true, false, GetFormatCanvas(&GetCanvas()), false, false, false, true);
  else
    TLMScroller::UpdateViewAfterCreateWnd();
}

// ---- Timers ----

void TCustomLumetra::ActivateScrollTimer(bool Slow) {
  if (ScrollTimerActive || !HandleAllocated()) return;
  ::SetTimer(FHandle, ScrollTimerId, Slow ? 300 : 100, nullptr);
  ScrollTimerActive = true;
}

void TCustomLumetra::DeactivateScrollTimer() {
  if (!ScrollTimerActive) return;
  if (HandleAllocated()) ::KillTimer(FHandle, ScrollTimerId);
  ScrollTimerActive = false;
}

void TCustomLumetra::ScrollTimerTick() {
  if (VScrollDelta != 0)
    SetVScrollPos(static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(VPos) + VScrollDelta, INT32_MIN, INT32_MAX)));
  if (HScrollDelta != 0) SetHScrollPos(HPos + HScrollDelta);
  if (VScrollDelta != 0 || HScrollDelta != 0) SimulateMouseMove();
}

bool TCustomLumetra::CancelDrag() {
  if (!LMData || !LMData->CancelResize()) return false;
  StopAutoScroll(*this);
  return true;
}

void TCustomLumetra::BeforeScroll() {
  FXorHiddenForScroll = LMData && LMData->ClearXorDrawing();
}

void TCustomLumetra::AfterScroll() {
  if (std::exchange(FXorHiddenForScroll, false) && LMData) LMData->XorDrawing();
}

void TCustomLumetra::SimulateMouseMove() {
  if (!HandleAllocated()) return;
  // Where the mouse was when the thread took its last message: asking the system where it is
  // now is a round trip to the window system's server on every scroll, and in a message loop
  // the two agree.
  const DWORD pos = ::GetMessagePos();
  POINT p{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
  ::ScreenToClient(FHandle, &p);
  // The keys' state is read only for a mouse resting over the window: reading it is a call to
  // the window system's server, made on every scroll.
  if (p.x >= 0 && p.x < GetClientWidth() && p.y >= 0 && p.y < GetClientHeight())
    MouseMove(GetShiftState(), p.x, p.y);
}

void TCustomLumetra::StartAnimation() {
  LMData->FPlayingAnimation = true;
  TLMAnimatorList* list = LMData->GetAnimatorList();
  if (!list || list->Count() == 0 || list->Active || !HandleAllocated()) return;
  list->Active = true;
  list->LastMinInterval = list->MinInterval;
  ::SetTimer(FHandle, AnimationTimerId, static_cast<UINT>(list->MinInterval), nullptr);
}

void TCustomLumetra::StopAnimation() {
  if (!LMData) return;
  LMData->FPlayingAnimation = false;
  TLMAnimatorList* list = LMData->GetAnimatorList();
  if (HandleAllocated() && list && list->Active) {
    list->Active = false;
    ::KillTimer(FHandle, AnimationTimerId);
  }
}

void TCustomLumetra::ResetAnimation() {
  if (LMData && LMData->GetAnimatorList()) LMData->GetAnimatorList()->Reset();
}

void TCustomLumetra::FreeAnimators() {
  if (!LMData) return;
  StopAnimation();
  LMData->FreeAnimatorList();
}

void TCustomLumetra::AnimationTimerTick() {
  TLMAnimatorList* list = LMData ? LMData->GetAnimatorList() : nullptr;
  if (!list || list->Count() == 0) {
    if (HandleAllocated()) ::KillTimer(FHandle, AnimationTimerId);
    return;
  }
  list->TimerEvent();
  if (list->MinInterval != list->LastMinInterval && HandleAllocated()) {
    ::SetTimer(FHandle, AnimationTimerId, static_cast<UINT>(list->MinInterval), nullptr);
    list->LastMinInterval = list->MinInterval;
  }
}

}  // namespace lectara
