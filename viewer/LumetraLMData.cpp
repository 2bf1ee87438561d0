// The viewer's document data: its answers from the control, the events it raises through
// the control, and the objects it keeps for the whole viewer.
#include "viewer/LumetraLMData.h"

#include <algorithm>

#include "document/CLMData.ThumbnailCache.h"
#include "document/LMDocParams.h"
#include "foundation/LMProfile.h"
#include "foundation/LMScopeExit.h"
#include "platform/Collections.h"
#include "platform/Controls.Notify.h"
#include "viewer/LMDragDrop.h"
#include "viewer/Lumetra.h"

namespace lectara {

namespace {

// Whether CP is still one of D's checkpoints.
bool IsCheckpointOf(const TCustomLMData& D, const TLMCPInfo* CP) {
  // CP is compared by address only and never dereferenced, so a pointer to a checkpoint that has
  // since been deleted can be passed in.
  for (const TLMCPInfo* cp = D.FirstCP; cp; cp = cp->Next)
    if (cp == CP) return true;
  // NotAddedCP is held apart from the FirstCP chain, so the walk above can't find it. A null CP
  // matches when NotAddedCP is null too, which is why DoCheckpointVisible handles null before
  // asking.
  return CP == D.NotAddedCP;
}

}  // namespace

// The metaclass is built on the first call and kept for the life of the program. Later calls
// return the same address.
TClass TLumetraLMData::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLumetraLMData, TLMControlData>("TLumetraLMData", {}, std::nullopt);
  return &meta;
}

// The control is kept as a plain pointer and must outlive its use here. IsRoot, Clear and the
// destructor accept a null control, but most of the plain forwarding getters dereference it
// without a test.
TLumetraLMData::TLumetraLMData(TCustomLumetra* AControl) : FLumetra(AControl) {}
TLumetraLMData::TLumetraLMData(TCustomLumetra* AControl, TLMItemsOwnership Ownership)
    : TLMControlData(Ownership), FLumetra(AControl) {}

TLumetraLMData::~TLumetraLMData() {
  // A drag's data object may outlive the viewer (the system or a consumer holds it).
  if (FDropSource) FDropSource->Detach();
  // The handles hold a pointer to the document whose selection they show, so they go before any
  // content is deleted.
  DestroySelectionHandles();
  // The lists are destroyed directly in FOwnedLists, bypassing the root test in DestroyMarkers and
  // DestroySeqList, so they go whatever the control's flags say by now. FOwnedLists itself must
  // stay usable, because Clear below still empties its thumbnail cache for a root.
  FOwnedLists.DestroyMarkers();
  FOwnedLists.DestroySeqList();
  // Animation is stopped here in whatever mode it runs. Clear alone would stop it only in the
  // lmaniOnFormat mode.
  if (FLumetra) FLumetra->StopAnimation();
  // The base destructor clears with the base Clear only: the viewer's part of clearing
  // runs here, while this object is whole.
  Clear();
}

// Read from the control's flags at each call, never cached. It is False without a control, so the
// overrides that ask it fall back to the TLMControlData behaviour in that case.
bool TLumetraLMData::IsRoot() { return FLumetra && FLumetra->Flags.Contains(lmflRoot); }

// ---- Questions answered from the control ----

