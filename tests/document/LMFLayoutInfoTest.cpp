// The layout record of LMF: exact bytes, round trips in both forms, and damaged records.
#include <gtest/gtest.h>

#include <string>

#include "document/CLMData.LayoutInfo.h"
#include "document/LMFMisc.h"
#include "foundation/LMStr.h"

using namespace lectara;

namespace {

// Builds layout records by hand from 32-bit integers and compares them with what TLMLayoutInfo
// saves, then loads whole, cut and altered records. A record is a kind, a data size and the data:
// kind 0 holds margins and bidi mode, and the state of an aborted first paragraph may follow. The
// stream form can carry a total size in front, and the text form is the record in hex. Damaged
// input must raise the format error and leave the object as it was.
std::string Ints(std::initializer_list<int32_t> values) {
  std::string out;
  for (int32_t v : values) out.append(reinterpret_cast<const char*>(&v), 4);
  return out;
}

TLMLayoutInfo Sample(bool aborted) {
  TLMLayoutInfo l;
  l.LeftMargin = 1;
  l.RightMargin = -2;
  l.TopMargin = 300;
  l.BottomMargin = 4;
  l.MinTextWidth = 5;
  // The largest 32-bit value, which shows that widths are stored without clipping.
  l.MaxTextWidth = 0x7FFFFFFF;
  l.BiDiMode = lmbdRightToLeft;
  if (aborted) {
    l.FirstParaAborted = 1;
    l.FirstMarkerListNo = 3;
    l.FirstMarkerLevel = 2;
  }
  return l;
}

std::string Saved(const TLMLayoutInfo& l, bool includeSize, bool onlyPageInfo) {
  TLMMemoryStream m;
  l.SaveToStream(m, includeSize, onlyPageInfo);
  return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.GetSize()));
}

// True only for the format error itself: another message or no exception gives false, and
// exceptions of other types pass through to the test.
bool IsInvalidFormat(const std::function<void()>& load) {
  try {
    load();
  } catch (const ELumetraError& e) {
    return e.Message() == L"Invalid LMF format";
  }
  return false;
}

}  // namespace

TEST(LMFLayoutInfo, WritesTheRecordByteForByte) {
  const TLMLayoutInfo l = Sample(true);
  // Six integers and one mode byte make 25 bytes; the state adds four integers or 16 bytes, giving
  // the size 41.
  const std::string margins = Ints({1, -2, 300, 4, 5, 0x7FFFFFFF}) + "\x02";
  const std::string state = Ints({1, 0, 3, 2});
  // The total of 49 covers kind, size and 41 data bytes, but not its own four bytes.
  EXPECT_EQ(Saved(l, true, false), Ints({49, 0, 41}) + margins + state);
  EXPECT_EQ(Saved(l, false, true), Ints({1, 16}) + state);
  EXPECT_EQ(Saved(Sample(false), false, false), Ints({0, 25}) + margins);
  EXPECT_EQ(Saved(TLMLayoutInfo(), true, true), Ints({8, 1, 0}));

  TLMMemoryStream m;
  Sample(false).SaveTextToStream(m, true);
  EXPECT_EQ(std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.GetSize())),
            "0100000000000000\r\n");
}

TEST(LMFLayoutInfo, RoundTripsInTextAndBinary) {
  for (const bool aborted : {false, true}) {
    const TLMLayoutInfo l = Sample(aborted);
    TLMLayoutInfo expected = l;
    // Loaded isn't part of the record; loading sets it, so the expected value needs it too.
    expected.Loaded = true;

    TLMLayoutInfo fromText, fromBlock, fromStream;
    TLMMemoryStream m;
    l.SaveTextToStream(m, false);
    const std::string line(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.GetSize()));
    ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
    // LoadText takes the line without its line break.
    fromText.LoadText(line.substr(0, line.size() - 2));
    EXPECT_EQ(fromText, expected);

    const std::string block = Saved(l, true, false);
    // LoadBinary takes the record without the leading total size, hence the four bytes skipped.
    fromBlock.LoadBinary(block.substr(4));
    EXPECT_EQ(fromBlock, expected);

    // The extra text must stay unread: the position has to stop right at the end of the block.
    auto s = BytesToMemoryStream(block + "tail");
    fromStream.LoadFromStream(*s, true);
    EXPECT_EQ(fromStream, expected);
    EXPECT_EQ(s->GetPosition(), static_cast<int64_t>(block.size()));
  }
}

