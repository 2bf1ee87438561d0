// The formatted document data: life cycle, formatting results, selection, hyperlink hover,
// merging of adjacent items and the choice of draw-item classes.
#include "layout/CLMFData.h"

#include "document/LMItem.NonText.h"
#include "layout/LMFontCache.h"
#include "platform/Controls.h"
#include "platform/SysUtils.h"

namespace lectara {

namespace {

// Style number that makes GetStandardDrawLineInfoClass pick the justify class whatever the
// paragraph's alignment, provided the line spacing is neutral.
constexpr int32_t ListMarkerStyleNo = -11;

// Removes Bit from the state on leaving unless it was there before.
class TStateScope {
 public:
  // FWasSet is read while the members are initialised, before the body sets the bit. An inner
  // scope on the same bit therefore finds it set and leaves it set for the outer one.
  TStateScope(TLMStates& state, TLMState bit)
      : FState(state), FBit(bit), FWasSet(state.Contains(bit)) {
    FState.Include(FBit);
  }
  ~TStateScope() {
    if (!FWasSet) FState.Exclude(FBit);
  }
  // A copy would clear the bit when it ends, while the first scope still relies on it.
  TStateScope(const TStateScope&) = delete;
  TStateScope& operator=(const TStateScope&) = delete;

 private:
  // Held by reference, so the state set must outlive the scope.
  TLMStates& FState;
  TLMState FBit;
  bool FWasSet;
};

}  // namespace

// ---- TLMSelectingInfo ----

void TLMSelectingInfo::InitE(TLMSelectingState ASWordState) {
  // The start fields must be filled in before this call. The end takes the start's draw item,
  // offset and word bounds, so AreWordsEqual holds right afterwards.
  DrawItemENo = DrawItemSNo;
  DrawItemEOffs = DrawItemSOffs;
  DrawItemEWordOffs1 = DrawItemSWordOffs1;
  DrawItemEWordOffs2 = DrawItemSWordOffs2;
  // Paragraph mode is the one state copied to both ends; with any other, the end begins in
  // lmsesInWord whatever the start got.
  if (ASWordState == lmsesParaMode) {
    SWordState = lmsesParaMode;
    EWordState = lmsesParaMode;
  } else {
    SWordState = ASWordState;
    EWordState = lmsesInWord;
  }
}

// Both bounds belong to the word. With word offsets 3 and 7 in draw item 5, positions (5, 3) and
// (5, 7) are inside, (5, 8) is below and (5, 2) is above. While the first bound is not greater
// than the second, exactly one of the three tests is true for a position.
bool TLMSelectingInfo::IsInSWord(int32_t No, int32_t Offs) const {
  return No == DrawItemSNo && DrawItemSWordOffs1 <= Offs && Offs <= DrawItemSWordOffs2;
}

// Below means later in the document: a higher draw-item number decides alone, and the offset
// counts just within the start word's draw item.
bool TLMSelectingInfo::IsBelowSWord(int32_t No, int32_t Offs) const {
  return No > DrawItemSNo || (No == DrawItemSNo && Offs > DrawItemSWordOffs2);
}

bool TLMSelectingInfo::IsAboveSWord(int32_t No, int32_t Offs) const {
  return No < DrawItemSNo || (No == DrawItemSNo && Offs < DrawItemSWordOffs1);
}

// Compares the word bounds and not the offsets, so it can hold while DrawItemSOffs and
// DrawItemEOffs differ.
bool TLMSelectingInfo::AreWordsEqual() const {
  return DrawItemENo == DrawItemSNo && DrawItemEWordOffs1 == DrawItemSWordOffs1 &&
         DrawItemEWordOffs2 == DrawItemSWordOffs2;
}

bool TLMSelectingInfo::IsEWord(int32_t No, int32_t WordOffs1, int32_t WordOffs2) const {
  return No == DrawItemENo && WordOffs1 == DrawItemEWordOffs1 && WordOffs2 == DrawItemEWordOffs2;
}

// Example: the start word spans 10 to 15 and DrawItemEOffs is 4. Offset 6 in the same draw item
// lies above the word and is greater than 4, so the end has turned back and the answer is True;
// offset 3 goes on moving away and gives False.
bool TLMSelectingInfo::IsEFreeStateNeeded(int32_t No, int32_t Offs) const {
  return (IsAboveSWord(No, Offs) && Offs > DrawItemEOffs) ||
         (IsBelowSWord(No, Offs) && Offs < DrawItemEOffs);
}

// ---- Life cycle ----

TClass TCustomLMFormattedData::StaticClass() {
  // A function-local static is built at the first call and keeps its address, so later calls
  // return the same pointer.
  static const TMetaClass meta =
      TMetaClass::Make<TCustomLMFormattedData, TCustomLMData>("TCustomLMFormattedData");
  return &meta;
}

TCustomLMFormattedData::TCustomLMFormattedData()
    : TCustomLMFormattedData(TLMItemsOwnership::OwnItems) {}

TCustomLMFormattedData::TCustomLMFormattedData(TLMItemsOwnership Ownership)
    : TCustomLMData(Ownership) {}

TCustomLMFormattedData::~TCustomLMFormattedData() {
  // A derived data is gone here, so its margins cannot be asked: only the results go.
  ClearFormattingResults();
}

// Drops the draw items with the hover, click, capture and checkpoint state. The FSel fields, the
// focused item, the partially selected item and the soft page breaks stay, which is why Clear
// removes those in steps of its own.
void TCustomLMFormattedData::ClearFormattingResults() {
  if (!DrawItems) return;
  DrawItems->Clear();
  // False matters in the destructor: the mouse-move event would end in this class's own
  // DoLMMouseMove, which raises an abstract error.
  ClearJumps(false);
  nJmps = 0;
  // Asks for the state made so far instead of EditInteraction, so that clearing an untouched table
  // cell does not allocate one.
  if (TLMInteractionState* i = MadeInteraction()) {
    i->FActiveItem = nullptr;
    i->FCaptureMouseItem = nullptr;
    i->LastDIMovedAbove = -1;
    i->LastRaisedCP = nullptr;
    i->FClickedDrawItemNo = -1;
    i->FSelectingInfo.reset();
  }
  State.Exclude(lmstMakingSelection);
  State.Exclude(lmstLineSelection);
  State.Exclude(lmstDrawHover);
  LastItemFormatted = -1;
}

void TCustomLMFormattedData::ClearTemporal() {
  if (!DrawItems) return;
  ClearFormattingResults();
  // An empty layout is as tall as its margins: 5 above and 7 below give 12. Both calls are
  // abstract in this class, so this method needs a derived data that answers them.
  DocumentHeight = GetTopMargin() + GetBottomMargin();
}

// The order counts. Removing soft page breaks walks the items, and deselecting calls the focused
// and the partially selected item, so both come before the base class clears the items.
// lmstClearing stays set throughout, the selection event included.
void TCustomLMFormattedData::Clear() {
  TStateScope clearing(State, lmstClearing);
  ClearSoftPageBreaks();
  Deselect(nullptr, true);
  ClearTemporal();
  TCustomLMData::Clear();
}

bool TCustomLMFormattedData::ClearSoftPageBreaks() {
  // The list decides whether there is anything to do: without one, the items are not asked to
  // clear their own breaks.
  if (State.Contains(lmstPreserveSoftPageBreaks) || !Interaction().FSoftPageBreaks) return false;
  EditInteraction().FSoftPageBreaks.reset();
  TCustomLMData* data = GetLMData();
  for (int32_t i = 0; i < data->GetItemCount(); ++i) data->GetItem(i)->ClearSoftPageBreaks();
  return true;
}

// ---- Hooks with neutral answers ----

TLMSoftPageBreakList* TCustomLMFormattedData::GetSoftPageBreaks() {
  // The list remains owned by the interaction state; a pointer taken here ends with the next
  // successful ClearSoftPageBreaks.
  return Interaction().FSoftPageBreaks.get();
}
TControl* TCustomLMFormattedData::GetInplaceEditor() { return nullptr; }
void TCustomLMFormattedData::DestroyInplaceEditor() {}
// Just stores the pointer. The item held before is not told; DeselectPartiallySelectedItem does
// that.
void TCustomLMFormattedData::SetPartialSelectedItem(TCustomLMItemInfo* Item) {
  EditInteraction().FPartialSelectedItem = Item;
}
void TCustomLMFormattedData::AfterFormatting() {}
void TCustomLMFormattedData::UpdateCustomCaret() {}
bool TCustomLMFormattedData::GetFirstParaListNoAndLevel(int32_t&, int32_t&) { return false; }
void TCustomLMFormattedData::LiveSpellingCheckCurrentItem() {
  // Only the root's data knows the caret that live spelling follows.
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData());
  // The test against this ends the recursion: a root that does not override the method would
  // otherwise call itself without end.
  if (root && root != this) root->LiveSpellingCheckCurrentItem();
}
int32_t TCustomLMFormattedData::GetHOffs() { return 0; }
int32_t TCustomLMFormattedData::GetVOffs() { return 0; }
void TCustomLMFormattedData::StartPartialFormatting() {}
void TCustomLMFormattedData::DoOnSelection(bool) {
  // Animated pictures saved what lay behind them, the selection's colours included.
  ResetAniBackground();
}
bool TCustomLMFormattedData::IgnorePageBreaks() { return false; }
void TCustomLMFormattedData::DoLMMouseMove(int32_t) { AbstractError(); }
void TCustomLMFormattedData::DoSelect() {
  // A selection made in a sub-document is told by the viewer that shows the whole tree.
  if (TCustomLMFormattedData* root = GetFormattedOtherRoot()) root->DoSelect();
}
void TCustomLMFormattedData::SetCursor(TCursor Cursor) {
  if (TWinControl* control = GetParentControl()) control->SetCursor(Cursor);
}
bool TCustomLMFormattedData::GetForceFieldHighlight() { return false; }
void TCustomLMFormattedData::DoCurrentTextStyleConversion(int32_t&, int32_t, int32_t, int32_t,
                                                          bool) {}
