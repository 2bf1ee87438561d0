// The viewer control: construction and destruction, properties, the formatting entry and
// painting.
#include "viewer/Lumetra.h"

#include <algorithm>
#include <cmath>

#include "document/CLMData.LayoutInfo.h"
#include "document/LMDocParams.h"
#include "foundation/LMScopeExit.h"
#include "platform/Controls.Notify.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

// The class record is built on the first call and shared by all later ones; its address identifies
// the class, so it must be static.
TClass TCustomLumetra::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TCustomLumetra, TLMScroller>("TCustomLumetra");
  return &meta;
}

TClass TLumetra::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLumetra, TCustomLumetra>("TLumetra");
  return &meta;
}

// Passes the standard data factory on. A derived class supplies its own through the other
// constructor, since a virtual call made during construction would not reach its override.
TCustomLumetra::TCustomLumetra(TComponent* owner)
    : TCustomLumetra(owner, [](TCustomLumetra* v) { return new TLumetraLMData(v); }) {}

TCustomLumetra::TCustomLumetra(TComponent* owner, const TLMDocumentDataFactory& MakeData)
    : TLMScroller(owner),
      FDelimiters(LMDefaultDelimiters),
      FDocProperties(std::make_unique<TStringList>()) {
  FControlStyle.Include(TControlStyleFlag::csCaptureMouse);
  FControlStyle.Include(TControlStyleFlag::csClickEvents);
  FControlStyle.Include(TControlStyleFlag::csDoubleClicks);
  // The factory receives a viewer that is only partly built: the base, delimiters and document
  // properties exist, but Background is still null and must not be used by it.
  LMData.reset(MakeData(this));
  // clNone means no colour of its own, which makes GetBackgroundColor look to the style sheet.
  SetColor(clNone);
  Background = std::make_unique<TLMBackground>(TLMBackground::TImageKind::EmptyBitmap);
  SetBounds(GetLeft(), GetTop(), 100, 40);
  SetBorderStyle(TBorderStyle::bsSingle);
}

// Returns a new object that the caller must take over. The constructors shown here do not call it;
// they go through the factory.
TLumetraLMData* TCustomLumetra::CreateDocumentData() { return new TLumetraLMData(this); }

TCustomLumetra::~TCustomLumetra() {
  // Marks the viewer as being destroyed first, because Format, Notification and
  // ClearLiveSpellingResults test that state during the steps below.
  Destroying();
  // The spelling thread has to end while the document it walks through still exists.
  ClearLiveSpellingResults();
  // The window goes first, so that no message of it reaches a half-freed viewer (its
  // destruction also stops the auto-scroll timer).
  DestroyHandle();
  FreePostedEvents();
  Background.reset();
  // The document is emptied while its data object and the viewer are still there; only then is the
  // data freed.
  Clear();
  LMData.reset();
  FRTFReadProperties.reset();
  FDocParameters.reset();
  FDocProperties.reset();
  FSmartPopupProperties.reset();
  // Tells whoever holds the informer that the viewer is gone, so that code still running in one of
  // its calls can stop using it.
  if (FDestroyInformer) FDestroyInformer->ControlDestroyed = true;
  FStyleTemplatesChangeHandlers.reset();
  FHScrollHandlers.reset();
  FVScrollHandlers.reset();
  FSaveHandlers.reset();
  FClearHandlers.reset();
  FResizeHandlers.reset();
  // Without this the style sheet, which may outlive the viewer, would go on holding a pointer to
  // it.
  if (FStyle) FStyle->RemoveFreeNotification(this);
  FStyle = nullptr;
}

// ---- Properties ----

void TCustomLumetra::SetStyle(TLMStyle* Value) {
  // Assigning the same sheet again must not touch the notifications. For a new one they move from
  // the old sheet to the new, so that Notification can clear FStyle when the sheet is freed.
  if (Value == FStyle) return;
  if (FStyle) FStyle->RemoveFreeNotification(this);
  FStyle = Value;
  if (FStyle) FStyle->FreeNotification(this);
  InvalidateForNewStyle();
}

