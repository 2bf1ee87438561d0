// The Windows clipboard as one object: counted opening, emptying, handing over data blocks
// and pictures.
#include "platform/Clipbrd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Graphics.Shared.h"
#include "platform/Graphics.h"

namespace lectara {

namespace {

// Must be called right after the system call that failed: GetLastError holds one code per thread,
// and a later API call may overwrite it. SetAsHandle has to clean up first, so it saves the code
// and puts it back before calling this.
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
  // The size limit keeps header plus rows within 31 bits. The Bits check demands exactly 4 bytes
  // per pixel, which keeps the row loop below inside the source. A picture 5 wide and 3 high needs
  // 60 source bytes and makes rows of 16 bytes (15 of colour, 1 of padding), so 48 image bytes
  // after the 40-byte header.
  if (stride == 0 || pixels.Height <= 0 || imageBytes > 0x7FFFFFFF - sizeof(BITMAPINFOHEADER) ||
      pixels.Bits.size() !=
          size_t{4} * static_cast<size_t>(pixels.Width) * static_cast<size_t>(pixels.Height))
    throw EInvalidGraphicOperation("Invalid image size");
  std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(imageBytes));
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = pixels.Width;
  // A positive height declares the rows bottom-up, which is why the loop below writes them in
  // reverse order.
  header.biHeight = pixels.Height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(imageBytes);
  std::memcpy(dib.data(), &header, sizeof(header));
  const size_t width = static_cast<size_t>(pixels.Width);
  for (size_t y = 0; y < static_cast<size_t>(pixels.Height); ++y) {
    const uint8_t* from = &pixels.Bits[y * width * 4];
    // Source row 0 is the top one and goes last: with height 3 and stride 16 it lands at 40 + 2 *
    // 16 = 72, and row 2 at 40. Padding bytes stay zero because the vector starts zeroed.
    uint8_t* to =
        &dib[sizeof(BITMAPINFOHEADER) + (static_cast<size_t>(pixels.Height) - 1 - y) * stride];
    for (size_t x = 0; x < width; ++x, from += 4, to += 3) std::memcpy(to, from, 3);
  }
  HGLOBAL block = NewClipboardBlock(dib.data(), dib.size());
  if (!block) throw EOutOfMemory("Out of memory");
  return block;
}

// A palette of the same colours (nullptr for none).
TGdiObjectHandle<HPALETTE> CopyOfPalette(HPALETTE palette) {
  if (!palette) return {};
  // Laid out like LOGPALETTE, but with room for 256 entries instead of its single one, so the cast
  // below is enough for CreatePalette.
  struct {
    WORD Version, Count;
    PALETTEENTRY Entries[256];
  } log{0x300, 0, {}};
  // At most 256 entries are copied. A count of 0, which is also what a failed call gives, is
  // treated as having no palette.
  log.Count = static_cast<WORD>(::GetPaletteEntries(palette, 0, 256, log.Entries));
  if (log.Count == 0) return {};
  return TGdiObjectHandle<HPALETTE>(::CreatePalette(reinterpret_cast<LOGPALETTE*>(&log)));
}

}  // namespace

// One CloseClipboard is enough however many Opens are pending, since only the outermost one opened
// the system clipboard.
TClipboard::~TClipboard() {
  if (FOpenCount > 0) ::CloseClipboard();
}

// A nested Open only raises the count and ignores its owner argument. FEmptied is reset with each
// new session, so the first data of that session empties the clipboard again. The count rises
// last, so a failed Open needs no matching Close.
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
  // While the clipboard is open this only nests. Otherwise FOwner is nullptr and a session without
  // an owner begins.
  Open(FOwner);
  ::EmptyClipboard();
  // Set after Open, because an outermost Open resets the flag.
  FEmptied = true;
  Close();
}

// Runs inside SetAsHandle's own Open, so the count is at least 1 here. With an Open of the caller
// around two SetAsHandle calls, the first empties the clipboard and the second adds to it. Without
// one, each call is a session of its own and would empty what the previous call left, so several
// formats need one common Open.
void TClipboard::Adding() {
  if (FOpenCount > 0 && !FEmptied) Clear();
}

