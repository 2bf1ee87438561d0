// The platform's base classes: the root object, the pointer list and the stream family.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/SysUtils.h"

namespace lectara {

// A class reference (the platform's metaclass): name, parent, factory and published
// properties of a class; defined in platform/Persistent.h.
class TMetaClass;
using TClass = const TMetaClass*;

// Root of the engine's class hierarchies: objects that lists own are freed through it.
class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // Class reference of the object's most derived declared class (platform/Persistent.cpp).
  static TClass StaticClass();
  virtual TClass ClassType() const;
  const std::string& ClassName() const;
  bool InheritsFrom(TClass ancestor) const;
};

// The checked class cast: nullptr stays nullptr, an object of another class raises
// EInvalidCast "Invalid class typecast". T is the target class: CheckedCast<TFoo>(object).
template <class T, class U>
T* CheckedCast(U* object) {
  if (!object) return nullptr;
  if (T* result = dynamic_cast<T*>(object)) return result;
  throw EInvalidCast("Invalid class typecast");
}
template <class T, class U>
const T* CheckedCast(const U* object) {
  return CheckedCast<T>(const_cast<U*>(object));
}

// Pointer list. Indexes are 0-based; a bad index raises EListError "List index out of bounds (%d)",
// a capacity below the count "List capacity out of bounds (%d)", a negative count
// "List count out of bounds (%d)". Clear is virtual so that owning lists free their entries;
// Delete is not: Remove and Extract of the base never free what a derived list owns.
class TList {
public:
  using TListSortCompare = std::function<int(void* item1, void* item2)>;

  TList() = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;
  virtual ~TList() = default;

  int Add(void* item);
  void Insert(int index, void* item);
  void Delete(int index);
  // Removes count slots from index in one move (what follows shifts down once); count 0
  // removes nothing. A range outside the list raises EListError naming the bad index.
  void DeleteRange(int index, int count);
  virtual void Clear();
  void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  int IndexOf(const void* item) const;
  int Remove(void* item);
  void* Extract(void* item);
  void Pack();
  // Orders the entries by compare (negative: item1 first); equal entries keep their order.
  void Sort(const TListSortCompare& compare);
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }

  int Count() const { return static_cast<int>(FList.size()); }
  void SetCount(int newCount);
  int Capacity() const { return FCapacity; }
  void SetCapacity(int newCapacity);
  void* Get(int index) const;
  void Put(int index, void* item);
  void* operator[](int index) const { return Get(index); }
  void* const* List() const { return FList.data(); }

protected:
  [[noreturn]] static void Error(int index);
  void CheckIndex(int index) const;

private:
  void Grow();
  std::vector<void*> FList;
  int FCapacity = 0;
};

enum class TSeekOrigin : int32_t { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// Abstract byte stream. Read and Write move fewer bytes than asked at the end of data;
// ReadBuffer and WriteBuffer raise EReadError / EWriteError on a short transfer.
class TStream : public TObject {
public:
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  virtual int32_t Read(std::vector<uint8_t>& bytes, int32_t offset, int32_t count);
  virtual int32_t Write(const std::vector<uint8_t>& bytes, int32_t offset, int32_t count);
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  int64_t Seek(int64_t offset, int origin) { return Seek(offset, static_cast<TSeekOrigin>(origin)); }

  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source at its position; count 0 copies the whole source from its start.
  int64_t CopyFrom(TStream& source, int64_t count);

