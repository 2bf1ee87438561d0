// The platform's pointer list and streams over Win32 files and heap memory.
#include "platform/Classes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Win32.h"

namespace lectara {

// ---- TList ----

void TList::Error(int index) {
  throw EListError(L"List index out of bounds (" + std::to_wstring(index) + L")");
}

void TList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) Error(index);
}

// Called before an insertion; it acts only when the count has reached FCapacity. Starting empty,
// the capacity goes 0, 4, 6, 9, 13: four more slots while below 4, then half as many again.
void TList::Grow() {
  if (Count() == FCapacity) SetCapacity(FCapacity < 4 ? FCapacity + 4 : FCapacity + FCapacity / 2);
}

int TList::Add(void* item) {
  Grow();
  FList.push_back(item);
  return Count() - 1;
}

// An index equal to Count() is accepted and appends. The check comes before Grow, so a refused
// index leaves the list and its capacity as they were.
void TList::Insert(int index, void* item) {
  if (index < 0 || index > Count()) Error(index);
  Grow();
  FList.insert(FList.begin() + index, item);
}

void TList::Delete(int index) {
  CheckIndex(index);
  FList.erase(FList.begin() + index);
}

// A zero count returns before the index is looked at, so it is accepted with whatever index. With
// 10 items, index 8 and count 3 reach 11, past the end, and the error names 10.
void TList::DeleteRange(int index, int count) {
  if (count < 0) Error(count);
  if (count == 0) return;
  CheckIndex(index);
  // The first slot past the end that the range would take; summed in 64 bits against overflow.
  if (static_cast<int64_t>(index) + count > Count()) Error(Count());
  FList.erase(FList.begin() + index, FList.begin() + index + count);
}

// Unlike Delete, this resets the capacity too, so the next Add starts growing from 4 slots again.
void TList::Clear() {
  FList.clear();
  FList.shrink_to_fit();
  FCapacity = 0;
}

void TList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
}

// newIndex is the place the item has afterwards, counted with the item already taken out. Moving 0
// to 2 in A B C D first leaves B C D, then gives B C A D. Equal indexes return before the range
// checks.
void TList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  void* item = FList[static_cast<size_t>(curIndex)];
  FList.erase(FList.begin() + curIndex);
  FList.insert(FList.begin() + newIndex, item);
}

int TList::IndexOf(const void* item) const {
  const auto it = std::find(FList.begin(), FList.end(), item);
  return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

// Takes out only the first match and returns the index it had, or -1 when the item is not in the
// list; later duplicates stay.
int TList::Remove(void* item) {
  const int index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

void* TList::Extract(void* item) {
  const int index = IndexOf(item);
  if (index < 0) return nullptr;
  FList.erase(FList.begin() + index);
  return item;
}

// Drops the null slots and keeps the order of the rest; FCapacity is left as it is.
void TList::Pack() { std::erase(FList, nullptr); }

// A negative result from compare puts a before b. The sort is stable, so items that compare as
// equal keep their relative order; compare must order items consistently.
void TList::Sort(const TListSortCompare& compare) {
  std::stable_sort(FList.begin(), FList.end(),
                   [&](void* a, void* b) { return compare(a, b) < 0; });
}

// Growing fills the new slots with null; shrinking drops the items at the tail but keeps the
// capacity.
void TList::SetCount(int newCount) {
  if (newCount < 0)
    throw EListError(L"List count out of bounds (" + std::to_wstring(newCount) + L")");
  if (newCount > FCapacity) SetCapacity(newCount);
  FList.resize(static_cast<size_t>(newCount), nullptr);
}

void TList::SetCapacity(int newCapacity) {
  // Count() is at least zero, so this also refuses negative capacities, which the casts to size_t
  // below rely on.
  if (newCapacity < Count())
    throw EListError(L"List capacity out of bounds (" + std::to_wstring(newCapacity) + L")");
  if (static_cast<size_t>(newCapacity) < FList.capacity()) {
    // A smaller capacity gives back the slots beyond it (a vector never shrinks by reserve).
    std::vector<void*> kept;
    kept.reserve(static_cast<size_t>(newCapacity));
    kept.assign(FList.begin(), FList.end());
    FList.swap(kept);
  } else {
    FList.reserve(static_cast<size_t>(newCapacity));
  }
  // FCapacity holds the capacity asked for, because the vector may reserve more than that; Grow
  // goes by this number.
  FCapacity = newCapacity;
}

void* TList::Get(int index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)];
}

