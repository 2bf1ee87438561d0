// Style templates through the component stream: round trips inside the style sheet, links
// resolved after loading, cyclic parent ids, and values a template's stream must not hold.
#include <gtest/gtest.h>

#include <algorithm>

#include "StyleTestHelpers.h"
#include "common/StreamBytes.h"
#include "foundation/LMStr.h"
#include "styles/LMStyle.h"

using namespace lectara;
using namespace lectara::testing_bytes;

namespace {

// Writes the sheet as a whole component, the form that ReadSheet reads back.
std::vector<uint8_t> WriteSheet(TLMStyle& sheet) {
  TMemoryStream s;
  WriteComponentToStream(s, sheet);
  return Bytes(s);
}

// Reads into an existing sheet. Unlike a bare collection read, this goes through the component's
// loading, after which parent and next ids have become links.
void ReadSheet(TLMStyle& sheet, const std::vector<uint8_t>& bytes) {
  TMemoryStream s;
  Load(s, bytes);
  ReadComponentFromStream(s, &sheet);
}

// A style sheet stream holding only the given template collection (written from a
// collection that keeps ids without linking, so that any ids can be stored).
std::vector<uint8_t> SheetStreamWithTemplates(TLMStyleTemplateCollection& templates) {
  // The signature that opens a binary component stream. The class name, the component name and the
  // single property follow, and the closing zeros end the property list and the list of child
  // components.
  const std::vector<uint8_t> sig = {'T', 'P', 'F', '0'};
  return Cat({sig,
              Str("TLMStyle"),
              Str(""),
              Str("StyleTemplates"),
              test::WriteCollectionBytes(templates),
              {0, 0}});
}

// Reads a template collection; the message of the engine error raised, empty when the read
// succeeds.
std::wstring ReadError(TLMStyleTemplateCollection& templates, const std::vector<uint8_t>& bytes) {
  // Only engine errors are turned into text; any other exception passes through and fails the
  // test.
  try {
    test::ReadCollectionBytes(templates, bytes);
  } catch (const ELumetraError& e) {
    return e.Message();
  }
  return L"";
}

}  // namespace

TEST(StyleTemplatesStream, TemplatesRoundTripWithTheirLinks) {
  TLMStyle sheet(nullptr);
  TLMStyleTemplateCollection& templates = sheet.GetStyleTemplates();
  TLMStyleTemplate* normal = templates.Add();
  normal->SetName(L"Normal");
  normal->GetParaStyle()->SetSpaceAfter(8);
  // Each of the two property sets mixes a named property with a custom one, so both sorts must
  // survive the trip.
  normal->ValidParaProperties = {lmpiSpaceAfter, lmpiCustom5};
  TLMStyleTemplate* heading = templates.Add();
  heading->SetName(L"heading 1");
  heading->SetParentId(normal->GetId());
  heading->SetNextId(normal->GetId());
  heading->GetTextStyle()->SetStyle({TFontStyle::fsBold});
  heading->ValidTextProperties = {lmfiBold, lmfiCustom5};
  heading->SetQuickAccess(false);
  TLMStyleTemplate* link = templates.Add();
  // No kind is set here. The name alone turns the template into a text template, which the last
  // check of this test relies on.
  link->SetName(L"Hyperlink");

  TLMStyle back(nullptr);
  ReadSheet(back, WriteSheet(sheet));
  const TLMStyleTemplateCollection& read = back.GetStyleTemplates();
  ASSERT_EQ(read.Count(), 3);
  const TLMStyleTemplate* n = read.Items(0);
  const TLMStyleTemplate* h = read.Items(1);
  EXPECT_EQ(n->GetName(), L"Normal");
  // The Normal template is not only read but recognised again by its name.
  EXPECT_EQ(read.GetNormalStyleTemplate(), n);
  EXPECT_EQ(n->GetId(), normal->GetId());
  EXPECT_EQ(n->ValidParaProperties, normal->ValidParaProperties);
  EXPECT_EQ(n->GetParaStyle()->GetSpaceAfter(), 8);
  EXPECT_EQ(h->GetId(), heading->GetId());
  // The links must point at the templates of the new sheet. Comparing with the source's pointers
  // would be wrong, since only the ids are the same.
  EXPECT_EQ(h->GetParent(), n);
  EXPECT_EQ(h->GetNext(), n);
  // Child lists are rebuilt from the parent ids while the links are made.
  ASSERT_EQ(n->GetChildren().size(), 1u);
  EXPECT_EQ(n->GetChildren()[0], h);
  EXPECT_EQ(h->ValidTextProperties, heading->ValidTextProperties);
  EXPECT_TRUE(h->GetTextStyle()->GetStyle().Contains(TFontStyle::fsBold));
  EXPECT_FALSE(h->GetQuickAccess());
  EXPECT_EQ(read.Items(2)->GetKind(), lmstkText);
}

