// The platform's bitmap: a screen-compatible or device-independent GDI bitmap with its canvas,
// pixel formats, transparency, palette and BMP file form.
#include "platform/Graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/Graphics.Shared.h"
#include "platform/SysUtils.h"

namespace lectara {

using namespace graphics_detail;

namespace {

// Sizes of the BMP file header and of the plain information header that SaveToStream writes.
// LoadBMP also takes the 12-byte header and longer ones.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
// Red, green and blue, in the order BI_BITFIELDS keeps them: five, six and five bits. Creating,
// loading and saving a pf16bit bitmap share them.
constexpr DWORD kMasks565[3] = {0xF800, 0x07E0, 0x001F};

// `masks565` matters for 16 bits only, where it tells pf16bit from pf15bit.
TPixelFormat FormatOfBits(int bits, bool masks565) {
  switch (bits) {
    case 1:
      return TPixelFormat::pf1bit;
    case 4:
      return TPixelFormat::pf4bit;
    case 8:
      return TPixelFormat::pf8bit;
    case 16:
      return masks565 ? TPixelFormat::pf16bit : TPixelFormat::pf15bit;
    case 24:
      return TPixelFormat::pf24bit;
    case 32:
      return TPixelFormat::pf32bit;
    default:
      return TPixelFormat::pfCustom;
  }
}

// The colours a new bitmap of a palette format starts with: the palette's when it has one,
// black and white, the 16 VGA colours, or the halftone palette.
std::vector<RGBQUAD> DefaultColorTable(int bits, HPALETTE palette) {
  std::vector<RGBQUAD> table;
  const int count = 1 << bits;
  // The halftone palette lives only for this block: its colours are copied out before the handle
  // goes. The table is padded with black to 256 entries if fewer were read.
  if (!palette && bits == 8) {
    TScreenMemoryDC dc;
    TGdiObjectHandle<HPALETTE> halftone(::CreateHalftonePalette(dc.Get()));
    palette = halftone.Get();
    PALETTEENTRY entries[256]{};
    const UINT n = palette ? ::GetPaletteEntries(palette, 0, 256, entries) : 0;
    for (UINT i = 0; i < n; ++i)
      table.push_back({entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0});
    table.resize(256);
    return table;
  }
  if (palette) {
    PALETTEENTRY entries[256]{};
    // Takes no more entries than the depth can index, so a 4-bit bitmap gets the first 16 colours
    // of a larger palette. Red and blue change places on the way: a palette entry starts with red,
    // an RGBQUAD with blue.
    const UINT n = ::GetPaletteEntries(palette, 0, static_cast<UINT>(count), entries);
    for (UINT i = 0; i < n; ++i)
      table.push_back({entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0});
    table.resize(static_cast<size_t>(count));
    return table;
  }
  if (bits == 1) return {{0, 0, 0, 0}, {255, 255, 255, 0}};
  static constexpr COLORREF kVga[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                        0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (COLORREF c : kVga) table.push_back({GetBValue(c), GetGValue(c), GetRValue(c), 0});
  return table;
}

// Answers an empty handle for an empty table, which is how true-colour images end up without a
// palette. Entries past 256 are left out.
TGdiObjectHandle<HPALETTE> PaletteFromTable(const RGBQUAD* table, int count) {
  if (count <= 0) return {};
  // LOGPALETTE declares a single entry at its end, so the block is made large enough for 256.
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(std::min(count, 256));
  for (int i = 0; i < lp->palNumEntries; ++i)
    lp->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  return TGdiObjectHandle<HPALETTE>(::CreatePalette(lp));
}

// Makes a separate palette object, so that two bitmaps never own the same handle.
TGdiObjectHandle<HPALETTE> CopyPalette(HPALETTE palette) {
  if (!palette) return {};
  PALETTEENTRY entries[256]{};
  const UINT n = ::GetPaletteEntries(palette, 0, 256, entries);
  std::vector<RGBQUAD> table;
  for (UINT i = 0; i < n; ++i)
    table.push_back({entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0});
  return PaletteFromTable(table.data(), static_cast<int>(table.size()));
}

// Colour table of a palette-format section (up to 256 entries).
std::vector<RGBQUAD> SectionColorTable(HBITMAP bitmap) {
  // GetDIBColorTable reads the table of the bitmap selected into the context, and GDI lets a
  // bitmap be in one context at a time. The bitmap's canvas must therefore have given up its
  // context before this is called.
  TScreenMemoryDC dc;
  HGDIOBJ old = ::SelectObject(dc.Get(), bitmap);
  std::vector<RGBQUAD> table(256);
  const UINT n = ::GetDIBColorTable(dc.Get(), 0, 256, table.data());
  ::SelectObject(dc.Get(), old);
  // Nothing read leaves an empty table.
  table.resize(n);
  return table;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TBitmapCanvas

TBitmapCanvas::~TBitmapCanvas() { FreeContext(); }

// For an empty bitmap nothing is selected and FOldBitmap stays null; BitmapChanged then picks up
// the context's original bitmap when a real one arrives.
void TBitmapCanvas::CreateHandle() {
  FDC.Reset(::CreateCompatibleDC(nullptr));
  if (!FDC.Get()) throw EOutOfMemory("Out of system resources");
  FOldBitmap = FBitmap.GetHandle() ? ::SelectObject(FDC.Get(), FBitmap.GetHandle()) : nullptr;
  SetHandle(FDC.Get());
}

// Called by TakeHandle to swap the new bitmap into a live context. With no bitmap left it selects
// the original one back, which frees the old bitmap for deletion. Without a context there is
// nothing to do: CreateHandle will select whatever is current.
void TBitmapCanvas::BitmapChanged() {
  if (!FDC.Get()) return;
  HGDIOBJ previous =
      ::SelectObject(FDC.Get(), FBitmap.GetHandle() ? FBitmap.GetHandle() : FOldBitmap);
  if (!FOldBitmap) FOldBitmap = previous;
}

// Gives the bitmap free for other contexts, GetDIBits or deletion. The order counts: the canvas
// lets go of the handle, the original bitmap goes back in, and only then is the context deleted.
// The drawing stays in the bitmap, and CreateHandle can make a new context later.
void TBitmapCanvas::FreeContext() {
  if (!FDC.Get()) return;
  SetHandle(nullptr);
  if (FOldBitmap) ::SelectObject(FDC.Get(), FOldBitmap);
  FOldBitmap = nullptr;
  FDC.Reset();
}

// ---------------------------------------------------------------------------------------------
// TBitmap

TClass TBitmap::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TBitmap, TGraphic>("TBitmap");
  return &meta;
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format) { Recreate(width, height, format); }

TBitmap::~TBitmap() = default;

// Made on first use and then kept: freeing its context leaves the canvas object in place, so
// references to it stay good.
TCanvas& TBitmap::GetCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(*this);
  return *FCanvas;
}

// The pixels that fit both sizes survive, and Changed is called only for a real change. Negative
// sizes become 0 in Recreate, which leaves an empty bitmap that still remembers its format.
void TBitmap::SetSize(int width, int height) {
  if (width == FWidth && height == FHeight) return;
  Recreate(width, height, FPixelFormat);
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
  if (value == FPixelFormat) return;
  if (value == TPixelFormat::pfCustom)
    throw EInvalidGraphicOperation("Cannot change the pixel format to pfCustom");
  Recreate(FWidth, FHeight, value);
  Changed();
}

// Builds the new bitmap, copies the old pixels into it and only then hands it to TakeHandle, so
// when creation fails the old picture is still there. It doesn't call Changed; the setters do
// that.
void TBitmap::Recreate(int width, int height, TPixelFormat format) {
  if (format == TPixelFormat::pfCustom) format = TPixelFormat::pf32bit;
  width = std::max(width, 0);
  height = std::max(height, 0);
  TGdiObjectHandle<HBITMAP> bitmap;
  void* bits = nullptr;
  if (width > 0 && height > 0) {
    const int bpp = PixelFormatBits(format);
    // `bits` stays null here: a device bitmap has no memory to reach directly, so GetScanLine
    // answers nullptr for it.
    if (format == TPixelFormat::pfDevice) {
      TWindowDC screen;
      bitmap.Reset(::CreateCompatibleBitmap(screen.Get(), width, height));
    } else if (bpp <= 8) {
      // A palette set earlier gives the colours, so it survives a change of size or format.
      const std::vector<RGBQUAD> table = DefaultColorTable(bpp, FPalette.Get());
      bitmap = CreateSection(width, height, bpp, table.data(), static_cast<int>(table.size()),
                             nullptr, &bits);
    } else {
      bitmap = CreateSection(width, height, bpp, nullptr, 0,
                             format == TPixelFormat::pf16bit ? kMasks565 : nullptr, &bits);
    }
    if (!bitmap) throw EOutOfMemory("Out of system resources");
    // Keep the overlapping pixels, as a resize does on the platform.
    if (FHandle && FWidth > 0 && FHeight > 0) {
      ::GdiFlush();
      if (format == TPixelFormat::pf32bit && FPixelFormat != TPixelFormat::pf32bit) {
        // GetDIBits keeps a device bitmap's fourth byte, which a blit may drop.
        if (FCanvas) FCanvas->FreeContext();
        BITMAPINFO bi{};
        // The negative height asks for rows from the top down, the order the new section keeps.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), FWidth, -FHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        std::vector<uint8_t> rows(DibStride(FWidth, 32) * static_cast<size_t>(FHeight));
        TScreenMemoryDC dc;
        if (::GetDIBits(dc.Get(), FHandle.Get(), 0, static_cast<UINT>(FHeight), rows.data(),
                        &bi, DIB_RGB_COLORS)) {
          // Whole pixels common to both widths. Each side steps by its own stride: going from 10
          // to 6 pixels wide copies 24 bytes of every 40-byte row.
          const size_t copy = static_cast<size_t>(std::min(width, FWidth)) * 4;
          for (int y = 0; y < std::min(height, FHeight); ++y)
            std::memcpy(static_cast<uint8_t*>(bits) + DibStride(width, 32) * static_cast<size_t>(y),
                        rows.data() + DibStride(FWidth, 32) * static_cast<size_t>(y), copy);
        }
      } else {
        TScreenMemoryDC from, to;
        HGDIOBJ oldTo = ::SelectObject(to.Get(), bitmap.Get());
        // The old bitmap may be selected into our canvas's DC; copy from there in that case.
        HDC source = from.Get();
        // Stays null when the canvas's context is the source, and then there is nothing to put
        // back in `from`.
        HGDIOBJ oldFrom = nullptr;
        if (FCanvas && FCanvas->HandleAllocated())
          source = FCanvas->GetHandle();
        else
          oldFrom = ::SelectObject(from.Get(), FHandle.Get());
        ::BitBlt(to.Get(), 0, 0, std::min(width, FWidth), std::min(height, FHeight), source, 0, 0,
                 SRCCOPY);
        if (oldFrom) ::SelectObject(from.Get(), oldFrom);
        ::SelectObject(to.Get(), oldTo);
      }
    }
  }
  TakeHandle(std::move(bitmap), bits, width, height, format);
}

// Every change of bitmap but ReleaseHandle goes through here, so handle, bits, size and format
// change together. A null handle sets the size to 0 by 0 but still records the format for the next
// SetSize.
void TBitmap::TakeHandle(TGdiObjectHandle<HBITMAP> bitmap, void* bits, int width, int height,
                         TPixelFormat format) {
  // Take the old bitmap out of the canvas before it is deleted.
  TGdiObjectHandle<HBITMAP> old = std::move(FHandle);
  // `old` lives to the end of the function, past BitmapChanged, so the old bitmap is deleted only
  // once the canvas's context holds another.
  FHandle = std::move(bitmap);
  FBits = FHandle ? bits : nullptr;
  FWidth = FHandle ? width : 0;
  FHeight = FHandle ? height : 0;
  FPixelFormat = format;
  if (FCanvas) FCanvas->BitmapChanged();
}

// Takes ownership of the handle. A section is copied and the given one deleted on return; a device
// bitmap is kept as it is. Null empties the bitmap but leaves its format and palette.
void TBitmap::SetHandle(HBITMAP value) {
  if (value == FHandle.Get()) return;
  if (!value) {
    TakeHandle({}, nullptr, 0, 0, FPixelFormat);
    Changed();
    return;
  }
  TGdiObjectHandle<HBITMAP> given(value);
  DIBSECTION ds{};
  // GetObjectW fills the whole DIBSECTION only for a section; a device bitmap gives the shorter
  // BITMAP and takes the other branch.
  if (::GetObjectW(value, sizeof(ds), &ds) == sizeof(ds) && ds.dsBm.bmBits) {
    // Rows are kept top-down in a section of our own: the given one's orientation is not
    // reported alike everywhere, so its pixels are copied through GetDIBits.
    const int bpp = ds.dsBmih.biBitCount;
    const bool is565 = ds.dsBmih.biCompression == BI_BITFIELDS && ds.dsBitfields[1] == 0x07E0 &&
                       ds.dsBitfields[0] == 0xF800 && ds.dsBitfields[2] == 0x001F;
    // The layouts that map onto a pixel format unchanged. Others, such as 16 bits with masks other
    // than 5-6-5 or 32 bits with masks, are converted to plain 32 bits by GetDIBits.
    const bool plain = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 ||
                       (bpp == 16 && (is565 || ds.dsBmih.biCompression == BI_RGB)) ||
                       (bpp == 32 && ds.dsBmih.biCompression == BI_RGB);
    const int target = plain ? bpp : 32;
    const int width = ds.dsBm.bmWidth;
    const int height = std::abs(ds.dsBm.bmHeight);
    std::vector<RGBQUAD> table;
    // Read from the given section, so that the copied pixel indexes keep their colours.
    if (target <= 8) table = SectionColorTable(value);
    void* bits = nullptr;
    TGdiObjectHandle<HBITMAP> copy =
        CreateSection(width, height, target, table.data(), static_cast<int>(table.size()),
                      target == 16 && is565 ? kMasks565 : nullptr, &bits);
    // BITMAPINFO has room for one colour only, while GetDIBits writes a table of up to 256 behind
    // the header. The three masks of a 5-6-5 bitmap go in the same place.
    struct {
      BITMAPINFOHEADER Header;
      RGBQUAD Colors[256];
    } info{};
    info.Header = {
        sizeof(BITMAPINFOHEADER),
        width,
        -height,
        1,
        static_cast<WORD>(target),
        target == 16 && is565 ? static_cast<DWORD>(BI_BITFIELDS) : static_cast<DWORD>(BI_RGB),
        0,
        0,
        0,
        0,
        0};
    if (target == 16 && is565) std::memcpy(info.Colors, kMasks565, sizeof(kMasks565));
    TScreenMemoryDC dc;
    ::GetDIBits(dc.Get(), value, 0, static_cast<UINT>(height), bits,
                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    TakeHandle(std::move(copy), bits, width, height, FormatOfBits(target, is565));
  } else {
    BITMAP bm{};
    if (!::GetObjectW(value, sizeof(bm), &bm)) {
      // What was given is no bitmap, so it is let go rather than deleted, and this bitmap stays as
      // it was.
      given.Release();
      throw EInvalidGraphic("Invalid bitmap handle");
    }
    // Kept without access to its bits and marked pfDevice whatever its depth.
    TakeHandle(std::move(given), nullptr, bm.bmWidth, bm.bmHeight, TPixelFormat::pfDevice);
  }
  Changed();
}

// The caller owns the result and must delete it. The context goes first, because a bitmap still
// selected there could be neither deleted nor selected elsewhere. Format and palette stay, and
// Changed isn't called.
HBITMAP TBitmap::ReleaseHandle() {
  if (FCanvas) FCanvas->FreeContext();
  HBITMAP h = FHandle.Release();
  FBits = nullptr;
  FWidth = FHeight = 0;
  return h;
}

// Row 0 is the top one. Answers nullptr for a row out of range and for a bitmap without direct
// bits. GDI may still be holding back drawing, so call GdiFlush before reading the row, as
// SaveToStream does.
void* TBitmap::GetScanLine(int y) const {
  if (!FBits || y < 0 || y >= FHeight) return nullptr;
  return static_cast<uint8_t*>(FBits) +
         static_cast<size_t>(GetScanLineWidth()) * static_cast<size_t>(y);
}

// The distance between rows, with padding to four bytes: three pixels of 24 bits take 9 bytes but
// 12 per row.
int TBitmap::GetScanLineWidth() const {
  const int bpp = PixelFormatBits(FPixelFormat);
  if (!FBits || bpp == 0) return 0;
  return static_cast<int>(DibStride(FWidth, bpp));
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
  if (value == FTransparentMode) return;
  // Going back to automatic forgets the fixed colour.
  if (value == TTransparentMode::tmAuto) FTransparentColor = clDefault;
  FTransparentMode = value;
  Changed();
}

TColor TBitmap::GetTransparentColor() {
  if (FTransparentMode == TTransparentMode::tmFixed) return FTransparentColor;
  if (GetEmpty()) return clDefault;
  // In automatic mode the bottom-left pixel gives the colour, so it follows whatever is drawn
  // there. Reading it creates the canvas's context if there is none.
  return static_cast<TColor>(::GetPixel(GetCanvas().GetHandle(), 0, FHeight - 1) & 0xFFFFFF);
}

void TBitmap::SetTransparentColor(TColor value) {
  if (value == FTransparentColor) return;
  FTransparentColor = value;
  // The colour decides the mode: clDefault goes back to the bottom-left pixel and any other value
  // fixes the colour.
  FTransparentMode = value == clDefault ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
  Changed();
}

// The bitmap takes the palette over. It has to be stored before the colour table is filled, since
// ApplyPaletteToColorTable reads FPalette.
void TBitmap::SetPalette(HPALETTE value) {
  if (value == FPalette.Get()) return;
  FPalette.Reset(value);
  ApplyPaletteToColorTable();
  Changed();
}

// Changes the table and not the pixels: each index now shows the new palette's colour. True-colour
// and device bitmaps have no table, and removing the palette leaves the table as it was.
void TBitmap::ApplyPaletteToColorTable() {
  const int bpp = PixelFormatBits(FPixelFormat);
  if (!FPalette || !FHandle || bpp == 0 || bpp > 8) return;
  const std::vector<RGBQUAD> table = DefaultColorTable(bpp, FPalette.Get());
  // SetDIBColorTable works on the bitmap selected into the context, so the canvas's context is
  // created if need be.
  HDC dc = GetCanvas().GetHandle();
  ::SetDIBColorTable(dc, 0, static_cast<UINT>(table.size()), table.data());
}

// Makes a full copy: bitmap and palette are new objects, so later changes to either side don't
// show in the other. Null empties this bitmap and drops its palette; a source that isn't a TBitmap
// is left to TGraphic.
void TBitmap::Assign(const TPersistent* source) {
  if (source == this) return;
  if (!source) {
    TakeHandle({}, nullptr, 0, 0, FPixelFormat);
    FPalette.Reset();
    Changed();
    return;
  }
  const auto* from = dynamic_cast<const TBitmap*>(source);
  if (!from) {
    TGraphic::Assign(source);
    return;
  }
  ::GdiFlush();
  TGdiObjectHandle<HBITMAP> bitmap;
  void* bits = nullptr;
  const int bpp = PixelFormatBits(from->FPixelFormat);
  // The colour table is read only while no device context holds the bitmap.
  if (from->FCanvas) from->FCanvas->FreeContext();
  if (from->FHandle && bpp > 0 && from->FBits) {
    std::vector<RGBQUAD> table;
    if (bpp <= 8) table = SectionColorTable(from->FHandle.Get());
    bitmap = CreateSection(
        from->FWidth, from->FHeight, bpp, table.data(), static_cast<int>(table.size()),
        from->FPixelFormat == TPixelFormat::pf16bit ? kMasks565 : nullptr, &bits);
    // Size and format are the same on both sides, so the strides agree and one copy moves all
    // rows, padding included.
    std::memcpy(bits, from->FBits,
                DibStride(from->FWidth, bpp) * static_cast<size_t>(from->FHeight));
  } else if (from->FHandle) {
    // A device bitmap: copied with a blit between two memory contexts.
    TWindowDC screen;
    bitmap.Reset(::CreateCompatibleBitmap(screen.Get(), from->FWidth, from->FHeight));
    if (!bitmap) throw EOutOfMemory("Out of system resources");
    TScreenMemoryDC to;
    HGDIOBJ oldTo = ::SelectObject(to.Get(), bitmap.Get());
    // GetCanvas may create the source's canvas and context, so it isn't const; the source's pixels
    // are only read.
    auto& src = const_cast<TBitmap&>(*from);
    ::BitBlt(to.Get(), 0, 0, from->FWidth, from->FHeight, src.GetCanvas().GetHandle(), 0, 0,
             SRCCOPY);
    ::SelectObject(to.Get(), oldTo);
  }
  FPalette = CopyPalette(from->FPalette.Get());
  TakeHandle(std::move(bitmap), bits, from->FWidth, from->FHeight, from->FPixelFormat);
  // Set directly rather than through the setters, so that Changed is called once, when everything
  // is in place.
  FTransparent = from->FTransparent;
  FTransparentMode = from->FTransparentMode;
  FTransparentColor = from->FTransparentColor;
  FIgnorePalette = from->FIgnorePalette;
  Changed();
}

// Scales to the rectangle. A transparent bitmap is drawn without its key colour and ignores the
// canvas's copy mode; the others use it, with a plain BitBlt where the size already fits.
void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
  HDC src = GetCanvas().GetHandle();
  HDC dest = canvas.GetHandle();
  HPALETTE oldPalette = nullptr;
  if (FPalette && !FIgnorePalette) {
    // Selected as a background palette, and put back at the end so that the target context doesn't
    // hold on to FPalette.
    oldPalette = ::SelectPalette(dest, FPalette.Get(), TRUE);
    ::RealizePalette(dest);
  }
  if (GetTransparent()) {
    // The blit needs a plain RGB value, so a system colour is resolved first.
    const auto key = static_cast<UINT>(ColorToRGB(GetTransparentColor()) & 0xFFFFFF);
    ::GdiTransparentBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), src, 0, 0, FWidth,
                        FHeight, key);
  } else if (rect.Width() == FWidth && rect.Height() == FHeight) {
    ::BitBlt(dest, rect.Left, rect.Top, FWidth, FHeight, src, 0, 0,
             static_cast<DWORD>(canvas.GetCopyMode()));
  } else {
    ::StretchBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), src, 0, 0, FWidth, FHeight,
                 static_cast<DWORD>(canvas.GetCopyMode()));
  }
  if (oldPalette) ::SelectPalette(dest, oldPalette, TRUE);
}

