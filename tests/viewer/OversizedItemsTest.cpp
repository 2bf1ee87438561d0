// Files whose items are far larger than any screen: the viewer loads them, formats them at
// three widths, selects all, paints and scrolls, and saves the values back as they were read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewerTestHelpers.h"
#include "common/StreamBytes.h"

using namespace lectara;
using namespace lectara::test;
using lectara::testing_bytes::Bytes;

namespace {

std::wstring Fixture(const std::string& name) {
  return L"" LECTARA_TEST_DATA "/" + std::wstring(name.begin(), name.end());
}

// The client area painted through the viewer's own painting, as 0x00BBGGRR.
std::vector<TColor> Painted(TLumetra& v) {
  TBitmap target;
  target.SetPixelFormat(TPixelFormat::pf24bit);
  target.SetSize(v.GetWidth(), v.GetHeight());
  v.PaintTo_(target.GetCanvas().GetHandle(), 0, 0);
  ::GdiFlush();
  std::vector<TColor> out;
  for (int y = 0; y < v.GetHeight(); ++y)
    for (int x = 0; x < v.GetWidth(); ++x)
      out.push_back(static_cast<TColor>(::GetPixel(target.GetCanvas().GetHandle(), x, y)));
  return out;
}

// The mouse passing over the window: the draw item under it is looked up at each point.
void MouseAcross(TViewerFixture& f) {
  const int w = f.V().GetClientWidth(), h = f.V().GetClientHeight();
  for (const POINT p : {POINT{1, 1}, POINT{w / 2, h / 2}, POINT{w - 2, h - 2}})
    ::SendMessageW(f.V().GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

// What the fuzzing harness did with each file: three widths, select all, paint, scroll to the
// end and paint again, through PaintTo_ and through the window's own painting; the mouse
// passing over each picture.
void FormatSelectPaintScroll(TViewerFixture& f) {
  for (const int width : {120, 300, 900}) {
    f.V().SetBounds(0, 0, width, 200);
    f.V().Format();
    Painted(f.V());
    MouseAcross(f);
    f.V().SelectAll();
    Painted(f.V());
    f.V().ScrollTo(f.V().GetDocumentHeight());
    ::InvalidateRect(f.V().GetHandle(), nullptr, FALSE);
    ::UpdateWindow(f.V().GetHandle());
    Painted(f.V());
    MouseAcross(f);
    f.V().ScrollTo(0);
  }
}

std::string Saved(TLumetra& v) {
  TMemoryStream s;
  EXPECT_TRUE(v.SaveLMFToStream(s, false));
  const std::vector<uint8_t> bytes = Bytes(s);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(OversizedItems, PaintAndSaveBackWhatWasRead) {
  struct Row {
    const char* file;
    const char* saved;  // a line the save must hold again
  } rows[] = {
      {"picture-border-1000000.lmf", "\r\nborderwidth=1000000\r\n"},
      {"picture-border-1073741824.lmf", "\r\nborderwidth=1073741824\r\n"},
      {"break-width-2147483647.lmf", " 536870911 0 2147483647\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    TViewerFixture f;
    ASSERT_TRUE(f.V().LoadLMF(Fixture(r.file)));
    FormatSelectPaintScroll(f);
    EXPECT_NE(Saved(f.V()).find(r.saved), std::string::npos);
  }
}

TEST(OversizedItems, PageBreaksAndCheckpointsAcrossTheWidestDocumentPaint) {
  // The break of 2^31 - 1 pixels makes the document as wide as the integers go: the page
  // break's line and triangle and the checkpoint's line end at its right edge, scrolled too.
  TViewerFixture f;
  ASSERT_TRUE(f.V().LoadLMF(Fixture("break-width-2147483647.lmf")));
  TLMOptions options = f.V().GetOptions();
  options.Include(lmoShowPageBreaks);
  options.Include(lmoShowCheckpoints);
  f.V().SetOptions(options);
  const int32_t last = f.Data().GetItemCount() - 1;
  ASSERT_GT(last, 0);
  f.Data().GetItem(last)->SetPageBreakBefore(true);
  f.Data().AddNamedCheckpointExTag(L"here", false, L"");
  f.Data().AddNL(L"after", 0, 0);
  f.Data().GetItem(f.Data().GetItemCount() - 1)->SetPageBreakBefore(true);
  FormatSelectPaintScroll(f);
  f.V().ScrollTo(0);
  ::SendMessageW(f.V().GetHandle(), WM_HSCROLL, SB_RIGHT, 0);
  Painted(f.V());
  EXPECT_EQ(f.Data().GetItemCount(), last + 2);
}

TEST(OversizedItems, ThePositionsAroundEveryItemHaveCoordinates) {
  // The caret and the drop caret ask for the coordinates of a place after an item: its right
  // edge, which an item as wide as the integers go puts at the largest one.
  for (const char* name : {"break-width-2147483647.lmf", "picture-border-1073741824.lmf"}) {
    SCOPED_TRACE(name);
    TViewerFixture f;
    ASSERT_TRUE(f.V().LoadLMF(Fixture(name)));
    f.V().Format();
    for (int32_t i = 0; i < f.Data().GetItemCount(); ++i)
      for (const int32_t offs : {f.Data().GetOffsBeforeItem(i), f.Data().GetOffsAfterItem(i)}) {
        int32_t x = -1, top = -1, bottom = -1;
        f.Data().GetCoordsOf(i, offs, x, top, bottom);
        EXPECT_GE(x, 0) << i << "@" << offs;
        EXPECT_GE(bottom, top) << i << "@" << offs;
      }
  }
}

TEST(OversizedItems, AFrameOfAMillionPixelsFillsWhatShowsOfIt) {
  // A 5 x 3 picture inside a black border of 1,000,000 pixels: the viewer shows the border's
  // top-left part, the whole client area but the left and top margins.
  TViewerFixture f(200, 100);
  f.V().SetColor(clWhite);
  ASSERT_TRUE(f.V().LoadLMF(Fixture("picture-border-1000000.lmf")));
  f.V().Format();
  const std::vector<TColor> pixels = Painted(f.V());
  const int w = f.V().GetWidth();
  const int border = (w - f.V().GetClientWidth()) / 2;
  int black = 0;
  for (int y = 20; y < 90; ++y)
    for (int x = 20; x < 180; ++x)
      if (pixels[static_cast<size_t>(y + border) * w + x + border] == 0) ++black;
  EXPECT_EQ(black, 70 * 160);
}

TEST(OversizedItems, TextAfterAPictureThatReachesTheEndOfTheRangePaints) {
  // The picture with its border of 2^30 pixels ends where the integers end: the text beside
  // it and below it starts there, and painting its background must not add past the end.
  for (const int32_t para : {-1, 0}) {
    SCOPED_TRACE(para);
    TViewerFixture f;
    ASSERT_TRUE(f.V().LoadLMF(Fixture("picture-border-1073741824.lmf")));
    f.Data().AddNL(L"after", 0, para);
    f.Data().AddNL(L"below", 0, 0);
    f.V().Format();
    f.V().SelectAll();
    Painted(f.V());
    f.V().ScrollTo(f.V().GetDocumentHeight());
    Painted(f.V());
    EXPECT_EQ(f.Data().GetItemCount(), 3);
  }
}

TEST(OversizedItems, PicturesPushedToTheEndOfTheRangePaint) {
  // A program may set a picture's spacing, border or outer spacing as high as the integers go:
  // the picture is then placed at the largest coordinate, and the link box of a hot picture
  // reaches past it. Painting holds every such edge at the end of the range.
  for (const TLMExtraItemProperty prop :
       {lmepSpacing, lmepBorderWidth, lmepOuterHSpacing, lmepOuterVSpacing}) {
    SCOPED_TRACE(static_cast<int>(prop));
    TViewerFixture f;
    auto picture = [](int w, int h) {
      auto* bmp = new TBitmap();
      bmp->SetSize(w, h);
      return bmp;
    };
    f.Data().AddNL(L"before", 0, 0);
    f.Data().AddPictureEx("pic", picture(24, 16), -1, lmvaBaseline);
    f.Data().AddHotPicture("hot", picture(20, 12), -1, lmvaMiddle);
    f.Data().AddNL(L"after", 0, -1);
    for (const int32_t item : {1, 2})
      ASSERT_TRUE(f.V().SetItemExtraIntProperty(item, prop, INT32_MAX));
    FormatSelectPaintScroll(f);
    EXPECT_EQ(f.Data().GetItemCount(), 4);
  }
}

TEST(OversizedItems, PartOfATextAtTheEndOfTheRangeSelectedPaints) {
  // Text below a break as thick as the integers go starts at the largest top, and text beside a
  // picture with a border of 2^30 pixels at the largest left: a selection of a few of its
  // characters clips the canvas to them, whose far edges lie past the end of the range.
  struct Row {
    const char* file;
    int32_t para;  // of the text added after the file's items
  } rows[] = {{"break-width-2147483647.lmf", 0},
              {"picture-border-1073741824.lmf", -1},
              {"picture-border-1073741824.lmf", 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.file) + " " + std::to_string(r.para));
    TViewerFixture f;
    ASSERT_TRUE(f.V().LoadLMF(Fixture(r.file)));
    f.Data().AddNL(L"after", 0, r.para);
    f.V().Format();
    const int32_t last = f.Data().GetItemCount() - 1;
    f.Data().SetSelectionBounds(last, 2, last, 4);
    Painted(f.V());
    f.V().ScrollTo(f.V().GetDocumentHeight());
    ::SendMessageW(f.V().GetHandle(), WM_HSCROLL, SB_RIGHT, 0);
    Painted(f.V());
    EXPECT_EQ(f.Data().GetItemCount(), last + 1);
  }
}
