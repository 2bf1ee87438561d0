// Controls, their windows, the one window procedure and the control canvas.
#include "platform/Controls.h"

#include <algorithm>
#include <map>

#include "platform/Menus.h"

namespace lectara {

LRESULT CALLBACK ControlWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

// ---- Window classes ----

// Window classes this module registered, by name, with the procedure their windows pass
// unhandled messages to. Unregistered when the module unloads (its statics are destroyed).
class TWindowClassRegistry {
 public:
  ~TWindowClassRegistry() { UnregisterAll(); }
  // Registers the class of params once; answers the procedure behind it.
  WNDPROC Register(const TCreateParams& params, WNDPROC defProc) {
    const auto it = FClasses.find(params.WinClassName);
    if (it != FClasses.end()) return it->second;
    WNDCLASSW wc = params.WindowClass;
    // The last extra bytes of each window hold its control (ControlSlot).
    wc.cbWndExtra += static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = params.WinClassName.c_str();
    wc.hInstance = HInstance();
    if (!::RegisterClassW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      throw EOSError(L"Cannot register the window class " + params.WinClassName + L". " +
                     SysErrorMessage(::GetLastError()));
    FClasses.emplace(params.WinClassName, defProc);
    return defProc;
  }
  void UnregisterAll() {
    for (auto it = FClasses.begin(); it != FClasses.end();) {
      // A class with windows left cannot go; it stays listed so that a later call may.
      if (::UnregisterClassW(it->first.c_str(), HInstance()))
        it = FClasses.erase(it);
      else
        ++it;
    }
  }

 private:
  std::map<std::wstring, WNDPROC> FClasses;
};

TWindowClassRegistry& WindowClasses() {
  static TWindowClassRegistry registry;
  return registry;
}

// The offset of the window extra bytes that hold the control of one of our windows, -1 for a
// window of another class. Read from the window and its class, which the window system keeps
// in this process: a window property would be a round trip to its server on every message.
int ControlSlot(HWND wnd) {
  if (reinterpret_cast<WNDPROC>(::GetClassLongPtrW(wnd, GCLP_WNDPROC)) != ControlWindowProc)
    return -1;
  const auto extra = static_cast<int>(::GetClassLongPtrW(wnd, GCL_CBWNDEXTRA));
  return extra >= static_cast<int>(sizeof(LONG_PTR)) ? extra - static_cast<int>(sizeof(LONG_PTR))
                                                     : -1;
}

// The control whose window is being made: its first messages arrive before CreateWindowExW
// returns the handle.
thread_local TWinControl* CreatingControl = nullptr;
// Depth of window messages being handled on this thread; device contexts that canvases
// took are given back when it returns to 0.
thread_local int MessageDepth = 0;
// The graphic control that holds the mouse through its parent's window capture.
thread_local TControl* CaptureControl = nullptr;

bool IsMouseMessage(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) && msg != WM_MOUSEWHEEL;
}

TWindowProcExceptionHook& ExceptionHook() {
  static TWindowProcExceptionHook hook;
  return hook;
}

void ReportWindowProcException(std::exception_ptr error) noexcept {
  try {
    // A control freed by its own handler: what was under way has stopped, as it should.
    try {
      std::rethrow_exception(error);
    } catch (const EControlFreed&) {
      return;
    } catch (...) {
    }
    if (ExceptionHook()) {
      ExceptionHook()(error);
      return;
    }
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      ::OutputDebugStringW((L"Lectara: " + e.Message()).c_str());
    } catch (const std::exception& e) {
      ::OutputDebugStringW((L"Lectara: " + Utf8ToWide(e.what())).c_str());
    } catch (...) {
      ::OutputDebugStringW(L"Lectara: unknown exception in a window procedure");
    }
  } catch (...) {
  }
}

std::vector<TControlCanvas*>& CanvasesWithDC() {
  static std::vector<TControlCanvas*> list;
  return list;
}