void TCustomLumetra::InvalidateForNewStyle() {
  // The old layout stays until the next format; only the picture of it is redrawn.
  if ((ComponentState().Contains(TComponentStateFlag::csDesigning) ||
       FOptions.Contains(lmoFormatInvalidate)) &&
      LMData && !LMData->GetMagnaraInterface())
    Invalidate();
}

void TCustomLumetra::Notification(TComponent* component, TOperation operation) {
  // A style sheet owned by the viewer is removed while the viewer is torn down.
  if (ComponentState().Contains(TComponentStateFlag::csDestroying)) return;
  // The base handles the removal first; only opRemove matters below, as an insertion leaves no
  // pointer to clear.
  TLMScroller::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == FStyle) {
    // The sheet is going: it has no notification left to take back.
    FStyle = nullptr;
    InvalidateForNewStyle();
  }
  // The pop-up settings refer to a menu and an image list they do not own, so each pointer is
  // dropped when its component goes. The field is tested directly, because the getter would create
  // settings just for this.
  if (!FSmartPopupProperties) return;
  if (component == FSmartPopupProperties->GetMenu()) FSmartPopupProperties->SetMenu(nullptr);
  if (component == FSmartPopupProperties->GetImageList())
    FSmartPopupProperties->SetImageList(nullptr);
}

// Disabling frees the animators. Any other mode has each item bring its animator up to date, but
// playing does not start here; with lmaniOnFormat it is Format that starts it.
void TCustomLumetra::SetAnimationMode(TLMAnimationMode Value) {
  if (Value == FAnimationMode) return;
  FAnimationMode = Value;
  if (Value == lmaniDisabled) {
    FreeAnimators();
    return;
  }
  int32_t unused = 0;
  LMData->EnumItems([](TCustomLMData* data, int32_t itemNo, int32_t&, const std::wstring&,
                       bool&) { data->GetItem(itemNo)->UpdateAnimator(data); },
                    unused, std::wstring());
}

void TCustomLumetra::SetDocProperties(const TStringList& Value) { FDocProperties->Assign(&Value); }

TBitmap* TCustomLumetra::GetBackgroundBitmap() const { return Background->GetBitmap(); }

// The viewer keeps a copy, so the caller still owns its bitmap and may change or free it. Null
// installs an empty bitmap instead of leaving the background without an image.
void TCustomLumetra::SetBackgroundBitmap(TBitmap* Value) {
  if (!Value) {
    Background->SetImage(std::make_unique<TBitmap>());
  } else {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(Value);
    Background->SetImage(std::move(copy));
  }
  DoOnBackBitmapChange(this);
}

void TCustomLumetra::SetBackgroundStyle(TBackgroundStyle Value) {
  Background->Style = Value;
  DoOnBackBitmapChange(this);
}

void TCustomLumetra::DoOnBackBitmapChange(TObject*) {
  // Changes made while the palette state is set are ignored, which keeps the palette update below
  // from leading back into this method.
  if (LMData->State.Contains(lmstChangingBkPalette)) return;
  // Scrolling may shift existing pixels only if the background moves with them; otherwise, or when
  // the viewer is transparent, each scroll has to redraw everything.
  SetFullRedraw(Background->ScrollRequiresFullRedraw() || IsTransparent());
  LMData->UpdateBackgroundPaletteInfo(Background.get());
  if (FOptions.Contains(lmoFormatInvalidate)) Invalidate();
  // Animated pictures saved what lay behind them in the old background.
  LMData->ResetAniBackground();
}

int32_t TCustomLumetra::GetFirstJumpNo() const { return LMData->FFirstJumpNo; }
void TCustomLumetra::SetFirstJumpNo(int32_t Value) { LMData->FFirstJumpNo = Value; }
TLMTabNavigationType TCustomLumetra::GetTabNavigation() const { return LMData->TabNavigation; }
void TCustomLumetra::SetTabNavigation(TLMTabNavigationType Value) { LMData->TabNavigation = Value; }

