// What a real reader makes of the writer's RTF: the system's rich-edit control reads a saved
// document and a copied selection; text, character and paragraph formatting must survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "common/RichEditReadBack.h"
#include "tables/LMTable.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class RTFRichEdit : public RTFViewerTest {
 protected:
  void SetUp() override {
    if (!RichEditClass()) GTEST_SKIP() << "no rich-edit library";
    TFontInfos& text = F.Style->GetTextStyles();
    TFontInfo* bold = text.Add();
    bold->SetUnicode(false);
    bold->SetStyle(TFontStyles{TFontStyle::fsBold});
    bold->SetSizeDouble(28);
    TFontInfo* red = text.Add();
    red->SetUnicode(true);
    red->SetStyle(TFontStyles{TFontStyle::fsItalic});
    red->SetColor(clRed);
    Bold = bold->GetIndex();
    Red = red->GetIndex();
    TParaInfo* centred = F.Style->GetParaStyles().Add();
    centred->SetAlignment(lmaCenter);
    centred->SetLeftIndent(20);
    Centred = centred->GetIndex();
    F.Data().AddNL(L"Plain ", 0, 0);
    F.Data().AddNL(L"bold", Bold, -1);
    F.Data().AddNL(L"\u00e9\u4e2d\uac00 red", Red, Centred);
  }
  // The selection copied by the viewer, as the clipboard holds it (up to its terminating zero).
  std::string CopiedRTF() {
    EXPECT_TRUE(F.V().CopyDef());
    const std::vector<uint8_t> block = ReadBack(RTFClipboardFormat);
    std::string rtf(block.begin(), block.end());
    rtf.resize(::strnlen(rtf.data(), rtf.size()));
    return rtf;
  }
  int32_t Bold = 0, Red = 0, Centred = 0;
};

TEST_F(RTFRichEdit, ASavedDocumentKeepsTextRunsAndParagraphs) {
  const std::string rtf = Save(false);
  TRichEdit edit(rtf);
  ASSERT_TRUE(edit.Ok());
  const std::wstring text = edit.Text();
  EXPECT_EQ(text, L"Plain bold\r\u00e9\u4e2d\uac00 red") << rtf;
  const CHARFORMAT2W plain = edit.CharFormat(0, 5);
  EXPECT_FALSE(plain.dwEffects & CFE_BOLD);
  const CHARFORMAT2W bold = edit.CharFormat(6, 10);
  EXPECT_TRUE(bold.dwEffects & CFE_BOLD);
  EXPECT_EQ(bold.yHeight, 14 * 20);  // twips
  const CHARFORMAT2W red = edit.CharFormat(11, 14);
  EXPECT_TRUE(red.dwEffects & CFE_ITALIC);
  EXPECT_FALSE(red.dwEffects & CFE_AUTOCOLOR);
  EXPECT_EQ(red.crTextColor, RGB(255, 0, 0));
  EXPECT_NE(edit.ParaFormat(0).wAlignment, PFA_CENTER);
  const PARAFORMAT2 centred = edit.ParaFormat(12);
  EXPECT_EQ(centred.wAlignment, PFA_CENTER);
  EXPECT_EQ(centred.dxStartIndent, F.Style->GetAsTwips(20));
}

TEST_F(RTFRichEdit, ACopiedSelectionReadsBackFromTheClipboard) {
  LayOutByHand(F.Data());
  F.Data().SetSelectionBounds(1, 2, 2, 3);
  const std::string rtf = CopiedRTF();
  TRichEdit edit(rtf);
  ASSERT_TRUE(edit.Ok());
  EXPECT_EQ(edit.Text().substr(0, 6), L"old\r\u00e9\u4e2d") << rtf;
  EXPECT_TRUE(edit.CharFormat(0, 3).dwEffects & CFE_BOLD);
  EXPECT_TRUE(edit.CharFormat(4, 5).dwEffects & CFE_ITALIC);
}

// A copy from inside a numbered paragraph opens with the paragraph's marker, so a reader shows
// the selected words after their number.
TEST_F(RTFRichEdit, ACopyFromInsideANumberedParagraphKeepsItsNumber) {
  TLMListLevel* level = F.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
  const int32_t first = F.Data().GetItemCount();
  F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 0, 0, 1, false));
  F.Data().AddNL(L"numbered text", 0, -1);
  LayOutByHand(F.Data());
  F.Data().SetSelectionBounds(first + 1, 3, first + 1, 8);
  const std::string rtf = CopiedRTF();
  TRichEdit edit(rtf);
  ASSERT_TRUE(edit.Ok());
  EXPECT_EQ(edit.Text(), L"1.\tmbere") << rtf;
}

