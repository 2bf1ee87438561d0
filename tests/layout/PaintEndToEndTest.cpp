// A document written as LMF, read back, formatted at 600 pixels with the GDI interface and
// painted into a 24-bit bitmap: ink only near draw items, the selection in its colour. The
// picture is written to build/ for review by eye.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestHelpers.h"
#include "platform/Classes.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMWinGrIn.h"

using namespace lectara;
using namespace lectara::test;

namespace {

constexpr TColor SelectionColor = 0x00FF8000;  // blue-ish, unlike any text colour here

struct TWhiteData : TFormatData {
  explicit TWhiteData(int32_t width) : TFormatData(width) {}
  TColor GetColor() override { return clWhite; }
  TLMFOptions GetLMFOptions() override { return {lmfoSavePicturesBody}; }
};

void Build(TFormatData& doc) {
  doc.AddText("Heading of the document", 0, 1);
  doc.AddText("Plain text of the first paragraph, and ", 0, 0);
  doc.AddText("a hyperlink", -1, 2);
  doc.AddText(
      " that is followed by enough words to wrap the paragraph onto a second line "
      "somewhere along the way.",
      -1, 0);
  auto* picture = new TBitmap(40, 30, TPixelFormat::pf24bit);
  picture->GetCanvas().GetBrush().SetColor(clRed);
  picture->GetCanvas().FillRect(TRect{0, 0, 40, 30});
  doc.AddPictureEx("picture", picture, 0, lmvaBaseline);
  doc.AddText("The last paragraph, a numbered list entry.", 0, 0);
  TLMListLevel* level = doc.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
  doc.SetListMarkerInfo(doc.GetItemCount() - 1, 0, 0, 1, 0, true);
}

TEST(PaintEndToEnd, ReadFormattedAndPaintedIntoABitmap) {
  TWhiteData source(600);
  Build(source);
  TMemoryStream lmf;
  ASSERT_TRUE(source.SaveLMFToStream(lmf, false, clWhite, nullptr, nullptr, true));

  TWhiteData doc(600);
  doc.Style->SetGraphicInterface(std::make_unique<TLMWinGraphicInterface>());
  doc.Style->GetTextStyles().Items(0)->SetFontName(L"Liberation Sans");
  doc.Style->SetInactiveSelColor(SelectionColor);
  doc.Style->SetInactiveSelTextColor(clWhite);
  lmf.SetPosition(0);
  TColor color = clNone;
  ASSERT_TRUE(doc.LoadLMFFromStream(lmf, color, nullptr, nullptr, nullptr, nullptr));
  ASSERT_EQ(doc.GetItemCount(), source.GetItemCount());
  ASSERT_EQ(doc.GetItemStyle(doc.GetItemCount() - 2), -11);  // the list marker came back
  doc.FormatAt(600);
  ASSERT_GT(doc.DrawItems->Count(), doc.GetItemCount());  // the long paragraph wrapped
  doc.SetSelectionBounds(1, 7, 1, 20);                    // "text of the f"

  const int32_t height = doc.DocumentHeight;
  TBitmap bitmap(600, height, TPixelFormat::pf24bit);
  TCanvas& canvas = bitmap.GetCanvas();
  doc.DrawBackground(canvas, TRect{0, 0, 600, height}, doc.Style->GetGraphicInterface(), false);
  doc.PaintTo(canvas, {}, false, false, false, false, true, 0, 0, 0, doc.DrawItems->Count() - 1,
              nullptr, nullptr, false);
  ::GdiFlush();
  const std::string here = LECTARA_TEST_DATA;
  const std::wstring out(here.begin(), here.end() - std::string("tests/layout/data").size());
  bitmap.SaveToFile(out + L"build/layout_paint_end_to_end.bmp");

  const auto nearDrawItem = [&](int x, int y) {
    for (int i = 0; i < doc.DrawItems->Count(); ++i) {
      const TLMDrawLineInfo* d = doc.DrawItems->Get(i);
      if (x >= d->Left - 2 && x < d->Left + d->Width + 2 && y >= d->Top - 2 &&
          y < d->Top + d->Height + 2)
        return true;
    }
    return false;
  };
  const uint32_t selection = 0x0080FF;  // SelectionColor as read from the blue, green, red bytes
  int ink = 0, strays = 0, selected = 0, red = 0;
  for (int y = 0; y < height; ++y) {
    const auto* row = static_cast<const uint8_t*>(bitmap.GetScanLine(y));
    for (int x = 0; x < 600; ++x) {
      const uint32_t bgr = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
      if (bgr == 0xFFFFFF) continue;
      ++ink;
      if (!nearDrawItem(x, y)) ++strays;
      if (bgr == selection) ++selected;
      if (bgr == 0xFF0000) ++red;  // the picture (blue first in memory)
    }
  }
  EXPECT_GT(ink, 0);
  EXPECT_EQ(strays, 0);
  // The selected characters' box is filled: most of it shows the selection colour.
  const int32_t selItem = doc.FSelStartNo;
  const TLMDrawLineInfo* d = doc.DrawItems->Get(selItem);
  EXPECT_GT(selected, d->Height * 20);
  EXPECT_EQ(red, 40 * 30);
}

}  // namespace
