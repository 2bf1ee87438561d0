// Picture and hot-picture items: sizes, thumbnails, palette copies, animator hook, painting,
// printing, LMF records with the invalid-picture fallback, extra properties and RTF.
#include "document/LMItem.Picture.h"

#include "document/CLMData.ThumbnailCache.h"
#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "document/LMGrHandler.h"
#include "document/LMItemSides.h"
#include "document/LMPictureCheck.h"
#include "document/LMRTFPicture.h"
#include "foundation/LMUni.h"
#include "styles/LMGrIn.h"

namespace lectara {

// Holds a picture for a document and takes it through sizing, painting, printing, copying, saving
// and reading. Image is the picture itself, owned unless FShared is set; ImageCopy is an owned
// second form for the screen, either a thumbnail or a palette copy, and FHasThumbnail tells which.
// Replacing the picture therefore also drops the thumbnail and refreshes the animator. Painting
// tries the animator, then the copy, then the picture. Reading builds the picture line by line and
// puts the style sheet's invalid picture in place of one it cannot use.
TLMAnimatorFactory AnimatorFactory = nullptr;
// While this is nullptr Paint makes no new thumbnails and scales the picture itself.
TLMThumbnailMaker* GlobalThumbnailMaker = nullptr;

LECTARA_DEFINE_ITEM_CLASS(TLMGraphicItemInfo, TLMRectItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TLMHotGraphicItemInfo, TLMGraphicItemInfo)

namespace {

// Without a style sheet the units are unknown, and the length is taken as pixels.
int32_t LengthToPixels(const TLMStyle* style, TLMStyleLength v) {
  return style ? style->GetAsPixels(v) : v;
}

// A new graphic of the class of Source, assigned from it; nullptr when the class is not known.
std::unique_ptr<TGraphic> CopyGraphic(const TGraphic& Source) {
  if (!GlobalGraphicHandler) return nullptr;
  std::unique_ptr<TGraphic> copy = GlobalGraphicHandler->CreateGraphic(Source.ClassType());
  if (!copy) return nullptr;
  copy->Assign(&Source);
  return copy;
}

// The style sheet's invalid picture as a graphic of its own; nullptr without one.
std::unique_ptr<TGraphic> NewInvalidPicture(TLMStyle* style) {
  // The result is a separate graphic, so an item can own and delete it without touching the one in
  // the style sheet.
  if (!style) return nullptr;
  TGraphic* invalid = style->GetInvalidPicture().GetGraphic();
  return invalid ? CopyGraphic(*invalid) : nullptr;
}

// The rectangle of a corner and a size, its far edges held to the int32_t range.
TRect SideRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  // With y 2147483600 and h 100 the plain sum would overflow; the bottom edge stays at 2147483647
  // instead.
  return Rect(x, y, SaturatedAdd(x, w), SaturatedAdd(y, h));
}

// The style sheet's bad-picture bitmap over R, in place of a picture that must not be played.
void DrawInvalidPicture(TCanvas& Canvas, TLMStyle& Style, const TRect& R) {
  TGraphic* invalid = Style.GetInvalidPicture().GetGraphic();
  if (!invalid) return;
  // A failure is swallowed, because this already runs in place of a picture that failed, and in
  // DrawGraphic and Print it can run inside their handlers.
  try {
    Style.GetGraphicInterface().StretchDrawGraphic(Canvas, R, *invalid);
  } catch (...) {
  }
}

}  // namespace

// ---- Life ----

TLMGraphicItemInfo::TLMGraphicItemInfo(TPersistent* LMData) : TLMRectItemInfo(LMData) {
  StyleNo = -3;
}

TLMGraphicItemInfo::TLMGraphicItemInfo(TPersistent* LMData, std::unique_ptr<TGraphic> AImage,
                                       TLMVAlign AVAlign)
    : TLMGraphicItemInfo(LMData) {
  Image = AImage.release();
  VAlign = AVAlign;
}

TLMGraphicItemInfo::~TLMGraphicItemInfo() {
  // A shared picture belongs to whoever lent it. The copy and the animator are the item's own in
  // either case.
  if (!FShared) delete Image;
  delete ImageCopy;
  delete FAnimator;
}

// The cache must let go of the item before the copy is freed. Without a document there is no cache
// to tell, and the copy is just freed.
void TLMGraphicItemInfo::DropThumbnail(TPersistent* LMData) {
  if (!HasThumbnail()) return;
  if (TCustomLMData* doc = ItemDocument(LMData))
    if (TLMThumbnailCache* cache = doc->GetThumbnailCache()) cache->RemoveThumbnail(this);
  FreeThumbnail();
}

void TLMGraphicItemInfo::SetImage(std::unique_ptr<TGraphic> AImage, TPersistent* LMData) {
  // Handing in the picture the item already holds must not delete it: release stops the unique_ptr
  // from freeing the live Image on return.
  if (AImage.get() == Image) {
    AImage.release();
    return;
  }
  // The old picture is freed under the old ownership flag, so this has to come before FShared is
  // cleared.
  if (!FShared) delete Image;
  Image = AImage.release();
  FShared = false;
  // The thumbnail still shows the previous picture, so it goes as soon as Image has changed.
  DropThumbnail(LMData);
  UpdateAnimator(LMData);
}

