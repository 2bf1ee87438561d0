// The label item: measuring with its cache, drawing and printing, and its forms in LMF, RTF,
// DocX, HTML and plain text.
#include "document/LMLabelItem.h"

#include <algorithm>
#include <memory>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "document/LMItem.Layout.h"
#include "document/LMItemSides.h"
#include "document/LMUndoRecord.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMUni.Markup.h"
#include "foundation/LMUni.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "styles/LMGrIn.h"

namespace lectara {

// Gives a text label its size, drawing and stored forms as one rectangle within a line of a
// document. Setters only mark the cached screen measurement stale, and UpdateMe measures again
// when a size or a drawing is next asked for. Sizing and drawing both take their text style from
// GetActualLabelStyle, so the box and the text in it agree. Layout for a device of another
// resolution measures into the caller's line info and leaves the cache alone. Style sheet and
// document are reached through FParentLMData, which is not owned and has to follow the label when
// it is inserted or moved to and from an undo list.
LECTARA_DEFINE_ITEM_CLASS(TLMLabelItemInfo, TLMRectItemInfo)

TLMPrintPageInfoHook LMPrintPageInfoHook = nullptr;


// The number comes from files and from property 204, so the range is checked before the cast: 2
// gives the third alignment, while 3 or -1 falls back to left and never makes an enum value
// outside the known ones.
TAlignment LabelAlignmentFromNumber(int32_t Value) {
  return Value >= 0 && Value <= 2 ? static_cast<TAlignment>(Value) : TAlignment::taLeftJustify;
}

namespace {

// A null pointer or an object that is no document gives false, because dynamic_cast then yields
// null. Callers may pass whatever they were handed.
bool CanUseCustomPPIOf(TPersistent* LMData) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  return doc && doc->GetFlags().Contains(lmflCanUseCustomPPI);
}

}  // namespace

// The custom PPI flag is a copy taken from the document at this moment. Inserted takes it again,
// since the label may end up in another document than the one it was created for.
TLMLabelItemInfo::TLMLabelItemInfo(TPersistent* LMData) : TLMRectItemInfo(LMData) {
  StyleNo = -200;
  FParentLMData = LMData;
  FCanUseCustomPPI = CanUseCustomPPIOf(LMData);
}

// Delegates first, so the document pointer and StyleNo are already set. The fields are then
// written directly, with no need for Changed, as a new label starts with an invalid cache.
TLMLabelItemInfo::TLMLabelItemInfo(TPersistent* LMData, int32_t ATextStyleNo,
                                   const TLMUnicodeString& AText)
    : TLMLabelItemInfo(LMData) {
  VAlign = lmvaBaseline;
  FTextStyleNo = ATextStyleNo;
  FText = AText;
}

// Does not measure; the cost is paid once in UpdateMe, however many properties are set before the
// label is next laid out or drawn.
void TLMLabelItemInfo::SetText(const TLMUnicodeString& Value) {
  FText = Value;
  Changed();
}

void TLMLabelItemInfo::SetTextStyleNo(int32_t Value) {
  FTextStyleNo = Value;
  Changed();
}

// The value is clamped before it is compared, so setting the same oversized width twice is seen as
// no change and keeps the cache. Values of 0 or less pass through and mean that there is no
// minimal width.
void TLMLabelItemInfo::SetMinWidth(TLMStyleLength Value) {
  Value = ClampItemSide(GetLMStyle(), Value);
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  FUpdated = false;
}

// Null when the label has no parent or the parent is no document. Measuring and drawing then do
// nothing, so each caller has to be ready for it.
TLMStyle* TLMLabelItemInfo::GetLMStyle() const {
  auto* doc = dynamic_cast<TCustomLMData*>(FParentLMData);
  return doc ? doc->GetLMStyle() : nullptr;
}

// Resolves the stored number in three steps: the paragraph's default if the label asks for it,
// then the style template, then a range check. It is not a plain getter, since a template can make
// it write a new style number to the label.
int32_t TLMLabelItemInfo::GetActualLabelStyle() {
  auto* doc = dynamic_cast<TCustomLMData*>(FParentLMData);
  TLMStyle* style = GetLMStyle();
  if (!style) return 0;
  const int32_t own = GetTextStyleNo();
  int32_t s = own;
  // The marker for the paragraph's default is a very large number and must be replaced before it
  // is used as an index. A ParaNo outside the sheet, as on a label not yet placed, gives style 0,
  // and so does a paragraph style with a negative default.
  if (s == LMDefaultParaTextStyle) {
    auto& paras = style->GetParaStyles();
    s = ParaNo >= 0 && ParaNo < paras.Count() ? paras.Items(ParaNo)->GetDefStyleNo() : 0;
    if (s < 0) s = 0;
  }
  // The paragraph's default style is adapted to its template too, as for text; only a style
  // of the label's own is written back.
  if (s >= 0 && doc) {
    const int32_t t = doc->GetStyleFromStyleTemplate(s, ParaNo);
    if (t != own && own != LMDefaultParaTextStyle) doc->ModifyStyleNoByTemplate(this, t);
    s = t;
  }
  // The last guard before the number indexes the text styles. With 5 styles, 4 stays and 5 becomes
  // 0; with an empty sheet the answer is still 0, so code that indexes the list itself has to
  // check the count, as GetBoolValueEx does.
  return s >= 0 && s < style->GetTextStyles().Count() ? s : 0;
}

