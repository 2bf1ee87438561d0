// Paragraph styles: properties and their streaming, copying, comparison, likeness, modified
// properties, merging references, the fallback style and the searches of the collection.
#include "styles/LMStyle.ParaStyles.h"

#include "foundation/LMMapWht.h"
#include "styles/LMStyle.PropTable.h"

namespace lectara {

namespace {

using C = TCustomLMParaInfo;
using TParaProp = style_props::TStyleProp<C, TLMParaInfoProperty>;
using style_props::Field;
using style_props::Flag;

// The properties compared and copied one by one; the border's and the background's parts
// are handed to them with the whole property set.
const TParaProp ParaProps[] = {
    Field<C, &C::GetFirstIndent, &C::SetFirstIndent>(lmpiFirstIndent),
    Field<C, &C::GetLeftIndent, &C::SetLeftIndent>(lmpiLeftIndent),
    Field<C, &C::GetRightIndent, &C::SetRightIndent>(lmpiRightIndent),
    Field<C, &C::GetSpaceBefore, &C::SetSpaceBefore>(lmpiSpaceBefore),
    Field<C, &C::GetSpaceAfter, &C::SetSpaceAfter>(lmpiSpaceAfter),
    Field<C, &C::GetAlignment, &C::SetAlignment>(lmpiAlignment),
    Field<C, &C::GetLastLineAlignment, &C::SetLastLineAlignment>(lmpiLastLineAlignment),
    Field<C, &C::GetLineSpacing, &C::SetLineSpacing>(lmpiLineSpacing),
    Field<C, &C::GetLineSpacingType, &C::SetLineSpacingType>(lmpiLineSpacingType),
    Flag<C, &C::GetOptions, &C::SetOptions, lmpaoNoWrap>(lmpiNoWrap),
    Flag<C, &C::GetOptions, &C::SetOptions, lmpaoReadOnly>(lmpiReadOnly),
    Flag<C, &C::GetOptions, &C::SetOptions, lmpaoStyleProtect>(lmpiStyleProtect),
    Flag<C, &C::GetOptions, &C::SetOptions, lmpaoDoNotWantReturns>(lmpiDoNotWantReturns),
    Flag<C, &C::GetOptions, &C::SetOptions, lmpaoKeepLinesTogether>(lmpiKeepLinesTogether),
    Flag<C, &C::GetOptions, &C::SetOptions, lmpaoKeepWithNext>(lmpiKeepWithNext),
    {lmpiTabs, [](const C& a, const C& b) { return a.GetTabs().IsEqual(b.GetTabs()); },
     [](C& d, const C& s) { d.SetTabs(s.GetTabs()); }, nullptr},
    Field<C, &C::GetBiDiMode, &C::SetBiDiMode>(lmpiBiDiMode),
    Field<C, &C::GetOutlineLevel, &C::SetOutlineLevel>(lmpiOutlineLevel),
};

// Every paragraph property outside IgnoreList equal (names and references not compared).
bool PropertiesEqual(const C& a, const C& b, TLMParaInfoProperties ignoreList) {
  // Joins three tests: the table covers the plain fields, flags and tabs, while background and
  // border pick their own bits out of the same ignore list. A property missing from all three is
  // invisible here and to the callers built on it, as the widow and orphan option is.
  return style_props::PropsEqual(ParaProps, a, b, ignoreList) &&
         a.GetBackground().IsEqual_Para(b.GetBackground(), ignoreList) &&
         a.GetBorder().IsEqual_Para(b.GetBorder(), ignoreList);
}

// The members of PossibleProps in which A and B differ, each compared alone; the references
// (bits 7 and 8) are never reported.
TLMParaInfoProperties DifferingProperties(const C& a, const C& b,
                                          TLMParaInfoProperties possibleProps) {
  TLMParaInfoProperties result;
  // The loop stops at the outline level, so the custom properties numbered after it are not
  // reported even when PossibleProps contains them.
  for (int bit = 0; bit <= lmpiOutlineLevel; ++bit) {
    const auto prop = static_cast<TLMParaInfoProperty>(bit);
    if (prop == lmpiNextParaNo || prop == lmpiDefStyleNo || !possibleProps.Contains(prop)) continue;
    // The ignore list is everything except one property, so the full comparison can fail only on
    // that one. For lmpiTabs, all but the tabs are ignored and the result is false just when the
    // tab stops differ. This way border and background parts need no separate code.
    if (!PropertiesEqual(a, b, AllParaStyleProperties - TLMParaInfoProperties{prop}))
      result.Include(prop);
  }
  return result;
}

bool NamesAgree(const C& a, const C& b) {
  // With CompareStyleNamesInIsEqual off, names play no part and two styles that differ only in
  // name count as equal.
  return !CompareStyleNamesInIsEqual || a.GetStyleName() == b.GetStyleName();
}

// Whether a line spacing differs from single spacing.
bool HasLineSpacing(const C& s) {
  // The neutral value depends on the type: 100 for a percentage, 0 or less for the length types.
  // So 100 percent and a space between lines of 0 both answer false, while 150 percent answers
  // true.
  return s.GetLineSpacingType() == lmlsPercent ? s.GetLineSpacing() != 100 : s.GetLineSpacing() > 0;
}

}  // namespace

// ---- TCustomLMParaInfo ----

TClass TCustomLMParaInfo::StaticClass() {
  using P = TPublished<C>;
  // Built once, on the first call, and shared afterwards. The defaults given at the end of the
  // integer and enumeration entries repeat the member initialisers and the values set by
  // ResetMainProperties, so a changed default has to be changed in all three places.
  static const TMetaClass meta = TMetaClass::Make<C, TCustomFontOrParaLMInfo>(
      "TCustomLMParaInfo",
      {
          P::Int("FirstIndent", &C::GetFirstIndent, &C::SetFirstIndent, 0),
          P::Int("LeftIndent", &C::GetLeftIndent, &C::SetLeftIndent, 0),
          P::Int("RightIndent", &C::GetRightIndent, &C::SetRightIndent, 0),
          P::Int("SpaceBefore", &C::GetSpaceBefore, &C::SetSpaceBefore, 0),
          P::Int("SpaceAfter", &C::GetSpaceAfter, &C::SetSpaceAfter, 0),
          P::Enum("Alignment", &C::GetAlignment, &C::SetAlignment, lmaLeft),
          P::Enum("LastLineAlignment", &C::GetLastLineAlignment, &C::SetLastLineAlignment,
                  lmllaDefault),
          P::Object("Border", [](const C& c) { return &c.GetBorder(); }),
          P::Object("Background", [](const C& c) { return &c.GetBackground(); }),
          P::Int("LineSpacing", &C::GetLineSpacing, &C::SetLineSpacing, 100),
          P::Enum("LineSpacingType", &C::GetLineSpacingType, &C::SetLineSpacingType, lmlsPercent),
          P::Set("Options", &C::GetOptions, &C::SetOptions),
          P::Enum("BiDiMode", &C::GetBiDiMode, &C::SetBiDiMode, lmbdUnspecified),
          P::Int("OutlineLevel", &C::GetOutlineLevel, &C::SetOutlineLevel, 0),
          P::Object("Tabs", [](const C& c) { return &c.GetTabs(); }),
      });
  return &meta;
}

// Border, background and tabs are created here and live as long as the style. The getters
// dereference them without a check, and the setters copy into these objects rather than replacing
// them, so the pointers must stay non-null.
TCustomLMParaInfo::TCustomLMParaInfo(TCollection* collection)
    : TCustomFontOrParaLMInfo(collection),
      FBorder(std::make_unique<TLMBorder>(this)),
      FBackground(std::make_unique<TLMBackgroundRect>(this)),
      FTabs(std::make_unique<TLMTabInfos>(this)) {
  SetStyleName(L"Paragraph Style");
}

TCustomLMParaInfo::~TCustomLMParaInfo() = default;

// Copies all formatting when the source is a paragraph style of any kind. Border, background and
// tabs are copied by content, so the two styles do not share these objects afterwards.
void TCustomLMParaInfo::Assign(const TPersistent* source) {
  if (const auto* s = dynamic_cast<const TCustomLMParaInfo*>(source)) {
    FFirstIndent = s->FFirstIndent;
    FLeftIndent = s->FLeftIndent;
    FRightIndent = s->FRightIndent;
    SetSpaceBefore(s->FSpaceBefore);
    SetSpaceAfter(s->FSpaceAfter);
    FAlignment = s->FAlignment;
    FLastLineAlignment = s->FLastLineAlignment;
    SetBorder(*s->FBorder);
    SetBackground(*s->FBackground);
    FLineSpacing = s->FLineSpacing;
    FLineSpacingType = s->FLineSpacingType;
    FOptions = s->FOptions;
    FBiDiMode = s->FBiDiMode;
    FOutlineLevel = s->FOutlineLevel;
    SetTabs(*s->FTabs);
  }
  // Runs whether or not the cast succeeded, so the base class handles its own part of the copy and
  // also decides about sources that are not paragraph styles.
  TCustomFontOrParaLMInfo::Assign(source);
}

void TCustomLMParaInfo::Reset() {
  TCustomFontOrParaLMInfo::Reset();
  ResetMainProperties();
  ResetBorderAndBackProperties();
}

// Restores the values a new style starts with, apart from border and background, which have their
// own method so that a caller can reset either group alone. Clearing the option set also drops the
// widow and orphan control.
void TCustomLMParaInfo::ResetMainProperties() {
  FFirstIndent = FLeftIndent = FRightIndent = 0;
  FSpaceBefore = FSpaceAfter = 0;
  FAlignment = lmaLeft;
  FLastLineAlignment = lmllaDefault;
  FLineSpacing = 100;
  FLineSpacingType = lmlsPercent;
  FTabs->Clear();
  FOptions = {};
  FBiDiMode = lmbdUnspecified;
  FOutlineLevel = 0;
}

void TCustomLMParaInfo::ResetBorderAndBackProperties() {
  FBackground->Reset();
  FBorder->Reset();
}

void TCustomLMParaInfo::AssignSelectedProperties(const TCustomLMParaInfo& source,
                                                 TLMParaInfoProperties props) {
  // Properties outside Props keep their present value. An option is copied as a single flag, so
  // the other members of the target's option set survive; the widow and orphan control is in no
  // table entry and is therefore not copied.
  style_props::CopyProps(ParaProps, *this, source, props);
  FBackground->AssignValidProperties(*source.FBackground, props);
  FBorder->AssignValidProperties(*source.FBorder, props);
}

bool TCustomLMParaInfo::IsEqual(const TCustomLMParaInfo& value,
                                TLMParaInfoProperties ignoreList) const {
  return PropertiesEqual(*this, value, ignoreList) && NamesAgree(*this, value);
}

bool TCustomLMParaInfo::IsEqualStyle(const TCustomLMInfo& value) const {
  const auto* v = dynamic_cast<const TCustomLMParaInfo*>(&value);
  // IsEqual is virtual, so for a TParaInfo this also compares the references and the template id.
  // A value that is not a paragraph style is unequal.
  return v && IsEqual(*v, {});
}

bool TCustomLMParaInfo::IsSimpleEqual(const TCustomLMInfo& value, bool, bool) const {
  // Every formatting property; the option set is compared whole, so that the widow and
  // orphan control (which has no property of its own) counts here.
  const auto* v = dynamic_cast<const TCustomLMParaInfo*>(&value);
  return v && PropertiesEqual(*this, *v, {}) && FOptions == v->FOptions && NamesAgree(*this, *v);
}

// Adds up points for likeness, a higher sum meaning a closer match. The result is a relative score
// for ranking candidates and can be lowered by the line spacing step, so it should not be read as
// a percentage.
int32_t TCustomLMParaInfo::SimilarityValue(const TCustomLMInfo& value) const {
  const auto* v = dynamic_cast<const TCustomLMParaInfo*>(&value);
  if (!v) return 0;
  const TLMStyle* sheet = GetLMStyle();
  // Lengths in twips are larger numbers for the same distance, so the weight for each length is
  // divided by 15: 1000 / 15 gives 66 in integer division. Without a style sheet the divisor is 1.
  const int32_t w = sheet && sheet->Units == lmstuTwips ? 15 : 1;
  int32_t r = GetIntegerSimilarityWeight(FFirstIndent, v->FFirstIndent, 1000 / w) +
              GetIntegerSimilarityWeight(FLeftIndent, v->FLeftIndent, 1000 / w) +
              GetIntegerSimilarityWeight(FRightIndent, v->FRightIndent, 1000 / w) +
              GetIntegerSimilarityWeight(FSpaceBefore, v->FSpaceBefore, 1000 / w) +
              GetIntegerSimilarityWeight(FSpaceAfter, v->FSpaceAfter, 1000 / w);
  r += FBackground->SimilarityValue(*v->FBackground, w) + FTabs->SimilarityValue(*v->FTabs, w) +
       FBorder->SimilarityValue(*v->FBorder, w);
  // The last line's alignment counts only when the main alignment agrees: 66666 points when both
  // match, 50000 when just the main one does, and nothing when the main one differs.
  if (FAlignment == v->FAlignment) r += FLastLineAlignment == v->FLastLineAlignment ? 66666 : 50000;
  if (FBiDiMode == v->FBiDiMode) r += 10000;
  if (FOutlineLevel == v->FOutlineLevel) r += 50000;
  struct TOptionWeight {
    TLMParaOption Option;
    int32_t Weight;
  };
  static constexpr TOptionWeight OptionWeights[] = {
      {lmpaoNoWrap, 1000},           {lmpaoReadOnly, 100000},
      {lmpaoStyleProtect, 1000},     {lmpaoDoNotWantReturns, 10000},
      {lmpaoKeepLinesTogether, 500}, {lmpaoKeepWithNext, 500}};
  // An option earns its weight when both styles agree on it, whether set or clear. Two styles
  // without lmpaoReadOnly thus gain 100000, which makes a mismatch there cost far more than one in
  // lmpaoKeepWithNext at 500.
  for (const TOptionWeight& o : OptionWeights)
    if (FOptions.Contains(o.Option) == v->FOptions.Contains(o.Option)) r += o.Weight;
  // Values are compared only within one type, since 100 percent and a length of 100 have nothing
  // in common. A percentage is no length, so its weight of 5000 is not divided. With different
  // types, 20000 is taken off only if one style has extra spacing and the other has none: 150
  // percent against a space between of 0 loses it, 100 percent against the same loses nothing.
  if (FLineSpacingType == v->FLineSpacingType)
    r += GetIntegerSimilarityWeight(FLineSpacing, v->FLineSpacing,
                                    FLineSpacingType == lmlsPercent ? 5000 : 5000 / w);
  else if (HasLineSpacing(*this) != HasLineSpacing(*v))
    r -= 20000;
  return r;
}

TLMParaInfoProperties TCustomLMParaInfo::CalculateModifiedProperties(
    const TCustomLMParaInfo& source, TLMParaInfoProperties possibleProps) const {
  return DifferingProperties(*this, source, possibleProps);
}

TLMParaInfoProperties TCustomLMParaInfo::CalculateModifiedProperties2(
    TLMParaInfoProperties possibleProps) const {
  // A temporary style in no collection supplies the initial values, so this follows the
  // constructor and the member initialisers without a second list of defaults.
  const TCustomLMParaInfo initial(nullptr);
  return DifferingProperties(*this, initial, possibleProps);
}

void TCustomLMParaInfo::ConvertToDifferentUnits(TLMStyleUnits newUnits) {
  const TLMStyle* sheet = GetLMStyle();
  for (TLMStyleLength* v :
       {&FLeftIndent, &FFirstIndent, &FRightIndent, &FSpaceBefore, &FSpaceAfter})
    *v = TLMStyle::GetAsDifferentUnits(sheet, *v, newUnits);
  // A percentage does not depend on the units: 100 must stay 100. For the other types the value is
  // a length and is converted like the indents.
  if (FLineSpacingType != lmlsPercent)
    FLineSpacing = TLMStyle::GetAsDifferentUnits(sheet, FLineSpacing, newUnits);
  FTabs->ConvertToDifferentUnits(sheet, newUnits);
  FBorder->ConvertToDifferentUnits(sheet, newUnits);
  FBackground->ConvertToDifferentUnits(sheet, newUnits);
}

// ---- TParaInfo ----

TClass TParaInfo::StaticClass() {
  using T = TParaInfo;
  using P = TPublished<T>;
  static const TMetaClass meta = TMetaClass::Make<T, TCustomLMParaInfo>(
      "TParaInfo", {P::Int("NextParaNo", &T::GetNextParaNo, &T::SetNextParaNo, -1),
                    P::Int("DefStyleNo", &T::GetDefStyleNo, &T::SetDefStyleNo, -1)});
  return &meta;
}

// A source that is a TCustomLMParaInfo but not a TParaInfo has no references or modified set;
// those of this style then stay as they were, and only the inherited part is copied.
void TParaInfo::Assign(const TPersistent* source) {
  if (const auto* s = dynamic_cast<const TParaInfo*>(source)) {
    FNextParaNo = s->FNextParaNo;
    FDefStyleNo = s->FDefStyleNo;
    ModifiedProperties = s->ModifiedProperties;
  }
  TCustomLMParaInfo::Assign(source);
}

void TParaInfo::DefineProperties(TFiler& filer) {
  TCustomLMParaInfo::DefineProperties(filer);
  // A damaged set reads with the same message as a text style's.
  style_props::DefineModifiedProps(filer, ModifiedProperties,
                                   !ModifiedProperties.Empty() && TemplateInfoStreamed(),
                                   L"ModifiedProps (text)");
}

void TParaInfo::Reset() {
  TCustomLMParaInfo::Reset();
  FNextParaNo = -1;
  FDefStyleNo = -1;
}

// Extends the inherited comparison with the two references, each of which the ignore list can
// switch off. The template id cannot be switched off: two styles with different template ids are
// unequal whatever the list contains. Against a value that is not a TParaInfo, the formatting
// alone decides.
bool TParaInfo::IsEqual(const TCustomLMParaInfo& value, TLMParaInfoProperties ignoreList) const {
  if (!TCustomLMParaInfo::IsEqual(value, ignoreList)) return false;
  const auto* v = dynamic_cast<const TParaInfo*>(&value);
  if (!v) return true;
  return (ignoreList.Contains(lmpiNextParaNo) || FNextParaNo == v->FNextParaNo) &&
         (ignoreList.Contains(lmpiDefStyleNo) || FDefStyleNo == v->FDefStyleNo) &&
         GetStyleTemplateId() == v->GetStyleTemplateId();
}

bool TParaInfo::IsSimpleEqual(const TCustomLMInfo& value, bool ignoreReferences,
                              bool ignoreID) const {
  if (!TCustomLMParaInfo::IsSimpleEqual(value, ignoreReferences, ignoreID)) return false;
  const auto* v = dynamic_cast<const TParaInfo*>(&value);
  if (!v) return true;
  // Stricter than IsEqual: the recorded set of modified properties must match too, so styles that
  // look the same but differ in what they override from their template are kept apart.
  return ModifiedProperties == v->ModifiedProperties &&
         GetStyleTemplateId() == v->GetStyleTemplateId() &&
         (ignoreReferences || (FNextParaNo == v->FNextParaNo && FDefStyleNo == v->FDefStyleNo));
}

bool TParaInfo::IsSimpleEqualEx(const TCustomLMInfo& value, const TLMIntegerList& mapping) const {
  // References are left out of this first test because the raw numbers count styles in different
  // sheets; the next style is then compared through the mapping.
  if (!IsSimpleEqual(value, true, false)) return false;
  const auto* v = dynamic_cast<const TParaInfo*>(&value);
  // Value is the receiving sheet's own style: it is only read, never changed.
  return !v || MappedReferenceAgrees(FNextParaNo, v->FNextParaNo, mapping);
}

void TParaInfo::RemapMergedReferences(const TLMIntegerList& mapping,
                                      const TLMIntegerList* textStyleMapping) {
  TCustomLMParaInfo::RemapMergedReferences(mapping, textStyleMapping);
  // Only real style numbers are translated; -1 has a meaning of its own and must stay. If the
  // mapping takes style 2 to 5, a next style of 2 becomes 5. Running this twice on one style would
  // translate numbers that are already new.
  if (FNextParaNo >= 0) FNextParaNo = MapStyleNo(FNextParaNo, mapping);
  // The default text style counts in the text style collection, so it needs the other mapping.
  // Without one, the number is left alone.
  if (FDefStyleNo >= 0 && textStyleMapping)
    FDefStyleNo = MapStyleNo(FDefStyleNo, *textStyleMapping);
}

void TParaInfo::IncludeModifiedProperties(const TCustomLMParaInfo& source,
                                          TLMParaInfoProperties possibleProps) {
  // A union: properties already recorded stay in the set even if they no longer differ from
  // Source.
  ModifiedProperties = ModifiedProperties + CalculateModifiedProperties(source, possibleProps);
}

void TParaInfo::IncludeModifiedProperties2(TLMParaInfoProperties possibleProps) {
  ModifiedProperties = ModifiedProperties + CalculateModifiedProperties2(possibleProps);
}

TClass TErrParaInfo::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TErrParaInfo, TParaInfo>("TErrParaInfo");
  return &meta;
}

