// Buffered painting of the viewer: only the invalid rectangle is painted, in one paint of the
// whole of it (each line drawn once, also between two invalid parts far apart), a failing item
// leaves what was painted and the red error text, nothing is painted while formatting is
// skipped, and scrolling moves the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ViewerTestHelpers.h"
#include "document/LMItem.NonText.h"
#include "document/LMItem.Picture.h"
#include "layout/DrawItemTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// The client area as 24-bit pixels, painted through PaintTo_; with Clip only that part is
// painted (the rest keeps a colour no paint uses).
std::vector<COLORREF> Picture(TLMScroller& v, const TRect* Clip = nullptr) {
  const int w = v.GetWidth(), h = v.GetHeight();
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  uint32_t* bits = nullptr;
  HBITMAP bmp =
      ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  for (int i = 0; i < w * h; ++i) bits[i] = 0x00123457;
  if (Clip) ::IntersectClipRect(dc, Clip->Left, Clip->Top, Clip->Right, Clip->Bottom);
  v.PaintTo_(dc, 0, 0);
  ::GdiFlush();
  std::vector<COLORREF> out(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = RGB((bits[i] >> 16) & 0xFF, (bits[i] >> 8) & 0xFF, bits[i] & 0xFF);
  ::SelectObject(dc, old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  return out;
}

// An object whose painting fails with something that is not an engine exception.
class TFailingItem : public TLMNonTextItemInfo {
 public:
  explicit TFailingItem(TPersistent* data) : TLMNonTextItemInfo(data) { StyleNo = -3; }
  bool Std = false;
  void Paint(int32_t, int32_t, TCanvas*, TLMItemDrawStates, TLMDrawLineInfo*, TPersistent*,
             bool) override {
    if (Std) throw std::runtime_error("broken picture");
    throw 42;
  }
};

int CountColour(const std::vector<COLORREF>& pixels, int width, int rows, COLORREF c) {
  int n = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x)
      if (pixels[static_cast<size_t>(y) * width + x] == c) ++n;
  return n;
}

}  // namespace

TEST(Painting, OnlyTheInvalidRectangleIsPainted) {
  TViewerFixture f;
  const HWND wnd = f.V().GetHandle();
  f.V().SetColor(clRed);
  ::UpdateWindow(wnd);
  std::vector<TRect> clips;
  f.V().OnPaint = [&](TObject*, TCanvas* canvas, bool) { clips.push_back(canvas->GetClipRect()); };
  f.V().SetColor(clBlue);
  ::ValidateRect(wnd, nullptr);
  RECT part{10, 20, 60, 40};
  ::InvalidateRect(wnd, &part, FALSE);
  ::UpdateWindow(wnd);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0], Rect(10, 20, 60, 40));
}

TEST(Painting, AFailingItemLeavesTheContentAndTheErrorText) {
  for (const bool std : {false, true}) {
    TViewerFixture f;
    f.V().SetColor(clWhite);
    f.AddLines(8, L"Text before the failing picture");
    f.V().Format();
    const std::vector<COLORREF> good = Picture(f.V());
    auto* failing = new TFailingItem(&f.Data());
    failing->Std = std;
    f.Data().AddItemR({}, failing, false);
    failing->ParaNo = 0;
    const int32_t last = f.Data().DrawItems->Get(f.Data().DrawItems->Count() - 1)->Top;
    AddDrawItem(f.Data(), {f.Data().GetItemCount() - 1, 0, 1, 5, last + 20, 20, 20, true});
    const std::vector<COLORREF> bad = Picture(f.V());
    const int w = f.V().GetWidth();
    EXPECT_GT(CountColour(bad, w, 20, RGB(255, 0, 0)), 0) << std;  // "Error:..." in red
    EXPECT_EQ(CountColour(good, w, 20, RGB(255, 0, 0)), 0) << std;
    // Below the error text, the lines painted before the failure are still there.
    int same = 0, inked = 0;
    for (int y = 30; y < 60; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        if (good[i] != RGB(255, 255, 255)) {
          ++inked;
          if (bad[i] == good[i]) ++same;
        }
      }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(same, inked);
  }
}

TEST(Painting, NothingIsPaintedWhileFormattingIsSkipped) {
  TViewerFixture f;
  f.V().SetColor(clLime);
  f.Data().State.Include(lmstSkipFormatting);
  const std::vector<COLORREF> pixels = Picture(f.V());
  EXPECT_EQ(CountColour(pixels, f.V().GetWidth(), 20, RGB(0, 255, 0)), 0);
  f.Data().State.Exclude(lmstSkipFormatting);
  EXPECT_GT(CountColour(Picture(f.V()), f.V().GetWidth(), 20, RGB(0, 255, 0)), 0);
}

