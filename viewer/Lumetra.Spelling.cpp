// The viewer's side of live spelling: starting and ending the thread, and telling it of edits.
#include "document/LMItem.h"
#include "layout/LMMarksLock.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

// A replaceable factory, asked when a viewer without a thread starts checking; a viewer that
// already has one keeps it. It may return null, and then no checking starts.
TLMWordEnumThreadFactory LMWordEnumThreadClass = [] {
  return std::make_unique<TLMWordEnumThread>();
};

namespace {

// The number and the string are there only because EnumItems passes them to its callback.
void ClearAllResults(TCustomLMData& Data) {
  int32_t unused = 0;
  Data.EnumItems(
      [](TCustomLMData* LMData, int32_t ItemNo, int32_t&, const std::wstring&, bool&) {
        LMData->GetItem(ItemNo)->ClearLiveSpellingResult();
      },
      unused, std::wstring());
}

}  // namespace

// Starts the check from the beginning. It needs the root flag, a spelling handler, a style sheet
// and data; without one of them nothing happens, and a running thread is left as it is.
void TCustomLumetra::StartLiveSpelling() {
  if (!Flags.Contains(lmflRoot) || !OnSpellingCheck || !GetStyle() || !LMData) return;
  if (FWordEnumThread) {
    // The old thread is halted before the marks are cleared and before Reset, so that it does not
    // add results from the earlier pass in between.
    FWordEnumThread->Stop(true, true);
  } else {
    FWordEnumThread = LMWordEnumThreadClass();
    if (!FWordEnumThread) return;
  }
  ClearAllResults(*LMData);
  FWordEnumThread->Reset(this);
  FWordEnumThread->SetPriority(tpLowest);
  FWordEnumThread->DoContinueCheck();
}

// The thread is finished and freed before the marks go, so none can be added behind the clearing.
// The destructor calls this too, hence the test that keeps a dying viewer from repainting.
void TCustomLumetra::ClearLiveSpellingResults() {
  if (!FWordEnumThread) return;
  FWordEnumThread->Finish();
  FWordEnumThread.reset();
  if (LMData) ClearAllResults(*LMData);
  if (HandleAllocated() && !ComponentState().Contains(TComponentStateFlag::csDestroying))
    InvalidateWithInplaceEditors();
}

// A nested viewer has no say over checking: the call climbs to the viewer that shows the root
// data. For an editor inside viewer A, the root's control is A, A finds itself there, and A's
// thread is returned. The test against this ends the recursion.
TLMWordEnumThread* TCustomLumetra::GetRootWordEnumThread() {
  if (LMData)
    if (TCustomLMData* root = LMData->GetAbsoluteRootData())
      if (auto* viewer = dynamic_cast<TCustomLumetra*>(root->GetParentControl());
          viewer && viewer != this)
        return viewer->GetRootWordEnumThread();
  return FWordEnumThread.get();
}

void TCustomLumetra::LaterSetBackLiveSpellingTo(TCustomLMData* LMData, int32_t ItemNo,
                                                int32_t Offs) {
  if (TLMWordEnumThread* thread = GetRootWordEnumThread(); thread && LMData)
    thread->LaterSetBackTo(LMData->GetSourceLMData(), ItemNo, Offs);
}

void TCustomLumetra::RemoveLMDataFromLiveSpelling(TCustomLMData* LMData) {
  if (TLMWordEnumThread* thread = GetRootWordEnumThread()) thread->RemoveLMData(LMData);
}

namespace {

// What both adjustments do once the item's marks have moved.
void AfterMarksMoved(TLMWordEnumThread& Thread, bool WordChanged, TCustomLMData* Source,
                     int32_t ItemNo) {
  // A changed word has its item checked again at once. Otherwise the item is only noted as holding
  // a modified word, which LiveSpellingCheckCurrentItem picks up later.
  if (WordChanged)
    Thread.RecheckItem(Source, ItemNo);
  else
    Thread.NoteModifiedWord(Source, ItemNo);
}

}  // namespace

