// A document for the table editing tests: a paragraph, a table whose cells say where they
// are, a paragraph; with a real editor's clicks, typing and keys on the table's cells.
#pragma once

#include <cctype>
#include <cstring>
#include <functional>
#include <string>

#include "EditScript.h"
#include "common/KeyInput.h"
#include "editor/LMTInplace.h"

namespace lectara::edittest {

// ParasBefore paragraphs, a Rows x Cols table whose cells say where they are, a paragraph.
struct TInplaceDoc {
  explicit TInplaceDoc(int32_t Rows = 2, int32_t Cols = 3, int Width = 360,
                       int32_t ParasBefore = 1)
      : F(Width, 600), TableNo(ParasBefore) {
    TLMEditLMData& d = F.Data();
    for (int32_t i = 0; i < ParasBefore; ++i) d.AddNL(L"Before", 0, 0);
    Table = new TLMTableItemInfo(Rows, Cols, &d);
    TLMTableOptions options = Table->GetOptions();
    options.Include(lmtoEditing);
    Table->SetOptions(options);
    for (int32_t r = 0; r < Rows; ++r)
      for (int32_t c = 0; c < Cols; ++c) {
        TLMTableCellData* cell = Table->GetCells(r, c);
        cell->Clear();
        cell->AddNL(L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c), 0, 0);
      }
    d.AddItem(L"", Table);
    d.AddNL(L"After", 0, 0);
    F.Format();
    ::SetForegroundWindow(F.Host.Handle());
    ::SetFocus(F.Editor->GetHandle());
  }
  TLMEditLMData& D() { return F.Data(); }
  TLMTableInplaceEdit* Editor() {
    int32_t r = -1, c = -1;
    return dynamic_cast<TLMTableInplaceEdit*>(Table->GetEditedCell(r, c));
  }
  bool Edits(int32_t Row, int32_t Col) {
    int32_t r = -1, c = -1;
    return Table->GetEditedCell(r, c) && r == Row && c == Col;
  }
  // Grid lines shown (or not) in the sheet's editing pen, red, and its read-only pen, green.
  void ShowGrid(bool Shown, TPenStyle Pen, TPenStyle ReadOnlyPen) {
    F.Style->SetGridStyle(Pen);
    F.Style->SetGridReadOnlyStyle(ReadOnlyPen);
    F.Style->SetGridColor(0x0000FF);
    F.Style->SetGridReadOnlyColor(0x00FF00);
    TLMOptions options = F.Editor->GetOptions();
    if (Shown)
      options.Include(lmoShowGridLines);
    else
      options.Exclude(lmoShowGridLines);
    F.Editor->SetOptions(options);
  }
  // The point in the owner's client area at the cell's left (plus Dx) and middle.
  TPoint CellPoint(int32_t Row, int32_t Col, int32_t Dx = 6) {
    int32_t l = 0, t = 0;
    EXPECT_TRUE(D().GetItemClientCoords(TableNo, l, t));
    const TLMTableCellData* cell = Table->GetCells(Row, Col);
    return {l + cell->FLeft + Dx, t + cell->FTop + cell->FHeight / 2};
  }
  void Click(int32_t Row, int32_t Col, int32_t Dx = 6) {
    const TPoint p = CellPoint(Row, Col, Dx);
    const LPARAM at = MAKELPARAM(p.X, p.Y);
    ::SendMessageW(F.Editor->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The release goes where the press left the mouse capture.
    HWND capture = ::GetCapture();
    if (TLMTableInplaceEdit* e = Editor(); e && capture == e->GetHandle()) {
      POINT q{p.X, p.Y};
      ::MapWindowPoints(F.Editor->GetHandle(), capture, &q, 1);
      ::SendMessageW(capture, WM_LBUTTONUP, 0, MAKELPARAM(q.x, q.y));
    } else {
      ::SendMessageW(F.Editor->GetHandle(), WM_LBUTTONUP, 0, at);
    }
    test::PumpKeyMessages();
  }
  // Characters as typed into the open editor.
  void Type(const std::wstring& Text) {
    for (wchar_t ch : Text) {
      ASSERT_NE(Editor(), nullptr);
      ::SendMessageW(Editor()->GetHandle(), WM_CHAR, ch, 1);
    }
    test::PumpKeyMessages();
  }
  void Key(UINT Vk, test::TKeyMods Mods = {}) {
    ASSERT_NE(Editor(), nullptr);
    test::PressKey(Editor()->GetHandle(), Vk, Mods);
    test::PumpKeyMessages();
  }
  // Every step undone (Redo: redone) as Ctrl+Z takes them, a cell's steps in its editor
  // opened again for them; the editor closed afterwards.
  void UndoAll(bool Redo = false) {
    TLumetraEdit& e = *F.Editor;
    for (int i = 0; i < 100000 && (Redo ? e.RedoAction() : e.UndoAction()) != lmutNone; ++i) {
      if (Redo)
        e.Redo();
      else
        e.Undo();
      test::PumpKeyMessages();
    }
    e.DestroyInplace();
  }
  // Every editor closed, the document saves to a file that loads back as the same bytes.
  void ExpectLoadsBack() {
    Table->CloseInplaceEditor(true);
    test::PumpKeyMessages();
    const std::string saved = F.Lmf();
    TMemoryStream stream;
    ASSERT_TRUE(F.Editor->SaveLMFToStream(stream, false));
    stream.SetPosition(0);
    TEditFixture back;
    ASSERT_TRUE(back.Editor->LoadLMFFromStream(stream));
    EXPECT_EQ(back.Lmf(), saved);
  }
  // The editor closed, every step undone gives Start and redone the bytes before the undo.
  void ExpectUndoAllAndRedoAll(const std::string& Start) {
    Table->CloseInplaceEditor(true);
    D().Change();
    const std::string end = F.Lmf();
    UndoAll();
    EXPECT_EQ(F.Lmf(), Start);
    UndoAll(true);
    EXPECT_EQ(F.Lmf(), end);
  }
  // The text a cell shows (from its editor while one edits it).
  std::wstring CellText(int32_t Row, int32_t Col) {
    TCustomLMData* data = Table->GetCells(Row, Col)->GetLMData();
    std::wstring s;
    for (int32_t i = 0; i < data->GetItemCount(); ++i) s += data->GetItemTextW(i);
    return s;
  }
  // What a writer wrote, the list ids (new numbers each save) taken out.
  std::string Save(const std::function<bool(TMemoryStream&)>& Write) {
    TMemoryStream s;
    EXPECT_TRUE(Write(s));
    std::string out(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
    for (const char* key : {"\\listtemplateid", "\\listid"})
      for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
        size_t end = at + std::strlen(key);
        while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end]))) ++end;
        out.erase(at + std::strlen(key), end - at - std::strlen(key));
      }
    return out;
  }

  TEditFixture F;
  TLMTableItemInfo* Table = nullptr;
  const int32_t TableNo;
};

// Pastes into Editor as LMF the document holding the item Make makes for it.
inline bool PasteLmfOf(TLumetraEdit& Editor,
                       const std::function<TCustomLMItemInfo*(TCustomLMData& Parent)>& Make) {
  TEditFixture source;
  source.Data().AddItem(L"", Make(source.Data()));
  source.Format();
  TMemoryStream lmf;
  EXPECT_TRUE(source.Editor->SaveLMFToStream(lmf, false));
  lmf.SetPosition(0);
  return Editor.InsertLMFFromStreamEd(lmf);
}

inline bool PasteRtf(TLumetraEdit& Editor, const std::string& Rtf) {
  TMemoryStream rtf;
  rtf.WriteBuffer(Rtf.data(), static_cast<int64_t>(Rtf.size()));
  rtf.SetPosition(0);
  return Editor.InsertRTFFromStreamEd(rtf);
}

}  // namespace lectara::edittest
