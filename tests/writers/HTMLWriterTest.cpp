// Both HTML writers on small documents, checked on their output bytes: the head and the
// document types, the CSS forms, paragraphs, lists, links, pictures, split saves, the mended
// faults (escaping, well-formed XHTML) and failure.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "common/FailingStream.h"
#include "document/LMBack.Data.h"
#include "document/LMItem.Tab.h"
#include "printing/LMNote.h"
#include "writers/HTMLTestHelpers.h"
#include "writers/LMHTMLWriter.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// A plain substring test that says nothing about position. Where order matters, the tests compare
// find() results instead, or put both neighbours into one searched string, line break included.
bool Has(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

// Binary mode keeps the CR LF pairs as they stand in the file. A file that cannot be opened gives
// an empty string, so the caller's search for expected text fails rather than throwing.
std::string FileText(const std::wstring& name) {
  std::ifstream in(std::filesystem::path(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A tab that asks for no paragraph tag of its own, as tables do.
class TNoParaTab : public TLMTabItemInfo {
 public:
  using TLMTabItemInfo::TLMTabItemInfo;
  // Just the one property is forced to true. Every other question still goes to the base class, so
  // the item otherwise behaves as an ordinary tab.
  bool GetBoolValue(TLMItemBoolProperty Prop) const override {
    return Prop == lmbpNoHTML_P || TLMTabItemInfo::GetBoolValue(Prop);
  }
};

// Gives the tests below their suite name. It adds no state: the page settings they assign, such as
// Color, Background, Path and ImgSaveNo, come from the base fixture.
class HTMLWriter : public HTMLViewerTest {};

// ---- Head and tail ----

TEST_F(HTMLWriter, TheHeadOfThePlainWriterInHTMLAndXHTML) {
  // The whole output is compared, so lmsoFirstOnly must also stop right after the body tag. The
  // four margins differ (5, 6, 7, 8), which makes a swapped pair show up.
  EXPECT_EQ(Plain(Opts({lmsoFirstOnly, lmsoUTF8})),
            "<html><head><title>T</title>\r\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
            "</head>\r\n"
            "<body leftmargin=5 topmargin=6 rightmargin=7 bottommargin=8>\r\n");
  // XHTML adds the XML declaration and the namespace, closes the empty meta element with a slash
  // and quotes the margin values that HTML leaves bare.
  EXPECT_EQ(Plain(Opts({lmsoFirstOnly, lmsoUTF8, lmsoXHTML})),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title>\r\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\r\n"
            "</head>\r\n"
            "<body leftmargin=\"5\" topmargin=\"6\" rightmargin=\"7\" bottommargin=\"8\">\r\n");
  // The tail is the same for both writers, and nothing of the head or the document may come before
  // it.
  EXPECT_EQ(Plain(Opts({lmsoLastOnly})), "</body></html>\r\n");
  EXPECT_EQ(CSS(Opts({lmsoLastOnly})), "</body></html>\r\n");
}

TEST_F(HTMLWriter, ThePageColourAndTheOwnersCodeGoWhereTheyBelong) {
  Color = RGB(0x10, 0x20, 0x30);
  // The area serves directly as an index into the table, so the strings must stay in the order of
  // the enumeration's values: 0 is the end of the head, 1 the body tag's attributes, 2 the start
  // of the body and 3 its end.
  F.V().OnSaveHTMLExtra = [](TObject*, TLMHTMLSaveArea Area, bool, std::wstring& Code) {
    static const wchar_t* names[] = {L"<!--head-->", L"data-x=\"1\"", L"<!--body-->",
                                     L"<!--end-->"};
    Code = names[Area];
  };
  const std::string page = Plain(Opts({}));
  // The colour is written red first, so RGB(0x10, 0x20, 0x30) becomes #102030. The owner's
  // attribute lands inside the body tag, between the colour and the margins.
  EXPECT_TRUE(Has(page, "<!--head--></head>\r\n<body bgcolor=\"#102030\" data-x=\"1\" leftmargin"))
      << page;
  EXPECT_TRUE(Has(page, "bottommargin=8>\r\n<!--body-->")) << page;
  EXPECT_TRUE(Has(page, "<!--end--></body></html>\r\n")) << page;
}

TEST_F(HTMLWriter, TheFourDocumentTypesLineByLine) {
  struct Row {
    TLMSaveOptions options;
    const char* start;
  };
  // Two options choose among the four: lmsoXHTML switches from HTML 4.01 to XHTML 1.0, and
  // lmsoMarkersAsText switches from the transitional type to the strict one. In the XHTML rows a
  // line break also separates the html tag from the head tag, unlike in the plain writer's head.
  const Row rows[] = {
      {Opts({lmsoFirstOnly, lmsoUTF8}),
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
       "<html><head><title>T</title>\r\n"},
      {Opts({lmsoFirstOnly, lmsoUTF8, lmsoMarkersAsText}),
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
       "\"http://www.w3.org/TR/html4/strict.dtd\">\r\n"
       "<html><head><title>T</title>\r\n"},
      {Opts({lmsoFirstOnly, lmsoUTF8, lmsoXHTML}),
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
       "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
       "<head><title>T</title>\r\n"},
      {Opts({lmsoFirstOnly, lmsoUTF8, lmsoXHTML, lmsoMarkersAsText}),
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
       "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
       "<head><title>T</title>\r\n"},
  };
  for (const Row& r : rows) {
    const std::string head = CSS(r.options);
    // Only the beginning is compared, since the rest of the head holds the style sheet. Output
    // shorter than the expected start gives a shorter substring and so a mismatch, not an
    // exception.
    EXPECT_EQ(head.substr(0, std::string(r.start).size()), r.start) << head;
    // Both meta elements must end the same way, so the ending is worked out once per row and used
    // twice in the searched text.
    const std::string end = r.options.Contains(lmsoXHTML) ? " />" : ">";
    EXPECT_TRUE(Has(head, "charset=UTF-8\"" + end +
                              "\r\n<meta http-equiv=\"Content-Style-Type\" "
                              "content=\"text/css\"" +
                              end + "\r\n"))
        << head;
  }
}

// ---- CSS forms ----

TEST_F(HTMLWriter, ClassesInlineAndExternalForms) {
  // The test refers to text style 3 by number, so the list is first filled up to at least four
  // styles.
  TFontInfos& text = F.Style->GetTextStyles();
  while (text.Count() < 4) text.Add();
  text.Items(3)->SetStyle(TFontStyles{TFontStyle::fsBold});
  // The numbers after the text are the text style and the paragraph style. A paragraph number of
  // -1 continues the current paragraph, which is why both runs are expected inside a single p
  // element.
  F.Data().AddNL(L"zero", 0, 0);
  F.Data().AddNL(L"three", 3, -1);

  const std::string classes = CSS(Opts({}));
  // CSS lists margins as top, right, bottom, left, so the fixture's left 5, top 6, right 7 and
  // bottom 8 come out as 6, 7, 8, 5.
  EXPECT_TRUE(Has(classes,
                  "<style type=\"text/css\"><!--\r\nbody {\r\n  margin: 6px 7px 8px 5px;"
                  "\r\n}\r\n"))
      << classes;
  EXPECT_TRUE(Has(classes, ".lmts3")) << classes;
  EXPECT_TRUE(Has(classes, ".lmps1")) << classes;
  EXPECT_TRUE(Has(classes, "--></style>\r\n")) << classes;
  // Text style 0 and paragraph style 0 are the defaults and carry no class here, so "zero" stands
  // bare in its paragraph and only the run in style 3 gets a span.
  EXPECT_TRUE(Has(classes, "<p>zero<span class=lmts3>three</span></p>")) << classes;

  const std::string inlined = CSS(Opts({lmsoInlineCSS}));
  EXPECT_FALSE(Has(inlined, "<style")) << inlined;
  // With inline CSS there is no style element to hold the body rule, so the margins move into the
  // body tag itself.
  EXPECT_TRUE(Has(inlined, "<body style=\"margin: 6px 7px 8px 5px;\">\r\n")) << inlined;
  // A text style's declarations as it writes them, each after a space; a paragraph style's
  // are trimmed.
  EXPECT_TRUE(Has(inlined, "<span style=\" font-size: ")) << inlined;
  const size_t para = inlined.find("<p style=\"");
  ASSERT_NE(para, std::string::npos) << inlined;
  // The searched text <p style=" is 10 characters long, so this is the first character of the
  // attribute's value.
  EXPECT_NE(inlined[para + 10], ' ') << inlined;
  EXPECT_TRUE(Has(inlined, "font-weight: bold;")) << inlined;

  ExternalCSS = L"site.css";
  // With a linked sheet the page keeps only its own body rule. The rules for the text styles are
  // left to the linked file, so their class definitions must not appear.
  const std::string external = CSS(Opts({}));
  EXPECT_TRUE(Has(external,
                  "body {\r\n  margin: 6px 7px 8px 5px;\r\n}\r\n--></style>\r\n"
                  "<link type=\"text/css\" href=\"site.css\" rel=\"stylesheet\">\r\n"))
      << external;
  EXPECT_FALSE(Has(external, ".lmts")) << external;

  // The fixture keeps its settings between saves, so the address is cleared before the next form
  // is tried.
  ExternalCSS.clear();
  // lmsoNoDefCSSStyle takes away the special treatment of style 0: both the paragraph and the text
  // now name their class.
  const std::string noDef = CSS(Opts({lmsoNoDefCSSStyle}));
  EXPECT_TRUE(Has(noDef, "<p class=lmps0><span class=lmts0>zero</span>")) << noDef;
}

TEST_F(HTMLWriter, TheBodyCSSOfEachBackgroundStyle) {
  struct Row {
    TBackgroundStyle style;
    const char* css;
  };
  const Row rows[] = {
      {bsStretched,
       "background-repeat: no-repeat; background-attachment: fixed; "
       "background-size: 100% 100%;"},
      {bsTiled, "background-repeat: repeat; background-attachment: fixed;"},
      {bsTiledAndScrolled, "background-repeat: repeat; background-attachment: scroll;"},
      {bsCentered,
       "background-repeat: no-repeat; background-attachment: fixed; "
       "background-position: center center;"},
      {bsTopLeft,
       "background-repeat: no-repeat; background-attachment: fixed; "
       "background-position: top left;"},
      {bsTopRight,
       "background-repeat: no-repeat; background-attachment: fixed; "
       "background-position: top right;"},
      {bsBottomLeft,
       "background-repeat: no-repeat; background-attachment: fixed; "
       "background-position: bottom left;"},
      {bsBottomRight,
       "background-repeat: no-repeat; background-attachment: fixed; "
       "background-position: bottom right;"},
  };
  // Background is given the address of this local object, so the saves have to run while it is in
  // scope. The same object serves all rows, with only its Style changed.
  TLMBackgroundData back;
  back.SetImage(std::make_unique<TBitmap>(2, 2, TPixelFormat::pf24bit));
  Background = &back;
  Color = RGB(0xAA, 0xBB, 0xCC);
  // The handler supplies the location itself and turns the default saving off, so the expected
  // address does not depend on a picture file. Its backslash must come out as a forward slash, as
  // pics/back.png.
  F.V().OnHTMLSaveImage = [](TObject*, TCustomLMData*, int32_t, const std::wstring&, TColor,
                             std::wstring& Location, bool& DoDefault) {
    Location = L"pics\\back.png";
    DoDefault = false;
  };
  for (const Row& r : rows) {
    back.Style = r.style;
    const std::string head = CSS(Opts({lmsoFirstOnly, lmsoInlineCSS}));
    // The closing quote and bracket are part of the searched text, so nothing may follow the
    // style's own declarations. The order is fixed too: margin, colour, image, then repeat,
    // attachment and size or position.
    EXPECT_TRUE(Has(head, std::string("<body style=\"margin: 6px 7px 8px 5px; "
                                      "background-color: #aabbcc; "
                                      "background-image: url('pics/back.png'); ") +
                              r.css + "\">"))
        << r.style << "\n"
        << head;
    const std::string plain = Plain(Opts({lmsoFirstOnly}));
    // The plain writer distinguishes only whether the picture scrolls with the page.
    // bsTiledAndScrolled is the one style whose CSS says scroll, so it alone goes without
    // bgproperties.
    EXPECT_TRUE(Has(plain, std::string(" background=\"pics/back.png\"") +
                               (r.style == bsTiledAndScrolled ? "" : " bgproperties=fixed")))
        << plain;
  }
  // The picture is still set here. The style alone must keep it out of the page.
  back.Style = bsNoBitmap;
  EXPECT_FALSE(Has(CSS(Opts({lmsoFirstOnly, lmsoInlineCSS})), "background-image"));
}

// ---- Paragraphs ----

TEST_F(HTMLWriter, AnEmptyParagraphIsALineBreakInsideItsParagraph) {
  F.Data().AddNL(L"", 0, 0);
  F.Data().AddNL(L"x", 0, 0);
  // An empty paragraph would collapse to no height in a browser, so a break is written inside it.
  // lmsoDefault0Style leaves text of style 0 without a font tag, which lets the expected strings
  // stay bare.
  EXPECT_TRUE(Has(Plain(Opts({lmsoDefault0Style})), "<div><br></div>\r\n<div>x"));
  EXPECT_TRUE(Has(Plain(Opts({lmsoDefault0Style, lmsoXHTML})), "<div><br /></div>"));
  EXPECT_TRUE(Has(CSS(Opts({})), "<p><br></p>"));
}

TEST_F(HTMLWriter, AHeadingParagraphCarriesTheDefaultFontOrStyleZero) {
  TParaInfo* h2 = F.Style->GetParaStyles().Add();
  // The outline level picks the tag: level 2 gives h2 in both writers.
  h2->SetOutlineLevel(2);
  F.Data().AddNL(L"Title", 0, h2->GetIndex());
  const std::string plain = Plain(Opts({}));
  // This save goes without lmsoDefault0Style, so even text of style 0 gets its font tag inside the
  // heading.
  EXPECT_TRUE(Has(plain, "<h2><font")) << plain;
  EXPECT_TRUE(Has(plain, "Title</font></h2>")) << plain;
  const std::string css = CSS(Opts({}));
  // In a heading, text of style 0 is wrapped in a span with its class, although in an ordinary
  // paragraph it stands bare. Otherwise the browser's own look for h2 would apply to it.
  EXPECT_TRUE(Has(css, "<h2 class=lmps" + std::to_string(h2->GetIndex()) +
                           "><span class=lmts0>Title</span></h2>"))
      << css;
}

// A run of raw RTF has no place in HTML: it is left out, and the heading's span of text style
// 0 around it still closes.
TEST_F(HTMLWriter, AHeadingRunOfRTFCodeIsLeftOutAndItsSpanCloses) {
  TParaInfo* h2 = F.Style->GetParaStyles().Add();
  h2->SetOutlineLevel(2);
  TFontInfo* rtf = F.Style->GetTextStyles().Add();
  // The options are held in a local variable, so the changed set must be handed back with
  // SetOptions to take effect.
  TLMTextOptions options = rtf->GetOptions();
  options.Include(lmteoRTFCode);
  rtf->SetOptions(options);
  F.Data().AddNL(L"\\b raw", rtf->GetIndex(), h2->GetIndex());
  F.Data().AddNL(L"Title", 0, -1);
  const std::string css = CSS(Opts({}));
  // The first, empty span is what remains of the RTF run; the second belongs to "Title". Both have
  // to be closed before the heading is.
  EXPECT_TRUE(Has(css, "<h2 class=lmps" + std::to_string(h2->GetIndex()) +
                           "><span class=lmts0></span><span class=lmts0>Title</span></h2>"))
      << css;
  const std::string plain = Plain(Opts({}));
  EXPECT_FALSE(Has(plain, "raw")) << plain;
  EXPECT_TRUE(Has(plain, "Title</font></h2>")) << plain;
}

TEST_F(HTMLWriter, ClearingFloatsAndPageBreaks) {
  F.Data().AddNL(L"a", 0, 0);
  F.Data().AddNL(L"b", 0, 0);
  F.Data().GetItem(1)->SetClearRight(true);
  F.Data().GetItem(1)->SetPageBreakBefore(true);
  // The CSS writer puts both properties into one style attribute on the paragraph.
  EXPECT_TRUE(Has(CSS(Opts({})), "<p style=\"page-break-before: always; clear: right;\">b"));
  // The plain writer clears floats with a br ahead of the paragraph. The page break has no such
  // form and is left out, unless lmsoForceNonTextCSS lets it through as a style attribute, as in
  // the next check.
  EXPECT_TRUE(Has(Plain(Opts({lmsoDefault0Style})), "<font size=1><br clear=right></font><div>b"));
  // Quoted in XHTML: an unquoted size made every such page ill-formed.
  EXPECT_TRUE(Has(Plain(Opts({lmsoDefault0Style, lmsoXHTML, lmsoForceNonTextCSS})),
                  "<font size=\"1\"><br clear=\"right\" /></font>"
                  "<div style=\"page-break-before: always;\">b"));
}

TEST_F(HTMLWriter, AnItemThatAsksForNoParagraphTagIsWrappedInADiv) {
  F.Data().AddNL(L"a", 0, 0);
  // The item is created here and handed over with AddItem; the test does not delete it. Its ParaNo
  // of 0 makes it start a paragraph of its own between "a" and "b".
  auto* tab = new TNoParaTab(&F.Data());
  tab->SetAssociatedTextStyleNo(0);
  tab->ParaNo = 0;
  F.Data().AddItem(L"", tab);
  F.Data().AddNL(L"b", 0, 0);
  const std::string page = CSS(Opts({}));
  // Only the tab's paragraph turns into a div. The neighbours on both sides must stay p elements,
  // so the change may not spill over.
  EXPECT_TRUE(Has(page, "</p>\r\n<div>")) << page;
  EXPECT_TRUE(Has(page, "</div>\r\n<p>b")) << page;
}

TEST_F(HTMLWriter, ParagraphTagNamesFollowTheEngineWideSettings) {
  F.Data().AddNL(L"a", 0, 0);
  // These are the defaults: div in the plain writer, p in the CSS writer. The two switches below
  // swap them, one for each writer.
  EXPECT_TRUE(Has(Plain(Opts({lmsoDefault0Style})), "<div>a</div>"));
  EXPECT_TRUE(Has(CSS(Opts({})), "<p>a</p>"));
  // The switches are shared by the whole engine, not kept by the viewer, so both pages are made
  // first and the switches reset before checking. Left on, they would change the tags in other
  // tests.
  SaveHTMLParasAsP = true;
  SaveHTMLExParasAsDiv = true;
  const std::string plain = Plain(Opts({lmsoDefault0Style}));
  const std::string css = CSS(Opts({}));
  SaveHTMLParasAsP = false;
  SaveHTMLExParasAsDiv = false;
  EXPECT_TRUE(Has(plain, "<p>a</p>")) << plain;
  EXPECT_TRUE(Has(css, "<div>a</div>")) << css;
}

// The plain writer's paragraph carries its alignment and direction as attributes; so does the
// div around a list item, closed after it.
TEST_F(HTMLWriter, PlainParagraphsCarryTheirAlignmentAndDirection) {
  const int32_t list = AddNumberedList();
  struct Case {
    const char* Name;
    TLMAlignment Alignment;
    TLMBiDiMode Direction;
    bool XHTML;
    std::string Attributes;
  };
  // Left alignment with an unspecified direction is the default and writes nothing. Distributed
  // text has no value of its own in HTML and falls back to justify. When both attributes appear,
  // align comes before dir.
  const Case cases[] = {
      {"left", lmaLeft, lmbdUnspecified, false, ""},
      {"right", lmaRight, lmbdUnspecified, false, " align=right"},
      {"centred", lmaCenter, lmbdUnspecified, false, " align=center"},
      {"justified", lmaJustify, lmbdUnspecified, false, " align=justify"},
      {"distributed", lmaDistribute, lmbdUnspecified, false, " align=justify"},
      {"left to right", lmaLeft, lmbdLeftToRight, false, " dir=LTR"},
      {"right to left, right", lmaRight, lmbdRightToLeft, false, " align=right dir=RTL"},
      {"in XHTML", lmaRight, lmbdRightToLeft, true, " align=\"right\" dir=\"RTL\""},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty document and two new paragraph styles: number 0 stays plain
    // and is used for "c", and number 1 takes the case's alignment and direction.
    F.Data().Clear();
    F.Style->GetParaStyles().Clear();
    F.Style->GetParaStyles().Add();
    TParaInfo* p = F.Style->GetParaStyles().Add();
    p->SetAlignment(c.Alignment);
    p->SetBiDiMode(c.Direction);
    F.Data().AddNL(L"a", 0, p->GetIndex());
    AddListItem(list, L"b");
    // Item 0 is "a", so items 1 and 2 are the ones AddListItem has just appended: the marker and
    // its text. Both are moved to the case's paragraph style.
    F.Data().GetItem(1)->ParaNo = p->GetIndex();
    F.Data().GetItem(2)->ParaNo = p->GetIndex();
    F.Data().AddNL(L"c", 0, 0);
    const std::string page = Plain(c.XHTML ? Opts({lmsoDefault0Style, lmsoXHTML})
                                           : Opts({lmsoDefault0Style}));
    EXPECT_TRUE(Has(page, "<div" + c.Attributes + ">a</div>")) << c.Name << ": " << page;
    const std::string li = c.XHTML ? "<li value=\"1\">" : "<li value=1>";
    // Without attributes there is no need for a div around the list item, so li follows the ol tag
    // directly. With them, the div opens before li and closes after it, still inside the list.
    if (c.Attributes.empty()) {
      EXPECT_TRUE(Has(page, "<ol>\r\n" + li)) << c.Name << ": " << page;
      EXPECT_FALSE(Has(page, "</li></div>")) << c.Name << ": " << page;
    } else {
      EXPECT_TRUE(Has(page, "<div" + c.Attributes + ">" + li)) << c.Name << ": " << page;
      EXPECT_TRUE(Has(page, "b</li></div>\r\n</ol>")) << c.Name << ": " << page;
    }
    // The paragraph after the list must be free of attributes again, which shows that nothing of
    // the previous style is carried along.
    EXPECT_TRUE(Has(page, "<div>c</div>")) << c.Name << ": " << page;
  }
}

// ---- Lists ----

TEST_F(HTMLWriter, TwoNumberedParagraphsAreOneListClosedBeforeTheNextParagraph) {
  const int32_t list = AddNumberedList();
  // The first item sets its own start value, 7. The second is added without one and continues the
  // count, so it must be written as 8.
  AddListItem(list, L"one", 7, true);
  AddListItem(list, L"two");
  F.Data().AddNL(L"after", 0, 0);
  // The same checks hold for both writers. One ol, one closing ol and two closing li tags show
  // that the second item joined the open list instead of starting another.
  for (const std::string& page : {Plain(Opts({lmsoDefault0Style})), CSS(Opts({}))}) {
    EXPECT_EQ(Occurrences(page, "<ol"), 1u) << page;
    EXPECT_EQ(Occurrences(page, "</ol>"), 1u) << page;
    EXPECT_TRUE(Has(page, "<li value=7")) << page;
    EXPECT_TRUE(Has(page, "<li value=8")) << page;
    // If the closing tag were absent, find() would give npos, the largest value, and the
    // comparison would fail as well.
    EXPECT_LT(page.find("</ol>"), page.find("after")) << page;
    EXPECT_EQ(Occurrences(page, "</li>"), 2u) << page;
  }
  const std::string xhtml = CSS(Opts({lmsoXHTML}));
  EXPECT_TRUE(Has(xhtml, "<li value=\"7\"")) << xhtml;
}

TEST_F(HTMLWriter, MarkersAsTextAndMarkersWithoutALevel) {
  const int32_t list = AddNumberedList();
  AddListItem(list, L"one");
  // As text, a marker makes no list: the paragraph becomes an ordinary p, whose style attribute
  // carries the indents that the list would have given.
  const std::string text = CSS(Opts({lmsoMarkersAsText}));
  EXPECT_FALSE(Has(text, "<ol")) << text;
  EXPECT_TRUE(Has(text, "<p style=\"")) << text;
  EXPECT_FALSE(Has(Plain(Opts({lmsoMarkersAsText})), "<li"));
  // A marker of a list style that does not exist: a paragraph, and an open list ends first.
  F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 99, 0, 1, false));
  // A paragraph number of -1 puts the text behind the marker just added, so the marker stays the
  // first item of this paragraph.
  F.Data().AddNL(L"orphan", 0, -1);
  for (const std::string& page : {Plain(Opts({lmsoDefault0Style})), CSS(Opts({}))}) {
    // Only "one" counts as a list item. The orphan has to come after the list's end, or it would
    // sit inside ol without an li of its own.
    EXPECT_EQ(Occurrences(page, "</li>"), 1u) << page;
    EXPECT_LT(page.find("</ol>"), page.find("orphan")) << page;
  }
  // A classed paragraph with a page break: its break joins the indents in one style attribute.
  TParaInfo* centred = F.Style->GetParaStyles().Add();
  centred->SetAlignment(lmaCenter);
  auto* marker = new TLMMarkerItemInfo(&F.Data(), list, 0, 1, false);
  // The centred style is not number 0, so the paragraph has to name a class in addition to its
  // indents and its break.
  marker->ParaNo = centred->GetIndex();
  F.Data().AddItem(L"", marker);
  F.Data().AddNL(L"broken", 0, -1);
  // The text was added last, which makes the marker the last but one. The flag goes on the marker
  // because that is the item that begins the paragraph.
  F.Data().GetItem(F.Data().GetItemCount() - 2)->SetPageBreakBefore(true);
  const std::string broken = CSS(Opts({lmsoMarkersAsText, lmsoXHTML}));
  // Searching backwards from the text finds the nearest p tag before it, so the earlier paragraphs
  // of the page do not disturb the check. The part cut out runs up to the tag's closing bracket.
  const size_t at = broken.rfind("<p ", broken.find("broken"));
  ASSERT_NE(at, std::string::npos) << broken;
  const std::string tag = broken.substr(at, broken.find('>', at) - at);
  // XML forbids the same attribute twice in one tag, so the break and the indents must share a
  // single style attribute, with the break first.
  EXPECT_EQ(Occurrences(tag, "style="), 1u) << tag;
  EXPECT_TRUE(Has(tag, "class=\"lmps" + std::to_string(centred->GetIndex()) +
                           "\" style=\"page-break-before: always; "))
      << tag;
}

// ---- Links and anchors ----

TEST_F(HTMLWriter, HyperlinkTagsEscapingAndHints) {
  TFontInfo* link = F.Style->GetTextStyles().Add();
  // The jump flag is what makes text of this style a hyperlink, for which the writers ask the
  // owner's handler for a target.
  link->SetJump(true);
  F.Data().AddNL(L"go", link->GetIndex(), 0);
  struct Row {
    const wchar_t *target, *extras;
    bool percentEncoded;
    const char* tag;
  };
  // In the first row the blank is percent-encoded and the quote, bracket and ampersand become
  // entities. In the second the target is declared as encoded already, so %20 stays and does not
  // become %2520. Extras follow the address, and without a target they stand in the tag alone,
  // with no href.
  const Row rows[] = {
      {L"a b\"<&.html", L"", false, "<a href=\"a%20b&quot;&lt;&amp;.html\">"},
      {L"a%20b.html", L"", true, "<a href=\"a%20b.html\">"},
      {L"x.html", L"target=\"_blank\"", false, "<a href=\"x.html\" target=\"_blank\">"},
      {L"", L"name=\"n\"", false, "<a name=\"n\">"},
  };
  for (const Row& r : rows) {
    // The handler refers to the current row, so it must be replaced before that row is gone. Each
    // pass sets a new one, and the last is replaced right after the loop.
    F.V().OnWriteHyperlink = [&](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                                 std::wstring& Target, std::wstring& Extras) {
      Target = r.target;
      Extras = r.extras;
    };
    // The option is set or cleared explicitly in every pass, so that a row does not inherit it
    // from the one before.
    TLMOptions options = F.V().GetOptions();
    if (r.percentEncoded)
      options.Include(lmoPercentEncodedURL);
    else
      options.Exclude(lmoPercentEncodedURL);
    F.V().SetOptions(options);
    EXPECT_TRUE(Has(Plain(Opts({})), std::string(r.tag) + "go</a>")) << r.tag;
    const std::string css = CSS(Opts({}));
    const std::string tag(r.tag);
    // The CSS writer puts the class straight after the tag's name. The expected tag is therefore
    // split after its first two characters, "<a", and the class inserted there.
    EXPECT_TRUE(Has(css, tag.substr(0, 2) + " class=lmts" + std::to_string(link->GetIndex()) +
                             tag.substr(2) + "go</a>"))
        << css;
  }
  // No target and no extras: no link, the hint titles a span.
  F.V().OnWriteHyperlink = [&](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                               std::wstring& Target, std::wstring& Extras) {
    Target.clear();
    Extras.clear();
  };
  // The hint is set only now, so the link tags checked above carry no title. Its quotes must be
  // escaped, since they end up inside a quoted attribute.
  F.Data().GetItem(0)->SetHint(L"a \"hint\"");
  const std::string plain = Plain(Opts({}));
  EXPECT_FALSE(Has(plain, "<a")) << plain;
  EXPECT_TRUE(Has(plain, "<span title=\"a &quot;hint&quot;\">")) << plain;
}

TEST_F(HTMLWriter, AnchorsByCounterAndByNameAndTheEndCheckpoint) {
  // A checkpoint belongs to the item added after it. The third one has no item after it and so
  // becomes the checkpoint at the document's end.
  F.Data().AddNamedCheckpointExTag(L"first", false, {});
  F.Data().AddNL(L"a", 0, 0);
  F.Data().AddNamedCheckpointExTag(L"", false, {});
  F.Data().AddNL(L"b", 0, 0);
  F.Data().AddNamedCheckpointExTag(L"the \"end\"", false, {});
  // Without lmsoUseCheckpointsNames the names are ignored and the anchors are numbered from 0. The
  // last one follows the closing tag of the last paragraph.
  const std::string counted = Plain(Opts({lmsoDefault0Style}));
  EXPECT_TRUE(Has(counted, "\r\n<a name=\"LumetraCheckpoint0\"></a>a")) << counted;
  EXPECT_TRUE(Has(counted, "\r\n<a name=\"LumetraCheckpoint1\"></a>b")) << counted;
  EXPECT_TRUE(Has(counted, "</div>\r\n<a name=\"LumetraCheckpoint2\"></a>")) << counted;
  const std::string named = CSS(Opts({lmsoUseCheckpointsNames}));
  EXPECT_TRUE(Has(named, "<p><a name=\"first\"></a>a")) << named;
  // A checkpoint without a name falls back to its number. It is 1 and not 0, because the count
  // also includes the named one before it.
  EXPECT_TRUE(Has(named, "<p><a name=\"LumetraCheckpoint1\"></a>b")) << named;
  EXPECT_TRUE(Has(named, "<a name=\"the &quot;end&quot;\"></a>")) << named;
  // A prefix of the caller's replaces the default word in front of the number.
  CPPrefix = L"cp";
  EXPECT_TRUE(Has(CSS(Opts({})), "<a name=\"cp0\"></a>a"));
}

// ---- Notes ----

TEST_F(HTMLWriter, NotesFollowTheBodyAfterOneRule) {
  F.Data().AddNL(L"text", 0, 0);
  // Without notes there must be no rule. This is checked before the first note is added.
  EXPECT_FALSE(Has(CSS(Opts({})), "<hr"));
  for (const wchar_t* text : {L"first note", L"second note"}) {
    auto* note = new TLMEndnoteItemInfo(&F.Data());
    // A note holds a document of its own, so its text is added there and not to the main one, and
    // reaches the page only when the notes are written.
    note->GetDocument()->AddNL(text, 0, 0);
    F.Data().AddItem(L"", note);
  }
  for (const std::string& page :
       {Plain(Opts({lmsoDefault0Style})), CSS(Opts({})), CSS(Opts({lmsoXHTML}))}) {
    // Both notes share one rule, and each brings one named anchor. The notes' documents must not
    // write a page end of their own, hence the single closing body tag.
    EXPECT_EQ(Occurrences(page, "<hr "), 1u) << page;
    EXPECT_EQ(Occurrences(page, "<a name=\""), 2u) << page;
    EXPECT_LT(page.find("<hr "), page.find("first note")) << page;
    EXPECT_LT(page.find("first note"), page.find("second note")) << page;
    EXPECT_EQ(Occurrences(page, "</body></html>"), 1u) << page;
  }
  EXPECT_TRUE(Has(Plain(Opts({})), "<hr noshade color=\"#c0c0c0\" width=\"30%\""));
  // The blank after the equals sign belongs to the expected output; XML allows it there.
  EXPECT_TRUE(Has(CSS(Opts({lmsoXHTML})), "<hr noshade=\"noshade\" style= \"color: #c0c0c0;"));
}

// ---- Pictures ----

TEST_F(HTMLWriter, PicturesAndTheBackgroundAreSavedBesideThePage) {
  // The number of files is counted at the end, so the test depends on a folder that starts out
  // empty.
  Path = FreshTempFolder(L"lectara_html_pictures");
  auto* bmp = new TBitmap(3, 2, TPixelFormat::pf24bit);
  F.Data().AddPictureEx("", bmp, 0, static_cast<TLMVAlign>(0));
  TLMBackgroundData back;
  back.SetImage(std::make_unique<TBitmap>(2, 2, TPixelFormat::pf24bit));
  back.Style = bsTiled;
  Background = &back;
  const std::string first = CSS(Opts({lmsoInlineCSS}));
  // The save raises the caller's running number by one for each picture written, here from 0 to 2.
  // The background comes first because its address already stands in the head; the picture in the
  // text is second.
  EXPECT_EQ(ImgSaveNo, 2) << first;
  EXPECT_TRUE(Has(first, "url('img1.")) << first;
  EXPECT_TRUE(Has(first, "src=\"img2.")) << first;
  // Without overriding, the next save takes new names; with it, the same again.
  ImgSaveNo = 0;
  // The number starts at 0 again, but img1 and img2 exist by now, so the writer moves on to the
  // next free name, img3.
  const std::string again = Plain(Opts({}));
  EXPECT_TRUE(Has(again, "background=\"img3.")) << again;
  ImgSaveNo = 0;
  // lmsoOverrideImages skips the search for a free name, so the background is written to img1 once
  // more.
  const std::string over = Plain(Opts({lmsoOverrideImages}));
  EXPECT_TRUE(Has(over, "background=\"img1.")) << over;
  // The first save left two files and the second two more, while the third only wrote over
  // existing ones, which makes four.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path),
                          std::filesystem::directory_iterator()),
            4);
  // The owner's HTMLSaveImage takes over: its location, no file.
  F.V().OnHTMLSaveImage = [](TObject*, TCustomLMData*, int32_t ItemNo, const std::wstring&, TColor,
                             std::wstring& Location, bool& DoDefault) {
    // A negative item number stands for the page's background, which is not an item of the
    // document.
    Location = ItemNo < 0 ? L"owner\\back.gif" : L"owner\\pic.gif";
    DoDefault = false;
  };
  const std::string owned = Plain(Opts({}));
  EXPECT_TRUE(Has(owned, "background=\"owner/back.gif\"")) << owned;
}

