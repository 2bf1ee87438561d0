// Writes RTF for readers outside the test program: each document below is saved into the
// consumer folder (LECTARA_RTF_OUT, else the build tree's folder), where the native test
// writers_libreoffice reads them all with LibreOffice (tests/writers/check_libreoffice.py).
// The file names are what that script expects.
#include <gtest/gtest.h>

#include <memory>

#include "document/LMItem.Picture.h"
#include "document/LMMarkerItem.h"
#include "platform/Imaging.h"
#include "styles/LMStyle.Templates.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class RTFConsumerFiles : public RTFViewerTest {
 protected:
  // A numbered item: a marker of list 0 at Level (0-based), then its text.
  void ListItem(int32_t Level, bool Reset, int32_t From, const std::wstring& Text) {
    F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 0, Level, From, Reset));
    F.Data().AddNL(Text, 0, -1);
  }
  // Style 0 holding Unicode text, a bold red 14-point style and an italic blue one; a
  // centred paragraph style and a right-aligned one with indents.
  void AddRunStyles() {
    TFontInfos& text = F.Style->GetTextStyles();
    text.Items(0)->SetUnicode(true);
    TFontInfo* bold = text.Add();
    bold->SetUnicode(true);
    bold->SetStyle(TFontStyles{TFontStyle::fsBold});
    bold->SetColor(clRed);
    bold->SetSizeDouble(28);  // half points
    TFontInfo* italic = text.Add();
    italic->SetUnicode(true);
    italic->SetStyle(TFontStyles{TFontStyle::fsItalic});
    italic->SetColor(clBlue);
    Bold = bold->GetIndex();
    Italic = italic->GetIndex();
    TParaInfos& para = F.Style->GetParaStyles();
    TParaInfo* centred = para.Add();
    centred->SetAlignment(lmaCenter);
    TParaInfo* indented = para.Add();
    indented->SetAlignment(lmaRight);
    indented->SetLeftIndent(48);
    indented->SetRightIndent(24);
    Centred = centred->GetIndex();
    Indented = indented->GetIndex();
  }
  int32_t Bold = 0, Italic = 0, Centred = 0, Indented = 0;
};

TEST_F(RTFConsumerFiles, Runs) {
  AddRunStyles();
  F.Data().AddNL(L"Plain ", 0, 0);
  F.Data().AddNL(L"bold", Bold, -1);
  F.Data().AddNL(L" and ", 0, -1);
  F.Data().AddNL(L"italic", Italic, -1);
  F.Data().AddNL(L"Centred \u00e9\u4e2d\uac00", 0, Centred);
  F.Data().AddNL(L"Indented \u0416", 0, Indented);
  WriteConsumerFixture("runs.rtf", Save(false));
}

TEST_F(RTFConsumerFiles, AClipboardCopy) {
  AddRunStyles();
  F.Data().AddNL(L"Plain ", 0, 0);
  F.Data().AddNL(L"bold", Bold, -1);
  F.Data().AddNL(L"Centred \u00e9\u4e2d\uac00", 0, Centred);
  LayOutByHand(F.Data());
  // Offsets are 1-based positions before a character: "bold", then "Centred é中".
  F.Data().SetSelectionBounds(1, 1, 2, 11);
  ASSERT_TRUE(F.V().CopyDef());
  const std::vector<uint8_t> block = ReadBack(RTFClipboardFormat);
  std::string rtf(block.begin(), block.end());
  rtf.resize(::strnlen(rtf.data(), rtf.size()));
  ASSERT_FALSE(rtf.empty());
  WriteConsumerFixture("clipboard.rtf", rtf);
}

// Two levels of one list, restarted twice: at 1 and at 10.
TEST_F(RTFConsumerFiles, ListsAndASelectionInsideOne) {
  auto* list = F.Style->GetListStyles().Add();
  TLMListLevel* first = list->GetLevels().Add();
  first->SetListType(lmlstDecimal);
  first->SetFormatString(L"%0:s.");
  first->SetLeftIndent(24);
  TLMListLevel* second = list->GetLevels().Add();
  second->SetListType(lmlstLowerAlpha);
  second->SetFormatString(L"%1:s)");
  second->SetLeftIndent(48);
  F.Data().AddNL(L"Before", 0, 0);
  ListItem(0, true, 1, L"one");
  ListItem(1, true, 1, L"one-a");
  ListItem(1, false, 1, L"one-b");
  ListItem(0, false, 1, L"two");
  ListItem(0, true, 10, L"ten");
  ListItem(0, false, 1, L"eleven");
  WriteConsumerFixture("lists.rtf", Save(false));
  // Items: 0 Before, then marker and text pairs; 10 "ten", 12 "eleven".
  WriteConsumerFixture("selection.rtf", SaveSelection(10, 1, 12, 7));
}

