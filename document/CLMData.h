// The document data core: an ordered list of items with their checkpoints, and the settings,
// events and services that every document reaches through its root.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "document/LMItem.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Tags.h"
#include "foundation/LMTypes.h"
#include "platform/Format.h"
#include "platform/Graphics.h"
#include "platform/Persistent.h"
#include "platform/Win32.h"
#include "styles/LMStyle.h"

namespace lectara {

class TLMThumbnailCache;
class TLMSeqList;
class TLMMarkerList;
class TLMDocParameters;
class TLMRTFReaderProperties;
class TLMBackgroundData;
class TLMLayoutInfo;
class TLMStyleTemplateCollection;
class TReader;
class TControl;
class TWinControl;
class TCustomImageList;
class TLMSeqItemInfo;
enum TLMVAlign : uint8_t;
enum TLMBreakStyle : uint8_t;
class TStrings;
class TStringList;
class ILMMagnaraInterface;
class ILMUndoRecorder;
enum TLMRTFErrorCode : uint8_t;

// ---- Settings a document reaches through its root (bit n of each set is value n) ----

// Options of the viewer control.
enum TLMOption : uint8_t {
  lmoAllowSelection = 0,
  lmoSingleClick = 1,
  lmoScrollToEnd = 2,
  lmoClientTextWidth = 3,
  lmoTagsArePChars = 4,
  lmoShowPageBreaks = 5,
  lmoShowCheckpoints = 6,
  lmoShowHiddenText = 7,
  lmoShowSpecialCharacters = 8,
  lmoShowItemHints = 9,
  lmoAutoCopyUnicodeText = 10,
  lmoAutoCopyLMF = 11,
  lmoAutoCopyImage = 12,
  lmoAutoCopyRTF = 13,
  lmoFormatInvalidate = 14,
  lmoDblClickSelectsWord = 15,
  lmoRClickDeselects = 16,
  lmoAutoCopyText = 17,
  lmoDisallowDrag = 18,
  lmoShowGridLines = 19,
  lmoFastFormatting = 20,
  lmoPercentEncodedURL = 21,
};
using TLMOptions = TLMSet<TLMOption>;
// The viewer's default options.
inline constexpr TLMOptions LMDefaultOptions = TLMOptions::FromBits(0x19FC25);

// Options of LMF reading and writing.
enum TLMFOption : uint8_t {
  lmfoSavePicturesBody = 0,
  lmfoSaveControlsBody = 1,
  lmfoIgnoreUnknownPicFmt = 2,
  lmfoIgnoreUnknownCtrls = 3,
  lmfoIgnoreUnknownCtrlProperties = 4,
  lmfoConvUnknownStylesToZero = 5,
  lmfoConvLargeImageIdxToZero = 6,
  lmfoSaveBinary = 7,
  lmfoUseStyleNames = 8,
  lmfoSaveBack = 9,
  lmfoLoadBack = 10,
  lmfoSaveTextStyles = 11,
  lmfoSaveParaStyles = 12,
  lmfoSaveLayout = 13,
  lmfoLoadLayout = 14,
  lmfoSaveDocProperties = 15,
  lmfoLoadDocProperties = 16,
  lmfoCanChangeUnits = 17,
  lmfoSaveStyleTemplatesOnlyNames = 18,
};
using TLMFOptions = TLMSet<TLMFOption>;
// The viewer's default LMF options: pictures, controls and document properties saved,
// binary blocks, document properties loaded.
inline constexpr TLMFOptions LMDefaultLMFOptions = TLMFOptions::FromBits(0x18083);

// Recoverable problems met by the last LMF read.
enum TLMFWarning : uint8_t {
  lmfwUnknownPicFmt = 0,
  lmfwUnknownCtrls = 1,
  lmfwConvUnknownStyles = 2,
  lmfwConvLargeImageIdx = 3,
  lmfwConvToUnicode = 4,
  lmfwConvFromUnicode = 5,
  lmfwInvalidPicture = 6,
  lmfwUnknownStyleProperties = 7,
  lmfwUnknownCtrlProperties = 8,
  lmfwConvUnits = 9,
};
using TLMFWarnings = TLMSet<TLMFWarning>;

// How an LMF read treats the styles of the file.
enum TLMFReaderStyleMode : uint8_t { lmf_sIgnore = 0, lmf_sInsertMap = 1, lmf_sInsertMerge = 2 };

// Options of RTF saving (a 16-bit set).
enum TLMRTFOption : uint8_t {
  lmrtfSaveStyleSheet = 0,
  lmrtfDuplicateUnicode = 1,
  lmrtfSaveEMFAsWMF = 2,
  lmrtfSaveJpegAsJpeg = 3,
  lmrtfSavePngAsPng = 4,
  lmrtfSaveBitmapDefault = 5,
  lmrtfSaveEMFDefault = 6,
  lmrtfSavePicturesBinary = 7,
  lmrtfPNGInsteadOfBitmap = 8,
  lmrtfSaveDocParameters = 9,
  lmrtfSaveHeaderFooter = 10,
};
using TLMRTFOptions = TLMSet<TLMRTFOption>;
inline constexpr TLMRTFOptions LMDefaultRTFOptions = TLMRTFOptions::FromBits(30);

// Run-time state of a document (never stored).
enum TLMState : uint8_t {
  lmstClearing,
  lmstLoadingAsPartOfItem,
  lmstLoadingAsSubDoc,
  lmstFirstParaAborted,
  lmstLastParaAborted,
  lmstNoStyleTemplateAdustment,
  lmstSavingPage,
  lmstPreserveSoftPageBreaks,
  lmstSkipFormatting,
  lmstFormatting,
  lmstFormattingPart,
  lmstMakingSelection,
  lmstLineSelection,
  lmstDrawHover,
  lmstDeselecting,
  lmstCompletelySelected,
  lmstStartingDragDrop,
  lmstCanDragDropDeleteSelection,
  lmstForceStyleChangeEvent,
  lmstRTFSkipPar,
  lmstEditorUnformatted,
  lmstDoNotClearCurTag,
  lmstDoNotTab,
  lmstKeyPress,
  lmstIgnoreNextChar,
  lmstDoNotSaveContent,
  lmstNoSpecialCharacters,
  lmstDoNotMoveChildren,
  lmstUnAssigningChosen,
  lmstTouchMouseDown,
  lmstNoKillFocusEvents,
  lmstJumpsJustBuilt,
  lmstInvalidSelection,
  lmstCreatingInplace,
  lmstNoScroll,
  lmstNameSet,
  lmstNoDBExitUpdate,
  lmstFinalizingUndo,
  lmstChangingBkPalette,
};
using TLMStates = TLMSet<TLMState>;

// Flags of the control a document belongs to (a 16-bit set).
enum TLMFlag : uint8_t {
  lmflUseJumps = 0,
  lmflRootEditor = 1,
  lmflTrim = 2,
  lmflPrinting = 3,
  lmflShareContents = 4,
  lmflAllowCustomDrawItems = 5,
  lmflMouseXYAlwaysCorrect = 6,
  lmflIgnoreMouseLeave = 7,
  lmflUseExternalLeading = 8,
  lmflRoot = 9,
  lmflProcessedWidthHeight = 10,
  lmflCanUseCustomPPI = 11,
  lmflCanProcessGetText = 12,
  lmflDBLumetraEdit = 13,
};
using TLMFlags = TLMSet<TLMFlag>;
// The viewer control's flags.
inline constexpr TLMFlags LMDefaultFlags = TLMFlags::FromBits(0x1A05);

// The range an LMF save writes.
enum TLMFSaveScope : uint8_t {
  lmfss_Full = 0,
  lmfss_Selection = 1,
  lmfss_Page = 2,
  lmfss_FromPage = 3,
  lmfss_FullInPage = 4,  // the whole document while the root saves a page
};

// Long operations that report progress, and the stages of a report.
enum TLMLongOperation : uint8_t {
  lmloLMFRead,
  lmloLMFWrite,
  lmloRTFRead,
  lmloRTFWrite,
  lmloHTMLWrite,
  lmloDocXWrite,
  lmloTextRead,
  lmloTextWrite,
};
enum TLMProgressStage : uint8_t { lmpstgStarting, lmpstgRunning, lmpstgEnding };

// What happens to an embedded control.
enum TLMControlAction : uint8_t {
  lmcaDestroy,
  lmcaDestroyInUndoList,
  lmcaMoveToUndoList,
  lmcaMoveFromUndoList,
  lmcaBeforeLMFSave,
  lmcaAfterLMFSave,
  lmcaAfterLMFLoad,
};

// How inserted text treats style templates.
enum TLMStyleTemplateInsertMode : uint8_t {
  lmstimUseTargetFormatting,
  lmstimUseSourceFormatting,
  lmstimIgnoreSourceStyleTemplates,
};

// Where extra code supplied by the application goes in RTF, DocX and HTML output.
enum TLMRTFSaveArea : uint8_t {
  lm_rtfs_TextStyle,
  lm_rtfs_ParaStyle,
  lm_rtfs_ListStyle,
  lm_rtfs_StyleTemplate,
  lm_rtfs_StyleTemplateText,
  lm_rtfs_CellProps,
  lm_rtfs_RowProps,
  lm_rtfs_Doc,
};
enum TLMDocXSaveArea : uint8_t {
  lm_docxs_TextStyle,
  lm_docxs_ParaStyle,
  lm_docxs_ListStyle,
  lm_docxs_StyleTemplate,
  lm_docxs_StyleTemplateText,
  lm_docxs_StyleTemplatePara,
  lm_docxs_CellProps,
  lm_docxs_RowProps,
  lm_docxs_TableProps,
  lm_docxs_SectProps,
  lm_docxs_Settings,
  lm_docxs_CoreProperties,
};
enum TLMHTMLSaveArea : uint8_t { lm_thms_Head, lm_thms_BodyAttribute, lm_thms_Body, lm_thms_End };

// The LMF read state of one read of a document and of every sub-document read inside it:
// entry i of a mapping is the style sheet's index of the file's style i.
class TLMFGlobalReadData : public TObject {
 public:
  std::unique_ptr<TLMIntegerList> LMFTextStylesMapping;
  std::unique_ptr<TLMIntegerList> LMFParaStylesMapping;
  std::unique_ptr<TLMIntegerList> LMFListStylesMapping;
  TLMStyleUnits Units = lmstuPixels;
};
// Addresses of the read state's fields, handed to the LMF reader.
using PLMIntegerList = std::unique_ptr<TLMIntegerList>*;
using PLMStyleUnits = TLMStyleUnits*;

// A checkpoint handed to callers.
using TCheckpointData = TLMCPInfo*;

// Whether a document owns its item list or uses the list of another document.
enum class TLMItemsOwnership : uint8_t { OwnItems, ShareItems };

// ---- The document ----

// Item numbers are 0-based indexes into the item list; -1 means none. Offsets inside a text
// item count characters from 1 (the position after the item is its length + 1); a non-text
// item has the offsets 0 (before) and 1 (after).
// A document hears of the styles a merge appends to its sheet (ILMAfterAddStyle), as it does of
// those its own operations add.
class TCustomLMData : public TPersistent, public ILMAfterAddStyle {
  LECTARA_CLASS(TCustomLMData)
 public:
  TCustomLMData();
  // A document that shares the items of another (a printable copy) makes no list of its own
  // and never frees or deletes items; ShareItemsFrom gives it its source's list.
  explicit TCustomLMData(TLMItemsOwnership ownership);
  // Clears the document (this class's Clear: descendants that override Clear clear
  // themselves in their own destructors) and frees the item list unless shared.
  ~TCustomLMData() override;

