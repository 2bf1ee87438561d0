// The settings a root document answers for its whole tree, a root document that owns them
// (what a document is when no viewer holds it), and what a root knows of the RTF reader.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/CLMData.ItemLists.h"
#include "document/CLMData.h"
#include "platform/Collections.h"

namespace lectara {

// ---- RTF reading, as a document sees it ----

// The result of an RTF read.
enum TLMRTFErrorCode : uint8_t {
  rtf_ec_OK,
  rtf_ec_StackUnderflow,
  rtf_ec_StackOverflow,
  rtf_ec_UnmatchedBrace,
  rtf_ec_InvalidHex,
  rtf_ec_BadTable,
  rtf_ec_Assertion,
  rtf_ec_EndOfFile,
  rtf_ec_FileOpenError,
  rtf_ec_Exception,
  rtf_ec_InvalidPicture,
  rtf_ec_Aborted,
};

// How RTF formatting becomes styles: the given style, the closest existing one, or an equal
// one added when missing.
enum TLMReaderStyleMode : uint8_t { lmrsUseSpecified, lmrsUseClosest, lmrsAddIfNeeded };
// Whether RTF text goes to Unicode text styles: never, when the run's code page cannot hold
// it, or always.
enum TLMReaderUnicode : uint8_t { lmruOnlyAnsi, lmruMixed, lmruOnlyUnicode };
// What "\highlight" becomes: nothing, fixed colours, or the colour table's entries.
enum TLMRTFHighlight : uint8_t { rtfhlIgnore, rtfhlFixedColors, rtfhlColorTable };
// The slot of a header or footer document; also the three kinds of page that choose their own
// margins, header and footer.
enum TLMHFType : uint8_t { lmhftNormal, lmhftFirstPage, lmhftEvenPages };

// The RTF import settings of a control, and the results of its last read. Reading never
// raises: failures come back as codes. The RTF reader derives its builder from this class
// and installs it as the class controls create (LMRTFReaderPropertiesClass); this one reads
// nothing and answers rtf_ec_Assertion.
class TLMRTFReaderProperties : public TPersistent {
 public:
  TLMRTFReaderProperties() = default;
  ~TLMRTFReaderProperties() override = default;
  TLMRTFReaderProperties(const TLMRTFReaderProperties&) = delete;
  TLMRTFReaderProperties& operator=(const TLMRTFReaderProperties&) = delete;

  // Copies the style modes, the Ignore flags, the specified styles, SkipHiddenText,
  // UseHypertextStyles, LineBreaksAsParagraphs, ExtractMetafileBitmaps and ConvertHighlight
  // without calling Changed; other sources go to the inherited Assign.
  void Assign(const TPersistent* Source) override;
  // Called by a setter after its value changed; nothing here.
  virtual void Changed() {}

  // ---- Settings (the setters call Changed when the value differs) ----
  TLMReaderUnicode UnicodeMode = lmruOnlyUnicode;
  TLMReaderStyleMode TextStyleMode = lmrsUseClosest;
  TLMReaderStyleMode ParaStyleMode = lmrsUseClosest;
  bool IgnorePictures = false;
  bool IgnoreNotes = false;
  bool IgnoreFields = false;
  bool IgnoreSequences = false;
  bool IgnoreTables = false;
  bool IgnoreBookmarks = false;
  bool UseHypertextStyles = false;
  bool SkipHiddenText = true;
  bool AutoHideTableGridLines = false;
  bool LineBreaksAsParagraphs = false;
  bool ReadDocParameters = false;
  bool UseSingleCellPadding = false;
  bool ExtractMetafileBitmaps = true;
  TLMRTFHighlight ConvertHighlight = rtfhlColorTable;
  bool StoreImagesFileNames = false;
  bool BasePathLinks = true;
  bool UseCharsetForUnicode = false;
  TFontCharset CharsetForUnicode = 1;
  // Tables without a declared width get the width of their column grid.
  bool ExplicitTableWidth = false;

