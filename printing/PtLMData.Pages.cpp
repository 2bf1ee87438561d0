// Page splitting of a printable copy: where each page begins, positions to pages, soft page
// breaks for the viewer, saving pages as LMF and the anchors of floating boxes.
#include "printing/PtLMData.h"

#include <algorithm>
#include <climits>

#include "layout/DLines.h"
#include "printing/LMFloatingPos.h"
#include "printing/LMNote.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.h"

namespace lectara {

// The variables one call of FormatNextPage works on (the caller's, by reference).
struct TCustomMultiPagePtblLMData::TSplitState {
  // First draw item not yet placed on a closed page. ChooseBreak may set it back to an earlier
  // item, so lines already walked over are laid out again on the next page.
  int32_t& i;
  int32_t& StartAt;
  int32_t& StartY;
  // Room on the page being filled. It shrinks while footnotes are collected, so Limit() moves up
  // during the walk and has to be asked again after each note.
  int32_t& MaxHeight;
  bool& Splitting;
  // Stays null until the page meets its first footnote. GivePageFootnotes hands the list to the
  // page and nulls the caller's pointer through this reference.
  TLMFootnoteRefList*& Footnotes;
  bool FootnotesChangeHeight;
  int32_t Cur;  // the page being filled (1-based)
  // Set once a page after Cur exists. FormatNextPage reads it to tell an ordinary page end from
  // the end of the document, where it must close the page itself.
  bool PageAdded = false;
  // Saturated: a height meant as "all of it" may come near the integer's range.
  int32_t Limit() const { return SaturateToInt32(int64_t{StartY} + MaxHeight - StartAt); }
};

namespace {

TLMFloatingDrawLineInfo* AsFloating(TLMDrawLineInfo* d) {
  return dynamic_cast<TLMFloatingDrawLineInfo*>(d);
}

TLMMultiDrawItemInfo* AsMulti(TLMDrawLineInfo* d) { return dynamic_cast<TLMMultiDrawItemInfo*>(d); }

void OffsetBy(TRect& R, int32_t DX, int32_t DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
}

// The sum is made in 64 bits and then clamped, so an item near the integer's range gives a very
// low bottom instead of wrapping to a negative one that would seem to fit.
int32_t Bottom(const TLMDrawLineInfo* d) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{d->Top} + d->Height + d->GetExtraSpaceBelow(), INT_MIN, INT_MAX));
}

// A page's content may not reach below this many pages of the same height: a guard against a
// split that would never end.
constexpr int32_t MaxPagesPerDrawItem = 100000;

}  // namespace

// ---- Measures ----

const TParaInfo* TCustomMultiPagePtblLMData::ParaOfDrawItem(int32_t DrawItemNo) {
  // An item whose paragraph number is out of range falls back to paragraph 0. The result is null
  // without a style, for an index outside the draw items or with no paragraph styles, and the
  // callers read that as no spacing and no options.
  TLMStyle* style = GetLMStyle();
  if (!style || DrawItemNo < 0 || DrawItemNo >= DrawItems->Count()) return nullptr;
  TParaInfos& paras = style->GetParaStyles();
  int32_t paraNo = GetParaNoNonHidden(DrawItems->Get(DrawItemNo)->ItemNo);
  if (paraNo < 0 || paraNo >= paras.Count()) paraNo = 0;
  return paras.Count() > 0 ? paras.Items(paraNo) : nullptr;
}

int32_t TCustomMultiPagePtblLMData::SpaceBefore(int32_t DrawItemNo) {
  const TParaInfo* para = ParaOfDrawItem(DrawItemNo);
  // The conversion uses FSplitSaD, so an entry point must set that field before it measures
  // anything; FormatNextPage, WholeFitsFirstPage and CanPlaceFirstPageHere do so before their
  // first measure.
  return para ? GetLMStyle()->GetAsDevicePixelsY(para->GetSpaceBefore(), &FSplitSaD) : 0;
}

int32_t TCustomMultiPagePtblLMData::SpaceAfter(int32_t DrawItemNo) {
  const TParaInfo* para = ParaOfDrawItem(DrawItemNo);
  return para ? GetLMStyle()->GetAsDevicePixelsY(para->GetSpaceAfter(), &FSplitSaD) : 0;
}

// Walks back from n to the start of its line and takes the lowest bottom, floats included. A line
// start marked FloatingAboveUsed does not end the walk, so the line before it is measured too. An
// index outside the list, such as -1 for nothing placed, gives 0.
int32_t TCustomMultiPagePtblLMData::ContentBottom(int32_t n) {
  if (n < 0 || n >= DrawItems->Count()) return 0;
  int32_t bottom = INT_MIN;
  for (int32_t j = n; j >= 0; --j) {
    TLMDrawLineInfo* d = DrawItems->Get(j);
    bottom = std::max(bottom, Bottom(d));
    if (TLMFloatingDrawLineInfo* f = AsFloating(d)) bottom = std::max(bottom, f->GetFloatBottom());
    if (d->FromNewLine && !d->FloatingAboveUsed) break;
  }
  return bottom + SpaceAfter(n);
}

// The highest top among the items of the line that begins at n, less the space before n's
// paragraph. Tops of 100 and 95 with no extra space and 10 before the paragraph give 85. n must be
// a valid index, or the loop never lowers INT_MAX.
int32_t TCustomMultiPagePtblLMData::LineTop(int32_t n) {
  int32_t top = INT_MAX;
  for (int32_t j = n; j < DrawItems->Count(); ++j) {
    TLMDrawLineInfo* d = DrawItems->Get(j);
    if (j > n && d->FromNewLine) break;
    top = std::min(top, d->Top - d->GetExtraSpaceAbove());
  }
  return top - SpaceBefore(n);
}

void TCustomMultiPagePtblLMData::ClosePage(TLMPageInfo* Page, int32_t ContentBottomY) {
  // A page that begins with a split part is measured from StartY2, because the items below that
  // part keep their whole-document tops and are shifted by StartY2, not StartY. The start values
  // must therefore be final before the page is closed.
  Page->DocumentHeight = ContentBottomY - (Page->StartPart != 0 ? Page->StartY2 : Page->StartY);
}

void TCustomMultiPagePtblLMData::GivePageFootnotes(int32_t PageNo,
                                                   TLMFootnoteRefList*& FootnoteLMDataList) {
  // When footnotes are ignored the list is not taken over, and it stays the caller's to delete.
  if (IgnoreFootnotes()) return;
  TLMPageInfo* page = GetPage(PageNo);
  // Resetting a unique_ptr to the pointer it already holds would delete the list in use, hence the
  // comparison. Nulling the caller's pointer afterwards leaves the page as the only owner.
  if (page->FootnoteLMDataList.get() != FootnoteLMDataList)
    page->FootnoteLMDataList.reset(FootnoteLMDataList);
  FootnoteLMDataList = nullptr;
  CalcPageFootnotes(page->FootnoteLMDataList.get(), PageNo);
}

