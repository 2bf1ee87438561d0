// The paragraph layer starts at the first visible line when the paragraph there paints
// nothing of its own: a huge paragraph scrolled to several places paints the same pixels and
// ends the painted range at the same draw item as the walk from the paragraph's start.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FormatTestHelpers.h"
#include "styles/LMStyle.Borders.h"
#include "styles/LMWinGrIn.h"

using namespace lectara;
using namespace lectara::test;

namespace {

constexpr int32_t AreaWidth = 300;

// Switches the shortcut on or off while it lives.
class TShortcutSwitch {
 public:
  explicit TShortcutSwitch(bool on)
      : FSaved(TCustomLMFormattedData::StartParaLayerAtFirstVisibleLine) {
    TCustomLMFormattedData::StartParaLayerAtFirstVisibleLine = on;
  }
  ~TShortcutSwitch() { TCustomLMFormattedData::StartParaLayerAtFirstVisibleLine = FSaved; }
  TShortcutSwitch(const TShortcutSwitch&) = delete;
  TShortcutSwitch& operator=(const TShortcutSwitch&) = delete;

 private:
  bool FSaved;
};

// Remembers the painted range that painting hands to the resize handles.
struct TRangeData : TFormatData {
  TRangeData() : TFormatData(AreaWidth) {}
  int32_t First = -2, Last = -2;
  void DrawResizer(TCanvas&, int32_t, int32_t, int32_t FirstDI, int32_t LastDI, bool, bool,
                   bool) override {
    First = FirstDI;
    Last = LastDI;
  }
};

enum class THugePara { Plain, Background, Border, Handler };

// A yellow paragraph, a huge paragraph of 1000 words in paragraph style 2 (indented; plain, with a
// background, with a border, or plain under a style sheet that paints every paragraph's
// background), and a yellow paragraph again; real fonts, formatted at 300 pixels.
void Build(TRangeData& d, THugePara kind) {
  d.Style->SetGraphicInterface(std::make_unique<TLMWinGraphicInterface>());
  d.Mono = nullptr;
  d.Style->GetTextStyles().Items(0)->SetFontName(L"Liberation Sans");
  d.Para(1)->GetBackground().SetColor(clYellow);
  TParaInfo* huge = d.Para(2);
  huge->SetLeftIndent(d.Style->PixelsToUnits(10));
  huge->SetRightIndent(d.Style->PixelsToUnits(10));
  if (kind == THugePara::Background) huge->GetBackground().SetColor(clAqua);
  if (kind == THugePara::Border) {
    huge->GetBorder().SetStyle(lmbSingle);
    huge->GetBorder().SetColor(clRed);
    huge->GetBorder().SetWidth(d.Style->PixelsToUnits(2));
  }
  if (kind == THugePara::Handler)
    d.Style->OnDrawParaBack = [](TLMStyle*, TCanvas& c, int ParaNo, const TRect& r,
                                 bool& DoDefault) {
      c.GetBrush().SetStyle(TBrushStyle::bsSolid);
      c.GetBrush().SetColor(ParaNo == 2 ? clLime : clYellow);
      c.FillRect(r);
      DoDefault = false;
    };
  d.AddText("An opening paragraph on yellow.", 1);
  for (int w = 0; w < 1000; ++w) d.AddText("word" + std::to_string(w) + ' ', w == 0 ? 2 : -1);
  d.AddText("A closing paragraph on yellow.", 1);
  d.FormatAt(AreaWidth);
}

struct TPainted {
  std::vector<uint8_t> Pixels;
  int32_t First = 0, Last = 0;
};

// Paints the client rectangle Clip with the document scrolled to VOffs.
TPainted Paint(THugePara kind, int32_t vOffs, TRect clip, bool shortcut) {
  const TShortcutSwitch seam(shortcut);
  TRangeData d;
  Build(d, kind);
  d.VOffs = vOffs;
  TBitmap bitmap(clip.Width(), clip.Height(), TPixelFormat::pf32bit);
  TCanvas& canvas = bitmap.GetCanvas();
  canvas.GetBrush().SetColor(clWhite);
  canvas.FillRect(TRect{0, 0, clip.Width(), clip.Height()});
  d.PaintTo(canvas, clip, false, false, false, false, true, 0, 0, 0, d.DrawItems->Count() - 1,
            nullptr, nullptr, false);
  ::GdiFlush();
  TPainted out;
  for (int y = 0; y < clip.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(bitmap.GetScanLine(y));
    out.Pixels.insert(out.Pixels.end(), row, row + 4 * clip.Width());
  }
  out.First = d.First;
  out.Last = d.Last;
  return out;
}

TEST(ParaLayerShortcut, SamePixelsAndRangeAsTheWalkFromTheParagraphStart) {
  TRangeData probe;
  Build(probe, THugePara::Plain);
  const int32_t height = probe.DocumentHeight;
  ASSERT_GT(height, 1000);  // the huge paragraph spans many screens
  const struct {
    int32_t VOffs;
    TRect Clip;
  } views[] = {
      {0, {0, 0, AreaWidth, 200}},             // the top, the opening paragraph in view
      {height / 3, {0, 0, AreaWidth, 200}},    // inside the huge paragraph
      {height / 2, {0, 37, AreaWidth, 45}},    // a thin strip, as a scroll step repaints
      {height - 150, {0, 0, AreaWidth, 200}},  // its end and the closing paragraph
      {height - 40, {0, 10, AreaWidth, 200}},  // the closing paragraph alone
      {height / 2 + 7, {40, 120, 220, 200}},   // a rectangle off the left edge
  };
  for (THugePara kind :
       {THugePara::Plain, THugePara::Background, THugePara::Border, THugePara::Handler})
    for (const auto& v : views) {
      const TPainted full = Paint(kind, v.VOffs, v.Clip, false);
      const TPainted fast = Paint(kind, v.VOffs, v.Clip, true);
      const std::string where = "kind " + std::to_string(static_cast<int>(kind)) + " at " +
                                std::to_string(v.VOffs) + '+' + std::to_string(v.Clip.Top);
      EXPECT_TRUE(fast.Pixels == full.Pixels) << where;
      EXPECT_EQ(fast.First, full.First) << where;
      EXPECT_EQ(fast.Last, full.Last) << where;
      if (v.VOffs + v.Clip.Bottom < height - 100) {  // the range ends above the document's end
        EXPECT_LT(fast.Last, probe.DrawItems->Count() - 1) << where;
      }
    }
}

}  // namespace