bool TCustomLMFormattedData::DrawItemHasPartsOnPage(TLMDrawLineInfo*) { return false; }
TCanvas* TCustomLMFormattedData::GetCanvas() {
  // A sub-document draws and measures on the canvas of the nearest document with a control.
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetRootData());
  // A document that is its own root and does not override this method has no canvas to offer and
  // answers nullptr.
  return root && root != this ? root->GetCanvas() : nullptr;
}

// ---- Abstract: answered by the data of a control or an item ----

int32_t TCustomLMFormattedData::GetAreaWidth() { AbstractError(); }
int32_t TCustomLMFormattedData::GetAreaHeight() { AbstractError(); }
int32_t TCustomLMFormattedData::GetLeftMargin() { AbstractError(); }
int32_t TCustomLMFormattedData::GetRightMargin() { AbstractError(); }
int32_t TCustomLMFormattedData::GetTopMargin() { AbstractError(); }
int32_t TCustomLMFormattedData::GetBottomMargin() { AbstractError(); }
int32_t TCustomLMFormattedData::GetMinTextWidth() { AbstractError(); }
int32_t TCustomLMFormattedData::GetMaxTextWidth() { AbstractError(); }
int32_t TCustomLMFormattedData::GetWidth() const { AbstractError(); }
int32_t TCustomLMFormattedData::GetHeight() { AbstractError(); }
void TCustomLMFormattedData::SetDocumentAreaSize(int32_t, int32_t, bool) { AbstractError(); }

