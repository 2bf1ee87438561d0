// Enter and Shift+Enter through the editor's key messages: the items and the caret they leave,
// the refusals, one undo group that gives the LMF back; the styles a new paragraph takes; the
// page-break command's uses of Enter; and a flood of Enter keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "EditScript.h"
#include "common/KeyInput.h"
#include "document/LMMarkerItem.h"
#include "styles/LMStyle.Templates.h"

namespace lectara::edittest {
namespace {

using test::PressKey;
using test::TKeyMods;

constexpr TKeyMods Plain{}, Shift{false, true, false};

// Text styles past the script's three: 3 may not start a paragraph, 4 may not be changed, 5
// is followed by style 1. Paragraph styles: 3 read-only, 4 followed by style 1, 5 wants no
// Enter.
void PrepareEnterSheet(TEditFixture& F) {
  F.ProtectStyles(TLMProtectOptions{lmprParaStartProtect});
  TFontInfos& text = F.Style->GetTextStyles();
  while (text.Count() < 6) text.Add();
  text.Items(5)->SetNextStyleNo(1);
  TParaInfos& paras = F.Style->GetParaStyles();
  while (paras.Count() < 6) paras.Add();
  paras.Items(4)->SetNextParaNo(1);
  TLMParaOptions refuse = paras.Items(5)->GetOptions();
  refuse.Include(lmpaoDoNotWantReturns);
  paras.Items(5)->SetOptions(refuse);
}

// The items: "|" starts a paragraph, "/" a line inside one, "+" goes on the line; "M" a list
// marker, "P" a picture.
std::string Structure(TLMEditLMData& d) {
  std::string s;
  for (int32_t i = 0; i < d.GetItemCount(); ++i) {
    TCustomLMItemInfo* item = d.GetItem(i);
    if (i > 0) s += item->GetSameAsPrev() ? "+" : item->GetBR() ? "/" : "|";
    if (item->StyleNo == TLMMarkerItemInfo::MarkerStyleNo)
      s += "M";
    else if (item->StyleNo == -3)
      s += "P";
    else if (item->StyleNo < 0)
      s += "<" + std::to_string(item->StyleNo) + ">";
    else
      for (wchar_t c : d.GetItemText(i)) s += static_cast<char>(c);
  }
  return s;
}

void AddMarker(TLMEditLMData& d) { d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false)); }

int32_t Counter(TLMEditLMData& d, int32_t ItemNo) {
  return static_cast<TLMMarkerItemInfo*>(d.GetItem(ItemNo))->Counter;
}

// A paragraph of style 1 whose second item, Second, holds style 0 (as damaged files give
// them), two lines after line breaks, then a last paragraph.
void ParaOfTwoStyles(TLMEditLMData& d, const wchar_t* Second) {
  d.AddNL(L"abc", 0, 1);
  d.AddNL(Second, 1, -1);
  d.GetItem(1)->ParaNo = 0;
  for (const wchar_t* line : {L"ghi", L"mno"}) {
    d.AddNL(line, 0, 0);
    d.GetItem(d.GetItemCount() - 1)->SetBR(true);
  }
  d.AddNL(L"jkl", 0, 0);
}

struct TEnterRow {
  const char* Name;
  std::function<void(TLMEditLMData&)> Build;
  int32_t Item, Offs;  // the caret
  TKeyMods Mods;
  const char* After;  // nullptr: refused, nothing changes and no undo group stays
  int32_t CaretItem, CaretOffs;
  std::function<void(TEditFixture&)> Check;
  TLMEditorOptions Options = LMDefaultEditorOptions;
};

