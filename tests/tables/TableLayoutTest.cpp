// Table layout: widths from best widths and minimal widths, merged cells, row heights, cell boxes;
// and a table shown in a viewer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TableViewerHelpers.h"

namespace lectara::tabletest {
namespace {

TEST(TableLayout, TheSampleLoadsAndFormatsInAViewer) {
  std::ifstream in(std::string(LECTARA_TEST_DATA) + "/../../../samples/sample.lmf", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string bytes = ss.str();
  ASSERT_FALSE(bytes.empty());
  test::TViewerFixture f(800, 600);
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
  ASSERT_TRUE(f.V().LoadLMFFromStream(s));
  f.V().Format();
  // The host's search reaches the text of the nested table and goes on after the table.
  TLMSearchOptions down{lmsroDown};
  ASSERT_TRUE(f.V().SearchText(L"nested", down));
  EXPECT_EQ(f.V().GetSelTextW(), L"nested");
  ASSERT_TRUE(f.V().SearchText(L"browser", down));
  ASSERT_TRUE(f.V().SearchText(L"sample", down));
  EXPECT_EQ(f.Data().GetChosenLMData(), nullptr);
}

}  // namespace
}  // namespace lectara::tabletest

namespace lectara::tabletest {
namespace {

TEST(TableSearch, FindsWordsInCellsAndAfterTheTableBothWays) {
  TViewerTable t(2, 2);
  t.Put(0, 1, L"alpha word");
  t.Put(1, 0, L"word beta");
  t.F.V().Format();
  TLMSearchOptions down{lmsroDown};
  ASSERT_TRUE(t.F.V().SearchText(L"word", down));
  EXPECT_EQ(t.F.Data().GetChosenLMData(), t.Cell(0, 1));
  EXPECT_EQ(t.F.V().GetSelTextW(), L"word");
  EXPECT_TRUE(t.F.V().CopyDef());
  EXPECT_TRUE(::OpenClipboard(nullptr));
  ::CloseClipboard();
  ASSERT_TRUE(t.F.V().SearchText(L"word", down));
  EXPECT_EQ(t.F.Data().GetChosenLMData(), t.Cell(1, 0));
  EXPECT_FALSE(t.F.V().SearchText(L"word", down));
  ASSERT_TRUE(t.F.V().SearchText(L"after", down));
  EXPECT_EQ(t.F.Data().GetChosenLMData(), nullptr);
  ASSERT_TRUE(t.F.V().SearchText(L"word", TLMSearchOptions{}));
  EXPECT_EQ(t.F.Data().GetChosenLMData(), t.Cell(1, 0));
}

}  // namespace
}  // namespace lectara::tabletest
