// Drawing pages of a printable copy on a bitmap of printer resolution: where the text lands,
// the page background under each colour mode, the printed item range and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "PaginationTestHelpers.h"
#include "platform/SysUtils.h"

namespace lectara::pagetest {
namespace {

// A white bitmap of a page, its canvas measuring fonts at printer resolution.
struct TPageBitmap {
  TPageBitmap(int32_t w, int32_t h) {
    Bmp.SetPixelFormat(TPixelFormat::pf24bit);
    Bmp.SetSize(w, h);
    TCanvas& c = Bmp.GetCanvas();
    c.GetBrush().SetStyle(TBrushStyle::bsSolid);
    c.GetBrush().SetColor(0xFFFFFF);
    c.FillRect(Rect(0, 0, w, h));
    c.GetFont().SetPixelsPerInch(PrinterDpi);
  }
  TColor Pixel(int x, int y) { return ::GetPixel(Bmp.GetCanvas().GetHandle(), x, y); }
  bool DarkRow(int y) {
    for (int x = 0; x < Bmp.GetWidth(); x += 1)
      if ((Pixel(x, y) & 0xFF) < 128) return true;
    return false;
  }
  TBitmap Bmp;
};

class PageDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 9; ++i) F.Doc().AddNL(L"Wide Word " + std::to_wstring(i), 0, 0);
    D = &F.Paginate(0);
    H = D->DrawItems->Get(0)->Height;
    D->PageHeight = H * 3 + H / 2;
    D->FormatPages(true);
    ASSERT_EQ(D->GetPageCount(), 3);
  }
  TPrintFixture F;
  TTestPtData* D = nullptr;
  int32_t H = 0;
};

// Every inked row of a page lies in a line of that page, shifted up by the page's start, and
// every line of the page leaves ink.
TEST_F(PageDraw, TextLandsOnItsLinesShiftedByThePageStart) {
  for (int32_t page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    TPageBitmap bmp(600, D->PageHeight);
    D->DrawPage(page, page, bmp.Bmp.GetCanvas(), false, false);
    int32_t s = -1, e = -1, part = -1;
    D->GetDrawItemsRange(page, s, e, part);
    const int32_t offsetY = D->GetDrawOffsetY(page, page);
    std::vector<bool> inLine(static_cast<size_t>(D->PageHeight), false);
    for (int32_t n = s; n <= e; ++n) {
      const TLMDrawLineInfo* d = D->DrawItems->Get(n);
      bool inked = false;
      for (int y = d->Top - offsetY; y < d->Top + d->Height - offsetY; ++y) {
        ASSERT_GE(y, 0);
        ASSERT_LT(y, D->PageHeight);
        inLine[static_cast<size_t>(y)] = true;
        inked = inked || bmp.DarkRow(y);
      }
      EXPECT_TRUE(inked) << "draw item " << n;
    }
    for (int y = 0; y < D->PageHeight; y += 3) {
      if (!inLine[static_cast<size_t>(y)]) {
        EXPECT_FALSE(bmp.DarkRow(y)) << "row " << y;
      }
    }
    EXPECT_EQ(D->FDrawItem, nullptr);
    EXPECT_EQ(D->FBackgroundBmp, nullptr);
  }
}

