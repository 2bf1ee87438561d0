// Live spelling in a viewer: which words the event is asked about and which get marks, when
// a thread starts at all, a failing or slow event, the quiet period after edits, a forced
// set-back, and a viewer closed while the thread works.
#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ViewerTestHelpers.h"
#include "common/HostileInput.h"
#include "common/SpellingCheck.h"
#include "viewer/LMThread.h"

namespace lectara::test {
namespace {

constexpr DWORD PassTimeoutMs = 20000;  // a safety net: a hung thread fails, never hangs

// Text styles: 0 plain, 1 hyperlink, 2 symbol charset.
struct TSpellViewer : TViewerFixture {
  static constexpr int32_t Plain = 0, Link = 1, Symbol = 2;
  TSpellViewer() {
    TFontInfos& text = Style->GetTextStyles();
    while (text.Count() < 3) text.Add();
    text.Items(Link)->SetJump(true);
    text.Items(Symbol)->SetCharset(2);
  }
  void Listen(TSpellingRecorder& Recorder) {
    V().OnSpellingCheck = [&Recorder](TCustomLumetra*, const std::wstring& Word, int32_t,
                                      bool& Misspelled) { Recorder.Ask(Word, Misspelled); };
  }
  void StartAndWait() {
    V().Format();
    V().StartLiveSpelling();
    ASSERT_NE(V().GetWordEnumThread(), nullptr);
    ASSERT_TRUE(V().GetWordEnumThread()->WaitForPassEnd(PassTimeoutMs));
  }
  // The words asked after a first whole pass, once the thread, stopped, saw the first item
  // lose its result and then Change (what an edit does) and went on.
  template <class TChange>
  std::vector<std::wstring> AskedAfterAnEdit(TSpellingRecorder& Recorder, TChange&& Change) {
    Listen(Recorder);
    StartAndWait();
    Recorder.TakeAsked();
    TLMWordEnumThread* thread = V().GetWordEnumThread();
    if (!thread) return {};
    thread->Stop(true, false);
    Data().GetItem(0)->ClearLiveSpellingResult();
    Change();
    thread->ContinueCheck();
    EXPECT_TRUE(thread->WaitForPassEnd(PassTimeoutMs));
    return Recorder.TakeAsked();
  }
};

TEST(LiveSpelling, StartsOnlyForARootViewerWithAHandlerAndAStyleSheet) {
  const struct {
    const char* Case;
    bool Handler, Sheet, Root;
  } rows[] = {{"no handler", false, true, true},
              {"no style sheet", true, false, true},
              {"not a root", true, true, false},
              {"all three", true, true, true}};
  for (const auto& row : rows) {
    TSpellViewer f;
    TSpellingRecorder recorder;
    f.AddLines(2, L"some words");
    if (row.Handler) f.Listen(recorder);
    if (!row.Sheet) f.V().SetStyle(nullptr);
    if (!row.Root) f.V().Flags.Exclude(lmflRoot);
    f.V().StartLiveSpelling();
    const bool all = row.Handler && row.Sheet && row.Root;
    EXPECT_EQ(f.V().GetWordEnumThread() != nullptr, all) << row.Case;
  }
}

TEST(LiveSpelling, WordsAskedAndMarked) {
  const struct {
    const wchar_t* Text;
    int32_t StyleNo;
    const wchar_t* Delimiters;  // nullptr: the default
    std::vector<std::wstring> Asked;
    std::set<TSpan> Marks;  // with "teh" and "roll" wrong
  } rows[] = {
      {L"don't stop", TSpellViewer::Plain, nullptr, {L"don't", L"stop"}, {}},
      // U+2019 is also a default delimiter; between two letters it still keeps the word whole.
      {L"don\x2019t stop teh\x2019", TSpellViewer::Plain, nullptr,
       {L"don\x2019t", L"stop", L"teh"}, {{12, 3}}},
      {L"\x2019teh\x2019s\x2019 rock\x2019&roll", TSpellViewer::Plain, nullptr,
       {L"teh\x2019s", L"rock", L"roll"}, {{15, 4}}},
      {L"'quoted' teh'", TSpellViewer::Plain, nullptr, {L"quoted", L"teh"}, {{10, 3}}},
      {L"rock&roll", TSpellViewer::Plain, nullptr, {L"rock", L"roll"}, {{6, 4}}},
      {L"tab\tteh", TSpellViewer::Plain, L" ", {L"tab", L"teh"}, {{5, 3}}},
      {L"www.teh.com", TSpellViewer::Link, nullptr, {}, {}},
      {L"teh@mail.org", TSpellViewer::Link, nullptr, {}, {}},
      {L"www.teh.com", TSpellViewer::Plain, L" .", {L"www", L"teh", L"com"}, {{5, 3}}},
      {L"teh symbol", TSpellViewer::Symbol, nullptr, {}, {}},
      {L"teh cat teh", TSpellViewer::Plain, nullptr, {L"teh", L"cat", L"teh"}, {{1, 3}, {9, 3}}},
  };
  for (const auto& row : rows) {
    TSpellViewer f;
    TSpellingRecorder recorder;
    recorder.Wrong = {L"teh", L"roll"};
    if (row.Delimiters) f.V().SetDelimiters(row.Delimiters);
    f.Data().AddNL(L"", row.StyleNo, 0);
    // Set afterwards: building would turn a tab into an item of its own.
    f.Data().SetItemTextW(0, row.Text);
    // A stale mark: checking the item replaces it, skipping the item removes it.
    f.Data().GetItem(0)->AddMisspelling(2, 1);
    f.Listen(recorder);
    f.StartAndWait();
    const std::string where(row.Text, row.Text + std::wcslen(row.Text));
    EXPECT_EQ(recorder.TakeAsked(), row.Asked) << where;
    EXPECT_EQ(MarksOf(*f.Data().GetItem(0)), row.Marks) << where;
    EXPECT_TRUE(f.Data().GetItem(0)->ItemState.Contains(TLMItemState::lmisSpellChecked)) << where;
  }
}

// A set-back into the middle of a word (an edit there) asks the whole word again, also when
// its apostrophe is U+2019, one of the default delimiters.
TEST(LiveSpelling, ASetBackInsideAWordWithAnApostropheAsksTheWholeWord) {
  for (const wchar_t* text : {L"don't stop", L"don\x2019t stop"}) {
    const std::wstring word(text, 5);
    SCOPED_TRACE(text[3] == L'\'' ? "U+0027" : "U+2019");
    TSpellViewer f;
    f.Data().AddNL(text, TSpellViewer::Plain, 0);
    TSpellingRecorder recorder;
    // An edit at the "t": checking goes back to that offset.
    EXPECT_EQ(f.AskedAfterAnEdit(recorder,
                                 [&] { f.V().LaterSetBackLiveSpellingTo(&f.Data(), 0, 5); }),
              (std::vector<std::wstring>{word, L"stop"}));
  }
}

TEST(LiveSpelling, ClearingResults) {
  TSpellViewer f;
  f.Data().AddNL(L"teh end", TSpellViewer::Plain, 0);
  f.Data().GetItem(0)->AddMisspelling(1, 3);
  // Without a thread nothing changes.
  f.V().ClearLiveSpellingResults();
  EXPECT_EQ(MarksOf(*f.Data().GetItem(0)), (std::set<TSpan>{{1, 3}}));
  TSpellingRecorder recorder;
  recorder.Wrong = {L"end"};
  f.Listen(recorder);
  f.StartAndWait();
  EXPECT_EQ(MarksOf(*f.Data().GetItem(0)), (std::set<TSpan>{{5, 3}}));
  f.V().ClearLiveSpellingResults();
  EXPECT_EQ(f.V().GetWordEnumThread(), nullptr);
  EXPECT_TRUE(MarksOf(*f.Data().GetItem(0)).empty());
  EXPECT_FALSE(f.Data().GetItem(0)->ItemState.Contains(TLMItemState::lmisSpellChecked));
}

TEST(LiveSpelling, AnEventThatRaisesCountsTheWordAsCorrect) {
  TSpellViewer f;
  f.AddLines(3, L"one two three");
  std::atomic<int> calls{0};
  f.V().OnSpellingCheck = [&calls](TCustomLumetra*, const std::wstring&, int32_t, bool& wrong) {
    ++calls;
    wrong = true;
    throw std::runtime_error("dictionary failed");
  };
  f.StartAndWait();
  EXPECT_EQ(calls, 9);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(MarksOf(*f.Data().GetItem(i)).empty());
}

TEST(LiveSpelling, StopReturnsOnlyOnceASlowEventHasEndedAndTheThreadAnswered) {
  TSpellViewer f;
  f.Data().AddNL(L"fast slow after", TSpellViewer::Plain, 0);
  HANDLE entered = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> inEvent{false};
  f.V().OnSpellingCheck = [&](TCustomLumetra*, const std::wstring& word, int32_t, bool& wrong) {
    if (word != L"slow") return;
    inEvent = true;
    ::SetEvent(entered);
    ::Sleep(200);
    wrong = true;
    inEvent = false;
  };
  f.V().Format();
  f.V().StartLiveSpelling();
  TLMWordEnumThread* thread = f.V().GetWordEnumThread();
  ASSERT_EQ(::WaitForSingleObject(entered, PassTimeoutMs), WAIT_OBJECT_0);
  thread->Stop(false, false);
  EXPECT_FALSE(inEvent);
  EXPECT_EQ(thread->GetWorkingStatus(), lmtwsStopped);
  // The word asked before the stop was marked while Stop waited.
  EXPECT_EQ(MarksOf(*f.Data().GetItem(0)), (std::set<TSpan>{{6, 4}}));
  thread->ContinueCheck();
  EXPECT_TRUE(thread->WaitForPassEnd(PassTimeoutMs));
  ::CloseHandle(entered);
}

// A thread whose quiet period after an edit ends when the test says so, not on the clock.
class TGatedThread : public TLMWordEnumThread {
 public:
  int Waits = 0, Ends = 0;  // under FLock
  bool Release = false;

