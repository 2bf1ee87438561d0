// Merging style collections in each mode, duplicates, and the style-unit helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "StyleTestHelpers.h"
#include "common/StreamBytes.h"
#include "styles/LMStyle.h"

using namespace lectara;

namespace {

using test::Values;

// Styles told apart by their size in points.
TFontInfo* AddSized(TFontInfos& styles, int32_t points, int32_t next = -1) {
  // Everything but the size and the next style is fixed, so two styles added with the same
  // arguments have equal formatting. The default of -1 refers to no style.
  TFontInfo* s = styles.AddFont(L"Arial", points, clWindowText, clNone, {});
  s->SetNextStyleNo(next);
  return s;
}

// Stands in for the document in a merge. It notes the index at the moment of the call, so a style
// must already have its place in the collection when it is announced.
class TListener : public TPersistent, public ILMAfterAddStyle {
 public:
  void AfterAddStyle(TCustomLMInfo* style) override { Added.push_back(style->GetIndex()); }
  std::vector<int> Added;
};

}  // namespace

TEST(StyleMerge, SmartMergeOfAnIdenticalCopyMapsEveryStyleToItself) {
  TFontInfos own(TFontInfo::StaticClass(), nullptr);
  AddSized(own, 10);
  AddSized(own, 12, 0);
  // A search that always began at index 0 would map this style to 0 and not to 2.
  AddSized(own, 10);  // equal to style 0: the same index is tried first
  TFontInfos source(TFontInfo::StaticClass(), nullptr);
  source.Assign(&own);
  TLMIntegerList mapping;
  own.MergeWith(source, lms_merge_SmartMerge, mapping, nullptr, nullptr);
  EXPECT_EQ(Values(mapping), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(own.Count(), 3);
}

TEST(StyleMerge, SmartMergeChecksNextStylesThroughTheMapping) {
  // Source 0 and 1 map to own 1 and 2; source 2's next style (source 0) is own 1, which is
  // exactly own 3's next style: own 3 is the match although the numbers differ.
  TFontInfos own(TFontInfo::StaticClass(), nullptr);
  AddSized(own, 8);
  AddSized(own, 10);
  AddSized(own, 11);
  AddSized(own, 12, 1);
  TFontInfos source(TFontInfo::StaticClass(), nullptr);
  AddSized(source, 10);
  AddSized(source, 11);
  AddSized(source, 12, 0);
  TLMIntegerList mapping;
  own.MergeWith(source, lms_merge_SmartMerge, mapping, nullptr, nullptr);
  // Comparing the raw numbers, 0 in the source against 1 in own, would find no match; the style
  // would be appended as index 4 and the count would be 5.
  EXPECT_EQ(Values(mapping), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(own.Count(), 4);

  // Here the formatting agrees but own 2's next style is not where source 1's points to:
  // the style is appended, and its next style becomes the own index of source 0.
  TFontInfos own2(TFontInfo::StaticClass(), nullptr);
  AddSized(own2, 10);
  AddSized(own2, 9);
  AddSized(own2, 12, 1);
  TFontInfos source2(TFontInfo::StaticClass(), nullptr);
  AddSized(source2, 10);
  AddSized(source2, 12, 0);
  // The mapping list still holds three entries from the merge above; the two values expected below
  // show that a merge replaces the old contents.
  own2.MergeWith(source2, lms_merge_SmartMerge, mapping, nullptr, nullptr);
  // Source 1 points to source 0, which is own 0, but own 2 points to own 1. So own 2 is refused
  // and the style lands at index 3.
  EXPECT_EQ(Values(mapping), (std::vector<int32_t>{0, 3}));
  ASSERT_EQ(own2.Count(), 4);
  EXPECT_EQ(own2.Items(3)->GetNextStyleNo(), 0);
  EXPECT_FALSE(own2.Items(3)->GetStandard());
}

TEST(StyleMerge, AppendRemapsReferencesAndTellsTheDocument) {
  TFontInfos own(TFontInfo::StaticClass(), nullptr);
  AddSized(own, 30);
  TFontInfos source(TFontInfo::StaticClass(), nullptr);
  AddSized(source, 10);
  // Base and next style both refer to source 0. Since own already holds one style, source 0
  // becomes own 1, and both references must turn into 1.
  AddSized(source, 11, 0)->SetBaseStyleNo(0);
  TListener document;
  TLMIntegerList mapping;
  own.MergeWith(source, lms_merge_Append, mapping, nullptr, &document);
  EXPECT_EQ(Values(mapping), (std::vector<int32_t>{1, 2}));
  // The document is told once for each appended style, in order, with the final index.
  EXPECT_EQ(document.Added, (std::vector<int>{1, 2}));
  EXPECT_EQ(own.Items(2)->GetBaseStyleNo(), 1);
  EXPECT_EQ(own.Items(2)->GetNextStyleNo(), 1);
  // Appending clears the standard flag of the added styles only; the style that was already there
  // keeps it.
  EXPECT_TRUE(own.Items(0)->GetStandard());
  EXPECT_FALSE(own.Items(1)->GetStandard());
}

TEST(StyleMerge, ReferencesOutsideTheSourceAreListIndexErrors) {
  for (bool viaNext : {false, true}) {
    for (TLMStyleMergeMode mode : {lms_merge_Append, lms_merge_SmartMerge}) {
      // Each combination starts with new collections, so nothing left from a merge that threw can
      // affect the next one.
      TFontInfos own(TFontInfo::StaticClass(), nullptr);
      TFontInfos source(TFontInfo::StaticClass(), nullptr);
      AddSized(source, 10);
      TFontInfo* bad = AddSized(source, 11);
      // The source has indexes 0 and 1. The next style 7 lies well outside, while the base style 2
      // equals the count and so checks the exact upper bound.
      if (viaNext)
        bad->SetNextStyleNo(7);
      else
        bad->SetBaseStyleNo(2);
      TLMIntegerList mapping;
      EXPECT_THROW(own.MergeWith(source, mode, mapping, nullptr, nullptr), EListError);
    }
  }
}

TEST(StyleMerge, MapModeNeverAppends) {
  TFontInfos empty(TFontInfo::StaticClass(), nullptr);
  TFontInfos source(TFontInfo::StaticClass(), nullptr);
  AddSized(source, 10);
  AddSized(source, 12);
  TLMIntegerList mapping;
  // With no style to choose from, each source style maps to -1 and the target stays empty.
  empty.MergeWith(source, lms_merge_Map, mapping, nullptr, nullptr);
  EXPECT_EQ(Values(mapping), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(empty.Count(), 0);

  // The closest style wins, but hyperlink and Unicode kind come first.
  TFontInfos own(TFontInfo::StaticClass(), nullptr);
  AddSized(own, 10);
  AddSized(own, 12);
  AddSized(own, 24)->SetJump(true);
  TFontInfo* link = AddSized(source, 12);
  link->SetJump(true);
  // The source link has size 12, as own 1 does, yet it maps to own 2 of size 24, because that is
  // the only hyperlink there.
  own.MergeWith(source, lms_merge_Map, mapping, nullptr, nullptr);
  EXPECT_EQ(Values(mapping), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(own.Count(), 3);
}

TEST(StyleMerge, DuplicatesAndNames) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  AddSized(styles, 10)->SetStyleName(L"One");
  // A style is not reported as a duplicate of itself.
  EXPECT_EQ(styles.FindDuplicate(0), -1);
  AddSized(styles, 12)->SetStyleName(L"Two");
  AddSized(styles, 10)->SetStyleName(L"Three");
  // Styles 0 and 2 have different names, so the name does not take part in the comparison.
  EXPECT_EQ(styles.FindDuplicate(2), 0);
  EXPECT_EQ(styles.FindDuplicate(1), -1);
  // 3 equals the count, so it is the first index past the end.
  EXPECT_THROW(styles.FindDuplicate(3), EListError);
  EXPECT_THROW(styles.FindDuplicate(-1), EListError);
  TStringList names;
  names.Assign(&styles);
  EXPECT_EQ(names.GetText(), L"One\r\nTwo\r\nThree\r\n");
}

TEST(StyleUnits, PointsAsCSS) {
  struct Row {
    double Points;
    const char* Text;
  };
  // At most two decimals are kept and trailing zeros are dropped together with a bare point:
  // 10.999 rounds to 11.00 and is written as 11.
  const Row rows[] = {{10, "10pt"},       {10.5, "10.5pt"}, {10.25, "10.25pt"},
                      {10.05, "10.05pt"}, {12, "12pt"},     {7.5, "7.5pt"},
                      {0, "0pt"},         {10.999, "11pt"}, {-2.5, "-2.5pt"}};
  for (const Row& row : rows) EXPECT_EQ(PointsToCSSText(row.Points), row.Text) << row.Points;
}

TEST(StyleUnits, FormatCanvasScaling) {
  // The factor is 100 and applies only when the flag is true; otherwise the value passes through
  // unchanged.
  EXPECT_EQ(ScaleToFormatCanvas(3, true), 300);
  EXPECT_EQ(ScaleToFormatCanvas(3, false), 3);
  EXPECT_EQ(UnscaleFromFormatCanvas(250, true), 2);  // halves to even
  EXPECT_EQ(UnscaleFromFormatCanvas(350, true), 4);
  // -1.51 goes to the nearest integer, -2; cutting off the fraction would give -1.
  EXPECT_EQ(UnscaleFromFormatCanvas(-151, true), -2);
  EXPECT_EQ(UnscaleFromFormatCanvas(251, false), 251);
  EXPECT_TRUE(RectsEqual(Rect(1, 2, 3, 4), Rect(1, 2, 3, 4)));
  EXPECT_FALSE(RectsEqual(Rect(1, 2, 3, 4), Rect(1, 2, 3, 5)));
}

TEST(StyleUnits, UnitsRectStreamsAndConverts) {
  TLMUnitsRect rect;
  rect.SetAll(0);
  rect.SetLeft(1.5);
  TMemoryStream s;
  WritePersistentToStream(s, rect);
  // Only the side that is not 0, as a 10-byte extended float.
  const std::vector<uint8_t> bytes = testing_bytes::Bytes(s);
  const std::vector<uint8_t> expected = {4, 'L', 'e', 'f', 't',  5,    0,    0, 0,
                                         0, 0,   0,   0,   0xC0, 0xFF, 0x3F, 0};
  EXPECT_EQ(bytes, expected);
  // Writing leaves the position at the end, so it must go back to 0 before reading.
  s.SetPosition(0);
  TLMUnitsRect back;
  // A value other than 0 shows which sides the stream sets: left becomes 1.5, while top stays 9
  // because zero sides are not written. A reader therefore has to start from zeros to get the
  // original back.
  back.SetAll(9);
  ReadPersistentFromStream(s, back);
  EXPECT_EQ(back.GetLeft(), 1.5);
  EXPECT_EQ(back.GetTop(), 9);

  rect.SetAll(2);
  rect.ConvertToUnits(TLMUnits::lmuInches, TLMUnits::lmuPoints);
  // An inch has 72 points, so 2 inches become 144.
  EXPECT_EQ(rect.GetBottom(), 144);
  TStringList list;
  // A string list is not a source the rectangle can copy from, so Assign raises the conversion
  // error.
  EXPECT_THROW(rect.Assign(&list), EConvertError);
  back.Assign(&rect);
  EXPECT_EQ(back.GetRight(), 144);
}
