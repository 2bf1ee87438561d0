// The graphic handler and its one global instance.
#include "document/LMGrHandler.h"

#include <algorithm>
#include <cstring>

#include "platform/Imaging.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.h"

namespace lectara {

// Identifies, creates, loads and converts graphics for the rest of the program through one shared
// handler object. Most methods look at the runtime class of the graphic they are given and answer
// null, zero or false, or do nothing, when it does not fit. Creation by type goes from
// GetGraphicClassByType to CreateGraphic, using the PNG and JPEG classes registered in the
// handler. Conversions build new objects that the caller owns. CreateGlobalGraphicHandler sets
// this pointer and has to run before RegisterGIFGraphic if GIF is to count as an HTML format.
TLMGraphicHandler* GlobalGraphicHandler = nullptr;

namespace {

const TWICImage* AsWICImage(const TGraphic& g) { return dynamic_cast<const TWICImage*>(&g); }

// A null class matches nothing, so a registered class that has not been set can be passed in
// without a test.
bool Is(const TGraphic& g, TClass cls) { return cls && g.InheritsFrom(cls); }

// State of one enumeration of ExtractBitmapFromMetafile.
struct TExtractState {
  TLMGraphicHandler* Handler = nullptr;
  // Borrowed from ExtractBitmapFromMetafile, which keeps the device context alive during the
  // enumeration.
  HDC DC = nullptr;
  // Filled by the first bits record. That it is no longer null is how ExtractProc recognises a
  // second one.
  std::unique_ptr<TBitmap> Bitmap;
  // Set whenever the callback stops early. The caller tests this flag and ignores the result of
  // the enumeration call.
  bool Failed = false;
};

// The device-dependent bitmap of a bits record, after checking that the header and bits it
// points to lie inside the record and are as large as the header says.
HBITMAP BitmapOfRecord(HDC dc, const ENHMETARECORD* record) {
  const auto* base = reinterpret_cast<const uint8_t*>(record);
  const size_t size = record->nSize;
  DWORD offBmi, cbBmi, offBits, cbBits;
  if (record->iType == EMR_STRETCHDIBITS) {
    // The fixed part of the record must be present before its offset and size fields can be read.
    if (size < sizeof(EMRSTRETCHDIBITS)) return nullptr;
    const auto* r = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
    offBmi = r->offBmiSrc, cbBmi = r->cbBmiSrc, offBits = r->offBitsSrc, cbBits = r->cbBitsSrc;
  } else {
    if (size < sizeof(EMRSETDIBITSTODEVICE)) return nullptr;
    const auto* r = reinterpret_cast<const EMRSETDIBITSTODEVICE*>(record);
    offBmi = r->offBmiSrc, cbBmi = r->cbBmiSrc, offBits = r->offBitsSrc, cbBits = r->cbBitsSrc;
  }
  // Written with a subtraction because off + count could wrap around in 32 bits. With size 100,
  // off 90 and count 20, the second test is 20 <= 10, and the range is refused.
  auto inside = [size](DWORD off, DWORD count) { return off <= size && count <= size - off; };
  if (cbBmi < sizeof(BITMAPINFOHEADER) || !inside(offBmi, cbBmi) || !inside(offBits, cbBits))
    return nullptr;
  // Copied so that the header is aligned and the colour table is never read past the record.
  std::vector<uint8_t> info(
      std::max<size_t>(cbBmi, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)));
  // The buffer is zero-filled and holds at least 40 + 256 * 4 = 1064 bytes, so colour entries
  // absent from the record read as black.
  std::memcpy(info.data(), base + offBmi, cbBmi);
  auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  // A negative height marks a top-down bitmap. It is widened to 64 bits before the sign change,
  // because the smallest 32-bit value has no positive counterpart.
  const int64_t width = bih->biWidth,
                height = bih->biHeight < 0 ? -int64_t{bih->biHeight} : bih->biHeight;
  if (width <= 0 || height <= 0 || bih->biPlanes != 1) return nullptr;
  if (bih->biCompression == BI_RGB || bih->biCompression == BI_BITFIELDS) {
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes. A bit count of 0 gives a stride of 0, which is refused below.
    const uint64_t stride = (static_cast<uint64_t>(width) * bih->biBitCount + 31) / 32 * 4;
    // Dividing avoids an overflowing product. With stride 16 and height 10, 159 bytes give 15 and
    // fail, while 160 give 16 and pass.
    if (stride == 0 || stride > cbBits / static_cast<uint64_t>(height)) return nullptr;
  } else if (bih->biCompression == BI_RLE8 || bih->biCompression == BI_RLE4) {
    // Run-length rows have no fixed size, so the header has to state the total, and that total
    // must fit the bits present.
    if (bih->biSizeImage == 0 || bih->biSizeImage > cbBits) return nullptr;
  } else {
    return nullptr;
  }
  // The result may be null if GDI refuses. Otherwise the new handle belongs to the caller.
  return ::CreateDIBitmap(dc, bih, CBM_INIT, base + offBits, reinterpret_cast<BITMAPINFO*>(bih),
                          DIB_RGB_COLORS);
}

// Accepts a metafile that is little more than a wrapper around one bitmap. Set-up records are
// passed over, the single bits record is turned into a bitmap, and any record not listed ends the
// search as a failure. Returning 1 continues the enumeration and 0 stops it.
int CALLBACK ExtractProc(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
  auto& state = *reinterpret_cast<TExtractState*>(data);
  switch (record->iType) {
    case EMR_HEADER:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_EOF:
    case EMR_SETMAPMODE:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_SAVEDC:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_SELECTPALETTE:
    case EMR_GDICOMMENT:
    case EMR_EXTSELECTCLIPRGN:
    case EMR_BITBLT:
    case EMR_SETICMMODE:
      return 1;
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS:
      if (!state.Bitmap) {
        try {
          // The cast relies on GetGraphicClassByType mapping lmgtBitmap to TBitmap.
          state.Bitmap.reset(
              static_cast<TBitmap*>(state.Handler->CreateGraphicByType(lmgtBitmap).release()));
          HBITMAP h = BitmapOfRecord(state.DC, record);
          if (!h) {
            state.Failed = true;
            return 0;
          }
          state.Handler->SetBitmapHandle(*state.Bitmap, h);
          return 1;
        } catch (...) {
          // An exception must not travel through the GDI code that called this function, so it is
          // turned into the flag.
          state.Failed = true;
          return 0;
        }
      }
      // A second bits record arrives here: two images cannot be returned as one bitmap, so it
      // counts as a failure.
      [[fallthrough]];
    default:
      state.Failed = true;
      return 0;
  }
}

}  // namespace

