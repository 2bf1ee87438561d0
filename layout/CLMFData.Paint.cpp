// Painting a formatted document: the painted range, the layers in their order, text with its
// selection, non-text items and floating boxes, deferred placeholders and word painters.
#include <algorithm>
#include <vector>

#include "document/LMItem.Control.h"
#include "document/LMViewerWindow.h"
#include "foundation/LMProfile.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMUni.h"
#include "layout/CLMFData.PaintState.h"
#include "layout/LMLineBreaker.h"
#include "layout/LMMarksLock.h"
#include "styles/LMFuncs.GraphicInterface.h"

namespace lectara {

TLMLiveSpellingMarksLock LMLockLiveSpellingMarks = nullptr;

namespace {

using IDS = TLMItemDrawState;
// Items of this style are left out of the line-high selection fill in PaintNonTextDrawItem. Being
// negative, the number also sends such items down the non-text path.
constexpr int32_t ListMarkerStyleNo = -11;

// Collects the font properties that decide how raw text is turned into displayed text.
// PaintWordPainters overrides the Unicode flag afterwards, because it works on text still in the
// item's form and not in the font's.
TLMDisplayTextStyle DisplayStyleOf(const TFontInfo& font) {
  TLMDisplayTextStyle s;
  s.AllCaps = font.GetStyleEx().Contains(lmfsAllCaps);
  s.Unicode = font.GetUnicode();
  s.Charset = static_cast<uint8_t>(font.GetCharset());
  return s;
}

// Does the per-item drawing for PaintTo and works on the same TLMPaintState. LastStyleNo and
// LastBiDiMode in that state describe the font now set on Canvas and carry over from one draw item
// to the next, so whatever changes the canvas font behind this class must reset LastStyleNo to -1.
class TPainter {
 public:
  explicit TPainter(TLMPaintState& S) : S(S), D(S.Data) {}

  void ApplyTextStyle(int32_t ItemNo, int32_t StyleNo, int32_t ParaNo, bool ToFormatCanvas);
  void PaintTextDrawItem(int32_t i, int32_t ParaNo);
  void PaintNonTextDrawItem(int32_t i, int32_t ParaNo, bool AnchorAllowed);
  void PaintWordPainters();

 private:
  TLMPaintState& S;
  TCustomLMFormattedData& D;

