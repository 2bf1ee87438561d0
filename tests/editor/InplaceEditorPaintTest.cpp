// The table painting a cell while its editor is open: painted onto one canvas with the
// editor (a snapshot or a print of the window), the cell shows the editor's document over its
// background as it shows its own after closing; under an editor that scrolls its own content
// the cell is hatched.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EditorTestHelpers.h"
#include "InplaceDoc.h"
#include "PaintedDoc.h"

namespace lectara::edittest {
namespace {

// The owning document painted 200 pixels high; OnMainCanvas: the cell editors painted with it.
std::vector<uint32_t> Painted(TInplaceDoc& Doc, bool OnMainCanvas) {
  return edittest::Painted(Doc.F, 200, OnMainCanvas);
}

// The pixels of the cell's box.
std::vector<uint32_t> CellPixels(TInplaceDoc& Doc, const std::vector<uint32_t>& Shot,
                                 int32_t Row, int32_t Col) {
  int32_t l = 0, t = 0;
  EXPECT_TRUE(Doc.D().GetItemClientCoords(Doc.TableNo, l, t));
  const TLMTableCellData* cell = Doc.Table->GetCells(Row, Col);
  const int w = Doc.F.Editor->GetClientWidth();
  std::vector<uint32_t> out;
  for (int y = t + cell->FTop; y < t + cell->FTop + cell->FHeight && y < 200; ++y)
    for (int x = l + cell->FLeft; x < l + cell->FLeft + cell->FWidth && x < w; ++x)
      out.push_back(Shot[static_cast<size_t>(y) * w + x]);
  return out;
}

size_t CountOf(const std::vector<uint32_t>& Pixels, uint32_t Colour) {
  size_t n = 0;
  for (uint32_t p : Pixels) n += p == Colour ? 1 : 0;
  return n;
}

TEST(InplaceEditorPaint, OnOneCanvasTheEditedCellShowsItsTextAsAfterClosing) {
  constexpr TColor Yellow = 0x00FFFF;
  for (const bool coloured : {false, true}) {
    SCOPED_TRACE(coloured ? "a coloured cell" : "a cell without colour");
    TInplaceDoc doc;
    if (coloured) doc.Table->GetCells(1, 1)->SetColor(Yellow);
    doc.Table->GetCells(1, 1)->AddNL(L"second line of the cell", 0, 0);
    doc.D().UndoList->Clear();
    doc.F.Format();
    doc.Click(1, 1);
    ASSERT_TRUE(doc.Edits(1, 1));
    const std::vector<uint32_t> open = Painted(doc, true);
    doc.F.Editor->DestroyInplace();
    ASSERT_EQ(doc.Editor(), nullptr);
    const std::vector<uint32_t> closed = Painted(doc, true);
    const std::vector<uint32_t> cell = CellPixels(doc, closed, 1, 1);
    // The cell's text shows (dark pixels), on its background.
    size_t dark = 0;
    for (uint32_t p : cell) dark += (p & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 ? 1 : 0;
    ASSERT_GT(dark, 20u);
    if (coloured) {
      EXPECT_GT(CountOf(cell, 0xFFFF00), cell.size() / 2);
    }
    EXPECT_EQ(CellPixels(doc, open, 1, 1), cell);
    EXPECT_TRUE(open == closed);
  }
}

// A cell taller than its editor shows (its text outgrows it): the editor scrolls its own
// content, and the table hatches the cell under it in the cell border colour on the window
// colour; painted with the editor on one canvas, the cell shows the editor's document instead.
TEST(InplaceEditorPaint, UnderAnEditorThatScrollsItsOwnContentTheCellIsHatched) {
  constexpr TColor Red = 0x0000FF;
  constexpr uint32_t RedPixel = 0xFF0000;
  TInplaceDoc doc(1, 2);
  TLMTableOptions options = doc.Table->GetOptions();
  options.Include(lmtoIgnoreContentHeight);
  doc.Table->SetOptions(options);
  doc.Table->SetCellBorderColor(Red);
  doc.Table->SetCellBorderWidth(0);
  TLMTableCellData* cell = doc.Table->GetCells(0, 0);
  cell->SetBestHeight(60);
  for (int i = 0; i < 30; ++i) cell->AddNL(L"line " + std::to_wstring(i), 0, 0);
  doc.D().UndoList->Clear();
  doc.F.Format();
  const std::vector<uint32_t> before = CellPixels(doc, Painted(doc, false), 0, 0);
  EXPECT_EQ(CountOf(before, RedPixel), 0u);
  doc.Click(0, 0);
  ASSERT_TRUE(doc.Edits(0, 0));
  ASSERT_TRUE(doc.Editor()->NormalScrolling);
  const std::vector<uint32_t> hatched = CellPixels(doc, Painted(doc, false), 0, 0);
  EXPECT_GT(CountOf(hatched, RedPixel), hatched.size() / 10);
  EXPECT_GT(CountOf(hatched, 0xFFFFFF), hatched.size() / 3);
  // On one canvas with the editor: no hatch, the editor's text as the cell shows it closed.
  const std::vector<uint32_t> onOne = CellPixels(doc, Painted(doc, true), 0, 0);
  EXPECT_EQ(CountOf(onOne, RedPixel), 0u);
  EXPECT_EQ(onOne, before);
}

// A cell with no colour of its own, in a table with a background picture and no colour: its
// editor shows the table's picture under it, as the table shows it around.
TEST(InplaceEditorPaint, TheEditorOfACellWithoutColourShowsTheTablesPicture) {
  constexpr uint32_t Green = 0x00FF00;
  TInplaceDoc doc;
  std::unique_ptr<TBitmap> picture(SmallPicture(4, 4));
  doc.Table->SetColor(clNone);
  doc.Table->SetBackgroundImage(picture.get());
  doc.Table->SetBackgroundStyle(lmbsTiled);
  doc.D().UndoList->Clear();
  doc.F.Format();
  doc.Click(1, 1);
  ASSERT_TRUE(doc.Edits(1, 1));
  ASSERT_TRUE(doc.Editor()->IsTransparent());
  HWND window = doc.Editor()->GetHandle();
  const int w = doc.Editor()->GetClientWidth(), h = doc.Editor()->GetClientHeight();
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  const std::vector<uint32_t> shown = Shown(window, w, h);
  EXPECT_GT(CountOf(shown, Green), shown.size() / 2);
}

}  // namespace
}  // namespace lectara::edittest
