// The GDI canvas layer on real device contexts: lazy selection, handle ownership, bitmaps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/GdiObjects.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"

namespace lectara {
namespace {

// A memory device context with a 64x64 section bitmap, for pixel checks.
struct MemoryDC {
  // Declared before the bitmap, so it is destroyed after it: members go in reverse order of
  // declaration.
  TDCHandle dc{::CreateCompatibleDC(nullptr)};
  TGdiObjectHandle<HBITMAP> bitmap;
  HGDIOBJ oldBitmap = nullptr;
  MemoryDC() {
    TWindowDC screen;
    // Made from the screen's device context, not the new memory one: a fresh memory context holds
    // a 1x1 monochrome bitmap, and a bitmap compatible with that would be monochrome too.
    bitmap.Reset(::CreateCompatibleBitmap(screen.Get(), 64, 64));
    oldBitmap = ::SelectObject(dc.Get(), bitmap.Get());
  }
  // This body runs before the members are destroyed, so the bitmap is already out of the context
  // when its handle is deleted. GDI does not delete a bitmap that is still selected.
  ~MemoryDC() { ::SelectObject(dc.Get(), oldBitmap); }
  HDC Get() const { return dc.Get(); }
};

// GDI can give a freed handle value to a new object, which would then look live here, so test a
// handle before creating anything else.
bool IsLiveGdiObject(HGDIOBJ h) { return ::GetObjectType(h) != 0; }

// Every leak check in the suite trusts these counters: under Wine they must see real objects
// come and go, not answer 0.
TEST(LeakCountersTest, SeeObjectsMadeAndFreed) {
  const size_t gdi = test::GdiObjectCount();
  ASSERT_GT(gdi, 0u);
  HFONT font =
      ::CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
  HDC dc = ::CreateCompatibleDC(nullptr);
  // The two are the font and the device context. The count is exact, so nothing else may be
  // created between the readings.
  EXPECT_EQ(test::GdiObjectCount(), gdi + 2);
  ::DeleteDC(dc);
  ::DeleteObject(font);
  EXPECT_EQ(test::GdiObjectCount(), gdi);

  const size_t user = test::UserObjectCount();
  HWND top = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  HWND child =
      ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
  HWND grandchild =
      ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 2, 2, child, nullptr, nullptr, nullptr);
  HWND message =
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(top && child && grandchild && message);
  // A lower bound, because the system may make further user objects along with the windows.
  EXPECT_GE(test::UserObjectCount(), user + 4);
  ::DestroyWindow(message);
  ::DestroyWindow(top);
  // Two calls undo all four windows: destroying the popup takes its child and grandchild along,
  // while the message-only window has a different parent and needs its own call.
  EXPECT_EQ(test::UserObjectCount(), user);
}

TEST(ColorTest, SystemColoursResolveOthersPassUnchanged) {
  struct Row {
    TColor in;
    TColor out;
  };
  // Expected system colours are asked for at run time, since they depend on the active scheme.
  // Plain values and clNone must come back untouched.
  const Row rows[] = {
      {clRed, clRed},
      {0x123456, 0x123456},
      {clNone, clNone},
      {clWindow, static_cast<TColor>(::GetSysColor(COLOR_WINDOW))},
      {clHighlightText, static_cast<TColor>(::GetSysColor(COLOR_HIGHLIGHTTEXT))},
      {clBtnFace, static_cast<TColor>(::GetSysColor(COLOR_BTNFACE))},
  };
  for (const Row& r : rows) EXPECT_EQ(ColorToRGB(r.in), r.out) << std::hex << r.in;
}

TEST(FontTest, SizeGoesThroughItsOwnPixelsPerInch) {
  TFont font;
  font.SetPixelsPerInch(96);
  font.SetSize(10);
  // 10 * 96 / 72 = 13.33, rounded to 13 and negated, as a negative height means character height.
  // Back again, 13 * 72 / 96 = 9.75 rounds to 10.
  EXPECT_EQ(font.GetHeight(), -13);
  EXPECT_EQ(font.GetSize(), 10);
  font.SetPixelsPerInch(192);  // the height stays, the size follows
  EXPECT_EQ(font.GetHeight(), -13);
  // 13 * 72 / 192 = 4.875, rounded to 5.
  EXPECT_EQ(font.GetSize(), 5);
  font.SetHeight(20);  // a cell height gives a negative size
  EXPECT_LT(font.GetSize(), 0);
}

TEST(FontTest, AssignKeepsPointSizeAcrossResolutions) {
  TFont screen;
  screen.SetPixelsPerInch(96);
  screen.SetName(L"Arial");
  screen.SetSize(12);
  screen.SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
  screen.SetColor(clBlue);
  screen.SetCharset(204);
  screen.SetQuality(TFontQuality::fqNonAntialiased);
  TFont printer;
  printer.SetPixelsPerInch(600);
  printer.Assign(screen);
  EXPECT_EQ(printer.GetPixelsPerInch(), 600);
  EXPECT_EQ(printer.GetSize(), 12);
  // 12 * 600 / 72 = 100. Copying the screen font's pixel height of 16 instead would leave a font
  // of about 2 points at 600 pixels per inch.
  EXPECT_EQ(printer.GetHeight(), -100);
  EXPECT_EQ(printer.GetName(), L"Arial");
  EXPECT_EQ(printer.GetStyle(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}));
  EXPECT_EQ(printer.GetColor(), clBlue);
  EXPECT_EQ(printer.GetCharset(), 204);
  EXPECT_EQ(printer.GetQuality(), TFontQuality::fqNonAntialiased);
}