// The caller keeps ownership, so AImage must outlive its use by this item.
void TLMGraphicItemInfo::SetSharedImage(TGraphic* AImage, TPersistent* LMData) {
  if (AImage == Image) return;
  if (!FShared) delete Image;
  Image = AImage;
  FShared = true;
  DropThumbnail(LMData);
  UpdateAnimator(LMData);
}

// Frees a thumbnail or a palette copy alike and leaves nullptr behind, so a second call does no
// harm. It does not tell the cache; callers that need that do it first.
void TLMGraphicItemInfo::FreeThumbnail() {
  delete ImageCopy;
  ImageCopy = nullptr;
  FHasThumbnail = false;
}

// ---- Sizes ----

void ClampPictureSides(TLMGraphicItemInfo& Picture, const TLMStyle* Sheet) {
  Picture.ImageWidth = ClampItemSide(Sheet, Picture.ImageWidth);
  Picture.ImageHeight = ClampItemSide(Sheet, Picture.ImageHeight);
}

// A stated width wins over the picture's own, and 0 or less means not stated. With neither a
// stated width nor a picture the answer is 0.
int32_t TLMGraphicItemInfo::GetImageWidth(TLMStyle* LMStyle) {
  if (Image && GlobalGraphicHandler) GlobalGraphicHandler->PrepareGraphic(*Image);
  if (ImageWidth > 0) return LengthToPixels(LMStyle, ImageWidth);
  return Image ? Image->GetWidth() : 0;
}

int32_t TLMGraphicItemInfo::GetImageHeight(TLMStyle* LMStyle) {
  if (Image && GlobalGraphicHandler) GlobalGraphicHandler->PrepareGraphic(*Image);
  if (ImageHeight > 0) return LengthToPixels(LMStyle, ImageHeight);
  return Image ? Image->GetHeight() : 0;
}

int32_t TLMGraphicItemInfo::GetImageWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  // A stated width goes from style units straight to device pixels; the picture's own width is in
  // screen pixels and is scaled by sad below.
  if (ImageWidth > 0 && LMStyle) return LMStyle->GetAsDevicePixelsX(ImageWidth, sad);
  const int32_t w = GetImageWidth(LMStyle);
  return sad ? ScreenToDeviceX(w, *sad) : w;
}

int32_t TLMGraphicItemInfo::GetImageHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  if (ImageHeight > 0 && LMStyle) return LMStyle->GetAsDevicePixelsY(ImageHeight, sad);
  const int32_t h = GetImageHeight(LMStyle);
  return sad ? ScreenToDeviceY(h, *sad) : h;
}

int32_t TLMGraphicItemInfo::GetWidth(TLMStyle* LMStyle) {
  // The border counts on both sides: a 100-pixel picture with a border part of 5 gives 110. Sums
  // past the int32_t range are held at its end.
  return SaturatedAddTwice(GetImageWidth(LMStyle), BorderWidthPixels(LMStyle));
}

int32_t TLMGraphicItemInfo::GetHeight(TLMStyle* LMStyle) {
  return SaturatedAddTwice(GetImageHeight(LMStyle), BorderHeightPixels(LMStyle));
}

int32_t TLMGraphicItemInfo::GetWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  return SaturatedAddTwice(GetImageWidthEx(LMStyle, sad), BorderWidthDevice(LMStyle, sad));
}

int32_t TLMGraphicItemInfo::GetHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  return SaturatedAddTwice(GetImageHeightEx(LMStyle, sad), BorderHeightDevice(LMStyle, sad));
}

// A picture cannot be wrapped or narrowed, so its least width is its full width with the border.
int32_t TLMGraphicItemInfo::GetMinWidth(const TLMScreenAndDevice* sad, TCanvas*,
                                        TPersistent* LMData) {
  return GetWidthEx(ItemStyleSheet(LMData), sad);
}

void TLMGraphicItemInfo::ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle,
                                                 bool Recursive) {
  TLMRectItemInfo::ConvertToDifferentUnits(NewUnits, LMStyle, Recursive);
  ImageWidth = TLMStyle::GetAsDifferentUnits(LMStyle, ImageWidth, NewUnits);
  ImageHeight = TLMStyle::GetAsDifferentUnits(LMStyle, ImageHeight, NewUnits);
}

// ---- Copies, animators, palettes ----

void TLMGraphicItemInfo::Assign(const TCustomLMItemInfo* Source) {
  // Assigning an item to itself has to be caught, since Image is deleted below before the source's
  // picture is copied.
  if (auto* source = dynamic_cast<const TLMGraphicItemInfo*>(Source); source && source != this) {
    Alt = source->Alt;
    FResizable = source->FResizable;
    ImageFileName = source->ImageFileName;
    ImageWidth = source->ImageWidth;
    ImageHeight = source->ImageHeight;
    NoHTMLImageSize = source->NoHTMLImageSize;
    if (!FShared) delete Image;
    Image = nullptr;
    FShared = source->FShared;
    if (source->Image) {
      // When the graphic's class is not known the copy is nullptr, and the item ends up without a
      // picture rather than sharing the source's.
      std::unique_ptr<TGraphic> copy = CopyGraphic(*source->Image);
      if (copy) copy->SetTransparent(source->Image->GetTransparent());
      Image = copy.release();
      // A copy is always the item's own.
      FShared = false;
    }
    delete ImageCopy;
    ImageCopy = source->ImageCopy ? CopyGraphic(*source->ImageCopy).release() : nullptr;
    // The flag follows the copy: if ImageCopy could not be made, the item must not claim to have a
    // thumbnail.
    FHasThumbnail = ImageCopy && source->FHasThumbnail;
  }
  TLMRectItemInfo::Assign(Source);
}

