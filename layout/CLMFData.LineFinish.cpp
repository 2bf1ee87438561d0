// Line finishing: pending right and centre tabs, alignment, objects aligned to the line box,
// line spacing, justification over spaces, distribution over characters, the visual order of
// mixed-direction lines, and floating boxes and placeholders given the line's height.
#include <algorithm>
#include <vector>

#include "document/LMItem.NonText.h"
#include "document/LMItem.Rect.h"
#include "foundation/LMProfile.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMUni.h"
#include "layout/LMFontCache.h"
#include "layout/LMFormatState.h"
#include "layout/LMLineBreaker.h"
#include "styles/LMGrIn.h"

namespace lectara {

namespace {

// Style numbers of zero and above mark text in this code, and negative ones mark other kinds of
// item. That is why the loops below skip draw items whose StyleOf is below zero when they count
// characters.
constexpr int32_t ListMarkerStyleNo = -11;
constexpr int32_t TabStyleNo = -12;

// The draw items of the line being finished: First..Last (inclusive).
struct TLineRange {
  // The defaults describe an empty range, so a loop from First to Last does nothing until Run
  // fills them in.
  int32_t First = 0;
  int32_t Last = -1;
};

// Finishes one line and is then discarded; LineFinisher builds it as a temporary. Run sets FLine,
// FPara and FBiDi first, and the other methods read them without checking, so none of them may be
// called earlier. They change the draw items in place and hand values on through those items, so
// the order of calls in Run matters.
class TLineFinisher {
 public:
  TLineFinisher(TCustomLMFormattedData& Data, const TLMScreenAndDevice& SaD, TLMFormatState& State)
      : FData(Data),
        FSaD(SaD),
        FState(State),
        FStyle(*Data.GetLMStyle()),
        FItems(*Data.DrawItems) {}

  void Run(bool IsLastLineOfPara, int32_t& ExtraSpace);

 private:
  TCustomLMFormattedData& FData;
  const TLMScreenAndDevice& FSaD;
  TLMFormatState& FState;
  TLMStyle& FStyle;
  TLMDrawLines& FItems;
  TLineRange FLine;
  TParaInfo* FPara = nullptr;
  TLMBiDiMode FBiDi = lmbdUnspecified;

  TLMDrawLineInfo* At(int32_t i) const { return FItems.Get(i); }
  TCustomLMItemInfo* ItemOf(int32_t i) const { return FData.GetItem(At(i)->ItemNo); }
  int32_t StyleOf(int32_t i) const { return ItemOf(i)->StyleNo; }
  bool Rtl() const { return FBiDi == lmbdRightToLeft; }
  // Stretching alignments have no side of their own, so they fall back to the side where the
  // paragraph's text starts: right for right-to-left, otherwise left.
  TLMAlignment Resolve(TLMAlignment A) const {
    return A == lmaJustify || A == lmaDistribute ? (Rtl() ? lmaRight : lmaLeft) : A;
  }

