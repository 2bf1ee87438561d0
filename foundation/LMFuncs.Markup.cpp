// Text and markup helpers shared by the HTML, CSS and OOXML writers.
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.OOXMLOrder.h"

#include <algorithm>
#include <vector>

#include <cstdio>

#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMUni.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace lectara {

namespace {

// Replaces in one pass from left to right. The search resumes after the inserted text, so a
// replacement that itself holds the pattern cannot loop. Neither view may point into s, because
// each replace rewrites its buffer.
template <typename Str, typename View>
void ReplaceAllSafeImpl(Str& s, View pattern, View replacement) {
  // An empty pattern matches at every position, so the loop would insert forever.
  if (pattern.empty()) return;
  for (size_t p = s.find(pattern); p != Str::npos; p = s.find(pattern, p + replacement.size())) {
    s.replace(p, pattern.size(), replacement);
  }
}

// Replaces until no occurrence is left, including those formed by joining a replacement with its
// surroundings. Removing "ab" from "aabb" first leaves "ab", which is then found and removed too.
template <typename Str, typename View>
void ReplaceAllImpl(Str& s, View pattern, View replacement) {
  if (pattern.empty()) return;
  // A replacement that holds the pattern would create a new match each time, so repeating could
  // not end. A single pass is used for that case.
  if (replacement.find(pattern) != View::npos) {
    ReplaceAllSafeImpl(s, pattern, replacement);
    return;
  }
  // The text before the last replacement held no occurrence, so a new one must overlap the
  // replacement: searching again a pattern length back is the same as searching from the start.
  for (size_t p = s.find(pattern); p != Str::npos;) {
    s.replace(p, pattern.size(), replacement);
    // Stepping back pattern.size() - 1 characters covers each match that could start before p and
    // reach into the replacement. The test keeps the unsigned subtraction from wrapping when p is
    // near the start.
    p = s.find(pattern, p >= pattern.size() - 1 ? p - (pattern.size() - 1) : 0);
  }
}

// The separator goes in only between two non-empty parts. An empty s takes add alone and an empty
// add leaves s as it was, so callers can append optional parts without checking them.
template <typename Str, typename View>
void AppendWithSeparatorImpl(Str& s, View add, View separator) {
  if (s.empty()) {
    s.assign(add);
  } else if (!add.empty()) {
    s.append(separator);
    s.append(add);
  }
}

// Escapes &, < and > (and the double quote when asked) in one pass; no replacement text holds
// a character that a later replacement would match, so this equals replacing one after another.
template <typename Str, typename View>
Str EscapeMarkup(View s, bool quotes) {
  Str out;
  out.reserve(s.size());
  for (auto c : s) {
    switch (c) {
      case '&':
        out.append({'&', 'a', 'm', 'p', ';'});
        break;
      case '<':
        out.append({'&', 'l', 't', ';'});
        break;
      case '>':
        out.append({'&', 'g', 't', ';'});
        break;
      case '"':
        if (quotes) {
          out.append({'&', 'q', 'u', 'o', 't', ';'});
          break;
        }
        // Without the quotes flag a double quote is an ordinary character and is copied by the
        // default branch.
        [[fallthrough]];
      default:
        out.push_back(c);
    }
  }
  return out;
}

// A run of n >= 2 spaces becomes n - 1 "&nbsp;" and one space: what replacing two spaces by
// "&nbsp; " until none is left gives.
template <typename Str>
Str CollapseSpaceRuns(const Str& s) {
  static constexpr char kNbsp[] = "&nbsp;";
  Str out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] != ' ') {
      out.push_back(s[i++]);
      continue;
    }
    size_t run = 0;
    while (i < s.size() && s[i] == ' ') ++run, ++i;
    // The upper bound minus one leaves out the array's terminating zero. Appending by iterators
    // widens each char, so the same literal serves narrow and wide strings. A run of three spaces
    // gives two entities here and then one plain space.
    for (size_t k = 1; k < run; ++k) out.append(std::begin(kNbsp), std::end(kNbsp) - 1);
    out.push_back(' ');
  }
  return out;
}

// Indexed by a value from 0 to 15. The HTML and CSS writers pass the lower-case digits, the OOXML
// writer the upper-case ones.
constexpr const char* LowerHexDigits = "0123456789abcdef";
constexpr const char* UpperHexDigits = "0123456789ABCDEF";

