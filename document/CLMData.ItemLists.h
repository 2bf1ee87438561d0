// What the document that answers for a tree owns for it: the thumbnail cache and the list of
// print fields. A root document (the viewer's, a free-standing one) holds one of these and
// answers GetThumbnailCache, GetPrintFieldList and DestroyPrintFieldList from it.
#pragma once

#include <memory>

#include "document/CLMData.ThumbnailCache.h"
#include "platform/Classes.h"

namespace lectara {

class TLMTreeOwnedLists {
 public:
  TLMTreeOwnedLists() = default;
  TLMTreeOwnedLists(const TLMTreeOwnedLists&) = delete;
  TLMTreeOwnedLists& operator=(const TLMTreeOwnedLists&) = delete;

  // Made on the first request.
  TLMThumbnailCache* GetThumbnailCache();
  // The print fields of the tree (items, not owned); nullptr until asked with AllowCreate.
  TList* GetPrintFieldList(bool AllowCreate);
  void DestroyPrintFieldList() { FPrintFieldList.reset(); }

 private:
  std::unique_ptr<TLMThumbnailCache> FThumbnailCache;
  std::unique_ptr<TList> FPrintFieldList;
};

}  // namespace lectara
