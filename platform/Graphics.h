// The platform's drawing layer over GDI: colours, fonts, brushes, pens, the canvas and bitmaps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Classes.h"
#include "platform/Persistent.h"
#include "platform/TypInfo.h"
#include "platform/Types.h"
#include "platform/WicCodec.h"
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
// The screen's colour depth, alpha blending and regions.

// Bits per pixel of the screen (bits per plane times planes). SetScreenColorBits fixes the
// answer, so that drawing meant for another depth can be tried; 0 asks the screen again.
int ScreenColorBits();
void SetScreenColorBits(int bits);

// Values are the polygon fill modes of GDI: with fmWinding every enclosed area is inside,
// with fmAlternate only those enclosed an odd number of times.
enum class TFillMode : uint8_t { fmAlternate = ALTERNATE, fmWinding = WINDING };

// The region inside a polygon, and inside the ellipse inscribed in Bounds; device units.
// Raise EOutOfMemory when GDI makes none.
TGdiObjectHandle<HRGN> CreatePolygonRegion(std::span<const TPoint> points, TFillMode mode);
TGdiObjectHandle<HRGN> CreateEllipticRegion(const TRect& bounds);
// Converts points from the logical units of a device context to its device units (as regions
// and clipping take them).
void LogicalToDevice(HDC dc, std::span<TPoint> points);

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
// Graphics: pictures a canvas can draw, loaded from and saved to their file forms. The class
// names are part of stored files: a picture is stored as its class name, then its data.

class TFiler;

// A picture. Its class reference makes new pictures of the same class (NewGraphic); its
// stream form is the file form of its kind. Loaders treat the bytes as hostile: a damaged,
// truncated or oversized picture raises EInvalidGraphic and leaves the graphic unchanged.
class TGraphic : public TPersistent {
  LECTARA_CLASS(TGraphic)
 public:
  // Told after every change of the picture.
  std::function<void(TGraphic& sender)> OnChange;

  // Pixels at the screen's resolution.
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  void SetWidth(int value) { SetSize(value, GetHeight()); }
  void SetHeight(int value) { SetSize(GetWidth(), value); }
  // Raises EInvalidGraphicOperation for a kind whose size follows its content.
  virtual void SetSize(int width, int height);
  virtual bool GetEmpty() const { return GetWidth() == 0 || GetHeight() == 0; }
  // Whether drawing leaves parts of the destination as they were.
  virtual bool GetTransparent() const { return FTransparent; }
  virtual void SetTransparent(bool value);
  // The palette the picture is drawn with (the graphic owns it), or nullptr.
  virtual HPALETTE GetPalette() const { return nullptr; }
  // Offers a palette; a graphic that keeps it owns it from then on (GetPalette answers it),
  // one that does not leaves it to the caller.
  virtual void SetPalette(HPALETTE value);
  bool GetModified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }

  // The picture's file form, read from the stream's position to its end.
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;
  void LoadFromFile(const std::wstring& fileName);
  void SaveToFile(const std::wstring& fileName);

  // The form inside a component stream's "Data" (the file form unless a kind says otherwise).
  virtual void ReadData(TStream& stream) { LoadFromStream(stream); }
  virtual void WriteData(TStream& stream) { SaveToStream(stream); }
  void DefineProperties(TFiler& filer) override;

 protected:
  friend class TCanvas;
  friend class TPicture;
  // Draws the whole graphic scaled into rect on the canvas.
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
  // Sets Modified and tells OnChange.
  virtual void Changed();

  bool FTransparent = false;
  bool FModified = false;
};

// A new empty graphic of the class (the caller owns it). Raises EInvalidGraphic when the
// class is no concrete graphic class.
std::unique_ptr<TGraphic> NewGraphic(TClass graphicClass);

// Values and order as the platform's; pfCustom is a format none of the others describes.
enum class TPixelFormat : uint8_t {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};
// Bits per pixel of a device-independent format; 0 for pfDevice and pfCustom.
int PixelFormatBits(TPixelFormat format);

// tmAuto takes the transparent colour from the bottom-left pixel.
enum class TTransparentMode : uint8_t { tmAuto, tmFixed };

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

// An off-screen bitmap. pfDevice is compatible with the screen; every other format is a
// device-independent section, top-down, whose rows GetScanLine reaches. Its file form is a
// BMP file with its 14-byte file header; in a component stream a 4-byte length goes first.
class TBitmap : public TGraphic {
  LECTARA_CLASS(TBitmap)
 public:
  TBitmap();
  TBitmap(int width, int height, TPixelFormat format = TPixelFormat::pfDevice);
  ~TBitmap() override;

  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  // Keeps the pixels of the overlapping area; new pixels are black.
  void SetSize(int width, int height) override;
  TPixelFormat GetPixelFormat() const { return FPixelFormat; }
  // Converts the pixels (through the colour table for the palette formats).
  void SetPixelFormat(TPixelFormat value);

