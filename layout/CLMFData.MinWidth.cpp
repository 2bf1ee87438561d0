// Minimal widths: how narrow a line, a paragraph section, a range of items or the whole
// document may be laid out without an item sticking out. Widths are device pixels of the
// screen-and-device record given (the items' own defaults without one).
#include "layout/CLMFData.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "document/LMItem.NonText.h"
#include "foundation/LMUni.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "styles/LMGrIn.h"

namespace lectara {

namespace {

// Text items have style numbers of zero or more and negative numbers mark the other kinds; these
// two kinds get special treatment in the width code below.
constexpr int32_t ListMarkerStyleNo = -11;
constexpr int32_t TabStyleNo = -12;

// The paragraph of the item wraps: no lmpaoNoWrap, and word wrap is on.
bool ParaWraps(TCustomLMFormattedData& Data, int32_t ItemNo) {
  // With word wrap off the answer is false at once and the paragraph options are not read. ItemNo
  // must be a valid item number, because its paragraph is looked up without a check here.
  return Data.GetWordWrap() && !Data.GetLMStyle()
                                    ->GetParaStyles()
                                    .Items(Data.GetParaNoNonHidden(ItemNo))
                                    ->GetOptions()
                                    .Contains(lmpaoNoWrap);
}

// Cheap upper bounds of the minimal widths of paragraph sections, for one walk over a
// document: a section whose bound is not above the width already reached cannot change the
// result and need not be measured. Answers -1 where no cheap bound is known (list paragraphs,
// tabs, right-to-left or non-ASCII text in a line that does not wrap): such sections are
// measured.
class TMinWidthBound {
 public:
  // Scaled: text is measured on a scaled format canvas.
  TMinWidthBound(TCustomLMFormattedData& Data, const TLMScreenAndDevice* SaD, TCanvas* Canvas,
                 bool Scaled)
      : FData(Data), FStyle(*Data.GetLMStyle()), FSaD(SaD), FCanvas(Canvas), FScaled(Scaled) {}

  // The bound of section First..Last (a line start in view up to the item before the next
  // one), whose paragraph starts at FirstParaItemNo; Wraps receives whether it wraps.
  int64_t Section(int32_t First, int32_t Last, int32_t FirstParaItemNo, bool& Wraps) {
    // Set before any of the early returns, so the caller gets a valid Wraps even when the bound is
    // -1.
    Wraps = ParaWraps(FData, First);
    // List levels and a paragraph continued from an earlier page have indents of their own.
    if (FData.State.Contains(lmstFirstParaAborted) || FirstParaItemNo < 0 ||
        FirstParaItemNo >= FData.GetItemCount() || !FData.IsParaStartNonHidden(FirstParaItemNo) ||
        FData.GetItem(FirstParaItemNo)->StyleNo == ListMarkerStyleNo)
      return -1;
    // In a wrapping line a continuing item may be glued to a marker before the section.
    if (Wraps && FData.GetItem(First)->GetSameAsPrev()) return -1;
    // Direction matters just for a line that does not wrap, where text is summed character by
    // character. A wrapping section relies on each item's own minimal width instead.
    bool ltr = true;
    if (!Wraps) ltr = FData.GetParaBiDiMode(FData.GetParaNoNonHidden(First)) == lmbdUnspecified;
    int64_t content = 0;
    // In a wrapping section content is the widest single item, otherwise the sum of them. Three
    // pictures of 40, 70 and 30 pixels give 70 when wrapping and 140 when not.
    for (int32_t i = First; i <= Last; ++i) {
      if (FData.IsItemHiddenInView(i)) continue;
      TCustomLMItemInfo* item = FData.GetItem(i);
      // A marker cannot be separated from the item after it.
      if (item->StyleNo == ListMarkerStyleNo) return -1;
      if (Wraps) {
        content = std::max<int64_t>(content, item->GetMinWidth(FSaD, FCanvas, &FData));
      } else if (item->StyleNo >= 0) {
        const int64_t text = ltr ? TextBound(i) : -1;
        if (text < 0) return -1;
        content += text;
      } else if (item->StyleNo == TabStyleNo) {
        return -1;
      } else {
        // Floating items count as if they stood in the line: the sum is at least their maximum.
        content += std::max(item->GetMinWidth(FSaD, FCanvas, &FData), 0);
      }
    }
    // Adding the widest indents of any style may overshoot, which merely costs a needless
    // measurement. A bound that is too low would make the walk skip a section that decides the
    // result.
    return IndentsBound() + content;
  }