// ---- Measuring ----

void TLMLabelItemInfo::MeasureText(int32_t& W, int32_t& H, int32_t& YOffset, int32_t& Descent,
                                   bool CanUseCustomPPI, bool UseMinWidth, TPersistent* LMData,
                                   const TLMUnicodeString& Text, TCanvas* Canvas) {
  // Without a style sheet the output parameters stay as they were, which is why callers set their
  // own variables to 0 first.
  TLMStyle* style = GetLMStyle();
  if (!style) return;
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  bool formatCanvas = false;
  // The canvas is chosen in order: the document's format canvas, then the one passed in, then a
  // temporary screen canvas. Results from the format canvas are in its own scale and have to be
  // converted back below.
  if (auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData)) {
    if (TCanvas* c = formatted->GetFormatCanvasEx(nullptr)) {
      Canvas = c;
      formatCanvas = true;
    }
  }
  // Set only when the canvas was created here, so that a canvas belonging to the caller or the
  // document is never destroyed. The catch block frees it too when styling or measuring throws.
  TCanvas* own = nullptr;
  if (!Canvas) Canvas = own = gi.CreateScreenCanvas();
  try {
    style->ApplyStyle(*Canvas, GetActualLabelStyle(), lmbdUnspecified, CanUseCustomPPI,
                      CanUseCustomPPI, nullptr, false, formatCanvas);
    TEXTMETRICW tm{};
    gi.GetTextMetrics(*Canvas, tm);
    Descent = tm.tmDescent;
    H = tm.tmHeight;
    YOffset = 0;
    // The box loses the internal leading and the text is drawn higher by the same amount. With a
    // height of 20 and a leading of 4, H is 16 and YOffset is -4, so the glyphs fill the box and
    // the empty strip lies above it. The descent does not change.
    if (RemoveInternalLeading) {
      H = tm.tmHeight - tm.tmInternalLeading;
      YOffset = -tm.tmInternalLeading;
    }
    W = gi.TextWidth(*Canvas, Text);
  } catch (...) {
    if (own) gi.DestroyScreenCanvas(own);
    throw;
  }
  if (own) gi.DestroyScreenCanvas(own);
  if (formatCanvas) {
    W = UnscaleFromFormatCanvas(W, true);
    H = UnscaleFromFormatCanvas(H, true);
    YOffset = UnscaleFromFormatCanvas(YOffset, true);
    Descent = UnscaleFromFormatCanvas(Descent, true);
  }
  // Has to follow the unscaling: GetAsPixels gives screen pixels, and W is in screen pixels only
  // from here on. Callers that measure for a device pass false and apply the minimal width in
  // device pixels themselves.
  if (UseMinWidth) W = std::max(W, style->GetAsPixels(FMinWidth));
}

// The cache holds only while both the flag and the paragraph style match. Without a style sheet
// nothing is marked as measured, so a later call tries again.
void TLMLabelItemInfo::UpdateMe() {
  if ((FUpdated && FMeasuredParaNo == ParaNo) || !GetLMStyle()) return;
  FMeasuredParaNo = ParaNo;
  MeasureText(Width, Height, YOffs, Descend, FCanUseCustomPPI, true, FParentLMData, FText, nullptr);
  // Raised after measuring, because resolving the style in MeasureText may write a new style
  // number to the label, and SetTextStyleNo clears this flag. Set earlier, it could be lost and
  // the text measured again on the next call.
  FUpdated = true;
}

