// Hostile input for the foundation's readers: integer lists from streams with lying counts,
// and the text conversions fed random bytes in every kind of code page.
#include <gtest/gtest.h>

#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "foundation/LMClasses.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"

using namespace lectara;

namespace {

TEST(HostileFoundationInput, IntegerListMutantsLoadOrRaiseTheReadOrListError) {
  TLMIntegerList list;
  for (int32_t i = 0; i < 40; ++i) list.Add(i * 1000 - 7);
  TMemoryStream written;
  list.SaveToStream(written);
  const test::TBytes valid = testing_bytes::Bytes(written);
  // A short stream raises the read error, a negative count the list's capacity error.
  test::THostileReads<EReadError, EListError> reads("integer list");
  test::TAllocationCapScope cap(size_t{16} << 20);
  test::ForEachMutant(valid, 77, 2000, [&](const std::string& how, const test::TBytes& bytes) {
    TMemoryStream s;
    testing_bytes::Load(s, bytes);
    reads.Run(how, [&] {
      TLMIntegerList back;
      back.LoadFromStream(s);
      EXPECT_LE(back.Count(), static_cast<int>(bytes.size() / 4));
    });
  });
  EXPECT_EQ(reads.Failures(), 0);
}

TEST(HostileFoundationInput, ConversionsOfRandomBytesNeverFail) {
  const uint32_t codePages[] = {0, 1, 2, 1252, 932, 936, 949, 950, 1361, 65001, 65000, 50220, 12345};
  test::TMutator random(31337);
  test::THostileReads<ELumetraError> reads("text conversion");
  for (int i = 0; i < 300; ++i) {
    std::string bytes(random.Below(64), '\0');
    for (char& c : bytes) c = static_cast<char>(random.Next());
    const uint32_t cp = codePages[random.Below(std::size(codePages))];
    const std::string how = "code page " + std::to_string(cp) + ", " + std::to_string(bytes.size()) + " bytes";
    reads.Run(how, [&] {
      EXPECT_EQ(AnsiToRawUnicode(cp, bytes).size() % 2, 0u);
      EXPECT_EQ(AnsiUpperCaseInCodePage(bytes, cp).size(), bytes.size());
      AnsiToUTF8(cp, bytes);
      RawTextToUnicodeString(bytes, false, cp);
      TLMDisplayTextStyle style;
      style.AllCaps = true;
      style.Charset = static_cast<uint8_t>(random.Next());
      PrepareRawTextForDisplay(bytes, style, true, true, true);
      // Odd UTF-16 raw text is the one documented error.
      RawUnicodeToAnsi(cp, bytes);
      style.Unicode = true;
      int32_t pos1 = static_cast<int32_t>(random.Next()), pos2 = -pos1;
      PrepareRawTextForDisplayEx(bytes, style, true, false, true, pos1, pos2);
    });
  }
  EXPECT_EQ(reads.Failures(), 0);
}

}  // namespace
