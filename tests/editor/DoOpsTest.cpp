// The elementary operations: each change undone gives the document's LMF bytes back and
// redone those of the change; the no-change cases record nothing; bad positions raise "Undo
// error" and change nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EditScript.h"
#include "editor/LMUndo.Records.h"
#include "foundation/LMStr.h"

namespace lectara::edittest {
namespace {

struct TOpsFixture {
  TOpsFixture() {
    F.BuildMixed();
    F.Format();
  }
  TLMEditLMData& D() { return F.Data(); }
  // Runs Change in one group and answers the number of records it made.
  int Run(const std::function<void(TLMEditLMData&)>& Change) {
    D().BeginUndoSequence(lmutModifyItem, true);
    Change(D());
    D().Change();
    const int records = D().UndoList->Last() ? D().UndoList->Last()->Count() : 0;
    D().EndUndoSequence();
    return records;
  }
  int32_t ControlNo() {
    for (int32_t i = 0; i < D().GetItemCount(); ++i)
      if (dynamic_cast<TLMControlItemInfo*>(D().GetItem(i))) return i;
    ADD_FAILURE() << "no control";
    return 0;
  }
  int32_t FindText(const std::string& Text) {
    for (int32_t i = 0; i < D().GetItemCount(); ++i)
      if (D().GetItem(i)->StyleNo >= 0 && D().GetItemTextR(i) == Text) return i;
    ADD_FAILURE() << "no item " << Text;
    return 0;
  }
  TEditFixture F;
};

// The style map that swaps styles 0 and 1 and keeps the others.
std::unique_ptr<TLMIntegerList> SwapFirstTwo(int32_t Count) {
  auto map = std::make_unique<TLMIntegerList>();
  for (int32_t i = 0; i < Count; ++i) map->Add(i < 2 ? 1 - i : i);
  return map;
}

struct TOpRow {
  const char* Name;
  std::function<void(TOpsFixture&, TLMEditLMData&)> Change;
  int Records;  // 0: a no-change case; -1: not counted
};

TEST(DoOps, EachChangeUndoesToTheSameBytesAndRedoesToTheChange) {
  const TOpRow rows[] = {
      {"insert substring", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_InsertSubstring(t.FindText("and bold"), 4, " very");
       }, 1},
      {"delete substring -1 (to the end)", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_DeleteSubstring(t.FindText("after tab"), 3, -1);
       }, 1},
      {"delete substring past the end does nothing", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_DeleteSubstring(t.FindText("after tab"), 10, -1);
       }, 0},
      {"delete substring of length 0", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_DeleteSubstring(t.FindText("after tab"), 2, 0);
       }, 0},
      {"insert empty substring", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_InsertSubstring(t.FindText("after tab"), 2, "");
       }, 0},
      {"change text", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_ChangeTextR(t.FindText("listed"), "relisted");
       }, 1},
      {"change text to itself", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_ChangeTextR(t.FindText("listed"), "listed");
       }, 0},
      {"delete items keeps order and checkpoints", [](TOpsFixture&, TLMEditLMData& d) {
         bool full = false;
         d.Do_DeleteItems(0, 4, full);  // the first item holds the checkpoint "top"
       }, 2},
      {"delete one item", [](TOpsFixture& t, TLMEditLMData& d) {
         bool full = false;
         d.Do_DeleteItem(t.FindText("and bold"), full);
       }, 1},
      {"paragraph-starting item before a continuing one", [](TOpsFixture& t, TLMEditLMData& d) {
         const int32_t at = t.FindText("and bold");
         bool full = false;
         TCustomLMItemInfo* item = d.CreateTextItem(TLMTag(), 1, 0, false, false);
         TLMRawByteString s = "starts";
         d.Do_InsertItem(at, s, item, false, full);
         EXPECT_EQ(d.GetItem(at + 1)->ParaNo, 1);  // the rest of the paragraph follows
       }, 2},
      {"para on a protected paragraph changes nothing", [](TOpsFixture& t, TLMEditLMData& d) {
         const int32_t at = t.FindText("protected para");
         bool full = false;
         EXPECT_FALSE(d.Do_Para(at, at + 1, 0, full));
       }, 1},
      {"para of a protected continuation following its paragraph", [](TOpsFixture& t, TLMEditLMData& d) {
         const int32_t at = t.FindText("protected para");
         bool full = false;
         d.GetItem(at)->ParaNo = 0;  // as if the first item had taken it before
         EXPECT_TRUE(d.Do_Para(at + 1, at + 1, 0, full));
         d.GetItem(at)->ParaNo = 2;
       }, 1},
      {"style across the Unicode flag", [](TOpsFixture& t, TLMEditLMData& d) {
         const int32_t at = t.FindText("listed");
         const TLMRawByteString bytes = d.GetItemTextR(at);
         d.Do_StyleNo(at, 2);
         EXPECT_TRUE(d.GetItem(at)->ItemOptions.Contains(TLMItemOption::lmioUnicode));
         EXPECT_EQ(d.GetItemTextR(at), bytes);  // the bytes are not converted
       }, 1},
      {"style to itself", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_StyleNo(t.FindText("listed"), 0);
       }, 0},
      {"empty property list", [](TOpsFixture& t, TLMEditLMData& d) {
         const int32_t table = t.FindText("The end of it.") - 1;
         EXPECT_EQ(d.Do_ModifyItemIntProperties(table, nullptr, {}, true, true, nullptr), nullptr);
         auto* item = static_cast<TLMTableItemInfo*>(d.GetItem(table));
         EXPECT_EQ(d.Do_ModifyItemIntProperties(
                       table, nullptr, {{"BorderWidth", item->GetTableBorderWidth()}}, true, true,
                       nullptr),
                   nullptr);
       }, 0},
      {"property list", [](TOpsFixture& t, TLMEditLMData& d) {
         const int32_t table = t.FindText("The end of it.") - 1;
         EXPECT_NE(d.Do_ModifyItemIntProperties(table, nullptr,
                                               {{"BorderWidth", 2}, {"HeadingRowCount", 1}},
                                               true, true, nullptr),
                   nullptr);
       }, 1},
      {"string property", [](TOpsFixture& t, TLMEditLMData& d) {
         const int32_t table = t.FindText("The end of it.") - 1;
         d.Do_ModifyItemStrProperty(table, nullptr, "TextColSeparator", L";", nullptr);
       }, 1},
      {"float property within 1e-20", [](TOpsFixture& t, TLMEditLMData& d) {
         const double v = t.F.Editor->GetFloatProperty(lmfpDPLeftMargin);
         d.Do_SetFloatProperty(lmfpDPLeftMargin, v + 1e-21);
       }, 0},
      {"concate of an empty item at a paragraph start", [](TOpsFixture& t, TLMEditLMData& d) {
         const int32_t at = t.FindText("kept here");
         TCustomLMItemInfo* item = d.CreateTextItem(TLMTag(), 1, 0, false, true);
         TLMRawByteString s;
         bool full = false;
         d.Do_InsertItem(at, s, item, false, full);
         d.Do_NewLine(at + 1, true, -1, full);
         d.Do_Concate(at);
         EXPECT_FALSE(d.GetItem(at)->GetSameAsPrev());
         EXPECT_TRUE(d.GetItem(at)->GetBR());
         EXPECT_EQ(d.GetItem(at)->ParaNo, 1);
       }, -1},
      {"tag", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_Tag(t.FindText("listed"), L"tagged", false);
       }, 1},
      {"checkpoint added and moved", [](TOpsFixture& t, TLMEditLMData& d) {
         auto cp = std::make_unique<TLMCPInfo>();
         cp->Name = L"new";
         d.Do_AddCP(t.FindText("listed"), cp.release());
         d.Do_MoveCP(t.FindText("listed"), t.FindText("continues"));
       }, 3},
      {"margin", [](TOpsFixture&, TLMEditLMData& d) { d.Do_SetIntProperty(lmipLeftMargin, 30); }, 1},
      {"control resized", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_Resize(t.ControlNo(), 300, 40, true);
       }, 1},
      {"control resized to its size", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_Resize(t.ControlNo(), 60, 24, true);
       }, 0},
      {"background picture", [](TOpsFixture&, TLMEditLMData& d) {
         std::unique_ptr<TBitmap> picture(SmallPicture(16, 8));
         d.Do_SetBackgroundImage(picture.get());
       }, 1},
      {"style templates", [](TOpsFixture& t, TLMEditLMData& d) {
         TLMStyleTemplateCollection templates(nullptr);
         templates.AssignStyleTemplates(t.F.Style->GetStyleTemplates(), true);
         templates.Add()->SetName(L"Heading");
         EXPECT_TRUE(d.Do_ChangeStyleTemplates(templates));
       }, 1},
      {"text and paragraph styles remembered, then changed", [](TOpsFixture& t, TLMEditLMData& d) {
         d.Do_RememberStyles(&d, d.GetUndoList());
         t.F.Style->GetTextStyles().Items(0)->SetSize(20);
         t.F.Style->GetParaStyles().Items(0)->SetSpaceBefore(12);
       }, 1},
      {"styles remembered into no list", [](TOpsFixture&, TLMEditLMData& d) {
         d.Do_RememberStyles(&d, nullptr);
       }, 0},
      {"every paragraph style mapped", [](TOpsFixture& t, TLMEditLMData& d) {
         const auto map = SwapFirstTwo(t.F.Style->GetParaStyles().Count());
         d.Do_ChangeAllParas(map.get(), &d, d.GetUndoList(), nullptr);
       }, 1},
      {"every text style mapped", [](TOpsFixture& t, TLMEditLMData& d) {
         const auto map = SwapFirstTwo(t.F.Style->GetTextStyles().Count());
         d.Do_ChangeAllTextStyles(map.get(), &d, nullptr, nullptr);
       }, 1},
  };
  for (const TOpRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOpsFixture t;
    const std::string before = t.F.Lmf();
    const int records = t.Run([&](TLMEditLMData& d) { row.Change(t, d); });
    if (row.Records == 0) {
      EXPECT_EQ(records, 0);
      EXPECT_EQ(t.D().UndoList->Count(), 0);
      EXPECT_EQ(t.F.Lmf(), before);
      continue;
    }
    if (row.Records > 0) {
      EXPECT_EQ(records, row.Records);
    }
    const std::string after = t.F.Lmf();
    t.F.Format();
    t.D().Undo();
    EXPECT_EQ(t.F.Lmf(), before);
    t.F.ExpectPartialEqualsFull("undo");
    t.D().Redo();
    EXPECT_EQ(t.F.Lmf(), after);
    t.F.ExpectPartialEqualsFull("redo");
  }
}

