// Metafiles are played only within bounds: records with extreme values are refused before
// playing, and a drawing record that would take the device beyond its bounds stops the play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "common/EmfRecords.h"
#include "common/GdiObjects.h"
#include "common/StreamBytes.h"
#include "platform/Graphics.h"

namespace lectara {
namespace {

using Bits = std::vector<uint8_t>;

// A metafile of 100 x 100 pixels recorded by Draw on the recording device context.
std::unique_ptr<TMetafile> Recorded(const std::function<void(HDC)>& draw) {
  auto mf = std::make_unique<TMetafile>();
  mf->SetSize(100, 100);
  {
    TMetafileCanvas canvas(*mf, nullptr);
    draw(canvas.GetHandle());
  }
  return mf;
}

Bits BitsOf(const TMetafile& mf) {
  const UINT size = ::GetEnhMetaFileBits(mf.GetHandle(), 0, nullptr);
  Bits bits(size);
  ::GetEnhMetaFileBits(mf.GetHandle(), size, bits.data());
  return bits;
}

// One value of one record set to an extreme, and what that stands for.
struct TDamage {
  const char* What;
  uint32_t Record;
  size_t At;
  uint32_t Value;
};

// Each damage done alone to Good must be refused by the check (and, when Load, by loading).
void ExpectRefused(const Bits& good, std::initializer_list<TDamage> damages, bool load) {
  for (const TDamage& d : damages) {
    const size_t at = test::FindEmfRecord(good, d.Record);
    if (at == SIZE_MAX) {
      ADD_FAILURE() << d.What << ": the recording has no such record";
      continue;
    }
    Bits bad = good;
    std::memcpy(bad.data() + at + d.At, &d.Value, 4);
    EXPECT_FALSE(IsPlayableEnhMetafileBits(bad.data(), bad.size())) << d.What;
    if (!load) continue;
    TMemoryStream s;
    testing_bytes::Load(s, bad);
    TMetafile loaded;
    EXPECT_THROW(loaded.LoadFromStream(s), EInvalidGraphic) << d.What;
  }
}

void DrawShapes(HDC dc) {
  HPEN pen = ::CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  LOGFONTW lf{};
  lf.lfHeight = -12;
  std::wcscpy(lf.lfFaceName, L"Arial");
  HFONT font = ::CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  ::Rectangle(dc, 10, 10, 50, 50);
  ::Ellipse(dc, 20, 20, 60, 40);
  ::TextOutW(dc, 5, 60, L"Hi", 2);
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(font);
  ::DeleteObject(pen);
}

TEST(MetafileBounds, ExtremeValuesInDrawingRecordsAreRefusedBeforePlaying) {
  std::unique_ptr<TMetafile> mf = Recorded(DrawShapes);
  const Bits good = BitsOf(*mf);
  ASSERT_TRUE(IsPlayableEnhMetafileBits(good.data(), good.size()));
  ASSERT_TRUE(mf->GetPlayable());
  ExpectRefused(good,
                {
                    {"pen width", EMR_CREATEPEN, 16, 0x7FFFFFF0u},
                    {"pen object index", EMR_CREATEPEN, 8, 5000},
                    {"font height", EMR_EXTCREATEFONTINDIRECTW, 12, 0x80000001u},
                    {"font width", EMR_EXTCREATEFONTINDIRECTW, 16, 0x40000000u},
                    {"rectangle corner", EMR_RECTANGLE, 16, 0x40000000u},
                    {"ellipse corner", EMR_ELLIPSE, 8, 0xC0000000u},
                    {"text position", EMR_EXTTEXTOUTW, 36, 0x7FFFFFF0u},
                    {"text length", EMR_EXTTEXTOUTW, 44, 0x00010000u},
                    {"text advances", EMR_EXTTEXTOUTW, 72, 0xFFFFFFF0u},
                    {"text scale", EMR_EXTTEXTOUTW, 28, 0x7F800000u},  // +infinity
                    {"reference device", EMR_HEADER, 72, 0x7FFFFFF0u},
                },
                true);
}

TEST(MetafileBounds, RegionGradientAndBitmapRecordsAreChecked) {
  std::unique_ptr<TMetafile> mf = Recorded([](HDC dc) {
    HRGN rgn = ::CreateRectRgn(5, 5, 30, 30);
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 255, 0));
    ::FillRgn(dc, rgn, brush);
    ::DeleteObject(brush);
    ::DeleteObject(rgn);
    TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {40, 40, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT gr{0, 1};
    ::GdiGradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0};
    ::StretchDIBits(dc, 50, 50, 20, 20, 0, 0, 2, 2, pixels, &bi, DIB_RGB_COLORS, SRCCOPY);
  });
  const Bits good = BitsOf(*mf);
  ASSERT_TRUE(IsPlayableEnhMetafileBits(good.data(), good.size()));
  ExpectRefused(good,
                {
                    {"region rectangle count", EMR_FILLRGN, 32 + 8, 0x00010000u},
                    {"region brush index", EMR_FILLRGN, 28, 77},
                    {"gradient vertex count", EMR_GRADIENTFILL, 24, 0x7FFFFFF0u},
                    {"gradient mesh index", EMR_GRADIENTFILL, 36 + 32, 9},
                    {"gradient vertex", EMR_GRADIENTFILL, 36, 0x40000000u},
                    {"bitmap width", EMR_STRETCHDIBITS, 80 + 4, 0x00100000u},
                    {"bitmap bits per pixel", EMR_STRETCHDIBITS, 80 + 14, 7},
                    {"bitmap bits size", EMR_STRETCHDIBITS, 60, 4},
                    {"destination width", EMR_STRETCHDIBITS, 72, 0x7FFFFFF0u},
                },
                false);
}

