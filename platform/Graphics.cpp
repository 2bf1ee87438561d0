// The platform's drawing layer over GDI: colours, fonts, brushes, pens, the canvas and bitmaps.
#include "platform/Graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/Filer.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

namespace lectara {

// Wraps GDI drawing: fonts, brushes and pens keep their settings in fields and make a GDI handle
// on first use, and the canvas selects them into its device context only when a drawing call needs
// them. A changed object raises OnChange; the canvas then puts the context's original object back
// and clears a state flag, and RequiredState selects the new one at the next call. Point lists go
// to GDI by a cast, so the sizes of the point types must match. Helpers for regions and blending
// and the common behaviour of graphics follow.
static_assert(sizeof(TPoint) == sizeof(POINT) && sizeof(TRect) == sizeof(RECT) &&
              sizeof(TSize) == sizeof(SIZE));

namespace {

RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

TColor ColorToRGB(TColor color) {
  // A negative value has its top bit set and names a system colour in its low byte: 0xFF000005
  // asks for index 5, the window colour. Other values are returned as they are.
  if (color < 0) return static_cast<TColor>(::GetSysColor(color & 0xFF));
  return color;
}

// ---------------------------------------------------------------------------------------------
// TFont

TFont::TFont() : FName(L"Tahoma"), FPixelsPerInch(Screen.GetPixelsPerInch()) {
  // A negative height measures the characters without internal leading. 8 points at 96 pixels per
  // inch give MulDiv(8, 96, 72) = 11, so the height is -11.
  FLogFont.lfHeight = -::MulDiv(8, FPixelsPerInch, 72);
  FLogFont.lfWeight = FW_NORMAL;
  FLogFont.lfCharSet = DEFAULT_CHARSET;
  FLogFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
  FLogFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  FLogFont.lfQuality = DEFAULT_QUALITY;
  FLogFont.lfPitchAndFamily = DEFAULT_PITCH;
  std::wcsncpy(FLogFont.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
}

TFont::~TFont() = default;

TClass TFont::StaticClass() {
  using C = TFont;
  using P = TPublished<C>;
  // Height and Size are two views of lfHeight. Size is marked NeverStored, so Height is the one
  // that carries the value.
  static const TMetaClass meta = TMetaClass::Make<C, TGraphicsObject>(
      "TFont",
      {P::Charset("Charset", &C::GetCharset, &C::SetCharset),
       P::Color("Color", &C::GetColor, &C::SetColor),
       P::Int("Height", &C::GetHeight, &C::SetHeight), P::Str("Name", &C::GetName, &C::SetName),
       P::Int("Orientation", &C::GetOrientation, &C::SetOrientation, 0),
       P::Enum("Pitch", &C::GetPitch, &C::SetPitch, TFontPitch::fpDefault),
       P::Int("Size", &C::GetSize, &C::SetSize).StoredBy(&C::NeverStored),
       P::Set("Style", &C::GetStyle, &C::SetStyle, std::nullopt),
       P::Enum("Quality", &C::GetQuality, &C::SetQuality, TFontQuality::fqDefault)});
  return &meta;
}

void TFont::Assign(const TPersistent* source) {
  if (const auto* font = dynamic_cast<const TFont*>(source)) {
    Assign(*font);
    return;
  }
  TGraphicsObject::Assign(source);
}

// The canvas deselects the old handle in Changed; only then may it be deleted.
void TFont::Modified() {
  // The local keeps the old handle alive until Changed has returned. FHandle is empty meanwhile,
  // so the next GetHandle makes a font from the changed fields.
  TGdiObjectHandle<HFONT> old = std::move(FHandle);
  Changed();
}

void TFont::Assign(const TFont& source) {
  if (&source == this) return;
  // The point size is kept when the two resolutions differ: a source height of -11 at 96 pixels
  // per inch is 8 points, which becomes -21 on a font at 192.
  int size = source.GetSize();
  const LOGFONTW before = FLogFont;
  FLogFont = source.FLogFont;
  FName = source.FName;
  FColor = source.FColor;
  if (FPixelsPerInch != source.FPixelsPerInch)
    FLogFont.lfHeight = -::MulDiv(size, FPixelsPerInch, 72);
  // Layout assigns the same few fonts over and over (a list marker each, a style each run of
  // text): the handle of an unchanged font stays, since making one is a round trip through
  // the system's font matching. Canvases are still told, to select it again.
  if (FHandle && std::memcmp(&before, &FLogFont, sizeof(LOGFONTW)) == 0) {
    Changed();
    return;
  }
  Modified();
}

void TFont::SetName(const std::wstring& value) {
  if (value.empty() || value == FName) return;
  FName = value.substr(0, LF_FACESIZE - 1);
  // Zeroing the whole field ends a shorter name and clears what is left of the old one. Assign
  // compares the LOGFONTW byte by byte, so leftovers would make equal fonts look different.
  std::wmemset(FLogFont.lfFaceName, 0, LF_FACESIZE);
  std::wcsncpy(FLogFont.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
  Modified();
}

// The inverse of SetSize, with rounding: -11 at 96 pixels per inch is 8.25 points and reads as 8.
// A positive height reads as a negative size.
int TFont::GetSize() const { return -::MulDiv(FLogFont.lfHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int value) { SetHeight(-::MulDiv(value, FPixelsPerInch, 72)); }

void TFont::SetHeight(int value) {
  if (value == FLogFont.lfHeight) return;
  FLogFont.lfHeight = value;
  Modified();
}

void TFont::SetPixelsPerInch(int value) {
  // The height in pixels stays as it is; only later conversions between Size and Height use the
  // new resolution. Zero and negative values are ignored because GetSize divides by it.
  if (value > 0) FPixelsPerInch = value;
}

TFontStyles TFont::GetStyle() const {
  TFontStyles s;
  if (FLogFont.lfWeight >= FW_BOLD) s.Include(TFontStyle::fsBold);
  if (FLogFont.lfItalic) s.Include(TFontStyle::fsItalic);
  if (FLogFont.lfUnderline) s.Include(TFontStyle::fsUnderline);
  if (FLogFont.lfStrikeOut) s.Include(TFontStyle::fsStrikeOut);
  return s;
}

void TFont::SetStyle(TFontStyles value) {
  // An equal set returns before the weight is touched, so a weight such as 900 survives it. A
  // different set turns the weight into 700 or 400.
  if (value == GetStyle()) return;
  FLogFont.lfWeight = value.Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
  FLogFont.lfItalic = value.Contains(TFontStyle::fsItalic);
  FLogFont.lfUnderline = value.Contains(TFontStyle::fsUnderline);
  FLogFont.lfStrikeOut = value.Contains(TFontStyle::fsStrikeOut);
  Modified();
}

void TFont::SetCharset(TFontCharset value) {
  if (value == FLogFont.lfCharSet) return;
  FLogFont.lfCharSet = value;
  Modified();
}

// The colour is not part of the GDI font, but a canvas sets it as its text colour.
void TFont::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}

TFontPitch TFont::GetPitch() const {
  switch (FLogFont.lfPitchAndFamily & 3) {
    case VARIABLE_PITCH:
      return TFontPitch::fpVariable;
    case FIXED_PITCH:
      return TFontPitch::fpFixed;
    default:
      return TFontPitch::fpDefault;
  }
}

void TFont::SetPitch(TFontPitch value) {
  if (value == GetPitch()) return;
  // Indexed by TFontPitch. GDI numbers fixed pitch 1 and variable pitch 2, so the enum's own value
  // would not do. The bits above the low two hold the font family and are kept.
  static constexpr BYTE kPitch[] = {DEFAULT_PITCH, VARIABLE_PITCH, FIXED_PITCH};
  FLogFont.lfPitchAndFamily =
      static_cast<BYTE>((FLogFont.lfPitchAndFamily & ~3) | kPitch[static_cast<int>(value)]);
  Modified();
}

void TFont::SetOrientation(int value) {
  if (value == FLogFont.lfEscapement && value == FLogFont.lfOrientation) return;
  // Angles are in tenths of a degree. Both fields get the same value because GDI's compatible mode
  // expects the line and its characters to turn together.
  FLogFont.lfEscapement = value;
  FLogFont.lfOrientation = value;
  Modified();
}

void TFont::SetQuality(TFontQuality value) {
  if (value == GetQuality()) return;
  FLogFont.lfQuality = static_cast<BYTE>(value);
  Modified();
}

HFONT TFont::GetHandle() {
  if (!FHandle) FHandle.Reset(::CreateFontIndirectW(&FLogFont));
  return FHandle.Get();
}

void TFont::SetHandle(HFONT value) {
  if (value == FHandle.Get()) return;
  if (value) {
    LOGFONTW lf{};
    if (::GetObjectW(value, sizeof(lf), &lf) == sizeof(lf)) {
      FLogFont = lf;
      FName = lf.lfFaceName;
    }
  }
  TGdiObjectHandle<HFONT> old = std::move(FHandle);
  // FHandle owns the given font from here on. The old one is freed at the end of the method, after
  // Changed has let the canvas deselect it. With a null value the next GetHandle builds a font
  // from the fields.
  FHandle.Reset(value);
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TBrush

void TBrush::Modified() {
  // The same order as in TFont: a brush must not be deleted while a context has it selected, so
  // the old one outlives Changed.
  TGdiObjectHandle<HBRUSH> old = std::move(FHandle);
  Changed();
}

void TBrush::Assign(const TBrush& source) {
  if (&source == this) return;
  FColor = source.FColor;
  FStyle = source.FStyle;
  Modified();
}

void TBrush::Assign(const TPersistent* source) {
  if (const auto* brush = dynamic_cast<const TBrush*>(source)) {
    Assign(*brush);
    return;
  }
  TGraphicsObject::Assign(source);
}

void TBrush::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Modified();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Modified();
}

HBRUSH TBrush::GetHandle() {
  // The stock brush is returned without being kept in FHandle, which owns what it holds.
  if (FStyle == TBrushStyle::bsClear || FColor == clNone)
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  if (!FHandle) {
    // A system colour is resolved when the brush is made and stays so until a change drops the
    // handle.
    COLORREF rgb = static_cast<COLORREF>(ColorToRGB(FColor));
    // Hatch styles are counted from bsHorizontal, which gives 0, the value of HS_HORIZONTAL. The
    // later styles must keep the order of the HS_ constants.
    if (FStyle == TBrushStyle::bsSolid)
      FHandle.Reset(::CreateSolidBrush(rgb));
    else
      FHandle.Reset(::CreateHatchBrush(
          static_cast<int>(FStyle) - static_cast<int>(TBrushStyle::bsHorizontal), rgb));
  }
  return FHandle.Get();
}

// ---------------------------------------------------------------------------------------------
// TPen

void TPen::Modified() {
  TGdiObjectHandle<HPEN> old = std::move(FHandle);
  Changed();
}

void TPen::Assign(const TPen& source) {
  if (&source == this) return;
  FColor = source.FColor;
  FWidth = source.FWidth;
  FStyle = source.FStyle;
  FMode = source.FMode;
  Modified();
}

void TPen::Assign(const TPersistent* source) {
  if (const auto* pen = dynamic_cast<const TPen*>(source)) {
    Assign(*pen);
    return;
  }
  TGraphicsObject::Assign(source);
}

void TPen::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Modified();
}

void TPen::SetWidth(int value) {
  // Width 0 is allowed: GDI draws such a pen one pixel wide at any scale. Negative widths are
  // ignored.
  if (value < 0 || value == FWidth) return;
  FWidth = value;
  Modified();
}

void TPen::SetStyle(TPenStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Modified();
}

// The mode is no part of the GDI pen; the canvas applies it when it selects the pen.
void TPen::SetMode(TPenMode value) {
  if (value == FMode) return;
  FMode = value;
  Changed();
}

int TPen::GetROP2() const {
  // Indexed by TPenMode, so the two orders must match. The entry at index 4 is R2_COPYPEN, which
  // writes the pen colour unchanged.
  static constexpr int kROP2[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                  R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  return kROP2[static_cast<int>(FMode)];
}

HPEN TPen::GetHandle() {
  // A held handle wins, which covers a pen given to SetHandle. SetStyle and SetColor drop it
  // through Modified, so a change to psClear or clNone still reaches the stock pen.
  if (FHandle) return FHandle.Get();
  if (FStyle == TPenStyle::psClear || FColor == clNone)
    return static_cast<HPEN>(::GetStockObject(NULL_PEN));
  FHandle.Reset(
      ::CreatePen(static_cast<int>(FStyle), FWidth, static_cast<COLORREF>(ColorToRGB(FColor))));
  return FHandle.Get();
}

void TPen::SetHandle(HPEN value) {
  if (value == FHandle.Get()) return;
  if (value) {
    LOGPEN lp{};
    if (::GetObjectW(value, sizeof(lp), &lp) == sizeof(lp)) {
      FColor = static_cast<TColor>(lp.lopnColor);
      FWidth = lp.lopnWidth.x;
      if (lp.lopnStyle <= PS_INSIDEFRAME) FStyle = static_cast<TPenStyle>(lp.lopnStyle);
    }
  }
  TGdiObjectHandle<HPEN> old = std::move(FHandle);
  FHandle.Reset(value);
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TCanvas

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()),
      FBrush(std::make_unique<TBrush>()),
      FPen(std::make_unique<TPen>()) {
  // These handlers get a changed font, brush or pen out of the context before its old handle is
  // freed. They hold the canvas's address.
  FFont->OnChange = [this](TGraphicsObject&) { FontChanged(); };
  FBrush->OnChange = [this](TGraphicsObject&) { BrushChanged(); };
  FPen->OnChange = [this](TGraphicsObject&) { PenChanged(); };
}

// Puts the context's original objects back before the members go, so the canvas's own font, brush
// and pen are not deleted while selected. SetHandle does not delete the context itself.
TCanvas::~TCanvas() { SetHandle(nullptr); }

HDC TCanvas::GetHandle() {
  RequiredState({TCanvasState::csHandleValid});
  return FHandle;
}

void TCanvas::SetHandle(HDC value) {
  if (value == FHandle) return;
  // The old context gets its own objects back. On the new one nothing has been selected yet, so
  // only csHandleValid is set.
  if (FHandle) DeselectHandles();
  FHandle = value;
  FState = value ? TCanvasStates{TCanvasState::csHandleValid} : TCanvasStates{};
}

void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  // A saved object has a meaning only while its flag is set, so the flags decide what is put back.
  if (FState.Contains(TCanvasState::csFontValid)) ::SelectObject(FHandle, FOldFont);
  if (FState.Contains(TCanvasState::csBrushValid)) ::SelectObject(FHandle, FOldBrush);
  if (FState.Contains(TCanvasState::csPenValid)) ::SelectObject(FHandle, FOldPen);
  FState.Exclude(TCanvasState::csFontValid)
      .Exclude(TCanvasState::csBrushValid)
      .Exclude(TCanvasState::csPenValid);
}

void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::FontChanged() {
  // This only deselects. The new font is selected when a drawing call next asks for csFontValid,
  // so several changes in a row cost one selection.
  if (FHandle && FState.Contains(TCanvasState::csFontValid)) {
    ::SelectObject(FHandle, FOldFont);
    FState.Exclude(TCanvasState::csFontValid);
  }
}

void TCanvas::BrushChanged() {
  // The text background colour and mode are renewed along with the brush, in SelectBrush.
  if (FHandle && FState.Contains(TCanvasState::csBrushValid)) {
    ::SelectObject(FHandle, FOldBrush);
    FState.Exclude(TCanvasState::csBrushValid);
  }
}

void TCanvas::PenChanged() {
  // A change of mode comes here too, since SelectPen is what sets the ROP2 code.
  if (FHandle && FState.Contains(TCanvasState::csPenValid)) {
    ::SelectObject(FHandle, FOldPen);
    FState.Exclude(TCanvasState::csPenValid);
  }
}

void TCanvas::SelectFont() {
  // Must run only while csFontValid is clear. A second run would save the canvas's own font in
  // FOldFont, and the context's original could not be put back.
  FOldFont = ::SelectObject(FHandle, FFont->GetHandle());
  if (FFont->GetColor() != clNone)
    ::SetTextColor(FHandle, static_cast<COLORREF>(ColorToRGB(FFont->GetColor())));
  FState.Include(TCanvasState::csFontValid);
}

// A solid brush paints text backgrounds too; any other brush leaves them transparent.
void TCanvas::SelectBrush() {
  // UnrealizeObject resets the origin of the brush pattern, which has to happen before the brush
  // is selected.
  HBRUSH brush = FBrush->GetHandle();
  ::UnrealizeObject(brush);
  FOldBrush = ::SelectObject(FHandle, brush);
  if (FBrush->GetStyle() == TBrushStyle::bsSolid && FBrush->GetColor() != clNone) {
    ::SetBkColor(FHandle, static_cast<COLORREF>(ColorToRGB(FBrush->GetColor())));
    ::SetBkMode(FHandle, OPAQUE);
  } else {
    // A brush that is not solid gets the complement of its colour as background: 0x0000FF gives
    // 0xFFFF00.
    if (FBrush->GetColor() != clNone)
      ::SetBkColor(FHandle, ~static_cast<COLORREF>(ColorToRGB(FBrush->GetColor())) & 0xFFFFFF);
    ::SetBkMode(FHandle, TRANSPARENT);
  }
  FState.Include(TCanvasState::csBrushValid);
}

void TCanvas::SelectPen() {
  FOldPen = ::SelectObject(FHandle, FPen->GetHandle());
  ::SetROP2(FHandle, FPen->GetROP2());
  FState.Include(TCanvasState::csPenValid);
}

void TCanvas::RequiredState(TCanvasStates required) {
  // What is already valid is skipped, so repeated drawing calls select nothing again. SetHandle
  // clears the flags along with the context, so the list of missing parts still holds after
  // CreateHandle.
  TCanvasStates missing = required - FState;
  if (missing.Empty()) return;
  if (!FHandle) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    FState.Include(TCanvasState::csHandleValid);
  }
  if (missing.Contains(TCanvasState::csFontValid)) SelectFont();
  if (missing.Contains(TCanvasState::csPenValid)) SelectPen();
  if (missing.Contains(TCanvasState::csBrushValid)) SelectBrush();
}

TPoint TCanvas::GetPenPos() {
  POINT p{};
  ::GetCurrentPositionEx(GetHandle(), &p);
  return {p.x, p.y};
}

TRect TCanvas::GetClipRect() {
  RECT r{};
  ::GetClipBox(GetHandle(), &r);
  return {r.left, r.top, r.right, r.bottom};
}

void TCanvas::FillRect(const TRect& rect) {
  // FillRect takes the brush as an argument. Selecting it as well sets the background colour and
  // mode that GDI uses between hatch lines.
  RequiredState({TCanvasState::csHandleValid, TCanvasState::csBrushValid});
  RECT r = ToRECT(rect);
  ::FillRect(FHandle, &r, FBrush->GetHandle());
}

void TCanvas::FrameRect(const TRect& rect) {
  RequiredState({TCanvasState::csHandleValid, TCanvasState::csBrushValid});
  RECT r = ToRECT(rect);
  ::FrameRect(FHandle, &r, FBrush->GetHandle());
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  RequiredState(
      {TCanvasState::csHandleValid, TCanvasState::csPenValid, TCanvasState::csBrushValid});
  ::Rectangle(FHandle, x1, y1, x2, y2);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  RequiredState(
      {TCanvasState::csHandleValid, TCanvasState::csPenValid, TCanvasState::csBrushValid});
  ::Ellipse(FHandle, x1, y1, x2, y2);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  // The state is asked for before the list is tested, so an empty list can still create the
  // context or throw.
  RequiredState(
      {TCanvasState::csHandleValid, TCanvasState::csPenValid, TCanvasState::csBrushValid});
  if (points.empty()) return;
  ::Polygon(FHandle, reinterpret_cast<const POINT*>(points.data()),
            static_cast<int>(points.size()));
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  RequiredState({TCanvasState::csHandleValid, TCanvasState::csPenValid});
  if (points.empty()) return;
  ::Polyline(FHandle, reinterpret_cast<const POINT*>(points.data()),
             static_cast<int>(points.size()));
}

void TCanvas::MoveTo(int x, int y) { ::MoveToEx(GetHandle(), x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
  RequiredState({TCanvasState::csHandleValid, TCanvasState::csPenValid});
  ::LineTo(FHandle, x, y);
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  RequiredState({TCanvasState::csHandleValid, TCanvasState::csBrushValid});
  RECT r = ToRECT(rect);
  ::DrawFocusRect(FHandle, &r);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  // Some copy modes combine the source with the destination's brush, so that brush has to be
  // selected. The source only needs its context.
  RequiredState({TCanvasState::csHandleValid, TCanvasState::csBrushValid});
  HDC src = source.GetHandle();
  ::StretchBlt(FHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), src, sourceRect.Left,
               sourceRect.Top, sourceRect.Width(), sourceRect.Height(),
               static_cast<DWORD>(FCopyMode));
}

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
  if (graphic.GetEmpty()) return;
  graphic.Draw(*this, Bounds(x, y, graphic.GetWidth(), graphic.GetHeight()));
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic) {
  if (graphic.GetEmpty()) return;
  graphic.Draw(*this, rect);
}

void TCanvas::TextOut(int x, int y, std::wstring_view text) {
  // The brush is needed because SelectBrush sets the colour and mode of the text background.
  RequiredState(
      {TCanvasState::csHandleValid, TCanvasState::csFontValid, TCanvasState::csBrushValid});
  ::ExtTextOutW(FHandle, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
}

TSize TCanvas::TextExtent(std::wstring_view text) {
  RequiredState({TCanvasState::csHandleValid, TCanvasState::csFontValid});
  SIZE s{};
  ::GetTextExtentPoint32W(FHandle, text.data(), static_cast<int>(text.size()), &s);
  return {s.cx, s.cy};
}

void TCanvas::Lock() {
  FLock.lock();
  // The count changes only while the lock is held: it is raised after taking the lock and lowered
  // before giving it back.
  ++FLockCount;
}

void TCanvas::Unlock() {
  --FLockCount;
  FLock.unlock();
}

bool TCanvas::TryLock() {
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Screen depth, alpha blending and regions

namespace {
int FixedScreenColorBits = 0;
}  // namespace

int ScreenColorBits() {
  // A value set by SetScreenColorBits wins. Otherwise the screen is asked: 32 bits per pixel in 1
  // plane give 32.
  if (FixedScreenColorBits > 0) return FixedScreenColorBits;
  TWindowDC screen;
  return ::GetDeviceCaps(screen.Get(), BITSPIXEL) * ::GetDeviceCaps(screen.Get(), PLANES);
}

void SetScreenColorBits(int bits) { FixedScreenColorBits = bits > 0 ? bits : 0; }

TGdiObjectHandle<HRGN> CreatePolygonRegion(std::span<const TPoint> points, TFillMode mode) {
  TGdiObjectHandle<HRGN> region(::CreatePolygonRgn(reinterpret_cast<const POINT*>(points.data()),
                                                   static_cast<int>(points.size()),
                                                   static_cast<int>(mode)));
  if (!region) throw EOutOfMemory("Out of system resources");
  return region;
}

TGdiObjectHandle<HRGN> CreateEllipticRegion(const TRect& bounds) {
  TGdiObjectHandle<HRGN> region(
      ::CreateEllipticRgn(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom));
  if (!region) throw EOutOfMemory("Out of system resources");
  return region;
}

void LogicalToDevice(HDC dc, std::span<TPoint> points) {
  if (!points.empty())
    ::LPtoDP(dc, reinterpret_cast<POINT*>(points.data()), static_cast<int>(points.size()));
}

bool AlphaBlend(TCanvas& canvas, const TRect& destRect, TBitmap& source, const TRect& sourceRect,
                uint8_t constantAlpha) {
  // AC_SRC_ALPHA means that the source holds premultiplied 32-bit colours. A constantAlpha of 255
  // leaves the source's own alpha as it is; lower values fade the whole image.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
  HDC dest = canvas.GetHandle();
  return ::GdiAlphaBlend(dest, destRect.Left, destRect.Top, destRect.Width(), destRect.Height(),
                         source.GetCanvas().GetHandle(), sourceRect.Left, sourceRect.Top,
                         sourceRect.Width(), sourceRect.Height(), blend) != FALSE;
}

// ---------------------------------------------------------------------------------------------
// TGraphic

TClass TGraphic::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TGraphic, TPersistent>("TGraphic", {}, TClassKind::ckGraphic);
  return &meta;
}

void TGraphic::SetSize(int, int) {
  throw EInvalidGraphicOperation("Cannot change the size of a " + ClassName());
}

void TGraphic::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  Changed();
}

void TGraphic::SetPalette(HPALETTE) {}

void TGraphic::Changed() {
  // Set before the handler runs, so OnChange finds the graphic already marked as modified.
  FModified = true;
  if (OnChange) OnChange(*this);
}

void TGraphic::LoadFromFile(const std::wstring& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::wstring& fileName) {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

void TGraphic::DefineProperties(TFiler& filer) {
  // The last argument tells the filer whether there is anything to store, so an empty graphic
  // gives no Data.
  filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); },
      !GetEmpty());
}

std::unique_ptr<TGraphic> NewGraphic(TClass graphicClass) {
  if (!graphicClass || !graphicClass->IsKind(TClassKind::ckGraphic) || !graphicClass->FNewObject)
    throw EInvalidGraphic("Invalid graphic class");
  // Ownership stays with the TObject pointer until the cast has shown a TGraphic, so an object of
  // another kind is freed when the method throws.
  std::unique_ptr<TObject> object(graphicClass->NewInstance());
  auto* graphic = dynamic_cast<TGraphic*>(object.get());
  if (!graphic) throw EInvalidGraphic("Invalid graphic class");
  object.release();
  return std::unique_ptr<TGraphic>(graphic);
}

int PixelFormatBits(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::pf1bit:
      return 1;
    case TPixelFormat::pf4bit:
      return 4;
    case TPixelFormat::pf8bit:
      return 8;
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit:
      // A 15-bit pixel takes a whole 16-bit word as well, with one bit left over.
      return 16;
    case TPixelFormat::pf24bit:
      return 24;
    case TPixelFormat::pf32bit:
      return 32;
    default:
      return 0;
  }
}

}  // namespace lectara
