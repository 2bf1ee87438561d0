// The viewer control: defaults, the step, the message without a style sheet, properties by
// number, the background's redraw mode, freeing, and its window messages and input.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ViewerTestHelpers.h"
#include "common/RecordingPageLayoutHook.h"
#include "document/LMDocParams.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// A 24-bit picture of the viewer painted through PaintTo_.
struct TSnapshot {
  // Paints the viewer once, in the constructor; later changes to the viewer do not show in the
  // picture.
  TSnapshot(TLMScroller& v, int w, int h) : Width(w), Height(h) {
    BITMAPINFO bi{};
    // The negative height makes the rows run from top to bottom, so that At can use y as the row
    // number directly.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = ::GetDC(nullptr);
    DC = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    // Bits points into memory that belongs to the bitmap, so it is valid until the destructor
    // deletes Bitmap.
    Bitmap =
        ::CreateDIBSection(DC, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&Bits), nullptr, 0);
    Old = ::SelectObject(DC, Bitmap);
    // The area is filled with black first, so a pixel the viewer leaves unpainted reads as black
    // and not as leftover memory.
    RECT r{0, 0, w, h};
    ::FillRect(DC, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // GDI may hold back drawing calls in a batch. The flush after the painting makes sure they
    // have reached the bitmap before At reads its memory.
    v.PaintTo_(DC, 0, 0);
    ::GdiFlush();
  }
  // The old bitmap is selected back first, because a bitmap should not be deleted while it is
  // selected into a device context.
  ~TSnapshot() {
    ::SelectObject(DC, Old);
    ::DeleteObject(Bitmap);
    ::DeleteDC(DC);
  }
  COLORREF At(int x, int y) const {
    // Rows are padded to a multiple of four bytes: a width of 10 needs 30 bytes and takes (30 + 3)
    // & ~3 = 32. Each pixel is stored as blue, green, red, hence the reversed indices in the next
    // line.
    const uint8_t* p = Bits + y * ((Width * 3 + 3) & ~3) + x * 3;
    return RGB(p[2], p[1], p[0]);
  }
  int Width, Height;
  HDC DC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  uint8_t* Bits = nullptr;
};

// Records WM_COPY reaching the viewer.
class TRecordingViewer : public TLumetra {
 public:
  using TLumetra::TLumetra;
  int Copies = 0;

 protected:
  // Counts the message and then passes it on, so the viewer still handles the copy as usual.
  void Dispatch(TMessage& message) override {
    if (message.Msg == WM_COPY) ++Copies;
    TLumetra::Dispatch(message);
  }
};

}  // namespace

TEST(ViewerControl, Defaults) {
  TLumetra v(nullptr);
  // The sets are compared as raw bits, so a changed default and a flag moved to another bit
  // position both fail here.
  EXPECT_EQ(v.GetOptions().Bits(), 0x19FC25u);
  EXPECT_EQ(v.GetLMFOptions().Bits(), 0x18083u);
  EXPECT_EQ(v.GetRTFOptions().Bits(), 30u);
  EXPECT_EQ(v.Flags.Bits(), 0x1A05u);
  EXPECT_EQ(v.GetColor(), clNone);
  EXPECT_EQ(v.GetBorderStyle(), TBorderStyle::bsSingle);
  EXPECT_EQ(v.GetLeftMargin(), 5);
  EXPECT_EQ(v.GetBottomMargin(), 5);
  EXPECT_EQ(v.GetWidth(), 100);
  EXPECT_EQ(v.GetHeight(), 40);
  EXPECT_EQ(v.GetDelimiters().size(), 31u);
  EXPECT_EQ(v.GetNoteText(), L"?");
  EXPECT_TRUE(v.GetWordWrap());
  EXPECT_EQ(v.GetAnimationMode(), lmaniManualStart);
  EXPECT_EQ(v.GetTabNavigation(), lmtnTab);
  EXPECT_EQ(v.GetWheelStep(), 2);
  EXPECT_TRUE(v.GetTracking());
  EXPECT_EQ(v.GetStyle(), nullptr);
  // The viewer has no parent, and reading the properties above must not have created its window.
  EXPECT_FALSE(v.HandleAllocated());
  EXPECT_EQ(v.GetLMFTextStylesReadMode(), lmf_sInsertMerge);
}

