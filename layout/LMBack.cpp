// The background of a document area: placement of the picture by style on screen and on
// printers, its thumbnail for the size it is shown at, and its palette copy.
#include "layout/LMBack.h"

#include <algorithm>
#include <cmath>

#include "document/CLMData.ThumbnailCache.h"
#include "document/CLMData.Tree.h"
#include "document/CLMData.h"
#include "document/LMGrHandler.h"
#include "document/LMItem.Picture.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "styles/LMGrIn.h"

namespace lectara {

namespace {

// Calls Draw for every tile of W x H that meets the area rectangle [First, Last] (both
// inclusive in tile units), row by row and left to right; tile (i, j) lies at
// (i * W - ShiftX, j * H - ShiftY) in area coordinates.
template <class DrawCopy>
void ForEachTile(const TRect& r, int32_t w, int32_t h, int32_t shiftX, int32_t shiftY,
                 DrawCopy&& draw) {
  if (w <= 0 || h <= 0) return;
  for (int64_t j = (int64_t(r.Top) + shiftY) / h; j <= (int64_t(r.Bottom) + shiftY) / h; ++j)
    for (int64_t i = (int64_t(r.Left) + shiftX) / w; i <= (int64_t(r.Right) + shiftX) / w; ++i)
      draw(static_cast<int32_t>(i * w - shiftX), static_cast<int32_t>(j * h - shiftY));
}

// The top-left corner of the one copy of a partial style in an area of Width x Height.
TPoint PartialPosition(TBackgroundStyle style, int32_t width, int32_t height, int32_t w,
                       int32_t h) {
  switch (style) {
    case bsCentered:
      return {(width - w) / 2, (height - h) / 2};
    case bsTopRight:
      return {width - w, 0};
    case bsBottomLeft:
      return {0, height - h};
    case bsBottomRight:
      return {width - w, height - h};
    default:
      return {0, 0};
  }
}

// Calls CopyAt with the area position of every copy of a style other than bsStretched: the
// tiles of W x H that meet R, or the one copy of a partial style in an area of Width x Height.
template <class DrawCopy>
void PlaceCopies(TBackgroundStyle style, const TRect& r, int32_t w, int32_t h, int32_t hoffs,
                 int32_t voffs, int32_t width, int32_t height, DrawCopy&& copyAt) {
  switch (style) {
    case bsTiled:
      ForEachTile(r, w, h, 0, 0, copyAt);
      break;
    case bsTiledAndScrolled:
      ForEachTile(r, w, h, hoffs, voffs, copyAt);
      break;
    default: {
      const TPoint at = PartialPosition(style, width, height, w, h);
      copyAt(at.X, at.Y);
    }
  }
}

// Runs Draw and swallows what a graphic raises while it is drawn: the rest is still painted.
template <class F>
void Defensively(F&& draw) {
  try {
    draw();
  } catch (...) {
  }
}

// Keeps a saved canvas state until the end of the scope, also when an exception leaves.
class TSavedCanvasState {
 public:
  TSavedCanvasState(TLMGraphicInterface& gi, TCanvas& canvas)
      : FInterface(gi), FCanvas(canvas), FState(gi.SaveCanvasState(canvas)) {}
  TSavedCanvasState(const TSavedCanvasState&) = delete;
  TSavedCanvasState& operator=(const TSavedCanvasState&) = delete;
  ~TSavedCanvasState() { FInterface.RestoreCanvasState(FCanvas, FState); }