int32_t TCustomLMFormattedData::GetHeightChangingAreaSize() { return -1; }
void TCustomLMFormattedData::AdjustVScrollUnits() { AbstractError(); }
void TCustomLMFormattedData::ScrollTo(int32_t, bool) { AbstractError(); }
void TCustomLMFormattedData::HScrollTo(int32_t) { AbstractError(); }
int32_t TCustomLMFormattedData::GetVSmallStep() { AbstractError(); }
bool TCustomLMFormattedData::IsAssignedLMMouseUp() { AbstractError(); }
bool TCustomLMFormattedData::IsAssignedLMMouseDown() { AbstractError(); }
bool TCustomLMFormattedData::IsAssignedJump() { AbstractError(); }
bool TCustomLMFormattedData::IsAssignedCheckpointVisible() { AbstractError(); }
void TCustomLMFormattedData::DoCheckpointVisible(TLMCPInfo*) { AbstractError(); }
TLMBackground* TCustomLMFormattedData::GetBackground() { AbstractError(); }
void TCustomLMFormattedData::DoLMMouseUp(TMouseButton, TShiftState, int32_t, int32_t, int32_t) {
  AbstractError();
}
void TCustomLMFormattedData::DoLMMouseDown(TMouseButton, TShiftState, int32_t, int32_t, int32_t) {
  AbstractError();
}
void TCustomLMFormattedData::DoJump(int32_t) { AbstractError(); }
TCursor TCustomLMFormattedData::GetNormalCursor() { AbstractError(); }