  int32_t GetTextStyleNo() const { return FTextStyleNo; }
  int32_t GetParaStyleNo() const { return FParaStyleNo; }
  // Raise "Value must not be negative" for a negative value, keeping the old one.
  void SetTextStyleNo(int32_t Value);
  void SetParaStyleNo(int32_t Value);
  void SetUnicodeMode(TLMReaderUnicode Value) { Set(UnicodeMode, Value); }
  void SetTextStyleMode(TLMReaderStyleMode Value) { Set(TextStyleMode, Value); }
  void SetParaStyleMode(TLMReaderStyleMode Value) { Set(ParaStyleMode, Value); }
  void SetIgnorePictures(bool Value) { Set(IgnorePictures, Value); }
  void SetIgnoreNotes(bool Value) { Set(IgnoreNotes, Value); }
  void SetIgnoreFields(bool Value) { Set(IgnoreFields, Value); }
  void SetIgnoreSequences(bool Value) { Set(IgnoreSequences, Value); }
  void SetIgnoreTables(bool Value) { Set(IgnoreTables, Value); }
  void SetIgnoreBookmarks(bool Value) { Set(IgnoreBookmarks, Value); }
  void SetUseHypertextStyles(bool Value) { Set(UseHypertextStyles, Value); }
  void SetSkipHiddenText(bool Value) { Set(SkipHiddenText, Value); }
  void SetAutoHideTableGridLines(bool Value) { Set(AutoHideTableGridLines, Value); }
  void SetLineBreaksAsParagraphs(bool Value) { Set(LineBreaksAsParagraphs, Value); }
  void SetReadDocParameters(bool Value) { Set(ReadDocParameters, Value); }
  void SetUseSingleCellPadding(bool Value) { Set(UseSingleCellPadding, Value); }
  void SetExtractMetafileBitmaps(bool Value) { Set(ExtractMetafileBitmaps, Value); }
  void SetConvertHighlight(TLMRTFHighlight Value) { Set(ConvertHighlight, Value); }
  void SetStoreImagesFileNames(bool Value) { Set(StoreImagesFileNames, Value); }
  void SetBasePathLinks(bool Value) { Set(BasePathLinks, Value); }
  void SetUseCharsetForUnicode(bool Value) { Set(UseCharsetForUnicode, Value); }
  void SetCharsetForUnicode(TFontCharset Value) { Set(CharsetForUnicode, Value); }

  // The folder against which relative references are resolved while a file is read.
  std::wstring FBasePath;
  const std::wstring& GetBasePath() const { return FBasePath; }
  void SetBasePath(const std::wstring& Value) { FBasePath = Value; }

  // ---- Results of the last read ----
  TLMRTFErrorCode ErrorCode = rtf_ec_OK;
  // The first item could not be inserted because the target refused it.
  bool FailedBecauseOfProtect = false;
  // The target asked for a full reformatting when it took the first item.
  bool FullReformat = false;
  // Items inserted into the main target after the first one.
  int32_t NonFirstItemsAdded = 0;
  // Header and footer distances from the page edge in millimetres; -1 unless read.
  int32_t HeaderYMM = -1;
  int32_t FooterYMM = -1;

  // Reads into ALMData, inserting when asked or when the document is not empty.
  virtual TLMRTFErrorCode ReadFromFile(const std::wstring& AFileName, TCustomLMData* ALMData,
                                       bool InsertMode);
  virtual TLMRTFErrorCode ReadFromStream(TStream& AStream, TCustomLMData* ALMData, bool InsertMode);
  // Inserts into an editor's document at AIndex, which becomes the index of the first item
  // placed (-1: none). Exceptions reach the caller, which reads FailedBecauseOfProtect.
  virtual TLMRTFErrorCode InsertFromStreamEd(TStream& AStream, TCustomLMData* ALMData,
                                             int32_t& AIndex);

  // The documents that take a file's headers and footers (not owned; nullptr when none), by
  // slot: header, footer, first-page header, first-page footer, even-pages header and footer.
  std::array<TCustomLMData*, 6> HeaderFooterLMData{};
  bool HasHeaderOrFooterLMData() const {
    for (const TCustomLMData* d : HeaderFooterLMData)
      if (d) return true;
    return false;
  }
  void SetHeader(TCustomLMData* LMData, TLMHFType HeaderType);
  void SetFooter(TCustomLMData* LMData, TLMHFType FooterType);
  TCustomLMData* GetHeaderLMData() const { return HeaderFooterLMData[0]; }
  TCustomLMData* GetFooterLMData() const { return HeaderFooterLMData[1]; }
  TCustomLMData* GetFirstPageHeaderLMData() const { return HeaderFooterLMData[2]; }
  TCustomLMData* GetFirstPageFooterLMData() const { return HeaderFooterLMData[3]; }
  TCustomLMData* GetEvenPagesHeaderLMData() const { return HeaderFooterLMData[4]; }
  TCustomLMData* GetEvenPagesFooterLMData() const { return HeaderFooterLMData[5]; }

