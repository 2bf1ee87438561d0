// The metafile record check and the conversion size bound.
#include "document/LMPictureCheck.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/Win32.h"

namespace lectara {

bool IsConvertibleSize(int64_t Width, int64_t Height) {
  return Width >= 0 && Height >= 0 && Width <= LMMaxConvertSide && Height <= LMMaxConvertSide &&
         Width * Height <= LMMaxConvertPixels;
}

namespace {

// Logical coordinates beyond this make the player's arithmetic overflow or its loops run for
// ever; genuine drawings stay far inside it.
constexpr int64_t MaxCoordinate = int64_t(1) << 26;
constexpr uint32_t MaxCount = 1u << 24;

class TRecord {
 public:
  TRecord(const uint8_t* p, uint32_t size) : P(p), Size(size) {}
  bool Has(uint32_t offset, uint32_t bytes) const {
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
  // Count 32-bit values from offset, each a coordinate.
  bool Coordinates(uint32_t offset, uint32_t count) const {
    if (!Has(offset, count * 4)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const int64_t v = I32(offset + 4 * i);
      if (v > MaxCoordinate || v < -MaxCoordinate) return false;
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
  if (count > MaxCount || !r.Has(28, count * pointBytes)) return false;
  return pointBytes == 4 || r.Coordinates(28, count * 2);
}

// POLYPOLYLINE, POLYPOLYGON and their 16-bit forms: bounds, polygons, total points, counts,
// points.
bool CheckPolyPoly(const TRecord& r, uint32_t pointBytes) {
  if (!r.Has(24, 8)) return false;
  const uint32_t polys = r.U32(24);
  const uint32_t points = r.U32(28);
  if (polys > MaxCount || points > MaxCount || !r.Has(32, polys * 4)) return false;
  uint64_t sum = 0;
  for (uint32_t i = 0; i < polys; ++i) sum += r.U32(32 + 4 * i);
  if (sum != points) return false;
  const uint32_t at = 32 + polys * 4;
  if (!r.Has(at, points * pointBytes)) return false;
  return pointBytes == 4 || r.Coordinates(at, points * 2);
}

bool CheckTransform(const TRecord& r) {
  if (!r.Has(8, 24)) return false;
  for (uint32_t i = 0; i < 6; ++i) {
    const float f = r.F32(8 + 4 * i);
    if (!std::isfinite(f) || std::fabs(f) > 1e6f) return false;
  }
  return true;
}

// A bitmap block inside the record (offset and size fields at offOff and offOff + 4).
bool CheckBlock(const TRecord& r, uint32_t offOff) {
  if (!r.Has(offOff, 8)) return false;
  const uint32_t off = r.U32(offOff), size = r.U32(offOff + 4);
  return size == 0 || r.Has(off, size);
}

bool CheckRecord(uint32_t type, const TRecord& r) {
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
      return r.Coordinates(8, 2);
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
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
      return CheckTransform(r);
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_MASKBLT:
      // Bounds, then the destination x, y, cx, cy.
      return r.Coordinates(24, 4);
    case EMR_STRETCHDIBITS:
      // Bounds, destination x, y, source x, y, cx, cy, the two blocks, ..., destination cx, cy.
      return r.Coordinates(24, 6) && CheckBlock(r, 48) && CheckBlock(r, 56) && r.Coordinates(72, 2);
    case EMR_SETDIBITSTODEVICE:
      return r.Coordinates(24, 6) && CheckBlock(r, 48) && CheckBlock(r, 56);
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA: {
      // Bounds, graphics mode, two scales, then the text: reference point, count, string
      // offset, options, rectangle, offset of the advances.
      if (!r.Coordinates(36, 2) || !r.Has(44, 32)) return false;
      const uint32_t chars = r.U32(44);
      const uint32_t unit = type == EMR_EXTTEXTOUTW ? 2 : 1;
      if (chars > MaxCount) return false;
      if (chars && !r.Has(r.U32(48), chars * unit)) return false;
      const uint32_t offDx = r.U32(72);
      return chars == 0 || offDx == 0 || r.Has(offDx, chars * 4);
    }
    default:
      return true;
  }
}

}  // namespace

bool IsPlayableEnhMetafileBits(std::string_view Bits) {
  const auto* p = reinterpret_cast<const uint8_t*>(Bits.data());
  const size_t size = Bits.size();
  if (size < 88) return false;
  TRecord header(p, static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX)));
  if (header.U32(0) != EMR_HEADER || header.U32(40) != ENHMETA_SIGNATURE) return false;
  if (!header.Coordinates(8, 8)) return false;  // bounds and frame
  const uint32_t records = header.U32(52);
  size_t pos = 0;
  uint32_t seen = 0;
  bool eof = false;
  while (pos < size && !eof) {
    if (size - pos < 8) return false;
    uint32_t type, recSize;
    std::memcpy(&type, p + pos, 4);
    std::memcpy(&recSize, p + pos + 4, 4);
    if (recSize < 8 || recSize % 4 != 0 || recSize > size - pos) return false;
    if (!CheckRecord(type, TRecord(p + pos, recSize))) return false;
    eof = type == EMR_EOF;
    pos += recSize;
    ++seen;
  }
  return eof && seen == records;
}

bool IsPlayableGraphic(TGraphic& Graphic) {
  auto* metafile = dynamic_cast<TMetafile*>(&Graphic);
  if (!metafile) return true;
  const HENHMETAFILE handle = metafile->GetHandle();
  if (!handle) return true;  // nothing to play
  const UINT size = ::GetEnhMetaFileBits(handle, 0, nullptr);
  if (size == 0 || size > (1u << 30)) return false;
  std::string bits(size, '\0');
  if (::GetEnhMetaFileBits(handle, size, reinterpret_cast<BYTE*>(bits.data())) != size)
    return false;
  return IsPlayableEnhMetafileBits(bits);
}

bool IsConvertibleGraphic(TGraphic& Graphic) {
  return IsConvertibleSize(Graphic.GetWidth(), Graphic.GetHeight()) && IsPlayableGraphic(Graphic);
}

}  // namespace lectara