// ---- Formatting canvas ----

// A sub-document measures on its root's formatting canvas; a root without a control of its own
// has none and measures on DefCanvas.
TCanvas* TCustomLMFormattedData::GetFormatCanvasEx(TCanvas* DefCanvas) {
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetRootData());
  if (root && root != this) return root->GetFormatCanvasEx(DefCanvas);
  return DefCanvas;
}

// ---- Font metrics cache ----

void TCustomLMFormattedData::CreateFontInfoCache(TCanvas* ACanvas, TCanvas* AFormatCanvas) {
  // Nothing is made without a slot, and a filled slot is kept even when its cache belongs to other
  // canvases; GetFontInfoCache then passes over it and asks the root.
  if (!SharedFontCache || *SharedFontCache) return;
  *SharedFontCache = NewFontInfoCache(nullptr, GetLMStyle(), AFormatCanvas, ACanvas,
                                      GetFlags().Contains(lmflCanUseCustomPPI),
                                      GetOptions().Contains(lmoFastFormatting));
}

TLMFontInfoCache* TCustomLMFormattedData::GetFontInfoCache(TCanvas* ACanvas,
                                                           TCanvas* AFormatCanvas) {
  // Metrics hold for one pair of canvases and one style sheet, so the shared cache is used when
  // all three are the very same objects.
  if (SharedFontCache && *SharedFontCache && (*SharedFontCache)->FCanvas == AFormatCanvas &&
      (*SharedFontCache)->FDrawCanvas == ACanvas && (*SharedFontCache)->FLMStyle == GetLMStyle()) {
    // Whatever was drawn or measured between two passes may have changed the canvas's font.
    (*SharedFontCache)->LastTextStyle = -1;
    // Lends the pointer; the slot goes on owning the cache.
    return SharedFontCache->get();
  }
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetRootData());
  if (!root || root == this) return nullptr;
  return root->GetFontInfoCache(ACanvas, AFormatCanvas);
}

void TCustomLMFormattedData::DestroyFontInfoCache(TLMFontInfoCache*& Cache) {
  // A pass may hold a cache borrowed from its root or from the shared slot. Such a cache has
  // another FOwner, so neither it nor the caller's pointer is touched.
  if (!Cache || Cache->FOwner != this) return;
  delete Cache;
  Cache = nullptr;
}

// ---- Changing, hints ----

bool TCustomLMFormattedData::AllowChanging() {
  // This implementation has no True of its own: a root refuses, a sub-document passes on the
  // answer of its absolute root, and without a formatted root the answer is False. A True comes
  // from an override.
  if (GetFlags().Contains(lmflRoot)) return false;
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData());
  if (!root || root == this) return false;
  return root->AllowChanging();
}

void TCustomLMFormattedData::SetControlHint(const std::wstring& Hint) {
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData());
  if (root && root != this) root->SetControlHint(Hint);
}

// ---- Selection ----

void TCustomLMFormattedData::DeselectPartiallySelectedItem(
    TCustomLMItemInfo* NewPartiallySelected) {
  // Passing the item that is already partially selected keeps its selection; nullptr drops
  // whichever there is.
  if (Interaction().FPartialSelectedItem &&
      Interaction().FPartialSelectedItem != NewPartiallySelected) {
    // The field is emptied before the item is called, so code reached from DeselectPartial finds
    // no partially selected item and cannot deselect it twice.
    TCustomLMItemInfo* item = Interaction().FPartialSelectedItem;
    EditInteraction().FPartialSelectedItem = nullptr;
    item->DeselectPartial();
  }
}

