// A table as an editor shows it while the table's own properties change: the grid of borders
// of no width in the editing or the read-only pen, and the cell editor open on it taking the
// table's colour, background and the owner's new layout at once; and the links of the cell it
// gives back numbered as the owner numbers them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "EditorTestHelpers.h"
#include "InplaceDoc.h"

namespace lectara::edittest {
namespace {

// The owner's window repainted with its children, as it shows its first 200 pixels now.
std::vector<uint32_t> ShownOwner(TInplaceDoc& Doc) {
  HWND owner = Doc.F.Editor->GetHandle();
  ::RedrawWindow(owner, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return Shown(owner, Doc.F.Editor->GetClientWidth(), 200);
}

// Borders of no width show the grid when the editor shows grid lines: in the editing pen while
// the editor may change the table, in the read-only pen (clear by default) while it may not.
TEST(TableInEditor, BordersOfNoWidthShowTheGridInTheEditingOrTheReadOnlyPen) {
  struct TCase {
    const char* Name;
    bool Option, ReadOnly;
    TPenStyle ReadOnlyPen;
    uint32_t Line;  // the pixel on a cell's left edge (0x00RRGGBB); 0: no grid colour
  };
  const TCase cases[] = {
      {"editing", true, false, TPenStyle::psClear, 0xFF0000},
      {"read-only, clear pen", true, true, TPenStyle::psClear, 0},
      {"read-only, solid pen", true, true, TPenStyle::psSolid, 0x00FF00},
      {"no option", false, false, TPenStyle::psSolid, 0},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TInplaceDoc doc;
    doc.ShowGrid(k.Option, TPenStyle::psSolid, k.ReadOnlyPen);
    doc.F.Editor->SetReadOnly(k.ReadOnly);
    doc.F.Format();
    ASSERT_EQ(doc.Editor(), nullptr);
    const std::vector<uint32_t> shown = ShownOwner(doc);
    int32_t l = 0, t = 0;
    ASSERT_TRUE(doc.D().GetItemClientCoords(doc.TableNo, l, t));
    const int w = doc.F.Editor->GetClientWidth();
    for (const auto& [row, col] : {std::pair{0, 1}, {1, 2}}) {
      const TLMTableCellData* cell = doc.Table->GetCells(row, col);
      const int x = l + cell->FLeft, y = t + cell->FTop + cell->FHeight / 2;
      const uint32_t at = shown[static_cast<size_t>(y) * w + x];
      if (k.Line) {
        EXPECT_EQ(at, k.Line) << row << "," << col;
      } else {
        EXPECT_NE(at, 0xFF0000u) << row << "," << col;
        EXPECT_NE(at, 0x00FF00u) << row << "," << col;
      }
    }
  }
}

// The colour of the table or of the edited cell changed while the cell is edited: the editor
// shows the cell's colour as the table now gives it, and lets what lies under the cell show
// through only while neither has one.
TEST(TableInEditor, TheCellEditorTakesTheColourTheTableNowGivesItsCell) {
  const TColor paper = 0x00F0F0F0, blue = 0x00AA0000, red = 0x000000AA;
  struct TCase {
    const char* Name;
    TColor TableBefore;                 // the table's colour when the editor opens
    std::optional<TColor> Table, Cell;  // the changes, in this order
    TColor Shown;                       // the editor's colour after them
    bool Transparent;
  };
  const TCase cases[] = {
      {"table coloured", clNone, blue, {}, blue, false},
      {"cell coloured", clNone, {}, red, red, false},
      {"both", clNone, blue, red, red, false},
      {"table loses its colour", blue, clNone, {}, paper, true},
      {"cell over a coloured table", blue, {}, red, red, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TInplaceDoc doc;
    doc.F.Editor->SetColor(paper);
    doc.Table->SetColor(k.TableBefore);
    doc.D().UndoList->Clear();
    doc.F.Format();
    const std::string start = doc.F.Lmf();
    doc.Click(1, 1);
    ASSERT_TRUE(doc.Edits(1, 1));
    ASSERT_EQ(doc.Editor()->IsTransparent(), k.TableBefore == clNone);
    if (k.Table) doc.Table->SetColor(*k.Table);
    if (k.Cell) doc.Table->SetCellColor(*k.Cell, 1, 1);
    ASSERT_TRUE(doc.Edits(1, 1));
    EXPECT_EQ(doc.Editor()->GetColor(), k.Shown);
    EXPECT_EQ(doc.Editor()->IsTransparent(), k.Transparent);
    // Shown: the editor's window right of the text is the colour.
    HWND window = doc.Editor()->GetHandle();
    const int w = doc.Editor()->GetClientWidth(), h = doc.Editor()->GetClientHeight();
    ::UpdateWindow(window);
    const std::vector<uint32_t> shown = Shown(window, w, h);
    const uint32_t rgb = ((k.Shown & 0xFF) << 16) | (k.Shown & 0xFF00) | ((k.Shown >> 16) & 0xFF);
    EXPECT_EQ(shown[static_cast<size_t>(h / 2) * w + w - 3], rgb);
    doc.ExpectUndoAllAndRedoAll(start);
  }
}

// The table's background picture or its style changed while a cell without colour is edited:
// the editor, which shows the table's picture through, is painted again at once.
TEST(TableInEditor, TheCellEditorIsPaintedAgainWhenTheTablesBackgroundChanges) {
  struct TCase {
    const char* Name;
    void (*Change)(TLMTableItemInfo& Table, TGraphic* Picture);
  };
  const TCase cases[] = {
      {"picture", [](TLMTableItemInfo& t, TGraphic* p) { t.SetBackgroundImage(p); }},
      {"style", [](TLMTableItemInfo& t, TGraphic*) { t.SetBackgroundStyle(lmbsStretched); }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TInplaceDoc doc;
    std::unique_ptr<TBitmap> first(SmallPicture(4, 4)), second(SmallPicture(6, 6));
    doc.Table->SetColor(clNone);
    doc.Table->SetBackgroundImage(first.get());
    doc.Table->SetBackgroundStyle(lmbsTiled);
    doc.D().UndoList->Clear();
    doc.F.Format();
    doc.Click(1, 1);
    ASSERT_TRUE(doc.Edits(1, 1));
    HWND window = doc.Editor()->GetHandle();
    ::UpdateWindow(window);
    ASSERT_FALSE(::GetUpdateRect(window, nullptr, FALSE));
    k.Change(*doc.Table, second.get());
    ASSERT_TRUE(doc.Edits(1, 1));
    EXPECT_TRUE(::GetUpdateRect(window, nullptr, FALSE));
  }
}

// The owner's document laid out anew (Reformat after a change of its styles) while a cell is
// edited: the editor's document, holding the cell's text, is laid out anew with it, though its
// width stays, and the table's row takes the text's new height.
TEST(TableInEditor, ReformattingTheOwnerLaysTheEditedCellsTextOutAgain) {
  TInplaceDoc doc;
  doc.Click(1, 1);
  ASSERT_TRUE(doc.Edits(1, 1));
  TLMTableInplaceLMData& data = doc.Editor()->InplaceData();
  const int32_t height = data.DocumentHeight;
  const int32_t rowHeight = doc.Table->GetFmt().RowHeights.Get(1);
  const int32_t otherRow = doc.Table->GetFmt().RowHeights.Get(0);
  doc.F.Style->GetTextStyles().Items(0)->SetSize(30);
  doc.F.Editor->Reformat();
  ASSERT_TRUE(doc.Edits(1, 1));
  EXPECT_GT(data.DocumentHeight, height * 2);
  // Every row's text grew alike: the edited one's as much as the others'.
  EXPECT_GT(doc.Table->GetFmt().RowHeights.Get(1), rowHeight * 2);
  EXPECT_EQ(doc.Table->GetFmt().RowHeights.Get(1), doc.Table->GetFmt().RowHeights.Get(0));
  EXPECT_GT(doc.Table->GetFmt().RowHeights.Get(0), otherRow * 2);
}

// In a read-only editor links are followed: a cell's editor closing lays its cell out alone,
// which numbers the cell's links from 0; the owner numbers them among its own again, so that
// each link keeps the number the document gives it.
TEST(TableInEditor, AReadOnlyOwnerNumbersTheLinksOfACellItsEditorGaveBack) {
  constexpr int32_t Link = 2;
  TInplaceDoc doc;
  doc.F.Style->GetTextStyles().Items(Link)->SetJump(true);
  for (const auto& [row, col] : {std::pair{0, 0}, {1, 1}}) {
    TLMTableCellData* cell = doc.Table->GetCells(row, col);
    cell->Clear();
    cell->AddNLWTag(L"link", Link, 0, L"https://example.com/");
  }
  doc.F.Format();
  doc.F.Editor->SetFirstJumpNo(10);
  doc.F.Editor->SetReadOnly(true);
  const auto located = [&](int32_t Id) {
    TCustomLMFormattedData* data = nullptr;
    int32_t itemNo = -1;
    doc.D().GetJumpPointLocation(Id, data, itemNo);
    return data ? data->GetSourceLMData() : nullptr;
  };
  ASSERT_EQ(located(10), doc.Table->GetCells(0, 0));
  ASSERT_EQ(located(11), doc.Table->GetCells(1, 1));
  doc.Click(1, 1, 2);
  ASSERT_TRUE(doc.Edits(1, 1));
  doc.Table->CloseInplaceEditor(true);
  test::PumpKeyMessages();
  ASSERT_EQ(doc.Editor(), nullptr);
  EXPECT_EQ(located(10), doc.Table->GetCells(0, 0));
  EXPECT_EQ(located(11), doc.Table->GetCells(1, 1));
}

// The owner's contents moved under the cell's editor (a scroll of an owner that repaints
// whole, as a background picture makes it): an editor that shows the table through is painted
// again; one that has a colour of its own covers what moved and is left alone.
TEST(TableInEditor, AMoveUnderTheCellEditorPaintsItAgainOnlyWhenItShowsTheTableThrough) {
  struct TCase {
    const char* Name;
    TColor Table;
    int Paints;
  };
  const TCase cases[] = {
      {"no colour", clNone, 1},
      {"coloured", 0x00AA0000, 0},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TInplaceDoc doc;
    doc.Table->SetColor(k.Table);
    doc.F.Format();
    doc.Click(1, 1);
    ASSERT_TRUE(doc.Edits(1, 1));
    TLMTableInplaceEdit* editor = doc.Editor();
    ASSERT_EQ(editor->IsTransparent(), k.Table == clNone);
    ::UpdateWindow(editor->GetHandle());
    int paints = 0;
    editor->OnPaint = [&](TObject*, TCanvas*, bool) { ++paints; };
    doc.F.Editor->SetFullRedraw(true);
    // What the owner does after each of its scrolls.
    doc.F.Editor->RefreshView(false);
    EXPECT_EQ(paints, k.Paints);
    editor->OnPaint = nullptr;
  }
}

}  // namespace
}  // namespace lectara::edittest
