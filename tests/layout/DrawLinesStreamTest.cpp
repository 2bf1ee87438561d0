// The formatting stream of draw items: exact records of each kind for this build, a round
// trip with an item's own formatting block, and damaged streams.
#include <gtest/gtest.h>

#include <vector>

#include "LayoutTestHelpers.h"
#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "layout/DLines.h"
#include "platform/SysUtils.h"

using namespace lectara;
using namespace lectara::test;

namespace {

using TBytes = std::vector<uint8_t>;

// Writes the value low byte first; the cast to unsigned keeps the shifts well defined for
// negatives, so -2 becomes FE FF FF FF.
void PutInt(TBytes& b, int32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
// Size counts from start, not from the front of the buffer, so the count and kind written before a
// record don't disturb its padding. A size smaller than what is already there would cut bytes off.
void PadTo(TBytes& b, size_t start, size_t size) { b.resize(start + size, 0); }

// An item with a formatting block of its own: -1, then a 4-byte value.
class TFormattedItem : public TLMNonTextItemInfo {
 public:
  explicit TFormattedItem(TPersistent* data) : TLMNonTextItemInfo(data) { StyleNo = -60; }
  int32_t Value = 0;
  void SaveFormattingToStream(TStream& s) override {
    const int32_t marker = -1;
    s.WriteBuffer(&marker, 4);
    s.WriteBuffer(&Value, 4);
  }
  // Reads only the value although saving wrote the marker too: the list's loader has already
  // consumed the -1 to learn that a block follows. Reading it here as well would shift everything
  // after it by four bytes.
  void LoadFormattingFromStream(TStream& s) override { s.ReadBuffer(&Value, 4); }
};

// Fills every field with a distinct value.
TLMDrawLineInfo* MakeKind(int kind) {
  // The caller owns the result and hands it to a TLMDrawLines. Every setter is called for every
  // kind; a kind without the field ignores the call, as kind 0 does with the space count.
  TLMDrawLineInfo* d = DrawLineInfoClassOfKind(kind)();
  d->SetData(11, 12, 0, true);
  d->SetSize(13, 14);
  d->Offs = 15;
  d->Length = 16;
  d->FromNewPara = true;
  d->FloatingAboveUsed = false;
  d->SetTextWidth(21);
  d->SetSpaceCount(-100);
  d->SetLeftNoExpandIndex(23);
  d->SetRightNoExpandIndex(24);
  d->SetExtraSpaceBelow(31);
  d->SetExtraSpaceAbove(32);
  if (auto* f = dynamic_cast<TLMFloatingDrawLineInfo*>(d)) {
    f->FloatLeft = 41;
    f->FloatTop = 42;
    f->FloatWidth = 43;
    f->FloatHeight = 44;
    f->FloatType = lmdifRight;
  }
  return d;
}

TEST(DrawLinesStream, RecordsOfEachKindHaveTheBuildsLayout) {
#if defined(_WIN64)
  // Sizes include tail padding. Kind 2 has 48 + 4 = 52 bytes of fields, rounded up to 56 here;
  // kind 4 has 64 + 16 + 1 = 81, rounded up to 88.
  const size_t sizes[] = {32, 48, 56, 64, 88};
#else
  const size_t sizes[] = {32, 48, 52, 56, 76};
#endif
  TTestFormattedData data;
  data.AddText("abc");
  for (int kind = 0; kind <= 4; ++kind) {
    TBytes expected;
    PutInt(expected, 1);
    PutInt(expected, kind);
    // The record starts after the list's count and the kind, neither of which belongs to its size.
    const size_t start = expected.size();
    // Left, Top, Width, Height, ItemNo, Offs, Length: the 0 is the ItemNo that MakeKind leaves.
    for (int32_t v : {11, 12, 13, 14, 0, 15, 16}) PutInt(expected, v);
    expected.push_back(1);  // FromNewLine
    expected.push_back(1);  // FromNewPara
    expected.push_back(0);  // FloatingAboveUsed
    // Seven integers and three flags make 31 bytes, so one zero byte follows before the next
    // integer.
    PadTo(expected, start, 32);
    if (kind >= 1)
      for (int32_t v : {21, -100, 23, 24}) PutInt(expected, v);
    if (kind >= 2) {
      PutInt(expected, 31);
      PadTo(expected, start, sizes[2]);
    }
    if (kind >= 3) {
      PutInt(expected, 32);
      PadTo(expected, start, sizes[3]);
    }
    if (kind == 4) {
      for (int32_t v : {41, 42, 43, 44}) PutInt(expected, v);
      expected.push_back(1);  // lmdifRight
    }
    PadTo(expected, start, sizes[kind]);
    // The end mark, distinct from the -1 that opens an item's own block.
    PutInt(expected, -2);

    TLMDrawLines lines;
    lines.Add(MakeKind(kind));
    TMemoryStream stream;
    lines.SaveToStream(stream, *data.FItems);
    EXPECT_EQ(testing_bytes::Bytes(stream), expected) << "kind " << kind;

    // And back, field for field.
    stream.SetPosition(0);
    TLMDrawLines loaded;
    loaded.LoadFromStream(stream, *data.FItems);
    ASSERT_EQ(loaded.Count(), 1);
    // Saving the loaded list again and comparing bytes covers all stored fields at once, padding
    // included.
    TMemoryStream again;
    loaded.SaveToStream(again, *data.FItems);
    EXPECT_EQ(testing_bytes::Bytes(again), expected) << "kind " << kind;
    EXPECT_EQ(loaded.Get(0)->GetKindCode(), kind);
  }
}

// Three items, the middle one with its own formatting block, five draw items.
struct TStreamFixture {
  TTestFormattedData Data;
  TFormattedItem* Table = nullptr;
  TLMDrawLines Lines;
  TStreamFixture() {
    Data.AddText("first line");
    Table =
        static_cast<TFormattedItem*>(Data.AddOwned(std::make_unique<TFormattedItem>(&Data), true));
    Table->Value = 1234;
    Data.AddText("last");
    // Items 0 and 2 have two draw items each, so the first draw items of the three items are 0, 2
    // and 3.
    const struct {
      int Kind, ItemNo, Offs, Length;
    } parts[] = {{0, 0, 1, 5}, {1, 0, 6, 5}, {3, 1, 0, 1}, {2, 2, 1, 2}, {4, 2, 3, 2}};
    for (const auto& p : parts) {
      TLMDrawLineInfo* d = MakeKind(p.Kind);
      d->ItemNo = p.ItemNo;
      d->Offs = p.Offs;
      d->Length = p.Length;
      Lines.Add(d);
    }
  }
  TBytes Saved() {
    TMemoryStream stream;
    Lines.SaveToStream(stream, *Data.FItems);
    return testing_bytes::Bytes(stream);
  }
};

TEST(DrawLinesStream, RoundTripNumbersItemsAndReadsTheirBlocks) {
  TStreamFixture f;
  const TBytes saved = f.Saved();
  // Cleared after saving, so 1234 can only come back from the stream.
  f.Table->Value = 0;
  TMemoryStream stream;
  testing_bytes::Load(stream, saved);
  TLMDrawLines loaded;
  loaded.LoadFromStream(stream, *f.Data.FItems);
  EXPECT_EQ(DumpDrawItems(loaded), DumpDrawItems(f.Lines));
  EXPECT_EQ(f.Table->Value, 1234);
  EXPECT_EQ(f.Data.GetItem(0)->DrawItemNo, 0);
  EXPECT_EQ(f.Data.GetItem(1)->DrawItemNo, 2);
  EXPECT_EQ(f.Data.GetItem(2)->DrawItemNo, 3);
  // Nothing may be left unread, the end mark included.
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

TEST(DrawLinesStream, ALastItemsBlockComesBeforeTheEnd) {
  TTestFormattedData data;
  auto* table =
      static_cast<TFormattedItem*>(data.AddOwned(std::make_unique<TFormattedItem>(&data), true));
  table->Value = 77;
  TLMDrawLines lines;
  lines.Add(MakeKind(0));
  TMemoryStream stream;
  lines.SaveToStream(stream, *data.FItems);
  table->Value = 0;
  stream.SetPosition(0);
  TLMDrawLines loaded;
  loaded.LoadFromStream(stream, *data.FItems);
  EXPECT_EQ(loaded.Count(), 1);
  EXPECT_EQ(table->Value, 77);
}

// Reads Bytes; a failure must be the read error with nothing left behind.
void ExpectReadError(TStreamFixture& f, const TBytes& bytes, const std::string& how) {
  // Clears numbers left by an earlier load, so the check below sees only what this failed load
  // wrote.
  for (int i = 0; i < f.Data.GetItemCount(); ++i) f.Data.GetItem(i)->DrawItemNo = -1;
  TMemoryStream stream;
  testing_bytes::Load(stream, bytes);
  TLMDrawLines loaded;
  EXPECT_THROW(loaded.LoadFromStream(stream, *f.Data.FItems), EReadError) << how;
  EXPECT_EQ(loaded.Count(), 0) << how;
  for (int i = 0; i < f.Data.GetItemCount(); ++i)
    EXPECT_EQ(f.Data.GetItem(i)->DrawItemNo, -1) << how << " item " << i;
}

TEST(DrawLinesStream, DamagedStreamsGiveTheReadErrorAndAnEmptyList) {
  TStreamFixture f;
  const TBytes saved = f.Saved();
  const size_t firstKind = 4;
  // Skips the first record's kind and its Left, Top, Width and Height, giving offset 24.
  const size_t firstItemNo = firstKind + 4 + 16;

  TBytes kind7 = saved;
  kind7[firstKind] = 7;
  ExpectReadError(f, kind7, "kind 7");

  TBytes negativeKind = saved;
  // FE FF FF FF is -2, the end mark's value, placed where a kind is due.
  negativeKind[firstKind] = 0xFE;
  negativeKind[firstKind + 1] = negativeKind[firstKind + 2] = negativeKind[firstKind + 3] = 0xFF;
  ExpectReadError(f, negativeKind, "kind -2");

  TBytes pastItems = saved;
  // The fixture's items are 0 to 2, so 3 is the first number out of range.
  pastItems[firstItemNo] = 3;
  ExpectReadError(f, pastItems, "ItemNo past the items");

  TBytes negativeItem = saved;
  // Sets the top byte of an ItemNo of 0, which gives the lowest 32-bit integer.
  negativeItem[firstItemNo + 3] = 0x80;
  ExpectReadError(f, negativeItem, "negative ItemNo");

  TBytes badEnd = saved;
  badEnd[badEnd.size() - 4] = 5;
  ExpectReadError(f, badEnd, "no end mark");

  // Covers every cut from the empty stream to one byte short; the full length is left out because
  // it loads.
  for (size_t n = 0; n < saved.size(); ++n)
    ExpectReadError(f, TBytes(saved.begin(), saved.begin() + static_cast<ptrdiff_t>(n)),
                    "truncated to " + std::to_string(n));
}

TEST(DrawLinesStream, HugeCountsAllocateNothingBeforeFailing) {
  TStreamFixture f;
  const TBytes saved = f.Saved();
  // The real count is 5, so 6 asks for just one record too many, while 0x80000000 is negative as a
  // signed count.
  for (uint32_t count : {0x7FFFFFFFu, 0x10000000u, 6u, 0x80000000u}) {
    TBytes bytes = saved;
    for (int i = 0; i < 4; ++i)
      bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
    const int64_t live = LiveAllocations;
    {
      TAllocationCapScope cap(64 * 1024);
      ExpectReadError(f, bytes, "count " + std::to_string(count));
      // Zero means no request ever hit the cap, so the read error doesn't stem from a refused
      // allocation.
      EXPECT_EQ(LargestRefusedAllocation, 0u);
    }
    EXPECT_EQ(LiveAllocations, live);
  }
}

TEST(DrawLinesStream, MutantsEndInTheReadErrorWithoutLeaks) {
  TStreamFixture f;
  const TBytes saved = f.Saved();
  const int64_t live = LiveAllocations;
  int failures = 0;
  {
    THostileReads<EReadError> reads("draw items");
    TAllocationCapScope cap(1024 * 1024);
    ForEachMutant(saved, 23, 300, [&](const std::string& how, const TBytes& bytes) {
      TMemoryStream stream;
      testing_bytes::Load(stream, bytes);
      TLMDrawLines loaded;
      reads.Run(how, [&] {
        // Checks that the failed load left the list empty, then rethrows so that reads still sees
        // the exception.
        try {
          loaded.LoadFromStream(stream, *f.Data.FItems);
        } catch (...) {
          EXPECT_EQ(loaded.Count(), 0) << how;
          throw;
        }
        // Reached only when a mutant loads after all: each item's number must then lie below the
        // loaded count, and -1 for an item without draw items passes.
        for (int i = 0; i < f.Data.GetItemCount(); ++i) {
          const int32_t no = f.Data.GetItem(i)->DrawItemNo;
          EXPECT_LT(no, loaded.Count()) << how;
        }
      });
      // Runs after failed loads too; a number kept from a longer list could otherwise fail the
      // check for the next mutant.
      for (int i = 0; i < f.Data.GetItemCount(); ++i) f.Data.GetItem(i)->DrawItemNo = -1;
    });
    // Copied out because reads and the cap must be gone before live allocations are compared.
    failures = reads.Failures();
  }
  EXPECT_EQ(LiveAllocations, live);
  EXPECT_EQ(failures, 0);
}

}  // namespace
