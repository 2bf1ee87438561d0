// Live spelling while the editor is used through its keys: the marks stay those of a check of
// the final document, recheck mode after typing in a checked item, and the editor's own
// hooks (the misspelled word at the caret reaching past its text).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "EditorTestHelpers.h"
#include "common/ClipboardPut.h"
#include "common/SpellingCheck.h"
#include "tables/LMTable.h"
#include "viewer/LMThread.h"

namespace lectara::edittest {
namespace {

using test::TSpan;

constexpr DWORD PassTimeoutMs = 30000;  // a safety net: a hung thread fails, never hangs

// The recorder outlives the editor: the thread may still be asking when a test ends, and the
// editor ends it as it goes.
struct TSpellRecorderHolder {
  test::TSpellingRecorder Recorder;
};

struct TSpellEditor : TSpellRecorderHolder, TEditorFixture {
  TSpellEditor() : TEditorFixture(400, 300) {
    Editor->OnSpellingCheck = [this](TCustomLumetra*, const std::wstring& Word, int32_t,
                                     bool& Misspelled) { Recorder.Ask(Word, Misspelled); };
  }
  void Start() {
    Editor->Format();
    Editor->StartLiveSpelling();
    ASSERT_NE(Editor->GetWordEnumThread(), nullptr);
  }
  bool WaitQuiet() {
    TLMWordEnumThread* thread = Editor->GetWordEnumThread();
    return thread && thread->WaitForPassEnd(PassTimeoutMs);
  }
  // Every text item carries exactly the marks of a check of the whole document, the cells of
  // its tables included.
  void ExpectMarksOfAFreshCheck(const std::string& Where) {
    if (const std::string fault = MarksFault(Data()); !fault.empty()) ADD_FAILURE() << Where << fault;
  }
  static std::string MarksFault(TCustomLMData& D) {
    for (int32_t i = 0; i < D.GetItemCount(); ++i) {
      if (auto* table = dynamic_cast<TLMTableItemInfo*>(D.GetItem(i))) {
        for (int32_t r = 0; r < table->GetRowCount(); ++r)
          for (int32_t c = 0; c < table->GetColCount(); ++c)
            if (TLMTableCellData* cell = table->GetCells(r, c))
              if (std::string fault = MarksFault(*cell); !fault.empty())
                return " (cell " + std::to_string(r) + "," + std::to_string(c) + ")" + fault;
        continue;
      }
      const std::set<TSpan> expected = test::ExpectedMarks(D, i);
      const std::set<TSpan> actual = test::MarksOf(*D.GetItem(i));
      if (expected != actual) {
        const auto show = [](const std::set<TSpan>& Spans) {
          std::string out;
          for (const auto& [offs, len] : Spans)
            out += " " + std::to_string(offs) + "+" + std::to_string(len);
          return out;
        };
        return ": item " + std::to_string(i) + " \"" + std::string(D.GetItemTextA(i)) +
               "\" has marks" + show(actual) + ", a fresh check gives" + show(expected);
      }
    }
    return {};
  }
  // Keys go where the system sends them: to the focused window, a cell's editor when one is
  // open.
  HWND Target() {
    HWND focus = ::GetFocus();
    return focus && (focus == Handle() || ::IsChild(Handle(), focus)) ? focus : Handle();
  }
  void Char(wchar_t c) {
    ::PostMessageW(Target(), WM_CHAR, c, 1);
    test::PumpKeyMessages();
  }
  void Key(UINT Vk, test::TKeyMods Mods = {}) { test::PressKey(Target(), Vk, Mods); }
};

// Random typing, deleting, pasting, moving and undoing through key messages; whenever the
// thread has become quiet the marks are those of a check made afresh on one thread.
TEST(LiveSpellingEdit, MarksEqualACheckOfTheFinalDocument) {
  const char* env = std::getenv("LECTARA_SPELL_EDITS");
  const int edits = env ? std::max(1, std::atoi(env)) : 400;
  TSpellEditor f;
  f.Recorder.OddIsWrong = true;
  for (const wchar_t* line : {L"the quick brown fox jumps", L"over the lazy dog's back",
                              L"rock&roll and don't stop won\x2019t", L"one two three four five six"})
    f.Data().AddNL(line, TEditorFixture::Plain, 0);
  // A table the caret moves into: its cells are edited in their own editors.
  const auto newTable = [&f] {
    auto* table = new TLMTableItemInfo(2, 2, &f.Data());
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 2; ++c) {
        TLMTableCellData* cell = table->GetCells(r, c);
        cell->Clear();
        cell->AddNL(r == c ? L"teh cell word" : L"anothr cell it's", TEditorFixture::Plain, 0);
      }
    return table;
  };
  f.Data().AddItem(L"", newTable());
  f.Data().AddNL(L"after the table words", TEditorFixture::Plain, 0);
  f.Focus();
  test::PutOnClipboard(f.Handle(), {{CF_UNICODETEXT, test::WideClipText(L"pasted word&more it's")}});
  f.Start();
  ASSERT_TRUE(f.WaitQuiet());
  f.ExpectMarksOfAFreshCheck("first pass");
  TRandom rnd(20261214);
  const wchar_t typed[] = L"abcdefghij  '\x2019&";
  // Into the table's last row, from the start of the line after it: the next edits go to a
  // cell. A table the edits deleted is inserted again at the document's end first.
  const auto intoTable = [&] {
    TLMEditLMData& d = f.Data();
    int32_t t = -1;
    for (int32_t i = 0; i < d.GetItemCount() && t < 0; ++i)
      if (dynamic_cast<TLMTableItemInfo*>(d.GetItem(i))) t = i;
    if (t < 0) {
      f.Key(VK_END, {true, false, false});
      ASSERT_TRUE(f.Editor->InsertItem(L"", newTable()));
      f.Char(L'w');
      t = d.GetItemCount() - 2;
    }
    if (t + 1 < d.GetItemCount()) {
      d.SetCaretToItemPos(t + 1, d.GetOffsBeforeItem(t + 1));
      f.Key(VK_UP);
    }
  };
  for (int op = 1; op <= edits; ++op) {
    const int r = rnd.Below(106);
    if (r >= 100) {
      if (!f.Editor->GetInplaceEditor()) intoTable();
    } else if (r < 40) {
      f.Char(typed[rnd.Below(static_cast<int32_t>(std::size(typed) - 1))]);
    } else if (r < 50) {
      f.Key(VK_BACK);
    } else if (r < 58) {
      f.Key(VK_DELETE);
    } else if (r < 75) {
      const UINT moves[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END};
      f.Key(moves[rnd.Below(6)], {rnd.Chance(30), false, false});
    } else if (r < 82) {
      f.Key(VK_RETURN);
    } else if (r < 90) {
      f.Key('Z', {true, false, false});
    } else if (r < 95) {
      f.Key('V', {true, false, false});
    } else {
      // A selection typed over.
      f.Key(VK_LEFT, {false, true, false});
      f.Key(VK_LEFT, {false, true, false});
      f.Char(L'x');
    }
    if (op % 50 == 0 || op == edits) {
      // Moving the caret lets the item it was in be checked again.
      f.Key(VK_HOME, {true, false, false});
      ASSERT_TRUE(f.WaitQuiet()) << op;
      f.ExpectMarksOfAFreshCheck("after edit " + std::to_string(op));
      if (rnd.Chance(60)) intoTable();
    }
  }
}

TEST(LiveSpellingEdit, TypingInACheckedItemRechecksItsUnmarkedWordsWhenTheCaretLeaves) {
  TSpellEditor f;
  f.Recorder.Wrong = {L"teh"};
  f.Data().AddNL(L"teh cat sat", TEditorFixture::Plain, 0);
  f.Data().AddNL(L"next line", TEditorFixture::Plain, 0);
  f.Focus();
  f.Start();
  ASSERT_TRUE(f.WaitQuiet());
  f.Recorder.TakeAsked();
  // "cat" becomes "cats": no mark moves, the word is only noted as changed.
  f.Data().SetCaretToItemPos(0, 8);
  f.Char(L's');
  ASSERT_TRUE(f.WaitQuiet());
  EXPECT_TRUE(f.Recorder.TakeAsked().empty());
  EXPECT_EQ(test::MarksOf(*f.Data().GetItem(0)), (std::set<TSpan>{{1, 3}}));
  // Leaving the item: its unmarked words are asked again, the marked one keeps its mark
  // unasked, and the next item is passed.
  f.Key(VK_DOWN);
  ASSERT_TRUE(f.WaitQuiet());
  EXPECT_EQ(f.Recorder.TakeAsked(), (std::vector<std::wstring>{L"cats", L"sat"}));
  EXPECT_EQ(test::MarksOf(*f.Data().GetItem(0)), (std::set<TSpan>{{1, 3}}));
}

// The caret leaves a typed-in item of the root without a check there (a program opens a cell's
// editor) and moves on in the cell: the move checks the root's item, not the cell's.
TEST(LiveSpellingEdit, AMoveInACellsEditorChecksTheRootItemTypedIn) {
  TSpellEditor f;
  f.Recorder.Wrong = {L"teh"};
  f.Data().AddNL(L"teh cat sat", TEditorFixture::Plain, 0);
  auto* table = new TLMTableItemInfo(1, 1, &f.Data());
  table->GetCells(0, 0)->Clear();
  table->GetCells(0, 0)->AddNL(L"cell word", TEditorFixture::Plain, 0);
  f.Data().AddItem(L"", table);
  f.Focus();
  f.Start();
  ASSERT_TRUE(f.WaitQuiet());
  f.Data().SetCaretToItemPos(0, 8);
  f.Char(L's');  // "cats"
  ASSERT_TRUE(f.WaitQuiet());
  f.Recorder.TakeAsked();
  table->EditCell(0, 0);
  ASSERT_NE(f.Editor->GetInplaceEditor(), nullptr);
  f.Key(VK_RIGHT);
  ASSERT_TRUE(f.WaitQuiet());
  const std::vector<std::wstring> asked = f.Recorder.TakeAsked();
  EXPECT_NE(std::find(asked.begin(), asked.end(), L"cats"), asked.end());
  EXPECT_EQ(test::MarksOf(*f.Data().GetItem(0)), (std::set<TSpan>{{1, 3}}));
}

TEST(LiveSpellingEdit, DeletingInsideAMarkedWordRemovesItsMarkAndRechecksTheItem) {
  TSpellEditor f;
  f.Recorder.Wrong = {L"teh", L"bda"};
  f.Data().AddNL(L"teh cat bad", TEditorFixture::Plain, 0);
  f.Focus();
  f.Start();
  ASSERT_TRUE(f.WaitQuiet());
  EXPECT_EQ(test::MarksOf(*f.Data().GetItem(0)), (std::set<TSpan>{{1, 3}}));
  f.Recorder.Wrong = {L"teh", L"th"};
  f.Recorder.TakeAsked();
  f.Data().SetCaretToItemPos(0, 3);  // after "te"
  f.Key(VK_BACK);                    // "th cat bad"
  ASSERT_TRUE(f.WaitQuiet());
  EXPECT_EQ(f.Recorder.TakeAsked(), (std::vector<std::wstring>{L"th", L"cat", L"bad"}));
  EXPECT_EQ(test::MarksOf(*f.Data().GetItem(0)), (std::set<TSpan>{{1, 2}}));
}

TEST(LiveSpellingEdit, AMisspellingThatReachesPastTheTextIsCutAtItsEnd) {
  TSpellEditor f;
  f.Data().AddNL(L"short wrod", TEditorFixture::Plain, 0);
  f.Data().GetItem(0)->AddMisspelling(7, 40);
  f.Editor->Format();
  f.Data().SetCaretToItemPos(0, 8);
  std::wstring word;
  int32_t style = -1;
  ASSERT_TRUE(f.Editor->GetCurrentMisspelling(true, word, style));
  EXPECT_EQ(word, L"wrod");
  int32_t startNo = 0, startOffs = 0, endNo = 0, endOffs = 0;
  f.Data().GetSelectionBounds(startNo, startOffs, endNo, endOffs, true);
  EXPECT_EQ(endOffs, 11);
}

// A selection deleted from inside an item to its end takes marked words with it: their marks
// go too, in the root and in a cell's editor, and after that editor has closed.
TEST(LiveSpellingEdit, DeletingASelectionDropsTheMarksOfTheWordsItTook) {
  for (const bool inCell : {false, true}) {
    SCOPED_TRACE(inCell ? "in a cell" : "in the root");
    TSpellEditor f;
    f.Recorder.Wrong = {L"cell", L"word"};
    f.Data().AddNL(L"first line", TEditorFixture::Plain, 0);
    TLMTableItemInfo* table = nullptr;
    if (inCell) {
      table = new TLMTableItemInfo(1, 1, &f.Data());
      table->GetCells(0, 0)->Clear();
      table->GetCells(0, 0)->AddNL(L"teh cell word", TEditorFixture::Plain, 0);
      f.Data().AddItem(L"", table);
    } else {
      f.Data().AddNL(L"teh cell word", TEditorFixture::Plain, 0);
    }
    f.Data().AddNL(L"last line", TEditorFixture::Plain, 0);
    // The edited item, read where it is now (a cell's items live in its editor while it is
    // open).
    const auto edited = [&]() -> TCustomLMItemInfo& {
      return table ? *table->GetCells(0, 0)->GetLMData()->GetItem(0) : *f.Data().GetItem(1);
    };
    f.Focus();
    f.Start();
    ASSERT_TRUE(f.WaitQuiet());
    ASSERT_EQ(test::MarksOf(edited()), (std::set<TSpan>{{5, 4}, {10, 4}}));
    if (table) {
      table->EditCell(0, 0);
      ASSERT_NE(f.Editor->GetInplaceEditor(), nullptr);
      f.Key(VK_HOME);
    } else {
      f.Data().SetCaretToItemPos(1, 1);
    }
    f.Key(VK_RIGHT);
    f.Key(VK_RIGHT);
    f.Key(VK_END, {false, true, false});
    f.Key(VK_DELETE);  // "te" is left
    ASSERT_TRUE(f.WaitQuiet());
    EXPECT_EQ(test::MarksOf(edited()), std::set<TSpan>{});
    f.Key(VK_HOME, {true, false, false});
    ASSERT_TRUE(f.WaitQuiet());
    EXPECT_EQ(f.Editor->GetInplaceEditor(), nullptr);
    EXPECT_EQ(test::MarksOf(edited()), std::set<TSpan>{});
  }
}

// The thread frees an item's marks when it starts checking the item again, while the window
// paints them: a paint reads only marks that are there (a freed one faults under the page
// heap, LECTARA_PAGE_HEAP=1).
TEST(LiveSpellingEdit, AWindowPaintedWhileTheThreadReplacesMarksReadsNoFreedOne) {
  TSpellEditor f;
  f.Recorder.OddIsWrong = true;
  for (int line = 0; line < 12; ++line)
    f.Data().AddNL(L"teh qiuck brwon fox jmups oevr the lzay dgo", TEditorFixture::Plain, 0);
  f.Start();
  ASSERT_TRUE(f.WaitQuiet());
  TLMWordEnumThread* thread = f.Editor->GetWordEnumThread();
  for (int pass = 1; pass <= 20; ++pass) {
    thread->Stop(true, false);
    // Every item is checked afresh, its marks shown until the thread gets there.
    for (int32_t i = 0; i < f.Data().GetItemCount(); ++i)
      f.Data().GetItem(i)->ItemState.Exclude(TLMItemState::lmisSpellChecked);
    f.Editor->LaterSetBackLiveSpellingTo(&f.Data(), 0, 0);
    thread->ContinueCheckWithoutResuming();
    thread->DoContinueCheck();
    while (!thread->IsSuspended()) {
      ::RedrawWindow(f.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      TThread::CheckSynchronize(0);
    }
    f.ExpectMarksOfAFreshCheck("pass " + std::to_string(pass));
  }
}


// A document whose words are mostly in one table: the thread spends its pass in the cells.
void FillTableDocument(TSpellEditor& f, int32_t Rows, int32_t Cols, int32_t Lines,
                       TLMTableItemInfo*& Table) {
  f.Data().AddNL(L"start", TEditorFixture::Plain, 0);
  Table = new TLMTableItemInfo(Rows, Cols, &f.Data());
  for (int32_t r = 0; r < Rows; ++r)
    for (int32_t c = 0; c < Cols; ++c) {
      TLMTableCellData* cell = Table->GetCells(r, c);
      cell->Clear();
      for (int32_t line = 0; line < Lines; ++line)
        cell->AddNL(L"teh qiuck brwon fox jmups oevr the lzay dgo", TEditorFixture::Plain, 0);
    }
  f.Data().AddItem(L"", Table);
  f.Data().AddNL(L"end", TEditorFixture::Plain, 0);
}

// Every item of the document and its cells is checked afresh from the start, at once.
void CheckAllAgain(TSpellEditor& f) {
  TLMWordEnumThread* thread = f.Editor->GetWordEnumThread();
  thread->Stop(true, false);
  int32_t unused = 0;
  f.Data().EnumItems(
      [](TCustomLMData* Data, int32_t ItemNo, int32_t&, const std::wstring&, bool&) {
        Data->GetItem(ItemNo)->ItemState.Exclude(TLMItemState::lmisSpellChecked);
      },
      unused, std::wstring());
  f.Editor->LaterSetBackLiveSpellingTo(&f.Data(), 0, 0);
  thread->ContinueCheckWithoutResuming();
  thread->DoContinueCheck();
}

// The thread reads a cell's items through the cell's editor while one is open; opening and
// closing it moves them and frees the editor's document. The thread is out of the cell
// meanwhile (a freed read faults under the page heap, LECTARA_PAGE_HEAP=1).
TEST(LiveSpellingEdit, ACellsEditorOpenedAndClosedWhileTheThreadChecksReadsNoFreedItem) {
  TSpellEditor f;
  f.Recorder.OddIsWrong = true;
  TLMTableItemInfo* table = nullptr;
  FillTableDocument(f, 2, 2, 6, table);
  f.Focus();
  f.Start();
  ASSERT_TRUE(f.WaitQuiet());
  TLMWordEnumThread* thread = f.Editor->GetWordEnumThread();
  for (int pass = 1; pass <= 6; ++pass) {
    CheckAllAgain(f);
    for (int step = 0; step < 40 && !thread->IsSuspended(); ++step) {
      TThread::CheckSynchronize(0);
      if (step % 3 == 2)
        f.Editor->DestroyInplace();
      else
        table->EditCell(step % 2, (step / 2) % 2);
    }
    f.Editor->DestroyInplace();
    ASSERT_TRUE(f.WaitQuiet()) << pass;
    f.ExpectMarksOfAFreshCheck("pass " + std::to_string(pass));
  }
}

// An editor destroyed while a cell's editor is open and the thread checks that cell: the
// thread ends before the cell gets its items back and its editor goes.
TEST(LiveSpellingEdit, AnEditorDestroyedWithACellsEditorOpenEndsTheThreadFirst) {
  TSpellEditor f;
  TLMTableItemInfo* table = nullptr;
  FillTableDocument(f, 1, 1, 60, table);
  f.Focus();
  f.Editor->Format();
  table->EditCell(0, 0);
  ASSERT_NE(f.Editor->GetInplaceEditor(), nullptr);
  TCustomLumetraEdit* editor = f.Editor.get();
  int ended = 0;
  bool threadAtEndEdit = true;
  table->OnCellEndEdit = [&](TLMTableItemInfo*, int32_t, int32_t, bool) {
    ++ended;
    threadAtEndEdit = editor->GetWordEnumThread() != nullptr;
  };
  f.Start();
  // "start", then the cell's words.
  while (f.Recorder.Calls.load() < 40) ::SwitchToThread();
  f.Editor.reset();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(threadAtEndEdit);
}

std::wstring RepeatedWord(const std::wstring& Word, int Count) {
  std::wstring text;
  for (int i = 0; i < Count; ++i) text += Word + L" ";
  return text;
}

// The misspelled word at the caret is looked up while the thread starts on its item again,
// which frees the item's marks first: the lookup reads no freed mark (page heap).
TEST(LiveSpellingEdit, TheMisspellingAtTheCaretIsReadWhileTheThreadReplacesTheMarks) {
  TSpellEditor f;
  f.Recorder.Wrong = {L"teh"};
  f.Data().AddNL(RepeatedWord(L"teh", 300), TEditorFixture::Plain, 0);
  f.Focus();
  f.Start();
  ASSERT_TRUE(f.WaitQuiet());
  ASSERT_EQ(test::MarksOf(*f.Data().GetItem(0)).size(), 300u);
  f.Data().SetCaretToItemPos(0, 1);
  TLMWordEnumThread* thread = f.Editor->GetWordEnumThread();
  for (int pass = 1; pass <= 6; ++pass) {
    thread->Stop(true, false);
    f.Data().GetItem(0)->ItemState.Exclude(TLMItemState::lmisSpellChecked);
    f.Editor->LaterSetBackLiveSpellingTo(&f.Data(), 0, 0);
    thread->ContinueCheckWithoutResuming();
    thread->DoContinueCheck();
    // The thread clears the item's marks as it starts on it, and then waits to mark its first
    // word until the wait below serves it.
    std::wstring word;
    int32_t style = -1;
    for (int look = 0; look < 100; ++look) {
      f.Editor->GetCurrentMisspelling(false, word, style);
      TPoint p{0, 0};
      f.Editor->AdjustPopupMenuPos(p);
    }
    ASSERT_TRUE(f.WaitQuiet()) << pass;
    EXPECT_EQ(test::MarksOf(*f.Data().GetItem(0)).size(), 300u) << pass;
  }
}

// A word the user accepts loses its marks everywhere while the thread rechecks an item, reading
// which of its words are marked: it reads no freed mark (page heap), and the accepted word
// ends without marks.
TEST(LiveSpellingEdit, AWordValidatedWhileTheThreadRechecksLeavesNoFreedMarkToRead) {
  TSpellEditor f;
  f.Data().AddNL(RepeatedWord(L"teh", 300), TEditorFixture::Plain, 0);
  f.Focus();
  f.Start();
  ASSERT_TRUE(f.WaitQuiet());
  TLMWordEnumThread* thread = f.Editor->GetWordEnumThread();
  TCustomLMItemInfo* item = f.Data().GetItem(0);
  const std::wstring text = f.Data().GetItemTextW(0);
  for (int pass = 1; pass <= 10; ++pass) {
    thread->Stop(true, false);
    // Marked as a check with "teh" wrong would leave it; the user then accepts the word.
    for (const auto& [span, word] : test::SplitWords(text, f.Data().GetDelimiters()))
      item->AddMisspelling(span.first, span.second);
    thread->RecheckItem(&f.Data(), 0);
    thread->ContinueCheckWithoutResuming();
    thread->DoContinueCheck();
    f.Editor->LiveSpellingValidateWord(L"teh");
    ASSERT_TRUE(f.WaitQuiet()) << pass;
    EXPECT_EQ(test::MarksOf(*item), std::set<TSpan>{}) << pass;
  }
}

}  // namespace
}  // namespace lectara::edittest