 private:
  // The widest indents any paragraph style (the one for broken style numbers included) asks:
  // left + right + a positive first-line indent.
  int64_t IndentsBound() {
    // Worked out once and kept for the life of the object, so paragraph styles must not change
    // during the walk. A style with left 20, right 10 and first-line indent 15 asks for 45; with a
    // first-line indent of -15 it asks for 30.
    if (FIndents >= 0) return FIndents;
    TParaInfos& paras = FStyle.GetParaStyles();
    const auto dev = [&](TLMStyleLength v) { return FStyle.GetAsDevicePixelsX(v, FSaD); };
    FIndents = 0;
    for (int32_t p = -1; p < paras.Count(); ++p) {
      TParaInfo* para = paras.Items(p);
      FIndents =
          std::max(FIndents, int64_t{dev(para->GetLeftIndent())} + dev(para->GetRightIndent()) +
                                 std::max(dev(para->GetFirstIndent()), 0));
    }
    return FIndents;
  }

  // Text measured in one piece is at most the sum of its characters measured one by one, plus
  // a pixel each for rounding; only printable ASCII, which every text font of any code page
  // draws itself, is bounded this way.
  int64_t TextBound(int32_t ItemNo) {
    // Adds up cached character widths instead of measuring the text in one go. One unsuitable
    // character, a missing canvas, a set text direction or a symbol font makes the whole item
    // unbounded, and Section then gives up on the section.
    TCustomLMItemInfo* item = FData.GetItem(ItemNo);
    if (!FCanvas || FData.GetItemBiDiMode(ItemNo) != lmbdUnspecified) return -1;
    const std::vector<int32_t>* widths = AsciiWidths(FData.GetActualStyle(item));
    if (!widths) return -1;
    const bool unicode = item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
    // The length is in characters, while ItemText holds raw bytes; a Unicode item takes two bytes
    // for each of them, hence the doubled offset in the loop.
    const int32_t length = RawTextLength(item->ItemText, item->ItemOptions);
    const char* raw = item->ItemText.data();
    int64_t w = 0;
    for (int32_t k = 0; k < length; ++k) {
      uint32_t ch;
      if (unicode) {
        uint16_t unit;
        // Copied byte by byte because a byte string gives no promise that its data is aligned for
        // 16-bit reads.
        std::memcpy(&unit, raw + 2 * static_cast<size_t>(k), sizeof unit);
        ch = unit;
      } else {
        ch = static_cast<unsigned char>(raw[k]);
      }
      if (ch < FirstAscii || ch > LastAscii) return -1;
      // Characters 7 and 9 pixels wide add 8 and 10, so the bound is 18 even if the pair measured
      // together rounds up.
      w += (*widths)[ch - FirstAscii] + 1;
    }
    // The sum is in units of the format canvas. It is brought into 32 bits first and converted to
    // the caller's pixels afterwards.
    return UnscaleFromFormatCanvas(SaturateToInt32(w), Scaled());
  }

