// Replacement, escaping, colours, font tags, OOXML properties, URLs and hints.
#include <gtest/gtest.h>

#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.Markup.h"
#include "foundation/LMUni.h"

namespace lectara {
namespace {

// The option set for the XHTML forms; an empty set in the same place asks for plain HTML.
const TLMSaveOptions kXHTML{lmsoXHTML};

// One function searches again in its own output, the other passes over the text once. For aab with
// ab replaced by b, the first goes from aab to ab to b, while the second stops at ab. A
// replacement that contains the pattern would make repeated searching endless, so there both give
// the single-pass result.
TEST(Replace, AllAndSafe) {
  struct Row {
    const char *s, *pattern, *replacement, *all, *safe;
  };
  static const Row rows[] = {
      {"aab", "ab", "b", "b", "ab"},  // the replacement forms a new occurrence
      {"xaaay", "aa", "a", "xay", "xaay"},
      {"abc", "", "x", "abc", "abc"},              // empty pattern: nothing to find
      {"a.b.c", ".", "..", "a..b..c", "a..b..c"},  // replacement holds the pattern: ends
      {"", "a", "b", "", ""},
  };
  for (const Row& r : rows) {
    TLMAnsiString all = r.s, safe = r.s;
    ReplaceAllA(all, r.pattern, r.replacement);
    ReplaceAllSafeA(safe, r.pattern, r.replacement);
    EXPECT_EQ(all, r.all) << r.s;
    EXPECT_EQ(safe, r.safe) << r.s;
  }
  TLMUnicodeString w = L"aab";
  ReplaceAllW(w, L"ab", L"b");
  EXPECT_EQ(w, L"b");
}

// A separator goes in only between two non-empty parts, so callers can append optional pieces
// without testing them first.
TEST(Replace, SmallHelpers) {
  TLMAnsiString s;
  AppendWithSeparatorA(s, "a", ", ");
  AppendWithSeparatorA(s, "", ", ");
  AppendWithSeparatorA(s, "b", ", ");
  AppendWithSpaceA(s, "c");
  EXPECT_EQ(s, "a, b c");
  TLMUnicodeString w;
  AppendWithSpaceW(w, L"x");
  AppendWithSpaceW(w, L"y");
  EXPECT_EQ(w, L"x y");

  // Each tab becomes a fixed number of spaces rather than padding to a tab stop: a stop at every
  // second column would put just one space after the a.
  EXPECT_EQ(ReplaceTabsA("a\tb\t", 2), "a  b  ");
  EXPECT_EQ(RawBytesToUnicodeString(ReplaceTabsRawUnicode(UnicodeStringToRawBytes(L"\x4E2D\t"), 3)),
            L"\x4E2D   ");
  // Raw Unicode text is UTF-16 in bytes, so three bytes cannot be whole characters and raise the
  // error.
  EXPECT_THROW(ReplaceTabsRawUnicode("abc", 1), ELumetraError);

  // The literals are split because a 9 right after the hexadecimal escape would be read as one
  // more digit of it. The accented letter counts as a letter and stays.
  EXPECT_EQ(ReplaceNonAlphaNumeric(L"a b-\x00E9"
                                   L"9!"),
            L"a_b_\x00E9"
            L"9_");
  TLMUnicodeString path = L"a<b>\x00FC:c";
  ReplaceCharsInSet(path, L'_', "<>:");
  EXPECT_EQ(path, L"a_b_\x00FC_c");
}

// Browsers collapse runs of spaces, so all but the last space of a run become non-breaking, and
// the last one still allows a line break. At the end of the text that last one is converted too if
// lastNbsp is set. With noEscape the text passes unchanged, spaces included, even when lastNbsp is
// set.
TEST(Escape, HTMLText) {
  struct Row {
    const char* s;
    bool noEscape, lastNbsp;
    const char* expected;
  };
  static const Row rows[] = {
      {"a   b", false, false, "a&nbsp;&nbsp; b"},
      {"a  b", false, false, "a&nbsp; b"},
      {"a ", false, true, "a&nbsp;"},
      {"a  ", false, true, "a&nbsp;&nbsp;"},
      {"a ", false, false, "a "},
      {"<x & \"y\">", false, false, "&lt;x &amp; \"y\"&gt;"},
      {"<a>  ", true, true, "<a>  "},
  };
  for (const Row& r : rows)
    EXPECT_EQ(MakeHTMLTextA(r.s, r.noEscape, r.lastNbsp), r.expected) << r.s;

  // Unlike the 8-bit function above, the wide one escapes double quotes as well.
  EXPECT_EQ(MakeHTMLTextW(L"a  \"b\" & c"), L"a&nbsp; &quot;b&quot; &amp; c");
  EXPECT_EQ(MakeHTMLStrA("AT&T", false), "AT&amp;T");
  // Text that is already escaped is escaped again, so a string must go through this exactly once.
  // The flag decides whether quotes are escaped, which attribute values need.
  EXPECT_EQ(MakeHTMLStrA("<\"&amp;\">", true), "&lt;&quot;&amp;amp;&quot;&gt;");
  EXPECT_EQ(MakeHTMLStrA("\"", false), "\"");
  EXPECT_EQ(MakeHTMLAttrStr(L"<a href=\"x&y\">"), L"&lt;a href=&quot;x&amp;y&quot;&gt;");
  EXPECT_EQ(MakeXMLStr(L"a&b"), L"a&amp;b");
  // An empty answer means that the character has no entity here, and the caller writes it as it
  // is.
  EXPECT_EQ(CharToHTMLEntity(0x00A0), "&nbsp;");
  EXPECT_EQ(CharToHTMLEntity(L'x'), "");
}

// Here spaces alternate, unlike in MakeHTMLTextA: the first of a run stays plain and the second
// becomes non-breaking, so three spaces give plain, non-breaking, plain. The 8-bit output writes
// characters beyond ASCII as numeric references, the UTF-8 output as bytes. The pair D83D DE00
// joins to 0x1F600, which is 128512; an unpaired half becomes the replacement character 65533, so
// the output stays valid.
TEST(Escape, RawUnicodeToHTML) {
  struct Row {
    const wchar_t* s;
    bool noEscape, lastNbsp;
    const char *ansi, *utf8;
  };
  static const Row rows[] = {
      {L"a   b", false, false, "a &nbsp; b", "a &nbsp; b"},
      {L"a ", false, true, "a&nbsp;", "a&nbsp;"},
      {L"x<y&\x00A0", false, false, "x&lt;y&amp;&nbsp;", "x&lt;y&amp;&nbsp;"},
      // 8-bit: an escaped character does not end a run of spaces; UTF-8: a space follows the
      // code unit before it.
      {L"a & < b", false, false, "a &amp;&nbsp;&lt; b", "a &amp; &lt; b"},
      {L"\x20AC\xD83D\xDE00", false, false, "&#8364;&#128512;",
       "\xE2\x82\xAC\xF0\x9F\x98\x80"},
      // Halves without their partners, at the end, before a letter and reversed.
      {L"a\xD83D", false, false, "a&#65533;", "a\xEF\xBF\xBD"},
      {L"\xDE00" L"b", false, false, "&#65533;b", "\xEF\xBF\xBD" "b"},
      {L"\xDE00\xD83D", false, false, "&#65533;&#65533;", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {L"<\x00A0 ", true, true, "<&nbsp; ", "<\xC2\xA0 "},
  };
  for (const Row& r : rows) {
    const TLMRawByteString raw = UnicodeStringToRawBytes(r.s);
    EXPECT_EQ(RawUnicodeToHTML(raw, r.noEscape, r.lastNbsp), r.ansi);
    EXPECT_EQ(RawUnicodeToHTMLUTF8(raw, r.noEscape, r.lastNbsp), r.utf8);
  }
  EXPECT_THROW(RawUnicodeToHTML("a", false, false), ELumetraError);
  EXPECT_THROW(RawUnicodeToHTMLUTF8("a", false, false), ELumetraError);
}

// A TColor keeps red in its low byte, so the bytes are reversed on the way out: 0xABCDEF is
// written as efcdab. HTML and CSS use lower-case digits, OOXML upper-case ones. clNone has no HTML
// form, is transparent in CSS and, when automatic colour is not allowed, white in OOXML.
TEST(Colours, HTMLCSSAndOOXML) {
  struct Row {
    TColor color;
    const char *html, *quoted, *css, *ooxml, *ooxmlAuto;
  };
  static const Row rows[] = {
      {0x000080, "#800000", "\"#800000\"", "#800000", "800000", "800000"},
      {clWindowText, "#000000", "\"#000000\"", "#000000", "000000", "auto"},
      {clNone, "", "", "transparent", "FFFFFF", "auto"},
      {0xABCDEF, "#efcdab", "\"#efcdab\"", "#efcdab", "EFCDAB", "EFCDAB"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ColorToHTMLStrA(r.color, false), r.html);
    EXPECT_EQ(ColorToHTMLStrA(r.color, true), r.quoted);
    // The expected text is pure ASCII, so widening it char by char gives the right wide string.
    EXPECT_EQ(ColorToHTMLStrW(r.color, true),
              TLMUnicodeString(r.quoted, r.quoted + strlen(r.quoted)));
    EXPECT_EQ(ColorToCSSStr(r.color), r.css);
    // The window text colour is compared only in its automatic form, so the ooxml column of that
    // row is not used.
    if (r.color != clWindowText) {
      EXPECT_EQ(ColorToOOXMLStr(r.color, false), r.ooxml);
    }
    EXPECT_EQ(ColorToOOXMLStr(r.color, true), r.ooxmlAuto);
  }
}

TEST(FontMarkup, SizesAndCSS) {
  // HTML knows only the sizes 1 to 7. The pairs sit on both sides of each limit, which are 8, 10,
  // 12, 14, 18 and 24 points; anything larger is 7, and a negative size falls to 1.
  static const int sizes[][2] = {{-3, 1}, {8, 1},  {9, 2},  {10, 2}, {11, 3}, {12, 3}, {13, 4},
                                 {14, 4}, {15, 5}, {18, 5}, {19, 6}, {24, 6}, {25, 7}};
  for (const auto& s : sizes) EXPECT_EQ(HTMLFontSizeFromPoints(s[0]), s[1]) << s[0];

  TLMHTMLFont f;
  f.Name = L"Times";
  f.Size = 12;
  f.Color = 0x0000FF;
  // Without the name flag the font family is left out, though the font has a name.
  EXPECT_EQ(FontToCSS(f, false), "font-size: 12pt; color: #ff0000;");
  f.Bold = f.Italic = f.Underline = f.StrikeOut = true;
  EXPECT_EQ(FontToCSS(f, true),
            "font-weight: bold; font-style: italic; font-size: 12pt; font-family: 'Times'; "
            "text-decoration: underline line-through; color: #ff0000;");
  f = TLMHTMLFont{};
  // A symbol font's letters mean nothing in another font, so its name is replaced by families with
  // wide Unicode coverage; the lower-case spelling shows that case does not matter. With Size 0
  // the Height is written instead, in pixels.
  f.Name = L"wingdings";
  f.Size = 0;
  f.Height = 13;
  f.StrikeOut = true;
  EXPECT_EQ(FontToCSS(f, true),
            "font-size: 13px; font-family: 'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial'; "
            "text-decoration: line-through; color: #000000;");
  // A name from a file cannot end its string, its style attribute or its style element: the
  // characters that would are CSS escapes; the others, in UTF-8 or the code page, stay.
  f = TLMHTMLFont{};
  // A CSS escape is a backslash, hexadecimal digits and a space that ends it. Without that space
  // the quote before C would read as the number 22C. Where the name has a space of its own after
  // the escaped character, two therefore follow: one ends the escape, the other belongs to the
  // name.
  f.Name = L"A&B \"C\" <D> O'N\\x\n\x00E9";
  EXPECT_EQ(FontToCSS(f, true, true),
            "font-size: 10pt; font-family: 'A\\26 B \\22 C\\22  \\3c D\\3e  O\\27 N\\5c x\\a "
            "\xC3\xA9'; color: #000000;");
  EXPECT_EQ(CSSFontNameString(L"Times New Roman", false), "'Times New Roman'");
  EXPECT_EQ(CSSFontNameString(L"", true), "''");
}

// Without the relative flag the tags describe the whole style; with it they state only what
// differs from the base. The base is italic and the style is not, so the relative opening ends the
// italic and the relative closing starts it again. Closing tags mirror the opening ones in reverse
// order, which keeps the nesting valid, so both calls must get the same style, base and flag.
TEST(FontMarkup, OpenAndCloseTags) {
  TLMHTMLFont base;  // Arial 10, window text
  base.Italic = true;
  TLMHTMLFont style = base;
  style.Italic = false;
  style.Bold = true;
  style.Underline = true;
  style.Color = 0x0000FF;

  EXPECT_EQ(GetHTMLOpenTags(style, base, false, {}),
            L"<font size=2 color=\"#ff0000\" face=\"Arial\"><b><u>");
  EXPECT_EQ(GetHTMLCloseTags(style, base, false), "</u></b></font>");
  EXPECT_EQ(GetHTMLOpenTags(style, base, true, kXHTML), L"<font color=\"#ff0000\"></i><b><u>");
  EXPECT_EQ(GetHTMLCloseTags(style, base, true), "</u></b><i></font>");

  style = base;
  style.Name = L"ARIAL";  // names compare without case
  style.Script = TLMHTMLScript::Superscript;
  EXPECT_EQ(GetHTMLOpenTags(style, base, true, {}), L"<sup>");
  EXPECT_EQ(GetHTMLCloseTags(style, base, true), "</sup>");
  style.Script = TLMHTMLScript::Normal;
  // A negative shift alone is enough for a subscript, with no Script set.
  style.VShift = -20;
  style.Size = 20;
  EXPECT_EQ(GetHTMLOpenTags(style, base, true, kXHTML), L"<font size=\"6\"><sub>");
  EXPECT_EQ(GetHTMLCloseTags(style, base, true), "</sub></font>");

  // Marker fonts: no scripts, face compared only when asked.
  TLMHTMLFont marker = base;
  marker.Name = L"Symbol";
  // The shift must leave no trace in the output, as the -Font functions write no superscript or
  // subscript.
  marker.VShift = 50;
  EXPECT_EQ(GetHTMLOpenTagsForFont(marker, base, false, {}), L"");
  EXPECT_EQ(GetHTMLCloseTagsForFont(marker, base, false), "");
  EXPECT_EQ(GetHTMLOpenTagsForFont(marker, base, true, {}), L"<font face=\"Symbol\">");
  EXPECT_EQ(GetHTMLCloseTagsForFont(marker, base, true), "</font>");
}

TEST(XHTMLAndOOXML, Helpers) {
  EXPECT_EQ(CharsetToHTMLCharsetName(0), "Windows-1252");
  EXPECT_EQ(CharsetToHTMLCharsetName(130), "CP1361");
  EXPECT_EQ(CharsetToHTMLCharsetName(255), "ascii");
  EXPECT_EQ(CharsetToHTMLCharsetName(1), "");
  EXPECT_EQ(GetXHTMLEmptyTagEnd(kXHTML), " /");
  EXPECT_EQ(GetXHTMLEmptyTagEnd({}), "");
  // Pins the option to bit 13; inserting another option before it would move the bit and change
  // the meaning of stored values.
  EXPECT_EQ(TLMSaveOptions{lmsoXHTML}.Bits(), 0x2000u);
  // XML does not allow an attribute without a value, so in XHTML the name is repeated as the
  // value.
  EXPECT_EQ(MakeHTMLBoolAttr("nowrap", kXHTML), "nowrap=\"nowrap\"");
  EXPECT_EQ(MakeHTMLBoolAttr("nowrap", {}), "nowrap");
  EXPECT_EQ(IntToHTMLValueA(-5, kXHTML), "\"-5\"");
  EXPECT_EQ(IntToHTMLValueW(7, {}), L"7");
  EXPECT_EQ(QuoteHTMLValueA("x", kXHTML), "\"x\"");
  // A value that already has its quotes is not quoted twice, but an empty one still needs a pair.
  EXPECT_EQ(QuoteHTMLValueA("\"x\"", kXHTML), "\"x\"");
  EXPECT_EQ(QuoteHTMLValueA("", kXHTML), "\"\"");
  EXPECT_EQ(QuoteHTMLValueA("x", {}), "x");

  EXPECT_EQ(MakeOOXMLStr(L"<\x20AC & \"q\">"), "&lt;\xE2\x82\xAC &amp; \"q\"&gt;");
  EXPECT_EQ(MakeOOXMLTextStr(L"a&b"), "a&amp;b");
  EXPECT_EQ(MakeOOXMLAttrStr(L"\"q\""), "&quot;q&quot;");
  // The flag tells that the address is already encoded: percent and plus signs then stay, as
  // encoding them again would change the target, while spaces are still replaced.
  EXPECT_EQ(MakeOOXMLURLStr(L"a b\"%+", false), "a%20b&quot;%25%2B");
  EXPECT_EQ(MakeOOXMLURLStr(L"a b%+", true), "a%20b%+");
  // Characters XML forbids are dropped by every OOXML escaper; tab, LF and CR stay.
  const std::wstring forbidden{L'a', 0x01, L'\t', 0x1F, L'\n', 0xFFFE, L'\r', 0xFFFF, L'b'};
  EXPECT_EQ(MakeOOXMLTextStr(forbidden), "a\t\n\rb");
  EXPECT_EQ(MakeOOXMLAttrStr(forbidden), "a\t\n\rb");
  EXPECT_EQ(MakeOOXMLURLStr(std::wstring{L'x', 0x02, L'y'}, true), "xy");
  EXPECT_EQ(MakeOOXMLBoolProp("b", true), "<w:b/>");
  // In WordprocessingML the bare element means on, so turning off a property inherited from a
  // style needs the explicit 0.
  EXPECT_EQ(MakeOOXMLBoolProp("b", false), "<w:b w:val=\"0\"/>");
  EXPECT_EQ(MakeOOXMLIntProp("sz", 24), "<w:sz w:val=\"24\"/>");
  EXPECT_EQ(MakeOOXMLColorProp("color", clWindowText), "<w:color w:val=\"auto\"/>");
  EXPECT_EQ(MakeOOXMLColorProp("color", 0x0000FF), "<w:color w:val=\"FF0000\"/>");

  EXPECT_EQ(GetOOXMLNamespaces({"w", "r"}),
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"");
  // An unknown prefix is skipped without leaving a gap, and the others keep the order in which
  // they were asked for.
  EXPECT_EQ(GetOOXMLNamespaces({"zz", "o", "ve"}),
            "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
            "xmlns:ve=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"");
}

TEST(URLs, EncodeAndDecode) {
  EXPECT_EQ(EncodeURLSpecialChars(L"50% off"), L"50%25%20off");
  EXPECT_EQ(EncodeURLSpecialChars(L"a\r\n\"+"), L"a%0D%0A%22%2B");
  // This gentler form touches the space and the line feed but leaves percent, plus and quote
  // alone, so it suits addresses that may be encoded already.
  EXPECT_EQ(EncodeURLSpaces(L"a b\n%+\""), L"a%20b%0A%+\"");

  // Escapes next to each other are gathered as bytes and read together as UTF-8: E2, 82 and AC
  // make the single character 20AC. Encoded line ends stay encoded unless allowCRLF is set, and
  // they also split the run without harming the characters around them. A broken escape is copied
  // as it stands and decoding goes on behind it.
  struct Row {
    const wchar_t* s;
    bool allowCRLF;
    const wchar_t* expected;
  };
  static const Row rows[] = {
      {L"a%20b+c", false, L"a b c"},
      {L"%E2%82%AC", false, L"\x20AC"},
      {L"%e2%82%ac", false, L"\x20AC"},
      {L"x%0Ay", false, L"x%0Ay"},
      {L"x%0Ay", true, L"x\ny"},
      {L"%C3%A9%0D%0A%C3%A9", false, L"\x00E9%0D%0A\x00E9"},
      {L"%C3%A9%0D%0A%C3%A9", true, L"\x00E9\r\n\x00E9"},
      {L"a+b", false, L"a b"},  // "+" among the last two characters
      {L"ab+", false, L"ab "},
      {L"%4", false, L"%4"},  // fewer than three characters left
      {L"%zz%41", false, L"%zzA"},
  };
  for (const Row& r : rows) EXPECT_EQ(DecodeURL(r.s, r.allowCRLF), r.expected) << r.s;
}

// An empty hint yields no attribute at all. Each format protects its own delimiter: HTML and DocX
// escape the double quote, RTF turns it into an apostrophe because the hint stands in a quoted
// field argument, and plain text needs nothing.
TEST(Hints, ForEachFormat) {
  EXPECT_EQ(GetHintForExport(lmsfHTML, L""), L"");
  EXPECT_EQ(GetHintForExport(lmsfHTML, L"a  \"b\"<"), L"title=\"a&nbsp; &quot;b&quot;&lt;\"");
  EXPECT_EQ(GetHintForExport(lmsfRTF, L"say \"hi\""), L"\\o \"say 'hi'\"");
  EXPECT_EQ(GetHintForExport(lmsfDocX, L"a&\"b\""), L"w:tooltip=\"a&amp;&quot;b&quot;\"");
  EXPECT_EQ(GetHintForExport(lmsfText, L"plain \"x\""), L"plain \"x\"");
}

// The schema fixes the order of child elements, so properties may be collected in any order and
// sorted at the end. Only top-level elements move, each with everything inside it: numPr comes to
// the front with its ilvl and numId still in their places.
TEST(LMFuncsMarkup, OOXMLChildrenTakeTheStandardsOrder) {
  struct Row {
    const char* in;
    TLMOOXMLSequence seq;
    const char* out;
  };
  const Row rows[] = {
      {"<w:jc w:val=\"center\"/><w:ind w:left=\"1\"/><w:numPr><w:ilvl w:val=\"0\"/>"
       "<w:numId w:val=\"1\"/></w:numPr>",
       TLMOOXMLSequence::ParagraphProperties,
       "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr><w:ind w:left=\"1\"/>"
       "<w:jc w:val=\"center\"/>"},
      // Unknown elements keep their order after the known ones.
      {"<x:a/><w:jc/><x:b>t</x:b><w:pStyle/>", TLMOOXMLSequence::ParagraphProperties,
       "<w:pStyle/><w:jc/><x:a/><x:b>t</x:b>"},
      {"<w:numFmt/><w:lvlJc/><w:start/><w:isLgl/>", TLMOOXMLSequence::ListLevel,
       "<w:start/><w:numFmt/><w:isLgl/><w:lvlJc/>"},
      {"<w:name w:val=\"a\"/><w:qFormat/><w:basedOn w:val=\"0\"/>", TLMOOXMLSequence::Style,
       "<w:name w:val=\"a\"/><w:basedOn w:val=\"0\"/><w:qFormat/>"},
      {"", TLMOOXMLSequence::Style, ""},
  };
  for (const Row& row : rows) EXPECT_EQ(OrderOOXMLChildren(row.in, row.seq), row.out) << row.in;
}

}  // namespace
}  // namespace lectara
