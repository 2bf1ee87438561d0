// The label item: measuring with the minimal width and without internal leading, aligned
// drawing, style protection, the formatting-stream block, its LMF record read back through
// the reader, damaged lines, extended properties and its RTF, DocX, HTML and text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CLMDataTestHelpers.h"
#include "common/StreamBytes.h"
#include "document/LMFReadSupport.h"
#include "document/LMLabelItem.h"
#include "document/LMSavingData.h"
#include "platform/Graphics.h"
#include "platform/Win32.h"
#include "styles/LMGrIn.h"

namespace lectara {
namespace {

using test::TStyledRoot;

using testing_bytes::Written;

// Runs one label with the text "iiii" against a document and style sheet built afresh for each
// test. The tests set the label's properties, let it measure itself through GetWidth, GetHeight or
// OnDocWidthChange, and compare the result with text metrics taken separately from the same text
// style. Measured sizes are kept between calls, so a test that changes a font or a property has to
// cause a new measurement before it looks again. The later tests send the label through its
// stream, LMF, RTF, DocX, HTML and text forms and compare exact bytes.
class LabelItem : public ::testing::Test {
 protected:
  LabelItem() : label(&root.Data, 0, L"iiii") {}
  TStyledRoot root;
  TLMLabelItemInfo label;

