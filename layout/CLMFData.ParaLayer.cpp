// The decoration layers of painting: paragraph backgrounds and borders (which also end the
// painted range), text backgrounds, soft and explicit page breaks, checkpoints, and the
// line-end and paragraph-property marks shown with special characters.
#include <algorithm>
#include <array>
#include <cwctype>

#include "layout/CLMFData.PaintState.h"

namespace lectara {

namespace {

// A paragraph that starts with an item of this style gets neither background nor border in
// PaintParagraphBackgrounds; its other draw items are then passed over, since none of them starts
// a paragraph.
constexpr int32_t BreakStyleNo = -1;

// ParaNo is not checked here, so callers must pass the index of an existing paragraph style.
TParaInfo& ParaStyle(TLMPaintState& S, int32_t ParaNo) {
  return *S.Style.GetParaStyles().Items(ParaNo);
}

// Right of a paragraph's background before draw items widen it.
int32_t ParagraphRight(TLMPaintState& S, const TParaInfo& para, int32_t MaxTextWidth) {
  // The window's width rules first, then a fixed text width, then the width of the document area.
  // With a left margin of 10, a maximum text width of 500 and a right indent of 20 pixels, the
  // second case gives 490.
  TCustomLMFormattedData& D = S.Data;
  const int32_t rightIndent = S.Style.GetAsPixels(para.GetRightIndent());
  if (D.GetOptions().Contains(lmoClientTextWidth))
    return D.GetWidthRot() - (D.GetRightMargin() + rightIndent);
  if (MaxTextWidth > 0) return D.GetLeftMargin() + MaxTextWidth - rightIndent;
  return D.GetAreaWidthRot() - (D.GetRightMargin() + rightIndent);
}

}  // namespace

// The paragraph of the first visible draw item paints nothing of its own: no border, no
// background colour and no handler to draw one. Its draw items above the first visible one
// then only lie above the clip rectangle (the lookup of the first visible draw item relies on
// the same order), so walking them changes nothing and the layer may start at the first
// visible line.
bool FirstParagraphPaintsNothing(TLMPaintState& S) {
  if (!TCustomLMFormattedData::StartParaLayerAtFirstVisibleLine || S.Style.OnDrawParaBack)
    return false;
  const TParaInfo& para = ParaStyle(S, S.FirstParaNo);
  return para.GetBorder().GetStyle() == lmbNone && para.GetBackground().GetColor() == clNone;
}

void PaintParagraphBackgrounds(TLMPaintState& S) {
  TCustomLMFormattedData& D = S.Data;
  const int32_t count = S.Count();
  int32_t i = S.FirstDI;
  // The background and border need the paragraph's whole height, so the walk goes back to the draw
  // item that starts it, even when that lies above the first visible one.
  if (!FirstParagraphPaintsNothing(S))
    while (i > 0 && !D.IsDrawItemParaStart(i)) --i;
  int32_t paraNo = S.FirstParaNo;
  // Set once a draw item lies below the clip rectangle. The next draw item that starts a line then
  // becomes the new S.LastDI, which the later layers read as their inclusive end.
  bool done = false;
  const int32_t mtw = D.GetMaxTextWidth();
  const bool unrotated = D.GetRotation() == lmrotNone;
  // Tops are compared in document coordinates. On a rotated page nothing counts as below, so the
  // walk runs to the last draw item.
  const auto below = [&](const TLMDrawLineInfo* d) {
    return S.UseClip && d->Top > S.DocClip.Bottom && unrotated;
  };
  while (i < count) {
    TLMDrawLineInfo* di = S.DI(i);
    if (done && di->FromNewLine) {
      S.LastDI = std::min(S.LastDI, i);
      return;
    }
    if (!S.Valid(i) || !D.IsParaStartNonHidden(di->ItemNo)) {
      ++i;
    } else {
      // Up to the first visible draw item the paragraph is the known S.FirstParaNo; later ones are
      // asked by item, with the paragraph before as the fallback.
      if (i > S.FirstDI) paraNo = D.GetParaNoNonHiddenDef(di->ItemNo, paraNo);
      TParaInfo& para = ParaStyle(S, paraNo);
      if (i < S.MinDItemNo || i > S.MaxDItemNo || S.ItemOf(i)->StyleNo == BreakStyleNo ||
          (para.GetBorder().GetStyle() == lmbNone && para.GetBackground().GetColor() == clNone &&
           !S.Style.OnDrawParaBack)) {
        ++i;
      } else {
        int32_t left = D.GetLeftMargin() + S.Style.GetAsPixels(para.GetLeftIndent());
        // A negative first indent hangs out to the left and must be covered too: margin 10, left
        // indent 40 and first indent -15 give 35. A positive one is ignored, because the other
        // lines still begin at the left indent.
        if (para.GetFirstIndent() < 0) left += S.Style.GetAsPixels(para.GetFirstIndent());
        int32_t right = std::max(ParagraphRight(S, para, mtw), RightOf(di));
        int32_t top = SumSat(di->Top, -int64_t{di->GetExtraSpaceAbove()});
        int32_t bottom = BottomOf(di, di->GetExtraSpaceBelow());
        ++i;
        // Gathers the paragraph's draw items. A first item wrapped over several lines answers as a
        // paragraph start for each of its draw items, so only a change of item number can end the
        // paragraph.
        while (i < count) {
          TLMDrawLineInfo* d = S.DI(i);
          if (!S.Valid(i) ||
              (d->ItemNo != S.DI(i - 1)->ItemNo && D.IsParaStartNonHidden(d->ItemNo)))
            break;
          top = std::min(top, SumSat(d->Top, -int64_t{d->GetExtraSpaceAbove()}));
          bottom = std::max(bottom, BottomOf(d, d->GetExtraSpaceBelow()));
          right = std::max(right, RightOf(d));
          // Painting may stop here, but the walk goes on to the paragraph's end, so that the
          // border closes at its true bottom and not at the clip edge.
          if (done && d->FromNewLine) S.LastDI = std::min(S.LastDI, i);
          if (below(d) && mtw == 0) done = true;
          ++i;
        }
        TRect r{SumSat(left, -int64_t{S.XShift}), SumSat(top, -int64_t{S.YShift}),
                SumSat(right, -int64_t{S.XShift}, -1), SumSat(bottom, -int64_t{S.YShift}, -1)};
        // PrepareDraw gets a copy, so what it changes leaves the border's rectangle as it was. The
        // border is drawn last, or the background could cover it.
        TRect back = r;
        para.GetBackground().PrepareDraw(back, S.Style);
        S.Style.ItemNo = S.DI(i - 1)->ItemNo;
        S.Style.LMData = &D;
        S.Style.DrawParaBack(S.Canvas, paraNo, back, false, lmcmColor);
        para.GetBorder().Draw(r, S.Canvas, S.Style, S.GI);
      }
    }
    if (below(S.DI(std::min(i, count) - 1))) done = true;
  }
}

void PaintTextBackgrounds(TLMPaintState& S) {
  TCustomLMFormattedData& D = S.Data;
  const bool lines = S.Style.GetTextBackgroundKind() == lmtbkLines;
  int32_t i = S.FirstDI;
  // In line mode the height comes from the whole line, so the walk starts at the line's first draw
  // item; those before S.FirstDI are passed over below without being painted.
  if (lines) i = S.LineStartOf(i);
  int32_t lineTop = 0, lineBottom = 0;
  if (lines && i <= S.LastDI) S.LineExtent(i, lineTop, lineBottom);
  while (i <= S.LastDI && i < S.Count()) {
    TLMDrawLineInfo* di = S.DI(i);
    if (lines && di->FromNewLine) S.LineExtent(i, lineTop, lineBottom);
    if (i < S.FirstDI || !S.Valid(i) || S.ItemOf(i)->StyleNo < 0 || i < S.MinDItemNo ||
        i > S.MaxDItemNo) {
      ++i;
      continue;
    }
    const int32_t first = i;
    const int32_t styleNo = D.GetActualStyle(S.ItemOf(i));
    TLMTextDrawStates state;
    if (S.Style.GetTextStyles().Items(styleNo)->GetJump() && D.State.Contains(lmstDrawHover) &&
        D.Interaction().LastJumpDIMovedAboveFirst <= i &&
        i <= D.Interaction().LastJumpDIMovedAboveLast)
      state.Include(lmtsHover);
    const int64_t dx = -int64_t{S.XShift}, dy = -int64_t{S.YShift};
    TRect r{SumSat(di->Left, dx), SumSat(di->Top, dy), SumSat(di->Left, di->Width, dx),
            SumSat(di->Top, di->Height, dy)};
    // Neighbours of the same style on the same line become one rectangle. The minimum and maximum
    // are taken because the next draw item need not lie to the right: 50 to 90 followed by 10 to
    // 50 gives 10 to 90.
    while (i + 1 <= S.LastDI && i + 1 < S.Count() && S.Valid(i + 1) &&
           D.GetItemStyle(S.DI(i + 1)->ItemNo) == styleNo && !S.DI(i + 1)->FromNewLine) {
      ++i;
      const TLMDrawLineInfo* d = S.DI(i);
      r.Left = std::min(r.Left, SumSat(d->Left, dx));
      r.Right = std::max(r.Right, SumSat(d->Left, d->Width, dx));
    }
    if (lines) {
      r.Top = SumSat(lineTop, dy);
      r.Bottom = SumSat(lineBottom, dy);
    }
    S.Style.DrawTextBack(S.Canvas, S.DI(first)->ItemNo, styleNo, &D, r.Left, r.Top,
                         SumSat(r.Right, -int64_t{r.Left}), SumSat(r.Bottom, -int64_t{r.Top}),
                         state, false, lmcmColor);
    ++i;
  }
}

void PaintSoftPageBreaks(TLMPaintState& S) {
  TCustomLMFormattedData& D = S.Data;
  TLMSoftPageBreakList* list = D.GetSoftPageBreaks();
  if (!list || S.Count() == 0 || !S.Valid(S.FirstDI)) return;
  const int32_t firstItem = S.DI(S.FirstDI)->ItemNo;
  const auto drawItemOf = [&](const TLMSoftPageBreakInfo* e) {
    int32_t k = -1, offs = 0;
    D.Item2DrawItem(e->ItemNo, e->Offset, k, offs, lmdpBetterBelow);
    return k;
  };
  const auto inRange = [&](int32_t k) { return k >= S.MinDItemNo && k <= S.MaxDItemNo && k >= 0; };
  // Finds the first break inside the painted range. The second loop stops at the first one past
  // S.LastDI, which relies on the list being in document order.
  int start = 0;
  for (; start < list->Count(); ++start) {
    const TLMSoftPageBreakInfo* e = list->GetInfo(start);
    if (e->ItemNo >= firstItem && inRange(drawItemOf(e))) break;
  }
  for (int n = start; n < list->Count(); ++n) {
    const TLMSoftPageBreakInfo* e = list->GetInfo(n);
    if (e->ItemNo < 0 || e->ItemNo >= D.GetItemCount() || D.IsItemHiddenInView(e->ItemNo)) continue;
    const int32_t k = drawItemOf(e);
    // A break above the very first draw item has nothing before it to separate, so it is not
    // drawn; one inside that item (ExtraData of 0 or more) is.
    if (!inRange(k) || (k == 0 && e->ExtraData < 0)) continue;
    if (k > S.LastDI) break;
    // A negative ExtraData puts the break above the whole line; otherwise it falls inside the
    // item, at the distance the item gives for that index. A y of 300 with a YShift of 200 is
    // drawn at 99.
    const int32_t y = e->ExtraData < 0
                          ? S.LineTopOf(k)
                          : S.DI(k)->Top + D.GetItem(e->ItemNo)->GetSoftPageBreakDY(e->ExtraData);
    S.Style.DrawPageBreak(S.Canvas, y - S.YShift - 1, S.XShift, lmpbSoftPageBreak,
                          D.GetParentControl(), &D, e->ItemNo);
  }
}

void PaintItemStartMarks(TLMPaintState& S, int32_t i) {
  TCustomLMFormattedData& D = S.Data;
  TLMDrawLineInfo* di = S.DI(i);
  TCustomLMItemInfo* item = S.ItemOf(i);
  // An item may be wrapped over several draw items; its marks belong to the first alone.
  if (!D.IsDrawItemItemStart(i)) return;
  const TLMOptions options = D.GetOptions();
  if (item->GetPageBreakBefore() && options.Contains(lmoShowPageBreaks)) {
    S.Style.DrawPageBreak(S.Canvas, S.LineTopOf(i) - S.YShift - 1, S.XShift, lmpbPageBreak,
                          D.GetParentControl(), &D, di->ItemNo);
    // Drawing the mark may leave another font or colour on the canvas; -1 says that no text style
    // is in force, so it has to be applied again.
    S.LastStyleNo = -1;
  }
  if (!S.PrintMode && item->GetCheckpoint() && options.Contains(lmoShowCheckpoints)) {
    TWinControl* control = D.GetParentControl();
    S.Style.DrawCheckpoint(S.Canvas, di->Left - S.XShift, di->Top - S.YShift, 0,
                           control ? control->GetWidth() : 0, &D, di->ItemNo, S.XShift,
                           item->GetCheckpoint()->RaiseEvent, control);
    S.LastStyleNo = -1;
  }
}

void PaintEndCheckpoint(TLMPaintState& S) {
  TCustomLMFormattedData& D = S.Data;
  // The checkpoint after the last item is the one no item took.
  TLMCPInfo* end = D.NotAddedCP;
  if (!end || !D.GetOptions().Contains(lmoShowCheckpoints) || D.GetItemCount() == 0) return;
  const int32_t minD = std::max(S.MinDItemNo, 0), maxD = std::min(S.MaxDItemNo, S.Count() - 1);
  if (minD > maxD || !S.Valid(minD) || !S.Valid(maxD)) return;
  const int32_t last = D.GetItemCount() - 1;
  // Drawn only when the last item lies within the painted range of draw items.
  if (last < S.DI(minD)->ItemNo || last > S.DI(maxD)->ItemNo) return;
  TWinControl* control = D.GetParentControl();
  // No item owns this checkpoint, hence the -1 for position and item. It stands where the text
  // ends: a height of 1000, a bottom margin of 20 and a YShift of 700 give 280.
  S.Style.DrawCheckpoint(S.Canvas, -1, D.DocumentHeight - S.YShift - D.GetBottomMargin(), 0,
                         control ? control->GetWidth() : 0, &D, -1, S.XShift, end->RaiseEvent,
                         control);
}

namespace {

void PaintParagraphPropertyMarks(TLMPaintState& S, int32_t X, int32_t Y, int32_t cx, int32_t cy,
                                 const TParaInfo& P, bool ParaEnd, TLMBiDiMode BiDi) {
  if (!ParaEnd) return;
  TCanvas& c = S.Canvas;
  // The marks are two fifths of the sign's height: 8 for a height of 20.
  const int32_t d = (2 * cy) / 5;
  bool marked = false;
  // The font still has the colour PaintLineEndMark gave the sign, and the marks take it over.
  const TColor color = c.GetFont().GetColor();
  c.GetBrush().SetStyle(TBrushStyle::bsSolid);
  c.GetBrush().SetColor(color);
  c.GetPen().SetStyle(TPenStyle::psSolid);
  c.GetPen().SetColor(color);
  int32_t x = X + cx + 2, y = Y;
  if (P.GetBiDiMode() != lmbdUnspecified) {
    const bool rtl = P.GetBiDiMode() == lmbdRightToLeft;
    const int32_t x0 = rtl ? X - 2 : X + cx + 2;
    const int32_t tip = rtl ? x0 - d / 2 : x0 + d / 2;
    // The triangle points in the reading direction. With X 100, cx 10 and d 8, left to right has
    // its base at 112 and its tip at 116; right to left has them at 98 and 94.
    const std::array<TPoint, 3> corners{TPoint{x0, Y}, TPoint{x0, Y + d},
                                        TPoint{tip, (2 * Y + d) / 2}};
    S.GI.Polygon(c, corners);
    x = rtl ? x0 - d / 2 : x0;
    y = Y + d + 2;
    marked = true;
  }
  const TLMParaOptions options = P.GetOptions();
  // Headings show their level below instead of this square.
  if (!P.IsHeading(9) &&
      (options.Contains(lmpaoKeepLinesTogether) || options.Contains(lmpaoKeepWithNext) ||
       options.Contains(lmpaoWidowOrphanControl))) {
    S.GI.Rectangle(c, x, y, x + d, y + d);
    marked = true;
  }
  if (P.IsHeading(9)) {
    c.GetFont().SetName(L"Wingdings");
    c.GetFont().SetStyle({});
    c.GetFont().SetCharset(SYMBOL_CHARSET);
    const char sign = static_cast<char>(139 + P.GetOutlineLevel());
    const int32_t w = S.GI.TextSize(c, &sign, 1, false, false).cx;
    int32_t hx = BiDi == lmbdRightToLeft ? X - w : X + cx;
    // Steps past the triangle, the only mark a heading can have by now.
    if (marked) hx += BiDi == lmbdRightToLeft ? -d : d;
    // The brush is still solid in the text colour; without this the sign would vanish in a box of
    // its own colour.
    c.GetBrush().SetStyle(TBrushStyle::bsClear);
    S.GI.TextOut(c, hx, Y, &sign, 1, false, S.ForMetafile);
    S.LastStyleNo = -1;
  }
}

// Only a is lowered, so b must be given in lower case.
bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
  std::wstring l = a;
  for (wchar_t& ch : l) ch = static_cast<wchar_t>(::towlower(ch));
  return l == b;
}

}  // namespace