// Presets the two replaceable classes. A later register call overrides them for
// GetGraphicClassByType and so for CreateGraphicByType.
TLMGraphicHandler::TLMGraphicHandler() {
  RegisterPngGraphic(TPngImage::StaticClass());
  RegisterJpegGraphic(TJPEGImage::StaticClass());
}

TLMGraphicHandler::~TLMGraphicHandler() = default;

std::wstring TLMGraphicHandler::GetGraphicExt(const TGraphic& Graphic) {
  // One WIC class holds many formats, so its class says nothing about the extension and the format
  // inside is asked first. Formats not listed fall back to the extension of the class.
  if (const TWICImage* wic = AsWICImage(Graphic)) {
    switch (wic->GetImageFormat()) {
      case TWICImageFormat::wifBmp:
        return L"bmp";
      case TWICImageFormat::wifPng:
        return L"png";
      case TWICImageFormat::wifJpeg:
        return L"jpg";
      case TWICImageFormat::wifGif:
        return L"gif";
      case TWICImageFormat::wifTiff:
        return L"tif";
      default:
        break;
    }
  }
  return GraphicExtension(Graphic.ClassType());
}

TLMGraphicType TLMGraphicHandler::GetGraphicType(const TGraphic& Graphic) {
  if (const TWICImage* wic = AsWICImage(Graphic)) {
    switch (wic->GetImageFormat()) {
      case TWICImageFormat::wifBmp:
        return lmgtBitmap;
      case TWICImageFormat::wifPng:
        return lmgtPNG;
      case TWICImageFormat::wifJpeg:
        return lmgtJPEG;
      default:
        // GIF and TIFF held in a WIC image count as other, although GetGraphicExt names them.
        return lmgtOther;
    }
  }
  if (Is(Graphic, TBitmap::StaticClass())) return lmgtBitmap;
  if (Is(Graphic, TIcon::StaticClass())) return lmgtIcon;
  if (Is(Graphic, TMetafile::StaticClass())) return lmgtMetafile;
  if (Is(Graphic, TJPEGImage::StaticClass())) return lmgtJPEG;
  // Checks the built-in class as well as the registered one, so PNG images are still recognised
  // after another class has been registered.
  if (Is(Graphic, TPngImage::StaticClass()) || Is(Graphic, FPngGraphicClass)) return lmgtPNG;
  return lmgtOther;
}

