// A memory stream that takes a fixed number of bytes and then raises the platform's write error,
// for testing what writers do when their stream fails part-way.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace lectara::test {

class TFailingWriteStream : public TMemoryStream {
 public:
  // Writes succeed until Limit bytes in all have been written; the write that would pass the
  // limit stores what still fits and raises EWriteError "Stream write error".
  explicit TFailingWriteStream(int64_t limit) : FLimit(limit) {}

  int32_t Write(const void* buffer, int32_t count) override {
    const int64_t room = std::max<int64_t>(FLimit - FWritten, 0);
    if (count > room) {
      if (room > 0) FWritten += TMemoryStream::Write(buffer, static_cast<int32_t>(room));
      ++FFailures;
      throw EWriteError("Stream write error");
    }
    const int32_t put = TMemoryStream::Write(buffer, count);
    FWritten += put;
    return put;
  }
  using TMemoryStream::Write;

  int64_t Written() const { return FWritten; }
  int Failures() const { return FFailures; }

 private:
  int64_t FLimit;
  int64_t FWritten = 0;
  int FFailures = 0;
};

}  // namespace lectara::test
