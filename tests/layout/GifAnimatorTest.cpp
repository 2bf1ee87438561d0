// GIF animation: frame times, composition with disposal and transparency, the mapping of
// frames onto the shown size, export, and files that try the animator.
#include <gtest/gtest.h>

#include "layout/AnimatorTestHelpers.h"
#include "layout/LMBack.h"
#include "layout/LMGifAnimate2007.h"

using namespace lectara;
using namespace lectara::test;

namespace {

constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF;

TGifFrame Pixel(int left, int top, int delay, int disposal, uint8_t index) {
  return {left, top, 1, 1, delay, disposal, -1, {index}};
}

TLMGifImageAnimator* GifAnimator(TLMGraphicItemInfo* pic) {
  return dynamic_cast<TLMGifImageAnimator*>(pic->FAnimator);
}

// Two frames of a 2 x 1 picture; the first leaves its right pixel transparent.
const std::vector<TGifFrame> HalfTransparentPair = {
    {0, 0, 2, 1, 10, 1, 0, {3, 0}},  // index 0 transparent
    {0, 0, 1, 1, 10, 1, 0, {3}},
};

// The first frame composed as the item's own paint composes it.
TBitmap& ComposedByPaint(TLMGifImageAnimator& anim) {
  TBitmap target;
  target.SetSize(2, 1);
  anim.Draw(0, 0, target.GetCanvas(), false);
  return *anim.bmp;
}

TEST(GifAnimator, FrameTimes) {
  const int delays[] = {0, 1, 2, 3, 50, 1000, 1200};
  std::vector<TGifFrame> frames;
  for (int d : delays) frames.push_back(Pixel(0, 0, d, 1, 1));
  frames.push_back(Pixel(0, 0, 0, 0, 2));
  frames.back().NoControl = true;
  TAnimatedData data;
  auto* anim = GifAnimator(data.AddPicture(LoadGif(MakeGif(1, 1, frames))));
  ASSERT_NE(anim, nullptr);
  const int32_t expected[] = {100, 30, 30, 30, 500, 10000, 10000, 100};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(anim->FrameIndex, static_cast<int32_t>(i));
    EXPECT_EQ(anim->Interval, expected[i]) << i;
    anim->ChangeFrame();
  }
  EXPECT_EQ(anim->FrameIndex, 0);  // wrapped
}

TEST(GifAnimator, DisposalRestoresOnlyThePreviousFramesAreaAndWrapResets) {
  const std::vector<TGifFrame> frames = {
      {0, 0, 4, 1, 10, 1, -1, {0, 0, 0, 0}},  // red, kept
      {0, 0, 2, 1, 10, 2, -1, {1, 1}},        // green, restored to background afterwards
      Pixel(3, 0, 10, 1, 2),                  // blue
  };
  TAnimatedData data;
  TLMGraphicItemInfo* pic = data.AddPicture(LoadGif(MakeGif(4, 1, frames)));
  auto* anim = GifAnimator(pic);
  ASSERT_NE(anim, nullptr);
  TBitmap target;
  target.SetSize(4, 1);
  anim->FrameIndex = 1;
  anim->Draw(0, 0, target.GetCanvas(), false);
  EXPECT_EQ(PixelAt(*anim->bmp, 0, 0), Green);
  EXPECT_EQ(PixelAt(*anim->bmp, 2, 0), Red);
  anim->FrameIndex = 2;
  anim->Draw(0, 0, target.GetCanvas(), true);  // incremental: frame 2 only
  EXPECT_EQ(PixelAt(*anim->bmp, 0, 0), White);
  EXPECT_EQ(PixelAt(*anim->bmp, 1, 0), White);
  EXPECT_EQ(PixelAt(*anim->bmp, 2, 0), Red);  // what frame 0 drew outside stays
  EXPECT_EQ(PixelAt(*anim->bmp, 3, 0), Blue);
  EXPECT_EQ(PixelAt(target, 3, 0), Blue);
  anim->ChangeFrame();
  EXPECT_EQ(anim->FrameIndex, 0);
  anim->Draw(0, 0, target.GetCanvas(), true);
  EXPECT_EQ(PixelAt(*anim->bmp, 3, 0), Red);  // frame 0 starts from a full reset
  EXPECT_EQ(anim->FLastDrawnFrameIndex, 0);
  // Nothing stays decoded between ticks.
  EXPECT_EQ(static_cast<TGIFImage*>(pic->Image)->GetDecodedFrameCount(), 0);
}

