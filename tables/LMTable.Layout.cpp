// Table layout: the table's width and column widths from best widths, minimal widths, merged
// cells and overhead; each cell laid out at its column widths; row heights from the laid-out
// cells and merged rows; cell boxes. All results are device pixels of the current record.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/LMFuncs.Units.h"
#include "foundation/LMScopeExit.h"
#include "layout/LMFontCache.h"
#include "tables/LMTable.h"
#include "tables/LMTable.Print.h"
#include "viewer/Lumetra.h"

namespace lectara {

namespace {

// The platform's MulDiv in 64 bits: rounded to nearest, halves away from zero; c = 0 gives -1.
int64_t MulDiv64(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return -1;
  const long double v = static_cast<long double>(a) * static_cast<long double>(b) /
                        static_cast<long double>(c);
  const long double r = v < 0 ? std::ceil(v - 0.5L) : std::floor(v + 0.5L);
  if (r > static_cast<long double>(INT64_C(1) << 62)) return INT64_C(1) << 62;
  if (r < -static_cast<long double>(INT64_C(1) << 62)) return -(INT64_C(1) << 62);
  return static_cast<int64_t>(r);
}

// Sets a list's entries, saturated; the list keeps its storage.
void Store(TLMIntegerList& L, const std::vector<int64_t>& v) {
  L.Clear();
  for (int64_t x : v) L.Add(SaturateToInt32(x));
}

}  // namespace

// ---- Lengths ----

TLMTableMetrics TLMTableItemInfo::GetMetrics(bool ScreenPixels) const {
  const TLMStyle* style = GetTableStyle();
  const auto x = [&](TLMStyleLength v) -> int64_t {
    if (!style) return v;
    return ScreenPixels ? style->GetAsPixels(v) : style->GetAsDevicePixelsX(v, cursad);
  };
  const auto y = [&](TLMStyleLength v) -> int64_t {
    if (!style) return v;
    return ScreenPixels ? style->GetAsPixels(v) : style->GetAsDevicePixelsY(v, cursad);
  };
  // Stored lengths are hostile: widths are clamped to what a screen can show, spacings may be
  // negative (overlapping borders) within the same bound.
  const auto width = [](int64_t v) { return std::clamp<int64_t>(v, 0, 32767); };
  const auto spacing = [](int64_t v) { return std::clamp<int64_t>(v, -32767, 32767); };
  TLMTableMetrics m;
  m.BWX = width(x(FBorderWidth));
  m.BWY = width(y(FBorderWidth));
  m.BHS = spacing(x(FBorderHSpacing));
  m.BVS = spacing(y(FBorderVSpacing));
  m.CBWX = width(x(FCellBorderWidth));
  m.CBWY = width(y(FCellBorderWidth));
  m.CHS = spacing(x(FCellHSpacing));
  m.CVS = spacing(y(FCellVSpacing));
  m.HP = width(x(FCellHPadding));
  m.VP = width(y(FCellVPadding));
  return m;
}

// ---- Entry from the document formatter ----

void TLMTableItemInfo::OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing,
                                        TCanvas* Canvas, TPersistent*, const TLMScreenAndDevice*,
                                        int32_t& HShift, int32_t& Desc, bool NoCaching,
                                        bool Reformatting, bool) {
  HShift = 0;
  Desc = 0;
  // A printed table is laid out by its print draw item with printable copies of its cells;
  // the screen layout stays as it is.
  if (auto* printInfo = dynamic_cast<TLMTablePrintInfo*>(dli); Printing && printInfo) {
    FormatForPrinting(*printInfo, DocWidth, Canvas);
    return;
  }
  // Typing must stay instant in a cell of a large table: after keystrokes in the cell editor
  // the other cells keep their layouts where their widths stand, unless the table changed
  // otherwise (then every cell is laid out) or the pass is a forced one.
  const bool modified = FState.Contains(TLMTableState::lmtsModified);
  bool keep = std::exchange(FKeepCellLayouts, false);
  // A keystroke in the edited cell changed its height only: its rows take it and the rows
  // below move, unless the table changed otherwise, or the width or record did since.
  if (std::exchange(FEditedRowsOnly, false)) {
    if (!modified && !NoCaching && DocWidth == FLastLayoutWidth && KeyFor(cursad) == FLayoutKey &&
        MoveRowsUnderEditedCell(*Fmt)) {
      if (dli) {
        dli->Width = Fmt->FWidth;
        dli->Height = Fmt->FHeight;
      }
      return;
    }
    keep = true;
    Fmt->FWidth = 0;
  }
  if (modified) {
    FState.Exclude(TLMTableState::lmtsModified);
    Fmt->FWidth = 0;
  }
  FormatTable(DocWidth, *Fmt, Canvas, NoCaching, Reformatting, keep && !modified && !NoCaching);
  if (dli) {
    dli->Width = Fmt->FWidth;
    dli->Height = Fmt->FHeight;
  }
}

// ---- Auxiliary ----

