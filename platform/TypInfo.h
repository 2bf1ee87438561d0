// Run-time names of enumerations and the bit-set type whose members stream by those names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace lectara {

// The value names of one enumeration: value n is called Names[n]. Streams write
// enumerations and set members by these names, so they are part of the file format.
struct TEnumInfo {
  std::string_view TypeName;
  std::span<const char* const> Names;

  int Count() const { return static_cast<int>(Names.size()); }
  std::string_view Name(int value) const {
    return value >= 0 && value < Count() ? std::string_view(Names[static_cast<size_t>(value)])
                                         : std::string_view();
  }
  // Case-insensitive (ASCII) like the platform's identifier lookup; -1 when unknown.
  int Value(std::string_view name) const;
};

// Declares the names of an enumeration next to it; found by argument-dependent lookup
// as EnumInfo(E{}), which is how property tables and sets reach them.
#define LECTARA_ENUM_NAMES(E, ...)                                          \
  inline const ::lectara::TEnumInfo& EnumInfo(E) {                          \
    static constexpr const char* names[] = {__VA_ARGS__};                   \
    static const ::lectara::TEnumInfo info{#E, std::span<const char* const>(names)}; \
    return info;                                                            \
  }

// A set of an enumeration's values: bit n is value n (up to 64 values), which is also
// how a set is held in memory by the code that stores sets as integers.
template <class E>
class TSet {
public:
  using Element = E;
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values) FBits |= Bit(v);
  }
  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }
  constexpr uint64_t Bits() const { return FBits; }
  constexpr bool Contains(E v) const { return (FBits & Bit(v)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E v) {
    FBits |= Bit(v);
    return *this;
  }
  constexpr TSet& Exclude(E v) {
    FBits &= ~Bit(v);
    return *this;
  }
  constexpr TSet& Set(E v, bool on) { return on ? Include(v) : Exclude(v); }
  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  constexpr TSet& operator+=(TSet o) { return *this = *this + o; }
  constexpr TSet& operator-=(TSet o) { return *this = *this - o; }
  constexpr bool operator==(const TSet&) const = default;

private:
  static constexpr uint64_t Bit(E v) { return uint64_t(1) << static_cast<unsigned>(v); }
  uint64_t FBits = 0;
};

}  // namespace lectara
