// Writes HTML for readers outside the test program: one rich document as every kind of page
// both writers make, each with its pictures, into the consumer folder's "html" folder, where
// the native test writers_chromium renders them in Chromium and parses the XHTML with Python
// (tests/writers/check_chromium.py). The file names are what that script expects.
#include <gtest/gtest.h>

#include "platform/ImgList.h"
#include "writers/HTMLTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class HTMLConsumerFiles : public HTMLViewerTest {
 protected:
  HTMLConsumerFiles() { Folder = HTMLConsumerFolder(); }
  void SavePlain(const std::wstring& Name, TLMSaveOptions Options) {
    int32_t n = 0;
    Options.Include(lmsoOverrideImages);
    EXPECT_TRUE(F.Data().SaveHTML(Folder + Name, L"Rich", Name + L"-img", Options, clWhite, n, 4, 4,
                                  4, 4, nullptr));
  }
  void SaveCSS(const std::wstring& Name, TLMSaveOptions Options,
               const std::wstring& External = L"") {
    int32_t n = 0;
    TColor current;
    Options.Include(lmsoOverrideImages);
    EXPECT_TRUE(F.Data().SaveHTMLEx(Folder + Name, L"Rich", Name + L"-img", L"", External, L"",
                                    Options, clWhite, current, n, 4, 4, 4, 4, nullptr));
  }
  std::wstring Folder;
};

TEST_F(HTMLConsumerFiles, TheRichDocumentInEveryForm) {
  TRichDocument doc;
  doc.Build(F);
  const TLMSaveOptions names = Opts({lmsoUseCheckpointsNames, lmsoUTF8});
  auto with = [&](std::initializer_list<TLMSaveOption> more) {
    TLMSaveOptions o = names;
    for (TLMSaveOption m : more) o.Include(m);
    return o;
  };
  SavePlain(L"plain.html", names);
  SavePlain(L"plain-xhtml.xhtml", with({lmsoXHTML}));
  SaveCSS(L"css-transitional.html", names);
  SaveCSS(L"css-strict.html", with({lmsoMarkersAsText}));
  SaveCSS(L"css-xhtml-transitional.xhtml", with({lmsoXHTML}));
  SaveCSS(L"css-xhtml-strict.xhtml", with({lmsoXHTML, lmsoMarkersAsText}));
  SaveCSS(L"css-inline.html", with({lmsoInlineCSS}));
  SaveCSS(L"css-inline-xhtml.xhtml", with({lmsoInlineCSS, lmsoXHTML}));
  TLMSaveCSSOptions cssOptions;
  cssOptions.Include(lmcssUTF8);
  ASSERT_TRUE(F.Style->SaveCSS(Folder + L"external.css", cssOptions));
  SaveCSS(L"css-external.html", names, L"external.css");
}

// Text that only numeric references express in XHTML: runs of spaces, a tab, the symbol
// fonts, a character beyond the basic plane, controls and a lone UTF-16 half.
TEST_F(HTMLConsumerFiles, XHTMLOfTextThatNeedsReferences) {
  TFontInfo* symbol = F.Style->GetTextStyles().Add();
  symbol->SetFontName(L"Symbol");
  symbol->SetUnicode(false);
  TFontInfo* uni = F.Style->GetTextStyles().Add();
  uni->SetUnicode(true);
  F.Data().AddNL(L"two  spaces\x01", 0, 0);
  F.Data().AddTab(0, -1);
  F.Data().AddNL(L"a", symbol->GetIndex(), -1);
  F.Data().AddNL(L"\U0001F600\xD800 & < > \"", uni->GetIndex(), -1);
  F.Data().GetItem(0)->SetClearLeft(true);
  ExtraStyles = L"p:after{content:\"<&\"}";
  for (bool utf8 : {false, true}) {
    TLMSaveOptions o = Opts({lmsoXHTML});
    if (utf8) o.Include(lmsoUTF8);
    const std::wstring tail = utf8 ? L"-utf8.xhtml" : L"-ansi.xhtml";
    SavePlain(L"faults-plain" + tail, o);
    int32_t n = 0;
    TColor current;
    EXPECT_TRUE(F.Data().SaveHTMLEx(Folder + L"faults-css" + tail, L"a<b&c", L"f", ExtraStyles, L"",
                                    L"", o, clWhite, current, n, 0, 0, 0, 0, nullptr));
  }
}

// Picture and image-list markers written as text: each tag is whole, so the text after the
// marker is text, in both writers and both syntaxes.
TEST_F(HTMLConsumerFiles, PictureMarkersWrittenAsText) {
  TLMListInfo* list = F.Style->GetListStyles().Add();
  TLMListLevel* picture = list->GetLevels().Add();
  picture->SetListType(lmlstPicture);
  {
    TPicture p;
    auto bmp = std::make_unique<TBitmap>(5, 5, TPixelFormat::pf24bit);
    bmp->GetCanvas().GetBrush().SetColor(clRed);
    bmp->GetCanvas().FillRect(TRect(0, 0, 5, 5));
    p.SetGraphic(std::move(bmp));
    picture->SetPicture(&p);
  }
  TCustomImageList images(7, 7);
  TBitmap image(7, 7, TPixelFormat::pf24bit);
  images.Add(image, nullptr);
  TLMListLevel* imageLevel = list->GetLevels().Add();
  imageLevel->SetListType(lmlstImageList);
  imageLevel->SetImageList(&images);
  imageLevel->SetImageIndex(0);
  F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), list->GetIndex(), 0, 1, false));
  F.Data().AddNL(L"after the picture", 0, -1);
  F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), list->GetIndex(), 1, 1, false));
  F.Data().AddNL(L"after the image", 0, -1);
  const TLMSaveOptions asText = Opts({lmsoMarkersAsText, lmsoUTF8});
  // XHTML with the pictures' sizes: every attribute value quoted.
  TLMSaveOptions xhtml = asText;
  xhtml.Include(lmsoXHTML);
  xhtml.Include(lmsoImageSizes);
  SavePlain(L"markers-plain.html", asText);
  SavePlain(L"markers-plain.xhtml", xhtml);
  SaveCSS(L"markers-css.html", asText);
  SaveCSS(L"markers-css.xhtml", xhtml);
}

}  // namespace
