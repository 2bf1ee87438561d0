// Posted events of the viewer: records posted to the outermost viewer's window and raised when
// they arrive; the drag-start request; taking over another viewer's handlers.
#include "viewer/Lumetra.Events.h"

#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

void PostLMEvent(TCustomLMData* From, std::unique_ptr<TLMMessageData> Record) {
  if (!From || !Record) return;
  TCustomLMData* root = From->GetAbsoluteRootData();
  auto* viewer = dynamic_cast<TCustomLumetra*>((root ? root : From)->GetParentControl());
  if (viewer) viewer->PostEvent(std::move(Record));
}

void TCustomLumetra::PostEvent(std::unique_ptr<TLMMessageData> Record) {
  if (!Record) return;
  TLMMessageData* raw = Record.get();
  const HWND window = GetHandle();
  FPostedEvents.insert(raw);
  Record.release();
  if (!::PostMessageW(window, WM_LMPOSTEDEVENT, 0, reinterpret_cast<LPARAM>(raw))) {
    FPostedEvents.erase(raw);
    delete raw;
  }
}

void TCustomLumetra::FreePostedEvents() {
  for (TLMMessageData* r : FPostedEvents) delete r;
  FPostedEvents.clear();
  FDragPosted = false;
}

void TCustomLumetra::WMPostedEvent(TMessage& message) {
  auto* raw = reinterpret_cast<TLMMessageData*>(message.LParam);
  // Only records this window posted and still keeps: anything else may name nothing.
  if (FPostedEvents.erase(raw) == 0) return;
  std::unique_ptr<TLMMessageData> R(raw);
  switch (R->Event) {
    case lmetLMDblClick:
      if (auto* d = dynamic_cast<TLMDblClickMessageData*>(R.get()))
        LMData->DoLMDblClick(d->ClickedWord, d->StyleNo);
      break;
    case lmetJump:
      if (auto* d = dynamic_cast<TLMJumpMessageData*>(R.get()); d && OnJump) OnJump(this, d->id);
      break;
    case lmetLMMouseUp:
    case lmetLMMouseDown:
      if (auto* d = dynamic_cast<TLMMouseUpDownMessageData*>(R.get())) {
        if (R->Event == lmetLMMouseUp)
          LMData->DoLMMouseUp(d->Button, d->Shift, d->ItemNo, d->X, d->Y);
        else
          LMData->DoLMMouseDown(d->Button, d->Shift, d->ItemNo, d->X, d->Y);
      }
      break;
    case lmetClick:
      Click();
      break;
    case lmetDblClick:
      DblClick();
      break;
    case lmetTripleClick:
      TripleClick();
      break;
    case lmetMouseMove:
      if (auto* d = dynamic_cast<TLMMouseMoveMessageData*>(R.get()))
        MouseMove(d->Shift, d->X, d->Y);
      break;
    case lmetDragDrop:
    case lmetEndDrag:
      // Platform drags between in-place editors and their viewer come with tables.
      break;
  }
}

void TCustomLumetra::BeginOleDrag() {
  TCustomLMData* root = LMData->GetAbsoluteRootData();
  auto* viewer = dynamic_cast<TCustomLumetra*>(root ? root->GetParentControl() : nullptr);
  if (!viewer) viewer = this;
  viewer->FDragPosted = true;
  ::PostMessageW(viewer->GetHandle(), WM_LMSTARTDRAG, 0, 0);
}

void TCustomLumetra::WMStartDrag(TMessage&) {
  // Only a request this viewer posted starts a drag. The drag source comes later: until
  // then the request ends here.
  if (!FDragPosted) return;
  FDragPosted = false;
}

void TCustomLumetra::TripleClick() { LMData->TripleClick(); }

void TCustomLumetra::AssignEvents(TCustomLumetra* Source) {
  if (!Source) return;
  OnURLNeeded = Source->OnURLNeeded;
  OnSelect = Source->OnSelect;
  OnLMRightClick = Source->OnLMRightClick;
  OnLMDblClick = Source->OnLMDblClick;
  OnJump = Source->OnJump;
  OnLMMouseMove = Source->OnLMMouseMove;
  OnCopy = Source->OnCopy;
  OnLMMouseDown = Source->OnLMMouseDown;
  OnLMMouseUp = Source->OnLMMouseUp;
  OnItemAction = Source->OnItemAction;
  OnClick = Source->OnClick;
  OnKeyDown = Source->OnKeyDown;
  OnKeyUp = Source->OnKeyUp;
  OnKeyPress = Source->OnKeyPress;
  OnStyleTemplatesChange = Source->OnStyleTemplatesChange;
  OnDblClick = Source->OnDblClick;
  OnItemHint = Source->OnItemHint;
  OnPaint = Source->OnPaint;
}

}  // namespace lectara
