// The CSS of a whole style sheet: class scheme, base styles, options and hover rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "StyleTestHelpers.h"
#include "styles/LMStyle.h"

using namespace lectara;

namespace {

// Returns the exact bytes that SaveCSSToStream wrote, in whatever encoding the options and the
// sheet's code page give. The length comes from GetSize, so nothing depends on a terminating zero.
std::string SheetCSS(const TLMStyle& sheet, TLMSaveCSSOptions options) {
  TMemoryStream s;
  sheet.SaveCSSToStream(s, options);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// Binary mode keeps each "\r\n" of the fixture as it is, since the CSS is compared byte for byte.
// A file that cannot be opened yields an empty string, so the comparison fails instead of
// throwing.
std::string Fixture(const char* name) {
  std::ifstream in(std::string(LECTARA_TEST_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StyleSheetCSS : public ::testing::Test {
 protected:
  // Declared before FSheet, so the 96 ppi scope is entered before the sheet is built and left only
  // after the sheet is destroyed.
  test::TScreenPpiScope FPpi{96};
  TLMStyle FSheet{nullptr};
};

TEST_F(StyleSheetCSS, DefaultSheetMatchesFixture) {
  const std::string css = SheetCSS(FSheet, {});
  EXPECT_EQ(css, Fixture("DefaultSheet.css"));
}

TEST_F(StyleSheetCSS, Options) {
  const struct {
    TLMSaveCSSOptions Options;
    const char* Present;
    // Searched for in the whole output, so the text must not occur anywhere, not even inside a CSS
    // comment.
    const char* Absent;
  } cases[] = {
      {{lmcssDefault0Style}, "\r\nspan.lmts1 /* Heading */\r\n", "lmts0"},
      {{lmcssDefault0Style}, "\r\np,ul,ol /* Paragraph Style */\r\n", "body"},
      {{lmcssNoDefCSSStyle}, "\r\nspan.lmts0 /* Normal text */\r\n", "body"},
      {{lmcssNoDefCSSStyle}, "\r\n.lmps0 /* Paragraph Style */\r\n", "p,ul,ol"},
      // Without the default class, style 1 is written whole.
      {{lmcssNoDefCSSStyle}, "span.lmts1 /* Heading */\r\n{\r\n font-size: 10pt;\r\n", "p,ul,ol"},
      {{lmcssIgnoreLeftAlignment},
       "p,ul,ol /* Paragraph Style */\r\n{\r\n text-indent",
       "text-align: left"},
  };
  for (const auto& c : cases) {
    const std::string css = SheetCSS(FSheet, c.Options);
    EXPECT_NE(css.find(c.Present), std::string::npos) << c.Present << "\n" << css;
    EXPECT_EQ(css.find(c.Absent), std::string::npos) << c.Absent << "\n" << css;
  }
}

TEST_F(StyleSheetCSS, HeadingHasNoBaseEvenWithOnlyDifference) {
  TParaInfo& heading = *FSheet.GetParaStyles().Add();
  // The outline level is what makes this paragraph style a heading. Its base number is 0 and only
  // differences are asked for, yet the rule below must still spell out plain values such as a zero
  // indent.
  heading.SetOutlineLevel(3);
  heading.SetBaseStyleNo(0);
  // A non-standard style gets no name comment, which is why ".lmps2" is followed directly by the
  // line break.
  heading.SetStandard(false);
  const std::string css = SheetCSS(FSheet, {lmcssOnlyDifference});
  EXPECT_NE(css.find("\r\n.lmps2\r\n{\r\n text-align: left;\r\n text-indent: 0px;\r\n"),
            std::string::npos)
      << css;
}

TEST_F(StyleSheetCSS, OnlyDifferenceUsesBaseStyleNo) {
  TFontInfos& styles = FSheet.GetTextStyles();
  styles.Items(2)->SetBaseStyleNo(1);
  styles.Items(2)->SetColor(clBlue);  // equal to Heading, its base: nothing to write
  const std::string css = SheetCSS(FSheet, {lmcssOnlyDifference});
  // A style with no differences still gets its rule with empty braces; only the declarations are
  // left out.
  EXPECT_NE(css.find("span.lmts2 /* Subheading */\r\n{\r\n}\r\n"), std::string::npos) << css;
}

TEST_F(StyleSheetCSS, HoverRules) {
  TFontInfos& styles = FSheet.GetTextStyles();
  styles.Items(4)->SetHoverColor(clRed);
  styles.Items(4)->SetHoverEffects({lmheUnderline});
  styles.Items(5)->SetHoverBackColor(clYellow);
  styles.Items(5)->SetHoverUnderlineColor(clBlue);
  const std::string css = SheetCSS(FSheet, {});
  // The leading "}\r\n" pins the hover rule to the line right after the end of another rule. The
  // underline effect becomes text-decoration.
  EXPECT_NE(css.find("}\r\na.lmts4:hover { color: #ff0000; text-decoration: underline; }\r\n"),
            std::string::npos)
      << css;
  // A hover underline colour is written as a bottom border, after the background, and not as
  // text-decoration.
  EXPECT_NE(css.find("}\r\na.lmts5:hover { background-color: #ffff00;"
                     " border-bottom: solid 1px #0000ff; }\r\n"),
            std::string::npos)
      << css;
}

// Against a base link style with a hover colour, a style without one writes the colour
// declaration with an empty value, which browsers drop: the link keeps its own colour when
// hovered. Any value ("inherit" among them) would recolour it.
TEST_F(StyleSheetCSS, HoverColourTakenBackToNoneHasNoValue) {
  TFontInfos& styles = FSheet.GetTextStyles();
  styles.Items(4)->SetHoverColor(clRed);
  // Style 4 has to be the base of style 5: with lmcssOnlyDifference the empty colour declaration
  // arises from comparing "no hover colour" with the red of style 4.
  styles.Items(5)->SetBaseStyleNo(4);
  styles.Items(5)->SetHoverBackColor(clYellow);
  const std::string css = SheetCSS(FSheet, {lmcssOnlyDifference});
  EXPECT_NE(css.find("}\r\na.lmts5:hover { color: ; background-color: #ffff00; }\r\n"),
            std::string::npos)
      << css;
}

TEST_F(StyleSheetCSS, CommentsFollowEncoding) {
  FSheet.GetTextStyles().Items(1)->SetStyleName(L"\u00DCber");
  FSheet.GetTextStyles().Items(3)->SetStandard(false);
  // U+00DC becomes two bytes in UTF-8: its top bits 11 give C3 and its low six bits 011100 give
  // 9C. The literal is split because "b" and "e" are hex digits and would otherwise be read as
  // part of the \x escape.
  EXPECT_NE(SheetCSS(FSheet, {lmcssUTF8})
                .find("span.lmts1 /* \xC3\x9C"
                      "ber */\r\n"),
            std::string::npos);
  // Without lmcssUTF8 the name goes through the sheet's code page, and 1252 holds the same letter
  // in the single byte DC.
  FSheet.SetDefCodePage(1252);
  const std::string css = SheetCSS(FSheet, {});
  EXPECT_NE(css.find("span.lmts1 /* \xDC"
                     "ber */\r\n"),
            std::string::npos);
  // Style 3 was made non-standard above, so its selector stands without a name comment.
  EXPECT_NE(css.find("\r\nspan.lmts3\r\n"), std::string::npos);
}

TEST_F(StyleSheetCSS, ListRulesFollowTitle) {
  FSheet.GetListStyles().Add()->GetLevels().Add();
  const std::string css = SheetCSS(FSheet, {});
  // Title and first list rule are searched for as one string, so nothing but a line break may come
  // between them. List numbers start at 0.
  const std::string tail = "/* ========== Lists ========== */\r\n.list0 {";
  EXPECT_NE(css.find(tail), std::string::npos) << css;
}

TEST_F(StyleSheetCSS, SaveCSSToFile) {
  const std::wstring path =
      (std::filesystem::temp_directory_path() / L"lectara_sheet_css_test.css").wstring();
  ASSERT_TRUE(FSheet.SaveCSS(path, {}));
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Windows does not delete a file that this stream still holds open, so it is closed before the
  // remove below.
  in.close();
  EXPECT_EQ(written, SheetCSS(FSheet, {}));
  std::filesystem::remove(std::filesystem::path(path));
  // A path that cannot be created must be reported by the return value; an exception here would
  // fail the test.
  EXPECT_FALSE(FSheet.SaveCSS(L"Z:\\no such folder\\x\\sheet.css", {}));
}

}  // namespace