void TLMGraphicItemInfo::TransferProperties(TCustomLMItemInfo* Source, TPersistent* LMData) {
  auto* source = dynamic_cast<TLMGraphicItemInfo*>(Source);
  // An animator already in place is kept. Otherwise it is moved, not copied, and the source's
  // pointer is cleared, because both destructors delete what they hold.
  if (FAnimator || !source || source == this) return;
  FAnimator = source->FAnimator;
  source->FAnimator = nullptr;
  // The animator still refers to the source item, so it is pointed at this one before anything
  // else uses it.
  if (FAnimator) FAnimator->Update(nullptr, this);
  UpdateAnimator(LMData);
}

// Outside a formatted document, and for a null LMData, the animator is left as it is. This is why
// SetImage can be called with nullptr while a document is read.
void TLMGraphicItemInfo::UpdateAnimator(TPersistent* LMData) {
  auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData);
  if (!formatted) return;
  if (formatted->AllowAnimation() && AnimatorFactory) {
    AnimatorFactory(this, LMData, FAnimator);
  } else {
    delete FAnimator;
    FAnimator = nullptr;
  }
}

void TLMGraphicItemInfo::MovingToUndoList(int32_t ItemNo, TPersistent* LMData,
                                          TObject* AContainerUndoItem) {
  // An item on its way to the undo list gives up what can be rebuilt. Unlike DropThumbnail, this
  // frees a palette copy too, since FreeThumbnail runs whether or not the item has a thumbnail.
  if (HasThumbnail())
    if (TCustomLMData* doc = ItemDocument(LMData))
      if (TLMThumbnailCache* cache = doc->GetThumbnailCache()) cache->RemoveThumbnail(this);
  FreeThumbnail();
  delete FAnimator;
  FAnimator = nullptr;
  TLMRectItemInfo::MovingToUndoList(ItemNo, LMData, AContainerUndoItem);
}

void TLMGraphicItemInfo::UpdatePaletteInfo(TLMPaletteAction PaletteAction, bool ForceRecreateCopy,
                                           HPALETTE Palette, LOGPALETTE* LogPalette) {
  const bool copies = PaletteAction == lmpaCreateCopies || PaletteAction == lmpaCreateCopiesEx;
  // An existing copy survives only when copies are asked for, no new one is forced and there is a
  // palette. In the other cases it is freed, and the code below may make a fresh one.
  if (!copies || ForceRecreateCopy || Palette == nullptr) FreeThumbnail();
  if (!Image || !GlobalGraphicHandler) return;
  // This changes the picture itself, while the copy actions below leave it as it is and put the
  // palette on ImageCopy.
  if (PaletteAction == lmpaAssignPalette && LogPalette)
    GlobalGraphicHandler->SetPalette(*Image, LogPalette);
  if (copies && LogPalette && !ImageCopy) {
    std::unique_ptr<TGraphic> copy;
    // Under the second copy action a JPEG is turned into a bitmap; other pictures get a copy of
    // their own class.
    if (PaletteAction == lmpaCreateCopiesEx &&
        GlobalGraphicHandler->GetGraphicType(*Image) == lmgtJPEG)
      copy = std::make_unique<TBitmap>();
    else
      copy = GlobalGraphicHandler->CreateGraphic(Image->ClassType());
    if (!copy) return;
    copy->Assign(Image);
    GlobalGraphicHandler->SetPalette(*copy, LogPalette);
    if (auto* bmp = dynamic_cast<TBitmap*>(copy.get())) bmp->SetIgnorePalette(true);
    ImageCopy = copy.release();
    // This copy is for the palette and not for size, so it is marked as not being a thumbnail.
    FHasThumbnail = false;
  }
}

// ---- Questions ----

bool TLMGraphicItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  switch (Prop) {
    case lmbpValid:
      return Image != nullptr;
    case lmbpDrawingChangesFont:
      return true;
    case lmbpResizable:
      return Image && FResizable && GlobalGraphicHandler &&
             GlobalGraphicHandler->IsResizeable(*Image);
    case lmbpResizeHandlesOutside:
      return FAnimator != nullptr;
    default:
      return TLMRectItemInfo::GetBoolValue(Prop);
  }
}

bool TLMGraphicItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  switch (Prop) {
    case lmbpDisplayActiveState:
    case lmbpPrintToBMPIfNoMetafiles:
      return true;
    // Vector pictures are played on the printer's canvas by Print; everything else, also an item
    // without a picture, goes by way of a bitmap.
    case lmbpPrintToBMP:
      return !(Image && GlobalGraphicHandler && GlobalGraphicHandler->IsVectorGraphic(*Image));
    default:
      return TLMRectItemInfo::GetBoolValueEx(Prop, LMStyle);
  }
}

// ---- Painting ----