// Answers 32-bit rows from the top down, with no padding, whatever the bitmap's own format. An
// empty bitmap gives an empty result, and a failed read raises.
TBGRAPixels TBitmap::ToPixels(bool keepAlpha) {
  TBGRAPixels out;
  if (GetEmpty()) return out;
  ::GdiFlush();
  // GetDIBits reads a bitmap only while no device context holds it.
  if (FCanvas) FCanvas->FreeContext();
  out.Width = FWidth;
  out.Height = FHeight;
  out.Bits.resize(static_cast<size_t>(FWidth) * 4 * static_cast<size_t>(FHeight));
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), FWidth, -FHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  TScreenMemoryDC dc;
  if (!::GetDIBits(dc.Get(), FHandle.Get(), 0, static_cast<UINT>(FHeight), out.Bits.data(), &bi,
                   DIB_RGB_COLORS))
    throw EOutOfMemory("Out of system resources");
  // Only pf32bit has a fourth byte worth keeping. For other formats it carries no alpha, and a 0
  // there would read as fully transparent.
  if (!keepAlpha || FPixelFormat != TPixelFormat::pf32bit)
    for (size_t i = 3; i < out.Bits.size(); i += 4) out.Bits[i] = 255;
  return out;
}

void TBitmap::AssignPixels(const TBGRAPixels& pixels) {
  // Sizes that don't match the pixel data empty the bitmap instead of raising.
  if (pixels.Width <= 0 || pixels.Height <= 0 ||
      pixels.Bits.size() !=
          static_cast<size_t>(pixels.Width) * 4 * static_cast<size_t>(pixels.Height)) {
    Assign(nullptr);
    return;
  }
  void* bits = nullptr;
  TGdiObjectHandle<HBITMAP> bitmap =
      CreateSection(pixels.Width, pixels.Height, 32, nullptr, 0, nullptr, &bits);
  // 32-bit rows need no padding, so the section's layout is that of the pixel data and one copy is
  // enough.
  std::memcpy(bits, pixels.Bits.data(), pixels.Bits.size());
  TakeHandle(std::move(bitmap), bits, pixels.Width, pixels.Height, TPixelFormat::pf32bit);
  Changed();
}