bool TLMTableItemInfo::AreAllColWidthsFixed() const {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  for (int32_t c = 0; c < cols; ++c) {
    bool hasCell = false;
    for (int32_t r = 0; r < rows && !hasCell; ++r) hasCell = FRows->GetCell(r, c) != nullptr;
    if (!hasCell) return false;
  }
  std::vector<char> covered(static_cast<size_t>(cols), 0);
  for (int32_t c = 0; c < cols; ++c) {
    TLMTableRows::TColumnWalk walk;
    for (int32_t r = 0; r < rows; ++r) {
      int32_t mr = -1, mc = -1;
      const TLMTableCellData* cell = FRows->GetMainCell(r, c, mr, mc, walk);
      if (!cell) continue;
      if (cell->FBestWidth < 0) return false;
      if (mc + cell->FColSpan - 1 == c && cell->FBestWidth > 0)
        covered[static_cast<size_t>(c)] = 1;
    }
  }
  return std::all_of(covered.begin(), covered.end(), [](char v) { return v != 0; });
}

// ---- The whole layout ----

// Working state of one width distribution: the column widths, their marks and the counters.
struct TLMTableItemInfo::TWidthPass {
  std::vector<int64_t> W;
  std::vector<int> Mark;  // 0 free, 1 merged pixel, 2 pixel, 3 merged percent, 4 percent
  int32_t Decided = 0, PixelDecided = 0;
  int64_t Extra = 0;
  bool AllFixed = false;
  int64_t HP = 0, G = 0, CHS = 0, CBW = 0;
};

void TLMTableItemInfo::SpreadCellWidth(TWidthPass& P, int32_t First, int32_t Span, int64_t A,
                                       int TopMark) {
  if (A == 0) return;
  const int32_t cols = static_cast<int32_t>(P.W.size());
  Span = std::min(Span, cols - First);
  if (Span <= 0) return;
  const int64_t need = A + 2 * P.HP;
  std::vector<int32_t> eligible;
  for (int level = 0; level <= TopMark && eligible.empty(); ++level)
    for (int32_t c = First; c < First + Span; ++c)
      if (P.Mark[static_cast<size_t>(c)] <= level) eligible.push_back(c);
  if (eligible.empty()) return;
  int64_t have = -P.CHS - 2 * P.CBW;
  for (int32_t c = First; c < First + Span; ++c) have += P.W[static_cast<size_t>(c)] + P.G;
  int64_t sum = 0, zeros = 0;
  std::vector<int64_t> weight;
  for (int32_t c : eligible) {
    int64_t w = P.W[static_cast<size_t>(c)] + 2 * P.HP;
    if (w == 0) {
      w = 1;
      ++zeros;
    }
    weight.push_back(w);
    sum += w;
  }
  if (have >= need) return;
  int64_t d = need - have;
  if (!P.AllFixed) {
    d = std::min(d, P.Extra);
    P.Extra -= d + zeros;
  }
  d += sum;
  for (size_t i = 0; i < eligible.size() && sum != 0; ++i) {
    const int64_t made = MulDiv64(weight[i], d, sum);
    P.W[static_cast<size_t>(eligible[i])] = made - 2 * P.HP;
    sum -= weight[i];
    d -= made;
  }
}

void TLMTableItemInfo::SpreadMergedBestWidths(TWidthPass& P, bool Percent, int64_t CellsWidth) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  // The widest wish of the merged cells ending at each column, by span length: one pass over
  // the cells.
  std::vector<std::vector<int64_t>> bestAt(static_cast<size_t>(cols));
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      const TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!cell || cell->FColSpan < 2 || int64_t{c} + cell->FColSpan - 1 >= cols) continue;
      if (Percent ? cell->FBestWidth >= 0 : cell->FBestWidth <= 0) continue;
      const auto k = static_cast<size_t>(cell->FColSpan);
      const int64_t v = Percent ? MulDiv64(-int64_t{cell->FBestWidth}, CellsWidth, 100) - 2 * P.HP
                                : int64_t{Px(cell->FBestWidth)};
      std::vector<int64_t>& best = bestAt[static_cast<size_t>(c + cell->FColSpan - 1)];
      if (best.size() <= k) best.resize(k + 1, INT64_MIN);
      best[k] = std::max(best[k], v);
    }
  for (int32_t i = 0; i < cols; ++i) {
    const std::vector<int64_t>& best = bestAt[static_cast<size_t>(i)];
    if (best.empty()) continue;
    const auto kMax = static_cast<int32_t>(best.size()) - 1;
    for (int32_t k = 2; k <= kMax; ++k)
      if (best[static_cast<size_t>(k)] > 0)
        SpreadCellWidth(P, i - k + 1, k, best[static_cast<size_t>(k)], Percent ? 4 : 2);
    for (int32_t c = std::max(0, i - kMax + 1); c <= i; ++c)
      if (P.Mark[static_cast<size_t>(c)] == 0) {
        P.Mark[static_cast<size_t>(c)] = Percent ? 3 : 1;
        ++P.Decided;
        if (!Percent) ++P.PixelDecided;
      }
  }
}