void TLMLabelItemInfo::OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing,
                                        TCanvas* Canvas, TPersistent* LMData,
                                        const TLMScreenAndDevice* sad, int32_t& HShift,
                                        int32_t& Desc, bool NoCaching, bool Reformatting,
                                        bool UseFormatCanvas) {
  TLMRectItemInfo::OnDocWidthChange(DocWidth, dli, Printing, Canvas, LMData, sad, HShift, Desc,
                                    NoCaching, Reformatting, UseFormatCanvas);
  // The base class has had its turn by now; without a line info there is nowhere to put the size,
  // so Desc keeps what the base left in it.
  if (!dli) return;
  const bool device =
      sad && (sad->ppixDevice != sad->ppixScreen || sad->ppiyDevice != sad->ppiyScreen);
  // For a device or a format canvas the result goes straight to the line info, as the cache holds
  // screen pixels for Paint. The minimal width is converted for the device: one inch is 96 pixels
  // on a 96 dpi screen but 600 on a 600 dpi printer, so the screen value would be far too narrow.
  if (UseFormatCanvas || device) {
    int32_t w = 0, h = 0, yoffs = 0, desc = 0;
    // Measures the sizing text, not FText, so that a descendant whose printed text varies can
    // reserve room for it by overriding GetTextForSizing.
    MeasureText(w, h, yoffs, desc, CanUseCustomPPIOf(LMData), false, LMData, GetTextForSizing(),
                Canvas);
    if (FMinWidth > 0)
      if (TLMStyle* style = GetLMStyle())
        w = std::max(w, style->GetAsDevicePixelsX(FMinWidth, sad));
    dli->Width = w;
    dli->Height = h;
    Desc = desc;
    return;
  }
  // A pass that keeps nothing measured before (the styles may have changed) measures the
  // text again.
  if (NoCaching) Changed();
  UpdateMe();
  dli->Width = Width;
  dli->Height = Height;
  Desc = Descend;
}

// Starts from the cached width, which already includes the minimal width in screen pixels, and
// scales it to the device. The minimal width is then converted directly as well and the larger
// wins, so rounding in the scaling cannot push the result below it.
int32_t TLMLabelItemInfo::GetMinWidth(const TLMScreenAndDevice* sad, TCanvas*, TPersistent*) {
  UpdateMe();
  const int32_t w = sad ? ScreenToDeviceX(Width, *sad) : Width;
  TLMStyle* style = GetLMStyle();
  return std::max(w, style ? style->GetAsDevicePixelsX(FMinWidth, sad) : FMinWidth);
}

int32_t TLMLabelItemInfo::GetFinalPrintingWidth(TCanvas* Canvas, TLMDrawLineInfo* dli,
                                                TPersistent* LMData, int32_t PageNo,
                                                int32_t PageCount) {
  // The minimal width counts in the pixels of the device the text is measured for, as when the
  // label was formatted for it: in screen pixels a printed field would shrink to a fraction of
  // the width it was laid out with.
  TLMStyle* style = GetLMStyle();
  TLMScreenAndDevice sad;
  // Left unfilled when there is no sheet or canvas, or when a fixed resolution is set in
  // PixelsPerInchOverride. MeasureText then applies the minimal width in screen pixels.
  if (style && Canvas && PixelsPerInchOverride <= 0)
    FillScreenAndDevice(sad, *Canvas, style->GetGraphicInterface());
  const bool device = sad.ppixScreen > 0 && sad.ppixDevice > 0;
  int32_t w = 0, h = 0, yoffs = 0, desc = 0;
  MeasureText(w, h, yoffs, desc, CanUseCustomPPIOf(LMData), !device, LMData,
              GetTextForPrinting(LMData, dli, PageNo, PageCount), Canvas);
  // The style pointer needs no check here: device can only be true after the block above filled in
  // the resolutions, and that block requires a style sheet.
  if (device && FMinWidth > 0) w = std::max(w, style->GetAsDevicePixelsX(FMinWidth, &sad));
  return w;
}

int32_t TLMLabelItemInfo::GetHeight(TLMStyle*) {
  UpdateMe();
  return Height;
}

int32_t TLMLabelItemInfo::GetWidth(TLMStyle*) {
  UpdateMe();
  return Width;
}

// The base label prints the same text on every page. Descendants override this to build text from
// the page number and count that Print and GetFinalPrintingWidth hand over.
TLMUnicodeString TLMLabelItemInfo::GetTextForPrinting(TPersistent*, TLMDrawLineInfo*, int32_t,
                                                      int32_t) {
  return FText;
}

// ---- Drawing ----