TEST(ViewerControl, StepIsRefusedWhenItWouldLeaveTheScrollRange) {
  TViewerFixture f;
  // The height is written directly, without laying out a document, so the step is judged against
  // exactly this number.
  f.Data().DocumentHeight = 400000;
  f.V().SetVSmallStep(13);
  // 0 and -1 are no steps at all. With 10 the document would need 400000 / 10 = 40000 scroll
  // positions, while the accepted 13 needs about 30769, so the limit lies between them. A refused
  // value leaves the old step in place.
  for (int32_t refused : {0, -1, 10}) {
    f.V().SetVSmallStep(refused);
    EXPECT_EQ(f.V().GetVSmallStep(), 13) << refused;
  }
  // The same 10 is accepted once the height is 0: the refusal depends on the document and not on
  // the number alone.
  f.Data().DocumentHeight = 0;
  f.V().SetVSmallStep(10);
  EXPECT_EQ(f.V().GetVSmallStep(), 10);
}

TEST(ViewerControl, WithoutStyleSheetItPaintsTheMessage) {
  TForeignWindow host;
  TLumetra v(nullptr);
  v.SetName(L"Viewer1");
  v.SetParentWindow(host.Handle());
  v.SetBounds(0, 0, 300, 100);
  TSnapshot picture(v, 300, 100);
  // The window colour behind the text, and some darker text pixels.
  const TRect c = v.GetClientRect();
  int dark = 0;
  // Counts the pixels that differ from the window colour in the upper rows, leaving out two pixels
  // at the edges. The threshold of 20 shows that something was written without depending on the
  // font.
  for (int y = 2; y < 40; ++y)
    for (int x = 2; x < c.Right; ++x)
      if (picture.At(x, y) != static_cast<COLORREF>(ColorToRGB(clWindow))) ++dark;
  EXPECT_GT(dark, 20);
  // The corner opposite the text must still have the plain background.
  EXPECT_EQ(picture.At(c.Right - 2, c.Bottom - 2), static_cast<COLORREF>(ColorToRGB(clWindow)));
}

TEST(ViewerControl, PaintingAnEmptyOrClearedDocumentUsesTheColour) {
  TViewerFixture f;
  f.V().SetColor(clRed);
  {
    TSnapshot picture(f.V(), 300, 200);
    EXPECT_EQ(picture.At(20, 20), RGB(255, 0, 0));
  }
  f.AddLines(3);
  f.V().Format();
  // Clearing after a layout must leave no old lines in the picture, so the same point is checked
  // as for the document that never had text.
  f.V().Clear();
  TSnapshot picture(f.V(), 300, 200);
  EXPECT_EQ(picture.At(20, 20), RGB(255, 0, 0));
}

