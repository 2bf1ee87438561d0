// Paragraph styles as CSS declarations, in full and as differences from a base style.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StyleTestHelpers.h"
#include "styles/LMStyle.Output.h"

using namespace lectara;

namespace {

class ParaStyleOutput : public ::testing::Test {
 protected:
  std::string CSS(const TParaInfo& style, const TParaInfo* base, bool ignoreLeftAlignment = false,
                  bool ignoreLeftIndents = false) {
    TMemoryStream s;
    style.SaveCSSToStream(s, base, false, ignoreLeftAlignment, ignoreLeftIndents);
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
  }
  TParaInfo& NewStyle() { return *FSheet.GetParaStyles().Add(); }

  test::TScreenPpiScope FPpi{96};
  TLMStyle FSheet{nullptr};
};

void SetBorder(TParaInfo& s, TLMBorderStyle style, TLMStyleLength offset) {
  s.GetBorder().SetStyle(style);
  s.GetBorder().SetColor(clRed);
  s.GetBorder().GetBorderOffsets().SetAll(offset);
}

TEST_F(ParaStyleOutput, FullCSS) {
  TParaInfo& style = NewStyle();
  EXPECT_EQ(CSS(style, nullptr),
            " text-align: left; text-indent: 0px; padding: 0px 0px 0px 0px;"
            " margin: 0px 0px 0px 0px;");
  EXPECT_EQ(CSS(style, nullptr, true, true),
            " padding: 0px 0px 0px 0px; margin-top: 0px; margin-right: 0px; margin-bottom: 0px;");
  style.SetLineSpacing(150);
  style.SetAlignment(lmaDistribute);
  style.SetBiDiMode(lmbdLeftToRight);
  EXPECT_EQ(CSS(style, nullptr, true, true),
            " text-align: justify; text-justify: distribute; text-align-last: auto;"
            " direction: ltr; line-height: 1.50; padding: 0px 0px 0px 0px; margin-top: 0px;"
            " margin-right: 0px; margin-bottom: 0px;");
}

TEST_F(ParaStyleOutput, DifferencesFromBase) {
  struct Case {
    const char* What;
    std::function<void(TParaInfo&)> Style, Base;
    const char* Expected;
  };
  auto none = [](TParaInfo&) {};
  const Case cases[] = {
      {"nothing", none, none, ""},
      {"justify", [](TParaInfo& s) { s.SetAlignment(lmaJustify); }, none,
       " text-align: justify; text-justify: inter-word; text-align-last: auto;"},
      {"last line", [](TParaInfo& s) { s.SetLastLineAlignment(lmllaCenter); },
       [](TParaInfo& b) { b.SetAlignment(lmaJustify); }, " text-align: left;"},
      {"percent spacing", [](TParaInfo& s) { s.SetLineSpacing(105); }, none, " line-height: 1.05;"},
      {"exact spacing",
       [](TParaInfo& s) {
         s.SetLineSpacingType(lmlsLineHeightExact);
         s.SetLineSpacing(20);
       },
       none, " line-height: 20px;"},
      {"space between", [](TParaInfo& s) { s.SetLineSpacingType(lmlsSpaceBetween); }, none, ""},
      {"options on",
       [](TParaInfo& s) {
         s.SetOptions({lmpaoNoWrap, lmpaoKeepLinesTogether, lmpaoKeepWithNext});
       },
       none, " white-space: nowrap; page-break-inside: avoid; page-break-after: avoid;"},
      {"options off", none,
       [](TParaInfo& b) {
         b.SetOptions({lmpaoNoWrap, lmpaoKeepLinesTogether, lmpaoKeepWithNext});
       },
       " white-space: normal; page-break-inside: auto; page-break-after: auto;"},
      {"indents and spacing",
       [](TParaInfo& s) {
         s.SetFirstIndent(-10);
         s.SetLeftIndent(20);
         s.SetRightIndent(3);
         s.SetSpaceBefore(5);
         s.SetSpaceAfter(7);
       },
       none, " text-indent: -10px; margin: 5px 3px 7px 20px;"},
      {"single border on two sides",
       [](TParaInfo& s) {
         SetBorder(s, lmbSingle, 2);
         s.GetBorder().GetVisibleBorders().SetValues(false, true, false, true);
         s.SetSpaceBefore(10);
       },
       none,
       " border-color: #ff0000; border-style: solid; border-width: 1px; border-right: none;"
       " border-left: none; padding: 2px 2px 2px 2px; margin: 7px 0px 0px 0px;"},
      {"triple border width", [](TParaInfo& s) { SetBorder(s, lmbTriple, 0); }, none,
       " border-color: #ff0000; border-style: double; border-width: 5px;"},
      {"border taken away", none, [](TParaInfo& b) { SetBorder(b, lmbDouble, 2); },
       " border: none; padding: 0px 0px 0px 0px;"},
      {"border without colour",
       [](TParaInfo& s) {
         SetBorder(s, lmbSingle, 2);
         s.GetBorder().SetColor(clNone);
       },
       none, ""},
      {"background",
       [](TParaInfo& s) {
         s.GetBackground().SetColor(clYellow);
         s.GetBackground().GetBorderOffsets().SetAll(3);
       },
       none, " background: #ffff00; padding: 3px 3px 3px 3px;"},
      {"background taken away", none, [](TParaInfo& b) { b.GetBackground().SetColor(clYellow); },
       " background: transparent;"},
  };
  for (const Case& c : cases) {
    TParaInfo& style = NewStyle();
    TParaInfo& base = NewStyle();
    c.Style(style);
    c.Base(base);
    EXPECT_EQ(CSS(style, &base), c.Expected) << c.What;
  }
}

TEST_F(ParaStyleOutput, TwipsAsPoints) {
  FSheet.Units = lmstuTwips;
  TParaInfo& style = NewStyle();
  TParaInfo& base = NewStyle();
  style.SetFirstIndent(210);
  style.SetLeftIndent(15);
  EXPECT_EQ(CSS(style, &base), " text-indent: 10.5pt; margin: 0pt 0pt 0pt 0.75pt;");
  // Margins are compared on all four sides even when the left one is not written.
  EXPECT_EQ(CSS(style, &base, false, true),
            " margin-top: 0pt; margin-right: 0pt; margin-bottom: 0pt;");
}

}  // namespace