TEST(DoOps, BadPositionsRaiseUndoErrorAndChangeNothing) {
  TOpsFixture t;
  const std::string before = t.F.Lmf();
  const int32_t text = t.FindText("listed");
  const int32_t table = t.FindText("The end of it.") - 1;
  const std::function<void(TLMEditLMData&)> bad[] = {
      [&](TLMEditLMData& d) { d.Do_DeleteSubstring(text, 0, 2); },
      [&](TLMEditLMData& d) { d.Do_DeleteSubstring(text, 5, 9); },
      [&](TLMEditLMData& d) { d.Do_InsertSubstring(text, 9, "x"); },
      [&](TLMEditLMData& d) { d.Do_InsertSubstring(table, 1, "x"); },
      [&](TLMEditLMData& d) { d.Do_InsertSubstring(-1, 1, "x"); },
      [&](TLMEditLMData& d) { d.Do_ChangeTextR(d.GetItemCount(), "x"); },
      [&](TLMEditLMData& d) { bool f = false; d.Do_DeleteItem(d.GetItemCount(), f); },
      [&](TLMEditLMData& d) { bool f = false; d.Do_DeleteItems(3, d.GetItemCount(), f); },
      [&](TLMEditLMData& d) { d.Do_StyleNo(-5, 0); },
      [&](TLMEditLMData& d) { d.Do_Tag(1 << 20, L"x", false); },
  };
  for (const auto& change : bad) {
    t.D().BeginUndoSequence(lmutModifyItem, true);
    try {
      change(t.D());
      ADD_FAILURE() << "nothing raised";
    } catch (const ELumetraError&) {
      ADD_FAILURE() << "not the plain exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), L"Undo error");
    }
    t.D().EndUndoSequence();
    EXPECT_EQ(t.D().UndoList->Count(), 0);
    EXPECT_EQ(t.F.Lmf(), before);
  }
  // A property name that is not published, or of the other kind: nothing changes.
  for (const char* name : {"NoSuchProperty", "TextColSeparator"}) {
    try {
      t.D().Do_ModifyItemIntProperty(table, nullptr, name, 3, true, true, nullptr);
      ADD_FAILURE() << name;
    } catch (const ELumetraError& e) {
      EXPECT_EQ(e.Message(), L"This property is not valid here");
    }
  }
  EXPECT_EQ(t.F.Lmf(), before);
}

