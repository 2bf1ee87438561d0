// The scrolling window: scroll bars, scrolling of the contents and of the embedded controls,
// keys, wheel, themed border, palette and the chosen sub-document.
#include "viewer/LMScroll.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "foundation/LMScopeExit.h"
#include "foundation/LMXPTheme.h"
#include "layout/CLMFData.h"
#include "platform/Controls.Notify.h"

namespace lectara {

// Scrolls a window's contents together with its child controls, and keeps the scroll bars, frame,
// palette and chosen sub-document in step. Bar messages, keys and the wheel are turned into a
// target position that ends in ScrollToVPos or SetHScrollPos; these limit it, shift the pixels,
// move the children and then notify. VPos counts steps of FSmallStep pixels, HPos counts pixels.
// UpdateScrollBars must first supply the content size, from which the limits come. A child's Tag
// holds its true top, of which its real Top is a limited copy.
int32_t GetControlTopFromTag(const TControl* Control) {
  // The limit applies to the window's place, not to the Tag, so nothing is lost far away: a Tag of
  // 25000 puts the control at 10000, and after scrolling by -20000 the Tag of 5000 gives the right
  // top again.
  return std::clamp<int32_t>(Control->Tag, -10000, 10000);
}

void UpdateControlTopFromTag(TControl* Control) { Control->SetTop(GetControlTopFromTag(Control)); }

// ---- TCustomLMControl ----

TClass TCustomLMControl::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TCustomLMControl, TCustomControl>("TCustomLMControl");
  return &meta;
}

TCustomLMControl* TCustomLMControl::MGAGetActiveEditor(bool) { return nullptr; }
void TCustomLMControl::RegisterMGAChangeActiveEditorHandler(TComponent*, TNotifyEvent) {}
void TCustomLMControl::UnregisterMGAChangeActiveEditorHandler(TComponent*) {}
bool TCustomLMControl::HasOwnerItemInMainDoc() { return false; }
TCustomLMControl* TCustomLMControl::GetOwnerItemInMainDocEditor() {
  return MGAGetActiveEditor(true);
}
void TCustomLMControl::RegisterStyleTemplatesChangeHandler(TComponent*, TNotifyEvent) {}
void TCustomLMControl::UnregisterStyleTemplatesChangeHandler(TComponent*) {}

// ---- TLMScroller ----