void RunEnterRow(const TEnterRow& r) {
  SCOPED_TRACE(r.Name);
  TEditFixture f;
  PrepareEnterSheet(f);
  f.Editor->SetEditorOptions(r.Options);
  TLMEditLMData& d = f.Data();
  r.Build(d);
  f.Format();
  d.SetCaretToItemPos(r.Item, r.Offs);
  const std::string start = f.Lmf();
  const std::string before = Structure(d);
  PressKey(f.Editor->GetHandle(), VK_RETURN, r.Mods);
  if (!r.After) {
    EXPECT_EQ(Structure(d), before);
    EXPECT_EQ(f.Lmf(), start);
    EXPECT_EQ(d.UndoList->Count(), 0);
    EXPECT_FALSE(f.Editor->Modified);
    return;
  }
  EXPECT_EQ(Structure(d), r.After);
  EXPECT_EQ(d.GetCurItemNo(), r.CaretItem);
  EXPECT_EQ(d.GetOffsetInCurItem(), r.CaretOffs);
  EXPECT_TRUE(f.Editor->Modified);
  if (r.Check) r.Check(f);
  EXPECT_EQ(d.UndoList->Count(), 1);
  if (d.UndoList->Count() > 0) {
    EXPECT_EQ(d.UndoList->Last()->UndoType, lmutMiscTyping);
  }
  f.ExpectPartialEqualsFull(r.Name);
  f.ExpectOneGroupUndoneAndRedone(start, r.Name);
}

