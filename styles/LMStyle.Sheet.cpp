// The style sheet component: its published properties and defaults, the cursors it installs,
// the graphic interface it owns, the main style sheet link, the default styles, hover
// colours and the drawing of checkpoints and page breaks.
#include "styles/LMStyle.h"

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/LMFuncs.Units.h"
#include "foundation/LMStr.h"
#include "styles/LMUniscribe.h"
#include "styles/LMUniscribeGrIn.h"
#include "styles/LMWinGrIn.h"

namespace lectara {

// Builds a style sheet with its default styles, publishes its properties and gives default drawing
// for checkpoints, page breaks and paragraph backgrounds. Construction makes the graphic interface
// first, then the style collections, then the default styles. Template lookups follow the chain of
// main style sheets to its end, so they may work on another sheet's collection, while streaming
// and assignment deal with the sheet's own. Removal notices clear links to a main sheet or an
// image list that is being destroyed. The drawing methods raise their event first and draw only if
// the handler leaves doDefault set.
HCURSOR LoadLMCursor(const wchar_t* ResourceName) {
  return ::LoadCursorW(HInstance(), ResourceName);
}

namespace {

// Each style sheet made installs them again; a later handle replaces the earlier one.
void InstallCursors() {
  // The system's hand cursor is preferred; the one in the resources is used only when the system
  // returns none.
  HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
  if (!hand) hand = LoadLMCursor(L"LM_JUMP_CURSOR");
  Screen.SetCursors(crJump, hand);
  Screen.SetCursors(crFlipArrow, LoadLMCursor(L"LM_FLIPARROW_CURSOR"));
  Screen.SetCursors(crLayingIBeam, LoadLMCursor(L"LM_LAYINGIBEAM_CURSOR"));
}

}  // namespace

// ---- Published properties ----

TClass TLMStyle::StaticClass() {
  using C = TLMStyle;
  using P = TPublished<C>;
  // Built on the first call and shared by all sheets from then on. HoverColor needs its cast
  // because GetHoverColor is overloaded: one form gives the sheet's colour, the other that of a
  // numbered style.
  static const TMetaClass meta = TMetaClass::Make<C, TComponent>(
      "TLMStyle",
      {P::Object("TextStyles", [](const C& s) -> TPersistent* { return &s.GetTextStyles(); }),
       P::Object("ParaStyles", [](const C& s) -> TPersistent* { return &s.GetParaStyles(); }),
       P::Object("ListStyles", [](const C& s) -> TPersistent* { return &s.GetListStyles(); }),
       P::Int("SpacesInTab", &C::GetSpacesInTab, &C::SetSpacesInTab, 0),
       P::Int("DefTabWidth", &C::GetDefTabWidth, &C::SetDefTabWidth, 48),
       P::Cursor("JumpCursor", &C::GetJumpCursor, &C::SetJumpCursor, crJump),
       P::Cursor("LineSelectCursor", &C::GetLineSelectCursor, &C::SetLineSelectCursor, crFlipArrow),
       P::Bool("FullRedraw", &C::GetFullRedraw, &C::SetFullRedraw, false),
       P::Bool("UseSound", &C::GetUseSound, &C::SetUseSound, true),
       P::Color("Color", &C::GetColor, &C::SetColor, clWindow),
       P::Color("HoverColor", static_cast<TColor (C::*)() const>(&C::GetHoverColor),
                &C::SetHoverColor, clNone),
       P::Color("CurrentItemColor", &C::GetCurrentItemColor, &C::SetCurrentItemColor, clNone),
       P::Color("SelColor", &C::GetSelColor, &C::SetSelColor, clHighlight),
       P::Color("SelTextColor", &C::GetSelTextColor, &C::SetSelTextColor, clHighlightText),
       P::Color("InactiveSelColor", &C::GetInactiveSelColor, &C::SetInactiveSelColor, clHighlight),
       P::Color("InactiveSelTextColor", &C::GetInactiveSelTextColor, &C::SetInactiveSelTextColor,
                clHighlightText),
       P::Color("CheckpointColor", &C::GetCheckpointColor, &C::SetCheckpointColor, clGreen),
       P::Color("CheckpointEvColor", &C::GetCheckpointEvColor, &C::SetCheckpointEvColor, clLime),
       P::Color("PageBreakColor", &C::GetPageBreakColor, &C::SetPageBreakColor, clBtnShadow),
       P::Color("SoftPageBreakColor", &C::GetSoftPageBreakColor, &C::SetSoftPageBreakColor,
                clBtnFace),
       P::Color("LiveSpellingColor", &C::GetLiveSpellingColor, &C::SetLiveSpellingColor, clRed),
       P::Color("FloatingLineColor", &C::GetFloatingLineColor, &C::SetFloatingLineColor,
                0x00BDA28A),
       P::Color("SpecialCharactersColor", &C::GetSpecialCharactersColor,
                &C::SetSpecialCharactersColor, clNone),
       P::Color("GridColor", &C::GetGridColor, &C::SetGridColor, clBtnFace),
       P::Color("GridReadOnlyColor", &C::GetGridReadOnlyColor, &C::SetGridReadOnlyColor, clBtnFace),
       P::Enum("GridStyle", &C::GetGridStyle, &C::SetGridStyle, TPenStyle::psDot),
       P::Enum("GridReadOnlyStyle", &C::GetGridReadOnlyStyle, &C::SetGridReadOnlyStyle,
               TPenStyle::psClear),
       P::Enum("SelectionMode", &C::GetSelectionMode, &C::SetSelectionMode, lmsmWord),
       P::Enum("SelectionStyle", &C::GetSelectionStyle, &C::SetSelectionStyle, lmssItems),
       P::Enum("TextBackgroundKind", &C::GetTextBackgroundKind, &C::SetTextBackgroundKind,
               lmtbkItems),
       P::Color("FieldHighlightColor", &C::GetFieldHighlightColor, &C::SetFieldHighlightColor,
                clBtnFace),
       P::Enum("FieldHighlightType", &C::GetFieldHighlightType, &C::SetFieldHighlightType,
               lmfhCurrent),
       P::Color("DisabledFontColor", &C::GetDisabledFontColor, &C::SetDisabledFontColor, clNone),
       P::Enum("FootnoteNumbering", &C::GetFootnoteNumbering, &C::SetFootnoteNumbering,
               lmseqDecimal),
       P::Enum("EndnoteNumbering", &C::GetEndnoteNumbering, &C::SetEndnoteNumbering,
               lmseqLowerRoman),
       P::Enum("SidenoteNumbering", &C::GetSidenoteNumbering, &C::SetSidenoteNumbering,
               lmseqLowerAlpha),
       P::Bool("FootnotePageReset", &C::GetFootnotePageReset, &C::SetFootnotePageReset, true),
       P::Enum("LineWrapMode", &C::GetLineWrapMode, &C::SetLineWrapMode, lmWrapNormal),
       P::Int("DefUnicodeStyle", &C::GetDefUnicodeStyle, &C::SetDefUnicodeStyle, -1),
       P::Int("DefCodePage", &C::GetDefCodePage, &C::SetDefCodePage, 0),
       P::Object("InvalidPicture",
                 [](const C& s) -> TPersistent* { return &s.GetInvalidPicture(); }),
       P::Enum(
           "Units", [](const C& s) { return s.Units; }, [](C& s, TLMStyleUnits v) { s.Units = v; },
           lmstuPixels),
       P::Enum("FontQuality", &C::GetFontQuality, &C::SetFontQuality, TFontQuality::fqDefault),
       P::Enum("SelectionHandleKind", &C::GetSelectionHandleKind, &C::SetSelectionHandleKind,
               lmshkWedge),
       P::Enum("TextEngine", &C::GetTextEngine, &C::SetTextEngine, lmteUniscribe),
       // The own collection: a sheet that uses another's templates never reads into them.
       P::Object("StyleTemplates", [](const C& s) -> TPersistent* {
         return s.FStyleTemplates.get();
       }).StoredBy(&C::IsStyleTemplatesStored)});
  return &meta;
}

// ---- Life ----

TLMStyle::TLMStyle(TComponent* owner) : TComponent(owner) {
  // While this constructor runs, the style class getters resolve to the versions of TLMStyle even
  // when a descendant is being made, so a descendant's own style classes are not picked up here.
  InstallCursors();
  TLMStyle::CreateGraphicInterface();
  FTextStyles = std::make_unique<TFontInfos>(GetTextStyleClass(), this);
  FParaStyles = std::make_unique<TParaInfos>(GetParaStyleClass(), this);
  FListStyles = std::make_unique<TLMListInfos>(GetListStyleClass(), this);
  FStyleTemplates = std::make_unique<TLMStyleTemplateCollection>(this);
  // Both resets fill collections made above and so cannot move before them. The text styles also
  // copy FJumpCursor, which must have its value by now.
  ResetParaStyles();
  ResetTextStyles();
}

// The collections are released in the body, in the reverse of the order they were made, while the
// sheet's other members are still alive.
TLMStyle::~TLMStyle() {
  // The styles ask their sheet for its units and switches while they go.
  FStyleTemplates.reset();
  FListStyles.reset();
  FParaStyles.reset();
  FTextStyles.reset();
}

void TLMStyle::Loaded() {
  TComponent::Loaded();
  // Waits until the inherited loading step is done. With a main style sheet linked, the references
  // updated are those of the collection at the end of the chain, not of the sheet's own.
  GetStyleTemplates().UpdateReferences();
}

void TLMStyle::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // The pointer is just dropped: the other sheet is on its way out, so there is no notification to
  // cancel as SetMainLMStyle does.
  if (component == FMainLMStyle) FMainLMStyle = nullptr;
  // An image list that goes away must not stay linked from list levels. The notice comes
  // from the component's own destructor, when it no longer is an image list by its type:
  // the levels are matched by address alone.
  for (int i = 0; i < FListStyles->Count(); ++i) {
    // The search goes through all the levels of all the lists and does not stop at the first
    // match, because one image list may serve several levels.
    TLMListLevelCollection& levels = FListStyles->Items(i)->GetLevels();
    for (int j = 0; j < levels.Count(); ++j) {
      TLMListLevel& level = *levels.Items(j);
      if (level.GetImageList() && static_cast<TComponent*>(level.GetImageList()) == component)
        level.SetImageList(nullptr);
    }
  }
}