  void GetLineAlignments(bool IsLastLineOfPara, TLMAlignment& A, TLMAlignment& F) const;
  int32_t GetAlignmentShift(TLMAlignment A) const;
  int32_t AlignAbsoluteItems();
  int32_t ApplyLineSpacing();
  // The part of the line after its last tab.
  int32_t PartStart() const;
  void Shift(int32_t From, int32_t Delta);
  void Spread(int32_t From, const std::vector<int64_t>& Counts, int64_t Weight, int32_t S,
              bool Distribute, int32_t VisFirst, int32_t VisLast, int32_t LeftIndex,
              int32_t RightIndex);
  void JustifyLine(int32_t S, int32_t S2);
  void DistributeLine(int32_t S, int32_t S2);
  TLMRawByteString DrawItemText(int32_t i);
  std::vector<int32_t> VisualOrder();
  void GetVisualLineEnds(int32_t& VisFirst, int32_t& VisLast);
  void GetDrawItemEndDirections(int32_t i, TLMBiDiMode& Start, TLMBiDiMode& End);
  void ReorderBiDiLine();
  void ShiftRTLParaStart();
  void AdjustLineFloatsAndPlaceholders(int32_t ExtraSpace);
};

// Vertical work comes first, then horizontal placement in logical order, then the visual
// reordering, and last the floats, which need the final tops and extra space. Needs at least one
// draw item, which LineFinisher checks.
void TLineFinisher::Run(bool IsLastLineOfPara, int32_t& ExtraSpace) {
  FLine.Last = FState.DrawItemCount - 1;
  // Walks back from the newest draw item to the one flagged FromNewLine. Index 0 ends the walk
  // even without the flag.
  FLine.First = FLine.Last;
  while (FLine.First > 0 && !At(FLine.First)->FromNewLine) --FLine.First;
  TCustomLMItemInfo* last = ItemOf(FLine.Last);
  // A full-width item keeps the place it was given, and ExtraSpace stays at the 0 the caller
  // stored.
  if (last->GetBoolValue(lmbpFullWidth)) return;
  const int32_t paraNo = FData.GetParaNoNonHidden(At(FLine.Last)->ItemNo);
  FPara = FStyle.GetParaStyles().Items(paraNo);
  FBiDi = FData.GetParaBiDiMode(paraNo);
  // With this setting on, a line that ends at a break inside a paragraph does not count as the
  // last one: the flag survives only if the next item starts a new paragraph.
  if (LastLineOnlyAtParaEnd && IsLastLineOfPara)
    IsLastLineOfPara = FData.IsNextParaStartNonHidden(At(FLine.Last)->ItemNo);
  // a is the alignment of this line; f is the fallback used when a line to be justified or
  // distributed has nothing that can be stretched.
  TLMAlignment a, f;
  GetLineAlignments(IsLastLineOfPara, a, f);
  const int32_t s = GetAlignmentShift(a);
  const int32_t s2 = GetAlignmentShift(f);
  // Has to run before ApplyLineSpacing, which measures the tops this call may move.
  const int32_t overflow = FState.LineHasAbsObjects ? AlignAbsoluteItems() : 0;
  ExtraSpace = ApplyLineSpacing();
  ExtraSpace = AddSat(ExtraSpace, overflow);
  // A fixed line height leaves the line's box to the fixed descent and the draw items' spaces.
  // A line of at least a height still grows for an object aligned to its box that reaches
  // below it: that object sets no descent, and the next line would be drawn over it.
  const TLMLineSpacingType type = FPara->GetLineSpacingType();
  if (type == lmlsLineHeightExact) ExtraSpace = 0;
  if (type == lmlsLineHeightAtLeast) ExtraSpace = overflow;
  if (a == lmaJustify)
    JustifyLine(s, s2);
  else if (a == lmaDistribute)
    DistributeLine(s, s2);
  else
    Shift(FLine.First, s);
  // Works from final widths and positions, so it must follow the stretching or shifting above.
  ReorderBiDiLine();
  if (FState.LineHasFloats || FState.LineHasPlaceholders)
    AdjustLineFloatsAndPlaceholders(ExtraSpace);
}

// A and F are equal unless the paragraph is justified or distributed. In that case F holds the
// alignment chosen for the last line.
void TLineFinisher::GetLineAlignments(bool IsLastLineOfPara, TLMAlignment& A,
                                      TLMAlignment& F) const {
  A = F = FPara->GetAlignment();
  if (A != lmaJustify && A != lmaDistribute) return;
  switch (FPara->GetLastLineAlignment()) {
    case lmllaDefault:
      F = Rtl() ? lmaRight : lmaLeft;
      break;
    case lmllaLeft:
      F = lmaLeft;
      break;
    case lmllaRight:
      F = lmaRight;
      break;
    case lmllaCenter:
      F = lmaCenter;
      break;
    case lmllaJustify:
      break;
  }
  // A takes F before F is resolved. With lmllaJustify F is still the paragraph's own alignment
  // here, so the last line is stretched too, while the resolved F gives a plain side for a line
  // without stretchable characters.
  if (IsLastLineOfPara) A = F;
  F = Resolve(F);
}

// Measures free room to the right of the last draw item, which is still the rightmost one because
// reordering comes later. With LineLeft 10, LineWidth 200 and a last item at 100 that is 50 wide,
// 60 is free: centring gives 30, while right, justify and distribute give 60. A line that is too
// long gives 0, so it is not pushed left.
int32_t TLineFinisher::GetAlignmentShift(TLMAlignment A) const {
  if (A == lmaLeft) return 0;
  const TLMDrawLineInfo* l = At(FLine.Last);
  int64_t free = int64_t{FState.LineLeft} + FState.LineWidth - (int64_t{l->Left} + l->Width);
  if (A == lmaCenter) free /= 2;
  return SaturateToInt32(std::max<int64_t>(0, free));
}

// Moves the draw items from From to the end of the line and leaves earlier ones alone, so a part
// after a tab can move without the text before it.
void TLineFinisher::Shift(int32_t From, int32_t Delta) {
  if (Delta == 0) return;
  for (int32_t i = FLine.Last; i >= From; --i) At(i)->Left = AddSat(At(i)->Left, Delta);
}

// Places objects aligned to the line box and returns how far they reach below it. For a box of 100
// to 120 and a bottom-aligned object 30 high, the object's top becomes 90, the line moves down by
// 10, the object then ends at 130, and the result is 10.
int32_t TLineFinisher::AlignAbsoluteItems() {
  const TLMLineSpacingType type = FPara->GetLineSpacingType();
  const auto absolute = [&](int32_t i) {
    const auto* rect = dynamic_cast<const TLMRectItemInfo*>(ItemOf(i));
    return rect && (rect->VAlign == lmvaAbsTop || rect->VAlign == lmvaAbsBottom ||
                    rect->VAlign == lmvaAbsMiddle);
  };
  int64_t boxTop, boxBottom;
  if (type == lmlsLineHeightExact || type == lmlsLineHeightAtLeast) {
    // With a fixed or minimum height the box comes from the baseline and the fixed ascent and
    // descent, not from the content.
    boxTop = int64_t{FState.BaseLine} - FState.FixedAscent;
    boxBottom = int64_t{FState.BaseLine} + FState.FixedDescent;
  } else {
    // The box starts where the line's first draw item stands. Its bottom never starts at an
    // object aligned to the box that comes first: until it is aligned that object stands where
    // its baseline shift put it, which may lie below every other item of the line and so below
    // the room the line keeps, and the next line would be drawn over it.
    int32_t from = FLine.First;
    while (from < FLine.Last && absolute(from)) ++from;
    // The line holds nothing but box-aligned objects, so there is no better start than the first
    // of them.
    if (absolute(from)) from = FLine.First;
    boxTop = At(FLine.First)->Top;
    boxBottom = At(from)->Top;
  }
  // An exact height keeps its box whatever stands on the line; in the other modes the box grows
  // around the items that are not aligned to it. Aligned objects are left out, since their old
  // tops mean nothing yet.
  if (type != lmlsLineHeightExact)
    for (int32_t i = FLine.First; i <= FLine.Last; ++i) {
      if (absolute(i)) continue;
      boxTop = std::min<int64_t>(boxTop, At(i)->Top);
      boxBottom = std::max<int64_t>(boxBottom, int64_t{At(i)->Top} + At(i)->Height);
    }
  int64_t smallestTop = boxTop, largestBottom = boxBottom;
  for (int32_t i = FLine.First; i <= FLine.Last; ++i) {
    const auto* rect = dynamic_cast<const TLMRectItemInfo*>(ItemOf(i));
    if (!rect) continue;
    TLMDrawLineInfo* d = At(i);
    switch (rect->VAlign) {
      case lmvaAbsTop:
        d->Top = SaturateToInt32(boxTop);
        break;
      case lmvaAbsBottom:
        d->Top = SaturateToInt32(boxBottom - d->Height);
        break;
      case lmvaAbsMiddle:
        d->Top = SaturateToInt32((boxTop + boxBottom - d->Height) / 2);
        break;
      default:
        // Continues the loop over draw items, so an object with another alignment affects neither
        // its own top nor the two extremes below.
        continue;
    }
    smallestTop = std::min<int64_t>(smallestTop, d->Top);
    largestBottom = std::max<int64_t>(largestBottom, int64_t{d->Top} + d->Height);
  }
  // An object taller than the box can reach above it and into the previous line, so the whole line
  // moves down by that amount. boxBottom stays as it was, which makes the move part of the
  // returned overflow. An exact height allows the overlap instead.
  if (smallestTop < boxTop && type != lmlsLineHeightExact) {
    const int64_t down = boxTop - smallestTop;
    for (int32_t i = FLine.First; i <= FLine.Last; ++i) At(i)->Top = AddSat(At(i)->Top, down);
    largestBottom += down;
  }
  return SaturateToInt32(std::max<int64_t>(0, largestBottom - boxBottom));
}

// Returns the space to add below the line and stores the same amount in its draw items. The result
// can be negative, for example with a percentage below 100 or an exact height smaller than the
// content.
int32_t TLineFinisher::ApplyLineSpacing() {
  int64_t e = 0;
  const TLMLineSpacingType type = FPara->GetLineSpacingType();
  const int32_t spacing = FPara->GetLineSpacing();
  switch (type) {
    case lmlsPercent: {
      // 100 per cent changes nothing, and values under 50 are ignored rather than squeezing lines
      // into each other.
      if (spacing == 100 || spacing < 50) break;
      bool any = false;
      int64_t top = 0, bottom = 0;
      for (int32_t i = FLine.First; i <= FLine.Last; ++i) {
        // The percentage applies to the height of the text alone, so a tall picture does not
        // enlarge the gap.
        if (StyleOf(i) < 0) continue;
        const int64_t t = At(i)->Top, b = t + At(i)->Height;
        top = any ? std::min(top, t) : t;
        bottom = any ? std::max(bottom, b) : b;
        any = true;
      }
      // Text from 100 to 120 gives 10 at 150 per cent and -4 at 80 per cent.
      if (any) e = MulDivTrunc(bottom - top, int64_t{spacing} - 100, 100);
      break;
    }
    case lmlsSpaceBetween:
      if (spacing >= 0) e = FStyle.GetAsDevicePixelsY(spacing, &FSaD);
      break;
    case lmlsLineHeightAtLeast:
    case lmlsLineHeightExact: {
      int64_t top = At(FLine.First)->Top,
              bottom = int64_t{At(FLine.First)->Top} + At(FLine.First)->Height;
      for (int32_t i = FLine.First; i <= FLine.Last; ++i) {
        top = std::min<int64_t>(top, At(i)->Top);
        bottom = std::max<int64_t>(bottom, int64_t{At(i)->Top} + At(i)->Height);
      }
      // The space above and below fills the content up to the fixed ascent and descent. With
      // baseline 120, ascent 20, descent 5 and content from 105 to 123, above is 5 and e is 2, so
      // 5 + 18 + 2 makes the 25 asked for. Taller content gives negative values, which an exact
      // height keeps and a minimum height turns into 0.
      int64_t above = int64_t{FState.FixedAscent} + top - FState.BaseLine;
      if (type == lmlsLineHeightAtLeast && above < 0) above = 0;
      if (above != 0)
        for (int32_t i = FLine.First; i <= FLine.Last; ++i)
          At(i)->SetExtraSpaceAbove(SaturateToInt32(above));
      e = int64_t{FState.FixedDescent} + FState.BaseLine - bottom;
      if (type == lmlsLineHeightAtLeast && e < 0) e = 0;
      break;
    }
  }
  const int32_t result = SaturateToInt32(e);
  if (result != 0)
    for (int32_t i = FLine.First; i <= FLine.Last; ++i) At(i)->SetExtraSpaceBelow(result);
  return result;
}

// Only the part after the last tab is stretched, so text that a tab has placed stays where it is.
// Without a tab the result is First. If the tab ends the line the result is Last + 1, and callers
// must test for that empty part before sizing their arrays.
int32_t TLineFinisher::PartStart() const {
  int32_t from = FLine.First;
  for (int32_t i = FLine.Last; i >= FLine.First; --i)
    if (StyleOf(i) == TabStyleNo) {
      from = i + 1;
      break;
    }
  return from;
}

TLMRawByteString TLineFinisher::DrawItemText(int32_t i) {
  return FItems.GetString(i, *FData.FItems);
}

// Shares S among the draw items in proportion to count times height, so larger text gets wider
// gaps. Counts is indexed from From, and Weight must be the sum of these products. Two spaces at
// height 20 and one at height 10 weigh 40 and 10, so an S of 50 splits into 40 and 10.
void TLineFinisher::Spread(int32_t From, const std::vector<int64_t>& Counts, int64_t Weight,
                           int32_t S, bool Distribute, int32_t VisFirst, int32_t VisLast,
                           int32_t LeftIndex, int32_t RightIndex) {
  int64_t rest = S;
  for (int32_t i = From; i <= FLine.Last; ++i) {
    TLMDrawLineInfo* d = At(i);
    const int64_t n = Counts[i - From];
    if (n > 0 && Weight > 0) {
      d->SetSpaceCount(Distribute ? TLMGraphicInterface::SpreadOverAllCharacters
                                  : SaturateToInt32(n));
      if (Distribute) {
        // The index is -1 when no such character was found; adding 1 turns that into 0 and a found
        // position into one counted from 1.
        if (i == VisFirst) d->SetLeftNoExpandIndex(LeftIndex + 1);
        if (i == VisLast) d->SetRightNoExpandIndex(RightIndex + 1);
      }
      // Share and weight are taken off what remains, so rounding carries over and the last counted
      // item receives the whole rest. Ten pixels over three equal items become 3, 3 and 4, which
      // add up to exactly 10.
      const int64_t increment = MulDivTrunc(rest, n * d->Height, Weight);
      // Keeps the unstretched width, which the next statement overwrites.
      d->SetTextWidth(d->Width);
      d->Width = SaturateToInt32(int64_t{d->Width} + increment);
      Weight -= n * d->Height;
      rest -= increment;
    }
    // Items without stretchable characters move as well, since their neighbours before them have
    // grown. The first item of the part keeps its place as the anchor.
    if (!d->FromNewLine && i > From) d->Left = AddSat(At(i - 1)->Left, At(i - 1)->Width);
  }
}

// Counts the spaces of the text items after the last tab and lets Spread widen them by S in total.
// S2 is the shift for a part without spaces, such as a single long word.
void TLineFinisher::JustifyLine(int32_t S, int32_t S2) {
  const int32_t from = PartStart();
  if (from > FLine.Last) return;
  std::vector<int64_t> counts(static_cast<size_t>(FLine.Last - from + 1), 0);
  int64_t weight = 0;
  for (int32_t i = from; i <= FLine.Last; ++i) {
    if (StyleOf(i) < 0) continue;
    const TLMRawByteString text = DrawItemText(i);
    const TLMItemOptions options = ItemOf(i)->ItemOptions;
    const int32_t length = RawTextLength(text, options);
    int64_t n = 0;
    // Characters are numbered from 1 here.
    for (int32_t k = 1; k <= length; ++k)
      if (RawTextIsSpaceAt(text, k, options)) ++n;
    counts[i - from] = n;
    weight += n * At(i)->Height;
  }
  if (weight <= 0) {
    Shift(from, S2);
    return;
  }
  Spread(from, counts, weight, S, false, -1, -1, -1, -1);
}

// Works like JustifyLine but over characters, which needs the text as displayed and its font
// selected on the canvas. The outermost characters are found first, because space beyond them
// would keep the text from meeting the line's edges.
void TLineFinisher::DistributeLine(int32_t S, int32_t S2) {
  const int32_t keepStyle = FState.TextStyleNo;
  const TLMBiDiMode keepBiDi = FState.ParaBiDiMode;
  // Measuring selects other text styles, so the one in use before is selected again on whichever
  // return is taken. A negative number means there was no text style to go back to.
  const TLMScopeExit restore([&] {
    if (keepStyle >= 0 && FState.TextStyleNo != keepStyle)
      FData.SelectTextStyle(FState, FSaD, keepStyle, keepBiDi);
  });
  TLMGraphicInterface& gi = FStyle.GetGraphicInterface();
  const bool softHyphenMarks = FData.ShowsSoftHyphenMarks();
  // The text of draw item i as it is drawn, its style selected.
  const auto prepare = [&](int32_t i, TLMRawByteString& text, int32_t& length, bool& unicode,
                           bool& bidi) {
    TCustomLMItemInfo* item = ItemOf(i);
    const int32_t style = FData.GetActualStyle(item);
    FData.SelectTextStyle(FState, FSaD, style, FBiDi);
    unicode = item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
    bidi = FData.GetItemBiDiMode(At(i)->ItemNo) != lmbdUnspecified;
    text = PrepareRawTextForDisplay(DrawItemText(i), DisplayStyleOf(FStyle, style, unicode),
                                    i == FLine.Last, softHyphenMarks, true);
    // Counted on the prepared text, which may differ in length from the stored text.
    length = RawTextLength(text, item->ItemOptions);
  };
  // The edges belong to the visually first and last draw items, which in a mixed-direction line
  // may differ from the logical ones.
  int32_t visFirst = FLine.First, visLast = FLine.Last;
  GetVisualLineEnds(visFirst, visLast);
  int leftIndex = -1, rightIndex = -1;
  TLMRawByteString text;
  int32_t length = 0;
  bool unicode = false, bidi = false;
  // A single draw item holds both edges, so one call asks for both. If an end of the line is not
  // text, its index stays -1 and no character is held back there.
  if (visFirst == visLast) {
    if (StyleOf(visFirst) >= 0 && FState.Canvas) {
      prepare(visFirst, text, length, unicode, bidi);
      gi.GetOutermostNonExpandableCharacters(*FState.Canvas, text.data(), length, unicode, bidi,
                                             true, true, leftIndex, rightIndex);
    }
  } else {
    int unused = -1;
    if (StyleOf(visFirst) >= 0 && FState.Canvas) {
      prepare(visFirst, text, length, unicode, bidi);
      gi.GetOutermostNonExpandableCharacters(*FState.Canvas, text.data(), length, unicode, bidi,
                                             true, false, leftIndex, unused);
    }
    if (StyleOf(visLast) >= 0 && FState.Canvas) {
      prepare(visLast, text, length, unicode, bidi);
      gi.GetOutermostNonExpandableCharacters(*FState.Canvas, text.data(), length, unicode, bidi,
                                             false, true, unused, rightIndex);
    }
  }
  const int32_t from = PartStart();
  if (from > FLine.Last) return;
  std::vector<int64_t> counts(static_cast<size_t>(FLine.Last - from + 1), 0);
  int64_t weight = 0;
  for (int32_t i = from; i <= FLine.Last; ++i) {
    if (StyleOf(i) < 0 || !FState.Canvas) continue;
    prepare(i, text, length, unicode, bidi);
    int64_t n = gi.GetExpandableCharCount(*FState.Canvas, text.data(), length, unicode, bidi);
    // A character held back at an edge takes no share. If the only draw item has 5 expandable
    // characters and both edges were found, 3 remain.
    if (i == visFirst && n > 0 && leftIndex >= 0) --n;
    if (i == visLast && n > 0 && rightIndex >= 0) --n;
    counts[i - from] = n;
    weight += n * At(i)->Height;
  }
  // Nothing can be expanded, for example when there is no canvas or a lone character fills the
  // part, so the fallback shift is used.
  if (weight < 1) {
    Shift(from, S2);
    return;
  }
  Spread(from, counts, weight, S, true, visFirst, visLast, leftIndex, rightIndex);
}

// Gives the directions in which a draw item's text begins and ends, taken from its first and last
// strongly directional characters. Digits and spaces do not decide: "12 abc" in a right-to-left
// paragraph begins and ends left-to-right. Text without strong characters takes the direction of
// its style, or else that of the paragraph, as do items that are not text.
void TLineFinisher::GetDrawItemEndDirections(int32_t i, TLMBiDiMode& Start, TLMBiDiMode& End) {
  Start = End = FBiDi;
  if (StyleOf(i) < 0) return;
  const TLMRawByteString text = DrawItemText(i);
  TCustomLMItemInfo* item = ItemOf(i);
  const int32_t length = RawTextLength(text, item->ItemOptions);
  if (length <= 0) return;
  const int32_t style = FData.GetActualStyle(item);
  const TLMBiDiMode own = FStyle.GetTextStyles().Items(style)->GetBiDiMode();
  if (own != lmbdUnspecified) Start = End = own;
  std::vector<WORD> types(static_cast<size_t>(length), 0);
  const LCID locale = FData.GetStyleLocale(style);
  BOOL ok;
  if (item->ItemOptions.Contains(TLMItemOption::lmioUnicode))
    ok = ::GetStringTypeExW(locale, CT_CTYPE2, reinterpret_cast<const wchar_t*>(text.data()),
                            length, types.data());
  else
    ok = ::GetStringTypeExA(locale, CT_CTYPE2, text.data(), length, types.data());
  // If the system cannot classify the text, the direction of the style or paragraph set above
  // stands.
  if (!ok) return;
  const auto direction = [](WORD t, TLMBiDiMode& d) {
    if (t == C2_LEFTTORIGHT) d = lmbdLeftToRight;
    if (t == C2_RIGHTTOLEFT) d = lmbdRightToLeft;
    return t == C2_LEFTTORIGHT || t == C2_RIGHTTOLEFT;
  };
  for (int32_t k = 0; k < length; ++k)
    if (direction(types[k], Start)) break;
  for (int32_t k = length - 1; k >= 0; --k)
    if (direction(types[k], End)) break;
}

// Returns draw item indexes from left to right. In a left-to-right paragraph with items 0 left, 1
// right, 2 right and 3 left, item 1 is appended, item 2 goes in before it and item 3 ends the run:
// 0, 2, 1, 3. The mirrored case in a right-to-left paragraph gives 3, 1, 2, 0. Reads text and
// directions but no positions, so it gives the same order before and after stretching.
std::vector<int32_t> TLineFinisher::VisualOrder() {
  std::vector<int32_t> order;
  TLMBiDiMode prevEnd = FBiDi;
  size_t insertAt = 0;
  for (int32_t i = FLine.First; i <= FLine.Last; ++i) {
    TLMBiDiMode start, end;
    GetDrawItemEndDirections(i, start, end);
    TLMBiDiMode run = FBiDi;
    // An item continues a run only if it begins in the direction in which the previous one ended;
    // otherwise the paragraph's direction applies.
    if (start == prevEnd) run = start;
    prevEnd = end;
    // The first draw item of an opposite run counts in the paragraph's direction; the ones
    // after it go in at its insertion point, so the run comes out reversed (right-to-left in
    // a left-to-right paragraph) or kept in order (left-to-right in a right-to-left one).
    if (!Rtl()) {
      if (run != lmbdRightToLeft) {
        insertAt = order.size();
        order.push_back(i);
      } else {
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(insertAt), i);
      }
    } else if (run == lmbdRightToLeft) {
      order.insert(order.begin(), i);
      insertAt = 0;
    } else {
      // Steps past the item of the run placed before this one, which keeps left-to-right items in
      // reading order.
      if (insertAt < order.size()) ++insertAt;
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(insertAt), i);
    }
  }
  return order;
}