bool TLumetraLMData::GetWordWrap() {
  // The pattern for settings that belong to the whole document tree: a root answers from its
  // control, and data that is not a root takes the inherited answer.
  return IsRoot() ? FLumetra->GetWordWrap() : TLMControlData::GetWordWrap();
}
// There is no root test here or in the option accessors below: data that is not a root also reads
// and writes the options of its own control.
TLMOptions TLumetraLMData::GetOptions() { return FLumetra->GetOptions(); }
void TLumetraLMData::SetOptions(TLMOptions value) { FLumetra->SetOptions(value); }
TLMFOptions TLumetraLMData::GetLMFOptions() { return FLumetra->GetLMFOptions(); }
void TLumetraLMData::SetLMFOptions(TLMFOptions value) { FLumetra->SetLMFOptions(value); }
TLMRTFOptions TLumetraLMData::GetRTFOptions() { return FLumetra->GetRTFOptions(); }
void TLumetraLMData::SetRTFOptions(TLMRTFOptions value) { FLumetra->SetRTFOptions(value); }
TLMFWarnings TLumetraLMData::GetLMFWarnings() { return FLumetra->GetLMFWarnings(); }
void TLumetraLMData::SetLMFWarnings(TLMFWarnings value) { FLumetra->SetLMFWarnings(value); }
std::wstring TLumetraLMData::GetDelimiters() { return FLumetra->GetDelimiters(); }
TLMFReaderStyleMode TLumetraLMData::GetLMFTextStylesReadMode() {
  return FLumetra->GetLMFTextStylesReadMode();
}
TLMFReaderStyleMode TLumetraLMData::GetLMFParaStylesReadMode() {
  return FLumetra->GetLMFParaStylesReadMode();
}
TLMRTFReaderProperties* TLumetraLMData::GetRTFReadProperties() {
  // This is the address of the control's own object: the caller must not free it or keep it longer
  // than the control.
  return &FLumetra->GetRTFReadProperties();
}
TLMFlags TLumetraLMData::GetFlags() { return FLumetra->Flags; }
// The whole set is replaced, lmflRoot included, and IsRoot reads that flag. A caller that changes
// one flag should start from GetFlags, or the data stops acting as a root.
void TLumetraLMData::SetFlags(TLMFlags value) { FLumetra->Flags = value; }
int32_t TLumetraLMData::GetMaxLength() {
  return IsRoot() ? FLumetra->GetMaxLength() : TLMControlData::GetMaxLength();
}
TLMStyle* TLumetraLMData::GetLMStyle() { return FLumetra->GetStyle(); }
TWinControl* TLumetraLMData::GetParentControl() { return FLumetra; }

bool TLumetraLMData::IsControlFocusedForPaint() { return FLumetra && FLumetra->FocusedEx(); }

TCustomLMData* TLumetraLMData::GetChosenLMData() { return FLumetra->GetChosenLMData(); }
TCustomLMItemInfo* TLumetraLMData::GetChosenItem() { return FLumetra->GetChosenItem(); }
std::wstring TLumetraLMData::GetNoteText() {
  return IsRoot() ? FLumetra->GetNoteText() : TLMControlData::GetNoteText();
}
HPALETTE TLumetraLMData::GetLMPalette() { return FLumetra->LMPalette; }
LOGPALETTE* TLumetraLMData::GetLMLogPalette() { return FLumetra->PLMLogPalette; }
TLMPaletteAction TLumetraLMData::GetDoInPaletteMode() { return FLumetra->GetDoInPaletteMode(); }
bool TLumetraLMData::UseStyleTemplates() {
  return IsRoot() ? FLumetra->GetUseStyleTemplates() : TLMControlData::UseStyleTemplates();
}
TLMStyleTemplateInsertMode TLumetraLMData::StyleTemplateInsertMode() {
  return IsRoot() ? FLumetra->GetStyleTemplateInsertMode()
                  : TLMControlData::StyleTemplateInsertMode();
}
TLMBiDiMode TLumetraLMData::GetBiDiMode() { return FLumetra->GetBiDiMode(); }

TColor TLumetraLMData::GetColor() {
  const TColor color = FLumetra->GetColor();
  // clNone on the control means that it sets no colour of its own, so the style sheet's colour is
  // used. The result can still be clNone when there is no style sheet.
  if (color != clNone) return color;
  TLMStyle* style = FLumetra->GetStyle();
  return style ? style->GetColor() : clNone;
}

TLMDocParameters* TLumetraLMData::GetDocParameters(bool AllowCreate) {
  // Asking DocParametersAssigned first lets a caller that passes False learn that there are no
  // parameters without going through GetDocParameters.
  if (!AllowCreate && !FLumetra->DocParametersAssigned()) return nullptr;
  return FLumetra->GetDocParameters();
}

TStringList* TLumetraLMData::GetDocProperties() {
  // Data that is not a root gets nullptr, so callers have to test the result.
  return IsRoot() ? &FLumetra->GetDocProperties() : nullptr;
}

