// The style sheet component: a fresh sheet's contents, its graphic interface, the main
// style sheet link, hover sensitivity, style search, streaming and the drawing of
// checkpoints and page breaks.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/LMStr.h"
#include "platform/Filer.h"
#include "styles/LMStyle.h"
#include "styles/LMUniscribe.h"
#include "styles/LMUniscribeGrIn.h"
#include "styles/LMWinGrIn.h"
#include "styles/WinCanvasFixture.h"

using namespace lectara;

namespace {

// DefaultPropertiesAreNotWritten relies on several of these values, since a property equal to its
// default is left out of the stream. The style order matters to other tests too: they use 4 as a
// jump style, 0 as a plain one and 3 as the probe for an exact match.
TEST(StyleSheet, FreshSheetContents) {
  TLMStyle sheet(nullptr);
  const TFontInfos& styles = sheet.GetTextStyles();
  ASSERT_EQ(styles.Count(), 6);
  struct Expected {
    const wchar_t* Name;
    TFontStyles Style;
    TColor Color;
    bool Jump;
  };
  const Expected expected[] = {
      {L"Normal text", {}, clWindowText, false},
      {L"Heading", {TFontStyle::fsBold}, clBlue, false},
      {L"Subheading", {TFontStyle::fsBold}, clNavy, false},
      {L"Keywords", {TFontStyle::fsItalic}, clMaroon, false},
      {L"Jump 1", {TFontStyle::fsUnderline}, clGreen, true},
      {L"Jump 2", {TFontStyle::fsUnderline}, clGreen, true},
  };
  for (int i = 0; i < 6; ++i) {
    const TFontInfo& s = *static_cast<TFontInfo*>(styles.GetItem(i));
    EXPECT_EQ(s.GetStyleName(), expected[i].Name);
    EXPECT_EQ(s.GetStyle(), expected[i].Style) << i;
    EXPECT_EQ(s.GetColor(), expected[i].Color) << i;
    EXPECT_EQ(s.GetJump(), expected[i].Jump) << i;
    EXPECT_EQ(s.GetFontName(), L"Arial");
    EXPECT_EQ(s.GetSizeDouble(), 20);
    EXPECT_EQ(s.GetJumpCursor(), crJump);
    EXPECT_TRUE(s.GetUnicode());
    EXPECT_TRUE(s.GetStandard());
  }
  ASSERT_EQ(sheet.GetParaStyles().Count(), 2);
  EXPECT_EQ(sheet.GetParaStyles().Items(0)->GetStyleName(), L"Paragraph Style");
  EXPECT_EQ(sheet.GetParaStyles().Items(0)->GetAlignment(), lmaLeft);
  EXPECT_EQ(sheet.GetParaStyles().Items(1)->GetStyleName(), L"Centered");
  EXPECT_EQ(sheet.GetParaStyles().Items(1)->GetAlignment(), lmaCenter);
  EXPECT_EQ(sheet.GetListStyles().Count(), 0);
  EXPECT_EQ(sheet.Units, lmstuPixels);
  EXPECT_EQ(sheet.GetDefTabWidth(), 48);
  EXPECT_EQ(sheet.GetColor(), static_cast<TColor>(0xFF000005));
  EXPECT_EQ(sheet.GetHoverColor(), clNone);
  EXPECT_EQ(sheet.GetSelColor(), static_cast<TColor>(0xFF00000D));
  EXPECT_EQ(sheet.GetFloatingLineColor(), 0x00BDA28A);
  EXPECT_EQ(sheet.GetGridStyle(), TPenStyle::psDot);
  EXPECT_EQ(sheet.GetGridReadOnlyStyle(), TPenStyle::psClear);
  EXPECT_EQ(sheet.GetSelectionMode(), lmsmWord);
  EXPECT_EQ(sheet.GetEndnoteNumbering(), lmseqLowerRoman);
  EXPECT_EQ(sheet.GetSidenoteNumbering(), lmseqLowerAlpha);
  EXPECT_EQ(sheet.GetLineWrapMode(), lmWrapNormal);
  EXPECT_EQ(sheet.GetDefUnicodeStyle(), -1);
  EXPECT_EQ(sheet.GetJumpCursor(), crJump);
  EXPECT_EQ(sheet.GetLineSelectCursor(), crFlipArrow);
  EXPECT_TRUE(sheet.GetUseSound());
  EXPECT_TRUE(sheet.GetFootnotePageReset());
  EXPECT_TRUE(sheet.DefaultUnicodeStyles);
  EXPECT_EQ(sheet.GetTextEngine(), lmteUniscribe);
  // Uniscribe is the requested engine, but the interface in use depends on whether its library
  // could be loaded. Comparing the two facts lets the test hold on machines with and without it.
  const bool uniscribe =
      dynamic_cast<TLMUniscribeGraphicInterface*>(&sheet.GetGraphicInterface()) != nullptr;
  EXPECT_EQ(uniscribe, UniscribeLoaded());
}

// Setting the engine already in use must keep the existing object, which the equal addresses show.
// A real change installs an interface of another class.
TEST(StyleSheet, SwitchingTextEngineReplacesTheInterface) {
  TLMStyle sheet(nullptr);
  const TLMGraphicInterface* first = &sheet.GetGraphicInterface();
  sheet.SetTextEngine(lmteUniscribe);
  EXPECT_EQ(&sheet.GetGraphicInterface(), first);

  sheet.SetTextEngine(lmteWindows);
  // typeid compares the exact dynamic class, so an interface derived from the Windows one would
  // fail here.
  EXPECT_EQ(typeid(sheet.GetGraphicInterface()), typeid(TLMWinGraphicInterface));

  sheet.SetTextEngine(lmteUniscribe);
  const bool uniscribe =
      dynamic_cast<TLMUniscribeGraphicInterface*>(&sheet.GetGraphicInterface()) != nullptr;
  EXPECT_EQ(uniscribe, UniscribeLoaded());
}

// Links form a chain, and the templates owner is found at its end: a to b to c gives c, and a
// sheet without a link is its own owner. The sheets are held by unique_ptr so that main sheets can
// be destroyed while others still point to them.
TEST(StyleSheet, MainStyleSheetSelfChainAndCycle) {
  auto a = std::make_unique<TLMStyle>(nullptr);
  auto b = std::make_unique<TLMStyle>(nullptr);
  auto c = std::make_unique<TLMStyle>(nullptr);

  a->SetMainLMStyle(a.get());
  EXPECT_EQ(a->GetMainLMStyle(), nullptr);
  EXPECT_EQ(&a->GetTemplatesOwner(), a.get());

  a->SetMainLMStyle(b.get());
  b->SetMainLMStyle(c.get());
  EXPECT_EQ(&a->GetTemplatesOwner(), c.get());

  // A link that would close a cycle is refused like a link to the sheet itself.
  c->SetMainLMStyle(a.get());
  EXPECT_EQ(c->GetMainLMStyle(), nullptr);
  // b was linked to c until now, so a refused link clears the former one instead of keeping it.
  // After this the chain from a ends at b, not at c.
  b->SetMainLMStyle(a.get());
  EXPECT_EQ(b->GetMainLMStyle(), nullptr);
  EXPECT_EQ(&a->GetTemplatesOwner(), b.get());

  // Freeing the main style sheet clears the link.
  b->SetMainLMStyle(c.get());
  c.reset();
  EXPECT_EQ(b->GetMainLMStyle(), nullptr);
  b.reset();
  EXPECT_EQ(a->GetMainLMStyle(), nullptr);
}

TEST(StyleSheet, StyleTemplatesComeFromTheEndOfTheMainChain) {
  // Locals are destroyed in the order c, b, a, so a main sheet disappears before the sheet that
  // links to it. This depends on the links being cleared at that moment.
  TLMStyle a(nullptr), b(nullptr), c(nullptr);
  EXPECT_EQ(&a.GetStyleTemplates(), &a.GetStyleTemplates());
  a.SetMainLMStyle(&b);
  b.SetMainLMStyle(&c);
  EXPECT_EQ(&a.GetStyleTemplates(), &c.GetStyleTemplates());
  EXPECT_EQ(&b.GetStyleTemplates(), &c.GetStyleTemplates());
  EXPECT_EQ(c.GetStyleTemplates().Count(), 0);
}

TEST(StyleSheet, StyleTemplatesCannotBeAssignedWhileAMainSheetIsSet) {
  TLMStyle main(nullptr), sub(nullptr);
  main.GetStyleTemplates().Add()->SetName(L"Body");
  sub.SetStyleTemplates(&main.GetStyleTemplates());
  EXPECT_EQ(sub.GetStyleTemplates().Count(), 1);

  // Once linked, the sheet takes its templates from the main one, so assigning to it raises an
  // error and is not silently ignored.
  sub.SetMainLMStyle(&main);
  EXPECT_THROW(sub.SetStyleTemplates(&main.GetStyleTemplates()), ELumetraError);
  // Its own collection is no change: nothing raised.
  main.SetMainLMStyle(nullptr);
  EXPECT_NO_THROW(main.SetStyleTemplates(&main.GetStyleTemplates()));
}

// A child stores its parent as an id, and the pointer has to be found again from that id after
// reading. The check goes through GetParent because a matching id alone would not prove that the
// link was resolved.
TEST(StyleSheet, TemplateLinksResolvedAfterLoadingAndStoredOnlyWithoutMain) {
  TLMStyle sheet(nullptr);
  TLMStyleTemplate* base = sheet.GetStyleTemplates().Add();
  base->SetName(L"Base");
  TLMStyleTemplate* child = sheet.GetStyleTemplates().Add();
  child->SetName(L"Child");
  child->SetParentId(base->GetId());

  TMemoryStream stream;
  WriteComponentToStream(stream, sheet);
  // Writing leaves the position at the end; without rewinding, reading would find no data.
  stream.SetPosition(0);
  TLMStyle copy(nullptr);
  ReadComponentFromStream(stream, &copy, nullptr);
  ASSERT_EQ(copy.GetStyleTemplates().Count(), 2);
  const TLMStyleTemplate* readChild = copy.GetStyleTemplates().Items(1);
  ASSERT_NE(readChild->GetParent(), nullptr);
  EXPECT_EQ(readChild->GetParent()->GetName(), L"Base");

  TLMStyle other(nullptr);
  sheet.SetMainLMStyle(&other);
  TMemoryStream withMain;
  WriteComponentToStream(withMain, sheet);
  // The stream is binary and may contain zero bytes, so the string is built with an explicit
  // length.
  const std::string bytes(static_cast<const char*>(withMain.Memory()),
                          static_cast<size_t>(withMain.GetSize()));
  EXPECT_EQ(bytes.find("StyleTemplates"), std::string::npos);
}

// Replacing b by c must also end a's interest in b; otherwise deleting b would reset the link that
// now points to c.
TEST(StyleSheet, ReplacedMainStyleSheetNoLongerNotifies) {
  TLMStyle a(nullptr);
  auto b = std::make_unique<TLMStyle>(nullptr);
  TLMStyle c(nullptr);
  a.SetMainLMStyle(b.get());
  a.SetMainLMStyle(&c);
  b.reset();
  EXPECT_EQ(a.GetMainLMStyle(), &c);
}

// A style's own hover colour comes first and the sheet's is the fallback, with clNone standing for
// no colour. An effect such as underlining makes a style sensitive even when no colour applies.
TEST(StyleSheet, HoverSensitivity) {
  TLMStyle sheet(nullptr);
  EXPECT_FALSE(sheet.StyleHoverSensitive(4));
  EXPECT_EQ(sheet.GetHoverColor(4), clNone);

  sheet.SetHoverColor(clRed);
  EXPECT_TRUE(sheet.StyleHoverSensitive(4));
  EXPECT_EQ(sheet.GetHoverColor(4), clRed);
  sheet.GetTextStyles().Items(4)->SetHoverColor(clBlue);
  EXPECT_EQ(sheet.GetHoverColor(4), clBlue);
  EXPECT_EQ(sheet.EffectiveHoverColor(clNone), clRed);

  // Clearing the sheet colour first leaves the underline effect as the reason for style 0 to be
  // sensitive.
  sheet.SetHoverColor(clNone);
  sheet.GetTextStyles().Items(0)->SetHoverEffects({lmheUnderline});
  EXPECT_TRUE(sheet.StyleHoverSensitive(0));
  // A bad style number asks the fallback style, never fails.
  EXPECT_NO_THROW(sheet.StyleHoverSensitive(99));

  int asked = -1;
  // The handler has the last word: style 0 is still sensitive through its effect, yet the result
  // follows the false set here.
  sheet.OnStyleHoverSensitive = [&](TLMStyle* sender, int styleNo, bool& sensitive) {
    EXPECT_EQ(sender, &sheet);
    asked = styleNo;
    sensitive = false;
  };
  EXPECT_FALSE(sheet.StyleHoverSensitive(0));
  EXPECT_EQ(asked, 0);
}

// Searching also adds: a probe that matches nothing is appended as a non-standard style and its
// index is returned. Searching again then finds that style, so the answer is 6 both times.
TEST(StyleSheet, FindAddAndDeleteTextStyles) {
  TLMStyle sheet(nullptr);
  TFontInfo probe(nullptr);
  probe.Assign(sheet.GetTextStyles().Items(3));
  EXPECT_EQ(sheet.FindTextStyle(probe), 3);

  probe.SetSizeDouble(31);
  EXPECT_EQ(sheet.FindTextStyle(probe), 6);
  EXPECT_FALSE(sheet.GetTextStyles().Items(6)->GetStandard());
  EXPECT_EQ(sheet.FindTextStyle(probe), 6);

  EXPECT_EQ(sheet.AddTextStyle(), 7);
  sheet.DeleteTextStyle(6);
  EXPECT_EQ(sheet.GetTextStyles().Count(), 7);
  // Deleting index 6 moved style 7 down into its place. Size 20 shows that this is the added
  // default style and not the one of size 31.
  EXPECT_EQ(sheet.GetTextStyles().Items(6)->GetSizeDouble(), 20);

  sheet.ResetTextStyles();
  EXPECT_EQ(sheet.GetTextStyles().Count(), 6);
}

// Paragraph styles follow the same find-or-append rule: with the changed indent the probe matches
// neither existing style and becomes index 2.
TEST(StyleSheet, FindParaStyle) {
  TLMStyle sheet(nullptr);
  TParaInfo probe(nullptr);
  probe.Assign(sheet.GetParaStyles().Items(1));
  EXPECT_EQ(sheet.FindParaStyle(probe), 1);
  probe.SetLeftIndent(12);
  EXPECT_EQ(sheet.FindParaStyle(probe), 2);
  EXPECT_FALSE(sheet.GetParaStyles().Items(2)->GetStandard());
  sheet.ResetParaStyles();
  EXPECT_EQ(sheet.GetParaStyles().Count(), 2);
}

// The test needs values other than the defaults: a default is left out of the stream, and a fresh
// copy would agree without having read anything.
TEST(StyleSheet, ComponentStreamKeepsChangedProperties) {
  TLMStyle sheet(nullptr);
  sheet.SetDefTabWidth(60);
  sheet.SetHoverColor(clRed);
  sheet.SetGridStyle(TPenStyle::psDash);
  sheet.SetUseSound(false);
  sheet.SetEndnoteNumbering(lmseqUpperAlpha);
  sheet.SetTextEngine(lmteWindows);
  sheet.Units = lmstuTwips;
  sheet.GetTextStyles().Items(2)->SetStyleName(L"Renamed");
  sheet.AddTextStyle();
  sheet.GetParaStyles().Items(1)->SetRightIndent(9);

  TMemoryStream stream;
  WriteComponentToStream(stream, sheet);
  stream.SetPosition(0);
  TLMStyle copy(nullptr);
  ReadComponentFromStream(stream, &copy, nullptr);

  EXPECT_EQ(copy.GetDefTabWidth(), 60);
  EXPECT_EQ(copy.GetHoverColor(), clRed);
  EXPECT_EQ(copy.GetGridStyle(), TPenStyle::psDash);
  EXPECT_FALSE(copy.GetUseSound());
  EXPECT_EQ(copy.GetEndnoteNumbering(), lmseqUpperAlpha);
  EXPECT_EQ(copy.GetTextEngine(), lmteWindows);
  // Reading the engine setting must also replace the interface object, which the setting alone
  // would not show.
  EXPECT_EQ(typeid(copy.GetGraphicInterface()), typeid(TLMWinGraphicInterface));
  EXPECT_EQ(copy.Units, lmstuTwips);
  // The copy began with six styles of its own and ends with the seven written, so reading replaces
  // the collection instead of appending to it. The two paragraph styles below show the same.
  ASSERT_EQ(copy.GetTextStyles().Count(), 7);
  EXPECT_EQ(copy.GetTextStyles().Items(2)->GetStyleName(), L"Renamed");
  ASSERT_EQ(copy.GetParaStyles().Count(), 2);
  EXPECT_EQ(copy.GetParaStyles().Items(1)->GetRightIndent(), 9);
}

// A fresh style has a name and a font name of its own: emptied ones must still read back empty.
TEST(StyleSheet, EmptiedNamesReadBackEmpty) {
  TLMStyle sheet(nullptr);
  TFontInfo& added = *sheet.GetTextStyles().Items(sheet.AddTextStyle());
  added.SetStyleName(L"");
  added.SetFontName(L"");
  sheet.GetParaStyles().Items(1)->SetStyleName(L"");
  sheet.GetListStyles().Add()->SetStyleName(L"");

  TMemoryStream stream;
  WriteComponentToStream(stream, sheet);
  stream.SetPosition(0);
  TLMStyle copy(nullptr);
  ReadComponentFromStream(stream, &copy, nullptr);

  ASSERT_EQ(copy.GetTextStyles().Count(), sheet.GetTextStyles().Count());
  // The emptied style was appended last, so it is looked up from the end of the collection.
  const TFontInfo& back = *copy.GetTextStyles().Items(sheet.GetTextStyles().Count() - 1);
  EXPECT_EQ(back.GetStyleName(), L"");
  EXPECT_EQ(back.GetFontName(), L"");
  EXPECT_EQ(copy.GetParaStyles().Items(1)->GetStyleName(), L"");
  ASSERT_EQ(copy.GetListStyles().Count(), 1);
  EXPECT_EQ(copy.GetListStyles().Items(0)->GetStyleName(), L"");
  EXPECT_EQ(copy.GetTextStyles().Items(0)->GetStyleName(), sheet.GetTextStyles().Items(0)->GetStyleName());
}

TEST(StyleSheet, DefaultPropertiesAreNotWritten) {
  TLMStyle sheet(nullptr);
  TMemoryStream stream;
  WriteComponentToStream(stream, sheet);
  const std::string bytes(static_cast<const char*>(stream.Memory()),
                          static_cast<size_t>(stream.GetSize()));
  EXPECT_NE(bytes.find("TextStyles"), std::string::npos);
  // The search is for substrings, so a written property whose name merely contains one of these
  // would fail the test too.
  for (const char* name : {"DefTabWidth", "SelColor", "GridStyle", "TextEngine", "Units"})
    EXPECT_EQ(bytes.find(name), std::string::npos) << name;
}

// ---- Drawing ----

class StyleSheetDrawing : public test::WinCanvasTest {
 protected:
  TLMStyle FSheet{nullptr};
  // Pixels whose colour is neither white nor the brush-fill colour, in a rectangle.
  int InkIn(int left, int top, int right, int bottom) {
    // Right and bottom are exclusive, so InkIn(0, 10, 100, 11) looks at row 10 alone, in columns 0
    // to 99.
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (Pixel(x, y) != 0xFFFFFF) ++n;
    return n;
  }
};

// A formatted document as far as page-break drawing asks: its width.
class TFixedWidthData : public TPersistent, public ILMFormattedArea {
 public:
  explicit TFixedWidthData(int32_t width) : FWidth(width) {}
  int32_t GetWidth() const override { return FWidth; }