TEST(Enter, Cases) {
  const TEnterRow rows[] = {
      {"at the end of the last paragraph: the next styles",
       [](TLMEditLMData& d) { d.AddNL(L"Title", 5, 4); }, 0, 6, Plain, "Title|", 1, 1,
       [](TEditFixture& f) {
         TLMEditLMData& d = f.Data();
         EXPECT_EQ(d.GetItem(1)->StyleNo, 1);
         EXPECT_EQ(d.GetItem(1)->ParaNo, 1);
         EXPECT_EQ(d.FCurTextStyleNo, 1);
         EXPECT_EQ(d.FCurParaStyleNo, 1);
       }},
      {"inside a six-character item after three",
       [](TLMEditLMData& d) { d.AddNLWTag(L"abcdef", 0, 2, L"the tag"); }, 0, 4, Plain,
       "abc|def", 1, 1,
       [](TEditFixture& f) {
         TLMEditLMData& d = f.Data();
         EXPECT_EQ(d.GetItem(1)->StyleNo, 0);
         EXPECT_EQ(d.GetItem(1)->ParaNo, 2);
         EXPECT_EQ(d.GetItemTag(1), L"the tag");
         EXPECT_EQ(d.GetItemTag(0), L"the tag");
       }},
      {"at a paragraph start: an empty paragraph before, the checkpoint on it",
       [](TLMEditLMData& d) {
         d.AddNL(L"abc", 0, 0);
         d.AddNamedCheckpointExTag(L"here", false, L"");
         d.AddNL(L"def", 1, 1);
       },
       1, 1, Plain, "abc||def", 2, 1,
       [](TEditFixture& f) {
         TLMEditLMData& d = f.Data();
         ASSERT_NE(d.GetItem(1)->GetCheckpoint(), nullptr);
         EXPECT_EQ(d.GetItem(1)->GetCheckpoint()->Name, L"here");
         EXPECT_EQ(d.GetItem(2)->GetCheckpoint(), nullptr);
         EXPECT_EQ(d.GetItem(1)->ParaNo, 1);
       }},
      {"inside a list paragraph: the marker copied, numbers after it renewed",
       [](TLMEditLMData& d) {
         AddMarker(d);
         d.AddNL(L"abcd", 0, -1);
         AddMarker(d);
         d.AddNL(L"ef", 0, -1);
       },
       1, 3, Plain, "M+ab|M+cd|M+ef", 3, 1,
       [](TEditFixture& f) {
         EXPECT_EQ(Counter(f.Data(), 0), 1);
         EXPECT_EQ(Counter(f.Data(), 2), 2);
         EXPECT_EQ(Counter(f.Data(), 4), 3);
       }},
      {"at the end of a list paragraph: a new list item",
       [](TLMEditLMData& d) {
         AddMarker(d);
         d.AddNL(L"ab", 0, -1);
       },
       1, 3, Plain, "M+ab|M+", 3, 1,
       [](TEditFixture& f) { EXPECT_EQ(Counter(f.Data(), 2), 2); }},
      {"at the start of a list paragraph: an empty list item before",
       [](TLMEditLMData& d) {
         AddMarker(d);
         d.AddNL(L"ab", 0, -1);
       },
       1, 1, Plain, "M+|M+ab", 3, 1, nullptr},
      {"an empty list item: the marker goes, then an empty paragraph follows",
       [](TLMEditLMData& d) {
         AddMarker(d);
         d.AddNL(L"a", 0, -1);
         AddMarker(d);
         d.AddNL(L"", 0, -1);
       },
       3, 1, Plain, "M+a||", 3, 1, nullptr},
      {"an empty list item inside a list: the items after it are numbered again",
       [](TLMEditLMData& d) {
         AddMarker(d);
         d.AddNL(L"a", 0, -1);
         AddMarker(d);
         d.AddNL(L"", 0, -1);
         AddMarker(d);
         d.AddNL(L"b", 0, -1);
       },
       3, 1, Plain, "M+a|||M+b", 3, 1,
       [](TEditFixture& f) {
         EXPECT_EQ(Counter(f.Data(), 0), 1);
         EXPECT_EQ(Counter(f.Data(), 4), 2);
       }},
      {"Shift+Enter inside an item: a line break",
       [](TLMEditLMData& d) { d.AddNL(L"abcdef", 0, 0); }, 0, 4, Shift, "abc/def", 1, 1,
       nullptr},
      {"between a picture and text: the text starts a paragraph",
       [](TLMEditLMData& d) {
         d.AddPictureExTag("p", SmallPicture(20, 10), 0, lmvaBaseline, L"");
         d.AddNL(L"abc", 0, -1);
       },
       0, 1, Plain, "P|abc", 1, 1, nullptr},
      {"Shift+Enter at a paragraph start: an empty first line",
       [](TLMEditLMData& d) {
         d.AddNL(L"first", 0, 0);
         d.AddNL(L"abc", 0, 1);
       },
       1, 1, Shift, "first|/abc", 2, 1,
       [](TEditFixture& f) {
         EXPECT_EQ(f.Data().GetItem(1)->ParaNo, 1);
         EXPECT_EQ(f.Data().GetItem(2)->ParaNo, 1);
       }},
      {"Shift+Enter at the end of a line",
       [](TLMEditLMData& d) { d.AddNL(L"abc", 0, 0); }, 0, 4, Shift, "abc/", 1, 1, nullptr},
      {"a read-only paragraph: inside refused",
       [](TLMEditLMData& d) { d.AddNL(L"abcdef", 0, 3); }, 0, 4, Plain, nullptr, 0, 0, nullptr},
      {"a read-only paragraph: at its start",
       [](TLMEditLMData& d) { d.AddNL(L"abcdef", 0, 3); }, 0, 1, Plain, "|abcdef", 1, 1,
       [](TEditFixture& f) { EXPECT_EQ(f.Data().GetItem(0)->ParaNo, 0); }},
      {"a read-only paragraph: at its end",
       [](TLMEditLMData& d) { d.AddNL(L"abcdef", 0, 3); }, 0, 7, Plain, "abcdef|", 1, 1,
       [](TEditFixture& f) { EXPECT_EQ(f.Data().GetItem(1)->ParaNo, 0); }},
      {"a read-only paragraph: Shift+Enter refused",
       [](TLMEditLMData& d) { d.AddNL(L"abcdef", 0, 3); }, 0, 7, Shift, nullptr, 0, 0, nullptr},
      {"a paragraph that wants no Enter",
       [](TLMEditLMData& d) { d.AddNL(L"abc", 0, 5); }, 0, 4, Plain, nullptr, 0, 0, nullptr},
      {"a paragraph that wants no Enter: Shift+Enter",
       [](TLMEditLMData& d) { d.AddNL(L"abc", 0, 5); }, 0, 2, Shift, nullptr, 0, 0, nullptr},
      {"text that may not start a paragraph",
       [](TLMEditLMData& d) { d.AddNL(L"abcdef", 3, 0); }, 0, 4, Plain, nullptr, 0, 0, nullptr},
      {"text that may not change: inside refused",
       [](TLMEditLMData& d) { d.AddNL(L"abcdef", 4, 0); }, 0, 4, Plain, nullptr, 0, 0, nullptr},
      {"text that may not change: after it a new paragraph in style 0",
       [](TLMEditLMData& d) { d.AddNL(L"abc", 4, 0); }, 0, 4, Plain, "abc|", 1, 1,
       [](TEditFixture& f) { EXPECT_EQ(f.Data().GetItem(1)->StyleNo, 0); }},
      {"the editor wants no Enter", [](TLMEditLMData& d) { d.AddNL(L"abc", 0, 0); }, 0, 2, Plain,
       nullptr, 0, 0, nullptr, TLMEditorOptions{lmoDoNotWantReturns}},
      {"the editor wants no Shift+Enter", [](TLMEditLMData& d) { d.AddNL(L"abc", 0, 0); }, 0, 2,
       Shift, nullptr, 0, 0, nullptr, TLMEditorOptions{lmoDoNotWantShiftReturns}},
      {"the editor wants no Shift+Enter, but Enter", [](TLMEditLMData& d) { d.AddNL(L"abc", 0, 0); },
       0, 2, Plain, "a|bc", 1, 1, nullptr, TLMEditorOptions{lmoDoNotWantShiftReturns}},
      // The new paragraph's lines after its line breaks take its style.
      {"before an item of another paragraph style, line breaks after it",
       [](TLMEditLMData& d) { ParaOfTwoStyles(d, L"def"); }, 1, 1, Plain, "abc|def/ghi/mno|jkl",
       1, 1, nullptr},
      {"inside it", [](TLMEditLMData& d) { ParaOfTwoStyles(d, L"defg"); }, 1, 3, Plain,
       "abc+de|fg/ghi/mno|jkl", 2, 1, nullptr},
  };
  for (const TEnterRow& r : rows) RunEnterRow(r);
}

