// The platform's coded pictures: JPEG, PNG, GIF and WIC images over the imaging component.
#include "platform/Imaging.h"

#include <algorithm>
#include <cstring>

#include "platform/Graphics.Shared.h"
#include "platform/SysUtils.h"

namespace lectara {

using namespace graphics_detail;

namespace {

// Keeps a coded picture in two forms, the file's bytes in FData and the decoded frames in
// FPicture, beside a cached drawing made from the frames. Loading checks the format of the bytes
// with AcceptsFormat, decodes into locals and replaces the members last, so an exception on the
// way leaves the old picture in place. Saving writes FData as it stands and encodes only when it
// is empty. Code that changes pixels must therefore end in SetPixels or PixelsChanged, which drop
// the stale bytes and drawing. GIF frames after the first are decoded when they are drawn or asked
// for.
bool IsEncodable(TPictureFileFormat format) {
  return format == TPictureFileFormat::pffBMP || format == TPictureFileFormat::pffPNG ||
         format == TPictureFileFormat::pffJPEG || format == TPictureFileFormat::pffGIF;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCodedImage

TClass TCodedImage::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TCodedImage, TGraphic>("TCodedImage");
  return &meta;
}

// Returns a reference into the first frame, or to a shared empty object when there are no frames.
// The reference holds only until the frames are next replaced.
const TBGRAPixels& TCodedImage::GetPixels() const {
  static const TBGRAPixels empty;
  return FPicture.Frames.empty() ? empty : FPicture.Frames[0].Pixels;
}

void TCodedImage::Invalidate() { FDrawCache.reset(); }

// Does not call Changed, so a caller that wants the change reported does it itself, as Assign does
// for null.
void TCodedImage::Clear() {
  FData.clear();
  FPicture = {};
  Invalidate();
}

// The picture becomes a single frame with no file bytes, so the next save encodes it. Size and
// transparency must be read before pixels is moved into the frame.
void TCodedImage::SetPixels(TBGRAPixels pixels) {
  FData.clear();
  FPicture = {};
  FPicture.Format = EncodeFormat();
  FPicture.Width = pixels.Width;
  FPicture.Height = pixels.Height;
  FPicture.HasAlpha = pixels.HasTransparency();
  TDecodedFrame frame;
  frame.Width = pixels.Width;
  frame.Height = pixels.Height;
  frame.Pixels = std::move(pixels);
  FPicture.Frames.push_back(std::move(frame));
  Invalidate();
  Changed();
}

// Gives write access to the first frame. The caller must call PixelsChanged when done, or a save
// would still write the old file bytes and Draw would use the old cache.
TBGRAPixels& TCodedImage::EditPixels() {
  if (FPicture.Frames.empty()) throw EInvalidGraphicOperation("The image is empty");
  return FPicture.Frames[0].Pixels;
}

void TCodedImage::PixelsChanged() {
  FData.clear();
  Invalidate();
  Changed();
}

void TCodedImage::Assign(const TPersistent* source) {
  if (source == this) return;
  if (!source) {
    Clear();
    Changed();
    return;
  }
  // The exact class match makes the cast valid. Bytes and all frames are copied, so the copy saves
  // the same file without encoding again.
  if (source->ClassType() == ClassType()) {
    const auto& from = static_cast<const TCodedImage&>(*source);
    FData = from.FData;
    FPicture = from.FPicture;
    FTransparent = from.FTransparent;
    Invalidate();
    Changed();
    return;
  }
  // Between different image classes only the composed pixels carry over: the result has one frame
  // and is encoded in this class's own format.
  if (const auto* from = dynamic_cast<const TCodedImage*>(source)) {
    SetPixels(from->ComposedPixels());
    return;
  }
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    SetPixels(const_cast<TBitmap*>(bitmap)->ToPixels());
    return;
  }
  TGraphic::Assign(source);
}

void TCodedImage::AssignTo(TPersistent* dest) const {
  if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
    TBGRAPixels pixels = ComposedPixels();
    if (pixels.Width <= 0) {
      bitmap->Assign(nullptr);
      return;
    }
    // A bitmap has no alpha to draw with: transparent pixels become white.
    if (FPicture.HasAlpha)
      for (size_t i = 0; i + 3 < pixels.Bits.size(); i += 4) {
        // Blends over white, with 127 added to round to the nearest value: a channel of 100 at
        // alpha 128 gives (12800 + 32385 + 127) / 255 = 177, and at alpha 0 it gives 255.
        const unsigned a = pixels.Bits[i + 3];
        for (int c = 0; c < 3; ++c)
          pixels.Bits[i + c] =
              static_cast<uint8_t>((pixels.Bits[i + c] * a + 255 * (255 - a) + 127) / 255);
        pixels.Bits[i + 3] = 255;
      }
    bitmap->AssignPixels(pixels);
    return;
  }
  TGraphic::AssignTo(dest);
}

