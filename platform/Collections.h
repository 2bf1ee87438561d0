// The platform's collections of persistent items and its string lists.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Persistent.h"

namespace lectara {

// Holds an update block of a collection or string list open for a scope, so that it is
// closed on every way out.
template <class T>
class TUpdateBlock {
 public:
  explicit TUpdateBlock(T& target) : FTarget(target) { FTarget.BeginUpdate(); }
  ~TUpdateBlock() noexcept(false) { FTarget.EndUpdate(); }
  TUpdateBlock(const TUpdateBlock&) = delete;
  TUpdateBlock& operator=(const TUpdateBlock&) = delete;

 private:
  T& FTarget;
};

// An item of a collection. Creating it with a collection adds it there; freeing it
// removes it. Indexes are 0-based.
class TCollectionItem : public TPersistent {
  LECTARA_CLASS(TCollectionItem)
 public:
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;

  TCollection* GetCollection() const { return FCollection; }
  virtual void SetCollection(TCollection* value);
  int GetIndex() const;
  // Moves the item to that place in its collection.
  virtual void SetIndex(int value);
  int32_t ID() const { return FID; }
  virtual std::wstring GetDisplayName() const;
  virtual void SetDisplayName(const std::wstring& value);
  TPersistent* GetOwner() const override;
  std::wstring GetNamePath() const override;

 protected:
  void Changed(bool allItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int32_t FID = 0;
};

enum class TCollectionNotification : uint8_t { cnAdded, cnExtracting, cnDeleting };

// An ordered collection that owns its items; items are made through the item class's
// virtual constructor, so a stream reader can make them knowing only the collection.
class TCollection : public TPersistent {
  LECTARA_CLASS(TCollection)
 public:
  explicit TCollection(TClass itemClass);
  ~TCollection() override;

  TClass ItemClass() const { return FItemClass; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)" for a bad index.
  TCollectionItem* GetItem(int index) const;
  // Assigns Value to the item at Index.
  void SetItem(int index, const TCollectionItem* value);
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  TCollectionItem* FindItemID(int32_t id) const;
  void Assign(const TPersistent* source) override;

  virtual void BeginUpdate();
  virtual void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

 protected:
  // Called after a change when no update block is open; nullptr means all items.
  virtual void Update(TCollectionItem* item);
  virtual void Notify(TCollectionItem* item, TCollectionNotification action);
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);
  void MoveItem(int curIndex, int newIndex);

  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int32_t FNextID = 0;
};

// A collection that knows its owner (for dotted names and for the owner's use).
class TOwnedCollection : public TCollection {
  LECTARA_CLASS(TOwnedCollection)
 public:
  TOwnedCollection(TPersistent* owner, TClass itemClass) : TCollection(itemClass), FOwner(owner) {}
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};

// ---- String lists ----

// A list of strings each with an object pointer. Indexes are 0-based; a bad index
// raises EStringListError "List index out of bounds (%d)".
class TStrings : public TPersistent {
  LECTARA_CLASS(TStrings)
 public:
  virtual int Count() const = 0;
  virtual std::wstring Get(int index) const = 0;
  virtual void Put(int index, const std::wstring& s);
  virtual TObject* GetObject(int index) const;
  virtual void PutObject(int index, TObject* object);
  virtual void Insert(int index, const std::wstring& s) = 0;
  virtual void InsertObject(int index, const std::wstring& s, TObject* object);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual int Add(const std::wstring& s);
  virtual int AddObject(const std::wstring& s, TObject* object);
  void AddStrings(const TStrings& strings);
  virtual void Exchange(int index1, int index2);
  virtual void Move(int curIndex, int newIndex);
  // Case-insensitive unless the list says otherwise; -1 when absent.
  virtual int IndexOf(const std::wstring& s) const;
  int IndexOfObject(const TObject* object) const;
  // name=value pairs
  int IndexOfName(const std::wstring& name) const;
  std::wstring GetName(int index) const;
  std::wstring GetValue(const std::wstring& name) const;
  void SetValue(const std::wstring& name, const std::wstring& value);
  // Lines joined with CR LF after each; setting splits at CR, LF or CR LF.
  std::wstring GetText() const;
  void SetText(std::wstring_view text);
  void Assign(const TPersistent* source) override;
  // In component streams the lines are the defined property "Strings", a list of strings.
  void DefineProperties(TFiler& filer) override;
  bool Equals(const TStrings& other) const;

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

 protected:
  virtual void SetUpdateState(bool updating);
  virtual int CompareStrings(const std::wstring& s1, const std::wstring& s2) const;
  [[noreturn]] static void Error(int index);

 private:
  int FUpdateCount = 0;
};

enum class TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

using TStringListSortCompare =
    std::function<int(const class TStringList& list, int index1, int index2)>;

class TStringList : public TStrings {
  LECTARA_CLASS(TStringList)
 public:
  TStringList() = default;
  ~TStringList() override;

  int Count() const override { return static_cast<int>(FList.size()); }
  std::wstring Get(int index) const override;
  void Put(int index, const std::wstring& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  // On a sorted list, raises EStringListError "Operation not allowed on sorted list".
  void Insert(int index, const std::wstring& s) override;
  void InsertObject(int index, const std::wstring& s, TObject* object) override;
  void Delete(int index) override;
  void Clear() override;
  // On a sorted list: at its sorted place; a duplicate is ignored (answering the old
  // index), accepted, or raises EStringListError "String list does not allow duplicates".
  int AddObject(const std::wstring& s, TObject* object) override;
  void Exchange(int index1, int index2) override;
  int IndexOf(const std::wstring& s) const override;
  // Binary search of a sorted list: True and the index when found, else False and
  // the index where s would go.
  bool Find(const std::wstring& s, int& index) const;
  virtual void Sort();
  void CustomSort(const TStringListSortCompare& compare);

  bool GetSorted() const { return FSorted; }
  void SetSorted(bool value);
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  TDuplicates Duplicates = TDuplicates::dupIgnore;
  // When True the list frees its objects as entries go.
  bool OwnsObjects = false;

  std::function<void(TObject* sender)> OnChange;
  std::function<void(TObject* sender)> OnChanging;

 protected:
  void SetUpdateState(bool updating) override;
  int CompareStrings(const std::wstring& s1, const std::wstring& s2) const override;
  virtual void Changed();
  virtual void Changing();

 private:
  struct TItem {
    std::wstring FString;
    TObject* FObject = nullptr;
  };
  void InsertItem(int index, const std::wstring& s, TObject* object);
  std::vector<TItem> FList;
  bool FSorted = false;
  bool FCaseSensitive = false;
};

}  // namespace lectara