namespace {

bool SameBarLook(const SCROLLBARINFO& A, const SCROLLBARINFO& B) {
  return ::EqualRect(&A.rcScrollBar, &B.rcScrollBar) && A.dxyLineButton == B.dxyLineButton &&
         A.xyThumbTop == B.xyThumbTop && A.xyThumbBottom == B.xyThumbBottom &&
         std::equal(std::begin(A.rgstate), std::end(A.rgstate), std::begin(B.rgstate));
}

// Sets a window scroll bar's values and draws the bar again only when what it shows changed.
// Drawing it paints the window's frame, which costs far more than the change (tens of
// milliseconds under Wine, on every Enter), while a line more in a long document moves the
// thumb by less than a pixel.
void SetBarInfo(HWND Window, int Bar, const SCROLLINFO& Info) {
  const LONG object = Bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL;
  // cbSize must be filled in before the call, or GetScrollBarInfo fails and the bar is redrawn on
  // every change.
  SCROLLBARINFO before{};
  before.cbSize = sizeof(before);
  SCROLLINFO info = Info;
  if (!::GetScrollBarInfo(Window, object, &before)) {
    ::SetScrollInfo(Window, Bar, &info, TRUE);
    return;
  }
  ::SetScrollInfo(Window, Bar, &info, FALSE);
  SCROLLBARINFO after{};
  after.cbSize = sizeof(after);
  if (!::GetScrollBarInfo(Window, object, &after) || !SameBarLook(before, after))
    ::SetScrollInfo(Window, Bar, &info, TRUE);
}

// The window has the bar's style (SB_VERT or SB_HORZ): the bar is shown or may be.
bool HasBar(HWND Window, int Bar) {
  // The style is read from the live window because the system itself adds and removes it as bars
  // are shown and hidden; the visibility fields only tell what is wanted.
  const LONG style = ::GetWindowLongW(Window, GWL_STYLE);
  return (style & (Bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

}  // namespace

TClass TLMScroller::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLMScroller, TCustomLMControl>("TLMScroller");
  return &meta;
}

TLMScroller::TLMScroller(TComponent* owner) : TCustomLMControl(owner) {
  FTabStop = true;
  FControlStyle.Include(TControlStyleFlag::csReplicatable);
  FControlStyle.Include(TControlStyleFlag::csPannable);
}

TLMScroller::~TLMScroller() {
  // The mark goes first: its steps would scroll a control that is going.
  FPanning.reset();
  // The handle is destroyed here, not left to the base destructor: WM_DESTROY still reaches this
  // class's Dispatch, which closes the theme. Destroying comes before it so that code run
  // meanwhile can see csDestroying.
  Destroying();
  DestroyHandle();
  FreePalette();
}

// Both pointers are cleared after release, so it may be called repeatedly, and UpdatePaletteInfo
// can tell from a null LMPalette that it has to build a new one.
void TLMScroller::FreePalette() {
  if (LMPalette) ::DeleteObject(LMPalette);
  LMPalette = nullptr;
  if (PLMLogPalette) ::GlobalFree(PLMLogPalette);
  PLMLogPalette = nullptr;
}

TCustomLMData* TLMScroller::GetChosenLMData() const {
  return FChosenLMData ? FChosenLMData->GetLMData() : nullptr;
}

TWinControl* TLMScroller::GetInplaceEditor() const {
  // Null when nothing is chosen or when the chosen data is not formatted data; callers test the
  // result, apart from DestroyInplace, where deleting null does nothing.
  auto* data = dynamic_cast<TCustomLMFormattedData*>(FChosenLMData);
  return data ? data->GetEditor() : nullptr;
}

void TLMScroller::CreateParams(TCreateParams& params) {
  TCustomLMControl::CreateParams(params);
  if (FBorderStyle == TBorderStyle::bsSingle) {
    if (FCtl3D) {
      params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      params.Style |= WS_BORDER;
    }
  }
  if (FBiDiMode == lmbdRightToLeft) params.ExStyle |= WS_EX_LEFTSCROLLBAR;
  // A bar hidden from the start is never made: hiding it would change the frame, a round
  // trip to the window system each. Showing it later makes it (SetScrollInfo, ShowScrollBar).
  params.Style |= WS_CLIPCHILDREN;
  if (FVScrollVisible) params.Style |= WS_VSCROLL;
  if (FHScrollVisible) params.Style |= WS_HSCROLL;
  // A new window starts without the disabled-bar mode, so a vertical bar with nothing to scroll is
  // hidden until the flag is set again.
  FVDisableNoScroll = false;
}

void TLMScroller::CreateWnd() {
  TCustomLMControl::CreateWnd();
  // The step must be set before UpdateViewAfterCreateWnd, which divides by it. The base call comes
  // first because the theme and the gestures need the handle. The default step and position 0
  // replace earlier values each time a window is made.
  FSmallStep = GetDefaultSmallStep();
  ResetScrollPositions();
  OpenEditTheme();
  ApplyGestureConfig(FHandle, FInteractiveGestures, FGestureOptions);
  UpdateViewAfterCreateWnd();
}

void TLMScroller::ResetScrollPositions() {
  VPos = 0;
  HPos = 0;
}

void TLMScroller::UpdateViewAfterCreateWnd() {
  // The content is first taken to be as large as the client area, so there is nothing to scroll
  // yet. The width goes in as pixels, the height as steps.
  UpdateScrollBars(GetClientWidth(), GetClientHeight() / FSmallStep, true, true);
}

void TLMScroller::OpenEditTheme() {
  FTheme = nullptr;
  // The theme functions are pointers that may be null, so they are tested before being called.
  // FTheme stays null without themes, and WMNCPaint then leaves the standard border.
  if (FUseXPThemes && IsAppThemed && IsThemeActive && OpenThemeData && IsAppThemed() &&
      IsThemeActive() && HandleAllocated())
    FTheme = OpenThemeData(FHandle, L"Edit");
}

void TLMScroller::CloseEditTheme() {
  if (FTheme && CloseThemeData) CloseThemeData(FTheme);
  FTheme = nullptr;
}

void TLMScroller::SetBiDiMode(TLMBiDiMode Value) {
  if (Value == FBiDiMode) return;
  FBiDiMode = Value;
  RecreateWnd();
}

void TLMScroller::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TLMScroller::SetUseXPThemes(bool Value) {
  if (Value == FUseXPThemes) return;
  FUseXPThemes = Value;
  if (HandleAllocated()) ThemeChanged();
}

void TLMScroller::ThemeChanged() {
  // The old theme handle is closed before the new one replaces it, or it would leak. The frame is
  // then recalculated and repainted, since a theme change can alter the border and the bars.
  CloseEditTheme();
  OpenEditTheme();
  ::SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
}

void TLMScroller::SetDoInPaletteMode(TLMPaletteAction Value) {
  if (Value == FDoInPaletteMode) return;
  FDoInPaletteMode = Value;
  UpdatePaletteInfo();
}

void TLMScroller::SetEnabled(bool value) {
  TCustomLMControl::SetEnabled(value);
  Invalidate();
}

int32_t TLMScroller::GetVScrollMax() {
  if (FVScrollVisible && HandleAllocated()) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ::GetScrollInfo(FHandle, SB_VERT, &si);
    // The last position that still shows a full page: 100 steps with 20 visible give nMax = 99 and
    // 99 - 20 + 1 = 80. The fields give the same sum when there is no bar to ask.
    return si.nMax - static_cast<int>(si.nPage) + 1;
  }
  return FVScrollMax - FVScrollPage + 1;
}

int32_t TLMScroller::GetHScrollMax() {
  if (FHScrollVisible && HandleAllocated()) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ::GetScrollInfo(FHandle, SB_HORZ, &si);
    return si.nMax - static_cast<int>(si.nPage) + 1;
  }
  return FHScrollMax - FHScrollPage + 1;
}

