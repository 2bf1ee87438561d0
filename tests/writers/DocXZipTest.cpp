// The ZIP writer: records byte for byte at a fixed clock, the CRC, streamed entries equal to
// added ones (entries added meanwhile before them), the format's limits and a failing target.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/FailingStream.h"
#include "platform/SysUtils.DateTime.h"
#include "platform/Win32.h"
#include "writers/DocXTestHelpers.h"
#include "writers/LMZip.h"

using namespace lectara;

namespace {

// Copies by pointer and size, so zero bytes inside the archive survive and the stream's write
// position plays no part.
std::string Bytes(TMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), size_t(s.GetSize()));
}
constexpr auto U32 = test::ZipU32;
constexpr auto U16 = test::ZipU16;

// The clock override outlives a single test, so the destructor clears it; otherwise later tests
// would run at the fixed time.
class DocXZip : public ::testing::Test {
 protected:
  DocXZip() { SetNowOverride(TDateTime{2026, 12, 12, 23, 15, 42, 0}); }
  ~DocXZip() override { SetNowOverride(std::nullopt); }
  // The DOS stamp of that clock: the year counts from 1980 (2026 gives 46) and seconds are stored
  // halved (42 gives 21). The date is the high half, so in little-endian order the time comes
  // first, as in the ZIP headers.
  static constexpr uint32_t Dos = (uint32_t(46 << 9 | 12 << 5 | 12) << 16) | (23 << 11 | 15 << 5 | 21);
};