TControl* TLumetraLMData::GetInplaceEditor() { return FLumetra->GetInplaceEditor(); }
void TLumetraLMData::DestroyInplaceEditor() { FLumetra->DestroyInplace(); }
int32_t TLumetraLMData::GetAreaWidth() { return FLumetra->GetAreaWidth(); }
int32_t TLumetraLMData::GetAreaHeight() { return FLumetra->GetAreaHeight(); }
int32_t TLumetraLMData::GetLeftMargin() { return FLumetra->GetLeftMargin(); }
int32_t TLumetraLMData::GetRightMargin() { return FLumetra->GetRightMargin(); }
int32_t TLumetraLMData::GetTopMargin() { return FLumetra->GetTopMargin(); }
int32_t TLumetraLMData::GetBottomMargin() { return FLumetra->GetBottomMargin(); }
int32_t TLumetraLMData::GetMinTextWidth() { return FLumetra->GetMinTextWidth(); }
int32_t TLumetraLMData::GetMaxTextWidth() { return FLumetra->GetMaxTextWidth(); }
int32_t TLumetraLMData::GetWidth() const { return FLumetra->GetClientWidth(); }
int32_t TLumetraLMData::GetHeight() { return FLumetra->GetClientHeight(); }

int32_t TLumetraLMData::GetFullDocumentHeight() {
  if (!IsRoot()) return DocumentHeight;
  // The area height is counted in scroll steps, so it is multiplied by the step in 64 bits and
  // then clamped. For example, 3000000 steps of 1000 pixels make 3000000000, which is returned as
  // INT32_MAX instead of wrapping to a negative height.
  const int64_t h = static_cast<int64_t>(FLumetra->GetAreaHeight()) * FLumetra->GetVSmallStep();
  return static_cast<int32_t>(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX));
}

int32_t TLumetraLMData::GetHOffs() { return FLumetra->GetHScrollPos(); }

