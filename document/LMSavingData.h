// What the RTF and DocX writers hand to the items they write: the RTF tables of one RTF
// export, and the counters, relation catalog and media adders of one DocX export. The writers
// complete the DocX side with their package.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "document/LMSaveProgress.h"
#include "foundation/LMClasses.h"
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

// The package part a DocX writer is writing; bit n of TLMDocXParts is value n.
enum TLMDocXPart : uint8_t {
  lmdocxpMain,
  lmdocxpNumbering,
  lmdocxpFootnotes,
  lmdocxpEndnotes,
  lmdocxpHeader,
  lmdocxpFooter,
  lmdocxpHeader1,
  lmdocxpFooter1,
  lmdocxpHeaderEven,
  lmdocxpFooterEven,
};
inline constexpr int LMDocXPartCount = 10;

// The relationships of one part: the position of a string (from 1) is the number of its id,
// "hrId" + n for hyperlinks and "prId" + n for pictures. Each list is made on first request.
class TLMDocXRelationCatalog {
 public:
  TLMDocXRelationCatalog() = default;
  TLMDocXRelationCatalog(const TLMDocXRelationCatalog&) = delete;
  TLMDocXRelationCatalog& operator=(const TLMDocXRelationCatalog&) = delete;
  TStringList& GetHyperlinks();
  TStringList& GetImages();
  const TStringList* Hyperlinks() const { return FHyperlinks.get(); }
  const TStringList* Images() const { return FImages.get(); }
  // True while neither list was asked for, whatever they would hold.
  bool IsEmpty() const { return !FHyperlinks && !FImages; }

 private:
  std::unique_ptr<TStringList> FHyperlinks, FImages;
};

// One DocX export as every writer sees it: the part being written, its catalogs, the counters
// that keep ids unique across the package, the list bookkeeping and the note bodies. The
// package writer derives the packer's side (pictures into the archive).
class TLMDocXSavingData {
 public:
  TLMDocXSavingData();
  TLMDocXSavingData(const TLMDocXSavingData&) = delete;
  TLMDocXSavingData& operator=(const TLMDocXSavingData&) = delete;
  virtual ~TLMDocXSavingData();

  TLMDocXPart CurPart = lmdocxpMain;
  bool HasNumPics = false;
  bool HasBitmaps = false, HasIcons = false, HasPng = false;
  bool CurInTextBox = false;
  int32_t BookmarkIndex = 0;
  int32_t ImageIndex = 0;
  int32_t DrawingIndex = 0;
  int32_t BreakIndex = 0;
  int32_t NoteBookmarkIndex = 0;
  // Per list style: the count of numbering instances, then the last numbering id handed out;
  // and the id of the list's plain instance.
  std::unique_ptr<TLMIntegerList> ListOverrideOffsetsList1, ListOverrideOffsetsList2;
  // The numbering id of each restarting numbered marker, recorded by the numbering part so
  // that the body names the instance made for that very marker.
  std::unordered_map<const TCustomLMItemInfo*, int32_t> RestartNumIds;
  // Numbers of the last footnote and endnote written (0: none) and their bodies.
  int32_t FootnoteIndex = 0, EndnoteIndex = 0;
  std::unique_ptr<TLMMemoryStream> FootnotesStream, EndnotesStream;
  // The header and footer references of the main section.
  TLMAnsiString SectProps;
  // Started by the main body, ended by the package writer (or with this record).
  TLMSaveProgress Progress;

  TLMDocXRelationCatalog& GetCatalogs(TLMDocXPart Part);
  TLMDocXRelationCatalog& GetCurCatalog() { return GetCatalogs(CurPart); }
  // The catalog of Part when it was asked for; nullptr otherwise.
  const TLMDocXRelationCatalog* PeekCatalog(TLMDocXPart Part) const {
    return FCatalogs[Part].get();
  }
  // Adds the graphic to the package as "word/media/" + FileName; raises ELumetraError "Error
  // while saving image to DocX" when the package refuses it. Nothing is kept in this base.
  virtual void AddGraphic(TGraphic* /*Gr*/, const TLMAnsiString& /*FileName*/) {}
  // Adds image Index of ImageList once and answers its file name and relation id; both stay
  // empty when Index lies outside the list (always in this base).
  virtual void AddImageListImage(TCustomImageList* /*ImageList*/, int32_t /*Index*/,
                                 TLMAnsiString& /*FileName*/, TLMAnsiString& /*RelId*/) {}
  // Whether some image-list picture was used in Part (never in this base).
  virtual bool HasImageListImagesFor(TLMDocXPart /*Part*/) const { return false; }

 private:
  std::array<std::unique_ptr<TLMDocXRelationCatalog>, LMDocXPartCount> FCatalogs;
};

}  // namespace lectara
