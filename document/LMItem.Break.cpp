// The break item: size, painting, printing and its forms in LMF, RTF, DocX, HTML and text.
#include "document/LMItem.Break.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "document/LMSavingData.h"
#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMFuncs.Units.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "styles/LMGrIn.h"

namespace lectara {

// Lays out, paints, prints, stores and exports a horizontal rule that fills a line of the
// document. Its state is LineWidth, in the units of the document's style, Style, and Color, where
// clNone stands for the colour of text style 0. OnDocWidthChange has to run before painting or
// printing, because it sets the band in TLMDrawLineInfo in which PaintFullWidth and Print place
// the line through BreakLine. LMF keeps the three fields as plain numbers and reads them back in
// the same order, while the text, RTF, DocX and HTML writers translate them. Those writers have
// fallbacks for a document without a style; painting and printing draw nothing then.
LECTARA_DEFINE_ITEM_CLASS(TLMBreakItemInfo, TLMFullLineItemInfo)

TLMBreakStyle BreakStyleFromNumber(int32_t Value) {
  // Numbers come from files and from property setters, so one outside the enum, such as -1,
  // becomes a plain line instead of a value that no switch here handles.
  return Value >= 0 && Value <= LMBreakStyleLast ? static_cast<TLMBreakStyle>(Value) : lmbsLine;
}

TLMBreakItemInfo::TLMBreakItemInfo(TPersistent* LMData) : TLMFullLineItemInfo(LMData) {
  StyleNo = -1;
}

// ALineWidth is in the style's units, not necessarily pixels. Passing clNone as AColor leaves the
// choice of colour to GetEffectiveColor at the time of drawing or export.
TLMBreakItemInfo::TLMBreakItemInfo(TPersistent* LMData, TLMStyleLength ALineWidth,
                                   TLMBreakStyle AStyle, TColor AColor)
    : TLMFullLineItemInfo(LMData), LineWidth(ALineWidth), Style(AStyle), Color(AColor) {
  StyleNo = -1;
}

namespace {

// Answers nullptr both for a null LMData and for an object that is no TCustomLMData, so each
// caller has to be ready to work without a style.
TLMStyle* StyleOf(TPersistent* LMData) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  return doc ? doc->GetLMStyle() : nullptr;
}

TColor TextStyleZeroColor(const TLMStyle* LMStyle) {
  // A style without text styles has no item 0 to ask, so the window text colour stands in for it.
  if (!LMStyle || LMStyle->GetTextStyles().Count() == 0) return clWindowText;
  return LMStyle->GetTextStyles().Items(0)->GetColor();
}

// Without a style there is nothing to convert with, and the number is taken as pixels already.
int32_t Pixels(const TLMStyle* LMStyle, TLMStyleLength v) {
  return LMStyle ? LMStyle->GetAsPixels(v) : v;
}

// Where a line Thickness pixels thick sits in the band the layout gave the break (Top and
// Height), in 64 bits and saturated: the band's top may already be saturated by the layout.
struct TBreakLine {
  int32_t Centre, Top, Bottom;
};

// Halves are rounded down. Top 100, Height 11 and Thickness 3 give centre 105, top 104 and bottom
// 107, the bottom being one past the last row. The bottom is counted from the 64-bit top, so
// saturation happens once, on the final values.
TBreakLine BreakLine(int64_t Top, int32_t Height, int32_t Thickness) {
  const int64_t centre = Top + Height / 2;
  const int64_t top = centre - Thickness / 2;
  return {SaturateToInt32(centre), SaturateToInt32(top), SaturateToInt32(top + Thickness)};
}

}  // namespace

// The field itself stays clNone, so a break without its own colour follows later changes of text
// style 0. The LMF, RTF and DocX writers look at the raw Color instead, to keep that case apart.
TColor TLMBreakItemInfo::GetEffectiveColor(const TLMStyle* LMStyle) const {
  return Color == clNone ? TextStyleZeroColor(LMStyle) : Color;
}

void TLMBreakItemInfo::Assign(const TCustomLMItemInfo* Source) {
  // A source of another kind leaves the three fields as they are; the inherited part is still
  // assigned.
  if (const auto* src = dynamic_cast<const TLMBreakItemInfo*>(Source)) {
    LineWidth = src->LineWidth;
    Color = src->Color;
    Style = src->Style;
  }
  TLMFullLineItemInfo::Assign(Source);
}