TPoint PointFromLParam(LPARAM lParam) {
  return {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

int ClampInt(int value, int lo, int hi) { return std::max(lo, std::min(value, hi)); }

struct TPaintCopyScope {
  TPaintCopyScope(TControl& control, HDC dc) : FControl(control), FDC(dc), FSaved(::SaveDC(dc)) {
    FControl.ControlState().Include(TControlStateFlag::csPaintCopy);
  }
  ~TPaintCopyScope() {
    FControl.ControlState().Exclude(TControlStateFlag::csPaintCopy);
    ::RestoreDC(FDC, FSaved);
  }
  TPaintCopyScope(const TPaintCopyScope&) = delete;
  TPaintCopyScope& operator=(const TPaintCopyScope&) = delete;
  TControl& FControl;
  HDC FDC;
  int FSaved;
};

}  // namespace

// ---- Free functions ----

TShiftState KeysToShiftState(WPARAM keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s.Include(TShiftStateFlag::ssShift);
  if (keys & MK_CONTROL) s.Include(TShiftStateFlag::ssCtrl);
  if (keys & MK_LBUTTON) s.Include(TShiftStateFlag::ssLeft);
  if (keys & MK_RBUTTON) s.Include(TShiftStateFlag::ssRight);
  if (keys & MK_MBUTTON) s.Include(TShiftStateFlag::ssMiddle);
  if (::GetKeyState(VK_MENU) < 0) s.Include(TShiftStateFlag::ssAlt);
  return s;
}

namespace {

// The thread's key state in one read: each GetKeyState is a call to the window system's server
// under Wine, and a key message would otherwise make several.
struct TKeyboardState {
  BYTE Keys[256] = {};
  TKeyboardState() {
    if (!::GetKeyboardState(Keys)) std::fill(Keys, Keys + 256, BYTE{0});
  }
  bool Down(int Vk) const { return (Keys[Vk] & 0x80) != 0; }
};

}  // namespace

TShiftState KeyDataToShiftState(LPARAM keyData) {
  const TKeyboardState keys;
  TShiftState s;
  if (keys.Down(VK_SHIFT)) s.Include(TShiftStateFlag::ssShift);
  if (keys.Down(VK_CONTROL)) s.Include(TShiftStateFlag::ssCtrl);
  if (keyData & 0x20000000) s.Include(TShiftStateFlag::ssAlt);  // the context code
  return s;
}

TShiftState GetShiftState() {
  const TKeyboardState keys;
  TShiftState s;
  if (keys.Down(VK_SHIFT)) s.Include(TShiftStateFlag::ssShift);
  if (keys.Down(VK_CONTROL)) s.Include(TShiftStateFlag::ssCtrl);
  if (keys.Down(VK_MENU)) s.Include(TShiftStateFlag::ssAlt);
  if (keys.Down(VK_LBUTTON)) s.Include(TShiftStateFlag::ssLeft);
  if (keys.Down(VK_RBUTTON)) s.Include(TShiftStateFlag::ssRight);
  if (keys.Down(VK_MBUTTON)) s.Include(TShiftStateFlag::ssMiddle);
  return s;
}

void MoveWindowOrg(HDC dc, int dx, int dy) {
  POINT p{};
  ::GetWindowOrgEx(dc, &p);
  ::SetWindowOrgEx(dc, p.x - dx, p.y - dy, nullptr);
}

void SetWindowProcExceptionHook(TWindowProcExceptionHook hook) {
  ExceptionHook() = std::move(hook);
}

TWinControl* FindControl(HWND wnd) {
  if (!wnd) return nullptr;
  const int slot = ControlSlot(wnd);
  return slot < 0 ? nullptr : reinterpret_cast<TWinControl*>(::GetWindowLongPtrW(wnd, slot));
}

void UnregisterControlWindowClasses() { WindowClasses().UnregisterAll(); }

void FreeDeviceContexts() {
  // FreeHandle removes the canvas from the list.
  while (!CanvasesWithDC().empty()) CanvasesWithDC().back()->FreeHandle();
}

// ---- Controls freed by their own handlers ----

namespace {
// The scopes open now, innermost first: a control freed by a handler (a cell editor
// releasing itself) is marked in its scopes, and what runs after the handler touches nothing
// of it.
thread_local TMessageScope* OpenScopes = nullptr;

// Notifications waiting for the messages of their control to end, oldest first.
struct TWaitingEvent {
  const TControl* Control;
  std::function<void()> Event;
};
std::vector<TWaitingEvent>& WaitingEvents() {
  static std::vector<TWaitingEvent> list;
  return list;
}

// Runs each waiting event whose control no open scope holds back, oldest first; each may
// free controls and add events.
void RunWaitingEvents() noexcept {
  std::vector<TWaitingEvent>& waiting = WaitingEvents();
  for (;;) {
    const auto ready = std::find_if(waiting.begin(), waiting.end(), [](const TWaitingEvent& w) {
      return !TMessageScope::IsOpenFor(w.Control) ||
             w.Control->ComponentState().Contains(TComponentStateFlag::csDestroying);
    });
    if (ready == waiting.end()) break;
    const TControl* control = ready->Control;
    std::function<void()> event = std::move(ready->Event);
    waiting.erase(ready);
    if (control->ComponentState().Contains(TComponentStateFlag::csDestroying)) continue;
    try {
      event();
    } catch (...) {
      ReportWindowProcException(std::current_exception());
    }
  }
  // Nothing stays allocated between messages.
  if (waiting.empty()) std::vector<TWaitingEvent>().swap(waiting);
}

}  // namespace

void TMessageScope::ControlFreed(const TControl* Control) {
  for (TMessageScope* s = OpenScopes; s; s = s->FOuter)
    if (s->FControl == Control) s->FFreed = true;
  std::erase_if(WaitingEvents(),
                [Control](const TWaitingEvent& w) { return w.Control == Control; });
}

TMessageScope::TMessageScope(const TControl* Control) : FControl(Control), FOuter(OpenScopes) {
  OpenScopes = this;
}

TMessageScope::~TMessageScope() {
  OpenScopes = FOuter;
  if (!WaitingEvents().empty()) RunWaitingEvents();
}

bool TMessageScope::IsOpenFor(const TControl* Control) {
  for (const TMessageScope* s = OpenScopes; s; s = s->FOuter) {
    if (s->FFreed) continue;
    for (const TControl* c = s->FControl; c; c = c->GetParent())
      if (c == Control) return true;
  }
  return false;
}

void TControl::NotifyAfterMessages(std::function<void()> Event) {
  if (!Event) return;
  if (TMessageScope::IsOpenFor(this))
    WaitingEvents().push_back({this, std::move(Event)});
  else
    Event();
}

// The window procedure of every window this library makes.
LRESULT CALLBACK ControlWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = FindControl(wnd);
  if (!control && CreatingControl) {
    control = CreatingControl;
    CreatingControl = nullptr;
    control->AttachHandle(wnd);
  }
  if (!control) return ::DefWindowProcW(wnd, msg, wParam, lParam);
  ++MessageDepth;
  // Before the handlers: one that moves the focus on gets its own focus message meanwhile.
  if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) control->FHasFocus = msg == WM_SETFOCUS;
  TMessage message{msg, wParam, lParam, 0};
  {
    const TMessageScope watch(control);
    try {
      control->WndProc(message);
    } catch (...) {
      ReportWindowProcException(std::current_exception());
      message.Result = 0;
    }
    if (msg == WM_NCDESTROY && !watch.Freed()) control->DetachHandle(wnd);
  }  // the control's waiting notifications run here, before the device contexts go
  if (--MessageDepth == 0) FreeDeviceContexts();
  return message.Result;
}

