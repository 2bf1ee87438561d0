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

// The RTF import settings of a control. Reading never raises: failures come back as codes.
// The RTF reader derives its builder from this class; this one reads nothing.
class TLMRTFReaderProperties : public TPersistent {
 public:
  TLMRTFReaderProperties() = default;

  TLMReaderStyleMode TextStyleMode = lmrsUseClosest;
  TLMReaderStyleMode ParaStyleMode = lmrsUseClosest;

  // The folder against which relative references are resolved while a file is read.
  std::wstring FBasePath;

  // Reads into ALMData, inserting when asked or when the document is not empty.
  virtual TLMRTFErrorCode ReadFromFile(const std::wstring& AFileName, TCustomLMData* ALMData,
                                       bool InsertMode);
  virtual TLMRTFErrorCode ReadFromStream(TStream& AStream, TCustomLMData* ALMData, bool InsertMode);

  // The documents that take a file's headers and footers (not owned; nullptr when none), by
  // slot: header, footer, first-page header, first-page footer, even-pages header and footer.
  std::array<TCustomLMData*, 6> HeaderFooterLMData{};
  bool HasHeaderOrFooterLMData() const {
    for (const TCustomLMData* d : HeaderFooterLMData)
      if (d) return true;
    return false;
  }
};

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
