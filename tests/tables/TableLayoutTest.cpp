// Table layout: widths from best widths and minimal widths, merged cells, row heights, cell boxes;
// and a table shown in a viewer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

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

namespace lectara::tabletest {
namespace {

struct TPlacedItem {
  int32_t ItemNo, Offs, Length, Left, Top, Width, Height;
  bool operator==(const TPlacedItem&) const = default;
};

std::vector<TPlacedItem> PlacedItems(TLMTableCellData& Cell) {
  std::vector<TPlacedItem> placed;
  for (int i = 0; Cell.DrawItems && i < Cell.DrawItems->Count(); ++i) {
    const TLMDrawLineInfo* d = Cell.DrawItems->Get(i);
    placed.push_back({d->ItemNo, d->Offs, d->Length, d->Left, d->Top, d->Width, d->Height});
  }
  return placed;
}

// The cells of one layout share one font metrics cache; a cell whose styles follow another's
// (a large bold style, a subscript one, a nested table in between) must measure exactly as
// when formatted alone with a cache of its own, in both kinds of cache.
TEST(TableLayout, CellsSharingTheFontCacheLayOutAsEachFormattedAlone) {
  for (const bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "a canvas per style" : "one canvas");
    TViewerTable t(2, 3, 500);
    TLMStyle& style = *t.F.Style;
    TFontInfo* big = style.GetTextStyles().Add();
    big->SetSize(20);
    big->SetStyle(TFontStyles{TFontStyle::fsBold});
    TFontInfo* sub = style.GetTextStyles().Add();
    sub->SetSubSuperScriptType(lmsssSubscript);
    const int32_t bigNo = big->GetIndex(), subNo = sub->GetIndex();
    TLMOptions options = t.F.V().GetOptions();
    if (fast)
      options.Include(lmoFastFormatting);
    else
      options.Exclude(lmoFastFormatting);
    t.F.V().SetOptions(options);
    t.Put(0, 0, L"Wide words in a large bold style");
    t.Cell(0, 0)->AddNL(L" and plain after them", 0, -1);
    t.Put(0, 1, L"plain words wrapping in a narrow cell");
    t.Cell(0, 1)->AddNL(L"sub", subNo, -1);
    auto* inner = new TLMTableItemInfo(1, 1, t.Cell(0, 2));
    inner->GetCells(0, 0)->AddNL(L"inner large", bigNo, 0);
    t.Cell(0, 2)->Clear();
    t.Cell(0, 2)->AddNL(L"above", subNo, 0);
    t.Cell(0, 2)->AddItem(L"", inner);
    t.Cell(0, 2)->AddNL(L"below the nested table", 0, 0);
    t.Put(1, 0, L"plain");
    t.Put(1, 1, L"LARGE");
    t.Cell(1, 1)->Clear();
    t.Cell(1, 1)->AddNL(L"LARGE", bigNo, 0);
    t.Put(1, 2, L"sub");
    t.Cell(1, 2)->Clear();
    t.Cell(1, 2)->AddNL(L"sub script", subNo, 0);
    t.F.V().Format();
    std::vector<std::vector<TPlacedItem>> shared;
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 3; ++c) shared.push_back(PlacedItems(*t.Cell(r, c)));
    ASSERT_GT(shared[1].size(), 2u);  // the narrow cell wraps
    size_t k = 0;
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 3; ++c, ++k) {
        SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
        TLMTableCellData& cell = *t.Cell(r, c);
        ASSERT_EQ(cell.SharedFontCache, nullptr);  // the layout's cache went with it
        cell.Format_(false, true, true, 0, t.F.Data().GetFormatCanvas(), false, true, false,
                     false, false);
        EXPECT_EQ(PlacedItems(cell), shared[k]);
      }
  }
}

}  // namespace
}  // namespace lectara::tabletest
