// The platform's drawing layer over GDI: colours, fonts, brushes, pens, the canvas and bitmaps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/Classes.h"
#include "platform/Persistent.h"
#include "platform/TypInfo.h"
#include "platform/Types.h"
#include "platform/Win32.h"

namespace lectara {

// ---------------------------------------------------------------------------------------------
// Colours: 32-bit values 0x00BBGGRR; 0xFF0000nn is system colour nn (resolved by ColorToRGB).

using TColor = int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;  // no colour: never handed to GDI
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index));
}
inline constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
inline constexpr TColor clBackground = SystemColor(COLOR_BACKGROUND);
inline constexpr TColor clMenu = SystemColor(COLOR_MENU);
inline constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
inline constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
inline constexpr TColor clMenuText = SystemColor(COLOR_MENUTEXT);
inline constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
inline constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
inline constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
inline constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
inline constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
inline constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
inline constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
inline constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
inline constexpr TColor cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW);
inline constexpr TColor cl3DLight = SystemColor(COLOR_3DLIGHT);
inline constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
inline constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
inline constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);

// System colours become their current RGB value; every other value (clNone too) is unchanged.
TColor ColorToRGB(TColor color);

// ---------------------------------------------------------------------------------------------
// RAII owners of GDI handles.

// Owns one Win32 handle and frees it with Deleter when replaced or destroyed.
template <class H, class Deleter>
class TOwnedHandle {
 public:
  TOwnedHandle() = default;
  explicit TOwnedHandle(H handle) : FHandle(handle) {}
  TOwnedHandle(const TOwnedHandle&) = delete;
  TOwnedHandle& operator=(const TOwnedHandle&) = delete;
  TOwnedHandle(TOwnedHandle&& other) noexcept : FHandle(other.Release()) {}
  TOwnedHandle& operator=(TOwnedHandle&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~TOwnedHandle() { Reset(); }

  H Get() const { return FHandle; }
  explicit operator bool() const { return FHandle != nullptr; }
  H Release() {
    H h = FHandle;
    FHandle = nullptr;
    return h;
  }
  void Reset(H handle = nullptr) {
    if (FHandle && FHandle != handle) Deleter{}(FHandle);
    FHandle = handle;
  }

 private:
  H FHandle = nullptr;
};

struct TDeleteGdiObject {
  void operator()(HGDIOBJ h) const { ::DeleteObject(h); }
};
struct TDeleteDC {
  void operator()(HDC h) const { ::DeleteDC(h); }
};

// A GDI object (HFONT, HBRUSH, HPEN, HBITMAP, HRGN...), deleted with DeleteObject.
template <class H>
using TGdiObjectHandle = TOwnedHandle<H, TDeleteGdiObject>;
// A memory or printer device context, deleted with DeleteDC.
using TDCHandle = TOwnedHandle<HDC, TDeleteDC>;

// Holds the device context of a window (GetDC, 0 = the screen) until ReleaseDC.
class TWindowDC {
 public:
  explicit TWindowDC(HWND wnd = nullptr) : FWnd(wnd), FDC(::GetDC(wnd)) {}
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  ~TWindowDC() {
    if (FDC) ::ReleaseDC(FWnd, FDC);
  }
  HDC Get() const { return FDC; }

 private:
  HWND FWnd;
  HDC FDC;
};

// ---------------------------------------------------------------------------------------------
// Fonts, brushes and pens. Each creates its GDI object lazily on GetHandle and tells its
// OnChange hook (the owning canvas) about every change before its old object is deleted.

class TGraphicsObject : public TPersistent {
 public:
  std::function<void(TGraphicsObject& sender)> OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange(*this);
  }
};

enum class TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
LECTARA_ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
using TFontStyles = TSet<TFontStyle>;
using TFontCharset = uint8_t;

// Values are the LOGFONT quality codes.
enum class TFontQuality : uint8_t {
  fqDefault = DEFAULT_QUALITY,
  fqDraft = DRAFT_QUALITY,
  fqProof = PROOF_QUALITY,
  fqNonAntialiased = NONANTIALIASED_QUALITY,
  fqAntialiased = ANTIALIASED_QUALITY,
  fqClearType = CLEARTYPE_QUALITY,
  fqClearTypeNatural = CLEARTYPE_NATURAL_QUALITY,
};
LECTARA_ENUM_NAMES(TFontQuality, "fqDefault", "fqDraft", "fqProof", "fqNonAntialiased",
                   "fqAntialiased", "fqClearType", "fqClearTypeNatural")

enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
LECTARA_ENUM_NAMES(TFontPitch, "fpDefault", "fpVariable", "fpFixed")