// ---- TParaInfos ----

TClass TParaInfos::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TParaInfos, TCustomLMInfos>("TParaInfos");
  return &meta;
}

TParaInfos::~TParaInfos() = default;

TParaInfo* TParaInfos::Items(int index) {
  // In an empty collection any index, 0 included, gives the fallback style. The result is never
  // null, but callers that must tell a real style from the fallback have to check the index
  // themselves.
  return index >= 0 && index < Count() ? Style(index) : GetInvalidItem();
}

// Makes the fallback on the first request and keeps it, owned by this collection. It is a
// snapshot: later changes to style 0 do not reach it.
TParaInfo* TParaInfos::GetInvalidItem() {
  if (!FInvalidItem) {
    auto* sheet = dynamic_cast<TLMStyle*>(GetOwner());
    FInvalidItem = std::make_unique<TErrParaInfo>(sheet);
    // Must come before the frame is set, since the assignment overwrites spacing, indents and
    // border. With no styles the frame is put on the initial values.
    if (Count() > 0) FInvalidItem->Assign(Style(0));
    // A red frame a few pixels out, so that a paragraph with a broken style number shows.
    auto pixels = [&](int32_t v) { return sheet ? sheet->PixelsToUnits(v) : v; };
    TParaInfo& s = *FInvalidItem;
    s.SetSpaceBefore(pixels(3));
    s.SetSpaceAfter(pixels(3));
    s.SetLeftIndent(pixels(3));
    s.SetRightIndent(pixels(3));
    s.GetBorder().SetColor(0x0000FF);
    s.GetBorder().SetStyle(lmbSingle);
    s.GetBorder().SetWidth(pixels(2));
    s.GetBorder().GetBorderOffsets().SetAll(pixels(1));
  }
  return FInvalidItem.get();
}

