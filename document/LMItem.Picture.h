// Picture and hot-picture items: a graphic placed in a line, with its display size,
// thumbnail and palette copies, animation hook, painting, printing and LMF record; and what
// layout supplies for them (the animator, its factory and the thumbnail maker).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/LMItem.Rect.h"

namespace lectara {

class TLMGraphicItemInfo;

// What a picture item asks of the animator that plays its frames; layout makes them (its
// TLMAnimator). A picture item owns its animator; an animator freed elsewhere calls the item's
// RemoveLinkToAnimator first.
class ILMPictureAnimator : public TObject {
 public:
  // Draws the current frame with its top-left corner at (X, Y); Animation is True for a
  // timer's draw, False when the item paints itself.
  virtual void Draw(int32_t X, int32_t Y, TCanvas& Canvas, bool Animation) = 0;
  // Rebinds to a document (when given) and to its item.
  virtual void Update(TPersistent* LMData, TCustomLMItemInfo* AItem) = 0;
  virtual TSize GetExportImageSize() = 0;
  virtual void DrawForExport(TCanvas& Canvas) = 0;
  virtual bool ExportIgnoresScale() { return false; }
};

// Keeps, makes, rebinds or frees the animator a picture needs in a formatted document.
// Until layout installs one, no picture animates (the animator is freed).
using TLMAnimatorFactory = void (*)(TLMGraphicItemInfo* Item, TPersistent* LMData,
                                    ILMPictureAnimator*& Animator);
extern TLMAnimatorFactory AnimatorFactory;

// Makes reduced copies of large pictures for screen painting; layout installs one.
class TLMThumbnailMaker : public TObject {
 public:
  // A resampled bitmap of the picture at that size; nullptr for pictures not allowed.
  virtual std::unique_ptr<TBitmap> MakeThumbnail(TGraphic& Gr, int32_t Width, int32_t Height) = 0;
  // Scales the pair so that the longer side is at most the maker's largest size.
  virtual void AdjustThumbnailSize(int32_t& Width, int32_t& Height) = 0;
  // Whether pictures of exactly that class get thumbnails.
  virtual bool IsAllowedFor(TClass) const { return true; }
};
// nullptr until layout installs one: no thumbnails are made.
extern TLMThumbnailMaker* GlobalThumbnailMaker;

class TLMGraphicItemInfo : public TLMRectItemInfo {
  LECTARA_ITEM_CLASS(TLMGraphicItemInfo)
 public:
  explicit TLMGraphicItemInfo(TPersistent* LMData);
  // Takes ownership of AImage.
  TLMGraphicItemInfo(TPersistent* LMData, std::unique_ptr<TGraphic> AImage, TLMVAlign AVAlign);
  ~TLMGraphicItemInfo() override;

  // ---- Fields ----
  ILMPictureAnimator* FAnimator = nullptr;  // owned
  bool FResizable = true;
  bool FShared = false;  // Image is not owned
  bool FHasThumbnail = false;
  TGraphic* Image = nullptr;      // owned unless FShared
  TGraphic* ImageCopy = nullptr;  // thumbnail or palette copy, owned
  TLMStyleLength ImageWidth = 0;  // display size; 0 or less: the picture's own
  TLMStyleLength ImageHeight = 0;
  int32_t Interval = 0;  // animation interval of a bitmap strip
  bool NoHTMLImageSize = false;
  std::wstring Alt;
  std::wstring ImageFileName;

  bool GetShared() const { return FShared; }
  void SetShared(bool Value) { FShared = Value; }
  // Replaces the picture (taking ownership), drops a thumbnail, updates the animator.
  void SetImage(std::unique_ptr<TGraphic> AImage, TPersistent* LMData);
  // The same for a picture the item does not own.
  void SetSharedImage(TGraphic* AImage, TPersistent* LMData);

