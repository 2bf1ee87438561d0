// The engine's base containers and its global-memory stream.
#include "foundation/LMClasses.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/Win32.h"

namespace lectara {

int32_t CachedIndexOf(const TList& List, const void* Item, int32_t& Cache) {
  if (Cache >= 0 && Cache < List.Count() && List.Get(Cache) == Item) return Cache;
  Cache = List.IndexOf(Item);
  return Cache;
}

// ---- TLMList ----

TLMList::~TLMList() { Clear(); }

void TLMList::Clear() {
  for (int i = 0; i < Count(); ++i) delete Get(i);
  TList::Clear();
}

void TLMList::Delete(int index) {
  delete Get(index);
  TList::Delete(index);
}

void TLMList::SortPointers() {
  TList::Sort([](void* a, void* b) {
    return std::less<void*>()(a, b) ? -1 : std::less<void*>()(b, a) ? 1 : 0;
  });
}

int TLMList::Find(TObject* findThis, const TLMCompareProc& compareProc) const {
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = compareProc(Get(mid), findThis);
    if (c < 0)
      lo = mid + 1;
    else if (c > 0)
      hi = mid - 1;
    else
      return mid;
  }
  return -1;
}

// ---- TLMIntegerList ----

TLMIntegerList::TLMIntegerList(int32_t count, int32_t value) { InitWith(value, count); }

TLMIntegerList::TLMIntegerList(const TLMIntegerList& source) : TList() { Assign(source); }

int TLMIntegerList::AddUnique(int32_t value) {
  const int index = IndexOf(value);
  return index >= 0 ? index : Add(value);
}

void TLMIntegerList::Assign(const TLMIntegerList& source) {
  if (&source == this) return;
  Clear();
  SetCapacity(source.Count());
  for (int i = 0; i < source.Count(); ++i) Add(source.Get(i));
}

bool TLMIntegerList::IsIdentityMap() const {
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != i) return false;
  return true;
}

void TLMIntegerList::FillReverseMap(TLMIntegerList& map) const {
  for (int i = 0; i < Count(); ++i) map.Put(Get(i), i);
}

void TLMIntegerList::InitWith(int32_t value, int32_t count) {
  Clear();
  if (count <= 0) return;
  SetCapacity(count);
  for (int32_t i = 0; i < count; ++i) Add(value);
}

void TLMIntegerList::Fill(int32_t value) {
  for (int i = 0; i < Count(); ++i) Put(i, value);
}

void TLMIntegerList::Sort() {
  TList::Sort([](void* a, void* b) {
    const int32_t x = FromSlot(a), y = FromSlot(b);
    return x < y ? -1 : x > y ? 1 : 0;
  });
}

bool TLMIntegerList::AreAllEqualTo(int32_t value) const {
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != value) return false;
  return true;
}

void TLMIntegerList::LoadFromStream(TStream& stream) {
  int32_t count = 0;
  stream.ReadBuffer(&count, sizeof count);
  Clear();
  // The count is untrusted: reserve no more than the stream can still hold, and let a
  // stream that ends early fail on its own read. A negative count is a capacity no list can
  // have, and fails as one.
  const int64_t left = stream.GetSize() - stream.GetPosition();
  SetCapacity(count < 0 ? count : static_cast<int>(std::clamp<int64_t>(left / 4, 0, count)));
  for (int32_t i = 0; i < count; ++i) {
    int32_t value = 0;
    stream.ReadBuffer(&value, sizeof value);
    Add(value);
  }
}

void TLMIntegerList::SaveToStream(TStream& stream) const {
  std::vector<int32_t> data;
  data.reserve(static_cast<size_t>(Count()) + 1);
  data.push_back(Count());
  for (int i = 0; i < Count(); ++i) data.push_back(Get(i));
  // x86 and x64 are little-endian, as the stream form is.
  stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size() * sizeof(int32_t)));
}

// ---- TLMColorList ----

void TLMColorList::AddUnique(int32_t value) {
  if (value != NoColor) TLMIntegerList::AddUnique(value);
}

// ---- TLMMemoryStream ----

