// The tab item: its text style, height, leader and arrow geometry, its outputs and its LMF
// record read back.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "CLMDataTestHelpers.h"
#include "common/StreamBytes.h"
#include "document/LMFReadSupport.h"
#include "document/LMItem.Tab.h"
#include "platform/Graphics.h"
#include "styles/LMGrIn.h"

namespace lectara {
namespace {

using test::TStyledRoot;

using testing_bytes::Written;

class TabItem : public ::testing::Test {
 protected:
  // Paragraph style 0 gets text style 3 as its default, and that style is made very large. A tab
  // in the paragraph default style can then be told from one in style 0 by its height.
  TabItem() {
    TParaInfo* para = root.Style->GetParaStyles().Items(0);
    para->SetDefStyleNo(3);
    root.Style->GetTextStyles().Items(3)->SetSizeDouble(60);
    root.Data.AddNL(L"x", 0, 0);
    // The paragraph number -1 makes the tab continue the line of the text before it, so the tab is
    // item 1 of the document, the number the tests pass on.
    root.Data.AddTab(LMDefaultParaTextStyle, -1);
    // The document owns the tab; this pointer is borrowed.
    tab = static_cast<TLMTabItemInfo*>(root.Data.GetItem(1));
  }
  TStyledRoot root;
  TLMTabItemInfo* tab = nullptr;