void TCodedImage::LoadFromStream(TStream& stream) {
  std::vector<uint8_t> bytes = ReadRemaining(stream);
  // Tested on the bytes before decoding, so a class refuses formats that the decoder could read
  // but that are not its own.
  if (!AcceptsFormat(ImageFormatFromBytes(bytes.data(), bytes.size()))) InvalidGraphic();
  TDecodedPicture decoded = WicDecodePicture(bytes.data(), bytes.size());
  if (decoded.Frames.empty()) InvalidGraphic();
  FData = std::move(bytes);
  FPicture = std::move(decoded);
  Invalidate();
  Changed();
}

// An empty picture writes nothing. The encoder gets the first frame only, and its result is kept
// in FData, so later saves write the same bytes until the pixels change.
void TCodedImage::SaveToStream(TStream& stream) {
  if (FPicture.Frames.empty()) return;
  if (FData.empty()) FData = WicEncodePicture(GetPixels(), EncodeFormat(), EncodeQuality());
  WriteBytes(stream, FData);
}

TBGRAPixels TCodedImage::ComposedPixels() const { return GetPixels(); }

void TCodedImage::Draw(TCanvas& canvas, const TRect& rect) {
  if (FPicture.Frames.empty()) return;
  // The composed pixels are needed only to make the cache.
  DrawPixels(canvas, rect, FDrawCache ? GetPixels() : ComposedPixels(), FPicture.HasAlpha,
             FDrawCache);
}

// ---------------------------------------------------------------------------------------------
// TJPEGImage

TClass TJPEGImage::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TJPEGImage, TCodedImage>("TJPEGImage");
  return &meta;
}

bool TJPEGImage::AcceptsFormat(TPictureFileFormat format) const {
  return format == TPictureFileFormat::pffJPEG;
}

void TJPEGImage::SetCompressionQuality(int value) {
  value = std::clamp(value, 1, 100);
  if (value == FQuality) return;
  FQuality = value;
  // Takes effect when the picture is next encoded, as on the platform.
}

// A palette goes only with jf8Bit, so switching to jf24Bit drops it.
void TJPEGImage::SetPixelFormat(TJPEGPixelFormat value) {
  if (value == FPixelFormat) return;
  FPixelFormat = value;
  if (value == TJPEGPixelFormat::jf24Bit) FPalette.Reset();
  Changed();
}

// Ignored unless the pixel format is already jf8Bit, so SetPixelFormat has to come first.
void TJPEGImage::SetPalette(HPALETTE value) {
  if (FPixelFormat != TJPEGPixelFormat::jf8Bit || value == FPalette.Get()) return;
  FPalette.Reset(value);
  Changed();
}

// The settings are copied before the base class calls Changed, so whoever is told sees them in
// place. The palette is dropped rather than copied; the test against this keeps self-assignment
// from losing it.
void TJPEGImage::Assign(const TPersistent* source) {
  if (const auto* from = dynamic_cast<const TJPEGImage*>(source); from && from != this) {
    FQuality = from->FQuality;
    FPixelFormat = from->FPixelFormat;
    FPalette.Reset();
  }
  TCodedImage::Assign(source);
}

