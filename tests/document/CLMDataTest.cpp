// The document core: adding items with the paragraph rules, checkpoints while adding, item
// offsets and text, deleting, clearing, shared item lists and the unit's string helpers.
#include <gtest/gtest.h>

#include <vector>

#include "document/CLMDataTestHelpers.h"
#include "foundation/LMStr.h"

namespace lectara {
namespace {

using test::Append;
using test::NewMarkerStandIn;
using test::NewNonTextItem;
using test::Raw16;
using test::TFullWidthTestItem;
using test::TStyledRoot;

// The number stored in an item's StyleNo when its text is added with a negative style.
constexpr int32_t MaxInt = 2147483647;

bool Has(const TCustomLMItemInfo* item, TLMItemOption option) {
  return item->ItemOptions.Contains(option);
}

// ---- Paragraph rules ----

TEST(CLMDataAddTest, FirstItemOfAnEmptyDocumentStartsParagraphZero) {
  // There is no earlier item whose paragraph could be continued, so -1 turns into paragraph 0 and
  // the item starts it.
  TCustomLMData data;
  data.AddNL(L"a", 0, -1);
  ASSERT_EQ(data.GetItemCount(), 1);
  EXPECT_EQ(data.GetItemPara(0), 0);
  EXPECT_TRUE(data.IsParaStart(0));
  EXPECT_FALSE(Has(data.GetItem(0), TLMItemOption::lmioBR));
}

// The second text joins paragraph 3 of the first. After a full-width item, -1 cannot continue
// anything, so the text at index 3 opens a paragraph of its own, numbered 0 and not 3.
TEST(CLMDataAddTest, ParaMinusOneContinuesUnlessTheLastItemIsFullWidth) {
  TCustomLMData data;
  data.AddNL(L"a", 0, 3);
  data.AddNL(L"b", 0, -1);
  EXPECT_TRUE(Has(data.GetItem(1), TLMItemOption::lmioSameAsPrev));
  EXPECT_EQ(data.GetItemPara(1), 3);

  Append(data, std::make_unique<TFullWidthTestItem>(&data));
  data.AddNL(L"c", 0, -1);
  EXPECT_TRUE(data.IsParaStart(3));
  EXPECT_EQ(data.GetItemPara(3), 0);
}

TEST(CLMDataAddTest, AnExplicitParagraphAfterAListMarkerFirstGivesTheMarkerAnEmptyText) {
  TCustomLMData data;
  Append(data, NewMarkerStandIn(&data, 2));
  data.AddNL(L"x", 0, 5);
  // Two additions give three items: the marker, an empty text that closes the marker's paragraph
  // 2, and "x", which starts paragraph 5 at index 2.
  ASSERT_EQ(data.GetItemCount(), 3);
  const TCustomLMItemInfo* joined = data.GetItem(1);
  EXPECT_EQ(joined->StyleNo, 0);
  EXPECT_TRUE(joined->ItemText.empty());
  EXPECT_TRUE(Has(joined, TLMItemOption::lmioSameAsPrev));
  EXPECT_EQ(joined->ParaNo, 2);
  EXPECT_TRUE(data.IsParaStart(2));
  EXPECT_EQ(data.GetItemPara(2), 5);

  // With ParaNo -1 the item simply joins the marker's paragraph.
  TCustomLMData other;
  Append(other, NewMarkerStandIn(&other, 2));
  other.AddNL(L"y", 0, -1);
  ASSERT_EQ(other.GetItemCount(), 2);
  EXPECT_TRUE(Has(other.GetItem(1), TLMItemOption::lmioSameAsPrev));
  EXPECT_EQ(other.GetItemPara(1), 2);
}

// With the mode off, a paragraph number passed for a later item no longer starts a paragraph. The
// item gets a line break instead, so IsFromNewLine is true for it while IsParaStart is false. The
// first item still starts a paragraph, as it has nothing to follow.
TEST(CLMDataAddTest, WithoutAddParagraphModeItemsContinueOnNewLines) {
  TCustomLMData data;
  data.SetAddParagraphMode(false);
  data.AddNL(L"a", 0, 0);
  data.AddNL(L"b", 0, 1);
  Append(data, std::make_unique<TFullWidthTestItem>(&data));
  data.AddNL(L"c", 0, 0);
  EXPECT_TRUE(data.IsParaStart(0));
  EXPECT_TRUE(Has(data.GetItem(1), TLMItemOption::lmioBR));
  EXPECT_FALSE(Has(data.GetItem(1), TLMItemOption::lmioSameAsPrev));
  EXPECT_FALSE(Has(data.GetItem(2), TLMItemOption::lmioBR));  // a full-width item never
  EXPECT_TRUE(Has(data.GetItem(3), TLMItemOption::lmioBR));
  EXPECT_TRUE(data.IsFromNewLine(3));
  EXPECT_FALSE(data.IsParaStart(3));
}

// The item arrives with both options set, which contradict each other: one starts a new line, the
// other continues the current one. The break wins and lmioSameAsPrev is removed.
TEST(CLMDataAddTest, AnItemThatBreaksTheLineKeepsItsBreak) {
  TCustomLMData data;
  data.AddNL(L"a", 0, 0);
  auto item = NewNonTextItem(&data, 0);
  item->ItemOptions.Include(TLMItemOption::lmioBR);
  item->ItemOptions.Include(TLMItemOption::lmioSameAsPrev);
  TCustomLMItemInfo* added = Append(data, std::move(item));
  EXPECT_TRUE(Has(added, TLMItemOption::lmioBR));
  EXPECT_FALSE(Has(added, TLMItemOption::lmioSameAsPrev));
  // The first item of a document never breaks a line.
  TCustomLMData empty;
  auto first = NewNonTextItem(&empty, 0);
  first->ItemOptions.Include(TLMItemOption::lmioBR);
  EXPECT_FALSE(Has(Append(empty, std::move(first)), TLMItemOption::lmioBR));
}

TEST(CLMDataAddTest, NegativeTextStylesMeanTheParagraphDefaultAndTabsBecomeSpaces) {
  TCustomLMData data;
  // The style -5 is stored as MaxInt, not as the number passed in.
  data.AddNLR("a\tb", -5, 0);
  EXPECT_EQ(data.GetItem(0)->StyleNo, MaxInt);
  EXPECT_EQ(data.GetItemTextR(0), "a        b");  // 8 spaces without a style sheet

  TStyledRoot root;
  // The sheet's setting replaces the fallback of eight, so the same tab now becomes two spaces.
  root.Style->SetSpacesInTab(2);
  root.Data.AddNLR("a\tb", 0, 0);
  EXPECT_EQ(root.Data.GetItemTextR(0), "a  b");
}

// The text style decides how the bytes are held: style 1 is switched to Unicode, style 0 stays
// 8-bit. The third item is passed as 8-bit text but has the Unicode style, so it must be converted
// while it is added, and its byte E9 reads back as U+00E9.
TEST(CLMDataAddTest, UnicodeStylesGetRawUTF16AndOthersTheirCodePage) {
  TStyledRoot root;
  root.Style->GetTextStyles().Items(1)->SetUnicode(true);
  root.Data.AddNL(L"\u00E9\u20AC", 1, 0);
  root.Data.AddNL(L"\u00E9", 0, 0);
  root.Data.AddNLATag("\xE9", 1, 0, L"t");
  const TCustomLMData& d = root.Data;
  EXPECT_TRUE(Has(d.GetItem(0), TLMItemOption::lmioUnicode));
  EXPECT_EQ(d.GetItemTextR(0), Raw16(L"\u00E9\u20AC"));
  EXPECT_FALSE(Has(d.GetItem(1), TLMItemOption::lmioUnicode));
  EXPECT_EQ(root.Data.GetItemTextW(1), L"\u00E9");
  EXPECT_TRUE(Has(d.GetItem(2), TLMItemOption::lmioUnicode));
  EXPECT_EQ(root.Data.GetItemTextW(2), L"\u00E9");
  EXPECT_EQ(root.Data.GetItemTag(2), L"t");
}

TEST(CLMDataAddTest, OtherAddersConvertTheirTextToTheItemsEncoding) {
  TStyledRoot root;
  root.Style->GetTextStyles().Items(1)->SetUnicode(true);
  TCustomLMData& d = root.Data;
  d.AddFmt(L"%d-%s", {7, L"x"}, 0, 0);
  d.AddRawTextItem("a\tb", 0, 0, L"tag");  // no tab replacement for the plain-text reader
  // Style 1 makes this item Unicode although its text comes in as 8-bit, and paragraph -1 joins it
  // to the item before.
  d.AddAnsiTextItem("\xE9", 1, -1, L"");
  // The reverse case: raw UTF-16 comes in for the 8-bit style 0 and is stored as the single byte
  // E9.
  d.AddNLWTagRaw(Raw16(L"\u00E9"), 0, 0, L"");
  auto named = NewNonTextItem(&d, 0);
  // The document owns the items added to it and frees them, so the unique_ptr has to let go first;
  // otherwise the item would be freed twice.
  TCustomLMItemInfo* item = named.release();
  d.AddItem(L"pic\u00E9", item);
  EXPECT_EQ(d.GetItemTextW(0), L"7-x");
  EXPECT_EQ(d.GetItemTextR(1), "a\tb");
  EXPECT_EQ(d.GetItemTag(1), L"tag");
  EXPECT_TRUE(Has(d.GetItem(2), TLMItemOption::lmioUnicode));
  EXPECT_EQ(d.GetItemTextW(2), L"\u00E9");
  EXPECT_TRUE(Has(d.GetItem(2), TLMItemOption::lmioSameAsPrev));
  EXPECT_EQ(d.GetItemTextR(3), "\xE9");
  EXPECT_EQ(d.GetItemTextR(4), "pic\xE9");  // an item's name is 8-bit text
  EXPECT_EQ(d.GetItemTextW(4), L"pic\u00E9");
  EXPECT_EQ(d.GetItemNo(item), 4);
}

// ---- Checkpoints while adding ----

TEST(CLMDataAddTest, TwoPendingCheckpointsAreOneAndTheNextItemTakesIt) {
  // A checkpoint added before its item waits in NotAddedCP and is already counted. A second one
  // added meanwhile changes nothing: the name, tag and event flag of the first remain. When the
  // item takes the checkpoint, it moves into the FirstCP/LastCP list and CPCount stays 1.
  TCustomLMData data;
  EXPECT_EQ(data.AddNamedCheckpointExTag(L"first", true, L"t1"), 0);
  EXPECT_EQ(data.AddNamedCheckpointExTag(L"second", false, L"t2"), 0);
  EXPECT_EQ(data.CPCount, 1);
  data.AddNL(L"a", 0, 0);
  TLMCPInfo* cp = data.GetItem(0)->GetCheckpoint();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->Name, L"first");
  EXPECT_EQ(cp->Tag, L"t1");
  EXPECT_TRUE(cp->RaiseEvent);
  EXPECT_EQ(cp->ItemInfo, data.GetItem(0));
  EXPECT_EQ(data.NotAddedCP, nullptr);
  EXPECT_EQ(data.FirstCP, cp);
  EXPECT_EQ(data.LastCP, cp);
  EXPECT_EQ(data.CPCount, 1);
}

TEST(CLMDataAddTest, AnItemCarryingItsOwnCheckpointGetsTheDocumentsCopy) {
  TCustomLMData data;
  data.AddNL(L"a", 0, 0);
  // Waits for "b", the next item, so that the list already has an entry when the item with its own
  // checkpoint arrives.
  data.AddNamedCheckpointExTag(L"a0", false, L"");
  data.AddNL(L"b", 0, 0);
  auto item = NewNonTextItem(&data, 0);
  auto own = std::make_unique<TLMCPInfo>();
  own->Name = L"mine";
  own->RaiseEvent = true;
  own->Tag = L"tag";
  item->SetCheckpoint(own.release());
  TCustomLMItemInfo* added = Append(data, std::move(item));
  TLMCPInfo* cp = added->GetCheckpoint();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->Name, L"mine");
  EXPECT_TRUE(cp->RaiseEvent);
  EXPECT_EQ(cp->Tag, L"tag");
  EXPECT_EQ(cp->ItemInfo, added);
  EXPECT_EQ(data.LastCP, cp);
  // The new checkpoint is linked in behind the one of "b", which is still first, and it is counted
  // like any other.
  EXPECT_EQ(cp->Prev, data.FirstCP);
  EXPECT_EQ(data.CPCount, 2);
}

