// Sidenotes and text boxes: construction, box properties as extra properties and LMF lines,
// the anchor sign, the plain text and the RTF shape.
#include "printing/LMSidenote.h"

#include <cstring>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "document/LMSavingData.h"
#include "foundation/LMFuncs.Units.h"
#include "styles/LMGrIn.h"
#include "styles/LMStyle.h"

namespace lectara {

// Implements note items whose sub-document is shown in a box, and the text box variant built on
// them. An item owns two objects, one for the box's size, fill and border and one for its
// position; property calls are passed to these or on to the base note class. SaveRTF reads both
// objects and writes a shape with the sub-document inside it. Text boxes reuse all this under
// their own style number and sequence name, and replace the HTML output, the style bookkeeping and
// the look on screen. The classes have to be registered before items can be created by number.
LECTARA_DEFINE_ITEM_CLASS(TLMSidenoteItemInfo, TCustomLMNoteItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TLMTextBoxItemInfo, TLMSidenoteItemInfo)

void RegisterSidenoteItemClasses() {
  // These numbers must equal the StyleNo values set by the constructors: -206 through InitSidenote
  // and -207 in the text box class.
  RegisterItemClass(-206, TLMSidenoteItemInfo::ItemClass());
  RegisterItemClass(-207, TLMTextBoxItemInfo::ItemClass());
}

// ---- Construction ----

TLMSidenoteItemInfo::TLMSidenoteItemInfo(TPersistent* LMData) : TCustomLMNoteItemInfo(LMData) {
  InitSidenote(LMData);
}

// Delegates first, so the box objects and the note's defaults exist before the numbering is set.
TLMSidenoteItemInfo::TLMSidenoteItemInfo(TPersistent* LMData, int32_t ATextStyleNo,
                                         int32_t AStartFrom, bool AReset)
    : TLMSidenoteItemInfo(LMData) {
  InitNumbering(ATextStyleNo, AStartFrom, AReset);
}

TLMSidenoteItemInfo::~TLMSidenoteItemInfo() = default;

// Both objects are created here and are used elsewhere without a null check, so every constructor
// has to pass through this method.
void TLMSidenoteItemInfo::InitSidenote(TPersistent* LMData) {
  FBoxProperties = std::make_unique<TLMBoxProperties>();
  FBoxPosition = std::make_unique<TLMBoxPosition>();
  InitNote(LMData, -206, L"@Sidenote@");
}

TLMTextBoxItemInfo::TLMTextBoxItemInfo(TPersistent* LMData) : TLMSidenoteItemInfo(LMData) {
  // The base constructor has already run InitSidenote and left -206 and the sidenote sequence
  // name, so both are overwritten afterwards. The separate name keeps text boxes out of the
  // sidenotes' sequence.
  StyleNo = -207;
  SeqName = L"@TextBox@";
}

// The text style argument is ignored and 0 is passed in its place; start value and reset flag are
// handed on unchanged.
TLMTextBoxItemInfo::TLMTextBoxItemInfo(TPersistent* LMData, int32_t /*ATextStyleNo*/,
                                       int32_t AStartFrom, bool AReset)
    : TLMSidenoteItemInfo(LMData, 0, AStartFrom, AReset) {
  StyleNo = -207;
  SeqName = L"@TextBox@";
}

// ---- Answers and properties ----

int32_t TLMSidenoteItemInfo::GetNumberType() const {
  const TLMStyle* style = HolderStyle();
  // Without a style sheet the numbering falls back to lower-case letters.
  return style ? style->GetSidenoteNumbering() : lmseqLowerAlpha;
}

// The box's own fill wins; a box without one takes the background the base class gives.
TColor TLMSidenoteItemInfo::GetSubDocColor() {
  const TColor color = FBoxProperties->GetBackground().GetColor();
  return color != clNone ? color : TCustomLMNoteItemInfo::GetSubDocColor();
}

TLMAnsiString TLMSidenoteItemInfo::GetHTMLAnchorName() {
  return AnchorNameAtPlace("_sidenote");
}

// The count has to match what SaveLMFExtraProperties writes, so a new source of properties must be
// added to both. If the base has 2, the box 3 and the position 1, the answer is 6.
int32_t TLMSidenoteItemInfo::GetLMFExtraPropertyCount() {
  return SaturateToInt32(int64_t{TCustomLMNoteItemInfo::GetLMFExtraPropertyCount()} +
                         FBoxProperties->GetChangedPropertyCount() +
                         FBoxPosition->GetChangedPropertyCount());
}

void TLMSidenoteItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  TCustomLMNoteItemInfo::SaveLMFExtraProperties(Stream);
  FBoxProperties->SaveLMFExtraProperties(Stream);
  FBoxPosition->SaveLMFExtraProperties(Stream);
}

