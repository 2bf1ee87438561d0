// The scrolling window inside a foreign window: scroll-bar ranges, positions and events, the
// scroll-bar codes, the wheel, embedded controls moved through Tag, and strip repainting.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ViewerTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

SCROLLINFO VertInfo(HWND wnd) {
  // The size and the mask have to be filled in before the call; they tell Windows which fields to
  // return.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(wnd, SB_VERT, &si);
  return si;
}

// The pixels of the vertical bar as the screen shows them (empty without a bar).
std::vector<uint32_t> VertBarPixels(HWND wnd) {
  SCROLLBARINFO sbi{};
  sbi.cbSize = sizeof(sbi);
  // The first state entry describes the bar as a whole. A hidden bar gives an empty result, so two
  // hidden bars compare as equal.
  if (!::GetScrollBarInfo(wnd, OBJID_VSCROLL, &sbi) ||
      (sbi.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)))
    return {};
  RECT window{};
  ::GetWindowRect(wnd, &window);
  const int w = sbi.rcScrollBar.right - sbi.rcScrollBar.left;
  const int h = sbi.rcScrollBar.bottom - sbi.rcScrollBar.top;
  if (w <= 0 || h <= 0) return {};
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  // At 32 bits a row has no padding, so the bitmap can be read as one run of w * h values.
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  // A standard scroll bar lies outside the client area, so the device context of the whole window
  // is needed. Its origin is the window's corner, while the bar's rectangle is in screen
  // coordinates, hence the subtraction in the copy.
  HDC screen = ::GetWindowDC(wnd);
  HDC mem = ::CreateCompatibleDC(screen);
  HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(mem, bmp);
  ::BitBlt(mem, 0, 0, w, h, screen, sbi.rcScrollBar.left - window.left,
           sbi.rcScrollBar.top - window.top, SRCCOPY);
  ::GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  // Copied out while the bitmap exists, because deleting it frees the memory behind the pointer.
  // The flush before it makes sure that the batched drawing has arrived there.
  std::vector<uint32_t> pixels(p, p + static_cast<size_t>(w) * h);
  ::SelectObject(mem, old);
  ::DeleteObject(bmp);
  ::DeleteDC(mem);
  ::ReleaseDC(wnd, screen);
  return pixels;
}

// Windows keeps this style bit in step with the bar as it is shown and hidden, so it tells whether
// the bar is there now.
bool HasVBar(HWND wnd) { return (::GetWindowLongPtrW(wnd, GWL_STYLE) & WS_VSCROLL) != 0; }

// Wheel lines per notch for the time of a test.
class TWheelLines {
 public:
  // The setting belongs to the whole system and not to this process, so the old value is saved
  // first and the destructor puts it back.
  explicit TWheelLines(UINT lines) {
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &FSaved, 0);
    ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines, nullptr, 0);
  }
  ~TWheelLines() { ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, FSaved, nullptr, 0); }

 private:
  UINT FSaved = 3;
};

}  // namespace

TEST(Scroller, StepIsOneBeforeTheWindowAndTenAfter) {
  TLumetra viewer(nullptr);
  EXPECT_EQ(viewer.GetVSmallStep(), 1);
  viewer.SetVScrollPos(5);  // no window: nothing happens
  EXPECT_EQ(viewer.GetVScrollPos(), 0);
  TForeignWindow host;
  viewer.SetParentWindow(host.Handle());
  // Asking for the handle makes the window, and with it the step goes from 1 to 10 pixels.
  viewer.GetHandle();
  EXPECT_EQ(viewer.GetVSmallStep(), 10);
}

