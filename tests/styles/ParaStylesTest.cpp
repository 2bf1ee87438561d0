// Paragraph styles: defaults, every named property through comparison, partial copies and the
// modified-property searches; equality kinds, likeness, units, the fallback style, searches.
#include <gtest/gtest.h>

#include <functional>

#include "StyleTestHelpers.h"
#include "styles/LMStyle.h"

namespace lectara {
namespace {

using test::TScreenPpiScope;

// One named property and a change of it away from the initial value.
struct TPropertyRow {
  // The one property expected to be reported after Change has run.
  TLMParaInfoProperty Prop;
  // Must alter this property and no other, since the test compares the reported set with exactly
  // this one member.
  std::function<void(TParaInfo&)> Change;
};

// A new named property needs a row here, because the test that walks the table also checks that
// the rows cover all of them.
std::vector<TPropertyRow> PropertyRows() {
  // Builds a change that replaces the whole option set with one option. The option is captured by
  // value because the returned function outlives this call.
  auto option = [](TLMParaOption o) {
    return [o](TParaInfo& s) { s.SetOptions(TLMParaOptions{o}); };
  };
  return {
      {lmpiFirstIndent, [](TParaInfo& s) { s.SetFirstIndent(-20); }},
      {lmpiLeftIndent, [](TParaInfo& s) { s.SetLeftIndent(30); }},
      {lmpiRightIndent, [](TParaInfo& s) { s.SetRightIndent(40); }},
      {lmpiSpaceBefore, [](TParaInfo& s) { s.SetSpaceBefore(5); }},
      {lmpiSpaceAfter, [](TParaInfo& s) { s.SetSpaceAfter(6); }},
      {lmpiAlignment, [](TParaInfo& s) { s.SetAlignment(lmaDistribute); }},
      {lmpiLastLineAlignment, [](TParaInfo& s) { s.SetLastLineAlignment(lmllaJustify); }},
      {lmpiLineSpacing, [](TParaInfo& s) { s.SetLineSpacing(150); }},
      {lmpiLineSpacingType, [](TParaInfo& s) { s.SetLineSpacingType(lmlsLineHeightExact); }},
      {lmpiBackground_Color, [](TParaInfo& s) { s.GetBackground().SetColor(clRed); }},
      {lmpiBackground_BO_Left,
       [](TParaInfo& s) { s.GetBackground().GetBorderOffsets().SetLeft(1); }},
      {lmpiBackground_BO_Top, [](TParaInfo& s) { s.GetBackground().GetBorderOffsets().SetTop(2); }},
      {lmpiBackground_BO_Right,
       [](TParaInfo& s) { s.GetBackground().GetBorderOffsets().SetRight(3); }},
      {lmpiBackground_BO_Bottom,
       [](TParaInfo& s) { s.GetBackground().GetBorderOffsets().SetBottom(-4); }},
      {lmpiBorder_Color, [](TParaInfo& s) { s.GetBorder().SetColor(clBlue); }},
      {lmpiBorder_Style, [](TParaInfo& s) { s.GetBorder().SetStyle(lmbThickInside); }},
      {lmpiBorder_Width, [](TParaInfo& s) { s.GetBorder().SetWidth(3); }},
      {lmpiBorder_InternalWidth, [](TParaInfo& s) { s.GetBorder().SetInternalWidth(0); }},
      {lmpiBorder_BO_Left, [](TParaInfo& s) { s.GetBorder().GetBorderOffsets().SetLeft(5); }},
      {lmpiBorder_BO_Top, [](TParaInfo& s) { s.GetBorder().GetBorderOffsets().SetTop(6); }},
      {lmpiBorder_BO_Right, [](TParaInfo& s) { s.GetBorder().GetBorderOffsets().SetRight(7); }},
      {lmpiBorder_BO_Bottom, [](TParaInfo& s) { s.GetBorder().GetBorderOffsets().SetBottom(8); }},
      {lmpiBorder_Vis_Left, [](TParaInfo& s) { s.GetBorder().GetVisibleBorders().SetLeft(false); }},
      {lmpiBorder_Vis_Top, [](TParaInfo& s) { s.GetBorder().GetVisibleBorders().SetTop(false); }},
      {lmpiBorder_Vis_Right,
       [](TParaInfo& s) { s.GetBorder().GetVisibleBorders().SetRight(false); }},
      {lmpiBorder_Vis_Bottom,
       [](TParaInfo& s) { s.GetBorder().GetVisibleBorders().SetBottom(false); }},
      {lmpiNoWrap, option(lmpaoNoWrap)},
      {lmpiReadOnly, option(lmpaoReadOnly)},
      {lmpiStyleProtect, option(lmpaoStyleProtect)},
      {lmpiDoNotWantReturns, option(lmpaoDoNotWantReturns)},
      {lmpiKeepLinesTogether, option(lmpaoKeepLinesTogether)},
      {lmpiKeepWithNext, option(lmpaoKeepWithNext)},
      {lmpiTabs, [](TParaInfo& s) { s.GetTabs().Add()->SetPosition(100); }},
      {lmpiBiDiMode, [](TParaInfo& s) { s.SetBiDiMode(lmbdRightToLeft); }},
      {lmpiOutlineLevel, [](TParaInfo& s) { s.SetOutlineLevel(2); }},
  };
}

// Styles told apart by their left indent.
TParaInfo* AddIndented(TParaInfos& styles, TLMStyleLength indent, int32_t next = -1) {
  TParaInfo* s = styles.Add();
  s->SetLeftIndent(indent);
  // The default of -1 is what a new style holds anyway, so styles added without a next style
  // differ from a fresh one only in their indent.
  s->SetNextParaNo(next);
  return s;
}

}  // namespace

TEST(ParaStyles, Defaults) {
  // Without a collection there is no style sheet either, so these are the values of the class
  // itself.
  const TParaInfo s(nullptr);
  EXPECT_EQ(s.GetStyleName(), L"Paragraph Style");
  EXPECT_EQ(s.GetLineSpacing(), 100);
  EXPECT_EQ(s.GetLineSpacingType(), lmlsPercent);
  EXPECT_EQ(s.GetNextParaNo(), -1);
  EXPECT_EQ(s.GetDefStyleNo(), -1);
  EXPECT_EQ(s.GetBorder().GetStyle(), lmbNone);
  EXPECT_EQ(s.GetBackground().GetColor(), clNone);
  EXPECT_EQ(s.GetTabs().Count(), 0);
  // This search compares the style with the initial values, so a new style has nothing modified.
  EXPECT_TRUE(s.CalculateModifiedProperties2(AllParaStyleProperties).Empty());
  // The owned parts must point back to this very style.
  EXPECT_EQ(s.GetTabs().GetOwner(), &s);
  EXPECT_EQ(s.GetBorder().GetOwner(), &s);
}

TEST(ParaStyles, NegativeSpacingIsStoredAsZero) {
  TParaInfo s(nullptr);
  // Spacing is clamped at zero by the setter, while indents may be negative.
  s.SetSpaceBefore(-5);
  s.SetSpaceAfter(-1);
  EXPECT_EQ(s.GetSpaceBefore(), 0);
  EXPECT_EQ(s.GetSpaceAfter(), 0);
  s.SetFirstIndent(-5);  // a hanging indent stays
  EXPECT_EQ(s.GetFirstIndent(), -5);
}

TEST(ParaStyles, IsHeading) {
  struct Row {
    int32_t Level;
    bool Heading;
  };
  // A level is a heading from 1 up to the given maximum, both ends included. Zero and negative
  // levels are not, and neither is 10 with a maximum of 9.
  const Row rows[] = {{0, false}, {1, true}, {9, true}, {10, false}, {-1, false}};
  TParaInfo s(nullptr);
  for (const Row& row : rows) {
    s.SetOutlineLevel(row.Level);
    EXPECT_EQ(s.IsHeading(9), row.Heading) << row.Level;
  }
  // The same level can be a heading or not depending on the argument: 3 lies above a maximum of 2.
  s.SetOutlineLevel(3);
  EXPECT_FALSE(s.IsHeading(2));
}

TEST(ParaStyles, EveryNamedPropertyComparesCopiesAndCountsAsModifiedAlone) {
  // Collects the properties of all rows for the coverage check at the end.
  TLMParaInfoProperties covered;
  const TParaInfo initial(nullptr);
  for (const TPropertyRow& row : PropertyRows()) {
    // Puts the property name into each failure message, as the loop runs the same checks for every
    // row.
    SCOPED_TRACE(std::string(EnumInfo(TLMParaInfoProperty{}).Name(row.Prop)));
    covered.Include(row.Prop);
    TParaInfo changed(nullptr);
    row.Change(changed);
    // For the equality this set lists what to ignore, while for the searches and copies it lists
    // what to look at. The single difference must therefore vanish when it is ignored and be the
    // only one found when everything is searched.
    const TLMParaInfoProperties only{row.Prop};
    EXPECT_FALSE(changed.IsEqual(initial, {}));
    EXPECT_TRUE(changed.IsEqual(initial, only));
    EXPECT_FALSE(changed.IsSimpleEqual(initial, false, false));
    EXPECT_EQ(changed.CalculateModifiedProperties(initial, AllParaStyleProperties), only);
    EXPECT_TRUE(
        changed.CalculateModifiedProperties(initial, AllParaStyleProperties - only).Empty());
    EXPECT_EQ(changed.CalculateModifiedProperties2(AllParaStyleProperties), only);

    // Copying just this property onto a fresh style must reproduce the changed style completely.
    TParaInfo copy(nullptr);
    copy.AssignSelectedProperties(changed, only);
    EXPECT_TRUE(copy.IsEqual(changed, {}));
    // The counterpart: copying everything except this property must leave a fresh style as it was.
    // Together the two copies show that no property is carried along under another one's name.
    TParaInfo rest(nullptr);
    rest.AssignSelectedProperties(changed, AllParaStyleProperties - only);
    EXPECT_TRUE(rest.IsEqual(initial, {}));

    // This style keeps its initial values and only records in its own ModifiedProperties where the
    // other style differs from it.
    TParaInfo modified(nullptr);
    modified.IncludeModifiedProperties(changed, AllParaStyleProperties);
    EXPECT_EQ(modified.ModifiedProperties, only);
  }
  // Everything but the references and the reserved bits has its row.
  const TLMParaInfoProperties unnamed = {lmpiNextParaNo, lmpiDefStyleNo, lmpiCustom, lmpiCustom2,
                                         lmpiCustom3,    lmpiCustom4,    lmpiCustom5};
  EXPECT_EQ(covered, AllParaStyleProperties - unnamed);
}

TEST(ParaStyles, PartialCopiesLeaveOtherOptionsAlone) {
  TParaInfo source(nullptr), dest(nullptr);
  // Source and destination start with options that do not overlap, so each outcome can be told
  // apart.
  source.SetOptions({lmpaoKeepWithNext, lmpaoWidowOrphanControl});
  dest.SetOptions({lmpaoNoWrap, lmpaoReadOnly});
  // KeepWithNext is on in the source and gets switched on; ReadOnly is off there and gets switched
  // off. NoWrap stays because it is not selected, and the widow control of the source is not
  // carried over for the same reason.
  dest.AssignSelectedProperties(source, {lmpiKeepWithNext, lmpiReadOnly, lmpiNextParaNo});
  EXPECT_EQ(dest.GetOptions(), (TLMParaOptions{lmpaoNoWrap, lmpaoKeepWithNext}));
  source.SetNextParaNo(4);
  // References to other styles are not copied even when they are selected, so the 4 does not
  // arrive.
  dest.AssignSelectedProperties(source, {lmpiNextParaNo, lmpiDefStyleNo});
  EXPECT_EQ(dest.GetNextParaNo(), -1);
}

TEST(ParaStyles, WidowAndOrphanControlCountsOnlyForSimpleEquality) {
  TParaInfo a(nullptr), b(nullptr);
  // Widow and orphan control has no named property of its own, so the comparison by property and
  // the search for modified ones cannot see it.
  b.SetOptions({lmpaoWidowOrphanControl});
  EXPECT_TRUE(a.IsEqual(b, {}));
  EXPECT_FALSE(a.IsSimpleEqual(b, false, false));
  EXPECT_TRUE(b.CalculateModifiedProperties(a, AllParaStyleProperties).Empty());
  // A full assignment does copy the option, unlike a copy by selected properties.
  a.Assign(&b);
  EXPECT_TRUE(a.IsSimpleEqual(b, false, false));
}

TEST(ParaStyles, ReferencesTemplatesAndModifiedPropertiesInTheEqualities) {
  TParaInfo a(nullptr), b(nullptr);
  // Each difference is set alone and taken back before the next, so every result below has a
  // single cause. The first flag of the simple equality leaves out the references to the next
  // style and to the default style.
  b.SetNextParaNo(3);
  EXPECT_FALSE(a.IsEqual(b, {}));
  EXPECT_TRUE(a.IsEqual(b, {lmpiNextParaNo}));
  EXPECT_FALSE(a.IsSimpleEqual(b, false, false));
  EXPECT_TRUE(a.IsSimpleEqual(b, true, false));
  b.SetNextParaNo(-1);
  b.SetDefStyleNo(2);
  EXPECT_TRUE(a.IsEqual(b, {lmpiDefStyleNo}));
  EXPECT_TRUE(a.IsSimpleEqual(b, true, false));
  EXPECT_FALSE(a.IsSimpleEqual(b, false, false));
  b.SetDefStyleNo(-1);
  b.SetStyleTemplateId(8);  // compared whatever is ignored
  EXPECT_FALSE(a.IsEqual(b, AllParaStyleProperties));
  EXPECT_FALSE(a.IsSimpleEqual(b, true, true));
  b.SetStyleTemplateId(-1);
  // The record of modified properties is not part of the style's look: the comparison by property
  // passes over it, but the simple equality counts it.
  b.ModifiedProperties = {lmpiTabs};
  EXPECT_TRUE(a.IsEqual(b, {}));
  EXPECT_FALSE(a.IsSimpleEqual(b, true, false));
  // A left-aligned and a centred style are equal with the alignment ignored.
  b.ModifiedProperties = {};
  b.SetAlignment(lmaCenter);
  EXPECT_TRUE(a.IsEqual(b, {lmpiAlignment}));
  EXPECT_TRUE(a.IsEqualStyle(a));
  EXPECT_FALSE(a.IsEqualStyle(b));
}

TEST(ParaStyles, AssignResetAndWrongSources) {
  TParaInfo source(nullptr);
  // Applies all rows to one style. The option rows replace one another, so the options are set
  // again below, now with widow control, which has no row.
  for (const TPropertyRow& row : PropertyRows()) row.Change(source);
  source.SetOptions({lmpaoKeepWithNext, lmpaoWidowOrphanControl});
  source.SetNextParaNo(2);
  source.SetDefStyleNo(3);
  source.SetStyleName(L"Body");
  source.SetStandard(false);
  source.SetStyleTemplateId(9);
  source.ModifiedProperties = {lmpiOutlineLevel};
  TParaInfo copy(nullptr);
  copy.Assign(&source);
  EXPECT_TRUE(copy.IsEqual(source, {}));
  EXPECT_TRUE(copy.IsSimpleEqual(source, false, false));
  EXPECT_EQ(copy.GetStyleName(), L"Body");
  EXPECT_EQ(copy.ModifiedProperties, source.ModifiedProperties);
  // The copies of the owned parts are the copy's own.
  source.GetTabs().Clear();
  source.GetBorder().SetWidth(30);
  EXPECT_EQ(copy.GetTabs().Count(), 1);
  EXPECT_EQ(copy.GetBorder().GetWidth(), 3);

  // A base style is set only now so that Reset has a reference to clear besides the two that came
  // with the copy.
  copy.SetBaseStyleNo(4);
  copy.Reset();
  EXPECT_EQ(copy.GetStyleTemplateId(), 9);  // name, Standard and the template link stay
  EXPECT_EQ(copy.GetStyleName(), L"Body");
  EXPECT_FALSE(copy.GetStandard());
  EXPECT_EQ(copy.GetBaseStyleNo(), -1);
  EXPECT_EQ(copy.GetNextParaNo(), -1);
  EXPECT_EQ(copy.GetDefStyleNo(), -1);
  EXPECT_TRUE(copy.CalculateModifiedProperties2(AllParaStyleProperties).Empty());
  EXPECT_TRUE(copy.GetOptions().Empty());

  // An object of an unrelated class cannot be converted to a paragraph style and is refused with
  // an exception.
  TStringList wrong;
  EXPECT_THROW(copy.Assign(&wrong), EConvertError);
}

TEST(ParaStyles, Likeness) {
  // Two default styles: five lengths (1000 each), the backgrounds (both none: 80000, offsets
  // 400), the borders (four sides without a line: 80000), both alignments (66666), bidi
  // (10000), outline level (50000), six options (113000) and the line spacing (5000).
  const TParaInfo initial(nullptr);
  // The parts add up to 410066, the score of two styles that agree in everything scored.
  const int32_t same = 5000 + 80400 + 80000 + 66666 + 10000 + 50000 + 113000 + 5000;
  EXPECT_EQ(initial.SimilarityValue(initial), same);
  struct Row {
    const char* What;
    std::function<void(TParaInfo&)> Change;
    int32_t Delta;
  };
  // Each row changes one aspect, and Delta is what that costs. A different alignment loses all
  // 66666, a different last-line alignment only 16666 of it. An exact height against single
  // spacing loses the 5000 for equal spacing and another 20000, while 150 against 100 percent
  // loses just half of the 5000.
  const Row rows[] = {
      {"last-line alignment", [](TParaInfo& s) { s.SetLastLineAlignment(lmllaLeft); }, -16666},
      {"alignment", [](TParaInfo& s) { s.SetAlignment(lmaRight); }, -66666},
      {"read-only", [](TParaInfo& s) { s.SetOptions({lmpaoReadOnly}); }, -100000},
      {"widow control", [](TParaInfo& s) { s.SetOptions({lmpaoWidowOrphanControl}); }, 0},
      {"outline level", [](TParaInfo& s) { s.SetOutlineLevel(1); }, -50000},
      {"one spacing kind is not single",
       [](TParaInfo& s) {
         s.SetLineSpacingType(lmlsLineHeightExact);
         s.SetLineSpacing(20);
       },
       -5000 - 20000},
      {"a length type without length",
       [](TParaInfo& s) {
         s.SetLineSpacingType(lmlsSpaceBetween);
         s.SetLineSpacing(0);
       },
       -5000},
      {"percent spacing", [](TParaInfo& s) { s.SetLineSpacing(150); }, -2500},
  };
  for (const Row& row : rows) {
    TParaInfo other(nullptr);
    row.Change(other);
    EXPECT_EQ(initial.SimilarityValue(other), same + row.Delta) << row.What;
  }
  // Both styles with a non-single spacing of different kinds: nothing subtracted.
  TParaInfo a(nullptr), b(nullptr);
  // 150 percent against at least 12: the 5000 for equal spacing is missing, but the further 20000
  // is not taken off because neither style is single-spaced.
  a.SetLineSpacing(150);
  b.SetLineSpacingType(lmlsLineHeightAtLeast);
  b.SetLineSpacing(12);
  EXPECT_EQ(a.SimilarityValue(b), same - 5000);
  // A style of another kind has no likeness at all, which is a plain zero and not an error.
  EXPECT_EQ(initial.SimilarityValue(TFontInfo(nullptr)), 0);
}

TEST(ParaStyles, ConvertingUnits) {
  // The results depend on the screen resolution, so it is fixed for the test. At 96 pixels per
  // inch and 1440 twips per inch, one pixel is 15 twips.
  const TScreenPpiScope ppi(96);
  TLMStyle sheet(nullptr);
  sheet.Units = lmstuTwips;
  TParaInfo& s = *sheet.GetParaStyles().Add();
  s.SetLeftIndent(1440);
  s.SetFirstIndent(-720);
  s.SetRightIndent(15);
  s.SetSpaceBefore(300);
  s.SetSpaceAfter(30);
  s.SetLineSpacing(150);  // a percentage: unchanged
  // The farther stop is added first, but the stops are sorted, so Items(0) below is the one at
  // 1440, which becomes 96.
  s.GetTabs().Add()->SetPosition(2880);
  s.GetTabs().Add()->SetPosition(1440);
  s.GetBorder().SetWidth(15);
  s.GetBorder().SetInternalWidth(45);
  s.GetBorder().GetBorderOffsets().SetAll(150);
  s.GetBackground().GetBorderOffsets().SetTop(-30);
  // Converts from the unit named by the sheet. All lengths are divided by 15, those of the owned
  // border, background and tabs included: 300 becomes 20, 45 becomes 3 and -30 becomes -2.
  sheet.GetParaStyles().ConvertToDifferentUnits(lmstuPixels);
  EXPECT_EQ(s.GetLeftIndent(), 96);
  EXPECT_EQ(s.GetFirstIndent(), -48);
  EXPECT_EQ(s.GetRightIndent(), 1);
  EXPECT_EQ(s.GetSpaceBefore(), 20);
  EXPECT_EQ(s.GetSpaceAfter(), 2);
  EXPECT_EQ(s.GetLineSpacing(), 150);
  EXPECT_EQ(s.GetTabs().Items(0)->GetPosition(), 96);
  EXPECT_EQ(s.GetTabs().Items(1)->GetPosition(), 192);
  EXPECT_EQ(s.GetBorder().GetWidth(), 1);
  EXPECT_EQ(s.GetBorder().GetInternalWidth(), 3);
  EXPECT_EQ(s.GetBorder().GetBorderOffsets().GetRight(), 10);
  EXPECT_EQ(s.GetBackground().GetBorderOffsets().GetTop(), -2);

  // The sheet has to name the unit the values are now in, because the next conversion starts from
  // it. An exact line height is a length and is converted, unlike the percentage before: 20 pixels
  // times 15 gives 300 twips.
  sheet.Units = lmstuPixels;
  s.SetLineSpacingType(lmlsLineHeightExact);
  s.SetLineSpacing(20);
  s.ConvertToDifferentUnits(lmstuTwips);
  EXPECT_EQ(s.GetLineSpacing(), 300);
}

TEST(ParaStyles, FallbackStyleIsARedFramedCopyOfStyleZero) {
  const TScreenPpiScope ppi(96);
  for (TLMStyleUnits units : {lmstuPixels, lmstuTwips}) {
    // The frame and spacing are fixed in pixels and converted to the unit of the sheet: at 96
    // pixels per inch a spacing of 3 pixels is 45 twips.
    const int32_t k = units == lmstuTwips ? 15 : 1;
    TLMStyle sheet(nullptr);
    sheet.Units = units;
    TParaInfos& styles = sheet.GetParaStyles();
    // Centring style zero makes it visible that the fallback starts as a copy of it.
    styles.Add()->SetAlignment(lmaCenter);
    styles.Add();
    // Every index outside the collection, negative or too large, yields the same object instead of
    // an error.
    TParaInfo* fallback = styles.Items(-1);
    EXPECT_EQ(styles.Items(2), fallback);
    EXPECT_EQ(styles.Items(1000), fallback);
    EXPECT_NE(styles.Items(1), fallback);
    // The fallback knows its sheet but is no member of the collection, so asking for it does not
    // change the count.
    EXPECT_EQ(fallback->GetLMStyle(), &sheet);
    EXPECT_EQ(fallback->GetCollection(), nullptr);
    EXPECT_EQ(fallback->GetAlignment(), lmaCenter);
    EXPECT_EQ(fallback->GetSpaceBefore(), 3 * k);
    EXPECT_EQ(fallback->GetSpaceAfter(), 3 * k);
    EXPECT_EQ(fallback->GetLeftIndent(), 3 * k);
    EXPECT_EQ(fallback->GetRightIndent(), 3 * k);
    EXPECT_EQ(fallback->GetBorder().GetColor(), 0x0000FF);
    EXPECT_EQ(fallback->GetBorder().GetStyle(), lmbSingle);
    EXPECT_EQ(fallback->GetBorder().GetWidth(), 2 * k);
    EXPECT_TRUE(fallback->GetBorder().GetBorderOffsets().IsAllEqual(k));
    EXPECT_EQ(styles.Count(), 2);
  }
  // With no style zero to copy, the fallback starts from the initial values, and without a sheet
  // its spacing is in pixels.
  TParaInfos empty(TParaInfo::StaticClass(), nullptr);
  TParaInfo* fallback = empty.GetInvalidItem();
  EXPECT_EQ(fallback->GetAlignment(), lmaLeft);
  EXPECT_EQ(fallback->GetSpaceBefore(), 3);
  TParaInfo replacement(nullptr);
  replacement.SetOutlineLevel(4);
  // The values are copied into the existing fallback object. Pointers obtained earlier stay valid,
  // and the caller keeps its own style.
  empty.SetInvalidItem(&replacement);
  EXPECT_EQ(empty.Items(0), fallback);
  EXPECT_EQ(fallback->GetOutlineLevel(), 4);
  // Passing the fallback to itself must not wipe its values on the way.
  empty.SetInvalidItem(fallback);
  EXPECT_EQ(fallback->GetOutlineLevel(), 4);
}

TEST(ParaStyles, Searches) {
  TParaInfos styles(TParaInfo::StaticClass(), nullptr);
  // Indents and alignments of styles 0 to 3: 10 left, 20 left, 10 centred, 20 centred. Each pair
  // with the same indent differs only in alignment.
  AddIndented(styles, 10);
  AddIndented(styles, 20);
  AddIndented(styles, 10)->SetAlignment(lmaCenter);
  AddIndented(styles, 20)->SetAlignment(lmaCenter);
  // The style at the given index is itself a candidate. Otherwise the result must match it in
  // everything but the alignment, so centring style 0 leads to 2 and not to 3.
  EXPECT_EQ(styles.FindStyleWithAlignment(0, lmaLeft), 0);
  EXPECT_EQ(styles.FindStyleWithAlignment(0, lmaCenter), 2);
  EXPECT_EQ(styles.FindStyleWithAlignment(1, lmaCenter), 3);
  EXPECT_EQ(styles.FindStyleWithAlignment(1, lmaJustify), -1);
  // An index outside the collection finds nothing; the fallback style does not stand in for it
  // here.
  EXPECT_EQ(styles.FindStyleWithAlignment(7, lmaLeft), -1);

  TParaInfo wanted(nullptr);
  wanted.SetLeftIndent(20);
  wanted.SetAlignment(lmaCenter);
  // Only the indent of 20 counts here, so style 1 matches although its alignment differs from the
  // wanted one.
  EXPECT_EQ(styles.FindSuchStyle(0, wanted, {lmpiLeftIndent}), 1);
  EXPECT_EQ(styles.FindSuchStyle(3, wanted, {lmpiLeftIndent}), 3);  // BaseStyle first
  EXPECT_EQ(styles.FindSuchStyle(0, wanted, AllParaStyleProperties), 3);
  // With a space after of 4 no style matches any more, which the extended search below needs in
  // order to add one.
  wanted.SetSpaceAfter(4);
  EXPECT_EQ(styles.FindSuchStyle(0, wanted, AllParaStyleProperties), -1);
  // Appends a style with the wanted values at index 4 and marks it as not standard. Repeating the
  // call finds that style, so the collection does not grow again.
  const int added = styles.FindSuchStyleEx(0, wanted, AllParaStyleProperties);
  EXPECT_EQ(added, 4);
  EXPECT_FALSE(styles.Items(4)->GetStandard());
  EXPECT_EQ(styles.Items(4)->GetSpaceAfter(), 4);
  EXPECT_EQ(styles.FindSuchStyleEx(0, wanted, AllParaStyleProperties), 4);
  EXPECT_EQ(styles.Count(), 5);
  // Styles 3 and 4 share indent and alignment but differ in the space after, so neither is a
  // duplicate of the other.
  EXPECT_EQ(styles.FindDuplicate(3), -1);
  EXPECT_EQ(styles.FindDuplicate(4), -1);
  // The new style at index 5 has indent 10 and the initial alignment, which makes it equal to
  // style 0. The search leaves out the style asked about, or it would find itself.
  AddIndented(styles, 10);
  EXPECT_EQ(styles.FindDuplicate(5), 0);
}

}  // namespace lectara