// ---- BMP file form ----

void TBitmap::LoadFromStream(TStream& stream) {
  // Takes everything to the end of the stream, so nothing may follow the picture there; ReadData
  // takes a counted block instead.
  const std::vector<uint8_t> bytes = ReadRemaining(stream);
  LoadBMP(bytes.data(), bytes.size());
}

void TBitmap::ReadData(TStream& stream) {
  const std::vector<uint8_t> bytes = ReadCounted(stream, ReadLength(stream));
  LoadBMP(bytes.data(), bytes.size());
}

// The length goes before the data, so the file is first built in memory. An empty bitmap writes a
// length of 0 and nothing more, which LoadBMP turns back into an empty bitmap.
void TBitmap::WriteData(TStream& stream) {
  TMemoryStream file;
  SaveToStream(file);
  WriteInt32(stream, static_cast<int32_t>(file.GetSize()));
  if (file.GetSize() > 0) stream.WriteBuffer(file.Memory(), file.GetSize());
}

// Works in order: header, masks, colour table, pixel position, then the section. This bitmap isn't
// touched before the new one is complete, so a file turned down on the way leaves the old picture.
// Zero bytes are no error and empty it.
void TBitmap::LoadBMP(const uint8_t* data, size_t size) {
  if (size == 0) {
    Assign(nullptr);
    return;
  }
  // Written with a subtraction because offset + count could wrap around and pass.
  auto has = [size](size_t offset, size_t count) {
    return offset <= size && count <= size - offset;
  };
  // 14 + 12 bytes are the least a file can have, and they cover the two fields read next.
  if (!has(0, kFileHeaderSize + 12) || data[0] != 'B' || data[1] != 'M') InvalidGraphic();
  const uint32_t offBits = LE32(data + 10);
  const uint32_t headerSize = LE32(data + 14);
  if (headerSize < 12 || !has(kFileHeaderSize, headerSize)) InvalidGraphic();
  const uint8_t* h = data + kFileHeaderSize;
  // 64 bits wide, so that turning the lowest 32-bit height positive below doesn't overflow.
  int64_t width, height;
  uint32_t planes, bpp, compression = BI_RGB, sizeImage = 0, colorsUsed = 0;
  size_t entrySize = 4;
  // The old short header: 16-bit fields, no compression, and colours of three bytes instead of
  // four.
  if (headerSize == 12) {
    width = LE16(h + 4);
    height = static_cast<int16_t>(LE16(h + 6));
    planes = LE16(h + 8);
    bpp = LE16(h + 10);
    entrySize = 3;
  } else if (headerSize >= kInfoHeaderSize) {
    width = static_cast<int32_t>(LE32(h + 4));
    height = static_cast<int32_t>(LE32(h + 8));
    planes = LE16(h + 12);
    bpp = LE16(h + 14);
    compression = LE32(h + 16);
    sizeImage = LE32(h + 20);
    colorsUsed = LE32(h + 32);
  } else {
    InvalidGraphic();
  }
  // A negative height means that the rows are stored from the top down.
  const bool topDown = height < 0;
  height = topDown ? -height : height;
  if (width <= 0 || height <= 0 || planes != 1) InvalidGraphic();
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) InvalidGraphic();
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  if (!(compression == BI_RGB || (compression == BI_BITFIELDS && (bpp == 16 || bpp == 32)) ||
        (compression == BI_RLE8 && bpp == 8) || (compression == BI_RLE4 && bpp == 4)))
    InvalidGraphic();
  if (rle && topDown) InvalidGraphic();
  // Divides instead of multiplying, so huge sizes can't overflow. The limit counts four bytes a
  // pixel whatever the file's depth, because ToPixels may need that much.
  if (static_cast<uint64_t>(width) > kMaxFramePixelBytes / 4 / static_cast<uint64_t>(height))
    throw EInvalidGraphic(kPictureTooLargeMessage);
  const int w = static_cast<int>(width), ht = static_cast<int>(height);

  size_t pos = kFileHeaderSize + headerSize;
  DWORD masks[3] = {0, 0, 0};
  if (compression == BI_BITFIELDS) {
    const uint8_t* m = nullptr;
    // Longer headers hold the masks themselves, right after the first 40 bytes. Otherwise they
    // follow the header, and the colour table or pixels start 12 bytes later.
    if (headerSize >= kInfoHeaderSize + 12) {
      m = h + kInfoHeaderSize;
    } else {
      if (!has(pos, 12)) InvalidGraphic();
      m = data + pos;
      pos += 12;
    }
    for (int i = 0; i < 3; ++i) masks[i] = LE32(m + 4 * i);
  }
  std::vector<RGBQUAD> table;
  if (bpp <= 8) {
    const uint32_t maxColors = 1u << bpp;
    // A count of 0 stands for the full table of the depth.
    const uint32_t count = colorsUsed ? colorsUsed : maxColors;
    if (count > 256) InvalidGraphic();
    if (!has(pos, count * entrySize)) InvalidGraphic();
    // Colours beyond what the depth can index are skipped but still counted in `pos`: a 4-bit file
    // with 20 colours keeps 16 and moves on by 80 bytes.
    for (uint32_t i = 0; i < count && i < maxColors; ++i) {
      const uint8_t* e = data + pos + i * entrySize;
      table.push_back({e[0], e[1], e[2], 0});
    }
    pos += count * entrySize;
  }
  // Without an offset in the file header the pixels follow whatever was read last.
  const size_t bitsAt = offBits ? offBits : pos;
  if (bitsAt > size) InvalidGraphic();
  const size_t available = size - bitsAt;
  const size_t stride = DibStride(w, static_cast<int>(bpp));
  if (stride == 0) InvalidGraphic();
  // All rows must be there. Ten pixels of 24 bits take 32 bytes a row, so four rows need 128; with
  // 127 the division gives 31 and the file is turned down.
  if (!rle && stride > available / static_cast<size_t>(ht)) InvalidGraphic();
  // The length of run-length data doesn't follow from the size, so the header has to state it.
  if (rle && (sizeImage == 0 || sizeImage > available)) InvalidGraphic();

  // This layout is the one masked form that pf16bit holds unchanged; other masks go through GDI to
  // 32 bits.
  const bool is565 = compression == BI_BITFIELDS && bpp == 16 && masks[0] == kMasks565[0] &&
                     masks[1] == kMasks565[1] && masks[2] == kMasks565[2];
  void* bits = nullptr;
  TGdiObjectHandle<HBITMAP> bitmap;
  TPixelFormat format;
  if (rle || (compression == BI_BITFIELDS && !is565)) {
    // GDI decodes run lengths and channel masks; the sizes were checked above.
    const int target = rle ? static_cast<int>(bpp) : 32;
    bitmap =
        CreateSection(w, ht, target, table.data(), static_cast<int>(table.size()), nullptr, &bits);
    struct {
      BITMAPINFOHEADER Header;
      RGBQUAD Colors[256];
    } info{};
    // Describes the data as the file has it, while the section has the target layout; SetDIBits
    // converts between the two.
    info.Header = {sizeof(BITMAPINFOHEADER),
                   w,
                   topDown ? -ht : ht,
                   1,
                   static_cast<WORD>(bpp),
                   compression,
                   rle ? sizeImage : 0,
                   0,
                   0,
                   static_cast<DWORD>(table.size()),
                   0};
    if (compression == BI_BITFIELDS)
      std::memcpy(info.Colors, masks, sizeof(masks));
    else if (!table.empty())
      std::memcpy(info.Colors, table.data(), table.size() * sizeof(RGBQUAD));
    TScreenMemoryDC dc;
    if (!::SetDIBits(dc.Get(), bitmap.Get(), 0, static_cast<UINT>(ht), data + bitsAt,
                     reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS))
      InvalidGraphic();
    format = rle ? FormatOfBits(static_cast<int>(bpp), false) : TPixelFormat::pf32bit;
  } else {
    bitmap = CreateSection(w, ht, static_cast<int>(bpp), table.data(),
                           static_cast<int>(table.size()), is565 ? kMasks565 : nullptr, &bits);
    for (int y = 0; y < ht; ++y) {
      // Files usually start with the bottom row, so the section's row 0 comes from file row ht -
      // 1.
      const size_t row = topDown ? static_cast<size_t>(y) : static_cast<size_t>(ht - 1 - y);
      std::memcpy(static_cast<uint8_t*>(bits) + stride * static_cast<size_t>(y),
                  data + bitsAt + stride * row, stride);
    }
    format = FormatOfBits(static_cast<int>(bpp), is565);
  }
  // With no colour table this is empty and drops the palette of the previous picture.
  FPalette = PaletteFromTable(table.data(), static_cast<int>(table.size()));
  TakeHandle(std::move(bitmap), bits, w, ht, format);
  Changed();
}

