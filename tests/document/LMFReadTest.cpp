// The LMF reader: records, lines, paragraphs, checkpoints, text conversions, damaged input,
// nested sub-document blocks, appending, progress, and the entry points' answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CLMData.LMFReader.h"
#include "document/LMFReadSupport.h"
#include "document/LMRootData.h"
#include "foundation/LMFMisc.Hex.h"
#include "platform/Classes.h"
#include "platform/Filer.h"
#include "platform/Win32.h"

using namespace std::string_literals;

namespace lectara::lmftest {
namespace {

class LMFRead : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestItems();
    TFontInfos& styles = Sheet.GetTextStyles();
    for (int i = 0; i < styles.Count(); ++i) styles.Items(i)->SetUnicode(false);
  }
  bool Read(const std::string& bytes, bool loading = true, int32_t index = 0) {
    return ReadInto(Doc, Bytes(bytes), loading, index);
  }
  void AddOption(TLMFOption option) { Doc.LMFOptions.Include(option); }

  TLMStyle Sheet{nullptr};
  TTestLMFRoot Doc{&Sheet};
};

// ---- Records and lines --------------------------------------------------------------------

struct TRecordCase {
  const char* Name;
  std::string Bytes;
  bool Ok;
  const char* Items;
  TLMFWarnings Warnings;
};

const std::vector<TRecordCase>& RecordCases() {
  static const std::vector<TRecordCase> cases = {
      {"empty stream", "", true, "", {}},
      {"version record only", "-8 1 3 1\r\n", true, "", {}},
      {"one ANSI paragraph", "-8 1 3 1\r\n0 1 0 0 0 0\r\nHello\r\n", true, "0/0/0:Hello", {}},
      {"three paragraphs of style 1",
       "-8 1 3 1\r\n0 3 1 0 0 0\r\na\r\nb\r\nc\r\n",
       true,
       "0/1/0:a | 0/1/0:b | 0/1/0:c",
       {}},
      {"ParaNo -1 continues the paragraph",
       "-8 1 3 1\r\n0 1 1 0 0 0\r\na\r\n0 2 -1 0 0 0\r\nb\r\nc\r\n",
       true,
       "0/1/0:a | 0/1/1:b | 0/1/1:c",
       {}},
      {"a line break of its own keeps its line",
       "-8 1 3 1\r\n0 1 0 0 0 0\r\na\r\n0 1 -1 4 0 0\r\nb\r\n",
       true,
       "0/0/0:a | 0/0/4:b",
       {}},
      {"unknown kind skipped with its lines",
       "-8 1 3 1\r\n-1500 3 0 0 0 0\r\nl1\r\nl2\r\nl3\r\n0 1 0 0 0 0\r\nx\r\n",
       true,
       "0/0/0:x",
       {}},
      {"LineCount 0 gives one empty item", "-8 1 3 1\r\n0 0 0 0 0 0\r\n", true, "0/0/0:", {}},
      {"version 1.2: bare-word tags",
       "-8 1 2 1\r\n0 2 0 0 0 abc\r\nx\r\ny\r\n0 1 0 0 0 0\r\nz\r\n",
       true,
       "0/0/0:x#abc | 0/0/0:y#abc | 0/0/0:z",
       {}},
      {"no version record: no options field, bare tags",
       "0 1 0 0 abc\r\nx\r\n",
       true,
       "0/0/0:x#abc",
       {}},
      {"quoted tag from version 1.3",
       "-8 1 3 1\r\n0 1 0 0 0 \"a b\"\r\nx\r\n",
       true,
       "0/0/0:x#a b",
       {}},
      {"LF-only and CR-only line ends",
       "-8 1 3 1\n0 2 0 0 0 0\ra\nb\r",
       true,
       "0/0/0:a | 0/0/0:b",
       {}},
      {"raw UTF-16 line holding 0D 0A",
       "-8 1 3 1\r\n1 1 0 8 0 0\r\n\r\nA\0\x29\x20"s,
       true,
       "1/0/8:\\u0A0DA",
       {}},
      {"raw UTF-16 line, then the next header",
       "-8 1 3 1\r\n1 1 0 8 0 0\r\nH\0i\0\x29\x20"
       "0 1 0 0 0 0\r\nx\r\n"s,
       true,
       "1/0/8:Hi | 0/0/0:x",
       {}},
      {"UTF-16 as hex", "-8 1 3 1\r\n1 1 0 8 3 0\r\n48006900\r\n", true, "1/0/8:Hi", {}},
      {"UTF-16 into an ANSI style",
       "-8 1 3 1\r\n0 1 0 8 0 0\r\nH\0i\0\x29\x20"s,
       true,
       "0/0/0:Hi",
       {lmfwConvFromUnicode}},
      {"ANSI into a Unicode symbol-font style",
       "-8 1 3 1\r\n2 1 0 0 0 0\r\nA\r\n",
       true,
       "2/0/8:\\uF041",
       {lmfwConvToUnicode}},
      {"text style by name", "-8 1 3 1\r\n\"Quoted name\" 1 0 0 0 0\r\nx\r\n", true, "3/0/0:x", {}},
      {"a file ending inside a record keeps what was read",
       "-8 1 3 1\r\n0 1 0 0 0 0\r\nx\r\n0 3 0 0 0 0\r\ny\r\n",
       false,
       "0/0/0:x | 0/0/0:y",
       {}},
  };
  return cases;
}

