// End to end: the editor host drives an editor with real window messages. Each row is a
// script: an optional change made through the API first (what the script then undoes), the
// steps, the lines the steps must write (prefixes), and a check of the document afterwards.
// Typing and the editing keys add their rows here as they come.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/ClipboardPut.h"
#include "common/ClipboardReadBack.h"
#include "common/RichEditReadBack.h"
#include "common/TempFiles.h"
#include "document/LMMarkerItem.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "editor/LMTInplace.h"
#include "foundation/LMClasses.h"
#include "foundation/LMStr.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.Random.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.Templates.h"
#include "tables/LMTable.h"
#include "tools/EditorHost.h"

namespace lectara::edittest {
namespace {

using tools::TEditorHost;

using testing_files::FileBytes;
using testing_files::TempPath;

const std::wstring Sample = L"" LECTARA_SAMPLES "\\sample.lmf";

// One change through the editing data: "Edited " in front of the first text item, one group.
void EditFirstText(TEditorHost& Host) {
  TLMEditLMData& d = Host.Editor().EditData();
  int32_t item = 0;
  while (item < d.GetItemCount() && d.GetItem(item)->StyleNo < 0) ++item;
  ASSERT_LT(item, d.GetItemCount());
  const bool unicode = d.GetItem(item)->ItemOptions.Contains(TLMItemOption::lmioUnicode);
  d.BeginUndoSequence(lmutModifyItem, true);
  d.Do_InsertSubstring(item, 1,
                       unicode ? TLMRawByteString("E\0d\0i\0t\0e\0d\0 \0", 14) : "Edited ");
  d.EndUndoSequence();
  Host.Editor().Change();
  Host.Editor().Format();
}

enum class TAfter { Start, Changed };

// The lines the steps wrote begin with the prefixes, one each, in order.
void ExpectLinesBeginWith(const std::vector<std::wstring>& Lines,
                          const std::vector<std::wstring>& Prefixes) {
  ASSERT_EQ(Lines.size(), Prefixes.size());
  for (size_t i = 0; i < Lines.size(); ++i)
    EXPECT_EQ(Lines[i].substr(0, Prefixes[i].size()), Prefixes[i]) << Lines[i];
}

struct THostRow {
  const char* Name;
  std::wstring File;  // empty: an empty document
  std::function<void(TEditorHost&)> Prepare;
  std::vector<std::wstring> Steps;
  std::vector<std::wstring> Lines;  // prefixes of the lines written, in order
  TAfter After;  // the LMF at the end: as opened, or as the prepared change left it
};

TEST(EditorHost, Scripts) {
  const std::vector<THostRow> rows = {
      {"an empty document has a paragraph and a caret", L"", nullptr, {L"caret"},
       {L"caret: item 0 offset 1"}, TAfter::Start},
      {"undo by Ctrl+Z", Sample, EditFirstText, {L"key:z+ctrl"}, {}, TAfter::Start},
      {"undo and redo by keys", Sample, EditFirstText, {L"key:z+ctrl", L"key:z+ctrl+shift"}, {},
       TAfter::Changed},
      {"undo by Alt+BackSpace, redo by Alt+Shift+BackSpace", Sample, EditFirstText,
       {L"key:back+alt", L"key:back+alt+shift"}, {}, TAfter::Changed},
      {"undo and redo by messages", Sample, EditFirstText, {L"undo", L"redo", L"undo"}, {},
       TAfter::Start},
      {"Ctrl+Alt+Z does nothing", Sample, EditFirstText, {L"key:z+ctrl+alt"}, {}, TAfter::Changed},
      {"the caret follows the selection", Sample, nullptr,
       {L"select:0,1,0,1", L"caret", L"select:0,1,0,3", L"caret"},
       {L"caret: item 0 offset 1 at ", L"caret: item 0 offset 3 at "}, TAfter::Start},
      {"the caret comes back with the undone group", Sample,
       [](TEditorHost& h) {
         h.RunStep(L"select:0,2,0,2");
         EditFirstText(h);
         h.RunStep(L"select:0,1,0,1");
       },
       {L"undo", L"caret"}, {L"caret: item 0 offset 2 at "}, TAfter::Start},
      {"the navigation keys move the caret and change nothing", Sample, nullptr,
       {L"key:down", L"key:end+shift", L"key:right+ctrl", L"key:pgdn", L"key:up+ctrl+shift",
        L"key:left", L"key:home+ctrl", L"caret"},
       {L"caret: item 0 offset 1 at "}, TAfter::Start},
      {"a checkpoint inside a text item, undone", Sample, nullptr,
       {L"select:0,2,0,2", L"checkpoint:here", L"undo"}, {L"checkpoint: item 1"}, TAfter::Start},
      {"the checkpoint step does what the command does", Sample,
       [](TEditorHost& h) {
         h.RunStep(L"select:0,2,0,2");
         h.Editor().InsertCheckpoint(TLMTag(), L"here", false);
       },
       {L"undo", L"select:0,2,0,2", L"checkpoint:here"}, {L"checkpoint: item 1"},
       TAfter::Changed},
      {"no checkpoint at the document's end", Sample, nullptr,
       {L"key:end+ctrl", L"checkpoint:late"}, {L"checkpoint: none at the end"},
       TAfter::Start},
  };
  for (const THostRow& r : rows) {
    SCOPED_TRACE(r.Name);
    TEditorHost host;
    ASSERT_TRUE(host.Open(r.File)) << host.Error();
    const std::wstring start = TempPath(L"lectara-host-start.lmf");
    ASSERT_TRUE(host.RunStep(L"save:" + start)) << host.Error();
    std::string changed;
    if (r.Prepare) {
      r.Prepare(host);
      const std::wstring after = TempPath(L"lectara-host-changed.lmf");
      ASSERT_TRUE(host.RunStep(L"save:" + after)) << host.Error();
      changed = FileBytes(after);
    }
    const size_t before = host.Output().size();
    for (const std::wstring& step : r.Steps) ASSERT_TRUE(host.RunStep(step)) << host.Error();
    ExpectLinesBeginWith({host.Output().begin() + static_cast<ptrdiff_t>(before),
                          host.Output().end()},
                         r.Lines);
    const std::wstring end = TempPath(L"lectara-host-end.lmf");
    ASSERT_TRUE(host.RunStep(L"save:" + end)) << host.Error();
    EXPECT_EQ(FileBytes(end), r.After == TAfter::Start ? FileBytes(start) : changed);
  }
}

// The two files hold the same bytes; else where they part (a fixture is too long to print).
::testing::AssertionResult SameBytes(const std::wstring& Saved, const std::wstring& Fixture) {
  const std::string a = FileBytes(Saved), b = FileBytes(Fixture);
  if (a == b) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return ::testing::AssertionFailure()
         << "saved " << a.size() << " bytes, the fixture " << b.size() << ", apart from byte "
         << at;
}

// The items' text (UTF-16 items as their code units) and the undo groups of the host's
// document.
std::wstring HostText(TEditorHost& Host) {
  TLMEditLMData& d = Host.Editor().EditData();
  std::wstring s;
  for (int32_t i = 0; i < d.GetItemCount(); ++i) {
    if (i > 0) s += d.IsParaStart(i) ? L"|" : L"/";
    s += d.GetItem(i)->StyleNo == -12 ? std::wstring(L"\t") : d.GetItemText(i);
  }
  return s;
}

// One step of a row: a host step, or what a program does between steps (an API command, a
// block it puts on the clipboard).
struct TEditStep {
  TEditStep(const wchar_t* Step) : Step(Step) {}
  template <class TCall, class = std::enable_if_t<std::is_invocable_v<TCall, TEditorHost&>>>
  TEditStep(TCall Call) : Call(std::move(Call)) {}
  std::wstring Step;
  std::function<void(TEditorHost&)> Call;
};

// The steps in order, the messages each leaves waiting run after a call.
void RunEditSteps(TEditorHost& Host, const std::vector<TEditStep>& Steps) {
  for (const TEditStep& step : Steps) {
    if (step.Call) {
      step.Call(Host);
      Host.Pump();
    } else {
      ASSERT_TRUE(Host.RunStep(step.Step)) << Host.Error();
    }
  }
}

// Text on the clipboard as another program puts it: UTF-16, or 8-bit.
std::function<void(TEditorHost&)> ClipText(const std::wstring& Text) {
  return [Text](TEditorHost& h) {
    std::string bytes(reinterpret_cast<const char*>(Text.c_str()), (Text.size() + 1) * 2);
    test::PutOnClipboard(h.Window(), {{CF_UNICODETEXT, bytes}});
  };
}
std::function<void(TEditorHost&)> ClipText(const std::string& Text) {
  return [Text](TEditorHost& h) { test::PutOnClipboard(h.Window(), {{CF_TEXT, Text + '\0'}}); };
}

// Edits of a document as a person makes them, each row ending in a document that is saved as
// LMF and opened again: it reads back as it was and saves to the same bytes. Ctrl+Z as often
// as it goes gives the start's bytes back, Ctrl+Shift+Z the end's; the files are saved with
// their styles, so a style an edit leaves behind shows.
TEST(EditorHost, EditsReadBackAsTheyWereAndUndoToTheStart) {
  const auto clearFlowAtTheStart = [](TEditorHost& h) { h.Editor().ClearTextFlow(true, true); };
  const auto copyFromTheSample = [](TEditorHost&) {
    TEditorHost source;
    ASSERT_TRUE(source.Open(Sample)) << source.Error();
    ASSERT_TRUE(source.RunStep(L"select:0,1,0,5"));
    ASSERT_TRUE(source.RunStep(L"key:c+ctrl"));
  };
  const struct {
    const char* Name;
    std::wstring File;
    std::vector<TEditStep> Steps;
    std::wstring Text;                     // HostText at the end
    std::vector<std::wstring> Lines = {};  // prefixes of the lines written, in order
  } rows[] = {
      {"a tab before a paragraph's first item that clears floating boxes", L"",
       {L"type:a", L"key:home", clearFlowAtTheStart, L"key:tab"}, L"\t/a"},
      {"a WM_CHAR tab there", L"",
       {L"type:a", L"key:home", clearFlowAtTheStart,
        [](TEditorHost& h) {
          ::SendMessageW(h.EditorWindow(), WM_CHAR, L'\t', 1);
          h.Pump();
        }},
       L"\t/a"},
      {"a picture there", L"",
       {L"type:a", L"key:home", clearFlowAtTheStart,
        [](TEditorHost& h) {
          auto* picture = new TBitmap(10, 8, TPixelFormat::pf24bit);
          EXPECT_TRUE(h.Editor().InsertPicture("pic", picture, lmvaBaseline));
        }},
       L"pic/a"},
      {"pasted UTF-16 text: a line break, a form feed", L"",
       {ClipText(std::wstring(L"a\v\fb")), L"paste"}, L"a//b"},
      {"pasted 8-bit text: a line break, a form feed", L"",
       {ClipText(std::string("a\v\fb")), L"paste"}, L"a//b"},
      {"pasted UTF-16 text: a line separator, a form feed", L"",
       {ClipText(std::wstring(L"a\x2028\fb")), L"paste"}, L"a//b"},
      {"BackSpace at that line's start: its page break, then its line break", L"",
       {ClipText(std::wstring(L"a\v\fb")), L"paste", L"select:2,1,2,1", L"key:back",
        L"key:back"},
       L"a/b"},
      {"the first word of a paragraph cut, pasted at its end", L"",
       {L"type:alpha beta gamma", L"select:0,1,0,7", L"key:x+ctrl", L"key:end", L"key:v+ctrl"},
       L"beta gammaalpha "},
      {"a word cut from the middle, pasted at the end", L"",
       {L"type:alpha beta gamma", L"select:0,7,0,12", L"key:x+ctrl", L"key:end", L"key:v+ctrl"},
       L"alpha gammabeta "},
      {"a paragraph break cut with a letter, pasted at the end", L"",
       {L"type:ab", L"key:enter", L"type:cd", L"select:0,3,1,2", L"key:x+ctrl", L"key:end",
        L"key:v+ctrl"},
       L"abd|c"},
      {"four characters of the sample pasted, with the styles they bring", L"",
       {copyFromTheSample, L"key:v+ctrl"}, L"Lect"},
      {"Ctrl+Right stops after the spaces, Ctrl+Left and Ctrl+Shift+Right with it", L"",
       {L"type:hello world", L"key:home", L"key:right+ctrl", L"caret", L"key:right+ctrl",
        L"caret", L"key:left+ctrl", L"caret", L"key:left+ctrl", L"caret",
        L"key:right+ctrl+shift", L"caret", L"key:back"},
       L"world",
       {L"caret: item 0 offset 7 ", L"caret: item 0 offset 12 ", L"caret: item 0 offset 7 ",
        L"caret: item 0 offset 1 ", L"caret: item 0 offset 7 "}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TEditorHost host;
    ASSERT_TRUE(host.Open(r.File)) << host.Error();
    const std::wstring start = TempPath(L"lectara-host-edit-start.lmf");
    ASSERT_TRUE(host.RunStep(L"save:" + start)) << host.Error();
    const size_t before = host.Output().size();
    RunEditSteps(host, r.Steps);
    if (::testing::Test::HasFatalFailure()) return;
    ExpectLinesBeginWith({host.Output().begin() + static_cast<ptrdiff_t>(before),
                          host.Output().end()},
                         r.Lines);
    EXPECT_EQ(HostText(host), r.Text);

    const std::wstring end = TempPath(L"lectara-host-edit-end.lmf");
    ASSERT_TRUE(host.RunStep(L"save:" + end)) << host.Error();
    {
      TEditorHost again;
      ASSERT_TRUE(again.Open(end)) << again.Error();
      EXPECT_EQ(HostText(again), r.Text) << "read back";
      const std::wstring resaved = TempPath(L"lectara-host-edit-again.lmf");
      ASSERT_TRUE(again.RunStep(L"save:" + resaved)) << again.Error();
      EXPECT_TRUE(SameBytes(resaved, end)) << "saved again";
    }

    // The key pressed as long as there is something to take back (or repeat), then the
    // document saved as Expected.
    const auto allTheWay = [&host](bool Redo, const std::wstring& Expected) {
      const wchar_t* key = Redo ? L"key:z+ctrl+shift" : L"key:z+ctrl";
      for (int n = 0; (Redo ? host.Editor().RedoAction() : host.Editor().UndoAction()) != lmutNone;
           ++n) {
        ASSERT_LT(n, 100) << key << " does not come to an end";
        ASSERT_TRUE(host.RunStep(key));
      }
      const std::wstring saved = TempPath(L"lectara-host-edit-all.lmf");
      ASSERT_TRUE(host.RunStep(L"save:" + saved)) << host.Error();
      EXPECT_TRUE(SameBytes(saved, Expected)) << key;
    };
    allTheWay(false, start);
    allTheWay(true, end);
  }
}

// Typing through the keyboard's messages: what the document holds, where the caret is, how
// many undo groups there are; then Ctrl+Z until nothing is left gives the start's bytes back.
TEST(EditorHost, Typing) {
  const struct {
    const char* Name;
    std::wstring File;
    std::vector<std::wstring> Steps;
    std::wstring Text;
    std::wstring Caret;  // the caret line's start
    int32_t Groups;
    std::vector<std::wstring> AfterEachUndo;  // the text after each Ctrl+Z
  } rows[] = {
      {"Hello", L"", {L"type:Hello"}, L"Hello", L"caret: item 0 offset 6", 1,
       {L"Hell", L"Hel", L"He", L"H", L""}},
      {"a surrogate pair as two WM_CHAR", L"", {L"type:a\xD83D\xDE00"},
       L"a\xD83D\xDE00", L"caret: item 0 offset 4", 2, {L"a", L""}},
      {"typing over a selection", L"", {L"type:abcd", L"select:0,2,0,4", L"type:X"}, L"aXd",
       L"caret: item 0 offset 3", 3, {L"ad", L"abcd", L"abc", L"ab", L"a", L""}},
      {"a tab", L"", {L"type:a", L"key:tab", L"type:b"}, L"a/\t/b", L"caret: item 2 offset 2", 3,
       {L"a/\t", L"a", L""}},
      {"Enter between two words", L"", {L"type:Hello", L"key:enter", L"type:you"}, L"Hello|you",
       L"caret: item 1 offset 4", 3,
       {L"Hello|yo", L"Hello|y", L"Hello|", L"Hello", L"Hell", L"Hel", L"He", L"H", L""}},
      {"Enter inside a word", L"", {L"type:abcd", L"select:0,3,0,3", L"key:enter"}, L"ab|cd",
       L"caret: item 1 offset 1", 2, {L"abcd", L"abc", L"ab", L"a", L""}},
      {"Shift+Enter", L"", {L"type:ab", L"key:enter+shift", L"type:c"}, L"ab/c",
       L"caret: item 1 offset 2", 3, {L"ab/", L"ab", L"a", L""}},
      {"BackSpace and Delete", L"", {L"type:abcd", L"key:back", L"select:0,2,0,2", L"key:delete"},
       L"ac", L"caret: item 0 offset 2", 3, {L"abc", L"abcd", L"abc", L"ab", L"a", L""}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TEditorHost host;
    ASSERT_TRUE(host.Open(r.File)) << host.Error();
    const std::wstring start = TempPath(L"lectara-host-typing-start.lmf");
    ASSERT_TRUE(host.RunStep(L"save:" + start)) << host.Error();
    for (const std::wstring& step : r.Steps) ASSERT_TRUE(host.RunStep(step)) << host.Error();
    ASSERT_TRUE(host.RunStep(L"caret"));
    EXPECT_EQ(host.Output().back().substr(0, r.Caret.size()), r.Caret) << host.Output().back();
    EXPECT_EQ(HostText(host), r.Text);
    EXPECT_EQ(host.Editor().EditData().UndoList->Count(), r.Groups);
    for (const std::wstring& text : r.AfterEachUndo) {
      ASSERT_TRUE(host.RunStep(L"key:z+ctrl"));
      EXPECT_EQ(HostText(host), text);
    }
    EXPECT_EQ(host.Editor().UndoAction(), lmutNone);
    const std::wstring end = TempPath(L"lectara-host-typing-end.lmf");
    ASSERT_TRUE(host.RunStep(L"save:" + end)) << host.Error();
    EXPECT_EQ(FileBytes(end), FileBytes(start));
  }
}

// The items with what a paste may move or renumber: "|" before a paragraph start, "/" before
// an item on its line, a checkpoint as (NAME) or (NAME,P) when persistent, a list marker as
// #LIST.NUMBER.
std::wstring MarkedItems(TEditorHost& Host) {
  TLMEditLMData& d = Host.Editor().EditData();
  std::wstring s;
  for (int32_t i = 0; i < d.GetItemCount(); ++i) {
    TCustomLMItemInfo* item = d.GetItem(i);
    s += item->GetSameAsPrev() ? L"/" : L"|";
    if (const auto* marker = dynamic_cast<TLMMarkerItemInfo*>(item))
      s += L"#" + std::to_wstring(marker->ListNo) + L"." + std::to_wstring(marker->Counter);
    else
      s += d.GetItemText(i);
    if (const TLMCPInfo* cp = item->GetCheckpoint())
      s += L"(" + cp->Name + (cp->Persistent ? L",P" : L"") + L")";
  }
  return s;
}

// A decimal list style added to the host's sheet (a new list id each time).
void AddDecimalList(TEditorHost& Host) {
  Host.Editor().GetStyle()->GetListStyles().Add()->GetLevels().Add()->SetListType(lmlstDecimal);
}

// What Ctrl+V puts in front of a paragraph start or in place of an empty paragraph keeps what
// it brings: a checkpoint of its own stays with it beside a persistent one (whose item starts
// a paragraph again), and a numbered paragraph pasted after a list that looks the same counts
// on with that list. Ctrl+Z all the way gives the start's bytes back, Ctrl+Shift+Z the end's.
TEST(EditorHost, APasteKeepsItsCheckpointAndCountsOnWithTheListBefore) {
  const std::wstring anchored = TempPath(L"lectara-host-anchored.lmf");
  {
    TEditorHost h;
    ASSERT_TRUE(h.Open(L"")) << h.Error();
    TLMEditLMData& d = h.Editor().EditData();
    d.Clear();
    d.AddNamedCheckpointExTag(L"c1", false, L"");
    d.AddNL(L"Alpha", 0, 0);
    d.AddNamedCheckpointExTag(L"anchor", false, L"");
    d.AddNL(L"Beta", 0, 0);
    d.GetItem(1)->GetCheckpoint()->Persistent = true;
    h.Editor().Format();
    ASSERT_TRUE(h.RunStep(L"save:" + anchored)) << h.Error();
  }
  const struct {
    const char* Name;
    std::wstring File;
    std::function<void(TEditorHost&)> Prepare;  // before the start is saved
    std::vector<TEditStep> Steps;
    std::wstring Items;
  } rows[] = {
      {"a paragraph with a checkpoint pasted before one with a persistent checkpoint", anchored,
       nullptr, {L"select:0,1,0,6", L"key:c+ctrl", L"select:1,1,1,1", L"key:v+ctrl"},
       L"|Alpha(c1)|Alpha(c1)|Beta(anchor,P)"},
      {"a numbered paragraph of a list like it pasted into the empty paragraph after a list",
       L"", AddDecimalList,
       {[](TEditorHost&) {
          // Copied from another editor, whose list has a list id of its own.
          TEditorHost source;
          ASSERT_TRUE(source.Open(L"")) << source.Error();
          AddDecimalList(source);
          for (const wchar_t* step :
               {L"type:x", L"select:0,1,0,1", L"list:0,0", L"select:0,0,1,2", L"key:c+ctrl"})
            ASSERT_TRUE(source.RunStep(step)) << source.Error();
        },
        L"type:one", L"key:enter", L"select:0,1,0,1", L"list:0,0", L"select:2,1,2,1",
        L"key:v+ctrl"},
       L"|#0.1/one|#0.2/x"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TEditorHost host;
    ASSERT_TRUE(host.Open(r.File)) << host.Error();
    if (r.Prepare) r.Prepare(host);
    const std::wstring start = TempPath(L"lectara-host-paste-start.lmf");
    ASSERT_TRUE(host.RunStep(L"save:" + start)) << host.Error();
    RunEditSteps(host, r.Steps);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(MarkedItems(host), r.Items);
    const std::wstring end = TempPath(L"lectara-host-paste-end.lmf");
    ASSERT_TRUE(host.RunStep(L"save:" + end)) << host.Error();
    // The key as long as it has something to do, then the document saved as Expected.
    const auto allTheWay = [&host](bool Redo, const std::wstring& Expected) {
      for (int n = 0; (Redo ? host.Editor().RedoAction() : host.Editor().UndoAction()) != lmutNone;
           ++n) {
        ASSERT_LT(n, 100);
        ASSERT_TRUE(host.RunStep(Redo ? L"key:z+ctrl+shift" : L"key:z+ctrl"));
      }
      const std::wstring saved = TempPath(L"lectara-host-paste-all.lmf");
      ASSERT_TRUE(host.RunStep(L"save:" + saved)) << host.Error();
      EXPECT_TRUE(SameBytes(saved, Expected)) << (Redo ? "redone" : "undone");
    };
    allTheWay(false, start);
    allTheWay(true, end);
  }
}

// A selection made by the keys and given a text style stays as the keys made it: a whole line
// taken with Shift+Down keeps its paragraph break, a selection made backwards stays backwards,
// and the style given back acts on the same text, leaving the start's bytes.
TEST(EditorHost, ASelectionRestyledStaysAsTheKeysMadeIt) {
  const struct {
    const char* Name;
    std::vector<std::wstring> Keys;
    std::wstring Selected;
    bool Forward;
    std::string Styles;  // of the items after the style
  } rows[] = {
      {"Shift+Down from a line's start",
       {L"key:home+ctrl", L"key:down+shift"},
       L"first\r\n",
       true,
       "1,0,0"},
      {"Shift+Up from the next line's start",
       {L"key:home+ctrl", L"key:down", L"key:up+shift"},
       L"first\r\n",
       false,
       "1,0,0"},
      {"from a line's end into the next",
       {L"key:home+ctrl", L"key:end", L"key:right+shift", L"key:right+shift"},
       L"\r\ns",
       true,
       "0,1,0,0"},
      {"a paragraph break alone, backwards",
       {L"key:home+ctrl", L"key:down", L"key:left+shift"},
       L"\r\n",
       false,
       "0,0,0"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TEditorHost host;
    ASSERT_TRUE(host.Open(L"")) << host.Error();
    for (const wchar_t* step :
         {L"type:first", L"key:enter", L"type:second", L"key:enter", L"type:third"})
      ASSERT_TRUE(host.RunStep(step)) << host.Error();
    const std::wstring start = TempPath(L"lectara-host-restyle-start.lmf");
    ASSERT_TRUE(host.RunStep(L"save:" + start)) << host.Error();
    for (const std::wstring& key : r.Keys) ASSERT_TRUE(host.RunStep(key)) << host.Error();
    TLMEditLMData& d = host.Editor().EditData();
    ASSERT_EQ(host.Editor().GetSelTextW(), r.Selected);
    ASSERT_EQ(d.IsForwardSelection(), r.Forward);
    ASSERT_TRUE(host.RunStep(L"textstyle:1")) << host.Error();
    std::string styles;
    for (int32_t i = 0; i < d.GetItemCount(); ++i)
      styles += (i ? "," : "") + std::to_string(d.GetItem(i)->StyleNo);
    EXPECT_EQ(styles, r.Styles);
    EXPECT_EQ(host.Editor().GetSelTextW(), r.Selected);
    EXPECT_EQ(d.IsForwardSelection(), r.Forward);
    ASSERT_TRUE(host.RunStep(L"textstyle:0")) << host.Error();
    EXPECT_EQ(host.Editor().GetSelTextW(), r.Selected);
    const std::wstring back = TempPath(L"lectara-host-restyle-back.lmf");
    ASSERT_TRUE(host.RunStep(L"save:" + back)) << host.Error();
    EXPECT_EQ(FileBytes(back), FileBytes(start));
  }
}

// The system caret after Enter: at the start of the next line, where it stood before typing.
TEST(EditorHost, EnterPutsTheCaretAtTheNextLinesStart) {
  TEditorHost host;
  ASSERT_TRUE(host.Open(L""));
  const auto caretAt = [&host] {
    EXPECT_TRUE(host.RunStep(L"caret"));
    long x = -1, y = -1;
    const std::wstring& line = host.Output().back();
    std::swscanf(line.c_str() + line.find(L" at ") + 4, L"%ld,%ld", &x, &y);
    return std::pair<long, long>(x, y);
  };
  const auto empty = caretAt();
  ASSERT_TRUE(host.RunStep(L"type:ab"));
  const auto typed = caretAt();
  EXPECT_GT(typed.first, empty.first);
  ASSERT_TRUE(host.RunStep(L"key:enter"));
  const auto entered = caretAt();
  EXPECT_EQ(entered.first, empty.first);
  EXPECT_GT(entered.second, typed.second);
  EXPECT_EQ(host.Output().back().substr(0, 22), L"caret: item 1 offset 1");
}

// An editor saves what it shows: the sample opened, the README's steps run (a selection, the
// caret written, Ctrl+Z with nothing to undo), and saved, is the sample again, its style sheet
// and its document properties with it.
TEST(EditorHost, TheSampleSavedUnchangedIsTheSample) {
  TEditorHost host;
  ASSERT_TRUE(host.Open(Sample)) << host.Error();
  const std::wstring saved = TempPath(L"lectara-host-unchanged.lmf");
  for (const wchar_t* step : {L"select:0,1,0,1", L"caret", L"key:z+ctrl"})
    ASSERT_TRUE(host.RunStep(step)) << host.Error();
  ASSERT_TRUE(host.RunStep(L"save:" + saved)) << host.Error();
  EXPECT_TRUE(SameBytes(saved, Sample));
}

// "Hello" typed into an empty document saves as the fixture says: one paragraph of one item.
TEST(EditorHost, TypedTextSavesAsTheFixture) {
  TEditorHost host;
  ASSERT_TRUE(host.Open(L""));
  ASSERT_TRUE(host.RunStep(L"type:Hello"));
  const std::wstring saved = TempPath(L"lectara-host-hello.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + saved));
  EXPECT_EQ(FileBytes(saved), FileBytes(L"" LECTARA_TEST_DATA "\\typed-hello.lmf"));
}

// A short letter typed as a person types one, the caret moved with the arrows, Home, End and
// their Ctrl forms, slips mended with BackSpace and Delete, a paragraph too many taken back
// and a Shift selection typed over: the LMF saved is the fixture's, the rich-edit control
// reads the same paragraphs from the RTF saved, and Ctrl+Z as often as it goes gives the
// empty document's bytes back.
TEST(EditorHost, ALetterTypedAndMendedSavesAsTheFixture) {
  TEditorHost host;
  ASSERT_TRUE(host.Open(L""));
  const std::wstring start = TempPath(L"lectara-letter-start.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + start));
  const std::vector<std::wstring> steps = {
      L"type:Dear Anna,", L"key:left", L"key:back",  // "Dear Ann,"
      L"key:end", L"key:enter", L"key:enter",
      L"type:Thanks for teh book.", L"key:left+ctrl", L"key:left+ctrl", L"key:left",
      L"key:back", L"key:back", L"type:he",  // "teh" mended from its end
      L"key:up", L"key:up", L"key:down", L"key:down",  // through the empty line and back
      L"key:end", L"key:enter",
      L"type:Yours sincerely,", L"key:home", L"key:right+ctrl", L"key:left",  // after "Yours"
      L"key:end+shift", L"type:,",  // the selection " sincerely," typed over
      L"key:enter", L"type:Tomx", L"key:enter", L"key:back",  // the empty paragraph goes again
      L"key:home+ctrl", L"key:end+ctrl", L"key:left", L"key:delete",
  };
  for (const std::wstring& step : steps) ASSERT_TRUE(host.RunStep(step)) << host.Error();
  ASSERT_TRUE(host.RunStep(L"caret"));
  EXPECT_EQ(host.Output().back().substr(0, 22), L"caret: item 4 offset 4") << host.Output().back();
  EXPECT_EQ(HostText(host), L"Dear Ann,||Thanks for the book.|Yours,|Tom");

  const std::wstring lmf = TempPath(L"lectara-letter.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + lmf));
  EXPECT_EQ(FileBytes(lmf), FileBytes(L"" LECTARA_TEST_DATA "\\typed-letter.lmf"));

  const std::wstring rtf = TempPath(L"lectara-letter.rtf");
  ASSERT_TRUE(host.RunStep(L"save:" + rtf));
  if (test::RichEditClass()) {
    const test::TRichEditRead read = test::ReadInRichEdit(FileBytes(rtf), std::chrono::seconds(20));
    ASSERT_TRUE(read.Done) << "the rich-edit control did not come back";
    ASSERT_TRUE(read.Ok);
    EXPECT_EQ(read.Text, L"Dear Ann,\r\rThanks for the book.\rYours,\rTom");
  } else {
    ADD_FAILURE() << "no rich-edit library to read the RTF";
  }

  for (int undone = 0; host.Editor().UndoAction() != lmutNone; ++undone) {
    ASSERT_LT(undone, 100) << "Ctrl+Z does not come to an end";
    ASSERT_TRUE(host.RunStep(L"key:z+ctrl"));
  }
  const std::wstring end = TempPath(L"lectara-letter-end.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + end));
  EXPECT_EQ(FileBytes(end), FileBytes(start));
}

// The number of the first text item whose text starts with Text, -1 when none does.
int32_t ItemOf(TEditorHost& Host, const std::wstring& Text) {
  TLMEditLMData& d = Host.Editor().EditData();
  for (int32_t i = 0; i < d.GetItemCount(); ++i)
    if (d.GetItem(i)->StyleNo >= 0 && d.GetItemText(i).compare(0, Text.size(), Text) == 0)
      return i;
  return -1;
}

// The sample restyled by the host's style steps, as an application with a style gallery
// would: the sheet gets three templates and a second level for its numbered list first. The
// LMF and the RTF saved are the fixtures'; each step is one undo group, and Ctrl+Z back to the
// start gives the start's bytes, Ctrl+Shift+Z forward again the end's.
TEST(EditorHost, TheSampleRestyledSavesAsTheFixtures) {
  TEditorHost host;
  ASSERT_TRUE(host.Open(Sample)) << host.Error();
  TLMStyle& sheet = *host.Editor().GetStyle();
  TLMStyleTemplateCollection& templates = sheet.GetStyleTemplates();
  RandSeed = 17;  // the templates' ids, saved with the sheet, are drawn at random
  templates.Add()->SetName(L"Normal");
  TLMStyleTemplate* quote = templates.Add();
  quote->SetName(L"Quote");
  quote->SetKind(lmstkPara);
  quote->GetParaStyle()->SetLeftIndent(24);
  quote->ValidParaProperties.Include(lmpiLeftIndent);
  TLMStyleTemplate* strong = templates.Add();
  strong->SetName(L"Strong");
  strong->SetKind(lmstkText);
  strong->GetTextStyle()->SetStyle(TFontStyles{TFontStyle::fsBold});
  strong->ValidTextProperties.Include(lmfiBold);
  host.Editor().SetUseStyleTemplates(true);
  TLMListLevel* second = sheet.GetListStyles().Items(1)->GetLevels().Add();
  second->SetListType(lmlstLowerAlpha);
  second->SetFormatString(L"%1:s)");
  second->SetMarkerIndent(44);
  second->SetLeftIndent(64);
  host.Editor().Format();

  // Each step's numbers are taken when it runs: a split moves the items after it.
  const auto item = [&host](const wchar_t* Text) {
    const int32_t i = ItemOf(host, Text);
    EXPECT_GE(i, 0) << "no item holds " << std::string(Text, Text + std::wcslen(Text));
    return std::to_wstring(i);
  };
  const auto select = [&](const wchar_t* From, int32_t FromOffs, const wchar_t* To,
                          int32_t ToOffs) {
    return L"select:" + item(From) + L"," + std::to_wstring(FromOffs) + L"," + item(To) + L"," +
           std::to_wstring(ToOffs);
  };
  const wchar_t* const title = L"Lectara sample document";
  const wchar_t* const intro = L"A rich-text document in the engine's own format.";
  const wchar_t* const firstBody = L"Lectara shows LMF documents";
  TLMEditLMData& d = host.Editor().EditData();
  const std::vector<std::function<std::wstring()>> steps = {
      [&] { return select(title, 1, title, 1); }, [] { return L"parastyle:2"; },  // centred
      [&] { return select(intro, 3, intro, 12); },  // "rich-text" in the heading's font
      [] { return L"textstyle:1"; },
      [&] { return select(firstBody, 5, firstBody, 5); },  // the caret's paragraph quoted
      [] { return L"template:1"; },
      [&] { return select(firstBody, 1, firstBody, 8); },  // "Lectara" strong
      [] { return L"texttemplate:2"; },
      [&] { return select(L"Headings and paragraphs", 1, L"Text in many scripts", 21); },
      [] { return L"list:1,0,5"; },  // the bullets numbered from 5
      [&] { return select(L"Pictures and lines", 1, L"Pictures and lines", 1); },
      [] { return L"level:1"; },  // the second a level down
      [&] { return select(L"Search with the host's find command.", 1,
                          L"Search with the host's find command.", 1); },
      [] { return L"unlist"; },  // the middle step loses its number
      [] { return L"styles"; },
  };
  const std::wstring start = TempPath(L"lectara-restyle-start.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + start));
  const int32_t groups = d.UndoList->Count();
  for (const auto& next : steps) {
    const std::wstring step = next();
    ASSERT_TRUE(host.RunStep(step)) << host.Error();
  }
  EXPECT_EQ(host.Output().back(), L"styles: text 0 paragraph 0");
  EXPECT_EQ(d.UndoList->Count() - groups, 7);
  EXPECT_EQ(d.GetItem(0)->ParaNo, 2);

  const std::wstring lmf = TempPath(L"lectara-restyled.lmf");
  const std::wstring rtf = TempPath(L"lectara-restyled.rtf");
  ASSERT_TRUE(host.RunStep(L"save:" + lmf));
  RandSeed = 71;  // the RTF's list ids are drawn at random
  ASSERT_TRUE(host.RunStep(L"save:" + rtf));
  EXPECT_TRUE(SameBytes(lmf, L"" LECTARA_TEST_DATA "\\restyled-sample.lmf"));
  EXPECT_TRUE(SameBytes(rtf, L"" LECTARA_TEST_DATA "\\restyled-sample.rtf"));

  for (int undone = 0; undone < 7; ++undone) ASSERT_TRUE(host.RunStep(L"key:z+ctrl"));
  const std::wstring back = TempPath(L"lectara-restyle-back.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + back));
  EXPECT_TRUE(SameBytes(back, start));
  for (int redone = 0; redone < 7; ++redone) ASSERT_TRUE(host.RunStep(L"key:z+ctrl+shift"));
  const std::wstring again = TempPath(L"lectara-restyle-again.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + again));
  EXPECT_TRUE(SameBytes(again, lmf));
}

// A click on the sample table's last cell, typing, Tab past the last cell (a row appended,
// typing there), saved; then Ctrl+Z until the start's bytes are back.
TEST(EditorHost, TypingInTableCellsAndTabPastTheLastCell) {
  TEditorHost host;
  ASSERT_TRUE(host.Open(Sample)) << host.Error();
  TLMEditLMData& d = host.Editor().EditData();
  int32_t tableNo = 0;
  while (tableNo < d.GetItemCount() && !dynamic_cast<TLMTableItemInfo*>(d.GetItem(tableNo)))
    ++tableNo;
  ASSERT_LT(tableNo, d.GetItemCount());
  auto* table = static_cast<TLMTableItemInfo*>(d.GetItem(tableNo));
  const int32_t rows = table->GetRowCount(), cols = table->GetColCount();
  const std::wstring start = TempPath(L"lectara-host-table-start.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + start)) << host.Error();
  const std::wstring at = std::to_wstring(tableNo) + L"," + std::to_wstring(rows - 1) + L"," +
                          std::to_wstring(cols - 1);
  for (const std::wstring& step : {L"cell:" + at, std::wstring(L"type:Z"), std::wstring(L"key:tab"),
                                   std::wstring(L"type:Q")})
    ASSERT_TRUE(host.RunStep(step)) << host.Error();
  ASSERT_EQ(table->GetRowCount(), rows + 1);
  const auto text = [&](int32_t r, int32_t c) {
    TCustomLMData* data = table->GetCells(r, c)->GetLMData();
    std::wstring s;
    for (int32_t i = 0; i < data->GetItemCount(); ++i) s += data->GetItemText(i);
    return s;
  };
  EXPECT_EQ(text(rows - 1, cols - 1).substr(0, 1), L"Z");
  EXPECT_EQ(text(rows, 0), L"Q");
  const std::wstring typed = TempPath(L"lectara-host-table-typed.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + typed)) << host.Error();
  EXPECT_NE(FileBytes(typed), FileBytes(start));
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(host.RunStep(L"key:z+ctrl")) << host.Error();
  const std::wstring end = TempPath(L"lectara-host-table-end.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + end)) << host.Error();
  EXPECT_EQ(table->GetRowCount(), rows);
  EXPECT_EQ(FileBytes(end), FileBytes(start));
}

// The pixels of a 24-bit BMP the host wrote, top row first (empty when it is no such file),
// and its width.
std::vector<uint32_t> BmpPixels(const std::wstring& File, size_t& Width) {
  const std::string b = FileBytes(File);
  const auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t k = 4; at + 4 <= b.size() && k-- > 0;)
      v = v << 8 | static_cast<uint8_t>(b[at + k]);
    return v;
  };
  if (b.size() < 54 || b.compare(0, 2, "BM") != 0 || (u32(28) & 0xFFFF) != 24) return {};
  const size_t offset = u32(10), width = Width = u32(18);
  const int32_t height = static_cast<int32_t>(u32(22));
  const size_t rows = static_cast<size_t>(height < 0 ? -int64_t{height} : height);
  const size_t stride = (width * 3 + 3) / 4 * 4;
  if (offset + stride * rows > b.size()) return {};
  std::vector<uint32_t> pixels;
  for (size_t r = 0; r < rows; ++r) {
    const size_t row = height < 0 ? r : rows - 1 - r;
    for (size_t x = 0; x < width; ++x)
      pixels.push_back(u32(offset + row * stride + x * 3) & 0xFFFFFF);
  }
  return pixels;
}

// The sample's first table: its item number, and the host's steps and saves around it.
struct THostTable {
  explicit THostTable(TEditorHost& Host) : H(Host) {}
  // Looks for the table in the document the host has open.
  void Find() {
    TLMEditLMData& d = H.Editor().EditData();
    No = 0;
    while (No < d.GetItemCount() && !dynamic_cast<TLMTableItemInfo*>(d.GetItem(No))) ++No;
    Table = No < d.GetItemCount() ? static_cast<TLMTableItemInfo*>(d.GetItem(No)) : nullptr;
  }
  // "I,R,C" of a cell of the table.
  std::wstring Cell(int32_t R, int32_t C) const {
    return std::to_wstring(No) + L"," + std::to_wstring(R) + L"," + std::to_wstring(C);
  }
  // The lines the steps write (each must succeed).
  std::vector<std::wstring> Run(const std::vector<std::wstring>& Steps) {
    const size_t before = H.Output().size();
    for (const std::wstring& step : Steps) {
      const bool ran = H.RunStep(step);
      EXPECT_TRUE(ran) << H.Error();
      if (!ran) break;
    }
    return {H.Output().begin() + static_cast<ptrdiff_t>(before), H.Output().end()};
  }
  std::string Lmf(const wchar_t* Name) {
    const std::wstring file = TempPath(Name);
    EXPECT_TRUE(H.RunStep(L"save:" + file)) << H.Error();
    return FileBytes(file);
  }
  std::wstring State() { return Run({L"table:" + std::to_wstring(No)}).at(0); }
  // The text of cell R, C (read through the editor when one is open on it).
  std::wstring Text(int32_t R, int32_t C) const {
    TCustomLMData* data = Table->GetCells(R, C)->GetLMData();
    std::wstring s;
    for (int32_t i = 0; i < data->GetItemCount(); ++i) s += data->GetItemText(i);
    return s;
  }
  std::wstring Expect(int32_t Rows, int32_t Cols, const std::wstring& Selected,
                      const std::wstring& Edited) const {
    return L"table: " + std::to_wstring(Rows) + L"x" + std::to_wstring(Cols) + L" selected " +
           Selected + L" edited " + Edited;
  }
  TEditorHost& H;
  int32_t No = 0;
  TLMTableItemInfo* Table = nullptr;
};

// The sample opened in a host, its first table found.
class EditorHostTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Open(Sample)) << host.Error();
    t.Find();
    ASSERT_NE(t.Table, nullptr);
  }
  TEditorHost host;
  THostTable t{host};
};

// With the keyboard's and the mouse's messages only: a click in a cell, typing, Tab past the
// last cell (a row appended), Up and Down walking the cells, Shift+Up making a cell selection.
TEST_F(EditorHostTable, CellsWalkedAndSelectedWithRealInput) {
  const int32_t rows = t.Table->GetRowCount(), cols = t.Table->GetColCount();
  ASSERT_GE(rows, 2);
  const std::wstring last = std::to_wstring(rows - 1) + L",0";
  const std::wstring appended = std::to_wstring(rows) + L",0";
  const std::vector<std::wstring> lines =
      t.Run({L"table:" + std::to_wstring(t.No), L"cell:" + t.Cell(rows - 1, cols - 1),
             L"type:Z", L"table:" + std::to_wstring(t.No), L"key:tab", L"type:Q",
             L"table:" + std::to_wstring(t.No), L"key:up", L"table:" + std::to_wstring(t.No),
             L"key:down", L"table:" + std::to_wstring(t.No), L"key:up+shift",
             L"table:" + std::to_wstring(t.No)});
  const std::vector<std::wstring> expected = {
      t.Expect(rows, cols, L"none", L"none"),
      t.Expect(rows, cols, L"none", std::to_wstring(rows - 1) + L"," + std::to_wstring(cols - 1)),
      t.Expect(rows + 1, cols, L"none", appended),
      t.Expect(rows + 1, cols, L"none", last),
      t.Expect(rows + 1, cols, L"none", appended),
      t.Expect(rows + 1, cols, last + L" 2x1", L"none"),
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(t.Text(rows - 1, cols - 1).substr(0, 1), L"Z");
  EXPECT_EQ(t.Text(rows, 0), L"Q");
}

// The typing of one cell is one step of the outer editor: after the editor is left, one
// Ctrl+Z opens the cell's editor again and takes back the last keystroke (typing undoes a
// character at a time); the next ones, in the cell's editor, take back the rest until the
// start's bytes are back.
TEST_F(EditorHostTable, OneCtrlZUndoesACellsTypingAndReopensItsEditor) {
  const int32_t rows = t.Table->GetRowCount(), cols = t.Table->GetColCount();
  const auto text = [&] { return t.Text(0, 0); };
  const std::string start = t.Lmf(L"lectara-host-cellundo-start.lmf");
  const std::wstring before = text();
  // Typed at the cell's start, then out of the table: a click on the document's first item.
  t.Run({L"cell:" + t.Cell(0, 0), L"key:home", L"type:ab", L"down:@0,2,2", L"up:@0,2,2"});
  EXPECT_EQ(t.State(), t.Expect(rows, cols, L"none", L"none"));
  EXPECT_EQ(text(), L"ab" + before);
  EXPECT_EQ(host.Editor().EditData().UndoList->Count(), 1);
  t.Run({L"key:z+ctrl"});
  EXPECT_EQ(t.State(), t.Expect(rows, cols, L"none", L"0,0"));
  EXPECT_EQ(text(), L"a" + before);
  EXPECT_EQ(host.Editor().EditData().UndoList->Count(), 0);
  t.Run({L"key:z+ctrl"});
  EXPECT_EQ(text(), before);
  EXPECT_TRUE(t.Lmf(L"lectara-host-cellundo-undone.lmf") == start);
}

// A column rule dragged with the mouse: while it moves the line inverts the window's pixels,
// and where no resize happened (dropped where it was pressed) the window's pixels are those
// from before the drag. Dragged further it resizes, one Ctrl+Z gives the start's bytes back.
TEST_F(EditorHostTable, AColumnRuleDraggedByTheMouse) {
  ASSERT_GE(t.Table->GetColCount(), 2);
  // The table in view first: a rule pressed below the window's edge makes the drag scroll the
  // window as its timer ticks, and the pictures would then depend on how many ticks came.
  TLMEditLMData& d = host.Editor().EditData();
  int32_t left = 0, top = 0;
  ASSERT_TRUE(d.GetItemClientCoords(t.No, left, top));
  d.ScrollTo(d.GetVOffs() + top - 8, true);
  ASSERT_TRUE(d.GetItemClientCoords(t.No, left, top));
  ASSERT_LT(top + t.Table->GetHeight(d.GetLMStyle()), host.Editor().GetClientHeight())
      << "the table fits";
  const std::string start = t.Lmf(L"lectara-host-rule-start.lmf");
  const std::wstring rule = L"col@" + std::to_wstring(t.No) + L",1";
  const std::wstring before = TempPath(L"lectara-host-rule-before.bmp");
  const std::wstring during = TempPath(L"lectara-host-rule-during.bmp");
  const std::wstring after = TempPath(L"lectara-host-rule-after.bmp");
  t.Run({L"shot:" + before, L"move:" + rule, L"grab:" + before, L"down:" + rule,
         L"move:" + rule + L",20", L"grab:" + during, L"move:" + rule + L",-10", L"move:" + rule,
         L"up:" + rule, L"grab:" + after});
  // The line: the pixels the drag changed in the column by the mouse that changed most (a
  // press in the table also puts the caret at the table's edge, where it blinks as its timer
  // ticks).
  TPoint mouse;
  ASSERT_TRUE(host.RulePoint(rule + L",20", mouse)) << host.Error();
  size_t width = 0;
  const std::vector<uint32_t> moving = BmpPixels(during, width), dropped = BmpPixels(after, width),
                              shown = BmpPixels(before, width);
  ASSERT_GT(width, 0u);
  ASSERT_EQ(shown.size(), moving.size());
  ASSERT_EQ(shown.size(), dropped.size());
  std::vector<size_t> changed(width);
  for (size_t i = 0; i < shown.size(); ++i) changed[i % width] += moving[i] != shown[i];
  const size_t from = static_cast<size_t>(std::clamp<int>(mouse.X - 6, 0, static_cast<int>(width))),
               to = static_cast<size_t>(std::clamp<int>(mouse.X + 7, 0, static_cast<int>(width)));
  ASSERT_LT(from, to);
  const size_t x = static_cast<size_t>(
      std::max_element(changed.begin() + static_cast<ptrdiff_t>(from),
                       changed.begin() + static_cast<ptrdiff_t>(to)) -
      changed.begin());
  size_t line = 0, kept = 0;
  for (size_t i = x; i < shown.size(); i += width)
    if (moving[i] != shown[i]) {
      ++line;
      kept += dropped[i] == shown[i];
    }
  EXPECT_GT(line, 100u) << "the line is shown";
  EXPECT_EQ(kept, line) << "the line's pixels are given back";
  EXPECT_TRUE(t.Lmf(L"lectara-host-rule-same.lmf") == start);
  EXPECT_EQ(host.Editor().EditData().UndoList->Count(), 0);

  t.Run({L"down:" + rule, L"move:" + rule + L",15", L"move:" + rule + L",30",
         L"up:" + rule + L",30"});
  EXPECT_TRUE(t.Lmf(L"lectara-host-rule-moved.lmf") != start);
  EXPECT_EQ(host.Editor().EditData().UndoList->Count(), 1);
  t.Run({L"key:z+ctrl"});
  EXPECT_TRUE(t.Lmf(L"lectara-host-rule-undone.lmf") == start);
}

// A table that leaves the view or the document while one of its rules is being dragged ends the
// drag: its line is taken off and no later mouse move draws it for the table.
TEST_F(EditorHostTable, ATableHiddenOrFreedDuringARuleDragTakesItsLineAlong) {
  const struct {
    const char* Name;
    void (*Leave)(TLMEditLMData&, TLMTableItemInfo&);
  } rows[] = {
      {"freed with the document's items", [](TLMEditLMData& d, TLMTableItemInfo&) { d.Clear(); }},
      {"hidden", [](TLMEditLMData&, TLMTableItemInfo& table) { table.Hiding(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    ASSERT_TRUE(host.Open(Sample)) << host.Error();
    t.Find();
    ASSERT_NE(t.Table, nullptr);
    TLMEditLMData& d = host.Editor().EditData();
    int32_t left = 0, top = 0;
    ASSERT_TRUE(d.GetItemClientCoords(t.No, left, top));
    d.ScrollTo(d.GetVOffs() + top - 8, true);
    const std::wstring rule = L"col@" + std::to_wstring(t.No) + L",1";
    t.Run({L"move:" + rule, L"down:" + rule, L"move:" + rule + L",20"});
    const TMouseMoveMethod line(t.Table, &TLMTableItemInfo::XorDrawingResizeLine);
    ASSERT_TRUE(d.UsingThisXorDrawing(line)) << "the drag is under way";
    row.Leave(d, *t.Table);
    EXPECT_FALSE(d.UsingThisXorDrawing(line));
    t.Table = nullptr;
    // Without that, a move would draw for a table that is no longer there.
    if (d.UsingThisXorDrawing(line)) break;
    ::SendMessageW(host.Editor().GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(host.Editor().GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  }
}

// The mouse over the table's cells, as a person drags it: from a cell into its neighbour it
// selects both cells and leaves no editor open; inside one cell, or out and back into it, it
// selects the cell's text in the cell's editor; Shift with a click extends the text selected in
// the cell. The document stays as it was.
TEST_F(EditorHostTable, TheMouseSelectsCellRangesAndTextInCells) {
  ASSERT_GE(t.Table->GetRowCount(), 2);
  ASSERT_GE(t.Table->GetColCount(), 2);
  const int32_t rows = t.Table->GetRowCount(), cols = t.Table->GetColCount();
  const std::string start = t.Lmf(L"lectara-host-range-start.lmf");
  // A point of cell (R, C), Dx pixels from its left and halfway down, in the table's box.
  const auto at = [&](int32_t R, int32_t C, int32_t Dx) {
    const TLMTableCellData* cell = t.Table->GetCells(R, C);
    return L"@" + std::to_wstring(t.No) + L"," + std::to_wstring(cell->FLeft + Dx) + L"," +
           std::to_wstring(cell->FTop + cell->FHeight / 2);
  };
  // The press that opened the cell's editor long past: the next one is no double click.
  const auto forgetOpeningClick = [&] {
    int32_t r = -1, c = -1;
    if (auto* editor = dynamic_cast<TLMTableInplaceEdit*>(t.Table->GetEditedCell(r, c)))
      editor->FClickTime = 0;
  };
  const int32_t wide = t.Table->GetCells(1, 1)->FWidth - 6;
  struct TCase {
    const char* Name;
    std::vector<std::wstring> Press, Then;
    const wchar_t *Selected, *Edited;
    bool TextSelected;
  };
  const TCase cases[] = {
      {"from cell to cell",
       {L"down:" + at(1, 0, 4)},
       {L"move:" + at(1, 1, 4), L"up:" + at(1, 1, 4)},
       L"1,0 1x2",
       L"none",
       false},
      {"inside one cell",
       {L"down:" + at(1, 1, 2)},
       {L"move:" + at(1, 1, wide), L"up:" + at(1, 1, wide)},
       L"none",
       L"1,1",
       true},
      {"out and back",
       {L"down:" + at(1, 0, 2)},
       {L"move:" + at(1, 1, 4), L"move:" + at(2, 1, 4), L"move:" + at(1, 0, 20),
        L"up:" + at(1, 0, 20)},
       L"none",
       L"1,0",
       true},
      {"Shift with a click",
       {L"down:" + at(1, 1, 2), L"up:" + at(1, 1, 2)},
       {L"down:" + at(1, 1, wide) + L"+shift", L"up:" + at(1, 1, wide) + L"+shift"},
       L"none",
       L"1,1",
       true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // Out of the table first: a click on the document's first item.
    t.Run({L"down:@0,2,2", L"up:@0,2,2"});
    t.Run(k.Press);
    forgetOpeningClick();
    t.Run(k.Then);
    EXPECT_EQ(t.State(), t.Expect(rows, cols, k.Selected, k.Edited));
    int32_t r = -1, c = -1;
    auto* editor = dynamic_cast<TLMTableInplaceEdit*>(t.Table->GetEditedCell(r, c));
    ASSERT_EQ(editor != nullptr, k.TextSelected);
    if (editor) {
      EXPECT_FALSE(editor->GetSelTextW().empty());
      EXPECT_FALSE(editor->InplaceData().State.Contains(lmstCompletelySelected));
    }
  }
  EXPECT_TRUE(t.Lmf(L"lectara-host-range-end.lmf") == start);
}

// Tab past the last cell appends a row only when the editor consents, as to any change: an
// OnChanging that refuses leaves the table as it was (and is asked); one that agrees gets the
// row, which one Ctrl+Z takes back.
TEST_F(EditorHostTable, TabPastTheLastCellAsksTheEditorsConsent) {
  const int32_t rows = t.Table->GetRowCount(), cols = t.Table->GetColCount();
  const std::string start = t.Lmf(L"lectara-host-tabask-start.lmf");
  const struct {
    const char* Name;
    bool Refuse;
    int32_t Rows;
  } cases[] = {
      {"refused", true, rows},
      {"agreed", false, rows + 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    bool refuse = false;
    int asked = 0;
    host.Editor().OnChanging = [&](TObject*, bool& CanEdit) {
      ++asked;
      if (refuse) CanEdit = false;
    };
    t.Run({L"down:@0,2,2", L"up:@0,2,2", L"cell:" + t.Cell(rows - 1, cols - 1)});
    refuse = k.Refuse;
    asked = 0;
    t.Run({L"key:tab"});
    host.Editor().OnChanging = nullptr;
    EXPECT_GE(asked, 1);
    EXPECT_EQ(t.Table->GetRowCount(), k.Rows);
    const std::wstring edited = k.Refuse
                                    ? std::to_wstring(rows - 1) + L"," + std::to_wstring(cols - 1)
                                    : std::to_wstring(rows) + L",0";
    EXPECT_EQ(t.State(), t.Expect(k.Rows, cols, L"none", edited));
    if (!k.Refuse) t.Run({L"key:z+ctrl"});
    EXPECT_EQ(t.Table->GetRowCount(), rows);
  }
  t.Run({L"down:@0,2,2", L"up:@0,2,2"});
  EXPECT_TRUE(t.Lmf(L"lectara-host-tabask-end.lmf") == start);
}

// Shift with an arrow at the edge of an edited cell's text selects cells from that cell; the
// arrows that bring the selection back to the cell give the cell its editor back, with the caret
// (and the text selected in it) where it was, and typing goes on there.
TEST_F(EditorHostTable, ShiftArrowsBackToTheEditedCellGiveItsEditorBack) {
  const int32_t rows = t.Table->GetRowCount(), cols = t.Table->GetColCount();
  ASSERT_GE(rows, 3);
  ASSERT_GE(cols, 3);
  const std::string start = t.Lmf(L"lectara-host-shrink-start.lmf");
  struct TCase {
    const char* Name;
    std::vector<std::wstring> Place, Arrows;
    const wchar_t* Selected;  // what the arrows leave selected ("none": the editor is back)
  };
  const TCase cases[] = {
      {"right and back", {L"key:end"}, {L"key:right+shift", L"key:left+shift"}, L"none"},
      {"left and back", {L"key:home"}, {L"key:left+shift", L"key:right+shift"}, L"none"},
      {"down and back", {L"key:end"}, {L"key:down+shift", L"key:up+shift"}, L"none"},
      {"two cells out and back",
       {L"key:end"},
       {L"key:right+shift", L"key:down+shift", L"key:up+shift", L"key:left+shift"},
       L"none"},
      {"text selected, out and back",
       {L"key:home", L"key:end+shift"},
       {L"key:right+shift", L"key:left+shift"},
       L"none"},
      {"out and further", {L"key:end"}, {L"key:right+shift", L"key:down+shift"}, L"1,1 2x2"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // Out of the table first: a click on the document's first item.
    t.Run({L"down:@0,2,2", L"up:@0,2,2", L"cell:" + t.Cell(1, 1)});
    t.Run(k.Place);
    int32_t r = -1, c = -1;
    auto* before = dynamic_cast<TLumetraEdit*>(t.Table->GetEditedCell(r, c));
    ASSERT_NE(before, nullptr);
    int32_t s1 = -1, o1 = 0, s2 = -1, o2 = 0;
    before->EditData().GetSelectionBounds(s1, o1, s2, o2, false);
    t.Run(k.Arrows);
    EXPECT_EQ(t.State(), t.Expect(rows, cols, k.Selected,
                                  std::wstring(k.Selected) == L"none" ? L"1,1" : L"none"));
    auto* after = dynamic_cast<TLumetraEdit*>(t.Table->GetEditedCell(r, c));
    if (std::wstring(k.Selected) != L"none") {
      EXPECT_EQ(after, nullptr);
      continue;
    }
    ASSERT_NE(after, nullptr);
    int32_t e1 = -1, p1 = 0, e2 = -1, p2 = 0;
    after->EditData().GetSelectionBounds(e1, p1, e2, p2, false);
    EXPECT_EQ(std::vector<int32_t>({e1, p1, e2, p2}), std::vector<int32_t>({s1, o1, s2, o2}));
    EXPECT_EQ(::GetFocus(), after->GetHandle());
    EXPECT_FALSE(t.Table->GetCells(1, 1)->State.Contains(lmstCompletelySelected));
  }
  // Typed where the caret came back: at the end of the cell's text.
  t.Run({L"down:@0,2,2", L"up:@0,2,2", L"cell:" + t.Cell(1, 1), L"key:end", L"key:right+shift",
         L"key:left+shift", L"type:Q"});
  const std::wstring text = t.Text(1, 1);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), L'Q');
  t.Run({L"key:z+ctrl"});
  EXPECT_TRUE(t.Lmf(L"lectara-host-shrink-end.lmf") == start);
}

// A point of cell (R, C) of the host's table, Dx pixels from its left and halfway down, in the
// table's box (as the host's mouse steps take it).
std::wstring CellPoint(const THostTable& T, int32_t R, int32_t C, int32_t Dx) {
  const TLMTableCellData* cell = T.Table->GetCells(R, C);
  return L"@" + std::to_wstring(T.No) + L"," + std::to_wstring(cell->FLeft + Dx) + L"," +
         std::to_wstring(cell->FTop + cell->FHeight / 2);
}

// A right click on a cell opens its editor, unless what is selected there is kept for a menu:
// the whole table inside the document's selection stays selected, and no editor opens.
TEST_F(EditorHostTable, ARightClickOnACellKeepsASelectionAroundTheTable) {
  const int32_t rows = t.Table->GetRowCount(), cols = t.Table->GetColCount();
  const struct {
    const char* Name;
    std::vector<std::wstring> Before;
    const wchar_t* Edited;
    bool Kept;  // the selection around the table stays
  } cases[] = {
      {"the table and its neighbours selected",
       {L"select:" + std::to_wstring(t.No - 1) + L",1," + std::to_wstring(t.No + 1) + L",1"},
       L"none",
       true},
      {"nothing selected", {}, L"1,1", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    t.Run({L"down:@0,2,2", L"up:@0,2,2"});
    t.Run(k.Before);
    t.Run({L"right:" + CellPoint(t, 1, 1, 8)});
    EXPECT_EQ(t.State(), t.Expect(rows, cols, L"none", k.Edited));
    int32_t s1 = -1, o1 = 0, s2 = -1, o2 = 0;
    host.Editor().EditData().GetSelectionBounds(s1, o1, s2, o2, true);
    EXPECT_EQ(s1 == t.No - 1 && s2 == t.No + 1, k.Kept);
  }
}

// A press on the table away from its cells, with a button that neither resizes nor selects,
// closes the cell's editor, and the keys go to the document again.
TEST_F(EditorHostTable, ARightClickOnARuleClosesTheCellsEditor) {
  const int32_t rows = t.Table->GetRowCount(), cols = t.Table->GetColCount();
  t.Run({L"cell:" + t.Cell(1, 1)});
  ASSERT_EQ(t.State(), t.Expect(rows, cols, L"none", L"1,1"));
  t.Run({L"right:col@" + std::to_wstring(t.No) + L",1"});
  EXPECT_EQ(t.State(), t.Expect(rows, cols, L"none", L"none"));
  EXPECT_EQ(::GetFocus(), host.Editor().GetHandle());
}

// An editor counting the style events it raises itself (a cell's editor raises its own).
class TStyleCountingEdit : public TLumetraEdit {
 public:
  using TLumetraEdit::TLumetraEdit;
  int Text = 0, Para = 0;
  void CurTextStyleChange() override {
    ++Text;
    TLumetraEdit::CurTextStyleChange();
  }
  void CurParaStyleChange() override {
    ++Para;
    TLumetraEdit::CurParaStyleChange();
  }
};

// Entering a cell with the mouse tells the application the styles there once (the cell's
// editor's style events), whether or not the press moved its caret onto other styles.
TEST(EditorHost, EnteringACellWithTheMouseTellsItsStylesOnce) {
  TStyleCountingEdit* outer = nullptr;
  TEditorHost host(640, 480, [&] {
    auto editor = std::make_unique<TStyleCountingEdit>(nullptr);
    outer = editor.get();
    return editor;
  });
  ASSERT_TRUE(host.Open(Sample)) << host.Error();
  THostTable t(host);
  t.Find();
  ASSERT_NE(t.Table, nullptr);
  // Raised by either editor, the events reach the application's handlers.
  int text = 0, para = 0;
  host.Editor().OnCurTextStyleChanged = [&](TObject*) { ++text; };
  host.Editor().OnCurParaStyleChanged = [&](TObject*) { ++para; };
  const struct {
    const char* Name;
    int32_t Row, Col;
    bool AtEnd;
  } cases[] = {
      {"a heading across the table", 0, 0, false},
      {"body text", 1, 1, false},
      {"the end of a cell's text", 2, 2, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    t.Run({L"down:@0,2,2", L"up:@0,2,2"});
    text = para = outer->Text = outer->Para = 0;
    const int32_t dx = k.AtEnd ? t.Table->GetCells(k.Row, k.Col)->FWidth - 6 : 8;
    const std::wstring at = CellPoint(t, k.Row, k.Col, dx);
    t.Run({L"down:" + at, L"up:" + at});
    int32_t r = -1, c = -1;
    ASSERT_NE(t.Table->GetEditedCell(r, c), nullptr);
    EXPECT_EQ(text - outer->Text, 1);
    EXPECT_EQ(para - outer->Para, 1);
  }
}

// What the program does to the table while a cell's editor is open reaches the editor: cells
// selected close it; a new colour of the cell is the editor's; the item under a point of the
// cell is the editor's item.
TEST_F(EditorHostTable, AnOpenCellEditorFollowsTheTable) {
  const int32_t rows = t.Table->GetRowCount(), cols = t.Table->GetColCount();
  t.Run({L"cell:" + t.Cell(1, 1)});
  int32_t r = -1, c = -1;
  auto* editor = dynamic_cast<TLMTableInplaceEdit*>(t.Table->GetEditedCell(r, c));
  ASSERT_NE(editor, nullptr);
  TLMTableCellData* cell = t.Table->GetCells(1, 1);
  // The point in the document's coordinates, as the hit test takes it.
  int32_t left = 0, top = 0;
  host.Editor().EditData().GetItemCoords(t.No, left, top);
  TCustomLMFormattedData* data = nullptr;
  int32_t itemNo = -1, offs = 0;
  EXPECT_TRUE(host.Editor().GetItemAt(left + cell->FLeft + 8, top + cell->FTop + cell->FHeight / 2,
                                      data, itemNo, offs, false));
  EXPECT_EQ(data, &editor->EditData());
  EXPECT_EQ(itemNo, 0);
  t.Table->SetCellColor(TColor(0x00A0FF), 1, 1);
  EXPECT_EQ(editor->GetColor(), TColor(0x00A0FF));
  EXPECT_FALSE(editor->IsTransparent());
  t.Table->SelectRows(2, 1);
  EXPECT_EQ(t.State(), t.Expect(rows, cols, L"2,0 1x" + std::to_wstring(cols), L"none"));
}

// A checkpoint put in by a script is kept by both formats: read back from the LMF on its item,
// and in the RTF as a bookmark at that place.
TEST(EditorHost, AScriptsCheckpointIsSavedInLmfAndRtf) {
  const std::wstring lmf = TempPath(L"lectara-host-checkpoint.lmf");
  const std::wstring rtf = TempPath(L"lectara-host-checkpoint.rtf");
  {
    TEditorHost host;
    ASSERT_TRUE(host.Open(Sample)) << host.Error();
    for (const wchar_t* step : {L"select:0,2,0,2", L"checkpoint:here"})
      ASSERT_TRUE(host.RunStep(step)) << host.Error();
    ASSERT_TRUE(host.RunStep(L"save:" + lmf)) << host.Error();
    ASSERT_TRUE(host.RunStep(L"save:" + rtf)) << host.Error();
  }
  EXPECT_NE(FileBytes(rtf).find("{\\*\\bkmkstart here}"), std::string::npos);
  // The host saves LMF without the style sheet: it is read into an editor that has the
  // sample's.
  TEditorHost again;
  ASSERT_TRUE(again.Open(Sample)) << again.Error();
  TLumetraEdit& e = again.Editor();
  ASSERT_TRUE(e.LoadLMF(lmf));
  TCheckpointData cp = e.GetItemCheckpoint(1);
  ASSERT_NE(cp, nullptr);
  TLMTag tag;
  std::wstring name;
  bool raise = true;
  e.GetCheckpointInfo(cp, tag, name, raise);
  EXPECT_EQ(name, L"here");
  EXPECT_FALSE(raise);
  EXPECT_EQ(e.GetItemCheckpoint(0), nullptr);
}

TEST(EditorHost, BadStepsFailWithAReason) {
  TEditorHost host;
  ASSERT_TRUE(host.Open(L""));
  for (const wchar_t* step :
       {L"fly", L"key:nokey", L"key:a+meta", L"unichar:zz", L"select:1,2", L"select:a,b,c,d",
        L"select:1,2,3,4,5", L"save:out.xyz", L"table:0", L"table:x", L"down:col@0,1",
        L"move:row@x", L"up:col@1", L"unichar:", L"parastyle:", L"textstyle:x",
        L"template:1,2", L"list:1", L"list:1,0,1,2", L"level:+", L"unlist:1", L"styles:x"}) {
    EXPECT_FALSE(host.RunStep(step)) << step;
    EXPECT_FALSE(host.Error().empty()) << step;
  }
  EXPECT_FALSE(host.Open(TempPath(L"lectara-no-such-file.lmf")));
}

// Runs the editor host program with Args and waits for it to end; its exit status (-1 when it
// could not start or did not end).
int RunHostProgram(const std::wstring& Args) {
  std::wstring line = L"\"" LECTARA_EDITOR_HOST "\" " + Args;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
    return -1;
  ::CloseHandle(pi.hThread);
  const bool ended = ::WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
  DWORD code = 1;
  ::GetExitCodeProcess(pi.hProcess, &code);
  ::CloseHandle(pi.hProcess);
  return ended ? static_cast<int>(code) : -1;
}

TEST(EditorHost, TheProgramRunsItsScript) {
  const std::wstring saved = TempPath(L"lectara-host-program.lmf");
  const std::wstring shot = TempPath(L"lectara-host-program.bmp");
  ::DeleteFileW(saved.c_str());
  ::DeleteFileW(shot.c_str());
  EXPECT_EQ(RunHostProgram(L"\"" + Sample +
                           L"\" --size 400x300 --step select:0,1,0,1 --step caret --step undo "
                           L"--step key:z+ctrl --step save:\"" + saved + L"\" --step shot:\"" +
                           shot + L"\""),
            0);
  // Opened, nothing to undo: the document saved is the one a host in this process saves.
  TEditorHost host;
  ASSERT_TRUE(host.Open(Sample));
  const std::wstring here = TempPath(L"lectara-host-here.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + here));
  EXPECT_EQ(FileBytes(saved), FileBytes(here));
  EXPECT_GT(FileBytes(shot).size(), 400u * 300u * 3u);
}

// What the editor host program copies with Ctrl+C is still on the clipboard once the program
// has ended: this process reads its formats, and a host here pastes it.
TEST(EditorHost, ACopyOutlivesTheProgramThatMadeIt) {
  ASSERT_TRUE(test::OpenClipboardPatiently(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
  ASSERT_EQ(RunHostProgram(L"--step \"type:copied words\" --step select:0,1,0,7 "
                           L"--step key:c+ctrl"),
            0);
  // The program's windows are gone with it; the data stays without an owner.
  EXPECT_EQ(::GetClipboardOwner(), nullptr);
  for (uint32_t format : {uint32_t{LMFClipboardFormat}, uint32_t{RTFClipboardFormat},
                          uint32_t{CF_UNICODETEXT}, uint32_t{CF_TEXT}})
    EXPECT_TRUE(test::OnClipboard(format)) << format;
  const std::vector<uint8_t> text = test::ReadBack(CF_UNICODETEXT);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(text.data()),
                         text.size() / sizeof(wchar_t))
                .c_str(),
            std::wstring(L"copied"));
  TEditorHost host;
  ASSERT_TRUE(host.Open(L""));
  ASSERT_TRUE(host.RunStep(L"paste")) << host.Error();
  EXPECT_EQ(host.Editor().EditData().GetItemText(0), L"copied");
}

}  // namespace
}  // namespace lectara::edittest
