// Printable documents drawn inside a rectangle of a page (headers, footers, notes, boxes) and
// the endnote documents that flow over whole pages after the main text.
#include "printing/PtLMData.h"

#include <algorithm>

#include "printing/LMNote.h"
#include "printing/PtblLM.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.h"

namespace lectara {

// ---- Rectangles ----

TRectPtblLMData::TRectPtblLMData(TCustomLumetra* Viewer, TCustomLMData* SourceDataForPrinting,
                                 TCustomPrintableLMData* ParentPrintData)
    : TCustomMultiPagePtblLMData(Viewer, SourceDataForPrinting),
      FParentPrintData(ParentPrintData) {}

// The source document's style wins, so a rectangle looks like the document it copies. The base
// class answers when there is no source or the source has no style.
TLMStyle* TRectPtblLMData::GetLMStyle() {
  if (FSource)
    if (TLMStyle* style = FSource->GetLMStyle()) return style;
  return TCustomMultiPagePtblLMData::GetLMStyle();
}

// The printable copy this rectangle is drawn in counts as its parent; the base class answers when
// the constructor received a null parent.
TCustomLMData* TRectPtblLMData::GetParentData() {
  return FParentPrintData ? FParentPrintData : TCustomMultiPagePtblLMData::GetParentData();
}

// Each rectangle asks its parent in turn, so nested rectangles climb to the outermost copy, whose
// own answer is returned unchanged.
TCustomLMData* TRectPtblLMData::GetRootData() {
  return FParentPrintData ? FParentPrintData->GetRootData()
                          : TCustomMultiPagePtblLMData::GetRootData();
}

TCustomLMData* TRectPtblLMData::GetAbsoluteParentData() {
  return FParentPrintData ? FParentPrintData : TCustomMultiPagePtblLMData::GetAbsoluteParentData();
}

TCustomLMData* TRectPtblLMData::GetAbsoluteRootData() {
  return FParentPrintData ? FParentPrintData->GetAbsoluteRootData()
                          : TCustomMultiPagePtblLMData::GetAbsoluteRootData();
}

TLMDocRotation TRectPtblLMData::GetRotation() {
  return FSource ? FSource->GetRotation() : TCustomMultiPagePtblLMData::GetRotation();
}

// Taking the main copy's resolution keeps the rectangle in the same printer pixels as the page
// around it. PrnSad counts as filled once ppiyDevice is positive; before that, or when this object
// is itself the main copy, the base class works the values out from the canvas.
void TRectPtblLMData::GetSADForFormatting(TCanvas& Canvas, TLMScreenAndDevice& SaD) {
  TCustomMainPtblLMData* main = GetMainPrintData();
  if (main && static_cast<TCustomPrintableLMData*>(main) != this && main->PrnSad.ppiyDevice > 0) {
    SaD = main->PrnSad;
    return;
  }
  TCustomMultiPagePtblLMData::GetSADForFormatting(Canvas, SaD);
}

// Top enters with a minus sign, opposite to a page's StartY. With Top = 200, DY = 0 and no Pages
// the result is -200; with a page whose StartY is 1000 it is 800.
int32_t TRectPtblLMData::GetDrawOffsetY(int32_t PageNo, int32_t GlobalPageNo) {
  // Top is widened to 64 bits before the negation, because negating the smallest 32-bit value
  // would overflow; the finished sum is saturated on return.
  const int64_t own = -int64_t{Top} - DY;
  return SaturateToInt32(
      Pages ? own + TCustomMultiPagePtblLMData::GetDrawOffsetY(PageNo, GlobalPageNo) : own);
}

int32_t TRectPtblLMData::GetDrawOffsetY2(int32_t PageNo, int32_t GlobalPageNo) {
  const int64_t own = -int64_t{Top} - DY;
  return SaturateToInt32(
      Pages ? own + TCustomMultiPagePtblLMData::GetDrawOffsetY2(PageNo, GlobalPageNo) : own);
}

// The main copy decides the colour mode for the whole job. The parent chain is asked when the
// viewer holds no main copy, and the base default comes last.
TLMColorMode TRectPtblLMData::GetPrintColorMode() {
  if (TCustomMainPtblLMData* main = GetMainPrintData()) return main->ColorMode;
  return FParentPrintData ? FParentPrintData->GetPrintColorMode()
                          : TCustomMultiPagePtblLMData::GetPrintColorMode();
}

// A rectangle stores no jump targets itself. It hands them up with the source and item number
// unchanged, and drops them when it has no parent.
void TRectPtblLMData::ReportJumpRect(TCustomLMData* SourceData, int32_t ItemNo, const TRect& R) {
  if (FParentPrintData) FParentPrintData->ReportJumpRect(SourceData, ItemNo, R);
}

void TRectPtblLMData::ReportCheckpointPos(TCustomLMData* SourceData, int32_t ItemNo, int32_t X,
                                          int32_t Y) {
  if (FParentPrintData) FParentPrintData->ReportCheckpointPos(SourceData, ItemNo, X, Y);
}

// Without a parent, footnotes are ignored, the reverse of the default in TCustomPrintableLMData.
bool TRectPtblLMData::IgnoreFootnotes() {
  return FParentPrintData ? FParentPrintData->IgnoreFootnotes() : true;
}

bool TRectPtblLMData::AvoidMetafiles() {
  // The comparison with this matters: if the lookup led back to this object, asking it again would
  // recurse without end.
  auto* root = dynamic_cast<TCustomPrintableLMData*>(GetAbsoluteRootData());
  return root && root != this ? root->AvoidMetafiles() : false;
}

// Sharing the main copy's canvas makes text measure the same here as in the main text.
// FPrinterCanvas is used when there is no other main copy or it has no canvas.
TCanvas* TRectPtblLMData::InitPrinterCanvas() {
  TCustomMainPtblLMData* main = GetMainPrintData();
  if (main && static_cast<TCustomPrintableLMData*>(main) != this && main->PrinterCanvas())
    return main->PrinterCanvas();
  return FPrinterCanvas;
}

// The bitmap's origin is at screen position (Left, Top) of the page; what lies behind the
// current draw item is painted into it in screen pixels.
void TRectPtblLMData::DrawBackToBitmap(int32_t Left, int32_t Top, TBitmap& bmp,
                                       const TLMScreenAndDevice& sad, int32_t ItemBackgroundLayer,
                                       bool RelativeToItem, bool AllowBitmaps,
                                       bool ParentAllowBitmaps, int32_t PageNo) {
  const TParaInfo* para = BackToBitmapStart(Left, Top, sad, RelativeToItem, PageNo);
  // A null paragraph means there is nothing to paint for this position, and the bitmap stays
  // untouched.
  if (!para) return;
  TLMGraphicInterface& gi = GetLMStyle()->GetGraphicInterface();
  const TRect whole = Rect(0, 0, bmp.GetWidth(), bmp.GetHeight());
  // A paragraph colour covers the whole bitmap, so nothing behind it is needed. With clNone the
  // background comes from the parent if this rectangle is transparent, otherwise from the base
  // class.
  if (para->GetBackground().GetColor() == clNone) {
    if (Transparent && FParentPrintData) {
      // The permission can only be withdrawn here, and the lowered flag is also what the parent
      // and the item background below receive.
      if (!ParentAllowBitmaps) AllowBitmaps = false;
      // The parent's own draw item is not this one: it paints only its page background.
      TLMDrawLineInfo* parentItem = FParentPrintData->FDrawItem;
      // The bitmap origin is moved from this copy's coordinates to the parent's by the distance
      // between their printable areas. At 600 device and 96 screen pixels per inch, areas starting
      // at 600 and 300 differ by 300 device pixels, so 48 is added to Left.
      FParentPrintData->DrawBackToBitmap(
          Left + DeviceToScreenX(
                     GetPrintableAreaLeft(PageNo) - FParentPrintData->GetPrintableAreaLeft(PageNo),
                     sad),
          Top + DeviceToScreenY(GetPrintableAreaTop(PageNo) + VOffsInRotatedCell -
                                    FParentPrintData->GetPrintableAreaTop(PageNo),
                                sad),
          bmp, sad, -1, false, AllowBitmaps, GetRotation() == lmrotNone, PageNo);
      // Restoring the pointer lets the parent go on with its own item, whatever the nested call
      // left in FDrawItem.
      FParentPrintData->FDrawItem = parentItem;
    } else {
      TCustomMultiPagePtblLMData::DrawBackToBitmap(Left, Top, bmp, sad, 0, false, AllowBitmaps,
                                                   ParentAllowBitmaps, PageNo);
    }
  } else {
    gi.FillColorRect(bmp.GetCanvas(), whole, para->GetBackground().GetColor());
  }
  // Layer 0 asks for no item background. For other layers the item paints over what is already in
  // the bitmap, so this step has to come last.
  if (ItemBackgroundLayer != 0) {
    // The item's rectangle is expressed relative to the bitmap and may reach outside it. An item
    // at screen position 96 with Left = 40 starts at 56.
    const TRect full =
        Bounds(DeviceToScreenX(FDrawItem->Left, sad) - Left,
               DeviceToScreenY(FItemTop - GetPrintableAreaTop(PageNo), sad) - Top,
               DeviceToScreenX(FDrawItem->Width, sad), DeviceToScreenY(FDrawItem->Height, sad));
    GetItem(FDrawItem->ItemNo)
        ->DrawBackgroundForPrinting(&bmp.GetCanvas(), whole, full, GetPrintColorMode(),
                                    ItemBackgroundLayer, &gi, AllowBitmaps);
  }
}

// ---- Endnotes ----

TLMEndnotePtblLMData::TLMEndnotePtblLMData(TCustomLumetra* Viewer, TLMEndnoteItemInfo* AEndnote)
    : TCustomMultiPagePtblLMData(Viewer, AEndnote->GetDocument()), Endnote(AEndnote) {
  // The collection exists from the start, so page lookups use page records. While it is empty,
  // PageExists is false for every number and the draw offsets are 0.
  Pages = std::make_unique<TLMPageCollection>();
  ParentDrawsBack = true;
}

// All four parent and root lookups lead straight to the main copy, which is null if the viewer is
// not a print viewer or holds no main copy.
TCustomLMData* TLMEndnotePtblLMData::GetParentData() { return GetMainPrintData(); }
TCustomLMData* TLMEndnotePtblLMData::GetRootData() { return GetMainPrintData(); }
TCustomLMData* TLMEndnotePtblLMData::GetAbsoluteParentData() { return GetMainPrintData(); }
TCustomLMData* TLMEndnotePtblLMData::GetAbsoluteRootData() { return GetMainPrintData(); }

void TLMEndnotePtblLMData::GetSADForFormatting(TCanvas& Canvas, TLMScreenAndDevice& SaD) {
  TCustomMainPtblLMData* main = GetMainPrintData();
  if (main && main->PrnSad.ppiyDevice > 0) {
    SaD = main->PrnSad;
    return;
  }
  TCustomMultiPagePtblLMData::GetSADForFormatting(Canvas, SaD);
}

TCanvas* TLMEndnotePtblLMData::InitPrinterCanvas() {
  TCustomMainPtblLMData* main = GetMainPrintData();
  return main && main->PrinterCanvas() ? main->PrinterCanvas() : FPrinterCanvas;
}

// PageNo counts the endnote's own pages and selects StartY, while GlobalPageNo selects the margins
// of the sheet it lands on. StartY = 5000 with a top margin of 300, TmpTMPix = 100 and a
// StartOffset of 0 gives 4600.
int32_t TLMEndnotePtblLMData::GetDrawOffsetY(int32_t PageNo, int32_t GlobalPageNo) {
  TCustomMainPtblLMData* main = GetMainPrintData();
  if (!main || !PageExists(PageNo)) return 0;
  return GetPage(PageNo)->StartY - main->GetTmpMForPage(GlobalPageNo).Top - main->TmpTMPix -
         StartOffset(PageNo);
}

int32_t TLMEndnotePtblLMData::GetDrawOffsetY2(int32_t PageNo, int32_t GlobalPageNo) {
  TCustomMainPtblLMData* main = GetMainPrintData();
  if (!main || !PageExists(PageNo)) return 0;
  return GetPage(PageNo)->StartY2 - main->GetTmpMForPage(GlobalPageNo).Top - main->TmpTMPix -
         StartOffset(PageNo);
}

int32_t TLMEndnotePtblLMData::GetPrintableAreaTop(int32_t PageNo) {
  TCustomMainPtblLMData* main = GetMainPrintData();
  return main ? main->GetPrintableAreaTop(PageNo) : 0;
}

int32_t TLMEndnotePtblLMData::GetPrintableAreaLeft(int32_t PageNo) {
  TCustomMainPtblLMData* main = GetMainPrintData();
  return main ? main->GetPrintableAreaLeft(PageNo) : 0;
}

// EndAt is raised by the start offset of the page the endnote ends on: StartAt if it has a single
// page, NextStartAt if it runs over several.
void TLMEndnotePtblLMData::AdjustLastPageEndAt(int32_t PageCount) {
  EndAt += PageCount == 1 ? StartAt : NextStartAt;
}

TCustomLMData* TLMEndnotePtblLMData::GetSourceLMDataForPrinting() { return Endnote->GetDocument(); }

// The first page offers what was left free on a sheet already in use, kept in FirstPageAvailable.
// Later pages offer a full sheet less its margins: a height of 6000, TmpTMPix and TmpBMPix of 100
// each and margins of 300 each leave 5200.
int32_t TLMEndnotePtblLMData::GetSplitHeightForPage(int32_t PageNo) {
  TCustomMainPtblLMData* main = GetMainPrintData();
  if (PageNo <= 1 || !main) return FirstPageAvailable;
  // Page 1 of the endnote is FirstGlobalPage itself, so with FirstGlobalPage = 10 its page 3 takes
  // the margins of page 12.
  const int32_t global = FirstGlobalPage + PageNo - 1;
  const TRect& M = main->GetTmpMForPage(global);
  return main->GetPageHeight() - (main->TmpTMPix + main->TmpBMPix + M.Top + M.Bottom);
}

}  // namespace lectara
