// The engine's base containers: the owning object list, integer and colour lists, and the
// global-memory stream that every LMF block, picture and clipboard block is built in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Classes.h"

namespace lectara {

// A list that owns its objects: Delete, Clear and destruction free them. Indexes are
// 0-based; bad ones raise the platform list's index error.
class TLMList : public TList {
 public:
  // Answers <0 when listEntry sorts before findThis, 0 when it matches, >0 when after.
  using TLMCompareProc = std::function<int(TObject* listEntry, TObject* findThis)>;

  TLMList() = default;
  ~TLMList() override;

  // Entries go in as TObject*, so that freeing them through TObject is always right.
  int Add(TObject* item) { return TList::Add(item); }
  void Insert(int index, TObject* item) { TList::Insert(index, item); }
  TObject* Get(int index) const { return static_cast<TObject*>(TList::Get(index)); }
  TObject* operator[](int index) const { return Get(index); }

  // Frees the objects at indexes 0 to Count-1 in that order, then empties the list.
  void Clear() override;
  void Delete(int index);
  // Removes the entry without freeing its object: ownership moves to the caller.
  void DeleteAsPointer(int index) { TList::Delete(index); }
  // Orders the entries by object address, ascending.
  void SortPointers();
  // Binary search of a list sorted in compareProc's order: the index of an entry that
  // matches (the first one the bisection meets), or -1.
  int Find(TObject* findThis, const TLMCompareProc& compareProc) const;
};

// The index of Item in List, trying Cache first (an index the caller remembers for the item)
// and storing the answer there; -1 when the item is not in the list.
int32_t CachedIndexOf(const TList& List, const void* Item, int32_t& Cache);

// A list of signed 32-bit integers kept in the pointer slots. Stream form (little-endian):
// an int32 count N, then N int32 values.
class TLMIntegerList : public TList {
 public:
  TLMIntegerList() = default;
  // Capacity count, holding count copies of value (none when count <= 0).
  TLMIntegerList(int32_t count, int32_t value);
  // An independent copy of source.
  explicit TLMIntegerList(const TLMIntegerList& source);

  int32_t Get(int index) const { return FromSlot(TList::Get(index)); }
  void Put(int index, int32_t value) { TList::Put(index, ToSlot(value)); }
  int32_t operator[](int index) const { return Get(index); }
  int Add(int32_t value) { return TList::Add(ToSlot(value)); }
  void Insert(int index, int32_t value) { TList::Insert(index, ToSlot(value)); }
  int IndexOf(int32_t value) const { return TList::IndexOf(ToSlot(value)); }

  // Index of the first entry equal to value; appends it when there is none.
  int AddUnique(int32_t value);
  void Assign(const TLMIntegerList& source);
  // True when every entry equals its own index (also when empty).
  bool IsIdentityMap() const;
  // map[Self[i]] := i for every i, ascending: a later i wins for repeated values. An entry
  // of this list that is no index of map raises the list index error.
  void FillReverseMap(TLMIntegerList& map) const;
  // Clears, then holds count copies of value.
  void InitWith(int32_t value, int32_t count);
  // Sets every existing entry to value.
  void Fill(int32_t value);
  void Sort();
  // True when every entry equals value (also when empty).
  bool AreAllEqualTo(int32_t value) const;
  // A stream that ends early raises EReadError; the values read until then stay in the list.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;

 private:
  static void* ToSlot(int32_t value) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
  }
  static int32_t FromSlot(const void* slot) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(slot));
  }
};

// A list of 32-bit colour values that a colour table is collected in.
class TLMColorList : public TLMIntegerList {
 public:
  // The colour value that means "no colour".
  static constexpr int32_t NoColor = 0x1FFFFFFF;

  using TLMIntegerList::TLMIntegerList;
  explicit TLMColorList(const TLMColorList& source) : TLMIntegerList(source) {}

  // As the integer list's, but the no-colour value is never added.
  void AddUnique(int32_t value);
};

// Memory stream on one movable, locked global-memory block. Capacity grows in steps of
// 262144 bytes; sizes and positions are in bytes, positions 0-based and unclamped.
class TLMMemoryStream : public TCustomMemoryStream {
 public:
  TLMMemoryStream() = default;
  ~TLMMemoryStream() override;

  void SetSize(int32_t newSize) override;
  using TStream::SetSize64;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  using TStream::Read;
  using TStream::Write;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  using TStream::Seek;
  void SaveToStream(TStream& stream) override;
  void* Memory() const override { return FMemory; }

  // Releases the block: capacity, size and position 0.
  void Clear();
  // Size := the whole of stream, read from its start; errors of opening or reading propagate.
  void LoadFromStream(TStream& stream) { LoadWhole(stream); }
  void LoadFromFile(const std::wstring& fileName) { LoadWholeFile(fileName); }
  int32_t Capacity() const { return FCapacity; }
  // Grows the capacity to at least capacity bytes (rounded as any growth) without touching
  // the bytes it adds: a writer that knows its whole length grows the block once, and the
  // new pages are touched only as they are written. Size, position and data stay; a smaller
  // capacity changes nothing; a failed allocation raises EStreamError.
  void Reserve(int32_t capacity);
  // The size as 4 bytes (little-endian), then the whole content: a length-prefixed block.
  void WriteLengthPrefixedStream(TStream& stream);

 protected:
  // The growth policy: rounds newCapacity up to a multiple of 262144 unless it equals the
  // size, and answers the (possibly moved) block, nullptr for capacity 0. A failed
  // allocation raises EStreamError and leaves the stream as it was.
  virtual void* Realloc(int32_t& newCapacity);

 private:
  void SetCapacity(int32_t newCapacity);
  void SetPointer(void* data, intptr_t size) {
    FMemory = data;
    FSize = size;
  }

  // The stream's own state; the base class's memory fields stay unused.
  int32_t FCapacity = 0;
  void* FMemory = nullptr;
  intptr_t FSize = 0;
  intptr_t FPosition = 0;
};

}  // namespace lectara
