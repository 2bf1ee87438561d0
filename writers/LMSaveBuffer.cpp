// The save buffer: held blocks doubling from 64 KB to 4 MB, so that small saves (a copied
// paragraph) stay small and long ones make few blocks; passed on one 64 KB block at a time.
#include "writers/LMSaveBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/LMClasses.h"

namespace lectara {

namespace {

constexpr int64_t FirstBlock = 64 * 1024;
constexpr int64_t LargestBlock = 4 * 1024 * 1024;

}  // namespace

TLMSaveBuffer::TLMSaveBuffer(TStream& Target, TMode Mode)
    : FTarget(Target), FMode(Mode), FBase(Target.GetPosition()) {}

TLMSaveBuffer::~TLMSaveBuffer() {
  if (FCommitted) return;
  try {
    Commit();
  } catch (...) {
  }
}

const TLMSaveBuffer::TBlock& TLMSaveBuffer::BlockAt(int64_t At) {
  if (FLastBlock < FBlocks.size()) {
    const TBlock& last = FBlocks[FLastBlock];
    if (At >= last.Start && At < last.Start + last.Capacity) return last;
  }
  const auto after = std::upper_bound(FBlocks.begin(), FBlocks.end(), At,
                                      [](int64_t v, const TBlock& b) { return v < b.Start; });
  FLastBlock = static_cast<size_t>(after - FBlocks.begin()) - 1;
  return FBlocks[FLastBlock];
}

int32_t TLMSaveBuffer::Read(void* Buffer, int32_t Count) {
  if (FMode == TMode::PassOn) {
    PassOn();
    const int32_t n = FTarget.Read(Buffer, Count);
    FBase = FTarget.GetPosition();
    return n;
  }
  if (Count <= 0 || FPosition < 0 || FPosition >= FSize) return 0;
  const int64_t n = std::min<int64_t>(Count, FSize - FPosition);
  auto* out = static_cast<char*>(Buffer);
  for (int64_t done = 0; done < n;) {
    const TBlock& b = BlockAt(FPosition);
    const int64_t part = std::min(n - done, b.Start + b.Capacity - FPosition);
    std::memcpy(out + done, b.Data.get() + (FPosition - b.Start), static_cast<size_t>(part));
    done += part;
    FPosition += part;
  }
  return static_cast<int32_t>(n);
}

int32_t TLMSaveBuffer::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  const int64_t end = FPosition + Count;
  while (FCapacity < end) {
    const int64_t size =
        FMode == TMode::PassOn
            ? std::max(FirstBlock, end - FCapacity)
            : std::clamp<int64_t>(FCapacity, FirstBlock, LargestBlock) +
                  (end - FCapacity > LargestBlock ? end - FCapacity : 0);
    // Not zeroed: every byte is written before it is read or handed over.
    FBlocks.push_back({std::unique_ptr<char[]>(new char[static_cast<size_t>(size)]), FCapacity, size});
    FCapacity += size;
  }
  // A seek past the end leaves a gap that reads as zeros, as in the memory stream.
  for (int64_t at = FSize; at < FPosition;) {
    const TBlock& b = BlockAt(at);
    const int64_t part = std::min(FPosition - at, b.Start + b.Capacity - at);
    std::memset(b.Data.get() + (at - b.Start), 0, static_cast<size_t>(part));
    at += part;
  }
  const auto* in = static_cast<const char*>(Buffer);
  for (int64_t done = 0; done < Count;) {
    const TBlock& b = BlockAt(FPosition);
    const int64_t part = std::min(Count - done, b.Start + b.Capacity - FPosition);
    std::memcpy(b.Data.get() + (FPosition - b.Start), in + done, static_cast<size_t>(part));
    done += part;
    FPosition += part;
  }
  FSize = std::max(FSize, FPosition);
  if (FMode == TMode::PassOn && FSize >= FirstBlock) PassOn();
  return Count;
}

int64_t TLMSaveBuffer::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (FMode == TMode::PassOn) {
    PassOn();
    FBase = FTarget.Seek(Offset, Origin);
    return FBase;
  }
  switch (Origin) {
    case TSeekOrigin::soBeginning:
      FPosition = Offset - FBase;
      break;
    case TSeekOrigin::soCurrent:
      FPosition += Offset;
      break;
    case TSeekOrigin::soEnd:
      FPosition = FSize + Offset;
      break;
  }
  return FBase + FPosition;
}

void TLMSaveBuffer::PassOn() {
  if (FSize == 0 && FPosition == 0) return;
  const int64_t position = FBase + FPosition;
  FTarget.Seek(FBase, TSeekOrigin::soBeginning);
  for (const TBlock& b : FBlocks) {
    if (b.Start >= FSize) break;
    FTarget.WriteBuffer(b.Data.get(), std::min(b.Capacity, FSize - b.Start));
  }
  FTarget.Seek(position, TSeekOrigin::soBeginning);
  FBase = position;
  FSize = FPosition = 0;
  // The first block is kept for what comes next; one made for a long write is not.
  if (!FBlocks.empty() && FBlocks[0].Capacity == FirstBlock) {
    FBlocks.resize(1);
    FCapacity = FirstBlock;
  } else {
    FBlocks.clear();
    FCapacity = 0;
  }
  FLastBlock = 0;
}

void TLMSaveBuffer::Commit() {
  FCommitted = true;
  if (FMode == TMode::PassOn) {
    PassOn();
    FBlocks.clear();
    FCapacity = 0;
    return;
  }
  if (FSize == 0) return;
  // One growth of the target to the whole length, then the blocks in order. The engine's
  // memory stream only reserves it: a size change would zero every new byte, touching the
  // whole target while all the blocks are still held.
  const int64_t end = FBase + FSize;
  auto* memory = dynamic_cast<TLMMemoryStream*>(&FTarget);
  if (memory && end <= INT32_MAX)
    memory->Reserve(static_cast<int32_t>(end));
  else if (FTarget.GetSize() < end)
    FTarget.SetSize64(end);
  FTarget.Seek(FBase, TSeekOrigin::soBeginning);
  for (TBlock& b : FBlocks) {
    if (b.Start < FSize) FTarget.WriteBuffer(b.Data.get(), std::min(b.Capacity, FSize - b.Start));
    b.Data.reset();
  }
  FTarget.Seek(FBase + FPosition, TSeekOrigin::soBeginning);
  FBlocks.clear();
  FCapacity = FSize = FPosition = 0;
  FLastBlock = 0;
}

TLMSaveOutput::TLMSaveOutput(TStream& Target) : FTarget(Target) {
  if (dynamic_cast<TLMMemoryStream*>(&Target))
    FBuffer.emplace(Target, TLMSaveBuffer::TMode::HoldAll);
  else if (dynamic_cast<THandleStream*>(&Target))
    FBuffer.emplace(Target, TLMSaveBuffer::TMode::PassOn);
}

}  // namespace lectara
