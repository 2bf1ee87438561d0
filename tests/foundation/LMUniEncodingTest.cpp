// Encoding tests of streams, files and raw strings; byte-order marks and UTF-16 buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/LMUni.h"
#include "platform/Classes.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

using namespace std::string_literals;

// Checks how raw strings, streams and files are judged to be UTF-16, and how marks, byte order and
// searches work in UTF-16 buffers. The judgement rests on a byte-order mark, an even length and a
// zero byte near the start, so this helper builds text of one letter with a single zero at a
// chosen offset; an offset past the end gives none. Streams are judged from their current
// position, and read failures must come back as results, not exceptions.
std::string WithZeroAt(size_t size, size_t zeroAt) {
  std::string s(size, 'a');
  if (zeroAt < size) s[zeroAt] = '\0';
  return s;
}

TEST(LMUniEncodingTest, RawStrings) {
  // An odd length rules UTF-16 out even when a zero byte is present, as the 1001-byte row shows.
  // An even length without a mark or zero byte leaves the question open.
  const struct {
    std::string bytes;
    int32_t expected;
  } rows[] = {
      {"a\0b\0"s, lmetUTF16},
      {"abcd", lmetNoSignOfUTF16},
      {"abc", lmetNotUTF16},
      {"", lmetEmpty},
      {"\xFF\xFE", lmetUTF16},
      {"\xFE\xFF"
       "ab",
       lmetUTF16},
      {"ab", lmetNoSignOfUTF16},
      {WithZeroAt(1000, 499), lmetUTF16},
      {WithZeroAt(1000, 500), lmetNoSignOfUTF16},  // only the first 500 bytes are looked at
      {WithZeroAt(1001, 2), lmetNotUTF16},
  };
  for (const auto& r : rows)
    EXPECT_EQ(TestRawStringEncoding(r.bytes), r.expected)
        << testing::PrintToString(r.bytes.substr(0, 8));
}

// A stream whose reads fail after the first `good` bytes.
class TFailingStream : public TMemoryStream {
 public:
  explicit TFailingStream(int32_t good) : FGood(good) {}
  // Throws instead of returning a short count, as a failing device would. This override hides the
  // other Read overloads of the base class, so the using line below brings them back.
  int32_t Read(void* buffer, int32_t count) override {
    if (GetPosition() + count > FGood) throw EReadError("disk gone");
    return TMemoryStream::Read(buffer, count);
  }
  using TMemoryStream::Read;

 private:
  int32_t FGood;
};

TEST(LMUniEncodingTest, StreamsLookOnlyAtTheBytesAfterTheMark) {
  // The first two bytes are read as a possible mark and the next 500 are searched, so from
  // position 0 the search covers offsets 2 to 501. From position 200 the zero at 600 is only 400
  // bytes away and is found.
  const struct {
    std::string bytes;
    int64_t start;
    int32_t expected;
  } rows[] = {
      {WithZeroAt(2000, 600), 0, lmetNoSignOfUTF16},  // the only zero byte lies at offset 600
      {WithZeroAt(2000, 501), 0, lmetUTF16},          // the last byte looked at
      {WithZeroAt(2000, 502), 0, lmetNoSignOfUTF16},
      {WithZeroAt(2000, 600), 200, lmetUTF16},  // from the current position
      {"xx\xFF\xFE", 2, lmetUTF16},
      {"xxx", 3, lmetEmpty},
      {"xxxxx", 2, lmetNotUTF16},
  };
  for (const auto& r : rows) {
    TMemoryStream s;
    s.WriteBuffer(r.bytes.data(), static_cast<int64_t>(r.bytes.size()));
    // Writing leaves the position at the end, where the stream would look empty.
    s.SetPosition(r.start);
    EXPECT_EQ(TestStreamEncoding(s), r.expected) << r.start;
  }
  // Two good bytes are fewer than the three of a UTF-8 mark, so that check must meet the exception
  // and answer false.
  TFailingStream failing(2);
  failing.WriteBuffer("abcdef", 6);
  failing.SetPosition(0);
  EXPECT_EQ(TestStreamEncoding(failing), lmetError);
  failing.SetPosition(0);
  EXPECT_FALSE(StreamHasUTF8ByteOrderMark(failing));
}

class LMUniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t dir[MAX_PATH], name[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
    // With 0 as the unique number, Windows also creates the file, so TearDown has a file to delete
    // even if a test writes nothing.
    ASSERT_NE(::GetTempFileNameW(dir, L"lmu", 0, name), 0u);
    FName = name;
  }
  void TearDown() override { ::DeleteFileW(FName.c_str()); }
  void Write(const std::string& bytes) {
    // fmCreate empties an existing file, so each row replaces the one before. The stream closes at
    // the end of this method, before the tests open the file for reading.
    TFileStream f(FName, fmCreate);
    f.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  std::wstring FName;
};

