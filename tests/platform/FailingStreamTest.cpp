// The failing test stream: what it keeps before the write error, and the error itself.
#include <gtest/gtest.h>

#include "common/FailingStream.h"
#include "common/StreamBytes.h"

namespace lectara {
namespace {

TEST(FailingWriteStream, KeepsWhatFitsThenRaisesTheWriteError) {
  test::TFailingWriteStream s(5);
  s.WriteBuffer("abc", 3);
  EXPECT_THROW(s.WriteBuffer("defg", 4), EWriteError);
  EXPECT_EQ(s.Written(), 5);
  EXPECT_EQ(testing_bytes::Bytes(s), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e'}));
  // Every later write fails too.
  EXPECT_THROW(s.WriteBuffer("h", 1), EWriteError);
  EXPECT_EQ(s.Failures(), 2);
  test::TFailingWriteStream none(0);
  EXPECT_THROW(none.WriteBuffer("x", 1), EWriteError);
  EXPECT_EQ(none.GetSize(), 0);
}

}  // namespace
}  // namespace lectara