// ---- Splitting ----

void TCustomMultiPagePtblLMData::FormatPages(bool FootnotesChangeHeight) {
  if (!Pages) Pages = std::make_unique<TLMPageCollection>();
  Pages->Clear();
  // Parts left from an earlier split would be counted as parts of this one, and page numbers and
  // part indexes are derived from those counts.
  for (int32_t k = 0; k < DrawItems->Count(); ++k)
    if (TLMMultiDrawItemInfo* m = AsMulti(DrawItems->Get(k))) m->GetPartsList().Clear();
  DoFormattingProgress(0, lmpsProceeding);
  int32_t i = 0, startAt = 0, startY = 0, y = 0, maxHeight = 0;
  bool splitting = false;
  TLMFootnoteRefList* footnotes = nullptr;
  // Ten draw items allow 22 pages. The bound is tested only between items, since one tall split
  // item may rightly fill many more pages; while splitting, the larger guard below applies.
  const int64_t pageBound = int64_t{DrawItems->Count()} * 2 + 2;
  // The loop below does not run without draw items, so this call is what gives an empty document
  // its single page.
  if (DrawItems->Count() == 0)
    FormatNextPage(i, startAt, startY, y, splitting, maxHeight, footnotes, FootnotesChangeHeight);
  while (i < DrawItems->Count()) {
    delete footnotes;  // a page takes its list; one left over belongs to nobody
    footnotes = nullptr;
    // Before the first call there are no pages yet, but the one about to be filled is page 1.
    // Later the last page in the collection is the one to fill, as the previous call added it.
    maxHeight = GetSplitHeightForPage(std::max(1, Pages->Count()));
    const int32_t before = i, pagesBefore = Pages->Count();
    FormatNextPage(i, startAt, startY, y, splitting, maxHeight, footnotes, FootnotesChangeHeight);
    // Every call places a draw item or a part; one that did neither would repeat forever.
    if (i == before && Pages->Count() == pagesBefore) break;
    if (!splitting && Pages->Count() > pageBound) break;
    if (Pages->Count() > MaxPagesPerDrawItem + pageBound) break;
  }
  delete footnotes;
}

