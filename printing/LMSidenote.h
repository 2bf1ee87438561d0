// Sidenotes and text boxes: notes shown in a box that floats beside the text. A sidenote shows
// a numbered mark in the text; a text box shows only a small anchor sign.
#pragma once

#include <cstdint>
#include <memory>

#include "printing/LMFloatingBox.h"
#include "printing/LMFloatingPos.h"
#include "printing/LMNote.h"

namespace lectara {

class TLMSidenoteItemInfo : public TCustomLMNoteItemInfo {
  LECTARA_ITEM_CLASS(TLMSidenoteItemInfo)
 public:
  explicit TLMSidenoteItemInfo(TPersistent* LMData);
  TLMSidenoteItemInfo(TPersistent* LMData, int32_t ATextStyleNo, int32_t AStartFrom, bool AReset);
  ~TLMSidenoteItemInfo() override;

  TLMBoxProperties& GetBoxProperties() const { return *FBoxProperties; }
  void SetBoxProperties(const TLMBoxProperties& Value) { FBoxProperties->Assign(&Value); }
  TLMBoxPosition& GetBoxPosition() const { return *FBoxPosition; }
  void SetBoxPosition(const TLMBoxPosition& Value) { FBoxPosition->Assign(&Value); }
  bool IsBelowText() const { return FBoxPosition->PositionInText == lmpitBelowText; }

  // " [the note's text]" (a text box: without the space); empty with TextOnly.
  TLMRawByteString AsText(int32_t LineWidth, TPersistent* LMData, const TLMRawByteString& Text,
                          const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                          TLMCodePage CodePage) override;
  // The mark and the box as an RTF shape, in a main document or a header or footer only.
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  // DocX: the mark inside a bookmark and a sequence field, then the box as a drawing run
  // (DrawingML with a VML fallback); only in the main document, headers and footers, and not
  // inside another box.
  void SaveOOXMLBeforeRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                          TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                 TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveOOXMLAfterRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                         TLMDocXSavingData* SavingData, bool HiddenParent) override;
  // The box's background, or the main document's colour where the box has none.
  TColor GetSubDocColor() override;
  int32_t GetNumberType() const override;
  int32_t GetLMFExtraPropertyCount() override;
  void SaveLMFExtraProperties(TStream& Stream) override;
  void Assign(const TCustomLMItemInfo* Source) override;
  using TCustomLMNoteItemInfo::Assign;
  bool SetExtraIntPropertyEx(int32_t Prop, int32_t Value) override;
  bool GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) override;
  TLMReformatType GetExtraIntPropertyReformat(int32_t Prop) override;
  bool SetExtraCustomProperty(const TLMAnsiString& PropName,
                              const TLMUnicodeString& Value) override;
  void ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle, bool Recursive) override;
  TLMRTFDocType GetSubDocRTFDocType() override { return lmrtfdtSidenote; }
  TLMAnsiString GetHTMLAnchorName() override;
  bool IsFixedHeight() override { return FBoxProperties->HeightType != lmbhtAuto; }

 protected:
  // Whether the mark is shown (and written) before the box.
  virtual bool HasMark() const { return true; }

 private:
  // Whether the DocX writer is where a box may be written.
  static bool CanWriteBox(const TLMDocXSavingData* SavingData);
  void WriteDrawing(TStream& Stream, TPersistent* LMData, TLMDocXSavingData& SavingData,
                    bool Hidden);
  void InitSidenote(TPersistent* LMData);
  std::unique_ptr<TLMBoxProperties> FBoxProperties;
  std::unique_ptr<TLMBoxPosition> FBoxPosition;
};

class TLMTextBoxItemInfo : public TLMSidenoteItemInfo {
  LECTARA_ITEM_CLASS(TLMTextBoxItemInfo)
 public:
  explicit TLMTextBoxItemInfo(TPersistent* LMData);
  // A text box has no text style: ATextStyleNo is not used.
  TLMTextBoxItemInfo(TPersistent* LMData, int32_t ATextStyleNo, int32_t AStartFrom, bool AReset);

  int32_t GetAssociatedTextStyleNo() const override { return -1; }
  void SetAssociatedTextStyleNo(int32_t /*Value*/) override {}
  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
  // The anchor sign: a line down from 5 pixels above the draw position and a small square
  // left of its top.
  void Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State, TLMDrawLineInfo* dli,
             TPersistent* LMData, bool ForMetafile) override;
  void Print(TCanvas*, int32_t, int32_t, int32_t, bool, bool, const TLMScreenAndDevice*,
             TLMScroller*, TLMDrawLineInfo*, int32_t, TLMColorMode, TPersistent*, int32_t,
             bool) override {}
  void OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing, TCanvas* Canvas,
                        TPersistent* LMData, const TLMScreenAndDevice* sad, int32_t& HShift,
                        int32_t& Desc, bool NoCaching, bool Reformatting,
                        bool UseFormatCanvas) override;
  std::wstring GetNoteText() override { return L"?"; }
  void ApplyStyleConversion(TPersistent*, int32_t, int32_t, TLMEStyleConversionType,
                            bool) override {}
  TLMRTFDocType GetSubDocRTFDocType() override { return lmrtfdtTextBox; }
  // No anchor lists text boxes in HTML: the box writes its label, not a link.
  void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;

 protected:
  bool HasMark() const override { return false; }
  void MarkOwnStylesInUse(TLMDeleteUnusedStylesData& Data) override;
  void UpdateOwnStyles(TLMDeleteUnusedStylesData& Data) override;
};

// The first sidenote or text box after Note (from the start when nullptr) of LMData.
TLMSidenoteItemInfo* GetFirstSidenoteInData(TCustomLMData* LMData, bool AllowHidden);
TLMSidenoteItemInfo* GetNextSidenoteInData(TCustomLMData* LMData, TLMSidenoteItemInfo* Note,
                                           bool AllowHidden);

// Start-up step: -206, -207.
void RegisterSidenoteItemClasses();

}  // namespace lectara
