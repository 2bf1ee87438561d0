// The narrowest width a table can be laid out at (device pixels of a screen-and-device record),
// with merged cells spread over their columns, and the memo that keeps nested tables from
// measuring the same cells again and again.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/Win32.h"
#include "tables/LMTable.h"

namespace lectara {

namespace {
// Finds how narrow a table may become by taking a minimum for each column, widening the columns
// under merged cells until those fit, and adding borders, spacing and padding. Results are
// remembered per screen-and-device key at two levels: a total for the table and a width for each
// measured cell, the latter in an open-addressing hash table. A change inside a cell drops its
// entries and climbs through the enclosing cells, because an outer table's width rests on the
// inner one's. The calculation sets the record that Px converts by, so its lengths must be taken
// while that record is in place.
int64_t CellMeasureCount = 0;

// Halves to the even neighbour.
int64_t RoundDiv(int64_t a, int64_t b) {
  // With the default rounding mode 45 over 2 gives 22 and 47 over 2 gives 24. The callers keep b
  // above zero.
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(a) / static_cast<double>(b)));
}

int32_t MulDivSafe(int64_t a, int64_t b, int64_t c) {
  // A zero divisor answers -1, as MulDiv does, instead of dividing.
  if (c == 0) return -1;
  // The product is formed in floating point, so two large factors cannot overflow 64-bit integers.
  const double v = static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c);
  // Halves away from zero, as the platform's MulDiv rounds.
  return SaturateToInt32(static_cast<int64_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)));
}

// Null becomes a default-built record, so a null pointer and such a record share the same memo
// entries.
TLMScreenAndDevice KeyOf(const TLMScreenAndDevice* sad) { return sad ? *sad : TLMScreenAndDevice{}; }
}  // namespace

int64_t LMTableCellMeasureCount() { return CellMeasureCount; }

namespace {
// The home slot of a cell: its address scrambled (Fibonacci hashing), then masked.
size_t HomeSlot(const TLMTableCellData* Cell, size_t Mask) {
  const uint64_t h =
      static_cast<uint64_t>(reinterpret_cast<uintptr_t>(Cell)) * 0x9E3779B97F4A7C15ull;
  // The upper half of the product is used because the low bits of addresses vary little through
  // alignment. The mask acts as a modulo only while the slot count is a power of two, which
  // Reserve keeps.
  return static_cast<size_t>(h >> 32) & Mask;
}
}  // namespace

TLMTableItemInfo::TMinWidthKey TLMTableItemInfo::KeyFor(const TLMScreenAndDevice* sad) {
  const TLMScreenAndDevice s = KeyOf(sad);
  return {s.ppixScreen, s.ppiyScreen, s.ppixDevice, s.ppiyDevice};
}

// Probes from the home slot until it meets the cell or an empty slot; the loop ends because Put
// leaves at least a quarter of the slots empty. The pointer returned leads into Slots, so it must
// not be kept across a Put, Reserve or Erase.
const int32_t* TLMTableItemInfo::TCellMinWidths::Find(const TLMTableCellData* Cell) const {
  if (Slots.empty()) return nullptr;
  const size_t mask = Slots.size() - 1;
  for (size_t i = HomeSlot(Cell, mask);; i = (i + 1) & mask) {
    // An entry of a freed cell whose address a new one took is no answer for it.
    if (Slots[i].Cell == Cell) return Slots[i].Serial == Cell->FSerial ? &Slots[i].Width : nullptr;
    if (!Slots[i].Cell) return nullptr;
  }
}

// Doubles from 16 until the cells fill at most three quarters: 12 cells fit in 16 slots (48
// against 48), 13 need 32. It never shrinks.
void TLMTableItemInfo::TCellMinWidths::Reserve(size_t Cells) {
  size_t size = 16;
  while (size * 3 < Cells * 4) size *= 2;
  if (size <= Slots.size()) return;
  std::vector<TSlot> old(size);
  old.swap(Slots);
  // Every entry is put in again because its home slot depends on the new mask; Put counts them
  // afresh. The larger array has room for them all, so Put does not call back into Reserve here.
  Count = 0;
  for (const TSlot& slot : old)
    if (slot.Cell) Put(slot);
}

