// The document data core: construction, ownership of items, and the base answers of the
// virtual operations (most forward to the root, the absolute root or the parent).
#include "document/CLMData.h"
#include "document/CLMData.DocXWriter.h"

#include <type_traits>
#include <utility>

#include "document/CLMData.Tree.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"

namespace lectara {

namespace {

// Calls Op on Target when there is one; otherwise answers Fallback (nothing for Op without
// an answer). Op is virtual, so Target's own override answers.
template <class R, class... Params, class... Args>
R Forward(TCustomLMData* Target, R (TCustomLMData::*Op)(Params...),
          std::type_identity_t<R> Fallback, Args&&... args) {
  // R is deduced from Op alone, so callers may pass false or nullptr as Fallback. It is moved out
  // because some answers, such as the graphic of ImportPicture, cannot be copied. Arguments go on
  // as they came, so what Target writes into a reference reaches the caller.
  return Target ? (Target->*Op)(std::forward<Args>(args)...) : std::move(Fallback);
}

// Chosen for operations without an answer, since the overload above cannot have a Fallback of type
// void. With no Target the call does nothing, and reference arguments keep what the caller put in
// them.
template <class... Params, class... Args>
void Forward(TCustomLMData* Target, void (TCustomLMData::*Op)(Params...), Args&&... args) {
  if (Target) (Target->*Op)(std::forward<Args>(args)...);
}

}  // namespace

TClass TCustomLMData::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TCustomLMData, TPersistent>("TCustomLMData");
  return &meta;
}

TCustomLMData::TCustomLMData() : TCustomLMData(TLMItemsOwnership::OwnItems) {}

// A document that owns its items points FItems at its own list. One that shares them is given no
// list here; GetItemCount and GetItemNo allow for a null FItems, while GetItem and GetItemTextR go
// through it unchecked and need the list to be set.
TCustomLMData::TCustomLMData(TLMItemsOwnership ownership)
    : FSharesItems(ownership == TLMItemsOwnership::ShareItems) {
  if (!FSharesItems) {
    FItems = &FOwnItems.emplace();
  }
}

TCustomLMData::~TCustomLMData() {
  try {
    TCustomLMData::Clear();
  } catch (...) {
    // A handler that raises while the document goes away must not take the program with it;
    // the items are released below in any case.
    if (!FSharesItems && FItems) {
      // Items that Clear did not get to are still in the list. The checkpoint goes before its
      // item, because it is reached through the item. A document that shares its items skips this
      // loop, as it does not own them.
      for (int i = 0; i < FItems->Count(); ++i) {
        if (TCustomLMItemInfo* item = FItems->GetObject(i)) {
          delete item->GetCheckpoint();
          delete item;
        }
      }
    }
  }
  delete NotAddedCP;
  NotAddedCP = nullptr;
}

// ---- Forwarding targets other than the document itself ----

TCustomLMData* TCustomLMData::OtherRoot() {
  // Null stands for having nobody else to ask. The base GetRootData answers the document itself,
  // and forwarding to itself would call the same operation again without end; with null, Forward
  // uses the fallback. The three functions below keep the same rule for their own targets.
  TCustomLMData* root = GetRootData();
  return root == this ? nullptr : root;
}

TCustomLMData* TCustomLMData::OtherAbsoluteRoot() {
  TCustomLMData* root = GetAbsoluteRootData();
  return root == this ? nullptr : root;
}

TCustomLMData* TCustomLMData::OtherParent() {
  TCustomLMData* parent = GetParentData();
  return parent == this ? nullptr : parent;
}

TCustomLMData* TCustomLMData::OtherAbsoluteParent() {
  TCustomLMData* parent = GetAbsoluteParentData();
  return parent == this ? nullptr : parent;
}

// ---- Virtual operations, in table order ----

bool TCustomLMData::GetWordWrap() {
  // The pattern of most operations here: a document below another passes the question up, and a
  // top document whose class does not override the operation answers with the fallback.
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::GetWordWrap, false);
}

bool TCustomLMData::GetItemsShared() const { return FSharesItems; }

bool TCustomLMData::CanLoadLayout() { return false; }

std::wstring TCustomLMData::GetURL(int32_t /*id*/) { return {}; }

