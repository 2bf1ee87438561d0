// The colour behind a cell: its own, the table's, the table paragraph's background, the
// document's; the table's own colour with or without the document's; and whether nothing of
// those lies under a cell (the cell editor then paints what is behind the table through).
#include <gtest/gtest.h>

#include "TableViewerHelpers.h"

namespace lectara::tabletest {
namespace {

constexpr TColor Red = 0x0000FF, Blue = 0xFF0000, Green = 0x00FF00, Grey = 0x808080;

TEST(TableCellColor, TheCellsColourElseTheTablesElseTheParagraphsElseTheDocuments) {
  struct TCase {
    const char* Name;
    TColor Cell, Table, Para;
    bool InViewer;  // the table lies in a laid-out document
    TColor Effective;
    bool NoColor;
    TColor TableWithDoc, TableAlone;  // the table's colour with and without the document's
  };
  const TCase cases[] = {
      {"the cell's own", Red, Blue, Green, true, Red, false, Blue, Blue},
      {"the table's", clNone, Blue, Green, true, Blue, false, Blue, Blue},
      {"the paragraph's", clNone, clNone, Green, true, Green, false, Green, Green},
      {"the document's", clNone, clNone, clNone, true, Grey, true, Grey, clNone},
      {"the cell's, nothing else", Red, clNone, clNone, true, Red, false, Grey, clNone},
      // Outside a laid-out document no paragraph lies under the table.
      {"no document: the table's", clNone, Blue, Green, false, Blue, false, Blue, Blue},
      {"no document: none", clNone, clNone, Green, false, clNone, true, clNone, clNone},
      {"no document: the cell's", Red, clNone, clNone, false, Red, false, clNone, clNone},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TViewerTable v(2, 2);
    v.F.V().SetColor(Grey);
    auto& paras = v.F.Style->GetParaStyles();
    auto* para = paras.Add();
    para->GetBackground().SetColor(k.Para);
    TLMTableItemInfo* table = v.Table;
    TMainDoc plain;
    std::unique_ptr<TLMTableItemInfo> loose;
    if (!k.InViewer) {
      // The same table in a document that is never laid out.
      loose = std::make_unique<TLMTableItemInfo>(2, 2, &plain.Doc);
      table = loose.get();
    }
    table->ParaNo = paras.Count() - 1;
    table->SetColor(k.Table);
    TLMTableCellData* cell = table->GetCells(1, 0);
    cell->SetColor(k.Cell);
    EXPECT_EQ(table->GetEffectiveCellColor(*cell), k.Effective);
    EXPECT_EQ(table->CellHasNoColor(*cell), k.NoColor);
    // The cell's own document answers the same colour.
    EXPECT_EQ(cell->GetColor(), k.Effective);
    // Another cell of the table shows the table's colour with the document's.
    EXPECT_EQ(table->GetEffectiveCellColor(*table->GetCells(0, 1)), k.TableWithDoc);
    EXPECT_EQ(table->GetEffectiveColor(true), k.TableWithDoc);
    EXPECT_EQ(table->GetEffectiveColor(false), k.TableAlone);
  }
}

}  // namespace
}  // namespace lectara::tabletest
