// Touch gestures as controls see them: the gesture record handed to DoGesture, the gestures
// and options a control asks for, and their translation to and from the window system's
// gesture messages.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Types.h"
#include "platform/Win32.h"

namespace lectara {

// Interactive gesture ids: 256 + the window system's gesture id.
inline constexpr int32_t igiZoom = 256 + GID_ZOOM;
inline constexpr int32_t igiPan = 256 + GID_PAN;  // 260
inline constexpr int32_t igiRotate = 256 + GID_ROTATE;
inline constexpr int32_t igiTwoFingerTap = 256 + GID_TWOFINGERTAP;
inline constexpr int32_t igiPressAndTap = 256 + GID_PRESSANDTAP;

enum class TInteractiveGestureFlag : uint8_t { gfBegin, gfInertia, gfEnd };
using TInteractiveGestureFlags = TSet<TInteractiveGestureFlag>;

// What a control receives for one gesture message. Location is in client coordinates.
struct TGestureEventInfo {
  int32_t GestureID = 0;
  TPoint Location{};
  TInteractiveGestureFlags Flags;
  // Zoom: the distance between the fingers; rotate: the angle's argument; pan: the distance
  // between two fingers (0 for one).
  uint32_t Distance = 0;
  TPoint InertiaVector{};
  bool operator==(const TGestureEventInfo&) const = default;
};

enum class TInteractiveGesture : uint8_t { igZoom, igPan, igRotate, igTwoFingerTap, igPressAndTap };
using TInteractiveGestures = TSet<TInteractiveGesture>;

enum class TInteractiveGestureOption : uint8_t {
  igoPanSingleFingerHorizontal,
  igoPanSingleFingerVertical,
  igoPanInertia,
  igoPanGutter,
  igoParentPassthrough
};
using TInteractiveGestureOptions = TSet<TInteractiveGestureOption>;

// The gestures a control takes and how: one configuration per window-system gesture id,
// wanted when asked for and blocked otherwise.
std::vector<GESTURECONFIG> MakeGestureConfig(TInteractiveGestures Gestures,
                                             TInteractiveGestureOptions Options);
// Hands the configuration to the window; False where the system has no gesture support.
bool ApplyGestureConfig(HWND Wnd, TInteractiveGestures Gestures,
                        TInteractiveGestureOptions Options);
// The record of a gesture message (the location turned into Wnd's client coordinates);
// False for the begin and end notifications of a whole sequence, which carry no gesture.
bool DecodeGestureInfo(const GESTUREINFO& Info, HWND Wnd, TGestureEventInfo& EventInfo);
// Reads the record of a WM_GESTURE message (its LParam); False when there is none to read.
bool ReadGestureMessage(HWND Wnd, LPARAM LParam, TGestureEventInfo& EventInfo);
// Releases the gesture data of a WM_GESTURE message that was handled.
void CloseGestureMessage(LPARAM LParam);

}  // namespace lectara