void TLMGraphicItemInfo::DrawGraphic(TCanvas& Canvas, TLMStyle& Style, int32_t x, int32_t y,
                                     int32_t w, int32_t h, TGraphic& G) {
  TLMGraphicInterface& gi = Style.GetGraphicInterface();
  const int state = gi.SaveCanvasState(Canvas);
  // One stated side is enough to stretch the picture to w by h. With neither stated it is drawn at
  // the size of G, and w and h are ignored.
  const bool scaled = ImageWidth != 0 || ImageHeight != 0;
  // Far down a long document a picture's bottom may lie past the int32_t range: it is held
  // there, where nothing is drawn anyway.
  const TRect r = scaled ? SideRect(x, y, w, h) : SideRect(x, y, G.GetWidth(), G.GetHeight());
  try {
    // The clip keeps a picture that draws outside its bounds from painting over the text around
    // it. It is undone with the saved canvas state.
    gi.IntersectClipRect(Canvas, r.Left, r.Top, r.Right, r.Bottom);
    if (scaled)
      gi.StretchDrawGraphic(Canvas, r, G);
    else
      gi.DrawGraphic(Canvas, x, y, G);
  } catch (const EInvalidGraphic&) {
    // A metafile whose records the player must not run shows as the bad picture.
    DrawInvalidPicture(Canvas, Style, r);
  } catch (...) {
    // A picture that fails to draw leaves its frame.
  }
  // Reached after a failure as well, because both handlers above end normally.
  gi.RestoreCanvasState(Canvas, state);
  if (!WindowsIsNT) Canvas.Refresh();
}

void TLMGraphicItemInfo::Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State,
                               TLMDrawLineInfo* dli, TPersistent* LMData, bool ForMetafile) {
  TLMRectItemInfo::Paint(x, y, Canvas, State, dli, LMData, ForMetafile);
  TCustomLMData* doc = ItemDocument(LMData);
  TLMStyle* style = ItemStyleSheet(LMData);
  if (!Canvas || !style) return;
  const int32_t w = GetImageWidth(style);
  const int32_t h = GetImageHeight(style);
  // x and y come in as the corner of the whole item; from here on they are the corner of the
  // picture inside its border.
  x = SaturatedAdd(x, BorderWidthPixels(style));
  y = SaturatedAdd(y, BorderHeightPixels(style));
  // An animated picture is drawn by its animator alone, so neither the thumbnail nor the still
  // picture is used.
  if (FAnimator) {
    FAnimator->Draw(x, y, *Canvas, false);
    return;
  }
  if (!Image) return;
  // Copies serve the screen only. Printing and drawing without word painters use the full picture.
  const bool screen = State.Contains(TLMItemDrawState::lmidsUseWordPainters) &&
                      !State.Contains(TLMItemDrawState::lmidsPrinting);
  if (screen) {
    TLMThumbnailCache* cache = doc ? doc->GetThumbnailCache() : nullptr;
    const int32_t tw = w, th = h;
    bool needed = false;
    // A MaxCount of 0 turns off the making of thumbnails, but a copy that exists is still drawn
    // below.
    if (cache && cache->MaxCount != 0) {
      if (!ImageCopy) {
        // A thumbnail pays off when the picture is shown at another size than its own, for example
        // 4000 by 3000 pixels drawn at 400 by 300.
        needed = Image->GetWidth() != tw || Image->GetHeight() != th;
      } else if (HasThumbnail()) {
        int32_t aw = tw, ah = th;
        // The maker may choose a size other than the drawn one. The thumbnail has to be compared
        // with that adjusted size, or it would be thrown away and made again at every paint.
        if (GlobalThumbnailMaker) GlobalThumbnailMaker->AdjustThumbnailSize(aw, ah);
        needed = ImageCopy->GetWidth() != aw || ImageCopy->GetHeight() != ah;
      }
    }
    if (needed) {
      // The old copy goes first, so if no new one can be made ImageCopy stays nullptr and the
      // picture itself is drawn.
      FreeThumbnail();
      if (GlobalThumbnailMaker && IsConvertibleGraphic(*Image))
        ImageCopy = GlobalThumbnailMaker->MakeThumbnail(*Image, tw, th).release();
      FHasThumbnail = ImageCopy != nullptr;
    }
    // Called at each screen paint that has a thumbnail, not just when one was made.
    if (HasThumbnail() && cache) cache->AddThumbnail(this);
    if (ImageCopy) {
      TLMGraphicInterface& gi = style->GetGraphicInterface();
      // A bitmap that fits exactly is copied without scaling. The thumbnail may have been made at
      // an adjusted size, and then it is stretched to the drawn one.
      if (auto* bmp = dynamic_cast<TBitmap*>(ImageCopy)) {
        if (bmp->GetWidth() == w && bmp->GetHeight() == h)
          gi.DrawBitmap(*Canvas, x, y, *bmp);
        else
          gi.StretchDrawBitmap(*Canvas, SideRect(x, y, w, h), *bmp);
      } else {
        DrawGraphic(*Canvas, *style, x, y, w, h, *ImageCopy);
      }
      return;
    }
  }
  DrawGraphic(*Canvas, *style, x, y, w, h, *Image);
}

// ---- Printing ----

