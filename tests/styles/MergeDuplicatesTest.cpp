// Merging equal styles of a collection: each group keeps one style (its first standard one,
// else its lowest index; standard styles always stay), the map gives every old index its new
// one, and the references the remaining styles hold follow.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "styles/LMStyle.h"

namespace lectara {
namespace {

struct TSpec {
  int32_t Points;
  bool Standard;
};

void Fill(TFontInfos& Styles, const std::vector<TSpec>& Specs) {
  for (const TSpec& s : Specs) {
    TFontInfo* style = Styles.Add();
    style->SetSize(s.Points);
    style->SetStandard(s.Standard);
  }
}

std::vector<int32_t> Values(const TLMIntegerList& l) {
  std::vector<int32_t> v;
  for (int i = 0; i < l.Count(); ++i) v.push_back(l.Get(i));
  return v;
}

// The model: style i goes into the first standard style of its group, else the group's
// lowest index; a standard style stays.
std::vector<int32_t> ModelMap(const std::vector<TSpec>& Specs, std::vector<int32_t>& Points) {
  const int n = static_cast<int>(Specs.size());
  std::vector<int> survivor(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int lowest = -1, standard = -1;
    for (int j = 0; j < n; ++j) {
      if (Specs[static_cast<size_t>(j)].Points != Specs[static_cast<size_t>(i)].Points) continue;
      if (lowest < 0) lowest = j;
      if (standard < 0 && Specs[static_cast<size_t>(j)].Standard) standard = j;
    }
    survivor[static_cast<size_t>(i)] =
        Specs[static_cast<size_t>(i)].Standard ? i : standard >= 0 ? standard : lowest;
  }
  std::vector<int32_t> index(static_cast<size_t>(n), -1), map;
  int32_t next = 0;
  Points.clear();
  for (int i = 0; i < n; ++i)
    if (survivor[static_cast<size_t>(i)] == i) {
      index[static_cast<size_t>(i)] = next++;
      Points.push_back(Specs[static_cast<size_t>(i)].Points);
    }
  for (int i = 0; i < n; ++i)
    map.push_back(index[static_cast<size_t>(survivor[static_cast<size_t>(i)])]);
  return map;
}

TEST(MergeDuplicates, EachGroupKeepsOneSurvivor) {
  struct TCase {
    const char* Name;
    std::vector<TSpec> Specs;
    std::vector<int32_t> Map;
  };
  const TCase cases[] = {
      {"nothing equal", {{10, true}, {12, false}}, {0, 1}},
      {"two non-standard styles merge into the lower",
       {{10, true}, {12, false}, {14, false}, {12, false}},
       {0, 1, 2, 1}},
      {"a standard style after two non-standard ones survives alone",
       {{10, true}, {12, false}, {12, false}, {12, true}},
       {0, 1, 1, 1}},
      {"two standard styles both stay",
       {{12, true}, {12, true}, {12, false}},
       {0, 1, 0}},
      {"groups interleaved", {{8, false}, {9, false}, {8, false}, {9, true}, {8, false}},
       {0, 1, 0, 1, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFontInfos styles(TFontInfo::StaticClass(), nullptr);
    Fill(styles, c.Specs);
    TLMIntegerList map;
    const bool merged = styles.MergeDuplicates(map);
    EXPECT_EQ(Values(map), c.Map);
    int32_t survivors = 0;
    for (int32_t m : c.Map) survivors = std::max(survivors, m + 1);
    EXPECT_EQ(merged, survivors < static_cast<int32_t>(c.Specs.size()));
    EXPECT_EQ(styles.Count(), survivors);
  }
}

// Next and base styles of the survivors name the merged styles' survivors, not old numbers.
TEST(MergeDuplicates, ReferencesFollowTheMap) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  Fill(styles, {{10, true}, {12, false}, {12, false}, {14, false}});
  styles.Items(3)->SetNextStyleNo(2);
  styles.Items(3)->SetBaseStyleNo(3);
  styles.Items(0)->SetNextStyleNo(40);  // outside the collection: left alone
  TLMIntegerList map;
  ASSERT_TRUE(styles.MergeDuplicates(map));
  ASSERT_EQ(styles.Count(), 3);
  EXPECT_EQ(styles.Items(2)->GetSize(), 14);
  EXPECT_EQ(styles.Items(2)->GetNextStyleNo(), 1);
  EXPECT_EQ(styles.Items(2)->GetBaseStyleNo(), 2);
  EXPECT_EQ(styles.Items(0)->GetNextStyleNo(), 40);
}

// Random collections of few distinct sizes (long groups, standard styles anywhere) against
// the model: the map and the sizes of the styles left.
TEST(MergeDuplicates, AgreesWithABruteForceModel) {
  std::mt19937 rnd(12345);
  for (int round = 0; round < 200; ++round) {
    const int n = static_cast<int>(rnd() % 40);
    std::vector<TSpec> specs;
    for (int i = 0; i < n; ++i)
      specs.push_back({static_cast<int32_t>(8 + rnd() % 5), rnd() % 4 == 0});
    TFontInfos styles(TFontInfo::StaticClass(), nullptr);
    Fill(styles, specs);
    TLMIntegerList map;
    styles.MergeDuplicates(map);
    std::vector<int32_t> points;
    ASSERT_EQ(Values(map), ModelMap(specs, points)) << "round " << round;
    ASSERT_EQ(styles.Count(), static_cast<int>(points.size()));
    for (int i = 0; i < styles.Count(); ++i) EXPECT_EQ(styles.Items(i)->GetSize(), points[i]);
  }
}

// A large sheet of one long chain of equal styles collapses at once.
TEST(MergeDuplicates, ThousandsOfEqualStyles) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  std::vector<TSpec> specs(3000, TSpec{11, false});
  specs[1500].Standard = true;
  Fill(styles, specs);
  TLMIntegerList map;
  ASSERT_TRUE(styles.MergeDuplicates(map));
  EXPECT_EQ(styles.Count(), 1);
  EXPECT_TRUE(map.AreAllEqualTo(0));
  EXPECT_TRUE(styles.Items(0)->GetStandard());
}

}  // namespace
}  // namespace lectara
