// The style sheet's entry points for applying text styles and drawing styled text and text
// backgrounds, each with the event that may replace the default.
#include "styles/LMStyle.h"

#include "foundation/LMFuncs.Units.h"
#include "foundation/LMProfile.h"
#include "styles/LMGrIn.h"

namespace lectara {

namespace {

// Applies text styles to a canvas and draws text and its background, offering each step to an
// event handler first. Each entry point starts with doDefault true; a handler that clears it
// replaces the default work, except that simple backgrounds are still painted. The three colour
// entry points share one helper, told by TColorParts what to set. DrawSelectedStyleText narrows
// the clip region to the selected range and then draws through DrawStyleText, while DrawTextBack
// prepares the brush through ApplyStyleBackColor. The drawing events get their item context from
// fields of the sheet, written just before the handler is called.
enum class TColorParts : uint8_t { Both, Back, Text };

// A handler that clears doDefault takes over all the requested parts at once; there is no way to
// take one and leave the other to the default. The style is looked up only after the handler has
// declined.
void ApplyColorParts(TLMStyle& sheet, TCanvas& canvas, int styleNo, TLMTextDrawStates drawState,
                     bool printing, TLMColorMode colorMode, TColorParts parts) {
  bool doDefault = true;
  if (sheet.OnApplyStyleColor) {
    // A request for both parts raises one event with a set of two, not two events, so a handler
    // must test the set for membership rather than compare it with a single part.
    const TLMColoredParts applyTo = parts == TColorParts::Both ? TLMColoredParts{lmcpBack, lmcpText}
                                    : parts == TColorParts::Back ? TLMColoredParts{lmcpBack}
                                                                 : TLMColoredParts{lmcpText};
    sheet.OnApplyStyleColor(&sheet, canvas, styleNo, drawState, applyTo, doDefault);
  }
  if (!doDefault) return;
  const TFontInfo& style = *sheet.GetTextStyles().Items(styleNo);
  switch (parts) {
    case TColorParts::Both:
      style.ApplyColor(canvas, sheet, drawState, printing, colorMode);
      break;
    case TColorParts::Back:
      style.ApplyBackColor(canvas, sheet, drawState, printing, colorMode);
      break;
    case TColorParts::Text:
      style.ApplyTextColor(canvas, sheet, drawState, printing, colorMode);
      break;
  }
}

}  // namespace

// The default path passes toFormatCanvas on to the style, which sizes the font itself. Only a font
// chosen by a handler is scaled here, so the two branches must stay exclusive or the height would
// be scaled twice.
void TLMStyle::ApplyStyle(TCanvas& canvas, int styleNo, TLMBiDiMode defBiDiMode,
                          bool canUseCustomPPI, bool canUseFontQuality,
                          PLMExtraFontInfo extraFontInfo, bool ignoreSubSuperScript,
                          bool toFormatCanvas) {
  profile::Count(profile::pcApplyStyle);
  bool doDefault = true;
  if (OnApplyStyle) OnApplyStyle(this, canvas, styleNo, doDefault);
  if (doDefault) {
    FTextStyles->Items(styleNo)->Apply(canvas, defBiDiMode, canUseCustomPPI, canUseFontQuality,
                                       extraFontInfo, ignoreSubSuperScript, toFormatCanvas, *this);
    // Raised only after the default has run: a handler that replaced the default in OnApplyStyle
    // gets no second call here.
    if (OnAfterApplyStyle) OnAfterApplyStyle(this, canvas, styleNo);
  } else if (toFormatCanvas) {
    // The handler chose a screen-sized font; the format canvas lays text out larger.
    TFont& font = canvas.GetFont();
    // Multiplying keeps the sign of the height, so a height given as negative stays negative on
    // the format canvas.
    font.SetHeight(font.GetHeight() * FormatCanvasScale);
  }
}

void TLMStyle::ApplyStyleColor(TCanvas& canvas, int styleNo, TLMTextDrawStates drawState,
                               bool printing, TLMColorMode colorMode) {
  ApplyColorParts(*this, canvas, styleNo, drawState, printing, colorMode, TColorParts::Both);
}

// DrawTextBack calls this too, so OnApplyStyleColor is also raised while a background is painted,
// with lmcpBack as the only part.
void TLMStyle::ApplyStyleBackColor(TCanvas& canvas, int styleNo, TLMTextDrawStates drawState,
                                   bool printing, TLMColorMode colorMode) {
  ApplyColorParts(*this, canvas, styleNo, drawState, printing, colorMode, TColorParts::Back);
}

void TLMStyle::ApplyStyleTextColor(TCanvas& canvas, int styleNo, TLMTextDrawStates drawState,
                                   bool printing, TLMColorMode colorMode) {
  ApplyColorParts(*this, canvas, styleNo, drawState, printing, colorMode, TColorParts::Text);
}

void TLMStyle::DrawStyleText(const TLMRawByteString& s, TCanvas& canvas, int itemNo,
                             int offsetInItem, int styleNo, TPersistent* lmData, int spaceAtLeft,
                             int left, int top, int width, int height, int textWidth,
                             int spaceCount, TLMTextDrawStates drawState, bool printing,
                             bool previewCorrection, bool forMetafile, TLMColorMode colorMode,
                             TLMBiDiMode defBiDiMode, TCanvas* refCanvas, int leftNoExpIndex,
                             int rightNoExpIndex) {
  bool doDefault = true;
  if (OnDrawStyleText) {
    // The event has no parameters for these three, so the handler reads them from the sheet. They
    // are set only when a handler is assigned and are not reset afterwards: they describe the
    // current item only during the call.
    ItemNo = itemNo;
    LMData = lmData;
    OffsetInItem = offsetInItem;
    OnDrawStyleText(this, s, canvas, styleNo, spaceAtLeft, left, top, width, height, textWidth,
                    spaceCount, drawState, printing, previewCorrection, forMetafile, colorMode,
                    defBiDiMode, refCanvas, leftNoExpIndex, rightNoExpIndex, doDefault);
  }
  if (!doDefault) return;
  FTextStyles->Items(styleNo)->Draw(s, canvas, styleNo, spaceAtLeft, left, top, width, height,
                                    textWidth, spaceCount, *this, drawState, printing,
                                    previewCorrection, forMetafile, colorMode, defBiDiMode,
                                    refCanvas, *FGraphicInterface, leftNoExpIndex, rightNoExpIndex);
}

// Draws the whole string in its selected state but clipped to the selected characters, so the
// glyphs keep the positions they have in the unselected text. The caller's clip region is put back
// on the normal way out and when an exception passes through.
void TLMStyle::DrawSelectedStyleText(const TLMRawByteString& s, TCanvas& canvas, int itemNo,
                                     int offsetInItem, int styleNo, TPersistent* lmData,
                                     int spaceAtLeft, int left, int top, int width, int height,
                                     int textWidth, int spaceCount, TLMTextDrawStates drawState,
                                     bool printing, bool previewCorrection, bool forMetafile,
                                     TLMColorMode colorMode, TLMBiDiMode defBiDiMode,
                                     TCanvas* refCanvas, int index1, int index2, int leftNoExpIndex,
                                     int rightNoExpIndex) {
  TLMGraphicInterface& gi = *FGraphicInterface;
  const TFontInfo& style = *FTextStyles->Items(styleNo);
  // The string holds raw bytes. Unicode text has two bytes to a unit, so 10 bytes give a length of
  // 5; other text counts its bytes.
  const int length = static_cast<int>(style.GetUnicode() ? s.size() / 2 : s.size());
  const bool rtl = defBiDiMode != lmbdUnspecified || style.GetBiDiMode() != lmbdUnspecified;
  // Measured on the format canvas only when there is one besides the drawing canvas; with
  // none the drawing canvas measures for itself.
  const bool scaled = refCanvas != nullptr && refCanvas != &canvas;
  // The positions below are scaled under the same flag that picks this canvas, so measuring and
  // coordinates stay in one unit.
  TCanvas& measure = scaled ? *refCanvas : canvas;
  const int sTop = ScaleToFormatCanvas(top, scaled);
  const int sLeft = ScaleToFormatCanvas(left, scaled);
  // A draw item laid out at the end of the integer range (below a break or beside a picture as
  // large as the integers go) has edges past it: the sums stay at the range's end.
  const int sTextLeft = ScaleToFormatCanvas(SaturateToInt32(int64_t{left} + spaceAtLeft), scaled);
  const int sHeight = ScaleToFormatCanvas(height, scaled);

  // Saved before anything narrows the region; the handle and its validity flag go together to
  // RestoreClipRgn.
  HRGN rgn = nullptr;
  bool rgnValid = false;
  gi.GetClipRgn(canvas, rgn, rgnValid);
  try {
    bool nonEmpty;
    {
      TLMCanvasStoreTransformParams transform;
      TLMCanvasStoreFontParams fontState;
      int measuredWidth = textWidth;
      if (scaled) {
        // The range is computed in format canvas units, so the drawing canvas takes on a matching
        // transform and font for that time. Both are undone before the text is drawn, because
        // DrawStyleText is given the unscaled coordinates.
        gi.ScaleCanvasTransform(canvas, transform, FormatCanvasScale);
        gi.CopyCanvasFont(*refCanvas, canvas, fontState);
      } else if (previewCorrection) {
        // With no separate format canvas, preview correction replaces the passed textWidth by the
        // width this canvas really gives.
        measuredWidth = gi.TextSize(canvas, s.data(), length, style.GetUnicode(), rtl).cx;
      }
      try {
        // The slack left in the item: a width of 200 with 10 at the left and 150 of text leaves
        // 40, scaled afterwards if needed.
        const int extra = ScaleToFormatCanvas(
            SaturateToInt32(int64_t{width} - spaceAtLeft - measuredWidth), scaled);
        // The indexes come in counted from 1 and go on counted from 0: index1 = 3 and index2 = 6
        // are passed as 2 and 5.
        nonEmpty = gi.ApplyTextRangeRegion(
            canvas, measure, s.data(), length, spaceCount, extra, style.GetUnicode(), rtl,
            index1 - 1, index2 - 1, sLeft, sTextLeft, sTop,
            SaturateToInt32(int64_t{sTop} + sHeight), leftNoExpIndex, rightNoExpIndex);
      } catch (...) {
        // The font and transform are undone here, and the rethrow lets the outer handler restore
        // the clip region last.
        if (scaled) {
          gi.FinalizeCopyCanvasFont(*refCanvas, canvas, fontState);
          gi.RestoreCanvasTransform(canvas, transform);
        }
        throw;
      }
      if (scaled) {
        gi.FinalizeCopyCanvasFont(*refCanvas, canvas, fontState);
        gi.RestoreCanvasTransform(canvas, transform);
      }
    }
    // With an empty region there is nothing to draw. The selected state is added to the caller's
    // states, not put in their place, and OnDrawStyleText sees it too.
    if (nonEmpty)
      DrawStyleText(s, canvas, itemNo, offsetInItem, styleNo, lmData, spaceAtLeft, left, top, width,
                    height, textWidth, spaceCount, drawState + TLMTextDrawStates{lmtsSelected},
                    printing, previewCorrection, forMetafile, colorMode, defBiDiMode, refCanvas,
                    leftNoExpIndex, rightNoExpIndex);
  } catch (...) {
    gi.RestoreClipRgn(canvas, rgn, rgnValid);
    throw;
  }
  gi.RestoreClipRgn(canvas, rgn, rgnValid);
}

void TLMStyle::DrawTextBack(TCanvas& canvas, int itemNo, int styleNo, TPersistent* lmData, int left,
                            int top, int width, int height, TLMTextDrawStates drawState,
                            bool printing, TLMColorMode colorMode) {
  bool doDefault = true;
  if (OnDrawTextBack) {
    // OffsetInItem is not set for this event and may still hold the value of an earlier text
    // drawing.
    ItemNo = itemNo;
    LMData = lmData;
    OnDrawTextBack(this, canvas, styleNo, left, top, width, height, drawState, doDefault);
  }
  // Simple backgrounds are the sheet's own business: a handler adds to them, never removes.
  if (!doDefault && FTextBackgroundKind != lmtbkSimple) return;
  // The style, or the colour handler, decides through the brush: a clear brush means a transparent
  // background, and the fill is skipped.
  ApplyStyleBackColor(canvas, styleNo, drawState, printing, colorMode);
  if (canvas.GetBrush().GetStyle() != TBrushStyle::bsClear)
    FGraphicInterface->FillRect(canvas, TRect{left, top, left + width, top + height});
}

}  // namespace lectara