  TCanvas& GetCanvas();
  HBITMAP GetHandle() const { return FHandle.Get(); }
  // Adopts a bitmap made elsewhere (the bitmap deletes it later); nullptr empties the bitmap.
  void SetHandle(HBITMAP value);
  // Gives the handle away: the caller deletes it and the bitmap is empty.
  HBITMAP ReleaseHandle();
  // Row y (0-based, top first) of a section bitmap; nullptr for pfDevice or outside the rows.
  void* GetScanLine(int y) const;
  // Bytes from one row to the next (0 for pfDevice or an empty bitmap).
  int GetScanLineWidth() const;

  TTransparentMode GetTransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode value);
  // tmAuto: the bottom-left pixel's colour; tmFixed: the colour set.
  TColor GetTransparentColor();
  // Fixes the colour (tmFixed); clDefault returns to tmAuto.
  void SetTransparentColor(TColor value);

  HPALETTE GetPalette() const override { return FPalette.Get(); }
  // Kept always; a palette format's colour table takes the palette's colours.
  void SetPalette(HPALETTE value) override;
  HPALETTE ReleasePalette() { return FPalette.Release(); }
  // When set, drawing does not select the palette into the destination.
  bool GetIgnorePalette() const { return FIgnorePalette; }
  void SetIgnorePalette(bool value) { FIgnorePalette = value; }

  // Another bitmap is copied; nullptr empties; other graphics convert when they know how.
  void Assign(const TPersistent* source) override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) override;

  // Pixels as B, G, R, A rows (alpha 255 unless KeepAlpha and the bitmap is pf32bit).
  TBGRAPixels ToPixels(bool keepAlpha = false);
  // Becomes a pf32bit copy of the pixels (alpha bytes kept as given).
  void AssignPixels(const TBGRAPixels& pixels);

 protected:
  void Draw(TCanvas& canvas, const TRect& rect) override;

 private:
  friend class TBitmapCanvas;
  void Recreate(int width, int height, TPixelFormat format);
  void TakeHandle(TGdiObjectHandle<HBITMAP> bitmap, void* bits, int width, int height,
                  TPixelFormat format);
  void ApplyPaletteToColorTable();
  void LoadBMP(const uint8_t* data, size_t size);

  int FWidth = 0;
  int FHeight = 0;
  TPixelFormat FPixelFormat = TPixelFormat::pfDevice;
  void* FBits = nullptr;
  TTransparentMode FTransparentMode = TTransparentMode::tmAuto;
  TColor FTransparentColor = clDefault;
  bool FIgnorePalette = false;
  TGdiObjectHandle<HPALETTE> FPalette;
  TGdiObjectHandle<HBITMAP> FHandle;
  std::unique_ptr<TBitmapCanvas> FCanvas;  // declared after the handle: freed before it
};

// Draws SourceRect of a pf32bit bitmap whose pixels carry premultiplied alpha onto DestRect
// of the canvas, stretched: each pixel covers what is there by its alpha, scaled by
// ConstantAlpha (255 keeps it). False when GDI refuses (an empty rectangle, a rectangle
// outside the bitmap).
bool AlphaBlend(TCanvas& canvas, const TRect& destRect, TBitmap& source, const TRect& sourceRect,
                uint8_t constantAlpha = 255);

struct TDestroyIcon {
  void operator()(HICON h) const { ::DestroyIcon(h); }
};
using TIconHandle = TOwnedHandle<HICON, TDestroyIcon>;

// An icon: its file form is an ICO file (the first image is the one drawn). Icons are
// transparent and keep their size.
class TIcon : public TGraphic {
  LECTARA_CLASS(TIcon)
 public:
  TIcon();
  ~TIcon() override;

  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  // Makes the icon handle from the loaded file when there is none yet; nullptr when empty.
  HICON GetHandle();
  bool HandleAllocated() const { return static_cast<bool>(FHandle); }
  // Adopts an icon made elsewhere (the icon destroys it later).
  void SetHandle(HICON value);
  HICON ReleaseHandle();

  void Assign(const TPersistent* source) override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

 protected:
  void Draw(TCanvas& canvas, const TRect& rect) override;

 private:
  std::vector<uint8_t> FData;  // the ICO file, or empty when only the handle exists
  TDecodedPicture FDecoded;
  TIconHandle FHandle;
  int FWidth = 0;
  int FHeight = 0;
};

struct TDeleteEnhMetaFile {
  void operator()(HENHMETAFILE h) const { ::DeleteEnhMetaFile(h); }
};
using TEnhMetaFileHandle = TOwnedHandle<HENHMETAFILE, TDeleteEnhMetaFile>;

// A metafile, held as an enhanced metafile. Its file form is an EMF file when Enhanced, else
// a placeable WMF (22-byte header giving the bounds in 1/Inch units). In a component stream a
// 4-byte length (counting itself) goes first.
class TMetafile : public TGraphic {
  LECTARA_CLASS(TMetafile)
 public:
  TMetafile();
  ~TMetafile() override;

