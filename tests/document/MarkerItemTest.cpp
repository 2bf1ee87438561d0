// The list marker item and the marker list: counters and display texts across lists and
// levels, checked level lookups, measuring, drawing image-list markers, the LMF tail, plain
// text, RTF and HTML, and the saved list body with its damaged forms.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CLMDataTestHelpers.h"
#include "common/FakeRTFTables.h"
#include "common/StreamBytes.h"
#include "document/LMItem.Bullet.h"
#include "document/LMMarkerItem.h"
#include "document/LMSavingData.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFMisc.Hex.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

using test::TStyledRoot;
using testing_bytes::Written;

// Builds small documents of list markers and checks how numbers, texts, sizes and saved forms
// follow from the list styles. AddList makes the levels, AddMarker puts marker paragraphs into the
// document, which numbers them, and the tests then read Counter and DisplayString or save the
// marker. Both values are kept in the marker, so a test that edits a level afterwards calls
// RecalcCounters or RecalcDisplayStrings where they have to follow. The last tests save the marker
// list as bytes or hex and load it back, whole and damaged.
class MarkerTest : public ::testing::Test {
 protected:
  // A list style whose levels have the given types, StartFrom 1, no options, "%n:s." formats.
  TLMListInfo* AddList(std::initializer_list<TLMListType> types) {
    TLMListInfo* list = root.Style->GetListStyles().Add();
    int n = 0;
    for (TLMListType type : types) {
      TLMListLevel* level = list->GetLevels().Add();
      level->SetListType(type);
      level->SetStartFrom(1);
      level->SetOptions({});
      // The number before the colon picks the level whose number is shown, so level 0 gets "%0:s."
      // and level 1 gets "%1:s.". A marker therefore shows its own number and none of its
      // parents'.
      level->SetFormatString(L"%" + std::to_wstring(n++) + L":s.");
    }
    return list;
  }
  TLMListLevel* Level(int list, int level) {
    return root.Style->GetListStyles().Items(list)->GetLevels().Items(level);
  }
  // A marker paragraph with some text after the marker.
  TLMMarkerItemInfo* AddMarker(int32_t list, int32_t level, int32_t start = 0, bool reset = false) {
    // The document takes the marker over. Tests keep the plain pointer to read or change it and do
    // not delete it.
    auto* marker = new TLMMarkerItemInfo(&root.Data, list, level, start, reset);
    root.Data.AddItem(L"", marker);
    root.Data.AddNL(L"text", 0, -1);
    return marker;
  }
  // The argument false asks for the list without having it created, so the result can be null in a
  // document that has no markers; Counters checks for that.
  TLMMarkerList* Markers() { return root.Data.GetMarkers(false); }
  std::vector<int32_t> Counters() {
    std::vector<int32_t> counters;
    for (int i = 0; Markers() && i < Markers()->Count(); ++i)
      counters.push_back(Markers()->Item(i)->Counter);
    return counters;
  }

  TStyledRoot root;
};

// ---- Counters ----

struct TCounterRow {
  // Also becomes the last part of the test's name, so it must be unique among the rows and hold
  // letters, digits or underscores alone.
  const char* Name;
  // The level of each marker in document order; the expected Counters have one entry for each of
  // them.
  std::vector<int32_t> Levels;
  bool LevelResetOnLevel1;
  int ResetAt;  // the marker with Reset and StartFrom 5; -1 none
  std::vector<int32_t> Counters;
};

class MarkerCounters : public MarkerTest, public ::testing::WithParamInterface<TCounterRow> {};

TEST_P(MarkerCounters, FollowTheNearestEarlierMarkerOfTheirLevel) {
  const TCounterRow& row = GetParam();
  AddList({lmlstDecimal, lmlstDecimal});
  // The option goes on the deeper level, the one that is to start again after a marker of level 0.
  // Level 0 keeps its empty options.
  if (row.LevelResetOnLevel1) Level(0, 1)->SetOptions({lmloLevelReset});
  for (size_t i = 0; i < row.Levels.size(); ++i) {
    // With ResetAt at -1 no index matches, and the markers are all added without a start number of
    // their own.
    const bool reset = static_cast<int>(i) == row.ResetAt;
    AddMarker(0, row.Levels[i], reset ? 5 : 0, reset);
  }
  EXPECT_EQ(Counters(), row.Counters);
  // Renumbering every list from the start changes nothing.
  Markers()->RecalcCounters(0, root.Style.get(), true);
  EXPECT_EQ(Counters(), row.Counters);
}