TEST_F(LMFRead, RecordsAndLines) {
  // Style 1 is a Unicode style; style 2 a Unicode Symbol font.
  Sheet.GetTextStyles().Items(1)->SetUnicode(true);
  Sheet.GetTextStyles().Items(2)->SetUnicode(true);
  Sheet.GetTextStyles().Items(2)->SetFontName(L"Symbol");
  Sheet.GetTextStyles().Items(3)->SetStyleName(L"Quoted name");
  for (const TRecordCase& c : RecordCases()) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Read(c.Bytes), c.Ok);
    EXPECT_EQ(Dump(Doc), c.Items);
    EXPECT_EQ(Doc.Warnings, c.Warnings);
  }
}

// A document of two text styles and three paragraphs, written as 8-bit text, as UTF-16 hex
// and as raw UTF-16 lines, reads into the same items.
TEST_F(LMFRead, ExampleDocumentInThreeForms) {
  for (const bool unicode : {false, true}) {
    TFontInfos styles(Sheet.GetTextStyleClass(), nullptr);
    for (const wchar_t* name : {L"Body", L"Strong"}) {
      TFontInfo* style = styles.Add();
      style->SetStyleName(name);
      style->SetUnicode(unicode);
    }
    const std::string head =
        "-8 1 3 1\r\n-9 2 0 0 0 0 1\r\nsheet\r\n" + CollectionHex(styles) + "\r\n";
    std::vector<std::string> forms;
    if (!unicode) {
      forms.push_back(head + "0 2 0 0 0 0\r\nOne\r\nTwo\r\n1 1 1 0 0 0\r\nThree\r\n");
    } else {
      forms.push_back(head + "0 2 0 8 3 0\r\n4F006E006500\r\n540077006F00\r\n" +
                      "1 1 1 8 3 0\r\n54006800720065006500\r\n");
      forms.push_back(head + "0 2 0 8 0 0\r\n" + Utf16("One") + "\x29\x20" + Utf16("Two") +
                      "\x29\x20" + "1 1 1 8 0 0\r\n" + Utf16("Three") + "\x29\x20");
    }
    for (const std::string& form : forms) {
      SCOPED_TRACE(form);
      ASSERT_TRUE(Read(form));
      const std::string u = unicode ? "8" : "0";
      EXPECT_EQ(Dump(Doc), "0/0/" + u + ":One | 0/0/" + u + ":Two | 1/1/" + u + ":Three");
      EXPECT_EQ(Sheet.GetTextStyles().Count(), 2);
      EXPECT_EQ(Doc.Warnings, TLMFWarnings());
    }
  }
}

