// Sidenotes and text boxes on pages: each box is laid out as a printable document of its own,
// sized and placed relative to its anchor on the page of its anchor, and drawn below or above
// the page's text. Page coordinates are printer pixels from the printable origin.
#include "printing/PtLMData.h"

#include <algorithm>

#include "foundation/LMStr.h"
#include "printing/LMSidenote.h"
#include "printing/PtblLM.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

int32_t Sat(int64_t v) { return SaturateToInt32(v); }

// Boxes are kept within this many printer pixels of the page origin (far beyond any paper), so
// that drawing them does no arithmetic that overflows, whatever a file says.
constexpr int64_t FarOff = int64_t{1} << 28;
// With positions and sizes each held within 2^28, a sum such as x + width stays within 2^29 and
// fits in 32 bits.
int64_t Near(int64_t v) { return std::clamp(v, -FarOff, FarOff); }

// Share of a reference length in thousandths of a percent, rounded to the nearest; values a
// file sets freely stay in 64 bits until the end.
int64_t Share(int64_t Reference, int64_t Value) {
  // Half the divisor is added before dividing, and negative products are mirrored so they round
  // the same way. A reference of 1000 and a value of 33333 (33.333 percent) give 333.
  const int64_t p = Reference * Value;
  return p >= 0 ? (p + 50000) / 100000 : -((-p + 50000) / 100000);
}

// The values of page PageNo that box geometry reads from the main printable data.
struct TPageFrame {
  // The values are copied once, mostly into 64 bits, so later sums cannot overflow. They are a
  // snapshot: build the frame after the page's margins and content height are settled.
  TPageFrame(TCustomMainPtblLMData* M, int32_t PageNo)
      : W(M->GetPageWidth()),
        H(M->GetPageHeight()),
        Phys(M->PhysM),
        AreaLeft(M->GetPrintableAreaLeft(PageNo)),
        TextWidth(M->Control()->GetWidth()),
        Margins(M->GetTmpMForPage(PageNo)),
        Content(M->GetContentHeightForPage(PageNo)),
        Odd(PageNo % 2 != 0) {}
  // The paper's left edge lies at -Phys.Left, so the margin is wider than AreaLeft alone: 500 +
  // 100 = 600.
  int64_t LeftMarginWidth() const { return AreaLeft + int64_t{Phys.Left}; }
  // Measured from the end of the text to the paper's right edge: 4800 + 100 - 3800 - 500 = 600.
  int64_t RightMarginWidth() const { return W + int64_t{Phys.Right} - TextWidth - AreaLeft; }
  int64_t RightMarginLeft() const { return AreaLeft + TextWidth; }
  int64_t W, H;
  TRect Phys;
  int64_t AreaLeft, TextWidth;
  TRect Margins;
  int64_t Content;
  bool Odd;
};