// ---- TWindowCanvas ----

TWindowCanvas::TWindowCanvas(TWinControl* Control)
    : FWnd(Control && Control->HandleAllocated() ? Control->GetHandle() : nullptr) {
  if (FWnd) SetHandle(::GetDC(FWnd));
}

TWindowCanvas::~TWindowCanvas() {
  HDC dc = HandleAllocated() ? GetHandle() : nullptr;
  SetHandle(nullptr);
  if (dc) ::ReleaseDC(FWnd, dc);
}

// ---- TControlCanvas ----

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::FreeHandle() {
  if (!FOwnedDC) {
    return;
  }
  SetHandle(nullptr);
  ::ReleaseDC(FOwnedWnd, FOwnedDC);
  FOwnedDC = nullptr;
  FOwnedWnd = nullptr;
  std::erase(CanvasesWithDC(), this);
}

void TControlCanvas::BindPaintDC(HDC dc) {
  FreeHandle();
  SetHandle(dc);
}

void TControlCanvas::UnbindPaintDC() {
  if (!FOwnedDC) SetHandle(nullptr);
}

void TControlCanvas::PaintOn(HDC dc, const std::function<void()>& paint) {
  // A paint handler may free the control, and this canvas with it: the binding is then gone
  // with them, and nothing of them is touched on the way out.
  struct TBinding {
    TControlCanvas& Canvas;
    const TMessageScope Watch;
    explicit TBinding(TControlCanvas& canvas, HDC dc) : Canvas(canvas), Watch(&canvas.FControl) {
      Canvas.Lock();
      Canvas.BindPaintDC(dc);
    }
    ~TBinding() {
      if (Watch.Freed()) return;
      Canvas.UnbindPaintDC();
      Canvas.Unlock();
    }
    TBinding(const TBinding&) = delete;
    TBinding& operator=(const TBinding&) = delete;
  } binding(*this, dc);
  GetFont().Assign(FControl.GetFont());
  GetBrush().SetColor(FControl.GetColor());
  paint();
}

void TControlCanvas::CreateHandle() {
  HWND wnd = nullptr;
  const bool graphic = !dynamic_cast<TWinControl*>(&FControl);
  if (!graphic)
    wnd = static_cast<TWinControl&>(FControl).GetHandle();
  else if (TWinControl* parent = FControl.GetParent())
    wnd = parent->GetHandle();
  if (!wnd) return;
  HDC dc = ::GetDCEx(wnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  if (!dc) return;
  if (graphic) {
    // A graphic control draws on its parent's window at its own place.
    ::SetViewportOrgEx(dc, FControl.GetLeft(), FControl.GetTop(), nullptr);
    ::IntersectClipRect(dc, 0, 0, FControl.GetWidth(), FControl.GetHeight());
  }
  FOwnedDC = dc;
  FOwnedWnd = wnd;
  CanvasesWithDC().push_back(this);
  SetHandle(dc);
}

// ---- TControl ----

TClass TControl::StaticClass() {
  using C = TControl;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TComponent>(
      "TControl",
      {P::Int("Left", &C::GetLeft, &C::SetLeft), P::Int("Top", &C::GetTop, &C::SetTop),
       P::Int("Width", &C::GetWidth, &C::SetWidth), P::Int("Height", &C::GetHeight, &C::SetHeight),
       P::Cursor("Cursor", &C::GetCursor, &C::SetCursor, 0),
       P::Str("Hint", &C::GetHint, &C::SetHint),
       P::Bool("ParentShowHint", &C::GetParentShowHint, &C::SetParentShowHint, true),
       P::Bool("ShowHint", &C::GetShowHint, &C::SetShowHint).StoredBy(&C::IsHintShowStored),
       P::Bool("ParentColor", &C::GetParentColor, &C::SetParentColor),
       P::Color("Color", &C::GetColor, &C::SetColor).StoredBy(&C::IsColorStored),
       P::Bool("ParentFont", &C::GetParentFont, &C::SetParentFont),
       P::Object("Font", &C::FontObject).StoredBy(&C::IsFontStored),
       P::Bool("Enabled", &C::GetEnabled, &C::SetEnabled, true),
       P::Bool("Visible", &C::GetVisible, &C::SetVisible, true)},
      TClassKind::ckControl);
  return &meta;
}

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
  FControlStyle = {TControlStyleFlag::csCaptureMouse, TControlStyleFlag::csClickEvents,
                   TControlStyleFlag::csSetCaption, TControlStyleFlag::csDoubleClicks};
  FFont->OnChange = [this](TGraphicsObject&) { FontChanged(); };
}

TControl::~TControl() {
  TMessageScope::ControlFreed(this);
  Destroying();
  if (CaptureControl == this) CaptureControl = nullptr;
  FFont->OnChange = nullptr;
  if (FParent) FParent->RemoveControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* value) {
  if (auto* parent = dynamic_cast<TWinControl*>(value)) SetParent(parent);
}

void TControl::SetParent(TWinControl* value) {
  if (value == FParent) return;
  if (value == this) throw EInvalidOperation("A control cannot have itself as its parent");
  Invalidate();
  if (FParent) FParent->RemoveControl(this);
  if (value) value->InsertControl(this);
  Invalidate();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left = ClampInt(left, -32768, 32767);
  top = ClampInt(top, -32768, 32767);
  width = ClampInt(width, 0, 32767);
  height = ClampInt(height, 0, 32767);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  const bool resized = width != FWidth || height != FHeight;
  Invalidate();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  Invalidate();
  if (resized && !ComponentState().Contains(TComponentStateFlag::csLoading)) Resize();
}

