// List markers in LMF: the marker-list section a page save writes for the markers before it,
// read back into a printable document's previous-markers list (numbers mapped, a second
// section replacing the first), and marker records and sections under mutation.
#include <gtest/gtest.h>

#include <string>

#include "common/HostileInput.h"
#include "document/CLMData.LayoutInfo.h"
#include "document/LMFReadSupport.h"
#include "document/LMFWriteSupport.h"
#include "document/LMMarkerItem.h"
#include "foundation/LMFMisc.Hex.h"

namespace lectara::lmftest {
namespace {

using namespace std::string_literals;

// A printable main document's stand-in: it answers a previous-markers list and frees the
// markers loaded into it.
class TPrevMarkersRoot : public TTestLMFRoot {
 public:
  explicit TPrevMarkersRoot(TLMStyle* style) : TTestLMFRoot(style) {}
  // Prev is destroyed before the base destructor runs, so the items are cleared here, while
  // GetPrevMarkers still answers a live list. The markers loaded into Prev are then freed
  // explicitly.
  ~TPrevMarkersRoot() override {
    Clear();
    Prev.FreeMarkers();
  }
  TLMMarkerList* GetPrevMarkers() override { return &Prev; }
  TLMMarkerList Prev;
};

// One saved marker record as hex.
std::string RecordHex(int32_t list, int32_t level, bool reset, int32_t start, int32_t counter) {
  // Builds 17 bytes: list, level, one byte for reset, start and counter, with each integer as its
  // four bytes in memory.
  std::string bytes;
  auto put = [&](int32_t v) { bytes += std::string(reinterpret_cast<const char*>(&v), 4); };
  put(list);
  put(level);
  bytes += reset ? '\x01' : '\0';
  put(start);
  put(counter);
  return BytesToHex(bytes);
}

// The names depend only on the index, so separate sheets filled by this function have lists with
// matching names. Each list has a decimal first level and a lettered second level that also shows
// its parent's number.
void AddLists(TLMStyle& sheet, int count) {
  for (int i = 0; i < count; ++i) {
    TLMListInfo* list = sheet.GetListStyles().Add();
    list->SetStyleName(L"list" + std::to_wstring(i));
    TLMListLevel* level = list->GetLevels().Add();
    level->SetListType(lmlstDecimal);
    level->SetFormatString(L"%0:s)");
    TLMListLevel* second = list->GetLevels().Add();
    second->SetListType(lmlstLowerAlpha);
    second->SetFormatString(L"%0:s)%1:s");
  }
}

class LMFMarkers : public ::testing::Test {
 protected:
  LMFMarkers() {
    SetUnicodeStyles(Sheet, false);
    AddLists(Sheet, 2);
    Doc.LMFOptions = {};
    // Gives six items, each marker followed by its text at indexes 0 to 5. The markers use list 0,
    // list 1 and then list 0 again at level 1, so the third one depends on the first for its
    // parent number.
    for (int i = 0; i < 3; ++i) {
      Doc.AddItem(L"", new TLMMarkerItemInfo(&Doc, i == 1 ? 1 : 0, i == 2 ? 1 : 0, 0, false));
      Doc.AddNL(L"item", 0, -1);
    }
  }
  TLMStyle Sheet{nullptr};
  TTestWriteRoot Doc{&Sheet};
  // Page saves write the marker list with the page's layout.
  TLMLayoutInfo Layout;
};

TEST_F(LMFMarkers, APageSaveCarriesTheMarkersBeforeIt) {
  // The page starts at the third marker's paragraph: the two markers before it travel.
  Doc.Page = TSaveBounds{4, 5, 0, 5};
  const std::string text = SaveBytes(Doc, lmfss_Page, true, nullptr, &Layout);
  // The body holds the count 2 in little-endian hex and then both records. Each counter is 1
  // because the two markers belong to different lists.
  const std::string body =
      "0000000002000000" + RecordHex(0, 0, false, 0, 1) + RecordHex(1, 0, false, 0, 1);
  // The text before the first marker record is compared, which leaves out the page's own items.
  EXPECT_EQ(text.substr(0, text.find("-11 ")),
            "-8 1 3 1\r\n-9 2 0 0 0 0 6\r\n\r\n" + body + "\r\n");
  Doc.LMFOptions.Include(lmfoSaveBinary);
  const std::string binary = SaveBytes(Doc, lmfss_Page, true, nullptr, &Layout);
  // The block size 2A is 42: eight bytes of header and two records of 17. The s suffix makes a
  // string that keeps the zero bytes.
  EXPECT_EQ(binary.substr(0, binary.find("-11 ")),
            "-8 1 3 1\r\n-9 2 0 0 2 0 6\r\n\r\n" + "\x2A\0\0\0"s + HexToBytes(body));
  // The whole document and a page at the start write none.
  EXPECT_EQ(SaveBytes(Doc).find("-9 "), std::string::npos);
  // Nothing comes before item 0, so there is no marker to carry over.
  Doc.Page = TSaveBounds{0, 1, 0, 5};
  EXPECT_EQ(SaveBytes(Doc, lmfss_Page, true, nullptr, &Layout).find("-9 "), std::string::npos);
}

TEST_F(LMFMarkers, TheSectionFillsThePreviousMarkersListWithMappedLists) {
  Doc.Page = TSaveBounds{4, 5, 0, 5};
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    if (binary) Doc.LMFOptions.Include(lmfoSaveBinary);
    const std::string page = SaveBytes(Doc, lmfss_Page, true, nullptr, &Layout);
    TLMStyle sheet(nullptr);
    AddLists(sheet, 2);
    TPrevMarkersRoot target(&sheet);
    target.LMFOptions = TLMFOptions{lmfoLoadLayout};
    ASSERT_TRUE(ReadInto(target, Bytes(page)));
    ASSERT_EQ(target.Prev.Count(), 2);
    EXPECT_EQ(target.Prev.Item(1)->ListNo, 1);
    EXPECT_EQ(target.Prev.Item(0)->Counter, 1);
    // The page's marker shows its parent from the markers before the page.
    auto* marker = dynamic_cast<TLMMarkerItemInfo*>(target.GetItem(0));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->DisplayString, L"1)a");
    // A second section replaces the markers of the first; without lmfoLoadLayout it is skipped.
    ASSERT_TRUE(ReadInto(target, Bytes(page)));
    EXPECT_EQ(target.Prev.Count(), 2);
    target.LMFOptions = {};
    // Emptied first, or the two markers of the earlier reads would still be counted.
    target.Prev.FreeMarkers();
    ASSERT_TRUE(ReadInto(target, Bytes(page)));
    EXPECT_EQ(target.Prev.Count(), 0);
  }
}

