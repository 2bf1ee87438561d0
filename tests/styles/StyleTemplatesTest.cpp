// Style templates: naming and kinds, ids, parent and next links with their errors, applying
// templates with modified properties kept, modified-property recomputation, and the
// collection's sorting, listing, copying and merging.
#include <gtest/gtest.h>

#include <set>

#include "foundation/LMStr.h"
#include "platform/SysUtils.Random.h"
#include "styles/LMStyle.h"

using namespace lectara;

namespace {

// A style sheet whose template collection links parents (it is not being read).
struct TSheet {
  TLMStyle Sheet{nullptr};
  // Initialised from Sheet, so it must stay declared after it.
  TLMStyleTemplateCollection& Templates = Sheet.GetStyleTemplates();

  TLMStyleTemplate* Add(const std::wstring& name, TLMStyleTemplateKind kind = lmstkParaText) {
    TLMStyleTemplate* t = Templates.Add();
    // The name comes before the kind, because SetName can change the kind for some names; SetKind
    // then asks for the one the test wants.
    t->SetName(name);
    t->SetKind(kind);
    return t;
  }
};

// Returns the message of the engine error that f raises, or an empty string when it raises none.
// Other exceptions are not caught and fail the test.
std::wstring ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ELumetraError& e) {
    return e.Message();
  }
  return L"";
}

std::vector<std::wstring> NamesInOrder(const TLMStyleTemplateCollection& templates) {
  std::vector<std::wstring> names;
  for (int i = 0; i < templates.Count(); ++i) names.push_back(templates.Items(i)->GetName());
  return names;
}

}  // namespace

TEST(StyleTemplates, GeneratedNamesCountUpAndRestart) {
  TSheet s;
  EXPECT_EQ(s.Templates.Add()->GetName(), L"Style 1");
  EXPECT_EQ(s.Templates.Add()->GetName(), L"Style 2");
  s.Templates.Items(0)->SetName(L"Body");
  // Makes the numbering look from 1 again. Without it the next template would go on after "Style
  // 2", although "Style 1" has become free.
  s.Templates.ResetNameCounter();
  // "Style 1" is free again; "Style 2" is taken, so the counter passes it next time.
  EXPECT_EQ(s.Templates.Add()->GetName(), L"Style 1");
  EXPECT_EQ(s.Templates.Add()->GetName(), L"Style 3");
  // The only template of an emptied collection starts the counter anew.
  s.Templates.Clear();
  // No ResetNameCounter here: emptying the collection is enough.
  EXPECT_EQ(s.Templates.Add()->GetName(), L"Style 1");
}

TEST(StyleTemplates, APatternWithoutANumberStillGivesUniqueNames) {
  TSheet s;
  // With no place for a number in the pattern every generated name is the same, so the underscores
  // of MakeNameUnique have to tell them apart.
  s.Templates.SetDefStyleName(L"Untitled");
  EXPECT_EQ(s.Templates.Add()->GetName(), L"Untitled");
  EXPECT_EQ(s.Templates.Add()->GetName(), L"Untitled_");
  EXPECT_EQ(s.Templates.Add()->GetName(), L"Untitled__");
}

TEST(StyleTemplates, MakeNameUniqueAppendsUnderscores) {
  TSheet s;
  s.Add(L"Normal");
  s.Add(L"Normal_");
  // Underscores are added until the name is free: "Normal" and "Normal_" are taken, so the third
  // try wins.
  EXPECT_EQ(s.Templates.MakeNameUnique(L"Normal"), L"Normal__");
  // Names are compared with case, so "normal" is free beside "Normal".
  EXPECT_EQ(s.Templates.MakeNameUnique(L"normal"), L"normal");
  EXPECT_EQ(s.Templates.MakeNameUnique(L"Quote"), L"Quote");
}

TEST(StyleTemplates, NamesDecideKinds) {
  // One renaming: a template of kind Before is given Name and must end up with kind After.
  // "heading 10" and the lower-case "hyperlink" change nothing, and "caption" changes a text
  // template but leaves a paragraph-and-text one alone.
  struct Row {
    const wchar_t* Name;
    TLMStyleTemplateKind Before, After;
  };
  const Row rows[] = {
      {L"Normal", lmstkText, lmstkPara},          {L"heading 2", lmstkPara, lmstkParaText},
      {L"heading 9", lmstkText, lmstkParaText},   {L"heading 10", lmstkPara, lmstkPara},
      {L"Hyperlink", lmstkParaText, lmstkText},   {L"caption", lmstkText, lmstkPara},
      {L"caption", lmstkParaText, lmstkParaText}, {L"hyperlink", lmstkPara, lmstkPara},
  };
  for (const Row& r : rows) {
    TSheet s;
    TLMStyleTemplate* t = s.Add(L"x", r.Before);
    // Makes sure that the neutral name "x" left the kind alone, so a change found below comes from
    // the new name.
    ASSERT_EQ(t->GetKind(), r.Before);
    t->SetName(r.Name);
    EXPECT_EQ(t->GetKind(), r.After) << WideToUtf8(r.Name);
  }
}