void TCustomLumetra::SetAllowSelection(bool V) {
  if (V)
    FOptions.Include(lmoAllowSelection);
  else
    FOptions.Exclude(lmoAllowSelection);
}

void TCustomLumetra::SetSingleClick(bool V) {
  if (V)
    FOptions.Include(lmoSingleClick);
  else
    FOptions.Exclude(lmoSingleClick);
}

// This and the height give 0 when there is no data, so they can be asked before it is created and
// after it is freed.
int32_t TCustomLumetra::GetItemCount() const { return LMData ? LMData->GetItemCount() : 0; }
int32_t TCustomLumetra::GetDocumentHeight() const { return LMData ? LMData->DocumentHeight : 0; }

// Created on first use. Code that only wants to look reads FDocParameters instead, which stays
// null for a document that never had parameters.
TLMDocParameters* TCustomLumetra::GetDocParameters() {
  if (!FDocParameters) FDocParameters = std::make_unique<TLMDocParameters>();
  return FDocParameters.get();
}

// Null throws the parameters away, after which the property getters return their fallback values
// again. Otherwise the values are copied into the viewer's own object.
void TCustomLumetra::SetDocParameters(const TLMDocParameters* Value) {
  if (!Value) {
    FDocParameters.reset();
    return;
  }
  GetDocParameters()->Assign(Value);
}

const TLMRTFReaderPropertiesClass& TCustomLumetra::GetRTFReadPropertiesClass() const {
  return LMRTFReaderPropertiesClass;
}

// Made on first use by the registered factory, or by CreateRTFReaderProperties when none is
// registered. The viewer owns the result and returns the same object until it is destroyed.
TLMRTFReaderProperties& TCustomLumetra::GetRTFReadProperties() {
  if (!FRTFReadProperties) {
    const TLMRTFReaderPropertiesClass& make = GetRTFReadPropertiesClass();
    FRTFReadProperties = make ? make() : CreateRTFReaderProperties();
  }
  return *FRTFReadProperties;
}

// The viewer's own colour wins, then the style sheet's, then clWindow. A viewer just constructed
// has clNone and no sheet, so it gets clWindow.
TColor TCustomLumetra::GetBackgroundColor() const {
  if (GetColor() != clNone) return GetColor();
  if (FStyle) return FStyle->GetColor();
  return clWindow;
}

void TCustomLumetra::SetVSmallStep(int32_t Value) {
  // Refusing zero and negative steps also keeps the division below valid.
  if (Value <= 0) return;
  // Limits the number of scroll steps while the bar is visible. For a height of 100000 a step of 3
  // gives 33333 and is refused, while 4 gives 25000 and is taken. A refused step leaves the old
  // one in force, without an error.
  if (GetVScrollVisible() && GetDocumentHeight() / Value > 32000) return;
  TLMScroller::SetVSmallStep(Value);
}

void TCustomLumetra::SetBiDiMode(TLMBiDiMode Value) {
  if (Value == GetBiDiMode()) return;
  TLMScroller::SetBiDiMode(Value);  // stores it and makes the window again
  Deselect();
  // The direction changes the layout, so the document is formatted again, unless
  // lmstSkipFormatting is set, as SetIntProperty does for the length of its call.
  if (!LMData->State.Contains(lmstSkipFormatting)) Format();
}

// ---- Property access by number ----