void TLMTableItemInfo::TCellMinWidths::Put(const TSlot& Slot) {
  // Growing comes before probing, since an array without slots has no mask and a full one would
  // make the probe endless. The first Put on an empty memo thus allocates 16 slots.
  if ((Count + 1) * 4 > Slots.size() * 3) Reserve(Count + 1);
  const size_t mask = Slots.size() - 1;
  size_t i = HomeSlot(Slot.Cell, mask);
  while (Slots[i].Cell && Slots[i].Cell != Slot.Cell) i = (i + 1) & mask;
  // An entry with the same address is overwritten, stale serial or not, and only a newly taken
  // slot raises the count.
  if (!Slots[i].Cell) ++Count;
  Slots[i] = Slot;
}

void TLMTableItemInfo::TCellMinWidths::Erase(const TLMTableCellData* Cell) {
  if (Slots.empty()) return;
  const size_t mask = Slots.size() - 1;
  size_t i = HomeSlot(Cell, mask);
  while (Slots[i].Cell != Cell) {
    if (!Slots[i].Cell) return;
    i = (i + 1) & mask;
  }
  // Later entries of the same run move back into the hole unless that would put them before
  // their home slot, so that every entry stays reachable from its home without markers.
  for (size_t j = (i + 1) & mask; Slots[j].Cell; j = (j + 1) & mask) {
    const size_t home = HomeSlot(Slots[j].Cell, mask);
    // The second form serves a run that wraps past the end. With 16 slots, the hole at 14 and an
    // entry at 1, a home of 14 lets it move, while a home of 15 or 0 keeps it where it is.
    const bool homeInHole = i <= j ? (home <= i || home > j) : (home <= i && home > j);
    if (!homeInHole) continue;
    Slots[i] = Slots[j];
    // The moved entry leaves a new hole, which the rest of the run is then tested against.
    i = j;
  }
  Slots[i] = TSlot{};
  --Count;
}

uint32_t TLMTableItemInfo::NewLayoutEpoch() {
  // Drawn from one count for all tables: a cell that moves to another table never finds its
  // stamp valid there.
  static std::atomic<uint32_t> last{0};
  return ++last;
}

void TLMTableItemInfo::ForgetMinWidths() {
  // What changes every cell's measure may change every cell's layout.
  FLayoutEpoch = NewLayoutEpoch();
  FMinWidthMemo.clear();
  FCellMinWidthMemo.clear();
}

// The widths of single cells stay remembered, as only the way they combine has changed. Entries
// left by removed cells are harmless to lookups because Find compares serials.
void TLMTableItemInfo::GridChanged() {
  FMinWidthMemo.clear();
  TellEnclosingCell();
}

void TLMTableItemInfo::ForgetCellMinWidth(const TLMTableCellData* Cell) {
  // A change of the content is one of its layout too.
  if (Cell) Cell->FLaidOutWidth = -1;
  // A table that remembers nothing was not measured since it last forgot, and it told the
  // cell that holds it then: loading, which changes every cell, stays cheap.
  if (FMinWidthMemo.empty() && FCellMinWidthMemo.empty()) return;
  // The cell may have been measured for several records, so it is erased under each key. The
  // totals go too, since any of them may have included it.
  for (TCellMinWidths& m : FCellMinWidthMemo) m.Erase(Cell);
  FMinWidthMemo.clear();
  TellEnclosingCell();
}

// For a change that may leave the screen width as it was: when the remembered screen width equals
// ScreenWidth, only results for other records are dropped and the answer is true. Otherwise
// everything about the cell is forgotten and the answer is false.
bool TLMTableItemInfo::ForgetCellMinWidthOffScreen(const TLMTableCellData* Cell,
                                                   int32_t ScreenWidth) {
  const TMinWidthKey screen = KeyFor(nullptr);
  // Stays false when no screen width is remembered, so an unmeasured cell takes the full path.
  bool same = false;
  for (const TCellMinWidths& m : FCellMinWidthMemo)
    if (m.Key == screen) {
      const int32_t* w = m.Find(Cell);
      same = w && *w == ScreenWidth;
    }
  if (!same) {
    ForgetCellMinWidth(Cell);
    return false;
  }
  if (Cell) Cell->FLaidOutWidth = -1;
  for (TCellMinWidths& m : FCellMinWidthMemo)
    if (m.Key != screen) m.Erase(Cell);
  const auto offScreen = [&](const std::pair<TMinWidthKey, int32_t>& m) { return m.first != screen; };
  // With no total of another key remembered, the enclosing cell is left alone. Otherwise it is
  // told below, and that call drops its screen width as well.
  if (std::none_of(FMinWidthMemo.begin(), FMinWidthMemo.end(), offScreen)) return true;
  std::erase_if(FMinWidthMemo, offScreen);
  TellEnclosingCell();
  return true;
}