TLMOptions TCustomLMData::GetOptions() {
  return Forward(OtherRoot(), &TCustomLMData::GetOptions, TLMOptions{});
}

void TCustomLMData::SetOptions(TLMOptions value) {
  Forward(OtherRoot(), &TCustomLMData::SetOptions, value);
}

TLMFOptions TCustomLMData::GetLMFOptions() {
  return Forward(OtherRoot(), &TCustomLMData::GetLMFOptions, TLMFOptions{});
}

void TCustomLMData::SetLMFOptions(TLMFOptions value) {
  Forward(OtherRoot(), &TCustomLMData::SetLMFOptions, value);
}

TLMRTFOptions TCustomLMData::GetRTFOptions() {
  return Forward(OtherRoot(), &TCustomLMData::GetRTFOptions, TLMRTFOptions{});
}

void TCustomLMData::SetRTFOptions(TLMRTFOptions value) {
  Forward(OtherRoot(), &TCustomLMData::SetRTFOptions, value);
}

TLMFWarnings TCustomLMData::GetLMFWarnings() {
  return Forward(OtherRoot(), &TCustomLMData::GetLMFWarnings, TLMFWarnings{});
}

void TCustomLMData::SetLMFWarnings(TLMFWarnings value) {
  Forward(OtherRoot(), &TCustomLMData::SetLMFWarnings, value);
}

std::wstring TCustomLMData::GetDelimiters() {
  return Forward(OtherRoot(), &TCustomLMData::GetDelimiters, std::wstring());
}

TLMFReaderStyleMode TCustomLMData::GetLMFTextStylesReadMode() {
  return Forward(OtherRoot(), &TCustomLMData::GetLMFTextStylesReadMode, lmf_sInsertMerge);
}

TLMFReaderStyleMode TCustomLMData::GetLMFParaStylesReadMode() {
  return Forward(OtherRoot(), &TCustomLMData::GetLMFParaStylesReadMode, lmf_sInsertMerge);
}

// The base answer is the whole document, whatever the scope. With 3 items the bounds run from the
// offset before item 0 to the offset after item 2. With none they are 0 and -1, so a loop from
// start to end makes no round.
void TCustomLMData::GetSaveBounds(TLMFSaveScope /*scope*/, int32_t& StartItemNo, int32_t& EndItemNo,
                                  int32_t& StartOffs, int32_t& EndOffs,
                                  TLMMultiDrawItemPart*& StartPart, TLMMultiDrawItemPart*& EndPart,
                                  TCustomLMItemInfo*& SelectedItem) {
  const int32_t count = GetItemCount();
  StartItemNo = 0;  // an empty document: the last item before the first
  EndItemNo = count - 1;
  StartOffs = 0;
  EndOffs = 0;
  if (count > 0) {
    StartOffs = GetOffsBeforeItem(0);
    EndOffs = GetOffsAfterItem(count - 1);
  }
  StartPart = nullptr;
  EndPart = nullptr;
  SelectedItem = nullptr;
}

TLMRTFReaderProperties* TCustomLMData::GetRTFReadProperties() {
  return Forward(OtherRoot(), &TCustomLMData::GetRTFReadProperties, nullptr);
}

bool TCustomLMData::SupportsPageBreaks() { return true; }

TLMFlags TCustomLMData::GetFlags() { return {}; }

void TCustomLMData::SetFlags(TLMFlags /*value*/) {}

void TCustomLMData::AfterDeleteStyles(TLMDeleteUnusedStylesData* /*Data*/) {}

int32_t TCustomLMData::GetMaxLength() {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::GetMaxLength, 0);
}

void TCustomLMData::ModifyStyleNoByTemplate(TCustomLMItemInfo* Item, int32_t NewStyleNo) {
  // A negative StyleNo tells that an item is not text and must stay as it is; such an item takes
  // the new number as its associated text style instead.
  if (Item->StyleNo < 0)
    Item->SetAssociatedTextStyleNo(NewStyleNo);
  else
    Item->StyleNo = NewStyleNo;
}

// EnumItems for sub-documents, and ConvertToDifferentUnits, reach the items through this answer,
// so an override changes which items they work on.
TCustomLMData* TCustomLMData::GetLMData() { return this; }

