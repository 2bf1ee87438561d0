// The editor's misspelled word at the caret and the context menu's place below it, the smart
// pop-up button's target, the selection hook, and the standard actions: delete and undo are
// the editor's, copy and select-all the viewer's under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorTestHelpers.h"
#include "platform/ActnList.h"
#include "common/ClipboardReadBack.h"
#include "viewer/LMPopup.h"

namespace lectara::edittest {
namespace {

// "the wrod here" with "wrod" marked misspelled, then a picture and "pictre" on its line.
struct TSpelled : TEditorFixture {
  TSpelled() {
    TLMEditLMData& d = Data();
    d.AddNL(L"the wrod here", Plain, 0);
    d.GetItem(0)->AddMisspelling(5, 4);
    d.AddPictureExTag("pic", SmallPicture(10, 10), 0, lmvaBaseline, L"");
    d.AddNL(L"pictre", Plain, -1);
    d.GetItem(2)->AddMisspelling(1, 6);
    Editor->Format();
  }
};

TEST(EditorSpelling, TheMisspelledWordAtTheCaret) {
  const struct {
    int32_t ItemNo, Offs;
    const wchar_t* Word;  // nullptr: none
  } cases[] = {
      {0, 1, nullptr},      // before "the"
      {0, 5, L"wrod"},      // at its start
      {0, 7, L"wrod"},      // inside
      {0, 9, L"wrod"},      // at its end
      {0, 11, nullptr},     // in "here"
      {1, 0, L"pictre"},    // before the picture: the text after it on the line
      {1, 1, L"pictre"},    // after it
  };
  for (const auto& c : cases) {
    TSpelled f;
    f.Data().SetCaretToItemPos(c.ItemNo, c.Offs);
    std::wstring word = L"?";
    int32_t style = -9;
    const bool found = f.Editor->GetCurrentMisspelling(false, word, style);
    const std::string where = std::to_string(c.ItemNo) + ":" + std::to_string(c.Offs);
    EXPECT_EQ(found, c.Word != nullptr) << where;
    if (c.Word && found) {
      EXPECT_EQ(word, c.Word) << where;
      EXPECT_EQ(style, TEditorFixture::Plain) << where;
    }
    EXPECT_FALSE(f.Data().SelectionExists(false, false)) << where;
  }
  // Selected when asked.
  TSpelled f;
  f.Data().SetCaretToItemPos(0, 6);
  std::wstring word;
  int32_t style = -1;
  ASSERT_TRUE(f.Editor->GetCurrentMisspelling(true, word, style));
  EXPECT_EQ(f.Editor->GetSelTextW(), L"wrod");
  // Without live spelling nothing is marked: no word.
  TEditorFixture plain;
  plain.Data().AddNL(L"the wrod here", TEditorFixture::Plain, 0);
  plain.Editor->Format();
  plain.Data().SetCaretToItemPos(0, 6);
  EXPECT_FALSE(plain.Editor->GetCurrentMisspelling(true, word, style));
}

TEST(EditorSpelling, TheContextMenuOpensBelowTheMisspelledWord) {
  TSpelled f;
  f.Data().SetCaretToItemPos(0, 6);
  TPoint p{40, 3};
  f.Editor->AdjustContextPopupPoint(p);
  const TLMDrawLineInfo* d = f.Data().DrawItems->Get(f.Data().GetItem(0)->DrawItemNo);
  EXPECT_EQ(p.X, 40);
  EXPECT_EQ(p.Y, d->Top + d->Height - f.Data().GetVOffs());
  // Elsewhere the point stays.
  f.Data().SetCaretToItemPos(0, 12);
  TPoint q{40, 3};
  f.Editor->AdjustContextPopupPoint(q);
  EXPECT_EQ(q.Y, 3);
}

TEST(EditorSmartPopup, TheButtonBelongsToTheCaretsItem) {
  TEditorFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"one", TEditorFixture::Plain, 0);
  d.AddNL(L"two", TEditorFixture::Plain, 0);
  f.Editor->Format();
  d.SetCaretToItemPos(1, 2);
  f.Editor->SetSmartPopupVisible(true);
  TLMSmartPopupButton* button = d.GetSmartPopupButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->ItemNo, 1);
  EXPECT_EQ(button->Item, d.GetItem(1));
  EXPECT_EQ(button->LMData, &d);
  f.Editor->SetSmartPopupVisible(false);
}

class TSelectingEdit : public TLumetraEdit {
 public:
  using TLumetraEdit::TLumetraEdit;
  void Selecting() override { ++Count; }
  int Count = 0;
};

TEST(EditorSelection, EverySelectionCallsTheHook) {
  THostWindow host(300, 200);
  TSelectingEdit editor(nullptr);
  auto* sheet = new TLMStyle(&editor);
  editor.SetStyle(sheet);
  editor.SetParentWindow(host.Handle());
  editor.SetBounds(0, 0, 300, 200);
  editor.GetHandle();
  editor.Clear();
  editor.EditData().AddNL(L"some text", 0, 0);
  editor.Format();
  const int before = editor.Count;
  editor.EditData().SrchSelectIt(0, 1, 0, 5, false);
  EXPECT_EQ(editor.Count, before + 1);
  EXPECT_EQ(editor.GetSelTextW(), L"some");
}