TEST(GifAnimator, FramesMapOntoTheShownSize) {
  const std::vector<TGifFrame> frames = {
      {10, 10, 20, 10, 10, 1, -1, std::vector<uint8_t>(200, 2)},
      {0, 0, 1, 1, 10, 1, -1, {0}},
  };
  TAnimatedData data;
  auto* anim = GifAnimator(data.AddPicture(LoadGif(MakeGif(100, 50, frames)), 200, 100));
  ASSERT_NE(anim, nullptr);
  TRect r;
  anim->GetFrameRect(r, Rect(0, 0, 200, 100), 0);
  EXPECT_EQ(r, Rect(20, 20, 60, 40));
  TBitmap target;
  target.SetSize(200, 100);
  anim->Draw(0, 0, target.GetCanvas(), false);
  EXPECT_EQ(PixelAt(target, 40, 30), Blue);
  EXPECT_EQ(PixelAt(target, 70, 30), White);
  EXPECT_EQ(anim->GetExportImageSize().cx, 100);
}

TEST(GifAnimator, TransparentPartsShowTheItemsBackgroundColour) {
  TAnimatedData data;
  TLMGraphicItemInfo* pic = data.AddPicture(LoadGif(MakeGif(2, 1, HalfTransparentPair)));
  pic->BackgroundColor = Green;
  auto* anim = GifAnimator(pic);
  ASSERT_NE(anim, nullptr);
  TBitmap& composed = ComposedByPaint(*anim);
  EXPECT_EQ(PixelAt(composed, 0, 0), White);
  EXPECT_EQ(PixelAt(composed, 1, 0), Green);
  // Without its own colour the document's shows.
  pic->BackgroundColor = clNone;
  data.Color = Red;
  data.ResetAniBackground();
  EXPECT_EQ(anim->bmp, nullptr);
  TBitmap target;
  target.SetSize(2, 1);
  anim->Draw(0, 0, target.GetCanvas(), true);
  EXPECT_EQ(PixelAt(*anim->bmp, 1, 0), Red);
}

// What the document shows behind a transparent GIF: its paragraph's colour over the
// document's, and the document's background picture at the item's place.
class TBackedData : public TAnimatedData {
 public:
  TLMBackground Back;
  TLMBackground* GetBackground() override { return &Back; }
  int32_t GetHeight() override { return 100; }
};

// Four columns a tile: x mod 4 = 0, 1, 2, 3 show these.
constexpr TColor Columns[4] = {0xFF0000, 0x00FF00, 0x00FFFF, 0xFF00FF};

std::unique_ptr<TBitmap> ColumnTile() {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(4, 4);
  for (int x = 0; x < 4; ++x) {
    bmp->GetCanvas().GetBrush().SetColor(Columns[x]);
    bmp->GetCanvas().FillRect(Rect(x, 0, x + 1, 4));
  }
  return bmp;
}

TEST(GifAnimator, TransparentPartsShowWhatTheDocumentShowsThere) {
  enum class TBehind { DocumentColour, ParagraphColour, DocumentPicture };
  struct Row {
    const char* Name;
    TBehind Behind;
  };
  const Row rows[] = {{"the document's colour", TBehind::DocumentColour},
                      {"the paragraph's colour over the document's", TBehind::ParagraphColour},
                      {"the document's tiled picture", TBehind::DocumentPicture}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TBackedData data;
    data.Color = Red;
    TLMGraphicItemInfo* pic = data.AddPicture(LoadGif(MakeGif(2, 1, HalfTransparentPair)));
    data.FormatOnePerItem();
    TColor expected = Red;
    if (r.Behind == TBehind::ParagraphColour) {
      data.Style->GetParaStyles().Items(0)->GetBackground().SetColor(Blue);
      expected = Blue;
    }
    if (r.Behind == TBehind::DocumentPicture) {
      data.Back.SetImage(ColumnTile());
      data.Back.Style = bsTiled;
      // The picture's pixel (1, 0) lies at the document's x = 1 + the item's border.
      expected = Columns[(1 + pic->BorderWidthPixels(data.Style.get())) % 4];
    }
    auto* anim = GifAnimator(pic);
    ASSERT_NE(anim, nullptr);
    TBitmap& composed = ComposedByPaint(*anim);
    EXPECT_EQ(PixelAt(composed, 0, 0), White);
    EXPECT_EQ(PixelAt(composed, 1, 0), expected);
  }
}

// In a turned document the picture behind the item comes as the screen shows it, one pixel
// larger on every side; the animator composes in the document's orientation.
class TTurnedData : public TAnimatedData {
 public:
  TLMDocRotation Rotation = lmrotNone;
  TPoint Marked;  // the screen picture's pixel that lies behind the item's pixel (1, 0)
  TLMDocRotation GetRotation() override { return Rotation; }
  void GetItemBackground(int32_t, TRect, bool, TColor& Color, TBitmap*& bmp, bool& UseBitmap,
                         TLMGraphicInterface&, bool, bool) override {
    Color = Red;
    if (!bmp) bmp = new TBitmap();
    const bool vertical = Rotation == lmrot90 || Rotation == lmrot270;
    // The item's picture is 2 x 1.
    bmp->SetSize(vertical ? 3 : 4, vertical ? 4 : 3);
    bmp->GetCanvas().GetBrush().SetColor(White);
    bmp->GetCanvas().FillRect(Rect(0, 0, bmp->GetWidth(), bmp->GetHeight()));
    ::SetPixel(bmp->GetCanvas().GetHandle(), Marked.X, Marked.Y, Green);
    UseBitmap = true;
  }
};

