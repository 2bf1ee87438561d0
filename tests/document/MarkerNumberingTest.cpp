// Renumbering the marker list from its running counts: counters and display texts are those of
// walking back from each marker, for lists of every level order built by appending,
// inserting and removing markers one at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CLMDataTestHelpers.h"
#include "document/LMMarkerItem.h"

namespace lectara {
namespace {

using test::TStyledRoot;

// The counter of the marker at Index when walking back over the markers before it: the last
// one of its level gives the next number; a lower level restarts it only with lmloLevelReset;
// a deeper one makes it count an implied first marker.
int32_t WalkedCounter(const TLMMarkerList& list, int32_t index, const TLMStyle* style) {
  const TLMMarkerItemInfo* m = list.Item(index);
  if (m->Reset) return m->StartFrom;
  const TLMListLevel* level = m->GetLevelInfo(style);
  if (!level) return 0;
  const int32_t start = level->GetStartFrom();
  const bool levelReset = level->GetOptions().Contains(lmloLevelReset);
  int32_t counter = start;
  for (int32_t j = index - 1; j >= 0; --j) {
    const TLMMarkerItemInfo* p = list.Item(j);
    if (p->ListNo != m->ListNo) continue;
    if (p->Level == m->Level) return p->Counter == INT32_MAX ? INT32_MAX : p->Counter + 1;
    if (p->Level < m->Level) {
      if (levelReset) return start;
      continue;
    }
    counter = start + 1;
  }
  return counter;
}

// Level orders the generated lists follow; Level(i, n) is the level of marker i of n.
struct TLevelOrder {
  const char* Name;
  std::function<int32_t(int32_t, int32_t, std::mt19937&)> Level;
};

const TLevelOrder LevelOrders[] = {
    {"rising", [](int32_t i, int32_t, std::mt19937&) { return i; }},
    {"falling", [](int32_t i, int32_t n, std::mt19937&) { return n - 1 - i; }},
    {"falling past the nameable levels",
     [](int32_t i, int32_t n, std::mt19937&) { return 1000 + n - i; }},
    {"saw", [](int32_t i, int32_t, std::mt19937&) { return i % 7; }},
    {"falling saw", [](int32_t i, int32_t, std::mt19937&) { return 6 - i % 7; }},
    {"mountain", [](int32_t i, int32_t n, std::mt19937&) { return std::min(i, n - i); }},
    {"shallow random",
     [](int32_t, int32_t, std::mt19937& r) { return static_cast<int32_t>(r() % 4); }},
    {"deep random",
     [](int32_t, int32_t, std::mt19937& r) { return static_cast<int32_t>(r() % 600) - 20; }},
};

class MarkerNumbering : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const bool levelReset = GetParam();
    for (int l = 0; l < 2; ++l) {
      TLMListInfo* list = root.Style->GetListStyles().Add();
      const TLMListType types[] = {lmlstUpperRoman, lmlstDecimal, lmlstLowerAlpha, lmlstDecimal};
      for (int n = 0; n < 4; ++n) {
        TLMListLevel* level = list->GetLevels().Add();
        level->SetListType(types[n]);
        level->SetStartFrom(n + 1 + l);
        TLMListLevelOptions options;
        if (levelReset) options.Include(lmloLevelReset);
        if (l == 1 && n == 2) options.Include(lmloLegalStyleNumbering);
        level->SetOptions(options);
        level->SetFormatString(n < 3 ? L"%0:s.%1:s.%2:s" : L"%0:s.%2:s.%3:s.%255:s");
      }
    }
  }
  ~MarkerNumbering() override { markers.FreeMarkers(); }

  TLMMarkerItemInfo* NewMarker(int32_t listNo, int32_t level, bool reset) {
    return new TLMMarkerItemInfo(&root.Data, listNo, level, 40, reset);
  }
  void Insert(int32_t at, TLMMarkerItemInfo* m) {
    markers.InsertAfter(m, at > 0 ? markers.Item(at - 1) : nullptr);
    markers.RecalcCounters(at, root.Style.get(), false);
  }
  void Remove(int32_t at) {
    const int32_t listNo = markers.Item(at)->ListNo;
    delete markers.Item(at);
    markers.DeleteEntry(at);
    for (int32_t i = at; i < markers.Count(); ++i)
      if (markers.Item(i)->ListNo == listNo) {
        markers.RecalcCounters(i, root.Style.get(), false);
        break;
      }
  }
  // Every counter as walking back gives it and every text as searching back for parents
  // gives it.
  void ExpectWalkedNumbers() {
    std::vector<int32_t> counters;
    std::vector<std::wstring> texts;
    for (int32_t i = 0; i < markers.Count(); ++i) {
      counters.push_back(markers.Item(i)->Counter);
      texts.push_back(markers.Item(i)->DisplayString);
    }
    for (int32_t i = 0; i < markers.Count(); ++i) {
      TLMMarkerItemInfo* m = markers.Item(i);
      // A marker of no list is numbered only by a renumbering of every list.
      if (m->ListNo < 0) continue;
      m->Counter = WalkedCounter(markers, i, root.Style.get());
      ASSERT_EQ(counters[i], m->Counter) << "marker " << i << " level " << m->Level;
    }
    for (int32_t i = 0; i < markers.Count(); ++i) {
      TLMMarkerItemInfo* m = markers.Item(i);
      m->CalcDisplayString(root.Style.get(), &markers, i);
      ASSERT_EQ(texts[i], m->DisplayString) << "marker " << i << " level " << m->Level;
    }
  }

  TStyledRoot root;
  TLMMarkerList markers;
};

TEST_P(MarkerNumbering, EqualsWalkingBackForEveryLevelOrder) {
  for (const TLevelOrder& order : LevelOrders) {
    SCOPED_TRACE(order.Name);
    markers.FreeMarkers();
    std::mt19937 random(7);
    constexpr int32_t n = 320;
    // Appended one by one, as the reader adds them; list -1 and 5 (no style) mixed in.
    for (int32_t i = 0; i < n; ++i) {
      const int32_t listNo = i % 11 == 5 ? 1 : i % 37 == 3 ? -1 : i % 41 == 9 ? 5 : 0;
      Insert(markers.Count(), NewMarker(listNo, order.Level(i, n, random), i % 29 == 13));
    }
    ExpectWalkedNumbers();
    // Inserted and removed in the middle, renumbering from there.
    for (int step = 0; step < 40; ++step) {
      const auto at = static_cast<int32_t>(random() % markers.Count());
      if (step % 3 == 2)
        Remove(at);
      else
        Insert(at, NewMarker(step % 4 == 1 ? 1 : 0, order.Level(at, n, random), false));
    }
    ExpectWalkedNumbers();
    // A marker's level changed where it stands, renumbered for every list.
    markers.Item(n / 2)->Level = 2;
    markers.RecalcCounters(n / 2, root.Style.get(), true);
    ExpectWalkedNumbers();
    // A style change shows in the texts without renumbering.
    root.Style->GetListStyles().Items(0)->GetLevels().Items(1)->SetListType(lmlstLowerRoman);
    markers.RecalcDisplayStrings(root.Style.get());
    ExpectWalkedNumbers();
    root.Style->GetListStyles().Items(0)->GetLevels().Items(1)->SetListType(lmlstDecimal);
  }
}

INSTANTIATE_TEST_SUITE_P(LevelReset, MarkerNumbering, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace lectara