// Null means that the type has no class here, or that the registered PNG or JPEG class is null.
// CreateGraphicByType passes this on as a null graphic.
TClass TLMGraphicHandler::GetGraphicClassByType(TLMGraphicType Type) {
  switch (Type) {
    case lmgtBitmap:
      return TBitmap::StaticClass();
    case lmgtIcon:
      return TIcon::StaticClass();
    case lmgtMetafile:
      return TMetafile::StaticClass();
    case lmgtJPEG:
      return FJpegGraphicClass;
    case lmgtPNG:
      return FPngGraphicClass;
    default:
      return nullptr;
  }
}

bool TLMGraphicHandler::IsTransparent(const TGraphic& Graphic) {
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&Graphic)) return bitmap->GetTransparent();
  if (Is(Graphic, TJPEGImage::StaticClass())) return false;
  if (const TWICImage* wic = AsWICImage(Graphic)) {
    const TWICImageFormat f = wic->GetImageFormat();
    return f != TWICImageFormat::wifJpeg && f != TWICImageFormat::wifTiff;
  }
  // A class not recognised above counts as transparent, so callers cannot assume that it covers
  // its background.
  return true;
}

bool TLMGraphicHandler::IsVectorGraphic(const TGraphic& Graphic) {
  return GetGraphicType(Graphic) == lmgtMetafile;
}

bool TLMGraphicHandler::IsResizeable(const TGraphic& Graphic) {
  return !Is(Graphic, TIcon::StaticClass());
}

bool TLMGraphicHandler::IsHTMLGraphic(const TGraphic& Graphic) {
  const TLMGraphicType type = GetGraphicType(Graphic);
  if (type == lmgtJPEG || type == lmgtPNG) return true;
  // Compares exact classes: a class derived from a registered one is not found. JPEG and PNG, also
  // inside a WIC image, were already accepted by type.
  return std::find(FHTMLGraphicFormats.begin(), FHTMLGraphicFormats.end(), Graphic.ClassType()) !=
         FHTMLGraphicFormats.end();
}

TClass TLMGraphicHandler::GetGraphicClass(std::string_view ClassName) {
  // This name, in any letter case, is an alias for TPngImage. Other names are looked up among the
  // registered graphic classes.
  if (SameText(ClassName, std::string_view("TPNGObject"))) return TPngImage::StaticClass();
  return lectara::GetClass(ClassName, TClassKind::ckGraphic);
}

std::unique_ptr<TGraphic> TLMGraphicHandler::LoadFromFile(const std::wstring& FileName) {
  try {
    TPicture picture;
    picture.LoadFromFile(FileName);
    const TGraphic* loaded = picture.GetGraphic();
    if (!loaded) return nullptr;
    // The loaded graphic belongs to the local picture and goes away with it, so the caller gets a
    // copy of the same class. Any failure on the way gives null.
    std::unique_ptr<TGraphic> graphic = CreateGraphic(loaded->ClassType());
    graphic->Assign(loaded);
    if (Is(*graphic, TMetafile::StaticClass())) AfterLoadMetafile(*graphic);
    return graphic;
  } catch (...) {
    return nullptr;
  }
}