void TLMTableItemInfo::FormatTable(int32_t Width, TLMTableItemFormattingInfo& F, TCanvas* Canvas,
                                   bool Force, bool Reformat, bool KeepCellLayouts) {
  FEditedRowsOnly = false;
  if (!ComputeColWidths(Width, F, Canvas, Force)) return;
  FLastLayoutWidth = -1;
  if (FRows->Empty()) return;
  // A layout at another record vouches for no layout made before it. An open editor holds
  // only its own cell's items: the other cells keep theirs (FormatCells never keeps that one).
  const TMinWidthKey key = KeyFor(cursad);
  KeepCellLayouts = KeepCellLayouts && key == FLayoutKey;
  if (!KeepCellLayouts) {
    FLayoutEpoch = NewLayoutEpoch();
    FLayoutKey = key;
  }
  // 9 to 13.
  TCanvas* const keptCanvas = FLayoutCanvas;
  FLayoutCanvas = Canvas;
  const TLMScopeExit restoreCanvas([&] { FLayoutCanvas = keptCanvas; });
  bool hasVerticalText = false;
  FormatCells(F, Force, Reformat, KeepCellLayouts, hasVerticalText);
  PlaceRowHeights(F);
  PlaceRows(F);
  if (hasVerticalText) {
    FormatVerticalTextCells(F, Force, Reformat);
  }
  // Turned cells are laid out in their rows' heights: a row that moves lays them out again.
  if (!hasVerticalText && &F == Fmt.get()) FLastLayoutWidth = Width;
}