void TClipboard::SetAsHandle(uint32_t format, HANDLE value) {
  // Open stands before the closer exists: if it raises, the count did not rise and must not be
  // lowered. The block is still freed, because ownership passed with the call.
  try {
    Open(FOwner);
  } catch (...) {
    FreeClipboardHandle(format, value);
    throw;
  }
  // Balances the Open above on return and on exception alike.
  struct TCloser {
    TClipboard& Clipboard;
    ~TCloser() { Clipboard.Close(); }
  } closer{*this};
  Adding();
  if (!::SetClipboardData(format, value)) {
    // Saved because freeing the block may change the thread's last error, which the message below
    // reports.
    const DWORD error = ::GetLastError();
    FreeClipboardHandle(format, value);
    ::SetLastError(error);
    RaiseLastError(L"Cannot set clipboard data");
  }
}

// Finds the graphic first, either the source itself or the one inside a TPicture. A null source
// passes the type check and ends at the empty test, where the clipboard's old content stays
// untouched because nothing has been opened or emptied yet.
void TClipboard::Assign(const TPersistent* source) {
  const TGraphic* graphic = dynamic_cast<const TGraphic*>(source);
  if (const auto* picture = dynamic_cast<const TPicture*>(source))
    graphic = picture->GetGraphic();
  else if (source && !graphic)
    throw EConvertError("Cannot assign a " + std::string(source->ClassName()) + " to a TClipboard");
  if (!graphic || graphic->GetEmpty()) return;

  if (const auto* metafile = dynamic_cast<const TMetafile*>(graphic)) {
    // The clipboard takes ownership of what it is given, so it gets a copy and the metafile keeps
    // its own handle.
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
    // The 24-bit block carries no transparency, so the background is filled first; parts the
    // graphic leaves undrawn come out white.
    canvas.GetBrush().SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, drawn.GetWidth(), drawn.GetHeight()));
    canvas.StretchDraw(Rect(0, 0, drawn.GetWidth(), drawn.GetHeight()),
                       const_cast<TGraphic&>(*graphic));
    pixels = drawn.ToPixels();
  }
  // The block is complete before SetAsHandle starts, so a size or memory error raised while
  // building it leaves the clipboard as it was.
  SetAsHandle(CF_DIB, NewDibBlock(pixels));
}

bool TClipboard::HasFormat(uint32_t format) const {
  // Format 0 is what a failed registration yields, as FileGroupDescriptorWFormat may return, so it
  // counts as not available.
  return format != 0 && ::IsClipboardFormatAvailable(format) != FALSE;
}

HANDLE TClipboard::GetAsHandle(uint32_t format) {
  Open(FOwner);
  HANDLE data = ::GetClipboardData(format);
  Close();
  return data;
}

// Windows converts between related formats on request, so the CF_DIB and CF_ENHMETAFILE that
// Assign writes can be read here as CF_BITMAP and CF_METAFILEPICT. The clipboard stays open until
// the loader has made its copy, since the handles are valid only that long.
void TClipboard::AssignTo(TGraphic& dest) {
  const bool metafile = dynamic_cast<TMetafile*>(&dest) != nullptr;
  const uint32_t format = metafile ? CF_METAFILEPICT : CF_BITMAP;
  Open(FOwner);
  struct TCloser {
    TClipboard& Clipboard;
    ~TCloser() { Clipboard.Close(); }
  } closer{*this};
  HANDLE data = ::GetClipboardData(format);
  if (!data) throw EInvalidGraphic("Unsupported clipboard format");
  if (metafile) {
    LoadMetafileFromClipboardFormat(static_cast<TMetafile&>(dest), format, data);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(&dest)) {
    LoadBitmapFromClipboardFormat(*bitmap,
                                  data, static_cast<HPALETTE>(::GetClipboardData(CF_PALETTE)));
  } else {
    throw EInvalidGraphic("Unsupported clipboard format");
  }
}

