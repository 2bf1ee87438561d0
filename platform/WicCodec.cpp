// Picture files to and from 32-bit BGRA pixels through the Windows Imaging Component.
#include "platform/WicCodec.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/SysUtils.h"
#include "platform/Win32.h"

#include <wincodec.h>

namespace lectara {

namespace {

// ---------------------------------------------------------------------------------------------
// Bounded reading of the input bytes.

class TByteView {
public:
  TByteView(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  size_t Size() const { return FSize; }
  // The test on offset comes first so that FSize - offset cannot wrap, and no sum is formed that
  // could overflow. With 10 bytes, offset 8 and count 3 the answer is false, as 3 > 2; offset 10
  // with count 0 is still true.
  bool Has(size_t offset, size_t count) const { return offset <= FSize && count <= FSize - offset; }
  // Callers check Has() first; out of range reads answer 0 rather than reading past the end.
  uint8_t U8(size_t offset) const { return Has(offset, 1) ? FData[offset] : 0; }
  uint32_t LE16(size_t offset) const { return Has(offset, 2) ? FData[offset] | FData[offset + 1] << 8 : 0; }
  uint32_t BE16(size_t offset) const { return Has(offset, 2) ? FData[offset] << 8 | FData[offset + 1] : 0; }
  // Built from 16-bit halves that are already unsigned 32-bit, so the shift by 16 cannot touch a
  // sign bit. The bytes 01 02 03 04 read as 0x04030201 here and as 0x01020304 in BE32.
  uint32_t LE32(size_t offset) const {
    return Has(offset, 4) ? LE16(offset) | LE16(offset + 2) << 16 : 0;
  }
  uint32_t BE32(size_t offset) const {
    return Has(offset, 4) ? BE16(offset) << 16 | BE16(offset + 2) : 0;
  }
  bool Matches(size_t offset, const void* bytes, size_t count) const {
    return Has(offset, count) && std::memcmp(FData + offset, bytes, count) == 0;
  }
  // Makes no range check of its own: the caller must have had Has(offset, count) answer true. The
  // slice points into the same bytes and does not own them.
  TByteView Slice(size_t offset, size_t count) const { return {FData + offset, count}; }

private:
  const uint8_t* FData;
  size_t FSize;
};

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

[[noreturn]] void RaiseInvalid() { throw EInvalidGraphic(kInvalidPictureMessage); }
[[noreturn]] void RaiseTooLarge() { throw EInvalidGraphic(kPictureTooLargeMessage); }
[[noreturn]] void RaiseCannotEncode() { throw EInvalidGraphicOperation(kCannotEncodePictureMessage); }

// ---------------------------------------------------------------------------------------------
// Dimensions read from the file headers, so that a hostile size is refused before any decoder
// (ours or the system's) allocates for it.

class TSizeBudget {
public:
  // A budget for pictures decoded one frame at a time checks each frame and the number of
  // frames, not the pixels of all frames together.
  enum class TScope : uint8_t { AllFrames, EachFrame };
  explicit TSizeBudget(TScope scope = TScope::AllFrames) : FScope(scope) {}