// A record replayed on a document that changed under it reads nothing past the text.
TEST(DoOps, ARecordReplayedOnAShorterTextRaisesUndoError) {
  TOpsFixture t;
  const int32_t text = t.FindText("listed");
  t.D().BeginUndoSequence(lmutModifyItem, true);
  t.D().Do_InsertSubstring(text, 7, " more");
  t.D().Change();
  t.D().SetItemTextR(text, "l");  // behind the editor's back
  t.F.Format();
  try {
    t.D().Undo();
    ADD_FAILURE() << "nothing raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), L"Undo error");
  }
  EXPECT_EQ(t.D().GetItemTextR(text), "l");
  EXPECT_EQ(t.D().UndoList->Count(), 0);
  EXPECT_EQ(t.D().RedoList->Count(), 0);
}

// Items inserted one by one at one place in one group (as group mode joins them), or each
// behind the one before: the insertions join one record, whose undo takes the items out as one
// range and whose redo puts them back in one move; every step gives the bytes back and lays
// out as a full format does. Another record between two insertions ends a run.
TEST(DoOps, InsertionsAtOnePlaceJoinAndUndoAndRedoAsOneRange) {
  // What the k-th insertion puts in.
  using TMake = std::function<TCustomLMItemInfo*(TLMEditLMData&, int32_t k, TLMRawByteString&)>;
  const TMake text = [](TLMEditLMData& d, int32_t k, TLMRawByteString& s) {
    s = "inserted " + std::to_string(k) + " ";
    return d.CreateTextItem(TLMTag(), 0, k % 2, k % 4 != 0, false);
  };
  // Every third starts a paragraph of another style, which the items after it take (recorded
  // between the insertions).
  const TMake paragraphs = [](TLMEditLMData& d, int32_t k, TLMRawByteString& s) {
    s = "paragraph " + std::to_string(k) + " ";
    return d.CreateTextItem(TLMTag(), k % 3 == 0 ? 1 : 0, k % 2, k % 3 != 0, false);
  };
  // List paragraphs: each marker goes in front of the text before it, which joins it.
  const TMake listed = [](TLMEditLMData& d, int32_t k, TLMRawByteString& s) -> TCustomLMItemInfo* {
    s = k % 2 ? "" : "item " + std::to_string(k);
    if (k % 2) return new TLMMarkerItemInfo(&d, 0, 0, 0, false);
    return d.CreateTextItem(TLMTag(), 0, 0, true, false);
  };
  // Every other item brings a checkpoint, recorded after its insertion.
  const TMake checkpoints = [](TLMEditLMData& d, int32_t k, TLMRawByteString& s) {
    s = "marked " + std::to_string(k);
    TCustomLMItemInfo* item = d.CreateTextItem(TLMTag(), 0, 0, false, false);
    if (k % 2) {
      auto* cp = new TLMCPInfo();
      cp->Name = L"cp" + std::to_wstring(k);
      item->SetCheckpoint(cp);
      cp->ItemInfo = item;
    }
    return item;
  };
  struct TRow {
    const char* Name;
    TMake Make;
    const char* Before;  // the item they go in front of; nullptr: at the end
    bool Behind;         // each goes behind the one before instead
    int Records;         // the group's records; -1: not counted
  };
  const TRow rows[] = {{"text in a paragraph", text, "and bold", false, 1},
                       {"text at the end", text, nullptr, false, 1},
                       {"text, each behind the one before", text, "and bold", true, 1},
                       {"paragraphs", paragraphs, "and bold", false, -1},
                       {"list paragraphs", listed, "protected para", false, -1},
                       {"items with checkpoints", checkpoints, "kept here", false, 12}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOpsFixture t;
    TLMEditLMData& d = t.D();
    const int32_t at = row.Before ? t.FindText(row.Before) : d.GetItemCount();
    const std::string before = t.F.Lmf();
    d.BeginUndoSequence(lmutInsert, true);
    d.SetUndoGroupMode(true);
    for (int32_t k = 0; k < 12; ++k) {
      d.BeginUndoSequence(lmutInsert, true);
      TLMRawByteString s;
      TCustomLMItemInfo* item = row.Make(d, k, s);
      bool full = false;
      d.Do_InsertItem(row.Behind ? at + k : at, s, item, false, full);
    }
    d.Change();
    d.SetUndoGroupMode(false);
    ASSERT_EQ(d.UndoList->Count(), 1);
    if (row.Records >= 0) {
      EXPECT_EQ(d.UndoList->Last()->Count(), row.Records);
    }
    t.F.Format();
    const std::string after = t.F.Lmf();
    d.Undo();
    EXPECT_EQ(t.F.Lmf(), before);
    t.F.ExpectPartialEqualsFull("undo");
    if (row.Records == 1) {
      // The opposite is one range taken out.
      ASSERT_EQ(d.RedoList->Last()->Count(), 1);
      EXPECT_NE(dynamic_cast<TLMUndoDeleteItemsInfo*>(d.RedoList->Last()->GetInfo(0)), nullptr);
    }
    d.Redo();
    EXPECT_EQ(t.F.Lmf(), after);
    t.F.ExpectPartialEqualsFull("redo");
    d.Undo();
    EXPECT_EQ(t.F.Lmf(), before);
    t.F.ExpectPartialEqualsFull("undo again");
  }
}

