// Plain text in and out: line ends, form feeds, tabs, single paragraphs and byte-order marks
// in the 8-bit and UTF-16 readers; line ends, signatures, conversions, selections and endnotes
// in the writer; files that cannot be opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CLMData.LMFWriter.h"
#include "document/LMFWriteSupport.h"
#include "foundation/LMStr.h"
#include "platform/Classes.h"
#include "platform/Win32.h"

using namespace std::string_literals;

namespace lectara::lmftest {
namespace {

// UTF-16LE bytes of a wide string.
std::string U16(const std::wstring& s) {
  std::string out;
  for (wchar_t c : s) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(static_cast<uint16_t>(c) >> 8));
  }
  return out;
}

class PlainText : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterWriteTestItems();
    SetUnicodeStyles(Sheet, false);
    Sheet.SetSpacesInTab(2);
    Doc.LMFOptions = {};
  }
  // 8-bit text as raw text, FirstParaNo 1, OtherParaNo 0.
  std::string Add8(const std::string& s, bool single = false) {
    Doc.Clear();
    EXPECT_TRUE(Doc.AddTextNLEx(s, 0, 1, 0, single, false, 0, TLMTag()));
    return Dump(Doc);
  }
  std::string AddW(const std::wstring& s, bool single = false) {
    Doc.Clear();
    Doc.AddTextNLWRaw(U16(s), 0, 1, 0, single);
    return Dump(Doc);
  }
  std::string SaveText(bool unicode = false, bool selection = false, bool textOnly = false,
                       TLMCodePage codePage = 0, int32_t lineWidth = 0, bool signature = false) {
    TMemoryStream s;
    EXPECT_TRUE(Doc.SaveTextToStream(L"", s, lineWidth, selection, textOnly, unicode, signature,
                                     codePage, true));
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
  }

  TLMStyle Sheet{nullptr};
  TTestWriteRoot Doc{&Sheet};
};

// ---- Reading -------------------------------------------------------------------------------

