// What the document that answers for a tree owns for it: the thumbnail cache and the lists of
// sequences, list markers and print fields. A root document (the viewer's, a free-standing
// one) holds one of these and answers the tree's list questions from it.
#pragma once

#include <memory>

#include "document/CLMData.ThumbnailCache.h"
#include "platform/Classes.h"

namespace lectara {

class TLMSeqList;
class TLMMarkerList;

class TLMTreeOwnedLists {
 public:
  TLMTreeOwnedLists();
  ~TLMTreeOwnedLists();
  TLMTreeOwnedLists(const TLMTreeOwnedLists&) = delete;
  TLMTreeOwnedLists& operator=(const TLMTreeOwnedLists&) = delete;

  // Made on the first request.
  TLMThumbnailCache* GetThumbnailCache();
  // The print fields of the tree (items, not owned); nullptr until asked with AllowCreate.
  TList* GetPrintFieldList(bool AllowCreate);
  void DestroyPrintFieldList() { FPrintFieldList.reset(); }
  // The lists of the tree's items (not owned); nullptr until asked with AllowCreate. A new
  // marker list continues PrevMarkers.
  TLMSeqList* GetSeqList(bool AllowCreate);
  void DestroySeqList();
  TLMMarkerList* GetMarkers(bool AllowCreate, TLMMarkerList* PrevMarkers);
  void DestroyMarkers();

 private:
  std::unique_ptr<TLMThumbnailCache> FThumbnailCache;
  std::unique_ptr<TList> FPrintFieldList;
  std::unique_ptr<TLMSeqList> FSeqList;
  std::unique_ptr<TLMMarkerList> FMarkers;
};

}  // namespace lectara