// Without a paragraph direction no reordering takes place, so the logical ends are the visual
// ones.
void TLineFinisher::GetVisualLineEnds(int32_t& VisFirst, int32_t& VisLast) {
  VisFirst = FLine.First;
  VisLast = FLine.Last;
  if (FBiDi == lmbdUnspecified || FLine.First == FLine.Last) return;
  const std::vector<int32_t> order = VisualOrder();
  VisFirst = order.front();
  VisLast = order.back();
}

// Moves the first line of a right-to-left paragraph left by its first indent, or by an amount
// taken from the marker's overhang if it begins with a list marker. An indent of 20 pixels moves
// the draw items 20 to the left.
void TLineFinisher::ShiftRTLParaStart() {
  TLMDrawLineInfo* first = At(FLine.First);
  TCustomLMItemInfo* item = ItemOf(FLine.First);
  // Skips lines that begin inside an item or with an item that continues the paragraph.
  if (first->Offs > FData.GetOffsBeforeItem(first->ItemNo) || item->GetSameAsPrev()) return;
  int32_t shift = 0;
  if (item->StyleNo == ListMarkerStyleNo) {
    if (auto* marker = dynamic_cast<TLMNonTextItemInfo*>(item))
      shift = ScreenToDeviceX(-marker->GetLeftOverhang(), FSaD);
  } else if (!item->GetBR()) {
    shift = FStyle.GetAsDevicePixelsX(FPara->GetFirstIndent(), &FSaD);
  }
  Shift(FLine.First, -shift);
}

