// The string-building stream.
#include "foundation/LMStringStream.h"

#include <algorithm>
#include <cstring>

namespace lectara {

// Keeps a growing byte string and one position that reading, writing and seeking share. Seek
// stores whatever position results, even a negative one or one past the end; Read and Write check
// it when they use it and answer 0 where they can do nothing.
int32_t TLMStringStream::Read(void* Buffer, int32_t Count) {
  const auto size = static_cast<int64_t>(FBytes.size());
  if (Count <= 0 || FPosition < 0 || FPosition >= size) return 0;
  const int64_t n = std::min<int64_t>(Count, size - FPosition);
  std::memcpy(Buffer, FBytes.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return static_cast<int32_t>(n);
}

int32_t TLMStringStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  const int64_t end = FPosition + Count;
  if (end > static_cast<int64_t>(FBytes.size())) {
    if (static_cast<uint64_t>(end) > FBytes.max_size()) return 0;
    // With 3 bytes held and the position at 5, writing 2 bytes resizes to 7, and bytes 3 and 4
    // stay zero.
    FBytes.resize(static_cast<size_t>(end));  // a gap before the position reads as zeros
  }
  std::memcpy(FBytes.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

int64_t TLMStringStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case TSeekOrigin::soBeginning:
      FPosition = Offset;
      break;
    case TSeekOrigin::soCurrent:
      FPosition += Offset;
      break;
    case TSeekOrigin::soEnd:
      FPosition = static_cast<int64_t>(FBytes.size()) + Offset;
      break;
  }
  return FPosition;
}

}  // namespace lectara