struct TPadding {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The style converts the four paddings to printer pixels with the job's resolution, so they can be
// added directly to page coordinates.
TPadding PaddingOf(TLMSidenoteItemInfo* B, TLMStyle& Style, const TLMScreenAndDevice& Sad) {
  const TLMBoxProperties& p = B->GetBoxProperties();
  return {p.GetTotalLeftPaddingSaD(Style, &Sad), p.GetTotalTopPaddingSaD(Style, &Sad),
          p.GetTotalRightPaddingSaD(Style, &Sad), p.GetTotalBottomPaddingSaD(Style, &Sad)};
}

TLMStyle* StyleOf(TCustomMainPtblLMData* M) { return M->GetLMStyle(); }

// Start and end of the horizontal reference of an anchor that needs no anchor rectangle.
void HorizontalReference(const TPageFrame& F, TLMHorizontalAnchor Anchor, int64_t& S, int64_t& E) {
  // Both margins are written as lambdas because the inner and outer anchors below reuse them,
  // swapped by page parity.
  const auto leftMargin = [&] {
    S = -int64_t{F.Phys.Left};
    E = F.AreaLeft;
  };
  const auto rightMargin = [&] {
    S = F.RightMarginLeft();
    E = F.W + F.Phys.Right;
  };
  switch (Anchor) {
    case lmhanPage:
      S = -int64_t{F.Phys.Left};
      E = F.W + F.Phys.Right;
      break;
    case lmhanMainTextArea:
      S = F.AreaLeft;
      E = F.RightMarginLeft();
      break;
    case lmhanLeftMargin:
      leftMargin();
      break;
    case lmhanRightMargin:
      rightMargin();
      break;
    case lmhanInnerMargin:
      // On odd pages the inner margin is the left one, on even pages the right one.
      // GetSidenoteBoxWidth uses the same rule, and the two must agree.
      F.Odd ? leftMargin() : rightMargin();
      break;
    case lmhanOuterMargin:
      F.Odd ? rightMargin() : leftMargin();
      break;
    default:
      // Other anchors get an empty reference at 0. PlaceSidenoteOnPage takes the character anchor
      // from the anchor rectangle instead and does not come here for it.
      S = E = 0;
  }
}

void VerticalReference(const TPageFrame& F, TLMVerticalAnchor Anchor, int64_t& S, int64_t& E) {
  switch (Anchor) {
    case lmvanPage:
      S = -int64_t{F.Phys.Top};
      E = F.H + F.Phys.Bottom;
      break;
    case lmvanMainTextArea:
      // The text area uses the margins and content height of this particular page, so the same
      // anchor can give different positions on different pages.
      S = F.Margins.Top;
      E = F.Margins.Top + F.Content;
      break;
    case lmvanTopMargin:
      S = -int64_t{F.Phys.Top};
      E = F.Margins.Top;
      break;
    case lmvanBottomMargin:
      S = F.Margins.Top + F.Content;
      E = F.H + F.Phys.Bottom;
      break;
    default:
      S = E = 0;
  }
}

// Position of the outer box along one axis: S..E the reference, Outer the box's outer size.
int64_t PlaceOnAxis(int64_t S, int64_t E, int64_t Outer, TLMFloatPositionKind Kind,
                    int64_t DeviceOffset, int64_t Offset, int Alignment) {
  switch (Kind) {
    case lmfpkAbsPosition:
      // An absolute position counts from the start of the reference; its end and the box size play
      // no part.
      return S + DeviceOffset;
    case lmfpkPercentPosition:
      // The percentage moves the box's leading edge, not its centre, so 100 percent puts that edge
      // at E and the box beyond the reference.
      return S + Share(E - S, Offset);
    default:
      // With S = 100, E = 500 and Outer = 100, alignment 0 gives 100, 1 gives 250 and any other
      // value 400. A box larger than its reference gets a negative remainder and sticks out before
      // S when centred or aligned to the end.
      return Alignment == 0 ? S : Alignment == 1 ? S + (E - S - Outer) / 2 : S + (E - S - Outer);
  }
}

// Screen pixels to printer pixels in 64 bits (the platform's conversion answers -1 when it
// overflows).
int64_t ScreenToDevice64(int64_t v, int32_t screen, int32_t device) {
  // Without a usable screen resolution the value passes through unchanged, which also avoids a
  // division by zero.
  if (screen <= 0) return v;
  const int64_t p = v * device;
  // Rounds to the nearest, symmetrically around zero: 10 pixels from 96 to 600 per inch are 62.5,
  // giving 63, and -10 gives -63.
  return p >= 0 ? (p + screen / 2) / screen : -((-p + screen / 2) / screen);
}

}  // namespace

// Returns the outer width, padding included; PlaceSidenoteOnPage subtracts the padding. Absolute
// widths are converted by the style, while the other types take a share of a page measure.
int32_t GetSidenoteBoxWidth(TCustomMainPtblLMData* M, TLMSidenoteItemInfo* B, int32_t PageNo) {
  const TLMBoxProperties& p = B->GetBoxProperties();
  const TPageFrame F(M, PageNo);
  int64_t R = 0;
  switch (p.WidthType) {
    case lmbwtAbsolute:
      return StyleOf(M)->GetAsDevicePixelsX(p.Width, &M->PrnSad);
    case lmbwtRelPage:
      R = F.W + F.Phys.Left + F.Phys.Right;
      break;
    case lmbwtRelMainTextArea:
      R = F.TextWidth;
      break;
    case lmbwtRelLeftMargin:
      R = F.LeftMarginWidth();
      break;
    case lmbwtRelRightMargin:
      R = F.RightMarginWidth();
      break;
    case lmbwtRelInnerMargin:
      R = F.Odd ? F.LeftMarginWidth() : F.RightMarginWidth();
      break;
    case lmbwtRelOuterMargin:
      R = F.Odd ? F.RightMarginWidth() : F.LeftMarginWidth();
      break;
  }
  // For those types p.Width is a percentage in thousandths: 50000 of a 5000 pixel page is 2500.
  return Sat(Share(R, p.Width));
}

