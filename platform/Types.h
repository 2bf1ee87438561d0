// Small value types of the platform: points, sizes, rectangles and enumeration sets.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace lectara {

// Coordinates are 32-bit signed logical units of whatever device they are used on.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Half-open: Right and Bottom lie just outside, as in GDI.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int32_t x, int32_t y) { return {x, y}; }
inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {left, top, right, bottom};
}
// The far edge of a length laid from a start, held to the integers' range: a box at a position
// that saturated keeps its place instead of wrapping round to the other end.
inline int32_t FarEdge(int32_t start, int32_t length) {
  const int64_t edge = int64_t{start} + length;
  return edge > INT32_MAX ? INT32_MAX : edge < INT32_MIN ? INT32_MIN : static_cast<int32_t>(edge);
}
inline TRect Bounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {left, top, FarEdge(left, width), FarEdge(top, height)};
}

// A set of up to 64 values of an enumeration: bit n is the value with ordinal n; Bits() is
// the stored form. Storage is the unsigned integer the set is kept in: a narrower one for the
// sets held once per document item, whose values all fit.
template <class E, class Storage = uint64_t>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.FBits = static_cast<Storage>(bits);
    return s;
  }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr bool Contains(E v) const { return (FBits & Bit(v)) != 0; }
  constexpr TSet& Include(E v) {
    FBits = static_cast<Storage>(FBits | Bit(v));
    return *this;
  }
  constexpr TSet& Exclude(E v) {
    FBits = static_cast<Storage>(FBits & ~Bit(v));
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }

  friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.FBits & ~b.FBits); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }
  friend constexpr bool operator==(const TSet&, const TSet&) = default;

 private:
  static constexpr uint64_t Bit(E v) { return uint64_t{1} << static_cast<unsigned>(v); }
  Storage FBits = 0;
};

}  // namespace lectara
