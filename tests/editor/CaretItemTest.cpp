// What follows the caret besides its place: the item at the caret painted as the current one,
// no caret beside a picture's resize handles or under a drag's drop caret, the styles a
// backward selection offers, touch handles after a change, animated pictures after a
// selection, and the current item while a table has the keys. Driven by real key, mouse and
// OLE drag calls on an editor window, with the window's pixels read back where painting is
// what is tested.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DropData.h"
#include "common/ClipboardPut.h"
#include "EditorTestHelpers.h"
#include "InplaceDoc.h"
#include "document/LMItem.Picture.h"
#include "document/LMLabelItem.h"
#include "layout/LMAnimate.h"
#include "platform/Classes.h"
#include "viewer/LMSelectionHandles.h"

namespace lectara::edittest {
namespace {

using test::PressKey;
using test::TKeyMods;

constexpr TColor Green = static_cast<TColor>(0x00FF00);  // the same in both byte orders
constexpr TColor BlueColor = static_cast<TColor>(0xFF0000);
constexpr uint32_t BlueRGB = 0x0000FF;

// The system caret is the editor's and shown (the system tells the first; whether the
// editor hid it is its own to tell).
bool CaretShown(TCustomLumetraEdit& Editor) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  ::GetGUIThreadInfo(::GetCurrentThreadId(), &info);
  return info.hwndCaret == Editor.GetHandle() && Editor.SystemCaret().Visible();
}

TBitmap* Filled(int W, int H, TColor Color) {
  auto* bmp = new TBitmap();
  bmp->SetSize(W, H);
  bmp->GetCanvas().GetBrush().SetColor(Color);
  bmp->GetCanvas().FillRect(Rect(0, 0, W, H));
  return bmp;
}

// "ab", an item, "cd" on one line, in a focused editor.
struct TItemLine {
  static constexpr int32_t ItemNo = 1;
  explicit TItemLine(const std::function<TCustomLMItemInfo*(TLMEditLMData&)>& Make)
      : F(320, 120) {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"ab", TEditorFixture::Plain, 0);
    TCustomLMItemInfo* item = Make(d);
    item->ParaNo = -1;
    d.AddItem(L"", item);
    d.AddNL(L"cd", TEditorFixture::Plain, -1);
    F.Editor->Format();
    F.Focus();
  }
  // The caret at stop N of the line, as the keys put it there.
  void CaretAtStop(int N) {
    PressKey(F.Handle(), VK_HOME);
    for (int i = 0; i < N; ++i) PressKey(F.Handle(), VK_RIGHT);
  }
  // Pixels of colour RGB the window shows now around the item (its draw item and 2 pixels).
  int Count(uint32_t RGB) {
    ::UpdateWindow(F.Handle());
    const int w = F.Editor->GetClientWidth(), h = F.Editor->GetClientHeight();
    const std::vector<uint32_t> shown = Shown(F.Handle(), w, h);
    int32_t no = -1;
    F.Data().Item2FirstDrawItem(ItemNo, no);
    const TLMDrawLineInfo* d = F.Data().DrawItems->Get(no);
    int n = 0;
    for (int y = std::max(d->Top - 2, 0); y < std::min(d->Top + d->Height + 2, h); ++y)
      for (int x = std::max(d->Left - 2, 0); x < std::min(d->Left + d->Width + 2, w); ++x)
        n += shown[static_cast<size_t>(y) * w + x] == RGB;
    return n;
  }
  TEditorFixture F;
};

}  // namespace