int32_t TLumetraLMData::GetVOffs() {
  // The scroll position is in steps and the result in pixels. The alignment shift is subtracted,
  // so the offset can be negative: at position 0, with a shift of 100, the result is -100, and
  // subtracting it from a document coordinate moves the content 100 pixels down.
  const int64_t v = static_cast<int64_t>(FLumetra->GetVScrollPos()) * FLumetra->GetVSmallStep() -
                    GetLMDataExtraVOffs();
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t TLumetraLMData::GetLMDataExtraVOffs() {
  // With a window 600 high and a document of 400, free is 200: centred gives a shift of 100,
  // bottom gives 200 and top 0. A document taller than the window makes free negative, and the max
  // calls below turn that into 0, so its start stays reachable.
  const int32_t free = GetHeight() - DocumentHeight;
  switch (FLumetra->GetVAlign()) {
    case tlCenter:
      return std::max(free / 2, 0);
    case tlBottom:
      return std::max(free, 0);
    case tlTop:
      break;
  }
  return 0;
}

int32_t TLumetraLMData::GetVSmallStep() { return FLumetra->GetVSmallStep(); }
TLMBackground* TLumetraLMData::GetBackground() { return FLumetra->Background.get(); }
TCanvas* TLumetraLMData::GetCanvas() { return &FLumetra->GetCanvas(); }
TCanvas* TLumetraLMData::GetFormatCanvasEx(TCanvas* DefCanvas) {
  return FLumetra->GetFormatCanvas(DefCanvas);
}
TCursor TLumetraLMData::GetNormalCursor() { return FLumetra->GetLMCursor(); }
TCPEventKind TLumetraLMData::GetCPEventKind() { return FLumetra->GetCPEventKind(); }

// ---- Events ----

std::wstring TLumetraLMData::GetURL(int32_t id) {
  // The handler answers by writing to url, which stays empty when nothing fills it in.
  std::wstring url;
  RaiseAnswering(*FLumetra, &TCustomLumetra::OnURLNeeded, FLumetra, id, url);
  return url;
}

bool TLumetraLMData::IsAssignedOnProgress() { return static_cast<bool>(FLumetra->OnProgress); }

void TLumetraLMData::DoProgress(TLMLongOperation Operation, TLMProgressStage Stage,
                                uint8_t PercentDone) {
  RaiseAnswering(*FLumetra, &TCustomLumetra::OnProgress, FLumetra, Operation, Stage, PercentDone);
}

void TLumetraLMData::ItemAction(TLMItemAction Action, TCustomLMItemInfo* Item,
                                TLMRawByteString& Text, TCustomLMData* LMData) {
  // OnItemAction is raised from here by a root only. Data that is not a root leaves the action to
  // the inherited method, so the control of an in-place editor does not raise it here.
  if (!IsRoot()) {
    TLMControlData::ItemAction(Action, Item, Text, LMData);
    return;
  }
  RaiseAnswering(*FLumetra, &TCustomLumetra::OnItemAction, FLumetra, Action, Item, Text, LMData);
}

void TLumetraLMData::DoBeforeSaving() {
  // The inherited preparation runs at each level and comes first. The control is told only for a
  // root.
  TLMControlData::DoBeforeSaving();
  if (IsRoot()) FLumetra->DoBeforeSaving();
}

void TLumetraLMData::AfterAddStyle(TCustomLMInfo* StyleInfo) {
  if (!IsRoot()) {
    TLMControlData::AfterAddStyle(StyleInfo);
    return;
  }
  // The handler is called directly, so it has finished with StyleInfo before the caller goes on.
  if (FLumetra->OnAddStyle) FLumetra->OnAddStyle(FLumetra, StyleInfo);
}

bool TLumetraLMData::IsAssignedLMMouseUp() { return static_cast<bool>(FLumetra->OnLMMouseUp); }
bool TLumetraLMData::IsAssignedLMMouseDown() { return static_cast<bool>(FLumetra->OnLMMouseDown); }
bool TLumetraLMData::IsAssignedJump() { return static_cast<bool>(FLumetra->OnJump); }

bool TLumetraLMData::IsAssignedCopy() {
  return IsRoot() ? static_cast<bool>(FLumetra->OnCopy) : TLMControlData::IsAssignedCopy();
}

void TLumetraLMData::DoCopy() {
  if (!IsRoot()) {
    TLMControlData::DoCopy();
    return;
  }
  RaiseAfterMessages(*FLumetra, &TCustomLumetra::OnCopy, static_cast<TObject*>(FLumetra));
}
bool TLumetraLMData::IsAssignedCheckpointVisible() {
  return static_cast<bool>(FLumetra->OnCheckpointVisible);
}

void TLumetraLMData::DoCheckpointVisible(TLMCPInfo* CheckpointData) {
  // The event is copied now, and the copy is what runs later: changing OnCheckpointVisible in the
  // meantime does not affect a notification already queued.
  const TLMCheckpointVisibleEvent event = FLumetra->OnCheckpointVisible;
  if (!event) return;
  // The handler may free the control: it runs once the control's messages are done, and only
  // while the checkpoint is still the document's.
  FLumetra->NotifyAfterMessages([this, event, CheckpointData] {
    // A null CheckpointData is a valid argument and reaches the handler without the membership
    // test. Any other pointer is looked up again at this moment, since the document may have
    // dropped the checkpoint while the call waited.
    if (!CheckpointData || IsCheckpointOf(*this, CheckpointData)) event(FLumetra, CheckpointData);
  });
}

std::wstring TLumetraLMData::GetItemHint(TCustomLMData* LMData, int32_t ItemNo,
                                         const std::wstring& UpperLMDataHint) {
  // The order of the tests matters: LMData is checked for null before its item count is read. An
  // index outside the list gives the hint of the enclosing document.
  if (ItemNo < 0 || !LMData || ItemNo >= LMData->GetItemCount()) return UpperLMDataHint;
  std::wstring hint;
  // The item's own hint is the starting value, which the handler sees and may change. If hint is
  // empty afterwards, because there was none or because the handler cleared it, UpperLMDataHint is
  // returned, so a handler can't suppress the outer hint by clearing this one.
  LMData->GetItem(ItemNo)->GetExtraStrProperty(lmespHint, hint);
  RaiseAnswering(*FLumetra, &TCustomLumetra::OnItemHint, FLumetra, LMData, ItemNo, hint);
  return hint.empty() ? UpperLMDataHint : hint;
}

void TLumetraLMData::DoStyleTemplatesChange() {
  if (IsRoot())
    FLumetra->StyleTemplatesChange();
  else
    TLMControlData::DoStyleTemplatesChange();
}

void TLumetraLMData::DoLMMouseUp(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X,
                                 int32_t Y) {
  RaiseAfterMessages(*FLumetra, &TCustomLumetra::OnLMMouseUp, static_cast<TObject*>(FLumetra),
                     Button, Shift, ItemNo, X, Y);
}

void TLumetraLMData::DoLMMouseDown(TMouseButton Button, TShiftState Shift, int32_t ItemNo,
                                   int32_t X, int32_t Y) {
  // Unlike DoLMMouseUp, this calls the handler at once, before the method returns, and not after
  // the control's messages.
  if (FLumetra->OnLMMouseDown) FLumetra->OnLMMouseDown(FLumetra, Button, Shift, ItemNo, X, Y);
}

void TLumetraLMData::DoJump(int32_t JumpNo) {
  PostLMEvent(this, std::make_unique<TLMJumpMessageData>(JumpNo));
}

bool TLumetraLMData::IsAssignedLMDblClick() {
  return IsRoot() ? static_cast<bool>(FLumetra->OnLMDblClick)
                  : TLMControlData::IsAssignedLMDblClick();
}

void TLumetraLMData::DoLMDblClick(const TLMRawByteString& ClickedWord, int32_t StyleNo) {
  if (!IsRoot()) {
    TLMControlData::DoLMDblClick(ClickedWord, StyleNo);
    return;
  }
  RaiseAfterMessages(*FLumetra, &TCustomLumetra::OnLMDblClick, static_cast<TObject*>(FLumetra),
                     ClickedWord, StyleNo);
}

void TLumetraLMData::DoLMMouseMove(int32_t id) {
  RaiseAfterMessages(*FLumetra, &TCustomLumetra::OnLMMouseMove, static_cast<TObject*>(FLumetra),
                     id);
}

void TLumetraLMData::DoSelect() {
  if (!IsRoot()) {
    TLMControlData::DoSelect();
    return;
  }
  // A control that is being destroyed or has no window gets neither an update of the handles nor
  // an OnSelect call.
  if (FLumetra->ComponentState().Contains(TComponentStateFlag::csDestroying) ||
      !FLumetra->HandleAllocated())
    return;
  // The handles are updated at once, ahead of the delayed OnSelect, so they already match the new
  // selection when the handler runs. With False, an empty selection removes them unless one is
  // being dragged.
  UpdateSelectionHandles(false);
  // The handler may free the control: it runs once the control's messages are done.
  FLumetra->NotifyAfterMessages([control = FLumetra] {
    // OnSelect is read when the notification runs, so a handler assigned or removed while it
    // waited is respected. The lambda captures the control and not this data.
    if (const TNotifyEvent event = control->OnSelect) event(control);
  });
}

// ---- Objects kept once per viewer ----

TLMThumbnailCache* TLumetraLMData::GetThumbnailCache() {
  return IsRoot() ? FOwnedLists.GetThumbnailCache() : TLMControlData::GetThumbnailCache();
}

void TLumetraLMData::ClearLiveSpellingResults() {
  if (FLumetra) FLumetra->ClearLiveSpellingResults();
}

void TLumetraLMData::Clear() {
  // The destructor also calls Clear, so a missing control has to be tolerated here. Live spelling
  // ends first, while the items that carry its marks still exist.
  if (FLumetra) {
    ClearLiveSpellingResults();
    if (FLumetra->GetAnimationMode() == lmaniOnFormat) FLumetra->StopAnimation();
  }
  // The button refers to a document and to one of its items, so it has to go before the inherited
  // Clear deletes the items.
  FSmartPopupButton.reset();
  if (IsRoot()) FOwnedLists.GetThumbnailCache()->Clear();
  TLMControlData::Clear();
  // The handlers come last and find the document already empty. Because the destructor calls
  // Clear, they also run when the data of a root is destroyed.
  if (IsRoot()) FLumetra->DoOnClear();
}

void TLumetraLMData::InitStyleMappings(PLMIntegerList& PTextStylesMapping,
                                       PLMIntegerList& PParaStylesMapping,
                                       PLMIntegerList& PListStylesMapping, PLMStyleUnits& PUnits) {
  // The read data is made by the first call and shared by later ones until DoneStyleMappings, so
  // repeated calls hand out the same mappings.
  if (!FLMFGlobalReadData) FLMFGlobalReadData = std::make_unique<TLMFGlobalReadData>();
  // The caller gets pointers into FLMFGlobalReadData and owns none of them. All four become
  // invalid once DoneStyleMappings runs.
  PTextStylesMapping = &FLMFGlobalReadData->LMFTextStylesMapping;
  PParaStylesMapping = &FLMFGlobalReadData->LMFParaStylesMapping;
  PListStylesMapping = &FLMFGlobalReadData->LMFListStylesMapping;
  PUnits = &FLMFGlobalReadData->Units;
}

// The argument makes no difference: any call frees the shared mappings and units, and the next
// InitStyleMappings starts with new ones.
void TLumetraLMData::DoneStyleMappings(bool) { FLMFGlobalReadData.reset(); }

TLMSeqList* TLumetraLMData::GetSeqList(bool AllowCreate) {
  return IsRoot() ? FOwnedLists.GetSeqList(AllowCreate) : TLMControlData::GetSeqList(AllowCreate);
}

void TLumetraLMData::DestroySeqList() {
  if (IsRoot())
    FOwnedLists.DestroySeqList();
  else
    TLMControlData::DestroySeqList();
}

TLMMarkerList* TLumetraLMData::GetMarkers(bool AllowCreate) {
  if (!IsRoot()) return TLMControlData::GetMarkers(AllowCreate);
  // The list is first looked up without permission to create it, so GetPrevMarkers is asked only
  // when a new list is really about to be made.
  TLMMarkerList* list = FOwnedLists.GetMarkers(false, nullptr);
  if (list || !AllowCreate) return list;
  return FOwnedLists.GetMarkers(true, GetPrevMarkers());
}

void TLumetraLMData::DestroyMarkers() {
  if (IsRoot())
    FOwnedLists.DestroyMarkers();
  else
    TLMControlData::DestroyMarkers();
}

TList* TLumetraLMData::GetPrintFieldList(bool AllowCreate) {
  return IsRoot() ? FOwnedLists.GetPrintFieldList(AllowCreate)
                  : TLMControlData::GetPrintFieldList(AllowCreate);
}

void TLumetraLMData::DestroyPrintFieldList() {
  if (IsRoot())
    FOwnedLists.DestroyPrintFieldList();
  else
    TLMControlData::DestroyPrintFieldList();
}

TStrings* TLumetraLMData::GetExtraDocuments() { return FExtraDocuments.get(); }

TStringList& TLumetraLMData::GetExtraDocumentsList() {
  if (!FExtraDocuments) FExtraDocuments = std::make_unique<TStringList>();
  return *FExtraDocuments;
}

void TLumetraLMData::SetExtraDocumentsList(const TStringList* Value) {
  if (!Value) {
    // The list is emptied but not freed, so a pointer obtained earlier from GetExtraDocuments
    // stays valid. If there was no list, none is made.
    if (FExtraDocuments) FExtraDocuments->Clear();
    return;
  }
  // Passing the data's own list back changes nothing. Any other list is copied, and the target is
  // created first if needed.
  if (Value != FExtraDocuments.get()) GetExtraDocumentsList().Assign(Value);
}

bool TLumetraLMData::AllowAnimation() {
  return IsRoot() ? FLumetra->GetAnimationMode() != lmaniDisabled
                  : TLMControlData::AllowAnimation();
}

void TLumetraLMData::InsertAnimator(TLMAnimator*& Animator) {
  if (!IsRoot()) {
    TLMControlData::InsertAnimator(Animator);
    return;
  }
  if (!FAnimatorList) FAnimatorList = std::make_unique<TLMAnimatorList>();
  FAnimatorList->Add(Animator);
  if (FPlayingAnimation) FLumetra->StartAnimation();
}

void TLumetraLMData::ResetAniBackground() {
  if (!IsRoot()) {
    TLMControlData::ResetAniBackground();
    return;
  }
  if (FAnimatorList) FAnimatorList->ResetBackground();
}

TLMSelectionHandles* TLumetraLMData::GetSelectionHandles() {
  if (IsRoot()) return FSelectionHandles.get();
  // Data that is not a root has no handles of its own to offer and asks its absolute root. The
  // comparison with this stops endless recursion when the data is its own absolute root but its
  // control lacks lmflRoot.
  auto* root = dynamic_cast<TLumetraLMData*>(GetAbsoluteRootData());
  return root && root != this ? root->GetSelectionHandles() : nullptr;
}

void TLumetraLMData::CreateSelectionHandlesAfterTap() {
  if (!IsRoot()) {
    TLMControlData::CreateSelectionHandlesAfterTap();
    return;
  }
  // Handles are made only while the touch state is set, so a press without it never brings them
  // up.
  if (!State.Contains(lmstTouchMouseDown)) return;
  // Creation only makes the object, and the update then gives it a document and positions. If
  // nothing is selected, no handles are made and the update returns at once.
  CreateSelectionHandles(false);
  UpdateSelectionHandles(false);
}

namespace {

// The innermost chosen document, as a formatted document.
TCustomLMFormattedData* TopLevelChosen(TLumetraLMData& Data) {
  // The cast gives null both when nothing is chosen and when the chosen document is not a
  // formatted one. The root itself then stands in, so callers can use the result without a test.
  auto* chosen = dynamic_cast<TCustomLMFormattedData*>(Data.GetTopLevelChosenLMData());
  return chosen ? chosen : &Data;
}

}  // namespace

void TLumetraLMData::CreateSelectionHandles(bool EvenForEmptySelection) {
  // Existing handles are kept as they are, so a repeated call does not interrupt a drag by
  // replacing them.
  if (!IsRoot() || FSelectionHandles) return;
  if (!EvenForEmptySelection && !TopLevelChosen(*this)->SelectionExists(false, false)) return;
  FSelectionHandles = std::make_unique<TLMSelectionHandles>();
}

void TLumetraLMData::UpdateSelectionHandles(bool EvenForEmptySelection) {
  if (!IsRoot() || !FSelectionHandles) return;
  TCustomLMFormattedData* D = TopLevelChosen(*this);
  TLMSelectionHandles& h = *FSelectionHandles;
  // A drag keeps the handles even when the selection is empty: when one end is pulled onto the
  // other the selection vanishes for a moment, and without this test the dragged handle would be
  // destroyed.
  if (D->SelectionExists(false, false) || EvenForEmptySelection || h.FDragging) {
    // PaintSelectionHandles draws only for the document stored here, so this must follow the
    // selection when another document becomes the chosen one.
    h.LMData = D;
    if (D->GetSelectionBoundsCoords(h.X1, h.Top1, h.Bottom1, h.X2, h.Top2, h.Bottom2)) {
      h.CalculatePositions();
      return;
    }
  }
  // Reached when there is no reason left to show the handles, or when the selection's bounds can't
  // be found. The reference h is invalid after this call.
  DestroySelectionHandles();
}

void TLumetraLMData::DestroySelectionHandles() { FSelectionHandles.reset(); }

void TLumetraLMData::FreeAnimatorList() {
  if (!FAnimatorList) return;
  // The animators are freed first, while the list that knows them still exists.
  FAnimatorList->FreeAnimators();
  FAnimatorList.reset();
}

void TLumetraLMData::SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateH) {
  const profile::TProfileScope timed(profile::ppScrollBars);
  // A step below 1 is raised to 1, which keeps the division and the remainder below from dividing
  // by zero.
  const int32_t step = std::max(FLumetra->GetVSmallStep(), 1);
  // With a step of 10, a height of 1000 gives 100 steps and 1005 gives 101. Rounding down would
  // leave the last 5 pixels outside the scroll range.
  const int32_t steps = Height / step + (Height % step != 0 ? 1 : 0);
  FLumetra->UpdateScrollBars(Width, steps, UpdateH, true);
}