void TLMLabelItemInfo::DrawLabelText(const TRect& R, TCanvas& Canvas, TLMItemDrawStates State,
                                     TLMDrawLineInfo*, TLMColorMode ColorMode,
                                     const TLMUnicodeString& Text, TPersistent* LMData,
                                     bool ForMetafile) {
  TLMStyle* style = GetLMStyle();
  if (!style) return;
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  const int32_t s = GetActualLabelStyle();
  TLMTextDrawStates drawState;
  if (State.Contains(TLMItemDrawState::lmidsSelected)) drawState.Include(lmtsSelected);
  if (State.Contains(TLMItemDrawState::lmidsHover)) drawState.Include(lmtsHover);
  if (State.Contains(TLMItemDrawState::lmidsControlFocused)) drawState.Include(lmtsControlFocused);
  const bool customPPI = State.Contains(TLMItemDrawState::lmidsCanUseCustomPPI);
  // Fonts first, then colours: the highlight below replaces the background brush that
  // ApplyStyleColor may have set, so it has to come after both calls.
  style->ApplyStyle(Canvas, s, lmbdUnspecified, customPPI, customPPI, nullptr, false, false);
  style->ApplyStyleColor(Canvas, s, drawState, false, ColorMode);
  // A selected label keeps its selection colours. In the mode that highlights only the current
  // field, the label must be current and the control focused, unless the document forces the
  // highlight.
  if (!State.Contains(TLMItemDrawState::lmidsSelected)) {
    auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData);
    const TLMFieldHighlightType type = style->GetFieldHighlightType();
    const bool highlight = type == lmfhAlways ||
                           (type == lmfhCurrent && State.Contains(TLMItemDrawState::lmidsCurrent) &&
                            (State.Contains(TLMItemDrawState::lmidsControlFocused) ||
                             (formatted && formatted->GetForceFieldHighlight())));
    if (highlight) {
      Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
      Canvas.GetBrush().SetColor(style->GetFieldHighlightColor());
    }
  }
  if (Canvas.GetBrush().GetStyle() != TBrushStyle::bsClear) gi.FillRect(Canvas, R);
  // The style's own underline is removed because hidden text gets a special underline at the end,
  // and the two would be drawn over each other.
  if (Hidden) {
    TFontStyles fs = Canvas.GetFont().GetStyle();
    fs.Exclude(TFontStyle::fsUnderline);
    Canvas.GetFont().SetStyle(fs);
  }
  const int len = static_cast<int>(Text.size());
  const int32_t w = gi.TextWidth(Canvas, Text);
  // With a minimal width the box may be wider than the text, so the alignment decides where it
  // starts. In a box from 100 to 200 with text 60 wide, right alignment starts at 140 and centring
  // at (100 + 200 - 60) / 2 = 120.
  if (FMinWidth > 0 || w == R.Width()) {
    int32_t x = R.Left;
    if (FAlignment == TAlignment::taRightJustify)
      x = R.Right - w;
    else if (FAlignment == TAlignment::taCenter)
      x = (R.Left + R.Right - w) / 2;
    gi.TextOut(Canvas, x, R.Top, Text.data(), len, true, ForMetafile);
  } else if (len > 0) {
    TLMBiDiMode bidi = lmbdUnspecified;
    if (StyleNo >= 0 || GetAssociatedTextStyleNo() >= 0)
      bidi = style->GetTextStyles().Items(s)->GetBiDiMode();
    // A direction set in the text style wins; the paragraph's direction is used only when the
    // style leaves it open.
    if (bidi == lmbdUnspecified)
      if (auto* doc = dynamic_cast<TCustomLMData*>(LMData)) bidi = doc->GetParaBiDiMode(ParaNo);
    std::unique_ptr<TCustomLMGlyphDXData> dx = gi.GetGlyphDX(
        Canvas, Text.data(), len, 0, 0, true, bidi != lmbdUnspecified, true, false, -1, -1);
    if (dx) gi.TextOutWithDX(Canvas, R.Left, R.Top, Text.data(), len, true, ForMetafile, *dx);
  }
  if (Hidden)
    DrawHiddenTextUnderline(Canvas, Canvas.GetFont().GetColor(), R.Left, R.Right, R.Bottom, gi);
  // Leaves the brush clear, so the label's background colour does not carry over to whatever is
  // drawn next on this canvas.
  Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
}

void TLMLabelItemInfo::Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State,
                             TLMDrawLineInfo* dli, TPersistent* LMData, bool ForMetafile) {
  if (!Canvas) return;
  // Must come before Bounds is built, since the rectangle is made from the cached sizes and a
  // stale cache would paint the new text in the old box.
  UpdateMe();
  DrawLabelText(Bounds(x, y + YOffs, Width, Height), *Canvas, State, dli, lmcmColor, FText, LMData,
                ForMetafile);
}

