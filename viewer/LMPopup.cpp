// The smart pop-up button and its settings: drawing, hover widening and the deferred click.
#include "viewer/LMPopup.h"

#include <array>

#include "document/CLMData.h"
#include "foundation/LMScopeExit.h"
#include "platform/Controls.Notify.h"
#include "viewer/Lumetra.h"

namespace lectara {

namespace {

// Pixels the button grows at its right for the hot marker.
constexpr int MarkerWidth = 10;

}  // namespace

// Draws a small button from a separate settings object and runs its action on a click. Settings
// and button point at each other, and each clears the other's pointer when it is destroyed, so
// both sides test the link before use. A click is posted to the button's window, and its arrival
// opens the menu or, without one, raises the viewer's event. Hover messages switch the hot state,
// which sets the width, the colours and the marker that Paint draws.
void ShortCutToKey(uint16_t ShortCut, uint16_t& Key, TShiftState& Shift) {
  // The default 0x6028 splits into key 0x28 and 0x6000, which is 0x2000 + 0x4000, so Shift and
  // Ctrl are set and Alt is not.
  Key = ShortCut & 0xFF;
  Shift = {};
  if (ShortCut & scShift) Shift.Include(TShiftStateFlag::ssShift);
  if (ShortCut & scCtrl) Shift.Include(TShiftStateFlag::ssCtrl);
  if (ShortCut & scAlt) Shift.Include(TShiftStateFlag::ssAlt);
}

// ---- Settings ----

TClass TLMSmartPopupProperties::StaticClass() {
  using C = TLMSmartPopupProperties;
  using P = TPublished<C>;
  // The last argument of the number, colour and enum entries repeats the field's initial value in
  // the class; change the two together.
  static const TMetaClass meta = TMetaClass::Make<C, TPersistent>(
      "TLMSmartPopupProperties",
      {P::Int("ImageIndex", &C::GetImageIndex, &C::SetImageIndex, 0),
       P::Color("Color", &C::GetColor, &C::SetColor, clWindow),
       P::Color("HoverColor", &C::GetHoverColor, &C::SetHoverColor, clInfoBk),
       P::Color("LineColor", &C::GetLineColor, &C::SetLineColor, clHighlight),
       P::Color("HoverLineColor", &C::GetHoverLineColor, &C::SetHoverLineColor, clInfoText),
       P::Str("Hint", &C::GetHint, &C::SetHint).StoredBy(&C::IsHintStored),
       P::Int("ShortCut", &C::GetShortCut, &C::SetShortCut, LMDefaultSmartPopupShortCut),
       P::Enum("ButtonType", &C::GetButtonType, &C::SetButtonType, lmsptDropDown),
       P::Enum("Position", &C::GetPosition, &C::SetPosition, lmsppBottomRight)});
  return &meta;
}

TLMSmartPopupProperties::~TLMSmartPopupProperties() {
  if (FButton) FButton->FSmartPopupProperties = nullptr;
}

// A source of another class goes to the base method. The button link and Lumetra stay this
// object's own.
void TLMSmartPopupProperties::Assign(const TPersistent* source) {
  const auto* src = dynamic_cast<const TLMSmartPopupProperties*>(source);
  if (!src) {
    TPersistent::Assign(source);
    return;
  }
  // Goes through the setter, as the menu does below, so that this object's viewer is registered
  // for the freeing notice; copying the bare pointer would skip that.
  SetImageList(src->FImageList);
  FImageIndex = src->FImageIndex;
  FColor = src->FColor;
  FHoverColor = src->FHoverColor;
  FLineColor = src->FLineColor;
  FHoverLineColor = src->FHoverLineColor;
  FShortCut = src->FShortCut;
  FButtonType = src->FButtonType;
  FHint = src->FHint;
  SetMenu(src->FMenu);
  FPosition = src->FPosition;
}

// The pin is set before the message goes out because MouseLeft returns early while it is on:
// cleared later, the button would stay hot and wide.
void TLMSmartPopupProperties::SetButtonState(bool Hot) {
  if (!FButton) return;
  FButton->FAlwaysHot = Hot;
  FButton->Perform(Hot ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(FButton));
}

void TLMSmartPopupProperties::RepaintButton() {
  if (FButton) FButton->Invalidate();
}

void TLMSmartPopupProperties::SetImageIndex(int32_t Value) {
  FImageIndex = Value;
  RepaintButton();
}

void TLMSmartPopupProperties::SetImageList(TCustomImageList* Value) {
  FImageList = Value;
  WatchFreeing(Value);
  RepaintButton();
}

void TLMSmartPopupProperties::SetMenu(TPopupMenu* Value) {
  FMenu = Value;
  WatchFreeing(Value);
}

// The viewer hears when the list or menu is freed, and drops it (its Notification): a click
// or a paint after that finds none instead of freed memory. A reference replaced since stays
// registered until one of the two goes; the viewer ignores its notice then.
void TLMSmartPopupProperties::WatchFreeing(TComponent* Value) {
  // Without a viewer nothing is registered, so Lumetra has to be set before the list or the menu
  // is.
  if (Value && Lumetra) Value->FreeNotification(Lumetra);
}

void TLMSmartPopupProperties::SetColor(TColor Value) {
  FColor = Value;
  RepaintButton();
}

void TLMSmartPopupProperties::SetHoverColor(TColor Value) {
  FHoverColor = Value;
  RepaintButton();
}

void TLMSmartPopupProperties::SetLineColor(TColor Value) {
  FLineColor = Value;
  RepaintButton();
}

void TLMSmartPopupProperties::SetHoverLineColor(TColor Value) {
  FHoverLineColor = Value;
  RepaintButton();
}

void TLMSmartPopupProperties::SetHint(const std::wstring& Value) {
  FHint = Value;
  if (FButton) FButton->SetHint(Value);
}

// ---- Button ----

TClass TLMSmartPopupButton::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLMSmartPopupButton, TCustomControl>("TLMSmartPopupButton");
  return &meta;
}