TEST_F(LMUniFileTest, FileEncodingAndUTF8Mark) {
  // The UTF-8 mark does not settle the encoding: mark plus "hi" is 5 bytes, an odd length, while
  // "hi!" makes it 6 and leaves the answer open.
  const struct {
    std::string bytes;
    int32_t encoding;
    bool utf8Mark;
  } rows[] = {
      {"\xFF\xFEh\0i\0"s, lmetUTF16, false},
      {"\xEF\xBB\xBFhi", lmetNotUTF16, true},
      {"\xEF\xBB\xBFhi!", lmetNoSignOfUTF16, true},
      {"\xEF\xBB", lmetNoSignOfUTF16, false},  // too short to hold the mark
      {"", lmetEmpty, false},
  };
  for (const auto& r : rows) {
    Write(r.bytes);
    EXPECT_EQ(TestFileEncoding(FName), r.encoding) << testing::PrintToString(r.bytes);
    EXPECT_EQ(FileHasUTF8ByteOrderMark(FName), r.utf8Mark) << testing::PrintToString(r.bytes);
  }
  // Readers deny writing to others but still open a file someone else only reads.
  Write("a\0b\0"s);
  // This handle shares reading only and stays open during the check, so the check must not ask for
  // write access.
  HANDLE h = ::CreateFileW(FName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(TestFileEncoding(FName), lmetUTF16);
  ::CloseHandle(h);
  const std::wstring missing = FName + L".missing";
  EXPECT_EQ(TestFileEncoding(missing), lmetError);
  EXPECT_FALSE(FileHasUTF8ByteOrderMark(missing));
}

TEST(LMUniEncodingTest, ByteOrderMarksAndSwapping) {
  const struct {
    std::string bytes;
    // The count includes the mark: with 2, one code unit after it is swapped. The caller's count
    // is not changed, so after a skip it is one more than the units left.
    int32_t count;
    int32_t skipped;    // code units the pointer moves
    std::string after;  // the bytes from the moved pointer on
  } rows[] = {
      {"\xFE\xFF\0A"s, 2, 1, "A\0"s},  // big-endian text becomes little-endian
      {"\xFF\xFE"
       "A\0"s,
       2, 1, "A\0"s},
      {"A\0B\0"s, 2, 0, "A\0B\0"s},
      {"\xFE\xFF\0A\0B"s, 2, 1, "A\0\0B"s},    // only count-1 code units are swapped
      {"\xFE\xFF\0A"s, 0, 0, "\xFE\xFF\0A"s},  // count 0 does nothing
  };
  for (const auto& r : rows) {
    std::vector<wchar_t> buf(r.bytes.size() / 2);
    std::memcpy(buf.data(), r.bytes.data(), r.bytes.size());
    wchar_t* p = buf.data();
    SkipUTF16ByteOrderMark(p, r.count);
    EXPECT_EQ(p - buf.data(), r.skipped);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), r.after.size()), r.after);
  }
  std::string bytes = "\x01\x02\x03\x04\x05";
  // The count is in code units, so 2 swaps four bytes and leaves the fifth alone.
  SwapUTF16Bytes(bytes.data(), 2);
  EXPECT_EQ(bytes, "\x02\x01\x04\x03\x05");
  SwapUTF16Bytes(bytes.data(), 0);
  SwapUTF16Bytes(bytes.data(), -3);
  EXPECT_EQ(bytes, "\x02\x01\x04\x03\x05");
}

TEST(LMUniEncodingTest, FindingInUTF16Buffers) {
  const wchar_t text[] = L"ab\0cabc";  // 7 code units with a zero inside
  EXPECT_EQ(FindWideChar(text, L'c', 7), text + 3);
  EXPECT_EQ(FindWideChar(text, L'c', 3), nullptr);
  EXPECT_EQ(FindWideChar(nullptr, L'c', 3), nullptr);
  const struct {
    const wchar_t* pattern;
    // The whole pattern must fit inside count: "bc" starts at 5 and needs units 5 and 6, so it is
    // found with 7 but not with 6. An empty pattern is never found.
    int32_t count, patternLength;
    int offset;  // -1: not found
  } rows[] = {
      {L"ab", 7, 2, 0},    {L"abc", 7, 3, 4}, {L"bc", 7, 2, 5},  {L"bc", 6, 2, -1},
      {L"x", 7, 1, -1},    {L"ab", 0, 2, -1}, {L"ab", 7, 0, -1}, {L"abcdefgh", 7, 8, -1},
      {L"b\0zz", 7, 4, 1},  // compared as zero-terminated texts: stops at both zeros
  };
  for (const auto& r : rows) {
    const wchar_t* found = FindWideSubstring(text, r.pattern, r.count, r.patternLength);
    EXPECT_EQ(found ? found - text : -1, r.offset)
        << testing::PrintToString(std::wstring(r.pattern));
  }
}

}  // namespace
}  // namespace lectara