  void WaitForQuietPeriods(int Count) {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [&] { return Waits >= Count; });
  }
  void WaitForQuietPeriodsEnded(int Count) {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [&] { return Ends >= Count; });
  }
  void EndQuietPeriod() {
    {
      const std::lock_guard<std::mutex> lock(FLock);
      Release = true;
    }
    FChanged.notify_all();
  }

 protected:
  bool WaitQuietPeriod(std::unique_lock<std::mutex>& Lock) override {
    ++Waits;
    FChanged.notify_all();
    FChanged.wait(Lock, [&] {
      return Terminated() || GetWorkingStatus() != lmtwsWorking || Release;
    });
    ++Ends;
    FChanged.notify_all();
    return !std::exchange(Release, false);
  }
};

TEST(LiveSpelling, EditsInsideTheQuietPeriodPutCheckingOff) {
  const TLMWordEnumThreadFactory saved = LMWordEnumThreadClass;
  LMWordEnumThreadClass = [] { return std::make_unique<TGatedThread>(); };
  {
    TSpellViewer f;
    f.Data().AddNL(L"alpha beta", TSpellViewer::Plain, 0);
    TSpellingRecorder recorder;
    f.Listen(recorder);
    f.StartAndWait();
    auto* thread = static_cast<TGatedThread*>(f.V().GetWordEnumThread());
    EXPECT_EQ(recorder.TakeAsked().size(), 2u);
    // Two edits of the first item, the second one before the quiet period of the first ended.
    for (int edit = 1; edit <= 2; ++edit) {
      thread->Stop(false, false);
      // A stop during the quiet period ends it; the edit's own period starts afresh.
      if (edit > 1) thread->WaitForQuietPeriodsEnded(edit - 1);
      f.Data().GetItem(0)->ClearLiveSpellingResult();
      f.V().LaterSetBackLiveSpellingTo(&f.Data(), 0, 0);
      thread->ContinueCheck();
      thread->WaitForQuietPeriods(edit);
      EXPECT_TRUE(recorder.TakeAsked().empty()) << edit;
    }
    thread->EndQuietPeriod();
    ASSERT_TRUE(thread->WaitForPassEnd(PassTimeoutMs));
    EXPECT_EQ(recorder.TakeAsked(), (std::vector<std::wstring>{L"alpha", L"beta"}));
  }
  LMWordEnumThreadClass = saved;
}

