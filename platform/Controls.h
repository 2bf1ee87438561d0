// Controls: visual components with bounds, font and colour (TControl), those with a window of
// their own (TWinControl, TCustomControl) and those painted on their parent (TGraphicControl).
// A control makes its window only when asked for its handle, as a child of its parent
// control or of a window that is not ours (ParentWindow). Every window message of every
// control passes through one window procedure that lets nothing escape.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Events.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/Persistent.h"
#include "platform/TypInfo.h"
#include "platform/Types.h"
#include "platform/Win32.h"

namespace lectara {

class TControl;
class TWinControl;
class TPopupMenu;

// ---- Messages ----

// A window message as handlers see it; Result is what the window procedure answers.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// The platform's own notifications between controls (never sent to windows that are not ours).
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
inline constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
inline constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
inline constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
inline constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr UINT CM_MOUSEENTER = CM_BASE + 19;  // 0xB013, LParam: the control
inline constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;  // 0xB014, LParam: the control
inline constexpr UINT CM_RECREATEWND = CM_BASE + 51;
// Notifications a parent window receives about a child window, reflected to the child's
// control as CN_BASE + the original message.
inline constexpr UINT CN_BASE = 0xBC00;
inline constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
inline constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
inline constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
inline constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
inline constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
inline constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;

// ---- Small types ----

enum class TShiftStateFlag : uint8_t {
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble,
  ssTouch,
  ssPen
};
LECTARA_ENUM_NAMES(TShiftStateFlag, "ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle",
                   "ssDouble", "ssTouch", "ssPen")
using TShiftState = TSet<TShiftStateFlag>;

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

enum class TBorderStyle : uint8_t { bsNone, bsSingle };
LECTARA_ENUM_NAMES(TBorderStyle, "bsNone", "bsSingle")

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
LECTARA_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")

enum class TControlStateFlag : uint8_t {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,  // painting a copy of the control somewhere else (PaintTo, printing)
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
};
using TControlState = TSet<TControlStateFlag>;

enum class TControlStyleFlag : uint8_t {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
  csPannable,
};
using TControlStyle = TSet<TControlStyleFlag>;

// Events (Sender first, as everywhere in the engine).
using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, wchar_t& key)>;
// The end of a platform drag: the control dropped on (source given) and the source told
// where it went (target given, nullptr when cancelled); client coordinates.
using TDragDropEvent = std::function<void(TObject* sender, TObject* source, int x, int y)>;
using TEndDragEvent = std::function<void(TObject* sender, TObject* target, int x, int y)>;
// MousePos in screen coordinates; WheelDelta in the system's units (120 per notch).
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int wheelDelta,
                                            TPoint mousePos, bool& handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* sender, TShiftState shift, TPoint mousePos, bool& handled)>;
// A mouse-move handler whose identity can be compared (see TMethodEvent), as XOR feedback
// drawers are installed and removed.
using TMouseMoveMethod = TMethodEvent<TObject*, TShiftState, int, int>;
// MousePos in client coordinates; (-1, -1) when the menu was asked for from the keyboard.
using TContextPopupEvent = std::function<void(TObject* sender, TPoint mousePos, bool& handled)>;

// Shift state of mouse messages (their MK_ flags; Alt from the keyboard state).
TShiftState KeysToShiftState(WPARAM keys);
// Shift state of key messages (Alt from the key data; Shift and Ctrl from the keyboard state).
TShiftState KeyDataToShiftState(LPARAM keyData);
// Shift state of the keyboard and mouse buttons as they are now.
TShiftState GetShiftState();

// Moves the window origin of a device context so that (0, 0) draws at (dx, dy).
void MoveWindowOrg(HDC dc, int dx, int dy);

// What a window procedure does with an exception a handler let out: it is handed here and
// the message answers 0. The hook itself must not raise (what it raises is dropped); unset,
// the message goes to the debugger's output.
using TWindowProcExceptionHook = std::function<void(std::exception_ptr error)>;
void SetWindowProcExceptionHook(TWindowProcExceptionHook hook);

// The control that owns a window made by this library; nullptr for any other window.
TWinControl* FindControl(HWND wnd);

// Unregisters every window class the controls registered (done by itself when the library
// unloads). Classes with windows still open stay registered.
void UnregisterControlWindowClasses();

// ---- Canvas of a control ----

