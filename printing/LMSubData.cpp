// The documents that note items own: their own lists, the main document for everything else,
// and the whole-document input and output the note items use.
#include "printing/LMSubData.h"

#include "document/LMRootData.h"
#include "document/LMSavingData.h"
#include "platform/SysUtils.Paths.h"
#include "printing/LMNote.h"

namespace lectara {

// Builds the class record on the first call and hands out the address of that same static
// afterwards, so it must stay a static local: the returned pointer outlives the call.
TClass TLMSubData::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLMSubData, TCustomLMData>("TLMSubData");
  return &meta;
}

TClass TLMNoteData::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLMNoteData, TLMSubData>("TLMNoteData");
  return &meta;
}

// MainLMData may still be nullptr here. The methods below read it anew on each call instead of
// keeping an answer, so setting it later takes effect at once.
TLMSubData::TLMSubData(TCustomLMItemInfo* AOwner, TCustomLMData* AMainLMData)
    : MainLMData(AMainLMData), FOwner(AOwner) {}

// Cleared here, while the document still answers its own list questions: the base
// destructor would reach the main document's lists instead.
TLMSubData::~TLMSubData() {
  // An exception that left a destructor would end the program, so a failing Clear is swallowed
  // here.
  try {
    Clear();
  } catch (...) {
    // The base destructor frees what is left.
  }
}

// ---- The tree: every parent question answers the main document's root ----

TCustomLMData* TLMSubData::GetParentData() {
  return MainLMData ? MainLMData->GetAbsoluteRootData() : nullptr;
}

TCustomLMData* TLMSubData::GetRootData() {
  // Without a main document this document is its own root, while GetParentData answers nullptr, so
  // a caller can use the root untested but not the parent.
  return MainLMData ? MainLMData->GetAbsoluteRootData() : this;
}

TCustomLMData* TLMSubData::GetAbsoluteParentData() { return GetParentData(); }

TCustomLMData* TLMSubData::GetAbsoluteRootData() { return GetRootData(); }

bool TLMSubData::UseStyleTemplates() {
  return MainLMData ? MainLMData->UseStyleTemplates() : false;
}

TLMSeqList* TLMSubData::GetSeqList(bool AllowCreate) { return FLists.GetSeqList(AllowCreate); }

void TLMSubData::DestroySeqList() { FLists.DestroySeqList(); }

TLMMarkerList* TLMSubData::GetMarkers(bool AllowCreate) {
  // Looks for an existing list first, so that GetPrevMarkers runs only when a new list really has
  // to be made.
  TLMMarkerList* list = FLists.GetMarkers(false, nullptr);
  if (list || !AllowCreate) return list;
  return FLists.GetMarkers(true, GetPrevMarkers());
}

void TLMSubData::DestroyMarkers() { FLists.DestroyMarkers(); }

// The background belongs to the owning item, not to this document. Without an owner the answer is
// clNone, meaning no colour.
TColor TLMSubData::GetColor() { return FOwner ? FOwner->GetSubDocColor() : clNone; }

// Answers nullptr even when creation is asked for, so a caller must test the result.
TList* TLMSubData::GetPrintFieldList(bool /*AllowCreate*/) { return nullptr; }

// ---- Undo ----

void TLMSubData::MovingToUndoList(TObject* AContainerUndoItem) {
  // The index passed on is the item's place in this document, not that of the owning note in its
  // holder.
  for (int32_t i = 0; i < GetItemCount(); ++i)
    GetItem(i)->MovingToUndoList(i, this, AContainerUndoItem);
}

void TLMSubData::MovingFromUndoList() {
  for (int32_t i = 0; i < GetItemCount(); ++i) GetItem(i)->MovingFromUndoList(i, this);
}

// ---- Input and output ----

bool TLMSubData::LoadLMF(const std::wstring& FileName) {
  // The colour goes into a local that is dropped after the call, so it does not reach this
  // document or its owner.
  TColor color = clNone;
  return TCustomLMData::LoadLMF(FileName, color, nullptr, nullptr);
}

