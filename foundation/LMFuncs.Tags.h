// Item tags (plain strings) and the release of a single-owner object through its variable.
#pragma once

#include "foundation/LMTypes.h"

namespace lectara {

using TLMTag = TLMUnicodeString;

inline TLMTag CopyTag(const TLMTag& tag) { return tag; }
// Exact, case-sensitive equality.
inline bool AreTagsEqual(const TLMTag& tag1, const TLMTag& tag2) { return tag1 == tag2; }

// Frees the object and leaves the variable empty, so a second call does nothing.
template <class T>
void FreeAndNilObject(T*& obj) {
  T* doomed = obj;
  obj = nullptr;
  delete doomed;
}

}  // namespace lectara