bool TLMBreakItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  if (Prop == lmbpIgnorePara) return true;
  return TLMFullLineItemInfo::GetBoolValue(Prop);
}

// Answering true for lmbpActualPrintSize goes with the layout and Print, which scale the band and
// the thickness to the device themselves when they are given sad.
bool TLMBreakItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  switch (Prop) {
    case lmbpPrintToBMP:
      return false;
    case lmbpActualPrintSize:
      return true;
    default:
      return TLMFullLineItemInfo::GetBoolValueEx(Prop, LMStyle);
  }
}

// ---- Size, painting, printing ----

void TLMBreakItemInfo::OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool, TCanvas*,
                                        TPersistent* LMData, const TLMScreenAndDevice* sad,
                                        int32_t&, int32_t& Desc, bool, bool, bool) {
  // Without dli there is nowhere to put the size, and Desc keeps the caller's value.
  if (!dli) return;
  const auto toX = [&](int32_t v) { return sad ? ScreenToDeviceX(v, *sad) : v; };
  const auto toY = [&](int32_t v) { return sad ? ScreenToDeviceY(v, *sad) : v; };
  const int32_t m = toX(5);
  int32_t h = toY(5);
  const int32_t px = Pixels(StyleOf(LMData), LineWidth);
  // Thin lines share a band of fixed height and only thicker ones enlarge it. Without sad, 3
  // pixels keep h at 5 and a height of 11, while 20 pixels give h = 10 and a height of 21, just
  // enough to hold the line.
  if (px > 10) h = toY(px / 2);
  // The band 2h + 1 high stays within the int32_t range, with the descent its lower half.
  h = std::min(h, (INT32_MAX - 1) / 2);
  dli->Height = SaturatedAddTwice(1, h);
  // The margin m is taken off on both sides: 400 wide without sad leaves 390. A document narrower
  // than the two margins gives 0, not a negative width.
  dli->Width = std::max(0, SaturatedAdd(DocWidth, -2 * static_cast<int64_t>(m)));
  Desc = h;
}

// Draws Passes nested frames, each one pixel inside the last, with Color1 on the left and top and
// Color2 on the right and bottom. A rectangle too low for that gets only the Color1 edges. R is a
// copy, so shrinking it does not reach the caller.
void DrawBreak3DFrame(TCanvas& Canvas, TRect R, TColor Color1, TColor Color2, int32_t Passes,
                      TLMGraphicInterface& GraphicInterface) {
  if (Passes < 1) Passes = 1;
  TPen& pen = Canvas.GetPen();
  // In 64 bits and saturating: a band near the end of the int32_t range has its edges there.
  const bool full = int64_t{R.Bottom} - R.Top >= Passes;
  for (int32_t i = 0; i < Passes; ++i) {
    pen.SetColor(Color1);
    GraphicInterface.Line(Canvas, R.Left, R.Bottom, R.Left, R.Top);
    GraphicInterface.Line(Canvas, R.Left, R.Top, R.Right, R.Top);
    if (full) {
      pen.SetColor(Color2);
      GraphicInterface.Line(Canvas, R.Right, R.Top, R.Right, R.Bottom);
      GraphicInterface.Line(Canvas, R.Right, R.Bottom, R.Left, R.Bottom);
      R.Left = SaturatedAdd(R.Left, 1);
      R.Right = SaturatedAdd(R.Right, -1);
    }
    // The top moves down even without the full frame, so that the passes stack up to the line's
    // thickness. With Top 100, Bottom 105 and 6 passes, the top edges fall on rows 100 to 105 and
    // form a solid bar.
    R.Top = SaturatedAdd(R.Top, 1);
    R.Bottom = SaturatedAdd(R.Bottom, -1);
  }
}