 private:
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  int32_t FTextStyleNo = 0;
  int32_t FParaStyleNo = 0;
};

// The class a control creates its RTF import settings of; the RTF reader's start-up step
// installs its builder here. Empty: the settings class above, which reads nothing.
using TLMRTFReaderPropertiesClass = std::function<std::unique_ptr<TLMRTFReaderProperties>()>;
extern TLMRTFReaderPropertiesClass LMRTFReaderPropertiesClass;
std::unique_ptr<TLMRTFReaderProperties> CreateRTFReaderProperties();

// ---- Root settings ----

// The word delimiters of a viewer: space . ; , : ( ) { } " / \ < > ! ? [ ] and the typographic
// quotes, - + * = no-break space, low double quote, guillemets and the ellipsis.
extern const wchar_t* const LMDefaultDelimiters;

// What a root document answers for the documents below it. Defaults are those of a viewer.
// The events answer "no handler" while empty; a root then gives each question its default.
class TLMRootSettings {
 public:
  TLMRootSettings();
  TLMRootSettings(const TLMRootSettings&) = delete;
  TLMRootSettings& operator=(const TLMRootSettings&) = delete;

  TLMOptions Options = LMDefaultOptions;
  TLMFOptions LMFOptions = LMDefaultLMFOptions;
  TLMRTFOptions RTFOptions = LMDefaultRTFOptions;
  TLMFWarnings LMFWarnings;
  TLMFReaderStyleMode LMFTextStylesReadMode = lmf_sInsertMerge;
  TLMFReaderStyleMode LMFParaStylesReadMode = lmf_sInsertMerge;
  bool UseStyleTemplates = false;
  TLMStyleTemplateInsertMode StyleTemplateInsertMode = lmstimUseTargetFormatting;
  std::wstring Delimiters = LMDefaultDelimiters;
  std::wstring NoteText = L"?";
  bool WordWrap = true;
  int32_t MaxLength = 0;  // 0: no limit
  TLMBiDiMode BiDiMode = lmbdUnspecified;
  TColor Color = clNone;
  TLMPaletteAction DoInPaletteMode = lmpaDoNothing;
  // The style sheet the tree is formatted with; not owned.
  TLMStyle* Style = nullptr;
  // The RTF import settings, not owned; nullptr when none were given.
  TLMRTFReaderProperties* RTFReadProperties = nullptr;
  TLMFlags Flags = TLMFlags{lmflRoot};
  // One line of text each.
  TStringList DocProperties;
  // Names of extra documents, each with its TCustomLMData (not owned) as the object.
  TStringList ExtraDocuments;
  // The state of the LMF read in progress, shared by every sub-document read inside it.
  std::unique_ptr<TLMFGlobalReadData> ReadData;

