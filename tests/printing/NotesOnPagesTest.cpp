// Notes and boxes of a print job on the printer stand-in: footnotes at the page bottom under a
// separator, endnotes after the text with the pages they add, sidenotes and text boxes placed
// relative to their anchors and drawn below or above the text, and hostile notes and boxes.
#include <algorithm>
#include <climits>

#include "PrintJobTestHelpers.h"
#include "common/GdiObjects.h"
#include "common/HostileInput.h"
#include "document/LMMarkerItem.h"

namespace lectara::jobtest {
namespace {

// Tests fill Doc(), paginate the job and compare the computed positions with the records of the
// printed pages. Most call PaginateJob; some run InitFormatPages, PrepareFootnotes, FormatPages
// and FinalizeFormatPages by hand, in that order, to look at the layout or change it between
// steps.
class NotesOnPages : public ::testing::Test, public TJobFixture {
 protected:
  template <class T>
  T* AddNote(const std::vector<std::wstring>& lines, TCustomLMData* where = nullptr) {
    // Without a target the note goes to the main text. Passing another note's document nests the
    // new note inside that one.
    TCustomLMData& doc = where ? *where : static_cast<TCustomLMData&>(Doc());
    auto* note = new T(&doc);
    for (const auto& l : lines) note->GetDocument()->AddNL(l, 0, 0);
    doc.AddItem(L"", note);
    // The count already includes the new note, so more than 1 means there is an earlier item whose
    // line it can continue. A note that is the first item has none.
    if (doc.GetItemCount() > 1) note->SetSameAsPrev(true);  // in the line before it
    return note;
  }
  std::vector<std::wstring> Lines(const std::wstring& prefix, int count) {
    std::vector<std::wstring> out;
    for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_wstring(i));
    return out;
  }
  // Lines of text after what Start adds that fill one page (endnotes left out), less than one
  // line left over.
  int LinesPerPage(const std::function<void()>& Start = [] {}) {
    // The loop tries n + 1 lines and stops at the first count that needs a second page. If 40
    // lines fit and 41 do not, it stops with n = 40.
    int n = 1;
    for (;; ++n) {
      // Each try starts from an empty document and a new job, so Start is run again every time and
      // must be repeatable.
      Doc().Clear();
      NewJob();
      Start();
      AddLines(n + 1);
      Job->Job.IgnoreEndnotes = true;
      if (Job->PaginateJob() > 1) break;
    }
    // The measured content is thrown away along with the job and its IgnoreEndnotes setting, so a
    // caller has to add its own content again.
    Doc().Clear();
    NewJob();
    return n;
  }
  std::vector<std::pair<int, int>> EndnoteRecords() {
    std::vector<std::pair<int, int>> out;
    // Without endnotes there is no list to read pages from, and the answer is empty.
    if (!Job->GetEndnotes()) return out;
    const TLMEndnotePageList& pages = *Job->GetEndnotes()->Pages;
    for (int i = 0; i < pages.Count(); ++i)
      out.push_back({pages.GetItems(i)->Index, pages.GetItems(i)->Page});
    return out;
  }
  int32_t TextLeft() { return Data().TmpMNormal.Left; }
  int32_t TextWidth() { return Job->GetWidth(); }
};

using Records = std::vector<std::pair<int, int>>;

TEST_F(NotesOnPages, FootnotesStackAtThePageBottomAndMoveUpUnderShortText) {
  AddLines(2);
  auto* f1 = AddNote<TLMFootnoteItemInfo>({L"Note1"});
  auto* f2 = AddNote<TLMFootnoteItemInfo>({L"Note2a", L"Note2b"});
  auto* f3 = AddNote<TLMFootnoteItemInfo>({L"Note3"});
  // The steps are run one by one because FinalizeFormatPages has to wait until the footnote
  // positions have been changed and worked out again below.
  Job->InitFormatPages();
  Job->PrepareFootnotes();
  ASSERT_EQ(Job->FormatPages(), 1);
  TLMFootnoteRefList* refs = Data().GetPage(1)->FootnoteLMDataList.get();
  ASSERT_NE(refs, nullptr);
  ASSERT_EQ(refs->Count(), 3);
  TLMFootnotePtblLMData* d1 = Job->GetFootnoteLMData(f1);
  TLMFootnotePtblLMData* d2 = Job->GetFootnoteLMData(f2);
  TLMFootnotePtblLMData* d3 = Job->GetFootnoteLMData(f3);
  ASSERT_TRUE(d1 && d2 && d3);
  EXPECT_EQ(refs->Get(0), d1);
  EXPECT_EQ(refs->Get(2), d3);
  // The stack is built up from the bottom margin: the last footnote ends on it, and each earlier
  // one ends where the next begins.
  EXPECT_EQ(d3->Top + d3->DocumentHeight, PageHeight - Data().TmpMNormal.Bottom);
  EXPECT_EQ(d2->Top + d2->DocumentHeight, d3->Top);
  EXPECT_EQ(d1->Top + d1->DocumentHeight, d2->Top);
  EXPECT_GT(d2->DocumentHeight, d1->DocumentHeight);
  EXPECT_EQ(d1->IndexOnPage, 1);
  EXPECT_EQ(d2->IndexOnPage, 2);
  EXPECT_EQ(d3->IndexOnPage, 3);
  EXPECT_EQ(d1->Left, TextLeft());

  // Under short text the footnotes stay at the bottom.
  const int32_t bottom = d1->Top;
  Job->AdjustFootnotePositions();
  EXPECT_EQ(d1->Top, bottom);
  // Footnotes reaching above the end of the text move down under it.
  d1->Top = d2->Top = d3->Top = 0;
  Job->AdjustFootnotePositions();
  // The end of the text is the top margin plus TmpTMPix plus the height of the page's text; the
  // separator's height is kept free below it.
  const int32_t y0 = Data().TmpMNormal.Top + Data().TmpTMPix + Data().GetPage(1)->DocumentHeight +
                     Job->GetNoteSeparatorHeight();
  EXPECT_EQ(d1->Top, y0);
  // The third footnote lands at the same height as the first because all three tops were set to 0:
  // the adjustment moves them but does not stack them anew.
  EXPECT_EQ(d3->Top, y0);
  // The tops were overwritten by hand, so the coordinates are worked out again before the job is
  // finished. The printed positions are compared with these.
  Job->CalcFootnotesCoords(refs, 1);
  Job->FinalizeFormatPages();

  Job->Print(L"Footnotes", 1, false);
  const auto recs = RecordsOf(Page(0));
  const int text = IndexOfText(recs, L"Line2"), n1 = IndexOfText(recs, L"Note1"),
            n3 = IndexOfText(recs, L"Note3");
  ASSERT_GE(n1, 0);
  EXPECT_LT(text, n1);
  EXPECT_LT(n1, n3);
  EXPECT_EQ(recs[static_cast<size_t>(n1)].Pt.y, d1->Top);
  EXPECT_EQ(recs[static_cast<size_t>(n1)].Pt.x, d1->Left);
  // The separator: a third of the text width, half a separator above the first footnote.
  const auto lines = LinesOf(recs);
  ASSERT_EQ(lines.size(), 1u);
  const int32_t sep = Job->GetNoteSeparatorHeight();
  EXPECT_EQ(lines[0].first.y, d1->Top - sep / 2);
  // The line is inset by half a separator on the left and a whole one on the right. With a
  // separator of 20 and a text width of 3000 it runs from 10 to 980, measured from the left of the
  // text.
  EXPECT_EQ(lines[0].first.x, TextLeft() + sep / 2);
  EXPECT_EQ(lines[0].second.x, TextLeft() + TextWidth() / 3 - sep);
}

TEST_F(NotesOnPages, TheSeparatorOfRightToLeftTextIsOnTheRight) {
  AddLines(1);
  AddNote<TLMFootnoteItemInfo>({L"Note1"});
  // The flag is set just around the change of direction and taken off again before the new job is
  // made.
  Doc().State.Include(lmstSkipFormatting);
  Source.SetBiDiMode(lmbdRightToLeft);
  Doc().State.Exclude(lmstSkipFormatting);
  NewJob();
  ASSERT_EQ(Job->PaginateJob(), 1);
  Job->Print(L"RTL", 1, false);
  const auto lines = LinesOf(RecordsOf(Page(0)));
  ASSERT_EQ(lines.size(), 1u);
  const int32_t sep = Job->GetNoteSeparatorHeight(), w = TextWidth();
  // The third is subtracted from the width, not computed as two thirds, to match integer division:
  // for a width of 100 the start is 100 - 33 = 67, while 200 / 3 would give 66.
  EXPECT_EQ(lines[0].first.x, TextLeft() + w - w / 3 + sep / 2);
  EXPECT_EQ(lines[0].second.x, TextLeft() + w - w / 3 + w / 3 - sep);
}

TEST_F(NotesOnPages, PageResetNumbersTheFirstFootnoteOfEachPageOne) {
  Style->SetFootnotePageReset(true);
  AddLines(1, L"A");
  AddNote<TLMFootnoteItemInfo>({L"First"});
  Doc().AddNL(L"B1", 0, 0);
  // The break goes on the item just added, so B1 and the note that follows in its line land on
  // page 2.
  Doc().GetItem(Doc().GetItemCount() - 1)->SetPageBreakBefore(true);
  // The note is created empty because its reference item has to come before its text.
  auto* second = AddNote<TLMFootnoteItemInfo>({});
  second->GetDocument()->AddItem(L"", new TLMNoteReferenceItemInfo(second->GetDocument()));
  second->GetDocument()->AddNL(L" Second", 0, -1);
  ASSERT_EQ(Job->PaginateJob(), 2);
  EXPECT_EQ(Job->GetFootnoteLMData(second)->IndexOnPage, 1);
  Job->Print(L"Reset", 1, false);
  const auto texts = TextsOf(Page(1));
  // Page 2 shows the number at the anchor and again in the note's own reference item. With
  // numbering that ran on across pages, both would read 2.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"1"), 2) << "in the text and the reference";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"2"), 0);
}

TEST_F(NotesOnPages, AnEndnoteThatFitsPrintsUnderTheText) {
  AddLines(2);
  auto* note = AddNote<TLMEndnoteItemInfo>({L"End1"});
  ASSERT_EQ(Job->PaginateJob(), 1);
  // A pair is the endnote's index, from 0, and the page within that endnote, from 1. There is one
  // pair for each page of the job.
  EXPECT_EQ(EndnoteRecords(), (Records{{0, 1}}));
  EXPECT_EQ(Job->PagesCount(), 1);
  TLMEndnotePtblLMData* doc = Job->GetEndnotes()->GetItems(0);
  EXPECT_EQ(doc->Endnote, note);
  EXPECT_FALSE(doc->FromNewPage);
  EXPECT_EQ(doc->EndAt, doc->StartAt + doc->DocumentHeight) << "a one-page endnote";
  // The job now ends where the endnote does, not where the main text does.
  EXPECT_EQ(Job->Job.EndAt, doc->EndAt);
  Job->Print(L"Endnote", 1, false);
  ASSERT_EQ(Device->Pages.size(), 1u);
  const auto recs = RecordsOf(Page(0));
  const TRec* end = FindText(recs, L"End1");
  const TRec* text = FindText(recs, L"Line2");
  ASSERT_TRUE(end && text);
  EXPECT_GT(end->Pt.y, text->Pt.y);
  // StartAt counts from the top margin, so the margin is added to get the printed position.
  EXPECT_EQ(end->Pt.y, Data().TmpMNormal.Top + doc->StartAt);
  const auto lines = LinesOf(recs);
  ASSERT_EQ(lines.size(), 1u);
  const int32_t sep = Job->GetNoteSeparatorHeight();
  // A third of the width, less a whole separator on the right and half of one on the left: for a
  // width of 3000 and a separator of 20, 1000 - 20 - 10 = 970.
  EXPECT_EQ(lines[0].second.x - lines[0].first.x, TextWidth() / 3 - sep - sep / 2)
      << "the short separator";
}

TEST_F(NotesOnPages, AnEndnoteThatDoesNotFitStartsANewPage) {
  // The same lambda serves the measuring and the real document, so the line count found holds for
  // exactly this content.
  const auto start = [&] {
    Doc().AddNL(L"Start", 0, 0);
    AddNote<TLMEndnoteItemInfo>({L"End1"});
  };
  const int perPage = LinesPerPage(start);
  // LinesPerPage leaves the document empty, so the opening line and its endnote are added once
  // more.
  start();
  AddLines(perPage);
  ASSERT_EQ(Job->PaginateJob(), 2);
  // Data().Pages counts the pages of the main text, while PaginateJob also counts those added for
  // endnotes, hence 1 here and 2 above.
  EXPECT_EQ(Data().Pages->Count(), 1) << "the text itself fills one page";
  // A page without an endnote is recorded as -1, -1. The endnote's own page 1 is the job's page 2.
  EXPECT_EQ(EndnoteRecords(), (Records{{-1, -1}, {0, 1}}));
  EXPECT_TRUE(Job->GetEndnotes()->GetItems(0)->FromNewPage);
  Job->Print(L"New page", 1, false);
  ASSERT_EQ(Device->Pages.size(), 2u);
  EXPECT_EQ(IndexOfText(RecordsOf(Page(0)), L"End1"), -1);
  const auto recs = RecordsOf(Page(1));
  const TRec* end = FindText(recs, L"End1");
  ASSERT_NE(end, nullptr);
  // On a page of its own the endnote starts one separator height below the top margin, which
  // leaves room for the line above it.
  EXPECT_EQ(end->Pt.y, Data().TmpMNormal.Top + Job->GetNoteSeparatorHeight());
  const auto lines = LinesOf(recs);
  ASSERT_EQ(lines.size(), 1u);
  const int32_t sep = Job->GetNoteSeparatorHeight();
  EXPECT_EQ(lines[0].second.x - lines[0].first.x, TextWidth() - sep - sep / 2) << "full width";
}

TEST_F(NotesOnPages, AnEndnoteOverThreePagesAndAShortOneAfterIt) {
  const int perPage = LinesPerPage();
  AddLines(1);
  // With 40 lines to a page this makes 100 lines: enough to fill two pages and reach about the
  // middle of the third, where the short endnote still has room.
  AddNote<TLMEndnoteItemInfo>(Lines(L"Long", perPage * 2 + perPage / 2));
  AddNote<TLMEndnoteItemInfo>({L"Short"});
  ASSERT_EQ(Job->PaginateJob(), 3);
  // The third page also holds the short endnote, yet its record names the long one: a record gives
  // the first endnote on the page.
  EXPECT_EQ(EndnoteRecords(), (Records{{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_EQ(Job->GetEndnotes()->GetItems(0)->GetPageCount(), 3);
  TLMEndnotePtblLMData* first = Job->GetEndnotes()->GetItems(0);
  // For an endnote of several pages the end is worked out from its last page, not from StartAt as
  // for one that stays on a single page.
  EXPECT_EQ(first->EndAt, first->GetPage(3)->DocumentHeight + first->NextStartAt)
      << "where it ends on its last page";
  TLMEndnotePtblLMData* last = Job->GetEndnotes()->GetItems(1);
  EXPECT_FALSE(last->FromNewPage);
  // The short endnote starts exactly where the long one ends, with no gap and no page of its own.
  EXPECT_EQ(last->StartAt, first->EndAt);
  EXPECT_EQ(Job->Job.EndAt, last->EndAt);
  Job->Print(L"Long", 1, false);
  ASSERT_EQ(Device->Pages.size(), 3u);
  EXPECT_GE(IndexOfText(RecordsOf(Page(0)), L"Long1"), 0);
  const auto third = RecordsOf(Page(2));
  const int shortAt = IndexOfText(third, L"Short");
  ASSERT_GE(shortAt, 0);
  EXPECT_LT(IndexOfText(third, L"Long" + std::to_wstring(perPage * 2 + perPage / 2)), shortAt);
  // Every line of the long endnote is printed exactly once.
  int printed = 0;
  // rfind from position 0 matches at the start of the string alone, so each comparison adds 1 for
  // a line of the long endnote and 0 for other text. A line lost at a page break makes the sum too
  // small, a repeated one too large.
  for (size_t p = 0; p < 3; ++p)
    for (const std::wstring& t : TextsOf(Page(p))) printed += t.rfind(L"Long", 0) == 0;
  EXPECT_EQ(printed, perPage * 2 + perPage / 2);
}

TEST_F(NotesOnPages, EndAtOfTheLastPageIsWhereTheTextEnds) {
  AddLines(3);
  // The steps are run by hand so that FormatEndnotes can be called directly with the end of the
  // text.
  Job->InitFormatPages();
  Job->PrepareFootnotes();
  ASSERT_EQ(Job->FormatPages(), 1);
  EXPECT_EQ(Job->Job.EndAt, Data().GetPage(1)->DocumentHeight);
  int32_t endAt = Job->Job.EndAt;
  EXPECT_EQ(Job->FormatEndnotes(false, endAt), 0) << "no endnotes";
  EXPECT_EQ(Job->GetEndnotes(), nullptr);
  Job->FinalizeFormatPages();
}

TEST_F(NotesOnPages, IgnoredEndnotesAddNothing) {
  AddLines(1);
  AddNote<TLMEndnoteItemInfo>(Lines(L"End", 200));
  Job->Job.IgnoreEndnotes = true;
  EXPECT_EQ(Job->PaginateJob(), 1);
  EXPECT_EQ(Job->GetEndnotes(), nullptr);
}

// ---- Boxes ----

TLMTextBoxItemInfo* MakeBox(TCustomLMData& doc, const std::wstring& text) {
  // The box is not in the document yet: the caller must pass it to AddItem, and for the same
  // document it was made for.
  auto* box = new TLMTextBoxItemInfo(&doc);
  box->GetDocument()->AddNL(text, 0, 0);
  // Without a fill colour the box counts as transparent in the layout, unlike the box that is
  // given a colour in the drawing order test.
  box->GetBoxProperties().GetBackground().SetColor(clNone);
  return box;
}

TEST_F(NotesOnPages, BoxWidthsRelativeToTheMargins) {
  AddLines(1);
  auto* box = MakeBox(Doc(), L"Box");
  Doc().AddItem(L"", box);
  // The side margins differ so that inner and outer margins can be told apart.
  Job->FMargins->SetLeft(30);
  Job->FMargins->SetRight(10);
  ASSERT_EQ(Job->PaginateJob(), 1);
  TLMBoxProperties& p = box->GetBoxProperties();
  // Relative sizes are in thousandths of a percent, so 100000 is the whole of the reference size
  // and 50000 half of it.
  p.Width = 100000;
  // Page 1 has its inner margin on the left (30 mm) and page 2 on the right (10 mm); outer is the
  // reverse. The left margin, the page and the text area do not change from page to page.
  struct TCase {
    TLMBoxWidthType Type;
    int32_t Page1, Page2;
  } cases[] = {
      {lmbwtRelInnerMargin, Mm(30), Mm(10)},
      {lmbwtRelOuterMargin, Mm(10), Mm(30)},
      {lmbwtRelLeftMargin, Mm(30), Mm(30)},
      {lmbwtRelPage, PaperWidth, PaperWidth},
      {lmbwtRelMainTextArea, TextWidth(), TextWidth()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Type));
    p.WidthType = c.Type;
    // The size is asked for directly, so the properties can be changed after pagination without
    // laying the pages out again.
    EXPECT_EQ(GetSidenoteBoxWidth(&Data(), box, 1), c.Page1);
    EXPECT_EQ(GetSidenoteBoxWidth(&Data(), box, 2), c.Page2);
  }
  p.WidthType = lmbwtRelPage;
  p.Width = 50000;
  // The share is rounded to the nearest pixel with halves going up: half of 4961 is 2481, not
  // 2480.
  EXPECT_EQ(GetSidenoteBoxWidth(&Data(), box, 1), (PaperWidth + 1) / 2);
  p.HeightType = lmbhtRelTopMargin;
  p.Height = 100000;
  EXPECT_EQ(GetSidenoteBoxHeight(&Data(), box, 1), Mm(20));
}

TEST_F(NotesOnPages, BoxesAnchoredToThePageReachThePaperEdges) {
  AddLines(1);
  auto* right = MakeBox(Doc(), L"Right");
  Doc().AddItem(L"", right);
  auto* left = MakeBox(Doc(), L"Left");
  Doc().AddItem(L"", left);
  for (TLMTextBoxItemInfo* b : {right, left}) {
    b->GetBoxPosition().HorizontalAnchor = lmhanPage;
    b->GetBoxPosition().VerticalAnchor = lmvanPage;
    b->GetBoxProperties().Width = 500;
  }
  // The right box is placed by alignment; the left one keeps its default position, which puts it
  // at the left edge of the page.
  right->GetBoxPosition().HorizontalPositionKind = lmfpkAlignment;
  right->GetBoxPosition().HorizontalAlignment = lmfphalRight;
  ASSERT_EQ(Job->PaginateJob(), 1);
  TLMSidenoteList* list = Data().GetPage(1)->Sidenotes.get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 2);
  TLMStyle& style = *Style;
  const TLMScreenAndDevice& sad = Data().PrnSad;
  TLMSidenotePtblLMData* r = list->GetItems(0);
  TLMSidenotePtblLMData* l = list->GetItems(1);
  EXPECT_EQ(r->Sidenote, right);
  // FullRect leaves out the box's padding, so the padding is added back to reach the edge.
  // Coordinates start at the printable area, which puts the paper's edges at -Phys and PageWidth +
  // Phys.
  EXPECT_EQ(r->FullRect.Right + right->GetBoxProperties().GetTotalRightPaddingSaD(style, &sad),
            PageWidth + Phys);
  EXPECT_EQ(l->FullRect.Left - left->GetBoxProperties().GetTotalLeftPaddingSaD(style, &sad), -Phys);
  EXPECT_EQ(l->FullRect.Top - left->GetBoxProperties().GetTotalTopPaddingSaD(style, &sad), -Phys);
  // The 500 set as width covers the paddings too; what remains between them is the width of
  // FullRect.
  EXPECT_EQ(r->FullRect.Width(),
            Style->GetAsDevicePixelsX(500, &sad) -
                right->GetBoxProperties().GetTotalLeftPaddingSaD(style, &sad) -
                right->GetBoxProperties().GetTotalRightPaddingSaD(style, &sad));
  EXPECT_TRUE(r->Transparent);
  Job->Print(L"Edges", 1, false);
  const auto recs = RecordsOf(Page(0));
  const TRec* text = FindText(recs, L"Left");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Pt.x, l->FullRect.Left) << "the content is drawn inside the box";
  EXPECT_EQ(text->Pt.y, l->Top);
}

TEST_F(NotesOnPages, ABoxAnchoredToACharacterAndLineFollowsItsAnchor) {
  AddLines(3);
  // No anchor is set on this box, so the test relies on character and line being the defaults.
  auto* box = MakeBox(Doc(), L"Anchored");
  Doc().AddItem(L"", box);
  ASSERT_EQ(Job->PaginateJob(), 1);
  TLMSidenotePtblLMData* X = Data().GetPage(1)->Sidenotes->GetItems(0);
  TRect horz{}, vert{};
  bool here = false;
  // The anchor is looked up by the box's own item number, and the box's outer edge, padding
  // included, has to start where the anchor does.
  ASSERT_TRUE(Data().GetAnchorObjectCoords(&Data(), X->SidenoteItemNo, 1, 1, lmhanCharacter,
                                           lmvanLine, true, horz, vert, here));
  const TLMScreenAndDevice& sad = Data().PrnSad;
  EXPECT_EQ(X->FullRect.Left - box->GetBoxProperties().GetTotalLeftPaddingSaD(*Style, &sad),
            horz.Left);
  EXPECT_EQ(X->FullRect.Top - box->GetBoxProperties().GetTotalTopPaddingSaD(*Style, &sad),
            vert.Top);
  EXPECT_GT(vert.Top, Data().TmpMNormal.Top) << "the third line, below the first";
}

TEST_F(NotesOnPages, BoxesBelowTheTextAreDrawnBeforeItAndAboveAfterIt) {
  AddLines(1);
  auto* below = MakeBox(Doc(), L"Below");
  below->GetBoxPosition().PositionInText = lmpitBelowText;
  Doc().AddItem(L"", below);
  auto* above = MakeBox(Doc(), L"Above");
  above->GetBoxPosition().PositionInText = lmpitAboveText;
  above->GetBoxProperties().GetBackground().SetColor(0x00FF00);
  above->GetBoxProperties().GetBorder().SetStyle(lmbSingle);
  above->GetBoxProperties().GetBorder().SetWidth(1);
  Doc().AddItem(L"", above);
  ASSERT_EQ(Job->PaginateJob(), 1);
  // The list follows the order in the document, whatever a box's place relative to the text, so
  // the box above the text is entry 1.
  EXPECT_FALSE(Data().GetPage(1)->Sidenotes->GetItems(1)->Transparent);
  Job->Print(L"Boxes", 1, false);
  const auto recs = RecordsOf(Page(0));
  // Records are kept in the order they were drawn, so a lower index means painted earlier and
  // covered by what comes later.
  const int b = IndexOfText(recs, L"Below"), t = IndexOfText(recs, L"Line1"),
            a = IndexOfText(recs, L"Above");
  ASSERT_TRUE(b >= 0 && t >= 0 && a >= 0);
  EXPECT_LT(b, t);
  EXPECT_LT(t, a);
  // The border of the box comes after its content.
  int lastDrawing = -1;
  // A border can come out as several kinds of record, so the last one of any of them is taken. The
  // box above the text is drawn last, so that record is from its border.
  for (size_t i = 0; i < recs.size(); ++i)
    if (recs[i].Type == EMR_LINETO || recs[i].Type == EMR_POLYLINE16 ||
        recs[i].Type == EMR_POLYGON16 || recs[i].Type == EMR_RECTANGLE ||
        recs[i].Type == EMR_BITBLT || recs[i].Type == EMR_FILLRGN ||
        recs[i].Type == EMR_POLYPOLYGON16 || recs[i].Type == EMR_POLYLINE)
      lastDrawing = static_cast<int>(i);
  EXPECT_GT(lastDrawing, a);
}

TEST_F(NotesOnPages, HeaderBoxesArePlacedOnceAndDrawnOnEveryPageOfTheirHeader) {
  for (int p = 1; p <= 3; ++p) {
    Doc().AddNL(L"P" + std::to_wstring(p), 0, 0);
    if (p > 1) Doc().GetItem(Doc().GetItemCount() - 1)->SetPageBreakBefore(true);
  }
  TCustomLMData* header = HeaderDoc({L"HEAD"});
  header->AddItem(L"", MakeBox(*header, L"HBOX"));
  TCustomLMData* first = HeaderDoc({L"FIRST"});
  first->AddItem(L"", MakeBox(*first, L"FBOX"));
  Data().SetHeaderOrFooter(header, lmhftNormal, true);
  Data().SetHeaderOrFooter(first, lmhftFirstPage, true);
  // Makes page 1 use the first page header; pages 2 and 3 use the normal one.
  Job->FTitlePage = true;
  ASSERT_EQ(Job->PaginateJob(), 3);
  // Each header keeps its own list with a single box, however many pages it is drawn on, and the
  // pages' lists stay free of them.
  ASSERT_NE(Data().Header->Sidenotes, nullptr);
  EXPECT_EQ(Data().Header->Sidenotes->Count(), 1);
  EXPECT_EQ(Data().FirstPageHeader->Sidenotes->Count(), 1);
  for (int p = 1; p <= 3; ++p) {
    auto* list = Data().GetPage(p)->Sidenotes.get();
    EXPECT_TRUE(!list || list->Count() == 0) << "header boxes belong to the header";
  }
  Job->Print(L"Header boxes", 1, false);
  ASSERT_EQ(Device->Pages.size(), 3u);
  EXPECT_GE(IndexOfText(RecordsOf(Page(0)), L"FBOX"), 0);
  EXPECT_EQ(IndexOfText(RecordsOf(Page(0)), L"HBOX"), -1);
  for (size_t p = 1; p < 3; ++p) {
    SCOPED_TRACE(p);
    const auto recs = RecordsOf(Page(p));
    EXPECT_GE(IndexOfText(recs, L"HBOX"), 0);
    EXPECT_EQ(IndexOfText(recs, L"FBOX"), -1);
  }
}

// ---- Hostile notes and boxes ----

TEST_F(NotesOnPages, HostileNotesPaginateAndDrawWithoutLeaks) {
  TBitmap bmp;
  bmp.SetSize(100, 100);
  // Measured before the documents are built, since measuring clears the main text.
  const int perPage = LinesPerPage();
  // The order matters: the check on nested notes below goes by index 3.
  const std::function<void()> documents[] = {
      // A footnote taller than the page.
      [&] {
        AddLines(2);
        AddNote<TLMFootnoteItemInfo>(Lines(L"Tall", perPage * 2));
      },
      // 1,000 footnotes on one line.
      [&] {
        AddLines(1);
        for (int i = 0; i < 1000; ++i) AddNote<TLMFootnoteItemInfo>({L"N"});
      },
      // An endnote of many pages.
      [&] {
        AddLines(1);
        AddNote<TLMEndnoteItemInfo>(Lines(L"E", perPage * 6));
      },
      // Footnotes inside a footnote and an endnote.
      [&] {
        AddLines(1);
        auto* outer = AddNote<TLMFootnoteItemInfo>({L"Outer"});
        AddNote<TLMFootnoteItemInfo>({L"Inner"}, outer->GetDocument());
        auto* end = AddNote<TLMEndnoteItemInfo>({L"End"});
        AddNote<TLMFootnoteItemInfo>({L"InEnd"}, end->GetDocument());
      },
  };
  for (size_t i = 0; i < std::size(documents); ++i) {
    SCOPED_TRACE(i);
    Doc().Clear();
    NewJob();
    documents[i]();
    const int32_t pages = Job->PaginateJob();
    ASSERT_GE(pages, 1);
    // An upper bound so that a note that does not fit cannot make the job add pages without end.
    ASSERT_LE(pages, 200);
    // A first round of drawing lets objects that are made once and kept come into being before
    // they are counted. The second round must then leave the count as it was.
    for (int32_t p = 1; p <= pages; ++p) Job->DrawPage(p, bmp.GetCanvas(), true, false);
    const size_t before = test::GdiObjectCount();
    // Paginating the same document again has to give the same number of pages.
    ASSERT_EQ(Job->PaginateJob(), pages);
    for (int32_t p = 1; p <= pages; ++p) Job->DrawPage(p, bmp.GetCanvas(), true, false);
    EXPECT_EQ(test::GdiObjectCount(), before);
    if (i == 3) {
      ASSERT_NE(Job->GetFootnotes(), nullptr);
      // The outer footnote is the one counted; neither the note inside it nor the one inside the
      // endnote is added.
      EXPECT_EQ(Job->GetFootnotes()->Count(), 1) << "notes inside notes are not collected";
    }
  }
}

TEST_F(NotesOnPages, BoxesWithValuesAtThe32BitEnds) {
  const int32_t ends[] = {INT32_MIN, -1, 0, INT32_MAX};
  TBitmap bmp;
  bmp.SetSize(100, 100);
  AddLines(2);
  std::vector<TLMTextBoxItemInfo*> boxes;
  int kind = 0;
  // Four values times seven width types give 28 boxes, and kind is the index of the box being
  // made.
  for (int32_t v : ends)
    for (int w = 0; w < 7; ++w) {
      auto* box = MakeBox(Doc(), L"X");
      TLMBoxProperties& p = box->GetBoxProperties();
      TLMBoxPosition& pos = box->GetBoxPosition();
      p.Width = v;
      p.Height = v;
      p.WidthType = static_cast<TLMBoxWidthType>(w);
      // There are fewer height types than width types, so w = 6 wraps round to 0 and the cast
      // stays between 0 and 5.
      p.HeightType = static_cast<TLMBoxHeightType>(w % 6);
      p.VAlign = static_cast<TTextLayout>(kind % 3);
      pos.HorizontalAnchor = static_cast<TLMHorizontalAnchor>(w);
      pos.VerticalAnchor = static_cast<TLMVerticalAnchor>(w % 6);
      pos.HorizontalPositionKind = static_cast<TLMFloatPositionKind>(kind % 3);
      pos.VerticalPositionKind = static_cast<TLMFloatPositionKind>((kind + 1) % 3);
      pos.HorizontalOffset = v;
      // The vertical offset comes from a shifted place in the list, so boxes with the same size
      // meet different vertical extremes.
      pos.VerticalOffset = ends[(kind + 1) % 4];
      ++kind;
      Doc().AddItem(L"", box);
      boxes.push_back(box);
    }
  // A box in hidden text.
  auto* hidden = MakeBox(Doc(), L"Hidden");
  hidden->Hidden = true;
  Doc().AddItem(L"", hidden);
  ASSERT_EQ(Job->PaginateJob(), 1);
  Job->DrawPage(1, bmp.GetCanvas(), true, false);
  const size_t before = test::GdiObjectCount();
  ASSERT_EQ(Job->PaginateJob(), 1);
  Job->DrawPage(1, bmp.GetCanvas(), true, false);
  EXPECT_EQ(test::GdiObjectCount(), before);
  TLMSidenoteList* list = Data().GetPage(1)->Sidenotes.get();
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < list->Count(); ++i) {
    // However extreme the sizes and offsets, a rectangle must not come out with its edges swapped.
    const TRect& r = list->GetItems(i)->FullRect;
    EXPECT_LE(r.Left, r.Right);
    EXPECT_LE(r.Top, r.Bottom);
  }
  // Box 22 is 3 * 7 + 1: the value INT32_MAX with width type 1. The product needs 64 bits although
  // the share fits in 32: a paper width of 4961 gives 106536664. The added 50000 rounds to the
  // nearest.
  EXPECT_EQ(GetSidenoteBoxWidth(&Data(), boxes[22], 1),
            (int64_t{PaperWidth} * INT32_MAX + 50000) / 100000)
      << "a share computed without overflow";
}

// A box whose anchor is outside the printed items is placed but not drawn.
TEST_F(NotesOnPages, ABoxOutsideThePrintedItemsIsNotDrawn) {
  AddLines(2);
  Doc().AddItem(L"", MakeBox(Doc(), L"Outside"));
  // The two lines are items 0 and 1 and the box is item 2, so a last printed item of 1 leaves the
  // box out.
  Job->Job.MaxPrintedItemNo = 1;
  ASSERT_EQ(Job->PaginateJob(), 1);
  Job->Print(L"Range", 1, false);
  EXPECT_EQ(IndexOfText(RecordsOf(Page(0)), L"Outside"), -1);
  EXPECT_GE(IndexOfText(RecordsOf(Page(0)), L"Line2"), 0);
}

// ---- The page lists ----

TEST_F(NotesOnPages, FootnoteReferenceLists) {
  AddLines(1);
  auto* a = AddNote<TLMFootnoteItemInfo>({L"a"});
  auto* b = AddNote<TLMFootnoteItemInfo>({L"b"});
  auto* c = AddNote<TLMFootnoteItemInfo>({L"c"});
  TLMFootnotePtblLMData da(Job.get(), a->GetDocument(), &Data(), a);
  TLMFootnotePtblLMData db(Job.get(), b->GetDocument(), &Data(), b);
  TLMFootnotePtblLMData dc(Job.get(), c->GetDocument(), &Data(), c);
  // The counters are set by hand so that sorting has to change the order: a, b, c with 3, 1, 2
  // become b, c, a.
  a->Counter = 3;
  b->Counter = 1;
  c->Counter = 2;
  TLMFootnoteRefList refs;
  refs.Add(&da);
  refs.Add(&db);
  refs.Add(&dc);
  refs.Add(&da);
  EXPECT_EQ(refs.GetFootnoteIndex(a), 3) << "the later of two entries";
  // One entry goes, the later one at index 3. The first entry for the same note stays and is then
  // found at index 0.
  refs.DeleteByFootnote(a);
  EXPECT_EQ(refs.Count(), 3);
  EXPECT_EQ(refs.GetFootnoteIndex(a), 0);
  refs.Sort();
  EXPECT_EQ(refs.Get(0), &db);
  EXPECT_EQ(refs.Get(1), &dc);
  EXPECT_EQ(refs.Get(2), &da);
  // A null note matches no entry, so the list keeps its three.
  refs.DeleteByFootnote(nullptr);
  EXPECT_EQ(refs.Count(), 3);
}

// A transparent rectangle shows its parent's background at its own offset; bitmaps go when the
// parent refused them or the rectangle is rotated.
TEST_F(NotesOnPages, DrawBackToBitmapOfATransparentRectangle) {
  // Stands in for the parent: it notes how it was called instead of drawing, and its fixed
  // printable origin of 100, 200 makes the expected offsets easy to work out.
  struct TParent : TCustomMainPtblLMData {
    using TCustomMainPtblLMData::TCustomMainPtblLMData;
    struct TCall {
      int32_t Left, Top;
      bool AllowBitmaps, ParentAllowBitmaps;
    };
    std::vector<TCall> Calls;
    void DrawBackToBitmap(int32_t Left, int32_t Top, TBitmap&, const TLMScreenAndDevice&, int32_t,
                          bool, bool AllowBitmaps, bool ParentAllowBitmaps, int32_t) override {
      Calls.push_back({Left, Top, AllowBitmaps, ParentAllowBitmaps});
    }
    int32_t GetPrintableAreaLeft(int32_t) override { return 100; }
    int32_t GetPrintableAreaTop(int32_t) override { return 200; }
  };
  AddLines(1);
  TParent parent(Job.get());
  TCustomLMData* cellDoc = HeaderDoc({L"Cell"});
  TRectPtblLMData rect(Job.get(), cellDoc, &parent);
  rect.Transparent = true;
  rect.Left = 100 + 600;  // an inch right of the parent and half an inch below it
  rect.Top = 200 + 300;
  rect.Width = 600;
  rect.Height = 1;
  // The job is paginated first so that the printer's resolution and canvas are ready for the
  // rectangle.
  ASSERT_EQ(Job->PaginateJob(), 1);
  // The canvas is held while the rectangle is formatted and drawn, and released once both calls
  // are done.
  Data().AcquirePrinterCanvas();
  rect.Format(false, false);
  ASSERT_GT(rect.DrawItems->Count(), 0);
  rect.FDrawItem = rect.DrawItems->Get(0);
  // With the item's top equal to the rectangle's own, the vertical offset from the parent is just
  // 500 - 200 = 300.
  rect.FItemTop = rect.Top;
  TBitmap bmp;
  bmp.SetSize(10, 10);
  const TLMScreenAndDevice sad = Data().PrnSad;
  rect.DrawBackToBitmap(5, 7, bmp, sad, 0, false, true, true, 1);
  // The two calls differ in one argument, the parent's leave to use bitmaps, so a difference in
  // the recorded calls comes from that.
  rect.DrawBackToBitmap(5, 7, bmp, sad, 0, false, true, false, 1);
  Data().ReleasePrinterCanvas();
  ASSERT_EQ(parent.Calls.size(), 2u);
  // The offset is the rectangle's left less the parent's printable left, 700 - 100 = 600 printer
  // pixels, converted to screen pixels and added to the 5 passed in.
  EXPECT_EQ(parent.Calls[0].Left, 5 + DeviceToScreenX(600, sad));
  EXPECT_EQ(parent.Calls[0].Top, 7 + DeviceToScreenY(300, sad));
  EXPECT_TRUE(parent.Calls[0].AllowBitmaps);
  EXPECT_TRUE(parent.Calls[0].ParentAllowBitmaps) << "not rotated";
  EXPECT_FALSE(parent.Calls[1].AllowBitmaps) << "the parent refused bitmaps";
}

// The markers an LMF read leaves in the main text's list of earlier markers belong to that
// list: clearing the document frees them with it.
TEST_F(NotesOnPages, ClearingTheMainTextFreesItsEarlierMarkers) {
  AddLines(1);
  // The document is emptied before the count is taken, so freeing the first line's item does not
  // disturb the comparison.
  Data().Clear();
  const int64_t live = test::LiveAllocations;
  TLMMarkerList* markers = Data().GetPrevMarkers();
  ASSERT_NE(markers, nullptr);
  // A second call answers the same list, so markers added through either pointer end up in one
  // place.
  EXPECT_EQ(Data().GetPrevMarkers(), markers);
  // The list takes over the markers, so the test does not delete them.
  for (int32_t level : {0, 1}) markers->Add(new TLMMarkerItemInfo(&Data(), 0, level, 1, false));
  Data().Clear();
  // The count was taken before the list was first asked for, so both the markers and anything
  // allocated for the list itself must be gone.
  EXPECT_EQ(test::LiveAllocations, live);
}

}  // namespace
}  // namespace lectara::jobtest