void TLMScroller::HideBar(int bar) {
  // A window without the bar's style shows none: nothing to hide.
  if (!HasBar(FHandle, bar)) return;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(FHandle, bar, &si);
  if (si.nMin == 0 && si.nMax == 1 && si.nPage == 0 && si.nPos == 0) return;
  // A page of 2 covers the whole range 0..1, so nothing is left to scroll and the system takes the
  // bar away; SIF_DISABLENOSCROLL would keep it as a disabled bar.
  SCROLLINFO hide{sizeof(SCROLLINFO), SIF_ALL, 0, 1, 2, 0, 0};
  ::SetScrollInfo(FHandle, bar, &hide, TRUE);
}

void TLMScroller::UpdateScrollBars(int32_t XS, int32_t YS, bool UpdateH, bool UseDNS) {
  // Showing or hiding a bar resizes the client area, and the size messages can lead back here. The
  // flag stops that nesting, and the scope exit clears it on the early return as well.
  if (FUpdatingScrollBars || !HandleAllocated()) return;
  FUpdatingScrollBars = true;
  TLMScopeExit scopeExit([&] { FUpdatingScrollBars = false; });
  // In the designer both ranges are emptied, and the sizes passed in are not stored.
  if (ComponentState().Contains(TComponentStateFlag::csDesigning)) {
    SCROLLINFO zero{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ::SetScrollInfo(FHandle, SB_HORZ, &zero, TRUE);
    ::SetScrollInfo(FHandle, SB_VERT, &zero, TRUE);
    return;
  }
  if (UpdateH) {
    XSize = XS;
    FHScrollPage = GetClientWidth();
    FHScrollMax = XSize - 1;
    if (FHScrollVisible) {
      // The range ends at XSize - 1, so a width of 1000 in a client of 400 allows positions up to
      // 999 - 400 + 1 = 600. If the contents are narrower than the window the limit is negative,
      // and the outer max makes it 0.
      HPos = std::max(std::min(HPos, FHScrollMax - GetClientWidth() + 1), 0);
      SCROLLINFO si{sizeof(SCROLLINFO),
                    SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
                    0,
                    FHScrollMax,
                    static_cast<UINT>(std::max(FHScrollPage, 0)),
                    HPos,
                    HPos};
      SetBarInfo(FHandle, SB_HORZ, si);
    } else {
      HideBar(SB_HORZ);
    }
  }
  YSize = YS;
  // This is read after the horizontal bar is settled, as that bar takes height from the client
  // area. FSmallStep must not be 0. A row only partly visible is not counted: 405 pixels at a step
  // of 10 are a page of 40.
  FVScrollPage = GetClientHeight() / FSmallStep;
  FVScrollMax = YSize - 1;
  VPos = std::max(std::min(VPos, YSize - FVScrollPage), 0);
  if (FVScrollVisible) {
    SCROLLINFO si{sizeof(SCROLLINFO),
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  FVScrollMax,
                  static_cast<UINT>(std::max(FVScrollPage, 0)),
                  VPos,
                  0};
    // With this flag the system shows a disabled bar when everything fits, instead of removing it.
    // It takes both the caller's consent and the field.
    if (UseDNS && FVDisableNoScroll) si.fMask |= SIF_DISABLENOSCROLL;
    SetBarInfo(FHandle, SB_VERT, si);
  } else {
    if (HasBar(FHandle, SB_VERT)) {
      HideBar(SB_VERT);
      ::ShowScrollBar(FHandle, SB_VERT, FALSE);
    }
  }
  AfterUpdateScrollBars();
}

void TLMScroller::AfterUpdateScrollBars() {
  RaiseAfterMessages(static_cast<TControl&>(*this), &TControl::OnResize,
                     static_cast<TObject*>(this));
}

void TLMScroller::SetVSmallStep(int32_t Value) { FSmallStep = Value; }

void TLMScroller::SetVScrollVisible(bool Value) {
  const bool switchedOn = Value && !FVScrollVisible;
  FVScrollVisible = Value;
  // Without a window it is enough to store the flag: CreateParams turns it into the window style
  // later.
  if (!HandleAllocated()) return;
  if (ComponentState().Contains(TComponentStateFlag::csLoading)) {
    UpdateScrollBars(XSize, YSize, true, true);
    return;
  }
  // The first pass leaves the disabled bar out; only a switch from hidden to shown, with
  // FVDisableNoScroll set, runs the second pass that lets it appear.
  UpdateScrollBars(XSize, YSize, true, false);
  if (switchedOn && FVDisableNoScroll) {
    UpdateScrollBars(XSize, YSize, true, true);
    ::ShowScrollBar(FHandle, SB_VERT, TRUE);
  }
}

void TLMScroller::SetHScrollVisible(bool Value) {
  FHScrollVisible = Value;
  UpdateScrollBars(XSize, YSize, true, true);
}

void TLMScroller::MoveChildren(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  // Moving a child would otherwise ask for a realignment, which could put aligned children back.
  // Dropping csAlignmentNeeded before EnableAlign discards the requests gathered during the move.
  DisableAlign();
  TLMScopeExit scopeExit([&] {
    FControlState.Exclude(TControlStateFlag::csAlignmentNeeded);
    EnableAlign();
  });
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (dy != 0) {
      // The vertical move is added to the Tag and the top derived from it, so a child's Tag must
      // hold its top before the first scroll. The sum is limited to 32 bits instead of wrapping.
      // Horizontal moves change Left directly and have no such copy.
      c->Tag = static_cast<int32_t>(
          std::clamp<int64_t>(static_cast<int64_t>(c->Tag) + dy, INT32_MIN, INT32_MAX));
      UpdateControlTopFromTag(c);
    }
    if (dx != 0) c->SetBounds(c->GetLeft() + dx, c->GetTop(), c->GetWidth(), c->GetHeight());
  }
}