void TCustomMultiPagePtblLMData::FormatNextPage(int32_t& i, int32_t& StartAt, int32_t& StartY,
                                                int32_t& Y, bool& Splitting, int32_t& MaxHeight,
                                                TLMFootnoteRefList*& FootnoteLMDataList,
                                                bool FootnotesChangeHeight) {
  // One call fills the last page in Pages and normally adds the page after it. What must survive
  // until the next call lives in the reference parameters. With Splitting set, the call first
  // continues item i and, if that ends here, fills the rest of the page with the items after it.
  const int32_t count = DrawItems->Count();
  if (GetItemCount() == 0 || count == 0) {
    // An empty document is one empty page.
    if (!Pages) Pages = std::make_unique<TLMPageCollection>();
    if (Pages->Count() == 0) Pages->Add();
    return;
  }
  FSplitSaD = GetPrinterSaD();
  const bool ipb = IgnorePageBreaks();
  if (!Pages) Pages = std::make_unique<TLMPageCollection>();
  // The first call sets up its own state, so whatever the caller passed in i, StartAt, StartY and
  // Splitting is overwritten. On later calls these values must come back as the previous call left
  // them.
  if (Pages->Count() == 0) {
    TLMPageInfo* first = Pages->Add();
    first->StartY = 0;
    first->StartDrawItemNo = 0;
    StartY = 0;
    i = 0;
    StartAt = GetFirstPageStartAt();
    Splitting = false;
  }
  TSplitState S{i,
                StartAt,
                StartY,
                MaxHeight,
                Splitting,
                FootnoteLMDataList,
                FootnotesChangeHeight,
                Pages->Count()};
  TLMPageInfo* cur = GetPage(S.Cur);
  // An item that already begins the page cannot be pushed to another one: it would begin that page
  // as well and never be placed. Several decisions below depend on this test.
  const auto beginsWith = [&](int32_t n) { return cur->StartDrawItemNo == n; };

  if (Splitting && i < count) {
    TLMDrawLineInfo* d = DrawItems->Get(i);
    TLMMultiDrawItemInfo* multi = AsMulti(d);
    const int32_t sb = SpaceBefore(i), sa = SpaceAfter(i);
    bool more = false;
    if (multi) {
      // Between calls Y carries the room for the item without the page height, because the next
      // page's height is not known when the split pauses. With 10 before, 5 after and StartAt 0, Y
      // arrives as -15, and a height of 800 leaves 785 for the part.
      Y += MaxHeight;
      TList* list = FootnoteLMDataList;
      more =
          multi->SplitAt(Y, &FSplitSaD, beginsWith(i), list, MaxHeight, FootnotesChangeHeight, ipb);
      FootnoteLMDataList = static_cast<TLMFootnoteRefList*>(list);
      // A part of no height on a page it begins makes no progress: the item ends there.
      if (more && beginsWith(i) && multi->PartCount() >= 2 &&
          multi->GetPart(multi->PartCount() - 2)->Height <= 0) {
        multi->GetPartsList().Delete(multi->PartCount() - 2);
        more = false;
      }
      // The code below reads the placed part at PartCount() - 2, so going on needs at least two
      // parts: the one placed here and the one that follows.
      if (more && multi->PartCount() < 2) more = false;
    }
    if (more) {
      TLMPageInfo* next = Pages->Add();
      next->StartDrawItemNo = i;
      next->StartY = d->Top - sb;
      // StartPart counts from 1 while GetPart counts from 0. With three parts after this split,
      // the next page starts with part 3 and the part placed on this page is GetPart(1).
      next->StartPart = multi->PartCount();
      S.PageAdded = true;
      GivePageFootnotes(S.Cur, FootnoteLMDataList);
      const TLMMultiDrawItemPart* placed = multi->GetPart(multi->PartCount() - 2);
      if (beginsWith(i)) {
        // Puts the page origin where the placed part would be the tail of the unsplit item. With
        // Top 100, Height 900, a placed part of 300 and 10 before the paragraph, StartY2 is 690.
        cur->StartY2 = d->Top + d->Height - placed->Height - sb;
        cur->DocumentHeight = sb + placed->Height + sa;
      } else {
        ClosePage(cur, d->Top + placed->Height + sb + sa);
      }
      DoFormattingProgress(S.Cur, lmpsProceeding);
      StartAt = GetNextPageStartAt();
      StartY = 0;
      // Repeats the room calculation for the next page without MaxHeight, which the split branch
      // adds when it resumes. i stays on the item and Splitting stays true, so the next call
      // continues there.
      Y = StartY + next->StartY - StartAt - d->Top - sa;
      return;
    }
    // The item ends on the page it began, so the origin is moved to suit what follows. With Top
    // 100, Height 900, a last part of 200 and 10 before, StartY is 790; an item at 1000 then lies
    // at 210, right under the part and its space.
    if (beginsWith(i)) {
      const int32_t lastHeight = multi && multi->PartCount() > 0
                                     ? multi->GetPart(multi->PartCount() - 1)->Height
                                     : d->Height;
      StartY = d->Top + d->Height - lastHeight - sb;
      cur->StartY2 = StartY;
    }
    ++i;
    Splitting = false;
  }

  while (i < count) {
    TLMDrawLineInfo* d = DrawItems->Get(i);
    TCustomLMItemInfo* item = GetItem(d->ItemNo);
    // A forced break counts only at the first draw item of an item, and not when the page already
    // begins there. Without the last test the same item would ask for a new page on every call.
    const bool pb = i > 0 && d->ItemNo != DrawItems->Get(i - 1)->ItemNo && !ipb &&
                    item->GetPageBreakBefore() && !beginsWith(i);
    TLMMultiDrawItemInfo* multi = AsMulti(d);
    // Parts of an earlier attempt are dropped, since an item moved to the next page comes through
    // here again. If InitSplit then declines, the item is placed whole like any other.
    if (multi) multi->GetPartsList().Clear();
    if (multi && multi->InitSplit(&FSplitSaD, ipb)) {
      const int32_t sb = SpaceBefore(i), sa = SpaceAfter(i);
      if (beginsWith(i)) {
        cur->StartPart = 1;
        cur->StartY = d->Top - sb;
      }
      Y = StartY + MaxHeight - StartAt - d->Top - sa;
      if (!pb) {
        // An item that begins the page has to be split here whatever the room; otherwise
        // CanSplitFirst decides whether its first part fits in Y.
        const bool firstStays = beginsWith(i) || multi->CanSplitFirst(Y, &FSplitSaD, false,
                                                                      FootnoteLMDataList != nullptr,
                                                                      FootnotesChangeHeight, ipb);
        if (firstStays) {
          // True means the break moved in front of this item and the next page has already been
          // added. Otherwise the split starts on this page through the recursive call, and
          // MaxHeight is taken off Y first because the split branch adds it again.
          if (ChooseBreak(S, true, false, true)) return;
          Splitting = true;
          Y -= MaxHeight;
          FormatNextPage(i, StartAt, StartY, Y, Splitting, MaxHeight, FootnoteLMDataList,
                         FootnotesChangeHeight);
          return;
        }
        // The first part does not fit, so the keep rules may pull earlier lines along. If they do
        // not, ChooseBreak adds no page for a split item, and the code below adds it with
        // StartPart 1.
        if (ChooseBreak(S, true, false, false)) return;
      }
      TLMPageInfo* next = Pages->Add();
      next->StartDrawItemNo = i;
      next->StartY = d->Top - sb;
      next->StartPart = 1;
      ClosePage(cur, ContentBottom(i - 1));
      DoFormattingProgress(S.Cur, lmpsProceeding);
      StartY = 0;
      StartAt = GetNextPageStartAt();
      Y = StartY + next->StartY - StartAt - d->Top - sa;
      Splitting = true;
      S.PageAdded = true;
      GivePageFootnotes(S.Cur, FootnoteLMDataList);
      return;
    }
    // From here Y holds the item's bottom rather than the room left. A bottom equal to the limit
    // still fits. The call to ChooseBreak passes NotCounted because the item's own footnotes have
    // not been collected yet.
    Y = Bottom(d);
    if (!pb) Y += SpaceAfter(i);
    if (Y > S.Limit() || pb) {
      ChooseBreak(S, false, true, false);
      break;
    }
    if (!IgnoreFootnotes()) {
      if (auto* note = dynamic_cast<TLMFootnoteItemInfo*>(item)) {
        TLMFootnotePtblLMData* F = GetFootnoteLMData(note);
        // A footnote already in the page's list takes room only once, even if its item is met in
        // several draw items.
        if (F && !(FootnoteLMDataList && FootnoteLMDataList->IndexOf(F) >= 0)) {
          if (auto* fd = dynamic_cast<TLMFootnoteDrawItem*>(d)) fd->DocumentLMData = F;
          F->FootnoteItemLMData = this;
          F->FootnoteDItemNo = i;
          // The first note also pays for the separator: from 800, a note of 50 and a separator of
          // 10 leave 740, and a second note of 50 leaves 690.
          if (FootnotesChangeHeight) MaxHeight -= F->GetNoteHeight();
          if (!FootnoteLMDataList) {
            FootnoteLMDataList = new TLMFootnoteRefList;
            if (FootnotesChangeHeight) MaxHeight -= GetNoteSeparatorHeight();
          }
          FootnoteLMDataList->Add(F);
        }
      }
      if (multi) {
        TList* list = FootnoteLMDataList;
        multi->AddAllFootnotes(list, MaxHeight, FootnotesChangeHeight);
        FootnoteLMDataList = static_cast<TLMFootnoteRefList*>(list);
      }
      // The item's own footnotes may have taken the room it needed, so it is tested again. This
      // time its notes are in the list, and ChooseBreak must release them if the item moves.
      if (Y > S.Limit()) {
        ChooseBreak(S, false, false, false);
        break;
      }
    }
    ++i;
  }
  // A break in the loop may also end without a new page: a last line taller than its page is kept,
  // i becomes the count, and the page is closed below as the last one.
  if (S.PageAdded) return;
  ChooseBreak(S, false, false, true);
  // Floats that reach below the last page moved its end: the next call goes on from there.
  if (S.PageAdded) return;
  GivePageFootnotes(S.Cur, FootnoteLMDataList);
  const int32_t bottom = ContentBottom(i - 1);
  ClosePage(cur, bottom);
  // Where the content ends on its page, not in the whole document: endnotes continue from
  // there.
  SetLastPageEndAt(cur->DocumentHeight);
  AdjustLastPageEndAt(S.Cur);
  DoFormattingProgress(S.Cur, lmpsProceeding);
}

