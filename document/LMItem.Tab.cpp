// The tab item: its text style, height, drawing (background, decorations, leader, arrow) and
// its forms in LMF, RTF, DocX, HTML and plain text.
#include "document/LMItem.Tab.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMUni.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "styles/LMGrIn.h"

namespace lectara {

LECTARA_DEFINE_ITEM_CLASS(TLMTabItemInfo, TLMSimpleRectItemInfo)

bool TLMTabItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  // The three properties answered here hold for every tab whatever its state; the rest are left to
  // the base class.
  switch (Prop) {
    case lmbpDrawingChangesFont:
    case lmbpAlwaysInText:
    case lmbpSwitchToAssStyleNo:
      return true;
    default:
      return TLMSimpleRectItemInfo::GetBoolValue(Prop);
  }
}

bool TLMTabItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  switch (Prop) {
    case lmbpPrintToBMP:
      return false;
    case lmbpActualPrintSize:
      return true;
    default:
      return TLMSimpleRectItemInfo::GetBoolValueEx(Prop, LMStyle);
  }
}

// Flags the tab's own style so that it survives the removal of unused styles. The
// paragraph-default mark, 2147483647, fails the range check and flags nothing here.
void TLMTabItemInfo::MarkStylesInUse(TLMDeleteUnusedStylesData& Data) {
  TLMSimpleRectItemInfo::MarkStylesInUse(Data);
  TLMIntegerList* used = Data.FUsedTextStyles.get();
  if (used && FTextStyleNo >= 0 && FTextStyleNo < used->Count()) used->Put(FTextStyleNo, 1);
}

// By this step the list holds shifts instead of flags. An entry of 1 leaves the number alone; an
// entry of 3 turns style 5 into 5 + 1 - 3 = 3. The paragraph-default mark lies beyond the list and
// stays as it is.
void TLMTabItemInfo::UpdateStyles(TLMDeleteUnusedStylesData& Data) {
  TLMSimpleRectItemInfo::UpdateStyles(Data);
  const TLMIntegerList* shifts = Data.FUsedTextStyles.get();
  if (shifts && FTextStyleNo >= 0 && FTextStyleNo < shifts->Count())
    FTextStyleNo = FTextStyleNo + 1 - shifts->Get(FTextStyleNo);
}

namespace {

// The paragraph's default text style, 0 when it has none or the paragraph is unknown.
int32_t ParaDefault(const TLMStyle* style, int32_t paraNo) {
  if (!style || paraNo < 0 || paraNo >= style->GetParaStyles().Count()) return 0;
  const int32_t def = style->GetParaStyles().Items(paraNo)->GetDefStyleNo();
  return def >= 0 ? def : 0;
}

// A style number the style sheet has (0 for any other), so that damaged numbers never index
// past the text styles.
int32_t ExistingTextStyle(const TLMStyle* style, int32_t s) {
  return style && s >= 0 && s < style->GetTextStyles().Count() ? s : 0;
}

}  // namespace

// Resolves the style in three steps: the paragraph's default if the tab has no style of its own,
// then the style template's replacement, then a check against the style sheet. With style 4 and a
// template answering 7, the item is changed to 7 and 7 is returned. Both measuring and drawing
// come through here, so painting can modify the item.
int32_t TLMTabItemInfo::GetTabTextStyle(TPersistent* LMData) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  int32_t s = FTextStyleNo;
  if (s == LMDefaultParaTextStyle) s = ParaDefault(style, ParaNo);
  if (s >= 0 && doc) {
    const int32_t t = doc->GetStyleFromStyleTemplate(s, ParaNo);
    // A tab that follows its paragraph is not written back: it would be pinned to a fixed number
    // and no longer change with the paragraph's default.
    if (t != FTextStyleNo && FTextStyleNo != LMDefaultParaTextStyle)
      doc->ModifyStyleNoByTemplate(this, t);
    s = t;
  }
  // Only the returned number falls back to 0; a number the sheet lacks stays in FTextStyleNo.
  return ExistingTextStyle(style, s);
}