// ---- Graphic interface ----

void TLMStyle::CreateGraphicInterface() {
  // An existing interface is kept, so whoever wants another one must first reset the field, as
  // SetTextEngine does.
  if (FGraphicInterface) return;
  // If Uniscribe is asked for but cannot be loaded, the plain Windows interface is used.
  // FTextEngine keeps the requested value, so the property does not tell which interface is in
  // use.
  if (FTextEngine == lmteUniscribe && UniscribeLoaded())
    FGraphicInterface = std::make_unique<TLMUniscribeGraphicInterface>();
  else
    FGraphicInterface = std::make_unique<TLMWinGraphicInterface>();
}

void TLMStyle::SetGraphicInterface(std::unique_ptr<TLMGraphicInterface> value) {
  // Takes ownership and destroys the earlier interface. A null is ignored because the drawing
  // methods use FGraphicInterface without a check. References to the earlier interface must not be
  // kept over this call.
  if (value) FGraphicInterface = std::move(value);
}

void TLMStyle::SetTextEngine(TLMTextEngine value) {
  // Setting the engine already chosen leaves the interface alone, including one installed through
  // SetGraphicInterface; a real change discards it.
  if (value == FTextEngine) return;
  FTextEngine = value;
  FGraphicInterface.reset();
  // The sheet's own choice, as at construction, whatever a descendant would make.
  TLMStyle::CreateGraphicInterface();
}