// ComparePositions replaces each document by this answer before it compares pointers, so two
// documents that name the same source count as one place.
TCustomLMData* TCustomLMData::GetSourceLMData() { return this; }

TLMStyle* TCustomLMData::GetLMStyle() {
  // Goes up one parent at a time, so the nearest document that overrides this supplies the style
  // sheet. The answer is null when none does, which TextStyleOrNull and ParaStyleOrNull allow for.
  return Forward(OtherParent(), &TCustomLMData::GetLMStyle, nullptr);
}

TWinControl* TCustomLMData::GetParentControl() {
  return Forward(OtherRoot(), &TCustomLMData::GetParentControl, nullptr);
}

void TCustomLMData::GetParentInfo(int32_t& ParentItemNo, TLMStoreSubLMData*& Location) {
  // These values say that no item holds this document. An override that has a holder sets Location
  // to an object that passes to the caller; TakeParentInfo deletes it.
  ParentItemNo = -1;
  Location = nullptr;
}

TCustomLMData* TCustomLMData::GetChosenLMData() { return nullptr; }

TCustomLMItemInfo* TCustomLMData::GetChosenItem() { return nullptr; }

TCustomLMData* TCustomLMData::GetParentData() { return nullptr; }

TCustomLMData* TCustomLMData::GetRootData() { return this; }

// Null marks the top of the tree and ends the climbs in ComparePositions, GetRealRotation and
// GetAbsoluteRootItemNo. An override must agree with GetParentInfo, since the climbs take the next
// document from one and the item number in it from the other.
TCustomLMData* TCustomLMData::GetAbsoluteParentData() { return nullptr; }

TCustomLMData* TCustomLMData::GetAbsoluteRootData() { return this; }

std::wstring TCustomLMData::GetNoteText() {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::GetNoteText, std::wstring());
}

HPALETTE TCustomLMData::GetLMPalette() {
  return Forward(OtherRoot(), &TCustomLMData::GetLMPalette, nullptr);
}

LOGPALETTE* TCustomLMData::GetLMLogPalette() {
  return Forward(OtherRoot(), &TCustomLMData::GetLMLogPalette, nullptr);
}

TLMPaletteAction TCustomLMData::GetDoInPaletteMode() {
  return Forward(OtherRoot(), &TCustomLMData::GetDoInPaletteMode, lmpaDoNothing);
}

TLMThumbnailCache* TCustomLMData::GetThumbnailCache() {
  // The question goes to the absolute root, so one MaxCount can limit the thumbnails of a whole
  // tree. The answer may be null, and callers have to check it.
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::GetThumbnailCache, nullptr);
}

// The thumbnail cache calls this when it drops the document's entry; this class keeps no
// background thumbnail, so there is nothing to free.
void TCustomLMData::FreeBackgroundThumbnail() {}

bool TCustomLMData::UseStyleTemplates() {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::UseStyleTemplates, false);
}

TLMStyleTemplateInsertMode TCustomLMData::StyleTemplateInsertMode() {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::StyleTemplateInsertMode,
                 lmstimUseTargetFormatting);
}

TLMBiDiMode TCustomLMData::GetBiDiMode() {
  return Forward(OtherRoot(), &TCustomLMData::GetBiDiMode, lmbdUnspecified);
}

bool TCustomLMData::IsAssignedOnProgress() {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::IsAssignedOnProgress, false);
}

void TCustomLMData::DoProgress(TLMLongOperation Operation, TLMProgressStage Stage,
                               uint8_t PercentDone) {
  Forward(OtherAbsoluteRoot(), &TCustomLMData::DoProgress, Operation, Stage, PercentDone);
}

TLMAnsiString TCustomLMData::GetExtraRTFCode(TLMRTFSaveArea Area, TObject* Obj, int32_t Index1,
                                             int32_t Index2, bool InStyleSheet) {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::GetExtraRTFCode, TLMAnsiString(), Area, Obj,
                 Index1, Index2, InStyleSheet);
}

TLMAnsiString TCustomLMData::GetExtraDocXCode(TLMDocXSaveArea Area, TObject* Obj, int32_t Index1,
                                              int32_t Index2) {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::GetExtraDocXCode, TLMAnsiString(), Area, Obj,
                 Index1, Index2);
}

