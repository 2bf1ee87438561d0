// The editing data when its style sheet changes: the current styles follow deleted and
// remapped styles (keeping "none" and the placeholder), and new style templates re-applied to
// the sheet renumber every document that shares it, as one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditScript.h"
#include "document/LMItem.Tab.h"
#include "document/LMLabelItem.h"
#include "styles/LMStyle.Templates.h"
#include "tables/LMTable.h"

namespace lectara::edittest {
namespace {

// The sheet's templates made anew: "Normal", and Name giving text the size Size.
TLMStyleTemplate* NormalAnd(TLMStyle& Sheet, const wchar_t* Name, int Size) {
  TLMStyleTemplateCollection& templates = Sheet.GetStyleTemplates();
  templates.Clear();
  templates.Add()->SetName(L"Normal");
  TLMStyleTemplate* t = templates.Add();
  t->SetName(Name);
  t->GetTextStyle()->SetSize(Size);
  t->ValidTextProperties.Include(lmfiSize);
  return t;
}

// A current style through a map of three styles: none and the placeholder stay, a number the
// map does not know becomes 0.
TEST(StyleSheetChange, CurrentStylesThroughAMap) {
  struct TCase {
    int32_t Before, After;
  };
  const TCase cases[] = {{-1, -1}, {LMDefaultParaTextStyle, LMDefaultParaTextStyle},
                         {0, 2},   {2, 1},
                         {3, 0},   {-5, 0}};
  TEditFixture f;
  f.Data().AddNL(L"text", 0, 0);
  f.Format();
  TLMIntegerList map;
  for (int32_t v : {2, 0, 1}) map.Add(v);
  for (const TCase& c : cases) {
    TLMEditLMData& d = f.Data();
    d.FCurTextStyleNo = c.Before;
    d.FCurParaStyleNo = c.Before;
    int32_t index = 0;
    d.ChangeTextStyles(&map, nullptr, nullptr, index);
    EXPECT_EQ(d.FCurTextStyleNo, c.After) << c.Before;
    index = 0;
    d.ChangeParagraphStyles(&map, nullptr, nullptr, index);
    EXPECT_EQ(d.FCurParaStyleNo, c.After) << c.Before;
  }
}

// Deleting unused styles: the style the placeholder resolves to is kept and becomes the
// current text style; a previous text style that went becomes 0, the placeholder stays.
TEST(StyleSheetChange, DeletingUnusedStylesKeepsWhatThePlaceholderNames) {
  for (const auto& [prev, after] :
       {std::pair{3, 0}, std::pair{LMDefaultParaTextStyle, LMDefaultParaTextStyle}}) {
    TEditFixture f;
    TFontInfos& text = f.Style->GetTextStyles();
    while (text.Count() < 6) text.Add();
    for (int i = 3; i < 6; ++i) {
      text.Items(i)->SetStandard(false);
      text.Items(i)->SetSize(20 + i);
    }
    TParaInfos& paras = f.Style->GetParaStyles();
    while (paras.Count() < 5) paras.Add();
    paras.Items(4)->SetStandard(false);
    paras.Items(4)->SetDefStyleNo(5);  // only the current paragraph style names text style 5
    TLMEditLMData& d = f.Data();
    d.AddNL(L"text", 0, 0);
    f.Format();
    d.FCurParaStyleNo = 4;
    d.FCurTextStyleNo = LMDefaultParaTextStyle;
    d.FPrevTextStyleNo = prev;
    d.DeleteUnusedStyles(true, true, false);
    EXPECT_EQ(d.FPrevTextStyleNo, after);
    ASSERT_GE(d.FCurTextStyleNo, 0);
    ASSERT_LT(d.FCurTextStyleNo, text.Count());
    EXPECT_EQ(text.Items(d.FCurTextStyleNo)->GetSize(), 25);
    ASSERT_LT(d.FCurParaStyleNo, paras.Count());
    EXPECT_EQ(paras.Items(d.FCurParaStyleNo)->GetDefStyleNo(), d.FCurTextStyleNo);
  }
}

// Deleting unused styles reports both current styles, and the next caret update reports the
// text style once more, also where it stays the same.
TEST(StyleSheetChange, DeletingUnusedStylesReportsTheStylesNowAndAtTheNextCaretMove) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"text", 0, 0);
  f.Format();
  d.SetCaretToItemPos(0, 1);
  int texts = 0, paras = 0;
  f.Editor->OnCurTextStyleChanged = [&](TObject*) { ++texts; };
  f.Editor->OnCurParaStyleChanged = [&](TObject*) { ++paras; };
  d.DeleteUnusedStyles(true, true, false);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(paras, 1);
  EXPECT_TRUE(d.State.Contains(lmstForceStyleChangeEvent));
  d.SetCaretToItemPos(0, 3);
  EXPECT_EQ(texts, 2);
  EXPECT_FALSE(d.State.Contains(lmstForceStyleChangeEvent));
  d.SetCaretToItemPos(0, 2);
  EXPECT_EQ(texts, 2);
}

