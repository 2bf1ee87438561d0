// Numbering of the tree's list markers and numbered sequences put off while many enter at once.
#pragma once

#include <cstdint>

namespace lectara {

class TCustomLMData;

// While one exists for a document, the list markers and sequences that enter its tree's lists
// are numbered once, when the last such scope ends, from the first of them on, instead of each
// renumbering everything after it (a paste of n list paragraphs into a list of m took n x m).
// Entries that leave meanwhile are renumbered with the rest at the end. One document at a time.
class TLMDeferredRenumbering {
 public:
  explicit TLMDeferredRenumbering(TCustomLMData& Data);
  ~TLMDeferredRenumbering();
  TLMDeferredRenumbering(const TLMDeferredRenumbering&) = delete;
  TLMDeferredRenumbering& operator=(const TLMDeferredRenumbering&) = delete;

 private:
  TCustomLMData* FData;
  bool FOwner;
};

}  // namespace lectara
