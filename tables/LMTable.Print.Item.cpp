// A table in a printed document: its print draw item with the printable cell copies, the print
// layout of the copies, painting a page part and the background under printed cells.
#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMScopeExit.h"
#include "styles/LMGrIn.h"
#include "styles/LMStyle.h"
#include "tables/LMTable.Print.h"

namespace lectara {

using IDS = TLMItemDrawState;

namespace {

int32_t Sat(int64_t v) { return SaturateToInt32(v); }

// Keeps cursad on the print job's record for one layout or painting.
class TCurSadScope {
 public:
  TCurSadScope(TLMTableItemInfo& Table, const TLMScreenAndDevice* Sad)
      : FTable(Table), FKept(Table.cursad) {
    Table.cursad = Sad;
  }
  ~TCurSadScope() { FTable.cursad = FKept; }
  TCurSadScope(const TCurSadScope&) = delete;
  TCurSadScope& operator=(const TCurSadScope&) = delete;

 private:
  TLMTableItemInfo& FTable;
  const TLMScreenAndDevice* FKept;
};

// The world transform that turns a cell copy, drawn with its top-left corner at (ox, oy), into
// its content box of W x H printer pixels at that corner, turned by Rotation. Shift moves the
// text along its own height (its vertical alignment). The same turns as on screen.
XFORM PrintedCellTransform(TLMDocRotation Rotation, int32_t ox, int32_t oy, int32_t W, int32_t H,
                           int32_t Shift) {
  const float x = static_cast<float>(ox), y = static_cast<float>(oy);
  const float w = static_cast<float>(W), h = static_cast<float>(H), s = static_cast<float>(Shift);
  switch (Rotation) {
    case lmrot90:
      return XFORM{0, 1, -1, 0, x + w + y - s, y - x};
    case lmrot180:
      return XFORM{-1, 0, 0, -1, 2 * x + w, 2 * y + h - s};
    case lmrot270:
      return XFORM{0, -1, 1, 0, x - y + s, y + h + x};
    default:
      return XFORM{1, 0, 0, 1, 0, 0};
  }
}

// Keeps a world transform on a canvas for one cell, and puts back what was there.
class TWorldTransformScope {
 public:
  TWorldTransformScope(TLMGraphicInterface& GI, TCanvas& Canvas, const XFORM& XForm)
      : FGI(GI), FCanvas(Canvas), FWasAdvanced(GI.SetGraphicsMode(Canvas, true)) {
    if (FWasAdvanced) FGI.GetWorldTransform(FCanvas, FOld);
    FGI.ModifyWorldTransform(FCanvas, XForm);
  }
  ~TWorldTransformScope() {
    if (FWasAdvanced)
      FGI.SetWorldTransform(FCanvas, FOld);
    else
      FGI.SetGraphicsMode(FCanvas, false);
  }
  TWorldTransformScope(const TWorldTransformScope&) = delete;
  TWorldTransformScope& operator=(const TWorldTransformScope&) = delete;

