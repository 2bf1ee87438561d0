// Pictures in HTML (the image tag with its align value and attributes, the location the
// document saves or the application supplies) and in DocX (inline or anchored drawings, the
// picture named and related through the export).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingDocXSavingData.h"
#include "common/StreamBytes.h"
#include "document/CLMData.h"
#include "document/LMItem.Picture.h"
#include "document/LMRootData.h"
#include "platform/Graphics.h"

namespace lectara {
namespace {

using testing_bytes::Written;

// Plays the application's part in the export: DoSavePicture writes no file and only answers with a
// location. The destructor clears the document itself because Style, a member, is destroyed before
// the base class part, and the items should be gone while their style sheet still exists.
class TPictureRoot : public TLMRootLMData {
 public:
  TPictureRoot() : Style(std::make_unique<TLMStyle>(nullptr)) { Settings().Style = Style.get(); }
  ~TPictureRoot() override { Clear(); }
  std::wstring DoSavePicture(TLMSaveFormat, TCustomLMData*, int32_t, const std::wstring&,
                             const std::wstring&, int32_t& imgSaveNo, bool, TColor,
                             TGraphic&) override {
    // The number goes up only when there is a location: a counter at 0 gives dir\p1, while an
    // empty Location leaves the counter as it was.
    return Location.empty() ? Location : Location + std::to_wstring(++imgSaveNo);
  }
  std::unique_ptr<TLMStyle> Style;
  std::wstring Location = L"dir\\p";
};

std::unique_ptr<TGraphic> Picture(int w, int h) {
  return std::make_unique<TBitmap>(w, h, TPixelFormat::pf24bit);
}

TEST(PictureExport, HtmlAlignAndAttributes) {
  EXPECT_EQ(GetHTMLImageAlign(lmvaMiddle, {}, false), " align=middle");
  EXPECT_EQ(GetHTMLImageAlign(lmvaAbsTop, {}, false), " align=top");
  // XHTML puts the value in quotes, plain HTML does not. Baseline gives no attribute, and neither
  // does left when the last argument is true.
  EXPECT_EQ(GetHTMLImageAlign(lmvaRight, TLMSaveOptions{lmsoXHTML}, false), " align=\"right\"");
  EXPECT_EQ(GetHTMLImageAlign(lmvaBaseline, {}, false), "");
  EXPECT_EQ(GetHTMLImageAlign(lmvaLeft, {}, true), "");

  TPictureRoot root;
  TLMGraphicItemInfo pic(&root, Picture(10, 8), lmvaBaseline);
  pic.Spacing = 0;
  // The html calls below share this counter by reference, so the expected p1 to p4 depend on the
  // order of the calls. The backslash of the location comes out as a slash.
  int32_t no = 0;
  const auto html = [&](TLMSaveOptions options, bool css) {
    return Written([&](TStream& s) {
      pic.SaveToHTML(s, &root, 0, {}, L"", L"img", no, clWhite, options, css, nullptr, nullptr);
    });
  };
  // No border attribute without a border; no alt without CSS.
  EXPECT_EQ(html({}, false), "<img src=\"dir/p1\">");
  // With CSS an empty alt attribute.
  EXPECT_EQ(html({}, true), "<img  alt=\"\" src=\"dir/p2\">");
  pic.VAlign = lmvaMiddle;
  pic.SetHint(L"h");
  // No display size is set, so width and height are the bitmap's own 10 and 8.
  EXPECT_EQ(html(TLMSaveOptions{lmsoXHTML, lmsoImageSizes}, false),
            "<img align=\"middle\"  width=\"10\" height=\"8\" title=\"h\" src=\"dir/p3\" />");
  pic.SetHint({});
  pic.BorderWidth = 2;
  pic.Spacing = 1;
  EXPECT_EQ(html({}, false), "<img align=middle  border=2 hspace=1 vspace=1 src=\"dir/p4\">");
  // Nothing saved: nothing written.
  root.Location.clear();
  EXPECT_EQ(html({}, false), "");
}

// hspace and vspace are the padding and the outer spacing together in pixels: in twips,
// 10 + 10 and 10 + 5 are one pixel each, where each length rounded on its own gives two.
TEST(PictureExport, HtmlSpacingIsOneLengthInPixels) {
  TPictureRoot root;
  // A twip is 1/1440 inch, so at 96 pixels an inch a pixel is 15 twips: 20 twips are 1.33 pixels
  // and 15 are exactly one.
  root.Style->Units = lmstuTwips;
  TLMGraphicItemInfo pic(&root, Picture(10, 8), lmvaBaseline);
  pic.Spacing = 10;
  pic.OuterHSpacing = 10;
  pic.OuterVSpacing = 5;
  int32_t no = 0;
  EXPECT_EQ(Written([&](TStream& s) {
              pic.SaveToHTML(s, &root, 0, {}, L"", L"img", no, clWhite, {}, false, nullptr,
                             nullptr);
            }),
            "<img  hspace=1 vspace=1 src=\"dir/p1\">");
}

// A descendant's extra attributes are text of the page like the source: written in its encoding.
class TAttributedPicture : public TLMGraphicItemInfo {
 public:
  using TLMGraphicItemInfo::TLMGraphicItemInfo;
  TLMUnicodeString GetMoreImgAttributes(TPersistent*, int32_t, const std::wstring&, TLMSaveOptions,
                                        bool) override {
    // The leading space belongs to the result: it is what separates the first extra attribute from
    // the src value before it.
    return L" data-caption=\"\u00E9t\u00E9 \u20AC\"";
  }
};

TEST(PictureExport, ExtraAttributesInThePagesEncoding) {
  TPictureRoot root;
  // Code page 1252 has one byte for each of these characters, E9 and 80, where UTF-8 takes two and
  // three. A wrong encoding therefore changes the bytes compared below.
  root.Style->SetDefCodePage(1252);
  TAttributedPicture pic(&root, Picture(10, 8), lmvaBaseline);
  pic.Spacing = 0;
  int32_t no = 0;
  const auto html = [&](TLMSaveOptions options) {
    return Written([&](TStream& s) {
      pic.SaveToHTML(s, &root, 0, {}, L"", L"img", no, clWhite, options, false, nullptr, nullptr);
    });
  };
  EXPECT_EQ(html(TLMSaveOptions{lmsoUTF8}),
            "<img src=\"dir/p1\" data-caption=\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\">");
  EXPECT_EQ(html({}), "<img src=\"dir/p2\" data-caption=\"\xE9t\xE9 \x80\">");
}

TEST(PictureExport, DocxInlineAndAnchoredDrawings) {
  TPictureRoot root;
  TLMGraphicItemInfo first(&root, Picture(16, 16), lmvaBaseline);
  TLMGraphicItemInfo right(&root, Picture(16, 16), lmvaRight);
  // Both pictures go through the same data object, which carries the numbering from one to the
  // next. That is why the second is related as prId2 and both indexes end at 2.
  test::TRecordingDocXSavingData data;
  const std::string a = Written([&](TStream& s) { first.SaveOOXML(s, &root, 0, &data, false); });
  const std::string b = Written([&](TStream& s) { right.SaveOOXML(s, &root, 1, &data, false); });
  ASSERT_EQ(data.Graphics.size(), 2u);
  EXPECT_EQ(data.Graphics[0], "img1.png") << "a bitmap goes as PNG";
  EXPECT_EQ(data.ImageIndex, 2);
  EXPECT_EQ(data.DrawingIndex, 2);
  // Searching backwards from position 0 can match only at the start, so this is a test of the
  // prefix. The extent is in EMU, 914400 to the inch: 16 pixels at 96 an inch give 152400.
  EXPECT_EQ(a.rfind("<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                    "<wp:extent cx=\"152400\" cy=\"152400\"/>",
                    0),
            0u)
      << a;
  EXPECT_NE(a.find("r:embed=\"prId1\""), std::string::npos);
  EXPECT_NE(a.find("<wp:docPr id=\"1\" name=\"Pic 1\" /><"), std::string::npos) << a;
  EXPECT_NE(a.find("name=\"img1.png\"/>"), std::string::npos);
  EXPECT_NE(a.find("</wp:inline></w:drawing>"), std::string::npos);
  EXPECT_NE(b.find("<wp:align>right</wp:align>"), std::string::npos) << b;
  // The text wraps on the side away from the picture, so a picture aligned right has its text on
  // the left.
  EXPECT_NE(b.find("<wp:wrapSquare wrapText=\"left\"/>"), std::string::npos);
  EXPECT_NE(b.find("r:embed=\"prId2\""), std::string::npos);
  EXPECT_NE(b.find("</wp:anchor></w:drawing>"), std::string::npos);

  // Fill and line only when given.
  const std::string d = Written([](TStream& s) {
    // Colours are given with red in the low byte but written as RRGGBB, so the line colour
    // 0x0000FF comes out as FF0000. The line width of 12700 EMU is one point.
    WriteOOXMLDrawing(s, "", "r", L"", 1, 1, lmvaLeft, 0, 0, 3, 12700, 0x0000FF, 0x00FF00);
  });
  EXPECT_NE(d.find("<wp:wrapSquare wrapText=\"right\"/>"), std::string::npos);
  EXPECT_NE(d.find("<a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill><a:ln w=\"12700\" "
                   "cmpd=\"sng\"><a:solidFill><a:srgbClr val=\"FF0000\"/>"),
            std::string::npos)
      << d;
  EXPECT_NE(d.find("<pic:cNvPr id=\"0\"/>"), std::string::npos);
}

}  // namespace
}  // namespace lectara
