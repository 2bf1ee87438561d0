// Hexadecimal text of byte and UTF-16 strings: digits, case, and damaged input.
#include <gtest/gtest.h>

#include "foundation/LMFMisc.Hex.h"

using namespace lectara;

TEST(LMFMiscHex, EncodesUpperCaseMostSignificantFirst) {
  EXPECT_EQ(BytesToHex(std::string("\x0A\xFF\x41", 3)), "0AFF41");
  // Each UTF-16 unit gives four digits with its high byte first, so 0x00B7 becomes 00B7 whatever
  // the byte order in memory.
  EXPECT_EQ(UnicodeToHex(L"A\x00B7\xFFFE"), "004100B7FFFE");
  EXPECT_EQ(BytesToHex(""), "");
}

TEST(LMFMiscHex, DecodesEitherCaseAndStopsAtTheFirstBadGroup) {
  // An odd length rejects the whole text, so 414 gives nothing rather than A, while a bad pair
  // keeps what came before it and drops the valid 42 after it.
  struct Row {
    const char* Hex;
    std::string Bytes;
  };
  const Row bytes[] = {
      {"0a0B", std::string("\x0A\x0B", 2)},
      {"414", ""},      // odd length
      {"41G142", "A"},  // cut at the bad pair
      {"", ""},
  };
  for (const Row& r : bytes) EXPECT_EQ(HexToBytes(r.Hex), r.Bytes) << r.Hex;

  EXPECT_EQ(HexToUnicode("00b7004100"), L"");  // no multiple of 4
  // The groups are 0041, 0x42 and 0042; the second is no number, so only the first is decoded.
  EXPECT_EQ(HexToUnicode("00410x420042"), L"A");
  EXPECT_EQ(HexToUnicode(UnicodeToHex(L"\x2022 %0.")), L"\x2022 %0.");
}

TEST(LMFMiscHex, MemoryStreamsDecodeWholeOrZeroTheUndecodedTail) {
  struct Row {
    const char* Hex;
    bool Ok;
    std::string Bytes;  // the stream's content afterwards
  };
  const Row rows[] = {
      {"0a0B", true, std::string("\x0A\x0B", 2)},
      {"0G", false, std::string("\0", 1)},
      {"abc", false, "prev"},  // odd: nothing decoded, the stream untouched
      {"4142G14344", false, std::string("AB\0\0\0", 5)},
      {"", true, ""},
  };
  for (const Row& r : rows) {
    TLMMemoryStream m;
    // The old content tells a stream left untouched from one that was resized.
    m.WriteBuffer("prev", 4);
    EXPECT_EQ(HexToMemoryStream(r.Hex, m), r.Ok) << r.Hex;
    EXPECT_EQ(std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.GetSize())),
              r.Bytes)
        << r.Hex;
    if (r.Ok) {
      EXPECT_EQ(m.GetPosition(), 0);
      // The only successful row with content holds 0A0B; another such row needs its own expected
      // text here.
      EXPECT_EQ(MemoryStreamToHex(m), HexToBytes(r.Hex).empty() ? "" : "0A0B");
    }
  }
  auto s = BytesToMemoryStream(std::string("\x00\xFF", 2));
  EXPECT_EQ(s->GetPosition(), 0);
  EXPECT_EQ(MemoryStreamToHex(*s), "00FF");
}