 private:
  TLMGraphicInterface& FGI;
  TCanvas& FCanvas;
  bool FWasAdvanced;
  XFORM FOld{1, 0, 0, 1, 0, 0};
};

// Copies Work, drawn as the page shows it, onto Canvas at (X, Y) turned back into the printed
// cell's own orientation: the cell's pixel (u, v) is the page's pixel that Rotation turns it
// to. Pixels are moved one by one: blits under a turning world transform are not turned on
// every device.
void CopyTurnedBack(const TBitmap& Work, TCanvas& Canvas, int32_t X, int32_t Y,
                    TLMDocRotation Rotation) {
  const int32_t W = Work.GetWidth(), H = Work.GetHeight();
  const bool sideways = Rotation == lmrot90 || Rotation == lmrot270;
  TBitmap turned(sideways ? H : W, sideways ? W : H, TPixelFormat::pf32bit);
  for (int32_t v = 0; v < turned.GetHeight(); ++v) {
    auto* out = static_cast<uint32_t*>(turned.GetScanLine(v));
    for (int32_t u = 0; u < turned.GetWidth(); ++u) {
      int32_t px = u, py = v;
      if (Rotation == lmrot90) {
        px = W - 1 - v;
        py = u;
      } else if (Rotation == lmrot180) {
        px = W - 1 - u;
        py = H - 1 - v;
      } else if (Rotation == lmrot270) {
        px = v;
        py = H - 1 - u;
      }
      out[u] = static_cast<const uint32_t*>(Work.GetScanLine(py))[px];
    }
  }
  ::BitBlt(Canvas.GetHandle(), X, Y, turned.GetWidth(), turned.GetHeight(),
           turned.GetCanvas().GetHandle(), 0, 0, SRCCOPY);
}

// The colour a printed table or cell background takes.
TColor PrintBackColor(TColor Color, bool White, TLMColorMode ColorMode) {
  if (Color == clNone) return clNone;
  if (White) return clWhite;
  return GetBackColorForColorMode(Color, ColorMode);
}

// The content height of a printed cell that lays out no line (only hidden text, say): a space
// in its first item's text style with that paragraph's spacing above and below, in printer
// pixels; 0 when the cell does not start with a text item. The canvas keeps its font.
int64_t SpaceLineHeight(TLMTableCellData& Cell, TLMStyle& Style, TCanvas& Canvas,
                        const TLMScreenAndDevice& Sad) {
  TCustomLMData* doc = Cell.GetLMData();
  if (!doc || doc->GetItemCount() == 0) return 0;
  const TCustomLMItemInfo* item = doc->GetItem(0);
  if (item->StyleNo < 0 || item->StyleNo >= Style.GetTextStyles().Count() || item->ParaNo < 0 ||
      item->ParaNo >= Style.GetParaStyles().Count())
    return 0;
  const TParaInfo* para = Style.GetParaStyles().Items(item->ParaNo);
  const bool customPPI = doc->GetFlags().Contains(lmflCanUseCustomPPI);
  TFont kept;
  kept.Assign(Canvas.GetFont());
  const TLMScopeExit restore([&] { Canvas.GetFont().Assign(kept); });
  Style.ApplyStyle(Canvas, item->StyleNo, para->GetBiDiMode(), customPPI, customPPI, nullptr,
                   false, false);
  return int64_t{Style.GetGraphicInterface().TextHeight(Canvas, L" ")} +
         Style.GetAsDevicePixelsY(para->GetSpaceBefore(), &Sad) +
         Style.GetAsDevicePixelsY(para->GetSpaceAfter(), &Sad);
}

}  // namespace

// ---- The print draw item ----

std::unique_ptr<TLMDrawLineInfo> TLMTableItemInfo::CreatePrintingDrawItem(
    TPersistent* LMData, TObject*, const TLMScreenAndDevice* sad) {
  auto* parent = dynamic_cast<TCustomPrintableLMData*>(LMData);
  if (!parent) return nullptr;
  const TLMScreenAndDevice s = sad ? *sad : parent->GetPrinterSaD();
  auto info = std::make_unique<TLMTablePrintInfo>(this, s);
  const int32_t rows = GetRowCount(), cols = GetColCount();
  info->Cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(std::max(cols, 0)));
  TCustomLumetra* viewer = parent->Control();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!cell || !cell->GetCellLMData()) continue;
      auto doc = std::make_unique<TCellPtblLMData>(viewer, cell, parent);
      doc->Owner = info.get();
      doc->FColor = GetEffectiveCellColor(*cell);
      doc->ParentDrawsBack = true;
      doc->Transparent = cell->IsTransparent();
      if (cell->State.Contains(lmstFirstParaAborted)) {
        doc->State.Include(lmstFirstParaAborted);
        doc->FFirstParaListNo = cell->FFirstParaListNo;
        doc->FFirstParaLevel = cell->FFirstParaLevel;
      }
      if (cell->State.Contains(lmstLastParaAborted)) doc->State.Include(lmstLastParaAborted);
      info->Cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
          std::move(doc);
    }
  return info;
}