int32_t TCustomLumetra::GetIntProperty(TLMIntProperty Prop) {
  // Taken from the field, not from GetDocParameters, so that reading a property never creates
  // parameters. Without them the document properties read as 0.
  TLMDocParameters* dp = FDocParameters.get();
  switch (Prop) {
    case lmipLeftMargin:
      return FLeftMargin;
    case lmipRightMargin:
      return FRightMargin;
    case lmipTopMargin:
      return FTopMargin;
    case lmipBottomMargin:
      return FBottomMargin;
    case lmipMaxTextWidth:
      return FMaxTextWidth;
    case lmipMinTextWidth:
      return FMinTextWidth;
    case lmipBackgroundStyle:
      return Background->Style;
    case lmipColor:
      return static_cast<int32_t>(GetColor());
    case lmipBiDiMode:
      return GetBiDiMode();
    case lmipDPUnits:
      return dp ? static_cast<int32_t>(dp->GetUnits()) : 0;
    case lmipDPOrientation:
      return dp ? static_cast<int32_t>(dp->GetOrientation()) : 0;
    case lmipDPTitlePage:
      return dp && dp->GetTitlePage() ? 1 : 0;
    case lmipDPFacingPages:
      return dp && dp->GetFacingPages() ? 1 : 0;
    case lmipDPMirrorMargins:
      return dp && dp->GetMirrorMargins() ? 1 : 0;
  }
  return 0;
}

// Decides whether a number may be stored. Layout sizes are never refused but clamped in place, so
// the caller must go on with the changed Value; enumerations are refused when out of range.
bool TCustomLumetra::AcceptIntProperty(TLMIntProperty Prop, int32_t& Value) {
  const auto within = [&](int32_t Low, int32_t High) { return Value >= Low && Value <= High; };
  switch (Prop) {
    case lmipLeftMargin:
    case lmipRightMargin:
    case lmipTopMargin:
    case lmipBottomMargin:
    case lmipMaxTextWidth:
    case lmipMinTextWidth:
      Value = ClampLayoutValue(Value);
      return true;
    case lmipBackgroundStyle:
      // The range tests count on the enumerators being consecutive between the two named ends.
      return within(bsNoBitmap, bsBottomRight);
    case lmipBiDiMode:
      return within(lmbdUnspecified, lmbdRightToLeft);
    case lmipDPUnits:
      return within(0, static_cast<int32_t>(TLMUnits::lmuPoints));
    case lmipDPOrientation:
      return within(poPortrait, poLandscape);
    // Any number passes here. For the flags, anything but 0 counts as True: 5 is stored as True
    // and read back as 1.
    case lmipColor:
    case lmipDPTitlePage:
    case lmipDPFacingPages:
    case lmipDPMirrorMargins:
      return true;
  }
  // Reached only by a property number outside the enumeration, which SetIntProperty then ignores.
  return false;
}

void TCustomLumetra::SetIntProperty(TLMIntProperty Prop, int32_t Value) {
  // A refused value changes nothing and raises nothing. After this test the casts below receive
  // only values in range.
  if (!AcceptIntProperty(Prop, Value)) return;
  switch (Prop) {
    // Margins and text widths go straight into the fields, with no formatting or repaint; the
    // caller formats once after setting all it needs.
    case lmipLeftMargin:
      FLeftMargin = Value;
      break;
    case lmipRightMargin:
      FRightMargin = Value;
      break;
    case lmipTopMargin:
      FTopMargin = Value;
      break;
    case lmipBottomMargin:
      FBottomMargin = Value;
      break;
    case lmipMaxTextWidth:
      FMaxTextWidth = Value;
      break;
    case lmipMinTextWidth:
      FMinTextWidth = Value;
      break;
    case lmipBackgroundStyle:
      SetBackgroundStyle(static_cast<TBackgroundStyle>(Value));
      break;
    case lmipColor:
      SetColor(static_cast<TColor>(Value));
      break;
    case lmipBiDiMode: {
      // The earlier state is remembered so that a caller who already holds formatting off keeps it
      // off afterwards. The scope exit puts the state back even if SetBiDiMode throws.
      const bool had = LMData->State.Contains(lmstSkipFormatting);
      LMData->State.Include(lmstSkipFormatting);
      TLMScopeExit restore([&] {
        if (!had) LMData->State.Exclude(lmstSkipFormatting);
      });
      SetBiDiMode(static_cast<TLMBiDiMode>(Value));
      break;
    }
    // From here on, writing creates the parameters if there are none, in contrast to
    // GetIntProperty.
    case lmipDPUnits:
      GetDocParameters()->SetUnits(static_cast<TLMUnits>(Value));
      break;
    case lmipDPOrientation:
      GetDocParameters()->SetOrientation(static_cast<TPrinterOrientation>(Value));
      break;
    case lmipDPTitlePage:
      GetDocParameters()->SetTitlePage(Value != 0);
      break;
    case lmipDPFacingPages:
      GetDocParameters()->SetFacingPages(Value != 0);
      break;
    case lmipDPMirrorMargins:
      GetDocParameters()->SetMirrorMargins(Value != 0);
      break;
  }
}

