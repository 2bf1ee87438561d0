// The formatted document's part in animation: animators and the permission to animate belong
// to the absolute root document; the base placement of a document at the control's origin.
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

void TCustomLMFormattedData::GetOrigin(int32_t& ALeft, int32_t& ATop) {
  ALeft = 0;
  ATop = 0;
}

void TCustomLMFormattedData::GetOriginEx(int32_t& ALeft, int32_t& ATop) {
  ALeft = 0;
  ATop = 0;
}

}  // namespace lectara