bool TLMTableItemInfo::HasPageBreakRows(int32_t FromRow, int32_t ToRow) const {
  if (FromRow < 0) FromRow = std::max(FHeadingRowCount, 0) + 1;
  if (ToRow < 0) ToRow = GetRowCount() - 1;
  ToRow = std::min(ToRow, GetRowCount() - 1);
  for (int32_t r = std::max(FromRow, 0); r <= ToRow; ++r)
    if (FRows->GetRow(r)->FPageBreakBefore) return true;
  return false;
}

int32_t TLMTableItemInfo::ScaleYForPrinting(int32_t Value) const {
  if (!cursad || cursad->ppiyScreen == 0) return Value;
  return ScreenToDeviceY(Value, *cursad);
}

// ---- Print layout ----

void TLMTableItemInfo::FormatForPrinting(TLMTablePrintInfo& PrintInfo, int32_t Width,
                                         TCanvas* Canvas) {
  const TCurSadScope scope(*this, &PrintInfo.sad);
  const TLMCellJobAnswersScope answers(PrintInfo);
  // The copies share one font metrics cache for this layout; it goes with the canvas.
  for (auto& D : PrintInfo.Cells)
    if (D) D->SharedFontCache = &PrintInfo.CellFontCache;
  const TLMScopeExit unshare([&] {
    for (auto& D : PrintInfo.Cells)
      if (D) D->SharedFontCache = nullptr;
    PrintInfo.CellFontCache.reset();
  });
  TLMTableItemFormattingInfo& F = PrintInfo.Fmt;
  // On paper nothing beyond the printable width is seen: a wider table is narrowed as far as
  // its content allows.
  ComputeColWidths(Width, F, Canvas, true, TWidthFit::ShrinkToWidth);
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (FRows->Empty()) {
    PrintInfo.Width = F.FWidth;
    PrintInfo.Height = F.FHeight;
    return;
  }
  const TLMTableMetrics m = GetMetrics(false);
  const int64_t G = m.CHS + 2 * m.CBWX + 2 * m.HP;
  F.ColStarts.Clear();
  int64_t x = m.BWX + m.BHS + m.CBWX;
  for (int32_t c = 0; c < cols; ++c) {
    F.ColStarts.Add(Sat(x));
    x += F.ColWidths.Get(c) + G;
  }
  TLMStyle* style = GetTableStyle();
  // The content height a cell asks for: its laid-out copy (a space's height when that lays out
  // no line) and its fixed height.
  std::vector<int64_t> need(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!cell) continue;
      const int32_t span = std::clamp(cell->GetColSpan(), 1, cols - c);
      int64_t w = int64_t{span - 1} * G;
      for (int32_t k = c; k < c + span; ++k) w += F.ColWidths.Get(k);
      int64_t h = 0;
      if (TCellPtblLMData* D = PrintInfo.CellDoc(r, c)) {
        D->Left = 0;
        D->Top = 0;
        D->DX = Sat(F.ColStarts.Get(c) + m.HP);
        D->Width = Sat(std::max<int64_t>(w, 1));
        D->Height = 1;
        // Turned text runs along the box height, known only once the rows are: laid out below.
        if (!cell->IsVerticalText()) D->Format(false, false);
        if (cell->UsesContentHeight()) h = D->DocumentHeight;
      } else if (cell->UsesContentHeight()) {
        h = ScreenToDeviceY(cell->GetContentHeight(), PrintInfo.sad);
      }
      if (h == 0 && cell->UsesContentHeight() && cell->GetRowSpan() <= 1 && style && Canvas)
        h = SpaceLineHeight(*cell, *style, *Canvas, PrintInfo.sad);
      const int64_t best = style ? style->GetAsDevicePixelsY(cell->GetBestHeight(), cursad) : 0;
      need[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
          std::clamp<int64_t>(std::max(h, best), 0, INT32_MAX / 4);
    }
  std::vector<int64_t> heights(static_cast<size_t>(rows), 0);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c)
      if (TLMTableCellData* cell = FRows->GetCell(r, c); cell && cell->GetRowSpan() <= 1)
        heights[static_cast<size_t>(r)] =
            std::max(heights[static_cast<size_t>(r)],
                     need[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)]);
    if (heights[static_cast<size_t>(r)] == 0) heights[static_cast<size_t>(r)] = 10;
  }
  const int64_t GY = m.CVS + 2 * m.VP + 2 * m.CBWY;
  // Merged rows that need more than their rows give share the shortfall as on screen.
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!cell || cell->GetRowSpan() <= 1) continue;
      const int32_t s = std::min(cell->GetRowSpan(), rows - r);
      int64_t H = int64_t{s - 1} * GY;
      for (int32_t k = r; k < r + s; ++k) H += heights[static_cast<size_t>(k)];
      const int64_t E =
          need[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)];
      if (H < E) ShareMergedShortfall(*FRows, heights, 0, r, s, E - H);
    }
  F.RowHeights.Clear();
  F.RowStarts.Clear();
  int64_t y = m.BWY + m.BVS + m.CBWY;
  for (int32_t r = 0; r < rows; ++r) {
    F.RowHeights.Add(Sat(heights[static_cast<size_t>(r)]));
    F.RowStarts.Add(Sat(y));
    y += heights[static_cast<size_t>(r)] + GY;
  }
  F.FHeight = Sat(std::max<int64_t>(y - m.CBWY - m.CVS + m.BWY + m.BVS, 0));
  // The copies' boxes: where each is drawn in the table and how high it is.
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TCellPtblLMData* D = PrintInfo.CellDoc(r, c);
      TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!D || !cell) continue;
      const int32_t s = std::clamp(cell->GetRowSpan(), 1, rows - r);
      int64_t h = int64_t{s - 1} * GY;
      for (int32_t k = r; k < r + s; ++k) h += heights[static_cast<size_t>(k)];
      D->DY = Sat(F.RowStarts.Get(r) + m.VP);
      D->Height = Sat(std::max<int64_t>(h, 1));
      if (cell->IsVerticalText()) D->Format(false, false);
    }
  PrintInfo.Width = F.FWidth;
  PrintInfo.Height = F.FHeight;
}

