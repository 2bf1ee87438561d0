// The print component: its defaults and units, pagination and its events, the page queries,
// printing through the recording printer, previews, streaming, and what a viewer takes from it
// (soft page breaks) and gives it (control images).
#include <cmath>
#include <stdexcept>

#include "PrintJobTestHelpers.h"
#include "platform/Classes.h"
#include "platform/Filer.h"
#include "platform/StdCtrls.h"

namespace lectara::jobtest {
namespace {

// Runs a TLMPrint over the fixture's source document and checks page counts, event order, recorded
// pages and preview pixels. Most tests build the source with AddPages, call FormatPages, and only
// then query, print or preview, because the page data comes from that pagination. Comp is assigned
// the shared Source, so changes to the document or to the item range are followed by a new
// FormatPages. Printed output is read from Device, which gathers pages over several jobs and so is
// cleared before a count.
class PrintComponent : public ::testing::Test, public TJobFixture {
 protected:
  PrintComponent() {
    Comp = std::make_unique<TLMPrint>();
    Comp->AssignSource(&Source);
  }
  // Destroys the component while the source assigned to it still exists.
  ~PrintComponent() override { Comp.reset(); }
  // Pages paragraphs, each starting a page.
  void AddPages(int pages) {
    // Item p - 1 ends up on page p, which the range and soft break tests rely on. The first
    // paragraph needs no break, since it starts page 1 anyway, and 0 pages adds nothing.
    for (int p = 1; p <= pages; ++p) {
      Doc().AddNL(L"Page" + std::to_wstring(p), 0, 0);
      if (p > 1) Doc().GetItem(Doc().GetItemCount() - 1)->SetPageBreakBefore(true);
    }
  }
  std::unique_ptr<TLMPrint> Comp;
};

// Pictures drawn on a page: records that copy a bitmap (not fills).
int CALLBACK CountPicture(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
  bool picture = r->iType == EMR_STRETCHDIBITS;
  // A BitBlt record without a source bitmap, as a pattern fill leaves, has a cbBmiSrc of 0 and is
  // not counted.
  if (r->iType == EMR_BITBLT) picture = reinterpret_cast<const EMRBITBLT*>(r)->cbBmiSrc > 0;
  if (r->iType == EMR_STRETCHBLT) picture = reinterpret_cast<const EMRSTRETCHBLT*>(r)->cbBmiSrc > 0;
  *reinterpret_cast<int*>(p) += picture;
  // A zero here would stop the enumeration at the first record.
  return 1;
}
int PicturesOn(HENHMETAFILE page) {
  int n = 0;
  ::EnumEnhMetaFile(nullptr, page, CountPicture, &n, nullptr);
  return n;
}

using TSteps = std::vector<std::pair<int32_t, TLMPrintingStep>>;

TEST_F(PrintComponent, Defaults) {
  TLMPrint p;
  EXPECT_EQ(p.GetUnits(), TLMUnits::lmuMillimeters);
  EXPECT_EQ(p.Margins().GetLeft(), 20);
  EXPECT_EQ(p.Margins().GetRight(), 20);
  EXPECT_EQ(p.Margins().GetTop(), 20);
  EXPECT_EQ(p.Margins().GetBottom(), 20);
  EXPECT_EQ(p.GetHeaderY(), 10);
  EXPECT_EQ(p.GetFooterY(), 10);
  EXPECT_EQ(p.GetColorMode(), lmcmPrinterColor);
  EXPECT_TRUE(p.GetPreviewCorrection());
  EXPECT_EQ(p.GetPageNoFromNumber(), 1);
  EXPECT_EQ(p.GetMinPrintedItemNo(), 0);
  // As an upper limit, -1 means up to the last item, not an empty range.
  EXPECT_EQ(p.GetMaxPrintedItemNo(), -1);
  EXPECT_FALSE(p.Ready);
  EXPECT_EQ(p.PagesCount(), 0);
}

TEST_F(PrintComponent, MillimetreProperties) {
  TLMPrint p;
  p.SetUnits(TLMUnits::lmuInches);
  p.SetLeftMarginMM(25);
  // The margin is kept in the current units, so 25 mm is stored as about 0.984 inch and still
  // reads back as 25.
  EXPECT_DOUBLE_EQ(p.Margins().GetLeft(), 25 / 25.4);
  EXPECT_EQ(p.GetLeftMarginMM(), 25);
  p.SetUnits(TLMUnits::lmuMillimeters);
  // Halves round to the even neighbour: 12.5 gives 12 but 13.5 gives 14, and -2.5 gives -2.
  // Rounding halves away from zero would fail the first and last rows.
  const std::pair<double, int32_t> rows[] = {{12.5, 12}, {13.5, 14}, {12.4, 12}, {-2.5, -2}};
  for (const auto& [mm, whole] : rows) {
    p.Margins().SetLeft(mm);
    EXPECT_EQ(p.GetLeftMarginMM(), whole) << mm;
  }
  // Converting keeps the physical length: the header's 10 mm becomes 1 cm and still answers 10
  // through the millimetre property.
  p.ConvertToUnits(TLMUnits::lmuCentimeters);
  EXPECT_EQ(p.GetUnits(), TLMUnits::lmuCentimeters);
  EXPECT_DOUBLE_EQ(p.GetHeaderY(), 1);
  EXPECT_EQ(p.GetHeaderYMM(), 10);
}

TEST_F(PrintComponent, FormattingEventsAndTheFormattingID) {
  AddPages(3);
  TSteps steps;
  Comp->OnFormatting = [&](TObject*, int32_t page, TLMPrintingStep step) {
    steps.push_back({page, step});
  };
  // Starts just below the limit so that two paginations show both the step to 9999 and the wrap to
  // 0.
  Comp->FormattingID = 9998;
  EXPECT_EQ(Comp->FormatPages(), 3);
  EXPECT_EQ(Comp->FormattingID, 9999);
  EXPECT_TRUE(Comp->Ready);
  // Guards front and back, which are undefined on an empty vector. The steps between the first and
  // the last are left open.
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps.front(), (std::pair<int32_t, TLMPrintingStep>{0, lmpsStarting}));
  EXPECT_EQ(steps.back(), (std::pair<int32_t, TLMPrintingStep>{3, lmpsFinished}));
  EXPECT_EQ(Comp->FormatPages(), 3);
  EXPECT_EQ(Comp->FormattingID, 0) << "the counter runs 0..9999";
}

TEST_F(PrintComponent, LinesFillTheTextWidthOfThePage) {
  std::wstring text;
  // A thousand characters in one paragraph wrap over several lines, so at least one line is filled
  // up to the wrap limit.
  for (int i = 0; i < 200; ++i) text += L"word ";
  Doc().AddNL(text, 0, 0);
  ASSERT_EQ(Comp->FormatPages(), 1);
  const TPrintableLMData& data = Comp->PrintData();
  // The widest line is compared because the last line of a paragraph may be short.
  int32_t widest = 0;
  for (int i = 0; i < data.DrawItems->Count(); ++i)
    widest = std::max(widest, data.DrawItems->Get(i)->Width);
  // The text width is the page's (printer pixels), not its screen-pixel measure.
  EXPECT_GT(widest, Comp->PrintViewer().GetWidth() * 9 / 10);
  EXPECT_LE(widest, Comp->PrintViewer().GetWidth());
}

TEST_F(PrintComponent, AFailedPaginationIsNotReady) {
  AddPages(2);
  // A good pagination comes first, so the checks below show that the failed one clears the earlier
  // ready state and its two pages.
  ASSERT_EQ(Comp->FormatPages(), 2);
  GI->NoPrinter = true;
  EXPECT_EQ(Comp->FormatPages(), 0);
  EXPECT_FALSE(Comp->Ready);
  EXPECT_EQ(Comp->PagesCount(), 0);
  EXPECT_FALSE(Comp->IsDestinationReady());
}

TEST_F(PrintComponent, ItemRangeBeyondTheLastItemPrintsNothing) {
  AddPages(2);
  Comp->SetMinPrintedItemNo(5);
  ASSERT_EQ(Comp->FormatPages(), 2);
  // The items are 0 and 1, so none is in range. The pagination still has 2 pages, and the first
  // page to print becomes 3, which leaves no page to send.
  EXPECT_EQ(Comp->FirstPageNo(), Comp->PagesCount() + 1);
  Comp->Print(L"nothing", 1, false);
  EXPECT_TRUE(Device->Calls.empty());
}

// Items 0..3 each start a page: an item range prints the pages from the one showing the start
// of its first item to the one showing the end of its last.
TEST_F(PrintComponent, AnItemRangePrintsThePagesThatShowIt) {
  AddPages(4);
  struct TCase {
    int32_t Min, Max, First, Last;
  };
  // For example, {0, 2} covers items on pages 1 to 3 and sends 3 pages, while {1, -1} runs from
  // page 2 to the last page.
  const TCase cases[] = {{0, -1, 1, 4}, {1, -1, 2, 4}, {1, 1, 2, 2}, {2, 2, 3, 3},
                         {0, 2, 1, 3},  {3, 3, 4, 4},  {0, 3, 1, 4}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Min) + ".." + std::to_string(c.Max));
    Comp->SetMinPrintedItemNo(c.Min);
    Comp->SetMaxPrintedItemNo(c.Max);
    // The item range limits what is printed, not what is paginated, so the count stays 4 in each
    // case.
    ASSERT_EQ(Comp->FormatPages(), 4);
    EXPECT_EQ(Comp->FirstPageNo(), c.First);
    EXPECT_EQ(Comp->LastPageNo(), c.Last);
    Device->Pages.clear();
    Comp->Print(L"range", 1, false);
    EXPECT_EQ(Device->Pages.size(), static_cast<size_t>(c.Last - c.First + 1));
  }
}