TEST_F(LMFRead, CheckpointBeforeAHyperlink) {
  ASSERT_TRUE(Read("-8 1 3 1\r\n-2 1 0 0 0 0 1 1\r\nanchor\r\n4 1 0 0 0 \"http://x\"\r\nlink\r\n"));
  ASSERT_EQ(Doc.GetItemCount(), 1);
  const TLMCPInfo* cp = Doc.GetItem(0)->GetCheckpoint();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->Name, L"anchor");
  EXPECT_TRUE(cp->RaiseEvent);
  EXPECT_TRUE(cp->Persistent);
  EXPECT_EQ(Doc.CPCount, 1);
  EXPECT_EQ(Doc.GetItem(0)->GetTag(), L"http://x");
  EXPECT_TRUE(Doc.GetItem(0)->GetBoolValueEx(lmbpJump, &Sheet));
}

// The items of a text record's lines are made from its header, the last one included: each
// its own item with the record's style, tag and hint.
TEST_F(LMFRead, EveryLineOfATextRecordTakesItsHeader) {
  ASSERT_TRUE(Read("-8 1 3 1\r\n1 3 0 0 0 \"http://x\" \"tip\"\r\none\r\ntwo\r\nthree\r\n"));
  ASSERT_EQ(Doc.GetItemCount(), 3);
  const char* const texts[] = {"one", "two", "three"};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TCustomLMItemInfo* item = Doc.GetItem(i);
    EXPECT_EQ(Doc.GetItemTextA(i), texts[i]);
    EXPECT_EQ(item->StyleNo, 1);
    EXPECT_EQ(item->GetTag(), L"http://x");
    EXPECT_EQ(item->GetHint(), L"tip");
    for (int32_t j = 0; j < i; ++j) EXPECT_NE(item, Doc.GetItem(j));
  }
}

TEST_F(LMFRead, CheckpointRules) {
  const std::string text = "-8 1 3 1\r\n0 1 0 0 0 0\r\nx\r\n";
  const std::string cp = "-8 1 3 1\r\n-2 1 0 0 0 0\r\nend\r\n";
  // At the end of a document without one: the document's pending checkpoint.
  ASSERT_TRUE(Read(text));
  ASSERT_TRUE(Read(cp, false, 1));
  ASSERT_NE(Doc.NotAddedCP, nullptr);
  EXPECT_EQ(Doc.NotAddedCP->Name, L"end");
  EXPECT_EQ(Doc.CPCount, 1);
  // The next item read at the end takes it.
  ASSERT_TRUE(Read(text, false, 1));
  EXPECT_EQ(Doc.NotAddedCP, nullptr);
  ASSERT_NE(Doc.GetItem(1)->GetCheckpoint(), nullptr);
  EXPECT_EQ(Doc.CPCount, 1);
  // In the middle of a document: discarded.
  ASSERT_TRUE(Read(cp, false, 0));
  EXPECT_EQ(Doc.NotAddedCP, nullptr);
  EXPECT_EQ(Doc.CPCount, 1);
  // Two in a row: the first attaches to the next item, the second is ignored.
  ASSERT_TRUE(Read("-2 1 0 0 0 0\r\nfirst\r\n-2 1 0 0 0 0\r\nsecond\r\n0 1 0 0 0\r\nx\r\n"));
  ASSERT_NE(Doc.GetItem(0)->GetCheckpoint(), nullptr);
  EXPECT_EQ(Doc.GetItem(0)->GetCheckpoint()->Name, L"first");
  EXPECT_EQ(Doc.CPCount, 1);
  // A checkpoint waiting for an unknown kind goes with it.
  ASSERT_TRUE(Read("-2 1 0 0 0 0\r\nlost\r\n-1500 1 0 0 0\r\nz\r\n0 1 0 0 0\r\nx\r\n"));
  EXPECT_EQ(Doc.GetItem(0)->GetCheckpoint(), nullptr);
  EXPECT_EQ(Doc.CPCount, 0);
}