TEST(StyleTemplatesStream, ATemplatesOwnStylesWriteNoStyleEntryProperties) {
  TLMStyleTemplateCollection templates(nullptr);
  // The name differs from the default, so a writer that did not leave this property out would have
  // something to write.
  templates.Add()->GetTextStyle()->SetStyleName(L"ignored");
  const auto bytes = test::WriteCollectionBytes(templates);
  for (const char* name : {"StyleName", "Standard", "BaseStyleNo", "StyleTemplateId",
                           "ValidParaPropertiesEditor", "ValidTextPropertiesEditor"}) {
    // The needle has the form in which a property name stands in the stream, the same form the
    // hand-built streams of the other tests use.
    const auto needle = Str(name);
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()), bytes.end())
        << name;
  }
}

TEST(StyleTemplatesStream, StyleEntryPropertiesOnATemplatesStyleFailTheRead) {
  struct Row {
    const char* Prop;
    std::vector<uint8_t> Value;
  };
  const Row rows[] = {
      {"TextStyle.StyleName", Ascii("x")},    {"ParaStyle.Standard", {9}},
      {"TextStyle.BaseStyleNo", {2, 3}},     {"ParaStyle.BaseStyleNo", {2, 3}},
      {"TextStyle.StyleTemplateId", {2, 3}}, {"ParaStyle.StyleTemplateId", {2, 3}},
  };
  for (const Row& row : rows) {
    // A new collection for each row, so that what a failed read leaves behind cannot reach the
    // next one.
    TLMStyleTemplateCollection templates(nullptr);
    // The bytes are put together by hand because the writer leaves these properties out, as the
    // test above shows. The names are known to the styles, but reading them inside a template must
    // raise an error.
    EXPECT_EQ(ReadError(templates, Cat({{14, 1}, Str(row.Prop), row.Value, {0, 0}})),
              L"This property is not valid here")
        << row.Prop;
  }
}

TEST(StyleTemplatesStream, PropertySetsThatAreNoSetsFail) {
  for (const char* prop : {"ValidParaProps", "ValidTextProps"}) {
    TLMStyleTemplateCollection templates(nullptr);
    // The message ends with the property's name as it stood in the stream, so each pass expects a
    // different text.
    EXPECT_EQ(ReadError(templates, Cat({{14, 1}, Str(prop), {2, 1}, {0, 0}})),
              L"Invalid value of property " + Utf8ToWide(prop));
  }
  // Names this version does not know are skipped.
  const auto bytes = Cat({{14, 1},
                          Str("ValidTextProps"),
                          {11},
                          Str("lmfiBold"),
                          Str("lmfiSparkle"),
                          Str("lmfiColor"),
                          Str(""),
                          {0, 0}});
  TLMStyleTemplateCollection templates(nullptr);
  EXPECT_EQ(ReadError(templates, bytes), L"");
  // The unknown name stands between two known ones, so lmfiColor arrives only if reading goes on
  // after the skipped name.
  EXPECT_EQ(templates.Items(0)->ValidTextProperties, (TLMFontInfoProperties{lmfiBold, lmfiColor}));
}