std::wstring TCustomLMData::GetExtraHTMLCode(TLMHTMLSaveArea Area, bool CSSVersion) {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::GetExtraHTMLCode, std::wstring(), Area,
                 CSSVersion);
}

void TCustomLMData::ReadHyperlink(const std::wstring& Target, const std::wstring& Extras,
                                  TLMLoadFormat DocFormat, int32_t& StyleNo, TLMTag& ItemTag,
                                  TLMRawByteString& ItemName) {
  // Without another root StyleNo, ItemTag and ItemName stay as the caller set them, so they need
  // usable values before the call.
  Forward(OtherRoot(), &TCustomLMData::ReadHyperlink, Target, Extras, DocFormat, StyleNo, ItemTag,
          ItemName);
}

void TCustomLMData::WriteHyperlink(int32_t id, TCustomLMData* LMData, int32_t ItemNo,
                                   TLMSaveFormat SaveFormat, std::wstring& Target,
                                   std::wstring& Extras) {
  Forward(OtherAbsoluteRoot(), &TCustomLMData::WriteHyperlink, id, LMData, ItemNo, SaveFormat,
          Target, Extras);
}

bool TCustomLMData::SaveItemToFile(const std::wstring& Path, TCustomLMData* LMData, int32_t ItemNo,
                                   TLMSaveFormat SaveFormat, bool Unicode, TLMRawByteString& Text) {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::SaveItemToFile, false, Path, LMData, ItemNo,
                 SaveFormat, Unicode, Text);
}

std::unique_ptr<TGraphic> TCustomLMData::ImportPicture(const std::wstring& Location, int32_t Width,
                                                       int32_t Height, bool& Invalid) {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::ImportPicture, nullptr, Location, Width,
                 Height, Invalid);
}

void TCustomLMData::ItemAction(TLMItemAction Action, TCustomLMItemInfo* Item,
                               TLMRawByteString& Text, TCustomLMData* LMData) {
  Forward(OtherAbsoluteRoot(), &TCustomLMData::ItemAction, Action, Item, Text, LMData);
}

// GetFlags is empty in this class, so the hook is reached only where a descendant reports
// lmflRoot. On a document without that flag the call has no effect.
void TCustomLMData::DoBeforeSaving() {
  // The page-layout hook is told only by the root, and only when one is present.
  if (!GetFlags().Contains(lmflRoot)) return;
  if (ILMMagnaraInterface* hook = GetMagnaraInterface()) hook->BeforeSaving(GetParentControl());
}

void TCustomLMData::ControlAction2(TCustomLMData* /*LMData*/, TLMControlAction /*Action*/,
                                   int32_t /*ItemNo*/, TControl*& /*Control*/) {}

void TCustomLMData::SaveImage2(TCustomLMData* LMData, int32_t ItemNo, TGraphic* Graphic,
                               TLMSaveFormat SaveFormat, const std::wstring& Path,
                               const std::wstring& ImagePrefix, int32_t& ImageSaveNo,
                               std::wstring& Location, bool& DoDefault) {
  // A document that is its own root and has no save-image handler lets the default run.
  DoDefault = true;
  // DoDefault is set before this call, so the root can turn it off and its choice reaches the
  // caller. HTMLSaveImage leaves DoDefault alone when there is no other root, so there the caller
  // must set it beforehand.
  if (TCustomLMData* root = OtherAbsoluteRoot())
    root->SaveImage2(LMData, ItemNo, Graphic, SaveFormat, Path, ImagePrefix, ImageSaveNo, Location,
                     DoDefault);
}

std::wstring TCustomLMData::SaveComponentToFile(const std::wstring& Path, TComponent* SaveMe,
                                                TLMSaveFormat SaveFormat) {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::SaveComponentToFile, std::wstring(), Path,
                 SaveMe, SaveFormat);
}

void TCustomLMData::InitStyleMappings(PLMIntegerList& PTextStylesMapping,
                                      PLMIntegerList& PParaStylesMapping,
                                      PLMIntegerList& PListStylesMapping, PLMStyleUnits& PUnits) {
  // A sub-document works with the mappings of its parent, so the request climbs until a class
  // overrides it or there is no parent left; then all four pointers are cleared.
  if (TCustomLMData* parent = OtherParent()) {
    parent->InitStyleMappings(PTextStylesMapping, PParaStylesMapping, PListStylesMapping, PUnits);
    return;
  }
  PTextStylesMapping = nullptr;
  PParaStylesMapping = nullptr;
  PListStylesMapping = nullptr;
  PUnits = nullptr;
}

