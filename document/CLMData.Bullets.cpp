// The document's adders and typed accessors of bullets and hotspots.
#include "document/CLMData.h"

#include <memory>

#include "document/LMItem.Bullet.h"

namespace lectara {

// Appends bullets and hotspots to the document, and reads or replaces the data of those already
// there. The adders without a tag forward to the tagged ones with an empty tag, and these fill a
// new item completely before AddOwnedItem takes it over. The setters and getters address an item
// by its number and check its class before they cast to it.
void TCustomLMData::AddBulletExTag(const TLMAnsiString& Name, int32_t ImageIndex,
                                   TCustomImageList* ImageList, int32_t ParaNo, const TLMTag& Tag) {
  auto item = std::make_unique<TLMBulletItemInfo>(this, ImageIndex, ImageList, lmvaBaseline);
  item->ParaNo = ParaNo;
  item->SetTag(Tag);
  // Ownership moves to the document here and item is empty afterwards, so the paragraph number and
  // tag have to be set above this call.
  AddOwnedItem(Name, std::move(item), true);
}

void TCustomLMData::AddBulletEx(const TLMAnsiString& Name, int32_t ImageIndex,
                                TCustomImageList* ImageList, int32_t ParaNo) {
  AddBulletExTag(Name, ImageIndex, ImageList, ParaNo, TLMTag());
}

void TCustomLMData::AddHotspotExTag(const TLMAnsiString& Name, int32_t ImageIndex,
                                    int32_t HotImageIndex, TCustomImageList* ImageList,
                                    int32_t ParaNo, const TLMTag& Tag) {
  // Both indexes are plain int32_t, so swapping them would still compile; the normal image comes
  // first, the hot one second.
  auto item = std::make_unique<TLMHotspotItemInfo>(this, ImageIndex, HotImageIndex, ImageList,
                                                   lmvaBaseline);
  item->ParaNo = ParaNo;
  item->SetTag(Tag);
  AddOwnedItem(Name, std::move(item), true);
}

void TCustomLMData::AddHotspotEx(const TLMAnsiString& Name, int32_t ImageIndex,
                                 int32_t HotImageIndex, TCustomImageList* ImageList,
                                 int32_t ParaNo) {
  AddHotspotExTag(Name, ImageIndex, HotImageIndex, ImageList, ParaNo, TLMTag());
}

// The image list argument is unnamed and unused: the item keeps the list it already has, and
// AImageIndex counts within that one.
void TCustomLMData::SetBulletInfo(int32_t ItemNo, const TLMAnsiString& AName, int32_t AImageIndex,
                                  TCustomImageList*, const TLMTag& ATag) {
  // static_cast does no check at run time, so the class has to be checked before the cast.
  CheckItemClass(ItemNo, TLMBulletItemInfo::StaticClass());
  auto* item = static_cast<TLMBulletItemInfo*>(GetItem(ItemNo));
  item->ImageIndex = AImageIndex;
  SetItemTag(ItemNo, ATag);
  SetItemTextR(ItemNo, AName);
}

void TCustomLMData::GetBulletInfo(int32_t ItemNo, TLMAnsiString& AName, int32_t& AImageIndex,
                                  TCustomImageList*& AImageList, TLMTag& ATag) const {
  CheckItemClass(ItemNo, TLMBulletItemInfo::StaticClass());
  const auto* item = static_cast<const TLMBulletItemInfo*>(GetItem(ItemNo));
  AImageIndex = item->ImageIndex;
  // The caller receives the item's own list pointer, not a copy of the images.
  AImageList = item->ImageList;
  ATag = item->GetTag();
  AName = item->ItemText;
}

void TCustomLMData::SetHotspotInfo(int32_t ItemNo, const TLMAnsiString& AName, int32_t AImageIndex,
                                   int32_t AHotImageIndex, TCustomImageList*, const TLMTag& ATag) {
  CheckItemClass(ItemNo, TLMHotspotItemInfo::StaticClass());
  auto* item = static_cast<TLMHotspotItemInfo*>(GetItem(ItemNo));
  item->ImageIndex = AImageIndex;
  item->HotImageIndex = AHotImageIndex;
  SetItemTag(ItemNo, ATag);
  // The name is the item's text. It is written through SetItemTextR, while GetHotspotInfo reads
  // ItemText directly.
  SetItemTextR(ItemNo, AName);
}

void TCustomLMData::GetHotspotInfo(int32_t ItemNo, TLMAnsiString& AName, int32_t& AImageIndex,
                                   int32_t& AHotImageIndex, TCustomImageList*& AImageList,
                                   TLMTag& ATag) const {
  CheckItemClass(ItemNo, TLMHotspotItemInfo::StaticClass());
  const auto* item = static_cast<const TLMHotspotItemInfo*>(GetItem(ItemNo));
  AImageIndex = item->ImageIndex;
  AHotImageIndex = item->HotImageIndex;
  AImageList = item->ImageList;
  ATag = item->GetTag();
  AName = item->ItemText;
}

}  // namespace lectara
