// The formatting pass: the widths lines may take, the walk over the items into the line
// breaker, the document's size handed to the owner, and the resolutions of the pass.
#include "layout/CLMFData.h"

#include <algorithm>
#include <memory>

#include "foundation/LMProfile.h"
#include "foundation/LMScopeExit.h"
#include "layout/CLMFData.Width.h"
#include "layout/LMFontCache.h"
#include "layout/LMLineBreaker.h"
#include "platform/ClassCast.h"
#include "styles/LMFuncs.GraphicInterface.h"

namespace lectara {

namespace {
// Growing by half again each time, the draw items' list of a long document may last grow near
// the end of the pass, holding its old block and the new one beside all the draw items: the
// peak of an open. Near a full list, it takes at once what the draw items per item so far
// say the rest of the pass will need, and an eighth of that over; while few items are done
// (they may be long paragraphs among short ones) at most twice what it holds.
void ReserveDrawItems(TList& List, int32_t FirstCount, int32_t ItemsDone, int32_t ItemsLeft) {
  const int32_t count = List.Count();
  if (ItemsDone <= 0 || int64_t{count} + 64 < List.Capacity()) return;
  const int64_t rest = (int64_t{count} - FirstCount) * ItemsLeft / ItemsDone;
  int64_t wanted = count + rest + rest / 8 + 64;
  if (ItemsDone < 256) wanted = std::min(wanted, int64_t{count} * 2 + 64);
  if (wanted > List.Capacity() && wanted <= INT32_MAX)
    List.SetCapacity(static_cast<int32_t>(wanted));
}
}  // namespace

void TCustomLMFormattedData::Format(bool NoCaching, bool AbsRotation) {
  Format_(false, true, false, 0, GetFormatCanvas(), false, NoCaching, false, false, AbsRotation);
}

TCanvas* TCustomLMFormattedData::GetFormatCanvas() {
  // Asked for every cell and paragraph laid out or measured: the class walk.
  auto* root = ClassCast<TCustomLMFormattedData>(GetRootData());
  if (root && root != this) return root->GetFormatCanvasEx(GetCanvas());
  return GetFormatCanvasEx(GetCanvas());
}

void TCustomLMFormattedData::GetSADForFormatting(TCanvas& Canvas, TLMScreenAndDevice& SaD) {
  if (PixelsPerInchOverride > 0) {
    SaD.ppixScreen = SaD.ppiyScreen = SaD.ppixDevice = SaD.ppiyDevice = PixelsPerInchOverride;
    return;
  }
  FillScreenAndDevice(SaD, Canvas, GetLMStyle()->GetGraphicInterface());
}

int32_t TCustomLMFormattedData::GetWidthRot() {
  return IsVerticalText() ? GetHeight() : GetWidth();
}

int32_t TCustomLMFormattedData::GetHeightRot() {
  return IsVerticalText() ? GetWidth() : GetHeight();
}

bool TCustomLMFormattedData::Format_(bool OnlyResized, bool ForceFormat, bool NoScroll,
                                     int32_t Depth, TCanvas* Canvas, bool OnlyTail, bool NoCaching,
                                     bool Reformatting, [[maybe_unused]] bool CallOnFormat,
                                     bool AbsRotation) {
  // The call the owner makes while it takes the size of this pass.
  if (AlreadyFormatted) {
    AlreadyFormatted = false;
    return false;
  }
  TLMStyle* style = GetLMStyle();
  if (Depth > 1 || !style || State.Contains(lmstSkipFormatting) ||
      (OnlyTail && LastItemFormatted >= GetItemCount() - 1))
    return false;
  if (!Canvas) Canvas = GetFormatCanvas();
  if (!Canvas) return false;
  const profile::TProfileScope timed(profile::ppFormat, Depth == 0);
  // From here on the pass always ends cleanly (steps 16, 17).
  if (Depth == 0) {
    State.Include(lmstSkipFormatting);
    State.Include(lmstFormatting);
    BeforeFormatting();
  }
  const TLMScopeExit finish([&] {
    if (Depth != 0) return;
    State.Exclude(lmstSkipFormatting);
    State.Exclude(lmstFormatting);
    LastItemFormatted = GetItemCount() - 1;
    AfterFormatting();
    UpdateCustomCaret();
  });
  const TParaWalkScope paraWalks(*this);
  // The state of the pass (the floating lists go with it at the pass's end).
  TLMFormatState st;
  st.NoCaching = NoCaching;
  st.Reformatting = Reformatting;
  st.MaxLength = GetMaxLength();
  st.WordWrap = GetWordWrap();
  // The view to keep: by item across a resize, the offset while appending; the selection
  // by item whenever the lines are rebuilt.
  TLMFormatView view;
  if (Depth == 0) StoreFormatView(OnlyResized, OnlyTail, NoScroll, view);
  const int32_t oldVOffs = OnlyTail && Depth == 0 ? GetVOffs() : 0;
  // A rotated document is measured upright, on the canvas as it is: turning changes no size,
  // and under a quarter turn the window system may measure every text as nothing (Wine answers
  // 0 for every metric and extent there), which laid turned cells out as empty.
  // Resolutions and margins in device pixels.
  const int32_t oldTextWidth = TextWidth;
  const int32_t oldDocumentWidth = DocumentWidth;
  TLMScreenAndDevice sad;
  GetSADForFormatting(*Canvas, sad);
  sad.LeftMargin = ScreenToDeviceX(GetLeftMargin(), sad);
  sad.RightMargin = ScreenToDeviceX(GetRightMargin(), sad);
  int32_t firstItem = OnlyTail ? LastItemFormatted + 1 : 0;
  // Widths.
  const int32_t available =
      SaturateToInt32(int64_t{GetWidthRot()} - sad.LeftMargin - int64_t{sad.RightMargin});
  const int32_t minTextWidth = ScreenToDeviceX(GetMinTextWidth(), sad);
  {
    const profile::TProfileScope minWidth(profile::ppMinDocWidth);
    DocumentWidth = CalculateMinDocWidthAtLeast(firstItem, &sad, Canvas, available);
  }
  DocumentWidth = std::max(DocumentWidth, minTextWidth);
  TextWidth = FullPassTextWidth(*this, DocumentWidth, available, minTextWidth, sad);
  // Rebuild the lines.
  bool stoppedEarly = false;
  const bool rebuild = !OnlyResized || TextWidth != oldTextWidth ||
                       (!GetFlags().Contains(lmflRoot) && DocumentWidth != oldDocumentWidth) ||
                       ForceFormat;
  if (rebuild) {
    int32_t startY;
    if (OnlyTail) {
      startY = SaturateToInt32(int64_t{DocumentHeight} - GetBottomMargin());
      const int32_t lastVisible = GetPrevNonHiddenItem(firstItem);
      if (lastVisible >= 0)
        startY = AddSat(
            startY,
            -int64_t{style->GetAsDevicePixelsY(
                style->GetParaStyles().Items(GetParaNoNonHidden(lastVisible))->GetSpaceAfter(),
                &sad)});
    } else {
      firstItem = 0;
      startY = GetTopMargin();
      ClearTemporal();
    }
    st.BaseLine = startY;
    st.DrawItemCount = DrawItems->Count();
    st.NoLineYet = true;
    // The font metrics cache: the root's when it keeps one, else one of this pass.
    st.ScaledCanvas = GetFormatCanvasEx(nullptr) != nullptr;
    TCanvas* drawCanvas = st.ScaledCanvas && GetCanvas() ? GetCanvas() : Canvas;
    CreateFontInfoCache(drawCanvas, Canvas);
    TLMFontInfoCache* cache = GetFontInfoCache(drawCanvas, Canvas);
    std::unique_ptr<TLMFontInfoCache> ownCache;
    if (!cache) {
      ownCache = NewFontInfoCache(this, style, Canvas, drawCanvas,
                                  GetFlags().Contains(lmflCanUseCustomPPI),
                                  GetOptions().Contains(lmoFastFormatting));
      cache = ownCache.get();
    }
    const TLMScopeExit dropCache([&] {
      if (!ownCache) DestroyFontInfoCache(cache);
    });
    cache->Rotation = GetRealRotation(true);
    st.FontInfoCache = cache;
    const bool shared = GetItemsShared();
    // A first full pass whose height will bring a scroll bar is repeated at the narrower
    // width anyway, so it stops as soon as its lines pass that height.
    const int32_t stopAt = Depth == 0 && !OnlyTail ? GetHeightChangingAreaSize() : -1;
    const int32_t firstCount = DrawItems->Count();
    for (int32_t i = firstItem; i < GetItemCount(); ++i) {
      if (stopAt >= 0 && st.BaseLine > stopAt) {
        stoppedEarly = true;
        break;
      }
      if (!IsItemHiddenInView(i))
        ReserveDrawItems(*DrawItems, firstCount, i - firstItem, GetItemCount() - i);
      LayOutItem(*this, i, *Canvas, sad, st, shared);
    }
    // The last line.
    int32_t extraSpace = 0;
    FinishPendingTab(st);
    LineFinisher(sad, !State.Contains(lmstLastParaAborted), extraSpace, st);
    // The height: the bottom of the last line and the paragraph's spacing after it.
    int64_t height = int64_t{st.BaseLine} + st.PrevDesc + GetBottomMargin() + extraSpace;
    const int32_t lastVisible = GetLastNonHiddenItem();
    if (lastVisible >= 0)
      height += style->GetAsDevicePixelsY(
          style->GetParaStyles().Items(GetParaNoNonHidden(lastVisible))->GetSpaceAfter(), &sad);
    if (st.Floats && st.Floats->Count() > 0)
      height = std::max<int64_t>(height, int64_t{st.Floats->GetFloatBottom()} + GetBottomMargin());
    DocumentHeight = SaturateToInt32(height);
    AdjustVScrollUnits();
  }
  // The size goes to the owner; a pass it asks for meanwhile is answered at the top.
  const int32_t width = GetWidth();
  const int32_t areaHeight = GetHeight();
  AlreadyFormatted = true;
  try {
    if (GetRotation() != lmrotNone)
      SetDocumentAreaSize(DocumentHeight, GetHeight(), true);
    else
      SetDocumentAreaSize(
          SaturateToInt32(int64_t{GetLeftMargin()} + DocumentWidth + GetRightMargin()),
          DocumentHeight, true);
  } catch (...) {
    AlreadyFormatted = false;
    throw;
  }
  AlreadyFormatted = false;
  // A new area size (a scroll bar came or went): one repeat; a pass stopped early is
  // always completed by it.
  if (GetWidth() != width || GetHeight() != areaHeight || stoppedEarly) {
    State.Exclude(lmstSkipFormatting);
    State.Exclude(lmstFormatting);
    const TLMScopeExit again([&] {
      State.Include(lmstSkipFormatting);
      State.Include(lmstFormatting);
    });
    Format_(OnlyResized, ForceFormat || stoppedEarly, false, Depth + 1, Canvas, false, NoCaching,
            Reformatting, false, AbsRotation);
  }
  // The view.
  if (Depth == 0) RestoreFormatView(OnlyResized, NoScroll, OnlyTail, oldVOffs, view);
  return rebuild;
}

void LayOutItem(TCustomLMFormattedData& Data, int32_t i, TCanvas& Canvas, TLMScreenAndDevice& sad,
                TLMFormatState& st, bool Shared) {
  TCustomLMItemInfo* item = Data.GetItem(i);
  if (Data.IsItemHiddenInView(i)) {
    if (!Shared) {
      item->DrawItemNo = -1;
      item->SetJumpID(-1);
      item->Hiding();
    }
    return;
  }
  if (Data.IsParaStartNonHidden(i)) st.ParaStartItemNo = i;
  if (item->StyleNo < 0) {
    Data.LineBreaker({}, {},
                     static_cast<int32_t>(std::min<size_t>(item->ItemText.size(), INT32_MAX)), i,
                     Canvas, sad, st);
  } else {
    const bool unicode = item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
    const TLMRawByteString display =
        DisplayTextOf(Data, Data.GetActualStyle(item), item->ItemText, unicode, false);
    Data.LineBreaker(display, item->ItemText, RawTextLength(item->ItemText, item->ItemOptions), i,
                     Canvas, sad, st);
  }
}

}  // namespace lectara