// Reads what WriteData wrote: a length, then that many bytes. The body goes into a stream of its
// own because LoadFromStream reads to the end and would swallow whatever follows the picture.
void TJPEGImage::ReadData(TStream& stream) {
  const int32_t length = ReadLength(stream);
  TMemoryStream body;
  WriteBytes(body, ReadCounted(stream, length));
  // Writing left the position at the end; without the rewind there would be nothing to load.
  body.SetPosition(0);
  if (length == 0) {
    Assign(nullptr);
    return;
  }
  LoadFromStream(body);
}

// The length stands before the bytes, so the picture is first saved to memory to learn its size.
// An empty picture becomes a length of 0, which ReadData turns back into an empty one.
void TJPEGImage::WriteData(TStream& stream) {
  TMemoryStream body;
  SaveToStream(body);
  WriteInt32(stream, static_cast<int32_t>(body.GetSize()));
  if (body.GetSize() > 0) stream.WriteBuffer(body.Memory(), body.GetSize());
}

// ---------------------------------------------------------------------------------------------
// TPngImage

TClass TPngImage::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TPngImage, TCodedImage>("TPngImage");
  return &meta;
}

bool TPngImage::AcceptsFormat(TPictureFileFormat format) const {
  return format == TPictureFileFormat::pffPNG;
}

// Makes every pixel opaque, overwriting any alpha already there. The loop starts at 3 because
// alpha is the fourth byte of each pixel.
void TPngImage::CreateAlpha() {
  TBGRAPixels& pixels = EditPixels();
  for (size_t i = 3; i < pixels.Bits.size(); i += 4) pixels.Bits[i] = 255;
  FPicture.HasAlpha = true;
  PixelsChanged();
}

uint8_t TPngImage::GetAlpha(int x, int y) const {
  const TBGRAPixels& pixels = GetPixels();
  if (x < 0 || y < 0 || x >= pixels.Width || y >= pixels.Height)
    throw ERangeError("Range check error");
  // Rows follow each other without padding, four bytes a pixel: in a picture 10 wide, the alpha of
  // x 3, y 2 is at (2 * 10 + 3) * 4 + 3 = 95.
  return pixels
      .Bits[(static_cast<size_t>(y) * static_cast<size_t>(pixels.Width) + static_cast<size_t>(x)) *
                4 +
            3];
}

// Each call drops the file bytes and the cached drawing, so SetAlphaChannel suits changes to many
// pixels better.
void TPngImage::SetAlpha(int x, int y, uint8_t value) {
  TBGRAPixels& pixels = EditPixels();
  if (x < 0 || y < 0 || x >= pixels.Width || y >= pixels.Height)
    throw ERangeError("Range check error");
  pixels
      .Bits[(static_cast<size_t>(y) * static_cast<size_t>(pixels.Width) + static_cast<size_t>(x)) *
                4 +
            3] = value;
  FPicture.HasAlpha = true;
  PixelsChanged();
}

// Takes one byte per pixel, row by row from the top: a 10 by 4 picture has 160 bytes of pixels and
// needs exactly 40 entries.
void TPngImage::SetAlphaChannel(const std::vector<uint8_t>& alpha) {
  TBGRAPixels& pixels = EditPixels();
  if (alpha.size() * 4 != pixels.Bits.size()) throw ERangeError("Range check error");
  for (size_t i = 0; i < alpha.size(); ++i) pixels.Bits[i * 4 + 3] = alpha[i];
  FPicture.HasAlpha = true;
  PixelsChanged();
}

// ---------------------------------------------------------------------------------------------
// TGIFImage

TClass TGIFImage::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TGIFImage, TCodedImage>("TGIFImage");
  return &meta;
}

bool TGIFImage::AcceptsFormat(TPictureFileFormat format) const {
  return format == TPictureFileFormat::pffGIF;
}

