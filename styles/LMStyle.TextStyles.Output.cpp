// Text styles written as CSS declarations, RTF control words and WordprocessingML run
// properties.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMUni.h"
#include "platform/StrUtils.h"
#include "platform/Win32.h"
#include "styles/LMStyle.Output.h"
#include "styles/LMStyle.Sheet.h"

namespace lectara {

namespace {

bool Has(const TCustomLMFontInfo& s, TFontStyle fs) { return s.GetStyle().Contains(fs); }
bool Underlined(const TCustomLMFontInfo& s) { return Has(s, TFontStyle::fsUnderline); }
bool Hidden(const TCustomLMFontInfo& s) { return s.GetOptions().Contains(lmteoHidden); }
bool AllCaps(const TCustomLMFontInfo& s) { return s.GetStyleEx().Contains(lmfsAllCaps); }
bool IsScript(const TCustomLMFontInfo& s) { return s.GetSubSuperScriptType() != lmsssNormal; }
bool HoverUnderline(const TCustomLMFontInfo& s) {
  return s.GetHoverEffects().Contains(lmheUnderline);
}

// What decides whether two styles write the same font-size.
int32_t SizeKey(const TCustomLMFontInfo& s) {
  return IsScript(s) ? GetSubSuperScriptSize(s.GetSize()) : s.GetSizeDouble();
}

// SizeDouble counts half points, so a positive 21 is divided by 2.0 and written as 10.5 points. A
// subscript or superscript is written at the reduced size that GetSubSuperScriptSize derives from
// the whole-point size.
TLMAnsiString FontSizeCSS(const TCustomLMFontInfo& s) {
  if (s.GetSizeDouble() > 0)
    return PointsToCSSText(IsScript(s) ? GetSubSuperScriptSize(s.GetSize())
                                       : s.GetSizeDouble() / 2.0);
  // A size of 0 or less is a pixel height.
  const int32_t ppi = GetScreenPixelsPerInch();
  // The divisor is 144 for half points and 72 for the whole points of a script size. At 96 pixels
  // per inch a SizeDouble of -24 gives MulDiv(-24, 96, 144) = -16 and so 16px. The sign is turned
  // in 64 bits because negating the smallest int32_t would overflow.
  const int64_t px = IsScript(s) ? -int64_t{::MulDiv(GetSubSuperScriptSize(s.GetSize()), ppi, 72)}
                                 : -int64_t{::MulDiv(s.GetSizeDouble(), ppi, 144)};
  return IntToStrA(SaturateToInt32(px)) + "px";
}

struct TFontFamily {
  const wchar_t* Name;
  const char* CSS;
};
// Each row lists the font itself first, then substitutes if it has them, then a generic CSS
// family. The row count is part of the type: it must be raised for a new row, and a row removed
// without lowering it would leave an entry with null pointers.
constexpr std::array<TFontFamily, 16> kFontFamilies{{
    {L"Arial", "'Arial', 'Helvetica', sans-serif"},
    {L"Trebuchet MS", "'Trebuchet MS', 'Helvetica', sans-serif"},
    {L"Times New Roman", "'Times New Roman', 'Times', serif"},
    {L"Verdana", "'Verdana', 'Geneva', sans-serif"},
    {L"Tahoma", "'Tahoma', 'Geneva', sans-serif"},
    {L"MS Sans Serif", "'MS Sans Serif', 'Geneva', sans-serif"},
    {L"Arial Black", "'Arial Black', 'Gadget', sans-serif"},
    {L"MS Serif", "'MS Serif', 'New York', serif"},
    {L"Book Antiqua", "'Book Antiqua', 'Palatino', serif"},
    {L"Palatino Linotype", "'Palatino Linotype', 'Palatino', serif"},
    {L"Georgia", "'Georgia', serif"},
    {L"Lucida Console", "'Lucida Console', 'Monaco', monospace"},
    {L"Courier New", "'Courier New', 'Courier', monospace"},
    {L"Comic Sans MS", "'Comic Sans MS', cursive"},
    {L"Impact", "'Impact', 'Charcoal', fantasy"},
    {L"Arial Unicode MS", "'Arial Unicode MS', 'Arial', 'Helvetica', sans-serif"},
}};

TLMAnsiString FontFamilyCSS(const std::wstring& name, bool utf8) {
  // Symbol fonts are exported as Unicode text, which these fonts show.
  if (AnsiSameText(name, L"Symbol") || AnsiSameText(name, L"Wingdings"))
    return "'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial', 'Helvetica', sans-serif";
  // The comparison ignores case, so "verdana" finds the Verdana row and takes its spelling.
  for (const TFontFamily& f : kFontFamilies)
    if (AnsiSameText(name, f.Name)) return f.CSS;
  // A font without a row is written by its own name, with no substitutes added here. The utf8 flag
  // matters only on this path, since the fixed lists above are plain ASCII.
  return CSSFontNameString(name, utf8);
}

// An explicit subscript or superscript wins over the vertical shift. Of the shift only the
// direction survives: a VShift of 5 and one of 50 both give "super". The result is empty for text
// that is neither a script nor shifted.
TLMAnsiString VerticalAlignCSS(const TCustomLMFontInfo& s) {
  switch (s.GetSubSuperScriptType()) {
    case lmsssSubscript:
      return "sub";
    case lmsssSuperScript:
      return "super";
    default:
      return s.GetVShift() > 0 ? "super" : s.GetVShift() < 0 ? "sub" : "";
  }
}

// Indexed by the numeric value of the underline type, so the order of the words must follow the
// order of TLMUnderlineType. The WordprocessingML table below runs in step with it: entry 2, for
// example, is "uldb" here and "double" there.
const char* kUnderlineRTF[] = {"ul",        "ulth",     "uldb",      "uld",       "ulthd",
                               "uldash",    "ulthdash", "ulldash",   "ulthldash", "uldashd",
                               "ulthdashd", "uldashdd", "ulthdashdd"};
const char* kUnderlineOOXML[] = {"single",         "thick",   "double",       "dotted",
                                 "dottedHeavy",    "dash",    "dashedHeavy",  "dashLong",
                                 "dashLongHeavy",  "dotDash", "dashDotHeavy", "dotDotDash",
                                 "dashDotDotHeavy"};

// Half points of the vertical shift (VShift percent of the size), rounded half to even, with
// Sign -1 for a lowering written as a positive number; saturated.
int32_t VShiftHalfPoints(const TCustomLMFontInfo& s, int sign = 1) {
  // The size is taken without its sign, so the direction comes from VShift and sign alone. A
  // SizeDouble of 20 with a VShift of -30 gives -6 half points, or 6 when sign is -1.
  return RoundToInt32(sign * std::fabs(static_cast<double>(s.GetSizeDouble())) *
                      static_cast<double>(s.GetVShift()) / 100.0);
}

// The value is in the units of the style sheet, which therefore writes it. A style that belongs to
// no sheet has its number taken as pixels.
TLMAnsiString CSSSize(const TCustomLMFontInfo& s, TLMStyleLength v) {
  if (const TLMStyle* sheet = s.GetLMStyle()) return sheet->GetCSSSize(v);
  return IntToStrA(v) + "px";
}

}  // namespace

// ---- CSS words ----

TLMAnsiString BiDiModeToCSS(TLMBiDiMode mode) {
  // An unspecified mode becomes "inherit", which lets a style cancel the direction set by its base
  // style.
  switch (mode) {
    case lmbdLeftToRight:
      return "ltr";
    case lmbdRightToLeft:
      return "rtl";
    default:
      return "inherit";
  }
}

TLMAnsiString GetTextDecorationCSS(const TCustomLMFontInfo& style, bool hover) {
  bool underline = Underlined(style) || (hover && HoverUnderline(style));
  // These are the conditions under which GetUnderlineBorderCSS draws the underline as a bottom
  // border. The two tests must stay the same: otherwise the text would get two lines or none.
  if (style.GetUnderlineType() != lmutNormal || style.GetUnderlineColor() != clNone ||
      style.GetHoverUnderlineColor() != clNone)
    underline = false;
  TLMAnsiString value;
  if (underline) AppendWithSpaceA(value, "underline");
  if (Has(style, TFontStyle::fsStrikeOut)) AppendWithSpaceA(value, "line-through");
  if (style.GetStyleEx().Contains(lmfsOverline)) AppendWithSpaceA(value, "overline");
  // The word "none" is returned instead of an empty value, so that a style can switch off a
  // decoration it would otherwise get from its base or from the browser.
  return value.empty() ? "none" : value;
}

TLMAnsiString GetUnderlineBorderCSS(const TCustomLMFontInfo& style, bool hover) {
  if (!Underlined(style) && !(hover && HoverUnderline(style))) return {};
  TColor color = style.GetUnderlineColor();
  if (hover && style.GetHoverUnderlineColor() != clNone) color = style.GetHoverUnderlineColor();
  TLMAnsiString value;
  // The hover colour counts even when hover is false. The underline is then a border in both
  // states and just its colour changes; with no colour of its own the border takes the text
  // colour, as CSS defines.
  if (style.GetUnderlineType() != lmutNormal || color != clNone ||
      style.GetHoverUnderlineColor() != clNone)
    value = UnderlineTypeToCSSBorder(style.GetUnderlineType(), style.GetSize());
  // A colour other than clNone also satisfies the condition above, so the border style is already
  // in value when the colour is appended.
  if (color != clNone) value += " " + ColorToHTMLStrA(color, false);
  return value.empty() ? value : "border-bottom: " + value;
}

// CSS borders know no long dashes and no dash-dot patterns, so all of these become "dashed". The
// thick kinds double the line width: where the normal width is 1, a thick dotted underline gives
// "dotted 2px".
TLMAnsiString UnderlineTypeToCSSBorder(TLMUnderlineType type, int32_t size) {
  const int w = GetLineWidthForFontSize(size);
  switch (type) {
    case lmutThick:
      return "solid " + IntToStrA(2 * w) + "px";
    // No width is written, so the CSS default applies. A border of one or two pixels would have no
    // room for two lines and a gap.
    case lmutDouble:
      return "double";
    case lmutDotted:
      return "dotted " + IntToStrA(w) + "px";
    case lmutThickDotted:
      return "dotted " + IntToStrA(2 * w) + "px";
    case lmutDashed:
    case lmutLongDashed:
    case lmutDashDotted:
    case lmutDashDotDotted:
      return "dashed " + IntToStrA(w) + "px";
    case lmutThickDashed:
    case lmutThickLongDashed:
    case lmutThickDashDotted:
    case lmutThickDashDotDotted:
      return "dashed " + IntToStrA(2 * w) + "px";
    default:
      return "solid " + IntToStrA(w) + "px";
  }
}

// ---- WordprocessingML words ----

TLMAnsiString GetOOXMLShadingStr(TColor color) {
  // The "clear" pattern shows nothing but the fill, so the background colour goes into w:fill and
  // the pattern colour stays "auto".
  return "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + ColorToOOXMLStr(color, true) +
         "\"/>";
}

// ---- CSS ----

void TCustomLMFontInfo::SaveCSSToStream(TStream& stream, const TCustomLMFontInfo* baseStyle,
                                        bool multiline, bool utf8, bool jump) const {
  // With a base style, a property is written when it differs from the base. Without one, the size,
  // font, slant, weight, colour and decoration are written in any case, and the others when they
  // are set.
  const TCustomLMFontInfo* b = baseStyle;
  auto put = [&](std::string_view name, const TLMAnsiString& value) {
    WriteStrToStreamEx(stream, " " + TLMAnsiString(name) + ": " + value + ";", multiline);
  };
  if (!b || SizeKey(*b) != SizeKey(*this)) put("font-size", FontSizeCSS(*this));
  if (Hidden(*this) && (!b || !Hidden(*b))) put("display", "none");
  // Without a base style an unspecified direction is left out; with one, a change back to
  // unspecified is written as "inherit".
  if (b ? b->GetBiDiMode() != GetBiDiMode() : GetBiDiMode() != lmbdUnspecified)
    put("direction", BiDiModeToCSS(GetBiDiMode()));
  if (!b || !AnsiSameText(b->GetFontName(), GetFontName()))
    put("font-family", FontFamilyCSS(GetFontName(), utf8));
  const bool italic = Has(*this, TFontStyle::fsItalic);
  if (!b || Has(*b, TFontStyle::fsItalic) != italic)
    put("font-style", italic ? "italic" : "normal");
  const bool bold = Has(*this, TFontStyle::fsBold);
  if (!b || Has(*b, TFontStyle::fsBold) != bold) put("font-weight", bold ? "bold" : "normal");
  if (!b || b->GetColor() != GetColor()) put("color", ColorToHTMLStrA(GetColor(), false));
  if (b ? b->GetCharSpacing() != GetCharSpacing() : GetCharSpacing() != 0)
    put("letter-spacing", CSSSize(*this, GetCharSpacing()));
  // Capitals are switched off with "none" only when the base style has them, as a style without
  // capitals needs no declaration of its own.
  if (AllCaps(*this) && (!b || !AllCaps(*b)))
    put("text-transform", "uppercase");
  else if (!AllCaps(*this) && b && AllCaps(*b))
    put("text-transform", "none");
  // Without a base style, a missing background is still written when the output is not multiline.
  if (b ? b->GetBackColor() != GetBackColor() : (GetBackColor() != clNone || !multiline))
    put("background-color", ColorToCSSStr(GetBackColor()));
  const TLMAnsiString vAlign = VerticalAlignCSS(*this);
  if (b ? VerticalAlignCSS(*b) != vAlign : !vAlign.empty()) put("vertical-align", vAlign);
  const TLMAnsiString decoration = GetTextDecorationCSS(*this, false);
  // A jump repeats its underline, strike or overline even when the base style has the same
  // decoration.
  if (!b || GetTextDecorationCSS(*b, false) != decoration || (jump && decoration != "none"))
    put("text-decoration", decoration);
  // The border text already contains its property name, so it goes to the stream directly and not
  // through put.
  const TLMAnsiString border = GetUnderlineBorderCSS(*this, false);
  if (!border.empty() && (!b || GetUnderlineBorderCSS(*b, false) != border))
    WriteStrToStreamEx(stream, " " + border + ";", multiline);
}

// ---- RTF ----

TLMAnsiString RTFColorCode(const char* code, TCustomLMRTFTables& rtfTables, TColor color) {
  const int32_t index = rtfTables.GetColorIndex(color);
  return index < 0 ? TLMAnsiString() : code + IntToStrA(index);
}

void TCustomLMFontInfo::SaveRTFToStream(TStream& stream, TCustomLMRTFTables& rtfTables,
                                        const TLMStyle& lmStyle, bool inheritedStyle) const {
  TLMAnsiString rtf;
  if (Has(*this, TFontStyle::fsBold)) rtf += "\\b";
  if (Has(*this, TFontStyle::fsItalic)) rtf += "\\i";
  if (Underlined(*this)) {
    const auto type = static_cast<size_t>(GetUnderlineType());
    rtf += "\\" + TLMAnsiString(type < std::size(kUnderlineRTF) ? kUnderlineRTF[type] : "ul");
    if (GetUnderlineColor() != clNone) rtf += RTFColorCode("\\ulc", rtfTables, GetUnderlineColor());
  }
  if (Has(*this, TFontStyle::fsStrikeOut)) rtf += "\\strike";
  if (GetSubSuperScriptType() == lmsssSubscript) rtf += "\\sub";
  if (GetSubSuperScriptType() == lmsssSuperScript) rtf += "\\super";
  if (GetVShift() > 0) rtf += "\\up" + IntToStrA(VShiftHalfPoints(*this));
  if (GetVShift() < 0) rtf += "\\dn" + IntToStrA(VShiftHalfPoints(*this, -1));
  if (GetCharScale() != 100) rtf += "\\charscalex" + IntToStrA(GetCharScale());
  if (GetCharSpacing() != 0) rtf += "\\expndtw" + IntToStrA(lmStyle.GetAsTwips(GetCharSpacing()));
  if (AllCaps(*this)) rtf += "\\caps";
  if (GetBiDiMode() == lmbdLeftToRight) rtf += "\\ltrch";
  if (GetBiDiMode() == lmbdRightToLeft) rtf += "\\rtlch";
  // Charset 1 is the default charset and points to no language; a charset for which
  // CharsetToLanguage answers 0 writes none either.
  if (GetCharset() != 1) {
    const uint16_t language = CharsetToLanguage(GetCharset());
    if (language != 0) rtf += "\\lang" + IntToStrA(language);
  }
  if (Hidden(*this)) rtf += "\\v";
  // RTF counts \fs in half points, as SizeDouble does. The 10 point size may be left out for an
  // inherited style alone, because RTF itself assumes 24 half points where no \fs is given.
  if (!inheritedStyle || GetSizeDouble() != 20) rtf += "\\fs" + IntToStrA(GetSizeDouble());
  if (GetBackColor() != clNone) rtf += RTFColorCode("\\chcbpat", rtfTables, GetBackColor());
  if (GetColor() != clWindowText) rtf += RTFColorCode("\\cf", rtfTables, GetColor());
  // The last control word has no delimiter after it, so what the caller writes next must end it.
  WriteStrToStream(stream, rtf);
}

// ---- WordprocessingML ----

TLMAnsiString TCustomLMFontInfo::GetOOXMLStr(const TLMStyle& lmStyle,
                                             TLMFontInfoProperties properties) const {
  // A property in the set is written even when it is off or at its default, so that the run can
  // override the style it is based on. A property outside the set leaves no trace.
  auto in = [&](TLMFontInfoProperty p) { return properties.Contains(p); };
  TLMAnsiString r;
  if (in(lmfiFontName)) {
    const TLMAnsiString name = MakeOOXMLAttrStr(GetFontName());
    r += "<w:rFonts w:ascii=\"" + name + "\" w:hAnsi=\"" + name + "\"/>";
  }
  if (in(lmfiBold)) r += MakeOOXMLBoolProp("b", Has(*this, TFontStyle::fsBold));
  if (in(lmfiItalic)) r += MakeOOXMLBoolProp("i", Has(*this, TFontStyle::fsItalic));
  if (in(lmfiStrikeout)) r += MakeOOXMLBoolProp("strike", Has(*this, TFontStyle::fsStrikeOut));
  const TLMAnsiString underlineColor =
      " w:color=\"" + ColorToOOXMLStr(GetUnderlineColor(), true) + "\"";
  if (in(lmfiUnderline)) {
    if (Underlined(*this)) {
      const auto type = static_cast<size_t>(GetUnderlineType());
      r += "<w:u w:val=\"" +
           TLMAnsiString(type < std::size(kUnderlineOOXML) ? kUnderlineOOXML[type] : "single") +
           "\"" + (in(lmfiUnderlineColor) ? underlineColor : "") + "/>";
    } else {
      r += "<w:u w:val=\"none\"/>";
    }
  } else if (in(lmfiUnderlineColor)) {
    // The colour is in the set but the underline is not, so the element says nothing about the
    // kind of line.
    r += "<w:u" + underlineColor + "/>";
  }
  if (in(lmfiAllCaps)) r += MakeOOXMLBoolProp("caps", AllCaps(*this));
  if (in(lmfiSubSuperScriptType))
    r += MakeOOXMLValProp("vertAlign", GetSubSuperScriptType() == lmsssSubscript     ? "subscript"
                                       : GetSubSuperScriptType() == lmsssSuperScript ? "superscript"
                                                                                     : "baseline");
  // w:sz is in half points, so SizeDouble needs no conversion. The absolute value is taken in 64
  // bits, where the smallest int32_t still has one, and is then saturated.
  if (in(lmfiSize)) r += MakeOOXMLIntProp("sz", SaturateToInt32(std::llabs(GetSizeDouble())));
  if (in(lmfiCharScale)) r += MakeOOXMLIntProp("w", GetCharScale());
  if (in(lmfiCharSpacing)) r += MakeOOXMLIntProp("spacing", lmStyle.GetAsTwips(GetCharSpacing()));
  // w:position is signed, unlike the RTF words: a SizeDouble of 20 with a VShift of -30 is written
  // as -6.
  if (in(lmfiVShift)) r += MakeOOXMLIntProp("position", VShiftHalfPoints(*this));
  if (in(lmfiColor)) r += MakeOOXMLColorProp("color", GetColor());
  if (in(lmfiBackColor)) r += GetOOXMLShadingStr(GetBackColor());
  if (in(lmfiBiDiMode)) r += MakeOOXMLBoolProp("rtl", GetBiDiMode() == lmbdRightToLeft);
  return r;
}

}  // namespace lectara
