// The bounds an enhanced metafile must keep before GDI plays it: its records' framing, object
// indexes, counts, coordinates, extents, transforms, pen widths, font sizes and bitmap headers.
// The system's player trusts them all; extreme ones make it read out of bounds or run without
// end.
#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Graphics.Shared.h"

namespace lectara {

namespace {

// Logical coordinates beyond this make the player's arithmetic overflow or its loops run for
// ever; genuine drawings stay far inside it.
constexpr int64_t kMaxCoordinate = int64_t(1) << 26;
constexpr uint32_t kMaxCount = 1u << 24;
// Pen widths and font heights in logical units (the device bound is checked while playing).
constexpr int64_t kMaxLogicalSize = int64_t(1) << 20;
// A bitmap inside a record: each side and the pixel count.
constexpr int64_t kMaxDibSide = 32767;
constexpr int64_t kMaxDibPixels = int64_t(1) << 26;
// Entries of a palette, of a pen's dash pattern.
constexpr uint32_t kMaxPaletteEntries = 1024;
constexpr uint32_t kMaxStyleEntries = 16;

// Text drawn with a short record (8- or 16-bit characters, an optional clip rectangle); the
// system's headers leave its number out.
constexpr uint32_t kEmrSmallTextOut = 108;

class TRecord {
 public:
  TRecord(const uint8_t* p, uint32_t size) : P(p), Size(size) {}
  bool Has(uint64_t offset, uint64_t bytes) const {
    return offset <= Size && bytes <= Size - offset;
  }
  uint32_t U32(uint32_t offset) const {
    uint32_t v;
    std::memcpy(&v, P + offset, 4);
    return v;
  }
  int32_t I32(uint32_t offset) const { return static_cast<int32_t>(U32(offset)); }
  float F32(uint32_t offset) const {
    float v;
    std::memcpy(&v, P + offset, 4);
    return v;
  }
  // Count 32-bit values from offset, each within the bound.
  bool Values(uint32_t offset, uint64_t count, int64_t bound = kMaxCoordinate) const {
    if (!Has(offset, count * 4)) return false;
    for (uint64_t i = 0; i < count; ++i) {
      const int64_t v = I32(static_cast<uint32_t>(offset + 4 * i));
      if (v > bound || v < -bound) return false;
    }
    return true;
  }
  bool Coordinates(uint32_t offset, uint64_t count) const { return Values(offset, count); }
  // Count floats from offset, each finite and within the bound.
  bool Floats(uint32_t offset, uint32_t count, float bound) const {
    if (!Has(offset, uint64_t(count) * 4)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const float f = F32(offset + 4 * i);
      if (!std::isfinite(f) || std::fabs(f) > bound) return false;
    }
    return true;
  }
  const uint8_t* P;
  uint32_t Size;
};

// POLYBEZIER .. POLYLINETO and their 16-bit forms: bounds, count, points.
bool CheckPoly(const TRecord& r, uint32_t pointBytes) {
  if (!r.Has(24, 4)) return false;
  const uint32_t count = r.U32(24);
  if (count > kMaxCount || !r.Has(28, uint64_t(count) * pointBytes)) return false;
  return pointBytes == 4 || r.Coordinates(28, uint64_t(count) * 2);
}

// POLYDRAW and POLYDRAW16: the points, then one type byte each.
bool CheckPolyDraw(const TRecord& r, uint32_t pointBytes) {
  if (!CheckPoly(r, pointBytes)) return false;
  const uint32_t count = r.U32(24);
  return r.Has(28 + uint64_t(count) * pointBytes, count);
}

// POLYPOLYLINE, POLYPOLYGON and their 16-bit forms: bounds, polygons, total points, counts,
// points.
bool CheckPolyPoly(const TRecord& r, uint32_t pointBytes) {
  if (!r.Has(24, 8)) return false;
  const uint32_t polys = r.U32(24);
  const uint32_t points = r.U32(28);
  if (polys > kMaxCount || points > kMaxCount || !r.Has(32, uint64_t(polys) * 4)) return false;
  uint64_t sum = 0;
  for (uint32_t i = 0; i < polys; ++i) sum += r.U32(32 + 4 * i);
  if (sum != points) return false;
  const uint64_t at = 32 + uint64_t(polys) * 4;
  if (!r.Has(at, uint64_t(points) * pointBytes)) return false;
  return pointBytes == 4 || r.Coordinates(static_cast<uint32_t>(at), uint64_t(points) * 2);
}

bool CheckTransform(const TRecord& r, uint32_t at) {
  // Scales and shears, then the translation.
  return r.Floats(at, 4, 1e6f) && r.Floats(at + 16, 2, float(kMaxCoordinate));
}

// A bitmap inside the record: its header (offset and size at offBmi, offBmi + 4) and its bits
// (at offBits, offBits + 4). No header means no bitmap. The header must describe a bitmap of a
// sane size whose uncompressed rows fit the bits given.
bool CheckDib(const TRecord& r, uint32_t offBmi, uint32_t offBits) {
  if (!r.Has(offBmi, 8) || !r.Has(offBits, 8)) return false;
  const uint32_t bmi = r.U32(offBmi), bmiSize = r.U32(offBmi + 4);
  const uint32_t bits = r.U32(offBits), bitsSize = r.U32(offBits + 4);
  if (bmiSize == 0) return bitsSize == 0 || r.Has(bits, bitsSize);
  if (!r.Has(bmi, bmiSize) || !r.Has(bits, bitsSize) || bmiSize < 12) return false;
  const uint32_t headerSize = r.U32(bmi);
  if (headerSize > bmiSize) return false;
  int64_t width, height;
  uint32_t bitCount, compression = BI_RGB, used = 0;
  if (headerSize == 12) {
    width = graphics_detail::LE16(r.P + bmi + 4);
    height = graphics_detail::LE16(r.P + bmi + 6);
    bitCount = graphics_detail::LE16(r.P + bmi + 10);
  } else {
    if (headerSize < 40) return false;
    width = r.I32(bmi + 4);
    height = r.I32(bmi + 8);
    bitCount = graphics_detail::LE16(r.P + bmi + 14);
    compression = r.U32(bmi + 16);
    used = r.U32(bmi + 32);
  }
  height = height < 0 ? -height : height;
  if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide ||
      width * height > kMaxDibPixels)
    return false;
  switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  const uint64_t colours = bitCount <= 8 ? (used ? used : 1u << bitCount) : used;
  if (bitCount <= 8 && colours > (1u << bitCount)) return false;
  // The player reads the whole colour table; masks follow a 40-byte header.
  const uint64_t masks = compression == BI_BITFIELDS && headerSize == 40 ? 12 : 0;
  const uint64_t entry = headerSize == 12 ? 3 : 4;
  if (headerSize + masks + colours * entry > bmiSize) return false;
  switch (compression) {
    case BI_RGB:
    case BI_BITFIELDS: {
      const uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
      return stride * uint64_t(height) <= bitsSize;
    }
    case BI_RLE8:
      return bitCount == 8;
    case BI_RLE4:
      return bitCount == 4;
    default:
      return false;  // embedded JPEG or PNG: not for playing
  }
}

// Region data (RGNDATAHEADER, then the rectangles) of the size given at offSize, at offData.
bool CheckRegion(const TRecord& r, uint32_t offSize, uint32_t offData) {
  if (!r.Has(offSize, 4)) return false;
  const uint32_t size = r.U32(offSize);
  if (size < 32 || !r.Has(offData, size)) return false;
  const uint32_t headerSize = r.U32(offData), count = r.U32(offData + 8);
  if (headerSize != 32 || count > kMaxCount || 32 + uint64_t(count) * 16 > size) return false;
  return r.Coordinates(offData + 16, 4) && r.Coordinates(offData + 32, uint64_t(count) * 4);
}

bool CheckBlt(const TRecord& r, uint32_t type) {
  // Bounds, destination x, y, cx, cy, raster operation, source x, y, source transform, colour,
  // usage, the source bitmap; the stretching kinds then give the source size.
  if (!r.Coordinates(24, 4) || !r.Coordinates(44, 2) || !CheckTransform(r, 52) ||
      !CheckDib(r, 84, 92))
    return false;
  switch (type) {
    case EMR_STRETCHBLT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT:
      return r.Coordinates(100, 2);
    case EMR_MASKBLT:
      return r.Coordinates(100, 2) && CheckDib(r, 112, 120);
    default:
      return true;
  }
}

bool CheckGradient(const TRecord& r) {
  if (!r.Has(24, 12)) return false;
  const uint32_t vertices = r.U32(24), meshes = r.U32(28), mode = r.U32(32);
  if (vertices > kMaxCount || meshes > kMaxCount) return false;
  const uint32_t meshSize = mode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
  if (mode > GRADIENT_FILL_TRIANGLE) return false;
  if (!r.Has(36, uint64_t(vertices) * 16 + uint64_t(meshes) * meshSize)) return false;
  for (uint32_t i = 0; i < vertices; ++i)
    if (!r.Coordinates(36 + 16 * i, 2)) return false;
  // Every corner of a mesh names a vertex.
  const uint32_t at = 36 + 16 * vertices;
  for (uint32_t i = 0; i < meshes * (meshSize / 4); ++i)
    if (r.U32(at + 4 * i) >= vertices) return false;
  return true;
}

bool CheckExtCreatePen(const TRecord& r) {
  // Index, the pattern bitmap, style, width, brush style, colour, hatch, dash entries.
  if (!CheckDib(r, 12, 20) || !r.Has(28, 24)) return false;
  if (!r.Values(32, 1, kMaxLogicalSize)) return false;
  const uint32_t entries = r.U32(48);
  if (entries > kMaxStyleEntries || !r.Values(52, entries, kMaxLogicalSize)) return false;
  // A dash pattern of nothing but zeros never advances along the line.
  int64_t total = 0;
  for (uint32_t i = 0; i < entries; ++i) total += r.I32(52 + 4 * i) < 0 ? 0 : r.I32(52 + 4 * i);
  return entries == 0 || total > 0;
}

bool CheckTextOut(const TRecord& r, uint32_t type) {
  // Bounds, graphics mode, two scales, then the text: reference point, count, string offset,
  // options, rectangle, offset of the advances.
  if (!r.Floats(28, 2, 1e6f) || !r.Coordinates(36, 2) || !r.Has(44, 32)) return false;
  if (!r.Coordinates(56, 4)) return false;  // the clip rectangle
  const uint32_t chars = r.U32(44);
  const uint32_t unit = type == EMR_EXTTEXTOUTW ? 2 : 1;
  if (chars > kMaxCount) return false;
  if (chars && !r.Has(r.U32(48), uint64_t(chars) * unit)) return false;
  const uint32_t offDx = r.U32(72);
  if (chars == 0 || offDx == 0) return true;
  // Advances (two per character with ETO_PDY).
  const uint64_t perChar = (r.U32(52) & ETO_PDY) ? 2 : 1;
  return r.Values(offDx, chars * perChar);
}

bool CheckSmallTextOut(const TRecord& r) {
  // Reference point, count, options, graphics mode, two scales, the clip rectangle unless
  // told there is none, then 8- or 16-bit characters.
  if (!r.Coordinates(8, 2) || !r.Has(16, 20) || !r.Floats(28, 2, 1e6f)) return false;
  const uint32_t chars = r.U32(16), options = r.U32(20);
  constexpr uint32_t kNoRect = 0x100, kSmallChars = 0x200;
  uint32_t at = 36;
  if (!(options & kNoRect)) {
    if (!r.Coordinates(36, 4)) return false;
    at += 16;
  }
  return chars <= kMaxCount && r.Has(at, uint64_t(chars) * ((options & kSmallChars) ? 1 : 2));
}

// An object index at offset At: inside the table, or a stock object when Stock allows it.
bool IndexOk(const TRecord& r, uint32_t at, uint32_t objects, bool stock) {
  if (!r.Has(at, 4)) return false;
  const uint32_t index = r.U32(at);
  return index < objects || (stock && (index & 0x80000000u) != 0);
}

bool CheckRecord(uint32_t type, const TRecord& r, uint32_t objects) {
  switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
      return CheckPoly(r, 8);
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
      return CheckPoly(r, 4);
    case EMR_POLYDRAW:
      return CheckPolyDraw(r, 8);
    case EMR_POLYDRAW16:
      return CheckPolyDraw(r, 4);
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
      return CheckPolyPoly(r, 8);
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
      return CheckPolyPoly(r, 4);
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_OFFSETCLIPRGN:
    case EMR_SETPIXELV:
    case EMR_EXTFLOODFILL:
      return r.Coordinates(8, 2);
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
      // Numerators and denominators of the two axes: no zero denominator, no extreme factor.
      return r.Values(8, 4, 1 << 16) && r.I32(12) != 0 && r.I32(20) != 0;
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
      return r.Coordinates(8, 4);
    case EMR_ROUNDRECT:
      return r.Coordinates(8, 6);
    case EMR_ARC:
    case EMR_ARCTO:
    case EMR_CHORD:
    case EMR_PIE:
      return r.Coordinates(8, 8);
    case EMR_ANGLEARC:
      // Centre, radius, start and sweep angles (degrees).
      return r.Coordinates(8, 3) && r.Floats(20, 2, 1e6f);
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
      return CheckTransform(r, 8);
    case EMR_CREATEPEN:
      // Index, style, width (x; y unused), colour.
      return r.Values(16, 1, kMaxLogicalSize) && r.Has(16, 12);
    case EMR_EXTCREATEPEN:
      return CheckExtCreatePen(r);
    case EMR_EXTCREATEFONTINDIRECTW:
      // Index, then the font's height and width.
      return r.Values(12, 2, kMaxLogicalSize);
    case EMR_CREATEPALETTE: {
      if (!r.Has(12, 4)) return false;
      const uint32_t entries = graphics_detail::LE16(r.P + 14);
      return entries <= kMaxPaletteEntries && r.Has(16, uint64_t(entries) * 4);
    }
    case EMR_SETPALETTEENTRIES: {
      if (!r.Has(12, 8)) return false;
      const uint32_t entries = r.U32(16);
      return r.U32(12) < kMaxPaletteEntries && entries <= kMaxPaletteEntries &&
             r.Has(20, uint64_t(entries) * 4);
    }
    case EMR_RESIZEPALETTE:
      return r.Has(12, 4) && r.U32(12) <= kMaxPaletteEntries;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
      return CheckDib(r, 16, 24);
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_MASKBLT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT:
      return CheckBlt(r, type);
    case EMR_PLGBLT:
      // Three destination corners, source rectangle, transform, colour, usage, the source
      // bitmap, mask position and the mask bitmap.
      return r.Coordinates(24, 10) && CheckTransform(r, 64) && CheckDib(r, 96, 104) &&
             CheckDib(r, 124, 132);
    case EMR_STRETCHDIBITS:
      // Bounds, destination x, y, source x, y, cx, cy, the bitmap, usage, raster operation,
      // destination cx, cy.
      return r.Coordinates(24, 6) && CheckDib(r, 48, 56) && r.Coordinates(72, 2);
    case EMR_SETDIBITSTODEVICE:
      return r.Coordinates(24, 6) && CheckDib(r, 48, 56);
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA:
      return CheckTextOut(r, type);
    case kEmrSmallTextOut:
      return CheckSmallTextOut(r);
    case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW:
      return false;  // never recorded by GDI itself; not worth trusting
    case EMR_FILLRGN:
      // Bounds, region size, brush index, region.
      return IndexOk(r, 28, objects, true) && CheckRegion(r, 24, 32);
    case EMR_FRAMERGN:
      return IndexOk(r, 28, objects, true) && r.Values(32, 2, kMaxLogicalSize) &&
             CheckRegion(r, 24, 40);
    case EMR_INVERTRGN:
    case EMR_PAINTRGN:
      return CheckRegion(r, 24, 28);
    case EMR_EXTSELECTCLIPRGN:
      // An empty region block resets the clipping.
      return r.Has(8, 8) && (r.U32(8) == 0 || CheckRegion(r, 8, 16));
    case EMR_GRADIENTFILL:
      return CheckGradient(r);
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE:
    case EMR_SETCOLORSPACE:
    case EMR_DELETECOLORSPACE:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATECOLORSPACE:
    case EMR_CREATECOLORSPACEW:
      break;
    default:
      return true;
  }
  // Records whose first field is an index into the metafile's object table (GDI writes
  // through it unchecked); a set high bit names a stock object in a selection.
  return IndexOk(r, 8, objects, type == EMR_SELECTOBJECT || type == EMR_SELECTPALETTE);
}

