// Style entries and collections: copying, merging, duplicates; length rectangles and
// the format-canvas and CSS helpers of the style unit.
#include "styles/LMStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "styles/LMStyle.ParaStyles.h"

namespace lectara {

// Keeps the numbered style entries of a style sheet consistent while collections are copied,
// merged or stripped of duplicates. Entries refer to each other by index, so an operation that
// moves or adds entries first builds a mapping from old to new numbers and then rewrites the
// references through it. The collections decide which entry matches which by asking the entries
// themselves through their equality and similarity methods, whose base versions match nothing.
// Around this sit canvas scaling, the CSS text of point sizes, and a rectangle of four convertible
// lengths.
int32_t FormatCanvasScale = 100;
int32_t FormatCanvasPixelsPerInch = 9600;

// The product is formed in 64 bits and then clamped, so a large coordinate stops at the 32-bit
// limit instead of wrapping. At the initial scale of 100, 12 becomes 1200.
int32_t ScaleToFormatCanvas(int32_t value, bool scaled) {
  return scaled ? SaturateToInt32(int64_t{value} * FormatCanvasScale) : value;
}

// Rounds rather than truncates, so scaling a value up and back returns it unless the scaling was
// clamped.
int32_t UnscaleFromFormatCanvas(int32_t value, bool scaled) {
  return scaled ? RoundToInt32(static_cast<double>(value) / FormatCanvasScale) : value;
}

bool RectsEqual(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Bottom == b.Bottom && a.Right == b.Right;
}

TLMAnsiString PointsToCSSText(double points) {
  // Worked on the magnitude so that a negative size keeps one sign, and hundredths that
  // round up to a whole point carry into the integer part.
  const bool negative = points < 0;
  const double magnitude = std::fabs(points);
  double intPart = std::trunc(magnitude);
  int32_t hundredths = RoundToInt32((magnitude - intPart) * 100 + 1e-19);
  // 0.999 gives 100 hundredths, which must become "1pt" and not "0.100pt".
  if (hundredths >= 100) {
    intPart += 1;
    hundredths -= 100;
  }
  // The sign depends on the rounded digits, so -0.001 yields "0pt" and not "-0pt".
  TLMAnsiString text = negative && (intPart != 0 || hundredths != 0) ? "-" : "";
  text += std::to_string(static_cast<long long>(intPart));
  if (hundredths != 0) {
    std::string digits = std::to_string(hundredths);
    // Restores the place of a single digit: 2.05 has 5 hundredths, and without the zero it would
    // read as 2.5.
    if (digits.size() == 1) digits = "0" + digits;
    // Drops a trailing zero, so 10.5 gives "10.5pt" rather than "10.50pt".
    if (digits[1] == '0') digits.resize(1);
    text += "." + digits;
  }
  return text + "pt";
}

// ---- TCustomLMInfo ----

TClass TCustomLMInfo::StaticClass() {
  using C = TCustomLMInfo;
  using P = TPublished<C>;
  // Built on the first call and kept until the program ends, so the returned pointer stays valid
  // and identical between calls.
  static const TMetaClass meta = TMetaClass::Make<C, TCollectionItem>(
      "TCustomLMInfo", {P::Int("BaseStyleNo", &C::GetBaseStyleNo, &C::SetBaseStyleNo, -1),
                        P::Str("StyleName", &C::GetStyleName, &C::SetStyleName).StoringEmpty(),
                        P::Bool("Standard", &C::GetStandard, &C::SetStandard, true)});
  return &meta;
}

TCustomLMInfo::TCustomLMInfo(TCollection* collection) : TCollectionItem(collection) {}

// Copies the base style number as it stands. When the source belongs to another collection, the
// number still counts in that collection until RemapMergedReferences translates it.
void TCustomLMInfo::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TCustomLMInfo*>(source)) {
    FStyleName = other->FStyleName;
    FBaseStyleNo = other->FBaseStyleNo;
    FStandard = other->FStandard;
    return;
  }
  TCollectionItem::Assign(source);
}

// Null when the entry is in no collection or the collection's owner is not a style sheet, so
// callers must test the result.
TLMStyle* TCustomLMInfo::GetLMStyle() const {
  return GetCollection() ? dynamic_cast<TLMStyle*>(GetCollection()->GetOwner()) : nullptr;
}

bool TCustomLMInfo::IsSimpleEqual(const TCustomLMInfo&, bool, bool) const { return false; }