TEST_F(PageDraw, ThePageBackgroundFollowsTheColourMode) {
  F.PrintViewer.SetColor(0x00C08040);
  const struct {
    TLMColorMode mode;
    TColor expected;
  } cases[] = {{lmcmColor, 0x00C08040},
               {lmcmBlackAndWhite, 0xFFFFFF},
               {lmcmBlackOnWhite, 0xFFFFFF},
               {lmcmGrayScale, ColorToGray(0x00C08040)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    D->ColorMode = c.mode;
    TPageBitmap bmp(600, D->PageHeight);
    bmp.Bmp.GetCanvas().GetBrush().SetColor(0x000000FF);
    bmp.Bmp.GetCanvas().FillRect(Rect(0, 0, 600, D->PageHeight));
    D->DrawPage(2, 2, bmp.Bmp.GetCanvas(), false, false);
    EXPECT_EQ(bmp.Pixel(590, 2), c.expected);
  }
}

TEST_F(PageDraw, ItemsBeforeThePrintedRangeAreSkippedWithTheirBackground) {
  F.PrintViewer.SetColor(0x00C08040);
  D->ColorMode = lmcmColor;
  D->MinItemNo = 4;  // page 2 holds items 3..5
  TPageBitmap bmp(600, D->PageHeight);
  D->DrawPage(2, 2, bmp.Bmp.GetCanvas(), false, false);
  EXPECT_EQ(D->BeforeCalls, 1);
  EXPECT_FALSE(D->FirstPrintable);
  EXPECT_TRUE(D->LastPrintable);
  EXPECT_EQ(bmp.Pixel(590, 2), 0xFFFFFF) << "no page background";
  const TLMDrawLineInfo* first = D->DrawItems->Get(3);
  bool inked = false;
  const int32_t offsetY = D->GetDrawOffsetY(2, 2);
  for (int y = first->Top - offsetY; y < first->Top + first->Height - offsetY; ++y)
    if (y >= 0 && y < D->PageHeight && bmp.DarkRow(y)) inked = true;
  EXPECT_FALSE(inked) << "item 3 is not printed";
}

TEST_F(PageDraw, APageThatDoesNotExistDrawsOnlyItsHooks) {
  TPageBitmap bmp(100, 100);
  D->DrawPage(7, 7, bmp.Bmp.GetCanvas(), false, false);
  EXPECT_EQ(D->BeforeCalls, 1);
  EXPECT_EQ(D->AfterCalls, 1);
  EXPECT_FALSE(bmp.DarkRow(10));
}

TEST(PageDrawCheckpoints, ReportedAlwaysAndMarkedOnlyWhenShown) {
  TPrintFixture f;
  f.Doc().AddNL(L"Before", 0, 0);
  f.Doc().AddNamedCheckpointExTag(L"mark", false, {});
  f.Doc().AddNL(L"After", 0, 0);
  TTestPtData& d = f.Paginate(100000);
  const TLMDrawLineInfo* line = d.DrawItems->Get(1);
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    TLMOptions options = f.PrintViewer.GetOptions();
    if (shown)
      options.Include(lmoShowCheckpoints);
    else
      options.Exclude(lmoShowCheckpoints);
    f.PrintViewer.SetOptions(options);
    d.Checkpoints.clear();
    TPageBitmap bmp(1200, line->Top + line->Height + 20);
    d.DrawPage(1, 1, bmp.Bmp.GetCanvas(), false, false);
    ASSERT_EQ(d.Checkpoints.size(), 1u);
    EXPECT_EQ(d.Checkpoints[0].X, line->Left);
    EXPECT_EQ(d.Checkpoints[0].Y, line->Top);
    // The mark's dotted line crosses the page right of the text.
    bool marked = false;
    for (int y = line->Top - 2; y <= line->Top + 2; ++y)
      for (int x = 900; x < 1200; ++x)
        if ((bmp.Pixel(x, y) & 0xFF) < 200) marked = true;
    EXPECT_EQ(marked, shown);
  }
}

TEST(PageDrawFailure, NoStyleSheetRaisesBeforeAnythingIsDrawn) {
  TPrintFixture f;
  f.AddParagraph(2);
  TTestPtData& d = f.Paginate(100000);
  TLumetra bare(nullptr);
  TTestPtData noStyle(&bare, &f.Doc());
  TPageBitmap bmp(50, 50);
  try {
    noStyle.DrawPage(1, 1, bmp.Bmp.GetCanvas(), false, false);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), L"Style of printable TLumetra component is not assigned");
  }
  EXPECT_EQ(noStyle.BeforeCalls, 0);
  (void)d;
}

// A picture that fails while printing into the work bitmap.
class TFailingPicture : public TLMGraphicItemInfo {
 public:
  using TLMGraphicItemInfo::TLMGraphicItemInfo;
  bool PrintToBitmap(TBitmap*, bool, TLMScroller*, TLMDrawLineInfo*, int32_t,
                     TLMColorMode) override {
    LockCountSeen = Canvas ? Canvas->GetLockCount() : -1;
    throw std::runtime_error("printing failed");
  }
  TCanvas* Canvas = nullptr;
  int LockCountSeen = 0;
};

