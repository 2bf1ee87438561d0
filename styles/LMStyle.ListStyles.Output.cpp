// List levels written as HTML list tags and CSS, and the CSS rules of all list styles.
#include <algorithm>
#include <array>
#include <initializer_list>

#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Symbol.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMUni.h"
#include "platform/StrUtils.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.Output.h"
#include "styles/LMStyle.Sheet.h"

namespace lectara {

namespace {

// A - B of two stored lengths, saturated.
TLMStyleLength Difference(TLMStyleLength a, TLMStyleLength b) {
  // Two 32-bit lengths can differ by more than 32 bits hold: 2000000000 minus -2000000000 is
  // 4000000000, which is cut to 2147483647.
  return SaturateToInt32(int64_t{a} - b);
}

bool In(wchar_t c, std::initializer_list<wchar_t> set) {
  return std::find(set.begin(), set.end(), c) != set.end();
}

// Tested in the order disc, circle, square; symbol fonts are looked up by their byte.
TLMHTMLBulletKind ClassifyBullet(wchar_t c, const std::wstring& fontName) {
  const bool wingdings = AnsiSameText(fontName, L"Wingdings");
  if (wingdings || AnsiSameText(fontName, L"Symbol")) {
    const TLMAnsiString bytes = SymbolRawUnicodeToAnsi(UnicodeStringToRawBytes(std::wstring(1, c)));
    // A character that does not come down to exactly one byte has no place in the symbol tables
    // below.
    if (bytes.size() != 1) return TLMHTMLBulletKind::None;
    // The step through uint8_t matters where char is signed: byte 0xB7 would otherwise widen as a
    // negative number and match none of the constants.
    const auto b = static_cast<wchar_t>(static_cast<uint8_t>(bytes[0]));
    if (!wingdings) return b == 0xB7 ? TLMHTMLBulletKind::Disc : TLMHTMLBulletKind::None;
    if (In(b, {0x6C, 0xAD, 0xAE})) return TLMHTMLBulletKind::Disc;
    if (In(b, {0x6D, 0xA1, 0xA2, 0xA3, 0xA6})) return TLMHTMLBulletKind::Circle;
    if (In(b, {0x6E, 0xA7})) return TLMHTMLBulletKind::Square;
    return TLMHTMLBulletKind::None;
  }
  if (In(c, {0x00B7, 0x2022, 0x2219, 0x25CF, 0x2B24, 0x2B2C, 0x2B2E}))
    return TLMHTMLBulletKind::Disc;
  // The letters o and O count as circles only in ordinary fonts; Wingdings and Symbol have
  // returned before this point.
  if (In(c, {L'o', L'O', 0x25EF, 0x25E6, 0x25CB, 0x2B2D, 0x2B2F, 0x2B55, 0x2B58}))
    return TLMHTMLBulletKind::Circle;
  if (In(c, {0x2B1B, 0x2B1D, 0x25A0, 0x25AA, 0x25AC, 0x25AE, 0x25FC, 0x25FE}))
    return TLMHTMLBulletKind::Square;
  return TLMHTMLBulletKind::None;
}

const char* BulletKindCSS(TLMHTMLBulletKind kind) {
  switch (kind) {
    case TLMHTMLBulletKind::Disc:
      return "disc";
    case TLMHTMLBulletKind::Circle:
      return "circle";
    case TLMHTMLBulletKind::Square:
      return "square";
    // The empty string tells callers to write no type at all, which leaves the marker to the
    // browser.
    default:
      return "";
  }
}

// A number or bullet level whose level text is empty: its markers show nothing.
bool HasEmptyMarker(const TLMListLevel& level) {
  // The two bullet types keep their text in different fields, so each must be tested on its own.
  // Picture and image list levels fall through to false, since their marker does not come from the
  // level text.
  if (level.GetListType() == lmlstUnicodeBullet) return level.GetFormatStringW().empty();
  return (level.GetListType() == lmlstBullet || level.HasVariableWidth()) &&
         level.GetFormatString().empty();
}

// The list-style-type of the level; empty when CSS has none for it.
TLMAnsiString ListStyleType(const TLMListLevel& level) {
  // Tested before the type: a decimal level with empty text must give "none", or the browser would
  // show numbers that the document does not.
  if (HasEmptyMarker(level)) return "none";
  switch (level.GetListType()) {
    case lmlstDecimal:
      return "decimal";
    case lmlstLowerAlpha:
      return "lower-alpha";
    case lmlstUpperAlpha:
      return "upper-alpha";
    case lmlstLowerRoman:
      return "lower-roman";
    case lmlstUpperRoman:
      return "upper-roman";
    default:
      return BulletKindCSS(level.GetHTMLBulletKind());
  }
}

// The type attribute value of a list tag written without CSS; empty when there is none.
TLMAnsiString ListTypeAttribute(const TLMListLevel& level) {
  // A browser takes "none" from the type of "ul" (which such a level opens without CSS).
  if (HasEmptyMarker(level)) return "none";
  switch (level.GetListType()) {
    case lmlstLowerAlpha:
      return "a";
    case lmlstUpperAlpha:
      return "A";
    case lmlstLowerRoman:
      return "i";
    case lmlstUpperRoman:
      return "I";
    // Decimal levels land here too. Their bullet kind is None, so no attribute is written, and
    // "ol" counts in decimals by default.
    default:
      return BulletKindCSS(level.GetHTMLBulletKind());
  }
}

}  // namespace

namespace {

TLMHTMLFont HTMLFontWith(const std::wstring& name, int32_t size, TColor color, TFontStyles style) {
  TLMHTMLFont f;
  f.Name = name;
  f.Size = size;
  f.Color = color;
  f.Bold = style.Contains(TFontStyle::fsBold);
  f.Italic = style.Contains(TFontStyle::fsItalic);
  f.Underline = style.Contains(TFontStyle::fsUnderline);
  f.StrikeOut = style.Contains(TFontStyle::fsStrikeOut);
  return f;
}

}  // namespace

TLMHTMLFont HTMLFontOf(const TFont& font) {
  TLMHTMLFont f = HTMLFontWith(font.GetName(), font.GetSize(), font.GetColor(), font.GetStyle());
  // Height is filled only for a real font, while Script and VShift are filled only for a text
  // style, in the overload below.
  f.Height = font.GetHeight();
  return f;
}

TLMHTMLFont HTMLFontOf(const TCustomLMFontInfo& style) {
  TLMHTMLFont f =
      HTMLFontWith(style.GetFontName(), style.GetSize(), style.GetColor(), style.GetStyle());
  switch (style.GetSubSuperScriptType()) {
    case lmsssSubscript: f.Script = TLMHTMLScript::Subscript; break;
    case lmsssSuperScript: f.Script = TLMHTMLScript::Superscript; break;
    default: f.Script = TLMHTMLScript::Normal; break;
  }
  f.VShift = style.GetVShift();
  return f;
}

// ---- The list of list CSS texts ----

int TLMHTMLListCSSList::Find(const TLMAnsiString& text) const {
  // The position found is the number in the class name "list" + n, so the order of the items must
  // not change between writing the rules and writing the tags.
  const auto it = std::find(FItems.begin(), FItems.end(), text);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

bool TLMHTMLListCSSList::Add(const TLMAnsiString& text) {
  // Refusing duplicates lets levels with equal CSS share one rule, and the result tells the caller
  // whether a new rule is due.
  if (Find(text) >= 0) return false;
  FItems.push_back(text);
  return true;
}

// ---- List levels ----

TLMHTMLBulletKind TLMListLevel::GetHTMLBulletKind() const {
  // Only a bullet text of exactly one character can match a browser marker. Longer or empty texts,
  // and the other list types, give None.
  const std::wstring* pattern = FListType == lmlstBullet          ? &FFormatString
                                : FListType == lmlstUnicodeBullet ? &FFormatStringW
                                                                  : nullptr;
  if (!pattern || pattern->size() != 1) return TLMHTMLBulletKind::None;
  // GetFont creates the default Arial font if the level has none, so such a level is classified by
  // the ordinary Unicode tables.
  return ClassifyBullet((*pattern)[0], GetFont()->GetName());
}

const char* TLMListLevel::GetHTMLOpenTagForCSS() const { return HasNumbering() ? "ol" : "ul"; }

// Only "ul" takes "none" as its type attribute; with CSS, list-style-type says it for "ol" too.
const char* TLMListLevel::GetHTMLListTag(bool useCSS) const {
  return !useCSS && HasEmptyMarker(*this) ? "ul" : GetHTMLOpenTagForCSS();
}

TLMAnsiString TLMListLevel::GetHTMLOpenCSS(const TLMStyle& lmStyle) const {
  const int index = GetIndex();
  // HTML lists nest and their margins add up, so each level writes only its step from the level
  // before. With left indents 24 and 48 both levels write a margin of 24, and the second one ends
  // at 48.
  const TLMStyleLength previousLeft =
      index > 0
          ? static_cast<const TLMListLevel*>(GetCollection()->GetItem(index - 1))->GetLeftIndent()
          : 0;
  const TLMAnsiString type = ListStyleType(*this);
  const TLMAnsiString typeCSS = type.empty() ? "" : " list-style-type: " + type + ";";
  // Differences of stored indents are taken in 64 bits and saturated.
  const TLMAnsiString margin = lmStyle.GetCSSSize(Difference(FLeftIndent, previousLeft));
  // A marker left of the text hangs outside the text block, where the browser places it, so only
  // the first line indent is written. Otherwise the marker stands inside the first line and the
  // indent moves it: marker 30 and left 20 give a text-indent of 10.
  if (FMarkerIndent < FLeftIndent)
    return "text-indent: " + lmStyle.GetCSSSize(FFirstIndent) + "; margin-left: " + margin +
           "; list-style-position: outside;" + typeCSS;
  return "text-indent: " + lmStyle.GetCSSSize(Difference(FMarkerIndent, FLeftIndent)) +
         "; margin-left: " + margin + "; list-style-position: inside;" + typeCSS;
}

TLMAnsiString TLMListLevel::GetIndentCSSForTextVersion(const TLMStyle& lmStyle) const {
  // Here the indents are absolute, not relative to the previous level. With marker 24 and left 48,
  // d is -24: margin 24 plus padding 24 puts the lines at 48, and the negative indent pulls the
  // first line back to the marker at 24.
  const TLMStyleLength d = Difference(FMarkerIndent, FLeftIndent);
  if (d < 0)
    return "text-indent: " + lmStyle.GetCSSSize(d) +
           "; padding-left: " + lmStyle.GetCSSSize(Difference(FLeftIndent, FMarkerIndent)) +
           "; margin-left: " + lmStyle.GetCSSSize(FMarkerIndent) + ";";
  return "text-indent: " + lmStyle.GetCSSSize(d) +
         "; margin-left: " + lmStyle.GetCSSSize(FLeftIndent) + ";";
}

void TLMListLevel::HTMLOpenTag(TStream& stream, bool useCSS, const TLMStyle& lmStyle,
                               TLMSaveOptions saveOptions,
                               const TLMHTMLListCSSList* listBullets) const {
  TLMAnsiString attributes;
  if (useCSS) {
    const TLMAnsiString css = GetHTMLOpenCSS(lmStyle);
    // The lookup works only if the CSS text is identical to the one collected by SaveCSSToStream.
    // With no list, or no match, the same CSS goes inline into a style attribute.
    const int n = listBullets ? listBullets->Find(css) : -1;
    attributes = n >= 0 ? "class=" + QuoteHTMLValueA("list" + IntToStrA(n), saveOptions)
                        : "style=\"" + css + "\"";
  } else {
    const TLMAnsiString type = ListTypeAttribute(*this);
    if (!type.empty()) attributes = "type=\"" + type + "\"";
  }
  if (!attributes.empty()) attributes = " " + attributes;
  WriteStrToStream(stream, "<" + TLMAnsiString(GetHTMLListTag(useCSS)) + attributes + ">");
}

void TLMListLevel::HTMLCloseTag(TStream& stream, bool useCSS) const {
  // useCSS must be the same as for the open tag: for a numbered level with empty text it decides
  // between "ol" and "ul", and a mismatch would leave the tags unpaired.
  WriteStrToStream(stream, "</" + TLMAnsiString(GetHTMLListTag(useCSS)) + ">");
}

// ---- List styles ----

void TLMListInfo::SaveCSSToStream(TStream* stream, TLMHTMLListCSSList& bullets,
                                  TLMSaveCSSOptions saveOptions, int& index,
                                  const TLMAnsiString& title) const {
  const bool markersAsText = saveOptions.Contains(lmcssMarkersAsText);
  const TLMStyle* sheet = GetLMStyle();
  for (int i = 0; i < FLevels->Count(); ++i) {
    const TLMListLevel& level = *FLevels->Items(i);
    TLMAnsiString css;
    if (markersAsText) {
      // Picture and image list markers have no text, so a font rule would have no use for them.
      if (!level.UsesFont()) continue;
      css = FontToCSS(HTMLFontOf(*level.GetFont()), true, saveOptions.Contains(lmcssUTF8));
      const TLMStyleLength width = SaturateToInt32(
          int64_t{level.GetLeftIndent()} + level.GetFirstIndent() - level.GetMarkerIndent());
      if (width > 0 && sheet)
        css += " display: inline-block; text-indent: " + sheet->GetCSSSize(0) +
               "; min-width: " + sheet->GetCSSSize(width) + ";";
    } else if (sheet) {
      css = level.GetHTMLOpenCSS(*sheet);
    }
    // Without a stream the method only collects the texts. With one, index rises with each text
    // added, so rule numbers equal positions in bullets: levels with CSS A, B, A write rules 0 and
    // 1, and the third level is later found at 0.
    if (!bullets.Add(css) || !stream) continue;
    // The title waits for the first rule, so a sheet that yields no list rules gets no heading
    // either.
    if (index == 0) WriteLineToStream(*stream, title);
    const TLMAnsiString number = IntToStrA(index);
    WriteLineToStream(*stream,
                      (markersAsText ? "span.bullet" : ".list") + number + " {" + css + "}");
    ++index;
  }
}

void TLMListInfos::SaveCSSToStream(TStream* stream, TLMHTMLListCSSList& bullets,
                                   TLMSaveCSSOptions saveOptions,
                                   const TLMAnsiString& title) const {
  // Clearing the list and starting index at 0 belong together, or positions and rule numbers would
  // drift apart. Both are then shared by all list styles, so equal levels of different styles use
  // one rule.
  bullets.Clear();
  int index = 0;
  for (int i = 0; i < Count(); ++i)
    Items(i)->SaveCSSToStream(stream, bullets, saveOptions, index, title);
}

}  // namespace lectara
