// Resizing a picture with the mouse and the application-drawn caret, through real mouse and
// key messages to an editor window (modifiers in the thread's keyboard state), with the
// window's pixels read back where painting is what is tested.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorTestHelpers.h"
#include "InplaceDoc.h"
#include "document/LMItem.Picture.h"
#include "platform/Classes.h"

namespace lectara::edittest {
namespace {

using test::TKeyMods;
using test::TModifierState;

constexpr TColor Red = static_cast<TColor>(0x0000FF);

// "Text " and a red 48 x 23 picture inside a 2-pixel border (no spacing), then more text.
struct TPictureDoc {
  static constexpr int Width = 300, Height = 120;
  static constexpr int32_t PicNo = 1;
  TPictureDoc() : F(Width, Height) {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"Text ", TEditorFixture::Plain, 0);
    auto* bmp = new TBitmap();
    bmp->SetSize(48, 23);
    bmp->GetCanvas().GetBrush().SetColor(Red);
    bmp->GetCanvas().FillRect(Rect(0, 0, 48, 23));
    d.AddPictureExTag("pic", bmp, -1, lmvaBaseline, L"");
    auto* pic = static_cast<TLMGraphicItemInfo*>(d.GetItem(PicNo));
    pic->Spacing = 0;
    pic->BorderWidth = 2;
    d.AddNL(L" and more text", TEditorFixture::Plain, -1);
    F.Editor->Format();
    F.Focus();
    Start = Bytes();
  }
  HWND Window() { return F.Handle(); }
  const TLMDrawLineInfo& PicDrawItem() {
    int32_t no = -1;
    F.Data().Item2FirstDrawItem(PicNo, no);
    return *F.Data().DrawItems->Get(no);
  }
  // Client point of a point of the picture's object rectangle.
  TPoint At(int32_t X, int32_t Y) {
    const TLMDrawLineInfo& d = PicDrawItem();
    return {d.GetObjectLeft() - F.Data().GetHOffs() + X,
            d.GetObjectTop() - F.Data().GetVOffs() + Y};
  }
  void Mouse(UINT Msg, TPoint P, TKeyMods Mods = {}, WPARAM Buttons = 0) {
    const TModifierState state(Mods);
    WPARAM keys = Buttons;
    if (Mods.Shift) keys |= MK_SHIFT;
    if (Mods.Ctrl) keys |= MK_CONTROL;
    ::SendMessageW(Window(), Msg, keys, MAKELPARAM(P.X, P.Y));
  }
  void Click(TPoint P) {
    Mouse(WM_LBUTTONDOWN, P, {}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, P);
  }
  void SelectPicture() { Click(At(20, 10)); }
  std::vector<uint8_t> Bytes() {
    TMemoryStream s;
    EXPECT_TRUE(F.Editor->SaveLMFToStream(s, false));
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    return {p, p + s.GetSize()};
  }
  TLMGraphicItemInfo* Picture() {
    return static_cast<TLMGraphicItemInfo*>(F.Data().GetItem(PicNo));
  }
  std::vector<uint32_t> Repainted() {
    ::InvalidateRect(Window(), nullptr, FALSE);
    ::UpdateWindow(Window());
    return Shown(Window(), F.Editor->GetClientWidth(), F.Editor->GetClientHeight());
  }
  uint32_t Pixel(const std::vector<uint32_t>& Image, TPoint P) {
    return Image[static_cast<size_t>(P.Y) * F.Editor->GetClientWidth() + P.X];
  }