int32_t TLumetraLMData::GetHeightChangingAreaSize() {
  // Only a hidden vertical bar that the viewer may show comes with a larger document; twice
  // the client height is surely beyond one page whatever the scroll step.
  if (!FLumetra->GetVScrollVisible() || !FLumetra->HandleAllocated()) return -1;
  // The real window style is asked, not the property: if the bar is already there, a taller
  // document does not change the client area, and -1 says that no height matters.
  if (::GetWindowLongPtrW(FLumetra->GetHandle(), GWL_STYLE) & WS_VSCROLL) return -1;
  const int32_t height = GetHeight();
  // A client height of 600 gives 1200. The doubling is done in 64 bits and saturated, and a window
  // without height gives -1.
  return height > 0 ? SaturateToInt32(int64_t{height} * 2) : -1;
}

void TLumetraLMData::AdjustVScrollUnits() {
  constexpr int32_t limit = 32000;
  const int32_t height = DocumentHeight;
  const int32_t step = FLumetra->GetVSmallStep();
  if (FLumetra->GetVScrollVisible() && step > 0 && height / step > limit) {
    // A height of 1000000 with a step of 10 makes 100000 steps, over the limit. Here n becomes 31,
    // which still gives 32258 steps, so it is raised to 32, giving 31250. One increment is enough,
    // because n + 1 is greater than height / limit. n can't be 0, since the height exceeds the
    // limit whenever this branch is taken.
    int32_t n = height / limit;
    if (height / n > limit) ++n;
    FLumetra->SetVSmallStep(n);
  } else if (step > 10 && height / 10 <= limit) {
    // A step that was enlarged for a long document returns to 10 once 10 is fine enough: at a step
    // of 32 and a height of 100000, 10000 steps fit. Steps of 10 or less are left alone.
    FLumetra->SetVSmallStep(10);
  }
}

