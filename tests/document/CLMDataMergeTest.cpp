// Merging adjacent items: the merge rules with their checkpoint guarantee, the range merge,
// and the merge that follows reading RTF.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestGridItem.h"
#include "document/CLMDataTestHelpers.h"
#include "platform/Classes.h"

namespace lectara {
namespace {

using test::NewMarkerStandIn;
using test::TTreeTestRoot;

// Adds a pending checkpoint that the next added item takes.
void Anchor(TCustomLMData& data, const wchar_t* name) {
  data.AddNamedCheckpointExTag(name, false, {});
}

// Adds a non-text item that continues the current line. The document takes ownership, so the
// returned pointer is valid only as long as the document keeps the item.
TLMNonTextItemInfo* AppendPicture(TCustomLMData& data) {
  auto picture = std::make_unique<TLMNonTextItemInfo>(&data);
  // A negative style number is what marks an item as non-text; TextOf relies on the same test.
  picture->StyleNo = -3;
  // As with AddNL, -1 means that no new paragraph starts, which makes the picture a merge
  // candidate for the text before it.
  picture->ParaNo = -1;
  TLMNonTextItemInfo* raw = picture.get();
  data.AddItemR({}, picture.release(), true);
  return raw;
}

// One row of the merge table. The vectors texts and anchors run in parallel with the items left
// after merging and need the same length, because the test reads both at the item's index.
struct MergeCase {
  const char* name;
  std::function<void(TTreeTestRoot&)> build;
  std::vector<std::string> texts;     // raw texts after merging ("-" for a non-text item)
  std::vector<std::wstring> anchors;  // checkpoint name of each item after merging ("" none)
};

// Gives non-text items a placeholder, so that one list of strings can describe a mixed document.
std::string TextOf(TCustomLMData& data, int i) {
  return data.GetItem(i)->StyleNo < 0 ? "-" : data.GetItemTextR(i);
}

class CLMDataMergeTest : public testing::TestWithParam<MergeCase> {};

// Builds the document, merges its whole range once, then compares each remaining item with the
// row. The checkpoint count must not change: a merge may move a checkpoint to another item but may
// not drop it.
TEST_P(CLMDataMergeTest, MergesWithoutLosingCheckpoints) {
  TTreeTestRoot root;
  GetParam().build(root);
  // Taken after the build step, since that is what adds the checkpoints.
  const int32_t checkpointsBefore = root.CPCount;
  root.SimpleConcate(0, root.GetItemCount() - 1);
  // Has to stop the test on a mismatch, because the loop below uses the item index to read texts
  // and anchors.
  ASSERT_EQ(root.GetItemCount(), static_cast<int32_t>(GetParam().texts.size()));
  for (int i = 0; i < root.GetItemCount(); ++i) {
    EXPECT_EQ(TextOf(root, i), GetParam().texts[static_cast<size_t>(i)]) << i;
    TLMCPInfo* cp = root.GetItemCheckpoint(i);
    // An item without a checkpoint is compared as an empty name, so rows write "" where none is
    // expected.
    EXPECT_EQ(cp ? cp->Name : L"", GetParam().anchors[static_cast<size_t>(i)]) << i;
    if (cp) {
      // The link must hold in both directions: a checkpoint that moved to another item has to
      // point to its new item, not to the one that was merged away.
      EXPECT_EQ(cp->ItemInfo, root.GetItem(i));
    }
  }
  EXPECT_EQ(root.CPCount, checkpointsBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, CLMDataMergeTest,
                         testing::Values(MergeCase{"OneStyleOneLine",
                                                   [](TTreeTestRoot& d) {
                                                     d.AddNL(L"ab", 0, 0);
                                                     // Paragraph -1 continues the line and the style is
                                                     // the same, so nothing keeps the two texts apart and
                                                     // they become "abcd".
                                                     d.AddNL(L"cd", 0, -1);
                                                   },
                                                   {"abcd"},
                                                   {L""}},
                                         MergeCase{"CheckpointOnTheSecond",
                                                   [](TTreeTestRoot& d) {
                                                     d.AddNL(L"ab", 0, 0);
                                                     // A checkpoint belongs to an item and marks its
                                                     // start. In a merged "abcd" it could no longer stand
                                                     // before "cd", so the texts stay separate.
                                                     Anchor(d, L"cp");
                                                     d.AddNL(L"cd", 0, -1);
                                                   },
                                                   {"ab", "cd"},
                                                   {L"", L"cp"}},
                                         MergeCase{"EmptyTextBeforeAPicture",
                                                   [](TTreeTestRoot& d) {
                                                     // The empty text can go although it has a
                                                     // checkpoint, because the picture has none and
                                                     // begins at the same place. The checkpoint passes to
                                                     // the picture.
                                                     Anchor(d, L"cp");
                                                     d.AddNL(L"", 0, 0);
                                                     AppendPicture(d);
                                                   },
                                                   {"-"},
                                                   {L"cp"}},
                                         MergeCase{"TwoEmptyTextsWithCheckpoints",
                                                   [](TTreeTestRoot& d) {
                                                     // Each item has room for one checkpoint, so two
                                                     // empty texts that both carry one cannot become a
                                                     // single item.
                                                     Anchor(d, L"one");
                                                     d.AddNL(L"", 0, 0);
                                                     Anchor(d, L"two");
                                                     d.AddNL(L"", 0, -1);
                                                   },
                                                   {"", ""},
                                                   {L"one", L"two"}},
                                         MergeCase{"EmptyTextWithCheckpointAfterText",
                                                   [](TTreeTestRoot& d) {
                                                     d.AddNL(L"ab", 0, 0);
                                                     // Being empty is not enough to be merged away:
                                                     // joined to "ab", this item's checkpoint would have
                                                     // to move from after the text to before it.
                                                     Anchor(d, L"cp");
                                                     d.AddNL(L"", 0, -1);
                                                   },
                                                   {"ab", ""},
                                                   {L"", L"cp"}},
                                         MergeCase{"EmptyTextAfterAListMarker",
                                                   [](TTreeTestRoot& d) {
                                                     test::Append(d, NewMarkerStandIn(&d, 0));
                                                     // No checkpoint is involved here. The empty text is
                                                     // kept because the item before it is a list marker,
                                                     // which would otherwise stand alone in its
                                                     // paragraph.
                                                     d.AddNL(L"", 0, -1);
                                                   },
                                                   {"-", ""},
                                                   {L"", L""}},
                                         MergeCase{"EmptyTextsWithoutCheckpoints",
                                                   [](TTreeTestRoot& d) {
                                                     // Merging has to go on after the first pair: the two
                                                     // empty texts and "x" end as one item.
                                                     d.AddNL(L"", 0, 0);
                                                     d.AddNL(L"", 0, -1);
                                                     d.AddNL(L"x", 0, -1);
                                                   },
                                                   {"x"},
                                                   {L""}},
                                         MergeCase{"OnSeparateLines",
                                                   [](TTreeTestRoot& d) {
                                                     d.AddNL(L"ab", 0, 0);
                                                     // Paragraph 0 instead of -1 starts a new paragraph,
                                                     // and that alone keeps two texts of equal style
                                                     // apart.
                                                     d.AddNL(L"cd", 0, 0);
                                                   },
                                                   {"ab", "cd"},
                                                   {L"", L""}},
                                         MergeCase{"DifferentTags",
                                                   [](TTreeTestRoot& d) {
                                                     // Style and line are equal and only the tags differ.
                                                     // One item has one tag, so a merge would lose "t1"
                                                     // or "t2".
                                                     d.AddNLTag(L"ab", 0, 0, L"t1");
                                                     d.AddNLTag(L"cd", 0, -1, L"t2");
                                                   },
                                                   {"ab", "cd"},
                                                   {L"", L""}},
                                         MergeCase{"ConcateProtectedStyle",
                                                   [](TTreeTestRoot& d) {
                                                     TFontInfo* style =
                                                         d.Style->GetTextStyles().Items(1);
                                                     // The protection set is read, extended and written
                                                     // back, so the style's other protection values stay
                                                     // as they were.
                                                     auto protection = style->GetProtection();
                                                     protection.Include(lmprConcateProtect);
                                                     style->SetProtection(protection);
                                                     d.AddNL(L"ab", 1, 0);
                                                     d.AddNL(L"cd", 1, -1);
                                                   },
                                                   {"ab", "cd"},
                                                   {L"", L""}},
                                         MergeCase{"StyleBeyondTheStyleSheet",
                                                   [](TTreeTestRoot& d) {
                                                     d.AddNL(L"ab", 0, 0);
                                                     d.AddNL(L"cd", 0, -1);
                                                     // The items are added with style 0 and changed
                                                     // afterwards, so that adding them works with an
                                                     // existing style. Both then have the same number,
                                                     // which shows that equal numbers are not enough: the
                                                     // style must also exist for its protection to be
                                                     // looked up.
                                                     d.GetItem(0)->StyleNo = 500;
                                                     d.GetItem(1)->StyleNo = 500;
                                                   },
                                                   {"ab", "cd"},
                                                   {L"", L""}}),
                         [](const testing::TestParamInfo<MergeCase>& info) {
                           // GoogleTest makes this a part of the test name, so each row needs a
                           // unique name of letters, digits or underscores.
                           return info.param.name;
                         });

// The empty text starts the second paragraph and carries its page break. When it is merged away,
// the picture must become the paragraph's start and take over the page break, or the picture would
// join the line of "before".
TEST(CLMDataMergeRulesTest, APictureTakesTheParagraphOfTheEmptyTextBeforeIt) {
  TTreeTestRoot root;
  root.AddNL(L"before", 0, 0);
  root.AddNL(L"", 0, 0);
  root.GetItem(1)->SetPageBreakBefore(true);
  TLMNonTextItemInfo* picture = AppendPicture(root);
  // Makes sure the picture begins as a continuation of the line, so the later false can only come
  // from the merge.
  ASSERT_TRUE(picture->GetSameAsPrev());
  root.MassSimpleConcateAll();
  ASSERT_EQ(root.GetItemCount(), 2);
  EXPECT_EQ(root.GetItem(1), picture);
  EXPECT_FALSE(picture->GetSameAsPrev());
  EXPECT_TRUE(picture->GetPageBreakBefore());
}

// The last argument permits merging with non-text items. The same pair is refused without it and
// accepted with it, while a null item is refused even when non-text is allowed.
TEST(CLMDataMergeRulesTest, NonTextItemsMergeOnlyWhenAllowed) {
  TTreeTestRoot root;
  root.AddNL(L"", 0, 0);
  AppendPicture(root);
  EXPECT_FALSE(root.CanConcateItems(0, root.GetItem(0), root.GetItem(1), false, false));
  EXPECT_TRUE(root.CanConcateItems(0, root.GetItem(0), root.GetItem(1), false, true));
  EXPECT_FALSE(root.CanConcateItems(0, nullptr, root.GetItem(1), false, true));
}

TEST(CLMDataMergeRulesTest, IgnoringTheParagraphBoundaryMergesAcrossLines) {
  TTreeTestRoot root;
  root.AddNL(L"ab", 0, 0);
  root.AddNL(L"cd", 0, 0);
  EXPECT_FALSE(root.CanConcateItems(0, root.GetItem(0), root.GetItem(1), false, false));
  // The fourth argument lifts the paragraph rule only; style and tag are equal here, so nothing
  // else stands in the way.
  EXPECT_TRUE(root.CanConcateItems(0, root.GetItem(0), root.GetItem(1), true, false));
}

// ---- Reading RTF ----

// Stands in for the RTF reader: records how it was called and appends "c" on the last line.
class TFakeRTFReader : public TLMRTFReaderProperties {
 public:
  TLMRTFErrorCode ReadFromFile(const std::wstring& AFileName, TCustomLMData* ALMData,
                               bool InsertMode) override {
    Calls.push_back(L"file " + AFileName);
    return Read(ALMData, InsertMode);
  }
  TLMRTFErrorCode ReadFromStream(TStream& /*AStream*/, TCustomLMData* ALMData,
                                 bool InsertMode) override {
    Calls.push_back(L"stream");
    return Read(ALMData, InsertMode);
  }

  std::vector<std::wstring> Calls;
  // The base path as it was during each read. It has to be recorded then, because the document
  // restores the reader's path once a file read is over.
  std::vector<std::wstring> BasePaths;
  // Returned after the text has been added, so an error code here stands for a read that failed
  // part of the way.
  TLMRTFErrorCode Answer = rtf_ec_OK;

 private:
  TLMRTFErrorCode Read(TCustomLMData* data, bool insertMode) {
    // Both load calls must ask for appending and not for insertion.
    EXPECT_FALSE(insertMode);
    BasePaths.push_back(FBasePath);
    // Continues the last line in style 0, which leaves the new text ready to merge with the last
    // old item.
    data->AddNL(L"c", 0, -1);
    return Answer;
  }
};

TEST(CLMDataLoadRTFTest, ReadsThroughTheRootsReaderAndMergesFromTheLastOldItem) {
  TTreeTestRoot root;
  TFakeRTFReader reader;
  // An error is used on purpose: the code must reach the caller unchanged, and the text read
  // before the failure must still be merged.
  reader.Answer = rtf_ec_InvalidHex;
  root.Settings().RTFReadProperties = &reader;
  root.AddNL(L"a", 0, 0);
  root.AddNL(L"b", 0, -1);  // mergeable with "a", but before the last old item
  EXPECT_EQ(root.LoadRTF(L"C:\\docs\\in.rtf"), rtf_ec_InvalidHex);
  ASSERT_EQ(reader.Calls, std::vector<std::wstring>{L"file C:\\docs\\in.rtf"});
  // The reader sees the folder of the file, including the final backslash, and the path is empty
  // again after the read.
  EXPECT_EQ(reader.BasePaths, std::vector<std::wstring>{L"C:\\docs\\"});
  EXPECT_TRUE(reader.FBasePath.empty());
  ASSERT_EQ(root.GetItemCount(), 2);
  EXPECT_EQ(root.GetItemTextR(0), "a");
  // Merging starts at index 1, the last item before the read: "b" and "c" become "bc", while "a"
  // stays separate although it could be merged.
  EXPECT_EQ(root.GetItemTextR(1), "bc");

  TMemoryStream stream;
  // The fake reader ignores the stream's content, so an empty stream is enough and can be used
  // again below. A stream has no folder, so the base path seen during the read is empty.
  EXPECT_EQ(root.LoadRTFFromStream(stream), rtf_ec_InvalidHex);
  EXPECT_EQ(reader.Calls.back(), L"stream");
  EXPECT_TRUE(reader.BasePaths.back().empty());
  EXPECT_EQ(root.GetItemTextR(1), "bcc");

  // A base path the application set is the file's folder during the file's read only.
  reader.SetBasePath(L"D:\\links\\");
  EXPECT_EQ(root.LoadRTF(L"C:\\docs\\in.rtf"), rtf_ec_InvalidHex);
  EXPECT_EQ(reader.BasePaths.back(), L"C:\\docs\\");
  EXPECT_EQ(reader.GetBasePath(), L"D:\\links\\");
  EXPECT_EQ(root.LoadRTFFromStream(stream), rtf_ec_InvalidHex);
  // For a stream nothing replaces the application's path, so the reader sees it as it was set.
  EXPECT_EQ(reader.BasePaths.back(), L"D:\\links\\");
}

// With no reader set, both load calls answer rtf_ec_Assertion and leave the document's one item as
// it was.
TEST(CLMDataLoadRTFTest, WithoutReaderSettingsNothingIsRead) {
  TTreeTestRoot root;
  root.AddNL(L"a", 0, 0);
  TMemoryStream stream;
  EXPECT_EQ(root.LoadRTF(L"x.rtf"), rtf_ec_Assertion);
  EXPECT_EQ(root.LoadRTFFromStream(stream), rtf_ec_Assertion);
  EXPECT_EQ(root.GetItemCount(), 1);
}

TEST(CLMDataLoadRTFTest, ASubDocumentReadsThroughItsRoot) {
  TTreeTestRoot root;
  TFakeRTFReader reader;
  // Set on the root alone; the cell has to find it through the document tree.
  root.Settings().RTFReadProperties = &reader;
  test::TTestGridItem::Register();
  test::TTestCellData& cell = *test::AppendGrid(root, 1).Cells[0];
  cell.AddNL(L"in cell ", 0, 0);
  EXPECT_EQ(cell.LoadRTF(L"a.rtf"), rtf_ec_OK);
  // The text read lands in the cell that asked, not in the root, and is merged there: "in cell "
  // and "c" leave one item.
  ASSERT_EQ(cell.GetItemCount(), 1);
  EXPECT_EQ(cell.GetItemTextR(0), "in cell c");
}

}  // namespace
}  // namespace lectara
