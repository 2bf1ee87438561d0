// Paragraph styles written as CSS declarations, RTF control words and WordprocessingML
// paragraph properties.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMFuncs.Units.h"
#include "styles/LMStyle.Output.h"
#include "styles/LMStyle.Sheet.h"

namespace lectara {

namespace {

// Four lengths in the style sheet's units, in the order CSS shorthands take them.
struct TCSSBox {
  // Zero until a border or a background sets it; the memberwise comparison decides whether a
  // padding or margin has to be written over the base style's.
  TLMStyleLength Top = 0, Right = 0, Bottom = 0, Left = 0;
  bool operator==(const TCSSBox&) const = default;
};

TCSSBox BoxOf(const TLMRect& r) { return {r.GetTop(), r.GetRight(), r.GetBottom(), r.GetLeft()}; }

// A style without a colour, or a colour without a style, draws nothing and counts as no border.
bool HasBorder(const TCustomLMParaInfo& s) {
  return s.GetBorder().GetStyle() != lmbNone && s.GetBorder().GetColor() != clNone;
}

// The room the border lines take: nothing for a border without colour.
TLMStyleLength TotalBorderWidth(const TCustomLMParaInfo& s) {
  return s.GetBorder().GetColor() == clNone ? 0 : s.GetBorder().GetTotalWidth();
}

// The indents and spacing left outside the padding and the border, none below 0.
TCSSBox MarginsOf(const TCustomLMParaInfo& s, const TCSSBox& padding) {
  // Each result is what remains of the spacing once padding and border are taken out: 20 with
  // padding 5 and border 2 gives 13, while 4 with the same gives -3 and so 0. The subtraction runs
  // in 64 bits, as lengths near the 32-bit limits would overflow.
  const TLMStyleLength t = TotalBorderWidth(s);
  auto m = [t](TLMStyleLength v, TLMStyleLength pad) {
    return SaturateToInt32(std::max<int64_t>(int64_t{v} - pad - t, 0));
  };
  return {m(s.GetSpaceBefore(), padding.Top), m(s.GetRightIndent(), padding.Right),
          m(s.GetSpaceAfter(), padding.Bottom), m(s.GetLeftIndent(), padding.Left)};
}

// 150 percent as "1.50".
TLMAnsiString PercentAsFactor(int32_t percent) {
  char text[32];
  // The precision in "%.2d" pads the remainder to two digits: 105 gives "1.05" and 5 gives "0.05".
  // Without it 105 would come out as "1.5".
  std::snprintf(text, sizeof text, "%d.%.2d", static_cast<int>(percent / 100),
                static_cast<int>(percent % 100));
  return text;
}

// Justified and distributed text share one text-align word; SaveCSSToStream tells them apart with
// text-justify.
const char* AlignmentCSS(TLMAlignment a) {
  switch (a) {
    case lmaRight:
      return "right";
    case lmaCenter:
      return "center";
    case lmaJustify:
    case lmaDistribute:
      return "justify";
    default:
      return "left";
  }
}

// Has an effect on justified text alone, so SaveCSSToStream asks for it just for lmaJustify and
// lmaDistribute.
const char* LastLineAlignmentCSS(TLMLastLineAlignment a) {
  switch (a) {
    case lmllaLeft:
      return "left";
    case lmllaRight:
      return "right";
    case lmllaCenter:
      return "center";
    case lmllaJustify:
      return "justify";
    default:
      return "auto";
  }
}

// Every visible style but the single line becomes "double", so CSS output loses the third line and
// the order of thick and thin lines.
const char* BorderStyleCSS(TLMBorderStyle s) {
  switch (s) {
    case lmbNone:
      return "none";
    case lmbSingle:
      return "solid";
    default:
      return "double";
  }
}

// The leader kinds that RTF and WordprocessingML name, by the leader's first character.
enum class TTabLeader : uint8_t { None, Hyphen, Equals, Underscore, MiddleDot, Dot };

// Only the first character counts, and one without a case of its own, a space for instance, gives
// Dot. The test for an empty leader must come first: leader[0] of an empty string is the
// terminating zero, which would also end up as Dot.
TTabLeader LeaderOf(const TLMTabInfo& tab) {
  const std::wstring& leader = tab.GetLeader();
  if (leader.empty()) return TTabLeader::None;
  switch (leader[0]) {
    case L'-':
      return TTabLeader::Hyphen;
    case L'=':
      return TTabLeader::Equals;
    case L'_':
      return TTabLeader::Underscore;
    case 0x00B7:
      return TTabLeader::MiddleDot;
    default:
      return TTabLeader::Dot;
  }
}

const char* LeaderRTF(TTabLeader l) {
  // Indexed by the value of TTabLeader, so the words must stay in the order of its members. None
  // has an empty word, which lets the RTF writer append the result without a test.
  static constexpr const char* kWords[] = {"",       "\\tlhyph", "\\tleq",
                                           "\\tlul", "\\tlmdot", "\\tldot"};
  return kWords[static_cast<size_t>(l)];
}

const char* LeaderOOXML(TTabLeader l) {
  // Follows the order of TTabLeader as well. The empty word of None would make an empty attribute,
  // so GetOOXMLStr leaves the attribute out for it.
  static constexpr const char* kWords[] = {"", "hyphen", "heavy", "underscore", "middleDot", "dot"};
  return kWords[static_cast<size_t>(l)];
}

// By TLMAlignment.
constexpr const char* kAlignmentRTF[] = {"l", "r", "c", "j", "d"};
constexpr const char* kAlignmentOOXML[] = {"left", "right", "center", "both", "distribute"};
// By TLMTabAlign.
constexpr const char* kTabAlignRTF[] = {"", "\\tqr", "\\tqc"};
// Left has a word here but none in the RTF table, because RTF has no control word for a left tab:
// it is what a tab is without one.
constexpr const char* kTabAlignOOXML[] = {"left", "right", "center"};

template <size_t N>
const char* Word(const char* const (&words)[N], size_t index) {
  // A value beyond the table falls back to its first entry, so an unexpected alignment is written
  // as left rather than read past the array.
  return words[index < N ? index : 0];
}

// The border line words, "s" for single to "tnthmg" for thick outside; the opposite sides of
// the two thick styles take each other's word.
const char* BorderRTF(TLMBorderStyle style, bool oppositeSide) {
  // There is no word for lmbNone: it would come out as a single line, so SaveRTFToStream calls
  // this only after it has ruled that style out.
  switch (style) {
    case lmbDouble:
      return "db";
    case lmbTriple:
      return "triple";
    case lmbThickInside:
      return oppositeSide ? "tnthmg" : "thtnmg";
    case lmbThickOutside:
      return oppositeSide ? "thtnmg" : "tnthmg";
    default:
      return "s";
  }
}

// The w:val of a visible side: the thick styles put their thick line inside or outside,
// which is the first line on top and left and the second one on bottom and right.
const char* BorderOOXML(TLMBorderStyle style, bool bottomOrRight) {
  // lmbNone reaches the default here, as GetOOXMLStr does not test the style before it asks for a
  // side's value.
  switch (style) {
    case lmbSingle:
      return "single";
    case lmbDouble:
      return "double";
    case lmbTriple:
      return "triple";
    case lmbThickInside:
      return bottomOrRight ? "thinThickSmallGap" : "thickThinSmallGap";
    case lmbThickOutside:
      return bottomOrRight ? "thickThinSmallGap" : "thinThickSmallGap";
    default:
      return "none";
  }
}

bool IsThick(TLMBorderStyle style) { return style == lmbThickInside || style == lmbThickOutside; }

// The width one line of the border is written with, in twips.
int64_t BorderWidthTwips(const TLMBorder& border, const TLMStyle& lmStyle) {
  // The thick styles are written at twice the stored width: 15 twips become 30. The 64-bit type
  // keeps the doubling from overflowing.
  const int64_t w = lmStyle.GetAsTwips(border.GetWidth());
  return IsThick(border.GetStyle()) ? 2 * w : w;
}

// A percentage line spacing as RTF and WordprocessingML write it: 240 is single spacing.
// Worked in 64 bits, as a stored percentage may be any 32-bit number.
TLMAnsiString PercentAsLineValue(TLMLineSpacingValue percent) {
  // 150 percent gives 360. The division drops the fraction: 33 percent is 79.2 and gives 79.
  return std::to_string(static_cast<int64_t>(percent) * 240 / 100);
}

// Spacing less an offset (which may be negative), kept within 0..the largest length.
TLMStyleLength Reduced(TLMStyleLength spacing, TLMStyleLength offset) {
  // 10 less 4 gives 6, 3 less 8 gives 0, and 5 less -3 gives 8. Working in 64 bits lets the clamp
  // see the true difference.
  const int64_t v = static_cast<int64_t>(spacing) - offset;
  return static_cast<TLMStyleLength>(std::clamp<int64_t>(v, 0, INT32_MAX));
}

// The leading space lets results be chained straight after an element name. The value goes in as
// it is, without escaping, so pass numbers and fixed words.
TLMAnsiString Attr(std::string_view name, const TLMAnsiString& value) {
  return " w:" + TLMAnsiString(name) + "=\"" + value + "\"";
}

}  // namespace

// With a base style, most declarations are written just where the two differ, and a value the base
// has set must be undone explicitly. Without one, the style has to stand alone, and some defaults
// are left out. Padding is worked out before the margins because the margins are what it leaves
// over.
void TCustomLMParaInfo::SaveCSSToStream(TStream& stream, const TCustomLMParaInfo* baseStyle,
                                        bool multiline, bool ignoreLeftAlignment,
                                        bool ignoreLeftIndents) const {
  const TCustomLMParaInfo* b = baseStyle;
  const TLMStyle* sheet = GetLMStyle();
  auto size = [sheet](TLMStyleLength v) {
    // A style that belongs to no style sheet has no units to convert from, so its lengths are
    // written as pixels.
    return sheet ? sheet->GetCSSSize(v) : IntToStrA(v) + "px";
  };
  auto put = [&](std::string_view name, const TLMAnsiString& value) {
    WriteStrToStreamEx(stream, " " + TLMAnsiString(name) + ": " + value + ";", multiline);
  };
  auto opt = [](const TCustomLMParaInfo& s, TLMParaOption o) { return s.GetOptions().Contains(o); };

  const TLMAlignment align = GetAlignment();
  // Against a base, left is written like the other alignments, since it may have to replace a
  // centred or right one. Without a base, left can be left out at the caller's wish.
  if (b ? b->GetAlignment() != align : (!ignoreLeftAlignment || align != lmaLeft)) {
    put("text-align", AlignmentCSS(align));
    // A base written with lmaDistribute carries "text-justify: distribute", which would stay in
    // force for merely justified text if this did not replace it.
    if (align == lmaJustify && b) put("text-justify", "inter-word");
    if (align == lmaDistribute) put("text-justify", "distribute");
  }
  // A change of alignment is reason enough to write this, even if both styles hold the same
  // last-line value: a base that is not justified never wrote its own.
  if ((align == lmaJustify || align == lmaDistribute) &&
      (!b || b->GetAlignment() != align || b->GetLastLineAlignment() != GetLastLineAlignment()))
    put("text-align-last", LastLineAlignmentCSS(GetLastLineAlignment()));
  // Going back to unspecified from a base with a direction writes "inherit", which undoes the
  // base's direction.
  if (b ? b->GetBiDiMode() != GetBiDiMode() : GetBiDiMode() != lmbdUnspecified)
    put("direction", BiDiModeToCSS(GetBiDiMode()));
  if (!ignoreLeftIndents && (!b || b->GetFirstIndent() != GetFirstIndent()))
    put("text-indent", size(GetFirstIndent()));

  // The type is compared along with the number because the same number means different things: 100
  // as a percentage is single spacing, 100 as a length is not.
  const bool spacingDiffers = b && (b->GetLineSpacingType() != GetLineSpacingType() ||
                                    b->GetLineSpacing() != GetLineSpacing());
  switch (GetLineSpacingType()) {
    case lmlsPercent:
      // 100 percent is left out when there is no base, but over a base of 150 percent it must be
      // written as "1.00" to undo it.
      if (b ? spacingDiffers : GetLineSpacing() != 100)
        put("line-height", PercentAsFactor(GetLineSpacing()));
      break;
    case lmlsLineHeightAtLeast:
    case lmlsLineHeightExact:
      // CSS line-height has no "at least" form, so both kinds of fixed height are written alike.
      if (!b || spacingDiffers) put("line-height", size(GetLineSpacing()));
      break;
    default:
      break;
  }

  struct TOptionCSS {
    TLMParaOption Option;
    const char* Name;
    const char* On;
    const char* Off;
  };
  static constexpr TOptionCSS kOptions[] = {
      {lmpaoNoWrap, "white-space", "nowrap", "normal"},
      {lmpaoKeepLinesTogether, "page-break-inside", "avoid", "auto"},
      {lmpaoKeepWithNext, "page-break-after", "avoid", "auto"},
  };
  for (const TOptionCSS& o : kOptions) {
    // A set option is written even when the base has it too. The Off word is needed only to cancel
    // an option that the base has set and this style has not.
    if (opt(*this, o.Option))
      put(o.Name, o.On);
    else if (b && opt(*b, o.Option))
      put(o.Name, o.Off);
  }

  const TLMBorder& border = GetBorder();
  TCSSBox padding;
  if (HasBorder(*this)) {
    // A visible border is written in full without comparing it to the base's. Colour, style and
    // width set all four sides, so the "none" of each hidden side must come after them; written
    // earlier, it would be overridden.
    put("border-color", ColorToHTMLStrA(border.GetColor(), false));
    put("border-style", BorderStyleCSS(border.GetStyle()));
    put("border-width", size(TotalBorderWidth(*this)));
    const TLMBooleanRect& visible = border.GetVisibleBorders();
    if (!visible.GetTop()) put("border-top", "none");
    if (!visible.GetRight()) put("border-right", "none");
    if (!visible.GetBottom()) put("border-bottom", "none");
    if (!visible.GetLeft()) put("border-left", "none");
    padding = BoxOf(border.GetBorderOffsets());
  } else if (b && HasBorder(*b)) {
    // The base draws a border and this style does not, so the inherited one has to be switched
    // off.
    put("border", "none");
  }
  const TCSSBox basePadding =
      b && HasBorder(*b) ? BoxOf(b->GetBorder().GetBorderOffsets()) : TCSSBox{};

  const TColor back = GetBackground().GetColor();
  if (b ? b->GetBackground().GetColor() != back : back != clNone)
    put("background", ColorToCSSStr(back));
  if (back != clNone) {
    const TCSSBox offsets = BoxOf(GetBackground().GetBorderOffsets());
    // Border and background each have their own offsets, but CSS has one padding, so the larger of
    // the two wins on each side: 4 for the border and 6 for the background give 6.
    padding = {std::max(padding.Top, offsets.Top), std::max(padding.Right, offsets.Right),
               std::max(padding.Bottom, offsets.Bottom), std::max(padding.Left, offsets.Left)};
  }
  if (!b || !(basePadding == padding))
    put("padding", size(padding.Top) + " " + size(padding.Right) + " " + size(padding.Bottom) +
                       " " + size(padding.Left));

  const TCSSBox baseMargins = b ? MarginsOf(*b, basePadding) : TCSSBox{};
  // Keeps the text where the indents put it: a left indent of 40 with padding 10 and border 2
  // leaves a margin of 28, and the three add up to 40 again. Padding must have its final value by
  // now.
  const TCSSBox margins = MarginsOf(*this, padding);
  if (!b || !(baseMargins == margins)) {
    // The margin shorthand would set the left side too, so the other three sides are written one
    // by one and the left margin stays as set elsewhere.
    if (ignoreLeftIndents) {
      put("margin-top", size(margins.Top));
      put("margin-right", size(margins.Right));
      put("margin-bottom", size(margins.Bottom));
    } else {
      put("margin", size(margins.Top) + " " + size(margins.Right) + " " + size(margins.Bottom) +
                        " " + size(margins.Left));
    }
  }
}

// ---- RTF ----

void TCustomLMParaInfo::SaveRTFToStream(TStream& stream, TCustomLMRTFTables& rtfTables,
                                        TLMStyleLength minAllowedTabPos,
                                        const TLMAnsiString& fiLiText,
                                        const TLMStyle& lmStyle) const {
  auto twips = [&](TLMStyleLength v) { return IntToStrA(lmStyle.GetAsTwips(v)); };
  TLMAnsiString rtf;
  if (GetBiDiMode() == lmbdLeftToRight) rtf += "\\ltrpar";
  if (GetBiDiMode() == lmbdRightToLeft) rtf += "\\rtlpar";
  switch (GetLineSpacingType()) {
    case lmlsLineHeightAtLeast:
      // In RTF the sign of \sl carries the rule: a positive height is a minimum, a negative one is
      // exact. "\slmult0" marks the number as a height and not a multiple of single spacing.
      rtf += "\\sl" + twips(GetLineSpacing()) + "\\slmult0";
      break;
    case lmlsLineHeightExact:
      // An exact height worth 240 twips is written as "\sl-240". Widening before the negation
      // keeps the smallest 32-bit value from overflowing.
      rtf += "\\sl" + std::to_string(-static_cast<int64_t>(lmStyle.GetAsTwips(GetLineSpacing()))) +
             "\\slmult0";
      break;
    case lmlsPercent:
      // 100 percent is the RTF default and needs no words; 150 percent gives "\sl360\slmult1".
      if (GetLineSpacing() != 100)
        rtf += "\\sl" + PercentAsLineValue(GetLineSpacing()) + "\\slmult1";
      break;
    default:
      break;
  }
  if (GetOptions().Contains(lmpaoKeepLinesTogether)) rtf += "\\keep";
  if (GetOptions().Contains(lmpaoKeepWithNext)) rtf += "\\keepn";
  // Text from the caller replaces \fi and \li together, so it has to supply both indents; an empty
  // text means that the style's own are used.
  if (!fiLiText.empty())
    rtf += fiLiText;
  else
    rtf += "\\fi" + twips(GetFirstIndent()) + "\\li" + twips(GetLeftIndent());
  const TLMTabInfos& tabs = GetTabs();
  for (int i = 0; i < tabs.Count(); ++i) {
    const TLMTabInfo& tab = *tabs.Items(i);
    if (tab.GetPosition() <= minAllowedTabPos) continue;
    // Alignment and leader words apply to the \tx that follows them, so they must come first: a
    // right tab with dots at 1440 twips is "\tqr\tldot\tx1440".
    rtf += Word(kTabAlignRTF, tab.GetAlign());
    rtf += LeaderRTF(LeaderOf(tab));
    rtf += "\\tx" + twips(tab.GetPosition());
  }
  rtf +=
      "\\q" + TLMAnsiString(Word(kAlignmentRTF, GetAlignment())) + "\\ri" + twips(GetRightIndent());
  // RTF counts outline levels from 0, so level 1 is written as 0.
  if (IsHeading(9)) rtf += "\\outlinelevel" + IntToStrA(GetOutlineLevel() - 1);
  if (GetBackground().GetColor() != clNone)
    rtf += RTFColorCode("\\cbpat", rtfTables, GetBackground().GetColor());

  // Copies, because a visible top or bottom border takes its offset out of them before they are
  // written: space 12 with offset 4 leaves 8. A hidden side takes nothing.
  TLMStyleLength spaceBefore = GetSpaceBefore();
  TLMStyleLength spaceAfter = GetSpaceAfter();
  const TLMBorder& border = GetBorder();
  if (border.GetStyle() != lmbNone && border.GetColor() != clNone) {
    rtf += "\\brdrbtw";
    // Colour and width are the same on all sides; just the line word before them differs. The
    // colour part is empty when the colour table lacks the colour.
    const TLMAnsiString lineTail = RTFColorCode("\\brdrcf", rtfTables, border.GetColor()) +
                                   "\\brdrw" + std::to_string(BorderWidthTwips(border, lmStyle));
    const TLMAnsiString word =
        "\\brdr" + TLMAnsiString(BorderRTF(border.GetStyle(), false)) + lineTail;
    const TLMAnsiString opposite =
        "\\brdr" + TLMAnsiString(BorderRTF(border.GetStyle(), true)) + lineTail;
    const TLMBooleanRect& visible = border.GetVisibleBorders();
    const TLMRect& offsets = border.GetBorderOffsets();
    static constexpr struct {
      TLMRectSide Side;
      const char* Word;
    } kSides[] = {{lmrsLeft, "\\brdrl"},
                  {lmrsTop, "\\brdrt"},
                  {lmrsRight, "\\brdrr"},
                  {lmrsBottom, "\\brdrb"}};
    for (const auto& s : kSides) {
      if (!visible.GetSide(s.Side)) continue;
      // The side word comes first because the spacing and line words after it describe that side.
      // Hidden sides are skipped altogether.
      rtf += s.Word + TLMAnsiString("\\brsp") + twips(offsets.GetSide(s.Side));
      // For lmbThickInside, left and top get "thtnmg" and right and bottom "tnthmg", which makes
      // the frame symmetrical around the text.
      rtf += s.Side == lmrsLeft || s.Side == lmrsTop ? word : opposite;
    }
    // The border's offsets lie inside the paragraph spacing.
    if (visible.GetTop()) spaceBefore = Reduced(spaceBefore, offsets.GetTop());
    if (visible.GetBottom()) spaceAfter = Reduced(spaceAfter, offsets.GetBottom());
  }
  rtf += "\\sb" + twips(spaceBefore) + "\\sa" + twips(spaceAfter);
  WriteStrToStream(stream, rtf);
}

// ---- WordprocessingML ----

TLMAnsiString TCustomLMParaInfo::GetOOXMLStr(const TLMStyle& lmStyle,
                                             TLMStyleLength minAllowedTabPos,
                                             const TLMTabInfos* parentTabs,
                                             TLMParaInfoProperties properties) const {
  // The set of properties, not a comparison with a base style, decides what is written: a property
  // in it is written even at its default value, and one outside it is left to the parent style.
  auto in = [&](TLMParaInfoProperty p) { return properties.Contains(p); };
  auto twips = [&](TLMStyleLength v) { return IntToStrA(lmStyle.GetAsTwips(v)); };
  TLMAnsiString r;
  if (in(lmpiAlignment)) r += MakeOOXMLValProp("jc", Word(kAlignmentOOXML, GetAlignment()));
  if (in(lmpiOutlineLevel) && IsHeading(9))
    r += MakeOOXMLIntProp("outlineLvl", GetOutlineLevel() - 1);
  if (in(lmpiKeepLinesTogether))
    r += MakeOOXMLBoolProp("keepLines", GetOptions().Contains(lmpaoKeepLinesTogether));
  if (in(lmpiKeepWithNext))
    r += MakeOOXMLBoolProp("keepNext", GetOptions().Contains(lmpaoKeepWithNext));
  // The element states the opposite of the option, hence the negation.
  if (in(lmpiNoWrap)) r += MakeOOXMLBoolProp("wordWrap", !GetOptions().Contains(lmpaoNoWrap));

  if (in(lmpiLeftIndent) || in(lmpiRightIndent) || in(lmpiFirstIndent)) {
    r += "<w:ind";
    if (in(lmpiLeftIndent)) r += Attr("left", twips(GetLeftIndent()));
    if (in(lmpiRightIndent)) r += Attr("right", twips(GetRightIndent()));
    // WordprocessingML keeps a negative first indent in an attribute of its own, without a sign:
    // one worth -360 twips is written as hanging 360. The negation runs in 64 bits and is
    // saturated, as the smallest 32-bit length has no positive counterpart.
    if (in(lmpiFirstIndent))
      r += GetFirstIndent() < 0
               ? Attr("hanging", twips(SaturateToInt32(-int64_t{GetFirstIndent()})))
               : Attr("firstLine", twips(GetFirstIndent()));
    r += "/>";
  }
  if (in(lmpiBiDiMode)) r += MakeOOXMLBoolProp("bidi", GetBiDiMode() == lmbdRightToLeft);

  // A change of either the type or the number writes both attributes, since the number can't be
  // read without its rule: 240 is single spacing under "auto" but 12 points under "exact".
  const bool lineSpacing = in(lmpiLineSpacing) || in(lmpiLineSpacingType);
  if (in(lmpiSpaceBefore) || in(lmpiSpaceAfter) || lineSpacing) {
    r += "<w:spacing";
    if (in(lmpiSpaceBefore)) r += Attr("before", twips(GetSpaceBefore()));
    if (in(lmpiSpaceAfter)) r += Attr("after", twips(GetSpaceAfter()));
    if (lineSpacing) {
      switch (GetLineSpacingType()) {
        case lmlsPercent:
          r += Attr("lineRule", "auto") + Attr("line", PercentAsLineValue(GetLineSpacing()));
          break;
        case lmlsLineHeightAtLeast:
          r += Attr("lineRule", "atLeast") + Attr("line", twips(GetLineSpacing()));
          break;
        case lmlsLineHeightExact:
          // The rule is named by lineRule here, so the height stays positive, unlike in RTF.
          r += Attr("lineRule", "exact") + Attr("line", twips(GetLineSpacing()));
          break;
        default:
          break;
      }
    }
    r += "/>";
  }
  if (in(lmpiBackground_Color)) r += GetOOXMLShadingStr(GetBackground().GetColor());

  const TLMBorder& border = GetBorder();
  // Style, width and colour belong to the border as a whole, so a change of one of them makes
  // elements for all four sides.
  const bool anyBorderBit = in(lmpiBorder_Style) || in(lmpiBorder_Width) || in(lmpiBorder_Color);
  static constexpr struct {
    TLMRectSide Side;
    const char* Name;
    TLMParaInfoProperty Offset, Visible;
  } kSides[] = {{lmrsTop, "top", lmpiBorder_BO_Top, lmpiBorder_Vis_Top},
                {lmrsLeft, "left", lmpiBorder_BO_Left, lmpiBorder_Vis_Left},
                {lmrsBottom, "bottom", lmpiBorder_BO_Bottom, lmpiBorder_Vis_Bottom},
                {lmrsRight, "right", lmpiBorder_BO_Right, lmpiBorder_Vis_Right}};
  TLMAnsiString sides;
  for (const auto& s : kSides) {
    // A side's own visibility bit makes its element too: hiding one side must reach the
    // output even when nothing else of the border changed.
    if (!anyBorderBit && !in(s.Offset) && !in(s.Visible)) continue;
    const bool bottomOrRight = s.Side == lmrsBottom || s.Side == lmrsRight;
    sides += "<w:" + TLMAnsiString(s.Name);
    sides += Attr("val", border.GetVisibleBorders().GetSide(s.Side)
                             ? BorderOOXML(border.GetStyle(), bottomOrRight)
                             : "none");
    // Border widths are in eighths of a point and a point is 20 twips: 15 twips give 6, which is
    // 0.75 points. A thick style has its width doubled before this.
    if (in(lmpiBorder_Width))
      sides += Attr("sz", IntToStrA(RoundToInt32(BorderWidthTwips(border, lmStyle) * 8 / 20.0)));
    // This distance is in whole points, and the division drops the rest: 70 twips give 3.
    if (in(s.Offset))
      sides += Attr("space",
                    IntToStrA(lmStyle.GetAsTwips(border.GetBorderOffsets().GetSide(s.Side)) / 20));
    if (in(lmpiBorder_Color)) sides += Attr("color", ColorToOOXMLStr(border.GetColor(), true));
    sides += "/>";
  }
  // The wrapper is written only when at least one side made an element.
  if (!sides.empty()) r += "<w:pBdr>" + sides + "</w:pBdr>";

  if (in(lmpiTabs)) {
    const TLMTabInfos& own = GetTabs();
    // Stays empty without parent tabs. With them it holds both sets, so that the loop also meets
    // the parent's stops that this style lacks and can clear them.
    TLMTabInfos merged(nullptr);
    if (parentTabs) {
      merged.Assign(parentTabs);
      merged.AddFrom(own);
    }
    const TLMTabInfos& list = parentTabs ? merged : own;
    TLMAnsiString tabs;
    for (int i = 0; i < list.Count(); ++i) {
      const TLMTabInfo& tab = *list.Items(i);
      const TLMAnsiString pos = Attr("pos", twips(tab.GetPosition()));
      // Inherited stops stay in force until cleared, so leaving one out is not enough. With parent
      // stops at 100 and 200, an own stop at 200 and a lower limit of 0, 100 gets a "clear" and
      // 200 a full element. Stops at or below the limit are cleared as well, where the RTF writer
      // just skips them.
      if (tab.GetPosition() <= minAllowedTabPos ||
          (parentTabs && own.Find(tab.GetPosition()) < 0)) {
        tabs += "<w:tab" + Attr("val", "clear") + pos + "/>";
        continue;
      }
      tabs += "<w:tab" + Attr("val", Word(kTabAlignOOXML, tab.GetAlign())) + pos;
      if (const TTabLeader leader = LeaderOf(tab); leader != TTabLeader::None)
        tabs += Attr("leader", LeaderOOXML(leader));
      tabs += "/>";
    }
    if (!tabs.empty()) r += "<w:tabs>" + tabs + "</w:tabs>";
  }
  return r;
}

}  // namespace lectara