// A picture too wide for the rest of the line starts a screen line without starting a line
// of the document: Enter before it breaks there.
TEST(Enter, BeforeAnItemAWrapPutAtALineStart) {
  const auto build = [](TLMEditLMData& d) {
    d.AddNL(L"text", 0, 0);
    d.AddPictureExTag("p", SmallPicture(330, 10), -1, lmvaBaseline, L"");
  };
  {
    TEditFixture f;
    build(f.Data());
    f.Format();
    f.Data().SetCaretToItemPos(1, 0);
    ASSERT_TRUE(f.Data().DrawItems->Get(f.Data().GetItem(1)->DrawItemNo)->FromNewLine);
    ASSERT_EQ(f.Data().CaretOffs, 0);
    ASSERT_FALSE(f.Data().IsCaretAtLineStart(false));
  }
  RunEnterRow({"Enter", build, 1, 0, Plain, "text|P", 1, 0, nullptr});
  RunEnterRow({"Shift+Enter", build, 1, 0, Shift, "text/P", 1, 0, nullptr});
}

TEST(Enter, NextStylesWithoutTemplates) {
  TEditFixture f;
  PrepareEnterSheet(f);
  TLMEditLMData& d = f.Data();
  EXPECT_EQ(d.GetNextParaNo(4), 1);  // its NextParaNo
  EXPECT_EQ(d.GetNextParaNo(1), 1);  // none: the same
  EXPECT_EQ(d.GetNextParaNo(3), 0);  // read-only: style 0
  d.SetCurTextStyleNo(5);
  EXPECT_EQ(d.GetNextStyleNo(5, 0, true), 1);   // its NextStyleNo
  EXPECT_EQ(d.GetNextStyleNo(-1, 0, true), 1);  // the current style's
  EXPECT_EQ(d.GetNextStyleNo(2, 0, true), 5);   // another than the current: the current
  d.SetCurTextStyleNo(0);
  EXPECT_EQ(d.GetNextStyleNo(0, 0, true), 0);  // none: the current
}