int32_t TLMScroller::ClampedBarPos(int bar, bool barEnabled, int32_t value, int32_t maxWithoutBar) {
  // With no bar to consult, the range comes from the stored sizes. Taking the max last makes a
  // negative limit, from contents shorter than the page, end at 0.
  if (!barEnabled) return std::max(std::min(value, maxWithoutBar), 0);
  // A position the bar already shows, or one past the end it already stands at: setting it
  // draws the bar again (the window's frame, a theme's parts) though nothing moves, on every
  // key that asks to show what is already shown.
  const int32_t current = bar == SB_VERT ? VPos : HPos;
  // With a limit of 80 and the bar at 80, a request for 95 returns 80 at once, and the caller then
  // sees no change and stops.
  if (value == current || (value > current && current >= maxWithoutBar) ||
      (value < current && current <= 0))
    return current;
  // The bar keeps the position within its range; it answers what it took.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, value, 0};
  ::SetScrollInfo(FHandle, bar, &si, TRUE);
  SCROLLINFO back{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  ::GetScrollInfo(FHandle, bar, &back);
  return back.nPos;
}

void TLMScroller::ScrollToVPos(int32_t Value, bool Redraw) {
  if (!HandleAllocated()) return;
  if (FNoVScroll) Value = 0;
  const int32_t old = VPos;
  VPos = ClampedBarPos(SB_VERT, FVScrollVisible, Value, FVScrollMax - FVScrollPage + 1);
  if (VPos == old) return;
  BeforeScroll();
  // Contents move against the position: from 10 to 13 with a step of 10 gives (10 - 13) * 10 =
  // -30, 30 pixels up. The product is formed in 64 bits because steps times pixels can exceed 32.
  const int64_t dy64 = (static_cast<int64_t>(old) - VPos) * FSmallStep;
  const int32_t dy = static_cast<int32_t>(std::clamp<int64_t>(dy64, INT32_MIN, INT32_MAX));
  // Without Redraw only the children and the position change; painting the contents is then up to
  // the caller.
  if (!Redraw) {
    MoveChildren(0, dy);
  } else if (FFullRedraw) {
    MoveChildren(0, dy);
    Refresh();
  } else {
    // ScrollWindowEx is not asked to scroll children, so MoveChildren must shift them by the same
    // dy. SW_INVALIDATE marks the uncovered strip, and Update paints it now rather than at the
    // next paint message.
    RECT client{};
    ::GetClientRect(FHandle, &client);
    ::ScrollWindowEx(FHandle, 0, dy, nullptr, &client, nullptr, nullptr, SW_INVALIDATE);
    MoveChildren(0, dy);
    Update();
  }
  AfterScroll();
  DoVScrolled();
}

void TLMScroller::SetHScrollPos(int32_t Value) {
  if (!HandleAllocated()) return;
  // With horizontal scrolling off, requests become 0, which also brings back a view that stood
  // elsewhere.
  if (FNoHScroll) Value = 0;
  const int32_t old = HPos;
  HPos = ClampedBarPos(SB_HORZ, FHScrollVisible, Value, FHScrollMax - FHScrollPage + 1);
  if (HPos == old) return;
  BeforeScroll();
  // Horizontal positions are pixels already, so the difference is the shift itself and no step is
  // applied.
  const int32_t dx = old - HPos;
  if (FFullRedraw) {
    MoveChildren(dx, 0);
    Refresh();
  } else {
    RECT client{};
    ::GetClientRect(FHandle, &client);
    ::ScrollWindowEx(FHandle, dx, 0, nullptr, &client, nullptr, nullptr, SW_INVALIDATE);
    MoveChildren(dx, 0);
    Update();
  }
  AfterScroll();
  DoHScrolled();
}

void TLMScroller::DoVScrolled() {
  NotifyAfterMessages([this] { ExecuteScrolledHandlers(true); });
}

void TLMScroller::DoHScrolled() {
  NotifyAfterMessages([this] { ExecuteScrolledHandlers(false); });
}

void TLMScroller::ExecuteScrolledHandlers(bool Vertical) {
  // A copy: the handler may free the control, and its event with it.
  const TNotifyEvent event = Vertical ? OnVScrolled : OnHScrolled;
  if (event) event(this);
}

void TLMScroller::WMScroll(TMessage& message, bool vertical) {
  const int code = LOWORD(message.WParam);
  // The thumb position is the message's signed 16-bit field, taken as it is.
  const int32_t thumb = static_cast<int16_t>(HIWORD(message.WParam));
  const int64_t pos = vertical ? VPos : HPos;
  // Units differ by direction: a vertical line is FScrollFactor steps, a horizontal one FSmallStep
  // * FScrollFactor pixels. With a step of 10 and a factor of 2 that is 2 positions down but 20
  // positions sideways.
  const int64_t line = vertical ? FScrollFactor : static_cast<int64_t>(FSmallStep) * FScrollFactor;
  const int64_t page = vertical ? GetClientHeight() / FSmallStep : GetClientWidth();
  int64_t target;
  switch (code) {
    case SB_LINEUP:
      target = pos - line;
      break;
    case SB_LINEDOWN:
      target = pos + line;
      break;
    case SB_PAGEUP:
      target = pos - page;
      break;
    case SB_PAGEDOWN:
      target = pos + page;
      break;
    case SB_THUMBPOSITION:
      target = thumb;
      break;
    case SB_THUMBTRACK:
      // Without FTracking the contents stay put while the thumb is dragged and move once, on
      // SB_THUMBPOSITION at its release.
      if (!FTracking) return;
      target = thumb;
      break;
    case SB_TOP:
      target = 0;
      break;
    case SB_BOTTOM:
      // This lies past the last valid position on purpose; ClampedBarPos brings it back to the
      // end.
      target = vertical ? YSize : XSize;
      break;
    default:
      return;
  }
  const int32_t value = static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX));
  if (vertical)
    SetVScrollPos(value);
  else
    SetHScrollPos(value);
}