namespace {

// An item the thread has not reached may still be marked checked from an earlier pass (the
// thread was set back before it): it is checked afresh when the thread gets there.
bool CheckedItemFor(TLMWordEnumThread& Thread, TCustomLMData* LMData, int32_t ItemNo) {
  if (ItemNo < 0 || ItemNo >= LMData->GetItemCount()) return false;
  if (Thread.IsChecked(LMData, ItemNo)) return true;
  LMData->GetItem(ItemNo)->ItemState.Exclude(TLMItemState::lmisSpellChecked);
  return false;
}

}  // namespace

// Marks need moving only in an item the thread has checked; in others they are made when the
// thread arrives. The item is looked up in the data its source hands out, while the thread is told
// of the source itself.
void TCustomLumetra::AdjustLiveSpellingOnKeyPress(TCustomLMData* LMData, int32_t ItemNo,
                                                  int32_t Index, wchar_t ch) {
  TLMWordEnumThread* thread = GetRootWordEnumThread();
  if (!thread || !LMData) return;
  TCustomLMData* source = LMData->GetSourceLMData();
  TCustomLMData* data = source->GetLMData();
  if (!CheckedItemFor(*thread, data, ItemNo)) return;
  const bool changed = data->GetItem(ItemNo)->AdjustWordPaintersOnInsert(
      Index, data->GetItemTextW(ItemNo), ch, LMData);
  AfterMarksMoved(*thread, changed, source, ItemNo);
}

// Takes the same path as a key press: find the root's thread, leave out unchecked items, move the
// marks, then tell the thread.
void TCustomLumetra::AdjustLiveSpellingOnDelete(TCustomLMData* LMData, int32_t ItemNo,
                                                int32_t Index, int32_t Count) {
  TLMWordEnumThread* thread = GetRootWordEnumThread();
  if (!thread || !LMData) return;
  TCustomLMData* source = LMData->GetSourceLMData();
  if (!CheckedItemFor(*thread, LMData, ItemNo)) return;
  const bool changed = LMData->GetItem(ItemNo)->AdjustWordPaintersOnDelete(Index, Count);
  AfterMarksMoved(*thread, changed, source, ItemNo);
}

// Keeps the marks already made, unlike StartLiveSpelling, which clears them and resets the thread.
void TCustomLumetra::RestartLiveSpelling() {
  TLMWordEnumThread* thread = GetRootWordEnumThread();
  if (!thread) return;
  thread->Stop(false, false);
  thread->ContinueCheck();
}

// Does nothing unless an edit left a modified word noted. The thread is stopped before its
// position is moved back to that word, then continues from there.
void TCustomLumetra::LiveSpellingCheckCurrentItem() {
  TLMWordEnumThread* thread = GetRootWordEnumThread();
  if (!thread || !thread->GetHasModifiedWord()) return;
  thread->Stop(true, false);
  thread->SetBackToModifiedWord();
  thread->ContinueCheck();
}

void TCustomLumetra::LiveSpellingValidateWord(const std::wstring& AWord) {
  if (!LMData) return;
  int32_t changed = 0;
  {
    // The thread reads the marks while it rechecks an item: it waits while they go.
    const auto marks = LockLiveSpellingMarks(LMData.get());
    LMData->EnumItems(
        [&AWord](TCustomLMData* Data, int32_t ItemNo, int32_t& Changed, const std::wstring&,
                 bool&) {
          TCustomLMItemInfo* item = Data->GetItem(ItemNo);
          // Items with a negative style number are passed over. Changed is shared by the whole
          // enumeration, so one item that lost a mark is enough for the repaint.
          if (item->StyleNo >= 0 &&
              item->ValidateMisspelledWord(Data->GetItemTextW(ItemNo), AWord))
            Changed = 1;
        },
        changed, std::wstring());
  }
  // The repaint waits until the marks are unlocked and happens once, however many items changed.
  if (changed && HandleAllocated()) InvalidateWithInplaceEditors();
}

}  // namespace lectara