// Enter at the end of a paragraph whose styles name the next ones: the application hears of
// both changed current styles once each, as the editor holds them when it hears.
TEST(Enter, TheNextStylesAreToldToTheApplication) {
  TEditFixture f;
  PrepareEnterSheet(f);
  TLMEditLMData& d = f.Data();
  d.AddNL(L"abc", 5, 4);
  f.Format();
  d.SetCaretToItemPos(0, 4);
  ASSERT_EQ(f.Editor->GetCurTextStyleNo(), 5);
  ASSERT_EQ(f.Editor->GetCurParaStyleNo(), 4);
  std::vector<int32_t> texts, paras;
  f.Editor->OnCurTextStyleChanged = [&](TObject*) { texts.push_back(f.Editor->GetCurTextStyleNo()); };
  f.Editor->OnCurParaStyleChanged = [&](TObject*) { paras.push_back(f.Editor->GetCurParaStyleNo()); };
  PressKey(f.Editor->GetHandle(), VK_RETURN, Plain);
  EXPECT_EQ(Structure(d), "abc|");
  EXPECT_EQ(texts, std::vector<int32_t>{1});
  EXPECT_EQ(paras, std::vector<int32_t>{1});
}

TEST(Enter, NextStylesWithTemplates) {
  TEditFixture f;
  PrepareEnterSheet(f);
  TLMEditLMData& d = f.Data();
  TLMStyleTemplateCollection& templates = f.Style->GetStyleTemplates();
  templates.Clear();
  TLMStyleTemplate* normal = templates.Add();
  normal->SetName(L"Normal");
  TLMStyleTemplate* heading = templates.Add();
  heading->SetName(L"heading 1");
  heading->GetParaStyle()->SetSpaceBefore(20);
  heading->ValidParaProperties.Include(lmpiSpaceBefore);
  heading->SetNextId(normal->GetId());
  TLMStyleTemplate* quote = templates.Add();
  quote->SetName(L"Quote");
  f.Editor->SetUseStyleTemplates(true);
  TParaInfos& paras = f.Style->GetParaStyles();
  TFontInfos& texts = f.Style->GetTextStyles();
  paras.Items(0)->SetStyleTemplateId(normal->GetId());
  TLMStyleTemplate::ApplyToParaStyle(heading, *paras.Items(1));
  ASSERT_EQ(paras.Items(1)->GetSpaceBefore(), 20);
  // A heading is followed by its Next template's paragraph.
  const int32_t next = d.GetNextParaNo(1);
  ASSERT_GE(next, 0);
  EXPECT_EQ(paras.Items(next)->GetStyleTemplateId(), normal->GetId());
  EXPECT_EQ(paras.Items(next)->GetSpaceBefore(), 0);
  // A template without Next: the rules without templates.
  paras.Items(2)->SetStyleTemplateId(quote->GetId());
  EXPECT_EQ(d.GetNextParaNo(2), 2);
  paras.Items(3)->SetStyleTemplateId(quote->GetId());
  EXPECT_EQ(d.GetNextParaNo(3), 0);
  // Text of a heading paragraph: on a new line it takes the Next template's paragraph part.
  texts.Items(0)->SetParaStyleTemplateId(heading->GetId());
  int32_t style = d.GetNextStyleNo(0, 1, true);
  EXPECT_EQ(texts.Items(style)->GetParaStyleTemplateId(), normal->GetId());
  // Not on a new line: the style itself, unless it is a hyperlink, which ends there.
  EXPECT_EQ(d.GetNextStyleNo(0, 1, false), 0);
  texts.Items(2)->SetParaStyleTemplateId(quote->GetId());
  style = d.GetNextStyleNo(2, 2, false);
  EXPECT_FALSE(texts.Items(style)->GetJump());
  EXPECT_EQ(texts.Items(style)->GetParaStyleTemplateId(), quote->GetId());
  // In a read-only paragraph whose template has no Next: the template of paragraph style 0.
  texts.Items(1)->SetParaStyleTemplateId(quote->GetId());
  style = d.GetNextStyleNo(1, 3, true);
  EXPECT_EQ(texts.Items(style)->GetParaStyleTemplateId(), normal->GetId());
}