  void AddFrame(uint64_t width, uint64_t height) {
    if (width == 0 || height == 0) RaiseInvalid();
    // Divided, not multiplied: two 32-bit sides could overflow even 64 bits once times 4.
    if (width > kMaxFramePixelBytes / 4 / height) RaiseTooLarge();
    // The check above leaves the product at kMaxFramePixelBytes at most, so it cannot overflow. In
    // the EachFrame scope FTotal stays 0, and only the single frame and the count are limited.
    if (FScope == TScope::AllFrames) FTotal += width * height * 4;
    AddEmptyFrame();
  }
  // A frame with no pixels still counts towards the number of frames.
  void AddEmptyFrame() {
    // AddFrame comes through here too, after adding its pixels, so both totals are tested in one
    // place. Exactly kMaxPictureFrames frames pass; the next one raises.
    if (FTotal > kMaxPicturePixelBytes || ++FFrames > kMaxPictureFrames) RaiseTooLarge();
  }

private:
  TScope FScope;
  uint64_t FTotal = 0;
  uint32_t FFrames = 0;
};

void CheckPngHeader(const TByteView& in, TSizeBudget& budget) {
  // Signature, then the IHDR chunk: length 13, type, width and height big-endian.
  if (!in.Matches(0, kPngSignature, 8) || !in.Has(8, 8 + 13) || !in.Matches(12, "IHDR", 4))
    RaiseInvalid();
  // The chunk length takes bytes 8 to 11 and the type bytes 12 to 15, so the width starts at 16
  // and the height at 20. AddFrame refuses a zero side.
  budget.AddFrame(in.BE32(16), in.BE32(20));
}

// Steps from marker segment to marker segment until one of them gives the frame's size. Leaving
// the loop in any way other than through a frame header, be it the end of the bytes, a byte that
// is not 0xFF or the start of the scan, ends in RaiseInvalid.
void CheckJpegHeader(const TByteView& in, TSizeBudget& budget) {
  // The first two bytes are the start-of-image marker, which has no length field.
  size_t pos = 2;
  while (in.Has(pos, 4) && in.U8(pos) == 0xFF) {
    const uint8_t marker = in.U8(pos + 1);
    // Only one byte is skipped, since the second 0xFF may itself be the prefix of the marker: FF
    // FF C0 is read as FF C0 on the next round.
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without length
      pos += 2;
      continue;
    }
    // The three codes left out lie in the same range but stand for Huffman tables, a reserved
    // extension and arithmetic coding conditions, so their segments hold no picture size.
    const bool isFrameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                               marker != 0xC8 && marker != 0xCC;
    if (isFrameHeader) {
      if (!in.Has(pos, 9)) RaiseInvalid();
      // After the marker come two length bytes and one precision byte, then the height at +5 and
      // the width at +7. The height is stored first, hence the swapped order of the offsets.
      budget.AddFrame(in.BE16(pos + 7), in.BE16(pos + 5));
      return;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // scan data or end before any frame header
    // The stored length counts its own two bytes but not the marker: a segment at 2 with length 16
    // is followed by one at 20. Even a length of 0 moves on by 2, so the loop must end.
    pos += 2 + in.BE16(pos + 2);
  }
  RaiseInvalid();
}

// The frames of a GIF as its blocks describe them, and its logical screen.
struct TGifLayout {
  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;
  std::vector<TDecodedFrame> Frames;  // no pixels
};

// Walks the blocks of a GIF: each image with its descriptor and the graphic control extension
// before it, budgeting every image. A file cut short ends the walk (the frames before the cut
// may still decode).
TGifLayout ReadGifLayout(const TByteView& in, TSizeBudget& budget) {
  // Six bytes of signature and seven of screen description; the flags of the global colour table
  // are at offset 10.
  if (!in.Has(0, 13)) RaiseInvalid();
  TGifLayout layout;
  layout.ScreenWidth = static_cast<int32_t>(in.LE16(6));
  layout.ScreenHeight = static_cast<int32_t>(in.LE16(8));
  if (uint64_t{in.LE16(6)} * in.LE16(8) * 4 > kMaxFramePixelBytes) RaiseTooLarge();
  auto colorTableSize = [](uint8_t flags) -> size_t {
    // Bit 7 says that a table follows, and the low three bits n give 2^(n+1) entries of three
    // bytes. Flags 0x87 mean 3 << 8 = 768 bytes, 0x80 mean 3 << 1 = 6.
    return (flags & 0x80) ? size_t{3} << ((flags & 7) + 1) : 0;
  };
  // Each sub-block is a length byte and that many bytes; a length of 0 closes the chain. In a file
  // cut short the returned position may lie past the end, which the Has test of the main loop then
  // notices.
  auto skipSubBlocks = [&](size_t pos) {
    while (in.Has(pos, 1)) {
      const size_t length = in.U8(pos);
      pos += 1 + length;
      if (length == 0) break;
    }
    return pos;
  };
  size_t pos = 13 + colorTableSize(in.U8(10));
  TDecodedFrame next;  // what the extensions read so far say of the next image
  while (in.Has(pos, 1)) {
    const uint8_t introducer = in.U8(pos);
    if (introducer == 0x2C) {
      if (!in.Has(pos, 10)) break;
      // The image takes over the delay, disposal and transparency gathered so far. Clearing next
      // at once keeps them from leaking into a later image that has no graphic control of its own.
      TDecodedFrame frame = next;
      next = {};
      frame.Left = static_cast<int32_t>(in.LE16(pos + 1));
      frame.Top = static_cast<int32_t>(in.LE16(pos + 3));
      frame.Width = static_cast<int32_t>(in.LE16(pos + 5));
      frame.Height = static_cast<int32_t>(in.LE16(pos + 7));
      pos += 10 + colorTableSize(in.U8(pos + 9)) + 1;  // + the LZW minimum code size
      // A zero byte where the first sub-block should start closes the chain at once, so the image
      // has no data. This must be read before skipSubBlocks moves pos on.
      const bool hasData = in.Has(pos, 1) && in.U8(pos) != 0;
      pos = skipSubBlocks(pos);
      frame.Empty = frame.Width == 0 || frame.Height == 0 || !hasData;
      // AddFrame raises on a zero side, so an empty image goes through AddEmptyFrame instead: it
      // counts as a frame without making the whole file invalid.
      if (frame.Empty)
        budget.AddEmptyFrame();
      else
        budget.AddFrame(static_cast<uint64_t>(frame.Width), static_cast<uint64_t>(frame.Height));
      layout.Frames.push_back(std::move(frame));
    } else if (introducer == 0x21) {
      // At the very end of the bytes U8 answers 0, which matches neither label below; the skip
      // then runs past the end and the walk stops.
      const uint8_t label = in.U8(pos + 1);
      // Graphic control: block size (at least 4), flags, delay, transparent index.
      if (label == 0xF9 && in.Has(pos + 2, 5) && in.U8(pos + 2) >= 4) {
        const uint8_t flags = in.U8(pos + 3);
        next.HasGraphicControl = true;
        next.Delay = static_cast<int32_t>(in.LE16(pos + 4));
        // The disposal is in bits 2 to 4 and the transparency flag in bit 0. Flags 0x09 give
        // disposal 2 with transparency; the values 4 to 7 are taken as not specified.
        const uint8_t disposal = (flags >> 2) & 7;
        next.Disposal =
            disposal <= 3 ? static_cast<TGIFDisposal>(disposal) : TGIFDisposal::gdNotSpecified;
        next.Transparent = (flags & 1) != 0;
      } else if (label == 0x01) {
        next = {};  // the extension belonged to this plain-text block, not to an image
      }
      // The sub-blocks start right after the introducer and the label. The graphic control data
      // read above is itself such a sub-block, so known and unknown extensions are skipped in the
      // same way.
      pos = skipSubBlocks(pos + 2);
    } else {
      break;  // trailer, or bytes that are no block
    }
  }
  if (layout.Frames.empty()) RaiseInvalid();
  // A file that gives a smaller screen gets the extent of its frames; frames placed far
  // outside a small screen would make the composed picture huge.
  for (const TDecodedFrame& frame : layout.Frames) {
    if (frame.Empty) continue;
    // A screen 100 wide with a frame at 80 that is 50 wide becomes 130 wide. Both terms come from
    // 16-bit fields, so the sum fits in 32 bits. The screen only grows here, which is why its size
    // is checked once more after the loop.
    layout.ScreenWidth = std::max(layout.ScreenWidth, frame.Left + frame.Width);
    layout.ScreenHeight = std::max(layout.ScreenHeight, frame.Top + frame.Height);
  }
  if (static_cast<uint64_t>(layout.ScreenWidth) * static_cast<uint64_t>(layout.ScreenHeight) * 4 >
      kMaxFramePixelBytes)
    RaiseTooLarge();
  return layout;
}

// Width and height of a device-independent bitmap's header at `offset`; icons store twice the
// height (colour rows and mask rows).
void CheckDibHeader(const TByteView& in, size_t offset, bool iconHeight, TSizeBudget& budget) {
  if (!in.Has(offset, 4)) RaiseInvalid();
  const uint32_t headerSize = in.LE32(offset);
  if (headerSize < 12 || !in.Has(offset, headerSize)) RaiseInvalid();
  int64_t width, height;
  // The 12-byte core header stores 16-bit unsigned sides; the longer headers store signed 32-bit
  // ones at +4 and +8, which is why at least 16 bytes are asked for below.
  if (headerSize == 12) {
    width = in.LE16(offset + 4);
    height = in.LE16(offset + 6);
  } else {
    if (headerSize < 16) RaiseInvalid();
    width = static_cast<int32_t>(in.LE32(offset + 4));
    height = static_cast<int32_t>(in.LE32(offset + 8));
  }
  // In 64 bits even the lowest 32-bit value can be negated.
  if (height < 0) height = -height;  // rows stored top-down
  // An icon image of 32 rows has a stored height of 64. A stored height of 1 becomes 0, which
  // AddFrame refuses.
  if (iconHeight) height /= 2;
  // A negative width must stop here, since the cast to unsigned below would turn it into a huge
  // one.
  if (width <= 0) RaiseInvalid();
  budget.AddFrame(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
}

void CheckBmpHeader(const TByteView& in, TSizeBudget& budget) {
  if (!in.Has(0, 14)) RaiseInvalid();
  CheckDibHeader(in, 14, false, budget);
  if (in.LE32(10) >= in.Size()) RaiseInvalid();  // the pixels start outside the file
}

// Checks every image that the directory lists and adds each to the same budget. The directory
// starts at byte 6 with 16 bytes per entry; an entry holds the image's byte count at +8 and its
// position in the file at +12.
void CheckIcoHeader(const TByteView& in, TSizeBudget& budget) {
  const uint32_t count = in.LE16(4);
  if (count == 0 || !in.Has(6, size_t{16} * count)) RaiseInvalid();
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = 6 + size_t{16} * i;
    const uint32_t bytes = in.LE32(entry + 8), offset = in.LE32(entry + 12);
    // Slice relies on this test. The header checks then see only the image's own bytes, so one
    // image cannot borrow data from its neighbour.
    if (!in.Has(offset, bytes)) RaiseInvalid();
    const TByteView image = in.Slice(offset, bytes);
    if (image.Matches(0, kPngSignature, 8))
      CheckPngHeader(image, budget);
    else
      CheckDibHeader(image, 0, true, budget);
  }
}

// The budget is taken by value, so what the header check counts does not reach the caller's
// budget. WicDecodeFrame uses its own afterwards for the decoded frame, which is thus not counted
// twice. Formats without a case here are refused.
void CheckHeader(TPictureFileFormat format, const TByteView& in, TSizeBudget budget) {
  switch (format) {
    case TPictureFileFormat::pffPNG: CheckPngHeader(in, budget); break;
    case TPictureFileFormat::pffJPEG: CheckJpegHeader(in, budget); break;
    case TPictureFileFormat::pffGIF:
      ReadGifLayout(in, budget);
      break;
    case TPictureFileFormat::pffBMP: CheckBmpHeader(in, budget); break;
    case TPictureFileFormat::pffICO: CheckIcoHeader(in, budget); break;
    default: RaiseInvalid();
  }
}

// ---------------------------------------------------------------------------------------------
// COM.

// COM for the calling thread for the time of one call: balanced when this call initialised
// it (S_OK) or added a reference (S_FALSE); a thread already in another apartment keeps it.
class TComScope {
public:
  TComScope() : FBalance(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~TComScope() {
    if (FBalance) ::CoUninitialize();
  }
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;

private:
  bool FBalance;
};

// Owns one reference to a COM object and releases it on destruction. Moving hands the reference
// over without touching the count; copying is ruled out because two owners would release the same
// reference twice.
template <class T>
class TComPtr {
public:
  TComPtr() = default;
  ~TComPtr() { Reset(); }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  TComPtr(TComPtr&& other) noexcept : FPtr(other.FPtr) { other.FPtr = nullptr; }
  TComPtr& operator=(TComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      FPtr = other.FPtr;
      other.FPtr = nullptr;
    }
    return *this;
  }
  T* operator->() const { return FPtr; }
  T* Get() const { return FPtr; }
  // For calls that return an interface through a pointer argument. The reference held so far is
  // released first, as the callee overwrites the pointer.
  T** Put() {
    Reset();
    return &FPtr;
  }
  void Reset() {
    if (FPtr) FPtr->Release();
    FPtr = nullptr;
  }

private:
  T* FPtr = nullptr;
};

void CheckDecode(HRESULT hr) {
  if (FAILED(hr)) RaiseInvalid();
}
void CheckEncode(HRESULT hr) {
  if (FAILED(hr)) RaiseCannotEncode();
}

// The check decides which exception a failure raises: CheckDecode gives EInvalidGraphic,
// CheckEncode gives EInvalidGraphicOperation. COM must be initialised on the thread, so callers
// create a TComScope first.
TComPtr<IWICImagingFactory> CreateFactory(void (*check)(HRESULT)) {
  TComPtr<IWICImagingFactory> factory;
  check(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Put())));
  return factory;
}

// Null marks a format that is not handled through WIC here, such as EMF or WMF. The decoding side
// uses that as its test for support; the encoder rules such formats out before it dereferences the
// result.
const GUID* ContainerFormat(TPictureFileFormat format) {
  switch (format) {
    case TPictureFileFormat::pffBMP: return &GUID_ContainerFormatBmp;
    case TPictureFileFormat::pffPNG: return &GUID_ContainerFormatPng;
    case TPictureFileFormat::pffJPEG: return &GUID_ContainerFormatJpeg;
    case TPictureFileFormat::pffGIF: return &GUID_ContainerFormatGif;
    case TPictureFileFormat::pffICO: return &GUID_ContainerFormatIco;
    default: return nullptr;
  }
}

void DecodeFrame(IWICImagingFactory* factory, IWICBitmapFrameDecode* source, TSizeBudget& budget,
                 TBGRAPixels& pixels) {
  UINT width = 0, height = 0;
  CheckDecode(source->GetSize(&width, &height));
  // The size the decoder reports is budgeted again, before the buffer is allocated, as it need not
  // agree with what the header check read.
  budget.AddFrame(width, height);

  TComPtr<IWICFormatConverter> converter;
  CheckDecode(factory->CreateFormatConverter(converter.Put()));
  // Whatever the frame's own layout, the result has four bytes per pixel in the order blue, green,
  // red, alpha, with no padding between rows. HasTransparency and DistinctColors depend on this.
  CheckDecode(converter->Initialize(source, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                    nullptr, 0.0, WICBitmapPaletteTypeCustom));
  pixels.Width = static_cast<int32_t>(width);
  pixels.Height = static_cast<int32_t>(height);
  pixels.Bits.resize(size_t{width} * height * 4);
  CheckDecode(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.Bits.size()),
                                    pixels.Bits.data()));
}

