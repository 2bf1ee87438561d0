// Applying a text style to a canvas (font, spacing, direction, colours) and drawing its text
// with the lines the style draws itself.
#include "styles/LMStyle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "foundation/LMFuncs.Draw.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "styles/LMGrIn.h"
#include "styles/LMWinGrIn.h"

namespace lectara {

// A mark is drawn only when the draw state asks for special characters and its member is in this
// set. The code below tests it for lmscSpace and lmscNBSP alone; without both, Draw skips the
// marks pass altogether.
TLMSpecialCharacters ShownSpecialCharacters{lmscSpace, lmscNBSP, lmscTab,
                                            static_cast<TLMSpecialCharacter>(3), lmscSoftHyphen};

namespace {

// White and black read the same in RGB and BGR order, so comparing them with a ColorToRGB result
// does not depend on the channel order.
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;
// GDI's logical coordinates span 28 bits: a scaled font wider than that cannot be drawn, and
// rasterizers have failed outright on widths near the 32-bit limit.
constexpr int64_t kLargestFontWidth = (int64_t{1} << 27) - 1;

// Size in half points at Resolution pixels per inch, as a character height (negative);
// saturated.
int HeightForResolution(int32_t sizeDouble, int resolution) {
  // A point is 1/72 inch, so half points are divided by 144: 24 half points (12 pt) at 96 pixels
  // per inch give 24 * 96 / 144 = 16, returned as -16. The sign makes Windows match the character
  // height and not the cell height.
  return SaturateToInt32(-int64_t{::MulDiv(sizeDouble, resolution, 144)});
}

// The resolution of the style's collection when a custom one may be used, else 0.
int CustomPixelsPerInch(const TFontInfo& style, bool canUseCustomPPI) {
  // A result of 0 tells the callers to use the resolution of the canvas font. It also comes back
  // for a style outside a TFontInfos collection and for a collection whose PixelsPerInch is 0.
  if (!canUseCustomPPI) return 0;
  const auto* infos = dynamic_cast<const TFontInfos*>(style.GetCollection());
  return infos ? infos->PixelsPerInch : 0;
}

int GrayLevelOfPrinted(TColor color) { return ColorToGrayLevel(SystemColorToPrinterColor(color)); }

// Color as printed in the modes that only transform it (colour, printer colour, grey); false
// for the other modes.
bool PrintedInColorMode(TColor color, TLMColorMode mode, TColor& printed) {
  // In the default case Printed is left unset, so a caller that gets false must choose a colour
  // itself before using the variable.
  switch (mode) {
    case lmcmColor:
      printed = color;
      return true;
    case lmcmPrinterColor:
      printed = SystemColorToPrinterColor(color);
      return true;
    case lmcmGrayScale:
      printed = ColorToGray(SystemColorToPrinterColor(color));
      return true;
    default:
      return false;
  }
}

// Runs Undo when the scope ends, also on an exception.
template <class F>
class TScopeUndo {
 public:
  // Undo usually captures locals by reference, so declare the guard after everything it touches:
  // locals are destroyed in reverse order, and the guard then runs while they still exist.
  explicit TScopeUndo(F undo) : FUndo(std::move(undo)) {}
  ~TScopeUndo() { FUndo(); }
  // A copy would run Undo a second time, restoring state that has already been handed back.
  TScopeUndo(const TScopeUndo&) = delete;
  TScopeUndo& operator=(const TScopeUndo&) = delete;