TEST_F(PlainText, LineEnds) {
  struct Row {
    const char* Name;
    std::wstring Text;
    const char* Items;  // the same from both readers
  };
  const Row rows[] = {
      {"CR LF", L"a\r\nb", "0/1/0:a | 0/0/0:b"},
      {"CR CR", L"a\r\rb", "0/1/0:a | 0/0/0: | 0/0/0:b"},
      {"LF CR", L"a\n\rb", "0/1/0:a | 0/0/0:b"},
      {"LF LF", L"a\n\nb", "0/1/0:a | 0/0/0: | 0/0/0:b"},
      {"CR LF CR LF", L"a\r\n\r\nb", "0/1/0:a | 0/0/0: | 0/0/0:b"},
      {"final CR LF", L"a\r\n", "0/1/0:a | 0/0/0:"},
      {"empty text", L"", "0/1/0:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::string narrow;
    for (wchar_t c : row.Text) narrow.push_back(static_cast<char>(c));
    EXPECT_EQ(Add8(narrow), row.Items);
    EXPECT_EQ(AddW(row.Text), row.Items);
  }
}

TEST_F(PlainText, FormFeedsArePageBreaksWhereTheDocumentTakesThem) {
  EXPECT_EQ(Add8("a\fb"), "0/1/0:a | 0/0/2:b");
  EXPECT_EQ(AddW(L"a\fb"), "0/1/0:a | 0/0/2:b");
  EXPECT_EQ(AddW(L"a\f"), "0/1/0:a | 0/0/2:");
  // A sub-document that declines page breaks (a table cell) takes it as a line end.
  Doc.PageBreaks = false;
  EXPECT_EQ(Add8("a\fb"), "0/1/0:a | 0/0/0:b");
  EXPECT_EQ(AddW(L"a\fb"), "0/1/0:a | 0/0/0:b");
}

TEST_F(PlainText, TabsAsTabItemsOrSpaces) {
  EXPECT_EQ(Add8("a\tb"), "0/1/0:a  b");
  EXPECT_EQ(AddW(L"a\tb"), "0/1/0:a  b");
  Sheet.SetSpacesInTab(0);
  if (!CreateItemByStyleNo(-12, &Doc)) {
    // Until a tab item kind exists, tab characters stay in the text.
    EXPECT_EQ(Add8("a\tb"), "0/1/0:a\tb");
    EXPECT_EQ(AddW(L"a\tb"), "0/1/0:a\tb");
    GTEST_SKIP() << "no tab item kind yet";
  }
  EXPECT_EQ(Add8("a\tb"), "0/1/0:a | -12/1/1: | 0/1/1:b");
  EXPECT_EQ(AddW(L"a\tb"), "0/1/0:a | -12/1/1: | 0/1/1:b");
  // At a paragraph start the 8-bit reader adds an empty text item first; the UTF-16 reader
  // lets the tab item start the paragraph.
  EXPECT_EQ(Add8("\tb"), "0/1/0: | -12/1/1: | 0/1/1:b");
  EXPECT_EQ(AddW(L"\tb"), "-12/1/0: | 0/1/1:b");
  EXPECT_EQ(Doc.GetItem(0)->GetAssociatedTextStyleNo(), 0);
}

TEST_F(PlainText, SingleParagraphAndLineSeparators) {
  EXPECT_EQ(Add8("a\r\nb\nc", true), "0/1/0:a | 0/0/4:b | 0/0/4:c");
  EXPECT_EQ(AddW(L"a\r\nb\nc", true), "0/1/0:a | 0/0/4:b | 0/0/4:c");
  // Vertical tab and U+2028 break the line, U+2029 the paragraph (UTF-16 only).
  EXPECT_EQ(AddW(L"a\vb\u2028c\u2029d"), "0/1/0:a | 0/0/4:b | 0/0/4:c | 0/0/0:d");
  EXPECT_EQ(Add8("a\vb"), "0/1/0:a\vb");
  // The add-paragraph mode is put back.
  EXPECT_TRUE(Doc.FAllowNewPara);
}

TEST_F(PlainText, ByteOrderMarks) {
  SetUnicodeStyles(Sheet, true);
  Doc.Clear();
  Doc.AddTextNLWRaw("\xFE\xFF\0a\0b"s, 0, 0, 0, false);  // reversed: big-endian text
  EXPECT_EQ(Dump(Doc), "0/0/8:ab");
  Doc.Clear();
  Doc.AddTextNLWRaw("\xFF\xFE"s, 0, 0, 0, false);
  EXPECT_EQ(Dump(Doc), "0/0/8:\\uFEFF");
  Doc.Clear();
  Doc.AddTextNLWRaw("\xFF\xFE"s, 0, -1, 0, false);
  EXPECT_EQ(Doc.GetItemCount(), 0);
  // An odd byte count: the stream reader answers False, the adder raises.
  TMemoryStream odd;
  odd.WriteBuffer("a\0b", 3);
  odd.SetPosition(0);
  EXPECT_FALSE(Doc.LoadTextFromStreamW(odd, 0, 0, false));
  EXPECT_THROW(Doc.AddTextNLWRaw("abc", 0, 0, 0, false), ELumetraError);
}

TEST_F(PlainText, EveryByteAndCodeUnitReads) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  TMemoryStream s8;
  s8.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s8.SetPosition(0);
  EXPECT_TRUE(Doc.LoadTextFromStream(s8, 0, 0, false, 1252));
  ASSERT_GT(Doc.GetItemCount(), 0);
  EXPECT_EQ(Doc.GetItem(0)->ItemText.substr(0, 1), "?");  // the zero byte
  std::wstring units;
  for (int c = 0; c < 0x10000; ++c) units.push_back(static_cast<wchar_t>(c));
  for (const bool unicode : {false, true}) {
    SetUnicodeStyles(Sheet, unicode);
    Doc.Clear();
    TMemoryStream s16;
    const std::string raw = U16(units);
    s16.WriteBuffer(raw.data(), static_cast<int64_t>(raw.size()));
    s16.SetPosition(0);
    EXPECT_TRUE(Doc.LoadTextFromStreamW(s16, 0, 0, false));
    EXPECT_GT(Doc.GetItemCount(), 5);
  }
  TMemoryStream empty;
  Doc.Clear();
  EXPECT_TRUE(Doc.LoadTextFromStream(empty, 0, 0, false, 0));
  EXPECT_EQ(Doc.GetItemCount(), 0);
}

