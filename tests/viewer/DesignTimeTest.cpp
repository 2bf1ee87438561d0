// A viewer at design time paints its caption (name, class, version) on its background
// colour instead of the document.
#include <gtest/gtest.h>

#include "ViewerTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class TDesignedViewer : public TLumetra {
 public:
  using TLumetra::TLumetra;
  void MarkDesigning() {
    TComponentState state = ComponentState();
    state.Include(TComponentStateFlag::csDesigning);
    SetComponentState(state);
  }
};

}  // namespace

TEST(DesignTime, TheCaptionIsPaintedOnTheBackgroundColour) {
  TForeignWindow host;
  TDesignedViewer v(nullptr);
  v.SetName(L"Viewer1");
  TLMStyle* style = new TLMStyle(&v);
  style->SetColor(clWhite);
  v.SetStyle(style);
  v.SetParentWindow(host.Handle());
  v.SetBounds(0, 0, 300, 60);
  v.MarkDesigning();
  std::wstring caption;
  v.GetDesignTimeCaption(caption);
  EXPECT_EQ(caption.rfind(L"Viewer1:TLumetra ", 0), 0u);
  EXPECT_NE(caption.find(L" ("), std::wstring::npos);

  TBitmap bmp(300, 60, TPixelFormat::pf24bit);
  HDC dc = bmp.GetCanvas().GetHandle();
  RECT all{0, 0, 300, 60};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  v.PaintTo_(dc, 0, 0);
  const int w = v.GetClientWidth(), h = v.GetClientHeight();
  // The client area is filled with the style sheet's white; text is drawn in its top left.
  EXPECT_EQ(::GetPixel(dc, w - 3, h - 3) & 0xFFFFFF, 0xFFFFFFu);
  bool text = false;
  for (int x = 0; x < 120 && !text; ++x)
    for (int y = 0; y < 14 && !text; ++y) text = (::GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_TRUE(text);
}
