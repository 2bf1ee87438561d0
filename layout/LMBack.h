// The background of a document area: a picture placed by a background style over the colour
// the caller gives, painted on screen, printed in device pixels, with a thumbnail of the
// picture for the size it is shown at and a palette copy for 256-colour palette modes.
#pragma once

#include <cstdint>
#include <memory>

#include "document/LMBack.Data.h"
#include "foundation/LMFuncs.Units.h"
#include "platform/Graphics.h"

namespace lectara {

class TCustomLMData;
class TLMGraphicInterface;
enum TLMPaletteAction : uint8_t;

enum class TLMBackgroundDrawOption : uint8_t {
  // Clip to the repaint rectangle and move the origin there (restored afterwards); without
  // it the canvas's origin already is the rectangle's top-left corner (an off-screen buffer).
  lmbdClipping,
  // The canvas stands for a printer: pictures go out as bitmaps through PrintBitmap.
  lmbdPrintSimulation,
  // Make and use a thumbnail of the picture for the size it is shown at.
  lmbdAllowThumbnails
};
using TLMBackgroundDrawOptions = TSet<TLMBackgroundDrawOption>;

// What a printed page shows behind a place of it; the printable document data answers it, so
// that a transparent background picture is printed over what lies behind it.
class ILMPrintedBackdrop {
 public:
  ILMPrintedBackdrop() = default;
  ILMPrintedBackdrop(const ILMPrintedBackdrop&) = delete;
  ILMPrintedBackdrop& operator=(const ILMPrintedBackdrop&) = delete;
  virtual ~ILMPrintedBackdrop() = default;
  // Fills Bitmap with what lies behind (Left, Top) (screen pixels) of page PageNo.
  virtual void DrawBackToBitmap(int32_t Left, int32_t Top, TBitmap& Bitmap,
                                const TLMScreenAndDevice& SaD, int32_t ItemBackgroundLayer,
                                bool RelativeToItem, bool AllowBitmaps, bool ParentAllowBitmaps,
                                int32_t PageNo) = 0;
};

class TLMBackground : public TLMBackgroundData {
 public:
  explicit TLMBackground(TImageKind image = TImageKind::NoImage) : TLMBackgroundData(image) {}
  TLMBackground(const TLMBackground&) = delete;
  TLMBackground& operator=(const TLMBackground&) = delete;
  ~TLMBackground() override;

  // Frees the picture and its copy (HasThumbnail is left as it is).
  void FreeImage() {
    FImage.reset();
    FImageCopy.reset();
  }

  // The thumbnail or the palette copy of Image (owned), nullptr when there is neither.
  TGraphic* GetThumbnail() const { return FImageCopy.get(); }
  // Whether GetThumbnail is a thumbnail (a resampled 24-bit bitmap), not a palette copy.
  bool HasThumbnail() const { return FHasThumbnail; }

  // Paints the colour and the picture. Rect: the part to repaint (canvas coordinates); Left,
  // Top: where the area's top-left corner lies in those coordinates; Width, Height: the
  // area's size; HOffs, VOffs: the document's scroll offsets (pixels), used by
  // bsTiledAndScrolled only. Color clNone fills nothing. LMData (the owner's document, for the
  // thumbnail cache; may be nullptr without lmbdAllowThumbnails) and BackgroundOwner (the
  // object the cache knows this background by; nullptr registers nothing).
  void Draw(TCanvas& Canvas, const TRect& Rect, int32_t HOffs, int32_t VOffs, int32_t Left,
            int32_t Top, int32_t Width, int32_t Height, TColor Color,
            TLMBackgroundDrawOptions Options, TLMGraphicInterface& GraphicInterface,
            TCustomLMData* LMData, TObject* BackgroundOwner);
  // Prints the colour and the picture in device pixels of Canvas: ARect is the part to print,
  // AFullRect the whole area. A transparent picture printed without a colour goes over what
  // PrintingLMData (an ILMPrintedBackdrop) says lies behind it. Thumbnails are never printed;
  // a palette copy is.
  void Print(TCanvas& Canvas, const TRect& ARect, const TRect& AFullRect,
             const TLMScreenAndDevice& SaD, TColor Color, bool Preview,
             const LOGPALETTE* LogPalette, TObject* PrintingLMData, int32_t ItemBackgroundLayer,
             TLMGraphicInterface& GraphicInterface, int32_t PageNo);

  // Makes, keeps or drops the thumbnail for an area of Width x Height, and tells LMData's
  // thumbnail cache about BackgroundOwner.
  void UpdateThumbnail(TCustomLMData* LMData, TObject* BackgroundOwner, int32_t Width,
                       int32_t Height);
  // Frees the thumbnail or palette copy, whichever is held.
  void FreeThumbnail();
  // Drops the copy and, for the palette actions that ask for it, gives Image the palette or
  // makes a palette copy. Palette is not used.
  void UpdatePaletted(TLMPaletteAction PaletteAction, HPALETTE Palette,
                      const LOGPALETTE* LogPalette);

  // Image becomes a copy of AImage (nullptr: none); AImage stays the caller's.
  void AssignImage(const TGraphic* AImage, TCustomLMData* ALMData, TObject* BackgroundOwner);
  // Image becomes AImage, owned from now on. The image it replaces is handed back, not freed:
  // callers (a table's undo) may still hold it.
  [[nodiscard]] std::unique_ptr<TGraphic> AssignImage(std::unique_ptr<TGraphic> AImage,
                                                      TCustomLMData* ALMData,
                                                      TObject* BackgroundOwner);

 private:
  void ForgetThumbnail(TCustomLMData* LMData, TObject* BackgroundOwner);
  void AfterImageAssigned(TCustomLMData* ALMData);

  std::unique_ptr<TGraphic> FImageCopy;
  bool FHasThumbnail = false;
};

}  // namespace lectara
