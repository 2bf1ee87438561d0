// The draw-item base: a draw item that never splits across pages.
#include "document/LMItem.Layout.h"

namespace lectara {

bool TLMDrawLineInfo::InitSplit(const TLMScreenAndDevice*, bool) { return false; }

bool TLMDrawLineInfo::CanSplitFirst(int32_t, const TLMScreenAndDevice*, bool, bool, bool, bool) {
  return false;
}

bool TLMDrawLineInfo::SplitAt(int32_t, const TLMScreenAndDevice*, bool, TList*&, int32_t&, bool,
                              bool) {
  return false;
}

}  // namespace lectara