  // ---- Fields ----
  // The number of this document's first hyperlink: an item's global hyperlink number is its
  // JumpID plus this value.
  int32_t FFirstJumpNo = 0;
  // The items in document order; each item carries its raw text. Pointed at another
  // document's list, it is that list whose items Clear and the destructor free, unless the
  // document shares items.
  TLMItemList* FItems = nullptr;
  // Add-paragraph mode: False turns the paragraph starts of added items into line breaks.
  bool FAllowNewPara = true;
  // The chain of attached checkpoints in item order, and the pending one that the next added
  // item takes (not in the chain).
  TLMCPInfo* FirstCP = nullptr;
  TLMCPInfo* LastCP = nullptr;
  TLMCPInfo* NotAddedCP = nullptr;
  TLMStates State;
  // List style and level of the first paragraph's marker when that paragraph continues one
  // cut off before this document; -1 otherwise.
  int32_t FFirstParaListNo = -1;
  int32_t FFirstParaLevel = -1;
  // Checkpoints of the chain plus the pending one.
  int32_t CPCount = 0;

  // ---- Virtual operations, in table order ----
  virtual bool GetWordWrap();
  virtual bool GetItemsShared() const;
  virtual bool CanLoadLayout();
  // The hyperlink target of a jump id; empty here.
  virtual std::wstring GetURL(int32_t id);
  virtual TLMOptions GetOptions();
  virtual void SetOptions(TLMOptions value);
  virtual TLMFOptions GetLMFOptions();
  virtual void SetLMFOptions(TLMFOptions value);
  virtual TLMRTFOptions GetRTFOptions();
  virtual void SetRTFOptions(TLMRTFOptions value);
  virtual TLMFWarnings GetLMFWarnings();
  virtual void SetLMFWarnings(TLMFWarnings value);
  virtual std::wstring GetDelimiters();
  virtual TLMFReaderStyleMode GetLMFTextStylesReadMode();
  virtual TLMFReaderStyleMode GetLMFParaStylesReadMode();
  // The range a save of that scope writes; here always the whole document. StartItemNo is -1
  // for an empty document (nothing to save).
  virtual void GetSaveBounds(TLMFSaveScope scope, int32_t& StartItemNo, int32_t& EndItemNo,
                             int32_t& StartOffs, int32_t& EndOffs, TLMMultiDrawItemPart*& StartPart,
                             TLMMultiDrawItemPart*& EndPart, TCustomLMItemInfo*& SelectedItem);
  virtual TLMRTFReaderProperties* GetRTFReadProperties();
  // Writes the document as a 4-byte length followed by its LMF stream.
  virtual void SaveLMFSubDocBlock(TStream& Stream);
  // Releases an item leaving the document: its special-list entries, its checkpoint, its
  // thumbnail, the item. Nothing for nullptr.
  virtual void DestroyItem(TCustomLMItemInfo* Item, bool Clearing);
  // Whether a form feed in inserted plain text gives the next item a page break.
  virtual bool SupportsPageBreaks();
  // Empty here, so that a bare document can be made.
  virtual TLMFlags GetFlags();
  virtual void SetFlags(TLMFlags value);
  virtual void AfterDeleteStyles(TLMDeleteUnusedStylesData* Data);
  virtual int32_t GetMaxLength();
  // Stores the style a template adaptation gave: a text item's StyleNo, a non-text item's
  // associated text style.
  virtual void ModifyStyleNoByTemplate(TCustomLMItemInfo* Item, int32_t NewStyleNo);
  virtual TCustomLMData* GetLMData();
  virtual TCustomLMData* GetSourceLMData();
  virtual TLMStyle* GetLMStyle();
  virtual TWinControl* GetParentControl();
  // The owning item's index in the parent and this sub-document's position inside it (the
  // caller frees it); -1 and nullptr here.
  virtual void GetParentInfo(int32_t& ParentItemNo, TLMStoreSubLMData*& Location);
  virtual TCustomLMData* GetChosenLMData();
  virtual TCustomLMItemInfo* GetChosenItem();
  virtual TCustomLMData* GetParentData();
  virtual TCustomLMData* GetRootData();
  virtual TCustomLMData* GetAbsoluteParentData();
  virtual TCustomLMData* GetAbsoluteRootData();
  virtual std::wstring GetNoteText();
  virtual HPALETTE GetLMPalette();
  virtual LOGPALETTE* GetLMLogPalette();
  virtual TLMPaletteAction GetDoInPaletteMode();
  virtual TLMThumbnailCache* GetThumbnailCache();
  virtual void FreeBackgroundThumbnail();
  virtual bool UseStyleTemplates();
  virtual TLMStyleTemplateInsertMode StyleTemplateInsertMode();
  virtual TLMBiDiMode GetBiDiMode();
  virtual void Clear();
  // Frees and removes Count items from FirstItemNo (cut to the items that exist).
  virtual void DeleteItems(int32_t FirstItemNo, int32_t Count);
  virtual bool IsAssignedOnProgress();
  virtual void DoProgress(TLMLongOperation Operation, TLMProgressStage Stage, uint8_t PercentDone);
  virtual TLMAnsiString GetExtraRTFCode(TLMRTFSaveArea Area, TObject* Obj, int32_t Index1,
                                        int32_t Index2, bool InStyleSheet);
  virtual TLMAnsiString GetExtraDocXCode(TLMDocXSaveArea Area, TObject* Obj, int32_t Index1,
                                         int32_t Index2);
  virtual std::wstring GetExtraHTMLCode(TLMHTMLSaveArea Area, bool CSSVersion);
  virtual void ReadHyperlink(const std::wstring& Target, const std::wstring& Extras,
                             TLMLoadFormat DocFormat, int32_t& StyleNo, TLMTag& ItemTag,
                             TLMRawByteString& ItemName);
  virtual void WriteHyperlink(int32_t id, TCustomLMData* LMData, int32_t ItemNo,
                              TLMSaveFormat SaveFormat, std::wstring& Target, std::wstring& Extras);
  // True when Text holds the item's final export text.
  virtual bool SaveItemToFile(const std::wstring& Path, TCustomLMData* LMData, int32_t ItemNo,
                              TLMSaveFormat SaveFormat, bool Unicode, TLMRawByteString& Text);
  // A picture for Location (sizes in pixels, 0 for natural), or nullptr.
  virtual std::unique_ptr<TGraphic> ImportPicture(const std::wstring& Location, int32_t Width,
                                                  int32_t Height, bool& Invalid);
  // Saves an item's picture for HTML or DocX output and answers the location to write into
  // the document: the root's save-image event first, then SavePicture.
  virtual std::wstring DoSavePicture(TLMSaveFormat DocumentSaveFormat, TCustomLMData* LMData,
                                     int32_t ItemNo, const std::wstring& imgSavePrefix,
                                     const std::wstring& Path, int32_t& imgSaveNo,
                                     bool OverrideFiles, TColor CurrentFileColor, TGraphic& gr);
  virtual void ItemAction(TLMItemAction Action, TCustomLMItemInfo* Item, TLMRawByteString& Text,
                          TCustomLMData* LMData);
  // An item's text changed where it stands, no item coming or going (the text setters): an
  // owner that remembers sizes measured from this document forgets them. Nothing here.
  virtual void ItemTextChanged(int32_t ItemNo);
  virtual void DoBeforeSaving();
  virtual void ControlAction2(TCustomLMData* LMData, TLMControlAction Action, int32_t ItemNo,
                              TControl*& Control);
  virtual void SaveImage2(TCustomLMData* LMData, int32_t ItemNo, TGraphic* Graphic,
                          TLMSaveFormat SaveFormat, const std::wstring& Path,
                          const std::wstring& ImagePrefix, int32_t& ImageSaveNo,
                          std::wstring& Location, bool& DoDefault);
  virtual std::wstring SaveComponentToFile(const std::wstring& Path, TComponent* SaveMe,
                                           TLMSaveFormat SaveFormat);
  // HTML with CSS and without, through the writers' layer; False while it is not started.
  virtual bool SaveHTMLToStreamEx(TStream& Stream, const std::wstring& Path,
                                  const std::wstring& Title, const std::wstring& ImagesPrefix,
                                  const std::wstring& ExtraStyles, const std::wstring& ExternalCSS,
                                  const std::wstring& CPPrefix, TLMSaveOptions Options,
                                  TColor Color, TColor& CurrentFileColor, int32_t& imgSaveNo,
                                  int32_t LeftMargin, int32_t TopMargin, int32_t RightMargin,
                                  int32_t BottomMargin, TLMBackgroundData* Background,
                                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets);
  virtual bool SaveHTMLToStream(TStream& Stream, const std::wstring& Path,
                                const std::wstring& Title, const std::wstring& ImagesPrefix,
                                TLMSaveOptions Options, TColor Color, int32_t& imgSaveNo,
                                int32_t LeftMargin, int32_t TopMargin, int32_t RightMargin,
                                int32_t BottomMargin, TLMBackgroundData* Background,
                                TLMList* Bullets);
  // The first free file name Path+ImagesPrefix+n+Ext (ImagesPrefix alone when it holds a
  // drive colon), n counting on from imgSaveNo; with OverrideFiles an existing file that is
  // not read-only is free too.
  virtual std::wstring GetNextFileName(const std::wstring& ImagesPrefix, const std::wstring& Path,
                                       const std::wstring& Ext, int32_t& imgSaveNo,
                                       bool OverrideFiles);
  // The addresses of the current LMF read's mappings and units: the parent's; nullptr for
  // all four in a document without parent (it keeps no read state).
  virtual void InitStyleMappings(PLMIntegerList& PTextStylesMapping,
                                 PLMIntegerList& PParaStylesMapping,
                                 PLMIntegerList& PListStylesMapping, PLMStyleUnits& PUnits);
  virtual void DoneStyleMappings(bool AsSubDoc);
  // Inserts the first item an LMF read produced at Index (the list's own index check): tells
  // the item Inserting and Inserted and registers it as a special item. An override may join
  // or consume the item (Item becomes nullptr) or answer False to fail the read.
  virtual bool InsertFirstLMFItem(int32_t& Index, TLMRawByteString& s, TCustomLMItemInfo*& Item,
                                  bool EditFlag, bool& FullReformat, int32_t& NewListNo);
  // RTF and DocX body writers; False here (the writers fill them). Level counts table
  // nesting.
  virtual bool SaveRTFToStream(TStream& Stream, bool SelectionOnly, int32_t Level, TColor Color,
                               TLMBackgroundData* Background, TLMRTFSavingData& SavingData,
                               TLMRTFDocType DocType, bool CompleteDocument, bool HiddenParent,
                               TCustomLMData* Header, TCustomLMData* Footer,
                               TCustomLMData* FirstPageHeader, TCustomLMData* FirstPageFooter,
                               TCustomLMData* EvenPagesHeader, TCustomLMData* EvenPagesFooter);
  virtual bool SaveOOXMLDocumentToStream(TStream& Stream, const std::wstring& Path,
                                         bool SelectionOnly, bool RootDocument, bool InCell,
                                         bool HiddenParent, TColor Color,
                                         TLMBackgroundData* Background,
                                         TLMDocXSavingData* SavingData);
  void AfterAddStyle(TCustomLMInfo* StyleInfo) override;
  virtual TLMSeqList* GetSeqList(bool AllowCreate);
  virtual TLMMarkerList* GetMarkers(bool AllowCreate);
  virtual TColor GetColor();
  virtual TLMDocParameters* GetDocParameters(bool AllowCreate);
  virtual void ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle,
                                       bool ConvertItems);
  virtual bool KeepTogether();
  virtual int32_t GetCurParaStyleNo();
  virtual TLMDocRotation GetRotation();
  virtual void ChangeParagraphStyles(TLMIntegerList* ParaMapList, TLMIntegerList* NewIndices,
                                     TLMIntegerList* OldIndices, int32_t& Index);
  virtual void ChangeTextStyles(TLMIntegerList* TextMapList, TLMIntegerList* NewIndices,
                                TLMIntegerList* OldIndices, int32_t& Index);
  // The document tree's list of print fields (items, not owned).
  virtual TList* GetPrintFieldList(bool AllowCreate);
  virtual TStringList* GetDocProperties();
  // Named extra documents, each with its TCustomLMData as the object.
  virtual TStrings* GetExtraDocuments();