std::wstring TCustomLumetra::GetStrProperty(TLMStrProperty Prop) {
  const TLMDocParameters* dp = FDocParameters.get();
  // A document without parameters reads as empty text, and none are created for it.
  if (!dp) return std::wstring();
  switch (Prop) {
    case lmspDPTitle:
      return dp->GetTitle();
    case lmspDPAuthor:
      return dp->GetAuthor();
    case lmspDPComments:
      return dp->GetComments();
  }
  return std::wstring();
}

void TCustomLumetra::SetStrProperty(TLMStrProperty Prop, const std::wstring& Value) {
  switch (Prop) {
    case lmspDPTitle:
      GetDocParameters()->SetTitle(Value);
      break;
    case lmspDPAuthor:
      GetDocParameters()->SetAuthor(Value);
      break;
    case lmspDPComments:
      GetDocParameters()->SetComments(Value);
      break;
  }
}

// Without parameters each property has a fixed fallback: 1.25 for the left and right margins, 1
// for top and bottom, 0.5 for the header and footer positions. Reading creates nothing.
double TCustomLumetra::GetFloatProperty(TLMFloatProperty Prop) {
  const TLMDocParameters* dp = FDocParameters.get();
  switch (Prop) {
    case lmfpDPLeftMargin:
      return dp ? dp->GetLeftMargin() : 1.25;
    case lmfpDPRightMargin:
      return dp ? dp->GetRightMargin() : 1.25;
    case lmfpDPTopMargin:
      return dp ? dp->GetTopMargin() : 1;
    case lmfpDPBottomMargin:
      return dp ? dp->GetBottomMargin() : 1;
    case lmfpDPHeaderY:
      return dp ? dp->GetHeaderY() : 0.5;
    case lmfpDPFooterY:
      return dp ? dp->GetFooterY() : 0.5;
  }
  return 0;
}

// The first write creates the parameters, and from then on all six properties are read from that
// object instead of the fallbacks.
void TCustomLumetra::SetFloatProperty(TLMFloatProperty Prop, double Value) {
  switch (Prop) {
    case lmfpDPLeftMargin:
      GetDocParameters()->SetLeftMargin(Value);
      break;
    case lmfpDPRightMargin:
      GetDocParameters()->SetRightMargin(Value);
      break;
    case lmfpDPTopMargin:
      GetDocParameters()->SetTopMargin(Value);
      break;
    case lmfpDPBottomMargin:
      GetDocParameters()->SetBottomMargin(Value);
      break;
    case lmfpDPHeaderY:
      GetDocParameters()->SetHeaderY(Value);
      break;
    case lmfpDPFooterY:
      GetDocParameters()->SetFooterY(Value);
      break;
  }
}

void TCustomLumetra::ConvertDocToDifferentUnits(TLMStyleUnits NewUnits) {
  // Without a style sheet there are no units to convert from; equal units would make the
  // conversion pointless.
  if (!FStyle || FStyle->Units == NewUnits) return;
  LMData->ConvertToDifferentUnits(NewUnits, FStyle, true);
}

// ---- Document ----

