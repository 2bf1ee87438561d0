// Hostile note records: every note nests a whole document, so every damaged LMF reaches the
// note reader again. Each read ends in the reader's False, keeps the items read before, and
// neither crashes, hangs nor leaks.
#include <gtest/gtest.h>

#include <string>

#include "NoteTestHelpers.h"
#include "common/HostileInput.h"
#include "document/LMFReadSupport.h"
#include "printing/LMSidenote.h"

namespace lectara::notetest {
namespace {

using lmftest::ReadInto;

// Only fills the type parameter of THostileReads; no code here creates or throws one.
struct TNothingEscapes {};

// Four bytes with the lowest first, whatever the byte order of the machine: 1000 gives E8 03 00
// 00. The brace list sets the string's length to four, so zero bytes stay in it, where a C string
// would end at the first.
std::string LE32(uint32_t n) {
  return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
          static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
}

// Put in front of the tested records, so that item 0 still reading "before" shows that a failed
// read keeps the earlier items.
const std::string Before = "0 1 0 0 0 0\r\nbefore\r\n";
// Seven lines: four of the label, Reset, StartFrom and an empty item text. The nested document is
// the eighth, which is why the good record announces 8, and 9 when a box or position line comes in
// between.
const std::string Lines = "0\r\n0\r\n0\r\nno-protect\r\n0\r\n1\r\n\r\n";
// "0 1 0 0 0 0 / x": a document of one text item, as hex.
const std::string InnerHex = Hex("0 1 0 0 0 0\r\nx\r\n");

TEST(NoteHostile, DamagedRecordsFailTheReadAndKeepWhatWasReadBefore) {
  struct TRow {
    const char* Name;
    std::string Record;
  };
  // Each row spoils one thing. Dropping the first digit of InnerHex leaves an odd number of
  // digits, and LE32(1000) promises 1000 bytes where only 16 follow. In the last row the outer
  // record is well formed: only the decoded inner one is wrong, announcing three lines and
  // bringing one, so the failure has to travel out of the nested read.
  const TRow rows[] = {
      {"odd hex", "-203 8 0 0 0 0 0\r\n" + Lines + InnerHex.substr(1) + "\r\n"},
      {"non-hex", "-203 8 0 0 0 0 0\r\n" + Lines + "ZZ" + InnerHex + "\r\n"},
      {"binary length beyond the data",
       "-203 8 0 0 2 0 0\r\n" + Lines + LE32(1000) + "0 1 0 0 0 0\r\nx\r\n"},
      {"line count below 8", "-203 5 0 0 0 0 0\r\n0\r\n0\r\n0\r\nno-protect\r\n0\r\n"},
      {"line count below 8, hex last", "-203 7 0 0 0 0 0\r\n0\r\n0\r\n0\r\nno-protect\r\n0\r\n1\r\n" +
                                           InnerHex + "\r\n"},
      {"bad StartFrom",
       "-203 8 0 0 0 0 0\r\n0\r\n0\r\n0\r\nno-protect\r\n0\r\nx5\r\n\r\n" + InnerHex + "\r\n"},
      {"box line not an integer",
       "-206 9 0 0 0 0 0\r\n" + Lines + "boxwidth=12px\r\n" + InnerHex + "\r\n"},
      {"position line not an integer",
       "-207 9 0 0 0 0 0\r\n" + Lines + "boxhoffs=\r\n" + InnerHex + "\r\n"},
      {"damaged nested document",
       "-204 8 0 0 0 0 0\r\n" + Lines + Hex("-203 3 0 0 0 0 0\r\n0\r\n") + "\r\n"},
  };
  // Every row gets a document of its own, so nothing left by one failed read can help or spoil the
  // next.
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TMainDoc main;
    EXPECT_FALSE(ReadInto(main.Doc, Bytes(Before + row.Record))) << Show(row.Record);
    // An assertion rather than an expectation, as the next line asks for item 0 and an empty
    // document has none.
    ASSERT_GE(main.Doc.GetItemCount(), 1);
    EXPECT_EQ(main.Doc.GetItemText(0), L"before");
  }
  // The same records undamaged read.
  TMainDoc main;
  // The control for the table: if Lines or InnerHex were wrong themselves, the rows above would
  // fail to read for that reason and prove nothing.
  EXPECT_TRUE(ReadInto(main.Doc,
                       Bytes(Before + "-203 8 0 0 0 0 0\r\n" + Lines + InnerHex + "\r\n")));
  EXPECT_EQ(main.Doc.GetItemCount(), 2);
}

TEST(NoteHostile, NotesNestedTenThousandDeepAreRefusedQuickly) {
  std::string body;
  // Builds from the inside out, each pass wrapping the body so far as the binary document of a new
  // note. A level adds 51 bytes (18 of header, 29 of Lines, 4 of length), so the lengths run 0,
  // 51, 102 and the whole stays near half a megabyte. As hex, the text would double at each level.
  for (int depth = 0; depth < 10000; ++depth)
    body = "-203 8 0 0 2 0 0\r\n" + Lines + LE32(static_cast<uint32_t>(body.size())) + body;
  test::THostileReads<TNothingEscapes> reads("deep notes");
  reads.Run("10000 deep", [&] {
    TMainDoc main;
    EXPECT_FALSE(ReadInto(main.Doc, Bytes(Before + body)));
    EXPECT_EQ(main.Doc.GetItemText(0), L"before");
  });
  EXPECT_EQ(reads.Failures(), 0);
}

// One document with every kind: footnote (with a footnote inside), endnote with a reference,
// sidenote with box lines, text box.
std::string EveryKind(bool binary) {
  TMainDoc main;
  if (binary) main.Doc.LMFOptions.Include(lmfoSaveBinary);
  main.Doc.AddNL(L"text", 0, 0);
  auto* foot = AddNote<TLMFootnoteItemInfo>(main.Doc, L"foot");
  AddNote<TLMFootnoteItemInfo>(*foot->GetDocument(), L"in");
  auto* end = AddNote<TLMEndnoteItemInfo>(main.Doc, L"end");
  end->FormatString = L"%s)";
  end->GetDocument()->AddItem(L"", new TLMNoteReferenceItemInfo(end->GetDocument()));
  auto* side = AddNote<TLMSidenoteItemInfo>(main.Doc, L"side");
  side->GetBoxProperties().Width = 300;
  side->GetBoxPosition().HorizontalAnchor = lmhanRightMargin;
  auto* box = AddNote<TLMTextBoxItemInfo>(main.Doc, L"box");
  box->GetBoxProperties().WidthType = lmbwtRelPage;
  box->Reset = true;
  box->StartFrom = 4;
  return SaveBytes(main.Doc);
}

TEST(NoteHostile, MutantsOfADocumentWithEveryKind) {
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes = EveryKind(binary);
    const test::TBytes valid(bytes.begin(), bytes.end());
    test::THostileReads<TNothingEscapes> reads(binary ? "notes, binary" : "notes, text");
    // The result of the read is ignored on purpose, since a mutant may still be a valid file.
    // Whatever was read is saved again, so the writer meets the odd values too. The document is
    // local and is gone when the lambda returns, which the leak check around it relies on.
    auto read = [](const test::TBytes& b) {
      TMainDoc main;
      ReadInto(main.Doc, b);
      SaveBytes(main.Doc);
    };
    // The unchanged bytes must read and save back identically, or the mutants would start from a
    // file that is already refused.
    reads.Run("the valid file", [&] {
      TMainDoc main;
      EXPECT_TRUE(ReadInto(main.Doc, valid));
      EXPECT_EQ(SaveBytes(main.Doc), bytes);
    });
    test::ForEachMutant(
        valid, binary ? 3902 : 3901, 600,
        [&](const std::string& how, const test::TBytes& mutant) {
          test::RunWithoutLeaks(reads, how, size_t{1} << 20, [&] { read(mutant); });
        },
        0);
    EXPECT_EQ(reads.Failures(), 0);
    // No failures would also be the answer if no mutant had been read, so the number of reads is
    // checked as well.
    EXPECT_GT(reads.Reads(), 600);
  }
}

}  // namespace
}  // namespace lectara::notetest
