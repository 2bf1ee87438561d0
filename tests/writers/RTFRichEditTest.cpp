// What a real reader makes of the writer's RTF: the system's rich-edit control reads a saved
// document and a copied selection; text, character and paragraph formatting must survive.
#include <gtest/gtest.h>
#include <richedit.h>

#include <algorithm>
#include <cstring>

#include "tables/LMTable.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

const wchar_t* RichEditClass() {
  if (::LoadLibraryW(L"msftedit.dll")) return L"RICHEDIT50W";
  if (::LoadLibraryW(L"riched20.dll")) return L"RichEdit20W";
  return nullptr;
}

struct TSource {
  const std::string* Data;
  size_t Pos = 0;
};

DWORD CALLBACK ReadSource(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
  auto* src = reinterpret_cast<TSource*>(cookie);
  const size_t n = std::min(static_cast<size_t>(size), src->Data->size() - src->Pos);
  std::memcpy(buffer, src->Data->data() + src->Pos, n);
  src->Pos += n;
  *done = static_cast<LONG>(n);
  return 0;
}

// A hidden rich-edit control holding the RTF it read.
class TRichEdit {
 public:
  explicit TRichEdit(const std::string& rtf) {
    const wchar_t* cls = RichEditClass();
    if (!cls) return;
    FWnd = ::CreateWindowExW(0, cls, L"", WS_POPUP | ES_MULTILINE, 0, 0, 400, 300, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
    TSource src{&rtf};
    EDITSTREAM es{};
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
    es.pfnCallback = ReadSource;
    ::SendMessageW(FWnd, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es));
    FError = es.dwError;
  }
  ~TRichEdit() {
    if (FWnd) ::DestroyWindow(FWnd);
  }
  TRichEdit(const TRichEdit&) = delete;
  TRichEdit& operator=(const TRichEdit&) = delete;

  bool Ok() const { return FWnd && FError == 0; }
  std::wstring Text() const {
    GETTEXTEX gt{};
    wchar_t buf[1024] = {};
    gt.cb = sizeof buf;
    gt.flags = GT_DEFAULT;
    gt.codepage = 1200;
    ::SendMessageW(FWnd, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gt),
                   reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  // The character formatting of the characters From to To (0-based, half-open).
  CHARFORMAT2W CharFormat(LONG From, LONG To) const {
    Select(From, To);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    ::SendMessageW(FWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
  }
  PARAFORMAT2 ParaFormat(LONG At) const {
    Select(At, At);
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    ::SendMessageW(FWnd, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    return pf;
  }

 private:
  void Select(LONG From, LONG To) const {
    CHARRANGE r{From, To};
    ::SendMessageW(FWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  }
  HWND FWnd = nullptr;
  DWORD FError = 0;
};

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
  ASSERT_TRUE(F.V().CopyDef());
  const std::vector<uint8_t> block = ReadBack(RTFClipboardFormat);
  std::string rtf(block.begin(), block.end());
  rtf.resize(::strnlen(rtf.data(), rtf.size()));
  TRichEdit edit(rtf);
  ASSERT_TRUE(edit.Ok());
  EXPECT_EQ(edit.Text().substr(0, 6), L"old\r\u00e9\u4e2d") << rtf;
  EXPECT_TRUE(edit.CharFormat(0, 3).dwEffects & CFE_BOLD);
  EXPECT_TRUE(edit.CharFormat(4, 5).dwEffects & CFE_ITALIC);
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
  // Wine's control does not come back from a document that ends with a table row.
  F.Data().AddNL(L"after", 0, 0);
  const std::string rtf = Save(false);
  TRichEdit edit(rtf);
  ASSERT_TRUE(edit.Ok());
  const std::wstring text = edit.Text();
  size_t at = text.find(L"red");
  for (const wchar_t* cell : texts) {
    const size_t found = text.find(cell, at);
    EXPECT_NE(found, std::wstring::npos) << rtf;
    at = found == std::wstring::npos ? at : found;
  }
}

}  // namespace