void TLMLabelItemInfo::Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t, bool, bool,
                             const TLMScreenAndDevice* sad, TLMScroller*, TLMDrawLineInfo* dli,
                             int32_t, TLMColorMode ColorMode, TPersistent* LMData, int32_t PageNo,
                             bool ForMetafile) {
  if (!Canvas || !dli) return;
  UpdateMe();
  // YOffs is cached in screen pixels, so it is scaled to the device here. Width and height are
  // taken from the line info instead, where OnDocWidthChange stored them for this device.
  y += sad ? ScreenToDeviceY(YOffs, *sad) : YOffs;
  // The hook is called twice, once for the page number to show and once, with true, for the page
  // count. The label's own text ignores both; they matter to descendants that override
  // GetTextForPrinting.
  const int32_t shown = LMPrintPageInfoHook ? LMPrintPageInfoHook(LMData, PageNo, false) : PageNo;
  const int32_t count = LMPrintPageInfoHook ? LMPrintPageInfoHook(LMData, PageNo, true) : 1;
  TLMItemDrawStates state;
  if (CanUseCustomPPIOf(LMData)) state.Include(TLMItemDrawState::lmidsCanUseCustomPPI);
  DrawLabelText(Bounds(x, y, dli->Width, dli->Height), *Canvas, state, dli, ColorMode,
                GetTextForPrinting(LMData, dli, shown, count), LMData, ForMetafile);
}

// ---- Life cycle and editing hooks ----

void TLMLabelItemInfo::AfterLoading(TLMLoadFormat FileFormat) {
  TLMRectItemInfo::AfterLoading(FileFormat);
  FUpdated = false;
}

// The new parent is set before the base class runs, so anything the base asks of the label is
// already answered with the style sheet of the document it now lies in.
void TLMLabelItemInfo::Inserted(TPersistent* LMData, int32_t ItemNo) {
  if (LMData) {
    SetParentLMData(LMData);
    FCanUseCustomPPI = CanUseCustomPPIOf(LMData);
  }
  TLMRectItemInfo::Inserted(LMData, ItemNo);
}

// The parent is switched to the document owning the undo list, so the label still finds a style
// sheet while it waits there. MovingFromUndoList switches it to the document it returns to.
void TLMLabelItemInfo::MovingToUndoList(int32_t ItemNo, TPersistent* LMData,
                                        TObject* AContainerUndoItem) {
  TLMRectItemInfo::MovingToUndoList(ItemNo, LMData, AContainerUndoItem);
  if (auto* record = dynamic_cast<ILMUndoRecord*>(AContainerUndoItem))
    SetParentLMData(record->GetUndoListOwnerDocument());
}

void TLMLabelItemInfo::MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) {
  TLMRectItemInfo::MovingFromUndoList(ItemNo, LMData);
  SetParentLMData(LMData);
}

// Cursor 0 means the label has no cursor of its own and the base class's answer stands. Any other
// value replaces what the base may have set, and true reports the move as handled.
bool TLMLabelItemInfo::MouseMove(TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                                 TPersistent* LMData) {
  const bool result = TLMRectItemInfo::MouseMove(Shift, X, Y, ItemNo, LMData);
  if (Cursor == 0) return result;
  if (auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData)) formatted->SetCursor(Cursor);
  return true;
}

void TLMLabelItemInfo::ApplyStyleConversion(TPersistent* LMData, int32_t ItemNo, int32_t UserData,
                                            TLMEStyleConversionType, bool) {
  if (ProtectTextStyleNo) return;
  // The conversion starts from the resolved style, since the stored number may be the marker for
  // the paragraph's default, which is no index the converter could look up.
  int32_t s = GetActualLabelStyle();
  if (auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData))
    formatted->DoCurrentTextStyleConversion(s, ParaNo, ItemNo, UserData, false);
  SetTextStyleNo(s);
}

void TLMLabelItemInfo::Execute(TPersistent* LMData) {
  auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData);
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  // Jump numbers are stored relative to the document, so its first jump number is added: ID 3 in a
  // document starting at 10 is reported as jump 13.
  if (formatted && doc && GetBoolValueEx(lmbpJump, GetLMStyle()))
    formatted->DoJump(GetJumpID() + doc->FFirstJumpNo);
}

void TLMLabelItemInfo::MarkStylesInUse(TLMDeleteUnusedStylesData& Data) {
  TLMRectItemInfo::MarkStylesInUse(Data);
  TLMIntegerList* used = Data.FUsedTextStyles.get();
  // The bounds check also leaves out the marker for the paragraph's default, which is no entry of
  // the list.
  if (used && FTextStyleNo >= 0 && FTextStyleNo < used->Count()) used->Put(FTextStyleNo, 1);
}