void TLMGraphicHandler::PrepareGraphic(TGraphic& Graphic) {
  // Called only for its effect on the icon; the returned handle is dropped.
  if (auto* icon = dynamic_cast<TIcon*>(&Graphic)) icon->GetHandle();
}

void TLMGraphicHandler::AfterImportGraphic(TGraphic&) {}

void TLMGraphicHandler::SetPalette(TGraphic& Graphic, const LOGPALETTE* LogPalette) {
  if (!LogPalette) return;
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(&Graphic))
    jpeg->SetPixelFormat(TJPEGPixelFormat::jf8Bit);
  HPALETTE palette = ::CreatePalette(LogPalette);
  if (!palette) return;
  Graphic.SetPalette(palette);
  // If the graphic did not take this very palette, it is still owned here and has to be deleted,
  // or the GDI object would leak.
  if (Graphic.GetPalette() != palette) ::DeleteObject(palette);
}

void TLMGraphicHandler::RegisterPngGraphic(TClass GraphicClass) { FPngGraphicClass = GraphicClass; }

HICON TLMGraphicHandler::GetIconHandle(TGraphic& Graphic) {
  auto* icon = dynamic_cast<TIcon*>(&Graphic);
  return icon ? icon->GetHandle() : nullptr;
}

HENHMETAFILE TLMGraphicHandler::GetMetafileHandle(TGraphic& Graphic) {
  auto* metafile = dynamic_cast<TMetafile*>(&Graphic);
  return metafile ? metafile->GetHandle() : nullptr;
}

void TLMGraphicHandler::AfterLoadMetafile(TGraphic& Graphic) {
  auto* metafile = dynamic_cast<TMetafile*>(&Graphic);
  // A Windows metafile without a units-per-inch value has no physical size. With 1440 units an
  // inch, a width of 2880 units means two inches.
  if (metafile && !metafile->GetEnhanced() && metafile->GetInch() == 0) metafile->SetInch(1440);
}

TSize TLMGraphicHandler::GetMetafileMMSize(TGraphic& Graphic) {
  auto* metafile = dynamic_cast<TMetafile*>(&Graphic);
  return metafile ? TSize{metafile->GetMMWidth(), metafile->GetMMHeight()} : TSize{0, 0};
}

bool TLMGraphicHandler::IsEnhancedMetafile(TGraphic& Graphic) {
  auto* metafile = dynamic_cast<TMetafile*>(&Graphic);
  return metafile && metafile->GetEnhanced();
}

void TLMGraphicHandler::SetMetafileEnhanced(TGraphic& Graphic, bool Enhanced) {
  if (auto* metafile = dynamic_cast<TMetafile*>(&Graphic)) metafile->SetEnhanced(Enhanced);
}

void TLMGraphicHandler::SetMetafileHandle(TGraphic& Graphic, HENHMETAFILE Handle) {
  if (auto* metafile = dynamic_cast<TMetafile*>(&Graphic)) metafile->SetHandle(Handle);
}

void TLMGraphicHandler::SetBitmapHandle(TGraphic& Graphic, HBITMAP Handle) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(&Graphic)) bitmap->SetHandle(Handle);
}

int TLMGraphicHandler::GetBitmapScanLineWidth(TGraphic& Graphic) {
  auto* bitmap = dynamic_cast<TBitmap*>(&Graphic);
  if (!bitmap || bitmap->GetEmpty()) return 0;
  // Also for a bitmap of one row: its width in pixels would not be the row's bytes. A device
  // bitmap is saved with 32 bits a pixel.
  const int width = bitmap->GetScanLineWidth();
  // For a device bitmap 10 pixels wide this gives 40 bytes.
  return width > 0 ? width : bitmap->GetWidth() * 4;
}

