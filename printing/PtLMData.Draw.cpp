// Drawing one page of a printable copy on a printer or preview canvas: the page background,
// paragraph backs and borders, text backgrounds, then the draw items of the page.
#include "printing/PtLMData.h"

#include <algorithm>
#include <climits>

#include "document/LMItem.Rect.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "layout/DLines.h"
#include "layout/LMBack.h"
#include "layout/LMLineBreaker.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "styles/LMStyle.Borders.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.h"
#include "viewer/Lumetra.h"

namespace lectara {

namespace {

// The largest bitmap an item prints through: the bounds picture conversions use.
constexpr int32_t MaxBitmapSide = 32767;
// 1 << 26 is 67,108,864 pixels, or 256 MB at the 32 bits per pixel of the work bitmap. A side of
// 32767 therefore allows 2048 on the other (67,106,816) but not 2049 (67,139,583).
constexpr int64_t MaxBitmapPixels = int64_t{1} << 26;

// Zero and negative sizes fail as well, so callers can pass converted sizes without testing them
// first.
bool BitmapSizeValid(int32_t W, int32_t H) {
  return W >= 1 && H >= 1 && W <= MaxBitmapSide && H <= MaxBitmapSide &&
         int64_t{W} * H <= MaxBitmapPixels;
}

// Keeps a canvas locked while an item prints into the work bitmap.
class TCanvasLock {
 public:
  // Locking in the constructor and unlocking in the destructor releases the canvas even when the
  // item's printing throws.
  explicit TCanvasLock(TCanvas& Canvas) : FCanvas(Canvas) { FCanvas.Lock(); }
  ~TCanvasLock() { FCanvas.Unlock(); }
  // A copy would unlock the canvas a second time, so copying is ruled out.
  TCanvasLock(const TCanvasLock&) = delete;
  TCanvasLock& operator=(const TCanvasLock&) = delete;

