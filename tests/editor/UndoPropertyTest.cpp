// The undo property family: seeded scripts of random edits on a document of every item kind.
// Undoing everything gives the start's LMF bytes back and redoing everything the end's; random
// interleavings of undo and redo keep both; after every step, undo and redo the partial
// reformatting equals a full format at the same width.
//
// The same scripts run with style templates in use, where laying text out adapts its style
// to its paragraph's template, and on the sample document.
//
// LECTARA_UNDO_SCRIPTS=N runs N scripts (in each family) instead of the few that run with the
// tests, from seed LECTARA_UNDO_SEED (1); a failure names its seed and the script's steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EditScript.h"
#include "common/HostileInput.h"
#include "document/LMLabelItem.h"
#include "document/LMMarkerItem.h"
#include "tools/EditorHost.h"

namespace lectara::edittest {
namespace {

uint32_t EnvNumber(const char* Name, uint32_t Default) {
  const char* v = std::getenv(Name);
  return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : Default;
}

// Undo (or redo) one step, then checks the layout the step left.
void Step(TEditFixture& F, bool Redo, const std::string& Trace) {
  UndoStep(F, Redo);
  F.ExpectPartialEqualsFull(std::string(Redo ? "redo" : "undo") + " after\n" + Trace);
}

// The documents saved with their styles, where the states of the script are compared.
struct TStyledEnds {
  std::string Start, End;
};

// Live allocations once a cell's editor has closed and the document is laid out whole (what a
// partial layout kept is not counted apart from what a full one makes).
int64_t AllocationsAfterLayout(TEditFixture& F) {
  F.Editor->DestroyInplace();
  test::PumpKeyMessages();
  F.Format();
  return test::LiveAllocations;
}

// Every group undone, then every group redone, as a user takes the steps (those a cell's
// editor holds too). Each redo changes the document or takes a group off the editor's redo
// list: a group a cell's editor holds that does nothing would be a redo that changes neither.
void UndoAllRedoAll(TEditFixture& F, const std::string& Trace) {
  for (int32_t guard = 0; UndoCount(*F.Editor) > 0 && guard < 1000; ++guard) UndoStep(F, false);
  for (int32_t guard = 0; UndoCount(*F.Editor, true) > 0 && guard < 1000; ++guard) {
    const std::string before = F.Lmf();
    const int32_t groups = F.Data().RedoList->Count();
    UndoStep(F, true);
    if (F.Lmf() == before && F.Data().RedoList->Count() == groups) {
      ADD_FAILURE() << "a redo that changes neither the document nor the redo list\n" << Trace;
      return;
    }
  }
}

void UndoAndRedo(TEditFixture& f, const std::vector<std::string>& States, const std::string& end,
                 const std::string& trace, uint32_t Seed, const TStyledEnds* Styled = nullptr);

// The document a script starts from: the document of every item kind, the same with the
// sheet's styles linked to style templates that the editor uses, or the sample document.
enum class TStart { Mixed, MixedWithTemplates, Sample, MixedWithNotes };

void RunScript(uint32_t Seed, TStart Start = TStart::Mixed,
               const std::vector<std::string>& Only = {}) {
  const bool Templates = Start == TStart::MixedWithTemplates;
  TEditFixture f;
  if (Start == TStart::Sample) {
    ASSERT_TRUE(f.Editor->LoadLMF(L"" LECTARA_SAMPLES "\\sample.lmf"));
  } else {
    if (Templates) f.UseTemplates();
    f.BuildMixed();
    if (Start == TStart::MixedWithNotes) f.BuildNotes();
  }
  f.Format();
  TStyledEnds styled;
  styled.Start = f.StyledLmf();
  TEditScript script(f, Seed);
  if (Start == TStart::MixedWithNotes) script.Extra = ops::NoteOps();
  script.Only = Only;
  try {
    script.Run(50, true);
  } catch (const std::exception& e) {
    FAIL() << "seed " << Seed << ": " << e.what() << "\n" << script.Trace();
  }
  ASSERT_FALSE(f.Failed) << "seed " << Seed << "\n" << script.Trace();
  const std::string end = f.Lmf();
  styled.End = f.StyledLmf();
  const std::string trace = "seed " + std::to_string(Seed) +
                            (Templates                         ? " with templates"
                             : Start == TStart::Sample         ? " on the sample"
                             : Start == TStart::MixedWithNotes ? " with notes"
                                                               : "") +
                            "\n" + script.Trace();

  try {
    UndoAndRedo(f, script.States, end, trace, Seed, &styled);
  } catch (const std::exception& e) {
    FAIL() << e.what() << "\n" << trace;
  }
}

void UndoAndRedo(TEditFixture& f, const std::vector<std::string>& States, const std::string& end,
                 const std::string& trace, uint32_t Seed, const TStyledEnds* Styled) {
  const std::string& start = States.front();
  // Undo all: each group undone gives the document as it was before that group.
  int32_t groups = 0;
  while (UndoCount(*f.Editor) > 0 && !f.Failed) {
    Step(f, false, trace);
    ++groups;
    ASSERT_LT(groups, 1000) << trace;
    const size_t left = static_cast<size_t>(UndoCount(*f.Editor));
    ASSERT_LT(left, States.size());
    if (!States[left].empty()) {
      ASSERT_EQ(f.Lmf(), States[left]) << "undo down to " << left << " groups\n" << trace;
    }
  }
  ASSERT_FALSE(f.Failed);
  EXPECT_EQ(f.Lmf(), start) << "undo all\n" << trace;
  if (Styled) {
    EXPECT_EQ(f.StyledLmf(), Styled->Start) << "undo all, saved with the styles\n" << trace;
  }
  // An undo ends recording; a script whose edits all recorded nothing left its last sequence's
  // list as the destination, and nothing was undone.
  if (groups > 0) {
    EXPECT_EQ(f.Data().UndoDest, udNone) << trace;
  }
  // Redo all.
  while (UndoCount(*f.Editor, true) > 0 && !f.Failed) Step(f, true, trace);
  ASSERT_FALSE(f.Failed);
  EXPECT_EQ(f.Lmf(), end) << "redo all\n" << trace;
  if (Styled) {
    EXPECT_EQ(f.StyledLmf(), Styled->End) << "redo all, saved with the styles\n" << trace;
  }
  // A group undone and redone holds what it held: a second cycle of undo all and redo all
  // leaves as many allocations as the first left.
  const int64_t afterFirst = AllocationsAfterLayout(f);
  UndoAllRedoAll(f, trace);
  ASSERT_FALSE(f.Failed);
  EXPECT_EQ(AllocationsAfterLayout(f), afterFirst) << "undo all and redo all again\n" << trace;
  EXPECT_EQ(f.Lmf(), end) << "redo all again\n" << trace;
  // Random interleavings: at the bottom of the undo list the start, at the top the end.
  TRandom rnd(Seed * 7919u + 1u);
  for (int i = 0; i < 40 && !f.Failed; ++i) {
    const bool canUndo = UndoCount(*f.Editor) > 0;
    const bool canRedo = UndoCount(*f.Editor, true) > 0;
    if (!canUndo && !canRedo) break;
    Step(f, canRedo && (!canUndo || rnd.Chance(50)), trace);
    if (UndoCount(*f.Editor) == 0) {
      EXPECT_EQ(f.Lmf(), start) << trace;
    }
    if (UndoCount(*f.Editor, true) == 0) {
      EXPECT_EQ(f.Lmf(), end) << trace;
    }
  }
}

// One group of a found case: edits in a group the test opens, or a command that opens its own
// (the group before it ends where the command starts, as for the scripts' commands).
struct TFoundGroup {
  template <class TEdit>
  TFoundGroup(TEdit Edit, bool OwnGroup = false) : Edit(std::move(Edit)), OwnGroup(OwnGroup) {}
  std::function<void(TLMEditLMData&, int32_t Item)> Edit;  // Item: "Plain words"
  bool OwnGroup;
};
template <class TEdit>
TFoundGroup Command(TEdit Edit) {
  return TFoundGroup(std::move(Edit), true);
}

// The fixture's table, and a cell's second paragraph in the Unicode text style.
TLMTableItemInfo* FixtureTable(TLMEditLMData& d) {
  for (int32_t i = 0; i < d.GetItemCount(); ++i)
    if (auto* table = dynamic_cast<TLMTableItemInfo*>(d.GetItem(i))) return table;
  return nullptr;
}
int32_t FixtureTableNo(TLMEditLMData& d) { return d.GetItemNo(FixtureTable(d)); }
int32_t ItemNamed(TLMEditLMData& d, const char* Text) {
  for (int32_t i = 0; i < d.GetItemCount(); ++i)
    if (d.GetItemTextR(i) == Text) return i;
  return -1;
}
void UnicodeTextInACell(TLMEditLMData& d) {
  if (TLMTableItemInfo* table = FixtureTable(d)) table->GetCells(1, 0)->AddNL(L"\u4e2d", 2, 0);
}

// A cell's text in the bold text style, whose template is "Strong".
void BoldTextInACell(TLMEditLMData& d) {
  if (TLMTableItemInfo* table = FixtureTable(d)) table->GetCells(1, 0)->AddNL(L"c", 1, 0);
}

// A paragraph ending in a label in the plain text style.
void LabelAtAParagraphsEnd(TLMEditLMData& d) {
  d.AddNL(L"labelled", 0, 0);
  auto* label = new TLMLabelItemInfo(&d, 0, L"12");
  label->ParaNo = -1;
  d.AddItem(L"", label);
}

// The sheet's style template number K taken out by the elementary operation, which leaves the
// styles as they are.
void TakeOutStyleTemplate(TLMEditLMData& d, int32_t K) {
  TLMStyleTemplateCollection templates(nullptr);
  templates.AssignStyleTemplates(d.GetLMStyle()->GetStyleTemplates(), true);
  delete templates.Items(K);
  d.Do_ChangeStyleTemplates(templates);
}

// Every paragraph of style 0 given the heading's style 1, and every one of style 1 style 0.
void SwapParaStylesZeroAndOne(TLMEditLMData& d) {
  TLMIntegerList map;
  for (int32_t k = 0; k < 3; ++k) map.Add(k);
  map.Put(0, 1);
  map.Put(1, 0);
  d.Do_ChangeAllParas(&map, &d, d.GetUndoList(), nullptr);
}

// The tab after "Plain words" (item I) in its paragraph's default text style, which is adapted
// to the templates whenever the tab is measured, and its paragraph made a heading.
void TabInAHeadingOfItsDefaultStyle(TLMEditLMData& d, int32_t I) {
  bool full = false;
  d.Do_AssociatedTextStyleNo(I + 3, LMDefaultParaTextStyle);
  d.Do_Para(I, d.GetParaEndItemNo(I), 1, full);
}

// Edit made in the editor of cell (Row, Col) of the fixture's table as a user makes it: the
// cell's editor opened, then closed as a click outside closes it.
void InACell(TLMEditLMData& d, int32_t Row, int32_t Col,
             const std::function<void(TCustomLumetraEdit& Cell)>& Edit) {
  TLMTableItemInfo* table = FixtureTable(d);
  if (!table) return;
  table->EditCellEx(Row, Col, true);
  test::PumpKeyMessages();
  if (TCustomLumetraEdit* cell = d.Editor()->ForwardTarget()) {
    Edit(*cell);
    test::PumpKeyMessages();
  }
  table->CloseInplaceEditor(true);
  test::PumpKeyMessages();
}

// A paragraph of ParaNo: a word, then a label whose least width is the largest an item may
// have.
void WordAndLabelNearTheLimit(TLMEditLMData& d, const wchar_t* Word, int32_t ParaNo) {
  d.AddNL(Word, 0, ParaNo);
  auto* label = new TLMLabelItemInfo(&d, 0, L"wide");
  label->SetMinWidth(INT32_MAX);
  label->ParaNo = -1;
  d.AddItem(L"", label);
}

// At the end: such a paragraph indented a little (it gives the document its width), a list
// paragraph, and such a paragraph not indented.
void LabelNearTheLimitAfterAListParagraph(TLMEditLMData& d) {
  TParaInfos& paras = d.GetLMStyle()->GetParaStyles();
  paras.Add()->SetLeftIndent(3);
  WordAndLabelNearTheLimit(d, L"indented", paras.Count() - 1);
  d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
  d.AddNL(L"listed last", 0, -1);
  WordAndLabelNearTheLimit(d, L"before the label", 0);
}

// A face enumerated: the one asked for is there.
int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM Found) {
  *reinterpret_cast<bool*>(Found) = true;
  return 0;
}

// Whether a font face is installed under Name.
bool FaceInstalled(const wchar_t* Name) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  ::lstrcpynW(lf.lfFaceName, Name, LF_FACESIZE);
  bool found = false;
  HDC dc = ::CreateCompatibleDC(nullptr);
  ::EnumFontFamiliesExW(dc, &lf, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
  ::DeleteDC(dc);
  return found;
}

// The item of the row's pasted Latin text, -1 when there is none.
int32_t PastedLatinText(TLMEditLMData& d) {
  for (int32_t i = 0; i < d.GetItemCount(); ++i)
    if (d.GetItemTextR(i) == UnicodeStringToRawBytes(L" .Z")) return i;
  return -1;
}

// The Unicode text style at 12 points, where faces of one size differ in height.
void UnicodeTextOfTwelvePoints(TLMEditLMData& d) {
  d.GetLMStyle()->GetTextStyles().Items(2)->SetSize(12);
}

// Items First..Last deleted as the scripts delete them: the paragraphs from the item before
// down to the end of the one after laid out again, or the whole document where the deletion
// says its width may change.
void DeleteAndLayOut(TLMEditLMData& d, int32_t First, int32_t Last) {
  d.BeginUndoSequence(lmutDelete, true);
  int32_t s = 0, e = 0;
  d.Item2FirstDrawItem(std::max(First - 1, 0), s);
  d.Item2LastDrawItem(d.GetParaEndItemNo(std::min(Last + 1, d.GetItemCount() - 1)), e);
  bool full = false;
  if (First == Last)
    d.Do_DeleteItem(First, full);
  else
    d.Do_DeleteItems(First, Last, full);
  if (full)
    d.Editor()->Format();
  else
    d.FormatParas(s, e, First - Last - 1);
  d.EndUndoSequence();
}

// A character typed in cell (Row, Col).
void TypeInACell(TLMEditLMData& d, int32_t Row, int32_t Col) {
  InACell(d, Row, Col,
          [](TCustomLumetraEdit& cell) { ::SendMessageW(cell.GetHandle(), WM_CHAR, L'x', 1); });
}

// In cell (Row, Col), its paragraph's own style applied three times, each a step of its own
// that changes nothing, then a character typed.
void OwnParaStyleAppliedInACell(TLMEditLMData& d, int32_t Row, int32_t Col) {
  InACell(d, Row, Col, [](TCustomLumetraEdit& cell) {
    const int32_t own = cell.EditData().GetItem(0)->ParaNo;
    for (int k = 0; k < 3; ++k) cell.ApplyParaStyle(own);
    ::SendMessageW(cell.GetHandle(), WM_CHAR, L'x', 1);
  });
}

// A document to paste: a line, then a paragraph in the heading's style of two Unicode text
// items that join, then a line.
void HeadingParaOfJoiningText(TLMEditLMData& d) {
  d.AddNL(L"a", 0, 0);
  d.AddNLWTag(L"b", 2, 1, L"");
  d.AddNLWTag(L"\u4e2d", 2, -1, L"");
  d.AddNL(L"d", 0, 0);
}
// The LMF of a document of the script's style sheet that Build makes.
test::TBytes LmfOf(void (*Build)(TLMEditLMData&)) {
  TEditFixture src;
  Build(src.Data());
  src.Format();
  TMemoryStream out;
  src.Editor->SaveLMFToStream(out, false);
  const auto* p = static_cast<const uint8_t*>(out.Memory());
  return test::TBytes(p, p + out.GetSize());
}

// Four characters copied from a document of another style sheet (the script's sheet with three
// larger text styles, a paragraph style and a list style of its own) as a copy saves them:
// with the sheet.
test::TBytes CharactersOfAnotherSheet(bool Templates = false) {
  TEditFixture src;
  TLMStyle& sheet = *src.Style;
  if (Templates) {
    // The script's templates and one of its own, under the larger paragraph style.
    src.UseTemplates();
    TLMStyleTemplate* quote = sheet.GetStyleTemplates().Add();
    quote->SetName(L"Quote");
    quote->GetParaStyle()->SetLeftIndent(24);
    quote->ValidParaProperties.Include(lmpiLeftIndent);
  }
  for (int k = 0; k < 3; ++k) sheet.GetTextStyles().Add()->SetSize(20 + k);
  sheet.GetParaStyles().Add()->SetSpaceBefore(30);
  sheet.GetListStyles().Add()->GetLevels().Add()->SetListType(lmlstLowerAlpha);
  if (Templates) sheet.GetParaStyles().Items(3)->SetStyleTemplateId(
                     sheet.GetStyleTemplates().Items(3)->GetId());
  src.Data().AddNL(L"Foreign text", 4, 3);
  src.Format();
  src.Data().SetSelectionBounds(0, 2, 0, 6);
  src.Editor->SetLMFOptions(src.Editor->GetLMFOptions() +
                            TLMFOptions{lmfoSaveTextStyles, lmfoSaveParaStyles});
  TMemoryStream out;
  src.Editor->SaveLMFToStream(out, true);
  const auto* p = static_cast<const uint8_t*>(out.Memory());
  return test::TBytes(p, p + out.GetSize());
}

// Text typed at the end of "Plain words run on " (item I) in the plain style: "a", a line
// break (VT) and a form feed, "b": "b" is a line of its own that starts a page inside its
// paragraph, holding both breaks.
// A paragraph ending in a picture, then a paragraph of text.
void PictureEndingAParagraph(TLMEditLMData& d) {
  d.AddNL(L"pictured ", 0, 0);
  d.AddPictureEx("pic", SmallPicture(5, 3), -1, lmvaBaseline);
  d.AddNL(L"after the picture", 0, 0);
}

void PastedLineStartingAPage(TLMEditLMData& d, int32_t I) {
  d.SetCaretToItemPos(I, d.GetOffsAfterItem(I));
  d.Editor()->SetCurTextStyleNo(0);
  d.Editor()->InsertText(L"a\v\fb", false);
}

// Groups of edits the seeded scripts once failed on, each shortened to what shows the fault:
// undoing them one at a time must give each earlier document back, redoing them the last.
struct TFoundCase {
  const char* Name;
  std::vector<TFoundGroup> Groups;
  bool Templates = false;  // the fixture's styles linked to style templates, and in use
  void (*Prepare)(TLMEditLMData&) = nullptr;  // more of the fixture, before it is laid out
};

TEST(UndoProperty, CasesTheScriptsFound) {
  const TFoundCase cases[] = {
      // A cell's paragraph given the style it has, three times, then typed in: undone, each
      // such step finds the cell as it leaves it. Kept in the cell's lists, they came back as
      // redo steps that changed neither the document nor the outer lists, in every cycle.
      {"a cell's paragraph style applied that it has already, then typing",
       {Command([](TLMEditLMData& d, int32_t) { OwnParaStyleAppliedInACell(d, 0, 0); })}},
      // A line parted from its paragraph keeping its style: undone, the line joins again and
      // records its paragraph's styles, which it holds already. Redone, that record must not
      // record itself once more, or the group grows by a record with every undo and redo.
      {"a line parted from its paragraph, keeping its style",
       {[](TLMEditLMData& d, int32_t i) {
         bool full = false;
         d.Do_NewLine(i + 1, false, -1, full);
       }}},
      // A line break joins the item to the paragraph before; putting that paragraph's first
      // item back in front evens out the paragraph style, and undoing the line break must
      // still give the item its own.
      {"line break, then the item before deleted",
       {[](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_BR(i, true, full);
        },
        [](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_DeleteItem(i - 1, full);
        }}},
      // A line break on an item with a page break before it, then the page break taken off:
      // undoing a page break's removal puts it back, which ends a line break, so the two
      // must not stand together.
      {"page break, line break, page break off",
       {[](TLMEditLMData& d, int32_t i) { d.Do_PageBreak(i, true); },
        [](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_BR(i, true, full);
        },
        [](TLMEditLMData& d, int32_t i) { d.Do_PageBreak(i, false); }}},
      // A tab in its paragraph's default text style given a text style of its own: undo
      // gives the default back, not the style the default stands for.
      {"tab in the paragraph's default style, then a text style over it",
       {[](TLMEditLMData& d, int32_t i) {
          d.Do_AssociatedTextStyleNo(i + 3, LMDefaultParaTextStyle);
        },
        [](TLMEditLMData& d, int32_t i) {
          d.SetSelectionBounds(i, 1, i + 4, 3);
          d.Editor()->ApplyTextStyle(1);
        }}},
      // The paragraph given the heading's style: laid out, its Unicode text takes a text style
      // adapted to the heading's template, which the sheet did not have. Undone, the text takes
      // its style back and the sheet loses the style it gained.
      {"a paragraph style whose template adds a text style to the sheet",
       {[](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_Para(i, i + 2, 1, full);
        }},
       true},
      // The paragraph's second item alone given the heading's style (its text adapted to the
      // heading's template), then parted from the first item without a style: undoing the
      // parting joins it back and gives it the paragraph's style, and its own must come back.
      {"an item of another paragraph style parted from its paragraph",
       {[](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_Para(i + 1, i + 1, 1, full);
        },
        [](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_NewLine(i + 1, false, -1, full);
        }},
       true},
      // A line of the paragraph in the heading's style (its text adapted to the heading's
      // template), then its line break taken off: undoing that only puts the line break back,
      // and the line keeps its own style (seed 10 with templates).
      {"a line of another paragraph style, its line break taken off",
       {[](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_Para(i + 6, i + 6, 1, full);
        },
        [](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_BR(i + 6, false, full);
        }},
       true},
      // The paragraph's second item alone in the heading's style, then the paragraph's first
      // item deleted (alone, and as a range): undoing the deletion puts the item back and
      // leaves the second its own style, as the deletion found it.
      {"an item of another paragraph style, the item before it deleted",
       {[](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_Para(i + 1, i + 1, 1, full);
        },
        [](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_DeleteItem(i, full);
        }},
       true},
      {"an item of another paragraph style, the items before it deleted",
       {[](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_Para(i + 1, i + 1, 1, full);
        },
        [](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_DeleteItems(i - 1, i, full);
        }},
       true},
      // The document's first paragraph holding an item of another paragraph style, then an
      // item inserted before its first: the first item joins the new one, which takes nothing
      // before it, and undoing that parts it again with its style, which must leave the later
      // items theirs (seed 1160 with templates).
      {"an item inserted before the first paragraph's first item, a later item of another style",
       {[](TLMEditLMData& d, int32_t i) {
          bool full = false;
          d.Do_NewLine(i, true, -1, full);
          d.Do_Para(i, i, 0, full);
        },
        Command([](TLMEditLMData& d, int32_t) {
          d.SetCaretToItemPos(0, d.GetOffsBeforeItem(0));
          d.BeginUndoSequence(lmutInsert, true);
          TCustomLMItemInfo* tab = new TLMTabItemInfo(&d);
          TLMRawByteString text, split;
          d.InsertSomething(tab, text, split, false, false, true);
        })},
       true},
      // Unicode text put into the heading paragraph: the command asks whether the current style
      // is Unicode before its group opens. Adapting the style to ask would add it to the sheet
      // in the group before, and undoing the insertion would leave it there (seed 41 with
      // templates, a paste of text).
      {"Unicode text inserted in another paragraph style, after a group of other changes",
       {[](TLMEditLMData& d, int32_t i) { d.Do_Tag(i, TLMTag(L"t"), true); },
        Command([](TLMEditLMData& d, int32_t i) {
          d.SetCaretToItemPos(i - 1, 3);
          d.Editor()->SetCurTextStyleNo(2);
          d.Editor()->InsertText(L"\u4e2d", false);
        })},
       true},
      // The same as the keyboard types it: the typing asks for the current style's adapted
      // form before it knows its group, and the style so added went into the group before,
      // whose undo alone took it out (seed 1061 with templates).
      {"a character typed in another paragraph style, after a group of other changes",
       {[](TLMEditLMData& d, int32_t i) { d.Do_Tag(i, TLMTag(L"t"), true); },
        Command([](TLMEditLMData& d, int32_t i) {
          d.SetCaretToItemPos(i - 1, 3);
          d.Editor()->SetCurTextStyleNo(2);
          ::SendMessageW(d.Editor()->GetHandle(), WM_CHAR, L'x', 1);
        })},
       true},
      // Every paragraph of style 0 swapped with the heading's: the Unicode text of a cell takes
      // a style adapted to the heading's template, which no record gives back. Undone, the
      // style leaves the sheet once the undo's layout has adapted the cell's text back, and
      // redone it comes back (seed 331 with templates).
      {"paragraph styles swapped over a cell's Unicode text",
       {[](TLMEditLMData& d, int32_t) { SwapParaStylesZeroAndOne(d); }}, true, UnicodeTextInACell},
      // A text style given to a selection in the heading paragraph while the current text
      // style is one the heading's template adapts: asking whether the current style is kept
      // from switching must not adapt it, or the adapted style joins the sheet in the group
      // before, which would not take it out (seed 18 with templates).
      {"a text style applied where the current style would be adapted, after other changes",
       {[](TLMEditLMData& d, int32_t i) { d.Do_Tag(i, TLMTag(L"t"), true); },
        Command([](TLMEditLMData& d, int32_t i) {
          d.SetSelectionBounds(i - 1, 1, i - 1, 4);
          d.Editor()->SetCurTextStyleNo(2);
          d.SetCurParaStyleNo(1);
          d.Editor()->ApplyTextStyle(1);
        })},
       true},
      // A tab of a heading paragraph in its paragraph's default text style, which is adapted
      // to the templates whenever the tab is measured: taking the heading's template out of
      // the sheet changes the tab's line, and undoing that must lay it out again (seed 26 with
      // templates).
      {"the heading's template taken out under a tab in its paragraph's default style",
       {TabInAHeadingOfItsDefaultStyle,
        [](TLMEditLMData& d, int32_t) { TakeOutStyleTemplate(d, 1); }},
       true},
      // Typing in a cell undone: the undo lays the document out before it hands the typing
      // back to the cell's editor, with the records' adaptation of text to its paragraph's
      // template still off, and a tab of a heading paragraph in its paragraph's default style
      // kept the line height the unadapted style gave it (seed 35 with templates).
      {"typing in a cell undone over a tab in its heading paragraph's default style",
       {TabInAHeadingOfItsDefaultStyle,
        Command([](TLMEditLMData& d, int32_t) { TypeInACell(d, 0, 0); })},
       true},
      // The top margin changed in a group with an edit further down: undone, every line moves,
      // not only those of the edit's range (seed 25 with templates).
      {"the top margin changed with an edit further down",
       {[](TLMEditLMData& d, int32_t) {
         d.Do_SetIntProperty(lmipTopMargin, 0);
         d.Do_DeleteSubstring(d.GetItemCount() - 2, 1, 1);
       }}},
      // The text after the table split in two items, then a text style given to a selection
      // ending just after the table: the command joins the split text beyond the selection's
      // end, and must lay that paragraph out again too (seed 101).
      {"a text style ending after a table, the next paragraph's text split in two",
       {Command([](TLMEditLMData& d, int32_t) {
          d.SetCaretToItemPos(FixtureTableNo(d) + 1, 5);
          d.SplitAtCaret();
        }),
        Command([](TLMEditLMData& d, int32_t) {
          const int32_t t = FixtureTableNo(d);
          d.SetSelectionBounds(t - 3, 6, t, 1);
          d.Editor()->ApplyTextStyle(0);
        })}},
      // A text style that joins the selection's text with the rest of its paragraph: the
      // items after it are numbered anew, and the paragraph after, whose first two texts may
      // join too, is no part of the command (seed 458).
      {"a text style joining its paragraph, the next paragraph's texts joinable",
       {[](TLMEditLMData& d, int32_t) { d.Do_StyleNo(ItemNamed(d, "more text 3"), 0); },
        Command([](TLMEditLMData& d, int32_t) {
          const int32_t m = ItemNamed(d, "more text 0");
          d.SetSelectionBounds(m, 1, m + 1, d.GetOffsAfterItem(m + 1));
          d.Editor()->ApplyTextStyle(0);
        })}},
      // Pasted: a paragraph in the heading's style whose two Unicode text items join. Asked
      // for their style, the join adapts it to the heading's template while they wait for the
      // paste's record; recorded under their item numbers then, the undo would change the
      // items after the paste, once the paste's record has taken the pasted ones out (seed 42
      // with templates, where the style so given made 8-bit text Unicode).
      {"pasted Unicode text joined in another paragraph style",
       {Command([](TLMEditLMData& d, int32_t i) {
         d.SetCaretToItemPos(i, 3);
         PasteInto(d, LmfOf(HeadingParaOfJoiningText), false);
       })},
       true},
      // A text style new to the sheet given to an item, then the paragraph styles swapped over
      // a cell's Unicode text, which takes a style adapted to the heading's template after it.
      // Undone, the cell's style waits for the undo's layout; the style below it must leave
      // after it, not stay for being no longer the sheet's last (seed 41 with templates).
      {"a text style added, then paragraph styles swapped over a cell's Unicode text",
       {[](TLMEditLMData& d, int32_t i) {
         TFontInfo larger(nullptr);
         larger.Assign(d.GetLMStyle()->GetTextStyles().Items(0));
         larger.SetSize(23);
         d.Do_StyleNo(i, d.GetOrAddTextStyle(larger));
         SwapParaStylesZeroAndOne(d);
       }},
       true, UnicodeTextInACell},
      // A paragraph of a picture wider than the window after the list paragraph, then a line
      // break joining it to the list paragraph, whose level indents it: the document grows by
      // the indent, and undoing the line break must narrow it again (seed 528).
      {"a picture wider than the window joined to a list paragraph by a line break",
       {[](TLMEditLMData& d, int32_t) {
          bool full = false;
          TLMRawByteString name = "wide";
          auto* picture = new TLMGraphicItemInfo(
              &d, std::unique_ptr<TGraphic>(SmallPicture(400, 8)), lmvaBaseline);
          d.Do_InsertItem(ItemNamed(d, "protected para"), name, picture, false, full);
        },
        [](TLMEditLMData& d, int32_t) {
          bool full = false;
          d.Do_BR(ItemNamed(d, "protected para") - 1, true, full);
        }}},
      // Text styles swapped while a cell's editor holds the cell's items: the swap reaches
      // them there and its record counts them, so that its undo, made once the editor has
      // given them back to the cell, finds the same items (seed 366, where it ran past the
      // record's list).
      {"text styles swapped while a cell is edited",
       {[](TLMEditLMData& d, int32_t) {
         FixtureTable(d)->EditCellEx(0, 0, true);
         test::PumpKeyMessages();
         TLMIntegerList map;
         for (int32_t k = 0; k < d.GetLMStyle()->GetTextStyles().Count(); ++k) map.Add(k);
         map.Put(0, 1);
         map.Put(1, 0);
         d.Do_ChangeAllTextStyles(&map, &d, d.GetUndoList(), nullptr);
       }}},
      // An item inserted and a cell typed in, in one group: undone, the typing's record comes
      // first and lays the document out before it opens the cell's editor again; the item's
      // removal after it must still be laid out (seed 757, with the script's steps filing the
      // typing waiting in a cell's editor before they record).
      {"an item inserted and a cell typed in, in one group",
       {[](TLMEditLMData& d, int32_t i) {
         d.SetUndoGroupMode(true);
         bool full = false;
         std::unique_ptr<TCustomLMItemInfo> item(d.CreateTextItem(TLMTag(), 0, 0, true, false));
         TLMRawByteString text = ItemForm(item.get(), L"ins");
         d.Do_InsertItem(i + 1, text, item.get(), false, full);
         item.release();
         TypeInACell(d, 1, 1);
         d.SetUndoGroupMode(false);
       }}},
      // A cell typed in, then the size of its text's style changed, in one group: undone, the
      // styles come back first, and the document laid out before the cell's typing is handed
      // back must measure the cell's text in them, not keep what the larger size measured
      // (seed 1240).
      {"a cell typed in, then its text's style made larger, in one group",
       {[](TLMEditLMData& d, int32_t) {
         d.SetUndoGroupMode(true);
         TypeInACell(d, 0, 0);
         d.Do_RememberStyles(&d, d.GetUndoList());
         d.GetLMStyle()->GetTextStyles().Items(0)->SetSize(30);
         d.Editor()->Format();
         d.SetUndoGroupMode(false);
       }}},
      // The button made wider than the window, then the left margin changed: the document
      // keeps its width, the text's width (the window less the margins) does not, and undoing
      // the margin must lay every line out to the text's old width again (seed 670).
      {"the left margin changed in a document wider than its window",
       {[](TLMEditLMData& d, int32_t) { d.Do_Resize(d.GetItemCount() - 1, 400, 24, false); },
        [](TLMEditLMData& d, int32_t) { d.Do_SetIntProperty(lmipLeftMargin, 0); }}},
      // A text template taken out of the sheet, its id left in the bold style, then the
      // paragraph styles swapped over a cell's text in that style: laid out, the text takes a
      // style adapted to the heading's template, which adapting back to Normal does not find
      // (it keeps no id the templates lack), so undoing the swap gives it its own back (seed
      // 62 with templates).
      {"a text template taken out, then paragraph styles swapped over a cell's text",
       {[](TLMEditLMData& d, int32_t) { TakeOutStyleTemplate(d, 2); },
        [](TLMEditLMData& d, int32_t) { SwapParaStylesZeroAndOne(d); }},
       true, BoldTextInACell},
      // The heading's template applied to a paragraph ending in a label: the label's text
      // style follows its paragraph's template, so its measure kept from the plain paragraph
      // must not be what the paragraph is laid out with (seed 839 with templates).
      {"the heading's template applied to a paragraph ending in a label",
       {Command([](TLMEditLMData& d, int32_t) {
         const int32_t l = ItemNamed(d, "labelled");
         d.SetSelectionBounds(l, 1, l + 1, d.GetOffsAfterItem(l + 1));
         d.Editor()->ApplyStyleTemplate(1);
       })},
       true, LabelAtAParagraphsEnd},
      // Pasted at the end of the Unicode text: a symbol its face lacks, a paragraph mark and
      // Latin text; then a line break and a line mixing the symbol and Latin text. Text the
      // style's face (Arial, Liberation Sans under Wine) lacks is measured in the face it falls
      // back to, here DejaVu Sans (fonts-dejavu-core, which the test set-up installs), higher
      // than the style's own at 12 points, as CJK text falls back to a CJK face. A partial
      // layout starting below such a line must start where its baseline and descent put the
      // next line, as a full layout does, not where that measure ends.
      {"a symbol in a fallback face pasted with a paragraph mark, then a line break and a line "
       "mixing it with Latin text",
       {Command([](TLMEditLMData& d, int32_t i) {
          EXPECT_TRUE(FaceInstalled(L"DejaVu Sans"))
              << "fonts-dejavu-core is not installed (scripts/setup.sh installs it)";
          // Over the CJK character, which no face has with the symbol.
          d.SetSelectionBounds(i + 2, 5, i + 2, 6);
          test::PutOnClipboard(d.Editor()->GetHandle(),
                               {{CF_UNICODETEXT, test::WideClipText(L"\u2603\r\n .Z")}});
          d.Editor()->Paste();
        }),
        Command([](TLMEditLMData& d, int32_t) {
          const int32_t z = PastedLatinText(d);
          ASSERT_GT(z, 0);
          d.SetCaretToItemPos(z, d.GetOffsAfterItem(z));
          test::PressKey(d.Editor()->GetHandle(), VK_RETURN, test::TKeyMods{false, true, false});
        }),
        Command([](TLMEditLMData& d, int32_t) {
          const int32_t z = PastedLatinText(d);
          ASSERT_GT(z, 0);
          d.SetCaretToItemPos(z + 1, d.GetOffsBeforeItem(z + 1));
          d.Editor()->SetCurTextStyleNo(2);
          d.Editor()->InsertText(L"x\u26037 q", false);
        })},
       false, UnicodeTextOfTwelvePoints},
      // A paragraph's first item deleted: the rest, with a label as wide as an item may be,
      // joins the list paragraph before and takes its indent, widening the document though
      // the deleted item was not the widest; its undo narrows it again (seed 1391 with
      // templates, the label dropped in from a damaged file).
      {"the first item before a label near the limit deleted, the rest joining a list paragraph",
       {Command([](TLMEditLMData& d, int32_t) {
          const int32_t i = ItemNamed(d, "before the label");
          DeleteAndLayOut(d, i, i);
        })},
       false, LabelNearTheLimitAfterAListParagraph},
      {"the list paragraph's text and the item before the label deleted as a range",
       {Command([](TLMEditLMData& d, int32_t) {
          const int32_t i = ItemNamed(d, "before the label");
          DeleteAndLayOut(d, i - 1, i);
        })},
       false, LabelNearTheLimitAfterAListParagraph},
      // A paragraph's first item that clears floating boxes, then a tab put in front of it: the
      // item continues the tab's line and gives the flags up, as only a line start has them;
      // undo gives them back.
      {"a tab put before a paragraph's first item that clears floating boxes",
       {[](TLMEditLMData& d, int32_t i) { d.Do_ClearTextFlow(i, true, true); },
        Command([](TLMEditLMData& d, int32_t i) {
          d.SetCaretToItemPos(i, d.GetOffsBeforeItem(i));
          d.BeginUndoSequence(lmutInsert, true);
          TCustomLMItemInfo* tab = new TLMTabItemInfo(&d);
          TLMRawByteString text, split;
          d.InsertSomething(tab, text, split, false, false, true);
        })}},
      // A pasted line that starts a page inside its paragraph, its page break taken off, then
      // its line break: undone, each puts back the one break beside the other.
      {"a pasted line starting a page, its page break taken off",
       {Command(PastedLineStartingAPage),
        [](TLMEditLMData& d, int32_t) { d.Do_PageBreak(ItemNamed(d, "b"), false); }}},
      {"a pasted line starting a page, its line break taken off",
       {Command(PastedLineStartingAPage), [](TLMEditLMData& d, int32_t) {
          bool full = false;
          d.Do_BR(ItemNamed(d, "b"), false, full);
        }}},
      // Four characters pasted from a document of another style sheet, which the paste merges
      // in: undone, the sheet loses every style the paste added.
      {"characters pasted from a document of another style sheet",
       {Command([](TLMEditLMData& d, int32_t i) {
         d.SetCaretToItemPos(i, 3);
         PasteInto(d, CharactersOfAnotherSheet(), false);
       })}},
      // The same with style templates in use, the other sheet bringing a template of its own.
      {"characters pasted from a document of another style sheet and templates",
       {Command([](TLMEditLMData& d, int32_t i) {
         d.SetCaretToItemPos(i, 3);
         PasteInto(d, CharactersOfAnotherSheet(true), false);
       })},
       true},
      // A selection from just after a picture ending its paragraph into the next paragraph,
      // copied and pasted after "Plain words": the paragraph's break comes with it.
      {"a selection from after a picture ending its paragraph, copied and pasted",
       {Command([](TLMEditLMData& d, int32_t i) {
         const int32_t after = ItemNamed(d, "after the picture");
         d.SetSelectionBounds(after - 1, d.GetOffsAfterItem(after - 1), after, 6);
         ASSERT_TRUE(d.Editor()->CopyDef());
         d.Deselect(nullptr, false);
         d.SetCaretToItemPos(i, d.GetOffsAfterItem(i));
         d.Editor()->Paste();
       })},
       false,
       PictureEndingAParagraph},
  };
  for (const TFoundCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixture f;
    if (c.Templates) f.UseTemplates();
    f.BuildMixed();
    if (c.Prepare) c.Prepare(f.Data());
    f.Format();
    int32_t item = -1;
    for (int32_t i = 0; i < f.Data().GetItemCount() && item < 0; ++i)
      if (f.Data().GetItemTextR(i) == "Plain words run on ") item = i;
    ASSERT_GT(item, 0);
    // The LMF as the scripts compare it, and as an editor saves it, with the styles.
    const auto state = [&f] { return f.Lmf() + "\n" + f.StyledLmf(); };
    std::vector<std::string> states{state()};
    for (const TFoundGroup& group : c.Groups) {
      const std::string before = state();
      if (!group.OwnGroup) f.Data().BeginUndoSequence(lmutModifyItem, true);
      group.Edit(f.Data(), item);
      if (!group.OwnGroup) {
        f.Data().Change();
        f.Data().EndUndoSequence();
      }
      // A command lays out what it changed itself.
      if (group.OwnGroup) f.ExpectPartialEqualsFull("after the command");
      f.Format();
      ExpectLineStartFlagsOnlyOnLineStarts(f.Data(), c.Name);
      // A group that changed nothing is gone: the states follow the undo list.
      const size_t now = static_cast<size_t>(f.Data().UndoList->Count());
      states.resize(now + 1);
      if (group.OwnGroup && now > 0) states[now - 1] = before;
      states.back() = state();
    }
    const std::string end = states.back();
    while (f.Data().UndoList->Count() > 0 && !f.Failed) {
      Step(f, false, c.Name);
      const size_t left = static_cast<size_t>(f.Data().UndoList->Count());
      EXPECT_EQ(state(), states[left]) << "undone down to " << left;
      ExpectLineStartFlagsOnlyOnLineStarts(f.Data(), c.Name);
    }
    while (f.Data().RedoList->Count() > 0 && !f.Failed) Step(f, true, c.Name);
    EXPECT_EQ(state(), end);
    // The steps above stop where the editor's own list is empty, a cell's editor may hold
    // more: whole cycles are compared.
    UndoAllRedoAll(f, c.Name);
    const int64_t afterFirst = AllocationsAfterLayout(f);
    UndoAllRedoAll(f, c.Name);
    EXPECT_EQ(AllocationsAfterLayout(f), afterFirst) << "undo all and redo all again";
    EXPECT_EQ(state(), end);
  }
}

// Documents edited end to end through the editor host's window messages, then undone whole by
// EM_UNDO and redone whole by EM_REDO, again and again: undo gives the bytes of the start back
// and redo those of the end, every redo changes the document or takes a group off the redo
// list, and a cycle leaves as many allocations as the one before.
struct THostCase {
  const char* Name;
  const wchar_t* File;  // empty: an empty document
  void (*Edit)(tools::TEditorHost& Host);
};

// Tab, a Shift+click below the text, "a" typed over the selection it made.
void TabShiftClickBelowAndType(tools::TEditorHost& Host) {
  for (const wchar_t* step : {L"key:tab", L"down:10,300+shift", L"up:10,300+shift", L"type:a"})
    ASSERT_TRUE(Host.RunStep(step)) << Host.Error();
}

// In a cell of the catalogue's table, the paragraph style its paragraph has applied three
// times, then a word typed.
void OwnParaStyleThreeTimesInACell(tools::TEditorHost& Host) {
  TLMEditLMData& d = Host.Editor().EditData();
  const int32_t table = FixtureTableNo(d);
  ASSERT_GE(table, 0);
  ASSERT_TRUE(Host.RunStep(L"cell:" + std::to_wstring(table) + L",2,3")) << Host.Error();
  TCustomLumetraEdit* cell = Host.Editor().ForwardTarget();
  ASSERT_NE(cell, nullptr);
  const int32_t own = cell->EditData().GetItem(cell->GetCurItemNo())->ParaNo;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(Host.RunStep(L"parastyle:" + std::to_wstring(own)));
  ASSERT_TRUE(Host.RunStep(L"type:tea ")) << Host.Error();
}

// A 1 x 3 table inserted; RTF dropped after it from another program's drag (the drop is
// selected); two combining acute accents typed over it (WM_CHAR); the mouse dragged from the
// text's start to the document's end; a tag given to the item at the caret; U+1F600 typed
// over the selection as WM_UNICHAR.
void TableDropAccentsDragTagAndUnichar(tools::TEditorHost& Host) {
  TLumetraEdit& editor = Host.Editor();
  TLMEditLMData& d = editor.EditData();
  editor.InsertItem(L"", new TLMTableItemInfo(1, 3, &d));
  Host.Pump();
  TData data;
  data.P->Blocks[RTFClipboardFormat] =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}{\\colortbl ;\\red255\\green0"
      "\\blue0;}\\pard\\sa200\\sl276\\slmult1\\f0\\fs22 Dropped {\\cf1\\b words}\\par and more\\par}";
  const int32_t last = d.GetItemCount() - 1;
  DropThrough(editor.GetDropTarget(), data.P, ScreenPointOf(editor, last, d.GetOffsAfterItem(last)));
  Host.Pump();
  ASSERT_TRUE(Host.RunStep(L"type:\u0301\u0301")) << Host.Error();
  // From the first text after the table to the end of the last item, in client pixels.
  const auto client = [&](int32_t Item, int32_t Offs) {
    const POINTL at = ScreenPointOf(editor, Item, Offs);
    const TPoint p = editor.ScreenToClient(TPoint{at.x, at.y});
    return std::to_wstring(p.X) + L"," + std::to_wstring(p.Y);
  };
  const int32_t first = FixtureTableNo(d) + 1;
  ASSERT_LT(first, d.GetItemCount());
  const std::wstring from = client(first, 1);
  const std::wstring to = client(d.GetItemCount() - 1, d.GetOffsAfterItem(d.GetItemCount() - 1));
  for (const std::wstring& step : {L"down:" + from, L"move:" + to, L"up:" + to})
    ASSERT_TRUE(Host.RunStep(step)) << Host.Error();
  editor.SetCurrentTag(L"tagged");
  Host.Pump();
  ASSERT_TRUE(Host.RunStep(L"unichar:1F600")) << Host.Error();
}

// A character sent as WM_UNICHAR over a selection while the current text style is the bold
// one, whose "Strong" template the heading paragraph's template adapts: the adapted style the
// typing adds to the sheet is taken out again by the undo of the typing and the deletion, in
// the 8-bit bold style (passed on as WM_CHAR) and in the Unicode one.
TEST(UndoProperty, UnicharOverASelectionInAnAdaptedStyleIsUndoneWithItsStyle) {
  for (const int32_t style : {1, 2}) {
    SCOPED_TRACE("text style " + std::to_string(style));
    TEditFixture f;
    f.UseTemplates();
    TLMEditLMData& d = f.Data();
    d.AddNL(L"Heading words", 0, 1);
    d.AddNL(L"plain words", 0, 0);
    f.Format();
    const std::string start = f.StyledLmf();
    const int32_t styles = f.Style->GetTextStyles().Count();
    d.SetSelectionBounds(0, 1, 0, 8);
    f.Editor->SetCurTextStyleNo(style);
    ::SendMessageW(f.Editor->GetHandle(), WM_UNICHAR, 0x4E2D, 0);
    EXPECT_EQ(d.GetItemTextW(0).substr(0, 1), style == 1 ? L"?" : L"\x4E2D");
    EXPECT_GT(f.Style->GetTextStyles().Count(), styles) << "no style was added: nothing shown";
    for (int guard = 0; ::SendMessageW(f.Editor->GetHandle(), EM_CANUNDO, 0, 0) && guard < 10;
         ++guard)
      ::SendMessageW(f.Editor->GetHandle(), EM_UNDO, 0, 0);
    EXPECT_EQ(f.StyledLmf(), start);
  }
}

std::string HostLmf(tools::TEditorHost& Host) {
  TMemoryStream s;
  EXPECT_TRUE(Host.Editor().SaveLMFToStream(s, false));
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

TEST(UndoProperty, DocumentsEditedThroughTheHostUndoAndRedoWhole) {
  const THostCase cases[] = {
      {"an empty document: Tab, a Shift+click below the text, a letter typed", L"",
       TabShiftClickBelowAndType},
      {"a 1 x 2 table inserted first, then the same", L"",
       [](tools::TEditorHost& h) {
         h.Editor().InsertItem(L"", new TLMTableItemInfo(1, 2, &h.Editor().EditData()));
         TabShiftClickBelowAndType(h);
       }},
      {"an empty document: a table, RTF dropped, accents, a drag, a tag, WM_UNICHAR", L"",
       TableDropAccentsDragTagAndUnichar},
      // The catalogue: goods named in eight scripts in a table, written as a flat ODF document
      // and converted to RTF by LibreOffice.
      {"a cell of a multi-script catalogue given its own paragraph style three times",
       L"" LECTARA_TEST_DATA "\\catalogue.rtf", OwnParaStyleThreeTimesInACell},
  };
  for (const THostCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tools::TEditorHost host;
    ASSERT_TRUE(host.Open(c.File)) << host.Error();
    const std::string start = HostLmf(host);
    c.Edit(host);
    if (HasFatalFailure()) return;
    const std::string end = HostLmf(host);
    const HWND editor = host.Editor().GetHandle();
    TLMEditLMData& d = host.Editor().EditData();
    // The first cycle may fill what the process keeps once (a script's shaping): the second
    // and the third are compared.
    int64_t live[3] = {0, 0, 0};
    for (int cycle = 0; cycle < 3; ++cycle) {
      for (int guard = 0; ::SendMessageW(editor, EM_CANUNDO, 0, 0) && guard < 100; ++guard) {
        ::SendMessageW(editor, EM_UNDO, 0, 0);
        host.Pump();
      }
      EXPECT_EQ(HostLmf(host), start) << "undo all, cycle " << cycle;
      for (int guard = 0; ::SendMessageW(editor, LMEmCanRedo, 0, 0) && guard < 100; ++guard) {
        const std::string before = HostLmf(host);
        const int32_t groups = d.RedoList->Count();
        ::SendMessageW(editor, LMEmRedo, 0, 0);
        host.Pump();
        EXPECT_TRUE(HostLmf(host) != before || d.RedoList->Count() != groups)
            << "a redo that changes neither the document nor the redo list, cycle " << cycle;
      }
      EXPECT_EQ(HostLmf(host), end) << "redo all, cycle " << cycle;
      host.Editor().DestroyInplace();
      host.Pump();
      host.Editor().Format();
      live[cycle] = test::LiveAllocations;
    }
    EXPECT_EQ(live[2], live[1]) << "allocations after the third cycle";
  }
}

TEST(UndoProperty, UndoAllGivesTheStartRedoAllTheEndPartialEqualsFull) {
  const uint32_t count = EnvNumber("LECTARA_UNDO_SCRIPTS", 6);
  const uint32_t first = EnvNumber("LECTARA_UNDO_SEED", 1);
  for (uint32_t seed = first; seed < first + count; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RunScript(seed);
    if (HasFailure()) return;
  }
}

// The same with style templates in use: laying text out adapts its style to its paragraph's
// template, adding styles to the sheet, and undo takes those additions back with the edit.
TEST(UndoProperty, UndoAllWithStyleTemplates) {
  const uint32_t count = EnvNumber("LECTARA_UNDO_SCRIPTS", 3);
  const uint32_t first = EnvNumber("LECTARA_UNDO_SEED", 1);
  for (uint32_t seed = first; seed < first + count; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " with templates");
    RunScript(seed, TStart::MixedWithTemplates);
    if (HasFailure()) return;
  }
}

// Characters sent as WM_UNICHAR over selections among the edits that make and change what
// they replace (typing, deletions, paragraph breaks, styles, templates, pastes), with and
// without style templates in use.
TEST(UndoProperty, UnicharOverSelectionsAmongTypingAndStyles) {
  const std::vector<std::string> only = {
      "unichar-over-selection", "type",      "delete-selection", "enter",       "backspace",
      "para-style",             "text-style", "template-command", "paste",      "split-at-caret",
      "lists",                  "tag"};
  const uint32_t count = EnvNumber("LECTARA_UNDO_SCRIPTS", 4);
  const uint32_t first = EnvNumber("LECTARA_UNDO_SEED", 1);
  for (const TStart start : {TStart::Mixed, TStart::MixedWithTemplates})
    for (uint32_t seed = first; seed < first + count; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      RunScript(seed, start, only);
      if (HasFailure()) return;
    }
}

// The same on the sample document, whose styles, lists, tables and pictures are those a user
// meets first.
TEST(UndoProperty, UndoAllOnTheSample) {
  const uint32_t count = EnvNumber("LECTARA_UNDO_SCRIPTS", 2);
  const uint32_t first = EnvNumber("LECTARA_UNDO_SEED", 1);
  for (uint32_t seed = first; seed < first + count; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " on the sample");
    RunScript(seed, TStart::Sample);
    if (HasFailure()) return;
  }
}

// The same with every kind of note, whose texts are replaced and whose boxes change besides
// the other edits: deleting a note takes the items of its text out with it, and undo brings
// them, the note's number and its text back.
TEST(UndoProperty, UndoAllWithNotes) {
  const uint32_t count = EnvNumber("LECTARA_UNDO_SCRIPTS", 4);
  const uint32_t first = EnvNumber("LECTARA_UNDO_SEED", 1);
  for (uint32_t seed = first; seed < first + count; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " with notes");
    RunScript(seed, TStart::MixedWithNotes);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace lectara::edittest