void TCustomLMData::DoneStyleMappings(bool /*AsSubDoc*/) {}

bool TCustomLMData::InsertFirstLMFItem(int32_t& Index, TLMRawByteString& s,
                                       TCustomLMItemInfo*& Item, bool /*EditFlag*/,
                                       bool& FullReformat, int32_t& NewListNo) {
  FullReformat = false;
  NewListNo = -1;
  // The order matters: Inserting may change s, so it runs before the text goes into the list.
  // Inserted gets an Index under which the item can already be found, and DoOnAddSpecialItem
  // follows once both steps are done.
  Item->Inserting(this, s, true);
  FItems->InsertObject(Index, s, Item);
  Item->Inserted(this, Index);
  DoOnAddSpecialItem(Index);
  return true;
}

bool TCustomLMData::SaveOOXMLDocumentToStream(TStream& Stream, const std::wstring& Path,
                                              bool SelectionOnly, bool RootDocument, bool InCell,
                                              bool HiddenParent, TColor Color,
                                              TLMBackgroundData* Background,
                                              TLMDocXSavingData* SavingData) {
  // The writer may be unset, and SavingData is passed on as a reference, so both are checked
  // first. When either is missing the answer is False and Stream is left untouched.
  if (!LMSaveOOXMLDocumentToStream || !SavingData) return false;
  return LMSaveOOXMLDocumentToStream(*this, Stream, Path, SelectionOnly, RootDocument, InCell,
                                     HiddenParent, Color, Background, *SavingData);
}

void TCustomLMData::AfterAddStyle(TCustomLMInfo* StyleInfo) {
  Forward(OtherAbsoluteRoot(), &TCustomLMData::AfterAddStyle, StyleInfo);
}

TLMSeqList* TCustomLMData::GetSeqList(bool AllowCreate) {
  // Asks the next document up and not the root, so the nearest ancestor whose class overrides this
  // answers. With no parent the result is null even when AllowCreate is true, because nothing is
  // created here. GetMarkers and GetPrintFieldList climb the same way, as do the matching Destroy
  // functions.
  return Forward(OtherAbsoluteParent(), &TCustomLMData::GetSeqList, nullptr, AllowCreate);
}

TLMMarkerList* TCustomLMData::GetMarkers(bool AllowCreate) {
  return Forward(OtherAbsoluteParent(), &TCustomLMData::GetMarkers, nullptr, AllowCreate);
}

TColor TCustomLMData::GetColor() { return clNone; }

TLMDocParameters* TCustomLMData::GetDocParameters(bool AllowCreate) {
  return Forward(OtherRoot(), &TCustomLMData::GetDocParameters, nullptr, AllowCreate);
}

void TCustomLMData::ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle,
                                            bool ConvertItems) {
  if (!ConvertItems) return;
  TCustomLMData* data = GetLMData();
  for (int32_t i = 0; i < data->GetItemCount(); ++i)
    data->GetItem(i)->ConvertToDifferentUnits(NewUnits, LMStyle, true);
}

bool TCustomLMData::KeepTogether() { return false; }

int32_t TCustomLMData::GetCurParaStyleNo() { return 0; }

TLMDocRotation TCustomLMData::GetRotation() { return lmrotNone; }

void TCustomLMData::ChangeParagraphStyles(TLMIntegerList* ParaMapList, TLMIntegerList* NewIndices,
                                          TLMIntegerList* OldIndices, int32_t& Index) {
  // Index is one variable handed from item to item, so what one item leaves in it is what the next
  // one starts with. ChangeTextStyles works alike.
  for (int32_t i = 0; i < GetItemCount(); ++i)
    GetItem(i)->ChangeParagraphStyles(ParaMapList, NewIndices, OldIndices, Index);
}

void TCustomLMData::ChangeTextStyles(TLMIntegerList* TextMapList, TLMIntegerList* NewIndices,
                                     TLMIntegerList* OldIndices, int32_t& Index) {
  for (int32_t i = 0; i < GetItemCount(); ++i)
    GetItem(i)->ChangeTextStyles(TextMapList, NewIndices, OldIndices, Index);
}