// Outside painting, the canvas takes the window's device context when first used and gives
// it back once the window message being handled is done (or at FreeHandle); while a window
// paints, it draws on the paint device context, whose clip box is ClipRect.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl& control) : FControl(control) {}
  ~TControlCanvas() override;
  TControl& GetControl() const { return FControl; }
  // Gives back a device context the canvas took itself; a bound paint DC is only detached.
  void FreeHandle();
  // While painting: draws on dc (any own device context is given back first).
  void BindPaintDC(HDC dc);
  void UnbindPaintDC();
  // Runs paint with the canvas bound to dc and set to the control's font and colour.
  void PaintOn(HDC dc, const std::function<void()>& paint);
  bool OwnsWindowDC() const { return FOwnedDC != nullptr; }

 protected:
  void CreateHandle() override;

 private:
  TControl& FControl;
  HDC FOwnedDC = nullptr;
  HWND FOwnedWnd = nullptr;
};

// A device context of a window for the time of one drawing, outside the window's paint and
// its clipping: what is drawn on the window itself (an inverted mark, a custom caret) reaches
// every part of it, also from inside a paint of a smaller area.
class TWindowCanvas : public TCanvas {
 public:
  explicit TWindowCanvas(TWinControl* Control);
  ~TWindowCanvas() override;
  TWindowCanvas(const TWindowCanvas&) = delete;
  TWindowCanvas& operator=(const TWindowCanvas&) = delete;
  bool Valid() const { return HandleAllocated(); }

 private:
  HWND FWnd;
};

// Gives back the window device contexts of every control canvas (the window procedure
// does this after each outermost message).
void FreeDeviceContexts();

// ---- Messages being handled ----

// Raised where a handler of an event that answers at once freed its control: what asked stops
// there and touches nothing of the control on its way out. The window procedure and the
// dispatch of waiting events let it go without a report.
class EControlFreed {};

// Marks a message of Control as being handled for the scope's lifetime (or any call whose
// handlers may free the control). A handler may free the control: Freed() then tells the
// code after it to touch nothing of it. The control's notifications wait for the end of the
// last such scope of the control and of the controls inside it (see
// TControl::NotifyAfterMessages).
class TMessageScope {
 public:
  explicit TMessageScope(const TControl* Control);
  ~TMessageScope();
  TMessageScope(const TMessageScope&) = delete;
  TMessageScope& operator=(const TMessageScope&) = delete;
  bool Freed() const { return FFreed; }
  // Whether a scope of Control, or of a living control inside it, is open.
  static bool IsOpenFor(const TControl* Control);

 private:
  friend class TControl;
  // Marks Control's scopes and drops its waiting notifications.
  static void ControlFreed(const TControl* Control);
  const TControl* FControl;
  bool FFreed = false;
  TMessageScope* FOuter;
};

// ---- TControl ----

class TControl : public TComponent {
  LECTARA_CLASS(TControl)
 public:
  explicit TControl(TComponent* owner);
  // Derived destructors call Destroying() before anything else, so that everything the
  // teardown reaches sees csDestroying.
  ~TControl() override;

  // Runs Event now, or, while a message of this control or of a control inside it is being
  // handled, once the last of them is done: Event's handlers may free the control, and the
  // handling of those messages then touches nothing of it. Events of a control that is freed
  // (or being freed) before they run are dropped; what they raise goes where a window
  // procedure's exceptions go.
  void NotifyAfterMessages(std::function<void()> Event);

  TWinControl* GetParent() const { return FParent; }
  virtual void SetParent(TWinControl* value);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;

  // Bounds in the parent's client coordinates, pixels. Positions are kept within
  // -32768..32767 and sizes within 0..32767, what windows accept.
  int GetLeft() const { return FLeft; }
  int GetTop() const { return FTop; }
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
  void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
  void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
  void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  virtual TRect GetClientRect();
  int GetClientWidth() { return GetClientRect().Width(); }
  int GetClientHeight() { return GetClientRect().Height(); }
  TPoint ClientToScreen(TPoint p);
  TPoint ScreenToClient(TPoint p);

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and the parents up the chain too (a foreign parent window counts as shown).
  bool IsShowing() const;
  bool GetEnabled() const { return FEnabled; }
  virtual void SetEnabled(bool value);