TEST_F(LMFMarkers, AnInsertionReadsNoMarkerListSection) {
  Doc.Page = TSaveBounds{4, 5, 0, 5};
  const std::string page = SaveBytes(Doc, lmfss_Page, true, nullptr, &Layout);
  TLMStyle sheet(nullptr);
  AddLists(sheet, 2);
  TPrevMarkersRoot target(&sheet);
  // The option is on, so the empty list at the end is due to the insertion and not to a skipped
  // layout.
  target.LMFOptions = TLMFOptions{lmfoLoadLayout};
  // Gives the document an item, so that index 1 is a place behind existing content.
  target.AddNL(L"first", 0, 0);
  ASSERT_TRUE(ReadInto(target, Bytes(page), false, 1));
  EXPECT_EQ(target.Prev.Count(), 0);
}

TEST_F(LMFMarkers, RecordsNameUnknownListsAsListZero) {
  TLMStyle sheet(nullptr);
  AddLists(sheet, 1);
  TTestLMFRoot target(&sheet);
  const TBytes file = Bytes(
      "-8 1 3 1\r\n-11 1 0 0 0 0 \"list0\" 1 4 1\r\nnohtmlsize=1\r\n0 1 -1 1 0 0\r\nx\r\n"
      "-11 0 0 0 0 0 \"nobody\" 0 0 0\r\n-11 0 0 0 0 0 5 0 0 0\r\n-11 0 0 0 0 0 0 1\r\n");
  // The last record stops after the level, so the read fails, yet the items read before it stay in
  // the document and are checked below.
  EXPECT_FALSE(ReadInto(target, file));
  ASSERT_GE(target.GetItemCount(), 3);
  auto* first = dynamic_cast<TLMMarkerItemInfo*>(target.GetItem(0));
  ASSERT_NE(first, nullptr);
  // Level 1, counter 4 and the image size flag come from the record of list0 and the line after
  // it.
  EXPECT_EQ(first->Level, 1);
  EXPECT_EQ(first->Counter, 4);
  EXPECT_TRUE(first->NoHTMLImageSize);
  auto* unknownName = dynamic_cast<TLMMarkerItemInfo*>(target.GetItem(2));
  ASSERT_NE(unknownName, nullptr);
  EXPECT_EQ(unknownName->ListNo, 0);
  // A number beyond the list styles is converted with a warning; the short tail fails.
  auto* beyond = dynamic_cast<TLMMarkerItemInfo*>(target.GetItem(target.GetItemCount() - 2));
  ASSERT_NE(beyond, nullptr);
  EXPECT_EQ(beyond->ListNo, 0);
  EXPECT_TRUE(target.Warnings.Contains(lmfwConvUnknownStyles));
}

// ---- Mutations ----

struct TNothingEscapes {};