  // ---- Second group of virtual operations ----
  virtual void DestroySeqList();
  virtual void DestroyMarkers();
  // Extra HTML code at a paragraph start or end, asked of the absolute root.
  virtual std::wstring GetParaHTMLCode(TCustomLMData* LMData, int32_t ItemNo, bool ParaStart,
                                       bool CSSVersion);
  // The hint of an item given the hint of the documents above it (ItemNo -1: the hint of the
  // document itself).
  virtual std::wstring GetItemHint(TCustomLMData* LMData, int32_t ItemNo,
                                   const std::wstring& UpperLMDataHint);
  virtual std::unique_ptr<TGraphic> LMFPictureNeeded(const std::wstring& ItemName,
                                                     TCustomLMItemInfo* Item, int32_t Index1,
                                                     int32_t Index2, bool PictureInsideLMF);
  virtual void ControlAction(TCustomLMData* LMData, TLMControlAction Action, int32_t ItemNo,
                             TCustomLMItemInfo* Item);
  virtual ILMMagnaraInterface* GetMagnaraInterface();
  virtual TControl* LMFControlNeeded(const std::wstring& ItemName, const TLMTag& ItemTag);
  virtual TCustomImageList* LMFImageListNeeded(const TLMTag& ImageListTag);
  virtual void HTMLSaveImage(TCustomLMData* LMData, int32_t ItemNo, const std::wstring& Path,
                             TColor BackgroundColor, std::wstring& Location, bool& DoDefault);
  virtual void DoStyleTemplatesChange();
  virtual void MarkStylesInUse(TLMDeleteUnusedStylesData* Data);
  virtual TLMMarkerList* GetPrevMarkers();
  virtual TCustomLMData* Edit();
  // The editor's recording of this document's changes; nullptr unless an editor edits it.
  virtual ILMUndoRecorder* GetUndoRecorder();
  virtual void DestroyPrintFieldList();