// ---- Damaged input ------------------------------------------------------------------------

struct TDamagedCase {
  const char* Name;
  std::string Bytes;
  int MaxItems;
};

TBytes BinaryTail(uint32_t length, size_t bytesAfter) {
  TBytes b = Bytes("-8 1 3 1\r\n-3 3 -1 1 2 0 0\r\n\r\nTBitmap\r\n");
  AppendLE32(b, length);
  b.insert(b.end(), bytesAfter, 0x41);
  return b;
}

TEST_F(LMFRead, DamagedInputFails) {
  const std::vector<TDamagedCase> cases = {
      {"two billion lines after a zero byte", "0 2000000000 0 0 0 0\r\n\0x"s, 3},
      {"a count above 32 bits", "99999999999 1 0 0 0 0\r\nx\r\n", 0},
      {"a negative LineCount", "0 -3 0 0 0 0\r\n", 0},
      {"units outside their enumeration", "-8 1 3 1\r\n-9 1 0 0 0 0 9\r\n7\r\n", 0},
      {"a malformed units line", "-8 1 3 1\r\n-9 1 0 0 0 0 9\r\nx\r\n", 0},
      {"a background style outside its enumeration", "-8 1 3 1\r\n-7 0 -1 0 0 0 9 0\r\n", 0},
      {"odd UTF-16 bytes at the end", "-8 1 3 1\r\n0 1 0 8 0 0\r\nA\0B"s, 0},
      {"bad hex of UTF-16 text", "-8 1 3 1\r\n0 1 0 8 3 0\r\n41G0\r\n", 0},
      {"no CR LF before a binary line", "-8 1 3 1\r\n-1500 1 0 0 2 0\n\x02\0\0\0ab"s, 0},
      {"a header field that is no number", "0 x 0 0 0 0\r\n", 0},
      {"a collection stream not starting with 14",
       "-8 1 3 1\r\n-9 2 0 0 0 0 1\r\nsheet\r\n0F00\r\n", 0},
      {"a second templates names section",
       "-8 1 3 1\r\n-9 2 0 0 0 0 11\r\na\r\n1\r\n-9 2 0 0 0 0 11\r\nb\r\n2\r\n", 0},
  };
  for (const TDamagedCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Doc.UseTemplates = true;
    EXPECT_FALSE(Read(c.Bytes));
    EXPECT_LE(Doc.GetItemCount(), c.MaxItems);
  }
  for (const auto& [name, bytes] : std::vector<std::pair<const char*, TBytes>>{
           {"a binary length beyond the data", BinaryTail(0x7FFFFFFF, 10)},
           {"a negative binary length", BinaryTail(0xFFFFFFF0, 10)},
           {"two bytes where a length must be", [] {
              TBytes b = Bytes("-8 1 3 1\r\n-3 3 -1 1 2 0 0\r\n\r\nTBitmap\r\n");
              b.push_back(1);
              b.push_back(0);
              return b;
            }()}}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ReadInto(Doc, bytes));
  }
}

TEST_F(LMFRead, UnknownParagraphStylesFollowTheOption) {
  for (const char* bytes : {"0 1 -5 0 0 0\r\nx\r\n", "0 1 7 0 0 0\r\nx\r\n"}) {
    SCOPED_TRACE(bytes);
    Doc.LMFOptions.Exclude(lmfoConvUnknownStylesToZero);
    EXPECT_FALSE(Read(bytes));
    EXPECT_TRUE(Doc.Warnings.Contains(lmfwConvUnknownStyles));
    AddOption(lmfoConvUnknownStylesToZero);
    EXPECT_TRUE(Read(bytes));
    EXPECT_EQ(Dump(Doc), "0/0/0:x");
    EXPECT_EQ(Doc.Warnings, TLMFWarnings{lmfwConvUnknownStyles});
  }
}