void LoadBitmapFromClipboardFormat(TBitmap& bitmap, HANDLE data, HPALETTE palette) {
  // Another program's objects: only a bitmap of sane size is read, and only through GDI.
  BITMAP bm{};
  if (!data || ::GetObjectType(data) != OBJ_BITMAP || ::GetObjectW(data, sizeof(bm), &bm) == 0)
    throw EInvalidGraphic("Invalid bitmap handle");
  const int width = bm.bmWidth, height = std::abs(bm.bmHeight);
  constexpr uint64_t kMaxPixels = uint64_t{1} << 28;
  // The product is formed in 64 bits so that large sides cannot wrap around. 16384 by 16384 is
  // exactly 2^28 and still passes.
  if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxPixels ||
      graphics_detail::DibStride(width, 24) == 0)
    throw EInvalidGraphic("Invalid image size");
  TGdiObjectHandle<HPALETTE> paletteCopy;
  // A handle that is not a palette is ignored and the bitmap is loaded without one, rather than
  // refused.
  if (palette && ::GetObjectType(palette) == OBJ_PAL) paletteCopy = CopyOfPalette(palette);
  void* bits = nullptr;
  TGdiObjectHandle<HBITMAP> copy =
      graphics_detail::CreateSection(width, height, 24, nullptr, 0, nullptr, &bits);
  BITMAPINFO info{};
  // The negative height asks GetDIBits for the top row first.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  graphics_detail::TScreenMemoryDC dc;
  HPALETTE oldPalette = nullptr;
  // A palette bitmap's indexes mean the palette's colours.
  if (paletteCopy) {
    oldPalette = ::SelectPalette(dc.Get(), paletteCopy.Get(), FALSE);
    ::RealizePalette(dc.Get());
  }
  const int rows = ::GetDIBits(dc.Get(), static_cast<HBITMAP>(data), 0,
                               static_cast<UINT>(height), bits, &info, DIB_RGB_COLORS);
  // Taken out of the temporary device context before the copy is handed to the bitmap.
  if (oldPalette) ::SelectPalette(dc.Get(), oldPalette, FALSE);
  // Until here only local copies were made, so a refusal leaves the target bitmap unchanged. The
  // two Release calls below pass ownership to it.
  if (rows != height) throw EInvalidGraphic("Invalid bitmap handle");
  bitmap.SetHandle(copy.Release());
  bitmap.SetPalette(paletteCopy.Release());
}

void SaveBitmapToClipboardFormat(TBitmap& bitmap, HANDLE& data, HPALETTE& palette) {
  // Cleared first, so the caller finds null handles after an empty bitmap or an exception.
  data = nullptr;
  palette = nullptr;
  const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
  if (!bitmap.GetHandle() || width <= 0 || height <= 0) return;
  // A device bitmap: what the clipboard's readers expect of CF_BITMAP.
  TWindowDC screen;
  TGdiObjectHandle<HBITMAP> copy(::CreateCompatibleBitmap(screen.Get(), width, height));
  if (!copy) throw EOutOfMemory("Out of system resources");
  graphics_detail::TScreenMemoryDC to;
  // The previous object is selected back after the copy, because a bitmap still selected into a
  // device context cannot be handed on or deleted properly.
  HGDIOBJ old = ::SelectObject(to.Get(), copy.Get());
  ::BitBlt(to.Get(), 0, 0, width, height, bitmap.GetCanvas().GetHandle(), 0, 0, SRCCOPY);
  ::SelectObject(to.Get(), old);
  TGdiObjectHandle<HPALETTE> paletteCopy = CopyOfPalette(bitmap.GetPalette());
  data = copy.Release();
  palette = paletteCopy.Release();
}

void LoadMetafileFromClipboardFormat(TMetafile& metafile, uint32_t format, HANDLE data) {
  // Throws on every call, so each check that uses it ends the function.
  const auto invalid = [] { throw EInvalidGraphic("Invalid metafile"); };
  if (!data) invalid();
  if (format == CF_ENHMETAFILE) {
    if (::GetObjectType(data) != OBJ_ENHMETAFILE) invalid();
    // The first call only asks for the size; the second must deliver exactly that many bytes.
    const UINT size = ::GetEnhMetaFileBits(static_cast<HENHMETAFILE>(data), 0, nullptr);
    if (size == 0 || size > kMaxPicturePixelBytes) invalid();
    std::vector<uint8_t> bits(size);
    if (::GetEnhMetaFileBits(static_cast<HENHMETAFILE>(data), size, bits.data()) != size)
      invalid();
    TMemoryStream stream;
    stream.WriteBuffer(bits.data(), static_cast<int64_t>(bits.size()));
    // Writing left the position at the end, and LoadFromStream is to read from the first byte.
    stream.SetPosition(0);
    metafile.LoadFromStream(stream);
    return;
  }
  if (format != CF_METAFILEPICT) invalid();
  // The METAFILEPICT must lie whole inside its block; its metafile handle may be anything.
  METAFILEPICT pict{};
  if (::GlobalSize(data) < sizeof(pict)) invalid();
  const void* locked = ::GlobalLock(data);
  if (!locked) invalid();
  // Copied out so that the block is unlocked again before the checks below, which may raise.
  std::memcpy(&pict, locked, sizeof(pict));
  ::GlobalUnlock(data);
  if (pict.mm < MM_TEXT || pict.mm > MM_ANISOTROPIC || !pict.hMF ||
      ::GetObjectType(pict.hMF) != OBJ_METAFILE)
    invalid();
  const UINT size = ::GetMetaFileBitsEx(pict.hMF, 0, nullptr);
  if (size < 18 || size > kMaxPicturePixelBytes) invalid();
  std::vector<uint8_t> bits(size);
  if (::GetMetaFileBitsEx(pict.hMF, size, bits.data()) != size) invalid();
  // A suggested size (0.01 mm) is taken only when it is one: positive and below 10 m.
  constexpr LONG kMaxExtent = 1000000;
  // Both extents must qualify or neither is used: 21000 by 29700 passes as 210 by 297 mm, while a
  // negative or zero value on either side makes the call below receive 0 and 0.
  const bool sized = (pict.mm == MM_ANISOTROPIC || pict.mm == MM_ISOTROPIC) && pict.xExt > 0 &&
                     pict.yExt > 0 && pict.xExt <= kMaxExtent && pict.yExt <= kMaxExtent;
  TEnhMetaFileHandle handle = graphics_detail::EnhMetafileFromWmfRecords(
      bits.data(), bits.size(), sized ? pict.xExt : 0, sized ? pict.yExt : 0);
  if (!handle) invalid();
  metafile.SetHandle(handle.Release());
}

