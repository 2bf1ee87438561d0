// The table painting a cell while its editor is open: painted onto one canvas with the
// editor (a snapshot or a print of the window), the cell shows the editor's document over its
// background as it shows its own after closing; under an editor that scrolls its own content
// the cell is hatched.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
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
std::vector<uint32_t> CellPixels(TInplaceDoc& Doc, const std::vector<uint32_t>& Shot, int32_t Row,
                                 int32_t Col) {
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
  struct TCase {
    const char* Name;
    bool Coloured;
    TLMDocRotation Rotation;
    TLMCellVAlign VAlign;
  };
  const TCase cases[] = {
      {"a cell without colour", false, lmrotNone, lmcVDefault},
      {"a coloured cell", true, lmrotNone, lmcVDefault},
      {"middle-aligned", false, lmrotNone, lmcMiddle},
      {"bottom-aligned", true, lmrotNone, lmcBottom},
      {"turned 90", false, lmrot90, lmcVDefault},
      {"turned 180", false, lmrot180, lmcVDefault},
      {"turned 270, bottom-aligned", true, lmrot270, lmcBottom},
      {"turned 180, middle-aligned", true, lmrot180, lmcMiddle},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInplaceDoc doc;
    TLMTableCellData* cell = doc.Table->GetCells(1, 1);
    if (c.Coloured) cell->SetColor(Yellow);
    cell->SetRotation(c.Rotation);
    cell->SetVAlign(c.VAlign);
    // Another cell of the row is taller, so an aligned cell has room to move.
    doc.Table->GetCells(1, 0)->AddNL(L"x", 0, 0);
    doc.Table->GetCells(1, 0)->AddNL(L"y", 0, 0);
    doc.Table->GetCells(1, 0)->AddNL(L"z", 0, 0);
    cell->AddNL(L"second line", 0, 0);
    doc.D().UndoList->Clear();
    // Laid out anew whole: the turn and the alignment were set on the cell itself.
    doc.F.Editor->Reformat();
    doc.Click(1, 1);
    ASSERT_TRUE(doc.Edits(1, 1));
    const std::vector<uint32_t> open = Painted(doc, true);
    doc.F.Editor->DestroyInplace();
    ASSERT_EQ(doc.Editor(), nullptr);
    const std::vector<uint32_t> closed = Painted(doc, true);
    const std::vector<uint32_t> pixels = CellPixels(doc, closed, 1, 1);
    // The cell's text shows (dark pixels), on its background.
    size_t dark = 0;
    for (uint32_t p : pixels) dark += (p & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 ? 1 : 0;
    ASSERT_GT(dark, 20u);
    if (c.Coloured) {
      EXPECT_GT(CountOf(pixels, 0xFFFF00), pixels.size() / 2);
    }
    EXPECT_EQ(CellPixels(doc, open, 1, 1), pixels);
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

// The box of the dark pixels of a cell's area as the owner's window shows it, children included.
struct TInkBox {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  size_t Count = 0;
};
TInkBox ShownInk(TInplaceDoc& Doc, int32_t Row, int32_t Col) {
  HWND owner = Doc.F.Editor->GetHandle();
  ::RedrawWindow(owner, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const int w = Doc.F.Editor->GetClientWidth(), h = 200;
  const std::vector<uint32_t> shot = Shown(owner, w, h);
  int32_t l = 0, t = 0;
  EXPECT_TRUE(Doc.D().GetItemClientCoords(Doc.TableNo, l, t));
  const TLMTableCellData* cell = Doc.Table->GetCells(Row, Col);
  TInkBox box;
  // Inside the cell's borders, so the grid lines are not ink.
  for (int y = t + cell->FTop + 2; y < t + cell->FTop + cell->FHeight - 2 && y < h; ++y)
    for (int x = l + cell->FLeft + 2; x < l + cell->FLeft + cell->FWidth - 2 && x < w; ++x) {
      const uint32_t p = shot[static_cast<size_t>(y) * w + x];
      if ((p & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && ((p >> 16) & 0xFF) < 0x80) {
        ++box.Count;
        box.Left = std::min(box.Left, x);
        box.Right = std::max(box.Right, x);
        box.Top = std::min(box.Top, y);
        box.Bottom = std::max(box.Bottom, y);
      }
    }
  return box;
}

// On its own window, the editor of a turned or aligned cell shows the text where the cell shows
// it closed.
TEST(InplaceEditorPaint, OnItsOwnWindowTheEditorShowsATurnedOrAlignedCellsTextWhereTheCellDoes) {
  struct TCase {
    const char* Name;
    TLMDocRotation Rotation;
    TLMCellVAlign VAlign;
  };
  const TCase cases[] = {
      {"plain", lmrotNone, lmcVDefault},
      {"middle", lmrotNone, lmcMiddle},
      {"bottom", lmrotNone, lmcBottom},
      {"turned 90", lmrot90, lmcVDefault},
      {"turned 180", lmrot180, lmcVDefault},
      {"turned 270", lmrot270, lmcVDefault},
      {"turned 180, bottom", lmrot180, lmcBottom},
      {"turned 90, middle", lmrot90, lmcMiddle},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInplaceDoc doc;
    for (const wchar_t* line : {L"x", L"y", L"z", L"w"})
      doc.Table->GetCells(1, 0)->AddNL(line, 0, 0);
    doc.F.Editor->Reformat();
    doc.Table->SetCellRotation(c.Rotation, 1, 1);
    doc.Table->SetCellVAlign(c.VAlign, 1, 1);
    doc.D().UndoList->Clear();
    doc.F.Format();
    const TInkBox closed = ShownInk(doc, 1, 1);
    doc.Click(1, 1);
    ASSERT_TRUE(doc.Edits(1, 1));
    ::HideCaret(nullptr);
    const TInkBox open = ShownInk(doc, 1, 1);
    ::ShowCaret(nullptr);
    ASSERT_GT(closed.Count, 20u);
    // A quarter turn stands the line on end.
    const bool upright = c.Rotation == lmrotNone || c.Rotation == lmrot180;
    EXPECT_EQ(closed.Right - closed.Left > closed.Bottom - closed.Top, upright);
    EXPECT_NEAR(open.Left, closed.Left, 2);
    EXPECT_NEAR(open.Top, closed.Top, 2);
    EXPECT_NEAR(open.Right, closed.Right, 2);
    EXPECT_NEAR(open.Bottom, closed.Bottom, 2);
  }
}

// The focused look of text (the selection colour, a style's drawing handler) belongs to the
// window: while a cell's editor inside it has the keyboard focus, the owning document and the
// table's other cells are painted focused too; with the focus outside, nothing is.
TEST(InplaceEditorPaint, WhileACellsEditorHasTheFocusTheWindowPaintsFocused) {
  TInplaceDoc doc;
  std::map<std::string, bool> focused;  // text drawn -> drawn with the focused state
  doc.F.Style->OnDrawStyleText = [&](TLMStyle*, const TLMRawByteString& s, TCanvas&, int, int, int,
                                     int, int, int, int, int, TLMTextDrawStates DrawState, bool,
                                     bool, bool, TLMColorMode, TLMBiDiMode, TCanvas*, int, int,
                                     bool&) {
    std::string text;
    for (char ch : s)
      if (ch != 0) text += ch;
    focused[text] = DrawState.Contains(lmtsControlFocused);
  };
  const auto paint = [&] {
    focused.clear();
    Painted(doc, false);
    return std::vector<bool>{focused["Before"], focused["r0c0"]};
  };
  EXPECT_EQ(paint(), (std::vector<bool>{true, true})) << "the window itself focused";
  doc.Click(1, 1);
  ASSERT_TRUE(doc.Edits(1, 1));
  ASSERT_EQ(::GetFocus(), doc.Editor()->GetHandle());
  EXPECT_EQ(paint(), (std::vector<bool>{true, true})) << "a cell's editor focused";
  ::SetFocus(doc.F.Host.Handle());
  test::PumpKeyMessages();
  ASSERT_NE(::GetFocus(), doc.Editor()->GetHandle());
  EXPECT_EQ(paint(), (std::vector<bool>{false, false})) << "the focus outside the window";
  doc.F.Style->OnDrawStyleText = nullptr;
}

}  // namespace
}  // namespace lectara::edittest