// ---- Offsets and text ----

TEST(CLMDataTextTest, OffsetsAndLengthsOfItems) {
  TCustomLMData data;
  data.AddNL(L"", 0, 0);
  Append(data, NewNonTextItem(&data, 0));
  data.AddNL(L"abc", 0, 0);
  struct Row {
    int32_t item, before, after, length;
  };
  // Offsets in a text item run from 1 to its length plus 1, so "abc" gives 1 and 4, and an empty
  // text gives 1 on both sides. A non-text item counts as one position, from 0 before it to 1
  // after it, with length 1.
  for (const Row& row : {Row{0, 1, 1, 0}, Row{1, 0, 1, 1}, Row{2, 1, 4, 3}}) {
    SCOPED_TRACE(row.item);
    EXPECT_EQ(data.GetOffsBeforeItem(row.item), row.before);
    EXPECT_EQ(data.GetOffsAfterItem(row.item), row.after);
    EXPECT_EQ(data.ItemLength(row.item), row.length);
  }
}

TEST(CLMDataTextTest, SymbolCharsetBytesMapToPrivateUseAndBack) {
  TStyledRoot root;
  root.Style->GetTextStyles().Items(0)->SetCharset(SYMBOL_CHARSET);
  TLMRawByteString bytes;
  // Covers the 224 byte values from 20 to FF hex. Each must map to F000 plus its value, as 41 maps
  // to F041.
  for (int b = 0x20; b <= 0xFF; ++b) bytes += static_cast<char>(b);
  root.Data.AddNLR("A", 0, 0);
  root.Data.AddNLR(bytes, 0, 0);
  EXPECT_EQ(root.Data.GetItemTextW(0), L"\uF041");
  const TLMUnicodeString w = root.Data.GetItemTextW(1);
  ASSERT_EQ(w.size(), bytes.size());
  for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i], 0xF000 + static_cast<uint8_t>(bytes[i]));

  // The same code units held as UTF-16 give their bytes back.
  root.Data.GetItem(1)->ItemOptions.Include(TLMItemOption::lmioUnicode);
  // SetItemTextR takes the bytes in the encoding that the item's options name, so lmioUnicode has
  // to be set before the UTF-16 bytes are stored.
  root.Data.SetItemTextR(1, Raw16(w));
  EXPECT_EQ(root.Data.GetItemTextA(1), bytes);
}