bool TLMTableItemInfo::ComputeColWidths(int32_t Width, TLMTableItemFormattingInfo& F,
                                        TCanvas* Canvas, bool Force, TWidthFit Fit) {
  const TLMTableMetrics m = GetMetrics(false);
  // Empty grid.
  if (FRows->Empty()) {
    F.Clear();
    F.FWidth = SaturateToInt32(2 * (m.BWX + m.BHS));
    F.FHeight = SaturateToInt32(std::max<int64_t>(1, 2 * (m.BWY + m.BVS)));
    return true;
  }
  const int32_t cols = GetColCount();
  const int64_t O = 2 * (m.BWX + m.BHS) + m.CHS * (cols - 1) + 2 * m.CBWX * cols;
  TWidthPass P;
  P.HP = m.HP;
  P.CHS = m.CHS;
  P.CBW = m.CBWX;
  P.G = m.CHS + 2 * m.CBWX + 2 * m.HP;
  int64_t tableWidth = 0;
  // The columns' minimal widths, looked up once for steps 4, 7 and 8 when one needs them.
  const bool ignoreContent = FOptions.Contains(lmtoIgnoreContentWidth);
  std::optional<std::vector<int32_t>> colMinMemo;
  const auto colMin = [&]() -> const std::vector<int32_t>& {
    if (!colMinMemo)
      colMinMemo = ignoreContent ? std::vector<int32_t>(static_cast<size_t>(cols), 0)
                                 : FRows->GetColMinWidths(cursad, Canvas);
    return *colMinMemo;
  };
  const int32_t rows = GetRowCount();
  // The narrowest the columns can be: their minima, widened under merged cells to theirs.
  const auto spannedMinima = [&] {
    std::vector<int64_t> mins(colMin().begin(), colMin().end());
    if (ignoreContent) return mins;
    TLMIntegerList widths;
    int64_t sum = 0;
    for (int64_t v : mins) {
      widths.Add(SaturateToInt32(v));
      sum += v;
    }
    std::unique_ptr<TLMIntegerList> bestList;
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < cols; ++c)
        if (TLMTableCellData* cell = FRows->GetCell(r, c); cell && cell->FColSpan > 1)
          DistributeSpannedMinWidth(r, c, GetCellMinWidth(cell, cursad, Canvas), widths,
                                    bestList, sum);
    for (int32_t c = 0; c < cols; ++c) mins[static_cast<size_t>(c)] = widths.Get(c);
    return mins;
  };
  // Stored column widths, when they make sense for this grid.
  const TLMTableStoredColWidths* stored = FStoredColWidths.get();
  bool useStored = stored && stored->ppxDevice > 0 && stored->TableWidth > 0 &&
                   stored->ColWidths.Count() == cols;
  for (int32_t c = 0; useStored && c < cols; ++c) useStored = stored->ColWidths.Get(c) >= 0;
  if (useStored) {
    const int64_t ppx = cursad ? cursad->ppixDevice : GetScreenPixelsPerInch();
    tableWidth = MulDiv64(stored->TableWidth, ppx, stored->ppxDevice);
    for (int32_t c = 0; c < cols; ++c)
      P.W.push_back(MulDiv64(stored->ColWidths.Get(c), ppx, stored->ppxDevice));
  } else {
    // Target width.
    int64_t W = 0;
    if (FBestWidth > 0) {
      W = Px(FBestWidth);
    } else if (FBestWidth < 0) {
      W = (-int64_t{FBestWidth} * Width) / 100;
    } else {
      P.AllFixed = AreAllColWidthsFixed();
      if (!P.AllFixed)
        W = std::max<int64_t>(CalculateMinWidth(cursad, Canvas, true, colMin()), Width);
    }
    // Unchanged width.
    if (W != 0 && W == F.FWidth && !Force) return false;
    tableWidth = W;
    int64_t cellsWidth = 0, contentWidth = 0;
    if (!P.AllFixed) {
      cellsWidth = W - O;
      contentWidth = cellsWidth - 2 * m.HP * cols;
    }
    // Column minima.
    int64_t sumMin = 0;
    for (int32_t c = 0; c < cols; ++c) {
      const int64_t v = ignoreContent ? 0 : colMin()[static_cast<size_t>(c)];
      P.W.push_back(v);
      sumMin += v;
    }
    bool spannedDone = false;
    const int64_t minW = P.AllFixed ? 0 : CalculateMinWidth(cursad, Canvas, false, colMin());
    if (!P.AllFixed && W <= minW) {
      if (!ignoreContent) P.W = spannedMinima();
      tableWidth = minW;
    } else {
      P.Mark.assign(static_cast<size_t>(cols), 0);
      if (!P.AllFixed) {
        // Percent columns.
        P.Extra = contentWidth - sumMin;
        std::vector<int64_t> pct(static_cast<size_t>(cols), 0);
        int64_t sumPct = 0, sumMinPct = 0;
        for (int32_t c = 0; c < cols; ++c) {
          const auto i = static_cast<size_t>(c);
          pct[i] = std::max<int64_t>(
              0, int64_t{FRows->GetColPercentWidth(c, SaturateToInt32(cellsWidth))} - 2 * m.HP);
          if (pct[i] > P.W[i]) {
            sumPct += pct[i];
            sumMinPct += P.W[i];
            P.Extra += P.W[i];
          }
        }
        if (sumPct != 0) {
          sumPct = std::max(sumPct, P.Extra);
          for (int32_t c = 0; c < cols; ++c) {
            const auto i = static_cast<size_t>(c);
            if (pct[i] == 0) continue;
            if (pct[i] <= P.W[i]) {
              P.Mark[i] = 4;
              ++P.Decided;
            } else {
              sumMinPct -= P.W[i];
              int64_t w = MulDiv64(pct[i], P.Extra, sumPct);
              sumPct -= pct[i];
              if (w > 0) {
                P.Mark[i] = 4;
                ++P.Decided;
              }
              w = std::min(w, P.Extra - sumMinPct);
              P.W[i] = std::max(P.W[i], w);
              P.Extra -= P.W[i];
            }
            if (P.Extra == 0 && sumMinPct == 0) break;
          }
        }
        // Merged percent cells.
        if (P.Extra > 0) SpreadMergedBestWidths(P, true, cellsWidth);
      }
      // A free column's pixel best width, marking the column when it has one.
      const auto pixelColumn = [&](size_t i) {
        const int64_t w = Px(FRows->GetColBestWidth(static_cast<int32_t>(i)));
        if (w > 0) {
          P.Mark[i] = 2;
          ++P.Decided;
          ++P.PixelDecided;
        }
        return w;
      };
      if (P.AllFixed) {
        for (size_t i = 0; i < P.W.size(); ++i)
          if (P.Mark[i] == 0) P.W[i] = std::max(P.W[i], pixelColumn(i));
      } else if (P.Extra > 0) {
        std::vector<int64_t> want(static_cast<size_t>(cols), 0);
        int64_t den = 0;
        for (int32_t c = 0; c < cols; ++c) {
          const auto i = static_cast<size_t>(c);
          if (P.Mark[i] != 0) continue;
          const int64_t w = pixelColumn(i);
          if (P.W[i] < w) {
            want[i] = w;
            P.Extra += P.W[i];
            den += w;
          }
        }
        int64_t num = std::min(den, P.Extra);
        for (int32_t c = 0; c < cols && den > 0; ++c) {
          const auto i = static_cast<size_t>(c);
          if (P.Mark[i] != 2 || want[i] <= 0) continue;
          int64_t v = MulDiv64(want[i], num, den);
          v = std::min(v, P.Extra);
          v = std::max(v, P.W[i]);
          P.Extra -= v;
          P.W[i] = v;
          den -= want[i];
          num -= v;
        }
      }
      // Merged cells' minimal widths.
      if (!ignoreContent && !spannedDone) {
        for (int32_t r = 0; r < rows; ++r)
          for (int32_t c = 0; c < cols; ++c)
            if (TLMTableCellData* cell = FRows->GetCell(r, c); cell && cell->FColSpan > 1)
              SpreadCellWidth(P, c, cell->FColSpan, GetCellMinWidth(cell, cursad, Canvas), 5);
        spannedDone = true;
      }
      // Merged pixel cells.
      if (P.AllFixed || P.Extra > 0) SpreadMergedBestWidths(P, false, cellsWidth);
      if (P.AllFixed) {
        int64_t sum = 0;
        for (int64_t v : P.W) sum += v;
        tableWidth = 2 * m.HP * cols + O + sum;
      } else if (P.Extra > 0) {
        if (P.Decided < cols) {
          // Equal shares to free columns.
          for (int32_t c = 0; c < cols && P.Extra > 0; ++c) {
            const auto i = static_cast<size_t>(c);
            if (P.Mark[i] != 0) continue;
            const int64_t a = P.Extra / (cols - P.Decided);
            P.W[i] += a;
            P.Extra -= a;
            ++P.Decided;
          }
        } else {
          // No free column: to percent columns by their percentages when no column is fixed
          // in pixels, else to the other columns by their best widths (uncapped).
          const bool byPercent = P.PixelDecided <= 0;
          std::vector<int64_t> wt(static_cast<size_t>(cols), 0);
          int64_t s = 0;
          for (int32_t c = 0; c < cols; ++c) {
            if (FRows->IsPercentCol(c) != byPercent) continue;
            int64_t w = 0;
            if (byPercent) {
              w = std::max<int64_t>(
                  1, int64_t{FRows->GetColPercentWidth(c, SaturateToInt32(cellsWidth))} - 2 * m.HP);
            } else {
              w = FRows->GetColBestWidth(c);
              if (w == 0) w = 1;
            }
            wt[static_cast<size_t>(c)] = w;
            s += w;
          }
          for (int32_t c = 0; c < cols && P.Extra > 0; ++c) {
            const auto i = static_cast<size_t>(c);
            if (wt[i] == 0) continue;
            int64_t add = MulDiv64(P.Extra, wt[i], s);
            if (byPercent) add = std::min(add, P.Extra);
            P.W[i] += add;
            P.Extra -= add;
            s -= wt[i];
          }
        }
      }
    }
  }
  if (Fit == TWidthFit::ShrinkToWidth && tableWidth > Width && Width > 0)
    tableWidth = ShrinkColWidths(P.W, spannedMinima(), Width, tableWidth, O + 2 * m.HP * cols);
  F.Clear();
  F.FWidth = SaturateToInt32(tableWidth);
  for (int64_t& v : P.W) v = std::clamp<int64_t>(v, 0, INT32_MAX);
  Store(F.ColWidths, P.W);
  return true;
}