TEST_F(HTMLWriter, TheViewersSavesAndSavePictureEndToEnd) {
  const std::wstring folder = FreshTempFolder(L"lectara_html_viewer");
  F.Data().AddNL(L"Hello", 0, 0);
  F.Data().AddPictureEx("", new TBitmap(4, 4, TPixelFormat::pf24bit), -1,
                        static_cast<TLMVAlign>(0));
  // The folder name already ends with its separator, since the file name is appended directly. The
  // picture's name is built from the given prefix, "pic", and the running number.
  ASSERT_TRUE(F.V().SaveHTMLEx(folder + L"page.html", L"Page", L"pic", L"", L"", L"", Opts({})));
  const std::string page = FileText(folder + L"page.html");
  EXPECT_TRUE(Has(page, "<title>Page</title>")) << page;
  EXPECT_TRUE(Has(page, "src=\"pic1.")) << page;
  ASSERT_TRUE(F.V().SaveHTML(folder + L"plain.html", L"Plain", L"pic", Opts({})));
  EXPECT_TRUE(Has(FileText(folder + L"plain.html"), "Hello"));
  // SavePicture goes on from the viewer's running number.
  TBitmap extra(2, 2, TPixelFormat::pf24bit);
  // The location returned is relative to the folder, so the two are joined to find the file.
  const std::wstring location = F.V().SavePicture(lmsfHTML, folder, extra);
  EXPECT_FALSE(location.empty());
  EXPECT_TRUE(std::filesystem::exists(folder + location)) << location.c_str();
}

