// The LMF writer: exact bytes of small documents, grouping of text paragraphs, selections and
// pages, document-level sections, damaged item text, failing streams and what the writer puts
// back, sub-document blocks, progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/FailingStream.h"
#include "document/CLMData.LMFWriter.h"
#include "document/CLMData.LayoutInfo.h"
#include "document/LMFMisc.h"
#include "document/LMFWriteSupport.h"
#include "document/LMMarkerItem.h"
#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMStr.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

using namespace std::string_literals;

namespace lectara::lmftest {
namespace {

// Pins down the bytes the LMF writer produces and the state it leaves behind. Each test fills Doc,
// picks options, a scope or a range, saves to memory and compares the text, often with control
// bytes made visible. Some tests read the result back into a second root to show that the reader
// accepts it. The fixture starts with non-Unicode styles and no options, so a plain save holds
// just the version record and the item records, and each test switches on what it examines.
class LMFWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterWriteTestItems();
    SetUnicodeStyles(Sheet, false);
    Doc.LMFOptions = {};
  }
  std::string Save(TLMFSaveScope scope = lmfss_Full, bool* ok = nullptr) {
    return SaveBytes(Doc, scope, true, ok);
  }
  // "Title" (Heading, Centered), "Hello " + "world" (Keywords) on one line, two more paragraphs.
  void BuildTitleDocument() {
    Doc.AddNL(L"Title", 1, 1);
    Doc.AddNL(L"Hello ", 0, 0);
    Doc.AddNL(L"world", 3, -1);
    Doc.AddNL(L"Second line", 0, 0);
    Doc.AddNL(L"Third", 0, 0);
  }
  // A Unicode text of raw UTF-16 bytes.
  void AddUnicode(const std::string& utf16, int32_t style, int32_t para) {
    Doc.AddNLR(utf16, style, para);
  }

  // Declared before Doc, which holds its address: members are destroyed in reverse order, so the
  // sheet outlives the document.
  TLMStyle Sheet{nullptr};
  TTestWriteRoot Doc{&Sheet};
};

// ---- Exact bytes ---------------------------------------------------------------------------

TEST_F(LMFWrite, TitleDocumentAsText) {
  // A header starts with the style, the number of text lines, the paragraph and the options.
  // "world" continues its line, hence paragraph -1 and option 1. The last two paragraphs agree in
  // style, paragraph and options, so one header with count 2 covers both.
  BuildTitleDocument();
  EXPECT_EQ(Show(Save()),
            "-8 1 3 1⏎\n"
            "1 1 1 0 0 0⏎\n"
            "Title⏎\n"
            "0 1 0 0 0 0⏎\n"
            "Hello ⏎\n"
            "3 1 -1 1 0 0⏎\n"
            "world⏎\n"
            "0 2 0 0 0 0⏎\n"
            "Second line⏎\n"
            "Third⏎\n");
  EXPECT_EQ(Doc.BeforeSaving, 1);
}

TEST_F(LMFWrite, UnicodeStylesAsHexAndAsRawLines) {
  // Unicode text sets option 8, and a fifth field of 3 marks hex lines: the five letters of
  // "Title" are 10 bytes, or 20 digits. "world" also continues a line, so its options are 1 + 8 =
  // 9.
  SetUnicodeStyles(Sheet, true);
  BuildTitleDocument();
  const std::string text = Save();
  EXPECT_NE(text.find("1 1 1 8 3 0\r\n5400690074006C006500\r\n"), std::string::npos) << Show(text);
  EXPECT_NE(text.find("3 1 -1 9 3 0\r\n77006F0072006C006400\r\n"), std::string::npos) << Show(text);

  Doc.LMFOptions.Include(lmfoSaveBinary);
  const std::string binary = Save();
  // The slices below add up to 46: 10 bytes of version record, 13 of header, 10 of text plus 2 for
  // U+2029, then the 11 characters of the next header. The assertion keeps substr from starting
  // past the end.
  ASSERT_GE(binary.size(), 46u);
  EXPECT_EQ(SpacedHex(binary.substr(10, 13)), "31 20 31 20 31 20 38 20 30 20 30 0D 0A");
  EXPECT_EQ(SpacedHex(binary.substr(23, 12)), "54 00 69 00 74 00 6C 00 65 00 29 20");
  // The next header follows the U+2029 at once.
  EXPECT_EQ(binary.substr(35, 11), "0 1 0 8 0 0");
}

