// The style sheet's page-break line ends where the formatted document it is handed says.
#include <gtest/gtest.h>

#include "layout/CLMFData.h"
#include "styles/LMStyle.h"

using namespace lectara;

namespace {

class TWidthData : public TCustomLMFormattedData {
 public:
  explicit TWidthData(int32_t width) : FWidth(width) {}
  int32_t GetWidth() const override { return FWidth; }

 private:
  int32_t FWidth;
};

// The rightmost column with ink in row Y.
int LastInkColumn(TBitmap& bitmap, int y) {
  ::GdiFlush();
  const auto* row = static_cast<const uint32_t*>(bitmap.GetScanLine(y));
  for (int x = bitmap.GetWidth() - 1; x >= 0; --x)
    if ((row[x] & 0xFFFFFF) != 0xFFFFFF) return x;
  return -1;
}

TEST(FormattedDataWidth, PageBreakEndsAtTheDocumentWidth) {
  TLMStyle sheet(nullptr);
  sheet.SetPageBreakColor(clBlack);
  for (int width : {120, 250}) {
    TBitmap bitmap(300, 20, TPixelFormat::pf32bit);
    TCanvas& canvas = bitmap.GetCanvas();
    canvas.GetBrush().SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, 300, 20));
    TWidthData data(width);
    sheet.DrawPageBreak(canvas, 5, 0, lmpbPageBreak, nullptr, &data, 0);
    // The line stops 8 pixels short; the triangle reaches the width itself.
    EXPECT_EQ(LastInkColumn(bitmap, 5), width - 8) << width;
    EXPECT_LE(LastInkColumn(bitmap, 12), width);
    EXPECT_GE(LastInkColumn(bitmap, 12), width - 2);
  }
}

}  // namespace
