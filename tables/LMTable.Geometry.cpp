// Look-ups on a laid-out table: the cell, row or column under a point, the first row or column
// a clip rectangle reaches, and the border line under a coordinate. Pixels relative to the
// table's top-left corner.
#include <algorithm>
#include <cstdlib>

#include "tables/LMTable.h"

namespace lectara {

// Row and Col are set as soon as a covering cell is found, so a false answer from the last test,
// for a point on that cell's border, still changes them. The earlier refusals leave them alone.
bool TLMTableItemInfo::FindCellAt(int32_t X, int32_t Y, int32_t& Row, int32_t& Col,
                                  bool IgnoreBorders) const {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (rows == 0 || cols == 0) return false;
  const TLMTableItemFormattingInfo& F = *Fmt;
  // Until a layout has filled the start lists for the whole grid, the bisection below would read
  // past their ends.
  if (F.RowStarts.Count() < rows || F.ColStarts.Count() < cols) return false;
  const TLMTableMetrics m = GetMetrics(true);
  // Where no more than 2 pixels part two cells, the area that answers shrinks by 3 more. A cell at
  // 100 of width 50 then answers for X from 102 to 146, and with a wider gap from 101 to 148.
  const int64_t eX = m.CHS + 2 * m.CBWX > 2 ? 0 : 3;
  const int64_t eY = m.CVS + 2 * m.CBWY > 2 ? 0 : 3;
  if (!IgnoreBorders) {
    int32_t mr = -1, mc = -1;
    const TLMTableCellData* first = FRows->GetMainCell(0, 0, mr, mc);
    const int64_t L0 = std::max(first ? first->FLeft : 0, 3);
    const int64_t T0 = std::max(first ? first->FTop : 0, 3);
    // Right and bottom edges excluded.
    if (X < L0 || Y < T0 || X >= L0 + (int64_t{F.FWidth} - 2 * L0 - 1) ||
        Y >= T0 + (int64_t{F.FHeight} - 2 * T0 - 1))
      return false;
  }
  // Bisection: the last row (column) starting at or before the point.
  const auto last = [](const TLMIntegerList& starts, int32_t count, int32_t v) {
    // With starts 0, 50 and 100 a v of 70 narrows to index 1. A v before the first start gives 0,
    // one past the last gives count - 1.
    int32_t lo = 0, hi = count - 1;
    // The first index whose successor starts after v.
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (v < starts.Get(mid + 1))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  const int32_t r = last(F.RowStarts, rows, Y);
  const int32_t c = last(F.ColStarts, cols, X);
  int32_t mr = -1, mc = -1;
  const TLMTableCellData* cell = FRows->GetMainCell(r, c, mr, mc);
  if (!cell) return false;
  Row = mr;
  Col = mc;
  if (IgnoreBorders) return true;
  const int64_t left = int64_t{cell->FLeft} + eX / 2 + 1, top = int64_t{cell->FTop} + eY / 2 + 1;
  const int64_t w = int64_t{cell->FWidth} - eX - 2, h = int64_t{cell->FHeight} - eY - 2;
  return X >= left && X < left + w && Y >= top && Y < top + h;
}

namespace {
// Both ends of a span belong to it and the earlier span wins a shared edge: starts 0 and 50 with
// sizes of 50 give index 0 for v = 50. A point in a gap between spans gives -1.
int32_t SpanAt(const TLMIntegerList& starts, const TLMIntegerList& sizes, int32_t v) {
  const int32_t n = std::min(starts.Count(), sizes.Count());
  for (int32_t i = 0; i < n && v >= starts.Get(i); ++i)
    if (int64_t{starts.Get(i)} + sizes.Get(i) >= v) return i;
  return -1;
}
}  // namespace

int32_t TLMTableItemInfo::GetColAt(int32_t X) const {
  return SpanAt(Fmt->ColStarts, Fmt->ColWidths, X);
}

int32_t TLMTableItemInfo::GetRowAt(int32_t Y) const {
  return SpanAt(Fmt->RowStarts, Fmt->RowHeights, Y);
}

// Below the last start, a V equal to a start belongs to the index before it: with starts 0, 50 and
// 100 a V of 50 gives 0 and 51 gives 1. A V at or before the first start gives 0.
int32_t TLMTableItemInfo::FindStartIndex(int32_t V, const TLMIntegerList& Starts) {
  const int32_t n = Starts.Count();
  if (n < 2) return 0;
  if (V >= Starts.Get(n - 1)) return n - 1;
  int32_t lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (Starts.Get(mid) < V)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

namespace {
// Which of the lines lies within max(w div 2, 2) pixels of V.
int32_t RuleNo(int64_t V, int64_t Size, int64_t Outer, int64_t Inner, const TLMIntegerList& Starts,
               int32_t Count, int32_t& Min, int32_t& LinePos) {
  // When the answer is -1, Min and LinePos keep what the caller had in them.
  if (V < 0 || V > Size || Count <= 0 || Starts.Count() < Count) return -1;
  const auto isNear = [V](int64_t p, int64_t w) { return std::llabs(V - p) <= std::max<int64_t>(w / 2, 2); };
  if (isNear(Outer / 2, Outer)) {
    Min = -1;
    LinePos = SaturateToInt32(Outer / 2);
    return 0;
  }
  if (isNear(Size - Outer / 2, Outer)) {
    Min = Starts.Get(Count - 1);
    LinePos = SaturateToInt32(Size - Outer / 2);
    return Count;
  }
  // Rule i + 1 lies between columns (rows) i and i + 1. The outer edges were tested first and win
  // where the ranges overlap.
  for (int32_t i = 0; i + 1 < Count; ++i) {
    const int64_t p = Starts.Get(i + 1);
    if (isNear(p - Inner / 2, Inner)) {
      Min = Starts.Get(i);
      LinePos = SaturateToInt32(p - (Inner + 1) / 2);
      return i + 1;
    }
  }
  return -1;
}
}  // namespace

int32_t TLMTableItemInfo::GetVerticalRuleNo(int32_t X, int32_t& MinX, int32_t& LinePos) const {
  const TLMTableMetrics m = GetMetrics(true);
  return RuleNo(X, Fmt->FWidth, m.BWX + m.BHS + m.CBWX, m.CHS + 2 * m.CBWX, Fmt->ColStarts,
                GetColCount(), MinX, LinePos);
}

int32_t TLMTableItemInfo::GetHorizontalRuleNo(int32_t Y, int32_t& MinY, int32_t& LinePos) const {
  const TLMTableMetrics m = GetMetrics(true);
  return RuleNo(Y, Fmt->FHeight, m.BWY + m.BVS + m.CBWY, m.CVS + 2 * m.CBWY, Fmt->RowStarts,
                GetRowCount(), MinY, LinePos);
}

}  // namespace lectara