int64_t TLMTableItemInfo::ShrinkColWidths(std::vector<int64_t>& W, const std::vector<int64_t>& Min,
                                          int64_t Width, int64_t TableWidth, int64_t Overhead) {
  // A column already below its minimum (fixed by stored widths, say) keeps its width.
  int64_t sum = 0, floor = 0;
  std::vector<int64_t> low(W.size(), 0);
  for (size_t i = 0; i < W.size(); ++i) {
    low[i] = std::clamp<int64_t>(i < Min.size() ? Min[i] : 0, 0, std::max<int64_t>(W[i], 0));
    sum += W[i];
    floor += low[i];
  }
  const int64_t room = Width - Overhead;
  if (sum > room) {
    if (room <= floor) {
      // The content cannot be narrower: the part beyond the width is clipped where drawn.
      W = low;
      sum = floor;
    } else {
      // Each column gives up a share of what it has above its minimum; the shares are taken off
      // both the remaining cut and the remaining weight, so that they add up exactly.
      int64_t cut = sum - room, weight = sum - floor;
      for (size_t i = 0; i < W.size() && cut > 0 && weight > 0; ++i) {
        const int64_t slack = W[i] - low[i];
        const int64_t take = MulDiv64(cut, slack, weight);
        W[i] -= take;
        cut -= take;
        weight -= slack;
      }
      sum = room;
    }
  }
  return std::min(TableWidth, std::max(Width, Overhead + sum));
}

// ---- Cell positions and cell documents ----

namespace {
int64_t CellLayoutCount = 0;
}  // namespace

int64_t LMTableCellLayoutCount() { return CellLayoutCount; }

bool TLMTableCellData::Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int32_t Depth,
                               TCanvas* Canvas, bool OnlyTail, bool NoCaching, bool Reformatting,
                               bool CallOnFormat, bool AbsRotation) {
  // Only the table's layout, which stamps the cell afterwards, vouches for what this makes.
  FLaidOutWidth = -1;
  return TLMItemFormattedData::Format_(OnlyResized, ForceFormat, NoScroll, Depth, Canvas, OnlyTail,
                                       NoCaching, Reformatting, CallOnFormat, AbsRotation);
}

namespace {
// Lays one cell document out; the absolute root keeps lmstFormattingPart meanwhile and the
// cell lmstDoNotMoveChildren.
void FormatCellDocument(TLMTableCellData& Cell, TCanvas* Canvas, bool Force, bool Reformat) {
  Cell.State.Include(lmstDoNotMoveChildren);
  const TLMScopeExit restore([&] { Cell.State.Exclude(lmstDoNotMoveChildren); });
  Cell.Format_(false, true, true, 0, Canvas, false, Force, Reformat, false, false);
}

// The cells formatted in one layout share one font metrics cache, which goes when the layout
// ends: a style's metrics and device context are taken once for the table, not once a cell.
class TCellFontCacheScope {
 public:
  explicit TCellFontCacheScope(TLMTableRows& Rows) : FRows(Rows) { Share(&FCache); }
  ~TCellFontCacheScope() { Share(nullptr); }
  TCellFontCacheScope(const TCellFontCacheScope&) = delete;
  TCellFontCacheScope& operator=(const TCellFontCacheScope&) = delete;