// Numbered paragraphs that are centred and right-aligned, with the level's indents and a
// right indent of their own.
TEST_F(RTFConsumerFiles, NumberedParagraphsWithAlignmentAndIndents) {
  TLMListLevel* level = F.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
  level->SetLeftIndent(24);
  level->SetMarkerIndent(6);
  TParaInfos& paras = F.Style->GetParaStyles();
  TParaInfo* centred = paras.Add();
  centred->SetAlignment(lmaCenter);
  centred->SetRightIndent(12);
  TParaInfo* right = paras.Add();
  right->SetAlignment(lmaRight);
  F.Data().AddNL(L"Before", 0, 0);
  ListItem(0, false, 1, L"centred");
  F.Data().GetItem(F.Data().GetItemCount() - 2)->ParaNo = centred->GetIndex();
  ListItem(0, false, 1, L"right");
  F.Data().GetItem(F.Data().GetItemCount() - 2)->ParaNo = right->GetIndex();
  F.Data().AddNL(L"After", 0, 0);
  WriteConsumerFixture("numbered-aligned.rtf", Save(false));
}

TEST_F(RTFConsumerFiles, AnInternalLinkToABookmark) {
  TFontInfo* link = F.Style->GetTextStyles().Add();
  link->SetJump(true);
  link->SetUnicode(false);
  F.V().OnWriteHyperlink = [](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                              std::wstring& Target, std::wstring&) { Target = L"#my anchor"; };
  F.Data().AddNamedCheckpointExTag(L"my anchor", false, {});
  F.Data().AddNL(L"Target here", 0, 0);
  F.Data().AddNL(L"jump", link->GetIndex(), 0);
  WriteConsumerFixture("link.rtf", Save(false));
}

// A bitmap, a PNG (which only LibreOffice of the two consumers reads) and a metafile.
TEST_F(RTFConsumerFiles, Pictures) {
  auto bmp = std::make_unique<TBitmap>(4, 2, TPixelFormat::pf24bit);
  bmp->GetCanvas().GetBrush().SetColor(clGreen);
  bmp->GetCanvas().FillRect(TRect{0, 0, 4, 2});
  auto png = std::make_unique<TPngImage>();
  png->Assign(bmp.get());
  auto mf = std::make_unique<TMetafile>();
  mf->SetSize(40, 20);
  {
    TMetafileCanvas canvas(*mf, nullptr);
    canvas.GetBrush().SetColor(clBlue);
    canvas.FillRect(TRect{0, 0, 40, 20});
  }
  F.Data().AddNL(L"Pictures:", 0, 0);
  F.Data().AddPictureEx("", bmp.release(), -1, lmvaBaseline);
  F.Data().AddPictureEx("", png.release(), -1, lmvaBaseline);
  F.Data().AddPictureEx("", mf.release(), -1, lmvaBaseline);
  WriteConsumerFixture("pictures.rtf", Save(false));
}

// Style names as the style templates give them: a heading paragraph and a character style.
TEST_F(RTFConsumerFiles, StyleNamesInTemplateMode) {
  TLMStyleTemplateCollection& templates = F.Style->GetStyleTemplates();
  templates.Clear();
  TLMStyleTemplate* normal = templates.Add();
  normal->SetName(L"Normal");
  TLMStyleTemplate* heading = templates.Add();
  heading->SetName(L"Lectara Heading");
  heading->SetKind(lmstkPara);
  heading->SetParentId(normal->GetId());
  TLMStyleTemplate* strong = templates.Add();
  strong->SetName(L"Lectara Strong");
  strong->SetKind(lmstkText);
  strong->GetTextStyle()->SetStyle(TFontStyles{TFontStyle::fsBold});
  strong->ValidTextProperties.Include(lmfiBold);
  TParaInfo* para = F.Style->GetParaStyles().Add();
  para->SetStyleTemplateId(heading->GetId());
  TFontInfo* text = F.Style->GetTextStyles().Add();
  text->SetUnicode(false);
  text->SetStyleTemplateId(strong->GetId());
  text->SetStyle(TFontStyles{TFontStyle::fsBold});
  F.V().SetUseStyleTemplates(true);
  F.Data().AddNL(L"Heading text", 0, para->GetIndex());
  F.Data().AddNL(L"Body ", 0, 0);
  F.Data().AddNL(L"strong", text->GetIndex(), -1);
  WriteConsumerFixture("template.rtf", Save(false));
}

}  // namespace
