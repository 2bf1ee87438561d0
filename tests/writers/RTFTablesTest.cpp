// The font table, colour list and style-sheet map of one RTF save, and the order in which the
// document fills them from its style sheet and items.
#include <gtest/gtest.h>

#include "document/LMMarkerItem.h"
#include "styles/LMStyle.Templates.h"
#include "writers/LMRTFTables.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Each test drives TLMRTFTables directly or through a document and checks the numbers it hands
// out, since RTF text refers to fonts, colours and styles by position. The add calls build the
// lists and the lookups only search them, answering -1 for what was never added. The plain tests
// fill a table by hand. The fixture tests let a viewer's document fill it, or save styles against
// it to see which codes come out.
TEST(RTFTables, FontsAreNameIgnoringCaseAndCharset) {
  TLMRTFTables t;
  TFontInfo a(nullptr), b(nullptr), c(nullptr);
  a.SetFontName(L"Times New Roman");
  b.SetFontName(L"times new ROMAN");
  c.SetFontName(L"Times New Roman");
  // Only the charset differs from the first font, which is enough for a second entry at index 1.
  c.SetCharset(204);
  EXPECT_EQ(t.AddFontFromStyle(a), 0);
  EXPECT_EQ(t.AddFontFromStyle(b), 0);
  EXPECT_EQ(t.AddFontFromStyle(c), 1);
  EXPECT_EQ(t.GetFontStyleIndex(b), 0);
  TFontInfo absent(nullptr);
  absent.SetFontName(L"Courier New");
  EXPECT_EQ(t.GetFontStyleIndex(absent), -1);
}

TEST(RTFTables, FontFromTemplateTextTakesOnlyValidProperties) {
  struct Case {
    bool Name, Charset, Root;
    int32_t Expected;  // index, -1 for nothing added
    const wchar_t* Face;
  };
  // Properties not marked valid fall back to Arial and charset 1. With nothing valid, a root style
  // still adds that default font, while a non-root one adds nothing and gets -1.
  const Case cases[] = {
      {false, false, false, -1, nullptr},
      {false, false, true, 0, L"Arial"},
      {true, false, false, 0, L"Courier New"},
      {false, true, false, 0, L"Arial"},
  };
  for (const Case& c : cases) {
    TLMRTFTables t;
    TFontInfo f(nullptr);
    // Both values differ from the defaults, so one taken without being marked valid would show in
    // the entry.
    f.SetFontName(L"Courier New");
    f.SetCharset(204);
    TLMFontInfoProperties valid;
    if (c.Name) valid.Include(lmfiFontName);
    if (c.Charset) valid.Include(lmfiCharset);
    EXPECT_EQ(t.AddFontFromStyleEx(f, valid, c.Root), c.Expected);
    if (c.Expected >= 0) {
      EXPECT_EQ(t.FontTable().Items(0).FontName, c.Face);
      EXPECT_EQ(t.FontTable().Items(0).Charset, c.Charset ? 204 : 1);
    } else {
      EXPECT_EQ(t.FontTable().Count(), 0);
    }
  }
}

TEST(RTFTables, ColoursAreExactValuesWithoutNone) {
  TLMRTFTables t;
  t.AddColor(clWindowText);
  // clNone takes no number, so red gets 1 right after window text at 0. The repeated red adds
  // nothing, and clBtnText gets 2.
  t.AddColor(clNone);
  t.AddColor(clRed);
  t.AddColor(clRed);
  t.AddColor(clBtnText);  // a system colour of the same RGB as window text is its own entry
  EXPECT_EQ(t.ColorList().Count(), 3);
  EXPECT_EQ(t.GetColorIndex(clNone), -1);
  EXPECT_EQ(t.GetColorIndex(clRed), 1);
  EXPECT_EQ(t.GetColorIndex(clBtnText), 2);
  EXPECT_EQ(t.GetColorIndex(clBlue), -1);
}

TEST(RTFTables, ClearedColoursAreForgottenAndNumberedAgain) {
  TLMRTFTables t;
  t.AddColor(clRed);
  t.AddColor(clBlue);
  t.ClearColors();
  EXPECT_EQ(t.GetColorIndex(clRed), -1);
  // Added in the opposite order to before the clear, so a number left over from the first round
  // would show.
  t.AddColor(clBlue);
  t.AddColor(clRed);
  EXPECT_EQ(t.ColorList().Count(), 2);
  EXPECT_EQ(t.GetColorIndex(clBlue), 0);
  EXPECT_EQ(t.GetColorIndex(clRed), 1);
}

TEST(RTFTables, StyleSheetIndexFindsTheLinkedCharacterStyle) {
  TLMRTFTables t;
  // Positions 0 to 4 hold 0, -1, 1, 1, 2. Value 1 is found at 2, and its linked character style at
  // 3, the repeat right after it. Values 2 and 0 have no repeat, so asking for the linked style
  // gives their own positions, 4 and 0.
  for (int32_t v : {0, -1, 1, 1, 2}) t.AddStyleSheetMap(v);
  EXPECT_EQ(t.GetStyleSheetIndex(1, false), 2);
  EXPECT_EQ(t.GetStyleSheetIndex(1, true), 3);
  EXPECT_EQ(t.GetStyleSheetIndex(2, true), 4);
  EXPECT_EQ(t.GetStyleSheetIndex(0, true), 0);
  EXPECT_EQ(t.GetStyleSheetIndex(7, false), -1);
}

