// The scroller's drop-target hooks (a viewer accepts no drop) and the object through which an
// OLE drop target reaches them.
#include "viewer/LMScroll.h"

#include <ole2.h>

namespace lectara {

// Refuses drops in the scroller and passes the calls of an OLE drop target on to it. The
// scroller's hooks answer false, 0 or nothing at all. The interface object keeps OLE initialised
// for its lifetime and forwards each call to its owner after testing that there is one; without an
// owner the answer is the same refusal.
bool TLMScroller::OleDragAccept(int32_t, int32_t) { return false; }
void TLMScroller::OleDragEnter(IDataObject*, int32_t, TPoint, int32_t, int32_t&) {}
void TLMScroller::OleDragLeave() {}
bool TLMScroller::OleDragOverCaret(int32_t, int32_t) { return false; }
void TLMScroller::OleDragOver(int32_t, TPoint, int32_t, int32_t&) {}
void TLMScroller::OleReleaseDropTarget() {}
int32_t TLMScroller::OleDrop(IDataObject*, bool, int32_t, TPoint, int32_t) { return 0; }
bool TLMScroller::OleCanAcceptFormat(uint16_t) { return false; }

// The result is kept for the destructor, which must know whether this call counted.
// OleUninitialize has to run on the thread that initialised, so the object must be made and
// destroyed on the same one.
TLMScrollerInternalIfcObject::TLMScrollerInternalIfcObject(TLMScroller* AOwner)
    : InitRes(::OleInitialize(nullptr)), FOwner(AOwner) {}

TLMScrollerInternalIfcObject::~TLMScrollerInternalIfcObject() {
  // Only a call that initialised (or found OLE initialised) is balanced.
  if (InitRes == S_OK || InitRes == S_FALSE) ::OleUninitialize();
}

// Effect keeps the caller's value when there is no owner, and also when the owner's hook leaves it
// alone, as TLMScroller's own does.
void TLMScrollerInternalIfcObject::OleDragEnter(IDataObject* DataObj, int32_t KeyState, TPoint Pt,
                                                int32_t PossibleEffects, int32_t& Effect) {
  if (FOwner) FOwner->OleDragEnter(DataObj, KeyState, Pt, PossibleEffects, Effect);
}

void TLMScrollerInternalIfcObject::OleDragOver(int32_t KeyState, TPoint Pt, int32_t PossibleEffects,
                                               int32_t& Effect) {
  if (FOwner) FOwner->OleDragOver(KeyState, Pt, PossibleEffects, Effect);
}

bool TLMScrollerInternalIfcObject::OleCanAcceptFormat(uint16_t Format) {
  return FOwner && FOwner->OleCanAcceptFormat(Format);
}

bool TLMScrollerInternalIfcObject::OleDragAccept(int32_t X, int32_t Y) {
  return FOwner && FOwner->OleDragAccept(X, Y);
}

void TLMScrollerInternalIfcObject::OleDragLeave() {
  if (FOwner) FOwner->OleDragLeave();
}

bool TLMScrollerInternalIfcObject::OleDragOverCaret(int32_t X, int32_t Y) {
  return FOwner && FOwner->OleDragOverCaret(X, Y);
}

int32_t TLMScrollerInternalIfcObject::OleDrop(IDataObject* DataObj, bool Move, int32_t KeyState,
                                              TPoint Pt, int32_t PossibleEffects) {
  // DROPEFFECT_NONE is 0, the value TLMScroller's own OleDrop returns: the source learns that
  // nothing was copied or moved.
  return FOwner ? FOwner->OleDrop(DataObj, Move, KeyState, Pt, PossibleEffects) : DROPEFFECT_NONE;
}

void TLMScrollerInternalIfcObject::OleReleaseDropTarget() {
  if (FOwner) FOwner->OleReleaseDropTarget();
}

}  // namespace lectara