// A source of another class leaves the box and its position untouched, while the base still copies
// what it can. A text box passes the cast too, since it derives from this class.
void TLMSidenoteItemInfo::Assign(const TCustomLMItemInfo* Source) {
  if (const auto* other = dynamic_cast<const TLMSidenoteItemInfo*>(Source)) {
    FBoxProperties->Assign(other->FBoxProperties.get());
    FBoxPosition->Assign(other->FBoxPosition.get());
  }
  TCustomLMNoteItemInfo::Assign(Source);
}

// Numbers 600 to 621 belong to the box and 500 to 509 to its position; the rest go to the base. A
// property added outside these ranges would never reach the two objects, so the range has to grow
// with it.
bool TLMSidenoteItemInfo::SetExtraIntPropertyEx(int32_t Prop, int32_t Value) {
  // A box number that refuses its value answers False without trying other owners.
  if (Prop >= 600 && Prop <= 621) return FBoxProperties->SetExtraIntPropertyEx(Prop, Value);
  if (Prop >= 500 && Prop <= 509) return FBoxPosition->SetExtraIntPropertyEx(Prop, Value);
  return TCustomLMNoteItemInfo::SetExtraIntPropertyEx(Prop, Value);
}

// Unlike the setter, this asks the owners in turn without looking at the number. The first one
// that knows the property fills Value and ends the search.
bool TLMSidenoteItemInfo::GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) {
  return FBoxProperties->GetExtraIntPropertyEx(Prop, Value) ||
         FBoxPosition->GetExtraIntPropertyEx(Prop, Value) ||
         TCustomLMNoteItemInfo::GetExtraIntPropertyEx(Prop, Value);
}

// False from a box object means the number is not its own, not that no reformatting is needed;
// only then is the next owner asked.
TLMReformatType TLMSidenoteItemInfo::GetExtraIntPropertyReformat(int32_t Prop) {
  TLMReformatType reformat = lmrfNone;
  if (FBoxPosition->GetExtraIntPropertyReformat(Prop, reformat) ||
      FBoxProperties->GetExtraIntPropertyReformat(Prop, reformat))
    return reformat;
  return TCustomLMNoteItemInfo::GetExtraIntPropertyReformat(Prop);
}

// Properties are found by name here, so there are no ranges: the first owner that accepts the name
// stops the search.
bool TLMSidenoteItemInfo::SetExtraCustomProperty(const TLMAnsiString& PropName,
                                                 const TLMUnicodeString& Value) {
  return FBoxProperties->SetExtraCustomProperty(PropName, Value) ||
         FBoxPosition->SetExtraCustomProperty(PropName, Value) ||
         TCustomLMNoteItemInfo::SetExtraCustomProperty(PropName, Value);
}

// Box lengths are kept in the style sheet's units. Left unconverted, they would be misread by the
// writers, which convert them through the style sheet.
void TLMSidenoteItemInfo::ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle,
                                                  bool Recursive) {
  TCustomLMNoteItemInfo::ConvertToDifferentUnits(NewUnits, LMStyle, Recursive);
  FBoxProperties->ConvertToDifferentUnits(NewUnits, LMStyle);
  FBoxPosition->ConvertToDifferentUnits(NewUnits, LMStyle);
}

// ---- Plain text ----

TLMRawByteString TLMSidenoteItemInfo::AsText(int32_t LineWidth, TPersistent*,
                                             const TLMRawByteString&, const TLMUnicodeString& Path,
                                             bool TextOnly, bool Unicode, TLMCodePage CodePage) {
  // With TextOnly set the box adds nothing. Otherwise its text goes in brackets, with a space in
  // front when a mark precedes it.
  if (TextOnly) return {};
  return BracketedDocumentText(HasMark() ? L" [" : L"[", LineWidth, Path, Unicode, CodePage);
}

// ---- Text boxes ----

bool TLMTextBoxItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  // These two answers are fixed for text boxes; other questions get the sidenote's answer. The
  // DocX box itself is written by SaveOOXMLAfterRun, so it does not depend on SaveOOXML being
  // called.
  if (Prop == lmbpDocXOnlyBeforeAfter || Prop == lmbpPlaceholder) return true;
  return TLMSidenoteItemInfo::GetBoolValue(Prop);
}

