// The formatted document's click events and the triple click that selects whole paragraphs.
#include "layout/CLMFData.h"

namespace lectara {

// Answers the absolute root as a formatted document, or nullptr when this document is that root or
// the root is of another class. The forwarding methods below need the nullptr: without it a root
// running these same bodies would call itself without end.
TCustomLMFormattedData* TCustomLMFormattedData::GetFormattedOtherRoot() {
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData());
  return root == this ? nullptr : root;
}

// With no other root to ask the answer is false, so a root class has to override this to report a
// handler.
bool TCustomLMFormattedData::IsAssignedLMDblClick() {
  TCustomLMFormattedData* root = GetFormattedOtherRoot();
  return root && root->IsAssignedLMDblClick();
}

void TCustomLMFormattedData::DoLMDblClick(const TLMRawByteString& ClickedWord, int32_t StyleNo) {
  if (TCustomLMFormattedData* root = GetFormattedOtherRoot())
    root->DoLMDblClick(ClickedWord, StyleNo);
}

bool TCustomLMFormattedData::IsAssignedLMRightClick() {
  TCustomLMFormattedData* root = GetFormattedOtherRoot();
  return root && root->IsAssignedLMRightClick();
}

void TCustomLMFormattedData::DoLMRightClick(const TLMRawByteString& ClickedWord, int32_t StyleNo,
                                            int32_t X, int32_t Y) {
  if (TCustomLMFormattedData* root = GetFormattedOtherRoot())
    root->DoLMRightClick(ClickedWord, StyleNo, X, Y);
}

void TCustomLMFormattedData::CreateSelectionHandlesAfterTap() {
  if (TCustomLMFormattedData* root = GetFormattedOtherRoot())
    root->CreateSelectionHandlesAfterTap();
}

void TCustomLMFormattedData::TripleClick() {
  // The innermost chosen document does the selecting; the test against this ends the descent.
  if (auto* chosen = dynamic_cast<TCustomLMFormattedData*>(GetChosenLMData());
      chosen && chosen != this) {
    chosen->TripleClick();
    return;
  }
  const TLMOptions options = GetOptions();
  if (!options.Contains(lmoDblClickSelectsWord) || !options.Contains(lmoAllowSelection)) return;
  int32_t S = -1, SO = 0, E = -1, EO = 0;
  GetSelectionBounds(S, SO, E, EO, true);
  // Negative item numbers mean there is no selection to widen.
  if (S < 0 || E < 0) return;
  int32_t first = S, last = E;
  ExpandToParasNonHidden(S, E, first, last);
  if (first < 0 || last < 0) return;
  // Runs from before the first item to after the last, so both end paragraphs are taken whole.
  SetSelectionBounds(first, GetOffsBeforeItem(first), last, GetOffsAfterItem(last));
  CreateSelectionHandlesAfterTap();
  Invalidate();
}

}  // namespace lectara