TList* TCustomLMData::GetPrintFieldList(bool AllowCreate) {
  return Forward(OtherAbsoluteParent(), &TCustomLMData::GetPrintFieldList, nullptr, AllowCreate);
}

TStringList* TCustomLMData::GetDocProperties() { return nullptr; }

TStrings* TCustomLMData::GetExtraDocuments() { return nullptr; }

// ---- Second group ----

void TCustomLMData::DestroySeqList() {
  Forward(OtherAbsoluteParent(), &TCustomLMData::DestroySeqList);
}

void TCustomLMData::DestroyMarkers() {
  Forward(OtherAbsoluteParent(), &TCustomLMData::DestroyMarkers);
}

std::wstring TCustomLMData::GetParaHTMLCode(TCustomLMData* LMData, int32_t ItemNo, bool ParaStart,
                                            bool CSSVersion) {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::GetParaHTMLCode, std::wstring(), LMData,
                 ItemNo, ParaStart, CSSVersion);
}

std::wstring TCustomLMData::GetItemHint(TCustomLMData* LMData, int32_t ItemNo,
                                        const std::wstring& UpperLMDataHint) {
  // LMData and ItemNo go up unchanged: they keep naming the document and the item the hint is for,
  // not the parent being asked.
  return Forward(OtherAbsoluteParent(), &TCustomLMData::GetItemHint, std::wstring(), LMData, ItemNo,
                 UpperLMDataHint);
}

std::unique_ptr<TGraphic> TCustomLMData::LMFPictureNeeded(const std::wstring& ItemName,
                                                          TCustomLMItemInfo* Item, int32_t Index1,
                                                          int32_t Index2, bool PictureInsideLMF) {
  return Forward(OtherRoot(), &TCustomLMData::LMFPictureNeeded, nullptr, ItemName, Item, Index1,
                 Index2, PictureInsideLMF);
}

void TCustomLMData::ControlAction(TCustomLMData* LMData, TLMControlAction Action, int32_t ItemNo,
                                  TCustomLMItemInfo* Item) {
  // Only control items have a control to report; they come with their item kind.
  ControlItemAction(LMData, Action, ItemNo, Item);
}

ILMMagnaraInterface* TCustomLMData::GetMagnaraInterface() {
  return Forward(OtherAbsoluteRoot(), &TCustomLMData::GetMagnaraInterface, nullptr);
}

TControl* TCustomLMData::LMFControlNeeded(const std::wstring& ItemName, const TLMTag& ItemTag) {
  return Forward(OtherRoot(), &TCustomLMData::LMFControlNeeded, nullptr, ItemName, ItemTag);
}

TCustomImageList* TCustomLMData::LMFImageListNeeded(const TLMTag& ImageListTag) {
  return Forward(OtherRoot(), &TCustomLMData::LMFImageListNeeded, nullptr, ImageListTag);
}

void TCustomLMData::HTMLSaveImage(TCustomLMData* LMData, int32_t ItemNo, const std::wstring& Path,
                                  TColor BackgroundColor, std::wstring& Location, bool& DoDefault) {
  Forward(OtherAbsoluteRoot(), &TCustomLMData::HTMLSaveImage, LMData, ItemNo, Path, BackgroundColor,
          Location, DoDefault);
}

void TCustomLMData::DoStyleTemplatesChange() {
  Forward(OtherAbsoluteRoot(), &TCustomLMData::DoStyleTemplatesChange);
}

TLMMarkerList* TCustomLMData::GetPrevMarkers() { return nullptr; }

TCustomLMData* TCustomLMData::Edit() { return this; }

ILMUndoRecorder* TCustomLMData::GetUndoRecorder() { return nullptr; }

void TCustomLMData::DestroyPrintFieldList() {
  Forward(OtherAbsoluteParent(), &TCustomLMData::DestroyPrintFieldList);
}

// ---- Item access ----

int32_t TCustomLMData::GetItemCount() const { return FItems ? FItems->Count() : 0; }

TCustomLMItemInfo* TCustomLMData::GetItem(int32_t ItemNo) const {
  // No check is made here: FItems must be set and ItemNo must lie between 0 and GetItemCount() -
  // 1. Numbers that may lie outside need AdjustInItemsRange or a test of the count first.
  return FItems->GetObject(ItemNo);
}

