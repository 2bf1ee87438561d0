// The editor's deletion of the selection and its insertion operations: each replaces the
// selection and is one undo group.
#include <memory>

#include "document/LMItem.Tab.h"
#include "editor/LMEdit.h"
#include "editor/LMELMData.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMUni.TextFiles.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.h"

namespace lectara {

void TCustomLumetraEdit::DeleteSelection() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->DeleteSelection();
    return;
  }
  TLMEditLMData& data = EditData();
  if (!data.SelectionExists(false, true) || !BeforeChange(false)) return;
  data.DeleteSelection_();
  Invalidate();
}

bool TCustomLumetraEdit::BeforeInserting() {
  TLMEditLMData& data = EditData();
  // 1.
  if (data.Interaction().FPartialSelectedItem || !data.CanDelete()) {
    data.State.Exclude(lmstDoNotClearCurTag);
    data.Beep();
    return false;
  }
  // 2.
  if (!BeforeChange(false)) {
    data.State.Exclude(lmstDoNotClearCurTag);
    return false;
  }
  // 3.
  data.BeginUndoSequence(lmutInsert, true);
  data.SetUndoGroupMode(true);
  // 4. Deleting the selection never changes the style of what comes next.
  TCustomLumetraEdit* top = GetTopLevelEditor();
  const int32_t style = top ? top->EditData().FCurTextStyleNo : data.FCurTextStyleNo;
  data.AssignCurTag();
  data.DeleteSelection_();
  data.Deselect(nullptr, true);
  SetCurTextStyleNo(style);
  return true;
}

void TCustomLumetraEdit::AfterInserting() {
  EditData().SetUndoGroupMode(false);
  Change();
  EditData().Refresh();
}

bool TCustomLumetraEdit::InsertItemR(const TLMRawByteString& Name, TCustomLMItemInfo* Item) {
  std::unique_ptr<TCustomLMItemInfo> owned(Item);
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertItemR(Name, owned.release());
  if (!BeforeInserting()) return false;
  const TLMScopeExit after([this] { AfterInserting(); });
  TLMRawByteString s = Name, split;
  TCustomLMItemInfo* item = owned.release();
  return EditData().InsertSomething(item, s, split, false, false, true);
}

bool TCustomLumetraEdit::InsertTab() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertTab();
  if (!BeforeInserting()) return false;
  const TLMScopeExit after([this] { AfterInserting(); });
  TLMEditLMData& data = EditData();
  auto tab = std::make_unique<TLMTabItemInfo>(&data);
  tab->SetTextStyleNo(data.FCurTextStyleNo);
  tab->ParaNo = data.FCurParaStyleNo;
  TLMRawByteString s, split;
  TCustomLMItemInfo* item = tab.release();
  return data.InsertSomething(item, s, split, false, false, true);
}

bool TCustomLumetraEdit::InsertStringWTag(const std::wstring& s, const TLMTag& Tag) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertStringWTag(s, Tag);
  BeforeUnicode();
  if (!BeforeInserting()) return false;
  const TLMScopeExit after([this] { AfterInserting(); });
  TLMEditLMData& data = EditData();
  TCustomLMItemInfo* item =
      data.CreateTextItem(Tag, data.FCurParaStyleNo, data.FCurTextStyleNo, false, false);
  TLMRawByteString text = UnicodeStringToRawBytes(s);
  if (TLMStyle* style = GetStyle(); style && style->GetSpacesInTab() > 0)
    text = ReplaceTabsRawUnicode(text, style->GetSpacesInTab());
  if (!item->ItemOptions.Contains(TLMItemOption::lmioUnicode))
    text = RawUnicodeToAnsi(data.GetStyleCodePage(data.GetActualStyle(item)), text);
  TLMRawByteString split;
  return data.InsertSomething(item, text, split, false, false, true);
}

namespace {

// The text insertions: the bracket of BeforeInserting, then the group mode off, the kept
// tag dropped and the change, also when the insertion raises. True when the editor refused.
template <typename Fn>
bool InsertTextBracketed(TCustomLumetraEdit& Editor, bool KeepTag, bool Unicode, Fn&& Insert) {
  TLMEditLMData& data = Editor.EditData();
  if (KeepTag) data.State.Include(lmstDoNotClearCurTag);
  if (Unicode) Editor.BeforeUnicode();
  if (!Editor.BeforeInserting()) return true;
  const TLMScopeExit after([&] {
    data.SetUndoGroupMode(false);
    data.State.Exclude(lmstDoNotClearCurTag);
    Editor.Change();
  });
  return Insert(data);
}

}  // namespace

bool TCustomLumetraEdit::InsertText(const std::wstring& Text, bool CaretBefore) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertText(Text, CaretBefore);
  return InsertTextBracketed(*this, false, true, [&](TLMEditLMData& d) {
    d.InsertTextW_(UnicodeStringToRawBytes(Text), true, CaretBefore);
    return true;
  });
}

void TCustomLumetraEdit::InsertTextA(const TLMAnsiString& Text, bool CaretBefore) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->InsertTextA(Text, CaretBefore);
    return;
  }
  InsertTextBracketed(*this, true, false, [&](TLMEditLMData& d) {
    d.InsertTextA_(Text, true, CaretBefore, 0);
    return true;
  });
}

void TCustomLumetraEdit::InsertRawUnicodeText(const TLMRawByteString& Text) {
  InsertTextBracketed(*this, true, true, [&](TLMEditLMData& d) {
    d.InsertTextW_(Text, true, false);
    return true;
  });
}

bool TCustomLumetraEdit::InsertTextFromFile(const std::wstring& FileName, uint32_t CodePage) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertTextFromFile(FileName, CodePage);
  return InsertTextBracketed(*this, true, false, [&](TLMEditLMData& d) {
    return d.InsertTextFromFile(FileName, false, false, CodePage);
  });
}

bool TCustomLumetraEdit::InsertOEMTextFromFile(const std::wstring& FileName) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertOEMTextFromFile(FileName);
  return InsertTextBracketed(*this, false, false, [&](TLMEditLMData& d) {
    return d.InsertTextFromFile(FileName, true, true, 0);
  });
}

bool TCustomLumetraEdit::InsertTextFromFileW(const std::wstring& FileName) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertTextFromFileW(FileName);
  return InsertTextBracketed(*this, true, true, [&](TLMEditLMData& d) {
    return d.InsertTextFromFileW(FileName, true);
  });
}

bool TCustomLumetraEdit::InsertTextFromFileUTF8(const std::wstring& FileName) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertTextFromFileUTF8(FileName);
  std::wstring text;
  try {
    if (!LoadUTF8TextFile(FileName, text)) return false;
  } catch (...) {
    return false;
  }
  InsertText(text, false);
  return true;
}

void TCustomLumetraEdit::TypeText(const std::wstring& Text) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->TypeText(Text);
    return;
  }
  if (Text.empty()) return;
  if (Text == L"\t") {
    const int32_t spaces = GetStyle() ? GetStyle()->GetSpacesInTab() : 0;
    if (spaces > 0)
      InsertText(std::wstring(static_cast<size_t>(spaces), L' '), false);
    else
      InsertTab();
    return;
  }
  EditData().KeyPress(Text);
}

}  // namespace lectara