// The colour's red, green and blue as two hex digits each (from Digits) after Prefix; by hand,
// as the writers ask it for every table cell and printf's formatting cost more than the digits.
TLMAnsiString RGBHex(TColor color, std::string_view Prefix, const char* Digits) {
  const TColor rgb = ColorToRGB(color);
  TLMAnsiString s(Prefix);
  for (int n = 0; n < 3; ++n) {
    // The mask limits the channel to one byte, so both digit indexes stay within the 16 digits. A
    // channel of 0x1F gives '1' and then 'f' or 'F'.
    const auto v = static_cast<unsigned>(RGBChannel(rgb, n)) & 0xFFu;
    s += Digits[v >> 4];
    s += Digits[v & 0xFu];
  }
  return s;
}

// Widens character by character with no code page, so it is right only for ASCII such as tags,
// digits and hexadecimal colours.
TLMUnicodeString Widen(std::string_view ascii) {
  return TLMUnicodeString(ascii.begin(), ascii.end());
}

// Writes line breaks and spaces as a percent sign and two hexadecimal digits, and with specials
// also the quote, the percent sign and the plus. A space (0x20) becomes %20. The characters chosen
// are all ASCII, so two digits are enough, and others pass unchanged. With specials off, a percent
// sign stays, so escapes already in a URL are not encoded twice.
template <typename Str>
Str PercentEncode(std::basic_string_view<typename Str::value_type> s, bool specials) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Str out;
  out.reserve(s.size());
  for (auto c : s) {
    const bool encode =
        c == '\n' || c == '\r' || c == ' ' || (specials && (c == '"' || c == '%' || c == '+'));
    if (encode) {
      out.push_back('%');
      out.push_back(kHex[(c >> 4) & 0xF]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

// --- String replacement and small text helpers ---

void ReplaceAllA(TLMAnsiString& S, std::string_view Pattern, std::string_view Replacement) {
  ReplaceAllImpl(S, Pattern, Replacement);
}
void ReplaceAllW(TLMUnicodeString& S, std::wstring_view Pattern, std::wstring_view Replacement) {
  ReplaceAllImpl(S, Pattern, Replacement);
}
void ReplaceAllSafeA(TLMAnsiString& S, std::string_view Pattern, std::string_view Replacement) {
  ReplaceAllSafeImpl(S, Pattern, Replacement);
}
void ReplaceAllSafeW(TLMUnicodeString& S, std::wstring_view Pattern,
                     std::wstring_view Replacement) {
  ReplaceAllSafeImpl(S, Pattern, Replacement);
}
void AppendWithSeparatorA(TLMAnsiString& S, std::string_view Add, std::string_view Separator) {
  AppendWithSeparatorImpl(S, Add, Separator);
}
void AppendWithSeparatorW(TLMUnicodeString& S, std::wstring_view Add, std::wstring_view Separator) {
  AppendWithSeparatorImpl(S, Add, Separator);
}
void AppendWithSpaceA(TLMAnsiString& S, std::string_view Add) { AppendWithSeparatorA(S, Add, " "); }
void AppendWithSpaceW(TLMUnicodeString& S, std::wstring_view Add) {
  AppendWithSeparatorW(S, Add, L" ");
}

// Each tab becomes a fixed N spaces whatever its column; N of zero or less removes the tabs.
TLMAnsiString ReplaceTabsA(std::string_view S, int N) {
  TLMAnsiString out;
  for (char c : S) {
    if (c == '\t')
      out.append(static_cast<size_t>(N > 0 ? N : 0), ' ');
    else
      out.push_back(c);
  }
  return out;
}

// The bytes are turned into characters before the search, so a byte with the tab's value inside
// another character is not taken for a tab.
TLMRawByteString ReplaceTabsRawUnicode(const TLMRawByteString& RawText, int N) {
  TLMUnicodeString text = RawBytesToUnicodeString(RawText);
  TLMUnicodeString out;
  for (wchar_t c : text) {
    if (c == L'\t')
      out.append(static_cast<size_t>(N > 0 ? N : 0), L' ');
    else
      out.push_back(c);
  }
  return UnicodeStringToRawBytes(out);
}

// Replaces one for one, so the length and the positions of the kept characters do not change.
// Windows decides what is alphanumeric, so letters beyond ASCII can be kept.
TLMUnicodeString ReplaceNonAlphaNumeric(std::wstring_view S) {
  TLMUnicodeString out(S);
  for (wchar_t& c : out)
    if (!::IsCharAlphaNumericW(c)) c = L'_';
  return out;
}

void ReplaceCharsInSet(TLMUnicodeString& S, wchar_t Ch, std::string_view Set) {
  // The limit of 128 comes before the narrowing cast. Without it U+0122 would be cut to 0x22 and
  // match a double quote in Set.
  for (wchar_t& c : S)
    if (c < 128 && Set.find(static_cast<char>(c)) != std::string_view::npos) c = Ch;
}

// --- Escaping ---

TLMAnsiString MakeHTMLStrA(std::string_view S, bool WithQuotes) {
  return EscapeMarkup<TLMAnsiString>(S, WithQuotes);
}

TLMUnicodeString MakeHTMLAttrStr(std::wstring_view S) {
  return EscapeMarkup<TLMUnicodeString>(S, true);
}

TLMUnicodeString MakeXMLStr(std::wstring_view S) { return MakeHTMLAttrStr(S); }

// NoEscape returns the text untouched, so LastSpaceAsNbsp has no effect then. Otherwise markup is
// escaped first and space runs are handled afterwards; the entities hold no spaces, so the second
// step cannot damage them.
TLMAnsiString MakeHTMLTextA(std::string_view S, bool NoEscape, bool LastSpaceAsNbsp) {
  if (NoEscape) return TLMAnsiString(S);
  TLMAnsiString out = CollapseSpaceRuns(EscapeMarkup<TLMAnsiString>(S, false));
  // A run of spaces still ends in a plain one, which a browser may drop at the end of a block. "a"
  // with two spaces after it thus ends in two non-breaking spaces.
  if (LastSpaceAsNbsp && !out.empty() && out.back() == ' ') {
    out.pop_back();
    out += "&nbsp;";
  }
  return out;
}

TLMUnicodeString MakeHTMLTextW(std::wstring_view S) {
  TLMUnicodeString out = CollapseSpaceRuns(EscapeMarkup<TLMUnicodeString>(S, false));
  // Quotes are escaped here as well, so the result can also stand inside a double-quoted
  // attribute, as GetHintForExport uses it.
  ReplaceAllSafeW(out, L"\"", L"&quot;");
  return out;
}

// An empty result means the character has no entity here and the caller has to write it itself.
// The double quote is among those.
TLMAnsiString CharToHTMLEntity(wchar_t Ch) {
  switch (Ch) {
    case L'&':
      return "&amp;";
    case L'<':
      return "&lt;";
    case L'>':
      return "&gt;";
    case 0x00A0:
      return "&nbsp;";
    default:
      return {};
  }
}

// --- Colours ---

TLMAnsiString ColorToHTMLStrA(TColor Color, bool Quoted) {
  // No colour gives an empty string even when Quoted is set, so a caller that writes an attribute
  // has to deal with clNone first.
  if (Color == clNone) return {};
  // The window text colour is written as black, so the output does not depend on the system
  // colours of the machine that saves it.
  const TLMAnsiString value = RGBHex(Color == clWindowText ? 0 : Color, "#", LowerHexDigits);
  return Quoted ? "\"" + value + "\"" : value;
}

TLMUnicodeString ColorToHTMLStrW(TColor Color, bool Quoted) {
  return Widen(ColorToHTMLStrA(Color, Quoted));
}

TLMAnsiString ColorToCSSStr(TColor Color) {
  return Color == clNone ? "transparent" : ColorToHTMLStrA(Color, false);
}

TLMAnsiString ColorToOOXMLStr(TColor Color, bool AllowAuto) {
  // With AllowAuto, window text and no colour both leave the choice to the reading program.
  // Otherwise the result is six upper-case digits with no leading number sign.
  if (AllowAuto && (Color == clWindowText || Color == clNone)) return "auto";
  return RGBHex(Color, "", UpperHexDigits);
}

// --- Font markup ---

int HTMLFontSizeFromPoints(int Points) {
  // Maps points to the seven sizes of the HTML font element. The bounds are inclusive: 12 points
  // gives 3, 13 gives 4, and anything above 24 gives 7.
  if (Points <= 8) return 1;
  if (Points <= 10) return 2;
  if (Points <= 12) return 3;
  if (Points <= 14) return 4;
  if (Points <= 18) return 5;
  if (Points <= 24) return 6;
  return 7;
}

// Returns the name in single quotes. Characters that could end the CSS string, the style attribute
// around it or the tag are written as CSS escapes, so any name stays one string.
TLMAnsiString CSSFontNameString(std::wstring_view Name, bool UTF8) {
  TLMUnicodeString quoted = L"'";
  for (const wchar_t c : Name) {
    const bool ends = c == L'\'' || c == L'"' || c == L'\\' || c == L'<' || c == L'>' ||
                      c == L'&' || c < 0x20 || c == 0x7F;
    if (!ends) {
      quoted += c;
      continue;
    }
    // "\" and the hexadecimal code, closed by a space that the escape takes.
    quoted += L'\\';
    // The escaped characters are all below 0x80, so two digits suffice, and codes below 0x10 take
    // one. An apostrophe becomes \27 and a space; without that space a following letter such as B
    // would be read as a third digit.
    if (c >= 0x10) quoted += static_cast<wchar_t>(LowerHexDigits[(c >> 4) & 0xF]);
    quoted += static_cast<wchar_t>(LowerHexDigits[c & 0xF]);
    quoted += L' ';
  }
  quoted += L'\'';
  return UnicodeToUTF8OrAnsi(quoted, UTF8, LMSystemAnsiCodePage);
}

TLMAnsiString FontToCSS(const TLMHTMLFont& Font, bool WithFamily) {
  return FontToCSS(Font, WithFamily, false);
}

TLMAnsiString FontToCSS(const TLMHTMLFont& Font, bool WithFamily, bool UTF8) {
  TLMAnsiString css;
  if (Font.Bold) AppendWithSpaceA(css, "font-weight: bold;");
  if (Font.Italic) AppendWithSpaceA(css, "font-style: italic;");
  // The point size counts only when it is positive; otherwise the size comes from Height, in
  // pixels. One of the two is always written, so css is not empty after this step.
  if (Font.Size <= 0)
    AppendWithSpaceA(css, "font-size: " + IntToStrA(Font.Height) + "px;");
  else
    AppendWithSpaceA(css, "font-size: " + IntToStrA(Font.Size) + "pt;");
  if (WithFamily) {
    // These two fonts have their own character codes, so a list of general text fonts is named in
    // their place. The comparison ignores case.
    if (AnsiSameText(Font.Name, L"Symbol") || AnsiSameText(Font.Name, L"Wingdings"))
      AppendWithSpaceA(css, "font-family: 'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial';");
    else
      AppendWithSpaceA(css, "font-family: " + CSSFontNameString(Font.Name, UTF8) + ";");
  }
  if (Font.Underline || Font.StrikeOut) {
    // Both values go into one declaration, because a second text-decoration would override the
    // first instead of adding to it.
    TLMAnsiString decoration;
    if (Font.Underline) AppendWithSpaceA(decoration, "underline");
    if (Font.StrikeOut) AppendWithSpaceA(decoration, "line-through");
    css += " text-decoration: " + decoration + ";";
  }
  css += " color: " + ColorToHTMLStrA(Font.Color, false) + ";";
  return css;
}

namespace {

// Says whether OpenTags and CloseTags also write the subscript or superscript tag.
enum class Scripts : bool { Omit, Write };

struct FontDiff {
  bool size, color, face;
  bool Any() const { return size || color || face; }
};

// Decides which attributes the font tag needs. Without relative all three count as different and
// withFace is ignored. Sizes are compared in points, so 11 and 12 differ although both map to HTML
// size 3.
FontDiff Differences(const TLMHTMLFont& a, const TLMHTMLFont& b, bool relative, bool withFace) {
  if (!relative) return {true, true, true};
  return {a.Size != b.Size, a.Color != b.Color, withFace && !AnsiSameText(a.Name, b.Name)};
}

// Bold, italic, underline, strike-out, in this order.
struct StyleFlags {
  // The index is shared with kOpenTag and kCloseTag, so the three must keep the same order.
  bool on[4];
  explicit StyleFlags(const TLMHTMLFont& f) : on{f.Bold, f.Italic, f.Underline, f.StrikeOut} {}
};
constexpr const char* kOpenTag[4] = {"<b>", "<i>", "<u>", "<s>"};
constexpr const char* kCloseTag[4] = {"</b>", "</i>", "</u>", "</s>"};

// Tags closing the styles of `a` that `b` lacks (s, u, i, b), then opening those `b` has and
// `a` lacks (b, i, u, s); with no `b`, tags for every style `a` has.
TLMAnsiString StyleSwitch(const StyleFlags& closeFrom, const StyleFlags* keep,
                          const StyleFlags* openFrom, const StyleFlags* notIn) {
  TLMAnsiString out;
  // Closes in the reverse of the opening order. Going from bold italic to italic underline closes
  // b and then opens u, while i stays open; CloseTags swaps the arguments and so closes u and
  // opens b again.
  for (int k = 3; k >= 0; --k)
    if (closeFrom.on[k] && !(keep && keep->on[k])) out += kCloseTag[k];
  if (openFrom)
    for (int k = 0; k < 4; ++k)
      if (openFrom->on[k] && !(notIn && notIn->on[k])) out += kOpenTag[k];
  return out;
}

// An explicit Script takes precedence. The vertical shift counts only when Script is Normal: below
// zero gives subscript, above zero superscript, and zero gives no tag.
const char* ScriptTag(const TLMHTMLFont& f, bool close) {
  const bool sub =
      f.Script == TLMHTMLScript::Subscript || (f.Script == TLMHTMLScript::Normal && f.VShift < 0);
  const bool sup =
      f.Script == TLMHTMLScript::Superscript || (f.Script == TLMHTMLScript::Normal && f.VShift > 0);
  if (sub) return close ? "</sub>" : "<sub>";
  if (sup) return close ? "</sup>" : "<sup>";
  return "";
}

// Writes the font tag, then the style tags, then the script tag. CloseTags undoes them in reverse
// and must get the same style, base, relative, withFace and scripts, or the tags will not pair up.
TLMUnicodeString OpenTags(const TLMHTMLFont& style, const TLMHTMLFont& base, bool relative,
                          bool withFace, Scripts scripts, TLMSaveOptions options) {
  const FontDiff diff = Differences(style, base, relative, withFace);
  TLMUnicodeString out;
  // With no difference the font tag is left out altogether. CloseTags makes the same test to
  // decide on its end tag.
  if (diff.Any()) {
    out = L"<font";
    if (diff.size) out += L" size=" + IntToHTMLValueW(HTMLFontSizeFromPoints(style.Size), options);
    if (diff.color) out += L" color=" + ColorToHTMLStrW(style.Color, true);
    // Font names come from files: a quote or "<" in one must not end the attribute.
    if (diff.face) out += L" face=\"" + MakeXMLStr(style.Name) + L"\"";
    out += L">";
  }
  const StyleFlags s(style), b(base);
  // In relative mode, styles the base has and this font lacks are closed first, since the
  // surrounding markup has them open. Otherwise base is not consulted and each style of the font
  // is opened.
  if (relative)
    out += Widen(StyleSwitch(b, &s, &s, &b));
  else
    out += Widen(StyleSwitch(StyleFlags(TLMHTMLFont{}), nullptr, &s, nullptr));
  if (scripts == Scripts::Write) out += Widen(ScriptTag(style, false));
  return out;
}

TLMAnsiString CloseTags(const TLMHTMLFont& style, const TLMHTMLFont& base, bool relative,
                        bool withFace, Scripts scripts) {
  TLMAnsiString out;
  if (scripts == Scripts::Write) out += ScriptTag(style, true);
  const StyleFlags s(style), b(base);
  // The exact opposite of OpenTags: styles this font added are closed, and base styles it had
  // switched off are opened again for the text that follows.
  out += relative ? StyleSwitch(s, &b, &b, &s) : StyleSwitch(s, nullptr, nullptr, nullptr);
  if (Differences(style, base, relative, withFace).Any()) out += "</font>";
  return out;
}

}  // namespace

TLMUnicodeString GetHTMLOpenTags(const TLMHTMLFont& Style, const TLMHTMLFont& BaseStyle,
                                 bool Relative, TLMSaveOptions SaveOptions) {
  return OpenTags(Style, BaseStyle, Relative, true, Scripts::Write, SaveOptions);
}

TLMAnsiString GetHTMLCloseTags(const TLMHTMLFont& Style, const TLMHTMLFont& BaseStyle,
                               bool Relative) {
  return CloseTags(Style, BaseStyle, Relative, true, Scripts::Write);
}

// Writes only what differs from Style and no subscript or superscript tag. GetHTMLCloseTagsForFont
// is its counterpart and needs the same WithFace.
TLMUnicodeString GetHTMLOpenTagsForFont(const TLMHTMLFont& Font, const TLMHTMLFont& Style,
                                        bool WithFace, TLMSaveOptions SaveOptions) {
  return OpenTags(Font, Style, true, WithFace, Scripts::Omit, SaveOptions);
}

TLMAnsiString GetHTMLCloseTagsForFont(const TLMHTMLFont& Font, const TLMHTMLFont& Style,
                                      bool WithFace) {
  return CloseTags(Font, Style, true, WithFace, Scripts::Omit);
}

// --- Charset names, XHTML and OOXML ---

TLMAnsiString CharsetToHTMLCharsetName(int Charset) {
  static const struct {
    int charset;
    const char* name;
  } kNames[] = {
      {0, "Windows-1252"},   {128, "shift_jis"},    {129, "EUC-KR"},       {130, "CP1361"},
      {134, "gb2312"},       {136, "big5"},         {161, "Windows-1253"}, {162, "Windows-1254"},
      {163, "Windows-1258"}, {177, "Windows-1255"}, {178, "Windows-1256"}, {186, "Windows-1257"},
      {204, "Windows-1251"}, {222, "Windows-874"},  {238, "Windows-1250"}, {255, "ascii"},
  };
  // A charset not in the table gives an empty name, so the caller must be ready to leave the
  // declaration out. For example, 204 gives Windows-1251.
  for (const auto& entry : kNames)
    if (entry.charset == Charset) return entry.name;
  return {};
}

// Meant to stand just before the closing bracket of a tag without content, which XHTML requires to
// be closed.
TLMAnsiString GetXHTMLEmptyTagEnd(TLMSaveOptions SaveOptions) {
  return SaveOptions.Contains(lmsoXHTML) ? " /" : "";
}

// HTML allows the bare name, while XHTML needs a value, for which the name is repeated:
// checked="checked".
TLMAnsiString MakeHTMLBoolAttr(std::string_view Name, TLMSaveOptions SaveOptions) {
  TLMAnsiString out(Name);
  if (SaveOptions.Contains(lmsoXHTML)) out += "=\"" + TLMAnsiString(Name) + "\"";
  return out;
}

TLMAnsiString IntToHTMLValueA(int32_t Value, TLMSaveOptions SaveOptions) {
  const TLMAnsiString text = IntToStrA(Value);
  return SaveOptions.Contains(lmsoXHTML) ? "\"" + text + "\"" : text;
}

TLMUnicodeString IntToHTMLValueW(int32_t Value, TLMSaveOptions SaveOptions) {
  return Widen(IntToHTMLValueA(Value, SaveOptions));
}

// Adds quotes only for XHTML and only when the value does not already have them; an empty value
// becomes a pair of quotes. The content is not escaped here.
TLMAnsiString QuoteHTMLValueA(std::string_view Value, TLMSaveOptions SaveOptions) {
  const bool quoted = !Value.empty() && Value.front() == '"' && Value.back() == '"';
  if (!SaveOptions.Contains(lmsoXHTML) || quoted) return TLMAnsiString(Value);
  return "\"" + TLMAnsiString(Value) + "\"";
}

namespace {

// XML 1.0 forbids C0 controls other than tab, LF and CR, and U+FFFE and U+FFFF: one of them
// makes a whole part ill-formed, so every OOXML escaper leaves them out.
TLMUnicodeString DropXMLForbidden(std::wstring_view S) {
  TLMUnicodeString out;
  out.reserve(S.size());
  for (wchar_t c : S)
    if ((c >= 0x20 || c == L'\t' || c == L'\n' || c == L'\r') && c != 0xFFFE && c != 0xFFFF)
      out.push_back(c);
  return out;
}

}  // namespace

// Forbidden characters are dropped and markup escaped while the text is still wide; the conversion
// to UTF-8 comes last. Double quotes stay as they are, which element text allows but an attribute
// does not, hence MakeOOXMLAttrStr.
TLMAnsiString MakeOOXMLTextStr(std::wstring_view S) {
  return WideToUtf8(EscapeMarkup<TLMUnicodeString>(DropXMLForbidden(S), false));
}

TLMAnsiString MakeOOXMLStr(std::wstring_view S) { return MakeOOXMLTextStr(S); }

TLMAnsiString MakeOOXMLAttrStr(std::wstring_view S) {
  return WideToUtf8(MakeXMLStr(DropXMLForbidden(S)));
}

TLMAnsiString MakeOOXMLURLStr(std::wstring_view URL, bool SpacesOnly) {
  // XML escaping comes before percent-encoding. The entities contain no space, percent sign, plus
  // or raw quote, so the second step leaves them whole.
  const TLMUnicodeString xml = MakeXMLStr(DropXMLForbidden(URL));
  return WideToUtf8(SpacesOnly ? EncodeURLSpaces(xml) : EncodeURLSpecialChars(xml));
}

// An element without a value means on. Off has to be written as an explicit 0, because leaving the
// element out would let an inherited setting apply.
TLMAnsiString MakeOOXMLBoolProp(std::string_view Name, bool Value) {
  return "<w:" + TLMAnsiString(Name) + (Value ? "" : " w:val=\"0\"") + "/>";
}

// Name and Value are inserted as they are, so a value with markup characters must be escaped by
// the caller.
TLMAnsiString MakeOOXMLValProp(std::string_view Name, std::string_view Value) {
  return "<w:" + TLMAnsiString(Name) + " w:val=\"" + TLMAnsiString(Value) + "\"/>";
}

TLMAnsiString MakeOOXMLIntProp(std::string_view Name, int32_t Value) {
  return MakeOOXMLValProp(Name, IntToStrA(Value));
}

TLMAnsiString MakeOOXMLColorProp(std::string_view Name, TColor Color) {
  return MakeOOXMLValProp(Name, ColorToOOXMLStr(Color, true));
}

// Returns the declarations in the order of Prefixes, separated by spaces. Unknown prefixes are
// skipped. Repeats are not filtered, so each prefix should be passed once, as XML forbids a
// duplicate attribute.
TLMAnsiString GetOOXMLNamespaces(std::initializer_list<std::string_view> Prefixes) {
  static const struct {
    const char* prefix;
    const char* uri;
  } kNamespaces[] = {
      {"cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
      {"dc", "http://purl.org/dc/elements/1.1/"},
      {"m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
      {"mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
      {"o", "urn:schemas-microsoft-com:office:office"},
      {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
      {"v", "urn:schemas-microsoft-com:vml"},
      {"ve", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
      {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
      {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
      {"w10", "urn:schemas-microsoft-com:office:word"},
      {"wne", "http://schemas.microsoft.com/office/word/2006/wordml"},
      {"wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"},
      {"wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
  };
  TLMAnsiString out;
  for (std::string_view prefix : Prefixes) {
    std::string_view key = prefix;
    // A prefix starting with o or r is looked up by that letter alone but declared under its full
    // name, so "r2" is bound to the relationships namespace. For this reason a table entry with a
    // longer name starting with o or r would never be found.
    if (!prefix.empty() && (prefix[0] == 'o' || prefix[0] == 'r')) key = prefix.substr(0, 1);
    for (const auto& ns : kNamespaces) {
      if (key != ns.prefix) continue;
      AppendWithSpaceA(out, "xmlns:" + TLMAnsiString(prefix) + "=\"" + ns.uri + "\"");
      break;
    }
  }
  return out;
}

// --- URLs and hints ---

TLMUnicodeString EncodeURLSpecialChars(std::wstring_view S) {
  return PercentEncode<TLMUnicodeString>(S, true);
}

TLMUnicodeString EncodeURLSpaces(std::wstring_view S) {
  return PercentEncode<TLMUnicodeString>(S, false);
}

TLMUnicodeString DecodeURL(std::wstring_view S, bool AllowCRLF) {
  TLMUnicodeString out;
  // Decoded bytes wait here until the run of escapes ends, since one character may take several.
  // %C3%A9 has to reach the UTF-8 conversion as two bytes together to become a single é.
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    out += Utf8ToWide(pending);
    pending.clear();
  };
  size_t i = 0;
  while (i < S.size()) {
    // The length test comes first, so both digits can be read. A percent sign without two
    // hexadecimal digits after it is copied as an ordinary character.
    if (i + 2 < S.size() && S[i] == L'%' && HexDigitValue(S[i + 1]) >= 0 &&
        HexDigitValue(S[i + 2]) >= 0) {
      const int byte = HexDigitValue(S[i + 1]) * 16 + HexDigitValue(S[i + 2]);
      // An encoded line break stays in its escaped form unless allowed, so decoding cannot put a
      // new line into the result. The waiting bytes are flushed first to keep the order.
      if (!AllowCRLF && (byte == '\r' || byte == '\n')) {
        flush();
        out.append(S.substr(i, 3));
      } else {
        pending.push_back(static_cast<char>(byte));
      }
      i += 3;
      continue;
    }
    flush();
    out.push_back(S[i] == L'+' ? L' ' : S[i]);
    ++i;
  }
  // Text that ends in an escape still has bytes waiting.
  flush();
  return out;
}

// Returns the hint as a complete piece for the format: an attribute for HTML and DocX, a field
// switch for RTF, and the plain text for the others. An empty hint gives nothing, not an empty
// attribute.
TLMUnicodeString GetHintForExport(TLMSaveFormat SaveFormat, std::wstring_view Hint) {
  if (Hint.empty()) return {};
  switch (SaveFormat) {
    case lmsfHTML:
      return L"title=\"" + MakeHTMLTextW(Hint) + L"\"";
    case lmsfRTF: {
      TLMUnicodeString text(Hint);
      // The switch argument is delimited by double quotes, so those inside the hint become
      // apostrophes.
      for (wchar_t& c : text)
        if (c == L'"') c = L'\'';
      return L"\\o \"" + text + L"\"";
    }
    case lmsfDocX:
      return L"w:tooltip=\"" + MakeHTMLAttrStr(Hint) + L"\"";
    default:
      return TLMUnicodeString(Hint);
  }
}

}  // namespace lectara

namespace lectara {

// Sorts the children of a properties element into the sequence the schema prescribes, so writers
// may produce them in any order. A Sequence other than ListLevel or Style uses the paragraph list.
TLMAnsiString OrderOOXMLChildren(std::string_view Children, TLMOOXMLSequence Sequence) {
  // The position in each list is the sort rank, so a new name must be inserted at its schema
  // position, not added at the end.
  static const std::vector<std::string_view> kParagraph = {
      "pStyle", "keepNext", "keepLines", "pageBreakBefore", "framePr", "widowControl", "numPr",
      "suppressLineNumbers", "pBdr", "shd", "tabs", "suppressAutoHyphens", "kinsoku", "wordWrap",
      "overflowPunct", "topLinePunct", "autoSpaceDE", "autoSpaceDN", "bidi", "adjustRightInd",
      "snapToGrid", "spacing", "ind", "contextualSpacing", "mirrorIndents", "suppressOverlap",
      "jc", "textDirection", "textAlignment", "textboxTightWrap", "outlineLvl", "divId",
      "cnfStyle", "rPr", "sectPr", "pPrChange"};
  static const std::vector<std::string_view> kLevel = {
      "start", "numFmt", "lvlRestart", "pStyle", "isLgl", "suff", "lvlText", "lvlPicBulletId",
      "legacy", "lvlJc", "pPr", "rPr"};
  static const std::vector<std::string_view> kStyle = {
      "name", "aliases", "basedOn", "next", "link", "autoRedefine", "hidden", "uiPriority",
      "semiHidden", "unhideWhenUsed", "qFormat", "locked", "personal", "personalCompose",
      "personalReply", "rsid", "pPr", "rPr", "tblPr", "trPr", "tcPr", "tblStylePr"};
  const std::vector<std::string_view>& order = Sequence == TLMOOXMLSequence::ListLevel ? kLevel
                                               : Sequence == TLMOOXMLSequence::Style   ? kStyle
                                                                                       : kParagraph;
  return OrderOOXMLChildrenBy(Children, order);
}

TLMAnsiString OrderOOXMLChildrenBy(std::string_view Children,
                                   std::span<const std::string_view> order) {
  // Split into top-level elements: depth rises at an opening tag and falls at a closing one.
  struct Child {
    size_t rank;
    // A view into Children, which therefore has to stay alive and unchanged until the result is
    // built.
    std::string_view text;
  };
  std::vector<Child> children;
  size_t start = 0;
  int depth = 0;
  for (size_t i = 0; i < Children.size(); ++i) {
    if (Children[i] != '<') continue;
    // The first closing bracket is taken as the end of the tag, so attribute values must hold it
    // escaped, as the escapers above write it. An unfinished tag ends the scan.
    const size_t close = Children.find('>', i);
    if (close == std::string_view::npos) break;
    const bool closing = Children[i + 1] == '/';
    const bool empty = Children[close - 1] == '/';
    // Only a tag met at depth 0 starts a child. For a pBdr with an empty top inside, depth goes to
    // 1, stays there and returns to 0, so the whole pBdr is one child.
    if (depth == 0) start = i;
    if (closing)
      --depth;
    else if (!empty)
      ++depth;
    i = close;
    if (depth == 0) {
      const std::string_view element = Children.substr(start, close + 1 - start);
      size_t nameEnd = element.find_first_of(" />", 1);
      std::string_view name = element.substr(1, nameEnd - 1);
      // Only the w prefix is removed. Names with another prefix keep it and so match no entry of
      // the lists above.
      if (name.substr(0, 2) == "w:") name.remove_prefix(2);
      // A name not in the list ranks after all known ones, so unknown elements are kept and moved
      // to the end.
      size_t rank = order.size();
      for (size_t r = 0; r < order.size(); ++r)
        if (order[r] == name) rank = r;
      children.push_back({rank, element});
    }
  }
  // The sort must be stable, so that repeated elements such as several tblStylePr, and unknown
  // ones of equal rank, keep their order. In the style list an rPr (rank 17) written before a name
  // (rank 0) ends up behind it.
  std::stable_sort(children.begin(), children.end(),
                   [](const Child& a, const Child& b) { return a.rank < b.rank; });
  TLMAnsiString out;
  out.reserve(Children.size());
  for (const Child& c : children) out += c.text;
  return out;
}

}  // namespace lectara