// ---- Split saves ----

TEST_F(HTMLWriter, HeadMiddleAndTailWrittenApartMakeTheWholePage) {
  TRichDocument doc;
  doc.Build(F);
  for (bool css : {false, true}) {
    for (TLMSaveOptions base : {Opts({}), Opts({lmsoXHTML, lmsoUTF8})}) {
      // Each save starts from picture number 0 and may overwrite, so all four use the same picture
      // names. Otherwise the later saves would take new ones and the parts could not match the
      // whole. It also makes the order of the three calls added up below irrelevant.
      auto save = [&](TLMSaveOptions o) {
        o.Include(lmsoOverrideImages);
        ImgSaveNo = 0;
        return css ? CSS(o) : Plain(o);
      };
      Path = FreshTempFolder(L"lectara_html_split");
      const std::string whole = save(base);
      TLMSaveOptions head = base, middle = base, tail = base;
      head.Include(lmsoFirstOnly);
      middle.Include(lmsoMiddleOnly);
      tail.Include(lmsoLastOnly);
      // The three parts must join without a gap or an overlap: each byte of the whole page belongs
      // to exactly one of them.
      EXPECT_EQ(save(head) + save(middle) + save(tail), whole) << css;
    }
  }
}

// ---- Mended faults ----

TEST_F(HTMLWriter, TheTitleAndTheStyleSheetAddressAreEscaped) {
  Title = L"a<b&c";
  // The address holds an ampersand and quotes, both of which would break the quoted href attribute
  // if written as they are.
  ExternalCSS = L"x.css?a=1&b=\"2\"";
  EXPECT_TRUE(Has(Plain(Opts({lmsoFirstOnly})), "<title>a&lt;b&amp;c</title>"));
  const std::string css = CSS(Opts({lmsoFirstOnly}));
  EXPECT_TRUE(Has(css, "<title>a&lt;b&amp;c</title>")) << css;
  EXPECT_TRUE(Has(css, "href=\"x.css?a=1&amp;b=&quot;2&quot;\"")) << css;
}

