// Table painting: the table background, rules and border, then each cell that reaches the clip
// rectangle with its background, its document and its border; and the one routine that draws
// every table and cell border in the five styles.
#include <algorithm>

#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMScopeExit.h"
#include "styles/LMGrIn.h"
#include "tables/LMTable.h"

namespace lectara {

using IDS = TLMItemDrawState;

// Values fixed for one painting.
struct TLMTablePaintContext {
  TLMStyle* Style = nullptr;
  TLMGraphicInterface* GI = nullptr;
  TLMItemDrawStates State;
  TLMTableMetrics M;
  // clNone means a selection does not recolour cells: PaintCell then falls back to the cell's own
  // colour and may still draw its picture.
  TColor SelColor = clNone;
  bool Editing = false;
  bool ThumbnailsAllowed = false;
  bool ClipOn = false;
  // ClipRect is compared with document coordinates, while ClipCopy is the same rectangle moved by
  // ExtraX and ExtraY and is compared with canvas coordinates. PaintTable culls rows and columns
  // with the first and hands the second to the border routine, so the two must not be swapped.
  TRect ClipRect, ClipCopy;
  TLMColorMode ColorMode = lmcmColor;
  // Subtracted from document coordinates to get canvas coordinates. With ExtraX = 100, a table at
  // Left = 130 is drawn at canvas x = 30.
  int32_t ExtraX = 0, ExtraY = 0;
  // Added by DrawCellOrTableBorder to the end coordinate of its lines. That routine first makes
  // the right and bottom edges inclusive, so the end passed to Line is one past the last pixel
  // wanted.
  int32_t LineEndExtra = 1;
  bool ForMetafile = false;
};

namespace {

bool AllZero(const TRect& r) { return r == TRect{}; }

// Coordinates are summed in 64 bits and narrowed only here, so a huge table or offset ends at the
// int32 limit instead of wrapping round to the other side.
int32_t Sat(int64_t v) { return SaturateToInt32(v); }

// Draws a run of one-pixel lines; never more lines than the rectangle has pixels, so a hostile
// width costs no more than the area it covers.
int64_t LineBudget(int64_t a, int64_t extent) { return std::clamp<int64_t>(std::min(a, extent + 2), 0, 32767); }

}  // namespace

// ---- Thumbnails ----

bool TLMTableItemInfo::HasThumbnail() { return FBackground && FBackground->HasThumbnail(); }

void TLMTableItemInfo::FreeThumbnail() {
  if (FBackground) FBackground->FreeThumbnail();
}

// A table colour is painted behind the picture, so only a table with no colour of its own lets
// what lies beneath show through.
bool TLMTableItemInfo::IsSemiTransparentBackground() const {
  return FColor == clNone && FBackground && FBackground->GetImage() &&
         FBackground->IsSemitransparent();
}

// ---- Entry from the document painter ----

void TLMTableItemInfo::PaintFullWidth(int32_t Left, int32_t, int32_t Top, TCanvas* Canvas,
                                      TLMItemDrawStates State, TLMStyle* Style,
                                      const TRect& ClipRect, TLMDrawLineInfo*, int32_t ExtraX,
                                      int32_t ExtraY, TLMPaintItemPart*, bool ForMetafile) {
  if (!Canvas || !Style) return;
  TRect clip = ClipRect;
  // An all-zero rectangle is how PaintTable learns that there is no clip (ClipOn becomes false),
  // so rows and columns of a rotated document are not skipped by comparing them with an unrotated
  // rectangle.
  if (TCustomLMData* main = GetMainLMData(); main && main->IsRotationUsed()) clip = TRect{};
  PaintTable(Left, Top, *Canvas, State, *Style, *Fmt, clip, lmcmColor, ExtraX, ExtraY,
             ForMetafile);
}

void TLMTableItemInfo::PaintTable(int32_t Left, int32_t Top, TCanvas& Canvas,
                                  TLMItemDrawStates State, TLMStyle& Style,
                                  const TLMTableItemFormattingInfo& F, const TRect& ClipRect,
                                  TLMColorMode ColorMode, int32_t ExtraX, int32_t ExtraY,
                                  bool ForMetafile) {
  // The order of painting is the order of layers: table background, rules, table border, then the
  // cells, each of which may cover what was drawn before it. State shared by all the steps is
  // collected in C first.
  TLMTablePaintContext C;
  C.Style = &Style;
  C.GI = &Style.GetGraphicInterface();
  C.State = State;
  C.M = GetMetrics(false);
  C.SelColor = State.Contains(IDS::lmidsControlFocused) ? Style.GetSelColor()
                                                         : Style.GetInactiveSelColor();
  // An editor that may change the table shows its grid in the editing pen.
  if (TCustomLMData* main = GetMainLMData())
    if (TCustomLMData* root = main->GetAbsoluteRootData())
      if (ILMUndoRecorder* recorder = root->GetUndoRecorder()) C.Editing = !recorder->IsReadOnly();
  C.ThumbnailsAllowed =
      State.Contains(IDS::lmidsUseWordPainters) && !State.Contains(IDS::lmidsPrinting);
  C.ClipOn = !AllZero(ClipRect);
  C.ClipRect = ClipRect;
  C.ClipCopy = TRect{Sat(int64_t{ClipRect.Left} - ExtraX), Sat(int64_t{ClipRect.Top} - ExtraY),
                     Sat(int64_t{ClipRect.Right} - ExtraX), Sat(int64_t{ClipRect.Bottom} - ExtraY)};
  C.ColorMode = ColorMode;
  C.ExtraX = ExtraX;
  C.ExtraY = ExtraY;
  C.ForMetafile = ForMetafile;
  // The focus flag holds for this painting only. The scope exit puts the outer value back on every
  // return, including the early one for a table without rows to paint; while printing, the flag is
  // left as it was.
  const int8_t outerFocused = FPaintFocused;
  if (!State.Contains(IDS::lmidsPrinting))
    FPaintFocused = State.Contains(IDS::lmidsControlFocused) ? 1 : 0;
  const TLMScopeExit restoreFocused([&] { FPaintFocused = outerFocused; });
  const TLMTableMetrics& m = C.M;
  const bool vRulesOn = FVRuleWidth != 0 && FVRuleColor != clNone;
  const bool hRulesOn = FHRuleWidth != 0 && FHRuleColor != clNone;
  MyClientLeft = Left;
  MyClientTop = Top;
  const int32_t rows = GetRowCount(), cols = GetColCount();
  // The start and size lists are indexed by row and column below, so they are used only when their
  // counts match the present table. Otherwise last becomes -1: the background and border are still
  // painted from the stored size, but no rules or cells.
  const bool laidOut = F.RowStarts.Count() == rows && F.ColStarts.Count() == cols &&
                       F.RowHeights.Count() == rows && F.ColWidths.Count() == cols;
  // Rows to paint and the table rectangle.
  int32_t first = 0, last = cols == 0 || !laidOut ? -1 : rows - 1;
  if (C.ClipOn && laidOut)
    first = FindStartIndex(Sat(int64_t{ClipRect.Top} - Top - m.BWY), F.RowStarts);
  const int64_t RL = Left, RT = Top, RR = int64_t{Left} + F.FWidth, RB = int64_t{Top} + F.FHeight;
  TLMGraphicInterface& GI = *C.GI;
  // Background.
  {
    // Only the part of the table inside the clip is filled. The edges are cut in document
    // coordinates and moved to the canvas afterwards; if nothing is left, the l < r && t < b test
    // skips the drawing.
    int64_t l = RL, t = RT, r = RR, b = RB;
    if (C.ClipOn) {
      l = std::max<int64_t>(l, ClipRect.Left);
      t = std::max<int64_t>(t, ClipRect.Top);
      r = std::min<int64_t>(r, ClipRect.Right);
      b = std::min<int64_t>(b, ClipRect.Bottom);
    }
    const TRect area{Sat(l - ExtraX), Sat(t - ExtraY), Sat(r - ExtraX), Sat(b - ExtraY)};
    const TColor color = FColor == clNone ? clNone : GetBackColorForColorMode(FColor, ColorMode);
    if (l < r && t < b) {
      if (FBackground && FBackground->Visible()) {
        TLMBackgroundDrawOptions options{TLMBackgroundDrawOption::lmbdClipping};
        if (State.Contains(IDS::lmidsPrintSimulation))
          options.Include(TLMBackgroundDrawOption::lmbdPrintSimulation);
        if (C.ThumbnailsAllowed) options.Include(TLMBackgroundDrawOption::lmbdAllowThumbnails);
        // The picture gets the clipped area to cover but also the whole table's origin and size,
        // so its placement does not shift when only a strip of the table is repainted.
        FBackground->Draw(Canvas, area, 0, 0, Sat(RL - ExtraX), Sat(RT - ExtraY), F.FWidth,
                          F.FHeight, color, options, GI, GetMainLMData(), this);
      } else if (color != clNone) {
        Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
        Canvas.GetBrush().SetColor(color);
        GI.FillRect(Canvas, area);
      }
    }
  }
  // Rules are built from runs of one-pixel lines, so the pen must be solid and one pixel wide
  // whatever was drawn before.
  Canvas.GetPen().SetWidth(1);
  Canvas.GetPen().SetStyle(TPenStyle::psSolid);
  // Rules.
  if (vRulesOn && laidOut && cols > 0) {
    const TLMStyle* style = &Style;
    const int64_t a = std::clamp<int64_t>(style->GetAsDevicePixelsX(FVRuleWidth, cursad), 0, 32767);
    // Half the gap between two neighbouring cells' boxes (two cell borders and the spacing),
    // rounded up. With CBWX = 1 and CHS = 3 the gap is 5 and P is 3, so a rule is centred 3 pixels
    // left of the next column's start.
    const int64_t P = (2 * m.CBWX + m.CHS + 1) / 2;
    int32_t i = C.ClipOn ? FindStartIndex(Sat(int64_t{ClipRect.Left} - Left - m.BWX - m.CHS - m.BHS),
                                          F.ColStarts)
                         : 0;
    // Vertical rules end on the centre line of the outermost horizontal rules, which are placed at
    // this same distance from the table edges. Without those rules they run the full height.
    const int64_t inset = hRulesOn && FHOutermostRule ? m.BVS / 2 + m.BWY : 0;
    Canvas.GetPen().SetColor(GetColorForColorMode(FVRuleColor, ColorMode));
    const auto vline = [&](int64_t x) {
      int64_t y1 = RT + inset - ExtraY, y2 = RB - inset - ExtraY;
      if (C.ClipOn) {
        // Long lines are cut to one pixel beyond the clip, so their ends fall outside the visible
        // part.
        y1 = std::max<int64_t>(y1, int64_t{C.ClipCopy.Top} - 1);
        y2 = std::min<int64_t>(y2, int64_t{C.ClipCopy.Bottom} + 1);
      }
      // Centres the run of lines on x: a width of 3 covers x - 1 to x + 1, a width of 4 covers x -
      // 2 to x + 1.
      x -= a / 2 + ExtraX;
      const int64_t n = LineBudget(a, C.ClipOn ? C.ClipCopy.Width() : RR - RL);
      for (int64_t k = 0; k < n; ++k) GI.Line(Canvas, Sat(x + k), Sat(y1), Sat(x + k), Sat(y2));
    };
    if (FVOutermostRule && i == 0) vline(int64_t{Left} + m.BWX + m.BHS / 2);
    for (; i <= cols - 2; ++i) {
      const int64_t x = int64_t{Left} + F.ColStarts.Get(i + 1) - P;
      // Column starts grow from left to right, so once a rule lies wholly beyond the clip the
      // remaining inner rules do too.
      if (C.ClipOn && x - a > ClipRect.Right) break;
      vline(x);
    }
    if (FVOutermostRule)
      vline(int64_t{Left} + F.FWidth - m.BHS / 2 - m.BWX - 1 + (FVRuleWidth % 2 == 0 ? 1 : 0));
  }
  if (hRulesOn && laidOut && rows > 0 && last >= 0) {
    const int64_t a = std::clamp<int64_t>(Style.GetAsDevicePixelsY(FHRuleWidth, cursad), 0, 32767);
    const int64_t Q = (2 * m.CBWY + m.CVS + 1) / 2;
    const int64_t inset = vRulesOn && FVOutermostRule ? m.BHS / 2 + m.BWX : 0;
    Canvas.GetPen().SetColor(GetColorForColorMode(FHRuleColor, ColorMode));
    const auto hline = [&](int64_t y) {
      y -= a / 2 + ExtraY;
      const int64_t x1 = RL + inset - ExtraX, x2 = RR - inset - ExtraX;
      const int64_t n = LineBudget(a, C.ClipOn ? C.ClipCopy.Height() : RB - RT);
      for (int64_t k = 0; k < n; ++k) GI.Line(Canvas, Sat(x1), Sat(y + k), Sat(x2), Sat(y + k));
    };
    if (FHOutermostRule && first < 2) hline(RT + m.BWY + m.BVS / 2);
    for (int32_t i = std::max(first, 0); i <= last - 1; ++i) {
      const int64_t y = int64_t{Top} + F.RowStarts.Get(i + 1) - Q;
      if (C.ClipOn && y - a > ClipRect.Bottom) break;
      hline(y);
    }
    // The bottom edge is exclusive, hence the - 1; the extra pixel for even widths makes this rule
    // mirror the top one. With BVS / 2 + BWY = 5, a width of 2 covers RT + 4 and RT + 5 at the
    // top, and RB - 6 and RB - 5 here.
    if (FHOutermostRule) hline(RB - m.BVS / 2 - m.BWY - 1 + (a % 2 == 0 ? 1 : 0));
  }
  // The table border.
  {
    TLMTableDrawBorderEvent B;
    B.Canvas = &Canvas;
    B.Left = Sat(RL - ExtraX);
    B.Top = Sat(RT - ExtraY);
    B.Right = Sat(RR - ExtraX);
    B.Bottom = Sat(RB - ExtraY);
    B.Width = FBorderWidth;
    B.LightColor = FBorderLightColor;
    B.Color = FBorderColor;
    TCustomLMData* main = GetMainLMData();
    // The raised and lowered styles compare this colour with the highlight colour to keep their
    // light edge visible, so the table border takes the colour of the document around it.
    B.BackgroundColor = main ? main->GetColor() : clWindow;
    B.Style = FBorderStyle;
    B.Printing = State.Contains(IDS::lmidsPrinting);
    B.VisibleBorders = FVisibleBorders.get();
    DrawCellOrTableBorder(B, !FOptions.Contains(lmtoHideGridLines), C.Editing, C.ClipCopy,
                          ColorMode, Style, C.LineEndExtra);
  }
  if (last < 0) {
    Canvas.GetPen().SetWidth(1);
    return;
  }
  // Cells reaching into the first painted row from above.
  if (first > 0 && first < rows) {
    // A merged cell that starts above the first painted row has no cell of its own in that row, so
    // the row loop below would miss it. Each position of the row is resolved to its main cell, and
    // those from earlier rows are painted at their true start.
    for (int32_t c = cols - 1; c >= 0; --c) {
      int32_t mr = -1, mc = -1;
      TLMTableCellData* cell = FRows->GetMainCell(first, c, mr, mc);
      if (!cell) continue;
      if (mr < first)
        PaintCell(Canvas, *cell, mr, mc, Sat(int64_t{Left} + F.ColStarts.Get(mc) - ExtraX),
                  Sat(int64_t{Top} + F.RowStarts.Get(mr) - ExtraY), C);
      // Jumps to the merged cell's first column, and the loop then steps past it. A cell over
      // columns 2 to 4 is met at column 4 and the scan goes on at column 1, so it is painted once.
      c = mc;  // continues left of the cell
    }
  }
  // Rows.
  TCustomLMData* main = GetMainLMData();
  // The type test here is what makes the static_cast in the row loop valid; keep it part of this
  // condition.
  const bool pageBreaks = main && main->GetOptions().Contains(lmoShowPageBreaks) &&
                          !State.Contains(IDS::lmidsPrinting) &&
                          dynamic_cast<TCustomLMFormattedData*>(main) != nullptr;
  for (int32_t r = first; r <= last; ++r) {
    const int64_t y = int64_t{Top} + F.RowStarts.Get(r);
    // Starts grow with the row number, so the loop can stop at the first row whose top border is
    // below the clip. The border is subtracted because it reaches above the row's start.
    if (C.ClipOn && y - m.CBWY > ClipRect.Bottom) break;
    for (int32_t c = 0; c < cols; ++c) {
      const int64_t x = int64_t{Left} + F.ColStarts.Get(c);
      if (C.ClipOn && x - m.CBWX > ClipRect.Right) break;
      if (TLMTableCellData* cell = FRows->GetCell(r, c))
        PaintCell(Canvas, *cell, r, c, Sat(x - ExtraX), Sat(y - ExtraY), C);
    }
    if (r > 0 && pageBreaks && FRows->GetRow(r)->FPageBreakBefore) {
      auto* fmain = static_cast<TCustomLMFormattedData*>(main);
      Style.DrawPageBreak(Canvas, Sat(y - ExtraY), fmain->GetHOffs(), lmpbPageBreak,
                          main->GetParentControl(), main, main->GetItemNo(this));
    }
  }
  // The border routine restores the pen's style but not its width, and a halftone border may leave
  // a wide pen behind.
  Canvas.GetPen().SetWidth(1);
}

// ---- One cell ----

void TLMTableItemInfo::PaintCell(TCanvas& Canvas, TLMTableCellData& Cell, int32_t Row,
                                 int32_t Col, int32_t X, int32_t Y, const TLMTablePaintContext& C) {
  // X and Y are the canvas position of the cell's box inside its border. The steps go from back to
  // front: colour or picture, content under a clip, then the border around the box.
  TLMGraphicInterface& GI = *C.GI;
  const TLMTableMetrics& m = C.M;
  const int64_t w = Cell.FWidth, h = Cell.FHeight;
  // Background colour.
  const bool wholeTable = C.State.Contains(IDS::lmidsSelected);
  const bool selectedLook =
      wholeTable || (!C.State.Contains(IDS::lmidsPrinting) && IsCellSelected(Row, Col));
  // When the whole table is selected the cell is marked as completely selected while it is
  // painted, because GetItemBackground looks at that mark to choose the colour behind items. A
  // mark that was already set is kept afterwards.
  const bool hadCompletely = Cell.State.Contains(lmstCompletelySelected);
  if (wholeTable) Cell.State.Include(lmstCompletelySelected);
  const TLMScopeExit restoreSelected([&] {
    if (wholeTable && !hadCompletely) Cell.State.Exclude(lmstCompletelySelected);
  });
  // The cell being edited: painted with its editor on one canvas, its editor's document is
  // its content; under an editor that scrolls its own content it is hatched.
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  const bool edited = editors && FInplaceEditor && FInplaceRow == Row && FInplaceCol == Col;
  const bool onMain = C.State.Contains(IDS::lmidsDrawInplaceOnMainCanvas);
  const bool hatched = edited && !onMain && !C.State.Contains(IDS::lmidsPrinting) &&
                       editors->NormalScrolling(FInplaceEditor);
  // The colour is chosen in order: selection, then the cell's own colour, then the window colour
  // for a hatched cell that would otherwise have none.
  TColor color = selectedLook ? C.SelColor : clNone;
  if (color == clNone) color = Cell.GetCellColor();
  if (color == clNone && hatched) color = clWindow;
  // A visible selection colour or the hatching replaces the picture; with a selection colour of
  // clNone the picture stays.
  const bool usePicture = !(selectedLook && C.SelColor != clNone) && !hatched;
  TLMBackground* back = Cell.GetCellBackground();
  const bool hasPicture = back && back->Visible();
  // The box.
  if (color != clNone || hasPicture) {
    if (color != clNone) color = GetBackColorForColorMode(color, C.ColorMode);
    Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
    Canvas.GetBrush().SetColor(color);
    Canvas.GetPen().SetColor(color);
    int64_t l = X, t = Y, r = int64_t{X} + w, b = int64_t{Y} + h;
    // With this option the background also fills the area under the cell's border, so it grows by
    // the border width on each side.
    if (FOptions.Contains(lmtoCellBelowBorders)) {
      l -= m.CBWX;
      t -= m.CBWY;
      r += m.CBWX;
      b += m.CBWY;
    }
    const TRect box{Sat(l), Sat(t), Sat(r), Sat(b)};
    if (hatched) GI.SetDiagonalBrush(Canvas, color, FCellBorderColor, X, Y);
    if (!usePicture || !hasPicture) {
      if (color != clNone) GI.FillRect(Canvas, box);
    } else {
      TLMBackgroundDrawOptions options{TLMBackgroundDrawOption::lmbdClipping};
      if (C.State.Contains(IDS::lmidsPrintSimulation))
        options.Include(TLMBackgroundDrawOption::lmbdPrintSimulation);
      if (C.ThumbnailsAllowed) options.Include(TLMBackgroundDrawOption::lmbdAllowThumbnails);
      back->Draw(Canvas, box, 0, 0, box.Left, box.Top, box.Width(), box.Height(), color, options,
                 GI, &Cell, &Cell);
    }
    // Takes the diagonal brush off the canvas again, so later fills are not hatched.
    Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  }
  // Content.
  {
    HRGN rgn = nullptr;
    bool rgnValid = false;
    // The clip uses untransformed canvas coordinates, so it is set before PrepareTransform. The
    // scope exit undoes both in reverse order: the transform first, then the clip.
    GI.IntersectClipRectEx(Canvas, X, Y, Sat(int64_t{X} + w), Sat(int64_t{Y} + h), rgn, rgnValid);
    TLMStoreDocTransform transform;
    const TLMScopeExit restore([&] {
      Cell.RestoreTransform(Canvas, transform);
      GI.RestoreClipRgn(Canvas, rgn, rgnValid);
    });
    // Null unless this cell is being edited and its editor is painted on this same canvas. Only
    // then is the editor's document height used for the transform and the editor asked to paint
    // itself.
    TCustomLMFormattedData* editorDoc = edited && onMain ? editors->Document(FInplaceEditor) : nullptr;
    int32_t docHeight = -1, dx = 0, dy = 0;
    if (editorDoc) {
      const bool vertical = Cell.IsVerticalText();
      docHeight = Sat(int64_t{editorDoc->DocumentHeight} - 2 * (vertical ? m.HP : m.VP));
      if (vertical) {
        dx = Sat(m.VP - m.HP);
        dy = Sat(m.HP - m.VP);
      }
    }
    Cell.PrepareTransform(Canvas, transform, C.ExtraX, C.ExtraY, lmtrbRoot, docHeight);
    if (editorDoc)
      editors->PaintOnTable(FInplaceEditor, Canvas, C.ClipRect, Sat(int64_t{C.ExtraX} + dx),
                            Sat(int64_t{C.ExtraY} + dy),
                            C.State.Contains(IDS::lmidsPrintSimulation),
                            C.State.Contains(IDS::lmidsUseWordPainters), C.ForMetafile);
    // The last two numbers are the range of draw items to paint. A cell with no list, or with an
    // empty one, gives 0 to -1, a range with nothing in it.
    Cell.PaintTo(Canvas, C.ClipRect, false, false,
                 C.State.Contains(IDS::lmidsDrawInplaceOnMainCanvas),
                 C.State.Contains(IDS::lmidsPrintSimulation),
                 C.State.Contains(IDS::lmidsUseWordPainters), C.ExtraX, C.ExtraY, 0,
                 Cell.DrawItems ? Cell.DrawItems->Count() - 1 : -1, nullptr, nullptr,
                 C.ForMetafile);
  }
  // Border.
  TLMTableDrawBorderEvent B;
  B.Canvas = &Canvas;
  // The border lies outside the content box, so the rectangle grows by the cell border width on
  // all four sides.
  B.Left = Sat(int64_t{X} - m.CBWX);
  B.Top = Sat(int64_t{Y} - m.CBWY);
  B.Right = Sat(int64_t{X} + w + m.CBWX);
  B.Bottom = Sat(int64_t{Y} + h + m.CBWY);
  B.Width = FCellBorderWidth;
  B.LightColor = Cell.FBorderLightColor != clNone ? Cell.FBorderLightColor : FCellBorderLightColor;
  B.Color = Cell.FBorderColor != clNone ? Cell.FBorderColor : FCellBorderColor;
  B.BackgroundColor = FColor;
  B.Style = FCellBorderStyle;
  B.Printing = C.State.Contains(IDS::lmidsPrinting);
  B.VisibleBorders = Cell.GetVisibleBorders();
  // The position lets HiddenEdgeDrawnByNeighbour find the cell on the other side of a hidden edge.
  B.Row = Row;
  B.Col = Col;
  DrawCellOrTableBorder(B, !FOptions.Contains(lmtoHideGridLines), C.Editing, C.ClipCopy,
                        C.ColorMode, *C.Style, C.LineEndExtra);
}

// ---- Borders ----

// Side: 0 left, 1 top, 2 right, 3 bottom.
bool TLMTableItemInfo::HiddenEdgeDrawnByNeighbour(const TLMTableDrawBorderEvent& B,
                                                  int Side) const {
  // Tells whether the place of a hidden side already carries a neighbour's visible border, so that
  // a grid line is not drawn over it. Positions that name no cell of the table answer false, and
  // the grid line is drawn.
  if (B.Row < 0 || B.Col < 0) return false;
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (B.Row >= rows || B.Col >= cols) return false;
  const TLMTableCellData* cell = FRows->GetCell(B.Row, B.Col);
  if (!cell) return false;
  const bool vertical = Side == 1 || Side == 3;
  // Neighbouring borders share a place only when the spacing is negative. Top and bottom sides
  // depend on the vertical spacing, left and right ones on the horizontal spacing.
  if ((vertical ? FCellVSpacing : FCellHSpacing) >= 0) return false;
  int32_t r = B.Row, c = B.Col;
  switch (Side) {
    case 0:
      --c;
      break;
    case 1:
      --r;
      break;
    case 2:
      // Steps over the whole merged width: a cell at column 1 spanning 3 columns has its right
      // neighbour at column 4. The bottom side does the same with rows.
      c += cell->FColSpan;
      break;
    default:
      r += cell->FRowSpan;
      break;
  }
  if (r < 0 || c < 0 || r >= rows || c >= cols) return false;
  int32_t mr = -1, mc = -1;
  // The position may lie inside a merged cell, so it is resolved to the main cell, whose border is
  // the one that is drawn.
  const TLMTableCellData* other = FRows->GetMainCell(r, c, mr, mc);
  if (!other || other == cell) return false;
  const TLMBooleanRect* vb = other->GetVisibleBorders();
  // No visibility record means that all four sides are shown.
  if (!vb) return true;
  // The shared edge is the opposite side of the neighbour: this cell's left edge is the right edge
  // of the cell before it.
  switch (Side) {
    case 0:
      return vb->GetSide(lmrsRight);
    case 1:
      return vb->GetSide(lmrsBottom);
    case 2:
      return vb->GetSide(lmrsLeft);
    default:
      return vb->GetSide(lmrsTop);
  }
}

// Draws the border described by B, in canvas coordinates with exclusive right and bottom edges.
// Zero width gives at most a grid rectangle; otherwise grid lines go on the hidden sides first and
// the border itself on the visible ones.
void TLMTableItemInfo::DrawCellOrTableBorder(TLMTableDrawBorderEvent& B, bool GridAllowed,
                                             bool Editing, const TRect& ClipRect,
                                             TLMColorMode ColorMode, TLMStyle& Style,
                                             int32_t LineEndExtra) {
  TCanvas& Canvas = *B.Canvas;
  TLMGraphicInterface& GI = Style.GetGraphicInterface();
  const bool clipOn = !AllZero(ClipRect);
  if (clipOn && (B.Right < ClipRect.Left || B.Left > ClipRect.Right ||
                 B.Bottom < ClipRect.Top || B.Top > ClipRect.Bottom))
    return;
  if (OnDrawBorder) {
    // The handler runs only for borders that reach the clip. Rectangle, width, colours and style
    // are read from B after it returns, so changes it makes to B take effect; clearing DoDefault
    // ends the drawing here.
    B.DoDefault = true;
    OnDrawBorder(this, B);
    if (!B.DoDefault) return;
  }
  // Grid lines.
  const TPenStyle gridStyle = Editing ? Style.GetGridStyle() : Style.GetGridReadOnlyStyle();
  const TColor gridColor = Editing ? Style.GetGridColor() : Style.GetGridReadOnlyColor();
  TCustomLMData* main = GetMainLMData();
  const bool grid = GridAllowed && !B.Printing && gridStyle != TPenStyle::psClear &&
                    gridColor != clNone && main && main->GetOptions().Contains(lmoShowGridLines);
  int64_t L = B.Left, T = B.Top, R = B.Right, Bo = B.Bottom;
  const auto clampV = [&](int64_t& y1, int64_t& y2) {
    if (!clipOn) return;
    // Only vertical lines are shortened to the clip, with one pixel to spare; horizontal lines
    // keep their full length.
    y1 = std::max<int64_t>(y1, int64_t{ClipRect.Top} - 1);
    y2 = std::min<int64_t>(y2, int64_t{ClipRect.Bottom} + 1);
  };
  const auto line = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    GI.Line(Canvas, Sat(x1), Sat(y1), Sat(x2), Sat(y2));
  };
  const auto endPen = [&] {
    Canvas.GetPen().SetMode(TPenMode::pmCopy);
    Canvas.GetPen().SetStyle(TPenStyle::psSolid);
  };
  const int64_t widthPx = std::clamp<int64_t>(Style.GetAsDevicePixelsY(B.Width, cursad), 0, 32767);
  if (B.Width == 0) {
    if (grid) {
      Canvas.GetPen().SetWidth(1);
      Canvas.GetPen().SetStyle(gridStyle);
      Canvas.GetPen().SetColor(gridColor);
      // The clear brush keeps Rectangle from filling the cell that was just painted.
      Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
      GI.Rectangle(Canvas, Sat(L), Sat(T), Sat(R), Sat(Bo));
      endPen();
    }
    return;
  }
  const TLMBooleanRect* vb = B.VisibleBorders;
  const bool showLeft = !vb || vb->GetSide(lmrsLeft), showTop = !vb || vb->GetSide(lmrsTop),
             showRight = !vb || vb->GetSide(lmrsRight), showBottom = !vb || vb->GetSide(lmrsBottom);
  // Grid lines on hidden sides.
  if (grid && vb && !(showLeft && showTop && showRight && showBottom)) {
    Canvas.GetPen().SetWidth(1);
    Canvas.GetPen().SetStyle(gridStyle);
    Canvas.GetPen().SetColor(gridColor);
    int64_t y1 = T, y2 = Bo + LineEndExtra - 1;
    clampV(y1, y2);
    if (!showTop && !HiddenEdgeDrawnByNeighbour(B, 1)) line(L, T, R + LineEndExtra - 1, T);
    if (!showBottom && !HiddenEdgeDrawnByNeighbour(B, 3))
      line(L, Bo - 1, R + LineEndExtra - 1, Bo - 1);
    if (!showLeft && !HiddenEdgeDrawnByNeighbour(B, 0)) line(L, y1, L, y2);
    if (!showRight && !HiddenEdgeDrawnByNeighbour(B, 2)) line(R - 1, y1, R - 1, y2);
    endPen();
  }
  Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  const bool halftone = B.Printing && FPrintOptions.Contains(lmtoHalftoneBorders);
  const TLMScreenAndDevice* sad = cursad;
  const bool upscale = sad && sad->ppiyScreen < sad->ppiyDevice;
  // No more one-pixel lines than the rectangle has pixels.
  const auto budget = [&](int64_t w) {
    // A border 1000 pixels wide around a 40 x 20 rectangle costs at most 41 passes, as further
    // ones could add nothing inside it.
    return std::clamp<int64_t>(std::min(w, std::max<int64_t>(R - L, Bo - T) + 1), 0, 32767);
  };
  // Printed halftone borders: one wide inside-frame pen, the rectangle shrunk to its middle.
  const auto halftonePen = [&](int64_t penWidth, int64_t& w) {
    Canvas.GetPen().SetWidth(Sat(penWidth));
    Canvas.GetPen().SetStyle(TPenStyle::psInsideFrame);
    // Moves the edges to the middle of the border, where the wide pen is centred: a width of 6
    // moves each side in by 3. Setting w to 1 makes the loops that follow draw a single pass.
    L += w / 2;
    T += w / 2;
    R -= w / 2;
    Bo -= w / 2;
    w = 1;
  };
  // Two-colour styles are handled here; lmtbColor and values past lmtbLoweredColor take the
  // single-colour branch.
  if (B.Style != lmtbColor && B.Style <= lmtbLoweredColor) {
    // Turns the exclusive right and bottom edges into the last pixels that belong to the border.
    --R;
    --Bo;
    int64_t w = widthPx;
    // On a background of the highlight colour a highlight edge would vanish, so the button face
    // colour takes its place.
    const bool onHighlight =
        ColorToRGB(B.BackgroundColor) == ColorToRGB(clBtnHighlight) && B.BackgroundColor != clNone;
    TColor light = clBtnHighlight, dark = clBtnShadow;
    switch (B.Style) {
      case lmtbRaised:
        light = onHighlight ? clBtnFace : clBtnHighlight;
        dark = clBtnShadow;
        break;
      case lmtbLowered:
        light = clBtnShadow;
        dark = onHighlight ? clBtnFace : clBtnHighlight;
        break;
      case lmtbRaisedColor:
        light = B.LightColor;
        dark = B.Color;
        break;
      // The lowered colour style is the raised one with its two colours exchanged.
      default:
        light = B.Color;
        dark = B.LightColor;
        break;
    }
    int32_t lineEnd = LineEndExtra;
    if (halftone) {
      int64_t pw = w;
      if (upscale) {
        ++pw;
        --L;
        --T;
      }
      halftonePen(pw, w);
      lineEnd = 0;
    } else {
      Canvas.GetPen().SetWidth(1);
      Canvas.GetPen().SetStyle(TPenStyle::psSolid);
    }
    const int64_t n = budget(w);
    Canvas.GetPen().SetColor(GetColorForColorMode(light, ColorMode));
    for (int64_t i = 0; i < n; ++i) {
      // Each pass is inset by one more pixel at both ends, which gives slanted corners: from 0 to
      // 9, the first top line covers 0 to 9 and the second 1 to 8.
      if (showTop) line(L + i, T + i, R - i + lineEnd, T + i);
      if (showLeft) {
        int64_t y1 = T + i, y2 = Bo - i;
        clampV(y1, y2);
        line(L + i, y1, L + i, y2 + lineEnd);
      }
    }
    Canvas.GetPen().SetColor(GetColorForColorMode(dark, ColorMode));
    // The second colour is drawn after the first, so it takes the pixels that both share at the
    // bottom-left and top-right corners.
    for (int64_t i = 0; i < n; ++i) {
      if (showBottom) line(L + i, Bo - i, R - i + lineEnd, Bo - i);
      if (showRight) {
        int64_t y1 = T + i, y2 = Bo - i;
        clampV(y1, y2);
        line(R - i, y1, R - i, y2 + lineEnd);
      }
    }
  } else if (B.Color != clNone) {
    Canvas.GetPen().SetColor(GetColorForColorMode(B.Color, ColorMode));
    int64_t w = widthPx;
    if (B.Printing && upscale) {
      // When the printer is finer than the screen the border gets one more pixel, and the left and
      // top edges move out by one. A left border of 4 pixels from x = 10 becomes 5 pixels from x =
      // 9, with its inner edge unchanged.
      ++w;
      --L;
      --T;
    }
    if (halftone) {
      halftonePen(w, w);
    } else {
      Canvas.GetPen().SetWidth(1);
      Canvas.GetPen().SetStyle(TPenStyle::psSolid);
    }
    --R;
    --Bo;
    const int64_t n = budget(w);
    if (!FOptions.Contains(lmtoOverlappingCorners)) {
      // Draws nested rings from the outside in and stops when the rectangle closes: from 0 to 4
      // the rings are 0-4, 1-3 and 2-2, however wide the border is.
      for (int64_t i = 0; i < n && L <= R && T <= Bo; ++i) {
        int64_t y1 = T, y2 = Bo + LineEndExtra;
        clampV(y1, y2);
        if (showLeft) line(L, y1, L, y2);
        if (showRight) line(R, y1, R, y2);
        if (showTop) line(L, T, R + LineEndExtra, T);
        if (showBottom) line(L, Bo, R + LineEndExtra, Bo);
        ++L;
        ++T;
        --R;
        --Bo;
      }
    } else {
      // Here each line keeps the full length of the outer rectangle, so the corners stay square
      // even where the adjoining side is hidden. The vertical ends are the same on each pass, so
      // they are clipped once.
      int64_t y1 = T, y2 = Bo + LineEndExtra;
      clampV(y1, y2);
      for (int64_t i = 0; i < n; ++i) {
        if (showLeft) line(L + i, y1, L + i, y2);
        if (showRight) line(R - i, y1, R - i, y2);
        if (showTop) line(L, T + i, R + LineEndExtra, T + i);
        if (showBottom) line(L, Bo - i, R + LineEndExtra, Bo - i);
      }
    }
  }
  Canvas.GetPen().SetStyle(TPenStyle::psSolid);
}

