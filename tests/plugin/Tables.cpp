// Tables end to end: a table file opened by the DLL in our lister host shows its cell colours
// where its layout puts them, and the host's search and copy reach the text of its cells.
#include <gtest/gtest.h>

#include <algorithm>

#include "plugin/PluginDocuments.h"
#include "plugin/PluginHost.h"
#include "tables/LMTable.h"

namespace lectara::test {
namespace {

using TableHostTest = PluginHostTest;

// A 2 x 2 table of 120-pixel columns: a red cell, a word in another.
std::string TableDocument() {
  return DocumentBytes([](TCustomLMData& doc) {
    auto* table = new TLMTableItemInfo(2, 2, &doc);
    table->SetColor(TColor(0xFFFFFF));
    table->SetBorderWidth(1);
    table->SetBorderStyle(lmtbColor);
    table->SetBorderColor(TColor(0x000000));
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 2; ++c) {
        TLMTableCellData* cell = table->GetCells(r, c);
        cell->SetBestWidth(120);
        cell->SetBestHeight(40);
      }
    table->GetCells(0, 0)->SetColor(TColor(0x0000FF));
    table->GetCells(1, 1)->Clear();
    table->GetCells(1, 1)->AddNL(L"zebra", 0, 0);
    doc.AddItem(L"", table);
    doc.AddNL(L"after", 0, 0);
  });
}

TEST_F(TableHostTest, ShowsCellColoursWhereTheLayoutPutsThemAndFindsAndCopiesCellText) {
  TTempFile file(L"lectara-table.lmf");
  file.Write(TableDocument());
  ASSERT_NE(FHost->Open(file.Path()), nullptr);
  FHost->Pump();
  const tools::TScreenshot shot = FHost->Screenshot();
  ASSERT_GT(shot.Width, 0);
  // The red cell: a block of 122 x 42 pixels (content and padding) of pure red.
  int32_t left = -1, top = -1, right = -1, bottom = -1;
  for (int32_t y = 0; y < shot.Height; ++y)
    for (int32_t x = 0; x < shot.Width; ++x)
      if ((shot.At(x, y) & 0xFFFFFF) == 0xFF0000 || (shot.At(x, y) & 0xFFFFFF) == 0x0000FF) {
        if (left < 0 || x < left) left = x;
        if (top < 0) top = y;
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(left, 0) << "no red cell on the screen";
  EXPECT_EQ(right - left + 1, 122);
  EXPECT_EQ(bottom - top + 1, 42);
  // The search finds the word in the cell; the copy gives it as text.
  SetClipboardText(L"sentinel");
  EXPECT_EQ(FHost->Search(L"zebra", 0), 0);
  FHost->Pump();
  EXPECT_EQ(FHost->SendCommand(1, 0), 0);
  EXPECT_EQ(ClipboardText(), L"zebra");
  EXPECT_EQ(FHost->Search(L"after", 0), 0);
}

TEST_F(TableHostTest, DamagedTableFixturesOpenWithoutCrashing) {
  const std::string record = "-60 3 0 0 0 0 \r\n\r\n1\r\nFFFF\r\n";
  TTempFile file(L"lectara-table-damaged.lmf");
  for (const std::string& tail : {record, std::string("-60 3 0 0 0 0 \r\n\r\n1\r\n"),
                                  std::string("-60 3 0 0 2 0 \r\n\r\n1\r\n\xFF\xFF\xFF\x7F")}) {
    file.Write(DocumentBytes([](TCustomLMData& doc) { doc.AddNL(L"before", 0, 0); }) + tail);
    HWND wnd = FHost->Open(file.Path());
    FHost->Pump();
    if (wnd) FHost->Close();
  }
}

}  // namespace
}  // namespace lectara::test
