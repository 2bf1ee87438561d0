// Everything the writers and painters do with the styles of a style sheet, run on styles whose
// stored values may be anything a damaged file holds: each style is written as CSS, RTF and
// WordprocessingML, applied to a bitmap canvas and drawn. Only normal ends are expected.
#pragma once

#include <string>

#include "common/FakeRTFTables.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "styles/LMStyle.Output.h"
#include "styles/LMStyle.h"

namespace lectara::test {

// A small white bitmap to apply and draw on.
class TExerciseCanvas {
 public:
  TExerciseCanvas() {
    FBitmap.GetCanvas().GetFont().SetName(L"Arial");
    FBitmap.GetCanvas().GetFont().SetHeight(-16);
  }
  TCanvas& Canvas() { return FBitmap.GetCanvas(); }

 private:
  TBitmap FBitmap{120, 40, TPixelFormat::pf32bit};
};

// How many draw states each text style is drawn in: sweeps over thousands of mutants draw
// one state that reaches every part of drawing (hover, special-character marks).
enum class TDrawStates { Every, One };

inline void ExerciseTextStyles(TLMStyle& sheet, TCanvas& canvas,
                               TDrawStates drawStates = TDrawStates::Every) {
  TFontInfos& styles = sheet.GetTextStyles();
  const TFontInfo* first = styles.Count() > 0 ? styles.Items(0) : nullptr;
  for (int i = 0; i < styles.Count(); ++i) {
    const TFontInfo& style = *styles.Items(i);
    TMemoryStream out;
    for (bool utf8 : {false, true}) style.SaveCSSToStream(out, nullptr, false, utf8, false);
    style.SaveCSSToStream(out, first, true, true, true);
    FakeRTFTables tables;
    style.SaveRTFToStream(out, tables, sheet, false);
    style.SaveRTFToStream(out, tables, sheet, true);
    (void)style.GetOOXMLStr(sheet, AllTextStyleProperties);

    // A space and a non-breaking space, so that the special-character marks are drawn too.
    const std::wstring text = L"a b\u00A0c";
    const TLMRawByteString raw = style.GetUnicode()
                                     ? TLMRawByteString(reinterpret_cast<const char*>(text.data()),
                                                        text.size() * sizeof(wchar_t))
                                     : TLMRawByteString(
                                           "a b\xA0"
                                           "c");
    const TLMTextDrawStates states[] = {
        {}, {lmtsSelected, lmtsControlFocused}, {lmtsHover, lmtsSpecialCharacters}};
    for (bool toFormatCanvas : {false, true}) {
      sheet.ApplyStyle(canvas, i, lmbdUnspecified, true, true, nullptr, false, toFormatCanvas);
      for (const TLMTextDrawStates& state : states) {
        if (drawStates == TDrawStates::One && state != states[2]) continue;
        sheet.ApplyStyleColor(canvas, i, state, false, lmcmColor);
        sheet.DrawStyleText(raw, canvas, 0, 1, i, nullptr, 2, 4, 4, 100, 30, 60, 1, state, false,
                            toFormatCanvas, false, lmcmColor, lmbdUnspecified, nullptr, 0, 3);
      }
      // Printing in black and white takes the positioned output and the colour modes.
      sheet.ApplyStyleColor(canvas, i, {}, true, lmcmBlackAndWhite);
      sheet.DrawStyleText(raw, canvas, 0, 1, i, nullptr, 0, 4, 4, 100, 30, 60, 0, {}, true, false,
                          false, lmcmBlackAndWhite, lmbdRightToLeft, nullptr, 0, 3);
    }
  }
}

inline void ExerciseParaStyles(TLMStyle& sheet, TCanvas& canvas) {
  TParaInfos& styles = sheet.GetParaStyles();
  const TParaInfo* first = styles.Count() > 0 ? styles.Items(0) : nullptr;
  for (int i = 0; i < styles.Count(); ++i) {
    const TParaInfo& style = *styles.Items(i);
    TMemoryStream out;
    style.SaveCSSToStream(out, nullptr, false, false, false);
    style.SaveCSSToStream(out, first, true, true, true);
    FakeRTFTables tables;
    style.SaveRTFToStream(out, tables, 0, "", sheet);
    (void)style.GetOOXMLStr(sheet, 0, nullptr, AllParaStyleProperties);
    (void)style.GetOOXMLStr(sheet, 0, &style.GetTabs(), AllParaStyleProperties);

    const TRect rect = Rect(4, 4, 110, 34);
    sheet.DrawParaBack(canvas, i, rect, false, lmcmColor);
    TRect back = rect;
    style.GetBackground().PrepareDraw(back, sheet);
    style.GetBackground().Draw(back, canvas, lmcmGrayScale, sheet.GetGraphicInterface());
    style.GetBorder().Draw(rect, canvas, sheet, sheet.GetGraphicInterface());
    TLMScreenAndDevice sad{};
    sad.ppixScreen = sad.ppiyScreen = 96;
    sad.ppixDevice = sad.ppiyDevice = 600;
    style.GetBorder().DrawSaD(rect, canvas, sheet, sad, lmcmBlackAndWhite,
                              sheet.GetGraphicInterface());
  }
}

inline void ExerciseListStyles(TLMStyle& sheet) {
  TLMListInfos& lists = sheet.GetListStyles();
  TMemoryStream out;
  TLMHTMLListCSSList bullets;
  lists.SaveCSSToStream(&out, bullets, {}, "lists");
  lists.SaveCSSToStream(&out, bullets, {lmcssMarkersAsText, lmcssUTF8}, "markers");
  for (int i = 0; i < lists.Count(); ++i) {
    TLMListLevelCollection& levels = lists.Items(i)->GetLevels();
    for (int j = 0; j < levels.Count(); ++j) {
      const TLMListLevel& level = *levels.Items(j);
      (void)level.GetHTMLBulletKind();
      (void)level.GetIndentCSSForTextVersion(sheet);
      for (bool useCSS : {false, true}) {
        level.HTMLOpenTag(out, useCSS, sheet, {}, &bullets);
        level.HTMLCloseTag(out, useCSS);
      }
    }
  }
}

}  // namespace lectara::test