  // Text width and metrics of text style 0 on a screen-compatible bitmap.
  int32_t TextWidthOf(const std::wstring& s, TEXTMETRICW* tm = nullptr) {
    // The bitmap serves for measuring and nothing is drawn on it, so its 10 by 10 size does not
    // limit the width of the text.
    TBitmap bmp(10, 10, TPixelFormat::pf24bit);
    root.Style->ApplyStyle(bmp.GetCanvas(), 0, lmbdUnspecified, false, false, nullptr, false,
                           false);
    if (tm) root.Style->GetGraphicInterface().GetTextMetrics(bmp.GetCanvas(), *tm);
    return root.Style->GetGraphicInterface().TextWidth(bmp.GetCanvas(), s);
  }
};

TEST_F(LabelItem, MinimalWidthCentresTheText) {
  const int32_t w = TextWidthOf(L"iiii");
  // The text has to be narrower than the minimal width, otherwise the text would decide the width
  // and there would be no room to centre it in.
  ASSERT_LT(w, 100);
  // The minimal width is stored in the style's units, so the 100 pixels are converted first and
  // come back as 100 from both width methods.
  label.SetMinWidth(root.Style->PixelsToUnits(100));
  label.SetAlignment(TAlignment::taCenter);
  EXPECT_EQ(label.GetWidth(root.Style.get()), 100);
  EXPECT_EQ(label.GetMinWidth(nullptr, nullptr, &root.Data), 100);

  TBitmap bmp(200, 40, TPixelFormat::pf24bit);
  TCanvas& canvas = bmp.GetCanvas();
  canvas.GetBrush().SetColor(clWhite);
  canvas.FillRect(TRect(0, 0, 200, 40));
  // Black text on a white ground lets the scan below count every pixel that is not white as part
  // of the text.
  root.Style->GetTextStyles().Items(0)->SetColor(0);
  TLMDrawLineInfo dli;
  label.Paint(20, 5, &canvas, {}, &dli, &root.Data, false);
  int first = -1, last = -1;
  // Columns are scanned from left to right, so first ends as the leftmost inked column and last as
  // the rightmost.
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 40; ++y)
      if ((::GetPixel(canvas.GetHandle(), x, y) & 0xFFFFFF) != 0xFFFFFF) {
        if (first < 0) first = x;
        last = x;
      }
  // The free space is halved on each side of the text. With a text 12 pixels wide it starts at 20
  // + (100 - 12) / 2 = 64. One pixel of tolerance covers glyph edges that do not fall exactly on
  // the measured box.
  const int expected = 20 + (100 - w) / 2;
  EXPECT_GE(first, expected - 1);
  EXPECT_LE(last, expected + w + 1);
}

TEST_F(LabelItem, WithoutInternalLeadingItIsLowerAndDrawnHigher) {
  TEXTMETRICW tm{};
  TextWidthOf(L"x", &tm);
  EXPECT_EQ(label.GetHeight(root.Style.get()), tm.tmHeight);
  EXPECT_EQ(label.YOffs, 0);
  ASSERT_TRUE(label.SetExtraIntPropertyEx(201, 1));
  // GetHeight has already measured the label above, so the change is announced before the height
  // is asked for again.
  label.Changed();
  EXPECT_EQ(label.GetHeight(root.Style.get()), tm.tmHeight - tm.tmInternalLeading);
  // The offset is negative by the amount the height lost, which moves the text up so that the cut
  // leading falls outside the item.
  EXPECT_EQ(label.YOffs, -tm.tmInternalLeading);
  EXPECT_EQ(label.GetLMFExtraPropertyCount(), 1);
}

// Measured once, the label keeps its size through passes that may keep what they measured;
// a pass that keeps nothing (its text style may have grown since) measures it again.
TEST_F(LabelItem, APassThatKeepsNothingMeasuresAgain) {
  TLMDrawLineInfo dli;
  int32_t shift = 0, desc = 0;
  // The two kinds of pass differ in NoCaching alone, so a difference in the returned height comes
  // from that flag.
  const auto pass = [&](bool NoCaching) {
    label.OnDocWidthChange(500, &dli, false, nullptr, &root.Data, nullptr, shift, desc, NoCaching,
                           false, false);
    return dli.Height;
  };
  const int32_t small = pass(false);
  TFontInfo& text = *root.Style->GetTextStyles().Items(0);
  // The style grows without the label being told, which is why the next pass still returns the old
  // height.
  text.SetSize(text.GetSize() * 2);
  EXPECT_EQ(pass(false), small);
  TEXTMETRICW tm{};
  TextWidthOf(L"x", &tm);
  // Guards the check below: if the doubled font were not taller, a repeated measurement could not
  // be told from a kept one.
  EXPECT_GT(tm.tmHeight, small);
  EXPECT_EQ(pass(true), tm.tmHeight);
  EXPECT_EQ(label.GetHeight(root.Style.get()), tm.tmHeight);
}

TEST_F(LabelItem, ProtectedStyleIsNotConverted) {
  label.SetTextStyleNo(3);
  label.ProtectTextStyleNo = true;
  label.ApplyStyleConversion(&root.Data, 0, 0, lmscTextStyleConversion, false);
  EXPECT_EQ(label.GetTextStyleNo(), 3);
  // Protection also shows in this property, so code that asks it before switching styles gets the
  // same answer as the conversion above.
  EXPECT_FALSE(label.GetBoolValue(lmbpSwitchToAssStyleNo));
  label.ProtectTextStyleNo = false;
  EXPECT_TRUE(label.GetBoolValue(lmbpSwitchToAssStyleNo));
  label.SetTextStyleNo(500);  // beyond the style sheet: measured and drawn in style 0
  EXPECT_EQ(label.GetActualLabelStyle(), 0);
}

TEST_F(LabelItem, ExtendedProperties) {
  const struct {
    // Each row gives the value set and the value read back. Property 200 turns 5 into 1 because it
    // is a flag, 202 and 203 keep their numbers, and 204 accepts 2 but falls back to 0 for 9.
    int32_t prop, value, stored;
  } rows[] = {{200, 5, 1}, {201, 0, 0}, {202, 7, 7}, {203, 30, 30}, {204, 2, 2}, {204, 9, 0}};
  for (const auto& r : rows) {
    EXPECT_TRUE(label.SetExtraIntPropertyEx(r.prop, r.value));
    // No row stores -1, so a getter that returned true without filling in the value would be
    // noticed.
    int32_t v = -1;
    EXPECT_TRUE(label.GetExtraIntPropertyEx(r.prop, v));
    EXPECT_EQ(v, r.stored) << r.prop << " " << r.value;
  }
  EXPECT_TRUE(label.SetExtraStrPropertyEx(200, L"new"));
  EXPECT_EQ(label.GetText(), L"new");
  // A new text makes any earlier size wrong, so the label must count as not measured.
  EXPECT_FALSE(label.FUpdated);
}

TEST_F(LabelItem, FormattingStreamBlock) {
  label.UpdateMe();
  TMemoryStream s;
  label.SaveFormattingToStream(s);
  ASSERT_EQ(s.GetSize(), 21);
  int32_t mark = 0;
  // Reading the mark leaves the stream four bytes in, and the load below starts there: the caller
  // consumes the mark, and the label reads just what follows it.
  s.SetPosition(0);
  s.ReadBuffer(&mark, 4);
  EXPECT_EQ(mark, -1);
  // The copy is made without a text, so its matching sizes can come from the stream alone.
  // FUpdated is then set, and the loaded sizes count as measured.
  TLMLabelItemInfo copy(&root.Data);
  copy.LoadFormattingFromStream(s);
  EXPECT_EQ(copy.Width, label.Width);
  EXPECT_EQ(copy.Height, label.Height);
  EXPECT_EQ(copy.Descend, label.Descend);
  EXPECT_TRUE(copy.FUpdated);
  // A short block raises the read error.
  TMemoryStream shortBlock;
  shortBlock.WriteBuffer("\1\2\3", 3);
  // Writing leaves the position at the end. Without going back, the load would meet an empty
  // stream instead of a block that is too short.
  shortBlock.SetPosition(0);
  EXPECT_THROW(copy.LoadFormattingFromStream(shortBlock), EReadError);
}

TEST_F(LabelItem, RecordReadsBackThroughTheReader) {
  label.SetText(L"a\"b");
  label.SetTextStyleNo(2);
  label.SetMinWidth(40);
  label.SetAlignment(TAlignment::taRightJustify);
  label.ProtectTextStyleNo = true;
  label.RemoveInternalLeading = true;
  label.SetTag(L"tg");
  const std::string record = Written(
      [&](TStream& s) { label.SaveLMF(s, &root.Data, 0, 0, "nm", nullptr, false, nullptr); });
  // The order of the lines is the format: text, text style, minimal width, alignment, protection
  // and name. The quote in the text is written as it is, and right alignment becomes 1.
  EXPECT_NE(record.find("\r\na\"b\r\n2\r\n40\r\n1\r\nprotect\r\nnm\r\n"), std::string::npos)
      << record;
  EXPECT_NE(record.find("removeinternalleading=1\r\n"), std::string::npos) << record;
  // Searching backwards from position 0 tests for a prefix. The 7 agrees with the six lines and
  // the one property line checked above.
  EXPECT_EQ(record.rfind("-200 7 0 0 0 ", 0), 0u) << record;

  // A second document with its own sheet does the reading, so no value can be left over from the
  // label that wrote the record. The sheet is declared first because the document points to it and
  // must be destroyed before it.
  TLMStyle sheet(nullptr);
  lmftest::TTestLMFRoot doc(&sheet);
  ASSERT_TRUE(lmftest::ReadInto(doc, lmftest::Bytes("-8 1 3 1\r\n" + record)));
  ASSERT_EQ(doc.GetItemCount(), 1);
  auto* read = dynamic_cast<TLMLabelItemInfo*>(doc.GetItem(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetText(), L"a\"b");
  EXPECT_EQ(read->GetTextStyleNo(), 2);
  EXPECT_EQ(read->GetMinWidth(), 40);
  EXPECT_EQ(read->GetAlignment(), TAlignment::taRightJustify);
  EXPECT_TRUE(read->ProtectTextStyleNo);
  EXPECT_TRUE(read->RemoveInternalLeading);
  EXPECT_EQ(read->FParentLMData, &doc);
}

TEST_F(LabelItem, DamagedLines) {
  // The number is the zero-based line of the record, so 1 is the text style, 2 the minimal width
  // and 3 the alignment. The reader's state is new in each call, and one bad line cannot affect
  // the next.
  const auto line = [&](int32_t no, const char* s) {
    TLMRawByteString name;
    int32_t readType = 0;
    TLMFReadMode mode{};
    TLMFReadState state{};
    bool nameUsed = false;
    return label.ReadLMFLine(s, &root.Data, readType, no, 6, name, mode, state, true, nameUsed);
  };
  EXPECT_THROW(line(2, "4x"), EConvertError);
  EXPECT_THROW(line(3, ""), EConvertError);
  EXPECT_TRUE(line(3, "7"));  // an alignment outside the enumeration is the left one
  EXPECT_EQ(label.GetAlignment(), TAlignment::taLeftJustify);
  // A bad style number is reported by the result, while a bad width or alignment number raises a
  // conversion error.
  EXPECT_FALSE(line(1, "x"));
}

TEST_F(LabelItem, Outputs) {
  label.SetText(L"a<b & c");
  EXPECT_EQ(Written([&](TStream& s) { label.SaveOOXML(s, &root.Data, 0, nullptr, false); }),
            "<w:t>a&lt;b &amp; c</w:t>");
  TLMRTFSavingData rtf;
  label.SetText(L"{x}");
  // The braces of the text are escaped with backslashes; unescaped, they would open and close RTF
  // groups of their own.
  EXPECT_EQ(Written([&](TStream& s) { label.SaveRTF(s, &root.Data, 0, 0, rtf, {}, true); }),
            "{\\v\\{x\\}}");
  label.VAlign = lmvaRight;
  int32_t no = 0;
  EXPECT_EQ(Written([&](TStream& s) {
              label.SaveToHTML(s, &root.Data, 0, {}, {}, {}, no, clNone, {}, true, nullptr,
                               nullptr);
            }),
            "<div style=\"float: right;\">{x}</div>");
  EXPECT_EQ(label.AsText(0, &root.Data, {}, {}, false, false, 1252), "{x}");
  // The Unicode form has two bytes for each character, low byte first. The length 6 is given
  // because the string would otherwise end at its first zero byte.
  EXPECT_EQ(label.AsText(0, &root.Data, {}, {}, false, true, 1252), std::string("{\0x\0}\0", 6));
}

// The field highlight: always, or for the current field of a focused viewer; never under a
// selection.
TEST_F(LabelItem, FieldHighlightRows) {
  constexpr TColor highlight = 0x00FF00;
  root.Style->SetFieldHighlightColor(highlight);
  root.Style->GetTextStyles().Items(0)->SetColor(0);
  using S = TLMItemDrawState;
  const struct {
    const char* Name;
    TLMFieldHighlightType Type;
    TLMItemDrawStates State;
    bool Highlighted;
  } rows[] = {
      {"always", lmfhAlways, {}, true},
      {"always, selected", lmfhAlways, {S::lmidsSelected}, false},
      {"current, focused", lmfhCurrent, {S::lmidsCurrent, S::lmidsControlFocused}, true},
      {"current, not focused", lmfhCurrent, {S::lmidsCurrent}, false},
      {"not current, focused", lmfhCurrent, {S::lmidsControlFocused}, false},
      {"current, focused, selected",
       lmfhCurrent,
       {S::lmidsCurrent, S::lmidsControlFocused, S::lmidsSelected},
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    root.Style->SetFieldHighlightType(row.Type);
    TBitmap bmp(60, 30, TPixelFormat::pf24bit);
    TCanvas& canvas = bmp.GetCanvas();
    canvas.GetBrush().SetColor(clWhite);
    canvas.FillRect(TRect(0, 0, 60, 30));
    // The state is passed straight to the drawing method, so no viewer or focus is needed to try
    // the combinations.
    label.DrawLabelText(TRect(0, 0, 60, 30), canvas, row.State, nullptr, lmcmColor, L"iiii",
                        &root.Data, false);
    // The pixel lies near the lower right corner, away from the few narrow letters, so it shows
    // the background and not the text.
    EXPECT_EQ((::GetPixel(canvas.GetHandle(), 55, 25) & 0xFFFFFF) == highlight, row.Highlighted);
  }
}

// Formatted for a printer of 600 dpi the label measures its sizing text on the printer's
// canvas, and a minimal width counts in the printer's pixels.
TEST_F(LabelItem, FormattedForAPrinterItMeasuresOnThePrinterCanvas) {
  TLMScreenAndDevice sad;
  sad.ppixScreen = sad.ppiyScreen = 96;
  sad.ppixDevice = sad.ppiyDevice = 600;
  TBitmap bmp(10, 10, TPixelFormat::pf24bit);
  for (const int32_t minWidth : {0, 100}) {
    SCOPED_TRACE(minWidth);
    label.SetMinWidth(root.Style->PixelsToUnits(minWidth));
    TLMDrawLineInfo dli;
    int32_t shift = 0, desc = 0;
    label.OnDocWidthChange(1000, &dli, true, &bmp.GetCanvas(), &root.Data, &sad, shift, desc,
                           false, false, false);
    // The minimal width is scaled from screen to printer: 100 * 600 / 96 = 625. Without one the
    // width is that of the text on the canvas passed in, which is a plain bitmap here and so
    // agrees with TextWidthOf.
    EXPECT_EQ(dli.Width, minWidth ? 625 : TextWidthOf(L"iiii"));
  }
}

TEST_F(LabelItem, PrintingTextAndWidth) {
  EXPECT_EQ(label.GetTextForPrinting(&root.Data, nullptr, 3, 12), L"iiii");
  TBitmap bmp(10, 10, TPixelFormat::pf24bit);
  EXPECT_EQ(label.GetFinalPrintingWidth(&bmp.GetCanvas(), nullptr, &root.Data, 3, 12),
            TextWidthOf(L"iiii"));
  // The factory builds registered labels.
  auto made = CreateItemByStyleNo(-200, &root.Data);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<TLMLabelItemInfo*>(made.get()), nullptr);
}

}  // namespace
}  // namespace lectara