void TLMBreakItemInfo::PaintFullWidth(int32_t Left, int32_t, int32_t Top, TCanvas* Canvas,
                                      TLMItemDrawStates State, TLMStyle* LMStyle, const TRect&,
                                      TLMDrawLineInfo* dli, int32_t ExtraX, int32_t ExtraY,
                                      TLMPaintItemPart*, bool) {
  if (!Canvas || !dli || !LMStyle) return;
  TLMGraphicInterface& gi = LMStyle->GetGraphicInterface();
  TPen& pen = Canvas->GetPen();
  const TColor color = GetEffectiveColor(LMStyle);
  pen.SetColor(color);
  pen.SetStyle(TPenStyle::psInsideFrame);
  Canvas->GetBrush().SetStyle(TBrushStyle::bsClear);
  // The line stays inside its band: the header takes any width, and a line far thicker than
  // the band would reach past the items after it and out of the int32_t range.
  const int32_t t = std::min(LMStyle->GetAsPixels(LineWidth), std::max(dli->Height, 0));
  // ExtraX and ExtraY are the scroll offsets' part of the position: they are subtracted here and
  // for left, and everything drawn below builds on the results. The subtraction is done in 64 bits
  // so that it cannot overflow before BreakLine saturates it.
  const TBreakLine line = BreakLine(int64_t{Top} - ExtraY, dli->Height, t);
  const int32_t c = line.Centre, y1 = line.Top, y2 = line.Bottom;
  const int32_t left = SaturatedAdd(Left, -int64_t{ExtraX});
  const int32_t right = SaturatedAdd(left, dli->Width);
  switch (Style) {
    case lmbsLine:
      DrawStyledHorizontalLine(*Canvas, color, 0, t, left, right, c, 0, gi);
      break;
    case lmbsRectangle:
      pen.SetWidth(1);
      gi.Rectangle(*Canvas, left, y1, right, y2);
      break;
    case lmbs3d:
      pen.SetWidth(1);
      // The frame includes its right and bottom edges, whereas right and y2 lie one past the line,
      // hence the two subtractions.
      DrawBreak3DFrame(*Canvas, TRect(left, y1, right - 1, y2 - 1), clBtnShadow, clBtnFace, 1, gi);
      break;
    case lmbsDotted:
      DrawStyledHorizontalLine(*Canvas, color, 1, t, left, right, c, 0, gi);
      break;
    case lmbsDashed:
      DrawStyledHorizontalLine(*Canvas, color, 3, t, left, right, c, 0, gi);
      break;
  }
  // The cases above leave different pens behind. The selection frame needs a solid pen one pixel
  // wide, and a clear brush so that it does not fill over the line just drawn.
  pen.SetStyle(TPenStyle::psSolid);
  pen.SetWidth(1);
  Canvas->GetBrush().SetStyle(TBrushStyle::bsClear);
  if (State.Contains(TLMItemDrawState::lmidsSelected)) {
    const TColor sel = State.Contains(TLMItemDrawState::lmidsControlFocused)
                           ? LMStyle->GetSelColor()
                           : LMStyle->GetInactiveSelColor();
    // A selection colour of clNone means that no frame is drawn. Otherwise the frame reaches one
    // pixel above and below the line, so that even a thin line shows inside it.
    if (sel != clNone) {
      pen.SetColor(sel);
      gi.Rectangle(*Canvas, left, SaturatedAdd(y1, -1), right, SaturatedAdd(y2, 1));
    }
  }
  // The mark for hidden text takes the colour of text style 0, not the break's own, and lies just
  // below the line.
  if (Hidden)
    DrawHiddenTextUnderline(*Canvas, TextStyleZeroColor(LMStyle), left, right, SaturatedAdd(y2, 1),
                            gi);
}

