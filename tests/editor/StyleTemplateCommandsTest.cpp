// The style-template commands: which of paragraphs and selected text a template goes to, by its
// kind and name and by the selection; kinds that do not fit and templates switched off refuse;
// a cell's editor hands the commands and their events to the document's own editor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EditScript.h"
#include "editor/LMTInplace.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Templates.h"
#include "tables/LMTable.h"

namespace lectara::edittest {
namespace {

// The fixture's templates (0 "Normal", paragraphs only; 1 "Heading", paragraphs and text; 2
// "Strong", text only) and 3 "Quote", paragraphs only. The document's paragraphs have a
// paragraph style with a spacing of their own, their text a text style with a size of its own:
// a reset to the templates takes both away.
struct TTemplateDoc {
  TTemplateDoc() {
    F.UseTemplates();
    TLMStyleTemplateCollection& templates = F.Style->GetStyleTemplates();
    TLMStyleTemplate* quote = templates.Add();
    quote->SetName(L"Quote");
    quote->SetKind(lmstkPara);
    quote->GetParaStyle()->SetSpaceBefore(20);
    quote->ValidParaProperties.Include(lmpiSpaceBefore);
    const TLMStyleTemplate* normal = templates.GetNormalStyleTemplate();
    TParaInfos& paras = F.Style->GetParaStyles();
    TParaInfo* para = paras.Add();
    para->Assign(paras.Items(0));
    para->SetSpaceAfter(5);
    TLMStyleTemplate::UpdateModifiedParaStyleProperties(normal, *para);
    OwnPara = para->GetIndex();
    TFontInfos& texts = F.Style->GetTextStyles();
    TFontInfo* text = texts.Add();
    text->Assign(texts.Items(0));
    text->SetSize(11);
    TLMStyleTemplate::UpdateModifiedTextStyleProperties(nullptr, *text, normal);
    OwnText = text->GetIndex();
    TLMEditLMData& d = F.Data();
    d.AddNL(L"abcdef", OwnText, OwnPara);
    d.AddNL(L"ghijkl", OwnText, OwnPara);
    d.AddNL(L"mnop", OwnText, OwnPara);
    F.Format();
    F.Editor->ClearUndo();
    Start = F.Lmf();
  }
  TLMEditLMData& D() { return F.Data(); }
  // Per paragraph: "o" for the paragraph style it had, "r" for the style a reset gives, "n"
  // for another.
  std::string Paras() {
    std::string s;
    for (int32_t i = 0; i < D().GetItemCount(); ++i) {
      if (!D().IsParaStart(i)) continue;
      const int32_t p = D().GetItem(i)->ParaNo;
      s += p == OwnPara ? 'o' : p == 0 ? 'r' : 'n';
    }
    return s;
  }
  // Per item: "o" for its own text size, "r" for the normal template's, "n" for another. A size
  // of the text's own outlives a new paragraph template: only a reset of the text takes it.
  std::string Sizes() {
    std::string s;
    for (int32_t i = 0; i < D().GetItemCount(); ++i) {
      const int32_t style = D().GetActualStyle(D().GetItem(i));
      const int32_t size = F.Style->GetTextStyles().Items(style)->GetSize();
      s += size == 11 ? 'o' : size == 10 ? 'r' : 'n';
    }
    return s;
  }