TEST_F(LMFRead, UnknownTextStylesFollowTheOption) {
  EXPECT_FALSE(Read("0 1 0 0 0 0\r\na\r\n40 1 0 0 0 0\r\nx\r\n"));
  EXPECT_EQ(Dump(Doc), "0/0/0:a");
  AddOption(lmfoConvUnknownStylesToZero);
  EXPECT_TRUE(Read("0 1 0 0 0 0\r\na\r\n40 1 0 0 0 0\r\nx\r\n"));
  EXPECT_EQ(Dump(Doc), "0/0/0:a | 0/0/0:x");
  EXPECT_EQ(Doc.Warnings, TLMFWarnings{lmfwConvUnknownStyles});
}

// Reading is False after a read that got to the end of its data, whole or cut off inside its
// last record; a fatal problem (a damaged header) breaks the read off and leaves it True.
TEST_F(LMFRead, ReadingStaysTrueOnlyAfterAReadBrokenOff) {
  const struct {
    const char* Bytes;
    bool Answer;
    bool Reading;
  } rows[] = {
      {"0 1 0 0 0 0\r\nx\r\n", true, false},
      {"0 3 0 0 0 0\r\nx\r\n", false, false},
      {"0 1 0 0 0 0\r\nx\r\n0 x\r\n", false, true},
  };
  for (const auto& row : rows) {
    TMemoryStream stream;
    stream.WriteBuffer(row.Bytes, static_cast<int64_t>(std::string_view(row.Bytes).size()));
    stream.SetPosition(0);
    int32_t index = 0, inserted = -1;
    bool reading = !row.Reading, fullReformat = true;
    TColor color = clNone;
    EXPECT_EQ(Doc.ReadLMFBody(stream, index, -1, true, false, false, color, nullptr, nullptr,
                              inserted, reading, fullReformat, false, nullptr, nullptr),
              row.Answer)
        << row.Bytes;
    EXPECT_EQ(reading, row.Reading) << row.Bytes;
  }
}

TEST_F(LMFRead, ACutFileKeepsWhatWasRead) {
  const std::string valid =
      "-8 1 3 1\r\n0 2 0 0 0 0\r\nab\r\ncd\r\n1 1 0 8 0 0\r\nH\0i\0\x29\x20"
      "-2 1 0 0 0 0\r\nend\r\n0 1 0 0 0 0\r\nz\r\n"s;
  Sheet.GetTextStyles().Items(1)->SetUnicode(true);
  // A cut keeps at least the items of every complete record before it.
  int kept = 0;
  for (size_t n = 0; n <= valid.size(); ++n) {
    SCOPED_TRACE(n);
    const bool ok = Read(valid.substr(0, n));
    if (n == valid.size()) {
      EXPECT_TRUE(ok);
    }
    EXPECT_GE(Doc.GetItemCount(), kept);
    // A cut inside a line may still end a record (its line ends with the data); only cuts at
    // line ends count as record ends here.
    const bool lineEnd = n > 0 && (valid[n - 1] == '\n' ||
                                   (n >= 2 && valid[n - 2] == '\x29' && valid[n - 1] == '\x20'));
    if (ok && lineEnd) kept = Doc.GetItemCount();
  }
  EXPECT_EQ(Dump(Doc), "0/0/0:ab | 0/0/0:cd | 1/0/8:Hi | 0/0/0:z");
}

// ---- Sub-document blocks ------------------------------------------------------------------