TEST(CLMDataTextTest, OddLengthUTF16TextFailsEveryConversion) {
  TCustomLMData data;
  data.AddNL(L"ab", 0, 0);
  TCustomLMItemInfo* item = data.GetItem(0);
  item->ItemOptions.Include(TLMItemOption::lmioUnicode);
  // Written straight into the field, since SetItemTextR would refuse it: three bytes cannot be a
  // whole number of two-byte UTF-16 units.
  item->ItemText = "abc";
  const std::wstring message = L"Can't perform Unicode operation";
  auto expectUnicodeError = [&](auto call) { test::ExpectLumetraError(call, message); };
  expectUnicodeError([&] { data.GetItemTextW(0); });
  expectUnicodeError([&] { data.GetItemTextA(0); });
  expectUnicodeError([&] { data.GetItemTextExA(0, 1252); });
  expectUnicodeError([&] { data.ItemLength(0); });
  expectUnicodeError([&] { data.GetOffsAfterItem(0); });
  expectUnicodeError([&] { data.SetItemTextR(0, "xyz"); });
  // The refused "xyz" must not have replaced any of the old text.
  EXPECT_EQ(item->ItemText, "abc");
}

TEST(CLMDataTextTest, SettingTextFollowsTheItemsEncoding) {
  TStyledRoot root;
  root.Style->GetTextStyles().Items(1)->SetUnicode(true);
  root.Data.AddNL(L"x", 0, 0);
  root.Data.AddNL(L"x", 1, 0);
  root.Data.SetItemTextW(0, L"\u00E9t\u00E9");
  root.Data.SetItemTextW(1, L"\u0436");
  root.Data.SetItemTextA(0, "abc");
  EXPECT_EQ(root.Data.GetItemTextR(0), "abc");
  EXPECT_EQ(root.Data.GetItemTextR(1), Raw16(L"\u0436"));
  // Text passed as 8-bit is widened for a Unicode item, so "ok" is stored as four bytes.
  root.Data.SetItemTextA(1, "ok");
  EXPECT_EQ(root.Data.GetItemTextR(1), Raw16(L"ok"));
  // Returns the text encoded as item 0 would hold it, here as the single byte E9.
  EXPECT_EQ(root.Data.GetTextInItemFormatW(0, L"\u00E9"), "\xE9");
}

