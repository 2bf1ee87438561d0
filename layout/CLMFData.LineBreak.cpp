// Line breaking: the text loop that places one fragment of a text item per line, empty text
// items, the start of a new line, the vertical model of a line and the selection of text
// styles into the formatting canvas.
#include "layout/CLMFData.h"

#include <algorithm>

#include "document/LMItem.Layout.h"
#include "document/LMItem.Rect.h"
#include "foundation/LMProfile.h"
#include "foundation/LMUni.LineBreak.h"
#include "foundation/LMUni.h"
#include "layout/LMFontCache.h"
#include "layout/LMLineBreaker.h"
#include "styles/LMGrIn.h"

namespace lectara {

namespace {

// Splits one item into draw items, at most one text fragment per line, and stacks the lines
// vertically. The formatting state outlives the breaker of each item, so CurX, BaseLine,
// LineAscent and PrevDesc tell the next item where the open line stands. Run sends text to
// BreakText, which measures, picks a break and adds a fragment, starting new lines as needed.
// StartNewLine has to run before a line's first fragment is added: it finishes the previous line
// and sets the width and fixed heights, while BaseLine moves on only when that fragment is placed.
constexpr int32_t ListMarkerStyleNo = -11;

}  // namespace

TLMDisplayTextStyle DisplayStyleOf(TLMStyle& Style, int32_t StyleNo, bool Unicode) {
  TFontInfo* font = Style.GetTextStyles().Items(StyleNo);
  return TLMDisplayTextStyle{font->GetStyleEx().Contains(lmfsAllCaps), Unicode,
                             static_cast<uint8_t>(font->GetCharset())};
}

// Text already in the wanted form is returned as it is, except that a Unicode string with an odd
// byte count loses its last byte: 5 bytes become 4, two whole characters. The same cut is made
// before a conversion to ANSI, so half a character is never converted.
TLMRawByteString TextInStyleForm(const TLMRawByteString& Raw, bool ItemUnicode, bool StyleUnicode,
                                 TLMCodePage CodePage) {
  if (ItemUnicode == StyleUnicode) {
    if (!StyleUnicode || Raw.size() % 2 == 0) return Raw;
    return Raw.substr(0, Raw.size() - 1);
  }
  if (!ItemUnicode) return AnsiToRawUnicode(CodePage, Raw);
  return RawUnicodeToAnsi(CodePage, Raw.size() % 2 == 0 ? Raw : Raw.substr(0, Raw.size() - 1));
}

TLMRawByteString DisplayTextOf(TCustomLMFormattedData& Data, int32_t StyleNo,
                               const TLMRawByteString& Raw, bool Unicode, bool AtLineEnd) {
  profile::Count(profile::pcDisplayText);
  const profile::TProfileScope timed(profile::ppDisplayText);
  return PrepareRawTextForDisplay(Raw, DisplayStyleOf(*Data.GetLMStyle(), StyleNo, Unicode),
                                  AtLineEnd, Data.ShowsSoftHyphenMarks(), false);
}

// ---- The formatted data's entries ----

void TCustomLMFormattedData::LineBreaker(const TLMRawByteString& DisplayText,
                                         const TLMRawByteString& RawText, int32_t TextLength,
                                         int32_t ItemNo, TCanvas& Canvas, TLMScreenAndDevice& SaD,
                                         TLMFormatState& State) {
  const profile::TProfileScope timed(profile::ppLineBreak);
  // The breaker lives for this one item; whatever the next item needs must be left in State.
  TLMLineBreaker breaker(*this, Canvas, SaD, State, ItemNo);
  breaker.Run(DisplayText, RawText, TextLength);
}

// Makes StyleNo current in both the cache and the state. Metrics, vertical offset and canvas are
// copied into State together, so measuring and line heights keep to the same font. Without a cache
// nothing changes.
void TCustomLMFormattedData::SelectTextStyle(TLMFormatState& State, const TLMScreenAndDevice& SaD,
                                             int32_t StyleNo, TLMBiDiMode ParaBiDiMode) {
  TLMFontInfoCache* cache = State.FontInfoCache;
  if (!cache) return;
  // The rotation is compared too, because the same style under another rotation needs another
  // cached font.
  if (StyleNo == State.TextStyleNo && State.TextStyleInfo &&
      State.TextStyleInfo->Rotation == cache->Rotation)
    return;
  cache->CurParaBiDiMode = ParaBiDiMode;
  TLMFontInfoCacheItem* info = cache->GetItems(StyleNo);
  // The low-resource cache selects a font only when the style differs from this one.
  cache->LastTextStyle = StyleNo;
  State.TextStyleInfo = info;
  State.TextMetric = info->TextMetric;
  State.VerticalOffset = info->VerticalOffset;
  State.Canvas = info->Canvas;
  State.TextStyleNo = StyleNo;
  State.ParaBiDiMode = ParaBiDiMode;
  // When screen and device resolutions differ, character spacing is set on the canvas in device
  // pixels, the unit in which the line width is counted.
  const TLMStyleLength spacing = info->FontInfo ? info->FontInfo->GetCharSpacing() : 0;
  if (spacing != 0 && State.Canvas &&
      (SaD.ppixScreen != SaD.ppixDevice || SaD.ppiyScreen != SaD.ppiyDevice))
    GetLMStyle()->GetGraphicInterface().SetTextCharacterExtra(
        *State.Canvas, GetLMStyle()->GetAsDevicePixelsX(spacing, &SaD));
}

// Also true for the draw item right after a list marker, although its own FromNewLine is false.
// RemoveTrailingSpace relies on this to leave the first text after a marker untouched.
bool TCustomLMFormattedData::IsDrawItemFromNewLine(int32_t DrawItemNo) {
  if (DrawItemNo < 0 || DrawItemNo >= DrawItems->Count()) return false;
  const TLMDrawLineInfo* d = DrawItems->Get(DrawItemNo);
  if (d->FromNewLine) return true;
  if (DrawItemNo == 0) return false;
  const TLMDrawLineInfo* prev = DrawItems->Get(DrawItemNo - 1);
  return prev->ItemNo != d->ItemNo && prev->ItemNo >= 0 && prev->ItemNo < GetItemCount() &&
         GetItem(prev->ItemNo)->StyleNo == ListMarkerStyleNo;
}

// ---- The line breaker of one item ----

TLMLineBreaker::TLMLineBreaker(TCustomLMFormattedData& Data, TCanvas& Canvas,
                               TLMScreenAndDevice& SaD, TLMFormatState& State, int32_t ItemNo)
    : FData(Data),
      FCanvas(Canvas),
      FSaD(SaD),
      FState(State),
      FStyle(*Data.GetLMStyle()),
      FItemNo(ItemNo),
      FItem(Data.GetItem(ItemNo)) {}

TParaInfo* TLMLineBreaker::ParaStyleOf(int32_t ParaNo) const {
  return FStyle.GetParaStyles().Items(ParaNo);
}

TParaInfo* TLMLineBreaker::ParaStyle() const { return ParaStyleOf(FState.ParaStyleNo); }

// Both the state and the paragraph must allow wrapping; lmpaoNoWrap alone switches it off.
bool TLMLineBreaker::Wrapping() const {
  return FState.WordWrap && !ParaStyle()->GetOptions().Contains(lmpaoNoWrap);
}

bool TLMLineBreaker::Trim() const { return FData.GetFlags().Contains(lmflTrim); }

bool TLMLineBreaker::PrevIsListMarker() const {
  return FItemNo > 0 && FData.GetItem(FItemNo - 1)->StyleNo == ListMarkerStyleNo;
}

int32_t TLMLineBreaker::ItemTextStyle() const { return FData.GetActualStyle(FItem); }

void TLMLineBreaker::SelectItemStyle() {
  FData.SelectTextStyle(FState, FSaD, ItemTextStyle(), FData.GetParaBiDiMode(FState.ParaStyleNo));
}

void TLMLineBreaker::Run(const TLMRawByteString& DisplayText, const TLMRawByteString& RawText,
                         int32_t TextLength) {
  // A negative ParaStyleNo means that no paragraph is set yet; otherwise the current number is
  // handed over as the default.
  FState.ParaStyleNo = FState.ParaStyleNo < 0
                           ? FData.GetParaNoNonHidden(FItemNo)
                           : FData.GetParaNoNonHiddenDef(FItemNo, FState.ParaStyleNo);
  if (FData.IsFromNewLineNonHidden(FItemNo)) {
    // A line forced by the document keeps its leading space: BreakText trims one only while
    // NewLine is false.
    FState.NewLine = true;
    FState.SpaceSkipped = false;
  }
  // Style numbers from 0 up are text. Negative ones are objects, either placed in the line or
  // given a line of their own.
  if (FItem->StyleNo >= 0)
    BreakText(DisplayText, RawText, TextLength);
  else if (dynamic_cast<TLMSimpleRectItemInfo*>(FItem))
    PlaceInlineObject();
  else
    PlaceFullLineItem();
}

// ---- Text ----

const void* TLMLineBreaker::TextAt(int32_t Index) const {
  return FDisplay->data() + static_cast<size_t>(Index) * (FUnicode ? 2 : 1);
}

wchar_t TLMLineBreaker::CharAt(int32_t Index) const {
  if (FUnicode) return static_cast<const wchar_t*>(TextAt(Index))[0];
  // The cast through unsigned char keeps bytes above 127 from turning into negative values.
  return static_cast<wchar_t>(static_cast<unsigned char>((*FDisplay)[Index]));
}

bool TLMLineBreaker::IsSpaceAt(int32_t Index) const {
  // Index counts from the start of the item, not from FPos, and must lie before the end of the
  // text still to be placed.
  return Index >= 0 && Index < FPos + FN && CharAt(Index) == L' ';
}

// How many characters to give up when the rest fits but what follows it does not: the trailing
// spaces and one character before them. Unicode "ab" with two spaces gives 3, leaving 1 of 4. Text
// of spaces alone gives 1, as does ANSI text, so the result is at least 1 and the retry always
// looks for an earlier break.
int32_t TLMLineBreaker::TrailingSpaceCount() const {
  if (!FUnicode) return 1;
  int32_t spaces = 0;
  while (spaces < FN && CharAt(FPos + FN - 1 - spaces) == L' ') ++spaces;
  return spaces == FN ? 1 : 1 + spaces;
}

// The 0-based index (from FPos) of the last character that may end the line when n
// characters fit, -1 when there is none.
int32_t TLMLineBreaker::FindBreak(int32_t n, bool FitMode) const {
  if (!FUnicode) {
    // The character just past the fit is searched too, since a space there can end the line
    // without needing room. If it is the last one of the rest, it is left out and BreakText
    // decides about it.
    const int32_t count = n + 1 == FN ? n : n + 1;
    for (int32_t i = count - 1; i >= 0; --i)
      if (CharAt(FPos + i) == L' ') return i;
    return -1;
  }
  // Breaks are sought in the raw text, while measuring uses the display text; both are indexed by
  // the same FPos, so they must match character for character.
  const auto* raw = reinterpret_cast<const wchar_t*>(FRaw->data()) + FPos;
  return FindLineBreakBackward(std::wstring_view(raw, static_cast<size_t>(FN)), n, n + 1 == FN,
                               !FitMode);
}

void TLMLineBreaker::BreakText(const TLMRawByteString& DisplayText, const TLMRawByteString& RawText,
                               int32_t TextLength) {
  FDisplay = &DisplayText;
  FRaw = &RawText;
  FUnicode = FItem->ItemOptions.Contains(TLMItemOption::lmioUnicode);
  FCodePage = FUnicode ? 0 : FData.GetItemCodePage(FItemNo);
  FDoubleByte = !FUnicode && IsDoubleByteCodePage(FCodePage);
  // Both texts must hold TextLength characters; a shorter one is laid out as far as it goes.
  const int32_t unit = FUnicode ? 2 : 1;
  // The shorter text sets the limit, so no later index can run past either buffer.
  const int32_t held = static_cast<int32_t>(std::min(DisplayText.size(), RawText.size()) /
                                            static_cast<size_t>(unit));
  FPos = 0;
  FN = std::clamp(TextLength, 0, held);
  FBiDi = FData.GetItemBiDiMode(FItemNo) != lmbdUnspecified;
  if (ItemTextStyle() != FState.TextStyleNo) SelectItemStyle();
  if (FN == 0) {
    PlaceEmptyText();
    return;
  }
  bool firstFragment = true;
  bool startsLine = FData.IsFromNewLineNonHidden(FItemNo);
  // True while n is what fits in the room left. False for a second try on the same line, when the
  // whole rest fits but the text joined to it does not, so a break inside the rest is wanted.
  bool fitMode = true;
  const int32_t maxLength = FState.MaxLength;
  for (;;) {
    // The item is done.
    if (FN == 0) {
      // The jump number is given once per item, after its last fragment, however many lines it
      // took.
      if (FState.TextStyleInfo && FState.TextStyleInfo->FontInfo &&
          FState.TextStyleInfo->FontInfo->GetJump())
        FItem->SetJumpID(FData.nJmps++);
      return;
    }
    // A new line.
    if (startsLine && fitMode) {
      // Skipped on the second try, when fitMode is false, because the line has already been
      // started. A line not forced by the document counts as a wrap, which trims the end of the
      // line before.
      StartNewLine(FItemNo, !FState.NewLine);
      if (FState.TextStyleNo < 0) SelectItemStyle();
      FState.CurX = 0;
      // Drops one leading space of a wrapped line, unless the line before already gave one up, so
      // a break costs one space at most. FN > 1 keeps the item from being emptied here.
      if (Trim() && !FState.SpaceSkipped && !FState.NewLine && FN > 1 && IsSpaceAt(FPos)) {
        ++FPos;
        --FN;
      }
      FState.SpaceSkipped = false;
    }
    FState.LineJustStarted = false;
    FAvail = std::max(0, FState.LineWidth - FState.CurX);
    // How many characters stay on this line.
    bool takeRest = false;
    int32_t n;
    FKeptCount = -1;
    // A line that has reached MaxLength is treated as full, whatever room is left; n = 0 leads to
    // the new line below.
    if (maxLength > 0 && FState.CharsOnLine >= maxLength && Wrapping()) {
      n = 0;
    } else if (fitMode) {
      n = FitCount(FAvail);
    } else {
      n = FN - TrailingSpaceCount();
      takeRest = n < FN;
      if (maxLength > 0 && maxLength - FState.CharsOnLine < n) {
        takeRest = maxLength - FState.CharsOnLine <= FN;
        n = maxLength - FState.CharsOnLine;
      }
      n = WholeCharacters(std::max(n, 0));
    }
    // Nothing fits.
    if (n == 0) {
      // In mid-line the item moves to a new line and is measured again. The first fragment after a
      // list marker stays, or the marker would stand alone on its line.
      if (!startsLine && !(firstFragment && PrevIsListMarker())) {
        FState.CurX = 0;
        FState.NewLine = false;
        startsLine = true;
        fitMode = true;
        continue;
      }
      // At a line start at least one character (one cluster) goes on the line.
      if (!takeRest) n = !FUnicode || WindowsIsNT ? ExtendToCluster(1) : 1;
    }
    n = std::min(n, FN);
    // f, g. Where the fragment ends.
    bool dropSpace = false;
    if (n < FN && WrapMode() != lmWrapAnywhere) {
      // In ANSI "abc def ghi" with n = 5, the search goes back from index 5 and finds the space at
      // 3. With trimming, n becomes 3 and the space is dropped, so the next line starts at "def".
      // Without trimming, n becomes 4 and the space stays in the fragment.
      const int32_t q = FindBreak(n, fitMode);
      if (q < 0 && Trim() && !takeRest &&
          (n + 1 < FN || !FData.IsNextFromNewLineNonHidden(FItemNo)) && IsSpaceAt(FPos + n)) {
        // No break was found, but the character after the fit is a space: all n characters stay
        // and the space vanishes at the line end.
        dropSpace = true;
      } else if (q >= 0) {
        if (Trim() && q > 0 && IsSpaceAt(FPos + q)) {
          n = q;
          dropSpace = true;
        } else {
          n = q + 1;
        }
      } else if (startsLine || (firstFragment && PrevIsListMarker())) {
        // A line start has no earlier place to move to, so the text is cut after n characters, or
        // kept whole if the rest was known to fit.
        if (takeRest) n = FN;
      } else if (!CanBreakBeforeItem()) {
        // The item is joined to the one before it and cannot move down alone, so it is cut or kept
        // here as at a line start.
        if (takeRest) n = FN;
      } else {
        // The item's first word does not fit behind the earlier items, so it goes to a new line as
        // a whole.
        FState.NewLine = false;
        startsLine = true;
        fitMode = true;
        continue;
      }
    }
    // Take n characters. When the whole rest stays, what follows up to the next break
    // opportunity must fit as well.
    if (fitMode && WrapMode() == lmWrapNormal && n > 0 && Wrapping() && n == FN && !dropSpace) {
      // The size is kept for the fragment added below, which saves measuring the same n characters
      // twice.
      if (FKeptCount != n) {
        FKeptSize = MeasureText(n);
        FKeptCount = n;
      }
      fitMode = RestFitsUpToNextBreak(FKeptSize.cx);
      // Goes round again on the same line with fitMode false; startsLine is left alone so that a
      // first fragment still opens its line.
      if (!fitMode) continue;
    }
    fitMode = true;
    const int32_t offs = FPos + 1;
    const bool onlySpace = !startsLine && n == 0;
    TSize size{};
    if (!onlySpace) size = FKeptCount == n && Wrapping() ? FKeptSize : MeasureText(n);
    FPos += n;
    FN -= n;
    if (dropSpace) {
      // Tells the next line start, even one in a later item, that this break has already used up
      // its space.
      FState.SpaceSkipped = true;
      ++FPos;
      --FN;
    }
    if (onlySpace) {
      startsLine = true;
      continue;
    }
    AddTextDrawItem(offs, n, size, startsLine, firstFragment);
    // If text is left, it did not fit, so the next fragment always opens a line.
    startsLine = true;
    FState.NewLine = false;
    firstFragment = false;
  }
}

// Offs is 1-based. A fragment that opens a line moves BaseLine down to the new line; any other is
// hung on the present baseline and may push the whole line down.
void TLMLineBreaker::AddTextDrawItem(int32_t Offs, int32_t Length, TSize Size, bool StartsLine,
                                     bool FirstOfItem) {
  TLMDrawLineInfo* d = FData.GetStandardDrawLineInfoClass(FItem, ParaStyle())();
  d->ItemNo = FItemNo;
  d->Offs = Offs;
  // The offset moves the text against the baseline without changing its height: ascent 12 and
  // descent 4 with an offset of 3 become 15 and 1.
  const int32_t ascent = AddSat(FState.TextMetric.tmAscent, FState.VerticalOffset);
  const int32_t descent = AddSat(FState.TextMetric.tmDescent, -int64_t{FState.VerticalOffset});
  const int32_t first = FState.DrawItemCount;
  const bool fromNewLine = StartsLine;
  if (fromNewLine) {
    d->FromNewLine = true;
    d->FromNewPara = Offs <= 1 && FData.IsFromNewLineNonHidden(FItemNo);
    d->FloatingAboveUsed = FState.LineMovedByFloats || FState.Floats != nullptr;
    FState.CurX = 0;
    FState.LineAscent = ascent;
    ApplyFixedAscent();
    // Top needs the old BaseLine, so it is set first. With BaseLine 100, PrevDesc 5, ascent 12 and
    // a fixed line ascent of 16, Top is 109 and the new BaseLine 121, which is Top plus 12.
    d->Top = AddSat(FState.BaseLine, int64_t{FState.PrevDesc} + FState.LineAscent - ascent);
    FState.BaseLine = AddSat(FState.BaseLine, int64_t{FState.PrevDesc} + FState.LineAscent);
    FState.PrevDesc = descent;
  } else {
    RaiseLineAscent(ascent);
    d->Top = AddSat(FState.BaseLine, -int64_t{ascent});
    d->FromNewLine = false;
    d->FloatingAboveUsed = first > 0 && FData.DrawItems->Get(first - 1)->FloatingAboveUsed;
    // The line is as deep as its deepest item, but while LineDepthOpen is set the old PrevDesc is
    // replaced instead of compared.
    FState.PrevDesc = FState.LineDepthOpen ? descent : std::max(FState.PrevDesc, descent);
  }
  FState.LineDepthOpen = false;
  ApplyFixedDescent();
  d->Left = AddSat(FState.LineLeft, FState.CurX);
  d->Width = Size.cx;
  // The fragment is as high as the line's model makes it (its style's ascent and descent), not
  // as its measure says: text measured in a fallback face (CJK in a Latin face) measures that
  // face's height, and the bottom a partial layout starts below must be where the baseline and
  // descent put the next line.
  d->Height = SaturateToInt32(int64_t{ascent} + descent);
  d->Length = Length;
  // Counted against MaxLength; StartNewLine sets it back to 0.
  FState.CharsOnLine = AddSat(FState.CharsOnLine, Length);
  InsertDrawItem(d, FirstOfItem);
  FState.CurX = AddSat(FState.CurX, d->Width);
}

void TLMLineBreaker::InsertDrawItem(TLMDrawLineInfo* DrawItem, bool FirstOfItem) {
  profile::Count(profile::pcDrawItemNew);
  const int32_t index = FState.DrawItemCount;
  // The item points to its first draw item only. Shared items are not written to.
  if (FirstOfItem && !FData.GetItemsShared()) FItem->DrawItemNo = index;
  // The place is DrawItemCount, not the end of the list, so entries still lying behind it stay
  // behind the new one.
  FData.DrawItems->Insert(index, DrawItem);
  ++FState.DrawItemCount;
}

// An empty text item still gets a draw item of zero width, so that an empty paragraph takes up a
// line. It follows the same baseline steps as AddTextDrawItem, and the two must be changed
// together.
void TLMLineBreaker::PlaceEmptyText() {
  const TLMFontInfoCacheItem* info = FState.TextStyleInfo;
  const int32_t height = info ? info->EmptyLineHeight : 0;
  const int32_t ascent = AddSat(FState.TextMetric.tmAscent, FState.VerticalOffset);
  const int32_t descent = AddSat(FState.TextMetric.tmDescent, -int64_t{FState.VerticalOffset});
  const bool startsLine = FData.IsFromNewLineNonHidden(FItemNo);
  int32_t top;
  if (!startsLine) {
    RaiseLineAscent(ascent);
    top = AddSat(FState.BaseLine, -int64_t{ascent});
    FState.PrevDesc = FState.LineDepthOpen ? descent : std::max(FState.PrevDesc, descent);
  } else {
    // Passed as no wrap, so the line before keeps its trailing space and gets no hyphen.
    StartNewLine(FItemNo, false);
    if (ItemTextStyle() != FState.TextStyleNo) SelectItemStyle();
    FState.CurX = 0;
    FState.LineAscent = ascent;
    ApplyFixedAscent();
    top = AddSat(FState.BaseLine, int64_t{FState.PrevDesc} + FState.LineAscent - ascent);
    FState.BaseLine = AddSat(FState.BaseLine, int64_t{FState.PrevDesc} + FState.LineAscent);
    FState.PrevDesc = descent;
  }
  FState.LineJustStarted = false;
  FState.LineDepthOpen = false;
  ApplyFixedDescent();
  TLMDrawLineInfo* d = FData.GetStandardDrawLineInfoClass(FItem, ParaStyle())();
  const int32_t first = FState.DrawItemCount;
  d->Left = AddSat(FState.LineLeft, FState.CurX);
  d->Top = top;
  d->Width = 0;
  d->Height = height;
  d->ItemNo = FItemNo;
  d->FromNewLine = startsLine;
  d->Offs = 1;
  d->Length = 0;
  d->FloatingAboveUsed = !startsLine && first > 0
                             ? FData.DrawItems->Get(first - 1)->FloatingAboveUsed
                             : FState.LineMovedByFloats || FState.Floats != nullptr;
  if (info && info->FontInfo && info->FontInfo->GetJump()) FItem->SetJumpID(-3);
  InsertDrawItem(d, true);
}

// ---- The vertical model ----

void TLMLineBreaker::ApplyFixedAscent() {
  // Exact spacing always overrides the text's ascent, while "at least" only raises it: with a
  // fixed ascent of 16, 12 becomes 16 but 18 stays. FixedAscent comes from StartNewLine, so it
  // must have run for this line.
  const TLMLineSpacingType type = ParaStyle()->GetLineSpacingType();
  if (type == lmlsLineHeightExact ||
      (type == lmlsLineHeightAtLeast && FState.LineAscent < FState.FixedAscent))
    FState.LineAscent = FState.FixedAscent;
}

void TLMLineBreaker::ApplyFixedDescent() {
  const TLMLineSpacingType type = ParaStyle()->GetLineSpacingType();
  if (type == lmlsLineHeightExact ||
      (type == lmlsLineHeightAtLeast && FState.PrevDesc < FState.FixedDescent))
    FState.PrevDesc = FState.FixedDescent;
}

// Makes room for taller text in a line already begun. With BaseLine 112 and line ascent 12, an
// ascent of 20 moves the line's draw items and BaseLine down by 8; the new text then has its top
// at 120 - 20 = 100, where the line began.
void TLMLineBreaker::RaiseLineAscent(int32_t Ascent) {
  if (FState.LineAscent >= Ascent) return;
  const bool hasItems = FState.DrawItemCount > 0;
  // Exact line height keeps its baseline, so taller text reaches above the line instead of moving
  // it.
  if (hasItems && ParaStyle()->GetLineSpacingType() == lmlsLineHeightExact) return;
  const int64_t delta = int64_t{Ascent} - FState.LineAscent;
  for (int32_t i = FState.DrawItemCount - 1; i >= 0; --i) {
    TLMDrawLineInfo* d = FData.DrawItems->Get(i);
    d->Top = AddSat(d->Top, delta);
    // The draw item that opened the line is the last to move; earlier lines stay put.
    if (d->FromNewLine) break;
  }
  FState.BaseLine = AddSat(FState.BaseLine, delta);
  FState.LineAscent = Ascent;
}

// ---- A new line ----

void TLMLineBreaker::RemoveTrailingSpace() {
  // Needs at least one draw item, which StartNewLine checks before the call.
  const int32_t last = FState.DrawItemCount - 1;
  TLMDrawLineInfo* d = FData.DrawItems->Get(last);
  if (d->ItemNo < 0 || d->ItemNo >= FData.GetItemCount()) return;
  TCustomLMItemInfo* item = FData.GetItem(d->ItemNo);
  // Objects, empty fragments and whatever opens a line or follows a list marker are left as they
  // are.
  if (item->StyleNo < 0 || d->Length <= 0 || FData.IsDrawItemFromNewLine(last)) return;
  const TLMItemOptions options = item->ItemOptions;
  if (!RawTextIsSpaceAt(item->ItemText, d->Offs + d->Length - 1, options)) return;
  const bool sameItemBefore = last > 0 && FData.DrawItems->Get(last - 1)->ItemNo == d->ItemNo;
  // A fragment that is only a space is deleted if the item has another draw item before it.
  // Otherwise it is shortened to length 0, so that the item keeps a draw item for its DrawItemNo
  // to point to.
  if (d->Length > 1 || !sameItemBefore) {
    --d->Length;
    // Measured again in the fragment's own style; the line's style is selected back after.
    const int32_t keepStyle = FState.TextStyleNo;
    const TLMBiDiMode keepBiDi = FState.ParaBiDiMode;
    const int32_t style = FData.GetActualStyle(item);
    FData.SelectTextStyle(FState, FSaD, style, FData.GetParaBiDiMode(FState.ParaStyleNo));
    // Read after Length was lowered, so the string no longer holds the space.
    const TLMRawByteString raw = FData.DrawItems->GetString(last, *FData.FItems);
    const TLMRawByteString display =
        DisplayTextOf(FData, style, raw, options.Contains(TLMItemOption::lmioUnicode), false);
    const bool unicode = options.Contains(TLMItemOption::lmioUnicode);
    profile::Count(profile::pcTrailingMeasure);
    d->Width = MeasureRaw(display.data(), RawTextLength(display, options), unicode,
                          FData.GetItemBiDiMode(d->ItemNo) != lmbdUnspecified)
                   .cx;
    if (keepStyle >= 0 && keepStyle != style)
      FData.SelectTextStyle(FState, FSaD, keepStyle, keepBiDi);
  } else {
    FData.DrawItems->Delete(last);
    // The count must fall with the list, since it is the index at which the next draw item is
    // inserted.
    --FState.DrawItemCount;
  }
  // Keeps BreakText from trimming another space at the start of the next line.
  FState.SpaceSkipped = true;
}

void TLMLineBreaker::AddLineEndHyphen() {
  if (FState.DrawItemCount <= 0) return;
  TLMDrawLineInfo* d = FData.DrawItems->Get(FState.DrawItemCount - 1);
  if (d->ItemNo < 0 || d->ItemNo >= FData.GetItemCount() || d->Length <= 0) return;
  TCustomLMItemInfo* item = FData.GetItem(d->ItemNo);
  if (item->StyleNo < 0 || !item->ItemOptions.Contains(TLMItemOption::lmioUnicode)) return;
  // The 1-based last character as a 0-based byte position: Offs 4 and Length 3 end at character 6,
  // index 5, byte 10.
  const size_t at = static_cast<size_t>(d->Offs + d->Length - 2) * 2;
  if (at + 1 >= item->ItemText.size()) return;
  const wchar_t last =
      static_cast<wchar_t>(static_cast<unsigned char>(item->ItemText[at]) |
                           (static_cast<unsigned char>(item->ItemText[at + 1]) << 8));
  if (last != UNI_SOFT_HYPHEN) return;
  if (FData.ShowsSoftHyphenMarks()) return;
  const int32_t style = FData.GetActualStyle(item);
  int32_t hyphen = 0;
  if (style == FState.TextStyleNo && FState.TextStyleInfo) {
    hyphen = FState.TextStyleInfo->HyphenWidth;
  } else {
    // Measuring the hyphen needs the fragment's own font; the style in use is put back because the
    // caller goes on with it.
    const int32_t keepStyle = FState.TextStyleNo;
    const TLMBiDiMode keepBiDi = FState.ParaBiDiMode;
    FData.SelectTextStyle(FState, FSaD, style, FData.GetParaBiDiMode(FState.ParaStyleNo));
    hyphen = FState.TextStyleInfo ? FState.TextStyleInfo->HyphenWidth : 0;
    if (keepStyle >= 0) FData.SelectTextStyle(FState, FSaD, keepStyle, keepBiDi);
  }
  d->Width = AddSat(d->Width, hyphen);
}

void TLMLineBreaker::StartNewLine(int32_t ItemNo, bool AfterWrap) {
  // The end of the line that wraps: its trailing space goes, a soft hyphen shows.
  if (AfterWrap && !FState.SpaceSkipped && FState.DrawItemCount > 0) RemoveTrailingSpace();
  // Runs after the trailing space is gone, so the character checked is the one that now ends the
  // line.
  if (AfterWrap) AddLineEndHyphen();
  // The previous line is finished.
  int32_t extraSpace = 0;
  // A pending tab and the finishing of the old line come first, while the state still describes
  // that line; the steps below overwrite its indents, width and flags.
  FData.FinishPendingTab(FState);
  FData.LineFinisher(FSaD, FState.NewLine, extraSpace, FState);
  // Indents.
  int32_t left = 0, right = 0, firstIndent = 0;
  // ParaStartItemNo is filled in by this call when negative and reused for the paragraph's later
  // lines.
  FData.GetLineIndents(ItemNo, FState.NewLine, FState.ParaStartItemNo, left, right, firstIndent);
  FState.LeftIndent = DevX(left);
  FState.RightIndent = DevX(right);
  FState.FirstIndent = DevX(firstIndent);
  if (FState.ParaStartItemNo < 0) FState.ParaStartItemNo = FData.GetFirstParaItemNonHidden(ItemNo);
  // Paragraph spacing.
  if (FState.NewLine && ItemNo == FState.ParaStartItemNo) {
    const int32_t prev = FData.GetPrevNonHiddenItem(ItemNo);
    if (prev >= 0)
      FState.PrevDesc = AddSat(FState.PrevDesc,
                               DevY(ParaStyleOf(FData.GetParaNoNonHidden(prev))->GetSpaceAfter()));
    FState.PrevDesc = AddSat(FState.PrevDesc, DevY(ParaStyle()->GetSpaceBefore()));
  }
  FState.BaseLine = AddSat(FState.BaseLine, extraSpace);
  int32_t top = AddSat(FState.BaseLine, FState.PrevDesc);
  // The width of the line.
  const bool noWrap = !Wrapping();
  // Without wrapping the line may use the whole document width, not just the text width.
  const int32_t full = noWrap ? FData.DocumentWidth : FData.TextWidth;
  FState.LineWidth =
      SaturateToInt32(int64_t{full} - FState.LeftIndent - int64_t{FState.RightIndent});
  FState.AreaLeft = AddSat(FSaD.LeftMargin, FState.LeftIndent);
  FState.AreaRight = AddSat(FState.AreaLeft, std::max(0, FState.LineWidth));
  // A wrapped line keeps the floats gathered so far; any other new line starts without them.
  if (!AfterWrap) FState.LineFloats.reset();
  // LineTop and the unclamped LineWidth are set before the floats are taken into account.
  FState.LineTop = top;
  AdjustLineForFloats(ItemNo);
  // A negative width (indents wider than the text) acts as none.
  FState.LineWidth = std::max(0, FState.LineWidth);
  FState.CharsOnLine = 0;
  FState.LineDepthOpen = false;
  FState.LineHasFloats = false;
  FState.LineHasPlaceholders = false;
  FState.LineHasAbsObjects = false;
  // Fixed line heights.
  const TLMLineSpacingType type = ParaStyle()->GetLineSpacingType();
  if (type == lmlsLineHeightAtLeast || type == lmlsLineHeightExact) {
    // At least 4 pixels, split about 80 to 20 around the baseline: 20 gives 16 and 4, and 4 gives
    // 3 and 1. The descent is what remains, so rounding never changes the total.
    const int32_t h = std::max(4, DevY(ParaStyle()->GetLineSpacing()));
    FState.FixedAscent = RoundToInt32(h * 0.8);
    FState.FixedDescent = h - FState.FixedAscent;
  }
  // Stays set until something is placed on the line; text clears it.
  FState.LineJustStarted = true;
}

}  // namespace lectara
