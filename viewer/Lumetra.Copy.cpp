// The viewer's copying and searching: thin operations over its document data.
#include "viewer/Lumetra.h"

#include "foundation/LMUni.h"
#include "platform/ActnList.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

// Puts the document or its selection on the clipboard, searches the text, and answers the standard
// Copy and Select All actions. The work is done by LMData; the viewer adds its background, the
// action handling and string conversion. The search methods all end in LMData's SearchTextR, which
// takes raw bytes plus a flag saying whether they hold Unicode. UpdateAction sets whether an
// action is enabled, and ExecuteAction carries it out without repeating that check.
bool TCustomLumetra::CopyDef() { return LMData->CopyDef(GetBackgroundColor(), Background.get()); }

void TCustomLumetra::Copy() { LMData->Copy(GetBackgroundColor(), Background.get()); }

void TCustomLumetra::CopyLMF() { LMData->CopyLMF(GetColor(), Background.get()); }

void TCustomLumetra::CopyRTF() { LMData->CopyRTF(GetColor(), Background.get()); }

void TCustomLumetra::CopyTextA() { LMData->CopyTextA(); }

void TCustomLumetra::CopyTextW() { LMData->CopyTextW(); }

void TCustomLumetra::CopyImage() { LMData->CopyImage(); }

// An empty selection (both ends at one place on the screen) is dropped when asked about.
bool TCustomLumetra::SelectionExists() { return LMData->SelectionExists(true, true); }

// A document that shows nothing is one without items or with one empty text item: selecting
// all of it would select nothing.
bool TCustomLumetra::ExecuteAction(TBasicAction* Action) {
  // A null Action fails both casts, so it falls through to false.
  if (dynamic_cast<TEditCopy*>(Action)) {
    CopyDef();
    return true;
  }
  if (dynamic_cast<TEditSelectAll*>(Action)) {
    SelectAll();
    Invalidate();
    return true;
  }
  return false;
}

bool TCustomLumetra::UpdateAction(TBasicAction* Action) {
  // False leaves Enabled as it was; without the focus this viewer does not answer for the action.
  if (!Action || !Focused()) return false;
  if (dynamic_cast<TEditCopy*>(Action)) {
    Action->Enabled = SelectionExists();
    return true;
  }
  if (dynamic_cast<TEditSelectAll*>(Action)) {
    const int32_t count = LMData->GetItemCount();
    const TCustomLMItemInfo* first = count > 0 ? LMData->GetItem(0) : nullptr;
    // With count 0 the test ends before first, then null, is read. One empty text item disables
    // the action; one non-text item (negative StyleNo) or two empty text items enable it.
    Action->Enabled = !(count == 0 || (count == 1 && first->StyleNo >= 0 && first->ItemText.empty()));
    return true;
  }
  return false;
}

TLMUnicodeString TCustomLumetra::GetSelTextW() {
  return RawBytesToUnicodeString(LMData->GetSelTextR(true));
}

bool TCustomLumetra::SearchText(const std::wstring& s, TLMSearchOptions SrchOptions) {
  return SearchTextW(s, SrchOptions);
}

bool TCustomLumetra::SearchTextW(const TLMUnicodeString& s, TLMSearchOptions SrchOptions) {
  // The fifth argument, true, goes with the Unicode bytes made from s; SearchTextA passes false
  // and its string unchanged.
  return LMData->SearchTextR(SrchOptions.Contains(lmsroDown), SrchOptions.Contains(lmsroMatchCase),
                             SrchOptions.Contains(lmsroWholeWord),
                             SrchOptions.Contains(lmsroFromStart), true,
                             SrchOptions.Contains(lmsroMultiItem),
                             SrchOptions.Contains(lmsroSmartStart), UnicodeStringToRawBytes(s));
}

bool TCustomLumetra::SearchTextA(const TLMAnsiString& s, TLMSearchOptions SrchOptions) {
  return LMData->SearchTextR(
      SrchOptions.Contains(lmsroDown), SrchOptions.Contains(lmsroMatchCase),
      SrchOptions.Contains(lmsroWholeWord), SrchOptions.Contains(lmsroFromStart), false,
      SrchOptions.Contains(lmsroMultiItem), SrchOptions.Contains(lmsroSmartStart), s);
}

}  // namespace lectara