// ---- Deleting and clearing ----

TEST(CLMDataDeleteTest, DeleteItemsIsCutToTheItemsThatExist) {
  struct Row {
    int32_t first, count, left;
  };
  // The eight items have indexes 0 to 7. A count of 100 from index 5 is cut to three, a start at 8
  // finds nothing to delete, and deleting three from index 2 moves item "5" to index 2.
  for (const Row& row : {Row{5, 100, 5}, Row{8, 1, 8}, Row{0, 0, 8}, Row{2, 3, 5}}) {
    SCOPED_TRACE(testing::Message() << row.first << "," << row.count);
    TCustomLMData data;
    for (int i = 0; i < 8; ++i) data.AddNL(std::to_wstring(i), 0, 0);
    data.DeleteItems(row.first, row.count);
    EXPECT_EQ(data.GetItemCount(), row.left);
    if (row.first == 2 && row.count == 3) {
      EXPECT_EQ(data.GetItemText(2), L"5");
    }
  }
  TCustomLMData data;
  data.AddNL(L"a", 0, 0);
  // A negative start is not cut to 0 but raises an error, and the document is left unchanged.
  EXPECT_THROW(data.DeleteItems(-1, 1), EListError);
  EXPECT_EQ(data.GetItemCount(), 1);
}

TEST(CLMDataDeleteTest, DeletingAnItemReleasesItsCheckpoint) {
  TCustomLMData data;
  for (int i = 0; i < 3; ++i) {
    // Added before the text, so each item takes the checkpoint waiting for it, and item 1 carries
    // "c1".
    data.AddNamedCheckpointExTag(L"c" + std::to_wstring(i), false, L"");
    data.AddNL(L"x", 0, 0);
  }
  data.DeleteItems(1, 1);
  EXPECT_EQ(data.CPCount, 2);
  // Taking "c1" out must join its neighbours in both directions, so Next and Prev are both
  // checked.
  EXPECT_EQ(data.FirstCP->Next, data.LastCP);
  EXPECT_EQ(data.LastCP->Prev, data.FirstCP);
  EXPECT_EQ(data.LastCP->Name, L"c2");
}

