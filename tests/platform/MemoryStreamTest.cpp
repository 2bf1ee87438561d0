// The platform's heap memory stream.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Classes.h"

using namespace lectara;

TEST(TMemoryStream, GrowsZeroFilledAndReadsOnlyWhatItHolds) {
  TMemoryStream stream;
  // Seeking past the end of an empty stream is allowed. The write then fills the gap with four
  // zero bytes, giving 4 + 2 = 6.
  stream.Seek(4, TSeekOrigin::soBeginning);
  EXPECT_EQ(stream.Write("ab", 2), 2);
  ASSERT_EQ(stream.GetSize(), 6);
  EXPECT_EQ(std::memcmp(stream.Memory(), "\0\0\0\0ab", 6), 0);

  char buffer[8] = {};
  stream.SetPosition(3);
  // Only 3 of the 6 bytes lie beyond position 3, so Read answers a short count, then 0 at the end.
  EXPECT_EQ(stream.Read(buffer, 8), 3);
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  // The setter accepts a negative position, but Read and Write move nothing there; ReadBuffer
  // turns the missing byte into an exception.
  stream.SetPosition(-1);
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  EXPECT_EQ(stream.Write("x", 1), 0);
  EXPECT_THROW(stream.ReadBuffer(buffer, 1), EReadError);

  stream.SetSize(2);
  stream.SetSize(4);
  EXPECT_EQ(std::memcmp(stream.Memory(), "\0\0\0\0", 4), 0) << "regrown bytes are zero";
  EXPECT_THROW(stream.SetSize(-1), EStreamError);
  EXPECT_EQ(stream.GetSize(), 4);
}

TEST(TMemoryStream, CopiesAnotherStreamWhole) {
  TMemoryStream source;
  source.WriteBuffer("hello", 5);
  TMemoryStream copy;
  // The source stands at 5 after its write, yet all five bytes arrive: loading does not start from
  // the source's position.
  copy.LoadFromStream(source);
  ASSERT_EQ(copy.GetSize(), 5);
  EXPECT_EQ(std::memcmp(copy.Memory(), "hello", 5), 0);
  EXPECT_EQ(copy.GetPosition(), 0);
}

// Built by many small writes (an LMF save of megabytes is), the block grows by half at least:
// it is reallocated and copied a few dozen times, not once per 8 KB.
TEST(TMemoryStream, ManySmallWritesGrowTheBlockAFewTimesInWholeBlocks) {
  TMemoryStream stream;
  const char piece[48] = "\\cellx1125\\clwWidth0<w:t>column</w:t></w:p>";
  int growths = 0;
  int64_t capacity = 0;
  while (stream.GetSize() < (int64_t{16} << 20)) {
    stream.WriteBuffer(piece, sizeof piece);
    if (stream.Capacity() != capacity) {
      ++growths;
      capacity = stream.Capacity();
      ASSERT_EQ(capacity % 8192, 0);
    }
  }
  // Growing by half from one block of 8192 bytes to 16 MB, a factor of 2048, takes about 19 steps;
  // adding a single block each time would take some 2000.
  EXPECT_LE(growths, 30);
  const auto* data = static_cast<const char*>(stream.Memory());
  EXPECT_EQ(std::memcmp(data, piece, sizeof piece), 0);
  EXPECT_EQ(std::memcmp(data + stream.GetSize() - sizeof piece, piece, sizeof piece), 0);
}