  // ---- Construction of the content ----
  // The one place where an item enters the list (appended). Adjusts the paragraph when
  // AdjustPara, adopts the item's own checkpoint as the pending one, attaches the pending
  // checkpoint, and tells the item Inserting and Inserted.
  void AddItemR(const TLMRawByteString& Text, TCustomLMItemInfo* Item, bool AdjustPara = true);
  void AddItemAsIsR(const TLMRawByteString& Text, TCustomLMItemInfo* Item);
  // Text in UTF-16, converted to the item's encoding; registers special items.
  void AddItem(const std::wstring& Text, TCustomLMItemInfo* Item);
  // Text items. A negative StyleNo means the default text style of the paragraph
  // (2147483647); ParaNo -1 continues the paragraph of the last item.
  void AddNLRTag(const TLMRawByteString& s, int32_t StyleNo, int32_t ParaNo, const TLMTag& Tag);
  void AddNLR(const TLMRawByteString& s, int32_t StyleNo, int32_t ParaNo);
  void AddNLATag(const TLMAnsiString& s, int32_t StyleNo, int32_t ParaNo, const TLMTag& Tag);
  // s holds UTF-16 code units.
  void AddNLWTagRaw(const TLMRawByteString& s, int32_t StyleNo, int32_t ParaNo, const TLMTag& Tag);
  void AddNLWTag(const TLMUnicodeString& s, int32_t StyleNo, int32_t ParaNo, const TLMTag& Tag);
  void AddNLTag(const std::wstring& s, int32_t StyleNo, int32_t ParaNo, const TLMTag& Tag);
  void AddNL(const std::wstring& s, int32_t StyleNo, int32_t ParaNo);
  void AddFmt(const std::wstring& FormatStr, std::initializer_list<TVarRec> Args, int32_t StyleNo,
              int32_t ParaNo);
  // For the plain-text reader: no tab replacement.
  void AddRawTextItem(const TLMRawByteString& Text, int32_t StyleNo, int32_t ParaNo,
                      const TLMTag& Tag);
  void AddAnsiTextItem(const TLMAnsiString& Text, int32_t StyleNo, int32_t ParaNo,
                       const TLMTag& Tag);
  void SetAddParagraphMode(bool AllowNewPara) { FAllowNewPara = AllowNewPara; }
  // The paragraph rules of an item being appended.
  void AdjustItemPara(TCustomLMItemInfo* Item);

  // ---- Checkpoint primitives ----
  // Makes a pending checkpoint unless one is pending; answers its number.
  int32_t AddNamedCheckpointExTag(const std::wstring& CpName, bool RaiseEvent, const TLMTag& Tag);
  // Links CP after PrevCP (first when nullptr) and to Item; CP becomes nullptr.
  void SetCP(TCustomLMItemInfo* Item, TLMCPInfo*& PrevCP, TLMCPInfo*& CP);
  void UnlinkCheckpoint(TLMCPInfo* cp, bool DecCPCount);
  void FreeCheckpoint(TLMCPInfo*& cp, bool AdjustLinks, bool DecCPCount);
  // Unlinks, uncounts and frees the item's checkpoint, if any.
  void FreeItemCheckpoint(TCustomLMItemInfo* Item);

  // ---- Item access ----
  int32_t GetItemCount() const;
  TCustomLMItemInfo* GetItem(int32_t ItemNo) const;
  int32_t GetItemNo(const TCustomLMItemInfo* Item) const;
  TLMRawByteString GetItemTextR(int32_t ItemNo) const;
  // Raises "Can't perform Unicode operation" for UTF-16 text of odd byte length.
  void SetItemTextR(int32_t ItemNo, const TLMRawByteString& s);
  // Clamps to the item range (0 for an empty document).
  void AdjustInItemsRange(int32_t& ItemNo) const;

  // ---- Item text ----
  int32_t ItemLength(int32_t ItemNo);
  int32_t GetOffsBeforeItem(int32_t ItemNo) const;
  int32_t GetOffsAfterItem(int32_t ItemNo);
  TLMUnicodeString GetItemTextExW(int32_t ItemNo, const TLMRawByteString& SourceStr);
  TLMUnicodeString GetItemTextW(int32_t ItemNo);
  std::wstring GetItemText(int32_t ItemNo);
  std::wstring GetItemTextEx(int32_t ItemNo, TLMCodePage CodePage);
  TLMAnsiString GetItemTextExA(int32_t ItemNo, TLMCodePage CodePage);
  TLMAnsiString GetItemTextA(int32_t ItemNo);
  TLMRawByteString GetTextInItemFormatA(int32_t ItemNo, const TLMAnsiString& s);
  TLMRawByteString GetTextInItemFormatW(int32_t ItemNo, const TLMUnicodeString& s);
  void SetItemTextW(int32_t ItemNo, const TLMUnicodeString& s);
  void SetItemText(int32_t ItemNo, const std::wstring& s);
  void SetItemTextA(int32_t ItemNo, const TLMAnsiString& s);
  TLMRawByteString ReplaceTabs(const TLMRawByteString& s, int32_t StyleNo, bool UnicodeDef);
  // Whether tab characters taken in stay tabs (a style sheet that gives a tab no spaces), rather
  // than becoming spaces.
  bool KeepsTabs();
  // Whether the item registry has a tab item kind (without one, kept tabs stay in the text).
  bool TabItemsExist();

  // ---- Deleting ----
  void FreeItem(int32_t ItemNo, bool Clearing);
  void DeleteSection(const std::wstring& CpName);

  // ---- Pictures for export ----
  std::wstring SavePicture(TLMSaveFormat DocumentSaveFormat, const std::wstring& imgSavePrefix,
                           const std::wstring& Path, int32_t& imgSaveNo, bool OverrideFiles,
                           TColor CurrentFileColor, TGraphic& gr);

  // ---- Code pages, delimiters ----
  TLMCodePage GetDefaultCodePage();
  TLMCodePage GetStyleCodePage(int32_t StyleNo);
  TLMCodePage GetItemCodePage(int32_t ItemNo);
  TLMCodePage GetItemCodePage2(TCustomLMItemInfo* Item);
  bool IsSymbolCharset(int32_t ItemNo);
  TLMItemOptions GetItemOptions(int32_t ItemNo) const;
  bool IsDelimiterW(wchar_t ch);
  bool IsDelimiterA(char ch, TLMCodePage CodePage);

