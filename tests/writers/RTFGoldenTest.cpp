// One document compared byte for byte with its expected RTF: two text and two paragraph
// styles, a numbered list, a link, a checkpoint, a bitmap and text in several scripts.
// LECTARA_REWRITE_GOLDEN=1 writes the expected file anew (review the difference). The output,
// and the document as DocX, also go to the consumer folder, for LibreOffice to read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "document/LMItem.Picture.h"
#include "document/LMMarkerItem.h"
#include "platform/SysUtils.Random.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

const char* GoldenPath = LECTARA_TEST_DATA "/golden.rtf";

// The test data path is a Wine drive path ("Z:/..."): the file API takes it as it is.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class RTFGolden : public RTFViewerTest {};

TEST_F(RTFGolden, ADocumentOfEveryKindOfRunIsWrittenByteForByte) {
  TLMStyle& style = *F.Style;
  TFontInfos& text = style.GetTextStyles();
  while (text.Count() > 1) text.Delete(text.Count() - 1);
  TFontInfo* bold = text.Add();
  bold->SetStyle(TFontStyles{TFontStyle::fsBold});
  bold->SetColor(RGB(0x12, 0x34, 0x56));
  bold->SetUnicode(true);
  TFontInfo* link = text.Add();
  link->SetJump(true);
  link->SetUnicode(false);
  link->SetColor(clBlue);
  TParaInfos& para = style.GetParaStyles();
  while (para.Count() > 1) para.Delete(para.Count() - 1);
  TParaInfo* centred = para.Add();
  centred->SetAlignment(lmaCenter);
  TLMListLevel* level = style.GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
  F.V().OnWriteHyperlink = [](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                              std::wstring& Target,
                              std::wstring&) { Target = L"https://example.com/a b"; };
  F.Data().AddNamedCheckpointExTag(L"top", false, {});
  F.Data().AddNL(L"Plain ", 0, 0);
  F.Data().AddNL(std::wstring(L"\u00e9\u4e2d\uac00") + L"\U0001F600", bold->GetIndex(), -1);
  F.Data().AddNL(L"Centred", 0, centred->GetIndex());
  F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 0, 0, 1, false));
  F.Data().AddNL(L"first {item}\\", 0, -1);
  F.Data().AddNL(L"link", link->GetIndex(), 0);
  auto* bmp = new TBitmap(2, 2, TPixelFormat::pf24bit);
  bmp->GetCanvas().GetBrush().SetColor(clRed);
  bmp->GetCanvas().FillRect(TRect{0, 0, 2, 2});
  F.Data().AddPictureEx("", bmp, -1, static_cast<TLMVAlign>(0));
  // The same document as a DocX package: tests/writers/check_docx.py compares its parts with
  // data/golden-docx.
  TMemoryStream docx;
  EXPECT_TRUE(F.V().SaveDocXToStream(docx, false));
  WriteConsumerFixture("golden.docx", StreamText(docx));
  RandSeed = 42;
  const std::string rtf = Save(false);
  if (std::getenv("LECTARA_REWRITE_GOLDEN")) {
    std::ofstream(GoldenPath, std::ios::binary) << rtf;
    GTEST_SKIP() << "rewrote " << GoldenPath;
  }
  EXPECT_EQ(rtf, ReadFile(GoldenPath));
  WriteConsumerFixture("golden.rtf", rtf);
}

}  // namespace