TEST(FontTest, ChangeHookFiresOnlyOnRealChanges) {
  TFont font;
  int changes = 0;
  font.OnChange = [&](TGraphicsObject&) { ++changes; };
  // The size is computed from the height, so this round trip must land on the same height or it
  // would count as a change.
  font.SetSize(font.GetSize());
  font.SetName(font.GetName());
  font.SetStyle(font.GetStyle());
  EXPECT_EQ(changes, 0);
  font.SetSize(font.GetSize() + 1);
  font.SetName(L"Courier New");
  font.SetStyle({TFontStyle::fsItalic});
  font.SetColor(clRed);
  // One call for each of the four setters, which holds only while the new name, style and colour
  // differ from a new font's defaults.
  EXPECT_EQ(changes, 4);
}

TEST(FontTest, AdoptedHandleDescribesTheFontAndIsDeletedWithIt) {
  LOGFONTW lf{};
  lf.lfHeight = -20;
  lf.lfItalic = TRUE;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = DEFAULT_CHARSET;
  wcscpy(lf.lfFaceName, L"Arial");
  HFONT made = ::CreateFontIndirectW(&lf);
  HFONT own = nullptr;
  {
    TFont font;
    // Asking for the handle first gives the font one of its own, so that adopting another has
    // something to replace.
    own = font.GetHandle();
    // Ownership passes to the font here, which is why the test itself never deletes the handle.
    font.SetHandle(made);
    EXPECT_FALSE(IsLiveGdiObject(own)) << "the replaced handle is deleted";
    EXPECT_EQ(font.GetHandle(), made);
    EXPECT_EQ(font.GetName(), L"Arial");
    EXPECT_EQ(font.GetHeight(), -20);
    EXPECT_EQ(font.GetStyle(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
    font.SetSize(30);  // a change makes a new handle from the adopted description
    EXPECT_FALSE(IsLiveGdiObject(made));
    LOGFONTW back{};
    ASSERT_EQ(::GetObjectW(font.GetHandle(), sizeof(back), &back), static_cast<int>(sizeof(back)));
    EXPECT_TRUE(back.lfItalic);
    // Reuses the variable for the font's latest handle, so the check after the scope covers the
    // destructor's deletion.
    made = font.GetHandle();
  }
  EXPECT_FALSE(IsLiveGdiObject(made));
}

TEST(PenTest, AdoptedHandleAndRasterModes) {
  TPen pen;
  pen.SetHandle(::CreatePen(PS_DASH, 3, RGB(1, 2, 3)));
  EXPECT_EQ(pen.GetWidth(), 3);
  EXPECT_EQ(pen.GetStyle(), TPenStyle::psDash);
  EXPECT_EQ(pen.GetColor(), static_cast<TColor>(RGB(1, 2, 3)));
  HPEN adopted = pen.GetHandle();
  // The change alone drops the adopted handle; no further GetHandle call is needed for it to be
  // deleted.
  pen.SetWidth(1);
  EXPECT_FALSE(IsLiveGdiObject(adopted));
  // The mode is no part of a GDI pen but a raster operation of the device context, so the pen only
  // translates it and the canvas has to apply it.
  pen.SetMode(TPenMode::pmXor);
  EXPECT_EQ(pen.GetROP2(), R2_XORPEN);
  pen.SetMode(TPenMode::pmNotXor);
  EXPECT_EQ(pen.GetROP2(), R2_NOTXORPEN);
}

TEST(CanvasTest, FontSelectedBehindItsBackStaysSelected) {
  MemoryDC dc;
  TCanvas canvas;
  canvas.SetHandle(dc.Get());
  // Attaching a handle selects nothing by itself; the first text call brings the canvas's font
  // into the context.
  canvas.TextWidth(L"x");
  HFONT canvasFont = canvas.GetFont().GetHandle();
  EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_FONT), canvasFont);

  TGdiObjectHandle<HFONT> other(
      ::CreateFontW(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
  HGDIOBJ previous = ::SelectObject(dc.Get(), other.Get());
  EXPECT_EQ(previous, canvasFont);

  // Drawing, measuring and changing the brush and pen leave the foreign font in place.
  canvas.GetBrush().SetColor(clRed);
  canvas.GetPen().SetColor(clBlue);
  canvas.FillRect(Rect(0, 0, 10, 10));
  canvas.Rectangle(0, 0, 20, 20);
  canvas.MoveTo(0, 0);
  canvas.LineTo(30, 30);
  canvas.TextOut(0, 0, L"abc");
  canvas.TextWidth(L"abc");
  EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_FONT), other.Get());

  // A change of the canvas's own font puts the canvas's font back at the next text call.
  canvas.GetFont().SetSize(canvas.GetFont().GetSize() + 2);
  canvas.TextWidth(L"abc");
  EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_FONT), canvas.GetFont().GetHandle());
  EXPECT_FALSE(IsLiveGdiObject(canvasFont)) << "the old font was deselected, then deleted";
  // Locals are destroyed in reverse order, the foreign font first. The last TextWidth has already
  // taken it out of the context, and this call takes out the canvas's own objects.
  canvas.SetHandle(nullptr);
}