// The records that free the object of the slot their first field names.
bool DeletesObject(uint32_t type) {
  return type == EMR_DELETEOBJECT || type == EMR_DELETECOLORSPACE;
}

// The records that make an object into the slot their first field names.
bool CreatesObject(uint32_t type) {
  switch (type) {
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_CREATEPALETTE:
    case EMR_CREATECOLORSPACE:
    case EMR_CREATECOLORSPACEW:
      return true;
    default:
      return false;
  }
}

// The object-creating records not handled above also index the table. Slot 0 holds the
// metafile itself while it plays and is never freed by the player: an object made into it
// would outlive every playing, and freeing it frees the metafile being played.
bool CheckObjectIndex(uint32_t type, const TRecord& r, uint32_t objects) {
  if ((CreatesObject(type) || DeletesObject(type)) && r.Has(8, 4) && r.U32(8) == 0) return false;
  switch (type) {
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_CREATEPALETTE:
    case EMR_SETPALETTEENTRIES:
    case EMR_RESIZEPALETTE:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
      return IndexOk(r, 8, objects, false);
    default:
      return true;
  }
}

}  // namespace

bool IsPlayableEnhMetafileBits(const uint8_t* data, size_t size) {
  if (!data || size < 88 || size > UINT32_MAX) return false;
  const TRecord header(data, static_cast<uint32_t>(size));
  if (header.U32(0) != EMR_HEADER || header.U32(40) != ENHMETA_SIGNATURE) return false;
  const uint32_t headerSize = header.U32(4);
  if (headerSize < 88 || headerSize > size) return false;
  if (!header.Coordinates(8, 8)) return false;  // bounds and frame
  // The reference device (pixels, then millimetres) scales every record when played: sizes
  // no device has make that scale extreme.
  for (uint32_t at : {72u, 76u, 80u, 84u}) {
    const uint32_t extent = header.U32(at);
    if (extent == 0 || extent > 0xFFFF) return false;
  }
  const uint32_t records = header.U32(52);
  const uint32_t objects = graphics_detail::LE16(data + 56);
  size_t pos = 0;
  uint32_t seen = 0;
  while (pos < size) {
    if (size - pos < 8) return false;
    uint32_t type, recSize;
    std::memcpy(&type, data + pos, 4);
    std::memcpy(&recSize, data + pos + 4, 4);
    if (recSize < 8 || recSize % 4 != 0 || recSize > size - pos) return false;
    if ((type == EMR_HEADER) != (pos == 0)) return false;
    const TRecord r(data + pos, recSize);
    if (!CheckRecord(type, r, objects) || !CheckObjectIndex(type, r, objects)) return false;
    pos += recSize;
    ++seen;
    if (type == EMR_EOF) return seen == records;
  }
  return false;
}

