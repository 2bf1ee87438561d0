// Helpers shared by the sources of the platform's graphic classes, not meant for other units.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/WicCodec.h"

namespace lectara::graphics_detail {

// A memory context compatible with the screen, for the calls that only need some context
// (reading and writing DIB bits, colour tables, halftone palettes). Getting the screen's own
// context makes the window system check its display configuration each time, which costs
// several times more; only a bitmap in the screen's own format still needs that one.
class TScreenMemoryDC {
 public:
  TScreenMemoryDC() : FDC(::CreateCompatibleDC(nullptr)) {}
  HDC Get() const { return FDC.Get(); }

 private:
  TDCHandle FDC;
};

// Little-endian fields of picture files: readers check the range before reading.
inline uint32_t LE16(const uint8_t* p) { return p[0] | p[1] << 8; }
inline uint32_t LE32(const uint8_t* p) { return LE16(p) | LE16(p + 2) << 16; }
inline void PutLE16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLE32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  PutLE16(out, at, v & 0xFFFF);
  PutLE16(out, at + 2, v >> 16);
}
inline void AppendLE16(std::vector<uint8_t>& out, uint32_t v) {
  out.resize(out.size() + 2);
  PutLE16(out, out.size() - 2, v);
}
inline void AppendLE32(std::vector<uint8_t>& out, uint32_t v) {
  out.resize(out.size() + 4);
  PutLE32(out, out.size() - 4, v);
}

// Raises EInvalidGraphic with the decoders' message for damaged picture bytes.
[[noreturn]] void InvalidGraphic();

// The bytes from the stream's position to its end (at most the decoders' picture limit).
std::vector<uint8_t> ReadRemaining(TStream& stream);
// Count bytes; a count beyond what the stream holds is damaged data.
std::vector<uint8_t> ReadCounted(TStream& stream, int64_t count);
// A 4-byte little-endian length that must fit in what remains of the stream; SelfSize is the
// part of the length that counts the length field itself.
int32_t ReadLength(TStream& stream, int32_t selfSize = 0);
void WriteInt32(TStream& stream, int32_t value);
void WriteBytes(TStream& stream, const std::vector<uint8_t>& bytes);

// A device-independent section, top-down, of Bits bits per pixel. Table holds the colours of
// palette formats (up to 256); Masks the three channel masks of a 16-bit 5-6-5 or custom
// format (nullptr for BI_RGB). Raises EOutOfMemory when GDI gives none.
TGdiObjectHandle<HBITMAP> CreateSection(int width, int height, int bits, const RGBQUAD* table,
                                        int tableCount, const DWORD* masks, void** pixels);

// Bytes per row of a DIB of that width and bit count (rows padded to 4 bytes); 0 when the
// row would not fit in 32 bits.
size_t DibStride(int width, int bits);

// The bytes of an enhanced metafile (Size bytes, not yet checked) whose objects all go when
// it has played: records naming slot 0 of the handle table, the metafile's own while it plays,
// name a slot added for them; an EMR_DELETEOBJECT goes before each record that makes an
// object into a slot that still holds one (the system's players overwrite such a slot and keep
// what it held). The header's size, record and slot counts follow. Empty when nothing needs
// mending; IsPlayableEnhMetafileBits decides on the result.
std::vector<uint8_t> MendObjectSlots(const uint8_t* data, size_t size);

// The enhanced metafile of a Windows metafile's records (its 18-byte header first), checked
// as a file's: MMWidth by MMHeight hundredths of a millimetre (0: the size the system gives);
// empty when the records are damaged or the result would not play. Raises EInvalidGraphic for
// records that leave the bytes.
TEnhMetaFileHandle EnhMetafileFromWmfRecords(const uint8_t* data, size_t size, int mmWidth,
                                             int mmHeight);

// Whether GDI may play the record (one of an enhanced metafile that passed
// IsPlayableEnhMetafileBits) on DC as its state stands: the points it draws, its pen width and
// its font height stay within bounds on the device.
bool RecordFitsDevice(HDC dc, const ENHMETARECORD& record);

// Draws straight-alpha BGRA pixels into rect, blending them when Alpha; the premultiplied
// pf32bit copy is made once into Cache and reused until the caller drops it.
void DrawPixels(TCanvas& canvas, const TRect& rect, const TBGRAPixels& pixels, bool alpha,
                std::unique_ptr<TBitmap>& cache);

}  // namespace lectara::graphics_detail