TEST(PageDrawFailure, AFailingItemLeavesTheCanvasUnlockedAndNothingHeld) {
  TPrintFixture f;
  f.AddParagraph(1);
  auto* bmp = new TBitmap;
  bmp->SetSize(20, 20);
  auto* pic = new TFailingPicture(&f.Doc());
  pic->StyleNo = -3;
  pic->Image = bmp;
  pic->Spacing = 0;
  f.Doc().AddItem(L"", pic);
  TTestPtData& d = f.Paginate(100000);
  TPageBitmap page(600, 400);
  pic->Canvas = &page.Bmp.GetCanvas();
  EXPECT_THROW(d.DrawPage(1, 1, page.Bmp.GetCanvas(), false, false), std::runtime_error);
  EXPECT_EQ(pic->LockCountSeen, 1) << "locked while printing";
  EXPECT_EQ(page.Bmp.GetCanvas().GetLockCount(), 0);
  EXPECT_EQ(d.FDrawItem, nullptr);
  EXPECT_EQ(d.FBackgroundBmp, nullptr);
}

}  // namespace
}  // namespace lectara::pagetest

namespace lectara::pagetest {
namespace {

// Rows [From, To) of the bitmap with ink in a column that only the picture reaches.
int DarkRows(TPageBitmap& bmp, int from, int to) {
  int n = 0;
  for (int y = std::max(0, from); y < to && y < bmp.Bmp.GetHeight(); ++y)
    if ((bmp.Pixel(230, y) & 0xFF) < 128) ++n;
  return n;
}

// A black picture split over three pages: each page shows its part from the page top (or
// below the line before it), and what follows the last part is drawn relative to that part.
TEST(PageDrawSplit, EachPageShowsItsPartOfAPicture) {
  TPrintFixture f;
  f.AddParagraph(1);
  TLMGraphicItemInfo* pic = f.AddPicture(480, 20);
  TBitmap& image = static_cast<TBitmap&>(*pic->Image);
  image.GetCanvas().GetBrush().SetStyle(TBrushStyle::bsSolid);
  image.GetCanvas().GetBrush().SetColor(0);
  image.GetCanvas().FillRect(Rect(0, 0, image.GetWidth(), image.GetHeight()));
  f.AddParagraph(1);
  TTestPtData& d = f.Paginate(0);
  d.PageHeight = 1000 + d.DrawItems->Get(0)->Height;
  d.FormatPages(true);
  ASSERT_EQ(PageStarts(d), "0/0 1/2 1/3");
  auto* multi = dynamic_cast<TLMMultiDrawItemInfo*>(d.DrawItems->Get(1));
  ASSERT_NE(multi, nullptr);
  ASSERT_EQ(multi->PartCount(), 3);
  const TLMDrawLineInfo* line = d.DrawItems->Get(0);
  const TLMDrawLineInfo* after = d.DrawItems->Get(2);
  const auto part = [&](int k) { return multi->GetPart(k)->Height; };

  TPageBitmap p1(1200, d.PageHeight);
  d.DrawPage(1, 1, p1.Bmp.GetCanvas(), false, false);
  const int32_t picTop1 = d.DrawItems->Get(1)->Top - d.GetDrawOffsetY(1, 1);
  EXPECT_EQ(DarkRows(p1, 0, picTop1), 0);
  EXPECT_NEAR(DarkRows(p1, picTop1, d.PageHeight), part(0), 2) << "page 1 ends with part 1";

  TPageBitmap p2(1200, d.PageHeight);
  d.DrawPage(2, 2, p2.Bmp.GetCanvas(), false, false);
  EXPECT_NEAR(DarkRows(p2, 0, d.PageHeight), part(1), 2);

  TPageBitmap p3(1200, d.PageHeight);
  d.DrawPage(3, 3, p3.Bmp.GetCanvas(), false, false);
  EXPECT_NEAR(DarkRows(p3, 0, part(2) + 2), part(2), 2);
  // The line after the picture is drawn below the last part, not at its document place.
  const int32_t lineTop = after->Top - d.GetDrawOffsetY2(3, 3);
  EXPECT_NEAR(lineTop, part(2), line->Height);
  bool inked = false;
  for (int y = lineTop; y < lineTop + after->Height; ++y) inked = inked || p3.DarkRow(y);
  EXPECT_TRUE(inked);

  // The continuation pages tell the viewer where in the picture they begin.
  int32_t item = -1, offs = -1, extra = -1;
  d.GetFirstItemOnPageEx(3, item, offs, extra);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(offs, 0);
  EXPECT_EQ(extra, static_cast<TLMImagePrintPart*>(multi->GetPart(2))->ImgTop);
}

}  // namespace
}  // namespace lectara::pagetest