namespace {

using graphics_detail::LE16;
using graphics_detail::LE32;

// The offset of the object index of a record that names a slot of the table, 0 for any other
// record.
uint32_t ObjectIndexOffset(uint32_t type) {
  switch (type) {
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
      return 28;
    case EMR_SELECTOBJECT:
    case EMR_SELECTPALETTE:
    case EMR_SETPALETTEENTRIES:
    case EMR_RESIZEPALETTE:
    case EMR_SETCOLORSPACE:
      return 8;
    default:
      return CreatesObject(type) || DeletesObject(type) ? 8 : 0;
  }
}

// The bytes with every record that names slot 0 of the object table naming a slot added at
// the table's end instead (the header's count of slots follows); empty when no record names
// it or the table has no room. The writers of such files meant a slot of their own, and the
// drawing stays as they meant it.
std::vector<uint8_t> MoveReservedSlot(const uint8_t* data, size_t size) {
  const uint32_t objects = LE16(data + 56);
  if (objects == 0 || objects >= 0xFFFF) return {};
  std::vector<uint8_t> out;
  for (size_t pos = 0; pos + 8 <= size;) {
    const uint32_t type = LE32(data + pos);
    const uint32_t recSize = LE32(data + pos + 4);
    if (recSize < 8 || recSize > size - pos) break;
    const uint32_t at = ObjectIndexOffset(type);
    if (at != 0 && at + 4 <= recSize && LE32(data + pos + at) == 0) {
      if (out.empty()) out.assign(data, data + size);
      graphics_detail::PutLE32(out, pos + at, objects);
    }
    if (type == EMR_EOF) break;
    pos += recSize;
  }
  if (!out.empty()) graphics_detail::PutLE16(out, 56, objects + 1);
  return out;
}

// The bytes with an EMR_DELETEOBJECT before each record that makes an object into a slot of
// the handle table that still holds one (the header's size and record count follow). The
// system's players overwrite such a slot and keep what it held, so every playing of the file
// as it came would leak the objects; empty when no record reuses a filled slot.
std::vector<uint8_t> FreeReusedObjectSlots(const uint8_t* data, size_t size) {
  const uint32_t objects = LE16(data + 56);
  std::vector<bool> filled(objects, false);
  std::vector<uint32_t> before;  // offsets of the records that need a deletion first
  for (size_t pos = 0; pos + 8 <= size;) {
    uint32_t type, recSize;
    std::memcpy(&type, data + pos, 4);
    std::memcpy(&recSize, data + pos + 4, 4);
    if (recSize < 8 || recSize > size - pos) break;
    if (recSize >= 12) {
      uint32_t slot;
      std::memcpy(&slot, data + pos + 8, 4);
      // Slot 0 is the metafile's own; an index beyond the table is refused by the checks.
      if (slot > 0 && slot < objects) {
        if (CreatesObject(type)) {
          if (filled[slot]) before.push_back(static_cast<uint32_t>(pos));
          filled[slot] = true;
        } else if (DeletesObject(type)) {
          filled[slot] = false;
        }
      }
    }
    if (type == EMR_EOF) break;
    pos += recSize;
  }
  if (before.empty()) return {};
  std::vector<uint8_t> out;
  out.reserve(size + before.size() * sizeof(EMRDELETEOBJECT));
  size_t from = 0;
  for (const uint32_t at : before) {
    out.insert(out.end(), data + from, data + at);
    EMRDELETEOBJECT del{};
    del.emr.iType = EMR_DELETEOBJECT;
    del.emr.nSize = sizeof del;
    std::memcpy(&del.ihObject, data + at + 8, 4);
    const auto* p = reinterpret_cast<const uint8_t*>(&del);
    out.insert(out.end(), p, p + sizeof del);
    from = at;
  }
  out.insert(out.end(), data + from, data + size);
  const uint32_t bytes = static_cast<uint32_t>(out.size());
  const uint32_t records = LE32(data + 52) + static_cast<uint32_t>(before.size());
  std::memcpy(out.data() + 48, &bytes, 4);
  std::memcpy(out.data() + 52, &records, 4);
  return out;
}

}  // namespace

