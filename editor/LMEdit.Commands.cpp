// The editor's commands on the caret's paragraph.
#include "editor/LMEdit.h"
#include "editor/LMELMData.h"

namespace lectara {

void TCustomLumetraEdit::RemoveCurrentPageBreak() {
  // A page break belongs to the outer document, never to a cell being edited.
  if (GetInplaceEditor()) {
    ::MessageBeep(0);
    return;
  }
  if (!BeforeChange(false)) return;
  TLMEditLMData& data = EditData();
  const int32_t itemNo = data.GetCurItemNo();
  if (itemNo < 0 || itemNo >= data.GetItemCount()) return;
  data.BeginUndoSequence(lmutRemovePageBreak, true);
  data.Do_PageBreak(data.GetFirstParaItem(itemNo), false);
  Reformat();
  Change();
  Invalidate();
}

}  // namespace lectara