 private:
  void Share(std::unique_ptr<TLMFontInfoCache>* Slot) {
    for (int32_t r = 0; r < FRows.Count(); ++r)
      for (int32_t c = 0; c < FRows.GetColCount(); ++c)
        if (TLMTableCellData* cell = FRows.GetCell(r, c)) cell->SharedFontCache = Slot;
  }
  TLMTableRows& FRows;
  std::unique_ptr<TLMFontInfoCache> FCache;
};

class TFormattingPartScope {
 public:
  explicit TFormattingPartScope(TCustomLMData* Main)
      : FRoot(Main ? Main->GetAbsoluteRootData() : nullptr) {
    if (FRoot && !FRoot->State.Contains(lmstFormattingPart)) {
      FRoot->State.Include(lmstFormattingPart);
      FSet = true;
    }
  }
  ~TFormattingPartScope() {
    if (FSet) FRoot->State.Exclude(lmstFormattingPart);
  }
  TFormattingPartScope(const TFormattingPartScope&) = delete;
  TFormattingPartScope& operator=(const TFormattingPartScope&) = delete;

 private:
  TCustomLMData* FRoot;
  bool FSet = false;
};
}  // namespace

void TLMTableItemInfo::FormatCells(TLMTableItemFormattingInfo& F, bool Force, bool Reformat,
                                   bool KeepCellLayouts, bool& HasVerticalText) {
  HasVerticalText = false;
  const TLMTableMetrics m = GetMetrics(false);
  const int32_t rows = GetRowCount(), cols = GetColCount();
  const int64_t G = m.CHS + 2 * m.CBWX + 2 * m.HP;
  std::vector<int64_t> starts;
  int64_t x = m.BWX + m.BHS + m.CBWX;
  for (int32_t c = 0; c < cols; ++c) {
    starts.push_back(x);
    x += F.ColWidths.Get(c) + G;
  }
  Store(F.ColStarts, starts);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!cell) continue;
      const int32_t span = std::clamp(cell->FColSpan, 1, cols - c);
      int64_t w = 2 * m.HP + int64_t{span - 1} * G;
      for (int32_t k = c; k < c + span; ++k) w += F.ColWidths.Get(k);
      cell->FLeft = SaturateToInt32(starts[static_cast<size_t>(c)]);
      cell->FWidth = SaturateToInt32(std::max<int64_t>(w, 0));
    }
  const TFormattingPartScope part(GetMainLMData());
  const TCellFontCacheScope fonts(*FRows);
  // The edited cell's items are in its editor meanwhile: no layout made of it now is its own,
  // and none it kept from before it lent them.
  const TLMTableCellData* edited =
      GetInplaceData() && FInplaceRow >= 0 && FInplaceRow < rows && FInplaceCol >= 0 &&
              FInplaceCol < cols
          ? FRows->GetCell(FInplaceRow, FInplaceCol)
          : nullptr;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!cell) continue;
      if (cell->IsVerticalText()) {
        HasVerticalText = true;
        continue;
      }
      const int32_t width = cell->GetWidth();
      const bool vouch = cell != edited;
      if (KeepCellLayouts && vouch && cell->FLaidOutEpoch == FLayoutEpoch &&
          cell->FLaidOutWidth == width)
        continue;
      FormatCellDocument(*cell, FLayoutCanvas, Force, Reformat);
      ++CellLayoutCount;
      if (vouch) {
        cell->FLaidOutWidth = width;
        cell->FLaidOutEpoch = FLayoutEpoch;
      }
    }
  FitInplaceEditor(false, Reformat);
}

void TLMTableItemInfo::FormatChangedCell(TLMTableCellData& Cell) {
  if (Cell.IsVerticalText()) return;
  const TFormattingPartScope part(GetMainLMData());
  FormatCellDocument(Cell, Cell.GetFormatCanvas(), true, true);
}

void TLMTableItemInfo::FitInplaceEditor(bool VerticalText, bool Reformat) {
  TCustomLMFormattedData* data = GetInplaceData();
  if (!data || FInplaceRow >= GetRowCount() || FInplaceCol >= GetColCount()) return;
  TLMTableCellData* cell = GetCells(FInplaceRow, FInplaceCol);
  if (!cell || cell->IsVerticalText() != VerticalText) return;
  FState.Include(TLMTableState::lmtsInplaceIsReformatting);
  const TLMScopeExit done([&] { FState.Exclude(TLMTableState::lmtsInplaceIsReformatting); });
  // A new width lays the editor's document out again (keeping its caret). At the same width
  // it is laid out again when its owner's document is laid out anew, whose styles may have
  // changed under the cell's text.
  const int32_t before = FInplaceEditor->GetWidth();
  FInplaceEditor->SetWidth(cell->FWidth);
  if (Reformat && FInplaceEditor->GetWidth() == before)
    if (auto* editor = dynamic_cast<TCustomLumetra*>(FInplaceEditor)) editor->Reformat();
}

void TLMTableItemInfo::FormatVerticalTextCells(TLMTableItemFormattingInfo&, bool Force,
                                               bool Reformat) {
  const TFormattingPartScope part(GetMainLMData());
  const TCellFontCacheScope fonts(*FRows);
  const int32_t rows = GetRowCount(), cols = GetColCount();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c)
      if (TLMTableCellData* cell = FRows->GetCell(r, c); cell && cell->IsVerticalText())
        FormatCellDocument(*cell, FLayoutCanvas, Force, Reformat);
  FitInplaceEditor(true, Reformat);
}

