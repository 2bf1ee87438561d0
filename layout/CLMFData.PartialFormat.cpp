// Partial reformatting: the paragraphs of a changed range laid out again in place, and the
// draw items below them moved by the change in height.
#include "layout/CLMFData.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/LMScopeExit.h"
#include "layout/CLMFData.Width.h"
#include "layout/LMFontCache.h"
#include "layout/LMFormatState.h"
#include "layout/LMLineBreaker.h"
#include "styles/LMFuncs.GraphicInterface.h"

namespace lectara {

int32_t TCustomLMFormattedData::FindDrawItemByItem(int32_t ItemNo) {
  if (ItemNo < 0) return -1;
  for (int32_t i = 0; i < DrawItems->Count(); ++i)
    if (DrawItems->Get(i)->ItemNo == ItemNo) return i;
  return -1;
}

void TCustomLMFormattedData::GetParaBoundsEx(int32_t DINo1, int32_t DINo2, int32_t& ParaStart,
                                             int32_t& ParaEnd, bool IncludeAdjacent) {
  const int32_t count = DrawItems->Count();
  int32_t s = std::clamp(DINo1, 0, std::max(count - 1, 0));
  while (s > 0 && !DrawItems->Get(s)->FromNewPara) --s;
  if (IncludeAdjacent && s > 0) {
    --s;
    while (s > 0 && !DrawItems->Get(s)->FromNewPara) --s;
  }
  int32_t e = std::max(DINo2, s) + 1;
  while (e < count && !DrawItems->Get(e)->FromNewPara) ++e;
  if (IncludeAdjacent && e < count) {
    ++e;
    while (e < count && !DrawItems->Get(e)->FromNewPara) ++e;
  }
  ParaStart = s;
  ParaEnd = std::min(e - 1, count - 1);
}

void TCustomLMFormattedData::AdjustDrawItemsForFormatParas(int32_t& StartDrawItemNo,
                                                           int32_t& EndDrawItemNo,
                                                           int32_t /*ItemsInserted*/) {
  GetParaBoundsEx(StartDrawItemNo, EndDrawItemNo, StartDrawItemNo, EndDrawItemNo, false);
}

void TCustomLMFormattedData::FormatParas(int32_t StartDrawItemNo, int32_t EndDrawItemNo,
                                         int32_t ItemsInserted) {
  AdjustDrawItemsForFormatParas(StartDrawItemNo, EndDrawItemNo, ItemsInserted);
  FormatParasExact(StartDrawItemNo, EndDrawItemNo, ItemsInserted, false);
}

int32_t TCustomLMFormattedData::GetLineBottomAt(int32_t DrawItemNo) {
  if (DrawItemNo < 0) return GetTopMargin();
  int64_t y = GetTopMargin();
  for (int32_t i = DrawItemNo; i >= 0; --i) {
    const TLMDrawLineInfo* d = DrawItems->Get(i);
    y = std::max<int64_t>(y, int64_t{d->Top} + d->Height + d->GetExtraSpaceBelow());
    if (d->FromNewLine) break;
  }
  return SaturateToInt32(y);
}

int32_t TCustomLMFormattedData::GetLineTopAt(int32_t DrawItemNo) {
  if (DrawItemNo < 0 || DrawItemNo >= DrawItems->Count()) return -1;
  int64_t y = INT32_MAX;
  for (int32_t i = DrawItemNo; i < DrawItems->Count(); ++i) {
    const TLMDrawLineInfo* d = DrawItems->Get(i);
    if (i > DrawItemNo && d->FromNewLine) break;
    y = std::min<int64_t>(y, int64_t{d->Top} - d->GetExtraSpaceAbove());
  }
  return SaturateToInt32(y);
}

namespace {

// Whether D is a floating box's draw item, told by the class its kind stands for: a virtual
// call, cheap enough for the loops over every draw item below a change.
bool IsFloatingDrawItem(const TLMDrawLineInfo* D) {
  return DrawLineInfoClassOfKind(D->GetKindCode()) == &TLMFloatingDrawLineInfo::Create;
}

// The paragraph style a full pass lays out visible item ItemNo in. Lines that do not start a
// paragraph in view keep the style the line breaker carries from the lines before them, back to
// the first visible item; asked alone, an item whose paragraph in view began before hidden text
// at the document's start would answer the style of its own paragraph in the list instead.
int32_t CarriedParaNo(TCustomLMFormattedData& Data, int32_t ItemNo) {
  for (int32_t i = ItemNo;;) {
    const int32_t prev = Data.GetPrevNonHiddenItem(i);
    if (prev < 0) return Data.GetParaNoNonHidden(i);
    const int32_t paraNo = Data.GetParaNoNonHiddenDef(i, -1);
    if (paraNo >= 0) return paraNo;
    i = prev;
  }
}

// Whether the line starting with draw item First (its items numbered ItemsInserted short of
// the document's) was laid out in a paragraph style its items asked alone do not name: the
// line breaker carries the style of the paragraph in view on, back to its first visible item,
// while the line finisher asks the line's last item, which names the style of its own
// paragraph in the list where the paragraph in view began before hidden text at the document's
// start. Such a line's draw items do not tell where it starts or ends; it is laid out again,
// carrying the style on as a full pass does.
bool CarriesAnotherParaStyle(TCustomLMFormattedData& Data, int32_t First, int32_t ItemsInserted) {
  const TLMDrawLines& items = *Data.DrawItems;
  if (First < 0 || First >= items.Count()) return false;
  int32_t last = First;
  while (last + 1 < items.Count() && !items.Get(last + 1)->FromNewLine) ++last;
  for (const int32_t i : {First, last}) {
    const int64_t itemNo = int64_t{items.Get(i)->ItemNo} + ItemsInserted;
    if (itemNo < 0 || itemNo >= Data.GetItemCount()) continue;
    const auto v = static_cast<int32_t>(itemNo);
    if (!Data.IsItemHiddenInView(v) && CarriedParaNo(Data, v) != Data.GetParaNoNonHidden(v))
      return true;
  }
  return false;
}

// Whether the line starting with draw item First (its items numbered ItemsInserted short of
// the document's) holds floating boxes or placeholders and is no higher than the least height
// such a line gets: the line finisher may have raised its top into the line before, so that
// top says nothing of where the line starts.
bool MayReachIntoTheLineBefore(TCustomLMFormattedData& Data, int32_t First, int32_t ItemsInserted) {
  const TLMDrawLines& items = *Data.DrawItems;
  if (First < 0 || First >= items.Count() || !items.Get(First)->FromNewLine) return false;
  bool floatsOrPlaceholders = false;
  int64_t top = INT64_MAX, bottom = INT64_MIN;
  for (int32_t i = First; i < items.Count(); ++i) {
    const TLMDrawLineInfo* d = items.Get(i);
    if (i > First && d->FromNewLine) break;
    const int64_t itemNo = int64_t{d->ItemNo} + ItemsInserted;
    if (IsFloatingDrawItem(d) ||
        (itemNo >= 0 && itemNo < Data.GetItemCount() &&
         Data.GetItem(static_cast<int32_t>(itemNo))->GetBoolValue(lmbpPlaceholder)))
      floatsOrPlaceholders = true;
    top = std::min<int64_t>(top, d->Top);
    bottom = std::max<int64_t>(bottom, int64_t{d->Top} + d->Height);
  }
  return floatsOrPlaceholders && bottom - top <= LeastFloatLineHeight;
}

}  // namespace

namespace {

// What a full pass measures with, and the width the window alone gives.
struct TWidthPass {
  TCanvas* Canvas = nullptr;
  TLMScreenAndDevice SaD;
  int32_t Available = 0;  // the window less the margins
  int32_t Least = 0;      // the least width of the text
};

bool PrepareWidthPass(TCustomLMFormattedData& Data, TWidthPass& Pass) {
  Pass.Canvas = Data.GetFormatCanvas();
  if (!Pass.Canvas || !Data.GetLMStyle()) return false;
  TLMScreenAndDevice& sad = Pass.SaD;
  Data.GetSADForFormatting(*Pass.Canvas, sad);
  sad.LeftMargin = ScreenToDeviceX(Data.GetLeftMargin(), sad);
  sad.RightMargin = ScreenToDeviceX(Data.GetRightMargin(), sad);
  Pass.Available = SaturateToInt32(int64_t{Data.GetWidthRot()} - sad.LeftMargin -
                                   int64_t{sad.RightMargin});
  Pass.Least = ScreenToDeviceX(Data.GetMinTextWidth(), sad);
  return true;
}

int32_t PassDocumentWidth(TCustomLMFormattedData& Data, TWidthPass& Pass) {
  const int32_t width = Data.CalculateMinDocWidthAtLeast(0, &Pass.SaD, Pass.Canvas, Pass.Available);
  return std::max(width, Pass.Least);
}

}  // namespace

int32_t FullPassDocumentWidth(TCustomLMFormattedData& Data) {
  TWidthPass pass;
  if (!PrepareWidthPass(Data, pass)) return -1;
  return PassDocumentWidth(Data, pass);
}

int32_t FullPassTextWidth(TCustomLMFormattedData& Data, int32_t DocumentWidth, int32_t Available,
                          int32_t Least, const TLMScreenAndDevice& SaD) {
  if (Data.GetOptions().Contains(lmoClientTextWidth)) return std::max(Available, Least);
  // Like the minimum, the maximum is in screen pixels.
  const int32_t maxTextWidth = ScreenToDeviceX(Data.GetMaxTextWidth(), SaD);
  return maxTextWidth > 0 && maxTextWidth < DocumentWidth ? maxTextWidth : DocumentWidth;
}

bool DocumentWidthChangesWith(TCustomLMFormattedData& Data,
                              const std::vector<std::pair<int32_t, int32_t>>& Paras) {
  TWidthPass pass;
  if (!PrepareWidthPass(Data, pass)) return true;
  const int32_t window = std::max(pass.Available, pass.Least);
  if (Data.DocumentWidth == window) {
    // Measured as the full pass measures: equal resolutions convert nothing.
    const TLMScreenAndDevice* sad = &pass.SaD;
    if (sad->ppixScreen == sad->ppixDevice && sad->ppiyScreen == sad->ppiyDevice) sad = nullptr;
    bool wider = false;
    for (const auto& [first, last] : Paras) {
      int32_t paraStart = first;
      if (Data.CalculateParaSectionsMinWidth(first, last, paraStart, sad, pass.Canvas) > window) {
        wider = true;
        break;
      }
    }
    if (!wider) return false;
  }
  return Data.DocumentWidthChanges();
}

bool TCustomLMFormattedData::DocumentWidthChanges() {
  // The lines take the text's width, which follows the window and the margins, not only the
  // document's width: a margin changed moves every line's end while the document may keep
  // its width.
  TWidthPass pass;
  if (!PrepareWidthPass(*this, pass)) return true;
  const int32_t width = PassDocumentWidth(*this, pass);
  return width != DocumentWidth ||
         FullPassTextWidth(*this, width, pass.Available, pass.Least, pass.SaD) != TextWidth;
}

void TCustomLMFormattedData::FormatParasExact(int32_t StartDrawItemNo, int32_t EndDrawItemNo,
                                              int32_t ItemsInserted, bool NoCaching) {
  // Layout skipped from outside a pass (a document nobody sees, or one being set up): no part
  // of it is laid out either (nor its canvas made), and whoever skips lays it out whole
  // afterwards.
  if (State.Contains(lmstSkipFormatting) && !State.Contains(lmstFormatting)) return;
  TLMStyle* style = GetLMStyle();
  TCanvas* canvas = GetFormatCanvas();
  if (!style || !canvas || DrawItems->Count() == 0) return;
  StartDrawItemNo = std::clamp(StartDrawItemNo, 0, DrawItems->Count() - 1);
  EndDrawItemNo = std::clamp(EndDrawItemNo, StartDrawItemNo, DrawItems->Count() - 1);
  // A line before the range that ends where its draw items do not tell makes the range start
  // with its paragraph: one laid out in a style its items do not name, and one holding a
  // floating box (a box keeps the line's depth below its baseline at least 0, while text
  // raised above the baseline ends higher). The items before the range keep their numbers.
  while (StartDrawItemNo > 0) {
    int32_t line = StartDrawItemNo - 1;
    bool floating = false;
    for (;; --line) {
      floating = floating || IsFloatingDrawItem(DrawItems->Get(line));
      if (line == 0 || DrawItems->Get(line)->FromNewLine) break;
    }
    if (!floating && !CarriesAnotherParaStyle(*this, line, 0)) break;
    int32_t unused = 0;
    GetParaBoundsEx(line, line, StartDrawItemNo, unused, false);
  }
  StartPartialFormatting();
  BeforeFormatting();
  TCustomLMData* root = GetAbsoluteRootData();
  root->State.Include(lmstFormattingPart);
  // Measured upright, as the whole layout measures.
  TRect rect;
  int32_t firstItem = 0, lastItem = -1;
  {
    const TLMScopeExit restore([&] { root->State.Exclude(lmstFormattingPart); });
    const TParaWalkScope paraWalks(*this);
    RelayoutRange(StartDrawItemNo, EndDrawItemNo, ItemsInserted, NoCaching, *canvas, firstItem,
                  lastItem, rect);
  }
  // A change below the window leaves an empty rectangle (its bottom is the window's), and
  // one that only moved what lies beyond the window's edges shows nothing either: nothing to
  // repaint, and no call to the window system for it (a root document's rectangle is in its
  // window's client coordinates).
  const bool outside = GetAbsoluteRootData() == this && (rect.Top >= GetHeight() || rect.Bottom <= 0);
  if (IsRotationUsed() || (rect.Bottom > rect.Top && rect.Right > rect.Left && !outside))
    InvalidateRect(rect, false);
  AfterFormatting();
}

void TCustomLMFormattedData::MoveDrawItemsBelow(const TDrawItemsMove& Move, int32_t ItemsInserted,
                                                const TLMScreenAndDevice& SaD,
                                                const TLMFloatingDrawItems* Floats, TRect& Rect) {
  TLMStyle* style = GetLMStyle();
  const int32_t itemCount = GetItemCount();
  const int32_t next = Move.Next;
  const int32_t delta = Move.Delta;
  int64_t bottom = Move.Bottom;
  // Floating boxes end the document where they end: no paragraph spacing follows them.
  int64_t floatBottom = INT64_MIN;
  int32_t p = next > 0 ? DrawItems->Get(next - 1)->ItemNo : -1;
  // Every draw item below goes through this loop (hundreds of thousands in a long
  // document), so it reads both lists directly: their bounds are the loop's own.
  const int32_t drawCount = DrawItems->Count();
  void* const* drawList = DrawItems->List();
  void* const* itemList = FItems->List();
  for (int32_t i = next; i < drawCount; ++i) {
    auto* d = static_cast<TLMDrawLineInfo*>(drawList[i]);
    d->Top = AddSat(d->Top, delta);
    bottom = std::max<int64_t>(bottom, int64_t{d->Top} + d->Height + d->GetExtraSpaceBelow());
    d->ItemNo += ItemsInserted;
    if (IsFloatingDrawItem(d)) {
      auto* fd = static_cast<TLMFloatingDrawLineInfo*>(d);
      // Kept where its bottom stays a number: boxes of hostile sizes sit at the end.
      fd->FloatTop = SaturateToInt32(std::min<int64_t>(int64_t{fd->FloatTop} + delta,
                                                       int64_t{INT32_MAX} - fd->FloatHeight));
      floatBottom = std::max<int64_t>(floatBottom, int64_t{fd->FloatTop} + fd->FloatHeight);
    }
    if (d->ItemNo != p && d->ItemNo >= 0 && d->ItemNo < itemCount) {
      static_cast<TCustomLMItemInfo*>(itemList[d->ItemNo])->DrawItemNo = i;
      p = d->ItemNo;
    }
  }
  // The document ends as a full pass ends it: the last paragraph's spacing after it.
  const int32_t lastVisible = GetLastNonHiddenItem();
  if (lastVisible >= 0)
    bottom += style->GetAsDevicePixelsY(
        style->GetParaStyles().Items(GetParaNoNonHidden(lastVisible))->GetSpaceAfter(), &SaD);
  bottom = std::max(bottom, floatBottom);
  if (Floats)
    for (int32_t i = 0; i < Floats->Count(); ++i)
      bottom = std::max<int64_t>(
          bottom, int64_t{Floats->GetFloating(i)->FloatTop} + Floats->GetFloating(i)->FloatHeight);
  Rect.Bottom = SaturateToInt32(
      std::min<int64_t>(std::max<int64_t>(bottom - GetVOffs() + 10,
                                          int64_t{DocumentHeight} - GetBottomMargin() + 10),
                        GetHeight()));
  const int32_t height = SaturateToInt32(bottom + GetBottomMargin());
  if (height != DocumentHeight) {
    const int32_t vOffs = GetVOffs();
    DocumentHeight = height;
    AdjustVScrollUnits();
    AlreadyFormatted = true;
    const TLMScopeExit done([this] { AlreadyFormatted = false; });
    if (IsVerticalText())
      SetDocumentAreaSize(DocumentHeight, GetAreaWidth(), false);
    else
      SetDocumentAreaSize(GetAreaWidth(), DocumentHeight, false);
    if (GetVOffs() != vOffs) Rect = TRect{0, 0, GetWidth(), GetHeight()};
  }
}

void TCustomLMFormattedData::RelayoutRange(int32_t Start, int32_t End, int32_t ItemsInserted,
                                           bool NoCaching, TCanvas& Canvas, int32_t& FirstItem,
                                           int32_t& LastItem, TRect& Rect) {
  TLMStyle* style = GetLMStyle();
  const int32_t itemCount = GetItemCount();
  int32_t c0 = DrawItems->Count();
  // Draw items below placed beside floats that start inside the range.
  int32_t extEnd = -1;
  for (int32_t i = End + 1; i < DrawItems->Count() && DrawItems->Get(i)->FloatingAboveUsed; ++i)
    extEnd = i;
  int32_t extStart = Start;
  if (extEnd >= 0) AdjustDrawItemsForFormatParas(extStart, extEnd, ItemsInserted);
  // The items to lay out; draw items after the range still hold the old numbers.
  auto lastItemOf = [&](int32_t endDI) {
    if (endDI >= DrawItems->Count() - 1) return itemCount - 1;
    return DrawItems->Get(endDI + 1)->ItemNo + ItemsInserted - 1;
  };
  int32_t f = Start > 0 ? DrawItems->Get(Start - 1)->ItemNo + 1 : 0;
  int32_t l = lastItemOf(End);
  if (extEnd >= 0) {
    const int32_t l2 = lastItemOf(extEnd);
    if (l2 > l) {
      l = l2;
      End = extEnd;
    }
  }
  AdjustInItemsRange(f);
  // A wrong ItemsInserted must not lay out items past the list.
  l = std::clamp(l, -1, itemCount - 1);
  FirstItem = f;
  const int32_t y = GetLineBottomAt(Start - 1);
  int32_t oldTop = GetLineTopAt(End + 1);
  Rect = TRect{0, SaturateToInt32(int64_t{y} - GetVOffs() - 10), GetWidth(), 0};
  TLMFormatState st;
  st.BaseLine = y;
  st.DrawItemCount = Start;
  st.MaxLength = GetMaxLength();
  st.NoCaching = NoCaching;
  st.NoLineYet = true;
  st.WordWrap = GetWordWrap();
  st.ScaledCanvas = GetFormatCanvasEx(nullptr) != nullptr;
  TLMScreenAndDevice sad;
  GetSADForFormatting(Canvas, sad);
  sad.LeftMargin = ScreenToDeviceX(GetLeftMargin(), sad);
  sad.RightMargin = ScreenToDeviceX(GetRightMargin(), sad);
  if (DrawItems->Get(Start)->FloatingAboveUsed) {
    st.Floats = std::make_unique<TLMFloatingDrawItems>();
    st.Floats->FillFloatingCrossingY(y, Start, *DrawItems);
  }
  // A range that starts inside a paragraph in view (a line after a break) goes on in the style
  // the lines before it were laid out with.
  if (const int32_t prev = f > 0 ? GetPrevNonHiddenItem(f) : -1; prev >= 0) {
    const int32_t first = GetNextNonHiddenItem(prev);
    if (first >= 0 && first <= l && !IsParaStartNonHidden(first))
      st.ParaStyleNo = CarriedParaNo(*this, prev);
  }
  DrawItems->MarkForDelete(Start, End);
  TCanvas* drawCanvas = st.ScaledCanvas && GetCanvas() ? GetCanvas() : &Canvas;
  CreateFontInfoCache(drawCanvas, &Canvas);
  TLMFontInfoCache* cache = GetFontInfoCache(drawCanvas, &Canvas);
  std::unique_ptr<TLMFontInfoCache> ownCache;
  if (!cache) {
    ownCache = NewFontInfoCache(this, style, &Canvas, drawCanvas,
                                GetFlags().Contains(lmflCanUseCustomPPI),
                                GetOptions().Contains(lmoFastFormatting));
    cache = ownCache.get();
  }
  int32_t extra = 0;
  {
    const TLMScopeExit dropCache([&] {
      if (!ownCache) DestroyFontInfoCache(cache);
    });
    cache->Rotation = GetRealRotation(true);
    st.FontInfoCache = cache;
    const bool shared = GetItemsShared();
    auto layOut = [&](int32_t from, int32_t to) {
      for (int32_t i = from; i <= to; ++i) LayOutItem(*this, i, Canvas, sad, st, shared);
    };
    layOut(f, l);
    // Floats that reach into the following paragraphs: those are laid out too. So is a
    // line after the range that may have been raised into the one before: moved by the
    // change of its top it would stay where the raise put it, off by what it reached up.
    // And so is everything below where positions may reach the integers' limit: there they
    // saturate (a line's first item at the limit, the others their ascent above it), and a
    // line moved by the change of its top would not land where laying it out puts it. The
    // old document or the new lines reaching half the range bounds every such case.
    const auto nearTheLimit = [&] {
      constexpr int32_t half = INT32_MAX / 2;
      return DocumentHeight >= half || st.BaseLine >= half;
    };
    auto floatsGoOn = [&] {
      if (l >= itemCount - 1) return false;
      const bool crossing = st.Floats && st.Floats->Count() > 0;
      const int32_t after = st.DrawItemCount + std::max(0, DrawItems->GetDeletedCount());
      return crossing || st.LineHasFloats || nearTheLimit() ||
             MayReachIntoTheLineBefore(*this, after, ItemsInserted) ||
             CarriesAnotherParaStyle(*this, after, ItemsInserted);
    };
    while (floatsGoOn()) {
      DrawItems->DeleteMarked();
      const int32_t next = st.DrawItemCount;
      if (ItemsInserted != 0) {
        for (int32_t i = next; i < DrawItems->Count(); ++i) DrawItems->Get(i)->ItemNo += ItemsInserted;
        ItemsInserted = 0;
      }
      if (DrawItems->Count() != c0) {
        const int32_t change = DrawItems->Count() - c0;
        for (int32_t i = l + 1; i < itemCount; ++i)
          if (GetItem(i)->DrawItemNo >= 0) GetItem(i)->DrawItemNo += change;
        c0 = DrawItems->Count();
      }
      if (next >= DrawItems->Count()) break;
      int32_t nf = l + 1, nl = l + 1;
      ExpandToLinesNonHidden(nf, nl, nf, nl);
      // The old draw items of the section are those from the next index that show its items
      // (none when all of them are hidden). Asked by item, a hidden last item would answer the
      // first draw item of the visible item after it, which the section does not lay out.
      if (nf != l + 1 || DrawItems->Get(next)->ItemNo < nf) break;
      int32_t e2 = next - 1;
      while (e2 + 1 < DrawItems->Count() && DrawItems->Get(e2 + 1)->ItemNo <= nl) ++e2;
      oldTop = GetLineTopAt(e2 + 1);
      if (e2 >= next) DrawItems->MarkForDelete(next, e2);
      l = nl;
      layOut(nf, nl);
    }
    FinishPendingTab(st);
    LineFinisher(sad, !State.Contains(lmstLastParaAborted) || l < itemCount - 1, extra, st);
  }
  LastItem = l;
  int32_t newY = AddSat(st.BaseLine, extra);
  DrawItems->DeleteMarked();
  // The spacing down to the next paragraph (or the document's end).
  auto spaceAfter = [&](int32_t itemNo) {
    return style->GetAsDevicePixelsY(
        style->GetParaStyles().Items(GetParaNoNonHidden(itemNo))->GetSpaceAfter(), &sad);
  };
  // As a line breaker starting the next paragraph adds them: the spacing after the paragraph
  // of the last visible item before it (L itself may be hidden), and its own spacing before;
  // an item that ignores its paragraph (a break) takes the first paragraph style's.
  int64_t s = st.PrevDesc;
  const int32_t nextVisible = l >= 0 ? GetNextNonHiddenItem(l) : GetFirstNonHiddenItem();
  if (nextVisible >= 0 && IsParaStartNonHidden(nextVisible)) {
    if (const int32_t prev = GetPrevNonHiddenItem(nextVisible); prev >= 0) s += spaceAfter(prev);
    const int32_t paraNo = GetItem(nextVisible)->GetBoolValue(lmbpIgnorePara)
                               ? 0
                               : GetParaNoNonHidden(nextVisible);
    s += style->GetAsDevicePixelsY(style->GetParaStyles().Items(paraNo)->GetSpaceBefore(), &sad);
  }
  const int32_t newTop = SaturateToInt32(int64_t{newY} + s);
  Rect.Bottom = SaturateToInt32(int64_t{newTop} - GetVOffs() + 10);
  // What lies below moves; the document's height follows.
  const int32_t next = st.DrawItemCount;
  if (ItemsInserted != 0 || DrawItems->Count() != c0 || newTop != oldTop) {
    const int32_t delta = oldTop < 0 ? 0 : SaturateToInt32(int64_t{newTop} - oldTop);
    const TDrawItemsMove move{next, delta,
                              nextVisible >= 0 ? int64_t{newTop} : int64_t{newY} + st.PrevDesc};
    MoveDrawItemsBelow(move, ItemsInserted, sad, st.Floats.get(), Rect);
  }
  AdjustChildrenCoords();
  LastItemFormatted = itemCount - 1;
}

}  // namespace lectara