  TColor GetColor() const { return FColor; }
  void SetColor(TColor value);
  bool GetParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  TFont& GetFont() { return *FFont; }
  const TFont& GetFont() const { return *FFont; }
  void SetFont(const TFont& value) { FFont->Assign(value); }
  bool GetParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  // The caption or text: a windowed control with a window reads it from the window.
  virtual std::wstring GetText() const;
  virtual void SetText(const std::wstring& value);
  const std::wstring& GetHint() const { return FHint; }
  void SetHint(const std::wstring& value) { FHint = value; }
  // Hints are kept for the stream; a library without a message loop of its own shows none.
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool value) {
    FShowHint = value;
    FParentShowHint = false;
  }
  bool GetParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value) { FParentShowHint = value; }
  TCursor GetCursor() const { return FCursor; }
  // Takes effect at once when the mouse is over the control.
  void SetCursor(TCursor value);
  TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* value);

  TControlState& ControlState() { return FControlState; }
  TControlState ControlState() const { return FControlState; }
  TControlStyle& ControlStyle() { return FControlStyle; }
  TControlStyle ControlStyle() const { return FControlStyle; }

  // Sends a message straight to the control's WndProc (no window needed).
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual void WndProc(TMessage& message);
  // What a message no handler took gets: nothing here, DefWindowProcW for a window.
  virtual void DefaultHandler(TMessage& message);

  virtual void Invalidate();
  virtual void Update();
  void Repaint();
  void Refresh() { Repaint(); }

  bool GetMouseCapture() const;
  void SetMouseCapture(bool value);
  bool MouseInControl() const { return FMouseInControl; }

  void Loaded() override;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TNotifyEvent OnResize;
  TContextPopupEvent OnContextPopup;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  // Raise OnDragDrop and OnEndDrag.
  virtual void DragDrop(TObject* source, int x, int y);
  virtual void DoEndDrag(TObject* target, int x, int y);

 protected:
  friend class TWinControl;
  // Per-class message handlers: an override handles its messages and passes the others on
  // to its base; the last stop is DefaultHandler.
  virtual void Dispatch(TMessage& message);

  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // Per notch of 120 units, accumulated across messages; the answer says handled.
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
  virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
  // After every change of size, OnResize.
  virtual void Resize();
  virtual void DoContextPopup(TPoint mousePos, bool& handled);
  // The menu of the control or else of the nearest parent that has one.
  TPopupMenu* FindPopupMenu() const;
  void Notification(TComponent* component, TOperation operation) override;
  virtual void FontChanged();
  void ParentFontChanged();
  void ParentColorChanged();
  bool IsColorStored() const { return !FParentColor; }
  bool IsFontStored() const { return !FParentFont; }
  bool IsHintShowStored() const { return !FParentShowHint; }
  TPersistent* FontObject() const { return FFont.get(); }

  TWinControl* FParent = nullptr;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  bool FParentColor = false;
  bool FParentFont = true;
  bool FShowHint = false;
  bool FParentShowHint = true;
  bool FMouseInControl = false;
  TColor FColor = clBtnFace;
  TCursor FCursor = crDefault;
  std::wstring FText;
  std::wstring FHint;
  std::unique_ptr<TFont> FFont;
  TPopupMenu* FPopupMenu = nullptr;
  TControlState FControlState;
  TControlStyle FControlStyle;
  int FWheelAccumulator = 0;

 private:
  void DoMouseDown(const TMessage& message, TMouseButton button, TShiftState shift);
  void DoMouseUp(const TMessage& message, TMouseButton button);
  void WMContextMenu(TMessage& message);
  bool FUpdatingFontFromParent = false;
};

// ---- TWinControl ----

// What CreateWnd makes the window from; CreateParams fills it.
struct TCreateParams {
  std::wstring Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  WNDCLASSW WindowClass{};
  std::wstring WinClassName;
};

class TWinControl : public TControl {
  LECTARA_CLASS(TWinControl)
 public:
  explicit TWinControl(TComponent* owner = nullptr);
  ~TWinControl() override;

  // The window, made now when there is none (its parent's first). Raises EInvalidOperation
  // "Control '<name>' has no parent window" for a control with neither Parent nor ParentWindow.
  HWND GetHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Whether the control has a window or can make one: a parent control that can, or a parent
  // window that still exists. A message, timer or deferred call that reaches a control before
  // it has a parent or after its parent window went finds it without one.
  bool CanHaveHandle() const;
  void HandleNeeded();
  // Destroys the window (children's first), keeping the object and what it shows.
  void DestroyHandle();
  // Destroys the window and makes it again (after a change of style).
  void RecreateWnd();

