// A print job on the printer stand-in: margins in printer pixels, headers and footers for
// normal, first and even pages, clipping, the print loops with copies and collation, and the
// life of the job.
#include <algorithm>

#include "PrintJobTestHelpers.h"
#include "common/GdiObjects.h"

namespace lectara::jobtest {
namespace {

// Runs a print job from pagination to the recorded sheets and checks both the numbers it keeps and
// what is drawn. A test fills the source document through AddPages, sets margins, headers or
// events, and calls PaginateJob before it prints or draws. Print, PrintPages and ContinuousPrint
// then send pages to the recording device, whose Pages hold one metafile a sheet and whose Calls
// hold the device calls in order. PrintedPages and NewPages read those two lists back, so a test
// that prints twice clears them in between. GI counts the printer canvases made and can play a
// missing printer.
class PrintJob : public ::testing::Test, public TJobFixture {
 protected:
  // Lines enough for Pages pages (each page break starts a page).
  void AddPages(int pages, int linesPerPage = 2) {
    // The page count holds only while linesPerPage lines fit on one page; more would spill over
    // and add pages of their own.
    for (int p = 1; p <= pages; ++p)
      for (int l = 1; l <= linesPerPage; ++l) {
        Doc().AddNL(L"P" + std::to_wstring(p) + L"L" + std::to_wstring(l), 0, 0);
        // AddNL appends, so the last item is the line just added. Page 1 gets no break because the
        // document starts on it: 3 pages carry 2 breaks.
        if (l == 1 && p > 1) Doc().GetItem(Doc().GetItemCount() - 1)->SetPageBreakBefore(true);
      }
  }
  // The page each recorded page shows, by its first line "P<n>L1" (0 when none).
  std::vector<int> PrintedPages() {
    std::vector<int> out;
    for (size_t i = 0; i < Device->Pages.size(); ++i) {
      int shown = 0;
      // A first line is "P", the number and "L1", so the number is the text less three characters:
      // "P12L1" has 5, and substr(1, 2) gives 12. "P1L2" fails on its ending and "HEAD" on its
      // first letter. If several texts match, the last one wins.
      for (const std::wstring& t : TextsOf(Page(i)))
        if (t.size() >= 4 && t[0] == L'P' && t.substr(t.size() - 2) == L"L1")
          shown = std::stoi(t.substr(1, t.size() - 3));
      out.push_back(shown);
    }
    return out;
  }
  // The device gets NextPage between sheets and not before the first, so n sheets give n - 1
  // calls.
  size_t NewPages() const {
    return static_cast<size_t>(std::count(Device->Calls.begin(), Device->Calls.end(), "NextPage"));
  }
};

TEST_F(PrintJob, MarginsAreMeasuredFromThePrintableArea) {
  AddPages(1);
  ASSERT_EQ(Job->PaginateJob(), 1);
  // Margins are kept from the printable area, not from the paper edge: 20 mm at 600 dpi is 472
  // pixels, less the 118 the printer cannot reach, gives 354. The text is then 4725 - 708 = 4017
  // wide and 6780 - 708 = 6072 high.
  const int32_t m = Mm(20) - Phys;
  EXPECT_EQ(Mm(20) - Phys, 354);
  EXPECT_EQ(Data().PhysM, Rect(Phys, Phys, Phys, Phys));
  EXPECT_EQ(Data().TmpMNormal, Rect(m, m, m, m));
  EXPECT_EQ(Job->GetWidth(), PageWidth - 2 * m);
  EXPECT_EQ(Data().ContentHeightNormal, PageHeight - 2 * m);
  EXPECT_EQ(Data().GetPrintableAreaLeft(1), m);
  EXPECT_EQ(Data().PrnSad.ppiyDevice, Dpi);
  EXPECT_EQ(Data().PrinterCanvas(), nullptr) << "released after pagination";
}

struct TMarginCase {
  double Left, Top;
  TLMFixMarginsMode Mode;
  TRect Expected;
};

TEST_F(PrintJob, MarginsInsideTheUnprintableBorder) {
  const int32_t m = Mm(20) - Phys;
  const int32_t under = Mm(2) - Phys;  // 2 mm where the printer starts at 5 mm: -71
  // lmfmmAutoCorrect lifts the -71 to 0 and takes the same 71 off the opposite side, 354 - 71 =
  // 283, so the text block is shifted and not narrowed; lmfmmIgnore keeps the -71. With a 2 mm
  // left margin both leave a width of 4725 - 283 = 4442.
  const TMarginCase cases[] = {
      {2, 20, lmfmmAutoCorrect, Rect(0, m, m + under, m)},
      {2, 20, lmfmmIgnore, Rect(under, m, m, m)},
      {20, 2, lmfmmAutoCorrect, Rect(m, 0, m, m + under)},
      {20, 2, lmfmmIgnore, Rect(m, under, m, m)},
  };
  AddPages(1);
  for (const TMarginCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Left << " " << c.Top << " " << int(c.Mode));
    // The job is reused from case to case, so both margins are set each time; otherwise the 2 mm
    // of an earlier case would stay.
    Job->FMargins->SetLeft(c.Left);
    Job->FMargins->SetTop(c.Top);
    Job->Job.FixMarginsMode = c.Mode;
    ASSERT_EQ(Job->PaginateJob(), 1);
    EXPECT_EQ(Data().TmpMNormal, c.Expected);
    // The text keeps its width either way.
    EXPECT_EQ(Job->GetWidth(), PageWidth - (c.Expected.Left + c.Expected.Right));
    EXPECT_EQ(Job->GetWidth(), PageWidth - m - (c.Left == 2 ? under : m));
  }
}

TEST_F(PrintJob, ATallHeaderPushesTheTextBelowIt) {
  AddPages(1);
  std::vector<std::wstring> lines;
  for (int i = 1; i <= 8; ++i) lines.push_back(L"Head" + std::to_wstring(i));
  Data().SetHeaderOrFooter(HeaderDoc(lines), lmhftNormal, true);
  ASSERT_EQ(Job->PaginateJob(), 1);
  TLMHeaderFooterLMData& header = *Data().Header;
  EXPECT_EQ(header.Top, Mm(10) - Phys);
  // The header has to end below the 354 of the plain margin, or it would push nothing and the
  // checks that follow would prove little.
  ASSERT_GT(header.Top + header.DocumentHeight, Mm(20) - Phys) << "the header must be tall";
  EXPECT_EQ(Data().TmpMNormal.Top, header.Top + header.DocumentHeight);
  EXPECT_EQ(Data().ContentHeightNormal,
            PageHeight - Data().TmpMNormal.Top - Data().TmpMNormal.Bottom);
  Job->Print(L"Header", 1, false);
  const auto recs = RecordsOf(Page(0));
  const TRec* head = FindText(recs, L"Head8");
  const TRec* line = FindText(recs, L"P1L1");
  ASSERT_TRUE(head && line);
  EXPECT_LT(head->Pt.y, Data().TmpMNormal.Top);
  EXPECT_GE(line->Pt.y, Data().TmpMNormal.Top);
  EXPECT_EQ(line->Pt.x, Data().TmpMNormal.Left);
  EXPECT_LT(IndexOfText(recs, L"Head1"), IndexOfText(recs, L"P1L1")) << "header before text";
}

TEST_F(PrintJob, ATallFooterPushesTheBottomUp) {
  AddPages(1);
  std::vector<std::wstring> lines;
  for (int i = 1; i <= 8; ++i) lines.push_back(L"Foot" + std::to_wstring(i));
  Data().SetHeaderOrFooter(HeaderDoc(lines), lmhftNormal, false);
  ASSERT_EQ(Job->PaginateJob(), 1);
  TLMHeaderFooterLMData& footer = *Data().Footer;
  // The footer is measured from the bottom: 10 mm is 236 pixels, less the unprintable 118, plus
  // its own height. The same h places the footer's top and becomes the bottom margin, so the text
  // area ends where the footer begins.
  const int32_t h = Mm(10) - Phys + footer.DocumentHeight;
  ASSERT_GT(h, Mm(20) - Phys);
  EXPECT_EQ(footer.Top, PageHeight - h);
  EXPECT_EQ(Data().TmpMNormal.Bottom, h);
  Job->Print(L"Footer", 1, false);
  const auto recs = RecordsOf(Page(0));
  const TRec* foot = FindText(recs, L"Foot1");
  ASSERT_NE(foot, nullptr);
  EXPECT_GE(foot->Pt.y, footer.Top);
}

TEST_F(PrintJob, TitlePageWithOnlyTheNormalHeaderHasNoHeader) {
  AddPages(2);
  // A title page does not fall back on the normal header, so page 1 keeps the plain top margin of
  // 354 and HEAD first appears on page 2.
  Job->FTitlePage = true;
  Data().SetHeaderOrFooter(HeaderDoc({L"HEAD"}), lmhftNormal, true);
  ASSERT_EQ(Job->PaginateJob(), 2);
  Job->Print(L"Title", 1, false);
  ASSERT_EQ(Device->Pages.size(), 2u);
  EXPECT_EQ(IndexOfText(RecordsOf(Page(0)), L"HEAD"), -1);
  EXPECT_GE(IndexOfText(RecordsOf(Page(1)), L"HEAD"), 0);
  EXPECT_EQ(Data().TmpMFirstPage.Top, Mm(20) - Phys) << "no header pushes page 1";
}

TEST_F(PrintJob, FacingPagesWithMirrorMarginsSwapTheSidesOfEvenPages) {
  AddPages(3);
  Job->FFacingPages = true;
  Job->FMirrorMargins = true;
  Job->FMargins->SetLeft(30);
  Job->FMargins->SetRight(10);
  Data().SetHeaderOrFooter(HeaderDoc({L"ODD"}), lmhftNormal, true);
  Data().SetHeaderOrFooter(HeaderDoc({L"EVEN"}), lmhftEvenPages, true);
  ASSERT_EQ(Job->PaginateJob(), 3);
  Job->Print(L"Facing", 1, false);
  ASSERT_EQ(Device->Pages.size(), 3u);
  // Mirroring puts the right margin on the left of page 2: 10 mm is 236 pixels, less 118, so its
  // text starts at x = 118. Pages 1 and 3 keep the 30 mm, less the same 118.
  const int32_t odd = Mm(30) - Phys, even = Mm(10) - Phys;
  const std::wstring firsts[] = {L"P1L1", L"P2L1", L"P3L1"};
  // p counts from 0, so p == 1 is page 2, the only even page of the three.
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p + 1);
    const auto recs = RecordsOf(Page(static_cast<size_t>(p)));
    const TRec* line = FindText(recs, firsts[p]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Pt.x, p == 1 ? even : odd) << "from the paper edge: 30 mm odd, 10 mm even";
    EXPECT_EQ(IndexOfText(recs, L"EVEN") >= 0, p == 1);
    EXPECT_EQ(IndexOfText(recs, L"ODD") >= 0, p != 1);
    const TRec* head = FindText(recs, p == 1 ? L"EVEN" : L"ODD");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Pt.x, line->Pt.x) << "the header follows the page's text area";
  }
}