TEST(CLMDataDeleteTest, DeleteSectionRunsToTheNextNamedCheckpoint) {
  TCustomLMData data;
  for (int i = 0; i < 6; ++i) data.AddNL(std::to_wstring(i), 0, 0);
  data.InsertCheckpoint(1, L"", L"a", false);
  // This checkpoint has no name and therefore does not end section "a", which runs over items 1 to
  // 3 up to the checkpoint named "b" on item 4.
  data.InsertCheckpoint(2, L"", L"", false);
  data.InsertCheckpoint(4, L"", L"b", false);

  data.DeleteSection(L"unknown");
  data.DeleteSection(L"A");  // names are case-sensitive
  EXPECT_EQ(data.GetItemCount(), 6);

  data.DeleteSection(L"a");
  ASSERT_EQ(data.GetItemCount(), 3);
  EXPECT_EQ(data.GetItemText(0), L"0");
  EXPECT_EQ(data.GetItemText(1), L"4");
  // The checkpoints on items 1 and 2 went with their items, which leaves "b", now on item 1.
  EXPECT_EQ(data.CPCount, 1);

  data.DeleteSection(L"b");  // the last section runs to the end
  EXPECT_EQ(data.GetItemCount(), 1);
}

TEST(CLMDataDeleteTest, ClearFreesEveryItemAndCountsThePendingCheckpointOut) {
  TLMRootLMData data;
  int destroyed = 0;
  data.Settings().OnItemAction = [&](TLMItemAction action, TCustomLMItemInfo*, TLMRawByteString&,
                                     TCustomLMData* lmData) {
    if (action == lmiaDestroying) {
      ++destroyed;
      // The state is set while the items are still being destroyed, so a handler can tell that the
      // whole document is being cleared.
      EXPECT_TRUE(lmData->State.Contains(lmstClearing));
    }
  };
  data.Settings().DocProperties.Add(L"author=me");
  data.AddNamedCheckpointExTag(L"a", false, L"");
  data.AddNL(L"x", 0, 0);
  Append(data, NewNonTextItem(&data, 0));
  data.AddNamedCheckpointExTag(L"pending", false, L"");
  // This state and the list number below are set by hand so that the checks after Clear can see
  // them reset.
  data.State.Include(lmstFirstParaAborted);
  data.FFirstParaListNo = 3;
  // One checkpoint belongs to "x" and one is still pending. Clear has to count out the pending one
  // separately, as no item carries it.
  EXPECT_EQ(data.CPCount, 2);

  data.Clear();
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(data.GetItemCount(), 0);
  EXPECT_EQ(data.CPCount, 0);
  EXPECT_EQ(data.NotAddedCP, nullptr);
  EXPECT_EQ(data.FirstCP, nullptr);
  EXPECT_EQ(data.LastCP, nullptr);
  EXPECT_EQ(data.FFirstParaListNo, -1);
  EXPECT_TRUE(data.State.Empty());
  EXPECT_EQ(data.Settings().DocProperties.Count(), 0);
}