bool TCustomLMInfo::IsSimpleEqualEx(const TCustomLMInfo&, const TLMIntegerList&) const {
  return false;
}

// With equal scores a map merge keeps the first candidate, so this base answer makes the lowest
// index win.
int32_t TCustomLMInfo::SimilarityValue(const TCustomLMInfo&) const { return 0; }

void TCustomLMInfo::Reset() { FBaseStyleNo = -1; }

void TCustomLMInfo::ConvertToDifferentUnits(TLMStyleUnits) {
  throw EAbstractError("Abstract Error");
}

bool TCustomLMInfo::IsEqualStyle(const TCustomLMInfo&) const { return false; }

int32_t TCustomLMInfo::MapStyleNo(int32_t styleNo, const TLMIntegerList& mapping) {
  // A reference outside the source raises the list's index error.
  return mapping.Get(styleNo);
}

// A number without a mapping entry counts as agreeing. During a smart merge the mapping holds just
// the source styles already handled, so a reference to a later one cannot be judged yet. With
// mapping 2, 0, source number 1 agrees with own number 0 but not with 1.
bool TCustomLMInfo::MappedReferenceAgrees(int32_t sourceNo, int32_t ownNo,
                                          const TLMIntegerList& mapping) {
  if (sourceNo < 0 || sourceNo >= mapping.Count()) return true;
  return mapping.Get(sourceNo) == ownNo;
}

// A negative number means no base style and stays. The mapping must be complete by now, since a
// base style may come later in the source than the style using it.
void TCustomLMInfo::RemapMergedReferences(const TLMIntegerList& mapping, const TLMIntegerList*) {
  if (FBaseStyleNo >= 0) FBaseStyleNo = MapStyleNo(FBaseStyleNo, mapping);
}

// ---- TCustomFontOrParaLMInfo ----

TClass TCustomFontOrParaLMInfo::StaticClass() {
  using C = TCustomFontOrParaLMInfo;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TCustomLMInfo>(
      "TCustomFontOrParaLMInfo",
      {P::Int("StyleTemplateId", &C::GetStyleTemplateId, &C::SetStyleTemplateId)
           .StoredBy(&C::IsStyleTemplateIdStored)});
  return &meta;
}

// A source that is a plain TCustomLMInfo leaves the template id unchanged, while the base call
// still copies the common fields.
void TCustomFontOrParaLMInfo::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TCustomFontOrParaLMInfo*>(source))
    FStyleTemplateId = other->FStyleTemplateId;
  TCustomLMInfo::Assign(source);
}

// An entry outside a style sheet has nobody to tell it to ignore templates, so it answers true.
bool TCustomFontOrParaLMInfo::TemplateInfoStreamed() const {
  const TLMStyle* style = GetLMStyle();
  return !style || !style->IgnoreStyleTemplates;
}

// ---- TCustomLMInfos ----

TClass TCustomLMInfos::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TCustomLMInfos, TCollection>("TCustomLMInfos");
  return &meta;
}

void TCustomLMInfos::AssignTo(TPersistent* dest) const {
  if (auto* strings = dynamic_cast<TStrings*>(dest)) {
    const TUpdateBlock block(*strings);
    strings->Clear();
    for (int i = 0; i < Count(); ++i) strings->Add(Style(i)->GetStyleName());
    return;
  }
  TCollection::AssignTo(dest);
}

void TCustomLMInfos::MergedStyleAdded(TCustomLMInfo&, const TCustomLMInfo&) {}

