// Printer canvases: the current printer's device context, its errors, and canvases on
// device contexts of printer-like resolution.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Printers.h"
#include "styles/LMPrinterDC.h"
#include "styles/LMWinGrIn.h"

namespace lectara {
namespace {

// Machines without a printer (Wine's usual state) raise the platform printer error to the
// caller of both the service and the graphic interface.
TEST(PrinterDCTest, WithoutPrinterThePrinterErrorReachesTheCaller) {
  if (!Printer().GetPrinters().empty()) {
    HDC dc = GetPrinterDC();
    EXPECT_NE(dc, nullptr);
    if (dc) ::DeleteDC(dc);
    GTEST_SKIP() << "this machine has printers";
  }
  try {
    GetPrinterDC();
    ADD_FAILURE() << "no error";
  } catch (const EPrinter& e) {
    EXPECT_EQ(e.Message(), L"There is no default printer currently selected");
  }
  TLMWinGraphicInterface gi;
  EXPECT_THROW(gi.CreatePrinterCanvas(), EPrinter);
}

// A memory device context stands in for the printer's: the canvas measures its font at the
// device's resolution and owns the device context.
TEST(PrinterDCTest, CanvasOnAPrinterDeviceContext) {
  EXPECT_EQ(TLMWinGraphicInterface::CreateCanvasOnPrinterDC(nullptr), nullptr);
  HDC dc = ::CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  std::unique_ptr<TCanvas> canvas(TLMWinGraphicInterface::CreateCanvasOnPrinterDC(dc));
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->GetFont().GetPixelsPerInch(), ::GetDeviceCaps(dc, LOGPIXELSY));
  canvas.reset();
  EXPECT_EQ(::GetObjectType(dc), 0u) << "freeing the canvas deletes the device context";
}

// Logical units of 1/600 inch, as on a printer: a font of the same point size measures
// 600/screen-resolution times wider in them.
TEST(PrinterDCTest, PrinterResolutionScalesMeasurements) {
  TLMWinGraphicInterface gi;
  HDC dc = ::CreateCompatibleDC(nullptr);
  const int deviceDpi = ::GetDeviceCaps(dc, LOGPIXELSY);
  std::unique_ptr<TCanvas> printer(TLMWinGraphicInterface::CreateCanvasOnPrinterDC(dc));
  gi.SetMapMode(*printer, MM_ANISOTROPIC);
  gi.SetWindowExtEx(*printer, 600, 600, nullptr);
  gi.SetViewportExtEx(*printer, deviceDpi, deviceDpi, nullptr);
  printer->GetFont().SetPixelsPerInch(600);

  TCanvas* screen = gi.CreateScreenCanvas();
  for (TCanvas* c : {printer.get(), screen}) {
    c->GetFont().SetName(L"Arial");
    c->GetFont().SetSize(12);
  }
  const std::wstring text = L"Printed at six hundred";
  const int n = static_cast<int>(text.size());
  const double onPrinter = gi.TextSizeBasic(*printer, text.data(), n, true, false).cx;
  const double onScreen = gi.TextSizeBasic(*screen, text.data(), n, true, false).cx;
  const double expected = 600.0 / gi.GetDeviceCaps(*screen, LOGPIXELSY);
  gi.DestroyScreenCanvas(screen);
  ASSERT_GT(onScreen, 0);
  EXPECT_NEAR(onPrinter / onScreen, expected, expected * 0.1);

  // Glyph data measured at that resolution covers the same width.
  auto data = gi.GetGlyphDX(*printer, text.data(), n, 0, 0, true, false, true, true, -1, -1);
  EXPECT_EQ(data->PXR.back(), static_cast<int>(onPrinter));
}

}  // namespace
}  // namespace lectara
