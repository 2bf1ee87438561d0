// The DocX saving data's catalogs made on request, and the bookmark form of checkpoints.
#include "document/LMSavingData.h"

#include "document/CLMData.DocXWriter.h"
#include "document/LMItem.h"
#include "foundation/LMFuncs.Markup.h"

namespace lectara {

// Each accessor makes its object on first use and hands back a reference to the stored one, so
// entries from separate callers gather in the same list for a part.
TStringList& TLMDocXRelationCatalog::GetHyperlinks() {
  if (!FHyperlinks) FHyperlinks = std::make_unique<TStringList>();
  return *FHyperlinks;
}

TStringList& TLMDocXRelationCatalog::GetImages() {
  if (!FImages) FImages = std::make_unique<TStringList>();
  return *FImages;
}

TLMDocXSavingData::TLMDocXSavingData()
    : ListOverrideOffsetsList1(std::make_unique<TLMIntegerList>()),
      ListOverrideOffsetsList2(std::make_unique<TLMIntegerList>()) {}

TLMDocXSavingData::~TLMDocXSavingData() = default;

TLMDocXRelationCatalog& TLMDocXSavingData::GetCatalogs(TLMDocXPart Part) {
  auto& catalog = FCatalogs[Part];
  if (!catalog) catalog = std::make_unique<TLMDocXRelationCatalog>();
  return *catalog;
}

// Null until assigned, so a caller has to test it before calling through it.
TLMSaveOOXMLDocumentToStreamFunc LMSaveOOXMLDocumentToStream = nullptr;

TLMAnsiString GetOOXMLCheckpointStr(const TLMCPInfo* CP, TLMDocXSavingData& SavingData) {
  // A missing or unnamed checkpoint yields an empty string and uses up no bookmark id.
  if (!CP || CP->Name.empty()) return {};
  // Taken once, because the start and end tags must carry the same id: with BookmarkIndex at 5
  // both get 5, and the next bookmark gets 6.
  const TLMAnsiString id = IntToStrA(SavingData.BookmarkIndex++);
  return "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" +
         MakeOOXMLAttrStr(ReplaceNonAlphaNumeric(CP->Name)) + "\"/><w:bookmarkEnd w:id=\"" + id +
         "\"/>";
}

}  // namespace lectara
