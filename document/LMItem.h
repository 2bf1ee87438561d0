// Document items: the base class every kind of item derives from, its companions (checkpoints,
// style-cleaning state, sub-document positions, page parts), the text item, the item list, the
// item-class registry and the extra item properties that LMF writes as key=value lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "document/LMItem.Layout.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Tags.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMTypes.h"
#include "platform/Classes.h"
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/Persistent.h"
#include "platform/Types.h"
#include "platform/Win32.h"
#include "styles/LMStyle.h"

namespace lectara {

class TCustomLMItemInfo;
class TCustomLMRTFTables;
class TLMGraphicInterface;
class TLMHTMLListCSSList;
// Types of upper layers that items only pass along.
class TLMScroller;
struct TLMRTFSavingData;
class TLMDocXSavingData;
class TLMPaintItemPart;

// ---- Enumerations ----

// Item states; bit n is value n.
enum class TLMItemState : uint8_t {
  lmisSpellChecked = 0,  // the live-spelling check of the item is done
};
using TLMItemStates = TSet<TLMItemState, uint8_t>;  // one byte, as it is held per item

// How an item is being painted; bit n is value n.
enum class TLMItemDrawState : uint8_t {
  lmidsSelected,
  lmidsCurrent,
  lmidsHover,
  lmidsPrinting,
  lmidsPreview,
  lmidsPreviewCorrection,
  lmidsControlFocused,
  lmidsControlDisabled,
  lmidsCanUseCustomPPI,
  lmidsRTL,
  lmidsShowSpecialCharacters,
  lmidsDrawInplaceOnMainCanvas,
  lmidsUseWordPainters,
  lmidsPrintSimulation,
};
using TLMItemDrawStates = TLMSet<TLMItemDrawState>;

// Questions of GetBoolValue.
enum TLMItemBoolProperty : uint8_t {
  lmbpIgnorePara,
  lmbpFullWidth,
  lmbpValid,
  lmbpRequiresLMFLines,
  lmbpDrawingChangesFont,
  lmbpCanSaveUnicode,
  lmbpAlwaysInText,
  lmbpImmediateControlOwner,
  lmbpResizable,
  lmbpResizeHandlesOutside,
  lmbpHasSubLMData,
  lmbpClickSelect,
  lmbpNoHTML_P,
  lmbpSwitchToAssStyleNo,
  lmbpFloating,
  lmbpKeepWithPrior,
  lmbpDocXInRun,
  lmbpDocXOnlyBeforeAfter,
  lmbpPlaceholder,
  lmbpIsNote,
  lmbpIsPrintField,
};

// Questions of GetBoolValueEx, which may need the style sheet.
enum TLMItemBoolPropertyEx : uint8_t {
  lmbpDisplayActiveState,
  lmbpPrintToBMP,
  lmbpPrintToBMPIfNoMetafiles,
  lmbpJump,
  lmbpAllowsFocus,
  lmbpHotColdJump,
  lmbpXORFocus,
  lmbpActualPrintSize,
  lmbpHasPrintingWidth,
};

// Where the LMF reader is inside an item's data lines.
enum TLMFReadMode : uint8_t {
  rmText,
  rmBeforeBinary,
  rmBinary,
  rmBeforeUnicode,
  rmUnicode,
  rmAfterUnicode
};
enum TLMFReadState : uint8_t { rstHeader, rstData, rstSkip };

enum TLMEnterDirection : uint8_t { lmedLeft, lmedRight, lmedTop, lmedBottom };

enum TLMEStyleConversionType : uint8_t {
  lmscParaStyle,
  lmscTextStyle,
  lmscParaStyleConversion,
  lmscTextStyleConversion,
  lmscParaStyleTemplateReset,
  lmscParaStyleTemplateNoReset,
  lmscTextStyleTemplateReset,
  lmscTextStyleTemplateNoReset,
};

// How much reformatting a change needs.
enum TLMReformatType : uint8_t { lmrfNone, lmrfNormal, lmrfFull, lmrfMGARepaint, lmrfMGAReformat };

enum TLMRTFDocType : uint8_t {
  lmrtfdtMain,
  lmrtfdtHeaderFooter,
  lmrtfdtNote,
  lmrtfdtSidenote,
  lmrtfdtTextBox
};

enum TLMSubLMDataPos : uint8_t { lmdFirst, lmdLast, lmdChosenUp, lmdChosenDown, lmdNext, lmdPrev };

// The format a reader is loading, told to items before and after their data.
enum TLMLoadFormat : uint8_t { lmlfLMF, lmlfRTF, lmlfHTML };

// What a document does with palettes when it shows pictures.
enum TLMPaletteAction : uint8_t {
  lmpaDoNothing,
  lmpaAssignPalette,
  lmpaCreateCopies,
  lmpaCreateCopiesEx
};

// What happens to an item, announced through the document's ItemAction.
enum TLMItemAction : uint8_t {
  lmiaInserting,
  lmiaInserted,
  lmiaDestroying,
  lmiaMovingToUndoList,
  lmiaTextModifying,
};

// Integer extra properties; the LMF key of each is in ExtraIntPropertyKey.
enum TLMExtraItemProperty : uint8_t {
  lmepUnknown,
  lmepVShift,
  lmepVShiftAbs,
  lmepImageWidth,
  lmepImageHeight,
  lmepTransparent,
  lmepTransparentMode,
  lmepTransparentColor,
  lmepMinHeightOnPage,
  lmepSpacing,
  lmepResizable,
  lmepDeleteProtect,
  lmepNoHTMLImageSize,
  lmepAnimationInterval,
  lmepVisible,
  lmepHidden,
  lmepShared,
  lmepBorderWidth,
  lmepColor,
  lmepBorderColor,
  lmepOuterHSpacing,
  lmepOuterVSpacing,
  lmepVAlign,
};
inline constexpr int32_t LMExtraItemPropertyLast = lmepVAlign;  // 22

// String extra properties; the LMF key of each is in ExtraStrPropertyKey.
enum TLMExtraItemStrProperty : uint8_t {
  lmespUnknown,
  lmespHint,
  lmespAlt,
  lmespImageFileName,
  lmespTag,
};
inline constexpr int32_t LMExtraItemStrPropertyLast = lmespTag;  // 4

// The text style number of a text item that takes the default text style of its paragraph.
inline constexpr int32_t LMDefaultParaTextStyle = 2147483647;

// ---- Item class references ----

// A class reference of items: the item's platform class and its virtual constructor (the
// constructor that takes the owning document). Constant data, so no start-up code makes it.
struct TLMItemClassRef {
  TClass (*GetClass)();
  TCustomLMItemInfo* (*NewItem)(TPersistent* LMData);