// A decoder over the bytes, which must stay in place while it is used; the bytes' header is
// checked against the budget first.
struct TOpenDecoder {
  // Members are destroyed in reverse order, so the decoder goes before the stream it reads and the
  // factory goes last.
  TComPtr<IWICImagingFactory> Factory;
  TComPtr<IWICStream> Stream;
  TComPtr<IWICBitmapDecoder> Decoder;
  UINT FrameCount = 0;
};

// The size is narrowed to a DWORD for the stream, so callers must have refused anything above
// MAXDWORD. They also keep a TComScope alive for as long as the opened decoder exists.
void OpenDecoder(const void* data, size_t size, TPictureFileFormat format, TOpenDecoder& open) {
  const GUID* container = ContainerFormat(format);
  if (!container) RaiseInvalid();
  open.Factory = CreateFactory(CheckDecode);
  CheckDecode(open.Factory->CreateStream(open.Stream.Put()));
  // The stream only reads: the bytes are never written through it.
  CheckDecode(open.Stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)),
                                                static_cast<DWORD>(size)));
  // The decoder is picked by the format found in the bytes, the same one whose header check has
  // run.
  CheckDecode(open.Factory->CreateDecoder(*container, nullptr, open.Decoder.Put()));
  CheckDecode(open.Decoder->Initialize(open.Stream.Get(), WICDecodeMetadataCacheOnDemand));
  CheckDecode(open.Decoder->GetFrameCount(&open.FrameCount));
  // With no frames refused here, WicDecodePicture may read Frames[0] without a test.
  if (open.FrameCount == 0) RaiseInvalid();
  if (open.FrameCount > kMaxPictureFrames) RaiseTooLarge();
}