  TEditFixture F;
  int32_t OwnPara = -1, OwnText = -1;
  std::string Start;
};

enum TSel { Caret, Inside, Whole, Across };

void Select(TLMEditLMData& d, TSel Sel) {
  switch (Sel) {
    case Caret:
      d.SetCaretToItemPos(0, 3);
      break;
    case Inside:
      d.SetSelectionBounds(0, 2, 0, 4);
      break;
    case Whole:
      d.SetSelectionBounds(0, 1, 0, 7);
      break;
    case Across:
      d.SetSelectionBounds(0, 4, 1, 3);
      break;
  }
}

// The gallery's command: a paragraph template that is not the normal one, a caret, or a
// selection of several or whole paragraphs go to the paragraphs; a text template and any
// selection inside one paragraph go to the selected text; the normal template there resets the
// text to its paragraph's templates; the reset (-1) of a selection goes to both.
TEST(StyleTemplateCommands, TheGalleryCommandsDecisionTable) {
  const struct {
    const char* Name;
    int32_t Template;
    TSel Sel;
    const char* Text;   // items after the command
    const char* Paras;  // see TTemplateDoc
    const char* Sizes;
  } cases[] = {
      {"reset, caret", -1, Caret, "abcdef|ghijkl|mnop", "roo", "ooo"},
      {"reset, inside", -1, Inside, "a/bc/def|ghijkl|mnop", "ooo", "orooo"},
      {"reset, whole paragraph", -1, Whole, "abcdef|ghijkl|mnop", "roo", "roo"},
      {"reset, across", -1, Across, "abc/def|gh/ijkl|mnop", "rro", "orroo"},
      {"normal, caret", 0, Caret, "abcdef|ghijkl|mnop", "roo", "ooo"},
      {"normal, inside", 0, Inside, "a/bc/def|ghijkl|mnop", "ooo", "orooo"},
      {"normal, across", 0, Across, "abcdef|ghijkl|mnop", "rro", "ooo"},
      {"heading, caret", 1, Caret, "abcdef|ghijkl|mnop", "noo", "ooo"},
      {"heading, inside", 1, Inside, "a/bc/def|ghijkl|mnop", "ooo", "onooo"},
      {"heading, whole paragraph", 1, Whole, "abcdef|ghijkl|mnop", "noo", "ooo"},
      {"heading, across", 1, Across, "abcdef|ghijkl|mnop", "nno", "ooo"},
      {"paragraphs only, inside", 3, Inside, "abcdef|ghijkl|mnop", "noo", "ooo"},
      {"text only, caret", 2, Caret, "abcdef|ghijkl|mnop", "ooo", "ooo"},
      {"text only, inside", 2, Inside, "a/bc/def|ghijkl|mnop", "ooo", "onooo"},
      {"text only, whole paragraph", 2, Whole, "abcdef|ghijkl|mnop", "ooo", "noo"},
      {"text only, across", 2, Across, "abc/def|gh/ijkl|mnop", "ooo", "onnoo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTemplateDoc t;
    Select(t.D(), c.Sel);
    t.F.Editor->ApplyStyleTemplate(c.Template);
    EXPECT_EQ(ItemsText(t.D()), c.Text);
    EXPECT_EQ(t.Paras(), c.Paras);
    EXPECT_EQ(t.Sizes(), c.Sizes);
    t.F.ExpectPartialEqualsFull(c.Name);
    if (t.F.Lmf() != t.Start) t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
  }
}

// The paragraph and text commands: kinds that do not fit and numbers past the templates
// refuse (the normal template still resets text), and with templates off only the reset (-1)
// works, to style 0.
TEST(StyleTemplateCommands, KindsAndTemplatesOff) {
  using TCommand = std::function<void(TCustomLumetraEdit&)>;
  const struct {
    const char* Name;
    bool Templates;
    TCommand Command;
    const char* Text;  // nullptr: nothing changes, nothing is recorded
    const char* Paras;
    const char* Sizes;
  } cases[] = {
      {"a text template on paragraphs", true,
       [](TCustomLumetraEdit& e) { e.ApplyParaStyleTemplate(2, true, true); }, nullptr, nullptr,
       nullptr},
      {"a paragraph template on text", true,
       [](TCustomLumetraEdit& e) { e.ApplyTextStyleTemplate(3, true, true); }, nullptr, nullptr,
       nullptr},
      {"the normal template on text", true,
       [](TCustomLumetraEdit& e) { e.ApplyTextStyleTemplate(0, true, true); },
       "a/bc/def|ghijkl|mnop", "ooo", "orooo"},
      {"a paragraph and text template on paragraphs", true,
       [](TCustomLumetraEdit& e) { e.ApplyParaStyleTemplate(1, true, true); }, "abcdef|ghijkl|mnop",
       "noo", "ooo"},
      {"a paragraph and text template on text", true,
       [](TCustomLumetraEdit& e) { e.ApplyTextStyleTemplate(1, true, true); },
       "a/bc/def|ghijkl|mnop", "ooo", "onooo"},
      // Without the reset the text keeps the size it has beyond its templates.
      {"a paragraph and text template on text, kept formatting", true,
       [](TCustomLumetraEdit& e) { e.ApplyTextStyleTemplate(1, false, true); },
       "a/bc/def|ghijkl|mnop", "ooo", "ooooo"},
      {"a number past the templates on paragraphs", true,
       [](TCustomLumetraEdit& e) { e.ApplyParaStyleTemplate(4, true, true); }, nullptr, nullptr,
       nullptr},
      {"a number past the templates on text", true,
       [](TCustomLumetraEdit& e) { e.ApplyTextStyleTemplate(2147483647, false, true); }, nullptr,
       nullptr, nullptr},
      {"a number past the templates from the gallery", true,
       [](TCustomLumetraEdit& e) { e.ApplyStyleTemplate(4, true); }, nullptr, nullptr, nullptr},
      {"off: a template on paragraphs", false,
       [](TCustomLumetraEdit& e) { e.ApplyParaStyleTemplate(1, true, true); }, nullptr, nullptr,
       nullptr},
      {"off: a template on text", false,
       [](TCustomLumetraEdit& e) { e.ApplyTextStyleTemplate(2, true, true); }, nullptr, nullptr,
       nullptr},
      {"off: a template from the gallery", false,
       [](TCustomLumetraEdit& e) { e.ApplyStyleTemplate(1, true); }, nullptr, nullptr, nullptr},
      {"off: the reset of paragraphs", false,
       [](TCustomLumetraEdit& e) { e.ApplyParaStyleTemplate(-1, false, true); },
       "abcdef|ghijkl|mnop", "roo", "ooo"},
      {"off: the reset of text", false,
       [](TCustomLumetraEdit& e) { e.ApplyTextStyleTemplate(-1, true, true); },
       "a/bc/def|ghijkl|mnop", "ooo", "orooo"},
      {"off: the reset from the gallery", false,
       [](TCustomLumetraEdit& e) { e.ApplyStyleTemplate(-1, true); }, "a/bc/def|ghijkl|mnop", "ooo",
       "orooo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTemplateDoc t;
    if (!c.Templates) {
      t.F.Editor->SetUseStyleTemplates(false);
      t.F.Format();
      t.Start = t.F.Lmf();
    }
    Select(t.D(), Inside);
    c.Command(*t.F.Editor);
    if (!c.Text) {
      EXPECT_EQ(t.F.Lmf(), t.Start);
      EXPECT_EQ(t.D().UndoList->Count(), 0);
      continue;
    }
    EXPECT_EQ(ItemsText(t.D()), c.Text);
    EXPECT_EQ(t.Paras(), c.Paras);
    EXPECT_EQ(t.Sizes(), c.Sizes);
    t.F.ExpectPartialEqualsFull(c.Name);
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
  }
}

// A cell's editor: the templates belong to the document, so the cell's editor, which shares the
// sheet, refuses to replace them; the current styles' events carry the document's editor.
TEST(StyleTemplateCommands, ACellsEditor) {
  TEditFixture f;
  f.UseTemplates();
  TLMEditLMData& d = f.Data();
  d.AddNL(L"Before", 0, 0);
  auto* table = new TLMTableItemInfo(1, 2, &d);
  TLMTableOptions options = table->GetOptions();
  options.Include(lmtoEditing);
  table->SetOptions(options);
  for (int32_t c = 0; c < 2; ++c) {
    table->GetCells(0, c)->Clear();
    table->GetCells(0, c)->AddNL(L"cell text", 0, 0);
  }
  d.AddItem(L"", table);
  d.AddNL(L"After", 0, 0);
  f.Format();
  f.Editor->ClearUndo();
  table->EditCell(0, 0);
  int32_t row = -1, col = -1;
  auto* cell = dynamic_cast<TLMTableInplaceEdit*>(table->GetEditedCell(row, col));
  ASSERT_NE(cell, nullptr);
  const std::string start = f.Lmf();

  TLMStyleTemplateCollection other(nullptr);
  other.AssignStyleTemplates(f.Style->GetStyleTemplates(), true);
  other.Items(1)->GetParaStyle()->SetSpaceBefore(30);
  cell->ChangeStyleTemplates(other);
  EXPECT_EQ(f.Style->GetStyleTemplates().Items(1)->GetParaStyle()->GetSpaceBefore(), 12);
  EXPECT_EQ(f.Lmf(), start);
  EXPECT_EQ(d.UndoList->Count(), 0);
  EXPECT_EQ(cell->EditData().UndoList->Count(), 0);

  std::vector<TObject*> senders;
  const auto record = [&senders](TObject* Sender) { senders.push_back(Sender); };
  f.Editor->RegisterCurTextStyleChangeHandler(f.Editor.get(), record);
  f.Editor->RegisterCurParaStyleChangeHandler(f.Editor.get(), record);
  cell->OnCurTextStyleChanged = record;
  cell->EditData().SetSelectionBounds(0, 1, 0, 5);
  f.Editor->ApplyTextStyle(1);  // forwarded to the cell's editor
  cell->SetCurParaStyleNo(1);
  ASSERT_EQ(senders.size(), 3u);
  for (TObject* sender : senders) EXPECT_EQ(sender, f.Editor.get());
  EXPECT_EQ(cell->EditData().GetItem(0)->StyleNo, 1);
  f.Editor->UnregisterCurTextStyleChangeHandler(f.Editor.get());
  f.Editor->UnregisterCurParaStyleChangeHandler(f.Editor.get());
  // The cell's editor, closed as the fixture goes, raises it once more: senders is gone by then.
  cell->OnCurTextStyleChanged = nullptr;
}

}  // namespace
}  // namespace lectara::edittest