// Resolves the style as GetTabTextStyle does, but through a local variable, so that FTextStyleNo
// still holds the old value while the conversion runs.
void TLMTabItemInfo::ApplyStyleConversion(TPersistent* LMData, int32_t ItemNo, int32_t UserData,
                                          TLMEStyleConversionType, bool) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  int32_t s = FTextStyleNo;
  if (s == LMDefaultParaTextStyle) s = ParaDefault(doc ? doc->GetLMStyle() : nullptr, ParaNo);
  if (s >= 0 && doc) s = doc->GetStyleFromStyleTemplate(s, ParaNo);
  // The editor records the style the tab had before it sets the converted one: the paragraph's
  // default taken in its place first would be what undo gives back.
  if (auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData))
    formatted->DoCurrentTextStyleConversion(s, ParaNo, ItemNo, UserData, false);
  // From here the tab has a concrete style number, even if it followed its paragraph's default
  // before.
  FTextStyleNo = s;
}

// Measures the tab as a piece of text in its style. Without a style sheet, canvas or dli it
// returns early and leaves dli and Desc as the caller set them.
void TLMTabItemInfo::OnDocWidthChange(int32_t, TLMDrawLineInfo* dli, bool, TCanvas* Canvas,
                                      TPersistent* LMData, const TLMScreenAndDevice*, int32_t&,
                                      int32_t& Desc, bool, bool, bool) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  if (!style || !Canvas || !dli) return;
  const bool customPPI = doc->GetFlags().Contains(lmflCanUseCustomPPI);
  // Must pick the same style as DrawTab, or the measured height and descent would not fit the font
  // drawn.
  style->ApplyStyle(*Canvas, GetTabTextStyle(LMData), lmbdUnspecified, customPPI, customPPI,
                    nullptr, false, false);
  TEXTMETRICW tm{};
  style->GetGraphicInterface().GetTextMetrics(*Canvas, tm);
  Desc = tm.tmDescent;
  dli->Height = tm.tmHeight;
  dli->Width = 0;
}

// For x = 0, w = 50, L = 10 the last allowed end is 40, which gives 10, 20 and 30. A tab narrower
// than three leader widths gets no copy: w = 29 ends at 19, before the first copy would end at 20.
std::vector<int32_t> TabLeaderPositions(int32_t x, int32_t w, int32_t L) {
  std::vector<int32_t> positions;
  // A step of 0 would never advance the loop below.
  if (L <= 0) return positions;
  // Computed in 64 bits so that large coordinates cannot overflow; each accepted position ends no
  // later than this bound.
  const int64_t last = static_cast<int64_t>(x) + w - L;
  for (int64_t pos = static_cast<int64_t>(x) + L; pos + L <= last; pos += L)
    positions.push_back(static_cast<int32_t>(pos));
  return positions;
}

// Centres an arrow 5 to 10 pixels long in R. For a rectangle from (0, 0) to (40, 20) the length is
// 10, X1 = (0 + 40 + 10) / 2 = 25, X0 = 15 and Y1 = 10. In a tab narrower than 5 the arrow reaches
// past the rectangle.
TLMTabArrow TabArrowGeometry(const TRect& R, bool RTL) {
  const int32_t a = std::clamp(R.Width(), 5, 10);
  TLMTabArrow arrow{};
  arrow.X1 = (R.Left + R.Right + a) / 2;
  arrow.Y1 = (R.Top + R.Bottom) / 2;
  arrow.X0 = arrow.X1 - a;
  const int32_t y = arrow.Y1;
  // Only the head changes sides: in the example its lines stand at 24, 23 and 22, or at 16, 17 and
  // 18 for right-to-left. The shaft is the same for both.
  if (!RTL) {
    arrow.Head[0] = {arrow.X1 - 1, y - 1, y + 2};
    arrow.Head[1] = {arrow.X1 - 2, y - 2, y + 3};
    arrow.Head[2] = {arrow.X1 - 3, y - 2, y + 3};
  } else {
    arrow.Head[0] = {arrow.X0 + 1, y - 1, y + 2};
    arrow.Head[1] = {arrow.X0 + 2, y - 2, y + 3};
    arrow.Head[2] = {arrow.X0 + 3, y - 2, y + 3};
  }
  return arrow;
}

