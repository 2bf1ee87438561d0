// RTF headers and footers read into the documents of further viewers, their distances, the
// document parameters and the footnote restart a load copies, and a round trip through the
// viewer's header and footer save.
#include <gtest/gtest.h>

#include <string>

#include "document/LMDocParams.h"
#include "rtfreader/LMRTFProps.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::test {
namespace {

// Joins the document's item texts, putting "|" before each item that starts a new paragraph,
// except the first item. Items with a negative style number add no text, but still get the bar
// when they start a paragraph.
std::wstring TextOf(TCustomLMData& d) {
  std::wstring all;
  for (int i = 0; i < d.GetItemCount(); ++i) {
    if (i > 0 && !d.GetItem(i)->GetSameAsPrev()) all += L"|";
    if (d.GetItem(i)->StyleNo >= 0) all += d.GetItemTextW(i);
  }
  return all;
}

// One group per target, each with different text, so a group read into the wrong document shows
// up. The body paragraph comes last, after the four groups.
const char* const kHeaders =
    "{\\rtf1\\titlepg\\headery720\\footery1440"
    "{\\header head\\par}{\\footer foot\\par}{\\headerf first head\\par}{\\footerl even foot\\par}"
    "body\\par}";

// F is the viewer that loads the RTF. The other four only lend their documents as targets for the
// header and footer groups.
class RTFHeaderFooterTest : public ::testing::Test {
 protected:
  TLMRTFBuilder& Props() { return static_cast<TLMRTFBuilder&>(F.V().GetRTFReadProperties()); }
  // A plain load clears the viewer and goes through the document. An insert keeps the content and
  // calls the reader directly, the path on which document settings must stay as they are.
  TLMRTFErrorCode Load(const std::string& rtf, bool insert = false) {
    TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
    if (!insert) F.V().Clear();
    if (insert) return Props().ReadFromStream(s, &F.Data(), true);
    return F.Data().LoadRTFFromStream(s);
  }
  // Must run before Load, since the reader needs its targets while it parses the groups.
  void AssignAll() {
    Props().SetHeader(&Header.Data(), lmhftNormal);
    Props().SetFooter(&Footer.Data(), lmhftNormal);
    Props().SetHeader(&FirstHeader.Data(), lmhftFirstPage);
    Props().SetFooter(&EvenFooter.Data(), lmhftEvenPages);
  }
  TViewerFixture F, Header, Footer, FirstHeader, EvenFooter;
};

TEST_F(RTFHeaderFooterTest, GroupsFillTheirTargetsAndNotTheBody) {
  AssignAll();
  Header.AddLines(2, L"old");  // cleared before reading
  ASSERT_EQ(Load(kHeaders), rtf_ec_OK);
  EXPECT_EQ(TextOf(F.Data()), L"body");
  EXPECT_EQ(TextOf(Header.Data()), L"head");
  EXPECT_EQ(TextOf(Footer.Data()), L"foot");
  EXPECT_EQ(TextOf(FirstHeader.Data()), L"first head");
  EXPECT_EQ(TextOf(EvenFooter.Data()), L"even foot");
  // 720 twips are 12.7 mm, 1440 are 25.4.
  EXPECT_EQ(Props().HeaderYMM, 13);
  // Distances are kept in whole millimetres, rounded to the nearest: 12.7 gives 13 and 25.4 gives
  // 25.
  EXPECT_EQ(Props().FooterYMM, 25);
  // Laying out and painting every viewer checks that the documents filled by the read are usable,
  // not just that their text is right.
  for (TViewerFixture* v : {&F, &Header, &Footer, &FirstHeader, &EvenFooter}) {
    v->V().Format();
    v->V().Repaint();
  }
}

// A single target of either kind is enough for the header distance to be measured. Header text
// that has no target is dropped and must not end up in the body.
TEST_F(RTFHeaderFooterTest, WithOnlyAFooterTargetHeadersAreSkippedButMeasured) {
  Props().SetFooter(&Footer.Data(), lmhftNormal);
  ASSERT_EQ(Load(kHeaders), rtf_ec_OK);
  EXPECT_EQ(TextOf(F.Data()), L"body");
  EXPECT_EQ(TextOf(Footer.Data()), L"foot");
  EXPECT_EQ(Props().HeaderYMM, 13);
}

// With no target assigned, both distances stay at -1 although the RTF states them, and the groups'
// text still stays out of the body.
TEST_F(RTFHeaderFooterTest, WithoutTargetsNothingIsMeasured) {
  ASSERT_EQ(Load(kHeaders), rtf_ec_OK);
  EXPECT_EQ(TextOf(F.Data()), L"body");
  EXPECT_EQ(Props().HeaderYMM, -1);
  EXPECT_EQ(Props().FooterYMM, -1);
}

TEST_F(RTFHeaderFooterTest, HugeDistancesAreSaturatedNotWrapped) {
  Props().SetHeader(&Header.Data(), lmhftNormal);
  // This is the largest 32-bit value. Only the sign of the result is checked, which rules out both
  // a negative wrapped value and an untouched -1.
  ASSERT_EQ(Load("{\\rtf1\\headery2147483647{\\header h\\par}b\\par}"), rtf_ec_OK);
  EXPECT_GT(Props().HeaderYMM, 0);
}

TEST_F(RTFHeaderFooterTest, RoundTripThroughTheViewersHeaderFooterSave) {
  AssignAll();
  ASSERT_EQ(Load(kHeaders), rtf_ec_OK);
  // The options are changed in a local copy, so they take effect only once they are set back on
  // the viewer.
  TLMRTFOptions o = F.V().GetRTFOptions();
  o.Include(lmrtfSaveHeaderFooter);
  F.V().SetRTFOptions(o);
  TMemoryStream saved;
  ASSERT_TRUE(F.V().SaveRTFToStream(saved, false));
  const std::string rtf(static_cast<const char*>(saved.Memory()), static_cast<size_t>(saved.GetSize()));

  // Fresh viewers take the second read, so text left from the first load cannot satisfy the
  // checks.
  TViewerFixture G, H, Fo, H1, Fe;
  auto& props = static_cast<TLMRTFBuilder&>(G.V().GetRTFReadProperties());
  props.SetHeader(&H.Data(), lmhftNormal);
  props.SetFooter(&Fo.Data(), lmhftNormal);
  props.SetHeader(&H1.Data(), lmhftFirstPage);
  props.SetFooter(&Fe.Data(), lmhftEvenPages);
  TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
  ASSERT_EQ(G.Data().LoadRTFFromStream(s), rtf_ec_OK) << rtf;
  EXPECT_EQ(TextOf(G.Data()), L"body");
  EXPECT_EQ(TextOf(H.Data()), L"head");
  EXPECT_EQ(TextOf(Fo.Data()), L"foot");
  EXPECT_EQ(TextOf(H1.Data()), L"first head");
  EXPECT_EQ(TextOf(Fe.Data()), L"even foot");
}

TEST_F(RTFHeaderFooterTest, LoadingCopiesTheDocumentSettings) {
  Props().ReadDocParameters = true;
  const std::string rtf =
      "{\\rtf1\\paperw11906\\paperh16838\\margl1440\\margr720\\margt360\\margb2880\\landscape"
      "\\facingp\\margmirror\\viewscale150\\viewzk1\\fet0\\ftnrstpg\\titlepg\\headery1080\\footery0"
      "{\\info{\\title T}{\\author A}{\\doccomm C}}x\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  // Null when the viewer has no parameters object, so the assertion has to come before the first
  // use.
  TLMDocParameters* p = F.V().GetDocParametersIfAssigned();
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->GetPageWidth(), p->FromTwips(11906), 1e-9);
  EXPECT_NEAR(p->GetPageHeight(), p->FromTwips(16838), 1e-9);
  // Margins come back in inches at 1440 twips each: 1440 gives 1.0, 720 gives 0.5, 360 gives 0.25
  // and 2880 gives 2.0.
  EXPECT_NEAR(p->GetLeftMargin(), 1.0, 1e-9);  // inches
  EXPECT_NEAR(p->GetRightMargin(), 0.5, 1e-9);
  EXPECT_NEAR(p->GetTopMargin(), 0.25, 1e-9);
  EXPECT_NEAR(p->GetBottomMargin(), 2.0, 1e-9);
  EXPECT_NEAR(p->GetHeaderY(), 0.75, 1e-9);
  EXPECT_NEAR(p->GetFooterY(), TLMDocParameters::DefHeaderFooterY, 1e-9);  // 0: not applied
  EXPECT_EQ(p->GetOrientation(), poLandscape);
  EXPECT_TRUE(p->GetFacingPages());
  EXPECT_TRUE(p->GetMirrorMargins());
  EXPECT_TRUE(p->GetTitlePage());
  EXPECT_EQ(p->GetZoomPercent(), 150);
  EXPECT_EQ(p->GetZoomMode(), lmzmFullPage);
  EXPECT_EQ(p->GetTitle(), L"T");
  EXPECT_EQ(p->GetAuthor(), L"A");
  EXPECT_EQ(p->GetComments(), L"C");
  // The footnote restart (\ftnrstpg) lands in the style sheet, not in the document parameters.
  EXPECT_TRUE(F.Style->GetFootnotePageReset());
}