  TClass ClassType() const { return GetClass(); }
  const std::string& ClassName() const { return GetClass()->ClassName(); }
  bool InheritsFrom(const TLMItemClassRef* ancestor) const {
    return ancestor && GetClass()->InheritsFrom(ancestor->GetClass());
  }
  std::unique_ptr<TCustomLMItemInfo> Create(TPersistent* LMData) const;
};
using TCustomLMItemInfoClass = const TLMItemClassRef*;

// In the body of every item class: its platform class and its item class reference.
#define LECTARA_ITEM_CLASS(T)                           \
  LECTARA_CLASS(T)                                      \
 public:                                                \
  static ::lectara::TCustomLMItemInfoClass ItemClass(); \
  ::lectara::TCustomLMItemInfoClass GetItemClass() const override { return ItemClass(); }

// In the item class's source file, inside namespace lectara.
#define LECTARA_DEFINE_ITEM_CLASS(T, Base)                                                    \
  ::lectara::TClass T::StaticClass() {                                                        \
    static const ::lectara::TMetaClass meta = ::lectara::TMetaClass::Make<T, Base>(#T);       \
    return &meta;                                                                             \
  }                                                                                           \
  ::lectara::TCustomLMItemInfoClass T::ItemClass() {                                          \
    static constexpr ::lectara::TLMItemClassRef ref{                                          \
        &T::StaticClass,                                                                      \
        [](::lectara::TPersistent* d) -> ::lectara::TCustomLMItemInfo* { return new T(d); }}; \
    return &ref;                                                                              \
  }

// ---- Checkpoint ----

// A named anchor attached to one item. The document keeps its checkpoints in a doubly linked
// chain in item order, and owns and frees them.
class TLMCPInfo : public TObject {
 public:
  TLMCPInfo() = default;

  TLMUnicodeString Name;
  TLMCPInfo* Next = nullptr;
  TLMCPInfo* Prev = nullptr;
  bool RaiseEvent = false;
  bool Persistent = false;
  TCustomLMItemInfo* ItemInfo = nullptr;  // back link, not owned
  int32_t ItemNo = -1;                    // cached item index
  TLMTag Tag;

  // Copies Name, RaiseEvent, Tag and Persistent; never the links, the item or its index.
  // TagsArePChars is kept for callers; tags are strings either way.
  void Assign(const TLMCPInfo& Source, bool TagsArePChars);
  std::unique_ptr<TLMCPInfo> CreateCopy(bool TagsArePChars) const;
};

// ---- Deleting unused styles ----

// State of one delete-unused-styles run. Each list has one entry per style of its
// collection: a flag (0 unused, other used) until ConvertFlagsToShifts, then a shift (a kept
// style n becomes n + 1 - entry[n]; removed styles hold 0).
class TLMDeleteUnusedStylesData : public TObject {
 public:
  TLMDeleteUnusedStylesData(bool ATextStyles, bool AParaStyles, bool AListStyles);
  ~TLMDeleteUnusedStylesData() override;

  // Effective once: creates the lists from the style sheet's collections and marks what is
  // always kept (standard styles, the default Unicode style, collections not cleaned).
  void Init(TLMStyle& LMStyle);
  // Effective once: turns the flags into shifts, frees unused styles from the style sheet and
  // renumbers the references of the remaining ones.
  void ConvertFlagsToShifts(TLMStyle& LMStyle);

  bool FInitialized = false;
  bool FConvertedToShifts = false;
  std::unique_ptr<TLMIntegerList> FUsedTextStyles;
  std::unique_ptr<TLMIntegerList> FUsedParaStyles;
  std::unique_ptr<TLMIntegerList> FUsedListStyles;
  bool FTextStyles;
  bool FParaStyles;
  bool FListStyles;
};

// ---- Position inside an item's sub-documents ----

// Which cell, which note part: handed out by GetSubLMData, given back to ChooseSubLMData.
class TLMStoreSubLMData : public TObject {
 public:
  TLMStoreSubLMData() = default;
  virtual std::unique_ptr<TLMStoreSubLMData> Duplicate() const { return nullptr; }
  virtual int32_t Compare(const TLMStoreSubLMData* /*StoreSub*/) const { return 0; }
};

// ---- Page part ----

// One page part of an item drawn over several pages.
class TLMMultiDrawItemPart : public TObject {
 public:
  explicit TLMMultiDrawItemPart(TLMDrawLineInfo* AOwner) : FOwner(AOwner) {}

  TLMDrawLineInfo* GetOwner() const { return FOwner; }

  virtual int32_t GetImageHeight() const { return 0; }
  virtual int32_t GetSoftPageBreakInfo() const { return -1; }
  virtual bool IsComplexSoftPageBreak(TLMDrawLineInfo* /*DrawItem*/) const { return false; }
  virtual void AssignSoftPageBreaksToItem(TLMDrawLineInfo* /*DrawItem*/,
                                          TCustomLMItemInfo* /*Item*/) {}

  TLMDrawLineInfo* FOwner;  // not owned
  int32_t Height = 0;       // device pixels
};

// ---- Item base class ----

// The base of every document item. A document holds its items in a TLMItemList and owns
// them; an item owns only its word painters. LMData parameters are the owning document (a
// TCustomLMData); sad nullptr means the screen (no scaling).
class TCustomLMItemInfo : public TPersistent {
  LECTARA_CLASS(TCustomLMItemInfo)
 public:
  static TCustomLMItemInfoClass ItemClass();
  virtual TCustomLMItemInfoClass GetItemClass() const { return ItemClass(); }

  explicit TCustomLMItemInfo(TPersistent* LMData);
  ~TCustomLMItemInfo() override;

  // Items of a text item's size (nearly all of a document's) come from a pool of their own,
  // without the system heap's header on each; others from the heap.
  static void* operator new(size_t Size);
  static void operator delete(void* Block, size_t Size) noexcept;

  // ---- Fields ----
  // A document holds one item per run of text, so the fields are ordered to leave no padding
  // and what is empty in almost every item (the tag, the hint, the hyperlink number, the
  // checkpoint, the word painters) is kept apart, made when set.
  TLMRawByteString ItemText;  // raw text; for non-text items the item's name
  int32_t StyleNo = 0;        // >= 0 text style (2147483647: paragraph default); < 0 kind
  int32_t ParaNo = 0;         // -1 while being added: the previous item's paragraph
  int32_t DrawItemNo = -1;    // first draw item, -1 when not formatted
  TLMItemOptions ItemOptions;
  TLMItemStates ItemState;

  // The hyperlink number formatting gave the item (0 when it never gave one; -1 hidden, -3 a
  // break in a hyperlink style).
  int32_t GetJumpID() const { return FHasRare ? FindRare()->JumpID : 0; }
  void SetJumpID(int32_t Value);

  // The checkpoint on the item, owned by the document; nullptr when there is none.
  TLMCPInfo* GetCheckpoint() const { return FHasRare ? FindRare()->Checkpoint : nullptr; }
  void SetCheckpoint(TLMCPInfo* Value);
  // The item's word painters (owned); nullptr when there are none.
  TLMWordPainterList* GetWordPaintList() const {
    return FHasRare ? FindRare()->WordPaintList.get() : nullptr;
  }
  // Replaces the word painters; nullptr frees them.
  void SetWordPaintList(std::unique_ptr<TLMWordPainterList> Value);

  // The tag and the hint; empty when never set.
  const TLMTag& GetTag() const;
  void SetTag(const TLMTag& Value);
  const TLMUnicodeString& GetHint() const;
  void SetHint(const TLMUnicodeString& Value);

  // ---- Paragraph options ----
  // The setters keep lmioSameAsPrev apart from lmioBR, lmioPageBreakBefore, lmioClearLeft
  // and lmioClearRight; ItemOptions itself does not.
  bool GetSameAsPrev() const { return ItemOptions.Contains(TLMItemOption::lmioSameAsPrev); }
  void SetSameAsPrev(bool Value);
  bool GetBR() const { return ItemOptions.Contains(TLMItemOption::lmioBR); }
  void SetBR(bool Value);
  bool GetPageBreakBefore() const {
    return ItemOptions.Contains(TLMItemOption::lmioPageBreakBefore);
  }
  void SetPageBreakBefore(bool Value);
  bool GetClearLeft() const { return ItemOptions.Contains(TLMItemOption::lmioClearLeft); }
  void SetClearLeft(bool Value) { SetClearBit(TLMItemOption::lmioClearLeft, Value); }
  bool GetClearRight() const { return ItemOptions.Contains(TLMItemOption::lmioClearRight); }
  void SetClearRight(bool Value) { SetClearBit(TLMItemOption::lmioClearRight, Value); }

  // ---- Virtual operations ----
  // The text style a non-text item is drawn and measured with; -1 in the base.
  virtual int32_t GetAssociatedTextStyleNo() const;
  virtual void SetAssociatedTextStyleNo(int32_t Value);
  virtual TPersistent* GetSubLMDataAt(int32_t X, int32_t Y, bool ReturnClosest);
  virtual int32_t GetMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas, TPersistent* LMData);
  virtual TGraphic* AsImage();
  virtual void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                          const TLMRawByteString& Text, const TLMUnicodeString& Path,
                          const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                          TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                          TLMList* Bullets, TLMHTMLListCSSList* ListBullets);
  virtual TLMRawByteString AsText(int32_t LineWidth, TPersistent* LMData,
                                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                                  bool TextOnly, bool Unicode, TLMCodePage CodePage);
  // P points into the zero-terminated header line, just after the fields the reader took.
  virtual bool ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool UTF8Strings,
                                 bool& AssStyleNameUsed);
  virtual bool GetBoolValue(TLMItemBoolProperty Prop) const;
  virtual bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle);
  virtual bool ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t& ReadType,
                           int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                           TLMFReadMode& ReadMode, TLMFReadState& ReadState, bool UTF8Strings,
                           bool& AssStyleNameUsed);
  virtual void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
                       const TLMRawByteString& Name, TLMMultiDrawItemPart* Part,
                       bool ForceSameAsPrev, const TLMScreenAndDevice* PSaD);
  virtual void SaveTextSelection(TStream& Stream, TPersistent* LMData, int32_t LineWidth,
                                 const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                                 TLMCodePage CodePage);
  virtual void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
                       TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent);
  virtual void FillRTFTables(TCustomLMRTFTables* RTFTables, TLMIntegerList* ListOverrideCountList,
                             TPersistent* LMData);
  virtual void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                         TLMDocXSavingData* SavingData, bool HiddenParent);
  virtual void SaveOOXMLBeforeRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                  TLMDocXSavingData* SavingData, bool HiddenParent);
  virtual void SaveOOXMLAfterRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                 TLMDocXSavingData* SavingData, bool HiddenParent);
  virtual void PaintFullWidth(int32_t Left, int32_t Right, int32_t Top, TCanvas* Canvas,
                              TLMItemDrawStates State, TLMStyle* Style, const TRect& ClipRect,
                              TLMDrawLineInfo* dli, int32_t ExtraX, int32_t ExtraY,
                              TLMPaintItemPart* PaintPart, bool ForMetafile);
  virtual void Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State,
                     TLMDrawLineInfo* dli, TPersistent* LMData, bool ForMetafile);
  virtual bool PrintToBitmap(TBitmap* Bkgnd, bool Preview, TLMScroller* Viewer,
                             TLMDrawLineInfo* dli, int32_t Part, TLMColorMode ColorMode);
  virtual void Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t x2, bool Preview,
                     bool Correction, const TLMScreenAndDevice* sad, TLMScroller* Viewer,
                     TLMDrawLineInfo* dli, int32_t Part, TLMColorMode ColorMode,
                     TPersistent* LMData, int32_t PageNo, bool ForMetafile);
  // Pixels.
  virtual int32_t GetImageWidth(TLMStyle* LMStyle);
  virtual int32_t GetImageHeight(TLMStyle* LMStyle);
  // Device pixels when sad is given.
  virtual int32_t GetImageWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad);
  virtual int32_t GetImageHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad);
  virtual TLMStyleLength GetBorderWidth();
  virtual TLMStyleLength GetBorderHeight();
  virtual void BeforeLoading(TLMLoadFormat FileFormat);
  virtual void AfterLoading(TLMLoadFormat FileFormat);
  virtual bool PartiallySelected();
  virtual void ApplyStyleConversionToSubLMDatas(int32_t UserData, bool SelectedOnly,
                                                TLMEStyleConversionType ConvType);
  // Needs a formatted document (nullptr otherwise); the caller owns the draw item.
  virtual std::unique_ptr<TLMDrawLineInfo> CreatePrintingDrawItem(TPersistent* LMData,
                                                                  TObject* ParaStyle,
                                                                  const TLMScreenAndDevice* sad);
  virtual void StartExport();
  virtual void EndExport();
  virtual void Inserting(TPersistent* LMData, TLMRawByteString& Text, bool Safe);
  virtual void Inserted(TPersistent* LMData, int32_t ItemNo);
  virtual TCursor GetHypertextCursor(TLMStyle* LMStyle);
  virtual void OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing,
                                TCanvas* Canvas, TPersistent* LMData, const TLMScreenAndDevice* sad,
                                int32_t& HShift, int32_t& Desc, bool NoCaching, bool Reformatting,
                                bool UseFormatCanvas);
  virtual void ChooseSubLMData(TLMStoreSubLMData* StoreState);
  virtual void CleanUpChosen();
  virtual void ResetSubCoords();
  virtual int32_t GetSoftPageBreakDY(int32_t Data);
  virtual void DrawBackgroundForPrinting(TCanvas* Canvas, const TRect& Rect, const TRect& FullRect,
                                         TLMColorMode ColorMode, int32_t ItemBackgroundLayer,
                                         TLMGraphicInterface* GraphicInterface, bool AllowBitmaps);
  virtual void UpdateAnimator(TPersistent* LMData);
  virtual void RemoveLinkToAnimator();
  virtual TColor GetSubDocColor();
  virtual void AdjustSubitemsDIWidth(int32_t PageNo, int32_t PageCount, int32_t Part,
                                     TLMDrawLineInfo* DrawItem);
  virtual void SaveFormattingToStream(TStream& Stream);
  virtual void LoadFormattingFromStream(TStream& Stream);
  virtual int32_t GetFinalPrintingWidth(TCanvas* Canvas, TLMDrawLineInfo* dli, TPersistent* LMData,
                                        int32_t PageNo, int32_t PageCount);

  // ---- Second group of virtual operations ----
  // The end of the item's LMF header line (without a leading space).
  virtual TLMRawByteString SaveLMFHeaderTail(TPersistent* LMData);
  virtual int32_t GetLMFExtraPropertyCount();
  virtual void SaveLMFExtraProperties(TStream& Stream);
  // StyleNo only from an item of exactly this class; then ParaNo, ItemOptions and Hint.
  virtual void Assign(const TCustomLMItemInfo* Source);
  // An item source goes to the item Assign; anything else to the platform's.
  void Assign(const TPersistent* Source) override;
  virtual void TransferProperties(TCustomLMItemInfo* Source, TPersistent* LMData);
  virtual bool OwnsControl(TControl* AControl);
  virtual bool OwnsInplaceEditor(TControl* AEditor);
  virtual void UpdatePaletteInfo(TLMPaletteAction PaletteAction, bool ForceRecreateCopy,
                                 HPALETTE Palette, LOGPALETTE* LogPalette);
  virtual void SaveLMFSelection(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                int32_t ParaNo);
  virtual void MovingToUndoList(int32_t ItemNo, TPersistent* LMData, TObject* AContainerUndoItem);
  virtual void MovingFromUndoList(int32_t ItemNo, TPersistent* LMData);
  virtual void Hiding();
  virtual void Unhiding(TPersistent* LMData);
  virtual void FinalizeUndoGroup();
  virtual bool MouseMove(TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                         TPersistent* LMData);
  virtual bool MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                         int32_t ItemNo, TPersistent* LMData);
  virtual bool MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                       TPersistent* LMData);
  virtual void DeselectPartial();
  virtual bool CanDeletePartiallySelected();
  virtual void DeletePartiallySelected();
  virtual void ApplyStyleConversion(TPersistent* LMData, int32_t ItemNo, int32_t UserData,
                                    TLMEStyleConversionType ConvType, bool Recursive);
  virtual void BeforeUndoChangeProperty();
  virtual void AfterUndoChangeProperty();
  virtual bool EnterItem(TLMEnterDirection From, int32_t Coord);
  virtual void BuildJumps(int32_t& StartJumpNo);
  virtual void Focusing();
  virtual bool MoveFocus(bool GoForward, TPersistent*& TopLevelLMData, int32_t& TopLevelItemNo);
  virtual void ClearFocus();
  virtual void Execute(TPersistent* LMData);
  virtual bool AdjustFocusToControl(TControl* Control, TPersistent*& TopLevelLMData,
                                    int32_t& TopLevelItemNo);
  virtual void MarkStylesInUse(TLMDeleteUnusedStylesData& Data);
  virtual void UpdateStyles(TLMDeleteUnusedStylesData& Data);
  // StoreState receives the position handed out (nullptr in the base); the caller owns it.
  virtual TPersistent* GetSubLMData(std::unique_ptr<TLMStoreSubLMData>& StoreState,
                                    TLMSubLMDataPos Position);
  // The document the item keeps its text in besides the sub-documents GetSubLMData hands out
  // (a note's, which the caret does not enter from the item); nullptr in the base.
  virtual TPersistent* GetTextDocument();
  virtual bool SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value);
  virtual bool GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value);
  virtual bool SetExtraIntPropertyEx(int32_t Prop, int32_t Value);
  virtual bool GetExtraIntPropertyEx(int32_t Prop, int32_t& Value);
  virtual bool SetExtraStrProperty(TLMExtraItemStrProperty Prop, const TLMUnicodeString& Value);
  virtual bool GetExtraStrProperty(TLMExtraItemStrProperty Prop, TLMUnicodeString& Value);
  virtual bool SetExtraStrPropertyEx(int32_t Prop, const TLMUnicodeString& Value);
  virtual bool GetExtraStrPropertyEx(int32_t Prop, TLMUnicodeString& Value);
  virtual TLMReformatType GetExtraIntPropertyReformat(int32_t Prop);
  virtual TLMReformatType GetExtraStrPropertyReformat(int32_t Prop);
  // Offered the value of an extra property line whose key is no known property.
  virtual bool SetExtraCustomProperty(const TLMAnsiString& PropName, const TLMUnicodeString& Value);
  virtual void ClearSoftPageBreaks();
  virtual void KeyDown(uint16_t Key, bool Shift);
  virtual void ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle, bool Recursive);
  // Index counts the items changed so far and indexes NewIndices. A map list, when given,
  // wins over NewIndices; OldIndices, when given, receives each number replaced.
  virtual void ChangeParagraphStyles(const TLMIntegerList* ParaMapList,
                                     const TLMIntegerList* NewIndices, TLMIntegerList* OldIndices,
                                     int32_t& Index);
  virtual void ChangeTextStyles(const TLMIntegerList* TextMapList, const TLMIntegerList* NewIndices,
                                TLMIntegerList* OldIndices, int32_t& Index);
  virtual void MouseLeave();
  // The document ended a drag this item held the mouse for without a drop (Escape, or the
  // window lost the mouse): what the drag put aside comes back.
  virtual void MouseCaptureCancelled(TPersistent* LMData);
  // The slots (rows x columns) of the grid the item lays its own sub-documents in, none of the
  // items inside them counted: what the LMF reader charges a load for the item (0 in the base).
  virtual int64_t GetGridSlots() const { return 0; }

  // ---- Services ----
  // An item of the same class with StyleNo, the Assign properties and the tag; with
  // CopyCheckpoint a copy of the checkpoint (unlinked; the document takes it over). The raw
  // text is not copied.
  std::unique_ptr<TCustomLMItemInfo> CreateClone(TPersistent* LMData, bool CopyCheckpoint) const;
  // SameAsPrev, BR, PageBreakBefore, ClearLeft, ClearRight through the setters, in order.
  void AssignParaProperties(const TCustomLMItemInfo& Source);
  // A paragraph border may start here.
  bool CanBeBorderStart() const;
  // CountBR True: whether the item starts a line; False: whether it starts a paragraph.
  bool ParaStart(bool CountBR) const;
  // The text style the item is shown in; Obj is the document, the style sheet or nullptr.
  int32_t GetActualTextStyleNo(TPersistent* Obj) const;

  // ---- Word painters and misspellings (positions 1-based, in characters) ----
  void ClearLiveSpellingResult();
  void ClearWordPainters(int32_t Index);
  // After ch was inserted at Index of Text (the text after insertion). True when ch is a
  // delimiter of the document or a painter was deleted.
  bool AdjustWordPaintersOnInsert(int32_t Index, const TLMUnicodeString& Text, wchar_t ch,
                                  TPersistent* LMData);
  // After Count characters were deleted at Index. True when a painter was deleted.
  bool AdjustWordPaintersOnDelete(int32_t Index, int32_t Count);
  bool GetMisspelling(int32_t Offs, int32_t& MisOffs, int32_t& MisLength) const;
  void AddMisspelling(int32_t StartOffs, int32_t Length);
  bool IsMisspelled(int32_t Index) const;
  bool ValidateMisspelledWord(const TLMUnicodeString& AItemText, const TLMUnicodeString& AWord);

  // Parses one key=value line of LMF into the item's extra properties.
  void ReadExtraPropertyLine(const TLMRawByteString& s, bool UTF8Strings);

 private:
  void SetClearBit(TLMItemOption Bit, bool Value);
  void FreeEmptyWordPaintList();

  struct TRareFields {
    TLMTag Tag;
    TLMUnicodeString Hint;
    int32_t JumpID = 0;
    TLMCPInfo* Checkpoint = nullptr;
    std::unique_ptr<TLMWordPainterList> WordPaintList;
  };
  // Kept for the items that have them in a table by item (a pointer in every item would cost
  // a document 8 bytes an item): made by the first non-empty field, freed when all are empty
  // again and when the item goes.
  bool FHasRare = false;
  struct TRareTable;
  static TRareTable& RareTable();
  static void DropRareFields(TCustomLMItemInfo* Item);
  TRareFields* FindRare() const;
  TRareFields& RareFields();
  void FreeEmptyRareFields();
};