void TGIFImage::LoadFromStream(TStream& stream) {
  std::vector<uint8_t> bytes = ReadRemaining(stream);
  if (!AcceptsFormat(ImageFormatFromBytes(bytes.data(), bytes.size()))) InvalidGraphic();
  TDecodedPicture picture = WicReadGifFrames(bytes.data(), bytes.size());
  // The first frame is decoded now: it is what the picture shows when not animated, and a
  // file whose first frame does not decode is refused as damaged.
  TDecodedFrame& first = picture.Frames[0];
  // An empty first frame shows nothing, so the picture has to count as transparent.
  if (first.Empty) {
    picture.HasAlpha = true;
  } else {
    first.Pixels = WicDecodeFrame(bytes.data(), bytes.size(), 0);
    // Screen that the first frame leaves uncovered is transparent, even if the frame itself is
    // opaque: on a screen 100 wide, a frame with Left 10 leaves a strip of 10 columns.
    const bool coversScreen = first.Left == 0 && first.Top == 0 &&
                              first.Pixels.Width >= picture.Width &&
                              first.Pixels.Height >= picture.Height;
    picture.HasAlpha = picture.HasAlpha || !coversScreen || first.Pixels.HasTransparency();
  }
  // The bytes are needed after loading too: DecodedPixels decodes later frames from them.
  FData = std::move(bytes);
  FPicture = std::move(picture);
  Invalidate();
  Changed();
}

const TDecodedFrame& TGIFImage::GetFrame(int index) const {
  if (index < 0 || index >= GetFrameCount())
    throw EListError(L"List index out of bounds (" + std::to_wstring(index) + L")");
  return FPicture.Frames[static_cast<size_t>(index)];
}

// Gives the frame's own pixels, without its offset on the screen. A later frame of a loaded file
// is decoded anew on each call and not stored; DrawFrame avoids the repeat by keeping a bitmap.
TBGRAPixels TGIFImage::DecodedPixels(int index) const {
  const TDecodedFrame& frame = GetFrame(index);
  if (frame.Empty) return {};
  // Frames made from pixels (not loaded) hold them; so does a loaded first frame.
  if (!frame.Pixels.Bits.empty() || FData.empty()) return frame.Pixels;
  return WicDecodeFrame(FData.data(), FData.size(), static_cast<uint32_t>(index));
}

// Places one frame at its offset on an otherwise transparent picture of the logical screen's size,
// at least 1 by 1. Earlier frames are not drawn beneath it.
TBGRAPixels TGIFImage::FramePixels(int index) const {
  const TDecodedFrame& frame = GetFrame(index);
  const TBGRAPixels pixels = DecodedPixels(index);
  TBGRAPixels out;
  out.Width = std::max(FPicture.Width, 1);
  out.Height = std::max(FPicture.Height, 1);
  out.Bits.assign(static_cast<size_t>(out.Width) * 4 * static_cast<size_t>(out.Height), 0);
  // Clipped to the logical screen: a frame may claim to lie partly outside it.
  for (int y = 0; y < pixels.Height; ++y) {
    // With Top at -2, rows 0 and 1 of the frame are skipped and row 2 lands on row 0.
    const int ty = frame.Top + y;
    if (ty < 0 || ty >= out.Height) continue;
    for (int x = 0; x < pixels.Width; ++x) {
      const int tx = frame.Left + x;
      if (tx < 0 || tx >= out.Width) continue;
      std::memcpy(&out.Bits[(static_cast<size_t>(ty) * static_cast<size_t>(out.Width) +
                             static_cast<size_t>(tx)) *
                            4],
                  &pixels.Bits[(static_cast<size_t>(y) * static_cast<size_t>(pixels.Width) +
                                static_cast<size_t>(x)) *
                               4],
                  4);
    }
  }
  return out;
}