  TFontInfo& TextStyle(int32_t StyleNo) { return *S.Style.GetTextStyles().Items(StyleNo); }
  void PaintText(int32_t i, int32_t StyleNo, const TLMRawByteString& Text, bool Selected,
                 bool Hover, int32_t From, int32_t To);
};

// Selects the font of a text style on Canvas or on the canvas used for measuring. A negative
// StyleNo or ParaNo is looked up from the item. Repeated calls with the same style and direction
// on Canvas cost nothing, which matters because each text draw item passes through here.
void TPainter::ApplyTextStyle(int32_t ItemNo, int32_t StyleNo, int32_t ParaNo,
                              bool ToFormatCanvas) {
  // When both canvases are one, the request is treated as one for Canvas. Otherwise the font would
  // change there without LastStyleNo recording it, and the next text item could be drawn in the
  // wrong style.
  if (ToFormatCanvas && !S.IsScaled()) ToFormatCanvas = false;
  if (StyleNo < 0) StyleNo = D.GetActualStyle(D.GetItem(ItemNo));
  if (ParaNo < 0) ParaNo = D.GetParaNoNonHidden(ItemNo);
  const TLMBiDiMode defBiDi = D.GetParaBiDiMode(ParaNo);
  TCanvas& target = ToFormatCanvas ? *S.FormatCanvas : S.Canvas;
  // The remembered style describes Canvas alone, so the measuring canvas gets its style applied
  // each time.
  if (StyleNo != S.LastStyleNo || ToFormatCanvas) {
    S.Style.ApplyStyle(target, StyleNo, defBiDi, true, !(S.InplaceOnMainCanvas && S.PrintMode),
                       nullptr, false, ToFormatCanvas);
    if (!ToFormatCanvas) S.LastStyleNo = StyleNo;
  } else if (defBiDi != S.LastBiDiMode) {
    // Same style but another paragraph direction: the font stays selected and just the direction
    // is switched.
    TextStyle(StyleNo).ApplyBiDiMode(S.Canvas, defBiDi, S.IsScaled(), S.GI);
  }
  if (!ToFormatCanvas) S.LastBiDiMode = defBiDi;
}

// Draws one text draw item in one or two passes. Unselected, printed or wholly selected text takes
// a single pass; a partly selected item is drawn plain first and its selected range is then drawn
// over it.
void TPainter::PaintTextDrawItem(int32_t i, int32_t ParaNo) {
  TLMDrawLineInfo* di = S.DI(i);
  const int32_t itemNo = di->ItemNo;
  const int32_t styleNo = D.GetActualStyle(D.GetItem(itemNo));
  ApplyTextStyle(itemNo, styleNo, ParaNo, false);
  S.ItemBiDiMode = D.GetItemBiDiMode(itemNo);
  TFontInfo& font = TextStyle(styleNo);
  const bool hover = font.GetJump() && D.State.Contains(lmstDrawHover) &&
                     D.Interaction().LastJumpDIMovedAboveFirst <= i &&
                     i <= D.Interaction().LastJumpDIMovedAboveLast;
  // The item and the font may differ in being Unicode or not, so the text is brought into the
  // font's form before display preparation.
  const TLMRawByteString segment = TextInStyleForm(
      D.DrawItems->GetString(i, *D.FItems),
      D.GetItem(itemNo)->ItemOptions.Contains(TLMItemOption::lmioUnicode), font.GetUnicode(),
      D.GetStyleCodePage(styleNo));
  const TLMDisplayTextStyle display = DisplayStyleOf(font);
  const TLMRawByteString text = PrepareRawTextForDisplay(
      segment, display, D.IsDrawItemLastOnWrappedLine(i), S.ShowSoftHyphenMarks, true);
  const bool completely = D.State.Contains(lmstCompletelySelected);
  // The range -1, -1 tells PaintText to draw the whole draw item. Printing ignores the selection
  // altogether.
  if (S.PrintMode || ((i < S.SelStartNo || i > S.SelEndNo) && !completely)) {
    PaintText(i, styleNo, text, false, hover, -1, -1);
    return;
  }
  // Selection offsets are 1-based positions between characters. With Length 5, a selection from
  // offset 1 to offset 6 in this item covers it whole, and so does one that starts in an earlier
  // draw item and ends in a later one.
  if (completely || ((i > S.SelStartNo || S.SelStartOffs <= 1) &&
                     (i < S.SelEndNo || S.SelEndOffs > di->Length))) {
    PaintText(i, styleNo, text, true, hover, -1, -1);
    return;
  }
  PaintText(i, styleNo, text, false, hover, -1, -1);
  // From and to are inclusive character numbers. In a draw item of Length 10 with the selection
  // from offset 3 to offset 7, from is 3 and to is 6, because the end offset stands before
  // character 7.
  int32_t from = i == S.SelStartNo && S.SelStartOffs > 1 ? S.SelStartOffs : 1;
  const int32_t to = i == S.SelEndNo && S.SelEndOffs <= di->Length ? S.SelEndOffs - 1 : di->Length;
  // A selection that ends where it starts, or before the first character of this item, gives an
  // empty range: offsets 4 and 4 make from 4 and to 3. The plain pass above is then all there is
  // to draw.
  if (to < from) return;
  int32_t after = to + 1;
  const TLMRawByteString selected =
      PrepareRawTextForDisplayEx(segment, display, false, S.ShowSoftHyphenMarks, true, from, after);
  PaintText(i, styleNo, selected, true, hover, from, after - 1);
}

// Draws the text of one draw item with its background. From and To are 1-based and inclusive; a
// negative From means the whole item. The caller must have applied the text style and set
// S.ItemBiDiMode, and for line-high selection S.LineTop and S.LineBottom must belong to this
// item's line.
void TPainter::PaintText(int32_t i, int32_t StyleNo, const TLMRawByteString& Text, bool Selected,
                         bool Hover, int32_t From, int32_t To) {
  TLMDrawLineInfo* di = S.DI(i);
  const int32_t itemNo = di->ItemNo;
  const TLMItemOptions options = D.GetItemOptions(itemNo);
  // Works on a copy, so the flags of this item do not leak into the next one.
  TLMTextDrawStates state = S.TextStates;
  if (Selected) state.Include(lmtsSelected);
  if (Hover) state.Include(lmtsHover);
  // The position flags are worked out just when a drawing handler is assigned to the style.
  if (S.Style.OnDrawStyleText) {
    state.Include(lmtsDrawItemStart);
    if (di->Offs == 1) state.Include(lmtsItemStart);
    state.Include(lmtsDrawItemEnd);
    // Offs is 1-based, hence the - 1: a draw item with Offs 8 and Length 5 covers characters 8 to
    // 12 and so ends an item of length 12.
    if (di->Offs + di->Length - 1 == D.ItemLength(itemNo)) state.Include(lmtsItemEnd);
  }
  // With a background kind other than simple, PaintTo has already run PaintTextBackgrounds.
  // Unselected text therefore gets just its text colour and a clear brush; a filled background
  // here would cover that layer.
  if (S.Style.GetTextBackgroundKind() != lmtbkSimple && !Selected) {
    S.Style.ApplyStyleTextColor(S.Canvas, StyleNo, state, false, lmcmColor);
    S.Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  } else {
    S.Style.ApplyStyleColor(S.Canvas, StyleNo, state, false, lmcmColor);
  }
  const int32_t spaceAtLeft = di->GetSpaceAtLeft();
  if (S.ShowSpecial) state.Include(lmtsSpecialCharacters);
  const bool unicode = options.Contains(TLMItemOption::lmioUnicode);
  const bool biDi = S.ItemBiDiMode != lmbdUnspecified;
  const int32_t left = di->Left - S.XShift;
  // In this selection style the background spans the height of the screen line instead of the
  // text's own height, so it is filled here, ahead of the text.
  if (Selected && S.Style.GetSelectionStyle() == lmssLines && di->Width > 0) {
    TRect r{left, S.LineTop - S.YShift, left + di->Width, S.LineBottom - S.YShift};
    if (From < 0) {
      S.GI.FillRect(S.Canvas, r);
    } else {
      const bool scaled = S.IsScaled();
      TLMCanvasStoreFontParams fontState;
      TLMCanvasStoreTransformParams transformState;
      // The selected range is measured on the format canvas, so Canvas temporarily takes over that
      // canvas's font and scale. Region and rectangle are then in the same units.
      if (scaled) {
        S.GI.CopyCanvasFont(*S.FormatCanvas, S.Canvas, fontState);
        S.GI.ScaleCanvasTransform(S.Canvas, transformState, ScaleToFormatCanvas(1, true));
      }
      HRGN rgn = nullptr;
      bool rgnValid = false;
      S.GI.GetClipRgn(S.Canvas, rgn, rgnValid);
      // Undoes the changes in reverse order: the clip region first, then the transform, then the
      // font. It runs at the end of this block, so the text below is drawn with the normal scale
      // and clipping.
      TLMScopeExit restore([&] {
        S.GI.RestoreClipRgn(S.Canvas, rgn, rgnValid);
        if (scaled) {
          S.GI.RestoreCanvasTransform(S.Canvas, transformState);
          S.GI.FinalizeCopyCanvasFont(*S.FormatCanvas, S.Canvas, fontState);
        }
      });
      r = TRect{ScaleToFormatCanvas(r.Left, scaled), ScaleToFormatCanvas(r.Top, scaled),
                ScaleToFormatCanvas(r.Right, scaled), ScaleToFormatCanvas(r.Bottom, scaled)};
      // Fills the whole rectangle through a clip region that covers just the selected characters;
      // in bidirectional text these need not be adjacent on screen. The character range and the
      // no-expand indexes are 0-based here, hence each - 1.
      if (S.GI.ApplyTextRangeRegion(
              S.Canvas, *S.FormatCanvas, Text.data(), RawTextLength(Text, options),
              di->GetSpaceCount(), ScaleToFormatCanvas(di->Width - di->GetTextWidth(), scaled),
              unicode, biDi, From - 1, To - 1, r.Left,
              r.Left + ScaleToFormatCanvas(spaceAtLeft, scaled), r.Top, r.Bottom,
              di->GetLeftNoExpandIndex() - 1, di->GetRightNoExpandIndex() - 1))
        S.GI.FillRect(S.Canvas, r);
    }
    // The line-high fill is the background now; a solid brush would make the text call paint its
    // own over it.
    S.Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  }
  // DrawSelectedStyleText takes From and To 1-based as they are, unlike the region call above.
  if (From < 0)
    S.Style.DrawStyleText(Text, S.Canvas, itemNo, di->Offs, StyleNo, &D, spaceAtLeft, left,
                          di->Top - S.YShift, di->Width, di->Height, di->GetTextWidth(),
                          di->GetSpaceCount(), state, S.InplaceOnMainCanvas, S.InplaceOnMainCanvas,
                          S.ForMetafile, lmcmColor, S.ItemBiDiMode, S.FormatCanvas,
                          di->GetLeftNoExpandIndex() - 1, di->GetRightNoExpandIndex() - 1);
  else
    S.Style.DrawSelectedStyleText(
        Text, S.Canvas, itemNo, di->Offs, StyleNo, &D, spaceAtLeft, left, di->Top - S.YShift,
        di->Width, di->Height, di->GetTextWidth(), di->GetSpaceCount(), state,
        S.InplaceOnMainCanvas, S.InplaceOnMainCanvas, S.ForMetafile, lmcmColor, S.ItemBiDiMode,
        S.FormatCanvas, From, To, di->GetLeftNoExpandIndex() - 1, di->GetRightNoExpandIndex() - 1);
}

// Draws one item that is not text: first its state flags, then one of three ways out, namely
// full-width painting, printing through a bitmap, or the item's ordinary Paint. A negative ParaNo
// is looked up from the item. AnchorAllowed permits the marks that link a floating box to its
// place in the text.
void TPainter::PaintNonTextDrawItem(int32_t i, int32_t ParaNo, bool AnchorAllowed) {
  TLMDrawLineInfo* di = S.DI(i);
  TCustomLMItemInfo* item = S.ItemOf(i);
  TLMItemDrawStates state = S.ItemStates;
  const bool completely = D.State.Contains(lmstCompletelySelected);
  // For a non-text item offset 0 is before it and 1 is after it. A selection that ends at offset 0
  // of this item or starts at offset 1 merely touches it, so the item is not shown as selected.
  if (!S.PrintMode && (completely || (S.SelStartNo <= i && i <= S.SelEndNo &&
                                      !(i == S.SelEndNo && S.SelEndOffs == 0) &&
                                      !(i == S.SelStartNo && S.SelStartOffs == 1))))
    state.Include(IDS::lmidsSelected);
  if (S.PrintMode) {
    state.Include(IDS::lmidsPrinting);
    state.Include(IDS::lmidsPrintSimulation);
  }
  if (D.State.Contains(lmstDrawHover) && D.Interaction().LastJumpDIMovedAboveFirst <= i &&
      i <= D.Interaction().LastJumpDIMovedAboveLast && item->GetBoolValueEx(lmbpJump, &S.Style))
    state.Include(IDS::lmidsHover);
  if (ParaNo < 0) ParaNo = D.GetParaNoNonHidden(di->ItemNo);
  if (D.GetParaBiDiMode(ParaNo) == lmbdRightToLeft) state.Include(IDS::lmidsRTL);
  if (S.ShowSpecial) state.Include(IDS::lmidsShowSpecialCharacters);
  if (item == D.Interaction().FActiveItem) state.Include(IDS::lmidsCurrent);
  if (D.GetFlags().Contains(lmflCanUseCustomPPI)) state.Include(IDS::lmidsCanUseCustomPPI);
  if (S.InplaceOnMainCanvas) state.Include(IDS::lmidsDrawInplaceOnMainCanvas);

  if (item->GetBoolValue(lmbpFullWidth)) {
    int32_t fullWidth =
        D.GetOptions().Contains(lmoClientTextWidth) ? D.GetWidthRot() : D.GetAreaWidthRot();
    // A maximum text width limits the item together with the margins. With a maximum of 500,
    // margins of 10 and 10 and an area of 800, the width becomes 520; a maximum of 0 sets no
    // limit.
    const int32_t maxWidth = D.GetMaxTextWidth();
    if (maxWidth > 0 && maxWidth + D.GetLeftMargin() + D.GetRightMargin() < fullWidth)
      fullWidth = maxWidth + D.GetLeftMargin() + D.GetRightMargin();
    // The first and last draw items of the range may be painted in part. If both limits name the
    // same draw item, MinItemPart is the one used.
    TLMPaintItemPart* part = i == S.MinDItemNo   ? S.MinItemPart
                             : i == S.MaxDItemNo ? S.MaxItemPart
                                                 : nullptr;
    // XShift and YShift already contain the extra offsets, so adding them back gives the position
    // without them. The item receives the extra offsets as separate arguments.
    item->PaintFullWidth(di->Left - S.XShift + S.ExtraXOffs,
                         fullWidth - D.GetRightMargin() - S.XShift + S.ExtraXOffs,
                         di->Top - S.YShift + S.ExtraYOffs, &S.Canvas, state, &S.Style, S.ClipRect,
                         di, S.ExtraXOffs, S.ExtraYOffs, part, S.ForMetafile);
    return;
  }
  // The fill goes under the item, at the full height of the screen line, and so has to come before
  // Paint.
  if (state.Contains(IDS::lmidsSelected) && S.LineSelection && item->StyleNo != ListMarkerStyleNo) {
    const TColor color = S.ItemStates.Contains(IDS::lmidsControlFocused)
                             ? S.Style.GetSelColor()
                             : S.Style.GetInactiveSelColor();
    S.Canvas.GetBrush().SetColor(color);
    // With clNone as the selection colour nothing is filled; the selected flag still reaches the
    // item through state.
    if (color != clNone) {
      S.Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
      S.GI.FillRect(S.Canvas, TRect{di->Left - S.XShift, S.LineTop - S.YShift,
                                    di->Left + di->Width - S.XShift, S.LineBottom - S.YShift});
    }
    S.Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  }
  int32_t x = di->Left - S.XShift, y = di->Top - S.YShift;
  // A floating item has two places: Left and Top mark its anchor in the text, FloatLeft and
  // FloatTop the box itself. The item is painted at the box.
  if (auto* f = dynamic_cast<TLMFloatingDrawLineInfo*>(di)) {
    x = f->FloatLeft - S.XShift;
    y = f->FloatTop - S.YShift;
    // Anchor marks are a screen aid, shown for the active item or along with special characters,
    // and dropped if no floating line colour is set.
    if (AnchorAllowed && !S.PrintMode && S.Style.GetFloatingLineColor() != clNone &&
        (item == D.Interaction().FActiveItem || S.ShowSpecial)) {
      TPen& pen = S.Canvas.GetPen();
      pen.SetWidth(1);
      pen.SetStyle(TPenStyle::psSolid);
      pen.SetColor(S.Style.GetFloatingLineColor());
      S.GI.Line(S.Canvas, di->Left - S.XShift, di->Top - S.YShift, di->Left - S.XShift,
                di->Top + di->Height - S.YShift);
      // The anchor is passed as a rectangle of height 0, so the connecting line runs to the top of
      // the anchor position.
      DrawLineBetweenRects(x, y, f->FloatWidth, f->FloatHeight, di->Left - S.XShift,
                           di->Top - S.YShift, di->Width, 0, S.Canvas, S.GI);
    }
  }
  if (S.PrintMode && item->GetBoolValueEx(lmbpPrintToBMP, &S.Style)) {
    const int32_t w = item->GetImageWidth(&S.Style), h = item->GetImageHeight(&S.Style);
    // A damaged item may report a negative size, which the bitmap must not receive.
    TBitmap bmp(std::max(w, 0), std::max(h, 0), TPixelFormat::pf24bit);
    // The bitmap is opaque, so it is first filled with what would lie behind the item: the
    // paragraph's background or, without one, the document's colour. ParaNo must be resolved by
    // this point, as it is used as an index.
    TColor back = S.Style.GetParaStyles().Items(ParaNo)->GetBackground().GetColor();
    if (back == clNone) back = D.GetColor();
    S.GI.FillColorRect(bmp.GetCanvas(), TRect{0, 0, w, h}, back);
    item->PrintToBitmap(&bmp, false, ViewerOfControl(D.GetParentControl()), di, -1, lmcmColor);
    // The bitmap holds the image without its border, hence the shift inwards by the border size in
    // pixels.
    DrawGraphicScaled(S.Canvas, x + S.Style.GetAsPixels(item->GetBorderWidth()),
                      y + S.Style.GetAsPixels(item->GetBorderHeight()), w, h, nullptr, bmp, false,
                      S.GI);
    return;
  }
  item->Paint(x, y, &S.Canvas, state, di, &D, S.ForMetafile);
  // A page-layout component would draw an embedded control here; none is part of this system.
}

// Draws the word marks, such as those for spelling, over text that is already painted. Each mark
// is cut to the part lying in the current draw item, measured on the format canvas, and drawn once
// for each piece it occupies on screen.
void TPainter::PaintWordPainters() {
  // Layers painted before this one may have left another font on the canvas, so the first style
  // must be applied afresh.
  S.LastStyleNo = -1;
  int32_t paraNo = S.FirstParaNo;
  for (int32_t i = S.FirstDI; i <= S.LastDI && i < S.Count(); ++i) {
    if (!S.Valid(i)) continue;
    TLMDrawLineInfo* di = S.DI(i);
    // The paragraph is carried from one draw item to the next, so it is updated even for items
    // before MinDItemNo.
    paraNo = S.NextParaNo(i, paraNo);
    if (i < S.MinDItemNo) continue;
    if (i > S.MaxDItemNo) break;
    if (S.UseClip && S.StrictBottom && D.GetRotation() == lmrotNone &&
        S.DocClip.Bottom < di->Top + di->Height)
      break;
    TCustomLMItemInfo* item = S.ItemOf(i);
    if (!item->GetWordPaintList() || item->StyleNo < 0) continue;
    ApplyTextStyle(di->ItemNo, -1, paraNo, true);
    const int32_t styleNo = D.GetActualStyle(item);
    const TLMItemOptions options = D.GetItemOptions(di->ItemNo);
    // Measured in the item's own form, as formatting measured it.
    TLMDisplayTextStyle display = DisplayStyleOf(TextStyle(styleNo));
    display.Unicode = options.Contains(TLMItemOption::lmioUnicode);
    const bool scaled = S.IsScaled();
    for (int k = 0; k < item->GetWordPaintList()->Count(); ++k) {
      TLMWordPainter* p = item->GetWordPaintList()->GetPainter(k);
      // Painter offsets count from the start of the item, while a wrapped item has several draw
      // items. Painters that do not overlap this one are passed over.
      if (p->StartOffs >= di->Offs + di->Length || p->StartOffs + p->Length <= di->Offs) continue;
      // Converts to character numbers within the draw item. With Offs 11 and Length 10, a painter
      // with StartOffs 18 and Length 5 gives from 8 and to 10; its last two characters are drawn
      // with the next line's draw item.
      int32_t from = std::max(p->StartOffs - di->Offs + 1, 1);
      int32_t to = std::min(p->StartOffs + p->Length - 1 - di->Offs + 1, di->Length);
      const TLMRawByteString text =
          PrepareRawTextForDisplayEx(D.DrawItems->GetString(i, *D.FItems), display, false,
                                     S.ShowSoftHyphenMarks, true, from, to);
      if (text.empty()) continue;
      TLMCoordRangeRecord ranges;
      S.GI.GetTextRangeCoords(
          *S.FormatCanvas, text.data(), RawTextLength(text, options), di->GetSpaceCount(),
          ScaleToFormatCanvas(di->Width - di->GetTextWidth(), scaled),
          options.Contains(TLMItemOption::lmioUnicode),
          D.GetItemBiDiMode(di->ItemNo) != lmbdUnspecified, from - 1, to - 1, ranges,
          di->GetLeftNoExpandIndex() - 1, di->GetRightNoExpandIndex() - 1);
      // Measured coordinates start at the beginning of the text, so they need the leading space,
      // the item's position and the scroll shift added.
      const int32_t dx = di->GetSpaceAtLeft() + di->Left - S.XShift;
      // Bidirectional text can break one word into several pieces, which come as a linked list
      // headed by the local record. The additional records are released after the loop.
      for (const TLMCoordRangeRecord* r = &ranges; r; r = r->PNext.get()) {
        const TRect box{UnscaleFromFormatCanvas(r->Left, scaled) + dx, di->Top - S.YShift,
                        UnscaleFromFormatCanvas(r->Right, scaled) + dx,
                        di->Top - S.YShift + di->Height};
        p->Draw(S.Canvas, di, &D, box, k);
      }
      TLMGraphicInterface::FreeAdditionalCoordRangeRecords(ranges);
    }
  }
}

}  // namespace

// ---- PaintTo ----

bool TCustomLMFormattedData::IsControlFocusedForPaint() {
  // The document that owns the window answers for the documents inside it: a viewer's data
  // also counts the focus of a cell editor opened in that window.
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetRootData());
  if (root && root != this) return root->IsControlFocusedForPaint();
  // A document without a window counts as not focused.
  TWinControl* control = GetParentControl();
  return control && control->Focused();
}

