// The facts a paragraph-walk scope remembers (whether any item hides itself, the last walks
// back to a line's or paragraph's start) give the answers of walks from scratch in any order
// of questions and the same layout, and never outlive the pass: an item hidden or shown
// between passes is seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

constexpr int32_t MarkerStyleNo = -11;

using TScope = TCustomLMFormattedData::TParaWalkScope;

// Switches the scopes' facts on or off while it lives.
class TRememberSwitch {
 public:
  explicit TRememberSwitch(bool on) : FSaved(TCustomLMFormattedData::RememberParaWalks) {
    TCustomLMFormattedData::RememberParaWalks = on;
  }
  ~TRememberSwitch() { TCustomLMFormattedData::RememberParaWalks = FSaved; }
  TRememberSwitch(const TRememberSwitch&) = delete;
  TRememberSwitch& operator=(const TRememberSwitch&) = delete;

 private:
  bool FSaved;
};

TCustomLMItemInfo* Text(TFormatData& d, const char* s, bool newPara, int32_t paraNo,
                        int32_t styleNo = 0) {
  TCustomLMItemInfo* item = d.AddRawText(s, styleNo, newPara);
  item->ParaNo = paraNo;
  return item;
}

// Long paragraphs of many items, a line break, a continuing item of another paragraph style.
void Plain(TFormatData& d) {
  for (int p = 0; p < 3; ++p) {
    Text(d, "start", true, p);
    for (int k = 0; k < 6; ++k) Text(d, "word ", false, p);
  }
  Text(d, "after a break", false, 2)->SetBR(true);
  Text(d, "odd", false, 1);
  Text(d, "tail", false, 2);
}

// A paragraph that begins in hidden text, hidden runs inside lines, a hidden paragraph end.
void HiddenText(TFormatData& d) {
  const int32_t hidden = AddHiddenTextStyle(*d.Style);
  Text(d, "first", true, 0);
  Text(d, "secret start", true, 1, hidden);
  Text(d, "shown", false, 1);
  Text(d, "secret", false, 1, hidden);
  Text(d, "shown again", false, 1);
  Text(d, "line", false, 1)->SetBR(true);
  Text(d, "secret end", true, 2, hidden);
  Text(d, "last", true, 0);
}

// List markers: followed by text, alone on their line, followed by hidden text only.
void Markers(TFormatData& d) {
  const int32_t hidden = AddHiddenTextStyle(*d.Style);
  for (int kind = 0; kind < 3; ++kind) {
    d.AddOwned(NewObject(&d, false, MarkerStyleNo), true);
    if (kind == 0) Text(d, "entry", false, 0);
    if (kind == 2) Text(d, "secret", false, 0, hidden);
  }
  Text(d, "end", true, 0);
}

// The same markers where nothing hides itself: only the marker alone on its line hides.
void MarkersOnly(TFormatData& d) {
  d.AddOwned(NewObject(&d, false, MarkerStyleNo), true);
  Text(d, "entry", false, 0);
  d.AddOwned(NewObject(&d, false, MarkerStyleNo), true);
  Text(d, "end", true, 0);
  d.AddOwned(NewObject(&d, false, MarkerStyleNo), true);
}

// A hidden picture, a full-width item and an item continuing after it.
void ObjectsAndFullWidth(TFormatData& d) {
  Text(d, "a", true, 0);
  d.AddOwned(NewObject(&d, true), false);
  Text(d, "b", false, 0);
  d.AddOwned(std::make_unique<TFullWidthItem>(&d), true);
  d.AddOwned(NewObject(&d, true), false);
  Text(d, "c", false, 1);
}

// A damaged start: the first item continues a paragraph that is not there.
void ContinuingFirstItem(TFormatData& d) {
  Text(d, "orphan", false, 1);
  Text(d, "more", false, 2);
  Text(d, "para", true, 0);
}

// Hidden text first, then items that continue a paragraph in other styles: their walks end
// without a paragraph start and answer each item's own style.
void HiddenFirstItem(TFormatData& d) {
  Text(d, "secret", true, 0, AddHiddenTextStyle(*d.Style));
  Text(d, "y", false, 3);
  Text(d, "z", false, 4);
}

void HiddenTextShown(TFormatData& d) {
  HiddenText(d);
  d.Options.Include(lmoShowHiddenText);
}

struct TWalkCase {
  const char* Name;
  void (*Build)(TFormatData&);
};

const TWalkCase Cases[] = {
    {"plain", Plain},
    {"hidden text", HiddenText},
    {"markers", Markers},
    {"markers only", MarkersOnly},
    {"objects and full width", ObjectsAndFullWidth},
    {"continuing first item", ContinuingFirstItem},
    {"hidden first item", HiddenFirstItem},
    {"hidden text shown", HiddenTextShown},
};