void TLMBreakItemInfo::Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t, bool, bool,
                             const TLMScreenAndDevice* sad, TLMScroller*, TLMDrawLineInfo* dli,
                             int32_t, TLMColorMode ColorMode, TPersistent* LMData, int32_t, bool) {
  TLMStyle* style = StyleOf(LMData);
  if (!Canvas || !dli || !style) return;
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  TPen& pen = Canvas->GetPen();
  pen.SetStyle(TPenStyle::psInsideFrame);
  pen.SetMode(TPenMode::pmCopy);
  // The clNone case is resolved first, since the colour mode must convert a real colour.
  const TColor color = GetColorForColorMode(GetEffectiveColor(style), ColorMode);
  pen.SetColor(color);
  // Every kind starts at the top of a band t high centred in the break's band; the lines are
  // drawn on that top, as the frames begin there. A line thicker than half the break's band
  // would rise from there above the band, over the line printed before it: such a line keeps
  // its top on the band's top.
  const int32_t t = style->GetAsDevicePixelsY(LineWidth, sad);
  const TBreakLine line = BreakLine(y, dli->Height, t);
  const int32_t top = line.Top;
  // With y 100, a band of 100 and t 20, top is 140 and y + t / 2 is 110, so 140 is used. With t 60
  // they are 120 and 130, and 130 keeps the line from rising above 100.
  const int32_t lineY = SaturateToInt32(std::max<int64_t>(top, int64_t{y} + t / 2));
  const int32_t right = SaturatedAdd(x, dli->Width);
  switch (Style) {
    case lmbsLine:
      DrawStyledHorizontalLine(*Canvas, color, 0, t, x, right, lineY, 0, gi);
      break;
    case lmbsRectangle:
      // One screen pixel is scaled to the device, or the outline would be a hairline on a printer
      // of high resolution.
      pen.SetWidth(sad ? ScreenToDeviceY(1, *sad) : 1);
      gi.Rectangle(*Canvas, x, top, right, SaturatedAdd(top, t));
      break;
    case lmbs3d: {
      pen.SetWidth(1);
      int32_t passes = 1;
      // Each pass is one device pixel, so the frame needs as many as a screen pixel covers: 600
      // against 96 per inch is 6.25, rounded to 6 passes. Without a usable screen resolution a
      // single pass is drawn, which also avoids dividing by 0.
      if (sad && sad->ppiyScreen > 0)
        passes = RoundToInt32(static_cast<double>(sad->ppiyDevice) / sad->ppiyScreen);
      DrawBreak3DFrame(*Canvas, TRect(x, top, SaturatedAdd(right, -1), SaturatedAdd(line.Bottom, -1)),
                       GetColorForColorMode(clBtnShadow, ColorMode),
                       GetColorForColorMode(clBtnHighlight, ColorMode), passes, gi);
      break;
    }
    case lmbsDotted:
      DrawStyledHorizontalLine(*Canvas, color, 1, t, x, right, lineY, 0, gi);
      break;
    case lmbsDashed:
      DrawStyledHorizontalLine(*Canvas, color, 3, t, x, right, lineY, 0, gi);
      break;
  }
  pen.SetStyle(TPenStyle::psSolid);
}

// ---- Text, LMF ----

TLMRawByteString TLMBreakItemInfo::AsText(int32_t ALineWidth, TPersistent* LMData,
                                          const TLMRawByteString&, const TLMUnicodeString&, bool,
                                          bool Unicode, TLMCodePage) {
  // ALineWidth counts characters here, and at least one is written, so the break does not vanish
  // from the text when the width is 0 or negative.
  const int32_t n = std::max(1, ALineWidth);
  const char ch = Pixels(StyleOf(LMData), LineWidth) < 2 ? '-' : '=';
  if (!Unicode) return TLMRawByteString(static_cast<size_t>(n), ch);
  TLMRawByteString out;
  out.reserve(2 * static_cast<size_t>(n));
  // Unicode text is returned as raw bytes, two for each character with the low byte first, so a
  // width of 3 gives 6 bytes.
  for (int32_t i = 0; i < n; ++i) {
    out.push_back(ch);
    out.push_back('\0');
  }
  return out;
}

// The order colour, style, width is the file format: ReadLMFHeaderTail reads by position. Color is
// written raw, so clNone survives saving and loading.
TLMRawByteString TLMBreakItemInfo::SaveLMFHeaderTail(TPersistent*) {
  return IntToStrA(static_cast<int32_t>(Color)) + " " + IntToStrA(static_cast<int32_t>(Style)) +
         " " + IntToStrA(LineWidth);
}