// ---- Painting a part ----

void TLMTableItemInfo::Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t, bool Preview,
                             bool Correction, const TLMScreenAndDevice*, TLMScroller*,
                             TLMDrawLineInfo* dli, int32_t Part, TLMColorMode ColorMode,
                             TPersistent* LMData, int32_t PageNo, bool) {
  auto* PI = dynamic_cast<TLMTablePrintInfo*>(dli);
  auto* printData = dynamic_cast<TCustomPrintableLMData*>(LMData);
  if (!Canvas || !PI || !printData) return;
  TLMStyle* style = printData->GetLMStyle();
  if (!style) return;
  // A part number the pages name but the parts list no longer holds paints nothing.
  const TLMTablePrintPart* P = Part >= 0 ? PI->TablePart(Part) : nullptr;
  if (Part >= 0 && !P) return;
  const TCurSadScope scope(*this, &PI->sad);
  const TLMScopeExit forgetCell([&] { FPrintCell = nullptr; });
  const TLMTableItemFormattingInfo& F = PI->Fmt;
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (F.RowStarts.Count() != rows || F.ColStarts.Count() != cols) return;
  TLMGraphicInterface& GI = style->GetGraphicInterface();
  const TLMTableMetrics m = GetMetrics(false);
  const bool white = FPrintOptions.Contains(lmtoWhiteBackground);
  TLMItemDrawStates states;
  states.Include(IDS::lmidsPrinting);
  if (Preview) states.Include(IDS::lmidsPreview);
  if (Correction) states.Include(IDS::lmidsPreviewCorrection);
  const int32_t first = P ? P->FirstRow() : 0;
  const int32_t last = P ? P->LastRow() : (cols == 0 ? -1 : rows - 1);
  const int32_t H = P && P->FHeadingHeight > 0 ? std::min(std::max(FHeadingRowCount, 0), first) : 0;
  const int64_t height = P ? P->Height : F.FHeight;
  const TRect R{x, y, Sat(int64_t{x} + F.FWidth), Sat(int64_t{y} + height)};
  // Table background.
  if (const TColor color = PrintBackColor(FColor, white, ColorMode);
      FBackground && FBackground->Visible()) {
    FBackground->Print(*Canvas, R, R, PI->sad, color, Preview, printData->GetLMLogPalette(),
                       printData, 0, GI, PageNo);
  } else if (color != clNone) {
    Canvas->GetBrush().SetStyle(TBrushStyle::bsSolid);
    Canvas->GetBrush().SetColor(color);
    GI.FillRect(*Canvas, R);
  }
  Canvas->GetPen().SetWidth(1);
  Canvas->GetPen().SetStyle(TPenStyle::psSolid);
  // Rules.
  const bool vRulesOn = FVRuleWidth != 0 && FVRuleColor != clNone;
  const bool hRulesOn = FHRuleWidth != 0 && FHRuleColor != clNone;
  if (vRulesOn) {
    const int64_t a = std::clamp<int64_t>(style->GetAsDevicePixelsX(FVRuleWidth, cursad), 1, 32767);
    const int64_t Pw = (2 * m.CBWX + m.CHS + 1) / 2;
    // Outermost horizontal rules run across the border spacing: these stop short of them.
    const int64_t inset = hRulesOn && FHOutermostRule ? m.BVS / 2 + m.BWY : 0;
    Canvas->GetPen().SetColor(GetColorForColorMode(FVRuleColor, ColorMode));
    const auto vline = [&](int64_t lx) {
      lx -= a / 2;
      for (int64_t k = 0; k < a; ++k)
        GI.Line(*Canvas, Sat(lx + k), Sat(R.Top + inset), Sat(lx + k), Sat(R.Bottom - inset));
    };
    if (FVOutermostRule) vline(int64_t{x} + m.BWX + m.BHS / 2);
    for (int32_t i = 0; i + 1 < cols; ++i) vline(int64_t{x} + F.ColStarts.Get(i + 1) - Pw);
    if (FVOutermostRule)
      vline(int64_t{x} + F.FWidth - m.BHS / 2 - m.BWX - 1 + (FVRuleWidth % 2 == 0 ? 1 : 0));
  }
  if (hRulesOn && last >= first) {
    const int64_t a = std::clamp<int64_t>(style->GetAsDevicePixelsY(FHRuleWidth, cursad), 1, 32767);
    const int64_t Q = (2 * m.CBWY + m.CVS + 1) / 2;
    const int64_t inset = vRulesOn && FVOutermostRule ? m.BHS / 2 + m.BWX : 0;
    Canvas->GetPen().SetColor(GetColorForColorMode(FHRuleColor, ColorMode));
    const auto hline = [&](int64_t ly) {
      ly -= a / 2;
      for (int64_t k = 0; k < a; ++k)
        GI.Line(*Canvas, Sat(R.Left + inset), Sat(ly + k), Sat(R.Right - inset), Sat(ly + k));
    };
    // Every part is framed by the outermost rules, whichever rows it shows.
    if (FHOutermostRule) hline(int64_t{R.Top} + m.BWY + m.BVS / 2);
    if (FHOutermostRule) hline(int64_t{R.Bottom} - m.BVS / 2 - m.BWY - 1 + (a % 2 == 0 ? 1 : 0));
    for (int32_t k = 1; k < H; ++k) hline(int64_t{y} + F.RowStarts.Get(k) - Q);
    if (P) {
      if (H > 0) hline(int64_t{y} + F.RowStarts.Get(H) - Q);
      for (int32_t k = 1; k <= last - first && k < P->FRowStarts.Count(); ++k)
        hline(int64_t{y} + P->FRowStarts.Get(k) + m.CBWY - Q);
    } else {
      for (int32_t r = 1; r < rows; ++r) hline(int64_t{y} + F.RowStarts.Get(r) - Q);
    }
  }
  // The table border.
  {
    TLMTableDrawBorderEvent B;
    B.Canvas = Canvas;
    B.Left = R.Left;
    B.Top = R.Top;
    B.Right = R.Right;
    B.Bottom = R.Bottom;
    B.Width = FBorderWidth;
    B.LightColor = FBorderLightColor;
    B.Color = FBorderColor;
    // The border is shaded against the document the table lies in, as on screen.
    TCustomLMData* holder = GetMainLMData();
    B.BackgroundColor = holder ? holder->GetColor() : clWindow;
    B.Style = FBorderStyle;
    B.Printing = true;
    B.VisibleBorders = FVisibleBorders.get();
    DrawCellOrTableBorder(B, false, false, TRect{}, ColorMode, *style, 1);
  }
  // One cell: its box at (bx, by) of height bh, its copy's page Page (none below 1).
  const auto paintCell = [&](TLMTableCellData& cell, int32_t Row, int32_t Col, int64_t by,
                             int64_t bh, int32_t Page, int64_t DY) {
    TCellPtblLMData* D = PI->CellDoc(Row, Col);
    const int64_t bx = int64_t{x} + F.ColStarts.Get(Col);
    int64_t bw = 0;
    if (D) {
      bw = int64_t{D->Width} + 2 * m.HP;
    } else {
      const int32_t span = std::clamp(cell.GetColSpan(), 1, cols - Col);
      bw = 2 * m.HP + int64_t{span - 1} * (m.CHS + 2 * m.CBWX + 2 * m.HP);
      for (int32_t k = Col; k < Col + span; ++k) bw += F.ColWidths.Get(k);
    }
    bh = std::max<int64_t>(bh, 0);
    const TRect box{Sat(bx), Sat(by), Sat(bx + bw), Sat(by + bh)};
    FPrintCell = &cell;
    // Relative to the table, in screen pixels: what the background under the cell's items
    // is measured against.
    FPrintCellRect = TRect{Sat(bx - x), Sat(by - y), Sat(bx - x + bw), Sat(by - y + bh)};
    DeviceToScreenRect(FPrintCellRect, PI->sad);
    const TColor color = PrintBackColor(cell.GetCellColor(), white, ColorMode);
    // A background below the borders takes their place too, as on screen.
    TRect backBox = box;
    if (FOptions.Contains(lmtoCellBelowBorders))
      backBox = TRect{Sat(bx - m.CBWX), Sat(by - m.CBWY), Sat(bx + bw + m.CBWX),
                      Sat(by + bh + m.CBWY)};
    if (TLMBackground* back = cell.GetCellBackground(); back && back->Visible()) {
      back->Print(*Canvas, backBox, backBox, PI->sad, color, Preview,
                  printData->GetLMLogPalette(), printData, 1, GI, PageNo);
    } else if (color != clNone) {
      Canvas->GetBrush().SetStyle(TBrushStyle::bsSolid);
      Canvas->GetBrush().SetColor(color);
      GI.FillRect(*Canvas, backBox);
    }
    if (D && Page >= 1) {
      D->Left = x;
      D->Top = y;
      D->DY = Sat(DY);
      const int32_t V = Sat(bh - 2 * m.VP);
      const TLMDocRotation rotation = cell.GetCellRotation();
      // Turned text keeps its alignment apart: it moves along the text's own height, which
      // is the box's height only when the text is upside down.
      D->VOffsInRotatedCell = 0;
      if (rotation == lmrotNone)
        D->Top = Sat(int64_t{y} + PI->VAlignOffset(Row, Col, Page, V));
      else
        D->VOffsInRotatedCell =
            PI->VAlignOffset(Row, Col, Page, rotation == lmrot180 ? V : D->Width);
      HRGN rgn = nullptr;
      bool rgnValid = false;
      GI.IntersectClipRectEx(*Canvas, box.Left, box.Top, box.Right, box.Bottom, rgn, rgnValid);
      const TLMScopeExit restoreClip([&] { GI.RestoreClipRgn(*Canvas, rgn, rgnValid); });
      std::optional<TWorldTransformScope> turned;
      if (rotation != lmrotNone)
        turned.emplace(GI, *Canvas,
                       PrintedCellTransform(rotation, Sat(int64_t{x} + D->DX),
                                            Sat(int64_t{y} + D->DY), D->Width, V,
                                            D->VOffsInRotatedCell));
      if (D->PageExists(Page)) D->DrawPage(Page, PageNo, *Canvas, Preview, Correction);
    }
    TLMTableDrawBorderEvent B;
    B.Canvas = Canvas;
    B.Left = Sat(bx - m.CBWX);
    B.Top = Sat(by - m.CBWY);
    B.Right = Sat(bx + bw + m.CBWX);
    B.Bottom = Sat(by + bh + m.CBWY);
    B.Width = FCellBorderWidth;
    B.LightColor = cell.GetBorderLightColor() != clNone ? cell.GetBorderLightColor()
                                                        : FCellBorderLightColor;
    B.Color = cell.GetBorderColor() != clNone ? cell.GetBorderColor() : FCellBorderColor;
    B.BackgroundColor = FColor;
    B.Style = FCellBorderStyle;
    B.Printing = true;
    B.VisibleBorders = cell.GetVisibleBorders();
    B.Row = Row;
    B.Col = Col;
    DrawCellOrTableBorder(B, false, false, TRect{}, ColorMode, *style, 1);
    FPrintCell = nullptr;
  };
  // Heading rows, at their place in the print layout on every part; page-number fields in
  // them show the page they are printed on.
  TCustomPrintableLMData* root = printData;
  for (int32_t r = 0; r < H; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!cell) continue;
      if (TCellPtblLMData* D = PI->CellDoc(r, c); D && D->DrawItems && D->DrawItems->Count() > 0)
        D->AdjustItemsPrintingWidth(0, D->DrawItems->Count() - 1, -1, root->GetDispPageNo(PageNo),
                                    root->PagesCount());
      TCellPtblLMData* D = PI->CellDoc(r, c);
      const int64_t by = int64_t{y} + F.RowStarts.Get(r);
      const int64_t bh = D ? int64_t{D->Height} + 2 * m.VP : 0;
      paintCell(*cell, r, c, by, bh, 1, D ? D->DY : 0);
    }
  // Body rows of the part.
  for (int32_t r = std::max(first, 0); r <= last && r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      const int32_t i = r - first;
      int32_t page = 1;
      if (P && r == first && P->FTableTopCutLine) page = P->TopPageOf(c);
      TLMTableCellData* cell = FRows->GetCell(r, c);
      int32_t mr = r, mc = c;
      if (!cell) {
        // In the part's first row, a cell that begins in an earlier row is painted over the
        // rows it still spans.
        if (!P || r != first) continue;
        cell = FRows->GetMainCell(r, c, mr, mc);
        if (!cell || mc != c || mr >= r) continue;
        if (!P->FTableTopCutLine) page = 0;
      }
      if (P) {
        const int32_t lastIdx = P->FRowStarts.Count() - 1;
        if (i < 0 || i >= lastIdx) continue;
        const int32_t j = std::clamp(i + (mr - P->FRowIndices.Get(i)) + std::max(cell->GetRowSpan(), 1),
                                     i, lastIdx);
        const int64_t top = int64_t{y} + P->FRowStarts.Get(i) + m.CBWY;
        const int64_t bh = int64_t{P->FRowStarts.Get(j)} - P->FRowStarts.Get(i) - 2 * m.CBWY - m.CVS;
        paintCell(*cell, mr, mc, top, bh, page,
                  int64_t{P->FRowStarts.Get(i)} + m.VP + m.CBWY);
      } else {
        TCellPtblLMData* D = PI->CellDoc(r, c);
        const int64_t by = int64_t{y} + F.RowStarts.Get(r);
        paintCell(*cell, r, c, by, D ? int64_t{D->Height} + 2 * m.VP : 0, 1, D ? D->DY : 0);
      }
    }
  }
  Canvas->GetPen().SetWidth(1);
}

