// The engine's global-memory stream: growth policy, reads, writes and seeks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/LMClasses.h"

using namespace lectara;

namespace {

// Capacities in these tests are multiples of this many bytes, except after a trim to the exact
// size or a release of the block.
constexpr int32_t Step = 262144;

// Writes count bytes of value at the stream's position.
int32_t WriteFill(TLMMemoryStream& stream, int32_t count, uint8_t value = 0xAB) {
  // The count must not be negative, since the cast to size_t would turn it into a huge length.
  const std::vector<uint8_t> bytes(static_cast<size_t>(count), value);
  return stream.Write(bytes.data(), count);
}

}  // namespace

TEST(TLMMemoryStream, GrowsInSteps) {
  struct Row {
    int32_t written;
    int32_t capacity;
  };
  // Needs are rounded up to whole steps: exactly one step still fits in one, one byte more takes
  // two, and five bytes short of three takes three.
  static const Row rows[] = {
      {1, Step}, {Step, Step}, {Step + 1, 2 * Step}, {3 * Step - 5, 3 * Step}};
  for (const Row& row : rows) {
    TLMMemoryStream stream;
    EXPECT_EQ(WriteFill(stream, row.written), row.written);
    EXPECT_EQ(stream.Capacity(), row.capacity) << row.written;
    EXPECT_EQ(stream.GetSize(), row.written);
    EXPECT_EQ(stream.GetPosition(), row.written);
  }
}

TEST(TLMMemoryStream, ManySmallWritesKeepTheirBytesAcrossReallocation) {
  TLMMemoryStream stream;
  // 100000 values of 4 bytes are 400000 bytes, more than one step and less than two, so the block
  // has to grow once along the way.
  for (int32_t i = 0; i < 100000; ++i) stream.WriteBuffer(&i, sizeof i);
  EXPECT_EQ(stream.Capacity(), 2 * Step);
  const auto* data = static_cast<const int32_t*>(stream.Memory());
  // One flag gathers the result, so damaged data gives a single failure and not thousands.
  bool intact = true;
  for (int32_t i = 0; i < 100000; ++i) intact = intact && data[i] == i;
  EXPECT_TRUE(intact);
}

// Built by many small writes (an LMF save of megabytes is, the copy's among them), the block
// grows by half at least, still in whole steps: it is moved a few times, not once per step.
TEST(TLMMemoryStream, AStreamOfManySmallWritesGrowsByHalfInWholeSteps) {
  TLMMemoryStream stream;
  // The text is padded with zeros to 48 bytes. A step is not a multiple of 48, so some writes
  // straddle the old end of the block.
  const char piece[48] = "-60 3 0 0 2 0 \\r\\n\\r\\n1\\r\\nTPF0\\nTLMTableSW";
  std::vector<int32_t> capacities;
  while (stream.GetSize() < 64 * Step) {
    stream.WriteBuffer(piece, sizeof piece);
    if (capacities.empty() || stream.Capacity() != capacities.back())
      capacities.push_back(stream.Capacity());
  }
  // Growing by just half, rounded up to whole steps, gives 1, 2, 3, 5, 8, 12, 18, 27, 41, 62 and
  // 93 steps: 11 capacities to pass 64 steps. One step at a time would take about 64.
  EXPECT_LE(capacities.size(), 12u);
  for (size_t i = 1; i < capacities.size(); ++i) {
    EXPECT_EQ(capacities[i] % Step, 0);
    EXPECT_GE(capacities[i], capacities[i - 1] + capacities[i - 1] / 2);
  }
  const auto* data = static_cast<const char*>(stream.Memory());
  EXPECT_EQ(std::memcmp(data, piece, sizeof piece), 0);
  EXPECT_EQ(std::memcmp(data + stream.GetSize() - sizeof piece, piece, sizeof piece), 0);
}