bool TLMBreakItemInfo::ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool, bool&) {
  // A header that ends here carries no break data and is valid: it gives a plain line one pixel
  // thick, converted to the style's units, in the text's colour.
  if (*P == '\0' || *P == '\r' || *P == '\n') {
    Color = clNone;
    Style = lmbsLine;
    TLMStyle* style = StyleOf(LMData);
    LineWidth = style ? style->PixelsToUnits(1) : 1;
    return true;
  }
  std::string_view rest(P, std::strlen(P));
  const size_t before = rest.size();
  int32_t color = 0, style = 0, width = 0;
  // The numbers go into locals first, so a tail with one missing or malformed leaves the item's
  // fields untouched. P still moves past whatever was consumed, also on failure.
  const bool ok =
      ReadLMFInteger(rest, color) && ReadLMFInteger(rest, style) && ReadLMFInteger(rest, width);
  P += before - rest.size();
  if (!ok) return false;
  Color = static_cast<TColor>(color);
  Style = BreakStyleFromNumber(style);
  LineWidth = width;
  return true;
}

void TLMBreakItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t, int32_t ParaNo,
                               const TLMRawByteString&, TLMMultiDrawItemPart*, bool,
                               const TLMScreenAndDevice*) {
  WriteNonTextLMFHeader(Stream, *this, LMData, GetLMFExtraPropertyCount(), ParaNo, false, 0);
  SaveLMFExtraProperties(Stream);
}

// ---- RTF, DocX, HTML ----

void TLMBreakItemInfo::FillRTFTables(TCustomLMRTFTables* RTFTables, TLMIntegerList*, TPersistent*) {
  // The colour has to be in the table before SaveRTF asks for its index.
  if (RTFTables) RTFTables->AddColor(Color);
}

void TLMBreakItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t, int32_t Level,
                               TLMRTFSavingData& SavingData, TLMRTFDocType, bool HiddenParent) {
  // Index 0 is the reader's default colour in RTF. It serves for clNone, for a missing table and
  // for a negative answer from the table.
  int32_t colorIndex = 0;
  if (Color != clNone && SavingData.RTFTables)
    colorIndex = std::max(0, SavingData.RTFTables->GetColorIndex(Color));
  TLMAnsiString table;
  if (Level == 1)
    table = "\\intbl\\itap1";
  else if (Level > 1)
    table = "\\itap" + IntToStrA(Level);
  TLMStyle* style = StyleOf(LMData);
  // Without a style the width counts as pixels at 96 per inch, where one is 1440 / 96 = 15 twips;
  // a width of 2 gives 30.
  const int32_t twips = style ? style->GetAsTwips(LineWidth) : LineWidth * 15;
  const bool hidden = Hidden || HiddenParent;
  if (hidden) WriteLMFText(Stream, "{\\v");
  // The rule is the bottom border of an empty paragraph, in 3-point type (\fs6 counts half points)
  // to keep it low. The closing \pard is needed because paragraph formatting carries over in RTF
  // and the next paragraph would get the border too; it repeats the table level, which \pard also
  // resets. Style is not used, so every kind comes out as a single line.
  WriteLMFText(Stream, "\\pard" + table + "\\plain\\fs6\\brdrb\\brdrs\\brdrw" + IntToStrA(twips) +
                           "\\brdrcf" + IntToStrA(colorIndex) + "\\par\\pard" + table);
  if (hidden) WriteLMFText(Stream, "}");
}

void TLMBreakItemInfo::SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t,
                                 TLMDocXSavingData* SavingData, bool) {
  TLMAnsiString fill = "\"#a0a0a0\"";
  TLMAnsiString noShade;
  // Only the 3D kind keeps the shading, with a fixed grey in place of its own colour. The others
  // are flat, and clNone is written as black without asking the text style.
  if (Style != lmbs3d) {
    fill = Color == clNone ? TLMAnsiString("\"#000000\"") : ColorToHTMLStrA(Color, true);
    noShade = " o:hrnoshade=\"t\"";
  }
  TLMStyle* style = StyleOf(LMData);
  const int32_t index = SavingData ? SavingData->BreakIndex : 0;
  WriteLMFText(Stream, "<w:pict><v:rect id=\"hr" + IntToStrA(index) + "\" style=\"width:0;height:" +
                           (style ? style->GetCSSSize(LineWidth) : IntToStrA(LineWidth) + "px") +
                           "\" o:hralign=\"center\" o:hrstd=\"t\"" + noShade +
                           " o:hr=\"t\" fillcolor=" + fill + " stroked=\"f\"/></w:pict>");
  // The counter is shared by the whole export and keeps the shape ids apart: hr0, hr1 and so on.
  if (SavingData) ++SavingData->BreakIndex;
}

