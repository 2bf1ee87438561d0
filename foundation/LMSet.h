// A set of enumeration values kept as bits, bit n being value n, as the engine's sets are stored.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace lectara {

// Membership tests, changes and set algebra all reduce to bitwise operations on one 64-bit word,
// so enumerators must lie in 0 to 63.
template <typename E>
class TLMSet {
 public:
  constexpr TLMSet() = default;
  constexpr TLMSet(std::initializer_list<E> values) {
    for (E v : values) FBits |= Bit(v);
  }
  // Bits are taken unchecked: one that matches no enumerator stays, and counts in Empty and in
  // equality.
  static constexpr TLMSet FromBits(uint64_t bits) {
    TLMSet s;
    s.FBits = bits;
    return s;
  }

  constexpr bool Contains(E v) const { return (FBits & Bit(v)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint64_t Bits() const { return FBits; }
  constexpr TLMSet& Include(E v) {
    FBits |= Bit(v);
    return *this;
  }
  constexpr TLMSet& Exclude(E v) {
    FBits &= ~Bit(v);
    return *this;
  }
  constexpr TLMSet operator+(TLMSet o) const { return FromBits(FBits | o.FBits); }
  // Values found only in o have no effect: 0b0101 - 0b1100 gives 0b0001.
  constexpr TLMSet operator-(TLMSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TLMSet operator*(TLMSet o) const { return FromBits(FBits & o.FBits); }
  constexpr bool operator==(const TLMSet&) const = default;

 private:
  // The one is 64 bits wide because shifting a plain int could not reach values from 32 up.
  static constexpr uint64_t Bit(E v) { return uint64_t{1} << static_cast<unsigned>(v); }
  uint64_t FBits = 0;
};

}  // namespace lectara