// ---- Main style sheet ----

void TLMStyle::SetMainLMStyle(TLMStyle* value) {
  // A main chain that leads back here would make every template lookup go round forever:
  // such a link is refused as the link to the sheet itself is.
  for (const TLMStyle* s = value; s; s = s->FMainLMStyle)
    if (s == this) {
      // A refused link counts as null, so it also removes the link held until now. If B has A as
      // its main sheet and A is given B, the walk goes from B to A, meets this sheet, and A ends
      // up with no main sheet.
      value = nullptr;
      break;
    }
  if (value == FMainLMStyle) return;
  // Registration moves with the pointer: Notification can clear FMainLMStyle only if the linked
  // sheet reports its destruction to this one, and a sheet no longer linked need not report.
  if (FMainLMStyle) FMainLMStyle->RemoveFreeNotification(this);
  FMainLMStyle = value;
  if (FMainLMStyle) FMainLMStyle->FreeNotification(this);
}

// Gives the last sheet of the chain: for A linked to B and B linked to C it is C, and for a sheet
// without a main sheet it is the sheet itself.
const TLMStyle& TLMStyle::GetTemplatesOwner() const {
  // The setter keeps chains free of cycles; the walk is still bounded by the number of
  // distinct sheets met, so that no chain can hang a reader.
  std::vector<const TLMStyle*> seen{this};
  const TLMStyle* s = this;
  while (s->FMainLMStyle && std::find(seen.begin(), seen.end(), s->FMainLMStyle) == seen.end()) {
    s = s->FMainLMStyle;
    seen.push_back(s);
  }
  return *s;
}

