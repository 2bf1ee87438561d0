// Run-time names of enumerations, by which enumerations and set members stream.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/Types.h"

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
#define LECTARA_ENUM_NAMES(E, ...)                                                   \
  inline const ::lectara::TEnumInfo& EnumInfo(E) {                                   \
    static constexpr const char* names[] = {__VA_ARGS__};                            \
    static const ::lectara::TEnumInfo info{#E, std::span<const char* const>(names)}; \
    return info;                                                                     \
  }

}  // namespace lectara
