// The document data core: construction, ownership of items, and the base answers of the
// virtual operations (most forward to the root, the absolute root or the parent).
#include "document/CLMData.h"

#include "foundation/LMStr.h"
#include "foundation/LMUni.h"

namespace lectara {

TClass TCustomLMData::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TCustomLMData, TPersistent>("TCustomLMData");
  return &meta;
}

TCustomLMData::TCustomLMData() : TCustomLMData(TLMItemsOwnership::OwnItems) {}

TCustomLMData::TCustomLMData(TLMItemsOwnership ownership)
    : FSharesItems(ownership == TLMItemsOwnership::ShareItems) {
  if (!FSharesItems) {
    FOwnItems = std::make_unique<TLMItemList>();
    FItems = FOwnItems.get();
  }
}

TCustomLMData::~TCustomLMData() {
  try {
    TCustomLMData::Clear();
  } catch (...) {
    // A handler that raises while the document goes away must not take the program with it;
    // the items are released below in any case.
    if (!FSharesItems && FOwnItems) {
      for (int i = 0; i < FOwnItems->Count(); ++i) delete FOwnItems->GetObject(i);
    }
  }
  delete NotAddedCP;
  NotAddedCP = nullptr;
}

// ---- Forwarding targets other than the document itself ----

TCustomLMData* TCustomLMData::OtherRoot() {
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
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->GetWordWrap() : false;
}

bool TCustomLMData::GetItemsShared() const { return FSharesItems; }

bool TCustomLMData::CanLoadLayout() { return false; }

std::wstring TCustomLMData::GetURL(int32_t /*id*/) { return {}; }

TLMOptions TCustomLMData::GetOptions() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetOptions() : TLMOptions{};
}

void TCustomLMData::SetOptions(TLMOptions value) {
  if (TCustomLMData* root = OtherRoot()) root->SetOptions(value);
}

TLMFOptions TCustomLMData::GetLMFOptions() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetLMFOptions() : TLMFOptions{};
}

void TCustomLMData::SetLMFOptions(TLMFOptions value) {
  if (TCustomLMData* root = OtherRoot()) root->SetLMFOptions(value);
}

TLMRTFOptions TCustomLMData::GetRTFOptions() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetRTFOptions() : TLMRTFOptions{};
}

void TCustomLMData::SetRTFOptions(TLMRTFOptions value) {
  if (TCustomLMData* root = OtherRoot()) root->SetRTFOptions(value);
}

TLMFWarnings TCustomLMData::GetLMFWarnings() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetLMFWarnings() : TLMFWarnings{};
}

void TCustomLMData::SetLMFWarnings(TLMFWarnings value) {
  if (TCustomLMData* root = OtherRoot()) root->SetLMFWarnings(value);
}

std::wstring TCustomLMData::GetDelimiters() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetDelimiters() : std::wstring();
}

TLMFReaderStyleMode TCustomLMData::GetLMFTextStylesReadMode() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetLMFTextStylesReadMode() : lmf_sInsertMerge;
}

TLMFReaderStyleMode TCustomLMData::GetLMFParaStylesReadMode() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetLMFParaStylesReadMode() : lmf_sInsertMerge;
}

void TCustomLMData::GetSaveBounds(TLMFSaveScope /*scope*/, int32_t& StartItemNo, int32_t& EndItemNo,
                                  int32_t& StartOffs, int32_t& EndOffs,
                                  TLMMultiDrawItemPart*& StartPart, TLMMultiDrawItemPart*& EndPart,
                                  TCustomLMItemInfo*& SelectedItem) {
  const int32_t count = GetItemCount();
  StartItemNo = count > 0 ? 0 : -1;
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
  TCustomLMData* root = OtherRoot();
  return root ? root->GetRTFReadProperties() : nullptr;
}

void TCustomLMData::SaveLMFSubDocBlock(TStream& /*Stream*/) {}

bool TCustomLMData::SupportsPageBreaks() { return true; }

TLMFlags TCustomLMData::GetFlags() { return {}; }

void TCustomLMData::SetFlags(TLMFlags /*value*/) {}

void TCustomLMData::AfterDeleteStyles(TLMDeleteUnusedStylesData* /*Data*/) {}

int32_t TCustomLMData::GetMaxLength() {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->GetMaxLength() : 0;
}

void TCustomLMData::ModifyStyleNoByTemplate(TCustomLMItemInfo* Item, int32_t NewStyleNo) {
  if (Item->StyleNo < 0)
    Item->SetAssociatedTextStyleNo(NewStyleNo);
  else
    Item->StyleNo = NewStyleNo;
}

TCustomLMData* TCustomLMData::GetLMData() { return this; }

TCustomLMData* TCustomLMData::GetSourceLMData() { return this; }

