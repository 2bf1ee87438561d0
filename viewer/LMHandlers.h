// Lists of (component, notify event) pairs through which several components listen to one
// viewer, and the informer that tells a message handler its control was freed meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Controls.h"

namespace lectara {

class TCustomLumetra;

class TLMEventHandlerItem : public TObject {
 public:
  TLMEventHandlerItem(TComponent* AComponent, TNotifyEvent AEvent)
      : Component(AComponent), Event(std::move(AEvent)) {}
  TComponent* Component;  // not owned
  TNotifyEvent Event;
};

// Registering a listed component replaces its event in place; executing calls the events
// from the last registered to the first. A handler may register or unregister handlers
// (itself included) while the list is executed: removed handlers that have not run yet are
// not called, and the walk never touches freed entries.
class TLMEventHandlerList {
 public:
  TLMEventHandlerList() = default;
  TLMEventHandlerList(const TLMEventHandlerList&) = delete;
  TLMEventHandlerList& operator=(const TLMEventHandlerList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TLMEventHandlerItem* GetItem(int32_t Index) const { return FItems.at(Index).get(); }
  // Index of Component's entry, -1 when it is not listed.
  int32_t Find(const TComponent* Component) const;
  void RegisterHandler(TComponent* Component, TNotifyEvent Event);
  void UnregisterHandler(const TComponent* Component);
  void Execute(TObject* Sender);

 private:
  // Entries are shared with a walk in progress, which keeps a removed entry alive (marked)
  // until it has passed it.
  struct TEntry : TLMEventHandlerItem {
    using TLMEventHandlerItem::TLMEventHandlerItem;
    bool Removed = false;
  };
  std::vector<std::shared_ptr<TEntry>> FItems;
};

// Adds to List, made when nullptr; removes and frees an emptied list.
void AddHandlerToList(TComponent* Component, TNotifyEvent Event,
                      std::shared_ptr<TLMEventHandlerList>& List);
void RemoveHandlerFromList(const TComponent* Component, std::shared_ptr<TLMEventHandlerList>& List);

// Lives as long as someone holds a reference; the owner's destructor marks it, so a holder
// learns that the control is gone.
class TLMDestroyInformer : public TObject {
 public:
  explicit TLMDestroyInformer(TCustomLumetra* AOwner) : Owner(AOwner) {}
  int32_t RefCount = 0;
  TCustomLumetra* Owner;
  bool ControlDestroyed = false;
  void AddRef() { ++RefCount; }
  // Frees the informer at the last release (and unlinks it from a living owner).
  void Release();
};

}  // namespace lectara