TRect TControl::GetClientRect() { return Rect(0, 0, FWidth, FHeight); }

TPoint TControl::ClientToScreen(TPoint p) {
  if (auto* win = dynamic_cast<TWinControl*>(this); win && (win->FParent || win->FParentWindow)) {
    POINT q{p.X, p.Y};
    ::ClientToScreen(win->GetHandle(), &q);
    return {q.x, q.y};
  }
  if (FParent) return FParent->ClientToScreen({p.X + FLeft, p.Y + FTop});
  return p;
}

TPoint TControl::ScreenToClient(TPoint p) {
  if (auto* win = dynamic_cast<TWinControl*>(this); win && (win->FParent || win->FParentWindow)) {
    POINT q{p.X, p.Y};
    ::ScreenToClient(win->GetHandle(), &q);
    return {q.x, q.y};
  }
  if (FParent) {
    const TPoint q = FParent->ScreenToClient(p);
    return {q.X - FLeft, q.Y - FTop};
  }
  return p;
}

void TControl::SetVisible(bool value) {
  if (value == FVisible) return;
  Invalidate();
  FVisible = value;
  Perform(CM_VISIBLECHANGED, value ? 1 : 0);
  Invalidate();
}

bool TControl::IsShowing() const {
  if (!FVisible) return false;
  if (FParent) return FParent->IsShowing();
  const auto* win = dynamic_cast<const TWinControl*>(this);
  return win && win->FParentWindow;
}

void TControl::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
  if (value == FParentColor) return;
  FParentColor = value;
  if (value && FParent) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  if (FColor != FParent->FColor) {
    FColor = FParent->FColor;
    Perform(CM_COLORCHANGED);
  }
  FParentColor = true;  // following the parent keeps the flag
}

void TControl::SetParentFont(bool value) {
  if (value == FParentFont) return;
  FParentFont = value;
  if (value && FParent) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  FUpdatingFontFromParent = true;
  try {
    FFont->Assign(*FParent->FFont);
  } catch (...) {
    FUpdatingFontFromParent = false;
    throw;
  }
  FUpdatingFontFromParent = false;
}

void TControl::FontChanged() {
  // A font set on the control itself no longer follows the parent's.
  if (!FUpdatingFontFromParent) FParentFont = false;
  Perform(CM_FONTCHANGED);
}

std::wstring TControl::GetText() const { return FText; }

