// Merging paragraph style collections: next-style references checked through a
// non-identity mapping, the receiving styles left untouched, references remapped on append.
#include <gtest/gtest.h>

#include <vector>

#include "StyleTestHelpers.h"
#include "styles/LMStyle.h"

namespace lectara {
namespace {

using test::Values;

// Styles told apart by their left indent.
TParaInfo* AddIndented(TParaInfos& styles, TLMStyleLength indent, int32_t next = -1) {
  TParaInfo* s = styles.Add();
  s->SetLeftIndent(indent);
  s->SetNextParaNo(next);
  return s;
}

std::vector<int32_t> NextParaNos(TParaInfos& styles) {
  std::vector<int32_t> v;
  for (int i = 0; i < styles.Count(); ++i) v.push_back(styles.Items(i)->GetNextParaNo());
  return v;
}

}  // namespace

TEST(ParaStyleMerge, NextStylesAreCheckedWithSourceNumbersThroughTheMapping) {
  // Source 0 and 1 map to own 2 and 0. Source 2 follows with source 1, which is own 0: own 3
  // (followed by own 0) is its match. Looking the mapping up with the own style's number
  // instead (own 3's next is 0, mapping[0] is 2, source 2's next is 1) would miss it.
  TParaInfos own(TParaInfo::StaticClass(), nullptr);
  AddIndented(own, 20);
  AddIndented(own, 30);
  AddIndented(own, 10);
  AddIndented(own, 40, 0);
  TParaInfos source(TParaInfo::StaticClass(), nullptr);
  AddIndented(source, 10);
  AddIndented(source, 20);
  AddIndented(source, 40, 1);
  TLMIntegerList mapping;
  own.MergeWith(source, lms_merge_SmartMerge, mapping, nullptr, nullptr);
  EXPECT_EQ(Values(mapping), (std::vector<int32_t>{2, 0, 3}));
  EXPECT_EQ(own.Count(), 4);
  EXPECT_EQ(NextParaNos(own), (std::vector<int32_t>{-1, -1, -1, 0}));
}

TEST(ParaStyleMerge, TheReceivingStylesAreNeverChanged) {
  // Source 0 follows with a source style not mapped yet: it cannot be checked, matches own 1,
  // and own 1 keeps its next style.
  TParaInfos own(TParaInfo::StaticClass(), nullptr);
  AddIndented(own, 10);
  AddIndented(own, 20, 0);
  TParaInfos source(TParaInfo::StaticClass(), nullptr);
  AddIndented(source, 20, 1);
  AddIndented(source, 10);
  TLMIntegerList mapping;
  own.MergeWith(source, lms_merge_SmartMerge, mapping, nullptr, nullptr);
  EXPECT_EQ(Values(mapping), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(NextParaNos(own), (std::vector<int32_t>{-1, 0}));
  EXPECT_EQ(NextParaNos(source), (std::vector<int32_t>{1, -1}));

  // A mapped next style that disagrees: the style is appended with its reference remapped.
  TParaInfos own2(TParaInfo::StaticClass(), nullptr);
  AddIndented(own2, 10);
  AddIndented(own2, 5);
  AddIndented(own2, 20, 1);
  TParaInfos source2(TParaInfo::StaticClass(), nullptr);
  AddIndented(source2, 10);
  AddIndented(source2, 20, 0);
  own2.MergeWith(source2, lms_merge_SmartMerge, mapping, nullptr, nullptr);
  EXPECT_EQ(Values(mapping), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(NextParaNos(own2), (std::vector<int32_t>{-1, -1, 1, 0}));
  EXPECT_FALSE(own2.Items(3)->GetStandard());
}

TEST(ParaStyleMerge, AppendRemapsParagraphAndTextStyleReferences) {
  TParaInfos own(TParaInfo::StaticClass(), nullptr);
  AddIndented(own, 99);
  TParaInfos source(TParaInfo::StaticClass(), nullptr);
  AddIndented(source, 10);
  TParaInfo* s = AddIndented(source, 20, 0);
  s->SetBaseStyleNo(0);
  s->SetDefStyleNo(1);
  TLMIntegerList textMapping;
  textMapping.Add(5);
  textMapping.Add(7);
  TLMIntegerList mapping;
  own.MergeWith(source, lms_merge_Append, mapping, &textMapping, nullptr);
  EXPECT_EQ(Values(mapping), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(own.Items(2)->GetNextParaNo(), 1);
  EXPECT_EQ(own.Items(2)->GetBaseStyleNo(), 1);
  EXPECT_EQ(own.Items(2)->GetDefStyleNo(), 7);
  EXPECT_EQ(s->GetDefStyleNo(), 1);

  // Without a text style mapping the default text style is kept as it is.
  TParaInfos own2(TParaInfo::StaticClass(), nullptr);
  own2.MergeWith(source, lms_merge_Append, mapping, nullptr, nullptr);
  EXPECT_EQ(own2.Items(1)->GetDefStyleNo(), 1);
}

TEST(ParaStyleMerge, ReferencesOutsideTheSourceAreListIndexErrors) {
  TLMIntegerList textMapping;
  textMapping.Add(0);
  enum TBad { NextPara, DefStyle };
  for (TBad bad : {NextPara, DefStyle}) {
    for (TLMStyleMergeMode mode : {lms_merge_Append, lms_merge_SmartMerge}) {
      TParaInfos own(TParaInfo::StaticClass(), nullptr);
      TParaInfos source(TParaInfo::StaticClass(), nullptr);
      TParaInfo* s = AddIndented(source, 10);
      if (bad == NextPara)
        s->SetNextParaNo(4);
      else
        s->SetDefStyleNo(3);
      TLMIntegerList mapping;
      EXPECT_THROW(own.MergeWith(source, mode, mapping, &textMapping, nullptr), EListError);
    }
  }
}

TEST(ParaStyleMerge, MapModePicksTheClosestStyle) {
  TParaInfos own(TParaInfo::StaticClass(), nullptr);
  AddIndented(own, 0);
  AddIndented(own, 0)->SetAlignment(lmaCenter);
  AddIndented(own, 100)->SetOptions({lmpaoReadOnly});
  TParaInfos source(TParaInfo::StaticClass(), nullptr);
  AddIndented(source, 5)->SetAlignment(lmaCenter);
  AddIndented(source, 90)->SetOptions({lmpaoReadOnly});
  AddIndented(source, 0);
  TLMIntegerList mapping;
  own.MergeWith(source, lms_merge_Map, mapping, nullptr, nullptr);
  EXPECT_EQ(Values(mapping), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(own.Count(), 3);
}

}  // namespace lectara