TCanvas* TLMGraphicHandler::GetBitmapCanvas(TGraphic& Graphic) {
  auto* bitmap = dynamic_cast<TBitmap*>(&Graphic);
  return bitmap ? &bitmap->GetCanvas() : nullptr;
}

bool TLMGraphicHandler::IsJpegClassAssigned() { return FJpegGraphicClass != nullptr; }

void TLMGraphicHandler::RegisterJpegGraphic(TClass GraphicClass) {
  FJpegGraphicClass = GraphicClass;
}

bool TLMGraphicHandler::CanConvertIconToPng() { return true; }

std::unique_ptr<TGraphic> TLMGraphicHandler::IconToPng(TGraphic& Graphic) {
  try {
    HICON icon = GetIconHandle(Graphic);
    if (!icon) return nullptr;
    auto png = std::make_unique<TPngImage>();
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info)) return nullptr;
    // GetIconInfo makes both bitmaps for the caller, who must free them.
    TGdiObjectHandle<HBITMAP> colorHandle(info.hbmColor), maskHandle(info.hbmMask);
    TBitmap color, mask;
    // Release hands each handle from its guard to the bitmap, so that the two do not both free it.
    color.SetHandle(colorHandle.Release());
    mask.SetHandle(maskHandle.Release());
    if (color.GetEmpty()) return nullptr;  // a monochrome icon: no colour bitmap
    // Fixes the layout at 4 bytes a pixel with alpha in the fourth, which the loops below index
    // directly.
    color.SetPixelFormat(TPixelFormat::pf32bit);
    color.SetTransparent(false);
    png->Assign(&color);
    const int w = color.GetWidth(), h = color.GetHeight();
    // An icon without an alpha channel has zero in every fourth byte. Using those as alpha would
    // make the whole image invisible, so in that case the mask decides.
    bool anyAlpha = false;
    for (int y = 0; y < h && !anyAlpha; ++y) {
      const auto* row = static_cast<const uint8_t*>(color.GetScanLine(y));
      for (int x = 0; x < w && !anyAlpha; ++x) anyAlpha = row[x * 4 + 3] != 0;
    }
    // One byte a pixel, row by row: with w = 32, the pixel at x = 5, y = 2 is entry 69. All
    // entries start at 0, which is fully transparent.
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (anyAlpha) {
      for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(color.GetScanLine(y));
        for (int x = 0; x < w; ++x)
          alpha[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
              row[x * 4 + 3];
      }
    } else {
      // Black in the mask is opaque, white transparent.
      mask.SetPixelFormat(TPixelFormat::pf24bit);
      // The mask may be smaller than the colour bitmap. Pixels outside it keep alpha 0.
      for (int y = 0; y < h && y < mask.GetHeight(); ++y) {
        const auto* row = static_cast<const uint8_t*>(mask.GetScanLine(y));
        for (int x = 0; x < w && x < mask.GetWidth(); ++x)
          alpha[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
              static_cast<uint8_t>(255 - row[x * 3]);
      }
    }
    // Must follow the Assign above, which gives the PNG the size that the alpha values are laid
    // out for.
    png->SetAlphaChannel(alpha);
    return png;
  } catch (...) {
    return nullptr;
  }
}

// Only icons and bitmaps convert; other types give null. Icon failures also give null, but a
// bitmap that cannot be assigned raises an exception to the caller.
std::unique_ptr<TGraphic> TLMGraphicHandler::ToPng(TGraphic& Graphic) {
  const TLMGraphicType type = GetGraphicType(Graphic);
  if (type == lmgtIcon) return IconToPng(Graphic);
  // A WIC image that holds BMP data also has the type lmgtBitmap, so passing this test does not
  // mean that Graphic is a TBitmap.
  if (type != lmgtBitmap || !IsPngClassAssigned()) return nullptr;
  std::unique_ptr<TGraphic> png = CreateGraphicByType(lmgtPNG);
  if (!png) return nullptr;
  try {
    png->Assign(&Graphic);
  } catch (const Exception&) {
    // A bitmap-like class the PNG cannot take goes through a plain bitmap; a plain bitmap
    // that fails has nothing else to offer.
    if (dynamic_cast<TBitmap*>(&Graphic)) throw;
    std::unique_ptr<TBitmap> bmp = ToBitmap(Graphic);
    png->Assign(bmp.get());
  }
  return png;
}

