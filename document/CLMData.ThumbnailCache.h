// The cache of picture thumbnails: which items and documents currently hold a reduced copy
// of a large picture, so that the least recently used ones can be told to drop theirs.
#pragma once

#include <cstdint>

#include "platform/Classes.h"

namespace lectara {

// The number of thumbnails a new cache keeps.
inline constexpr int32_t LMDefaultThumbnailCacheMaxCount = 20;

// Entries are picture items (TLMNonTextItemInfo descendants) and documents whose background
// has a thumbnail, in order of use: the least recently used first, the most recently used
// last. The cache owns none of them; it only tells them to drop their thumbnails.
class TLMThumbnailCache : public TList {
 public:
  TLMThumbnailCache() = default;

  // Negative: the cache is off (records nothing); 0: keeps nothing.
  int32_t MaxCount = LMDefaultThumbnailCacheMaxCount;

  // Records that ImageOwner (an item or a document) now holds a thumbnail, or uses it again:
  // it becomes the most recently used entry. A full cache first makes its least recently
  // used entry drop its thumbnail and forgets it.
  void AddThumbnail(TObject* ImageOwner);
  // Forgets ImageOwner without telling it anything (its picture changed or it is going away).
  void RemoveThumbnail(TObject* ImageOwner);
};

}  // namespace lectara