// The page-break command makes its paragraph with Enter where it has none.
TEST(Enter, PageBreakCommand) {
  const struct {
    const char* Name;
    std::function<void(TLMEditLMData&)> Build;
    int32_t Item, Offs;
    const char* After;
    std::vector<int32_t> Breaks;  // the items with a page break before them
  } rows[] = {
      {"inside a paragraph: split, the break before the second half",
       [](TLMEditLMData& d) { d.AddNL(L"abcdef", 0, 0); }, 0, 4, "abc|def", {1}},
      {"at the very start of the document: an empty paragraph before the break",
       [](TLMEditLMData& d) {
         d.AddNL(L"abc", 0, 0);
         d.AddNL(L"def", 0, 0);
       },
       0, 1, "|abc|def", {1}},
      {"at a paragraph that already starts a page: an empty page",
       [](TLMEditLMData& d) {
         d.AddNL(L"abc", 0, 0);
         d.AddNL(L"def", 0, 0);
         d.GetItem(1)->SetPageBreakBefore(true);
       },
       1, 1, "abc||def", {1, 2}},
      {"at the start of a list paragraph that starts the document",
       [](TLMEditLMData& d) {
         AddMarker(d);
         d.AddNL(L"ab", 0, -1);
       },
       1, 1, "M+|M+ab", {2}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    r.Build(d);
    f.Format();
    d.SetCaretToItemPos(r.Item, r.Offs);
    const std::string start = f.Lmf();
    d.InsertPageBreak();
    EXPECT_EQ(Structure(d), r.After);
    std::vector<int32_t> breaks;
    for (int32_t i = 0; i < d.GetItemCount(); ++i)
      if (d.GetItem(i)->GetPageBreakBefore()) breaks.push_back(i);
    EXPECT_EQ(breaks, r.Breaks);
    if (d.UndoList->Count() > 0) {
      EXPECT_EQ(d.UndoList->Last()->UndoType, lmutInsertPageBreak);
    }
    f.ExpectPartialEqualsFull(r.Name);
    f.ExpectOneGroupUndoneAndRedone(start, r.Name);
  }
}

// Held down: every Enter one group; Ctrl+Z as often gives the start back. LECTARA_ENTER_FLOOD
// sets the number of keys (10,000 makes the long form, about two minutes).
TEST(Enter, AFloodOfEnterKeys) {
  const char* env = std::getenv("LECTARA_ENTER_FLOOD");
  const int32_t keys = env && *env ? std::atoi(env) : 300;
  TEditFixture f(200, 60);
  // Hidden: a shown window's scroll bar and painting would take most of the time.
  f.Editor->SetVisible(false);
  TLMEditLMData& d = f.Data();
  d.AddNL(L"one line of text", 0, 0);
  d.AddNL(L"and another", 0, 0);
  f.Format();
  d.SetCaretToItemPos(0, 5);
  const std::string start = f.Lmf();
  const HWND h = f.Editor->GetHandle();
  for (int32_t i = 0; i < keys; ++i) {
    PressKey(h, VK_RETURN, i % 3 == 2 ? Shift : Plain);
    ASSERT_EQ(d.UndoList->Count(), i + 1) << "key " << i;
  }
  EXPECT_EQ(d.GetItemCount(), 2 + keys);
  f.ExpectPartialEqualsFull("after the flood");
  for (int32_t i = 0; i < keys; ++i) PressKey(h, 'Z', {true, false, false});
  EXPECT_EQ(d.UndoList->Count(), 0);
  EXPECT_EQ(f.Lmf(), start);
}

}  // namespace
}  // namespace lectara::edittest