void TLMScroller::KeyDown(uint16_t& key, TShiftState shift) {
  // The base goes first and gets the key by reference, so a handler that sets it to 0 keeps the
  // key from scrolling. Keys that remain are sent as scroll messages and follow the same path as
  // clicks on the bars.
  TCustomLMControl::KeyDown(key, shift);
  if (!KeyboardScroll || !HandleAllocated()) return;
  UINT msg = WM_VSCROLL;
  WPARAM code;
  switch (key) {
    case VK_PRIOR:
      code = SB_PAGEUP;
      break;
    case VK_NEXT:
      code = SB_PAGEDOWN;
      break;
    case VK_END:
      code = SB_BOTTOM;
      break;
    case VK_HOME:
      code = SB_TOP;
      break;
    case VK_LEFT:
      msg = WM_HSCROLL;
      code = SB_LINELEFT;
      break;
    case VK_UP:
      code = SB_LINEUP;
      break;
    case VK_RIGHT:
      msg = WM_HSCROLL;
      code = SB_LINERIGHT;
      break;
    case VK_DOWN:
      code = SB_LINEDOWN;
      break;
    default:
      return;
  }
  ::SendMessageW(FHandle, msg, code, 0);
}

int32_t TLMScroller::WheelScrollStep() {
  // Three lines is the fallback when the system cannot be asked, and also the setting at which
  // FWheelStep applies unchanged.
  UINT lines = 3;
  if (!::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
  if (lines == 0) return 0;
  // WHEEL_PAGESCROLL (UINT_MAX) is the system's "one page per notch".
  if (static_cast<int>(lines) < 0) return GetClientHeight() / FSmallStep;
  // FWheelStep is scaled by the user's setting: 2 with 5 lines is 10 / 3 = 3.33, rounded to 3. A
  // small product can round to 0, as 1 with 1 line does; the wheel handlers then report the notch
  // as not handled.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(FWheelStep) * lines / 3.0));
}

bool TLMScroller::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  TCustomLMControl::DoMouseWheelDown(shift, mousePos);
  if (FWheelStep == 0) return false;
  const int32_t step = WheelScrollStep();
  if (step == 0) return false;
  // The sum is held to 32 bits only; the end of the contents is enforced by the scroll call.
  SetVScrollPos(
      static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(VPos) + step, INT32_MAX)));
  return true;
}

