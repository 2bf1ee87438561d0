// Slabs of fixed-size blocks (foundation/LMFixedPool.h).
#include "foundation/LMFixedPool.h"

#include <new>
#include <thread>

#include "platform/Win32.h"

namespace lectara {

namespace {

std::atomic<TLMPoolBlockHook> PoolBlockHook{nullptr};

void TellHook(std::ptrdiff_t Bytes) {
  if (const TLMPoolBlockHook hook = PoolBlockHook.load(std::memory_order_relaxed)) hook(Bytes);
}

}  // namespace

void SetPoolBlockHook(TLMPoolBlockHook Hook) {
  PoolBlockHook.store(Hook, std::memory_order_relaxed);
}

// The header at the start of each slab; its blocks follow from HeaderBytes.
struct TLMFixedPool::TSlab {
  TSlab* Prev;  // in the list of slabs with room
  TSlab* Next;
  void* FreeList;   // blocks given back, each holding the next one's address
  uint32_t Carved;  // blocks taken so far from the slab's untouched end
  uint32_t Used;    // blocks handed out and not given back

  char* Block(uint32_t Index, size_t BlockSize) {
    return reinterpret_cast<char*>(this) + HeaderBytes + Index * BlockSize;
  }
};
static_assert(sizeof(void*) * 3 + 8 <= 32, "the slab header fits before the first block");

void TLMFixedPool::Lock() const noexcept {
  while (FLock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}

void TLMFixedPool::Unlock() const noexcept { FLock.clear(std::memory_order_release); }

void TLMFixedPool::Unlink(TSlab* Slab) noexcept {
  if (Slab->Prev)
    Slab->Prev->Next = Slab->Next;
  else
    FWithRoom = Slab->Next;
  if (Slab->Next) Slab->Next->Prev = Slab->Prev;
  Slab->Prev = Slab->Next = nullptr;
}

void TLMFixedPool::LinkFirst(TSlab* Slab) noexcept {
  Slab->Prev = nullptr;
  Slab->Next = FWithRoom;
  if (FWithRoom) FWithRoom->Prev = Slab;
  FWithRoom = Slab;
}

void* TLMFixedPool::Allocate() {
  if (FBlocksPerSlab == 0) throw std::bad_alloc();  // a block larger than a slab
  Lock();
  TSlab* slab = FWithRoom;
  if (!slab) {
    if (FSpare) {
      slab = FSpare;
      FSpare = nullptr;
    } else {
      void* memory = ::VirtualAlloc(nullptr, SlabBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
      // The system reserves in steps of 64 KB, so a slab is aligned to its size; a system that
      // did not would break finding a block's slab, so it gets no slab.
      if (memory && reinterpret_cast<uintptr_t>(memory) % SlabBytes != 0) {
        ::VirtualFree(memory, 0, MEM_RELEASE);
        memory = nullptr;
      }
      if (!memory) {
        Unlock();
        throw std::bad_alloc();
      }
      slab = static_cast<TSlab*>(memory);
    }
    *slab = TSlab{};
    ++FSlabs;
    LinkFirst(slab);
  }
  void* block;
  if (slab->FreeList) {
    block = slab->FreeList;
    slab->FreeList = *static_cast<void**>(block);
  } else {
    block = slab->Block(slab->Carved++, FBlockSize);
  }
  if (++slab->Used == FBlocksPerSlab) Unlink(slab);
  ++FLive;
  Unlock();
  TellHook(static_cast<std::ptrdiff_t>(FBlockSize));
  return block;
}

void TLMFixedPool::Release(void* Block) noexcept {
  if (!Block) return;
  auto* slab = reinterpret_cast<TSlab*>(reinterpret_cast<uintptr_t>(Block) & ~(SlabBytes - 1));
  TSlab* emptied = nullptr;
  Lock();
  *static_cast<void**>(Block) = slab->FreeList;
  slab->FreeList = Block;
  if (slab->Used-- == FBlocksPerSlab) LinkFirst(slab);
  if (slab->Used == 0) {
    Unlink(slab);
    --FSlabs;
    if (FSpare)
      emptied = slab;
    else
      FSpare = slab;
  }
  --FLive;
  Unlock();
  if (emptied) ::VirtualFree(emptied, 0, MEM_RELEASE);
  TellHook(-static_cast<std::ptrdiff_t>(FBlockSize));
}

void TLMFixedPool::ReleaseSpareSlab() noexcept {
  Lock();
  TSlab* spare = FSpare;
  FSpare = nullptr;
  Unlock();
  if (spare) ::VirtualFree(spare, 0, MEM_RELEASE);
}

int64_t TLMFixedPool::LiveBlocks() const {
  Lock();
  const int64_t n = FLive;
  Unlock();
  return n;
}

int32_t TLMFixedPool::SlabCount() const {
  Lock();
  const int32_t n = FSlabs;
  Unlock();
  return n;
}

bool TLMFixedPool::HasSpareSlab() const {
  Lock();
  const bool spare = FSpare != nullptr;
  Unlock();
  return spare;
}

}  // namespace lectara
