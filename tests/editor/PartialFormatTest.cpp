// Partial reformatting: each edge case laid out again in part equals a full format, with the
// rectangle it repaints.
#include <gtest/gtest.h>

#include <string>

#include "EditScript.h"
#include "common/HiddenTextStyle.h"

namespace lectara::edittest {
namespace {

// The area the last reformatting asked to repaint, in client coordinates (empty: none).
RECT Repainted(TEditFixture& F) {
  RECT r{};
  ::GetUpdateRect(F.Editor->GetHandle(), &r, FALSE);
  return r;
}

void Validate(TEditFixture& F) { ::ValidateRect(F.Editor->GetHandle(), nullptr); }

// Draw items of item i, first and last.
void DrawItemsOf(TEditFixture& F, int32_t i, int32_t& First, int32_t& Last) {
  F.Data().Item2FirstDrawItem(i, First);
  F.Data().Item2LastDrawItem(i, Last);
}

// Item 0's paragraph lengthened by Inserted at its start and laid out again alone: the layout
// is what a full format makes.
void LengthenFirstParagraphInPart(TEditFixture& F, const char* Inserted) {
  int32_t s = 0, e = 0;
  DrawItemsOf(F, 0, s, e);
  F.Data().Do_InsertSubstring(0, 1, Inserted);
  F.Data().FormatParas(s, e, 0);
  F.ExpectPartialEqualsFull("lengthened");
}

struct TParas {
  TParas() {
    for (int i = 0; i < 6; ++i) F.Data().AddNL(L"Paragraph number " + std::to_wstring(i), i % 2, 0);
    F.Format();
  }
  TEditFixture F;
};

TEST(PartialFormat, ATypedCharacterThatKeepsTheHeightMovesNothingAndRepaintsItsBand) {
  TParas t;
  TLMEditLMData& d = t.F.Data();
  const int32_t height = d.DocumentHeight;
  int32_t first = 0, last = 0;
  DrawItemsOf(t.F, 2, first, last);
  const int32_t top = d.DrawItems->Get(first)->Top;
  const int32_t bottom = d.DrawItems->Get(last)->Top + d.DrawItems->Get(last)->Height;
  const int32_t belowTop = d.DrawItems->Get(last + 1)->Top;
  Validate(t.F);
  d.Do_InsertSubstring(2, 1, "x");
  d.FormatParas(first, last, 0);
  EXPECT_EQ(d.DocumentHeight, height);
  EXPECT_EQ(d.DrawItems->Get(last + 1)->Top, belowTop);
  const RECT r = Repainted(t.F);
  EXPECT_LE(r.top, top - 10 + 1);
  EXPECT_GE(r.bottom, bottom);
  EXPECT_LE(r.bottom, belowTop + 10);
  t.F.ExpectPartialEqualsFull("typed");
}

TEST(PartialFormat, ShorterLastParagraphShrinksTheDocumentAndRepaintsToItsOldEnd) {
  TParas t;
  TLMEditLMData& d = t.F.Data();
  const int32_t last = d.GetItemCount() - 1;
  d.Do_ChangeTextR(last, "a long last paragraph that wraps over several lines of the editor "
                         "so that taking it away makes the document shorter than it was");
  t.F.Format();
  const int32_t oldHeight = d.DocumentHeight;
  int32_t s = 0, e = 0;
  DrawItemsOf(t.F, last, s, e);
  Validate(t.F);
  d.Do_ChangeTextR(last, "a");
  d.FormatParas(s, e, 0);
  EXPECT_LT(d.DocumentHeight, oldHeight);
  const RECT r = Repainted(t.F);
  EXPECT_GE(r.bottom, oldHeight - d.GetBottomMargin());
  t.F.ExpectPartialEqualsFull("shortened");
}

TEST(PartialFormat, TheFirstParagraphStartsAtTheTopMargin) {
  TParas t;
  TLMEditLMData& d = t.F.Data();
  int32_t s = 0, e = 0;
  DrawItemsOf(t.F, 0, s, e);
  d.Do_InsertSubstring(0, 1, "A much longer beginning of the first paragraph, wrapping. ");
  d.FormatParas(s, e, 0);
  t.F.ExpectPartialEqualsFull("first paragraph");
}

TEST(PartialFormat, TwoItemsInsertedRenumberEverythingBelow) {
  TParas t;
  TLMEditLMData& d = t.F.Data();
  int32_t s = 0, e = 0;
  DrawItemsOf(t.F, 1, s, e);
  for (int k = 0; k < 2; ++k) {
    TLMRawByteString text = " inserted";
    bool full = false;
    d.Do_InsertItem(2, text, d.CreateTextItem(TLMTag(), 0, 1, true, false), false, full);
  }
  d.FormatParas(s, e, 2);
  t.F.ExpectPartialEqualsFull("two inserted");
  // And two taken away again.
  DrawItemsOf(t.F, 1, s, e);
  int32_t s2 = 0, e2 = 0;
  DrawItemsOf(t.F, 3, s2, e2);
  bool full = false;
  d.Do_DeleteItems(2, 3, full);
  d.FormatParas(s, e2, -2);
  t.F.ExpectPartialEqualsFull("two removed");
}

TEST(PartialFormat, AWrongItemsInsertedLaysOutNoItemPastTheList) {
  TParas t;
  TLMEditLMData& d = t.F.Data();
  const int32_t n = d.DrawItems->Count();
  d.FormatParas(n - 2, n - 3, 5);  // more items than there are
  d.FormatParas(0, 0, 1000);
  t.F.Format();
  EXPECT_EQ(d.LastItemFormatted, d.GetItemCount() - 1);
}

TEST(PartialFormat, AFloatReachingIntoTheNextParagraphs) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"Before the picture", 0, 0);
  d.AddPictureExTag("float", SmallPicture(60, 140), -1, lmvaLeft, L"");
  d.AddNL(L"beside it", 0, -1);
  for (int i = 0; i < 5; ++i) d.AddNL(L"Text flowing beside the float " + std::to_wstring(i), 0, 0);
  f.Format();
  int32_t s = 0, e = 0;
  DrawItemsOf(f, 2, s, e);
  d.Do_InsertSubstring(2, 1, "much more text so that the lines beside the float change a lot ");
  d.FormatParas(s, e, 0);
  f.ExpectPartialEqualsFull("float");
  // The picture itself grows.
  DrawItemsOf(f, 1, s, e);
  bool full = false;
  d.Do_DeleteItem(1, full);
  d.FormatParas(s, e, -1);
  f.ExpectPartialEqualsFull("float removed");
}