int32_t GetSidenoteBoxHeight(TCustomMainPtblLMData* M, TLMSidenoteItemInfo* B, int32_t PageNo) {
  const TLMBoxProperties& p = B->GetBoxProperties();
  const TPageFrame F(M, PageNo);
  int64_t R = 0;
  switch (p.HeightType) {
    case lmbhtAbsolute:
      return StyleOf(M)->GetAsDevicePixelsY(p.Height, &M->PrnSad);
    case lmbhtRelPage:
      R = F.H + F.Phys.Top + F.Phys.Bottom;
      break;
    case lmbhtRelMainTextArea:
      R = F.Content;
      break;
    case lmbhtRelTopMargin:
      R = int64_t{F.Phys.Top} + F.Margins.Top;
      break;
    case lmbhtRelBottomMargin:
      R = int64_t{F.Phys.Bottom} + F.Margins.Bottom;
      break;
    case lmbhtAuto:
      // Automatic height has no value of its own. PlaceSidenoteOnPage tests for it first and uses
      // the height of the formatted text.
      return 0;
  }
  return Sat(Share(R, p.Height));
}

void PlaceSidenotesOnPages(TCustomMultiPagePtblLMData* Data, TCustomMainPtblLMData* MainData,
                           TLMHFType HFType) {
  TCustomLMData* source = Data->GetSourceLMDataForPrintingEx();
  // Checking the style here matters because PlaceSidenoteOnPage dereferences it without a test.
  if (!source || !MainData->GetLMStyle()) return;
  auto* headerFooter = dynamic_cast<TLMHeaderFooterLMData*>(Data);
  for (TLMSidenoteItemInfo* B = GetFirstSidenoteInData(source, true); B;
       B = GetNextSidenoteInData(source, B, true)) {
    auto* parent = dynamic_cast<TCustomLMFormattedData*>(B->FParentLMData);
    if (!parent) continue;
    const int32_t itemNo = parent->GetItemNo(B);
    // A box that is no longer found among its parent's items has no anchor to be placed by.
    if (itemNo < 0) continue;
    int32_t pageNo = 0, localPageNo = 0, localPageCount = 0;
    TCustomPrintableLMData* ptData = nullptr;
    if (!Data->GetPageNo(parent, itemNo, 1, source, pageNo, localPageNo, localPageCount, ptData))
      continue;
    // A header or footer has no page number of its own, so one stands for its kind: 1 for the
    // first page, 3 for normal pages and 2 for the rest. The parity of this number decides which
    // margins are inner and outer.
    if (headerFooter) pageNo = HFType == lmhftNormal ? 3 : HFType == lmhftFirstPage ? 1 : 2;
    // An anchor that appears on several pages gets a separate box on each, with both page numbers
    // advancing together. A count of 0 still yields one box.
    for (int32_t k = 0; k < std::max(localPageCount, 1); ++k)
      PlaceSidenoteOnPage(Data, MainData, B, pageNo + k, localPageNo + k, ptData, itemNo);
  }
}