// Options for an LMF writer: with SameAsPrev, Options continuing the previous item (only
// lmioUnicode and lmioGroupWithNext kept besides it); otherwise Options unchanged.
TLMItemOptions SameAsPrevItemOptions(TLMItemOptions Options, bool SameAsPrev);

// ---- Text item ----

// A run of characters in one text style; StyleNo indexes the style sheet's text styles.
class TLMTextItemInfo : public TCustomLMItemInfo {
  LECTARA_ITEM_CLASS(TLMTextItemInfo)
 public:
  explicit TLMTextItemInfo(TPersistent* LMData) : TCustomLMItemInfo(LMData) {}

  // The rest of the header line, when not empty, is the hint as a quoted string.
  bool ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool UTF8Strings,
                         bool& AssStyleNameUsed) override;
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  void Execute(TPersistent* LMData) override;
  void MarkStylesInUse(TLMDeleteUnusedStylesData& Data) override;
  void UpdateStyles(TLMDeleteUnusedStylesData& Data) override;
};

// ---- Item list ----

// The items of one document in order. The raw text travels in each item's ItemText, so an
// item moved to another list keeps its text. The list does not own its items. Indexes are
// 0-based and checked (the platform's list-index error).
class TLMItemList : public TList {
 public:
  TLMItemList() = default;

