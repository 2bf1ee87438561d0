// The live-spelling thread's walk over the document, its words, and the stop and set-back
// protocol the GUI thread drives.
#include "viewer/LMThread.h"

#include <chrono>
#include <memory>

#include "document/CLMData.h"
#include "document/LMItem.h"
#include "document/LMItem.Marks.h"
#include "foundation/LMFuncs.Paths.h"
#include "layout/LMMarksLock.h"
#include "layout/CLMFData.h"
#include "styles/LMStyle.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

bool LMApostrophesInWords = true;

namespace {

bool IsApostrophe(wchar_t ch) { return ch == L'\'' || ch == L'\x2019'; }

TCustomLMData* AsData(TPersistent* P) { return dynamic_cast<TCustomLMData*>(P); }

}  // namespace

TLMWordEnumThread::~TLMWordEnumThread() { Finish(); }

std::unique_lock<std::mutex> TLMWordEnumThread::LockForGUI() const {
  ++FGUIWaiting;
  std::unique_lock<std::mutex> lock(FLock);
  --FGUIWaiting;
  return lock;
}

void TLMWordEnumThread::GiveWayToGUI(std::unique_lock<std::mutex>& Lock) {
  if (FGUIWaiting.load() == 0) return;
  Lock.unlock();
  while (FGUIWaiting.load() > 0) ::SwitchToThread();
  Lock.lock();
}

// ---- GUI thread: the protocol ----

void TLMWordEnumThread::DoReset(TCustomLumetra* ALumetra) {
  FLumetra = ALumetra;
  if (!FLumetra) return;
  CurLMData = FLumetra->LMData.get();
  CurItemNo = 0;
  CurItemCheckStarted = false;
  FForceSetBack = false;
  CheckUnchecked = false;
  ForgetModifiedWordLocked();
  NextLMData = nullptr;
  NextItemNo = -1;
}

void TLMWordEnumThread::Reset(TCustomLumetra* ALumetra) {
  // From the first start on, a paint of the marks waits while the thread of the painted
  // document holds them: the thread frees an item's marks as it starts on the item.
  LMLockLiveSpellingMarks = [](TCustomLMData* Data) {
    TCustomLMData* root = Data ? Data->GetAbsoluteRootData() : nullptr;
    auto* viewer = root ? dynamic_cast<TCustomLumetra*>(root->GetParentControl()) : nullptr;
    TLMWordEnumThread* thread = viewer ? viewer->GetRootWordEnumThread() : nullptr;
    return thread ? thread->LockForGUI() : std::unique_lock<std::mutex>();
  };
  auto lock = LockForGUI();
  RequestStop(lock, true);
  DoReset(ALumetra);
}

bool TLMWordEnumThread::RestingLocked() const {
  return !GetStarted() || FPassDone || FThreadWorkingStatus.load() != lmtwsWorking;
}

bool TLMWordEnumThread::IsSuspended() const {
  auto lock = LockForGUI();
  return RestingLocked();
}

void TLMWordEnumThread::RequestStop(std::unique_lock<std::mutex>& Lock, bool Wait) {
  if (RestingLocked()) return;
  if (FInQuietWait) {
    // Waiting, the thread is outside the document, and it takes the lock (and reads the
    // status) before it touches the document again: the answer is given for it.
    FThreadWorkingStatus = lmtwsStopped;
    FChanged.notify_all();
    return;
  }
  FThreadWorkingStatus = lmtwsStopRequested;
  FChanged.notify_all();
  if (Wait)
    WaitServingSynchronize(Lock, [this] { return FThreadWorkingStatus != lmtwsStopRequested; });
}

void TLMWordEnumThread::Stop(bool ResetNexts, bool IgnoreDelayed) {
  auto lock = LockForGUI();
  if (FThreadWorkingStatus == lmtwsExited) return;
  if (ResetNexts) {
    NextLMData = nullptr;
    NextItemNo = -1;
    NextOffs = -1;
  }
  if (RestingLocked()) return;
  // Even a thread in its quiet-period wait is waited for (it answers at once), so it is
  // hurried in every case: at its lowest priority a busy machine could keep it waiting.
  (void)IgnoreDelayed;
  SetPriority(tpNormal);
  RequestStop(lock, true);
  if (ResetNexts && !FForceSetBack && CurLMData) {
    TCustomLMData* data = CurLMData->GetLMData();
    if (CurItemNo >= 0 && CurItemNo < data->GetItemCount())
      data->GetItem(CurItemNo)->ClearLiveSpellingResult();
  }
  CurItemCheckStarted = false;
  SetPriority(tpLowest);
}