class RTFTableOrder : public RTFViewerTest {};

TEST_F(RTFTableOrder, ColoursAndFontsComeInSourceOrder) {
  TLMStyle& style = *F.Style;
  TFontInfos& text = style.GetTextStyles();
  while (text.Count() > 1) text.Delete(text.Count() - 1);
  // The red parts 1 to 7 act as sequence numbers, one for each place a colour can come from.
  text.Items(0)->SetColor(RGB(1, 0, 0));
  text.Items(0)->SetBackColor(RGB(2, 0, 0));
  TParaInfos& para = style.GetParaStyles();
  para.Items(0)->GetBorder().SetStyle(lmbSingle);
  para.Items(0)->GetBorder().SetColor(RGB(3, 0, 0));
  para.Items(0)->GetBackground().SetColor(RGB(4, 0, 0));
  TLMStyleTemplate* t = style.GetStyleTemplates().Add();
  t->SetName(L"Colourful");
  t->GetTextStyle()->SetColor(RGB(5, 0, 0));
  t->GetTextStyle()->SetFontName(L"Courier New");
  t->ValidTextProperties.Include(lmfiColor);
  t->ValidTextProperties.Include(lmfiFontName);
  TLMListLevel* level = style.GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->GetFont()->SetColor(RGB(6, 0, 0));
  level->GetFont()->SetName(L"Tahoma");
  F.V().SetUseStyleTemplates(true);
  F.Data().AddNL(L"text", 0, 0);
  TLMRTFTables tables;
  TLMIntegerList styleToFont, counts;
  // Starts out null; MakeFontTable creates the list, which maps a template's index to its font
  // number.
  std::unique_ptr<TLMIntegerList> templateFonts;
  F.Data().MakeFontTable(&tables, &styleToFont, templateFonts);
  F.Data().MakeRTFTables(&tables, &counts, true);
  tables.AddColor(RGB(7, 0, 0));  // the document colour comes last
  std::vector<int32_t> reds;
  // RGB keeps red in the lowest byte, so the mask recovers the sequence number. Window text is a
  // system colour without one and is shown as -1.
  for (int i = 0; i < tables.ColorList().Count(); ++i)
    reds.push_back(tables.ColorList().Get(i) == static_cast<int32_t>(clWindowText)
                       ? -1
                       : tables.ColorList().Get(i) & 0xFF);
  EXPECT_EQ(reds, (std::vector<int32_t>{-1, 1, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(tables.FontTable().Count(), 3);
  EXPECT_EQ(tables.FontTable().Items(1).FontName, L"Courier New");
  EXPECT_EQ(tables.FontTable().Items(2).FontName, L"Tahoma");
  ASSERT_TRUE(templateFonts);
  EXPECT_EQ(templateFonts->Get(0), 1);
  EXPECT_EQ(styleToFont.Get(0), 0);
  EXPECT_EQ(counts.Count(), 1);
  EXPECT_EQ(counts.Get(0), 1);
}

}  // namespace

namespace {

// A style colour the tables lack (a style changed after they were filled) writes no colour
// code: the reader keeps its automatic colour rather than meeting "\cf-1".
TEST_F(RTFTableOrder, AColourMissingFromTheTablesWritesNoCode) {
  const TColor colour = RGB(7, 8, 9);
  TFontInfo& text = *F.Style->GetTextStyles().Items(0);
  text.SetColor(colour);
  text.SetBackColor(colour);
  text.SetStyle(TFontStyles{TFontStyle::fsUnderline});
  text.SetUnderlineColor(colour);
  TParaInfo& para = *F.Style->GetParaStyles().Items(0);
  para.GetBackground().SetColor(colour);
  // The border needs a style and a visible side as well as a colour, so that its colour code has
  // something to belong to.
  para.GetBorder().SetStyle(lmbSingle);
  para.GetBorder().SetColor(colour);
  para.GetBorder().GetVisibleBorders().SetLeft(true);
  auto codes = [&](TLMRTFTables& tables) {
    TMemoryStream s;
    text.SaveRTFToStream(s, tables, *F.Style, false);
    para.SaveRTFToStream(s, tables, 0, {}, *F.Style);
    return StreamText(s);
  };
  TLMRTFTables without;
  const std::string missing = codes(without);
  TLMRTFTables with;
  // Black takes index 0, so the tested colour gets 1 and each code is expected to end in 1.
  with.AddColor(clBlack);
  with.AddColor(colour);
  const std::string present = codes(with);
  for (const char* code : {"\\cf", "\\chcbpat", "\\ulc", "\\cbpat", "\\brdrcf"}) {
    EXPECT_EQ(missing.find(code), std::string::npos) << code << " in " << missing;
    EXPECT_NE(present.find(std::string(code) + "1"), std::string::npos)
        << code << " in " << present;
  }
}

}  // namespace
