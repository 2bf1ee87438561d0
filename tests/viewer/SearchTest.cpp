// Text search through the viewer: options, direction, whole words, runs of items on a line,
// tabs, 8-bit text, hidden items, sub-documents and scrolling the match into view.
#include <gtest/gtest.h>

#include "viewer/InteractionTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

TLMSearchOptions Opts(std::initializer_list<TLMSearchOption> options) {
  TLMSearchOptions set;
  for (TLMSearchOption o : options) set.Include(o);
  return set;
}

class SearchTest : public ::testing::Test {
 protected:
  TViewerFixture F;
  void Lay() { LayOutByHand(F.Data()); }
  TSelection Sel() { return SelectionOf(F.Data()); }
};

TEST_F(SearchTest, OneItemDirectionsCaseAndWholeWords) {
  F.Data().AddNL(L"Foo bar foobar foo", 0, 0);
  Lay();
  const auto down = Opts({lmsroDown});
  EXPECT_TRUE(F.V().SearchText(L"foo", down));
  EXPECT_EQ(Sel(), (TSelection{0, 1, 0, 4}));
  EXPECT_TRUE(F.V().SearchText(L"foo", down));
  EXPECT_EQ(Sel(), (TSelection{0, 9, 0, 12}));
  // Upward from a downward match begins at its end: the same match again.
  EXPECT_TRUE(F.V().SearchText(L"foo", Opts({})));
  EXPECT_EQ(Sel(), (TSelection{0, 12, 0, 9}));
  // With SmartStart, the one before it.
  F.Data().SetSelectionBounds(0, 9, 0, 12);
  EXPECT_TRUE(F.V().SearchText(L"foo", Opts({lmsroSmartStart})));
  EXPECT_EQ(Sel(), (TSelection{0, 4, 0, 1}));

  EXPECT_TRUE(F.V().SearchText(L"foo", Opts({lmsroDown, lmsroFromStart, lmsroMatchCase})));
  EXPECT_EQ(Sel(), (TSelection{0, 9, 0, 12}));
  EXPECT_TRUE(F.V().SearchText(L"foo", Opts({lmsroDown, lmsroFromStart, lmsroWholeWord})));
  EXPECT_EQ(Sel(), (TSelection{0, 1, 0, 4}));
  EXPECT_TRUE(F.V().SearchText(L"foo", Opts({lmsroDown, lmsroWholeWord})));
  EXPECT_EQ(Sel(), (TSelection{0, 16, 0, 19}));
  EXPECT_FALSE(F.V().SearchText(L"foo", Opts({lmsroDown, lmsroWholeWord})));
  EXPECT_EQ(Sel(), (TSelection{0, 16, 0, 19}));  // nothing found: the selection stays
  EXPECT_FALSE(F.V().SearchText(L"", down));
}

TEST_F(SearchTest, RunsOfItemsOnOneLineOnlyWithMultiItem) {
  F.Data().AddNL(L"ab", 0, 0);
  F.Data().AddNL(L"cd", 0, -1);  // the same line
  F.Data().AddNL(L"ef", 0, 0);   // a new paragraph
  Lay();
  const auto multi = Opts({lmsroDown, lmsroFromStart, lmsroMultiItem});
  EXPECT_FALSE(F.V().SearchText(L"bc", Opts({lmsroDown, lmsroFromStart})));
  EXPECT_TRUE(F.V().SearchText(L"bc", multi));
  EXPECT_EQ(Sel(), (TSelection{0, 2, 1, 2}));
  EXPECT_FALSE(F.V().SearchText(L"de", multi));  // across a line start
  EXPECT_TRUE(F.V().SearchText(L"bc", Opts({lmsroFromStart, lmsroMultiItem})));  // upward
  EXPECT_EQ(Sel(), (TSelection{1, 2, 0, 2}));
}

