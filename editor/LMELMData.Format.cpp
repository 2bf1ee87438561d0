// Formatting of the editing data (an editor is never empty and its caret survives a resize)
// and the hyperlink areas an editor makes on demand.
#include "editor/LMEdit.h"
#include "editor/LMELMData.h"

namespace lectara {

void TLMEditLMData::PrepareForEdit() {
  if (GetItemCount() > 0 || !GetLMStyle()) return;
  AddNLR(TLMRawByteString(), FCurTextStyleNo, FCurParaStyleNo);
  if (TCustomLumetra* control = Control(); control && GetAbsoluteRootData() == this)
    control->Format();
  else
    Format(false, false);
  if (DrawItems->Count() > 0) SetCaretToDrawItemStart(0);
}

bool TLMEditLMData::Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int32_t Depth,
                            TCanvas* Canvas, bool OnlyTail, bool NoCaching, bool Reformatting,
                            bool CallOnFormat, bool AbsRotation) {
  if (State.Contains(lmstSkipFormatting)) return false;
  PrepareForEdit();
  if (AlreadyFormatted) {
    AlreadyFormatted = false;
    return false;
  }
  const bool top = Depth == 0 && GetLMStyle();
  const bool keepCaret = OnlyResized || OnlyTail;
  int32_t caretItem = -1, caretOffs = 0;
  if (top && keepCaret && CaretDrawItemNo >= 0 && CaretDrawItemNo < DrawItems->Count()) {
    int32_t offs = GetOffsBeforeDrawItem(CaretDrawItemNo);
    if (CaretOffs >= 0 && CaretOffs < static_cast<int32_t>(CharEnds.size())) {
      CaretDrawItemNo = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
      offs = CharEnds[static_cast<size_t>(CaretOffs)].Offset;
    }
    DrawItem2Item(CaretDrawItemNo, offs, caretItem, caretOffs);
  }
  const bool result = TLumetraLMData::Format_(OnlyResized, ForceFormat, NoScroll, Depth, Canvas,
                                              OnlyTail, NoCaching, Reformatting, CallOnFormat,
                                              AbsRotation);
  if (top) {
    int32_t drawItemNo = -1, drawOffs = 0;
    if (caretItem >= 0) Item2DrawItem(caretItem, caretOffs, drawItemNo, drawOffs, lmdpBetterBelow);
    if (drawItemNo >= 0) {
      CaretDrawItemNo = drawItemNo;
      OnChangeCaretLine(drawOffs - 2);
    } else {
      Deselect(nullptr, false);
      SetCaretToDrawItemStart(0);
    }
    ChangeCaret(false, false, !State.Contains(lmstEditorUnformatted), false);
    if (CallOnFormat) DoAfterFormatAndCaretPositioning(false);
  }
  if (Depth == 0) State.Exclude(lmstEditorUnformatted);
  return result;
}

namespace {
// A read-only editor keeps its links built, as a viewer does, unless the options say it has
// none: the Ctrl key then neither builds nor clears them.
bool ReadOnlyKeepsJumps(TCustomLumetraEdit* Editor) {
  return Editor && Editor->GetReadOnly() &&
         !Editor->GetEditorOptions().Contains(lmoNoReadOnlyJumps);
}
}  // namespace

void TLMEditLMData::BuildJumpsInfo(bool IgnoreReadOnly) {
  if (!IgnoreReadOnly && ReadOnlyKeepsJumps(Editor())) return;
  if (Interaction().FCaptureMouseItem) return;
  TCustomLMData* root = GetAbsoluteRootData();
  ClearJumps(true);
  int32_t first = 0;
  BuildJumps(first);
  TLMFlags flags = root->GetFlags();
  root->SetFlags(flags.Include(lmflUseJumps));
  root->State.Include(lmstJumpsJustBuilt);
  State.Exclude(lmstDrawHover);
  Invalidate();
}

void TLMEditLMData::ClearJumpsInfo() {
  if (ReadOnlyKeepsJumps(Editor()) || Interaction().FCaptureMouseItem) return;
  TCustomLMData* root = GetAbsoluteRootData();
  if (!root->GetFlags().Contains(lmflUseJumps)) return;
  ClearJumps(true);
  TLMFlags flags = root->GetFlags();
  root->SetFlags(flags.Exclude(lmflUseJumps));
  State.Exclude(lmstDrawHover);
  ChangeCaret(false, false, true, false);
  Invalidate();
}

}  // namespace lectara