// A cell's text in a style nothing else uses, its cell being edited: the editor holds the
// cell's items then, and deleting unused styles keeps that style and renumbers the text there.
TEST(StyleSheetChange, DeletingUnusedStylesKeepsTheStylesOfACellBeingEdited) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  TFontInfos& text = f.Style->GetTextStyles();
  TFontInfo* big = text.Add();
  big->SetStandard(false);
  big->SetSize(30);
  const int32_t bigNo = text.Count() - 1;
  d.AddNL(L"text", 0, 0);
  auto* table = new TLMTableItemInfo(1, 1, &d);
  table->GetCells(0, 0)->Clear();
  table->GetCells(0, 0)->AddNL(L"big", bigNo, 0);
  d.AddItem(L"", table);
  f.Format();
  table->EditCellEx(0, 0, true);
  test::PumpKeyMessages();
  ASSERT_NE(f.Editor->ForwardTarget(), nullptr);
  d.DeleteUnusedStyles(true, false, false);
  table->CloseInplaceEditor(true);
  test::PumpKeyMessages();
  TLMTableCellData* cell = table->GetCells(0, 0);
  ASSERT_EQ(cell->GetItemCount(), 1);
  const int32_t now = cell->GetItem(0)->StyleNo;
  ASSERT_GE(now, 0);
  ASSERT_LT(now, text.Count());
  EXPECT_EQ(text.Items(now)->GetSize(), 30);
}

// Remapped without a map (as undo does), the current text style comes from the caret's item:
// a tab's associated text style.
TEST(StyleSheetChange, WithoutAMapTheCaretItemGivesTheCurrentStyle) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"ab", 0, 0);
  d.AddTab(1, -1);
  d.AddNL(L"cd", 0, -1);
  f.Format();
  d.SetCaretToItemPos(1, 1);
  ASSERT_EQ(d.GetCurItemNo(), 1);
  d.FCurTextStyleNo = 0;
  int32_t index = 0;
  d.ChangeTextStyles(nullptr, nullptr, nullptr, index);
  EXPECT_EQ(d.FCurTextStyleNo, 1);
}

// A tab's associated style through the conversion an editor command runs, undoably.
TEST(StyleSheetChange, ATabConvertsItsAssociatedStyleThroughTheCurrentConversion) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"ab", 0, 0);
  d.AddTab(0, -1);
  f.Format();
  const std::string start = f.Lmf();
  int32_t style = 0;
  d.DoCurrentTextStyleConversion(style, 0, 1, 7, true);  // no conversion: nothing
  EXPECT_EQ(d.GetItem(1)->GetAssociatedTextStyleNo(), 0);
  d.FCurStyleConversion = [](TObject*, int32_t StyleNo, int32_t, int32_t UserData,
                             bool AppliedToText, int32_t& NewStyleNo) {
    EXPECT_TRUE(AppliedToText);
    NewStyleNo = StyleNo + UserData;
  };
  d.BeginUndoSequence(lmutModifyItem, true);
  d.DoCurrentTextStyleConversion(style, 0, 1, 1, true);
  d.EndUndoSequence();
  d.FCurStyleConversion = nullptr;
  EXPECT_EQ(style, 1);
  EXPECT_EQ(d.GetItem(1)->GetAssociatedTextStyleNo(), 1);
  f.Format();
  f.ExpectOneGroupUndoneAndRedone(start, "associated style");
}

