// Raising a control's event once the control's messages are done, for the notifications
// whose handlers may free the control.
#pragma once

#include "platform/Controls.h"

namespace lectara {

// Raises Control's event with Args (the Sender first) once the control's messages are done
// (TControl::NotifyAfterMessages): the handler assigned now runs, and may free the control.
template <class TOwner, class TEvent, class... TArgs>
void RaiseAfterMessages(TOwner& Control, TEvent TOwner::*Event, TArgs... Args) {
  if (const TEvent& event = Control.*Event)
    Control.NotifyAfterMessages([event, Args...] { event(Args...); });
}

}  // namespace lectara