void TList::Put(int index, void* item) {
  CheckIndex(index);
  FList[static_cast<size_t>(index)] = item;
}

// ---- TStream ----

int32_t TStream::Read(std::vector<uint8_t>& bytes, int32_t offset, int32_t count) {
  // A range that does not fit in the vector reads nothing at all instead of a shortened part. Both
  // values are non-negative 32-bit numbers by the time they are added, so the sum cannot wrap even
  // where size_t has 32 bits.
  if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > bytes.size())
    return 0;
  return Read(bytes.data() + offset, count);
}

int32_t TStream::Write(const std::vector<uint8_t>& bytes, int32_t offset, int32_t count) {
  if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > bytes.size())
    return 0;
  return Write(bytes.data() + offset, count);
}

// Reads exactly count bytes or throws. Read may deliver less than asked, so the loop goes on from
// where it stopped, and only a result of zero or less is an error. Bytes read before the error
// stay consumed.
void TStream::ReadBuffer(void* buffer, int64_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    // Read takes a 32-bit count, so larger requests are split into pieces of at most 1 GiB.
    const int32_t chunk = static_cast<int32_t>(std::min<int64_t>(count, 0x40000000));
    const int32_t got = Read(out, chunk);
    if (got <= 0) throw EReadError("Stream read error");
    out += got;
    count -= got;
  }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    const int32_t chunk = static_cast<int32_t>(std::min<int64_t>(count, 0x40000000));
    const int32_t put = Write(in, chunk);
    if (put <= 0) throw EWriteError("Stream write error");
    in += put;
    count -= put;
  }
}

// A zero count means the whole source, from its start; another count copies from the source's
// current position. Both streams advance, and a source that ends early throws from ReadBuffer
// after earlier chunks have been written.
int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.GetSize();
  }
  const int64_t result = count;
  // The buffer is at most 1 MiB: copying 2.5 MiB takes chunks of 1, 1 and 0.5 MiB, while a small
  // copy allocates only its own size.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, 0x100000)));
  while (count > 0) {
    const int32_t chunk = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(buffer.size())));
    source.ReadBuffer(buffer.data(), chunk);
    WriteBuffer(buffer.data(), chunk);
    count -= chunk;
  }
  return result;
}

// Finds the size by seeking to the end, then restores the position, so it needs a stream that can
// seek.
int64_t TStream::GetSize() {
  const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int32_t) {}

// Narrows to the 32-bit SetSize, so a size it cannot hold throws instead of being cut to a wrong
// value.
void TStream::SetSize64(int64_t newSize) {
  if (newSize < INT32_MIN || newSize > INT32_MAX) throw ERangeError("Range check error");
  SetSize(static_cast<int32_t>(newSize));
}

// ---- THandleStream / TFileStream ----

int32_t THandleStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  DWORD got = 0;
  // A failed read gives 0, the same as the end of the file; ReadBuffer turns either into
  // EReadError.
  if (!::ReadFile(FHandle, buffer, static_cast<DWORD>(count), &got, nullptr)) return 0;
  return static_cast<int32_t>(got);
}

int32_t THandleStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  DWORD put = 0;
  if (!::WriteFile(FHandle, buffer, static_cast<DWORD>(count), &put, nullptr)) return 0;
  return static_cast<int32_t>(put);
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER result;
  // The origin is passed on as the Win32 move method, so the values of TSeekOrigin must match
  // FILE_BEGIN, FILE_CURRENT and FILE_END.
  if (!::SetFilePointerEx(FHandle, distance, &result, static_cast<DWORD>(origin))) return -1;
  return result.QuadPart;
}