TEST(StyleTemplates, NormalHasNoParentAndIsTheCollectionsNormal) {
  TSheet s;
  TLMStyleTemplate* base = s.Add(L"Base", lmstkPara);
  TLMStyleTemplate* t = s.Add(L"Body", lmstkPara);
  t->SetParentId(base->GetId());
  ASSERT_EQ(t->GetParent(), base);
  // Becoming Normal turns the template into a root: its parent id, its parent pointer and its
  // entry in the parent's child list all go.
  t->SetName(L"Normal");
  EXPECT_EQ(s.Templates.GetNormalStyleTemplate(), t);
  EXPECT_EQ(t->GetKind(), lmstkPara);
  EXPECT_EQ(t->GetParentId(), -1);
  EXPECT_EQ(t->GetParent(), nullptr);
  EXPECT_TRUE(base->GetChildren().empty());
  // For Normal a new parent is ignored without an error, unlike a parent of the wrong kind.
  t->SetParentId(base->GetId());
  EXPECT_EQ(t->GetParentId(), -1);
  // The collection's Normal follows the name, so renaming that template away leaves the collection
  // without one.
  t->SetName(L"Plain");
  EXPECT_EQ(s.Templates.GetNormalStyleTemplate(), nullptr);
}

TEST(StyleTemplates, IdsArePositiveUniqueAndAvoidForbiddenOnes) {
  TSheet s;
  for (int i = 0; i < 30; ++i) s.Templates.Add();
  std::set<int32_t> ids;
  for (int i = 0; i < 30; ++i) {
    const int32_t id = s.Templates.Items(i)->GetId();
    EXPECT_GT(id, 0);
    ids.insert(id);
    // FindById gives the index in the collection, or -1 when no template has the id.
    EXPECT_EQ(s.Templates.FindById(id), i);
  }
  EXPECT_EQ(ids.size(), 30u);
  EXPECT_EQ(s.Templates.FindById(0), -1);
  EXPECT_EQ(s.Templates.FindById(-1), -1);

  // With the generator's next number forbidden, a new template takes another.
  const uint32_t seed = RandSeed;
  const int32_t next = std::max(Random(2147483647), 1);
  RandSeed = seed;
  s.Templates.GetForbiddenIds().Add(next);
  const int32_t id = s.Templates.Add()->GetId();
  EXPECT_NE(id, next);
  EXPECT_EQ(ids.count(id), 0u);
}

TEST(StyleTemplates, ParentOfTheWrongKindOrACycleRaises) {
  TSheet s;
  TLMStyleTemplate* para = s.Add(L"Para", lmstkPara);
  TLMStyleTemplate* text = s.Add(L"Text", lmstkText);
  TLMStyleTemplate* a = s.Add(L"A");
  TLMStyleTemplate* b = s.Add(L"B");
  TLMStyleTemplate* c = s.Add(L"C");
  const std::wstring wrongKind = L"Wrong kind of StyleTemplate parent";
  const std::wstring circular = L"Circular references in StyleTemplates are not allowed";

  // Text and paragraph templates cannot be parents of each other, in either direction.
  EXPECT_EQ(ErrorOf([&] { text->SetParentId(para->GetId()); }), wrongKind);
  EXPECT_EQ(ErrorOf([&] { para->SetParentId(text->GetId()); }), wrongKind);
  // A refused parent leaves the template as it was, with neither a stored id nor a link.
  EXPECT_EQ(text->GetParentId(), -1);
  EXPECT_EQ(text->GetParent(), nullptr);

  b->SetParentId(a->GetId());
  c->SetParentId(b->GetId());
  EXPECT_TRUE(a->IsAncestorFor(c));
  EXPECT_TRUE(c->IsInheritedFrom(L"A"));
  // C descends from A through B, so making C the parent of A would close a ring. A template as its
  // own parent is refused in the same way.
  EXPECT_EQ(ErrorOf([&] { a->SetParentId(c->GetId()); }), circular);
  EXPECT_EQ(ErrorOf([&] { a->SetParentId(a->GetId()); }), circular);
  EXPECT_EQ(a->GetParentId(), -1);
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(a->GetChildren(), std::vector<TLMStyleTemplate*>{b});

  // Moving a child to another parent leaves the old parent's children.
  c->SetParentId(a->GetId());
  EXPECT_TRUE(b->GetChildren().empty());
  // A new child is added at the end of the list, so the order is the order of linking.
  EXPECT_EQ(a->GetChildren(), (std::vector<TLMStyleTemplate*>{b, c}));
  // An id that no template has is kept without a parent.
  c->SetParentId(123456);
  EXPECT_EQ(c->GetParentId(), 123456);
  EXPECT_EQ(c->GetParent(), nullptr);
}