bool TCustomMultiPagePtblLMData::WholeFitsFirstPage(int32_t MaxHeight, int32_t& ContentEnd) {
  const int32_t count = DrawItems->Count();
  // False means undecided, not that the content is too tall; ContentEnd is written only on
  // success. Any existing page rules out the shortcut, because the limit below holds for page 1
  // alone.
  if (count == 0 || GetItemCount() == 0 || (Pages && Pages->Count() > 0)) return false;
  // The walk of FormatNextPage over a first page, stopping wherever it would do more than
  // compare a bottom with the limit.
  FSplitSaD = GetPrinterSaD();
  const bool ipb = IgnorePageBreaks(), notes = !IgnoreFootnotes();
  // The same value as TSplitState::Limit() with StartY 0, saturated alike so that both walks agree
  // on very large heights.
  const int64_t limit = SaturateToInt32(int64_t{MaxHeight} - GetFirstPageStartAt());
  for (int32_t i = 0; i < count; ++i) {
    TLMDrawLineInfo* d = DrawItems->Get(i);
    if (AsMulti(d) || AsFloating(d)) return false;
    TCustomLMItemInfo* item = GetItem(d->ItemNo);
    if (i > 0 && d->ItemNo != DrawItems->Get(i - 1)->ItemNo && !ipb && item->GetPageBreakBefore())
      return false;
    if (notes && dynamic_cast<TLMFootnoteItemInfo*>(item)) return false;
    if (int64_t{Bottom(d)} + SpaceAfter(i) > limit) return false;
  }
  ContentEnd = ContentBottom(count - 1);
  return true;
}

bool TCustomMultiPagePtblLMData::ChooseBreak(TSplitState& S, bool Multi, bool NotCounted,
                                             bool UseBottom) {
  // S.i is the proposed break. It is moved back for cut floats and keep rules, then forward if the
  // page would get nothing; what moves on gives its notes back, and the next page is added. Multi
  // marks a split item at S.i, NotCounted an item whose notes are not in the list, and UseBottom
  // starts without the keep rules.
  const int32_t count = DrawItems->Count();
  const bool ipb = IgnorePageBreaks();
  TCustomLMData* source = GetSourceLMDataForPrinting();
  const bool kt = source ? source->KeepTogether() : KeepTogether();
  const int32_t i0 = S.i;
  TLMPageInfo* cur = GetPage(S.Cur);
  const int32_t first = cur->StartDrawItemNo;
  int32_t line2 = first + 1;
  while (line2 < count && !DrawItems->Get(line2)->FromNewLine) ++line2;
  // Items of the page's first line are left out of the float search below. With only one line
  // left, just the first item is protected.
  const int32_t lastOfFirstLine = line2 < count ? line2 - 1 : first;
  const int32_t L = S.Limit();
  const auto paraStart = [&](int32_t n) { return n >= 0 && n < count && IsDrawItemParaStart(n); };
  const auto hasOption = [](const TParaInfo* p, TLMParaOption o) {
    return p && p->GetOptions().Contains(o);
  };

  // Floats of the line being broken that the page bottom would cut move with their line.
  if (!UseBottom) {
    bool cut = false;
    // Walks back over the line being broken. One float crossing the limit moves the whole line,
    // unless it is the page's first. i0 keeps the old position, so the release loop still covers
    // everything that moved.
    for (int32_t j = std::min(S.i, count) - 1; j >= line2 && j >= 0; --j) {
      TLMDrawLineInfo* d = DrawItems->Get(j);
      if (TLMFloatingDrawLineInfo* f = AsFloating(d); f && f->GetFloatBottom() > L) cut = true;
      if (d->FromNewLine) {
        if (cut && j > first) S.i = j;
        break;
      }
    }
  }

  int32_t c = S.i;
  const TParaInfo* P = ParaOfDrawItem(std::min(c, count - 1));
  // The keep rules, walking back from d.
  // A chain of kept paragraphs that reaches the page top breaks at the line that did not fit
  // (the first line start met), so the page keeps everything up to it.
  const auto keepRules = [&](int32_t d) {
    // k remembers the first paragraph start at which the chain of kept paragraphs went on, and e0
    // the first line start met. Both matter only if the chain runs into the top of the page.
    int32_t k = -1, e0 = -1;
    for (;;) {
      // Keeping a paragraph with the next also keeps its own lines together, so the walk goes back
      // to the paragraph start; without any of these options it stops at the nearest line start.
      const bool keepLines =
          kt || hasOption(P, lmpaoKeepLinesTogether) || hasOption(P, lmpaoKeepWithNext);
      int32_t e = -1, s = d;
      for (int32_t j = std::min(d, count - 1); j >= 0; --j) {
        TLMDrawLineInfo* dj = DrawItems->Get(j);
        if (dj->FromNewLine && e < 0) e = j;
        if (!keepLines && dj->FromNewLine) {
          s = j;
          break;
        }
        if (keepLines && paraStart(j)) {
          s = j;
          break;
        }
      }
      if (e0 < 0) e0 = e;
      // The kept block fills the page, so moving it whole would gain nothing. With the page
      // starting at item 10, lines at 10, 12 and 14, and a kept paragraph from 10 that fails at
      // 14, s is 10; the break falls back to 14 and the page keeps 10 to 13.
      if (S.StartAt < 1 && e >= 0 && s <= first) {
        if (k >= 0) return e0 > first ? e0 : k;
        s = e;
      }
      if (s != 0 && (S.StartAt >= 1 || s > first)) {
        const TParaInfo* prev = ParaOfDrawItem(s - 1);
        // A previous paragraph kept with this one has to move too, so the search restarts from its
        // last item. A heading at item 5 before a paragraph starting at 6 turns a break at 6 into
        // one at 5. A forced page break at s ends the chain.
        if (paraStart(s) && (kt || hasOption(prev, lmpaoKeepWithNext))) {
          if (!ipb && GetItem(DrawItems->Get(s)->ItemNo)->GetPageBreakBefore()) return s;
          if (k < 0) k = s;
          d = s - 1;
          P = prev;
          continue;
        }
      }
      return s;
    }
  };
  if (!UseBottom && c < count) c = keepRules(c);

  // Floats above the new page's first line that would be cut go with it.
  for (int guard = 0; c < count && c > 0 && guard < count; ++guard) {
    // The float search uses the highest item of the new first line, which need not be the line's
    // first item. Each round that finds an earlier float moves the break up to it and applies the
    // keep rules again, until nothing above the line is cut.
    int32_t m = c;
    for (int32_t j = c + 1; j < count && !DrawItems->Get(j)->FromNewLine; ++j)
      if (DrawItems->Get(j)->Top < DrawItems->Get(m)->Top) m = j;
    const int32_t e = DrawItems->FindFirstFloatingAboveDrawItem(m, lastOfFirstLine + 1,
                                                                UseBottom ? L + 1 : 0, UseBottom);
    if (e < 0 || e >= c) break;
    UseBottom = false;
    c = e;
    if (e == 0) break;
    P = ParaOfDrawItem(e - 1);
    c = keepRules(c);
  }

  // At least one line goes on every page.
  if (!UseBottom && (S.StartAt < 1 || !MayLeavePageEmpty()) && c <= first) {
    int32_t next = c + 1;
    while (next < count && !DrawItems->Get(next)->FromNewLine) ++next;
    c = next;
    if (c < S.i && c < count && !paraStart(c)) {
      for (int32_t p = c + 1; p <= S.i && p < count; ++p)
        if (paraStart(p)) {
          // The last line of that paragraph moves on with the paragraph after it.
          int32_t start = p - 1;
          while (start > c && !DrawItems->Get(start)->FromNewLine) --start;
          c = start;
          break;
        }
    }
  }

  // Release what moves to the next page. A split item kept at its place moves nothing: the
  // page keeps its room (and the footnotes found so far keep theirs).
  const int32_t lastMoved = Multi && c == i0 ? c - 1 : std::min(i0, count - 1);
  for (int32_t j = lastMoved; j >= c && j >= 0; --j) {
    TLMDrawLineInfo* d = DrawItems->Get(j);
    TLMMultiDrawItemInfo* multi = AsMulti(d);
    // Without a footnote list only the parts of moved split items need resetting; there is no note
    // room to give back.
    if (!S.Footnotes || IgnoreFootnotes()) {
      if (multi && c != i0) {
        TList* list = S.Footnotes;
        multi->ResetPages(list, S.MaxHeight, S.FootnotesChangeHeight);
        S.Footnotes = static_cast<TLMFootnoteRefList*>(list);
      }
      continue;
    }
    // The item at i0 is skipped when its notes were never added, as there is nothing to take out
    // for it.
    if (j < i0 || !NotCounted) {
      if (auto* note = dynamic_cast<TLMFootnoteItemInfo*>(GetItem(d->ItemNo));
          note && S.Footnotes) {
        S.Footnotes->DeleteByFootnote(note);
        // An emptied list is deleted and nulled, not kept, because a null list is what makes the
        // next note charge for the separator.
        if (S.Footnotes->Count() == 0) {
          delete S.Footnotes;
          S.Footnotes = nullptr;
        }
      }
      if (multi && c != i0) {
        TList* list = S.Footnotes;
        multi->ResetPages(list, S.MaxHeight, S.FootnotesChangeHeight);
        S.Footnotes = static_cast<TLMFootnoteRefList*>(list);
      }
      // Put into Limit(), this gives d->Top + 1, so the limit comes to lie just below the top of
      // the item taken off. With Top 1500, StartY 1000 and StartAt 0, MaxHeight becomes 501 and
      // the limit 1501.
      if (S.FootnotesChangeHeight) S.MaxHeight = d->Top + S.StartAt - S.StartY + 1;
    }
  }

  // For a split item that stays the break, the caller adds the page or starts the split, since it
  // also has to set StartPart. A break at the count leaves nothing for another page.
  if (c < count && !(c == i0 && Multi)) {
    S.StartY = LineTop(c);
    TLMPageInfo* next = Pages->Add();
    next->StartDrawItemNo = c;
    next->StartY = S.StartY;
    S.PageAdded = true;
    GivePageFootnotes(S.Cur, S.Footnotes);
    S.StartAt = GetNextPageStartAt();
    ClosePage(cur, ContentBottom(c - 1));
    S.Splitting = false;
    // The split item moves to a later page, where InitSplit prepares it anew; the parts made for
    // this page no longer apply.
    if (Multi && i0 < count)
      if (TLMMultiDrawItemInfo* m = AsMulti(DrawItems->Get(i0))) m->GetPartsList().Clear();
    DoFormattingProgress(S.Cur, lmpsProceeding);
  }
  S.i = c;
  // Tells only whether the break moved. An ordinary break exactly at i0 adds a page and still
  // returns false, so FormatNextPage relies on PageAdded there.
  return c != i0;
}