TEST(LMFLayoutInfo, KindAndSizeRules) {
  // Kind 0 needs 25 bytes; kind 1 (or any other) reads page information only.
  TLMLayoutInfo l;
  // Six integers are 24 bytes, one short because the mode byte is absent.
  EXPECT_TRUE(IsInvalidFormat([&] { l.LoadBinary(Ints({0, 24, 1, 2, 3, 4, 5, 6})); }));
  EXPECT_FALSE(l.Loaded);
  l.LoadBinary(Ints({1, 0}));
  EXPECT_TRUE(l.Loaded);
  EXPECT_EQ(l.LeftMargin, 0);
  TLMLayoutInfo other = Sample(false);
  // Kind 7 is read as page information: the left margin keeps its earlier 1, and the third state
  // integer, 9, becomes the list number. Size 20 is 16 bytes of state plus four to skip.
  other.LoadBinary(Ints({7, 20, 1, 0, 9, 8}) + "xyzw");  // state read, the rest skipped
  EXPECT_EQ(other.LeftMargin, 1);
  EXPECT_EQ(other.FirstMarkerListNo, 9);
  // Bytes beyond the paragraph state are skipped; fewer than 16 are no state.
  TLMLayoutInfo partial;
  partial.LoadBinary(Ints({1, 12, 1, 1, 1}));
  EXPECT_EQ(partial.FirstParaAborted, 0);
  EXPECT_TRUE(partial.Loaded);
}

TEST(LMFLayoutInfo, DamagedRecordsFailAndChangeNothing) {
  const std::string full = Saved(Sample(true), false, false);
  // One object takes all the failing loads, so a partial change by any of them would show in the
  // comparison afterwards.
  TLMLayoutInfo l;
  // Cut after every byte.
  for (size_t n = 0; n < full.size(); ++n) {
    EXPECT_TRUE(IsInvalidFormat([&] { l.LoadBinary(full.substr(0, n)); })) << n;
    auto s = BytesToMemoryStream(full.substr(0, n));
    EXPECT_TRUE(IsInvalidFormat([&] { l.LoadFromStream(*s, false); })) << n;
    EXPECT_TRUE(IsInvalidFormat([&] { l.LoadText(BytesToHex(full.substr(0, n))); })) << n;
  }
  EXPECT_EQ(l, TLMLayoutInfo());

  // In the last row the size is right, six integers and a byte, so only the mode value 3 can fail
  // it.
  const std::string rows[] = {
      Ints({0, -1}),                                  // negative size
      Ints({0, 0x7FFFFFFF}) + std::string(40, '\0'),  // size beyond the data
      Ints({0, 25, 0, 0, 0, 0, 0, 0}) + "\x03",       // no such bidi mode
  };
  for (const std::string& r : rows) {
    EXPECT_TRUE(IsInvalidFormat([&] { l.LoadBinary(r); }));
    auto s = BytesToMemoryStream(r);
    EXPECT_TRUE(IsInvalidFormat([&] { l.LoadFromStream(*s, false); }));
  }
  // Total sizes of a block that is negative, runs past the data or is shorter than 4 bytes.
  for (const std::string& r :
       {Ints({-8}) + Ints({1, 0}), Ints({9, 1, 0}), std::string("\x08\0", 2)}) {
    auto s = BytesToMemoryStream(r);
    EXPECT_TRUE(IsInvalidFormat([&] { l.LoadFromStream(*s, true); }));
  }
  EXPECT_EQ(l, TLMLayoutInfo());

  // Hex: the bytes before a bad pair are read; a record cut by it fails.
  std::string hex = BytesToHex(full);
  // Twenty digits give ten bytes: the eight of the header and two of the 41 it promises.
  EXPECT_TRUE(IsInvalidFormat([&] { l.LoadText(hex.substr(0, 20) + "GG" + hex.substr(22)); }));
  EXPECT_TRUE(IsInvalidFormat([&] { l.LoadText(hex + "0"); }));  // odd: nothing decodes
  // All 49 bytes come before the bad pair, so the record is complete and loads.
  l.LoadText(hex + "GG");
  EXPECT_TRUE(l.Loaded);
  EXPECT_EQ(l.FirstMarkerListNo, 3);
}
