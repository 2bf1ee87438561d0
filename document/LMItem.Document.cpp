// Item operations that ask the document they lie in.
#include "document/LMItem.h"

namespace lectara {

void TCustomLMItemInfo::Inserting(TPersistent*, TLMRawByteString&, bool) {}

void TCustomLMItemInfo::Inserted(TPersistent* LMData, int32_t) {
  if (LMData) UpdateAnimator(LMData);
}

bool TCustomLMItemInfo::MouseMove(TShiftState, int32_t, int32_t, int32_t, TPersistent*) {
  return false;
}

void TCustomLMItemInfo::MovingToUndoList(int32_t, TPersistent*, TObject*) { ClearWordPainters(0); }

int32_t TCustomLMItemInfo::GetActualTextStyleNo(TPersistent* Obj) const {
  int32_t s = StyleNo;
  if (s < 0) s = GetAssociatedTextStyleNo();
  if (auto* style = dynamic_cast<TLMStyle*>(Obj); style && s == LMDefaultParaTextStyle) {
    const int32_t def = style->GetParaStyles().Items(ParaNo)->GetDefStyleNo();
    return def >= 0 ? def : 0;
  }
  return s;
}

bool TCustomLMItemInfo::AdjustWordPaintersOnInsert(int32_t, const TLMUnicodeString&, wchar_t,
                                                   TPersistent*) {
  return false;
}

void TLMTextItemInfo::Execute(TPersistent*) {}

}  // namespace lectara