void TLMLabelItemInfo::UpdateStyles(TLMDeleteUnusedStylesData& Data) {
  TLMRectItemInfo::UpdateStyles(Data);
  const TLMIntegerList* shifts = Data.FUsedTextStyles.get();
  // In this pass the list holds, for each style kept, one more than the number of places it moves
  // down. Style 5 with an entry of 3 becomes 5 + 1 - 3 = 3, and an entry of 1 leaves the number as
  // it is.
  if (shifts && FTextStyleNo >= 0 && FTextStyleNo < shifts->Count())
    SetTextStyleNo(FTextStyleNo + 1 - shifts->Get(FTextStyleNo));
}

// ---- Answers ----

bool TLMLabelItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  switch (Prop) {
    case lmbpDrawingChangesFont:
    case lmbpCanSaveUnicode:
    case lmbpAlwaysInText:
      return true;
    case lmbpSwitchToAssStyleNo:
      return !ProtectTextStyleNo;
    default:
      return TLMRectItemInfo::GetBoolValue(Prop);
  }
}

bool TLMLabelItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  switch (Prop) {
    case lmbpDisplayActiveState:
      return LMStyle && LMStyle->GetFieldHighlightType() == lmfhCurrent;
    case lmbpPrintToBMP:
      return false;
    case lmbpActualPrintSize:
      return true;
    case lmbpJump:
    case lmbpAllowsFocus:
    case lmbpXORFocus:
    case lmbpHotColdJump: {
      if (!LMStyle) return false;
      const int32_t s = GetActualLabelStyle();
      // Needed although the style number is already resolved: the sheet passed in may be empty, or
      // shorter than the label's own sheet against which the number was checked.
      if (s >= LMStyle->GetTextStyles().Count()) return false;
      const bool jump = LMStyle->GetTextStyles().Items(s)->GetJump();
      if (Prop != lmbpHotColdJump) return jump;
      return jump && LMStyle->StyleHoverSensitive(s);
    }
    default:
      return TLMRectItemInfo::GetBoolValueEx(Prop, LMStyle);
  }
}

// ---- Extra properties ----

bool TLMLabelItemInfo::SetExtraIntPropertyEx(int32_t Prop, int32_t Value) {
  switch (Prop) {
    case 200:
      ProtectTextStyleNo = Value != 0;
      return true;
    case 201:
      RemoveInternalLeading = Value != 0;
      return true;
    case 202:
      Cursor = static_cast<TCursor>(Value);
      return true;
    case 203:
      SetMinWidth(Value);
      return true;
    case 204:
      SetAlignment(LabelAlignmentFromNumber(Value));
      return true;
    default:
      return TLMRectItemInfo::SetExtraIntPropertyEx(Prop, Value);
  }
}

bool TLMLabelItemInfo::GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) {
  switch (Prop) {
    case 200:
      Value = ProtectTextStyleNo ? 1 : 0;
      return true;
    case 201:
      Value = RemoveInternalLeading ? 1 : 0;
      return true;
    case 202:
      Value = Cursor;
      return true;
    case 203:
      Value = FMinWidth;
      return true;
    case 204:
      Value = static_cast<int32_t>(FAlignment);
      return true;
    default:
      return TLMRectItemInfo::GetExtraIntPropertyEx(Prop, Value);
  }
}

bool TLMLabelItemInfo::SetExtraStrPropertyEx(int32_t Prop, const TLMUnicodeString& Value) {
  if (Prop != 200) return TLMRectItemInfo::SetExtraStrPropertyEx(Prop, Value);
  SetText(Value);
  return true;
}

bool TLMLabelItemInfo::GetExtraStrPropertyEx(int32_t Prop, TLMUnicodeString& Value) {
  if (Prop != 200) return TLMRectItemInfo::GetExtraStrPropertyEx(Prop, Value);
  Value = FText;
  return true;
}

bool TLMLabelItemInfo::SetExtraCustomProperty(const TLMAnsiString& PropName,
                                              const TLMUnicodeString& Value) {
  // Only "0" switches the option off; any other value, even an empty one, switches it on.
  if (PropName == "removeinternalleading") {
    RemoveInternalLeading = Value != L"0";
    return true;
  }
  return TLMRectItemInfo::SetExtraCustomProperty(PropName, Value);
}

// Has to agree with SaveLMFExtraProperties: SaveLMF writes this count in the header before the
// lines themselves, so a property counted but not written, or the reverse, would put a reader out
// of step.
int32_t TLMLabelItemInfo::GetLMFExtraPropertyCount() {
  return TLMRectItemInfo::GetLMFExtraPropertyCount() + (RemoveInternalLeading ? 1 : 0);
}

void TLMLabelItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  TLMRectItemInfo::SaveLMFExtraProperties(Stream);
  if (RemoveInternalLeading) WriteExtraCustomIntProperty(Stream, "removeinternalleading", 1);
}

