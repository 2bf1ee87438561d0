// Posted events of the viewer: records posted to the outermost viewer's window and raised when
// they arrive; the drag-start request; taking over another viewer's handlers.
#include "viewer/Lumetra.Events.h"

#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

// Delays events by sending them through a window's message queue. PostLMEvent finds the viewer
// that shows the absolute root document, and PostEvent there notes the record in FPostedEvents and
// posts its address. WMPostedEvent takes the record out of that set, becomes its owner and calls
// the matching handler. Drag starts travel the same way but carry no record, so FDragRequests
// counts them instead. FreePostedEvents empties both, after which messages still under way for
// them are ignored.
void PostLMEvent(TCustomLMData* From, std::unique_ptr<TLMMessageData> Record) {
  if (!From || !Record) return;
  TCustomLMData* root = From->GetAbsoluteRootData();
  auto* viewer = dynamic_cast<TCustomLumetra*>((root ? root : From)->GetParentControl());
  if (viewer) viewer->PostEvent(std::move(Record));
}

void TCustomLumetra::PostEvent(std::unique_ptr<TLMMessageData> Record) {
  // Without a window and none to make there is no queue to post to: the record is dropped, as
  // the records still queued for a window that goes are.
  if (!Record || !CanHaveHandle()) return;
  // The plain pointer is kept because Record gives up ownership before the post, and a failed post
  // still needs the address.
  TLMMessageData* raw = Record.get();
  // The handle is fetched while Record still owns the record, so an exception here leaks nothing.
  const HWND window = GetHandle();
  // Inserting comes before release for the same reason: if the set cannot grow, Record still frees
  // the record.
  FPostedEvents.insert(raw);
  Record.release();
  // After a failed post no message will bring the record back, so it is taken out of the set and
  // freed here.
  if (!::PostMessageW(window, WM_LMPOSTEDEVENT, 0, reinterpret_cast<LPARAM>(raw))) {
    FPostedEvents.erase(raw);
    delete raw;
  }
}

void TCustomLumetra::FreePostedEvents() {
  for (TLMMessageData* r : FPostedEvents) delete r;
  FPostedEvents.clear();
  FDragRequests = 0;
}

void TCustomLumetra::WMPostedEvent(TMessage& message) {
  auto* raw = reinterpret_cast<TLMMessageData*>(message.LParam);
  // Only records this window posted and still keeps: anything else may name nothing.
  if (FPostedEvents.erase(raw) == 0) return;
  // From here the record is freed on every way out, including an exception from a handler. It has
  // already left the set, so a FreePostedEvents call made by a handler cannot delete it a second
  // time.
  std::unique_ptr<TLMMessageData> R(raw);
  switch (R->Event) {
    case lmetLMDblClick:
      if (auto* d = dynamic_cast<TLMDblClickMessageData*>(R.get()))
        LMData->DoLMDblClick(d->ClickedWord, d->StyleNo);
      break;
    case lmetJump:
      // OnJump is tested on arrival, so a handler set or cleared since the post counts.
      if (auto* d = dynamic_cast<TLMJumpMessageData*>(R.get()); d && OnJump) OnJump(this, d->id);
      break;
    case lmetLMMouseUp:
    case lmetLMMouseDown:
      if (auto* d = dynamic_cast<TLMMouseUpDownMessageData*>(R.get())) {
        // Both mouse button events share one record class, and Event tells them apart.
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
      if (auto* d = dynamic_cast<TLMDNDMessageData*>(R.get())) {
        if (R->Event == lmetDragDrop)
          DragDrop(d->Obj, d->X, d->Y);
        else
          DoEndDrag(d->Obj, d->X, d->Y);
      }
      break;
  }
}

void TCustomLumetra::BeginOleDrag() {
  TCustomLMData* root = LMData->GetAbsoluteRootData();
  auto* viewer = dynamic_cast<TCustomLumetra*>(root ? root->GetParentControl() : nullptr);
  // When no viewer shows the root document, this viewer takes the request itself.
  if (!viewer) viewer = this;
  // A request is counted only once its message is in the queue, so the count matches the messages
  // still to come.
  if (viewer->CanHaveHandle() && ::PostMessageW(viewer->GetHandle(), WM_LMSTARTDRAG, 0, 0))
    ++viewer->FDragRequests;
}

void TCustomLumetra::WMStartDrag(TMessage&) {
  // Only a request this viewer posted starts a drag: any window can post the message.
  if (FDragRequests <= 0) return;
  // Counted down before the drag runs, so a message handled during DoDrag cannot use the same
  // request again.
  --FDragRequests;
  LMData->DoDrag();
}

void TCustomLumetra::TripleClick() { LMData->TripleClick(); }

void TCustomLumetra::AssignEvents(TCustomLumetra* Source) {
  // A null Source keeps the present handlers, whereas a Source with unset handlers clears the
  // corresponding ones here.
  if (!Source) return;
  OnSaveHTMLExtra = Source->OnSaveHTMLExtra;
  OnSaveRTFExtra = Source->OnSaveRTFExtra;
  OnSaveDocXExtra = Source->OnSaveDocXExtra;
  OnSaveComponentToFile = Source->OnSaveComponentToFile;
  OnSaveItemToFile = Source->OnSaveItemToFile;
  OnSaveParaToHTML = Source->OnSaveParaToHTML;
  OnURLNeeded = Source->OnURLNeeded;
  OnSelect = Source->OnSelect;
  OnImportPicture = Source->OnImportPicture;
  OnLMRightClick = Source->OnLMRightClick;
  OnLMFPictureNeeded = Source->OnLMFPictureNeeded;
  OnLMFImageListNeeded = Source->OnLMFImageListNeeded;
  OnLMFControlNeeded = Source->OnLMFControlNeeded;
  OnLMDblClick = Source->OnLMDblClick;
  OnJump = Source->OnJump;
  OnLMMouseMove = Source->OnLMMouseMove;
  OnCopy = Source->OnCopy;
  OnLMMouseDown = Source->OnLMMouseDown;
  OnLMMouseUp = Source->OnLMMouseUp;
  OnControlAction = Source->OnControlAction;
  OnItemAction = Source->OnItemAction;
  OnClick = Source->OnClick;
  OnKeyDown = Source->OnKeyDown;
  OnKeyUp = Source->OnKeyUp;
  OnKeyPress = Source->OnKeyPress;
  OnHTMLSaveImage = Source->OnHTMLSaveImage;
  OnSaveImage2 = Source->OnSaveImage2;
  OnStyleTemplatesChange = Source->OnStyleTemplatesChange;
  OnDblClick = Source->OnDblClick;
  OnItemHint = Source->OnItemHint;
  OnReadHyperlink = Source->OnReadHyperlink;
  OnWriteHyperlink = Source->OnWriteHyperlink;
  OnGetMagnaraInterface = Source->OnGetMagnaraInterface;
  OnPaint = Source->OnPaint;
}

}  // namespace lectara
