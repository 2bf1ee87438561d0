// The formatted document's part in animation: animators and the permission to animate belong
// to the absolute root document.
#include "layout/CLMFData.h"

#include "layout/LMAnimate.h"

namespace lectara {

bool TCustomLMFormattedData::AllowAnimation() {
  TCustomLMFormattedData* root = GetFormattedOtherRoot();
  return root && root->AllowAnimation();
}

void TCustomLMFormattedData::InsertAnimator(TLMAnimator*& Animator) {
  if (TCustomLMFormattedData* root = GetFormattedOtherRoot()) {
    root->InsertAnimator(Animator);
    return;
  }
  delete Animator;
  Animator = nullptr;
}

void TCustomLMFormattedData::ResetAniBackground() {
  if (TCustomLMFormattedData* root = GetFormattedOtherRoot()) root->ResetAniBackground();
}

}  // namespace lectara