TLMSmartPopupButton::TLMSmartPopupButton(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 20, 20);
}

TLMSmartPopupButton::~TLMSmartPopupButton() {
  Destroying();
  if (FSmartPopupProperties) FSmartPopupProperties->FButton = nullptr;
}

// Passing nullptr only unlinks. Otherwise the hint and the size are taken from the settings at
// this moment; SetImageList later repaints the button but does not resize it.
void TLMSmartPopupButton::SetSmartPopupProperties(TLMSmartPopupProperties* Value) {
  if (FSmartPopupProperties && FSmartPopupProperties != Value)
    FSmartPopupProperties->FButton = nullptr;
  FSmartPopupProperties = Value;
  if (!Value) return;
  Value->FButton = this;
  SetShowHint(true);
  SetHint(Value->GetHint());
  // A 16 x 16 image gives 20 x 20, the same as without a list; Paint draws the image at (2, 2),
  // which leaves two pixels on each side.
  if (TCustomImageList* images = Value->GetImageList())
    SetBounds(FLeft, FTop, images->GetWidth() + 4, images->GetHeight() + 4);
  else
    SetBounds(FLeft, FTop, 20, 20);
}

// Without a window there is no queue to post to, and the click is dropped.
void TLMSmartPopupButton::Click() {
  if (HandleAllocated()) ::PostMessageW(GetHandle(), WM_LMSMARTPOPUPCLICK, 0, 0);
}

