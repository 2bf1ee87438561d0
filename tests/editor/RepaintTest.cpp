// What the editor's window shows after an edit: each edit repaints only the part it changed,
// and that part must be all that changed. The window's pixels after the edit (and the paint
// of whatever the edit left invalid) are compared with its pixels after a repaint of all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EditorTestHelpers.h"

namespace lectara::edittest {
namespace {

// Paragraphs that wrap in the window, and a short one below: an edit that moves lines moves
// what lies below it.
struct TRepaintDoc {
  static constexpr int Width = 240, Height = 260;
  TRepaintDoc() : F(Width, Height) {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"First paragraph with words enough to wrap over two lines.", 0, 0);
    d.AddNL(L"Second one, bold, also long enough to wrap in this window.", 1, 0);
    d.AddNL(L"Third.", 0, 0);
    d.AddNL(L"Fourth and last.", 1, 0);
    F.Format();
    RepaintAll();
  }
  HWND Window() { return F.Editor->GetHandle(); }
  void RepaintAll() {
    ::InvalidateRect(Window(), nullptr, FALSE);
    ::UpdateWindow(Window());
  }
  std::vector<uint32_t> Now() {
    // What the edit left invalid is painted as the message loop would paint it.
    ::UpdateWindow(Window());
    return Shown(Window(), F.Editor->GetClientWidth(), F.Editor->GetClientHeight());
  }
  void ExpectShownAsFull(const std::string& Where) {
    const std::vector<uint32_t> shown = Now();
    RepaintAll();
    const std::vector<uint32_t> full = Now();
    ASSERT_FALSE(full.empty());
    // The window shows text: not one colour.
    ASSERT_NE(std::count(full.begin(), full.end(), full.front()), static_cast<ptrdiff_t>(full.size()));
    size_t differ = 0;
    for (size_t i = 0; i < full.size(); ++i) differ += shown[i] != full[i];
    EXPECT_EQ(differ, 0u) << Where << ": pixels left stale";
  }
  TEditFixture F;
};

using TEdit = std::function<void(TRepaintDoc&)>;

TEST(Repaint, EachEditLeavesTheWindowAsAFullRepaintShowsIt) {
  const struct {
    const char* Name;
    TEdit Edit;
  } rows[] = {
      {"typing",
       [](TRepaintDoc& t) {
         t.F.Data().SetCaretToItemPos(0, 6);
         for (wchar_t c : std::wstring(L"inserted ")) ::SendMessageW(t.Window(), WM_CHAR, c, 0);
       }},
      {"typing at the end of a line that wraps anew",
       [](TRepaintDoc& t) {
         t.F.Data().SetCaretToItemPos(2, 7);
         for (wchar_t c : std::wstring(L" now long enough to wrap onto a line of its own"))
           ::SendMessageW(t.Window(), WM_CHAR, c, 0);
       }},
      {"an insertion",
       [](TRepaintDoc& t) {
         t.F.Data().SetCaretToItemPos(1, 1);
         t.F.Editor->InsertText(L"More words in front of the second paragraph. ", false);
       }},
      {"an item insertion",
       [](TRepaintDoc& t) {
         t.F.Data().SetCaretToItemPos(0, 10);
         t.F.Editor->InsertBreak(3, lmbsDotted, clNone);
       }},
      {"a split at the caret",
       [](TRepaintDoc& t) {
         t.F.Data().SetCaretToItemPos(1, 8);
         t.F.Data().SplitAtCaret();
       }},
      {"a deleted selection",
       [](TRepaintDoc& t) {
         t.F.Data().SetSelectionBounds(0, 10, 1, 20);
         t.F.Editor->DeleteSelection();
       }},
      {"a selection deleted within a line",
       [](TRepaintDoc& t) {
         t.F.Data().SetSelectionBounds(3, 1, 3, 8);
         t.F.Editor->DeleteSelection();
       }},
      {"undo and redo",
       [](TRepaintDoc& t) {
         t.F.Data().SetCaretToItemPos(1, 1);
         t.F.Editor->InsertText(L"Some more. ", false);
         t.F.Editor->Undo();
         t.ExpectShownAsFull("after undo");
         t.F.Editor->Redo();
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TRepaintDoc t;
    row.Edit(t);
    t.ExpectShownAsFull(row.Name);
  }
}

}  // namespace
}  // namespace lectara::edittest
