// The saving data of one DocX package: pictures go into the package's ZIP archive, and each
// picture of an image list is stored once however many parts use it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "document/LMSavingData.h"
#include "writers/LMZip.h"

namespace lectara {

class TLMListLevel;
class TLMStyle;

// The paragraph properties a style makes (style sheet, paragraph style number, and the list
// level whose indents replace the style's) and the run properties of a text style, shown or
// hidden: the same throughout one save.
struct TLMOOXMLStyleProps {
  std::map<std::tuple<const TLMStyle*, int32_t, const TLMListLevel*>, TLMAnsiString> Para;
  std::map<std::tuple<const TLMStyle*, int32_t, bool>, TLMAnsiString> Run;
};

// The form in which an image list's pictures are stored.
enum TLMDocXImageListPicType : uint8_t { lmdxilptBitmap, lmdxilptIcon, lmdxilptPng };

// The media file extension of pictures stored in that form.
inline const char* ImageListPicExt(TLMDocXImageListPicType Type) {
  static constexpr const char* exts[3] = {"bmp", "ico", "png"};
  return exts[Type];
}

// An image list met in the export: per picture, the set of parts (bit n: TLMDocXPart n) that
// used it.
struct TLMDocXImageListItem {
  TCustomImageList* ImageList = nullptr;  // not owned
  TLMDocXImageListPicType PicsType = lmdxilptBitmap;
  std::vector<uint16_t> SavedIndices;
};

class TLMDocXPackageSavingData : public TLMDocXSavingData {
 public:
  explicit TLMDocXPackageSavingData(TLMZipPacker& Zip) : FZip(Zip) {}

  void AddGraphic(TGraphic* Gr, const TLMAnsiString& FileName) override;
  void AddImageListImage(TCustomImageList* ImageList, int32_t Index, TLMAnsiString& FileName,
                         TLMAnsiString& RelId) override;
  bool HasImageListImagesFor(TLMDocXPart Part) const override;
  // The entry of ImageList and PicsType (appended when new) and whether picture Index must
  // still be stored; records its use in the current part.
  void FindImageListItem(TCustomImageList* ImageList, int32_t Index,
                         TLMDocXImageListPicType PicsType, int32_t& ListIndex, bool& NeedSave);
  const std::vector<TLMDocXImageListItem>& ImageLists() const { return FImageLists; }
  TLMZipPacker& Zip() { return FZip; }
  // Shared by every document of the package: a table's cells would otherwise each make the
  // properties of the same styles again.
  TLMOOXMLStyleProps& StyleProps() { return FStyleProps; }

 private:
  TLMOOXMLStyleProps FStyleProps;
  TLMZipPacker& FZip;
  std::vector<TLMDocXImageListItem> FImageLists;
};

}  // namespace lectara