  // The widths of the printable ASCII characters in text style StyleNo, measured once per walk
  // as the line measuring applies the style; nullptr for a symbol font.
  const std::vector<int32_t>* AsciiWidths(int32_t StyleNo) {
    // An entry that exists but is empty stands for a symbol font, so such a style is not applied
    // and tested again for its next item.
    auto found = FWidths.find(StyleNo);
    if (found != FWidths.end()) return found->second.empty() ? nullptr : &found->second;
    // The entry is created before the charset is known; leaving early keeps it empty, which is the
    // mark tested above. References into a std::map survive later insertions, so the pointers
    // handed out stay good.
    std::vector<int32_t>& widths = FWidths[StyleNo];
    const bool customPPI = FData.GetFlags().Contains(lmflCanUseCustomPPI);
    // This changes the font of the canvas, so it has to come before the charset test and the
    // measuring. When the widths come from the cache the canvas keeps whatever font it had.
    FStyle.GetTextStyles().Items(StyleNo)->Apply(*FCanvas, lmbdUnspecified, customPPI, customPPI,
                                                 nullptr, false, Scaled(), FStyle);
    if (FCanvas->GetFont().GetCharset() == SYMBOL_CHARSET) return nullptr;
    for (uint32_t ch = FirstAscii; ch <= LastAscii; ++ch) {
      const wchar_t c = static_cast<wchar_t>(ch);
      // A negative width would pull the sum down and spoil the upper bound, so it counts as zero.
      widths.push_back(
          std::max(FStyle.GetGraphicInterface().TextSize(*FCanvas, &c, 1, true, false).cx, 0));
    }
    return &widths;
  }

  bool Scaled() const { return FScaled; }