void TLMWordEnumThread::Finish() {
  if (!GetStarted()) return;
  {
    auto lock = LockForGUI();
    if (FThreadWorkingStatus != lmtwsExited) {
      SetPriority(tpNormal);
      RequestStop(lock, false);
    }
  }
  Terminate();
  WaitFor();
}

void TLMWordEnumThread::ContinueCheckWithoutResuming() {
  auto lock = LockForGUI();
  if (NextItemNo >= 0)
    ApplySetBack();
  else if (FForceSetBack)
    DoReset(FLumetra);  // the document being checked is gone: start over from the root
}

void TLMWordEnumThread::ContinueCheck() {
  ContinueCheckWithoutResuming();
  {
    auto lock = LockForGUI();
    Delaying = true;
    EditedWhileDelayed = true;
  }
  DoContinueCheck();
}

void TLMWordEnumThread::DoContinueCheck() {
  {
    auto lock = LockForGUI();
    if (FThreadWorkingStatus == lmtwsExited) return;
    FThreadWorkingStatus = lmtwsWorking;
    FPassDone = false;
  }
  FChanged.notify_all();
  Start();
}

void TLMWordEnumThread::UncheckItem(TCustomLMData* LMData, int32_t ItemNo) {
  if (!LMData) return;
  TCustomLMData* const data = LMData->GetLMData();
  if (ItemNo >= 0 && ItemNo < data->GetItemCount())
    data->GetItem(ItemNo)->ItemState.Exclude(TLMItemState::lmisSpellChecked);
}

void TLMWordEnumThread::LaterSetBackTo(TCustomLMData* LMData, int32_t ItemNo, int32_t Offs) {
  auto lock = LockForGUI();
  LaterSetBackToLocked(LMData, ItemNo, Offs);
}

void TLMWordEnumThread::LaterSetBackToLocked(TCustomLMData* LMData, int32_t ItemNo,
                                             int32_t Offs) {
  if (!LMData) return;
  if (NextLMData && NextItemNo >= 0) {
    // Only one position is pending: the walk starts from the earlier one, and the other
    // item must not be passed as checked when the walk gets there.
    const bool sameItem = LMData == NextLMData && ItemNo == NextItemNo;
    int32_t c = 0;  // the new position against the pending one
    if (LMData == NextLMData) {
      c = sameItem ? Offs - NextOffs : ItemNo - NextItemNo;
    } else {
      try {
        c = LMData->ComparePositions(ItemNo, NextLMData, NextItemNo);
      } catch (const Exception&) {
        c = -1;  // not in one tree with the pending one: the new position is taken
      }
    }
    if (c >= 0) {
      if (!sameItem) UncheckItem(LMData, ItemNo);
      return;
    }
    if (!sameItem) UncheckItem(NextLMData, NextItemNo);
  }
  NextLMData = LMData;
  NextItemNo = ItemNo;
  NextOffs = Offs;
}

void TLMWordEnumThread::SetBackToCurItem() {
  auto lock = LockForGUI();
  TCustomLMData* modified = nullptr;
  int32_t itemNo = -1;
  if (!TakeModifiedWordLocked(modified, itemNo)) return;
  if (!CurLMData || FForceSetBack) {
    // The walk starts over from the root (the document it was in is gone) and checks the
    // item on its way.
    UncheckItem(modified, itemNo);
    return;
  }
  int32_t c = 0;
  try {
    c = CurLMData->ComparePositions(CurItemNo, modified, itemNo);
  } catch (const Exception&) {
    UncheckItem(modified, itemNo);
    DoReset(FLumetra);
    return;
  }
  if (c < 0) {
    UncheckItem(modified, itemNo);
    return;
  }
  TCustomLMData* data = modified->GetLMData();
  if (c > 0 && itemNo >= 0 && itemNo < data->GetItemCount())
    data->GetItem(itemNo)->ClearLiveSpellingResult();
  LaterSetBackToLocked(modified, itemNo, 0);
  CheckUnchecked = false;
  ApplySetBack();
}

void TLMWordEnumThread::RemoveLMData(TCustomLMData* LMData) {
  if (!LMData) return;
  auto lock = LockForGUI();
  if (LMData == CurLMData) FForceSetBack = true;
  if (LMData == NextLMData) {
    NextLMData = nullptr;
    NextItemNo = -1;
    NextOffs = -1;
  }
  if (LMData == ModifiedLMData) ForgetModifiedWordLocked();
}

bool TLMWordEnumThread::IsChecked(TCustomLMData* LMData, int32_t ItemNo) {
  auto lock = LockForGUI();
  if (!CurLMData || !LMData || FForceSetBack) return false;
  try {
    return CurLMData->ComparePositions(CurItemNo, LMData, ItemNo) >= 0;
  } catch (const Exception&) {
    return false;
  }
}