int32_t TCustomLMData::GetItemNo(const TCustomLMItemInfo* Item) const {
  return FItems ? FItems->IndexOfObject(Item) : -1;
}

TLMRawByteString TCustomLMData::GetItemTextR(int32_t ItemNo) const {
  return FItems->GetItem(ItemNo);
}

void TCustomLMData::SetItemTextR(int32_t ItemNo, const TLMRawByteString& s) {
  if (GetItem(ItemNo)->ItemOptions.Contains(TLMItemOption::lmioUnicode)) RawUnicodeCharCount(s);
  FItems->SetItem(ItemNo, s);
  ItemTextChanged(ItemNo);
}

void TCustomLMData::ItemTextChanged(int32_t) {}

void TCustomLMData::AdjustInItemsRange(int32_t& ItemNo) const {
  // The upper bound goes first, so an empty document gives -1 and then 0. That 0 names no item, so
  // callers must test the count themselves, as UnifyParagraphParaNo does. With 5 items, 9 becomes
  // 4 and -3 becomes 0.
  if (ItemNo >= GetItemCount()) ItemNo = GetItemCount() - 1;
  if (ItemNo < 0) ItemNo = 0;
}

TLMItemOptions TCustomLMData::GetItemOptions(int32_t ItemNo) const {
  return GetItem(ItemNo)->ItemOptions;
}

// ---- Delimiters ----

bool TCustomLMData::IsDelimiterW(wchar_t ch) {
  // A tab separates words whatever list the root supplies, also when the list is empty.
  if (ch == L'\t') return true;
  return GetDelimiters().find(ch) != std::wstring::npos;
}

bool TCustomLMData::IsDelimiterA(char ch, TLMCodePage CodePage) {
  if (ch == '\t') return true;
  // The delimiters are wide characters, so the byte is first converted from its code page. A byte
  // that converts to nothing is no delimiter.
  const TLMUnicodeString w =
      RawBytesToUnicodeString(AnsiToRawUnicode(CodePage, std::string(1, ch)));
  return !w.empty() && IsDelimiterW(w[0]);
}

// ---- Unit helpers ----

TLMAnsiString UnicodeToSaveString(std::wstring_view s, TLMSaveOptions SaveOptions,
                                  const TLMStyle* Style) {
  return UnicodeToSaveStringCP(s, SaveOptions, Style ? Style->GetDefCodePage() : 0);
}

TLMAnsiString UnicodeToSaveStringCP(std::wstring_view s, TLMSaveOptions SaveOptions,
                                    TLMCodePage CodePage) {
  return UnicodeToUTF8OrAnsi(s, SaveOptions.Contains(lmsoUTF8), CodePage);
}

// Splits Target in place. "#top" gives an empty Target and the anchor "top"; "a.htm#b#c" gives
// "a.htm" and "b#c"; "page#x" has no file name before the "#" and stays whole, with an empty
// Anchor.
void SplitHyperlinkAnchor(std::wstring& Target, std::wstring& Anchor) {
  Anchor.clear();
  // Without this branch the piece before the first "#" would be empty and hold no dot, so the loop
  // would keep the "#" as part of the target.
  if (!Target.empty() && Target[0] == L'#') {
    Anchor = Target.substr(1);
    Target.clear();
    return;
  }
  // Text before a "#" belongs to the target unless it names a file (holds a "."); the first
  // "#" after such a file name starts the anchor.
  std::wstring kept;
  std::wstring rest = Target;
  for (;;) {
    const size_t hash = rest.find(L'#');
    if (hash == std::wstring::npos) break;
    std::wstring left = rest.substr(0, hash);
    std::wstring right = rest.substr(hash + 1);
    if (left.find(L'.') != std::wstring::npos) {
      Target = kept + left;
      Anchor = right;
      return;
    }
    // The "#" cut off by the search is put back. In "a#b.htm#c" the first round keeps "a#" and the
    // second finds "b.htm", which gives the target "a#b.htm" and the anchor "c". rest gets shorter
    // each round, so the loop ends.
    kept += left + L'#';
    rest = right;
  }
}

}  // namespace lectara