// A field shows its highlight, and a picture its frame, while the caret stands right after
// it (where typing would continue it); the window repaints them as the caret comes and goes.
TEST(CaretItem, TheItemBeforeTheCaretIsPaintedAsCurrent) {
  struct TKind {
    const char* Name;
    std::function<TCustomLMItemInfo*(TLMEditLMData&)> Make;
    std::function<void(TLMStyle&)> Colours;
    uint32_t Mark;  // what shows the item is current
  };
  const TKind kinds[] = {
      {"a field", [](TLMEditLMData& d) { return new TLMLabelItemInfo(&d, 0, L"FIELD"); },
       [](TLMStyle& s) { s.SetFieldHighlightColor(Green); }, 0x00FF00},
      {"a picture",
       [](TLMEditLMData& d) {
         auto* pic = new TLMGraphicItemInfo(
             &d, std::unique_ptr<TGraphic>(Filled(30, 16, static_cast<TColor>(0x0000FF))),
             lmvaBaseline);
         pic->Spacing = 3;
         return pic;
       },
       [](TLMStyle& s) { s.SetCurrentItemColor(BlueColor); }, BlueRGB},
  };
  struct TStop {
    int Stop;  // 0 "|ab", 2 "ab|", 3 after the item, 5 "cd|"
    bool Current;
  };
  const TStop stops[] = {{3, true}, {2, false}, {0, false}, {5, false}, {3, true}, {4, false}};
  for (const TKind& kind : kinds) {
    TItemLine line(kind.Make);
    kind.Colours(*line.F.Style);
    line.F.Editor->Invalidate();
    for (const TStop& s : stops) {
      line.CaretAtStop(s.Stop);
      EXPECT_EQ(line.Count(kind.Mark) > 0, s.Current) << kind.Name << ", caret at stop " << s.Stop;
    }
  }
}

