// Collections of persistent items and string lists.
#include "platform/Collections.h"

#include <algorithm>
#include <memory>

#include "platform/Filer.h"
#include "platform/StrUtils.h"
#include "platform/Win32.h"

namespace lectara {

namespace {
[[noreturn]] void CollectionIndexError(int index) {
  throw EListError(L"List index out of bounds (" + std::to_wstring(index) + L")");
}
}  // namespace

// ---- TCollectionItem ----

TClass TCollectionItem::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TCollectionItem, TPersistent>(
      "TCollectionItem", {}, TClassKind::ckCollectionItem);
  return &meta;
}

TCollectionItem::TCollectionItem(TCollection* collection) {
  if (collection) collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* value) {
  if (value == FCollection) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (value) value->InsertItem(this);
}

int TCollectionItem::GetIndex() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  const auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int value) {
  const int current = GetIndex();
  if (current < 0 || current == value) return;
  FCollection->MoveItem(current, value);
  Changed(true);
}

std::wstring TCollectionItem::GetDisplayName() const { return Utf8ToWide(ClassName()); }

void TCollectionItem::SetDisplayName(const std::wstring&) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

std::wstring TCollectionItem::GetNamePath() const {
  if (!FCollection) return Utf8ToWide(ClassName());
  return FCollection->GetNamePath() + L"[" + std::to_wstring(GetIndex()) + L"]";
}

void TCollectionItem::Changed(bool allItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(allItems ? nullptr : this);
}

// ---- TCollection ----

TClass TCollection::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TCollection, TPersistent>("TCollection", {}, TClassKind::ckCollection);
  return &meta;
}

TCollection::TCollection(TClass itemClass) : FItemClass(itemClass) {}

TCollection::~TCollection() {
  FUpdateCount = 1;  // no change notices while going away
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::GetItem(int index) const {
  if (index < 0 || index >= Count()) CollectionIndexError(index);
  return FItems[static_cast<size_t>(index)];
}

void TCollection::SetItem(int index, const TCollectionItem* value) {
  GetItem(index)->Assign(value);
}

TCollectionItem* TCollection::Add() {
  TCollectionItem* item = FItemClass->NewItem(this);
  Notify(item, TCollectionNotification::cnAdded);
  Changed();
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  if (index < 0 || index > Count()) CollectionIndexError(index);
  TCollectionItem* item = Add();
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) {
  TCollectionItem* item = GetItem(index);
  Notify(item, TCollectionNotification::cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  const TUpdateBlock block(*this);
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::FindItemID(int32_t id) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == id) return item;
  return nullptr;
}

void TCollection::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TCollection*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  const TUpdateBlock block(*this);
  Clear();
  for (const TCollectionItem* item : other->FItems) Add()->Assign(item);
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
  FItems.push_back(item);
  item->FCollection = this;
  item->FID = FNextID++;
}

void TCollection::RemoveItem(TCollectionItem* item) {
  std::erase(FItems, item);
  item->FCollection = nullptr;
  Changed();
}

void TCollection::MoveItem(int curIndex, int newIndex) {
  if (newIndex < 0 || newIndex >= Count()) CollectionIndexError(newIndex);
  TCollectionItem* item = FItems[static_cast<size_t>(curIndex)];
  FItems.erase(FItems.begin() + curIndex);
  FItems.insert(FItems.begin() + newIndex, item);
}

TClass TOwnedCollection::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TOwnedCollection, TCollection>("TOwnedCollection");
  return &meta;
}

// ---- TStrings ----

TClass TStrings::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TStrings, TPersistent>("TStrings");
  return &meta;
}

void TStrings::Error(int index) {
  throw EStringListError(L"List index out of bounds (" + std::to_wstring(index) + L")");
}

void TStrings::Put(int index, const std::wstring& s) {
  TObject* object = GetObject(index);
  Delete(index);
  InsertObject(index, s, object);
}

TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

void TStrings::InsertObject(int index, const std::wstring& s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

int TStrings::Add(const std::wstring& s) { return AddObject(s, nullptr); }

int TStrings::AddObject(const std::wstring& s, TObject* object) {
  const int index = Count();
  InsertObject(index, s, object);
  return index;
}

void TStrings::AddStrings(const TStrings& strings) {
  const TUpdateBlock block(*this);
  for (int i = 0; i < strings.Count(); ++i) AddObject(strings.Get(i), strings.GetObject(i));
}

void TStrings::Exchange(int index1, int index2) {
  const std::wstring s1 = Get(index1), s2 = Get(index2);
  TObject* o1 = GetObject(index1);
  TObject* o2 = GetObject(index2);
  Put(index1, s2);
  PutObject(index1, o2);
  Put(index2, s1);
  PutObject(index2, o1);
}

void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  const std::wstring s = Get(curIndex);
  TObject* object = GetObject(curIndex);
  Delete(curIndex);
  InsertObject(newIndex, s, object);
}

int TStrings::IndexOf(const std::wstring& s) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == object) return i;
  return -1;
}

int TStrings::IndexOfName(const std::wstring& name) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(GetName(i), name) == 0 && Get(i).find(L'=') != std::wstring::npos) return i;
  return -1;
}