void TCustomLMFormattedData::DestroyItem(TCustomLMItemInfo* Item, bool Clearing) {
  // Done before the base call, because the item may be gone after it and could no longer be asked
  // for its checkpoint.
  if (TLMInteractionState* i = MadeInteraction(); i && Item) {
    if (i->FCaptureMouseItem == Item) i->FCaptureMouseItem = nullptr;
    if (i->FActiveItem == Item) i->FActiveItem = nullptr;
    if (i->LastRaisedCP && i->LastRaisedCP == Item->GetCheckpoint())
      i->LastRaisedCP = nullptr;
  }
  TCustomLMData::DestroyItem(Item, Clearing);
}

void TCustomLMFormattedData::Deselect(TCustomLMItemInfo* NewPartiallySelected, bool MakeEvent) {
  // Clearing the focus, the partial selection or the event handler may lead back here; the bit
  // turns such a nested call into a no-op.
  if (State.Contains(lmstDeselecting)) return;
  TStateScope deselecting(State, lmstDeselecting);
  State.Exclude(lmstMakingSelection);
  State.Exclude(lmstLineSelection);
  // The bounds are reset before any item or handler is called, so they already see no selection.
  FSelStartNo = -1;
  FSelEndNo = -1;
  FSelStartOffs = 0;
  FSelEndOffs = 0;
  if (TLMInteractionState* i = MadeInteraction()) {
    // The index may have outlived its item; one out of range is reset without calling an item.
    if (i->FocusedItemNo >= 0 && i->FocusedItemNo < GetItemCount())
      GetItem(i->FocusedItemNo)->ClearFocus();
    i->FocusedItemNo = -1;
  }
  DeselectPartiallySelectedItem(NewPartiallySelected);
  // Comes last, with lmstDeselecting still set: the handler sees the finished state, and a
  // Deselect from it does nothing.
  if (MakeEvent) DoSelect();
}

void TCustomLMFormattedData::SelectAll() {
  // Items all hidden leave no draw item to select.
  if (GetItemCount() == 0 || DrawItems->Count() == 0) return;
  LiveSpellingCheckCurrentItem();
  DestroyInplaceEditor();
  DeselectPartiallySelectedItem(nullptr);
  FSelStartNo = 0;
  FSelEndNo = DrawItems->Count() - 1;
  // The bounds are draw-item offsets. With a non-text draw item followed by a text one of length
  // 5, the selection runs from (0, 0) to (1, 6).
  FSelStartOffs = GetOffsBeforeDrawItem(0);
  FSelEndOffs = GetOffsAfterDrawItem(FSelEndNo);
  DoOnSelection(false);
  DoSelect();
}

// Text offsets count from 1, the position before the first character; items with a negative
// StyleNo have just 0 (before) and 1 (after).
int32_t TCustomLMFormattedData::GetOffsBeforeDrawItem(int32_t DrawItemNo) const {
  return GetItem(DrawItems->Get(DrawItemNo)->ItemNo)->StyleNo >= 0 ? 1 : 0;
}

int32_t TCustomLMFormattedData::GetOffsAfterDrawItem(int32_t DrawItemNo) const {
  const TLMDrawLineInfo* d = DrawItems->Get(DrawItemNo);
  return GetItem(d->ItemNo)->StyleNo < 0 ? 1 : d->Length + 1;
}

// ---- Hyperlinks ----

void TCustomLMFormattedData::ClearLastJump(bool CallEvent) {
  // The event is raised just when a hyperlink was hovered, and before the fields are reset, so a
  // handler can still read the old range.
  if (Interaction().LastJumpDIMovedAboveFirst >= 0) {
    State.Exclude(lmstDrawHover);
    if (CallEvent) DoLMMouseMove(-1);
  }
  // Runs without a hovered hyperlink too, so a press remembered in LastJumpDIDowned is forgotten
  // as well.
  if (TLMInteractionState* i = MadeInteraction()) {
    i->LastJumpDIMovedAboveFirst = -1;
    i->LastJumpDIMovedAboveLast = -1;
    i->LastJumpDIDowned = -1;
  }
}

void TCustomLMFormattedData::ClearJumps(bool CallEvent) { ClearLastJump(CallEvent); }

