// Picture files to and from 32-bit BGRA pixels through the Windows Imaging Component.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lectara {

enum class TPictureFileFormat : uint8_t {
  pffUnknown,
  pffBMP,
  pffPNG,
  pffJPEG,
  pffGIF,
  pffICO,
  pffEMF,
  pffWMF,  // placeable (with its 22-byte header) or plain
};

// The format that the signature at the start of the bytes names; pffUnknown for none.
TPictureFileFormat ImageFormatFromBytes(const void* data, size_t size);

// Pixels in rows from top to bottom, Width * 4 bytes a row with no padding, each pixel the
// bytes B, G, R, A with straight alpha (colours not premultiplied; 255 is opaque).
struct TBGRAPixels {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Bits;
  // True when some pixel is not fully opaque.
  bool HasTransparency() const;
};

// What happens to a GIF frame's area before the next frame is drawn.
enum class TGIFDisposal : uint8_t {
  gdNotSpecified = 0,
  gdKeep = 1,
  gdRestoreBackground = 2,
  gdRestorePrevious = 3,
};

struct TDecodedFrame {
  // Absent while a GIF frame is not decoded (TGIFImage decodes frames on demand).
  TBGRAPixels Pixels;
  // Place and size on the GIF's logical screen (its image descriptor), pixels; for other
  // formats the place is 0 and the size the pixels'.
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  // Whether a graphic control extension goes with the GIF frame; the next three come from it.
  bool HasGraphicControl = false;
  // Display time, 1/100 s; 0 without a graphic control extension.
  int32_t Delay = 0;
  // gdNotSpecified also for the undefined codes 4 to 7.
  TGIFDisposal Disposal = TGIFDisposal::gdNotSpecified;
  // The extension names a transparent colour index.
  bool Transparent = false;
  // The frame has no pixels: zero width or height, or no image data.
  bool Empty = false;
};

struct TDecodedPicture {
  TPictureFileFormat Format = TPictureFileFormat::pffUnknown;
  // A GIF's logical screen, or the first frame's size for other formats (pixels).
  int32_t Width = 0;
  int32_t Height = 0;
  // True when some pixel of some frame is not fully opaque (a PNG's alpha channel in use,
  // a GIF's transparent colour, an icon's mask).
  bool HasAlpha = false;
  // At least one: every frame of a GIF, every image of an icon, the one image otherwise.
  std::vector<TDecodedFrame> Frames;
};

// Limits that a decoder checks before it allocates: pixels of one frame, of all frames, and
// the number of frames. Larger pictures are refused as damaged ones are.
inline constexpr uint64_t kMaxFramePixelBytes = uint64_t{256} << 20;
inline constexpr uint64_t kMaxPicturePixelBytes = uint64_t{512} << 20;
inline constexpr uint32_t kMaxPictureFrames = 10000;

// Every failure of decoding raises EInvalidGraphic with one of these two messages: the bytes
// are empty, truncated, damaged or of a format WIC is not used for (EMF, WMF, unknown), or the
// picture's dimensions exceed the limits above.
inline constexpr const wchar_t* kInvalidPictureMessage = L"Invalid picture data";
inline constexpr const wchar_t* kPictureTooLargeMessage = L"Picture dimensions too large";
// Encoding raises EInvalidGraphicOperation with this message: a format other than BMP, PNG,
// JPEG and GIF, pixels whose buffer does not match their size, or a failure of the encoder.
inline constexpr const wchar_t* kCannotEncodePictureMessage = L"Cannot encode picture";

// Decodes BMP, PNG, JPEG, GIF or ICO bytes; reads nothing outside [data, data + size).
// Initialises COM on the calling thread for the call when needed and balances it.
TDecodedPicture WicDecodePicture(const void* data, size_t size);

// The frames of GIF bytes with every fact but their pixels (Pixels stay empty), and the
// logical screen (widened to the frames' extent when the file gives a smaller one). Checks
// what WicDecodePicture checks before it allocates, but not the pixels of all frames together:
// the frames are meant to be decoded one at a time.
TDecodedPicture WicReadGifFrames(const void* data, size_t size);

// The pixels of one frame (0-based) of a picture file, at the frame's own size; raises as
// WicDecodePicture does, also for an index beyond the frames the decoder finds.
TBGRAPixels WicDecodeFrame(const void* data, size_t size, uint32_t index);

// Encodes pixels as BMP, PNG (with alpha), JPEG (quality 1..100, clamped; alpha dropped) or
// GIF (one frame, colours reduced to a palette of at most 256; alpha dropped).
std::vector<uint8_t> WicEncodePicture(const TBGRAPixels& pixels, TPictureFileFormat format,
                                      int32_t jpegQuality = 90);

}  // namespace lectara