// The rows load into the same viewer one after another, so each load must also replace the zoom
// mode the previous one set. Without \viewzk the mode is custom.
TEST_F(RTFHeaderFooterTest, ZoomKinds) {
  Props().ReadDocParameters = true;
  const struct {
    const char* Word;
    TLMZoomMode Mode;
  } rows[] = {{"", lmzmCustom}, {"\\viewzk1", lmzmFullPage}, {"\\viewzk2", lmzmPageWidth}};
  for (const auto& r : rows) {
    ASSERT_EQ(Load(std::string("{\\rtf1") + r.Word + " x\\par}"), rtf_ec_OK);
    ASSERT_NE(F.V().GetDocParametersIfAssigned(), nullptr);
    EXPECT_EQ(F.V().GetDocParametersIfAssigned()->GetZoomMode(), r.Mode) << r.Word;
  }
}

// Zero or negative page sizes and a negative left margin leave the defaults in place. For the top
// margin the test only demands a result that is not negative.
TEST_F(RTFHeaderFooterTest, DamagedPageSettingsKeepTheirValues) {
  Props().ReadDocParameters = true;
  ASSERT_EQ(Load("{\\rtf1\\paperw0\\paperh-5\\margl-5000\\margt-1 x\\par}"), rtf_ec_OK);
  TLMDocParameters* p = F.V().GetDocParametersIfAssigned();
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->GetPageWidth(), TLMDocParameters::DefPageWidth, 1e-9);
  EXPECT_NEAR(p->GetPageHeight(), TLMDocParameters::DefPageHeight, 1e-9);
  EXPECT_NEAR(p->GetLeftMargin(), TLMDocParameters::DefLeftRightMargin, 1e-9);
  EXPECT_GE(p->GetTopMargin(), 0.0);
}

// Two separate cases: a full load with the setting left off, then an insert with it on. Neither
// may create a parameters object.
TEST_F(RTFHeaderFooterTest, WithoutTheSettingOrWhenInsertingParametersStay) {
  ASSERT_EQ(Load("{\\rtf1\\paperw5000 x\\par}"), rtf_ec_OK);
  EXPECT_EQ(F.V().GetDocParametersIfAssigned(), nullptr);
  Props().ReadDocParameters = true;
  // Set to false first, so that the last check can tell whether the insert applied \ftnrstpg.
  F.Style->SetFootnotePageReset(false);
  ASSERT_EQ(Load("{\\rtf1\\paperw5000\\ftnrstpg x\\par}", true), rtf_ec_OK);
  EXPECT_EQ(F.V().GetDocParametersIfAssigned(), nullptr);
  EXPECT_FALSE(F.Style->GetFootnotePageReset());
}

}  // namespace
}  // namespace lectara::test