// A line break taken away or given back moves every line after it, down to the end of the
// paragraph, into another paragraph (its style here differs from the first paragraph's, as
// in a document written elsewhere): undo lays all of them out again.
TEST(DoOps, ALineBreakUndoneLaysOutEveryLineOfTheParagraphItReaches) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"Centred start", 0, 1);
  for (const wchar_t* line : {L"first break", L"second break", L"third break"}) {
    d.AddNL(line, 0, 0);
    d.GetItem(d.GetItemCount() - 1)->SetBR(true);
  }
  d.AddNL(L"Next paragraph", 0, 0);
  f.Format();
  const std::string before = f.Lmf();
  for (const bool pageBreak : {false, true}) {
    SCOPED_TRACE(pageBreak ? "page break" : "line break");
    d.BeginUndoSequence(lmutModifyItem, true);
    bool full = false;
    if (pageBreak)
      d.Do_PageBreak(1, true);
    else
      d.Do_BR(1, false, full);
    d.Change();
    d.EndUndoSequence();
    f.Format();
    const std::string after = f.Lmf();
    d.Undo();
    EXPECT_EQ(f.Lmf(), before);
    f.ExpectPartialEqualsFull("undo");
    d.Redo();
    EXPECT_EQ(f.Lmf(), after);
    f.ExpectPartialEqualsFull("redo");
    d.Undo();
  }
}