// Streams as the platform's font does: Charset, Color, Height, Name and Style always;
// Orientation, Pitch and Quality when not default; Size never (Height carries it).
class TFont : public TGraphicsObject {
  LECTARA_CLASS(TFont)
 public:
  TFont();
  ~TFont() override;

  // Copies the description and colour; a different PixelsPerInch keeps the point size.
  void Assign(const TFont& source);
  void Assign(const TPersistent* source) override;

  const std::wstring& GetName() const { return FName; }
  void SetName(const std::wstring& value);
  // Points, through this font's own PixelsPerInch (negative when Height is a cell height).
  int GetSize() const;
  void SetSize(int value);
  // Logical units: negative = character height, positive = cell height, 0 = default.
  int GetHeight() const { return FLogFont.lfHeight; }
  void SetHeight(int value);
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int value);  // the height stays, the size in points follows
  TFontStyles GetStyle() const;
  void SetStyle(TFontStyles value);
  TFontCharset GetCharset() const { return FLogFont.lfCharSet; }
  void SetCharset(TFontCharset value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor value);
  TFontQuality GetQuality() const { return static_cast<TFontQuality>(FLogFont.lfQuality); }
  void SetQuality(TFontQuality value);
  TFontPitch GetPitch() const;
  void SetPitch(TFontPitch value);
  // Tenths of a degree, counter-clockwise (the escapement of the text line).
  int GetOrientation() const { return FLogFont.lfEscapement; }
  void SetOrientation(int value);

  // The description the handle is made from (face name, height, weight...).
  const LOGFONTW& GetLogFont() const { return FLogFont; }
  HFONT GetHandle();
  // Adopts a font made elsewhere: the description is read back from it and the font
  // deletes it when it is replaced or freed.
  void SetHandle(HFONT value);

 private:
  void Modified();
  bool NeverStored() const { return false; }

  LOGFONTW FLogFont{};
  std::wstring FName;
  int FPixelsPerInch;
  TColor FColor = clWindowText;
  TGdiObjectHandle<HFONT> FHandle;
};

enum class TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

class TBrush : public TGraphicsObject {
 public:
  TBrush() = default;
  void Assign(const TBrush& source);
  void Assign(const TPersistent* source) override;
  TColor GetColor() const { return FColor; }
  void SetColor(TColor value);
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle value);
  // A clear brush, or one of colour clNone, is the stock hollow brush (never deleted).
  HBRUSH GetHandle();

 private:
  void Modified();
  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
  TGdiObjectHandle<HBRUSH> FHandle;
};

// Values are the PS_ codes.
enum class TPenStyle : uint8_t {
  psSolid = PS_SOLID,
  psDash = PS_DASH,
  psDot = PS_DOT,
  psDashDot = PS_DASHDOT,
  psDashDotDot = PS_DASHDOTDOT,
  psClear = PS_NULL,
  psInsideFrame = PS_INSIDEFRAME
};

enum class TPenMode : uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

class TPen : public TGraphicsObject {
 public:
  TPen() = default;
  void Assign(const TPen& source);
  void Assign(const TPersistent* source) override;
  TColor GetColor() const { return FColor; }
  void SetColor(TColor value);
  int GetWidth() const { return FWidth; }
  void SetWidth(int value);
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle value);
  // The raster operation the canvas sets (SetROP2) while this pen is selected.
  TPenMode GetMode() const { return FMode; }
  void SetMode(TPenMode value);
  int GetROP2() const;
  // A clear pen, or one of colour clNone, is the stock null pen (never deleted).
  HPEN GetHandle();
  // Adopts a pen made elsewhere (a geometric pen, for instance); the pen deletes it later.
  void SetHandle(HPEN value);

 private:
  void Modified();
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = TPenStyle::psSolid;
  TPenMode FMode = TPenMode::pmCopy;
  TGdiObjectHandle<HPEN> FHandle;
};

// ---------------------------------------------------------------------------------------------
// Canvas.

class TGraphic;

enum class TCanvasState : uint8_t { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasStates = TSet<TCanvasState>;

// Draws on a device context that it neither creates nor frees (descendants may). Its font,
// brush and pen are selected into the device context only when an operation needs them and
// they changed since they were last selected: an object that other code selects behind the
// canvas's back stays selected until the canvas's own object of that kind changes.
class TCanvas : public TObject {
 public:
  TCanvas();
  ~TCanvas() override;