// Shared by Paint and Print. The background goes first, as it would cover everything else,
// followed by the decorations, the leader and the arrow. Without a style sheet nothing is drawn.
void TLMTabItemInfo::DrawTab(TCanvas& Canvas, int32_t x, int32_t y, TLMDrawLineInfo& dli,
                             TPersistent* LMData, TLMTextDrawStates DrawState, bool CanUseCustomPPI,
                             bool RTL, bool ShowSpecialCharacters, bool Printing, bool ForMetafile,
                             TLMColorMode ColorMode) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  if (!style) return;
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  const int32_t s = GetTabTextStyle(LMData);
  const int32_t w = dli.Width;
  const int32_t h = dli.Height;
  const TRect r = Bounds(x, y, w, h);
  // Colours and font must be on the canvas before the code below, which reads the brush, font
  // style and font colour back from it.
  style->ApplyStyleColor(Canvas, s, DrawState, Printing, ColorMode);
  style->ApplyStyle(Canvas, s, lmbdUnspecified, CanUseCustomPPI, CanUseCustomPPI, nullptr, false,
                    false);
  // A style without a background leaves what is already painted beneath the tab visible.
  if (Canvas.GetBrush().GetColor() != clNone &&
      Canvas.GetBrush().GetStyle() != TBrushStyle::bsClear)
    gi.FillRect(Canvas, r);

  TFontInfo& ts = *style->GetTextStyles().Items(s);
  const TFontStyles fontStyle = Canvas.GetFont().GetStyle();
  const TColor fontColor = Canvas.GetFont().GetColor();
  // A hidden tab gets an underline even if its font has none; DrawHiddenTextUnderline then draws
  // it in place of the style's own underline type.
  const bool underline = fontStyle.Contains(TFontStyle::fsUnderline) || Hidden;
  const bool strike = fontStyle.Contains(TFontStyle::fsStrikeOut);
  const bool overline = ts.GetStyleEx().Contains(lmfsOverline);
  if (underline || strike || overline) {
    const std::vector<uint8_t> block = GetOutlineTextMetricsBlock(Canvas, gi);
    // otm points into block, so block has to live as long as otm is used. Fonts without outline
    // data supply no such metrics; otm is then null and the underline and overline use lineWidth.
    const auto* otm = block.size() >= sizeof(OUTLINETEXTMETRICW)
                          ? reinterpret_cast<const OUTLINETEXTMETRICW*>(block.data())
                          : nullptr;
    const int32_t lineWidth = GetLineWidthForFontSize(Canvas.GetFont().GetSize());
    if (underline) {
      TColor color = fontColor;
      // Selected or hidden tabs keep the font colour. Otherwise the hover underline colour wins
      // while hovering, then the underline colour, then the text colour; clNone means not set.
      if (!DrawState.Contains(lmtsSelected) && !Hidden) {
        color = ts.GetColor();
        if (ts.GetUnderlineColor() != clNone) color = ts.GetUnderlineColor();
        if (DrawState.Contains(lmtsHover) && ts.GetHoverUnderlineColor() != clNone)
          color = ts.GetHoverUnderlineColor();
      }
      int32_t Y, width;
      if (otm) {
        width = static_cast<int32_t>(otm->otmsUnderscoreSize);
        // The underscore position is measured from the baseline and is usually negative, below it.
        // With y = 100, ascent 16, size 2 and position -2 the line is centred at 100 + 16 + 1 + 2
        // = 119.
        Y = y + otm->otmTextMetrics.tmAscent + width / 2 - otm->otmsUnderscorePosition;
      } else {
        width = lineWidth;
        // Without metrics the line sits on the bottom edge: y = 100, h = 20 and width 2 also give
        // 119.
        Y = y + h - width / 2;
      }
      if (Hidden)
        DrawHiddenTextUnderline(Canvas, color, x - 1, x + w + 1, Y, gi);
      else
        DrawUnderline(Canvas, ts.GetUnderlineType(), color, x - 1, x + w + 1, Y, width, gi);
    }
    if (overline) {
      // The overline borrows the underscore's thickness and is centred half of it above the top of
      // the tab.
      const int32_t t = otm ? static_cast<int32_t>(otm->otmsUnderscoreSize) : lineWidth;
      DrawUnderline(Canvas, lmutNormal, fontColor, x, x + w, y - t / 2, t, gi);
    }
    if (strike && otm) {
      TPen& pen = Canvas.GetPen();
      pen.SetColor(fontColor);
      pen.SetStyle(TPenStyle::psInsideFrame);
      pen.SetWidth(static_cast<int>(otm->otmsStrikeoutSize));
      // The strikeout position counts upwards from the baseline: y = 100, ascent 16, size 2 and
      // position 5 give 112.
      const int32_t Y = y + otm->otmTextMetrics.tmAscent +
                        static_cast<int32_t>(otm->otmsStrikeoutSize) / 2 -
                        otm->otmsStrikeoutPosition;
      gi.Line(Canvas, x - 1, Y, x + w + 1, Y);
      // Sets the pen back to a solid style for later drawing; its colour and width stay changed.
      pen.SetStyle(TPenStyle::psSolid);
    }
  }

  if (!Leader.empty()) {
    // Measuring and drawing the leader depend on the canvas font, so the style is applied again
    // after the decorations.
    style->ApplyStyle(Canvas, s, lmbdUnspecified, CanUseCustomPPI, CanUseCustomPPI, nullptr, false,
                      false);
    const int32_t L = gi.TextWidth(Canvas, Leader);
    if (L == 0) return;
    // The caller's text alignment is put back on both ways out, including when drawing throws.
    // Left and top alignment make each position the upper left corner of a copy.
    const uint32_t align = gi.GetTextAlign(Canvas);
    try {
      gi.SetTextAlign(Canvas, TA_LEFT | TA_TOP);
      for (int32_t pos : TabLeaderPositions(x, w, L))
        gi.TextOut(Canvas, pos, y, Leader.data(), static_cast<int>(Leader.size()), true,
                   ForMetafile);
    } catch (...) {
      gi.SetTextAlign(Canvas, align);
      throw;
    }
    gi.SetTextAlign(Canvas, align);
  }

  // Needs both the caller's request and lmscTab in the shared ShownSpecialCharacters set.
  if (ShowSpecialCharacters && ShownSpecialCharacters.Contains(lmscTab)) {
    TPen& pen = Canvas.GetPen();
    pen.SetWidth(1);
    pen.SetStyle(TPenStyle::psSolid);
    const TColor special = style->GetSpecialCharactersColor();
    // On a selected tab the arrow takes the font colour, which ApplyStyleColor was given the
    // selection state to choose; the same colour serves when no special colour is set.
    pen.SetColor(DrawState.Contains(lmtsSelected) || special == clNone ? fontColor : special);
    const TLMTabArrow arrow = TabArrowGeometry(r, RTL);
    gi.Line(Canvas, arrow.X1, arrow.Y1, arrow.X0 - 1, arrow.Y1);
    for (const TLMTabArrow::Line& l : arrow.Head) gi.Line(Canvas, l.x, l.top, l.x, l.bottom);
  }
}

