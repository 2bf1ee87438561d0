// Dragging the selection out of a viewer: the drag source of the root document and the modal
// drag loop.
#include "viewer/LumetraLMData.h"

#include "platform/OleObjects.h"
#include "viewer/LMDragDrop.h"
#include "viewer/Lumetra.h"

namespace lectara {

namespace {

// The viewer data of the absolute root, which keeps the drag.
TLumetraLMData* DragRoot(TLumetraLMData& Data) {
  return dynamic_cast<TLumetraLMData*>(Data.GetAbsoluteRootData());
}

// The loop's own reference to the drop source, released on every way out.
class TDragReference {
 public:
  explicit TDragReference(TLMDropSource* source) : FSource(source) {
    static_cast<IDropSource*>(FSource)->AddRef();
  }
  ~TDragReference() { static_cast<IDropSource*>(FSource)->Release(); }
  TDragReference(const TDragReference&) = delete;
  TDragReference& operator=(const TDragReference&) = delete;

 private:
  TLMDropSource* FSource;
};

}  // namespace

bool TLumetraLMData::CanStartDragging() {
  if (!IsRoot()) {
    TLumetraLMData* root = DragRoot(*this);
    return root && root != this && root->CanStartDragging();
  }
  return !GetOptions().Contains(lmoDisallowDrag) && !FDropSource;
}

bool TLumetraLMData::PrepareDragging(TLMDropSource*& DropSource, int32_t& OKEffects) {
  if (!IsRoot()) {
    TLumetraLMData* root = DragRoot(*this);
    return root && root != this && root->PrepareDragging(DropSource, OKEffects);
  }
  if (GetOptions().Contains(lmoDisallowDrag)) return false;
  const bool made = !FDropSource;
  if (made) {
    FDropSource = FLumetra->GetLMDropSourceClass()(FLumetra);
    OKEffects = DROPEFFECT_COPY;
  }
  DropSource = FDropSource;
  return made && FDropSource;
}

void TLumetraLMData::DoneDragging(bool Moved) {
  if (!IsRoot()) {
    if (TLumetraLMData* root = DragRoot(*this); root && root != this) root->DoneDragging(Moved);
    return;
  }
  FDropSource = nullptr;
}

bool TLumetraLMData::IsDragging() const {
  return GetDropSource() != nullptr;
}

TLMDropSource* TLumetraLMData::GetDropSource() const {
  auto* self = const_cast<TLumetraLMData*>(this);
  if (!self->IsRoot()) {
    TLumetraLMData* root = DragRoot(*self);
    return root && root != this ? root->GetDropSource() : nullptr;
  }
  return FDropSource;
}

void TLumetraLMData::DoDrag() {
  TLMControlData::DoDrag();
  TLMDropSource* source = nullptr;
  int32_t okEffects = DROPEFFECT_NONE;
  if (!PrepareDragging(source, okEffects)) return;
  const TDragReference hold(source);
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = RunDoDragDrop(static_cast<IDataObject*>(source),
                                       static_cast<IDropSource*>(source),
                                       static_cast<DWORD>(okEffects), &effect);
  // The host may have closed the viewer inside the loop: its data (this) is gone then, and
  // the drop source, detached, is all that is left to touch.
  if (!source->GetViewer()) return;
  TLumetraLMData* root = DragRoot(*this);
  if (!root) root = this;
  const bool moved = SUCCEEDED(result) && effect == DROPEFFECT_MOVE &&
                     root->State.Contains(lmstCanDragDropDeleteSelection);
  root->DoneDragging(moved);
}

}  // namespace lectara
