// A table in a viewer: until tables are laid out it shows as an empty line; loading, formatting,
// painting, selecting and saving around it work, and its minimal width measures cell text.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "TableViewerHelpers.h"
#include "layout/AnimatorTestHelpers.h"
#include "layout/LMAnimate.h"
#include "platform/StdCtrls.h"
#include "printing/LMNote.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::tabletest {
namespace {

// Reads LMF bytes into the viewer's document.
bool LoadInto(test::TViewerFixture& f, const std::string& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
  return f.V().LoadLMFFromStream(s);
}

TEST(TableInViewer, ATableBetweenTwoLinesFormatsPaintsAndSaves) {
  TMainDoc main;
  main.Doc.AddNL(L"above", 0, 0);
  TLMTableItemInfo* t = AddTable(main.Doc, 2, 2);
  t->GetCells(0, 0)->AddNL(L"a cell with several words", 0, 0);
  main.Doc.AddNL(L"below", 0, 0);
  const std::string bytes = SaveBytes(main.Doc);

  test::TViewerFixture f;
  ASSERT_TRUE(LoadInto(f, bytes));
  ASSERT_EQ(f.Data().GetItemCount(), 3);
  auto* table = dynamic_cast<TLMTableItemInfo*>(f.Data().GetItem(1));
  ASSERT_NE(table, nullptr);
  f.V().Format();
  f.V().SelectAll();
  ::InvalidateRect(f.V().GetHandle(), nullptr, FALSE);
  ::UpdateWindow(f.V().GetHandle());
  test::PumpMessages();
  EXPECT_GT(f.V().GetDocumentHeight(), 0);
  // The minimal width measures the cell's longest word.
  const int32_t w = table->GetMinWidth(nullptr, nullptr, &f.Data());
  EXPECT_GT(w, 10);
  EXPECT_EQ(table->GetCells(0, 0)->GetItemText(1), L"a cell with several words");
}

// Every cell's place and lines, with the table's size: what a layout of the table gives.
std::string CellLayout(TLMTableItemInfo& Table) {
  std::ostringstream out;
  out << Table.GetFmt().FWidth << "x" << Table.GetFmt().FHeight << "\n";
  for (int32_t r = 0; r < Table.GetRowCount(); ++r)
    for (int32_t c = 0; c < Table.GetColCount(); ++c)
      if (TLMTableCellData* cell = Table.GetCells(r, c)) {
        out << r << "," << c << ": " << cell->FLeft << " " << cell->FTop << " " << cell->FWidth
            << " " << cell->FHeight << " |";
        for (int32_t i = 0; i < cell->DrawItems->Count(); ++i) {
          const TLMDrawLineInfo* d = cell->DrawItems->Get(i);
          out << " " << d->ItemNo << ":" << d->Offs << "+" << d->Length << "@" << d->Left << ","
              << d->Top << "," << d->Width << "x" << d->Height;
        }
        out << "\n";
      }
  return out.str();
}

void FillRows(TViewerTable& T) {
  for (int32_t r = 0; r < T.Table->GetRowCount(); ++r)
    for (int32_t c = 0; c < T.Table->GetColCount(); ++c)
      T.Put(r, c,
            L"row " + std::to_wstring(r) + L" has words enough to wrap in column " +
                std::to_wstring(c));
}

// The viewer's first pass, without the scroll bar its height brings, stops inside a long
// table; the repeat at the narrower width lays every cell out as a full layout does.
TEST(TableInViewer, ALongTableStoppedByTheFirstPassIsLaidOutWholeByTheRepeat) {
  TViewerTable t(60, 3, 300);
  FillRows(t);
  t.F.V().Format();
  ASSERT_TRUE(::GetWindowLongPtrW(t.F.V().GetHandle(), GWL_STYLE) & WS_VSCROLL);
  const std::string first = CellLayout(*t.Table);
  const int32_t height = t.F.V().GetDocumentHeight();
  // The same again with the bar already shown: one pass, no stop.
  t.Table->FState.Include(TLMTableState::lmtsModified);
  t.F.V().Format();
  EXPECT_EQ(CellLayout(*t.Table), first);
  EXPECT_EQ(t.F.V().GetDocumentHeight(), height);
  EXPECT_EQ(t.Table->GetCells(59, 2)->GetItemText(0).substr(0, 6), L"row 59");
  EXPECT_GT(t.Table->GetCells(59, 2)->DrawItems->Count(), 1);
}

}  // namespace
}  // namespace lectara::tabletest