// Everything the walks answer about item i.
std::string Answers(TFormatData& d, int32_t i) {
  return std::to_string(d.IsItemHiddenInView(i)) + ' ' + std::to_string(d.GetParaNoNonHidden(i)) +
         ' ' + std::to_string(d.GetParaNoNonHiddenDef(i, 99)) + ' ' +
         std::to_string(d.GetFirstParaItemNonHidden(i)) + ' ' +
         std::to_string(d.GetFirstLineItemNonHidden(i)) + ' ' +
         std::to_string(d.IsParaStartNonHidden(i)) + ' ' +
         std::to_string(d.IsFromNewLineNonHidden(i));
}

// The orders of questions: forward, backward, from both ends inwards, each item twice.
std::vector<int32_t> Order(int32_t n, int kind) {
  std::vector<int32_t> order;
  for (int32_t k = 0; k < n; ++k) {
    if (kind == 0) order.push_back(k);
    if (kind == 1) order.push_back(n - 1 - k);
    if (kind == 2) order.push_back(k % 2 == 0 ? k / 2 : n - 1 - k / 2);
    if (kind == 3) order.insert(order.end(), {k, k});
  }
  return order;
}

TEST(ParaWalkScope, AnswersAsWalksFromScratchInAnyOrder) {
  for (const TWalkCase& c : Cases) {
    TFormatData d;
    c.Build(d);
    const int32_t n = d.GetItemCount();
    std::vector<std::string> expected;
    for (int32_t i = 0; i < n; ++i) expected.push_back(Answers(d, i));
    for (int kind = 0; kind < 4; ++kind) {
      const TScope scope(d);
      for (int32_t i : Order(n, kind))
        EXPECT_EQ(Answers(d, i), expected[i]) << c.Name << ", order " << kind << ", item " << i;
    }
  }
}

TEST(ParaWalkScope, SameLayoutAsWithoutTheFacts) {
  for (const TWalkCase& c : Cases) {
    std::string dumps[2];
    for (bool remember : {false, true}) {
      const TRememberSwitch seam(remember);
      TFormatData d;
      c.Build(d);
      for (int32_t width : {60, 200}) {
        d.FormatAt(width);
        dumps[remember] += DumpFormat(*d.DrawItems) + std::to_string(d.DocumentWidth) + ' ' +
                           std::to_string(d.DocumentHeight) + '\n';
      }
    }
    EXPECT_EQ(dumps[1], dumps[0]) << c.Name;
  }
}

// Text, a picture, text again; with Hidden the picture hides itself, with HiddenText the last
// text is in a hidden style.
void Mixed(TFormatData& d, bool hiddenPicture, bool hiddenText) {
  const int32_t hidden = AddHiddenTextStyle(*d.Style);
  Text(d, "aaa", true, 0);
  d.AddOwned(NewObject(&d, hiddenPicture), false);
  Text(d, "bbb", false, 0, hiddenText ? hidden : 0);
}

std::string Formatted(TFormatData& d) {
  d.FormatAt(200);
  return DumpFormat(*d.DrawItems);
}

TEST(ParaWalkScope, ItemsHiddenOrShownBetweenPassesAreSeen) {
  TFormatData d;
  Mixed(d, false, false);
  const std::string shown = Formatted(d);
  const auto fresh = [](bool picture, bool text) {
    TFormatData other;
    Mixed(other, picture, text);
    return Formatted(other);
  };
  auto* picture = static_cast<TLMNonTextItemInfo*>(d.GetItem(1));
  picture->Hidden = true;
  EXPECT_TRUE(d.IsItemHiddenInView(1));  // no fact of the last pass is left
  EXPECT_EQ(Formatted(d), fresh(true, false));
  d.GetItem(2)->StyleNo = d.Style->GetTextStyles().Count() - 1;
  EXPECT_EQ(Formatted(d), fresh(true, true));
  picture->Hidden = false;
  d.GetItem(2)->StyleNo = 0;
  EXPECT_EQ(Formatted(d), shown);
  EXPECT_NE(shown, fresh(true, true));
}

TEST(ParaWalkScope, NestedScopesKeepTheFactsUntilTheOutermostEnds) {
  TFormatData d;
  Mixed(d, false, false);
  auto* picture = static_cast<TLMNonTextItemInfo*>(d.GetItem(1));
  {
    const TScope outer(d);
    { const TScope inner(d); }
    EXPECT_FALSE(d.IsItemHiddenInView(1));
  }
  picture->Hidden = true;
  const TScope again(d);
  EXPECT_TRUE(d.IsItemHiddenInView(1));
}

}  // namespace