namespace graphics_detail {

std::vector<uint8_t> MendObjectSlots(const uint8_t* data, size_t size) {
  if (!data || size < 88) return {};
  const std::vector<uint8_t> moved = MoveReservedSlot(data, size);
  if (!moved.empty()) {
    data = moved.data();
    size = moved.size();
  }
  std::vector<uint8_t> freed = FreeReusedObjectSlots(data, size);
  return freed.empty() ? moved : freed;
}

}  // namespace graphics_detail

// ---- While playing ----

namespace {

// What one record may make the device do: coordinates (device pixels) and the pen width and
// font height it draws with. Far beyond any window, page or thumbnail, far below the sizes
// that keep the system's rasteriser busy without end.
constexpr double kMaxDeviceCoordinate = double(1 << 20);
constexpr double kMaxDeviceStroke = double(1 << 12);
// The span mapped to find the device mapping; scales beyond 2^30 / span are refused.
constexpr int kMappingSpan = 1 << 16;

// The device context's current logical-to-device mapping x' = M0 x + M2 y + M4,
// y' = M1 x + M3 y + M5 (world and page transforms together).
struct TMapping {
  double M[6];
  double Scale() const { return std::max(std::hypot(M[0], M[1]), std::hypot(M[2], M[3])); }
  bool Fits(int64_t x, int64_t y) const {
    const double dx = M[0] * double(x) + M[2] * double(y) + M[4];
    const double dy = M[1] * double(x) + M[3] * double(y) + M[5];
    return std::fabs(dx) <= kMaxDeviceCoordinate && std::fabs(dy) <= kMaxDeviceCoordinate;
  }
};

bool CurrentMapping(HDC dc, TMapping& m) {
  POINT p[3] = {{0, 0}, {kMappingSpan, 0}, {0, kMappingSpan}};
  if (!::LPtoDP(dc, p, 3)) return false;
  for (const POINT& q : p)
    if (std::abs(double(q.x)) > double(1 << 30) || std::abs(double(q.y)) > double(1 << 30))
      return false;
  m.M[0] = double(p[1].x - p[0].x) / kMappingSpan;
  m.M[1] = double(p[1].y - p[0].y) / kMappingSpan;
  m.M[2] = double(p[2].x - p[0].x) / kMappingSpan;
  m.M[3] = double(p[2].y - p[0].y) / kMappingSpan;
  m.M[4] = p[0].x;
  m.M[5] = p[0].y;
  return true;
}

// Points (pairs of 32-bit or 16-bit values) of the record, each mapped inside the bound.
bool PointsFit(const TRecord& r, const TMapping& m, uint32_t at, uint64_t count,
               uint32_t valueBytes) {
  if (!r.Has(at, count * 2 * valueBytes)) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t o = static_cast<uint32_t>(at + i * 2 * valueBytes);
    int64_t x, y;
    if (valueBytes == 4) {
      x = r.I32(o);
      y = r.I32(o + 4);
    } else {
      x = static_cast<int16_t>(graphics_detail::LE16(r.P + o));
      y = static_cast<int16_t>(graphics_detail::LE16(r.P + o + 2));
    }
    if (!m.Fits(x, y)) return false;
  }
  return true;
}