// On return the mapping holds one entry per source style, giving its index in this collection;
// earlier contents are discarded. Smart merge reuses equal styles and appends the rest, map picks
// the closest existing style and adds nothing, and append copies them all.
void TCustomLMInfos::MergeWith(const TCustomLMInfos& styles, TLMStyleMergeMode mode,
                               TLMIntegerList& mapping, const TLMIntegerList* textStyleMapping,
                               TPersistent* lmData) {
  const int sourceCount = styles.Count();
  mapping.Clear();
  mapping.SetCapacity(sourceCount);
  const int oldCount = Count();
  auto* listener = dynamic_cast<ILMAfterAddStyle*>(lmData);
  auto append = [&](const TCustomLMInfo& source) {
    auto* style = static_cast<TCustomLMInfo*>(Add());
    style->Assign(&source);
    // Only a smart merge carries the source's identity over (a list style's id); an
    // appended copy keeps its own.
    if (mode == lms_merge_SmartMerge) MergedStyleAdded(*style, source);
    // The listener sees the copy before the final loop, so its references still carry source
    // numbers.
    if (listener) listener->AfterAddStyle(style);
    return Count() - 1;
  };

  switch (mode) {
    case lms_merge_SmartMerge: {
      const bool keepUsed = KeepsUsedList();
      std::vector<int> used;
      auto unused = [&](int j) { return std::find(used.begin(), used.end(), j) == used.end(); };
      for (int i = 0; i < sourceCount; ++i) {
        const TCustomLMInfo& s = *styles.Style(i);
        int match = -1;
        // When numbered lists must not be reused, the search is skipped and the style goes
        // straight to append.
        if (!(keepUsed && NeverReuseNumberedLists && s.HasNumbering())) {
          // The same position is tried first, so a style equal to both 1 and 3 here keeps number 3
          // if it was 3 in the source.
          if (i < Count() && s.IsSimpleEqualEx(*Style(i), mapping) && unused(i)) {
            match = i;
          } else {
            // Count is read afresh for each source style, so copies appended earlier in this merge
            // are candidates too.
            for (int j = 0; j < Count() && match < 0; ++j)
              if (s.IsSimpleEqualEx(*Style(j), mapping) && unused(j)) match = j;
          }
        }
        if (match < 0) match = append(s);
        mapping.Add(match);
        // Claims the match, so two numbered lists in the source cannot end up sharing one list
        // here.
        if (keepUsed && s.HasNumbering()) used.push_back(match);
      }
      break;
    }
    case lms_merge_Map:
      for (int i = 0; i < sourceCount; ++i) {
        const TCustomLMInfo& s = *styles.Style(i);
        int best = -1;
        int32_t bestScore = 0;
        // Keeps the highest score among the accepted candidates. The first one is taken whatever
        // its score and later ones must beat it, so scores 40, 70, 70 select index 1.
        auto pass = [&](auto&& candidate) {
          for (int j = 0; j < Count(); ++j) {
            const TCustomLMInfo& c = *Style(j);
            if (!candidate(c)) continue;
            const int32_t score = c.SimilarityValue(s);
            if (best < 0 || score > bestScore) {
              best = j;
              bestScore = score;
            }
          }
        };
        // Fonts are narrowed in steps: candidates agreeing in both the jump and Unicode flags,
        // then in jump alone, then in Unicode alone. A later step runs only if the earlier ones
        // found nothing, so similarity never outweighs a better flag match.
        if (const auto* fs = dynamic_cast<const TFontInfo*>(&s)) {
          auto asFont = [](const TCustomLMInfo& c) { return dynamic_cast<const TFontInfo*>(&c); };
          pass([&](const TCustomLMInfo& c) {
            const TFontInfo* f = asFont(c);
            return f && f->GetJump() == fs->GetJump() && f->GetUnicode() == fs->GetUnicode();
          });
          if (best < 0)
            pass([&](const TCustomLMInfo& c) {
              const TFontInfo* f = asFont(c);
              return f && f->GetJump() == fs->GetJump();
            });
          if (best < 0)
            pass([&](const TCustomLMInfo& c) {
              const TFontInfo* f = asFont(c);
              return f && f->GetUnicode() == fs->GetUnicode();
            });
        }
        // The sole pass for styles that are not fonts. If this collection is empty, best stays -1
        // and that goes into the mapping.
        if (best < 0) pass([](const TCustomLMInfo&) { return true; });
        mapping.Add(best);
      }
      break;
    case lms_merge_Append:
      for (int i = 0; i < sourceCount; ++i) {
        // Count is taken before the append because it is the index the copy will get.
        mapping.Add(Count());
        append(*styles.Style(i));
      }
      break;
  }

  // Runs after the mapping is complete and touches just the added styles; reused ones already
  // refer to this collection's numbers.
  for (int i = oldCount; i < Count(); ++i) {
    TCustomLMInfo* style = Style(i);
    if (MergedStylesNotStandard) style->SetStandard(false);
    style->RemapMergedReferences(mapping, textStyleMapping);
  }
}

// References are copied without translation, so they are read as numbers of this collection.
int TCustomLMInfos::AddStyleCopy(const TCustomLMInfo& style) {
  TCollectionItem* copy = Add();
  copy->Assign(&style);
  static_cast<TCustomLMInfo*>(copy)->SetStandard(false);
  return Count() - 1;
}

void TCustomLMInfos::ConvertToDifferentUnits(TLMStyleUnits newUnits) {
  for (int i = 0; i < Count(); ++i) Style(i)->ConvertToDifferentUnits(newUnits);
}