// Climbs one level; ForgetCellMinWidth calls back here for the outer table, so the news travels
// outward until a table has nothing remembered or is not held by a cell.
void TLMTableItemInfo::TellEnclosingCell() {
  if (auto* cell = dynamic_cast<TLMTableCellData*>(GetMainLMData()))
    if (TLMTableItemInfo* table = cell->GetTable()) table->ForgetCellMinWidth(cell);
}

// Converts by the record in cursad, so the same length can give different pixels inside and
// outside CalculateMinWidth. Without a style sheet the number passes through unchanged.
int32_t TLMTableItemInfo::Px(TLMStyleLength v) const {
  const TLMStyle* style = GetTableStyle();
  return style ? style->GetAsDevicePixelsX(v, cursad) : v;
}

int32_t TLMTableItemInfo::GetCellMinWidth(TLMTableCellData* Cell, const TLMScreenAndDevice* sad,
                                          TCanvas* Canvas) {
  const TMinWidthKey key = KeyFor(sad);
  const auto memoOfKey = [&] {
    return std::find_if(FCellMinWidthMemo.begin(), FCellMinWidthMemo.end(),
                        [&](const TCellMinWidths& m) { return m.Key == key; });
  };
  auto memo = memoOfKey();
  if (memo != FCellMinWidthMemo.end())
    if (const int32_t* w = memo->Find(Cell)) return *w;
  // Counts misses only; a remembered width returned above leaves the counter alone.
  ++CellMeasureCount;
  // Measuring a cell that holds a table may measure through this one's memo: look it up again.
  const int32_t w = Cell->GetMinWidth(sad, Canvas);
  memo = memoOfKey();
  if (memo == FCellMinWidthMemo.end()) {
    FCellMinWidthMemo.emplace_back();
    memo = FCellMinWidthMemo.end() - 1;
    memo->Key = key;
    // A record that measures one cell measures them all: room for every slot at once.
    memo->Reserve(static_cast<size_t>(GetRowCount()) * static_cast<size_t>(GetColCount()));
  }
  // The serial goes in with the address, so that Find can tell this cell from a later one at the
  // same place.
  memo->Put({Cell, Cell->FSerial, w});
  return w;
}

// Remembers only the result with best widths applied; direct calls to CalculateMinWidth neither
// read nor fill this memo.
int32_t TLMTableItemInfo::GetMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas,
                                      TPersistent*) {
  const TMinWidthKey key = KeyFor(sad);
  for (const auto& [k, w] : FMinWidthMemo)
    if (k == key) return w;
  const int32_t w = CalculateMinWidth(sad, Canvas, true);
  FMinWidthMemo.emplace_back(key, w);
  return w;
}

// Outer border and spacing count twice, cell spacing once between neighbours, and cell borders
// twice per column. With 1, 2, 2 and 1 pixels and three columns that is 6 + 4 + 6 = 16. Cell
// padding is not included.
int32_t TLMTableItemInfo::GetHorzBordersWidth() {
  const int64_t bw = Px(FBorderWidth), bhs = Px(FBorderHSpacing), chs = Px(FCellHSpacing),
                cbw = Px(FCellBorderWidth);
  const int64_t cols = GetColCount();
  return SaturateToInt32(2 * (bw + bhs) + chs * (cols - 1) + cols * cbw * 2);
}

int32_t TLMTableItemInfo::CalculateMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas,
                                            bool UseBestWidths) {
  // Measuring the cells is skipped when its result would not be used: without rows, or when
  // content is to be ignored.
  if (FRows->Empty() || FOptions.Contains(lmtoIgnoreContentWidth))
    return CalculateMinWidth(sad, Canvas, UseBestWidths, {});
  return CalculateMinWidth(sad, Canvas, UseBestWidths, FRows->GetColMinWidths(sad, Canvas));
}