namespace lectara::pagetest {
namespace {

// A picture printed through a bitmap that prints nothing itself and answers the width asked.
class TSizedPicture : public TLMGraphicItemInfo {
 public:
  using TLMGraphicItemInfo::TLMGraphicItemInfo;
  int32_t GetImageWidth(TLMStyle* Style) override {
    return SetWidth ? Width : TLMGraphicItemInfo::GetImageWidth(Style);
  }
  bool PrintToBitmap(TBitmap* Bkgnd, bool, TLMScroller*, TLMDrawLineInfo*, int32_t,
                     TLMColorMode) override {
    ++Calls;
    Seen = Bkgnd ? ::GetPixel(Bkgnd->GetCanvas().GetHandle(), 1, 1) : 0;
    return true;
  }
  bool SetWidth = false;
  int32_t Width = 0;
  int Calls = 0;
  TColor Seen = 0;
};

TSizedPicture* AddSizedPicture(TPrintFixture& f, int32_t paraNo) {
  auto* bmp = new TBitmap;
  bmp->SetSize(20, 20);
  auto* pic = new TSizedPicture(&f.Doc());
  pic->StyleNo = -3;
  pic->Image = bmp;
  pic->Spacing = 0;
  pic->ParaNo = paraNo;
  f.Doc().AddItem(L"", pic);
  return pic;
}

TEST(PageDrawBitmaps, APicturePrintsOverItsParagraphsBackground) {
  TPrintFixture f;
  TParaInfo* green = f.Style->GetParaStyles().Add();
  green->GetBackground().SetColor(0x0000C000);
  TSizedPicture* pic = AddSizedPicture(f, f.Style->GetParaStyles().Count() - 1);
  TTestPtData& d = f.Paginate(100000);
  TPageBitmap page(600, 400);
  d.DrawPage(1, 1, page.Bmp.GetCanvas(), false, false);
  ASSERT_EQ(pic->Calls, 1);
  EXPECT_EQ(pic->Seen, 0x0000C000);
  const TLMDrawLineInfo* di = d.DrawItems->Get(0);
  EXPECT_EQ(page.Pixel(di->Left + 10, di->Top + 10), 0x0000C000);
}

// Sizes no bitmap can have are not drawn (and never allocated).
TEST(PageDrawBitmaps, AnItemOfAnImpossibleBitmapSizeIsNotDrawn) {
  for (int32_t width : {0, -5, 40000}) {
    SCOPED_TRACE(width);
    TPrintFixture f;
    TSizedPicture* pic = AddSizedPicture(f, 0);
    TTestPtData& d = f.Paginate(100000);
    pic->SetWidth = true;
    pic->Width = width;
    TPageBitmap page(100, 100);
    d.DrawPage(1, 1, page.Bmp.GetCanvas(), false, false);
    EXPECT_EQ(pic->Calls, 0);
    EXPECT_EQ(d.AfterCalls, 1);
  }
}

}  // namespace
}  // namespace lectara::pagetest