int32_t TCustomLumetra::GetOffsBeforeItem(int32_t ItemNo) const {
  return LMData->GetOffsBeforeItem(ItemNo);
}
int32_t TCustomLumetra::GetOffsAfterItem(int32_t ItemNo) const {
  return LMData->GetOffsAfterItem(ItemNo);
}
void TCustomLumetra::DeleteItems(int32_t FirstItemNo, int32_t Count) {
  LMData->DeleteItems(FirstItemNo, Count);
}
void TCustomLumetra::DeleteParas(int32_t FirstItemNo, int32_t LastItemNo) {
  LMData->DeleteParas(FirstItemNo, LastItemNo);
}

void TCustomLumetra::GetFocusedItem(TCustomLMFormattedData*& ALMData, int32_t& AItemNo) const {
  ALMData = LMData->TopLevelFocusedLMData;
  AItemNo = LMData->TopLevelFocusedItemNo;
}

void TCustomLumetra::Clear() {
  if (LMData) LMData->Clear();
}

void TCustomLumetra::ClearAll() {
  // Extra documents are cleared before the main one. The list may be null, and entries that are
  // not document data are passed over.
  if (TStrings* extra = LMData->GetExtraDocuments())
    for (int i = 0; i < extra->Count(); ++i)
      if (auto* data = dynamic_cast<TCustomLMData*>(extra->GetObject(i))) data->Clear();
  Clear();
}

void TCustomLumetra::Deselect() { LMData->Deselect(nullptr, true); }
void TCustomLumetra::SelectAll() { LMData->SelectAll(); }

void TCustomLumetra::ClearTemporal() {
  // The timer is stopped before the temporary data goes, so that no scroll step runs in between.
  DeactivateScrollTimer();
  LMData->ClearTemporal();
}

void TCustomLumetra::RefreshView(bool RefreshData) {
  if (RefreshData) Refresh();
  // When scrolling redraws the whole view, the inplace editor must follow. The call passes True,
  // so the editor redraws itself and then, on the same condition, any editor nested in it.
  // RefreshData False leaves this viewer's own redraw out.
  if (GetFullRedraw())
    if (auto* editor = dynamic_cast<TCustomLumetra*>(GetInplaceEditor())) editor->RefreshView(true);
}

void TCustomLumetra::Invalidate() { TLMScroller::Invalidate(); }
void TCustomLumetra::Update() { TLMScroller::Update(); }

void TCustomLumetra::Loaded() {
  // Formatting waits until the base has finished loading, because it needs the properties read
  // from the stream.
  TLMScroller::Loaded();
  UpdatePaletteInfo();
  Format();
}

// ---- Formatting ----

void TCustomLumetra::DoFormat(bool OnlyResized, bool ForceFormat, TCanvas* Canvas, bool OnlyTail,
                              bool NoCaching, bool Reformatting, bool CallOnFormat) {
  // Format, Reformat and FormatTail all pass through here, so this one test holds back their
  // formatting at design time and while the scroll step is 0. Their repaint still follows.
  if (FSmallStep == 0 || ComponentState().Contains(TComponentStateFlag::csDesigning)) return;
  LMData->Format_(OnlyResized, ForceFormat, false, 0, Canvas, OnlyTail, NoCaching, Reformatting,
                  CallOnFormat, false);
}

void TCustomLumetra::Format() {
  // Leaves before a canvas is asked for, since the window may already be gone during destruction.
  if (ComponentState().Contains(TComponentStateFlag::csDestroying)) return;
  DoFormat(false, true, GetFormatCanvas(&GetCanvas()), false, true, false, true);
  if (FOptions.Contains(lmoFormatInvalidate)) Invalidate();
  // Animation starts once the items have their new places. Reformat and FormatTail do not start
  // it.
  if (FAnimationMode == lmaniOnFormat) StartAnimation();
}

void TCustomLumetra::Reformat() {
  // Reformatting adapts an existing layout to a new size. While the state says there is none, a
  // full Format has to build it first.
  if (LMData->State.Contains(lmstEditorUnformatted)) {
    Format();
    return;
  }
  DoFormat(true, true, GetFormatCanvas(&GetCanvas()), false, true, true, true);
  if (FOptions.Contains(lmoFormatInvalidate)) Invalidate();
}