TEST(Scroller, RangePageAndPositionFollowTheDocument) {
  TViewerFixture f;
  // Vertical positions count steps of 10 pixels, so the page is the number of whole steps that fit
  // the client height.
  const int page = f.V().GetClientHeight() / 10;
  f.V().UpdateScrollBars(250, 100, true, true);
  const SCROLLINFO si = VertInfo(f.V().GetHandle());
  EXPECT_EQ(si.nMin, 0);
  // The range of a Windows scroll bar includes its maximum, so 100 steps run from 0 to 99. The
  // last position is then 100 less the page: with a page of 30 it would be 70.
  EXPECT_EQ(si.nMax, 99);
  EXPECT_EQ(static_cast<int>(si.nPage), page);
  EXPECT_TRUE(HasVBar(f.V().GetHandle()));
  EXPECT_EQ(f.V().GetVScrollMax(), 100 - page);

  f.V().SetVScrollPos(1000);  // beyond the range: clamped by the bar
  EXPECT_EQ(f.V().GetVScrollPos(), 100 - page);
  f.V().UpdateScrollBars(250, 3, true, true);  // fits: position clamped, bar hidden
  EXPECT_EQ(f.V().GetVScrollPos(), 0);
  EXPECT_FALSE(HasVBar(f.V().GetHandle()));
}

// A bar switched off before the window is made is never made (hiding a made one changes the
// window's frame); switched on later, it appears with the document's range.
TEST(Scroller, ABarOffBeforeTheWindowIsNeverMadeAndAppearsWhenSwitchedOn) {
  struct Case {
    int Bar;
    LONG Style;
    int Max;
  };
  // The two maxima tell the bars apart: a width of 1000 gives 0 to 999, and 100 vertical steps
  // give 0 to 99. Both exceed the 300 by 200 window, so either bar would be needed if it were on.
  for (const Case c : {Case{SB_VERT, WS_VSCROLL, 99}, Case{SB_HORZ, WS_HSCROLL, 999}}) {
    TForeignWindow host;
    TLumetra viewer(nullptr);
    viewer.SetStyle(new TLMStyle(&viewer));
    viewer.SetVScrollVisible(false);
    viewer.SetHScrollVisible(false);
    viewer.SetParentWindow(host.Handle());
    viewer.SetBounds(0, 0, 300, 200);
    const HWND wnd = viewer.GetHandle();
    const auto bars = [&] { return ::GetWindowLongW(wnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL); };
    EXPECT_EQ(bars(), 0);
    viewer.UpdateScrollBars(1000, 100, true, true);
    EXPECT_EQ(bars(), 0) << "a bar switched off stays away";
    if (c.Bar == SB_VERT)
      viewer.SetVScrollVisible(true);
    else
      viewer.SetHScrollVisible(true);
    // Compared with the exact style, so this also shows that the other bar, still switched off,
    // did not come along.
    EXPECT_EQ(bars(), c.Style) << c.Bar;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    ::GetScrollInfo(wnd, c.Bar, &si);
    EXPECT_EQ(si.nMax, c.Max);
  }
}

TEST(Scroller, EventsOnlyWhenThePositionChanges) {
  TViewerFixture f;
  f.V().UpdateScrollBars(250, 100, true, true);
  int events = 0;
  f.V().OnVScrolled = [&](TObject*) { ++events; };
  f.V().SetVScrollPos(4);
  EXPECT_EQ(events, 1);
  f.V().SetVScrollPos(4);
  EXPECT_EQ(events, 1);
  f.V().SetNoVScroll(true);
  f.V().SetVScrollPos(7);
  EXPECT_EQ(f.V().GetVScrollPos(), 0);
  // The second event belongs to the move from 4 to 0. The 7 that was asked for is not reached
  // while vertical scrolling is off.
  EXPECT_EQ(events, 2);
  f.V().SetVScrollPos(9);  // pinned at 0 already: no event
  EXPECT_EQ(events, 2);
}