void TLMBreakItemInfo::SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t,
                                  const TLMRawByteString&, const TLMUnicodeString&,
                                  const TLMUnicodeString&, int32_t&, TColor,
                                  TLMSaveOptions SaveOptions, bool UseCSS, TLMList*,
                                  TLMHTMLListCSSList*) {
  TLMStyle* style = StyleOf(LMData);
  TLMAnsiString title;
  if (!GetHint().empty())
    title = UnicodeToSaveString(GetHintForExport(lmsfHTML, GetHint()) + L" ", SaveOptions, style);
  const TLMAnsiString color = ColorToHTMLStrA(GetEffectiveColor(style), false);
  // Either condition selects the CSS form, where all the looks go into one style attribute;
  // otherwise the older attributes of hr are used. Only the CSS form can express dotted, dashed
  // and hidden breaks.
  const bool css = UseCSS || SaveOptions.Contains(lmsoForceNonTextCSS);
  TLMAnsiString decl;
  if (css) {
    const auto add = [&](const TLMAnsiString& s) { decl += " " + s; };
    add("height: " + (style ? style->GetCSSSize(LineWidth) : IntToStrA(LineWidth) + "px") + ";");
    // A 3D break gets no colour or border, which leaves the browser's own shaded rule in place.
    if (Style != lmbs3d) add("color : " + color + ";");
    // A plain line is the background of a box as high as the line, so its border has to be
    // removed, or the browser would add it to the thickness.
    if (Style == lmbsLine) add(" background-color : " + color + ";" + " border-width : 0px;");
    if (Style == lmbsRectangle || Style == lmbsDotted || Style == lmbsDashed) {
      const char* kind = Style == lmbsRectangle ? "solid"
                         : Style == lmbsDotted  ? "dotted"
                                                : "dashed";
      add("background-color : transparent; border-style : " + TLMAnsiString(kind) + ";" +
          " border-color : " + color + ";");
      if (Style == lmbsRectangle) add("border-width : 1px;");
    }
    if (Hidden) add("display: none;");
  }
  TLMAnsiString noShade;
  // In the attribute form noshade gives the flat look, so the 3D kind is the one that goes without
  // it.
  if (!css && Style != lmbs3d) noShade = MakeHTMLBoolAttr("noshade", SaveOptions) + " ";
  const TLMAnsiString end = GetXHTMLEmptyTagEnd(SaveOptions);
  if (!css || decl.empty())
    WriteLMFText(
        Stream, "<hr " + noShade +
                    "size=" + IntToHTMLValueA(Pixels(style, LineWidth), SaveOptions) + " " + title +
                    "color=" + ColorToHTMLStrA(GetEffectiveColor(style), true) + end + ">");
  else
    WriteLMFText(Stream, "<hr " + noShade + title + "style=\"" + decl + "\"" + end + ">");
}

// ---- Extra properties, units ----

bool TLMBreakItemInfo::SetExtraIntPropertyEx(int32_t Prop, int32_t Value) {
  switch (Prop) {
    case 200:
      LineWidth = Value;
      return true;
    case 201:
      Style = BreakStyleFromNumber(Value);
      return true;
    case 202:
      Color = static_cast<TColor>(Value);
      return true;
    default:
      return TLMFullLineItemInfo::SetExtraIntPropertyEx(Prop, Value);
  }
}

bool TLMBreakItemInfo::GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) {
  switch (Prop) {
    case 200:
      Value = LineWidth;
      return true;
    case 201:
      Value = Style;
      return true;
    case 202:
      Value = static_cast<int32_t>(Color);
      return true;
    default:
      return TLMFullLineItemInfo::GetExtraIntPropertyEx(Prop, Value);
  }
}

void TLMBreakItemInfo::ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle,
                                               bool Recursive) {
  // The inherited sizes are converted even when there is no style for LineWidth, which then keeps
  // its number.
  TLMFullLineItemInfo::ConvertToDifferentUnits(NewUnits, LMStyle, Recursive);
  if (LMStyle) LineWidth = LMStyle->GetAsDifferentUnits(LineWidth, NewUnits);
}

}  // namespace lectara
