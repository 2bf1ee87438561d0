// The settings a root document answers for its whole tree, and the root document that owns
// them.
#include "document/LMRootData.h"

#include "document/LMDocParams.h"

namespace lectara {

// ---- RTF reader properties ----

TLMRTFReaderPropertiesClass LMRTFReaderPropertiesClass;

// LMRTFReaderPropertiesClass is called like a function to make the object, so setting it changes
// the kind of reader properties made from then on. While it is unset, the plain
// TLMRTFReaderProperties below is made, whose read methods answer rtf_ec_Assertion.
std::unique_ptr<TLMRTFReaderProperties> CreateRTFReaderProperties() {
  if (LMRTFReaderPropertiesClass) return LMRTFReaderPropertiesClass();
  return std::make_unique<TLMRTFReaderProperties>();
}

// A source of another type, or nullptr, fails the cast and goes to TPersistent::Assign. The
// documents set through SetHeader and SetFooter are not copied, so the target keeps its own. A new
// reading option must be added to this list by hand, or copies silently lose it.
void TLMRTFReaderProperties::Assign(const TPersistent* Source) {
  const auto* s = dynamic_cast<const TLMRTFReaderProperties*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  UnicodeMode = s->UnicodeMode;
  TextStyleMode = s->TextStyleMode;
  ParaStyleMode = s->ParaStyleMode;
  IgnorePictures = s->IgnorePictures;
  IgnoreNotes = s->IgnoreNotes;
  IgnoreSequences = s->IgnoreSequences;
  IgnoreTables = s->IgnoreTables;
  IgnoreFields = s->IgnoreFields;
  SkipHiddenText = s->SkipHiddenText;
  // The two style numbers are written straight to their fields, past the sign check and the Set
  // call of their setters.
  FParaStyleNo = s->FParaStyleNo;
  FTextStyleNo = s->FTextStyleNo;
  UseHypertextStyles = s->UseHypertextStyles;
  LineBreaksAsParagraphs = s->LineBreaksAsParagraphs;
  ExtractMetafileBitmaps = s->ExtractMetafileBitmaps;
  ConvertHighlight = s->ConvertHighlight;
}

// The check comes before Set, so a refused value leaves the old number in place. 0 is accepted.
// Only the sign is tested here, not whether a style sheet has a style of that number.
void TLMRTFReaderProperties::SetTextStyleNo(int32_t Value) {
  if (Value < 0) throw Exception(L"Value must not be negative");
  Set(FTextStyleNo, Value);
}

void TLMRTFReaderProperties::SetParaStyleNo(int32_t Value) {
  if (Value < 0) throw Exception(L"Value must not be negative");
  Set(FParaStyleNo, Value);
}

// Headers take the even slots of HeaderFooterLMData and footers the odd ones: 0 and 1 for normal
// pages, 2 and 3 for the first page, 4 and 5 for any other type. A first-page header thus lands in
// slot 2 and its footer, through SetFooter, in slot 3. Both methods must keep to this pairing.
void TLMRTFReaderProperties::SetHeader(TCustomLMData* LMData, TLMHFType HeaderType) {
  HeaderFooterLMData[HeaderType == lmhftNormal ? 0 : HeaderType == lmhftFirstPage ? 2 : 4] = LMData;
}

void TLMRTFReaderProperties::SetFooter(TCustomLMData* LMData, TLMHFType FooterType) {
  HeaderFooterLMData[FooterType == lmhftNormal ? 1 : FooterType == lmhftFirstPage ? 3 : 5] = LMData;
}

TLMRTFErrorCode TLMRTFReaderProperties::ReadFromFile(const std::wstring& /*AFileName*/,
                                                     TCustomLMData* /*ALMData*/,
                                                     bool /*InsertMode*/) {
  return rtf_ec_Assertion;
}

TLMRTFErrorCode TLMRTFReaderProperties::ReadFromStream(TStream& /*AStream*/,
                                                       TCustomLMData* /*ALMData*/,
                                                       bool /*InsertMode*/) {
  return rtf_ec_Assertion;
}

TLMRTFErrorCode TLMRTFReaderProperties::InsertFromStreamEd(TStream& /*AStream*/,
                                                           TCustomLMData* /*ALMData*/,
                                                           int32_t& AIndex) {
  // Set although nothing was inserted, so that the caller does not go on with an index left from
  // earlier.
  AIndex = -1;
  return rtf_ec_Assertion;
}

// ---- Settings ----

const wchar_t* const LMDefaultDelimiters =
    L" .;,:(){}\"/\\<>!?[]\u2018\u2019\u201C\u201D-+*=\u00A0\u201E\u00AB\u00BB\u2026";

TLMRootSettings::TLMRootSettings() = default;

// ---- Root document ----

TClass TLMRootLMData::StaticClass() {
  // A function-local static is built once, on the first call, so each call answers the same
  // address and the pointer stays valid while the program runs.
  static const TMetaClass meta = TMetaClass::Make<TLMRootLMData, TCustomLMData>("TLMRootLMData");
  return &meta;
}

// The accessors below dereference FSettings without a check, so it has to exist from construction
// on and must not be released before the items are gone.
TLMRootLMData::TLMRootLMData() : FSettings(std::make_unique<TLMRootSettings>()) {}

// While this body runs, virtual calls still reach the methods of this class and FSettings is still
// alive, so handlers can be told about items being removed. By the time the base destructor runs,
// both are gone. Clear may throw, and an exception leaving a destructor would end the program,
// hence the catch.
TLMRootLMData::~TLMRootLMData() {
  // Cleared here, while the items can still tell the root they are going.
  try {
    Clear();
  } catch (...) {
    // The base destructor releases what is left.
  }
}

bool TLMRootLMData::GetWordWrap() { return FSettings->WordWrap; }

std::wstring TLMRootLMData::GetURL(int32_t id) {
  return FSettings->OnURLNeeded ? FSettings->OnURLNeeded(id) : std::wstring();
}

TLMOptions TLMRootLMData::GetOptions() { return FSettings->Options; }
// The setters replace the whole value. To change a single option, read the current value, alter
// that copy and store it back.
void TLMRootLMData::SetOptions(TLMOptions value) { FSettings->Options = value; }
TLMFOptions TLMRootLMData::GetLMFOptions() { return FSettings->LMFOptions; }
void TLMRootLMData::SetLMFOptions(TLMFOptions value) { FSettings->LMFOptions = value; }
TLMRTFOptions TLMRootLMData::GetRTFOptions() { return FSettings->RTFOptions; }
void TLMRootLMData::SetRTFOptions(TLMRTFOptions value) { FSettings->RTFOptions = value; }
TLMFWarnings TLMRootLMData::GetLMFWarnings() { return FSettings->LMFWarnings; }
void TLMRootLMData::SetLMFWarnings(TLMFWarnings value) { FSettings->LMFWarnings = value; }
std::wstring TLMRootLMData::GetDelimiters() { return FSettings->Delimiters; }

TLMFReaderStyleMode TLMRootLMData::GetLMFTextStylesReadMode() {
  return FSettings->LMFTextStylesReadMode;
}

TLMFReaderStyleMode TLMRootLMData::GetLMFParaStylesReadMode() {
  return FSettings->LMFParaStylesReadMode;
}

TLMRTFReaderProperties* TLMRootLMData::GetRTFReadProperties() {
  return FSettings->RTFReadProperties;
}

TLMFlags TLMRootLMData::GetFlags() { return FSettings->Flags; }
void TLMRootLMData::SetFlags(TLMFlags value) { FSettings->Flags = value; }
int32_t TLMRootLMData::GetMaxLength() { return FSettings->MaxLength; }
TLMStyle* TLMRootLMData::GetLMStyle() { return FSettings->Style; }
std::wstring TLMRootLMData::GetNoteText() { return FSettings->NoteText; }
TLMPaletteAction TLMRootLMData::GetDoInPaletteMode() { return FSettings->DoInPaletteMode; }
bool TLMRootLMData::UseStyleTemplates() { return FSettings->UseStyleTemplates; }

TLMStyleTemplateInsertMode TLMRootLMData::StyleTemplateInsertMode() {
  return FSettings->StyleTemplateInsertMode;
}

TLMBiDiMode TLMRootLMData::GetBiDiMode() { return FSettings->BiDiMode; }
// Lets a caller find out beforehand whether DoProgress would reach anyone, since without a handler
// it does nothing.
bool TLMRootLMData::IsAssignedOnProgress() { return static_cast<bool>(FSettings->OnProgress); }

void TLMRootLMData::DoProgress(TLMLongOperation Operation, TLMProgressStage Stage,
                               uint8_t PercentDone) {
  if (FSettings->OnProgress) FSettings->OnProgress(Operation, Stage, PercentDone);
}

// The code starts empty and the handler fills it in by reference, so the answer is empty both
// without a handler and when the handler adds nothing. GetExtraDocXCode, GetExtraHTMLCode and
// GetParaHTMLCode work the same way.
TLMAnsiString TLMRootLMData::GetExtraRTFCode(TLMRTFSaveArea Area, TObject* Obj, int32_t Index1,
                                             int32_t Index2, bool InStyleSheet) {
  TLMAnsiString code;
  if (FSettings->OnSaveRTFExtra)
    FSettings->OnSaveRTFExtra(Area, Obj, Index1, Index2, InStyleSheet, code);
  return code;
}

TLMAnsiString TLMRootLMData::GetExtraDocXCode(TLMDocXSaveArea Area, TObject* Obj, int32_t Index1,
                                              int32_t Index2) {
  TLMAnsiString code;
  if (FSettings->OnSaveDocXExtra) FSettings->OnSaveDocXExtra(Area, Obj, Index1, Index2, code);
  return code;
}

std::wstring TLMRootLMData::GetExtraHTMLCode(TLMHTMLSaveArea Area, bool CSSVersion) {
  std::wstring code;
  if (FSettings->OnSaveHTMLExtra) FSettings->OnSaveHTMLExtra(Area, CSSVersion, code);
  return code;
}

// StyleNo, ItemTag and ItemName are passed on by reference and not set here. Without a handler
// they keep what the caller put in them, so they need their default values before the call.
void TLMRootLMData::ReadHyperlink(const std::wstring& Target, const std::wstring& Extras,
                                  TLMLoadFormat DocFormat, int32_t& StyleNo, TLMTag& ItemTag,
                                  TLMRawByteString& ItemName) {
  if (FSettings->OnReadHyperlink)
    FSettings->OnReadHyperlink(Target, Extras, DocFormat, StyleNo, ItemTag, ItemName);
}

// The tag is filled in before the event, so the handler sees it as the default and may replace it.
// For a nullptr document or an item number outside 0 .. count - 1, Target stays as the caller
// passed it, and Extras is never preset.
void TLMRootLMData::WriteHyperlink(int32_t id, TCustomLMData* LMData, int32_t ItemNo,
                                   TLMSaveFormat SaveFormat, std::wstring& Target,
                                   std::wstring& Extras) {
  // Without a handler the target is the item's tag.
  if (LMData && ItemNo >= 0 && ItemNo < LMData->GetItemCount()) Target = LMData->GetItemTag(ItemNo);
  if (FSettings->OnWriteHyperlink)
    FSettings->OnWriteHyperlink(id, LMData, ItemNo, SaveFormat, Target, Extras);
}

// Answers whether the handler did the saving, which is the reverse of its doDefault flag. With no
// handler, or with doDefault left true, the answer is false and the caller saves the item itself;
// a handler that sets doDefault to false makes it true.
bool TLMRootLMData::SaveItemToFile(const std::wstring& Path, TCustomLMData* LMData, int32_t ItemNo,
                                   TLMSaveFormat SaveFormat, bool Unicode, TLMRawByteString& Text) {
  if (!FSettings->OnSaveItemToFile) return false;
  bool doDefault = true;
  FSettings->OnSaveItemToFile(Path, LMData, ItemNo, SaveFormat, Unicode, Text, doDefault);
  return !doDefault;
}

// Without a handler the answer is nullptr and Invalid is left untouched, so the caller must set it
// before the call.
std::unique_ptr<TGraphic> TLMRootLMData::ImportPicture(const std::wstring& Location, int32_t Width,
                                                       int32_t Height, bool& Invalid) {
  if (!FSettings->OnImportPicture) return nullptr;
  return FSettings->OnImportPicture(Location, Width, Height, Invalid);
}

// Only the root raises the event. An object of this class that is not the root hands the action to
// the base method and does not use the handler in its own settings.
void TLMRootLMData::ItemAction(TLMItemAction Action, TCustomLMItemInfo* Item,
                               TLMRawByteString& Text, TCustomLMData* LMData) {
  if (!IsRoot()) {
    TCustomLMData::ItemAction(Action, Item, Text, LMData);
    return;
  }
  if (FSettings->OnItemAction) FSettings->OnItemAction(Action, Item, Text, LMData);
}

void TLMRootLMData::ControlAction2(TCustomLMData* LMData, TLMControlAction Action, int32_t ItemNo,
                                   TControl*& Control) {
  if (FSettings->OnControlAction) FSettings->OnControlAction(Action, LMData, ItemNo, Control);
}

void TLMRootLMData::SaveImage2(TCustomLMData* LMData, int32_t ItemNo, TGraphic* Graphic,
                               TLMSaveFormat SaveFormat, const std::wstring& Path,
                               const std::wstring& ImagePrefix, int32_t& ImageSaveNo,
                               std::wstring& Location, bool& DoDefault) {
  // Set here whatever the caller passed, so default saving goes ahead unless the handler turns it
  // off.
  DoDefault = true;
  if (FSettings->OnSaveImage2)
    FSettings->OnSaveImage2(LMData, ItemNo, Graphic, SaveFormat, Path, ImagePrefix, ImageSaveNo,
                            Location, DoDefault);
}

std::wstring TLMRootLMData::SaveComponentToFile(const std::wstring& Path, TComponent* SaveMe,
                                                TLMSaveFormat SaveFormat) {
  std::wstring result;
  if (FSettings->OnSaveComponentToFile)
    FSettings->OnSaveComponentToFile(Path, SaveMe, SaveFormat, result);
  return result;
}

// The first call makes the read data and later calls hand out the same mappings, so documents read
// within one load share them. The pointers lead into FSettings->ReadData and are valid only until
// DoneStyleMappings.
void TLMRootLMData::InitStyleMappings(PLMIntegerList& PTextStylesMapping,
                                      PLMIntegerList& PParaStylesMapping,
                                      PLMIntegerList& PListStylesMapping, PLMStyleUnits& PUnits) {
  std::unique_ptr<TLMFGlobalReadData>& data = FSettings->ReadData;
  if (!data) data = std::make_unique<TLMFGlobalReadData>();
  PTextStylesMapping = &data->LMFTextStylesMapping;
  PParaStylesMapping = &data->LMFParaStylesMapping;
  PListStylesMapping = &data->LMFListStylesMapping;
  PUnits = &data->Units;
}

// Frees the mappings and units whatever the argument is, which ends the validity of each pointer
// InitStyleMappings gave out. The next InitStyleMappings starts with new data.
void TLMRootLMData::DoneStyleMappings(bool /*AsSubDoc*/) { FSettings->ReadData.reset(); }

void TLMRootLMData::AfterAddStyle(TCustomLMInfo* StyleInfo) {
  if (FSettings->OnAddStyle) FSettings->OnAddStyle(StyleInfo);
}

TColor TLMRootLMData::GetColor() { return FSettings->Color; }

// Answers nullptr for a document that is not the root, so callers must test the result;
// GetExtraDocuments has no such condition.
TStringList* TLMRootLMData::GetDocProperties() {
  return IsRoot() ? &FSettings->DocProperties : nullptr;
}

TStrings* TLMRootLMData::GetExtraDocuments() { return &FSettings->ExtraDocuments; }

std::wstring TLMRootLMData::GetParaHTMLCode(TCustomLMData* LMData, int32_t ItemNo, bool ParaStart,
                                            bool CSSVersion) {
  std::wstring code;
  if (FSettings->OnSaveParaToHTML)
    FSettings->OnSaveParaToHTML(LMData, ItemNo, ParaStart, CSSVersion, code);
  return code;
}

std::wstring TLMRootLMData::GetItemHint(TCustomLMData* LMData, int32_t ItemNo,
                                        const std::wstring& UpperLMDataHint) {
  // An item's own hint wins over the hint of the documents above it.
  std::wstring hint = UpperLMDataHint;
  if (LMData && ItemNo >= 0 && ItemNo < LMData->GetItemCount() &&
      !LMData->GetItem(ItemNo)->GetHint().empty())
    hint = LMData->GetItem(ItemNo)->GetHint();
  // The handler comes last and may change the hint already chosen. It is also called when LMData
  // is nullptr or ItemNo is out of range, so it cannot count on a valid item.
  if (FSettings->OnItemHint) FSettings->OnItemHint(LMData, ItemNo, hint);
  return hint;
}

std::unique_ptr<TGraphic> TLMRootLMData::LMFPictureNeeded(const std::wstring& ItemName,
                                                          TCustomLMItemInfo* Item, int32_t Index1,
                                                          int32_t Index2, bool PictureInsideLMF) {
  if (!FSettings->OnLMFPictureNeeded) return nullptr;
  return FSettings->OnLMFPictureNeeded(ItemName, Item, Index1, Index2, PictureInsideLMF);
}

TControl* TLMRootLMData::LMFControlNeeded(const std::wstring& ItemName, const TLMTag& ItemTag) {
  return FSettings->OnLMFControlNeeded ? FSettings->OnLMFControlNeeded(ItemName, ItemTag) : nullptr;
}

TCustomImageList* TLMRootLMData::LMFImageListNeeded(const TLMTag& ImageListTag) {
  return FSettings->OnLMFImageListNeeded ? FSettings->OnLMFImageListNeeded(ImageListTag) : nullptr;
}

// Unlike SaveImage2, this leaves DoDefault as it came in, so the caller has to set it first.
void TLMRootLMData::HTMLSaveImage(TCustomLMData* LMData, int32_t ItemNo, const std::wstring& Path,
                                  TColor BackgroundColor, std::wstring& Location, bool& DoDefault) {
  if (FSettings->OnHTMLSaveImage)
    FSettings->OnHTMLSaveImage(LMData, ItemNo, Path, BackgroundColor, Location, DoDefault);
}

void TLMRootLMData::DoStyleTemplatesChange() {
  if (FSettings->OnStyleTemplatesChange) FSettings->OnStyleTemplatesChange();
}

// This and the list methods below share one rule: the root uses its own FOwnedLists, any other
// document goes to the base method. The getter and the destroyer of a list must test the same
// condition, or one would act on a list the other does not know.
TLMThumbnailCache* TLMRootLMData::GetThumbnailCache() {
  return IsRoot() ? FOwnedLists.GetThumbnailCache() : TCustomLMData::GetThumbnailCache();
}

TList* TLMRootLMData::GetPrintFieldList(bool AllowCreate) {
  return IsRoot() ? FOwnedLists.GetPrintFieldList(AllowCreate)
                  : TCustomLMData::GetPrintFieldList(AllowCreate);
}

void TLMRootLMData::DestroyPrintFieldList() {
  if (IsRoot())
    FOwnedLists.DestroyPrintFieldList();
  else
    TCustomLMData::DestroyPrintFieldList();
}

TLMSeqList* TLMRootLMData::GetSeqList(bool AllowCreate) {
  return IsRoot() ? FOwnedLists.GetSeqList(AllowCreate) : TCustomLMData::GetSeqList(AllowCreate);
}

void TLMRootLMData::DestroySeqList() {
  if (IsRoot())
    FOwnedLists.DestroySeqList();
  else
    TCustomLMData::DestroySeqList();
}

// The list is first asked for without creating it, so GetPrevMarkers is called only when a new
// list is really about to be made and needs the markers of the preceding part.
TLMMarkerList* TLMRootLMData::GetMarkers(bool AllowCreate) {
  if (!IsRoot()) return TCustomLMData::GetMarkers(AllowCreate);
  TLMMarkerList* list = FOwnedLists.GetMarkers(false, nullptr);
  if (list || !AllowCreate) return list;
  return FOwnedLists.GetMarkers(true, GetPrevMarkers());
}

void TLMRootLMData::DestroyMarkers() {
  if (IsRoot())
    FOwnedLists.DestroyMarkers();
  else
    TCustomLMData::DestroyMarkers();
}

}  // namespace lectara