TEST(StyleTemplates, DeletingATemplateUnlinksChildrenAndNextLinks) {
  TSheet s;
  TLMStyleTemplate* parent = s.Add(L"Parent");
  TLMStyleTemplate* child1 = s.Add(L"Child1");
  TLMStyleTemplate* child2 = s.Add(L"Child2");
  child1->SetParentId(parent->GetId());
  child2->SetParentId(parent->GetId());
  child1->SetNextId(parent->GetId());
  // A template may be its own next style, although it may not be its own parent.
  parent->SetNextId(parent->GetId());
  EXPECT_EQ(child1->GetNext(), parent);
  // A plain copy inside the collection takes the numbers only.
  TLMStyleTemplate* copy = s.Templates.Add();
  copy->Assign(child2);
  // Assign copies the parent's id without linking, even though a template with that id is in the
  // same collection.
  EXPECT_EQ(copy->GetParentId(), parent->GetId());
  EXPECT_EQ(copy->GetParent(), nullptr);

  // The destructor takes the template out of the collection, leaving three of four, and clears the
  // links that point at it. The pointer must not be used afterwards.
  delete parent;
  for (TLMStyleTemplate* t : {child1, child2}) {
    // The id is cleared along with the pointer, so the children do not go on naming a template
    // that no longer exists.
    EXPECT_EQ(t->GetParentId(), -1);
    EXPECT_EQ(t->GetParent(), nullptr);
  }
  EXPECT_EQ(child1->GetNextId(), -1);
  EXPECT_EQ(child1->GetNext(), nullptr);
  EXPECT_EQ(s.Templates.Count(), 3);
}

TEST(StyleTemplates, ApplyingToATextStyleKeepsModifiedProperties) {
  TSheet s;
  TLMStyleTemplate* bold = s.Add(L"Bold", lmstkText);
  bold->GetTextStyle()->SetStyle({TFontStyle::fsBold});
  bold->GetTextStyle()->SetFontName(L"Georgia");
  // Only listed properties are handed on. "Georgia" is set but not listed, so it has no effect and
  // the font name falls back to the default.
  bold->ValidTextProperties = {lmfiBold};
  TLMStyleTemplate* para = s.Add(L"Para", lmstkPara);
  para->GetTextStyle()->SetColor(clRed);
  para->GetTextStyle()->SetSizeDouble(30);
  para->ValidTextProperties = {lmfiColor, lmfiSize};

  TFontInfo style(nullptr);
  style.SetColor(clBlue);
  style.SetSizeDouble(40);
  style.SetFontName(L"Courier New");
  style.SetCharScale(150);
  // Colour alone counts as modified by hand, so the size, font name and character scale set above
  // may all be replaced.
  style.ModifiedProperties = {lmfiColor};

  // Each property not marked as modified is taken from the text template's chain, else from the
  // paragraph's template, else from the defaults.
  TLMStyleTemplate::ApplyToTextStyle(bold, style, para);
  EXPECT_EQ(style.GetStyleTemplateId(), bold->GetId());
  EXPECT_TRUE(style.GetStyle().Contains(TFontStyle::fsBold));
  EXPECT_EQ(style.GetColor(), clBlue);       // modified by hand: kept
  EXPECT_EQ(style.GetSizeDouble(), 30);      // from the paragraph's template
  EXPECT_EQ(style.GetFontName(), L"Arial");  // the text template does not define it
  EXPECT_EQ(style.GetCharScale(), 100);      // defaults

  // No template at all: every unmodified property returns to the defaults.
  style.SetStyle({TFontStyle::fsItalic});
  TLMStyleTemplate::ApplyToTextStyle(nullptr, style, nullptr);
  EXPECT_EQ(style.GetStyleTemplateId(), -1);
  EXPECT_TRUE(style.GetStyle().Empty());
  // The default size is 20 half points, that is 10 points.
  EXPECT_EQ(style.GetSizeDouble(), 20);
  // Blue still survives, because applying templates does not remove colour from
  // ModifiedProperties.
  EXPECT_EQ(style.GetColor(), clBlue);

  // A paragraph-only template gives no link but still its text properties.
  TLMStyleTemplate::ApplyToTextStyle(para, style, nullptr);
  EXPECT_EQ(style.GetStyleTemplateId(), -1);
  EXPECT_EQ(style.GetSizeDouble(), 30);
}