// Lays the draw items out again from the line's left edge in visual order. With widths 50, 30 and
// 20 from 0 and the order 0, 2, 1, they land at 0, 50 and 70 and the line still ends at 100.
void TLineFinisher::ReorderBiDiLine() {
  if (FBiDi == lmbdUnspecified) return;
  if (Rtl()) ShiftRTLParaStart();
  if (FLine.First == FLine.Last) return;
  const std::vector<int32_t> order = VisualOrder();
  // The distance between logical neighbours is saved before any item moves, because the loop below
  // overwrites the positions it comes from. It travels with the later item of the pair, so the
  // total length of the line is kept.
  std::vector<int32_t> gap(static_cast<size_t>(FLine.Last - FLine.First + 1), 0);
  for (int32_t i = FLine.First + 1; i <= FLine.Last; ++i)
    gap[i - FLine.First] = At(i)->Left - (At(i - 1)->Left + At(i - 1)->Width);
  int64_t x = At(FLine.First)->Left;
  for (int32_t i : order) {
    At(i)->Left = SaturateToInt32(x);
    x += int64_t{At(i)->Width} + gap[i - FLine.First];
  }
}

// Floating boxes and placeholders take the top and height of the line instead of their own. Floats
// that follow other content are also placed here, since the room below the line is known only now.
void TLineFinisher::AdjustLineFloatsAndPlaceholders(int32_t ExtraSpace) {
  int64_t top = At(FLine.First)->Top, bottom = top, y = top;
  for (int32_t i = FLine.First; i <= FLine.Last; ++i) {
    const TLMDrawLineInfo* d = At(i);
    top = std::min<int64_t>(top, d->Top);
    bottom = std::max<int64_t>(bottom, int64_t{d->Top} + d->Height);
    y = std::max<int64_t>(y, int64_t{d->Top} + d->Height + d->GetExtraSpaceBelow());
  }
  y += ExtraSpace;
  // A very low line is extended upwards, so its bottom stays in place.
  if (bottom - top < LeastFloatLineHeight) top = bottom - LeastFloatLineHeight;
  const int32_t lineTop = SaturateToInt32(top);
  const int32_t lineHeight = SaturateToInt32(bottom - top);
  // PlaceFloatingItem updates this value, so a second float on the line starts from the top the
  // first one was given.
  int32_t below = SaturateToInt32(y);
  // Floats ahead of the line's first other draw item get the line's height but are not placed by
  // this loop.
  bool contentBefore = false;
  for (int32_t i = FLine.First; i <= FLine.Last; ++i) {
    TLMDrawLineInfo* d = At(i);
    if (dynamic_cast<TLMFloatingDrawLineInfo*>(d)) {
      d->Top = lineTop;
      d->Height = lineHeight;
      if (contentBefore) FData.PlaceFloatingItem(FState, FSaD, i, below);
      continue;
    }
    if (ItemOf(i)->GetBoolValue(lmbpPlaceholder)) {
      d->Top = lineTop;
      d->Height = lineHeight;
    }
    contentBefore = true;
  }
}

}  // namespace