TEST(TLMMemoryStream, SetSizeMovesThePositionAndTrimsToAnExactSize) {
  TLMMemoryStream stream;
  WriteFill(stream, 200);
  stream.SetPosition(100);
  // The position 100 lies beyond the new size, so it is pulled back to 10.
  stream.SetSize(10);
  EXPECT_EQ(stream.GetPosition(), 10);
  EXPECT_EQ(stream.GetSize(), 10);

  stream.SetSize(100);
  EXPECT_EQ(stream.Capacity(), Step);
  EXPECT_EQ(stream.GetPosition(), 10) << "a position inside the new size stays";
  const auto* data = static_cast<const uint8_t*>(stream.Memory());
  EXPECT_EQ(data[9], 0xAB);
  // Index 10 was filled with 0xAB by the first write, so a growth that just moved the end could
  // bring that old byte back.
  EXPECT_EQ(data[10], 0) << "bytes a size change adds are zero";

  // Setting the size it already has is the way to trim the block, here from a whole step to
  // exactly 100 bytes.
  stream.SetSize(100);
  EXPECT_EQ(stream.Capacity(), 100) << "the current size is not rounded";
  EXPECT_EQ(static_cast<const uint8_t*>(stream.Memory())[9], 0xAB) << "trimming keeps the data";
  stream.Seek(0, TSeekOrigin::soEnd);
  // The trimmed block has no room to spare, so a single byte makes it grow to a whole step again.
  EXPECT_EQ(WriteFill(stream, 1), 1);
  EXPECT_EQ(stream.Capacity(), Step);
  EXPECT_EQ(stream.GetSize(), 101);

  // Size zero releases the block altogether, so pointers taken from Memory earlier are no longer
  // valid.
  stream.SetSize(0);
  EXPECT_EQ(stream.Capacity(), 0);
  EXPECT_EQ(stream.Memory(), nullptr);
}

TEST(TLMMemoryStream, ReserveGrowsTheBlockOnceAndKeepsSizePositionAndData) {
  TLMMemoryStream stream;
  WriteFill(stream, 10);
  stream.SetPosition(4);
  stream.Reserve(3 * Step - 5);
  EXPECT_EQ(stream.Capacity(), 3 * Step) << "rounded as any growth";
  EXPECT_EQ(stream.GetSize(), 10);
  EXPECT_EQ(stream.GetPosition(), 4);
  EXPECT_EQ(static_cast<const uint8_t*>(stream.Memory())[9], 0xAB);

  const void* block = stream.Memory();
  stream.Seek(0, TSeekOrigin::soEnd);
  // Three writes of Step - 10 bytes after the first 10 end at 3 * Step - 20, which is inside the
  // reserve. Each has its own fill value, so the first and last bytes show where they landed.
  for (int32_t i = 0; i < 3; ++i) WriteFill(stream, Step - 10, static_cast<uint8_t>(i));
  EXPECT_EQ(stream.Memory(), block) << "writes within the reserve never move the block";
  EXPECT_EQ(stream.GetSize(), 3 * Step - 20);
  const auto* data = static_cast<const uint8_t*>(stream.Memory());
  EXPECT_EQ(data[10], 0);
  EXPECT_EQ(data[3 * Step - 21], 2);

  stream.Reserve(Step);
  EXPECT_EQ(stream.Capacity(), 3 * Step) << "a smaller reserve changes nothing";
}