// What the printer cannot print, in printer pixels and in screen pixels.
TEST_F(PrintComponent, MinimalMarginsInPrinterAndScreenPixels) {
  AddPages(1);
  ASSERT_EQ(Comp->FormatPages(), 1);
  TRect m;
  Comp->GetMinimalMargins(m, false);
  EXPECT_EQ(m, Rect(Phys, Phys, Phys, Phys));
  Comp->GetMinimalMargins(m, true);
  const TLMScreenAndDevice& sad = Comp->PrintData().PrnSad;
  // MulDiv rounds to the nearest pixel, where plain integer division would cut the fraction and
  // could come out one lower.
  const int32_t x = ::MulDiv(Phys, sad.ppixScreen, Dpi), y = ::MulDiv(Phys, sad.ppiyScreen, Dpi);
  EXPECT_EQ(m, Rect(x, y, x, y));
}

TEST_F(PrintComponent, PrintingEventsWithCopiesAndWhenAPageRaises) {
  AddPages(3);
  ASSERT_EQ(Comp->FormatPages(), 3);
  TSteps steps;
  Comp->OnSendingToPrinter = [&](TObject*, int32_t page, TLMPrintingStep step) {
    steps.push_back({page, step});
  };
  // Both copies of page 2 come before page 3, with one event per copy. The start and finish events
  // carry page 0, unlike the finish of formatting, which carries the page count.
  Comp->PrintPages(2, 3, L"two copies", 2, false);
  EXPECT_EQ(steps, (TSteps{{0, lmpsStarting},
                           {2, lmpsProceeding},
                           {2, lmpsProceeding},
                           {3, lmpsProceeding},
                           {3, lmpsProceeding},
                           {0, lmpsFinished}}));
  EXPECT_EQ(Device->Titles.back(), L"two copies");
  steps.clear();
  Comp->OnPagePrepaint = [](TObject*, int32_t page, TCanvas&, bool, TRect&, TRect&) {
    if (page == 2) throw std::runtime_error("page 2");
  };
  EXPECT_THROW(Comp->Print(L"raises", 1, false), std::runtime_error);
  // Page 2 raises in its prepaint and gets no proceeding step, yet the finish is still reported
  // before the exception reaches the caller.
  EXPECT_EQ(steps, (TSteps{{0, lmpsStarting}, {1, lmpsProceeding}, {0, lmpsFinished}}));
  EXPECT_FALSE(TestPrinter->Printing()) << "the job was ended";
}