// ---- Background under a printed cell ----

void TLMTableItemInfo::DrawBackgroundForPrinting(TCanvas* Canvas, const TRect& Rect,
                                                 const TRect& FullRect, TLMColorMode ColorMode,
                                                 int32_t ItemBackgroundLayer,
                                                 TLMGraphicInterface* GraphicInterface,
                                                 bool AllowBitmaps) {
  if (!Canvas || !GraphicInterface || ItemBackgroundLayer == 0) return;
  TLMGraphicInterface& GI = *GraphicInterface;
  const bool white = FPrintOptions.Contains(lmtoWhiteBackground);
  // R: the area seen from the page, turned like the printed cell; C: that cell's box; F: the
  // table's whole area. All three relative to R's corner once turned.
  const auto shift = [](TRect& r, int32_t dx, int32_t dy) {
    r = TRect{Sat(int64_t{r.Left} + dx), Sat(int64_t{r.Top} + dy), Sat(int64_t{r.Right} + dx),
              Sat(int64_t{r.Bottom} + dy)};
  };
  TRect R = Rect, F = FullRect, C{};
  const TLMDocRotation rotation = FPrintCell ? FPrintCell->GetCellRotation() : lmrotNone;
  if (FPrintCell) {
    C = FPrintCellRect;
    shift(C, FullRect.Left - Rect.Left, FullRect.Top - Rect.Top);
    const auto turn = [&](int32_t px, int32_t py) {
      const int32_t x = px - C.Left, y = py - C.Top;
      switch (rotation) {
        case lmrot90:
          return TPoint{C.Right - y, C.Top + x};
        case lmrot180:
          return TPoint{C.Right - x, C.Bottom - y};
        case lmrot270:
          return TPoint{C.Left + y, C.Bottom - x};
        default:
          return TPoint{px, py};
      }
    };
    const TPoint a = turn(R.Left, R.Top), b = turn(R.Right, R.Bottom);
    R = TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    const int32_t dx = -R.Left, dy = -R.Top;
    shift(C, dx, dy);
    shift(F, dx, dy);
    shift(R, dx, dy);
  }
  // One background (the table's, or the printed cell's): its picture drawn from the page's
  // orientation back into the cell's, or its colour over the unturned area.
  const auto paint = [&](TLMBackground* back, TColor color, const TRect& area, TObject* owner) {
    if (AllowBitmaps && back && back->Visible()) {
      if (rotation == lmrotNone) {
        back->Draw(*Canvas, R, 0, 0, area.Left, area.Top, area.Width(), area.Height(), color, {},
                   GI, nullptr, owner);
        return;
      }
      // Drawn as the page shows it, then turned back into the cell's orientation.
      if (R.Width() <= 0 || R.Height() <= 0 || int64_t{R.Width()} * R.Height() > (1 << 24)) return;
      TBitmap work(R.Width(), R.Height(), TPixelFormat::pf32bit);
      back->Draw(work.GetCanvas(), R, 0, 0, area.Left, area.Top, area.Width(), area.Height(),
                 color, {}, GI, nullptr, owner);
      CopyTurnedBack(work, *Canvas, Rect.Left, Rect.Top, rotation);
      return;
    }
    if (color == clNone) return;
    Canvas->GetBrush().SetColor(color);
    Canvas->GetBrush().SetStyle(TBrushStyle::bsSolid);
    GI.FillRect(*Canvas, Rect);
  };
  paint(FBackground.get(), PrintBackColor(FColor, white, ColorMode), F, nullptr);
  if (ItemBackgroundLayer == 1 || !FPrintCell) return;
  paint(FPrintCell->GetCellBackground(), PrintBackColor(FPrintCell->GetCellColor(), white, ColorMode),
        C, nullptr);
}

}  // namespace lectara
