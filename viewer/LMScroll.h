// The window base of the engine's controls: a scrolling window that keeps a document area,
// moves its embedded child controls with the contents, draws a themed border and holds the
// sub-document that is being edited in place.
#pragma once

#include <cstdint>
#include <memory>

#include "document/CLMData.h"
#include "document/LMViewerWindow.h"
#include "foundation/LMTypes.h"
#include "foundation/LMXPTheme.h"
#include "platform/Controls.h"
#include "platform/Gestures.h"
#include "platform/PanningWindow.h"
#include "platform/Win32.h"

struct IDataObject;

namespace lectara {

class TCustomLMItemInfo;

// An embedded control keeps its true top (client coordinates, possibly far outside the
// window) in Tag; its Top is that value kept within -10000..10000.
int32_t GetControlTopFromTag(const TControl* Control);
void UpdateControlTopFromTag(TControl* Control);

// The touch gestures a scroller asks for: pan and press-and-tap, panning with one finger
// both ways with inertia, passing what it does not take to its parent.
inline constexpr TInteractiveGestures LMScrollerGestures{TInteractiveGesture::igPan,
                                                         TInteractiveGesture::igPressAndTap};
inline constexpr TInteractiveGestureOptions LMScrollerGestureOptions{
    TInteractiveGestureOption::igoPanSingleFingerHorizontal,
    TInteractiveGestureOption::igoPanSingleFingerVertical, TInteractiveGestureOption::igoPanInertia,
    TInteractiveGestureOption::igoParentPassthrough};

// The common base of the engine's controls: hooks that a page-layout product could answer;
// nothing in this system answers them differently.
class TCustomLMControl : public TCustomControl {
  LECTARA_CLASS(TCustomLMControl)
 public:
  explicit TCustomLMControl(TComponent* owner) : TCustomControl(owner) {}
  virtual TCustomLMControl* MGAGetActiveEditor(bool MainDoc);
  virtual void RegisterMGAChangeActiveEditorHandler(TComponent* Component, TNotifyEvent Event);
  virtual void UnregisterMGAChangeActiveEditorHandler(TComponent* Component);
  virtual bool HasOwnerItemInMainDoc();
  virtual TCustomLMControl* GetOwnerItemInMainDocEditor();
  virtual void RegisterStyleTemplatesChangeHandler(TComponent* Component, TNotifyEvent Event);
  virtual void UnregisterStyleTemplatesChangeHandler(TComponent* Component);
};

// A scrolling window. The vertical position counts steps of VSmallStep pixels (1 before the
// window exists, 10 from its creation), so that positions stay within the 16-bit thumb
// position of the scroll-bar messages; the horizontal position counts pixels.
class TLMScroller : public TCustomLMControl, public ILMViewerWindow {
  LECTARA_CLASS(TLMScroller)
 public:
  explicit TLMScroller(TComponent* owner);
  ~TLMScroller() override;
  TLMScroller* AsViewer() override { return this; }

  // ---- Fields ----
  int32_t HPos = 0;   // pixels
  int32_t VPos = 0;   // steps of FSmallStep pixels
  int32_t XSize = 0;  // document area width, pixels
  int32_t YSize = 0;  // document area height, steps
  bool KeyboardScroll = true;
  HPALETTE LMPalette = nullptr;
  LOGPALETTE* PLMLogPalette = nullptr;  // global memory block the palette was made from

