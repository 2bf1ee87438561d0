// A page-layout component's interface that records what the engine tells it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "document/CLMData.Tree.h"

namespace lectara::test {

class TRecordingPageLayoutHook : public ILMMagnaraInterface {
 public:
  void BeforeSaving(TWinControl*) override { ++Saves; }
  void AfterReadNote(TCustomLMData* LMData, int32_t ItemNo) override {
    Notes.emplace_back(LMData, ItemNo);
  }
  void BeforeFormatting(TCustomLMData* LMData) override { Formatted.push_back(LMData); }

  int Saves = 0;
  std::vector<std::pair<TCustomLMData*, int32_t>> Notes;
  std::vector<TCustomLMData*> Formatted;  // the documents whose passes started, in order
};

}  // namespace lectara::test