bool TLMScroller::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  TCustomLMControl::DoMouseWheelUp(shift, mousePos);
  if (FWheelStep == 0) return false;
  const int32_t step = WheelScrollStep();
  if (step == 0) return false;
  SetVScrollPos(
      static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(VPos) - step, INT32_MIN)));
  return true;
}

void TLMScroller::WMNCPaint(TMessage& message) {
  // The default painting draws the standard frame and the bars first; the steps below paint the
  // corner and the themed border over it.
  DefaultHandler(message);
  HDC dc = ::GetWindowDC(FHandle);
  if (!dc) return;
  TLMScopeExit scopeExit([&] { ::ReleaseDC(FHandle, dc); });
  RECT window{};
  ::GetWindowRect(FHandle, &window);
  RECT client{};
  ::GetClientRect(FHandle, &client);
  ::MapWindowPoints(FHandle, nullptr, reinterpret_cast<POINT*>(&client), 2);
  ::OffsetRect(&client, -window.left, -window.top);
  ::OffsetRect(&window, -window.left, -window.top);
  RECT corner{};
  const LONG_PTR style = ::GetWindowLongPtrW(FHandle, GWL_STYLE);
  const LONG_PTR exStyle = ::GetWindowLongPtrW(FHandle, GWL_EXSTYLE);
  const bool hasV = (style & WS_VSCROLL) != 0 && ::GetSystemMetrics(SM_CXVSCROLL) > 0;
  const bool hasH = (style & WS_HSCROLL) != 0;
  // The client rectangle, now in window coordinates, is widened by each bar present. The vertical
  // bar gives the corner its left and right, the horizontal one its top and bottom, so the corner
  // is non-empty only with both. A client right edge of 300 and a bar of 17 give a corner from 300
  // to 317.
  if (hasV) {
    const int w = ::GetSystemMetrics(SM_CXVSCROLL);
    if (exStyle & WS_EX_LEFTSCROLLBAR) {
      client.left -= w;
      corner.left = client.left;
      corner.right = client.left + w;
    } else {
      corner.left = client.right;
      client.right += w;
      corner.right = client.right;
    }
  }
  if (hasH) {
    corner.top = client.bottom;
    client.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    corner.bottom = client.bottom;
  }
  if (corner.right > corner.left && corner.bottom > corner.top)
    ::FillRect(dc, &corner, ::GetSysColorBrush(COLOR_BTNFACE));
  ::ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  if (FTheme && FBorderStyle == TBorderStyle::bsSingle && DrawThemeBackground)
    DrawThemeBackground(FTheme, dc, 0, 0, &window, nullptr);
  message.Result = 0;
}

