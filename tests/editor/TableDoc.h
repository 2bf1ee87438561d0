// The table documents the table editing tests share.
#pragma once

#include <memory>
#include <string>

#include "EditScript.h"
#include "tables/LMTable.h"

namespace lectara::edittest {

// A paragraph, a 3 x 4 table with text in every cell and a merged cell at (1, 1) over two
// columns, and a paragraph after it; the source row and column carry attributes a copy takes.
struct TTableDoc {
  TTableDoc() {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"Before the table", 0, 0);
    Table = new TLMTableItemInfo(3, 4, &d);
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 4; ++c) {
        TLMTableCellData* cell = Table->GetCells(r, c);
        cell->Clear();
        cell->AddNL(L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c), r % 2, 0);
      }
    Table->GetRows().MergeCells(1, 1, 2, 1, true, false);
    TLMTableCellData* source = Table->GetCells(0, 0);
    source->SetColor(0x00C0FFEE);
    source->SetBestWidth(90);
    source->SetBestHeight(30);
    source->SetHint(L"hint");
    source->GetVisibleBorders()->SetValues(false, true, false, true);
    std::unique_ptr<TBitmap> picture(SmallPicture(4, 4));
    source->SetBackgroundImage(picture.get());
    Table->GetRows().GetRow(0)->FVAlign = lmcBottom;
    Table->GetRows().GetRow(0)->FKeepTogether = true;
    d.AddItem(L"", Table);
    d.AddNL(L"After the table", 0, 0);
    F.Format();
    TableNo = 1;
  }
  TLMEditLMData& D() { return F.Data(); }

  TEditFixture F;
  TLMTableItemInfo* Table = nullptr;
  int32_t TableNo = -1;
};

}  // namespace lectara::edittest