TEST(MetafileBounds, GenuineMetafilesPlay) {
  std::unique_ptr<TMetafile> mf = Recorded(DrawShapes);
  TBitmap target(100, 100, TPixelFormat::pf24bit);
  target.GetCanvas().GetBrush().SetColor(clWhite);
  target.GetCanvas().FillRect(Rect(0, 0, 100, 100));
  target.GetCanvas().StretchDraw(Rect(0, 0, 100, 100), *mf);
  ::GdiFlush();
  const auto* p = static_cast<const uint8_t*>(target.GetScanLine(10)) + 3 * 30;
  EXPECT_EQ(p[2], 255);  // the red frame of the rectangle
  EXPECT_EQ(p[1], 0);
  EXPECT_TRUE(mf->GetPlayable());
}

TEST(MetafileBounds, ADrawingRecordBeyondTheDeviceStopsThePlay) {
  // Each value is within bounds on its own; together they map far beyond any device.
  struct Row {
    const char* What;
    std::function<void(HDC)> Draw;
  };
  const Row rows[] = {
      {"magnified coordinates",
       [](HDC dc) {
         ::SetMapMode(dc, MM_ANISOTROPIC);
         ::SetWindowExtEx(dc, 1, 1, nullptr);
         ::SetViewportExtEx(dc, 1 << 12, 1 << 12, nullptr);
         ::Ellipse(dc, 0, 0, 1000, 1000);
       }},
      {"magnified pen",
       [](HDC dc) {
         ::SetGraphicsMode(dc, GM_ADVANCED);
         const XFORM scale{5000, 0, 0, 5000, 0, 0};
         ::SetWorldTransform(dc, &scale);
         HPEN pen = ::CreatePen(PS_SOLID, 100, RGB(0, 0, 255));
         ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
         ::SelectObject(dc, pen);
         ::MoveToEx(dc, 0, 0, nullptr);
         ::LineTo(dc, 0, 0);
         ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
         ::DeleteObject(pen);
       }},
  };
  for (const Row& r : rows) {
    std::unique_ptr<TMetafile> mf = Recorded(r.Draw);
    ASSERT_TRUE(mf->GetPlayable()) << r.What;
    TBitmap target(100, 100, TPixelFormat::pf24bit);
    EXPECT_THROW(target.GetCanvas().StretchDraw(Rect(0, 0, 100, 100), *mf), EInvalidGraphic)
        << r.What;
    EXPECT_FALSE(mf->GetPlayable()) << r.What;
    // Known from then on: the next drawing refuses before playing anything.
    EXPECT_THROW(target.GetCanvas().Draw(0, 0, *mf), EInvalidGraphic) << r.What;
  }
}

// The recording of DrawShapes with the slot-1 index of the records of the given types set to
// 0: the pen made into, selected from or freed from the slot the metafile holds while it plays.
Bits PenMovedToSlotZero(const Bits& good, std::initializer_list<uint32_t> types) {
  Bits bad = good;
  for (size_t pos = 0; pos + 12 <= bad.size();) {
    uint32_t type, size, slot;
    std::memcpy(&type, bad.data() + pos, 4);
    std::memcpy(&size, bad.data() + pos + 4, 4);
    std::memcpy(&slot, bad.data() + pos + 8, 4);
    if (size < 8) break;
    if (slot == 1 && std::find(types.begin(), types.end(), type) != types.end())
      std::memset(bad.data() + pos + 8, 0, 4);
    pos += size;
  }
  return bad;
}

TEST(MetafileBounds, ObjectsOfTheMetafilesOwnSlotGoWhenItHasPlayed) {
  std::unique_ptr<TMetafile> mf = Recorded(DrawShapes);
  const Bits good = BitsOf(*mf);
  struct Row {
    const char* What;
    std::initializer_list<uint32_t> Types;
  };
  const Row rows[] = {
      {"pen made, selected and freed there", {EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_DELETEOBJECT}},
      {"pen made and selected there, never freed", {EMR_CREATEPEN, EMR_SELECTOBJECT}},
      {"the metafile itself freed", {EMR_DELETEOBJECT}},
  };
  for (const Row& r : rows) {
    const Bits bad = PenMovedToSlotZero(good, r.Types);
    ASSERT_NE(bad, good) << r.What;
    // As it came, the player would keep the pen or free the metafile it plays.
    EXPECT_FALSE(IsPlayableEnhMetafileBits(bad.data(), bad.size())) << r.What;
    TMemoryStream s;
    testing_bytes::Load(s, bad);
    TMetafile loaded;
    loaded.LoadFromStream(s);
    ASSERT_TRUE(loaded.GetPlayable()) << r.What;
    TBitmap target(100, 100, TPixelFormat::pf24bit);
    const auto paint = [&] {
      target.GetCanvas().GetBrush().SetColor(clWhite);
      target.GetCanvas().FillRect(Rect(0, 0, 100, 100));
      target.GetCanvas().StretchDraw(Rect(0, 0, 100, 100), loaded);
      ::GdiFlush();
    };
    paint();
    const size_t before = test::GdiObjectCount();
    for (int i = 0; i < 5; ++i) paint();
    EXPECT_EQ(test::GdiObjectCount(), before) << r.What;
    // Drawn as its writer meant it: the pen of the rectangle's frame is the red one.
    const auto* p = static_cast<const uint8_t*>(target.GetScanLine(10)) + 3 * 30;
    EXPECT_EQ(p[2], 255) << r.What;
    EXPECT_EQ(p[1], 0) << r.What;
  }
}

}  // namespace
}  // namespace lectara
