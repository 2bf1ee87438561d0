// The progress of one save as the writers report it: the start when the save is long enough
// and someone listens, a percentage each time it changes, and the end once, on every exit.
#pragma once

#include <cstdint>

namespace lectara {

class TCustomLMData;
enum TLMLongOperation : uint8_t;

class TLMSaveProgress {
 public:
  TLMSaveProgress() = default;
  // A handler that raises at the end is not let out of a destructor.
  ~TLMSaveProgress();
  TLMSaveProgress(const TLMSaveProgress&) = delete;
  TLMSaveProgress& operator=(const TLMSaveProgress&) = delete;

  // Starts reporting Operation for Max steps when Data's SaveProgressInit agrees (more than
  // 1000 steps and a handler); answers whether it reports. A second start changes nothing.
  bool Start(TCustomLMData& Data, int32_t Max, TLMLongOperation Operation);
  // Position of Max steps done: a report when the percentage changed; nothing when not
  // reporting.
  void Step(int32_t Position);
  // Reports the end when started; nothing afterwards.
  void End();
  bool Reporting() const { return FData != nullptr; }

 private:
  TCustomLMData* FData = nullptr;  // while reporting
  int32_t FProgress = 0, FMax = 0;
  TLMLongOperation FOperation{};
};

}  // namespace lectara