TEST(CanvasTest, DetachingGivesTheDeviceContextItsObjectsBack) {
  MemoryDC dc;
  HGDIOBJ font = ::GetCurrentObject(dc.Get(), OBJ_FONT);
  HGDIOBJ brush = ::GetCurrentObject(dc.Get(), OBJ_BRUSH);
  HGDIOBJ pen = ::GetCurrentObject(dc.Get(), OBJ_PEN);
  HFONT canvasFont = nullptr;
  {
    TCanvas canvas;
    canvas.SetHandle(dc.Get());
    // Rectangle brings in the brush and pen and TextOut the font, so all three selections have
    // something to restore.
    canvas.GetBrush().SetColor(clYellow);
    canvas.Rectangle(0, 0, 5, 5);
    canvas.TextOut(0, 0, L"x");
    canvasFont = canvas.GetFont().GetHandle();
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_FONT), canvasFont);
    canvas.SetHandle(nullptr);
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_FONT), font);
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BRUSH), brush);
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_PEN), pen);
  }
  EXPECT_FALSE(IsLiveGdiObject(canvasFont));
}

TEST(CanvasTest, ScreenCanvasIsHandedBackWithReleaseDC) {
  HDC dc = ::GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // Held by pointer so that the canvas can be destroyed before ReleaseDC. The context stays the
  // caller's: a result of 1 shows that the canvas had not released it.
  auto canvas = std::make_unique<TCanvas>();
  canvas->SetHandle(dc);
  EXPECT_GT(canvas->TextHeight(L"Ag"), 0);
  canvas->SetHandle(nullptr);
  canvas.reset();
  EXPECT_EQ(::ReleaseDC(nullptr, dc), 1);
}