  // ---- Properties ----
  int32_t GetVScrollPos() const { return VPos; }
  void SetVScrollPos(int32_t Value) { ScrollToVPos(Value, true); }
  int32_t GetHScrollPos() const { return HPos; }
  int32_t GetVScrollMax();
  int32_t GetHScrollMax();
  int32_t GetVSmallStep() const { return FSmallStep; }
  bool GetVScrollVisible() const { return FVScrollVisible; }
  void SetVScrollVisible(bool Value);
  bool GetHScrollVisible() const { return FHScrollVisible; }
  void SetHScrollVisible(bool Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TLMBiDiMode GetBiDiMode() const { return FBiDiMode; }
  bool GetUseXPThemes() const { return FUseXPThemes; }
  void SetUseXPThemes(bool Value);
  TLMPaletteAction GetDoInPaletteMode() const { return FDoInPaletteMode; }
  void SetDoInPaletteMode(TLMPaletteAction Value);
  bool GetFullRedraw() const { return FFullRedraw; }
  void SetFullRedraw(bool Value) { FFullRedraw = Value; }
  bool GetTracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  int32_t GetWheelStep() const { return FWheelStep; }
  void SetWheelStep(int32_t Value) { FWheelStep = Value; }
  bool GetNoVScroll() const { return FNoVScroll; }
  void SetNoVScroll(bool Value) { FNoVScroll = Value; }
  bool GetNoHScroll() const { return FNoHScroll; }
  void SetNoHScroll(bool Value) { FNoHScroll = Value; }
  int32_t GetAreaWidth() const { return XSize; }
  int32_t GetAreaHeight() const { return YSize; }
  bool GetVDisableNoScroll() const { return FVDisableNoScroll; }
  // The chosen sub-document's data (its GetLMData), nullptr when none is chosen.
  TCustomLMData* GetChosenLMData() const;
  TCustomLMItemInfo* GetChosenItem() const { return FChosenItem; }
  // The chosen sub-document's in-place editor, nullptr when none.
  TWinControl* GetInplaceEditor() const;
  HTHEME GetTheme() const { return FTheme; }

  TNotifyEvent OnVScrolled;
  TNotifyEvent OnHScrolled;

  // ---- Virtual operations ----
  virtual void OpenEditTheme();
  virtual void CloseEditTheme();
  virtual void SetBiDiMode(TLMBiDiMode Value);
  // Moves the view to Value steps (kept within the range); with Redraw the uncovered strip
  // is painted before returning, without it nothing is painted.
  virtual void ScrollToVPos(int32_t Value, bool Redraw);
  virtual void SetHScrollPos(int32_t Value);
  // Tell of a scroll. Its handlers may free the control: they run once the control's
  // messages are done (TControl::NotifyAfterMessages).
  virtual void DoVScrolled();
  virtual void DoHScrolled();
  virtual void ExecuteScrolledHandlers(bool Vertical);
  // Around a scroll that moves the window's content (the pixels too, unless fully redrawn).
  virtual void BeforeScroll() {}
  virtual void AfterScroll() {}
  virtual void AfterUpdateScrollBars();
  virtual void SetVSmallStep(int32_t Value);
  // Dynamic hooks.
  virtual void ResetScrollPositions();
  virtual void UpdateViewAfterCreateWnd();
  virtual int32_t GetDefaultSmallStep() { return 10; }
  virtual LOGPALETTE* CreateDefaultLogPalette();
  virtual void UpdatePaletteInfo();

  // ---- Operations ----
  // XS: document width in pixels; YS: document height in steps.
  void UpdateScrollBars(int32_t XS, int32_t YS, bool UpdateH, bool UseDNS);
  // y: a document coordinate in pixels.
  void ScrollTo(int32_t y) { ScrollToVPos(y / FSmallStep, true); }
  void ScrollToNoRedraw(int32_t y) { ScrollToVPos(y / FSmallStep, false); }
  void AssignChosenLMData(TCustomLMData* LMData, TCustomLMItemInfo* Item);
  void SilentReplaceChosenLMData(TCustomLMData* LMData);
  void UnassignChosenLMData(TCustomLMData* LMData);
  void DestroyInplace();
  bool FocusedEx() const;
  bool EnabledEx() const;
  void SetFocusSilent();
  // Paints the control and its visible windowed children into DC at (X, Y).
  void PaintTo_(HDC DC, int32_t X, int32_t Y);
  void SetEnabled(bool value) override;
  HPALETTE GetPalette() const { return LMPalette; }

  // ---- Touch (LMScroll.Gestures.cpp) ----
  // Asked of the window system when the window is made.
  TInteractiveGestures GetInteractiveGestures() const { return FInteractiveGestures; }
  void SetInteractiveGestures(TInteractiveGestures Value);
  TInteractiveGestureOptions GetGestureOptions() const { return FGestureOptions; }
  void SetGestureOptions(TInteractiveGestureOptions Value);
  // Stored only when they differ from the scroller's defaults.
  bool IsTouchPropertyStored() const;
  // Runs when OnGesture leaves a gesture unhandled. Here only the pan is handled: it scrolls
  // by the distance the finger moved since the pan began.
  virtual void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled);
  std::function<void(TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled)> OnGesture;

  // ---- Panning with the middle button (LMScroll.Panning.cpp) ----
  // Whether a middle press starts panning (off in a scroller, on in an editor).
  bool GetAllowPanning() const { return FAllowPanning; }
  void SetAllowPanning(bool Value) { FAllowPanning = Value; }
  bool IsPanning() const { return FPanning && FPanning->IsPanning(); }
  // Puts the panning mark at At (screen pixels) and scrolls this control by the pointer's
  // distance from it until the next click. Keys are the press's MK_ flags: a press made
  // while another button is held (a drag) starts nothing. Answers whether panning started.
  bool StartPanning(TPoint At, WPARAM Keys);
  void StopPanning();
  // The mark while panning, nullptr otherwise.
  TPanningWindow* GetPanningWindow() const { return IsPanning() ? FPanning.get() : nullptr; }
  // A step of panning: Dx, Dy pixels (positive: right, down).
  virtual void PanBy(int32_t Dx, int32_t Dy);