// Sub-document blocks nested Depth deep around one text record. Each level is a prefix (its
// header, its text line and the two lengths) of everything inside it, so the bytes are the
// prefixes from the outside in, then the text: built in linear time.
TBytes Nested(int depth) {
  const std::string innermost = "0 1 0 0 0 0\r\ninnermost\r\n";
  const TBytes head = Bytes("-180 2 0 2 0\r\nblock\r\n");
  std::vector<uint32_t> inner(static_cast<size_t>(depth) + 1);
  inner[0] = static_cast<uint32_t>(innermost.size());
  for (size_t k = 1; k < inner.size(); ++k)
    inner[k] = static_cast<uint32_t>(head.size()) + 8 + inner[k - 1];
  TBytes b;
  b.reserve(inner.back());
  for (size_t k = inner.size() - 1; k >= 1; --k) {
    Append(b, head);
    AppendLE32(b, inner[k - 1] + 4);  // the binary line
    AppendLE32(b, inner[k - 1]);      // the block inside it
  }
  Append(b, innermost);
  return b;
}

TEST_F(LMFRead, SubDocumentBlocks) {
  ASSERT_TRUE(ReadInto(Doc, Nested(1)));
  ASSERT_EQ(Doc.GetItemCount(), 1);
  auto* block = dynamic_cast<TTestBlockItem*>(Doc.GetItem(0));
  ASSERT_NE(block, nullptr);
  ASSERT_NE(block->Sub, nullptr);
  EXPECT_EQ(Dump(*block->Sub), "0/0/0:innermost");
  EXPECT_FALSE(block->Sub->State.Contains(lmstLoadingAsSubDoc));
  EXPECT_FALSE(block->Sub->State.Contains(lmstLoadingAsPartOfItem));
  // A block whose length runs past the data.
  TBytes bad = Bytes("-180 2 0 2 0\r\nblock\r\n");
  TBytes line;
  AppendLE32(line, 1000);
  Append(line, "0 1 0 0 0 0\r\nx\r\n");
  AppendBlock(bad, line);
  EXPECT_FALSE(ReadInto(Doc, bad));
}

TEST_F(LMFRead, SubDocumentNestingIsLimited) {
  EXPECT_TRUE(ReadInto(Doc, Nested(LMFMaxNestedReads)));
  EXPECT_FALSE(ReadInto(Doc, Nested(LMFMaxNestedReads + 1)));
  EXPECT_FALSE(ReadInto(Doc, Nested(10000)));
  EXPECT_EQ(LMFNestedReadDepth(), 0);
}

TEST(LMFReadRoot, TheRootDocumentReadsWithItsSettings) {
  RegisterTestItems();
  TLMStyle sheet(nullptr);
  TLMRootLMData root;
  root.Settings().Style = &sheet;
  root.Settings().LMFOptions.Exclude(lmfoConvUnknownStylesToZero);
  ASSERT_TRUE(ReadInto(root, Nested(3)));
  ASSERT_EQ(root.GetItemCount(), 1);
  EXPECT_EQ(root.Settings().ReadData, nullptr);  // the read state goes with the read
  // A sub-document's warnings are the root's.
  root.Settings().LMFOptions.Include(lmfoConvUnknownStylesToZero);
  ASSERT_TRUE(ReadInto(root, BlockRecord(Bytes("0 1 9 0 0\r\nx\r\n"))));
  EXPECT_TRUE(root.Settings().LMFWarnings.Contains(lmfwConvUnknownStyles));
  // Its parameters are made when a parameters section first asks for them.
  EXPECT_EQ(root.GetDocParameters(false), nullptr);
  ASSERT_TRUE(ReadInto(root, Bytes("-8 1 3 1\r\n-9 1 0 0 0 0 7\r\nTitle=t\r\n")));
  ASSERT_NE(root.GetDocParameters(false), nullptr);
  EXPECT_EQ(root.GetDocParameters(false)->GetTitle(), L"t");
}

// ---- Appending, progress, files -----------------------------------------------------------