void TControl::SetText(const std::wstring& value) {
  if (value == GetText()) return;
  FText = value;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetCursor(TCursor value) {
  if (value == FCursor) return;
  FCursor = value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* value) {
  if (value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = value;
  if (value) value->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

TPopupMenu* TControl::FindPopupMenu() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (c->FPopupMenu) return c->FPopupMenu;
  return nullptr;
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& message) {
  // A control that takes no double clicks sees the second press as a press.
  if (!FControlStyle.Contains(TControlStyleFlag::csDoubleClicks)) {
    if (message.Msg == WM_LBUTTONDBLCLK) message.Msg = WM_LBUTTONDOWN;
    if (message.Msg == WM_RBUTTONDBLCLK) message.Msg = WM_RBUTTONDOWN;
    if (message.Msg == WM_MBUTTONDBLCLK) message.Msg = WM_MBUTTONDOWN;
  }
  Dispatch(message);
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::DoMouseDown(const TMessage& message, TMouseButton button, TShiftState shift) {
  const TPoint p = PointFromLParam(message.LParam);
  MouseDown(button, KeysToShiftState(message.WParam) + shift, p.X, p.Y);
}

void TControl::DoMouseUp(const TMessage& message, TMouseButton button) {
  const TPoint p = PointFromLParam(message.LParam);
  MouseUp(button, KeysToShiftState(message.WParam), p.X, p.Y);
}

void TControl::Dispatch(TMessage& message) {
  // A mouse handler may free the control (a cell editor closing itself): the default
  // handling after it runs only while it lives.
  const TMessageScope watch(this);
  const auto defaultAfter = [&] {
    if (!watch.Freed()) DefaultHandler(message);
  };
  const bool capture = FControlStyle.Contains(TControlStyleFlag::csCaptureMouse);
  const bool clicks = FControlStyle.Contains(TControlStyleFlag::csClickEvents);
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      if (capture) SetMouseCapture(true);
      if (clicks) FControlState.Include(TControlStateFlag::csClicked);
      DoMouseDown(message, TMouseButton::mbLeft, {});
      defaultAfter();
      return;
    case WM_LBUTTONDBLCLK:
      if (capture) SetMouseCapture(true);
      if (clicks) DblClick();
      if (watch.Freed()) return;
      DoMouseDown(message, TMouseButton::mbLeft, {TShiftStateFlag::ssDouble});
      defaultAfter();
      return;
    case WM_LBUTTONUP: {
      if (capture) SetMouseCapture(false);
      const bool clicked = FControlState.Contains(TControlStateFlag::csClicked);
      FControlState.Exclude(TControlStateFlag::csClicked);
      const TPoint p = PointFromLParam(message.LParam);
      const TRect r = GetClientRect();
      if (clicked && p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) Click();
      if (watch.Freed()) return;
      DoMouseUp(message, TMouseButton::mbLeft);
      defaultAfter();
      return;
    }
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (capture) SetMouseCapture(true);
      DoMouseDown(message,
                  message.Msg == WM_RBUTTONDOWN ? TMouseButton::mbRight : TMouseButton::mbMiddle,
                  {});
      defaultAfter();
      return;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      if (capture) SetMouseCapture(true);
      DoMouseDown(message,
                  message.Msg == WM_RBUTTONDBLCLK ? TMouseButton::mbRight : TMouseButton::mbMiddle,
                  {TShiftStateFlag::ssDouble});
      defaultAfter();
      return;
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (capture) SetMouseCapture(false);
      DoMouseUp(message,
                message.Msg == WM_RBUTTONUP ? TMouseButton::mbRight : TMouseButton::mbMiddle);
      defaultAfter();
      return;
    case WM_MOUSEMOVE: {
      const TPoint p = PointFromLParam(message.LParam);
      MouseMove(KeysToShiftState(message.WParam), p.X, p.Y);
      defaultAfter();
      return;
    }
    case WM_MOUSEWHEEL: {
      const TShiftState shift = KeysToShiftState(GET_KEYSTATE_WPARAM(message.WParam));
      if (DoMouseWheel(shift, GET_WHEEL_DELTA_WPARAM(message.WParam),
                       PointFromLParam(message.LParam)))
        message.Result = 1;
      else
        defaultAfter();
      return;
    }
    case WM_CONTEXTMENU:
      WMContextMenu(message);
      return;
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      Invalidate();
      return;
    default:
      DefaultHandler(message);
  }
}

void TControl::WMContextMenu(TMessage& message) {
  if (message.Result != 0) return;
  TPoint screen = PointFromLParam(message.LParam);
  TPoint client{-1, -1};
  if (screen.X != -1 || screen.Y != -1)
    client = ScreenToClient(screen);
  else
    screen = ClientToScreen({0, 0});
  bool handled = false;
  DoContextPopup(client, handled);
  if (handled) {
    message.Result = 1;
    return;
  }
  TPopupMenu* menu = FindPopupMenu();
  if (menu && menu->AutoPopup) {
    menu->PopupComponent = this;
    menu->Popup(screen.X, screen.Y);
    message.Result = 1;
    return;
  }
  DefaultHandler(message);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DragDrop(TObject* source, int x, int y) {
  if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
  if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  if (handled) return true;
  FWheelAccumulator += wheelDelta;
  while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
    const bool down = FWheelAccumulator < 0;
    FWheelAccumulator += down ? WHEEL_DELTA : -WHEEL_DELTA;
    handled = down ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
  return handled;
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) {
  if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

void TControl::Invalidate() {
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  RECT r{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
  ::InvalidateRect(FParent->FHandle, &r, TRUE);
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

bool TControl::GetMouseCapture() const {
  const auto* win = dynamic_cast<const TWinControl*>(this);
  if (!win && CaptureControl != this) return false;
  const HWND wnd = win ? win->FHandle : FParent ? FParent->FHandle : nullptr;
  return wnd && ::GetCapture() == wnd;
}

void TControl::SetMouseCapture(bool value) {
  if (value == GetMouseCapture()) return;
  if (!value) {
    if (CaptureControl == this) CaptureControl = nullptr;
    ::ReleaseCapture();
    return;
  }
  auto* win = dynamic_cast<TWinControl*>(this);
  TWinControl* owner = win ? win : FParent;
  if (!owner || !(owner->FHandle || owner->FParent || owner->FParentWindow)) return;
  // A graphic control captures through its parent's window, which passes it the mouse.
  CaptureControl = win ? nullptr : this;
  ::SetCapture(owner->GetHandle());
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent) {
    ParentColorChanged();
    ParentFontChanged();
  }
}

// ---- TWinControl ----

TClass TWinControl::StaticClass() {
  using C = TWinControl;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TControl>(
      "TWinControl", {P::Int("TabOrder", &C::GetTabOrder, &C::SetTabOrder),
                      P::Bool("TabStop", &C::GetTabStop, &C::SetTabStop, false),
                      P::Bool("ParentCtl3D", &C::GetParentCtl3D, &C::SetParentCtl3D, true),
                      P::Bool("Ctl3D", &C::GetCtl3D, &C::SetCtl3D, true)});
  return &meta;
}

TWinControl::TWinControl(TComponent* owner)
    : TControl(owner), FDefWndProc(::DefWindowProcW), FBrush(std::make_unique<TBrush>()) {
  FBrush->SetColor(FColor);
}

TWinControl::~TWinControl() {
  Destroying();
  if (FHandle && FindControl(FHandle) == this) {
    FControlState.Include(TControlStateFlag::csDestroyingHandle);
    ::DestroyWindow(FHandle);  // the children's windows go with it
  }
  FHandle = nullptr;
  // Child controls go with their parent, whoever owns them.
  while (!FControls.empty()) delete FControls.back();
}

void TWinControl::AttachHandle(HWND wnd) {
  FHandle = wnd;
  const int slot = ControlSlot(wnd);
  if (slot >= 0) ::SetWindowLongPtrW(wnd, slot, reinterpret_cast<LONG_PTR>(this));
}

void TWinControl::DetachHandle(HWND wnd) {
  const int slot = ControlSlot(wnd);
  if (slot >= 0) ::SetWindowLongPtrW(wnd, slot, 0);
  if (FHandle == wnd) FHandle = nullptr;
  FMouseInControl = false;
  FHasFocus = false;
}

HWND TWinControl::GetHandle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  if (!FHandle) CreateHandle();
}

bool TWinControl::CanHaveHandle() const {
  if (FHandle) return true;
  if (FParent) return FParent->CanHaveHandle();
  return FParentWindow && ::IsWindow(FParentWindow);
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  for (TControl* c : std::vector<TControl*>(FControls))
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
}

void TWinControl::CreateParams(TCreateParams& params) {
  params = TCreateParams();
  params.Caption = FText;
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FVisible) params.Style |= WS_VISIBLE;
  if (!FEnabled) params.Style |= WS_DISABLED;
  if (FTabStop) params.Style |= WS_TABSTOP;
  params.X = FLeft;
  params.Y = FTop;
  params.Width = FWidth;
  params.Height = FHeight;
  params.WndParent = FParent ? FParent->GetHandle() : FParentWindow;
  params.WindowClass.style = CS_DBLCLKS;
  params.WindowClass.lpfnWndProc = ControlWindowProc;
  params.WindowClass.hCursor = nullptr;
  params.WindowClass.hbrBackground = nullptr;
  params.WinClassName = L"Lectara." + Utf8ToWide(ClassName());
}

void TWinControl::CreateSubClass(TCreateParams& params, const wchar_t* systemClassName) {
  WNDCLASSW wc{};
  if (!::GetClassInfoW(nullptr, systemClassName, &wc))
    throw EOSError(std::wstring(L"Unknown window class ") + systemClassName);
  params.WindowClass = wc;
  params.WindowClass.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
  params.WindowClass.lpfnWndProc = ControlWindowProc;
  FDefWndProc = wc.lpfnWndProc;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  FDefWndProc = ::DefWindowProcW;
  CreateParams(params);
  if (!params.WndParent)
    throw EInvalidOperation(L"Control '" + GetName() + L"' has no parent window");
  FDefWndProc = WindowClasses().Register(params, FDefWndProc);
  FClassHasCursor = params.WindowClass.hCursor != nullptr;
  CreateWindowHandle(params);
  if (!FHandle) throw EOSError(L"Error creating window. " + SysErrorMessage(::GetLastError()));
  UpdateBounds();
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(FFont->GetHandle()), 0);
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
  TWinControl* saved = CreatingControl;
  CreatingControl = this;
  HWND wnd = ::CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(),
                               params.Style, params.X, params.Y, params.Width, params.Height,
                               params.WndParent, nullptr, HInstance(), params.Param);
  CreatingControl = saved;
  if (wnd && !FHandle) AttachHandle(wnd);
}

void TWinControl::DestroyWnd() {
  FText = GetText();
  FControlState.Include(TControlStateFlag::csDestroyingHandle);
  ::DestroyWindow(FHandle);
  FControlState.Exclude(TControlStateFlag::csDestroyingHandle);
  FHandle = nullptr;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  const bool wasFocused = Focused();
  DestroyHandle();
  HandleNeeded();
  if (wasFocused && FHandle) ::SetFocus(FHandle);
}

void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  RECT r{};
  ::GetWindowRect(FHandle, &r);
  if (HWND parent = ::GetParent(FHandle))
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  FLeft = r.left;
  FTop = r.top;
  FWidth = r.right - r.left;
  FHeight = r.bottom - r.top;
}