  int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
  virtual int64_t GetSize();
  virtual void SetSize(int32_t newSize);
  // Routes to the 32-bit SetSize; a size outside its range raises ERangeError.
  virtual void SetSize64(int64_t newSize);
};

// A stream over a Win32 file handle (HANDLE, kept as void* so this header needs no <windows.h>).
class THandleStream : public TStream {
public:
  explicit THandleStream(void* handle) : FHandle(handle) {}
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  using TStream::Read;
  using TStream::Write;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  using TStream::Seek;
  void SetSize(int32_t newSize) override { SetSize64(newSize); }
  void SetSize64(int64_t newSize) override;
  void* Handle() const { return FHandle; }

protected:
  void* FHandle;
};

// File open modes: one access mode ORed with one share mode, or fmCreate.
enum : uint32_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

// A file opened by name. Failing to open raises EFOpenError "Cannot open file \"%s\". %s",
// failing to create EFCreateError "Cannot create file \"%s\". %s".
class TFileStream : public THandleStream {
public:
  TFileStream(const std::wstring& fileName, uint32_t mode);
  ~TFileStream() override;
  const std::wstring& FileName() const { return FFileName; }

private:
  std::wstring FFileName;
};

// Memory stream base: the data is reached through Memory(); derived classes own the block.
// Positions and sizes are in bytes, 0-based; the position may lie anywhere, also before 0 or
// after the end.
class TCustomMemoryStream : public TStream {
public:
  int32_t Read(void* buffer, int32_t count) override;
  using TStream::Read;
  using TStream::Write;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  using TStream::Seek;
  virtual void SaveToStream(TStream& stream);
  void SaveToFile(const std::wstring& fileName);
  virtual void* Memory() const { return FMemory; }

protected:
  void SetPointer(void* ptr, int64_t size) {
    FMemory = ptr;
    FSize = size;
  }

  // The arithmetic of every memory stream, whichever fields it keeps its state in.
  // Copies min(count, size - position) bytes at position into buffer and answers that
  // number; 0 when position or count is negative or nothing is left.
  static int32_t ReadBlock(const void* memory, int64_t size, int64_t position, void* buffer,
                           int32_t count);
  // The position a seek moves to: unclamped; an unknown origin keeps the position.
  static int64_t SeekPosition(int64_t position, int64_t size, int64_t offset, TSeekOrigin origin);
  // End (exclusive) of a write of count bytes at position, or 0 when nothing may be written
  // (negative position or count, or an empty write at 0); INT64_MAX when it would overflow.
  static int64_t WriteEnd(int64_t position, int32_t count);
  // Zeroes bytes [from, to) of a block when to > from: a stream that grows, by a size
  // change or by a write past its end, never exposes stale memory in what it saves.
  static void ZeroFill(void* memory, int64_t from, int64_t to);
  // What a size change does after the block is resized: bytes it adds are zeroed, and a
  // position beyond the new size moves to the new end.
  template <class Int>
  static void ApplySize(void* memory, Int& size, Int& position, Int newSize) {
    ZeroFill(memory, size, newSize);
    size = newSize;
    if (position > newSize) position = newSize;
  }
  // EStreamError "Out of memory while expanding memory stream".
  [[noreturn]] static void GrowthError();
  // For streams that can resize: size := the whole of stream (read from its start) and its
  // bytes copied into Memory(); the own position stays unless it lies beyond the new end.
  // A short stream raises EReadError. The file is opened with writing denied to others.
  void LoadWhole(TStream& stream);
  void LoadWholeFile(const std::wstring& fileName);

  void* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// General-purpose growable memory stream on the C heap.
class TMemoryStream : public TCustomMemoryStream {
public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  int32_t Write(const void* buffer, int32_t count) override;
  using TStream::Write;
  void SetSize(int32_t newSize) override { SetSize64(newSize); }
  void SetSize64(int64_t newSize) override;
  void Clear();
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::wstring& fileName);
  // Bytes allocated: at least the size, in whole 8 KB blocks.
  int64_t Capacity() const { return FCapacity; }

 private:
  void SetCapacity(int64_t newCapacity);
  int64_t FCapacity = 0;
};

// A read-only stream over bytes that another object owns and keeps alive meanwhile: data
// that already lies in memory is read where it is instead of being copied into a stream
// first. Write moves nothing (so WriteBuffer raises EWriteError); a size change raises
// EStreamError.
class TPointerStream : public TCustomMemoryStream {
 public:
  TPointerStream(const void* data, int64_t size);
  int32_t Write(const void* buffer, int32_t count) override;
  using TStream::Write;
  void SetSize(int32_t newSize) override;
  void SetSize64(int64_t newSize) override;
};

}  // namespace lectara
