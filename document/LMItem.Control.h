// The control item: a live platform control embedded in a line of a document, kept in step
// with the layout, shown and hidden with its item, stored in LMF as a component stream (or
// asked of the application) and printed as a picture of the control.
#pragma once

#include <cstdint>

#include "document/LMItem.Rect.h"

namespace lectara {

// Sets an embedded control's Top from its Tag (the document-relative top the layout stored),
// clamped to -10000..10000.
void UpdateControlTopFromTag(TControl& Control);

// What gives the image of a control printed by a viewer in place of the control's own
// painting (a print component's handler).
class ILMControlImagePrinter {
 public:
  // False when there is no handler: the control paints itself. True: Image is what prints
  // (nullptr: nothing for the control).
  virtual bool GetControlImage(TControl& Control, std::unique_ptr<TBitmap>& Image) = 0;

 protected:
  ~ILMControlImagePrinter() = default;
};
// The image printer of a viewer, nullptr when it has none; installed by the printing layer,
// which knows the viewers that print.
using TLMControlImagePrinterOf = ILMControlImagePrinter* (*)(TLMScroller* Viewer);
extern TLMControlImagePrinterOf LMControlImagePrinterOf;

class TLMControlItemInfo : public TLMRectItemInfo {
  LECTARA_ITEM_CLASS(TLMControlItemInfo)
 public:
  explicit TLMControlItemInfo(TPersistent* LMData);
  // Takes ownership of AControl (unless made shared).
  TLMControlItemInfo(TPersistent* LMData, TControl* AControl, TLMVAlign AVAlign);
  ~TLMControlItemInfo() override;

  // ---- Fields ----
  bool FResizable = false;
  bool FVisible = true;
  bool FShared = false;  // the control is not owned
  // The embedded control; nullptr when none was read or supplied (the item is then not valid
  // and no operation touches a control).
  TControl* Control = nullptr;
  // 1..100: the item's width as a percentage of the document width.
  int32_t PercentWidth = 0;

  // ---- Overrides ----
  void Assign(const TCustomLMItemInfo* Source) override;
  using TLMRectItemInfo::Assign;
  int32_t GetHeight(TLMStyle* LMStyle) override;
  int32_t GetWidth(TLMStyle* LMStyle) override;
  int32_t GetHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) override;
  int32_t GetWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) override;
  int32_t GetImageHeight(TLMStyle* LMStyle) override;
  int32_t GetImageWidth(TLMStyle* LMStyle) override;
  int32_t GetMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas, TPersistent* LMData) override;
  void AdjustInserted(int32_t x, int32_t y, bool adjusty, TPersistent* LMData) override;
  void OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing, TCanvas* Canvas,
                        TPersistent* LMData, const TLMScreenAndDevice* sad, int32_t& HShift,
                        int32_t& Desc, bool NoCaching, bool Reformatting,
                        bool UseFormatCanvas) override;
  void Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State, TLMDrawLineInfo* dli,
             TPersistent* LMData, bool ForMetafile) override;
  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  bool OwnsControl(TControl* AControl) override;
  void Focusing() override;
  void Inserting(TPersistent* LMData, TLMRawByteString& Text, bool Safe) override;
  void MovingToUndoList(int32_t ItemNo, TPersistent* LMData, TObject* AContainerUndoItem) override;
  void MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) override;
  void Hiding() override;
  void Unhiding(TPersistent* LMData) override;
  std::unique_ptr<TLMDrawLineInfo> CreatePrintingDrawItem(TPersistent* LMData, TObject* ParaStyle,
                                                          const TLMScreenAndDevice* sad) override;
  bool PrintToBitmap(TBitmap* Bkgnd, bool Preview, TLMScroller* Viewer, TLMDrawLineInfo* dli,
                     int32_t Part, TLMColorMode ColorMode) override;
  void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
               const TLMRawByteString& Name, TLMMultiDrawItemPart* Part, bool ForceSameAsPrev,
               const TLMScreenAndDevice* PSaD) override;
  bool ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t& ReadType,
                   int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                   TLMFReadMode& ReadMode, TLMFReadState& ReadState, bool UTF8Strings,
                   bool& AssStyleNameUsed) override;
  int32_t GetLMFExtraPropertyCount() override;
  void SaveLMFExtraProperties(TStream& Stream) override;
  bool SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) override;
  bool GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value) override;
  void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;
  TLMRawByteString AsText(int32_t LineWidth, TPersistent* LMData, const TLMRawByteString& Text,
                          const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                          TLMCodePage CodePage) override;
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                 TLMDocXSavingData* SavingData, bool HiddenParent) override;

 private:
  // Frees the control unless shared; Control becomes nullptr.
  void DropControl();
  // Takes a control read or supplied, hidden and parented to the document's parent control.
  void AdoptControl(TControl* AControl, TPersistent* LMData);
  // The control's place in its parent's tab order when it left for the undo list (-1: none).
  int FUndoTabOrder = -1;
};

}  // namespace lectara