  // ---- Drop target hooks (LMScroll.Ole.cpp) ----
  // What an OLE drop target asks of the control: nothing is accepted here (the editor takes
  // drops). Points are client coordinates; effects are DROPEFFECT values.
  virtual bool OleDragAccept(int32_t X, int32_t Y);
  virtual void OleDragEnter(IDataObject* DataObj, int32_t KeyState, TPoint Pt,
                            int32_t PossibleEffects, int32_t& Effect);
  virtual void OleDragLeave();
  virtual bool OleDragOverCaret(int32_t X, int32_t Y);
  virtual void OleDragOver(int32_t KeyState, TPoint Pt, int32_t PossibleEffects, int32_t& Effect);
  virtual void OleReleaseDropTarget();
  virtual int32_t OleDrop(IDataObject* DataObj, bool Move, int32_t KeyState, TPoint Pt,
                          int32_t PossibleEffects);
  virtual bool OleCanAcceptFormat(uint16_t Format);

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  // A middle press starts panning; a key pressed while a window pans ends it.
  void WndProc(TMessage& message) override;
  void Dispatch(TMessage& message) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
  // Moves every child control by (dx, dy) pixels, tops through their Tag.
  void MoveChildren(int32_t dx, int32_t dy);
  // The wheel step in steps for one notch; 0 when the wheel scrolls nothing.
  int32_t WheelScrollStep();
  void FreePalette();

  TBorderStyle FBorderStyle = TBorderStyle::bsNone;
  int32_t FSmallStep = 1;
  bool FTracking = true;
  bool FFullRedraw = false;
  bool FVScrollVisible = true;
  bool FHScrollVisible = true;
  bool FUpdatingScrollBars = false;
  int32_t FVScrollMax = 0, FVScrollPage = 0;
  int32_t FHScrollMax = 0, FHScrollPage = 0;
  TLMPaletteAction FDoInPaletteMode = lmpaCreateCopies;
  bool FUseXPThemes = true;
  bool FNoVScroll = false, FNoHScroll = false;
  bool FSilentFocusing = false;
  TLMBiDiMode FBiDiMode = lmbdUnspecified;
  bool FVDisableNoScroll = false;
  TCustomLMItemInfo* FChosenItem = nullptr;
  TCustomLMData* FChosenLMData = nullptr;
  HTHEME FTheme = nullptr;
  int32_t FScrollFactor = 1;
  int32_t FWheelStep = 2;
  TPoint FPanPoint{};  // where the current pan began, client coordinates
  int32_t FPanVPos = 0, FPanHPos = 0;
  TInteractiveGestures FInteractiveGestures = LMScrollerGestures;
  TInteractiveGestureOptions FGestureOptions = LMScrollerGestureOptions;
  bool FAllowPanning = false;
  std::unique_ptr<TPanningWindow> FPanning;
  int32_t FPanRestY = 0;  // pixels panned down not yet a whole vertical step

 private:
  void WMScroll(TMessage& message, bool vertical);
  void WMNCPaint(TMessage& message);
  void WMGesture(TMessage& message);
  void ThemeChanged();
  // The position Value becomes on the bar (or, without it, within 0..maxWithoutBar).
  int32_t ClampedBarPos(int bar, bool barEnabled, int32_t value, int32_t maxWithoutBar);
  // The bar's range, page and position set so that the platform hides it.
  void HideBar(int bar);
};

// What an OLE drop target talks to a scroller through: OLE is initialised for its lifetime,
// and each call goes to the scroller's hook of the same name. The system may hold the object
// after its scroller is gone: the scroller detaches it first, and a detached object answers
// nothing (no effect, no acceptance).
class TLMScrollerInternalIfcObject : public TObject {
 public:
  explicit TLMScrollerInternalIfcObject(TLMScroller* AOwner);
  ~TLMScrollerInternalIfcObject() override;
  TLMScrollerInternalIfcObject(const TLMScrollerInternalIfcObject&) = delete;
  TLMScrollerInternalIfcObject& operator=(const TLMScrollerInternalIfcObject&) = delete;

  void OleDragEnter(IDataObject* DataObj, int32_t KeyState, TPoint Pt, int32_t PossibleEffects,
                    int32_t& Effect);
  void OleDragOver(int32_t KeyState, TPoint Pt, int32_t PossibleEffects, int32_t& Effect);
  bool OleCanAcceptFormat(uint16_t Format);
  virtual bool OleDragAccept(int32_t X, int32_t Y);
  virtual void OleDragLeave();
  virtual bool OleDragOverCaret(int32_t X, int32_t Y);
  virtual int32_t OleDrop(IDataObject* DataObj, bool Move, int32_t KeyState, TPoint Pt,
                          int32_t PossibleEffects);
  virtual void OleReleaseDropTarget();
  // Forgets the owner, which is going away.
  void Detach() { FOwner = nullptr; }
  TLMScroller* GetOwner() const { return FOwner; }

  HRESULT InitRes;      // what OleInitialize answered
  TLMScroller* FOwner;  // not owned
};

}  // namespace lectara