TEST(StyleTemplates, ApplyingToAParagraphStyleWalksTheChain) {
  TSheet s;
  TLMStyleTemplate* base = s.Add(L"Base", lmstkPara);
  base->GetParaStyle()->SetLeftIndent(40);
  base->GetParaStyle()->SetSpaceAfter(12);
  base->ValidParaProperties = {lmpiLeftIndent, lmpiSpaceAfter};
  TLMStyleTemplate* quote = s.Add(L"Quote", lmstkPara);
  quote->GetParaStyle()->SetLeftIndent(80);
  quote->GetParaStyle()->SetAlignment(lmaCenter);
  // Left indent is defined here and in the parent. The nearer template wins, so the chain offers
  // 80 and not 40.
  quote->ValidParaProperties = {lmpiLeftIndent, lmpiAlignment};
  quote->SetParentId(base->GetId());

  TParaInfo style(nullptr);
  style.SetLeftIndent(7);
  style.SetRightIndent(9);
  style.ModifiedProperties = {lmpiLeftIndent};
  TLMStyleTemplate::ApplyToParaStyle(quote, style);
  EXPECT_EQ(style.GetStyleTemplateId(), quote->GetId());
  EXPECT_EQ(style.GetLeftIndent(), 7);  // modified: kept
  EXPECT_EQ(style.GetAlignment(), lmaCenter);
  EXPECT_EQ(style.GetSpaceAfter(), 12);  // inherited from the parent
  EXPECT_EQ(style.GetRightIndent(), 0);  // defaults

  // Nil only clears the link.
  style.SetRightIndent(9);
  TLMStyleTemplate::ApplyToParaStyle(nullptr, style);
  EXPECT_EQ(style.GetStyleTemplateId(), -1);
  // Here a null template resets nothing, whereas ApplyToTextStyle with no template puts unmodified
  // properties back to their defaults.
  EXPECT_EQ(style.GetRightIndent(), 9);

  // Assigning a template to a style applies it.
  TParaInfo assigned(nullptr);
  assigned.Assign(quote);
  // The new style has no modified properties, so the indent of 80 gets through, while the style
  // above kept its own 7.
  EXPECT_EQ(assigned.GetLeftIndent(), 80);
}

TEST(StyleTemplates, TabsComeFromTheNearestTemplateDefiningThem) {
  TSheet s;
  TLMStyleTemplate* base = s.Add(L"Base", lmstkPara);
  base->ValidParaProperties = {lmpiTabs};
  TLMStyleTemplate* child = s.Add(L"Child", lmstkPara);
  child->SetParentId(base->GetId());
  // The addresses are compared: GetTabs returns the template's own list and no copy, so the result
  // lives only as long as that template.
  EXPECT_EQ(TLMStyleTemplate::GetTabs(child), &base->GetParaStyle()->GetTabs());
  // Listing lmpiTabs is what counts. The child's list takes over from the parent's although no tab
  // was added to it.
  child->ValidParaProperties = {lmpiTabs};
  EXPECT_EQ(TLMStyleTemplate::GetTabs(child), &child->GetParaStyle()->GetTabs());
  EXPECT_EQ(TLMStyleTemplate::GetTabs(nullptr), nullptr);
  TLMStyleTemplate* text = s.Add(L"Text", lmstkText);
  text->ValidParaProperties = {lmpiTabs};
  // A text template has no say over paragraph properties, so its tabs are passed over even when it
  // lists them.
  EXPECT_EQ(TLMStyleTemplate::GetTabs(text), nullptr);
}