// The order is fixed: the width must be known before the text is formatted, formatting gives the
// height, and alignment needs the outer size. Positions are therefore worked out last.
void PlaceSidenoteOnPage(TCustomMultiPagePtblLMData* Data, TCustomMainPtblLMData* MainData,
                         TLMSidenoteItemInfo* B, int32_t PageNo, int32_t LocalPageNo,
                         TCustomPrintableLMData* PtLMData, int32_t ItemNo) {
  TLMStyle& style = *MainData->GetLMStyle();
  const TLMScreenAndDevice& sad = MainData->PrnSad;
  const TPadding pad = PaddingOf(B, style, sad);
  const TLMBoxProperties& props = B->GetBoxProperties();
  const TLMBoxPosition& pos = B->GetBoxPosition();
  const TColor color = props.GetBackground().GetColor();

  // The page (or header) list owns the box from the start, so nothing leaks when a step raises.
  TLMSidenoteList* list = nullptr;
  if (auto* hf = dynamic_cast<TLMHeaderFooterLMData*>(Data)) {
    if (!hf->Sidenotes) hf->Sidenotes = std::make_unique<TLMSidenoteList>();
    list = hf->Sidenotes.get();
  } else {
    // Leaving before the box is created means a page without a record gets neither a box nor an
    // empty list.
    if (!Data->Pages || !Data->PageExists(PageNo)) return;
    TLMPageInfo* page = Data->GetPage(PageNo);
    if (!page->Sidenotes) page->Sidenotes = std::make_unique<TLMSidenoteList>();
    list = page->Sidenotes.get();
  }
  auto* X = new TLMSidenotePtblLMData(MainData->Control(), B->GetDocument(), Data);
  list->Add(X);
  X->ParentDrawsBack = true;
  X->Transparent = color == clNone;
  X->Sidenote = B;
  X->FColor = color;
  X->SidenoteItemLMData = PtLMData;
  X->SidenoteItemNo = ItemNo;

  // Padding wider than the box leaves a width of 0 instead of a negative one.
  const int64_t width = std::clamp<int64_t>(
      int64_t{GetSidenoteBoxWidth(MainData, B, PageNo)} - pad.Left - pad.Right, 0, FarOff);
  X->Width = Sat(width);
  // The height is provisional while Format lays the text out at the fixed width; the measured
  // DocumentHeight then replaces it.
  X->Height = 1;
  X->Format(false, false);
  X->Height = X->DocumentHeight;

  int64_t h = X->DocumentHeight, v = 0;
  if (props.HeightType != lmbhtAuto) {
    h = std::clamp<int64_t>(
        int64_t{GetSidenoteBoxHeight(MainData, B, PageNo)} - pad.Top - pad.Bottom, 0, FarOff);
    // In a box 300 high, text 200 high starts at 0, 50 or 100 for top, centre and bottom.
    switch (props.VAlign) {
      case tlBottom:
        v = h - X->DocumentHeight;
        break;
      case tlCenter:
        v = (h - X->DocumentHeight) / 2;
        break;
      default:
        v = 0;
    }
    // Text taller than its box would get a negative shift and lose its first lines to the clipping
    // in DrawPageSidenotes; at 0 it is the end that is cut.
    v = std::max<int64_t>(v, 0);
  }

  TRect horzRect{}, vertRect{};
  auto* sourceParent = dynamic_cast<TCustomLMData*>(B->FParentLMData);
  // The cell counts only if the box asks for it and its anchor really sits in a table cell. It
  // then replaces both references, whatever the anchors say.
  const bool inCell =
      pos.RelativeToCell && sourceParent && sourceParent->ClassName() == "TLMTableCellData";
  const bool useH = pos.HorizontalAnchor == lmhanCharacter || inCell;
  const bool useV =
      pos.VerticalAnchor == lmvanLine || pos.VerticalAnchor == lmvanParagraph || inCell;
  if ((useH || useV) && PtLMData) {
    bool foundHere = false;
    if (!Data->GetAnchorObjectCoords(PtLMData, ItemNo, PageNo, LocalPageNo, pos.HorizontalAnchor,
                                     pos.VerticalAnchor, pos.RelativeToCell, horzRect, vertRect,
                                     foundHere)) {
      // If the anchor cannot be located, both rectangles are emptied, so the box is placed from
      // the printable origin.
      horzRect = vertRect = TRect{};
    }
  }

  const TPageFrame F(MainData, PageNo);
  int64_t S = 0, E = 0;
  if (useH) {
    S = horzRect.Left;
    E = horzRect.Right;
  } else {
    HorizontalReference(F, pos.HorizontalAnchor, S, E);
  }
  // Alignment works on the outer size, and the leading padding is then added so that x and y mark
  // the content area inside the padding.
  const int64_t outerW = width + pad.Left + pad.Right;
  const int64_t x =
      Near(PlaceOnAxis(S, E, outerW, pos.HorizontalPositionKind,
                       ScreenToDevice64(pos.HorizontalOffset, sad.ppixScreen, sad.ppixDevice),
                       pos.HorizontalOffset, pos.HorizontalAlignment) +
           pad.Left);
  if (useV) {
    S = vertRect.Top;
    E = vertRect.Bottom;
  } else {
    VerticalReference(F, pos.VerticalAnchor, S, E);
  }
  const int64_t outerH = h + pad.Top + pad.Bottom;
  const int64_t y =
      Near(PlaceOnAxis(S, E, outerH, pos.VerticalPositionKind,
                       ScreenToDevice64(pos.VerticalOffset, sad.ppiyScreen, sad.ppiyDevice),
                       pos.VerticalOffset, pos.VerticalAlignment) +
           pad.Top);

  // FullRect is the whole content area, used for background, clipping and border, while Top also
  // includes the vertical alignment shift and so marks where the text begins.
  X->FullRect = Rect(Sat(x), Sat(y), Sat(x + width), Sat(y + h));
  X->Left = Sat(x);
  X->Top = Sat(y + v);
}