TEST(DoOps, UnicodeTypingUndoesTwoBytesAtATimeAndAnOddTextRaises) {
  TEditFixture f;
  f.Data().AddNLWTag(L"\u4e2d", 2, 0, L"");
  f.Format();
  TLMEditLMData& d = f.Data();
  TLMRawByteString s = d.GetItemTextR(0);
  s += UnicodeStringToRawBytes(L"\u00e9x");
  d.SetItemTextR(0, s);
  d.UndoList->AddTyping(0, 2, true);
  d.UndoList->AddTyping(0, 3, true);
  d.Undo();
  EXPECT_EQ(d.GetItemTextR(0), UnicodeStringToRawBytes(L"\u4e2d\u00e9"));
  d.Undo();
  EXPECT_EQ(d.GetItemTextR(0), UnicodeStringToRawBytes(L"\u4e2d"));
  d.Redo();
  d.Redo();
  EXPECT_EQ(d.GetItemTextR(0), UnicodeStringToRawBytes(L"\u4e2d\u00e9x"));
  // A text of odd byte length cannot give back a code unit.
  d.GetItem(0)->ItemText = "abc";
  try {
    d.Undo();
    ADD_FAILURE() << "nothing raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), L"Can't perform Unicode operation");
  }
}

}  // namespace
}  // namespace lectara::edittest