int32_t TLMTableItemInfo::CalculateMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas,
                                            bool UseBestWidths,
                                            const std::vector<int32_t>& ColMinWidths) {
  // The previous record is put back by a destructor, so the early return, the normal one and an
  // exception all leave cursad as the caller had it.
  const TLMScreenAndDevice* kept = cursad;
  cursad = sad;
  struct TRestore {
    TLMTableItemInfo* T;
    const TLMScreenAndDevice* Kept;
    ~TRestore() { T->cursad = Kept; }
  } restore{this, kept};
  const int64_t hp = Px(FCellHPadding), bw = Px(FBorderWidth), bhs = Px(FBorderHSpacing),
                chs = Px(FCellHSpacing), cbw = Px(FCellBorderWidth);
  if (FRows->Empty()) return SaturateToInt32(2 * (bw + bhs));
  const int32_t cols = GetColCount();
  const bool ignoreContent = FOptions.Contains(lmtoIgnoreContentWidth);
  // Borders and padding are fixed here; widths and total hold the columns without padding, and
  // total must follow each change to widths because it is added at the end.
  int64_t result = int64_t{GetHorzBordersWidth()} + 2 * hp * cols;
  int64_t total = 0;
  TLMIntegerList widths;
  for (int32_t c = 0; c < cols; ++c) {
    int32_t v = ignoreContent || static_cast<size_t>(c) >= ColMinWidths.size()
                    ? 0
                    : ColMinWidths[static_cast<size_t>(c)];
    // Column best widths count only while the table has none of its own.
    if (FBestWidth == 0 && UseBestWidths) v = std::max(v, Px(FRows->GetColBestWidth(c)));
    widths.Add(v);
    total += v;
  }
  std::unique_ptr<TLMIntegerList> bestList;
  const int64_t g = chs + 2 * cbw;
  // Cells are taken row by row, and each sees the columns as earlier ones widened them, so the
  // order can affect the result.
  for (int32_t r = 0; r < GetRowCount(); ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!cell || cell->FColSpan <= 1) continue;
      int32_t m = ignoreContent ? 0 : GetCellMinWidth(cell, sad, Canvas);
      // A span reaching past the right edge is cut: a span of 4 at column 3 of 5 covers two
      // columns.
      const int32_t span = std::min(cell->FColSpan, cols - c);
      if (FBestWidth != 0 || !UseBestWidths) {
        DistributeSpannedMinWidth(r, c, m, widths, bestList, total);
        continue;
      }
      m = std::max(m, Px(cell->FBestWidth));
      // Even spreading, repeated while a share leaves the cell short.
      for (int depth = 0; m > 0; ++depth) {
        // Both sides are compared with padding, and the spacing and borders between the spanned
        // columns count as room the cell already has.
        const int64_t need = int64_t{m} + 2 * hp;
        int64_t have = (span - 1) * g, sumW = 0;
        for (int32_t k = c; k < c + span; ++k) {
          have += widths.Get(k) + 2 * hp;
          sumW += widths.Get(k) + 2 * hp;
        }
        if (have >= need) break;
        // After 31 rounds the width is split in proportion instead, which ends the loop. Padded
        // widths of 10 and 30 that must reach 60 become 15 and 45.
        if (depth > 30) {
          int64_t d = need - have + sumW, rest = 0;
          // Counting at least 1 per column gives empty columns a share and keeps the divisor above
          // zero.
          for (int32_t k = c; k < c + span; ++k) rest += std::max<int64_t>(widths.Get(k) + 2 * hp, 1);
          for (int32_t k = c; k < c + span && rest > 0; ++k) {
            const int64_t w = std::max<int64_t>(widths.Get(k) + 2 * hp, 1);
            const int64_t made = MulDivSafe(w, d, rest);
            total += made - (widths.Get(k) + 2 * hp);
            widths.Put(k, SaturateToInt32(made - 2 * hp));
            // Taking each share off both sums gives the last column exactly what remains, so
            // rounding is not lost.
            d -= made;
            rest -= w;
          }
          break;
        }
        // What the padded widths must reach together, without the gaps. For 10, 10 and 60 that
        // must reach 100, the 60 exceeds an even 33 and is kept; the remaining 40 makes the other
        // two 20 each.
        int64_t d = need - have + sumW;
        int64_t n = span;
        std::vector<char> kept(static_cast<size_t>(span), 0);
        for (int32_t k = c; k < c + span && n > 0 && d > 0; ++k) {
          const int64_t w = widths.Get(k) + 2 * hp;
          if (w >= RoundDiv(d, n)) {
            kept[static_cast<size_t>(k - c)] = 1;
            d -= w;
            --n;
          }
        }
        for (int32_t k = c; k < c + span && n > 0 && d > 0; ++k) {
          if (kept[static_cast<size_t>(k - c)]) continue;
          const int64_t w = widths.Get(k) + 2 * hp;
          const int64_t share = RoundDiv(d, n);
          if (w < share) {
            widths.Put(k, SaturateToInt32(share - 2 * hp));
            total += share - w;
            d -= share;
            --n;
          }
        }
      }
    }
  result += total;
  // The table's best width can only raise the result, never cut below what the content needs.
  if (UseBestWidths && result < Px(FBestWidth)) result = Px(FBestWidth);
  return SaturateToInt32(result);
}