bool TCustomMultiPagePtblLMData::CanPlaceFirstPageHere(int32_t& Height,
                                                       bool ParentIsFirstItemOnPage,
                                                       const TLMScreenAndDevice& sad,
                                                       bool ThisPageHasFootnotes,
                                                       bool FootnotesChangeHeight) {
  const int32_t count = DrawItems->Count();
  if (count == 0) return true;
  // The parent already begins the page, so sending the content on would not win room. The question
  // becomes whether there is a second line, that is, a place to break at all.
  if (ParentIsFirstItemOnPage) {
    for (int32_t j = 1; j < count; ++j)
      if (DrawItems->Get(j)->FromNewLine) return true;
    return false;
  }
  // The measures follow the device passed in, not GetPrinterSaD() as in FormatNextPage, so that
  // they match the Height given by the caller.
  FSplitSaD = sad;
  const bool ipb = IgnorePageBreaks();
  TCustomLMData* source = GetSourceLMDataForPrinting();
  const bool kt = source ? source->KeepTogether() : KeepTogether();
  const TParaInfo* P = ParaOfDrawItem(0);
  int32_t sa = SpaceAfter(0);
  const auto has = [&](TLMParaOption o) { return P && P->GetOptions().Contains(o); };
  for (int32_t j = 0; j < count; ++j) {
    TLMDrawLineInfo* d = DrawItems->Get(j);
    // Reaching a new line means everything before it fits. That is enough unless keep options tie
    // the lines together; P still describes the previous paragraph when its keep-with-next option
    // is tested.
    if (j > 0 && d->FromNewLine) {
      if (IsDrawItemParaStart(j)) {
        if (!(kt || has(lmpaoKeepWithNext))) return true;
        if (!ipb && GetItem(d->ItemNo)->GetPageBreakBefore()) return true;
        P = ParaOfDrawItem(j);
        sa = SpaceAfter(j);
      } else if (!(kt || has(lmpaoKeepLinesTogether) || has(lmpaoKeepWithNext))) {
        return true;
      }
    }
    TLMMultiDrawItemInfo* multi = AsMulti(d);
    // With a splittable item in the first block, the answer is whether its first part fits in what
    // is left of Height. The parts are cleared before and after, so the trial leaves no split
    // behind.
    if (multi) {
      multi->GetPartsList().Clear();
      if (multi->InitSplit(&sad, ipb)) {
        const bool answer =
            multi->CanSplitFirst(Height - d->GetExtraSpaceBelow() - d->Top - sa, &sad, false,
                                 ThisPageHasFootnotes, FootnotesChangeHeight, ipb);
        multi->GetPartsList().Clear();
        return answer;
      }
    }
    const int32_t b = Bottom(d) + sa;
    // The bottom must stay under Height: with Height 100, a bottom of 99 fits and 100 does not.
    // The test is repeated below because footnotes of this same item lower Height, which is the
    // caller's variable.
    if (b >= Height) return false;
    if (FootnotesChangeHeight && !IgnoreFootnotes()) {
      if (auto* note = dynamic_cast<TLMFootnoteItemInfo*>(GetItem(d->ItemNo))) {
        if (TLMFootnotePtblLMData* F = GetFootnoteLMData(note)) Height -= F->GetNoteHeight();
        if (!ThisPageHasFootnotes) {
          Height -= GetNoteSeparatorHeight();
          ThisPageHasFootnotes = true;
        }
      }
      if (multi) multi->DecHeightByFootnotes(Height, ThisPageHasFootnotes);
      if (b >= Height) return false;
    }
    if (TLMFloatingDrawLineInfo* f = AsFloating(d); f && f->GetFloatBottom() >= Height)
      return false;
  }
  return true;
}