TEST_F(LMFWrite, CheckpointAndHyperlink) {
  // A checkpoint is not an item of its own: it is written before the item that follows it, and
  // "the site" is therefore item 1, not 2. The tag fills the sixth header field in quotes, and a
  // hint adds a seventh.
  Doc.AddNamedCheckpointExTag(L"top", false, L"");
  Doc.AddNLR("See ", 0, 0);
  Doc.AddNLRTag("the site", 4, -1, L"https://example.com/");
  Doc.GetItem(1)->SetHint(L"Open site");
  Doc.AddNLR(".", 0, -1);
  EXPECT_EQ(Show(Save()),
            "-8 1 3 1⏎\n"
            "-2 1 0 0 0 0 0 0⏎\n"
            "top⏎\n"
            "0 1 0 0 0 0⏎\n"
            "See ⏎\n"
            "4 1 -1 1 0 \"https://example.com/\" \"Open site\"⏎\n"
            "the site⏎\n"
            "0 1 -1 1 0 0⏎\n"
            ".⏎\n");
}

TEST_F(LMFWrite, DocumentLevelSections) {
  // Sections start with -9, then their line count, and end with their kind: 5 for the properties,
  // 7 for the parameters, 9 for the units. The parameter section appears even with nothing to
  // store, with a count of 0.
  Doc.AddNLR("x", 0, 0);
  const std::string body = "0 1 0 0 0 0\r\nx\r\n";
  Doc.LMFOptions.Include(lmfoSaveDocProperties);
  EXPECT_EQ(Save(), "-8 1 3 1\r\n-9 0 0 0 0 0 7\r\n" + body);
  // Only the outermost document writes them.
  EXPECT_EQ(SaveBytes(Doc, lmfss_Full, false), "-8 1 3 1\r\n" + body);
  Sheet.Units = lmstuTwips;
  EXPECT_EQ(Save(), "-8 1 3 1\r\n-9 1 0 0 0 0 9\r\n1\r\n-9 0 0 0 0 0 7\r\n" + body);
  // Back to pixels, so the units section disappears again from the last expectation.
  Sheet.Units = lmstuPixels;
  // The line break inside the property would split its line in the file, so CR and LF are written
  // as bytes 1 and 2 and the section still counts one line.
  Doc.DocProperties.Add(L"Author=A\r\nB");
  Doc.GetDocParameters(true)->SetTitle(L"T");
  // Taken from the parameters' own writer, so this test checks where the section stands and its
  // line count without repeating its format.
  const std::string params = [&] {
    TMemoryStream s;
    Doc.Params()->SaveToLMF(s);
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
  }();
  EXPECT_EQ(Save(),
            "-8 1 3 1\r\n-9 1 0 0 0 0 5\r\nAuthor=A\x01\x02"
            "B\r\n-9 " +
                std::to_string(Doc.Params()->GetLMFLineCount()) + " 0 0 0 0 7\r\n" + params + body);
}

TEST_F(LMFWrite, EmptyDocumentIsAnEmptyStream) {
  // Turns on the low 19 option bits to show that no option makes an empty document write anything,
  // not even the version record. The save still succeeds, but DoBeforeSaving is not called.
  Doc.LMFOptions = TLMFOptions::FromBits(0x7FFFF);
  bool ok = false;
  EXPECT_EQ(Save(lmfss_Full, &ok), "");
  EXPECT_TRUE(ok);
  EXPECT_EQ(Doc.BeforeSaving, 0);
}

TEST_F(LMFWrite, StyleNamesForRealStylesNumbersOtherwise) {
  Doc.LMFOptions.Include(lmfoUseStyleNames);
  Doc.AddNLR("a", 1, 1);
  Doc.AddNLR("b", 2147483647, -1);
  // Names for real styles; the paragraph's default text style and -1 stay numbers.
  const std::string bytes = Save();
  EXPECT_EQ(bytes,
            "-8 1 3 1\r\n\"Heading\" 1 \"Centered\" 0 0 0\r\na\r\n2147483647 1 -1 1 0 0\r\nb\r\n")
      << Show(bytes);
}

// ---- Grouping ------------------------------------------------------------------------------

