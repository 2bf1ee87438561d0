// The output of one save into the engine's memory stream, held in blocks and handed over once:
// that stream grows its one block in fixed 256 KB steps, each copying all written so far, so a
// save written straight into it takes time growing with the square of its length.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Classes.h"

namespace lectara {

// A stream of blocks that never move; positions are the target's (the first byte held goes to
// the target's position at the start). Commit grows the target once and writes the bytes there.
class TLMSaveBuffer : public TStream {
 public:
  explicit TLMSaveBuffer(TStream& Target);
  // Hands over what is held when Commit was not called (a save that failed keeps its partial
  // output, as when written straight); an error of the target here is lost.
  ~TLMSaveBuffer() override;
  TLMSaveBuffer(const TLMSaveBuffer&) = delete;
  TLMSaveBuffer& operator=(const TLMSaveBuffer&) = delete;

  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  using TStream::Read;
  using TStream::Write;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  using TStream::Seek;
  // Writes everything held to the target, leaving its position after the last byte written
  // through this buffer; raises what the target raises.
  void Commit();

 private:
  struct TBlock {
    std::unique_ptr<char[]> Data;
    int64_t Start;     // offset from the first byte held
    int64_t Capacity;  // bytes
  };
  // The block holding offset At (0-based from the first byte held, below the capacity).
  const TBlock& BlockAt(int64_t At) const;
  TStream& FTarget;
  const int64_t FBase;     // the target's position at the start
  int64_t FPosition = 0;   // from FBase; may be negative or past FSize after a seek
  int64_t FSize = 0;       // bytes held
  int64_t FCapacity = 0;   // bytes of all blocks
  std::vector<TBlock> FBlocks;
  bool FCommitted = false;
};

// The stream a writer's outermost call writes to: a save buffer in front of the engine's
// memory stream, the target itself for any other stream (a file buffers on its own).
class TLMSaveOutput {
 public:
  explicit TLMSaveOutput(TStream& Target);
  TStream& Stream() { return FBuffer ? static_cast<TStream&>(*FBuffer) : FTarget; }
  void Commit() {
    if (FBuffer) FBuffer->Commit();
  }

 private:
  TStream& FTarget;
  std::optional<TLMSaveBuffer> FBuffer;
};

}  // namespace lectara