TLMStyle* TCustomLMData::GetLMStyle() {
  TCustomLMData* parent = OtherParent();
  return parent ? parent->GetLMStyle() : nullptr;
}

TWinControl* TCustomLMData::GetParentControl() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetParentControl() : nullptr;
}

void TCustomLMData::GetParentInfo(int32_t& ParentItemNo, TLMStoreSubLMData*& Location) {
  ParentItemNo = -1;
  Location = nullptr;
}

TCustomLMData* TCustomLMData::GetChosenLMData() { return nullptr; }

TCustomLMItemInfo* TCustomLMData::GetChosenItem() { return nullptr; }

TCustomLMData* TCustomLMData::GetParentData() { return nullptr; }

TCustomLMData* TCustomLMData::GetRootData() { return this; }

TCustomLMData* TCustomLMData::GetAbsoluteParentData() { return nullptr; }

TCustomLMData* TCustomLMData::GetAbsoluteRootData() { return this; }

std::wstring TCustomLMData::GetNoteText() {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->GetNoteText() : std::wstring();
}

HPALETTE TCustomLMData::GetLMPalette() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetLMPalette() : nullptr;
}

LOGPALETTE* TCustomLMData::GetLMLogPalette() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetLMLogPalette() : nullptr;
}

TLMPaletteAction TCustomLMData::GetDoInPaletteMode() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetDoInPaletteMode() : lmpaDoNothing;
}

TLMThumbnailCache* TCustomLMData::GetThumbnailCache() {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->GetThumbnailCache() : nullptr;
}

void TCustomLMData::FreeBackgroundThumbnail() {}

bool TCustomLMData::UseStyleTemplates() {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->UseStyleTemplates() : false;
}

TLMStyleTemplateInsertMode TCustomLMData::StyleTemplateInsertMode() {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->StyleTemplateInsertMode() : lmstimUseTargetFormatting;
}

TLMBiDiMode TCustomLMData::GetBiDiMode() {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetBiDiMode() : lmbdUnspecified;
}

bool TCustomLMData::IsAssignedOnProgress() {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->IsAssignedOnProgress() : false;
}

void TCustomLMData::DoProgress(TLMLongOperation Operation, TLMProgressStage Stage,
                               uint8_t PercentDone) {
  if (TCustomLMData* root = OtherAbsoluteRoot()) root->DoProgress(Operation, Stage, PercentDone);
}

TLMAnsiString TCustomLMData::GetExtraRTFCode(TLMRTFSaveArea Area, TObject* Obj, int32_t Index1,
                                             int32_t Index2, bool InStyleSheet) {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->GetExtraRTFCode(Area, Obj, Index1, Index2, InStyleSheet) : TLMAnsiString();
}

TLMAnsiString TCustomLMData::GetExtraDocXCode(TLMDocXSaveArea Area, TObject* Obj, int32_t Index1,
                                              int32_t Index2) {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->GetExtraDocXCode(Area, Obj, Index1, Index2) : TLMAnsiString();
}

std::wstring TCustomLMData::GetExtraHTMLCode(TLMHTMLSaveArea Area, bool CSSVersion) {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->GetExtraHTMLCode(Area, CSSVersion) : std::wstring();
}

void TCustomLMData::ReadHyperlink(const std::wstring& Target, const std::wstring& Extras,
                                  TLMLoadFormat DocFormat, int32_t& StyleNo, TLMTag& ItemTag,
                                  TLMRawByteString& ItemName) {
  if (TCustomLMData* root = OtherRoot())
    root->ReadHyperlink(Target, Extras, DocFormat, StyleNo, ItemTag, ItemName);
}

void TCustomLMData::WriteHyperlink(int32_t id, TCustomLMData* LMData, int32_t ItemNo,
                                   TLMSaveFormat SaveFormat, std::wstring& Target,
                                   std::wstring& Extras) {
  if (TCustomLMData* root = OtherAbsoluteRoot())
    root->WriteHyperlink(id, LMData, ItemNo, SaveFormat, Target, Extras);
}

bool TCustomLMData::SaveItemToFile(const std::wstring& Path, TCustomLMData* LMData, int32_t ItemNo,
                                   TLMSaveFormat SaveFormat, bool Unicode, TLMRawByteString& Text) {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->SaveItemToFile(Path, LMData, ItemNo, SaveFormat, Unicode, Text) : false;
}

std::unique_ptr<TGraphic> TCustomLMData::ImportPicture(const std::wstring& Location, int32_t Width,
                                                       int32_t Height, bool& Invalid) {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->ImportPicture(Location, Width, Height, Invalid) : nullptr;
}

void TCustomLMData::ItemAction(TLMItemAction Action, TCustomLMItemInfo* Item,
                               TLMRawByteString& Text, TCustomLMData* LMData) {
  if (TCustomLMData* root = OtherAbsoluteRoot()) root->ItemAction(Action, Item, Text, LMData);
}