TEST_F(PrintJob, ClipMarginsClipsTheMainTextOnly) {
  AddPages(1);
  Data().SetHeaderOrFooter(HeaderDoc({L"HEAD"}), lmhftNormal, true);
  Job->Job.ClipMargins = true;
  ASSERT_EQ(Job->PaginateJob(), 1);
  Job->Print(L"Clip", 1, false);
  const auto recs = RecordsOf(Page(0));
  int clip = -1, restore = -1;
  // Takes the first intersect record and the last region selection after it, so that the pair
  // encloses what is drawn while clipped. The header must come before the pair and the text inside
  // it.
  for (size_t i = 0; i < recs.size(); ++i) {
    if (recs[i].Type == EMR_INTERSECTCLIPRECT && clip < 0) clip = static_cast<int>(i);
    if (recs[i].Type == EMR_EXTSELECTCLIPRGN && clip >= 0) restore = static_cast<int>(i);
  }
  const int head = IndexOfText(recs, L"HEAD"), text = IndexOfText(recs, L"P1L1");
  ASSERT_GE(clip, 0);
  ASSERT_GE(restore, 0);
  EXPECT_LT(head, clip);
  EXPECT_LT(clip, text);
  EXPECT_LT(text, restore);
  EXPECT_EQ(Data().Rgn, nullptr);
}