  TEditorFixture F;
  std::vector<uint8_t> Start;
};

TEST(ItemResize, HandlesOnlyForAPictureSelectedAloneAndEditable) {
  struct TRow {
    const char* Name;
    void (*Prepare)(TPictureDoc&);
    bool Resizer;
  };
  const TRow rows[] = {
      {"a click selects the picture", [](TPictureDoc&) {}, true},
      {"picture and text selected",
       [](TPictureDoc& D) { D.F.Data().SetSelectionBounds(0, 2, TPictureDoc::PicNo, 1); }, false},
      {"read-only editor", [](TPictureDoc& D) { D.F.Editor->SetReadOnly(true); }, false},
      {"image resizing switched off",
       [](TPictureDoc& D) {
         TLMEditorOptions o = D.F.Editor->GetEditorOptions();
         o.Include(lmoNoImageResize);
         D.F.Editor->SetEditorOptions(o);
       },
       false},
  };
  for (const TRow& row : rows) {
    TPictureDoc doc;
    doc.SelectPicture();
    row.Prepare(doc);
    doc.F.Data().CreateResizer();
    TLMItemResizer* r = doc.F.Data().FResizer.get();
    EXPECT_EQ(r != nullptr, row.Resizer) << row.Name;
    if (r) {
      EXPECT_EQ(r->GetItemNo(), TPictureDoc::PicNo) << row.Name;
    }
  }
}

TEST(ItemResize, HandlesArePaintedWhenFocusedOrWithAnInactiveSelectionColour) {
  TPictureDoc doc;
  doc.SelectPicture();
  ASSERT_NE(doc.F.Data().FResizer, nullptr);
  // Inside handles: the one at the top-left sits 3 pixels in, over the picture (from 2).
  const TPoint handle = doc.At(3, 3);
  const uint32_t inverted = 0xFFFFFF ^ 0xFF0000;  // the red picture under the handle, inverted
  EXPECT_EQ(doc.Pixel(doc.Repainted(), handle), inverted) << "focused";
  ::SetFocus(doc.F.Host.Handle());
  test::PumpKeyMessages();
  doc.F.Style->SetInactiveSelColor(clNone);
  EXPECT_NE(doc.Pixel(doc.Repainted(), handle), inverted) << "no focus, no inactive colour";
  doc.F.Style->SetInactiveSelColor(clBtnFace);
  EXPECT_EQ(doc.Pixel(doc.Repainted(), handle), inverted) << "no focus, inactive colour";
}

TEST(ItemResize, HandlesOfAPictureAtTheEndOfTheCoordinatesArePainted) {
  // A program may give a picture a border as wide as the integers go: the picture's far edge
  // then lies at the largest coordinate, and its handles a few pixels past it.
  for (const int32_t border : {int32_t{1} << 30, INT32_MAX / 2 + 5, INT32_MAX}) {
    SCOPED_TRACE(border);
    TPictureDoc doc;
    ASSERT_TRUE(doc.F.Editor->SetItemExtraIntProperty(TPictureDoc::PicNo, lmepBorderWidth, border));
    doc.F.Editor->Format();
    doc.F.Data().SetSelectionBounds(TPictureDoc::PicNo, 0, TPictureDoc::PicNo, 1);
    doc.F.Data().CreateResizer();
    ASSERT_NE(doc.F.Data().FResizer, nullptr);
    doc.Repainted();
    for (const auto& [msg, code] :
         {std::pair{WM_HSCROLL, SB_RIGHT}, std::pair{WM_VSCROLL, SB_BOTTOM}}) {
      ::SendMessageW(doc.Window(), msg, code, 0);
      doc.Repainted();
    }
    EXPECT_EQ(doc.F.Data().GetItemCount(), 3);
  }
}

TEST(ItemResize, DragStoresTheSizeInsideTheBorderAsOneUndoStep) {
  TPictureDoc doc;
  ASSERT_EQ(doc.PicDrawItem().GetObjectWidth(), 52);
  ASSERT_EQ(doc.PicDrawItem().GetObjectHeight(), 27);
  std::vector<std::string> events;
  doc.F.Editor->OnItemResize = [&](TCustomLumetraEdit* Sender, TCustomLMFormattedData* LMData,
                                   int32_t ItemNo, int32_t V1, int32_t V2) {
    EXPECT_EQ(Sender, doc.F.Editor.get());
    EXPECT_EQ(LMData, &doc.F.Data());
    events.push_back(std::to_string(ItemNo) + " " + std::to_string(V1) + " " + std::to_string(V2));
  };
  doc.SelectPicture();
  const int groups = doc.F.Data().UndoList->Count();
  // The bottom-right handle, drawn 3 pixels inside the corner, dragged so that the corner
  // lands at (100, 50): the frame keeps the picture's proportions exactly there.
  doc.Mouse(WM_LBUTTONDOWN, doc.At(49, 24), {}, MK_LBUTTON);
  ASSERT_TRUE(doc.F.Data().FResizer && doc.F.Data().FResizer->GetDragging());
  doc.Mouse(WM_MOUSEMOVE, doc.At(70, 40), {}, MK_LBUTTON);
  doc.Mouse(WM_MOUSEMOVE, doc.At(97, 47), {}, MK_LBUTTON);
  doc.Mouse(WM_LBUTTONUP, doc.At(97, 47));
  EXPECT_EQ(doc.Picture()->ImageWidth, 96);
  EXPECT_EQ(doc.Picture()->ImageHeight, 46);
  EXPECT_EQ(doc.PicDrawItem().GetObjectWidth(), 100);
  EXPECT_EQ(events, std::vector<std::string>{"1 -1 -1"});
  EXPECT_EQ(doc.F.Data().UndoList->Count(), groups + 1);
  EXPECT_EQ(doc.F.Editor->UndoAction(), lmutResize);
  const std::vector<uint8_t> end = doc.Bytes();
  doc.F.Editor->Undo();
  EXPECT_EQ(doc.Bytes(), doc.Start);
  doc.F.Editor->Redo();
  EXPECT_EQ(doc.Bytes(), end);
}

TEST(ItemResize, ModifiersHeldThroughTheDrag) {
  struct TRow {
    const char* Name;
    TKeyMods Mods;
    TPoint To;  // where the right handle (inside, at 49, 13) goes
    int32_t Width, Height;
  };
  const TRow rows[] = {
      {"side handle", {}, {97, 13}, 96, 23},
      {"Shift keeps the proportions", {false, true, false}, {97, 13}, 96, 46},
      // Past the centre with Ctrl the frame inverts: the size is raised to 1 pixel.
      {"Ctrl past the centre", {true, false, false}, {5, 13}, 1, 23},
  };
  for (const TRow& row : rows) {
    TPictureDoc doc;
    doc.SelectPicture();
    doc.Mouse(WM_LBUTTONDOWN, doc.At(49, 13), row.Mods, MK_LBUTTON);
    doc.Mouse(WM_MOUSEMOVE, doc.At(row.To.X, row.To.Y), row.Mods, MK_LBUTTON);
    doc.Mouse(WM_LBUTTONUP, doc.At(row.To.X, row.To.Y), row.Mods);
    EXPECT_EQ(doc.Picture()->ImageWidth, row.Width) << row.Name;
    EXPECT_EQ(doc.Picture()->ImageHeight, row.Height) << row.Name;
    doc.F.Editor->Undo();
    EXPECT_EQ(doc.Bytes(), doc.Start) << row.Name;
  }
}

TEST(ItemResize, EscapeCancelsAndTheReleaseChangesNothing) {
  TPictureDoc doc;
  doc.SelectPicture();
  const int groups = doc.F.Data().UndoList->Count();
  int32_t s = 0, so = 0, e = 0, eo = 0;
  doc.F.Data().GetSelectionBounds(s, so, e, eo, true);
  doc.Mouse(WM_LBUTTONDOWN, doc.At(49, 24), {}, MK_LBUTTON);
  doc.Mouse(WM_MOUSEMOVE, doc.At(90, 40), {}, MK_LBUTTON);
  test::PressKey(doc.Window(), VK_ESCAPE);
  ASSERT_TRUE(doc.F.Data().FResizer);
  EXPECT_FALSE(doc.F.Data().FResizer->GetDragging());
  EXPECT_FALSE(doc.F.Data().Interaction().XorImageDrawn);
  doc.Mouse(WM_MOUSEMOVE, doc.At(120, 60), {}, MK_LBUTTON);
  doc.Mouse(WM_LBUTTONUP, doc.At(120, 60));
  EXPECT_EQ(doc.Bytes(), doc.Start);
  EXPECT_EQ(doc.F.Data().UndoList->Count(), groups);
  EXPECT_FALSE(doc.F.Data().State.Contains(lmstMakingSelection));
  int32_t s2 = 0, so2 = 0, e2 = 0, eo2 = 0;
  doc.F.Data().GetSelectionBounds(s2, so2, e2, eo2, true);
  EXPECT_EQ(std::vector<int32_t>({s2, so2, e2, eo2}), std::vector<int32_t>({s, so, e, eo}));
}

// ---- The custom caret ----

struct TCaretDoc {
  TCaretDoc() : F(200, 80) {
    F.Data().AddNL(L"caret here", TEditorFixture::Plain, 0);
    F.Editor->SetCustomCaretInterval(40);
    F.Editor->Format();
    F.Focus();
    Plain = Repainted();
  }
  std::vector<uint32_t> Repainted() {
    ::InvalidateRect(F.Handle(), nullptr, FALSE);
    ::UpdateWindow(F.Handle());
    return Now();
  }
  std::vector<uint32_t> Now() {
    return Shown(F.Handle(), F.Editor->GetClientWidth(), F.Editor->GetClientHeight());
  }
  // Red where R lies (clipped to the window), Plain elsewhere.
  std::vector<uint32_t> PlainWithRed(TRect R) {
    std::vector<uint32_t> out = Plain;
    const int w = F.Editor->GetClientWidth(), h = F.Editor->GetClientHeight();
    for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, h); ++y)
      for (int x = std::max(R.Left, 0); x < std::min(R.Right, w); ++x)
        out[static_cast<size_t>(y) * w + x] = 0xFF0000;
    return out;
  }
  void Tick(int Count = 1) {
    for (int i = 0; i < Count; ++i) F.Send(WM_TIMER, TLMEditLMData::CustomCaretTimerId, 0);
  }
  TEditorFixture F;
  std::vector<uint32_t> Plain;
  int Draws = 0;
};

