// The cache of picture thumbnails.
#include "document/CLMData.ThumbnailCache.h"

#include "document/CLMData.h"
#include "document/LMItem.NonText.h"

namespace lectara {

namespace {

// Tells an entry that the cache drops it.
void DropThumbnailOf(TObject* owner) {
  if (auto* item = dynamic_cast<TLMNonTextItemInfo*>(owner))
    item->FreeThumbnail();
  else if (auto* data = dynamic_cast<TCustomLMData*>(owner))
    data->FreeBackgroundThumbnail();
}

}  // namespace

void TLMThumbnailCache::AddThumbnail(TObject* ImageOwner) {
  if (MaxCount < 0 || !ImageOwner) return;
  const int index = IndexOf(ImageOwner);
  if (index >= 0) {
    Move(index, Count() - 1);
    return;
  }
  if (MaxCount == 0) return;
  // The entry is removed before it is told, so that an owner that answers by removing
  // itself finds nothing left to remove.
  while (Count() >= MaxCount) {
    auto* oldest = static_cast<TObject*>(Get(0));
    Delete(0);
    DropThumbnailOf(oldest);
  }
  Add(ImageOwner);
}

void TLMThumbnailCache::RemoveThumbnail(TObject* ImageOwner) { Remove(ImageOwner); }

}  // namespace lectara
