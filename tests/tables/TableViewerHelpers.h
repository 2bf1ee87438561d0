// A table between two lines of text in a viewer, for the tests of layout, painting, selection
// and search.
#pragma once

#include "TableTestHelpers.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::tabletest {

// A viewer holding "before", a table and "after".
struct TViewerTable {
  TViewerTable(int32_t Rows, int32_t Cols, int Width = 600) : F(Width, 400) {
    F.Data().AddNL(L"before", 0, 0);
    Table = new TLMTableItemInfo(Rows, Cols, &F.Data());
    F.Data().AddItem(L"", Table);
    F.Data().AddNL(L"after", 0, 0);
  }
  TLMTableCellData* Cell(int32_t r, int32_t c) { return Table->GetCells(r, c); }
  void Put(int32_t r, int32_t c, const std::wstring& text) {
    Cell(r, c)->Clear();
    Cell(r, c)->AddNL(text, 0, 0);
  }
  // Lays the table out at Width with the viewer's formatting canvas.
  void Layout(int32_t Width, bool Force = true) {
    Table->FormatTable(Width, Table->GetFmt(), F.Data().GetFormatCanvas(), Force, false);
  }
  const TLMTableItemFormattingInfo& Fmt() const { return Table->GetFmt(); }
  test::TViewerFixture F;
  TLMTableItemInfo* Table;
};

}  // namespace lectara::tabletest
