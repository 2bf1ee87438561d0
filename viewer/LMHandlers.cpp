// Handler lists of the viewer and the destroy informer.
#include "viewer/LMHandlers.h"

#include "viewer/Lumetra.h"

namespace lectara {

// Keeps one entry per component and calls the events newest first. The two free functions create
// the list with its first handler and free it with its last, so the holder's pointer is null while
// nobody listens. The informer counts its holders and deletes itself when the last one lets go.
int32_t TLMEventHandlerList::Find(const TComponent* Component) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Component == Component) return static_cast<int32_t>(i);
  return -1;
}

void TLMEventHandlerList::RegisterHandler(TComponent* Component, TNotifyEvent Event) {
  const int32_t i = Find(Component);
  if (i >= 0)
    FItems[static_cast<size_t>(i)]->Event = std::move(Event);
  else
    FItems.push_back(std::make_shared<TEntry>(Component, std::move(Event)));
}

void TLMEventHandlerList::UnregisterHandler(const TComponent* Component) {
  const int32_t i = Find(Component);
  if (i < 0) return;
  // The mark reaches an Execute in progress, whose snapshot still holds this entry; erasing alone
  // would not stop the call.
  FItems[static_cast<size_t>(i)]->Removed = true;
  FItems.erase(FItems.begin() + i);
}

void TLMEventHandlerList::Execute(TObject* Sender) {
  // A snapshot: handlers may change the list while it is walked.
  const std::vector<std::shared_ptr<TEntry>> snapshot = FItems;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if ((*it)->Removed || !(*it)->Event) continue;
    const TNotifyEvent event = (*it)->Event;  // the handler may replace its own event
    event(Sender);
  }
}

void AddHandlerToList(TComponent* Component, TNotifyEvent Event,
                      std::shared_ptr<TLMEventHandlerList>& List) {
  if (!List) List = std::make_shared<TLMEventHandlerList>();
  List->RegisterHandler(Component, std::move(Event));
}

void RemoveHandlerFromList(const TComponent* Component,
                           std::shared_ptr<TLMEventHandlerList>& List) {
  if (!List) return;
  List->UnregisterHandler(Component);
  // This may run inside the list's own Execute, which reads no member once its snapshot is taken,
  // so the list can go here.
  if (List->Count() == 0) List.reset();
}

void TLMDestroyInformer::Release() {
  if (--RefCount > 0) return;
  if (!ControlDestroyed && Owner) Owner->FDestroyInformer = nullptr;
  delete this;
}

}  // namespace lectara
