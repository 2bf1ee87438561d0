// Panning with the middle button: a press in the editor or in a cell's editor puts the mark
// at the press point and pans the root editor, down below the mark and up above it, faster
// farther off, until the next click or a key; an editor freed while it pans takes the mark
// with it. The mark's steps are driven by its timer's message, sent by the test.
#include <gtest/gtest.h>

#include "InplaceDoc.h"
#include "common/HostileInput.h"

namespace lectara::edittest {
namespace {

// The inplace document with enough text after the table to scroll through.
struct TPanDoc : TInplaceDoc {
  TPanDoc() {
    for (int i = 0; i < 200; ++i) D().AddNL(L"Line " + std::to_wstring(i), 0, 0);
    F.Format();
  }
  // A middle press at (X, Y) of Window's client area, with Keys as the press's flags.
  static void MiddlePress(HWND Window, int32_t X, int32_t Y, WPARAM Keys = MK_MBUTTON) {
    ::SendMessageW(Window, WM_MBUTTONDOWN, Keys, MAKELPARAM(X, Y));
    ::SendMessageW(Window, WM_MBUTTONUP, 0, MAKELPARAM(X, Y));
  }
  // The pointer moved Dy pixels below the mark (above when negative), then one step.
  void StepAt(int32_t Dy) {
    TPanningWindow* mark = F.Editor->GetPanningWindow();
    ASSERT_NE(mark, nullptr);
    const int32_t half = TPanningWindow::MarkSize / 2;
    ::SendMessageW(mark->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(half, half + Dy));
    ::SendMessageW(mark->GetHandle(), WM_TIMER, TPanningWindow::StepTimerId, 0);
  }
};

// Where the press is made: the root editor, or the open editor of a cell.
enum class TPressIn { Root, Cell };

HWND PressWindow(TPanDoc& Doc, TPressIn In) {
  if (In == TPressIn::Root) return Doc.F.Editor->GetHandle();
  Doc.Click(0, 0);
  return Doc.Editor() ? Doc.Editor()->GetHandle() : nullptr;
}

TEST(Panning, AMiddlePressPansTheRootEditorByTheDistanceUntilTheNextClick) {
  for (TPressIn in : {TPressIn::Root, TPressIn::Cell}) {
    SCOPED_TRACE(in == TPressIn::Root ? "root" : "cell");
    TPanDoc doc;
    TLumetraEdit& root = *doc.F.Editor;
    ASSERT_GT(root.GetVScrollMax(), 100);
    const HWND pressed = PressWindow(doc, in);
    ASSERT_NE(pressed, nullptr);
    const std::string lmf = doc.F.Lmf();
    TPanDoc::MiddlePress(pressed, 10, 8);
    ASSERT_TRUE(root.IsPanning());
    if (in == TPressIn::Cell) {
      EXPECT_FALSE(doc.Editor()->IsPanning());
    }
    // The mark sits where the press was, and holds the mouse.
    const HWND mark = root.GetPanningWindow()->GetHandle();
    POINT at{10, 8};
    ::ClientToScreen(pressed, &at);
    EXPECT_EQ(root.GetPanningWindow()->GetMark(), (TPoint{at.x, at.y}));
    EXPECT_EQ(::GetCapture(), mark);
    EXPECT_TRUE(::IsWindowVisible(mark));
    // On the mark nothing moves; below it the editor scrolls down, the farther the faster.
    doc.StepAt(0);
    EXPECT_EQ(root.GetVScrollPos(), 0);
    // Near it a step moves less than a line step: kept, two of them move the view.
    doc.StepAt(40);
    doc.StepAt(40);
    const int32_t nearSteps = root.GetVScrollPos();
    EXPECT_GT(nearSteps, 0);
    doc.StepAt(300);
    doc.StepAt(300);
    const int32_t farSteps = root.GetVScrollPos() - nearSteps;
    EXPECT_GT(farSteps, 4 * nearSteps);
    // Above it, up again.
    const int32_t down = root.GetVScrollPos();
    doc.StepAt(-100);
    EXPECT_LT(root.GetVScrollPos(), down);
    // A cell's editor stays open while the root scrolls under it.
    if (in == TPressIn::Cell) {
      EXPECT_TRUE(doc.Edits(0, 0));
    }
    // The next click ends it, takes the mark away and does nothing else.
    ::SendMessageW(mark, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::SendMessageW(mark, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_FALSE(root.IsPanning());
    EXPECT_FALSE(::IsWindow(mark));
    EXPECT_NE(::GetCapture(), mark);
    EXPECT_EQ(TPanningWindow::Current(), nullptr);
    EXPECT_EQ(doc.F.Lmf(), lmf);
    EXPECT_EQ(doc.D().UndoList->Count(), 0);
  }
}

TEST(Panning, AKeyEndsItAndEscapeDoesNothingElse) {
  for (TPressIn in : {TPressIn::Root, TPressIn::Cell}) {
    SCOPED_TRACE(in == TPressIn::Root ? "root" : "cell");
    TPanDoc doc;
    TLumetraEdit& root = *doc.F.Editor;
    const HWND pressed = PressWindow(doc, in);
    ASSERT_NE(pressed, nullptr);
    const std::string lmf = doc.F.Lmf();
    TPanDoc::MiddlePress(pressed, 10, 8);
    ASSERT_TRUE(root.IsPanning());
    const HWND mark = root.GetPanningWindow()->GetHandle();
    test::PressKey(pressed, VK_ESCAPE);
    test::PumpKeyMessages();
    EXPECT_FALSE(root.IsPanning());
    EXPECT_FALSE(::IsWindow(mark));
    if (in == TPressIn::Cell) {
      EXPECT_TRUE(doc.Edits(0, 0));
    }
    EXPECT_EQ(doc.F.Lmf(), lmf);
  }
}

TEST(Panning, NoPanningWhereItIsNotAllowedOrDuringADrag) {
  struct TCase {
    const char* Name;
    TPressIn In;
    bool Allowed;
    WPARAM Keys;
  };
  const TCase cases[] = {
      {"root, panning not allowed", TPressIn::Root, false, MK_MBUTTON},
      {"cell, the root not allowing panning", TPressIn::Cell, false, MK_MBUTTON},
      {"root, the left button held", TPressIn::Root, true, MK_MBUTTON | MK_LBUTTON},
      {"cell, the right button held", TPressIn::Cell, true, MK_MBUTTON | MK_RBUTTON},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPanDoc doc;
    doc.F.Editor->SetAllowPanning(c.Allowed);
    const HWND pressed = PressWindow(doc, c.In);
    ASSERT_NE(pressed, nullptr);
    TPanDoc::MiddlePress(pressed, 10, 8, c.Keys);
    EXPECT_FALSE(doc.F.Editor->IsPanning());
    EXPECT_EQ(TPanningWindow::Current(), nullptr);
    if (c.In == TPressIn::Cell) {
      EXPECT_FALSE(doc.Editor()->IsPanning());
    }
  }
}

// The root editor freed while it pans, and the pressed cell's editor closed while the root
// pans: no crash, the mark goes with the root editor, nothing is left allocated.
TEST(Panning, AnEditorFreedWhilePanningTakesTheMarkWithIt) {
  enum class TFree { Root, CellEditor };
  for (TFree how : {TFree::Root, TFree::CellEditor}) {
    SCOPED_TRACE(static_cast<int>(how));
    const int64_t live = test::LiveAllocations;
    {
      test::TPoisonFreedScope poison;
      TPanDoc doc;
      const HWND pressed = PressWindow(doc, TPressIn::Cell);
      ASSERT_NE(pressed, nullptr);
      TPanDoc::MiddlePress(pressed, 10, 8);
      ASSERT_TRUE(doc.F.Editor->IsPanning());
      const HWND mark = doc.F.Editor->GetPanningWindow()->GetHandle();
      const int32_t half = TPanningWindow::MarkSize / 2;
      ::SendMessageW(mark, WM_MOUSEMOVE, 0, MAKELPARAM(half, half + 200));
      switch (how) {
        case TFree::Root:
          doc.F.Editor.reset();
          break;
        case TFree::CellEditor:
          doc.Table->CloseInplaceEditor(true);
          test::PumpKeyMessages();
          ASSERT_TRUE(doc.F.Editor->IsPanning());
          ::SendMessageW(mark, WM_TIMER, TPanningWindow::StepTimerId, 0);
          EXPECT_GT(doc.F.Editor->GetVScrollPos(), 0);
          ::SendMessageW(mark, WM_RBUTTONDOWN, MK_RBUTTON, 0);
          EXPECT_FALSE(doc.F.Editor->IsPanning());
          break;
      }
      EXPECT_FALSE(::IsWindow(mark));
      EXPECT_NE(::GetCapture(), mark);
      EXPECT_EQ(TPanningWindow::Current(), nullptr);
      // A late step to the old mark reaches nothing.
      ::SendMessageW(mark, WM_TIMER, TPanningWindow::StepTimerId, 0);
      test::PumpKeyMessages();
    }
    EXPECT_EQ(test::LiveAllocations, live);
  }
}

}  // namespace
}  // namespace lectara::edittest