// Text in the Symbol and Wingdings fonts becomes the characters it shows in the CSS writer
// (which names the font in its rules), whatever the letter case of the face name and whether
// the text is 8-bit or UTF-16; the plain writer keeps the bytes, as other fonts do.
TEST_F(HTMLWriter, SymbolFontTextBecomesWhatItShowsInTheCSSWriter) {
  struct Case {
    const wchar_t* Face;
    bool Unicode;
    const wchar_t* Text;
    std::string CSSText, PlainText;
  };
  // The Symbol font shows "a" as the Greek alpha, which has a named entity in HTML. The Wingdings
  // "J" is a smiling face without one, so it is written as a number. Arial is the counter-check
  // and keeps its letter.
  const Case cases[] = {
      {L"Symbol", false, L"a", "&alpha;", ">a<"},
      {L"SYMBOL", true, L"a", "&alpha;", ">a<"},
      {L"Wingdings", false, L"J", "&#9786;", ">J<"},
      {L"wingdings", true, L"J", "&#9786;", ">J<"},
      {L"Arial", false, L"J", ">J<", ">J<"},
  };
  for (const Case& c : cases) {
    F.Data().Clear();
    TFontInfo* font = F.Style->GetTextStyles().Add();
    font->SetFontName(c.Face);
    font->SetUnicode(c.Unicode);
    F.Data().AddNL(c.Text, font->GetIndex(), 0);
    // The copy takes one byte per wide character, which is enough for these ASCII names. It is
    // used only in the failure messages.
    const std::string face(c.Face, c.Face + wcslen(c.Face));
    const std::string css = CSS(Opts({}));
    EXPECT_TRUE(Has(css, c.CSSText)) << face << ": " << css;
    const std::string plain = Plain(Opts({}));
    EXPECT_TRUE(Has(plain, c.PlainText)) << face << ": " << plain;
    EXPECT_FALSE(Has(plain, "&#") || Has(plain, "&alpha;")) << face << ": " << plain;
  }
}