void TWinControl::SetParent(TWinControl* value) {
  if (value == FParent) return;
  TControl::SetParent(value);
  if (!FHandle) {
    if (FParent && FParent->FHandle) HandleNeeded();
    return;
  }
  if (FParent && FParent->FHandle)
    ::SetParent(FHandle, FParent->FHandle);
  else if (FParent || FParentWindow)
    ::SetParent(FHandle, FParent ? FParent->GetHandle() : FParentWindow);
  else
    DestroyHandle();  // a child window cannot live without a parent window
}

void TWinControl::SetParentWindow(HWND value) {
  if (FParent || value == FParentWindow) return;
  FParentWindow = value;
  if (!FHandle) return;
  if (value)
    ::SetParent(FHandle, value);
  else
    DestroyHandle();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  if (!FHandle) {
    TControl::SetBounds(left, top, width, height);
    return;
  }
  left = ClampInt(left, -32768, 32767);
  top = ClampInt(top, -32768, 32767);
  width = ClampInt(width, 0, 32767);
  height = ClampInt(height, 0, 32767);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  // WM_SIZE (UpdateBounds, Resize) arrives before SetWindowPos returns.
  ::SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect TWinControl::GetClientRect() {
  if (!FHandle) return TControl::GetClientRect();
  RECT r{};
  ::GetClientRect(FHandle, &r);
  return Rect(r.left, r.top, r.right, r.bottom);
}

std::wstring TWinControl::GetText() const {
  if (!FHandle) return FText;
  const int length = ::GetWindowTextLengthW(FHandle);
  std::wstring text(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(::GetWindowTextW(FHandle, text.data(), length + 1), 0)));
  return text;
}

void TWinControl::Invalidate() {
  if (FHandle) ::InvalidateRect(FHandle, nullptr, TRUE);
}

void TWinControl::Update() {
  if (FHandle) ::UpdateWindow(FHandle);
}

void TWinControl::InsertControl(TControl* control) {
  FControls.push_back(control);
  control->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    const int wanted = w->FTabOrder;
    FTabList.push_back(w);
    if (wanted >= 0) w->SetTabOrder(wanted);
  }
  control->ParentColorChanged();
  control->ParentFontChanged();
}

void TWinControl::RemoveControl(TControl* control) {
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    w->FTabOrder = w->GetTabOrder();
    std::erase(FTabList, w);
  }
  std::erase(FControls, control);
  control->FParent = nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!allowWinControls && dynamic_cast<TWinControl*>(c)) continue;
    if (!c->FVisible || (!c->FEnabled && !allowDisabled)) continue;
    if (p.X >= c->FLeft && p.X < c->FLeft + c->FWidth && p.Y >= c->FTop &&
        p.Y < c->FTop + c->FHeight)
      return c;
  }
  return nullptr;
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->FParent)
    if (c == this) return true;
  return false;
}

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(TControlStateFlag::csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() {
  if (FAlignLevel > 0) {
    FControlState.Include(TControlStateFlag::csAlignmentNeeded);
    return;
  }
  FControlState.Exclude(TControlStateFlag::csAlignmentNeeded);
  TRect rect = GetClientRect();
  AlignControls(nullptr, rect);
}

void TWinControl::AlignControls(TControl*, TRect&) {}

int TWinControl::GetTabOrder() const {
  if (!FParent) return FTabOrder;
  const auto& list = FParent->FTabList;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
  if (!FParent) {
    FTabOrder = value;
    return;
  }
  auto& list = FParent->FTabList;
  const int count = static_cast<int>(list.size());
  const int current = GetTabOrder();
  if (current < 0) return;
  value = value < 0 || value >= count ? count - 1 : value;
  if (value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + value, this);
}

void TWinControl::SetTabStop(bool value) {
  if (value == FTabStop) return;
  FTabStop = value;
  if (!FHandle) return;
  LONG_PTR style = ::GetWindowLongPtrW(FHandle, GWL_STYLE);
  style = value ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP);
  ::SetWindowLongPtrW(FHandle, GWL_STYLE, style);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
  for (TWinControl* c : FTabList) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
  if (start == count) start = goForward ? count - 1 : 0;
  int i = start;
  for (int n = 0; n < count; ++n) {
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c == current) break;
    if (c->CanFocus() && (!checkTabStop || c->FTabStop) && (!checkParent || c->FParent == this))
      return c;
  }
  return nullptr;
}