  std::function<void(TLMLongOperation Operation, TLMProgressStage Stage, uint8_t PercentDone)>
      OnProgress;
  std::function<std::wstring(int32_t id)> OnURLNeeded;
  std::function<void(const std::wstring& Target, const std::wstring& Extras,
                     TLMLoadFormat DocFormat, int32_t& StyleNo, TLMTag& ItemTag,
                     TLMRawByteString& ItemName)>
      OnReadHyperlink;
  std::function<void(int32_t id, TCustomLMData* LMData, int32_t ItemNo, TLMSaveFormat SaveFormat,
                     std::wstring& Target, std::wstring& Extras)>
      OnWriteHyperlink;
  std::function<void(const std::wstring& Path, TCustomLMData* LMData, int32_t ItemNo,
                     TLMSaveFormat SaveFormat, bool Unicode, TLMRawByteString& Text,
                     bool& DoDefault)>
      OnSaveItemToFile;
  std::function<std::unique_ptr<TGraphic>(const std::wstring& Location, int32_t Width,
                                          int32_t Height, bool& Invalid)>
      OnImportPicture;
  std::function<void(TLMItemAction Action, TCustomLMItemInfo* Item, TLMRawByteString& Text,
                     TCustomLMData* LMData)>
      OnItemAction;
  std::function<void(TLMControlAction Action, TCustomLMData* LMData, int32_t ItemNo,
                     TControl*& Control)>
      OnControlAction;
  std::function<void(TCustomLMData* LMData, int32_t ItemNo, TGraphic* Graphic,
                     TLMSaveFormat SaveFormat, const std::wstring& Path,
                     const std::wstring& ImagePrefix, int32_t& ImageSaveNo, std::wstring& Location,
                     bool& DoDefault)>
      OnSaveImage2;
  std::function<void(const std::wstring& Path, TComponent* SaveMe, TLMSaveFormat SaveFormat,
                     std::wstring& OutStr)>
      OnSaveComponentToFile;
  std::function<void(TCustomLMData* LMData, int32_t ItemNo, std::wstring& Hint)> OnItemHint;
  std::function<std::unique_ptr<TGraphic>(const std::wstring& ItemName, TCustomLMItemInfo* Item,
                                          int32_t Index1, int32_t Index2, bool PictureInsideLMF)>
      OnLMFPictureNeeded;
  std::function<TControl*(const std::wstring& ItemName, const TLMTag& ItemTag)> OnLMFControlNeeded;
  std::function<TCustomImageList*(const TLMTag& ImageListTag)> OnLMFImageListNeeded;
  std::function<void(TCustomLMData* LMData, int32_t ItemNo, const std::wstring& Path,
                     TColor BackgroundColor, std::wstring& Location, bool& DoDefault)>
      OnHTMLSaveImage;
  std::function<void()> OnStyleTemplatesChange;
  std::function<void(TCustomLMInfo* StyleInfo)> OnAddStyle;
  std::function<void(TLMRTFSaveArea Area, TObject* Obj, int32_t Index1, int32_t Index2,
                     bool InStyleSheet, TLMAnsiString& RTFCode)>
      OnSaveRTFExtra;
  std::function<void(TLMDocXSaveArea Area, TObject* Obj, int32_t Index1, int32_t Index2,
                     TLMAnsiString& DocXCode)>
      OnSaveDocXExtra;
  std::function<void(TLMHTMLSaveArea Area, bool CSSVersion, std::wstring& HTMLCode)>
      OnSaveHTMLExtra;
  std::function<void(TCustomLMData* LMData, int32_t ItemNo, bool ParaStart, bool CSSVersion,
                     std::wstring& HTMLCode)>
      OnSaveParaToHTML;
};

// ---- Root document ----

// A document that is the root of its tree and answers every forwarded question from its
// settings, so that a document needs no viewer. The viewer's data later holds the same
// settings bound to its control.
class TLMRootLMData : public TCustomLMData {
  LECTARA_CLASS(TLMRootLMData)
 public:
  TLMRootLMData();
  ~TLMRootLMData() override;

  TLMRootSettings& Settings() { return *FSettings; }