TEST_F(PlainText, ConversionIntoUnicodeStyles) {
  Sheet.GetTextStyles().Items(1)->SetUnicode(true);
  Doc.Clear();
  // Code page 1251: byte C6 is U+0416.
  EXPECT_TRUE(Doc.AddTextNLEx("\xC6", 1, 0, 0, false, true, 1251, L"tag"));
  EXPECT_EQ(Dump(Doc), "1/0/8:\\u0416#tag");
  // The code page given holds also where the text takes its paragraph's default style, in a
  // paragraph it starts and in one it continues (the style's own code page is 1252's).
  Sheet.GetParaStyles().Items(0)->SetDefStyleNo(1);
  for (const int32_t firstPara : {0, -1}) {
    SCOPED_TRACE(firstPara);
    Doc.Clear();
    Doc.AddNLR(U16(L"x"), LMDefaultParaTextStyle, 0);
    EXPECT_TRUE(Doc.AddTextNLEx("\xC6", LMDefaultParaTextStyle, firstPara, 0, false, true, 1251,
                                TLMTag()));
    ASSERT_EQ(Doc.GetItemCount(), 2);
    EXPECT_EQ(Doc.GetItem(1)->ItemText, U16(L"\x0416"));
  }
}

// Text that continues a paragraph (first paragraph style -1) takes the encoding of the style it
// gets in that paragraph, not of paragraph style 0's default, with tabs as items or as spaces.
TEST_F(PlainText, TextContinuingAParagraphIsInItsStylesEncoding) {
  Sheet.GetTextStyles().Items(1)->SetUnicode(true);
  struct Row {
    const char* Name;
    int32_t LandingDefault;  // the default text style of the paragraph the text continues
    int32_t OtherDefault;    // that of paragraph style 0
    bool Wide;               // read as UTF-16
  };
  const Row rows[] = {
      {"8-bit into a Unicode paragraph", 1, 0, false},
      {"UTF-16 into a Unicode paragraph", 1, 0, true},
      {"8-bit into an 8-bit paragraph", 0, 1, false},
      {"UTF-16 into an 8-bit paragraph", 0, 1, true},
  };
  for (const int spaces : {2, 0}) {
    Sheet.SetSpacesInTab(spaces);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.Name) + (spaces > 0 ? ", tabs as spaces" : ", tab items"));
      Sheet.GetParaStyles().Items(1)->SetDefStyleNo(row.LandingDefault);
      Sheet.GetParaStyles().Items(0)->SetDefStyleNo(row.OtherDefault);
      const bool unicode = row.LandingDefault == 1;
      Doc.Clear();
      Doc.AddNLR(unicode ? U16(L"x") : "x", LMDefaultParaTextStyle, 1);
      if (row.Wide)
        EXPECT_NO_THROW(Doc.AddTextNLW(L"ab", -1, -1, 1, false));
      else
        EXPECT_TRUE(Doc.AddTextNLEx("ab", -1, -1, 1, false, true, 0, TLMTag()));
      ASSERT_EQ(Doc.GetItemCount(), 2);
      EXPECT_EQ(Doc.GetItem(1)->ParaNo, 1);
      EXPECT_EQ(Doc.GetItem(1)->ItemOptions.Contains(TLMItemOption::lmioUnicode), unicode);
      EXPECT_EQ(Doc.GetItem(1)->ItemText, unicode ? U16(L"ab") : "ab");
    }
  }
}