void DecodeFrameAt(TOpenDecoder& open, UINT index, TSizeBudget& budget, TBGRAPixels& pixels) {
  TComPtr<IWICBitmapFrameDecode> source;
  CheckDecode(open.Decoder->GetFrame(index, source.Put()));
  DecodeFrame(open.Factory.Get(), source.Get(), budget, pixels);
}

// The opaque colours of the pixels when there are no more than `limit`, else none: a picture
// with few colours keeps them exactly instead of getting a quantised palette.
std::vector<WICColor> DistinctColors(const TBGRAPixels& pixels, size_t limit) {
  std::unordered_set<WICColor> seen;
  std::vector<WICColor> colors;
  for (size_t i = 0; i + 3 < pixels.Bits.size(); i += 4) {
    // Alpha is replaced by 0xFF, so pixels that differ only in alpha count as one colour. The
    // bytes 10 20 30 in memory order give 0xFF302010.
    const WICColor color = 0xFF000000u | uint32_t{pixels.Bits[i + 2]} << 16 |
                           uint32_t{pixels.Bits[i + 1]} << 8 | pixels.Bits[i];
    if (!seen.insert(color).second) continue;
    // Reached only for a colour not seen before: with a limit of 256, the 257th distinct colour
    // gives the empty result and ends the scan early.
    if (colors.size() == limit) return {};
    colors.push_back(color);
  }
  return colors;
}

}  // namespace