TEST_F(PrintComponent, HeadersBySlotAndClear) {
  AddPages(1);
  TCustomLMData* header = HeaderDoc({L"Head"});
  Comp->SetHeader(header, lmhftNormal);
  Comp->SetFooter(header, lmhftFirstPage);
  ASSERT_NE(Comp->PrintData().Header, nullptr);
  ASSERT_NE(Comp->PrintData().FirstPageFooter, nullptr);
  // The document passed is null, so a kind that fell through to the normal slot would remove the
  // header set above.
  Comp->SetHeader(nullptr, static_cast<TLMHFType>(7));
  EXPECT_NE(Comp->PrintData().Header, nullptr) << "an unknown kind changes nothing";
  ASSERT_EQ(Comp->FormatPages(), 1);
  const TRect h = Comp->GetHeaderRect(1);
  EXPECT_GT(h.Bottom - h.Top, 0);
  // Only the first-page footer is set, and here it does not stand in for the normal one, even on
  // page 1.
  EXPECT_EQ(Comp->GetFooterRect(1), TRect{}) << "no normal footer";
  Comp->Clear();
  EXPECT_FALSE(Comp->Ready);
  EXPECT_EQ(Comp->GetSourceLumetra(), nullptr);
  EXPECT_NE(Comp->PrintData().Header, nullptr) << "Clear keeps the headers";
  Comp->SetHeader(nullptr, lmhftNormal);
  EXPECT_EQ(Comp->PrintData().Header, nullptr);
  EXPECT_EQ(Doc().GetItemCount(), 1) << "the source keeps its items";
}

