// Finding records in the bytes of an enhanced metafile, for tests that damage one record.
#pragma once

#include <cstdint>
#include <cstring>

namespace lectara::test {

// The offset of the first record of that type in Bits (a string or vector of bytes);
// SIZE_MAX (std::string::npos) when there is none.
template <class TBytesLike>
size_t FindEmfRecord(const TBytesLike& bits, uint32_t type) {
  size_t pos = 0;
  while (pos + 8 <= bits.size()) {
    uint32_t t, n;
    std::memcpy(&t, bits.data() + pos, 4);
    std::memcpy(&n, bits.data() + pos + 4, 4);
    if (t == type) return pos;
    if (n < 8) break;
    pos += n;
  }
  return SIZE_MAX;
}

}  // namespace lectara::test