TEST(StyleTemplates, ModifiedPropertiesAreRecomputedAgainstTheChains) {
  TSheet s;
  TLMStyleTemplate* text = s.Add(L"Emphasis", lmstkText);
  text->GetTextStyle()->SetStyle({TFontStyle::fsItalic});
  text->ValidTextProperties = {lmfiItalic};
  TLMStyleTemplate* para = s.Add(L"Body", lmstkPara);
  para->GetTextStyle()->SetSizeDouble(24);
  para->ValidTextProperties = {lmfiSize};
  para->GetParaStyle()->SetSpaceBefore(6);
  para->ValidParaProperties = {lmpiSpaceBefore};

  TFontInfo font(nullptr);
  font.SetStyle({TFontStyle::fsItalic});  // as the template: not modified
  font.SetSizeDouble(26);                 // differs from the paragraph's template
  font.SetColor(clRed);                   // differs from the defaults
  TLMStyleTemplate::UpdateModifiedTextStyleProperties(text, font, para);
  // Italic equals the text template and drops out. The size of 26 differs from the 24 of the
  // paragraph's template, and red differs from the default, so these two remain.
  EXPECT_EQ(font.ModifiedProperties, (TLMFontInfoProperties{lmfiSize, lmfiColor}));

  TParaInfo paraStyle(nullptr);
  paraStyle.SetSpaceBefore(6);
  paraStyle.SetRightIndent(3);
  TLMStyleTemplate::UpdateModifiedParaStyleProperties(para, paraStyle);
  // The space before of 6 matches the template; the right indent of 3 differs from the default 0,
  // as no template defines it.
  EXPECT_EQ(paraStyle.ModifiedProperties, TLMParaInfoProperties{lmpiRightIndent});
  // With no template the comparison is with the defaults, so the 6 from before would now count as
  // modified.
  paraStyle.SetSpaceBefore(0);
  TLMStyleTemplate::UpdateModifiedParaStyleProperties(nullptr, paraStyle);
  EXPECT_EQ(paraStyle.ModifiedProperties, TLMParaInfoProperties{lmpiRightIndent});
}

TEST(StyleTemplates, ClearingFormatsFallsBackToNormalAndHyperlink) {
  TSheet s;
  TLMStyleTemplate* normal = s.Add(L"Normal");
  normal->GetParaStyle()->SetFirstIndent(20);
  normal->ValidParaProperties = {lmpiFirstIndent};
  TLMStyleTemplate* link = s.Add(L"Hyperlink");
  link->GetTextStyle()->SetColor(clBlue);
  link->ValidTextProperties = {lmfiColor};

  TParaInfo para(nullptr);
  // Marked as modified so that plain applying would keep the 3. ClearParaFormat has to empty this
  // set first and then take 20 from Normal.
  para.ModifiedProperties = {lmpiFirstIndent};
  para.SetFirstIndent(3);
  s.Templates.ClearParaFormat(para);
  EXPECT_TRUE(para.ModifiedProperties.Empty());
  EXPECT_EQ(para.GetFirstIndent(), 20);
  EXPECT_EQ(para.GetStyleTemplateId(), normal->GetId());

  TFontInfo font(nullptr);
  // The jump flag makes ClearTextFormat choose the Hyperlink template.
  font.SetJump(true);
  font.ModifiedProperties = {lmfiColor};
  font.SetColor(clRed);
  s.Templates.ClearTextFormat(font);
  EXPECT_EQ(font.GetColor(), clBlue);
  EXPECT_EQ(font.GetStyleTemplateId(), link->GetId());

  // With Normal gone there is nothing to fall back to, so the next call must give the plain
  // defaults and also drop the id that the style still holds.
  delete normal;
  para.SetFirstIndent(3);
  s.Templates.ClearParaFormat(para);
  EXPECT_EQ(para.GetFirstIndent(), 0);
  EXPECT_EQ(para.GetStyleTemplateId(), -1);
}