TEST(TLMMemoryStream, SeekIsUnclampedAndWritingPastTheEndGrows) {
  TLMMemoryStream stream;
  WriteFill(stream, 10, 0x11);
  // Origin 2 counts from the end: 10 + 5 is 15. The seek alone does not change the size; the write
  // below does.
  EXPECT_EQ(stream.Seek(5, 2), 15);
  char byte = 0;
  EXPECT_EQ(stream.Read(&byte, 1), 0);
  EXPECT_EQ(stream.Write("z", 1), 1);
  ASSERT_EQ(stream.GetSize(), 16);
  const auto* data = static_cast<const uint8_t*>(stream.Memory());
  EXPECT_EQ(std::vector<uint8_t>(data + 9, data + 16),
            std::vector<uint8_t>({0x11, 0, 0, 0, 0, 0, 'z'}))
      << "the gap holds zeros, not stale memory";

  struct Row {
    int64_t offset;
    int origin;
    int64_t position;
  };
  // The rows run in order and build on each other, starting at position 16 with size 16: -5 from 3
  // gives -2, -20 from the end gives -4, and 7 more gives 3. The unknown origin 9 leaves the
  // position at 100.
  static const Row rows[] = {
      {3, 0, 3}, {-5, 1, -2}, {-20, 2, -4}, {7, 1, 3}, {100, 0, 100}, {50, 9, 100},
  };
  for (const Row& row : rows) EXPECT_EQ(stream.Seek(row.offset, row.origin), row.position);

  // Far out of range: the position saturates instead of wrapping round to the data.
  stream.Seek(INTPTR_MAX, TSeekOrigin::soBeginning);
  EXPECT_EQ(stream.Seek(INT64_MAX, TSeekOrigin::soCurrent), INTPTR_MAX);
  EXPECT_EQ(stream.Read(&byte, 1), 0);
  stream.SetPosition(-1);
  EXPECT_EQ(stream.Seek(INT64_MIN, TSeekOrigin::soCurrent), INTPTR_MIN);
  EXPECT_EQ(stream.Read(&byte, 1), 0);
  EXPECT_EQ(stream.Write(&byte, 1), 0);
  EXPECT_EQ(stream.GetSize(), 16);
}

TEST(TLMMemoryStream, NegativePositionsAndCountsMoveNothing) {
  TLMMemoryStream stream;
  WriteFill(stream, 8);
  char buffer[8] = {};
  // A negative position is accepted and kept as it is; reads and writes from there transfer 0
  // bytes and raise no error.
  EXPECT_EQ(stream.Seek(-1, TSeekOrigin::soBeginning), -1);
  EXPECT_EQ(stream.Read(buffer, 4), 0);
  EXPECT_EQ(stream.Write(buffer, 4), 0);
  EXPECT_EQ(stream.GetPosition(), -1);
  EXPECT_EQ(stream.GetSize(), 8);

  stream.SetPosition(0);
  EXPECT_EQ(stream.Read(buffer, -1), 0);
  EXPECT_EQ(stream.Write(buffer, -1), 0);
  EXPECT_EQ(stream.Write(buffer, 0), 0) << "nothing to write at 0";
  EXPECT_EQ(stream.GetPosition(), 0);
  EXPECT_EQ(stream.GetSize(), 8);
  stream.SetPosition(10);
  // With a count of zero the null buffer is not a problem, and the size goes from 8 to the
  // position 10. The empty write at 0 above did not shrink the stream.
  EXPECT_EQ(stream.Write(nullptr, 0), 0);
  EXPECT_EQ(stream.GetSize(), 10) << "an empty write past the end still moves the end";
}

TEST(TLMMemoryStream, ReadsStopAtTheEnd) {
  TLMMemoryStream stream;
  stream.WriteBuffer("abcdef", 6);
  stream.SetPosition(4);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(stream.GetPosition(), 6);
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  stream.SetPosition(5);
  // ReadBuffer insists on the full count, and from position 5 one byte is left, whereas Read would
  // simply answer 1.
  EXPECT_THROW(stream.ReadBuffer(buffer, 2), EReadError);

  std::vector<uint8_t> bytes(4, 0);
  stream.SetPosition(1);
  EXPECT_EQ(stream.Read(bytes, 2, 2), 2);
  EXPECT_EQ(bytes, std::vector<uint8_t>({0, 0, 'b', 'c'}));
  // 3 + 2 exceeds the array's four bytes, so nothing is read, not even the part that would fit,
  // and the position stays put.
  EXPECT_EQ(stream.Read(bytes, 3, 2), 0) << "no reads beyond the byte array";
  EXPECT_EQ(stream.GetPosition(), 3);
}

