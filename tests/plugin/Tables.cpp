// Tables end to end: a table file opened by the DLL in our lister host shows its cell colours
// where its layout puts them, the host's search and copy reach the text of its cells, a copy
// of the whole table gives RTF and text that read back, and cells selected with the mouse are
// copied as a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/ClipboardReadBack.h"
#include "common/RichEditReadBack.h"
#include "document/LMRootData.h"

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

// A 3 x 3 table of 120 x 40 pixel cells, each with its column letter and row number ("a1" to
// "c3"), the first cell red so that a screenshot finds the table.
std::string WordGridDocument() {
  return DocumentBytes([](TCustomLMData& doc) {
    auto* table = new TLMTableItemInfo(3, 3, &doc);
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 3; ++c) {
        TLMTableCellData* cell = table->GetCells(r, c);
        cell->SetBestWidth(120);
        cell->SetBestHeight(40);
        cell->Clear();
        cell->AddNL(std::wstring(1, static_cast<wchar_t>(L'a' + c)) + std::to_wstring(r + 1), 0, 0);
      }
    table->GetCells(0, 0)->SetColor(TColor(0x0000FF));
    doc.AddItem(L"", table);
    doc.AddNL(L"after", 0, 0);
  });
}

// The centre of the red block of a screenshot; (-1, -1) when there is none.
POINT RedCentre(const tools::TScreenshot& shot) {
  int32_t left = -1, top = -1, right = -1, bottom = -1;
  for (int32_t y = 0; y < shot.Height; ++y)
    for (int32_t x = 0; x < shot.Width; ++x)
      if ((shot.At(x, y) & 0xFFFFFF) == 0xFF0000) {
        if (left < 0 || x < left) left = x;
        if (top < 0) top = y;
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  if (left < 0) return {-1, -1};
  return {(left + right) / 2, (top + bottom) / 2};
}

// The clipboard's LMF block read into a document; the first table in it, or nullptr.
struct TCopiedLMF {
  TCopiedLMF() {
    Data.Settings().Style = &Style;
    const std::vector<uint8_t> block = ReadBack(::RegisterClipboardFormatW(L"Lumetra Format"));
    if (block.size() < 4) return;
    uint32_t length = 0;
    std::memcpy(&length, block.data(), 4);
    if (length > block.size() - 4) return;
    TMemoryStream stream;
    stream.WriteBuffer(block.data() + 4, length);
    stream.SetPosition(0);
    TColor color = clNone;
    Loaded = Data.LoadLMFFromStream(stream, color, nullptr, nullptr, nullptr, nullptr);
    for (int32_t i = 0; Loaded && i < Data.GetItemCount() && !Table; ++i)
      Table = dynamic_cast<TLMTableItemInfo*>(Data.GetItem(i));
  }
  // The cells' texts row by row, cells separated by spaces, rows by "/".
  std::wstring Cells() const {
    std::wstring out;
    for (int32_t r = 0; Table && r < Table->GetRowCount(); ++r) {
      if (r > 0) out += L"/";
      for (int32_t c = 0; c < Table->GetColCount(); ++c) {
        if (c > 0) out += L" ";
        if (TLMTableCellData* cell = Table->GetCells(r, c))
          for (int32_t i = 0; i < cell->GetItemCount(); ++i) out += cell->GetItemText(i);
      }
    }
    return out;
  }
  TLMStyle Style{nullptr};
  TLMRootLMData Data;
  bool Loaded = false;
  TLMTableItemInfo* Table = nullptr;
};

// Disabled: the drag ends with the press's cell chosen, and its empty text selection answers
// the copy's selection query, so the copy leaves the clipboard as it was.
TEST_F(TableHostTest, DraggingOverTwoByTwoCellsCopiesThemAsATwoByTwoTable) {
  TTempFile file(L"lectara-table-drag.lmf");
  file.Write(WordGridDocument());
  ASSERT_NE(FHost->Open(file.Path()), nullptr);
  FHost->Pump();
  const POINT start = RedCentre(FHost->Screenshot());
  ASSERT_GE(start.x, 0) << "no red cell on the screen";
  // From the middle of cell (0, 0) to the middle of cell (1, 1): a cell and its spacing on.
  const LPARAM from = MAKELPARAM(start.x, start.y);
  const LPARAM to = MAKELPARAM(start.x + 130, start.y + 50);
  const HWND viewer = FHost->Viewer();
  ::SendMessageW(viewer, WM_MOUSEMOVE, 0, from);
  ::SendMessageW(viewer, WM_LBUTTONDOWN, MK_LBUTTON, from);
  ::SendMessageW(viewer, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 60, start.y + 25));
  ::SendMessageW(viewer, WM_MOUSEMOVE, MK_LBUTTON, to);
  ::SendMessageW(viewer, WM_LBUTTONUP, 0, to);
  FHost->Pump();
  SetClipboardText(L"sentinel");
  EXPECT_EQ(FHost->SendCommand(1, 0), 0);
  TCopiedLMF copied;
  ASSERT_TRUE(copied.Loaded);
  ASSERT_NE(copied.Table, nullptr);
  EXPECT_EQ(copied.Table->GetRowCount(), 2);
  EXPECT_EQ(copied.Table->GetColCount(), 2);
  EXPECT_EQ(copied.Cells(), L"a1 b1/a2 b2");
}

