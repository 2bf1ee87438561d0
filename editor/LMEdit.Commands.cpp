// The editor's commands on the caret's paragraph and on the selected paragraphs' lists.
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

// ---- List paragraphs ----

namespace {
// The innermost editor runs the list operation when its gate agrees.
void RunListOperation(TCustomLumetraEdit& Editor, int32_t ListNo, int32_t Level, int32_t StartFrom,
                      bool UseStartFrom, bool Recursive, TLMParaListOperation Operation) {
  TCustomLumetraEdit* top = Editor.GetTopLevelEditor();
  if (!top->BeforeChange(false)) return;
  top->EditData().ApplyListStyle(ListNo, Level, StartFrom, UseStartFrom, Recursive, Operation);
}
}  // namespace

void TCustomLumetraEdit::ApplyListStyle(int32_t AListNo, int32_t AListLevel, int32_t AStartFrom,
                                        bool AUseStartFrom, bool ARecursive) {
  RunListOperation(*this, AListNo, AListLevel, AStartFrom, AUseStartFrom, ARecursive,
                   lmplopChange);
}

void TCustomLumetraEdit::RemoveLists(bool ARecursive) {
  RunListOperation(*this, -1, -1, -1, false, ARecursive, lmplopRemove);
}

void TCustomLumetraEdit::ChangeListLevels(int32_t LevelDelta) {
  RunListOperation(*this, -1, LevelDelta, -1, false, false, lmplopLevel);
}

}  // namespace lectara
