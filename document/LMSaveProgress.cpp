// The save progress of the writers, through the document's progress trio.
#include "document/LMSaveProgress.h"

#include "document/CLMData.h"
#include "platform/Controls.h"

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
  if (!FData) return;
  try {
    FData->SaveProgressRun(FProgress, Position, FMax, FOperation);
  } catch (const EControlFreed&) {
    // The handler freed the document's control, and the document with it: no end is told.
    FData = nullptr;
    throw;
  }
}

void TLMSaveProgress::End() {
  if (!FData) return;
  TCustomLMData* data = FData;
  FData = nullptr;
  data->SaveProgressDone(FOperation);
}

}  // namespace lectara