  // Sets Item's text, then appends / inserts it. Answers the index. InsertObject takes the
  // text by value, so that a reader's text moves into the item without a copy.
  int AddObject(const TLMRawByteString& ItemText, TCustomLMItemInfo* Item);
  void InsertObject(int Index, TLMRawByteString ItemText, TCustomLMItemInfo* Item);
  // -1 when absent.
  int IndexOfObject(const TCustomLMItemInfo* Item) const;
  // The raw text of the item at Index (empty for an entry without an item).
  const TLMRawByteString& GetItem(int Index) const;
  // Replaces the raw text of the item at Index; an entry without an item is left alone.
  void SetItem(int Index, const TLMRawByteString& Value);
  TCustomLMItemInfo* GetObject(int Index) const {
    return static_cast<TCustomLMItemInfo*>(Get(Index));
  }
  // Puts Value at Index; the previous item is neither freed nor changed.
  void SetObject(int Index, TCustomLMItemInfo* Value) { Put(Index, Value); }
};

// ---- Item-class registry ----

// One registry entry: a registered item kind.
class TLumetraItemTypeInfo : public TObject {
 public:
  TLumetraItemTypeInfo(int32_t AStyleNo, TCustomLMItemInfoClass AItemClass)
      : StyleNo(AStyleNo), ItemClass(AItemClass) {}