TEST(GifAnimator, TheBackgroundOfATurnedDocumentIsTurnedBack) {
  struct Row {
    TLMDocRotation Rotation;
    TPoint Marked;  // where the document's pixel (1, 0) of the item lies on the screen picture
  };
  // Turned clockwise by 90: the document's top row runs down the right column (inside the
  // frame); by 180 it runs leftwards along the bottom; by 270 up the left column.
  const Row rows[] = {{lmrot90, {1, 2}}, {lmrot180, {1, 1}}, {lmrot270, {1, 1}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.Rotation));
    TTurnedData data;
    data.Rotation = r.Rotation;
    data.Marked = r.Marked;
    TLMGraphicItemInfo* pic = data.AddPicture(LoadGif(MakeGif(2, 1, HalfTransparentPair)));
    data.FormatOnePerItem();
    auto* anim = GifAnimator(pic);
    ASSERT_NE(anim, nullptr);
    ComposedByPaint(*anim);
    ASSERT_NE(anim->bmpsrc, nullptr);
    EXPECT_EQ(anim->bmpsrc->GetWidth(), 2);
    EXPECT_EQ(anim->bmpsrc->GetHeight(), 1);
    EXPECT_EQ(PixelAt(*anim->bmp, 1, 0), Green);
    EXPECT_EQ(PixelAt(*anim->bmpsrc, 0, 0), White);
  }
}

TEST(GifAnimator, ExportGivesTheFirstFrameOnWhiteAtTheLogicalSize) {
  const std::vector<TGifFrame> frames = {Pixel(1, 0, 10, 1, 0), Pixel(2, 0, 10, 1, 2)};
  TAnimatedData data;
  auto* anim = GifAnimator(data.AddPicture(LoadGif(MakeGif(3, 1, frames)), 30, 10));
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->GetExportImageSize().cx, 3);
  EXPECT_EQ(anim->GetExportImageSize().cy, 1);
  EXPECT_FALSE(anim->ExportIgnoresScale());
  TBitmap target;
  target.SetSize(3, 1);
  anim->DrawForExport(target.GetCanvas());
  EXPECT_EQ(PixelAt(target, 0, 0), White);
  EXPECT_EQ(PixelAt(target, 1, 0), Red);
  EXPECT_EQ(PixelAt(target, 2, 0), White);
}

TEST(GifAnimator, OneFrameOrTrailingEmptyFramesGetNoAnimator) {
  TAnimatedData data;
  EXPECT_EQ(data.AddPicture(LoadGif(MakeGif(1, 1, {Pixel(0, 0, 10, 1, 0)})))->FAnimator, nullptr);
  const std::vector<TGifFrame> withEmpty = {Pixel(0, 0, 10, 1, 0), {0, 0, 0, 0, 10, 1, -1, {}}};
  const auto gif = LoadGif(MakeGif(1, 1, withEmpty));
  EXPECT_EQ(GetGifFrameCount(*gif), 1);
  EXPECT_EQ(data.AddPicture(LoadGif(MakeGif(1, 1, withEmpty)))->FAnimator, nullptr);
}

TEST(GifAnimator, ManyFramesAndFramesOffTheScreenComposeSafely) {
  std::vector<TGifFrame> frames;
  for (int i = 0; i < 300; ++i) frames.push_back(Pixel(i % 3, 0, 0, i % 8, uint8_t(i % 4)));
  frames.push_back({40, 40, 2, 1, 10, 2, -1, {1, 1}});  // claims to lie far off the screen
  TAnimatedData data;
  TLMGraphicItemInfo* pic = data.AddPicture(LoadGif(MakeGif(3, 1, frames)), 3, 1);
  auto* anim = GifAnimator(pic);
  ASSERT_NE(anim, nullptr);
  TBitmap target;
  target.SetSize(3, 1);
  anim->FrameIndex = anim->GetFrameCount() - 1;
  anim->Draw(0, 0, target.GetCanvas(), false);
  EXPECT_EQ(anim->bmp->GetWidth(), 3);
  EXPECT_EQ(static_cast<TGIFImage*>(pic->Image)->GetDecodedFrameCount(), 0);
  for (int i = 0; i < 5; ++i) {
    anim->ChangeFrame();
    anim->Draw(0, 0, target.GetCanvas(), true);
  }
}

}  // namespace
