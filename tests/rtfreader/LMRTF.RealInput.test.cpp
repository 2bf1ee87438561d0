// RTF that LibreOffice wrote from small documents (data/real, made by its script): each reads
// without error and the tables and runs carry what the documents were given.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/rtfreader/RTFTestReader.h"

namespace lectara {
namespace {

using rtftest::Narrow;
using rtftest::TTestInput;

// A copy of the reader's state at the moment a run was reported. It has to be taken then, because
// the state moves on with the input. Sizes are in half-points, and colors hold red in the lowest
// byte.
struct TRun {
  std::wstring text;
  bool bold, italic;
  TColor color;
  int size;
  std::wstring font, paraStyle, charStyle;
  TLMRTFAlignment alignment;
};

// One read of a fixture with its runs and structure events recorded.
struct TRealDocument {
  // Kept after the read so that the tests can query its font, color, style and list tables. The
  // handlers set in the constructor capture this, so the object must stay where it was built.
  TLMRTFReader Reader;
  std::vector<TRun> Runs;
  std::vector<std::string> Events;
  // Stays at this error when the fixture is missing or empty, so each test stops at its first
  // assertion instead of checking an empty document.
  TLMRTFErrorCode Result = rtf_ec_Exception;

  explicit TRealDocument(const char* name) {
    std::ifstream f(std::string(LECTARA_TEST_DATA) + "/real/" + name, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string rtf((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (rtf.empty()) return;
    TLMRTFReader& r = Reader;
    r.OnStyleSheet = [](TLMRTFReader&) {};
    // Byte text has meaning only together with the code page in force at this point, so it is
    // converted here and not after the read.
    r.OnNewText = [this](TLMRTFReader& rd, const TLMAnsiString& t, TLMRTFPosition) {
      Record(rd.AnsiToUnicode(t, rd.GetCurrentCodePage()));
    };
    r.OnNewUnicodeText = [this](TLMRTFReader&, const TLMUnicodeString& t, TLMRTFPosition) { Record(t); };
    // Event kinds are logged by their enum number, so the strings the tests look for, such as
    // "tbl0", change if the enum is reordered.
    r.OnTable = [this](TLMRTFReader&, TLMRTFTableEventKind k, bool&) { Events.push_back("tbl" + std::to_string(k)); };
    r.OnNote = [this](TLMRTFReader&, TLMRTFNoteEventType w, TLMRTFPosition) { Events.push_back("note" + std::to_string(w)); };
    r.OnHeaderFooter = [this](TLMRTFReader&, TLMRTFHeaderFooterType k, bool starting, bool& supported) {
      // Answers that headers and footers are wanted; the styles test expects the header's text
      // among the runs.
      supported = true;
      Events.push_back("hf" + std::to_string(k) + (starting ? "+" : "-"));
    };
    r.OnBookmarkStart = [this](TLMRTFReader&, const std::wstring& n) { Events.push_back("bm:" + Narrow(n)); };
    TTestInput input(rtf);
    Result = r.ReadFromStream(input);
  }
  // Must be called from inside a text handler, while the reader's state still belongs to the text
  // passed in.
  void Record(const std::wstring& text) {
    TLMRTFReaderState& st = Reader.RTFState();
    const auto& c = st.CharProps();
    // An index outside the style sheet, such as a negative one for no style, gives an empty name.
    // The font lookup below does the same.
    auto styleName = [&](int i) { return i >= 0 && i < Reader.StyleSheet().Count() ? Reader.StyleSheet()[i].Name : L""; };
    const int fi = c.FontIndex;
    Runs.push_back({text, c.Style.Contains(TFontStyle::fsBold), c.Style.Contains(TFontStyle::fsItalic), c.Color,
                    c.SizeDouble, fi >= 0 && fi < Reader.FontTable().Count() ? Reader.FontTable()[fi].Name : L"",
                    styleName(st.ParaProps.StyleSheetIndex), styleName(c.StyleSheetIndex), st.ParaProps.Alignment});
  }
  // Returns the first run that contains the piece, or null. A piece that is spread over two runs
  // is not found; AllText serves for that. The pointer refers into Runs.
  const TRun* Find(const std::wstring& piece) const {
    for (const TRun& r : Runs)
      if (r.text.find(piece) != std::wstring::npos) return &r;
    return nullptr;
  }
  // For short words: a search for "red" by Find could stop at a longer word that contains it.
  const TRun* FindExact(const std::wstring& text) const {
    for (const TRun& r : Runs)
      if (r.text == text) return &r;
    return nullptr;
  }
  // Joins the runs without separators, so text is found even where a change of font or code page
  // has split it.
  std::wstring AllText() const {
    std::wstring s;
    for (const TRun& r : Runs) s += r.text;
    return s;
  }
  bool HasFont(const std::wstring& name) const {
    for (int i = 0; i < Reader.FontTable().Count(); ++i)
      if (Reader.FontTable()[i].Name == name) return true;
    return false;
  }
  bool HasColor(TColor c) const {
    auto& t = Reader.ColorTable();
    for (int i = 0; i < t.Count(); ++i)
      if (t.Get(i) == c) return true;
    return false;
  }
  const TLMRTFStyleSheetEntry* Style(const std::wstring& name) const {
    auto& ss = Reader.StyleSheet();
    for (int i = 0; i < ss.Count(); ++i)
      if (ss[i].Name == name) return &ss[i];
    return nullptr;
  }
  // Tells only that the event occurred, not how often or in which order.
  bool HasEvent(const std::string& e) const { return std::find(Events.begin(), Events.end(), e) != Events.end(); }
};

// Greek, Cyrillic and Chinese words, which no single one-byte code page covers. They are searched
// for in the joined text, since a word may arrive in several runs.
const wchar_t* const kScripts[] = {L"\x0395\x03BB\x03BB\x03B7\x03BD\x03B9\x03BA\x03AC",
                                   L"\x0420\x0443\x0441\x0441\x043A\x0438\x0439", L"\x4E2D\x6587"};

TEST(RTFRealInput, LibreOfficeStyles) {
  TRealDocument d("styles.rtf");
  ASSERT_EQ(d.Result, rtf_ec_OK);
  for (const wchar_t* font : {L"Liberation Serif", L"Liberation Sans", L"DejaVu Sans Mono"})
    EXPECT_TRUE(d.HasFont(font)) << Narrow(font);
  const TLMRTFStyleSheetEntry* quote = d.Style(L"Lectara Quote");
  ASSERT_NE(quote, nullptr);
  EXPECT_EQ(quote->StyleType, rtf_sst_Par);
  EXPECT_EQ(quote->ParaProps.Alignment, rtf_al_Justify);
  // 720 twips are half an inch.
  EXPECT_EQ(quote->ParaProps.LeftIndentTw, 720);
  const TLMRTFStyleSheetEntry* code = d.Style(L"Lectara Code");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->StyleType, rtf_sst_Char);
  // Blue, since the lowest byte is red; the next one is a mid green.
  EXPECT_TRUE(d.HasColor(0xFF0000));
  EXPECT_TRUE(d.HasColor(0x008000));

  const TRun* tabbed = d.Find(L"Tabbed");
  ASSERT_NE(tabbed, nullptr);
  EXPECT_TRUE(tabbed->bold);
  // 28 half-points, that is 14 pt.
  EXPECT_EQ(tabbed->size, 28);
  EXPECT_EQ(tabbed->font, L"Liberation Sans");
  const TRun* quoteRun = d.Find(L"A quote");
  ASSERT_NE(quoteRun, nullptr);
  EXPECT_TRUE(quoteRun->italic);
  EXPECT_EQ(quoteRun->paraStyle, L"Lectara Quote");
  EXPECT_EQ(quoteRun->color, 0xFF0000);
  const TRun* codeRun = d.Find(L"code");
  ASSERT_NE(codeRun, nullptr);
  EXPECT_EQ(codeRun->charStyle, L"Lectara Code");
  EXPECT_EQ(codeRun->color, 0x008000);
  EXPECT_EQ(codeRun->font, L"DejaVu Sans Mono");
  ASSERT_NE(d.Find(L"The footnote."), nullptr);
  EXPECT_TRUE(d.HasEvent("note1"));
  EXPECT_TRUE(d.HasEvent("note3"));
  EXPECT_NE(d.Find(L"Header text"), nullptr);
  const std::wstring all = d.AllText();
  for (const wchar_t* text : kScripts) EXPECT_NE(all.find(text), std::wstring::npos) << Narrow(text);
}

TEST(RTFRealInput, LibreOfficeListsAndTables) {
  TRealDocument d("lists-table.rtf");
  ASSERT_EQ(d.Result, rtf_ec_OK);
  bool bullets = false, twoLevels = false;
  for (const auto& list : d.Reader.ListTable()) {
    if (list->Count() >= 1 && list->Levels[0]->ListType == rtf_pn_Bullet) bullets = true;
    // The count is tested first because Levels[1] exists only in lists with at least two levels.
    // The bullet list and the two-level list are different entries, as their first levels differ.
    if (list->Count() >= 2 && list->Levels[0]->ListType == rtf_pn_Decimal &&
        list->Levels[1]->ListType == rtf_pn_LowerLetter)
      twoLevels = true;
  }
  EXPECT_TRUE(bullets);
  EXPECT_TRUE(twoLevels);
  // RTF paragraphs refer to a list through an override entry, so the list table alone would not
  // connect them.
  EXPECT_FALSE(d.Reader.ListOverrideTable().empty());
  const TRun* bold = d.Find(L"bold");
  ASSERT_NE(bold, nullptr);
  EXPECT_TRUE(bold->bold);
  EXPECT_EQ(bold->alignment, rtf_al_Center);
  const TRun* red = d.FindExact(L"red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->color, 0x0000FF);
  EXPECT_EQ(d.Find(L"Indented")->alignment, rtf_al_Right);
  for (const wchar_t* cell : {L"Merged across", L"Merged down", L"Inner 2", L"First b", L"hyperlink"})
    EXPECT_NE(d.Find(cell), nullptr) << Narrow(cell);
  EXPECT_TRUE(d.HasEvent("tbl0"));
  EXPECT_TRUE(d.HasEvent("tbl3"));
  EXPECT_TRUE(d.HasEvent("tbl4"));
  const std::wstring all = d.AllText();
  for (const wchar_t* text : kScripts) EXPECT_NE(all.find(text), std::wstring::npos) << Narrow(text);
}

TEST(RTFRealInput, LibreOfficeFromDocx) {
  TRealDocument d("formatting.rtf");
  ASSERT_EQ(d.Result, rtf_ec_OK);
  const TLMRTFStyleSheetEntry* heading = d.Style(L"Heading 1");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->StyleType, rtf_sst_Par);
  ASSERT_NE(d.Style(L"Strong"), nullptr);
  EXPECT_EQ(d.Style(L"Strong")->StyleType, rtf_sst_Char);
  const TRun* title = d.Find(L"Docx heading");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->paraStyle, L"Heading 1");
  // Found only if both words arrive in one run, so the formatting must not split them.
  const TRun* red = d.Find(L"bold red");
  ASSERT_NE(red, nullptr);
  EXPECT_TRUE(red->bold);
  EXPECT_EQ(red->color, 0x0000FF);
  const TRun* courier = d.Find(L"courier");
  ASSERT_NE(courier, nullptr);
  EXPECT_EQ(courier->font, L"Courier New");
  // 18 half-points, that is 9 pt.
  EXPECT_EQ(courier->size, 18);
  for (const wchar_t* text : {L"Listed one", L"Numbered one", L"Merged", L"B2"})
    EXPECT_NE(d.Find(text), nullptr) << Narrow(text);
}

TEST(RTFRealInput, LibreOfficePlainText) {
  TRealDocument d("plain.rtf");
  ASSERT_EQ(d.Result, rtf_ec_OK);
  EXPECT_NE(d.Find(L"Plain text: first line."), nullptr);
  // The first line is looked up as one run above, but the Greek and Chinese words may be split by
  // font changes, so they are searched for in the joined text.
  const std::wstring all = d.AllText();
  for (const wchar_t* text : {L"\x0395\x03BB\x03BB\x03B7\x03BD\x03B9\x03BA\x03AC", L"\x4E2D\x6587"})
    EXPECT_NE(all.find(text), std::wstring::npos) << Narrow(text);
}

}  // namespace
}  // namespace lectara