std::unique_ptr<TLMDrawLineInfo> TLMGraphicItemInfo::CreatePrintingDrawItem(
    TPersistent* LMData, TObject* ParaStyle, const TLMScreenAndDevice* sad) {
  TLMStyle* style = ItemStyleSheet(LMData);
  // The picture is divided over pages when it prints by way of a bitmap, a least height on the
  // page is set and its height is not scaled. A picture 600 pixels high qualifies with no stated
  // height or with one of 600 pixels, but not with 300.
  const bool split =
      GetBoolValueEx(lmbpPrintToBMP, style) && FMinHeightOnPage != 0 &&
      (ImageHeight <= 0 || !Image || LengthToPixels(style, ImageHeight) == Image->GetHeight());
  if (!split) return TLMRectItemInfo::CreatePrintingDrawItem(LMData, ParaStyle, sad);
  auto info = std::make_unique<TLMMultiImagePrintInfo>(this, ItemDocument(LMData));
  info->Width = GetWidthEx(style, sad);
  info->Height = GetHeightEx(style, sad);
  return info;
}

bool TLMGraphicItemInfo::PrintToBitmap(TBitmap* Bkgnd, bool Preview, TLMScroller*,
                                       TLMDrawLineInfo* dli, int32_t Part, TLMColorMode) {
  // The preview may use a palette copy, but not a thumbnail, whose size was chosen for the screen.
  TGraphic* G = Preview && ImageCopy && !HasThumbnail() ? ImageCopy : Image;
  if (!Bkgnd || !G) return true;
  // A bitmap is made at the picture's stated size: a damaged size must not ask for gigabytes.
  if (!IsConvertibleGraphic(*G)) return true;
  // A negative Part means the whole picture. Otherwise the bitmap stands for one page's share, and
  // its height was chosen by the caller and must be kept.
  const bool whole = Part < 0;
  TCanvas& canvas = Bkgnd->GetCanvas();
  if (BackgroundColor == clNone) {
    // Without a background colour the bitmap takes the picture's own pixel size, so the picture is
    // not resampled here. With a colour it keeps its size and the picture is stretched into it.
    if (Bkgnd->GetWidth() != G->GetWidth() || (whole && Bkgnd->GetHeight() != G->GetHeight())) {
      std::unique_ptr<TBitmap> kept;
      if (G->GetTransparent()) {
        // A transparent picture lets the page show through, so what the bitmap held is put aside
        // before the resize and stretched back in afterwards. Other pictures get white.
        kept = std::make_unique<TBitmap>();
        kept->Assign(Bkgnd);
      }
      Bkgnd->SetSize(G->GetWidth(), whole ? G->GetHeight() : Bkgnd->GetHeight());
      if (kept) {
        canvas.StretchDraw(Rect(0, 0, Bkgnd->GetWidth(), Bkgnd->GetHeight()), *kept);
      } else {
        canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
        canvas.GetBrush().SetColor(0xFFFFFF);
        canvas.FillRect(Rect(0, 0, Bkgnd->GetWidth(), Bkgnd->GetHeight()));
      }
    }
  } else {
    canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
    canvas.GetBrush().SetColor(BackgroundColor);
    canvas.FillRect(Rect(0, 0, Bkgnd->GetWidth(), Bkgnd->GetHeight()));
  }
  int32_t top = 0, h = Bkgnd->GetHeight();
  if (auto* info = dynamic_cast<TLMMultiImagePrintInfo*>(dli); info && Part >= 0) {
    // The picture is slid up so that the part's first row lands at the top. With ImgTop 300 in a
    // picture 1000 high and a bitmap 400 high, it is drawn from -300 to 700 and rows 300 to 699
    // show. A part number past the end draws from the top of the picture.
    if (Part < info->PartCount()) top = -info->GetImagePart(Part)->ImgTop;
    // The height is the full picture's, not the bitmap's, or each part would show the whole
    // picture squeezed.
    h = G->GetHeight();
  }
  try {
    canvas.StretchDraw(Bounds(0, top, Bkgnd->GetWidth(), h), *G);
  } catch (...) {
    // A picture that fails to draw prints as its background.
  }
  return true;
}

void TLMGraphicItemInfo::Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t, bool, bool,
                               const TLMScreenAndDevice* sad, TLMScroller*, TLMDrawLineInfo*,
                               int32_t, TLMColorMode, TPersistent* LMData, int32_t, bool) {
  TLMStyle* style = ItemStyleSheet(LMData);
  if (!Canvas || !style || !Image) return;
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  // The border is measured in device pixels here, as are the picture's sides, while Paint works in
  // screen pixels.
  const int32_t left = SaturatedAdd(x, BorderWidthDevice(style, sad));
  const int32_t top = SaturatedAdd(y, BorderHeightDevice(style, sad));
  const TRect r = SideRect(left, top, GetImageWidthEx(style, sad), GetImageHeightEx(style, sad));
  const int state = gi.SaveCanvasState(*Canvas);
  try {
    gi.IntersectClipRect(*Canvas, r.Left, r.Top, r.Right, r.Bottom);
    // Checked before the graphic reaches the player; the handler below covers a graphic that is
    // refused during the drawing itself.
    if (IsPlayableGraphic(*Image))
      gi.StretchDrawGraphic(*Canvas, r, *Image);
    else
      DrawInvalidPicture(*Canvas, *style, r);
  } catch (const EInvalidGraphic&) {
    DrawInvalidPicture(*Canvas, *style, r);
  } catch (...) {
    // Other failures go on to the caller, unlike in DrawGraphic, so that a failed print is
    // noticed. The canvas state has to be put back first.
    gi.RestoreCanvasState(*Canvas, state);
    throw;
  }
  gi.RestoreCanvasState(*Canvas, state);
}

