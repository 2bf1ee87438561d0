// Documents read from damaged LMF reach the DocX writer: each mutant of a rich document that
// loads is saved whole and as a selection. A save that answers True leaves its package in the
// consumer folder's "docx-mutants", which tests/writers/check_docx.py reads in one run; one
// that answers False leaves no file behind. LECTARA_DOCX_SWEEP=N runs N mutants instead of the
// default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "document/LMItem.Picture.h"
#include "document/LMMarkerItem.h"
#include "platform/ImgList.h"
#include "styles/LMStyle.ListStyles.h"
#include "tables/LMTable.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class DocXHostile : public RTFViewerTest {};

TEST_F(DocXHostile, MutantsOfARichDocumentSaveReadablePackagesOrFailCleanly) {
  // Beside the common document: a list showing an image-list picture, a bullet, a picture,
  // markup characters and a table.
  TCustomImageList images(8, 8);
  images.Tag = 42;
  TBitmap image(8, 8, TPixelFormat::pf24bit);
  images.Add(image, nullptr);
  F.V().OnLMFImageListNeeded = [&](TObject*, const TLMTag& Tag, TCustomImageList*& List) {
    if (Tag == L"42") List = &images;
  };
  TLMListLevel* pictured = nullptr;
  F.V().OnWriteHyperlink = [](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                              std::wstring& Target, std::wstring&) { Target = L"#start here"; };
  BuildSweepDocument([&] {
    pictured = F.Style->GetListStyles().Add()->GetLevels().Add();
    pictured->SetListType(lmlstImageList);
    pictured->SetImageList(&images);
    pictured->SetImageIndex(0);
    F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 1, 0, 1, false));
    F.Data().AddNL(L"pictured <text> & \"quotes\"", 0, -1);
    F.Data().AddBulletEx("", 0, &images, -1);
    F.Data().AddPictureEx("", new TBitmap(6, 4, TPixelFormat::pf24bit), -1, lmvaBaseline);
    auto* table = new TLMTableItemInfo(2, 2, &F.Data());
    F.Data().AddItem(L"", table);
    table->GetCells(0, 0)->AddNL(L"cell", 0, 0);
    table->GetCells(1, 1)->AddNL(L"other", 0, 0);
  });
  TLMFOptions options = F.V().GetLMFOptions();
  for (TLMFOption o : {lmfoSavePicturesBody, lmfoIgnoreUnknownPicFmt, lmfoConvUnknownStylesToZero,
                       lmfoConvLargeImageIdxToZero})
    options.Include(o);
  F.V().SetLMFOptions(options);

  const std::string folder = ConsumerFolder() + "/docx-mutants";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring failed = std::wstring(temp) + L"lectara-docx-mutant.docx";
  int count = 300;
  if (const char* env = std::getenv("LECTARA_DOCX_SWEEP")) count = std::atoi(env);
  int saved = 0;
  const int loaded = ForEachLoadedMutant(count, 20261213, [&](int i) {
    for (bool selection : {false, true}) {
      if (selection) {
        LayOutByHand(F.Data());
        F.V().SelectAll();
      }
      TMemoryStream s;
      if (F.V().SaveDocXToStream(s, selection)) {
        ++saved;
        WriteConsumerFixture(
            "docx-mutants/m" + std::to_string(i) + (selection ? "s" : "w") + ".docx",
            StreamText(s));
        continue;
      }
      EXPECT_FALSE(F.V().SaveDocX(failed, selection)) << "mutant " << i;
      EXPECT_EQ(::GetFileAttributesW(failed.c_str()), INVALID_FILE_ATTRIBUTES) << "mutant " << i;
    }
  });
  EXPECT_GT(loaded, 0);
  EXPECT_GT(saved, 0);
  // Bullets hold the list; they go before it does.
  F.Data().Clear();
  F.V().OnLMFImageListNeeded = nullptr;
  pictured->SetImageList(nullptr);
}

}  // namespace
