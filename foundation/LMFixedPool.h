// Blocks of one size carved from 64 KB slabs: the hundreds of thousands of small objects of a
// large document (items, draw items) without the system heap's header and rounding on each.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace lectara {

// Told of every block a pool hands out (Bytes > 0) and takes back (Bytes < 0), so that
// counters of the C++ heap (a test's leak check, a benchmark's figures) count each pooled
// block as the allocation it stands for. The slabs themselves are not C++ heap allocations.
using TLMPoolBlockHook = void (*)(std::ptrdiff_t Bytes);
void SetPoolBlockHook(TLMPoolBlockHook Hook);

// A pool of blocks of BlockSize bytes (rounded up to 8), aligned to 8. Slabs come from the
// system's virtual memory, 64 KB each and aligned to it, so a block finds its slab from its
// address. A slab left empty is given back at once, except one kept for the next allocation,
// so that an object made and freed at a slab's end does not take and give back a slab each
// time. Safe to use from several threads. The engine's pools are constant-initialised statics
// with nothing to destroy, since blocks may be given back during the program's exit.
class TLMFixedPool {
 public:
  static constexpr size_t SlabBytes = 65536;

  explicit constexpr TLMFixedPool(size_t BlockSize)
      : FObjectSize(BlockSize),
        FBlockSize((BlockSize < sizeof(void*) ? sizeof(void*) : BlockSize + 7) / 8 * 8),
        FBlocksPerSlab(static_cast<uint32_t>((SlabBytes - HeaderBytes) / FBlockSize)) {}
  TLMFixedPool(const TLMFixedPool&) = delete;
  TLMFixedPool& operator=(const TLMFixedPool&) = delete;

  // Raises std::bad_alloc when the system gives no slab.
  void* Allocate();
  // Takes back a block this pool handed out; nullptr is ignored.
  void Release(void* Block) noexcept;
  // For a class's operator new and delete: objects of the size the pool was made for come from
  // it, others (of derived classes with fields of their own) from the heap.
  void* AllocateObject(size_t Size) {
    return Size == FObjectSize ? Allocate() : ::operator new(Size);
  }
  void ReleaseObject(void* Block, size_t Size) noexcept {
    if (Size == FObjectSize)
      Release(Block);
    else
      ::operator delete(Block);
  }
  // Gives back the slab kept for the next allocation (for a pool about to go away).
  void ReleaseSpareSlab() noexcept;

  size_t BlockSize() const { return FBlockSize; }
  uint32_t BlocksPerSlab() const { return FBlocksPerSlab; }
  // Blocks handed out and not given back.
  int64_t LiveBlocks() const;
  // Slabs holding blocks, and whether an empty one is kept.
  int32_t SlabCount() const;
  bool HasSpareSlab() const;

 private:
  struct TSlab;
  static constexpr size_t HeaderBytes = 32;  // a slab's header before its first block

  void Lock() const noexcept;
  void Unlock() const noexcept;
  void Unlink(TSlab* Slab) noexcept;
  void LinkFirst(TSlab* Slab) noexcept;

  size_t FObjectSize;
  size_t FBlockSize;
  uint32_t FBlocksPerSlab;
  TSlab* FWithRoom = nullptr;  // slabs with a free block, most recently freed into first
  TSlab* FSpare = nullptr;     // an empty slab kept
  int64_t FLive = 0;
  int32_t FSlabs = 0;
  mutable std::atomic_flag FLock = ATOMIC_FLAG_INIT;
};

}  // namespace lectara