// Writes nothing at all for an empty bitmap. Otherwise it writes headers, masks or colour table,
// and the rows uncompressed from the bottom up, a form LoadBMP reads back.
void TBitmap::SaveToStream(TStream& stream) {
  if (GetEmpty()) return;
  ::GdiFlush();
  int bpp = PixelFormatBits(FPixelFormat);
  std::vector<uint8_t> rows;  // bottom-up, as the file keeps them
  std::vector<RGBQUAD> table;
  // A device bitmap has no rows to copy and is saved as 32 bits by way of ToPixels, which sets its
  // alpha bytes to 255.
  if (bpp == 0 || !FBits) {
    bpp = 32;
    TBGRAPixels pixels = ToPixels(true);
    rows.resize(pixels.Bits.size());
    const size_t stride = static_cast<size_t>(FWidth) * 4;
    for (int y = 0; y < FHeight; ++y)
      std::memcpy(rows.data() + stride * static_cast<size_t>(FHeight - 1 - y),
                  pixels.Bits.data() + stride * static_cast<size_t>(y), stride);
  } else {
    if (bpp <= 8) {
      // SectionColorTable has to select the bitmap into a context of its own.
      if (FCanvas) FCanvas->FreeContext();
      table = SectionColorTable(FHandle.Get());
    }
    const size_t stride = DibStride(FWidth, bpp);
    rows.resize(stride * static_cast<size_t>(FHeight));
    for (int y = 0; y < FHeight; ++y)
      std::memcpy(rows.data() + stride * static_cast<size_t>(FHeight - 1 - y), GetScanLine(y),
                  stride);
  }
  const bool masks = FPixelFormat == TPixelFormat::pf16bit;
  // A bitmap has masks or a table, never both. With 256 colours the pixels start at 14 + 40 + 1024
  // = 1078, and with masks at 66.
  const size_t tableBytes = masks ? 12 : table.size() * sizeof(RGBQUAD);
  const size_t offBits = kFileHeaderSize + kInfoHeaderSize + tableBytes;
  std::vector<uint8_t> head(offBits, 0);
  head[0] = 'B';
  head[1] = 'M';
  PutLE32(head, 2, static_cast<uint32_t>(offBits + rows.size()));
  PutLE32(head, 10, static_cast<uint32_t>(offBits));
  PutLE32(head, 14, kInfoHeaderSize);
  PutLE32(head, 18, static_cast<uint32_t>(FWidth));
  // Written as a positive height, which tells the reader that the bottom row comes first.
  PutLE32(head, 22, static_cast<uint32_t>(FHeight));
  PutLE16(head, 26, 1);
  PutLE16(head, 28, static_cast<uint32_t>(bpp));
  PutLE32(head, 30, masks ? BI_BITFIELDS : BI_RGB);
  PutLE32(head, 34, static_cast<uint32_t>(rows.size()));
  PutLE32(head, 46, static_cast<uint32_t>(table.size()));
  size_t at = kFileHeaderSize + kInfoHeaderSize;
  if (masks) {
    for (DWORD m : kMasks565) {
      PutLE32(head, at, m);
      at += 4;
    }
  }
  // An RGBQUAD in memory has the file's own order, blue, green, red and a spare byte, so the table
  // is copied whole.
  if (!table.empty()) std::memcpy(head.data() + at, table.data(), table.size() * sizeof(RGBQUAD));
  WriteBytes(stream, head);
  WriteBytes(stream, rows);
}

}  // namespace lectara
