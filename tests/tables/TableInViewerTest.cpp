// A table in a viewer: until tables are laid out it shows as an empty line; loading, formatting,
// painting, selecting and saving around it work, and its minimal width measures cell text.
#include <gtest/gtest.h>

#include "TableTestHelpers.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::tabletest {
namespace {

TEST(TableInViewer, ATableBetweenTwoLinesFormatsPaintsAndSaves) {
  TMainDoc main;
  main.Doc.AddNL(L"above", 0, 0);
  TLMTableItemInfo* t = AddTable(main.Doc, 2, 2);
  t->GetCells(0, 0)->AddNL(L"a cell with several words", 0, 0);
  main.Doc.AddNL(L"below", 0, 0);
  const std::string bytes = SaveBytes(main.Doc);

  test::TViewerFixture f;
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
  ASSERT_TRUE(f.V().LoadLMFFromStream(s));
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

}  // namespace
}  // namespace lectara::tabletest