void TCustomLMData::DoBeforeSaving() {
  // The page-layout hook is told only by the root, and only when one is present.
  if (!GetFlags().Contains(lmflRoot)) return;
  (void)GetMagnaraInterface();
}

void TCustomLMData::ControlAction2(TCustomLMData* /*LMData*/, TLMControlAction /*Action*/,
                                   int32_t /*ItemNo*/, TControl*& /*Control*/) {}

void TCustomLMData::SaveImage2(TCustomLMData* LMData, int32_t ItemNo, TGraphic* Graphic,
                               TLMSaveFormat SaveFormat, const std::wstring& Path,
                               const std::wstring& ImagePrefix, int32_t& ImageSaveNo,
                               std::wstring& Location, bool& DoDefault) {
  // A document that is its own root and has no save-image handler lets the default run.
  DoDefault = true;
  if (TCustomLMData* root = OtherAbsoluteRoot())
    root->SaveImage2(LMData, ItemNo, Graphic, SaveFormat, Path, ImagePrefix, ImageSaveNo, Location,
                     DoDefault);
}

std::wstring TCustomLMData::SaveComponentToFile(const std::wstring& Path, TComponent* SaveMe,
                                                TLMSaveFormat SaveFormat) {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->SaveComponentToFile(Path, SaveMe, SaveFormat) : std::wstring();
}

bool TCustomLMData::SaveHTMLToStreamEx(TStream&, const std::wstring&, const std::wstring&,
                                       const std::wstring&, const std::wstring&,
                                       const std::wstring&, const std::wstring&, TLMSaveOptions,
                                       TColor, TColor&, int32_t&, int32_t, int32_t, int32_t,
                                       int32_t, TLMBackground*, TObject*, TObject*) {
  return false;
}

bool TCustomLMData::SaveHTMLToStream(TStream&, const std::wstring&, const std::wstring&,
                                     const std::wstring&, TLMSaveOptions, TColor, int32_t&, int32_t,
                                     int32_t, int32_t, int32_t, TLMBackground*, TObject*) {
  return false;
}

void TCustomLMData::InitStyleMappings(PLMIntegerList& PTextStylesMapping,
                                      PLMIntegerList& PParaStylesMapping,
                                      PLMIntegerList& PListStylesMapping, PLMStyleUnits& PUnits) {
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
  Item->Inserting(this, s, true);
  FItems->InsertObject(Index, s, Item);
  Item->Inserted(this, Index);
  DoOnAddSpecialItem(Index);
  return true;
}

bool TCustomLMData::SaveRTFToStream(TStream&, bool, int32_t, TColor, TLMBackground*,
                                    TLMRTFSavingData&, TLMRTFDocType, bool, bool, TCustomLMData*,
                                    TCustomLMData*, TCustomLMData*, TCustomLMData*, TCustomLMData*,
                                    TCustomLMData*) {
  return false;
}

bool TCustomLMData::SaveOOXMLDocumentToStream(TStream&, const std::wstring&, bool, bool, bool, bool,
                                              TColor, TLMBackground*, TLMDocXSavingData*) {
  return false;
}

void TCustomLMData::AfterAddStyle(TCustomLMInfo* StyleInfo) {
  if (TCustomLMData* root = OtherAbsoluteRoot()) root->AfterAddStyle(StyleInfo);
}

TLMSeqList* TCustomLMData::GetSeqList(bool AllowCreate) {
  TCustomLMData* parent = OtherAbsoluteParent();
  return parent ? parent->GetSeqList(AllowCreate) : nullptr;
}

TLMMarkerList* TCustomLMData::GetMarkers(bool AllowCreate) {
  TCustomLMData* parent = OtherAbsoluteParent();
  return parent ? parent->GetMarkers(AllowCreate) : nullptr;
}

TColor TCustomLMData::GetColor() { return clNone; }

TLMDocParameters* TCustomLMData::GetDocParameters(bool AllowCreate) {
  TCustomLMData* root = OtherRoot();
  return root ? root->GetDocParameters(AllowCreate) : nullptr;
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
  for (int32_t i = 0; i < GetItemCount(); ++i)
    GetItem(i)->ChangeParagraphStyles(ParaMapList, NewIndices, OldIndices, Index);
}

void TCustomLMData::ChangeTextStyles(TLMIntegerList* TextMapList, TLMIntegerList* NewIndices,
                                     TLMIntegerList* OldIndices, int32_t& Index) {
  for (int32_t i = 0; i < GetItemCount(); ++i)
    GetItem(i)->ChangeTextStyles(TextMapList, NewIndices, OldIndices, Index);
}

TList* TCustomLMData::GetPrintFieldList(bool AllowCreate) {
  TCustomLMData* parent = OtherAbsoluteParent();
  return parent ? parent->GetPrintFieldList(AllowCreate) : nullptr;
}