  // ---- Overrides ----
  int32_t GetImageWidth(TLMStyle* LMStyle) override;
  int32_t GetImageHeight(TLMStyle* LMStyle) override;
  int32_t GetImageWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) override;
  int32_t GetImageHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) override;
  int32_t GetHeight(TLMStyle* LMStyle) override;
  int32_t GetWidth(TLMStyle* LMStyle) override;
  int32_t GetHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) override;
  int32_t GetWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) override;
  int32_t GetMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas, TPersistent* LMData) override;
  TGraphic* AsImage() override { return Image; }
  void ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle, bool Recursive) override;
  void Assign(const TCustomLMItemInfo* Source) override;
  using TLMRectItemInfo::Assign;
  void TransferProperties(TCustomLMItemInfo* Source, TPersistent* LMData) override;
  void UpdateAnimator(TPersistent* LMData) override;
  void RemoveLinkToAnimator() override { FAnimator = nullptr; }
  bool HasThumbnail() override { return ImageCopy && FHasThumbnail; }
  void FreeThumbnail() override;
  void MovingToUndoList(int32_t ItemNo, TPersistent* LMData, TObject* AContainerUndoItem) override;
  void UpdatePaletteInfo(TLMPaletteAction PaletteAction, bool ForceRecreateCopy, HPALETTE Palette,
                         LOGPALETTE* LogPalette) override;
  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  void Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State, TLMDrawLineInfo* dli,
             TPersistent* LMData, bool ForMetafile) override;
  std::unique_ptr<TLMDrawLineInfo> CreatePrintingDrawItem(TPersistent* LMData, TObject* ParaStyle,
                                                          const TLMScreenAndDevice* sad) override;
  bool PrintToBitmap(TBitmap* Bkgnd, bool Preview, TLMScroller* Viewer, TLMDrawLineInfo* dli,
                     int32_t Part, TLMColorMode ColorMode) override;
  void Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t x2, bool Preview, bool Correction,
             const TLMScreenAndDevice* sad, TLMScroller* Viewer, TLMDrawLineInfo* dli, int32_t Part,
             TLMColorMode ColorMode, TPersistent* LMData, int32_t PageNo,
             bool ForMetafile) override;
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
  bool SetExtraStrProperty(TLMExtraItemStrProperty Prop, const TLMUnicodeString& Value) override;
  bool GetExtraStrProperty(TLMExtraItemStrProperty Prop, TLMUnicodeString& Value) override;
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  // The image tag; nothing when no location comes (the application declined, nothing saved).
  void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;
  // The drawing, the picture added to the package as "img<n>.<ext>" (bitmaps as PNG).
  void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                 TLMDocXSavingData* SavingData, bool HiddenParent) override;
  // Extra attributes of the HTML image tag, for descendants; empty. The tag writer converts
  // them to the page's encoding, as it does the source.
  virtual TLMUnicodeString GetMoreImgAttributes(TPersistent* LMData, int32_t ItemNo,
                                             const std::wstring& Path, TLMSaveOptions SaveOptions,
                                             bool UseCSS);

 private:
  void DropThumbnail(TPersistent* LMData);
  void DrawGraphic(TCanvas& Canvas, TLMStyle& Style, int32_t x, int32_t y, int32_t w, int32_t h,
                   TGraphic& G);
  // The picture's class name, extra lines and body; raises what saving raises.
  void SavePictureLines(TStream& Stream, TGraphic& G, bool Binary);
};

// " align=…" of an HTML image for VAlign; empty with CSS and for the baseline.
TLMAnsiString GetHTMLImageAlign(TLMVAlign VAlign, TLMSaveOptions SaveOptions, bool UseCSS);

// The DocX drawing of a picture of cx × cy EMU: anchored at the left or right side (text
// wrapping on the other) for lmvaLeft and lmvaRight, else inline. FileName (already escaped)
// and Title may be empty; FillColor and LineColor clNone (or LineWidth <= 0) draw none.
void WriteOOXMLDrawing(TStream& Stream, const TLMAnsiString& FileName, const TLMAnsiString& RelId,
                       const std::wstring& Title, int32_t cx, int32_t cy, TLMVAlign VAlign,
                       int32_t DistV, int32_t DistH, int32_t DocPrId, int32_t LineWidth,
                       TColor LineColor, TColor FillColor);

// The same picture acting as a hyperlink.
class TLMHotGraphicItemInfo : public TLMGraphicItemInfo {
  LECTARA_ITEM_CLASS(TLMHotGraphicItemInfo)
 public:
  explicit TLMHotGraphicItemInfo(TPersistent* LMData);
  TLMHotGraphicItemInfo(TPersistent* LMData, std::unique_ptr<TGraphic> AImage, TLMVAlign AVAlign);
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  void Execute(TPersistent* LMData) override;
};

}  // namespace lectara