void THandleStream::SetSize64(int64_t newSize) {
  // SetEndOfFile cuts or extends the file at the current file pointer, so the seek has to come
  // first; the position is then left at the new end.
  Seek(newSize, TSeekOrigin::soBeginning);
  if (!::SetEndOfFile(FHandle)) throw EStreamError(SysErrorMessage(::GetLastError()));
}

TFileStream::TFileStream(const std::wstring& fileName, uint32_t mode)
    : THandleStream(INVALID_HANDLE_VALUE), FFileName(fileName) {
  static const DWORD share[5] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE};
  // The second hex digit of mode selects the sharing: 0x20 gives index 2, which lets others read
  // only. Digits above 4 fall back to no sharing.
  const uint32_t shareMode = (mode & 0xF0) >> 4;
  const DWORD shareFlags = shareMode < 5 ? share[shareMode] : 0;
  // Only the high byte is compared, so share bits can be combined with fmCreate. CREATE_ALWAYS
  // empties a file that already exists.
  if ((mode & 0xFF00) == fmCreate) {
    FHandle = ::CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, shareFlags, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (FHandle == INVALID_HANDLE_VALUE)
      throw EFCreateError(L"Cannot create file \"" + fileName + L"\". " +
                          SysErrorMessage(::GetLastError()));
    return;
  }
  static const DWORD access[3] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  const uint32_t accessMode = mode & 3;
  FHandle = ::CreateFileW(fileName.c_str(), accessMode < 3 ? access[accessMode] : GENERIC_READ,
                          shareFlags, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (FHandle == INVALID_HANDLE_VALUE)
    throw EFOpenError(L"Cannot open file \"" + fileName + L"\". " + SysErrorMessage(::GetLastError()));
}

TFileStream::~TFileStream() {
  if (FHandle != INVALID_HANDLE_VALUE) ::CloseHandle(FHandle);
}

// ---- TCustomMemoryStream / TMemoryStream ----

int32_t TCustomMemoryStream::ReadBlock(const void* memory, int64_t size, int64_t position,
                                       void* buffer, int32_t count) {
  // Reading at or past the end gives 0, and a read across it is shortened: size 10, position 7 and
  // count 5 give 3 bytes.
  if (position < 0 || count < 0) return 0;
  const int64_t left = size - position;
  if (left <= 0) return 0;
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(left, count));
  std::memcpy(buffer, static_cast<const uint8_t*>(memory) + position, static_cast<size_t>(n));
  return n;
}

int64_t TCustomMemoryStream::SeekPosition(int64_t position, int64_t size, int64_t offset,
                                          TSeekOrigin origin) {
  // Sums saturate: a position far out of range stays out of range instead of wrapping.
  const auto add = [](int64_t a, int64_t b) {
    int64_t sum = 0;
    // An addition overflows only when both operands have the same sign, so the sign of b tells
    // which limit was passed.
    return __builtin_add_overflow(a, b, &sum) ? (b < 0 ? INT64_MIN : INT64_MAX) : sum;
  };
  switch (origin) {
    // The result is not clamped to the stream: it may be negative or past the end. ReadBlock then
    // reads nothing, and WriteEnd refuses a negative position.
    case TSeekOrigin::soBeginning: return offset;
    case TSeekOrigin::soCurrent: return add(position, offset);
    case TSeekOrigin::soEnd: return add(size, offset);
  }
  return position;
}

int64_t TCustomMemoryStream::WriteEnd(int64_t position, int32_t count) {
  if (position < 0 || count < 0) return 0;
  // The saturated end makes TMemoryStream::Write fail in its growth check instead of wrapping to a
  // negative end.
  if (position > INT64_MAX - count) return INT64_MAX;
  return position + count;
}

void TCustomMemoryStream::GrowthError() {
  throw EStreamError("Out of memory while expanding memory stream");
}

void TCustomMemoryStream::ZeroFill(void* memory, int64_t from, int64_t to) {
  if (to > from) std::memset(static_cast<uint8_t*>(memory) + from, 0, static_cast<size_t>(to - from));
}

