// A viewer in a foreign window loads LMF, formats it to its client width, scrolls, and
// formats again when it is resized.
#include <gtest/gtest.h>

#include <string>

#include "ViewerTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

const std::wstring LongParagraph =
    L"A paragraph long enough to wrap over several lines of a narrow viewer, so that the "
    L"width of the window decides how tall the document is.";

// LMF of Count long paragraphs, saved by a viewer.
void SaveSample(TStream& stream, int count) {
  TViewerFixture f;
  f.AddLines(count, LongParagraph);
  ASSERT_TRUE(f.V().SaveLMFToStream(stream, false));
  stream.SetPosition(0);
}

}  // namespace

TEST(EndToEnd, LoadFormatScrollAndResize) {
  TMemoryStream lmf;
  SaveSample(lmf, 40);
  TViewerFixture f(300, 200);
  ASSERT_TRUE(f.V().LoadLMFFromStream(lmf));
  f.V().Format();
  const int32_t height = f.V().GetDocumentHeight();
  EXPECT_GT(height, f.V().GetClientHeight());
  EXPECT_EQ(f.V().GetAreaHeight(), (height + 9) / 10);
  EXPECT_NE(::GetWindowLongPtrW(f.V().GetHandle(), GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_LE(f.Data().TextWidth, f.V().GetClientWidth());

  // WM_VSCROLL moves the view and the document offsets with it.
  ::SendMessageW(f.V().GetHandle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_GT(f.V().GetVScrollPos(), 0);
  EXPECT_EQ(f.Data().GetVOffs(), f.V().GetVScrollPos() * 10);
  ::SendMessageW(f.V().GetHandle(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(f.V().GetVScrollPos(), f.V().GetVScrollMax());

  // A narrower window: formatted again at the new width, the document grows taller.
  const int32_t width = f.Data().TextWidth;
  f.V().SetBounds(0, 0, 160, 200);
  EXPECT_LT(f.Data().TextWidth, width);
  EXPECT_GT(f.V().GetDocumentHeight(), height);
  EXPECT_EQ(f.V().GetAreaHeight(), (f.V().GetDocumentHeight() + 9) / 10);

  // A hit test at the top of the view finds a draw item of the visible part.
  int32_t item = -1, offs = -1;
  f.Data().GetItemAt(f.V().GetLeftMargin() + 2, f.Data().GetVOffs() + f.V().GetTopMargin() + 2,
                     item, offs);
  EXPECT_GE(item, 0);
}

TEST(EndToEnd, AShortDocumentHasNoVerticalBar) {
  TViewerFixture f(300, 200);
  f.AddLines(1, L"Short");
  f.V().Format();
  EXPECT_EQ(::GetWindowLongPtrW(f.V().GetHandle(), GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(f.V().GetVScrollPos(), 0);
}

TEST(EndToEnd, ClientTextWidthFollowsTheWindow) {
  TViewerFixture f(300, 200);
  f.AddLines(3, LongParagraph);
  TLMOptions o = f.V().GetOptions();
  o.Include(lmoClientTextWidth);
  f.V().SetOptions(o);
  f.V().Format();
  EXPECT_GT(f.V().GetDocumentHeight(), 0);
  EXPECT_LE(f.Data().DocumentWidth + f.V().GetLeftMargin() + f.V().GetRightMargin(),
            f.V().GetClientWidth());
}
