// Helpers of the DocX writer tests: the entries of a package as its central directory lists
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lectara::test {

inline uint32_t ZipU32(const std::string& s, size_t at) {
  return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8 | uint8_t(s[at + 2]) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}
inline uint16_t ZipU16(const std::string& s, size_t at) {
  return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

// The entry names from the central directory, in order.
inline std::vector<std::string> EntryNames(const std::string& zip) {
  std::vector<std::string> names;
  if (zip.size() < 22) return names;
  const size_t end = zip.size() - 22;
  size_t at = ZipU32(zip, end + 16);
  for (int n = ZipU16(zip, end + 10); n > 0 && at + 46 <= zip.size(); --n) {
    const uint16_t len = ZipU16(zip, at + 28);
    names.push_back(zip.substr(at + 46, len));
    at += 46 + len;
  }
  return names;
}

// Each entry's name, CRC and size from the central directory: what a package holds, without
// the times the packer stamps (two saves a second apart differ there). The core properties are
// left out for the same reason.
inline std::vector<std::string> EntryContents(const std::string& zip) {
  std::vector<std::string> out;
  if (zip.size() < 22) return out;
  const size_t end = zip.size() - 22;
  size_t at = ZipU32(zip, end + 16);
  for (int n = ZipU16(zip, end + 10); n > 0 && at + 46 <= zip.size(); --n) {
    const uint16_t len = ZipU16(zip, at + 28);
    const std::string name = zip.substr(at + 46, len);
    if (name != "docProps/core.xml")
      out.push_back(name + " " + std::to_string(ZipU32(zip, at + 16)) + " " +
                    std::to_string(ZipU32(zip, at + 24)));
    at += 46 + len + ZipU16(zip, at + 30) + ZipU16(zip, at + 32);
  }
  return out;
}

}  // namespace lectara::test