TEST(CanvasTest, WithoutDeviceContextItRefusesToDraw) {
  TCanvas canvas;
  EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST(CanvasTest, NoColourNeverReachesTheDevice) {
  TBitmap bmp(4, 4, TPixelFormat::pf32bit);
  TCanvas& c = bmp.GetCanvas();
  c.GetBrush().SetColor(clWhite);
  c.FillRect(Rect(0, 0, 4, 4));
  c.GetBrush().SetColor(clNone);
  c.FillRect(Rect(0, 0, 4, 4));
  c.GetPen().SetColor(clNone);
  c.Rectangle(0, 0, 4, 4);
  // The first pixel lies under both the fill and the rectangle's outline, so either one painting
  // would show. The mask drops the fourth byte, which carries no colour.
  EXPECT_EQ(*static_cast<uint32_t*>(bmp.GetScanLine(0)) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(CanvasTest, PenModeIsSetWithThePen) {
  MemoryDC dc;
  TCanvas canvas;
  canvas.SetHandle(dc.Get());
  canvas.GetPen().SetMode(TPenMode::pmXor);
  canvas.LineTo(5, 5);
  EXPECT_EQ(::GetROP2(dc.Get()), R2_XORPEN);
  canvas.SetHandle(nullptr);
}

TEST(CanvasTest, LockIsRecursiveAndCounted) {
  TCanvas canvas;
  canvas.Lock();
  canvas.Lock();
  EXPECT_EQ(canvas.GetLockCount(), 2);
  // A lock already held by this thread can be taken again and raises the count to 3, hence the
  // three Unlock calls.
  EXPECT_TRUE(canvas.TryLock());
  canvas.Unlock();
  canvas.Unlock();
  canvas.Unlock();
  EXPECT_EQ(canvas.GetLockCount(), 0);
}

TEST(GdiOwnershipTest, CreateFreeCyclesReleaseEveryObject) {
  MemoryDC dc;
  // Every handle seen during one cycle must be dead once its owners are gone.
  auto cycle = [&](int i) {
    std::vector<HGDIOBJ> seen;
    {
      TCanvas canvas;
      canvas.SetHandle(dc.Get());
      // Font size, brush style and pen width repeat every 5, 2 and 3 cycles, giving 30
      // combinations, each met ten times in 300 cycles.
      canvas.GetFont().SetSize(8 + i % 5);
      canvas.GetBrush().SetStyle(i % 2 ? TBrushStyle::bsFDiagonal : TBrushStyle::bsSolid);
      canvas.GetPen().SetWidth(1 + i % 3);
      canvas.TextOut(0, 0, L"x");
      canvas.Rectangle(0, 0, 10, 10);
      seen.insert(seen.end(), {canvas.GetFont().GetHandle(), canvas.GetBrush().GetHandle(),
                               canvas.GetPen().GetHandle()});
      // Changing a font already selected forces a second handle; the first, recorded above, must
      // be freed as well.
      canvas.GetFont().SetStyle({TFontStyle::fsBold});
      canvas.TextOut(0, 0, L"y");
      seen.push_back(canvas.GetFont().GetHandle());
      TFont font;
      font.SetHandle(
          ::CreateFontW(-12, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
      TPen pen;
      pen.SetHandle(::CreatePen(PS_SOLID, 2, 0));
      TBrush brush;
      brush.SetColor(clRed);
      TBitmap bmp(8, 8, i % 2 ? TPixelFormat::pf24bit : TPixelFormat::pfDevice);
      bmp.GetCanvas().FillRect(Rect(0, 0, 8, 8));
      seen.insert(seen.end(),
                  {font.GetHandle(), pen.GetHandle(), brush.GetHandle(), bmp.GetHandle()});
      // Resizing replaces the bitmap, so its handles from before and after are both recorded.
      bmp.SetSize(9, 9);
      seen.push_back(bmp.GetHandle());
      canvas.Draw(0, 0, bmp);
    }
    for (HGDIOBJ h : seen) EXPECT_FALSE(IsLiveGdiObject(h)) << "cycle " << i;
  };
  cycle(0);  // let stock objects and caches settle
  const size_t before = test::GdiObjectCount();
  for (int i = 1; i <= 300; ++i) cycle(i);
  // Also catches objects whose handles were never recorded: a single one leaked per cycle would
  // raise the count by 300.
  EXPECT_EQ(test::GdiObjectCount(), before);
}

TEST(BitmapTest, DrawsResizesAndCopiesPixels) {
  for (TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    TBitmap bmp(10, 10, format);
    bmp.GetCanvas().GetBrush().SetColor(clRed);
    bmp.GetCanvas().FillRect(Rect(0, 0, 10, 10));
    auto* px = static_cast<uint8_t*>(bmp.GetScanLine(5));
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[2], 255);  // BGR order: red is the third byte
    EXPECT_EQ(px[0], 0);

    // From 10x10 to 20x5 the overlap is columns 0 to 9 of rows 0 to 4; the blue fill below covers
    // the new columns 10 to 19.
    bmp.SetSize(20, 5);  // keeps the overlapping pixels, canvas follows the new bitmap
    EXPECT_EQ(bmp.GetWidth(), 20);
    EXPECT_EQ(static_cast<uint8_t*>(bmp.GetScanLine(4))[2], 255);
    bmp.GetCanvas().GetBrush().SetColor(clBlue);
    bmp.GetCanvas().FillRect(Rect(10, 0, 20, 5));
    int bytes = format == TPixelFormat::pf24bit ? 3 : 4;
    // Column 15 starts at byte 45 with 3 bytes a pixel and at byte 60 with 4; its first byte is
    // blue.
    EXPECT_EQ(static_cast<uint8_t*>(bmp.GetScanLine(0))[15 * bytes], 255);

    TBitmap target(20, 5, TPixelFormat::pf32bit);
    target.GetCanvas().Draw(0, 0, bmp);
    auto* t = static_cast<uint8_t*>(target.GetScanLine(2));
    EXPECT_EQ(t[2], 255);       // red left half
    EXPECT_EQ(t[15 * 4], 255);  // blue right half

    TBitmap copy(10, 10, TPixelFormat::pf32bit);
    // The 10x5 blue half is stretched to 10x10, so row 9 of the copy comes from the last source
    // row.
    copy.GetCanvas().CopyRect(Rect(0, 0, 10, 10), bmp.GetCanvas(), Rect(10, 0, 20, 5));
    EXPECT_EQ(static_cast<uint8_t*>(copy.GetScanLine(9))[0], 255);  // stretched blue
  }
}

TEST(ScreenTest, PixelsPerInchIsTheDevicesResolution) {
  TWindowDC screen;
  // Screen is the global object and screen the local device context; the names differ only in
  // case. The vertical resolution is the one compared.
  EXPECT_EQ(Screen.GetPixelsPerInch(), ::GetDeviceCaps(screen.Get(), LOGPIXELSY));
}

}  // namespace
}  // namespace lectara