// ---- Row heights ----

namespace {
int64_t RowMoveCount = 0;
}  // namespace

int64_t LMTableRowMoveCount() { return RowMoveCount; }

void TLMTableItemInfo::MeasureRows(int32_t First, int32_t Last, std::vector<int64_t>& Heights,
                                   std::vector<int32_t>* Reach) {
  const TLMTableMetrics m = GetMetrics(false);
  const int32_t cols = GetColCount();
  Heights.clear();
  for (int32_t r = First; r <= Last; ++r) Heights.push_back(FRows->GetRow(r)->GetHeight());
  if (Reach) Reach->clear();
  int32_t reach = -1;
  // Merged rows: a cell over several rows that needs more than its rows give.
  const TLMStyle* style = GetTableStyle();
  const int64_t vpScreen =
      std::clamp<int64_t>(style ? style->GetAsPixels(FCellVPadding) : FCellVPadding, 0, 32767);
  for (int32_t r = First; r <= Last; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!cell || cell->FRowSpan <= 1) continue;
      const int32_t s = std::min(cell->FRowSpan, Last + 1 - r);
      reach = std::max(reach, r + s - 1);
      const int64_t E = int64_t{cell->GetCellHeight()} + 2 * vpScreen;
      int64_t H = -m.CVS - 2 * m.CBWY;
      for (int32_t k = 0; k < s; ++k)
        H += Heights[static_cast<size_t>(r - First + k)] + m.CVS + 2 * m.VP + 2 * m.CBWY;
      if (H < E) ShareMergedShortfall(*FRows, Heights, First, r, s, E - H);
    }
    if (Reach) Reach->push_back(std::max(reach, r));
  }
}

void ShareMergedShortfall(const TLMTableRows& Rows, std::vector<int64_t>& Heights, int32_t First,
                          int32_t Row, int32_t Span, int64_t Shortfall) {
  int64_t freeSum = 0, all = 0;
  std::vector<char> isFree(static_cast<size_t>(Span), 0);
  bool anyFree = false;
  for (int32_t k = 0; k < Span; ++k) {
    const int64_t h = Heights[static_cast<size_t>(Row - First + k)];
    all += h;
    if (!Rows.GetRow(Row + k)->HasCellEndingBy(Row + k, Row, Span)) {
      isFree[static_cast<size_t>(k)] = 1;
      freeSum += h;
      anyFree = true;
    }
  }
  int64_t D = Shortfall;
  int64_t den = anyFree ? freeSum : all;
  for (int32_t k = 0; k < Span; ++k) {
    if (anyFree && !isFree[static_cast<size_t>(k)]) continue;
    int64_t& h = Heights[static_cast<size_t>(Row - First + k)];
    const int64_t g = den == 0 ? D : MulDiv64(h, D, den);
    den -= h;
    h += g;
    D -= g;
  }
}

namespace {
// The table's height around rows of these heights.
int32_t TableHeight(const TLMTableMetrics& m, int64_t Rows, int64_t RowsHeight) {
  const int64_t height = 2 * (Rows * m.VP + m.BWY + m.BVS) + (Rows - 1) * m.CVS +
                         2 * Rows * m.CBWY + RowsHeight;
  return SaturateToInt32(std::max<int64_t>(height, 0));
}
}  // namespace

void TLMTableItemInfo::PlaceRowHeights(TLMTableItemFormattingInfo& F) {
  const int32_t rows = GetRowCount();
  std::vector<int64_t> heights;
  MeasureRows(0, rows - 1, heights, &FMergedReach);
  int64_t sum = 0;
  for (int64_t h : heights) sum += h;
  F.FHeight = TableHeight(GetMetrics(false), rows, sum);
  Store(F.RowHeights, heights);
}

void TLMTableItemInfo::PlaceRows(TLMTableItemFormattingInfo& F, int32_t First, int32_t Last) {
  const TLMTableMetrics m = GetMetrics(false);
  const int32_t rows = GetRowCount(), cols = GetColCount();
  const int64_t GY = m.CVS + 2 * m.VP + 2 * m.CBWY;
  if (First == 0) F.RowStarts.Clear();
  int64_t y = First == 0 ? m.BWY + m.BVS + m.CBWY : int64_t{F.RowStarts.Get(First)};
  for (int32_t r = First; r < rows; ++r) {
    const int32_t start = SaturateToInt32(y);
    if (r == F.RowStarts.Count()) {
      F.RowStarts.Add(start);
    } else {
      if (Last >= 0 && r > Last && F.RowStarts.Get(r) == start) break;
      F.RowStarts.Put(r, start);
    }
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!cell) continue;
      const int32_t s = std::clamp(cell->FRowSpan, 1, rows - r);
      int64_t h = 2 * m.VP + int64_t{s - 1} * GY;
      for (int32_t k = r; k < r + s; ++k) h += F.RowHeights.Get(k);
      cell->FTop = start;
      cell->FHeight = SaturateToInt32(std::max<int64_t>(h, 0));
    }
    y += F.RowHeights.Get(r) + GY;
  }
}