 private:
  TLMGraphicInterface& FInterface;
  TCanvas& FCanvas;
  int FState;
};

}  // namespace

TLMBackground::~TLMBackground() = default;

// ---- Screen ----

void TLMBackground::Draw(TCanvas& Canvas, const TRect& Rect, int32_t HOffs, int32_t VOffs,
                         int32_t Left, int32_t Top, int32_t Width, int32_t Height, TColor Color,
                         TLMBackgroundDrawOptions Options, TLMGraphicInterface& GraphicInterface,
                         TCustomLMData* LMData, TObject* BackgroundOwner) {
  using enum TLMBackgroundDrawOption;
  TLMGraphicInterface& gi = GraphicInterface;
  // The size of Image itself, also when a thumbnail of another size is drawn.
  int32_t imgW = 0, imgH = 0;
  if (FImage && Style != bsNoBitmap) {
    imgW = FImage->GetWidth();
    imgH = FImage->GetHeight();
  }
  TGraphic* g = FImage.get();
  if (Options.Contains(lmbdAllowThumbnails)) {
    UpdateThumbnail(LMData, BackgroundOwner, Width, Height);
    if (FImageCopy) g = FImageCopy.get();
  }
  std::unique_ptr<TSavedCanvasState> saved;
  if (Options.Contains(lmbdClipping)) {
    saved = std::make_unique<TSavedCanvasState>(gi, Canvas);
    gi.IntersectClipRect(Canvas, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    gi.MoveWindowOrgAdvanced(Canvas, Rect.Left, Rect.Top);
  }
  // The part to repaint in area coordinates; area point (x, y) is drawn at (x - r.Left,
  // y - r.Top).
  const TRect r =
      lectara::Rect(Rect.Left - Left, Rect.Top - Top, Rect.Right - Left, Rect.Bottom - Top);
  const bool drawable = g && !g->GetEmpty();
  if (Color != clNone && !(drawable && !IsTransparentGraphic(*g) && !IsColorFillStyle(Style)))
    gi.FillColorRect(Canvas, lectara::Rect(0, 0, r.Width(), r.Height()), Color);
  if (!drawable || Style == bsNoBitmap) return;

  const bool printSimulation = Options.Contains(lmbdPrintSimulation);
  auto* bitmap = dynamic_cast<TBitmap*>(g);
  const bool isThumbnail = g == FImageCopy.get() && FHasThumbnail;
  if (bitmap && !printSimulation && (Style != bsStretched || isThumbnail)) {
    // Bitmap path: blitted 1:1 when the bitmap has the picture's size.
    const bool sizeChanged = bitmap->GetWidth() != imgW || bitmap->GetHeight() != imgH;
    auto copyAt = [&](int32_t x, int32_t y) {
      x -= r.Left;
      y -= r.Top;
      if (sizeChanged)
        gi.StretchDrawBitmap(Canvas, lectara::Rect(x, y, x + imgW, y + imgH), *bitmap);
      else
        gi.DrawBitmap(Canvas, x, y, *bitmap);
    };
    if (Style != bsStretched) {
      PlaceCopies(Style, r, imgW, imgH, HOffs, VOffs, Width, Height, copyAt);
    } else if (bitmap->GetWidth() == Width && bitmap->GetHeight() == Height) {
      gi.DrawBitmap(Canvas, -r.Left, -r.Top, *bitmap);
    } else {
      gi.StretchDrawBitmap(Canvas, lectara::Rect(-r.Left, -r.Top, Width - r.Left, Height - r.Top),
                           *bitmap);
    }
    return;
  }

  // General path: any graphic at its own size, or bitmaps sent to a printer.
  // With print simulation the graphic goes out as a bitmap (made once, freed at the end).
  std::unique_ptr<TBitmap> printed;
  TBitmap* printable = bitmap;
  auto printableBitmap = [&]() -> TBitmap& {
    if (printable) return *printable;
    printed = std::make_unique<TBitmap>();
    try {
      printed->Assign(g);
    } catch (...) {
      printed->SetSize(g->GetWidth(), g->GetHeight());
      Defensively([&] { gi.DrawGraphic(printed->GetCanvas(), 0, 0, *g); });
    }
    printable = printed.get();
    return *printable;
  };
  auto drawAt = [&](int32_t x, int32_t y, int32_t w, int32_t h, bool stretched) {
    Defensively([&] {
      if (printSimulation)
        DrawGraphicScaled(Canvas, x, y, w, h, nullptr, printableBitmap(), false, gi);
      else if (stretched)
        gi.StretchDrawGraphic(Canvas, lectara::Rect(x, y, x + w, y + h), *g);
      else
        gi.DrawGraphic(Canvas, x, y, *g);
    });
  };
  const int32_t w = g->GetWidth(), h = g->GetHeight();
  auto copyAt = [&](int32_t x, int32_t y) { drawAt(x - r.Left, y - r.Top, w, h, false); };
  if (Style == bsStretched)
    drawAt(-r.Left, -r.Top, Width, Height, true);
  else
    PlaceCopies(Style, r, w, h, HOffs, VOffs, Width, Height, copyAt);
}

// ---- Printer ----

void TLMBackground::Print(TCanvas& Canvas, const TRect& ARect, const TRect& AFullRect,
                          const TLMScreenAndDevice& SaD, TColor Color, bool Preview,
                          const LOGPALETTE* LogPalette, TObject* PrintingLMData,
                          int32_t ItemBackgroundLayer, TLMGraphicInterface& GraphicInterface,
                          int32_t PageNo) {
  TLMGraphicInterface& gi = GraphicInterface;
  const TSavedCanvasState saved(gi, Canvas);
  const int32_t dx = ARect.Left - AFullRect.Left, dy = ARect.Top - AFullRect.Top;
  gi.MoveWindowOrgAdvanced(Canvas, ARect.Left, ARect.Top);
  const TRect r = Rect(0, 0, ARect.Width(), ARect.Height());
  // Thumbnails are made for the screen; a palette copy is what a palette device shows.
  TGraphic* g = !FImageCopy || FHasThumbnail ? FImage.get() : FImageCopy.get();
  auto* backdrop = dynamic_cast<ILMPrintedBackdrop*>(PrintingLMData);
  const bool drawable = g && !g->GetEmpty();
  if (Color != clNone && (!drawable || IsColorFillStyle(Style))) gi.FillColorRect(Canvas, r, Color);
  if (!drawable) return;

  TBitmap b(g->GetWidth(), g->GetHeight());
  const int32_t dw = ScreenToDeviceX(b.GetWidth(), SaD), dh = ScreenToDeviceY(b.GetHeight(), SaD);
  if (LogPalette) b.SetPalette(::CreatePalette(LogPalette));
  if (Color != clNone) {
    b.GetCanvas().GetBrush().SetColor(Color);
    b.GetCanvas().FillRect(Rect(0, 0, b.GetWidth(), b.GetHeight()));
  }
  const bool transparent = IsTransparentGraphic(*g);
  const bool overBackdrop = transparent && Color == clNone;
  if (!transparent || Color != clNone)
    Defensively([&] { gi.DrawGraphic(b.GetCanvas(), 0, 0, *g); });

  // Paints into B what lies behind (X, Y) of the page, then the picture over it. Without a
  // printable document to ask, white stands for the page.
  auto paintBackdrop = [&](int32_t x, int32_t y, bool stretched) {
    if (backdrop) {
      backdrop->DrawBackToBitmap(DeviceToScreenX(x + dx, SaD), DeviceToScreenY(y + dy, SaD), b, SaD,
                                 ItemBackgroundLayer, true, true, true, PageNo);
    } else {
      b.GetCanvas().GetBrush().SetColor(clWhite);
      b.GetCanvas().FillRect(Rect(0, 0, b.GetWidth(), b.GetHeight()));
    }
    Defensively([&] {
      if (stretched)
        gi.StretchDrawGraphic(b.GetCanvas(), Rect(0, 0, b.GetWidth(), b.GetHeight()), *g);
      else
        gi.DrawGraphic(b.GetCanvas(), 0, 0, *g);
    });
  };
  auto printAt = [&](TBitmap& bmp, int32_t x, int32_t y, int32_t w, int32_t h) {
    DrawGraphicScaled(Canvas, x, y, w, h, &SaD, bmp, Preview, gi);
  };
  auto copyAt = [&](int32_t x, int32_t y) {
    if (overBackdrop) paintBackdrop(x, y, false);
    if (x >= 0 && y >= 0 && x + dw <= r.Right && y + dh <= r.Bottom) {
      printAt(b, x, y, b.GetWidth(), b.GetHeight());
      return;
    }
    // Only the part of the copy inside the printed rectangle, where that part belongs.
    int32_t cw = b.GetWidth(), ox = 0, ch = b.GetHeight(), oy = 0;
    if (x < 0) {
      const int32_t cut = DeviceToScreenX(-x, SaD);
      cw -= cut;
      ox -= cut;
    }
    const int32_t overRight =
        DeviceToScreenX(x, SaD) + b.GetWidth() - DeviceToScreenX(r.Right, SaD);
    if (overRight > 0) cw -= overRight;
    if (y < 0) {
      const int32_t cut = DeviceToScreenY(-y, SaD);
      ch -= cut;
      oy -= cut;
    }
    const int32_t overBottom =
        DeviceToScreenY(y, SaD) + b.GetHeight() - DeviceToScreenY(r.Bottom, SaD);
    if (overBottom > 0) ch -= overBottom;
    if (cw <= 0 || ch <= 0) return;
    TBitmap c(cw, ch);
    Defensively([&] { gi.DrawBitmap(c.GetCanvas(), ox, oy, b); });
    printAt(c, std::max(x, 0), std::max(y, 0), cw, ch);
  };

  switch (Style) {
    case bsNoBitmap:
      break;
    case bsStretched: {
      const int32_t w = AFullRect.Width(), h = AFullRect.Height();
      const int32_t sw = DeviceToScreenX(w, SaD), sh = DeviceToScreenY(h, SaD);
      if (overBackdrop) {
        b.SetSize(sw, sh);
        paintBackdrop(0, 0, true);
        printAt(b, 0, 0, b.GetWidth(), b.GetHeight());
      } else {
        printAt(b, 0, 0, sw, sh);
      }
      break;
    }
    case bsTiled:
    case bsTiledAndScrolled:
      if (dw <= 0 || dh <= 0) break;
      for (int32_t j = 0; j <= r.Bottom / dh; ++j)
        for (int32_t i = 0; i <= r.Right / dw; ++i) copyAt(i * dw, j * dh);
      break;
    case bsCentered:
      copyAt((AFullRect.Width() - dw) / 2, (AFullRect.Height() - dh) / 2);
      break;
    case bsTopLeft:
      copyAt(AFullRect.Left, AFullRect.Top);
      break;
    case bsTopRight:
      copyAt(AFullRect.Right - dw, AFullRect.Top);
      break;
    case bsBottomLeft:
      copyAt(AFullRect.Left, AFullRect.Bottom - dh);
      break;
    case bsBottomRight:
      copyAt(AFullRect.Right - dw, AFullRect.Bottom - dh);
      break;
  }
}

// ---- Thumbnail and palette copy ----

void TLMBackground::UpdateThumbnail(TCustomLMData* LMData, TObject* BackgroundOwner, int32_t Width,
                                    int32_t Height) {
  TLMThumbnailCache* cache = LMData ? LMData->GetThumbnailCache() : nullptr;
  bool imageSize = false;
  if (FImage && Style != bsNoBitmap && GlobalThumbnailMaker &&
      GlobalThumbnailMaker->IsAllowedFor(FImage->ClassType())) {
    int32_t tw = FImage->GetWidth(), th = FImage->GetHeight();
    if (Style == bsStretched) {
      tw = Width;
      th = Height;
    }
    if (ILMMagnaraInterface* z = LMData ? LMData->GetMagnaraInterface() : nullptr) {
      const double s = z->GetScaleFactor();
      tw = static_cast<int32_t>(std::nearbyint(tw * s));
      th = static_cast<int32_t>(std::nearbyint(th * s));
    }
    imageSize = tw == FImage->GetWidth() && th == FImage->GetHeight();
    bool needed = false;
    if (cache && cache->MaxCount != 0) {
      if (!FImageCopy) {
        needed = true;
      } else if (FHasThumbnail && !imageSize) {
        int32_t aw = tw, ah = th;
        GlobalThumbnailMaker->AdjustThumbnailSize(aw, ah);
        needed = FImageCopy->GetWidth() != aw || FImageCopy->GetHeight() != ah;
      }
    }
    if (needed) {
      FImageCopy = GlobalThumbnailMaker->MakeThumbnail(*FImage, tw, th);
      FHasThumbnail = FImageCopy != nullptr;
    }
  }
  const bool held = FImageCopy && FHasThumbnail;
  if (held && (!FImage || Style == bsNoBitmap || imageSize)) {
    FreeThumbnail();
    if (cache && BackgroundOwner) cache->RemoveThumbnail(BackgroundOwner);
    return;
  }
  if (held && cache && BackgroundOwner) cache->AddThumbnail(BackgroundOwner);
}

void TLMBackground::FreeThumbnail() {
  FImageCopy.reset();
  FHasThumbnail = false;
}

void TLMBackground::UpdatePaletted(TLMPaletteAction PaletteAction, HPALETTE,
                                   const LOGPALETTE* LogPalette) {
  FreeThumbnail();
  if (!FImage) return;
  if (!LogPalette || FImage->GetEmpty() || !GlobalGraphicHandler) return;
  switch (PaletteAction) {
    case lmpaAssignPalette:
      GlobalGraphicHandler->SetPalette(*FImage, LogPalette);
      break;
    case lmpaCreateCopies:
    case lmpaCreateCopiesEx: {
      std::unique_ptr<TGraphic> copy;
      if (PaletteAction == lmpaCreateCopiesEx &&
          GlobalGraphicHandler->GetGraphicType(*FImage) == lmgtJPEG)
        copy = std::make_unique<TBitmap>();
      else
        copy = GlobalGraphicHandler->CreateGraphic(FImage->ClassType());
      if (!copy) break;
      copy->Assign(FImage.get());
      GlobalGraphicHandler->SetPalette(*copy, LogPalette);
      if (auto* bmp = dynamic_cast<TBitmap*>(copy.get())) bmp->SetIgnorePalette(true);
      FImageCopy = std::move(copy);
      break;
    }
    case lmpaDoNothing:
      break;
  }
}

void TLMBackground::ForgetThumbnail(TCustomLMData* LMData, TObject* BackgroundOwner) {
  if (!FImageCopy || !FHasThumbnail || !BackgroundOwner || !LMData) return;
  if (TLMThumbnailCache* cache = LMData->GetThumbnailCache())
    cache->RemoveThumbnail(BackgroundOwner);
}

void TLMBackground::AfterImageAssigned(TCustomLMData* ALMData) {
  if (ALMData)
    UpdatePaletted(ALMData->GetDoInPaletteMode(), ALMData->GetLMPalette(),
                   ALMData->GetLMLogPalette());
  else
    UpdatePaletted(lmpaDoNothing, nullptr, nullptr);
}

void TLMBackground::AssignImage(const TGraphic* AImage, TCustomLMData* ALMData,
                                TObject* BackgroundOwner) {
  if (AImage == FImage.get()) return;
  ForgetThumbnail(ALMData, BackgroundOwner);
  FreeImage();
  if (AImage) {
    std::unique_ptr<TGraphic> copy = GlobalGraphicHandler
                                         ? GlobalGraphicHandler->CreateGraphic(AImage->ClassType())
                                         : NewGraphic(AImage->ClassType());
    if (!copy) copy = NewGraphic(AImage->ClassType());
    copy->Assign(AImage);
    copy->SetTransparent(AImage->GetTransparent());
    FImage = std::move(copy);
  }
  AfterImageAssigned(ALMData);
}

std::unique_ptr<TGraphic> TLMBackground::AssignImage(std::unique_ptr<TGraphic> AImage,
                                                     TCustomLMData* ALMData,
                                                     TObject* BackgroundOwner) {
  if (AImage && AImage.get() == FImage.get()) {
    (void)AImage.release();  // the same object: the background already owns it
    return nullptr;
  }
  ForgetThumbnail(ALMData, BackgroundOwner);
  std::unique_ptr<TGraphic> replaced = std::move(FImage);
  FImage = std::move(AImage);
  AfterImageAssigned(ALMData);
  return replaced;
}

}  // namespace lectara
