// A stream that builds a byte string on the C heap: for an output made whole in memory and then
// taken as a string (a table's text), without a global-memory block for each output.
#pragma once

#include <cstdint>
#include <utility>

#include "foundation/LMTypes.h"
#include "platform/Classes.h"

namespace lectara {

// Reads, writes and seeks as the memory streams do: a write past the end leaves a gap of
// zeros, a seek is unclamped; the string grows as strings do (geometrically).
class TLMStringStream : public TStream {
 public:
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  using TStream::Read;
  using TStream::Write;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  using TStream::Seek;

  const TLMRawByteString& Bytes() const { return FBytes; }
  // The bytes written, moved out: the stream is empty afterwards.
  TLMRawByteString TakeBytes() {
    FPosition = 0;
    return std::move(FBytes);
  }

 private:
  TLMRawByteString FBytes;
  int64_t FPosition = 0;
};

}  // namespace lectara
