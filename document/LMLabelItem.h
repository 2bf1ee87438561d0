// The label item: a piece of text in one text style that sits in a line as one rectangle,
// with a minimal width and an alignment inside it; the base of sequences, page fields and
// notes.
#pragma once

#include <cstdint>

#include "document/LMItem.Rect.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"

namespace lectara {

class TLMLabelItemInfo : public TLMRectItemInfo {
  LECTARA_ITEM_CLASS(TLMLabelItemInfo)
 public:
  explicit TLMLabelItemInfo(TPersistent* LMData);
  TLMLabelItemInfo(TPersistent* LMData, int32_t ATextStyleNo, const TLMUnicodeString& AText);

  // ---- Fields ----
  // The cached screen measurement (pixels): width (at least MinWidth), height, descent and
  // the offset the text box is drawn at (0, or minus the internal leading).
  int32_t Width = 0, Height = 0, Descend = 0, YOffs = 0;
  TLMStyleLength FMinWidth = 0;  // style sheet units; 0: none
  TAlignment FAlignment = TAlignment::taLeftJustify;
  bool FCanUseCustomPPI = false;
  TPersistent* FParentLMData = nullptr;  // not owned
  int32_t FTextStyleNo = 0;              // 2147483647: the paragraph's default text style
  TLMUnicodeString FText;
  bool FUpdated = false;
  // The paragraph style the cache was measured in: the actual text style follows the
  // paragraph's (its default text style, or its style template), so a paragraph restyled
  // without the label being told invalidates the cache.
  int32_t FMeasuredParaNo = -1;
  bool ProtectTextStyleNo = false;
  bool RemoveInternalLeading = false;
  TCursor Cursor = 0;

  const TLMUnicodeString& GetText() const { return FText; }
  void SetText(const TLMUnicodeString& Value);
  TLMStyleLength GetMinWidth() const { return FMinWidth; }
  void SetMinWidth(TLMStyleLength Value);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  TLMStyle* GetLMStyle() const;
  void Changed() { FUpdated = false; }
  // Measures Text into the cache when it is not valid.
  void UpdateMe();
  // W, H, YOffset and Descent of Text in the actual text style (see the class comment).
  void MeasureText(int32_t& W, int32_t& H, int32_t& YOffset, int32_t& Descent, bool CanUseCustomPPI,
                   bool UseMinWidth, TPersistent* LMData, const TLMUnicodeString& Text,
                   TCanvas* Canvas);
  // The text style drawn and measured with; an index the style sheet does not have is 0.
  int32_t GetActualLabelStyle();

  // ---- New virtual operations ----
  virtual void DrawLabelText(const TRect& R, TCanvas& Canvas, TLMItemDrawStates State,
                             TLMDrawLineInfo* dli, TLMColorMode ColorMode,
                             const TLMUnicodeString& Text, TPersistent* LMData, bool ForMetafile);
  // The document the label measures and draws for: the one it lies in, or while it waits in
  // an undo list, the document that owns that list.
  TPersistent* GetParentLMData() const { return FParentLMData; }
  virtual void SetParentLMData(TPersistent* Value) { FParentLMData = Value; }
  virtual int32_t GetTextStyleNo() const { return FTextStyleNo; }
  virtual void SetTextStyleNo(int32_t Value);
  virtual TLMUnicodeString GetTextForPrinting(TPersistent* LMData, TLMDrawLineInfo* dli,
                                              int32_t PageNo, int32_t PageCount);
  virtual TLMUnicodeString GetTextForSizing() { return FText; }

  // Lines 1-4 of the record: text style, MinWidth, Alignment, "protect" / "no-protect".
  void SaveLabelLMFLines(TStream& Stream, TPersistent* LMData);
  // Index 0-3 of those lines; False when a line cannot be read.
  bool ReadLabelLMFLine(const TLMRawByteString& s, int32_t Index, TPersistent* LMData,
                        bool UTF8Strings, bool& AssStyleNameUsed);
  void DoSaveRTF(TStream& Stream, TPersistent* LMData);
  // Text as RTF text of the label's style.
  void DoSaveRTF(TStream& Stream, TPersistent* LMData, const TLMUnicodeString& Text);
  TLMRawByteString TextToAnsiOrUnicode(const TLMUnicodeString& Text, bool Unicode,
                                       TLMCodePage CodePage);