TEST(CLMDataDeleteTest, APrintableCopySharingTheItemsFreesNothing) {
  TCustomLMData source;
  source.AddNamedCheckpointExTag(L"a", false, L"");
  source.AddNL(L"a", 0, 0);
  source.AddNL(L"b", 0, 0);
  {
    // The inner block ends the life of the copy before the source is checked, so its destructor is
    // covered as well as the three calls that delete or clear.
    TCustomLMData copy(TLMItemsOwnership::ShareItems);
    EXPECT_TRUE(copy.GetItemsShared());
    EXPECT_EQ(copy.FItems, nullptr);
    // A copy that shares items starts without a list and is given the source's, so anything it
    // freed would vanish from the source too.
    copy.FItems = source.FItems;
    copy.CPCount = source.CPCount;
    copy.DeleteItems(0, 1);
    copy.DeleteSection(L"a");
    copy.Clear();
    EXPECT_EQ(copy.CPCount, 1);  // not reset when the items are shared
    EXPECT_EQ(copy.GetItemCount(), 2);
  }
  ASSERT_EQ(source.GetItemCount(), 2);
  EXPECT_EQ(source.GetItemText(1), L"b");
  EXPECT_NE(source.GetItem(0)->GetCheckpoint(), nullptr);
}

// ---- Unit helpers ----

TEST(CLMDataHelpersTest, SplitHyperlinkAnchorKeepsHashesBeforeAFileName) {
  struct Row {
    const wchar_t* in;
    const wchar_t* target;
    const wchar_t* anchor;
  };
  // The rows show which hash separates the anchor: the first one that follows a file name with an
  // extension, or one at the very start. In "ab#cd.htm#x" the first hash belongs to the name, and
  // in "a.htm#x#y" the second belongs to the anchor. Without an extension, "ab#cd" stays whole.
  for (const Row& row :
       {Row{L"a.htm#x", L"a.htm", L"x"}, Row{L"ab#cd", L"ab#cd", L""},
        Row{L"ab#cd.htm#x", L"ab#cd.htm", L"x"}, Row{L"#top", L"", L"top"},
        Row{L"a.htm", L"a.htm", L""}, Row{L"", L"", L""}, Row{L"a.htm#x#y", L"a.htm", L"x#y"}}) {
    SCOPED_TRACE(row.in);
    std::wstring target = row.in;
    // The old content shows that the anchor is emptied when the target has none, not left as it
    // was.
    std::wstring anchor = L"stale";
    SplitHyperlinkAnchor(target, anchor);
    EXPECT_EQ(target, row.target);
    EXPECT_EQ(anchor, row.anchor);
  }
}

TEST(CLMDataHelpersTest, SaveStringsAreUTF8OrTheStyleSheetsCodePage) {
  TLMStyle style(nullptr);
  style.SetDefCodePage(1251);
  // The same letter takes two bytes in UTF-8 but one in code page 1251, which is used when
  // lmsoUTF8 is absent. The CP variant is given its code page directly and needs no style sheet.
  EXPECT_EQ(UnicodeToSaveString(L"\u0436", TLMSaveOptions{lmsoUTF8}, &style), "\xD0\xB6");
  EXPECT_EQ(UnicodeToSaveString(L"\u0436", {}, &style), "\xE6");
  EXPECT_EQ(UnicodeToSaveStringCP(L"\u00E9", {}, 1252), "\xE9");
}

}  // namespace
}  // namespace lectara