// Formats only the end of the document and relies on the layout before it, so a full format must
// have come earlier.
void TCustomLumetra::FormatTail() {
  DoFormat(false, true, GetFormatCanvas(&GetCanvas()), true, true, false, true);
  if (FOptions.Contains(lmoFormatInvalidate)) Invalidate();
}

void TCustomLumetra::FormatAll() {
  if (TStrings* extra = LMData->GetExtraDocuments())
    for (int i = 0; i < extra->Count(); ++i)
      if (auto* data = dynamic_cast<TLumetraLMData*>(extra->GetObject(i)); data && data->Control())
        data->Control()->Format();
  Format();
}

void TCustomLumetra::ReformatAll() {
  if (TStrings* extra = LMData->GetExtraDocuments())
    for (int i = 0; i < extra->Count(); ++i)
      if (auto* data = dynamic_cast<TLumetraLMData*>(extra->GetObject(i)); data && data->Control())
        data->Control()->Reformat();
  Reformat();
}

// ---- Painting ----

void TCustomLumetra::Paint() {
  if (ComponentState().Contains(TComponentStateFlag::csDesigning)) {
    std::wstring caption;
    GetDesignTimeCaption(caption);
    PaintMessage(caption);
    return;
  }
  // Without a style sheet the document cannot be drawn, so the viewer shows what is missing, and
  // OnPaint is not raised.
  if (!FStyle) {
    PaintMessage(L"Style is not defined\rCreate a TLMStyle object and assign it to " + GetName() +
                 L".Style");
    return;
  }
  // A second XOR drawing in the same place removes the first. The marks are taken away before
  // painting and put back after it, and only if they were there; painting over them would leave
  // the next removal drawing stray marks instead.
  const bool xorWasDrawn = LMData->ClearXorDrawing();
  LMData->PaintBuffered();
  // Raised after the document is painted, so what the handler draws lies on top.
  RaiseAnswering(*this, &TCustomLumetra::OnPaint, this, &GetCanvas(), false);
  if (xorWasDrawn) LMData->XorDrawing();
}

void TCustomLumetra::PaintMessage(const std::wstring& Text) {
  TCanvas& canvas = GetCanvas();
  canvas.GetBrush().SetColor(GetBackgroundColor());
  canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  canvas.GetPen().SetColor(GetCtl3D() ? clWindow : clWindowText);
  TFont& font = canvas.GetFont();
  font.SetName(L"MS Sans Serif");
  font.SetSize(8);
  font.SetColor(clWindowText);
  font.SetStyle(TFontStyles());
  canvas.FillRect(canvas.GetClipRect());
  const TRect client = GetClientRect();
  RECT r{client.Left, client.Top, client.Right, client.Bottom};
  // The handle is taken after the font is set, as DrawTextW writes with whatever the device
  // context holds.
  HDC dc = canvas.GetHandle();
  ::DrawTextW(dc, Text.c_str(), static_cast<int>(Text.size()), &r, DT_WORDBREAK);
  // The flat look gets its frame last, so that neither the fill nor the text covers it.
  if (!GetCtl3D()) {
    canvas.GetBrush().SetColor(clWindowText);
    canvas.FrameRect(client);
  }
}

// ---- Soft page breaks ----

void TCustomLumetra::AssignSoftPageBreaks(TComponent* LMPrint) {
  // The argument is accepted by the interface it implements, whatever its class. A null pointer
  // fails the cast as well and raises the same exception.
  auto* component = dynamic_cast<ILMSoftPageBreakComponent*>(LMPrint);
  if (!component) throw EInvalidCast(L"Invalid class typecast");
  LMData->AssignSoftPageBreaks(component->GetSoftPageBreakSource());
}

void TCustomLumetra::ClearSoftPageBreaks() {
  // Repaints only when the data reports that there were page breaks to remove.
  if (LMData->ClearSoftPageBreaks()) Invalidate();
}

}  // namespace lectara
