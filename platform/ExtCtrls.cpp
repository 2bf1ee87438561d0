// The panel.
#include "platform/ExtCtrls.h"

#include <algorithm>

namespace lectara {

namespace {

// Draws one bevel ring inside r and shrinks r by its width.
void DrawBevel(HDC dc, RECT& r, TBevelCut cut, int width) {
  // bvNone neither draws nor takes up room, so the next ring starts at the same edge.
  if (cut == TBevelCut::bvNone) return;
  const COLORREF light = static_cast<COLORREF>(ColorToRGB(clBtnHighlight));
  const COLORREF dark = static_cast<COLORREF>(ColorToRGB(clBtnShadow));
  for (int i = 0; i < width; ++i) {
    // bvSpace draws nothing but still shrinks the rectangle, leaving a gap of width pixels in the
    // background colour.
    if (cut != TBevelCut::bvSpace) {
      const COLORREF topLeft = cut == TBevelCut::bvRaised ? light : dark;
      const COLORREF bottomRight = cut == TBevelCut::bvRaised ? dark : light;
      HBRUSH tl = ::CreateSolidBrush(topLeft);
      HBRUSH br = ::CreateSolidBrush(bottomRight);
      RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
      // Bottom and right are filled last, so the top-right and bottom-left corner pixels, which
      // the strips share, take their colour.
      RECT bottom{r.left, r.bottom - 1, r.right, r.bottom},
          right{r.right - 1, r.top, r.right, r.bottom};
      ::FillRect(dc, &top, tl);
      ::FillRect(dc, &left, tl);
      ::FillRect(dc, &bottom, br);
      ::FillRect(dc, &right, br);
      ::DeleteObject(tl);
      ::DeleteObject(br);
    }
    ::InflateRect(&r, -1, -1);
  }
}

}  // namespace

TClass TPanel::StaticClass() {
  using C = TPanel;
  using P = TPublished<C>;
  // Built once, at the first call, and shared from then on. The defaults listed here have to match
  // the initial values in the class: TWriter leaves out a property that is at its default, so a
  // mismatch would be lost in streaming.
  static const TMetaClass meta = TMetaClass::Make<C, TCustomControl>(
      "TPanel",
      {P::Enum("Alignment", &C::GetAlignment, &C::SetAlignment, TAlignment::taCenter),
       P::Enum("BevelInner", &C::GetBevelInner, &C::SetBevelInner, TBevelCut::bvNone),
       P::Enum("BevelOuter", &C::GetBevelOuter, &C::SetBevelOuter, TBevelCut::bvRaised),
       P::Int("BevelWidth", &C::GetBevelWidth, &C::SetBevelWidth, 1),
       P::Enum("BorderStyle", &C::GetBorderStyle, &C::SetBorderStyle, TBorderStyle::bsNone),
       P::Str("Caption", &C::GetCaption, &C::SetCaption)});
  return &meta;
}

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
  // The assignment replaces whatever set the base constructor left, so each wanted flag has to be
  // listed.
  FControlStyle = {TControlStyleFlag::csAcceptsControls, TControlStyleFlag::csCaptureMouse,
                   TControlStyleFlag::csClickEvents,     TControlStyleFlag::csSetCaption,
                   TControlStyleFlag::csOpaque,          TControlStyleFlag::csDoubleClicks,
                   TControlStyleFlag::csReplicatable};
  SetBounds(0, 0, 185, 41);
}

void TPanel::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Keeps the panel's own painting from drawing over its child windows.
  params.Style |= WS_CLIPCHILDREN;
  if (FBorderStyle == TBorderStyle::bsSingle) {
    if (FCtl3D)
      params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      params.Style |= WS_BORDER;
  }
}

void TPanel::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Invalidate();
}

void TPanel::SetBevelInner(TBevelCut value) {
  if (value == FBevelInner) return;
  FBevelInner = value;
  Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut value) {
  if (value == FBevelOuter) return;
  FBevelOuter = value;
  Invalidate();
}

void TPanel::SetBevelWidth(int value) {
  // Clamping comes before the comparison, so setting 0 on a panel already at 1 causes no repaint.
  value = std::clamp(value, 1, 255);
  if (value == FBevelWidth) return;
  FBevelWidth = value;
  Invalidate();
}

void TPanel::SetBorderStyle(TBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  // The border is a window style chosen in CreateParams, so a repaint is not enough: the window
  // has to be made anew.
  RecreateWnd();
}

// Fills the background, then draws the outer and the inner bevel, each shrinking r, and puts the
// caption in what is left. With both bevels present at width 2, the text rectangle lies 4 pixels
// inside the client area.
void TPanel::Paint() {
  TCanvas& canvas = *FCanvas;
  const TRect client = GetClientRect();
  canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  canvas.GetBrush().SetColor(FColor == clNone ? clBtnFace : FColor);
  canvas.FillRect(client);
  HDC dc = canvas.GetHandle();
  RECT r{client.Left, client.Top, client.Right, client.Bottom};
  DrawBevel(dc, r, FBevelOuter, FBevelWidth);
  DrawBevel(dc, r, FBevelInner, FBevelWidth);
  if (FText.empty()) return;
  canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csFontValid});
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(FFont->GetColor())));
  // DT_VCENTER works only together with DT_SINGLELINE. Left alignment adds no flag, being what
  // DrawTextW does by default.
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
  if (FAlignment == TAlignment::taCenter) flags |= DT_CENTER;
  if (FAlignment == TAlignment::taRightJustify) flags |= DT_RIGHT;
  ::DrawTextW(dc, FText.c_str(), static_cast<int>(FText.size()), &r, flags);
}

}  // namespace lectara