// Where a searched part starts and ends counts as a word boundary: an item's own text within a
// paragraph of several items, and the start item's text from the start offset on. Going down
// with SmartStart starts one character after the selection's start.
TEST_F(SearchTest, EdgesOfTheSearchedPart) {
  F.Data().AddNL(L"x ab", 0, 0);
  F.Data().AddNL(L"cd", 0, -1);  // the same line, right after "b"
  F.Data().AddNL(L"foobar aaaa", 0, 0);
  Lay();
  const struct {
    const char* Name;
    TSelection From;  // a start item of -1: no selection
    const wchar_t* Text;
    TLMSearchOptions Options;
    TSelection Found;
  } rows[] = {
      {"an item's start", {-1, 0, -1, 0}, L"cd", Opts({lmsroDown, lmsroFromStart, lmsroWholeWord}),
       {1, 1, 1, 3}},
      {"an item's end", {-1, 0, -1, 0}, L"ab", Opts({lmsroDown, lmsroFromStart, lmsroWholeWord}),
       {0, 3, 0, 5}},
      {"the text from the start offset", {2, 1, 2, 4}, L"bar", Opts({lmsroDown, lmsroWholeWord}),
       {2, 4, 2, 7}},
      {"down from the selection's end", {2, 8, 2, 10}, L"aa", Opts({lmsroDown}), {2, 10, 2, 12}},
      {"down with SmartStart", {2, 8, 2, 10}, L"aa", Opts({lmsroDown, lmsroSmartStart}),
       {2, 9, 2, 11}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    if (r.From.StartItem >= 0)
      F.Data().SetSelectionBounds(r.From.StartItem, r.From.StartOffs, r.From.EndItem,
                                  r.From.EndOffs);
    else
      F.Data().Deselect(nullptr, false);
    EXPECT_TRUE(F.V().SearchText(r.Text, r.Options));
    EXPECT_EQ(Sel(), r.Found);
  }
}

TEST_F(SearchTest, TabItems) {
  F.Data().AddNL(L"a", 0, 0);
  F.Data().AddTab(0, -1);
  F.Data().AddNL(L"b", 0, -1);
  Lay();
  EXPECT_TRUE(F.V().SearchText(L"a\tb", Opts({lmsroDown, lmsroFromStart, lmsroMultiItem})));
  EXPECT_EQ(Sel(), (TSelection{0, 1, 2, 2}));
  EXPECT_TRUE(F.V().SearchText(L"\t", Opts({lmsroDown, lmsroFromStart})));
  EXPECT_EQ(Sel(), (TSelection{1, 0, 1, 1}));
}

TEST_F(SearchTest, EightBitTextThroughUtf16AndBack) {
  TFontInfo* cyr = F.Style->GetTextStyles().Add();
  cyr->SetUnicode(false);
  cyr->SetCharset(RUSSIAN_CHARSET);
  const int32_t style = F.Style->GetTextStyles().Count() - 1;
  // "xx ПРИВЕТ" in code page 1251.
  F.Data().AddNLATag("xx \xCF\xD0\xC8\xC2\xC5\xD2", style, 0, {});
  Lay();
  EXPECT_TRUE(F.V().SearchTextW(L"\x0440\x0438\x0432", Opts({lmsroDown, lmsroFromStart})));
  EXPECT_EQ(Sel(), (TSelection{0, 5, 0, 8}));
  EXPECT_TRUE(F.V().SearchTextA("\xD0\xC8", Opts({lmsroDown, lmsroFromStart, lmsroMatchCase})));
  EXPECT_EQ(Sel(), (TSelection{0, 5, 0, 7}));
}

TEST_F(SearchTest, NothingToSearch) {
  EXPECT_FALSE(F.V().SearchText(L"a", Opts({lmsroDown})));  // empty document
  TFontInfo* hidden = F.Style->GetTextStyles().Add();
  TLMTextOptions options = hidden->GetOptions();
  options.Include(lmteoHidden);
  hidden->SetOptions(options);
  F.Data().AddNL(L"abc", F.Style->GetTextStyles().Count() - 1, 0);
  EXPECT_FALSE(F.V().SearchText(L"a", Opts({lmsroDown})));  // never formatted
  Lay();
  EXPECT_FALSE(F.V().SearchText(L"a", Opts({lmsroDown, lmsroFromStart})));
}

TEST_F(SearchTest, AMatchFarBelowIsScrolledIntoView) {
  for (int i = 0; i < 40; ++i) F.Data().AddNL(i == 35 ? L"needle" : L"hay", 0, 0);
  Lay();
  EXPECT_EQ(F.V().GetVScrollPos(), 0);
  EXPECT_TRUE(F.V().SearchText(L"needle", Opts({lmsroDown})));
  EXPECT_EQ(Sel(), (TSelection{35, 1, 35, 7}));
  const int32_t top = F.V().GetVScrollPos() * F.V().GetVSmallStep();
  const TLMDrawLineInfo* d = F.Data().DrawItems->Get(35);
  EXPECT_LE(top, d->Top);
  EXPECT_GE(top + F.V().GetClientHeight(), d->Top + d->Height);
}

}  // namespace
