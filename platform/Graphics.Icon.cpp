// The platform's icon: an ICO file decoded through the imaging component, drawn as an icon handle.
#include "platform/Graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/Graphics.Shared.h"
#include "platform/SysUtils.h"

namespace lectara {

using namespace graphics_detail;

namespace {

// An icon made of straight-alpha pixels: a 32-bit colour bitmap and a mask that is white
// where the pixel is fully transparent.
TIconHandle IconFromPixels(const TBGRAPixels& pixels) {
  // CreateSection sets colorBits to the bitmap's own pixel memory, so writing through the pointer
  // fills the bitmap. At 32 bits a row needs no padding, which is why one memcpy can copy the
  // whole image.
  void* colorBits = nullptr;
  TGdiObjectHandle<HBITMAP> color =
      CreateSection(pixels.Width, pixels.Height, 32, nullptr, 0, nullptr, &colorBits);
  std::memcpy(colorBits, pixels.Bits.data(), pixels.Bits.size());
  // Colour 0 is black and colour 1 is white, so a set bit in the mask means a transparent pixel.
  const RGBQUAD mono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  void* maskBits = nullptr;
  TGdiObjectHandle<HBITMAP> mask =
      CreateSection(pixels.Width, pixels.Height, 1, mono, 2, nullptr, &maskBits);
  const size_t stride = DibStride(pixels.Width, 1);
  for (int y = 0; y < pixels.Height; ++y) {
    auto* row = static_cast<uint8_t*>(maskBits) + stride * static_cast<size_t>(y);
    // The leftmost pixel is the highest bit of its byte: x = 10 gives byte 1 and bit 0x80 >> 2 =
    // 0x20. Bits are only ever set here, so the loop relies on the section starting out as zeros.
    for (int x = 0; x < pixels.Width; ++x)
      if (pixels.Bits[(static_cast<size_t>(y) * static_cast<size_t>(pixels.Width) +
                       static_cast<size_t>(x)) *
                          4 +
                      3] == 0)
        row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
  }
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color.Get();
  info.hbmMask = mask.Get();
  // CreateIconIndirect copies both bitmaps, so color and mask can be freed when this function
  // returns.
  TIconHandle icon(::CreateIconIndirect(&info));
  if (!icon) throw EOutOfMemory("Out of system resources");
  return icon;
}

// The ICO file of one 32-bit image (colour rows and mask rows bottom-up).
std::vector<uint8_t> IcoFromPixels(const TBGRAPixels& pixels, const std::vector<uint8_t>& mask) {
  const size_t w = static_cast<size_t>(pixels.Width), h = static_cast<size_t>(pixels.Height);
  const size_t maskStride = DibStride(pixels.Width, 1);
  std::vector<uint8_t> image;
  AppendLE32(image, 40);
  AppendLE32(image, static_cast<uint32_t>(w));
  // An icon's header counts the colour rows and the mask rows together, so a 32-pixel-high image
  // is stored as 64.
  AppendLE32(image, static_cast<uint32_t>(h * 2));
  AppendLE16(image, 1);
  AppendLE16(image, 32);
  for (int i = 0; i < 6; ++i) AppendLE32(image, 0);
  // The index is unsigned, so it is tested before it is decremented: h = 3 visits rows 2, 1, 0,
  // and h = 0 visits none.
  for (size_t y = h; y-- > 0;)
    image.insert(image.end(), pixels.Bits.begin() + static_cast<ptrdiff_t>(y * w * 4),
                 pixels.Bits.begin() + static_cast<ptrdiff_t>((y + 1) * w * 4));
  // Mask rows are copied at their full padded stride, so the caller must pass them top-down and
  // laid out by DibStride for this width.
  for (size_t y = h; y-- > 0;)
    image.insert(image.end(), mask.begin() + static_cast<ptrdiff_t>(y * maskStride),
                 mask.begin() + static_cast<ptrdiff_t>((y + 1) * maskStride));
  std::vector<uint8_t> file;
  AppendLE16(file, 0);
  AppendLE16(file, 1);  // icon
  AppendLE16(file, 1);  // one image
  // The size fields are single bytes, and the format writes 256 as 0.
  file.push_back(static_cast<uint8_t>(w >= 256 ? 0 : w));
  file.push_back(static_cast<uint8_t>(h >= 256 ? 0 : h));
  file.push_back(0);
  file.push_back(0);
  AppendLE16(file, 1);
  AppendLE16(file, 32);
  AppendLE32(file, static_cast<uint32_t>(image.size()));
  // The image data starts right after the 6-byte file header and the single 16-byte directory
  // entry, at offset 22.
  AppendLE32(file, 6 + 16);
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

}  // namespace

TClass TIcon::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TIcon, TGraphic>("TIcon");
  return &meta;
}

TIcon::TIcon() { FTransparent = true; }

TIcon::~TIcon() = default;

// The handle is built on first use from the first decoded frame and then kept in FHandle, which
// still owns what is returned. After ReleaseHandle, the next call builds a new one if frames
// exist.
HICON TIcon::GetHandle() {
  if (!FHandle && !FDecoded.Frames.empty()) FHandle = IconFromPixels(FDecoded.Frames[0].Pixels);
  return FHandle.Get();
}

void TIcon::SetHandle(HICON value) {
  // Setting the handle already held must not go on, because the steps below would discard the file
  // data it was built from.
  if (value == FHandle.Get()) return;
  int width = 0, height = 0;
  if (value) {
    ICONINFO info{};
    // The new handle is examined before any field changes, so a throw here leaves the current icon
    // as it was.
    if (!::GetIconInfo(value, &info)) throw EInvalidGraphic("Invalid icon handle");
    // GetIconInfo makes new bitmaps for the caller.
    TGdiObjectHandle<HBITMAP> color(info.hbmColor), mask(info.hbmMask);
    BITMAP bm{};
    if (::GetObjectW(mask.Get(), sizeof(bm), &bm)) {
      width = bm.bmWidth;
      // An icon without a colour bitmap stacks two masks in one bitmap of double height, so a
      // 32x64 mask means a 32x32 icon.
      height = color ? bm.bmHeight : bm.bmHeight / 2;
    }
  }
  FHandle.Reset(value);
  // The file and its frames describe the previous image; if they stayed, SaveToStream would write
  // that old file.
  FData.clear();
  FDecoded = {};
  FWidth = width;
  FHeight = height;
  Changed();
}

// The caller becomes responsible for destroying the handle. An icon that had no file then has
// nothing left to draw or save, though its width and height stay set.
HICON TIcon::ReleaseHandle() {
  // The icon stays drawable from its file when it has one.
  return FHandle.Release();
}

void TIcon::Assign(const TPersistent* source) {
  if (source == this) return;
  if (!source) {
    FHandle.Reset();
    FData.clear();
    FDecoded = {};
    FWidth = FHeight = 0;
    Changed();
    return;
  }
  const auto* from = dynamic_cast<const TIcon*>(source);
  if (!from) {
    TGraphic::Assign(source);
    return;
  }
  if (!from->FData.empty()) {
    // Only the file and its frames are copied; GetHandle later builds a separate handle for this
    // icon.
    FHandle.Reset();
    FData = from->FData;
    FDecoded = from->FDecoded;
    FWidth = from->FWidth;
    FHeight = from->FHeight;
    Changed();
  } else {
    // Each icon owns its handle, so a handle-only source is duplicated rather than shared.
    SetHandle(from->FHandle ? ::CopyIcon(from->FHandle.Get()) : nullptr);
  }
}

void TIcon::LoadFromStream(TStream& stream) {
  std::vector<uint8_t> bytes = ReadRemaining(stream);
  if (ImageFormatFromBytes(bytes.data(), bytes.size()) != TPictureFileFormat::pffICO)
    InvalidGraphic();
  // Decoding goes into a local, so the present image is replaced only once a frame is known to
  // exist.
  TDecodedPicture decoded = WicDecodePicture(bytes.data(), bytes.size());
  if (decoded.Frames.empty()) InvalidGraphic();
  FHandle.Reset();
  // The original bytes are kept so that saving writes the same file back, including images other
  // than the first frame, the only one drawn.
  FData = std::move(bytes);
  // The size has to be read before decoded is moved from below.
  FWidth = decoded.Frames[0].Pixels.Width;
  FHeight = decoded.Frames[0].Pixels.Height;
  FDecoded = std::move(decoded);
  Changed();
}

void TIcon::SaveToStream(TStream& stream) {
  if (!FData.empty()) {
    WriteBytes(stream, FData);
    return;
  }
  if (!FHandle) return;
  // Only the handle exists: its colour and mask bitmaps become a one-image ICO file.
  ICONINFO info{};
  if (!::GetIconInfo(FHandle.Get(), &info)) throw EInvalidGraphic("Invalid icon handle");
  TGdiObjectHandle<HBITMAP> color(info.hbmColor), mask(info.hbmMask);
  TBGRAPixels pixels;
  pixels.Width = FWidth;
  pixels.Height = FHeight;
  pixels.Bits.resize(static_cast<size_t>(FWidth) * 4 * static_cast<size_t>(FHeight));
  TScreenMemoryDC screen;
  BITMAPINFO bi{};
  // The negative height asks for top-down rows, the order IcoFromPixels expects before it flips
  // them.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), FWidth, -FHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  if (color)
    ::GetDIBits(screen.Get(), color.Get(), 0, static_cast<UINT>(FHeight), pixels.Bits.data(), &bi,
                DIB_RGB_COLORS);
  // A 1-bit GetDIBits also writes a two-entry colour table, and BITMAPINFO has room for just one
  // entry.
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[2];
  } mono{};
  mono.Header = {sizeof(BITMAPINFOHEADER), FWidth, -FHeight, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
  std::vector<uint8_t> maskRows(DibStride(FWidth, 1) * static_cast<size_t>(FHeight));
  ::GetDIBits(screen.Get(), mask.Get(), 0, static_cast<UINT>(FHeight), maskRows.data(),
              reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS);
  // Without alpha bytes the mask alone says what is transparent.
  bool anyAlpha = false;
  // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
  for (size_t i = 3; i < pixels.Bits.size(); i += 4) anyAlpha = anyAlpha || pixels.Bits[i] != 0;
  // Colour bitmaps without alpha read back as all zeros there, which would make the whole saved
  // image transparent. Each pixel therefore gets 0 where its mask bit is set and 255 elsewhere.
  if (!anyAlpha) {
    const size_t stride = DibStride(FWidth, 1);
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) {
        const bool clear = maskRows[stride * static_cast<size_t>(y) + static_cast<size_t>(x / 8)] &
                           (0x80 >> (x % 8));
        pixels
            .Bits[(static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x)) *
                      4 +
                  3] = clear ? 0 : 255;
      }
  }
  WriteBytes(stream, IcoFromPixels(pixels, maskRows));
}

// The icon is stretched to fill the rectangle. Drawing may create the handle through GetHandle,
// and an empty icon draws nothing.
void TIcon::Draw(TCanvas& canvas, const TRect& rect) {
  HICON icon = GetHandle();
  if (!icon) return;
  ::DrawIconEx(canvas.GetHandle(), rect.Left, rect.Top, icon, rect.Width(), rect.Height(), 0,
               nullptr, DI_NORMAL);
}

}  // namespace lectara