TPictureFileFormat ImageFormatFromBytes(const void* data, size_t size) {
  if (!data) return TPictureFileFormat::pffUnknown;
  const TByteView in(static_cast<const uint8_t*>(data), size);
  if (in.Matches(0, kPngSignature, 8)) return TPictureFileFormat::pffPNG;
  if (in.Matches(0, "\xFF\xD8\xFF", 3)) return TPictureFileFormat::pffJPEG;
  if (in.Matches(0, "GIF87a", 6) || in.Matches(0, "GIF89a", 6)) return TPictureFileFormat::pffGIF;
  if (in.Matches(0, "BM", 2) && in.Has(0, 14)) return TPictureFileFormat::pffBMP;
  // Icons have no signature text, so three fields must agree: a reserved 0, the type 1 and a count
  // that is not 0. Cursors have type 2 and do not match.
  if (in.Has(0, 6) && in.LE16(0) == 0 && in.LE16(2) == 1 && in.LE16(4) != 0)
    return TPictureFileFormat::pffICO;
  if (in.Has(0, 44) && in.LE32(0) == 1 /* EMR_HEADER */ && in.Matches(40, " EMF", 4))
    return TPictureFileFormat::pffEMF;
  if (in.Has(0, 4) && in.LE32(0) == 0x9AC6CDD7) return TPictureFileFormat::pffWMF;  // placeable
  // A metafile without the placeable header is known by its type (1 or 2), its header size of 9
  // words and its version, 0x0100 or 0x0300.
  if (in.Has(0, 18) && (in.LE16(0) == 1 || in.LE16(0) == 2) && in.LE16(2) == 9 &&
      (in.LE16(4) == 0x0100 || in.LE16(4) == 0x0300))
    return TPictureFileFormat::pffWMF;
  return TPictureFileFormat::pffUnknown;
}