// The rectangle of the corner (x, y) and the size (cx, cy) at the two offsets.
bool BoxFits(const TRecord& r, const TMapping& m, uint32_t corner, uint32_t size) {
  if (!r.Has(corner, 8) || !r.Has(size, 8)) return false;
  const int64_t x = r.I32(corner), y = r.I32(corner + 4);
  return m.Fits(x, y) && m.Fits(x + r.I32(size), y + r.I32(size + 4)) &&
         m.Fits(x + r.I32(size), y) && m.Fits(x, y + r.I32(size + 4));
}

// The width of the selected pen on the device (a cosmetic pen is always one pixel).
bool PenFits(HDC dc, const TMapping& m) {
  HGDIOBJ pen = ::GetCurrentObject(dc, OBJ_PEN);
  if (!pen) return true;
  double width = 0;
  const int size = ::GetObjectW(pen, 0, nullptr);
  if (size == int(sizeof(LOGPEN))) {
    LOGPEN lp{};
    if (::GetObjectW(pen, sizeof(lp), &lp)) width = lp.lopnWidth.x;
  } else if (size >= int(sizeof(EXTLOGPEN) - sizeof(DWORD))) {
    std::vector<uint8_t> block(static_cast<size_t>(size) + sizeof(DWORD));
    auto* ep = reinterpret_cast<EXTLOGPEN*>(block.data());
    if (::GetObjectW(pen, size, ep) && (ep->elpPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC)
      width = ep->elpWidth;
  }
  return std::fabs(width) * m.Scale() <= kMaxDeviceStroke;
}

bool FontFits(HDC dc, const TMapping& m) {
  HGDIOBJ font = ::GetCurrentObject(dc, OBJ_FONT);
  LOGFONTW lf{};
  if (!font || !::GetObjectW(font, sizeof(lf), &lf)) return true;
  const double size = std::max(std::fabs(double(lf.lfHeight)), std::fabs(double(lf.lfWidth)));
  return size * m.Scale() <= kMaxDeviceStroke;
}

}  // namespace

