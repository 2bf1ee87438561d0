// Random key sequences over awkward and damaged documents, pressed as the keyboard presses them:
// Enter, BackSpace, Delete (alone, with Shift or Ctrl), the caret keys with and without Ctrl
// and Shift, and typed letters. Nothing may escape, hang or leak; an editing key makes at most
// one undo group (a typed letter, or Enter without Ctrl, over a selection two: the deletion,
// then the key's own); undo of everything gives the start's bytes and redo of everything the
// end's.
//
// LECTARA_KEY_MUTANTS=N runs N mutants instead of the few the tests run;
// LECTARA_KEY_PRESSES=N presses N keys per document; LECTARA_KEY_SEEDS=N runs N sequences
// over each awkward document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EditScript.h"
#include "tables/LMTable.Undo.h"
#include "common/HostileInput.h"
#include "common/KeyInput.h"

namespace lectara::edittest {
namespace {

using test::TBytes;

uint32_t EnvNumber(const char* Name, uint32_t Default) {
  const char* v = std::getenv(Name);
  return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : Default;
}

struct TKey {
  UINT Vk;
  bool Editing;  // may change the document
};

constexpr TKey Keys[] = {
    {VK_RETURN, true}, {VK_BACK, true},  {VK_DELETE, true}, {'A', true},
    {VK_LEFT, false},  {VK_RIGHT, false}, {VK_UP, false},   {VK_DOWN, false},
    {VK_HOME, false},  {VK_END, false},   {VK_PRIOR, false}, {VK_NEXT, false},
};

const char* KeyName(UINT Vk) {
  switch (Vk) {
    case VK_RETURN: return "enter";
    case VK_BACK: return "back";
    case VK_DELETE: return "delete";
    case VK_LEFT: return "left";
    case VK_RIGHT: return "right";
    case VK_UP: return "up";
    case VK_DOWN: return "down";
    case VK_HOME: return "home";
    case VK_END: return "end";
    case VK_PRIOR: return "pgup";
    case VK_NEXT: return "pgdn";
    default: return "a";
  }
}

// Presses Count random keys in F's editor and checks the undo invariants. The trace names the
// keys pressed, for the failure messages.
// A group that holds only what one opening of a table cell's editor recorded.
bool IsCellEditing(TLMUndoInfos* Group) {
  return Group && Group->Count() == 1 && dynamic_cast<TLMUndoCellModify*>(Group->GetInfo(0));
}

void PressRandomKeys(TEditFixture& F, uint32_t Seed, int Count, const std::string& Doc) {
  TLMEditLMData& d = F.Data();
  if (d.GetItemCount() == 0) return;
  F.Format();
  const std::string start = F.Lmf();
  test::TMutator rnd(Seed);
  std::string trace = Doc + ", seed " + std::to_string(Seed) + ":";
  const HWND h = F.Editor->GetHandle();
  for (int i = 0; i < Count; ++i) {
    const TKey& key = Keys[rnd.Below(std::size(Keys))];
    test::TKeyMods mods;
    // Ctrl+A selects, Ctrl+Shift+letters are shortcuts: a typed letter stays a letter.
    if (key.Vk != 'A') {
      mods.Ctrl = rnd.Below(4) == 0;
      mods.Shift = rnd.Below(3) == 0;
    }
    trace += std::string(" ") + (mods.Ctrl ? "ctrl+" : "") + (mods.Shift ? "shift+" : "") +
             KeyName(key.Vk);
    const int32_t before = d.UndoList->Count();
    const bool replacesSelection =
        key.Vk == 'A' || (key.Vk == VK_RETURN && !mods.Ctrl && F.Editor->SelectionExists());
    test::PressKey(h, key.Vk, mods);
    const int32_t after = d.UndoList->Count();
    if (after < before) {
      // The editor's own refusal of a damaged document ("Undo error") forgets both lists.
      EXPECT_EQ(after + d.RedoList->Count(), 0) << trace;
      return;
    }
    // A key that takes the caret out of an edited table cell files the cell's typing as one
    // group of its own; any other group is the key's.
    int32_t own = 0;
    for (int32_t g = before; g < after; ++g) own += IsCellEditing(d.UndoList->GetGroup(g)) ? 0 : 1;
    const int32_t allowed = !key.Editing ? 0 : replacesSelection ? 2 : 1;
    ASSERT_LE(own, allowed) << trace;
    if (key.Editing && after != before) {
      F.ExpectPartialEqualsFull(trace);
      if (F.Failed) return;
    }
  }
  const std::string end = F.Lmf();
  // A cell edited in place gives its typing to the document's lists when it closes; undoing
  // a cell's group opens the cell again and takes the typing back there, from the messages.
  F.Editor->DestroyInplace();
  // Letters typed one after another (also after the caret went away and came back) are one
  // typing group, which undo and redo take a character at a time.
  for (int32_t steps = 0; F.Editor->UndoAction() != lmutNone; ++steps) {
    const int32_t n = d.UndoList->Count();
    const bool inCell = F.Editor->GetInplaceEditor() || IsCellEditing(d.UndoList->Last());
    const bool typing = !inCell && d.UndoList->Last()->IsLoneTyping();
    F.Editor->Undo();
    test::PumpKeyMessages();
    if (!typing && !inCell) {
      ASSERT_EQ(d.UndoList->Count(), n - 1) << "undo did not take a group\n" << trace;
    }
    ASSERT_LT(steps, 10 * Count) << trace;
  }
  F.Editor->DestroyInplace();
  EXPECT_EQ(d.UndoList->Count(), 0) << trace;
  EXPECT_EQ(F.Lmf(), start) << "undo of everything\n" << trace;
  for (int32_t steps = 0; F.Editor->RedoAction() != lmutNone; ++steps) {
    F.Editor->Redo();
    test::PumpKeyMessages();
    ASSERT_LT(steps, 10 * Count) << trace;
  }
  F.Editor->DestroyInplace();
  EXPECT_EQ(d.RedoList->Count(), 0) << trace;
  EXPECT_EQ(F.Lmf(), end) << "redo of everything\n" << trace;
}

// The awkward documents, each in an editor a few lines high so that the page keys page.
struct TDocument {
  const char* Name;
  void (*Build)(TEditFixture&);
};

const TDocument Documents[] = {
    {"only hidden items",
     [](TEditFixture& f) {
       f.Style->GetTextStyles().Items(0)->SetOptions(TLMTextOptions{lmteoHidden});
       for (int i = 0; i < 4; ++i) f.Data().AddNL(L"hidden " + std::to_wstring(i), 0, i % 2 ? -1 : 0);
     }},
    {"empty items",
     [](TEditFixture& f) {
       for (int i = 0; i < 6; ++i) f.Data().AddNL(L"", i % 3, i % 2 ? -1 : 0);
     }},
    {"lines of markers only",
     [](TEditFixture& f) {
       TLMEditLMData& d = f.Data();
       for (int i = 0; i < 5; ++i) {
         auto* marker = new TLMMarkerItemInfo(&d, 0, i % 2, 0, false);
         marker->ParaNo = 0;
         d.AddItem(L"", marker);
       }
     }},
    {"tables",
     [](TEditFixture& f) {
       TLMEditLMData& d = f.Data();
       for (int t = 0; t < 2; ++t) {
         auto* table = new TLMTableItemInfo(2, 2, &d);
         table->GetCells(0, 0)->AddNL(L"a1", 0, 0);
         table->GetCells(1, 1)->AddNL(L"b2", 0, 0);
         d.AddItem(L"", table);
       }
       d.AddNL(L"after", 0, 0);
     }},
    {"full-width items",
     [](TEditFixture& f) {
       TLMEditLMData& d = f.Data();
       d.AddBreak();
       d.AddPictureExTag("wide", SmallPicture(2000, 30), 0, lmvaBaseline, L"");
       d.AddBreak();
       d.AddNL(L"text between", 0, 0);
       d.AddPictureExTag("wide", SmallPicture(2000, 30), -1, lmvaBaseline, L"");
     }},
    {"every style protected",
     [](TEditFixture& f) {
       TFontInfos& text = f.Style->GetTextStyles();
       for (int i = 0; i < text.Count(); ++i)
         text.Items(i)->SetProtection(
             TLMProtectOptions{lmprModifyProtect, lmprDeleteProtect, lmprConcateProtect});
       TParaInfos& paras = f.Style->GetParaStyles();
       for (int i = 0; i < paras.Count(); ++i) {
         TLMParaOptions o = paras.Items(i)->GetOptions();
         o.Include(lmpaoReadOnly);
         paras.Items(i)->SetOptions(o);
       }
       for (int i = 0; i < 4; ++i) f.Data().AddNL(L"kept " + std::to_wstring(i), i % 3, i % 3);
     }},
    {"every kind of item", [](TEditFixture& f) { f.BuildMixed(); }},
};

TEST(EditingKeysHostile, AwkwardDocumentsKeepUndoExact) {
  const int presses = static_cast<int>(EnvNumber("LECTARA_KEY_PRESSES", 60));
  const uint32_t seeds = EnvNumber("LECTARA_KEY_SEEDS", 1);
  test::TWatchdog watchdog(std::chrono::seconds(60));
  for (const TDocument& doc : Documents) {
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
      SCOPED_TRACE(doc.Name);
      TEditFixture f(260, 90);
      doc.Build(f);
      watchdog.Arm(std::string(doc.Name) + " seed " + std::to_string(seed));
      PressRandomKeys(f, seed, presses, doc.Name);
      watchdog.Disarm();
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(EditingKeysHostile, DamagedDocumentsKeepUndoExact) {
  TBytes valid;
  {
    TEditFixture f;
    f.BuildMixed();
    TMemoryStream s;
    ASSERT_TRUE(f.Editor->SaveLMFToStream(s, false));
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    valid.assign(p, p + s.GetSize());
  }
  const uint32_t count = EnvNumber("LECTARA_KEY_MUTANTS", 12);
  const int presses = static_cast<int>(EnvNumber("LECTARA_KEY_PRESSES", 40));
  test::TWatchdog watchdog(std::chrono::seconds(60));
  test::TMutator mutator(7207);
  std::string how;
  for (uint32_t i = 0; i < count; ++i) {
    const TBytes bytes = mutator.Mutate(valid, how);
    const std::string name = "mutant " + std::to_string(i) + ": " + how;
    TEditFixture f(260, 90);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.SetPosition(0);
    if (!f.Editor->LoadLMFFromStream(s)) continue;
    watchdog.Arm(name);
    try {
      PressRandomKeys(f, i + 1, presses, name);
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << ": " << e.what();
    }
    watchdog.Disarm();
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace lectara::edittest