TEST_F(HTMLWriter, XHTMLHoldsOnlyXMLsOwnEntitiesAndCharacters) {
  TFontInfo* symbol = F.Style->GetTextStyles().Add();
  symbol->SetFontName(L"Symbol");
  symbol->SetUnicode(false);
  // Two blanks in a row would collapse, so the first becomes a non-breaking space: &#160; here,
  // because XML does not know &nbsp;. The control character 1 is not allowed in XML 1.0 in any
  // form and must vanish.
  F.Data().AddNL(L"a  b\x01", 0, 0);
  F.Data().AddTab(0, -1);
  F.Data().AddNL(L"a", symbol->GetIndex(), -1);  // Symbol's alpha
  TFontInfo* uni = F.Style->GetTextStyles().Add();
  uni->SetUnicode(true);
  // A character beyond 16 bits, then half of a surrogate pair standing alone, then an ordinary
  // letter. The whole character is kept, and the lone half becomes U+FFFD, the replacement
  // character.
  F.Data().AddNL(L"\U0001F600\xD800z", uni->GetIndex(), -1);
  for (bool css : {false, true}) {
    for (bool utf8 : {false, true}) {
      TLMSaveOptions o = Opts({lmsoXHTML});
      if (utf8) o.Include(lmsoUTF8);
      const std::string page = css ? CSS(o) : Plain(o);
      EXPECT_FALSE(Has(page, "&nbsp;")) << page;
      EXPECT_TRUE(Has(page, "a&#160; b")) << page;
      EXPECT_FALSE(Has(page, "\x01")) << page;
      // 55296 is 0xD800, the lone surrogate. Written as a reference it would make the page
      // ill-formed.
      EXPECT_FALSE(Has(page, "&#55296;")) << page;
      // Only the CSS writer turns Symbol text into what it shows, so alpha is looked for there
      // alone: as two UTF-8 bytes, or as the number 945 in place of the name that XML lacks.
      if (css) {
        EXPECT_TRUE(Has(page, utf8 ? "\xCE\xB1" : "&#945;")) << page;
      }
      EXPECT_TRUE(Has(page, utf8 ? "\xF0\x9F\x98\x80\xEF\xBF\xBDz" : "&#128512;&#65533;z")) << page;
    }
  }
  // HTML keeps its named entities.
  EXPECT_TRUE(Has(Plain(Opts({})), "a&nbsp; b"));
}