// ---- What lies behind an item of a cell ----

namespace {
// Returns the background colour of the item's paragraph, or clNone when there is no style or when
// the item or paragraph number is out of range; callers take clNone as leave to look at the next
// layer down.
TColor ParaBackColor(TCustomLMData& Doc, int32_t ItemNo) {
  TLMStyle* style = Doc.GetLMStyle();
  if (!style || ItemNo < 0 || ItemNo >= Doc.GetItemCount()) return clNone;
  auto* formatted = dynamic_cast<TCustomLMFormattedData*>(&Doc);
  const int32_t para =
      formatted ? formatted->GetParaNoNonHidden(ItemNo) : Doc.GetItem(ItemNo)->ParaNo;
  if (para < 0 || para >= style->GetParaStyles().Count()) return clNone;
  return style->GetParaStyles().Items(para)->GetBackground().GetColor();
}

// Layer kinds: 0 nothing, 1 colour, 2 picture, 3 semi-transparent picture over what is behind.
int LayerKind(const TLMBackground* Back, TColor Color, bool AllowPictures) {
  // A semi-transparent picture counts as kind 3 only when no colour lies under it. With a colour
  // the two together hide what is behind, so the result is kind 2 and the search can stop.
  if (AllowPictures && Back && Back->Visible())
    return Color == clNone && Back->IsSemitransparent() ? 3 : 2;
  return Color != clNone ? 1 : 0;
}

// Makes the bitmap ready for a layer. One already in use holds the layers beneath and is left
// alone; otherwise it is created or resized, to at least 1 x 1, and filled with Color unless that
// is clNone. A new bitmap goes back through the reference and is not freed here.
void PrepareBitmap(TBitmap*& Bmp, bool& UseBitmap, const TRect& R, TColor Color,
                   TLMGraphicInterface& GI) {
  if (UseBitmap && Bmp) return;
  UseBitmap = true;
  if (!Bmp) Bmp = new TBitmap();
  Bmp->SetSize(std::max(R.Width(), 1), std::max(R.Height(), 1));
  TCanvas& canvas = Bmp->GetCanvas();
  canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  if (Color != clNone) {
    canvas.GetBrush().SetColor(Color);
    GI.FillRect(canvas, TRect{0, 0, R.Width(), R.Height()});
  }
}

// Draws a picture placed at (Left, Top) with the given size as it shows over R.
void DrawPictureOver(TBitmap& Bmp, TLMBackground& Back, const TRect& R, int32_t Left, int32_t Top,
                     int32_t Width, int32_t Height, TColor Fill, TLMGraphicInterface& GI,
                     TCustomLMData* Doc, TObject* Owner, bool AllowThumbnails) {
  TLMBackgroundDrawOptions options;
  if (AllowThumbnails) options.Include(TLMBackgroundDrawOption::lmbdAllowThumbnails);
  // The bitmap's origin stands for R's top-left corner, so the picture is moved the opposite way:
  // a picture at 0 seen through an R starting at 30 is drawn at -30.
  Back.Draw(Bmp.GetCanvas(), TRect{0, 0, R.Width(), R.Height()}, 0, 0, Left - R.Left,
            Top - R.Top, Width, Height, Fill, options, GI, Doc, Owner);
}
}  // namespace

