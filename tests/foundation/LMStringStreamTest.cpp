// The string-building stream: the memory streams' reads, writes and seeks over a byte string.
#include <gtest/gtest.h>

#include <string>

#include "foundation/LMClasses.h"
#include "foundation/LMStringStream.h"

using namespace lectara;

namespace {

// The same steps on any stream: write, overwrite inside, seek past the end and write, read back.
std::string Steps(TStream& s) {
  s.WriteBuffer("0123456789", 10);
  s.Seek(2, TSeekOrigin::soBeginning);
  s.WriteBuffer("xy", 2);
  s.Seek(3, TSeekOrigin::soEnd);
  s.WriteBuffer("z", 1);
  std::string out(static_cast<size_t>(s.GetSize()), '?');
  s.Seek(-4, TSeekOrigin::soEnd);
  const int32_t tail = s.Read(out.data(), 100);
  s.SetPosition(0);
  s.ReadBuffer(out.data(), static_cast<int64_t>(out.size()));
  return std::to_string(tail) + ":" + out + ":" + std::to_string(s.GetPosition()) + ":" +
         std::to_string(s.Read(out.data(), 1)) + ":" + std::to_string(s.Write("", 0));
}

}  // namespace

TEST(TLMStringStream, BehavesAsTheMemoryStream) {
  TLMStringStream built;
  TLMMemoryStream memory;
  const std::string expected = Steps(memory);
  EXPECT_EQ(Steps(built), expected);
  EXPECT_EQ(built.Bytes(), std::string("01xy456789\0\0\0z", 14));
  EXPECT_EQ(built.TakeBytes().size(), 14u);
  EXPECT_EQ(built.GetSize(), 0) << "taking the bytes empties the stream";
  EXPECT_EQ(built.GetPosition(), 0);
}

TEST(TLMStringStream, ANegativePositionWritesAndReadsNothing) {
  TLMStringStream s;
  s.WriteBuffer("ab", 2);
  s.Seek(-5, TSeekOrigin::soCurrent);
  char c = 0;
  EXPECT_EQ(s.Write("c", 1), 0);
  EXPECT_EQ(s.Read(&c, 1), 0);
  EXPECT_EQ(s.Bytes(), "ab");
}