bool TBGRAPixels::HasTransparency() const {
  // Alpha is the fourth byte of each pixel, hence the start at 3. No pixels at all means no
  // transparency.
  for (size_t i = 3; i < Bits.size(); i += 4)
    if (Bits[i] != 0xFF) return true;
  return false;
}

TDecodedPicture WicDecodePicture(const void* data, size_t size) {
  if (!data || size == 0 || size > MAXDWORD) RaiseInvalid();
  const TByteView in(static_cast<const uint8_t*>(data), size);
  TDecodedPicture picture;
  picture.Format = ImageFormatFromBytes(data, size);
  if (!ContainerFormat(picture.Format)) RaiseInvalid();
  const bool isGif = picture.Format == TPictureFileFormat::pffGIF;
  TGifLayout layout;
  if (isGif) {
    // This budget serves the walk over the blocks alone; decoding below starts a fresh one, or
    // each frame would be counted twice.
    TSizeBudget budget;
    layout = ReadGifLayout(in, budget);
  } else {
    CheckHeader(picture.Format, in, TSizeBudget());
  }

  // Declared before the objects that hold COM references, so it is destroyed after them: they must
  // be released before COM is closed for the thread.
  TComScope com;
  TOpenDecoder open;
  OpenDecoder(data, size, picture.Format, open);
  TSizeBudget budget;
  picture.Frames.resize(open.FrameCount);
  for (UINT i = 0; i < open.FrameCount; ++i) {
    TDecodedFrame& frame = picture.Frames[i];
    // Position, delay and disposal come from the block walk, the pixels from the decoder. The two
    // may disagree on the number of frames; a frame beyond the layout keeps default values and
    // takes its size from its pixels.
    if (isGif && i < layout.Frames.size()) frame = layout.Frames[i];
    DecodeFrameAt(open, i, budget, frame.Pixels);
    if (!isGif || i >= layout.Frames.size()) {
      frame.Width = frame.Pixels.Width;
      frame.Height = frame.Pixels.Height;
    }
    // Once one frame has shown transparency, the pixels of later frames are no longer scanned.
    picture.HasAlpha = picture.HasAlpha || frame.Pixels.HasTransparency();
  }
  picture.Width = isGif ? layout.ScreenWidth : picture.Frames[0].Pixels.Width;
  picture.Height = isGif ? layout.ScreenHeight : picture.Frames[0].Pixels.Height;
  return picture;
}