// Finds what shows behind an item, as a plain Color or, when UseBitmap is true, as a bitmap the
// size of the rectangle. It goes down from paragraph to selection, cell, table and surrounding
// document until a layer hides the rest, then draws semi-transparent pictures back on top from the
// lowest up.
void TLMTableCellData::GetItemBackground(int32_t ItemNo, TRect r, bool MakeImageRect,
                                         TColor& Color, TBitmap*& bmp, bool& UseBitmap,
                                         TLMGraphicInterface& GraphicInterface,
                                         bool AllowPictures, bool AllowThumbnails) {
  UseBitmap = false;
  TRect rect = r;
  Color = ParaBackColor(*this, ItemNo);
  if (Color != clNone) return;
  TLMTableItemInfo* table = GetTable();
  TLMStyle* style = GetLMStyle();
  if (State.Contains(lmstCompletelySelected) || (table && table->IsInsideMainSelection())) {
    Color = style ? style->GetSelColor() : clNone;
    if (Color != clNone) return;
  }
  Color = GetCellColor();
  const TLMTableMetrics m = table ? table->GetMetrics(true) : TLMTableMetrics{};
  // Replaces the caller's rectangle by that of the item's image, inside the item's own border, and
  // turns it with the cell's text.
  if (MakeImageRect && style && ItemNo >= 0 && ItemNo < GetItemCount()) {
    TCustomLMItemInfo* item = GetItem(ItemNo);
    if (item->DrawItemNo >= 0 && item->DrawItemNo < DrawItems->Count()) {
      const TLMDrawLineInfo* d = DrawItems->Get(item->DrawItemNo);
      const int32_t left = d->Left + style->GetAsPixels(item->GetBorderWidth());
      const int32_t top = d->Top + style->GetAsPixels(item->GetBorderHeight());
      rect = TRect{left, top, left + item->GetImageWidth(style), top + item->GetImageHeight(style)};
      if (GetCellRotation() != lmrotNone) rect = TRect{rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1};
      RotateRectFromDocToScreen(rect, lmtrbLocal);
    }
  }
  // From here rect is measured from the cell's top-left corner, so the cell's picture lies at (0,
  // 0) with size FWidth x FHeight and the table's at (-FLeft, -FTop).
  rect = TRect{Sat(rect.Left + m.HP), Sat(rect.Top + m.VP), Sat(rect.Right + m.HP),
               Sat(rect.Bottom + m.VP)};
  TLMBackground* cellBack = GetCellBackground();
  const int cellKind = LayerKind(cellBack, Color, AllowPictures);
  // A plain cell colour hides all below it, and Color already holds it, so no bitmap is needed.
  if (cellKind == 1) return;
  if (cellKind == 2) {
    PrepareBitmap(bmp, UseBitmap, rect, Color, GraphicInterface);
    DrawPictureOver(*bmp, *cellBack, rect, 0, 0, FWidth, FHeight, Color, GraphicInterface, this,
                    this, AllowThumbnails);
    return;
  }
  if (!table) return;
  TCustomLMData* main = table->GetMainLMData();
  const int32_t tableItemNo = main ? main->GetItemNo(table) : -1;
  const TColor P = main && tableItemNo >= 0 ? ParaBackColor(*main, tableItemNo) : clNone;
  TLMBackground* tableBack = table->GetTableBackground();
  const TColor tableColor = table->GetColor();
  int tableKind = 0;
  // Same kinds as LayerKind, but the colour of the paragraph that holds the table also counts as a
  // fill under it: a semi-transparent table picture is kind 3 only if both colours are clNone.
  if (AllowPictures && tableBack && tableBack->Visible())
    tableKind = tableColor == clNone && P == clNone && tableBack->IsSemitransparent() ? 3 : 2;
  else
    tableKind = tableColor == clNone && P == clNone ? 0 : 1;
  const auto cellOver = [&] {
    if (cellKind == 3)
      DrawPictureOver(*bmp, *cellBack, rect, 0, 0, FWidth, FHeight, clNone, GraphicInterface,
                      this, this, AllowThumbnails);
  };
  if (tableKind == 1 || tableKind == 2) {
    Color = tableColor != clNone ? tableColor : P;
    if (tableKind == 2) {
      PrepareBitmap(bmp, UseBitmap, rect, Color, GraphicInterface);
      DrawPictureOver(*bmp, *tableBack, rect, -FLeft, -FTop, table->GetFmt().FWidth,
                      table->GetFmt().FHeight, Color, GraphicInterface, main, table,
                      AllowThumbnails);
    } else if (cellKind == 3) {
      // The table gives only a colour, but the cell's semi-transparent picture must be mixed with
      // it, so a bitmap filled with that colour is made first.
      PrepareBitmap(bmp, UseBitmap, rect, Color, GraphicInterface);
    }
    cellOver();
    return;
  }
  // What lies under the table in its own document.
  auto* fmain = dynamic_cast<TCustomLMFormattedData*>(main);
  if (fmain && tableItemNo >= 0) {
    int32_t il = 0, it = 0;
    fmain->GetItemCoords(tableItemNo, il, it);
    // Adds the table's place in its document and the cell's place in the table, so the surrounding
    // document is asked about the same spot in its own coordinates. The rectangle is already
    // final, hence false for MakeImageRect.
    const int64_t dx = int64_t{il} + FLeft, dy = int64_t{it} + FTop;
    const TRect rect2{Sat(rect.Left + dx), Sat(rect.Top + dy), Sat(rect.Right + dx),
                      Sat(rect.Bottom + dy)};
    fmain->GetItemBackground(tableItemNo, rect2, false, Color, bmp, UseBitmap, GraphicInterface,
                             AllowPictures && !fmain->IsRotationUsed(), AllowThumbnails);
  }
  if (tableKind == 3) {
    // If the document below returned a bitmap, it is kept and drawn over; if it returned only a
    // colour, a new bitmap is filled with it. This must come after the call above, which sets
    // both.
    PrepareBitmap(bmp, UseBitmap, rect, Color, GraphicInterface);
    DrawPictureOver(*bmp, *tableBack, rect, -FLeft, -FTop, table->GetFmt().FWidth,
                    table->GetFmt().FHeight, tableColor, GraphicInterface, main, table,
                    AllowThumbnails);
  }
  // The cell's picture goes on last because it lies above the table's.
  if (cellKind == 3) {
    PrepareBitmap(bmp, UseBitmap, rect, Color, GraphicInterface);
    cellOver();
  }
}

}  // namespace lectara