bool TLMSubData::LoadLMFFromStream(TStream& Stream) {
  // Inserting adds to what is there, and the clear turns it into a load. The old content is gone
  // even when the read then fails.
  Clear();
  TColor color = clNone;
  return InsertLMFFromStream(Stream, 0, color, nullptr, nullptr, false, nullptr, nullptr);
}

bool TLMSubData::AppendLMFFromStream(TStream& Stream, int32_t ParaNo) {
  TColor color = clNone;
  return TCustomLMData::AppendLMFFromStream(Stream, ParaNo, color, nullptr);
}

bool TLMSubData::SaveLMF(const std::wstring& FileName) {
  return TCustomLMData::SaveLMF(FileName, false, clNone, nullptr, nullptr, false);
}

bool TLMSubData::SaveLMFToStream(TStream& Stream, bool Root) {
  return TCustomLMData::SaveLMFToStream(Stream, false, clNone, nullptr, nullptr, Root);
}

bool TLMSubData::LoadRTF(const std::wstring& FileName) {
  try {
    // Any result other than rtf_ec_OK becomes false, and so does an exception, so the caller
    // cannot tell the causes apart.
    return TCustomLMData::LoadRTF(FileName) == rtf_ec_OK;
  } catch (...) {
    return false;
  }
}

bool TLMSubData::LoadRTFFromStream(TStream& Stream) {
  try {
    return TCustomLMData::LoadRTFFromStream(Stream) == rtf_ec_OK;
  } catch (...) {
    return false;
  }
}

bool TLMSubData::SaveRTF(const std::wstring& FileName) {
  try {
    // The file is created before the first byte is written, so a later failure returns false and
    // can leave an incomplete file behind. For C:\notes\a.rtf the picture path is C:\notes\.
    TFileStream file(FileName, fmCreate);
    return SaveRTFToStream(file, ExtractFilePath(FileName));
  } catch (...) {
    return false;
  }
}

bool TLMSubData::SaveRTFToStream(TStream& Stream, const std::wstring& Path) {
  TLMRTFSavingData savingData;
  savingData.Path = Path;
  // Written as a main document, not with the note type that the owner reports through
  // GetSubDocRTFDocType.
  return TCustomLMData::SaveRTFToStream(Stream, false, 0, clNone, nullptr, savingData,
                                        lmrtfdtMain, true, false, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

// ---- Note documents ----

TCustomLMData* TLMNoteData::HolderData() const {
  // A missing owner, an owner that is no note and a note not yet placed each end in nullptr, so
  // callers need one test. The holder can be a document nested inside the root that MainLMData
  // names.
  auto* note = dynamic_cast<TCustomLMNoteItemInfo*>(GetOwner());
  return note ? dynamic_cast<TCustomLMData*>(note->FParentLMData) : nullptr;
}

TLMStyle* TLMNoteData::GetLMStyle() {
  // The holder is asked before the root because it is the nearer document. With neither, the
  // result is nullptr.
  if (TCustomLMData* holder = HolderData()) return holder->GetLMStyle();
  return MainLMData ? MainLMData->GetLMStyle() : nullptr;
}

std::wstring TLMNoteData::GetNoteText() {
  auto* note = dynamic_cast<TCustomLMNoteItemInfo*>(GetOwner());
  return note ? note->GetNoteText() : std::wstring();
}

void TLMNoteData::InitStyleMappings(PLMIntegerList& PTextStylesMapping,
                                    PLMIntegerList& PParaStylesMapping,
                                    PLMIntegerList& PListStylesMapping, PLMStyleUnits& PUnits) {
  // The pointers are passed by reference, so the holder can set the caller's own variables to its
  // mappings. The base version serves a note without a holder.
  if (TCustomLMData* holder = HolderData()) {
    holder->InitStyleMappings(PTextStylesMapping, PParaStylesMapping, PListStylesMapping, PUnits);
    return;
  }
  TLMSubData::InitStyleMappings(PTextStylesMapping, PParaStylesMapping, PListStylesMapping,
                                PUnits);
}

void TLMNoteData::DoneStyleMappings(bool AsSubDoc) {
  if (AsSubDoc) return;
  if (TCustomLMData* holder = HolderData()) holder->DoneStyleMappings(AsSubDoc);
}

}  // namespace lectara