std::unique_ptr<TGraphic> TLMGraphicHandler::CreateGraphic(TClass GraphicClass) {
  return NewGraphic(GraphicClass);
}

std::unique_ptr<TGraphic> TLMGraphicHandler::CreateGraphicByType(TLMGraphicType Type) {
  TClass cls = GetGraphicClassByType(Type);
  return cls ? CreateGraphic(cls) : nullptr;
}

void TLMGraphicHandler::RegisterHTMLGraphicFormat(TClass GraphicClass) {
  if (std::find(FHTMLGraphicFormats.begin(), FHTMLGraphicFormats.end(), GraphicClass) ==
      FHTMLGraphicFormats.end())
    FHTMLGraphicFormats.push_back(GraphicClass);
}

void TLMGraphicHandler::AssignToBitmap(TGraphic& Graphic, TBitmap& Bitmap) {
  try {
    Bitmap.Assign(&Graphic);
  } catch (const std::exception&) {
    // Whatever stopped the conversion (no converter, a refused allocation, a failing codec),
    // drawing the graphic is the way left.
    Bitmap.SetSize(Graphic.GetWidth(), Graphic.GetHeight());
    TCanvas& canvas = Bitmap.GetCanvas();
    canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
    // White goes down first because the graphic may leave parts of the bitmap undrawn. Exceptions
    // raised while drawing pass to the caller.
    canvas.GetBrush().SetColor(static_cast<TColor>(0xFFFFFF));
    canvas.FillRect(Rect(0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()));
    canvas.Draw(0, 0, Graphic);
  }
}

std::unique_ptr<TBitmap> TLMGraphicHandler::ToBitmap(TGraphic& Graphic) {
  auto bitmap = std::make_unique<TBitmap>();
  AssignToBitmap(Graphic, *bitmap);
  return bitmap;
}

std::unique_ptr<TBitmap> TLMGraphicHandler::ExtractBitmapFromMetafile(TGraphic& Graphic) {
  HENHMETAFILE metafile = GetMetafileHandle(Graphic);
  if (!metafile) return nullptr;
  TWindowDC screen;
  TExtractState state;
  state.Handler = this;
  state.DC = screen.Get();
  const RECT bounds{0, 0, Graphic.GetWidth(), Graphic.GetHeight()};
  ::EnumEnhMetaFile(screen.Get(), metafile, ExtractProc, &state, &bounds);
  if (state.Failed) return nullptr;
  // Still null when the metafile held no bits record at all, so null covers that case as well as
  // failure.
  return std::move(state.Bitmap);
}

// ---- Start-up ----

void CreateGlobalGraphicHandler() {
  // The new handler is complete before the old one is deleted, so an exception during set-up
  // leaves the global pointer as it was. Classes registered on the old handler are not carried
  // over.
  auto handler = std::make_unique<TLMGraphicHandler>();
  handler->RegisterHTMLGraphicFormat(TPngImage::StaticClass());
  RegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                   TWICImage::StaticClass(), TJPEGImage::StaticClass(), TPngImage::StaticClass()});
  delete GlobalGraphicHandler;
  GlobalGraphicHandler = handler.release();
}

void FreeGlobalGraphicHandler() {
  delete GlobalGraphicHandler;
  // Cleared so that later null tests hold and a second call does nothing.
  GlobalGraphicHandler = nullptr;
}

void RegisterGIFGraphic() {
  RegisterClass(TGIFImage::StaticClass());
  // Without a handler, GIF is registered by class name only. A handler created afterwards does not
  // list it as an HTML format until this function runs again.
  if (GlobalGraphicHandler)
    GlobalGraphicHandler->RegisterHTMLGraphicFormat(TGIFImage::StaticClass());
}

}  // namespace lectara