TEST(StyleTemplates, SortingAndListingPossibleParents) {
  TSheet s;
  TLMStyleTemplate* b = s.Add(L"b");
  TLMStyleTemplate* a = s.Add(L"a");
  TLMStyleTemplate* c = s.Add(L"C");
  s.Add(L"Link", lmstkText);
  c->SetParentId(a->GetId());
  s.Templates.Sort();
  // Sorting ignores case; by character code the capital "C" would come before "a".
  EXPECT_EQ(NamesInOrder(s.Templates), (std::vector<std::wstring>{L"a", L"b", L"C", L"Link"}));

  TStringList list;
  // Passing a asks for the templates that could be its parents, so a and its descendants are left
  // out: any of them would close a cycle.
  s.Templates.AssignToStrings(list, true, {lmstkParaText, lmstkPara}, a, true);
  ASSERT_EQ(list.Count(), 1);  // not a itself, not its child C, not the text template
  EXPECT_EQ(list.Get(0), L"b");
  // The object slot carries the template's id cast to a pointer, so it must be cast back and never
  // dereferenced.
  EXPECT_EQ(reinterpret_cast<intptr_t>(list.GetObject(0)), b->GetId());
  s.Templates.AssignToStrings(list, false, {lmstkText}, nullptr, false);
  // The earlier entry "b" is gone, so each call replaces the contents of the list. Only the text
  // template is left.
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetObject(0), nullptr);
}

TEST(StyleTemplates, CopyingWithAndWithoutIdsKeepsTheLinks) {
  TSheet source;
  TLMStyleTemplate* base = source.Add(L"Base");
  TLMStyleTemplate* child = source.Add(L"Child");
  child->SetParentId(base->GetId());
  child->SetNextId(base->GetId());
  child->ValidTextProperties = {lmfiBold};

  for (bool copyIds : {true, false}) {
    TSheet copy;
    copy.Templates.AssignStyleTemplates(source.Templates, copyIds);
    ASSERT_EQ(copy.Templates.Count(), 2);
    const TLMStyleTemplate* b = copy.Templates.Items(0);
    const TLMStyleTemplate* c = copy.Templates.Items(1);
    // The link must lead to the copy's own template, not to the one in the source.
    EXPECT_EQ(c->GetParent(), b) << copyIds;
    EXPECT_EQ(c->GetNext(), b) << copyIds;
    EXPECT_EQ(c->ValidTextProperties, TLMFontInfoProperties{lmfiBold});
    // Without copied ids the new templates get their own, and the parent and next ids have to be
    // translated to match, or the two link checks above would fail.
    EXPECT_EQ(b->GetId() == base->GetId(), copyIds);
  }
}

TEST(StyleTemplates, MergingAddsNewNamesAndRelinksThemByName) {
  TSheet own;
  own.Add(L"Base");
  TSheet other;
  TLMStyleTemplate* base = other.Add(L"Base");
  other.Add(L"Child")->SetParentId(base->GetId());

  TLMIntegerList map;
  // Merging a collection with itself adds nothing, since every name is already there, but the map
  // is still filled.
  own.Templates.MergeWith(own.Templates, &map);
  EXPECT_EQ(own.Templates.Count(), 1);
  ASSERT_EQ(map.Count(), 1);
  EXPECT_EQ(map.Get(0), 0);

  own.Templates.MergeWith(other.Templates, &map);
  ASSERT_EQ(own.Templates.Count(), 2);
  EXPECT_EQ(map.Get(0), 0);
  // The map gives for each source index the index in the target. It is started afresh in each
  // call: if entries were added to the old one, this would be the 0 of "Base".
  EXPECT_EQ(map.Get(1), 1);
  // The two "Base" templates were created separately, so the child cannot rely on the id it had
  // stored; its parent is found by name.
  EXPECT_EQ(own.Templates.Items(1)->GetParent(), own.Templates.Items(0));
}

TEST(StyleTemplates, ConvertingUnitsConvertsBothOwnStyles) {
  TSheet s;
  TLMStyleTemplate* t = s.Add(L"Indented");
  t->GetParaStyle()->SetLeftIndent(96);
  t->GetTextStyle()->SetCharSpacing(2);
  s.Templates.ConvertToDifferentUnits(lmstuTwips);
  // The expected value comes from the same conversion the sheet offers for single lengths, so no
  // screen resolution is built into the test.
  EXPECT_EQ(t->GetParaStyle()->GetLeftIndent(),
            TLMStyle::GetAsDifferentUnits(&s.Sheet, 96, lmstuTwips));
  EXPECT_EQ(t->GetTextStyle()->GetCharSpacing(),
            TLMStyle::GetAsDifferentUnits(&s.Sheet, 2, lmstuTwips));
  // Guards the checks above: they would also hold if neither side converted anything.
  EXPECT_NE(t->GetParaStyle()->GetLeftIndent(), 96);
  // The conversion must leave the two inner styles attached, the text style to the sheet and the
  // paragraph style to its template.
  EXPECT_EQ(t->GetTextStyle()->GetLMStyle(), &s.Sheet);
  EXPECT_EQ(t->GetParaStyle()->GetOwner(), t);
}
