// Fixes the screen resolution that style lengths convert with, for one scope.
#pragma once

#include <cstdint>

#include "foundation/LMFuncs.Units.h"

namespace lectara::test {

class TScreenPpiScope {
 public:
  explicit TScreenPpiScope(int32_t ppi = 96) : FSaved(PixelsPerInchOverride) {
    PixelsPerInchOverride = ppi;
  }
  ~TScreenPpiScope() { PixelsPerInchOverride = FSaved; }
  TScreenPpiScope(const TScreenPpiScope&) = delete;
  TScreenPpiScope& operator=(const TScreenPpiScope&) = delete;

 private:
  int32_t FSaved;
};

}  // namespace lectara::test