// Call this once per PositionInText value, before or after the page's text, to put boxes below or
// above it. Boxes of the other kind are skipped.
void DrawPageSidenotes(TCustomMultiPagePtblLMData* Data, TCanvas& Canvas, int32_t PageNo,
                       int32_t GlobalPageNo, bool Preview, uint8_t PositionInText,
                       bool PostFormat) {
  TLMSidenoteList* list = Data->GetSidenoteList(PageNo);
  if (!list) return;
  int32_t minNo = 0, maxNo = -1;
  Data->GetPrintableItemsRange(minNo, maxNo);
  TLMScreenAndDevice sad{};
  Data->GetSADForFormatting(Canvas, sad);
  const TLMColorMode mode = Data->GetPrintColorMode();
  auto* viewer = Data->GetPrintableViewer();
  const bool correction = viewer ? viewer->Job.PreviewCorrection : true;
  for (int i = 0; i < list->Count(); ++i) {
    TLMSidenotePtblLMData* X = list->GetItems(i);
    if (!X->Sidenote || X->Sidenote->GetBoxPosition().PositionInText != PositionInText) continue;
    if (X->SidenoteItemLMData) {
      TCustomLMData* anchorSource = X->SidenoteItemLMData->GetSourceLMDataForPrinting();
      // An anchor inside a table has an item number local to its cell. It is translated to the
      // top-level item so it can be compared with the printed range, and boxes anchored outside
      // that range are left out.
      const int32_t rootNo =
          anchorSource ? anchorSource->GetAbsoluteRootItemNo(X->SidenoteItemNo) : X->SidenoteItemNo;
      if (rootNo < minNo || rootNo > maxNo) continue;
    }
    TLMStyle* style = X->GetLMStyle();
    if (!style) continue;
    TLMGraphicInterface& gi = style->GetGraphicInterface();
    const TLMBoxProperties& props = X->Sidenote->GetBoxProperties();
    // PrepareDrawSaD changes the rectangle it gets, so it works on a copy; FullRect is still
    // needed for the clipping and the border.
    TRect back = X->FullRect;
    props.GetBackground().PrepareDrawSaD(back, *style, sad);
    props.GetBackground().Draw(back, Canvas, mode, gi);
    HRGN rgn = nullptr;
    bool rgnValid = false;
    const TRect& R = X->FullRect;
    gi.IntersectClipRectEx(Canvas, R.Left, R.Top, R.Right, R.Bottom, rgn, rgnValid);
    try {
      // Page-dependent widths are adjusted for the page about to be drawn, so this must come
      // before DrawPage. The box itself has a single page, number 1.
      if (PostFormat) X->PostFormat(GlobalPageNo);
      X->DrawPage(1, GlobalPageNo, Canvas, Preview, correction);
    } catch (...) {
      // The canvas is shared with the rest of the page, so the clip region is put back even when
      // drawing raises; otherwise later output would stay cut to this box.
      gi.RestoreClipRgn(Canvas, rgn, rgnValid);
      throw;
    }
    gi.RestoreClipRgn(Canvas, rgn, rgnValid);
    // The border is drawn after the clip is lifted, because it may lie outside FullRect.
    props.GetBorder().DrawSaD(X->FullRect, Canvas, *style, sad, mode, gi);
  }
}

}  // namespace lectara