TEST(Scroller, ScrollBarCodes) {
  TViewerFixture f;
  f.V().UpdateScrollBars(250, 100, true, true);
  const int page = f.V().GetClientHeight() / 10;
  const HWND wnd = f.V().GetHandle();
  struct Row {
    WPARAM wParam;
    int32_t expected;
  };
  // The rows run in order and each starts where the one before ended: line down gives 1, page down
  // 1 + page, line up takes one off again. The row with -1 is clamped to 0, and the end of
  // scrolling leaves that 0 unchanged.
  const Row rows[] = {
      {SB_LINEDOWN, 1},
      {SB_PAGEDOWN, 1 + page},
      {SB_LINEUP, page},
      {MAKEWPARAM(SB_THUMBPOSITION, 30), 30},
      {MAKEWPARAM(SB_THUMBTRACK, 40), 40},
      {SB_TOP, 0},
      {SB_BOTTOM, 100 - page},
      {MAKEWPARAM(SB_THUMBPOSITION, 0xFFFF), 0},  // the 16-bit field is signed: -1
      {SB_ENDSCROLL, 0},
  };
  for (const Row& r : rows) {
    ::SendMessageW(wnd, WM_VSCROLL, r.wParam, 0);
    EXPECT_EQ(f.V().GetVScrollPos(), r.expected) << "wParam " << r.wParam;
  }
  // Without tracking, dragging the thumb no longer scrolls, so the position stays at the 0 the
  // last row left.
  f.V().SetTracking(false);
  ::SendMessageW(wnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20), 0);
  EXPECT_EQ(f.V().GetVScrollPos(), 0);
}

TEST(Scroller, WheelSteps) {
  TViewerFixture f;
  f.V().UpdateScrollBars(250, 1000, true, true);
  const HWND wnd = f.V().GetHandle();
  const int page = f.V().GetClientHeight() / 10;
  struct Row {
    UINT lines;
    int32_t wheelStep;
    int32_t expected;
  };
  // The wheel step is what three lines are worth: with a step of 2, three lines move 2 and six
  // lines move 4. The page setting moves a whole page whatever the step, and zero lines or a zero
  // step move nothing.
  const Row rows[] = {{3, 2, 2}, {6, 2, 4}, {WHEEL_PAGESCROLL, 2, page}, {0, 2, 0}, {3, 0, 0}};
  for (const Row& r : rows) {
    TWheelLines lines(r.lines);
    // Back to the top for each row, so that the expected value is the distance of a single notch.
    f.V().SetVScrollPos(0);
    f.V().SetWheelStep(r.wheelStep);
    // The wheel distance sits in the high word, and a negative one scrolls down. The answer is
    // non-zero only when the position moved.
    const LRESULT handled = ::SendMessageW(wnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(f.V().GetVScrollPos(), r.expected) << r.lines << " lines, step " << r.wheelStep;
    EXPECT_EQ(handled != 0, r.expected != 0);
  }
}

TEST(Scroller, EmbeddedControlsKeepTheirTrueTopInTag) {
  TViewerFixture f;
  f.V().UpdateScrollBars(250, 5000, true, true);
  auto* child = new TCustomControl(nullptr);
  child->SetParent(&f.V());
  child->SetBounds(0, 0, 20, 20);
  child->Tag = 25000;
  UpdateControlTopFromTag(child);
  // Tag holds the true distance while the control's own top stops at 10000.
  EXPECT_EQ(child->GetTop(), 10000);
  f.V().SetVScrollPos(200);
  // 200 steps of 10 pixels are 2000, so 25000 becomes 23000. That is still beyond the limit, and
  // the control's top does not change.
  EXPECT_EQ(child->Tag, 23000);
  EXPECT_EQ(child->GetTop(), 10000);
  f.V().SetVScrollPos(0);  // up by 2000 pixels
  EXPECT_EQ(child->Tag, 25000);
  EXPECT_EQ(child->GetTop(), 10000);
}

TEST(Scroller, ScrollingRepaintsOnlyTheUncoveredStrip) {
  TViewerFixture f;
  f.V().UpdateScrollBars(250, 1000, true, true);
  ::UpdateWindow(f.V().GetHandle());
  // Paints still waiting are done before the handler is set, so the list holds only what the
  // scrolling causes.
  PumpMessages();
  std::vector<TRect> clips;
  f.V().OnPaint = [&](TObject*, TCanvas* canvas, bool) { clips.push_back(canvas->GetClipRect()); };
  f.V().SetVScrollPos(2);
  // Nothing is pumped after the scroll, so the strip must have been painted before the setter
  // returned. Two steps of 10 pixels uncover 20 pixels at the bottom.
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].Height(), 20);
  EXPECT_EQ(clips[0].Bottom, f.V().GetClientHeight());
  clips.clear();
  f.V().SetFullRedraw(true);
  f.V().SetVScrollPos(4);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].Height(), f.V().GetClientHeight());
}