TEST_F(HTMLWriter, TheOutputStreamOfXHTMLFiltersReferencesAndControls) {
  struct Row {
    const char *in, *out;
  };
  // XML's five own entities pass, other known names become numbers, and an ampersand that starts
  // no known reference is itself escaped. References to characters that XML forbids are dropped:
  // 55296 is a surrogate, 65535 is U+FFFF and 1114112 lies one past the last code point. The same
  // characters as raw UTF-8 bytes are dropped too, while their allowed neighbours U+FFFD and
  // U+D7FF stay.
  const Row rows[] = {
      {"&nbsp;&amp;&lt;&gt;&quot;&apos;", "&#160;&amp;&lt;&gt;&quot;&apos;"},
      {"&alpha;&thetasym;&#945;&#x3B1;", "&#945;&#977;&#945;&#x3B1;"},
      {"a & b &c &unknown; &;", "a &amp; b &amp;c &amp;unknown; &amp;;"},
      {"&#1;&#0;&#x1F;&#55296;&#65535;&#1114112;&#9;", "&#9;"},
      {"x\x02y\tz\r\n", "xy\tz\r\n"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xED\xA0\x80\xEF\xBF\xBD\xED\x9F\xBF", "\xEF\xBF\xBD\xED\x9F\xBF"},
      {"&verylongentityname;", "&amp;verylongentityname;"},
  };
  for (const Row& r : rows) {
    // The inner block ends the output stream's life before the target is read, so the comparison
    // sees the finished result.
    TMemoryStream target;
    {
      TLMHTMLOutStream out(target, Opts({lmsoXHTML, lmsoUTF8}));
      // One byte at a time: a reference or a sequence split between writes is still seen.
      for (const char* p = r.in; *p; ++p) out.Text(std::string_view(p, 1));
    }
    EXPECT_EQ(StreamText(target), r.out) << r.in;
  }
}

TEST_F(HTMLWriter, AStyleBlockWithMarkupCharactersIsCharacterDataInXHTML) {
  ExtraStyles = L"a>b{}";
  // A closing bracket alone is harmless in XML text, so the style block needs no wrapping.
  EXPECT_FALSE(Has(CSS(Opts({lmsoFirstOnly, lmsoXHTML})), "CDATA"));
  // The opening bracket and the ampersand force the CDATA section. The text also contains ]]>,
  // which would end that section too early, so a blank is put into it. The section's own markers
  // stand in CSS comments, where a style sheet parser skips them.
  ExtraStyles = L"p:after{content:\"<&]]>\"}";
  const std::string xhtml = CSS(Opts({lmsoFirstOnly, lmsoXHTML}));
  EXPECT_TRUE(Has(xhtml, "<style type=\"text/css\">\r\n/*<![CDATA[*/\r\nbody {")) << xhtml;
  EXPECT_TRUE(Has(xhtml, "p:after{content:\"<&]] >\"}\r\n/*]]>*/\r\n</style>")) << xhtml;
  // HTML's style element is raw text already.
  EXPECT_TRUE(Has(CSS(Opts({lmsoFirstOnly})), "p:after{content:\"<&]]>\"}\r\n--></style>"));
}

TEST_F(HTMLWriter, ABackgroundLocationWithQuotesAndParentheses) {
  TLMBackgroundData back;
  back.SetImage(std::make_unique<TBitmap>(2, 2, TPixelFormat::pf24bit));
  back.Style = bsTiledAndScrolled;
  Background = &back;
  F.V().OnHTMLSaveImage = [](TObject*, TCustomLMData*, int32_t, const std::wstring&, TColor,
                             std::wstring& Location, bool& DoDefault) {
    // One location, three contexts. As a plain attribute the quote and ampersand become entities.
    // Inside url() the quotes and parentheses are percent-encoded, so they cannot end the address.
    // In the inline form the ampersand is escaped as well, and url() uses single quotes, because
    // the whole value stands in a double-quoted attribute.
    Location = L"a\"b'(c)&.png";
    DoDefault = false;
  };
  EXPECT_TRUE(Has(Plain(Opts({lmsoFirstOnly})), " background=\"a&quot;b'(c)&amp;.png\""));
  EXPECT_TRUE(Has(CSS(Opts({lmsoFirstOnly})), "url(\"a%22b%27%28c%29&.png\");"));
  EXPECT_TRUE(Has(CSS(Opts({lmsoFirstOnly, lmsoInlineCSS})), "url('a%22b%27%28c%29&amp;.png');"));
}

// ---- Failure ----

// The documents' file variants of the three writers: the owner is told the file's folder (with
// its separator) for the items it saves itself, its text goes out as it gave it, and a file that
// cannot be made answers False.
TEST_F(HTMLWriter, TheDocumentsFileSavesTellTheOwnerTheFolderAndFailWithoutOne) {
  F.Data().AddNL(L"mine", 0, 0);
  F.Data().AddNL(L"theirs", 0, 0);
  std::vector<std::wstring> paths;
  F.V().OnSaveItemToFile = [&](TObject*, const std::wstring& Path, TCustomLMData* Data,
                               int32_t ItemNo, TLMSaveFormat, bool, TLMRawByteString& Text,
                               bool& DoDefault) {
    paths.push_back(Path);
    // The path is recorded for both items, but only this one is replaced. For the other the
    // handler returns with DoDefault unchanged, and the writer puts out the text itself.
    if (Data->GetItem(ItemNo)->ItemText != "theirs") return;
    Text = "OWN";
    DoDefault = false;
  };
  const std::wstring folder = FreshTempFolder(L"lectara-file-saves");
  struct Row {
    const char* Name;
    std::function<bool(const std::wstring&)> Save;
  };
  int32_t n = 0;
  TColor color = clNone;
  const Row rows[] = {
      {"RTF", [&](const std::wstring& f) { return F.Data().SaveRTF(f, false, clWindow, nullptr); }},
      {"HTML",
       [&](const std::wstring& f) {
         return F.Data().SaveHTML(f, L"T", L"i", Opts({}), clNone, n, 0, 0, 0, 0, nullptr);
       }},
      {"HTML with CSS",
       [&](const std::wstring& f) {
         return F.Data().SaveHTMLEx(f, L"T", L"i", L"", L"", L"", Opts({}), clNone, color, n, 0, 0,
                                    0, 0, nullptr);
       }},
  };
  for (const Row& r : rows) {
    paths.clear();
    ASSERT_TRUE(r.Save(folder + L"out")) << r.Name;
    ASSERT_FALSE(paths.empty()) << r.Name;
    for (const std::wstring& p : paths) EXPECT_TRUE(p == folder) << r.Name;
    const std::string text = FileText(folder + L"out");
    EXPECT_TRUE(Has(text, "mine")) << r.Name << ": " << text;
    EXPECT_TRUE(Has(text, "OWN")) << r.Name << ": " << text;
    EXPECT_FALSE(Has(text, "theirs")) << r.Name << ": " << text;
    // The folder in this path does not exist, so the file cannot be created and the save must
    // answer false.
    EXPECT_FALSE(r.Save(folder + L"no such folder\\out")) << r.Name;
  }
  // The handler refers to the local list of paths, while the viewer lives on in the fixture. It is
  // removed before that list goes out of scope.
  F.V().OnSaveItemToFile = nullptr;
}

TEST_F(HTMLWriter, NoStyleSheetOrAFailingStreamAnswerFalse) {
  F.Data().AddNL(L"text", 0, 0);
  int ends = 0, starts = 0;
  F.V().OnProgress = [&](TObject*, TLMLongOperation Operation, TLMProgressStage Stage, uint8_t) {
    // Other long operations may report progress through the same event, so only the HTML writer's
    // own reports are counted.
    if (Operation != lmloHTMLWrite) return;
    if (Stage == lmpstgStarting) ++starts;
    if (Stage == lmpstgEnding) ++ends;
  };
  for (bool css : {false, true}) {
    // The stream takes this many bytes and then fails: with 0 on the very first write, with 40 and
    // 120 further into the page. The size check shows that everything before the limit was still
    // written.
    for (int64_t limit : {0, 40, 120}) {
      TFailingWriteStream s(limit);
      TColor current = clNone;
      const bool ok = css ? F.Data().SaveHTMLToStreamEx(s, L"", L"T", L"", L"", L"", L"", Opts({}),
                                                        clNone, current, ImgSaveNo, 0, 0, 0, 0,
                                                        nullptr, nullptr, nullptr)
                          : F.Data().SaveHTMLToStream(s, L"", L"T", L"", Opts({}), clNone,
                                                      ImgSaveNo, 0, 0, 0, 0, nullptr, nullptr);
      EXPECT_FALSE(ok) << limit;
      EXPECT_EQ(s.GetSize(), limit);
    }
  }
  // Each start reported must have its end, also when the save breaks off; otherwise an owner's
  // progress display would stay open.
  EXPECT_EQ(starts, ends);
  // Text of odd length cannot be UTF-16.
  TFontInfo* uni = F.Style->GetTextStyles().Add();
  uni->SetUnicode(true);
  F.Data().AddNL(L"x", uni->GetIndex(), 0);
  // Item 1 is the "x" just added, held as UTF-16 in a byte string. One extra byte makes its length
  // odd, so it no longer divides into 16-bit units.
  F.Data().GetItem(1)->ItemText.push_back('\0');
  bool ok = true;
  Plain(Opts({}), &ok);
  EXPECT_FALSE(ok);
  CSS(Opts({}), &ok);
  EXPECT_FALSE(ok);

  // A second fixture is used, so that taking the style sheet away leaves the first one's viewer as
  // it is.
  TViewerFixture bare;
  bare.Viewer->SetStyle(nullptr);
  TMemoryStream s;
  TColor current;
  int32_t n = 0;
  EXPECT_FALSE(bare.Data().SaveHTMLToStream(s, L"", L"", L"", Opts({}), clNone, n, 0, 0, 0, 0,
                                            nullptr, nullptr));
  EXPECT_FALSE(bare.Data().SaveHTMLToStreamEx(s, L"", L"", L"", L"", L"", L"", Opts({}), clNone,
                                              current, n, 0, 0, 0, 0, nullptr, nullptr, nullptr));
  // Without styles both writers have to refuse before writing the head, so not one byte may have
  // reached the stream.
  EXPECT_EQ(s.GetSize(), 0);
}

}  // namespace
