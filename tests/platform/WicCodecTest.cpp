// Picture decoding and encoding through WIC: signatures, round trips, GIF frames, damaged bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/GuardedBytes.h"
#include "common/TestGifs.h"
#include "platform/SysUtils.h"
#include "platform/WicCodec.h"
#include "platform/Win32.h"

#include <objbase.h>

namespace lectara {
namespace {

using TBytes = std::vector<uint8_t>;

// Taking int lets character literals and hex bytes mix in one list; each value keeps only its low
// 8 bits.
TBytes Bytes(std::initializer_list<int> values) {
  TBytes result;
  for (int v : values) result.push_back(static_cast<uint8_t>(v));
  return result;
}

void PutLE16(TBytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so 40 goes out as 28 00 00 00 in hex, the order that the DIB header and the icon
// directory use.
void PutLE32(TBytes& out, uint32_t v) {
  PutLE16(out, v & 0xFFFF);
  PutLE16(out, v >> 16);
}
// Overwrites four bytes in place and leaves the length alone. The offset is not checked, so offset
// + 4 must not pass the end of the vector.
void SetLE32(TBytes& out, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 3x2 picture, each pixel B, G, R, A.
TBGRAPixels MakePixels(std::initializer_list<uint32_t> argb) {
  // The size is fixed, so the list must hold exactly six colours; a shorter or longer one would
  // leave Bits out of step with Width and Height.
  TBGRAPixels p;
  p.Width = 3;
  p.Height = 2;
  // Low byte first turns the value 0x8000FF00 into the bytes 00 FF 00 80.
  for (uint32_t c : argb) {
    p.Bits.push_back(static_cast<uint8_t>(c));
    p.Bits.push_back(static_cast<uint8_t>(c >> 8));
    p.Bits.push_back(static_cast<uint8_t>(c >> 16));
    p.Bits.push_back(static_cast<uint8_t>(c >> 24));
  }
  return p;
}

// Every alpha here is 0xFF, so formats that drop alpha can still be compared with it.
const TBGRAPixels kVivid = MakePixels(
    {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808040});
// The third pixel is fully transparent yet keeps its blue. A codec that premultiplied or cleared
// hidden colours would change it, and the PNG rows that allow no difference would fail.
const TBGRAPixels kTranslucent = MakePixels(
    {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x40FFFFFF, 0xFF000000, 0xC0808040});
// Close colours, as JPEG's chroma subsampling would smear vivid ones across the 2x2 block.
const TBGRAPixels kSoft = MakePixels(
    {0xFF806040, 0xFF846444, 0xFF886848, 0xFF7C5C3C, 0xFF806040, 0xFF846444});

// Walks both pictures with one index bounded by a, so b must hold at least as many bytes;
// RoundTrips asserts the byte count before calling it.
int MaxChannelDifference(const TBGRAPixels& a, const TBGRAPixels& b, bool withAlpha) {
  int worst = 0;
  for (size_t i = 0; i < a.Bits.size(); ++i) {
    if (!withAlpha && i % 4 == 3) continue;
    worst = std::max(worst, std::abs(int(a.Bits[i]) - int(b.Bits[i])));
  }
  return worst;
}

TEST(WicCodec, ImageFormatFromBytes) {
  // The shortest data that reaches the end of the EMF signature: record type 1 at offset 0 and the
  // signature at offset 40 make 44 bytes.
  TBytes emf(44, 0);
  SetLE32(emf, 0, 1);
  std::memcpy(&emf[40], " EMF", 4);
  struct Case {
    TBytes Data;
    TPictureFileFormat Expected;
  };
  // Most rows expecting pffUnknown are near misses of a valid one: a PNG signature cut to four
  // bytes, a bare BM, an icon directory that counts no images, and a GIF version that does not
  // exist.
  const Case kCases[] = {
      {Bytes({0x89, 'P', 'N', 'G', 13, 10, 26, 10}), TPictureFileFormat::pffPNG},
      {Bytes({0xFF, 0xD8, 0xFF, 0xE0}), TPictureFileFormat::pffJPEG},
      {Bytes({'G', 'I', 'F', '8', '9', 'a'}), TPictureFileFormat::pffGIF},
      {Bytes({'G', 'I', 'F', '8', '7', 'a'}), TPictureFileFormat::pffGIF},
      {Bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), TPictureFileFormat::pffBMP},
      {Bytes({0, 0, 1, 0, 1, 0}), TPictureFileFormat::pffICO},
      {emf, TPictureFileFormat::pffEMF},
      {Bytes({0xD7, 0xCD, 0xC6, 0x9A}), TPictureFileFormat::pffWMF},
      {Bytes({1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), TPictureFileFormat::pffWMF},
      {Bytes({0x89, 'P', 'N', 'G'}), TPictureFileFormat::pffUnknown},
      {Bytes({'B', 'M'}), TPictureFileFormat::pffUnknown},
      {Bytes({0, 0, 1, 0, 0, 0}), TPictureFileFormat::pffUnknown},
      {Bytes({'G', 'I', 'F', '9', '0', 'a'}), TPictureFileFormat::pffUnknown},
      {TBytes(), TPictureFileFormat::pffUnknown},
  };
  for (size_t i = 0; i < std::size(kCases); ++i)
    EXPECT_EQ(ImageFormatFromBytes(kCases[i].Data.data(), kCases[i].Data.size()), kCases[i].Expected)
        << "row " << i;
  // A null pointer with a non-zero length has to be answered without reading through it.
  EXPECT_EQ(ImageFormatFromBytes(nullptr, 10), TPictureFileFormat::pffUnknown);
}

TEST(WicCodec, RoundTrips) {
  struct Case {
    TPictureFileFormat Format;
    const TBGRAPixels* Pixels;
    int Tolerance;    // largest difference of a colour channel
    bool KeepsAlpha;  // alpha compared too, and HasAlpha reported
  };
  const Case kCases[] = {
      {TPictureFileFormat::pffPNG, &kVivid, 0, true},
      {TPictureFileFormat::pffPNG, &kTranslucent, 0, true},
      {TPictureFileFormat::pffBMP, &kVivid, 0, false},
      {TPictureFileFormat::pffGIF, &kVivid, 0, false},
      {TPictureFileFormat::pffJPEG, &kSoft, 12, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.Format));
    // The format is checked twice below, once from the encoded bytes alone and once as the decoder
    // reports it, so the two cannot disagree unnoticed.
    const TBytes encoded = WicEncodePicture(*c.Pixels, c.Format, 95);
    EXPECT_EQ(ImageFormatFromBytes(encoded.data(), encoded.size()), c.Format);
    const TDecodedPicture decoded = WicDecodePicture(encoded.data(), encoded.size());
    EXPECT_EQ(decoded.Format, c.Format);
    // Asserted rather than expected, as Frames[0] is indexed below.
    ASSERT_EQ(decoded.Frames.size(), 1u);
    EXPECT_EQ(decoded.Width, 3);
    EXPECT_EQ(decoded.Height, 2);
    const TBGRAPixels& back = decoded.Frames[0].Pixels;
    ASSERT_EQ(back.Width, 3);
    ASSERT_EQ(back.Height, 2);
    // 3 * 2 pixels of 4 bytes, with no padding between rows.
    ASSERT_EQ(back.Bits.size(), 24u);
    EXPECT_LE(MaxChannelDifference(*c.Pixels, back, c.KeepsAlpha), c.Tolerance);
    // The expected flag comes from the source pixels, so the PNG rows can share this line although
    // one picture is opaque and the other is not.
    if (c.KeepsAlpha) EXPECT_EQ(decoded.HasAlpha, c.Pixels->HasTransparency());
    else EXPECT_FALSE(decoded.HasAlpha);
  }
}

TEST(WicCodec, JpegQualityNeverGrowsTheFileWhenLowered) {
  TBGRAPixels noise;
  noise.Width = noise.Height = 32;
  for (int i = 0; i < 32 * 32; ++i) {
    // Steps of 7919 modulo 251 scatter neighbouring values: 0, 138, 25 and so on. Such noise has
    // plenty of fine detail for a low quality to discard, where a flat picture might give files of
    // nearly equal size.
    const uint8_t v = static_cast<uint8_t>((i * 7919) % 251);
    // Written as B, G, R, A with the green wrapping at 256: for i = 1 the bytes are 138, 158, 117,
    // 255.
    noise.Bits.insert(noise.Bits.end(), {v, static_cast<uint8_t>(v * 3), static_cast<uint8_t>(255 - v), 255});
  }
  const size_t low = WicEncodePicture(noise, TPictureFileFormat::pffJPEG, 10).size();
  const size_t high = WicEncodePicture(noise, TPictureFileFormat::pffJPEG, 100).size();
  // Wine's JPEG encoder ignores the quality and gives equal sizes; Windows' gives low < high.
  EXPECT_LE(low, high);
  // Without this, two empty results would satisfy the comparison above.
  EXPECT_GT(low, 0u);
}

TEST(WicCodec, EncodeRefusesBadInput) {
  // 23 bytes where a 3x2 picture needs 24.
  TBGRAPixels shortBits = kVivid;
  shortBits.Bits.pop_back();
  TBGRAPixels empty;
  struct Case {
    const TBGRAPixels* Pixels;
    TPictureFileFormat Format;
  };
  // The first two rows are wrong in their pixels and ask for a good format; the last three have
  // good pixels, so only the format can be the reason for refusal. Icons can be decoded but not
  // encoded.
  const Case kCases[] = {
      {&shortBits, TPictureFileFormat::pffPNG},
      {&empty, TPictureFileFormat::pffPNG},
      {&kVivid, TPictureFileFormat::pffEMF},
      {&kVivid, TPictureFileFormat::pffICO},
      {&kVivid, TPictureFileFormat::pffUnknown},
  };
  for (const Case& c : kCases) EXPECT_THROW(WicEncodePicture(*c.Pixels, c.Format), EInvalidGraphicOperation);
}

// ---------------------------------------------------------------------------------------------
// GIF bytes written by hand, so the decoder is tested on a file no encoder of ours made.

using test::MakeGif;
using test::TGifFrame;

// Gives back the 0xAARRGGBB form that MakePixels takes, so results compare directly with colour
// literals. In a picture 3 wide, pixel (1, 1) starts at byte (1 * 3 + 1) * 4 = 16. The coordinates
// are not checked.
uint32_t PixelAt(const TBGRAPixels& p, int x, int y) {
  const uint8_t* b = &p.Bits[(size_t(y) * p.Width + x) * 4];
  return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

// Each row gives left, top, width, height, delay, disposal, transparent index (-1 for none) and
// the palette indices. Indices 0 to 3 are red, green, blue and white.
const std::vector<TGifFrame> kTwoFrames = {
    {0, 0, 3, 2, 10, 1, -1, {0, 1, 2, 3, 0, 1}},
    {1, 1, 2, 1, 25, 2, 3, {2, 3}},
};

TEST(WicCodec, GifFramesWithDelaysAndPositions) {
  const TBytes gif = MakeGif(3, 2, kTwoFrames);
  const TDecodedPicture picture = WicDecodePicture(gif.data(), gif.size());
  EXPECT_EQ(picture.Format, TPictureFileFormat::pffGIF);
  EXPECT_EQ(picture.Width, 3);
  EXPECT_EQ(picture.Height, 2);
  ASSERT_EQ(picture.Frames.size(), 2u);

  const TDecodedFrame& first = picture.Frames[0];
  // GIF counts delays in hundredths of a second, and the decoder hands the number on unconverted.
  EXPECT_EQ(first.Delay, 10);
  EXPECT_EQ(first.Disposal, TGIFDisposal::gdKeep);
  EXPECT_EQ(first.Left, 0);
  EXPECT_EQ(first.Top, 0);
  ASSERT_EQ(first.Pixels.Width, 3);
  ASSERT_EQ(first.Pixels.Height, 2);
  // Index 3 is opaque white in this frame, which has no transparent index; in the second frame the
  // same index is transparent.
  const uint32_t kExpected[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelAt(first.Pixels, i % 3, i / 3), kExpected[i]) << i;

  const TDecodedFrame& second = picture.Frames[1];
  EXPECT_EQ(second.Delay, 25);
  EXPECT_EQ(second.Disposal, TGIFDisposal::gdRestoreBackground);
  EXPECT_EQ(second.Left, 1);
  EXPECT_EQ(second.Top, 1);
  // A frame keeps its own 2x1 size and is not composed onto the 3x2 screen; whoever draws it must
  // apply Left, Top and Disposal.
  ASSERT_EQ(second.Pixels.Width, 2);
  ASSERT_EQ(second.Pixels.Height, 1);
  EXPECT_EQ(PixelAt(second.Pixels, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(second.Pixels, 1, 0) >> 24, 0u);  // the transparent index
  // One transparent pixel in one frame is enough to set the flag for the whole picture.
  EXPECT_TRUE(picture.HasAlpha);
}

// An icon of two images: a 3x2 PNG and a 2x2 32-bit DIB whose colour rows are bottom-up and
// whose alpha makes one pixel transparent.
TBytes MakeIcon() {
  const TBytes png = WicEncodePicture(kTranslucent, TPictureFileFormat::pffPNG);
  TBytes dib;
  // A 40-byte info header: its own size, width, height, planes and bits per pixel, then six fields
  // left at zero.
  PutLE32(dib, 40);
  PutLE32(dib, 2);
  PutLE32(dib, 4);  // twice the height: colour rows, then mask rows
  PutLE16(dib, 1);
  PutLE16(dib, 32);
  for (int i = 0; i < 6; ++i) PutLE32(dib, 0);
  const uint32_t rows[4] = {0xFF0000FF, 0x00000000, 0xFF00FF00, 0xFFFF0000};  // bottom row first
  for (uint32_t argb : rows) PutLE32(dib, argb);
  // A mask row of 2 pixels needs 2 bits but is padded to 4 bytes, so two zero values cover both
  // rows.
  for (int i = 0; i < 2; ++i) PutLE32(dib, 0);  // mask rows, 32-bit aligned, all opaque

  TBytes ico = Bytes({0, 0, 1, 0, 2, 0});
  const TBytes* images[2] = {&png, &dib};
  const int sizes[2][2] = {{3, 2}, {2, 2}};
  // The image data begins after the 6-byte header and two 16-byte directory entries, at 38; the
  // DIB then follows at 38 plus the size of the PNG.
  uint32_t offset = 6 + 2 * 16;
  for (int i = 0; i < 2; ++i) {
    ico.insert(ico.end(), {static_cast<uint8_t>(sizes[i][0]), static_cast<uint8_t>(sizes[i][1]), 0, 0});
    PutLE16(ico, 1);
    PutLE16(ico, 32);
    PutLE32(ico, static_cast<uint32_t>(images[i]->size()));
    PutLE32(ico, offset);
    offset += static_cast<uint32_t>(images[i]->size());
  }
  // Must append in the order of the directory entries, or the offsets written above would point at
  // the wrong image.
  for (const TBytes* image : images) ico.insert(ico.end(), image->begin(), image->end());
  return ico;
}

TEST(WicCodec, IconImages) {
  const TBytes ico = MakeIcon();
  ASSERT_EQ(ImageFormatFromBytes(ico.data(), ico.size()), TPictureFileFormat::pffICO);
  const TDecodedPicture picture = WicDecodePicture(ico.data(), ico.size());
  ASSERT_EQ(picture.Frames.size(), 2u);
  EXPECT_EQ(picture.Width, 3);
  EXPECT_EQ(picture.Height, 2);
  EXPECT_TRUE(picture.HasAlpha);
  EXPECT_EQ(MaxChannelDifference(picture.Frames[0].Pixels, kTranslucent, true), 0);
  const TBGRAPixels& dib = picture.Frames[1].Pixels;
  ASSERT_EQ(dib.Width, 2);
  ASSERT_EQ(dib.Height, 2);
  // Rows come back top-down: green and red, stored last, are row 0, while blue, stored first, is
  // row 1.
  EXPECT_EQ(PixelAt(dib, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(dib, 1, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(dib, 0, 1), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(dib, 1, 1) >> 24, 0u);
}

// ---------------------------------------------------------------------------------------------
// Damaged and hostile bytes.

using test::TGuardedBytes;

// Decodes guarded bytes; answers the message of EInvalidGraphic, or "" on success.
std::wstring DecodeOutcome(const TBytes& bytes) {
  const TGuardedBytes guarded(bytes);
  try {
    // The picture itself is dropped; only success or the message counts. Any other exception type
    // passes through and fails the calling test.
    WicDecodePicture(guarded.Data(), bytes.size());
    return L"";
  } catch (const EInvalidGraphic& e) {
    return e.Message();
  }
}

// Makes a new file on each call, so every BMP case below damages one thing only.
TBytes EncodedBmp() { return WicEncodePicture(kVivid, TPictureFileFormat::pffBMP); }

TEST(WicCodec, DamagedBytesFailCleanly) {
  const TBytes png = WicEncodePicture(kVivid, TPictureFileFormat::pffPNG);
  TBytes truncatedPng(png.begin(), png.begin() + png.size() / 2);
  // Width and height are big-endian at offsets 16 and 20, after the signature and the chunk's
  // length and type. The chunk's checksum is not updated, yet the row expects the too-large
  // message, so the size must be judged before the checksum.
  TBytes pngHuge = png;  // IHDR 100000 x 100000
  pngHuge[16] = 0, pngHuge[17] = 1, pngHuge[18] = 0x86, pngHuge[19] = 0xA0;
  pngHuge[20] = 0, pngHuge[21] = 1, pngHuge[22] = 0x86, pngHuge[23] = 0xA0;

  // A limit checked by plain multiplication would see 0 bytes and let this picture through.
  TBytes pngWrapping = png;  // IHDR 2^31 x 2^31: width * height * 4 wraps to 0 in 64 bits
  pngWrapping[16] = pngWrapping[20] = 0x80;
  pngWrapping[17] = pngWrapping[18] = pngWrapping[19] = 0;
  pngWrapping[21] = pngWrapping[22] = pngWrapping[23] = 0;

  // BMP fields patched below, by offset: 2 file size, 10 start of the pixels, 14 info header size,
  // 18 width.
  TBytes bmpHugeWidth = EncodedBmp();
  SetLE32(bmpHugeWidth, 18, 0x7FFFFFFF);
  TBytes bmpHugeHeader = EncodedBmp();
  SetLE32(bmpHugeHeader, 14, 0x7FFFFFFF);
  TBytes bmpOffsetOutside = EncodedBmp();
  // So close to the top of 32 bits that adding 16 already wraps to 0, so a bounds check made in 32
  // bits could pass.
  SetLE32(bmpOffsetOutside, 10, 0xFFFFFFF0);
  TBytes bmpHugeFileSize = EncodedBmp();  // a file-size field that no reader needs
  SetLE32(bmpHugeFileSize, 2, 0xFFFFFFFF);
  TBytes bmpHeaderOnly = EncodedBmp();
  // Ends inside the width field, which takes bytes 18 to 21.
  bmpHeaderOnly.resize(20);

  const TBytes gifHugeScreen = MakeGif(65535, 65535, kTwoFrames);
  std::vector<TGifFrame> hugeFrame = kTwoFrames;
  // The screen stays 3x2, so checking the screen size alone would miss a frame of 1.6 billion
  // pixels.
  hugeFrame[1].Width = hugeFrame[1].Height = 40000;
  const TBytes gifHugeFrame = MakeGif(3, 2, hugeFrame);
  const TBytes gifNoFrames = MakeGif(3, 2, {});

  // SOI, then a frame header of 65535 x 65535.
  const TBytes jpegHuge = Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 0x11, 0});
  // Start and end markers only: the signature is that of a JPEG, but nothing states a size.
  const TBytes jpegNoFrame = Bytes({0xFF, 0xD8, 0xFF, 0xD9});

  // One directory entry and nothing more: the file ends at byte 22, exactly where the entry claims
  // that 1000 bytes of image begin.
  TBytes icoOutside = Bytes({0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0});
  PutLE32(icoOutside, 1000);  // bytes of the image
  PutLE32(icoOutside, 22);    // offset of the image

  // Three entries would need 6 + 3 * 16 = 54 bytes, and there are 10.
  const TBytes icoShort = Bytes({0, 0, 1, 0, 3, 0, 16, 16, 0, 0});

  struct Case {
    const char* Name;
    const TBytes* Data;
    const wchar_t* Message;
  };
  const TBytes empty;
  const TBytes garbage = Bytes({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
  const Case kCases[] = {
      {"empty", &empty, kInvalidPictureMessage},
      {"ico truncated directory", &icoShort, kInvalidPictureMessage},
      {"garbage", &garbage, kInvalidPictureMessage},
      {"truncated png", &truncatedPng, kInvalidPictureMessage},
      {"png 100000 square", &pngHuge, kPictureTooLargeMessage},
      {"png 2^31 square", &pngWrapping, kPictureTooLargeMessage},
      {"bmp huge width", &bmpHugeWidth, kPictureTooLargeMessage},
      {"bmp huge header size", &bmpHugeHeader, kInvalidPictureMessage},
      {"bmp pixels outside", &bmpOffsetOutside, kInvalidPictureMessage},
      {"bmp huge file size", &bmpHugeFileSize, L""},
      {"bmp header only", &bmpHeaderOnly, kInvalidPictureMessage},
      {"gif huge screen", &gifHugeScreen, kPictureTooLargeMessage},
      {"gif huge frame", &gifHugeFrame, kPictureTooLargeMessage},
      {"gif without frames", &gifNoFrames, kInvalidPictureMessage},
      {"jpeg huge", &jpegHuge, kPictureTooLargeMessage},
      {"jpeg without frame", &jpegNoFrame, kInvalidPictureMessage},
      {"ico outside", &icoOutside, kInvalidPictureMessage},
  };
  // An empty expected message means that the bytes must decode, as in the huge file size row.
  for (const Case& c : kCases) EXPECT_EQ(DecodeOutcome(*c.Data), c.Message) << c.Name;
  EXPECT_THROW(WicDecodePicture(nullptr, 10), EInvalidGraphic);
}

// Every prefix of small valid files either decodes to the right size or fails cleanly, and
// none is read past its end.
TEST(WicCodec, EveryTruncationFailsCleanly) {
  const TBytes files[] = {
      MakeIcon(),
      WicEncodePicture(kTranslucent, TPictureFileFormat::pffPNG),
      WicEncodePicture(kVivid, TPictureFileFormat::pffGIF),
      EncodedBmp(),
      MakeGif(3, 2, kTwoFrames),
  };
  for (const TBytes& file : files) {
    // Starts at no bytes at all and stops one short of the whole file.
    for (size_t length = 0; length < file.size(); ++length) {
      const TBytes prefix(file.begin(), file.begin() + length);
      // Guarded anew for each prefix, so that the guard sits at the end of that very length.
      const TGuardedBytes guarded(prefix);
      try {
        const TDecodedPicture picture = WicDecodePicture(guarded.Data(), prefix.size());
        // A prefix that still decodes must give full pixel buffers, even if part of the picture
        // was lost.
        for (const TDecodedFrame& frame : picture.Frames)
          EXPECT_EQ(frame.Pixels.Bits.size(), size_t(frame.Pixels.Width) * frame.Pixels.Height * 4);
      } catch (const EInvalidGraphic&) {
      }
    }
  }
}

TEST(WicCodec, ComInitialisationIsBalanced) {
  // Encoded on the test's own thread, so that decoding is the first use of the codec on the fresh
  // one.
  const TBytes png = WicEncodePicture(kVivid, TPictureFileFormat::pffPNG);
  // A fresh thread: the codec's apartment must be gone afterwards, so the thread can still
  // choose the multithreaded one.
  HRESULT after = E_FAIL;
  std::thread fresh([&] {
    WicDecodePicture(png.data(), png.size());
    // S_OK means that COM was not initialised on this thread. A leftover single-threaded apartment
    // would give RPC_E_CHANGED_MODE, and a leftover multithreaded one S_FALSE.
    after = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(after)) ::CoUninitialize();
  });
  fresh.join();
  EXPECT_EQ(after, S_OK);

  // A thread already in the multithreaded apartment keeps it and may still decode.
  bool decoded = false;
  std::thread mta([&] {
    // Leaving early keeps decoded false, which fails the test; the value of after would not show
    // it, as it still holds the first thread's result.
    if (FAILED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
    decoded = WicDecodePicture(png.data(), png.size()).Frames.size() == 1;
    ::CoUninitialize();
    // Asks for the other kind of apartment once this thread has undone its own initialisation. If
    // the decoder had left an extra one behind, the thread would still be multithreaded and this
    // would fail.
    after = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(after)) ::CoUninitialize();
  });
  mta.join();
  EXPECT_TRUE(decoded);
  EXPECT_EQ(after, S_OK);
}

}  // namespace
}  // namespace lectara