// The application's rule answering numbers that name no style: a tab's and a label's text
// styles stay as they were (a later layout would read past the sheet); the text's too.
TEST(StyleSheetChange, ARuleNamingNoStyleLeavesTabsAndLabelsTheirStyles) {
  for (const int32_t answer : {99, -5}) {
    SCOPED_TRACE(answer);
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    while (f.Style->GetTextStyles().Count() < 3) f.Style->GetTextStyles().Add();
    d.AddNL(L"ab", 0, 0);
    d.AddTab(1, -1);
    d.AddItem(L"", new TLMLabelItemInfo(&d, 2, L"label"));
    d.AddNL(L"cd", 0, -1);
    f.Format();
    f.Editor->ClearUndo();
    const std::string start = f.Lmf();
    f.Editor->OnStyleConversion = [answer](TObject*, int32_t, int32_t, bool, int32_t& NewStyleNo) {
      NewStyleNo = answer;
    };
    d.SetSelectionBounds(0, d.GetOffsBeforeItem(0), 3, d.GetOffsAfterItem(3));
    f.Editor->ApplyStyleConversion(0);
    EXPECT_EQ(d.GetItem(0)->StyleNo, 0);
    EXPECT_EQ(d.GetItem(1)->GetAssociatedTextStyleNo(), 1);
    EXPECT_EQ(d.GetItem(2)->GetAssociatedTextStyleNo(), 2);
    EXPECT_EQ(d.GetItem(3)->StyleNo, 0);
    f.Format();
    EXPECT_EQ(f.Lmf(), start);
  }
}

// Two editors share a style sheet, both using its templates. New templates (only "Normal"
// left) make paragraph styles 3 and 4 equal, and text styles 3 and 4 equal to the plain
// standard one: each group merges into one style, and the styles after them move down. Both
// documents keep showing the same paragraph and text styles, and one undo gives both their
// old styles and numbers.
TEST(StyleSheetChange, TemplatesThatMergeStylesRenumberEveryDocumentOfTheSheet) {
  TEditFixture f;
  TEditFixture other;
  other.Editor->SetStyle(f.Style);
  other.Style = f.Style;
  TLMStyle& sheet = *f.Style;
  f.Editor->SetUseStyleTemplates(true);
  other.Editor->SetUseStyleTemplates(true);
  TLMStyleTemplateCollection& templates = sheet.GetStyleTemplates();
  templates.Clear();
  templates.Add()->SetName(L"Normal");
  TLMStyleTemplate* one = templates.Add();
  one->SetName(L"One");
  one->GetParaStyle()->SetSpaceBefore(4);
  one->ValidParaProperties.Include(lmpiSpaceBefore);
  one->GetTextStyle()->SetSize(20);
  one->ValidTextProperties.Include(lmfiSize);
  TLMStyleTemplate* two = templates.Add();
  two->SetName(L"Two");
  two->GetParaStyle()->SetSpaceBefore(8);
  two->ValidParaProperties.Include(lmpiSpaceBefore);
  two->GetTextStyle()->SetSize(24);
  two->ValidTextProperties.Include(lmfiSize);
  TParaInfos& paras = sheet.GetParaStyles();
  TFontInfos& text = sheet.GetTextStyles();
  while (paras.Count() < 6) paras.Add();
  while (text.Count() < 6) text.Add();
  // Plain text styles to start from (the sheet's own may be links, which never merge).
  for (int i = 3; i < 6; ++i) text.Items(i)->Assign(text.Items(0));
  TLMStyleTemplate::ApplyToParaStyle(one, *paras.Items(3));
  TLMStyleTemplate::ApplyToParaStyle(two, *paras.Items(4));
  paras.Items(5)->SetSpaceAfter(20);
  TLMStyleTemplate::ApplyToTextStyle(one, *text.Items(3), nullptr);
  TLMStyleTemplate::ApplyToTextStyle(two, *text.Items(4), nullptr);
  text.Items(5)->SetSize(30);
  for (int i = 3; i < 6; ++i) {
    paras.Items(i)->SetStandard(false);
    text.Items(i)->SetStandard(false);
  }
  TLMEditLMData& d = f.Data();
  d.AddNL(L"five", 5, 5);
  d.AddNL(L"four", 4, 4);
  d.AddNL(L"three", 3, 3);
  TLMEditLMData& o = other.Data();
  o.AddNL(L"other five", 5, 5);
  o.AddNL(L"other four", 4, 4);
  // A table whose cells use the merged style and one after it: the cells follow the map too.
  auto* table = new TLMTableItemInfo(1, 2, &o);
  for (int32_t c = 0; c < 2; ++c) {
    table->GetCells(0, c)->Clear();
    table->GetCells(0, c)->AddNL(c == 0 ? L"cell five" : L"cell four", 5 - c, 5 - c);
  }
  o.AddItem(L"", table);
  d.GetExtraDocumentsList().AddObject(L"other", &o);
  f.Format();
  other.Format();
  f.Editor->ClearUndo();
  const std::string start = f.Lmf(), otherStart = other.Lmf();

  TLMStyleTemplateCollection onlyNormal(nullptr);
  onlyNormal.AssignStyleTemplates(templates, true);
  delete onlyNormal.Items(2);
  delete onlyNormal.Items(1);
  d.BeginUndoSequence(lmutStyleTemplate, true);
  d.ChangeStyleTemplates(onlyNormal);
  d.EndUndoSequence();
  f.Format();
  other.Format();

  // Paragraph styles 3 and 4 merged into 3, in both documents.
  EXPECT_EQ(paras.Count(), 5);
  const auto numbers = [](TCustomLMData& Data) {
    std::string s;
    for (int32_t i = 0; i < Data.GetItemCount(); ++i)
      s += std::to_string(Data.GetItem(i)->ParaNo) + "/" +
           std::to_string(Data.GetItem(i)->StyleNo) + " ";
    return s;
  };
  const auto same = [&](TCustomLMData& Data, int32_t I, TCustomLMData& Data2, int32_t J) {
    return Data.GetItem(I)->ParaNo == Data2.GetItem(J)->ParaNo &&
           Data.GetItem(I)->StyleNo == Data2.GetItem(J)->StyleNo;
  };
  EXPECT_TRUE(same(d, 1, d, 2)) << numbers(d);
  EXPECT_TRUE(same(d, 1, o, 1)) << numbers(d) << "| " << numbers(o);
  EXPECT_TRUE(same(d, 0, o, 0)) << numbers(d) << "| " << numbers(o);
  EXPECT_EQ(d.GetItem(1)->ParaNo, 3);
  // Text styles 3 and 4 became plain: both went into the standard style equal to them.
  EXPECT_EQ(text.Count(), 5);
  // The styles after the merged ones are the ones the documents showed.
  for (TLMEditLMData* data : {&d, &o}) {
    ASSERT_LT(data->GetItem(0)->StyleNo, text.Count());
    EXPECT_EQ(data->GetItem(0)->ParaNo, 4);
    EXPECT_EQ(paras.Items(data->GetItem(0)->ParaNo)->GetSpaceAfter(), 20);
    EXPECT_EQ(text.Items(data->GetItem(0)->StyleNo)->GetSize(), 30);
  }
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_TRUE(same(*table->GetCells(0, c), 0, o, c))
        << c << ": " << numbers(*table->GetCells(0, c)) << "| " << numbers(o);
  const std::string endNumbers = numbers(d) + "| " + numbers(o);
  f.ExpectPartialEqualsFull("templates changed");

  d.Undo();
  other.Format();
  EXPECT_EQ(f.Lmf(), start);
  EXPECT_EQ(other.Lmf(), otherStart);
  d.Redo();
  other.Format();
  EXPECT_EQ(numbers(d) + "| " + numbers(o), endNumbers);
}

