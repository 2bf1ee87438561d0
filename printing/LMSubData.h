// The documents that note, sidenote and text-box items own: their own items, sequence list
// and marker list, everything else answered by the main document that holds the item.
#pragma once

#include <cstdint>
#include <string>

#include "document/CLMData.ItemLists.h"
#include "document/CLMData.h"

namespace lectara {

// A document owned by an item. MainLMData is the absolute root of the document that holds the
// item; until the item is placed in a document it is nullptr, and the document answers as one
// without parent.
class TLMSubData : public TCustomLMData {
  LECTARA_CLASS(TLMSubData)
 public:
  TLMSubData(TCustomLMItemInfo* AOwner, TCustomLMData* AMainLMData);
  ~TLMSubData() override;

  TCustomLMItemInfo* GetOwner() const { return FOwner; }
  TCustomLMData* MainLMData = nullptr;  // not owned

  TLMFlags GetFlags() override { return FFlags; }
  void SetFlags(TLMFlags value) override { FFlags = value; }
  TCustomLMData* GetParentData() override;
  TCustomLMData* GetRootData() override;
  TCustomLMData* GetAbsoluteParentData() override;
  TCustomLMData* GetAbsoluteRootData() override;
  bool UseStyleTemplates() override;
  TLMSeqList* GetSeqList(bool AllowCreate) override;
  TLMMarkerList* GetMarkers(bool AllowCreate) override;
  TColor GetColor() override;
  // Page fields inside a note are not collected.
  TList* GetPrintFieldList(bool AllowCreate) override;
  void DestroySeqList() override;
  void DestroyMarkers() override;
  void DestroyPrintFieldList() override {}

  // The owner moves into or out of an undo list: so do the items of this document.
  void MovingToUndoList(TObject* AContainerUndoItem);
  void MovingFromUndoList();

  // ---- The whole document in and out (no colour, background or layout) ----
  bool LoadLMF(const std::wstring& FileName);
  // Clears first.
  bool LoadLMFFromStream(TStream& Stream);
  bool AppendLMFFromStream(TStream& Stream, int32_t ParaNo);
  bool SaveLMF(const std::wstring& FileName);
  bool SaveLMFToStream(TStream& Stream, bool Root);
  // True exactly when the RTF reader reports success.
  bool LoadRTF(const std::wstring& FileName);
  bool LoadRTFFromStream(TStream& Stream);
  bool SaveRTF(const std::wstring& FileName);
  // Path is where the writer puts pictures.
  bool SaveRTFToStream(TStream& Stream, const std::wstring& Path);
  using TCustomLMData::SaveRTFToStream;

 private:
  TLMFlags FFlags{lmflTrim, lmflMouseXYAlwaysCorrect, lmflCanUseCustomPPI};
  TCustomLMItemInfo* FOwner;  // not owned
  TLMTreeOwnedLists FLists;
};

// The text of a footnote, endnote, sidenote or text box; its owner is always a note item.
class TLMNoteData : public TLMSubData {
  LECTARA_CLASS(TLMNoteData)
 public:
  using TLMSubData::TLMSubData;

  // The style sheet of the document that holds the note.
  TLMStyle* GetLMStyle() override;
  // The note's mark as displayed.
  std::wstring GetNoteText() override;
  std::wstring GetNoteTextForPrinting() { return GetNoteText(); }
  // A note's text is read with the mappings of the document that holds the note, and a
  // nested read leaves them to the read of that document.
  void InitStyleMappings(PLMIntegerList& PTextStylesMapping, PLMIntegerList& PParaStylesMapping,
                         PLMIntegerList& PListStylesMapping, PLMStyleUnits& PUnits) override;
  void DoneStyleMappings(bool AsSubDoc) override;

 private:
  // The document that holds the owning note; nullptr before the note is placed.
  TCustomLMData* HolderData() const;
};

}  // namespace lectara