// While a picture's resize handles are shown no caret blinks beside it; a key that moves the
// caret off the picture brings the caret back.
TEST(CaretItem, NoCaretBesideTheHandlesOfAPicture) {
  TItemLine line([](TLMEditLMData& d) {
    return new TLMGraphicItemInfo(
        &d, std::unique_ptr<TGraphic>(Filled(40, 20, static_cast<TColor>(0x0000FF))), lmvaBaseline);
  });
  TEditorFixture& f = line.F;
  line.CaretAtStop(1);
  ASSERT_TRUE(CaretShown(*f.Editor));
  int32_t no = -1;
  f.Data().Item2FirstDrawItem(TItemLine::ItemNo, no);
  const TLMDrawLineInfo* d = f.Data().DrawItems->Get(no);
  const LPARAM at = MAKELPARAM(d->Left + 10 - f.Data().GetHOffs(), d->Top + 10 - f.Data().GetVOffs());
  ::SendMessageW(f.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageW(f.Handle(), WM_LBUTTONUP, 0, at);
  test::PumpKeyMessages();
  ASSERT_NE(f.Data().FResizer, nullptr);
  EXPECT_FALSE(CaretShown(*f.Editor));
  // The picture stays selected whole while the handles show.
  int32_t s = -1, so = -1, e = -1, eo = -1;
  f.Data().GetSelectionBounds(s, so, e, eo, true);
  EXPECT_EQ(s, TItemLine::ItemNo);
  EXPECT_EQ(e, TItemLine::ItemNo);
  PressKey(f.Handle(), VK_RIGHT);
  EXPECT_EQ(f.Data().FResizer, nullptr);
  EXPECT_TRUE(CaretShown(*f.Editor));
  EXPECT_FALSE(f.Editor->SelectionExists());
}

namespace {

// A picture on the line, clicked: its handles shown.
struct TPictureWithHandles : TItemLine {
  TPictureWithHandles()
      : TItemLine([](TLMEditLMData& d) {
          return new TLMGraphicItemInfo(
              &d, std::unique_ptr<TGraphic>(Filled(40, 20, static_cast<TColor>(0x0000FF))),
              lmvaBaseline);
        }) {
    int32_t no = -1;
    F.Data().Item2FirstDrawItem(TItemLine::ItemNo, no);
    const TLMDrawLineInfo* d = F.Data().DrawItems->Get(no);
    const LPARAM at =
        MAKELPARAM(d->Left + 10 - F.Data().GetHOffs(), d->Top + 10 - F.Data().GetVOffs());
    ::SendMessageW(F.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(F.Handle(), WM_LBUTTONUP, 0, at);
    test::PumpKeyMessages();
  }
};

}  // namespace

// Beside the handles the caret update tells of the move when it hides the caret, and again
// once the styles follow; without handles once.
TEST(CaretItem, BesideTheHandlesTheCaretMoveIsToldBeforeAndAfterTheStyles) {
  TPictureWithHandles line;
  TEditorFixture& f = line.F;
  ASSERT_NE(f.Data().FResizer, nullptr);
  int moves = 0;
  f.Editor->OnCaretMove = [&](TObject*) { ++moves; };
  f.Data().ChangeCaret(false, false, false, false);
  EXPECT_EQ(moves, 2);
  PressKey(f.Handle(), VK_RIGHT);
  ASSERT_EQ(f.Data().FResizer, nullptr);
  moves = 0;
  f.Data().ChangeCaret(false, false, false, false);
  EXPECT_EQ(moves, 1);
  f.Editor->OnCaretMove = nullptr;
}

// A paragraph style given to a picture's paragraph keeps its handles, on the picture laid out
// anew (in part, or whole for an indent wider than the window), and the caret hidden.
TEST(CaretItem, AParagraphStyleKeepsAPicturesHandlesOnItsNewPlace) {
  for (const int32_t indent : {30, 2000}) {
    SCOPED_TRACE(indent);
    TPictureWithHandles line;
    TEditorFixture& f = line.F;
    TParaInfos& paras = f.Style->GetParaStyles();
    while (paras.Count() < 2) paras.Add();
    paras.Items(1)->SetLeftIndent(indent);
    ASSERT_TRUE(f.Data().ResizerOnItsDrawItem());
    f.Data().ApplyParaStyle(1, lmscParaStyle, false, true);
    EXPECT_EQ(f.Data().GetItem(TItemLine::ItemNo)->ParaNo, 1);
    EXPECT_TRUE(f.Data().ResizerOnItsDrawItem());
    EXPECT_FALSE(CaretShown(*f.Editor));
    // The picture stays selected.
    int32_t s = -1, so = -1, e = -1, eo = -1;
    f.Data().GetSelectionBounds(s, so, e, eo, true);
    EXPECT_EQ(s, TItemLine::ItemNo);
    EXPECT_EQ(e, TItemLine::ItemNo);
  }
}

// A drag over the editor shows its drop caret where the text would go; the editor's own
// caret hides until the drag leaves.
TEST(CaretItem, NoCaretUnderADragsDropCaret) {
  TEditorFixture f(320, 120);
  f.Data().AddNL(L"Hello world", TEditorFixture::Plain, 0);
  f.Editor->Format();
  f.Focus();
  PressKey(f.Handle(), VK_END);
  ASSERT_TRUE(CaretShown(*f.Editor));
  TData data;
  data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"new");
  IDropTarget* target = f.Editor->GetDropTarget();
  ASSERT_NE(target, nullptr);
  DWORD effect = DROPEFFECT_COPY;
  const POINTL pt = ScreenPointOf(*f.Editor, 0, 3);
  ASSERT_EQ(target->DragEnter(data.P, MK_LBUTTON, pt, &effect), S_OK);
  EXPECT_FALSE(CaretShown(*f.Editor));
  effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->DragOver(MK_LBUTTON, ScreenPointOf(*f.Editor, 0, 5), &effect), S_OK);
  EXPECT_FALSE(CaretShown(*f.Editor));
  ASSERT_EQ(target->DragLeave(), S_OK);
  EXPECT_TRUE(CaretShown(*f.Editor));
}