TEST(LiveSpelling, AForcedSetBackWithNothingPendingStartsOverFromTheRoot) {
  TSpellViewer f;
  f.Data().AddNL(L"first", TSpellViewer::Plain, 0);
  f.Data().AddNL(L"second", TSpellViewer::Plain, 0);
  TSpellingRecorder recorder;
  // The document being checked leaves the tree, and one of its items lost its result.
  EXPECT_EQ(f.AskedAfterAnEdit(recorder, [&] { f.V().RemoveLMDataFromLiveSpelling(&f.Data()); }),
            (std::vector<std::wstring>{L"first"}));
}

TEST(LiveSpelling, AViewerClosedMidPassEndsItsThreadAndFreesEverything) {
  HANDLE asked = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> threadId{0};
  std::atomic<int> calls{0};
  TLMSpellingCheckEvent handler = [&](TCustomLumetra*, const std::wstring&, int32_t, bool& wrong) {
    threadId = ::GetCurrentThreadId();
    wrong = (++calls % 3) == 0;
    ::SetEvent(asked);
  };
  const int64_t before = LiveAllocations;
  HANDLE thread = nullptr;
  {
    TSpellViewer f;
    f.AddLines(3000, L"many words on every line of the document");
    f.V().OnSpellingCheck = handler;
    f.V().Format();
    f.V().StartLiveSpelling();
    ASSERT_EQ(::WaitForSingleObject(asked, PassTimeoutMs), WAIT_OBJECT_0);
    thread = ::OpenThread(SYNCHRONIZE, FALSE, threadId);
    ASSERT_NE(thread, nullptr);
  }
  EXPECT_EQ(::WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  const int callsAfterClose = calls;
  PumpMessages();
  EXPECT_EQ(calls, callsAfterClose);
  EXPECT_LT(callsAfterClose, 3000 * 8);
  EXPECT_EQ(LiveAllocations, before);
  ::CloseHandle(thread);
  ::CloseHandle(asked);
}

}  // namespace
}  // namespace lectara::test
