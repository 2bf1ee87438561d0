// Collections of items and string lists.
#include <gtest/gtest.h>

#include "platform/Collections.h"

using namespace lectara;

namespace {

class TNamedItem : public TCollectionItem {
  LECTARA_CLASS(TNamedItem)
 public:
  using TCollectionItem::TCollectionItem;
  std::wstring Name;
  void Assign(const TPersistent* source) override {
    // Only another item of this type is copied. A null or foreign source fails the cast and is
    // left to the base class.
    if (auto* other = dynamic_cast<const TNamedItem*>(source)) {
      Name = other->Name;
      return;
    }
    TCollectionItem::Assign(source);
  }
  std::wstring GetDisplayName() const override { return Name; }
};

// The description is built on the first call and then kept, so each call returns the same address.
TClass TNamedItem::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TNamedItem, TCollectionItem>("TNamedItem");
  return &meta;
}

// The item class goes to the base constructor, so Add and Insert make TNamedItem objects. The
// static casts in these tests rely on that.
class TCountingCollection : public TCollection {
 public:
  TCountingCollection() : TCollection(TNamedItem::StaticClass()) {}
  int Updates = 0;

 protected:
  void Update(TCollectionItem*) override { ++Updates; }
};

// Every name is followed by a semicolon, so one comparison shows the order, the count and any
// empty name.
std::wstring Names(const TCollection& c) {
  std::wstring s;
  for (int i = 0; i < c.Count(); ++i) s += static_cast<TNamedItem*>(c.GetItem(i))->Name + L";";
  return s;
}

}  // namespace

TEST(TCollection, AddInsertMoveDeleteAssign) {
  TCountingCollection c;
  for (const wchar_t* n : {L"a", L"b", L"c"}) static_cast<TNamedItem*>(c.Add())->Name = n;
  static_cast<TNamedItem*>(c.Insert(1))->Name = L"x";
  EXPECT_EQ(Names(c), L"a;x;b;c;");
  // The index is the place the item has after the move: "a" goes from 0 to 3, the last of four,
  // and the others each move down by one.
  c.GetItem(0)->SetIndex(3);
  EXPECT_EQ(Names(c), L"x;b;c;a;");
  EXPECT_EQ(c.GetItem(3)->GetIndex(), 3);
  c.Delete(1);
  EXPECT_EQ(Names(c), L"x;c;a;");
  delete c.GetItem(0);  // freeing an item removes it
  EXPECT_EQ(Names(c), L"c;a;");
  // Two items are left, so 2 is the first index past the end.
  EXPECT_THROW(c.GetItem(2), EListError);
  EXPECT_EQ(c.GetItem(1)->GetDisplayName(), L"a");
  EXPECT_EQ(c.GetItem(0)->GetOwner(), &c);

  TCountingCollection copy;
  copy.Assign(&c);
  EXPECT_EQ(Names(copy), L"c;a;");
  TStringList strings;
  EXPECT_THROW(copy.Assign(&strings), EConvertError);
}

TEST(TCollection, UpdateBlocksDeferChangeNotices) {
  TCountingCollection c;
  c.BeginUpdate();
  c.Add();
  c.Add();
  c.Clear();
  // Two adds and a clear have been made by now, and none has been reported. Closing the block
  // reports them as a single change.
  EXPECT_EQ(c.Updates, 0);
  c.EndUpdate();
  EXPECT_EQ(c.Updates, 1);
  c.Add();
  EXPECT_EQ(c.Updates, 2);
}

TEST(TStringList, CaseInsensitiveLookupAndObjects) {
  TStringList list;
  TStringList marker;
  list.Add(L"Alpha");
  list.AddObject(L"beta", &marker);
  EXPECT_EQ(list.IndexOf(L"ALPHA"), 0);
  EXPECT_EQ(list.IndexOf(L"gamma"), -1);
  EXPECT_EQ(list.GetObject(1), &marker);
  EXPECT_EQ(list.IndexOfObject(&marker), 1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(L"ALPHA"), -1);
  EXPECT_THROW(list.Get(5), EStringListError);
  // The new text replaces the old lines. Both kinds of line break are read, and GetText writes
  // \r\n after every line, including the last, which had none.
  list.SetText(L"one\r\ntwo\nthree");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetText(), L"one\r\ntwo\r\nthree\r\n");
}

TEST(TStringList, SortedFindAndDuplicates) {
  struct Row {
    TDuplicates Mode;
    int CountAfter;
    bool Raises;
  };
  // The list holds three strings, one of them "fig", before it is added again. Ignoring it and
  // raising both leave 3; accepting it makes 4.
  const Row rows[] = {{TDuplicates::dupIgnore, 3, false},
                      {TDuplicates::dupAccept, 4, false},
                      {TDuplicates::dupError, 3, true}};
  for (const Row& row : rows) {
    TStringList list;
    list.SetSorted(true);
    list.Duplicates = row.Mode;
    for (const wchar_t* s : {L"pear", L"Apple", L"fig"}) list.Add(s);
    EXPECT_EQ(list.Get(0), L"Apple");
    int index = -1;
    EXPECT_TRUE(list.Find(L"FIG", index));
    EXPECT_EQ(index, 1);
    // The order is Apple, fig, pear. A failed search still sets the index, to the place where the
    // string would go: "kiwi" belongs before "pear", at 2.
    EXPECT_FALSE(list.Find(L"kiwi", index));
    EXPECT_EQ(index, 2);
    if (row.Raises)
      EXPECT_THROW(list.Add(L"fig"), EStringListError);
    else
      list.Add(L"fig");
    EXPECT_EQ(list.Count(), row.CountAfter);
    // A sorted list chooses the places itself, so inserting at a given index raises in every mode.
    EXPECT_THROW(list.Insert(0, L"x"), EStringListError);
  }
}

TEST(TStringList, UpdateBlockFiresChangeOnce) {
  TStringList list;
  int changes = 0;
  // The counter is captured by reference, so it can be read between steps: one call for the whole
  // block, then one for the single add after it.
  list.OnChange = [&](TObject*) { ++changes; };
  list.BeginUpdate();
  list.Add(L"a");
  list.Add(L"b");
  list.EndUpdate();
  EXPECT_EQ(changes, 1);
  list.Add(L"c");
  EXPECT_EQ(changes, 2);
}
