// Formatting of the editing data (an editor is never empty and its caret survives a resize)
// and the hyperlink areas an editor makes on demand.
#include "editor/LMELMData.h"

#include "editor/LMEdit.h"
#include "foundation/LMScopeExit.h"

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
  bool result = false;
  {
    // The pass ends inside its own clean-up, which must not raise: what needs another pass
    // comes after it.
    const bool outer = !FInFullPass;
    FInFullPass = true;
    const TLMScopeExit passEnded([this, outer] {
      if (outer) FInFullPass = false;
    });
    result = TLumetraLMData::Format_(OnlyResized, ForceFormat, NoScroll, Depth, Canvas, OnlyTail,
                                     NoCaching, Reformatting, CallOnFormat, AbsRotation);
  }
  if (!FInFullPass) ShowAParagraphWhenNothingIsInView();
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
    CreateResizer();
    ChangeCaret(false, false, !State.Contains(lmstEditorUnformatted), false);
    if (CallOnFormat) {
      // Laid out whole: all of it is painted anew when the window next paints.
      Invalidate();
      DoAfterFormatAndCaretPositioning(false);
    }
  }
  if (Depth == 0) State.Exclude(lmstEditorUnformatted);
  return result;
}

void TLMEditLMData::Reformat(bool FullFormat, bool ForceFormat, bool NoScroll, int32_t ItemNo,
                             bool UpdateView) {
  int32_t startNo = -1, endNo = -1, startOffs = 0, endOffs = 0;
  StoreSelBounds(startNo, endNo, startOffs, endOffs, false);
  ReformatEx(FullFormat, ForceFormat, NoScroll, ItemNo, UpdateView, startNo, startOffs, endNo,
             endOffs);
}

void TLMEditLMData::ReformatEx(bool FullFormat, bool ForceFormat, bool NoScroll, int32_t ItemNo,
                               bool UpdateView, int32_t SelStartNo, int32_t SelStartOffs,
                               int32_t SelEndNo, int32_t SelEndOffs) {
  const int32_t caretItem = GetCurItemNo();
  const int32_t caretOffs = caretItem >= 0 ? GetOffsetInCurItem() : 0;
  bool formatted = false;
  if (FullFormat) {
    formatted = Format_(true, ForceFormat, NoScroll, 0, GetFormatCanvas(), false, false, false,
                        false, false);
    Invalidate();
  }
  if (!formatted && ItemNo >= 0 && ItemNo < GetItemCount()) {
    int32_t dNo = -1;
    // The caret's line is the item's only where the caret lies in it: an item that holds the
    // keys (a table whose cell is edited) is the current item wherever the caret was left.
    if (ItemNo == caretItem && CaretDrawItemNo >= 0 && CaretDrawItemNo < DrawItems->Count() &&
        DrawItems->Get(CaretDrawItemNo)->ItemNo == ItemNo) {
      dNo = CaretDrawItemNo;
    } else {
      int32_t dOffs = 0;
      Item2DrawItem(ItemNo, GetOffsBeforeItem(ItemNo), dNo, dOffs, lmdpBetterBelow);
    }
    if (dNo >= 0 && dNo < DrawItems->Count()) FormatParas(dNo, dNo, 0);
  }
  if (caretItem >= 0 && caretItem < GetItemCount()) {
    int32_t dNo = -1, dOffs = 0;
    Item2DrawItem(caretItem, caretOffs, dNo, dOffs, lmdpBetterBelow);
    if (dNo >= 0) {
      CaretDrawItemNo = dNo;
      OnChangeCaretLine(dOffs - 2);
    }
  }
  if (SelStartNo >= 0) RestoreSelBounds(SelStartNo, SelEndNo, SelStartOffs, SelEndOffs);
  ChangeCaret(false, UpdateView, false, UpdateView);
  DoAfterFormatAndCaretPositioning(true);
}

void TLMEditLMData::BeginItemModify(int32_t ItemNo, int32_t& ModifyData) {
  ModifyData = CalculateMinItemWidthPlusEx(ItemNo);
}

void TLMEditLMData::EndItemModify(int32_t ItemNo, int32_t ModifyData) {
  int32_t startNo = -1, endNo = -1, startOffs = 0, endOffs = 0;
  StoreSelBounds(startNo, endNo, startOffs, endOffs, false);
  EndItemModifyEx(ItemNo, ModifyData, startNo, startOffs, endNo, endOffs);
}

void TLMEditLMData::EndItemModifyEx(int32_t ItemNo, int32_t ModifyData, int32_t SelStartNo,
                                    int32_t SelStartOffs, int32_t SelEndNo, int32_t SelEndOffs) {
  if (FItemLayoutWaits) return;
  // The paragraph alone, unless the item's minimal width now changes the document's.
  const bool full = WidthChangeRequiresFullReformat(ItemNo, ModifyData, this);
  ReformatEx(full, true, false, ItemNo, false, SelStartNo, SelStartOffs, SelEndNo, SelEndOffs);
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