TEST(ViewerControl, PropertiesByNumber) {
  TViewerFixture f;
  EXPECT_DOUBLE_EQ(f.V().GetFloatProperty(lmfpDPLeftMargin), 1.25);
  EXPECT_DOUBLE_EQ(f.V().GetFloatProperty(lmfpDPTopMargin), 1.0);
  EXPECT_DOUBLE_EQ(f.V().GetFloatProperty(lmfpDPFooterY), 0.5);
  EXPECT_EQ(f.V().GetIntProperty(lmipDPTitlePage), 0);
  EXPECT_EQ(f.V().GetStrProperty(lmspDPAuthor), L"");
  EXPECT_FALSE(f.V().DocParametersAssigned());  // reading makes nothing
  // The title page is a yes or no value: 5 goes in and 1 is read back. This first write also
  // creates the document parameters, which the reads above did not.
  f.V().SetIntProperty(lmipDPTitlePage, 5);
  EXPECT_TRUE(f.V().DocParametersAssigned());
  EXPECT_EQ(f.V().GetIntProperty(lmipDPTitlePage), 1);
  f.V().SetIntProperty(lmipLeftMargin, 12);
  EXPECT_EQ(f.V().GetLeftMargin(), 12);

  // BiDi by number: the window is made again (scroll bar on the left), the selection goes,
  // and the formatting skip is put back as it was.
  int selects = 0;
  f.V().OnSelect = [&](TObject*) { ++selects; };
  // The handle is kept for comparison, because the change of direction replaces the window. Code
  // that holds the handle across this call would be left with a dead one, so it is fetched again
  // below.
  const HWND before = f.V().GetHandle();
  f.V().SetIntProperty(lmipBiDiMode, lmbdRightToLeft);
  EXPECT_EQ(f.V().GetBiDiMode(), lmbdRightToLeft);
  EXPECT_NE(f.V().GetHandle(), before);
  EXPECT_NE(::GetWindowLongPtrW(f.V().GetHandle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR, 0);
  EXPECT_EQ(selects, 1);
  EXPECT_FALSE(f.Data().State.Contains(lmstSkipFormatting));
}

TEST(ViewerControl, BackgroundStyleChoosesFullRedraw) {
  TViewerFixture f;
  TBitmap picture;
  picture.SetSize(8, 8);
  f.V().SetBackgroundBitmap(&picture);
  f.V().SetBackgroundStyle(bsCentered);
  // The centred picture needs the whole window redrawn, while the one that scrolls along does not;
  // the setter switches the mode both ways.
  EXPECT_TRUE(f.V().GetFullRedraw());
  f.V().SetBackgroundStyle(bsTiledAndScrolled);
  EXPECT_FALSE(f.V().GetFullRedraw());
}

TEST(ViewerControl, FreeingTakesTheWindowAndTheOwnedStyleSheet) {
  TForeignWindow host;
  auto* v = new TLumetra(nullptr);
  // The viewer owns the style sheet and uses it too, so deleting the viewer frees an object it
  // still refers to. The destructor has to get through this without touching the style sheet
  // afterwards.
  auto* style = new TLMStyle(v);
  v->SetStyle(style);
  v->SetParentWindow(host.Handle());
  // The listener outlives the viewer, which is deleted with the handler still registered.
  TComponent listener(nullptr);
  v->RegisterVScrollHandler(&listener, [](TObject*) {});
  // Taken before the delete, since the viewer cannot be asked for its handle afterwards.
  const HWND wnd = v->GetHandle();
  v->Format();
  delete v;
  EXPECT_FALSE(::IsWindow(wnd));
}

// Forgotten as if set to none: the window is repainted (showing the message) when the options
// say a change of the layout repaints.
TEST(ViewerControl, StyleSheetFreedElsewhereIsForgotten) {
  const struct {
    const char* Name;
    bool FormatInvalidates;
  } rows[] = {{"repainting on changes", true}, {"not repainting on changes", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TViewerFixture f;
    TLMOptions options = f.V().GetOptions();
    if (!row.FormatInvalidates) options.Exclude(lmoFormatInvalidate);
    f.V().SetOptions(options);
    // Made without an owner, so the test may delete it while the viewer still uses it.
    auto* other = new TLMStyle(nullptr);
    f.V().SetStyle(other);
    f.AddLines(2);
    f.V().Format();
    ::UpdateWindow(f.V().GetHandle());
    // Formatting may itself have invalidated the window. The update before this line paints it,
    // and the check makes sure the region is empty, so what is found after the delete was caused
    // by the delete.
    ASSERT_FALSE(::GetUpdateRect(f.V().GetHandle(), nullptr, FALSE));
    delete other;
    EXPECT_EQ(f.V().GetStyle(), nullptr);
    EXPECT_EQ(::GetUpdateRect(f.V().GetHandle(), nullptr, FALSE) != FALSE, row.FormatInvalidates);
  }
}

TEST(ViewerMessages, EraseBackgroundIsAnswered) {
  TViewerFixture f;
  // A nonzero answer tells the system that the background is dealt with, so it does not erase the
  // window itself before painting.
  EXPECT_EQ(::SendMessageW(f.V().GetHandle(), WM_ERASEBKGND, 0, 0), 1);
}

TEST(ViewerMessages, SizeFormatsBeforeTheResizeEvent) {
  TViewerFixture f;
  f.AddLines(2);
  std::vector<int> order;
  // Notes the layout's width at the moment of the event. If the event came before the formatting,
  // the value would be that of the former size.
  f.V().OnResize = [&](TObject*) { order.push_back(f.V().GetAreaWidth()); };
  f.V().SetBounds(0, 0, 260, 180);
  // The list must have an entry before its last one is read. A size change may raise several
  // events, and the last is the one that counts.
  ASSERT_FALSE(order.empty());
  // The last resize event already sees the area of the new client width.
  EXPECT_EQ(order.back(), f.V().GetClientWidth());
}

// A page-layout component that an application attaches hears of each layout of the viewer's
// document: formatting asked for, and a resize of the window.
TEST(ViewerMessages, AnAttachedPageLayoutComponentHearsOfEachLayout) {
  const struct {
    const char* Name;
    std::function<void(TViewerFixture&)> Act;
  } rows[] = {
      {"Format", [](TViewerFixture& f) { f.V().Format(); }},
      {"a resize", [](TViewerFixture& f) { f.V().SetBounds(0, 0, 240, 150); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TViewerFixture f;
    f.AddLines(3);
    // Formatted once before the hook is attached, so the hook hears of no layout except those the
    // row's action causes.
    f.V().Format();
    TRecordingPageLayoutHook hook;
    f.V().OnGetMagnaraInterface = [&] { return &hook; };
    row.Act(f);
    ASSERT_FALSE(hook.Formatted.empty());
    // The hook is told which document was laid out, and it has to be the viewer's own.
    for (TCustomLMData* told : hook.Formatted) EXPECT_EQ(told, &f.Data());
  }
}

TEST(ViewerMessages, TheThirdPressOfATripleClickIsSwallowed) {
  TViewerFixture f;
  // The test replaces both the message time and the double-click time, so the result depends
  // neither on the speed of the machine nor on the user's settings. Times are in milliseconds.
  LONG clock = 1000;
  f.V().MessageTime = [&] { return clock; };
  f.V().DoubleClickTime = [] { return 500u; };
  int downs = 0;
  f.V().OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  const HWND wnd = f.V().GetHandle();
  ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  clock += 100;
  ::SendMessageW(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  // The double-click message counts as a press too: one at 1000 and one at 1100.
  EXPECT_EQ(downs, 2);
  // The third press comes at 1200, 100 after the double click and within the limit of 500, so it
  // does not reach OnMouseDown.
  clock += 100;
  ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));  // third: swallowed
  EXPECT_EQ(downs, 2);
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  // At 1300 it is still less than 500 since the double click, yet the press counts: a double click
  // swallows one press and no more.
  clock += 100;
  ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));  // a fourth starts over
  EXPECT_EQ(downs, 3);
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  // Too late after the double click: an ordinary press.
  ::SendMessageW(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  // The second double click at 1300 was the fourth press. The next one comes at 1900, 600 later
  // and beyond 500, so it is the fifth.
  clock += 600;
  ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(downs, 5);
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
}

TEST(ViewerMessages, AutoScrollSteps) {
  TViewerFixture f;
  // Sets the scroll range by hand, so there is room to scroll without a document.
  f.V().UpdateScrollBars(100, 1000, true, true);
  const HWND wnd = f.V().GetHandle();
  const int h = f.V().GetClientHeight();
  struct Row {
    int y;
    int32_t delta;
  };
  // The speed grows with the distance from the window: 25 pixels outside gives 10 and 5 pixels
  // gives 1. The sign gives the direction, negative above the window, and inside it the value is
  // 0. The casts below pack -25 into 16 bits as 0xFFE7, which is read back as a signed number.
  const Row rows[] = {{h + 25, 10}, {h + 5, 1}, {-25, -10}, {-5, -1}, {h / 2, 0}};
  for (const Row& r : rows) {
    ::SendMessageW(wnd, WM_MOUSEMOVE, 0,
                   MAKELPARAM(10, static_cast<WORD>(static_cast<int16_t>(r.y))));
    EXPECT_EQ(f.V().VScrollDelta, r.delta) << r.y;
  }
  ::SendMessageW(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, h + 25));
  ::SendMessageW(wnd, WM_TIMER, 1, 0);
  // The timer message is sent by hand, so nothing waits for a real tick. One tick moves the
  // position by the stored delta, from 0 to 10.
  EXPECT_EQ(f.V().GetVScrollPos(), 10);
  ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  // The press starts the timer and the release stops it, apart from the delta that mouse moves
  // set.
  EXPECT_TRUE(f.V().ScrollTimerActive);
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_FALSE(f.V().ScrollTimerActive);
}

// A selection dragged below the window scrolls it on the timer until the mouse is let go;
// the mouse taken away in the middle of the drag (the system's cancel mode, another window
// taking the capture, the capture let go without a release) stops the scrolling the same:
// a tick coming afterwards scrolls nothing.
TEST(ViewerMessages, ALostCaptureStopsTheAutoScrollOfASelectionDrag) {
  const struct {
    const char* Name;
    std::function<void(TViewerFixture&)> Lose;
  } ways[] = {
      {"WM_CANCELMODE",
       [](TViewerFixture& f) { ::SendMessageW(f.V().GetHandle(), WM_CANCELMODE, 0, 0); }},
      {"the capture taken by another window",
       [](TViewerFixture& f) { ::SetCapture(f.Host.Handle()); }},
      {"the capture let go", [](TViewerFixture&) { ::ReleaseCapture(); }},
  };
  // A new viewer is made for each way. The capture is also released at the end of the round, since
  // in the second way the host window is left holding it.
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Name);
    TViewerFixture f;
    TLMOptions options = f.V().GetOptions();
    options.Include(lmoAllowSelection);
    f.V().SetOptions(options);
    f.AddLines(60);
    f.V().Format();
    const HWND wnd = f.V().GetHandle();
    const int h = f.V().GetClientHeight();
    ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // These assertions secure the starting point: the press took the capture, the drag started the
    // timer and a tick really scrolled. Without them a viewer that never scrolled would pass the
    // checks below.
    ASSERT_EQ(::GetCapture(), wnd);
    ::SendMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, h + 25));
    ASSERT_TRUE(f.V().ScrollTimerActive);
    ::SendMessageW(wnd, WM_TIMER, 1, 0);
    ASSERT_GT(f.V().GetVScrollPos(), 0);
    way.Lose(f);
    // Handles what the loss of the capture may have left in the queue before the state is looked
    // at.
    PumpMessages();
    EXPECT_FALSE(f.V().ScrollTimerActive);
    // Stopping a timer does not remove a tick that is already in the queue. The tick sent here
    // stands for such a late one, and the position must stay where it was.
    const int32_t stopped = f.V().GetVScrollPos();
    ::SendMessageW(wnd, WM_TIMER, 1, 0);
    EXPECT_EQ(f.V().GetVScrollPos(), stopped) << "a tick after the capture went";
    ::ReleaseCapture();
  }
}

