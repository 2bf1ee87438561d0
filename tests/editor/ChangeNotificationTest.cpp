// The editor's change notification: each edit, however many steps it takes (a selection
// deleted before the typing or insertion that replaces it, the records of an undo), is told
// to the application once, after it has ended.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EditScript.h"

namespace lectara::edittest {
namespace {

struct TNotifiedDoc {
  TNotifiedDoc() {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"alpha beta", 0, 0);
    d.AddNL(L"gamma delta", 0, 0);
    d.AddNL(L"epsilon", 0, 0);
    F.Format();
    TMemoryStream lmf;
    EXPECT_TRUE(F.Editor->SaveLMFToStream(lmf, false));
    Lmf.assign(static_cast<const char*>(lmf.Memory()), static_cast<size_t>(lmf.GetSize()));
    F.Editor->OnChange = [this](TObject* Sender) {
      EXPECT_EQ(Sender, F.Editor.get());
      ++Notified;
      // The application hears of the edit once it has ended: the document is whole.
      ItemsWhenNotified = F.Data().GetItemCount();
    };
  }
  HWND Window() { return F.Editor->GetHandle(); }
  void Select() { F.Data().SetSelectionBounds(0, 3, 1, 4); }
  void Caret() { F.Data().SetCaretToItemPos(0, 3); }
  TEditFixture F;
  std::string Lmf;
  int Notified = 0;
  int32_t ItemsWhenNotified = -1;
};

using TEdit = std::function<void(TNotifiedDoc&)>;

TEST(ChangeNotification, EachEditIsToldOnce) {
  const struct {
    const char* Name;
    TEdit Edit;
  } rows[] = {
      {"a typed character",
       [](TNotifiedDoc& t) {
         t.Caret();
         ::SendMessageW(t.Window(), WM_CHAR, L'x', 1);
       }},
      {"a character typed over a selection",
       [](TNotifiedDoc& t) {
         t.Select();
         ::SendMessageW(t.Window(), WM_CHAR, L'x', 1);
       }},
      {"typed text through the editor's entry",
       [](TNotifiedDoc& t) {
         t.Caret();
         t.F.Editor->TypeText(L"y");
       }},
      {"an inserted text",
       [](TNotifiedDoc& t) {
         t.Caret();
         t.F.Editor->InsertText(L"one\rtwo", false);
       }},
      {"a text inserted over a selection",
       [](TNotifiedDoc& t) {
         t.Select();
         t.F.Editor->InsertText(L"one\rtwo", false);
       }},
      {"an item inserted over a selection",
       [](TNotifiedDoc& t) {
         t.Select();
         EXPECT_TRUE(t.F.Editor->InsertBreak(2, lmbsDotted, clNone));
       }},
      {"LMF pasted over a selection",
       [](TNotifiedDoc& t) {
         t.Select();
         TMemoryStream s;
         s.WriteBuffer(t.Lmf.data(), static_cast<int32_t>(t.Lmf.size()));
         s.SetPosition(0);
         EXPECT_TRUE(t.F.Editor->InsertLMFFromStreamEd(s));
       }},
      {"Enter",
       [](TNotifiedDoc& t) {
         t.Caret();
         ::SendMessageW(t.Window(), WM_KEYDOWN, VK_RETURN, 1);
       }},
      {"Enter over a selection",
       [](TNotifiedDoc& t) {
         t.Select();
         ::SendMessageW(t.Window(), WM_KEYDOWN, VK_RETURN, 1);
       }},
      {"the selection deleted",
       [](TNotifiedDoc& t) {
         t.Select();
         t.F.Editor->DeleteSelection();
       }},
      {"the selection deleted by the Delete key",
       [](TNotifiedDoc& t) {
         t.Select();
         ::SendMessageW(t.Window(), WM_KEYDOWN, VK_DELETE, 1);
       }},
      {"a page break",
       [](TNotifiedDoc& t) {
         t.F.Data().SetCaretToItemPos(1, 1);
         t.F.Data().InsertPageBreak();
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TNotifiedDoc t;
    row.Edit(t);
    EXPECT_EQ(t.Notified, 1);
    EXPECT_EQ(t.ItemsWhenNotified, t.F.Data().GetItemCount());
    EXPECT_TRUE(t.F.Editor->Modified);
    // Undo and redo of what it did are told once each.
    ASSERT_GT(t.F.Data().UndoList->Count(), 0);
    while (t.F.Data().UndoList->Count() > 0) {
      t.Notified = 0;
      t.F.Editor->Undo();
      EXPECT_EQ(t.Notified, 1) << "undo";
    }
    EXPECT_EQ(t.F.Lmf().substr(0, t.Lmf.size()), t.Lmf);
    while (t.F.Editor->RedoAction() != lmutNone) {
      t.Notified = 0;
      ::SendMessageW(t.Window(), LMEmRedo, 0, 0);
      EXPECT_EQ(t.Notified, 1) << "redo";
    }
  }
}

TEST(ChangeNotification, AnEditRefusedIsNotTold) {
  TNotifiedDoc t;
  t.F.Editor->SetReadOnly(true);
  t.Caret();
  ::SendMessageW(t.Window(), WM_CHAR, L'x', 1);
  t.Select();
  t.F.Editor->DeleteSelection();
  EXPECT_FALSE(t.F.Editor->InsertText(L"no", false));
  EXPECT_EQ(t.Notified, 0);
  EXPECT_FALSE(t.F.Editor->Modified);
}

TEST(ChangeNotification, AFailedInsertionIsStillToldOnce) {
  // A damaged LMF pasted over a selection: the selection went, part of the paste may have
  // been read; the editor tells the change once and answers False.
  TNotifiedDoc t;
  t.Select();
  TMemoryStream s;
  const std::string damaged = t.Lmf.substr(0, t.Lmf.size() / 2);
  s.WriteBuffer(damaged.data(), static_cast<int32_t>(damaged.size()));
  s.SetPosition(0);
  EXPECT_FALSE(t.F.Editor->InsertLMFFromStreamEd(s));
  EXPECT_EQ(t.Notified, 1);
}

}  // namespace
}  // namespace lectara::edittest