  // 95 characters from the space to the tilde; a character's index in the width table is its code
  // less 0x20, so 'A' (0x41) is at 33.
  static constexpr uint32_t FirstAscii = 0x20, LastAscii = 0x7E;
  // The data, style, record and canvas are borrowed and have to outlive this object, which is
  // meant to live for a single walk.
  TCustomLMFormattedData& FData;
  TLMStyle& FStyle;
  const TLMScreenAndDevice* FSaD;
  TCanvas* FCanvas;
  bool FScaled = false;
  // Below zero as long as the indents have not been worked out.
  int64_t FIndents = -1;
  // Maps a text style number to its 95 character widths, or to an empty list for a symbol font.
  std::map<int32_t, std::vector<int32_t>> FWidths;
};

}  // namespace

// A line that does not wrap is measured whole, while for a wrapping one just its first item
// counts. Floating items are left out in both cases, and an item number out of range gives 0.
int32_t TCustomLMFormattedData::CalculateMinLineWidth(int32_t FirstItemNo,
                                                      const TLMScreenAndDevice* SaD,
                                                      TCanvas* Canvas) {
  if (FirstItemNo < 0 || FirstItemNo >= GetItemCount()) return 0;
  int32_t w = 0;
  int32_t used = FirstItemNo;
  if (!ParaWraps(*this, FirstItemNo)) {
    int32_t s = 0, e = 0;
    ExpandToLinesNonHidden(FirstItemNo, FirstItemNo, s, e);
    w = CalculateMinItemsWidthNoWrap(s, e, SaD, Canvas, true);
  } else {
    // Moving on to the item after the marker still counts the marker, because
    // CalculateMinItemWidthWrap adds it to an item that continues its line. A marker of 20 and an
    // item of 50 give 70.
    if (GetItem(FirstItemNo)->StyleNo == ListMarkerStyleNo && FirstItemNo + 1 < GetItemCount())
      used = FirstItemNo + 1;
    w = CalculateMinItemWidthWrap(used, SaD, Canvas, true);
  }
  const int32_t p = GetFirstParaItemNonHidden(used);
  // The first-line indent belongs to the line that opens the paragraph, so it is added just when
  // FirstItemNo is that opening item. List paragraphs, hidden items and full-width items get none,
  // and a negative indent lowers the result.
  if (!GetParaListLevel(p) && p == FirstItemNo && !IsItemHiddenInView(p) &&
      !GetItem(FirstItemNo)->GetBoolValue(lmbpFullWidth))
    w = SaturateToInt32(
        int64_t{w} +
        GetLMStyle()->GetAsDevicePixelsX(
            GetLMStyle()->GetParaStyles().Items(GetItemPara(p))->GetFirstIndent(), SaD));
  return w;
}

// FirstParaItemNo goes in as the paragraph start known so far and comes out as the last one
// passed, so a caller can hand it from one range to the next.
int32_t TCustomLMFormattedData::CalculateParaSectionsMinWidth(int32_t StartItemNo,
                                                              int32_t EndItemNo,
                                                              int32_t& FirstParaItemNo,
                                                              const TLMScreenAndDevice* SaD,
                                                              TCanvas* Canvas) {
  if (GetItemCount() == 0 || EndItemNo < StartItemNo) return 0;
  // Clamping comes after the test for a reversed range. In a document of ten items the range
  // 50..60 becomes 9..9 and measures the last section.
  StartItemNo = std::clamp(StartItemNo, 0, GetItemCount() - 1);
  EndItemNo = std::clamp(EndItemNo, 0, GetItemCount() - 1);
  int32_t s = 0, e = 0;
  // The range grows to whole lines, since a section can be measured just as a whole.
  ExpandToLinesNonHidden(StartItemNo, EndItemNo, s, e);
  int32_t r = 0;
  for (int32_t i = s; i <= e; ++i) {
    if (IsItemHiddenInView(i)) continue;
    // Has to be set before the section is measured, because the indents depend on whether the
    // section opens its paragraph.
    if (IsParaStartNonHidden(i)) FirstParaItemNo = i;
    // Measuring happens at the first item of a section; the call finds the end of the section
    // itself, so the items that follow it need no call of their own.
    if (IsFromNewLineNonHidden(i))
      r = std::max(r, CalculateParaSectionMinWidth(i, FirstParaItemNo, SaD, Canvas));
  }
  return r;
}

int32_t TCustomLMFormattedData::CalculateParaSectionsMinWidthDef(int32_t StartItemNo,
                                                                 int32_t EndItemNo) {
  // The walk starts with no known paragraph start, and the null canvas is replaced by the format
  // canvas further down.
  int32_t first = -1;
  return CalculateParaSectionsMinWidth(StartItemNo, EndItemNo, first, nullptr, nullptr);
}

int32_t TCustomLMFormattedData::CalculateParaSectionMinWidth(int32_t StartItemNo,
                                                             int32_t& FirstParaItemNo,
                                                             const TLMScreenAndDevice* SaD,
                                                             TCanvas* Canvas) {
  if (StartItemNo < 0 || StartItemNo >= GetItemCount()) return 0;
  if (!Canvas) Canvas = GetFormatCanvas();
  int32_t s = 0, e = 0;
  ExpandToLinesNonHidden(StartItemNo, StartItemNo, s, e);
  // A wrapping section takes the widest item plus indents, one that does not wrap takes the
  // indents plus the whole line. The sum is made in 64 bits and then cut to the 32-bit range, so
  // huge items cannot overflow it.
  if (ParaWraps(*this, s))
    return CalculateMinItemsWidthPlusWrap(s, e, FirstParaItemNo, SaD, Canvas);
  return SaturateToInt32(
      int64_t{CalculateEmptyParaSectionWidth(s, FirstParaItemNo, SaD, Canvas, true)} +
      CalculateMinItemsWidthNoWrap(s, e, SaD, Canvas, false));
}

int32_t TCustomLMFormattedData::CalculateParaSectionMinWidthDef(int32_t StartItemNo) {
  int32_t first = -1;
  return CalculateParaSectionMinWidth(StartItemNo, first, nullptr, GetFormatCanvas());
}

int32_t TCustomLMFormattedData::CalculateEmptyParaSectionWidth(int32_t ItemNo,
                                                               int32_t& FirstParaItemNo,
                                                               const TLMScreenAndDevice* SaD,
                                                               TCanvas* Canvas,
                                                               bool EventNegativeFirstIndent) {
  // The indents are taken from the line start, whichever item of the line is given. A line with
  // nothing visible up to its end asks for no indents at all.
  ItemNo = GetFirstLineItemNonHidden(ItemNo);
  if (ItemNo < 0 || IsItemHiddenUpToLineEnd(ItemNo)) return 0;
  return GetParaIndentsWidth(ItemNo, FirstParaItemNo, SaD, Canvas, EventNegativeFirstIndent);
}

int32_t TCustomLMFormattedData::CalculateMinItemsWidthNoWrap(int32_t StartItemNo, int32_t EndItemNo,
                                                             const TLMScreenAndDevice* SaD,
                                                             TCanvas* Canvas, bool IgnoreFloating) {
  if (!Canvas) Canvas = GetFormatCanvas();
  TLMStyle* style = GetLMStyle();
  // Text measured on a format canvas other than the plain one comes out scaled, and each text
  // width is converted back before it is added.
  TCanvas* formatCanvas = GetFormatCanvasEx(nullptr);
  const bool scaled = formatCanvas && formatCanvas != GetCanvas();
  int64_t w = 0;
  // Floating items do not lengthen the line; the widest of them competes with it at the end. A
  // line of 120 with floating items of 80 and 150 gives 150.
  int64_t floatMax = 0;
  bool tabPending = false;
  int64_t tabStart = 0, tabWidth = 0;
  TLMTabAlign tabAlign = lmtaLeft;
  bool indentsKnown = false;
  TLMScreenAndDevice localSaD;
  const TLMScreenAndDevice* tabSaD = SaD;
  int32_t left = 0, right = 0, origin = 0;
  // Settles a right or centre tab once the text after it is known, as that text eats into the
  // tab's gap. With 40 pixels before the tab, a stop at 100 and 40 pixels of text, w is 140 and
  // drops to 100 for a right tab or 120 for a centred one. Text of 90 can use up just the gap of
  // 60, so w ends at 130.
  const auto finishTab = [&] {
    if (!tabPending) return;
    int64_t amount = 0;
    if (tabAlign == lmtaRight)
      amount = w - tabStart;
    else if (tabAlign == lmtaCenter)
      amount = (w - tabStart) / 2;
    amount = std::clamp<int64_t>(amount, 0, tabWidth);
    w -= amount;
    tabPending = false;
  };
  for (int32_t i = StartItemNo; i <= EndItemNo && i < GetItemCount(); ++i) {
    if (i < 0) continue;
    TCustomLMItemInfo* item = GetItem(i);
    if (IsItemHiddenInView(i)) {
      // A side effect callers depend on: a hidden item forgets its draw item unless the items are
      // shared. CalculateMinDocWidthAtLeast repeats it for sections it skips.
      if (!GetItemsShared()) item->DrawItemNo = -1;
      continue;
    }
    if (item->StyleNo >= 0) {
      // Without a canvas text cannot be measured and adds nothing.
      if (!Canvas) continue;
      const int32_t styleNo = GetActualStyle(item);
      style->GetTextStyles().Items(styleNo)->Apply(
          *Canvas, GetParaBiDiMode(GetParaNoNonHidden(i)), GetFlags().Contains(lmflCanUseCustomPPI),
          GetFlags().Contains(lmflCanUseCustomPPI), nullptr, false, scaled, *style);
      const bool unicode = item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
      const int32_t length = RawTextLength(item->ItemText, item->ItemOptions);
      if (length > 0) {
        const TSize size = style->GetGraphicInterface().TextSize(
            *Canvas, item->ItemText.data(), length, unicode, GetItemBiDiMode(i) != lmbdUnspecified);
        w += UnscaleFromFormatCanvas(size.cx, scaled);
      }
    } else if (item->StyleNo == TabStyleNo) {
      // The indents and the origin are needed for tabs alone, so they are worked out at the first
      // tab of the line and reused for later ones.
      if (!indentsKnown) {
        int32_t first = -1, firstIndent = 0;
        GetLineIndents(StartItemNo, true, first, left, right, firstIndent);
        // A tab stop needs a screen-and-device record. When the caller gave none, a local one is
        // filled from the canvas and gets the document's margins converted to device pixels.
        if (!tabSaD) {
          if (Canvas) GetSADForFormatting(*Canvas, localSaD);
          localSaD.LeftMargin = ScreenToDeviceX(GetLeftMargin(), localSaD);
          localSaD.RightMargin = ScreenToDeviceX(GetRightMargin(), localSaD);
          tabSaD = &localSaD;
        }
        left = style->GetAsDevicePixelsX(left, tabSaD);
        right = style->GetAsDevicePixelsX(right, tabSaD);
        firstIndent = style->GetAsDevicePixelsX(firstIndent, tabSaD);
        // Tab positions are counted from the page edge while w is counted from the start of the
        // text; origin is the distance between the two.
        origin = SaturateToInt32(int64_t{tabSaD->LeftMargin} + left + firstIndent);
        indentsKnown = true;
      }
      // The previous tab must be settled first, because its text ends here and the new tab's
      // position depends on the corrected w.
      finishTab();
      const int64_t w0 = w;
      int32_t position = 0;
      std::wstring leader;
      TLMTabAlign align = lmtaLeft;
      style->GetNextTab(item->ParaNo, SaturateToInt32(origin + w), *tabSaD, position, leader, align,
                        GetBiDiMode(), left, right);
      // A stop that lies to the left of the text already placed must not shorten the line, so w
      // can just grow here.
      w = std::max<int64_t>(w, int64_t{position} - origin);
      tabStart = w;
      tabWidth = w - w0;
      tabAlign = align;
      tabPending = true;
    } else if (!item->GetBoolValue(lmbpFloating)) {
      w += item->GetMinWidth(SaD, Canvas, this);
    } else if (!IgnoreFloating) {
      floatMax = std::max<int64_t>(floatMax, item->GetMinWidth(SaD, Canvas, this));
    }
  }
  // No further tab follows to settle the last one, so it is done here.
  finishTab();
  return SaturateToInt32(std::max(w, floatMax));
}

int32_t TCustomLMFormattedData::CalculateMinItemsWidthPlusWrap(int32_t StartItemNo,
                                                               int32_t EndItemNo,
                                                               int32_t& FirstParaItemNo,
                                                               const TLMScreenAndDevice* SaD,
                                                               TCanvas* Canvas) {
  if (EndItemNo < StartItemNo) return 0;
  // Each line start gets its own indents, and every item up to the next line start is measured
  // against them. With indents of 30 and items of 50 and 80 the result is 110.
  int64_t indents =
      CalculateEmptyParaSectionWidth(StartItemNo, FirstParaItemNo, SaD, Canvas, false);
  int64_t r = 0;
  for (int32_t i = StartItemNo; i <= EndItemNo && i < GetItemCount(); ++i) {
    if (i < 0) continue;
    // A hidden item that opens a paragraph is not taken as its start.
    if (IsParaStartNonHidden(i) && !IsItemHiddenInView(i)) FirstParaItemNo = i;
    if (IsFromNewLineNonHidden(i) && i != StartItemNo)
      indents = CalculateEmptyParaSectionWidth(i, FirstParaItemNo, SaD, Canvas, false);
    r = std::max(r, indents + CalculateMinItemWidthWrap(i, SaD, Canvas, false));
  }
  return SaturateToInt32(r);
}

int32_t TCustomLMFormattedData::CalculateMinItemWidthWrap(int32_t ItemNo,
                                                          const TLMScreenAndDevice* SaD,
                                                          TCanvas* Canvas, bool IgnoreFloating) {
  if (ItemNo < 0 || ItemNo >= GetItemCount() || IsItemHiddenInView(ItemNo)) return 0;
  TCustomLMItemInfo* item = GetItem(ItemNo);
  // With IgnoreFloating a floating item counts as 0, yet a marker before it is still added below.
  int64_t w =
      IgnoreFloating && item->GetBoolValue(lmbpFloating) ? 0 : item->GetMinWidth(SaD, Canvas, this);
  if (item->GetSameAsPrev()) {
    // Hidden items between the marker and this item are stepped over, so the pair is recognised as
    // it appears in view.
    const int32_t prev = GetPrevNonHiddenItem(ItemNo);
    // A marker and the item after it cannot be separated.
    if (prev >= 0 && GetItem(prev)->StyleNo == ListMarkerStyleNo)
      w += GetItem(prev)->GetMinWidth(SaD, Canvas, this);
  }
  return SaturateToInt32(w);
}

int32_t TCustomLMFormattedData::CalculateMinItemWidthPlusEx(int32_t ItemNo) {
  // Gives the same answer as CalculateParaSectionMinWidthDef: the section the item stands in, not
  // the item alone.
  int32_t first = -1;
  return CalculateParaSectionMinWidth(ItemNo, first, nullptr, GetFormatCanvas());
}

int32_t TCustomLMFormattedData::CalculateMinItemsWidthPlusEx(int32_t StartItemNo,
                                                             int32_t EndItemNo) {
  if (EndItemNo < StartItemNo || GetItemCount() == 0) return 0;
  StartItemNo = std::clamp(StartItemNo, 0, GetItemCount() - 1);
  EndItemNo = std::clamp(EndItemNo, 0, GetItemCount() - 1);
  int32_t first = -1;
  int32_t s1 = 0, e1 = 0;
  ExpandToLinesNonHidden(StartItemNo, StartItemNo, s1, e1);
  int32_t a;
  // A line that cannot wrap is measured whole even if the range covers a part of it. A wrapping
  // one is measured from StartItemNo itself and no further than EndItemNo.
  if (!ParaWraps(*this, StartItemNo)) {
    a = CalculateParaSectionMinWidthDef(StartItemNo);
  } else {
    e1 = std::min(e1, EndItemNo);
    a = CalculateMinItemsWidthPlusWrap(StartItemNo, e1, first, nullptr, GetFormatCanvas());
  }
  // When the range ends within the first section the work is done, and e1 is then not below
  // EndItemNo.
  if (e1 < EndItemNo) {
    int32_t s2 = 0, e2 = 0;
    ExpandToLinesNonHidden(EndItemNo, EndItemNo, s2, e2);
    const int32_t m =
        !ParaWraps(*this, EndItemNo)
            ? CalculateParaSectionMinWidth(EndItemNo, first, nullptr, GetFormatCanvas())
            : CalculateMinItemsWidthPlusWrap(s2, EndItemNo, first, nullptr, GetFormatCanvas());
    a = std::max(a, m);
    if (s2 > e1) a = std::max(a, CalculateParaSectionsMinWidth(e1, s2, first, nullptr, nullptr));
  }
  return a;
}

int32_t TCustomLMFormattedData::CalculateMinDocWidthPlus(int32_t FirstItemNo,
                                                         const TLMScreenAndDevice* SaD,
                                                         TCanvas* Canvas) {
  // Equal resolutions convert nothing: the same as no record.
  if (SaD && SaD->ppixScreen == SaD->ppixDevice && SaD->ppiyScreen == SaD->ppiyDevice)
    SaD = nullptr;
  // This method and CalculateMinDocWidthAtLeast call each other, but they test the switch in
  // opposite ways, so one call always ends in a real walk.
  if (SkipNarrowMinWidthSections) return CalculateMinDocWidthAtLeast(FirstItemNo, SaD, Canvas, 0);
  int32_t first = FirstItemNo;
  return CalculateParaSectionsMinWidth(FirstItemNo, GetItemCount() - 1, first, SaD, Canvas);
}

int32_t TCustomLMFormattedData::CalculateMinDocWidthAtLeast(int32_t FirstItemNo,
                                                            const TLMScreenAndDevice* SaD,
                                                            TCanvas* Canvas, int32_t Floor) {
  if (!SkipNarrowMinWidthSections)
    return std::max(Floor, CalculateMinDocWidthPlus(FirstItemNo, SaD, Canvas));
  // Repeated from CalculateMinDocWidthPlus, as a caller may come here directly with its own Floor.
  if (SaD && SaD->ppixScreen == SaD->ppixDevice && SaD->ppiyScreen == SaD->ppiyDevice)
    SaD = nullptr;
  const int32_t count = GetItemCount();
  if (count == 0 || FirstItemNo > count - 1) return std::max(Floor, 0);
  // The walk of CalculateParaSectionsMinWidth, section by section.
  int32_t first = FirstItemNo;
  int32_t s = 0, e = 0;
  // Expanding to whole lines keeps the sections the same as in the plain walk.
  ExpandToLinesNonHidden(std::max(FirstItemNo, 0), count - 1, s, e);
  TCanvas* formatCanvas = GetFormatCanvasEx(nullptr);
  // The bound uses the same fallback canvas as CalculateParaSectionMinWidth, so the estimate and
  // the measurement work with the same fonts.
  TMinWidthBound bound(*this, SaD, Canvas ? Canvas : GetFormatCanvas(),
                       formatCanvas && formatCanvas != GetCanvas());
  int64_t r = 0;
  // The loop has no step of its own: hidden and continuing items move it on by one, a section
  // moves it past its last item.
  for (int32_t i = s; i <= e;) {
    if (IsItemHiddenInView(i)) {
      ++i;
      continue;
    }
    if (IsParaStartNonHidden(i)) first = i;
    if (!IsFromNewLineNonHidden(i)) {
      ++i;
      continue;
    }
    // A paragraph starts only where a line does: nothing inside the section moves `first`.
    int32_t last = i;
    while (last < e && (IsItemHiddenInView(last + 1) || !IsFromNewLineNonHidden(last + 1))) ++last;
    bool wraps = true;
    const int64_t upper = bound.Section(i, last, first, wraps);
    // With a width of 300 reached, a section bounded by 280 is skipped and one bounded by 320 is
    // measured, though it may turn out at 290. An unknown bound of -1 leads to measuring.
    if (upper >= 0 && upper <= std::max<int64_t>(r, Floor)) {
      // Measuring a line that does not wrap tells its hidden items they have no draw item.
      if (!wraps && !GetItemsShared())
        for (int32_t k = i; k <= last; ++k)
          if (IsItemHiddenInView(k)) GetItem(k)->DrawItemNo = -1;
    } else {
      r = std::max<int64_t>(r, CalculateParaSectionMinWidth(i, first, SaD, Canvas));
    }
    i = last + 1;
  }
  return SaturateToInt32(std::max<int64_t>(r, Floor));
}

int32_t TCustomLMFormattedData::CalculateMinWidthAfterInsert(TCustomLMItemInfo* Item,
                                                             int32_t InsertItemNo) {
  // An item that joins a line that does not wrap lengthens it, so 60 put into a section of 200
  // gives 260. In a wrapping paragraph, or at the end of the item list, the new item's own width
  // is the answer.
  int64_t w = IsItemObjectHiddenInView(Item) ? 0 : Item->GetMinWidth(nullptr, nullptr, this);
  if (InsertItemNo >= 0 && InsertItemNo < GetItemCount() && !ParaWraps(*this, InsertItemNo))
    w += CalculateParaSectionMinWidthDef(InsertItemNo);
  return SaturateToInt32(w);
}

}  // namespace lectara