void TLumetraLMData::ScrollTo(int32_t Y, bool Redraw) {
  // While lmstNoScroll is set, requests to scroll are dropped and not remembered, here and in
  // HScrollTo.
  if (State.Contains(lmstNoScroll)) return;
  if (Redraw)
    FLumetra->ScrollTo(Y);
  else
    FLumetra->ScrollToNoRedraw(Y);
}

void TLumetraLMData::HScrollTo(int32_t X) {
  if (State.Contains(lmstNoScroll)) return;
  FLumetra->SetHScrollPos(X);
}

void TLumetraLMData::AssignChosenLMData(TCustomLMData* LMData, TCustomLMItemInfo* Item) {
  // The control is told first, so GetChosenLMData and GetChosenItem, which ask the control,
  // already give the new values while the inherited method runs.
  FLumetra->AssignChosenLMData(LMData, Item);
  TLMControlData::AssignChosenLMData(LMData, Item);
}

void TLumetraLMData::SilentReplaceChosenLMData(TCustomLMData* LMData) {
  // Only the control's record is replaced. The inherited assignment is left out on purpose of the
  // silent form, so it must not be used to choose a document for the first time.
  FLumetra->SilentReplaceChosenLMData(LMData);
}

void TLumetraLMData::UnassignChosenLMData(TCustomLMData* LMData) {
  // The calls below can lead back to this method, and the state flag makes such a nested call
  // return at once.
  if (State.Contains(lmstUnAssigningChosen)) return;
  State.Include(lmstUnAssigningChosen);
  // The flag is cleared on each way out, an exception included. If it stayed set, later calls
  // would be ignored.
  TLMScopeExit done([&] { State.Exclude(lmstUnAssigningChosen); });
  // The order is the reverse of AssignChosenLMData: the inherited method runs while the control
  // still reports the chosen document, and the control forgets it last.
  TLMControlData::UnassignChosenLMData(LMData);
  FLumetra->UnassignChosenLMData(LMData);
}

}  // namespace lectara
