// The formatted document's part in animation: animators and the permission to animate belong
// to the absolute root document.
#include "layout/CLMFData.h"

#include "layout/LMAnimate.h"

namespace lectara {

namespace {

// The absolute root when it is another formatted document, else nullptr.
TCustomLMFormattedData* OtherFormattedRoot(TCustomLMFormattedData& Data) {
  auto* root = dynamic_cast<TCustomLMFormattedData*>(Data.GetAbsoluteRootData());
  return root == &Data ? nullptr : root;
}

}  // namespace

bool TCustomLMFormattedData::AllowAnimation() {
  TCustomLMFormattedData* root = OtherFormattedRoot(*this);
  return root && root->AllowAnimation();
}

void TCustomLMFormattedData::InsertAnimator(TLMAnimator*& Animator) {
  if (TCustomLMFormattedData* root = OtherFormattedRoot(*this)) {
    root->InsertAnimator(Animator);
    return;
  }
  delete Animator;
  Animator = nullptr;
}

void TCustomLMFormattedData::ResetAniBackground() {
  if (TCustomLMFormattedData* root = OtherFormattedRoot(*this)) root->ResetAniBackground();
}

}  // namespace lectara