  void SetParent(TWinControl* value) override;
  // A window that is not ours holding this control when it has no parent control.
  HWND GetParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND value);

  void SetBounds(int left, int top, int width, int height) override;
  TRect GetClientRect() override;
  std::wstring GetText() const override;
  void Invalidate() override;
  void Update() override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const { return FControls.at(static_cast<size_t>(index)); }
  // The child control (windowed or not) at a client point; disabled ones only when asked.
  TControl* ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls = false) const;
  bool ContainsControl(const TControl* control) const;

  // Children are placed by AlignControls after each size change; while alignment is
  // disabled (counted) a request is remembered (csAlignmentNeeded) and done at the last
  // EnableAlign.
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign();

  int GetTabOrder() const;
  void SetTabOrder(int value);
  bool GetTabStop() const { return FTabStop; }
  void SetTabStop(bool value);
  // Windowed descendants in tab order, depth first.
  virtual void GetTabOrderList(std::vector<TWinControl*>& list);
  // Focuses the next (or previous) control in tab order after current among the
  // descendants; answers whether one was found.
  bool SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                               bool checkParent);
  virtual bool CanFocus() const;
  // From the focus messages the window was sent, which follow every change of the focus.
  bool Focused() const { return FHandle && FHasFocus; }
  virtual void SetFocus();

  bool GetCtl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);
  bool GetParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool value);

  // Paints the control and its visible windowed children into dc with the top-left corner
  // at (x, y), whether or not the window was ever shown (its window is made when missing).
  void PaintTo(HDC dc, int x, int y);
  // The form around the control; a control inside a window that is not ours has none.
  TWinControl* GetParentForm() const { return nullptr; }

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

 protected:
  friend class TControl;
  friend LRESULT CALLBACK ControlWindowProc(HWND, UINT, WPARAM, LPARAM);

  void Dispatch(TMessage& message) override;
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;

  virtual void CreateParams(TCreateParams& params);
  // Makes the window class from a system class (BUTTON, EDIT...): its messages go through
  // our window procedure first, then to the system's.
  void CreateSubClass(TCreateParams& params, const wchar_t* systemClassName);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& params);
  // Keeps what the window holds (its text) before it goes.
  virtual void DestroyWnd();
  virtual void CreateHandle();
  void UpdateBounds();

  // Places the children within rect (the client area); no child asks for a place here.
  virtual void AlignControls(TControl* control, TRect& rect);

  virtual void PaintWindow(HDC dc);
  void PaintHandler(HDC dc);
  void PaintControls(HDC dc);

  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(wchar_t& key);
  virtual void DoEnter();
  virtual void DoExit();

  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  HWND FHandle = nullptr;
  // Whether the window has the keyboard focus, from the focus messages it was sent (asking
  // the window system is a round trip to its server on every paint and caret move).
  bool FHasFocus = false;
  HWND FParentWindow = nullptr;
  WNDPROC FDefWndProc = nullptr;  // the system class's procedure, or DefWindowProcW
  bool FTabStop = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  int FTabOrder = -1;  // kept while the control has no parent
  int FAlignLevel = 0;
  std::vector<TControl*> FControls;    // z-order, bottom first
  std::vector<TWinControl*> FTabList;  // windowed children in tab order
  std::unique_ptr<TBrush> FBrush;      // background of reflected WM_CTLCOLOR answers

 private:
  // Mouse messages over a graphic child (or for the one holding the mouse) go to it.
  bool ForwardMouseToGraphicChild(TMessage& message);
  void AttachHandle(HWND wnd);
  void DetachHandle(HWND wnd);
  void WMPaint(TMessage& message);
  void WMSize(TMessage& message);
  void WMSetCursor(TMessage& message);
  void WMKey(TMessage& message, bool down);
  void WMChar(TMessage& message);
  void ReflectToChild(TMessage& message, HWND child);
  void CNCtlColor(TMessage& message);
  bool FClassHasCursor = false;
};

// A windowed control that paints itself on its Canvas (Paint).
class TCustomControl : public TWinControl {
  LECTARA_CLASS(TCustomControl)
 public:
  explicit TCustomControl(TComponent* owner = nullptr);
  ~TCustomControl() override;
  TControlCanvas& GetCanvas() { return *FCanvas; }

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC dc) override;

  std::unique_ptr<TControlCanvas> FCanvas;
};

// A control without a window: its parent paints it (Paint on Canvas, bound to the
// parent's paint DC at the control's place).
class TGraphicControl : public TControl {
  LECTARA_CLASS(TGraphicControl)
 public:
  explicit TGraphicControl(TComponent* owner = nullptr);
  ~TGraphicControl() override;
  TControlCanvas& GetCanvas() { return *FCanvas; }

 protected:
  void Dispatch(TMessage& message) override;
  virtual void Paint() {}

  std::unique_ptr<TControlCanvas> FCanvas;
};

}  // namespace lectara
