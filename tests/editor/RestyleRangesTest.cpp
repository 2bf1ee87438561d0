// Which paragraphs, texts and cells a paragraph or text style reaches: the caret's paragraph
// (also at a list marker), a selection widened to whole paragraphs (also one ending at a
// paragraph's very start, whose table keeps its cells), a table inside the selection with all
// its cells, a selection of cells with those cells only. Each change is one undo step.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "EditScript.h"
#include "document/LMMarkerItem.h"
#include "tables/LMTable.h"

namespace lectara::edittest {
namespace {

// "one two" | a 2 x 2 table of "cell" texts | "three" | a list paragraph "four"; every text in
// paragraph style 0 and text style 0. Items: 0 "one two", 1 the table, 2 "three", 3 the
// marker, 4 "four".
struct TRangeDoc {
  explicit TRangeDoc(bool Templates = false) {
    if (Templates) F.UseTemplates();
    TLMEditLMData& d = F.Data();
    d.AddNL(L"one two", 0, 0);
    Table = new TLMTableItemInfo(2, 2, &d);
    TLMTableOptions options = Table->GetOptions();
    options.Include(lmtoEditing);
    Table->SetOptions(options);
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 2; ++c) {
        Table->GetCells(r, c)->Clear();
        Table->GetCells(r, c)->AddNL(L"cell", 0, 0);
      }
    d.AddItem(L"", Table);
    d.AddNL(L"three", 0, 0);
    d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
    d.AddNL(L"four", 0, -1);
    F.Format();
    F.Editor->OnChange = [this](TObject*) { ++Changes; };
    F.Editor->ClearUndo();
    Start = F.Lmf();
  }
  TLMEditLMData& D() { return F.Data(); }
  // Per paragraph of the document, then per cell: "x" where the style is Style, "." where not;
  // Para chooses paragraph styles, else text styles (of each paragraph's last item).
  std::string Where(bool Para, int32_t Style) {
    std::string s;
    const auto mark = [&](TCustomLMData& Data, int32_t Last) {
      const TCustomLMItemInfo* item = Data.GetItem(Last);
      s += (Para ? item->ParaNo : item->StyleNo) == Style ? 'x' : '.';
    };
    for (int32_t i = 0; i < D().GetItemCount(); ++i)
      if (i + 1 == D().GetItemCount() || D().IsParaStart(i + 1)) {
        if (D().GetItem(i) == Table) {
          s += Para ? (Table->ParaNo == Style ? 'x' : '.') : '-';
          continue;
        }
        mark(D(), i);
      }
    s += ' ';
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 2; ++c) {
        TLMTableCellData* cell = Table->GetCells(r, c);
        mark(*cell, cell->GetItemCount() - 1);
      }
    return s;
  }

  TEditFixture F;
  TLMTableItemInfo* Table = nullptr;
  std::string Start;
  int Changes = 0;
};

TEST(RestyleRanges, ParagraphsTextsAndCellsReached) {
  const struct {
    const char* Name;
    std::function<void(TRangeDoc&)> Select;
    const char* Paras;  // paragraphs and cells in paragraph style 1 after ApplyParaStyle(1)
    const char* Texts;  // and in text style 1 after ApplyTextStyle(1); nullptr: not asked
  } cases[] = {
      {"the caret", [](TRangeDoc& t) { t.D().SetCaretToItemPos(2, 3); }, "..x. ....", ".-.. ...."},
      {"the caret at a list marker",
       [](TRangeDoc& t) { t.D().SetCaretToItemPos(3, t.D().GetOffsBeforeItem(3)); }, "...x ....",
       ".-.. ...."},
      {"ending at the table's start",
       [](TRangeDoc& t) { t.D().SetSelectionBounds(0, 5, 1, t.D().GetOffsBeforeItem(1)); },
       "xx.. ....", nullptr},
      {"over the table", [](TRangeDoc& t) { t.D().SetSelectionBounds(0, 5, 2, 3); }, "xxx. xxxx",
       "x-.. xxxx"},
      {"starting at the table's end",
       [](TRangeDoc& t) { t.D().SetSelectionBounds(1, t.D().GetOffsAfterItem(1), 2, 3); },
       ".xx. ....", nullptr},
      {"a row of cells", [](TRangeDoc& t) { t.Table->Select(0, 0, 0, 1); }, ".... xx..",
       ".-.. xx.."},
      {"a column of cells", [](TRangeDoc& t) { t.Table->Select(0, 1, 1, 0); }, ".... .x.x",
       ".-.. .x.x"},
  };
  for (const auto& c : cases) {
    for (const bool para : {true, false})
      for (const bool templates : {false, true}) {
        if (!para && !c.Texts) continue;
        SCOPED_TRACE(std::string(c.Name) + (para ? ", paragraph style" : ", text style") +
                     (templates ? ", templates" : ""));
        TRangeDoc t(templates);
        try {
          c.Select(t);
          if (para) {
            t.F.Editor->ApplyParaStyle(1);
          } else {
            t.F.Editor->ApplyTextStyle(1);
          }
          EXPECT_EQ(t.Where(para, 1), para ? c.Paras : c.Texts);
          t.F.ExpectPartialEqualsFull(c.Name);
          if (para) {
            EXPECT_EQ(t.Changes, 1);
          }
          if (t.F.Lmf() != t.Start) t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
      }
  }
}

}  // namespace
}  // namespace lectara::edittest