  bool GetWordWrap() override;
  std::wstring GetURL(int32_t id) override;
  TLMOptions GetOptions() override;
  void SetOptions(TLMOptions value) override;
  TLMFOptions GetLMFOptions() override;
  void SetLMFOptions(TLMFOptions value) override;
  TLMRTFOptions GetRTFOptions() override;
  void SetRTFOptions(TLMRTFOptions value) override;
  TLMFWarnings GetLMFWarnings() override;
  void SetLMFWarnings(TLMFWarnings value) override;
  std::wstring GetDelimiters() override;
  TLMFReaderStyleMode GetLMFTextStylesReadMode() override;
  TLMFReaderStyleMode GetLMFParaStylesReadMode() override;
  TLMRTFReaderProperties* GetRTFReadProperties() override;
  TLMFlags GetFlags() override;
  void SetFlags(TLMFlags value) override;
  int32_t GetMaxLength() override;
  TLMStyle* GetLMStyle() override;
  std::wstring GetNoteText() override;
  TLMPaletteAction GetDoInPaletteMode() override;
  bool UseStyleTemplates() override;
  TLMStyleTemplateInsertMode StyleTemplateInsertMode() override;
  TLMBiDiMode GetBiDiMode() override;
  bool IsAssignedOnProgress() override;
  void DoProgress(TLMLongOperation Operation, TLMProgressStage Stage, uint8_t PercentDone) override;
  TLMAnsiString GetExtraRTFCode(TLMRTFSaveArea Area, TObject* Obj, int32_t Index1, int32_t Index2,
                                bool InStyleSheet) override;
  TLMAnsiString GetExtraDocXCode(TLMDocXSaveArea Area, TObject* Obj, int32_t Index1,
                                 int32_t Index2) override;
  std::wstring GetExtraHTMLCode(TLMHTMLSaveArea Area, bool CSSVersion) override;
  void ReadHyperlink(const std::wstring& Target, const std::wstring& Extras,
                     TLMLoadFormat DocFormat, int32_t& StyleNo, TLMTag& ItemTag,
                     TLMRawByteString& ItemName) override;
  void WriteHyperlink(int32_t id, TCustomLMData* LMData, int32_t ItemNo, TLMSaveFormat SaveFormat,
                      std::wstring& Target, std::wstring& Extras) override;
  bool SaveItemToFile(const std::wstring& Path, TCustomLMData* LMData, int32_t ItemNo,
                      TLMSaveFormat SaveFormat, bool Unicode, TLMRawByteString& Text) override;
  std::unique_ptr<TGraphic> ImportPicture(const std::wstring& Location, int32_t Width,
                                          int32_t Height, bool& Invalid) override;
  void ItemAction(TLMItemAction Action, TCustomLMItemInfo* Item, TLMRawByteString& Text,
                  TCustomLMData* LMData) override;
  void ControlAction2(TCustomLMData* LMData, TLMControlAction Action, int32_t ItemNo,
                      TControl*& Control) override;
  void SaveImage2(TCustomLMData* LMData, int32_t ItemNo, TGraphic* Graphic,
                  TLMSaveFormat SaveFormat, const std::wstring& Path,
                  const std::wstring& ImagePrefix, int32_t& ImageSaveNo, std::wstring& Location,
                  bool& DoDefault) override;
  std::wstring SaveComponentToFile(const std::wstring& Path, TComponent* SaveMe,
                                   TLMSaveFormat SaveFormat) override;
  void InitStyleMappings(PLMIntegerList& PTextStylesMapping, PLMIntegerList& PParaStylesMapping,
                         PLMIntegerList& PListStylesMapping, PLMStyleUnits& PUnits) override;
  void DoneStyleMappings(bool AsSubDoc) override;
  void AfterAddStyle(TCustomLMInfo* StyleInfo) override;
  TColor GetColor() override;
  TStringList* GetDocProperties() override;
  TStrings* GetExtraDocuments() override;
  std::wstring GetParaHTMLCode(TCustomLMData* LMData, int32_t ItemNo, bool ParaStart,
                               bool CSSVersion) override;
  std::wstring GetItemHint(TCustomLMData* LMData, int32_t ItemNo,
                           const std::wstring& UpperLMDataHint) override;
  std::unique_ptr<TGraphic> LMFPictureNeeded(const std::wstring& ItemName, TCustomLMItemInfo* Item,
                                             int32_t Index1, int32_t Index2,
                                             bool PictureInsideLMF) override;
  TControl* LMFControlNeeded(const std::wstring& ItemName, const TLMTag& ItemTag) override;
  TCustomImageList* LMFImageListNeeded(const TLMTag& ImageListTag) override;
  void HTMLSaveImage(TCustomLMData* LMData, int32_t ItemNo, const std::wstring& Path,
                     TColor BackgroundColor, std::wstring& Location, bool& DoDefault) override;
  void DoStyleTemplatesChange() override;
  // As the root, the tree's thumbnail cache (made on the first request) and its sequence,
  // marker and print-field lists.
  TLMThumbnailCache* GetThumbnailCache() override;
  TList* GetPrintFieldList(bool AllowCreate) override;
  void DestroyPrintFieldList() override;
  TLMSeqList* GetSeqList(bool AllowCreate) override;
  void DestroySeqList() override;
  TLMMarkerList* GetMarkers(bool AllowCreate) override;
  void DestroyMarkers() override;
  // The tree's document parameters, made on the first request that allows it.
  TLMDocParameters* GetDocParameters(bool AllowCreate) override;

 private:
  bool IsRoot() { return GetFlags().Contains(lmflRoot); }
  std::unique_ptr<TLMRootSettings> FSettings;
  TLMTreeOwnedLists FOwnedLists;
  std::unique_ptr<TLMDocParameters> FDocParameters;
};

}  // namespace lectara