// ---- Positions and pages ----

bool TCustomMultiPagePtblLMData::GetPageNo(TCustomLMData* LMData, int32_t ItemNo,
                                           int32_t OffsetInItem, TCustomLMData* PrintSourceLMData,
                                           int32_t& PageNo, int32_t& LocalPageNo,
                                           int32_t& LocalPageCount,
                                           TCustomPrintableLMData*& PtLMData) {
  const bool here = LMData == this || LMData == FSource ||
                    (PrintSourceLMData && (LMData == PrintSourceLMData->GetLMData() ||
                                           LMData == PrintSourceLMData->GetSourceLMData()));
  if (here) {
    if (!Pages) {
      PageNo = LocalPageNo = 1;
    } else {
      int32_t found = -1;
      // Searches from the last page back for the first one that starts at or before the position.
      // With starts at (0,1), (5,20) and (9,1), position (5,30) is found on page 2. A position
      // before every start gives false.
      for (int32_t k = Pages->Count() - 1; k >= 0 && found < 0; --k) {
        const int32_t n = Pages->GetItem(k)->StartDrawItemNo;
        if (n < 0 || n >= DrawItems->Count()) continue;
        int32_t itemNo = -1, offs = 0;
        const TLMDrawLineInfo* d = DrawItems->Get(n);
        DrawItem2Item(n, GetItem(d->ItemNo)->StyleNo >= 0 ? 1 : 0, itemNo, offs);
        if (itemNo < ItemNo || (itemNo == ItemNo && offs <= OffsetInItem)) found = k;
      }
      if (found < 0) return false;
      PageNo = LocalPageNo = found + 1;
    }
    LocalPageCount = 1;
    PtLMData = this;
    return true;
  }
  for (int32_t n = 0; n < DrawItems->Count(); ++n) {
    TLMMultiDrawItemInfo* multi = AsMulti(DrawItems->Get(n));
    if (!multi) continue;
    int32_t partNo = -1;
    TCustomLMData* shownBy = nullptr;
    if (!multi->GetPartNo(LMData, ItemNo, OffsetInItem, partNo, LocalPageNo, LocalPageCount,
                          shownBy))
      continue;
    PtLMData = dynamic_cast<TCustomPrintableLMData*>(shownBy);
    partNo = std::max(partNo, 0);
    if (!Pages) {
      PageNo = 1;
      return true;
    }
    // The last page is the answer if no page starts at or after item n, as the item then lies on
    // the final page.
    PageNo = Pages->Count();
    for (int32_t k = 0; k < Pages->Count(); ++k) {
      const TLMPageInfo* page = Pages->GetItem(k);
      if (page->StartDrawItemNo == n) {
        // k counts from 0, StartPart from 1 and partNo from 0. If page 4 (k = 3) begins with part
        // 2 and the position is in partNo 2, the third part, the result is 3 + 2 - 2 + 2 = 5.
        PageNo = multi->PartCount() == 0 ? k + 1 : k + partNo - page->StartPart + 2;
        break;
      }
      if (page->StartDrawItemNo > n) {
        // This page starts beyond item n, so the item is on the page before it, whose 1-based
        // number equals the 0-based k.
        PageNo = k;
        break;
      }
    }
    return true;
  }
  return false;
}

void TCustomMultiPagePtblLMData::GetFirstItemOnPageEx(int32_t PageNo, int32_t& ItemNo,
                                                      int32_t& OffsetInItem, int32_t& ExtraData) {
  // ItemNo stays -1 for a page that does not exist, and ExtraData stays -1 unless the page begins
  // with a part of a split item. Before any split, page 1 alone is answered, from the first draw
  // item.
  ItemNo = -1;
  OffsetInItem = 0;
  ExtraData = -1;
  if (!Pages || !PageExists(PageNo)) {
    if (!Pages && PageNo == 1 && DrawItems->Count() > 0) DrawItem2Item(0, 0, ItemNo, OffsetInItem);
    return;
  }
  const TLMPageInfo* page = GetPage(PageNo);
  const int32_t n = page->StartDrawItemNo;
  if (n < 0 || n >= DrawItems->Count()) return;
  TLMDrawLineInfo* d = DrawItems->Get(n);
  if (page->StartPart > 0)
    if (TLMMultiDrawItemInfo* multi = AsMulti(d); multi && page->StartPart <= multi->PartCount())
      ExtraData = multi->GetPart(page->StartPart - 1)->GetSoftPageBreakInfo();
  DrawItem2Item(n, GetItem(d->ItemNo)->StyleNo >= 0 ? 1 : 0, ItemNo, OffsetInItem);
}

bool TCustomMultiPagePtblLMData::IsComplexSoftPageBreak(int32_t PageNo) {
  if (!Pages || !PageExists(PageNo)) return false;
  const TLMPageInfo* page = GetPage(PageNo);
  if (page->StartPart <= 0 || page->StartDrawItemNo >= DrawItems->Count()) return false;
  TLMDrawLineInfo* d = DrawItems->Get(page->StartDrawItemNo);
  TLMMultiDrawItemInfo* multi = AsMulti(d);
  return multi && page->StartPart <= multi->PartCount() &&
         multi->GetPart(page->StartPart - 1)->IsComplexSoftPageBreak(d);
}

void TCustomMultiPagePtblLMData::AssignComplexSoftPageBreakToItem(int32_t PageNo,
                                                                  TCustomLMFormattedData* LMData) {
  if (!LMData || !Pages || !PageExists(PageNo)) return;
  const TLMPageInfo* page = GetPage(PageNo);
  if (page->StartPart <= 0 || page->StartDrawItemNo >= DrawItems->Count()) return;
  TLMDrawLineInfo* d = DrawItems->Get(page->StartDrawItemNo);
  TLMMultiDrawItemInfo* multi = AsMulti(d);
  if (!multi || page->StartPart > multi->PartCount()) return;
  TCustomLMData* target = LMData->GetLMData();
  // The break is written to the item with the same number in the target document, so both
  // documents must number their items alike; a number past the target's end is ignored.
  if (!target || d->ItemNo >= target->GetItemCount()) return;
  multi->GetPart(page->StartPart - 1)->AssignSoftPageBreaksToItem(d, target->GetItem(d->ItemNo));
}