TEST_F(PlainText, FilesThatCannotBeOpenedAnswerFalseOrRaiseTheOpenError) {
  const std::wstring missing = L"Z:\\no such folder\\x.txt";
  EXPECT_FALSE(Doc.LoadText(missing, 0, 0, false, 0));
  // The UTF-16 reader lets the open error reach its caller.
  EXPECT_THROW(Doc.LoadTextW(missing, 0, 0, false), EFOpenError);
  EXPECT_EQ(Doc.GetItemCount(), 0);
  EXPECT_FALSE(Doc.SaveText(missing, 0, false, 0));
  // A saved UTF-16 file reads back.
  wchar_t dir[MAX_PATH], name[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
  ASSERT_NE(::GetTempFileNameW(dir, L"lmt", 0, name), 0u);
  Doc.AddNL(L"one", 0, 0);
  Doc.AddNL(L"two", 0, 0);
  ASSERT_TRUE(Doc.SaveText(name, 0, true, 0));
  Doc.Clear();
  EXPECT_TRUE(Doc.LoadTextW(name, 0, 0, false));
  EXPECT_EQ(Dump(Doc), "0/0/0:one | 0/0/0:two");
  ::DeleteFileW(name);
}

// ---- Writing -------------------------------------------------------------------------------

TEST_F(PlainText, LineEndsPageBreaksAndSignature) {
  Doc.AddNL(L"a", 0, 0);
  Doc.AddNL(L"b", 0, -1);
  Doc.AddNL(L"c", 0, 0);
  Doc.SetPageBreaksBeforeItems(2, true);
  Doc.AddNL(L"d", 0, 0);
  Doc.GetItem(3)->SetBR(true);
  EXPECT_EQ(SaveText(), "ab\r\nc\r\nd");
  EXPECT_EQ(SaveText(true, false, false, 0, 0, true), "\xFF\xFE"s + U16(L"ab\r\nc\r\nd"));
  EXPECT_EQ(SaveText(true), U16(L"ab\r\nc\r\nd"));
  // A selection.
  Doc.Selection = TSaveBounds{1, 2, 1, 1};
  EXPECT_EQ(SaveText(false, true), "b\r\n");
}

TEST_F(PlainText, ConversionsOnOutput) {
  Sheet.GetTextStyles().Items(1)->SetUnicode(true);
  Sheet.GetTextStyles().Items(2)->SetFontName(L"Symbol");
  Doc.AddNL(L"\u0416", 1, 0);
  Doc.AddNLR("a", 2, -1);
  EXPECT_EQ(SaveText(false, false, false, 1251),
            "\xC6"
            "a");
  EXPECT_EQ(SaveText(false, false, false, 1252), "?a");
  EXPECT_EQ(SaveText(true), U16(L"\u0416\u03B1"));
  // Hidden text leaves text-only output.
  Sheet.GetTextStyles().Items(1)->SetOptions(TLMTextOptions{lmteoHidden});
  EXPECT_EQ(SaveText(false, false, true, 1251), "a");
}

// Text that keeps its paragraph's default text style is written in that style: its font,
// code page and hidden option, not those of text style 0.
TEST_F(PlainText, TextInItsParagraphsDefaultStyle) {
  Sheet.GetTextStyles().Items(1)->SetFontName(L"Symbol");
  Sheet.GetTextStyles().Items(2)->SetOptions(TLMTextOptions{lmteoHidden});
  Sheet.GetTextStyles().Items(3)->SetCharset(204);  // Cyrillic: code page 1251
  struct Row {
    const char* Name;
    int32_t DefStyleNo;
    std::string Text;
    bool Unicode;
    bool TextOnly;
    std::string Expected;
  };
  const Row rows[] = {
      {"Symbol font", 1, "a", true, false, U16(L"\u03B1")},
      {"hidden style", 2, "a", false, true, ""},
      {"style's code page", 3, "\xC6", true, false, U16(L"\u0416")},
      {"visible style", 0, "a", false, true, "a"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Doc.Clear();
    Sheet.GetParaStyles().Items(0)->SetDefStyleNo(row.DefStyleNo);
    Doc.AddNLR(row.Text, LMDefaultParaTextStyle, 0);
    ASSERT_EQ(Doc.GetItem(0)->StyleNo, LMDefaultParaTextStyle);
    EXPECT_EQ(SaveText(row.Unicode, false, row.TextOnly), row.Expected);
  }
}

std::vector<TCustomLMData*> TestNotes;
void TestEndnoteDocuments(TCustomLMData&, std::vector<TCustomLMData*>& docs) { docs = TestNotes; }

TEST_F(PlainText, EndnotesAfterASeparatorLine) {
  TTestSubDoc note1(&Doc), note2(&Doc);
  note1.AddNL(L"first note", 0, 0);
  note2.AddNL(L"second", 0, 0);
  note2.AddNL(L"lines", 0, 0);
  TestNotes = {&note1, &note2};
  LMEndnoteDocuments = TestEndnoteDocuments;
  Doc.AddNL(L"main", 0, 0);
  EXPECT_EQ(SaveText(false, false, false, 0, 9), "main\r\n---\r\nfirst note\r\nsecond\r\nlines");
  EXPECT_EQ(SaveText(false, false, false, 0, 2), "main\r\nfirst note\r\nsecond\r\nlines");
  EXPECT_EQ(SaveText(true, false, false, 0, 3), U16(L"main\r\n-\r\nfirst note\r\nsecond\r\nlines"));
  // Not for selections, text-only output or documents that are not the root.
  Doc.Selection = TSaveBounds{0, 0, 1, 5};
  EXPECT_EQ(SaveText(false, true, false, 0, 9), "main");
  EXPECT_EQ(SaveText(false, false, true, 0, 9), "main");
  TMemoryStream s;
  EXPECT_TRUE(note1.SaveTextToStream(L"", s, 9, false, false, false, false, 0, true));
  EXPECT_EQ(s.GetSize(), 10);
  LMEndnoteDocuments = nullptr;
  TestNotes.clear();
}

}  // namespace
}  // namespace lectara::lmftest