void TCustomLMFormattedData::ExpandJumpDrawItemRange() {
  // The caller has put the hovered draw item into LastJumpDIMovedAboveFirst. If draw items 4 to 6
  // have equal tags and 5 is hovered, the range grows from 5..5 to 4..6.
  EditInteraction().LastJumpDIMovedAboveLast = Interaction().LastJumpDIMovedAboveFirst;
  const int32_t count = DrawItems->Count();
  if (Interaction().LastJumpDIMovedAboveFirst < 0 ||
      Interaction().LastJumpDIMovedAboveFirst >= count)
    return;
  const auto tagOf = [&](int32_t d) -> const TLMTag& {
    return GetItem(DrawItems->Get(d)->ItemNo)->GetTag();
  };
  const TLMTag tag = tagOf(Interaction().LastJumpDIMovedAboveFirst);
  // Without a tag the range stays at one draw item; otherwise untagged neighbours could be taken
  // for one hyperlink.
  if (tag.empty()) return;
  // The pieces of one wrapped item share its tag, so they are joined here just like separate items
  // with equal tags.
  while (Interaction().LastJumpDIMovedAboveFirst > 0 &&
         AreTagsEqual(tagOf(Interaction().LastJumpDIMovedAboveFirst - 1), tag))
    --EditInteraction().LastJumpDIMovedAboveFirst;
  while (Interaction().LastJumpDIMovedAboveLast + 1 < count &&
         AreTagsEqual(tagOf(Interaction().LastJumpDIMovedAboveLast + 1), tag))
    ++EditInteraction().LastJumpDIMovedAboveLast;
}

// ---- Merging ----

void TCustomLMFormattedData::Normalize() {
  bool merged = false;
  // Runs backwards so that a merge disturbs no index still to be visited, and so that runs
  // collapse fully: of A, B, C, first B and C are joined, then A with the result. With fewer than
  // two items the loop does not start.
  for (int32_t i = GetItemCount() - 2; i >= 0; --i) {
    TCustomLMItemInfo* item1 = GetItem(i);
    TCustomLMItemInfo* item2 = GetItem(i + 1);
    if (CanConcateItems(i, item1, item2, false, true)) {
      ConcateItems(i, item1, item2);
      merged = true;
    }
  }
  // The draw items name items by index; after a merge they name the wrong ones.
  if (merged) ClearTemporal();
}

// ---- Draw items ----

TLMDrawLineInfoClass TCustomLMFormattedData::GetStandardDrawLineInfoClass(TCustomLMItemInfo* Item,
                                                                          TParaInfo* ParaStyle) {
  // Floating wins over line spacing and alignment alike.
  if (Item && Item->GetBoolValue(lmbpFloating)) return &TLMFloatingDrawLineInfo::Create;
  // Without a paragraph style the item is treated as left-aligned at 100 percent, which is neutral
  // spacing.
  const TLMLineSpacingType type = ParaStyle ? ParaStyle->GetLineSpacingType() : lmlsPercent;
  const TLMLineSpacingValue value = ParaStyle ? ParaStyle->GetLineSpacing() : 100;
  switch (type) {
    case lmlsLineHeightAtLeast:
    case lmlsLineHeightExact:
      return &TLMComplexLineHeightDrawLineInfo::Create;
    case lmlsPercent:
    case lmlsSpaceBetween:
      break;
  }
  // Neutral spacing leaves the line height as it is: 100 percent, or 0 between lines.
  const bool neutral =
      (type == lmlsPercent && value == 100) || (type == lmlsSpaceBetween && value == 0);
  // Spacing is decided before alignment, so a justified paragraph at 150 percent gets the simple
  // line height class and not the justify one.
  if (!neutral) return &TLMSimpleLineHeightDrawLineInfo::Create;
  const TLMAlignment alignment = ParaStyle ? ParaStyle->GetAlignment() : lmaLeft;
  if (alignment == lmaJustify || alignment == lmaDistribute ||
      (Item && Item->StyleNo == ListMarkerStyleNo))
    return &TLMJustifyDrawLineInfo::Create;
  // Reached by items that do not float, in neutral spacing, neither justified nor distributed, and
  // no list marker.
  return DrawLineInfoClassOfKind(0);
}

}  // namespace lectara