// In "levels" the last marker gets 3, continuing the 1 and 2 of its level across the level 0
// marker between them; with the level reset it gets 1. In "deeperFirst" the level 0 marker gets 2,
// as though the deeper marker before it had used up number 1. In "resetWins" the first marker
// restarts at 5 and the others count on from it.
INSTANTIATE_TEST_SUITE_P(
    Rows, MarkerCounters,
    ::testing::Values(TCounterRow{"levels", {0, 1, 1, 0, 1}, false, -1, {1, 1, 2, 2, 3}},
                      TCounterRow{"levelReset", {0, 1, 1, 0, 1}, true, -1, {1, 1, 2, 2, 1}},
                      TCounterRow{"deeperFirst", {1, 0}, false, -1, {1, 2}},
                      TCounterRow{"resetWins", {0, 0, 0}, false, 0, {5, 6, 7}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MarkerTest, InterleavedListsNumberIndependently) {
  AddList({lmlstDecimal});
  AddList({lmlstDecimal});
  // The remainder alternates the lists, so the markers belong to lists 0, 1, 0 and 1, and each
  // list reaches 2.
  for (int i = 0; i < 4; ++i) AddMarker(i % 2, 0);
  EXPECT_EQ(Counters(), (std::vector<int32_t>{1, 1, 2, 2}));
  // Only the list of the marker at Index is renumbered.
  Level(1, 0)->SetStartFrom(10);
  // The marker at index 0 belongs to list 0, so list 1 keeps its old counters although its start
  // number has just changed.
  Markers()->RecalcCounters(0, root.Style.get(), false);
  EXPECT_EQ(Counters(), (std::vector<int32_t>{1, 1, 2, 2}));
  // Index 1 is a marker of list 1, which now counts 10 and 11, while list 0 stays at 1 and 2.
  Markers()->RecalcCounters(1, root.Style.get(), false);
  EXPECT_EQ(Counters(), (std::vector<int32_t>{1, 10, 2, 11}));
}

TEST_F(MarkerTest, CountersSaturateAtTheTopOfTheRange) {
  AddList({lmlstDecimal});
  // Starts at the largest 32-bit signed number. Adding one for the next marker would overflow, so
  // the counter stays where it is and the text repeats the number.
  AddMarker(0, 0, 2147483647, true);
  TLMMarkerItemInfo* next = AddMarker(0, 0);
  EXPECT_EQ(next->Counter, 2147483647);
  EXPECT_EQ(next->DisplayString, L"2147483647.");
}

// ---- Display strings ----

TEST_F(MarkerTest, MultiLevelTextsShowStartNumbersForLevelsWithoutMarkers) {
  AddList({lmlstDecimal, lmlstLowerAlpha, lmlstDecimal});
  // The start number 3 in lower-case letters is "c". No marker stands on this level, so the "c" in
  // the expected text can come from the start number alone.
  Level(0, 1)->SetStartFrom(3);
  Level(0, 2)->SetFormatString(L"%0:s.%1:s.%2:s");
  AddMarker(0, 0);
  // Goes from level 0 straight to level 2. The three parts are the parent's number 1, the start
  // number of the empty level and the marker's own 1.
  TLMMarkerItemInfo* deep = AddMarker(0, 2);
  EXPECT_EQ(deep->DisplayString, L"1.c.1");
}

TEST_F(MarkerTest, LegalNumberingShowsParentsInDecimal) {
  AddList({lmlstUpperRoman, lmlstDecimal});
  Level(0, 1)->SetFormatString(L"%0:s.%1:s");
  for (int i = 0; i < 3; ++i) AddMarker(0, 0);
  TLMMarkerItemInfo* child = AddMarker(0, 1);
  EXPECT_EQ(child->DisplayString, L"III.1");
  // The option belongs to the level that shows the numbers, not to the parent level. The child
  // turns from "III.1" to "3.1", and the parent's own text keeps its Roman number.
  Level(0, 1)->SetOptions({lmloLegalStyleNumbering});
  // The texts alone are rebuilt here; the counters were right already.
  Markers()->RecalcDisplayStrings(root.Style.get());
  EXPECT_EQ(child->DisplayString, L"3.1");
  EXPECT_EQ(Markers()->Item(2)->DisplayString, L"III.");
}

TEST_F(MarkerTest, ParentsAreFoundInThePreviousMarkerList) {
  AddList({lmlstDecimal, lmlstDecimal});
  Level(0, 1)->SetFormatString(L"%0:s.%1:s");
  TLMMarkerList previous;
  // Markers on the stack can be put in these lists because a list does not delete its markers when
  // it goes away; that takes a call of FreeMarkers, which must not be made here.
  TLMMarkerItemInfo parent(&root.Data, 0, 0, 0, false);
  // Set by hand, since this list is never renumbered. The unusual 4 shows in the child's text
  // where the number came from.
  parent.Counter = 4;
  previous.Add(&parent);
  TLMMarkerList own;
  own.PrevMarkerList = &previous;
  TLMMarkerItemInfo child(&root.Data, 0, 1, 0, false);
  own.Add(&child);
  // The search gives back a list as well as an index, because the index counts within the list
  // where the parent was found, and that need not be the one searched first.
  TLMMarkerList* parentList = nullptr;
  int32_t parentIndex = -1;
  ASSERT_TRUE(own.FindParentMarker(0, nullptr, parentList, parentIndex));
  EXPECT_EQ(parentList, &previous);
  EXPECT_EQ(parentIndex, 0);
  own.RecalcCounters(0, root.Style.get(), false);
  EXPECT_EQ(child.DisplayString, L"4.1");
  // A chain that leads back to itself ends.
  previous.PrevMarkerList = &own;
  // No marker in either list belongs to list 1, so the search cannot stop early at a match and has
  // to notice that it has come round.
  TLMMarkerItemInfo orphan(&root.Data, 1, 1, 0, false);
  EXPECT_FALSE(own.FindParentMarker(1, &orphan, parentList, parentIndex));
}

TEST_F(MarkerTest, RejectedFormatStringsAreShownAsTheyAre) {
  AddList({lmlstDecimal, lmlstBullet});
  // The numbers reach the format as texts, so a format that asks for an integer is rejected.
  Level(0, 0)->SetFormatString(L"%d.");
  Level(0, 1)->SetFormatString(L"%x%%");
  TLMMarkerItemInfo* numbered = AddMarker(0, 0);
  TLMMarkerItemInfo* bullet = AddMarker(0, 1);
  // A rejected format is copied unchanged, so even its double percent sign stays double.
  EXPECT_EQ(numbered->DisplayString, L"%d.");
  EXPECT_EQ(bullet->DisplayString, L"%x%%");
  Level(0, 1)->SetFormatString(L"%s-%%");
  Markers()->RecalcDisplayStrings(root.Style.get());
  // A bullet has no number text, so "%s" puts in nothing, and the accepted format turns "%%" into
  // a single percent sign.
  EXPECT_EQ(bullet->DisplayString, L"-%");
}

// The texts of level formats, put together without the formatting routine where they only put
// strings in and through it otherwise: both ways give the routine's text (or the format as it
// is when the routine rejects it).
TEST_F(MarkerTest, LevelFormatsGiveTheFormattingRoutinesText) {
  AddList({lmlstDecimal});
  AddMarker(0, 0);
  AddMarker(0, 0);
  // The third marker is the one checked, so that a number put in shows as 3 and is not mistaken
  // for a start number.
  TLMMarkerItemInfo* third = AddMarker(0, 0);
  // In "%0:s-%s|" the plain "%s" takes the argument after index 0. That is the text of level 1,
  // which is empty for a marker of level 0, so the result is "3-|". A width pads with spaces, a
  // precision of 0 cuts the number away, and the formats with a wrong type, a missing letter or an
  // index out of reach come back unchanged.
  const struct {
    const wchar_t* Format;
    const wchar_t* Text;
  } rows[] = {
      {L"%0:s.", L"3."},       {L"%s)", L"3)"},          {L"(%0:s%%)", L"(3%)"},
      {L"%0:s-%s|", L"3-|"},   {L"%S.", L"3."},          {L"%1:s%0:s", L"3"},
      {L"", L""},              {L"no number", L"no number"},
      {L"%5s", L"    3"},      {L"%-3s|", L"3  |"},      {L"%.0s|", L"|"},
      {L"%0:d", L"%0:d"},      {L"%", L"%"},             {L"%0:", L"%0:"},
      {L"%0s", L"3"},          {L"x%99999999999:s", L"x%99999999999:s"},
      {L"%999:s", L"%999:s"},
  };
  for (const auto& row : rows) {
    Level(0, 0)->SetFormatString(row.Format);
    // Setting a format does not touch texts that exist already, so they are rebuilt for each row;
    // the counter comes out as 3 again.
    Markers()->RecalcCounters(0, root.Style.get(), true);
    EXPECT_EQ(third->DisplayString, row.Text) << "format " << testing::PrintToString(std::wstring(row.Format));
  }
}

TEST_F(MarkerTest, AHugeLevelNumberDoesNotWalkEveryLevel) {
  AddList({lmlstDecimal});
  Level(0, 0)->SetFormatString(L"%0:s.%255:s");
  // The list has a single level, and a marker that names a far deeper one takes the settings of
  // that last level.
  TLMMarkerItemInfo* marker = AddMarker(0, 2147483647);
  EXPECT_EQ(marker->Counter, 1);
  // Neither level 0 nor level 255 has a marker of its own here, so both parts show the start
  // number 1.
  EXPECT_EQ(marker->DisplayString, L"1.1");
}

TEST_F(MarkerTest, NumberTexts) {
  struct TRow {
    int32_t n;
    TLMListType type;
    const wchar_t* text;
  };
  // Letters run from A to Z for 1 to 26 and go on with AA for 27, so 28 is AB. Zero has no Roman
  // form and becomes a question mark, and bullets and pictures have no number text at all.
  const TRow rows[] = {{12, lmlstDecimal, L"12"},     {-3, lmlstImageListCounter, L"-3"},
                       {28, lmlstUpperAlpha, L"AB"},  {28, lmlstLowerAlpha, L"ab"},
                       {14, lmlstUpperRoman, L"XIV"}, {4, lmlstLowerRoman, L"iv"},
                       {0, lmlstLowerRoman, L"?"},    {3, lmlstBullet, L""},
                       {3, lmlstPicture, L""}};
  for (const TRow& row : rows) EXPECT_EQ(MarkerNumberToText(row.n, row.type), row.text) << row.n;
}

// ---- Markers without a level ----

TEST_F(MarkerTest, AListNumberBeyondTheListStylesGivesNoLevel) {
  AddList({lmlstDecimal});
  TLMMarkerItemInfo* marker = AddMarker(7, 0);
  EXPECT_EQ(marker->GetLevelInfo(root.Style.get()), nullptr);
  EXPECT_EQ(marker->Counter, 0);
  EXPECT_TRUE(marker->DisplayString.empty());
  // The two lookups differ on purpose: a list number that is too high finds nothing, while a level
  // number that is too high is brought down to the last level of the list.
  EXPECT_EQ(GetListLevelClamped(root.Style.get(), 7, 0), nullptr);
  EXPECT_EQ(GetListLevelClamped(root.Style.get(), 0, 9), Level(0, 0));
  TBitmap bmp(10, 10, TPixelFormat::pf24bit);
  // Without a level there is no font, indent or format to work from, so measuring gives no width,
  // painting has to return quietly, and the text and RTF forms are empty.
  EXPECT_EQ(marker->MeasureMarker(bmp.GetCanvas(), &root.Data, nullptr, false, 0).Width, 0);
  marker->Paint(0, 0, &bmp.GetCanvas(), {}, nullptr, &root.Data, false);
  EXPECT_TRUE(marker->AsText(0, &root.Data, {}, {}, false, false, 0).empty());
  EXPECT_TRUE(Written([&](TStream& s) {
                TLMRTFSavingData data;
                marker->SaveRTF(s, &root.Data, 0, 0, data, lmrtfdtMain, false);
              }).empty());
}

// ---- Measuring and drawing ----

std::unique_ptr<TBitmap> Solid(int w, int h, TColor color) {
  auto bmp = std::make_unique<TBitmap>(w, h, TPixelFormat::pf24bit);
  // FillRect paints with the current brush, so the colour has to be set before it.
  bmp->GetCanvas().GetBrush().SetColor(color);
  bmp->GetCanvas().FillRect(TRect{0, 0, w, h});
  return bmp;
}

TEST_F(MarkerTest, ARightAlignedMarkerHangsLeftOfItsGap) {
  TCustomImageList images(20, 20);
  // The bitmap from Solid is destroyed at the end of this statement, so the image list must have
  // its own copy of the pixels by then.
  images.Add(*Solid(20, 20, 0x0000FF), nullptr);
  AddList({lmlstImageList});
  TLMListLevel* level = Level(0, 0);
  level->SetImageList(&images);
  level->SetMarkerAlignment(lmmaRight);
  level->SetFirstIndent(30);
  TLMMarkerItemInfo* marker = AddMarker(0, 0);
  TBitmap bmp(4, 4, TPixelFormat::pf24bit);
  TLMMarkerMeasure m = marker->MeasureMarker(bmp.GetCanvas(), &root.Data, nullptr, false, 0);
  // The width of 50 is the image's 20 plus the first-line indent of 30. The image hangs to the
  // left by its own 20, which leaves 50 - 20 = 30 as the minimal width.
  EXPECT_EQ(m.Width, 50);
  EXPECT_EQ(m.HShift, -20);
  EXPECT_EQ(m.Overhang, -20);
  EXPECT_EQ(m.SpaceAtLeft, 0);
  EXPECT_EQ(marker->GetMinWidth(nullptr, &bmp.GetCanvas(), &root.Data), 30);
  // The reading direction comes from the paragraph style. Turning it round changes the sign of the
  // shift and the overhang, and the gap of 30 now lies at the left of the marker.
  root.Style->GetParaStyles().Items(0)->SetBiDiMode(lmbdRightToLeft);
  m = marker->MeasureMarker(bmp.GetCanvas(), &root.Data, nullptr, false, 0);
  EXPECT_EQ(m.Width, 50);
  EXPECT_EQ(m.HShift, 20);
  EXPECT_EQ(m.Overhang, 20);
  EXPECT_EQ(m.SpaceAtLeft, 30);
  // Formatting keeps the screen size.
  TLMDrawLineInfo dli;
  int32_t hshift = 0, desc = 0;
  marker->OnDocWidthChange(100, &dli, false, &bmp.GetCanvas(), &root.Data, nullptr, hshift, desc,
                           false, false, false);
  EXPECT_EQ(dli.Width, 50);
  EXPECT_EQ(dli.Height, 20);
  // GetWidth takes no canvas and returns what OnDocWidthChange has just stored, so the formatting
  // call has to come first.
  EXPECT_EQ(marker->GetWidth(nullptr), 50);
  EXPECT_EQ(marker->GetLeftOverhang(), 20);
  EXPECT_EQ(marker->GetImageWidth(root.Style.get()), 20);
}

TEST_F(MarkerTest, TextMarkersMeasureTheirText) {
  AddList({lmlstDecimal});
  // Repeating the number gives "1.1.1.", long enough to make the marker wider than its gap.
  Level(0, 0)->SetFormatString(L"%0:s.%0:s.%0:s.");
  TLMMarkerItemInfo* marker = AddMarker(0, 0);
  TBitmap bmp(4, 4, TPixelFormat::pf24bit);
  const TLMMarkerMeasure m = marker->MeasureMarker(bmp.GetCanvas(), &root.Data, nullptr, false, 0);
  EXPECT_GT(m.Width, 10);  // the gap alone is 10
  EXPECT_GT(m.Height, 0);
  EXPECT_GT(m.Descent, 0);
  EXPECT_EQ(m.HShift, 0);
}

// Inside a memo a marker takes the measure of an earlier one only where the text, the level
// (its font) and the canvas are the same: each row's two markers measure inside one memo as
// each measures alone.
TEST_F(MarkerTest, AMemoSharesOnlyTheSameTextOfTheSameLevelOnTheSameCanvas) {
  AddList({lmlstDecimal, lmlstDecimal});
  Level(0, 0)->SetFormatString(L"%0:s.");
  Level(0, 1)->SetFormatString(L"%1:s.");  // "1." as well, in a font three times as large
  Level(0, 1)->GetFont()->SetSize(Level(0, 0)->GetFont()->GetSize() * 3);
  TLMMarkerItemInfo* first = AddMarker(0, 0);
  TLMMarkerItemInfo* deeper = AddMarker(0, 1);
  TLMMarkerItemInfo* second = AddMarker(0, 0);
  TLMMarkerItemInfo* third = AddMarker(0, 0);
  // Both texts must be equal here, otherwise the first row would differ in its text as well and
  // prove nothing about the level.
  ASSERT_EQ(first->DisplayString, L"1.");
  ASSERT_EQ(deeper->DisplayString, L"1.");
  // Numbering had made these "2." and "3.". They are overwritten directly, so no recalculation may
  // follow in this test.
  second->DisplayString = L"1000.";
  third->DisplayString = L"1.";  // the same text as the first
  TBitmap bmp(4, 4, TPixelFormat::pf24bit);
  TBitmap other(4, 4, TPixelFormat::pf24bit);
  // Doubling the font's resolution on this canvas makes the same text of the same level come out
  // larger.
  other.GetCanvas().GetFont().SetPixelsPerInch(other.GetCanvas().GetFont().GetPixelsPerInch() * 2);
  struct TRow {
    const char* Name;
    TLMMarkerItemInfo* A;
    TCanvas* CanvasA;
    TLMMarkerItemInfo* B;
    TCanvas* CanvasB;
    bool Differs;  // the two measure otherwise
  };
  const TRow rows[] = {
      {"another level", first, &bmp.GetCanvas(), deeper, &bmp.GetCanvas(), true},
      {"another text", first, &bmp.GetCanvas(), second, &bmp.GetCanvas(), true},
      {"another canvas", first, &bmp.GetCanvas(), third, &other.GetCanvas(), true},
      {"the same text", first, &bmp.GetCanvas(), third, &bmp.GetCanvas(), false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // Both markers are measured before a memo exists, so these values cannot have been shared and
    // serve as the reference.
    const TLMMarkerMeasure a = row.A->MeasureMarker(*row.CanvasA, &root.Data, nullptr, false, 0);
    const TLMMarkerMeasure b = row.B->MeasureMarker(*row.CanvasB, &root.Data, nullptr, false, 0);
    // Shows that the pair really measures differently where the row says so; otherwise a measure
    // shared by mistake would look right.
    EXPECT_EQ(a.Width != b.Width || a.Height != b.Height, row.Differs);
    // Lives until the end of the loop body, so what one row measured is gone before the next row
    // starts.
    const TLMMarkerMeasureMemo memo;
    const TLMMarkerMeasureMemo inner;  // leaves the outer one in charge
    // The first marker is measured first to fill the memo, so the second one has something it
    // could wrongly take.
    EXPECT_EQ(row.A->MeasureMarker(*row.CanvasA, &root.Data, nullptr, false, 0).Width, a.Width);
    const TLMMarkerMeasure shared =
        row.B->MeasureMarker(*row.CanvasB, &root.Data, nullptr, false, 0);
    EXPECT_EQ(shared.Width, b.Width);
    EXPECT_EQ(shared.Height, b.Height);
    EXPECT_EQ(shared.Descent, b.Descent);
  }
  // Leaving the scope has to take the memo out of use, or later measurements would go on being
  // shared.
  EXPECT_EQ(TLMMarkerMeasureMemo::Current(), nullptr);
}

// Sets up one marker whose picture depends on its number. The level starts at image 2 and the
// marker is restarted at 5, so it shows image 2 + 5 - 1 = 6. Drawn and Html paint or save that
// marker, and the tests tell the image by its colour or its file name.
class TImageListMarker : public MarkerTest {
 protected:
  // Eight images, image i filled with colour i.
  TImageListMarker() : Images(4, 4) {
    for (int i = 0; i < 8; ++i) Images.Add(*Solid(4, 4, ColorOf(i)), nullptr);
    AddList({lmlstImageListCounter});
    Level(0, 0)->SetImageList(&Images);
    Level(0, 0)->SetImageIndex(2);
    Marker = AddMarker(0, 0, 5, true);
  }
  // The colours run from 0x101010 to 0x808080. They all differ and none is white, so a white pixel
  // in Drawn means that no image was painted.
  static TColor ColorOf(int i) { return static_cast<TColor>(0x101010 * (i + 1)); }
  TColor Drawn() {
    TBitmap bmp(4, 4, TPixelFormat::pf24bit);
    bmp.GetCanvas().GetBrush().SetColor(0xFFFFFF);
    bmp.GetCanvas().FillRect(TRect{0, 0, 4, 4});
    Marker->Paint(0, 0, &bmp.GetCanvas(), {}, nullptr, &root.Data, false);
    // The image covers the whole 4 by 4 bitmap, so a single pixel inside it is enough to tell its
    // colour.
    return static_cast<TColor>(::GetPixel(bmp.GetCanvas().GetHandle(), 1, 1));
  }
  std::string Html() {
    return Written([&](TStream& s) {
      int32_t no = 0;
      // Markers are requested as text because the plain HTML form leaves them to the list tags and
      // writes nothing here.
      Marker->SaveToHTML(s, &root.Data, 0, {}, {}, {}, no, clNone, {lmsoMarkersAsText}, false,
                         nullptr, nullptr);
    });
  }
  TCustomImageList Images;
  TLMMarkerItemInfo* Marker = nullptr;
};

TEST_F(TImageListMarker, TheCounterChoosesTheImage) {
  // Clearing doDefault tells the export that the handler has taken care of the image, so the
  // location given here is used and no file is written.
  root.Data.Settings().OnHTMLSaveImage = [](TCustomLMData*, int32_t, const std::wstring&, TColor,
                                            std::wstring& location, bool& doDefault) {
    location = L"bullet.png";
    doDefault = false;
  };
  EXPECT_EQ(Marker->Counter, 5);
  EXPECT_EQ(Drawn(), ColorOf(6));
  EXPECT_NE(Html().find("src=\"bullet.png\""), std::string::npos) << Html();
  EXPECT_TRUE(Marker->GetBoolValueEx(lmbpPrintToBMP, root.Style.get()));
  EXPECT_EQ(Marker->AsText(0, &root.Data, {}, {}, false, false, 0), "* ");
  // Image 11 does not exist: nothing is drawn and no image is saved for it, so no tag is
  // written; the document's handler is still asked, and a location it gives has its tag.
  root.Data.SetListMarkerInfo(0, 0, 0, 10, -1, true);
  EXPECT_EQ(Marker->Counter, 10);
  EXPECT_EQ(Drawn(), static_cast<TColor>(0xFFFFFF));
  EXPECT_EQ(Html(), "<img src=\"bullet.png\">\r\n");
  root.Data.Settings().OnHTMLSaveImage = nullptr;
  EXPECT_EQ(Html(), "");
}

TEST_F(TImageListMarker, HtmlTakesTheBulletsImageFileByDefault) {
  // An image already saved in this export for the same image and back colour is shared.
  TLMList bullets;
  auto* saved = new TLMHTMLBulletInfo();
  saved->FileName = L"shared.png";
  saved->ImageList = &Images;
  // This is the image that counter 5 chooses, 2 + 5 - 1; with another index the entry would not
  // match the marker.
  saved->ImageIndex = 6;
  saved->BackColor = clNone;
  bullets.Add(saved);  // the list owns it
  const std::string html = Written([&](TStream& s) {
    int32_t no = 0;
    Marker->SaveToHTML(s, &root.Data, 0, {}, {}, {}, no, clNone, {lmsoMarkersAsText}, false,
                       &bullets, nullptr);
  });
  EXPECT_NE(html.find("src=\"shared.png\""), std::string::npos) << html;
  int32_t no = 0;
  // The style of a list item finds the same entry, so both ways of writing a marker refer to one
  // file.
  EXPECT_NE(Marker->GetLICSS(&root.Data, 0, {}, {}, no, clNone, {}, &bullets)
                .find(L"list-style-image: url('shared.png')"),
            std::wstring::npos);
}

TEST_F(TImageListMarker, RtfWritesTheChosenImageAsAPicture) {
  TLMRTFSavingData data;
  auto rtf = [&] {
    return Written(
        [&](TStream& s) { Marker->SaveRTF(s, &root.Data, 0, 0, data, lmrtfdtMain, false); });
  };
  EXPECT_EQ(rtf().rfind("{\\pict", 0), 0u) << rtf();
  // The picture size is that of the 4 by 4 images in the list.
  EXPECT_NE(rtf().find("\\picw4\\pich4 "), std::string::npos) << rtf();
  root.Data.SetListMarkerInfo(0, 0, 0, 10, -1, true);  // image 11 does not exist
  EXPECT_EQ(rtf(), "");
}

// ---- LMF header tail ----

TEST_F(MarkerTest, TheTailNamesTheListByNumberOrQuotedName) {
  AddList({lmlstDecimal});
  AddList({lmlstDecimal})->SetStyleName(L"Say \"hi\"");
  TLMMarkerItemInfo marker(&root.Data, 1, 2, 5, true);
  // The four fields are list, level, start number and the restart flag. Level 2 is written as it
  // stands, although the list has one level.
  EXPECT_EQ(marker.SaveLMFHeaderTail(&root.Data), "1 2 5 1");
  root.Data.Settings().LMFOptions.Include(lmfoUseStyleNames);
  const TLMRawByteString tail = marker.SaveLMFHeaderTail(&root.Data);
  // A quote inside the name is doubled, so the reader can tell it from the quote that ends the
  // name.
  EXPECT_EQ(tail, "\"Say \"\"hi\"\"\" 2 5 1");

  // Starts as an empty marker, so list number 1 can come only from looking the quoted name up in
  // the list styles.
  TLMMarkerItemInfo read(&root.Data);
  const char* p = tail.c_str();
  bool nameUsed = false;
  ASSERT_TRUE(read.ReadLMFHeaderTail(p, &root.Data, true, nameUsed));
  EXPECT_TRUE(nameUsed);
  EXPECT_EQ(read.ListNo, 1);
  EXPECT_EQ(read.Level, 2);
  EXPECT_EQ(read.StartFrom, 5);
  EXPECT_TRUE(read.Reset);

  struct TRow {
    const char* tail;
    bool ok;
    int32_t listNo;
  };
  // A tail with fewer than four fields or with a field that is not a number fails. A name no list
  // has is still read and gives list 0, and the list number -1 is kept as it is. For failing rows
  // the last column has no meaning and is not compared.
  const TRow rows[] = {
      {"0 1 5", false, 0},           {"0 1", false, 0},     {"", false, 0}, {"1 0 0 x", false, 0},
      {"\"nobody\" 0 3 0", true, 0}, {"-1 0 0 0", true, -1}};
  for (const TRow& row : rows) {
    TLMMarkerItemInfo m(&root.Data);
    const char* q = row.tail;
    EXPECT_EQ(m.ReadLMFHeaderTail(q, &root.Data, true, nameUsed), row.ok) << row.tail;
    if (row.ok) {
      EXPECT_EQ(m.ListNo, row.listNo) << row.tail;
    }
  }
}

TEST_F(MarkerTest, RecordAndExtraProperty) {
  AddList({lmlstDecimal});
  TLMMarkerItemInfo* marker = AddMarker(0, 0);
  // The property is a flag, so the 7 is stored as true and read back as 1 further down.
  marker->SetExtraIntProperty(lmepNoHTMLImageSize, 7);
  EXPECT_TRUE(marker->NoHTMLImageSize);
  marker->Hidden = true;
  // The header ends with the same four fields that SaveLMFHeaderTail gives, here all zero, and the
  // two properties follow on lines of their own.
  EXPECT_EQ(Written([&](TStream& s) {
              marker->SaveLMF(s, &root.Data, 0, 0, {}, nullptr, true, nullptr);
            }),
            "-11 2 0 0 0 0 0 0 0 0\r\nhidden=1\r\nnohtmlsize=1\r\n");
  int32_t value = 0;
  EXPECT_TRUE(marker->GetExtraIntProperty(lmepNoHTMLImageSize, value));
  EXPECT_EQ(value, 1);
  // The factory makes markers for -11.
  auto made = CreateItemByStyleNo(-11, &root.Data);
  ASSERT_NE(dynamic_cast<TLMMarkerItemInfo*>(made.get()), nullptr);
  EXPECT_FALSE(made->GetSameAsPrev());
}

// ---- Plain text ----

TEST_F(MarkerTest, PlainTextIsTheShownTextAndASpace) {
  AddList({lmlstDecimal, lmlstPicture, lmlstBullet, lmlstUnicodeBullet});
  TLMMarkerItemInfo* numbered = AddMarker(0, 0);
  TLMMarkerItemInfo* picture = AddMarker(0, 1);
  TLMMarkerItemInfo* bullet = AddMarker(0, 2);
  TLMMarkerItemInfo* unicode = AddMarker(0, 3);
  Level(0, 2)->SetFormatString(L"\u00B7\u00DE");
  Level(0, 3)->SetFormatStringW(L"\u2022");
  Markers()->RecalcDisplayStrings(root.Style.get());
  // The parameter hides the marker of the same name inside the lambda; there it chooses between
  // 16-bit text and text in code page 1252.
  auto text = [&](TLMMarkerItemInfo* m, bool unicode) {
    return m->AsText(0, &root.Data, {}, {}, false, unicode, 1252);
  };
  EXPECT_EQ(text(numbered, false), "1. ");
  EXPECT_EQ(text(picture, false), "* ");
  EXPECT_EQ(text(picture, true), test::Raw16(L"* "));
  // A Symbol bullet is spelled with plain characters.
  Level(0, 2)->GetFont()->SetName(L"Symbol");
  // The two characters become "*" and "=>" once the font is Symbol, and the space after the marker
  // follows them.
  EXPECT_EQ(text(bullet, false), "*=> ");
  // A character the code page lacks becomes a star.
  EXPECT_EQ(text(unicode, false), "\x95 ");
  // Code page 1251 has the bullet at the same byte 0x95, so both calls give the same text.
  EXPECT_EQ(unicode->AsText(0, &root.Data, {}, {}, false, false, 1251), "\x95 ");
  // No display text is rebuilt after this or in the rows below, yet AsText gives the new bullet
  // each time.
  Level(0, 3)->SetFormatStringW(L"\u4e2d");
  EXPECT_EQ(text(unicode, false), "* ");
  EXPECT_EQ(text(unicode, true), test::Raw16(L"\u4e2d "));
  // Whatever the bytes a character takes: a double-byte character beside one the code page
  // lacks, a character beyond the basic plane; a question mark of the text stays one.
  struct TRow {
    const wchar_t* Bullet;
    TLMCodePage CodePage;
    const char* Text;
  };
  // In code page 936 the first character takes two bytes and the second has none, so it alone
  // becomes a star. The character beyond the basic plane is two 16-bit units and gives two stars.
  const TRow rows[] = {
      {L"\u4e2d\u0e01", 936, "\xd6\xd0* "},
      {L"?\u0e01\u4e2d", 936, "?*\xd6\xd0 "},
      {L"\U0001F600x", 1252, "**x "},
      {L"a?\u4e2d", 1252, "a?* "},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Text);
    Level(0, 3)->SetFormatStringW(row.Bullet);
    EXPECT_EQ(unicode->AsText(0, &root.Data, {}, {}, false, false, row.CodePage), row.Text);
  }
  // The pieces in order are "*", "<=>", "<=", "<->", "<-" and "->". The question mark has no
  // replacement and stays.
  EXPECT_EQ(SymbolMarkerToText(L"\u00A7\u00DB\u00DC\u00AB\u00AC\u00AE?"), L"*<=><=<-><-->?");
}

// ---- RTF ----

TEST_F(MarkerTest, RtfWritesTheTextWithTheMarkerFontAndListOverride) {
  AddList({lmlstDecimal});
  TLMMarkerFont* font = Level(0, 0)->GetFont();
  font->SetStyle(TFontStyles{TFontStyle::fsBold});
  font->SetColor(0x0000FF);
  TLMMarkerItemInfo* marker = AddMarker(0, 0, 3, true);
  test::FakeRTFTables tables;
  TLMRTFSavingData data;
  data.RTFTables = &tables;
  auto rtf = [&] {
    return Written(
        [&](TStream& s) { marker->SaveRTF(s, &root.Data, 0, 0, data, lmrtfdtMain, false); });
  };
  // RTF gives font sizes in half points, so "\fs16" is 8 points. Without the override lists the
  // text stands in a plain group with no list reference after it.
  EXPECT_EQ(rtf(), "{\\plain\\f0\\b\\fs16\\cf1 3.\\tab}");
  // One entry for the one list style: the first list holds the last override given to a restarting
  // marker, the second the override of the markers that do not restart.
  TLMIntegerList offsets1(1, 4), offsets2(1, 2);
  data.ListOverrideOffsetsList1 = &offsets1;
  data.ListOverrideOffsetsList2 = &offsets2;
  EXPECT_EQ(rtf(), "{\\listtext\\plain\\f0\\b\\fs16\\cf1 3.\\tab}\\ls5\\ilvl0 ");
  // Saving a restarting marker raises the entry from 4 to 5 before writing it as "\ls5". Each
  // further call would raise it again, so the lambda is run once for this check.
  EXPECT_EQ(offsets1.Get(0), 5);
  marker->Reset = false;
  EXPECT_EQ(rtf(), "{\\listtext\\plain\\f0\\b\\fs16\\cf1 3.\\tab}\\ls2\\ilvl0 ");
  // A restarting numbered marker needs one more list override.
  TLMIntegerList counts(1, 0);
  marker->FillRTFTables(&tables, &counts, &root.Data);
  // The marker does not restart at this point, so it shares the list's ordinary override and adds
  // nothing to the count.
  EXPECT_EQ(counts.Get(0), 0);
  marker->Reset = true;
  marker->FillRTFTables(&tables, &counts, &root.Data);
  EXPECT_EQ(counts.Get(0), 1);
  // A charset of its own gives a language; the window-text colour needs no colour index.
  TLMMarkerFont cyrillic;
  cyrillic.SetCharset(204);
  EXPECT_EQ(
      Written([&](TStream& s) { WriteRTFMarkerFontCodes(s, cyrillic, nullptr, *root.Style); }),
      "\\fs16\\lang1049");
  // A colour the tables do not hold writes no colour code, never a negative index.
  struct TNoColors : test::FakeRTFTables {
    int32_t GetColorIndex(TColor) override { return -1; }
  } noColors;
  TLMMarkerFont red;
  red.SetColor(clRed);
  EXPECT_EQ(Written([&](TStream& s) { WriteRTFMarkerFontCodes(s, red, &noColors, *root.Style); }),
            "\\f0\\fs16");
}

// ---- HTML ----

TEST_F(MarkerTest, HtmlListTagsOpenAndCloseBetweenMarkers) {
  AddList({lmlstDecimal, lmlstBullet});
  AddList({lmlstDecimal});
  TLMMarkerItemInfo* a = AddMarker(0, 0);
  TLMMarkerItemInfo* b = AddMarker(0, 1);
  TLMMarkerItemInfo* c = AddMarker(1, 0);
  // The previous marker is passed in by hand, so steps up, down and across lists can be tried
  // whatever the order in the document.
  auto special = [&](TLMMarkerItemInfo* item, TLMMarkerItemInfo* prev) {
    return Written(
        [&](TStream& s) { item->SaveHTMLSpecial(s, prev, *root.Style, false, {}, nullptr); });
  };
  EXPECT_EQ(special(a, nullptr), "<ol>\r\n");
  const std::string down = special(b, a);
  // The start of the tag alone is compared, which leaves room for attributes after it.
  EXPECT_EQ(down.rfind("<ul", 0), 0u) << down;
  // Going back up closes the inner list and opens nothing, because the outer list is still open.
  EXPECT_EQ(special(a, b), "</ul>\r\n");
  // Another list: the previous one closes completely first.
  EXPECT_EQ(special(c, b), "</ul></ol>\r\n<ol>\r\n");
  EXPECT_EQ(special(a, a), "");
}

TEST_F(MarkerTest, HtmlMarkersAsTextUseTheMarkerFont) {
  AddList({lmlstDecimal});
  TLMMarkerItemInfo* marker = AddMarker(0, 0);
  auto html = [&](TLMSaveOptions options, bool css, TLMHTMLListCSSList* bullets) {
    return Written([&](TStream& s) {
      int32_t no = 0;
      marker->SaveToHTML(s, &root.Data, 0, {}, {}, {}, no, clNone, options, css, nullptr, bullets);
    });
  };
  // Without the option the number is left to the browser's list tags, and the marker itself writes
  // nothing.
  EXPECT_EQ(html({}, false, nullptr), "");
  const std::string plain = html({lmsoMarkersAsText}, false, nullptr);
  EXPECT_NE(plain.find("1."), std::string::npos) << plain;
  const std::string css = html({lmsoMarkersAsText}, true, nullptr);
  EXPECT_EQ(css.rfind("<span style=\"", 0), 0u) << css;
  EXPECT_NE(css.find("display: inline-block; text-indent: 0px; min-width: 10px;"),
            std::string::npos)
      << css;
  // The last nine characters are the number, its full stop and the closing tag, so nothing may
  // stand between the text and the end of the span.
  EXPECT_EQ(css.substr(css.size() - 9), "1.</span>");
}

// A marker's text is text in HTML: the markup characters a format string puts in it are
// written as entities, whatever the font and with or without CSS.
TEST_F(MarkerTest, HtmlMarkerTextEscapesMarkup) {
  AddList({lmlstDecimal});
  Level(0, 0)->SetFormatString(L"<%0:s> & \"x\"");
  TLMMarkerItemInfo* marker = AddMarker(0, 0);
  // Makes sure that the markup characters really reach the display text; otherwise the search for
  // entities would test the format and not the saving.
  ASSERT_EQ(marker->DisplayString, L"<1> & \"x\"");
  struct Row {
    const char* Name;
    const wchar_t* Font;
    bool Css;
  };
  const Row rows[] = {{"plain font", L"Arial", false},
                      {"plain font with CSS", L"Arial", true},
                      {"Symbol", L"Symbol", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Level(0, 0)->GetFont()->SetName(row.Font);
    const std::string html = Written([&](TStream& s) {
      int32_t no = 0;
      marker->SaveToHTML(s, &root.Data, 0, {}, {}, {}, no, clNone, {lmsoMarkersAsText}, row.Css,
                         nullptr, nullptr);
    });
    // The font decides what stands around the text, so the rows look for the entities and do not
    // compare the whole output.
    EXPECT_NE(html.find("&lt;"), std::string::npos) << html;
    EXPECT_NE(html.find("&amp;"), std::string::npos) << html;
    EXPECT_EQ(html.find("<1>"), std::string::npos) << html;
  }
}

// A picture or image-list marker written as text is a whole tag, closed before the text that
// follows it, in each form of the page.
TEST_F(MarkerTest, HtmlPictureMarkersAreWholeTags) {
  AddList({lmlstPicture, lmlstImageList});
  TPicture picture;
  picture.SetGraphic(std::make_unique<TBitmap>(4, 4, TPixelFormat::pf24bit));
  Level(0, 0)->SetPicture(&picture);
  TCustomImageList images(4, 4);
  TBitmap image(4, 4, TPixelFormat::pf24bit);
  images.Add(image, nullptr);
  Level(0, 1)->SetImageList(&images);
  TLMMarkerItemInfo* pictureMarker = AddMarker(0, 0);
  TLMMarkerItemInfo* imageMarker = AddMarker(0, 1);
  root.Data.Settings().OnHTMLSaveImage = [](TCustomLMData*, int32_t, const std::wstring&, TColor,
                                            std::wstring& location, bool& doDefault) {
    location = L"b.png";
    doDefault = false;
  };
  // The width of the span in CSS mode is worked out from the level, so the expected text follows
  // the default indents.
  const TLMStyleLength gap = Level(0, 1)->GetFirstIndent() + Level(0, 1)->GetLeftIndent() -
                             Level(0, 1)->GetMarkerIndent();
  // The sum above holds while the marker indent is not below the left indent, and this stops the
  // test if the defaults ever break that.
  ASSERT_GE(Level(0, 1)->GetMarkerIndent(), Level(0, 1)->GetLeftIndent());
  const std::string span = "<span style=\"width : " + root.Style->GetCSSSize(gap) + ";\">";
  struct TRow {
    const char* Name;
    TLMMarkerItemInfo* Marker;
    // The position of the marker in the document. AddMarker adds two items, the marker and its
    // text, so the second marker is item 2.
    int32_t ItemNo;
    TLMSaveOptions Options;
    bool Css;
    std::string Html;
  };
  const TLMSaveOptions asText{lmsoMarkersAsText};
  const TLMSaveOptions xhtml{lmsoMarkersAsText, lmsoXHTML};
  const TLMSaveOptions sized{lmsoMarkersAsText, lmsoImageSizes};
  const TLMSaveOptions sizedXhtml{lmsoMarkersAsText, lmsoImageSizes, lmsoXHTML};
  // Plain HTML leaves the size values without quotes, while XHTML quotes them and closes the tag
  // with a slash. In CSS mode the image-list marker gets a span around its tag, and the picture
  // marker does not.
  const TRow rows[] = {
      {"picture", pictureMarker, 0, asText, false, "<img src=\"b.png\">\r\n"},
      {"picture XHTML", pictureMarker, 0, xhtml, false, "<img src=\"b.png\" />\r\n"},
      {"picture CSS", pictureMarker, 0, asText, true, "<img src=\"b.png\">\r\n"},
      {"picture sized", pictureMarker, 0, sized, false, "<img width=4 height=4 src=\"b.png\">\r\n"},
      {"picture sized XHTML", pictureMarker, 0, sizedXhtml, false,
       "<img width=\"4\" height=\"4\" src=\"b.png\" />\r\n"},
      {"image list", imageMarker, 2, asText, false, "<img src=\"b.png\">\r\n"},
      {"image list XHTML", imageMarker, 2, xhtml, false, "<img src=\"b.png\" />\r\n"},
      {"image list CSS", imageMarker, 2, asText, true, span + "<img src=\"b.png\">\r\n</span>"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Written([&](TStream& s) {
                int32_t no = 0;
                row.Marker->SaveToHTML(s, &root.Data, row.ItemNo, {}, {}, {}, no, clNone,
                                       row.Options, row.Css, nullptr, nullptr);
              }),
              row.Html);
  }
  // An image the list does not have is saved nowhere: the handler's location is its tag, and
  // without a handler there is no tag (in CSS mode the span alone). The handler is asked for
  // such an image as for any other; an image list that is not there gives no size either.
  Level(0, 1)->SetImageIndex(5);
  const auto missing = [&](bool css, TLMSaveOptions options) {
    return Written([&](TStream& s) {
      int32_t no = 0;
      imageMarker->SaveToHTML(s, &root.Data, 2, {}, {}, {}, no, clNone, options, css, nullptr,
                              nullptr);
    });
  };
  EXPECT_EQ(missing(false, asText), "<img src=\"b.png\">\r\n");
  EXPECT_EQ(missing(true, asText), span + "<img src=\"b.png\">\r\n</span>");
  // The size belongs to the image list as a whole, so 4 by 4 is known even for an image it does
  // not have.
  EXPECT_EQ(missing(false, sized), "<img width=4 height=4 src=\"b.png\">\r\n");
  Level(0, 1)->SetImageList(nullptr);
  EXPECT_EQ(missing(false, sized), "<img src=\"b.png\">\r\n");
  // The list is put back so that the last check fails to find the image and not the list.
  Level(0, 1)->SetImageList(&images);
  root.Data.Settings().OnHTMLSaveImage = nullptr;
  for (const bool css : {false, true})
    EXPECT_EQ(missing(css, asText), css ? span + "</span>" : "");
}

TEST_F(MarkerTest, ListItemCssGivesIndentsAndTheBulletPicture) {
  AddList({lmlstDecimal, lmlstPicture});
  TLMMarkerItemInfo* numbered = AddMarker(0, 0);
  TLMMarkerItemInfo* picture = AddMarker(0, 1);
  auto css = [&](TLMMarkerItemInfo* m, int32_t itemNo) {
    int32_t no = 0;
    return m->GetLICSS(&root.Data, itemNo, L"", L"", no, clNone, {}, nullptr);
  };
  // The marker indent equals the paragraph's first-line indent: nothing to say.
  EXPECT_EQ(css(numbered, 0), L"");
  Level(0, 0)->SetMarkerIndent(5);
  root.Style->GetParaStyles().Items(0)->SetLeftIndent(20);
  // The text indent of 5 is the marker indent just set.
  EXPECT_EQ(css(numbered, 0), L"margin-left: 0px; text-indent: 5px");
  // Below the left indent the level's first-line indent is used.
  Level(0, 0)->SetLeftIndent(8);
  // The left indent of 8 is now above the marker indent of 5, so this 3 takes its place in the
  // result.
  Level(0, 0)->SetFirstIndent(3);
  EXPECT_EQ(css(numbered, 0), L"margin-left: 0px; text-indent: 3px");
  root.Data.Settings().OnHTMLSaveImage = [](TCustomLMData*, int32_t, const std::wstring&, TColor,
                                            std::wstring& location, bool& doDefault) {
    location = L"b.png";
    doDefault = false;
  };
  EXPECT_EQ(css(picture, 2), L"list-style-image: url('b.png'); margin-left: 0px");
}

// ---- The saved body ----

TEST_F(MarkerTest, ThreeMarkersSaveAs59BytesAfterTheSize) {
  AddList({lmlstDecimal, lmlstDecimal});
  AddMarker(0, 0);
  AddMarker(0, 1, 4, true);
  // A marker that belongs to no list is saved like the others, and its -1 has to survive the round
  // trip.
  AddMarker(-1, 0);
  AddMarker(0, 0);
  // Writes the first three of the four markers, with the size in front.
  const std::string body = Written([&](TStream& s) { Markers()->SaveToStream(s, 3, true); });
  // The size takes 4 bytes. The body after it has two 4-byte fields and three records of 17 bytes:
  // 8 + 51 = 59, or 0x3B.
  ASSERT_EQ(body.size(), 63u);
  EXPECT_EQ(body.substr(0, 12), std::string("\x3B\0\0\0\0\0\0\0\x03\0\0\0", 12));
  // The second record starts after the 12 bytes of header and one record. It holds list 0, level
  // 1, one byte for the restart flag, then start number and counter, both 4.
  EXPECT_EQ(body.substr(12 + 17, 17),
            std::string("\0\0\0\0\x01\0\0\0\x01\x04\0\0\0\x04\0\0\0", 17));

  TLMMarkerList loaded;
  TLMMemoryStream stream;
  stream.WriteBuffer(body.data(), static_cast<int64_t>(body.size()));
  stream.SetPosition(0);
  loaded.LoadFromStream(stream, &root.Data, true);
  ASSERT_EQ(loaded.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded.Item(i)->ListNo, Markers()->Item(i)->ListNo);
    EXPECT_EQ(loaded.Item(i)->Level, Markers()->Item(i)->Level);
    EXPECT_EQ(loaded.Item(i)->StartFrom, Markers()->Item(i)->StartFrom);
    EXPECT_EQ(loaded.Item(i)->Reset, Markers()->Item(i)->Reset);
    EXPECT_EQ(loaded.Item(i)->Counter, Markers()->Item(i)->Counter);
  }
  // The text form is the body without size, as one line of hex.
  const std::string text = Written([&](TStream& s) { Markers()->SaveTextToStream(s, 2); });
  // The hex starts with the two header fields, the second being the count 2 with its low byte
  // first. The 34 bytes after it are the first two records of the body saved above.
  EXPECT_EQ(text, "0000000002000000" + BytesToHex(body.substr(12, 34)) + "\r\n");
  // These markers were created by loading, so they have to be freed explicitly, here and at the
  // end of the test. The count of 2 below then belongs to the second load alone.
  loaded.FreeMarkers();
  // The line break is cut off because LoadText is given the hex digits alone.
  loaded.LoadText(text.substr(0, text.size() - 2), &root.Data);
  EXPECT_EQ(loaded.Count(), 2);
  loaded.FreeMarkers();
}

TEST_F(MarkerTest, DamagedBodiesRaiseTheReadErrorWithNothingLargeReserved) {
  // Builds a body without the size in front. The count is chosen apart from the number of records,
  // so the two can disagree.
  auto body = [](int32_t count, size_t records) {
    std::string b(4, '\0');
    b += std::string(reinterpret_cast<const char*>(&count), 4);
    b += std::string(records * 17, '\0');
    return b;
  };
  struct TRow {
    const char* name;
    std::string bytes;
    int32_t read;  // the markers whose records are there, which stay in the list
  };
  const TRow rows[] = {{"negative count", body(-1, 0), 0},
                       {"huge count", body(0x7FFFFFFF, 2), 2},
                       {"one record short", body(3, 2), 2},
                       {"no count", std::string(6, '\0'), 0},
                       {"empty", "", 0}};
  for (const TRow& row : rows) {
    TLMMarkerList list;
    EXPECT_THROW(list.LoadBinary(row.bytes, &root.Data), EReadError) << row.name;
    EXPECT_EQ(list.Count(), row.read) << row.name;
    // The count is read before the records and may be far too large, so it must not decide how
    // much memory is reserved.
    EXPECT_LT(list.Capacity(), 16) << row.name;
    list.FreeMarkers();
  }
  TLMMarkerList list;
  // The first text holds characters that are not hex digits, and the second has an odd number of
  // digits and cannot be split into bytes.
  EXPECT_THROW(list.LoadText("00000000zz", &root.Data), EReadError);
  EXPECT_THROW(list.LoadText("000", &root.Data), EReadError);
  // Every cut of a valid body either reads or raises the read error, keeping the markers whose
  // records are whole.
  AddList({lmlstDecimal});
  for (int i = 0; i < 3; ++i) AddMarker(0, i % 2);
  const std::string valid = Written([&](TStream& s) { Markers()->SaveToStream(s, 3, false); });
  // The upper bound is included so that the last round reads the whole body, the one length that
  // must not raise an error.
  for (size_t n = 0; n <= valid.size(); ++n) {
    TLMMarkerList cut;
    if (n < valid.size())
      EXPECT_THROW(cut.LoadBinary(valid.substr(0, n), &root.Data), EReadError) << n;
    else
      EXPECT_NO_THROW(cut.LoadBinary(valid, &root.Data));
    // Eight bytes of header come before the records: a cut at 41 bytes leaves (41 - 8) / 17 = 1
    // whole record, and one at 42 leaves 2. Shorter cuts are handled apart because the unsigned
    // subtraction would wrap round.
    EXPECT_EQ(cut.Count(), n < 8 ? 0 : static_cast<int32_t>((n - 8) / 17)) << n;
    cut.FreeMarkers();
  }
}

}  // namespace
}  // namespace lectara