// The bar is drawn again only when what it shows changes; whatever the change, it shows what a
// full repaint of the window's frame draws.
TEST(Scroller, TheBarShowsItsValuesAfterEveryChange) {
  TViewerFixture f;
  const HWND wnd = f.V().GetHandle();
  f.V().UpdateScrollBars(250, 100, true, true);
  PumpMessages();
  // Each case starts from the bar the one before left; a position of -1 means that none is set. So
  // the change from 400 to 150 steps happens at position 200, which no longer exists and is pulled
  // back to the end.
  const struct {
    const char* Name;
    int32_t Steps, Pos;
  } cases[] = {
      {"a step more (the thumb keeps its pixels)", 101, -1},
      {"four times as long (a smaller thumb)", 400, -1},
      {"scrolled down", 400, 200},
      {"shorter while scrolled (the thumb at the end)", 150, -1},
      {"fitting the window", 3, -1},
      {"long again", 1000, -1},
      {"a step less", 999, -1},
  };
  for (const auto& c : cases) {
    f.V().UpdateScrollBars(250, c.Steps, true, true);
    if (c.Pos >= 0) f.V().SetVScrollPos(c.Pos);
    PumpMessages();
    // Taken before the forced repaint of the frame, which would otherwise draw over the picture to
    // be judged.
    const std::vector<uint32_t> shown = VertBarPixels(wnd);
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    EXPECT_TRUE(shown == VertBarPixels(wnd)) << c.Name;
  }
}

// Asking for the position the bar already shows (a key that shows what is already shown, Page
// Down at the end) leaves the bar as it is: drawing it again is a paint of the window's frame.
TEST(Scroller, ThePositionTheBarShowsDrawsNothingAgain) {
  TViewerFixture f;
  const HWND wnd = f.V().GetHandle();
  f.V().UpdateScrollBars(250, 100, true, true);
  const int32_t last = f.V().GetVScrollMax();
  // The first case below needs position 3 to exist.
  ASSERT_GT(last, 2);
  // Blackens the bar on the screen: whatever draws it again shows.
  const auto blacken = [&] {
    SCROLLBARINFO sbi{};
    sbi.cbSize = sizeof(sbi);
    ASSERT_TRUE(::GetScrollBarInfo(wnd, OBJID_VSCROLL, &sbi));
    RECT window{};
    ::GetWindowRect(wnd, &window);
    ::OffsetRect(&sbi.rcScrollBar, -window.left, -window.top);
    HDC dc = ::GetWindowDC(wnd);
    ::FillRect(dc, &sbi.rcScrollBar, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::ReleaseDC(wnd, dc);
    ::GdiFlush();
  };
  const auto black = [&] {
    const std::vector<uint32_t> pixels = VertBarPixels(wnd);
    // The emptiness check is needed because all_of holds for an empty range, so a missing bar
    // would count as black. The mask drops the top byte, which carries no colour.
    return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(),
                                          [](uint32_t p) { return (p & 0xFFFFFF) == 0; });
  };
  const struct {
    const char* Name;
    int32_t From, To;
  } cases[] = {
      {"the same position", 3, 3},
      {"past the end, at the end", last, last + 50},
      {"before the start, at the start", 0, -4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    f.V().SetVScrollPos(c.From);
    PumpMessages();
    // Only after the starting position is set and pumped, since that move may itself draw the bar.
    blacken();
    // A failed assertion inside the lambda leaves only the lambda, so this one stops the test when
    // the bar was not blackened.
    ASSERT_TRUE(black());
    f.V().SetVScrollPos(c.To);
    PumpMessages();
    // Each target is either the start itself or clamped back to it: last + 50 to last, -4 to 0.
    EXPECT_EQ(f.V().GetVScrollPos(), c.From);
    EXPECT_TRUE(black()) << "the bar was drawn again";
  }
  // A position that moves the thumb draws it.
  f.V().SetVScrollPos(last / 2);
  PumpMessages();
  // The counterpart to the cases above: it shows that a redrawn bar is noticed at all. The last
  // case ended at 0 and half of the range is at least 1, so the thumb does move.
  EXPECT_FALSE(black());
}