// A right or centre tab can be sized only once the text after it is known. Widens the tab and
// moves that text by the same amount.
void TCustomLMFormattedData::FinishPendingTab(TLMFormatState& State) {
  const int32_t tab = State.PendingTabDrawItemNo;
  if (tab < 0) return;
  // Cleared before the checks below, so the tab is handled once even if one of them returns early.
  State.PendingTabDrawItemNo = -1;
  const int32_t lastNo = State.DrawItemCount - 1;
  if (tab > lastNo || lastNo >= DrawItems->Count()) return;
  TLMDrawLineInfo* t = DrawItems->Get(tab);
  const TLMDrawLineInfo* l = DrawItems->Get(lastNo);
  int64_t position = State.PendingTabPosition;
  const int64_t right = int64_t{State.LineLeft} + State.LineWidth;
  // A stop beyond the line's right edge counts as standing at that edge.
  if (position > right) position = right;
  int64_t d = 0;
  if (State.PendingTabAlign == lmtaRight)
    d = position - (int64_t{l->Left} + l->Width);
  else if (State.PendingTabAlign == lmtaCenter)
    d = (2 * position - t->Left - t->Width - l->Left - int64_t{l->Width}) / 2;
  // The text already reaches the stop or passes it; a tab is not made narrower to pull it back.
  if (d <= 0) return;
  const int32_t delta = SaturateToInt32(d);
  t->Width = AddSat(t->Width, delta);
  for (int32_t i = tab + 1; i <= lastNo; ++i)
    DrawItems->Get(i)->Left = AddSat(DrawItems->Get(i)->Left, delta);
  // Layout continues from CurX, so it has to follow the moved text or the next item would overlap
  // it.
  State.CurX = AddSat(State.CurX, delta);
}

