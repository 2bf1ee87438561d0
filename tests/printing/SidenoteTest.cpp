// Sidenotes and text boxes: numbering, text form, anchor sign, colours, LMF and the RTF shape.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NoteTestHelpers.h"
#include "document/LMFRoundTrip.h"
#include "document/LMSavingData.h"
#include "printing/LMSidenote.h"
#include "styles/LMGrIn.h"

namespace lectara::notetest {
namespace {

// Covers sidenotes and text boxes from their numbering and item properties to what they draw and
// write. Most notes are added to a TMainDoc, changed through GetBoxProperties and GetBoxPosition,
// and then asked for values, painted or saved. Painting goes to TLineRecorder, which keeps each
// line and rectangle with its colours. The LMF tests look at saved bytes, and the RTF tests read
// the text ShapeOf gets from SaveRTF, for which the note must already be in the document.
TEST(Sidenote, SidenotesCountInLettersAndTextBoxesApart) {
  TMainDoc main;
  auto* s1 = AddNote<TLMSidenoteItemInfo>(main.Doc);
  auto* t1 = AddNote<TLMTextBoxItemInfo>(main.Doc);
  // The text box between the two sidenotes uses up no letter of theirs: the sidenotes are a and b,
  // and the box starts its own sequence at a.
  auto* s2 = AddNote<TLMSidenoteItemInfo>(main.Doc);
  EXPECT_EQ(s1->GetText(), L"a");
  EXPECT_EQ(s2->GetText(), L"b");
  EXPECT_EQ(t1->GetText(), L"a");
  EXPECT_EQ(t1->SeqName, L"@TextBox@");
  EXPECT_EQ(s1->StyleNo, -206);
  EXPECT_EQ(t1->StyleNo, -207);
  // The sidenote search takes text boxes too, so t1 follows s1 although their letters are counted
  // apart. The footnote search passes over both kinds.
  EXPECT_EQ(GetFirstSidenoteInData(&main.Doc, false), s1);
  EXPECT_EQ(GetNextSidenoteInData(&main.Doc, s1, false), t1);
  EXPECT_EQ(GetNextSidenoteInData(&main.Doc, s2, false), nullptr);
  EXPECT_EQ(GetFirstFootnoteInData(&main.Doc, true), nullptr);
}

TEST(Sidenote, ATextBoxHasNoTextStyleAndAQuestionMarkAsNoteText) {
  TMainDoc main;
  // The box is given style 5 but answers 0, and setting 3 later changes nothing. The sidenote at
  // the end, made with the same arguments, keeps its 5.
  TLMTextBoxItemInfo box(&main.Doc, 5, 0, false);
  EXPECT_EQ(box.GetTextStyleNo(), 0);
  EXPECT_EQ(box.GetAssociatedTextStyleNo(), -1);
  box.SetAssociatedTextStyleNo(3);
  EXPECT_EQ(box.GetTextStyleNo(), 0);
  EXPECT_EQ(box.GetNoteText(), L"?");
  EXPECT_TRUE(box.GetBoolValue(lmbpPlaceholder));
  EXPECT_TRUE(box.GetBoolValue(lmbpDocXOnlyBeforeAfter));
  EXPECT_TRUE(box.GetBoolValue(lmbpIsNote));
  EXPECT_FALSE(box.GetBoolValue(lmbpFloating));
  TLMSidenoteItemInfo side(&main.Doc, 5, 0, false);
  EXPECT_EQ(side.GetTextStyleNo(), 5);
}

TEST(Sidenote, PlainTextIsTheNoteInBrackets) {
  TMainDoc main;
  auto* side = AddNote<TLMSidenoteItemInfo>(main.Doc, L"text");
  auto* box = AddNote<TLMTextBoxItemInfo>(main.Doc, L"text");
  // Only the sidenote's text starts with a space before the bracket.
  EXPECT_EQ(side->AsText(80, &main.Doc, "", L"", false, false, 0), " [text]");
  EXPECT_EQ(box->AsText(80, &main.Doc, "", L"", false, false, 0), "[text]");
  // With the fifth argument true the note gives no text at all, not even the brackets.
  EXPECT_EQ(side->AsText(80, &main.Doc, "", L"", true, false, 0), "");
}

TEST(Sidenote, TheBoxDocumentShowsOnTheBoxColourOrTheMainColour) {
  TMainDoc main;
  // A main colour unlike the box colour below, so that the checks can tell which of the two was
  // taken.
  main.Doc.Settings().Color = 0x00AABBCC;
  auto* side = AddNote<TLMSidenoteItemInfo>(main.Doc);
  side->GetBoxProperties().GetBackground().SetColor(0x00123456);
  EXPECT_EQ(side->GetDocument()->GetColor(), 0x00123456);
  // Without a fill of its own the box shows the main document's colour. The answer follows the
  // property when it changes, so it is not fixed when the note is made.
  side->GetBoxProperties().GetBackground().SetColor(clNone);
  EXPECT_EQ(side->GetDocument()->GetColor(), main.Doc.GetColor());
  auto* foot = AddNote<TLMFootnoteItemInfo>(main.Doc);
  EXPECT_EQ(foot->GetDocument()->GetColor(), main.Doc.GetColor());
}

TEST(Sidenote, BoxNumbersAreExtraPropertiesOfTheItem) {
  TMainDoc main;
  auto* side = AddNote<TLMSidenoteItemInfo>(main.Doc);
  EXPECT_TRUE(side->SetExtraIntPropertyEx(600, 300));
  // 602 refuses 99, and the false result lets a caller tell a rejected value from a stored one.
  EXPECT_FALSE(side->SetExtraIntPropertyEx(602, 99));
  // Property 509 reaches by number the same state that IsBelowText reads.
  EXPECT_TRUE(side->SetExtraIntPropertyEx(509, 1));
  EXPECT_TRUE(side->IsBelowText());
  int32_t v = 0;
  EXPECT_TRUE(side->GetExtraIntPropertyEx(600, v));
  EXPECT_EQ(v, 300);
  EXPECT_TRUE(side->GetExtraIntPropertyEx(300, v));  // the sequence's StartFrom
  EXPECT_EQ(side->GetExtraIntPropertyReformat(616), lmrfMGARepaint);
  EXPECT_TRUE(side->IsFixedHeight() == false);
  side->GetBoxProperties().HeightType = lmbhtAbsolute;
  EXPECT_TRUE(side->IsFixedHeight());
  // The count matches the three changes that were accepted, 600, 509 and the height type; the
  // refused 602 adds nothing.
  EXPECT_EQ(side->GetLMFExtraPropertyCount(), 3);
}

// ---- The anchor sign ----

class TLineRecorder : public TLMGraphicInterface {
 public:
  // One drawing call with the pen and brush colours of that moment, copied because the canvas can
  // be given other colours afterwards.
  struct TCall {
    std::string What;
    int X1, Y1, X2, Y2;
    TColor Pen, Brush;
  };
  void Rectangle(TCanvas& Canvas, int X1, int Y1, int X2, int Y2) override {
    Calls.push_back({"rect", X1, Y1, X2, Y2, Canvas.GetPen().GetColor(),
                     Canvas.GetBrush().GetColor()});
  }
  // A move draws nothing and is kept only as the start of the next line. LineTo leaves At where it
  // was, so a line has to follow its own MoveTo.
  void MoveTo(TCanvas&, int X, int Y) override { At = {X, Y}; }
  void LineTo(TCanvas& Canvas, int X, int Y) override {
    Calls.push_back({"line", At.X, At.Y, X, Y, Canvas.GetPen().GetColor(),
                     Canvas.GetBrush().GetColor()});
  }
  std::vector<TCall> Calls;
  TPoint At;
};

TEST(Sidenote, TheAnchorSignIsALineAndASquareInTheSpecialColour) {
  struct TRow {
    TColor Special, Floating, Current;
    bool IsCurrent;
    TColor Expected;
  };
  // The rows show the order of choice: the current item's colour if the item is current and that
  // colour is set, then the special colour, then the floating line colour, then clBtnShadow. The
  // last row is current but has clNone there, so it falls back to 0x0000FF.
  const TRow rows[] = {
      {0x0000FF, 0x00FF00, clNone, false, 0x0000FF},
      {clNone, 0x00FF00, clNone, false, 0x00FF00},
      {clNone, clNone, clNone, false, clBtnShadow},
      {0x0000FF, 0x00FF00, 0xFF0000, true, 0xFF0000},
      {0x0000FF, 0x00FF00, clNone, true, 0x0000FF},
  };
  for (const TRow& row : rows) {
    TMainDoc main;
    auto recorder = std::make_unique<TLineRecorder>();
    // The sheet takes over the recorder, so this pointer only reads it and is good only while the
    // sheet holds it.
    TLineRecorder* calls = recorder.get();
    main.Sheet.SetGraphicInterface(std::move(recorder));
    main.Sheet.SetSpecialCharactersColor(row.Special);
    main.Sheet.SetFloatingLineColor(row.Floating);
    main.Sheet.SetCurrentItemColor(row.Current);
    auto* box = AddNote<TLMTextBoxItemInfo>(main.Doc);
    TLMDrawLineInfo dli;
    // Starting from 7 shows that OnDocWidthChange really writes the two zeros.
    int32_t shift = 7, desc = 7;
    box->OnDocWidthChange(500, &dli, false, nullptr, &main.Doc, nullptr, shift, desc, false, false,
                          false);
    EXPECT_EQ(dli.Width, 0);
    EXPECT_EQ(dli.Height, 5);
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(desc, 0);
    TBitmap bmp(20, 20, TPixelFormat::pf24bit);
    TLMItemDrawStates state;
    if (row.IsCurrent) state.Include(TLMItemDrawState::lmidsCurrent);
    // Painted at (10, 12), the line runs at x = 10 from y = 7 to 17, 5 pixels either way. The
    // square spans 5 to 10 across and 7 to 12 down, so it sits to the left of the line's upper
    // half.
    box->Paint(10, 12, &bmp.GetCanvas(), state, &dli, &main.Doc, false);
    ASSERT_EQ(calls->Calls.size(), 2u);
    const auto& line = calls->Calls[0];
    EXPECT_EQ(line.What, "line");
    EXPECT_EQ((std::vector<int>{line.X1, line.Y1, line.X2, line.Y2}),
              (std::vector<int>{10, 7, 10, 17}));
    const auto& square = calls->Calls[1];
    EXPECT_EQ(square.What, "rect");
    EXPECT_EQ((std::vector<int>{square.X1, square.Y1, square.X2, square.Y2}),
              (std::vector<int>{5, 7, 10, 12}));
    for (const auto& c : calls->Calls) {
      EXPECT_EQ(c.Pen, row.Expected);
      EXPECT_EQ(c.Brush, row.Expected);
    }
    main.Doc.Clear();
  }
}

// ---- LMF ----

TEST(Sidenote, TheRecordCountsTheBoxLines) {
  TMainDoc main;
  auto* side = AddNote<TLMSidenoteItemInfo>(main.Doc, L"x");
  side->GetBoxProperties().Width = 200;
  side->GetBoxPosition().PositionInText = lmpitBelowText;
  const std::string bytes = BodyBytes(main.Doc);
  // rfind from position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(bytes.rfind("-8 1 3 1\r\n-206 10 0 0 2 0 0\r\n", 0), 0u) << Show(bytes);
  // The two values set above are written as name=value lines, in this order, straight after an
  // empty line.
  EXPECT_NE(bytes.find("\r\n\r\nboxwidth=200\r\nboxposintext=1\r\n"), std::string::npos)
      << Show(bytes);
}

using lmftest::NoPreparation;
using lmftest::TRoundTrip;
using lmftest::TSide;

const TRoundTrip SidenoteRoundTrips[] = {
    {"sidenote and text box with box lines",
     {},
     NoPreparation,
     [](TSide& s) {
       s.Doc.AddNL(L"See", 0, 0);
       auto* side = NewNote<TLMSidenoteItemInfo>(s.Doc, L"aside");
       side->GetBoxProperties().Width = 250;
       side->GetBoxProperties().GetBackground().SetColor(clNone);
       side->GetBoxPosition().HorizontalAnchor = lmhanPage;
       side->GetBoxPosition().RelativeToCell = false;
       side->SetSameAsPrev(true);
       s.Doc.AddItem(L"", side);
       auto* box = NewNote<TLMTextBoxItemInfo>(s.Doc, L"boxed");
       box->GetBoxProperties().HeightType = lmbhtAbsolute;
       box->GetBoxProperties().VAlign = tlCenter;
       box->GetBoxPosition().VerticalPositionKind = lmfpkAlignment;
       box->GetBoxPosition().VerticalAlignment = lmfpvalBottom;
       s.Doc.AddItem(L"", box);
       // A footnote inside the text box's own document takes the round trip through nested
       // documents as well.
       auto* inner = NewNote<TLMFootnoteItemInfo>(*box->GetDocument(), L"deep");
       box->GetDocument()->AddItem(L"", inner);
     }},
};

class SidenoteRoundTrip : public ::testing::TestWithParam<TRoundTrip> {};

TEST_P(SidenoteRoundTrip, SavedReadAndSavedAgainGivesTheSameBytes) {
  lmftest::CheckRoundTrip(GetParam());
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterised test, and
// the row's name has spaces, so RoundTripTestName makes the suffix.
INSTANTIATE_TEST_SUITE_P(Sidenotes, SidenoteRoundTrip, ::testing::ValuesIn(SidenoteRoundTrips),
                         [](const ::testing::TestParamInfo<TRoundTrip>& info) {
                           return lmftest::RoundTripTestName(info.param.Name);
                         });

// ---- RTF shape ----

std::string ShapeOf(TLMSidenoteItemInfo& item, TCustomLMData& doc,
                    TLMRTFDocType type = lmrtfdtMain) {
  TMemoryStream stream;
  TLMRTFSavingData saving;
  // The item's number is looked up in doc, so the item must have been added to that same document,
  // which for a nested note is the note's document and not the main one.
  item.SaveRTF(stream, &doc, doc.GetItemNo(&item), 0, saving, type, false);
  // The stream holds plain bytes without a closing zero, so the length has to be passed along.
  return std::string(static_cast<const char*>(stream.Memory()),
                     static_cast<size_t>(stream.GetSize()));
}

// EMU of a length in pixels, through twips as the writer converts.
int32_t Emu(const TLMStyle& style, int32_t pixels) { return style.GetAsTwips(pixels) * 635; }

TEST(SidenoteRTF, AnAbsoluteTwoInchBox) {
  TMainDoc main;
  auto* box = AddNote<TLMTextBoxItemInfo>(main.Doc, L"x");
  // The inch is turned into whole pixels here and back into twips on writing, so rounding can
  // creep in. That is why w and x below come from GetAsTwips and are not fixed at 2880 and 1440.
  const int32_t inch = TLMStyle::TwipsToPixels(1440);
  box->GetBoxProperties().WidthType = lmbwtAbsolute;
  box->GetBoxProperties().Width = 2 * inch;
  box->GetBoxProperties().HeightType = lmbhtAbsolute;
  box->GetBoxProperties().Height = 2 * inch;
  box->GetBoxPosition().HorizontalOffset = inch;
  const int32_t w = main.Sheet.GetAsTwips(2 * inch), x = main.Sheet.GetAsTwips(inch);
  // The text is set in by 10 pixels at the sides and 5 at top and bottom. 914400 EMU and 1440
  // twips both make an inch, so one twip is 635 EMU.
  const std::string ins = "{\\sp{\\sn dxTextLeft}{\\sv " + std::to_string(Emu(main.Sheet, 10)) +
                          "}}{\\sp{\\sn dyTextTop}{\\sv " + std::to_string(Emu(main.Sheet, 5)) +
                          "}}{\\sp{\\sn dxTextRight}{\\sv " + std::to_string(Emu(main.Sheet, 10)) +
                          "}}{\\sp{\\sn dyTextBottom}{\\sv " + std::to_string(Emu(main.Sheet, 5)) +
                          "}}";
  // Width and height are equal, so w serves for both: the shape runs from x to x + w and, with no
  // vertical offset set, from 0 to w. clWindow and clWindowText are system colours that differ
  // between desktops, so the expected numbers come from ColorToRGB and not from constants.
  EXPECT_EQ(ShapeOf(*box, main.Doc),
            "{\\shp{\\*\\shpinst\\shpleft" + std::to_string(x) + "\\shpright" +
                std::to_string(x + w) + "\\shptop0\\shpbottom" + std::to_string(w) +
                "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore"
                "\\shpwr3\\shpfblwtxt0{\\sp{\\sn shapeType}{\\sv 202}}" +
                ins +
                "{\\sp{\\sn fLayoutInCell}{\\sv 1}}{\\sp{\\sn fBehindDocument}{\\sv 0}}"
                "{\\sp{\\sn posrelh}{\\sv 3}}{\\sp{\\sn posrelv}{\\sv 3}}"
                "{\\sp{\\sn posh}{\\sv 0}}{\\sp{\\sn posv}{\\sv 0}}"
                "{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv " +
                std::to_string(ColorToRGB(clWindow)) +
                "}}{\\sp{\\sn fLine}{\\sv 1}}{\\sp{\\sn lineStyle}{\\sv 0}}{\\sp{\\sn lineColor}"
                "{\\sv " +
                std::to_string(ColorToRGB(clWindowText)) + "}}{\\sp{\\sn lineWidth}{\\sv " +
                std::to_string(Emu(main.Sheet, 1)) + "}}{\\shptxt\\par}}{\\shprslt}}");
}

TEST(SidenoteRTF, AnAutoHeightBoxFitsItsTextAndReserves100Pixels) {
  TMainDoc main;
  auto* box = AddNote<TLMTextBoxItemInfo>(main.Doc, L"x");
  box->GetBoxPosition().VerticalOffset = 30;
  const std::string rtf = ShapeOf(*box, main.Doc);
  const int32_t top = main.Sheet.GetAsTwips(30);
  // An automatic height gives no number to write, so the bottom is the top plus 100 pixels, and
  // fFitShapeToText tells the reader to size the shape to its text.
  EXPECT_NE(rtf.find("\\shptop" + std::to_string(top) + "\\shpbottom" +
                     std::to_string(top + TLMStyle::PixelsToTwips(100)) + "\\shpfhdr0"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\sp{\\sn fFitShapeToText}{\\sv 1}}"), std::string::npos);
}

// Readers take the last value of a control word: a box below the text says so once.
TEST(SidenoteRTF, ABoxBelowTheTextWritesItsWrapWordOnce) {
  TMainDoc main;
  auto* box = AddNote<TLMTextBoxItemInfo>(main.Doc, L"x");
  box->GetBoxPosition().PositionInText = lmpitBelowText;
  const std::string rtf = ShapeOf(*box, main.Doc);
  // Below the text, both marks change together: the wrap word ends in 1 and fBehindDocument is 1,
  // where the box of the first RTF test has 0 for each.
  EXPECT_NE(rtf.find("\\shpwr3\\shpfblwtxt1{\\sp{\\sn shapeType}{\\sv 202}}"), std::string::npos)
      << rtf;
  EXPECT_EQ(rtf.find("\\shpfblwtxt0"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\sp{\\sn fBehindDocument}{\\sv 1}}"), std::string::npos);
}

TEST(SidenoteRTF, PercentSizesAndPositions) {
  TMainDoc main;
  auto* box = AddNote<TLMTextBoxItemInfo>(main.Doc, L"x");
  TLMBoxProperties& p = box->GetBoxProperties();
  p.WidthType = lmbwtRelLeftMargin;
  // Percentages are held in thousandths and written in tenths, so the writer divides by 100 and
  // rounds: 45678 gives 457, 12345 gives 123, 25049 gives 250, and 50150, which is 501.5, gives
  // 502.
  p.Width = 45678;
  p.HeightType = lmbhtRelBottomMargin;
  p.Height = 12345;
  // Without a fill colour and a border style, fFilled and fLine are written as 0; the first RTF
  // test has 1 for both.
  p.GetBackground().SetColor(clNone);
  p.GetBorder().SetStyle(lmbNone);
  TLMBoxPosition& q = box->GetBoxPosition();
  q.HorizontalAnchor = lmhanOuterMargin;
  q.HorizontalPositionKind = lmfpkPercentPosition;
  q.HorizontalOffset = 25049;
  q.VerticalAnchor = lmvanTopMargin;
  q.VerticalPositionKind = lmfpkPercentPosition;
  q.VerticalOffset = 50150;
  q.RelativeToCell = false;
  const std::string rtf = ShapeOf(*box, main.Doc);
  // With relative sizes and positions, left and top stay 0 and no right or bottom is written; the
  // percentages follow as shape properties.
  EXPECT_NE(rtf.find("\\shpleft0\\shptop0\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypage"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\sp{\\sn sizerelh}{\\sv 2}}{\\sp{\\sn pctHoriz}{\\sv 457}}"
                     "{\\sp{\\sn sizerelv}{\\sv 3}}{\\sp{\\sn pctVert}{\\sv 123}}"
                     "{\\sp{\\sn fLayoutInCell}{\\sv 0}}{\\sp{\\sn fBehindDocument}{\\sv 0}}"
                     "{\\sp{\\sn posrelh}{\\sv 7}}{\\sp{\\sn posrelv}{\\sv 4}}"
                     "{\\sp{\\sn pctHorizPos}{\\sv 250}}{\\sp{\\sn pctVertPos}{\\sv 502}}"
                     "{\\sp{\\sn fFilled}{\\sv 0}}{\\sp{\\sn fLine}{\\sv 0}}"),
            std::string::npos)
      << rtf;
}

TEST(SidenoteRTF, ASidenoteWritesItsMarkBeforeTheShapeButNothingInsideANote) {
  TMainDoc main;
  // Only makes side the second sidenote of the document, whose bookmark is _sidenote1.
  AddNote<TLMSidenoteItemInfo>(main.Doc);
  auto* side = AddNote<TLMSidenoteItemInfo>(main.Doc, L"x");
  const std::string rtf = ShapeOf(*side, main.Doc);
  EXPECT_EQ(rtf.rfind("{\\*\\bkmkstart _sidenote1}{\\field{\\*\\fldinst {SEQ @Sidenote@", 0), 0u)
      << rtf;
  // The mark is a SEQ field inside a bookmark, and the shape follows directly after the bookmark's
  // end.
  EXPECT_NE(rtf.find("{\\*\\bkmkend _sidenote1}{\\shp{"), std::string::npos) << rtf;
  auto* foot = AddNote<TLMFootnoteItemInfo>(main.Doc);
  auto* inner = AddNote<TLMSidenoteItemInfo>(*foot->GetDocument(), L"y");
  EXPECT_EQ(ShapeOf(*inner, *foot->GetDocument(), lmrtfdtNote), "");
  // The same item that wrote a full shape above now writes nothing, so it is the document type
  // passed in that decides, not where the item lies.
  EXPECT_EQ(ShapeOf(*side, main.Doc, lmrtfdtSidenote), "");
  // In a header or footer the shape is written, with 1 instead of 0 after shpfhdr.
  EXPECT_NE(ShapeOf(*side, main.Doc, lmrtfdtHeaderFooter).find("\\shpfhdr1"), std::string::npos);
}

}  // namespace
}  // namespace lectara::notetest