// Numbered paragraphs keep their alignment and indents for the rich-edit control, which takes
// the number's text for the paragraph's own: whatever that text's group says of the paragraph
// is what the control keeps.
TEST_F(RTFRichEdit, NumberedParagraphsKeepTheirAlignmentAndIndents) {
  struct Case {
    TLMAlignment Align;
    WORD Expected;
    TLMStyleLength Left, Marker, Right;
  };
  const Case cases[] = {
      {lmaCenter, PFA_CENTER, 24, 6, 0},
      {lmaRight, PFA_RIGHT, 40, 0, 12},
      {lmaLeft, PFA_LEFT, 30, 30, 8},
      {lmaCenter, PFA_CENTER, 60, 60, 20},  // no hanging marker
  };
  TLMListLevel* level = F.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Align));
    level->SetLeftIndent(c.Left);
    level->SetMarkerIndent(c.Marker);
    TParaInfo* para = F.Style->GetParaStyles().Add();
    para->SetAlignment(c.Align);
    para->SetRightIndent(c.Right);
    F.Data().Clear();
    F.Data().AddNL(L"before", 0, 0);
    F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 0, 0, 1, false));
    F.Data().GetItem(1)->ParaNo = para->GetIndex();
    F.Data().AddNL(L"numbered", 0, -1);
    F.Data().AddNL(L"after", 0, 0);
    const std::string rtf = Save(false);
    TRichEdit edit(rtf);
    ASSERT_TRUE(edit.Ok());
    const std::wstring text = edit.Text();
    const size_t at = text.find(L"numbered");
    ASSERT_NE(at, std::wstring::npos) << rtf;
    for (const LONG pos : {static_cast<LONG>(at), static_cast<LONG>(at) - 2}) {
      const PARAFORMAT2 pf = edit.ParaFormat(pos);
      EXPECT_EQ(pf.wAlignment, c.Expected) << pos << "\n" << rtf;
      EXPECT_EQ(pf.dxStartIndent, F.Style->GetAsTwips(c.Marker)) << rtf;
      EXPECT_EQ(pf.dxOffset, F.Style->GetAsTwips(c.Left) - F.Style->GetAsTwips(c.Marker)) << rtf;
      EXPECT_EQ(pf.dxRightIndent, F.Style->GetAsTwips(c.Right)) << rtf;
    }
    // The paragraphs around it keep theirs.
    for (const wchar_t* other : {L"before", L"after"}) {
      const PARAFORMAT2 pf = edit.ParaFormat(static_cast<LONG>(text.find(other)));
      EXPECT_EQ(pf.wAlignment, PFA_LEFT) << other;
      EXPECT_EQ(pf.dxStartIndent, 0) << other;
    }
  }
}

// A flat table's cells, as the rich-edit control reads them: every cell's text, in order.
TEST_F(RTFRichEdit, AFlatTableKeepsItsCellTexts) {
  auto* table = new TLMTableItemInfo(2, 2, &F.Data());
  const wchar_t* texts[] = {L"A1", L"B1", L"A2", L"B2"};
  for (int i = 0; i < 4; ++i) {
    TLMTableCellData* cell = table->GetCells(i / 2, i % 2);
    cell->Clear();
    cell->AddNL(texts[i], 0, 0);
  }
  F.Data().AddItem(L"", table);
  // Wine's control does not come back from a document that ends with a table row and a
  // paragraph mark: the document ends with the table, then with a paragraph after it, which
  // must survive too.
  for (const bool after : {false, true}) {
    if (after) F.Data().AddNL(L"after", 0, 0);
    const std::string rtf = Save(false);
    const TRichEditRead read = ReadInRichEdit(rtf, std::chrono::seconds(20));
    ASSERT_TRUE(read.Done) << "the rich-edit control did not come back\n" << rtf;
    ASSERT_TRUE(read.Ok);
    const std::wstring text = read.Text;
    size_t at = text.find(L"red");
    for (const wchar_t* cell : {texts[0], texts[1], texts[2], texts[3], after ? L"after" : L""}) {
      const size_t found = text.find(cell, at);
      EXPECT_NE(found, std::wstring::npos) << cell << " in " << rtf;
      at = found == std::wstring::npos ? at : found;
    }
  }
}

}  // namespace