// ---- LMF ----

int32_t TLMGraphicItemInfo::GetLMFExtraPropertyCount() {
  // Each term stands for one line that SaveLMFExtraProperties writes, so a condition changed in
  // one must change in the other. A picture with a stated width, an Alt text and a transparent
  // bitmap in fixed mode adds 1, 1 and 3.
  int32_t n = TLMRectItemInfo::GetLMFExtraPropertyCount() + !FResizable + (ImageWidth > 0) +
              (ImageHeight > 0) + (FMinHeightOnPage > 0) + NoHTMLImageSize + (Interval > 0) +
              FShared + !ImageFileName.empty() + !Alt.empty();
  if (auto* bmp = dynamic_cast<TBitmap*>(Image); bmp && bmp->GetTransparent())
    n += bmp->GetTransparentMode() == TTransparentMode::tmFixed ? 3 : 2;
  return n;
}

void TLMGraphicItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  TLMRectItemInfo::SaveLMFExtraProperties(Stream);
  if (!FResizable) WriteExtraIntProperty(Stream, lmepResizable, 0);
  if (ImageWidth > 0) WriteExtraIntProperty(Stream, lmepImageWidth, ImageWidth);
  if (ImageHeight > 0) WriteExtraIntProperty(Stream, lmepImageHeight, ImageHeight);
  if (FMinHeightOnPage > 0) WriteExtraIntProperty(Stream, lmepMinHeightOnPage, FMinHeightOnPage);
  if (NoHTMLImageSize) WriteExtraIntProperty(Stream, lmepNoHTMLImageSize, 1);
  if (Interval > 0) WriteExtraIntProperty(Stream, lmepAnimationInterval, Interval);
  if (FShared) WriteExtraIntProperty(Stream, lmepShared, 1);
  if (auto* bmp = dynamic_cast<TBitmap*>(Image); bmp && bmp->GetTransparent()) {
    // The colour is stored only in fixed mode, which is why fixed counts three lines and automatic
    // two.
    WriteExtraIntProperty(Stream, lmepTransparent, 1);
    const bool fixed = bmp->GetTransparentMode() == TTransparentMode::tmFixed;
    WriteExtraIntProperty(Stream, lmepTransparentMode, fixed ? 1 : 0);
    if (fixed) WriteExtraIntProperty(Stream, lmepTransparentColor, bmp->GetTransparentColor());
  }
  if (!ImageFileName.empty()) WriteExtraStrProperty(Stream, lmespImageFileName, ImageFileName);
  if (!Alt.empty()) WriteExtraStrProperty(Stream, lmespAlt, Alt);
}

void TLMGraphicItemInfo::SavePictureLines(TStream& Stream, TGraphic& G, bool Binary) {
  // The class name must come before the properties: ReadLMFLine creates the picture from it, and
  // the transparency lines are refused while there is no bitmap to take them.
  WriteLMFLine(Stream, G.ClassName());
  SaveLMFExtraProperties(Stream);
  // An empty picture (an RTF picture without data) has an empty body, which reads back as the
  // same empty picture.
  if (Binary) {
    if (G.GetEmpty()) {
      // In binary form the empty body is a length of 0 with nothing after it.
      const int32_t noBytes = 0;
      Stream.WriteBuffer(&noBytes, 4);
    } else {
      WriteLengthPrefixedGraphic(Stream, G);
    }
  } else {
    WriteLMFLine(Stream, G.GetEmpty() ? TLMAnsiString() : GraphicToHex(G));
  }
}

void TLMGraphicItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t, int32_t ParaNo,
                                 const TLMRawByteString& Name, TLMMultiDrawItemPart*,
                                 bool ForceSameAsPrev, const TLMScreenAndDevice*) {
  TCustomLMData* doc = ItemDocument(LMData);
  const TLMBodyRecordMode mode =
      WriteBodyRecordStart(Stream, *this, LMData, ParaNo, Name, ForceSameAsPrev,
                           doc && doc->GetLMFOptions().Contains(lmfoSavePicturesBody));
  // The record start decides whether a body follows; without one the picture's name and the start
  // are all that is stored.
  if (!mode.Body) return;
  const bool binary = mode.Binary;
  // Taken after the record start, so that a failed body is replaced while the start already
  // written stays.
  const int64_t start = Stream.GetPosition();
  try {
    // A missing picture takes the same way out as one that fails to save.
    if (!Image) throw Exception("no picture");
    SavePictureLines(Stream, *Image, binary);
  } catch (...) {
    // A picture that cannot be saved is saved as the invalid picture, so the record stays
    // complete and readable.
    if (Stream.GetPosition() == Stream.GetSize()) Stream.SetSize(start);
    Stream.SetPosition(start);
    std::unique_ptr<TGraphic> invalid = NewInvalidPicture(ItemStyleSheet(LMData));
    // Without an invalid picture to store, the first error goes on to the caller.
    if (!invalid) throw;
    SavePictureLines(Stream, *invalid, binary);
  }
}

