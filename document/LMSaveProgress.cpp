// The save progress of the writers, through the document's progress trio.
#include "document/LMSaveProgress.h"

#include "document/CLMData.h"

namespace lectara {

TLMSaveProgress::~TLMSaveProgress() {
  try {
    End();
  } catch (...) {
  }
}

bool TLMSaveProgress::Start(TCustomLMData& Data, int32_t Max, TLMLongOperation Operation) {
  if (FData) return true;
  FMax = Max;
  FOperation = Operation;
  if (Data.SaveProgressInit(FProgress, Max, Operation)) FData = &Data;
  return FData != nullptr;
}

void TLMSaveProgress::Step(int32_t Position) {
  if (FData) FData->SaveProgressRun(FProgress, Position, FMax, FOperation);
}

void TLMSaveProgress::End() {
  if (!FData) return;
  TCustomLMData* data = FData;
  FData = nullptr;
  data->SaveProgressDone(FOperation);
}

}  // namespace lectara