 private:
  TCanvas& FCanvas;
};

}  // namespace

// Draws a visible background picture into a bitmap in screen pixels and scales that onto the page.
// The bitmap stays in FBackgroundBmp, from which DrawBackToBitmap later copies what lies behind an
// item. Without a picture, or when its size is not valid, the page gets a plain fill or nothing.
void TCustomPrintableLMData::DrawPageBackground(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview,
                                                TLMColorMode ColorMode) {
  TLMStyle* style = GetLMStyle();
  const TLMScreenAndDevice sad = GetPrinterSaD();
  const int32_t areaLeft = GetPrintableAreaLeft(GlobalPageNo);
  const int32_t areaTop = GetPrintableAreaTop(GlobalPageNo);
  TLMBackground* back = GetPageBackground();
  if (back && back->Visible()) {
    // A page does not scroll, so the scrolled style is turned into plain tiling. The change stays
    // in the background object after the call.
    if (back->Style == bsTiledAndScrolled) back->Style = bsTiled;
    const int32_t W = DeviceToScreenX(GetWidth(), sad);
    const int32_t H = DeviceToScreenY(GetContentHeightForPage(GlobalPageNo), sad);
    if (BitmapSizeValid(W, H)) {
      FBackgroundBmp = std::make_unique<TBitmap>();
      FBackgroundBmp->SetSize(W, H);
      back->Draw(FBackgroundBmp->GetCanvas(), Rect(0, 0, W, H), 0, 0, 0, 0, W, H, GetColor(), {},
                 style->GetGraphicInterface(), nullptr, nullptr);
      DrawGraphicScaled(Canvas, areaLeft, areaTop, -1, -1, &sad, *FBackgroundBmp, Preview,
                        style->GetGraphicInterface());
      // Leaves before the plain fill, which would cover the picture, and before the reset, which
      // would drop the bitmap that items still need.
      return;
    }
  }
  FBackgroundBmp.reset();
  const TColor color = GetColor();
  // The parent's own background, or the bare paper, must stay visible here.
  if (ParentDrawsBack || color == clNone) return;
  const TColor fill = GetBackColorForColorMode(color, ColorMode);
  Canvas.GetPen().SetColor(fill);
  Canvas.GetBrush().SetColor(fill);
  Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  // With no pen the fill gets no outline. The solid pen is put back below for later drawing.
  Canvas.GetPen().SetStyle(TPenStyle::psClear);
  style->GetGraphicInterface().FillRect(
      Canvas, Bounds(areaLeft, areaTop, GetWidth(), GetContentHeightForPage(GlobalPageNo)));
  Canvas.GetPen().SetStyle(TPenStyle::psSolid);
}

// Finds the page's draw items, paints the background, then walks the items twice: first paragraph
// and text backgrounds, then content. Two passes keep the background of a later item from covering
// content drawn before it. PaintBeforeItems and PaintAfterItems enclose both passes, and
// FDrawItem, FItemTop and FBackgroundBmp carry the state that DrawBackToBitmap needs meanwhile.
void TCustomPrintableLMData::DrawPage(int32_t PageNo, int32_t GlobalPageNo, TCanvas& Canvas,
                                      bool Preview, bool Correction) {
  TLMStyle* style = GetLMStyle();
  if (!style) RaiseLMError(TLMMessage::PrintableStyleNotAssigned);
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  const bool forMetafile = MetafileCompatibility();
  const TLMScreenAndDevice sad = GetPrinterSaD();
  const TLMColorMode colorMode = GetPrintColorMode();
  Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  // Drops the bitmap of an earlier page, since the background step below can be skipped and would
  // then leave the old one in use.
  FBackgroundBmp.reset();
  // In all three, -1 means none. pagePart is the index of the part with which the page begins when
  // its first item is split between pages.
  int32_t startNo = -1, endNo = -1, pagePart = -1;
  GetDrawItemsRange(PageNo, startNo, endNo, pagePart);
  int32_t minItemNo = 0, maxItemNo = -1;
  GetPrintableItemsRange(minItemNo, maxItemNo);
  const int32_t count = DrawItems->Count();
  // A range that reaches past the draw items makes the page count as empty. Both ends are reset
  // together, so no half-valid range is left.
  if (startNo >= count || endNo >= count) startNo = endNo = -1;
  const auto printable = [&](int32_t n) {
    const int32_t itemNo = DrawItems->Get(n)->ItemNo;
    return itemNo >= minItemNo && itemNo <= maxItemNo;
  };
  // The tests for negative numbers come first, so no draw item is fetched with -1. Example: with
  // items 3 to 7 on the page and a printable range of 5 to 9, item 3 lies outside, so this call
  // paints no background; item 7 lies inside, so lastPrintable is true.
  const bool firstPrintable = startNo < 0 || endNo < 0 || printable(startNo);
  if (firstPrintable) DrawPageBackground(Canvas, GlobalPageNo, Preview, colorMode);
  PaintBeforeItems(Canvas, GlobalPageNo, Preview, Correction, firstPrintable);
  const auto lastPrintable = [&] { return endNo < 0 || printable(endNo); };
  // An empty page still gets its background and both paint hooks; just the item passes are left
  // out.
  if (!PageExists(PageNo) || startNo < 0 || endNo < 0) {
    FBackgroundBmp.reset();
    PaintAfterItems(Canvas, GlobalPageNo, Preview, lastPrintable());
    return;
  }
  const int32_t areaLeft = GetPrintableAreaLeft(GlobalPageNo);
  TCustomLMData* source = GetSourceLMDataForPrinting();
  TCustomLumetra* viewer = Control();
  // One bitmap serves the items that print through a bitmap and is resized for each, so it can
  // still hold the pixels of the item before.
  auto work = std::make_unique<TBitmap>();
  // Answers nullptr for a multi-part item without parts too, so such an item is handled as a
  // whole.
  const auto multiWithParts = [&](int32_t n) {
    auto* m = dynamic_cast<TLMMultiDrawItemInfo*>(DrawItems->Get(n));
    return m && m->PartCount() > 0 ? m : nullptr;
  };
  // The part drawn for draw item i: the page's part for its first, part 0 for a split item
  // that ends the page, else the whole item.
  const auto partOf = [&](int32_t i, int32_t part) {
    // The test against startNo matters when one split item fills the page: if the page shows its
    // part 2, it must keep 2 and not fall back to 0.
    if (i == endNo && i != startNo && multiWithParts(i)) return 0;
    return part;
  };
  // Draw items of one item, such as the lines of a wrapped text, stay in one group. The startNo
  // test comes first, so i - 1 cannot fall before the page.
  const auto groupStart = [&](int32_t i) {
    TCustomLMItemInfo* item = GetItem(DrawItems->Get(i)->ItemNo);
    return i == startNo ||
           (DrawItems->Get(i)->ItemNo != DrawItems->Get(i - 1)->ItemNo && item->CanBeBorderStart());
  };
  // For a split item the height of the part on this page counts, not that of the whole item. With
  // Top 1000 and a part 300 high the bottom is 1300. Extra space below is added to whole items
  // only.
  const auto bottomOf = [&](int32_t n, int32_t part) {
    TLMDrawLineInfo* d = DrawItems->Get(n);
    if (n == startNo && pagePart >= 0)
      if (auto* m = multiWithParts(n); m && pagePart < m->PartCount())
        return d->Top + m->GetPart(pagePart)->Height;
    if (n == endNo && n != startNo)
      if (auto* m = multiWithParts(n)) return d->Top + m->GetPart(0)->Height;
    (void)part;
    return d->Top + d->Height + d->GetExtraSpaceBelow();
  };
  // Extra space above is left out when the page begins with a part of a split item.
  const auto topOf = [&](int32_t n) {
    TLMDrawLineInfo* d = DrawItems->Get(n);
    return n == startNo && pagePart >= 0 ? d->Top : d->Top - d->GetExtraSpaceAbove();
  };
  // Stops at endNo, so a paragraph that goes on to the next page is boxed just as far as this page
  // shows it.
  const auto groupEnd = [&](int32_t k) {
    int32_t last = k;
    while (last + 1 <= endNo && !groupStart(last + 1)) ++last;
    return last;
  };

  try {
    // Subtracting offsetY turns a position in the document into one on this page.
    int32_t offsetY = GetDrawOffsetY(PageNo, GlobalPageNo);
    int32_t part = pagePart;
    // First pass: paragraph backs and borders, then text backgrounds.
    for (int32_t i = startNo; i <= endNo; ++i) {
      TLMDrawLineInfo* d = DrawItems->Get(i);
      TCustomLMItemInfo* item = GetItem(d->ItemNo);
      if (groupStart(i) && item->StyleNo != -1 && printable(i)) {
        const int32_t last = groupEnd(i);
        const TParaInfo* para = style->GetParaStyles().Items(GetParaNoNonHidden(d->ItemNo));
        // An assigned OnDrawParaBack handler is reason enough to go on, since it may paint a
        // paragraph that has neither border nor colour.
        if (para->GetBorder().GetStyle() != lmbNone || para->GetBackground().GetColor() != clNone ||
            style->OnDrawParaBack) {
          // These start values give way to the first item measured. The group holds at least draw
          // item i, so they do not reach the rectangle.
          int32_t top = INT_MAX, bottom = INT_MIN;
          for (int32_t n = i; n <= last; ++n) {
            top = std::min(top, topOf(n));
            bottom = std::max(bottom, bottomOf(n, part));
          }
          const int32_t left0 = ScreenToDeviceX(GetLeftMargin(), sad) + areaLeft;
          int32_t left = left0 + style->GetAsDevicePixelsX(para->GetLeftIndent(), &sad);
          // A hanging first line starts left of the indent, so the box is widened to hold it: a
          // left indent of 40 and a first indent of -15 start the box at 25. A positive first
          // indent already lies inside the box.
          if (para->GetFirstIndent() < 0)
            left += style->GetAsDevicePixelsX(para->GetFirstIndent(), &sad);
          const int32_t right =
              left0 + TextWidth - style->GetAsDevicePixelsX(para->GetRightIndent(), &sad);
          // Right and bottom are drawn one unit short. With left0 100, a text width of 1000 and a
          // right indent of 50, right is 1050 and the rectangle ends at 1049.
          TRect r = Rect(left, top - offsetY, right - 1, bottom - offsetY - 1);
          // The background adjusts its own copy, because the border below must start from the
          // unchanged rectangle. The border comes second so that the fill does not cover it.
          TRect backRect = r;
          para->GetBackground().PrepareDrawSaD(backRect, *style, sad);
          style->DrawParaBack(Canvas, GetParaNoNonHidden(d->ItemNo), backRect, true, colorMode);
          para->GetBorder().DrawSaD(r, Canvas, *style, sad, colorMode, gi);
        }
        if (style->GetTextBackgroundKind() != lmtbkSimple || style->OnDrawTextBack) {
          // Runs of one text style on one line; with line backgrounds each run spans its
          // line's height, as on screen.
          const bool lines = style->GetTextBackgroundKind() == lmtbkLines;
          // These two keep the extent of the current line between calls of runRect, which must
          // therefore be called in rising order of n.
          int32_t lineTop = 0, lineBottom = 0;
          const auto runRect = [&](int32_t n) {
            TLMDrawLineInfo* dn = DrawItems->Get(n);
            if (!lines) return Rect(dn->Left, topOf(n), dn->Left + dn->Width, bottomOf(n, part));
            if (n == i || dn->FromNewLine)
              DrawItems->LineExtent(
                  n, last, topOf, [&](int32_t k) { return bottomOf(k, part); }, lineTop,
                  lineBottom);
            return Rect(dn->Left, lineTop, dn->Left + dn->Width, lineBottom);
          };
          // A run collects neighbouring draw items, so that one background is painted behind them
          // without a seam at each item.
          int32_t runStart = i, runStyle = GetActualStyle(item);
          TRect run = runRect(i);
          const auto drawRun = [&] {
            // A negative style marks an item that is not text and has no text background.
            if (runStyle < 0) return;
            style->DrawTextBack(Canvas, DrawItems->Get(runStart)->ItemNo, runStyle, this,
                                run.Left + areaLeft, run.Top - offsetY, run.Width(), run.Height(),
                                {}, true, colorMode);
          };
          for (int32_t n = i + 1; n <= last; ++n) {
            TLMDrawLineInfo* dn = DrawItems->Get(n);
            const int32_t s = GetActualStyle(GetItem(dn->ItemNo));
            const TRect r = runRect(n);
            // Styles 1, 1, 2 on one line and 2 on the next give three runs: the first two items
            // join, the change to 2 starts a run, and the new line starts another although the
            // style is the same.
            if (runStyle < 0 || s != runStyle || dn->FromNewLine) {
              drawRun();
              runStart = n;
              runStyle = s;
              run = r;
            } else {
              run = Rect(std::min(run.Left, r.Left), std::min(run.Top, r.Top),
                         std::max(run.Right, r.Right), std::max(run.Bottom, r.Bottom));
            }
          }
          // The loop paints a run when the next one starts, so the last run is still open here.
          drawRun();
        }
      }
      // A page that begins with a part of a split item has two offsets: GetDrawOffsetY for that
      // item and GetDrawOffsetY2 for what follows it.
      if (partOf(i, part) != -1 && i == startNo) offsetY = GetDrawOffsetY2(PageNo, GlobalPageNo);
      if (part != -1) part = -1;
    }

    // Second pass: the items.
    offsetY = GetDrawOffsetY(PageNo, GlobalPageNo);
    // The first pass has used up the part and may have switched the offset, so both start again
    // for the second.
    part = pagePart;
    for (int32_t i = startNo; i <= endNo; ++i) {
      TLMDrawLineInfo* d = DrawItems->Get(i);
      // DrawBackToBitmap works from this draw item, so it must be set before the item prints.
      FDrawItem = d;
      TCustomLMItemInfo* item = GetItem(d->ItemNo);
      if (d->ItemNo < minItemNo) continue;
      // The break relies on item numbers not falling from one draw item to the next: once past
      // maxItemNo, nothing printable is left.
      if (d->ItemNo > maxItemNo) break;
      part = partOf(i, part);
      if (item->GetBoolValueEx(lmbpJump, style))
        ReportJumpRect(source, d->ItemNo,
                       Bounds(d->Left + areaLeft, d->Top - offsetY, d->Width, d->Height));
      // Reports a checkpoint where its item begins, not again on later lines or pages. A part
      // below 1 is either the whole item (-1) or its first part (0).
      if (item->GetCheckpoint() && IsDrawItemItemStart(i) && part < 1) {
        FItemTop = d->Top - offsetY;
        ReportCheckpointPos(source, d->ItemNo, d->Left + areaLeft, FItemTop);
        if (GetOptions().Contains(lmoShowCheckpoints))
          style->DrawCheckpoint(Canvas, d->Left + areaLeft, FItemTop, areaLeft, GetWidth(), this,
                                d->ItemNo, 0, item->GetCheckpoint()->RaiseEvent, nullptr);
      }
      const int32_t S = GetActualStyle(item);
      if (S < 0) {
        // The canvas decides which property is asked: where metafiles are to be avoided, an item
        // can choose the bitmap that it would not need elsewhere.
        const bool toBitmap = AvoidMetafiles()
                                  ? item->GetBoolValueEx(lmbpPrintToBMPIfNoMetafiles, style)
                                  : item->GetBoolValueEx(lmbpPrintToBMP, style);
        // Set before both ways of printing, since DrawBackToBitmap places the item's background by
        // it.
        FItemTop = d->GetObjectTop() - offsetY;
        auto* rectItem = dynamic_cast<TLMRectItemInfo*>(item);
        const auto drawFrame = [&] {
          if (!rectItem) return;
          const int32_t hs = style->GetAsDevicePixelsX(rectItem->OuterHSpacing, &sad);
          const int32_t vs = style->GetAsDevicePixelsY(rectItem->OuterVSpacing, &sad);
          // The outer spacing is taken off on both sides: an object 200 wide with a spacing of 10
          // gets a frame 180 wide.
          const TRect r = Bounds(d->GetObjectLeft() + areaLeft + hs, FItemTop + vs,
                                 d->GetObjectWidth() - 2 * hs, d->GetObjectHeight() - 2 * vs);
          if (rectItem->BackgroundColor != clNone) {
            Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
            Canvas.GetBrush().SetColor(rectItem->BackgroundColor);
            gi.FillRect(Canvas, r);
          }
          if (rectItem->BorderWidth >= 1 && rectItem->BorderColor != clNone) {
            Canvas.GetPen().SetWidth(style->GetAsDevicePixelsY(rectItem->BorderWidth, &sad));
            Canvas.GetPen().SetColor(rectItem->BorderColor);
            Canvas.GetBrush().SetColor(clNone);
            // With a clear brush the border rectangle leaves the background just filled inside it
            // visible.
            Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
            gi.Rectangle(Canvas, r.Left, r.Top, r.Right, r.Bottom);
          }
        };
        if (toBitmap) {
          // Starts from the height of the whole item and gives way to the part's own height when
          // only a part stands on this page.
          int32_t H = item->GetImageHeight(style);
          if (part >= 0)
            if (auto* m = multiWithParts(i); m && part < m->PartCount())
              H = m->GetPart(part)->GetImageHeight();
          // A full-width item reaches from its left edge to the right margin: a page width of
          // 5000, a right margin of 300 and a Left of 200 leave 4500 device units, which are then
          // converted to screen pixels.
          const int32_t W =
              item->GetBoolValue(lmbpFullWidth)
                  ? DeviceToScreenX(GetWidth() - ScreenToDeviceX(GetRightMargin(), sad) - d->Left,
                                    sad)
                  : item->GetImageWidth(style);
          // A size no bitmap can have is not drawn.
          if (BitmapSizeValid(W, H)) {
            work->SetPixelFormat(TPixelFormat::pf32bit);
            work->SetSize(W, H);
            // The frame goes straight to the page before the bitmap, which is then placed over it,
            // inset by the item's border width and height.
            drawFrame();
            const int32_t bw = style->GetAsPixels(item->GetBorderWidth());
            const int32_t bh = style->GetAsPixels(item->GetBorderHeight());
            // Fills the bitmap with what lies behind the item, since scaling it onto the page
            // covers that area and old pixels would show where the item paints nothing. The
            // position is already complete, hence RelativeToItem is false. The top of the
            // printable area is subtracted because the background bitmap starts there.
            DrawBackToBitmap(
                DeviceToScreenX(d->Left, sad) + bw,
                DeviceToScreenY(FItemTop - GetPrintableAreaTop(GlobalPageNo), sad) + bh, *work, sad,
                -1, false, true, true, GlobalPageNo);
            bool ok = false;
            {
              const TCanvasLock lock(Canvas);
              ok = item->PrintToBitmap(work.get(), Preview, viewer, d, part, colorMode);
            }
            // When the item reports failure the bitmap is not copied, and just the frame stays on
            // the page.
            if (ok)
              DrawGraphicScaled(Canvas,
                                d->GetObjectLeft() + areaLeft +
                                    style->GetAsDevicePixelsX(item->GetBorderWidth(), &sad),
                                FItemTop + style->GetAsDevicePixelsY(item->GetBorderHeight(), &sad),
                                W, H, &sad, *work, Preview, gi);
          }
        } else if (item->GetBoolValue(lmbpFullWidth)) {
          // A full-width item is told its right edge, and gets no frame from here; other items get
          // 0 in that place.
          item->Print(&Canvas, d->GetObjectLeft() + areaLeft, FItemTop,
                      ScreenToDeviceX(GetLeftMargin(), sad) + areaLeft + TextWidth, Preview,
                      Correction, &sad, viewer, d, part, colorMode, this, GlobalPageNo,
                      forMetafile);
        } else {
          drawFrame();
          item->Print(&Canvas, d->GetObjectLeft() + areaLeft, FItemTop, 0, Preview, Correction,
                      &sad, viewer, d, part, colorMode, this, GlobalPageNo, forMetafile);
        }
        // The part holds for one draw item. Just the first item of the page also switches the
        // offset; a split item that ends the page has nothing after it.
        if (part != -1) {
          if (i == startNo) offsetY = GetDrawOffsetY2(PageNo, GlobalPageNo);
          part = -1;
        }
        continue;
      }
      // Text.
      if (style->GetTextBackgroundKind() != lmtbkSimple) {
        // The first pass has painted these text backgrounds, so the brush is cleared to keep the
        // text output from filling over them.
        style->ApplyStyleTextColor(Canvas, S, {}, true, colorMode);
        Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
      } else {
        style->ApplyStyleColor(Canvas, S, {}, true, colorMode);
      }
      const TParaInfo* para = style->GetParaStyles().Items(GetParaNoNonHidden(d->ItemNo));
      const bool customPPI = GetFlags().Contains(lmflCanUseCustomPPI);
      style->ApplyStyle(Canvas, S, para->GetBiDiMode(), customPPI, customPPI, nullptr, false,
                        false);
      TFontInfo* font = style->GetTextStyles().Items(S);
      TLMBiDiMode bidi = font->GetBiDiMode();
      // The text style's direction wins, and the paragraph's counts only where the style leaves it
      // open.
      if (bidi == lmbdUnspecified) bidi = para->GetBiDiMode();
      if (bidi == lmbdUnspecified && font->GetCharSpacing() != 0)
        gi.SetTextCharacterExtra(Canvas, style->GetAsDevicePixelsX(font->GetCharSpacing(), &sad));
      // The stored string is first converted to the form its text style uses, Unicode or the
      // style's code page, and then prepared for display. Both steps must agree on
      // font->GetUnicode().
      const TLMRawByteString text = PrepareRawTextForDisplay(
          TextInStyleForm(DrawItems->GetString(i, *FItems),
                          item->ItemOptions.Contains(TLMItemOption::lmioUnicode),
                          font->GetUnicode(), GetStyleCodePage(S)),
          DisplayStyleOf(*style, S, font->GetUnicode()), IsDrawItemLastOnWrappedLine(i), false,
          true);
      // The two no-expand indexes are passed one lower than stored, so a stored 0 arrives as -1.
      style->DrawStyleText(text, Canvas, d->ItemNo, d->Offs, S, this, d->GetSpaceAtLeft(),
                           d->Left + areaLeft, d->Top - offsetY, d->Width, d->Height,
                           d->GetTextWidth(), d->GetSpaceCount(), {}, true, Preview && Correction,
                           forMetafile, colorMode, bidi, nullptr, d->GetLeftNoExpandIndex() - 1,
                           d->GetRightNoExpandIndex() - 1);
    }
  } catch (...) {
    // Both fields must not outlive the drawing of this page: a FDrawItem left behind would let
    // DrawBackToBitmap work with a draw item that may be gone. The exception goes on to the
    // caller, and PaintAfterItems is not run.
    FBackgroundBmp.reset();
    FDrawItem = nullptr;
    throw;
  }
  // Cleared before the closing hook, so a call of DrawBackToBitmap from there finds no draw item
  // and returns without painting.
  FBackgroundBmp.reset();
  FDrawItem = nullptr;
  PaintAfterItems(Canvas, GlobalPageNo, Preview, lastPrintable());
}

// Moves Left and Top in place and returns the paragraph of the item being printed. A nullptr means
// that no style is set or no item is being printed, and the caller must then leave the bitmap
// alone.
const TParaInfo* TCustomPrintableLMData::BackToBitmapStart(int32_t& Left, int32_t& Top,
                                                           const TLMScreenAndDevice& sad,
                                                           bool RelativeToItem, int32_t PageNo) {
  TLMStyle* style = GetLMStyle();
  if (!style || !FDrawItem) return nullptr;
  if (RelativeToItem) {
    Left += DeviceToScreenX(FDrawItem->Left, sad);
    // FItemTop includes the top of the printable area, while the background bitmap starts at 0
    // there, so that top is taken off before converting.
    Top += DeviceToScreenY(FItemTop - GetPrintableAreaTop(PageNo), sad);
  }
  return style->GetParaStyles().Items(GetParaNoNonHidden(FDrawItem->ItemNo));
}

// Rebuilds in bmp what the page shows behind it, in screen pixels: the paragraph's colour, else
// the page picture, else the document's colour, and on top the item's own background when a layer
// is asked for.
void TCustomPrintableLMData::DrawBackToBitmap(int32_t Left, int32_t Top, TBitmap& bmp,
                                              const TLMScreenAndDevice& sad,
                                              int32_t ItemBackgroundLayer, bool RelativeToItem,
                                              bool AllowBitmaps, bool ParentAllowBitmaps,
                                              int32_t PageNo) {
  const TParaInfo* para = BackToBitmapStart(Left, Top, sad, RelativeToItem, PageNo);
  if (!para) return;
  TLMGraphicInterface& gi = GetLMStyle()->GetGraphicInterface();
  const TColor paraColor = para->GetBackground().GetColor();
  const TRect whole = Rect(0, 0, bmp.GetWidth(), bmp.GetHeight());
  // A coloured paragraph covers the page picture on paper, so its colour goes first here too.
  // FBackgroundBmp is empty when the page was filled plainly.
  if (AllowBitmaps && ParentAllowBitmaps && paraColor == clNone && FBackgroundBmp) {
    gi.CopyRect(bmp.GetCanvas(), whole, FBackgroundBmp->GetCanvas(),
                Bounds(Left, Top, bmp.GetWidth(), bmp.GetHeight()));
  } else {
    TColor color = paraColor != clNone ? paraColor : GetColor();
    // White stands in for bare paper, because the bitmap needs some colour in each pixel.
    if (color == clNone) color = 0xFFFFFF;
    bmp.GetCanvas().GetBrush().SetStyle(TBrushStyle::bsSolid);
    bmp.GetCanvas().GetBrush().SetColor(color);
    gi.FillRect(bmp.GetCanvas(), whole);
  }
  if (ItemBackgroundLayer != 0) {
    // The whole draw item in the bitmap's own coordinates, so that its background lines up even
    // when the bitmap covers just a piece: an item at 40 and a bitmap at 45 give a left edge of
    // -5.
    const TRect full = Bounds(
        DeviceToScreenX(FDrawItem->Left, sad) - Left,
        DeviceToScreenY(FItemTop - GetPrintableAreaTop(PageNo) - GetRotatedCellVOffset(), sad) -
            Top,
        DeviceToScreenX(FDrawItem->Width, sad), DeviceToScreenY(FDrawItem->Height, sad));
    GetItem(FDrawItem->ItemNo)
        ->DrawBackgroundForPrinting(&bmp.GetCanvas(), whole, full, GetPrintColorMode(),
                                    ItemBackgroundLayer, &gi, AllowBitmaps);
  }
}

}  // namespace lectara