// The collection may belong to another sheet, so a change made through this reference is seen by
// all the sheets whose chains end there.
TLMStyleTemplateCollection& TLMStyle::GetStyleTemplates() const {
  return *GetTemplatesOwner().FStyleTemplates;
}

void TLMStyle::SetStyleTemplates(const TLMStyleTemplateCollection* value) {
  // Assigning the sheet's own collection to itself is a no-op and passes even with a main sheet
  // linked. Another collection raises an error in that case, since lookups would go on using the
  // main sheet's templates.
  if (value == FStyleTemplates.get()) return;
  if (FMainLMStyle) RaiseLMError(TLMMessage::StyleTemplatesMainLMStyle);
  FStyleTemplates->Assign(value);
}

// Works out anew, for each style, which properties differ from its template. It has to run after
// templates or styles have changed, as nothing here tracks such changes. All lookups use the one
// collection at the end of the main chain.
void TLMStyle::UpdateModifiedProperties() {
  const TLMStyleTemplateCollection& templates = GetStyleTemplates();
  for (int i = 0; i < FParaStyles->Count(); ++i) {
    TParaInfo& style = *FParaStyles->Items(i);
    TLMStyleTemplate::UpdateModifiedParaStyleProperties(
        templates.FindItemById(style.GetStyleTemplateId()), style);
  }
  for (int i = 0; i < FTextStyles->Count(); ++i) {
    TFontInfo& style = *FTextStyles->Items(i);
    // A text style is judged against two templates, its own and that of its paragraph style,
    // whereas a paragraph style needs one.
    TLMStyleTemplate::UpdateModifiedTextStyleProperties(
        templates.FindItemById(style.GetStyleTemplateId()), style,
        templates.FindItemById(style.GetParaStyleTemplateId()));
  }
}

// ---- Invalid picture ----

TPicture& TLMStyle::GetInvalidPicture() const {
  // Made on first use, so a sheet that meets no broken picture does not load the resource. The
  // const getter fills the field, so the first call does change the sheet.
  if (!FInvalidPicture) {
    FInvalidPicture = std::make_unique<TPicture>();
    auto bitmap = std::make_unique<TBitmap>();
    // A missing resource leaves an empty bitmap: drawing it draws nothing.
    if (const auto handle = static_cast<HBITMAP>(
            ::LoadImageW(HInstance(), L"LM_BAD_PICTURE", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)))
      bitmap->SetHandle(handle);
    // Set whether or not the resource was found, so the picture gets a graphic and the loading is
    // not tried again on the next call.
    FInvalidPicture->SetGraphic(std::move(bitmap));
  }
  return *FInvalidPicture;
}

void TLMStyle::SetInvalidPicture(const TPicture* value) {
  // Also ends the call when null is given and no picture has been made yet.
  if (value == FInvalidPicture.get()) return;
  if (!value) {
    // Null brings back the built-in picture: the next GetInvalidPicture finds the field empty and
    // loads the resource again.
    FInvalidPicture.reset();
    return;
  }
  // Starts from an empty picture rather than through the getter, which would load a bitmap only
  // for Assign to replace it.
  if (!FInvalidPicture) FInvalidPicture = std::make_unique<TPicture>();
  FInvalidPicture->Assign(value);
}

// ---- Text styles ----

TClass TLMStyle::GetTextStyleClass() const { return TFontInfo::StaticClass(); }