// Translates the item states into text states for DrawTab; screen drawing is always in full colour
// and not marked as printing.
void TLMTabItemInfo::Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State,
                           TLMDrawLineInfo* dli, TPersistent* LMData, bool ForMetafile) {
  if (!Canvas || !dli) return;
  TLMTextDrawStates drawState;
  if (State.Contains(TLMItemDrawState::lmidsSelected)) drawState.Include(lmtsSelected);
  if (State.Contains(TLMItemDrawState::lmidsHover)) drawState.Include(lmtsHover);
  if (State.Contains(TLMItemDrawState::lmidsControlFocused)) drawState.Include(lmtsControlFocused);
  DrawTab(*Canvas, x, y, *dli, LMData, drawState,
          State.Contains(TLMItemDrawState::lmidsCanUseCustomPPI),
          State.Contains(TLMItemDrawState::lmidsRTL),
          State.Contains(TLMItemDrawState::lmidsShowSpecialCharacters), false, ForMetafile,
          lmcmColor);
}

// Passes no selection or hover state and never asks for the arrow. The custom PPI choice comes
// from the document's flags, where Paint takes it from the item states.
void TLMTabItemInfo::Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t, bool, bool,
                           const TLMScreenAndDevice*, TLMScroller*, TLMDrawLineInfo* dli, int32_t,
                           TLMColorMode ColorMode, TPersistent* LMData, int32_t, bool ForMetafile) {
  if (!Canvas || !dli) return;
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  const bool customPPI = doc && doc->GetFlags().Contains(lmflCanUseCustomPPI);
  DrawTab(*Canvas, x, y, *dli, LMData, {}, customPPI, false, false, true, ForMetafile, ColorMode);
}

void TLMTabItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t, int32_t ParaNo,
                             const TLMRawByteString&, TLMMultiDrawItemPart*, bool,
                             const TLMScreenAndDevice*) {
  // A tab never continues the previous item's options; its hint and leader are not kept.
  WriteNonTextLMFHeader(Stream, *this, LMData, 0, ParaNo, false, 0);
}

// Hands over the stored number, not the one GetTabTextStyle resolves, so a tab that follows its
// paragraph is not saved with a fixed style.
TLMRawByteString TLMTabItemInfo::SaveLMFHeaderTail(TPersistent* LMData) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  const bool useNames = doc && doc->GetLMFOptions().Contains(lmfoUseStyleNames);
  return TextStyleToLMFField(doc ? doc->GetLMStyle() : nullptr, useNames, FTextStyleNo);
}

bool TLMTabItemInfo::ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool UTF8Strings,
                                       bool& AssStyleNameUsed) {
  // Nothing is read here, and P and AssStyleNameUsed stay as they were.
  if (*P == '\0' || *P == '\r' || *P == '\n') return true;
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  std::string_view rest(P, std::strlen(P));
  const size_t before = rest.size();
  bool ok;
  if (style) {
    ok = ReadLMFTextStyleNo(*style, rest, FTextStyleNo, UTF8Strings, AssStyleNameUsed);
  } else {
    AssStyleNameUsed = false;
    // Style names cannot be looked up without a style sheet, so only a number is accepted.
    ok = ReadLMFInteger(rest, FTextStyleNo);
  }
  // The readers shorten rest from the front, and the difference is what they consumed: 12
  // characters before and 9 after move P by 3. This happens even when reading failed.
  P += before - rest.size();
  return ok;
}

void TLMTabItemInfo::SaveRTF(TStream& Stream, TPersistent*, int32_t, int32_t, TLMRTFSavingData&,
                             TLMRTFDocType, bool HiddenParent) {
  // The braces confine the hidden attribute to this tab. In the plain form the trailing space ends
  // the control word, so that following text does not run into it.
  WriteLMFText(Stream, Hidden || HiddenParent ? "{\\v\\tab}" : "\\tab ");
}

void TLMTabItemInfo::SaveOOXML(TStream& Stream, TPersistent*, int32_t, TLMDocXSavingData*, bool) {
  // The element is run content, so the enclosing run must already be open.
  WriteLMFText(Stream, "<w:tab/>");
}

// Imitates the tab's width by repeating a unit until it covers the style sheet's spaces per tab,
// or 8 when that is unset. The default unit pairs an ordinary space with a non-breaking one
// because browsers collapse a series of ordinary spaces.
void TLMTabItemInfo::SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                const TLMRawByteString&, const TLMUnicodeString&,
                                const TLMUnicodeString&, int32_t&, TColor,
                                TLMSaveOptions SaveOptions, bool UseCSS, TLMList*,
                                TLMHTMLListCSSList*) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  int32_t n = style ? style->GetSpacesInTab() : 0;
  if (n <= 0) n = 8;
  TLMAnsiString unit = " &nbsp;";
  int32_t k = 2;
  if (!Leader.empty()) {
    const bool nbspAtEnd = doc && doc->NextItemFromSpace(ItemNo);
    unit = MakeHTMLTextA(UnicodeToSaveString(Leader, SaveOptions, style), false, nbspAtEnd);
    // Counts the leader's own characters, not the encoded text, whose entities can be much longer
    // than what is shown.
    k = static_cast<int32_t>(Leader.size());
  }
  const bool hide = Hidden && UseCSS;
  if (hide) WriteLMFText(Stream, "<span style=\"{display: none}\">");
  // Rounds up so that the tab is never too narrow: 8 columns take 4 default units, 5 take 3, and a
  // three-character leader is repeated (8 + 2) / 3 = 3 times.
  for (int32_t i = (n + k - 1) / k; i > 0; --i) WriteLMFText(Stream, unit);
  if (hide) WriteLMFText(Stream, "</span>");
}

// Neither the leader nor the hidden state affects the plain text.
TLMRawByteString TLMTabItemInfo::AsText(int32_t, TPersistent*, const TLMRawByteString&,
                                        const TLMUnicodeString&, bool, bool, TLMCodePage) {
  return "\t";
}

}  // namespace lectara