void TLMSmartPopupButton::DoPostedClick() {
  // Tested on arrival, since the settings may have been unlinked after the click was posted.
  if (!FSmartPopupProperties) return;
  TCustomLumetra* viewer = nullptr;
  // LMData may be nested inside another document, so the viewer is looked up from the root; it
  // stays null when there is no document or the root's control is no viewer.
  if (LMData)
    if (TCustomLMData* root = LMData->GetAbsoluteRootData())
      viewer = dynamic_cast<TCustomLumetra*>(root->GetParentControl());
  if (TPopupMenu* menu = FSmartPopupProperties->GetMenu()) {
    const TPoint p = ClientToScreen(TPoint{0, FHeight});
    // The release below goes through the settings and not through this button: if the button is
    // freed while the menu is open, its destructor clears the link and SetButtonState then does
    // nothing.
    TLMSmartPopupProperties* props = FSmartPopupProperties;
    props->SetButtonState(true);
    // The button stays hot and wide while the menu is open.
    TLMScopeExit release([props] { props->SetButtonState(false); });
    menu->PopupComponent = this;
    menu->Popup(p.X, p.Y);
    return;
  }
  if (viewer) RaiseAnswering(*viewer, &TCustomLumetra::OnSmartPopupClick, viewer, this);
}

// Widens only on the change to hot, so a second enter message, such as the one SetButtonState
// sends under the mouse, does not widen again: 20 becomes 30 and stays 30.
void TLMSmartPopupButton::MouseEntered() {
  if (!FHot && FSmartPopupProperties && FSmartPopupProperties->GetButtonType() != lmsptSimple)
    SetBounds(FLeft, FTop, FWidth + MarkerWidth, FHeight);
  FHot = true;
  Invalidate();
}

void TLMSmartPopupButton::MouseLeft() {
  // While pinned, a leave message is ignored, so moving the mouse onto the open menu does not
  // shrink the button.
  if (FAlwaysHot) return;
  if (FHot && FSmartPopupProperties && FSmartPopupProperties->GetButtonType() != lmsptSimple)
    SetBounds(FLeft, FTop, FWidth - MarkerWidth, FHeight);
  FHot = false;
  Invalidate();
}

void TLMSmartPopupButton::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
      MouseEntered();
      break;
    case CM_MOUSELEAVE:
      MouseLeft();
      break;
    case WM_ERASEBKGND:
      // Reports the background as erased: Paint fills the whole client area itself, and a separate
      // erase would flicker.
      message.Result = 1;
      return;
    case WM_LMSMARTPOPUPCLICK:
      DoPostedClick();
      return;
    default:
      break;
  }
  TCustomControl::Dispatch(message);
}

void TLMSmartPopupButton::Paint() {
  if (!FSmartPopupProperties) return;
  const TLMSmartPopupProperties& props = *FSmartPopupProperties;
  TCanvas& canvas = *FCanvas;
  const int W = FWidth, H = FHeight;
  const TColor line = FHot ? props.GetHoverLineColor() : props.GetLineColor();
  canvas.GetPen().SetColor(line);
  canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  canvas.GetBrush().SetColor(FHot ? props.GetHoverColor() : props.GetColor());
  canvas.Rectangle(0, 0, W, H);
  // An index outside the list draws no image, so -1 can stand for none.
  if (TCustomImageList* images = props.GetImageList();
      images && props.GetImageIndex() >= 0 && props.GetImageIndex() < images->GetCount())
    images->Draw(canvas, 2, 2, props.GetImageIndex(), true);
  if (!FHot) return;
  switch (props.GetButtonType()) {
    case lmsptDropDown: {
      canvas.GetBrush().SetColor(line);
      // Lies in the strip added by hovering: at 30 x 20 the corners are (20, 8), (26, 8) and (23,
      // 11).
      const std::array<TPoint, 3> triangle{TPoint{W - 10, H / 2 - 2}, TPoint{W - 4, H / 2 - 2},
                                           TPoint{W - 7, H / 2 + 1}};
      canvas.Polygon(triangle);
      break;
    }
    case lmsptShowDialog:
      canvas.GetBrush().SetColor(line);
      // At the same size the strokes stand at x = 20, 23 and 26 and start at y = 11.
      for (const int x : {W - 10, W - 7, W - 4}) {
        canvas.MoveTo(x, H / 2 + 1);
        canvas.LineTo(x, H / 2 + 3);
      }
      break;
    case lmsptSimple:
      break;
  }
}

}  // namespace lectara