  // ---- Item properties (checked accessors raise "Item index is out of bounds" or "Can't
  // get or set this kind of information for this item") ----
  void CheckItemClass(int32_t ItemNo, TClass RequiredClass) const;
  void CheckItemIndex(int32_t Index) const;
  void SetItemTag(int32_t ItemNo, const TLMTag& ATag);
  TLMTag GetItemTag(int32_t ItemNo) const;
  int32_t GetItemStyle(int32_t ItemNo);
  int32_t GetItemPara(int32_t ItemNo) const;
  bool IsFromNewLine(int32_t ItemNo) const;
  bool IsParaStart(int32_t ItemNo) const;
  int32_t FindControlItemNo(TControl* Control) const;
  bool RemoveCheckpoint(int32_t ItemNo);
  void SetCheckpointInfo(int32_t ItemNo, const TLMTag& ATag, const std::wstring& AName,
                         bool ARaiseEvent);
  void SetGrouped(int32_t ItemNo, bool Grouped);
  bool GetPageBreaksBeforeItems(int32_t Index) const;
  void SetPageBreaksBeforeItems(int32_t Index, bool Value);
  bool GetClearLeft(int32_t Index) const;
  bool GetClearRight(int32_t Index) const;
  void SetClearLeft(int32_t Index, bool Value);
  void SetClearRight(int32_t Index, bool Value);
  bool GetItemExtraIntProperty(int32_t ItemNo, TLMExtraItemProperty Prop, int32_t& Value);
  bool SetItemExtraIntProperty(int32_t ItemNo, TLMExtraItemProperty Prop, int32_t Value);
  bool GetItemExtraStrProperty(int32_t ItemNo, TLMExtraItemStrProperty Prop, std::wstring& Value);
  bool SetItemExtraStrProperty(int32_t ItemNo, TLMExtraItemStrProperty Prop,
                               const std::wstring& Value);
  bool GetItemExtraIntPropertyEx(int32_t ItemNo, int32_t Prop, int32_t& Value);
  bool SetItemExtraIntPropertyEx(int32_t ItemNo, int32_t Prop, int32_t Value);
  bool GetItemExtraStrPropertyEx(int32_t ItemNo, int32_t Prop, std::wstring& Value);
  bool SetItemExtraStrPropertyEx(int32_t ItemNo, int32_t Prop, const std::wstring& Value);
  // The text style the item is drawn in: 2147483647 resolved through the paragraph's default
  // style, then adapted to the style templates (a change is written back into the item).
  int32_t GetActualStyle(TCustomLMItemInfo* Item);
  // The same from a non-text item's associated text style.
  int32_t GetActualTextStyle(TCustomLMItemInfo* Item);
  // The resolution on bare numbers, without write-back.
  int32_t GetActualStyleEx(int32_t StyleNo, int32_t ParaNo);
  int32_t GetStyleFromStyleTemplate(int32_t StyleNo, int32_t ParaNo);
  // The index of an equal text style, or of a copy added (raising AfterAddStyle); -1
  // without a style sheet.
  int32_t GetOrAddTextStyle(const TFontInfo& TextStyle);
  // Raises the kind error for a non-text item.
  void GetTextInfo(int32_t ItemNo, std::wstring& AText, TLMTag& ATag);
  int32_t GetFirstTextStyleNo(bool OnlyWithEmptyTags);
  int32_t GetFirstParaStyleNo() const;

  // ---- Checkpoints ----
  TCheckpointData FindCheckpointByName(const std::wstring& Name) const;
  TCheckpointData FindCheckpointByTag(const TLMTag& Tag) const;
  TCheckpointData GetCheckpointByNo(int32_t No) const;
  TCheckpointData GetFirstCheckpoint() const;
  TCheckpointData GetLastCheckpoint() const;
  TCheckpointData GetNextCheckpoint(TCheckpointData CheckpointData) const;
  TCheckpointData GetPrevCheckpoint(TCheckpointData CheckpointData) const;
  TCheckpointData GetItemCheckpoint(int32_t ItemNo) const;
  int32_t GetCheckpointItemNo(TCheckpointData CheckpointData) const;
  int32_t GetCheckpointNo(TCheckpointData CheckpointData) const;
  void GetCheckpointInfo(TCheckpointData CheckpointData, TLMTag& Tag, std::wstring& Name,
                         bool& RaiseEvent) const;
  void InsertCheckpoint(int32_t ItemNo, const TLMTag& Tag, const std::wstring& Name,
                        bool RaiseEvent);
  void UpdateCPPos(TLMCPInfo* cp, int32_t ItemNo);
  void UpdateCheckpointItemNos();
  TLMCPInfo* FindCheckpointBeforeItem(int32_t Index);

  // ---- Settings and saving ----
  // The paragraph's extra HTML code as the HTML writer writes it: UTF-8 with lmsoUTF8, else
  // 8-bit text in the style sheet's default code page.
  TLMAnsiString GetParaHTMLCode2(TCustomLMData* LMData, int32_t ItemNo, bool ParaStart,
                                 bool CSSVersion, TLMSaveOptions Options, TLMStyle* LMStyle);
  TLMFSaveScope GetLMFSaveScope(bool SelectionOnly);
  bool SaveProgressInit(int32_t& Progress, int32_t Max, TLMLongOperation Operation);
  void SaveProgressRun(int32_t& Progress, int32_t Position, int32_t Max,
                       TLMLongOperation Operation);
  void SaveProgressDone(TLMLongOperation Operation);

  // ---- HTML ----
  // The file variants of SaveHTMLToStream and SaveHTMLToStreamEx: Path is the file's folder,
  // no shared picture lists. False when the file cannot be made or the writer fails.
  bool SaveHTML(const std::wstring& FileName, const std::wstring& Title,
                const std::wstring& ImagesPrefix, TLMSaveOptions Options, TColor Color,
                int32_t& imgSaveNo, int32_t LeftMargin, int32_t TopMargin, int32_t RightMargin,
                int32_t BottomMargin, TLMBackgroundData* Background);
  bool SaveHTMLEx(const std::wstring& FileName, const std::wstring& Title,
                  const std::wstring& ImagesPrefix, const std::wstring& ExtraStyles,
                  const std::wstring& ExternalCSS, const std::wstring& CPPrefix,
                  TLMSaveOptions Options, TColor Color, TColor& CurrentFileColor,
                  int32_t& imgSaveNo, int32_t LeftMargin, int32_t TopMargin, int32_t RightMargin,
                  int32_t BottomMargin, TLMBackgroundData* Background);
  // Whether runs of text style StyleNo are written as formatted text: a style with no code
  // option, or with raw HTML code only.
  bool CanSaveStyleToHTML(int32_t StyleNo);
  // Saves the page's background picture for HTML and answers its location with forward
  // slashes: the owner's HTMLSaveImage first, then DoSavePicture; empty when none was made.
  std::wstring SaveBackgroundToHTML(TGraphic& Bitmap, TColor Color, const std::wstring& Path,
                                    const std::wstring& ImagesPrefix, int32_t& imgSaveNo,
                                    TLMSaveOptions Options);

  // ---- RTF ----
  // The file variant of SaveRTFToStream (level 0, a complete document, no headers): the
  // saving record's Path is the file's folder. False when the file cannot be made or the
  // writer fails; a partly written file stays.
  bool SaveRTF(const std::wstring& FileName, bool SelectionOnly, TColor Color,
               TLMBackgroundData* Background);
  // The fonts of the style sheet: text styles first (StyleToFont[n] is the font of text style
  // n), then style templates (StyleTemplateToFont, made here and nullptr without templates;
  // -1 for a template that adds no font), then list-level fonts.
  void MakeFontTable(TCustomLMRTFTables* RTFTables, TLMIntegerList* StyleToFont,
                     std::unique_ptr<TLMIntegerList>& StyleTemplateToFont);
  // The colours of the style sheet (window text first with AddDefColors) and one list
  // override per list style. Either argument may be nullptr.
  void MakeRTFTables(TCustomLMRTFTables* RTFTables, TLMIntegerList* ListOverrideCountList,
                     bool AddDefColors);
  // What the non-text items add: their fonts and colours, and an override per restarting
  // list marker.
  void FillRTFTables(TCustomLMRTFTables* RTFTables, TLMIntegerList* ListOverrideCountList);
  // Whether runs of text style StyleNo are written as formatted text: a style with no code
  // option, or with raw RTF code only.
  bool CanSaveStyleToRTF(int32_t StyleNo);

  // ---- Special-item lists (filled by the tree's services) ----
  void AddSeqInList(int32_t ItemNo);
  void AddPrintFieldInList(int32_t ItemNo);
  void DoOnDeleteSpecialItem(TCustomLMItemInfo* Item, bool Clearing);