bool TCustomLMFormattedData::IsControlEnabledForPaint() {
  // A window inside a disabled one is disabled too, whatever its own switch says.
  for (const TControl* control = GetParentControl(); control; control = control->GetParent())
    if (!control->GetEnabled()) return false;
  // Also the answer for a document that has no window at all.
  return true;
}

// Draws nothing here. PaintTo calls it as its last step, so anything drawn by it lies above the
// other layers.
void TCustomLMFormattedData::DrawResizer(TCanvas&, int32_t, int32_t, int32_t, int32_t, bool, bool,
                                         bool) {}

// Hands the link up to the outermost document, with the data and item number of the document that
// contains it. The outermost document itself does nothing here.
void TCustomLMFormattedData::DoDrawHyperlink(TCustomLMData* LMData, int32_t ItemNo,
                                             const TRect& R) {
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData());
  if (root && root != this) root->DoDrawHyperlink(LMData, ItemNo, R);
}

// Paints the draw items that meet the clip rectangle, from the lowest layer to the highest. It
// fills the shared state, finds the first draw item, then paints backgrounds, items, deferred
// placeholders, word painters and handles. Without a style nothing is drawn.
void TCustomLMFormattedData::PaintTo(TCanvas& Canvas, TRect AClipRect, bool StrictTop,
                                     bool StrictBottom, bool InplaceOnMainCanvas, bool PrintMode,
                                     bool UseWordPainters, int32_t ExtraXOffs, int32_t ExtraYOffs,
                                     int32_t MinDItemNo, int32_t MaxDItemNo,
                                     TLMPaintItemPart* MinItemPart, TLMPaintItemPart* MaxItemPart,
                                     bool ForMetafile) {
  const profile::TProfileScope timed(profile::ppPaint);
  TLMStyle* style = GetLMStyle();
  if (!style) return;
  TLMPaintState S(*this, Canvas, *style);
  S.StrictTop = StrictTop;
  S.StrictBottom = StrictBottom;
  S.InplaceOnMainCanvas = InplaceOnMainCanvas;
  S.PrintMode = PrintMode;
  S.UseWordPainters = UseWordPainters;
  S.ForMetafile = ForMetafile;
  S.ExtraXOffs = ExtraXOffs;
  S.ExtraYOffs = ExtraYOffs;
  S.MinDItemNo = MinDItemNo;
  S.MaxDItemNo = MaxDItemNo;
  S.MinItemPart = MinItemPart;
  S.MaxItemPart = MaxItemPart;

  // Preparation.
  S.FormatCanvas = GetFormatCanvasEx(&Canvas);
  // Makes IsScaled false, so measuring and drawing share one canvas.
  if (!S.FormatCanvas) S.FormatCanvas = &Canvas;
  GetSelBounds(S.SelStartNo, S.SelEndNo, S.SelStartOffs, S.SelEndOffs, true);
  const int32_t hOffs = GetHOffs(), vOffs = GetVOffs();
  // An empty rectangle means no clipping, and under rotation the clip is not used to choose draw
  // items; in both cases painting starts at the first one.
  S.UseClip = !(AClipRect == TRect{}) && !IsRotationUsed();
  // Scrolled to the far edge of a document as large as the integers go, the clip's far side
  // lies past the end of the range.
  S.DocClip = TRect{SumSat(AClipRect.Left, hOffs), SumSat(AClipRect.Top, vOffs),
                    SumSat(AClipRect.Right, hOffs), SumSat(AClipRect.Bottom, vOffs)};
  // The clip's corner becomes the canvas origin. With a scroll offset of 100, a clip left of 20
  // and no extra offset, XShift is 120 and a document point at 150 is drawn at 30.
  S.XShift = SumSat(hOffs, AClipRect.Left, ExtraXOffs);
  S.YShift = SumSat(vOffs, AClipRect.Top, ExtraYOffs);
  S.ClipRect = TRect{0, 0, AClipRect.Width(), AClipRect.Height()};
  Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  const bool focused = IsControlFocusedForPaint();
  const bool enabled = IsControlEnabledForPaint();
  if (focused) S.TextStates.Include(lmtsControlFocused);
  if (!enabled) S.TextStates.Include(lmtstControlDisabled);
  if (UseWordPainters) S.ItemStates.Include(IDS::lmidsUseWordPainters);
  if (focused) S.ItemStates.Include(IDS::lmidsControlFocused);
  if (!enabled) S.ItemStates.Include(IDS::lmidsControlDisabled);
  // Marks for special characters belong to the screen and are dropped when printing.
  S.ShowSpecial = CanShowSpecialCharacters() && !PrintMode;
  S.ShowSoftHyphenMarks = ShowsSoftHyphenMarks() && !PrintMode;
  S.LineSelection = FSelStartNo >= 0 && style->GetSelectionStyle() == lmssLines;

  // The painted range.
  const int32_t count = DrawItems->Count();
  if (S.UseClip && GetRotation() == lmrotNone)
    S.FirstDI = GetFirstVisible(S.DocClip.Top);
  else
    S.FirstDI = count > 0 ? 0 : -1;
  // Covers an empty document as well as a clip with no draw item to show; the later layers are
  // skipped too.
  if (S.FirstDI < 0) return;
  S.LastDI = count - 1;
  // Moves FirstDI to the first screen line with an item that starts at or below the clip's top, so
  // no line cut by the top edge is painted. With a clip top of 100 and one-item lines at 80, 95,
  // 110 and 130, FirstDI ends at the line at 110.
  if (StrictTop && S.UseClip) {
    bool seenBelow = false;
    for (int32_t i = S.FirstDI; i <= S.LastDI; ++i) {
      TLMDrawLineInfo* di = DrawItems->Get(i);
      if (di->FromNewLine) {
        if (seenBelow) break;
        S.FirstDI = i;
      }
      if (di->Top >= S.DocClip.Top) seenBelow = true;
    }
  }
  // The starting point for NextParaNo, which derives the paragraph of each later draw item from
  // the one before.
  S.FirstParaNo = S.Valid(S.FirstDI) ? GetParaNoNonHidden(DrawItems->Get(S.FirstDI)->ItemNo) : 0;
  TPainter painter(S);

  // The layers.
  PaintParagraphBackgrounds(S);
  // A floating box may reach down into the painted range although its anchor lies above it, and
  // the main loop would miss it. It is drawn without anchor marks, and the -1 makes the painter
  // look up the paragraph.
  if (S.FirstDI > 0) {
    TLMIntegerList floats;
    DrawItems->AssignFloatingAboveDrawItem(S.FirstDI, floats);
    for (int k = 0; k < floats.Count(); ++k) {
      const int32_t d = floats.Get(k);
      if (d >= MinDItemNo && d <= MaxDItemNo && S.Valid(d))
        painter.PaintNonTextDrawItem(d, -1, false);
    }
  }
  // Must come before the main loop: for these background kinds PaintText leaves the background of
  // unselected text alone.
  if (style->OnDrawTextBack || style->GetTextBackgroundKind() != lmtbkSimple)
    PaintTextBackgrounds(S);
  if (GetSoftPageBreaks() && GetOptions().Contains(lmoShowPageBreaks)) PaintSoftPageBreaks(S);

  // The main loop.
  int32_t paraNo = S.FirstParaNo;
  // The loop needs its own copy of the bound, because S.LastDI is overwritten with each painted
  // item and would end the loop after the first one.
  const int32_t end = S.LastDI;
  for (int32_t i = S.FirstDI; i <= end && i < count; ++i) {
    if (!S.Valid(i)) continue;
    TLMDrawLineInfo* di = DrawItems->Get(i);
    // Skips the item instead of ending the loop, since a lower item further on may still fit above
    // the clip's bottom.
    if (S.UseClip && StrictBottom && GetRotation() == lmrotNone &&
        BottomOf(di) > S.DocClip.Bottom)
      continue;
    if (i < MinDItemNo) continue;
    if (i > MaxDItemNo) break;
    // Narrows the range to what was really painted; the word painters, selection handles and
    // resizer use it afterwards.
    S.LastDI = i;
    // Measured once at the start of each screen line and then shared by the selection fills of the
    // items on it.
    if (di->FromNewLine && S.LineSelection) S.LineExtent(i, S.LineTop, S.LineBottom);
    TCustomLMItemInfo* item = GetItem(di->ItemNo);
    const int32_t styleNo = GetActualStyle(item);
    paraNo = S.NextParaNo(i, paraNo);
    PaintItemStartMarks(S, i);
    // The rectangle is in document coordinates; neither scrolling nor the clip's corner has been
    // subtracted.
    if (item->GetBoolValueEx(lmbpJump, style))
      DoDrawHyperlink(this, di->ItemNo,
                      TRect{di->Left, di->Top, RightOf(di), BottomOf(di)});
    if (styleNo >= 0) {
      painter.PaintTextDrawItem(i, paraNo);
      if (S.ShowSpecial) PaintLineEndMark(S, i, paraNo);
      continue;
    }
    // Placeholders are held back so that later items cannot cover them, and they are noted just
    // when they would be visible.
    if (!item->GetBoolValue(lmbpPlaceholder))
      painter.PaintNonTextDrawItem(i, paraNo, true);
    else if (S.ShowSpecial || item == Interaction().FActiveItem)
      S.PlaceholderPending = true;
    if (S.ShowSpecial) PaintLineEndMark(S, i, paraNo);
    // Such an item leaves another font on the canvas, so the next text item must apply its style
    // again, even if the number is the same.
    if (item->GetBoolValue(lmbpDrawingChangesFont)) S.LastStyleNo = -1;
  }

  // Placeholders after everything else.
  if (S.PlaceholderPending && !PrintMode) {
    // The second pass starts at FirstDI again, so the paragraph must start again too; NextParaNo
    // would otherwise continue from the last one painted.
    paraNo = S.FirstParaNo;
    for (int32_t i = S.FirstDI; i <= end && i < count; ++i) {
      if (!S.Valid(i)) continue;
      paraNo = S.NextParaNo(i, paraNo);
      TCustomLMItemInfo* item = S.ItemOf(i);
      if (item->StyleNo < 0 && item->GetBoolValue(lmbpPlaceholder) &&
          (S.ShowSpecial || item == Interaction().FActiveItem))
        painter.PaintNonTextDrawItem(i, paraNo, true);
    }
  }
  if (UseWordPainters && !PrintMode) {
    // Held until the end of this block, so the whole pass over the word painters runs under the
    // lock.
    const std::unique_lock<std::mutex> marks = LockLiveSpellingMarks(this);
    painter.PaintWordPainters();
  }
  if (!PrintMode) PaintEndCheckpoint(S);
  // Touch handles belong to the screen, as the word painters do.
  if (UseWordPainters && !PrintMode)
    PaintSelectionHandles(this, Canvas, S.XShift, S.YShift, S.FirstDI, S.LastDI,
                          InplaceOnMainCanvas);
  DrawResizer(Canvas, S.XShift, S.YShift, S.FirstDI, S.LastDI, PrintMode, StrictTop, StrictBottom);
}

}  // namespace lectara
