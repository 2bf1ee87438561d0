// List levels as HTML list tags and CSS, and the list rules of all list styles.
#include <gtest/gtest.h>

#include <string>

#include "StyleTestHelpers.h"
#include "platform/Win32.h"
#include "styles/LMStyle.Output.h"

using namespace lectara;

namespace {

// Takes the whole buffer from Memory and GetSize, whatever the stream position is, so a test can
// look at the output right after writing without going back to the start.
std::string Bytes(TMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

class ListStyleOutput : public ::testing::Test {
 protected:
  // Without a list the level becomes item 0 of a new list style of the sheet; with one it goes
  // behind the levels already there, which matters because the CSS margin of a level depends on
  // the level before it.
  TLMListLevel& NewLevel(TLMListInfo* list = nullptr) {
    if (!list) list = FSheet.GetListStyles().Add();
    return *list->GetLevels().Add();
  }
  // Each call writes to a fresh stream, so the result is this one tag. With bullets left null, the
  // CSS goes into a style attribute instead of a class name.
  std::string OpenTag(const TLMListLevel& level, bool useCSS, TLMSaveOptions options = {},
                      const TLMHTMLListCSSList* bullets = nullptr) {
    TMemoryStream s;
    level.HTMLOpenTag(s, useCSS, FSheet, options, bullets);
    return Bytes(s);
  }

  // Declared ahead of FSheet, so it is built before the sheet and destroyed after it; swapping the
  // two members would let the sheet be created outside the scope.
  test::TScreenPpiScope FPpi{96};
  TLMStyle FSheet{nullptr};
};

TEST_F(ListStyleOutput, BulletKinds) {
  // The private-use characters count only together with the right font: U+F06C is a disc in
  // "wingdings", whose case does not matter, but nothing in Arial. Two bullet characters in a row
  // are not a bullet kind either, and a numbered type gives None whatever its strings hold.
  const struct {
    TLMListType Type;
    const wchar_t* Pattern;
    const wchar_t* Font;
    TLMHTMLBulletKind Kind;
  } cases[] = {
      {lmlstBullet, L"\u00B7", L"Arial", TLMHTMLBulletKind::Disc},
      {lmlstUnicodeBullet, L"\u25E6", L"Arial", TLMHTMLBulletKind::Circle},
      {lmlstUnicodeBullet, L"o", L"Arial", TLMHTMLBulletKind::Circle},
      {lmlstUnicodeBullet, L"\u25AA", L"Arial", TLMHTMLBulletKind::Square},
      {lmlstUnicodeBullet, L"\uF06C", L"wingdings", TLMHTMLBulletKind::Disc},
      {lmlstUnicodeBullet, L"\uF06C", L"Arial", TLMHTMLBulletKind::None},
      {lmlstUnicodeBullet, L"\uF0A7", L"Wingdings", TLMHTMLBulletKind::Square},
      {lmlstUnicodeBullet, L"\uF0B7", L"Symbol", TLMHTMLBulletKind::Disc},
      {lmlstUnicodeBullet, L"\uF06D", L"Symbol", TLMHTMLBulletKind::None},
      {lmlstUnicodeBullet, L"\u2022\u2022", L"Arial", TLMHTMLBulletKind::None},
      {lmlstDecimal, L"\u00B7", L"Arial", TLMHTMLBulletKind::None},
  };
  for (const auto& c : cases) {
    TLMListLevel& level = NewLevel();
    level.SetListType(c.Type);
    // The plain bullet type takes its character from FormatString, the Unicode bullet from
    // FormatStringW, so the pattern has to go into the string that the type reads.
    if (c.Type == lmlstBullet)
      level.SetFormatString(c.Pattern);
    else
      level.SetFormatStringW(c.Pattern);
    level.GetFont()->SetName(c.Font);
    // The casts make a failure print the type and the character code as numbers.
    EXPECT_EQ(level.GetHTMLBulletKind(), c.Kind) << int(c.Type) << " " << int(c.Pattern[0]);
  }
}

TEST_F(ListStyleOutput, LevelCSS) {
  TLMListInfo* list = FSheet.GetListStyles().Add();
  TLMListLevel& first = NewLevel(list);
  first.SetLeftIndent(24);
  // The marker indent 0 lies left of the left indent 24, so the marker goes outside and
  // text-indent is the first indent, 10 by default. There is no level above, so the margin is the
  // full 24.
  EXPECT_EQ(first.GetHTMLOpenCSS(FSheet),
            "text-indent: 10px; margin-left: 24px; list-style-position: outside;"
            " list-style-type: disc;");
  TLMListLevel& second = NewLevel(list);
  second.SetListType(lmlstUpperRoman);
  second.SetLeftIndent(48);
  second.SetMarkerIndent(60);
  // The marker indent 60 is not below the left indent 48, so the marker goes inside and
  // text-indent is 60 - 48 = 12. HTML lists nest, so the margin counts from the level above: 48 -
  // 24 = 24.
  EXPECT_EQ(second.GetHTMLOpenCSS(FSheet),
            "text-indent: 12px; margin-left: 24px; list-style-position: inside;"
            " list-style-type: upper-roman;");
  second.SetListType(lmlstPicture);
  // A picture marker has no CSS list type, so the last property is left out and the rest stays as
  // it was.
  EXPECT_EQ(second.GetHTMLOpenCSS(FSheet),
            "text-indent: 12px; margin-left: 24px; list-style-position: inside;");
  // With markers written as text, text-indent is marker indent minus left indent: 0 - 24 = -24.
  // The padding of 24 makes room for this hanging marker.
  EXPECT_EQ(first.GetIndentCSSForTextVersion(FSheet),
            "text-indent: -24px; padding-left: 24px; margin-left: 0px;");
  // Here the margin is the full left indent 48, not the 24 relative to the level above, and 60 -
  // 48 = 12 is positive, so no padding is needed.
  EXPECT_EQ(second.GetIndentCSSForTextVersion(FSheet), "text-indent: 12px; margin-left: 48px;");
}

TEST_F(ListStyleOutput, Tags) {
  TLMListLevel& level = NewLevel();
  EXPECT_EQ(OpenTag(level, false), "<ul type=\"disc\">");
  level.SetListType(lmlstDecimal);
  // Decimal is what "ol" shows by itself, so no type attribute is written.
  EXPECT_EQ(OpenTag(level, false), "<ol>");
  level.SetListType(lmlstLowerRoman);
  EXPECT_EQ(OpenTag(level, false), "<ol type=\"i\">");
  EXPECT_EQ(OpenTag(level, true),
            "<ol style=\"text-indent: 0px; margin-left: 0px; list-style-position: inside;"
            " list-style-type: lower-roman;\">");
  // The position in this list makes the class name: the level's CSS is entry 1 behind "other",
  // hence "list1". The text must match the level's CSS exactly to be found.
  TLMHTMLListCSSList bullets;
  bullets.Add("other");
  bullets.Add(level.GetHTMLOpenCSS(FSheet));
  EXPECT_EQ(OpenTag(level, true, {}, &bullets), "<ol class=list1>");
  // XHTML requires quotes around attribute values; plain HTML output leaves them out for the
  // class.
  EXPECT_EQ(OpenTag(level, true, {lmsoXHTML}, &bullets), "<ol class=\"list1\">");
  TMemoryStream s;
  // The closing tag follows the type the level has at this moment, "ol" first and "ul" after the
  // change, so a type changed between opening and closing would leave the tags unbalanced.
  level.HTMLCloseTag(s, true);
  level.SetListType(lmlstBullet);
  level.HTMLCloseTag(s, true);
  EXPECT_EQ(Bytes(s), "</ol></ul>");
}

// A numbered level whose level text is empty shows no number: with CSS it stays "ol" and
// list-style-type says so; without, only "ul" takes the type "none".
TEST_F(ListStyleOutput, ANumberedLevelWithoutLevelTextShowsNoMarker) {
  TLMListLevel& level = NewLevel();
  level.SetListType(lmlstDecimal);
  level.SetFormatString(L"");
  EXPECT_STREQ(level.GetHTMLOpenTagForCSS(), "ol");
  EXPECT_EQ(OpenTag(level, true),
            "<ol style=\"text-indent: 0px; margin-left: 0px; list-style-position: inside;"
            " list-style-type: none;\">");
  EXPECT_EQ(OpenTag(level, false), "<ul type=\"none\">");
  TMemoryStream s;
  // The same level closes as "ol" with CSS and as "ul" without, so the flag must be the one the
  // opening tag was written with.
  level.HTMLCloseTag(s, true);
  level.HTMLCloseTag(s, false);
  EXPECT_EQ(Bytes(s), "</ol></ul>");
}

TEST_F(ListStyleOutput, RulesAcrossListStyles) {
  TLMListInfos& lists = FSheet.GetListStyles();
  NewLevel();
  TLMListInfo* second = lists.Add();
  NewLevel(second);                            // the same CSS again
  NewLevel(second).SetListType(lmlstDecimal);  // new
  TLMHTMLListCSSList bullets;
  // An entry left from earlier use must not survive: the rules below start at .list0 and the count
  // is 2, not 3.
  bullets.Add("stale");
  TMemoryStream s;
  lists.SaveCSSToStream(&s, bullets, {}, "/* L */");
  EXPECT_EQ(Bytes(s),
            "/* L */\r\n"
            ".list0 {text-indent: 0px; margin-left: 0px; list-style-position: inside;"
            " list-style-type: disc;}\r\n"
            ".list1 {text-indent: 0px; margin-left: 0px; list-style-position: inside;"
            " list-style-type: decimal;}\r\n");
  EXPECT_EQ(bullets.Count(), 2);
  // Find gives the number used in the rule name, which is how a tag written later arrives at the
  // class "list1".
  EXPECT_EQ(bullets.Find(lists.Items(1)->GetLevels().Items(1)->GetHTMLOpenCSS(FSheet)), 1);

  // Without a stream the list is filled all the same.
  TLMHTMLListCSSList again;
  lists.SaveCSSToStream(nullptr, again, {}, "/* L */");
  EXPECT_EQ(again.Count(), 2);
}

TEST_F(ListStyleOutput, MarkersAsText) {
  TLMListLevel& level = NewLevel();
  // The marker box spans from the marker to the start of the first line's text: left indent 20
  // plus the default first indent 10 minus the marker indent 4 gives the min-width of 26px.
  level.SetLeftIndent(20);
  level.SetMarkerIndent(4);
  NewLevel().SetListType(lmlstPicture);  // uses no font: no rule
  TLMHTMLListCSSList bullets;
  TMemoryStream s;
  FSheet.GetListStyles().SaveCSSToStream(&s, bullets, {lmcssMarkersAsText}, "/* L */");
  EXPECT_EQ(Bytes(s),
            "/* L */\r\n"
            "span.bullet0 {font-size: 8pt; font-family: 'Arial'; color: #000000;"
            " display: inline-block; text-indent: 0px; min-width: 26px;}\r\n");
}

TEST_F(ListStyleOutput, MarkerFontNamesInUTF8OrTheSystemCodePage) {
  // The second row expects bytes of code page 1252, where é is E9; under another system code page
  // the same name would give other bytes.
  if (::GetACP() != 1252) GTEST_SKIP() << "the rows expect the Western code page";
  const struct {
    TLMSaveCSSOptions Options;
    const char* Family;
  } cases[] = {
      {{lmcssMarkersAsText, lmcssUTF8}, "font-family: 'Caf\xC3\xA9 \xD0\x96';"},
      // The code page has é but no Cyrillic letter.
      {{lmcssMarkersAsText}, "font-family: 'Caf\xE9 ?';"},
  };
  for (const auto& c : cases) {
    // A sheet for each row, so that the output holds the rule of this one level and nothing from
    // the row before.
    TLMStyle sheet(nullptr);
    TLMListLevel& level = *sheet.GetListStyles().Add()->GetLevels().Add();
    level.GetFont()->SetName(L"Caf\u00E9 \u0416");
    TLMHTMLListCSSList bullets;
    TMemoryStream s;
    sheet.GetListStyles().SaveCSSToStream(&s, bullets, c.Options, "/* L */");
    EXPECT_NE(Bytes(s).find(c.Family), std::string::npos) << Bytes(s);
  }
}

TEST_F(ListStyleOutput, ClassifyingALevelWithoutAFontGivesItTheDefaultOne) {
  const struct {
    TLMListType Type;
    TLMHTMLBulletKind Kind;
  } cases[] = {{lmlstBullet, TLMHTMLBulletKind::Disc},
               {lmlstUnicodeBullet, TLMHTMLBulletKind::Square}};
  for (const auto& c : cases) {
    TLMListLevel& level = NewLevel();
    level.SetListType(c.Type);
    // Both strings are filled in both rows, with characters of different kinds, so the result
    // tells which one the type reads: the disc from FormatString, the square from FormatStringW.
    level.SetFormatString(L"\u00B7");
    level.SetFormatStringW(L"\u25AA");
    ASSERT_FALSE(level.FontExists());
    EXPECT_EQ(level.GetHTMLBulletKind(), c.Kind);
    // Asking for the kind needs the font name and thereby creates the font, so code that cares
    // whether a level has a font must ask FontExists first.
    ASSERT_TRUE(level.FontExists());
    EXPECT_EQ(level.GetFont()->GetName(), L"Arial");
    EXPECT_EQ(level.GetFont()->GetSize(), 8);
  }
}

}  // namespace
