// Helpers of the HTML writer tests: a viewer whose document is saved by either writer into a
// string, with the save's settings at hand, and the rich document the consumer pages show.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/LMItem.Picture.h"
#include "document/LMMarkerItem.h"
#include "writers/RTFTestHelpers.h"

namespace lectara::test {

inline TLMSaveOptions Opts(std::initializer_list<TLMSaveOption> options) {
  TLMSaveOptions set;
  for (TLMSaveOption o : options) set.Include(o);
  return set;
}

// The consumer folder's "html" folder, made when missing, with backslashes: the folder of a
// saved page, where its pictures go, is found by them.
inline std::wstring HTMLConsumerFolder() {
  const std::string folder = ConsumerFolder() + "/html/";
  std::filesystem::create_directories(std::filesystem::path(folder));
  std::wstring wide(folder.begin(), folder.end());
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return wide;
}

class HTMLViewerTest : public RTFViewerTest {
 protected:
  // Pictures go to a folder of their own, never to the working folder.
  HTMLViewerTest() : Path(FreshTempFolder(L"lectara_html_tests")) {}
  // The plain writer's output for the fixture's settings; Result receives the answer.
  std::string Plain(TLMSaveOptions Options, bool* Result = nullptr) {
    TMemoryStream s;
    const bool ok = F.Data().SaveHTMLToStream(s, Path, Title, ImagesPrefix, Options, Color,
                                              ImgSaveNo, Margins[0], Margins[1], Margins[2],
                                              Margins[3], Background, nullptr);
    if (Result)
      *Result = ok;
    else
      EXPECT_TRUE(ok);
    return StreamText(s);
  }
  std::string CSS(TLMSaveOptions Options, bool* Result = nullptr) {
    TMemoryStream s;
    const bool ok = F.Data().SaveHTMLToStreamEx(
        s, Path, Title, ImagesPrefix, ExtraStyles, ExternalCSS, CPPrefix, Options, Color,
        CurrentFileColor, ImgSaveNo, Margins[0], Margins[1], Margins[2], Margins[3], Background,
        nullptr, nullptr);
    if (Result)
      *Result = ok;
    else
      EXPECT_TRUE(ok);
    return StreamText(s);
  }
  // A numbered list style (decimal, one level) and its number.
  int32_t AddNumberedList() {
    TLMListInfo* list = F.Style->GetListStyles().Add();
    TLMListLevel* level = list->GetLevels().Add();
    level->SetListType(lmlstDecimal);
    level->SetFormatString(L"%0:s.");
    return list->GetIndex();
  }
  void AddListItem(int32_t ListNo, const std::wstring& Text, int32_t From = 1, bool Reset = false) {
    F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), ListNo, 0, From, Reset));
    F.Data().AddNL(Text, 0, -1);
  }

  std::wstring Path;
  std::wstring Title = L"T";
  std::wstring ImagesPrefix = L"img";
  std::wstring ExtraStyles, ExternalCSS, CPPrefix;
  TColor Color = clNone;
  TColor CurrentFileColor = clNone;
  int32_t ImgSaveNo = 0;
  int32_t Margins[4] = {5, 6, 7, 8};
  TLMBackgroundData* Background = nullptr;
};

// The document the consumers read: styles of every kind the CSS rules express, a heading, a
// numbered list, a link with an anchor it jumps to, and a picture.
struct TRichDocument {
  int32_t Bold = 0, Italic = 0, Link = 0, Centred = 0, Indented = 0, Heading = 0;
  void Build(TViewerFixture& F) {
    TLMStyle& style = *F.Style;
    TFontInfos& text = style.GetTextStyles();
    while (text.Count() > 1) text.Delete(text.Count() - 1);
    text.Items(0)->SetUnicode(true);
    TFontInfo* bold = text.Add();
    bold->SetUnicode(true);
    bold->SetStyle(TFontStyles{TFontStyle::fsBold});
    bold->SetColor(RGB(0x12, 0x34, 0x56));
    bold->SetSizeDouble(28);
    TFontInfo* italic = text.Add();
    italic->SetUnicode(true);
    italic->SetStyle(TFontStyles{TFontStyle::fsItalic, TFontStyle::fsUnderline});
    italic->SetColor(clRed);
    italic->SetFontName(L"Courier New");
    TFontInfo* link = text.Add();
    link->SetUnicode(true);
    link->SetJump(true);
    link->SetColor(clBlue);
    TParaInfos& para = style.GetParaStyles();
    while (para.Count() > 1) para.Delete(para.Count() - 1);
    TParaInfo* centred = para.Add();
    centred->SetAlignment(lmaCenter);
    TParaInfo* indented = para.Add();
    indented->SetLeftIndent(40);
    TParaInfo* heading = para.Add();
    heading->SetOutlineLevel(2);
    Bold = bold->GetIndex();
    Italic = italic->GetIndex();
    Link = link->GetIndex();
    Centred = centred->GetIndex();
    Indented = indented->GetIndex();
    Heading = heading->GetIndex();
    TLMListInfo* list = style.GetListStyles().Add();
    TLMListLevel* level = list->GetLevels().Add();
    level->SetListType(lmlstDecimal);
    level->SetFormatString(L"%0:s.");
    F.V().OnWriteHyperlink = [](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                                std::wstring& Target, std::wstring&) { Target = L"#top"; };
    TLumetraLMData& d = F.Data();
    d.AddNL(L"Heading two", 0, Heading);
    d.AddNamedCheckpointExTag(L"top", false, {});
    d.AddNL(L"Plain ", 0, 0);
    d.AddNL(L"bold", Bold, -1);
    d.AddNL(L" and ", 0, -1);
    d.AddNL(L"italic", Italic, -1);
    d.AddNL(L"Centred \u00e9\u4e2d\uac00 \U0001F600", 0, Centred);
    d.AddNL(L"Indented", 0, Indented);
    d.AddItem(L"", new TLMMarkerItemInfo(&d, list->GetIndex(), 0, 4, true));
    d.AddNL(L"first", 0, -1);
    d.AddItem(L"", new TLMMarkerItemInfo(&d, list->GetIndex(), 0, 1, false));
    d.AddNL(L"second", 0, -1);
    d.AddNL(L"link", Link, 0);
    auto* bmp = new TBitmap(3, 2, TPixelFormat::pf24bit);
    bmp->GetCanvas().GetBrush().SetColor(clRed);
    bmp->GetCanvas().FillRect(TRect{0, 0, 3, 2});
    d.AddPictureEx("", bmp, -1, static_cast<TLMVAlign>(0));
  }
};

}  // namespace lectara::test
