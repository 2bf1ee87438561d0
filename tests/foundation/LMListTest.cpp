// The engine's owning object list, integer list and colour list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "foundation/LMClasses.h"

using namespace lectara;

namespace {

// Records its destruction in a shared log, so tests see what was freed and in what order.
class Tracked : public TObject {
 public:
  // The log is held by reference and written from the destructor, so it must outlive each object;
  // the tests declare it before the list that owns them.
  Tracked(int id, std::vector<int>& log) : FId(id), FLog(log) {}
  ~Tracked() override { FLog.push_back(FId); }
  int Id() const { return FId; }

 private:
  int FId;
  std::vector<int>& FLog;
};

// The cast is unchecked, so this is valid just for lists filled with Tracked objects.
int Id(TObject* object) { return static_cast<Tracked*>(object)->Id(); }

std::vector<int32_t> Values(const TLMIntegerList& list) {
  std::vector<int32_t> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

// Copies from the start of the block up to the size, not the capacity, which is normally rounded
// up. The stream's position is neither used nor moved.
std::vector<uint8_t> Bytes(TLMMemoryStream& stream) {
  const auto* data = static_cast<const uint8_t*>(stream.Memory());
  return std::vector<uint8_t>(data, data + stream.GetSize());
}

}  // namespace

TEST(TLMList, FreesItsObjectsOnDeleteClearAndDestruction) {
  std::vector<int> freed;
  Tracked* kept = nullptr;
  {
    // The inner scope makes the list's destructor run before the last checks, so its freeing of
    // the remaining object shows in the log.
    TLMList list;
    for (int id = 0; id < 5; ++id) list.Add(new Tracked(id, freed));
    list.Delete(1);
    EXPECT_EQ(freed, std::vector<int>({1}));
    // The pointer is taken before the entry leaves the list, because from then on the test owns
    // the object and has to delete it itself.
    kept = static_cast<Tracked*>(list[0]);
    list.DeleteAsPointer(0);
    EXPECT_EQ(freed.size(), 1u) << "DeleteAsPointer hands the object back unfreed";
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(Id(list[0]), 2);

    // Three objects are left, ids 2, 3 and 4, so index 3 is the first one past the end.
    EXPECT_THROW(list.Delete(3), EListError);
    EXPECT_THROW(list.DeleteAsPointer(-1), EListError);
    EXPECT_EQ(freed.size(), 1u) << "a bad index frees nothing";

    list.Clear();
    EXPECT_EQ(freed, std::vector<int>({1, 2, 3, 4})) << "Clear frees in index order";
    EXPECT_EQ(list.Count(), 0);
    list.Add(new Tracked(9, freed));
  }
  EXPECT_EQ(freed, std::vector<int>({1, 2, 3, 4, 9}));
  // The list gave up object 0 earlier, so this delete is its first destruction and appends 0 to
  // the log.
  delete kept;
  EXPECT_EQ(freed.back(), 0);
}

TEST(TLMList, FindBisectsASortedList) {
  std::vector<int> freed;
  TLMList list;
  for (const int id : {10, 20, 20, 30, 40, 50}) list.Add(new Tracked(id, freed));
  int calls = 0;
  // The list entry comes first and the sought object second; a negative result means the entry
  // sorts before it. Plain subtraction is enough for these small ids.
  const TLMList::TLMCompareProc compare = [&calls](TObject* entry, TObject* sought) {
    ++calls;
    return Id(entry) - Id(sought);
  };

  struct Row {
    int sought;
    int index;
  };
  // 20 is met at index 2 first: the bisection's first probe is (0 + 5) div 2.
  static const Row rows[] = {{10, 0}, {20, 2}, {30, 3}, {50, 5}, {5, -1}, {35, -1}, {60, -1}};
  // For 35 the probes go to index 2 (20, too small), 4 (40, too large) and 3 (30, too small); the
  // range is then empty and the answer is -1.
  for (const Row& row : rows) {
    // The sought object lives on the stack and is compared, never added, so the list does not free
    // it. Its destructor still writes to the log, which this test does not check.
    Tracked sought(row.sought, freed);
    EXPECT_EQ(list.Find(&sought, compare), row.index) << row.sought;
  }

  TLMList empty;
  Tracked sought(1, freed);
  // The rows above have raised the counter, so it restarts here to measure the empty list alone.
  calls = 0;
  EXPECT_EQ(empty.Find(&sought, compare), -1);
  EXPECT_EQ(calls, 0) << "an empty list never calls the compare procedure";
}

TEST(TLMList, SortPointersOrdersByAddress) {
  std::vector<int> freed;
  TLMList list;
  // Inserting at the front stores the ids as 5 down to 0, the reverse of the order of creation.
  for (int id = 0; id < 6; ++id) list.Insert(0, new Tracked(id, freed));
  list.SortPointers();
  std::vector<int> ids;
  for (int i = 0; i < list.Count(); ++i) {
    ids.push_back(Id(list[i]));
    if (i > 0) {
      // std::less gives a total order over pointers, while the built-in operator promises none for
      // separately allocated objects.
      EXPECT_TRUE(std::less<TObject*>()(list[i - 1], list[i]));
    }
  }
  // Which id gets which address is up to the allocator. Sorting the ids first leaves a check that
  // no object was lost or doubled.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, std::vector<int>({0, 1, 2, 3, 4, 5}));
}

TEST(TLMIntegerList, KeepsEveryInt32Exactly) {
  TLMIntegerList list;
  const int32_t values[] = {0, -1, 1, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
  for (const int32_t v : values) list.Add(v);
  list.Insert(0, 7);
  // The insert moved the original 0 to index 1, and Put overwrites it there without changing the
  // count.
  list.Put(1, -7);
  EXPECT_EQ(Values(list), std::vector<int32_t>({7, -7, -1, 1, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()}));
  // The list holds six values, so 6 is one past the last index that Get accepts, and 7 lies beyond
  // even the end position for Insert.
  EXPECT_THROW(list.Get(6), EListError);
  EXPECT_THROW(list.Put(-1, 0), EListError);
  EXPECT_THROW(list.Insert(7, 0), EListError);
}

TEST(TLMIntegerList, ConstructionAndBulkOperations) {
  TLMIntegerList filled(3, 9);
  EXPECT_EQ(Values(filled), std::vector<int32_t>({9, 9, 9}));
  EXPECT_EQ(filled.Capacity(), 3);
  // A zero or negative count gives an empty list instead of an error.
  EXPECT_EQ(TLMIntegerList(0, 9).Count(), 0);
  EXPECT_EQ(TLMIntegerList(-4, 9).Count(), 0);

  TLMIntegerList copy(filled);
  copy.Put(0, 1);
  EXPECT_EQ(filled[0], 9) << "a copy is independent";

  // An Assign that cleared its target before reading the source would lose the values here.
  filled.Assign(filled);
  EXPECT_EQ(filled.Count(), 3) << "assigning a list to itself keeps its values";

  // InitWith takes the value first and the count second, the reverse of the constructor: (-2, 2)
  // gives two entries of -2, and (1, -1) further down gives none.
  copy.InitWith(-2, 2);
  EXPECT_EQ(Values(copy), std::vector<int32_t>({-2, -2}));
  copy.Fill(5);
  EXPECT_EQ(Values(copy), std::vector<int32_t>({5, 5}));
  EXPECT_TRUE(copy.AreAllEqualTo(5));
  EXPECT_FALSE(filled.AreAllEqualTo(5));
  copy.InitWith(1, -1);
  EXPECT_EQ(copy.Count(), 0);

  TLMIntegerList empty;
  // Both questions hold for an empty list because no entry contradicts them.
  EXPECT_TRUE(empty.IsIdentityMap());
  EXPECT_TRUE(empty.AreAllEqualTo(123));
}

TEST(TLMIntegerList, AddUniqueAnswersTheFirstEqualEntry) {
  TLMIntegerList list;
  list.Add(4);
  list.Add(8);
  list.Add(4);
  // The value 4 stands at 0 and 2 and the lower index is answered. The absent 6 is appended, and
  // the answer is its new index 3.
  EXPECT_EQ(list.AddUnique(4), 0);
  EXPECT_EQ(list.AddUnique(6), 3);
  EXPECT_EQ(list.Count(), 4);
}

TEST(TLMIntegerList, IdentityAndReverseMaps) {
  TLMIntegerList map;
  for (const int32_t v : {0, 1, 2}) map.Add(v);
  EXPECT_TRUE(map.IsIdentityMap());
  map.Put(2, 1);
  EXPECT_FALSE(map.IsIdentityMap());

  TLMIntegerList forward;
  for (const int32_t v : {2, 0, 2}) forward.Add(v);
  // The target is sized and filled beforehand, since slots that no value names keep their content.
  // Here forward maps 0 to 2, 1 to 0 and 2 to 2, so slot 1 stays -1 and slot 2 first gets 0, then
  // 2.
  TLMIntegerList reverse(3, -1);
  forward.FillReverseMap(reverse);
  EXPECT_EQ(Values(reverse), std::vector<int32_t>({1, -1, 2})) << "a later index wins";

  // The value 3 would need a fourth slot, but the reverse map has just 0 to 2.
  forward.Add(3);
  EXPECT_THROW(forward.FillReverseMap(reverse), EListError);
}

TEST(TLMIntegerList, SortOrdersTheExtremesWithoutOverflow) {
  TLMIntegerList list;
  for (const int32_t v :
       {std::numeric_limits<int32_t>::max(), 0, std::numeric_limits<int32_t>::min(), -1})
    list.Add(v);
  // Comparing by subtraction would overflow here, for instance for the largest value minus -1, and
  // could misplace the extremes.
  list.Sort();
  EXPECT_EQ(Values(list), std::vector<int32_t>({std::numeric_limits<int32_t>::min(), -1, 0,
                                                std::numeric_limits<int32_t>::max()}));
}

TEST(TLMColorList, NeverCollectsTheNoColorValue) {
  TLMColorList colors;
  colors.AddUnique(0x1FFFFFFF);
  EXPECT_EQ(colors.Count(), 0);
  colors.AddUnique(0x0000FF);
  colors.AddUnique(0x00FF00);
  colors.AddUnique(0x0000FF);
  colors.AddUnique(TLMColorList::NoColor);
  // The repeated colour and NoColor leave no entry; the other two stay in the order they were
  // first added.
  EXPECT_EQ(Values(colors), std::vector<int32_t>({0x0000FF, 0x00FF00}));
}

TEST(TLMIntegerList, StreamFormIsACountAndLittleEndianValues) {
  TLMIntegerList list;
  list.Add(1);
  list.Add(-1);
  TLMMemoryStream stream;
  list.SaveToStream(stream);
  EXPECT_EQ(Bytes(stream),
            std::vector<uint8_t>({0x02, 0, 0, 0, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

  // The list starts with five other values, to show that loading replaces the content and does not
  // append to it.
  TLMIntegerList read(5, 5);
  stream.SetPosition(0);
  read.LoadFromStream(stream);
  EXPECT_EQ(Values(read), std::vector<int32_t>({1, -1}));
  // Four bytes of count and two values of four bytes each make 12, so the position stands right
  // behind the list's own data.
  EXPECT_EQ(stream.GetPosition(), 12);

  TLMMemoryStream empty;
  TLMIntegerList().SaveToStream(empty);
  EXPECT_EQ(Bytes(empty), std::vector<uint8_t>({0, 0, 0, 0}));
}

TEST(TLMIntegerList, DamagedStreamsRaiseTheReadErrorAndANegativeCountTheListError) {
  struct Row {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> kept;  // what the list holds after the error
    bool listError = false;     // a capacity no list can have, not a short stream
  };
  // Without a whole count the old 42 stays. Once the count is read the old content goes, and each
  // complete value is kept: a count of 3 followed by the 7 and half a value leaves {7}. Negative
  // counts leave the list empty.
  const Row rows[] = {
      {"no count", {}, {42}},
      {"half a count", {3, 0}, {42}},
      {"ends after one of three values", {3, 0, 0, 0, 7, 0, 0, 0}, {7}},
      {"ends inside the second value", {3, 0, 0, 0, 7, 0, 0, 0, 8, 0}, {7}},
      {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 5, 0, 0, 0}, {5}},
      {"negative count", {0xFE, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0}, {}, true},
      {"lowest count", {0, 0, 0, 0x80}, {}, true},
  };
  for (const Row& row : rows) {
    TLMMemoryStream stream;
    if (!row.bytes.empty())
      stream.WriteBuffer(row.bytes.data(), static_cast<int64_t>(row.bytes.size()));
    stream.SetPosition(0);
    TLMIntegerList list;
    list.Add(42);
    if (row.listError)
      EXPECT_THROW(list.LoadFromStream(stream), EListError) << row.what;
    else
      EXPECT_THROW(list.LoadFromStream(stream), EReadError) << row.what;
    EXPECT_EQ(Values(list), row.kept) << row.what;
    EXPECT_LE(list.Capacity(), 4) << row.what << ": capacity follows the data, not the count";
  }
}