bool TLMWordEnumThread::GetHasModifiedWord() const {
  auto lock = LockForGUI();
  return ModifiedLMData != nullptr;
}

bool TLMWordEnumThread::TakeModifiedWordLocked(TCustomLMData*& LMData, int32_t& ItemNo) {
  LMData = ModifiedLMData;
  ItemNo = ModifiedItemNo;
  ForgetModifiedWordLocked();
  return LMData != nullptr;
}

void TLMWordEnumThread::ForgetModifiedWordLocked() {
  ModifiedLMData = nullptr;
  ModifiedItemNo = -1;
}

void TLMWordEnumThread::DropModifiedWordLocked(TCustomLMData* LMData, int32_t ItemNo) {
  TCustomLMData* modified = nullptr;
  int32_t itemNo = -1;
  if (!TakeModifiedWordLocked(modified, itemNo)) return;
  if (modified == LMData && itemNo == ItemNo) return;
  // The caret has left that item (another document's editor has no caret move here to tell
  // of it): its words are checked afresh.
  UncheckItem(modified, itemNo);
  LaterSetBackToLocked(modified, itemNo, 0);
}

void TLMWordEnumThread::NoteModifiedWord(TCustomLMData* LMData, int32_t ItemNo) {
  if (!LMData) return;
  auto lock = LockForGUI();
  DropModifiedWordLocked(LMData, ItemNo);
  ModifiedLMData = LMData;
  ModifiedItemNo = ItemNo;
}

void TLMWordEnumThread::RecheckItem(TCustomLMData* LMData, int32_t ItemNo) {
  if (!LMData) return;
  auto lock = LockForGUI();
  DropModifiedWordLocked(LMData, ItemNo);
  CheckUnchecked = true;
  LaterSetBackToLocked(LMData, ItemNo, 0);
}

void TLMWordEnumThread::SetBackToModifiedWord() {
  auto lock = LockForGUI();
  TCustomLMData* modified = nullptr;
  int32_t itemNo = -1;
  if (!TakeModifiedWordLocked(modified, itemNo)) return;
  CheckUnchecked = true;
  LaterSetBackToLocked(modified, itemNo, 0);
}

bool TLMWordEnumThread::WaitForPassEnd(DWORD TimeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  auto lock = LockForGUI();
  for (;;) {
    if (FThreadWorkingStatus == lmtwsExited || !GetStarted() ||
        (FPassDone && FThreadWorkingStatus == lmtwsWorking))
      return true;
    if (SynchronizePending()) {
      lock.unlock();
      CheckSynchronize(0);
      lock.lock();
      continue;
    }
    if (FChanged.wait_until(lock, deadline) == std::cv_status::timeout) return false;
  }
}

void TLMWordEnumThread::ApplySetBack() {
  TCustomLMData* const nextData = NextLMData;
  const int32_t nextItem = NextItemNo, nextOffs = NextOffs;
  NextLMData = nullptr;
  NextItemNo = -1;
  NextOffs = -1;
  if (!nextData || !CurLMData) return;
  int32_t c = 1;
  if (!FForceSetBack) {
    try {
      c = CurLMData->ComparePositions(CurItemNo, nextData, nextItem);
    } catch (const Exception&) {
      // Positions of different trees: the walk cannot be placed, so it starts over.
      DoReset(FLumetra);
      return;
    }
  }
  FForceSetBack = false;
  TCustomLMData* const data = nextData->GetLMData();
  const int32_t count = data->GetItemCount();
  if (c < 0) {
    // Not reached yet, but it may keep its state from an earlier pass: it must not be passed
    // as checked when the walk gets there.
    if (nextItem >= 0 && nextItem < count)
      data->GetItem(nextItem)->ItemState.Exclude(TLMItemState::lmisSpellChecked);
    return;
  }
  CurLMData = nextData;
  CurItemNo = std::min(std::max(nextItem, 0), count);
  CurItemCheckStarted = false;
  if (CurItemNo >= count || data->GetItem(CurItemNo)->StyleNo < 0) return;
  if (c == 0) {
    if (!CheckUnchecked) data->GetItem(CurItemNo)->ClearLiveSpellingResult();
    return;
  }
  if (nextOffs <= 1) return;
  // Back to the delimiter before the word holding the offset, so that word is asked again.
  CurText = data->GetItemTextW(CurItemNo);
  FDelimiters = data->GetDelimiters();
  size_t p = std::min(static_cast<size_t>(nextOffs - 1), CurText.size());
  if (p > 0) --p;
  // An apostrophe inside the word is not where it starts, delimiter or not.
  while (p > 0 && (!IsWordDelimiter(CurText[p]) || IsInWordApostrophe(p))) --p;
  CurTextPtr = p;
  CurItemCheckStarted = true;
}

