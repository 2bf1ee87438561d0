// The graphic handler: the one place that knows the kinds of pictures, makes and loads them and
// reaches into bitmaps, icons and metafiles, so that readers, writers and painters need not.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Graphics.h"

namespace lectara {

// The kind of a picture as the handler reports it.
enum TLMGraphicType : uint8_t { lmgtBitmap, lmgtIcon, lmgtMetafile, lmgtJPEG, lmgtPNG, lmgtOther };

// New graphics and bitmaps it answers belong to the caller.
class TLMGraphicHandler : public TObject {
 public:
  // Registers TPngImage as the PNG class and TJPEGImage as the JPEG class.
  TLMGraphicHandler();
  ~TLMGraphicHandler() override;
  TLMGraphicHandler(const TLMGraphicHandler&) = delete;
  TLMGraphicHandler& operator=(const TLMGraphicHandler&) = delete;

  // File extension without the dot: a WIC image's by its format, any other graphic's the one
  // registered for its class.
  virtual std::wstring GetGraphicExt(const TGraphic& Graphic);
  virtual TLMGraphicType GetGraphicType(const TGraphic& Graphic);
  // nullptr for lmgtOther.
  virtual TClass GetGraphicClassByType(TLMGraphicType Type);
  virtual bool IsTransparent(const TGraphic& Graphic);
  virtual bool IsVectorGraphic(const TGraphic& Graphic);
  virtual bool IsResizeable(const TGraphic& Graphic);
  // JPEG and PNG pictures, and those of a class registered with RegisterHTMLGraphicFormat.
  virtual bool IsHTMLGraphic(const TGraphic& Graphic);
  // "TPNGObject" (any case) is TPngImage; any other name a registered graphic class of that
  // name, never a class of another kind; nullptr for none.
  virtual TClass GetGraphicClass(std::string_view ClassName);
  // A new graphic of the class the file's extension names; nullptr when it cannot be loaded.
  virtual std::unique_ptr<TGraphic> LoadFromFile(const std::wstring& FileName);
  // Makes an icon's handle; nothing for other graphics.
  virtual void PrepareGraphic(TGraphic& Graphic);
  virtual void AfterImportGraphic(TGraphic& Graphic);
  // A palette made from LogPalette (nothing when nullptr) offered to the graphic; deleted again
  // when the graphic does not keep it. A JPEG image is switched to 8-bit pixels first.
  virtual void SetPalette(TGraphic& Graphic, const LOGPALETTE* LogPalette);
  virtual void RegisterPngGraphic(TClass GraphicClass);
  virtual HICON GetIconHandle(TGraphic& Graphic);
  virtual HENHMETAFILE GetMetafileHandle(TGraphic& Graphic);
  // A Windows metafile without a resolution gets 1440 units per inch.
  virtual void AfterLoadMetafile(TGraphic& Graphic);
  // 0.01 mm; (0, 0) for a graphic that is no metafile.
  virtual TSize GetMetafileMMSize(TGraphic& Graphic);
  virtual bool IsEnhancedMetafile(TGraphic& Graphic);
  virtual void SetMetafileEnhanced(TGraphic& Graphic, bool Enhanced);
  virtual void SetMetafileHandle(TGraphic& Graphic, HENHMETAFILE Handle);
  virtual void SetBitmapHandle(TGraphic& Graphic, HBITMAP Handle);
  // Bytes from one row of a bitmap's saved pixels to the next; 0 for other graphics.
  virtual int GetBitmapScanLineWidth(TGraphic& Graphic);
  virtual TCanvas* GetBitmapCanvas(TGraphic& Graphic);
  virtual bool IsJpegClassAssigned();
  virtual void RegisterJpegGraphic(TClass GraphicClass);
  virtual bool CanConvertIconToPng();
  // A PNG of the icon's first image, its alpha from the colour bitmap's alpha bytes or, when
  // they are all 0, from the mask; nullptr for no icon or on any failure.
  virtual std::unique_ptr<TGraphic> IconToPng(TGraphic& Graphic);
  // A PNG of a bitmap (through the PNG class) or of an icon (IconToPng), for exports whose
  // readers take PNG best; nullptr for other graphics and when none can be made.
  std::unique_ptr<TGraphic> ToPng(TGraphic& Graphic);

  std::unique_ptr<TGraphic> CreateGraphic(TClass GraphicClass);
  // nullptr when the type has no class.
  std::unique_ptr<TGraphic> CreateGraphicByType(TLMGraphicType Type);
  void RegisterHTMLGraphicFormat(TClass GraphicClass);
  bool IsPngClassAssigned() const { return FPngGraphicClass != nullptr; }
  // Assigns the graphic to the bitmap; when there is no conversion the bitmap gets the
  // graphic's size, is filled white and the graphic is drawn on it at (0, 0).
  void AssignToBitmap(TGraphic& Graphic, TBitmap& Bitmap);
  std::unique_ptr<TBitmap> ToBitmap(TGraphic& Graphic);
  // The one bitmap an enhanced metafile holds, or nullptr (another drawing record, a second
  // bitmap, no metafile, damaged records).
  std::unique_ptr<TBitmap> ExtractBitmapFromMetafile(TGraphic& Graphic);

 private:
  std::vector<TClass> FHTMLGraphicFormats;
  TClass FPngGraphicClass = nullptr;
  TClass FJpegGraphicClass = nullptr;
};

// Created by the document layer's start-up step and freed by its shut-down; nullptr outside.
extern TLMGraphicHandler* GlobalGraphicHandler;

// The start-up work: the handler, the platform's graphic classes in the class registry, PNG
// allowed in HTML; and its undoing.
void CreateGlobalGraphicHandler();
void FreeGlobalGraphicHandler();
// Registers TGIFImage, also as a graphic class allowed in HTML.
void RegisterGIFGraphic();

}  // namespace lectara
