// Linear character positions: lengths, conversions both ways, text ranges, sub-documents and
// 8-bit text in a multi-byte code page.
#include <gtest/gtest.h>

#include "layout/LMLinear.h"
#include "layout/SubDocumentItem.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// PositionToLinear counts the root's own first break, so one break is taken off and 0 means the
// start of the first text. With "ab" and "cd", item 1 offset 1 comes back as 4 and leaves here as
// 3.
int32_t ToLinear(TCustomLMData* root, TCustomLMData* target, int32_t item, int32_t offs) {
  int32_t linear = -1;
  EXPECT_TRUE(PositionToLinear(root, target, item, offs, linear));
  return linear - LinearLineBreakLength;
}

struct Position {
  TCustomLMData* Data = nullptr;
  int32_t Item = -1, Offs = -1;
};
// The number is passed on unchanged, because LinearToPosition leaves out the root's first break;
// this makes it the inverse of ToLinear.
Position FromLinear(TCustomLMData* root, int32_t linear) {
  Position p;
  EXPECT_TRUE(LinearToPosition(root, linear, p.Data, p.Item, p.Offs)) << linear;
  return p;
}

TEST(Linear, TwoParagraphs) {
  TTestFormattedData doc;
  doc.AddText("ab");
  doc.AddText("cd");
  EXPECT_EQ(LinearDocumentLength(&doc), 6);  // the root's own first break included
  EXPECT_EQ(GetLinearTextRange(&doc, 0, -1), L"ab\rcd");
  EXPECT_EQ(GetLinearTextRange(&doc, 1, 3), L"b\rc");
  EXPECT_EQ(GetLinearTextRange(&doc, 3, 0), L"");
  EXPECT_EQ(ToLinear(&doc, &doc, 1, 1), 3);
  EXPECT_EQ(ToLinear(&doc, &doc, 1, 3), 5);
  EXPECT_EQ(ToLinear(&doc, &doc, 0, 3), 2);
  // Rows are linear position, item, offset. Text offsets start at 1, so offset 3 is the end of
  // "ab"; 2 lies before the paragraph break and 3 after it.
  const int32_t table[][3] = {{0, 0, 1}, {2, 0, 3}, {3, 1, 1}, {5, 1, 3}};
  for (const auto& row : table) {
    const Position p = FromLinear(&doc, row[0]);
    EXPECT_EQ(p.Data, &doc);
    EXPECT_EQ(p.Item, row[1]) << row[0];
    EXPECT_EQ(p.Offs, row[2]) << row[0];
  }
  int32_t beyond = 7;
  TCustomLMData* data = nullptr;
  int32_t item = 0, offs = 0;
  EXPECT_FALSE(LinearToPosition(&doc, beyond, data, item, offs));
}

TEST(Linear, PicturesTabsAndLineBreakLength) {
  TTestFormattedData doc;
  doc.AddText("a");
  doc.AddOwned(NewObject(&doc, false, -3), false);
  doc.AddOwned(NewObject(&doc, false, -12), false);
  doc.AddText("b", -1);
  EXPECT_EQ(GetLinearTextRange(&doc, 0, -1), L"a \tb");
  EXPECT_EQ(ToLinear(&doc, &doc, 1, 0), 1);
  EXPECT_EQ(ToLinear(&doc, &doc, 1, 1), 2);
  // Position 2 is both the end of item 1 and the start of item 2; the earlier item wins.
  const Position p = FromLinear(&doc, 2);
  EXPECT_EQ(p.Item, 1);
  EXPECT_EQ(p.Offs, 1);

  doc.AddText("c");
  // The conversions share this length, so it has to be 1 again before another test runs. With 2,
  // "c" starts at 4 characters + 2 = 6.
  LinearLineBreakLength = 2;
  EXPECT_EQ(GetLinearTextRange(&doc, 0, -1), L"a \tb\r\nc");
  EXPECT_EQ(ToLinear(&doc, &doc, 4, 1), 6);
  LinearLineBreakLength = 1;
}

TEST(Linear, SubDocumentsReadInOrder) {
  TTestFormattedData doc;
  doc.AddText("x");
  auto owned = std::make_unique<TCellsItem>(&doc);
  TCellsItem* cells = owned.get();
  doc.AddOwned(std::move(owned), true);
  cells->AddCell(&doc).AddText("a");
  cells->AddCell(&doc).AddText("b");
  doc.AddText("y");
  // Each cell opens with a break of its own, besides the one before the table, and two more come
  // before "y": 9 characters, or 10 with the root's first break.
  EXPECT_EQ(GetLinearTextRange(&doc, 0, -1), L"x\r\ra\rb\r\ry");
  EXPECT_EQ(LinearDocumentLength(&doc), 10);
  TTestCell& second = *cells->Cells[1];
  EXPECT_EQ(ToLinear(&doc, &second, 0, 1), 5);
  EXPECT_EQ(ToLinear(&doc, &second, 0, 2), 6);
  Position p = FromLinear(&doc, 5);
  EXPECT_EQ(p.Data, &second);
  EXPECT_EQ(p.Offs, 1);
  p = FromLinear(&doc, 2);  // the break before the table: before the item
  EXPECT_EQ(p.Data, &doc);
  EXPECT_EQ(p.Item, 1);
  EXPECT_EQ(p.Offs, 0);
  p = FromLinear(&doc, 3);
  EXPECT_EQ(p.Data, cells->Cells[0].get());
  EXPECT_EQ(p.Offs, 1);
  p = FromLinear(&doc, 8);
  EXPECT_EQ(p.Data, &doc);
  EXPECT_EQ(p.Item, 2);
  EXPECT_EQ(GetLinearTextRange(&doc, 3, 3), L"a\rb");
  EXPECT_EQ(GetLinearTextRange(&doc, 1, 2), L"\r\r");
}

TEST(Linear, EightBitTextCountsUtf16Characters) {
  TTestFormattedData doc;
  TFontInfo* style = doc.Style->GetTextStyles().Add();
  style->SetUnicode(false);
  style->SetCharset(SHIFTJIS_CHARSET);
  const int32_t jp = doc.Style->GetTextStyles().Count() - 1;
  // U+65E5 U+672C in code page 932: two bytes each.
  doc.AddText("\x93\xFA\x96\x7B", 0, jp);
  // Item offsets count bytes, linear positions UTF-16 characters: four bytes give 2, plus the
  // root's first break.
  EXPECT_EQ(LinearDocumentLength(&doc), 3);
  EXPECT_EQ(ItemOffsetToLinear(&doc, 0, 2), 1);
  EXPECT_EQ(LinearToItemOffset(&doc, 0, 1), 2);
  EXPECT_EQ(LinearToItemOffset(&doc, 0, 9), 4);  // clamped to the text
  // Here offsets start at 1, so 3 means two bytes passed; ItemOffsetToLinear above takes that as
  // 2.
  EXPECT_EQ(ToLinear(&doc, &doc, 0, 3), 1);
  const Position p = FromLinear(&doc, 1);
  EXPECT_EQ(p.Offs, 3);
  EXPECT_EQ(GetLinearTextRange(&doc, 1, 1), L"\x672C");
}

}  // namespace
