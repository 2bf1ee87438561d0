// Numbered sequences: counting per case-insensitive name with resets, number types and
// format strings, the document's sequence list kept in document order, the LMF record read
// back through the reader, damaged lines, and the SEQ fields of RTF and DocX.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "CLMDataTestHelpers.h"
#include "TestGridItem.h"
#include "common/StreamBytes.h"
#include "document/LMFReadSupport.h"
#include "document/LMSavingData.h"
#include "document/LMSeqItem.h"

namespace lectara {
namespace {

using testing_bytes::Written;

// A root document that owns a sequence list, as the viewer's root does.
class TSeqRoot : public TLMRootLMData {
 public:
  // The settings hold only a raw pointer to the style sheet, while the member Style owns it, so
  // the sheet has to live as long as any item can still ask for it.
  TSeqRoot() : Style(std::make_unique<TLMStyle>(nullptr)) { Settings().Style = Style.get(); }
  // Clearing must happen here and not be left to the base destructor. By the time that runs, List
  // and Style are already destroyed and calls to GetSeqList or DestroySeqList no longer reach the
  // overrides of this class.
  ~TSeqRoot() override { Clear(); }
  TLMSeqList* GetSeqList(bool AllowCreate) override {
    // The list comes into being at the first request that allows it. A request with AllowCreate
    // false just looks, and gets null while there is no list.
    if (!List && AllowCreate) List = std::make_unique<TLMSeqList>();
    return List.get();
  }
  void DestroySeqList() override {
    List.reset();
    // Counting the calls lets a test tell one destruction from repeated ones, which a null List
    // alone would not show.
    ++Destroyed;
  }
  std::unique_ptr<TLMStyle> Style;
  std::unique_ptr<TLMSeqList> List;
  int Destroyed = 0;
};

// The item goes into the document, which deletes it later. The returned pointer is borrowed and
// dangles once the item is deleted from root.
TLMSeqItemInfo* AddSeq(TSeqRoot& root, const wchar_t* name, bool reset = false, int32_t from = 0,
                       TLMSeqType type = lmseqDecimal) {
  auto* item = new TLMSeqItemInfo(&root, name, type, 0, from, reset);
  root.AddItem(L"", item);
  return item;
}

TEST(SeqItem, NamesCountCaseInsensitivelyAndResetsContinue) {
  TSeqRoot root;
  TLMSeqItemInfo* a = AddSeq(root, L"Figure");
  TLMSeqItemInfo* b = AddSeq(root, L"figure");
  TLMSeqItemInfo* t = AddSeq(root, L"Table");
  TLMSeqItemInfo* c = AddSeq(root, L"FIGURE");
  // A reset item takes its start value as its own number and later items of that name go on from
  // there, so this one shows 10 and the next 11. Table keeps its own count and stays at 1.
  TLMSeqItemInfo* r = AddSeq(root, L"figure", true, 10);
  TLMSeqItemInfo* d = AddSeq(root, L"Figure");
  ASSERT_NE(root.List, nullptr);
  EXPECT_EQ(root.List->Count(), 6);
  EXPECT_EQ(a->GetText(), L"1");
  EXPECT_EQ(b->GetText(), L"2");
  EXPECT_EQ(t->GetText(), L"1");
  EXPECT_EQ(c->GetText(), L"3");
  EXPECT_EQ(r->GetText(), L"10");
  EXPECT_EQ(d->GetText(), L"11");
  // Deleting renumbers what follows; the last deletion destroys the list.
  root.DeleteItems(1, 1);
  // Item 1 was b, so c is now the second Figure and drops from 3 to 2. The pointer b is dead from
  // here on.
  EXPECT_EQ(c->GetText(), L"2");
  root.DeleteItems(0, root.GetItemCount());
  EXPECT_EQ(root.List, nullptr);
  EXPECT_EQ(root.Destroyed, 1);
}

TEST(SeqItem, TheLastItemOfSomeNamesAndThePreviousItem) {
  TSeqRoot root;
  AddSeq(root, L"Figure");
  root.AddNL(L"text", 0, 0);
  AddSeq(root, L"Table");
  AddSeq(root, L"Figure");
  root.AddNL(L"text", 0, 0);
  TStringList names;
  names.SetSorted(true);
  names.Add(L"Table");
  // Results are positions in the sequence list, not item numbers. Table is item 2 of the document
  // but second in the list, so the answer is 1; the last Figure, item 3, likewise gives 2.
  EXPECT_EQ(root.FindLastSeqOfNames(-1, &names), 1);
  // A start of 1 limits the search to what comes before, where only a Figure stands, so Table is
  // not found.
  EXPECT_EQ(root.FindLastSeqOfNames(1, &names), -1);
  names.Add(L"Figure");
  EXPECT_EQ(root.FindLastSeqOfNames(-1, &names), 2);
  EXPECT_EQ(root.FindLastSeqOfNames(-1, nullptr), -1);
  // This search works with item numbers instead: from the text at 4 it finds the Figure at 3, and
  // from the text at 1 the Figure at 0.
  EXPECT_EQ(root.FindPrevSeqItem(4), root.GetItem(3));
  EXPECT_EQ(root.FindPrevSeqItem(1), root.GetItem(0));
}

TEST(SeqItem, ForOneNameOnlyThatNameIsRenumbered) {
  // The list is used on its own here. The items live on the stack and are never added to root, so
  // nothing but the explicit calls below changes their counters.
  TLMSeqList list;
  TSeqRoot root;
  TLMSeqItemInfo a1(&root, L"A", lmseqDecimal, 0, 0, false);
  TLMSeqItemInfo b1(&root, L"B", lmseqDecimal, 0, 0, false);
  TLMSeqItemInfo a2(&root, L"A", lmseqDecimal, 0, 0, false);
  list.InsertAfter(&a1, nullptr);
  list.InsertAfter(&b1, &a1);
  list.InsertAfter(&a2, &b1);
  // The value 7 is one that counting would not produce, so it shows whether B was touched. A
  // recalculation from index 0 with false follows just the name found there, A; with true it
  // covers B as well and sets it to 1.
  b1.Counter = 7;
  list.RecalcCounters(0, nullptr, false);
  EXPECT_EQ(a1.Counter, 1);
  EXPECT_EQ(a2.Counter, 2);
  EXPECT_EQ(b1.Counter, 7);
  list.RecalcCounters(0, nullptr, true);
  EXPECT_EQ(b1.Counter, 1);
  // Counting past the 32-bit range saturates.
  a1.Reset = true;
  // The reset gives a1 the largest 32-bit value, so a2 would need one more than fits and has to
  // stay at INT_MAX instead of wrapping to a negative number.
  a1.StartFrom = INT_MAX;
  list.RecalcCounters(0, nullptr, false);
  EXPECT_EQ(a2.Counter, INT_MAX);
  EXPECT_EQ(a2.GetIndexInList(&list), 2);
  EXPECT_EQ(a2.GetIndexInList(nullptr), -1);
}

TEST(SeqItem, NumberTypesAndFormatStrings) {
  TSeqRoot root;
  TLMSeqItemInfo item(&root, L"", lmseqLowerRoman, 0, 0, false);
  // An empty name is replaced by a fixed default, so the item still belongs to a named sequence.
  EXPECT_EQ(item.SeqName, L"tlumetra");
  item.FormatString = L"(%s)";
  // The number to show is passed in and is independent of Counter: 4 becomes iv and then replaces
  // %s in the format string.
  EXPECT_EQ(item.GetDisplayString(nullptr, 4), L"(iv)");
  // For 28 the letters run past Z: 28 is 26 + 2, which gives AB. Type 9 is not a known number
  // type; it is accepted by the setter but yields empty text.
  const struct {
    int32_t type;
    const wchar_t* text;
  } rows[] = {{lmseqDecimal, L"28"},
              {lmseqUpperAlpha, L"AB"},
              {lmseqLowerAlpha, L"ab"},
              {lmseqUpperRoman, L"XXVIII"},
              {9, L""}};
  item.FormatString.clear();
  for (const auto& r : rows) {
    item.SetNumberType(r.type);
    EXPECT_EQ(item.GetDisplayString(nullptr, 28), r.text) << r.type;
  }
  // A format string that the formatting routine rejects is shown as it is.
  item.FormatString = L"%d%";
  EXPECT_EQ(item.GetDisplayString(nullptr, 2), L"%d%");
}

TEST(SeqItem, ExtendedPropertiesAndComputedText) {
  TSeqRoot root;
  TLMSeqItemInfo item(&root);
  EXPECT_EQ(item.StyleNo, -202);
  // Integer and string properties have separate numbering. As a string, 300 is the name and 301
  // the format; as an integer, 300 is the start value and 301 the reset flag. An unknown number
  // such as 200 returns false.
  EXPECT_FALSE(item.SetExtraStrPropertyEx(200, L"x"));
  EXPECT_TRUE(item.SetExtraStrPropertyEx(300, L"Eq"));
  // A nonzero value switches the flag on, so 5 reads back as true.
  EXPECT_TRUE(item.SetExtraIntPropertyEx(301, 5));
  EXPECT_TRUE(item.Reset);
  // A start value can change the numbers of later items too, hence the full reformat, while a
  // format string affects just the text of this item.
  EXPECT_EQ(item.GetExtraIntPropertyReformat(300), lmrfFull);
  EXPECT_EQ(item.GetExtraStrPropertyReformat(301), lmrfNormal);
  auto made = CreateItemByStyleNo(-202, &root);
  EXPECT_NE(dynamic_cast<TLMSeqItemInfo*>(made.get()), nullptr);
}

TEST(SeqItem, RtfAndDocxFields) {
  TSeqRoot root;
  TLMSeqItemInfo item(&root, L"Table", lmseqUpperAlpha, 0, 3, true);
  item.Counter = 3;
  // The item is in no list, so nobody computes its text. Counter is set by hand and this call
  // turns 3 into the C that the field result shows.
  item.CalcDisplayString(nullptr);
  TLMRTFSavingData rtf;
  EXPECT_EQ(Written([&](TStream& s) { item.SaveRTF(s, &root, 0, 0, rtf, {}, false); }),
            "{\\field{\\*\\fldinst {SEQ Table \\\\* ALPHABETIC \\\\r 3 \\\\* MERGEFORMAT }}"
            "{\\fldrslt {C}}}");
  // DocX output comes in two halves, an opening tag before the text run and a closing one after
  // it, so both calls are needed for well-formed XML.
  EXPECT_EQ(Written([&](TStream& s) { item.SaveOOXMLBeforeRun(s, &root, 0, nullptr, false); }),
            "<w:fldSimple w:instr=\" SEQ Table \\* ALPHABETIC \\r 3 \\* MERGEFORMAT \">");
  EXPECT_EQ(Written([&](TStream& s) { item.SaveOOXMLAfterRun(s, &root, 0, nullptr, false); }),
            "</w:fldSimple>");
  // The name sits in an attribute value: a quote in it is escaped.
  TLMSeqItemInfo quoted(&root, L"A\"&B", lmseqDecimal, 0, 1, false);
  // Without a reset there is no \r switch even though the start value is 1, and the decimal type
  // adds no number switch.
  EXPECT_EQ(Written([&](TStream& s) { quoted.SaveOOXMLBeforeRun(s, &root, 0, nullptr, false); }),
            "<w:fldSimple w:instr=\" SEQ A&quot;&amp;B \\* MERGEFORMAT \">");
}

TEST(SeqItem, RecordReadsBackAndDamagedLinesFail) {
  TSeqRoot root;
  // The quote in the name checks that it survives both writing and reading.
  TLMSeqItemInfo item(&root, L"Fig\"ure", lmseqUpperRoman, 0, 4, true);
  item.FormatString = L"[%s]";
  const std::string record =
      Written([&](TStream& s) { item.SaveLMF(s, &root, 0, 0, "", nullptr, false, nullptr); });
  EXPECT_EQ(record.rfind("-202 10 0 0 0 ", 0), 0u) << record;

  // The sheet is declared before the document so that it is destroyed after it.
  TLMStyle sheet(nullptr);
  lmftest::TTestLMFRoot doc(&sheet);
  ASSERT_TRUE(lmftest::ReadInto(doc, lmftest::Bytes("-8 1 3 1\r\n" + record)));
  ASSERT_EQ(doc.GetItemCount(), 1);
  auto* read = dynamic_cast<TLMSeqItemInfo*>(doc.GetItem(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->SeqName, L"Fig\"ure");
  EXPECT_EQ(read->GetNumberType(), lmseqUpperRoman);
  EXPECT_TRUE(read->Reset);
  EXPECT_EQ(read->StartFrom, 4);
  EXPECT_EQ(read->FormatString, L"[%s]");

  // Both lines hold numbers, so x1 cannot be converted and must throw. Name, mode and state are
  // made anew for each line, so the first failure cannot influence the second.
  for (int32_t line : {1, 3}) {
    TLMRawByteString name;
    int32_t readType = 0;
    TLMFReadMode mode{};
    TLMFReadState state{};
    bool nameUsed = false;
    EXPECT_THROW(
        item.ReadLMFLine("x1", &root, readType, line, 10, name, mode, state, true, nameUsed),
        EConvertError)
        << line;
  }
}

TEST(SeqItem, DocumentSettersKeepTheListCurrent) {
  TSeqRoot root;
  TLMSeqItemInfo* a = AddSeq(root, L"Fig");
  TLMSeqItemInfo* b = AddSeq(root, L"Fig");
  TLMSeqItemInfo* c = AddSeq(root, L"Fig");
  // Start and reset renumber from the item on.
  EXPECT_TRUE(root.SetItemExtraIntPropertyEx(1, 300, 10));
  // A start value has no effect until the reset flag is set, so b is still 2 here. With the flag
  // on, b becomes 10 and c follows with 11.
  EXPECT_EQ(b->GetText(), L"2");
  EXPECT_TRUE(root.SetItemExtraIntPropertyEx(1, 301, 1));
  EXPECT_EQ(b->GetText(), L"10");
  EXPECT_EQ(c->GetText(), L"11");
  // The number type and the format string change the item's own text.
  EXPECT_TRUE(root.SetItemExtraIntPropertyEx(2, 302, lmseqUpperRoman));
  EXPECT_EQ(c->GetText(), L"XI");
  EXPECT_TRUE(root.SetItemExtraStrPropertyEx(2, 301, L"<%s>"));
  EXPECT_EQ(c->GetText(), L"<XI>");
  // A new name renumbers both names from the item on.
  EXPECT_TRUE(root.SetItemExtraStrPropertyEx(1, 300, L"Tab"));
  // Once b is called Tab, a and c are the two remaining Figs. a stays 1 and c falls from 11 to 2,
  // still shown in Roman numerals inside its format string.
  EXPECT_EQ(a->GetText(), L"1");
  EXPECT_EQ(c->GetText(), L"<II>");
}

TEST(SeqItemTree, ItemsInCellsJoinAfterTheNearestEarlierOne) {
  test::TTreeTestRoot root;
  auto* before = new TLMSeqItemInfo(&root, L"Fig", lmseqDecimal, 0, 0, false);
  root.AddItem(L"", before);
  test::TTestGridItem& grid = test::AppendGrid(root, 3);
  // The last cell is filled before the first one, so insertion order and document order differ.
  // The list must follow the document: late has to move behind early and be renumbered to 3.
  auto* late = new TLMSeqItemInfo(grid.Cells[2].get(), L"Fig", lmseqDecimal, 0, 0, false);
  grid.Cells[2]->AddItem(L"", late);
  auto* early = new TLMSeqItemInfo(grid.Cells[0].get(), L"fig", lmseqDecimal, 0, 0, false);
  grid.Cells[0]->AddItem(L"", early);
  // The root owns the tree's list.
  TLMSeqList* list = root.GetSeqList(false);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Item(0), before);
  EXPECT_EQ(list->Item(1), early);
  EXPECT_EQ(list->Item(2), late);
  EXPECT_EQ(early->GetText(), L"2");
  EXPECT_EQ(late->GetText(), L"3");
}

}  // namespace
}  // namespace lectara
