// Printable copies split into pages: sharing the source's items, page starts under page
// breaks, keep rules, split pictures and footnotes, positions to pages and page saves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PaginationTestHelpers.h"
#include "common/HostileInput.h"
#include "platform/Classes.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::pagetest {
namespace {

// A text item that counts its destructions.
int gDestroyed = 0;
class TCountedItem : public TLMTextItemInfo {
 public:
  using TLMTextItemInfo::TLMTextItemInfo;
  // The counter lives outside the items, so it can still be read after the last of them is gone. A
  // test using it sets it to 0 first.
  ~TCountedItem() override { ++gDestroyed; }
};

// The height of a formatted line of the copy (all lines of these tests are alike).
int32_t LineHeight(TTestPtData& D) {
  // Reads draw item 0, so the copy must be formatted and hold at least one line. The extra space
  // below is counted in, which makes n lines take n times this value.
  const TLMDrawLineInfo* d = D.DrawItems->Get(0);
  return d->Height + d->GetExtraSpaceBelow();
}

TEST(PrintableCopy, SharesTheSourceItemsAndNeverFreesThem) {
  TPrintFixture f;
  gDestroyed = 0;
  for (int i = 0; i < 3; ++i) {
    auto* item = new TCountedItem(&f.Doc());
    item->StyleNo = 0;
    f.Doc().AddItem(L"counted", item);
  }
  TTestPtData& d = f.Paginate(100000);
  EXPECT_TRUE(d.ItemsAreShared());
  EXPECT_EQ(d.GetItemCount(), 3);
  EXPECT_EQ(d.GetItem(1), f.Doc().GetItem(1));
  // Emptying the copy, and then destroying it, must leave the source's three items alive. Only the
  // source's own Clear may bring the counter to 3.
  d.Clear();
  EXPECT_EQ(gDestroyed, 0);
  EXPECT_EQ(f.Doc().GetItemCount(), 3);
  f.Data.reset();
  EXPECT_EQ(gDestroyed, 0);
  EXPECT_EQ(f.Doc().GetItemCount(), 3);
  f.Doc().Clear();
  EXPECT_EQ(gDestroyed, 3);
}

TEST(PrintableCopy, PagesExistOnlyFromOneToTheCount) {
  TPrintFixture f;
  f.AddParagraph(1);
  // Built by hand instead of through the fixture's Paginate, so that lines are formatted here
  // while FormatPages is not called.
  auto data = std::make_unique<TTestPtData>(&f.PrintViewer, &f.Doc());
  // A borrowed pointer: the fixture keeps the canvas, which therefore has to outlive this copy.
  data->FPrinterCanvas = f.Canvas.get();
  data->Format(false, false);
  // Without pages the copy is one page.
  EXPECT_TRUE(data->PageExists(1));
  EXPECT_FALSE(data->PageExists(2));
  EXPECT_FALSE(data->PageExists(0));
  data.reset();

  for (int i = 0; i < 30; ++i) f.AddParagraph(1);
  // Most tests here paginate in two steps. The first call formats the lines, because their height
  // is unknown until then; PageHeight is then set as a multiple of that height and FormatPages
  // splits again.
  TTestPtData& d = f.Paginate(0);
  d.PageHeight = LineHeight(d) * 4;
  d.FormatPages(true);
  ASSERT_GT(d.GetPageCount(), 2);
  const struct {
    int32_t page;
    bool exists;
  } cases[] = {
      {-1, false}, {0, false}, {1, true}, {d.GetPageCount(), true}, {d.GetPageCount() + 1, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(d.PageExists(c.page), c.exists) << c.page;
    // Starting from 7 shows that the -1 of a page that does not exist was written by the call and
    // not left over.
    int32_t s = 7, e = 7, part = 7;
    d.GetDrawItemsRange(c.page, s, e, part);
    if (!c.exists) {
      EXPECT_EQ(s, -1);
      EXPECT_EQ(e, -1);
    } else {
      EXPECT_GE(s, 0);
      EXPECT_GE(e, s);
    }
  }
}

TEST(PrintableCopy, PageAssignCopiesTheFootnoteListAndKeepsItsSidenotes) {
  TLMPageCollection pages;
  TLMPageInfo* a = pages.Add();
  TLMPageInfo* b = pages.Add();
  a->StartY = 10;
  a->StartDrawItemNo = 3;
  a->StartPart = 2;
  a->StartY2 = 40;
  a->DocumentHeight = 77;
  a->FootnoteLMDataList = std::make_unique<TLMFootnoteRefList>();
  // The list only has to carry this pointer, so any distinct address will do. Finding it again in
  // b shows that the entries are copied as they are, into a list of b's own.
  auto* fake = reinterpret_cast<TLMFootnotePtblLMData*>(a);  // never dereferenced
  a->FootnoteLMDataList->Add(fake);
  b->Sidenotes = std::make_unique<TLMSidenoteList>();
  // Page a has no sidenotes, so an Assign that copied them too would leave b with a null pointer
  // instead of this list.
  TLMSidenoteList* own = b->Sidenotes.get();
  b->Assign(a);
  EXPECT_EQ(b->StartY, 10);
  EXPECT_EQ(b->StartDrawItemNo, 3);
  EXPECT_EQ(b->StartPart, 2);
  EXPECT_EQ(b->StartY2, 40);
  EXPECT_EQ(b->DocumentHeight, 77);
  ASSERT_NE(b->FootnoteLMDataList, nullptr);
  EXPECT_NE(b->FootnoteLMDataList.get(), a->FootnoteLMDataList.get());
  ASSERT_EQ(b->FootnoteLMDataList->Count(), 1);
  EXPECT_EQ(b->FootnoteLMDataList->Get(0), fake);
  EXPECT_EQ(b->Sidenotes.get(), own);
  // An empty source must also clear the target: b still holds the list from the first Assign, and
  // it has to go.
  a->FootnoteLMDataList.reset();
  b->Assign(a);
  EXPECT_EQ(b->FootnoteLMDataList, nullptr);
}

// ---- Splitting plain lines ----

TEST(Pagination, LinesFillEachPageAndNoPageOverflows) {
  TPrintFixture f;
  for (int i = 0; i < 40; ++i) f.AddParagraph(1);
  TTestPtData& d = f.Paginate(0);
  const int32_t h = LineHeight(d);
  ASSERT_GT(h, 20) << "lines are measured at printer resolution";
  for (int32_t perPage : {1, 3, 7}) {
    // The spare half line lets exactly perPage lines fit without the result hanging on a single
    // pixel.
    d.PageHeight = h * perPage + h / 2;
    d.FormatPages(true);
    SCOPED_TRACE(perPage);
    ExpectSoundPages(d);
    // Division rounded up: 40 lines give 40 pages at one a page, 14 at three and 6 at seven.
    EXPECT_EQ(d.GetPageCount(), (40 + perPage - 1) / perPage);
    for (int32_t p = 1; p < d.GetPageCount(); ++p) {
      EXPECT_EQ(d.GetPage(p + 1)->StartDrawItemNo, p * perPage);
      EXPECT_EQ(d.GetPage(p)->DocumentHeight, perPage * h);
    }
  }
}

TEST(Pagination, ALineTallerThanThePageStillGoesOnAPageOfItsOwn) {
  TPrintFixture f;
  for (int i = 0; i < 5; ++i) f.AddParagraph(1);
  TTestPtData& d = f.Paginate(0);
  // No line fits at all, yet each page must take one. Otherwise the split would stay at the same
  // line and never end.
  d.PageHeight = LineHeight(d) / 2;
  d.FormatPages(true);
  ExpectSoundPages(d);
  // Each entry is a page's first draw item, a slash and the part of it the page begins with. Part
  // 0 means the item is not split there.
  EXPECT_EQ(PageStarts(d), "0/0 1/0 2/0 3/0 4/0");
}

TEST(Pagination, PageBreakBeforeStartsAPageButNeverAnEmptyOne) {
  TPrintFixture f;
  for (int i = 0; i < 6; ++i) f.AddParagraph(1);
  // A break before the very first item has no page to end, so it must not leave an empty page 1.
  f.Doc().GetItem(0)->SetPageBreakBefore(true);
  f.Doc().GetItem(2)->SetPageBreakBefore(true);
  TTestPtData& d = f.Paginate(0);
  // With room for a hundred lines, only the breaks can start a page.
  d.PageHeight = LineHeight(d) * 100;
  d.FormatPages(true);
  EXPECT_EQ(PageStarts(d), "0/0 2/0");
  // The items are shared with the source, so a flag changed there is seen by the next FormatPages
  // without formatting the lines again.
  for (int i = 0; i < 6; ++i) f.Doc().GetItem(i)->SetPageBreakBefore(true);
  d.FormatPages(true);
  EXPECT_EQ(PageStarts(d), "0/0 1/0 2/0 3/0 4/0 5/0");
  ExpectSoundPages(d);
}

// ---- Keep rules ----

TEST(Pagination, KeepWithNextMovesWithTheNextParagraphsFirstLine) {
  TPrintFixture f;
  TLMParaOptions keep;
  keep.Include(lmpaoKeepWithNext);
  const int32_t heading = f.AddParaStyle(keep);
  f.AddParagraph(3);           // lines 0..2
  f.AddParagraph(1, heading);  // line 3
  f.AddParagraph(3);           // lines 4..6
  TTestPtData& d = f.Paginate(0);
  d.PageHeight = LineHeight(d) * 4 + 1;
  d.FormatPages(true);
  ExpectSoundPages(d);
  EXPECT_EQ(PageStarts(d), "0/0 3/0") << "the heading goes with the paragraph it keeps with";

  // A page break before the next paragraph ends the chain: the heading stays.
  f.Doc().GetItem(4)->SetPageBreakBefore(true);
  d.FormatPages(true);
  EXPECT_EQ(PageStarts(d), "0/0 4/0");
}

TEST(Pagination, KeptLinesStartANewPageUnlessTallerThanAPage) {
  TPrintFixture f;
  TLMParaOptions together;
  together.Include(lmpaoKeepLinesTogether);
  const int32_t kept = f.AddParaStyle(together);
  f.AddParagraph(2);        // lines 0, 1
  f.AddParagraph(3, kept);  // lines 2..4
  TTestPtData& d = f.Paginate(0);
  const int32_t h = LineHeight(d);
  d.PageHeight = h * 4 + 1;
  d.FormatPages(true);
  EXPECT_EQ(PageStarts(d), "0/0 2/0");
  // Taller than a page: broken where it stops fitting.
  d.PageHeight = h * 2 + 1;
  d.FormatPages(true);
  ExpectSoundPages(d);
  EXPECT_EQ(PageStarts(d), "0/0 2/0 4/0");
}

TEST(Pagination, AHeadingWithAKeptParagraphMovesWholeOrBreaksAtTheTop) {
  TPrintFixture f;
  TLMParaOptions keep, together;
  keep.Include(lmpaoKeepWithNext);
  together.Include(lmpaoKeepLinesTogether);
  const int32_t heading = f.AddParaStyle(keep);
  const int32_t kept = f.AddParaStyle(together);
  f.AddParagraph(2);           // 0, 1
  f.AddParagraph(1, heading);  // 2
  f.AddParagraph(3, kept);     // 3..5
  TTestPtData& d = f.Paginate(0);
  const int32_t h = LineHeight(d);
  d.PageHeight = h * 4 + 1;
  d.FormatPages(true);
  ExpectSoundPages(d);
  EXPECT_EQ(PageStarts(d), "0/0 2/0");
  // At the top of a page, the page keeps everything up to the line that does not fit.
  d.PageHeight = h * 2 + 1;
  d.FormatPages(true);
  ExpectSoundPages(d);
  EXPECT_EQ(PageStarts(d), "0/0 2/0 4/0");
}

TEST(Pagination, KeepTogetherMakesEveryParagraphKeepWithTheNext) {
  TPrintFixture f;
  f.KeepTogether = true;
  for (int i = 0; i < 4; ++i) f.AddParagraph(1);
  f.Doc().GetItem(2)->SetPageBreakBefore(false);
  TTestPtData& d = f.Paginate(0);
  d.PageHeight = LineHeight(d) * 3 + 1;
  d.FormatPages(true);
  ExpectSoundPages(d);
  // Line 3 does not fit; every boundary keeps, so the walk goes back to the page start and
  // the page keeps what fits.
  EXPECT_EQ(PageStarts(d), "0/0 3/0");
}

// ---- Split pictures ----

TEST(Pagination, ATallPictureSplitsIntoNumberedParts) {
  TPrintFixture f;
  f.AddParagraph(1);
  f.AddPicture(480, 20);  // 480 screen pixels: 3000 printer pixels
  f.AddParagraph(1);
  TTestPtData& d = f.Paginate(0);
  const int32_t h = LineHeight(d);
  auto* pic = dynamic_cast<TLMMultiDrawItemInfo*>(d.DrawItems->Get(1));
  ASSERT_NE(pic, nullptr) << "a picture that may split gets a split draw item";
  // Page 1 has 1000 pixels left under its line for the first part. Page 2 takes up to 1000 + h
  // more, and about 1000 - h remain for page 3, where the last line still fits below.
  d.PageHeight = 1000 + h;
  d.FormatPages(true);
  ExpectSoundPages(d);
  // The first part stays after the line: the picture goes on at parts 2 and 3.
  EXPECT_EQ(PageStarts(d), "0/0 1/2 1/3");
  int32_t s = -1, e = -1, part = -1;
  d.GetDrawItemsRange(1, s, e, part);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 1) << "page 1 ends with the picture that page 2 begins with";
  d.GetDrawItemsRange(2, s, e, part);
  // The range counts parts from 0, while the page starts above count from 1: this is the part
  // written as 1/2.
  EXPECT_EQ(part, 1);
  int32_t total = 0;
  for (int k = 0; k < pic->PartCount(); ++k) {
    EXPECT_GT(pic->GetPart(k)->Height, 0);
    EXPECT_LE(pic->GetPart(k)->Height, d.PageHeight);
    total += pic->GetPart(k)->Height;
  }
  // One pixel per part is allowed for rounding.
  EXPECT_NEAR(total, pic->Height, pic->PartCount());

  // A first part smaller than allowed: the picture begins the next page at part 1.
  static_cast<TLMGraphicItemInfo*>(f.Doc().GetItem(1))->SetMinHeightOnPage(300);
  d.FormatPages(true);
  ExpectSoundPages(d);
  // Only the first two page starts are compared; how the rest of the picture is cut is left open.
  EXPECT_EQ(PageStarts(d).substr(0, 7), "0/0 1/1");
}

TEST(Pagination, PicturesThatDoNotSplitMoveWhole) {
  TPrintFixture f;
  f.AddParagraph(2);
  f.AddPicture(100, 0);  // 625 printer pixels, never split
  TTestPtData& d = f.Paginate(0);
  EXPECT_EQ(dynamic_cast<TLMMultiDrawItemInfo*>(d.DrawItems->Get(2)), nullptr);
  d.PageHeight = LineHeight(d) * 2 + 600;
  d.FormatPages(true);
  ExpectSoundPages(d);
  EXPECT_EQ(PageStarts(d), "0/0 2/0");
}

// ---- Footnotes ----

TEST(Pagination, AFootnoteThatNoLongerFitsMovesWithItsLine) {
  TPrintFixture f;
  for (int i = 0; i < 3; ++i) f.AddParagraph(1);
  auto* note = new TLMFootnoteItemInfo(&f.Doc());
  f.Doc().AddItem(L"", note);  // continues line 2 (item 3)
  // Puts the reference on the line of the item before it, so draw items 2 and 3 share one line and
  // can only change pages together.
  note->SetSameAsPrev(true);
  f.AddParagraph(1);
  TTestPtData& d = f.Paginate(0);
  const int32_t h = LineHeight(d);
  // The line with the reference fits; with the footnote's height it no longer does.
  const TLMDrawLineInfo* mark = d.DrawItems->Get(3);
  const int32_t lineBottom = mark->Top + mark->Height;
  // Half a line is left under the reference, but its footnote needs a whole line and the
  // separator. The page start is 2 and not 3, since the text before the mark moves along.
  d.PageHeight = lineBottom + h / 2;
  d.NoteHeight = h;
  d.SeparatorHeight = 5;
  d.FormatPages(true);
  ExpectSoundPages(d);
  ASSERT_EQ(d.GetPageCount(), 2);
  EXPECT_EQ(PageStarts(d), "0/0 2/0");
  EXPECT_EQ(d.GetPage(1)->FootnoteLMDataList, nullptr) << "the footnote left page 1's list";
  ASSERT_NE(d.GetPage(2)->FootnoteLMDataList, nullptr);
  EXPECT_EQ(d.GetPage(2)->FootnoteLMDataList->Count(), 1);
  EXPECT_EQ(d.GetPage(2)->FootnoteLMDataList->Get(0)->Footnote, note);

  // Room for the line and its footnote: both stay on page 1, the separator charged once.
  d.PageHeight = lineBottom + h + 5;
  d.FormatPages(true);
  ASSERT_NE(d.GetPage(1)->FootnoteLMDataList, nullptr);
  EXPECT_EQ(d.GetPage(1)->FootnoteLMDataList->Get(0)->FootnoteItemLMData, &d);
  EXPECT_EQ(PageStarts(d), "0/0 4/0");
}

// ---- Positions, soft page breaks and saves ----

TEST(Pagination, PositionsMapToTheirPages) {
  TPrintFixture f;
  for (int i = 0; i < 9; ++i) f.AddParagraph(1);
  TTestPtData& d = f.Paginate(0);
  d.PageHeight = LineHeight(d) * 3 + 1;
  d.FormatPages(true);
  ASSERT_EQ(d.GetPageCount(), 3);
  for (int32_t item = 0; item < 9; ++item) {
    int32_t page = 0, local = 0, localCount = 0;
    TCustomPrintableLMData* shownBy = nullptr;
    ASSERT_TRUE(d.GetPageNo(&f.Doc(), item, 1, nullptr, page, local, localCount, shownBy));
    // Three lines to a page: item 5, for example, is on page 5 / 3 + 1 = 2.
    EXPECT_EQ(page, item / 3 + 1) << item;
    EXPECT_EQ(shownBy, &d);
    EXPECT_EQ(localCount, 1);
  }
  for (int32_t page = 1; page <= 3; ++page) {
    int32_t item = -1, offs = -1, extra = 0;
    d.GetFirstItemOnPageEx(page, item, offs, extra);
    EXPECT_EQ(item, (page - 1) * 3);
    // Offset 1 is the start of the text, and -1 says that the page does not begin inside a split
    // picture.
    EXPECT_EQ(offs, 1);
    EXPECT_EQ(extra, -1);
    EXPECT_FALSE(d.IsComplexSoftPageBreak(page));
  }
  // The source takes the copy's page starts as its soft page breaks.
  f.Doc().AssignSoftPageBreaks(&d);
  TLMSoftPageBreakList* breaks = f.Doc().GetSoftPageBreaks();
  ASSERT_NE(breaks, nullptr);
  // Three pages make two breaks, because page 1 needs none.
  ASSERT_EQ(breaks->Count(), 2);
  EXPECT_EQ(breaks->GetInfo(0)->ItemNo, 3);
  EXPECT_EQ(breaks->GetInfo(1)->ItemNo, 6);
}

// Saves either one page or everything from that page on, and returns the raw bytes. The size is
// passed along, so a zero byte in the data does not cut the string short; ok receives the result
// of the save.
std::string SavedText(TTestPtData& d, bool fromPage, int32_t page, bool& ok) {
  TMemoryStream stream;
  ok = fromPage ? d.SaveFromPageAsLMF(stream, page, clNone, nullptr, nullptr)
                : d.SavePageAsLMF(stream, page, clNone, nullptr, nullptr);
  return std::string(static_cast<const char*>(stream.Memory()),
                     static_cast<size_t>(stream.GetSize()));
}

TEST(Pagination, APageSavesAsLMFWithExactlyItsText) {
  TPrintFixture f;
  for (int i = 0; i < 6; ++i) f.Doc().AddNL(L"Para" + std::to_wstring(i), 0, 0);
  TTestPtData& d = f.Paginate(0);
  // Two lines to a page, so page 2 holds Para2 and Para3. Its neighbours Para1 and Para4 show
  // whether the save runs over either edge.
  d.PageHeight = LineHeight(d) * 2 + 1;
  d.FormatPages(true);
  ASSERT_EQ(d.GetPageCount(), 3);
  bool ok = false;
  const std::string page2 = SavedText(d, false, 2, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(page2.find("Para1"), std::string::npos);
  EXPECT_NE(page2.find("Para2"), std::string::npos);
  EXPECT_NE(page2.find("Para3"), std::string::npos);
  EXPECT_EQ(page2.find("Para4"), std::string::npos);
  const std::string from2 = SavedText(d, true, 2, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(from2.find("Para1"), std::string::npos);
  EXPECT_NE(from2.find("Para5"), std::string::npos);
  // The state is only for the time of a save; left set, it would still mark the copy as saving
  // afterwards.
  EXPECT_FALSE(d.State.Contains(lmstSavingPage));
  // A page that does not exist writes nothing.
  for (int32_t missing : {0, -1, 4}) {
    for (bool fromPage : {false, true}) {
      const std::string bytes = SavedText(d, fromPage, missing, ok);
      EXPECT_FALSE(ok) << missing;
      EXPECT_TRUE(bytes.empty()) << missing;
    }
  }
}

// ---- Anchors ----

TEST(Pagination, AnchorsOfLinesAndParagraphsInPageCoordinates) {
  TPrintFixture f;
  const int32_t spaced = f.AddParaStyle({}, 16, 8);  // 100 and 50 printer pixels
  f.AddParagraph(3);
  f.AddParagraph(2, spaced);  // items 3, 4
  f.Doc().GetItem(3)->SetPageBreakBefore(true);
  TTestPtData& d = f.Paginate(0);
  const int32_t h = LineHeight(d);
  d.PageHeight = h * 100;
  d.FormatPages(true);
  ASSERT_EQ(d.GetPageCount(), 2);
  // Draw items are placed in document coordinates and anchors in page coordinates, so this page
  // start is subtracted from each expected value.
  const int32_t top = d.GetPage(2)->StartY;
  TRect hr, vr;
  bool here = false;
  const TLMDrawLineInfo* a = d.DrawItems->Get(3);
  ASSERT_TRUE(d.GetAnchorObjectCoords(&d, 3, 2, 2, lmhanCharacter, lmvanLine, false, hr, vr, here));
  EXPECT_TRUE(here);
  EXPECT_EQ(vr.Top, a->Top - top);
  EXPECT_EQ(vr.Bottom, a->Top + h - top);
  EXPECT_EQ(vr.Left, a->Left);
  ASSERT_TRUE(
      d.GetAnchorObjectCoords(&d, 3, 2, 2, lmhanCharacter, lmvanParagraph, false, hr, vr, here));
  // The paragraph's rectangle takes in its spacing: 100 pixels above its first line and 50 below
  // its last, where the line's rectangle had neither.
  EXPECT_EQ(vr.Top, a->Top - 100 - top);
  EXPECT_EQ(vr.Bottom, d.DrawItems->Get(4)->Top + h + 50 - top);
  EXPECT_EQ(hr.Top, vr.Top);
  // Same item, but asked for page 3 of a copy that has only two pages.
  EXPECT_FALSE(
      d.GetAnchorObjectCoords(&d, 3, 2, 3, lmhanCharacter, lmvanLine, false, hr, vr, here));
}

// ---- Bad input ends with pages ----

TEST(PaginationHostile, EveryDocumentEndsWithBoundedPages) {
  // An endless split is the failure looked for here, so the watchdog is armed around Paginate
  // alone and given the name of the case.
  test::TWatchdog watchdog(std::chrono::seconds(20));
  struct TCase {
    const char* name;
    std::function<void(TPrintFixture&)> build;
    int32_t pageHeight;
  };
  TLMParaOptions all;
  all.Include(lmpaoKeepWithNext);
  all.Include(lmpaoKeepLinesTogether);
  const TCase cases[] = {
      {"empty", [](TPrintFixture&) {}, 500},
      {"keep chain",
       [&](TPrintFixture& f) {
         const int32_t p = f.AddParaStyle(all);
         // Ninety lines in which no place between or inside paragraphs allows a break, on pages
         // far too short for them all.
         for (int i = 0; i < 30; ++i) f.AddParagraph(3, p);
       },
       250},
      {"break before every item",
       [](TPrintFixture& f) {
         for (int i = 0; i < 20; ++i) f.AddParagraph(1);
         for (int i = 0; i < 20; ++i) f.Doc().GetItem(i)->SetPageBreakBefore(true);
       },
       500},
      {"picture ten pages tall",
       [](TPrintFixture& f) {
         f.AddParagraph(1);
         // 800 screen pixels are 5000 printer pixels, ten times the page height of 500.
         f.AddPicture(800, 10);
         f.AddParagraph(1);
       },
       500},
      {"picture with a page too small for any part",
       [](TPrintFixture& f) { f.AddPicture(800, 200); }, 10},
      {"page of no height",
       [](TPrintFixture& f) {
         for (int i = 0; i < 5; ++i) f.AddParagraph(2);
         f.AddPicture(300, 10);
       },
       0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPrintFixture f;
    c.build(f);
    watchdog.Arm(c.name);
    TTestPtData& d = f.Paginate(c.pageHeight);
    watchdog.Disarm();
    EXPECT_GE(d.GetPageCount(), 1);
    // A loose limit that still catches a runaway split. For the lone picture on pages of 10 pixels
    // it is 1 * 2 + 2 + 100 = 104, so cutting its 5000 pixels into 500 slices would fail.
    EXPECT_LE(d.GetPageCount(), d.DrawItems->Count() * 2 + 2 + 100);
    // An empty document has no lines to check, and a page without height has nothing to measure
    // them against.
    if (d.DrawItems->Count() > 0 && c.pageHeight > 0) ExpectSoundPages(d);
  }
}

}  // namespace
}  // namespace lectara::pagetest

namespace lectara::pagetest {
namespace {

TEST(PaginationFields, PageNumberFieldsAskTheCopyTheyPrintOn) {
  ASSERT_NE(LMPrintPageInfoHook, nullptr) << "printing's start-up installs it";
  TPrintFixture f;
  for (int i = 0; i < 6; ++i) f.AddParagraph(1);
  TTestPtData& d = f.Paginate(0);
  d.PageHeight = d.DrawItems->Get(0)->Height * 2 + 1;
  d.FormatPages(true);
  ASSERT_EQ(d.GetPageCount(), 3);
  // The last argument chooses the answer: false gives the page number, true the number of pages.
  EXPECT_EQ(LMPrintPageInfoHook(&d, 2, false), 2);
  EXPECT_EQ(LMPrintPageInfoHook(&d, 2, true), 3);
  // A document that is no printable copy: the page as given, one page.
  EXPECT_EQ(LMPrintPageInfoHook(&f.Doc(), 2, false), 2);
  EXPECT_EQ(LMPrintPageInfoHook(&f.Doc(), 2, true), 1);
}

// The damaged LMF fixtures of the document tests, loaded as far as they load, end with pages.
TEST(PaginationHostile, DamagedDocumentFixturesEndWithPages) {
  test::TWatchdog watchdog(std::chrono::seconds(20));
  const std::string narrow = std::string(LECTARA_TEST_DATA) + "/../../document/data/";
  const std::wstring folder(narrow.begin(), narrow.end());
  WIN32_FIND_DATAW found{};
  HANDLE h = ::FindFirstFileW((folder + L"*.lmf").c_str(), &found);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  int files = 0;
  // FindFirstFileW has already filled in the first file, so the body runs before the next one is
  // asked for.
  do {
    const std::wstring name = found.cFileName;
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    TPrintFixture f;
    f.Source.LoadLMF(folder + name);
    watchdog.Arm(std::string(name.begin(), name.end()));
    TTestPtData& d = f.Paginate(300);
    watchdog.Disarm();
    EXPECT_GE(d.GetPageCount(), 1);
    if (d.DrawItems->Count() > 0) ExpectSoundPages(d);
    ++files;
  } while (::FindNextFileW(h, &found));
  ::FindClose(h);
  // Guards against a folder with hardly any fixtures, where the loop would pass while testing
  // almost nothing.
  EXPECT_GT(files, 5);
}

}  // namespace
}  // namespace lectara::pagetest

namespace lectara::pagetest {
namespace {

// The viewer of the source shows the copy's page starts: the soft page breaks are painted at
// the lines that begin pages 2 and 3.
TEST(PaginationSoftBreaks, TheSourceViewerPaintsTheCopysPageStarts) {
  test::TViewerFixture v(400, 300);
  TFontInfos& fonts = v.Style->GetTextStyles();
  for (int i = 0; i < fonts.Count(); ++i) fonts.Items(i)->SetUnicode(false);
  v.AddLines(9);
  TLMOptions options = v.V().GetOptions();
  options.Include(lmoShowPageBreaks);
  v.V().SetOptions(options);
  v.V().Format();

  TLumetra printViewer(nullptr);
  printViewer.SetStyle(v.Style);
  printViewer.SetLeftMargin(0);
  printViewer.SetRightMargin(0);
  printViewer.SetTopMargin(0);
  printViewer.SetBottomMargin(0);
  printViewer.SetBounds(0, 0, 1200, 2000);
  HDC dc = ::CreateCompatibleDC(nullptr);
  // Declared before the copy that borrows it, so it is destroyed after that copy.
  std::unique_ptr<TCanvas> canvas(TLMWinGraphicInterface::CreateCanvasOnPrinterDC(dc));
  canvas->GetFont().SetPixelsPerInch(PrinterDpi);
  TTestPtData d(&printViewer, &v.Data());
  d.FPrinterCanvas = canvas.get();
  d.Format(false, false);
  // Nine lines at three a page make pages 2 and 3 begin at items 3 and 6, the two numbers expected
  // from the painting below.
  d.PageHeight = d.DrawItems->Get(0)->Height * 3 + 1;
  d.FormatPages(true);
  ASSERT_EQ(d.GetPageCount(), 3);

  v.Data().AssignSoftPageBreaks(&d);
  std::vector<int> items;
  v.Style->OnDrawPageBreak = [&](TLMStyle* s, TCanvas&, int, int, TLMPageBreakType type, TControl*,
                                 bool&) {
    // Other kinds of page break reach this handler too and are left out.
    if (type == lmpbSoftPageBreak) items.push_back(s->ItemNo);
  };
  TBitmap bmp;
  bmp.SetSize(400, 300);
  v.Data().PaintTo(bmp.GetCanvas(), Rect(0, 0, 0, 0), false, false, false, false, false, 0, 0, 0,
                   v.Data().DrawItems->Count() - 1, nullptr, nullptr, false);
  // The handler writes to a local vector that is destroyed before the fixture's style, so it is
  // taken off as soon as the painting is done.
  v.Style->OnDrawPageBreak = nullptr;
  EXPECT_EQ(items, (std::vector<int>{3, 6}));
}

}  // namespace
}  // namespace lectara::pagetest

namespace lectara::pagetest {
namespace {

// A float that the page bottom would cut goes to the next page with the line it is on.
TEST(PaginationFloats, AFloatCutByThePageBottomMovesWithItsLine) {
  TPrintFixture f;
  f.AddParagraph(1);
  auto* bmp = new TBitmap;
  bmp->SetSize(40, 100);  // 625 printer pixels
  f.Doc().AddPictureEx("", bmp, 0, lmvaLeft);
  // Paragraph number -1 continues the paragraph before, which puts this text beside the picture's
  // anchor and not in a new paragraph.
  f.Doc().AddNL(L"Line", 0, -1);
  for (int i = 0; i < 8; ++i) f.AddParagraph(1);
  TTestPtData& d = f.Paginate(0);
  int32_t floatNo = -1;
  // The float is found by its type, so the test does not depend on which draw item number the
  // formatting gives it.
  for (int32_t n = 0; n < d.DrawItems->Count(); ++n)
    if (dynamic_cast<TLMFloatingDrawLineInfo*>(d.DrawItems->Get(n))) floatNo = n;
  ASSERT_GE(floatNo, 0);
  const auto* box = static_cast<TLMFloatingDrawLineInfo*>(d.DrawItems->Get(floatNo));
  const int32_t h = d.DrawItems->Get(0)->Height;
  d.PageHeight = box->GetFloatBottom() - h / 2;  // the float's line fits, the float does not
  d.FormatPages(true);
  ExpectSoundPages(d);
  ASSERT_GE(d.GetPageCount(), 2);
  const TLMPageInfo* second = d.GetPage(2);
  // Page 2 may begin at the float's own draw item or at an earlier one of the same line, but not
  // at 0, which would leave page 1 empty.
  EXPECT_LE(second->StartDrawItemNo, floatNo);
  EXPECT_GT(second->StartDrawItemNo, 0);
  EXPECT_LE(box->GetFloatBottom() - second->StartY, d.PageHeight) << "whole on page 2";
}

}  // namespace
}  // namespace lectara::pagetest

namespace lectara::pagetest {
namespace {

TEST(PaginationFootnotes, TheSeparatorIsChargedOncePerPage) {
  TPrintFixture f;
  std::vector<TLMFootnoteItemInfo*> notes;
  // Each round adds a line and its reference, draw items 2i and 2i + 1. The third reference is
  // therefore 5, and the fourth line starts at 6.
  for (int i = 0; i < 4; ++i) {
    f.AddParagraph(1);
    auto* note = new TLMFootnoteItemInfo(&f.Doc());
    f.Doc().AddItem(L"", note);
    note->SetSameAsPrev(true);
    notes.push_back(note);
  }
  TTestPtData& d = f.Paginate(0);
  // The third line with its reference ends here; all three notes and one separator fit below.
  const TLMDrawLineInfo* third = d.DrawItems->Get(5);
  const int32_t bottom = third->Top + third->Height;
  const int32_t h = d.DrawItems->Get(0)->Height;
  d.NoteHeight = h;
  d.SeparatorHeight = 50;
  // Exact to the pixel: a second separator would need 50 more and push the third line to page 2,
  // which would then start at 4 instead of 6.
  d.PageHeight = bottom + 3 * h + 50;
  d.FormatPages(true);
  ExpectSoundPages(d);
  ASSERT_EQ(PageStarts(d), "0/0 6/0");
  ASSERT_NE(d.GetPage(1)->FootnoteLMDataList, nullptr);
  EXPECT_EQ(d.GetPage(1)->FootnoteLMDataList->Count(), 3);
  ASSERT_NE(d.GetPage(2)->FootnoteLMDataList, nullptr);
  EXPECT_EQ(d.GetPage(2)->FootnoteLMDataList->Get(0)->Footnote, notes[3]);
}

}  // namespace
}  // namespace lectara::pagetest