void TLMLabelItemInfo::ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle,
                                               bool Recursive) {
  TLMRectItemInfo::ConvertToDifferentUnits(NewUnits, LMStyle, Recursive);
  if (LMStyle) FMinWidth = LMStyle->GetAsDifferentUnits(FMinWidth, NewUnits);
}

void TLMLabelItemInfo::Assign(const TCustomLMItemInfo* Source) {
  // A source of another item class gives only what the base can copy. The style number is read
  // through the virtual getter, so a descendant's override is respected, and the parent document
  // is not copied, as the copy may belong elsewhere.
  if (const auto* src = dynamic_cast<const TLMLabelItemInfo*>(Source)) {
    FTextStyleNo = src->GetTextStyleNo();
    FText = src->FText;
    ProtectTextStyleNo = src->ProtectTextStyleNo;
    FMinWidth = src->FMinWidth;
    FAlignment = src->FAlignment;
    Cursor = src->Cursor;
    FUpdated = false;
  }
  TLMRectItemInfo::Assign(Source);
}

// ---- Formatting stream ----

void TLMLabelItemInfo::SaveFormattingToStream(TStream& Stream) {
  // Writes 21 bytes: five 32-bit numbers and a flag byte. LoadFormattingFromStream reads only the
  // 17 bytes after the leading -1, so the stream must already stand past it, and the order of the
  // four sizes must be the same in both.
  const int32_t values[5] = {-1, Width, Height, Descend, YOffs};
  Stream.WriteBuffer(values, sizeof values);
  const uint8_t updated = FUpdated ? 1 : 0;
  Stream.WriteBuffer(&updated, 1);
}

void TLMLabelItemInfo::LoadFormattingFromStream(TStream& Stream) {
  int32_t values[4] = {};
  uint8_t updated = 0;
  Stream.ReadBuffer(values, sizeof values);
  Stream.ReadBuffer(&updated, 1);
  Width = values[0];
  Height = values[1];
  Descend = values[2];
  YOffs = values[3];
  FUpdated = updated != 0;
}

// ---- LMF ----

void TLMLabelItemInfo::SaveLabelLMFLines(TStream& Stream, TPersistent* LMData) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  const bool useNames = doc && doc->GetLMFOptions().Contains(lmfoUseStyleNames);
  // The virtual getter gives the stored number, not the resolved one, so a label that follows its
  // paragraph's default style still does so after loading.
  WriteLMFLine(Stream,
               TextStyleToLMFField(doc ? doc->GetLMStyle() : nullptr, useNames, GetTextStyleNo()));
  WriteLMFLine(Stream, IntToStrA(FMinWidth));
  WriteLMFLine(Stream, IntToStrA(static_cast<int32_t>(FAlignment)));
  WriteLMFLine(Stream, ProtectTextStyleNo ? "protect" : "no-protect");
}

bool TLMLabelItemInfo::ReadLabelLMFLine(const TLMRawByteString& s, int32_t Index,
                                        TPersistent* LMData, bool UTF8Strings,
                                        bool& AssStyleNameUsed) {
  switch (Index) {
    case 0: {
      auto* doc = dynamic_cast<TCustomLMData*>(LMData);
      TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
      std::string_view p(s);
      int32_t no = 0;
      bool ok;
      if (style) {
        // With a style sheet the field may hold a style name or a number; without one only a
        // number can be read. On failure the label keeps its present style and false is returned,
        // the only case in which these four lines are refused.
        ok = ReadLMFTextStyleNo(*style, p, no, UTF8Strings, AssStyleNameUsed);
      } else {
        AssStyleNameUsed = false;
        ok = ReadLMFInteger(p, no);
      }
      if (ok) SetTextStyleNo(no);
      return ok;
    }
    case 1: {
      auto* doc = dynamic_cast<TCustomLMData*>(LMData);
      // Clamped in the units of the document being read, because the label's own parent is
      // confirmed only when the name line arrives. SetMinWidth then clamps again with the parent's
      // sheet.
      SetMinWidth(ClampItemSide(doc ? doc->GetLMStyle() : nullptr, StrToIntA(s)));
      return true;
    }
    case 2:
      SetAlignment(LabelAlignmentFromNumber(StrToIntA(s)));
      return true;
    case 3:
      ProtectTextStyleNo = s == "protect";
      return true;
    default:
      return true;
  }
}

bool TLMLabelItemInfo::ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t&,
                                   int32_t LineNo, int32_t, TLMRawByteString& Name, TLMFReadMode&,
                                   TLMFReadState&, bool UTF8Strings, bool& AssStyleNameUsed) {
  if (LineNo == 0) {
    SetText(LMFStringToUnicode(s, UTF8Strings));
  } else if (LineNo <= 4) {
    return ReadLabelLMFLine(s, LineNo - 1, LMData, UTF8Strings, AssStyleNameUsed);
  } else if (LineNo == 5) {
    Name = s;
    SetParentLMData(LMData);
  } else {
    ReadExtraPropertyLine(s, UTF8Strings);
  }
  return true;
}

void TLMLabelItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t, int32_t ParaNo,
                               const TLMRawByteString& Name, TLMMultiDrawItemPart*,
                               bool ForceSameAsPrev, const TLMScreenAndDevice*) {
  // The 6 counts the fixed lines: the text, four label settings and the name. With
  // RemoveInternalLeading set, the extra count grows by one and so does the total.
  WriteNonTextLMFHeader(Stream, *this, LMData, GetLMFExtraPropertyCount() + 6, ParaNo,
                        ForceSameAsPrev, 0);
  WriteLMFLine(Stream, UnicodeToLMFString(FText));
  SaveLabelLMFLines(Stream, LMData);
  WriteLMFLine(Stream, Name);
  SaveLMFExtraProperties(Stream);
}

// ---- RTF, DocX, HTML, text ----

void TLMLabelItemInfo::DoSaveRTF(TStream& Stream, TPersistent* LMData) {
  DoSaveRTF(Stream, LMData, FText);
}

void TLMLabelItemInfo::DoSaveRTF(TStream& Stream, TPersistent* LMData,
                                 const TLMUnicodeString& Text) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  // The code page belongs to the resolved style, so characters are encoded for the font the label
  // is really shown in; without a document it is 0.
  const unsigned cp = doc ? doc->GetStyleCodePage(GetActualLabelStyle()) : 0;
  const bool fallback = doc && doc->GetRTFOptions().Contains(lmrtfDuplicateUnicode);
  WriteLMFText(Stream, UnicodeToRTF(Text, cp, fallback, false, false, false));
}

void TLMLabelItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t, int32_t,
                               TLMRTFSavingData&, TLMRTFDocType, bool HiddenParent) {
  // A label inside a hidden parent is hidden as well. The braces keep the hidden attribute from
  // spreading to the text that follows.
  const bool hidden = Hidden || HiddenParent;
  if (hidden) WriteLMFText(Stream, "{\\v");
  DoSaveRTF(Stream, LMData);
  if (hidden) WriteLMFText(Stream, "}");
}

// Writes only the text element, escaped for XML; the run around it with its formatting has to be
// opened and closed by the caller.
void TLMLabelItemInfo::SaveOOXML(TStream& Stream, TPersistent*, int32_t, TLMDocXSavingData*, bool) {
  WriteLMFText(Stream, "<w:t>" + MakeOOXMLStr(FText) + "</w:t>");
}

void TLMLabelItemInfo::SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                  const TLMRawByteString&, const TLMUnicodeString&,
                                  const TLMUnicodeString&, int32_t&, TColor,
                                  TLMSaveOptions SaveOptions, bool UseCSS, TLMList*,
                                  TLMHTMLListCSSList*) {
  // Side alignment needs CSS; without it the label is written in the normal flow. The same flag
  // decides the closing tag, so the div is always balanced.
  const bool floating = UseCSS && (VAlign == lmvaLeft || VAlign == lmvaRight);
  if (floating)
    WriteLMFText(Stream, TLMAnsiString("<div style=\"float: ") +
                             (VAlign == lmvaLeft ? "left" : "right") + ";\">");
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  const bool nbsp = doc && doc->NextItemFromSpace(ItemNo);
  const TLMRawByteString raw = UnicodeStringToRawBytes(FText);
  WriteLMFText(Stream, SaveOptions.Contains(lmsoUTF8) ? RawUnicodeToHTMLUTF8(raw, false, nbsp)
                                                      : RawUnicodeToHTML(raw, false, nbsp));
  if (floating) WriteLMFText(Stream, "</div>");
}

TLMRawByteString TLMLabelItemInfo::TextToAnsiOrUnicode(const TLMUnicodeString& Text, bool Unicode,
                                                       TLMCodePage CodePage) {
  const TLMRawByteString raw = UnicodeStringToRawBytes(Text);
  // CodePage matters only for the ANSI form; the Unicode form returns the raw bytes of the string
  // unchanged.
  return Unicode ? raw : RawUnicodeToAnsi(CodePage, raw);
}

TLMRawByteString TLMLabelItemInfo::AsText(int32_t, TPersistent*, const TLMRawByteString&,
                                          const TLMUnicodeString&, bool, bool Unicode,
                                          TLMCodePage CodePage) {
  return TextToAnsiOrUnicode(FText, Unicode, CodePage);
}

}  // namespace lectara