TEST(CustomCaret, DrawnAtItsPlaceAndItsPixelsRestored) {
  struct TRow {
    const char* Name;
    bool Measure;
    TRect Measured;
    bool Drawn;
  };
  const TRow rows[] = {
      {"the caret's own rectangle", false, {}, true},
      {"huge: the whole window", true, {-2000000000, -2000000000, 2000000000, 2000000000}, true},
      {"partly outside", true, {-5, -5, 4, 6}, true},
      {"negative", true, {50, 40, 10, 5}, false},
      {"empty", true, {30, 30, 30, 60}, false},
  };
  for (const TRow& row : rows) {
    TCaretDoc doc;
    TRect drawnAt{};
    doc.F.Editor->OnDrawCustomCaret = [&](TCustomLumetraEdit*, TCanvas& Canvas, const TRect& R) {
      ++doc.Draws;
      drawnAt = R;
      Canvas.GetBrush().SetColor(Red);
      Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
      Canvas.FillRect(R);
    };
    if (row.Measure)
      doc.F.Editor->OnMeasureCustomCaret = [&](TCustomLumetraEdit*, TRect& R) { R = row.Measured; };
    const TRect expected = row.Measure ? row.Measured : doc.F.Data().FCustomCaretRect;
    // A flood of ticks draws the caret once where it is, each tick over the last one's pixels.
    doc.Tick(200);
    if (row.Drawn) {
      EXPECT_EQ(doc.Draws, 200) << row.Name;
      EXPECT_EQ(doc.Now(), doc.PlainWithRed(expected)) << row.Name;
      EXPECT_FALSE(drawnAt.IsEmpty()) << row.Name;
      EXPECT_GE(drawnAt.Left, 0) << row.Name;
      EXPECT_LE(drawnAt.Right, doc.F.Editor->GetClientWidth()) << row.Name;
    } else {
      EXPECT_EQ(doc.Draws, 0) << row.Name;
      EXPECT_EQ(doc.Now(), doc.Plain) << row.Name;
    }
    // Without the event the next tick only puts the pixels back.
    doc.F.Editor->OnDrawCustomCaret = nullptr;
    doc.Tick();
    EXPECT_EQ(doc.Now(), doc.Plain) << row.Name;
    EXPECT_EQ(doc.F.Data().FCustomCaretBack, nullptr) << row.Name;
  }
}

