// Writes RTF for readers outside the test program (LibreOffice): with LECTARA_RTF_OUT set to a
// folder, a document with runs, a numbered list restarted twice, an internal link and
// non-Latin text is saved there whole, and a selection that begins in the second restarted
// list is saved beside it. Without the variable nothing is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "document/LMMarkerItem.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class RTFConsumerFiles : public RTFViewerTest {};

TEST_F(RTFConsumerFiles, WritesTheConsumerFixtures) {
  const char* out = std::getenv("LECTARA_RTF_OUT");
  if (!out) GTEST_SKIP() << "LECTARA_RTF_OUT not set";
  const std::wstring folder(out, out + std::strlen(out));
  TLMStyle& style = *F.Style;
  TFontInfo* bold = style.GetTextStyles().Add();
  bold->SetUnicode(true);
  bold->SetStyle(TFontStyles{TFontStyle::fsBold});
  bold->SetColor(clRed);
  bold->SetSizeDouble(28);
  TFontInfo* link = style.GetTextStyles().Add();
  link->SetJump(true);
  link->SetUnicode(false);
  TLMListLevel* level = style.GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
  level->SetLeftIndent(24);
  F.V().OnWriteHyperlink = [](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                              std::wstring& Target, std::wstring&) { Target = L"#my anchor"; };
  F.Data().AddNamedCheckpointExTag(L"my anchor", false, {});
  F.Data().AddNL(L"Plain ", 0, 0);
  F.Data().AddNL(L"\u00e9\u4e2d\uac00 bold", bold->GetIndex(), -1);
  auto item = [&](bool reset, int from, const std::wstring& text) {
    F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 0, 0, from, reset));
    F.Data().AddNL(text, 0, -1);
  };
  item(true, 1, L"one");
  item(false, 1, L"two");
  item(true, 10, L"ten");
  item(false, 1, L"eleven");
  F.Data().AddNL(L"jump", link->GetIndex(), 0);
  ASSERT_TRUE(F.Data().SaveRTF(folder + L"\\whole.rtf", false, clWindow, nullptr));
  // Items: 0 Plain, 1 bold, 2 marker, 3 one, 4 marker, 5 two, 6 marker, 7 ten, 8 marker,
  // 9 eleven, 10 jump.
  LayOutByHand(F.Data());
  F.Data().SetSelectionBounds(7, 1, 9, 7);
  ASSERT_TRUE(F.Data().SaveRTF(folder + L"\\selection.rtf", true, clWindow, nullptr));
}

}  // namespace