TEST(StyleTemplatesStream, CyclicParentIdsLoadWithTheCyclesBroken) {
  // Kept as ids only (no style sheet): A -> B -> C -> A, and D its own parent.
  TLMStyleTemplateCollection stored(nullptr);
  TLMStyleTemplate* a = stored.Add();
  TLMStyleTemplate* b = stored.Add();
  TLMStyleTemplate* c = stored.Add();
  TLMStyleTemplate* d = stored.Add();
  TLMStyleTemplate* e = stored.Add();
  a->SetParentId(b->GetId());
  b->SetParentId(c->GetId());
  c->SetParentId(a->GetId());
  d->SetParentId(d->GetId());
  e->SetParentId(a->GetId());
  for (TLMStyleTemplate* t : {a, b, c, d, e}) {
    t->ValidParaProperties = {lmpiTabs};
    t->ValidTextProperties = {lmfiBold};
  }
  // Confirms that the cycles exist as numbers only. In a collection that links, SetParentId would
  // have raised an error for them.
  ASSERT_EQ(a->GetParent(), nullptr);

  TLMStyle sheet(nullptr);
  ReadSheet(sheet, SheetStreamWithTemplates(stored));
  const TLMStyleTemplateCollection& read = sheet.GetStyleTemplates();
  ASSERT_EQ(read.Count(), 5);
  // Every template is kept; exactly the link that closed each cycle is gone.
  int dropped = 0;
  for (int i = 0; i < read.Count(); ++i) {
    const TLMStyleTemplate* t = read.Items(i);
    // Breaking a cycle resets the stored id to -1 as well as the link, so dropped links can be
    // counted by id.
    if (t->GetParentId() == -1) ++dropped;
    EXPECT_FALSE(t->GetParent() && t->IsAncestorFor(t->GetParent())) << i;
  }
  // One for the ring of A, B and C, and one for D. The parent of E leads into the ring but closes
  // no cycle, so it stays.
  EXPECT_EQ(dropped, 2);
  EXPECT_EQ(read.Items(3)->GetParent(), nullptr);
  EXPECT_EQ(read.Items(4)->GetParent(), read.Items(0));

  // Every walk up the parents ends.
  for (int i = 0; i < read.Count(); ++i) {
    const TLMStyleTemplate* t = read.Items(i);
    // No template has this name, so the search has to climb until there is no parent left.
    EXPECT_FALSE(t->IsInheritedFrom(L"nobody"));
    EXPECT_NE(TLMStyleTemplate::GetTabs(t), nullptr);
    TFontInfo font(nullptr);
    // Each template is paired with the next one as the paragraph's template, the last with the
    // first, so two chains are walked in one call.
    TLMStyleTemplate::ApplyToTextStyle(t, font, read.Items((i + 1) % 5));
    TLMStyleTemplate::UpdateModifiedTextStyleProperties(t, font, read.Items((i + 1) % 5));
    TParaInfo para(nullptr);
    TLMStyleTemplate::ApplyToParaStyle(t, para);
    TLMStyleTemplate::UpdateModifiedParaStyleProperties(t, para);
  }
}

TEST(StyleTemplatesStream, ReadingIntoALiveSheetStoresIdsUntilReferencesAreUpdated) {
  // A text template whose parent is a text template: its kind comes after its parent id in
  // the stream, so the link can only be judged once the template is read.
  TLMStyleTemplateCollection stored(nullptr);
  TLMStyleTemplate* base = stored.Add();
  base->SetName(L"Base");
  base->SetKind(lmstkText);
  TLMStyleTemplate* child = stored.Add();
  child->SetName(L"Child");
  child->SetKind(lmstkText);
  child->SetParentId(base->GetId());
  child->SetNextId(base->GetId());
  TLMStyle sheet(nullptr);
  TLMStyleTemplateCollection& live = sheet.GetStyleTemplates();
  // This reads the collection directly and not as part of a component, so no loading step follows
  // that would resolve the ids.
  EXPECT_EQ(ReadError(live, test::WriteCollectionBytes(stored)), L"");
  ASSERT_EQ(live.Count(), 2);
  EXPECT_EQ(live.Items(1)->GetParentId(), base->GetId());
  // The id is stored but not yet judged. Linking at once would compare a text parent with a child
  // whose kind has not been read.
  EXPECT_EQ(live.Items(1)->GetParent(), nullptr);
  live.UpdateReferences();
  EXPECT_EQ(live.Items(1)->GetParent(), live.Items(0));
  EXPECT_EQ(live.Items(1)->GetNext(), live.Items(0));
  // UpdateReferences fills the parent's child list as well as the child's own pointers.
  EXPECT_EQ(live.Items(0)->GetChildren(), std::vector<TLMStyleTemplate*>{live.Items(1)});
}
