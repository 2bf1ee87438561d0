// The editor control: its defaults, the dialog codes, the edit-control undo messages, the
// undo interface and the undo keys pressed as the keyboard brings them.
#include <cstdlib>

#include <gtest/gtest.h>

#include "EditorTestHelpers.h"

namespace lectara::edittest {
namespace {

using test::PressKey;
using test::TKeyMods;

struct TUndoFixture : TEditorFixture {
  TUndoFixture() {
    Data().AddNL(L"text", Plain, 0);
    Editor->Format();
    Focus();
  }
};

TEST(EditorControl, Defaults) {
  TEditorFixture f;
  TLumetraEdit& e = *f.Editor;
  EXPECT_EQ(e.GetAcceptDragDropFormats().Bits(), 191u);
  EXPECT_EQ(e.GetAcceptPasteFormats().Bits(), 191u);
  EXPECT_EQ(e.GetEditorOptions().Bits(), 18u);
  EXPECT_EQ(e.GetLMCursor(), crIBeam);
  EXPECT_EQ(e.GetUndoLimit(), -1);
  EXPECT_EQ(e.GetTabNavigation(), lmtnNone);
  EXPECT_FALSE(e.KeyboardScroll);
  EXPECT_EQ(e.GetCustomCaretInterval(), 0);
  EXPECT_EQ(e.GetLiveSpellingMode(), lmlspOnChange);
  EXPECT_TRUE(e.Flags.Contains(lmflRootEditor));
  EXPECT_FALSE(e.Flags.Contains(lmflUseJumps));
  EXPECT_FALSE(e.Flags.Contains(lmflUseExternalLeading));
  EXPECT_FALSE(e.Flags.Contains(lmflCanProcessGetText));
  EXPECT_FALSE(e.GetReadOnly());
  // The vertical bar stays while the document fits.
  EXPECT_TRUE(e.GetVDisableNoScroll());
}

// Nested BeginUpdate and EndUpdate pairs: nothing is painted while any is open, and the
// outermost EndUpdate repaints once.
TEST(EditorControl, NestedUpdatesRepaintOnceAtTheOutermostEnd) {
  TUndoFixture f;
  test::PumpKeyMessages();
  int paints = 0;
  f.Editor->OnPaint = [&](TObject*, TCanvas*, bool Prepaint) {
    if (!Prepaint) ++paints;
  };
  const auto visible = [&] { return (::GetWindowLongW(f.Handle(), GWL_STYLE) & WS_VISIBLE) != 0; };
  f.Editor->BeginUpdate();
  f.Editor->BeginUpdate();
  EXPECT_FALSE(visible());
  ::InvalidateRect(f.Handle(), nullptr, FALSE);
  test::PumpKeyMessages();
  f.Editor->EndUpdate();
  test::PumpKeyMessages();
  EXPECT_FALSE(visible());
  EXPECT_EQ(paints, 0);
  f.Editor->EndUpdate();
  test::PumpKeyMessages();
  EXPECT_TRUE(visible());
  EXPECT_EQ(paints, 1);
  // An EndUpdate too many changes nothing.
  f.Editor->EndUpdate();
  test::PumpKeyMessages();
  EXPECT_EQ(paints, 1);
}

TEST(EditorControl, DialogCodes) {
  const struct {
    const char* Name;
    TLMEditorOptions Options;
    LRESULT Code;
  } rows[] = {
      {"defaults", LMDefaultEditorOptions, 0x87},
      {"no returns", LMDefaultEditorOptions + TLMEditorOptions{lmoDoNotWantReturns}, 0x83},
      {"no tabs", LMDefaultEditorOptions - TLMEditorOptions{lmoWantTabs}, 0x85},
  };
  TEditorFixture f;
  for (const auto& r : rows) {
    f.Editor->SetEditorOptions(r.Options);
    EXPECT_EQ(f.Send(WM_GETDLGCODE), r.Code) << r.Name;
  }
}

TEST(EditorControl, KeyboardLanguageSwitchesTheStyleOnlyWithTheOption) {
  TUndoFixture f;
  TFontInfos& styles = f.Style->GetTextStyles();
  const int32_t count = styles.Count();
  f.Editor->SetCurTextStyleNo(TEditorFixture::Plain);
  f.Send(WM_INPUTLANGCHANGE, RUSSIAN_CHARSET, 0);
  EXPECT_EQ(f.Editor->GetCurTextStyleNo(), TEditorFixture::Plain);
  EXPECT_EQ(styles.Count(), count);
  f.Editor->SetEditorOptions(f.Editor->GetEditorOptions() + TLMEditorOptions{lmoAutoSwitchLang});
  EXPECT_EQ(f.Send(WM_INPUTLANGCHANGE, RUSSIAN_CHARSET, 0), 1);
  const int32_t cyrillic = f.Editor->GetCurTextStyleNo();
  EXPECT_EQ(styles.Count(), count + 1);
  EXPECT_EQ(cyrillic, count);
  EXPECT_EQ(styles.Items(cyrillic)->GetCharset(), RUSSIAN_CHARSET);
  // Back and again: the style made the first time is found.
  f.Editor->SetCurTextStyleNo(TEditorFixture::Plain);
  f.Send(WM_INPUTLANGCHANGE, RUSSIAN_CHARSET, 0);
  EXPECT_EQ(f.Editor->GetCurTextStyleNo(), cyrillic);
  EXPECT_EQ(styles.Count(), count + 1);
  // A Unicode current style needs no other charset.
  f.Editor->SetCurTextStyleNo(TEditorFixture::Unicode);
  f.Send(WM_INPUTLANGCHANGE, GREEK_CHARSET, 0);
  EXPECT_EQ(f.Editor->GetCurTextStyleNo(), TEditorFixture::Unicode);
}

TEST(EditorControl, UndoMessagesOnEmptyListsAnswerZeroAndChangeNothing) {
  TUndoFixture f;
  for (UINT msg : {UINT{EM_CANUNDO}, UINT{EM_UNDO}, UINT{WM_UNDO}, LMEmCanRedo, LMEmRedo})
    EXPECT_EQ(f.Send(msg), 0) << msg;
  EXPECT_EQ(f.FirstText(), "text");
  // Posted from outside with no cell editor open: the editor's own (empty) lists.
  ::PostMessageW(f.Handle(), WM_LMUNDO, 0, 0);
  ::PostMessageW(f.Handle(), WM_LMREDO, 0, 0);
  test::PumpKeyMessages();
  EXPECT_EQ(f.FirstText(), "text");
}

TEST(EditorControl, UndoMessagesTakeBackAndRepeatAGroup) {
  TUndoFixture f;
  f.EditFirstItem("my ");
  EXPECT_EQ(f.Send(EM_CANUNDO), 1);
  EXPECT_EQ(f.Send(LMEmCanRedo), 0);
  EXPECT_EQ(f.Send(EM_UNDO), 1);
  EXPECT_EQ(f.FirstText(), "text");
  EXPECT_EQ(f.Send(EM_CANUNDO), 0);
  EXPECT_EQ(f.Send(LMEmCanRedo), 1);
  EXPECT_EQ(f.Send(LMEmRedo), 1);
  EXPECT_EQ(f.FirstText(), "my text");
  EXPECT_EQ(f.Send(WM_UNDO), 1);
  EXPECT_EQ(f.FirstText(), "text");
  EXPECT_TRUE(f.Editor->Modified);
}

TEST(EditorControl, UndoKeys) {
  const struct {
    const char* Name;
    UINT Key;
    TKeyMods Mods;
    const char* After;  // the text after the key, starting from one group undone-able
  } rows[] = {
      {"Ctrl+Z undoes", 'Z', {true, false, false}, "text"},
      {"Alt+BackSpace undoes", VK_BACK, {false, false, true}, "text"},
      {"Ctrl+Alt+Z does nothing", 'Z', {true, false, true}, "my text"},
      {"Ctrl+Shift+Z has nothing to redo", 'Z', {true, true, false}, "my text"},
  };
  for (const auto& r : rows) {
    TUndoFixture f;
    f.EditFirstItem("my ");
    PressKey(f.Handle(), r.Key, r.Mods);
    EXPECT_EQ(f.FirstText(), r.After) << r.Name;
    // Neither undo key types a character.
    EXPECT_TRUE(f.Editor->Typed.empty()) << r.Name;
  }
}

TEST(EditorControl, RedoKeysRepeatWhatTheUndoKeysTookBack) {
  for (const TKeyMods mods : {TKeyMods{true, true, false}, TKeyMods{false, true, true}}) {
    TUndoFixture f;
    f.EditFirstItem("my ");
    PressKey(f.Handle(), 'Z', {true, false, false});
    ASSERT_EQ(f.FirstText(), "text");
    PressKey(f.Handle(), mods.Alt ? VK_BACK : 'Z', mods);
    EXPECT_EQ(f.FirstText(), "my text") << (mods.Alt ? "Alt+Shift+BackSpace" : "Ctrl+Shift+Z");
  }
}

TEST(EditorControl, AltBackSpaceCharacterIsEatenUnlessNothingIsRecorded) {
  TUndoFixture f;
  // The default handling of WM_SYSCHAR beeps for a key without a menu; the editor answers
  // it itself while Alt+BackSpace undoes.
  int defaults = 0;
  f.Editor->OnKeyPress = [&](TObject*, wchar_t&) { ++defaults; };
  EXPECT_EQ(f.Send(WM_SYSCHAR, VK_BACK, 0), 0);
  f.Editor->SetUndoLimit(0);
  f.Send(WM_SYSCHAR, VK_BACK, 0);
  EXPECT_EQ(defaults, 0);
}

TEST(EditorControl, ReadOnlyUndoChangesNothing) {
  TUndoFixture f;
  f.EditFirstItem("my ");
  f.Editor->SetReadOnly(true);
  f.Editor->Undo();
  EXPECT_EQ(f.FirstText(), "my text");
  EXPECT_EQ(f.Send(EM_UNDO), 1);  // it could, but read-only it does not
  EXPECT_EQ(f.FirstText(), "my text");
  f.Editor->SetReadOnly(false);
  f.Editor->Undo();
  EXPECT_EQ(f.FirstText(), "text");
}

TEST(EditorControl, NamedGroupInGroupMode) {
  TUndoFixture f;
  f.Editor->BeginUndoCustomGroup(L"Decorate");
  f.Editor->SetUndoGroupMode(true);
  for (const char* s : {"a", "b"}) {
    f.Data().BeginUndoSequence(lmutModifyItem, true);
    f.Data().Do_InsertSubstring(0, 1, s);
  }
  f.Editor->SetUndoGroupMode(false);
  f.Editor->Change();
  EXPECT_EQ(f.Editor->UndoAction(), lmutCustom);
  EXPECT_EQ(f.Editor->UndoName(), L"Decorate");
  f.Editor->Undo();
  EXPECT_EQ(f.FirstText(), "text");
  EXPECT_EQ(f.Editor->UndoAction(), lmutNone);
}

TEST(EditorControl, WithoutGroupModeTheFirstOperationTakesTheNamedGroup) {
  TUndoFixture f;
  f.Editor->BeginUndoCustomGroup(L"Decorate");
  for (const char* s : {"a", "b"}) {
    f.Data().BeginUndoSequence(lmutModifyItem, true);
    f.Data().Do_InsertSubstring(0, 1, s);
  }
  f.Editor->Change();
  EXPECT_EQ(f.Editor->UndoAction(), lmutModifyItem);
  f.Editor->Undo();
  EXPECT_EQ(f.FirstText(), "atext");
  EXPECT_EQ(f.Editor->UndoName(), L"Decorate");
  f.Editor->Undo();
  EXPECT_EQ(f.FirstText(), "text");
}

TEST(EditorControl, UndoLimitZeroKeepsOldGroups) {
  TUndoFixture f;
  f.EditFirstItem("my ");
  f.Editor->SetUndoLimit(0);
  // A change at the end that nothing records.
  f.Data().BeginUndoSequence(lmutModifyItem, true);
  f.Data().Do_InsertSubstring(0, 8, "!");
  f.Editor->Change();
  EXPECT_EQ(f.FirstText(), "my text!");
  EXPECT_EQ(f.Editor->UndoAction(), lmutModifyItem);
  f.Editor->Undo();  // takes back the first change: the second was not recorded
  EXPECT_EQ(f.FirstText(), "text!");
  EXPECT_EQ(f.Editor->UndoAction(), lmutNone);
}

TEST(EditorControl, ClearRedoAgainstClearUndo) {
  TUndoFixture f;
  f.EditFirstItem("a");
  f.EditFirstItem("b");
  f.Editor->Undo();
  f.Editor->ClearRedo();
  EXPECT_EQ(f.Editor->RedoAction(), lmutNone);
  EXPECT_NE(f.Editor->UndoAction(), lmutNone);
  f.Editor->Undo();
  f.Editor->ClearUndo();
  EXPECT_EQ(f.Editor->RedoAction(), lmutNone);
  EXPECT_EQ(f.Editor->UndoAction(), lmutNone);
}

TEST(EditorControl, UndoPutsTheCaretBackWhereTheGroupBegan) {
  TUndoFixture f;
  f.Data().SetCaretToItemPos(0, 3);
  f.EditFirstItem("my ");
  f.Data().SetCaretToItemPos(0, 1);
  f.Editor->Undo();
  EXPECT_EQ(f.Editor->GetCurItemNo(), 0);
  EXPECT_EQ(f.Editor->GetOffsetInCurItem(), 3);
}

TEST(EditorControl, CtrlUpAndDownScrollOneStepAndLeaveTheCaret) {
  TEditorFixture f(300, 100);
  for (int i = 0; i < 60; ++i) f.Data().AddNL(L"line", TEditorFixture::Plain, 0);
  f.Editor->Format();
  f.Focus();
  const int32_t caret = f.Data().CaretDrawItemNo;
  PressKey(f.Handle(), VK_DOWN, {true, false, false});
  EXPECT_EQ(f.Editor->VPos, 1);
  PressKey(f.Handle(), VK_DOWN, {true, false, false});
  PressKey(f.Handle(), VK_UP, {true, false, false});
  EXPECT_EQ(f.Editor->VPos, 1);
  EXPECT_EQ(f.Data().CaretDrawItemNo, caret);
}

TEST(EditorControl, ArrowMappingByRotationAndDirection) {
  const struct {
    TLMDocRotation Rotation;
    bool Rtl;
    uint16_t Left, Up, Right, Down;
  } rows[] = {
      {lmrotNone, false, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN},
      {lmrot90, false, VK_DOWN, VK_LEFT, VK_UP, VK_RIGHT},
      {lmrot180, false, VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP},
      {lmrot270, false, VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT},
      {lmrotNone, true, VK_RIGHT, VK_UP, VK_LEFT, VK_DOWN},
      {lmrot90, true, VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT},
  };
  for (const auto& r : rows) {
    const auto map = [&](uint16_t k) {
      return TCustomLumetraEdit::MapArrowKey(k, r.Rotation, r.Rtl);
    };
    EXPECT_EQ(map(VK_LEFT), r.Left) << int(r.Rotation) << r.Rtl;
    EXPECT_EQ(map(VK_UP), r.Up) << int(r.Rotation) << r.Rtl;
    EXPECT_EQ(map(VK_RIGHT), r.Right) << int(r.Rotation) << r.Rtl;
    EXPECT_EQ(map(VK_DOWN), r.Down) << int(r.Rotation) << r.Rtl;
    EXPECT_EQ(map(VK_HOME), VK_HOME);
  }
}

TEST(EditorControl, UnicharAnswersAndText) {
  const struct {
    WPARAM CodePoint;
    std::wstring Text;
  } rows[] = {
      {0x41, L"A"},
      {0x1F600, L"\xD83D\xDE00"},
      {0x10FFFF, L"\xDBFF\xDFFF"},
      {0, L""},
      {0xD800, L""},
      {0xDC00, L""},
      {0xFFFE, L""},
      {0x110000, L""},
      {0xFFFFFFFF, L""},
  };
  TEditorFixture f;
  f.Data().AddNL(L"", TEditorFixture::Unicode, 0);
  f.Editor->Format();
  f.Editor->SetCurTextStyleNo(TEditorFixture::Unicode);
  EXPECT_EQ(f.Send(WM_UNICHAR, UNICODE_NOCHAR), 1);
  for (const auto& r : rows) {
    f.Editor->Typed.clear();
    EXPECT_EQ(f.Send(WM_UNICHAR, r.CodePoint), 0) << r.CodePoint;
    if (r.Text.empty())
      EXPECT_TRUE(f.Editor->Typed.empty()) << r.CodePoint;
    else
      EXPECT_EQ(f.Editor->Typed, std::vector<std::wstring>{r.Text}) << r.CodePoint;
  }
}

// A character that comes as WM_UNICHAR over a selection takes the selection's place, in a
// Unicode style (typed as it comes) and in an 8-bit one (passed on as WM_CHAR); the deletion
// and the typing are undone one after the other.
TEST(EditorControl, UnicharOverASelectionReplacesIt) {
  const struct {
    const char* Name;
    int32_t Style;
    int32_t From, To;  // the selection in item 0 ("hello world")
    WPARAM CodePoint;
    std::wstring After;
  } rows[] = {
      {"Unicode: a word", TEditorFixture::Unicode, 1, 6, L'X', L"X world"},
      {"Unicode: backwards, a character above U+FFFF", TEditorFixture::Unicode, 12, 7, 0x1F600,
       L"hello \xD83D\xDE00"},
      {"Unicode: the whole text", TEditorFixture::Unicode, 1, 12, 0x4E2D, L"\x4E2D"},
      {"8-bit: a word", TEditorFixture::Plain, 1, 6, L'X', L"X world"},
      {"8-bit: the middle", TEditorFixture::Plain, 5, 8, L'-', L"hell-orld"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TEditorFixture f;
    f.Data().AddNL(L"hello world", r.Style, 0);
    f.Editor->Format();
    f.Focus();
    f.Editor->SetSelectionBounds(0, r.From, 0, r.To);
    ASSERT_TRUE(f.Editor->SelectionExists());
    f.Editor->SetCurTextStyleNo(r.Style);
    EXPECT_EQ(f.Send(WM_UNICHAR, r.CodePoint), 0);
    test::PumpKeyMessages();
    ASSERT_EQ(f.Data().GetItemCount(), 1);
    EXPECT_EQ(f.Data().GetItemText(0), r.After);
    EXPECT_FALSE(f.Editor->SelectionExists());
    // The typed text undone a character at a time, then the deletion: the start again.
    for (int guard = 0; f.Send(EM_CANUNDO) && guard < 10; ++guard) f.Send(EM_UNDO);
    EXPECT_EQ(f.Data().GetItemText(0), L"hello world");
  }
}

TEST(EditorControl, SurrogateHalvesByCharAreTypedTogether) {
  const struct {
    const char* Name;
    std::vector<wchar_t> Chars;
    std::vector<std::wstring> Typed;
  } rows[] = {
      {"a pair", {0xD83D, 0xDE00}, {L"\xD83D\xDE00"}},
      {"a lone low half", {0xDE00}, {}},
      {"a lone high half, then a letter", {0xD83D, L'x'}, {L"x"}},
      {"two high halves, then a low one", {0xD83D, 0xD83C, 0xDF89}, {L"\xD83C\xDF89"}},
      {"letters around a pair", {L'a', 0xD83D, 0xDE00, L'b'}, {L"a", L"\xD83D\xDE00", L"b"}},
  };
  for (const auto& r : rows) {
    TEditorFixture f;
    f.Data().AddNL(L"", TEditorFixture::Unicode, 0);
    f.Editor->Format();
    for (wchar_t c : r.Chars) f.Send(WM_CHAR, c, 1);
    EXPECT_EQ(f.Editor->Typed, r.Typed) << r.Name;
  }
}

// The document's LMF bytes.
std::string LmfOf(TLumetraEdit& Editor) {
  TMemoryStream s;
  EXPECT_TRUE(Editor.SaveLMFToStream(s, false));
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// The draw items as text, to compare what partial reformatting left with a full format.
std::string DrawItemsText(TLMEditLMData& d) {
  std::string out = std::to_string(d.DocumentHeight) + " " + std::to_string(d.DocumentWidth);
  for (int i = 0; i < d.DrawItems->Count(); ++i) {
    const TLMDrawLineInfo* di = d.DrawItems->Get(i);
    for (int32_t v : {di->ItemNo, di->Offs, di->Length, di->Left, di->Top, di->Width, di->Height})
      out += ' ' + std::to_string(v);
    out += di->FromNewLine ? "n\n" : "\n";
  }
  return out;
}

// Characters sent as WM_CHAR into an empty paragraph of a Unicode style: what the document
// then holds, where the caret stands, how many undo groups and how many Undo calls take
// everything back.
TEST(EditorControl, TypedCharactersEnterTheDocumentWithTypingUndo) {
  const struct {
    const char* Name;
    std::vector<wchar_t> Chars;
    int32_t SpacesInTab;
    std::wstring Text;  // the items' text, a tab item as "<tab>"
    int32_t CaretItem, CaretOffs, Groups, Undos;
  } rows[] = {
      {"a word", {L'H', L'e', L'l', L'l', L'o'}, 0, L"Hello", 0, 6, 1, 5},
      {"a pair by halves", {0xD83D, 0xDE00}, 0, L"\xD83D\xDE00", 0, 3, 1, 1},
      {"letters around a pair", {L'a', 0xD83D, 0xDE00, L'b'}, 0, L"a\xD83D\xDE00" L"b", 0, 5, 3, 3},
      {"a tab as an item", {L'a', L'\t', L'b'}, 0, L"a<tab>b", 2, 2, 3, 3},
      {"a tab as spaces", {L'a', L'\t', L'b'}, 4, L"a    b", 0, 7, 3, 3},
      {"control characters type nothing", {8, 13, 27, 1, 127, 0}, 0, L"", 0, 1, 0, 0},
  };
  for (const auto& r : rows) {
    TEditorFixture f;
    f.Style->SetSpacesInTab(r.SpacesInTab);
    f.Data().AddNL(L"", TEditorFixture::Unicode, 0);
    f.Editor->Format();
    f.Focus();
    const std::string start = LmfOf(*f.Editor);
    for (wchar_t c : r.Chars) f.Send(WM_CHAR, c, 1);
    std::wstring text;
    for (int32_t i = 0; i < f.Data().GetItemCount(); ++i) {
      TCustomLMItemInfo* item = f.Data().GetItem(i);
      text += item->StyleNo >= 0 ? RawBytesToUnicodeString(item->ItemText) : L"<tab>";
    }
    EXPECT_EQ(text, r.Text) << r.Name;
    EXPECT_EQ(f.Editor->GetCurItemNo(), r.CaretItem) << r.Name;
    EXPECT_EQ(f.Editor->GetOffsetInCurItem(), r.CaretOffs) << r.Name;
    EXPECT_EQ(f.Data().UndoList->Count(), r.Groups) << r.Name;
    EXPECT_EQ(f.Editor->Modified, r.Groups > 0) << r.Name;
    int32_t undos = 0;
    while (f.Editor->UndoAction() != lmutNone && undos < 100) {
      f.Data().Undo();
      ++undos;
    }
    EXPECT_EQ(undos, r.Undos) << r.Name;
    EXPECT_EQ(LmfOf(*f.Editor), start) << r.Name;
  }
}

TEST(EditorControl, KeyFloodsTypeSoundlyAndUndoToTheStart) {
  TUndoFixture f;
  f.EditFirstItem("my ");
  // Thousands of messages of each kind, with repeat counts. The key presses come through the
  // queue (in batches it holds) and TranslateMessage, as from the keyboard; the characters
  // are sent, which reaches the same window procedure without a round trip per message.
  // Letters and tabs type; after each batch the layout is the one a full format makes, and
  // undoing what the batch did gives its start's bytes back (so no batch types into a
  // paragraph the batches before have grown).
  const struct {
    const char* Name;
    UINT Msg;
    WPARAM (*W)(int i);
    LPARAM L;
    bool Posted;
    bool Types;  // some batch types (WM_UNICHAR: only code points up to U+10FFFF do)
  } kinds[] = {
      {"WM_KEYDOWN", WM_KEYDOWN,
       [](int i) -> WPARAM {
         const UINT keys[] = {'A', VK_LEFT, VK_F5, VK_ESCAPE, VK_CONTROL, VK_TAB};
         return keys[i % 6];
       },
       0x7FFF, true, true},
      {"WM_CHAR", WM_CHAR, [](int i) -> WPARAM { return 'a' + (i % 26); }, 0x7FFF, false, true},
      {"WM_SYSCHAR", WM_SYSCHAR, [](int i) -> WPARAM { return 'a' + (i % 26); }, 1 << 29, false,
       false},
      {"WM_UNICHAR", WM_UNICHAR, [](int i) -> WPARAM { return static_cast<WPARAM>(i) * 0x1111; }, 0,
       false, true},
  };
  // LECTARA_LONG_SWEEPS floods with 10,000 of each.
  const int PerKind = std::getenv("LECTARA_LONG_SWEEPS") ? 10000 : 2000, Batch = 1000;
  const std::string start = LmfOf(*f.Editor);
  for (const auto& k : kinds) {
    bool typed = false;
    for (int i = 0; i < PerKind; ++i) {
      if (!k.Posted)
        f.Send(k.Msg, k.W(i), k.L);
      else
        ::PostMessageW(f.Handle(), k.Msg, k.W(i), k.L);
      if ((i + 1) % Batch != 0) continue;
      test::PumpKeyMessages();
      const std::string batch = std::string(k.Name) + " to " + std::to_string(i + 1);
      typed = typed || f.Data().UndoList->Count() > 1;
      const std::string partial = DrawItemsText(f.Data());
      f.Editor->Format();
      EXPECT_EQ(partial, DrawItemsText(f.Data())) << batch;
      while (f.Data().UndoList->Count() > 1) f.Data().Undo();
      EXPECT_EQ(LmfOf(*f.Editor), start) << batch;
    }
    EXPECT_EQ(typed, k.Types) << k.Name;
    // The group made before the flood is still there.
    EXPECT_EQ(f.FirstText(), "my text") << k.Name;
    EXPECT_EQ(f.Editor->UndoAction(), lmutModifyItem) << k.Name;
  }
}

}  // namespace
}  // namespace lectara::edittest