namespace lectara::tabletest {
namespace {

// A turned cell is measured upright: its lines are as tall as an upright cell's (Wine measured
// text under a quarter turn as nothing, which laid such cells out empty).
TEST(TableInViewer, TurnedCellsMeasureTheirLinesAsUprightOnes) {
  const auto laidOut = [](TLMDocRotation Rotation) {
    auto t = std::make_unique<TViewerTable>(1, 2);
    t->Put(0, 0, L"hello world");
    t->Put(0, 1, L"x");
    t->Cell(0, 0)->SetRotation(Rotation);
    t->F.V().Format();
    return t;
  };
  const auto upright = laidOut(lmrotNone);
  const TLMTableCellData* plain = upright->Cell(0, 0);
  ASSERT_EQ(plain->DrawItems->Count(), 1);
  const int32_t lineHeight = plain->DrawItems->Get(0)->Height;
  ASSERT_GT(lineHeight, 0);
  for (const TLMDocRotation rotation : {lmrot90, lmrot180, lmrot270}) {
    SCOPED_TRACE(int{rotation});
    const auto t = laidOut(rotation);
    const TLMTableCellData* cell = t->Cell(0, 0);
    ASSERT_GT(cell->DrawItems->Count(), 0);
    for (int32_t i = 0; i < cell->DrawItems->Count(); ++i) {
      EXPECT_EQ(cell->DrawItems->Get(i)->Height, lineHeight);
      EXPECT_GT(cell->DrawItems->Get(i)->Width, 0);
    }
    EXPECT_GE(cell->DocumentHeight, lineHeight * cell->DrawItems->Count());
    if (rotation == lmrot180) {
      EXPECT_EQ(cell->DocumentHeight, plain->DocumentHeight);
    }
  }
}

// A control in a cell stands where its cell shows it: when a new layout moves the table (the
// text above it wraps into more lines), the control moves with its cell.
TEST(TableInViewer, AControlInACellMovesWithTheTable) {
  TViewerTable t(1, 2, 400);
  t.F.Data().SetItemTextW(0, L"before the table a paragraph of words that wraps when narrow");
  auto* button = new TButton();
  button->SetBounds(0, 0, 40, 20);
  TLMTableCellData* cell = t.Cell(0, 1);
  cell->Clear();
  cell->AddNL(L"x", 0, 0);
  cell->AddControlEx("button", button, -1, lmvaBaseline);
  t.F.V().Format();
  ASSERT_EQ(button->GetParent(), &t.F.V());
  // The control's place against its cell's top-left corner, in the viewer's client pixels.
  const auto fromCell = [&] {
    int32_t l = 0, tp = 0;
    EXPECT_TRUE(t.F.Data().GetItemClientCoords(1, l, tp));
    return TPoint{button->GetLeft() - (l + cell->FLeft), button->GetTop() - (tp + cell->FTop)};
  };
  int32_t l = 0, wideTop = 0;
  ASSERT_TRUE(t.F.Data().GetItemClientCoords(1, l, wideTop));
  const TPoint wide = fromCell();
  EXPECT_GE(wide.X, 0);
  EXPECT_GE(wide.Y, 0);
  t.F.V().SetBounds(0, 0, 150, 400);
  t.F.V().Format();
  int32_t narrowTop = 0;
  ASSERT_TRUE(t.F.Data().GetItemClientCoords(1, l, narrowTop));
  ASSERT_GT(narrowTop, wideTop);
  const TPoint narrow = fromCell();
  EXPECT_EQ(narrow.X, wide.X);
  EXPECT_EQ(narrow.Y, wide.Y);
}

// A note in a cell answers to the viewer's document, whether it was put there by code, read
// from LMF or pasted: its document's parent, root and style sheet are the viewer's.
TEST(TableInViewer, ANoteInACellAnswersToTheViewersDocument) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 1, 2);
  TLMTableCellData* cell = t->GetCells(0, 1);
  cell->AddNL(L"noted", 0, 0);
  auto* made = new TLMFootnoteItemInfo(cell);
  made->GetDocument()->AddNL(L"the note", 0, 0);
  cell->AddItem(L"", made);
  const std::string bytes = SaveBytes(main.Doc);