  // Pixels at the screen's resolution, from the size in 0.01 mm.
  int GetWidth() const override;
  int GetHeight() const override;
  void SetSize(int width, int height) override;
  // 0.01 mm.
  int GetMMWidth() const { return FMMWidth; }
  int GetMMHeight() const { return FMMHeight; }
  void SetMMWidth(int value);
  void SetMMHeight(int value);
  // Units per inch of a placeable WMF's bounds (0: none given; written as 96).
  int GetInch() const { return FInch; }
  void SetInch(int value);
  bool GetEnhanced() const { return FEnhanced; }
  void SetEnhanced(bool value);

  HENHMETAFILE GetHandle() const { return FHandle.Get(); }
  // Whether the records keep the bounds of IsPlayableEnhMetafileBits (an empty metafile is
  // playable) and no drawing found one beyond the device's bounds. Drawing a metafile that is
  // not playable raises EInvalidGraphic; a drawing stopped by an extreme record raises it
  // after what was drawn so far.
  bool GetPlayable() const;
  // Adopts an enhanced metafile (the metafile deletes it later); the size comes from its frame.
  void SetHandle(HENHMETAFILE value);
  HENHMETAFILE ReleaseHandle();
  bool GetEmpty() const override { return !FHandle; }

  void Assign(const TPersistent* source) override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) override;

 protected:
  void Draw(TCanvas& canvas, const TRect& rect) override;

 private:
  friend class TMetafileCanvas;
  void LoadEMF(const uint8_t* data, size_t size);
  void LoadWMF(const uint8_t* data, size_t size);
  void Changed() override;

  TEnhMetaFileHandle FHandle;
  // The verdict of GetPlayable: -1 not known yet, 0 no, 1 yes.
  mutable int8_t FPlayable = -1;
  int FMMWidth = 0;
  int FMMHeight = 0;
  int FInch = 0;
  bool FEnhanced = true;
};

// Whether the bytes are an enhanced metafile that GDI can play in bounded time: records framed
// inside the bytes and counted by the header, object indexes inside the table (no object made
// into or freed from slot 0, which holds the metafile while it plays), a reference device of
// sane size, and coordinates, extents, transforms, pen widths, font sizes, region and gradient
// data and bitmap headers within bounds.
bool IsPlayableEnhMetafileBits(const uint8_t* data, size_t size);

// Records drawing into a metafile; the metafile takes the recording when the canvas is freed.
// The recording's bounds are the metafile's size when it has one.
class TMetafileCanvas : public TCanvas {
 public:
  TMetafileCanvas(TMetafile& metafile, HDC referenceDevice);
  ~TMetafileCanvas() override;

 private:
  TMetafile& FMetafile;
  HDC FRecording = nullptr;
};

// Holds any graphic; in a component stream its "Data" property is the graphic's class name as
// a short string (length byte, ASCII), then the graphic's own data.
class TPicture : public TPersistent {
  LECTARA_CLASS(TPicture)
 public:
  TPicture();
  ~TPicture() override;

  std::function<void(TPicture& sender)> OnChange;

  TGraphic* GetGraphic() const { return FGraphic.get(); }
  // Keeps a copy of value (a graphic of the same class); nullptr empties the picture.
  void SetGraphic(const TGraphic* value);
  // Takes the graphic itself.
  void SetGraphic(std::unique_ptr<TGraphic> value);
  // The graphic as a bitmap: any other graphic is replaced by an empty bitmap first.
  TBitmap& GetBitmap();
  int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
  int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }

  // The graphic class registered for the file's extension; EInvalidGraphic for none.
  void LoadFromFile(const std::wstring& fileName);
  void SaveToFile(const std::wstring& fileName);
  // The kind named by the bytes' signature; EInvalidGraphic for an unknown one.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);

  void Assign(const TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

 protected:
  void AssignTo(TPersistent* dest) const override;

 private:
  void ReadData(TStream& stream);
  void WriteData(TStream& stream);
  void Changed();
  void Watch();

  std::unique_ptr<TGraphic> FGraphic;
};

// The registry of picture file extensions (without the dot, compared without regard to case).
// The platform's kinds are registered from the start: bmp, ico, emf, wmf, jpg, jpeg, jpe,
// jfif, png, gif, tif, tiff.
void RegisterGraphicFileFormat(std::wstring_view extension, std::wstring_view description,
                               TClass graphicClass);
void UnregisterGraphicClass(TClass graphicClass);
// nullptr for an unknown extension.
TClass GraphicClassForExtension(std::wstring_view extension);
// The first extension registered for the class or its nearest registered ancestor; empty
// for none.
std::wstring GraphicExtension(TClass graphicClass);

}  // namespace lectara