TDecodedPicture WicReadGifFrames(const void* data, size_t size) {
  if (!data || size == 0 || size > MAXDWORD ||
      ImageFormatFromBytes(data, size) != TPictureFileFormat::pffGIF)
    RaiseInvalid();
  // Nothing is decoded here, so the frames carry no pixels and their sum is not limited.
  // WicDecodeFrame can fetch the pixels later, one index at a time, under the same scope.
  TSizeBudget budget(TSizeBudget::TScope::EachFrame);
  TGifLayout layout = ReadGifLayout(TByteView(static_cast<const uint8_t*>(data), size), budget);
  TDecodedPicture picture;
  picture.Format = TPictureFileFormat::pffGIF;
  picture.Width = layout.ScreenWidth;
  picture.Height = layout.ScreenHeight;
  picture.Frames = std::move(layout.Frames);
  // Without pixels to look at, the answer rests on the transparency flags of the graphic control
  // extensions.
  for (const TDecodedFrame& frame : picture.Frames)
    picture.HasAlpha = picture.HasAlpha || frame.Transparent;
  return picture;
}

TBGRAPixels WicDecodeFrame(const void* data, size_t size, uint32_t index) {
  if (!data || size == 0 || size > MAXDWORD) RaiseInvalid();
  const TPictureFileFormat format = ImageFormatFromBytes(data, size);
  TSizeBudget budget(TSizeBudget::TScope::EachFrame);
  CheckHeader(format, TByteView(static_cast<const uint8_t*>(data), size), budget);
  TComScope com;
  TOpenDecoder open;
  OpenDecoder(data, size, format, open);
  // The index counts from 0 and is tested against the decoder's own count, known only once the
  // decoder is open.
  if (index >= open.FrameCount) RaiseInvalid();
  TBGRAPixels pixels;
  DecodeFrameAt(open, index, budget, pixels);
  return pixels;
}