  int32_t StyleNo;  // negative, below -9
  TCustomLMItemInfoClass ItemClass;
};

// Registers ItemClass for StyleNo. Raises ELumetraError for a reserved number (-9 and above)
// or one another class holds; the same class again changes nothing.
void RegisterItemClass(int32_t StyleNo, TCustomLMItemInfoClass ItemClass);
// An empty item for StyleNo, its StyleNo set; nullptr for an unknown negative number.
std::unique_ptr<TCustomLMItemInfo> CreateItemByStyleNo(int32_t StyleNo, TPersistent* LMData);
void EnsureItemClassRegistry();
// Frees the registry and its entries; registrations made afterwards start a new one.
void FreeItemClassRegistry();
// The registered entries in registration order (0 when there is no registry).
int ItemClassRegistryCount();
const TLumetraItemTypeInfo* ItemClassRegistryEntry(int Index);

// The class of text items the factory and the document's text adders create; set at start-up.
TCustomLMItemInfoClass GetDefaultTextItemClass();
void SetDefaultTextItemClass(TCustomLMItemInfoClass ItemClass);

// ---- Extra item properties ----

// The LMF key of a property (empty for the unknown values and out-of-range numbers).
std::string_view ExtraIntPropertyKey(TLMExtraItemProperty Prop);
std::string_view ExtraStrPropertyKey(TLMExtraItemStrProperty Prop);
// The property whose key equals Name byte for byte; the unknown value when none does.
TLMExtraItemProperty ExtraIntPropertyFromName(const TLMAnsiString& Name);
TLMExtraItemStrProperty ExtraStrPropertyFromName(const TLMAnsiString& Name);
// One line "key=value" and CR LF: integers in signed decimal, strings as UTF-8 with line
// breaks escaped.
void WriteExtraIntProperty(TStream& Stream, TLMExtraItemProperty Prop, int32_t Value);
void WriteExtraStrProperty(TStream& Stream, TLMExtraItemStrProperty Prop,
                           const TLMUnicodeString& Value);
void WriteExtraCustomStrProperty(TStream& Stream, const TLMAnsiString& Name,
                                 const TLMUnicodeString& Value);
void WriteExtraCustomIntProperty(TStream& Stream, const TLMAnsiString& Name, int32_t Value);

}  // namespace lectara
