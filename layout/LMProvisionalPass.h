// The first formatting pass of a document that a taller layout would give a vertical scroll
// bar is provisional: once its lines pass the height that brings the bar, the pass is repeated
// at the narrower width, so it stops there. An item that lays out many parts of its own (a
// table's cells) may stop the same way inside itself, marking the pass cut so that the repeat
// lays it out whole.
#pragma once

#include <cstdint>

namespace lectara {

class TCustomLMData;

class TLMProvisionalPass {
 public:
  // Open while Data's provisional pass lays its items out; StopAt below 0: no such pass.
  TLMProvisionalPass(const TCustomLMData& Data, int32_t StopAt) {
    if (StopAt < 0) return;
    FData = &Data;
    FStopAt = StopAt;
    FOuter = Current;
    Current = this;
  }
  ~TLMProvisionalPass() {
    if (FData) Current = FOuter;
  }
  TLMProvisionalPass(const TLMProvisionalPass&) = delete;
  TLMProvisionalPass& operator=(const TLMProvisionalPass&) = delete;

  // Whether an item stopped before laying itself out whole.
  bool Cut() const { return FCut; }

  // The height (from the document's top, device pixels of the pass) past which an item laid
  // out directly in Data may stop; -1 outside a provisional pass of Data.
  static int32_t StopHeight(const TCustomLMData* Data) {
    return Current && Data && Current->FData == Data ? Current->FStopAt : -1;
  }
  // What an item of Data that stopped early says, so that the pass is repeated whatever the
  // area does.
  static void MarkCut(const TCustomLMData* Data) {
    if (Current && Data && Current->FData == Data) Current->FCut = true;
  }

 private:
  static inline thread_local TLMProvisionalPass* Current = nullptr;
  const TCustomLMData* FData = nullptr;
  TLMProvisionalPass* FOuter = nullptr;
  int32_t FStopAt = -1;
  bool FCut = false;
};

}  // namespace lectara