 private:
  int32_t FWidth;
};

// The item number decides about the mark: with -1 just the line on row 10 is drawn, while with 3 a
// mark stands above the line as well.
TEST_F(StyleSheetDrawing, CheckpointWithoutItemDrawsOnlyTheLine) {
  FSheet.SetCheckpointColor(clBlack);
  FSheet.DrawCheckpoint(FCanvas, 20, 10, 0, 100, nullptr, -1, 0, false, nullptr);
  EXPECT_GT(InkIn(0, 10, 100, 11), 0);
  EXPECT_EQ(InkIn(0, 0, kWidth, 9), 0);
  EXPECT_EQ(InkIn(100, 0, kWidth, kHeight), 0);

  Clear();
  FSheet.DrawCheckpoint(FCanvas, 20, 30, 0, 100, nullptr, 3, 0, false, nullptr);
  EXPECT_GT(InkIn(17, 27, 24, 30), 0);  // the mark above the line
  // Drawing leaves a solid pen and a clear brush behind, so whatever is drawn next does not
  // inherit the settings used for the mark.
  EXPECT_EQ(FCanvas.GetPen().GetStyle(), TPenStyle::psSolid);
  EXPECT_EQ(FCanvas.GetBrush().GetStyle(), TBrushStyle::bsClear);
}

// The width is not a parameter but is asked of the data object, 200 here. The line therefore
// begins at column 0, and the triangle at its end does not reach beyond column 200.
TEST_F(StyleSheetDrawing, PageBreakSpansTheDocumentWidth) {
  FSheet.SetPageBreakColor(clBlack);
  TFixedWidthData data(200);
  FSheet.DrawPageBreak(FCanvas, 10, 0, lmpbPageBreak, nullptr, &data, 5);
  EXPECT_EQ(Pixel(0, 10), 0u);
  EXPECT_EQ(Pixel(180, 10), 0u);
  EXPECT_GT(InkIn(192, 10, 200, 19), 0);  // the triangle at the right end
  EXPECT_EQ(InkIn(201, 0, kWidth, kHeight), 0);
  EXPECT_EQ(FCanvas.GetBrush().GetStyle(), TBrushStyle::bsClear);
}

TEST_F(StyleSheetDrawing, ParagraphBackgroundFillsTheRectangleAsGiven) {
  TParaInfo& para = *FSheet.GetParaStyles().Items(1);
  para.GetBackground().SetColor(clBlack);
  para.GetBackground().GetBorderOffsets().SetLeft(20);
  FSheet.DrawParaBack(FCanvas, 1, Rect(30, 10, 60, 20), false, lmcmColor);
  EXPECT_EQ(Pixel(30, 10), 0u);
  // Right and bottom edges are exclusive, so the last filled pixel of Rect(30, 10, 60, 20) is (59,
  // 19).
  EXPECT_EQ(Pixel(59, 19), 0u);
  // If the left offset of 20 were applied here, the fill would start at column 10 and leave ink in
  // this area.
  EXPECT_EQ(InkIn(0, 0, 30, kHeight), 0);  // the offsets are the painter's business

  Clear();
  int asked = -1;
  FSheet.OnDrawParaBack = [&](TLMStyle*, TCanvas&, int paraNo, const TRect& r, bool& doDefault) {
    asked = paraNo;
    EXPECT_EQ(r, Rect(30, 10, 60, 20));
    doDefault = false;
  };
  FSheet.DrawParaBack(FCanvas, 1, Rect(30, 10, 60, 20), false, lmcmColor);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

TEST_F(StyleSheetDrawing, HandlersMayReplaceTheDrawing) {
  TFixedWidthData data(200);
  // Expectations inside a handler prove nothing if it does not run, so the calls are counted as
  // well.
  int calls = 0;
  FSheet.OnDrawPageBreak = [&](TLMStyle* sender, TCanvas& canvas, int y, int xShift,
                               TLMPageBreakType type, TControl*, bool& doDefault) {
    ++calls;
    // The handler's parameters hold neither the data nor the item number. It reads them from the
    // sheet, which must have set both before the call.
    EXPECT_EQ(sender->LMData, &data);
    EXPECT_EQ(sender->ItemNo, 5);
    EXPECT_EQ(&canvas, &FCanvas);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(xShift, 2);
    EXPECT_EQ(type, lmpbSoftPageBreak);
    EXPECT_TRUE(doDefault);
    // The dashed pen must not outlast the drawing calls; the last check of this test expects it to
    // be solid again.
    canvas.GetPen().SetStyle(TPenStyle::psDash);
    doDefault = false;
  };
  FSheet.OnDrawCheckpoint = [&](TLMStyle* sender, TCanvas&, int, int, int itemNo, int, bool,
                                TControl*, bool& doDefault) {
    ++calls;
    EXPECT_EQ(sender->ItemNo, itemNo);
    doDefault = false;
  };
  FSheet.DrawPageBreak(FCanvas, 10, 2, lmpbSoftPageBreak, nullptr, &data, 5);
  FSheet.DrawCheckpoint(FCanvas, 20, 30, 0, 100, &data, 7, 0, true, nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  EXPECT_EQ(FCanvas.GetPen().GetStyle(), TPenStyle::psSolid);
}

}  // namespace
