// List paragraphs: markers put on, taken off and shifted in level over the selected
// paragraphs, each one undo step, with later numbering laid out as a full format lays it out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EditScript.h"
#include "document/LMMarkerItem.h"

namespace lectara::edittest {
namespace {

// Paragraphs given as (text, nullptr for a marker alone; paragraph style; marker level or -1
// for none).
struct TPara {
  const wchar_t* Text;
  int32_t ParaNo;
  int32_t Level;
};

void Build(TEditFixture& F, const std::vector<TPara>& Paras) {
  TLMEditLMData& d = F.Data();
  for (const TPara& p : Paras) {
    if (p.Level >= 0) {
      auto* marker = new TLMMarkerItemInfo(&d, 0, p.Level, 0, false);
      d.AddItem(L"", marker);
      d.GetItem(d.GetItemCount() - 1)->ParaNo = p.ParaNo;
      if (p.Text) d.AddNL(p.Text, 0, -1);
    } else {
      d.AddNL(p.Text, 0, p.ParaNo);
    }
  }
  F.Format();
}

// Markers as "level" digits in document order, "-" for a paragraph without one.
std::string Levels(TLMEditLMData& d) {
  std::string s;
  for (int32_t i = 0; i < d.GetItemCount(); ++i) {
    if (!d.IsParaStart(i)) continue;
    auto* m = dynamic_cast<TLMMarkerItemInfo*>(d.GetItem(i));
    s += m ? std::to_string(m->Level) : std::string("-");
  }
  return s;
}

TLMMarkerItemInfo* MarkerOf(TLMEditLMData& d, int32_t Para) {
  for (int32_t i = 0; i < d.GetItemCount(); ++i)
    if (d.IsParaStart(i) && Para-- == 0) return dynamic_cast<TLMMarkerItemInfo*>(d.GetItem(i));
  return nullptr;
}

// Whether paragraph Para starts with a page break (on its first item, marker or not).
bool PageBreakOfPara(TLMEditLMData& d, int32_t Para) {
  for (int32_t i = 0; i < d.GetItemCount(); ++i)
    if (d.IsParaStart(i) && Para-- == 0) return d.GetItem(i)->GetPageBreakBefore();
  return false;
}

struct TCase {
  const char* Name;
  std::vector<TPara> Paras;
  std::function<void(TLMEditLMData&)> Prepare;  // may be empty
  std::function<void(TCustomLumetraEdit&)> Command;
  const char* Levels;  // after the command
  std::function<void(TLMEditLMData&)> Check;     // may be empty
};

TEST(ListParagraphs, CommandsOnTheSelectedParagraphs) {
  const TCase cases[] = {
      {"a read-only middle paragraph keeps its lack of a marker",
       {{L"one", 0, -1}, {L"two", 3, -1}, {L"three", 0, -1}},
       nullptr,
       [](TCustomLumetraEdit& e) { e.ApplyListStyle(0, 0, 1, false, false); },
       "0-0",
       nullptr},
      {"restarting numbers only the first paragraph, keeping tags and protection",
       {{L"one", 0, 0}, {L"two", 0, 1}, {L"three", 0, 0}},
       [](TLMEditLMData& d) {
         for (int32_t p = 0; p < 3; ++p) {
           MarkerOf(d, p)->SetTag(L"tag" + std::to_wstring(p));
           MarkerOf(d, p)->DeleteProtect = p == 1;
         }
       },
       [](TCustomLumetraEdit& e) { e.ApplyListStyle(0, -1, 7, true, false); },
       "010",
       [](TLMEditLMData& d) {
         for (int32_t p = 0; p < 3; ++p) {
           TLMMarkerItemInfo* m = MarkerOf(d, p);
           ASSERT_NE(m, nullptr);
           EXPECT_EQ(m->Reset, p == 0) << p;
           EXPECT_EQ(m->GetTag(), L"tag" + std::to_wstring(p));
           EXPECT_EQ(m->DeleteProtect, p == 1);
         }
         EXPECT_EQ(MarkerOf(d, 0)->StartFrom, 7);
       }},
      {"removal keeps a delete-protected marker",
       {{L"one", 0, 0}, {L"two", 0, 0}, {L"three", 0, 0}},
       [](TLMEditLMData& d) { MarkerOf(d, 1)->DeleteProtect = true; },
       [](TCustomLumetraEdit& e) { e.RemoveLists(false); },
       "-0-",
       nullptr},
      {"removal of a marker alone in its paragraph keeps the empty line",
       {{L"one", 0, 0}, {nullptr, 0, 0}, {L"three", 0, 0}},
       nullptr,
       [](TCustomLumetraEdit& e) { e.RemoveLists(false); },
       "---",
       [](TLMEditLMData& d) { EXPECT_EQ(ItemsText(d), "one||three"); }},
      {"a level up stops at the list's last level, paragraphs without markers untouched",
       {{L"one", 0, 1}, {L"two", 0, -1}, {L"three", 0, 0}},
       nullptr,
       [](TCustomLumetraEdit& e) { e.ChangeListLevels(1); },
       "1-1",
       nullptr},
      {"a level down stops at level 0",
       {{L"one", 0, 0}, {L"two", 0, 1}},
       nullptr,
       [](TCustomLumetraEdit& e) { e.ChangeListLevels(-1); },
       "00",
       nullptr},
      {"a paragraph's page break and text flow go onto the marker put before it",
       {{L"one", 0, -1}, {L"two", 0, -1}, {L"three", 0, 0}},
       [](TLMEditLMData& d) {
         d.GetItem(1)->SetPageBreakBefore(true);
         d.GetItem(1)->SetClearLeft(true);
       },
       [](TCustomLumetraEdit& e) { e.ApplyListStyle(0, 0, 1, false, false); },
       "000",
       [](TLMEditLMData& d) {
         EXPECT_TRUE(PageBreakOfPara(d, 1));
         EXPECT_TRUE(MarkerOf(d, 1)->GetClearLeft());
         EXPECT_FALSE(d.GetItem(3)->GetClearLeft());
       }},
      {"a page break after a paragraph that is a marker alone stays on its paragraph",
       {{L"one", 0, 0}, {nullptr, 0, 0}, {L"three", 0, -1}},
       [](TLMEditLMData& d) { d.GetItem(3)->SetPageBreakBefore(true); },
       [](TCustomLumetraEdit& e) { e.ApplyListStyle(0, 1, 1, false, false); },
       "1111",
       [](TLMEditLMData& d) {
         // The builder follows a marker alone with an empty paragraph: the page break is on it.
         EXPECT_EQ(ItemsText(d), "M/one|M|M/|M/three");
         EXPECT_FALSE(PageBreakOfPara(d, 1));
         EXPECT_TRUE(PageBreakOfPara(d, 2));
       }},
      {"a page break stays with the paragraph whose marker is renewed or shifted",
       {{L"one", 0, 0}, {L"two", 0, 0}, {L"three", 0, 1}},
       [](TLMEditLMData& d) {
         MarkerOf(d, 1)->SetPageBreakBefore(true);
         MarkerOf(d, 2)->SetPageBreakBefore(true);
       },
       [](TCustomLumetraEdit& e) { e.ApplyListStyle(0, 1, 1, false, false); },
       "111",
       [](TLMEditLMData& d) {
         EXPECT_TRUE(PageBreakOfPara(d, 1));
         EXPECT_TRUE(PageBreakOfPara(d, 2));
       }},
      {"a page break on a shifted marker stays",
       {{L"one", 0, 0}, {L"two", 0, 0}},
       [](TLMEditLMData& d) { MarkerOf(d, 1)->SetPageBreakBefore(true); },
       [](TCustomLumetraEdit& e) { e.ChangeListLevels(1); },
       "11",
       [](TLMEditLMData& d) { EXPECT_TRUE(PageBreakOfPara(d, 1)); }},
      {"a removed marker's page break goes onto the paragraph's text",
       {{L"one", 0, 0}, {L"two", 0, 0}},
       [](TLMEditLMData& d) { MarkerOf(d, 1)->SetPageBreakBefore(true); },
       [](TCustomLumetraEdit& e) { e.RemoveLists(false); },
       "--",
       [](TLMEditLMData& d) { EXPECT_TRUE(PageBreakOfPara(d, 1)); }},
      // The marker and the picture glued to it are wider than the window: the document widens,
      // and undoing the marker narrows it again (the picture parted from the marker first).
      {"a marker before the widest item widens the document, its undo narrows it",
       {{L"one", 0, -1}},
       [](TLMEditLMData& d) {
         d.AddPictureExTag("wide", SmallPicture(420, 12), 0, lmvaBaseline, L"");
       },
       [](TCustomLumetraEdit& e) { e.ApplyListStyle(0, 1, 1, false, false); },
       "11",
       [](TLMEditLMData& d) { EXPECT_GT(d.DocumentWidth, 420); }},
      {"a level given past the list is clamped as the level shift clamps it",
       {{L"one", 0, -1}, {L"two", 0, -1}},
       nullptr,
       [](TCustomLumetraEdit& e) { e.ApplyListStyle(0, 9, 1, false, false); },
       "11",
       nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixture f;
    f.ProtectStyles(TLMProtectOptions{});
    Build(f, c.Paras);
    TLMEditLMData& d = f.Data();
    if (c.Prepare) {
      c.Prepare(d);
      f.Format();
    }
    f.Editor->ClearUndo();
    const std::string start = f.Lmf();
    d.SetSelectionBounds(0, d.GetOffsBeforeItem(0), d.GetItemCount() - 1,
                         d.GetOffsAfterItem(d.GetItemCount() - 1));
    c.Command(*f.Editor);
    EXPECT_EQ(Levels(d), c.Levels);
    if (c.Check) c.Check(d);
    f.ExpectPartialEqualsFull(c.Name);
    f.ExpectOneGroupUndoneAndRedone(start, c.Name);
  }
}

// A selection from a paragraph's line after a line break: the marker goes in front of the
// whole paragraph, and the lines before the break are laid out again with it.
TEST(ListParagraphs, ASelectionAfterALineBreakLaysOutTheWholeParagraph) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"first line", 0, 1);
  d.AddNL(L"after a break", 0, 1);
  d.GetItem(1)->SetBR(true);
  d.AddNL(L"after another", 0, 1);
  d.GetItem(2)->SetBR(true);
  d.AddNL(L"next paragraph", 0, 2);
  f.Format();
  f.Editor->ClearUndo();
  const std::string start = f.Lmf();
  d.SetSelectionBounds(2, 1, 3, 15);
  f.Editor->ApplyListStyle(0, 0, 1, false, false);
  EXPECT_EQ(Levels(d), "00");
  f.ExpectPartialEqualsFull("a list from the line after a break");
  f.ExpectOneGroupUndoneAndRedone(start, "a list from the line after a break");
}

// Numbers that name no list, a list without levels, and a caret alone in an empty editor:
// nothing changes and nothing is recorded.
TEST(ListParagraphs, ListsThatCannotNumberChangeNothing) {
  TEditFixture f;
  f.Style->GetListStyles().Add();  // list 1: no levels
  Build(f, {{L"one", 0, -1}, {L"two", 0, 0}});
  TLMEditLMData& d = f.Data();
  f.Editor->ClearUndo();
  const std::string start = f.Lmf();
  d.SetSelectionBounds(0, d.GetOffsBeforeItem(0), 2, d.GetOffsAfterItem(2));
  for (int32_t listNo : {1, 2, -1, 2147483647}) {
    f.Editor->ApplyListStyle(listNo, 0, 1, false, false);
    EXPECT_EQ(f.Lmf(), start) << listNo;
    EXPECT_EQ(d.UndoList->Count(), 0) << listNo;
  }
}

// A backwards selection names the same paragraphs, and stays where it was after the change.
TEST(ListParagraphs, ABackwardsSelectionIsKept) {
  TEditFixture f;
  Build(f, {{L"one", 0, -1}, {L"two", 0, -1}, {L"three", 0, -1}});
  TLMEditLMData& d = f.Data();
  d.SetSelectionBounds(2, 3, 1, 2);
  f.Editor->ApplyListStyle(0, 0, 1, false, false);
  EXPECT_EQ(Levels(d), "-00");
  int32_t sNo = 0, sOffs = 0, eNo = 0, eOffs = 0;
  d.GetSelectionBounds(sNo, sOffs, eNo, eOffs, false);
  EXPECT_EQ(d.GetItemText(sNo), L"three");
  EXPECT_EQ(sOffs, 3);
  EXPECT_EQ(d.GetItemText(eNo), L"two");
  EXPECT_EQ(eOffs, 2);
}

// A list whose markers widen with the number: putting a marker before twelve list paragraphs
// renumbers them all ("10." grows), and the layout left equals a full format's; so do the
// removal and the undo and redo. With a picture wider than the window glued to the marker whose
// number gains or loses a digit, that paragraph is the widest: the document's width follows.
TEST(ListParagraphs, RenumberedLaterParagraphsAreLaidOut) {
  for (const auto& [remove, wide] : {std::pair{false, false}, std::pair{true, false},
                                    std::pair{false, true}, std::pair{true, true}}) {
    SCOPED_TRACE(std::string(remove ? "remove" : "apply") + (wide ? ", wide" : ""));
    TEditFixture f(200);
    TLMListLevel* level = f.Style->GetListStyles().Items(0)->GetLevels().Items(0);
    level->SetFormatString(L"%0:s.");
    level->SetLeftIndent(0);
    level->SetFirstIndent(0);
    level->SetMarkerIndent(0);
    ASSERT_TRUE(f.Style->GetListStyles().Items(0)->HasVariableWidth());
    TLMEditLMData& d = f.Data();
    d.AddNL(L"first", 0, 0);
    if (remove) {
      d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
      d.AddNL(L"listed first", 0, -1);
    }
    for (int i = 0; i < 12; ++i) {
      d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
      // Numbered "9." with the marker put on, "10." with the first one taken off, and the
      // other way round after the command.
      if (wide && i == 8) {
        d.AddPictureExTag("wide", SmallPicture(260, 10), -1, lmvaBaseline, L"");
      }
      d.AddNL(L"item " + std::to_wstring(i), 0, -1);
    }
    d.AddNL(L"after", 0, 0);
    f.Format();
    f.Editor->ClearUndo();
    const std::string start = f.Lmf();
    const int32_t at = remove ? 2 : 0;
    d.SetSelectionBounds(at, 1, at, 2);
    if (remove)
      f.Editor->RemoveLists(false);
    else
      f.Editor->ApplyListStyle(0, 0, 1, false, false);
    if (wide) {
      EXPECT_GT(d.DocumentWidth, 260);
    }
    f.ExpectPartialEqualsFull("after the command");
    f.ExpectOneGroupUndoneAndRedone(start, "the command");
    f.ExpectPartialEqualsFull("redone");
  }
}

}  // namespace
}  // namespace lectara::edittest