// ---- Saving pages ----

namespace {

// Keeps lmstSavingPage on the document for the time of one save.
class TSavingPageScope {
 public:
  explicit TSavingPageScope(TCustomLMData& Data) : FData(Data) {
    FData.State.Include(lmstSavingPage);
  }
  // The destructor clears the flag on every way out, an exception during writing included. Copying
  // is deleted because a copy's destructor would clear it while the save is still running.
  ~TSavingPageScope() { FData.State.Exclude(lmstSavingPage); }
  TSavingPageScope(const TSavingPageScope&) = delete;
  TSavingPageScope& operator=(const TSavingPageScope&) = delete;

 private:
  TCustomLMData& FData;
};

}  // namespace

bool TCustomMultiPagePtblLMData::SavePageAsLMF(TStream& Stream, int32_t PageNo, TColor Color,
                                               TLMBackgroundData* Background,
                                               TLMLayoutInfo* Layout) {
  return SavePages(Stream, lmfss_Page, PageNo, Color, Background, Layout);
}

bool TCustomMultiPagePtblLMData::SaveFromPageAsLMF(TStream& Stream, int32_t FirstPageNo,
                                                   TColor Color, TLMBackgroundData* Background,
                                                   TLMLayoutInfo* Layout) {
  return SavePages(Stream, lmfss_FromPage, FirstPageNo, Color, Background, Layout);
}

bool TCustomMultiPagePtblLMData::SavePages(TStream& Stream, TLMFSaveScope Scope, int32_t PageNo,
                                           TColor Color, TLMBackgroundData* Background,
                                           TLMLayoutInfo* Layout) {
  // A page that does not exist has no range to write.
  if (!PageExists(PageNo) || DrawItems->Count() == 0) return false;
  // GetSaveBounds has no page parameter and reads StreamSavePage instead, so the page must be
  // stored before the writing starts.
  StreamSavePage = PageNo;
  const TSavingPageScope scope(*this);
  const TLMScreenAndDevice sad = GetPrinterSaD();
  return SaveLMFToStreamEx(Stream, Scope, Color, Background, Layout, true, &sad);
}

void TCustomMultiPagePtblLMData::GetSaveBounds(TLMFSaveScope scope, int32_t& StartItemNo,
                                               int32_t& EndItemNo, int32_t& StartOffs,
                                               int32_t& EndOffs, TLMMultiDrawItemPart*& StartPart,
                                               TLMMultiDrawItemPart*& EndPart,
                                               TCustomLMItemInfo*& SelectedItem) {
  if (scope != lmfss_Page && scope != lmfss_FromPage) {
    TCustomPrintableLMData::GetSaveBounds(scope, StartItemNo, EndItemNo, StartOffs, EndOffs,
                                          StartPart, EndPart, SelectedItem);
    return;
  }
  SelectedItem = nullptr;
  StartPart = EndPart = nullptr;
  int32_t startNo = -1, endNo = -1, part = -1;
  GetDrawItemsRange(StreamSavePage, startNo, endNo, part);
  // The range is asked for the stored page. Without a valid range both item numbers become -1 and
  // the offsets are left untouched.
  if (startNo < 0 || endNo < 0 || startNo >= DrawItems->Count()) {
    StartItemNo = EndItemNo = -1;
    return;
  }
  const auto startOffs = [&](int32_t n) {
    return GetItem(DrawItems->Get(n)->ItemNo)->StyleNo >= 0 ? 1 : 0;
  };
  // Text offsets run from 1 to Length + 1, so a piece of five characters spans 1 to 6. Other items
  // span 0 to 1.
  const auto endOffs = [&](int32_t n) {
    const TLMDrawLineInfo* d = DrawItems->Get(n);
    return GetItem(d->ItemNo)->StyleNo >= 0 ? d->Length + 1 : 1;
  };
  if (part >= 0)
    if (TLMMultiDrawItemInfo* m = AsMulti(DrawItems->Get(startNo)); m && part < m->PartCount())
      StartPart = m->GetPart(part);
  if (scope == lmfss_FromPage) {
    endNo = DrawItems->Count() - 1;
  } else if (endNo != startNo && Pages && StreamSavePage < Pages->Count() &&
             GetPage(StreamSavePage + 1)->StartPart >= 2) {
    if (TLMMultiDrawItemInfo* m = AsMulti(DrawItems->Get(endNo)); m && m->PartCount() > 0)
      EndPart = m->GetPart(0);
  }
  DrawItem2Item(startNo, startOffs(startNo), StartItemNo, StartOffs);
  DrawItem2Item(endNo, endOffs(endNo), EndItemNo, EndOffs);
}

// ---- Anchors of floating boxes ----

