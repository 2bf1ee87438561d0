// What the RTF and DocX writers hand to the items they write: the RTF tables of one RTF
// export, and the counters, relation catalog and media adders of one DocX export. The writers
// complete the DocX side with their package.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/LMTypes.h"
#include "platform/Classes.h"
#include "platform/Collections.h"

namespace lectara {

class TCustomLMRTFTables;
class TLMIntegerList;
class TCustomImageList;
class TGraphic;

// One RTF export as items see it.
struct TLMRTFSavingData {
  TCustomLMRTFTables* RTFTables = nullptr;  // not owned; nullptr when tables are not kept
  // Per list style, the last list override number given out to a restarting marker, and the
  // override number of the list's markers that continue (not owned; nullptr without lists).
  TLMIntegerList* ListOverrideOffsetsList1 = nullptr;
  TLMIntegerList* ListOverrideOffsetsList2 = nullptr;
  // The folder pictures of the export are written to.
  std::wstring Path;
};

// The relation catalog of the DocX part being written: Images holds the media file names in
// relation order; the relation id of an image is "prId" and its 1-based position there.
class TLMDocXRelationCatalog {
 public:
  TLMDocXRelationCatalog() = default;
  TLMDocXRelationCatalog(const TLMDocXRelationCatalog&) = delete;
  TLMDocXRelationCatalog& operator=(const TLMDocXRelationCatalog&) = delete;
  TStringList Images;
};

// One DocX export. The counters count what the picture, bullet and break items wrote so far.
class TLMDocXSavingData {
 public:
  TLMDocXSavingData() = default;
  TLMDocXSavingData(const TLMDocXSavingData&) = delete;
  TLMDocXSavingData& operator=(const TLMDocXSavingData&) = delete;
  virtual ~TLMDocXSavingData() = default;

  int32_t ImageIndex = 0;
  int32_t DrawingIndex = 0;
  int32_t BreakIndex = 0;

  // The catalog of the part being written (the main document part in this base).
  virtual TLMDocXRelationCatalog& GetCurCatalog() { return FMainCatalog; }
  // Adds the graphic to the package as "word/media/" + FileName; raises ELumetraError "Error
  // while saving image to DocX" when the package refuses it. Nothing is kept in this base.
  virtual void AddGraphic(TGraphic* /*Gr*/, const TLMAnsiString& /*FileName*/) {}
  // Adds image Index of ImageList once and answers its file name and relation id; both stay
  // empty when Index lies outside the list (always in this base).
  virtual void AddImageListImage(TCustomImageList* /*ImageList*/, int32_t /*Index*/,
                                 TLMAnsiString& /*FileName*/, TLMAnsiString& /*RelId*/) {}

 private:
  TLMDocXRelationCatalog FMainCatalog;
};

}  // namespace lectara