// A floating picture in the last paragraph reaching below its text: the document ends at the
// picture's bottom or after the text's paragraph spacing, whichever is lower, also when an
// edit above moves them (paragraph style 1 has spacing after it).
TEST(PartialFormat, AFloatAtTheEndEndsTheDocumentWithoutSpacingAfterIt) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"First paragraph", 0, 0);
  d.AddPictureExTag("float", SmallPicture(20, 40), 1, lmvaLeft, L"");
  d.AddNL(L"end", 0, -1);
  f.Format();
  int32_t s = 0, e = 0;
  DrawItemsOf(f, 0, s, e);
  const int32_t height = d.DocumentHeight;
  d.Do_InsertSubstring(0, 1, "A much longer first paragraph that wraps onto more lines. ");
  d.FormatParas(s, e, 0);
  EXPECT_GT(d.DocumentHeight, height);
  f.ExpectPartialEqualsFull("float at the end");
}

// A floating picture alone in its paragraph: its line, only a pixel high, is given the least
// height by reaching up into the line before. A paragraph before it that grows or shrinks
// moves the float's line as a full format places it, not by its raised top; so do the lines
// beside the float and the paragraph after it.
TEST(PartialFormat, AParagraphBeforeAFloatAloneOnItsLine) {
  struct TCase {
    const char* Name;
    TLMVAlign Side;
    bool TextAfter;
    const char* Inserted;
  };
  const TCase cases[] = {
      {"right, longer", lmvaRight, true,
       "A much longer first paragraph that wraps onto more lines. "},
      {"left, one word", lmvaLeft, true, "More "},
      {"right, last paragraph", lmvaRight, false, "A much longer first paragraph, wrapping on. "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    d.AddNL(L"First paragraph", 0, 0);
    d.AddPictureExTag("float", SmallPicture(30, 50), 0, c.Side, L"");
    if (c.TextAfter) {
      d.AddNL(L"Beside the float", 0, 0);
      d.AddNL(L"and on below it, a paragraph long enough to pass the float's bottom", 0, 0);
    }
    f.Format();
    LengthenFirstParagraphInPart(f, c.Inserted);
    // And back to the short paragraph.
    int32_t s = 0, e = 0;
    DrawItemsOf(f, 0, s, e);
    d.Do_DeleteSubstring(0, 1, static_cast<int32_t>(std::string(c.Inserted).size()));
    d.FormatParas(s, e, 0);
    f.ExpectPartialEqualsFull("shortened");
  }
}

// The same, with the float after hidden text and the paragraph after it beginning in hidden
// text: the lines laid out again after the float end with that hidden start, and the visible
// text after it keeps its draw items.
TEST(PartialFormat, AFloatAloneOnItsLineBeforeAParagraphThatBeginsHidden) {
  for (const TLMVAlign side : {lmvaLeft, lmvaRight}) {
    SCOPED_TRACE(side);
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    const int32_t hiddenStyle = test::AddHiddenTextStyle(*f.Style);
    d.AddNL(L"First paragraph", 0, 0);
    d.AddNL(L"hidden", hiddenStyle, 0);
    d.AddPictureExTag("float", SmallPicture(30, 50), -1, side, L"");
    d.AddNL(L"hidden too", hiddenStyle, 0);
    d.AddNL(L"Shown after the hidden start of its paragraph", 0, -1);
    d.AddNL(L"The end", 0, 0);
    f.Format();
    LengthenFirstParagraphInPart(f, "A much longer first paragraph that wraps onto more lines. ");
    int32_t s = 0, e = 0;
    DrawItemsOf(f, 4, s, e);
    EXPECT_GE(s, 0);
  }
}

// A float starting a line of a paragraph that does not wrap, whose text does not fit beside the
// float's box: the text goes below the box, and a taller item (a picture centred on the
// baseline, or larger text) raises that line. The paragraph before it laid out again alone
// leaves the float's line where a full format places it, its text below the box.
TEST(PartialFormat, AParagraphBeforeAFloatThatPushesItsOwnLineBelowIt) {
  struct TCase {
    const char* Name;
    TLMVAlign Side;
    bool HiddenStart;  // the float's paragraph begins with hidden text
    bool RaisedByPicture;
  };
  const TCase cases[] = {
      {"right, raised by a picture", lmvaRight, false, true},
      {"left, raised by a picture", lmvaLeft, false, true},
      {"right, raised by larger text", lmvaRight, false, false},
      {"right, after hidden text", lmvaRight, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixture f;
    const int32_t hiddenStyle = test::AddHiddenTextStyle(*f.Style);
    TParaInfo* noWrap = f.Style->GetParaStyles().Add();
    TLMParaOptions options = noWrap->GetOptions();
    options.Include(lmpaoNoWrap);
    noWrap->SetOptions(options);
    const int32_t noWrapNo = f.Style->GetParaStyles().Count() - 1;
    TLMEditLMData& d = f.Data();
    d.AddNL(L"First paragraph", 0, 0);
    if (c.HiddenStart) d.AddNL(L"hidden", hiddenStyle, noWrapNo);
    d.AddPictureExTag("float", SmallPicture(80, 50), c.HiddenStart ? -1 : noWrapNo, c.Side, L"");
    if (c.RaisedByPicture) d.AddPictureExTag("pic", SmallPicture(10, 40), -1, lmvaMiddle, L"");
    d.AddNL(L"A line too long to stand beside the float's box", c.RaisedByPicture ? 0 : 1, -1);
    d.AddNL(L"The end", 0, 0);
    f.Format();
    LengthenFirstParagraphInPart(f, "More ");
  }
}

// A picture aligned to the top of its line box, alone on its line: the paragraph after it,
// laid out again alone, starts below the picture as a full format places it.
TEST(PartialFormat, AParagraphAfterAnObjectAlignedToTheLineBox) {
  for (const TLMVAlign valign : {lmvaAbsTop, lmvaAbsMiddle, lmvaAbsBottom}) {
    SCOPED_TRACE(static_cast<int>(valign));
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    d.AddNL(L"Before the picture", 0, 0);
    d.AddPictureExTag("pic", SmallPicture(20, 30), 0, valign, L"");
    d.AddNL(L"After it", 0, 0);
    d.AddNL(L"The end", 0, 0);
    f.Format();
    int32_t s = 0, e = 0;
    DrawItemsOf(f, 2, s, e);
    d.Do_InsertSubstring(2, 1, "Just ");
    d.FormatParas(s, e, 0);
    f.ExpectPartialEqualsFull("after the picture");
  }
}

// A break ignores its paragraph style: it is spaced as the first paragraph style asks, whatever
// style it holds. The paragraph before it laid out again alone leaves the break where a full
// format places it (paragraph style 1 has spacing before it).
TEST(PartialFormat, ABreakHoldingAParagraphStyleWithSpacingBeforeIt) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"Before the break", 0, 0);
  d.AddBreak();
  d.GetItem(1)->ParaNo = 1;
  d.AddNL(L"After it", 0, 0);
  f.Format();
  int32_t s = 0, e = 0;
  DrawItemsOf(f, 0, s, e);
  d.Do_InsertSubstring(0, 1, "Just ");
  d.FormatParasExact(s, e, 0, false);
  f.ExpectPartialEqualsFull("before the break");
}