// A repaint while something is dragged over the editor (another window uncovering it, an
// animation) keeps the drop caret on the screen, and the caret leaves nothing behind.
TEST(CaretItem, ARepaintUnderADragKeepsItsDropCaret) {
  struct TRow {
    const char* Name;
    int Top;  // the repainted band runs from here to the bottom
  };
  const TRow rows[] = {{"the whole window", 0}, {"a band through the caret", 8}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    TEditorFixture f(320, 120);
    f.Data().AddNL(L"Hello world", TEditorFixture::Plain, 0);
    f.Editor->Format();
    const int w = f.Editor->GetClientWidth(), h = f.Editor->GetClientHeight();
    ::UpdateWindow(f.Handle());
    const std::vector<uint32_t> clean = Shown(f.Handle(), w, h);
    TData data;
    data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"new");
    IDropTarget* target = f.Editor->GetDropTarget();
    ASSERT_NE(target, nullptr);
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(target->DragEnter(data.P, MK_LBUTTON, ScreenPointOf(*f.Editor, 0, 5), &effect),
              S_OK);
    const std::vector<uint32_t> withCaret = Shown(f.Handle(), w, h);
    ASSERT_NE(withCaret, clean);
    const RECT band{0, r.Top, w, h};
    ::InvalidateRect(f.Handle(), &band, FALSE);
    ::UpdateWindow(f.Handle());
    EXPECT_EQ(Shown(f.Handle(), w, h), withCaret);
    ASSERT_EQ(target->DragLeave(), S_OK);
    EXPECT_EQ(Shown(f.Handle(), w, h), clean);
  }
}

// The styles typing would take, with a selection, are those of the text at the selection's
// moving end: made backwards to the start of an item, that item's, although the stop there is
// the one its line shares with the end of the item before.
TEST(CaretItem, ASelectionOffersTheStylesOfTheTextAtItsMovingEnd) {
  struct TRow {
    const char* Name;
    int From;            // stop on "abc|def" (3 is the junction)
    UINT Key;            // pressed with Shift
    int Times;
    int32_t TextStyle;   // the current text style after
  };
  const TRow rows[] = {
      {"backwards to the start of the second item", 5, VK_LEFT, 2, TEditorFixture::Unicode},
      {"backwards inside the second item", 5, VK_LEFT, 1, TEditorFixture::Unicode},
      {"backwards into the first item", 5, VK_LEFT, 3, TEditorFixture::Plain},
      {"forwards to the end of the first item", 1, VK_RIGHT, 2, TEditorFixture::Plain},
      {"forwards into the second item", 1, VK_RIGHT, 3, TEditorFixture::Unicode},
  };
  for (const TRow& r : rows) {
    TEditorFixture f(320, 120);
    f.Data().AddNL(L"abc", TEditorFixture::Plain, 0);
    f.Data().AddNL(L"def", TEditorFixture::Unicode, -1);
    f.Editor->Format();
    f.Focus();
    PressKey(f.Handle(), VK_HOME);
    for (int i = 0; i < r.From; ++i) PressKey(f.Handle(), VK_RIGHT);
    for (int i = 0; i < r.Times; ++i) PressKey(f.Handle(), r.Key, TKeyMods{false, true, false});
    ASSERT_TRUE(f.Editor->SelectionExists()) << r.Name;
    EXPECT_EQ(f.Editor->GetCurTextStyleNo(), r.TextStyle) << r.Name;
  }
}

