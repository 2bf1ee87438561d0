// The Windows clipboard as one object: counted opening, emptying, handing over data blocks
// and pictures.
#include "platform/Clipbrd.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/Graphics.Shared.h"
#include "platform/Graphics.h"

namespace lectara {

namespace {

[[noreturn]] void RaiseLastError(const wchar_t* what) {
  throw EClipboardException(std::wstring(what) + L": " + SysErrorMessage(::GetLastError()));
}

// Frees a block the system did not take, by the kind its format names.
void FreeClipboardHandle(uint32_t format, HANDLE value) {
  if (!value) return;
  switch (format) {
    case CF_ENHMETAFILE:
      ::DeleteEnhMetaFile(static_cast<HENHMETAFILE>(value));
      break;
    case CF_BITMAP:
    case CF_PALETTE:
      ::DeleteObject(static_cast<HGDIOBJ>(value));
      break;
    default:
      ::GlobalFree(static_cast<HGLOBAL>(value));
      break;
  }
}

// A packed 24-bit device-independent bitmap (header, then rows from the bottom up, each
// padded to 4 bytes) of straight-alpha pixels, alpha dropped.
HGLOBAL NewDibBlock(const TBGRAPixels& pixels) {
  const size_t stride = graphics_detail::DibStride(pixels.Width, 24);
  const uint64_t imageBytes = uint64_t{stride} * static_cast<uint64_t>(pixels.Height);
  if (stride == 0 || pixels.Height <= 0 || imageBytes > 0x7FFFFFFF - sizeof(BITMAPINFOHEADER) ||
      pixels.Bits.size() !=
          size_t{4} * static_cast<size_t>(pixels.Width) * static_cast<size_t>(pixels.Height))
    throw EInvalidGraphicOperation("Invalid image size");
  std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(imageBytes));
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = pixels.Width;
  header.biHeight = pixels.Height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(imageBytes);
  std::memcpy(dib.data(), &header, sizeof(header));
  const size_t width = static_cast<size_t>(pixels.Width);
  for (size_t y = 0; y < static_cast<size_t>(pixels.Height); ++y) {
    const uint8_t* from = &pixels.Bits[y * width * 4];
    uint8_t* to =
        &dib[sizeof(BITMAPINFOHEADER) + (static_cast<size_t>(pixels.Height) - 1 - y) * stride];
    for (size_t x = 0; x < width; ++x, from += 4, to += 3) std::memcpy(to, from, 3);
  }
  HGLOBAL block = NewClipboardBlock(dib.data(), dib.size());
  if (!block) throw EOutOfMemory("Out of memory");
  return block;
}

}  // namespace

TClipboard::~TClipboard() {
  if (FOpenCount > 0) ::CloseClipboard();
}

void TClipboard::Open(HWND owner) {
  if (FOpenCount == 0) {
    if (!::OpenClipboard(owner)) RaiseLastError(L"Cannot open clipboard");
    FOwner = owner;
    FEmptied = false;
  }
  ++FOpenCount;
}

void TClipboard::Close() {
  if (FOpenCount == 0) return;
  if (--FOpenCount > 0) return;
  ::CloseClipboard();
  FOwner = nullptr;
}

void TClipboard::Clear() {
  Open(FOwner);
  ::EmptyClipboard();
  FEmptied = true;
  Close();
}

void TClipboard::Adding() {
  if (FOpenCount > 0 && !FEmptied) Clear();
}

void TClipboard::SetAsHandle(uint32_t format, HANDLE value) {
  try {
    Open(FOwner);
  } catch (...) {
    FreeClipboardHandle(format, value);
    throw;
  }
  struct TCloser {
    TClipboard& Clipboard;
    ~TCloser() { Clipboard.Close(); }
  } closer{*this};
  Adding();
  if (!::SetClipboardData(format, value)) {
    const DWORD error = ::GetLastError();
    FreeClipboardHandle(format, value);
    ::SetLastError(error);
    RaiseLastError(L"Cannot set clipboard data");
  }
}

void TClipboard::Assign(const TPersistent* source) {
  const TGraphic* graphic = dynamic_cast<const TGraphic*>(source);
  if (const auto* picture = dynamic_cast<const TPicture*>(source))
    graphic = picture->GetGraphic();
  else if (source && !graphic)
    throw EConvertError("Cannot assign a " + std::string(source->ClassName()) + " to a TClipboard");
  if (!graphic || graphic->GetEmpty()) return;

  if (const auto* metafile = dynamic_cast<const TMetafile*>(graphic)) {
    HENHMETAFILE copy = ::CopyEnhMetaFileW(metafile->GetHandle(), nullptr);
    if (!copy) throw EOutOfMemory("Out of system resources");
    SetAsHandle(CF_ENHMETAFILE, copy);
    return;
  }
  TBGRAPixels pixels;
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(graphic)) {
    pixels = const_cast<TBitmap*>(bitmap)->ToPixels();
  } else {
    // Pictures with their own drawing (icons, coded images) are drawn on white at their size.
    TBitmap drawn(graphic->GetWidth(), graphic->GetHeight(), TPixelFormat::pf24bit);
    TCanvas& canvas = drawn.GetCanvas();
    canvas.GetBrush().SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, drawn.GetWidth(), drawn.GetHeight()));
    canvas.StretchDraw(Rect(0, 0, drawn.GetWidth(), drawn.GetHeight()),
                       const_cast<TGraphic&>(*graphic));
    pixels = drawn.ToPixels();
  }
  SetAsHandle(CF_DIB, NewDibBlock(pixels));
}

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}

HGLOBAL NewClipboardBlock(const void* data, size_t size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size > 0 ? size : 1);
  if (!block) return nullptr;
  if (size > 0) {
    void* target = ::GlobalLock(block);
    if (!target) {
      ::GlobalFree(block);
      return nullptr;
    }
    std::memcpy(target, data, size);
    ::GlobalUnlock(block);
  }
  return block;
}

}  // namespace lectara