namespace {

constexpr int32_t MemoryDelta = 0x40000;  // bytes: the capacity step

}  // namespace

TLMMemoryStream::~TLMMemoryStream() { Clear(); }

void TLMMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void* TLMMemoryStream::Realloc(int32_t& newCapacity) {
  if (newCapacity > 0 && newCapacity != FSize) {
    if (newCapacity > INT32_MAX - (MemoryDelta - 1)) GrowthError();
    newCapacity = (newCapacity + (MemoryDelta - 1)) & ~(MemoryDelta - 1);
  }
  if (newCapacity == FCapacity) return FMemory;
  if (newCapacity < 0) GrowthError();
  if (newCapacity == 0) {
    const HGLOBAL block = ::GlobalHandle(FMemory);
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    return nullptr;
  }
  if (FCapacity == 0) {
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(newCapacity));
    void* data = block ? ::GlobalLock(block) : nullptr;
    if (!data) {
      if (block) ::GlobalFree(block);
      GrowthError();
    }
    return data;
  }
  const HGLOBAL block = ::GlobalHandle(FMemory);
  ::GlobalUnlock(block);
  const HGLOBAL moved = ::GlobalReAlloc(block, static_cast<SIZE_T>(newCapacity), GMEM_MOVEABLE);
  void* data = moved ? ::GlobalLock(moved) : nullptr;
  if (!data) {
    // The old block is still valid: lock it again so the stream keeps its data.
    FMemory = ::GlobalLock(moved ? moved : block);
    GrowthError();
  }
  return data;
}

void TLMMemoryStream::SetCapacity(int32_t newCapacity) {
  int32_t capacity = newCapacity;
  SetPointer(Realloc(capacity), FSize);
  FCapacity = capacity;
}

void TLMMemoryStream::Reserve(int32_t capacity) {
  if (capacity > FCapacity) SetCapacity(capacity);
}

void TLMMemoryStream::SetSize(int32_t newSize) {
  SetCapacity(newSize);
  ApplySize<intptr_t>(FMemory, FSize, FPosition, newSize);
}

int32_t TLMMemoryStream::Read(void* buffer, int32_t count) {
  const int32_t n = ReadBlock(FMemory, FSize, FPosition, buffer, count);
  FPosition += n;
  return n;
}

int32_t TLMMemoryStream::Write(const void* buffer, int32_t count) {
  const int64_t end = WriteEnd(FPosition, count);
  if (end <= 0) return 0;
  if (end > FSize) {
    if (end > FCapacity) {
      // The capacity is a 32-bit count of bytes: a stream cannot grow beyond it.
      if (end > INT32_MAX) GrowthError();
      // Growing by half at least (still in whole steps): a long stream of small writes, an LMF
      // save of megabytes, moves its block a bounded number of times over, not once per step.
      const int64_t wanted = std::max<int64_t>(end, FCapacity + FCapacity / 2);
      SetCapacity(static_cast<int32_t>(wanted <= INT32_MAX - (MemoryDelta - 1) ? wanted : end));
    }
    ZeroFill(FMemory, FSize, FPosition);
    FSize = static_cast<intptr_t>(end);
  }
  if (count > 0)
    std::memcpy(static_cast<uint8_t*>(FMemory) + FPosition, buffer, static_cast<size_t>(count));
  FPosition = static_cast<intptr_t>(end);
  return count;
}

int64_t TLMMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  // On 32-bit the position is 32-bit: a seek beyond its range stops at the range's end
  // rather than wrapping to a position that holds data.
  FPosition = static_cast<intptr_t>(
      std::clamp<int64_t>(SeekPosition(FPosition, FSize, offset, origin), INTPTR_MIN, INTPTR_MAX));
  return FPosition;
}

void TLMMemoryStream::SaveToStream(TStream& stream) {
  if (FSize != 0) stream.WriteBuffer(FMemory, FSize);
}

void TLMMemoryStream::WriteLengthPrefixedStream(TStream& stream) {
  const int32_t size = static_cast<int32_t>(FSize);
  stream.WriteBuffer(&size, 4);
  SaveToStream(stream);
}

}  // namespace lectara
