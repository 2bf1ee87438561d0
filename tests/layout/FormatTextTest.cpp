// Formatting text paragraphs at a width: wrap modes, trimming, words wider than the line, the
// maximum line length, no-wrap paragraphs, empty paragraphs, soft hyphens and their marks,
// hyperlink numbers and the vertical model of lines; compared with expected dumps on monospace
// measuring.
#include <gtest/gtest.h>

#include "FormatTestHelpers.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.Sheet.h"

using namespace lectara;
using namespace lectara::test;

namespace {

TEST(FormatText, ParagraphsWrapIntoLinesWithTopsAndDocumentHeight) {
  TFormatData data;
  data.AddText("abc def ghi");
  data.AddText("jk", 0);
  data.FormatAt(55);
  ExpectDump(DumpFormat(*data.DrawItems), "text_wrap_normal.txt");
  // Lines of 16 pixels from the top margin 5; the bottom margin 7 below the last descent.
  EXPECT_EQ(data.DocumentHeight, 5 + 4 * 16 + 7);
  EXPECT_EQ(data.DocumentWidth, 55);
  EXPECT_EQ(data.TextWidth, 55);
  EXPECT_EQ(data.LastAreaHeight, data.DocumentHeight);
  EXPECT_EQ(data.GetItem(0)->DrawItemNo, 0);
  EXPECT_EQ(data.GetItem(1)->DrawItemNo, 3);
  EXPECT_EQ(data.LastItemFormatted, 1);
  EXPECT_FALSE(data.State.Contains(lmstFormatting));
}

TEST(FormatText, WrapModesOnOneText) {
  const struct {
    TLMLineWrapMode Mode;
    const char* Dump;
  } cases[] = {{lmWrapNormal, "text_mode_normal.txt"},
               {lmWrapSimple, "text_mode_simple.txt"},
               {lmWrapAnywhere, "text_mode_anywhere.txt"}};
  for (const auto& c : cases) {
    TFormatData data;
    data.Style->SetLineWrapMode(c.Mode);
    data.AddText("aaa bbbbbb c");
    data.FormatAt(75);
    SCOPED_TRACE(c.Dump);
    ExpectDump(DumpFormat(*data.DrawItems), c.Dump);
  }
}

TEST(FormatText, TrimDropsTheSpaceAtTheBreak) {
  for (bool trim : {false, true}) {
    TFormatData data;
    if (trim) data.Flags.Include(lmflTrim);
    data.AddText("x");
    data.AddText("y ab", -1);
    data.FormatAt(35);
    ASSERT_EQ(data.DrawItems->Count(), 3);
    // Without trimming the space stays until the next line removes it: the same result.
    EXPECT_EQ(data.DrawItems->Get(1)->Length, 1);
    EXPECT_EQ(data.DrawItems->Get(1)->Width, 10);
    EXPECT_EQ(data.DrawItems->Get(2)->Offs, 3);
    EXPECT_EQ(data.DrawItems->Get(2)->Length, 2);
  }
}

TEST(FormatText, WordWiderThanTheLineIsCutWithAtLeastOneCharacterPerLine) {
  TFormatData data;
  data.AddText("abcdefgh");
  data.FormatAt(35);
  ExpectDump(DumpFormat(*data.DrawItems), "text_long_word.txt");
  TFormatData narrow;
  narrow.AddText("abc");
  narrow.FormatAt(0);
  ASSERT_EQ(narrow.DrawItems->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(narrow.DrawItems->Get(i)->Length, 1);
}

TEST(FormatText, EmptyParagraphHasOneZeroWidthDrawItem) {
  TFormatData data;
  data.AddText("ab");
  data.AddText("", 0);
  data.AddText("cd", 0);
  data.FormatAt(100);
  ASSERT_EQ(data.DrawItems->Count(), 3);
  const TLMDrawLineInfo* empty = data.DrawItems->Get(1);
  EXPECT_EQ(empty->Width, 0);
  EXPECT_EQ(empty->Offs, 1);
  EXPECT_EQ(empty->Length, 0);
  EXPECT_EQ(empty->Height, 16);  // the height of "-"
  EXPECT_TRUE(empty->FromNewLine);
  EXPECT_EQ(data.DrawItems->Get(2)->Top, empty->Top + 16);
}

TEST(FormatText, MaximumLineLengthAndNoWrap) {
  TFormatData data;
  data.MaxLength = 4;
  data.AddText("abcdefghij");
  data.FormatAt(300);
  ASSERT_EQ(data.DrawItems->Count(), 3);
  EXPECT_EQ(data.DrawItems->Get(0)->Length, 4);
  EXPECT_EQ(data.DrawItems->Get(2)->Length, 2);
  // An object on the line counts as one character: "c" fills the line, the next line start
  // drops its space.
  TFormatData objects;
  objects.MaxLength = 4;
  objects.AddText("ab");
  AddBox(objects, 10, 10, false);
  objects.AddText("c def", -1);
  objects.FormatAt(300);
  ASSERT_EQ(objects.DrawItems->Count(), 4);
  EXPECT_EQ(objects.DrawItems->Get(2)->Length, 1);
  EXPECT_TRUE(objects.DrawItems->Get(3)->FromNewLine);
  EXPECT_EQ(objects.DrawItems->Get(3)->Offs, 3);
  // Without word wrap lines end only at paragraph ends, whatever their length.
  data.WordWrapOn = false;
  data.FormatAt(30);
  ASSERT_EQ(data.DrawItems->Count(), 1);
  EXPECT_EQ(data.DrawItems->Get(0)->Width, 100);
  EXPECT_EQ(data.DocumentWidth, 100);
}

TEST(FormatText, LargerFontLaterOnTheLineMovesEarlierItemsDown) {
  TFormatData data;
  data.AddText("ab");
  data.AddText("CD", -1, 1);
  data.FormatAt(300);
  ASSERT_EQ(data.DrawItems->Count(), 2);
  const TLMDrawLineInfo* small = data.DrawItems->Get(0);
  const TLMDrawLineInfo* large = data.DrawItems->Get(1);
  // One baseline: 24 above it for the large font, 12 for the small one.
  EXPECT_EQ(large->Top, 5);
  EXPECT_EQ(small->Top, 5 + 24 - 12);
  EXPECT_EQ(data.DocumentHeight, 5 + 24 + 8 + 7);
}

TEST(FormatText, HyperlinksAreNumberedAndEmptyOnesGetMinusThree) {
  TFormatData data;
  data.AddText("link", 0, 2);
  data.AddText("plain", -1, 0);
  data.AddText("", 0, 2);
  data.AddText("next", 0, 2);
  data.FormatAt(300);
  EXPECT_EQ(data.GetItem(0)->GetJumpID(), 0);
  EXPECT_EQ(data.GetItem(2)->GetJumpID(), -3);
  EXPECT_EQ(data.GetItem(3)->GetJumpID(), 1);
  EXPECT_EQ(data.nJmps, 2);
}

TEST(FormatText, SoftHyphenShowsItsWidthAtTheLineEndOnly) {
  TFormatData data;
  const std::wstring text = std::wstring(L"abc") + UNI_SOFT_HYPHEN + L"defgh";
  data.AddTextW(text);
  data.FormatAt(55);
  ASSERT_EQ(data.DrawItems->Count(), 2);
  // The line ends after the hyphen, which shows as "-" 10 pixels wide.
  EXPECT_EQ(data.DrawItems->Get(0)->Length, 4);
  EXPECT_EQ(data.DrawItems->Get(0)->Width, 40);
  EXPECT_EQ(data.DrawItems->Get(1)->Offs, 5);
  // A cut never falls just before a soft hyphen: "abcd" would fit, "abc" is taken.
  TFormatData before;
  before.AddTextW(std::wstring(L"abcd") + UNI_SOFT_HYPHEN + L"ef");
  before.FormatAt(45);
  ASSERT_GE(before.DrawItems->Count(), 2);
  EXPECT_EQ(before.DrawItems->Get(0)->Length, 3);
  // On one line the soft hyphen takes no room.
  data.FormatAt(300);
  ASSERT_EQ(data.DrawItems->Count(), 1);
  EXPECT_EQ(data.DrawItems->Get(0)->Width, 80);
}

}  // namespace

namespace {

// "abc", a soft hyphen, "def" on one line with special characters shown: the soft hyphen shows
// its mark only while the global set of marked characters holds it. The text painted and the
// caret stops measured then agree with the line as it was laid out.
struct TSoftHyphenMarkData : TFormatData {
  using TCustomLMFormattedData::CaretPositions;
  std::vector<std::wstring> Painted;
  TSoftHyphenMarkData() {
    Options.Include(lmoShowSpecialCharacters);
    Mono->Widths[UNI_SOFT_HYPHEN] = 0;  // zero-wide in every measuring, as on the screen
    AddTextW(std::wstring(L"abc") + UNI_SOFT_HYPHEN + L"def");
    Style->OnDrawStyleText = [this](TLMStyle*, const TLMRawByteString& s, TCanvas&, int, int, int,
                                    int, int, int, int, int, TLMTextDrawStates, bool, bool, bool,
                                    TLMColorMode, TLMBiDiMode, TCanvas*, int, int,
                                    bool& DoDefault) {
      Painted.push_back(RawBytesToUnicodeString(s));
      DoDefault = false;
    };
  }
};

// Restores the global set of marked special characters.
struct TShownSpecialCharactersScope {
  TLMSpecialCharacters Saved = ShownSpecialCharacters;
  ~TShownSpecialCharactersScope() { ShownSpecialCharacters = Saved; }
};

TEST(FormatText, SoftHyphenMarkFollowsTheSetOfMarkedCharactersInLayoutPaintAndCaretStops) {
  const wchar_t kMark = 0x00AC;
  struct TCase {
    bool Marked;
    int32_t Width;      // of the line, the mark 10 pixels wide when shown
    std::wstring Text;  // as painted
  };
  const TCase cases[] = {
      {true, 70, std::wstring(L"abc") + kMark + L"def"},
      {false, 60, L"abcdef"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Marked ? "marked" : "not marked");
    TShownSpecialCharactersScope restore;
    if (c.Marked)
      ShownSpecialCharacters.Include(lmscSoftHyphen);
    else
      ShownSpecialCharacters.Exclude(lmscSoftHyphen);
    TSoftHyphenMarkData data;
    data.FormatAt(300);
    ASSERT_EQ(data.DrawItems->Count(), 1);
    EXPECT_EQ(data.DrawItems->Get(0)->Width, c.Width);
    data.PaintTo(data.Bitmap.GetCanvas(), {}, false, false, false, false, true, 0, 0, 0, 0, nullptr,
                 nullptr, false);
    ASSERT_EQ(data.Painted.size(), 1u);
    EXPECT_EQ(data.Painted[0], c.Text);
    const std::vector<int32_t> stops = data.CaretPositions(data.Bitmap.GetCanvas(), 0, false);
    ASSERT_EQ(stops.size(), 8u);
    EXPECT_EQ(stops.back(), c.Width);
  }
}

// A distributed line spreads its extra room over the characters that take room: an unmarked
// soft hyphen is none of them, so the line shares out its room as if no marks were shown.
TEST(FormatText, UnmarkedSoftHyphenTakesNoShareOfADistributedLine) {
  TShownSpecialCharactersScope restore;
  ShownSpecialCharacters.Exclude(lmscSoftHyphen);
  std::vector<int32_t> widths[2];
  for (const bool shown : {false, true}) {
    TSoftHyphenMarkData data;
    if (!shown) data.Options.Exclude(lmoShowSpecialCharacters);
    data.Para(0)->SetAlignment(lmaDistribute);
    data.Para(0)->SetLastLineAlignment(lmllaJustify);
    data.AddTextW(L"gh", -1);  // on the same line
    data.FormatAt(200);
    ASSERT_EQ(data.DrawItems->Count(), 2);
    for (int i = 0; i < 2; ++i) widths[shown].push_back(data.DrawItems->Get(i)->Width);
  }
  EXPECT_EQ(widths[true], widths[false]);
}

}  // namespace