TEST_F(LMFRead, AppendContinuesOrStartsAParagraph) {
  ASSERT_TRUE(Read("0 1 0 0 0 0\r\na\r\n"));
  const TBytes b = Bytes("0 1 0 0 0 0\r\nb\r\n");
  TColor color = clNone;
  TMemoryStream s1;
  s1.WriteBuffer(b.data(), static_cast<int64_t>(b.size()));
  s1.SetPosition(0);
  ASSERT_TRUE(Doc.AppendLMFFromStream(s1, -1, color, nullptr));
  s1.SetPosition(0);
  ASSERT_TRUE(Doc.AppendLMFFromStream(s1, 1, color, nullptr));
  EXPECT_EQ(Dump(Doc), "0/0/0:a | 0/0/1:b | 0/1/0:b");
}

TEST_F(LMFRead, ProgressAboveAMillionBytes) {
  std::vector<std::pair<TLMProgressStage, int>> reports;
  Doc.OnProgress = [&](TLMLongOperation op, TLMProgressStage stage, uint8_t percent) {
    EXPECT_EQ(op, lmloLMFRead);
    reports.emplace_back(stage, percent);
  };
  std::string big = "0 1 0 0 0 0\r\n" + std::string(1000000, 'a') + "\r\n";
  ASSERT_TRUE(Read(big));
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.front().first, lmpstgStarting);
  EXPECT_EQ(reports.back().first, lmpstgEnding);
  reports.clear();
  ASSERT_TRUE(Read("0 1 0 0 0 0\r\nsmall\r\n"));
  EXPECT_TRUE(reports.empty());
}

