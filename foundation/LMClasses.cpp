// The engine's lists.
#include "foundation/LMClasses.h"

namespace lectara {

int TLMIntegerList::IndexOf(int32_t value) const {
  for (int i = 0; i < Count(); ++i)
    if (Get(i) == value) return i;
  return -1;
}

int TLMIntegerList::AddUnique(int32_t value) {
  const int index = IndexOf(value);
  return index >= 0 ? index : Add(value);
}

bool TLMIntegerList::IsIdentityMap() const {
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != i) return false;
  return true;
}

}  // namespace lectara