bool TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop);
  if (!next) return false;
  next->SetFocus();
  return true;
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible || !c->FEnabled) return false;
  return FParent || FParentWindow;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  ::SetFocus(GetHandle());
}

void TWinControl::SetCtl3D(bool value) {
  if (value == FCtl3D) return;
  FCtl3D = value;
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool value) {
  if (value == FParentCtl3D) return;
  FParentCtl3D = value;
  if (value && FParent && FParent->FCtl3D != FCtl3D) {
    FCtl3D = FParent->FCtl3D;
    Perform(CM_CTL3DCHANGED);
  }
}

void TWinControl::PaintTo(HDC dc, int x, int y) {
  HandleNeeded();
  TPaintCopyScope scope(*this, dc);
  MoveWindowOrg(dc, x, y);
  ::IntersectClipRect(dc, 0, 0, FWidth, FHeight);
  Perform(WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT);
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FVisible)
      w->PaintTo(dc, w->FLeft, w->FTop);
}

void TWinControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TControl* c : FControls)
    if (c->Owner() == root) proc(c);
}

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_MOUSEMOVE:
      if (!FMouseInControl && FHandle) {
        FMouseInControl = true;
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, FHandle, 0};
        ::TrackMouseEvent(&track);
        Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
      }
      break;
    case WM_MOUSELEAVE:
      if (FMouseInControl) {
        FMouseInControl = false;
        Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
      }
      break;
    default:
      break;
  }
  if (IsMouseMessage(message.Msg) && ForwardMouseToGraphicChild(message)) return;
  TControl::WndProc(message);
}

bool TWinControl::ForwardMouseToGraphicChild(TMessage& message) {
  const TPoint p = PointFromLParam(message.LParam);
  TControl* target = nullptr;
  if (CaptureControl && CaptureControl->FParent == this)
    target = CaptureControl;
  else if (::GetCapture() != FHandle || !FHandle)
    target = ControlAtPos(p, false);
  if (!target) return false;
  TMessage forwarded = message;
  forwarded.LParam = MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(p.X - target->FLeft)),
                                static_cast<WORD>(static_cast<int16_t>(p.Y - target->FTop)));
  target->WndProc(forwarded);
  message.Result = forwarded.Result;
  return true;
}

void TWinControl::DefaultHandler(TMessage& message) {
  if (!FHandle) return;
  message.Result =
      ::CallWindowProcW(FDefWndProc, FHandle, message.Msg, message.WParam, message.LParam);
}

void TWinControl::ReflectToChild(TMessage& message, HWND child) {
  TWinControl* control = FindControl(child);
  if (control && control != this)
    message.Result = control->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
  else
    DefaultHandler(message);
}

void TWinControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
      WMPaint(message);
      return;
    case WM_ERASEBKGND:
      if (FControlState.Contains(TControlStateFlag::csCustomPaint) && FColor != clNone) {
        RECT r{};
        ::GetClientRect(FHandle, &r);
        FBrush->SetColor(FColor);
        ::FillRect(reinterpret_cast<HDC>(message.WParam), &r, FBrush->GetHandle());
        message.Result = 1;
        return;
      }
      break;
    case WM_SIZE:
      WMSize(message);
      return;
    case WM_MOVE:
      UpdateBounds();
      break;
    case WM_SETCURSOR:
      WMSetCursor(message);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      WMKey(message, true);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      WMKey(message, false);
      return;
    case WM_CHAR:
      WMChar(message);
      return;
    case WM_SETFOCUS:
      DefaultHandler(message);
      DoEnter();
      return;
    case WM_KILLFOCUS:
      DefaultHandler(message);
      DoExit();
      return;
    case WM_COMMAND:
      if (message.LParam) {
        ReflectToChild(message, reinterpret_cast<HWND>(message.LParam));
        return;
      }
      break;
    case WM_NOTIFY:
      if (message.LParam) {
        ReflectToChild(message, reinterpret_cast<NMHDR*>(message.LParam)->hwndFrom);
        return;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      ReflectToChild(message, reinterpret_cast<HWND>(message.LParam));
      return;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORSTATIC:
      CNCtlColor(message);
      return;
    case CM_VISIBLECHANGED:
      if (FHandle)
        ::SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                           (FVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
      else if (FVisible && FParent && FParent->FHandle)
        HandleNeeded();
      return;
    case CM_ENABLEDCHANGED:
      if (FHandle) ::EnableWindow(FHandle, FEnabled);
      Invalidate();
      return;
    case CM_TEXTCHANGED:
      if (FHandle) ::SetWindowTextW(FHandle, FText.c_str());
      Invalidate();
      return;
    case CM_FONTCHANGED:
      if (FHandle) {
        TMessage setFont{WM_SETFONT, reinterpret_cast<WPARAM>(FFont->GetHandle()), 1, 0};
        DefaultHandler(setFont);
      }
      Invalidate();
      for (TControl* c : FControls) c->ParentFontChanged();
      return;
    case CM_COLORCHANGED:
      FBrush->SetColor(FColor);
      Invalidate();
      for (TControl* c : FControls) c->ParentColorChanged();
      return;
    case CM_CURSORCHANGED:
      if (FHandle) {
        POINT p{};
        ::GetCursorPos(&p);
        if (::WindowFromPoint(p) == FHandle)
          Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(FHandle), HTCLIENT);
      }
      return;
    case CM_CTL3DCHANGED:
      for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FParentCtl3D && w->FCtl3D != FCtl3D) {
          w->FCtl3D = FCtl3D;
          w->Perform(CM_CTL3DCHANGED);
        }
      return;
    case CM_RECREATEWND:
      RecreateWnd();
      return;
    default:
      break;
  }
  TControl::Dispatch(message);
}