bool TLMGraphicItemInfo::ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData,
                                     int32_t& ReadType, int32_t LineNo, int32_t LineCount,
                                     TLMRawByteString& Name, TLMFReadMode& ReadMode,
                                     TLMFReadState& ReadState, bool UTF8Strings, bool&) {
  TCustomLMData* doc = ItemDocument(LMData);
  auto warn = [LMData](TLMFWarning w) { AddLMFWarning(LMData, w); };
  switch (ReadType) {
    case 1:
      if (LineNo == 0)
        Name = s;
      else
        ReadExtraPropertyLine(s, UTF8Strings);
      // The document is asked at the last line, when the name and the properties have all been
      // read. With a single line the name line is also the last.
      if (LineNo == LineCount - 1 && doc) {
        std::unique_ptr<TGraphic> picture =
            doc->LMFPictureNeeded(LMFStringToUnicode(Name, UTF8Strings), this, -1, -1, false);
        SetImage(std::move(picture), nullptr);
      }
      // What a read gives the item is the item's own, whatever a "shared" line said: nobody
      // else holds it.
      if (LineNo == LineCount - 1) {
        FShared = false;
        ClampPictureSides(*this, ItemStyleSheet(LMData));
      }
      return true;
    case 0:
    case 2:
      break;
    default:
      return false;
  }
  bool result = true;
  if (LineNo == 0) {
    Name = s;
  } else if (LineNo == 1) {
    TClass cls = GlobalGraphicHandler ? GlobalGraphicHandler->GetGraphicClass(s) : nullptr;
    if (cls) {
      std::unique_ptr<TGraphic> graphic = GlobalGraphicHandler->CreateGraphic(cls);
      // Bitmaps are left out because their transparency has property lines of its own, which
      // follow.
      if (graphic && !dynamic_cast<TBitmap*>(graphic.get())) graphic->SetTransparent(true);
      SetImage(std::move(graphic), nullptr);
    } else {
      warn(lmfwUnknownPicFmt);
      const TLMFOptions options = doc ? doc->GetLMFOptions() : TLMFOptions{};
      // The options decide whether an unknown class ends the read. When it goes on, the later data
      // line finds no picture made from this record and nothing is loaded for that class.
      result = options.Contains(lmfoIgnoreUnknownPicFmt);
    }
  } else if (LineNo < LineCount - 1) {
    ReadExtraPropertyLine(s, UTF8Strings);
    // The picture made from the class line is the item's own, whatever a "shared" line says, so
    // that a read that stops here still frees it.
    FShared = false;
  } else {
    // An empty line leaves the empty picture made from the class line, which is how
    // SavePictureLines stores one.
    if (Image && !s.empty()) {
      bool invalid = false;
      try {
        if (ReadType == 2) {
          LoadGraphicFromBytes(s, *Image);
        } else {
          // Hex that cannot be read makes the whole read fail. An exception or an unplayable
          // metafile instead gives the invalid picture and a warning, and the read goes on.
          result = LoadGraphicFromHex(s, *Image);
        }
        if (result && GlobalGraphicHandler &&
            GlobalGraphicHandler->GetGraphicType(*Image) == lmgtMetafile)
          GlobalGraphicHandler->AfterLoadMetafile(*Image);
        // A metafile whose records could make the player run away is never played.
        invalid = result && !IsPlayableGraphic(*Image);
      } catch (...) {
        invalid = true;
      }
      if (invalid) {
        // If the style sheet has no invalid picture this leaves the item without one.
        SetImage(NewInvalidPicture(ItemStyleSheet(LMData)), nullptr);
        warn(lmfwInvalidPicture);
        result = true;
      }
    }
    FShared = false;
    // The sides were first limited without a style sheet when their lines were read; now the
    // sheet's units can be taken into account.
    ClampPictureSides(*this, ItemStyleSheet(LMData));
    ReadState = rstSkip;
  }
  if (ReadType == 2 && LineCount == LineNo + 2) ReadMode = rmBeforeBinary;
  return result;
}

bool TLMGraphicItemInfo::SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) {
  auto* bmp = dynamic_cast<TBitmap*>(Image);
  switch (Prop) {
    case lmepImageWidth:
      // The value may come from a file and no style sheet is at hand, so a first limit is applied
      // without one.
      ImageWidth = ClampItemSide(nullptr, Value);
      return true;
    case lmepImageHeight:
      ImageHeight = ClampItemSide(nullptr, Value);
      return true;
    case lmepMinHeightOnPage:
      FMinHeightOnPage = Value;
      return true;
    case lmepAnimationInterval:
      Interval = Value;
      return true;
    case lmepResizable:
      FResizable = Value != 0;
      return true;
    case lmepNoHTMLImageSize:
      NoHTMLImageSize = Value != 0;
      return true;
    case lmepShared:
      // This changes who frees the picture: once set, the item no longer deletes Image.
      // ReadLMFLine clears it again after reading.
      FShared = Value != 0;
      return true;
    case lmepTransparent:
      // Without a bitmap the property is reported as not taken, so a caller should set the picture
      // first.
      if (!bmp) return false;
      bmp->SetTransparent(Value != 0);
      return true;
    case lmepTransparentMode:
      if (!bmp) return false;
      // Only automatic (0) and fixed (1) exist; other numbers are automatic.
      bmp->SetTransparentMode(Value == 1 ? TTransparentMode::tmFixed : TTransparentMode::tmAuto);
      return true;
    case lmepTransparentColor:
      if (!bmp) return false;
      bmp->SetTransparentColor(Value);
      return true;
    default:
      return TLMRectItemInfo::SetExtraIntProperty(Prop, Value);
  }
}

