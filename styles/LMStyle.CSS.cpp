// The CSS of a whole style sheet: the style block of an HTML export.
#include <memory>

#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.Output.h"
#include "styles/LMStyle.Sheet.h"

namespace lectara {

namespace {

// " /* name */" for a standard style; nothing for one made by merging or searching.
TLMAnsiString StyleComment(const TCustomLMInfo& style, bool utf8, TLMCodePage codePage) {
  // The name is converted to UTF-8 or to the given code page here, because the result is joined to
  // selector text that goes to the stream as bytes.
  if (!style.GetStandard()) return {};
  return UnicodeToUTF8OrAnsi(L" /* " + style.GetStyleName() + L" */", utf8, codePage);
}

// A style whose class the others are written against when no base style is asked for.
bool IsPlainDefault(const TFontInfo& style, TLMSaveCSSOptions options) {
  // A link style or one with a background colour fails the test: its rule would go on body and
  // table and so give those settings to the whole page.
  return !style.GetJump() && style.GetBackColor() == clNone &&
         !options.Contains(lmcssNoDefCSSStyle);
}

bool ValidIndex(int index, int count) { return index >= 0 && index < count; }

}  // namespace

void TLMStyle::SaveCSSToStream(TStream& stream, TLMSaveCSSOptions options) const {
  const bool utf8 = options.Contains(lmcssUTF8);
  const bool onlyDifference = options.Contains(lmcssOnlyDifference);
  TFontInfos& textStyles = *FTextStyles;
  // Style 0 serves the hr rule and may become the fallback base, so the sheet must hold at least
  // one text style even when the loop skips style 0.
  TFontInfo& textStyle0 = *textStyles.Items(0);

  WriteLineToStream(stream, "/* ========== Text Styles ========== */");
  WriteLineToStream(stream, "hr { color: " + ColorToHTMLStrA(textStyle0.GetColor(), false) + "}");
  // Skipping style 0 does not shift the numbers: the class name comes from the index, so style 1
  // stays lmts1.
  for (int i = options.Contains(lmcssDefault0Style) ? 1 : 0; i < textStyles.Count(); ++i) {
    const TFontInfo& style = *textStyles.Items(i);
    const TLMAnsiString n = IntToStrA(i);
    const TLMAnsiString comment = StyleComment(style, utf8, FDefCodePage);
    if (i == 0 && IsPlainDefault(style, options))
      WriteLineToStream(stream, "body, table, span.lmts0" + comment);
    else if (style.GetJump())
      WriteLineToStream(stream, "a.lmts" + n + ", span.lmts" + n + comment);
    else
      WriteLineToStream(stream, "span.lmts" + n + comment);

    // The base decides what the rule may leave out. With lmcssOnlyDifference a valid base style
    // number wins; otherwise a style after 0 is written against style 0, provided that one passes
    // IsPlainDefault. A null base means there is nothing to compare with.
    const TFontInfo* base = nullptr;
    if (onlyDifference && ValidIndex(style.GetBaseStyleNo(), textStyles.Count()))
      base = textStyles.Items(style.GetBaseStyleNo());
    else if (i > 0 && IsPlainDefault(textStyle0, options))
      base = &textStyle0;
    WriteLineToStream(stream, "{");
    style.SaveCSSToStream(stream, base, true, utf8, style.GetJump());
    WriteLineToStream(stream, "}");

    const TColor hoverColor = EffectiveHoverColor(style.GetHoverColor());
    const bool hoverUnderline = style.GetHoverEffects().Contains(lmheUnderline);
    // Only links get a :hover rule, and only if a hover colour, hover background or hover effect
    // is set.
    if (!style.GetJump() || (hoverColor == clNone && style.GetHoverBackColor() == clNone &&
                             style.GetHoverEffects().Empty()))
      continue;
    // A base that is not a link gives no hover rule to build on, so the values that are set are
    // written. Against a link base only differences count: with the same hover colour in both, no
    // colour is written.
    const bool fromScratch = !base || !base->GetJump();
    TLMAnsiString rule = "a.lmts" + n + ":hover {";
    if ((fromScratch && hoverColor != clNone) ||
        (base && EffectiveHoverColor(base->GetHoverColor()) != hoverColor))
      // A hover colour taken back to none writes no value: browsers drop the declaration and
      // the link keeps its own colour ("inherit" would give it its paragraph's).
      rule += " color: " + ColorToHTMLStrA(hoverColor, false) + ";";
    if ((fromScratch && style.GetHoverBackColor() != clNone) ||
        (base && base->GetHoverBackColor() != style.GetHoverBackColor()))
      rule += " background-color: " + ColorToCSSStr(style.GetHoverBackColor()) + ";";
    if ((fromScratch && hoverUnderline) ||
        (base && base->GetHoverEffects().Contains(lmheUnderline) != hoverUnderline)) {
      const TLMAnsiString decoration = GetTextDecorationCSS(style, true);
      if (!decoration.empty()) rule += " text-decoration: " + decoration + ";";
    }
    // The coloured underline is written as a border, and it is needed both for text underlined at
    // rest and for text underlined only on hover.
    if ((style.GetStyle().Contains(TFontStyle::fsUnderline) || hoverUnderline) &&
        style.GetHoverUnderlineColor() != clNone) {
      const TLMAnsiString border = GetUnderlineBorderCSS(style, true);
      if (!border.empty()) rule += " " + border + ";";
    }
    WriteLineToStream(stream, rule + " }");
  }

  WriteLineToStream(stream, "/* ========== Para Styles ========== */");
  TParaInfos& paraStyles = *FParaStyles;
  const bool noDefault = options.Contains(lmcssNoDefCSSStyle);
  for (int i = 0; i < paraStyles.Count(); ++i) {
    const TParaInfo& style = *paraStyles.Items(i);
    const TLMAnsiString comment = StyleComment(style, utf8, FDefCodePage);
    WriteLineToStream(
        stream, i == 0 && !noDefault ? "p,ul,ol" + comment : ".lmps" + IntToStrA(i) + comment);
    // Unless lmcssNoDefCSSStyle is set, style 0 formats the bare p, ul and ol tags, so it can be
    // the fallback base of later styles. With that option it is only .lmps0 and no fallback.
    const TParaInfo* base = nullptr;
    // Headings are written whole: browsers give h1..h6 formatting of their own.
    if (style.IsHeading(6))
      base = nullptr;
    else if (onlyDifference && ValidIndex(style.GetBaseStyleNo(), paraStyles.Count()))
      base = paraStyles.Items(style.GetBaseStyleNo());
    else if (i > 0 && !noDefault)
      base = paraStyles.Items(0);
    WriteLineToStream(stream, "{");
    style.SaveCSSToStream(stream, base, true, options.Contains(lmcssIgnoreLeftAlignment), false);
    WriteLineToStream(stream, "}");
  }

  // Needed here only to drop repeated list rules; it is discarded when the method ends.
  TLMHTMLListCSSList bullets;
  FListStyles->SaveCSSToStream(&stream, bullets, options, "/* ========== Lists ========== */");
}

bool TLMStyle::SaveCSS(const std::wstring& fileName, TLMSaveCSSOptions options) const {
  // Opening and writing share one try block, so an exception from either becomes false. A failure
  // midway can leave a partly written file.
  try {
    TFileStream stream(fileName, fmCreate);
    SaveCSSToStream(stream, options);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace lectara