void TLMTextBoxItemInfo::SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                    const TLMRawByteString& Text, const TLMUnicodeString& Path,
                                    const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                                    TColor CurrentFileColor, TLMSaveOptions SaveOptions,
                                    bool UseCSS, TLMList* Bullets,
                                    TLMHTMLListCSSList* ListBullets) {
  // Names the label class directly and so skips the sidenote and note versions of this method.
  TLMLabelItemInfo::SaveToHTML(Stream, LMData, ItemNo, Text, Path, imgSavePrefix, imgSaveNo,
                               CurrentFileColor, SaveOptions, UseCSS, Bullets, ListBullets);
}

// Goes straight to the root item class, past the classes in between. UpdateOwnStyles must call the
// same class: a style that is renumbered but not marked could be deleted while still referred to.
void TLMTextBoxItemInfo::MarkOwnStylesInUse(TLMDeleteUnusedStylesData& Data) {
  TCustomLMItemInfo::MarkStylesInUse(Data);
}

void TLMTextBoxItemInfo::UpdateOwnStyles(TLMDeleteUnusedStylesData& Data) {
  TCustomLMItemInfo::UpdateStyles(Data);
}

namespace {

// The height of a placeholder in the layout (pixels), the smallest height of a floating draw
// item.
constexpr int32_t PlaceholderHeight = 5;

// The document's style sheet goes before the item's own. The result can still be null, so callers
// have to test it.
TLMStyle* StyleOf(TPersistent* LMData, TLMStyle* Fallback) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  return style ? style : Fallback;
}

}  // namespace

// Zero width keeps the placeholder from moving the text around it. The shift and descent are
// cleared even when there is no draw item to fill in.
void TLMTextBoxItemInfo::OnDocWidthChange(int32_t, TLMDrawLineInfo* dli, bool, TCanvas*,
                                          TPersistent*, const TLMScreenAndDevice*, int32_t& HShift,
                                          int32_t& Desc, bool, bool, bool) {
  HShift = 0;
  Desc = 0;
  if (!dli) return;
  dli->Width = 0;
  dli->Height = PlaceholderHeight;
}

void TLMTextBoxItemInfo::Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State,
                               TLMDrawLineInfo* dli, TPersistent* LMData, bool) {
  TLMStyle* style = StyleOf(LMData, GetLMStyle());
  if (!Canvas || !style) return;
  // The colour comes from the first source that is set: special characters, then floating lines,
  // then the system shadow colour. For the current item the style's own colour for it replaces
  // that choice, if there is one.
  TColor color = style->GetSpecialCharactersColor();
  if (color == clNone) color = style->GetFloatingLineColor();
  if (color == clNone) color = clBtnShadow;
  if (State.Contains(TLMItemDrawState::lmidsCurrent) && style->GetCurrentItemColor() != clNone)
    color = style->GetCurrentItemColor();
  Canvas->GetBrush().SetColor(color);
  Canvas->GetBrush().SetStyle(TBrushStyle::bsSolid);
  Canvas->GetPen().SetColor(color);
  Canvas->GetPen().SetStyle(TPenStyle::psSolid);
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  const int32_t height = dli ? dli->Height : 0;
  // Draws an anchor sign outside the item's zero width: a vertical line with a small square at its
  // upper left. At x 40, y 100 and height 5, the line runs from 95 to 105 and the square covers 35
  // to 40 by 95 to 100.
  gi.Line(*Canvas, x, SaturateToInt32(int64_t{y} - 5), x, SaturateToInt32(int64_t{y} + height));
  gi.Rectangle(*Canvas, SaturateToInt32(int64_t{x} - 5), SaturateToInt32(int64_t{y} - 5), x, y);
}

// ---- RTF shape ----

namespace {

// Wraps one shape property as a group holding a name group and a value group. The value is written
// as a plain decimal number.
TLMAnsiString Sp(const char* name, int32_t value) {
  return TLMAnsiString("{\\sp{\\sn ") + name + "}{\\sv " + IntToStrA(value) + "}}";
}

// Thousandths of a percent as a percentage.
int32_t Percent(int32_t value) { return RoundToInt32(value / 100.0); }

}  // namespace

void TLMSidenoteItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                  int32_t Level, TLMRTFSavingData& SavingData,
                                  TLMRTFDocType DocType, bool HiddenParent) {
  // In other kinds of text, such as notes, nothing is written at all, not even the mark.
  if (DocType != lmrtfdtMain && DocType != lmrtfdtHeaderFooter) return;
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  const TLMStyle* style = StyleOf(LMData, GetLMStyle());
  // Without a style sheet the stored value is taken as twips. The emu helper builds on this and
  // clamps the product to 32 bits.
  auto twips = [&](int32_t v) { return style ? style->GetAsTwips(v) : v; };
  auto emu = [&](int32_t v) { return SaturateToInt32(int64_t{twips(v)} * 635); };
  if (HasMark()) {
    // Worked out once and used for both tags, because RTF pairs a bookmark's start and end by
    // name.
    const TLMAnsiString index = IntToStrA(GetIndexInList(doc ? doc->GetSeqList(false) : nullptr));
    WriteLMFText(Stream, "{\\*\\bkmkstart _sidenote" + index + "}");
    TCustomLMNoteItemInfo::SaveRTF(Stream, LMData, ItemNo, Level, SavingData, DocType,
                                   HiddenParent);
    WriteLMFText(Stream, "{\\*\\bkmkend _sidenote" + index + "}");
  }
  const TLMBoxProperties& box = *FBoxProperties;
  const TLMBoxPosition& pos = *FBoxPosition;

  // The shape's rectangle in twips.
  const int32_t left = pos.HorizontalPositionKind == lmfpkAbsPosition ? twips(pos.HorizontalOffset) : 0;
  // A relative width leaves 0 here, which drops the right edge below; the size then comes from the
  // sizerelh and pctHoriz properties.
  const int32_t width = box.WidthType == lmbwtAbsolute ? twips(box.Width) : 0;
  const int32_t top = pos.VerticalPositionKind == lmfpkAbsPosition ? twips(pos.VerticalOffset) : 0;
  // Stays 0 for a relative height, so no bottom edge is written. Automatic height starts at 100
  // pixels and is then fitted to the text.
  int32_t height = 0;
  if (box.HeightType == lmbhtAbsolute)
    height = twips(box.Height);
  else if (box.HeightType == lmbhtAuto)
    height = TLMStyle::PixelsToTwips(100);
  TLMAnsiString s = "{\\shp{\\*\\shpinst\\shpleft" + IntToStrA(left);
  // The shape is given by its edges, not its size: a left of 200 and a width of 3000 give a right
  // edge of 3200. The sum is clamped to 32 bits.
  if (width > 0) s += "\\shpright" + IntToStrA(SaturateToInt32(int64_t{left} + width));
  s += "\\shptop" + IntToStrA(top);
  if (height > 0) s += "\\shpbottom" + IntToStrA(SaturateToInt32(int64_t{top} + height));
  s += DocType == lmrtfdtHeaderFooter ? "\\shpfhdr1" : "\\shpfhdr0";
  // These older words know fewer reference areas, so anchors are mapped to the nearest one. The
  // ignore word after them tells newer readers to take posrelh instead, and the vertical axis does
  // the same with posrelv.
  s += pos.HorizontalAnchor == lmhanPage || pos.HorizontalAnchor == lmhanLeftMargin
           ? "\\shpbxpage"
           : "\\shpbxcolumn";
  s += "\\shpbxignore";
  switch (pos.VerticalAnchor) {
    case lmvanLine:
    case lmvanParagraph:
      s += "\\shpbypara";
      break;
    case lmvanMainTextArea:
      s += "\\shpbymargin";
      break;
    default:
      s += "\\shpbypage";
      break;
  }
  s += "\\shpbyignore";
  // Readers take the last value of a word: it is written once, with the box's own value.
  s += IsBelowText() ? "\\shpwr3\\shpfblwtxt1" : "\\shpwr3\\shpfblwtxt0";
  // The same shape type number as in the DocX fallback, that of a text box.
  s += Sp("shapeType", 202);

  const TLMRect& padding = box.GetBackground().GetBorderOffsets();
  s += Sp("dxTextLeft", emu(padding.GetLeft())) + Sp("dyTextTop", emu(padding.GetTop())) +
       Sp("dxTextRight", emu(padding.GetRight())) + Sp("dyTextBottom", emu(padding.GetBottom()));

  if (box.WidthType != lmbwtAbsolute) {
    // Indexed by the width kind; the entry for the absolute kind is not looked up. Percent divides
    // by 100, so a stored 50000 is written as 500, which is tenths of a percent.
    static constexpr int32_t sizeRelH[] = {0, 1, 0, 2, 3, 4, 5};
    s += Sp("sizerelh", sizeRelH[box.WidthType]) + Sp("pctHoriz", Percent(box.Width));
  }
  if (box.HeightType == lmbhtAuto) {
    s += Sp("fFitShapeToText", 1);
  } else if (box.HeightType != lmbhtAbsolute) {
    static constexpr int32_t sizeRelV[] = {0, 1, 0, 2, 3, 0};
    s += Sp("sizerelv", sizeRelV[box.HeightType]) + Sp("pctVert", Percent(box.Height));
  }

  // Both tables are indexed by the anchor's enum value and must follow its order.
  static constexpr int32_t posRelH[] = {3, 1, 0, 4, 5, 6, 7};
  static constexpr int32_t posRelV[] = {3, 2, 1, 0, 4, 5};
  int32_t relV = posRelV[pos.VerticalAnchor];
  // 3 is the value for a line: an aligned box anchored to a paragraph is placed against the line,
  // as in the DocX output.
  if (pos.VerticalAnchor == lmvanParagraph && pos.VerticalPositionKind == lmfpkAlignment) relV = 3;
  s += Sp("fLayoutInCell", pos.RelativeToCell ? 1 : 0) +
       Sp("fBehindDocument", IsBelowText() ? 1 : 0) + Sp("posrelh", posRelH[pos.HorizontalAnchor]) +
       Sp("posrelv", relV);
  // An absolute position writes 0, leaving the rectangle above in force. Alignments count from 1,
  // so left, center and right become 1, 2 and 3. A percentage against a character writes no
  // property, which leaves the box at offset 0.
  switch (pos.HorizontalPositionKind) {
    case lmfpkAbsPosition:
      s += Sp("posh", 0);
      break;
    case lmfpkAlignment:
      s += Sp("posh", pos.HorizontalAlignment + 1);
      break;
    case lmfpkPercentPosition:
      if (pos.HorizontalAnchor != lmhanCharacter)
        s += Sp("pctHorizPos", Percent(pos.HorizontalOffset));
      break;
  }
  switch (pos.VerticalPositionKind) {
    case lmfpkAbsPosition:
      s += Sp("posv", 0);
      break;
    case lmfpkAlignment:
      s += Sp("posv", pos.VerticalAlignment + 1);
      break;
    case lmfpkPercentPosition:
      // A line or a paragraph gives no area to take a percentage of, so the property is left out.
      if (pos.VerticalAnchor != lmvanLine && pos.VerticalAnchor != lmvanParagraph)
        s += Sp("pctVertPos", Percent(pos.VerticalOffset));
      break;
  }

  const TColor fill = box.GetBackground().GetColor();
  if (fill == clNone)
    s += Sp("fFilled", 0);
  else
    s += Sp("fFilled", 1) + Sp("fillColor", ColorToRGB(fill));
  const TLMBoxBorder& border = box.GetBorder();
  // Keep this test in step with HasLine in the DocX writer, or the same border would show in one
  // format and not in the other.
  if (border.GetStyle() != lmbNone && border.GetWidth() != 0 && border.GetColor() != clNone) {
    // Indexed by border style in the same order as the DocX line tables: single, double, triple,
    // thin-thick and thick-thin become 0, 1, 4, 3 and 2.
    static constexpr int32_t lineStyle[] = {0, 0, 1, 4, 3, 2};
    s += Sp("fLine", 1) + Sp("lineStyle", lineStyle[border.GetStyle()]) +
         Sp("lineColor", ColorToRGB(border.GetColor())) +
         Sp("lineWidth", emu(border.GetTotalWidth()));
  } else {
    s += Sp("fLine", 0);
  }
  s += "{\\shptxt";
  // The shape's opening must reach the stream before the sub-document, which writes directly to it
  // and has to land inside the text group.
  WriteLMFText(Stream, s);
  if (FDocument)
    FDocument->TCustomLMData::SaveRTFToStream(Stream, false, 0, clNone, nullptr, SavingData,
                                              GetSubDocRTFDocType(), false, false, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr);
  // Closes the text group and the shape instructions, adds an empty result group for readers that
  // do not know shapes, and closes the shape. The number of braces depends on the groups opened
  // above.
  WriteLMFText(Stream, "\\par}}{\\shprslt}}");
}

// ---- Finding sidenotes ----

TLMSidenoteItemInfo* GetFirstSidenoteInData(TCustomLMData* LMData, bool AllowHidden) {
  // A null start asks for the first sidenote.
  return GetNextSidenoteInData(LMData, nullptr, AllowHidden);
}

TLMSidenoteItemInfo* GetNextSidenoteInData(TCustomLMData* LMData, TLMSidenoteItemInfo* Note,
                                           bool AllowHidden) {
  // The cast is unchecked: it relies on GetNextNote returning only items that match the class
  // passed in. A null result stays null.
  return static_cast<TLMSidenoteItemInfo*>(
      GetNextNote(LMData, Note, TLMSidenoteItemInfo::ItemClass(), AllowHidden));
}

}  // namespace lectara