void TParaInfos::SetInvalidItem(const TParaInfo* value) {
  TParaInfo* invalid = GetInvalidItem();
  // Replaces everything the assignment covers, the red frame included. Handing in the fallback
  // itself changes nothing.
  if (value != invalid) invalid->Assign(value);
}

int TParaInfos::FindStyleWithAlignment(int baseStyle, TLMAlignment alignment) const {
  if (baseStyle < 0 || baseStyle >= Count()) return -1;
  const TParaInfo& base = *Style(baseStyle);
  return FindStyle<TParaInfo>(baseStyle, [&](const TParaInfo& c) {
    // All but the alignment must agree, which includes both references, the template id and, when
    // names are compared, the style name. The base style equals itself, so for it the alignment
    // alone decides.
    return c.GetAlignment() == alignment && base.IsEqual(c, {lmpiAlignment});
  });
}

int TParaInfos::FindSuchStyle(int baseStyle, const TParaInfo& style,
                              TLMParaInfoProperties mask) const {
  // IsEqual wants the properties to skip, so the mask is inverted. Template id, and names when
  // they are compared, still have to match even with an empty mask.
  const TLMParaInfoProperties ignore = AllParaStyleProperties - mask;
  return FindStyle<TParaInfo>(baseStyle,
                              [&](const TParaInfo& c) { return style.IsEqual(c, ignore); });
}

int TParaInfos::FindSuchStyleEx(int baseStyle, const TParaInfo& style, TLMParaInfoProperties mask) {
  const int found = FindSuchStyle(baseStyle, style, mask);
  // Returns a valid index in either case: the match, or the position of the appended copy. The
  // copy carries all of Style, not just the properties in Mask.
  return found >= 0 ? found : AddStyleCopy(style);
}

}  // namespace lectara
