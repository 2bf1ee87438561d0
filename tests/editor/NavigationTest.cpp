// The caret navigation keys pressed as the keyboard brings them: where each key leaves the
// caret (item, offset and the system caret), the selection Shift makes, the document's edges
// (OnCaretGetOut), word and paragraph moves, the column kept by vertical moves, items that
// take the caret themselves, turned text, and Page Up and Page Down in windows of any height.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "EditorTestHelpers.h"
#include "common/HostileInput.h"
#include "document/LMItem.Picture.h"
#include "document/LMMarkerItem.h"

namespace lectara::edittest {
namespace {

using test::PressKey;
using test::TKeyMods;

constexpr TKeyMods NoMods{}, Shift{false, true, false}, Ctrl{true, false, false},
    CtrlShift{true, true, false};

struct TNavFixture : TEditorFixture {
  explicit TNavFixture(int Width = 300, int Height = 200) : TEditorFixture(Width, Height) {
    Editor->SetOptions(Editor->GetOptions() + TLMOptions{lmoClientTextWidth});
    Editor->OnCaretGetOut = [this](TObject*, TLMGetOutDirection d) { Out.push_back(d); };
  }
  void Ready() {
    Editor->Format();
    Focus();
  }
  void Press(UINT Key, TKeyMods Mods = {}) { PressKey(Handle(), Key, Mods); }
  std::pair<int32_t, int32_t> Caret() {
    return {Editor->GetCurItemNo(), Editor->GetOffsetInCurItem()};
  }
  // The system caret stands at the caret stop.
  void ExpectSystemCaretAtTheStop(const char* Where) {
    TLMEditLMData& d = Data();
    ASSERT_GE(d.CaretOffs, 0) << Where;
    ASSERT_LT(d.CaretOffs, static_cast<int32_t>(d.CharEnds.size())) << Where;
    // Test programs run side by side on one display, and another one's window may take the
    // focus, and the system caret with it: the caret is the focused window's. The thread keeps
    // its focus window when another program's window comes to the front, so both are asked.
    if (::GetForegroundWindow() != Host.Handle() || ::GetFocus() != Handle()) Focus();
    POINT p{};
    ASSERT_TRUE(::GetCaretPos(&p)) << Where;
    EXPECT_EQ(p.x, d.CharEnds[static_cast<size_t>(d.CaretOffs)].X - d.GetHOffs()) << Where;
    EXPECT_EQ(p.y, d.FCustomCaretRect.Top) << Where;
  }
  std::vector<TLMGetOutDirection> Out;
};

// Items 0, 1, 2: "one two three" twice, then "six", a paragraph each.
void Lines(TNavFixture& f) {
  f.Data().AddNL(L"one two three", TEditorFixture::Plain, 0);
  f.Data().AddNL(L"one two three", TEditorFixture::Plain, 0);
  f.Data().AddNL(L"six", TEditorFixture::Plain, 0);
}

// "Hi, you  there." and "a ,b": words, delimiters and runs of spaces in one paragraph each.
void Punctuated(TNavFixture& f) {
  f.Data().AddNL(L"Hi, you  there.", TEditorFixture::Plain, 0);
  f.Data().AddNL(L"a ,b", TEditorFixture::Plain, 0);
}

// "foo (bar), baz; qux": brackets and punctuation after words and after spaces.
void Bracketed(TNavFixture& f) {
  f.Data().AddNL(L"foo (bar), baz; qux", TEditorFixture::Plain, 0);
}

// A list marker (item 0) before "ab" (item 1), then "cd".
void Listed(TNavFixture& f) {
  TLMEditLMData& d = f.Data();
  f.Style->GetListStyles().Add()->GetLevels().Add()->SetListType(lmlstDecimal);
  d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
  d.AddNL(L"ab", TEditorFixture::Plain, -1);
  d.AddNL(L"cd", TEditorFixture::Plain, 0);
}

struct TKeyRow {
  const char* Name;
  void (*Build)(TNavFixture&);
  int32_t Item, Offs;  // the caret before
  UINT Key;
  TKeyMods Mods;
  int32_t ToItem, ToOffs;
  int32_t SelItem = -1, SelOffs = -1;  // where the selection starts; -1: none
  std::vector<TLMGetOutDirection> Out = {};
  std::function<void(TNavFixture&)> Prepare = nullptr;
};

TEST(EditorNavigation, KeyToCaret) {
  const auto paragraphSelection = [](TNavFixture& f) {
    f.Style->SetSelectionMode(lmsmParagraph);
    f.Editor->SetSelectionBounds(0, 3, 1, 3);
  };
  const TKeyRow rows[] = {
      {"Home", Lines, 0, 5, VK_HOME, NoMods, 0, 1},
      {"End", Lines, 0, 5, VK_END, NoMods, 0, 14},
      {"Ctrl+Home: the document's start, out at the top", Lines, 2, 2, VK_HOME, Ctrl, 0, 1, -1, -1,
       {lmdTop}},
      {"Ctrl+End: the document's end, out at the bottom", Lines, 0, 2, VK_END, Ctrl, 2, 4, -1, -1,
       {lmdBottom}},
      {"Shift+Home", Lines, 0, 5, VK_HOME, Shift, 0, 1, 0, 5},
      {"Shift+End", Lines, 0, 5, VK_END, Shift, 0, 14, 0, 5},
      {"Ctrl+Shift+End", Lines, 0, 5, VK_END, CtrlShift, 2, 4, 0, 5, {lmdBottom}},
      {"Left", Lines, 0, 5, VK_LEFT, NoMods, 0, 4},
      {"Right", Lines, 0, 5, VK_RIGHT, NoMods, 0, 6},
      {"Shift+Left", Lines, 0, 5, VK_LEFT, Shift, 0, 4, 0, 5},
      {"Shift+Right", Lines, 0, 5, VK_RIGHT, Shift, 0, 6, 0, 5},
      {"Left at a paragraph's start: the end of the one before", Lines, 1, 1, VK_LEFT, NoMods, 0,
       14},
      {"Right at a paragraph's end: the start of the next", Lines, 0, 14, VK_RIGHT, NoMods, 1, 1},
      {"Left at the document's start: out to the left", Lines, 0, 1, VK_LEFT, NoMods, 0, 1, -1, -1,
       {lmdLeft}},
      {"Left after a leading list marker: out to the left", Listed, 1, 1, VK_LEFT, NoMods, 1, 1, -1,
       -1, {lmdLeft}},
      {"Left at a paragraph after a list paragraph", Listed, 2, 1, VK_LEFT, NoMods, 1, 3},
      {"Right at the document's end: out to the right", Lines, 2, 4, VK_RIGHT, NoMods, 2, 4, -1,
       -1, {lmdRight}},
      {"Ctrl+Left inside a word: its start", Lines, 0, 7, VK_LEFT, Ctrl, 0, 5},
      {"Ctrl+Left at a word's start: the word before, over the space", Lines, 0, 5, VK_LEFT, Ctrl,
       0, 1},
      {"Ctrl+Left at a paragraph's start: the end of the one before", Lines, 1, 1, VK_LEFT, Ctrl,
       0, 14},
      {"Ctrl+Shift+Left", Lines, 0, 9, VK_LEFT, CtrlShift, 0, 5, 0, 9},
      {"Ctrl+Right from a word's start: the next word's start, after the space", Lines, 0, 1,
       VK_RIGHT, Ctrl, 0, 5},
      {"Ctrl+Right from a word's end: the next word's start", Lines, 0, 4, VK_RIGHT, Ctrl, 0, 5},
      {"Ctrl+Shift+Right: the word and the space after it", Lines, 0, 1, VK_RIGHT, CtrlShift, 0, 5,
       0, 1},
      {"Ctrl+Right from a word before a comma: the comma", Punctuated, 0, 1, VK_RIGHT, Ctrl, 0, 3},
      {"Ctrl+Right from a comma: the next word, after the space", Punctuated, 0, 3, VK_RIGHT, Ctrl,
       0, 5},
      {"Ctrl+Right over two spaces", Punctuated, 0, 5, VK_RIGHT, Ctrl, 0, 10},
      {"Ctrl+Left back over two spaces", Punctuated, 0, 10, VK_LEFT, Ctrl, 0, 5},
      {"Ctrl+Left from a word after a comma and a space: the comma", Punctuated, 0, 5, VK_LEFT,
       Ctrl, 0, 3},
      {"Ctrl+Left from before a comma: the word's start", Punctuated, 0, 3, VK_LEFT, Ctrl, 0, 1},
      {"Ctrl+Left from a word after a space and a comma: the word before the space",
       Punctuated, 1, 4, VK_LEFT, Ctrl, 1, 1},
      {"Ctrl+Left from a word after a space and a bracket: the word before the space",
       Bracketed, 0, 6, VK_LEFT, Ctrl, 0, 1},
      {"Ctrl+Shift+Left from a word after a space and a bracket: back to the word before",
       Bracketed, 0, 6, VK_LEFT, CtrlShift, 0, 1, 0, 6},
      {"Ctrl+Left from before a bracket: the start of the word it closes", Bracketed, 0, 9,
       VK_LEFT, Ctrl, 0, 6},
      {"Ctrl+Left from a word after a bracket, a comma and a space: the bracket", Bracketed, 0,
       12, VK_LEFT, Ctrl, 0, 9},
      {"Ctrl+Shift+Left from a word after a semicolon and a space: the semicolon", Bracketed, 0,
       17, VK_LEFT, CtrlShift, 0, 15, 0, 17},
      {"Ctrl+Left from inside a word after a space: its start", Bracketed, 0, 14, VK_LEFT, Ctrl,
       0, 12},
      {"Ctrl+Shift+Left from before a bracket after a space: the word before", Bracketed, 0, 5,
       VK_LEFT, CtrlShift, 0, 1, 0, 5},
      {"Ctrl+Shift+Left over the space: the word before", Punctuated, 1, 3, VK_LEFT, CtrlShift, 1,
       1, 1, 3},
      {"Ctrl+Right in the last word: the item's end", Lines, 0, 10, VK_RIGHT, Ctrl, 0, 14},
      {"Ctrl+Right at a paragraph's end: the next one's start", Lines, 0, 14, VK_RIGHT, Ctrl, 1, 1},
      {"Ctrl+Right at the document's end: out to the right", Lines, 2, 4, VK_RIGHT, Ctrl, 2, 4, -1,
       -1, {lmdRight}},
      {"Up", Lines, 1, 5, VK_UP, NoMods, 0, 5},
      {"Down", Lines, 0, 5, VK_DOWN, NoMods, 1, 5},
      {"Down to a shorter line: its end", Lines, 1, 10, VK_DOWN, NoMods, 2, 4},
      {"Shift+Down", Lines, 0, 5, VK_DOWN, Shift, 1, 5, 0, 5},
      {"Up on the first line: out at the top, the caret stays", Lines, 0, 5, VK_UP, NoMods, 0, 5,
       -1, -1, {lmdUp}},
      {"Shift+Up on the first line: selected to the line's start", Lines, 0, 5, VK_UP, Shift, 0, 1,
       0, 5, {lmdUp}},
      {"Down on the last line: out at the bottom", Lines, 2, 2, VK_DOWN, NoMods, 2, 2, -1, -1,
       {lmdDown}},
      {"Shift+Down on the last line: selected to the line's end", Lines, 2, 2, VK_DOWN, Shift, 2,
       4, 2, 2, {lmdDown}},
      {"Up on a first line that starts with a list marker", Listed, 1, 2, VK_UP, NoMods, 1, 2, -1,
       -1, {lmdUp}},
      {"Ctrl+Shift+Up: the paragraph's start", Lines, 1, 5, VK_UP, CtrlShift, 1, 1, 1, 5},
      {"Ctrl+Shift+Up at a paragraph's start: the one before", Lines, 1, 1, VK_UP, CtrlShift, 0,
       1, 1, 1},
      {"Ctrl+Shift+Down: the next paragraph's start", Lines, 0, 5, VK_DOWN, CtrlShift, 1, 1, 0, 5},
      {"Ctrl+Shift+Down on the last line: selected to the end", Lines, 2, 1, VK_DOWN, CtrlShift,
       2, 4, 2, 1, {lmdDown}},
      {"Page Down near the end: the document's end", Lines, 0, 5, VK_NEXT, NoMods, 2, 4},
      {"Page Up near the start: the document's start", Lines, 2, 2, VK_PRIOR, NoMods, 0, 1},
      {"Shift+Page Down", Lines, 0, 5, VK_NEXT, Shift, 2, 4, 0, 5},
      {"Paragraph selection: Shift+Down takes the next paragraph whole", Lines, 0, 3, VK_DOWN,
       Shift, 2, 4, 0, 1, {}, paragraphSelection},
      {"Paragraph selection: Shift+Right too", Lines, 0, 3, VK_RIGHT, Shift, 2, 4, 0, 1, {},
       paragraphSelection},
  };
  for (const TKeyRow& r : rows) {
    SCOPED_TRACE(r.Name);
    TNavFixture f;
    r.Build(f);
    f.Ready();
    f.Data().SetCaretToItemPos(r.Item, r.Offs);
    ASSERT_EQ(f.Caret(), std::make_pair(r.Item, r.Offs));
    if (r.Prepare) r.Prepare(f);
    f.Press(r.Key, r.Mods);
    EXPECT_EQ(f.Caret(), std::make_pair(r.ToItem, r.ToOffs));
    int32_t s = -1, so = -1, e = -1, eo = -1;
    f.Editor->GetSelectionBounds(s, so, e, eo, false);
    if (r.SelItem >= 0) {
      EXPECT_TRUE(f.Editor->SelectionExists());
      EXPECT_EQ(std::make_pair(s, so), std::make_pair(r.SelItem, r.SelOffs));
      EXPECT_EQ(std::make_pair(e, eo), std::make_pair(r.ToItem, r.ToOffs));
    } else {
      EXPECT_FALSE(f.Editor->SelectionExists());
    }
    EXPECT_EQ(f.Out, r.Out);
    f.ExpectSystemCaretAtTheStop(r.Name);
    EXPECT_EQ(f.Data().UndoList->Count(), 0);
  }
}

// Up and Down keep the column through a shorter line; any other key forgets it.
TEST(EditorNavigation, UpAndDownKeepTheColumn) {
  TNavFixture f;
  f.Data().AddNL(L"aaaaaaaa", TEditorFixture::Plain, 0);
  f.Data().AddNL(L"aa", TEditorFixture::Plain, 0);
  f.Data().AddNL(L"aaaaaaaa", TEditorFixture::Plain, 0);
  f.Ready();
  f.Data().SetCaretToItemPos(0, 7);
  const std::pair<UINT, std::pair<int32_t, int32_t>> steps[] = {
      {VK_DOWN, {1, 3}}, {VK_DOWN, {2, 7}}, {VK_UP, {1, 3}}, {VK_UP, {0, 7}},
      {VK_DOWN, {1, 3}}, {VK_LEFT, {1, 2}}, {VK_DOWN, {2, 2}}, {VK_UP, {1, 2}},
  };
  for (const auto& [key, caret] : steps) {
    f.Press(key);
    EXPECT_EQ(f.Caret(), caret) << key;
  }
}

// A line wrapped inside an item: Right from its last stop goes to the next line's first,
// passing no character that shows (inside a word too long for the line the two stops are
// one text position; at a space the space the wrap hides is all there is between).
TEST(EditorNavigation, RightAcrossAWrapPassesNoCharacter) {
  const struct {
    const wchar_t* Text;
    bool InsideAWord;
  } rows[] = {
      {L"alpha beta gamma delta epsilon zeta eta theta", false},
      {L"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.InsideAWord);
    TNavFixture f(120, 200);
    f.Data().AddNL(r.Text, TEditorFixture::Plain, 0);
    f.Ready();
    ASSERT_GT(f.Data().DrawItems->Count(), 1);
    const int32_t next = f.Data().DrawItems->Get(1)->Offs;
    f.Data().SetCaretToItemPos(0, 1);
    f.Press(VK_END);
    const int32_t end = f.Editor->GetOffsetInCurItem();
    EXPECT_EQ(f.Data().CaretDrawItemNo, 0);
    ASSERT_LE(end, next);
    if (r.InsideAWord) {
      EXPECT_EQ(end, next);
    }
    for (int32_t i = end; i < next; ++i) EXPECT_EQ(r.Text[i - 1], L' ');
    f.Press(VK_RIGHT);
    EXPECT_EQ(f.Data().CaretDrawItemNo, 1);
    EXPECT_EQ(f.Data().CaretOffs, 0);
    EXPECT_EQ(f.Editor->GetOffsetInCurItem(), next);
    f.Press(VK_RIGHT);
    EXPECT_EQ(f.Editor->GetOffsetInCurItem(), next + 1);
    f.Press(VK_LEFT);
    f.Press(VK_LEFT);
    EXPECT_EQ(f.Data().CaretDrawItemNo, 0);
    EXPECT_EQ(f.Editor->GetOffsetInCurItem(), end);
    // Down and Up go between the lines of the item.
    f.Press(VK_HOME);
    f.Press(VK_DOWN);
    EXPECT_EQ(f.Data().CaretDrawItemNo, 1);
    f.Press(VK_UP);
    EXPECT_EQ(f.Caret(), std::make_pair(0, 1));
  }
}

// A picture that records what the editor asks of it and takes the caret when entered, as a
// table does with its cells.
class TCaretTakingItem : public TLMGraphicItemInfo {
 public:
  TCaretTakingItem(TPersistent* LMData, int Width, int Height)
      : TLMGraphicItemInfo(LMData, std::unique_ptr<TGraphic>(SmallPicture(Width, Height)),
                           lmvaBaseline) {}
  bool EnterItem(TLMEnterDirection From, int32_t Coord) override {
    Entered.emplace_back(From, Coord);
    return true;
  }
  void KeyDown(uint16_t Key, bool Shift) override { Keys.emplace_back(Key, Shift); }
  std::vector<std::pair<TLMEnterDirection, int32_t>> Entered;
  std::vector<std::pair<uint16_t, bool>> Keys;
};

TEST(EditorNavigation, AnItemThatTakesTheCaret) {
  TNavFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"abc", TEditorFixture::Plain, 0);
  auto* item = new TCaretTakingItem(&d, 100, 20);
  item->ParaNo = 0;
  d.AddItem(L"", item);  // item 1: a paragraph of its own
  d.AddNL(L"def", TEditorFixture::Plain, -1);
  d.AddNL(L"ghi", TEditorFixture::Plain, 0);
  f.Ready();
  const TLMDrawLineInfo* di = d.DrawItems->Get(item->DrawItemNo);
  // Right before it: it is entered from the left, the data's caret stays.
  d.SetCaretToItemPos(1, 0);
  f.Press(VK_RIGHT);
  ASSERT_EQ(item->Entered.size(), 1u);
  EXPECT_EQ(item->Entered.back(), std::make_pair(lmedLeft, 0));
  EXPECT_EQ(f.Caret(), std::make_pair(1, 0));
  // Left after it: from the right.
  d.SetCaretToItemPos(1, 1);
  f.Press(VK_LEFT);
  ASSERT_EQ(item->Entered.size(), 2u);
  EXPECT_EQ(item->Entered.back(), std::make_pair(lmedRight, 0));
  EXPECT_EQ(f.Caret(), std::make_pair(1, 1));
  // Down from the line above into it: from the top, at the caret's X within it.
  d.SetCaretToItemPos(0, 2);
  const int32_t x = d.CharEnds[static_cast<size_t>(d.CaretOffs)].X;
  f.Press(VK_DOWN);
  ASSERT_EQ(item->Entered.size(), 3u);
  EXPECT_EQ(item->Entered.back(), std::make_pair(lmedTop, x - di->Left));
  EXPECT_EQ(f.Caret(), std::make_pair(0, 2));
  // Up from the line below: from the bottom.
  d.SetCaretToItemPos(3, 2);
  const int32_t x2 = d.CharEnds[static_cast<size_t>(d.CaretOffs)].X;
  f.Press(VK_UP);
  ASSERT_EQ(item->Entered.size(), 4u);
  EXPECT_EQ(item->Entered.back(), std::make_pair(lmedBottom, x2 - di->Left));
  // With Shift the caret moves on and selects; nothing is entered.
  d.SetCaretToItemPos(1, 0);
  f.Press(VK_RIGHT, Shift);
  EXPECT_EQ(item->Entered.size(), 4u);
  EXPECT_EQ(f.Caret(), std::make_pair(1, 1));
  EXPECT_TRUE(f.Editor->SelectionExists());
  // A partially selected item (a table's cells) gets Shift and the arrows.
  f.Editor->Deselect();
  d.SetCaretToItemPos(0, 2);
  d.SetPartialSelectedItem(item);
  for (const UINT key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) f.Press(key, Shift);
  const std::vector<std::pair<uint16_t, bool>> keys = {
      {VK_LEFT, true}, {VK_UP, true}, {VK_RIGHT, true}, {VK_DOWN, true}};
  EXPECT_EQ(item->Keys, keys);
  d.SetPartialSelectedItem(nullptr);
  EXPECT_EQ(f.Caret(), std::make_pair(0, 2));
}

// Text turned by 90 degrees (as in a cell of a turned table): the arrows move as the text
// runs on the screen, so Right moves the caret as Up. The data answers the turn while a key is
// handled; laid out unturned, the moves compare with those of plain text.
class TTurnedData : public TLMEditLMData {
 public:
  using TLMEditLMData::TLMEditLMData;
  TLMDocRotation GetRotation() override { return Turned ? lmrot90 : lmrotNone; }
  bool Turned = false;
};

class TTurnedEdit : public TCustomLumetraEdit {
 public:
  TTurnedEdit()
      : TCustomLumetraEdit(nullptr, [](TCustomLumetra* v) { return new TTurnedData(v); }) {}
  ~TTurnedEdit() override { Destroying(); }
  TTurnedData& Data() { return static_cast<TTurnedData&>(EditData()); }

 protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    Data().Turned = true;
    Rotation = Data().GetRealRotation(false);
    TCustomLumetraEdit::KeyDown(Key, Shift);
    Data().Turned = false;
  }

 public:
  TLMDocRotation Rotation = lmrotNone;
};

TEST(EditorNavigation, RightInTurnedTextActsAsUp) {
  THostWindow host(300, 200);
  TTurnedEdit editor;
  auto* style = new TLMStyle(&editor);
  editor.SetStyle(style);
  editor.SetParentWindow(host.Handle());
  editor.SetBounds(0, 0, 300, 200);
  editor.GetHandle();
  editor.Clear();
  TLMEditLMData& d = editor.EditData();
  d.AddNL(L"one two three", 0, 0);
  d.AddNL(L"one two three", 0, 0);
  editor.Format();
  const auto caret = [&] {
    return std::make_pair(editor.GetCurItemNo(), editor.GetOffsetInCurItem());
  };
  d.SetCaretToItemPos(1, 5);
  PressKey(editor.GetHandle(), VK_RIGHT);  // as Up
  EXPECT_EQ(editor.Rotation, lmrot90);
  EXPECT_EQ(caret(), std::make_pair(0, 5));
  PressKey(editor.GetHandle(), VK_LEFT);  // as Down
  EXPECT_EQ(caret(), std::make_pair(1, 5));
  PressKey(editor.GetHandle(), VK_DOWN);  // as Right
  EXPECT_EQ(caret(), std::make_pair(1, 6));
  PressKey(editor.GetHandle(), VK_UP);  // as Left
  EXPECT_EQ(caret(), std::make_pair(1, 5));
}

// Many paragraphs, one line each.
void Tall(TNavFixture& f, int Paragraphs) {
  for (int i = 0; i < Paragraphs; ++i)
    f.Data().AddNL(L"paragraph " + std::to_wstring(i), TEditorFixture::Plain, 0);
}

// Page Down repeated past the end walks the caret down to the document's end and stays
// there; Page Up back to its start.
TEST(EditorNavigation, PageDownRepeatedPastTheEnd) {
  test::TWatchdog watchdog(std::chrono::seconds(60));
  TNavFixture f;
  Tall(f, 200);
  f.Ready();
  const int32_t last = f.Data().GetItemCount() - 1;
  f.Data().SetCaretToItemPos(0, 1);
  watchdog.Arm("Page Down repeated");
  int32_t item = 0, moves = 0;
  for (int i = 0; i < 100; ++i) {
    f.Press(VK_NEXT);
    const int32_t now = f.Editor->GetCurItemNo();
    ASSERT_GE(now, item);
    moves += now > item;
    item = now;
  }
  EXPECT_GT(moves, 5);  // by pages, not at once
  EXPECT_EQ(f.Caret(), std::make_pair(last, f.Data().GetOffsAfterItem(last)));
  f.ExpectSystemCaretAtTheStop("after Page Down");
  for (int i = 0; i < 100; ++i) f.Press(VK_PRIOR);
  EXPECT_EQ(f.Caret(), std::make_pair(0, 1));
  watchdog.Disarm();
  EXPECT_EQ(f.Data().UndoList->Count(), 0);
}

// The view scrolled far away from the caret (by the scroll bar): Page Down from above and
// Page Up from below take the caret no further than half a page past its own line, and Page
// Down brings the line it lands on to the view's top.
TEST(EditorNavigation, PageKeysWithTheViewFarFromTheCaret) {
  test::TWatchdog watchdog(std::chrono::seconds(60));
  TNavFixture f;
  Tall(f, 200);
  f.Ready();
  TLMEditLMData& d = f.Data();
  const int32_t lineHeight = d.DrawItems->Get(1)->Top - d.DrawItems->Get(0)->Top;
  ASSERT_GT(lineHeight, 0);
  const int32_t halfPage = d.GetHeight() / 2 / lineHeight + 1;
  watchdog.Arm("Page Down, the view above the caret");
  d.SetCaretToItemPos(150, 1);
  f.Editor->ScrollTo(0);
  ASSERT_EQ(d.GetVOffs(), 0);
  f.Press(VK_NEXT);
  EXPECT_GT(f.Editor->GetCurItemNo(), 150);
  EXPECT_LE(f.Editor->GetCurItemNo(), 150 + halfPage);
  EXPECT_EQ(d.GetVOffs(), d.DrawItems->Get(d.CharEnds[0].DrawItemNo)->Top);
  watchdog.Arm("Page Up, the view below the caret");
  d.SetCaretToItemPos(50, 1);
  f.Editor->ScrollTo(d.DocumentHeight);
  ASSERT_GT(d.GetVOffs(), d.DrawItems->Get(60)->Top);
  f.Press(VK_PRIOR);
  EXPECT_LT(f.Editor->GetCurItemNo(), 50);
  EXPECT_GE(f.Editor->GetCurItemNo(), 50 - halfPage);
  watchdog.Disarm();
}

// A window of no height (a collapsed window, a cell editor not laid out yet) and windows of
// one to three pixels: Page Up and Page Down end; below two pixels they go to the document's
// ends at once.
TEST(EditorNavigation, PageKeysInAWindowOfNoHeight) {
  test::TWatchdog watchdog(std::chrono::seconds(20));
  for (const int height : {0, 1, 2, 3}) {
    SCOPED_TRACE(height);
    TNavFixture f(300, height);
    Tall(f, 60);
    f.Ready();
    ASSERT_EQ(f.Data().GetHeight(), height);
    const int32_t last = f.Data().GetItemCount() - 1;
    watchdog.Arm("Page keys at height " + std::to_string(height));
    f.Data().SetCaretToItemPos(30, 3);
    f.Press(VK_NEXT);
    if (height < 2)
      EXPECT_EQ(f.Caret(), std::make_pair(last, f.Data().GetOffsAfterItem(last)));
    else
      EXPECT_GT(f.Editor->GetCurItemNo(), 30);
    f.Data().SetCaretToItemPos(30, 3);
    f.Press(VK_PRIOR);
    if (height < 2)
      EXPECT_EQ(f.Caret(), std::make_pair(0, 1));
    else
      EXPECT_LT(f.Editor->GetCurItemNo(), 30);
    for (int i = 0; i < 80; ++i) f.Press(VK_NEXT, i % 2 ? Shift : NoMods);
    EXPECT_EQ(f.Editor->GetCurItemNo(), last);
    for (int i = 0; i < 80; ++i) f.Press(VK_PRIOR);
    EXPECT_EQ(f.Caret(), std::make_pair(0, 1));
    watchdog.Disarm();
  }
}

// What a scroll by Page Down leaves under the resting mouse answers as if the mouse had moved
// there: a link scrolled under it is hovered (OnLMMouseMove names it). With the mouse below
// the window nothing is. The host is hidden, so that no real mouse message comes, and moved so
// that the mouse rests where each row wants it (another test program may move the mouse: the
// row is tried again then).
TEST(EditorNavigation, PageDownHoversTheLinkScrolledUnderTheMouse) {
  const struct {
    const char* Name;
    POINT At;  // the mouse in the editor's client coordinates
    bool Hovers;
  } rows[] = {{"over the window", {10, 150}, true}, {"below the window", {10, 210}, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    bool done = false;
    for (int attempt = 0; attempt < 5 && !done; ++attempt) {
      TNavFixture f;
      for (int k = 0; k < 60; ++k)
        f.Data().AddNLWTag(L"link " + std::to_wstring(k), TEditorFixture::Link, 0,
                           L"https://example.com/");
      f.Ready();
      f.Editor->SetReadOnly(true);  // links answer the mouse without Ctrl
      ::ShowWindow(f.Host.Handle(), SW_HIDE);
      f.Data().SetCaretToItemPos(0, 1);
      std::vector<int32_t> hovered;
      f.Editor->OnLMMouseMove = [&](TObject*, int32_t id) { hovered.push_back(id); };
      POINT mouse{};
      ASSERT_TRUE(::GetCursorPos(&mouse));
      // Messages carry where the mouse was, as the window system last heard of it: on this
      // display no hand moves the mouse, so it is told where the mouse rests.
      ::SetCursorPos(mouse.x, mouse.y);
      POINT origin{};
      ::ClientToScreen(f.Handle(), &origin);
      RECT host{};
      ::GetWindowRect(f.Host.Handle(), &host);
      ::SetWindowPos(f.Host.Handle(), nullptr, host.left + mouse.x - origin.x - r.At.x,
                     host.top + mouse.y - origin.y - r.At.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      const int32_t vOffsBefore = f.Data().GetVOffs();
      f.Press(VK_NEXT);
      POINT after{};
      ::GetCursorPos(&after);
      if (after.x != mouse.x || after.y != mouse.y) continue;
      done = true;
      ASSERT_GT(f.Data().GetVOffs(), vOffsBefore);
      if (!r.Hovers) {
        EXPECT_TRUE(hovered.empty());
        continue;
      }
      // The item whose line now lies under the mouse.
      const int32_t y = r.At.y + f.Data().GetVOffs();
      int32_t under = -1;
      for (int32_t i = 0; i < f.Data().DrawItems->Count(); ++i) {
        const auto* di = f.Data().DrawItems->Get(i);
        if (di->Top <= y && y < di->Top + di->Height) under = di->ItemNo;
      }
      ASSERT_GT(under, 0);
      ASSERT_FALSE(hovered.empty());
      EXPECT_EQ(f.Data().GetJumpPointItemNo(hovered.back()), under);
      EXPECT_TRUE(f.Data().State.Contains(lmstDrawHover));
    }
    EXPECT_TRUE(done) << "the mouse never rested";
  }
}

}  // namespace
}  // namespace lectara::edittest
