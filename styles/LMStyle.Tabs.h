// Tab stops of a paragraph style, kept sorted by position.
// Declared after the style sheet's base declarations, which include this header at their end:
// the guard below comes after that include, so any include order works.
#include "styles/LMStyle.h"

#ifndef LECTARA_STYLES_LMSTYLE_TABS_H
#define LECTARA_STYLES_LMSTYLE_TABS_H

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/LMClasses.h"

namespace lectara {

enum TLMTabAlign : uint8_t { lmtaLeft, lmtaRight, lmtaCenter };
LECTARA_ENUM_NAMES(TLMTabAlign, "lmtaLeft", "lmtaRight", "lmtaCenter")

// One tab stop. Changing its position re-sorts its collection, so indexes of other stops
// may change.
class TLMTabInfo : public TCollectionItem {
  LECTARA_CLASS(TLMTabInfo)
 public:
  explicit TLMTabInfo(TCollection* collection) : TCollectionItem(collection) {}

  void Assign(const TPersistent* source) override;
  // "right at 720 (......)": alignment, position, and the leader six times when there is one.
  std::wstring GetDisplayName() const override;
  bool IsEqual(const TLMTabInfo& value) const;
  int32_t SimilarityValue(const TLMTabInfo& value, int32_t wht) const;

  TLMTabAlign GetAlign() const { return FAlign; }
  void SetAlign(TLMTabAlign v) { FAlign = v; }
  // From the paragraph's left edge, in the style sheet's units.
  TLMStyleLength GetPosition() const { return FPosition; }
  void SetPosition(TLMStyleLength value);
  // Text repeated to fill the space before the tabbed text; empty: none.
  const std::wstring& GetLeader() const { return FLeader; }
  void SetLeader(const std::wstring& v) { FLeader = v; }

 private:
  TLMTabAlign FAlign = lmtaLeft;
  TLMStyleLength FPosition = 0;
  std::wstring FLeader;
};

// The tab stops of a paragraph style (its owner), in ascending order of position after
// every change through Position, Assign, AddFrom or ConvertToDifferentUnits.
class TLMTabInfos : public TOwnedCollection {
  LECTARA_CLASS(TLMTabInfos)
 public:
  explicit TLMTabInfos(TPersistent* owner) : TOwnedCollection(owner, TLMTabInfo::StaticClass()) {}

  TLMTabInfo* Add() { return static_cast<TLMTabInfo*>(TCollection::Add()); }
  TLMTabInfo* Items(int index) const { return static_cast<TLMTabInfo*>(GetItem(index)); }
  void SetItems(int index, const TLMTabInfo* value) { SetItem(index, value); }

  void SortTabs();
  // Index (0-based) of the stop at exactly Position, or -1 (binary search).
  int Find(TLMStyleLength position) const;
  bool IsEqual(const TLMTabInfos& value) const;
  // Keeps only the stops that Value has too, equal in every property.
  void Intersect(const TLMTabInfos& value);
  // Adds Source's stops, overwriting those at the same positions.
  void AddFrom(const TLMTabInfos& source);
  // Deletes the stops at the listed positions.
  void DeleteList(const TLMIntegerList& positions);
  int32_t SimilarityValue(const TLMTabInfos& value, int32_t wht) const;
  void ConvertToDifferentUnits(const TLMStyle* style, TLMStyleUnits newUnits);

 protected:
  // A stop added at position 0 behind later stops, or read with a position out of order,
  // is put in its place once no update block is open.
  void Update(TCollectionItem* item) override;

 private:
  // The stops in their current order, to walk while positions change.
  std::vector<TLMTabInfo*> Stops() const;
  bool IsSorted() const;
};

}  // namespace lectara

#endif  // LECTARA_STYLES_LMSTYLE_TABS_H