TEST_F(LMFRead, LoadLMFAnswersFalseForALockedFile) {
  const std::wstring name = L"lmfread_locked.lmf";
  {
    TFileStream file(name, fmCreate);
    const std::string bytes = "0 1 0 0 0 0\r\nx\r\n";
    file.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  TColor color = clNone;
  EXPECT_TRUE(Doc.LoadLMF(name, color, nullptr, nullptr));
  EXPECT_EQ(Dump(Doc), "0/0/0:x");
  {
    TFileStream writer(name, fmOpenReadWrite | fmShareDenyNone);
    EXPECT_FALSE(Doc.LoadLMF(name, color, nullptr, nullptr));
  }
  EXPECT_FALSE(Doc.LoadLMF(L"no such file.lmf", color, nullptr, nullptr));
  ::DeleteFileW(name.c_str());
}

// A file is read through a window that slides along it (and grows for a longer line): every
// kind of line, wherever it falls against the window's edges, reads as from memory, and a file
// cut short fails as the same bytes in memory do.
TEST_F(LMFRead, AFileReadsAsItsBytesInMemory) {
  Sheet.GetTextStyles().Items(1)->SetUnicode(true);
  std::string bytes = "-8 1 3 1\r\n";
  for (int i = 0; bytes.size() < 700000; ++i) {
    switch (i % 4) {
      case 0:  // ANSI of a length that moves the edges
        bytes +=
            "0 1 0 0 0 0\r\n" + std::string(static_cast<size_t>(i % 997), 'a' + i % 26) + "\r\n";
        break;
      case 1:  // raw UTF-16, ended by U+2029
        bytes +=
            "1 1 0 8 0 0\r\n" + std::string(static_cast<size_t>(2 * (i % 301)), 'b') + "\x29\x20"s;
        break;
      case 2:  // UTF-16 as hex
        bytes += "1 1 0 8 3 0\r\n" + std::string(static_cast<size_t>(4 * (i % 113)), '7') + "\r\n";
        break;
      default:
        if (i == 403)
          bytes += "0 1 0 0 0 0\r\n" + std::string(600000, 'z') + "\r\n";  // > a window
        else
          bytes += "0 1 -1 1 0 0\r\n" + std::string(static_cast<size_t>(i % 13), 'c') + "\r\n";
    }
  }
  const std::wstring name = L"lmfread_window.lmf";
  for (const size_t cut : {bytes.size(), bytes.size() - 1, size_t{300001}}) {
    SCOPED_TRACE(cut);
    const std::string file = bytes.substr(0, cut);
    {
      TFileStream out(name, fmCreate);
      out.WriteBuffer(file.data(), static_cast<int64_t>(file.size()));
    }
    const bool fromMemory = Read(file);
    const std::string expected = Dump(Doc);
    TColor color = clNone;
    // By name and through a stream the reader has the file only through its window.
    EXPECT_EQ(Doc.LoadLMF(name, color, nullptr, nullptr), fromMemory);
    EXPECT_EQ(Dump(Doc), expected);
    {
      TFileStream in(name, fmOpenRead | fmShareDenyWrite);
      EXPECT_EQ(Doc.LoadLMFFromStream(in, color, nullptr, nullptr, nullptr, nullptr), fromMemory);
    }
    EXPECT_EQ(Dump(Doc), expected);
    if (cut == bytes.size()) {
      EXPECT_TRUE(fromMemory);
      EXPECT_GT(Doc.GetItemCount(), 400);
    }
  }
  ::DeleteFileW(name.c_str());
}

// ---- Small services -----------------------------------------------------------------------

TEST_F(LMFRead, ApplyLayoutParaState) {
  TLMLayoutInfo layout;
  layout.FirstParaAborted = 1;
  layout.LastParaAborted = 1;
  layout.FirstMarkerListNo = 3;
  layout.FirstMarkerLevel = 2;
  Doc.ApplyLayoutParaState(layout);
  EXPECT_TRUE(Doc.State.Contains(lmstFirstParaAborted));
  EXPECT_TRUE(Doc.State.Contains(lmstLastParaAborted));
  EXPECT_EQ(Doc.FFirstParaListNo, 3);
  EXPECT_EQ(Doc.FFirstParaLevel, 2);
  Doc.ApplyLayoutParaState(TLMLayoutInfo());
  EXPECT_FALSE(Doc.State.Contains(lmstFirstParaAborted));
  EXPECT_FALSE(Doc.State.Contains(lmstLastParaAborted));
  EXPECT_EQ(Doc.FFirstParaListNo, -1);
  EXPECT_EQ(Doc.FFirstParaLevel, -1);
}

TEST_F(LMFRead, ComponentReaderErrorsBecomeWarnings) {
  TMemoryStream stream;
  TReader reader(stream);
  bool handled = false;
  Doc.DoOnCtrlReaderError(reader, L"Property Bogus does not exist", handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(Doc.Warnings, TLMFWarnings{lmfwUnknownCtrlProperties});
  handled = false;
  Doc.OnStyleReaderError(reader, L"Property Bogus does not exist", handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(Doc.Warnings, (TLMFWarnings{lmfwUnknownCtrlProperties, lmfwUnknownStyleProperties}));
}

TEST_F(LMFRead, NextItemFromSpace) {
  Sheet.GetTextStyles().Items(1)->SetUnicode(true);
  ASSERT_TRUE(
      Read("-8 1 3 1\r\n0 1 0 0 0 0\r\na\r\n0 1 -1 1 0 0\r\n b\r\n0 1 0 0 0 0\r\n c\r\n"
           "1 1 -1 9 0 0\r\n \0\x29\x20"
           "1 1 -1 9 0 0\r\n \x01\x29\x20"
           "0 0 -1 1 0 0\r\n"s));
  // a, " b" (same line), " c" (new paragraph), U+0020, U+0120, empty.
  EXPECT_TRUE(Doc.NextItemFromSpace(0));
  EXPECT_FALSE(Doc.NextItemFromSpace(1));  // the next item starts a paragraph
  EXPECT_TRUE(Doc.NextItemFromSpace(2));
  EXPECT_FALSE(Doc.NextItemFromSpace(3));  // U+0120 is no space
  EXPECT_FALSE(Doc.NextItemFromSpace(4));  // empty text
  EXPECT_FALSE(Doc.NextItemFromSpace(5));  // the last item
}

}  // namespace
}  // namespace lectara::lmftest
