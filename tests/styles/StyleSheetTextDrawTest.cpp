// The style sheet's text entry points on a memory bitmap: events that replace the default,
// drawn text and underlines, selected text and text backgrounds.
#include <gtest/gtest.h>

#include "WinCanvasFixture.h"
#include "styles/LMStyle.h"

namespace lectara {
namespace {

class StyleSheetTextDraw : public test::WinCanvasTest {
 protected:
  TLMStyle FSheet{nullptr};
  // Refers into FSheet, so it must be declared after it, and it is valid only while text style 0
  // exists.
  TFontInfo& FStyle = *FSheet.GetTextStyles().Items(0);

  void SetUp() override {
    WinCanvasTest::SetUp();
    FSheet.SetTextEngine(lmteWindows);
    // The size counts half points: 36 is 18 points, or a quarter of an inch.
    FStyle.SetSizeDouble(36);
    FStyle.SetColor(clBlack);
  }
  // The drawing calls take text as raw bytes. A wchar_t has two bytes on Windows, so "Text"
  // becomes 8 bytes.
  static TLMRawByteString Raw(const std::wstring& text) {
    return TLMRawByteString(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  }
  // Puts the font and then the colours of style 0 on the canvas. DrawText applies nothing itself,
  // so this has to run again after each change to FStyle and before drawing.
  void ApplyAll(TLMTextDrawStates state = {}) {
    FSheet.ApplyStyle(FCanvas, 0, lmbdUnspecified, false, false, nullptr, false, false);
    FSheet.ApplyStyleColor(FCanvas, 0, state, false, lmcmColor);
  }
  // Draws at left 10 and top 5 in a box kWidth - 20 wide. The box ends at column kWidth - 10, well
  // beyond short texts, and the underline test looks at that free part.
  void DrawText(const std::wstring& text, TLMTextDrawStates state = {}) {
    FSheet.DrawStyleText(Raw(text), FCanvas, 4, 2, 0, nullptr, 0, 10, 5, kWidth - 20, 40,
                         kWidth - 20, 0, state, false, false, false, lmcmColor, lmbdUnspecified,
                         nullptr, -1, -1);
  }
  // Rows [from, to) with ink between the given columns.
  std::vector<int> InkRows(int left, int right) {
    std::vector<int> rows;
    for (int y = 0; y < kHeight; ++y)
      for (int x = left; x < right; ++x)
        if (Pixel(x, y) != 0xFFFFFF) {
          // A row is entered once, at its first inked pixel, and rows are visited from the top, so
          // front() is the highest inked row.
          rows.push_back(y);
          break;
        }
    return rows;
  }
};

TEST_F(StyleSheetTextDraw, ApplyStyleHandlersReplaceOrFollowTheDefault) {
  int after = 0;
  // Adds styleNo + 1 and not styleNo, because a call for style 0 would otherwise leave the sum
  // unchanged.
  FSheet.OnAfterApplyStyle = [&](TLMStyle*, TCanvas&, int styleNo) { after += styleNo + 1; };
  FSheet.OnApplyStyle = [&](TLMStyle*, TCanvas& canvas, int, bool& doDefault) {
    EXPECT_TRUE(doDefault);
    canvas.GetFont().SetHeight(-12);
    doDefault = false;
  };
  FSheet.ApplyStyle(FCanvas, 0, lmbdUnspecified, false, false, nullptr, false, false);
  EXPECT_EQ(FCanvas.GetFont().GetHeight(), -12);
  // Clearing doDefault also suppresses OnAfterApplyStyle.
  EXPECT_EQ(after, 0);
  FSheet.ApplyStyle(FCanvas, 0, lmbdUnspecified, false, false, nullptr, false, true);
  // The handler sets -12 again in this call, so the scaling for a format canvas happens after the
  // handler and applies to its font too.
  EXPECT_EQ(FCanvas.GetFont().GetHeight(), -12 * FormatCanvasScale);

  FSheet.OnApplyStyle = nullptr;
  FSheet.ApplyStyle(FCanvas, 0, lmbdUnspecified, false, false, nullptr, false, false);
  // Half points become pixels by size * ppi / 144, so 36 gives 24 pixels at 96 ppi. The minus sign
  // makes it a character height and not a cell height.
  EXPECT_EQ(FCanvas.GetFont().GetHeight(),
            -::MulDiv(36, FCanvas.GetFont().GetPixelsPerInch(), 144));
  // Only the last call ran the default, and it added 0 + 1.
  EXPECT_EQ(after, 1);
}

TEST_F(StyleSheetTextDraw, ApplyStyleColorEventsSayWhatTheyColour) {
  std::vector<TLMColoredParts> asked;
  bool decline = false;
  FSheet.OnApplyStyleColor = [&](TLMStyle*, TCanvas&, int, TLMTextDrawStates, TLMColoredParts parts,
                                 bool& doDefault) {
    asked.push_back(parts);
    doDefault = !decline;
  };
  FStyle.SetColor(clRed);
  FSheet.ApplyStyleColor(FCanvas, 0, {}, false, lmcmColor);
  FSheet.ApplyStyleBackColor(FCanvas, 0, {}, false, lmcmColor);
  FSheet.ApplyStyleTextColor(FCanvas, 0, {}, false, lmcmColor);
  // ApplyStyleColor asks once for both parts together, while the two narrower calls name just
  // their own part.
  EXPECT_EQ(asked, (std::vector<TLMColoredParts>{{lmcpBack, lmcpText}, {lmcpBack}, {lmcpText}}));
  EXPECT_EQ(FCanvas.GetFont().GetColor(), clRed);
  decline = true;
  // The style turns blue while the canvas font is still red, so the final check can tell a
  // declined call from an applied one.
  FStyle.SetColor(clBlue);
  FSheet.ApplyStyleColor(FCanvas, 0, {}, false, lmcmColor);
  EXPECT_EQ(FCanvas.GetFont().GetColor(), clRed);
}

TEST_F(StyleSheetTextDraw, DrawStyleTextHandlerSeesTheItemAndMayDecline) {
  TPersistent data;
  bool decline = true;
  FSheet.OnDrawStyleText = [&](TLMStyle* sender, const TLMRawByteString& s, TCanvas&, int, int,
                               int left, int, int, int, int, int, TLMTextDrawStates, bool, bool,
                               bool, TLMColorMode, TLMBiDiMode, TCanvas*, int, int,
                               bool& doDefault) {
    // The handler gets no item number, offset or item data as arguments; it reads them from the
    // sender, which must hold them before the event is raised.
    EXPECT_EQ(sender->ItemNo, 4);
    EXPECT_EQ(sender->OffsetInItem, 2);
    EXPECT_EQ(sender->LMData, &data);
    EXPECT_EQ(s.size(), 8u);
    EXPECT_EQ(left, 10);
    doDefault = !decline;
  };
  ApplyAll();
  FSheet.DrawStyleText(Raw(L"Text"), FCanvas, 4, 2, 0, &data, 0, 10, 5, 200, 40, 200, 0, {}, false,
                       false, false, lmcmColor, lmbdUnspecified, nullptr, -1, -1);
  // The same call is repeated below with the default allowed, which shows that the empty bitmap
  // came from the handler and not from the arguments.
  EXPECT_FALSE(AnyInk(InkColumns(), 0, kWidth));
  decline = false;
  FSheet.DrawStyleText(Raw(L"Text"), FCanvas, 4, 2, 0, &data, 0, 10, 5, 200, 40, 200, 0, {}, false,
                       false, false, lmcmColor, lmbdUnspecified, nullptr, -1, -1);
  EXPECT_TRUE(AnyInk(InkColumns(), 10, 210));
}

TEST_F(StyleSheetTextDraw, UnderlineAndHiddenMarkLieBelowTheBaseline) {
  FStyle.SetStyle({TFontStyle::fsUnderline});
  ApplyAll();
  // The text's top of 5 plus the ascent. The metrics belong to the font now on the canvas, so this
  // must follow ApplyAll.
  const int baseline = 5 + [&] {
    TEXTMETRICW tm{};
    FSheet.GetGraphicInterface().GetTextMetrics(FCanvas, tm);
    return static_cast<int>(tm.tmAscent);
  }();
  // Underscores have no ink of their own below the baseline, only the drawn line does.
  DrawText(L"____");
  const auto underlined = InkRows(kWidth - 40, kWidth - 10);  // right of the text: the line
  ASSERT_FALSE(underlined.empty());
  EXPECT_GE(underlined.front(), baseline);
  // Drawing the line must leave the canvas font as ApplyAll set it, underline included, so that
  // further text can be drawn without applying the style again.
  EXPECT_TRUE(FCanvas.GetFont().GetStyle().Contains(TFontStyle::fsUnderline));

  // The first line would otherwise still be counted among the rows of the hidden mark.
  Clear();
  FStyle.SetOptions({lmteoHidden});
  ApplyAll();
  DrawText(L"____");
  const auto hidden = InkRows(kWidth - 40, kWidth - 10);
  // The style is still underlined here, so this also shows that no solid underline is drawn along
  // with the dots.
  ASSERT_EQ(hidden.size(), 1u);  // one row of sparse dots
  EXPECT_GE(hidden[0], baseline);
  int dots = 0;
  for (int x = kWidth - 40; x < kWidth - 10; ++x)
    if (Pixel(x, hidden[0]) != 0xFFFFFF) ++dots;
  // The range has 30 columns, so a step of 3 gives 10 dots wherever the pattern begins.
  EXPECT_EQ(dots, 10);  // every third pixel
}

TEST_F(StyleSheetTextDraw, SelectedCharactersAloneTakeTheSelectionColours) {
  FSheet.SetSelColor(clBlue);
  FSheet.SetSelTextColor(clWhite);
  ApplyAll();
  const std::wstring text = L"MMMMMM";
  DrawText(text);
  // Six equal letters put each character boundary at 10 plus a multiple of m.
  const int m = FCanvas.TextWidth(L"M");
  // DrawSelectedStyleText is called with the selection's font and colours already on the canvas,
  // over the text drawn normally before.
  ApplyAll({lmtsSelected, lmtsControlFocused});
  // The range 3, 4 is one-based and inclusive: characters 3 and 4 cover the columns from 10 + 2 *
  // m to 10 + 4 * m.
  FSheet.DrawSelectedStyleText(Raw(text), FCanvas, 0, 0, 0, nullptr, 0, 10, 5, kWidth - 20, 40,
                               kWidth - 20, 0, {lmtsControlFocused}, false, false, false, lmcmColor,
                               lmbdUnspecified, nullptr, 3, 4, -1, -1);
  auto blueIn = [&](int left, int right) {
    int n = 0;
    for (int x = left; x < right; ++x)
      if (Pixel(x, 8) == 0x0000FF) ++n;  // blue, as the bitmap stores it
    return n;
  };
  // One column on each side of a boundary is left out of the counts, so a pixel of rounding there
  // does not matter.
  EXPECT_EQ(blueIn(0, 10 + 2 * m - 1), 0);  // characters 1 and 2 keep their look
  EXPECT_GT(blueIn(10 + 2 * m + 1, 10 + 4 * m - 1), 0);
  EXPECT_EQ(blueIn(10 + 4 * m + 1, kWidth), 0);
  // The clip region was put back: drawing elsewhere still paints.
  FCanvas.GetBrush().SetColor(clRed);
  FCanvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  // This corner lies above the text and to the right of its box, so a clip region left over from
  // the selection would keep it white.
  FSheet.GetGraphicInterface().FillRect(FCanvas, Rect(kWidth - 5, 0, kWidth, 5));
  EXPECT_EQ(Pixel(kWidth - 3, 2), 0xFF0000u);  // red
}

TEST_F(StyleSheetTextDraw, TextBackgroundDeclinedOnlyOutsideSimpleMode) {
  FStyle.SetBackColor(clBlack);
  FSheet.OnDrawTextBack = [&](TLMStyle* sender, TCanvas&, int styleNo, int, int, int, int,
                              TLMTextDrawStates, bool& doDefault) {
    EXPECT_EQ(sender->ItemNo, 7);
    EXPECT_EQ(styleNo, 0);
    doDefault = false;
  };
  for (const auto kind : {lmtbkSimple, lmtbkItems}) {
    Clear();
    FSheet.SetTextBackgroundKind(kind);
    FSheet.DrawTextBack(FCanvas, 7, 0, nullptr, 20, 10, 30, 20, {}, false, lmcmColor);
    // In lmtbkSimple the background is painted black although the handler declines. In lmtbkItems
    // the refusal counts and the pixel does not turn black.
    EXPECT_EQ(Pixel(25, 15) == 0, kind == lmtbkSimple);
  }
  FSheet.OnDrawTextBack = nullptr;
  // The kind is still lmtbkItems from the loop. With no handler the default runs, and clNone has
  // to leave the bitmap untouched.
  FStyle.SetBackColor(clNone);
  Clear();
  FSheet.DrawTextBack(FCanvas, 7, 0, nullptr, 20, 10, 30, 20, {}, false, lmcmColor);
  EXPECT_EQ(Pixel(25, 15), 0xFFFFFFu);
}

}  // namespace
}  // namespace lectara