// The frame's own pixels fill rect, so the caller has to allow for the frame's Left and Top. The
// first draw decodes the frame; later ones use the bitmap and the Alpha remembered with it, and
// pass empty pixels.
void TGIFImage::DrawFrame(TCanvas& canvas, const TRect& rect, int index) {
  GetFrame(index);  // raises outside the frames
  if (FDrawings.size() < FPicture.Frames.size()) FDrawings.resize(FPicture.Frames.size());
  TFrameDrawing& drawing = FDrawings[static_cast<size_t>(index)];
  if (drawing.Undecodable) return;
  TBGRAPixels pixels;
  if (!drawing.Bitmap) {
    try {
      pixels = DecodedPixels(index);
    } catch (const EInvalidGraphic&) {
      // A frame damaged past the first one: the animation goes on without it.
      drawing.Undecodable = true;
      return;
    }
    if (pixels.Width <= 0 || pixels.Height <= 0) return;
    drawing.Alpha = pixels.HasTransparency();
  }
  DrawPixels(canvas, rect, pixels, drawing.Alpha, drawing.Bitmap);
}

// Frees one frame's bitmap but keeps its Undecodable mark. The next DrawFrame decodes the frame
// again, and an index without a drawing is ignored.
void TGIFImage::Dormant(int index) {
  if (index >= 0 && static_cast<size_t>(index) < FDrawings.size())
    FDrawings[static_cast<size_t>(index)].Bitmap.reset();
}

int TGIFImage::GetDecodedFrameCount() const {
  return static_cast<int>(
      std::count_if(FDrawings.begin(), FDrawings.end(),
                    [](const TFrameDrawing& d) { return d.Bitmap != nullptr; }));
}

// The per-frame drawings belong to the old frames and must go along with the base class's cache.
void TGIFImage::Invalidate() {
  TCodedImage::Invalidate();
  FDrawings.clear();
}

// ---------------------------------------------------------------------------------------------
// TWICImage

TClass TWICImage::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TWICImage, TCodedImage>("TWICImage");
  return &meta;
}

// Icons can be loaded but not encoded, hence the separate test.
bool TWICImage::AcceptsFormat(TPictureFileFormat format) const {
  return IsEncodable(format) || format == TPictureFileFormat::pffICO;
}

void TWICImage::LoadFromStream(TStream& stream) {
  TCodedImage::LoadFromStream(stream);
  // A loaded icon leaves FEncodeFormat at its earlier value, since it cannot be written as an
  // icon.
  if (IsEncodable(FPicture.Format)) FEncodeFormat = FPicture.Format;
}

// An empty image reports the format chosen for encoding, a filled one the format it holds; a
// loaded icon gives wifOther.
TWICImageFormat TWICImage::GetImageFormat() const {
  switch (GetEmpty() ? FEncodeFormat : FPicture.Format) {
    case TPictureFileFormat::pffBMP:
      return TWICImageFormat::wifBmp;
    case TPictureFileFormat::pffPNG:
      return TWICImageFormat::wifPng;
    case TPictureFileFormat::pffJPEG:
      return TWICImageFormat::wifJpeg;
    case TPictureFileFormat::pffGIF:
      return TWICImageFormat::wifGif;
    default:
      return TWICImageFormat::wifOther;
  }
}

void TWICImage::SetImageFormat(TWICImageFormat value) {
  // Indexed by the value of TWICImageFormat, so the order here must match that enum.
  static constexpr TPictureFileFormat kFormats[] = {
      TPictureFileFormat::pffBMP, TPictureFileFormat::pffPNG, TPictureFileFormat::pffJPEG,
      TPictureFileFormat::pffGIF};
  if (static_cast<size_t>(value) >= std::size(kFormats))
    throw EInvalidGraphicOperation(kCannotEncodePictureMessage);
  const TPictureFileFormat format = kFormats[static_cast<size_t>(value)];
  // Both are compared because they can differ: after loading an icon FEncodeFormat may already be
  // PNG, yet choosing PNG must still convert the picture.
  if (format == FEncodeFormat && format == FPicture.Format) return;
  FEncodeFormat = format;
  if (GetEmpty()) return;
  FPicture.Format = format;
  // Drops the old file's bytes, so the next save encodes in the new format.
  PixelsChanged();
}

}  // namespace lectara
