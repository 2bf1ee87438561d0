// Pictures of a DocX export into its package.
#include "writers/LMDocX.h"

#include "document/LMGrHandler.h"
#include "foundation/LMClasses.h"
#include "foundation/LMStr.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"

namespace lectara {

// Stores pictures in the media folder of a DocX package, each image list picture once.
// AddImageListImage draws the picture, asks FindImageListItem whether that list and index were met
// before, and calls AddGraphic when they were not. The part bits recorded on the way let
// HasImageListImagesFor tell whether a part uses such pictures.
void TLMDocXPackageSavingData::AddGraphic(TGraphic* Gr, const TLMAnsiString& FileName) {
  TLMMemoryStream bytes;
  if (Gr) Gr->SaveToStream(bytes);
  if (!FZip.Add("word/media/" + FileName, bytes.Memory(), uint32_t(bytes.GetSize())))
    throw ELumetraError(std::wstring(LMMessageText(TLMMessage::DocXImageSave)));
}

void TLMDocXPackageSavingData::FindImageListItem(TCustomImageList* ImageList, int32_t Index,
                                                 TLMDocXImageListPicType PicsType,
                                                 int32_t& ListIndex, bool& NeedSave) {
  const uint16_t bit = uint16_t(1u << CurPart);
  for (size_t l = 0; l < FImageLists.size(); ++l) {
    TLMDocXImageListItem& item = FImageLists[l];
    if (item.ImageList != ImageList || item.PicsType != PicsType) continue;
    // The list may have gained pictures since its entry was made.
    if (size_t(Index) >= item.SavedIndices.size()) item.SavedIndices.resize(size_t(Index) + 1);
    ListIndex = int32_t(l);
    // Zero means that no part has used the picture yet, so this is read before the current part's
    // bit is set.
    NeedSave = item.SavedIndices[size_t(Index)] == 0;
    item.SavedIndices[size_t(Index)] |= bit;
    return;
  }
  TLMDocXImageListItem item{ImageList, PicsType,
                            std::vector<uint16_t>(size_t(std::max(ImageList->GetCount(), Index + 1)))};
  item.SavedIndices[size_t(Index)] = bit;
  FImageLists.push_back(std::move(item));
  ListIndex = int32_t(FImageLists.size()) - 1;
  NeedSave = true;
}

void TLMDocXPackageSavingData::AddImageListImage(TCustomImageList* ImageList, int32_t Index,
                                                 TLMAnsiString& FileName, TLMAnsiString& RelId) {
  FileName.clear();
  RelId.clear();
  if (!ImageList || Index < 0 || Index >= ImageList->GetCount()) return;
  // Drawn on a bitmap of the list's size, so every part that uses the picture shares one file.
  TBitmap bitmap(ImageList->GetWidth(), ImageList->GetHeight(), TPixelFormat::pf24bit);
  ImageList->GetBitmap(Index, bitmap);
  HasBitmaps = true;
  int32_t list = 0;
  bool needSave = false;
  FindImageListItem(ImageList, Index, lmdxilptBitmap, list, needSave);
  // Picture 3 of the first list gives bullet0_3.bmp and prId0_3, in whatever part it is used.
  const TLMAnsiString suffix = IntToStrA(list) + "_" + IntToStrA(Index);
  FileName = "bullet" + suffix + ".bmp";
  if (needSave) AddGraphic(&bitmap, FileName);
  RelId = "prId" + suffix;
}

// True as soon as one picture has the part's bit set.
bool TLMDocXPackageSavingData::HasImageListImagesFor(TLMDocXPart Part) const {
  for (const TLMDocXImageListItem& item : FImageLists)
    for (uint16_t parts : item.SavedIndices)
      if (parts & (1u << Part)) return true;
  return false;
}

}  // namespace lectara