void TCustomLMFormattedData::LineFinisher(const TLMScreenAndDevice& SaD, bool IsLastLineOfPara,
                                          int32_t& ExtraSpace, TLMFormatState& State) {
  ExtraSpace = 0;
  // The first call of a layout comes before there is a line, so it just clears the flag.
  if (State.NoLineYet) {
    State.NoLineYet = false;
    return;
  }
  if (State.DrawItemCount <= 0 || State.DrawItemCount > DrawItems->Count()) return;
  profile::Count(profile::pcLineFinish);
  const profile::TProfileScope timed(profile::ppLineFinish);
  TLineFinisher(*this, SaD, State).Run(IsLastLineOfPara, ExtraSpace);
}

// Y comes in as the highest top the float may take and goes out as the top it was given. Draw
// items that are not floating boxes leave Y alone.
void TCustomLMFormattedData::PlaceFloatingItem(TLMFormatState& State, const TLMScreenAndDevice& SaD,
                                               int32_t DrawItemNo, int32_t& Y) {
  auto* d = dynamic_cast<TLMFloatingDrawLineInfo*>(DrawItems->Get(DrawItemNo));
  if (!d) return;
  if (!State.Floats) State.Floats = std::make_unique<TLMFloatingDrawItems>();
  TCustomLMItemInfo* item = GetItem(d->ItemNo);
  auto* rect = dynamic_cast<TLMRectItemInfo*>(item);
  auto* nonText = dynamic_cast<TLMNonTextItemInfo*>(item);
  d->FloatTop = Y;
  // Anything not explicitly aligned right floats on the left.
  d->FloatType = rect && rect->VAlign == lmvaRight ? lmdifRight : lmdifLeft;
  TLMStyle* style = GetLMStyle();
  // Printing takes sizes for the target device, other layout the plain ones.
  if (nonText && GetFlags().Contains(lmflPrinting)) {
    d->FloatWidth = nonText->GetWidthEx(style, &SaD);
    d->FloatHeight = nonText->GetHeightEx(style, &SaD);
  } else if (nonText) {
    d->FloatWidth = nonText->GetWidth(style);
    d->FloatHeight = nonText->GetHeight(style);
  }
  d->FloatLeft = State.AreaLeft;
  int32_t available = SaturateToInt32(int64_t{State.AreaRight} - State.AreaLeft);
  const bool pageBreak = item->GetPageBreakBefore();
  // Fits the float beside the ones already in Floats. A page break before the item counts as
  // clearing both sides. LineFloats may still be null here, as it is created further down.
  State.Floats->AdjustLineSize(State.AreaLeft, d->FloatWidth, State.AreaRight, d->FloatTop,
                               d->FloatLeft, available, false, item->GetClearLeft() || pageBreak,
                               item->GetClearRight() || pageBreak, State.LineFloats.get());
  Y = d->FloatTop;
  // Moves a right float to the far end of the room found: left 0, room 300 and width 100 give 200.
  if (d->FloatType == lmdifRight)
    d->FloatLeft = SaturateToInt32(int64_t{d->FloatLeft} + available - d->FloatWidth);
  // Added after it has been placed, so the float is not treated as an obstacle to itself.
  State.Floats->Add(d);
  if (!State.LineFloats) State.LineFloats = std::make_unique<TLMFloatingDrawItems>();
  State.LineFloats->Add(d);
}

int32_t TCustomLMFormattedData::GetLMDataExtraVOffs() { return 0; }

}  // namespace lectara