bool TLMTableItemInfo::MoveRowsUnderEditedCell(TLMTableItemFormattingInfo& F) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  const int32_t row = FInplaceRow, col = FInplaceCol;
  if (!GetInplaceData() || row < 0 || col < 0 || row >= rows || col >= cols ||
      F.RowHeights.Count() != rows || F.RowStarts.Count() != rows ||
      F.ColWidths.Count() != cols || FMergedReach.size() != static_cast<size_t>(rows))
    return false;
  TLMTableCellData* cell = FRows->GetCell(row, col);
  if (!cell || cell->IsVerticalText()) return false;
  // The rows no merged cell joins to others above or below: only their heights can follow.
  int32_t first = row, last = row;
  while (first > 0 && FMergedReach[static_cast<size_t>(first - 1)] >= first) --first;
  while (last + 1 < rows && FMergedReach[static_cast<size_t>(last)] > last) ++last;
  std::vector<int64_t> heights;
  MeasureRows(first, last, heights, nullptr);
  for (int32_t r = first; r <= last; ++r)
    F.RowHeights.Put(r, SaturateToInt32(heights[static_cast<size_t>(r - first)]));
  int64_t sum = 0;
  for (int32_t r = 0; r < rows; ++r) sum += F.RowHeights.Get(r);
  F.FHeight = TableHeight(GetMetrics(false), rows, sum);
  PlaceRows(F, first, last);
  ++RowMoveCount;
  return true;
}

// ---- The cell as a document placed by its table ----

namespace {
int32_t CellPadding(const TLMTableCellData& Cell, bool Vertical) {
  const TLMTableItemInfo* table = Cell.GetTable();
  if (!table) return 0;
  const TLMStyle* style = table->GetTableStyle();
  const TLMStyleLength v = Vertical ? table->GetCellVPadding() : table->GetCellHPadding();
  return std::clamp(style ? style->GetAsPixels(v) : v, 0, 32767);
}
}  // namespace

int32_t TLMTableCellData::GetWidth() const {
  return std::max(0, SaturateToInt32(int64_t{FWidth} - 2 * int64_t{CellPadding(*this, false)}));
}
int32_t TLMTableCellData::GetHeight() {
  return std::max(0, SaturateToInt32(int64_t{FHeight} - 2 * int64_t{CellPadding(*this, true)}));
}
int32_t TLMTableCellData::GetAreaWidth() { return GetWidth(); }
int32_t TLMTableCellData::GetAreaHeight() { return GetHeight(); }

int32_t TLMTableCellData::GetHOffs() {
  const TLMTableItemInfo* table = GetTable();
  return SaturateToInt32(-(int64_t{CellPadding(*this, false)} +
                           (table ? table->MyClientLeft : 0) + FLeft));
}

int32_t TLMTableCellData::GetVOffs() {
  const TLMTableItemInfo* table = GetTable();
  return SaturateToInt32(-(int64_t{CellPadding(*this, true)} + GetExtraVOffs() +
                           (table ? table->MyClientTop : 0) + FTop));
}

TLMVerticalAlign TLMTableCellData::GetVerticalAlign() {
  switch (GetRealVAlign()) {
    case lmcMiddle:
      return lmveraMiddle;
    case lmcBottom:
      return lmveraBottom;
    default:
      return lmveraTop;
  }
}

void TLMTableCellData::CellOrigin(int32_t& ALeft, int32_t& ATop, bool Ex) {
  ALeft = 0;
  ATop = 0;
  TLMTableItemInfo* table = GetTable();
  auto* main = table ? dynamic_cast<TCustomLMFormattedData*>(table->GetMainLMData()) : nullptr;
  if (!main) return;
  if (Ex)
    main->GetOriginEx(ALeft, ATop);
  else
    main->GetOrigin(ALeft, ATop);
  int32_t itemLeft = 0, itemTop = 0;
  const int32_t itemNo = main->GetItemNo(table);
  if (itemNo >= 0) main->GetItemCoords(itemNo, itemLeft, itemTop);
  ALeft = SaturateToInt32(int64_t{ALeft} + itemLeft + FLeft + CellPadding(*this, false));
  ATop = SaturateToInt32(int64_t{ATop} + itemTop + FTop + CellPadding(*this, true) +
                         GetExtraVOffs());
}

void TLMTableCellData::GetOrigin(int32_t& ALeft, int32_t& ATop) { CellOrigin(ALeft, ATop, false); }
void TLMTableCellData::GetOriginEx(int32_t& ALeft, int32_t& ATop) {
  CellOrigin(ALeft, ATop, true);
}

void TLMTableCellData::GetParentInfo(int32_t& ParentItemNo, TLMStoreSubLMData*& Location) {
  ParentItemNo = -1;
  Location = nullptr;
  TLMTableItemInfo* table = GetTable();
  if (!table || !table->GetMainLMData()) return;
  ParentItemNo = table->GetMainLMData()->GetItemNo(table);
  int32_t row = -1, col = -1;
  if (ParentItemNo >= 0 && table->GetCellPosition(this, row, col))
    Location = new TLMTableStoreSubLMData(row, col);
}

}  // namespace lectara