TEST_F(DocXZip, CRCOfTheCheckString) {
  EXPECT_EQ(ZipCRC32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(ZipCRC32("", 0), 0u);
  // The third argument continues an earlier CRC, so two pieces in sequence must give the value of
  // the whole string.
  EXPECT_EQ(ZipCRC32("6789", 4, ZipCRC32("12345", 5)), 0xCBF43926u);
}

TEST_F(DocXZip, OneEntryIsWrittenRecordByRecord) {
  TMemoryStream s;
  TLMZipPacker zip;
  zip.CreateZipInStream(s);
  ASSERT_TRUE(zip.Add("a.txt", "hello", 5));
  ASSERT_TRUE(zip.Close());
  const std::string z = Bytes(s);
  // "hello" deflated raw at the default level: a fixed-Huffman block of 7 bytes.
  const std::string deflated("\xcb\x48\xcd\xc9\xc9\x07\x00", 7);
  // The explicit lengths here and below keep the zero bytes, at which a plain literal would end.
  std::string local("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
  local += std::string(reinterpret_cast<const char*>(&Dos), 4);
  const uint32_t crc = 0x3610A686, csize = 7, size = 5;
  local += std::string(reinterpret_cast<const char*>(&crc), 4) +
           std::string(reinterpret_cast<const char*>(&csize), 4) +
           std::string(reinterpret_cast<const char*>(&size), 4) + std::string("\x05\x00\x00\x00", 4) +
           "a.txt" + deflated;
  std::string central("PK\x01\x02\x14\x00", 6);
  // The 26 bytes from offset 4 of the local header, version needed through extra length, recur in
  // the central record. The 14 zeros cover comment length, disk, attributes and a local header
  // offset of 0, so 6 + 26 + 14 gives the fixed 46 bytes.
  central += local.substr(4, 26) + std::string(14, '\0') + "a.txt";
  ASSERT_EQ(central.size(), 46u + 5u);
  std::string end("PK\x05\x06\x00\x00\x00\x00\x01\x00\x01\x00", 12);
  const uint32_t cdSize = uint32_t(central.size()), cdStart = uint32_t(local.size());
  end += std::string(reinterpret_cast<const char*>(&cdSize), 4) +
         std::string(reinterpret_cast<const char*>(&cdStart), 4) + std::string(2, '\0');
  EXPECT_EQ(z, local + central + end);
}

TEST_F(DocXZip, EmptyEntryAndPrefixedStream) {
  TMemoryStream s;
  s.WriteBuffer("prefix", 6);
  TLMZipPacker zip;
  zip.CreateZipInStream(s);
  ASSERT_TRUE(zip.Add("", nullptr, 0));
  ASSERT_TRUE(zip.Close());
  const std::string z = Bytes(s);
  EXPECT_EQ(U32(z, 6 + 14), 0u);   // CRC
  EXPECT_EQ(U32(z, 6 + 18), 2u);   // the empty final block
  EXPECT_EQ(U32(z, 6 + 22), 0u);
  EXPECT_EQ(U16(z, 6 + 26), 0u);   // name length
  // The directory follows the prefix, a 30-byte local header with no name and 2 bytes of data: 38.
  const size_t cd = 6 + 30 + 2;
  EXPECT_EQ(U32(z, cd), 0x02014B50u);
  EXPECT_EQ(U32(z, cd + 42), 6u);  // offsets count the stream's prefix
  // The end record is 22 bytes without a comment and holds the directory's start at offset 16,
  // hence 6 bytes before the end.
  EXPECT_EQ(U32(z, z.size() - 6), cd);
}

// A picture stored while a part is written goes into the archive at that moment, before the
// part, which is added when it is complete.
TEST_F(DocXZip, StreamedEntryEqualsAddedOneAndPicturesAddedMeanwhileGoBeforeIt) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += "<w:p>" + std::to_string(i * 7919 % 1000) + "</w:p>";
  TMemoryStream added, streamed;
  {
    TLMZipPacker zip;
    zip.CreateZipInStream(added);
    ASSERT_TRUE(zip.Add("word/media/img1.png", "PNG", 3));
    ASSERT_TRUE(zip.Add("word/document.xml", content.data(), uint32_t(content.size())));
    ASSERT_TRUE(zip.Close());
  }
  {
    TLMZipPacker zip;
    zip.CreateZipInStream(streamed);
    TStream* entry = zip.OpenEntry("word/document.xml");
    ASSERT_NE(entry, nullptr);
    // One entry can be open at a time; the refusal must leave the first usable, as the writes and
    // closes below show.
    EXPECT_EQ(zip.OpenEntry("second"), nullptr);
    for (size_t at = 0; at < content.size(); at += 1000) {
      entry->WriteBuffer(content.data() + at, int64_t(std::min<size_t>(1000, content.size() - at)));
      // Six chunks are already written here, so the picture arrives in the middle of the open
      // entry.
      if (at == 5000) {
        ASSERT_TRUE(zip.Add("word/media/img1.png", "PNG", 3));
      }
    }
    ASSERT_TRUE(zip.CloseEntry());
    ASSERT_TRUE(zip.Close());
  }
  EXPECT_EQ(Bytes(streamed), Bytes(added));
}

TEST_F(DocXZip, TheFormatsLimitsAreRefusedAsFailedEntries) {
  {
    TMemoryStream s;
    TLMZipPacker zip;
    zip.CreateZipInStream(s);
    // The name length field has 16 bits, so 65535 is the longest name and 65536 would wrap to 0.
    EXPECT_FALSE(zip.Add(std::string(65536, 'n'), "x", 1));
    EXPECT_TRUE(zip.IsFailed());
    // Failure is sticky: even a valid entry is refused afterwards, and Close reports it too.
    EXPECT_FALSE(zip.Add("later", "x", 1));
    EXPECT_FALSE(zip.Close());
  }
  TMemoryStream s;
  TLMZipPacker zip;
  zip.CreateZipInStream(s);
  for (uint32_t i = 0; i < TLMZipPacker::MaxEntries; ++i) {
    ASSERT_TRUE(zip.Add("e", nullptr, 0)) << i;
  }
  EXPECT_FALSE(zip.Add("e", nullptr, 0));  // the 65535th
  EXPECT_FALSE(zip.Close());
}

TEST_F(DocXZip, AFailingTargetFailsLaterEntriesAndCloseAndDeletesOwnFile) {
  // Declared outside the block so that the target outlives the packer writing to it.
  test::TFailingWriteStream s(40);
  {
    TLMZipPacker zip;
    zip.CreateZipInStream(s);
    EXPECT_FALSE(zip.Add("a.txt", "hello world", 11));
    // Taken after the failure: neither the later entry nor Close, which would otherwise write the
    // directory, may add a byte.
    const int64_t written = s.Written();
    EXPECT_FALSE(zip.Add("b.txt", "x", 1));
    EXPECT_FALSE(zip.Close());
    EXPECT_EQ(s.Written(), written);
  }
  wchar_t dir[MAX_PATH];
  ::GetTempPathW(MAX_PATH, dir);
  const std::wstring path = std::wstring(dir) + L"lectara-zip-failed.zip";
  TLMZipPacker zip;
  ASSERT_TRUE(zip.CreateZipFile(path));
  // A good entry comes first, so the file to be deleted belongs to an archive that had begun
  // normally.
  ASSERT_TRUE(zip.Add("a.txt", "hello", 5));
  EXPECT_FALSE(zip.Add(std::string(70000, 'n'), "x", 1));
  EXPECT_FALSE(zip.Close());
  // The packer is still in scope, so it is Close, not the destructor, that has removed the file.
  EXPECT_EQ(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
