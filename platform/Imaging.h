// The platform's coded pictures: JPEG, PNG, GIF and WIC images, decoded and encoded through
// the Windows Imaging Component and drawn from their 32-bit pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "platform/WicCodec.h"

namespace lectara {

// A picture kept as its file bytes and their decoded pixels. Saving writes the bytes as loaded;
// a picture whose pixels changed (or that came from another graphic) is encoded again first.
class TCodedImage : public TGraphic {
  LECTARA_CLASS(TCodedImage)
 public:
  int GetWidth() const override { return FPicture.Width; }
  int GetHeight() const override { return FPicture.Height; }
  bool GetEmpty() const override { return FPicture.Frames.empty(); }

  // Same class: a copy; a bitmap or another coded image: its pixels; nullptr: empty.
  void Assign(const TPersistent* source) override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  // The first frame's pixels (straight alpha); empty when the image is empty.
  const TBGRAPixels& GetPixels() const;
  // True when some pixel is not fully opaque.
  bool GetHasAlpha() const { return FPicture.HasAlpha; }
  // The file form the bytes have (pffUnknown when empty).
  TPictureFileFormat GetFileFormat() const { return FPicture.Format; }

 protected:
  // Whether a loaded file of that format belongs to this class.
  virtual bool AcceptsFormat(TPictureFileFormat format) const = 0;
  // The format the pixels are encoded in when the bytes must be made again.
  virtual TPictureFileFormat EncodeFormat() const = 0;
  virtual int32_t EncodeQuality() const { return 90; }

  void AssignTo(TPersistent* dest) const override;
  void Draw(TCanvas& canvas, const TRect& rect) override;

  // Replaces the picture by one frame of these pixels; the bytes are made again on saving.
  void SetPixels(TBGRAPixels pixels);
  // Edits the first frame's pixels; call PixelsChanged afterwards.
  TBGRAPixels& EditPixels();
  void PixelsChanged();
  void Clear();
  // Drops what was derived from the picture for drawing; called at every change.
  virtual void Invalidate();
  // The pixels drawn: a frame put on a picture-sized area (GIF frames may be smaller).
  virtual TBGRAPixels ComposedPixels() const;

  std::vector<uint8_t> FData;  // the file bytes; empty when they must be encoded again
  TDecodedPicture FPicture;

 private:
  std::unique_ptr<TBitmap> FDrawCache;  // premultiplied pf32bit copy for drawing
};

enum class TJPEGPixelFormat : uint8_t { jf24Bit, jf8Bit };

// A JPEG picture. In a component stream a 4-byte length goes before the file bytes.
class TJPEGImage : public TCodedImage {
  LECTARA_CLASS(TJPEGImage)
 public:
  TJPEGImage() = default;
  // 1..100, used when the picture is encoded again.
  int GetCompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int value);
  TJPEGPixelFormat GetPixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TJPEGPixelFormat value);
  HPALETTE GetPalette() const override { return FPalette.Get(); }
  // Kept only in jf8Bit format.
  void SetPalette(HPALETTE value) override;
  void Assign(const TPersistent* source) override;
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) override;

 protected:
  bool AcceptsFormat(TPictureFileFormat format) const override;
  TPictureFileFormat EncodeFormat() const override { return TPictureFileFormat::pffJPEG; }
  int32_t EncodeQuality() const override { return FQuality; }

 private:
  int FQuality = 90;
  TJPEGPixelFormat FPixelFormat = TJPEGPixelFormat::jf24Bit;
  TGdiObjectHandle<HPALETTE> FPalette;
};