  test::TViewerFixture f;
  ASSERT_TRUE(LoadInto(f, bytes));
  auto* table = dynamic_cast<TLMTableItemInfo*>(f.Data().GetItem(0));
  ASSERT_NE(table, nullptr);
  TLMTableCellData* read = table->GetCells(0, 1);
  TLMFootnoteItemInfo* note = nullptr;
  for (int32_t i = 0; i < read->GetItemCount() && !note; ++i)
    note = dynamic_cast<TLMFootnoteItemInfo*>(read->GetItem(i));
  ASSERT_NE(note, nullptr);
  TLMNoteData* doc = note->GetDocument();
  EXPECT_EQ(doc->MainLMData, &f.Data());
  EXPECT_EQ(doc->GetParentData(), &f.Data());
  EXPECT_EQ(doc->GetAbsoluteParentData(), &f.Data());
  EXPECT_EQ(doc->GetRootData(), &f.Data());
  EXPECT_EQ(doc->GetAbsoluteRootData(), &f.Data());
  EXPECT_EQ(doc->GetLMStyle(), f.Style);
  EXPECT_EQ(doc->GetItemText(0), L"the note");
  // Counted in the cell's list under its kind.
  EXPECT_EQ(note->GetText(), L"1");
}

}  // namespace
}  // namespace lectara::tabletest

namespace lectara::tabletest {
namespace {

// An animated picture in a cell whose text runs turned: the animator finds the picture where
// the viewer shows it, turned with the cell (a wide picture stands upright at a quarter turn) and inside the table, so that a tick draws the frame there and only while it is in
// view.
TEST(TableInViewer, AnAnimatedPictureInATurnedCellIsFoundWhereItShows) {
  for (const TLMDocRotation rotation : {lmrotNone, lmrot90, lmrot180, lmrot270}) {
    SCOPED_TRACE(static_cast<int>(rotation));
    auto t = std::make_unique<TViewerTable>(1, 2);
    t->Put(0, 1, L"x");
    TLMTableCellData* cell = t->Cell(0, 0);
    cell->Clear();
    auto* pic = new TLMGraphicItemInfo(cell);
    pic->ImageWidth = 20;
    pic->ImageHeight = 10;
    pic->Interval = 10;
    cell->AddItem(L"", pic);
    pic->SetImage(test::MakeStrip(2, 1, 20, 10), cell);
    cell->SetRotation(rotation);
    t->F.V().Format();
    auto* animator = dynamic_cast<TLMAnimator*>(pic->FAnimator);
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->UpdateRects());
    const TRect shown = animator->FLMClientRect;
    // The picture's box in the cell's own upright lines (its border around it).
    ASSERT_GE(pic->DrawItemNo, 0);
    const TLMDrawLineInfo* own = cell->DrawItems->Get(pic->DrawItemNo);
    const bool quarter = rotation == lmrot90 || rotation == lmrot270;
    EXPECT_EQ(shown.Width(), quarter ? own->GetObjectHeight() : own->GetObjectWidth());
    EXPECT_EQ(shown.Height(), quarter ? own->GetObjectWidth() : own->GetObjectHeight());
    // The viewer paints the picture's first frame there.
    TBitmap painted(t->F.V().GetWidth(), t->F.V().GetHeight(), TPixelFormat::pf24bit);
    t->F.V().PaintTo(painted.GetCanvas().GetHandle(), 0, 0);
    const TPoint centre{(shown.Left + shown.Right) / 2, (shown.Top + shown.Bottom) / 2};
    EXPECT_EQ(test::PixelAt(painted, centre.X, centre.Y), test::TileColor(0))
        << centre.X << "," << centre.Y;
  }
}

}  // namespace
}  // namespace lectara::tabletest
