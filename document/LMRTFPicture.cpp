// The RTF picture writer: scale and goal size, the picture type chosen from the picture and
// the RTF options, conversions to bitmap, PNG or metafile, and the data as hex or binary.
#include "document/LMRTFPicture.h"

#include <algorithm>
#include <memory>
#include <string>

#include "document/LMFMisc.h"
#include "document/LMGrHandler.h"
#include "document/LMItem.Picture.h"
#include "document/LMPictureCheck.h"
#include "foundation/LMFuncs.Units.h"
#include "platform/Format.h"

namespace lectara {

namespace {

void Write(TStream& Stream, std::string_view s) { WriteLMFText(Stream, s); }

TLMAnsiString Num(int64_t v) { return std::to_string(v); }

void WriteBitmapForm(TStream& Stream, TGraphic& G, TLMRTFOptions Options) {
  std::unique_ptr<TBitmap> converted;
  TBitmap* bmp = dynamic_cast<TBitmap*>(&G);
  if (!bmp) {
    converted = GlobalGraphicHandler->ToBitmap(G);
    bmp = converted.get();
  }
  if (!bmp) return;
  Write(Stream, "\\dibitmap0\\wbmwidthbytes" +
                    Num(GlobalGraphicHandler->GetBitmapScanLineWidth(*bmp)) + "\\picw" +
                    Num(bmp->GetWidth()) + "\\pich" + Num(bmp->GetHeight()) + " ");
  // From the bitmap information header on: the file header stays out.
  WritePictureData(Stream, *bmp, 14, Options);
}

void WritePngForm(TStream& Stream, TGraphic& G, TLMRTFOptions Options) {
  std::unique_ptr<TGraphic> png = GlobalGraphicHandler->CreateGraphicByType(lmgtPNG);
  if (!png) return;
  try {
    png->Assign(&G);
  } catch (...) {
    if (dynamic_cast<TBitmap*>(&G)) throw;
    std::unique_ptr<TBitmap> bmp = GlobalGraphicHandler->ToBitmap(G);
    if (!bmp) throw;
    png->Assign(bmp.get());
  }
  Write(Stream, "\\pngblip\\picw" + Num(png->GetWidth()) + "\\pich" + Num(png->GetHeight()) + " ");
  WritePictureData(Stream, *png, 0, Options);
}

void WriteWmf(TStream& Stream, TGraphic& G, TLMRTFOptions Options) {
  const TSize mm = GlobalGraphicHandler->GetMetafileMMSize(G);
  Write(Stream, "\\wmetafile8\\picw" + Num(mm.cx) + "\\pich" + Num(mm.cy) + " ");
  // The placeable-metafile header stays out.
  WritePictureData(Stream, G, 22, Options);
}

bool PngWanted(TLMRTFOptions Options) {
  return Options.Contains(lmrtfPNGInsteadOfBitmap) && GlobalGraphicHandler->IsPngClassAssigned();
}

// Pictures RTF carries as they are (without an animator): a bitmap in the bitmap form, a
// metafile in its own kind, a JPEG or PNG with its option.
bool IsWrittenAsItIs(TGraphic& G, TLMRTFOptions Options) {
  switch (GlobalGraphicHandler->GetGraphicType(G)) {
    case lmgtBitmap:
      return dynamic_cast<TBitmap*>(&G) && !PngWanted(Options);
    case lmgtMetafile:
      return !GlobalGraphicHandler->IsEnhancedMetafile(G) ||
             !Options.Contains(lmrtfSaveEMFAsWMF);
    case lmgtJPEG:
      return Options.Contains(lmrtfSaveJpegAsJpeg);
    case lmgtPNG:
      return Options.Contains(lmrtfSavePngAsPng);
    default:
      return false;
  }
}

// Pictures RTF cannot carry as they are: drawn into a metafile or a bitmap.
void WriteConverted(TStream& Stream, TGraphic& G, TLMGraphicType T, TLMRTFOptions Options,
                    ILMPictureAnimator* Animator) {
  const TSize size = Animator ? Animator->GetExportImageSize() : TSize{G.GetWidth(), G.GetHeight()};
  if (!Options.Contains(lmrtfSaveBitmapDefault) && T != lmgtBitmap) {
    TMetafile mf;
    mf.SetSize(size.cx, size.cy);
    {
      TMetafileCanvas canvas(mf, nullptr);
      if (Animator)
        Animator->DrawForExport(canvas);
      else
        canvas.Draw(0, 0, G);
    }
    if (Options.Contains(lmrtfSaveEMFDefault)) {
      GlobalGraphicHandler->SetMetafileEnhanced(mf, true);
      const TSize mm = GlobalGraphicHandler->GetMetafileMMSize(mf);
      Write(Stream, "\\emfblip\\picw" + Num(mm.cx) + "\\pich" + Num(mm.cy) + " ");
      WritePictureData(Stream, mf, 0, Options);
    } else {
      GlobalGraphicHandler->SetMetafileEnhanced(mf, false);
      Write(Stream,
            "\\wmetafile1\\picw" + Num(mf.GetWidth()) + "\\pich" + Num(mf.GetHeight()) + " ");
      WritePictureData(Stream, mf, 22, Options);
    }
    return;
  }
  auto bmp = std::make_unique<TBitmap>();
  if (Animator) {
    bmp->SetSize(size.cx, size.cy);
    Animator->DrawForExport(bmp->GetCanvas());
  } else {
    GlobalGraphicHandler->AssignToBitmap(G, *bmp);
  }
  if (PngWanted(Options))
    WritePngForm(Stream, *bmp, Options);
  else
    WriteBitmapForm(Stream, *bmp, Options);
}

}  // namespace

void WritePictureData(TStream& Stream, TGraphic& Graphic, size_t Skip, TLMRTFOptions RTFOptions) {
  if (RTFOptions.Contains(lmrtfSavePicturesBinary)) {
    const TLMRawByteString bytes = GraphicToBytes(Graphic);
    if (bytes.size() <= Skip) return;
    Write(Stream, "{\\bin" + Num(static_cast<int64_t>(bytes.size() - Skip)) + " ");
    Write(Stream, std::string_view(bytes).substr(Skip));
    Write(Stream, "}");
  } else {
    const TLMAnsiString hex = GraphicToHex(Graphic);
    if (hex.size() > 2 * Skip) Write(Stream, std::string_view(hex).substr(2 * Skip));
  }
}

void WriteRTFPicture(TStream& Stream, TLMStyle* LMStyle, TGraphic* Graphic,
                     TLMStyleLength ImageWidth, TLMStyleLength ImageHeight,
                     TLMRTFOptions RTFOptions, ILMPictureAnimator* Animator) {
  if (!Graphic || !GlobalGraphicHandler) return;
  // An empty metafile (its data was missing) plays and converts to nothing, and has no size: it
  // is written as an empty picture of its kind without one, which a reader takes for an empty
  // picture (a metafile of size 0 stands for one the writer could not keep, and is dropped).
  if (Graphic->GetEmpty() && GlobalGraphicHandler->GetGraphicType(*Graphic) == lmgtMetafile) {
    Write(Stream, GlobalGraphicHandler->IsEnhancedMetafile(*Graphic) ? "{\\pict\\emfblip}"
                                                                     : "{\\pict\\wmetafile8}");
    return;
  }
  // A refused metafile, or a picture that must be converted and is too large to become a
  // bitmap, goes out as the invalid picture: the one thing RTF readers will always show. A
  // picture written as it is needs no bitmap, whatever its size.
  std::unique_ptr<TGraphic> substitute;
  TGraphic* G = Graphic;
  if (!IsPlayableGraphic(*G) ||
      (!Animator && !IsWrittenAsItIs(*G, RTFOptions) && !IsConvertibleGraphic(*G))) {
    if (!LMStyle || !LMStyle->GetInvalidPicture().GetGraphic()) return;
    substitute =
        GlobalGraphicHandler->CreateGraphic(LMStyle->GetInvalidPicture().GetGraphic()->ClassType());
    if (!substitute) return;
    substitute->Assign(LMStyle->GetInvalidPicture().GetGraphic());
    G = substitute.get();
    Animator = nullptr;
  }
  const TLMGraphicType T = GlobalGraphicHandler->GetGraphicType(*G);
  const bool enhanced = T == lmgtMetafile && GlobalGraphicHandler->IsEnhancedMetafile(*G);
  Write(Stream, "{\\pict");
  int64_t goalW, goalH;
  if (Animator && Animator->ExportIgnoresScale()) {
    const TSize size = Animator->GetExportImageSize();
    goalW = TLMStyle::PixelsToTwips(size.cx);
    goalH = TLMStyle::PixelsToTwips(size.cy);
  } else {
    const bool mmSized = T == lmgtMetafile && (!enhanced || RTFOptions.Contains(lmrtfSaveEMFAsWMF));
    int64_t natW, natH;
    int64_t shownW = ImageWidth, shownH = ImageHeight;
    if (mmSized) {
      // A side of some size under half a millimetre counts as one: a goal of 0 is no goal to a
      // reader (for either side), which then scales the picture's own size by a scale worked
      // out against whole millimetres, and the picture would grow on every load and save.
      const TSize mm = GlobalGraphicHandler->GetMetafileMMSize(*G);
      const auto wholeMM = [](int32_t hundredths) {
        const int32_t rounded = RoundToInt32(hundredths / 100.0);
        return static_cast<double>(hundredths > 0 ? std::max(rounded, 1) : rounded);
      };
      const double wmm = wholeMM(mm.cx), hmm = wholeMM(mm.cy);
      natW = TLMStyle::LMUnitsToUnitsEx(wmm, TLMUnits::lmuMillimeters,
                                        LMStyle ? LMStyle->Units : lmstuPixels);
      natH = TLMStyle::LMUnitsToUnitsEx(hmm, TLMUnits::lmuMillimeters,
                                        LMStyle ? LMStyle->Units : lmstuPixels);
      goalW = TLMStyle::LMUnitsToUnitsEx(wmm, TLMUnits::lmuMillimeters, lmstuTwips);
      goalH = TLMStyle::LMUnitsToUnitsEx(hmm, TLMUnits::lmuMillimeters, lmstuTwips);
      // A side shown at its own size that is not a whole number of millimetres is written as
      // scaled to it: with no scale, readers show it at the whole millimetres of its goal.
      const auto keepOwn = [LMStyle](int64_t& Shown, int32_t OwnPixels, int64_t Natural) {
        const int64_t own = LMStyle ? LMStyle->PixelsToUnits(OwnPixels) : OwnPixels;
        if (Shown <= 0 && own > 0 && own != Natural) Shown = own;
      };
      keepOwn(shownW, G->GetWidth(), natW);
      keepOwn(shownH, G->GetHeight(), natH);
    } else {
      natW = LMStyle ? LMStyle->PixelsToUnits(G->GetWidth()) : G->GetWidth();
      natH = LMStyle ? LMStyle->PixelsToUnits(G->GetHeight()) : G->GetHeight();
      goalW = TLMStyle::PixelsToTwips(G->GetWidth());
      goalH = TLMStyle::PixelsToTwips(G->GetHeight());
    }
    if (!substitute) {
      auto scale = [](int64_t shown, int64_t natural) {
        const int64_t s = RoundToInt32(static_cast<double>(shown) * 100.0 / natural);
        return s == 0 ? int64_t(1) : s;
      };
      if (shownW > 0 && natW > 0) Write(Stream, "\\picscalex" + Num(scale(shownW, natW)));
      if (shownH > 0 && natH > 0) Write(Stream, "\\picscaley" + Num(scale(shownH, natH)));
    }
  }
  Write(Stream, "\\picwgoal" + Num(goalW) + "\\pichgoal" + Num(goalH));

  if (T == lmgtBitmap && !Animator) {
    if (PngWanted(RTFOptions))
      WritePngForm(Stream, *G, RTFOptions);
    else
      WriteBitmapForm(Stream, *G, RTFOptions);
  } else if (T == lmgtMetafile && !Animator) {
    if (!enhanced) {
      WriteWmf(Stream, *G, RTFOptions);
    } else if (RTFOptions.Contains(lmrtfSaveEMFAsWMF)) {
      std::unique_ptr<TGraphic> wmf = GlobalGraphicHandler->CreateGraphicByType(lmgtMetafile);
      wmf->Assign(G);
      GlobalGraphicHandler->SetMetafileEnhanced(*wmf, false);
      WriteWmf(Stream, *wmf, RTFOptions);
    } else {
      const TSize mm = GlobalGraphicHandler->GetMetafileMMSize(*G);
      Write(Stream, "\\emfblip\\picw" + Num(mm.cx) + "\\pich" + Num(mm.cy) + " ");
      WritePictureData(Stream, *G, 0, RTFOptions);
    }
  } else if (T == lmgtJPEG && RTFOptions.Contains(lmrtfSaveJpegAsJpeg) && !Animator) {
    Write(Stream, "\\jpegblip\\picw" + Num(G->GetWidth()) + "\\pich" + Num(G->GetHeight()) + " ");
    WritePictureData(Stream, *G, 0, RTFOptions);
  } else if (T == lmgtPNG && RTFOptions.Contains(lmrtfSavePngAsPng) && !Animator) {
    Write(Stream, "\\pngblip\\picw" + Num(G->GetWidth()) + "\\pich" + Num(G->GetHeight()) + " ");
    WritePictureData(Stream, *G, 0, RTFOptions);
  } else {
    WriteConverted(Stream, *G, T, RTFOptions, Animator);
  }
  Write(Stream, "}");
}

}  // namespace lectara