TEST_F(PrintComponent, PreviewsDrawThePageAndRestoreTheCanvas) {
  AddPages(2);
  TBitmap bmp(200, 280, TPixelFormat::pf24bit);
  TCanvas& c = bmp.GetCanvas();
  // Colours hold red in the low byte: 0x0000FF is red and 0x00FF00 green, which the pixel checks
  // read as RGB(255, 0, 0) and RGB(0, 255, 0).
  c.GetBrush().SetColor(0x0000FF);
  c.FillRect(Rect(0, 0, 200, 280));
  // Before a pagination the margins rectangle has no page to scale to.
  c.GetBrush().SetColor(0x00FF00);
  Comp->DrawMarginsRect(c, Rect(0, 0, 200, 280), 1);
  EXPECT_EQ(::GetPixel(c.GetHandle(), 100, 140), RGB(255, 0, 0));
  ASSERT_EQ(Comp->FormatPages(), 2);
  const int ppi = c.GetFont().GetPixelsPerInch();
  // Page 3 does not exist in this job of two pages; its preview must still be a blank white page
  // and leave the canvas as it was.
  for (int32_t page : {1, 3}) {
    Comp->MakeScaledPreview(page, bmp);
    // MM_TEXT, extent 1 and origin 0 are a device context's defaults. A mapping left behind would
    // scale or shift later drawing, and GetPixel below too, since it takes logical coordinates.
    EXPECT_EQ(::GetMapMode(c.GetHandle()), MM_TEXT);
    SIZE ext{};
    ::GetViewportExtEx(c.GetHandle(), &ext);
    EXPECT_EQ(ext.cx, 1);
    POINT org{};
    ::GetViewportOrgEx(c.GetHandle(), &org);
    EXPECT_EQ(org.x, 0);
    EXPECT_EQ(c.GetFont().GetPixelsPerInch(), ppi);
    EXPECT_EQ(::GetPixel(c.GetHandle(), 1, 1), RGB(255, 255, 255)) << "a white page " << page;
  }
  Comp->MakePreview(1, bmp);
  EXPECT_EQ(bmp.GetWidth(), Comp->Preview100PercentWidth());
  // MakePreview resizes the bitmap itself. Its full size spans the printable width, 210 mm less 5
  // on either side, so 200 mm or about 756 pixels at 96 to the inch.
  EXPECT_EQ(bmp.GetHeight(), Comp->Preview100PercentHeight());
  // A4 at the screen's resolution.
  EXPECT_NEAR(bmp.GetWidth() * 25.4 / Comp->PrintData().PrnSad.ppixScreen, 210 - 2 * 5, 1.5);
  Comp->OnPagePrepaint = [](TObject*, int32_t, TCanvas&, bool, TRect&, TRect&) {
    throw std::runtime_error("prepaint");
  };
  EXPECT_THROW(Comp->MakeScaledPreview(1, bmp), std::runtime_error);
  EXPECT_EQ(::GetMapMode(c.GetHandle()), MM_TEXT) << "restored when a page raises";
  EXPECT_EQ(c.GetFont().GetPixelsPerInch(), ppi);
}

// The content area of a page scaled into a preview rectangle: inside it the brush, outside the
// margins untouched; a document with no pages still has its page and margins.
TEST_F(PrintComponent, TheMarginsRectangleOfAPaginatedJob) {
  TBitmap bmp(200, 280, TPixelFormat::pf24bit);
  TCanvas& c = bmp.GetCanvas();
  for (const int pages : {0, 2}) {
    SCOPED_TRACE(std::to_string(pages) + " pages");
    Doc().Clear();
    AddPages(pages);
    // A job of no pages answers 0 just as a failed pagination does; IsDestinationReady tells them
    // apart.
    ASSERT_EQ(Comp->FormatPages(), pages);
    ASSERT_TRUE(Comp->IsDestinationReady());
    c.GetBrush().SetColor(0x0000FF);
    // Repainted in each round, so green left by the previous one cannot pass for a new rectangle.
    c.FillRect(Rect(0, 0, 200, 280));
    c.GetBrush().SetColor(0x00FF00);
    Comp->DrawMarginsRect(c, Rect(0, 0, 200, 280), 1);
    // Margins of 20 mm on A4 with 5 mm the printer cannot print: 15 / 200 of the width.
    EXPECT_EQ(::GetPixel(c.GetHandle(), 100, 140), RGB(0, 255, 0)) << "the content area";
    // The 200 by 280 pixels show 200 by 287 mm, so the content begins about 15 pixels from the
    // left and 14.6 from the top. The probes keep some five pixels or more from those edges, clear
    // of rounding.
    EXPECT_EQ(::GetPixel(c.GetHandle(), 20, 25), RGB(0, 255, 0));
    EXPECT_EQ(::GetPixel(c.GetHandle(), 10, 140), RGB(255, 0, 0)) << "the left margin";
    EXPECT_EQ(::GetPixel(c.GetHandle(), 100, 8), RGB(255, 0, 0)) << "the top margin";
  }
}