void TLMStyle::SetTextStyles(const TFontInfos* value) {
  // The contents are copied into the existing collection, so references obtained from
  // GetTextStyles stay valid. The test keeps a collection from being assigned to itself.
  if (value != FTextStyles.get()) FTextStyles->Assign(value);
}

// Drops all the text styles and leaves the six defaults at indexes 0 to 5, the jumps being 4 and
// 5. Text that refers to other style numbers has no style to match after this.
void TLMStyle::ResetTextStyles() {
  struct TDefault {
    const wchar_t* Name;
    TFontStyles Style;
    TColor Color;
    bool Jump;
  };
  static const std::array<TDefault, 6> defaults{{
      {L"Normal text", {}, clWindowText, false},
      {L"Heading", {TFontStyle::fsBold}, clBlue, false},
      {L"Subheading", {TFontStyle::fsBold}, clNavy, false},
      {L"Keywords", {TFontStyle::fsItalic}, clMaroon, false},
      {L"Jump 1", {TFontStyle::fsUnderline}, clGreen, true},
      {L"Jump 2", {TFontStyle::fsUnderline}, clGreen, true},
  }};
  // Held to the end of the method, so that clearing and refilling lie in one update, also when an
  // exception cuts it short.
  const TUpdateBlock block(*FTextStyles);
  FTextStyles->Clear();
  for (const TDefault& d : defaults) {
    TFontInfo* style = FTextStyles->Add();
    style->SetStyleName(d.Name);
    style->SetStyle(d.Style);
    style->SetColor(d.Color);
    if (d.Jump) {
      style->SetJump(true);
      // Takes the sheet's jump cursor of this moment; a later change of the property does not go
      // through the styles made here.
      style->SetJumpCursor(FJumpCursor);
    }
  }
}

int TLMStyle::AddTextStyle() {
  FTextStyles->Add();
  // The new style is the last one: added to the six defaults it gets index 6.
  return FTextStyles->Count() - 1;
}

void TLMStyle::DeleteTextStyle(int index) { delete FTextStyles->GetItem(index); }

int TLMStyle::FindTextStyle(const TFontInfo& textStyle) {
  // Passes the full property set from index 0, so the search covers all the styles and is not
  // limited to some chosen properties.
  return FTextStyles->FindSuchStyleEx(0, textStyle, AllTextStyleProperties);
}

// ---- Paragraph styles ----

TClass TLMStyle::GetParaStyleClass() const { return TParaInfo::StaticClass(); }

void TLMStyle::SetParaStyles(const TParaInfos* value) {
  if (value != FParaStyles.get()) FParaStyles->Assign(value);
}

// Leaves two styles: index 0 as the collection makes it, and index 1 centred.
void TLMStyle::ResetParaStyles() {
  const TUpdateBlock block(*FParaStyles);
  FParaStyles->Clear();
  FParaStyles->Add();
  TParaInfo* centered = FParaStyles->Add();
  centered->SetStyleName(L"Centered");
  centered->SetAlignment(lmaCenter);
}

int TLMStyle::FindParaStyle(const TParaInfo& paraStyle) {
  return FParaStyles->FindSuchStyleEx(0, paraStyle, AllParaStyleProperties);
}

// ---- List styles ----

TClass TLMStyle::GetListStyleClass() const { return TLMListInfo::StaticClass(); }

void TLMStyle::SetListStyles(const TLMListInfos* value) {
  if (value != FListStyles.get()) FListStyles->Assign(value);
}

// ---- Hover ----

TColor TLMStyle::EffectiveHoverColor(TColor color) const {
  // In a style, clNone means no hover colour of its own, and the sheet's colour applies. If that
  // is clNone too, the result stays clNone, which StyleHoverSensitive reads as no change of text
  // colour.
  return color == clNone ? FHoverColor : color;
}

TColor TLMStyle::GetHoverColor(int styleNo) const {
  return EffectiveHoverColor(FTextStyles->Items(styleNo)->GetHoverColor());
}