// ---- The thread ----

bool TLMWordEnumThread::WaitQuietPeriod(std::unique_lock<std::mutex>& Lock) {
  return FChanged.wait_for(Lock, std::chrono::milliseconds(QuietPeriodMs), [this] {
    return Terminated() || FThreadWorkingStatus != lmtwsWorking;
  });
}

void TLMWordEnumThread::Execute() {
  std::unique_lock<std::mutex> lock(FLock);
  while (!Terminated()) {
    GiveWayToGUI(lock);
    const TLMThreadWorkingStatus status = FThreadWorkingStatus;
    if (status == lmtwsStopRequested) {
      FThreadWorkingStatus = lmtwsStopped;
      FChanged.notify_all();
      continue;
    }
    if (status != lmtwsWorking || FPassDone) {
      FChanged.wait(lock);
      continue;
    }
    if (Delaying) {
      EditedWhileDelayed = false;
      FInQuietWait = true;
      const bool cut = WaitQuietPeriod(lock);
      FInQuietWait = false;
      if (!cut) Delaying = EditedWhileDelayed;
      continue;
    }
    if (!FLumetra || !CurLMData) {
      FPassDone = true;
      FChanged.notify_all();
      continue;
    }
    TWord word;
    bool found = false;
    try {
      found = NextWord(word);
    } catch (...) {
      // The document answered with an error (it is being built by other means): rest until
      // the next change starts a pass.
      DoReset(FLumetra);
      FPassDone = true;
      FChanged.notify_all();
      continue;
    }
    if (!found) continue;
    lock.unlock();
    if (AskEvent(word)) {
      try {
        Synchronize([this, &word] { MarkMisspelling(word); });
      } catch (...) {
      }
    }
    while (FGUIWaiting.load() > 0) ::SwitchToThread();
    lock.lock();
  }
  FThreadWorkingStatus = lmtwsExited;
  CurText = std::wstring();
  FChanged.notify_all();
}

void TLMWordEnumThread::EndOfDocument() {
  if (CurLMData == FLumetra->LMData.get()) {
    FPassDone = true;
    FChanged.notify_all();
    return;
  }
  int32_t parentNo = -1;
  TLMStoreSubLMData* location = nullptr;
  CurLMData->GetParentInfo(parentNo, location);
  std::unique_ptr<TLMStoreSubLMData> owned(location);
  TCustomLMData* parent = CurLMData->GetAbsoluteParentData();
  if (!parent || parentNo < 0 || parentNo >= parent->GetItemCount()) {
    DoReset(FLumetra);
    FPassDone = true;
    FChanged.notify_all();
    return;
  }
  TCustomLMData* next = AsData(parent->GetItem(parentNo)->GetSubLMData(owned, lmdNext));
  if (next) {
    CurLMData = next;
    CurItemNo = 0;
  } else {
    CurLMData = parent;
    CurItemNo = parentNo + 1;
  }
  CurLMData = CurLMData->GetSourceLMData();
  CurItemCheckStarted = false;
}

bool TLMWordEnumThread::NextWord(TWord& Word) {
  TCustomLMData* const data = CurLMData->GetLMData();
  if (CurItemNo < 0 || CurItemNo >= data->GetItemCount()) {
    EndOfDocument();
    return false;
  }
  TCustomLMItemInfo* const item = data->GetItem(CurItemNo);
  if (item->StyleNo < 0 ||
      (item->ItemState.Contains(TLMItemState::lmisSpellChecked) && !CheckUnchecked)) {
    std::unique_ptr<TLMStoreSubLMData> store;
    if (TCustomLMData* sub = AsData(item->GetSubLMData(store, lmdFirst))) {
      CurLMData = sub;
      CurItemNo = 0;
    } else {
      ++CurItemNo;
    }
    CurItemCheckStarted = false;
    return false;
  }
  if (!CurItemCheckStarted) SetUpItem(data, CurItemNo);
  if (!FindWord(data, CurItemNo)) {
    item->ItemState.Include(TLMItemState::lmisSpellChecked);
    ++CurItemNo;
    CurItemCheckStarted = false;
    return false;
  }
  Word.Text = CurText.substr(static_cast<size_t>(WordOffs - 1), static_cast<size_t>(WordLen));
  Word.StyleNo = item->StyleNo;
  Word.LMData = CurLMData;
  Word.ItemNo = CurItemNo;
  Word.Offs = WordOffs;
  Word.Len = WordLen;
  return true;
}