TEST_F(PrintComponent, StreamsMarginsAndReadsLegacyMillimetres) {
  {
    TMemoryStream out;
    Comp->Margins().SetLeft(31);
    WritePersistentToStream(out, *Comp);
    // Built with an explicit size because the stream is binary and may hold zero bytes.
    const std::string bytes(static_cast<const char*>(out.Memory()),
                            static_cast<size_t>(out.GetSize()));
    EXPECT_NE(bytes.find("Margins.Left"), std::string::npos);
    EXPECT_EQ(bytes.find("LeftMarginMM"), std::string::npos);
  }
  TLMPrint p;
  p.SetUnits(TLMUnits::lmuCentimeters);
  // Each name follows its length, 12 for LeftMarginMM and 9 for HeaderYMM. A hex escape runs on
  // while hex digits follow, so a name beginning with A to F would need the literal split.
  const char legacy[] = "\x0cLeftMarginMM\x02\x1e\x09HeaderYMM\x02\x05";
  TMemoryStream in;
  in.WriteBuffer(legacy, sizeof legacy);  // the terminating zero ends the list
  // Writing leaves the position at the end, so reading must start again from 0.
  in.SetPosition(0);
  ReadPersistentFromStream(in, p);
  // The old properties are in millimetres whatever the current units: 30 becomes 3 cm and 5
  // becomes 0.5 cm.
  EXPECT_DOUBLE_EQ(p.Margins().GetLeft(), 3);
  EXPECT_DOUBLE_EQ(p.GetHeaderY(), 0.5);
}

TEST_F(PrintComponent, ViewerSoftPageBreaksFromTheComponent) {
  AddPages(4);
  ASSERT_EQ(Comp->FormatPages(), 4);
  Source.AssignSoftPageBreaks(Comp.get());
  TLMSoftPageBreakList* breaks = Source.LMData->Interaction().FSoftPageBreaks.get();
  ASSERT_NE(breaks, nullptr);
  ASSERT_EQ(breaks->Count(), 3) << "pages 2..4";
  // Page 1 has no break before it, so entry 0 stands for page 2, which starts with item 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(breaks->GetInfo(i)->ItemNo, i + 1);
  TComponent other(nullptr);
  EXPECT_THROW(Source.AssignSoftPageBreaks(&other), EInvalidCast);
  Source.ClearSoftPageBreaks();
  EXPECT_EQ(Source.LMData->Interaction().FSoftPageBreaks, nullptr);
}

TEST_F(PrintComponent, ControlsPrintTheHandlersImage) {
  auto* button = new TButton(nullptr);
  button->SetBounds(0, 0, 60, 20);
  button->SetCaption(L"Button");
  Doc().AddControlEx("", button, 0, lmvaBaseline);
  struct Row {
    const char* name;
    int handler;  // 0 none, 1 an image, 2 nil
    // Without a handler the control is still printed as a picture; a handler that supplies no
    // image suppresses it.
    bool printed;
  };
  const Row rows[] = {{"no handler", 0, true}, {"an image", 1, true}, {"nil", 2, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    int asked = 0;
    Comp->OnPrintComponent = nullptr;
    if (r.handler)
      Comp->OnPrintComponent = [&, h = r.handler](TCustomLMPrint* s, TControl* c,
                                                   std::unique_ptr<TBitmap>& img) {
        ++asked;
        EXPECT_EQ(s, Comp.get());
        EXPECT_EQ(c, button);
        if (h == 1) img = std::make_unique<TBitmap>(30, 10, TPixelFormat::pf24bit);
      };
    ASSERT_EQ(Comp->FormatPages(), 1);
    Device->Pages.clear();
    Comp->Print(L"control", 1, false);
    ASSERT_EQ(Device->Pages.size(), 1u);
    EXPECT_EQ(PicturesOn(Page(0)), r.printed ? 1 : 0);
    // Counted over the pagination and the print together, so the handler is asked just once for
    // the control.
    EXPECT_EQ(asked, r.handler ? 1 : 0);
  }
}

}  // namespace
}  // namespace lectara::jobtest
