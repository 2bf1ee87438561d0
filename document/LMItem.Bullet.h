// Bullet and hotspot items: one image of an application's image list placed in a line (the
// hotspot also a hyperlink with a second image under the mouse); and the routines that write
// an image-list image as an RTF picture or save it once per HTML export.
#pragma once

#include <cstdint>
#include <string>

#include "document/CLMData.h"
#include "document/LMItem.Rect.h"

namespace lectara {

class TCustomImageList;

class TLMBulletItemInfo : public TLMRectItemInfo {
  LECTARA_ITEM_CLASS(TLMBulletItemInfo)
 public:
  explicit TLMBulletItemInfo(TPersistent* LMData);
  TLMBulletItemInfo(TPersistent* LMData, int32_t AImageIndex, TCustomImageList* AImageList,
                    TLMVAlign AVAlign);

  // ---- Fields ----
  TCustomImageList* ImageList = nullptr;  // the application's, not owned
  int32_t ImageIndex = 0;
  bool NoHTMLImageSize = false;  // no width and height in HTML
  std::wstring Alt;              // alternative text for HTML and DocX

  // The image shown; the bullet has one whatever Hot says.
  virtual int32_t GetImageIndex(bool Hot);

  // ---- Overrides ----
  int32_t GetMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas, TPersistent* LMData) override;
  void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;
  // The image list's number and ImageIndex; the list comes from the document.
  bool ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool UTF8Strings,
                         bool& AssStyleNameUsed) override;
  // Not valid without an image list.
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
  bool PrintToBitmap(TBitmap* Bkgnd, bool Preview, TLMScroller* Viewer, TLMDrawLineInfo* dli,
                     int32_t Part, TLMColorMode ColorMode) override;
  // Pixels of the image list (0 without one); the Ex forms in device pixels of sad.
  int32_t GetImageWidth(TLMStyle* LMStyle) override;
  int32_t GetImageHeight(TLMStyle* LMStyle) override;
  int32_t GetWidth(TLMStyle* LMStyle) override;
  int32_t GetHeight(TLMStyle* LMStyle) override;
  int32_t GetWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) override;
  int32_t GetHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) override;
  void Assign(const TCustomLMItemInfo* Source) override;
  using TLMRectItemInfo::Assign;
  TLMRawByteString SaveLMFHeaderTail(TPersistent* LMData) override;
  // "nohtmlsize" and "alt" besides the rectangle's lines.
  int32_t GetLMFExtraPropertyCount() override;
  void SaveLMFExtraProperties(TStream& Stream) override;
  bool SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) override;
  bool GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value) override;
  // 200 ImageIndex (an index the image list lacks is not taken, as a file's reader refuses it).
  bool SetExtraIntPropertyEx(int32_t Prop, int32_t Value) override;
  // True when the item's image list has Index, or the item has no list.
  bool HasImageIndex(int32_t Index) const;
  bool GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) override;
  bool SetExtraStrProperty(TLMExtraItemStrProperty Prop, const TLMUnicodeString& Value) override;
  bool GetExtraStrProperty(TLMExtraItemStrProperty Prop, TLMUnicodeString& Value) override;

 protected:
  // The header and name line; WithVAlign adds the "valign" line (the hotspot stores none).
  void SaveBulletLMF(TStream& Stream, TPersistent* LMData, int32_t ParaNo,
                     const TLMRawByteString& Name, bool ForceSameAsPrev, bool WithVAlign);
  // An index read from a file: outside the list it warns, then becomes 0 or fails the record.
  bool CheckReadImageIndex(int32_t& Index, TPersistent* LMData);
};

// A bullet that is a hyperlink, showing HotImageIndex under the mouse.
class TLMHotspotItemInfo : public TLMBulletItemInfo {
  LECTARA_ITEM_CLASS(TLMHotspotItemInfo)
 public:
  explicit TLMHotspotItemInfo(TPersistent* LMData);
  TLMHotspotItemInfo(TPersistent* LMData, int32_t AImageIndex, int32_t AHotImageIndex,
                     TCustomImageList* AImageList, TLMVAlign AVAlign);

  int32_t HotImageIndex = 0;

  int32_t GetImageIndex(bool Hot) override;
  // The bullet's tail, then HotImageIndex; an older tail without it shows ImageIndex hot.
  bool ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool UTF8Strings,
                         bool& AssStyleNameUsed) override;
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
               const TLMRawByteString& Name, TLMMultiDrawItemPart* Part, bool ForceSameAsPrev,
               const TLMScreenAndDevice* PSaD) override;
  void Assign(const TCustomLMItemInfo* Source) override;
  using TLMBulletItemInfo::Assign;
  TLMRawByteString SaveLMFHeaderTail(TPersistent* LMData) override;
  void Execute(TPersistent* LMData) override;
  // 201 HotImageIndex (held as ImageIndex).
  bool SetExtraIntPropertyEx(int32_t Prop, int32_t Value) override;
  bool GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) override;
};

// One image file of an HTML export: the image (of a list, or a picture) with the back colour
// it was drawn on. Exports keep them in their bullet list so that each is saved once.
class TLMHTMLBulletInfo : public TObject {
 public:
  std::wstring FileName;
  TCustomImageList* ImageList = nullptr;  // not owned
  int32_t ImageIndex = 0;
  TColor BackColor = clNone;
  TGraphic* Graphic = nullptr;  // not owned
};

// "{\pict…}" of image Index: a device-independent bitmap with lmrtfSaveBitmapDefault, else a
// Windows metafile; nothing for no list or an index outside it.
void SaveImageListImageToRTF(TStream& Stream, TCustomImageList* ImageList, int32_t Index,
                             TLMRTFOptions RTFOptions);

// The location of the image file of image Index of ImageList (or of Graphic when ImageList is
// nullptr) drawn on BackColor: a file already saved in this export (Bullets), or a new one the
// document saves. Location stays empty when the document saves nothing.
void GetHTMLBulletImageLocation(TCustomImageList* ImageList, int32_t Index, TGraphic* Graphic,
                                std::wstring& Location, TPersistent* LMData, int32_t ItemNo,
                                const std::wstring& Path, const std::wstring& ImgSavePrefix,
                                int32_t& ImgSaveNo, TColor BackColor, TLMSaveOptions SaveOptions,
                                TLMList* Bullets);

}  // namespace lectara
