// A white 32-bit bitmap canvas with a known font, for tests of the GDI graphic interface,
// and helpers that find where ink landed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "styles/LMWinGrIn.h"

namespace lectara::test {

class WinCanvasTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 60;

  TBitmap FBitmap{kWidth, kHeight, TPixelFormat::pf32bit};
  TCanvas& FCanvas = FBitmap.GetCanvas();

  void SetUp() override {
    FCanvas.GetFont().SetName(L"Arial");
    FCanvas.GetFont().SetHeight(-24);
    FCanvas.GetFont().SetColor(clBlack);
    Clear();
  }

  void Clear() {
    FCanvas.GetBrush().SetColor(clWhite);
    FCanvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
    FCanvas.FillRect(Rect(0, 0, kWidth, kHeight));
    ::SetBkMode(FCanvas.GetHandle(), TRANSPARENT);
  }

  HDC DC() {
    FCanvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csFontValid});
    return FCanvas.GetHandle();
  }
  // The device's own measurement, with whatever character extra is in force.
  int DeviceWidth(const std::wstring& s) {
    SIZE size{};
    ::GetTextExtentPoint32W(DC(), s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
  }

  uint32_t Pixel(int x, int y) {
    ::GdiFlush();
    return static_cast<const uint32_t*>(FBitmap.GetScanLine(y))[x] & 0xFFFFFF;
  }
  // Columns with at least one pixel that is not white.
  std::vector<bool> InkColumns() {
    ::GdiFlush();
    std::vector<bool> ink(kWidth, false);
    for (int y = 0; y < kHeight; ++y) {
      const auto* row = static_cast<const uint32_t*>(FBitmap.GetScanLine(y));
      for (int x = 0; x < kWidth; ++x)
        if ((row[x] & 0xFFFFFF) != 0xFFFFFF) ink[x] = true;
    }
    return ink;
  }
  bool AnyInk(const std::vector<bool>& ink, int from, int to) {  // [from, to)
    for (int x = std::max(from, 0); x < std::min(to, kWidth); ++x)
      if (ink[x]) return true;
    return false;
  }
};

// A GDI interface whose character placement can be made to fail, and which records what
// each placement asked for.
class TPlacementProbe : public TLMWinGraphicInterface {
 public:
  bool Fail = false;
  struct Request {
    int count;
    bool order, dx, classes, glyphs;
  };
  std::vector<Request> Requests;

 protected:
  TSize DoGetCharacterPlacement(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                                TPlacementArrays& Arrays) override {
    Requests.push_back({Arrays.Count, Arrays.POrder != nullptr, Arrays.PDX != nullptr,
                        Arrays.PClass != nullptr, Arrays.PGlyphs != nullptr});
    if (Fail) return {};
    return TLMWinGraphicInterface::DoGetCharacterPlacement(Canvas, Str, Length, Unicode, Arrays);
  }
};

}  // namespace lectara::test