void TWinControl::CNCtlColor(TMessage& message) {
  HDC dc = reinterpret_cast<HDC>(message.WParam);
  ::SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(FFont->GetColor())));
  FBrush->SetColor(FColor);
  ::SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(FColor == clNone ? clWindow : FColor)));
  message.Result = reinterpret_cast<LRESULT>(FBrush->GetHandle());
}

void TWinControl::WMPaint(TMessage& message) {
  const bool ownPainting = FControlState.Contains(TControlStateFlag::csCustomPaint) ||
                           std::any_of(FControls.begin(), FControls.end(),
                                       [](TControl* c) { return !dynamic_cast<TWinControl*>(c); });
  if (!ownPainting) {
    DefaultHandler(message);
    return;
  }
  if (message.WParam) {
    PaintHandler(reinterpret_cast<HDC>(message.WParam));
    return;
  }
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(FHandle, &ps);
  struct TEndPaint {
    HWND Wnd;
    PAINTSTRUCT* Ps;
    ~TEndPaint() { ::EndPaint(Wnd, Ps); }
  } endPaint{FHandle, &ps};
  PaintHandler(dc);
}

void TWinControl::PaintHandler(HDC dc) {
  PaintWindow(dc);
  PaintControls(dc);
}

void TWinControl::PaintWindow(HDC dc) {
  TMessage message{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
  DefaultHandler(message);
}

void TWinControl::PaintControls(HDC dc) {
  for (TControl* c : FControls) {
    if (dynamic_cast<TWinControl*>(c) || !c->FVisible) continue;
    const int saved = ::SaveDC(dc);
    MoveWindowOrg(dc, c->FLeft, c->FTop);
    ::IntersectClipRect(dc, 0, 0, c->FWidth, c->FHeight);
    try {
      c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    } catch (...) {
      ::RestoreDC(dc, saved);
      throw;
    }
    ::RestoreDC(dc, saved);
  }
}

void TWinControl::WMSize(TMessage& message) {
  UpdateBounds();
  DefaultHandler(message);
  Realign();
  if (!ComponentState().Contains(TComponentStateFlag::csLoading)) Resize();
}

void TWinControl::WMSetCursor(TMessage& message) {
  if (reinterpret_cast<HWND>(message.WParam) == FHandle && LOWORD(message.LParam) == HTCLIENT) {
    TCursor cursor = FCursor;
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(FHandle, &p);
    if (TControl* child = ControlAtPos({p.x, p.y}, false); child && child->FCursor != crDefault)
      cursor = child->FCursor;
    // Our own window classes have no cursor: the control always sets one.
    if (cursor != crDefault || !FClassHasCursor) {
      ::SetCursor(Screen.GetCursors(cursor));
      message.Result = 1;
      return;
    }
  }
  DefaultHandler(message);
}

void TWinControl::WMKey(TMessage& message, bool down) {
  uint16_t key = static_cast<uint16_t>(message.WParam);
  const TShiftState shift = KeyDataToShiftState(message.LParam);
  const TMessageScope watch(this);
  if (down)
    KeyDown(key, shift);
  else
    KeyUp(key, shift);
  if (key == 0 || watch.Freed()) return;
  message.WParam = key;
  DefaultHandler(message);
}

void TWinControl::WMChar(TMessage& message) {
  wchar_t ch = static_cast<wchar_t>(message.WParam);
  const TMessageScope watch(this);
  KeyPress(ch);
  if (ch == 0 || watch.Freed()) return;
  message.WParam = ch;
  DefaultHandler(message);
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(wchar_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---- TCustomControl ----

TClass TCustomControl::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TCustomControl, TWinControl>("TCustomControl");
  return &meta;
}

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>(*this)) {
  FControlState.Include(TControlStateFlag::csCustomPaint);
}

TCustomControl::~TCustomControl() {
  Destroying();
  // While this class's message handling still runs; the canvas goes after the window.
  DestroyHandle();
}

void TCustomControl::PaintWindow(HDC dc) {
  FCanvas->PaintOn(dc, [this] { Paint(); });
}

// ---- TGraphicControl ----

TClass TGraphicControl::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TGraphicControl, TControl>("TGraphicControl");
  return &meta;
}

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), FCanvas(std::make_unique<TControlCanvas>(*this)) {}

TGraphicControl::~TGraphicControl() {
  Destroying();
  FCanvas.reset();
}

void TGraphicControl::Dispatch(TMessage& message) {
  if (message.Msg == WM_PAINT && message.WParam) {
    FCanvas->PaintOn(reinterpret_cast<HDC>(message.WParam), [this] { Paint(); });
    return;
  }
  TControl::Dispatch(message);
}

}  // namespace lectara