TEST(ViewerMessages, CopyShortcuts) {
  struct Row {
    TShiftState shift;
    uint16_t key;
    bool copy;
  };
  // Alt cancels the shortcut even with Ctrl held, as AltGr arrives as Ctrl with Alt. Shift with
  // Insert is not a copy but a paste, as checked below.
  const Row rows[] = {
      {{TShiftStateFlag::ssCtrl}, 'C', true},
      {{TShiftStateFlag::ssCtrl}, VK_INSERT, true},
      {{TShiftStateFlag::ssCtrl, TShiftStateFlag::ssAlt}, 'C', false},
      {{TShiftStateFlag::ssShift}, VK_INSERT, false},
      {{}, 'C', false},
  };
  for (const Row& r : rows) EXPECT_EQ(TCustomLumetra::IsCopyShortcut(r.shift, r.key), r.copy);
  EXPECT_TRUE(TCustomLumetra::IsPasteShortcut({TShiftStateFlag::ssShift}, VK_INSERT));
  EXPECT_TRUE(TCustomLumetra::IsCutShortcut({TShiftStateFlag::ssShift}, VK_DELETE));

  TForeignWindow host;
  TRecordingViewer v(nullptr);
  v.SetParentWindow(host.Handle());
  const HWND wnd = v.GetHandle();
  ::SetFocus(wnd);
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  BYTE pressed[256];
  std::copy(std::begin(keys), std::end(keys), pressed);
  // The high bit marks a key as held down. A sent WM_KEYDOWN carries no Ctrl state, so the viewer
  // has to find it in the thread's key table, which is put back at the end so that later tests do
  // not see Ctrl held.
  pressed[VK_CONTROL] = 0x80;
  ::SetKeyboardState(pressed);
  ::SendMessageW(wnd, WM_KEYDOWN, VK_INSERT, 0);
  EXPECT_EQ(v.Copies, 1);
  ::SendMessageW(wnd, WM_SYSKEYDOWN, 'C', 1 << 29);  // Alt held: no copy
  // Ctrl is still down in the table, so this was Ctrl+Alt+C, and the count stays at 1.
  EXPECT_EQ(v.Copies, 1);
  ::SetKeyboardState(keys);
}