std::wstring TStrings::GetName(int index) const {
  const std::wstring s = Get(index);
  const size_t eq = s.find(L'=');
  return eq == std::wstring::npos ? std::wstring() : s.substr(0, eq);
}

std::wstring TStrings::GetValue(const std::wstring& name) const {
  const int i = IndexOfName(name);
  if (i < 0) return {};
  const std::wstring s = Get(i);
  return s.substr(s.find(L'=') + 1);
}

void TStrings::SetValue(const std::wstring& name, const std::wstring& value) {
  const int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
  } else if (i >= 0) {
    Put(i, name + L"=" + value);
  } else {
    Add(name + L"=" + value);
  }
}

std::wstring TStrings::GetText() const {
  std::wstring text;
  for (int i = 0; i < Count(); ++i) text += Get(i) + L"\r\n";
  return text;
}

void TStrings::SetText(std::wstring_view text) {
  const TUpdateBlock block(*this);
  Clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != L'\r' && text[end] != L'\n') ++end;
    Add(std::wstring(text.substr(start, end - start)));
    if (end < text.size() && text[end] == L'\r') ++end;
    if (end < text.size() && text[end] == L'\n') ++end;
    start = end;
  }
}

void TStrings::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  filer.DefineProperty(
      "Strings",
      [this](TReader& reader) {
        // Every string's length is checked against the stream by the reader.
        const TUpdateBlock block(*this);
        reader.ReadListBegin();
        Clear();
        while (!reader.EndOfList()) Add(reader.ReadString());
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (int i = 0; i < Count(); ++i) writer.WriteString(Get(i));
        writer.WriteListEnd();
      },
      Count() > 0);
}

void TStrings::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TStrings*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  const TUpdateBlock block(*this);
  Clear();
  AddStrings(*other);
}

bool TStrings::Equals(const TStrings& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != other.Get(i)) return false;
  return true;
}

void TStrings::BeginUpdate() {
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const std::wstring& s1, const std::wstring& s2) const {
  return AnsiCompareText(s1, s2);
}

// ---- TStringList ----

TClass TStringList::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TStringList, TStrings>("TStringList");
  return &meta;
}

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
  if (OwnsObjects)
    for (TItem& item : FList) delete item.FObject;
}

std::wstring TStringList::Get(int index) const {
  if (index < 0 || index >= Count()) Error(index);
  return FList[static_cast<size_t>(index)].FString;
}

void TStringList::Put(int index, const std::wstring& s) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index >= Count()) Error(index);
  Changing();
  FList[static_cast<size_t>(index)].FString = s;
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  if (index < 0 || index >= Count()) Error(index);
  return FList[static_cast<size_t>(index)].FObject;
}

void TStringList::PutObject(int index, TObject* object) {
  if (index < 0 || index >= Count()) Error(index);
  Changing();
  TObject*& slot = FList[static_cast<size_t>(index)].FObject;
  if (OwnsObjects && slot != object) delete slot;
  slot = object;
  Changed();
}

void TStringList::Insert(int index, const std::wstring& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const std::wstring& s, TObject* object) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count()) Error(index);
  InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const std::wstring& s, TObject* object) {
  Changing();
  FList.insert(FList.begin() + index, TItem{s, object});
  Changed();
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) Error(index);
  Changing();
  TObject* object = FList[static_cast<size_t>(index)].FObject;
  FList.erase(FList.begin() + index);
  if (OwnsObjects) delete object;
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<TItem> old;
  old.swap(FList);
  if (OwnsObjects)
    for (TItem& item : old) delete item.FObject;
  Changed();
}

int TStringList::AddObject(const std::wstring& s, TObject* object) {
  int index = Count();
  if (FSorted && Find(s, index)) {
    switch (Duplicates) {
      case TDuplicates::dupIgnore:
        return index;
      case TDuplicates::dupError:
        throw EStringListError("String list does not allow duplicates");
      case TDuplicates::dupAccept:
        break;
    }
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::Exchange(int index1, int index2) {
  if (index1 < 0 || index1 >= Count()) Error(index1);
  if (index2 < 0 || index2 >= Count()) Error(index2);
  Changing();
  std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
  Changed();
}

int TStringList::IndexOf(const std::wstring& s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  int index = 0;
  return Find(s, index) ? index : -1;
}

bool TStringList::Find(const std::wstring& s, int& index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = CompareStrings(FList[static_cast<size_t>(mid)].FString, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (Duplicates != TDuplicates::dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

void TStringList::Sort() {
  CustomSort([](const TStringList& list, int a, int b) {
    return list.CompareStrings(list.FList[static_cast<size_t>(a)].FString,
                               list.FList[static_cast<size_t>(b)].FString);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  if (Count() < 2) return;
  Changing();
  // Sort positions, then permute: the comparer sees indexes into the unsorted list.
  std::vector<int> order(FList.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<TItem> sorted;
  sorted.reserve(FList.size());
  for (int i : order) sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
  FList.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (FSorted == value) return;
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (FCaseSensitive == value) return;
  FCaseSensitive = value;
  if (FSorted) Sort();
}

void TStringList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const std::wstring& s1, const std::wstring& s2) const {
  return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

}  // namespace lectara