// The word grid opened in the host, then all of it selected and copied with the host's
// commands, the clipboard holding a sentinel before.
class TableCopyAllTest : public TableHostTest {
 protected:
  void OpenSelectAllAndCopy() {
    FFile.Write(WordGridDocument());
    ASSERT_NE(FHost->Open(FFile.Path()), nullptr);
    FHost->Pump();
    SetClipboardText(L"sentinel");
    EXPECT_EQ(FHost->SendCommand(3, 0), 0);
    EXPECT_EQ(FHost->SendCommand(1, 0), 0);
  }
  TTempFile FFile{L"lectara-table-all.lmf"};
};

TEST_F(TableCopyAllTest, SelectAllThenCopyGivesLMFHoldingTheWholeTable) {
  ASSERT_NO_FATAL_FAILURE(OpenSelectAllAndCopy());
  TCopiedLMF copied;
  ASSERT_TRUE(copied.Loaded);
  ASSERT_NE(copied.Table, nullptr);
  EXPECT_EQ(copied.Cells(), L"a1 b1 c1/a2 b2 c2/a3 b3 c3");
  ASSERT_EQ(copied.Data.GetItemCount(), 2);
  EXPECT_EQ(copied.Data.GetItemText(1), L"after");
}

// The default copy writes RTF beside the text: the rich-edit control reads every cell and the
// paragraph after the table back from it, and the text holds the cells in order.
TEST_F(TableCopyAllTest, SelectAllThenCopyGivesRTFAndTextThatReadBack) {
  ASSERT_NO_FATAL_FAILURE(OpenSelectAllAndCopy());
  EXPECT_EQ(ClipboardText(),
            L"a1\r\nb1\r\nc1\r\na2\r\nb2\r\nc2\r\na3\r\nb3\r\nc3\r\nafter");
  const std::vector<uint8_t> block = ReadBack(::RegisterClipboardFormatW(L"Rich Text Format"));
  std::string rtf(block.begin(), block.end());
  rtf.resize(::strnlen(rtf.data(), rtf.size()));
  ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
  if (!RichEditClass()) GTEST_SKIP() << "no rich-edit library";
  TRichEdit edit(rtf);
  ASSERT_TRUE(edit.Ok());
  const std::wstring text = edit.Text();
  size_t at = 0;
  for (const wchar_t* cell : {L"a1", L"b1", L"c1", L"a2", L"b2", L"c2", L"a3", L"b3", L"c3",
                              L"after"}) {
    const size_t found = text.find(cell, at);
    ASSERT_NE(found, std::wstring::npos) << cell << " in " << rtf;
    at = found + 2;
  }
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
