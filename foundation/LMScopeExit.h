// Runs a step when a scope ends, whichever way it ends: for state that an operation changes
// for its own time and must put back on every exit.
#pragma once

#include <utility>

namespace lectara {

template <class F>
class TLMScopeExit {
 public:
  explicit TLMScopeExit(F step) : FStep(std::move(step)) {}
  ~TLMScopeExit() {
    if (FArmed) FStep();
  }
  TLMScopeExit(const TLMScopeExit&) = delete;
  TLMScopeExit& operator=(const TLMScopeExit&) = delete;

  // The step will not run.
  void Dismiss() { FArmed = false; }

 private:
  F FStep;
  bool FArmed = true;
};

}  // namespace lectara
