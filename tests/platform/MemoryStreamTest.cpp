// The platform's heap memory stream.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Classes.h"

using namespace lectara;

TEST(TMemoryStream, GrowsZeroFilledAndReadsOnlyWhatItHolds) {
  TMemoryStream stream;
  stream.Seek(4, TSeekOrigin::soBeginning);
  EXPECT_EQ(stream.Write("ab", 2), 2);
  ASSERT_EQ(stream.GetSize(), 6);
  EXPECT_EQ(std::memcmp(stream.Memory(), "\0\0\0\0ab", 6), 0);

  char buffer[8] = {};
  stream.SetPosition(3);
  EXPECT_EQ(stream.Read(buffer, 8), 3);
  EXPECT_EQ(stream.Read(buffer, 8), 0);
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
  copy.LoadFromStream(source);
  ASSERT_EQ(copy.GetSize(), 5);
  EXPECT_EQ(std::memcmp(copy.Memory(), "hello", 5), 0);
  EXPECT_EQ(copy.GetPosition(), 0);
}