// A PNG picture, with an alpha channel when some pixel is not opaque.
class TPngImage : public TCodedImage {
  LECTARA_CLASS(TPngImage)
 public:
  TPngImage() = default;
  bool GetTransparent() const override { return GetHasAlpha(); }
  // Gives the picture an alpha channel, every pixel opaque.
  void CreateAlpha();
  // Alpha of pixel (x, y), 0-based from the top left; 255 is opaque.
  uint8_t GetAlpha(int x, int y) const;
  void SetAlpha(int x, int y, uint8_t value);
  // Every pixel's alpha at once: one byte a pixel, rows from the top; raises ERangeError
  // when the count is not Width * Height.
  void SetAlphaChannel(const std::vector<uint8_t>& alpha);

 protected:
  bool AcceptsFormat(TPictureFileFormat format) const override;
  TPictureFileFormat EncodeFormat() const override { return TPictureFileFormat::pffPNG; }
};

// A GIF picture: its logical screen (Width, Height) and its frames, each with its place, its
// graphic control extension's facts and whether it is empty. Only the first frame's pixels
// are kept from loading on; the others are decoded from the file bytes when drawn and kept
// until made dormant, so a long animation holds one or two frames at a time.
class TGIFImage : public TCodedImage {
  LECTARA_CLASS(TGIFImage)
 public:
  TGIFImage() = default;
  bool GetTransparent() const override { return GetHasAlpha(); }
  void LoadFromStream(TStream& stream) override;

  int GetFrameCount() const { return static_cast<int>(FPicture.Frames.size()); }
  // The facts of a frame (index 0-based); its Pixels are the first frame's only. Raises
  // EListError outside the frames.
  const TDecodedFrame& GetFrame(int index) const;
  // The pixels of a frame put on the logical screen (transparent elsewhere), decoded for the
  // call; raises EInvalidGraphic when the frame's bytes do not decode.
  TBGRAPixels FramePixels(int index) const;
  // Stretches the frame's own pixels into Rect, blended where they are transparent. The
  // frame is decoded when it is not yet, and stays decoded until Dormant. An empty frame, or
  // one whose bytes do not decode, draws nothing. Raises EListError outside the frames.
  void DrawFrame(TCanvas& canvas, const TRect& rect, int index);
  // Releases what drawing the frame decoded (nothing happens outside the frames).
  void Dormant(int index);
  // The number of frames held decoded for drawing.
  int GetDecodedFrameCount() const;

 protected:
  bool AcceptsFormat(TPictureFileFormat format) const override;
  TPictureFileFormat EncodeFormat() const override { return TPictureFileFormat::pffGIF; }
  TBGRAPixels ComposedPixels() const override { return FramePixels(0); }
  void Invalidate() override;

 private:
  // The pixels of a frame: the first frame's as kept, another's decoded from the bytes.
  TBGRAPixels DecodedPixels(int index) const;

  struct TFrameDrawing {
    std::unique_ptr<TBitmap> Bitmap;  // premultiplied when Alpha
    bool Alpha = false;
    bool Undecodable = false;
  };
  std::vector<TFrameDrawing> FDrawings;  // by frame, grown when a frame is first drawn
};

// Values and order as the platform's.
enum class TWICImageFormat : uint8_t {
  wifBmp,
  wifPng,
  wifJpeg,
  wifGif,
  wifTiff,
  wifWMPhoto,
  wifOther
};

// Any picture the imaging component decodes; ImageFormat says which.
class TWICImage : public TCodedImage {
  LECTARA_CLASS(TWICImage)
 public:
  TWICImage() = default;
  bool GetTransparent() const override { return GetHasAlpha(); }
  // wifBmp for an empty image.
  TWICImageFormat GetImageFormat() const;
  // Encodes the pixels in the new format: BMP, PNG, JPEG or GIF (EInvalidGraphicOperation
  // for another).
  void SetImageFormat(TWICImageFormat value);
  void LoadFromStream(TStream& stream) override;

 protected:
  bool AcceptsFormat(TPictureFileFormat format) const override;
  TPictureFileFormat EncodeFormat() const override { return FEncodeFormat; }

 private:
  TPictureFileFormat FEncodeFormat = TPictureFileFormat::pffBMP;
};

}  // namespace lectara