  // ---- LMF reading (the reader and its document sections) ----
  // Loads the file into the emptied document; False on any failure (the file held open for
  // writing by another program included), never an exception.
  bool LoadLMF(const std::wstring& FileName, TColor& Color, TLMBackgroundData* Background,
               TLMLayoutInfo* Layout);
  // Clear, then InsertLMFFromStream at 0 replacing styles and settings.
  bool LoadLMFFromStream(TStream& Stream, TColor& Color, TLMBackgroundData* Background,
                         TLMLayoutInfo* Layout, TLMStyleTemplateCollection* ReadStyleTemplates,
                         TStringList* ReadStyleTemplateNames);
  bool InsertLMFFromStream(TStream& Stream, int32_t Index, TColor& Color,
                           TLMBackgroundData* Background, TLMLayoutInfo* Layout,
                           bool AllowReplaceStyles, TLMStyleTemplateCollection* ReadStyleTemplates,
                           TStringList* ReadStyleTemplateNames);
  // At the end: ParaNo -1 continues the last paragraph, else the first item starts one in
  // that paragraph style.
  bool AppendLMFFromStream(TStream& Stream, int32_t ParaNo, TColor& Color,
                           TLMBackgroundData* Background);
  // The reader. False for damaged data (items read before the damage stay), for the
  // platform's errors and for refused allocations; Reading is False again on every exit.
  bool ReadLMFBody(TStream& Stream, int32_t& Index, int32_t ParaNo, bool AllowReplaceStyles,
                   bool AppendPara, bool EditFlag, TColor& Color, TLMBackgroundData* Background,
                   TLMLayoutInfo* Layout, int32_t& InsertedCount, bool& Reading, bool& FullReformat,
                   bool AsSubDoc, TLMStyleTemplateCollection* ReadStyleTemplates,
                   TStringList* ReadStyleTemplateNames);
  // A 4-byte length and that much LMF data, loaded into this document; raises EReadError
  // "Error in reading LMF subdocument" when the block does not read or nests too deep.
  void LoadLMFSubDocBlock(TStream& Stream);
  // Tests switch off loading plain blocks (text records only, every table cell of words)
  // without the general reader, to compare; the count shows the shortcut taken.
  static inline bool LoadPlainSubDocBlocksDirectly = true;
  static inline int64_t PlainSubDocBlocksLoaded = 0;
  // The first and last paragraph states of a layout record.
  void ApplyLayoutParaState(const TLMLayoutInfo& Layout);
  // Component-reader error handlers: a property that is not known is skipped with a warning.
  void DoOnCtrlReaderError(TReader& Reader, const std::wstring& Message, bool& Handled);
  void OnStyleReaderError(TReader& Reader, const std::wstring& Message, bool& Handled);
  // ---- Writers' questions ----
  // Whether the next item continues the line with text that starts with a space.
  bool NextItemFromSpace(int32_t ItemNo);
  // ---- end of LMF reading ----

  // ==== Document tree, item services, special-item lists and styles in use ====
  // (CLMData.Tree.cpp, CLMData.Services.cpp, CLMData.ItemLists.cpp, CLMData.Styles.cpp)

  // ---- Tree ----
  // Climbs through the absolute parents, replacing ItemNo by the owning item's index at each
  // level: the index in the top document.
  int32_t GetAbsoluteRootItemNo(int32_t ItemNo);
  // The innermost document being edited in place below this one (this one when none).
  TCustomLMData* GetTopLevelChosenLMData();
  // The default system sound, when the style sheet allows sounds.
  void Beep();

  // ---- Notifying items ----
  // Tells every item that it is being inserted into LMData; an item may change its raw text.
  void Inserting(TCustomLMData* LMData, bool Safe);
  // Every item but breaks gets paragraph style ParaNo.
  void SetParagraphStyleToAll(int32_t ParaNo);

  // ---- Merging adjacent items ----
  // Whether Item2 (at ItemNo + 1) may be merged into Item1 (at ItemNo). An empty text item
  // merges only when its checkpoint, if any, survives the merge.
  bool CanConcateItems(int32_t ItemNo, TCustomLMItemInfo* Item1, TCustomLMItemInfo* Item2,
                       bool IgnoreParaBoundary, bool AllowNonText);
  // Performs a merge that CanConcateItems allowed.
  void ConcateItems(int32_t ItemNo, TCustomLMItemInfo* Item1, TCustomLMItemInfo* Item2);
  // Merges over items First..Last (clamped), backwards, sub-documents included.
  void SimpleConcate(int32_t First, int32_t Last);
  void MassSimpleConcateAll();
  // SimpleConcate over the whole of every sub-document of item ItemNo.
  void SimpleConcateSubDocs(int32_t ItemNo);

  // ---- Reading RTF (through the root's reader properties; rtf_ec_Assertion without) ----
  TLMRTFErrorCode LoadRTF(const std::wstring& FileName);
  TLMRTFErrorCode LoadRTFFromStream(TStream& Stream);

  // ---- Hidden items, paragraphs ----
  bool IsHiddenItem(int32_t ItemNo);
  bool IsHiddenParaEnd(int32_t FirstItemNo);
  int32_t GetFirstParaItem(int32_t ItemNo) const;
  int32_t GetFirstParaSectionItem(int32_t ItemNo) const;
  void ExpandToPara(int32_t ItemNo1, int32_t ItemNo2, int32_t& FirstItemNo,
                    int32_t& LastItemNo) const;
  void ExpandToParaSection(int32_t ItemNo1, int32_t ItemNo2, int32_t& FirstItemNo,
                           int32_t& LastItemNo) const;
  // Gives the items of ItemNo's paragraph the paragraph style of its first item.
  void UnifyParagraphParaNo(int32_t ItemNo);
  // Next / previous character position (1-based) in the raw text S of item ItemNo.
  int32_t NextCharIndex(const TLMRawByteString& S, int32_t ItemNo, int32_t Index) const;
  int32_t PrevCharIndex(const TLMRawByteString& S, int32_t ItemNo, int32_t Index) const;

  // ---- Bidirectional text, rotation ----
  TLMBiDiMode GetParaBiDiMode(int32_t ParaNo);
  TLMBiDiMode GetItemBiDiMode(int32_t ItemNo);
  TLMBiDiMode GetItemBiDiMode2(TCustomLMItemInfo* Item);
  TLMDocRotation GetRealRotation(bool FromAbsRoot);
  bool IsVerticalText();
  bool IsReallyVerticalText();
  bool IsRotationUsed();

  // ---- Enumeration and positions ----
  // Called for each item in document order, sub-documents after their item; clearing
  // ContinueEnum ends the whole enumeration.
  using TLMEnumItemsProc =
      std::function<void(TCustomLMData* LMData, int32_t ItemNo, int32_t& UserData1,
                         const std::wstring& UserData2, bool& ContinueEnum)>;
  using TLMEnumItemsProcW =
      std::function<void(TCustomLMData* LMData, int32_t ItemNo, int32_t& UserData1,
                         const TLMUnicodeString& UserData2, bool& ContinueEnum)>;
  // False when the callback ended the enumeration.
  bool EnumItems(const TLMEnumItemsProc& Proc, int32_t& UserData1, const std::wstring& UserData2);
  bool EnumItemsW(const TLMEnumItemsProcW& Proc, int32_t& UserData1,
                  const TLMUnicodeString& UserData2);
  // <0, 0, >0 as position ItemNo1 of this document comes before, at or after position
  // ItemNo2 of LMData2 (in the same tree). Raises "Error when comparing positions in the
  // document" for documents of different trees.
  int32_t ComparePositions(int32_t ItemNo1, TCustomLMData* LMData2, int32_t ItemNo2);

  // ---- Items of other documents ----
  // Every item's palette data, from the root's palette settings (not for shared items).
  void UpdateItemsPaletteInfo();
  // A document that shares items (a printable copy) clears itself and uses Source's list.
  void ShareItemsFrom(TCustomLMData* Source);
  // Uses Source's list object; the own list is neither cleared nor freed.
  void AssignItemsFrom(TCustomLMData* Source);
  // Moves every item and checkpoint of Victim to the end of this document; Victim ends empty.
  void DrainFrom(TCustomLMData* Victim);
  // Appends copies of all items of Source (with their checkpoints).
  void AppendFrom(TCustomLMData* Source);
  // Index is 1-based; False outside the text.
  bool IsDelimiterInText(const TLMRawByteString& Text, int32_t Index, TLMItemOptions Options,
                         TLMCodePage CodePage);
  // The locale of the text style's charset (default sort order); 0x400 (user default) when
  // it has none.
  uint32_t GetStyleLocale(int32_t StyleNo);
  // Tells the page-layout hook, when there is one, that a note item was read.
  void AfterReadNote(TCustomLMData* LMData, int32_t ItemNo);