bool TLMStyle::StyleHoverSensitive(int styleNo) {
  const TFontInfo& style = *FTextStyles->Items(styleNo);
  // One difference is enough. The background is compared with the style's normal one, not with
  // clNone: clNone for both changes nothing, but a yellow background with a hover background of
  // clNone does.
  bool sensitive = GetHoverColor(styleNo) != clNone ||
                   style.GetHoverBackColor() != style.GetBackColor() ||
                   style.GetHoverUnderlineColor() != clNone || !style.GetHoverEffects().Empty();
  // The handler gets the computed answer and may turn it either way.
  if (OnStyleHoverSensitive) OnStyleHoverSensitive(this, styleNo, sensitive);
  return sensitive;
}

// ---- Checkpoints and page breaks ----

void TLMStyle::DrawCheckpoint(TCanvas& canvas, int x, int y, int areaLeft, int width,
                              TPersistent* lmData, int itemNo, int xShift, bool raiseEvent,
                              TControl* control) {
  bool doDefault = true;
  if (OnDrawCheckpoint) {
    LMData = lmData;
    ItemNo = itemNo;
    OnDrawCheckpoint(this, canvas, x, y, itemNo, xShift, raiseEvent, control, doDefault);
  }
  if (doDefault) {
    TLMGraphicInterface& gi = *FGraphicInterface;
    canvas.GetPen().SetWidth(1);
    canvas.GetPen().SetColor(raiseEvent ? FCheckpointEvColor : FCheckpointColor);
    canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
    // An item number of -1 stands for no item: the dotted line is drawn without the circle. For x
    // = 100 and y = 50 the circle's box runs from 98, 48 to 102, 52.
    if (itemNo != -1) {
      canvas.GetPen().SetStyle(TPenStyle::psSolid);
      // Scrolled to the end of the widest document, x lies near the int range's start.
      gi.Ellipse(canvas, SaturateToInt32(int64_t{x} - 2), SaturateToInt32(int64_t{y} - 2),
                 SaturateToInt32(int64_t{x} + 2), SaturateToInt32(int64_t{y} + 2));
    }
    canvas.GetPen().SetStyle(TPenStyle::psDot);
    // Only the line is moved by xShift; the circle uses x as given. With areaLeft 0, width 600 and
    // xShift 40 the line runs from -40 to 560.
    gi.Line(canvas, SaturateToInt32(int64_t{areaLeft} - xShift), y,
            SaturateToInt32(int64_t{areaLeft} + width - xShift), y);
  }
  // Done after a handler as well, so the caller finds a solid pen and a clear brush whoever did
  // the drawing. Pen width and colour are not put back.
  canvas.GetPen().SetStyle(TPenStyle::psSolid);
  canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
}

void TLMStyle::DrawPageBreak(TCanvas& canvas, int y, int xShift, TLMPageBreakType pageBreakType,
                             TControl* control, TPersistent* lmData, int itemNo) {
  bool doDefault = true;
  if (OnDrawPageBreak) {
    LMData = lmData;
    ItemNo = itemNo;
    OnDrawPageBreak(this, canvas, y, xShift, pageBreakType, control, doDefault);
  }
  if (doDefault) {
    constexpr int kTriangle = 8;
    // If lmData is null or no formatted area, the width counts as 0 and the mark ends at -xShift.
    const auto* area = dynamic_cast<const ILMFormattedArea*>(lmData);
    // In 64 bits: a document of a huge width puts its right edge near the int range's end.
    const int64_t w = area ? area->GetWidth() : 0;
    // With a width of 800, xShift 100 and y = 300, right is 700, left 692 and bottom 308. The line
    // runs from -100 to 692, and the triangle below it joins (692, 300), (700, 308) and (692,
    // 308).
    const int right = SaturateToInt32(w - xShift);
    const int left = SaturateToInt32(w - xShift - kTriangle);
    const int bottom = SaturateToInt32(int64_t{y} + kTriangle);
    TLMGraphicInterface& gi = *FGraphicInterface;
    canvas.GetPen().SetColor(pageBreakType == lmpbPageBreak ? FPageBreakColor
                                                            : FSoftPageBreakColor);
    canvas.GetPen().SetWidth(1);
    canvas.GetPen().SetStyle(TPenStyle::psSolid);
    canvas.GetBrush().SetColor(clWindow);
    canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
    gi.Line(canvas, SaturateToInt32(-int64_t{xShift}), y, left, y);
    const std::array<TPoint, 3> triangle{{{left, y}, {right, bottom}, {left, bottom}}};
    gi.Polygon(canvas, triangle);
  }
  canvas.GetPen().SetStyle(TPenStyle::psSolid);
  canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
}