TEST(Painting, ScrollingMovesThePicture) {
  TViewerFixture f(300, 200);
  f.V().SetColor(clWhite);
  for (int i = 0; i < 40; ++i) f.Data().AddNL(L"Line " + std::to_wstring(i), 0, 0);
  f.V().Format();
  const std::vector<COLORREF> before = Picture(f.V());
  ::SendMessageW(f.V().GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0);
  ASSERT_EQ(f.V().GetVScrollPos(), 3);
  const std::vector<COLORREF> after = Picture(f.V());
  // What was at y + 30 is now at y, within the client area (inside the border).
  const TRect c = f.V().GetClientRect();
  const int w = f.V().GetWidth();
  const int border = (f.V().GetWidth() - c.Width()) / 2;
  int differ = 0, inked = 0;
  for (int y = border; y < border + c.Height() - 40; ++y)
    for (int x = border; x < border + c.Width(); ++x) {
      const COLORREF was = before[static_cast<size_t>(y + 30) * w + x];
      if (was != RGB(255, 255, 255)) ++inked;
      if (after[static_cast<size_t>(y) * w + x] != was) ++differ;
    }
  EXPECT_GT(inked, 0);
  EXPECT_EQ(differ, 0);
}

TEST(Painting, AHyperlinkIsReportedOncePerPaint) {
  TViewerFixture f(300, 200);
  TFontInfos& text = f.Style->GetTextStyles();
  const int32_t link = text.Count();
  text.Add()->SetJump(true);
  text.Items(link)->SetSizeDouble(40);
  f.Data().AddNL(L"before", 0, 0);
  f.Data().AddNL(L"link", link, 0);
  f.Data().AddNL(L"after", 0, 0);
  f.V().Format();
  int32_t reported = 0;
  f.Data().FOnDrawHyperlink = [&](TCustomLMData*, int32_t itemNo, const TRect&) {
    if (itemNo == 1) ++reported;
  };
  Picture(f.V());
  EXPECT_EQ(reported, 1);
  reported = 0;
  Picture(f.V());  // a new paint reports it again
  EXPECT_EQ(reported, 1);
}

TEST(Painting, TwoInvalidatedPartsFarApartPaintEveryRowBetweenThem) {
  // Two changes far apart waiting for one paint: the paint covers the rectangle around both,
  // so the lines between them are drawn too (the window's clipping keeps their pixels), and a
  // style's drawing handler sees each of them.
  TViewerFixture f(300, 240);
  f.V().SetColor(clWhite);
  for (int i = 0; i < 14; ++i) f.Data().AddNL(L"Line " + std::to_wstring(i), 0, 0);
  f.V().Format();
  const HWND wnd = f.V().GetHandle();
  ::UpdateWindow(wnd);
  std::vector<int32_t> drawn;  // the items whose text was drawn
  f.Style->OnDrawStyleText = [&](TLMStyle* sender, const TLMRawByteString&, TCanvas&, int, int,
                                 int, int, int, int, int, int, TLMTextDrawStates, bool, bool, bool,
                                 TLMColorMode, TLMBiDiMode, TCanvas*, int, int, bool&) {
    drawn.push_back(sender->ItemNo);
  };
  const TLMDrawLineInfo* first = f.Data().DrawItems->Get(0);
  const TLMDrawLineInfo* last = f.Data().DrawItems->Get(12);
  ASSERT_GT(last->Top - (first->Top + first->Height), 100) << "the two lines lie far apart";
  RECT top{0, first->Top, 300, first->Top + first->Height};
  RECT bottom{0, last->Top, 300, last->Top + last->Height};
  ::InvalidateRect(wnd, &top, FALSE);
  ::InvalidateRect(wnd, &bottom, FALSE);
  ::UpdateWindow(wnd);
  f.Style->OnDrawStyleText = nullptr;
  std::sort(drawn.begin(), drawn.end());
  drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
  std::vector<int32_t> missing;
  for (int32_t i = 0; i <= 12; ++i)
    if (!std::binary_search(drawn.begin(), drawn.end(), i)) missing.push_back(i);
  EXPECT_EQ(missing, std::vector<int32_t>{}) << "lines not drawn";
}

TEST(Painting, EachLineOfATallWindowIsDrawnOnceInOnePaint) {
  // The whole clip rectangle goes through one paint: no line is drawn twice, however tall the
  // window and wherever its lines fall.
  TViewerFixture f(300, 700);
  f.V().SetColor(clWhite);
  f.Style->GetTextStyles().Items(0)->SetSizeDouble(14);
  for (int i = 0; i < 60; ++i) f.Data().AddNL(L"Line " + std::to_wstring(i), 0, 0);
  f.V().Format();
  const HWND wnd = f.V().GetHandle();
  ::UpdateWindow(wnd);
  std::map<int32_t, int> drawn;  // item -> times its text was drawn
  f.Style->OnDrawStyleText = [&](TLMStyle* sender, const TLMRawByteString&, TCanvas&, int, int,
                                 int, int, int, int, int, int, TLMTextDrawStates, bool, bool, bool,
                                 TLMColorMode, TLMBiDiMode, TCanvas*, int, int, bool&) {
    ++drawn[sender->ItemNo];
  };
  ::InvalidateRect(wnd, nullptr, FALSE);
  ::UpdateWindow(wnd);
  f.Style->OnDrawStyleText = nullptr;
  ASSERT_GT(drawn.size(), 20u);
  std::string twice;
  for (const auto& [item, times] : drawn)
    if (times != 1) twice += " " + std::to_string(item) + " x" + std::to_string(times);
  EXPECT_EQ(twice, "");
}