int32_t TCustomMemoryStream::Read(void* buffer, int32_t count) {
  const int32_t n = ReadBlock(Memory(), FSize, FPosition, buffer, count);
  FPosition += n;
  return n;
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  FPosition = SeekPosition(FPosition, FSize, offset, origin);
  return FPosition;
}

// Replaces the contents with the whole source, whatever its position was. The size is set first so
// that Memory() has room for the read; if the read fails, the old size is already gone.
void TCustomMemoryStream::LoadWhole(TStream& stream) {
  stream.SetPosition(0);
  const int64_t size = stream.GetSize();
  SetSize64(size);
  if (size != 0) stream.ReadBuffer(Memory(), size);
}

void TCustomMemoryStream::LoadWholeFile(const std::wstring& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadWhole(file);
}

// Writes from the first byte, regardless of FPosition, and does not move it.
void TCustomMemoryStream::SaveToStream(TStream& stream) {
  if (FSize != 0) stream.WriteBuffer(Memory(), FSize);
}

void TCustomMemoryStream::SaveToFile(const std::wstring& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// ---- TPointerStream ----

TPointerStream::TPointerStream(const void* data, int64_t size) {
  // Null data or a negative size gives an empty stream, so reads never reach the pointer.
  SetPointer(const_cast<void*>(data), data ? std::max<int64_t>(size, 0) : 0);
}

// Reports nothing written, so WriteBuffer with a positive count throws EWriteError.
int32_t TPointerStream::Write(const void* /*buffer*/, int32_t /*count*/) { return 0; }

void TPointerStream::SetSize(int32_t newSize) { SetSize64(newSize); }

void TPointerStream::SetSize64(int64_t /*newSize*/) {
  throw EStreamError("Cannot change the size of a read-only stream");
}

TMemoryStream::~TMemoryStream() { Clear(); }

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::SetCapacity(int64_t newCapacity) {
  if (newCapacity == FCapacity) return;
  if (newCapacity < 0 || static_cast<uint64_t>(newCapacity) > SIZE_MAX) GrowthError();
  // Zero is handled apart because realloc with a size of zero does not behave the same everywhere.
  if (newCapacity == 0) {
    std::free(FMemory);
    FMemory = nullptr;
  } else {
    // When realloc fails the old block stays valid, so FMemory is replaced only after the check
    // and the stream keeps its contents.
    void* block = std::realloc(FMemory, static_cast<size_t>(newCapacity));
    if (!block) GrowthError();
    FMemory = block;
  }
  FCapacity = newCapacity;
}

void TMemoryStream::SetSize64(int64_t newSize) {
  // Allocates exactly newSize, without the rounding Write does. A negative or unobtainable size
  // throws here, before the size and position change.
  SetCapacity(newSize);
  ApplySize(FMemory, FSize, FPosition, newSize);
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  const int64_t end = WriteEnd(FPosition, count);
  // Covers a negative position or count, and an empty write at position 0.
  if (end <= 0) return 0;
  if (end > FSize) {
    if (end > FCapacity) {
      // Growing by half at least: a stream built by many small writes is copied a bounded
      // number of times over, not once per 8 KB.
      const int64_t wanted = std::max(end, FCapacity + FCapacity / 2);
      if (wanted > INT64_MAX - 8191) GrowthError();
      // Rounds up to a multiple of 8192. A first write of 100 bytes allocates 8192; needing 8200
      // next, half as much again is 12288, which rounds to 16384.
      SetCapacity((wanted + 8191) & ~int64_t(8191));
    }
    // After a seek past the end, the gap must not expose old heap bytes: with size 10 and position
    // 25, bytes 10 to 24 are cleared. This needs the old FSize, so it comes before the update.
    ZeroFill(FMemory, FSize, FPosition);
    FSize = end;
  }
  if (count > 0)
    std::memcpy(static_cast<uint8_t*>(FMemory) + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

void TMemoryStream::LoadFromStream(TStream& stream) { LoadWhole(stream); }

void TMemoryStream::LoadFromFile(const std::wstring& fileName) { LoadWholeFile(fileName); }

}  // namespace lectara