bool TCustomMultiPagePtblLMData::GetAnchorObjectCoords(
    TCustomPrintableLMData* PtLMData, int32_t ItemNo, int32_t CurPageNo, int32_t PageNoInPtLMData,
    TLMHorizontalAnchor HorObject, TLMVerticalAnchor VertObject, bool RelativeToCell,
    TRect& HorzRect, TRect& VertRect, bool& FoundHere) {
  // The main text and headers and footers know where they sit on the page. Any other copy (a
  // table cell's) answers in its own coordinates less the top of the page asked for: the
  // split item holding it adds where that page of it is drawn.
  const bool placedOnPage = dynamic_cast<TCustomMainPtblLMData*>(this) != nullptr ||
                            dynamic_cast<TLMHeaderFooterLMData*>(this) != nullptr;
  const auto toPage = [&](TRect& R, int32_t DrawItemNo) {
    if (!Pages) {
      if (placedOnPage)
        OffsetBy(R, GetPrintableAreaLeft(CurPageNo), -GetDrawOffsetY(CurPageNo, CurPageNo));
      return;
    }
    int32_t s = -1, e = -1, part = -1;
    GetDrawItemsRange(CurPageNo, s, e, part);
    // A page that begins with a split part has two origins: StartY for the part itself and StartY2
    // for the items below it, whose tops still count the item's full height.
    const bool second = part >= 0 && DrawItemNo != s;
    if (placedOnPage) {
      const int32_t dy =
          second ? GetDrawOffsetY2(CurPageNo, CurPageNo) : GetDrawOffsetY(CurPageNo, CurPageNo);
      OffsetBy(R, GetPrintableAreaLeft(CurPageNo), -dy);
    } else if (PageExists(CurPageNo)) {
      const TLMPageInfo* page = GetPage(CurPageNo);
      OffsetBy(R, 0, -(second ? page->StartY2 : page->StartY));
    }
  };
  if (PtLMData == this) {
    if (!PageExists(PageNoInPtLMData)) return false;
    if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
    // The copy's own draw items: the shared items name the source's.
    int32_t lo = 0, hi = DrawItems->Count();
    // Finds the first draw item of ItemNo, also when the item is broken over several lines. It
    // relies on draw items being ordered by item number. An item without a draw item gives false.
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (DrawItems->Get(mid)->ItemNo < ItemNo)
        lo = mid + 1;
      else
        hi = mid;
    }
    const int32_t a = lo;
    if (a >= DrawItems->Count() || DrawItems->Get(a)->ItemNo != ItemNo) return false;
    const TLMDrawLineInfo* da = DrawItems->Get(a);
    int32_t from = a, to = a;
    // A line anchor takes in all items of the line. A paragraph anchor takes in the paragraph, cut
    // to the requested page so that a paragraph running over pages gives only its part there.
    // Other anchors use the item alone.
    if (VertObject == lmvanLine) {
      while (from > 0 && !DrawItems->Get(from)->FromNewLine) --from;
      while (to + 1 < DrawItems->Count() && !DrawItems->Get(to + 1)->FromNewLine) ++to;
    } else if (VertObject == lmvanParagraph) {
      while (from > 0 && !IsDrawItemParaStart(from)) --from;
      while (to + 1 < DrawItems->Count() && !IsDrawItemParaStart(to + 1)) ++to;
      int32_t s = -1, e = -1, part = -1;
      GetDrawItemsRange(PageNoInPtLMData, s, e, part);
      if (s >= 0) from = std::max(from, s);
      if (e >= 0) to = std::min(to, e);
    }
    int32_t top = INT_MAX, bottom = INT_MIN;
    for (int32_t j = from; j <= to; ++j) {
      const TLMDrawLineInfo* d = DrawItems->Get(j);
      top = std::min(top, d->Top - d->GetExtraSpaceAbove());
      bottom = std::max(bottom, Bottom(d));
    }
    if (VertObject == lmvanParagraph) {
      FSplitSaD = GetPrinterSaD();
      top -= SpaceBefore(a);
      bottom += SpaceAfter(a);
    }
    // Left and right always come from the anchor item itself; only the vertical extent widens to
    // the line or paragraph.
    VertRect = Rect(da->Left, top, da->Left + da->Width, bottom);
    toPage(VertRect, a);
    if (TCustomLMData* src = GetSourceLMDataForPrinting(); src && src->GetRotation() != lmrotNone)
      VertRect = Rect(0, 0, 0, 0);
    HorzRect = VertRect;
    // Tells the enclosing level that the anchor lies directly in this copy. That level may then
    // replace the rectangles by those of its cell, and resets the flag so that levels further out
    // only shift them.
    FoundHere = true;
    return true;
  }
  // The anchor lies in a sub-document of a split draw item on page CurPageNo.
  int32_t s = -1, e = -1, pagePart = -1;
  GetDrawItemsRange(CurPageNo, s, e, pagePart);
  if (s < 0) return false;
  for (int32_t n = s; n <= e && n < DrawItems->Count(); ++n) {
    TLMDrawLineInfo* d = DrawItems->Get(n);
    TLMMultiDrawItemInfo* multi = AsMulti(d);
    if (!multi) continue;
    // The page's first item shows the part the page starts with. A later item at the end of the
    // range shows part 0 if it is split, and -1 stands for an item that is whole.
    const int32_t part = n == s ? pagePart : (n == e && multi->PartCount() > 0 ? 0 : -1);
    TCustomLMItemInfo* item = GetItem(d->ItemNo);
    std::unique_ptr<TLMStoreSubLMData> location;
    TPersistent* sub = item->GetSubLMData(location, lmdFirst);
    for (int guard = 0; sub && location && guard < 1 << 20; ++guard) {
      auto* data =
          dynamic_cast<TCustomMultiPagePtblLMData*>(multi->GetPrintableLMDataFor(location.get()));
      const int32_t local = data ? multi->GetLocalPageNoFor(location.get(), part) : 0;
      // The nested copy is asked with its own page number, which need not match the page number
      // out here. Its answer comes back in its own coordinates and is shifted below.
      if (data && local > 0 &&
          data->GetAnchorObjectCoords(PtLMData, ItemNo, local, local, HorObject, VertObject,
                                      RelativeToCell, HorzRect, VertRect, FoundHere)) {
        TRect inner, outer;
        TPoint origin{0, 0};
        multi->GetSubDocCoords(location.get(), part, inner, outer, origin);
        int32_t dx = origin.X, dy = origin.Y;
        // Cell-relative anchors swap the page for the cell: outer acts as the page and inner as
        // the text area. With outer from 0 to 200 and inner from 10 to 190, the left margin is 0
        // to 10 and the right one 190 to 200.
        if (FoundHere && RelativeToCell) {
          bool h = true, v = true;
          switch (HorObject) {
            case lmhanPage:
              HorzRect = outer;
              break;
            case lmhanMainTextArea:
              HorzRect = inner;
              break;
            case lmhanLeftMargin:
              HorzRect = outer;
              HorzRect.Right = inner.Left;
              break;
            case lmhanRightMargin:
              HorzRect = outer;
              HorzRect.Left = inner.Right;
              break;
            default:
              h = false;
          }
          switch (VertObject) {
            case lmvanPage:
              VertRect = outer;
              break;
            case lmvanMainTextArea:
              VertRect = inner;
              break;
            case lmvanTopMargin:
              VertRect = outer;
              VertRect.Bottom = inner.Top;
              break;
            case lmvanBottomMargin:
              VertRect = outer;
              VertRect.Top = inner.Bottom;
              break;
            default:
              v = false;
          }
          // A rectangle taken from the cell is not in the sub-document's coordinates, so the
          // origin must not be added to it. The shift by the item's own place still applies.
          if (h) dx = 0;
          if (v) dy = 0;
        }
        // An empty rectangle at the item's corner lets toPage convert a point, so the nested
        // result gets the same page shift as an anchor found directly in this copy.
        TRect object =
            Rect(d->GetObjectLeft(), d->GetObjectTop(), d->GetObjectLeft(), d->GetObjectTop());
        toPage(object, n);
        OffsetBy(HorzRect, dx + object.Left, 0);
        OffsetBy(VertRect, 0, dy + object.Top);
        OffsetBy(HorzRect, 0, dy + object.Top);
        OffsetBy(VertRect, dx + object.Left, 0);
        FoundHere = false;
        return true;
      }
      sub = item->GetSubLMData(location, lmdNext);
    }
  }
  return false;
}

}  // namespace lectara