namespace graphics_detail {

bool RecordFitsDevice(HDC dc, const ENHMETARECORD& record) {
  const TRecord r(reinterpret_cast<const uint8_t*>(&record), record.nSize);
  const uint32_t type = record.iType;
  TMapping m;
  auto mapping = [&] { return CurrentMapping(dc, m); };
  switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYDRAW:
      return mapping() && PenFits(dc, m) && r.Has(24, 4) && PointsFit(r, m, 28, r.U32(24), 4);
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
    case EMR_POLYDRAW16:
      return mapping() && PenFits(dc, m) && r.Has(24, 4) && PointsFit(r, m, 28, r.U32(24), 2);
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: {
      if (!mapping() || !PenFits(dc, m) || !r.Has(24, 8)) return false;
      const uint32_t valueBytes = type == EMR_POLYPOLYLINE || type == EMR_POLYPOLYGON ? 4 : 2;
      return PointsFit(r, m, 32 + 4 * r.U32(24), r.U32(28), valueBytes);
    }
    case EMR_MOVETOEX:
    case EMR_SETPIXELV:
    case EMR_EXTFLOODFILL:
      return mapping() && PointsFit(r, m, 8, 1, 4);
    case EMR_LINETO:
      return mapping() && PenFits(dc, m) && PointsFit(r, m, 8, 1, 4);
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_ROUNDRECT:
    case EMR_ARC:
    case EMR_ARCTO:
    case EMR_CHORD:
    case EMR_PIE:
      return mapping() && PenFits(dc, m) && PointsFit(r, m, 8, 2, 4) &&
             (type == EMR_ELLIPSE || type == EMR_RECTANGLE || PointsFit(r, m, 24, 1, 4));
    case EMR_ANGLEARC: {
      if (!mapping() || !PenFits(dc, m) || !r.Has(8, 12)) return false;
      const int64_t x = r.I32(8), y = r.I32(12), radius = r.U32(16);
      return m.Fits(x - radius, y - radius) && m.Fits(x + radius, y + radius) &&
             m.Fits(x - radius, y + radius) && m.Fits(x + radius, y - radius);
    }
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_FRAMERGN:
      return mapping() && PenFits(dc, m);
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_MASKBLT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT:
      return mapping() && BoxFits(r, m, 24, 32);
    case EMR_PLGBLT:
      return mapping() && PointsFit(r, m, 24, 3, 4);
    case EMR_STRETCHDIBITS:
      return mapping() && BoxFits(r, m, 24, 72);
    case EMR_SETDIBITSTODEVICE:
      return mapping() && BoxFits(r, m, 24, 40);
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA:
      return mapping() && FontFits(dc, m) && PointsFit(r, m, 36, 1, 4);
    case kEmrSmallTextOut:
      return mapping() && FontFits(dc, m) && PointsFit(r, m, 8, 1, 4);
    case EMR_GRADIENTFILL: {
      if (!mapping() || !r.Has(24, 4)) return false;
      for (uint32_t i = 0; i < r.U32(24); ++i)
        if (!PointsFit(r, m, 36 + 16 * i, 1, 4)) return false;
      return true;
    }
    default:
      return true;
  }
}

}  // namespace graphics_detail

}  // namespace lectara