  std::string Html(TLMSaveOptions options = {}, bool css = false) {
    return Written([&](TStream& s) {
      int32_t no = 0;
      tab->SaveToHTML(s, &root.Data, 1, {}, {}, {}, no, clNone, options, css, nullptr, nullptr);
    });
  }
};

TEST_F(TabItem, AddTabMakesAContinuingTabInTheParagraphDefaultStyle) {
  EXPECT_EQ(tab->StyleNo, -12);
  EXPECT_TRUE(tab->GetSameAsPrev());
  EXPECT_EQ(tab->ParaNo, 0);
  EXPECT_EQ(tab->GetTabTextStyle(&root.Data), 3);
  EXPECT_EQ(tab->FTextStyleNo, LMDefaultParaTextStyle);  // the default is never written back
  // Reading the style resolves the default to 3 without storing it, whereas a style conversion
  // does store a concrete number in the item.
  tab->ApplyStyleConversion(&root.Data, 1, 0, lmscTextStyleConversion, false);
  EXPECT_EQ(tab->FTextStyleNo, 3);
  // A tab has no box: the alignment accessors refuse it.
  test::ExpectLumetraError([&] { root.Data.GetItemVAlign(1); },
                           L"Can't get or set this kind of information for this item");
}

TEST_F(TabItem, MeasuredInTheResolvedStyle) {
  TBitmap bmp(10, 10, TPixelFormat::pf24bit);
  TLMDrawLineInfo dli;
  int32_t hshift = 7, desc = 0;
  tab->OnDocWidthChange(500, &dli, false, &bmp.GetCanvas(), &root.Data, nullptr, hshift, desc,
                        false, false, false);
  // The height is saved because the second measurement reuses the same record.
  const int32_t tallHeight = dli.Height;
  // Measuring supplies height and descent only: the width stays 0 and the incoming shift of 7 is
  // left as it was.
  EXPECT_EQ(dli.Width, 0);
  EXPECT_EQ(hshift, 7);
  EXPECT_GT(desc, 0);
  tab->FTextStyleNo = 0;
  tab->OnDocWidthChange(500, &dli, false, &bmp.GetCanvas(), &root.Data, nullptr, hshift, desc,
                        false, false, false);
  EXPECT_GT(tallHeight, dli.Height);
}

TEST_F(TabItem, DamagedStyleNumbersDrawInStyleZero) {
  // Numbers past the end of the style list and negative ones both resolve to 0, while the field
  // keeps its bad value.
  tab->FTextStyleNo = 5000;
  EXPECT_EQ(tab->GetTabTextStyle(&root.Data), 0);
  tab->FTextStyleNo = -7;
  EXPECT_EQ(tab->GetTabTextStyle(&root.Data), 0);
  TBitmap bmp(50, 20, TPixelFormat::pf24bit);
  TLMDrawLineInfo dli;
  dli.Width = 40;
  dli.Height = 16;
  tab->Leader = L".";
  // There is no expectation on the pixels. The test passes when painting with -7 still in the
  // field returns normally, with leader and arrow both requested.
  tab->Paint(0, 0, &bmp.GetCanvas(), {TLMItemDrawState::lmidsShowSpecialCharacters}, &dli,
             &root.Data, false);
}

// Pixels that are no longer white, in columns [x0, x1) of the bitmap.
int Inked(TBitmap& bmp, int x0, int x1) {
  int n = 0;
  for (int y = 0; y < bmp.GetHeight(); ++y) {
    // Three bytes are read per pixel, so the bitmap must be pf24bit, as the caller here makes it.
    const auto* row = static_cast<const uint8_t*>(bmp.GetScanLine(y));
    for (int x = x0; x < x1; ++x)
      if (row[3 * x] != 255 || row[3 * x + 1] != 255 || row[3 * x + 2] != 255) ++n;
  }
  return n;
}

TEST_F(TabItem, PaintsItsLeaderAndArrowInsideItsWidth) {
  // The fixture's large style would not suit a tab 24 pixels high, so the small style 0 is used
  // for painting.
  tab->FTextStyleNo = 0;
  auto paint = [&](const std::wstring& leader, TLMItemDrawStates state) {
    TBitmap bmp(260, 30, TPixelFormat::pf24bit);
    bmp.GetCanvas().GetBrush().SetColor(clWhite);
    bmp.GetCanvas().FillRect(TRect{0, 0, 260, 30});
    TLMDrawLineInfo dli;
    dli.Width = 200;
    dli.Height = 24;
    // All calls share one tab, so each sets the leader anew, the empty one included.
    tab->Leader = leader;
    tab->Paint(20, 2, &bmp.GetCanvas(), state, &dli, &root.Data, false);
    // The tab covers columns 20 to 219. The second count starts at 221, which tolerates one pixel
    // of overhang at column 220.
    return std::pair{Inked(bmp, 0, 260), Inked(bmp, 221, 260)};
  };
  EXPECT_EQ(paint(L"", {}).first, 0);
  const auto [leaderInk, beyond] = paint(L"x", {});
  EXPECT_GT(leaderInk, 0);
  EXPECT_EQ(beyond, 0);
  EXPECT_GT(paint(L"", {TLMItemDrawState::lmidsShowSpecialCharacters}).first, 0);
}

TEST_F(TabItem, HtmlRepeatsTheUnitToCoverTheSpaces) {
  root.Style->SetSpacesInTab(0);
  // A setting of 0 falls back to 8 spaces, written as four pairs of a plain space and a
  // non-breaking one, since browsers collapse runs of plain spaces.
  EXPECT_EQ(Html(), " &nbsp; &nbsp; &nbsp; &nbsp;");
  tab->Leader = L"-.-";
  // The unit is repeated whole, rounding up: three copies of the 3-character leader make 9
  // characters, the first multiple to cover 8. Likewise 3 spaces need two pairs, which gives 4.
  EXPECT_EQ(Html(), "-.--.--.-");
  tab->Leader.clear();
  root.Style->SetSpacesInTab(3);
  EXPECT_EQ(Html(), " &nbsp; &nbsp;");
  tab->Hidden = true;
  // Hidden text is expressed through a style, so it is written only when CSS is allowed. Without
  // CSS the same hidden tab comes out as ordinary spaces.
  EXPECT_EQ(Html({}, true), "<span style=\"{display: none}\"> &nbsp; &nbsp;</span>");
  EXPECT_EQ(Html({}, false), " &nbsp; &nbsp;");
}

TEST_F(TabItem, RtfDocxAndText) {
  // The record is only passed along; the tab never looks into it.
  alignas(std::max_align_t) unsigned char storage[256] = {};
  auto& savingData = *reinterpret_cast<TLMRTFSavingData*>(storage);
  auto rtf = [&](bool hiddenParent) {
    return Written([&](TStream& s) {
      tab->SaveRTF(s, &root.Data, 1, 0, savingData, lmrtfdtMain, hiddenParent);
    });
  };
  // The space ends the control word, so following text cannot be read as part of it. In the hidden
  // form the closing brace does that job.
  EXPECT_EQ(rtf(false), "\\tab ");
  // Either the tab's own flag or a hidden parent is enough to produce the hidden group.
  EXPECT_EQ(rtf(true), "{\\v\\tab}");
  tab->Hidden = true;
  EXPECT_EQ(rtf(false), "{\\v\\tab}");
  // The tab is still hidden at this point, yet this call writes just the bare element.
  EXPECT_EQ(Written([&](TStream& s) { tab->SaveOOXML(s, &root.Data, 1, nullptr, false); }),
            "<w:tab/>");
  EXPECT_EQ(tab->AsText(80, &root.Data, {}, {}, false, true, 0), "\t");
  EXPECT_EQ(tab->AsText(80, &root.Data, {}, {}, false, false, 0), "\t");
}

TEST(TabGeometry, LeaderCopiesLeaveOneLeaderWidthFreeAtBothEnds) {
  // The second argument is a width, not a right edge. With 40 and a leader of 10, copies start at
  // 10 and 20, the last ends at 30 and 10 pixels stay free. From 5 the same pattern shifts to 15
  // and 25.
  EXPECT_EQ(TabLeaderPositions(0, 40, 10), (std::vector<int32_t>{10, 20}));
  EXPECT_EQ(TabLeaderPositions(5, 40, 10), (std::vector<int32_t>{15, 25}));
  // One copy needs three leader widths, 30 here, so 29 leaves room for none.
  EXPECT_EQ(TabLeaderPositions(0, 29, 10), (std::vector<int32_t>{}));
  // A leader of zero width must give an empty result, as stepping by 0 would never reach the end.
  EXPECT_EQ(TabLeaderPositions(0, 40, 0), (std::vector<int32_t>{}));
  // Three times 1073741824 does not fit in 32 bits, so this checks that the fit test does not
  // overflow and report room that is not there.
  EXPECT_EQ(TabLeaderPositions(0, 2147483647, 1073741824), (std::vector<int32_t>{}));
}

TEST(TabGeometry, ArrowIsFiveToTenPixels) {
  struct Row {
    TRect r;
    bool rtl;
    int32_t length, headX;
  };
  // A 40-pixel tab gets the full 10, while a 3-pixel one still gets 5 and so an arrow longer than
  // itself. Right to left mirrors the head about the middle at 20, from 24 to 16.
  for (Row row : {Row{{0, 0, 40, 10}, false, 10, 24}, Row{{0, 0, 3, 10}, false, 5, 3},
                  Row{{0, 0, 40, 10}, true, 10, 16}}) {
    const TLMTabArrow a = TabArrowGeometry(row.r, row.rtl);
    EXPECT_EQ(a.X1 - a.X0, row.length);
    EXPECT_EQ(a.Y1, 5);
    EXPECT_EQ(a.Head[0].x, row.headX);
    EXPECT_EQ(a.Head[1].bottom - a.Head[1].top, 5);
  }
}

// ---- LMF ----

TEST_F(TabItem, HeaderEndsWithTheStyleNumberOrQuotedName) {
  tab->FTextStyleNo = 1;
  auto record = [&] {
    return Written(
        [&](TStream& s) { tab->SaveLMF(s, &root.Data, 1, 0, {}, nullptr, true, nullptr); });
  };
  // The final 1 is the text style. With style names switched on, both the paragraph style and this
  // last field turn into quoted names.
  EXPECT_EQ(record(), "-12 0 0 1 0 0 1\r\n");
  root.Data.Settings().LMFOptions.Include(lmfoUseStyleNames);
  const std::string name = WideToUtf8(root.Style->GetTextStyles().Items(1)->GetStyleName());
  EXPECT_EQ(record(), "-12 0 \"Paragraph Style\" 1 0 0 \"" + name + "\"\r\n");
}

TEST_F(TabItem, HeaderTailReadsANumberANameOrNothing) {
  bool nameUsed = false;
  const char* p = "";
  tab->FTextStyleNo = 4;
  // An empty tail is valid and leaves the style at 4, so a record without this field keeps what
  // the item already had.
  EXPECT_TRUE(tab->ReadLMFHeaderTail(p, &root.Data, true, nameUsed));
  EXPECT_EQ(tab->FTextStyleNo, 4);
  const std::string quoted =
      "\"" + WideToUtf8(root.Style->GetTextStyles().Items(2)->GetStyleName()) + "\"";
  p = quoted.c_str();
  EXPECT_TRUE(tab->ReadLMFHeaderTail(p, &root.Data, true, nameUsed));
  EXPECT_EQ(tab->FTextStyleNo, 2);
  EXPECT_TRUE(nameUsed);
  p = "5";
  EXPECT_TRUE(tab->ReadLMFHeaderTail(p, &root.Data, true, nameUsed));
  EXPECT_EQ(tab->FTextStyleNo, 5);
  // The flag was true after the quoted name, so reading a number has to set it back to false.
  EXPECT_FALSE(nameUsed);
  // Anything left over directly after the number makes the header invalid.
  p = "5x";
  EXPECT_FALSE(tab->ReadLMFHeaderTail(p, &root.Data, true, nameUsed));
}

TEST(TabItemLMF, RecordsReadBackThroughTheReader) {
  TLMStyle sheet(nullptr);
  lmftest::TTestLMFRoot doc(&sheet);
  // The two tab records differ only in their last field: the first names style 2, the second omits
  // it and keeps the paragraph default. Both have -1 as paragraph, which makes them continue the
  // line.
  ASSERT_TRUE(lmftest::ReadInto(
      doc,
      lmftest::Bytes("-8 1 3 1\r\n0 1 0 0 0 0\r\na\r\n-12 0 -1 1 0 0 2\r\n-12 0 -1 1 0 0\r\n")));
  ASSERT_EQ(doc.GetItemCount(), 3);
  auto* t1 = dynamic_cast<TLMTabItemInfo*>(doc.GetItem(1));
  auto* t2 = dynamic_cast<TLMTabItemInfo*>(doc.GetItem(2));
  ASSERT_TRUE(t1 && t2);
  EXPECT_EQ(t1->FTextStyleNo, 2);
  EXPECT_EQ(t2->FTextStyleNo, LMDefaultParaTextStyle);
  EXPECT_TRUE(t2->GetSameAsPrev());
}

}  // namespace
}  // namespace lectara