// Past a break as tall as the integers go every position saturates: a line's first item
// sits at the limit and the others their ascent above it. An edit before such lines moves
// them by no difference of tops; they are laid out, as a full format lays them out.
TEST(PartialFormat, LinesAtTheIntegersLimitAreLaidOutAgainNotMoved) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"Before the break", 0, 0);
  d.AddBreakEx(2147483647, lmbsRectangle, clNone);
  for (const wchar_t* text : {L"Edited", L"Moved"}) {
    d.AddNL(text, 0, 0);
    d.AddTab(0, -1);
    d.AddNL(L"after a tab", 1, -1);
  }
  f.Format();
  ASSERT_EQ(d.DocumentHeight, 2147483647);
  int32_t s = 0, e = 0;
  DrawItemsOf(f, 2, s, e);
  d.Do_InsertSubstring(2, 1, "Just ");
  d.FormatParas(s, e, 0);
  f.ExpectPartialEqualsFull("edited beyond the break");
}

TEST(PartialFormat, FindDrawItemByItemAndParagraphBoundsAtTheStart) {
  TParas t;
  TLMEditLMData& d = t.F.Data();
  EXPECT_EQ(d.FindDrawItemByItem(-1), -1);
  EXPECT_EQ(d.FindDrawItemByItem(d.GetItemCount()), -1);
  EXPECT_EQ(d.FindDrawItemByItem(3), d.GetItem(3)->DrawItemNo);
  int32_t s = -1, e = -1;
  d.GetParaBoundsEx(0, 0, s, e, true);
  EXPECT_EQ(s, 0);
  int32_t first = 0, last = 0;
  DrawItemsOf(t.F, 1, first, last);
  EXPECT_EQ(e, last);  // the paragraph after the first one comes along
  d.GetParaBoundsEx(0, 0, s, e, false);
  EXPECT_EQ(s, 0);
  DrawItemsOf(t.F, 0, first, last);
  EXPECT_EQ(e, last);
}

}  // namespace
}  // namespace lectara::edittest
