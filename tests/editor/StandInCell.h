// A stand-in for a table cell edited in place: the outer editor's chosen sub-document answers
// a cell editor (an editor of its own, a child window of the outer one) as its in-place
// editor, as a cell does while it is edited. Closing the cell editor (the outer editor frees
// it) leaves the chosen document without an editor.
#pragma once

#include <memory>

#include "EditorTestHelpers.h"
#include "layout/CLMFData.h"

namespace lectara::edittest {

class TStandInCellData : public TCustomLMFormattedData {
 public:
  TWinControl* GetEditor() override { return CellEditor; }
  TWinControl* CellEditor = nullptr;
};

// The cell's editor: it tells the chosen document when it goes.
class TStandInCellEditor : public TRecordingEdit {
 public:
  TStandInCellEditor(TStandInCellData& Cell) : TRecordingEdit(nullptr), FCell(Cell) {}
  ~TStandInCellEditor() override { FCell.CellEditor = nullptr; }

 private:
  TStandInCellData& FCell;
};

// Outer: the editor fixture; the cell editor opened in it, with one text item.
struct TCellEditing {
  explicit TCellEditing(TEditorFixture& AOuter) : Outer(AOuter) {
    auto* editor = new TStandInCellEditor(Cell);
    editor->SetStyle(Outer.Style);
    editor->SetParent(Outer.Editor.get());
    editor->SetBounds(10, 10, 150, 60);
    editor->GetHandle();
    editor->Clear();
    editor->EditData().AddNL(L"cell", TEditorFixture::Plain, 0);
    editor->Format();
    Cell.CellEditor = editor;
    Outer.Editor->AssignChosenLMData(&Cell, nullptr);
  }
  ~TCellEditing() {
    Outer.Editor->SilentReplaceChosenLMData(nullptr);
    delete Editor();
  }
  TCellEditing(const TCellEditing&) = delete;
  TCellEditing& operator=(const TCellEditing&) = delete;
  // nullptr once the outer editor closed it.
  TStandInCellEditor* Editor() { return static_cast<TStandInCellEditor*>(Cell.CellEditor); }
  void EditCell(const TLMRawByteString& Text) {
    TLMEditLMData& data = Editor()->EditData();
    data.BeginUndoSequence(lmutModifyItem, true);
    data.Do_InsertSubstring(0, 1, Text);
    data.EndUndoSequence();
    Editor()->Change();
    Editor()->Format();
  }
  TLMRawByteString CellText() { return Editor()->EditData().GetItemTextR(0); }

  TEditorFixture& Outer;
  TStandInCellData Cell;
};

}  // namespace lectara::edittest