 private:
  F FUndo;
};

bool IsBrushClear(TCanvas& canvas) { return canvas.GetBrush().GetStyle() == TBrushStyle::bsClear; }

// Unicode text is held as bytes, two to a UTF-16 unit: 10 bytes count as 5, an odd last byte is
// dropped, and a surrogate pair counts as 2.
int CharacterCount(const TLMRawByteString& s, bool unicode) {
  return static_cast<int>(unicode ? s.size() / 2 : s.size());
}

}  // namespace

// ---- Lines ----

void DrawUnderline(TCanvas& canvas, TLMUnderlineType underlineType, TColor color, int left,
                   int right, int y, int width, TLMGraphicInterface& graphicInterface) {
  if (left == right) return;
  struct TPattern {
    int kind;
    int dashUnit;  // 1/96 inch
    bool thick;
  };
  // Rows are picked by the numeric value of the underline type, so their order must follow the
  // enumeration. A type added there needs its row at the same position here.
  static constexpr TPattern kPatterns[] = {
      {lmslSolid, 0, false},        // lmutNormal
      {lmslSolid, 0, true},         // lmutThick
      {lmslSolid, 0, false},        // lmutDouble
      {lmslDashed, 4, false},       // lmutDotted
      {lmslDashed, 4, true},        // lmutThickDotted
      {lmslLongDashed, 12, false},  // lmutDashed
      {lmslLongDashed, 12, true},   // lmutThickDashed
      {lmslLongDashed, 24, false},  // lmutLongDashed
      {lmslLongDashed, 24, true},   // lmutThickLongDashed
      {lmslDashDot, 14, false},     // lmutDashDotted
      {lmslDashDot, 14, true},      // lmutThickDashDotted
      {lmslDashDotDot, 16, false},  // lmutDashDotDotted
      {lmslDashDotDot, 16, true},   // lmutThickDashDotDotted
  };
  // A value past the table falls back to row 0 and is drawn as a plain solid line instead of
  // reading beyond the array.
  const size_t index = underlineType < std::size(kPatterns) ? underlineType : 0;
  const TPattern& pattern = kPatterns[index];
  if (pattern.thick) width *= 2;
  // A double underline is two lines of half the width, set one full width above and below Y: for
  // width 4 and y 50, two lines of thickness 2 at 46 and 54. The minimum of 1 keeps them visible
  // when the width is 0 or 1.
  if (underlineType == lmutDouble) {
    const int thickness = std::max(1, RoundToInt32(width / 2.0));
    DrawStyledHorizontalLine(canvas, color, pattern.kind, thickness, left, right, y - width,
                             pattern.dashUnit, graphicInterface);
    DrawStyledHorizontalLine(canvas, color, pattern.kind, thickness, left, right, y + width,
                             pattern.dashUnit, graphicInterface);
  } else {
    DrawStyledHorizontalLine(canvas, color, pattern.kind, width, left, right, y, pattern.dashUnit,
                             graphicInterface);
  }
}

void DrawHiddenTextUnderline(TCanvas& canvas, TColor color, int left, int right, int y,
                             TLMGraphicInterface& graphicInterface) {
  DrawStyledHorizontalLine(canvas, color, lmslSparseDots, 1, left, right, y, 3, graphicInterface);
}

// ---- Applying ----

void TFontInfo::AssignToLogFont(LOGFONTW& logFont, TCanvas& canvas, bool canUseCustomPPI,
                                bool canUseFontQuality, bool excludeUnderline, bool toFormatCanvas,
                                const TLMStyle* lmStyle) const {
  // Zeroing matters beyond tidiness: lfWidth 0 asks for the font's natural width, lfQuality 0 is
  // the default quality, and the face name below gets its terminator from here.
  logFont = LOGFONTW{};
  int resolution;
  // The format canvas comes first, because layout must use its fixed resolution whatever the
  // collection or the canvas says. Next comes a custom resolution, and last that of the canvas
  // font.
  if (toFormatCanvas)
    resolution = FormatCanvasPixelsPerInch;
  else if (const int custom = CustomPixelsPerInch(*this, canUseCustomPPI); custom != 0)
    resolution = custom;
  else
    resolution = canvas.GetFont().GetPixelsPerInch();
  logFont.lfHeight = HeightForResolution(GetSizeDouble(), resolution);
  const TFontStyles style = GetStyle();
  logFont.lfWeight = style.Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
  logFont.lfItalic = style.Contains(TFontStyle::fsItalic) ? 1 : 0;
  logFont.lfStrikeOut = style.Contains(TFontStyle::fsStrikeOut) ? 1 : 0;
  logFont.lfUnderline = style.Contains(TFontStyle::fsUnderline) && !excludeUnderline ? 1 : 0;
  logFont.lfCharSet = GetCharset();
  const std::wstring& name = GetFontName();
  // The face name array holds 32 characters, so at most 31 are copied and the zeroed last one ends
  // the string. Longer names are cut.
  const size_t n = std::min(name.size(), std::size(logFont.lfFaceName) - 1);
  std::copy_n(name.data(), n, logFont.lfFaceName);
  if (canUseFontQuality && lmStyle)
    logFont.lfQuality = static_cast<BYTE>(lmStyle->GetFontQuality());
}

// Selects the style's font into the canvas in one of two ways, then sets spacing and reading
// direction. A style that a canvas font can express changes that font property by property;
// otherwise a LOGFONT is built, selected, measured and selected again with a scaled width. Colours
// are left to ApplyColor.
void TFontInfo::Apply(TCanvas& canvas, TLMBiDiMode defBiDiMode, bool canUseCustomPPI,
                      bool canUseFontQuality, PLMExtraFontInfo extraFontInfo,
                      bool ignoreSubSuperScript, bool toFormatCanvas, TLMStyle& lmStyle) const {
  TLMGraphicInterface& gi = lmStyle.GetGraphicInterface();
  const bool subSuper = !ignoreSubSuperScript && GetSubSuperScriptType() != lmsssNormal;
  // Evaluated only when called, because without ExtraFontInfo the height is measured from the font
  // selected at that moment. The full-size font must therefore already be on the canvas.
  auto subSuperHeight = [&] {
    return SaturateToInt32(
        -int64_t{extraFontInfo ? extraFontInfo->Height : GetSubSuperScriptHeight(canvas, gi)});
  };
  if (CanApplyToCanvasFont()) {
    TFont& font = canvas.GetFont();
    // A font left condensed by a scaled style would keep its width through the changes below.
    if (font.GetLogFont().lfWidth != 0) {
      LOGFONTW lf = font.GetLogFont();
      lf.lfWidth = 0;
      gi.SetLogFont(canvas, lf);
    }
    if (font.GetStyle() != GetStyle()) font.SetStyle(GetStyle());
    // SetSize takes whole points, so an odd number of half points goes through the height: 21
    // (10.5 pt) at 96 pixels per inch becomes -14. Even sizes take the SetSize route unless a
    // format or custom resolution applies.
    if (toFormatCanvas)
      font.SetHeight(HeightForResolution(GetSizeDouble(), FormatCanvasPixelsPerInch));
    else if (const int custom = CustomPixelsPerInch(*this, canUseCustomPPI); custom != 0)
      font.SetHeight(HeightForResolution(GetSizeDouble(), custom));
    else if (GetSizeDouble() % 2 != 0)
      font.SetHeight(HeightForResolution(GetSizeDouble(), font.GetPixelsPerInch()));
    else
      font.SetSize(GetSizeDouble() / 2);
    if (canUseFontQuality && font.GetQuality() != lmStyle.GetFontQuality())
      font.SetQuality(lmStyle.GetFontQuality());
    if (font.GetName() != GetFontName()) font.SetName(GetFontName());
    if (font.GetCharset() != GetCharset()) font.SetCharset(GetCharset());
    // Comes last because it replaces the height set above and may be derived from the metrics of
    // the finished font, including its name, style and charset.
    if (subSuper) font.SetHeight(subSuperHeight());
  } else {
    // The font's own underline would be stretched with the text; Draw draws it instead.
    LOGFONTW lf;
    AssignToLogFont(lf, canvas, canUseCustomPPI, canUseFontQuality, true, toFormatCanvas, &lmStyle);
    gi.SetLogFont(canvas, lf);
    // The full-size font is selected first so that its metrics can give the small height. The
    // small font is then selected too, so the average width read below belongs to the size that
    // will be drawn.
    if (subSuper) {
      lf.lfHeight = subSuperHeight();
      gi.SetLogFont(canvas, lf);
    }
    TEXTMETRICW tm{};
    const int average =
        gi.GetTextMetrics(canvas, tm) ? tm.tmAveCharWidth : gi.TextWidth(canvas, L"x");
    // The natural average width times the scale in percent: 7 pixels at 150 give 1050 / 100 = 10,
    // the fraction being dropped. The product is formed in 64 bits so that it cannot overflow
    // before the clamp.
    lf.lfWidth = static_cast<LONG>(std::clamp<int64_t>(int64_t{average} * GetCharScale() / 100,
                                                       -kLargestFontWidth, kLargestFontWidth));
    gi.SetLogFont(canvas, lf);
  }
  ApplyBiDiMode(canvas, defBiDiMode, toFormatCanvas, gi);
}

void TFontInfo::ApplyBiDiMode(TCanvas& canvas, TLMBiDiMode defBiDiMode, bool toFormatCanvas,
                              TLMGraphicInterface& graphicInterface) const {
  // The style's own direction wins; the default passed in counts only when the style leaves it
  // unspecified.
  const TLMBiDiMode mode = GetBiDiMode() != lmbdUnspecified ? GetBiDiMode() : defBiDiMode;
  const TLMStyle* sheet = GetLMStyle();
  // A style without a style sheet has no units of its own to convert from, so its spacing is
  // converted as pixels.
  int extra = sheet ? sheet->GetAsPixels(GetCharSpacing())
                    : TLMStyle::GetAsPixelsEx(GetCharSpacing(), lmstuPixels);
  // Coordinates on the format canvas are FormatCanvasScale times larger, so the spacing must grow
  // with them or measured widths would come out too small.
  if (toFormatCanvas) extra = SaturateToInt32(int64_t{extra} * FormatCanvasScale);
  graphicInterface.SetTextCharacterExtra(canvas, extra);
  // A stated direction replaces the whole alignment value, whereas an unspecified one clears just
  // the reading-order bit and keeps the other flags.
  if (mode == lmbdLeftToRight)
    graphicInterface.SetTextAlign(canvas, 0);
  else if (mode == lmbdRightToLeft)
    graphicInterface.SetTextAlign(canvas, TA_RTLREADING);
  else if (const uint32_t align = graphicInterface.GetTextAlign(canvas);
           align != GDI_ERROR && (align & TA_RTLREADING) != 0)
    // Text of no given order reads left to right: a right-to-left paragraph drawn before it on
    // this canvas must not turn it.
    graphicInterface.SetTextAlign(canvas, align & ~uint32_t{TA_RTLREADING});
}

void TFontInfo::ApplyColor(TCanvas& canvas, const TLMStyle& lmStyle, TLMTextDrawStates drawState,
                           bool printing, TLMColorMode colorMode) const {
  ApplyTextColor(canvas, lmStyle, drawState, printing, colorMode);
  ApplyBackColor(canvas, lmStyle, drawState, printing, colorMode);
}

void TFontInfo::ApplyTextColor(TCanvas& canvas, const TLMStyle& lmStyle,
                               TLMTextDrawStates drawState, bool printing,
                               TLMColorMode colorMode) const {
  TFont& font = canvas.GetFont();
  const bool hover = drawState.Contains(lmtsHover);
  const bool disabled =
      drawState.Contains(lmtstControlDisabled) && lmStyle.GetDisabledFontColor() != clNone;
  // The hover underline is put on the canvas font here, and Draw later finds it in the font's
  // style. For a scaled style nothing is set, and Draw checks the hover effect itself.
  if (hover && GetHoverEffects().Contains(lmheUnderline) && CanApplyToCanvasFont())
    font.SetStyle(font.GetStyle() + TFontStyles{TFontStyle::fsUnderline});
  TColor color;
  // The first state that applies decides: selection, then hover, then printing, then the plain
  // screen colour. A selected run therefore does not take the disabled colour unless the style
  // sheet's selection colour is that colour.
  if (drawState.Contains(lmtsSelected)) {
    color = drawState.Contains(lmtsControlFocused) ? lmStyle.GetSelTextColor()
                                                   : lmStyle.GetInactiveSelTextColor();
    // A selection text colour of clNone means selected text keeps the style's own colour and only
    // its background changes.
    if (color == clNone) color = GetColor();
  } else if (hover) {
    if (disabled) {
      color = lmStyle.GetDisabledFontColor();
    } else {
      color = lmStyle.EffectiveHoverColor(GetHoverColor());
      if (color == clNone) color = GetColor();
    }
  } else if (printing) {
    // The body is empty because the call has already stored the colour when it returns true.
    if (PrintedInColorMode(GetColor(), colorMode, color)) {
    } else if (colorMode == lmcmBlackAndWhite) {
      // Without a background, white text stays white and anything else prints black. With one, the
      // lighter of the two becomes white, and ApplyBackColor makes the opposite choice. At equal
      // grey levels, say 200 and 200, >= makes the text white while < makes the background black,
      // so the two never merge.
      if (GetBackColor() == clNone)
        color = ColorToRGB(SystemColorToPrinterColor(GetColor())) == kWhite ? kWhite : kBlack;
      else
        color =
            GrayLevelOfPrinted(GetColor()) >= GrayLevelOfPrinted(GetBackColor()) ? kWhite : kBlack;
    } else if (colorMode == lmcmBlackOnWhite) {
      color = kBlack;
    } else {
      // For any other mode the canvas font keeps the colour it already has; ApplyBackColor
      // likewise keeps the brush colour.
      return;
    }
  } else {
    color = disabled ? lmStyle.GetDisabledFontColor() : GetColor();
  }
  font.SetColor(color);
}

void TFontInfo::ApplyBackColor(TCanvas& canvas, const TLMStyle& lmStyle,
                               TLMTextDrawStates drawState, bool printing,
                               TLMColorMode colorMode) const {
  TBrush& brush = canvas.GetBrush();
  TColor color;
  if (drawState.Contains(lmtsSelected)) {
    brush.SetStyle(TBrushStyle::bsSolid);
    color = drawState.Contains(lmtsControlFocused) ? lmStyle.GetSelColor()
                                                   : lmStyle.GetInactiveSelColor();
  } else if (drawState.Contains(lmtsHover)) {
    // The hover background is used as it is: clNone gives no background, not the style's ordinary
    // one.
    color = GetHoverBackColor();
  } else if (printing) {
    if (PrintedInColorMode(GetBackColor(), colorMode, color)) {
    } else if (colorMode == lmcmBlackAndWhite) {
      if (GetBackColor() == clNone)
        color = clNone;
      else
        color =
            GrayLevelOfPrinted(GetColor()) < GrayLevelOfPrinted(GetBackColor()) ? kWhite : kBlack;
    } else if (colorMode == lmcmBlackOnWhite) {
      // The text is forced to black in this mode, so a dark background would hide it; it is
      // dropped instead.
      color = clNone;
    } else {
      color = brush.GetColor();
    }
  } else {
    color = GetBackColor();
  }
  brush.SetColor(color);
  // A clear brush makes the text go out transparently, and Draw reads that style through
  // IsBrushClear to decide whether there is a background to fill.
  brush.SetStyle(color == clNone ? TBrushStyle::bsClear : TBrushStyle::bsSolid);
}

// Measures the font now selected in the canvas and returns a positive height, which Apply negates.
// It returns 0 for a style that is neither subscript nor superscript.
int TFontInfo::GetSubSuperScriptHeight(TCanvas& canvas,
                                       TLMGraphicInterface& graphicInterface) const {
  if (GetSubSuperScriptType() == lmsssNormal) return 0;
  const std::vector<uint8_t> block = GetOutlineTextMetricsBlock(canvas, graphicInterface);
  // The magnitude is taken before rounding, where every height has one.
  if (block.empty()) return RoundToInt32(std::fabs(canvas.GetFont().GetHeight() * 2 / 3.0));
  // The structure is a view into the block's bytes, so the block must stay alive as long as it is
  // read.
  const auto& otm = *reinterpret_cast<const OUTLINETEXTMETRICW*>(block.data());
  const int size = GetSubSuperScriptType() == lmsssSubscript ? otm.otmptSubscriptSize.y
                                                             : otm.otmptSuperscriptSize.y;
  // A third of the text height is the floor, for fonts that report a tiny script size: with a
  // height of 30 and a reported size of 4 the result is 10.
  return std::max<int>(size, otm.otmTextMetrics.tmHeight / 3);
}

// ---- Drawing ----

namespace {

// What Draw passes on to its parts.
struct TRunGeometry {
  // Held by reference: the geometry is valid only while Draw's own string argument is.
  const TLMRawByteString& s;
  int chars;
  bool unicode;
  // The width covers the whole run including the space at its left, so the text itself has width -
  // spaceAtLeft. The top is already shifted for a turned baseline, and therefore differs from
  // Draw's top argument.
  int spaceAtLeft, left, top, width, height, textWidth, spaceCount;
  bool bidi;
  int leftNoExpIndex, rightNoExpIndex;
};

// Output with explicit glyph positions; false when it declined (plain output follows).
bool TextOutPositioned(TCanvas& canvas, TCanvas* refCanvas, const TRunGeometry& run,
                       bool previewCorrection, bool forMetafile, TLMGraphicInterface& gi) {
  if (run.chars == 0) return false;
  const void* str = run.s.data();
  if (refCanvas) {
    std::unique_ptr<TCustomLMGlyphDXData> data;
    {
      // The drawing font is lent to the reference canvas just for this measurement. The inner
      // scope ends the loan before the drawing canvas is scaled, and also if the measurement
      // throws.
      TLMCanvasStoreFontParams fontState;
      gi.CopyCanvasFont(canvas, *refCanvas, fontState);
      TScopeUndo undoFont([&] { gi.FinalizeCopyCanvasFont(canvas, *refCanvas, fontState); });
      data = gi.GetGlyphDX(*refCanvas, str, run.chars, run.spaceCount,
                           ScaleToFormatCanvas(run.width - run.spaceAtLeft - run.textWidth, true),
                           run.unicode, run.bidi || ForceBiDiOnRefCanvas, true, false,
                           run.leftNoExpIndex, run.rightNoExpIndex);
    }
    TLMCanvasStoreTransformParams transform;
    // From here to the end of the block the canvas works in format units, so every coordinate
    // passed must be scaled up as well. Mixing in a plain pixel value would misplace the text.
    gi.ScaleCanvasTransform(canvas, transform, FormatCanvasScale);
    TScopeUndo undoTransform([&] { gi.RestoreCanvasTransform(canvas, transform); });
    gi.TextOutWithDX(canvas, ScaleToFormatCanvas(run.left + run.spaceAtLeft, true),
                     ScaleToFormatCanvas(run.top, true), str, run.chars, run.unicode, forMetafile,
                     *data);
    return true;
  }
  int textWidth = run.textWidth;
  std::unique_ptr<TCustomLMGlyphDXData> data;
  const int room = run.width - run.spaceAtLeft;
  int extra = 0;
  {
    const TLMUprightMeasuring upright(canvas, gi);
    // The width handed in may come from formatting, so for preview correction the text is measured
    // again on the canvas that will show it.
    if (previewCorrection)
      textWidth = gi.TextSize(canvas, str, run.chars, run.unicode, run.bidi).cx;
    // A measurement of a text with an extreme character extra may be anything.
    extra = SaturateToInt32(std::max<int64_t>(0, int64_t{room} - textWidth));
    data = gi.GetGlyphDX(canvas, str, run.chars, run.spaceCount, extra, run.unicode, run.bidi, true,
                         false, run.leftNoExpIndex, run.rightNoExpIndex);
  }
  const bool spread =
      run.spaceCount > 0 || run.spaceCount == TLMGraphicInterface::SpreadOverAllCharacters;
  // The width the advances already fill. With room 180, text 150 and 3 spaces, the 30 extra pixels
  // go to the spaces and 180 is used; with no spaces nothing takes them and 150 is used.
  const int used = extra > 0 && spread ? room : textWidth;
  if (previewCorrection) {
    // Text without spaces that fits exactly needs no adjustment, so it is left to plain output.
    if (used == room && run.spaceCount == 0) return false;
    // The advances must cover every character; a shaped text gives its order with them.
    if (static_cast<int>(data->PDX.size()) >= run.chars) {
      const uint32_t* order = nullptr;
      if (const auto* win = dynamic_cast<const TLMWinGlyphDXData*>(data.get());
          win && static_cast<int>(win->POrder.size()) >= run.chars)
        order = win->POrder.data();
      // Shares the remaining difference among the characters. It may be negative: text measured at
      // 190 in a room of 180 has -10 to distribute, which squeezes it into place.
      TLMGraphicInterface::DistributeSpacingToDX(str, run.chars, run.unicode, data->PDX.data(),
                                                 SaturateToInt32(int64_t{room} - used),
                                                 run.leftNoExpIndex,
                                                 run.rightNoExpIndex, order);
    }
  }
  gi.TextOutWithDX(canvas, run.left + run.spaceAtLeft, run.top, str, run.chars, run.unicode,
                   forMetafile, *data);
  return true;
}

// Marks centred on the spaces and non-breaking spaces of the run.
void DrawSpecialCharacterMarks(TCanvas& canvas, TCanvas* refCanvas, const TRunGeometry& run,
                               const TLMStyle& lmStyle, TLMTextDrawStates drawState, bool printing,
                               bool forMetafile, TLMGraphicInterface& gi) {
  // Printed pages carry no marks, but a run laid out on a reference canvas does get them even with
  // Printing set.
  if ((printing && !refCanvas) || run.s.empty()) return;
  const bool scaled = refCanvas != nullptr;
  TCanvas& measure = scaled ? *refCanvas : canvas;
  TLMCanvasStoreFontParams fontState;
  TLMCanvasStoreTransformParams transform;
  if (scaled) {
    gi.CopyCanvasFont(canvas, *refCanvas, fontState);
    gi.ScaleCanvasTransform(canvas, transform, FormatCanvasScale);
  }
  // The marks are written on the drawing canvas, so its font carries their colour.
  TFont& font = canvas.GetFont();
  const TColor savedColor = font.GetColor();
  // Created only after the font copy and the scaling, so it undoes steps that really happened. It
  // covers each way out of the function, exceptions included.
  TScopeUndo undo([&] {
    font.SetColor(savedColor);
    if (scaled) {
      gi.FinalizeCopyCanvasFont(canvas, *refCanvas, fontState);
      gi.RestoreCanvasTransform(canvas, transform);
    }
  });
  // In a selection the marks keep the selected text colour, since the special colour might not
  // show against the selection background.
  if (!drawState.Contains(lmtsSelected) && lmStyle.GetSpecialCharactersColor() != clNone)
    font.SetColor(lmStyle.GetSpecialCharactersColor());

  // The same extra width and space count as for the text are passed, so the marks follow the
  // spaces where justification has moved them.
  std::unique_ptr<TCustomLMGlyphDXData> data =
      gi.GetGlyphDX(measure, run.s.data(), run.chars, run.spaceCount,
                    ScaleToFormatCanvas(run.width - run.textWidth - run.spaceAtLeft, scaled),
                    run.unicode, run.bidi, false, true, run.leftNoExpIndex, run.rightNoExpIndex);
  const int x0 = ScaleToFormatCanvas(run.left + run.spaceAtLeft, scaled);
  const int top = ScaleToFormatCanvas(run.top, scaled);
  const bool spaces = ShownSpecialCharacters.Contains(lmscSpace);
  const bool nbsps = ShownSpecialCharacters.Contains(lmscNBSP);
  const int n =
      std::min({run.chars, static_cast<int>(data->PXL.size()), static_cast<int>(data->PXR.size())});
  // -1 means not measured yet; each mark's width is then measured once per run, at its first use.
  int widths[2] = {-1, -1};  // of the space mark and the non-breaking-space mark
  TBrush& brush = canvas.GetBrush();
  for (int i = 0; i < n; ++i) {
    if (data->PXL[i] < 0) continue;
    // The cast to unsigned char matters for 8-bit text: where char is signed, 160 would read as
    // -96 and no non-breaking space would be found.
    const unsigned code = run.unicode ? reinterpret_cast<const uint16_t*>(run.s.data())[i]
                                      : static_cast<unsigned char>(run.s[i]);
    int kind;
    if (code == 32 && spaces)
      kind = 0;
    else if (code == 160 && nbsps)
      kind = 1;
    else
      continue;
    const wchar_t mark = kind == 0 ? L'\u00B7' : L'\u00B0';
    if (widths[kind] < 0) widths[kind] = gi.TextWidth(measure, std::wstring(1, mark));
    const TColor brushColor = brush.GetColor();
    const TBrushStyle brushStyle = brush.GetStyle();
    brush.SetStyle(TBrushStyle::bsClear);
    // Coordinates of a text with an extreme character extra may lie anywhere.
    const int64_t x =
        int64_t{x0} + data->PXL[i] + (int64_t{data->PXR[i]} - data->PXL[i] - widths[kind]) / 2;
    // The mark is centred in its space: with x0 100, a space from 40 to 50 and a mark 4 wide, x is
    // 100 + 40 + (10 - 4) / 2 = 143. The clear brush keeps it from painting over the background.
    gi.TextOut(canvas, SaturateToInt32(x), top, &mark, 1, true, forMetafile);
    brush.SetColor(brushColor);
    brush.SetStyle(brushStyle);
  }
}

}  // namespace

// Expects the font and brush that Apply and ApplyColor have set. It removes the font's underline,
// paints the background and text, adds marks, fills the space at the left, then draws the
// underline and overline itself. The order matters: each step relies on the brush and font state
// left by the one before.
void TFontInfo::Draw(const TLMRawByteString& s, TCanvas& canvas, int thisStyleNo, int spaceAtLeft,
                     int left, int top, int width, int height, int textWidth, int spaceCount,
                     TLMStyle& lmStyle, TLMTextDrawStates drawState, bool printing,
                     bool previewCorrection, bool forMetafile, TLMColorMode colorMode,
                     TLMBiDiMode defBiDiMode, TCanvas* refCanvas,
                     TLMGraphicInterface& graphicInterface, int leftNoExpIndex,
                     int rightNoExpIndex) const {
  TLMGraphicInterface& gi = graphicInterface;
  // A reference canvas that is the drawing canvas itself would be scaled and have its font copied
  // onto itself, so it counts as none.
  if (refCanvas == &canvas) refCanvas = nullptr;
  TFont& font = canvas.GetFont();
  const bool canvasFont = CanApplyToCanvasFont();
  const bool hidden = GetOptions().Contains(lmteoHidden);
  const bool hover = drawState.Contains(lmtsHover);
  const TFontStyles underlined{TFontStyle::fsUnderline};
  // Read before the underline is taken off, as this value decides both whether a line is drawn and
  // whether the font gets its underline back at the end.
  const bool fontUnderlined = font.GetStyle().Contains(TFontStyle::fsUnderline);
  // For a canvas font the font's style already includes any hover underline from ApplyTextColor. A
  // scaled font was selected without an underline, so the style and the hover effects are asked
  // directly.
  const bool underline = canvasFont
                             ? fontUnderlined || hidden
                             : GetStyle().Contains(TFontStyle::fsUnderline) ||
                                   (hover && GetHoverEffects().Contains(lmheUnderline)) || hidden;
  // The text goes out without the font's own underline: the line is drawn below, over the
  // whole run, in its own kind and colour.
  if ((underline || spaceAtLeft != 0) && canvasFont) font.SetStyle(font.GetStyle() - underlined);

  if (GetBiDiMode() != lmbdUnspecified) defBiDiMode = GetBiDiMode();
  const int charExtra = gi.GetTextCharacterExtra(canvas);
  // On a scaled reference canvas the text keeps its top.
  std::optional<TLMTurnedBaseline> baseline;
  if (!refCanvas) baseline.emplace(canvas, gi);
  // Only the text is shifted; the background and the lines below are placed from the unshifted
  // top.
  const int textTop = top + (baseline ? baseline->Dy() : 0);
  const TRunGeometry run{s,
                         CharacterCount(s, GetUnicode()),
                         GetUnicode(),
                         spaceAtLeft,
                         left,
                         textTop,
                         width,
                         height,
                         textWidth,
                         spaceCount,
                         defBiDiMode != lmbdUnspecified,
                         leftNoExpIndex,
                         rightNoExpIndex};

  bool positioned;
  // Explicit positions are needed for printing, for a reference canvas and for justified text,
  // such as 3 spaces with text 150 wide in a run of 180. Otherwise they serve only character
  // spacing that the plain output call cannot handle.
  if (printing || refCanvas ||
      ((spaceCount > 0 || spaceCount == TLMGraphicInterface::SpreadOverAllCharacters) &&
       textWidth != width))
    positioned = true;
  else if (charExtra != 0)
    positioned = !gi.DoesTextOutSupportSpacing(run.chars, run.bidi);
  else
    positioned = false;

  bool drawn = false;
  // A turned canvas gets the background the text would have written opaquely: Wine writes no
  // background under a turned transform (a selection in a turned cell showed no colour).
  if (positioned || (baseline && baseline->Turned())) {
    // Once the whole run is filled, the brush is cleared so that the text goes out transparently
    // and does not paint the background again. The clear pen keeps an outline off the rectangle.
    if (!IsBrushClear(canvas) && !refCanvas) {
      canvas.GetPen().SetStyle(TPenStyle::psClear);
      gi.FillRect(canvas, TRect{left, top, left + width, top + height});
      canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
      canvas.GetPen().SetStyle(TPenStyle::psSolid);
    }
    if (positioned)
      drawn = TextOutPositioned(canvas, refCanvas, run, previewCorrection, forMetafile, gi);
  }
  // Also reached when TextOutPositioned declined, as it does for empty text.
  if (!drawn)
    gi.TextOut(canvas, left + spaceAtLeft, textTop, s.data(), run.chars, GetUnicode(), forMetafile);

  if (drawState.Contains(lmtsSpecialCharacters) &&
      (ShownSpecialCharacters.Contains(lmscSpace) || ShownSpecialCharacters.Contains(lmscNBSP)))
    DrawSpecialCharacterMarks(canvas, refCanvas, run, lmStyle, drawState, printing, forMetafile,
                              gi);

  // Text output starts to the right of this space, so its background has to be filled separately.
  // If the whole run was filled above, the brush is clear and the fill is skipped.
  if (spaceAtLeft != 0 && (!printing || refCanvas)) {
    // An empty selected run has no selected text, so its left space is painted in the unselected
    // colours.
    if (drawState.Contains(lmtsSelected) && s.empty())
      lmStyle.ApplyStyleColor(canvas, thisStyleNo, drawState - TLMTextDrawStates{lmtsSelected},
                              printing, colorMode);
    if (!IsBrushClear(canvas))
      gi.FillRect(canvas, TRect{left, top, left + spaceAtLeft, top + height});
  }
  // The brush is not restored on return; a caller that wants a background for the next run must
  // apply its colours again.
  canvas.GetBrush().SetStyle(TBrushStyle::bsClear);

  // Lines, placed from the font's outline metrics when it has them.
  std::vector<uint8_t> block;
  bool blockRead = false;
  // The metrics are read at first need and shared by the underline and the overline. A separate
  // flag records the read because a font without outline metrics leaves the block empty and would
  // otherwise be queried twice.
  auto metrics = [&]() -> const OUTLINETEXTMETRICW* {
    if (!blockRead) {
      block = GetOutlineTextMetricsBlock(canvas, gi);
      blockRead = true;
    }
    return block.empty() ? nullptr : reinterpret_cast<const OUTLINETEXTMETRICW*>(block.data());
  };
  const bool lineWanted = underline || font.GetStyle().Contains(TFontStyle::fsUnderline);
  if (lineWanted && (underline || spaceAtLeft != 0)) {
    TColor lineColor = font.GetColor();
    // Later choices override earlier ones: the font colour, then the style's underline colour,
    // then the hover underline colour. Selected text keeps the font colour so that the line
    // matches it.
    if (!drawState.Contains(lmtsSelected)) {
      if (GetUnderlineColor() != clNone) lineColor = GetUnderlineColor();
      if (hover && GetHoverUnderlineColor() != clNone) lineColor = GetHoverUnderlineColor();
    }
    int y, lineWidth;
    if (const OUTLINETEXTMETRICW* m = metrics()) {
      // The underscore position is measured upward from the baseline and is normally negative, so
      // subtracting it moves the line down: ascent 15, size 2 and position -2 give 15 + 1 + 2 = 18
      // below the top.
      const int y0 = m->otmTextMetrics.tmAscent + static_cast<int>(m->otmsUnderscoreSize / 2) -
                     m->otmsUnderscorePosition;
      // With a reference canvas the metrics are in format units and must be scaled back before
      // they are added to pixel coordinates.
      y = top + UnscaleFromFormatCanvas(y0, refCanvas != nullptr);
      lineWidth =
          UnscaleFromFormatCanvas(static_cast<int>(m->otmsUnderscoreSize), refCanvas != nullptr);
    } else {
      lineWidth = GetLineWidthForFontSize(font.GetSize());
      // Without outline metrics the line sits at the bottom of the run: top 10, height 20 and line
      // width 2 give y 29.
      y = SaturateToInt32(int64_t{top} + height - lineWidth / 2);
    }
    // The hidden-text mark takes the place of an ordinary underline, in the font colour and not in
    // the underline colour chosen above.
    if (hidden)
      DrawHiddenTextUnderline(canvas, font.GetColor(), left, left + width, y, gi);
    else
      DrawUnderline(canvas, GetUnderlineType(), lineColor, left, left + width, y, lineWidth, gi);
    // Drawing a line may leave the pen in another style, so it is set back to solid for whatever
    // comes next.
    canvas.GetPen().SetStyle(TPenStyle::psSolid);
  }
  if (GetStyleEx().Contains(lmfsOverline)) {
    const OUTLINETEXTMETRICW* m = metrics();
    const int lineWidth =
        m ? UnscaleFromFormatCanvas(static_cast<int>(m->otmsUnderscoreSize), refCanvas != nullptr)
          : GetLineWidthForFontSize(font.GetSize());
    DrawUnderline(canvas, lmutNormal, font.GetColor(), left, left + width, top - lineWidth / 2,
                  lineWidth, gi);
    canvas.GetPen().SetStyle(TPenStyle::psSolid);
  }
  // Only an underline the canvas font had comes back: a hidden-text mark is no reason to
  // leave the font underlined for whatever is drawn next.
  if (fontUnderlined && canvasFont) font.SetStyle(font.GetStyle() + underlined);
}

}  // namespace lectara