  // ---- Special-item lists ----
  // Registers item ItemNo in the sequence, marker and print-field lists of the tree.
  void DoOnAddSpecialItem(int32_t ItemNo);
  void DeletePrintFieldFromList(TCustomLMItemInfo* Item);
  // The nearest item of ItemClass at or before Index in document order (sub-documents and
  // parents included); nullptr when none.
  TCustomLMItemInfo* FindPrevItemOfClass(int32_t Index, TCustomLMItemInfoClass ItemClass);
  // The first index from Index on whose item is Item or holds it in a sub-document; -1.
  int32_t FindItemOrHolder(int32_t Index, TCustomLMItemInfo* Item);

  // ---- Styles in use ----
  // Deletes the styles of the chosen kinds that nothing uses and renumbers every reference.
  void DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles);
  // Items of this document mark / renumber their styles.
  void DoMarkStylesInUse(TLMDeleteUnusedStylesData* Data);
  void DoUpdateStyles(TLMDeleteUnusedStylesData* Data);
  void DeleteMarkedStyles(TLMDeleteUnusedStylesData* Data);
  // The index of an equal paragraph style, or of a copy added (raising AfterAddStyle); -1
  // without a style sheet.
  int32_t GetOrAddParaStyle(const TParaInfo& ParaStyle);
  // ==== end of the tree block ====

  // ==== LMF writing and plain text (CLMData.LMFWrite.cpp, CLMData.Text.cpp) ====
  // ---- LMF writing ----
  // Creates (replaces) the file and saves into it; False when the file cannot be created or
  // anything fails, never an exception.
  bool SaveLMF(const std::wstring& FileName, bool SelectionOnly, TColor Color,
               TLMBackgroundData* Background, TLMLayoutInfo* Layout, bool Root);
  // SaveLMFToStreamEx with the scope of GetLMFSaveScope(SelectionOnly) and no device.
  bool SaveLMFToStream(TStream& Stream, bool SelectionOnly, TColor Color,
                       TLMBackgroundData* Background, TLMLayoutInfo* Layout, bool Root);
  // The writer. Root marks the outermost document (units, styles, properties, parameters and
  // progress are written only for it); Background and Layout are written when given and asked
  // for. False when any write raises (what was written stays in the stream); every setting
  // the writer changes for the time of the call is put back on every exit.
  bool SaveLMFToStreamEx(TStream& Stream, TLMFSaveScope SaveScope, TColor Color,
                         TLMBackgroundData* Background, TLMLayoutInfo* Layout, bool Root,
                         const TLMScreenAndDevice* sad);

  // ---- Plain text in ----
  // 8-bit text of the file / the rest of the stream in CodePage, one item a line; False on
  // any failure (a file that cannot be opened included).
  bool LoadText(const std::wstring& FileName, int32_t StyleNo, int32_t ParaNo,
                bool AsSingleParagraph, TLMCodePage CodePage);
  bool LoadTextFromStream(TStream& Stream, int32_t StyleNo, int32_t ParaNo, bool AsSingleParagraph,
                          TLMCodePage CodePage);
  // UTF-16 text (with or without a byte-order mark); False on any failure, an odd byte count
  // and a file that cannot be opened included.
  bool LoadTextW(const std::wstring& FileName, int32_t StyleNo, int32_t ParaNo,
                 bool DefAsSingleParagraph);
  bool LoadTextFromStreamW(TStream& Stream, int32_t StyleNo, int32_t ParaNo,
                           bool DefAsSingleParagraph);
  // Multi-line UTF-16 text: one item a line, tabs as tab items where the style sheet asks,
  // form feeds as page breaks where the document takes them. Raises "Can't perform Unicode
  // operation" for raw text of odd byte length.
  void AddTextNLW(const TLMUnicodeString& s, int32_t StyleNo, int32_t FirstParaNo,
                  int32_t OtherParaNo, bool DefAsSingleParagraph);
  void AddTextNLWRaw(const TLMRawByteString& s, int32_t StyleNo, int32_t FirstParaNo,
                     int32_t OtherParaNo, bool DefAsSingleParagraph);
  // Multi-line 8-bit text: Ansi text is converted to the item encoding (through CodePage when
  // not 0), raw text is taken as it is. Every created text item gets Tag. False when adding
  // failed (the items added before stay).
  bool AddTextNLEx(const TLMRawByteString& s, int32_t StyleNo, int32_t FirstParaNo,
                   int32_t OtherParaNo, bool AsSingleParagraph, bool Ansi, TLMCodePage CodePage,
                   const TLMTag& Tag);
  void AddTextNLR(const TLMRawByteString& s, int32_t StyleNo, int32_t FirstParaNo,
                  int32_t OtherParaNo, const TLMTag& Tag);
  void AddTextNLA(const TLMAnsiString& s, int32_t StyleNo, int32_t FirstParaNo, int32_t OtherParaNo,
                  const TLMTag& Tag);
  // All lines in one paragraph of style ParaNo.
  void AddTextBlockNLA(const TLMAnsiString& s, int32_t StyleNo, int32_t ParaNo, const TLMTag& Tag);
  void AddTextNL(const std::wstring& s, int32_t StyleNo, int32_t FirstParaNo, int32_t OtherParaNo);
  // Every zero byte becomes "?".
  static void ReplaceNullChars(TLMRawByteString& s);
  // For the plain-text readers: a tab item in text style StyleNo, a page break before it when
  // asked. Only where a tab item kind exists.
  void AddTextTabItem(int32_t StyleNo, int32_t ParaNo, bool PageBreak);

  // ---- Plain text out (CR LF line ends, never a form feed) ----
  // The whole document; UTF-16 with the byte-order mark when Unicode. False on any failure.
  bool SaveText(const std::wstring& FileName, int32_t LineWidth, bool Unicode,
                TLMCodePage CodePage);
  // LineWidth: characters, for items that render themselves as text. CodePage 0: the style
  // sheet's default code page. False on any failure.
  bool SaveTextToStream(const std::wstring& Path, TStream& Stream, int32_t LineWidth,
                        bool SelectionOnly, bool TextOnly, bool Unicode, bool UnicodeWriteSignature,
                        TLMCodePage CodePage, bool Root);
  // ==== end of LMF writing and plain text ====

  // ==== Rectangular items: tabs, pictures and controls (CLMData.RectItems.cpp) ====
  // Each adds its item with AddItemR (Name, Item, True); the name is the item's text.
  void AddTab(int32_t TextStyleNo, int32_t ParaNo);
  // The item takes ownership of gr.
  void AddPictureExTag(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo, TLMVAlign VAlign,
                       const TLMTag& Tag);
  void AddPictureEx(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo, TLMVAlign VAlign);
  void AddHotPictureTag(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo, TLMVAlign VAlign,
                        const TLMTag& Tag);
  void AddHotPicture(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo, TLMVAlign VAlign);
  // The item takes ownership of ctrl, which is then parented to GetParentControl.
  void AddControlExTag(const TLMAnsiString& Name, TControl* ctrl, int32_t ParaNo, TLMVAlign VAlign,
                       const TLMTag& Tag);
  void AddControlEx(const TLMAnsiString& Name, TControl* ctrl, int32_t ParaNo, TLMVAlign VAlign);
  // Checked accessors (the item-kind error on another class).
  void SetItemVAlign(int32_t ItemNo, TLMVAlign AVAlign);
  TLMVAlign GetItemVAlign(int32_t ItemNo) const;
  // True unless Agr has the current picture's width and height and AVAlign is the current
  // alignment; the picture (taken over), alignment, tag and name are replaced either way.
  bool SetPictureInfo(int32_t ItemNo, const TLMAnsiString& AName, TGraphic* Agr, TLMVAlign AVAlign,
                      const TLMTag& ATag);
  // The item's own picture (not a copy).
  void GetPictureInfo(int32_t ItemNo, TLMAnsiString& AName, TGraphic*& Agr, TLMVAlign& AVAlign,
                      TLMTag& ATag) const;
  // True when the vertical alignment changed; alignment, tag and name are set either way.
  bool SetControlInfo(int32_t ItemNo, const TLMAnsiString& AName, TLMVAlign AVAlign,
                      const TLMTag& ATag);
  void GetControlInfo(int32_t ItemNo, TLMAnsiString& AName, TControl*& Actrl, TLMVAlign& AVAlign,
                      TLMTag& ATag) const;
  // The control-item case of ControlAction: the absolute root's ControlAction2 with the
  // item's control; nothing for other items or an item without a control.
  void ControlItemAction(TCustomLMData* LMData, TLMControlAction Action, int32_t ItemNo,
                         TCustomLMItemInfo* Item);
  // ==== end of the rectangular items block ====

  // ==== Markers, sequences, labels, fields, bullets, hotspots, breaks (CLMData.Markers.cpp) ====
  // Breaks: no paragraph continuation, paragraph 0, empty text. Width in style sheet units.
  void AddBreakExTag(TLMStyleLength Width, TLMBreakStyle Style, TColor Color, const TLMTag& Tag);
  void AddBreakEx(TLMStyleLength Width, TLMBreakStyle Style, TColor Color);
  // A 1-pixel solid rule without colour.
  void AddBreakTag(const TLMTag& Tag);
  void AddBreak();
  // Checked accessors (the item-kind error on another class).
  void SetBreakInfo(int32_t ItemNo, TLMStyleLength AWidth, TLMBreakStyle AStyle, TColor AColor,
                    const TLMTag& ATag);
  void GetBreakInfo(int32_t ItemNo, TLMStyleLength& AWidth, TLMBreakStyle& AStyle, TColor& AColor,
                    TLMTag& ATag) const;
  // Sequences: the list of the tree kept in document order and numbered per name.
  void DeleteSeqFromList(TCustomLMItemInfo* Item, bool Clearing);
  TCustomLMItemInfo* FindPrevSeqItem(int32_t Index);
  // The largest sequence-list index above Index whose name Names (sorted) holds; -1.
  int32_t FindLastSeqOfNames(int32_t Index, TStringList* Names);
  // List markers: the tree's list in document order, renumbered after each change.
  void AddMarkerInList(int32_t ItemNo);
  void DeleteMarkerFromList(TCustomLMItemInfo* Item, bool Clearing);
  TCustomLMItemInfo* FindPrevMarker(int32_t Index);
  // The largest marker-list index above Index whose marker's list is in ListNos; -1.
  int32_t FindLastMarkerOfLists(int32_t Index, TLMIntegerList* ListNos);
  // Gives the paragraph of AItemNo a marker (or updates the one it has) and answers the
  // marker's index; past the end a marker is appended in paragraph style AParaNo (< 0: the
  // last item's). -1 when the paragraph starts with a full-width item.
  int32_t SetListMarkerInfo(int32_t AItemNo, int32_t AListNo, int32_t AListLevel,
                            int32_t AStartFrom, int32_t AParaNo, bool AUseStartFrom);
  // The marker that starts AItemNo's paragraph and its settings; -1 when there is none.
  int32_t GetListMarkerInfo(int32_t AItemNo, int32_t& AListNo, int32_t& AListLevel,
                            int32_t& AStartFrom, bool& AUseStartFrom);
  void RemoveListMarker(int32_t ItemNo);
  // Renumbers every list from the marker AItemNo on.
  void RecalcMarker(int32_t AItemNo, bool AllowCreateList);
  // ==== end of the markers block ====

  // ==== Bullets and hotspots (CLMData.Bullets.cpp) ====
  // Baseline-aligned, named Name, in ParaNo (-1: continuing the paragraph).
  void AddBulletExTag(const TLMAnsiString& Name, int32_t ImageIndex, TCustomImageList* ImageList,
                      int32_t ParaNo, const TLMTag& Tag);
  void AddBulletEx(const TLMAnsiString& Name, int32_t ImageIndex, TCustomImageList* ImageList,
                   int32_t ParaNo);
  void AddHotspotExTag(const TLMAnsiString& Name, int32_t ImageIndex, int32_t HotImageIndex,
                       TCustomImageList* ImageList, int32_t ParaNo, const TLMTag& Tag);
  void AddHotspotEx(const TLMAnsiString& Name, int32_t ImageIndex, int32_t HotImageIndex,
                    TCustomImageList* ImageList, int32_t ParaNo);
  // Checked accessors (the item-kind error on another class; hotspots are bullets). The setters
  // do not apply AImageList.
  void SetBulletInfo(int32_t ItemNo, const TLMAnsiString& AName, int32_t AImageIndex,
                     TCustomImageList* AImageList, const TLMTag& ATag);
  void GetBulletInfo(int32_t ItemNo, TLMAnsiString& AName, int32_t& AImageIndex,
                     TCustomImageList*& AImageList, TLMTag& ATag) const;
  void SetHotspotInfo(int32_t ItemNo, const TLMAnsiString& AName, int32_t AImageIndex,
                      int32_t AHotImageIndex, TCustomImageList* AImageList, const TLMTag& ATag);
  void GetHotspotInfo(int32_t ItemNo, TLMAnsiString& AName, int32_t& AImageIndex,
                      int32_t& AHotImageIndex, TCustomImageList*& AImageList, TLMTag& ATag) const;
  // ==== end of the bullets block ====
  // The tree's sequences renumbered from Item on, after its start, reset or name changed
  // through the extra-property setters (CLMData.Properties.cpp).
  void RenumberSequenceFrom(TLMSeqItemInfo* Item);

 private:
  // Appends an item made here: freed when adding fails before it is in the list.
  void AddOwnedItem(const TLMRawByteString& Text, std::unique_ptr<TCustomLMItemInfo> Item,
                    bool AdjustPara);
  // A text item of the default class with its paragraph adjusted.
  std::unique_ptr<TCustomLMItemInfo> NewTextItem(int32_t StyleNo, int32_t ParaNo,
                                                 const TLMTag& Tag);
  bool IsUnicodeTextStyle(int32_t StyleNo);
  // Adds raw text whose first item First is already placed (paragraph adjusted): each tab of
  // the text becomes a tab item, the pieces around them text items continuing the paragraph.
  void AddTextKeepingTabs(const TLMRawByteString& s, std::unique_ptr<TCustomLMItemInfo> First,
                          bool Unicode, const TLMTag& Tag);
  // The paragraph style's default text style, 0 when it has none (or without a style sheet).
  int32_t ParaDefaultTextStyle(int32_t ParaNo);
  // 2147483647 resolved, then adapted to the style templates.
  int32_t ResolveStyle(int32_t StyleNo, int32_t ParaNo);

  // Answers whether the root (or absolute root) is another document; when it is this one,
  // the base forwarders answer their defaults instead of calling themselves for ever.
  TCustomLMData* OtherRoot();
  TCustomLMData* OtherAbsoluteRoot();
  TCustomLMData* OtherParent();
  TCustomLMData* OtherAbsoluteParent();
  // Loads Block as LoadLMFFromStream would when it holds nothing but a version record and text
  // records in their plain form (numbered styles that need no mapping warning, no tag, hint
  // or conversion); False, having changed nothing, for anything else (CLMData.LMFPlain.cpp).
  bool LoadPlainLMFBlock(std::string_view Block);
  // A loaded list keeps its spare slots only when they are few.
  void TrimLoadedItems();
  bool FSharesItems = false;
  // The list this document made (none when it shares another's), in place: a table makes a
  // document for every cell.
  std::optional<TLMItemList> FOwnItems;
};

// ---- Unit helpers for the writers ----
// UTF-8 with lmsoUTF8, else 8-bit text in the style sheet's default code page (the system
// code page without a style sheet).
TLMAnsiString UnicodeToSaveString(std::wstring_view s, TLMSaveOptions SaveOptions,
                                  const TLMStyle* Style);
TLMAnsiString UnicodeToSaveStringCP(std::wstring_view s, TLMSaveOptions SaveOptions,
                                    TLMCodePage CodePage);
// Splits a hyperlink target at the "#" that follows a file name (a part with a "."), or
// at a leading "#".
void SplitHyperlinkAnchor(std::wstring& Target, std::wstring& Anchor);
}  // namespace lectara
