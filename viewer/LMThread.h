// The live-spelling thread: walks a viewer's document word by word in the background, asks
// the viewer's OnSpellingCheck about each word and has the GUI thread mark the misspelled ones.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Threads.h"

namespace lectara {

class TCustomLMData;
class TCustomLumetra;

// Whether an apostrophe between letters belongs to a word.
extern bool LMApostrophesInWords;

// The thread's answer to the GUI thread's requests.
using TLMThreadWorkingStatus = int32_t;
inline constexpr TLMThreadWorkingStatus lmtwsWorking = 0;
inline constexpr TLMThreadWorkingStatus lmtwsStopRequested = 1;
inline constexpr TLMThreadWorkingStatus lmtwsStopped = 2;  // acknowledged, outside the document
inline constexpr TLMThreadWorkingStatus lmtwsExited = 3;   // has left its loop

// Every member but the construction is called on the GUI thread. The thread reads the
// document only while it holds FLock and the status is "working"; it lets go of the lock
// between words and while the spelling event runs. The GUI thread changes the document only
// after Stop has returned (the thread acknowledged, or rests), so the document never
// changes under a read.
class TLMWordEnumThread : public TThread {
 public:
  TLMWordEnumThread() = default;
  ~TLMWordEnumThread() override;

  void Reset(TCustomLumetra* ALumetra);
  // Returns once the thread is outside the document: it has acknowledged (also from its
  // quiet-period wait) or it rests. Runs the thread's Synchronize requests meanwhile.
  void Stop(bool ResetNexts, bool IgnoreDelayed);
  // Returns after the thread has left its loop; the object may then be freed.
  void Finish();
  // Applies a pending set-back and lets the thread go on after a quiet period.
  void ContinueCheck();
  void DoContinueCheck();
  void ContinueCheckWithoutResuming();
  // Keeps the earlier of two pending positions, also across sub-documents; the item of the
  // later one loses its checked state, so the walk from the earlier one checks it again.
  void LaterSetBackTo(TCustomLMData* LMData, int32_t ItemNo, int32_t Offs);
  // Before a change other than typing: the item with a modified word is checked again now.
  void SetBackToCurItem();
  // Forgets positions in a document that leaves the tree (moved to the undo list).
  void RemoveLMData(TCustomLMData* LMData);
  // Whether the thread has reached (or passed) that item.
  bool IsChecked(TCustomLMData* LMData, int32_t ItemNo);

  // A modified word is noted with its item: the caret that leaves it may be another
  // document's (a cell's editor), and a move there must not use up the root's word. A word
  // noted in another item is set back at once, since the caret has left that item.
  bool GetHasModifiedWord() const;
  void NoteModifiedWord(TCustomLMData* LMData, int32_t ItemNo);
  // The item with the modified word is checked again from its start in recheck mode.
  void SetBackToModifiedWord();
  // A word of that item lost its mark: the item is checked again from its start in recheck
  // mode.
  void RecheckItem(TCustomLMData* LMData, int32_t ItemNo);
  TLMThreadWorkingStatus GetWorkingStatus() const { return FThreadWorkingStatus.load(); }
  // Resting: never started, finished a pass over the whole document, or stopped.
  bool IsSuspended() const;
  // Waits, running the thread's Synchronize requests, until a pass over the whole document
  // is complete and the thread rests; False when TimeoutMs passed first (a safety net for
  // callers that must not hang).
  bool WaitForPassEnd(DWORD TimeoutMs);

  // The wait after an edit before checking goes on (milliseconds).
  static constexpr DWORD QuietPeriodMs = 50;

 protected:
  void Execute() override;
  // Waits for the quiet period with Lock held; True when a stop request or termination cut
  // it short. A test thread class may wait on its own signal instead of the clock.
  virtual bool WaitQuietPeriod(std::unique_lock<std::mutex>& Lock);

 private:
  struct TWord {
    std::wstring Text;
    int32_t StyleNo = 0;
    TCustomLMData* LMData = nullptr;
    int32_t ItemNo = -1, Offs = 0, Len = 0;
  };
  // One step over the document under FLock: True when it found a word to ask about.
  bool NextWord(TWord& Word);
  void EndOfDocument();
  void SetUpItem(TCustomLMData* Data, int32_t ItemNo);
  bool FindWord(TCustomLMData* Data, int32_t ItemNo);
  bool IsWordDelimiter(wchar_t ch) const;
  // An apostrophe of CurText followed by a character of the word: it keeps the word whole.
  bool IsInWordApostrophe(size_t Index) const;
  // Whether the character of CurText at Index ends the word it follows.
  bool EndsWordAt(size_t Index) const;
  // Asks the viewer's event; an exception from it counts the word as correct.
  bool AskEvent(const TWord& Word);
  // On the GUI thread: marks the word and repaints the draw items that show it.
  void MarkMisspelling(const TWord& Word);
  // Applies the pending set-back position (one is pending), with FLock held.
  void ApplySetBack();
  void LaterSetBackToLocked(TCustomLMData* LMData, int32_t ItemNo, int32_t Offs);
  // Forgets the noted modified word: False when there was none.
  bool TakeModifiedWordLocked(TCustomLMData*& LMData, int32_t& ItemNo);
  void ForgetModifiedWordLocked();
  // Forgets the modified word; noted in another item than this one, it is set back.
  void DropModifiedWordLocked(TCustomLMData* LMData, int32_t ItemNo);
  // The item leaves its checked state, so the walk checks it when it gets there.
  static void UncheckItem(TCustomLMData* LMData, int32_t ItemNo);
  void DoReset(TCustomLumetra* ALumetra);
  // The GUI thread's part of a stop: waits until the thread is out of the document.
  void RequestStop(std::unique_lock<std::mutex>& Lock, bool Wait);
  bool RestingLocked() const;
  // The GUI thread takes the lock through this: the thread, which takes it again right after
  // letting go, gives way while the GUI thread waits for it (the lock is not fair).
  std::unique_lock<std::mutex> LockForGUI() const;
  void GiveWayToGUI(std::unique_lock<std::mutex>& Lock);

  std::atomic<TLMThreadWorkingStatus> FThreadWorkingStatus{lmtwsWorking};
  int32_t NextItemNo = -1, NextOffs = -1;
  std::wstring CurText;
  size_t CurTextPtr = 0;  // index in CurText
  TCustomLumetra* FLumetra = nullptr;
  int32_t CurItemNo = 0;
  int32_t WordOffs = 0, WordLen = 0;  // 1-based
  bool CurItemCheckStarted = false;
  TCustomLMData* NextLMData = nullptr;
  TCustomLMData* CurLMData = nullptr;
  bool FForceSetBack = false;
  bool Delaying = false;
  bool EditedWhileDelayed = false;
  // Source document and item of the modified word; a word is noted exactly when it is set.
  TCustomLMData* ModifiedLMData = nullptr;
  int32_t ModifiedItemNo = -1;
  bool CheckUnchecked = false;
  // The pass over the whole document is complete; the thread waits for DoContinueCheck.
  bool FPassDone = false;
  std::wstring FDelimiters;  // the document's, read when an item is set up
  mutable std::atomic<int> FGUIWaiting{0};
  bool FInQuietWait = false;
};

}  // namespace lectara
