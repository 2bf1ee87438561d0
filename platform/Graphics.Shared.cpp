// Helpers shared by the sources of the platform's graphic classes.
#include "platform/Graphics.Shared.h"

#include <algorithm>
#include <cstring>

#include "platform/SysUtils.h"

namespace lectara::graphics_detail {

// Reads and writes the small pieces of picture streams, sizes and creates DIB sections, and draws
// BGRA pixels. The readers compare a count or length with what the stream still holds before they
// allocate or return it, and report a mismatch through InvalidGraphic. DrawPixels keeps its
// converted bitmap in a cache that the caller owns, so later draws skip the conversion.
void InvalidGraphic() { throw EInvalidGraphic(kInvalidPictureMessage); }

std::vector<uint8_t> ReadCounted(TStream& stream, int64_t count) {
  const int64_t left = stream.GetSize() - stream.GetPosition();
  if (count < 0 || count > left) InvalidGraphic();
  if (static_cast<uint64_t>(count) > kMaxPicturePixelBytes)
    throw EInvalidGraphic(kPictureTooLargeMessage);
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  if (count > 0) stream.ReadBuffer(bytes.data(), count);
  return bytes;
}

std::vector<uint8_t> ReadRemaining(TStream& stream) {
  return ReadCounted(stream, std::max<int64_t>(stream.GetSize() - stream.GetPosition(), 0));
}

int32_t ReadLength(TStream& stream, int32_t selfSize) {
  uint8_t b[4];
  if (stream.GetSize() - stream.GetPosition() < 4) InvalidGraphic();
  stream.ReadBuffer(b, 4);
  // The top byte is widened to unsigned before the shift. A set top bit then gives a negative
  // value, which the next check rejects.
  const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | b[1] << 8 | b[2] << 16 |
                                             static_cast<uint32_t>(b[3]) << 24);
  // With selfSize 4, a length of 20 needs only 16 more bytes, as its own 4 are already read.
  if (value < 0 || value - selfSize > stream.GetSize() - stream.GetPosition()) InvalidGraphic();
  return value;
}

void WriteInt32(TStream& stream, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                        static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
  stream.WriteBuffer(b, 4);
}

void WriteBytes(TStream& stream, const std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

size_t DibStride(int width, int bits) {
  // Worked out in 64 bits so that a wide row does not wrap: 10 pixels of 24 bits give (240 + 31) /
  // 32 * 4 = 32 bytes.
  const uint64_t stride =
      (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
  return stride > 0x7FFFFFFF ? 0 : static_cast<size_t>(stride);
}

TGdiObjectHandle<HBITMAP> CreateSection(int width, int height, int bits, const RGBQUAD* table,
                                        int tableCount, const DWORD* masks, void** pixels) {
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[256];
  } info{};
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  info.Header.biWidth = width;
  // The negative height makes row 0 the top one.
  info.Header.biHeight = -height;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = static_cast<WORD>(bits);
  info.Header.biCompression = masks ? BI_BITFIELDS : BI_RGB;
  if (masks) {
    // The masks take the place of the colour table, so a table passed along with them is ignored.
    std::memcpy(info.Colors, masks, 3 * sizeof(DWORD));
  } else if (table && tableCount > 0) {
    tableCount = std::min(tableCount, 256);
    std::memcpy(info.Colors, table, static_cast<size_t>(tableCount) * sizeof(RGBQUAD));
    info.Header.biClrUsed = static_cast<DWORD>(tableCount);
  }
  *pixels = nullptr;
  // A section of RGB colours takes its format from the header alone: no context needed.
  TGdiObjectHandle<HBITMAP> bitmap(::CreateDIBSection(
      nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, pixels, nullptr, 0));
  // The pixels belong to the section and stay valid only while the bitmap lives.
  if (!bitmap || !*pixels) throw EOutOfMemory("Out of system resources");
  return bitmap;
}

void DrawPixels(TCanvas& canvas, const TRect& rect, const TBGRAPixels& pixels, bool alpha,
                std::unique_ptr<TBitmap>& cache) {
  // Once filled, the cache is drawn whatever pixels holds, and its colours stay as the first
  // call's alpha left them: a caller that changes alpha has to drop it.
  if (!cache) {
    if (pixels.Width <= 0 || pixels.Height <= 0) return;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->AssignPixels(pixels);
    if (alpha) {
      // AlphaBlend takes premultiplied colours.
      for (int y = 0; y < pixels.Height; ++y) {
        // Each colour is scaled by its alpha and rounded: 200 at alpha 128 gives (25600 + 127) /
        // 255 = 100. The alpha byte p[3] is left as it is.
        auto* p = static_cast<uint8_t*>(bitmap->GetScanLine(y));
        for (int x = 0; x < pixels.Width; ++x, p += 4)
          for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * p[3] + 127) / 255);
      }
    }
    cache = std::move(bitmap);
  }
  // The cache's own size: later calls may pass other pixels of the same picture.
  const int width = cache->GetWidth(), height = cache->GetHeight();
  if (alpha) {
    AlphaBlend(canvas, rect, *cache, Rect(0, 0, width, height));
  } else {
    HDC dest = canvas.GetHandle();
    HDC src = cache->GetCanvas().GetHandle();
    // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining them. The
    // context gets its earlier mode back afterwards.
    const int oldMode = ::SetStretchBltMode(dest, COLORONCOLOR);
    ::StretchBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), src, 0, 0, width, height,
                 static_cast<DWORD>(canvas.GetCopyMode()));
    ::SetStretchBltMode(dest, oldMode);
  }
}

}  // namespace lectara::graphics_detail