// A page whose drawing raises leaves the canvas unclipped and the saved region freed.
TEST_F(PrintJob, AClipRegionIsNotLeftBehindWhenDrawingRaises) {
  AddPages(1);
  Job->Job.ClipMargins = true;
  ASSERT_EQ(Job->PaginateJob(), 1);
  TBitmap bmp;
  bmp.SetSize(100, 100);
  // Objects that a first drawing creates and keeps become part of the baseline this way and are
  // not counted as left behind.
  Job->DrawPage(1, bmp.GetCanvas(), true, false);
  const size_t before = test::GdiObjectCount();
  Job->Job.OnPagePostpaint = [](TObject*, int32_t, TCanvas&, bool, const TRect&, const TRect&) {
    throw Exception(L"postpaint");
  };
  // The probe is made after the baseline and deleted before the last count, so it does not upset
  // the comparison.
  HRGN probe = ::CreateRectRgn(0, 0, 1, 1);
  EXPECT_THROW(Job->DrawPage(1, bmp.GetCanvas(), true, false), Exception);
  // GetClipRgn answers 0 when the canvas has no clip region and 1 when it has one, which it would
  // copy into the probe.
  EXPECT_EQ(::GetClipRgn(bmp.GetCanvas().GetHandle(), probe), 0) << "no clip region left";
  ::DeleteObject(probe);
  EXPECT_EQ(Data().Rgn, nullptr);
  EXPECT_EQ(Data().PrinterCanvas(), nullptr);
  EXPECT_EQ(test::GdiObjectCount(), before);
}