  // GetHandle asks CreateHandle for a device context when there is none and raises
  // EInvalidOperation "Canvas does not allow drawing" when it gives none.
  HDC GetHandle();
  // Setting (or detaching with nullptr) first takes the canvas's objects out of the old DC.
  void SetHandle(HDC value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  TFont& GetFont() { return *FFont; }
  TBrush& GetBrush() { return *FBrush; }
  TPen& GetPen() { return *FPen; }
  TPoint GetPenPos();
  void SetPenPos(TPoint value) { MoveTo(value.X, value.Y); }
  int32_t GetCopyMode() const { return FCopyMode; }
  void SetCopyMode(int32_t value) { FCopyMode = value; }
  TRect GetClipRect();

  // Makes sure the given parts are in place (the device context, and each object selected).
  void RequiredState(TCanvasStates required);
  // Deselects font, brush and pen, so that the next operations select them again.
  void Refresh();

  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  void Ellipse(int x1, int y1, int x2, int y2);
  void Polygon(std::span<const TPoint> points);
  void Polyline(std::span<const TPoint> points);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void DrawFocusRect(const TRect& rect);
  // Stretches the source rectangle of another canvas into dest with CopyMode.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
  void Draw(int x, int y, TGraphic& graphic);
  void StretchDraw(const TRect& rect, TGraphic& graphic);

  void TextOut(int x, int y, std::wstring_view text);
  TSize TextExtent(std::wstring_view text);
  int TextWidth(std::wstring_view text) { return TextExtent(text).cx; }
  int TextHeight(std::wstring_view text) { return TextExtent(text).cy; }

  // Serialises drawing from several threads; recursive, counted.
  void Lock();
  void Unlock();
  bool TryLock();
  int GetLockCount() const { return FLockCount; }

 protected:
  virtual void CreateHandle() {}
  // The objects that were in the DC before the canvas selected its own.
  void DeselectHandles();

 private:
  void FontChanged();
  void BrushChanged();
  void PenChanged();
  void SelectFont();
  void SelectBrush();
  void SelectPen();

  HDC FHandle = nullptr;
  TCanvasStates FState;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  HGDIOBJ FOldFont = nullptr;
  HGDIOBJ FOldBrush = nullptr;
  HGDIOBJ FOldPen = nullptr;
  int32_t FCopyMode = SRCCOPY;
  std::recursive_mutex FLock;
  int FLockCount = 0;
};

// ---------------------------------------------------------------------------------------------
// Graphics: what a canvas can draw. The picture-file side (loading, saving, the registry of
// graphic classes) extends this later.

class TGraphic : public TPersistent {
  LECTARA_CLASS(TGraphic)
 public:
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool GetEmpty() const { return GetWidth() == 0 || GetHeight() == 0; }

 protected:
  friend class TCanvas;
  // Draws the whole graphic scaled into rect on the canvas.
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
};

enum class TPixelFormat : uint8_t { pfDevice, pf24bit, pf32bit };

class TBitmap;

// The canvas of a bitmap: a memory device context with the bitmap selected, made on first use.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap& bitmap) : FBitmap(bitmap) {}
  ~TBitmapCanvas() override;
  // Puts the bitmap's current HBITMAP into the device context (after the bitmap was remade).
  void BitmapChanged();
  void FreeContext();

 protected:
  void CreateHandle() override;

 private:
  TBitmap& FBitmap;
  TDCHandle FDC;
  HGDIOBJ FOldBitmap = nullptr;
};

// An off-screen bitmap to draw into. pfDevice is compatible with the screen; pf24bit and
// pf32bit are device-independent sections whose pixels are reachable through GetScanLine.
class TBitmap : public TGraphic {
  LECTARA_CLASS(TBitmap)
 public:
  TBitmap();
  TBitmap(int width, int height, TPixelFormat format = TPixelFormat::pfDevice);
  ~TBitmap() override;

  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int value) { SetSize(value, FHeight); }
  void SetHeight(int value) { SetSize(FWidth, value); }
  // Keeps the pixels of the overlapping area; new pixels are black.
  void SetSize(int width, int height);
  TPixelFormat GetPixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat value);

  TCanvas& GetCanvas();
  HBITMAP GetHandle() const { return FHandle.Get(); }
  // Row y of a section bitmap (top-down); nullptr for pfDevice or an empty bitmap.
  void* GetScanLine(int y) const;

 protected:
  void Draw(TCanvas& canvas, const TRect& rect) override;

 private:
  void Recreate(int width, int height, TPixelFormat format);

  int FWidth = 0;
  int FHeight = 0;
  TPixelFormat FPixelFormat = TPixelFormat::pfDevice;
  void* FBits = nullptr;
  TGdiObjectHandle<HBITMAP> FHandle;
  std::unique_ptr<TBitmapCanvas> FCanvas;  // declared after the handle: freed before it
};

}  // namespace lectara