void TLMStyle::DrawParaBack(TCanvas& canvas, int paraNo, const TRect& rect, bool,
                            TLMColorMode colorMode) {
  // The unnamed bool parameter is ignored. Unlike the two methods above, this one sets no ItemNo
  // or LMData for its handler and does not reset pen or brush.
  bool doDefault = true;
  if (OnDrawParaBack) OnDrawParaBack(this, canvas, paraNo, rect, doDefault);
  if (doDefault)
    FParaStyles->Items(paraNo)->GetBackground().Draw(rect, canvas, colorMode, *FGraphicInterface);
}

// ---- Tabs ----

void TLMStyle::GetNextTab(int paraNo, int x, const TLMScreenAndDevice& sad, int& position,
                          std::wstring& leader, TLMTabAlign& align, TLMBiDiMode defBiDiMode,
                          int leftIndent, int rightIndent) {
  const TParaInfo& para = *FParaStyles->Items(paraNo);
  // The caller's direction wins, and the paragraph's own is asked only when the caller gives none.
  if (defBiDiMode == lmbdUnspecified) defBiDiMode = para.GetBiDiMode();
  const bool rtl = defBiDiMode == lmbdRightToLeft;
  // Right-to-left lines are measured from the right indent and mirrored back at the end.
  // Positions are summed in 64 bits: a line of a huge width puts x near the int range's end.
  int64_t x64 = int64_t{x} - sad.LeftMargin;
  int indent = leftIndent;
  if (rtl) {
    // For a left margin of 10, a left indent of 50 and a right indent of 20, x = 100 becomes 100 -
    // 10 + 20 - 50 = 60. The answer step reverses this: a stop at 96 comes back as 96 + 10 - 20 +
    // 50 = 136, still 36 further on.
    x64 += int64_t{rightIndent} - leftIndent;
    indent = rightIndent;
  }
  x = SaturateToInt32(x64);
  // Sets all three results together, so each way out of the method leaves them consistent.
  auto answer = [&](int64_t stop, const std::wstring& stopLeader, TLMTabAlign stopAlign) {
    int64_t p = stop + sad.LeftMargin;
    if (rtl) p = p - rightIndent + leftIndent;
    position = SaturateToInt32(p);
    leader = stopLeader;
    align = stopAlign;
  };

  const TLMTabInfos& tabs = para.GetTabs();
  int lastStop = 0;
  for (int i = 0; i < tabs.Count(); ++i) {
    const TLMTabInfo& tab = *tabs.Items(i);
    // The first stop beyond x is taken, so the tabs must be sorted by position; in another order a
    // nearer stop could be passed over.
    const int stop = GetAsDevicePixelsX(tab.GetPosition(), &sad);
    // The indent acts as a left-aligned stop without leader. With x = 10, indent 30 and a tab at
    // 48 the answer is 30; a tab at exactly 30 is taken itself, with its leader and alignment.
    if (x < indent && indent < stop) return answer(indent, {}, lmtaLeft);
    // Strictly beyond: text that ends exactly on a stop moves to the next one, so the tab does not
    // get a width of zero.
    if (stop > x) return answer(stop, tab.GetLeader(), tab.GetAlign());
    lastStop = stop;
  }
  // Here no tab lies beyond x, but the indent still may: x = 60, a last tab at 48 and indent 80
  // give 80.
  if (x < indent && (tabs.Count() == 0 || lastStop < indent)) return answer(indent, {}, lmtaLeft);
  // At least 1, because a default width that is zero or rounds to zero would cause a division by
  // zero below.
  const int64_t step = std::max(1, GetAsDevicePixelsX(FDefTabWidth, &sad));
  // From 0 upwards this is the next multiple of step strictly after x: with a step of 48, x = 100
  // gives 148 / 48 * 48 = 144, and x = 96 gives 144 as well.
  answer((int64_t{x} + step) / step * step, {}, lmtaLeft);
}

}  // namespace lectara