bool TLMGraphicItemInfo::GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value) {
  auto* bmp = dynamic_cast<TBitmap*>(Image);
  switch (Prop) {
    case lmepImageWidth:
      Value = ImageWidth;
      return true;
    case lmepImageHeight:
      Value = ImageHeight;
      return true;
    case lmepMinHeightOnPage:
      Value = FMinHeightOnPage;
      return true;
    case lmepAnimationInterval:
      Value = Interval;
      return true;
    case lmepResizable:
      Value = FResizable;
      return true;
    case lmepNoHTMLImageSize:
      Value = NoHTMLImageSize;
      return true;
    case lmepShared:
      Value = FShared;
      return true;
    case lmepTransparent:
      // For a picture that is not a bitmap Value is left as it was, and the result says so.
      if (!bmp) return false;
      Value = bmp->GetTransparent();
      return true;
    case lmepTransparentMode:
      if (!bmp) return false;
      Value = bmp->GetTransparentMode() == TTransparentMode::tmFixed ? 1 : 0;
      return true;
    case lmepTransparentColor:
      if (!bmp) return false;
      Value = bmp->GetTransparentColor();
      return true;
    default:
      return TLMRectItemInfo::GetExtraIntProperty(Prop, Value);
  }
}

bool TLMGraphicItemInfo::SetExtraStrProperty(TLMExtraItemStrProperty Prop,
                                             const TLMUnicodeString& Value) {
  switch (Prop) {
    case lmespAlt:
      Alt = Value;
      return true;
    case lmespImageFileName:
      ImageFileName = Value;
      return true;
    default:
      return TLMRectItemInfo::SetExtraStrProperty(Prop, Value);
  }
}

bool TLMGraphicItemInfo::GetExtraStrProperty(TLMExtraItemStrProperty Prop,
                                             TLMUnicodeString& Value) {
  switch (Prop) {
    case lmespAlt:
      Value = Alt;
      return true;
    case lmespImageFileName:
      Value = ImageFileName;
      return true;
    default:
      return TLMRectItemInfo::GetExtraStrProperty(Prop, Value);
  }
}

void TLMGraphicItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t, int32_t,
                                 TLMRTFSavingData&, TLMRTFDocType, bool HiddenParent) {
  TCustomLMData* doc = ItemDocument(LMData);
  // The item is hidden by its own flag or by the container it lies in.
  const bool hidden = Hidden || HiddenParent;
  if (hidden) WriteLMFText(Stream, "{\\v");
  WriteRTFPicture(Stream, ItemStyleSheet(LMData), Image, ImageWidth, ImageHeight,
                  doc ? doc->GetRTFOptions() : LMDefaultRTFOptions, FAnimator);
  // Closes the hidden-text group opened above; both tests must stay the same or the RTF braces no
  // longer balance.
  if (hidden) WriteLMFText(Stream, "}");
}

// A descendant can add attributes to the HTML tag here. The text is put directly after the closing
// quote of src, so it should begin with a space.
TLMUnicodeString TLMGraphicItemInfo::GetMoreImgAttributes(TPersistent*, int32_t,
                                                          const std::wstring&, TLMSaveOptions,
                                                          bool) {
  return {};
}

// ---- Hot pictures ----

TLMHotGraphicItemInfo::TLMHotGraphicItemInfo(TPersistent* LMData) : TLMGraphicItemInfo(LMData) {
  // The base constructor has already set the plain picture's number, so this has to come after it.
  // The other constructor does the same.
  StyleNo = -10;
}

TLMHotGraphicItemInfo::TLMHotGraphicItemInfo(TPersistent* LMData, std::unique_ptr<TGraphic> AImage,
                                             TLMVAlign AVAlign)
    : TLMGraphicItemInfo(LMData, std::move(AImage), AVAlign) {
  StyleNo = -10;
}

bool TLMHotGraphicItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  // These answers make the picture behave as a hyperlink that can take the focus; other questions
  // are answered as for a plain picture.
  if (Prop == lmbpJump || Prop == lmbpAllowsFocus || Prop == lmbpXORFocus) return true;
  return TLMGraphicItemInfo::GetBoolValueEx(Prop, LMStyle);
}

void TLMHotGraphicItemInfo::Execute(TPersistent* LMData) {
  auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData);
  TCustomLMData* doc = ItemDocument(LMData);
  // The item's jump number counts within its own document, and adding the document's first number
  // makes it global: item 2 in a document that starts at 10 fires jump 12. Without a formatted
  // document nothing happens.
  if (formatted && doc) formatted->DoJump(GetJumpID() + doc->FFirstJumpNo);
}

}  // namespace lectara
