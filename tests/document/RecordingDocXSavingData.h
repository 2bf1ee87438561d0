// A DocX export that records what the items hand it instead of building a package: the
// graphics added (by file name) and the image-list images, which it names like the package
// writer does (img<n>.png, relation prId<position>).
#pragma once

#include <string>
#include <vector>

#include "document/LMSavingData.h"
#include "platform/ImgList.h"

namespace lectara::test {

class TRecordingDocXSavingData : public TLMDocXSavingData {
 public:
  void AddGraphic(TGraphic* Gr, const TLMAnsiString& FileName) override {
    Graphics.push_back(FileName);
    LastGraphic = Gr;
  }
  void AddImageListImage(TCustomImageList* ImageList, int32_t Index, TLMAnsiString& FileName,
                         TLMAnsiString& RelId) override {
    FileName.clear();
    RelId.clear();
    if (!ImageList || Index < 0 || Index >= ImageList->GetCount()) return;
    ++ImageIndex;
    FileName = "img" + std::to_string(ImageIndex) + ".png";
    TStringList& images = GetCurCatalog().GetImages();
    images.Add(std::wstring(FileName.begin(), FileName.end()));
    RelId = "prId" + std::to_string(images.Count());
    ImageListImages.push_back(FileName);
  }
  std::vector<TLMAnsiString> Graphics;
  std::vector<TLMAnsiString> ImageListImages;
  TGraphic* LastGraphic = nullptr;
};

}  // namespace lectara::test