LOGPALETTE* TLMScroller::CreateDefaultLogPalette() {
  // A header of two 16-bit fields plus 4 bytes for each of the 6 * 6 * 6 = 216 colours: 868 bytes.
  // GPTR returns fixed memory, so FreePalette can pass the pointer itself to GlobalFree.
  const SIZE_T size = 4 + 4 * 216;
  auto* pal = static_cast<LOGPALETTE*>(::GlobalAlloc(GPTR, size));
  if (!pal) return nullptr;
  pal->palVersion = 0x300;
  pal->palNumEntries = 216;
  int n = 0;
  for (int b = 0; b < 6; ++b)
    for (int g = 0; g < 6; ++g)
      for (int r = 0; r < 6; ++r, ++n) {
        // Six levels 51 apart run from 0 to 255. Red changes fastest, so entry n is b * 36 + g * 6
        // + r: r = 5, g = 0, b = 1 is entry 41, colour (255, 0, 51).
        pal->palPalEntry[n].peRed = static_cast<BYTE>(r * 51);
        pal->palPalEntry[n].peGreen = static_cast<BYTE>(g * 51);
        pal->palPalEntry[n].peBlue = static_cast<BYTE>(b * 51);
        pal->palPalEntry[n].peFlags = 0;
      }
  return pal;
}