TEST(CustomCaret, TheTimerRunsOnlyWithAnIntervalAndAnEvent) {
  for (int interval : {0, 40}) {
    TCaretDoc doc;
    doc.F.Editor->SetCustomCaretInterval(interval);
    doc.F.Editor->OnDrawCustomCaret = [&](TCustomLumetraEdit*, TCanvas&, const TRect&) {
      ++doc.Draws;
    };
    // The caret moves and the document is laid out again: both start the timer when it may run.
    test::PressKey(doc.F.Handle(), VK_RIGHT);
    doc.F.Editor->Format();
    doc.Repainted();
    const std::string where = "interval " + std::to_string(interval);
    EXPECT_EQ(doc.F.Data().FCustomCaretActive, interval > 0) << where;
    EXPECT_EQ(::KillTimer(doc.F.Handle(), TLMEditLMData::CustomCaretTimerId) != 0, interval > 0)
        << where;
    EXPECT_EQ(doc.Draws > 0, interval > 0) << where;
  }
}

// The caret's timer goes with the window; a window made again runs its own.
TEST(CustomCaret, AWindowMadeAgainRunsTheTimerAgain) {
  TCaretDoc doc;
  doc.F.Editor->OnDrawCustomCaret = [&](TCustomLumetraEdit*, TCanvas&, const TRect&) {
    ++doc.Draws;
  };
  test::PressKey(doc.F.Handle(), VK_RIGHT);
  ASSERT_TRUE(doc.F.Data().FCustomCaretActive);
  doc.F.Editor->DestroyHandle();
  EXPECT_FALSE(doc.F.Data().FCustomCaretActive);
  doc.F.Editor->GetHandle();
  doc.F.Focus();
  test::PressKey(doc.F.Handle(), VK_LEFT);
  EXPECT_TRUE(doc.F.Data().FCustomCaretActive);
  EXPECT_NE(::KillTimer(doc.F.Handle(), TLMEditLMData::CustomCaretTimerId), 0);
}

// A cell's editor draws the caret through the root editor's event, the one the application
// has now: assigned after the cell opened, it runs the cell's timer too.
TEST(CustomCaret, ACellsEditorRunsTheTimerForTheRootEditorsEvent) {
  TInplaceDoc doc;
  doc.F.Editor->SetCustomCaretInterval(40);
  doc.Click(0, 0);
  TLMTableInplaceEdit* cell = doc.Editor();
  ASSERT_NE(cell, nullptr);
  int draws = 0;
  doc.F.Editor->OnDrawCustomCaret = [&](TCustomLumetraEdit* Sender, TCanvas&, const TRect&) {
    EXPECT_EQ(Sender, doc.F.Editor.get());
    ++draws;
  };
  ::SetFocus(cell->GetHandle());
  test::PressKey(cell->GetHandle(), VK_RIGHT);
  EXPECT_TRUE(cell->EditData().FCustomCaretActive);
  EXPECT_NE(::KillTimer(cell->GetHandle(), TLMEditLMData::CustomCaretTimerId), 0);
  EXPECT_GT(draws, 0);
}

}  // namespace
}  // namespace lectara::edittest
