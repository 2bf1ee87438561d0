// Raising a control's event once the control's messages are done, for the notifications
// whose handlers may free the control; and at once, for the events whose answer is needed
// before the code goes on.
#pragma once

#include <utility>

#include "platform/Controls.h"

namespace lectara {

// Raises Control's event with Args (the Sender first) once the control's messages are done
// (TControl::NotifyAfterMessages): the handler assigned now runs, and may free the control.
template <class TOwner, class TEvent, class... TArgs>
void RaiseAfterMessages(TOwner& Control, TEvent TOwner::*Event, TArgs... Args) {
  if (const TEvent& event = Control.*Event)
    Control.NotifyAfterMessages([event, Args...] { event(Args...); });
}

// Raises Control's event at once with Args (the Sender first), for an event whose handler
// answers through its arguments: the handler runs on a copy, since it may free the control and
// the event with it. A handler that freed the control ends what asked: EControlFreed.
template <class TOwner, class TEvent, class... TArgs>
void RaiseAnswering(TOwner& Control, TEvent TOwner::*Event, TArgs&&... Args) {
  const TEvent event = Control.*Event;
  if (!event) return;
  const TMessageScope watch(&Control);
  event(std::forward<TArgs>(Args)...);
  if (watch.Freed()) throw EControlFreed();
}

}  // namespace lectara