  // ---- Overrides ----
  int32_t GetAssociatedTextStyleNo() const override { return GetTextStyleNo(); }
  void SetAssociatedTextStyleNo(int32_t Value) override { SetTextStyleNo(Value); }
  int32_t GetMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas, TPersistent* LMData) override;
  void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;
  TLMRawByteString AsText(int32_t LineWidth, TPersistent* LMData, const TLMRawByteString& Text,
                          const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                          TLMCodePage CodePage) override;
  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  bool ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t& ReadType,
                   int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                   TLMFReadMode& ReadMode, TLMFReadState& ReadState, bool UTF8Strings,
                   bool& AssStyleNameUsed) override;
  void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
               const TLMRawByteString& Name, TLMMultiDrawItemPart* Part, bool ForceSameAsPrev,
               const TLMScreenAndDevice* PSaD) override;
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                 TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State, TLMDrawLineInfo* dli,
             TPersistent* LMData, bool ForMetafile) override;
  void Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t x2, bool Preview, bool Correction,
             const TLMScreenAndDevice* sad, TLMScroller* Viewer, TLMDrawLineInfo* dli, int32_t Part,
             TLMColorMode ColorMode, TPersistent* LMData, int32_t PageNo,
             bool ForMetafile) override;
  void AfterLoading(TLMLoadFormat FileFormat) override;
  void Inserted(TPersistent* LMData, int32_t ItemNo) override;
  void OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing, TCanvas* Canvas,
                        TPersistent* LMData, const TLMScreenAndDevice* sad, int32_t& HShift,
                        int32_t& Desc, bool NoCaching, bool Reformatting,
                        bool UseFormatCanvas) override;
  void SaveFormattingToStream(TStream& Stream) override;
  void LoadFormattingFromStream(TStream& Stream) override;
  int32_t GetFinalPrintingWidth(TCanvas* Canvas, TLMDrawLineInfo* dli, TPersistent* LMData,
                                int32_t PageNo, int32_t PageCount) override;
  int32_t GetHeight(TLMStyle* LMStyle) override;
  int32_t GetWidth(TLMStyle* LMStyle) override;
  void Assign(const TCustomLMItemInfo* Source) override;
  using TLMRectItemInfo::Assign;
  int32_t GetLMFExtraPropertyCount() override;
  void SaveLMFExtraProperties(TStream& Stream) override;
  void MovingToUndoList(int32_t ItemNo, TPersistent* LMData, TObject* AContainerUndoItem) override;
  void MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) override;
  bool MouseMove(TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                 TPersistent* LMData) override;
  void ApplyStyleConversion(TPersistent* LMData, int32_t ItemNo, int32_t UserData,
                            TLMEStyleConversionType ConvType, bool Recursive) override;
  void Execute(TPersistent* LMData) override;
  void MarkStylesInUse(TLMDeleteUnusedStylesData& Data) override;
  void UpdateStyles(TLMDeleteUnusedStylesData& Data) override;
  bool SetExtraIntPropertyEx(int32_t Prop, int32_t Value) override;
  bool GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) override;
  bool SetExtraStrPropertyEx(int32_t Prop, const TLMUnicodeString& Value) override;
  bool GetExtraStrPropertyEx(int32_t Prop, TLMUnicodeString& Value) override;
  bool SetExtraCustomProperty(const TLMAnsiString& PropName,
                              const TLMUnicodeString& Value) override;
  void ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle, bool Recursive) override;
};

// Asked by a label being printed for the shown page number and the page count; printing
// installs it (nullptr: the page number as given and a count of 1).
using TLMPrintPageInfoHook = int32_t (*)(TPersistent* LMData, int32_t PageNo, bool Count);
extern TLMPrintPageInfoHook LMPrintPageInfoHook;

// Start-up steps: -208 and -209 (the page fields), then later -200 and -202.
void RegisterFieldItemClasses();
void RegisterLabelItemClasses();

// A stored alignment number; outside 0..2 the left alignment.
TAlignment LabelAlignmentFromNumber(int32_t Value);

}  // namespace lectara