void PaintLineEndMark(TLMPaintState& S, int32_t i, int32_t ParaNo) {
  TCustomLMFormattedData& D = S.Data;
  const int32_t count = S.Count();
  // A line that merely wraps gets no mark: the next draw item must belong to another item, and
  // that item must start a new line.
  if (i + 1 < count) {
    if (!S.Valid(i + 1)) return;
    const int32_t next = S.DI(i + 1)->ItemNo;
    if (next == S.DI(i)->ItemNo || !D.IsFromNewLineNonHidden(next)) return;
  }
  TCanvas& c = S.Canvas;
  // With no style in force the item's own is taken; items with a negative style number use style
  // 0.
  if (S.LastStyleNo < 0) {
    const int32_t styleNo = D.GetItemStyle(S.DI(i)->ItemNo);
    S.LastStyleNo = styleNo > 0 ? styleNo : 0;
  }
  S.LastBiDiMode = D.GetParaBiDiMode(ParaNo);
  S.Style.ApplyStyle(c, S.LastStyleNo, S.LastBiDiMode, true, true, nullptr, false, false);
  if (S.Style.GetTextBackgroundKind() != lmtbkSimple) {
    S.Style.ApplyStyleTextColor(c, S.LastStyleNo, {}, false, lmcmColor);
    c.GetBrush().SetStyle(TBrushStyle::bsClear);
  } else {
    S.Style.ApplyStyleColor(c, S.LastStyleNo, {}, false, lmcmColor);
  }
  if (S.IsScaled()) S.LastStyleNo = -1;
  if (S.Style.GetSpecialCharactersColor() != clNone)
    c.GetFont().SetColor(S.Style.GetSpecialCharactersColor());
  // A symbol font would show a different glyph for the paragraph sign's code, so an ordinary font
  // replaces it.
  if (c.GetFont().GetCharset() == SYMBOL_CHARSET ||
      EqualsNoCase(c.GetFont().GetName(), L"symbol") ||
      EqualsNoCase(c.GetFont().GetName(), L"wingdings")) {
    c.GetFont().SetName(L"Arial");
    c.GetFont().SetCharset(DEFAULT_CHARSET);
    S.LastStyleNo = -1;
  }
  // The test for the last draw item comes first and keeps i + 1 within the list.
  const bool paraEnd = i == count - 1 || D.IsParaStartNonHidden(S.DI(i + 1)->ItemNo);
  char sign = static_cast<char>(182);
  if (!paraEnd) {
    c.GetFont().SetName(L"Symbol");
    c.GetFont().SetCharset(SYMBOL_CHARSET);
    sign = static_cast<char>(191);
    S.LastStyleNo = -1;
  }
  const TSize size = S.GI.TextSize(c, &sign, 1, false, false);
  const TLMDrawLineInfo* di = S.DI(i);
  // The sign follows the text in reading direction; right to left it is moved left by its own
  // width to end where the text begins.
  int32_t x = S.ItemBiDiMode != lmbdRightToLeft ? di->Left + di->Width : di->Left - size.cx;
  x -= S.XShift;
  const int32_t y = di->Top + di->Height - S.YShift - size.cy;
  S.GI.TextOut(c, x, y, &sign, 1, false, S.ForMetafile);
  // Comes after the sign is drawn, because it changes the brush, the pen and, for headings, the
  // font.
  PaintParagraphPropertyMarks(S, x, y, size.cx, size.cy, ParaStyle(S, ParaNo), paraEnd,
                              S.ItemBiDiMode);
}

}  // namespace lectara