// Used when column best widths were not already applied. Columns under the cell form two groups,
// with and without a best width, and the missing width goes to them by different rules. Widths
// only grow, and Total is kept in step with L. The caller must have checked that a cell stands at
// Row and Col.
void TLMTableItemInfo::DistributeSpannedMinWidth(int32_t Row, int32_t Col, int32_t MinW,
                                                 TLMIntegerList& L,
                                                 std::unique_ptr<TLMIntegerList>& BestList,
                                                 int64_t& Total) {
  if (MinW == 0) return;
  const TLMTableCellData* cell = FRows->GetCell(Row, Col);
  const int32_t span = std::min(cell->FColSpan, L.Count() - Col);
  const int64_t hp = Px(FCellHPadding), chs = Px(FCellHSpacing), cbw = Px(FCellBorderWidth);
  // Unlike the caller's g, this one includes the column's padding.
  const int64_t g = chs + 2 * cbw + 2 * hp;
  int64_t need = int64_t{MinW} + 2 * hp;
  int64_t have = (span - 1) * (chs + 2 * cbw), sumW = 0;
  for (int32_t k = Col; k < Col + span; ++k) {
    have += L.Get(k) + 2 * hp;
    sumW += L.Get(k) + 2 * hp;
  }
  if (have >= need) return;
  // Built for the first cell that falls short and kept by the caller for the later ones.
  if (!BestList) {
    BestList = std::make_unique<TLMIntegerList>();
    for (int32_t k = 0; k < L.Count(); ++k) BestList->Add(Px(FRows->GetColBestWidth(k)));
  }
  auto inB = [&](int32_t k) { return BestList->Get(k) != 0; };
  // Starting one gap below zero leaves gaps only between columns: with a gap of 4, padding 3 and
  // best widths 50 and 30, have2 is -4 + 60 + 40 = 96 and sum2 is 92.
  int64_t have2 = -chs - 2 * cbw, sum2 = 0, other = 0;
  int32_t bCount = 0;
  for (int32_t k = Col; k < Col + span; ++k)
    if (inB(k)) {
      have2 += BestList->Get(k) + g;
      sum2 += BestList->Get(k) + 2 * hp;
      ++bCount;
    } else {
      other += L.Get(k) + g;
    }

  // Splits needB in proportion to padded best widths; with cap set, no column gets more than its
  // own best. Best widths 100 and 50 sharing 90 get 60 and 30.
  auto byBest = [&](bool cap, int64_t needB) {
    std::vector<char> eligible(static_cast<size_t>(span), 0);
    for (int32_t k = Col; k < Col + span; ++k) eligible[static_cast<size_t>(k - Col)] = inB(k);
    int64_t n = bCount, s2 = sum2;
    const int64_t saved = sum2;
    int64_t t = needB - have2 + sum2;
    auto shareOf = [&](int32_t k, int64_t num, int64_t den) {
      int64_t share = MulDivSafe(BestList->Get(k) + 2 * hp, num, den);
      if (cap) share = std::min<int64_t>(share, BestList->Get(k) + 2 * hp);
      return share;
    };
    bool left = true;
    while (left && n > 0) {
      left = false;
      // Frozen for the pass, so each column is judged by the same ratio whatever was removed
      // before it. A column already above its share leaves with its width, which changes the
      // others' shares and calls for another pass.
      const int64_t den = s2, num = t;
      for (int32_t k = Col; k < Col + span; ++k) {
        if (!eligible[static_cast<size_t>(k - Col)]) continue;
        const int64_t cur = L.Get(k) + 2 * hp;
        if (cur > shareOf(k, num, den)) {
          eligible[static_cast<size_t>(k - Col)] = 0;
          --n;
          t -= cur;
          s2 -= BestList->Get(k) + 2 * hp;
          left = true;
        }
      }
    }
    if (n == 0) {
      for (int32_t k = Col; k < Col + span; ++k) eligible[static_cast<size_t>(k - Col)] = inB(k);
      s2 = saved;
      n = bCount;
    }
    for (int32_t k = Col; k < Col + span && n > 0; ++k) {
      if (!eligible[static_cast<size_t>(k - Col)] || s2 <= 0) continue;
      const int64_t cur = L.Get(k) + 2 * hp;
      const int64_t share = shareOf(k, t, s2);
      if (cur >= share) continue;
      L.Put(k, SaturateToInt32(share - 2 * hp));
      t -= share;
      s2 -= BestList->Get(k) + 2 * hp;
      Total += share - cur;
      --n;
    }
  };

  // Levels the columns without a best width, taking those already above the share out first.
  auto evenly = [&](int64_t needE) {
    int64_t curHave = (span - 1) * (chs + 2 * cbw), curSum = 0;
    for (int32_t k = Col; k < Col + span; ++k) {
      curHave += L.Get(k) + 2 * hp;
      curSum += L.Get(k) + 2 * hp;
    }
    (void)curHave;
    std::vector<char> eligible(static_cast<size_t>(span), 0);
    int64_t k0 = 0;
    for (int32_t k = Col; k < Col + span; ++k)
      if (!inB(k)) {
        eligible[static_cast<size_t>(k - Col)] = 1;
        ++k0;
      }
    if (k0 == 0) return;
    // The difference of the two sums is the gaps, so this is the padded width left for the group.
    int64_t amount = needE + curSum - curHave;
    int64_t n = k0, share = amount / n;
    bool removed = true;
    while (removed && n > 0) {
      removed = false;
      for (int32_t k = Col; k < Col + span && n > 0; ++k) {
        if (!eligible[static_cast<size_t>(k - Col)]) continue;
        if (L.Get(k) + 2 * hp > share) {
          eligible[static_cast<size_t>(k - Col)] = 0;
          amount -= L.Get(k) + 2 * hp;
          --n;
          removed = true;
        }
      }
      if (n > 0 && removed) share = amount / n;
    }
    if (n == 0) {
      for (int32_t k = Col; k < Col + span; ++k) eligible[static_cast<size_t>(k - Col)] = !inB(k);
      amount = needE + curSum - curHave;
      n = k0;
      share = amount / n;
    }
    // The share is worked out again after each column, so the remainder of the division is used
    // up: 11 over three empty columns gives 3, 4 and 4.
    for (int32_t k = Col; k < Col + span; ++k) {
      if (!eligible[static_cast<size_t>(k - Col)]) continue;
      const int64_t cur = L.Get(k) + 2 * hp;
      if (cur >= share) continue;
      Total += share - cur;
      L.Put(k, SaturateToInt32(share - 2 * hp));
      // Stops before n would become zero and divide the next share.
      if (n == 1) break;
      amount -= share;
      --n;
      share = amount / n;
    }
  };

  // If no column has a best width, all level out. If all have one, or those best widths alone
  // suffice, only they grow. Otherwise they grow up to their best and the rest take what is left:
  // with best widths 40 and none, 10 pixels each and 100 needed, the columns become 40 and 60.
  if (bCount == 0) {
    evenly(need);
  } else if (bCount == span || have2 >= need) {
    byBest(false, need - other);
  } else {
    byBest(true, need - other);
    // Read after byBest, since the other columns must cover only what the raised ones leave.
    int64_t bNow = 0;
    for (int32_t k = Col; k < Col + span; ++k)
      if (inB(k)) bNow += L.Get(k) + 2 * hp;
    evenly(need - bNow);
  }
}

}  // namespace lectara
