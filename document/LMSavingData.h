// What the RTF and DocX writers hand to the items they write: the RTF tables of one RTF
// export, and the counters, relation catalog and media adders of one DocX export. The writers
// complete the DocX side with their package.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "foundation/LMTypes.h"
#include "platform/Classes.h"
#include "platform/Collections.h"

namespace lectara {

class TCustomLMRTFTables;
class TLMIntegerList;
class TCustomImageList;
class TGraphic;
class TCustomLMItemInfo;

// The list override number given to each restarting list marker while the list-override
// table is written.
using TLMRTFRestartOverrides = std::unordered_map<const TCustomLMItemInfo*, int32_t>;

// One RTF export as items see it. The outermost call of the writer fills the references for
// the time of its save and clears them again.
struct TLMRTFSavingData {
  TCustomLMRTFTables* RTFTables = nullptr;  // not owned; nullptr when tables are not kept
  // The font-table index of each text style (not owned).
  TLMIntegerList* StyleToFont = nullptr;
  // Restarting markers of the list-override table with their override numbers (not owned);
  // a marker found here writes its own number rather than the next running one, so that a
  // selection which leaves out earlier restarting markers still names its own override.
  const TLMRTFRestartOverrides* RestartOverrides = nullptr;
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