std::vector<uint8_t> WicEncodePicture(const TBGRAPixels& pixels, TPictureFileFormat format,
                                      int32_t jpegQuality) {
  // Icons can be decoded but are not written.
  const bool encodable = format == TPictureFileFormat::pffBMP || format == TPictureFileFormat::pffPNG ||
                         format == TPictureFileFormat::pffJPEG || format == TPictureFileFormat::pffGIF;
  if (!encodable || pixels.Width <= 0 || pixels.Height <= 0) RaiseCannotEncode();
  // Widened to 64 bits before multiplying: 50000 by 50000 pixels make 10,000,000,000 bytes, which
  // 32 bits cannot hold.
  const uint64_t byteCount = uint64_t{static_cast<uint32_t>(pixels.Width)} *
                             static_cast<uint32_t>(pixels.Height) * 4;
  // The size must match exactly, because the raw pointer is handed to WIC together with byteCount.
  if (byteCount > kMaxFramePixelBytes || pixels.Bits.size() != byteCount) RaiseCannotEncode();
  const UINT width = static_cast<UINT>(pixels.Width), height = static_cast<UINT>(pixels.Height);
  const UINT stride = width * 4;

  TComScope com;
  TComPtr<IWICImagingFactory> factory = CreateFactory(CheckEncode);
  TComPtr<IStream> stream;
  // TRUE lets the stream free its memory when it is released, so the bytes have to be copied out
  // before this function returns.
  CheckEncode(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()));
  TComPtr<IWICBitmapEncoder> encoder;
  CheckEncode(factory->CreateEncoder(*ContainerFormat(format), nullptr, encoder.Put()));
  CheckEncode(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache));
  TComPtr<IWICBitmapFrameEncode> frame;
  TComPtr<IPropertyBag2> options;
  CheckEncode(encoder->CreateNewFrame(frame.Put(), options.Put()));
  // The quality must be written before the frame's Initialize, which takes the options over.
  if (format == TPictureFileFormat::pffJPEG && options.Get()) {
    PROPBAG2 option{};
    option.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
    VARIANT value;
    ::VariantInit(&value);
    value.vt = VT_R4;
    // The option runs from 0 to 1: 85 becomes 0.85, while 0 or less is raised to 1 and gives 0.01.
    value.fltVal = static_cast<float>(std::clamp(jpegQuality, 1, 100)) / 100.0f;
    CheckEncode(options->Write(1, &option, &value));
  }
  CheckEncode(frame->Initialize(options.Get()));
  CheckEncode(frame->SetSize(width, height));
  WICPixelFormatGUID pixelFormat = GUID_WICPixelFormat32bppBGRA;
  // The format is passed in and out: the encoder replaces it with the nearest one it can store, so
  // it has to be compared again afterwards.
  CheckEncode(frame->SetPixelFormat(&pixelFormat));
  BYTE* bits = const_cast<BYTE*>(pixels.Bits.data());  // WIC only reads the pixels
  if (IsEqualGUID(pixelFormat, GUID_WICPixelFormat32bppBGRA)) {
    CheckEncode(frame->WritePixels(height, stride, static_cast<UINT>(byteCount), bits));
  } else {
    // The encoder wants another layout (JPEG's 24-bit BGR, GIF's palette): convert.
    TComPtr<IWICBitmap> source;
    CheckEncode(factory->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppBGRA, stride,
                                                static_cast<UINT>(byteCount), bits, source.Put()));
    TComPtr<IWICPalette> palette;
    TComPtr<IWICPixelFormatInfo> formatInfo;
    TComPtr<IWICComponentInfo> componentInfo;
    // If the format cannot be queried, 32 stays and the picture is treated as having no palette.
    UINT bitsPerPixel = 32;
    if (SUCCEEDED(factory->CreateComponentInfo(pixelFormat, componentInfo.Put())) &&
        SUCCEEDED(componentInfo->QueryInterface(IID_IWICPixelFormatInfo,
                                                reinterpret_cast<void**>(formatInfo.Put()))))
      formatInfo->GetBitsPerPixel(&bitsPerPixel);
    // 8-bit grey is narrow enough to look indexed but needs no colour table.
    const bool indexed = bitsPerPixel <= 8 && !IsEqualGUID(pixelFormat, GUID_WICPixelFormat8bppGray);
    if (indexed) {
      CheckEncode(factory->CreatePalette(palette.Put()));
      // For 8 bits per pixel the limit is 256 colours. An empty list means there are more, and WIC
      // then derives a palette from the picture.
      std::vector<WICColor> colors = DistinctColors(pixels, 1u << bitsPerPixel);
      if (!colors.empty())
        CheckEncode(palette->InitializeCustom(colors.data(), static_cast<UINT>(colors.size())));
      else
        CheckEncode(palette->InitializeFromBitmap(source.Get(), 1u << bitsPerPixel, FALSE));
      // The frame and the converter below get the same palette, so the indices written match the
      // stored colour table.
      CheckEncode(frame->SetPalette(palette.Get()));
    }
    TComPtr<IWICFormatConverter> converter;
    CheckEncode(factory->CreateFormatConverter(converter.Put()));
    CheckEncode(converter->Initialize(source.Get(), pixelFormat, WICBitmapDitherTypeNone,
                                      palette.Get(), 0.0, WICBitmapPaletteTypeCustom));
    CheckEncode(frame->WriteSource(converter.Get(), nullptr));
  }
  // The frame is committed before its encoder; only after both is the stream complete and its
  // length final.
  CheckEncode(frame->Commit());
  CheckEncode(encoder->Commit());

  STATSTG stat{};
  CheckEncode(stream->Stat(&stat, STATFLAG_NONAME));
  HGLOBAL memory = nullptr;
  CheckEncode(::GetHGlobalFromStream(stream.Get(), &memory));
  // The length comes from the stream, as the memory block behind it may be larger than what was
  // written.
  const size_t length = static_cast<size_t>(stat.cbSize.QuadPart);
  if (length > ::GlobalSize(memory)) RaiseCannotEncode();
  std::vector<uint8_t> result(length);
  if (length > 0) {
    const void* locked = ::GlobalLock(memory);
    if (!locked) RaiseCannotEncode();
    std::memcpy(result.data(), locked, length);
    ::GlobalUnlock(memory);
  }
  return result;
}

}  // namespace lectara
