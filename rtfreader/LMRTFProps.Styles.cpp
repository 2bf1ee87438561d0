// The RTF import builder's styles: text and paragraph styles chosen or made from the RTF
// formatting by the style modes, paragraph borders, and the RTF style sheet as style
// templates.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/LMMapWht.h"
#include "foundation/LMStr.h"
#include "platform/StrUtils.h"
#include "rtfreader/LMRTFProps.h"
#include "styles/LMFontFaces.h"

namespace lectara {

namespace {

// Ties go to the even neighbour under the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
// The clamp comes before the cast because converting a double outside the int32 range is
// undefined.
int32_t RoundHalfEven(double v) {
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

// TextKey folds font names with this, so that names differing in case alone get the same key, as
// SameText treats them in the comparison that follows.
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// The result depends on the order of the calls: mixing 10 and then 20 is not the same as 20 and
// then 10. Keys that are to be compared must mix their fields in one fixed order.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// Sizes below one half point are taken as one, in every use: nothing divides by zero.
int32_t RunSize(const TLMRTFCharProperties& cp) { return std::max(cp.SizeDouble, 1); }

// The shift as a percentage of the doubled font size: a shift of 6 at SizeDouble 24 gives 6 * 100
// / 24 = 25. Filling, exact search and closest search all take it from here, so their values
// agree.
int32_t VShiftPercent(const TLMRTFCharProperties& cp) {
  return RoundHalfEven(static_cast<double>(cp.VShiftPt) * 100.0 / RunSize(cp));
}

// All caps is the one extended RTF style carried over; others in cp.StyleEx leave the result
// empty.
TLMFontStyles RunStyleEx(const TLMRTFCharProperties& cp) {
  TLMFontStyles ex;
  if (cp.StyleEx.Contains(TLMRTFFontStyleEx::rtf_fs_AllCaps)) ex.Include(lmfsAllCaps);
  return ex;
}

// An unprotected run gives the empty set. The exact search compares whole sets, so a style with
// further protection options matches neither result.
TLMProtectOptions Protection(bool Protected) {
  TLMProtectOptions p;
  if (Protected) p.Include(lmprDoNotAutoSwitch);
  return p;
}

// ---- Paragraph borders ----

struct TBorderConv {
  TLMBorderStyle Style = lmbNone;
  // Thickness of a thin line; in the thick and thin styles the thick line counts as two of these,
  // as BorderRoom shows.
  int32_t Width = 0;     // style units
  // The gap between neighbouring lines. It has no meaning for a single line, where it stays 0.
  int32_t Internal = 0;  // style units
};

// Turns one RTF side into a style, a line width and a gap. T is the RTF width in twips; the
// results are in style units, since each twip length goes through TTU. The formulas scale the
// parts with T, except in the Hairline case, which ignores T, and the Large cases, which fix the
// line width.
TBorderConv ConvertBorderSide(const TLMStyle& st, TLMRTFBorderType type, int32_t T, bool rightOrBottom) {
  // The parameter is 64 bits wide so that sums such as T * 2 or T + 15 cannot overflow before the
  // clamp brings them back into range.
  auto TTU = [&](int64_t tw) { return st.TwipsToUnits(static_cast<int32_t>(std::clamp<int64_t>(tw, -1000000, 1000000))); };
  auto R = [](double v) { return RoundHalfEven(v); };
  TBorderConv c;
  // The thick-thin order is read from left to right and from top to bottom. At the top or left the
  // first line is the outer one, at the right or bottom it is the inner one, so the two styles
  // change places there.
  const TLMBorderStyle thickInside = rightOrBottom ? lmbThickInside : lmbThickOutside;
  const TLMBorderStyle thinInside = rightOrBottom ? lmbThickOutside : lmbThickInside;
  int32_t& W = c.Width;
  switch (type) {
    case rtf_brdr_None: c.Style = lmbNone; break;
    // One style unit, whatever width the RTF gives.
    case rtf_brdr_Hairline: c.Style = lmbSingle; W = 1; break;
    case rtf_brdr_DoubleThickness: c.Style = lmbSingle; W = TTU(int64_t{T} * 2); break;
    case rtf_brdr_Double:
    // The gap is a little less than two line widths: a W of 3 gives an Internal of 5, and
    // BorderRoom then counts 2 * 3 + 5 = 11.
    case rtf_brdr_DoubleWavy: c.Style = lmbDouble; W = TTU(T); c.Internal = 2 * W - 1; break;
    case rtf_brdr_Triple: c.Style = lmbTriple; W = TTU(T); c.Internal = 2 * W - 1; break;
    // Were a style unit one twip, a T of 30 would give W = 15 and Internal = 15 + 16 / 2 = 23. The
    // (W + 1) / 2 term is half a width rounded up, so a W of 1 still adds 1.
    case rtf_brdr_ThickThinSmall: c.Style = thickInside; W = TTU(R(T / 2.0)); c.Internal = W + (W + 1) / 2; break;
    case rtf_brdr_ThinThickSmall: c.Style = thinInside; W = TTU(R(3.0 * T / 8) + 15); c.Internal = W + (W + 1) / 2; break;
    case rtf_brdr_ThinThickThinSmall: c.Style = lmbTriple; W = TTU(R(T / 3.0)); c.Internal = 2 * W - 1; break;
    case rtf_brdr_ThickThinMed: c.Style = thickInside; W = TTU(R(T / 2.0)); c.Internal = 2 * W + (W + 1) / 2; break;
    case rtf_brdr_ThinThickMed: c.Style = thinInside; W = TTU(R(T / 2.0)); c.Internal = 2 * W + (W + 1) / 2; break;
    case rtf_brdr_ThinThickThinMed: c.Style = lmbTriple; W = TTU(R(T / 2.0)); c.Internal = 3 * W - 1; break;
    // In the Large cases the lines stay at 15 twips and T goes into the gap instead.
    case rtf_brdr_ThickThinLarge: c.Style = thickInside; W = TTU(15); c.Internal = TTU(int64_t{T} + 15); break;
    case rtf_brdr_ThinThickLarge: c.Style = thinInside; W = TTU(15); c.Internal = TTU(int64_t{T} + 15); break;
    case rtf_brdr_ThinThickThinLarge: c.Style = lmbTriple; W = TTU(15); c.Internal = TTU(T); break;
    // Types without a case of their own are drawn as one line of the given width.
    default: c.Style = lmbSingle; W = TTU(T); break;
  }
  return c;
}

int64_t BorderRoom(const TBorderConv& c) {
  const int64_t W = c.Width, I = c.Internal;
  switch (c.Style) {
    case lmbSingle: return W;
    case lmbDouble: return 2 * W + I;
    case lmbTriple: return 3 * W + 2 * I;
    case lmbThickInside:
    case lmbThickOutside: return 3 * W + I;
    default: return 0;
  }
}

// The border of an RTF paragraph: the deciding side's look and the four offsets.
struct TParaBorder {
  bool Any = false;
  TBorderConv Look;
  TColor Color = clNone;
  std::array<int32_t, 4> Offsets{};  // by TLMRTFSide, style units
  std::array<bool, 4> Visible{};
};

// A style has one look for all four sides, while RTF gives each side its own. The offsets and
// visibility are kept by side, and the look and colour come from one deciding side. If all sides
// present are of type None, Any is still true and the look stays lmbNone.
TParaBorder ConvertParaBorder(const TLMStyle& st, const TLMRTFParaProperties& pp) {
  TParaBorder b;
  if (!pp.HasBorder()) return b;
  const TLMRTFParaBorder& border = *pp.Border.Get();
  b.Any = true;
  for (int s = 0; s < 4; ++s) {
    const TLMRTFBorderSide* side = border.FindSide(static_cast<TLMRTFSide>(s));
    // The offset is taken from hidden sides too; a side the RTF does not give has offset 0.
    b.Offsets[s] = side ? st.TwipsToUnits(std::clamp(side->SpaceTw, -1000000, 1000000)) : 0;
    b.Visible[s] = side && side->BorderType != rtf_brdr_None;
  }
  // The first visible side in this order decides, so a paragraph with a double left border and a
  // single right one becomes double on both.
  for (TLMRTFSide s : {rtf_side_Top, rtf_side_Left, rtf_side_Bottom, rtf_side_Right}) {
    const TLMRTFBorderSide* side = border.FindSide(s);
    if (!side || side->BorderType == rtf_brdr_None) continue;
    b.Look = ConvertBorderSide(st, side->BorderType, side->WidthTw,
                               s == rtf_side_Right || s == rtf_side_Bottom);
    b.Color = side->Color;
    break;
  }
  return b;
}

// The two enumerations are mapped by name and not by number; the default case takes the bottom
// side.
TLMRectSide RectSide(int s) {
  switch (s) {
    case rtf_side_Left: return lmrsLeft;
    case rtf_side_Top: return lmrsTop;
    case rtf_side_Right: return lmrsRight;
    default: return lmrsBottom;
  }
}

// What a paragraph's lengths become in style units, border room and marker indent included.
struct TParaLengths {
  int32_t Left = 0, Right = 0, First = 0, Before = 0, After = 0;
};

// An empty string means no leader. Filling and both searches use this same mapping, so a leader
// that has no counterpart here still compares equal to the style made from it.
std::wstring LeaderText(TLMRTFTabLeader l) {
  switch (l) {
    case rtf_tl_Dot: return L".";
    case rtf_tl_MiddleDot: return L"\u00B7";
    case rtf_tl_Hyphen: return L"-";
    case rtf_tl_Underline: return L"_";
    case rtf_tl_EqualSign: return L"=";
    default: return {};
  }
}

TLMTabAlign TabAlign(TLMRTFTabAlign a) {
  switch (a) {
    case rtf_tab_Right:
    // Decimal tabs become right-aligned ones. The searches compare the mapped value, so such a tab
    // is found again.
    case rtf_tab_Decimal: return lmtaRight;
    case rtf_tab_Center: return lmtaCenter;
    default: return lmtaLeft;
  }
}

}  // namespace

// Asked by the two closest searches before they score a style. Without a handler every style is
// allowed; a handler refuses one by clearing the flag it is given.
bool TLMRTFBuilder::AllowUseStyle(int32_t StyleNo, bool TextStyle) {
  bool allow = true;
  if (OnAllowUseStyle) OnAllowUseStyle(StyleNo, TextStyle, allow);
  return allow;
}

int32_t TLMRTFBuilder::GetEmptyCellTextStyleNo() const {
  // In the other two modes an empty cell takes style 0, without a search and without adding a
  // style.
  return TextStyleMode == lmrsUseSpecified ? GetTextStyleNo() : 0;
}

// ---- Indexes --------------------------------------------------------------------------------

uint64_t TLMRTFBuilder::TextKey(const std::wstring& Name, int32_t SizeDouble, TColor Color,
                                TFontStyles Style, TFontCharset Charset) {
  // The key covers five properties and only narrows the search; the caller's comparison settles
  // the match. A property belongs in the key only if that comparison demands it to be equal,
  // otherwise a matching style could sit under another key and be missed.
  uint64_t h = std::hash<std::wstring>()(Lower(Name));
  h = Mix(h, static_cast<uint32_t>(SizeDouble));
  h = Mix(h, static_cast<uint32_t>(Color));
  h = Mix(h, Style.Bits());
  return Mix(h, Charset);
}

uint64_t TLMRTFBuilder::ParaKey(TLMAlignment Alignment, int32_t Left, int32_t Right, int32_t First,
                                int32_t Before, int32_t After) {
  // The order of the six values is part of the key: UpdateParaIndex and both lookups must pass
  // them alike. The lengths are in style units, after border room and limits were applied.
  uint64_t h = Alignment;
  for (int32_t v : {Left, Right, First, Before, After}) h = Mix(h, static_cast<uint32_t>(v));
  return h;
}

namespace {

// Indexes the styles added since the last call; starts again when the style sheet changed or
// lost styles.
template <class TIndex, class TStyles, class TKeyOf>
void UpdateIndex(TIndex& index, TLMStyle* owner, TStyles& styles, TKeyOf KeyOf) {
  // A change of owner or a smaller count is noticed here. Styles cleared and added again up to the
  // old count are not, which is why DoStyleSheet resets the indexes itself.
  if (index.Owner != owner || styles.Count() < index.Indexed) index = TIndex{owner, 0, {}};
  // Keys are taken from the styles as they are now. A style is added, filled and indexed only at
  // the next search, so its key is that of the finished style; changing a keyed property after
  // that would leave it under the old key.
  for (; index.Indexed < styles.Count(); ++index.Indexed)
    index.Map.emplace(KeyOf(*styles.Items(index.Indexed)), index.Indexed);
}

}  // namespace

// The properties named here must be the ones that the lookups pass to TextKey, in the same order.
void TLMRTFBuilder::UpdateTextIndex() {
  UpdateIndex(FTextIndex, Style(), Style()->GetTextStyles(), [](const TFontInfo& f) {
    return TextKey(f.GetFontName(), f.GetSizeDouble(), f.GetColor(), f.GetStyle(), f.GetCharset());
  });
}

// Two lists whose first levels agree in type and indents share a key even if their deeper levels
// differ.
uint64_t TLMRTFBuilder::ListLevelKey(TLMListType Type, int32_t Left, int32_t First) {
  return Mix(Mix(Type, static_cast<uint32_t>(Left)), static_cast<uint32_t>(First));
}

void TLMRTFBuilder::UpdateOldListIndex() {
  UpdateIndex(FOldListIndex, Style(), Style()->GetListStyles(), [](const TLMListInfo& l) {
    // A list style without levels has no first level to read. It gets a fixed key of all one bits,
    // so the index still advances past it.
    if (l.GetLevels().Count() == 0) return ~uint64_t(0);
    const TLMListLevel& first = *l.GetLevels().Items(0);
    return ListLevelKey(first.GetListType(), first.GetLeftIndent(), first.GetFirstIndent());
  });
}

void TLMRTFBuilder::UpdateParaIndex() {
  UpdateIndex(FParaIndex, Style(), Style()->GetParaStyles(), [](const TParaInfo& p) {
    return ParaKey(p.GetAlignment(), p.GetLeftIndent(), p.GetRightIndent(), p.GetFirstIndent(),
                   p.GetSpaceBefore(), p.GetSpaceAfter());
  });
}

// ---- Text styles ----------------------------------------------------------------------------

TLMRTFBuilder::TRunFont TLMRTFBuilder::CurrentRunFont(const TLMRTFCharProperties& cp, bool Unicode,
                                                     int32_t ParaNo) const {
  // Settles the font name, charset, size and direction of a run in one place, so that the exact
  // search, the closest search and filling work from the same values.
  TRunFont f;
  const TLMRTFFontList& fonts = Reader->FontTable();
  const TFontInfo& style0 = *Style()->GetTextStyles().Items(0);
  // A font index set for the run goes before the one in the character properties. It may still lie
  // outside the table, which is tested next.
  const int32_t index = FRunFontIndex >= 0 ? FRunFontIndex : cp.FontIndex;
  const bool inTable = index >= 0 && index < fonts.Count();
  // A name in the character properties wins over the font table, and the table over style 0. The
  // charset below does not follow this order: it comes from the table entry even when the name
  // does not.
  if (!cp.FontName.empty())
    f.Name = cp.FontName;
  else if (inTable)
    f.Name = InstalledFace(fonts[index]);
  else
    f.Name = style0.GetFontName();
  f.Charset = inTable ? fonts[index].Charset : style0.GetCharset();
  if (cp.FontName == L"Symbol" || cp.FontName == L"Wingdings") {
    f.Charset = 2;
  } else {
    // These two charsets are replaced before the Unicode override, so CharsetForUnicode has the
    // last word where it applies. Runs whose own font name is Symbol or Wingdings skip both steps
    // and keep charset 2.
    if (f.Charset == 254 || f.Charset == 77) f.Charset = 0;
    if (UseCharsetForUnicode && Unicode) f.Charset = CharsetForUnicode;
  }
  f.SizeDouble = RunSize(cp);
  f.BiDiMode = static_cast<TLMBiDiMode>(cp.BiDiMode);
  // A direction is left unspecified where the document has none, or where the paragraph style
  // already has the same one. Otherwise each right-to-left paragraph would need text styles that
  // repeat its direction. A ParaNo of -1 skips the paragraph test and keeps the item lookup in
  // range.
  if (CurrentLMData->GetBiDiMode() == lmbdUnspecified ||
      (ParaNo >= 0 && Style()->GetParaStyles().Items(ParaNo)->GetBiDiMode() == f.BiDiMode))
    f.BiDiMode = lmbdUnspecified;
  return f;
}

std::wstring TLMRTFBuilder::InstalledFace(const TLMRTFFont& Font) const {
  // A symbol font's text is in its own encoding: no other face shows it.
  if (Font.Charset == SYMBOL_CHARSET || Font.Family == rtf_ff_Symbol) return Font.Name;
  // The family is passed on as a hint about the kind of face; families outside the three cases
  // leave it Unknown.
  TLMFaceKind kind = TLMFaceKind::Unknown;
  switch (Font.Family) {
    case rtf_ff_Roman: kind = TLMFaceKind::Serif; break;
    case rtf_ff_Swiss: kind = TLMFaceKind::Sans; break;
    case rtf_ff_Modern: kind = TLMFaceKind::Mono; break;
    default: break;
  }
  return InstalledFaceFor(Font.Name, Font.AltName, kind);
}

// A hyperlink run needs a jump style. An ordinary run takes a jump style only when
// UseHypertextStyles allows it.
bool TLMRTFBuilder::JumpFits(const TFontInfo& s, bool Jump) const {
  return Jump ? s.GetJump() : (!s.GetJump() || UseHypertextStyles);
}

// Returns the number of the text style for the current run. The specified and closest modes never
// add a style; the remaining mode searches for an equal one and adds it if there is none. ParaNo
// should be the style already chosen for the paragraph, since direction and template id depend on
// it.
int32_t TLMRTFBuilder::GetCurrentTextStyleNo(bool Unicode, bool Protected, int32_t ParaNo) {
  const bool jump = IsInsideHyperlink();
  switch (TextStyleMode) {
    case lmrsUseSpecified:
      return GetTextStyleNo();
    case lmrsUseClosest:
      return FindClosestTextStyle(Unicode, Protected, jump, ParaNo);
    default:
      break;
  }
  TLMStyle* st = Style();
  TFontInfos& styles = st->GetTextStyles();
  const TLMRTFCharProperties& cp = Reader->RTFState().CharProps();
  if (CurrentLMData->UseStyleTemplates()) {
    // With templates in use the final look may depend on a template as well as on the RTF
    // properties, so comparing these alone is not enough. A scratch style is filled completely and
    // compared as a whole; it is freed on return, and an added style gets a copy.
    std::unique_ptr<TFontInfo> temp(static_cast<TFontInfo*>(st->GetTextStyleClass()->NewItem(nullptr)));
    FillTextStyle(*temp, cp, Unicode, Protected, jump, ParaNo, true);
    UpdateTextIndex();
    const uint64_t key = TextKey(temp->GetFontName(), temp->GetSizeDouble(), temp->GetColor(), temp->GetStyle(),
                                 temp->GetCharset());
    const int best = FTextIndex.First(key, [&](int i) { return temp->IsEqual(*styles.Items(i), {}); });
    if (best >= 0) return best;
    TFontInfo* added = styles.Add();
    added->Assign(temp.get());
    CurrentLMData->AfterAddStyle(added);
    return styles.Count() - 1;
  }
  // Without templates the run's properties are compared directly, which spares building a style
  // for each run that finds its match.
  const int32_t found = FindEqualTextStyle(Unicode, Protected, jump, ParaNo);
  if (found >= 0) return found;
  TFontInfo* added = styles.Add();
  // Filled before AfterAddStyle, which thus receives the finished style. New styles go to the end,
  // so numbers handed out earlier stay valid.
  FillTextStyle(*added, cp, Unicode, Protected, jump, ParaNo, true);
  CurrentLMData->AfterAddStyle(added);
  return styles.Count() - 1;
}

// The counterpart of FillTextStyle for a document without templates: what filling writes must be
// compared here in the same form. A property compared differently makes each run add another copy
// of its style; one left out lets a run take a style that looks different.
int32_t TLMRTFBuilder::FindEqualTextStyle(bool Unicode, bool Protected, bool Jump, int32_t ParaNo) {
  const TLMRTFCharProperties& cp = Reader->RTFState().CharProps();
  const TRunFont f = CurrentRunFont(cp, Unicode, ParaNo);
  TLMStyle* st = Style();
  TFontInfos& styles = st->GetTextStyles();
  const TLMFontStyles styleEx = RunStyleEx(cp);
  const int32_t vshift = VShiftPercent(cp);
  UpdateTextIndex();
  return FTextIndex.First(TextKey(f.Name, f.SizeDouble, cp.Color, cp.Style, f.Charset), [&](int i) {
    const TFontInfo& s = *styles.Items(i);
    // Comparing starts with the keyed properties again, because different styles can share a key.
    // Spacing is compared in twips and the shift as a percentage, the way they are held on each
    // side.
    return
        SameText(s.GetFontName(), f.Name) && s.GetSizeDouble() == f.SizeDouble && s.GetColor() == cp.Color &&
        s.GetBackColor() == cp.BackColor && s.GetStyle() == cp.Style && s.GetBiDiMode() == f.BiDiMode &&
        s.GetCharset() == f.Charset && s.GetCharScale() == cp.CharScaleX &&
        st->GetAsTwips(s.GetCharSpacing()) == cp.CharSpacingTw && s.GetStyleEx() == styleEx &&
        s.GetSubSuperScriptType() == static_cast<TLMSubSuperScriptType>(cp.SScriptType) &&
        s.GetVShift() == vshift && s.GetProtection() == Protection(Protected) &&
        s.GetUnderlineType() == static_cast<TLMUnderlineType>(cp.UnderlineType) &&
        s.GetUnderlineColor() == cp.UnderlineColor && s.GetUnicode() == Unicode &&
        s.GetOptions().Contains(lmteoHidden) == cp.Hidden && JumpFits(s, Jump) &&
        (!StyleComparer || StyleComparer->AreMatched(s, cp));
  });
}

// Scores the styles against the run and returns the best, without adding one. The sizes of the
// weights set the priorities: charset, bold, italic, underline and caps count 50000 each, a
// matching font name 10000.
int32_t TLMRTFBuilder::FindClosestTextStyle(bool Unicode, bool Protected, bool Jump, int32_t ParaNo) {
  const TLMRTFCharProperties& cp = Reader->RTFState().CharProps();
  const TRunFont f = CurrentRunFont(cp, Unicode, ParaNo);
  TLMStyle* st = Style();
  TFontInfos& styles = st->GetTextStyles();
  const bool docBiDi = CurrentLMData->GetBiDiMode() != lmbdUnspecified;
  const bool runCaps = cp.StyleEx.Contains(TLMRTFFontStyleEx::rtf_fs_AllCaps);
  const int32_t runVShift = VShiftPercent(cp);
  int64_t bestScore = 0;
  int32_t best = 0;
  for (int i = 0; i < styles.Count(); ++i) {
    const TFontInfo& s = *styles.Items(i);
    // These are conditions and not weights: a style that fails one is left out however well the
    // rest fits.
    if (s.GetUnicode() != Unicode || !JumpFits(s, Jump) || !AllowUseStyle(i, true)) continue;
    int64_t score = 0;
    if (SameText(s.GetFontName(), f.Name)) score += 10000;
    // An equal charset earns the full weight, and a quarter of it if either side has charset 1.
    if (s.GetCharset() == f.Charset)
      score += 50000;
    else if (s.GetCharset() == 1 || f.Charset == 1)
      score += 12500;
    if (docBiDi && s.GetBiDiMode() == f.BiDiMode) score += 1000;
    score += GetIntegerSimilarityWeight(f.SizeDouble, s.GetSizeDouble(), 5000);
    score += GetColorSimilarityWeight(s.GetColor(), cp.Color, 3333, 3000);
    score += GetColorSimilarityWeight(s.GetBackColor(), cp.BackColor, 10000, 50000);
    score += GetColorSimilarityWeight(s.GetUnderlineColor(), cp.UnderlineColor, 10000, 50000);
    if (s.GetStyleEx().Contains(lmfsAllCaps) == runCaps) score += 50000;
    for (TFontStyle fs : {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut})
      if (s.GetStyle().Contains(fs) == cp.Style.Contains(fs)) score += 50000;
    // Both are underlined, so the loop above gave 50000; a different kind of underline takes half
    // of that back.
    if (s.GetStyle().Contains(TFontStyle::fsUnderline) && cp.Style.Contains(TFontStyle::fsUnderline) &&
        s.GetUnderlineType() != static_cast<TLMUnderlineType>(cp.UnderlineType))
      score -= 25000;
    // Counts the step between plain and styled text once more: a bold run against a plain style
    // loses 50000 for bold and another 50000 here.
    if (s.GetStyle().Empty() == cp.Style.Empty()) score += 50000;
    // A run at 100 against a style at 50 gives (1 - 0.5) * 300 = 150. A difference above 100 makes
    // the term negative: 100 against 250 gives -150.
    score += RoundHalfEven((1 - std::abs(static_cast<double>(s.GetCharScale()) - cp.CharScaleX) / 100) * 300);
    score += GetIntegerSimilarityWeight(cp.CharSpacingTw, st->GetAsTwips(s.GetCharSpacing()), 10000);
    if (s.GetOptions().Contains(lmteoHidden) == cp.Hidden) score += 5000;
    if (s.GetSubSuperScriptType() == static_cast<TLMSubSuperScriptType>(cp.SScriptType)) score += 50000;
    // Raised, lowered and unshifted text are kept apart by sign first; the amounts are compared
    // only when the signs agree.
    if ((s.GetVShift() < 0) != (cp.VShiftPt < 0) || (s.GetVShift() > 0) != (cp.VShiftPt > 0))
      score -= 50000;
    else
      score += GetIntegerSimilarityWeight(s.GetVShift(), runVShift, 50000);
    // Quarters what has been summed so far, for any style with an extended style, also one whose
    // caps match the run. Protection and the comparer's value are added afterwards at full weight,
    // so moving this line changes the choice: 400000 becomes 100000, then 200000 with matching
    // protection.
    if (!s.GetStyleEx().Empty()) score /= 4;
    if (s.GetProtection() == Protection(Protected)) score += 100000;
    if (StyleComparer) score += StyleComparer->SimilarityValue(s, cp);
    // Strictly greater, so the lower number wins a tie. Style 0 is returned when nothing scores
    // above zero.
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

void TLMRTFBuilder::FillTextStyle(TCustomLMFontInfo& Style, const TLMRTFCharProperties& cp,
                                  bool Unicode, bool Protected, bool Jump, int32_t ParaNo,
                                  bool ForDocument) {
  // The parameter Style hides the method of the same name, hence the explicit this.
  TLMStyle* st = this->Style();
  // The standard, jump and Unicode flags exist only on a document's text style; the text part of a
  // style template is filled through here as well and goes without them.
  if (auto* fi = dynamic_cast<TFontInfo*>(&Style)) {
    fi->SetStandard(false);
    fi->SetJump(Jump);
    fi->SetUnicode(Unicode);
  }
  const TRunFont f = CurrentRunFont(cp, Unicode, ForDocument ? ParaNo : -1);
  Style.SetStyle(cp.Style);
  Style.SetSizeDouble(f.SizeDouble);
  Style.SetColor(cp.Color);
  Style.SetBackColor(cp.BackColor);
  Style.SetFontName(f.Name);
  Style.SetCharset(f.Charset);
  Style.SetCharScale(cp.CharScaleX);
  Style.SetCharSpacing(st->TwipsToUnits(cp.CharSpacingTw));
  Style.SetSubSuperScriptType(static_cast<TLMSubSuperScriptType>(cp.SScriptType));
  Style.SetVShift(VShiftPercent(cp));
  Style.SetStyleEx(RunStyleEx(cp));
  Style.SetUnderlineType(static_cast<TLMUnderlineType>(cp.UnderlineType));
  Style.SetUnderlineColor(cp.UnderlineColor);
  // Starts from the options already there and adds to them; a run that is not hidden does not
  // clear the flag, so the style passed in should be a fresh one.
  TLMTextOptions options = Style.GetOptions();
  if (cp.Hidden) options.Include(lmteoHidden);
  Style.SetOptions(options);
  // For a style template filling ends here: it keeps the RTF direction as given and receives no
  // protection and no template ids.
  if (!ForDocument) {
    Style.SetBiDiMode(static_cast<TLMBiDiMode>(cp.BiDiMode));
    if (StyleComparer) StyleComparer->AssignFromRTF(Style, cp);
    return;
  }
  if (CurrentLMData->GetBiDiMode() != lmbdUnspecified) Style.SetBiDiMode(f.BiDiMode);
  // Called before the template steps, so that the values the comparer sets are in place when the
  // differences from a template are worked out.
  if (StyleComparer) StyleComparer->AssignFromRTF(Style, cp);
  if (Protected) Style.SetProtection(Protection(true));
  if (FStyleTemplateMap) {
    TLMStyleTemplate* T = RTFTemplateOf(cp.StyleSheetIndex);
    if (T) {
      // The second map exists when the RTF templates were read into a collection of their own and
      // merged into the document's. T is then the RTF's template and D the document's counterpart,
      // which can be null.
      if (FStyleTemplateToTemplateMap) {
        TLMStyleTemplate* D = DocumentTemplateOf(cp.StyleSheetIndex);
        // With source formatting the look stays as the RTF gives it and the style is merely tied
        // to D. Otherwise the differences from T are recorded first and D is applied afterwards;
        // in the reverse order the differences would be measured on a style D had already changed.
        if (LMData->StyleTemplateInsertMode() == lmstimUseSourceFormatting) {
          if (D) Style.SetStyleTemplateId(D->GetId());
        } else if (auto* fi = dynamic_cast<TFontInfo*>(&Style)) {
          TLMStyleTemplate::UpdateModifiedTextStyleProperties(T, *fi, FRTFParaStyleTemplate);
          TLMStyleTemplate::ApplyToTextStyle(D, Style, FParaStyleTemplate);
        }
      } else {
        Style.SetStyleTemplateId(T->GetId());
      }
    } else if (FStyleTemplateToTemplateMap && LMData->StyleTemplateInsertMode() == lmstimUseTargetFormatting) {
      if (auto* fi = dynamic_cast<TFontInfo*>(&Style)) {
        TLMStyleTemplate::UpdateModifiedTextStyleProperties(nullptr, *fi, FRTFParaStyleTemplate);
        TLMStyleTemplate::ApplyToTextStyle(nullptr, Style, FParaStyleTemplate);
      }
    }
  } else {
    // No map means that templates do not come from the RTF. Then a hyperlink takes the template
    // named Hyperlink, if the document has one.
    if (!CurrentLMData->UseStyleTemplates()) return;
    if (Jump)
      if (TLMStyleTemplate* h = st->GetStyleTemplates().FindItemByName(L"Hyperlink"))
        Style.SetStyleTemplateId(h->GetId());
  }
  // Ties the text style to the template of its paragraph, so the same run formatting can need one
  // text style for each paragraph template.
  if (ParaNo >= 0) Style.SetParaStyleTemplateId(st->GetParaStyles().Items(ParaNo)->GetStyleTemplateId());
}

// ---- Paragraph styles -----------------------------------------------------------------------

namespace {

// Filling and the exact search both get their lengths here. If one of them computed a length by
// itself, a style just added would not be found again.
TParaLengths ParaLengthsOf(const TLMStyle& st, const TLMRTFParaProperties& pp, const TParaBorder& b,
                           bool markerPlaced, int32_t markerFirstIndent) {
  auto TTU = [&](int32_t tw) { return st.TwipsToUnits(BoundedTwips(tw)); };
  TParaLengths l;
  l.Left = TTU(pp.LeftIndentTw);
  l.Right = TTU(pp.RightIndentTw);
  // The marker's first indent is already in style units and replaces the RTF one without
  // conversion.
  l.First = markerPlaced ? markerFirstIndent : TTU(pp.FirstIndentTw);
  // Negative spacing becomes 0 before the border may raise it.
  l.Before = std::max(TTU(pp.SpaceBeforeTw), 0);
  l.After = std::max(TTU(pp.SpaceAfterTw), 0);
  if (b.Any) {
    // The indents and spacing must hold the border's offset and its thickness less one unit. With
    // a double border of W 3 and Internal 5 the room is 11 - 1 = 10; an offset of 4 raises a left
    // indent of 10 to 14 and leaves one of 20 alone.
    const int64_t room = BorderRoom(b.Look) - 1;
    auto raise = [&](int32_t& v, int32_t offset) {
      v = static_cast<int32_t>(std::max<int64_t>(v, std::clamp<int64_t>(offset + room, -10000000, 10000000)));
    };
    raise(l.Left, b.Offsets[rtf_side_Left]);
    raise(l.Right, b.Offsets[rtf_side_Right]);
    raise(l.Before, b.Offsets[rtf_side_Top]);
    raise(l.After, b.Offsets[rtf_side_Bottom]);
  }
  return l;
}

}  // namespace

// Writes an RTF paragraph's look into a style. ForDocument is false for style templates and for
// the line spacing probe of FindEqualParaStyle; marker indents, direction rules and template ids
// then stay out. Tabs are added without clearing, so P should be new.
void TLMRTFBuilder::FillParaStyle(TCustomLMParaInfo& P, const TLMRTFParaProperties& pp, bool ForDocument) {
  TLMStyle& st = *Style();
  const TParaBorder b = ConvertParaBorder(st, pp);
  P.SetAlignment(ParaAlignmentOf(pp));
  P.SetLastLineAlignment(pp.Alignment == rtf_al_Distribute ? lmllaJustify : lmllaDefault);
  // A list marker's indent belongs to a paragraph in the document; a style template takes the
  // indent its sheet entry gives.
  const TParaLengths l = ParaLengthsOf(st, pp, b, ForDocument && LastMarkerIndex >= 0, LastMarkerFirstIndent);
  P.SetFirstIndent(l.First);
  P.SetLeftIndent(l.Left);
  P.SetRightIndent(l.Right);
  P.SetSpaceBefore(l.Before);
  P.SetSpaceAfter(l.After);
  P.SetOutlineLevel(pp.OutlineLevel);
  P.SetBiDiMode(ForDocument ? ParaBiDiOf(pp) : static_cast<TLMBiDiMode>(pp.BiDiMode));
  // Multiple spacing counts in 240ths of a line: 360 gives 360 * 100 / 240 = 150 percent. The
  // product is made in 64 bits, as it could overflow 32.
  if (pp.LineSpacingMulti) {
    P.SetLineSpacingType(lmlsPercent);
    P.SetLineSpacing(static_cast<int32_t>(std::clamp<int64_t>(int64_t{pp.LineSpacing} * 100 / 240, -1000000, 1000000)));
  } else if (pp.LineSpacing < 1) {
    const int32_t exact = st.TwipsToUnits(std::clamp(-pp.LineSpacing, 0, 10000000));
    // A height of at most three pixels becomes 100 percent; this includes 0, which stands for no
    // given spacing here.
    if (std::abs(static_cast<double>(-pp.LineSpacing)) * PixelsPerTwip <= 3) {
      P.SetLineSpacingType(lmlsPercent);
      P.SetLineSpacing(100);
    } else {
      P.SetLineSpacingType(lmlsLineHeightExact);
      P.SetLineSpacing(exact);
    }
  } else {
    // A positive value that is not a multiple is the least height of a line, in twips.
    P.SetLineSpacingType(lmlsLineHeightAtLeast);
    P.SetLineSpacing(st.TwipsToUnits(std::min(pp.LineSpacing, 10000000)));
  }
  P.GetBackground().SetColor(pp.Color);
  TLMParaOptions options = P.GetOptions();
  if (pp.KeepLinesTogether) options.Include(lmpaoKeepLinesTogether);
  if (pp.KeepWithNext) options.Include(lmpaoKeepWithNext);
  P.SetOptions(options);
  if (pp.HasTabs()) {
    for (const TLMRTFTab& t : *pp.Tabs.Get()) {
      TLMTabInfo* tab = P.GetTabs().Add();
      tab->SetPosition(st.TwipsToUnits(std::clamp(t.PositionTW, 0, 10000000)));
      tab->SetLeader(LeaderText(t.Leader));
      tab->SetAlign(TabAlign(t.Align));
    }
  }
  if (b.Any) {
    TLMBorder& border = P.GetBorder();
    border.SetStyle(b.Look.Style);
    border.SetWidth(b.Look.Width);
    border.SetInternalWidth(b.Look.Internal);
    border.SetColor(b.Color);
    // The background gets the same offsets as the border, so that the fill reaches as far as the
    // border does. The exact search checks both sets.
    for (int s = 0; s < 4; ++s) {
      border.GetVisibleBorders().SetSide(RectSide(s), b.Visible[s]);
      border.GetBorderOffsets().SetSide(RectSide(s), b.Offsets[s]);
      P.GetBackground().GetBorderOffsets().SetSide(RectSide(s), b.Offsets[s]);
    }
  }
  // Leaving here keeps the two template pointers untouched: a probe or a template filled between a
  // paragraph and its runs does not disturb what FillTextStyle reads.
  if (!ForDocument) return;
  auto* doc = dynamic_cast<TParaInfo*>(&P);
  if (doc) doc->SetStandard(false);
  // Cleared for each document paragraph, so that runs never use the templates of the one before.
  FRTFParaStyleTemplate = FParaStyleTemplate = nullptr;
  const TLMStyleTemplateCollection& docTemplates = st.GetStyleTemplates();
  if (FStyleTemplateMap) {
    if (TLMStyleTemplate* T = RTFTemplateOf(pp.StyleSheetIndex)) {
      if (FStyleTemplateToTemplateMap) {
        FRTFParaStyleTemplate = T;
        FParaStyleTemplate = DocumentTemplateOf(pp.StyleSheetIndex);
        if (LMData->StyleTemplateInsertMode() == lmstimUseSourceFormatting) {
          if (FParaStyleTemplate) P.SetStyleTemplateId(FParaStyleTemplate->GetId());
        } else if (doc) {
          TLMStyleTemplate::UpdateModifiedParaStyleProperties(T, *doc);
          TLMStyleTemplate::ApplyToParaStyle(FParaStyleTemplate, P);
        }
      } else {
        // Without a second map the RTF's templates are the document's own, so the id can be stored
        // as it is.
        P.SetStyleTemplateId(T->GetId());
        FParaStyleTemplate = T;
      }
    }
    // Reached when the sheet entry led to no document template: the paragraph then falls back to
    // Normal on both sides. For target formatting the differences from the RTF's Normal are taken
    // before the document's Normal is applied, as above.
    if (P.GetStyleTemplateId() <= 0 && !FParaStyleTemplate) {
      FRTFParaStyleTemplate = FRTFStyleTemplates ? FRTFStyleTemplates->GetNormalStyleTemplate() : nullptr;
      FParaStyleTemplate = docTemplates.GetNormalStyleTemplate();
      if (FStyleTemplateToTemplateMap && LMData->StyleTemplateInsertMode() == lmstimUseTargetFormatting) {
        if (doc) {
          TLMStyleTemplate::UpdateModifiedParaStyleProperties(FRTFParaStyleTemplate, *doc);
          TLMStyleTemplate::ApplyToParaStyle(FParaStyleTemplate, P);
        }
      } else if (FParaStyleTemplate) {
        P.SetStyleTemplateId(FParaStyleTemplate->GetId());
      }
    }
  } else if (CurrentLMData->UseStyleTemplates()) {
    if (TLMStyleTemplate* normal = docTemplates.GetNormalStyleTemplate()) P.SetStyleTemplateId(normal->GetId());
  }
}

// Works like GetCurrentTextStyleNo: two modes that choose, one that finds or adds. The template
// branch compares a fully filled scratch style, because FindEqualParaStyle does not look at
// template ids.
int32_t TLMRTFBuilder::GetCurrentParaNo() {
  switch (ParaStyleMode) {
    case lmrsUseSpecified:
      return GetParaStyleNo();
    case lmrsUseClosest:
      return FindClosestParaStyle();
    default:
      break;
  }
  TLMStyle* st = Style();
  TParaInfos& styles = st->GetParaStyles();
  const TLMRTFParaProperties& pp = Reader->RTFState().ParaProps;
  if (CurrentLMData->UseStyleTemplates()) {
    std::unique_ptr<TParaInfo> temp(static_cast<TParaInfo*>(st->GetParaStyleClass()->NewItem(nullptr)));
    FillParaStyle(*temp, pp, true);
    // The flag is false because filling for the document has already cleared the standard mark.
    return FindOrAddEqualParaStyle(*temp, false);
  }
  const int32_t found = FindEqualParaStyle();
  if (found >= 0) return found;
  TParaInfo* added = styles.Add();
  FillParaStyle(*added, pp, true);
  CurrentLMData->AfterAddStyle(added);
  return styles.Count() - 1;
}

int32_t TLMRTFBuilder::GetTableParaNo(TLMAlignment Alignment, int32_t LeftIndentTw) {
  // Tables at the margin, aligned left, are the common case: their style is looked up once a read.
  const bool plain = Alignment == lmaLeft && LeftIndentTw == 0;
  // Header and footer targets may have style sheets of their own.
  if (FEmptyParaStyle != Style()) FEmptyPara = -1;
  FEmptyParaStyle = Style();
  if (plain && FEmptyPara >= 0) return FEmptyPara;
  // Style 0 serves in the closest mode: a table does not start a search there.
  int32_t no = 0;
  if (ParaStyleMode == lmrsUseSpecified) no = GetParaStyleNo();
  else if (ParaStyleMode == lmrsAddIfNeeded) no = FindOrAddTableParaStyle(Alignment, LeftIndentTw);
  // Only the plain case is remembered; another alignment or indent goes through the index each
  // time.
  if (plain) FEmptyPara = no;
  return no;
}

int32_t TLMRTFBuilder::FindOrAddTableParaStyle(TLMAlignment Alignment, int32_t LeftIndentTw) {
  TLMStyle* st = Style();
  TParaInfos& styles = st->GetParaStyles();
  const TParaInfo& first = *styles.Items(0);
  // Style 0 is taken if its indents and alignment fit, whatever its other properties are. The copy
  // made below inherits those same properties, so both ways give a table the same spacing and
  // borders.
  if (st->GetAsTwips(first.GetLeftIndent()) == LeftIndentTw && first.GetRightIndent() == 0 &&
      first.GetFirstIndent() == 0 && first.GetAlignment() == Alignment)
    return 0;
  std::unique_ptr<TParaInfo> temp(static_cast<TParaInfo*>(st->GetParaStyleClass()->NewItem(nullptr)));
  temp->Assign(&first);
  temp->SetLeftIndent(st->TwipsToUnits(BoundedTwips(LeftIndentTw)));
  temp->SetRightIndent(0);
  temp->SetFirstIndent(0);
  temp->SetAlignment(Alignment);
  temp->SetStandard(false);
  if (CurrentLMData->UseStyleTemplates())
    if (TLMStyleTemplate* normal = st->GetStyleTemplates().GetNormalStyleTemplate())
      temp->SetStyleTemplateId(normal->GetId());
  return FindOrAddEqualParaStyle(*temp, true);
}

// Returns the number of a style equal to the probe, adding a copy if there is none. The probe
// stays the caller's. NotStandard affects an added style only; a style that was found is not
// changed.
int32_t TLMRTFBuilder::FindOrAddEqualParaStyle(const TParaInfo& Probe, bool NotStandard) {
  TParaInfos& styles = Style()->GetParaStyles();
  // Through the index: a read of many paragraphs or tables at many indents does not walk every
  // style each time.
  UpdateParaIndex();
  const uint64_t key = ParaKey(Probe.GetAlignment(), Probe.GetLeftIndent(), Probe.GetRightIndent(),
                               Probe.GetFirstIndent(), Probe.GetSpaceBefore(), Probe.GetSpaceAfter());
  const int best = FParaIndex.First(key, [&](int i) { return styles.Items(i)->IsEqual(Probe, {}); });
  if (best >= 0) return best;
  TParaInfo* added = styles.Add();
  added->Assign(&Probe);
  if (NotStandard) added->SetStandard(false);
  CurrentLMData->AfterAddStyle(added);
  return styles.Count() - 1;
}

// Looks for the style that FillParaStyle would make for a document without templates. Lengths,
// alignment, direction and border come from the same helpers, so both sides round and clamp alike.
int32_t TLMRTFBuilder::FindEqualParaStyle() {
  TLMStyle& st = *Style();
  TParaInfos& styles = st.GetParaStyles();
  const TLMRTFParaProperties& pp = Reader->RTFState().ParaProps;
  const TParaBorder b = ConvertParaBorder(st, pp);
  const TParaLengths l = ParaLengthsOf(st, pp, b, LastMarkerIndex >= 0, LastMarkerFirstIndent);
  const TLMBiDiMode bidi = ParaBiDiOf(pp);
  // Line spacing as filling stores it, so that the style just added is found again.
  std::unique_ptr<TParaInfo> probe(static_cast<TParaInfo*>(st.GetParaStyleClass()->NewItem(nullptr)));
  {
    // The other properties stay at their defaults, so the probe gives just the line spacing type
    // and value, including the rule that turns tiny heights into 100 percent.
    TLMRTFParaProperties lineOnly;
    lineOnly.LineSpacing = pp.LineSpacing;
    lineOnly.LineSpacingMulti = pp.LineSpacingMulti;
    FillParaStyle(*probe, lineOnly, false);
  }
  const TLMAlignment alignment = ParaAlignmentOf(pp);
  const TLMLastLineAlignment lastLine = pp.Alignment == rtf_al_Distribute ? lmllaJustify : lmllaDefault;
  UpdateParaIndex();
  return FParaIndex.First(ParaKey(alignment, l.Left, l.Right, l.First, l.Before, l.After), [&](int i) {
    const TParaInfo& p = *styles.Items(i);
    const TLMParaOptions opts = p.GetOptions();
    // The four options from no wrap to no returns have no RTF counterpart in filling, so a style
    // that carries one of them is refused even if it looks the same.
    if (p.GetAlignment() != alignment || p.GetLeftIndent() != l.Left || p.GetRightIndent() != l.Right ||
        p.GetFirstIndent() != l.First || p.GetSpaceBefore() != l.Before || p.GetSpaceAfter() != l.After ||
        p.GetOutlineLevel() != pp.OutlineLevel || p.GetBackground().GetColor() != pp.Color ||
        p.GetBiDiMode() != bidi || opts.Contains(lmpaoNoWrap) || opts.Contains(lmpaoReadOnly) ||
        opts.Contains(lmpaoStyleProtect) || opts.Contains(lmpaoDoNotWantReturns) ||
        opts.Contains(lmpaoKeepLinesTogether) != pp.KeepLinesTogether ||
        opts.Contains(lmpaoKeepWithNext) != pp.KeepWithNext ||
        p.GetLineSpacingType() != probe->GetLineSpacingType() || p.GetLineSpacing() != probe->GetLineSpacing() ||
        p.GetLastLineAlignment() != lastLine)
      return false;
    const TLMTabInfos& tabs = p.GetTabs();
    bool tabsEqual = true;
    // With a positive SpacesInTab the tab stops are left out of the comparison, so styles that
    // differ in tabs alone count as equal.
    if (Style()->GetSpacesInTab() <= 0) {
      const size_t n = pp.HasTabs() ? pp.Tabs.Get()->size() : 0;
      tabsEqual = static_cast<size_t>(tabs.Count()) == n;
      for (size_t k = 0; tabsEqual && k < n; ++k) {
        const TLMRTFTab& t = (*pp.Tabs.Get())[k];
        const TLMTabInfo& s = *tabs.Items(static_cast<int>(k));
        tabsEqual = s.GetPosition() == st.TwipsToUnits(std::clamp(t.PositionTW, 0, 10000000)) &&
                    s.GetAlign() == TabAlign(t.Align) && s.GetLeader() == LeaderText(t.Leader);
      }
    }
    if (!tabsEqual) return false;
    const TLMBorder& border = p.GetBorder();
    bool borderEqual;
    if (!b.Any) {
      borderEqual = border.GetStyle() == lmbNone;
    } else {
      // The gap is not compared for a single line, where it has no effect. Hidden sides are still
      // compared by offset, since filling stores those too.
      borderEqual = border.GetStyle() == b.Look.Style && border.GetWidth() == b.Look.Width &&
                    (b.Look.Style == lmbSingle || border.GetInternalWidth() == b.Look.Internal) &&
                    border.GetColor() == b.Color;
      for (int s = 0; borderEqual && s < 4; ++s)
        borderEqual = border.GetVisibleBorders().GetSide(RectSide(s)) == b.Visible[s] &&
                      border.GetBorderOffsets().GetSide(RectSide(s)) == b.Offsets[s] &&
                      p.GetBackground().GetBorderOffsets().GetSide(RectSide(s)) == b.Offsets[s];
    }
    return borderEqual;
  });
}

// Scores paragraph styles as FindClosestTextStyle scores text styles: refused ones are skipped,
// ties go to the lower number, and style 0 is the fallback. Lengths are compared in twips, not in
// style units.
int32_t TLMRTFBuilder::FindClosestParaStyle() {
  TLMStyle& st = *Style();
  TParaInfos& styles = st.GetParaStyles();
  const TLMRTFParaProperties& pp = Reader->RTFState().ParaProps;
  const bool docBiDi = CurrentLMData->GetBiDiMode() != lmbdUnspecified;
  const TLMBiDiMode bidi = ParaBiDiOf(pp);
  const TLMAlignment alignment = ParaAlignmentOf(pp);
  const bool hasBorder = pp.HasBorder();
  // A percentage for multiple spacing, otherwise twips with the RTF sign, where a negative value
  // means exact.
  const int64_t V = pp.LineSpacingMulti ? int64_t{pp.LineSpacing} * 100 / 240 : pp.LineSpacing;
  auto W = [](int64_t a, int64_t b, int32_t w) {
    // Limits both values to half the int32 range, so that their difference still fits: 1073741823
    // + 1073741824 = 2147483647.
    return GetIntegerSimilarityWeight(static_cast<int32_t>(std::clamp<int64_t>(a, INT32_MIN / 2, INT32_MAX / 2)),
                                      static_cast<int32_t>(std::clamp<int64_t>(b, INT32_MIN / 2, INT32_MAX / 2)), w);
  };
  int64_t bestScore = 0;
  int32_t best = 0;
  for (int i = 0; i < styles.Count(); ++i) {
    if (!AllowUseStyle(i, false)) continue;
    const TParaInfo& p = *styles.Items(i);
    // A style's indents and spacing include its border, as ParaLengthsOf makes them, while the RTF
    // lengths do not. The style's border width is therefore added to the RTF side before they are
    // compared.
    const int64_t BW = st.GetAsTwips(p.GetBorder().GetTotalWidth());
    int64_t score = 0;
    if (p.GetAlignment() == alignment) {
      score += 50000;
      if ((pp.Alignment == rtf_al_Justify && p.GetLastLineAlignment() == lmllaDefault) ||
          (pp.Alignment == rtf_al_Distribute && p.GetLastLineAlignment() == lmllaJustify))
        score += 16666;
    }
    if ((docBiDi || bidi != lmbdUnspecified) && p.GetBiDiMode() == bidi) score += 10000;
    const TLMParaOptions opts = p.GetOptions();
    // These options change how a paragraph behaves, so the penalty outweighs a match in alignment
    // and outline level together with little else.
    if (opts.Contains(lmpaoNoWrap) || opts.Contains(lmpaoReadOnly) || opts.Contains(lmpaoStyleProtect) ||
        opts.Contains(lmpaoDoNotWantReturns))
      score -= 100000;
    score += W(pp.LeftIndentTw + BW, st.GetAsTwips(p.GetLeftIndent()), 66);
    score += W(pp.RightIndentTw + BW, st.GetAsTwips(p.GetRightIndent()), 66);
    score += W(pp.FirstIndentTw, st.GetAsTwips(p.GetFirstIndent()), 66);
    score += W(pp.SpaceBeforeTw + BW, st.GetAsTwips(p.GetSpaceBefore()), 66);
    score += W(pp.SpaceAfterTw + BW, st.GetAsTwips(p.GetSpaceAfter()), 66);
    if (p.GetOutlineLevel() == pp.OutlineLevel) score += 50000;
    score += GetColorSimilarityWeight(p.GetBackground().GetColor(), pp.Color, 10000, 50000);
    if (opts.Contains(lmpaoKeepLinesTogether) == pp.KeepLinesTogether) score += 500;
    if (opts.Contains(lmpaoKeepWithNext) == pp.KeepWithNext) score += 500;
    // A percentage and a height cannot be compared and cost 20000. Exact against at least costs
    // 15000, so it is still the better of two misfits. A V of 0 fits both kinds of height and is
    // compared by amount.
    switch (p.GetLineSpacingType()) {
      case lmlsPercent:
        score += pp.LineSpacingMulti ? W(V, p.GetLineSpacing(), 5000) : -20000;
        break;
      case lmlsLineHeightAtLeast:
        score += pp.LineSpacingMulti ? -20000 : V < 0 ? -15000 : W(V, st.GetAsTwips(p.GetLineSpacing()), 333);
        break;
      case lmlsLineHeightExact:
        score += pp.LineSpacingMulti ? -20000 : V > 0 ? -15000 : W(-V, st.GetAsTwips(p.GetLineSpacing()), 333);
        break;
      default:
        score -= 20000;
        break;
    }
    if (!hasBorder) {
      if (p.GetBorder().GetStyle() == lmbNone) score += 20000;
    } else {
      const TLMRTFParaBorder& border = *pp.Border.Get();
      for (int s = 0; s < 4; ++s) {
        const TLMRTFBorderSide* side = border.FindSide(static_cast<TLMRTFSide>(s));
        const int32_t space = side ? side->SpaceTw : 0;
        score += W(space, st.GetAsTwips(p.GetBorder().GetBorderOffsets().GetSide(RectSide(s))), 66);
        score += W(space, st.GetAsTwips(p.GetBackground().GetBorderOffsets().GetSide(RectSide(s))), 66);
      }
      for (int s = 0; s < 4; ++s) {
        const TLMRTFBorderSide* side = border.FindSide(static_cast<TLMRTFSide>(s));
        const bool visible = p.GetBorder().GetVisibleBorders().GetSide(RectSide(s));
        if (side && side->BorderType != rtf_brdr_None) {
          if (p.GetBorder().GetStyle() != lmbNone && visible) {
            // Here the sides are converted one by one and scored separately, whereas filling takes
            // a single deciding side. A style that fits three sides thus beats one that fits two.
            const TBorderConv c = ConvertBorderSide(st, side->BorderType, side->WidthTw,
                                                    s == rtf_side_Right || s == rtf_side_Bottom);
            score += 5000 + W(c.Width, p.GetBorder().GetWidth(), 66) +
                     W(c.Internal, p.GetBorder().GetInternalWidth(), 1000) +
                     GetColorSimilarityWeight(p.GetBorder().GetColor(), side->Color, 3333, 3000);
            if (c.Style == p.GetBorder().GetStyle()) score += 1000;
          }
        } else if (p.GetBorder().GetStyle() == lmbNone || !visible) {
          score += 20000;
        }
      }
    }
    if (st.GetSpacesInTab() <= 0) {
      const int rtfCount = pp.HasTabs() ? static_cast<int>(pp.Tabs.Get()->size()) : 0;
      const int styleCount = p.GetTabs().Count();
      const int n = std::min(rtfCount, styleCount);
      for (int k = 0; k < n; ++k) {
        const TLMRTFTab& t = (*pp.Tabs.Get())[static_cast<size_t>(k)];
        const TLMTabInfo& s = *p.GetTabs().Items(k);
        score += W(t.PositionTW, st.GetAsTwips(s.GetPosition()), 13);
        if (s.GetAlign() == TabAlign(t.Align)) score += 100;
        if (s.GetLeader() == LeaderText(t.Leader)) score += 50;
      }
      // Costs 400 for each tab that one side has more than the other: 3 RTF tabs against 5 in the
      // style give 2400 - 2000 - 1200 = -800, and equal counts give 0.
      score += int64_t{n} * 800 - int64_t{styleCount} * 400 - int64_t{rtfCount} * 400;
    }
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  // The one way in which the closest mode can still add a style, for a right-to-left paragraph.
  return WithParaBiDi(best, pp);
}

int32_t TLMRTFBuilder::WithParaBiDi(int32_t ParaNo, const TLMRTFParaProperties& pp) {
  // A right-to-left paragraph stays one even where no style of the sheet is: its direction is
  // part of its text (the side its neutral characters stand on), not a nuance of its look.
  const TLMBiDiMode bidi = ParaBiDiOf(pp);
  const TParaInfo& found = *Style()->GetParaStyles().Items(ParaNo);
  // Only a missing right-to-left direction leads to a new style; any other difference in direction
  // is accepted as found.
  if (bidi != lmbdRightToLeft || found.GetBiDiMode() == bidi) return ParaNo;
  std::unique_ptr<TParaInfo> temp(static_cast<TParaInfo*>(Style()->GetParaStyleClass()->NewItem(nullptr)));
  temp->Assign(&found);
  temp->SetBiDiMode(bidi);
  // An alignment given in the RTF was already weighed in the search, so the found style's own
  // stays. One not given follows the direction and becomes right.
  if (!pp.AlignmentGiven) temp->SetAlignment(ParaAlignmentOf(pp));
  return FindOrAddEqualParaStyle(*temp, true);
}

TLMBiDiMode TLMRTFBuilder::ParaBiDiOf(const TLMRTFParaProperties& pp) const {
  // In a document without a direction every paragraph runs left to right already; a
  // right-to-left one is kept whatever the document says.
  if (CurrentLMData->GetBiDiMode() != lmbdUnspecified || pp.BiDiMode == rtf_bidi_RTL)
    return static_cast<TLMBiDiMode>(pp.BiDiMode);
  return lmbdUnspecified;
}

TLMAlignment TLMRTFBuilder::ParaAlignmentOf(const TLMRTFParaProperties& pp) const {
  // A paragraph that names no alignment starts at its own side.
  if (!pp.AlignmentGiven && pp.BiDiMode == rtf_bidi_RTL) return lmaRight;
  return static_cast<TLMAlignment>(pp.Alignment);
}

// ---- Style templates ------------------------------------------------------------------------

TLMStyleTemplate* TLMRTFBuilder::RTFTemplateOf(int32_t StyleSheetIndex) const {
  // Gives null for an index outside the sheet and, further down, for an entry mapped to -1, so
  // callers need no tests of their own beyond null.
  if (!FStyleTemplateMap || StyleSheetIndex < 0 || StyleSheetIndex >= FStyleTemplateMap->Count()) return nullptr;
  const int32_t t = FStyleTemplateMap->Get(StyleSheetIndex);
  // The separate collection exists after a merge; otherwise the map's numbers refer to the
  // document's templates.
  const TLMStyleTemplateCollection& c =
      FRTFStyleTemplates ? *FRTFStyleTemplates : Style()->GetStyleTemplates();
  return t >= 0 && t < c.Count() ? c.Items(t) : nullptr;
}

TLMStyleTemplate* TLMRTFBuilder::DocumentTemplateOf(int32_t StyleSheetIndex) const {
  if (!FStyleTemplateToTemplateMap || !FStyleTemplateMap || StyleSheetIndex < 0 ||
      StyleSheetIndex >= FStyleTemplateMap->Count())
    return nullptr;
  // Two steps: sheet entry to RTF template, then to document template. If entry 4 maps to template
  // 2 and template 2 was merged as number 7, the result is item 7.
  const int32_t t = FStyleTemplateMap->Get(StyleSheetIndex);
  if (t < 0 || t >= FStyleTemplateToTemplateMap->Count()) return nullptr;
  const int32_t d = FStyleTemplateToTemplateMap->Get(t);
  const TLMStyleTemplateCollection& c = Style()->GetStyleTemplates();
  return d >= 0 && d < c.Count() ? c.Items(d) : nullptr;
}

// Builds the templates in several passes, because links, parents and next styles may point to
// later entries. FStyleTemplateMap must exist already. It gets one number per sheet entry, -1
// where the entry has no template.
void TLMRTFBuilder::ReadRTFTemplates(TLMStyleTemplateCollection& Collection) {
  TLMRTFStyleSheet& sheet = Reader->StyleSheet();
  Collection.Clear();
  FStyleTemplateMap->Clear();
  const int n = sheet.Count();
  for (int i = 0; i < n; ++i) FStyleTemplateMap->Add(-1);
  for (int i = 0; i < n; ++i) {
    TLMRTFStyleSheetEntry& e = sheet[i];
    const bool para = e.StyleType == rtf_sst_Par;
    // A character style linked to a paragraph style gets no template of its own: the pair becomes
    // one template for paragraph and text.
    const bool linkedChar = e.StyleType == rtf_sst_Char && e.LinkIndex >= 0 && e.LinkIndex < n &&
                            sheet[e.LinkIndex].StyleType == rtf_sst_Par;
    // The default character font says nothing about the look, so it gets no template and runs that
    // name it count as having none.
    const bool charStyle = e.StyleType == rtf_sst_Char && !linkedChar && e.Name != L"Default Paragraph Font";
    if (!para && !charStyle) continue;
    TLMStyleTemplate* t = Collection.Add();
    t->SetName(e.Name.empty() ? Collection.GetUniqueName(t) : Collection.MakeNameUnique(e.Name));
    t->SetQuickAccess(e.QuickAccess);
    const bool linked = para && e.LinkIndex >= 0 && e.LinkIndex < n && sheet[e.LinkIndex].StyleType == rtf_sst_Char;
    t->SetKind(para ? (linked ? lmstkParaText : lmstkPara) : lmstkText);
    FillTextStyle(*t->GetTextStyle(), *e.CharProps, false, false, false, -1, false);
    if (para) FillParaStyle(*t->GetParaStyle(), e.ParaProps, false);
    FStyleTemplateMap->Put(i, Collection.Count() - 1);
  }
  // Runs after all paragraph templates have their numbers, since a character style may stand
  // before the paragraph style it is linked to.
  for (int i = 0; i < n; ++i) {
    TLMRTFStyleSheetEntry& e = sheet[i];
    if (e.StyleType == rtf_sst_Char && e.LinkIndex >= 0 && e.LinkIndex < n &&
        sheet[e.LinkIndex].StyleType == rtf_sst_Par)
      FStyleTemplateMap->Put(i, FStyleTemplateMap->Get(e.LinkIndex));
  }
  // Parents by template index, to drop a link that would close a cycle.
  std::vector<int32_t> parentOf(static_cast<size_t>(Collection.Count()), -1);
  for (int i = 0; i < n; ++i) {
    const int32_t ti = FStyleTemplateMap->Get(i);
    if (ti < 0) continue;
    TLMRTFStyleSheetEntry& e = sheet[i];
    TLMStyleTemplate* t = Collection.Items(ti);
    if (e.BasedOnIndex >= 0 && e.BasedOnIndex < n) {
      // The parent can turn out to be the template itself, when a style is based on its linked
      // partner; such a link is skipped.
      const int32_t pi = FStyleTemplateMap->Get(e.BasedOnIndex);
      // A link that would close a cycle of parents is dropped.
      if (pi >= 0 && pi != ti) {
        TLMStyleTemplate* parent = Collection.Items(pi);
        bool cycle = false;
        // Climbs from the proposed parent and looks for ti on the way. If A is based on B and B on
        // A, A gets its parent first; for B the climb goes from A to B and the link is dropped.
        // The step count bounds the loop.
        for (int32_t a = pi, steps = 0; a >= 0 && !cycle && steps <= Collection.Count(); a = parentOf[static_cast<size_t>(a)], ++steps)
          cycle = a == ti;
        // Linked entries share a template, so two of them may name a parent for it; the first one
        // in sheet order counts.
        if (!cycle && parentOf[static_cast<size_t>(ti)] < 0) {
          parentOf[static_cast<size_t>(ti)] = pi;
          // Kind first: a text template takes no paragraph-and-text parent.
          if (t->GetKind() == lmstkText && parent->GetKind() == lmstkParaText) t->SetKind(lmstkParaText);
          t->SetParentId(parent->GetId());
        }
      }
    }
    if (e.NextIndex >= 0 && e.NextIndex < n) {
      const int32_t ni = FStyleTemplateMap->Get(e.NextIndex);
      // A style that names itself as the next one stores nothing.
      if (ni >= 0 && ni != ti) t->SetNextId(Collection.Items(ni)->GetId());
    }
  }
  // A separate pass, because the properties a template sets itself are its differences from its
  // parent, so the parent links must be complete.
  for (int i = 0; i < Collection.Count(); ++i) {
    TLMStyleTemplate* t = Collection.Items(i);
    if (TLMStyleTemplate* parent = t->GetParent()) {
      t->ValidTextProperties =
          t->GetTextStyle()->CalculateModifiedProperties(*parent->GetTextStyle(), AllTextStyleProperties);
      t->ValidParaProperties = t->GetKind() == lmstkText
                                   ? TLMParaInfoProperties{}
                                   : t->GetParaStyle()->CalculateModifiedProperties(*parent->GetParaStyle(),
                                                                                    AllParaStyleProperties);
    } else {
      t->ValidTextProperties = t->GetTextStyle()->CalculateModifiedProperties2(AllTextStyleProperties);
      t->ValidParaProperties = t->GetKind() == lmstkText
                                   ? TLMParaInfoProperties{}
                                   : t->GetParaStyle()->CalculateModifiedProperties2(AllParaStyleProperties);
      // A text template without a parent does not claim a size of 12 points (24 half points) or
      // Times New Roman as its own, so these are not forced on the text it is applied to.
      if (t->GetKind() == lmstkText) {
        if (t->GetTextStyle()->GetSizeDouble() == 24) t->ValidTextProperties.Exclude(lmfiSize);
        if (SameText(t->GetTextStyle()->GetFontName(), L"Times New Roman"))
          t->ValidTextProperties.Exclude(lmfiFontName);
      }
    }
  }
}

void TLMRTFBuilder::DoStyleSheet() {
  FRTFParaStyleTemplate = FParaStyleTemplate = nullptr;
  // A later style sheet of the same read: an insertion cannot take it (its templates were
  // merged already and the items read so far refer to them); a load keeps the first one.
  if (FStyleSheetRead) {
    if (InsertFlag) RaiseLMError(TLMMessage::SingleRTFStyleSheet);
    return;
  }
  // Set before the reading starts, so a later style sheet in this read is caught by the test
  // above.
  FStyleSheetRead = true;
  TLMStyle* st = LMData->GetLMStyle();
  // A style sheet that comes after items (damaged or hand-made files) is taken as an inserted
  // one: its templates are merged and the styles those items refer to stay.
  if (InsertFlag || FStylesInUse) {
    FRTFStyleTemplates = std::make_unique<TLMStyleTemplateCollection>(nullptr);
    ReadRTFTemplates(*FRTFStyleTemplates);
    FStyleTemplateToTemplateMap = std::make_unique<TLMIntegerList>();
    // Receives, for each RTF template, the number of its counterpart in the document;
    // DocumentTemplateOf reads this list later. The RTF collection is kept because filling
    // compares runs and paragraphs with it.
    st->GetStyleTemplates().MergeWith(*FRTFStyleTemplates, FStyleTemplateToTemplateMap.get());
    return;
  }
  TLMStyleTemplateCollection& templates = st->GetStyleTemplates();
  // Must come before the styles are cleared: filling a template reads text style 0 for its default
  // font and charset.
  ReadRTFTemplates(templates);
  TFontInfos& text = st->GetTextStyles();
  TParaInfos& paras = st->GetParaStyles();
  // The Unicode flag of style 0 is carried over the clearing, as the RTF templates do not hold it.
  const bool unicode = text.Count() > 0 && text.Items(0)->GetUnicode();
  // Possible only because no item refers to a style yet; with FStylesInUse set the branch above
  // was taken. One style of each kind is added again at once, since other methods read number 0
  // without a test.
  text.Clear();
  paras.Clear();
  TFontInfo* t0 = text.Add();
  t0->SetUnicode(unicode);
  TParaInfo* p0 = paras.Add();
  if (TLMStyleTemplate* normal = templates.GetNormalStyleTemplate()) {
    TLMStyleTemplate::ApplyToParaStyle(normal, *p0);
    TLMStyleTemplate::ApplyToTextStyle(nullptr, *t0, normal);
    t0->SetParaStyleTemplateId(normal->GetId());
  }
  LMData->AfterAddStyle(t0);
  LMData->AfterAddStyle(p0);
  for (TCustomLMData* hf : HeaderFooterLMData) {
    if (!hf) continue;
    TLMStyle* hs = hf->GetLMStyle();
    // Headers and footers that share the document's style sheet were handled above. Those with
    // their own get copies of the two new first styles, so number 0 looks the same everywhere.
    if (!hs || hs == st) continue;
    hs->GetTextStyles().Clear();
    hs->GetParaStyles().Clear();
    TFontInfo* ht = hs->GetTextStyles().Add();
    ht->Assign(t0);
    TParaInfo* hp = hs->GetParaStyles().Add();
    hp->Assign(p0);
    hf->AfterAddStyle(ht);
    hf->AfterAddStyle(hp);
  }
  // Needed although UpdateIndex notices a smaller count: with one style before and one after the
  // clearing the count is unchanged, and the old key would stay. The list index is left alone
  // because list styles were not cleared.
  FTextIndex = TStyleIndex();
  FParaIndex = TStyleIndex();
}

}  // namespace lectara
