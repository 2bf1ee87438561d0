// The laid-out table: widths from best and minimal widths, row heights, look-ups under a point,
// painting through a recording graphic interface, cell selection and the cell as a document
// placed by its table. Hostile lengths lay out and paint in bounded work.
#include <gtest/gtest.h>

#include <climits>

#include "TableViewerHelpers.h"
#include "styles/LMWinGrIn.h"

namespace lectara::tabletest {
namespace {

std::vector<int32_t> List(const TLMIntegerList& l) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < l.Count(); ++i) v.push_back(l.Get(i));
  return v;
}

// Defaults: border 0, border spacing 2, cell border 0, cell spacing 2, padding 1 (pixels), so
// the overhead of C columns is 4 + 2 (C - 1) and each column adds 2 of padding.

TEST(TableLayoutWidths, BestWidthsMinimalWidthsAndTheirOrder) {
  struct Case {
    const char* name;
    TLMHTMLLength tableBest;
    std::vector<TLMHTMLLength> cellBest;  // per column, one row
    int32_t available;
    int32_t width;                 // expected table width
    std::vector<int32_t> columns;  // expected content widths, empty: not checked
  };
  const Case cases[] = {
      // -50 of 301 truncates to 150.
      {"percent table", -50, {0, 0}, 301, 150, {}},
      {"pixel table", 200, {0, 0}, 600, 200, {95, 95}},
      // Every column ends a pixel cell: as wide as its columns whatever the room.
      {"all fixed", 0, {100, 50}, 600, 100 + 50 + 4 + 6, {100, 50}},
      {"all fixed, narrow room", 0, {100, 50}, 40, 160, {100, 50}},
      // No best width: the room, shared equally among free columns.
      {"free columns", 0, {0, 0}, 300, 300, {145, 145}},
      // A pixel column takes its width, the free one the rest.
      {"pixel and free", 0, {100, 0}, 300, 300, {100, 190}},
      // A percent column takes its share of the cells' width first.
      {"percent and free", 0, {-50, 0}, 306, 306, {148, 148}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TViewerTable t(1, static_cast<int32_t>(c.cellBest.size()));
    t.Table->SetBestWidth(c.tableBest);
    for (size_t i = 0; i < c.cellBest.size(); ++i)
      t.Cell(0, static_cast<int32_t>(i))->SetBestWidth(c.cellBest[i]);
    t.Layout(c.available);
    EXPECT_EQ(t.Fmt().FWidth, c.width);
    if (!c.columns.empty()) {
      EXPECT_EQ(List(t.Fmt().ColWidths), c.columns);
    }
    // Boxes: the first column starts after the border spacing, boxes include the padding.
    EXPECT_EQ(t.Fmt().ColStarts.Get(0), 2);
    EXPECT_EQ(t.Cell(0, 0)->FWidth, t.Fmt().ColWidths.Get(0) + 2);
  }
}

TEST(TableLayoutWidths, TooNarrowGivesTheMinimalWidthAndMergedCellsWidenTheirColumns) {
  TViewerTable t(2, 2);
  t.Put(0, 0, L"Averyveryverylongwordthatcannotwrap");
  t.Layout(10);
  const int32_t minW = t.Table->CalculateMinWidth(nullptr, t.F.Data().GetFormatCanvas(), false);
  EXPECT_EQ(t.Fmt().FWidth, minW);
  EXPECT_GT(t.Fmt().ColWidths.Get(0), t.Fmt().ColWidths.Get(1));
  // The cell's text fits its column.
  EXPECT_GE(t.Cell(0, 0)->GetWidth(), t.Cell(0, 0)->DocumentWidth);
}

TEST(TableLayoutWidths, IgnoreContentWidthCountsNoMinimum) {
  TViewerTable t(1, 2);
  t.Put(0, 0, L"Averyveryverylongwordthatcannotwrap");
  TLMTableOptions o = t.Table->GetOptions();
  o.Include(lmtoIgnoreContentWidth);
  t.Table->SetOptions(o);
  t.Layout(300);
  EXPECT_EQ(List(t.Fmt().ColWidths), (std::vector<int32_t>{145, 145}));
}

TEST(TableLayoutWidths, TheSameWidthAgainKeepsTheLayoutUnlessForcedOrModified) {
  TViewerTable t(1, 1);
  t.Layout(300);
  t.Cell(0, 0)->SetBestHeight(40);
  t.Layout(300, false);
  EXPECT_LT(t.Fmt().FHeight, 40);
  t.Table->FState.Include(TLMTableState::lmtsModified);
  int32_t hs = 0, desc = 0;
  t.Table->OnDocWidthChange(300, nullptr, false, t.F.Data().GetFormatCanvas(), &t.F.Data(),
                            nullptr, hs, desc, false, false, false);
  EXPECT_GE(t.Fmt().FHeight, 40);
  EXPECT_FALSE(t.Table->FState.Contains(TLMTableState::lmtsModified));
}

TEST(TableLayoutWidths, StoredColumnWidthsAreUsedOnlyWhenTheyFitTheGrid) {
  // "colwidths" read from a file: 96 dpi, table 400, columns 100 and 250.
  TViewerTable t(1, 2);
  ASSERT_TRUE(t.Table->SetExtraCustomProperty("colwidths", L"96 400 100 250"));
  t.Layout(300);
  const int32_t ppi = GetScreenPixelsPerInch();
  EXPECT_EQ(t.Fmt().FWidth, MulDiv(400, ppi, 96));
  EXPECT_EQ(t.Fmt().ColWidths.Get(1), MulDiv(250, ppi, 96));
  // One width short, or a device resolution of 0: laid out as without them.
  for (const wchar_t* bad : {L"96 400 100", L"0 400 100 250", L"96 400 -5 250"}) {
    TViewerTable u(1, 2);
    u.Table->SetExtraCustomProperty("colwidths", bad);
    u.Layout(300);
    EXPECT_EQ(u.Fmt().FWidth, 300) << std::string(bad, bad + wcslen(bad)).c_str();
  }
}

TEST(TableLayoutHeights, RowsFromCellsBestHeightsAndMergedRows) {
  TViewerTable t(3, 2);
  // A row of only merged cells starts at 10.
  t.Table->MergeCells(1, 0, 2, 1, false);
  t.Cell(0, 0)->SetBestHeight(30);
  t.Layout(300);
  EXPECT_EQ(t.Fmt().RowHeights.Get(0), 30);
  // Row starts follow: border spacing, then height + spacing + padding.
  EXPECT_EQ(t.Fmt().RowStarts.Get(0), 2);
  EXPECT_EQ(t.Fmt().RowStarts.Get(1), 2 + 30 + 2 + 2);
  EXPECT_EQ(t.Cell(0, 0)->FHeight, 32);
  // A cell over two rows that needs more: the shortfall goes to the table height.
  TViewerTable m(2, 2);
  m.Table->MergeCells(0, 0, 1, 2, false);
  m.Cell(0, 0)->SetBestHeight(200);
  m.Layout(300);
  const int32_t h0 = m.Fmt().RowHeights.Get(0), h1 = m.Fmt().RowHeights.Get(1);
  EXPECT_EQ(h0 + h1 + 2 + 2 + 2, 202);  // best height 200 and the padding
  EXPECT_EQ(m.Cell(0, 0)->FHeight, 202);
  EXPECT_EQ(m.Fmt().FHeight, 2 + 202 + 2);
}

TEST(TableLayoutHeights, AnEmptyGridIsItsBordersOnly) {
  TViewerTable t(1, 1);
  t.Table->DeleteRows(0, 1, false);
  ASSERT_EQ(t.Table->GetRowCount(), 0);
  t.Layout(300);
  EXPECT_EQ(t.Fmt().FWidth, 4);
  EXPECT_EQ(t.Fmt().FHeight, 4);
}

// ---- Look-ups ----

TEST(TableGeometry, StartsCellsColumnsAndRules) {
  TLMIntegerList starts;
  for (int v : {2, 20, 40}) starts.Add(v);
  EXPECT_EQ(TLMTableItemInfo::FindStartIndex(-100, starts), 0);
  EXPECT_EQ(TLMTableItemInfo::FindStartIndex(19, starts), 0);
  EXPECT_EQ(TLMTableItemInfo::FindStartIndex(20, starts), 0);
  EXPECT_EQ(TLMTableItemInfo::FindStartIndex(21, starts), 1);
  EXPECT_EQ(TLMTableItemInfo::FindStartIndex(40, starts), 2);
  EXPECT_EQ(TLMTableItemInfo::FindStartIndex(1000, starts), 2);

  TViewerTable t(2, 2);
  t.Layout(300);  // columns 145 wide at 2 and 151
  const auto& F = t.Fmt();
  ASSERT_EQ(List(F.ColStarts), (std::vector<int32_t>{2, 151}));
  struct Point {
    int x, y;
    bool found;
    int row, col;
  };
  const int32_t y1 = F.RowStarts.Get(1);
  const Point points[] = {
      {10, 5, true, 0, 0},   {200, 5, true, 0, 1},     {200, y1 + 2, true, 1, 1},
      {2, 5, false, 0, 0},   // inside the outer 3-pixel margin
      {298, 5, false, 0, 0},  // within the margin plus 1 of the right edge
      {150, 5, false, 0, 0},  // the spacing between two cells
  };
  for (const Point& p : points) {
    int32_t r = -1, c = -1;
    EXPECT_EQ(t.Table->FindCellAt(p.x, p.y, r, c, false), p.found) << p.x << "," << p.y;
    if (p.found) {
      EXPECT_EQ(std::make_pair(r, c), std::make_pair(p.row, p.col));
    }
  }
  // Ignoring borders every point of the rows and columns has a cell.
  int32_t r = -1, c = -1;
  EXPECT_TRUE(t.Table->FindCellAt(150, 5, r, c, true));
  EXPECT_EQ(t.Table->GetColAt(147), 0);   // ColStarts + ColWidths, both ends included
  EXPECT_EQ(t.Table->GetColAt(148), -1);  // padding and spacing between the columns
  EXPECT_EQ(t.Table->GetColAt(151), 1);
  EXPECT_EQ(t.Table->GetColAt(1000), -1);
  // Rules: a zero-width line catches 2 pixels each side; the outer one is rule 0.
  int32_t minX = 77, pos = 77;
  EXPECT_EQ(t.Table->GetVerticalRuleNo(1, minX, pos), 0);
  EXPECT_EQ(minX, -1);
  EXPECT_EQ(t.Table->GetVerticalRuleNo(150, minX, pos), 1);
  EXPECT_EQ(minX, 2);
  EXPECT_EQ(t.Table->GetVerticalRuleNo(299, minX, pos), 2);
  minX = pos = 77;
  EXPECT_EQ(t.Table->GetVerticalRuleNo(80, minX, pos), -1);
  EXPECT_EQ(t.Table->GetVerticalRuleNo(-1, minX, pos), -1);
  EXPECT_EQ(t.Table->GetVerticalRuleNo(301, minX, pos), -1);
  EXPECT_EQ(minX, 77);
}

// ---- Painting ----

// The GDI interface that also records the lines and fills it draws.
class TRecordingGDI : public TLMWinGraphicInterface {
 public:
  struct Segment {
    TPoint from, to;
  };
  struct Fill {
    TRect rect;
    TColor color;
  };
  std::vector<Segment> Segments;
  std::vector<Fill> Fills;
  TPoint Pen;
  void MoveTo(TCanvas& Canvas, int X, int Y) override {
    Pen = {X, Y};
    TLMWinGraphicInterface::MoveTo(Canvas, X, Y);
  }
  void LineTo(TCanvas& Canvas, int X, int Y) override {
    Segments.push_back({Pen, {X, Y}});
    Pen = {X, Y};
    TLMWinGraphicInterface::LineTo(Canvas, X, Y);
  }
  int Rectangles = 0;
  void Rectangle(TCanvas& Canvas, int X1, int Y1, int X2, int Y2) override {
    ++Rectangles;
    TLMWinGraphicInterface::Rectangle(Canvas, X1, Y1, X2, Y2);
  }
  void FillRect(TCanvas& Canvas, const TRect& R) override {
    Fills.push_back({R, Canvas.GetBrush().GetColor()});
    TLMWinGraphicInterface::FillRect(Canvas, R);
  }
};

struct TPaintRig {
  TPaintRig() : Sheet(nullptr) {
    auto gi = std::make_unique<TRecordingGDI>();
    GI = gi.get();
    Sheet.SetGraphicInterface(std::move(gi));
    Sheet.SetSelColor(TColor(0x00FF00));
    Sheet.SetInactiveSelColor(TColor(0x00FF00));
    Bitmap.SetSize(400, 300);
  }
  void Paint(TLMTableItemInfo& Table, const TRect& Clip = {}) {
    Table.PaintTable(10, 20, Bitmap.GetCanvas(), {}, Sheet, Table.GetFmt(), Clip, lmcmColor, 0, 0,
                     false);
  }
  TLMStyle Sheet;
  TRecordingGDI* GI;
  TBitmap Bitmap;
};

TEST(TablePaint, BackgroundFirstThenCellsInTheirColoursAndSelectedCellsInTheSelectionColour) {
  TViewerTable t(1, 2);
  t.Table->SetColor(TColor(0x0000FF));
  t.Cell(0, 1)->SetColor(TColor(0xFF0000));
  t.Layout(300);
  TPaintRig rig;
  rig.Paint(*t.Table);
  ASSERT_GE(rig.GI->Fills.size(), 2u);
  EXPECT_EQ(rig.GI->Fills[0].rect, (TRect{10, 20, 310, 20 + t.Fmt().FHeight}));
  EXPECT_EQ(rig.GI->Fills[0].color, TColor(0x0000FF));
  const TLMTableCellData* c = t.Cell(0, 1);
  EXPECT_EQ(rig.GI->Fills[1].rect, (TRect{10 + c->FLeft, 20 + c->FTop, 10 + c->FLeft + c->FWidth,
                                          20 + c->FTop + c->FHeight}));
  EXPECT_EQ(rig.GI->Fills[1].color, TColor(0xFF0000));
  // Selected in a viewer that allows selection: the selection colour instead.
  t.Table->Select(0, 0, 0, 1);
  ASSERT_TRUE(t.Table->IsCellSelected(0, 0));
  rig.GI->Fills.clear();
  rig.Paint(*t.Table);
  ASSERT_EQ(rig.GI->Fills.size(), 3u);
  EXPECT_EQ(rig.GI->Fills[1].color, TColor(0x00FF00));
  EXPECT_EQ(rig.GI->Fills[2].color, TColor(0x00FF00));
}

TEST(TablePaint, GridLinesOnlyWithTheOptionAndAVisiblePen) {
  TViewerTable t(1, 1);
  t.Table->SetColor(clNone);
  t.Layout(300);
  TPaintRig rig;
  // Zero-width borders: a grid outline each for the table and the cell, when shown.
  rig.Paint(*t.Table);
  EXPECT_EQ(rig.GI->Rectangles, 0);  // read-only grid pen is psClear by default
  t.F.V().SetOptions(t.F.V().GetOptions() + TLMOptions{lmoShowGridLines});
  rig.Paint(*t.Table);
  EXPECT_EQ(rig.GI->Rectangles, 0);
  rig.Sheet.SetGridReadOnlyStyle(TPenStyle::psDot);
  rig.Paint(*t.Table);
  EXPECT_EQ(rig.GI->Rectangles, 2);
  TLMTableOptions o = t.Table->GetOptions();
  o.Include(lmtoHideGridLines);
  t.Table->SetOptions(o);
  rig.Paint(*t.Table);
  EXPECT_EQ(rig.GI->Rectangles, 2);
}

TEST(TablePaint, RaisedBordersUseTheButtonColoursAndColourBordersTheirColour) {
  TViewerTable t(1, 1);
  t.Table->SetColor(clNone);
  t.Table->SetBorderWidth(2);
  t.Table->SetCellBorderWidth(1);
  t.Table->SetCellBorderStyle(lmtbColor);
  t.Table->SetCellBorderColor(TColor(0x123456));
  t.Layout(300);
  TPaintRig rig;
  rig.Paint(*t.Table);
  // Two nested frames for the table border (top and left, then bottom and right), one frame of
  // four sides for the cell.
  EXPECT_EQ(rig.GI->Segments.size(), 2u * 4u + 4u);
  EXPECT_EQ(rig.GI->Segments[0].from, (TPoint{10, 20}));
}

TEST(TablePaint, HostileLengthsLayOutAndPaintInBoundedWork) {
  for (TLMStyleLength v : {INT32_MAX, INT32_MIN, 100000}) {
    SCOPED_TRACE(v);
    TViewerTable t(2, 2);
    t.Table->SetBorderWidth(v);
    t.Table->SetCellBorderWidth(v);
    t.Table->SetBorderHSpacing(v);
    t.Table->SetBorderVSpacing(v);
    t.Table->SetCellHSpacing(v);
    t.Table->SetCellVSpacing(v);
    t.Table->SetCellHPadding(v);
    t.Table->SetCellVPadding(v);
    t.Table->SetVRuleWidth(v);
    t.Table->SetHRuleWidth(v);
    t.Table->SetBestWidth(v);
    t.Put(0, 0, L"text");
    t.F.V().Format();
    TPaintRig rig;
    rig.Paint(*t.Table, TRect{0, 0, 400, 300});
    EXPECT_LT(rig.GI->Segments.size(), 200000u);
    int32_t r = -1, c = -1, m = 0, p = 0;
    t.Table->FindCellAt(5, 5, r, c, false);
    t.Table->GetVerticalRuleNo(5, m, p);
    t.F.V().SearchText(L"text", TLMSearchOptions{lmsroDown});
  }
}

// ---- Selection ----

TEST(TableSelection, SelectChecksItsCornersAndBoundsCoverMergedCells) {
  TViewerTable t(3, 3);
  t.Table->MergeCells(1, 1, 2, 2, false);
  t.F.V().Format();
  t.Table->Select(0, 0, 5, 0);
  EXPECT_FALSE(t.Table->FState.Contains(TLMTableState::lmtsSelExists));
  t.Table->Select(-1, 0, 1, 0);
  EXPECT_FALSE(t.Table->FState.Contains(TLMTableState::lmtsSelExists));
  t.Table->Select(0, 0, 1, 1);  // reaches into the merged cell: takes it whole
  int32_t top = 0, left = 0, cols = 0, rows = 0;
  ASSERT_TRUE(t.Table->GetNormalizedSelectionBounds(false, top, left, cols, rows));
  EXPECT_EQ(std::vector<int32_t>({top, left, cols, rows}), std::vector<int32_t>({0, 0, 3, 3}));
  EXPECT_TRUE(t.Table->IsCellSelected(2, 2));
  EXPECT_TRUE(t.Cell(1, 1)->State.Contains(lmstCompletelySelected));
  t.Table->Deselect();
  EXPECT_FALSE(t.Table->IsCellSelected(0, 0));
  EXPECT_FALSE(t.Cell(1, 1)->State.Contains(lmstCompletelySelected));
}

TEST(TableSelection, DraggingOverCellsAndBackAndClickingTheBorder) {
  TViewerTable t(2, 3);
  t.F.V().Format();
  const auto center = [&](int32_t r, int32_t c) {
    const TLMTableCellData* cell = t.Cell(r, c);
    return TPoint{cell->FLeft + cell->FWidth / 2, cell->FTop + cell->FHeight / 2};
  };
  const int32_t itemNo = 1;
  TPoint p = center(0, 0);
  const TShiftState left{TShiftStateFlag::ssLeft};
  t.Table->MouseDown(TMouseButton::mbLeft, left, p.X, p.Y, itemNo, &t.F.Data());
  EXPECT_TRUE(t.Table->FMakingSelection);
  p = center(1, 1);
  t.Table->MouseMove(left, p.X, p.Y, itemNo, &t.F.Data());
  EXPECT_TRUE(t.Table->IsCellSelected(1, 1));
  EXPECT_FALSE(t.Table->IsCellSelected(0, 2));
  // Back to the start cell: no cell selection.
  p = center(0, 0);
  t.Table->MouseMove(left, p.X, p.Y, itemNo, &t.F.Data());
  EXPECT_FALSE(t.Table->FState.Contains(TLMTableState::lmtsSelExists));
  p = center(1, 2);
  t.Table->MouseMove(left, p.X, p.Y, itemNo, &t.F.Data());
  // The release was lost: a move without the button ends the selection, which stays.
  t.Table->MouseMove({}, p.X, p.Y, itemNo, &t.F.Data());
  EXPECT_FALSE(t.Table->FMakingSelection);
  EXPECT_TRUE(t.Table->IsCellSelected(1, 2));
  // The top border selects a column.
  p = center(0, 1);
  t.Table->MouseUp(TMouseButton::mbLeft, left, p.X, 0, itemNo, &t.F.Data());
  t.Table->MouseDown(TMouseButton::mbLeft, left, p.X, 0, itemNo, &t.F.Data());
  int32_t top = 0, lc = 0, cols = 0, rows = 0;
  ASSERT_TRUE(t.Table->GetNormalizedSelectionBounds(false, top, lc, cols, rows));
  EXPECT_EQ(std::vector<int32_t>({top, lc, cols, rows}), std::vector<int32_t>({0, 1, 1, 2}));
  // Shift+Right widens it by keyboard.
  t.Table->KeyDown(VK_RIGHT, true);
  ASSERT_TRUE(t.Table->GetNormalizedSelectionBounds(false, top, lc, cols, rows));
  EXPECT_EQ(cols, 2);
}

// A drag with the left button from From through Moves; the release is lost (a move without the
// button) when Lost is set.
void Drag(TViewerTable& t, TPoint From, const std::vector<TPoint>& Moves, bool Lost) {
  const TShiftState left{TShiftStateFlag::ssLeft};
  TPoint p = From;
  t.Table->MouseDown(TMouseButton::mbLeft, left, p.X, p.Y, 1, &t.F.Data());
  for (const TPoint& m : Moves) {
    p = m;
    t.Table->MouseMove(left, p.X, p.Y, 1, &t.F.Data());
  }
  if (Lost)
    t.Table->MouseMove({}, p.X, p.Y, 1, &t.F.Data());
  else
    t.Table->MouseUp(TMouseButton::mbLeft, {}, p.X, p.Y, 1, &t.F.Data());
}

TEST(TableSelection, ADragOverCellsLeavesTheRectangleAndNotTheStartCellAnsweringForTheSelection) {
  struct TRow {
    const char* Name;
    std::vector<std::pair<int32_t, int32_t>> Over;  // cells whose centres the drag passes
    bool Lost;
    const char* Cells;  // the cells of the table read back from the saved selection
  };
  const TRow rows[] = {
      {"two by two", {{0, 1}, {1, 1}}, false, "0,0 0,1|1,0 1,1"},
      {"two by two, release lost", {{1, 1}}, true, "0,0 0,1|1,0 1,1"},
      {"out and back to the start cell, then on", {{1, 1}, {0, 0}, {0, 2}}, false, "0,0 0,1 0,2"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TViewerTable t(3, 3);
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 3; ++c) t.Put(r, c, std::to_wstring(r) + L"," + std::to_wstring(c));
    t.F.V().Format();
    const auto centre = [&](int32_t r, int32_t c) {
      const TLMTableCellData* cell = t.Cell(r, c);
      return TPoint{cell->FLeft + cell->FWidth / 2, cell->FTop + cell->FHeight / 2};
    };
    std::vector<TPoint> moves;
    for (const auto& [r, c] : row.Over) moves.push_back(centre(r, c));
    Drag(t, centre(0, 0), moves, row.Lost);
    EXPECT_FALSE(t.Table->FMakingSelection);
    // A start cell left chosen would answer with its own empty text selection.
    EXPECT_EQ(t.F.Data().GetChosenLMData(), nullptr);
    EXPECT_TRUE(t.F.Data().SelectionExists(false, true));
    TMainDoc back;
    ASSERT_TRUE(ReadInto(back.Doc, Bytes(SaveBytes(t.F.Data(), lmfss_Selection))));
    TLMTableItemInfo* read = nullptr;
    for (int32_t i = 0; i < back.Doc.GetItemCount() && !read; ++i)
      read = dynamic_cast<TLMTableItemInfo*>(back.Doc.GetItem(i));
    ASSERT_NE(read, nullptr);
    std::string cells;
    for (int32_t r = 0; r < read->GetRowCount(); ++r) {
      if (r > 0) cells += "|";
      for (int32_t c = 0; c < read->GetColCount(); ++c) {
        std::wstring text;
        if (TLMTableCellData* cell = read->GetCells(r, c))
          for (int32_t i = 0; i < cell->GetItemCount(); ++i) text += cell->GetItemText(i);
        cells += (c > 0 ? " " : "") + std::string(text.begin(), text.end());
      }
    }
    EXPECT_EQ(cells, row.Cells);
  }
}

TEST(TableSelection, ResizingAColumnRewritesBestWidths) {
  // An absolute column: the dragged column and its right neighbour, which keeps the table width.
  TViewerTable t(2, 2);
  t.Layout(300);
  t.Table->ResizeCol(0, 100, false);
  // 100 less the paddings (2) and less cell border and half the spacing (0 + 1).
  EXPECT_EQ(t.Cell(0, 0)->GetBestWidth(), 97);
  EXPECT_EQ(t.Cell(1, 0)->GetBestWidth(), 97);
  EXPECT_GT(t.Cell(0, 1)->GetBestWidth(), 0);
  EXPECT_TRUE(t.Table->FState.Contains(TLMTableState::lmtsModified));
  // A percent column of a table no wider than its fixed part: one percent, not a division by 0.
  TViewerTable p(1, 2);
  p.Cell(0, 0)->SetBestWidth(-50);
  p.Layout(300);
  p.Table->GetFmt().FWidth = p.Table->GetHorzBordersWidth();
  p.Table->ResizeCol(0, 100, false);
  EXPECT_EQ(p.Cell(0, 0)->GetBestWidth(), -1);
}

// ---- The cell as a document placed by its table ----

TEST(TableCellDocument, SizeOffsetsOriginAndParent) {
  TViewerTable t(2, 2);
  t.Table->SetCellHPadding(5);
  t.Table->SetCellVPadding(3);
  t.F.V().Format();
  TLMTableCellData* cell = t.Cell(1, 1);
  EXPECT_EQ(cell->GetWidth(), cell->FWidth - 10);
  EXPECT_EQ(cell->GetHeight(), cell->FHeight - 6);
  t.Table->MyClientLeft = 7;
  t.Table->MyClientTop = 9;
  EXPECT_EQ(cell->GetHOffs(), -(5 + 7 + cell->FLeft));
  EXPECT_EQ(cell->GetVOffs(), -(3 + 9 + cell->FTop));
  int32_t il = 0, it = 0, ol = 0, ot = 0, cl = 0, ct = 0;
  t.F.Data().GetItemCoords(1, il, it);
  t.F.Data().GetOrigin(ol, ot);
  cell->GetOrigin(cl, ct);
  EXPECT_EQ(cl, ol + il + cell->FLeft + 5);
  EXPECT_EQ(ct, ot + it + cell->FTop + 3);
  int32_t parentItem = -1;
  TLMStoreSubLMData* where = nullptr;
  cell->GetParentInfo(parentItem, where);
  std::unique_ptr<TLMStoreSubLMData> owned(where);
  EXPECT_EQ(parentItem, 1);
  auto* pos = dynamic_cast<TLMTableStoreSubLMData*>(where);
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(std::make_pair(pos->Row, pos->Col), std::make_pair(1, 1));
}

TEST(TableCellDocument, BackgroundBehindAnItemByCellAndTableKind) {
  struct Case {
    TColor cell, table;
    TColor expected;
  };
  const Case cases[] = {
      {TColor(0x0000FF), TColor(0x00FF00), TColor(0x0000FF)},  // the cell's colour
      {clNone, TColor(0x00FF00), TColor(0x00FF00)},            // the table's through the cell
      {clNone, clNone, clNone},  // the document's under both (asked below)
  };
  for (const Case& c : cases) {
    TViewerTable t(1, 1);
    t.Cell(0, 0)->SetColor(c.cell);
    t.Table->SetColor(c.table);
    t.F.V().Format();
    TColor color = clNone;
    TBitmap* bmp = nullptr;
    bool useBitmap = true;
    TRecordingGDI gi;
    t.Cell(0, 0)->GetItemBackground(0, TRect{0, 0, 10, 10}, false, color, bmp, useBitmap, gi,
                                    true, false);
    delete bmp;
    EXPECT_FALSE(useBitmap);
    EXPECT_EQ(color, c.expected == clNone ? t.F.Data().GetColor() : c.expected);
  }
}

TEST(TableNavigation, WalkingCellsInReadingOrderSkipsCoveredSlots) {
  TViewerTable t(2, 3);
  t.Table->MergeCells(1, 1, 2, 1, false);  // the last slot is covered
  std::unique_ptr<TLMStoreSubLMData> store;
  EXPECT_EQ(t.Table->GetSubLMData(store, lmdFirst), t.Cell(0, 0));
  std::vector<TPersistent*> seen;
  for (TPersistent* d = t.Cell(0, 0); d; d = t.Table->GetSubLMData(store, lmdNext))
    seen.push_back(d);
  EXPECT_EQ(seen, (std::vector<TPersistent*>{t.Cell(0, 0), t.Cell(0, 1), t.Cell(0, 2),
                                            t.Cell(1, 0), t.Cell(1, 1)}));
  // From the last cell: nothing, the store stays.
  auto* s = dynamic_cast<TLMTableStoreSubLMData*>(store.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::make_pair(s->Row, s->Col), std::make_pair(1, 1));
  store.reset();
  EXPECT_EQ(t.Table->GetSubLMData(store, lmdLast), t.Cell(1, 1));
  // A chosen cell beyond the rows is reset.
  t.Table->ChosenCellRow = 5;
  t.Table->ChosenCellCol = 0;
  EXPECT_EQ(t.Table->GetSubLMData(store, lmdChosenDown), nullptr);
  EXPECT_EQ(t.Table->ChosenCellRow, -1);
}

}  // namespace
}  // namespace lectara::tabletest
