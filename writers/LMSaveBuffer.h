// The one output buffer of the writers. Into the engine's memory stream a save is held in
// blocks and handed over once: that stream grows its one block in fixed 256 KB steps, each
// copying all written so far, so a save written straight into it takes time growing with the
// square of its length. Into any other stream (a file writes every call through) the bytes are
// passed on a block at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Classes.h"

namespace lectara {

// A stream of blocks that never move; positions are the target's (the first byte held goes to
// the target's position at the start).
class TLMSaveBuffer : public TStream {
 public:
  enum class TMode : uint8_t {
    HoldAll,  // until Commit, which grows the target once and writes the bytes there
    PassOn,   // whenever a block is full, and before a seek or read
  };
  TLMSaveBuffer(TStream& Target, TMode Mode);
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
  // through this buffer; raises what the target raises. Each block is freed once written, so
  // the target and the held bytes are not both whole at once.
  void Commit();

 private:
  struct TBlock {
    std::unique_ptr<char[]> Data;
    int64_t Start;     // offset from the first byte held
    int64_t Capacity;  // bytes
  };
  // The block holding offset At (0-based from the first byte held, below the capacity).
  const TBlock& BlockAt(int64_t At);
  // Hands over what is held and starts again at the target's position (PassOn).
  void PassOn();
  TStream& FTarget;
  const TMode FMode;
  int64_t FBase;           // the target's position of the first byte held
  int64_t FPosition = 0;   // from FBase; may be negative or past FSize after a seek
  int64_t FSize = 0;       // bytes held
  int64_t FCapacity = 0;   // bytes of all blocks
  std::vector<TBlock> FBlocks;
  size_t FLastBlock = 0;   // where BlockAt looks first: writes go on where the last one ended
  bool FCommitted = false;
};

// The stream a writer's outermost call writes to: a save buffer in front of the target, held
// whole for the engine's memory stream and passed on for any other stream; the target itself
// when it is a save buffer already (a nested call's).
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