int TCustomLMInfos::FindDuplicate(int index) const {
  if (Count() == 0) return -1;
  const TCustomLMInfo& style = *Style(index);  // an index that is no style raises
  for (int j = 0; j < Count(); ++j)
    if (j != index && Style(j)->IsEqualStyle(style)) return j;
  return -1;
}

// Fills the map with the new number of each old index, for callers to renumber references held
// elsewhere. If 1 and 3 of five styles are equal and just 3 is standard, 3 survives and the map
// reads 0, 2, 1, 2, 3. Returns false when nothing was removed, with the map then leaving each
// number as it is.
bool TCustomLMInfos::MergeDuplicates(TLMIntegerList& map) {
  const int count = Count();
  // Each style's survivor, found once per group: the group's members are all equal to its
  // lowest index, so no merge ever chains through a style that goes itself.
  std::vector<int> survivor(static_cast<size_t>(count), -1);
  std::vector<int> group;
  for (int i = 0; i < count; ++i) {
    if (survivor[static_cast<size_t>(i)] >= 0) continue;
    group.assign(1, i);
    for (int j = i + 1; j < count; ++j)
      if (survivor[static_cast<size_t>(j)] < 0 && Style(j)->IsEqualStyle(*Style(i)))
        group.push_back(j);
    int keep = i;
    // The first standard member is preferred as survivor; without one the group's lowest index
    // stays.
    for (int member : group)
      if (Style(member)->GetStandard()) {
        keep = member;
        break;
      }
    // Standard styles are never deleted, even when equal to each other: each survives as itself
    // and only the others fold into the chosen one.
    for (int member : group)
      survivor[static_cast<size_t>(member)] = Style(member)->GetStandard() ? member : keep;
  }
  // New numbers: survivors keep their order, the others take their survivor's.
  std::vector<int> newIndex(static_cast<size_t>(count), -1);
  int next = 0;
  for (int i = 0; i < count; ++i)
    if (survivor[static_cast<size_t>(i)] == i) newIndex[static_cast<size_t>(i)] = next++;
  map.InitWith(-1, count);
  for (int i = 0; i < count; ++i)
    map.Put(i, newIndex[static_cast<size_t>(survivor[static_cast<size_t>(i)])]);
  if (next == count) return false;
  // Deletes from the end, so the indices still to be visited do not shift.
  for (int i = count - 1; i >= 0; --i)
    if (survivor[static_cast<size_t>(i)] != i) Delete(i);
  // References into this collection follow; numbers outside it stay as they are.
  const auto remap = [&map](int32_t no) { return no >= 0 && no < map.Count() ? map.Get(no) : no; };
  for (int i = 0; i < Count(); ++i) {
    TCustomLMInfo* style = Style(i);
    style->SetBaseStyleNo(remap(style->GetBaseStyleNo()));
    // Next-style numbers also point into this collection, so they need the same translation as the
    // base number.
    if (auto* font = dynamic_cast<TFontInfo*>(style))
      font->SetNextStyleNo(remap(font->GetNextStyleNo()));
    else if (auto* para = dynamic_cast<TParaInfo*>(style))
      para->SetNextParaNo(remap(para->GetNextParaNo()));
  }
  return true;
}

// ---- TLMUnitsRect ----

TClass TLMUnitsRect::StaticClass() {
  using C = TLMUnitsRect;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TPersistent>(
      "TLMUnitsRect",
      {P::Float("Left", &C::GetLeft, &C::SetLeft), P::Float("Right", &C::GetRight, &C::SetRight),
       P::Float("Top", &C::GetTop, &C::SetTop), P::Float("Bottom", &C::GetBottom, &C::SetBottom)});
  return &meta;
}

void TLMUnitsRect::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TLMUnitsRect*>(source)) {
    FLeft = other->FLeft;
    FRight = other->FRight;
    FTop = other->FTop;
    FBottom = other->FBottom;
    return;
  }
  TPersistent::Assign(source);
}

void TLMUnitsRect::SetAll(TLMLength value) { FLeft = FRight = FTop = FBottom = value; }

// The caller must name the unit the sides are in now, since nothing here checks it; repeating the
// call with the same arguments would convert the values again.
void TLMUnitsRect::ConvertToUnits(TLMUnits oldUnits, TLMUnits newUnits) {
  for (TLMLength* side : {&FLeft, &FRight, &FTop, &FBottom})
    *side = ConvertLength(*side, oldUnits, newUnits);
}

}  // namespace lectara