void TLMScroller::UpdatePaletteInfo() {
  bool paletteDevice = false;
  if (HDC dc = ::CreateCompatibleDC(nullptr)) {
    paletteDevice = (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    ::DeleteDC(dc);
  }
  if (ComponentState().Contains(TComponentStateFlag::csDesigning) ||
      FDoInPaletteMode == lmpaDoNothing || !paletteDevice) {
    FreePalette();
    return;
  }
  // An existing palette is kept, so repeated calls do not leak one.
  if (!LMPalette) {
    PLMLogPalette = CreateDefaultLogPalette();
    if (PLMLogPalette) LMPalette = ::CreatePalette(PLMLogPalette);
  }
}

void TLMScroller::AssignChosenLMData(TCustomLMData* LMData, TCustomLMItemInfo* Item) {
  if (LMData != FChosenLMData) {
    // The order matters: the in-place editor is found through FChosenLMData, so it must go before
    // the old data is released, and both before the new data is stored. Assigning the same data
    // again leaves FChosenItem as it was.
    DestroyInplace();
    UnassignChosenLMData(FChosenLMData);
    FChosenLMData = LMData;
    FChosenItem = Item;
  }
  // MoveChildren derives the top from the Tag; without this the editor would jump at the first
  // vertical scroll.
  if (TWinControl* editor = GetInplaceEditor()) editor->Tag = editor->GetTop();
}

// Swaps the data without deselecting the old or calling CleanUpChosen. The item stays chosen
// unless the new data is null.
void TLMScroller::SilentReplaceChosenLMData(TCustomLMData* LMData) {
  FChosenLMData = LMData;
  if (!LMData) FChosenItem = nullptr;
}

void TLMScroller::UnassignChosenLMData(TCustomLMData* LMData) {
  if (!FChosenLMData) return;
  // The caller may name either the chosen object or the data it returns from GetLMData; a call
  // about other data changes nothing.
  if (LMData != FChosenLMData && LMData != FChosenLMData->GetLMData()) return;
  if (!ComponentState().Contains(TComponentStateFlag::csDestroying))
    if (auto* data = dynamic_cast<TCustomLMFormattedData*>(FChosenLMData->GetLMData()))
      data->Deselect(nullptr, false);
  // Both fields are cleared before CleanUpChosen runs, so a call back into this method finds
  // nothing chosen and returns.
  FChosenLMData = nullptr;
  if (FChosenItem) {
    TCustomLMItemInfo* item = FChosenItem;
    FChosenItem = nullptr;
    item->CleanUpChosen();
  }
}

void TLMScroller::DestroyInplace() { delete GetInplaceEditor(); }

bool TLMScroller::FocusedEx() const {
  const TLMScroller* s = this;
  while (s) {
    if (s->Focused()) return true;
    // Follows the chain of nested in-place editors inwards; an editor that is not a TLMScroller
    // ends the walk and is not itself asked for focus.
    s = dynamic_cast<const TLMScroller*>(s->GetInplaceEditor());
  }
  return false;
}

bool TLMScroller::EnabledEx() const {
  for (const TControl* c = this; c; c = c->GetParent())
    if (!c->GetEnabled()) return false;
  return true;
}

void TLMScroller::SetFocusSilent() {
  // While the flag is set, WM_SETFOCUS skips the base handling in Dispatch but still passes the
  // focus on to an in-place editor.
  FSilentFocusing = true;
  TLMScopeExit scopeExit([&] { FSilentFocusing = false; });
  if (CanFocus()) SetFocus();
}

void TLMScroller::PaintTo_(HDC DC, int32_t X, int32_t Y) {
  HandleNeeded();
  FControlState.Include(TControlStateFlag::csPaintCopy);
  // Restoring the saved state undoes both the moved origin and the clipping, so the caller gets
  // its DC back unchanged.
  const int saved = ::SaveDC(DC);
  TLMScopeExit scopeExit([&] {
    ::RestoreDC(DC, saved);
    FControlState.Exclude(TControlStateFlag::csPaintCopy);
  });
  MoveWindowOrg(DC, X, Y);
  ::IntersectClipRect(DC, 0, 0, GetWidth(), GetHeight());
  // Background, contents and visible children are painted in that order, as the later ones cover
  // the earlier. The children's positions count from the origin moved above.
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Controls(i)); w && w->GetVisible())
      w->PaintTo(DC, w->GetLeft(), w->GetTop());
}

void TLMScroller::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_VSCROLL:
      WMScroll(message, true);
      return;
    case WM_HSCROLL:
      WMScroll(message, false);
      return;
    case WM_GETDLGCODE:
      // Arrow keys reach KeyDown instead of moving the focus between a dialog's controls.
      message.Result = DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS: {
      if (!FSilentFocusing) TCustomLMControl::Dispatch(message);
      // If this scroller, or one it is nested in, is being destroyed, the focus must not be handed
      // to an editor that is about to go.
      for (const TControl* c = this; c; c = dynamic_cast<const TLMScroller*>(c->GetParent()))
        if (c->ComponentState().Contains(TComponentStateFlag::csDestroying)) return;
      TWinControl* editor = GetInplaceEditor();
      if (editor && editor->HandleAllocated()) ::SetFocus(editor->GetHandle());
      return;
    }
    case WM_DESTROY:
      StopPanning();
      CloseEditTheme();
      // It breaks out instead of returning because the base class must see the message too.
      break;
    case WM_NCPAINT:
      WMNCPaint(message);
      return;
    case WM_GESTURE:
      WMGesture(message);
      return;
    case WM_THEMECHANGED:
      TCustomLMControl::Dispatch(message);
      ThemeChanged();
      message.Result = 1;
      return;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
      TCustomLMControl::Dispatch(message);
      Invalidate();
      return;
    case CM_CTL3DCHANGED:
      // CreateParams picks the sunken or the flat border from FCtl3D, so a bordered window has to
      // be made again; without a border the setting has no effect on the style.
      if (FBorderStyle == TBorderStyle::bsSingle) RecreateWnd();
      break;
    default:
      break;
  }
  TCustomLMControl::Dispatch(message);
}

}  // namespace lectara