TEST(TLMMemoryStream, GrowthBeyondA32BitCapacityFailsAndKeepsTheStream) {
  TLMMemoryStream stream;
  stream.WriteBuffer("keep", 4);
  const void* block = stream.Memory();

  // Rounded up to a whole step, this size becomes 0x80000000, one more than a signed 32-bit
  // capacity can hold.
  EXPECT_THROW(stream.SetSize(0x7FFFFFFF), EStreamError);
  EXPECT_THROW(stream.SetSize(-1), EStreamError);
  // Cut to 32 bits this size would be 0 and would empty the stream, so it has to be refused before
  // any narrowing.
  EXPECT_THROW(stream.SetSize64(int64_t{1} << 32), ERangeError);
  // The seek itself succeeds; the error comes with the write, which would need a size of
  // 0x80000000.
  stream.Seek(0x7FFFFFFF, TSeekOrigin::soBeginning);
  try {
    stream.Write("x", 1);
    ADD_FAILURE() << "no error for a write beyond a 32-bit capacity";
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), L"Out of memory while expanding memory stream");
  }
  EXPECT_EQ(stream.GetSize(), 4);
  EXPECT_EQ(stream.Capacity(), Step);
  EXPECT_EQ(stream.Memory(), block);
  EXPECT_EQ(std::memcmp(stream.Memory(), "keep", 4), 0);
}

TEST(TLMMemoryStream, LoadsAndSavesWholeStreams) {
  TLMMemoryStream source;
  source.WriteBuffer("0123456789", 10);

  TLMMemoryStream copy;
  copy.WriteBuffer("old contents here", 17);
  copy.SetPosition(12);
  // The source's position is at its end after the write, yet all ten bytes arrive: loading takes
  // the whole stream wherever its position is.
  copy.LoadFromStream(source);
  EXPECT_EQ(copy.GetSize(), 10);
  EXPECT_EQ(copy.GetPosition(), 10) << "a position beyond the new size moves to the end";
  EXPECT_EQ(std::memcmp(copy.Memory(), "0123456789", 10), 0);

  TLMMemoryStream target;
  copy.SetPosition(3);
  // Saving also writes all the content and not just the part behind position 3, and it leaves the
  // position alone.
  copy.SaveToStream(target);
  EXPECT_EQ(copy.GetPosition(), 3);
  EXPECT_EQ(target.GetSize(), 10);

  TLMMemoryStream empty;
  empty.SaveToStream(target);
  EXPECT_EQ(target.GetSize(), 10);
  copy.LoadFromStream(empty);
  EXPECT_EQ(copy.GetSize(), 0);

  copy.Clear();
  EXPECT_EQ(copy.Capacity(), 0);
  EXPECT_EQ(copy.GetPosition(), 0);
  EXPECT_EQ(copy.Memory(), nullptr);
}

TEST(TLMMemoryStream, LoadsFilesAndReportsMissingOnes) {
  const std::wstring path = std::filesystem::temp_directory_path().wstring() + L"lectara-lmms.bin";
  {
    // The inner scope closes the file before it is loaded.
    TFileStream file(path, fmCreate);
    file.WriteBuffer("file data", 9);
  }
  TLMMemoryStream stream;
  stream.LoadFromFile(path);
  EXPECT_EQ(stream.GetSize(), 9);
  EXPECT_EQ(std::memcmp(stream.Memory(), "file data", 9), 0);
  std::filesystem::remove(path);
  EXPECT_THROW(stream.LoadFromFile(path), EFOpenError);
  // A failed open leaves the earlier content in place, so callers can rely on it after the error.
  EXPECT_EQ(stream.GetSize(), 9);
}