TEST_F(LMFWrite, GroupingOfOneItemParagraphs) {
  // One case of the table: Change alters the middle one of three equal paragraphs, and Headers
  // lists the records the writer must then produce.
  struct Row {
    const char* Name;
    void (*Change)(TTestWriteRoot& doc);  // applied to item 1 (b) of a, b, c
    const char* Headers;                  // the item records' headers, "|" between
  };
  // Paragraphs share a record only while nothing in their headers differs. A checkpoint before b
  // splits off a, yet b and c still agree and give a count of 2. Two line breaks group in the same
  // way, with paragraph -1 and option 4.
  const Row rows[] = {
      {"alike", [](TTestWriteRoot&) {}, "0 3 0 0 0 0"},
      {"tag", [](TTestWriteRoot& d) { d.GetItem(1)->SetTag(L"t"); },
       "0 1 0 0 0 0|0 1 0 0 0 \"t\"|0 1 0 0 0 0"},
      {"hint", [](TTestWriteRoot& d) { d.GetItem(1)->SetHint(L"h"); },
       "0 1 0 0 0 0|0 1 0 0 0 0 \"h\"|0 1 0 0 0 0"},
      {"checkpoint", [](TTestWriteRoot& d) { d.InsertCheckpoint(1, L"", L"cp", false); },
       "0 1 0 0 0 0|-2 1 0 0 0 0 0 0|0 2 0 0 0 0"},
      {"options", [](TTestWriteRoot& d) { d.GetItem(1)->SetClearLeft(true); },
       "0 1 0 0 0 0|0 1 0 16 0 0|0 1 0 0 0 0"},
      {"paragraph style", [](TTestWriteRoot& d) { d.GetItem(1)->ParaNo = 1; },
       "0 1 0 0 0 0|0 1 1 0 0 0|0 1 0 0 0 0"},
      {"text style", [](TTestWriteRoot& d) { d.GetItem(1)->StyleNo = 3; },
       "0 1 0 0 0 0|3 1 0 0 0 0|0 1 0 0 0 0"},
      {"continuing item", [](TTestWriteRoot& d) { d.GetItem(1)->SetSameAsPrev(true); },
       "0 1 0 0 0 0|0 1 -1 1 0 0|0 1 0 0 0 0"},
      {"line breaks group among themselves",
       [](TTestWriteRoot& d) {
         d.GetItem(1)->SetBR(true);
         d.GetItem(2)->SetBR(true);
       },
       "0 1 0 0 0 0|0 2 -1 4 0 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Doc serves all rows, so the previous row's items have to go first.
    Doc.Clear();
    for (const char* t : {"a", "b", "c"}) Doc.AddNLR(t, 0, 0);
    row.Change(Doc);
    std::string headers;
    const std::string bytes = Save();
    size_t pos = bytes.find("\r\n") + 2;  // after the version record
    while (pos < bytes.size()) {
      const size_t end = bytes.find("\r\n", pos);
      const std::string header = bytes.substr(pos, end - pos);
      headers += (headers.empty() ? "" : "|") + header;
      // The second number of a header tells how many text lines follow, and those are skipped to
      // reach the next header: "0 3 0 0 0 0" skips a, b and c. This works because the texts here
      // are plain lines ending in CR LF; raw Unicode or binary blocks could not be walked this
      // way.
      int lines = 0;
      sscanf(header.c_str(), "%*d %d", &lines);
      pos = end + 2;
      for (int i = 0; i < lines; ++i) pos = bytes.find("\r\n", pos) + 2;
    }
    EXPECT_EQ(headers, row.Headers) << Show(bytes);
  }
}

// ---- Faults mended -------------------------------------------------------------------------

TEST_F(LMFWrite, ParagraphSeparatorInUnicodeTextGoesAsHexInBinaryFiles) {
  SetUnicodeStyles(Sheet, true);
  Doc.LMFOptions.Include(lmfoSaveBinary);
  // Raw Unicode text ends at U+2029, so a text that contains this character would be cut short
  // there. Such an item falls back to hex with fifth field 3 even in a binary file. The literal is
  // split because "b" would otherwise be read as part of the \x20 escape.
  AddUnicode(
      "a\0\x29\x20"
      "b\0"s,
      0, 0);
  const std::string bytes = Save();
  EXPECT_EQ(Show(bytes), "-8 1 3 1⏎\n0 1 0 8 3 0⏎\n610029206200⏎\n");
  TLMStyle sheet2(nullptr);
  TTestWriteRoot back(&sheet2);
  ASSERT_TRUE(ReadInto(back, Bytes(bytes)));
  EXPECT_EQ(Dump(back), "0/0/8:a\\u2029b");
}

TEST_F(LMFWrite, PendingCheckpointAfterTextIsWrittenLast) {
  Doc.AddNLR("Hello", 0, 0);
  // No item follows to carry this checkpoint, so it stays pending and is written after the last
  // text. The 1 in its seventh field is the RaiseEvent flag, and reading restores it as pending,
  // not attached to "Hello".
  Doc.AddNamedCheckpointExTag(L"end", true, L"");
  const std::string bytes = Save();
  EXPECT_EQ(Show(bytes), "-8 1 3 1⏎\n0 1 0 0 0 0⏎\nHello⏎\n-2 1 0 0 0 0 1 0⏎\nend⏎\n");
  TLMStyle sheet2(nullptr);
  TTestWriteRoot back(&sheet2);
  ASSERT_TRUE(ReadInto(back, Bytes(bytes)));
  ASSERT_NE(back.NotAddedCP, nullptr);
  EXPECT_EQ(back.NotAddedCP->Name, L"end");
  EXPECT_TRUE(back.NotAddedCP->RaiseEvent);
}

TEST_F(LMFWrite, ZeroCharactersAreQuestionMarksAndDamagedUnicodeFailsTheSave) {
  // The s suffix keeps the embedded zero, which a plain C string would end at.
  Doc.AddNLR("a\0b"s, 0, 0);
  EXPECT_EQ(Show(Save()), "-8 1 3 1⏎\n0 1 0 0 0 0⏎\na?b⏎\n");
  SetUnicodeStyles(Sheet, true);
  Doc.Clear();
  // The same replacement works on whole UTF-16 units: 0000 becomes 003F, written low byte first as
  // 3F00.
  Doc.AddNLR("a\0\0\0"s, 0, 0);
  EXPECT_EQ(Show(Save()), "-8 1 3 1⏎\n0 1 0 8 3 0⏎\n61003F00⏎\n");
  Doc.GetItem(0)->ItemText = "a\0b"s;  // half a code unit
  // Three bytes cannot be UTF-16, so both the hex and the raw form must refuse the item, and its
  // bytes must not appear in the partial output.
  for (const bool binary : {false, true}) {
    if (binary) Doc.LMFOptions.Include(lmfoSaveBinary);
    bool ok = true;
    const std::string bytes = Save(lmfss_Full, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(bytes.find("a\0b"s), std::string::npos);
  }
}

TEST_F(LMFWrite, AFailingStreamAnswersFalseAndPutsEverythingBack) {
  Doc.LMFOptions = TLMFOptions{lmfoSaveTextStyles, lmfoSaveParaStyles, lmfoSaveBack,
                               lmfoSaveDocProperties, lmfoSaveBinary};
  Doc.AddNLR("Hello", 0, 0);
  Doc.AddNLR("world", 0, 0);
  Sheet.IgnoreStyleTemplates = false;
  // The address serves only as a recognizable value to compare after each save.
  TPersistent* const listData = reinterpret_cast<TPersistent*>(&Sheet);
  Sheet.GetListStyles().FLMData = listData;
  const size_t whole = SaveBytes(Doc).size();
  // Every limit is below the full size, so each pass has to fail somewhere; steps of 7 move that
  // point through the sections, headers and texts. A single failure per pass shows that nothing
  // more is written after the first error, and the checks below show that the sheet and the
  // options are restored wherever it struck.
  for (size_t limit = 0; limit < whole; limit += 7) {
    SCOPED_TRACE(limit);
    test::TFailingWriteStream stream(static_cast<int64_t>(limit));
    EXPECT_FALSE(
        Doc.SaveLMFToStreamEx(stream, lmfss_Full, clNone, nullptr, nullptr, true, nullptr));
    EXPECT_EQ(stream.Failures(), 1);
    EXPECT_FALSE(Sheet.IgnoreStyleTemplates);
    EXPECT_EQ(Sheet.GetListStyles().FLMData, listData);
    EXPECT_TRUE(Doc.LMFOptions.Contains(lmfoSaveBack));
  }
  // The sub-document block lets the stream's error pass and turns lmfoSaveBack back on.
  test::TFailingWriteStream stream(10);
  EXPECT_THROW(Doc.SaveLMFSubDocBlock(stream), EWriteError);
  EXPECT_TRUE(Doc.LMFOptions.Contains(lmfoSaveBack));
}

TEST_F(LMFWrite, AFileThatCannotBeCreatedAnswersFalse) {
  Doc.AddNLR("x", 0, 0);
  EXPECT_FALSE(Doc.SaveLMF(L"Z:\\no such folder\\x.lmf", false, clNone, nullptr, nullptr, true));
  wchar_t dir[MAX_PATH], name[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
  // With a unique number of 0 this call also creates the file, so the save below replaces an
  // existing one.
  ASSERT_NE(::GetTempFileNameW(dir, L"lmw", 0, name), 0u);
  EXPECT_TRUE(Doc.SaveLMF(name, false, clNone, nullptr, nullptr, true));
  TFileStream back(name, fmOpenRead);
  // 10 bytes of version record, 13 of header and 3 for "x" with its line end.
  EXPECT_EQ(back.GetSize(), 26);
  ::DeleteFileW(name);
}

// ---- Selections and pages ------------------------------------------------------------------

TEST_F(LMFWrite, SelectionFromTheMiddleOfOneParagraphToTheMiddleOfTheNext) {
  Doc.AddNLR("Hello", 0, 1);
  Doc.AddNLR("World", 0, 1);
  // Offsets count from 1 and the end is exclusive: start 3 leaves "llo" of "Hello", end 3 leaves
  // "Wo" of "World". The cut first paragraph is written with paragraph -1, while the second begins
  // inside the selection and keeps its style 1.
  Doc.Selection = TSaveBounds{0, 1, 3, 3};
  EXPECT_EQ(Show(Save(lmfss_Selection)), "-8 1 3 1⏎\n0 1 -1 0 0 0⏎\nllo⏎\n0 1 1 0 0 0⏎\nWo⏎\n");
  EXPECT_EQ(Doc.BeforeSaving, 0);
  // Inside one item; nothing selected.
  Doc.Selection = TSaveBounds{1, 1, 2, 4};
  EXPECT_EQ(Show(Save(lmfss_Selection)), "-8 1 3 1⏎\n0 1 -1 0 0 0⏎\nor⏎\n");
  // The default range of -1 to -1 still gives a version record, unlike saving an empty document.
  Doc.Selection = TSaveBounds{};
  EXPECT_EQ(Show(Save(lmfss_Selection)), "-8 1 3 1⏎\n");
}

// A selection that ends just before a paragraph's first tab ends with that paragraph's break:
// the tab's empty part is written in the encoding of the paragraph's default text style, where
// the tab's style 2147483647 points, and reads back with no conversion to report.
TEST_F(LMFWrite, ASelectionEndingBeforeATabOfTheParagraphsDefaultStyleKeepsItsEncoding) {
  SetUnicodeStyles(Sheet, true);
  Doc.AddNL(L"Hi", 0, 0);
  Doc.AddTab(LMDefaultParaTextStyle, 1);
  Doc.AddNL(L"x", 0, -1);
  // Last is 1 with end offset 0, so the tab is part of the range but contributes an empty text: a
  // full header followed by a blank line.
  Doc.Selection = TSaveBounds{0, 1, 0, 0};
  const std::string bytes = Save(lmfss_Selection);
  EXPECT_EQ(Show(bytes), "-8 1 3 1⏎\n0 1 0 8 3 0⏎\n48006900⏎\n2147483647 1 1 8 3 0⏎\n⏎\n");
  TLMStyle sheet2(nullptr);
  // The reading sheet is Unicode too, so only a wrongly marked empty part would make the reader
  // report a conversion.
  SetUnicodeStyles(sheet2, true);
  TTestWriteRoot back(&sheet2);
  ASSERT_TRUE(ReadInto(back, Bytes(bytes)));
  EXPECT_FALSE(back.GetLMFWarnings().Contains(lmfwConvToUnicode));
}

// The paragraph follows a style template its default text style does not know: the save reads
// that style's encoding and leaves the style sheet as it was.
TEST_F(LMFWrite, AnEmptyPartInATemplatedParagraphAddsNoStyle) {
  SetUnicodeStyles(Sheet, true);
  TLMStyleTemplate* normal = Sheet.GetStyleTemplates().Add();
  normal->SetName(L"Normal");
  Sheet.GetParaStyles().Items(1)->SetStyleTemplateId(normal->GetId());
  Sheet.GetParaStyles().Items(1)->SetDefStyleNo(1);
  Doc.Settings().UseStyleTemplates = true;
  Doc.AddNL(L"Hi", 0, 0);
  Doc.AddTab(LMDefaultParaTextStyle, 1);
  Doc.AddNL(L"x", 0, -1);
  // Taken before the save, because a writer that resolved the style by adding a combined one would
  // show up as a larger count.
  const int32_t styles = Sheet.GetTextStyles().Count();
  Doc.Selection = TSaveBounds{0, 1, 0, 0};
  EXPECT_EQ(Show(Save(lmfss_Selection)),
            "-8 1 3 1⏎\n0 1 0 8 3 0⏎\n48006900⏎\n2147483647 1 1 8 3 0⏎\n⏎\n");
  EXPECT_EQ(Sheet.GetTextStyles().Count(), styles);
}

TEST_F(LMFWrite, PagesWriteTheParagraphStyleAndTheAbortedFlags) {
  Doc.AddNLR("one ", 0, 1);
  Doc.AddNLR("two", 0, -1);
  Doc.AddNLR("three", 0, 1);
  Doc.LMFOptions.Include(lmfoSaveLayout);
  Doc.LMFOptions.Include(lmfoSaveDocProperties);
  // The page begins with the continuing item and ends inside "three".
  Doc.Page = TSaveBounds{1, 2, 1, 3};
  TLMLayoutInfo layout;
  const std::string bytes = SaveBytes(Doc, lmfss_Page, true, nullptr, &layout);
  EXPECT_EQ(layout.FirstParaAborted, 1);
  EXPECT_EQ(layout.LastParaAborted, 1);
  TMemoryStream hex;
  // Rendered after the save, because the save is what sets the two aborted flags in layout.
  layout.SaveTextToStream(hex, false);
  const std::string layoutLine(static_cast<const char*>(hex.Memory()),
                               static_cast<size_t>(hex.GetSize()));
  EXPECT_EQ(Show(bytes), Show("-8 1 3 1\r\n-9 2 0 0 0 0 3\r\n\r\n" + layoutLine +
                              "0 1 1 1 0 0\r\ntwo\r\n0 1 1 0 0 0\r\nth\r\n"));
  // The whole document in a page save keeps ParaNo -1 and writes no layout flags.
  TLMLayoutInfo full;
  SaveBytes(Doc, lmfss_FullInPage, true, nullptr, &full);
  EXPECT_EQ(full.FirstParaAborted, 0);
}

TEST_F(LMFWrite, FullInPageWhileTheRootSavesAPage) {
  Doc.AddNLR("x", 0, 0);
  EXPECT_EQ(Doc.GetLMFSaveScope(false), lmfss_Full);
  // Set by hand to imitate a root that is busy saving a page; the same call then answers
  // lmfss_FullInPage. The bytes stay those of a full save, 10 + 13 + 3 = 26.
  Doc.State.Include(lmstSavingPage);
  EXPECT_EQ(Doc.GetLMFSaveScope(false), lmfss_FullInPage);
  TMemoryStream s;
  EXPECT_TRUE(Doc.SaveLMFToStream(s, false, clNone, nullptr, nullptr, true));
  EXPECT_EQ(s.GetSize(), 26);
  Doc.State.Exclude(lmstSavingPage);
}

TEST_F(LMFWrite, ASelectionInsideAChosenSubDocumentIsThatDocumentsSelection) {
  Doc.AddNL(L"outer", 0, 0);
  TTestSubDoc cell(&Doc);
  cell.AddNL(L"inner", 3, 1);
  Doc.Chosen = &cell;
  // These bounds would cover all of "outer" if Chosen were ignored. The cell writes a complete
  // document of its own, which is why a second version record appears. A full save pays no
  // attention to Chosen.
  Doc.Selection = TSaveBounds{0, 0, 1, 6};
  // The version record of the outer document stays before the cell's records.
  EXPECT_EQ(Show(Save(lmfss_Selection)), "-8 1 3 1⏎\n-8 1 3 1⏎\n3 1 1 0 0 0⏎\ninner⏎\n");
  EXPECT_EQ(Show(Save()), "-8 1 3 1⏎\n0 1 0 0 0 0⏎\nouter⏎\n");
}

TEST_F(LMFWrite, StyleTemplateNamesOnly) {
  Doc.UseTemplates = true;
  Doc.LMFOptions =
      TLMFOptions{lmfoSaveTextStyles, lmfoSaveParaStyles, lmfoSaveStyleTemplatesOnlyNames};
  TLMStyleTemplate* body = Sheet.GetStyleTemplates().Add();
  // The line break in the name becomes bytes 1 and 2, as in document properties, and the accented
  // letter is written as UTF-8, C3 A9. The section has two lines per template, the name and its
  // id.
  body->SetName(L"Body\r\n\u00e9");
  Doc.AddNL(L"x", 0, 0);
  const std::string bytes = Save();
  const std::string names =
      "-9 2 0 0 0 0 11\r\nBody\x01\x02\xC3\xA9\r\n" + std::to_string(body->GetId()) + "\r\n";
  EXPECT_EQ(bytes.substr(10, names.size()), names);
  // The text and paragraph style sections follow.
  EXPECT_EQ(bytes.substr(10 + names.size(), 15), "-9 2 0 0 0 0 1\r");
}

// ---- List markers ---------------------------------------------------------------------------

class LMFWriteMarkers : public LMFWrite {
 protected:
  // Builds a list paragraph: a marker of list 2, level 1, starting from 1 without reset, then
  // "Hello" on the same line, then an ordinary paragraph. The counter of 7 differs from the start
  // value of 1, so the expected bytes reveal which of the two was written.
  void SetUp() override {
    LMFWrite::SetUp();
    Marker = new TLMMarkerItemInfo(&Doc, 2, 1, 1, false);
    Doc.AddItemR("", Marker);
    // Added without registering it in the marker list: the number stays as set.
    Marker->Counter = 7;
    Doc.AddNL(L"Hello", 0, -1);
    Doc.AddNL(L"World", 0, 0);
  }
  TLMMarkerItemInfo* Marker = nullptr;
};

TEST_F(LMFWriteMarkers, ASelectionInsideAListParagraphStartsWithItsMarker) {
  // The selection begins at item 1, yet the marker, item 0, is written first so that the text
  // stays in its list. It keeps its own start value 1 and reset 0.
  Doc.Selection = TSaveBounds{1, 2, 1, 3};
  EXPECT_EQ(Show(Save(lmfss_Selection)),
            "-8 1 3 1⏎\n-11 0 0 0 0 0 2 1 1 0⏎\n0 1 -1 1 0 0⏎\nHello⏎\n0 1 0 0 0 0⏎\nWo⏎\n");
}

TEST_F(LMFWriteMarkers, PagesSaveMarkersWithTheirNumberAndPutItBack) {
  // For a page the marker is written with its current number 7 and reset 1. StartFrom and Reset
  // are changed only for the duration of the save, which the checks below confirm.
  Doc.Page = TSaveBounds{0, 2, 0, 6};
  EXPECT_EQ(Show(Save(lmfss_Page)),
            "-8 1 3 1⏎\n-11 0 0 0 0 0 2 1 7 1⏎\n0 1 -1 1 0 0⏎\n"
            "Hello⏎\n0 1 0 0 0 0⏎\nWorld⏎\n");
  EXPECT_EQ(Marker->StartFrom, 1);
  EXPECT_FALSE(Marker->Reset);
  // Also after a failing write.
  test::TFailingWriteStream stream(20);
  EXPECT_FALSE(Doc.SaveLMFToStreamEx(stream, lmfss_Page, clNone, nullptr, nullptr, true, nullptr));
  EXPECT_EQ(Marker->StartFrom, 1);
  EXPECT_FALSE(Marker->Reset);
  // A page that begins inside the list paragraph records the marker's list and level.
  Doc.Page = TSaveBounds{1, 2, 3, 6};
  TLMLayoutInfo layout;
  SaveBytes(Doc, lmfss_Page, true, nullptr, &layout);
  EXPECT_EQ(layout.FirstParaAborted, 1);
  EXPECT_EQ(layout.FirstMarkerListNo, 2);
  EXPECT_EQ(layout.FirstMarkerLevel, 1);
}

// ---- Sub-documents, extra documents, progress ----------------------------------------------

TEST_F(LMFWrite, SubDocumentBlockHoldsItsLengthAndNoBackground) {
  auto* item = new TTestSavingBlockItem(&Doc);
  item->StyleNo = SavingBlockItemStyleNo;
  item->Sub = std::make_unique<TTestSubDoc>(&Doc);
  item->Sub->AddNLR("inner", 0, 0);
  Doc.AddItemR("block", item);
  // Turned on in the root to show that the block carries no background all the same, and that the
  // option is on again afterwards.
  Doc.LMFOptions.Include(lmfoSaveBack);
  TMemoryStream block;
  item->Sub->SaveLMFSubDocBlock(block);
  const std::string bytes(static_cast<const char*>(block.Memory()),
                          static_cast<size_t>(block.GetSize()));
  // 10 + 13 + 7 = 30 bytes, the 1E in front of it; the length is stored low byte first and does
  // not count its own four bytes.
  const std::string inner = "-8 1 3 1\r\n0 1 0 0 0 0\r\ninner\r\n";
  EXPECT_EQ(bytes, std::string("\x1E\0\0\0", 4) + inner);
  EXPECT_TRUE(Doc.LMFOptions.Contains(lmfoSaveBack));
}

TEST_F(LMFWrite, ExtraDocumentsAsHexOrBinary) {
  TLMStyle sheet2(nullptr);
  SetUnicodeStyles(sheet2, false);
  // The extra document has its own sheet and options, so both are set to match the plain settings
  // of the fixture.
  TTestLMFRoot extra(&sheet2);
  extra.LMFOptions = {};
  extra.AddNLR("e", 0, 0);
  Doc.ExtraDocuments.AddObject(L"Notes", &extra);
  Doc.AddNLR("x", 0, 0);
  const std::string inner = "-8 1 3 1\r\n0 1 0 0 0 0\r\ne\r\n";
  const std::string body = "0 1 0 0 0 0\r\nx\r\n";
  // The section of kind 8 has two lines, the name and the document. As text the whole inner file
  // is hex; in a binary file the fifth field is 2 and the raw bytes follow a length of 1A, 26,
  // with no line end after them.
  EXPECT_EQ(Save(), "-8 1 3 1\r\n-9 2 0 0 0 0 8\r\nNotes\r\n" + BytesToHex(inner) + "\r\n" + body);
  Doc.LMFOptions.Include(lmfoSaveBinary);
  EXPECT_EQ(Save(), "-8 1 3 1\r\n-9 2 0 0 2 0 8\r\nNotes\r\n" + std::string("\x1A\0\0\0", 4) +
                        inner + body);
  // A selection writes none.
  Doc.Selection = TSaveBounds{0, 0, 1, 2};
  EXPECT_EQ(Save(lmfss_Selection), "-8 1 3 1\r\n" + body);
}

TEST_F(LMFWrite, ProgressAbove1000Items) {
  std::vector<int> stages;
  std::vector<int> percents;
  Doc.OnProgress = [&](TLMLongOperation op, TLMProgressStage stage, uint8_t percent) {
    EXPECT_EQ(op, lmloLMFWrite);
    stages.push_back(stage);
    if (stage == lmpstgRunning) percents.push_back(percent);
  };
  Doc.LMFOptions = LMDefaultLMFOptions;  // the viewer's options
  // 1001 items are the largest document that stays silent; one more item starts the reports.
  for (int i = 0; i < 1001; ++i) Doc.AddNLR("x", 0, 0);
  Save();
  EXPECT_TRUE(stages.empty());  // 1000 steps: no report
  Doc.AddNLR("y", 0, 0);
  Save();
  // Guards front and back below, and asks for at least one report between the start and the end.
  ASSERT_GE(stages.size(), 3u);
  EXPECT_EQ(stages.front(), lmpstgStarting);
  EXPECT_EQ(stages.back(), lmpstgEnding);
  // Strictly rising values mean that no percentage is reported twice, even though there are more
  // steps than percentages.
  for (size_t i = 1; i < percents.size(); ++i) EXPECT_GT(percents[i], percents[i - 1]);
  EXPECT_EQ(percents.back(), 100);
  // Only the outermost document reports.
  stages.clear();
  SaveBytes(Doc, lmfss_Full, false);
  EXPECT_TRUE(stages.empty());
}

}  // namespace
}  // namespace lectara::lmftest