HENHMETAFILE SaveMetafileToClipboardFormat(const TMetafile& metafile) {
  if (!metafile.GetHandle()) return nullptr;
  HENHMETAFILE copy = ::CopyEnhMetaFileW(metafile.GetHandle(), nullptr);
  if (!copy) throw EOutOfMemory("Out of system resources");
  return copy;
}

TClipboard& Clipboard() {
  // Destroyed at program exit, where the destructor closes a session that is still open.
  static TClipboard clipboard;
  return clipboard;
}

HGLOBAL NewClipboardBlock(const void* data, size_t size) {
  // A movable block of size 0 would be allocated as discarded and could not be locked, hence the
  // minimum of 1 byte.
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

namespace lectara {

std::string GlobalBlockBytes(HANDLE block) {
  std::string bytes;
  if (!block) return bytes;
  const SIZE_T size = ::GlobalSize(block);
  const void* data = size > 0 ? ::GlobalLock(block) : nullptr;
  if (!data) return bytes;
  // Copying may run out of memory; the block belongs to someone else and must not stay locked
  // then.
  try {
    bytes.assign(static_cast<const char*>(data), size);
  } catch (...) {
    ::GlobalUnlock(block);
    throw;
  }
  ::GlobalUnlock(block);
  return bytes;
}

std::string_view LengthPrefixedBody(std::string_view block) {
  if (block.size() < 4) return {};
  uint32_t length = 0;
  std::memcpy(&length, block.data(), 4);
  // The stated length is cut to what is there: a 10-byte block gives 6 bytes for a length of 100
  // and 3 for a length of 3. The result is a view into the caller's bytes and lives only as long
  // as they do.
  return block.substr(4, std::min<size_t>(length, block.size() - 4));
}

std::string_view TextOfBlock(std::string_view block) {
  // Without a zero byte find gives npos, and substr then takes the whole block. The view shares
  // the caller's memory.
  return block.substr(0, block.find('\0'));
}

std::wstring UnicodeTextOfBlock(std::string_view block) {
  std::wstring text(block.size() / 2, L'\0');
  // Copied bytewise because the block may start at an odd address. Seven bytes give three units.
  if (!text.empty()) std::memcpy(text.data(), block.data(), text.size() * 2);
  const size_t end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return text;
}

uint32_t FileGroupDescriptorWFormat() {
  // Registered once per process; a failed registration is kept as 0 and not tried again.
  static const uint32_t format = ::RegisterClipboardFormatW(L"FileGroupDescriptorW");
  return format;
}

bool FirstDescriptorFileName(std::string_view block, std::wstring& name) {
  // FILEGROUPDESCRIPTORW: a 4-byte count, then FILEDESCRIPTORW records whose name (260
  // UTF-16 units) starts 72 bytes in.
  constexpr size_t kNameOffset = 4 + 72, kNameUnits = MAX_PATH, kRecord = 72 + kNameUnits * 2;
  // A record takes 72 + 260 * 2 = 592 bytes, so the smallest valid block has 596, and a count of 2
  // needs 1188. On false, name is left untouched.
  if (block.size() < 4 + kRecord) return false;
  uint32_t count = 0;
  std::memcpy(&count, block.data(), 4);
  // A count the block does not hold is a damaged block, whatever its first record says.
  if (count < 1 || 4 + uint64_t{count} * kRecord > block.size()) return false;
  // Cut to the name field first, so a name without a terminator cannot run on into the next
  // record.
  name = UnicodeTextOfBlock(block.substr(kNameOffset, kNameUnits * 2));
  return true;
}

bool IsDevicePath(std::wstring_view path) {
  const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; };
  // Only s is folded to lower case, and only A to Z, so prefixes must be given in lower case.
  const auto startsWith = [&](std::wstring_view s, std::wstring_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (lower(s[i]) != prefix[i]) return false;
    return true;
  };
  const auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (path.size() >= 4 && slash(path[0]) && slash(path[1]) && (path[2] == L'.' || path[2] == L'?') &&
      slash(path[3])) {
    // \\?\C:\... and \\?\UNC\... are long file names; everything else there is a device.
    const std::wstring_view rest = path.substr(4);
    const bool drive = rest.size() >= 3 && rest[1] == L':' && slash(rest[2]) &&
                       lower(rest[0]) >= L'a' && lower(rest[0]) <= L'z';
    return !(path[2] == L'?' && (drive || startsWith(rest, L"unc\\")));
  }
  // The reserved names of DOS devices, in any folder and with any extension.
  size_t start = path.find_last_of(L"\\/:");
  std::wstring_view base = path.substr(start == std::wstring_view::npos ? 0 : start + 1);
  // Cut at the first dot: C:\tmp\NUL.tar.gz leaves NUL, which matches below. Spaces before the dot
  // are dropped next, so "nul .txt" matches as well.
  base = base.substr(0, base.find(L'.'));
  while (!base.empty() && (base.back() == L' ')) base.remove_suffix(1);
  static constexpr std::wstring_view kDevices[] = {L"con", L"prn", L"aux", L"nul", L"conin$",
                                                    L"conout$", L"clock$"};
  for (std::wstring_view d : kDevices)
    if (base.size() == d.size() && startsWith(base, d)) return true;
  // Exactly one character must follow: COM1 matches, COM10 does not. The three hexadecimal values
  // are the superscript digits 1, 2 and 3, which Windows accepts here like plain ones.
  if (base.size() == 4 && (startsWith(base, L"com") || startsWith(base, L"lpt")) &&
      ((base[3] >= L'0' && base[3] <= L'9') || base[3] == 0xB9 || base[3] == 0xB2 ||
       base[3] == 0xB3))
    return true;
  return false;
}

std::vector<std::wstring> DropFileNames(std::string_view block) {
  // DROPFILES: offset of the list, a point, the non-client flag and the wide flag.
  constexpr size_t kHeader = 20;
  std::vector<std::wstring> names;
  if (block.size() < kHeader) return names;
  uint32_t offset = 0, wide = 0;
  std::memcpy(&offset, block.data(), 4);
  std::memcpy(&wide, block.data() + 16, 4);
  if (offset >= block.size()) return names;
  const std::string_view list = block.substr(offset);
  // No file name is longer than the system's longest path.
  constexpr size_t kMaxName = 32767;
  // An over-long name is skipped without ending the list, so the names after it are still read.
  const auto take = [&names](std::wstring name) {
    if (name.size() <= kMaxName) names.push_back(std::move(name));
  };
  if (wide) {
    const size_t units = list.size() / 2;
    std::wstring text(units, L'\0');
    if (units) std::memcpy(text.data(), list.data(), units * 2);
    // For the units a, 0, b, 0, 0 the loop takes a at 0 and b at 2, then finds a zero at 4 itself
    // and stops.
    for (size_t at = 0; at < units;) {
      const size_t end = text.find(L'\0', at);
      if (end == std::wstring::npos || end == at) break;  // unterminated, or the list's end
      take(text.substr(at, end - at));
      at = end + 1;
    }
    return names;
  }
  for (size_t at = 0; at < list.size();) {
    const size_t end = list.find('\0', at);
    if (end == std::string_view::npos || end == at) break;
    const std::string_view name = list.substr(at, end - at);
    // The first conversion only measures. The length limit is tested before it and also keeps the
    // cast to int in range. A name that cannot be converted gives 0 and is skipped.
    const int n = name.size() > kMaxName ? 0 : ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                                        nullptr, 0);
    if (n > 0) {
      std::wstring converted(static_cast<size_t>(n), L'\0');
      ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                            converted.data(), n);
      take(std::move(converted));
    }
    at = end + 1;
  }
  return names;
}

}  // namespace lectara
