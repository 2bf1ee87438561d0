// Where a formatted document lies and how it is turned: its origin in the root, its sizes
// seen through rotation, the canvas transform of a rotated document, and the embedded
// controls moved to their draw items.
#include "layout/CLMFData.h"

#include "document/LMItem.NonText.h"
#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMScopeExit.h"

namespace lectara {

void TCustomLMFormattedData::GetOrigin(int32_t& ALeft, int32_t& ATop) {
  ALeft = 0;
  ATop = 0;
}

// GetItemAtEx and the rotation methods convert a point between two documents by the difference of
// their origins; here that origin is zero.
void TCustomLMFormattedData::GetOriginEx(int32_t& ALeft, int32_t& ATop) {
  ALeft = 0;
  ATop = 0;
}

// Vertical text runs its lines along the height of the area, so the two sizes change places.
int32_t TCustomLMFormattedData::GetAreaWidthRot() {
  return IsVerticalText() ? GetAreaHeight() : GetAreaWidth();
}

// The size used when a point is turned by the document's own rotation; here it equals the plain
// size.
void TCustomLMFormattedData::GetPrerotatedSize(int32_t& W, int32_t& H) {
  W = GetWidth();
  H = GetHeight();
}

TLMVerticalAlign TCustomLMFormattedData::GetVerticalAlign() { return lmveraTop; }

// ---- Canvas transform ----

void TCustomLMFormattedData::PrepareTransform(TCanvas& Canvas, TLMStoreDocTransform& OldState,
                                              int32_t ExtraX, int32_t ExtraY, TLMTransformBase Base,
                                              int32_t DocHeight) {
  // A negative height stands for the document's own; the recursive call for a parent passes -1 for
  // this reason.
  if (DocHeight < 0) DocHeight = DocumentHeight;
  int32_t hOffs = GetHOffs(), vOffs = GetVOffs();
  TLMVerticalAlign vAlign = lmveraTop;
  if (Base == lmtrbInplaceBackground) {
    TCustomLMData* parent = GetAbsoluteParentData();
    // An in-place background is drawn unscrolled unless the absolute parent is the root document,
    // and it keeps top alignment.
    if (!parent || !parent->GetFlags().Contains(lmflRoot)) {
      hOffs = 0;
      vOffs = 0;
    }
  } else {
    vAlign = GetVerticalAlign();
  }
  DoPrepareTransform(Canvas, OldState, ExtraX, ExtraY, hOffs, vOffs, GetWidth(), GetHeight(),
                     DocHeight, vAlign, Base);
}

void TCustomLMFormattedData::DoPrepareTransform(TCanvas& Canvas, TLMStoreDocTransform& OldState,
                                                int32_t ExtraX, int32_t ExtraY, int32_t HOffs,
                                                int32_t VOffs, int32_t Width, int32_t Height,
                                                int32_t DocHeight, TLMVerticalAlign VAlign,
                                                TLMTransformBase Base) {
  TCustomLMData* parent = GetParentData();
  if (Base == lmtrbRecursive && parent) {
    // The parent's transform goes first, so this document's is combined on top of it. The parent
    // has then already applied the extra offset, which is why it is cleared below; leaving it
    // would shift the drawing twice.
    if (auto* formatted = dynamic_cast<TCustomLMFormattedData*>(parent))
      formatted->PrepareTransform(Canvas, OldState, ExtraX, ExtraY, lmtrbRecursive, -1);
    ExtraX = 0;
    ExtraY = 0;
  }
  // The outermost transform of a recursive chain keeps what it saved.
  const bool write = !(Base == lmtrbRecursive && parent && OldState.Used);
  TLMDocRotation rotation = lmrotNone;
  // An in-place background without an absolute parent keeps lmrotNone.
  switch (Base) {
    case lmtrbRoot:
    case lmtrbRecursive:
      rotation = GetRealRotation(false);
      break;
    case lmtrbAbsRoot:
      rotation = GetRealRotation(true);
      break;
    case lmtrbInplaceBackground:
      if (TCustomLMData* absParent = GetAbsoluteParentData())
        rotation = absParent->GetRealRotation(true);
      break;
    case lmtrbLocal:
      rotation = GetRotation();
      break;
  }
  const bool ownRotation = GetRotation() != lmrotNone;
  // Used tells RestoreTransform whether there is anything to undo. A document without a parent
  // that has its own rotation still gets a transform when the effective rotation is none.
  if (write) OldState.Used = rotation != lmrotNone || (!parent && ownRotation);
  if (rotation == lmrotNone && (parent || !ownRotation)) return;
  TLMGraphicInterface& gi = GetLMStyle()->GetGraphicInterface();
  const bool wasAdvanced = gi.SetGraphicsMode(Canvas, true);
  if (write) {
    OldState.AdvancedMode = wasAdvanced;
    // The old matrix is kept just when the canvas was already in advanced mode; otherwise
    // RestoreTransform goes back by switching the mode off.
    if (wasAdvanced) gi.GetWorldTransform(Canvas, OldState.XForm);
  }
  XFORM xf{};
  MakeRotationTransform(xf, rotation, HOffs + ExtraX, VOffs + ExtraY, Width, Height, DocHeight,
                        VAlign);
  // In advanced mode a transform may already be in force, such as the parent's in a recursive
  // chain, so this one is multiplied into it. Replacing it would lose the parent's rotation.
  if (wasAdvanced)
    gi.ModifyWorldTransform(Canvas, xf);
  else
    gi.SetWorldTransform(Canvas, xf);
}

void TCustomLMFormattedData::RestoreTransform(TCanvas& Canvas,
                                              const TLMStoreDocTransform& OldState) {
  // Used is false when DoPrepareTransform left the canvas untouched, so every prepare can be
  // paired with a restore.
  if (!OldState.Used) return;
  TLMGraphicInterface& gi = GetLMStyle()->GetGraphicInterface();
  if (OldState.AdvancedMode)
    gi.SetWorldTransform(Canvas, OldState.XForm);
  else
    gi.SetGraphicsMode(Canvas, false);
}

// ---- Embedded controls ----

void TCustomLMFormattedData::AdjustSpecialControlsCoords(TCustomLMFormattedData*) {}

void TCustomLMFormattedData::AdjustChildrenCoords() {
  TWinControl* control = GetParentControl();
  // Nothing moves when the contents are shared with another document, when there is no control
  // with children, or while the state forbids it.
  if (GetFlags().Contains(lmflShareContents) || !control || control->ControlCount() == 0 ||
      State.Contains(lmstDoNotMoveChildren))
    return;
  TWinControl* rootControl = nullptr;
  if (TCustomLMData* root = GetRootData()) rootControl = root->GetParentControl();
  // Keeps the root control from realigning its children after each one is moved.
  if (rootControl) rootControl->DisableAlign();
  {
    TLMScopeExit enable([&] {
      if (!rootControl) return;
      // EnableAlign would run the postponed alignment if this flag were still set, and that could
      // move the controls just placed.
      rootControl->ControlState().Exclude(TControlStateFlag::csAlignmentNeeded);
      rootControl->EnableAlign();
    });
    const int32_t hOffs = GetHOffs(), vOffs = GetVOffs();
    for (int32_t i = 0; i < DrawItems->Count(); ++i) {
      TLMDrawLineInfo* d = DrawItems->Get(i);
      // Draw items that name no existing item are passed over, so GetItem is never asked for a
      // number outside the list.
      if (d->ItemNo < 0 || d->ItemNo >= GetItemCount()) continue;
      auto* item = dynamic_cast<TLMNonTextItemInfo*>(GetItem(d->ItemNo));
      if (!item || item->StyleNo >= 0) continue;
      // Document coordinates become control coordinates by taking off the scroll: an object at 300
      // with a horizontal scroll of 40 goes to 260.
      item->AdjustInserted(d->GetObjectLeft() - hOffs, d->GetObjectTop() - vOffs, true, this);
    }
  }
  if (auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData()))
    root->AdjustSpecialControlsCoords(this);
}

}  // namespace lectara