TEST_F(PrintJob, CopiesAndCollation) {
  AddPages(2);
  ASSERT_EQ(Job->PaginateJob(), 2);
  // A count other than 1 shows that the job sets the printer to single copies while it runs. Left
  // at 5, the two copies made by repeating pages would come out as ten.
  Device->Copies = 5;
  Job->PrintPages(1, 2, L"Collated", 2, true);
  EXPECT_EQ(PrintedPages(), (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(NewPages(), 3u);
  EXPECT_EQ(Device->CopiesAtStart.back(), 1) << "copies are made by repeating pages";
  EXPECT_EQ(Device->Copies, 5) << "the printer's copy count comes back";
  EXPECT_EQ(Device->Titles.back(), L"Collated");
  // Drops the sheets and calls of the first run, so that the counts below speak of the uncollated
  // run alone: four sheets and three page changes again.
  Device->Pages.clear();
  Device->Calls.clear();
  Job->PrintPages(1, 2, L"Uncollated", 2, false);
  EXPECT_EQ(PrintedPages(), (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(NewPages(), 3u);
}

// A page drawn without the job's canvas makes a printer canvas for its measuring; the pages of
// one job share one (a printer context per page made each page cost the driver's set-up).
TEST_F(PrintJob, ThePagesOfAJobShareOnePrinterCanvas) {
  AddPages(6);
  ASSERT_EQ(Job->PaginateJob(), 6);
  for (const bool continuous : {false, true}) {
    SCOPED_TRACE(continuous ? "continuous" : "print");
    Device->Pages.clear();
    const int made = GI->Made;
    if (continuous) {
      // ContinuousPrint neither opens nor closes a printer job, so the caller has to do both
      // around it.
      Printer().BeginDoc();
      Job->ContinuousPrint();
      Printer().EndDoc();
    } else {
      Job->Print(L"Shared", 1, false);
    }
    EXPECT_EQ(PrintedPages(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_LE(GI->Made - made, 1);
    EXPECT_EQ(Data().PrinterCanvas(), nullptr);
  }
  // Drawing a page outside a job still makes and frees a canvas of its own.
  const int made = GI->Made;
  TBitmap bmp(100, 100, TPixelFormat::pf24bit);
  Job->DrawPage(2, bmp.GetCanvas(), true, false);
  EXPECT_EQ(GI->Made - made, 1);
  EXPECT_EQ(Data().PrinterCanvas(), nullptr);
}

TEST_F(PrintJob, PageRangesAreClampedToThePrintablePages) {
  AddPages(5);
  ASSERT_EQ(Job->PaginateJob(), 5);
  std::vector<std::pair<int32_t, TLMPrintingStep>> events;
  Job->Job.OnSendingToPrinter = [&](TObject* sender, int32_t page, TLMPrintingStep step) {
    EXPECT_EQ(sender, Job.get());
    events.push_back({page, step});
  };
  // The end is cut from 9 to 5. Four pages give six events: lmpsStarting, one lmpsProceeding for
  // each page from 2 to 5, and lmpsFinished; the first and the last carry page 0.
  Job->PrintPages(2, 9, L"Range", 1, true);
  EXPECT_EQ(PrintedPages(), (std::vector<int>{2, 3, 4, 5}));
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events.front(), std::make_pair(0, lmpsStarting));
  EXPECT_EQ(events[1], std::make_pair(2, lmpsProceeding));
  EXPECT_EQ(events.back(), std::make_pair(0, lmpsFinished));
  events.clear();
  Device->Calls.clear();
  // Page 7 lies past the fifth, so nothing is left of the range and not even lmpsStarting is
  // raised, unlike the calls without copies below.
  Job->PrintPages(7, 9, L"Nothing", 1, true);
  EXPECT_TRUE(events.empty()) << "an empty range raises nothing";
  // A range with no copies is a job with no pages: it starts and finishes, and prints no sheet.
  Job->PrintPages(1, 5, L"No copies", 0, true);
  Job->PrintPages(1, 5, L"Negative copies", -3, false);
  const std::pair<int32_t, TLMPrintingStep> started{0, lmpsStarting}, finished{0, lmpsFinished};
  EXPECT_EQ(events, (std::vector<std::pair<int32_t, TLMPrintingStep>>{started, finished,
                                                                       started, finished}));
  EXPECT_TRUE(Device->Calls.empty()) << "no job is started";
}

TEST_F(PrintJob, AnExceptionWhilePrintingEndsTheJob) {
  AddPages(3);
  ASSERT_EQ(Job->PaginateJob(), 3);
  Device->Copies = 4;
  std::vector<TLMPrintingStep> steps;
  Job->Job.OnSendingToPrinter = [&](TObject*, int32_t, TLMPrintingStep step) {
    steps.push_back(step);
  };
  Job->Job.OnPagePrepaint = [](TObject*, int32_t page, TCanvas&, bool, const TRect&, const TRect&) {
    if (page == 2) throw Exception(L"page 2");
  };
  EXPECT_THROW(Job->Print(L"Fails", 1, true), Exception);
  // The copy count is put back as the very last device call, after EndJob, although the exception
  // cuts the printing short.
  EXPECT_EQ(Device->Calls.back(), "SetCopies 4");
  EXPECT_NE(std::find(Device->Calls.begin(), Device->Calls.end(), "EndJob"), Device->Calls.end());
  EXPECT_FALSE(Printer().Printing());
  EXPECT_EQ(Device->Copies, 4);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), lmpsFinished);
  EXPECT_EQ(Data().PrinterCanvas(), nullptr);
}

TEST_F(PrintJob, ContinuousPrintAddsPagesToTheCallersJob) {
  AddPages(2);
  ASSERT_EQ(Job->PaginateJob(), 2);
  bool events = false;
  Job->Job.OnSendingToPrinter = [&](TObject*, int32_t, TLMPrintingStep) { events = true; };
  Printer().BeginDoc();
  ::TextOutW(Printer().GetCanvas().GetHandle(), 0, 0, L"Cover", 5);
  Printer().NewPage();
  // Prints into the open job without a page change before its first page or after its last, so the
  // caller's NewPage after the cover is needed. That call and the step from page 1 to page 2 make
  // the two NextPage entries. No SetCopies appears: the printer's copy count is left alone.
  Job->ContinuousPrint();
  Printer().EndDoc();
  EXPECT_FALSE(events);
  EXPECT_EQ(Device->Calls,
            (std::vector<std::string>{"StartJob", "NextPage", "NextPage", "EndJob"}));
  // The cover's text does not have the form P<n>L1 and so reads as 0.
  EXPECT_EQ(PrintedPages(), (std::vector<int>{0, 1, 2}));
}

TEST_F(PrintJob, FreeingTheJobLeavesTheSourcesItemsAlive) {
  AddPages(2);
  ASSERT_EQ(Job->PaginateJob(), 2);
  const int32_t count = Doc().GetItemCount();
  // The job works on items that belong to Source, so neither Clear nor its destructor may free
  // them. Doc() reaches Source directly and stays usable without a job.
  Job->Clear();
  EXPECT_EQ(Doc().GetItemCount(), count);
  Job.reset();
  ASSERT_EQ(Doc().GetItemCount(), count);
  EXPECT_EQ(Doc().GetItemText(0), L"P1L1");
  NewJob();
  EXPECT_EQ(Job->PaginateJob(), 2);
}

// No printer: no canvas, no pages, and nothing of the earlier pagination left to draw.
TEST_F(PrintJob, AFailedPaginationLeavesNoPages) {
  AddPages(2);
  // Gives the first pagination endnote data that the failed one must drop. The endnote may take a
  // page of its own, hence at least 2.
  Doc().AddItem(L"", new TLMEndnoteItemInfo(&Doc()));
  ASSERT_GE(Job->PaginateJob(), 2);
  // From here CreatePrinterCanvas throws EPrinter, which PaginateJob has to turn into 0 pages
  // instead of passing it on.
  GI->NoPrinter = true;
  EXPECT_EQ(Job->PaginateJob(), 0);
  EXPECT_FALSE(Job->IsDestinationReady());
  EXPECT_EQ(Job->PagesCount(), 0);
  EXPECT_EQ(Data().Pages->Count(), 0);
  EXPECT_EQ(Job->GetEndnotes(), nullptr);
  TBitmap bmp;
  bmp.SetSize(50, 50);
  Job->DrawPage(1, bmp.GetCanvas(), true, false);
  Job->Print(L"Nothing", 1, true);
  EXPECT_TRUE(Device->Calls.empty());
}

// Margins, headers and page sizes that leave no room paginate to no pages, quickly.
TEST_F(PrintJob, MarginsThatLeaveNoRoomGiveNoPages) {
  AddPages(3);
  // Job and Data() are read when a setup runs, not when the list is built, so each setup acts on
  // the job NewJob has just made and inherits no margins from the one before.
  const std::function<void()> setups[] = {
      [&] {
        // 150 and 100 mm together exceed the 210 mm width of A4, as 200 and 100 mm exceed its
        // height of 297 mm in the next setup.
        Job->FMargins->SetLeft(150);
        Job->FMargins->SetRight(100);
      },
      [&] {
        Job->FMargins->SetTop(200);
        Job->FMargins->SetBottom(100);
      },
      [&] { Job->FMargins->SetLeft(1e300); },
      [&] {
        // The two values cancel to 0 when added, so a check of their sum alone would let them
        // through.
        Job->FMargins->SetBottom(-1e300);
        Job->FMargins->SetTop(1e300);
      },
      [&] {
        Data().HeaderY = 1e12;
        Data().SetHeaderOrFooter(HeaderDoc({L"H"}), lmhftNormal, true);
      },
      [&] {
        Data().FooterY = 1e12;
        Data().SetHeaderOrFooter(HeaderDoc({L"F"}), lmhftNormal, false);
      },
      // A header taller than the page.
      [&] {
        // 200 lines pass the 6780 pixels of the page as soon as a line is 34 pixels high.
        std::vector<std::wstring> lines(200, L"Tall header");
        Data().SetHeaderOrFooter(HeaderDoc(lines), lmhftNormal, true);
      },
  };
  for (size_t i = 0; i < std::size(setups); ++i) {
    SCOPED_TRACE(i);
    NewJob();
    setups[i]();
    EXPECT_EQ(Job->PaginateJob(), 0);
    Job->Print(L"None", 1, true);
  }
  EXPECT_TRUE(Device->Calls.empty());
}

TEST_F(PrintJob, GdiObjectsComeBackAfterManyPaginationsAndDrawings) {
  AddPages(3);
  Data().SetHeaderOrFooter(HeaderDoc({L"HEAD"}), lmhftNormal, true);
  Doc().AddItem(L"", new TLMFootnoteItemInfo(&Doc()));
  TBitmap bmp;
  bmp.SetSize(200, 200);
  ASSERT_EQ(Job->PaginateJob(), 3);
  Job->DrawPage(1, bmp.GetCanvas(), true, false);
  // Taken after one full round, so that objects made once do not count. The last round has i = 99
  // and draws page 1, as the baseline did, so the two counts compare like with like; one object
  // lost per round would show as 100.
  const size_t before = test::GdiObjectCount();
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(Job->PaginateJob(), 3);
    Job->DrawPage(1 + i % 3, bmp.GetCanvas(), true, false);
  }
  EXPECT_EQ(test::GdiObjectCount(), before);
}

}  // namespace
}  // namespace lectara::jobtest
