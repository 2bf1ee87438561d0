// Questions about the selection (positions inside it, whole and multiple paragraphs) and the
// operations selecting a screen line or a control, also through sub-documents.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "DrawItemTestHelpers.h"
#include "SubDocumentItem.h"
#include "document/LMItem.Control.h"
#include "platform/StdCtrls.h"

using namespace lectara;
using namespace lectara::test;

namespace {

constexpr int32_t MarkerStyle = -11;

// Start item, start offset, end item, end offset.
using TSel = std::array<int32_t, 4>;
TSel Normalised(TCustomLMFormattedData& doc) {
  TSel s{};
  doc.GetSelectionBounds(s[0], s[1], s[2], s[3], true);
  return s;
}
void Select(TCustomLMFormattedData& doc, const TSel& s) {
  doc.SetSelectionBounds(s[0], s[1], s[2], s[3]);
}

// One draw item per item, each item on its own line unless it continues the paragraph.
void OneDrawItemEach(TCustomLMFormattedData& doc) {
  doc.DrawItems->Clear();
  int32_t top = -10, left = 0;
  for (int32_t i = 0; i < doc.GetItemCount(); ++i) {
    const bool newLine = doc.IsFromNewLine(i);
    if (newLine) top += 10, left = 0;
    const bool text = doc.GetItem(i)->StyleNo >= 0;
    AddDrawItem(doc, {i, text ? 1 : 0, text ? doc.ItemLength(i) : 1, left, top, 40, 10, newLine});
    doc.DrawItems->Get(doc.DrawItems->Count() - 1)->FromNewPara = doc.IsParaStart(i);
    left += 40;
  }
}

TEST(SelectionQuestions, ItemPositionsInsideTheSelection) {
  TTestFormattedData doc;
  doc.AddText("abc");
  doc.AddText("def", -1);
  doc.AddText("ghi");
  OneDrawItemEach(doc);
  struct Row {
    int32_t ItemNo, Offs;
    bool Borders, Inside;
  };
  const Row rows[] = {
      {0, 1, true, false},  {0, 2, true, true},  {0, 2, false, false},
      {0, 3, false, true},  {1, 1, false, true}, {1, 2, true, true},
      {1, 2, false, false}, {1, 3, true, false}, {2, 1, true, false},
  };
  // The same answers for a forward and a backward selection.
  for (const bool backward : {false, true}) {
    if (backward)
      doc.SetSelectionBounds(1, 2, 0, 2);
    else
      doc.SetSelectionBounds(0, 2, 1, 2);
    for (const Row& r : rows)
      EXPECT_EQ(doc.Item_InsideSelection(r.ItemNo, r.Offs, r.Borders), r.Inside)
          << r.ItemNo << ':' << r.Offs << (r.Borders ? " with borders" : "")
          << (backward ? " backward" : "");
  }
  doc.SetSelectionBounds(0, 2, 0, 2);  // empty: not even its own position
  EXPECT_FALSE(doc.Item_InsideSelection(0, 2, true));
  doc.Deselect(nullptr, false);
  EXPECT_FALSE(doc.Item_InsideSelection(0, 2, true));
}

TEST(SelectionQuestions, ACellCountsAsSelectedWhenItsTableIsSelectedInTheParent) {
  TTestFormattedData doc;
  doc.AddText("ab");
  auto owned = std::make_unique<TCellsItem>(&doc);
  TCellsItem& table = *owned;
  doc.AddOwned(std::move(owned), true);
  doc.AddText("cd");
  TTestCell& cell = table.AddCell(&doc);
  cell.AddText("xyz");
  OneDrawItemEach(cell);
  OneDrawItemEach(doc);
  struct Row {
    TSel Parent;
    bool Inside;
  };
  const Row rows[] = {
      {{0, 1, 2, 2}, true},   // across the table
      {{1, 0, 1, 1}, true},   // the table alone
      {{0, 1, 0, 3}, false},  // only text before it
      {{1, 1, 2, 3}, false},  // starting right after it
  };
  for (const Row& r : rows) {
    Select(doc, r.Parent);
    EXPECT_EQ(cell.Item_InsideSelection(0, 2, false), r.Inside) << testing::PrintToString(r.Parent);
  }
  // Without the parent's help the cell's own selection decides.
  doc.Deselect(nullptr, false);
  cell.SetSelectionBounds(0, 1, 0, 3);
  EXPECT_TRUE(cell.Item_InsideSelection(0, 2, false));
  EXPECT_FALSE(cell.Item_InsideSelection(0, 4, true));
}

// A list marker, "abc" "de" in its paragraph; "fgh" and "ij" paragraphs of their own.
struct TParagraphsDoc : TTestFormattedData {
  TParagraphsDoc() {
    AddOwned(NewObject(this, false, MarkerStyle), true);
    AddText("abc", -1);
    AddText("de", -1);
    AddText("fgh");
    AddText("ij");
    OneDrawItemEach(*this);
  }
};

TEST(SelectionQuestions, MultipleAndWholeParagraphs) {
  struct Row {
    TSel Sel;
    bool Multi, Whole;
  };
  const Row rows[] = {
      {{1, 1, 2, 3}, false, true},   // after the marker to the paragraph's end
      {{1, 2, 2, 3}, false, false},  // starting inside an item
      {{1, 1, 2, 2}, false, false},  // ending inside an item
      {{1, 1, 3, 4}, true, true},   {{3, 1, 3, 4}, false, true},  {{2, 1, 3, 4}, true, false},
      {{3, 1, 4, 3}, true, true},   {{3, 4, 1, 1}, true, true},    // backward
      {{3, 1, 3, 3}, false, false}, {{3, 2, 3, 2}, false, false},  // empty
  };
  TParagraphsDoc doc;
  for (const Row& r : rows) {
    Select(doc, r.Sel);
    EXPECT_EQ(doc.IsMultiParagraphSelection(), r.Multi) << testing::PrintToString(r.Sel);
    EXPECT_EQ(doc.IsWholeParagraphSelection(), r.Whole) << testing::PrintToString(r.Sel);
  }
  doc.Deselect(nullptr, false);
  EXPECT_FALSE(doc.IsMultiParagraphSelection());
  EXPECT_FALSE(doc.IsWholeParagraphSelection());
}

TEST(SelectingUnits, ALineRunsBetweenLineStarts) {
  // "ab" "cd" on one line, "ef" on the next, "aaa  bbb" wrapped after "aaa", "gh" last.
  TTestFormattedData doc;
  doc.AddText("ab");
  doc.AddText("cd", -1);
  doc.AddText("ef");
  doc.AddText("aaa  bbb");
  doc.AddText("gh");
  AddDrawItem(doc, {0, 1, 2, 0, 0, 20, 10, true});
  AddDrawItem(doc, {1, 1, 2, 20, 0, 20, 10, false});
  AddDrawItem(doc, {2, 1, 2, 0, 10, 20, 10, true});
  AddDrawItem(doc, {3, 1, 3, 0, 20, 30, 10, true});
  AddDrawItem(doc, {3, 6, 3, 0, 30, 30, 10, true});
  AddDrawItem(doc, {4, 1, 2, 0, 40, 20, 10, true});
  struct Row {
    int32_t ItemNo, Offs;
    TSel Line;
  };
  const Row rows[] = {
      {1, 2, {0, 1, 1, 3}}, {0, 1, {0, 1, 1, 3}}, {2, 3, {2, 1, 2, 3}},
      {3, 2, {3, 1, 3, 4}}, {3, 7, {3, 6, 3, 9}}, {4, 3, {4, 1, 4, 3}},  // the last line
  };
  for (const Row& r : rows) {
    doc.SelectLine(r.ItemNo, r.Offs);
    EXPECT_EQ(Normalised(doc), r.Line) << r.ItemNo << ':' << r.Offs;
  }
}

TEST(SelectingUnits, AControlIsSelectedWholeWhereverItsItemIs) {
  TTestFormattedData doc;
  auto* top = new TButton();
  auto* inCell = new TButton();
  TButton stranger;
  doc.AddText("ab");
  doc.AddOwned(std::make_unique<TLMControlItemInfo>(&doc, top, lmvaBaseline), false);
  auto owned = std::make_unique<TCellsItem>(&doc);
  TCellsItem& table = *owned;
  doc.AddOwned(std::move(owned), true);
  table.AddCell(&doc).AddText("x");
  TTestCell& second = table.AddCell(&doc);
  second.AddText("y");
  second.AddOwned(std::make_unique<TLMControlItemInfo>(&second, inCell, lmvaBaseline), false);
  for (auto& cell : table.Cells) OneDrawItemEach(*cell);
  OneDrawItemEach(doc);

  EXPECT_TRUE(doc.SelectControl(inCell));
  EXPECT_EQ(Normalised(second), (TSel{1, 0, 1, 1}));
  EXPECT_EQ(second.SelectEvents, 1);
  EXPECT_EQ(doc.SelectEvents, 0);
  EXPECT_TRUE(doc.SelectControl(top));
  EXPECT_EQ(Normalised(doc), (TSel{1, 0, 1, 1}));
  const int events = doc.SelectEvents;
  EXPECT_FALSE(doc.SelectControl(&stranger));
  EXPECT_FALSE(doc.SelectControl(nullptr));
  EXPECT_EQ(doc.SelectEvents, events);
}

}  // namespace