namespace lectara::pagetest {
namespace {

// A paragraph's back colour fills its lines across the text width, shifted by the page start;
// the paragraph before it keeps the page's white.
TEST(PageDrawParagraphs, AParagraphsBackFillsItsLinesOnItsPage) {
  TPrintFixture f;
  TParaInfo* shaded = f.Style->GetParaStyles().Add();
  shaded->GetBackground().SetColor(0x0000C000);
  const int32_t shadedNo = f.Style->GetParaStyles().Count() - 1;
  for (int i = 0; i < 4; ++i) f.AddParagraph(1);
  f.AddParagraph(2, shadedNo);  // lines 4 and 5
  TTestPtData& d = f.Paginate(0);
  const int32_t h = d.DrawItems->Get(0)->Height;
  d.PageHeight = h * 3 + 1;
  d.FormatPages(true);
  ASSERT_EQ(PageStarts(d), "0/0 3/0");
  TPageBitmap page(1200, d.PageHeight + 20);
  d.DrawPage(2, 2, page.Bmp.GetCanvas(), false, false);
  const int32_t offsetY = d.GetDrawOffsetY(2, 2);
  const TLMDrawLineInfo* plain = d.DrawItems->Get(3);
  const TLMDrawLineInfo* first = d.DrawItems->Get(4);
  const TLMDrawLineInfo* last = d.DrawItems->Get(5);
  EXPECT_EQ(page.Pixel(1000, plain->Top - offsetY + h / 2), 0xFFFFFF);
  EXPECT_EQ(page.Pixel(1000, first->Top - offsetY + h / 2), 0x0000C000);
  EXPECT_EQ(page.Pixel(1000, last->Top - offsetY + h / 2), 0x0000C000);
  EXPECT_EQ(page.Pixel(1000, last->Top + last->Height - offsetY + 5), 0xFFFFFF);
}

}  // namespace
}  // namespace lectara::pagetest

namespace lectara::pagetest {
namespace {

// Small shaded text followed on its line by 40-point text: with line backgrounds the shading
// reaches from the line's top to its bottom on paper, as on screen; by items it keeps the
// small text's own height.
TEST(PageDrawTextBackgrounds, ALineBackgroundSpansTheWholeLine) {
  for (const TLMTextBackgroundKind kind : {lmtbkItems, lmtbkLines}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TPrintFixture f;
    f.Style->SetTextBackgroundKind(kind);
    TFontInfos& fonts = f.Style->GetTextStyles();
    fonts.Add()->SetBackColor(0x0000C000);
    const int32_t shadedNo = fonts.Count() - 1;
    fonts.Add()->SetSize(40);
    const int32_t bigNo = fonts.Count() - 1;
    fonts.Items(shadedNo)->SetUnicode(false);
    fonts.Items(bigNo)->SetUnicode(false);
    f.Doc().AddNL(L"small", shadedNo, 0);
    f.Doc().AddNL(L"BIG", bigNo, -1);
    TTestPtData& d = f.Paginate(5000);
    ASSERT_EQ(d.DrawItems->Count(), 2);
    const TLMDrawLineInfo* small = d.DrawItems->Get(0);
    const TLMDrawLineInfo* big = d.DrawItems->Get(1);
    ASSERT_FALSE(big->FromNewLine);
    ASSERT_LT(big->Top + 20, small->Top) << "the small text sits on the big text's baseline";
    TPageBitmap page(1200, big->Top + big->Height + 40);
    d.DrawPage(1, 1, page.Bmp.GetCanvas(), false, false);
    const int32_t offsetY = d.GetDrawOffsetY(1, 1);
    const int32_t x = d.GetPrintableAreaLeft(1) + small->Left + small->Width / 2;
    const TColor above = page.Pixel(x, (big->Top + small->Top) / 2 - offsetY);
    const TColor lineTop = page.Pixel(x, big->Top + 1 - offsetY);
    EXPECT_EQ(above, kind == lmtbkLines ? 0x0000C000 : 0xFFFFFF);
    EXPECT_EQ(lineTop, kind == lmtbkLines ? 0x0000C000 : 0xFFFFFF);
    // Nothing of the big text's line is shaded beyond the small run.
    EXPECT_EQ(page.Pixel(big->Left + big->Width + 20 + d.GetPrintableAreaLeft(1),
                         big->Top + 1 - offsetY),
              0xFFFFFF);
  }
}

}  // namespace
}  // namespace lectara::pagetest
