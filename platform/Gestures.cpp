// Gesture records and gesture configuration on top of the window system's gesture messages.
#include "platform/Gestures.h"

namespace lectara {

namespace {

// SetGestureConfig exists from Windows 7 on; looked up so that the library loads without it.
// The gesture functions exist from Windows 7 on; looked up so that the library loads
// without them.
template <class F>
F User32Func(const char* name) {
  // GetModuleHandleW adds no reference, so there is nothing to release. A function the system
  // lacks comes back as nullptr, which each caller tests before calling.
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(user32, name)))
                : nullptr;
}

using TSetGestureConfig = BOOL(WINAPI*)(HWND, DWORD, UINT, PGESTURECONFIG, UINT);
using TGetGestureInfo = BOOL(WINAPI*)(HGESTUREINFO, PGESTUREINFO);
using TCloseGestureInfoHandle = BOOL(WINAPI*)(HGESTUREINFO);

// Looked up on the first call and kept, including a nullptr result.
TSetGestureConfig SetGestureConfigFunc() {
  static const auto func = User32Func<TSetGestureConfig>("SetGestureConfig");
  return func;
}

}  // namespace

std::vector<GESTURECONFIG> MakeGestureConfig(TInteractiveGestures Gestures,
                                             TInteractiveGestureOptions Options) {
  using G = TInteractiveGesture;
  using O = TInteractiveGestureOption;
  // Sorts every bit of `all` into either the wanted or the blocked field, so nothing is left to
  // the window's earlier settings. Pan with inertia alone wants GC_PAN and GC_PAN_WITH_INERTIA and
  // blocks the single-finger and gutter bits; an unwanted gesture blocks everything.
  auto entry = [](DWORD id, bool wanted, DWORD flags, DWORD all) {
    return GESTURECONFIG{id, wanted ? flags : 0, wanted ? all & ~flags : all};
  };
  // The options only refine panning: without igPan these bits are blocked along with the rest.
  // igoParentPassthrough has no bit here and changes nothing.
  DWORD pan = GC_PAN;
  if (Options.Contains(O::igoPanSingleFingerVertical)) pan |= GC_PAN_WITH_SINGLE_FINGER_VERTICALLY;
  if (Options.Contains(O::igoPanSingleFingerHorizontal))
    pan |= GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY;
  if (Options.Contains(O::igoPanInertia)) pan |= GC_PAN_WITH_INERTIA;
  if (Options.Contains(O::igoPanGutter)) pan |= GC_PAN_WITH_GUTTER;
  constexpr DWORD allPan = GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY |
                           GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY | GC_PAN_WITH_INERTIA |
                           GC_PAN_WITH_GUTTER;
  return {
      entry(GID_ZOOM, Gestures.Contains(G::igZoom), GC_ZOOM, GC_ZOOM),
      entry(GID_PAN, Gestures.Contains(G::igPan), pan, allPan),
      entry(GID_ROTATE, Gestures.Contains(G::igRotate), GC_ROTATE, GC_ROTATE),
      entry(GID_TWOFINGERTAP, Gestures.Contains(G::igTwoFingerTap), GC_TWOFINGERTAP,
            GC_TWOFINGERTAP),
      entry(GID_PRESSANDTAP, Gestures.Contains(G::igPressAndTap), GC_PRESSANDTAP, GC_PRESSANDTAP)};
}

bool ApplyGestureConfig(HWND Wnd, TInteractiveGestures Gestures,
                        TInteractiveGestureOptions Options) {
  const TSetGestureConfig set = SetGestureConfigFunc();
  // A null window also answers false, as does a call the system refuses.
  if (!set || !Wnd) return false;
  std::vector<GESTURECONFIG> config = MakeGestureConfig(Gestures, Options);
  return set(Wnd, 0, static_cast<UINT>(config.size()), config.data(), sizeof(GESTURECONFIG)) !=
         FALSE;
}

bool DecodeGestureInfo(const GESTUREINFO& Info, HWND Wnd, TGestureEventInfo& EventInfo) {
  // Left before EventInfo is touched, so on false the caller's record is unchanged.
  if (Info.dwID == GID_BEGIN || Info.dwID == GID_END) return false;
  // Starts from an empty record, so that flags or an inertia vector from an earlier message don't
  // carry over.
  EventInfo = TGestureEventInfo{};
  EventInfo.GestureID = 256 + static_cast<int32_t>(Info.dwID);
  POINT p{Info.ptsLocation.x, Info.ptsLocation.y};
  // Converts in place; without a window the location stays in screen coordinates.
  if (Wnd) ::ScreenToClient(Wnd, &p);
  EventInfo.Location = TPoint{p.x, p.y};
  if (Info.dwFlags & GF_BEGIN) EventInfo.Flags.Include(TInteractiveGestureFlag::gfBegin);
  if (Info.dwFlags & GF_INERTIA) EventInfo.Flags.Include(TInteractiveGestureFlag::gfInertia);
  if (Info.dwFlags & GF_END) EventInfo.Flags.Include(TInteractiveGestureFlag::gfEnd);
  // Only the low double word, because an inertia pan uses the high one for its vector.
  EventInfo.Distance = static_cast<uint32_t>(Info.ullArguments & 0xFFFFFFFFu);
  if (Info.dwID == GID_PAN && (Info.dwFlags & GF_INERTIA)) {
    // The inertia vector is in the high double word: x in its low word, y in its high word.
    const auto v = static_cast<uint32_t>(Info.ullArguments >> 32);
    // The casts to int16_t restore the sign: a low word of 0xFFFB is -5, not 65531.
    EventInfo.InertiaVector =
        TPoint{static_cast<int16_t>(v & 0xFFFF), static_cast<int16_t>(v >> 16)};
  }
  return true;
}

// The handle stays open whatever the result; closing it is left to CloseGestureMessage, after
// which the LParam must not be read again.
bool ReadGestureMessage(HWND Wnd, LPARAM LParam, TGestureEventInfo& EventInfo) {
  static const auto get = User32Func<TGetGestureInfo>("GetGestureInfo");
  if (!get || !LParam) return false;
  GESTUREINFO info{};
  // GetGestureInfo checks this size, so it must be set before the call.
  info.cbSize = sizeof(info);
  if (!get(reinterpret_cast<HGESTUREINFO>(LParam), &info)) return false;
  return DecodeGestureInfo(info, Wnd, EventInfo);
}

void CloseGestureMessage(LPARAM LParam) {
  static const auto close = User32Func<TCloseGestureInfoHandle>("CloseGestureInfoHandle");
  if (close && LParam) close(reinterpret_cast<HGESTUREINFO>(LParam));
}

}  // namespace lectara
