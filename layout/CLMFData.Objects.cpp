// Objects, tabs, full-line items and floating boxes in lines: inline objects placed with their
// vertical alignment, tabs sized by the paragraph's tab stops, breaks and tables on a line of
// their own, and lines fitted between floating boxes.
#include <algorithm>

#include "document/LMItem.NonText.h"
#include "document/LMItem.Rect.h"
#include "document/LMItem.Tab.h"
#include "layout/LMFontCache.h"
#include "layout/LMLineBreaker.h"

namespace lectara {

namespace {

// Style number by which PlaceRectItem recognises a tab among the inline objects.
constexpr int32_t TabStyleNo = -12;

}  // namespace

// The caller owns the returned draw item. Where the flags allow it, the item may supply its own; a
// null result falls back to the standard class for this item and paragraph.
TLMDrawLineInfo* TLMLineBreaker::NewObjectDrawItem(TCustomLMItemInfo* Item, int32_t ItemNo) {
  TParaInfo* para = ParaStyleOf(FData.GetParaNoNonHidden(ItemNo));
  if (FData.GetFlags().Contains(lmflAllowCustomDrawItems))
    if (std::unique_ptr<TLMDrawLineInfo> own = Item->CreatePrintingDrawItem(&FData, para, &FSaD))
      return own.release();
  return FData.GetStandardDrawLineInfoClass(Item, para)();
}

// Creates the draw item and hands it to PlaceRectItem, which puts it into the list. Until that
// insertion this method still has to free it.
void TLMLineBreaker::PlaceInlineObject() {
  TLMDrawLineInfo* d = NewObjectDrawItem(FItem, FItemNo);
  try {
    PlaceRectItem(d);
  } catch (...) {
    // Not yet in the list unless placing got that far.
    const int32_t at = FState.DrawItemCount;
    // PlaceRectItem inserts at DrawItemCount and raises the count as its last step. After a
    // failure, the slot at DrawItemCount therefore tells whether the list already holds d;
    // deleting it in that case would leave a dangling entry.
    if (at >= FData.DrawItems->Count() || FData.DrawItems->Get(at) != d) delete d;
    throw;
  }
  if (FItem->GetBoolValue(lmbpDrawingChangesFont)) {
    FState.TextStyleNo = -1;
    if (FState.FontInfoCache) FState.FontInfoCache->LastTextStyle = -1;
  }
  if (FItem->GetBoolValueEx(lmbpJump, &FStyle)) FItem->SetJumpID(FData.nJmps++);
}

// Measures the object first, then decides whether it stays on the line, and only then computes its
// position, because starting a new line changes the base line, the left edge and CurX. The draw
// item is inserted near the end; floating boxes are handled after that because they need its
// index.
void TLMLineBreaker::PlaceRectItem(TLMDrawLineInfo* DrawItem) {
  TLMDrawLineInfo* d = DrawItem;
  auto* nonText = dynamic_cast<TLMNonTextItemInfo*>(FItem);
  auto* rect = dynamic_cast<TLMRectItemInfo*>(FItem);
  const bool printing = FData.GetFlags().Contains(lmflPrinting);
  const bool shared = FData.GetItemsShared();
  const bool floating = FItem->GetBoolValue(lmbpFloating);
  // Clears the remembered text style in both places that cache it, so that the next text selects
  // its font again instead of relying on what the canvas had before.
  const auto forgetStyle = [&] {
    FState.TextStyleNo = -1;
    if (FState.FontInfoCache) FState.FontInfoCache->LastTextStyle = -1;
  };
  // The item lays itself out.
  if (!shared) FItem->Unhiding(&FData);
  int32_t hShift = 0, desc = 0;
  const TParaInfo* para = ParaStyle();
  // Computed in 64 bits and saturated, so extreme indents cannot wrap around. With a text width of
  // 600 and indents of 40 left, 20 right and 10 first line, the item is offered 530.
  const int64_t docWidth = int64_t{FData.TextWidth} - DevX(para->GetLeftIndent()) -
                           DevX(para->GetRightIndent()) - DevX(para->GetFirstIndent());
  FItem->OnDocWidthChange(SaturateToInt32(docWidth), d, printing, &FCanvas, &FData, &FSaD, hShift,
                          desc, FState.NoCaching, FState.Reformatting, FState.ScaledCanvas);
  if (FItem->GetBoolValue(lmbpDrawingChangesFont)) forgetStyle();
  // Size.
  int32_t w = 0, h = 0;
  // A floating box leaves just an anchor in the line, with no width and a height of 1. The box
  // itself is placed through PlaceFloatingItem.
  if (floating) {
    w = 0;
    h = 1;
    desc = 0;
  } else {
    if (FItem->GetBoolValueEx(lmbpActualPrintSize, &FStyle)) {
      // The item measured itself on this canvas: its size and descent are device pixels
      // already (a label's or marker's baseline would otherwise sink by the difference).
      w = d->Width;
      h = d->Height;
    } else {
      if (nonText && printing) {
        w = nonText->GetWidthEx(&FStyle, &FSaD);
        h = nonText->GetHeightEx(&FStyle, &FSaD);
      } else if (nonText) {
        w = nonText->GetWidth(&FStyle);
        h = nonText->GetHeight(&FStyle);
      }
      // On this path the descent is still in screen units and must be converted before it is
      // combined with device heights.
      desc = ScreenToDeviceY(desc, FSaD);
    }
  }
  w = std::max(0, w);
  h = std::max(0, h);
  // A tab's provisional width.
  const bool isTab = FItem->StyleNo == TabStyleNo;
  int32_t tabPos = 0;
  std::wstring leader;
  TLMTabAlign tabAlign = lmtaLeft;
  const auto nextTab = [&](int32_t x) {
    FStyle.GetNextTab(FState.ParaStyleNo, x, FSaD, tabPos, leader, tabAlign, FData.GetBiDiMode(),
                      FState.LeftIndent, FState.RightIndent);
  };
  if (isTab) {
    // An earlier right or centre tab is closed before CurX is read, and before this tab may take
    // over the pending fields.
    FData.FinishPendingTab(FState);
    const int32_t x = AddSat(FState.LineLeft, FState.CurX);
    nextTab(x);
    w = std::max(0, AddSat(tabPos, -int64_t{x}));
    // This is the least width the tab can shrink to, used for the fit test. A right tab can shrink
    // to nothing. For a centre tab at 400 on a line from 0 to 500 with CurX 100, the distance is
    // 300 and the room to the right 100, giving 200: text centred there can reach from 300 to 500.
    // A tab stop beyond the line keeps its full width, so the test below sees the overflow.
    if (int64_t{FState.CurX} + w <= FState.LineWidth) {
      if (tabAlign == lmtaRight)
        w = 0;
      else if (tabAlign == lmtaCenter)
        w = std::max<int32_t>(0, SaturateToInt32(int64_t{w} - (int64_t{FState.LineLeft} +
                                                               FState.LineWidth - tabPos)));
    }
    d->Width = w;
  }
  // The baseline shift.
  int32_t e = 0;
  if (!floating) {
    const int32_t assoc = FItem->GetAssociatedTextStyleNo();
    if (assoc < 0) {
      // VShift is either an absolute distance or a percentage of the object's height: 25 percent
      // of a height of 40 raises it by 10.
      if (rect) e = rect->VShiftAbs ? DevY(rect->VShift) : ::MulDiv(h, rect->VShift, 100);
    } else {
      // With an associated text style the object follows that style's vertical offset, which is
      // read after the style has been selected.
      FData.SelectTextStyle(FState, FSaD, assoc, FData.GetParaBiDiMode(FState.ParaStyleNo));
      e = FState.VerticalOffset;
    }
  }
  d->SetSize(w, h);
  // Does it stay on the line?
  bool newLine =
      FData.IsFromNewLineNonHidden(FItemNo) || dynamic_cast<TLMMultiDrawItemInfo*>(d) != nullptr;
  // An object directly after a list marker stays beside it even when it is too wide, so the marker
  // is not left alone on its line.
  if (!newLine && !PrevIsListMarker()) {
    // Normal wrapping also considers what follows the object up to the next break. The other modes
    // test the object's own width and the character limit, where a MaxLength of 0 means no limit.
    if (WrapMode() == lmWrapNormal)
      newLine = !RestFitsUpToNextBreak(w);
    else
      newLine = Wrapping() && (int64_t{FState.CurX} + w > FState.LineWidth ||
                               (FState.MaxLength > 0 && FState.CharsOnLine >= FState.MaxLength));
  }
  // Height above the baseline.
  int32_t o = SaturateToInt32(int64_t{h} - desc);
  bool absolute = false;
  if (rect) {
    switch (rect->VAlign) {
      case lmvaMiddle:
        o = h / 2;
        break;
      case lmvaAbsTop:
      case lmvaAbsBottom:
      case lmvaAbsMiddle:
        o = 0;
        absolute = true;
        break;
      default:
        break;
    }
  }
  const TLMLineSpacingType spacing = ParaStyle()->GetLineSpacingType();
  int32_t top;
  if (!newLine) {
    // On the current line.
    RaiseLineAscent(AddSat(o, e));
    // Read after the ascent was raised, which may move the base line. With a base line of 100, a
    // height of 30, a descent of 6 and a shift of 4, o is 24, the top is 72 and the depth below
    // the base line is 2.
    top = SaturateToInt32(int64_t{FState.BaseLine} - o - e);
    if (!absolute) {
      const int32_t depth = SaturateToInt32(int64_t{h} - o - e);
      // An open depth is a placeholder left by a line-box object that started the line, so the
      // first object with a real depth replaces it, even with a smaller value. After that the
      // deepest object counts.
      FState.PrevDesc = FState.LineDepthOpen ? depth : std::max(FState.PrevDesc, depth);
      FState.LineDepthOpen = false;
    }
    d->FromNewLine = false;
    const int32_t first = FState.DrawItemCount;
    d->FloatingAboveUsed = first > 0 && FData.DrawItems->Get(first - 1)->FloatingAboveUsed;
    FState.CharsOnLine = AddSat(FState.CharsOnLine, 1);
  } else {
    // On a new line.
    const bool startsItself = FData.IsFromNewLineNonHidden(FItemNo);
    // An object that was wrapped, rather than starting a line by itself, clears the flag so that
    // StartNewLine receives true.
    if (!startsItself) FState.NewLine = false;
    StartNewLine(FItemNo, !FState.NewLine);
    FState.SpaceSkipped = false;
    d->FloatingAboveUsed = FState.LineMovedByFloats || FState.Floats != nullptr;
    d->FromNewLine = true;
    d->FromNewPara = startsItself;
    FState.CurX = 0;
    FState.LineAscent = AddSat(o, e);
    // Taken after StartNewLine: the new line begins where the depth of the previous one ends.
    const int32_t lineTop = AddSat(FState.BaseLine, FState.PrevDesc);
    if (spacing == lmlsLineHeightExact ||
        (spacing == lmlsLineHeightAtLeast && FState.LineAscent < FState.FixedAscent)) {
      FState.LineAscent = FState.FixedAscent;
      top = SaturateToInt32(int64_t{lineTop} + FState.FixedAscent - o - e);
    } else {
      top = lineTop;
    }
    // Must come before PrevDesc is overwritten below, as it still holds the previous line's depth
    // here.
    FState.BaseLine = AddSat(FState.BaseLine, int64_t{FState.PrevDesc} + FState.LineAscent);
    // The object's depth below the baseline: what it has above it is o + e, also when a fixed
    // line height raised the line's ascent above that.
    FState.PrevDesc = absolute ? 0 : SaturateToInt32(int64_t{h} - o - e);
    FState.LineDepthOpen = absolute;
    FState.NewLine = false;
  }
  // Only now: a new line starts with the flag cleared, and an object aligned to the line box
  // that starts it must still be aligned (and its height counted) when the line ends.
  if (absolute) FState.LineHasAbsObjects = true;
  ApplyFixedDescent();
  d->Left = SaturateToInt32(int64_t{FState.LineLeft} + FState.CurX + hShift);
  // A tab's final width; a right or centre tab stays open until the text after it ends.
  if (isTab) {
    // The tab stop is looked up again from the final left edge, because a new line or the item's
    // horizontal shift may have changed which stop comes next.
    nextTab(d->Left);
    if (auto* tab = dynamic_cast<TLMTabItemInfo*>(FItem)) tab->Leader = leader;
    w = std::max(0, AddSat(tabPos, -int64_t{d->Left}));
    if (tabAlign == lmtaRight) {
      w = 0;
    } else if (tabAlign == lmtaCenter) {
      w = std::max<int32_t>(
          0, SaturateToInt32(int64_t{w} - (int64_t{FState.LineLeft} + FState.LineWidth - tabPos)));
    }
    if (tabAlign != lmtaLeft) {
      // This is the index at which the tab itself is inserted below, so FinishPendingTab can find
      // it once the following text is known.
      FState.PendingTabDrawItemNo = FState.DrawItemCount;
      FState.PendingTabAlign = tabAlign;
      FState.PendingTabPosition = tabPos;
    }
  }
  FState.CurX = SaturateToInt32(int64_t{FState.CurX} + w + hShift);
  d->Top = top;
  d->ItemNo = FItemNo;
  d->Width = w;
  d->Height = h;
  d->Offs = 0;
  d->Length = 0;
  const int32_t index = FState.DrawItemCount;
  if (!shared) FItem->DrawItemNo = index;
  FData.DrawItems->Insert(index, d);
  if (FData.GetAbsoluteRootData()->GetFlags().Contains(lmflUseJumps))
    FItem->BuildJumps(FData.nJmps);
  if (FItem->GetBoolValue(lmbpPlaceholder)) FState.LineHasPlaceholders = true;
  if (!floating) {
    FState.LineJustStarted = false;
  } else {
    FState.LineHasFloats = true;
    // A box met before any ordinary object on the line is placed at once and the line is fitted
    // around it. For a later one the line is just marked as containing floats.
    if (FState.LineJustStarted) {
      int32_t y = FState.LineTop;
      FData.PlaceFloatingItem(FState, FSaD, index, y);
      // Runs after the box was placed, so the line's edges take it into account; the left position
      // below depends on the updated LineLeft.
      AdjustLineForFloats(FItemNo);
      const int32_t left = SaturateToInt32(int64_t{FState.LineLeft} + FState.CurX + hShift);
      // Goes back to the draw item that began the line, so that those already placed on it move to
      // the new left edge too.
      for (int32_t i = index; i >= 0; --i) {
        TLMDrawLineInfo* item = FData.DrawItems->Get(i);
        item->Left = left;
        // The line lies beside a box now (perhaps pushed below it): a change above lays it out
        // again rather than moving it.
        item->FloatingAboveUsed = true;
        if (item->FromNewLine) break;
      }
    }
  }
  ++FState.DrawItemCount;
}

// Ends the current line, works out the area left by indents and floating boxes, lets the item lay
// itself out in it and aligns the result. It leaves the state as if a line had just ended at the
// item's bottom.
void TLMLineBreaker::PlaceFullLineItem() {
  // The current line ends.
  int32_t extraSpace = 0;
  // The pending tab has to be resolved while its line is still open, before LineFinisher completes
  // that line.
  FData.FinishPendingTab(FState);
  FData.LineFinisher(FSaD, true, extraSpace, FState);
  FState.LineFloats.reset();
  FState.BaseLine = AddSat(FState.BaseLine, extraSpace);
  // Spacing and indents.
  const bool ignorePara = FItem->GetBoolValue(lmbpIgnorePara);
  const int32_t prev = FData.GetPrevNonHiddenItem(FItemNo);
  // The spacing after the previous paragraph and before this one add up rather than the larger
  // winning: a depth of 4, then 6 after and 10 before, put the item 20 below the last base line.
  // The first visible item has no space after to add.
  if (prev >= 0)
    FState.PrevDesc =
        AddSat(FState.PrevDesc, DevY(ParaStyleOf(FData.GetParaNoNonHidden(prev))->GetSpaceAfter()));
  int32_t left = 0, right = 0;
  if (!ignorePara) {
    FState.PrevDesc = AddSat(FState.PrevDesc, DevY(ParaStyle()->GetSpaceBefore()));
    left = DevX(ParaStyle()->GetLeftIndent());
    right = DevX(ParaStyle()->GetRightIndent());
  } else {
    // An item that ignores its paragraph gets no indents and is centred below, but still takes the
    // space before from paragraph style 0.
    FState.PrevDesc = AddSat(FState.PrevDesc, DevY(ParaStyleOf(0)->GetSpaceBefore()));
  }
  int32_t top = AddSat(FState.BaseLine, FState.PrevDesc);
  FState.LineWidth = std::max(0, SaturateToInt32(int64_t{FData.TextWidth} - left - right));
  FState.AreaLeft = AddSat(FSaD.LeftMargin, left);
  FState.AreaRight = AddSat(FState.AreaLeft, FState.LineWidth);
  FState.LeftIndent = left;
  FState.RightIndent = right;
  FState.FirstIndent = 0;
  // Floating boxes.
  int32_t lineLeft = FState.AreaLeft;
  const int32_t oldTop = top;
  if (FState.Floats) {
    // A page break before the item counts as clearing both sides, so the item does not stay beside
    // boxes from before the break.
    const bool pageBreak = FItem->GetPageBreakBefore();
    FState.Floats->AdjustLineSize(
        FState.AreaLeft, FData.CalculateMinLineWidth(FItemNo, &FSaD, &FCanvas), FState.AreaRight,
        top, lineLeft, FState.LineWidth, true, FItem->GetClearLeft() || pageBreak,
        FItem->GetClearRight() || pageBreak, nullptr);
    FState.TextStyleNo = -1;
    if (FState.FontInfoCache) FState.FontInfoCache->LastTextStyle = -1;
  }
  FState.LineLeft = lineLeft;
  // The item lays itself out in the line's width.
  TLMDrawLineInfo* d = NewObjectDrawItem(FItem, FItemNo);
  // Owns the draw item while the item lays itself out, so an exception there frees it; ownership
  // passes to the list at the insertion.
  std::unique_ptr<TLMDrawLineInfo> owned(d);
  const bool shared = FData.GetItemsShared();
  if (!shared) FItem->Unhiding(&FData);
  int32_t hShift = 0, desc = 0;
  const bool printing = FData.GetFlags().Contains(lmflPrinting);
  FItem->OnDocWidthChange(FState.LineWidth, d, printing, &FCanvas, &FData, &FSaD, hShift, desc,
                          FState.NoCaching, FState.Reformatting, FState.ScaledCanvas);
  if (FItem->GetBoolValue(lmbpDrawingChangesFont)) {
    FState.TextStyleNo = -1;
    if (FState.FontInfoCache) FState.FontInfoCache->LastTextStyle = -1;
  }
  if (!FItem->GetBoolValueEx(lmbpActualPrintSize, &FStyle))
    if (auto* nonText = dynamic_cast<TLMNonTextItemInfo*>(FItem)) {
      if (printing)
        d->SetSize(nonText->GetWidthEx(&FStyle, &FSaD), nonText->GetHeightEx(&FStyle, &FSaD));
      else
        d->SetSize(nonText->GetWidth(&FStyle), nonText->GetHeight(&FStyle));
    }
  // Horizontal place.
  const TLMAlignment alignment = ignorePara ? lmaCenter : ParaStyle()->GetAlignment();
  // Alignment moves the line's left edge itself. With a left edge of 50 and a line width of 400,
  // an item 300 wide is centred at 100. One 600 wide would start at -50 and is held at 0; right
  // alignment has no such limit.
  if (alignment == lmaRight) {
    FState.LineLeft = SaturateToInt32(int64_t{FState.LineLeft} + FState.LineWidth - d->Width);
  } else if (alignment == lmaCenter) {
    FState.LineLeft =
        SaturateToInt32(int64_t{FState.LineLeft} + (int64_t{FState.LineWidth} - d->Width) / 2);
    if (FState.LineLeft < 0) FState.LineLeft = 0;
  }
  d->SetData(AddSat(FState.LineLeft, hShift), top, FItemNo, true);
  d->FloatingAboveUsed = top != oldTop || FState.Floats != nullptr;
  const int32_t index = FState.DrawItemCount;
  if (!shared) FItem->DrawItemNo = index;
  FData.DrawItems->Insert(index, owned.release());
  if (FData.GetAbsoluteRootData()->GetFlags().Contains(lmflUseJumps))
    FItem->BuildJumps(FData.nJmps);
  ++FState.DrawItemCount;
  // The next line is measured from the item's bottom.
  FState.BaseLine = AddSat(top, d->Height);
  FState.LineAscent = d->Height;
  FState.PrevDesc = 0;
  FState.LineDepthOpen = false;
  FState.CharsOnLine = 0;
  FState.CurX = 0;
}

// Fits the line between the floating boxes, which may narrow it, shift it or push it down. Boxes
// must already be in Floats, and LineLeft is recomputed at the end for the caller to use.
void TLMLineBreaker::AdjustLineForFloats(int32_t ItemNo) {
  if (!FState.Floats) {
    FState.LineMovedByFloats = false;
  } else {
    // The boxes are fitted against the width including the first-line indent, which is taken off
    // again at the end. A width of 480 with an indent of 20 goes in as 500; if 300 remains, the
    // line ends up with 280.
    FState.LineWidth = AddSat(FState.LineWidth, FState.FirstIndent);
    int32_t left = AddSat(FSaD.LeftMargin, FState.LeftIndent);
    const int32_t oldTop = FState.LineTop;
    TCustomLMItemInfo* item = FData.GetItem(ItemNo);
    const bool pageBreak = item->GetPageBreakBefore();
    FState.Floats->AdjustLineSize(
        FState.AreaLeft, FData.CalculateMinLineWidth(ItemNo, &FSaD, &FCanvas), FState.AreaRight,
        FState.LineTop, left, FState.LineWidth, true, item->GetClearLeft() || pageBreak,
        item->GetClearRight() || pageBreak, FState.LineFloats.get());
    // The indent now includes the shift caused by boxes: a left edge of 150 with a margin of 30
    // gives 120. AreaLeft is left unchanged.
    FState.LeftIndent = SaturateToInt32(int64_t{left} - FSaD.LeftMargin);
    FState.TextStyleNo = -1;
    if (FState.FontInfoCache) FState.FontInfoCache->LastTextStyle = -1;
    // The base line follows the line top by the same distance, so a top moved from 100 to 160
    // takes a base line of 120 to 180.
    FState.BaseLine = SaturateToInt32(int64_t{FState.BaseLine} + FState.LineTop - oldTop);
    // Records a downward push, not mere narrowing. PlaceRectItem reads it when it marks an object
    // that starts a new line.
    FState.LineMovedByFloats = FState.LineTop != oldTop;
  }
  FState.LineWidth = SaturateToInt32(int64_t{FState.LineWidth} - FState.FirstIndent);
  FState.LineLeft =
      SaturateToInt32(int64_t{FSaD.LeftMargin} + FState.LeftIndent + FState.FirstIndent);
}

}  // namespace lectara