// A text style naming one template as both its text and its paragraph template keeps it only
// as the paragraph's: re-applied, it shows the template's text and nothing more; one undo
// gives the style back as it was.
TEST(StyleSheetChange, ATextStyleNamingOneTemplateTwiceLosesTheTextTemplate) {
  for (const int32_t newSize : {16, 18}) {
    SCOPED_TRACE(newSize);
    TEditFixture f;
    f.Editor->SetUseStyleTemplates(true);
    TLMStyle& sheet = *f.Style;
    TLMStyleTemplateCollection& templates = sheet.GetStyleTemplates();
    TLMStyleTemplate* body = NormalAnd(sheet, L"Body", 16);
    TFontInfos& text = sheet.GetTextStyles();
    TParaInfos& paras = sheet.GetParaStyles();
    while (text.Count() < 4) text.Add();
    while (paras.Count() < 4) paras.Add();
    text.Items(3)->Assign(text.Items(0));
    text.Items(3)->SetStandard(false);
    TLMStyleTemplate::ApplyToTextStyle(body, *text.Items(3), body);
    text.Items(3)->SetStyleTemplateId(body->GetId());
    text.Items(3)->SetParaStyleTemplateId(body->GetId());
    paras.Items(3)->SetStandard(false);
    TLMStyleTemplate::ApplyToParaStyle(body, *paras.Items(3));
    TLMEditLMData& d = f.Data();
    d.AddNL(L"body", 3, 3);
    f.Format();
    f.Editor->ClearUndo();
    // The item shows a copy that names the template once; style 3 itself still names it twice.
    ASSERT_EQ(text.Items(3)->GetStyleTemplateId(), body->GetId());
    const int32_t count = text.Count();
    const std::string start = f.Lmf();

    TLMStyleTemplateCollection same(nullptr);
    same.AssignStyleTemplates(templates, true);
    same.Items(1)->GetTextStyle()->SetSize(newSize);
    d.BeginUndoSequence(lmutStyleTemplate, true);
    d.ChangeStyleTemplates(same);
    d.EndUndoSequence();
    TFontInfo* style = text.Items(d.GetItem(0)->StyleNo);
    EXPECT_EQ(style->GetStyleTemplateId(), -1);
    EXPECT_EQ(style->GetParaStyleTemplateId(), templates.Items(1)->GetId());
    EXPECT_EQ(style->GetSize(), newSize);
    EXPECT_TRUE(style->ModifiedProperties.Empty());
    EXPECT_EQ(text.Items(3)->GetStyleTemplateId(), -1);
    // Style 3 became the item's style: the two merged.
    EXPECT_EQ(text.Count(), count - 1);
    EXPECT_EQ(d.GetItem(0)->StyleNo, 3);
    f.Format();
    f.ExpectOneGroupUndoneAndRedone(start, "templates re-applied");
  }
}