TEST(EditorActions, DeleteAndUndoRunAndAreEnabledHere) {
  TEditorFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"delete me", TEditorFixture::Plain, 0);
  f.Editor->Format();
  TEditDelete del;
  TEditUndo undo;
  TEditCut cut;
  // Not focused: the editor leaves the actions alone.
  EXPECT_FALSE(f.Editor->UpdateAction(&del));
  f.Focus();
  d.SetSelectionBounds(0, 1, 0, 8);
  ASSERT_TRUE(f.Editor->Focused());
  EXPECT_TRUE(f.Editor->UpdateAction(&del));
  EXPECT_TRUE(del.Enabled);
  EXPECT_TRUE(f.Editor->UpdateAction(&undo));
  EXPECT_FALSE(undo.Enabled);
  EXPECT_TRUE(f.Editor->ExecuteAction(&del));
  EXPECT_EQ(d.GetItemTextW(0), L"me");
  EXPECT_TRUE(f.Editor->UpdateAction(&undo));
  EXPECT_TRUE(undo.Enabled);
  EXPECT_TRUE(f.Editor->ExecuteAction(&undo));
  test::PumpKeyMessages();
  EXPECT_EQ(d.GetItemTextW(0), L"delete me");
  // Read-only: nothing is enabled.
  d.SetSelectionBounds(0, 1, 0, 8);
  f.Editor->SetReadOnly(true);
  f.Focus();
  EXPECT_TRUE(f.Editor->UpdateAction(&del));
  EXPECT_FALSE(del.Enabled);
  EXPECT_TRUE(f.Editor->UpdateAction(&undo));
  EXPECT_FALSE(undo.Enabled);
  // Cut and paste are the editor's: disabled while read-only, and refused.
  TEditPaste paste;
  EXPECT_TRUE(f.Editor->UpdateAction(&cut));
  EXPECT_FALSE(cut.Enabled);
  EXPECT_TRUE(f.Editor->UpdateAction(&paste));
  EXPECT_FALSE(paste.Enabled);
  EXPECT_TRUE(f.Editor->ExecuteAction(&cut));
  EXPECT_EQ(d.GetItemTextW(0), L"delete me");
  // Editable: cut takes the selection out, paste puts it back.
  f.Editor->SetReadOnly(false);
  f.Focus();
  EXPECT_TRUE(f.Editor->UpdateAction(&cut));
  EXPECT_TRUE(cut.Enabled);
  EXPECT_TRUE(f.Editor->ExecuteAction(&cut));
  EXPECT_EQ(d.GetItemTextW(0), L"me");
  EXPECT_TRUE(f.Editor->UpdateAction(&paste));
  EXPECT_TRUE(paste.Enabled);
  EXPECT_TRUE(f.Editor->ExecuteAction(&paste));
  EXPECT_EQ(d.GetItemTextW(0), L"delete me");
}

TEST(EditorActions, CopyAndSelectAllAreTheViewers) {
  TEditorFixture f;
  TLMEditLMData& d = f.Data();
  TEditCopy copy;
  TEditSelectAll all;
  // An empty document, and one empty text item, have nothing to select.
  for (bool oneEmptyItem : {false, true}) {
    d.Clear();
    if (oneEmptyItem) d.AddNL(L"", TEditorFixture::Plain, 0);
    f.Editor->Format();
    f.Focus();
    EXPECT_TRUE(f.Editor->UpdateAction(&all)) << oneEmptyItem;
    EXPECT_FALSE(all.Enabled) << oneEmptyItem;
  }
  d.Clear();
  d.AddNL(L"copy this", TEditorFixture::Plain, 0);
  f.Editor->Format();
  f.Focus();
  EXPECT_TRUE(f.Editor->UpdateAction(&copy));
  EXPECT_FALSE(copy.Enabled);
  EXPECT_TRUE(f.Editor->UpdateAction(&all));
  EXPECT_TRUE(all.Enabled);
  EXPECT_TRUE(f.Editor->ExecuteAction(&all));
  EXPECT_EQ(f.Editor->GetSelTextW(), L"copy this");
  EXPECT_TRUE(f.Editor->UpdateAction(&copy));
  EXPECT_TRUE(copy.Enabled);
  ASSERT_TRUE(f.Editor->ExecuteAction(&copy));
  const std::vector<uint8_t> bytes = test::ReadBack(CF_UNICODETEXT);
  const std::wstring copied(reinterpret_cast<const wchar_t*>(bytes.data()),
                            bytes.size() / sizeof(wchar_t));
  EXPECT_EQ(copied.c_str(), std::wstring(L"copy this"));
  // Read-only changes neither: they do not change the document.
  f.Editor->SetReadOnly(true);
  EXPECT_TRUE(f.Editor->UpdateAction(&copy));
  EXPECT_TRUE(copy.Enabled);
}

}  // namespace
}  // namespace lectara::edittest
