// What lies behind a formatted document and its items: the document background painted into
// a rectangle, and the background of one item's place.
#include "layout/CLMFData.h"

#include "layout/LMBack.h"

namespace lectara {

// r is in client coordinates and the canvas's (0, 0) shows its top-left corner, as for PaintTo.
void TCustomLMFormattedData::DrawBackground(TCanvas& Canvas, const TRect& r,
                                            TLMGraphicInterface& GraphicInterface,
                                            bool AllowThumbnails) {
  TLMBackground* background = GetBackground();
  if (!background || !background->Visible()) {
    const TColor color = GetColor();
    if (color != clNone)
      GraphicInterface.FillColorRect(Canvas, TRect{0, 0, r.Width(), r.Height()}, color);
    return;
  }
  // The picture lies on the whole document area, so it scrolls with the document: it is
  // placed by the scroll offsets plus this document's origin in the outermost one.
  int32_t ox = 0, oy = 0;
  GetOrigin(ox, oy);
  TLMBackgroundDrawOptions options;
  if (AllowThumbnails) options.Include(TLMBackgroundDrawOption::lmbdAllowThumbnails);
  background->Draw(Canvas, r, GetHOffs() + ox, GetVOffs() + oy, 0, 0, GetWidth(), GetHeight(),
                   GetColor(), options, GraphicInterface, this, GetSourceLMData());
}

void TCustomLMFormattedData::GetItemBackground(int32_t ItemNo, TRect r, bool MakeImageRect,
                                               TColor& Color, TBitmap*& bmp, bool& UseBitmap,
                                               TLMGraphicInterface& GraphicInterface,
                                               bool AllowPictures, bool AllowThumbnails) {
  UseBitmap = false;
  TLMStyle* style = GetLMStyle();
  Color = style
              ? style->GetParaStyles().Items(GetParaNoNonHidden(ItemNo))->GetBackground().GetColor()
              : clNone;
  if (Color != clNone) return;
  Color = GetColor();
  TLMBackground* background = GetBackground();
  if (!background || background->Style == bsNoBitmap || !AllowPictures) return;
  if (!bmp) bmp = new TBitmap();
  TCustomLMItemInfo* item = GetItem(ItemNo);
  if (item->DrawItemNo < 0 || item->DrawItemNo >= DrawItems->Count()) return;
  UseBitmap = true;
  if (MakeImageRect) {
    const TLMDrawLineInfo* d = DrawItems->Get(item->DrawItemNo);
    const int32_t left = d->Left + style->GetAsPixels(item->GetBorderWidth());
    const int32_t top = d->Top + style->GetAsPixels(item->GetBorderHeight());
    r = TRect{left, top, left + item->GetImageWidth(style), top + item->GetImageHeight(style)};
  }
  bmp->SetSize(r.Width(), r.Height());
  TCanvas& canvas = bmp->GetCanvas();
  canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  canvas.GetBrush().SetColor(Color);
  GraphicInterface.FillRect(canvas, TRect{0, 0, r.Width(), r.Height()});
  const int32_t dx = GetHOffs(), dy = GetVOffs();
  DrawBackground(canvas, TRect{r.Left - dx, r.Top - dy, r.Right - dx, r.Bottom - dy},
                 GraphicInterface, AllowThumbnails);
}

}  // namespace lectara