// The editor's command: the templates replaced and re-applied as one undo group of its own,
// the document laid out again and reported changed; undone and redone byte for byte. Without
// style templates it beeps: nothing changes, no group, no change reported.
TEST(StyleSheetChange, TheEditorCommandIsOneUndoGroup) {
  for (const bool use : {true, false}) {
    SCOPED_TRACE(use ? "templates" : "no templates");
    TEditFixture f;
    f.Editor->SetUseStyleTemplates(use);
    TLMStyleTemplateCollection& templates = f.Style->GetStyleTemplates();
    TLMStyleTemplate* big = NormalAnd(*f.Style, L"Big", 20);
    TParaInfos& paras = f.Style->GetParaStyles();
    while (paras.Count() < 4) paras.Add();
    paras.Items(3)->SetStandard(false);
    TLMStyleTemplate::ApplyToParaStyle(big, *paras.Items(3));
    TLMEditLMData& d = f.Data();
    d.AddNL(L"plain", 0, 0);
    d.AddNL(L"big", 0, 3);
    f.Format();
    f.Editor->ClearUndo();
    f.Editor->Modified = false;
    const std::string start = f.Lmf();
    TLMStyleTemplateCollection bigger(nullptr);
    bigger.AssignStyleTemplates(templates, true);
    bigger.Items(1)->GetTextStyle()->SetSize(24);
    f.Editor->ChangeStyleTemplates(bigger);
    EXPECT_EQ(f.Editor->Modified, use);
    if (!use) {
      EXPECT_EQ(f.Lmf(), start);
      EXPECT_EQ(d.UndoList->Count(), 0);
      continue;
    }
    EXPECT_EQ(f.Style->GetTextStyles().Items(d.GetItem(1)->StyleNo)->GetSize(), 24);
    EXPECT_EQ(f.Style->GetTextStyles().Items(d.GetItem(0)->StyleNo)->GetSize(), 10);
    f.ExpectPartialEqualsFull("templates changed");
    f.ExpectOneGroupUndoneAndRedone(start, "templates changed");
  }
}

// A document that does not use style templates refuses the change.
TEST(StyleSheetChange, WithoutStyleTemplatesNothingChanges) {
  TEditFixture f;
  f.Data().AddNL(L"text", 0, 0);
  f.Format();
  const std::string start = f.Lmf();
  TLMStyleTemplateCollection templates(nullptr);
  templates.Add()->SetName(L"Normal");
  f.Data().BeginUndoSequence(lmutStyleTemplate, true);
  f.Data().ChangeStyleTemplates(templates);
  f.Data().EndUndoSequence();
  EXPECT_EQ(f.Lmf(), start);
  EXPECT_EQ(f.Data().UndoList->Count(), 0);
}

}  // namespace
}  // namespace lectara::edittest
