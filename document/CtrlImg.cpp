// Drawing controls into bitmaps.
#include "document/CtrlImg.h"

#include <string>

#include "document/LMPictureCheck.h"
#include "platform/ExtCtrls.h"
#include "platform/StdCtrls.h"
#include "platform/Win32.h"

namespace lectara {

namespace {

// Draws a control by its class: buttons, edits and memos get a look made here with GDI calls,
// panels paint themselves and then have their children drawn, graphic controls paint through
// WM_PAINT, and other windowed controls through PaintTo. DrawControl picks the routine, and
// DrawPanelControl calls it again for its non-graphic children, so nested panels recurse. For a
// bitmap, CreateControlBitmap makes the surface first and DrawControl then draws on it at (0, 0).
RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

void SelectControlFont(TCanvas& Canvas, TControl& Control) {
  Canvas.GetFont().Assign(Control.GetFont());
  Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
}

// Text drawn as an edit control draws it: no prefix characters, clipped to the rectangle.
void DrawEditText(TCanvas& Canvas, const std::wstring& text, TRect r, UINT flags) {
  if (text.empty()) return;
  // The GDI calls below bypass the canvas, so its font and brush must already be selected into the
  // device context; the text colour is then passed on by hand.
  Canvas.RequiredState(
      {TCanvasState::csHandleValid, TCanvasState::csFontValid, TCanvasState::csBrushValid});
  RECT rc = ToRECT(r);
  ::SetBkMode(Canvas.GetHandle(), TRANSPARENT);
  ::SetTextColor(Canvas.GetHandle(), ColorToRGB(Canvas.GetFont().GetColor()));
  ::DrawTextW(Canvas.GetHandle(), text.c_str(), static_cast<int>(text.size()), &rc,
              flags | DT_NOPREFIX | DT_EDITCONTROL);
}

}  // namespace

std::unique_ptr<TBitmap> CreateControlBitmap(TControl& Control, TColor BackColor) {
  const int w = Control.GetWidth(), h = Control.GetHeight();
  // Checked before the bitmap is allocated; DrawControlToBitmap passes the resulting nullptr on to
  // its caller.
  if (!IsConvertibleSize(w, h)) return nullptr;
  auto bmp = std::make_unique<TBitmap>(w, h, TPixelFormat::pf24bit);
  if (BackColor != clNone) {
    TCanvas& c = bmp->GetCanvas();
    c.GetBrush().SetStyle(TBrushStyle::bsSolid);
    c.GetBrush().SetColor(BackColor);
    c.FillRect(Rect(0, 0, w + 1, h + 1));
  }
  return bmp;
}

std::unique_ptr<TBitmap> DrawControlToBitmap(TControl& Control, TColor BackColor) {
  std::unique_ptr<TBitmap> bmp = CreateControlBitmap(Control, BackColor);
  if (bmp) DrawControl(Control, bmp->GetCanvas(), 0, 0);
  return bmp;
}

void MakeControlHandles(TControl& Control) {
  auto* win = dynamic_cast<TWinControl*>(&Control);
  if (!win) return;
  // The parent gets its handle before the recursion reaches its children, since a child window is
  // created inside its parent's window.
  win->HandleNeeded();
  for (int i = 0; i < win->ControlCount(); ++i) MakeControlHandles(*win->Controls(i));
}

void DrawEditFrame(TCanvas& Canvas, TRect& R, TColor Color, bool Ctl3D, bool HasBorder) {
  Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  Canvas.GetBrush().SetColor(Color);
  Canvas.FillRect(R);
  if (HasBorder) {
    if (Ctl3D) {
      RECT rc = ToRECT(R);
      ::DrawEdge(Canvas.GetHandle(), &rc, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      R = Rect(rc.left, rc.top, rc.right, rc.bottom);
    } else {
      // A clear brush makes Rectangle draw the outline only.
      Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
      Canvas.Rectangle(R);
      R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    }
  }
  // One more pixel on each side keeps text off the frame. With a plain border, (0, 0, 100, 20)
  // becomes (1, 1, 99, 19) above and (2, 2, 98, 18) here.
  R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
}

void DrawButtonControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y) {
  RECT rc{X, Y, X + Control.GetWidth(), Y + Control.GetHeight()};
  ::DrawFrameControl(Canvas.GetHandle(), &rc, DFC_BUTTON, DFCS_BUTTONPUSH);
  SelectControlFont(Canvas, Control);
  DrawEditText(Canvas, Control.GetText(), Bounds(X, Y, Control.GetWidth(), Control.GetHeight()),
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void DrawEditControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y) {
  auto* edit = dynamic_cast<TCustomEdit*>(&Control);
  TRect r = Bounds(X, Y, Control.GetWidth(), Control.GetHeight());
  const auto* win = dynamic_cast<TWinControl*>(&Control);
  // Shrinks r to the text area, so the text below must be drawn after this call. A control that is
  // not a TCustomEdit gets no border.
  DrawEditFrame(Canvas, r, Control.GetColor(), win && win->GetCtl3D(),
                edit && edit->GetBorderStyle() == TBorderStyle::bsSingle);
  SelectControlFont(Canvas, Control);
  DrawEditText(Canvas, Control.GetText(), r, DT_LEFT | DT_SINGLELINE);
}

void DrawMemoControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y) {
  auto* memo = dynamic_cast<TMemo*>(&Control);
  TRect r = Bounds(X, Y, Control.GetWidth(), Control.GetHeight());
  DrawEditFrame(Canvas, r, Control.GetColor(), memo && memo->GetCtl3D(),
                memo && memo->GetBorderStyle() == TBorderStyle::bsSingle);
  if (!memo) return;
  SelectControlFont(Canvas, Control);
  UINT align = DT_LEFT;
  if (memo->GetAlignment() == TAlignment::taRightJustify) align = DT_RIGHT;
  if (memo->GetAlignment() == TAlignment::taCenter) align = DT_CENTER;
  // GetTextMetricsW measures the font selected in the device context, so the control's font has to
  // be in place first.
  Canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csFontValid});
  TEXTMETRICW tm{};
  ::GetTextMetricsW(Canvas.GetHandle(), &tm);
  // At least 1, so that each pass moves down. With r from 3 to 47 and a height of 16, lines start
  // at 3, 19 and 35; the last is clipped at 47, and 51 ends the loop.
  const int lineHeight = tm.tmHeight > 0 ? tm.tmHeight : 1;
  TStrings& lines = memo->GetLines();
  int top = r.Top;
  for (int i = 0; i < lines.Count() && top < r.Bottom; ++i, top += lineHeight)
    DrawEditText(Canvas, lines.Get(i), Rect(r.Left, top, r.Right, r.Bottom), align | DT_SINGLELINE);
}

void DrawPanelControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y) {
  auto* panel = dynamic_cast<TWinControl*>(&Control);
  if (!panel) return;
  MakeControlHandles(*panel);
  panel->PaintTo(Canvas.GetHandle(), X, Y);
  for (int i = 0; i < panel->ControlCount(); ++i) {
    TControl* child = panel->Controls(i);
    // Graphic controls have no window of their own and are painted as part of their parent, which
    // PaintTo has done.
    if (dynamic_cast<TGraphicControl*>(child)) continue;
    DrawControl(*child, Canvas, X + child->GetLeft(), Y + child->GetTop());
  }
}

void DrawPaintedControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y) {
  const HDC dc = Canvas.GetHandle();
  const int saved = ::SaveDC(dc);
  Control.ControlState().Include(TControlStateFlag::csPaintCopy);
  try {
    // Moving the origin lets the control paint from its own (0, 0). With an old origin of (0, 0)
    // and X = 10, Y = 20 the new one is (-10, -20), so logical (0, 0) lands on (10, 20). The clip
    // rectangle comes after the move because it is given in the control's coordinates.
    POINT old{};
    ::GetWindowOrgEx(dc, &old);
    ::SetWindowOrgEx(dc, old.x - X, old.y - Y, nullptr);
    ::IntersectClipRect(dc, 0, 0, Control.GetWidth(), Control.GetHeight());
    Control.Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  } catch (...) {
    Control.ControlState().Exclude(TControlStateFlag::csPaintCopy);
    ::RestoreDC(dc, saved);
    throw;
  }
  Control.ControlState().Exclude(TControlStateFlag::csPaintCopy);
  ::RestoreDC(dc, saved);
}

void DrawControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y) {
  // The specific classes are tested before TWinControl, which they also derive from; tested first,
  // it would take them all. A control matching no branch draws nothing.
  if (dynamic_cast<TButton*>(&Control)) {
    DrawButtonControl(Control, Canvas, X, Y);
  } else if (dynamic_cast<TEdit*>(&Control)) {
    DrawEditControl(Control, Canvas, X, Y);
  } else if (dynamic_cast<TMemo*>(&Control)) {
    DrawMemoControl(Control, Canvas, X, Y);
  } else if (dynamic_cast<TPanel*>(&Control)) {
    DrawPanelControl(Control, Canvas, X, Y);
  } else if (dynamic_cast<TGraphicControl*>(&Control)) {
    DrawPaintedControl(Control, Canvas, X, Y);
  } else if (auto* win = dynamic_cast<TWinControl*>(&Control)) {
    MakeControlHandles(*win);
    Canvas.Lock();
    try {
      win->PaintTo(Canvas.GetHandle(), X, Y);
    } catch (...) {
      // Lock and Unlock must balance on the exception path too.
      Canvas.Unlock();
      throw;
    }
    Canvas.Unlock();
  }
}

}  // namespace lectara
