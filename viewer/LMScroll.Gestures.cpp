// The scroller's touch input: the gestures it asks for and panning by the finger's distance.
#include "viewer/LMScroll.h"

#include <algorithm>

namespace lectara {

// Keeps the wanted gestures and their options, hands them to the window once it has a handle, and
// turns pan messages into scroll positions. A gesture message goes first to the OnGesture handler
// and reaches DoGesture only if that left it unhandled. DoGesture notes the finger and the scroll
// positions when a pan begins and measures the later messages from there.
void TLMScroller::SetInteractiveGestures(TInteractiveGestures Value) {
  FInteractiveGestures = Value;
  if (HandleAllocated()) ApplyGestureConfig(FHandle, FInteractiveGestures, FGestureOptions);
}

void TLMScroller::SetGestureOptions(TInteractiveGestureOptions Value) {
  FGestureOptions = Value;
  if (HandleAllocated()) ApplyGestureConfig(FHandle, FInteractiveGestures, FGestureOptions);
}

bool TLMScroller::IsTouchPropertyStored() const {
  return FInteractiveGestures != LMScrollerGestures || FGestureOptions != LMScrollerGestureOptions;
}

void TLMScroller::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  if (EventInfo.GestureID != igiPan) return;
  Handled = true;
  if (EventInfo.Flags.Contains(TInteractiveGestureFlag::gfBegin)) {
    FPanPoint = EventInfo.Location;
    FPanVPos = VPos;
    FPanHPos = HPos;
    return;
  }
  // 64 bits: a location from a message is 16-bit, the stored positions are not.
  const int64_t h = int64_t{FPanHPos} - (int64_t{EventInfo.Location.X} - FPanPoint.X);
  const int64_t dy = int64_t{EventInfo.Location.Y} - FPanPoint.Y;
  // Vertical positions count steps, so the pixels are divided: with a step of 10, a finger 35
  // pixels up gives dy = -35 and a position 3 steps further. Measuring from the pan's start keeps
  // the dropped 5 pixels from adding up.
  const int64_t v = int64_t{FPanVPos} - dy / std::max(FSmallStep, 1);
  auto clamp32 = [](int64_t x) {
    return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
  };
  SetHScrollPos(clamp32(h));
  ScrollToVPos(clamp32(v), true);
}

void TLMScroller::WMGesture(TMessage& message) {
  TGestureEventInfo info;
  if (!ReadGestureMessage(FHandle, message.LParam, info)) {
    DefaultHandler(message);
    return;
  }
  bool handled = false;
  if (OnGesture) OnGesture(this, info, handled);
  if (!handled) DoGesture(info, handled);
  // The gesture handle is closed here only when handled; otherwise default processing takes it
  // over.
  if (handled) {
    CloseGestureMessage(message.LParam);
    message.Result = 0;
  } else {
    DefaultHandler(message);
  }
}

}  // namespace lectara