// Puts the forms of marker data into one file for the mutations: a list style section, marker
// lists as hex and as a binary block, and marker records that name a list by name and by number.
TBytes MarkersFile() {
  TLMStyle sheet(nullptr);
  TLMListInfos lists(sheet.GetListStyleClass(), nullptr);
  TLMListInfo* list = lists.Add();
  list->SetStyleName(L"numbers");
  TLMListLevel* level = list->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.%1:s");
  list->GetLevels().Add()->SetListType(lmlstUpperRoman);
  TBytes b = Bytes("-8 1 3 1\r\n");
  Append(b, "-9 2 0 0 0 0 4\r\nsheet\r\n" + CollectionHex(lists) + "\r\n");
  Append(b, "-9 2 0 0 0 0 6\r\n\r\n0000000002000000" + RecordHex(0, 0, false, 0, 3) +
                RecordHex(0, 1, true, 2, 2) + "\r\n");
  Append(b, "-9 2 0 0 2 0 6\r\n\r\n");
  TBytes body;
  // A header with the count 1, then one record for list 0 at level 1 with its reset byte set and 7
  // for both start and counter, 25 bytes in all.
  for (uint32_t v : {0u, 1u, 0u, 1u}) AppendLE32(body, v);
  body.push_back(1);
  for (uint32_t v : {7u, 7u}) AppendLE32(body, v);
  AppendBlock(b, body);
  Append(b,
         "-11 1 0 0 0 0 \"numbers\" 1 4 1\r\nnohtmlsize=1\r\n0 1 -1 1 0 0\r\nx\r\n"
         "-11 0 0 0 0 0 0 0 0 0\r\n0 1 -1 1 0 0\r\ny\r\n-11 0 0 0 0 0 0 1 0 0\r\n");
  return b;
}

TEST(LMFMarkersHostile, MarkerRecordsAndSections) {
  RegisterTestItems();
  const TBytes valid = MarkersFile();
  // Loads the bytes as a whole document and then inserts them in the middle of what was read, so
  // both paths meet each mutant. The results are ignored because a mutant may read or fail.
  auto read = [](const TBytes& bytes) {
    TLMStyle sheet(nullptr);
    TPrevMarkersRoot doc(&sheet);
    doc.LMFOptions = TLMFOptions{lmfoLoadLayout, lmfoConvUnknownStylesToZero};
    ReadInto(doc, bytes, true, 0, nullptr);
    ReadInto(doc, bytes, false, doc.GetItemCount() / 2, nullptr);
  };
  test::THostileReads<TNothingEscapes> reads("LMF markers");
  // The unchanged file goes first, so a failure there isn't put down to a mutation.
  reads.Run("the valid file", [&] { read(valid); });
  test::ForEachMutant(
      valid, 2101, 1500,
      [&](const std::string& how, const TBytes& bytes) {
        test::RunWithoutLeaks(reads, how, size_t{1} << 20, [&] { read(bytes); });
      },
      4096);
  EXPECT_EQ(reads.Failures(), 0);
}

TEST(LMFMarkersHostile, MarkerListBodies) {
  // Every mutant of a saved list body reads or raises the read error, leaving nothing.
  TLMStyle sheet(nullptr);
  TTestLMFRoot doc(&sheet);
  TLMMarkerList list;
  for (int i = 0; i < 4; ++i) list.Add(new TLMMarkerItemInfo(&doc, i % 2, i, i, i == 2));
  TLMMemoryStream stream;
  list.SaveToStream(stream, 4, true);
  // The saved bytes are in the stream by now, so the markers can go before the live allocations
  // are counted.
  list.FreeMarkers();
  const TBytes valid(static_cast<const uint8_t*>(stream.Memory()),
                     static_cast<const uint8_t*>(stream.Memory()) + stream.GetSize());
  int read = 0;
  test::ForEachMutant(
      valid, 2102, 1500,
      [&](const std::string& how, const TBytes& bytes) {
        // Taken before the inner block and compared after it, when the list and the stream are
        // destroyed, so whatever is still allocated was left by the load.
        const int64_t live = test::LiveAllocations;
        {
          test::TAllocationCapScope cap(size_t{1} << 16);
          TLMMarkerList loaded;
          TLMMemoryStream in;
          // A mutant may be empty; the stream then stays empty and nothing is written.
          if (!bytes.empty()) in.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
          in.SetPosition(0);
          try {
            loaded.LoadFromStream(in, &doc, true);
            // Counts complete reads; the check after the loop needs at least one, or it would also
            // pass if each mutant were rejected.
            ++read;
          } catch (const EReadError&) {
          } catch (...) {
            ADD_FAILURE() << how << ": not the read error";
          }
          // A damaged count must not turn into a huge request: no allocation may have run into the
          // 64 KiB cap.
          EXPECT_EQ(test::LargestRefusedAllocation, 0u) << how;
          // Also frees the markers read before an error, which the comparison of live allocations
          // depends on.
          loaded.FreeMarkers();
        }
        EXPECT_EQ(test::LiveAllocations, live) << how;
      },
      0);
  EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace lectara::lmftest