// Touch handles shown for a selection stand at its ends after a change lays the selected
// text out wider.
TEST(CaretItem, TouchHandlesFollowAChangeOfTheSelectedText) {
  TEditorFixture f(400, 160);
  TFontInfos& text = f.Style->GetTextStyles();
  TFontInfo* big = text.Add();
  big->Assign(text.Items(TEditorFixture::Plain));
  big->SetSize(28);
  const int32_t bigNo = text.Count() - 1;
  f.Data().AddNL(L"abcdef ghi", TEditorFixture::Plain, 0);
  f.Editor->Format();
  f.Focus();
  PressKey(f.Handle(), VK_HOME);
  PressKey(f.Handle(), VK_RIGHT);
  PressKey(f.Handle(), VK_RIGHT);
  PressKey(f.Handle(), VK_RIGHT, TKeyMods{false, true, false});
  PressKey(f.Handle(), VK_RIGHT, TKeyMods{false, true, false});
  f.Editor->SetSelectionHandlesVisible(true);
  TLMSelectionHandles* handles = f.Data().GetSelectionHandles();
  ASSERT_NE(handles, nullptr);
  const int32_t endBefore = handles->X2;
  f.Editor->ApplyTextStyle(bigNo);
  test::PumpKeyMessages();
  handles = f.Data().GetSelectionHandles();
  ASSERT_NE(handles, nullptr);
  int32_t x1 = 0, top1 = 0, bottom1 = 0, x2 = 0, top2 = 0, bottom2 = 0;
  ASSERT_TRUE(f.Data().GetSelectionBoundsCoords(x1, top1, bottom1, x2, top2, bottom2));
  EXPECT_GT(x2, endBefore);
  EXPECT_EQ(handles->X1, x1);
  EXPECT_EQ(handles->X2, x2);
  EXPECT_EQ(handles->Bottom2, bottom2);
}

namespace {

// An animator that only counts what it is told.
class TCountingAnimator : public TLMAnimator {
 public:
  using TLMAnimator::TLMAnimator;
  int32_t GetFrameCount() override { return 2; }
  void ResetBackground() override { ++Resets; }
  void Reset() override { Interval = 1000000; }
  void ChangeFrame() override {}
  void Draw(int32_t, int32_t, TCanvas&, bool) override {}
  void DrawForExport(TCanvas&) override {}
  int Resets = 0;
};

}  // namespace

// An animated picture keeps what lies behind it to draw its frames on; the selection painted
// behind it changes that, so every selection made in the editor has it taken anew.
TEST(CaretItem, ASelectionHasAnimatedPicturesTakeTheirBackgroundAnew) {
  TEditorFixture f(320, 120);
  f.Data().AddNL(L"Hello ", TEditorFixture::Plain, 0);
  f.Data().AddPictureExTag("p", Filled(20, 12, static_cast<TColor>(0x0000FF)), -1, lmvaBaseline,
                           L"");
  f.Editor->Format();
  f.Focus();
  // The document's animators are freed with it.
  auto* counting = new TCountingAnimator(&f.Data(), f.Data().GetItem(1));
  TLMAnimator* animator = counting;
  f.Data().InsertAnimator(animator);
  ASSERT_NE(animator, nullptr);
  PressKey(f.Handle(), VK_HOME);
  const int before = counting->Resets;
  PressKey(f.Handle(), VK_RIGHT, TKeyMods{false, true, false});
  EXPECT_GT(counting->Resets, before);
}

// While cells of a table are selected, the table has the keys and is the current item: also
// when an application selects them with the caret standing elsewhere (a selection by the
// mouse puts the caret on the table itself).
TEST(CaretItem, ATableWithCellsSelectedIsTheCurrentItem) {
  TInplaceDoc doc;
  doc.D().SetCaretToItemPos(0, 2);
  doc.Table->SelectRows(0, 2);
  ASSERT_EQ(doc.D().Interaction().FPartialSelectedItem, doc.Table);
  EXPECT_EQ(doc.F.Editor->GetCurItemNo(), doc.TableNo);
  EXPECT_EQ(doc.F.Editor->GetOffsetInCurItem(), 1);
  // Commands on the current item go to the table, not to the text the caret stood in.
  const std::string before = doc.F.Lmf();
  doc.F.Editor->SetCurrentTag(L"picked");
  EXPECT_EQ(doc.D().GetItem(0)->GetTag(), TLMTag());
  EXPECT_NE(doc.F.Lmf(), before);
}

}  // namespace lectara::edittest