TStringList* TCustomLMData::GetDocProperties() { return nullptr; }

TStrings* TCustomLMData::GetExtraDocuments() { return nullptr; }

// ---- Second group ----

void TCustomLMData::DestroySeqList() {
  if (TCustomLMData* parent = OtherAbsoluteParent()) parent->DestroySeqList();
}

void TCustomLMData::DestroyMarkers() {
  if (TCustomLMData* parent = OtherAbsoluteParent()) parent->DestroyMarkers();
}

std::wstring TCustomLMData::GetParaHTMLCode(TCustomLMData* LMData, int32_t ItemNo, bool ParaStart,
                                            bool CSSVersion) {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->GetParaHTMLCode(LMData, ItemNo, ParaStart, CSSVersion) : std::wstring();
}

std::wstring TCustomLMData::GetItemHint(TCustomLMData* LMData, int32_t ItemNo,
                                        const std::wstring& UpperLMDataHint) {
  TCustomLMData* parent = OtherAbsoluteParent();
  return parent ? parent->GetItemHint(LMData, ItemNo, UpperLMDataHint) : std::wstring();
}

std::unique_ptr<TGraphic> TCustomLMData::LMFPictureNeeded(const std::wstring& ItemName,
                                                          TCustomLMItemInfo* Item, int32_t Index1,
                                                          int32_t Index2, bool PictureInsideLMF) {
  TCustomLMData* root = OtherRoot();
  return root ? root->LMFPictureNeeded(ItemName, Item, Index1, Index2, PictureInsideLMF) : nullptr;
}

void TCustomLMData::ControlAction(TCustomLMData* LMData, TLMControlAction Action, int32_t ItemNo,
                                  TCustomLMItemInfo* Item) {
  // Only control items have a control to report; they come with their item kind.
  ControlItemAction(LMData, Action, ItemNo, Item);
}

ILMMagnaraInterface* TCustomLMData::GetMagnaraInterface() {
  TCustomLMData* root = OtherAbsoluteRoot();
  return root ? root->GetMagnaraInterface() : nullptr;
}

TControl* TCustomLMData::LMFControlNeeded(const std::wstring& ItemName, const TLMTag& ItemTag) {
  TCustomLMData* root = OtherRoot();
  return root ? root->LMFControlNeeded(ItemName, ItemTag) : nullptr;
}

TCustomImageList* TCustomLMData::LMFImageListNeeded(const TLMTag& ImageListTag) {
  TCustomLMData* root = OtherRoot();
  return root ? root->LMFImageListNeeded(ImageListTag) : nullptr;
}

void TCustomLMData::HTMLSaveImage(TCustomLMData* LMData, int32_t ItemNo, const std::wstring& Path,
                                  TColor BackgroundColor, std::wstring& Location, bool& DoDefault) {
  if (TCustomLMData* root = OtherAbsoluteRoot())
    root->HTMLSaveImage(LMData, ItemNo, Path, BackgroundColor, Location, DoDefault);
}

void TCustomLMData::DoStyleTemplatesChange() {
  if (TCustomLMData* root = OtherAbsoluteRoot()) root->DoStyleTemplatesChange();
}

TLMMarkerList* TCustomLMData::GetPrevMarkers() { return nullptr; }

TCustomLMData* TCustomLMData::Edit() { return this; }

void TCustomLMData::DestroyPrintFieldList() {
  if (TCustomLMData* parent = OtherAbsoluteParent()) parent->DestroyPrintFieldList();
}

// ---- Special-item lists: the tree's services fill these ----

void TCustomLMData::AddSeqInList(int32_t /*ItemNo*/) {}

// ---- Item access ----

int32_t TCustomLMData::GetItemCount() const { return FItems ? FItems->Count() : 0; }

TCustomLMItemInfo* TCustomLMData::GetItem(int32_t ItemNo) const {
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
}

void TCustomLMData::AdjustInItemsRange(int32_t& ItemNo) const {
  if (ItemNo >= GetItemCount()) ItemNo = GetItemCount() - 1;
  if (ItemNo < 0) ItemNo = 0;
}

TLMItemOptions TCustomLMData::GetItemOptions(int32_t ItemNo) const {
  return GetItem(ItemNo)->ItemOptions;
}

// ---- Delimiters ----

bool TCustomLMData::IsDelimiterW(wchar_t ch) {
  if (ch == L'\t') return true;
  return GetDelimiters().find(ch) != std::wstring::npos;
}

bool TCustomLMData::IsDelimiterA(char ch, TLMCodePage CodePage) {
  if (ch == '\t') return true;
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

void SplitHyperlinkAnchor(std::wstring& Target, std::wstring& Anchor) {
  Anchor.clear();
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
    kept += left + L'#';
    rest = right;
  }
}

}  // namespace lectara
