// Tab stops: streaming, display names, sorting, searching, intersecting, merging, likeness.
#include "styles/LMStyle.Tabs.h"

#include <algorithm>
#include <vector>

#include "foundation/LMMapWht.h"
#include "foundation/LMStr.h"

namespace lectara {

// ---- TLMTabInfo ----

TClass TLMTabInfo::StaticClass() {
  using C = TLMTabInfo;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TCollectionItem>(
      "TLMTabInfo", {P::Enum("Align", &C::GetAlign, &C::SetAlign, lmtaLeft),
                     P::Int("Position", &C::GetPosition, &C::SetPosition),
                     P::Str("Leader", &C::GetLeader, &C::SetLeader)});
  return &meta;
}

void TLMTabInfo::SetPosition(TLMStyleLength value) {
  if (value == FPosition) return;
  FPosition = value;
  // A stop in no collection, or in a collection of another type, just keeps the new value. The
  // block holds back Update while the sort moves indexes, so when it closes Update finds the stops
  // in order and does nothing more.
  if (auto* tabs = dynamic_cast<TLMTabInfos*>(GetCollection())) {
    const TUpdateBlock block(*tabs);
    tabs->SortTabs();
  }
}

void TLMTabInfo::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TLMTabInfo*>(source)) {
    // The position goes through its setter so that the collection is re-sorted. That may change
    // this stop's index but not the object, so the two plain copies below still land in the same
    // stop.
    SetPosition(other->FPosition);
    FAlign = other->FAlign;
    FLeader = other->FLeader;
    return;
  }
  TCollectionItem::Assign(source);
}

std::wstring TLMTabInfo::GetDisplayName() const {
  std::wstring name = LMTabAlignNames[FAlign];
  name += L" at " + std::to_wstring(FPosition);
  if (!FLeader.empty()) {
    name += L" (";
    for (int i = 0; i < 6; ++i) name += FLeader;
    name += L")";
  }
  return name;
}

bool TLMTabInfo::IsEqual(const TLMTabInfo& value) const {
  return FPosition == value.FPosition && FAlign == value.FAlign && FLeader == value.FLeader;
}

int32_t TLMTabInfo::SimilarityValue(const TLMTabInfo& value, int32_t wht) const {
  // Closeness of position is weighed by 200 / wht in integer division, so wht 3 gives 66; wht must
  // not be 0. Equal alignment adds 100 and an equal leader 50.
  int32_t r = GetIntegerSimilarityWeight(FPosition, value.FPosition, 200 / wht);
  if (FAlign == value.FAlign) r += 100;
  if (FLeader == value.FLeader) r += 50;
  return r;
}

// ---- TLMTabInfos ----

TClass TLMTabInfos::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLMTabInfos, TOwnedCollection>("TLMTabInfos");
  return &meta;
}

std::vector<TLMTabInfo*> TLMTabInfos::Stops() const {
  std::vector<TLMTabInfo*> stops;
  stops.reserve(static_cast<size_t>(Count()));
  for (int i = 0; i < Count(); ++i) stops.push_back(Items(i));
  return stops;
}

void TLMTabInfos::SortTabs() {
  std::vector<TLMTabInfo*> sorted = Stops();
  // The stable sort leaves stops at equal positions in their previous order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const TLMTabInfo* a, const TLMTabInfo* b) {
    return a->GetPosition() < b->GetPosition();
  });
  // Indexes are filled from 0 upward, so the places below i already hold their final stops when
  // the next one moves in.
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i]->SetIndex(static_cast<int>(i));
}

bool TLMTabInfos::IsSorted() const {
  for (int i = 1; i < Count(); ++i)
    if (Items(i)->GetPosition() < Items(i - 1)->GetPosition()) return false;
  return true;
}

void TLMTabInfos::Update(TCollectionItem*) {
  // This test also ends the recursion: closing the block below leads back here, and by then the
  // stops are sorted.
  if (IsSorted()) return;
  const TUpdateBlock block(*this);
  SortTabs();
}

int TLMTabInfos::Find(TLMStyleLength position) const {
  if (Count() == 0) return -1;
  // Needs ascending order. Stops before lo lie below the position, and hi closes in on the first
  // stop not below it. For 30 in 10, 20, 30, 40 the bounds go 0 and 3, 1 and 3, 1 and 2, and the
  // answer is 2. Among equal positions the lowest index wins.
  int lo = 0, hi = Count() - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (Items(mid)->GetPosition() < position)
      lo = mid;
    else
      hi = mid;
  }
  if (Items(lo)->GetPosition() == position) return lo;
  if (Items(hi)->GetPosition() == position) return hi;
  return -1;
}

bool TLMTabInfos::IsEqual(const TLMTabInfos& value) const {
  if (Count() != value.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->IsEqual(*value.Items(i))) return false;
  return true;
}

void TLMTabInfos::Intersect(const TLMTabInfos& value) {
  // Runs backwards so that a deletion does not shift the stops still to be checked.
  for (int i = Count() - 1; i >= 0; --i) {
    const int j = value.Find(Items(i)->GetPosition());
    if (j < 0 || !Items(i)->IsEqual(*value.Items(j))) Delete(i);
  }
}

void TLMTabInfos::AddFrom(const TLMTabInfos& source) {
  for (int i = 0; i < source.Count(); ++i) {
    const TLMTabInfo& stop = *source.Items(i);
    // The search relies on sorted order, which Assign restores before the next pass.
    const int j = Find(stop.GetPosition());
    // A new stop is assigned through its pointer: adding it may already have moved it.
    TLMTabInfo* target = j < 0 ? Add() : Items(j);
    target->Assign(&stop);
  }
}

void TLMTabInfos::DeleteList(const TLMIntegerList& positions) {
  for (int i = 0; i < positions.Count(); ++i) {
    const int j = Find(positions.Get(i));
    if (j >= 0) Delete(j);
  }
}

int32_t TLMTabInfos::SimilarityValue(const TLMTabInfos& value, int32_t wht) const {
  const int common = std::min(Count(), value.Count());
  int32_t r = 0;
  for (int i = 0; i < common; ++i) r += Items(i)->SimilarityValue(*value.Items(i), wht);
  // Stops are paired by index, and an unpaired stop on either side costs 400: 3 stops against 5
  // lose 800.
  return r - 400 * (Count() - common) - 400 * (value.Count() - common);
}

void TLMTabInfos::ConvertToDifferentUnits(const TLMStyle* style, TLMStyleUnits newUnits) {
  // The block stays open through the loop, so Update does not run while some positions are in the
  // old units and some in the new.
  const TUpdateBlock block(*this);
  // Each stop re-sorts the collection as its position changes, so the stops are walked
  // through a list taken before the first change.
  for (TLMTabInfo* stop : Stops())
    stop->SetPosition(TLMStyle::GetAsDifferentUnits(style, stop->GetPosition(), newUnits));
  SortTabs();
}

}  // namespace lectara