void TLMWordEnumThread::SetUpItem(TCustomLMData* Data, int32_t ItemNo) {
  TCustomLMItemInfo* const item = Data->GetItem(ItemNo);
  CurText = Data->GetItemTextW(ItemNo);
  FDelimiters = Data->GetDelimiters();
  bool skip = Data->IsSymbolCharset(ItemNo);
  if (!skip) {
    TLMStyle* const style = Data->GetLMStyle();
    const int32_t actual = Data->GetActualStyle(item);
    skip = style && actual >= 0 && actual < style->GetTextStyles().Count() &&
           style->GetTextStyles().Items(actual)->GetJump() &&
           (LooksLikeURL(CurText) || LooksLikeEmail(CurText));
  }
  if (skip) {
    DeleteMisspellingMarks(*item);
    CurText.clear();
  } else if (!CheckUnchecked) {
    DeleteMisspellingMarks(*item);
  }
  CurTextPtr = 0;
  CurItemCheckStarted = true;
}

bool TLMWordEnumThread::IsWordDelimiter(wchar_t ch) const {
  return ch == L'\t' || ch == L'&' || FDelimiters.find(ch) != std::wstring::npos;
}

bool TLMWordEnumThread::IsInWordApostrophe(size_t Index) const {
  return LMApostrophesInWords && IsApostrophe(CurText[Index]) && Index + 1 < CurText.size() &&
         !IsWordDelimiter(CurText[Index + 1]);
}

bool TLMWordEnumThread::EndsWordAt(size_t Index) const {
  // The apostrophe rule comes first: U+2019 is also a default delimiter, and "don't" written
  // with it is still one word. An apostrophe that ends a word is not part of it.
  if (IsInWordApostrophe(Index)) return false;
  return IsWordDelimiter(CurText[Index]) || (LMApostrophesInWords && IsApostrophe(CurText[Index]));
}

bool TLMWordEnumThread::FindWord(TCustomLMData* Data, int32_t ItemNo) {
  const TCustomLMItemInfo* const item = Data->GetItem(ItemNo);
  const size_t n = CurText.size();
  size_t p = CurTextPtr;
  for (;;) {
    while (p < n && (IsWordDelimiter(CurText[p]) || (LMApostrophesInWords && IsApostrophe(CurText[p]))))
      ++p;
    if (p >= n) {
      CurTextPtr = n;
      CheckUnchecked = false;
      return false;
    }
    const size_t start = p;
    while (p < n && !EndsWordAt(p)) ++p;
    if (CheckUnchecked && item->IsMisspelled(static_cast<int32_t>(start) + 1)) continue;
    WordOffs = static_cast<int32_t>(start) + 1;
    WordLen = static_cast<int32_t>(p - start);
    CurTextPtr = p;
    return true;
  }
}

bool TLMWordEnumThread::AskEvent(const TWord& Word) {
  bool misspelled = false;
  const auto& handler = FLumetra->OnSpellingCheck;
  if (!handler) return false;
  try {
    handler(FLumetra, Word.Text, Word.StyleNo, misspelled);
  } catch (...) {
    return false;
  }
  return misspelled;
}

// ---- GUI thread: marking ----

void TLMWordEnumThread::MarkMisspelling(const TWord& Word) {
  TCustomLMData* const data = Word.LMData->GetLMData();
  if (Word.ItemNo < 0 || Word.ItemNo >= data->GetItemCount()) return;
  TCustomLMItemInfo* const item = data->GetItem(Word.ItemNo);
  int32_t offs = 0, len = 0;
  if (!item->GetMisspelling(Word.Offs, offs, len) || offs != Word.Offs || len != Word.Len)
    item->AddMisspelling(Word.Offs, Word.Len);
  auto* formatted = dynamic_cast<TCustomLMFormattedData*>(Word.LMData);
  if (!formatted) return;
  try {
    if (formatted->DrawItems->Count() == 0) return;
    int32_t first = -1, last = -1, dummy = 0;
    formatted->Item2DrawItem(Word.ItemNo, Word.Offs, first, dummy, lmdpBetterBelow);
    formatted->Item2DrawItem(Word.ItemNo, Word.Offs + Word.Len, last, dummy, lmdpBetterAbove);
    if (first < 0 || last < first || last >= formatted->DrawItems->Count()) return;
    for (int32_t i = first; i <= last; ++i) formatted->InvalidateDrawItem(i, 3, true);
  } catch (...) {
    // The mark stays; only its repaint is lost.
  }
}

}  // namespace lectara
