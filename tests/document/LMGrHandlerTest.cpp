// The graphic handler: kinds, extensions and classes of pictures, conversions between them and
// the bitmap, icon and metafile helpers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/GdiObjects.h"
#include "common/TestIcons.h"
#include "document/LMGrHandler.h"
#include "platform/Classes.h"
#include "platform/Imaging.h"

namespace lectara {
namespace {

using test::MakeIcon;

// A control class registered under its name: a picture lookup must never answer it.
class TProbeControl : public TComponent {
  LECTARA_CLASS(TProbeControl)
 public:
  using TComponent::TComponent;
};

// The metaclass is a local static, built on the first call and kept for the whole run, so each
// call answers the same address. The lookup tests compare class references as plain pointers and
// depend on that.
TClass TProbeControl::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TProbeControl, TComponent>("TProbeControl", {}, TClassKind::ckControl);
  return &meta;
}

// GetPixel answers a COLORREF, blue in the third byte and red in the lowest, and the mask drops
// the top byte so that the value compares with the cl constants. Keep x and y inside the bitmap:
// for a point outside, GetPixel answers CLR_INVALID, and the mask would turn it into 0xFFFFFF, the
// same as white.
TColor PixelAt(TBitmap& bmp, int x, int y) {
  return static_cast<TColor>(::GetPixel(bmp.GetCanvas().GetHandle(), x, y) & 0xFFFFFF);
}

// The bitmap is made with 24 bits per pixel, which leaves no room for an alpha channel. FillRect
// leaves out the right and bottom edge, so a rectangle from 0, 0 to w, h covers exactly the
// bitmap.
std::unique_ptr<TBitmap> RedBitmap(int w, int h) {
  auto bmp = std::make_unique<TBitmap>(w, h, TPixelFormat::pf24bit);
  bmp->GetCanvas().GetBrush().SetColor(clRed);
  bmp->GetCanvas().FillRect(Rect(0, 0, w, h));
  return bmp;
}

// T needs a default constructor and an Assign that takes a bitmap. Several tests pass a temporary
// RedBitmap: it lives until the end of the full expression, so it is still there while Assign
// runs, and the result is an object of its own.
template <class T>
std::unique_ptr<T> FromBitmap(TBitmap& bmp) {
  auto g = std::make_unique<T>();
  g->Assign(&bmp);
  return g;
}

// A WIC image holding the file bytes of a coded image.
std::unique_ptr<TWICImage> WicOf(TCodedImage& image) {
  TMemoryStream s;
  image.SaveToStream(s);
  // Writing leaves the stream position at the end of the bytes, so without going back to 0 the
  // load would start where there is nothing left to read.
  s.SetPosition(0);
  auto wic = std::make_unique<TWICImage>();
  wic->LoadFromStream(s);
  return wic;
}

// A metafile of 40 x 20 pixels recorded by Record on its canvas.
std::unique_ptr<TMetafile> Recorded(const std::function<void(TCanvas&)>& record) {
  auto mf = std::make_unique<TMetafile>();
  mf->SetSize(40, 20);
  {
    // The inner block ends the life of the recording canvas before the metafile is returned. The
    // tests therefore measure and play a metafile that nobody is still drawing on.
    TMetafileCanvas canvas(*mf, nullptr);
    record(canvas);
  }
  return mf;
}

// Puts a 4 x 2 bitmap (left half green, right half blue) as device-independent bits.
void DrawBits(TCanvas& canvas, int x) {
  // A negative height means the rows run from top to bottom, so the first four values of the array
  // are the upper row. At 32 bits a pixel is 0x00RRGGBB in memory order for DIBs: 0x00FF00 is
  // green and 0xFF is blue, the reverse of a TColor. The bits are stretched to 8 x 4, twice their
  // size, which lets a test tell the stored size from the drawn one.
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const uint32_t bits[8] = {0x00FF00, 0x00FF00, 0xFF, 0xFF, 0x00FF00, 0x00FF00, 0xFF, 0xFF};
  ::StretchDIBits(canvas.GetHandle(), x, 0, 8, 4, 0, 0, 4, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY);
}

// One table states for each kind what the handler must answer to five questions. The WIC rows
// matter most: the three pictures share one class, yet type, extension and transparency differ
// with the file format they hold, so the class alone can't decide.
TEST(LMGrHandlerTest, TypesExtensionsAndAbilitiesOfEachKind) {
  TLMGraphicHandler& h = *GlobalGraphicHandler;
  auto bmp = RedBitmap(6, 4);
  // The icon is left without a handle: its type, extension and abilities have to come out without
  // any image loaded.
  TIcon icon;
  auto metafile = Recorded([](TCanvas& c) { c.Rectangle(0, 0, 10, 10); });
  auto jpeg = FromBitmap<TJPEGImage>(*bmp);
  auto png = FromBitmap<TPngImage>(*bmp);
  auto gif = FromBitmap<TGIFImage>(*bmp);
  auto wicGif = WicOf(*gif);
  auto wicPng = WicOf(*png);
  auto wicJpeg = WicOf(*jpeg);
  struct Row {
    TGraphic* graphic;
    TLMGraphicType type;
    const wchar_t* ext;
    bool transparent, vector, resizeable;
  };
  const Row rows[] = {
      {bmp.get(), lmgtBitmap, L"bmp", false, false, true},
      {&icon, lmgtIcon, L"ico", true, false, false},
      {metafile.get(), lmgtMetafile, L"emf", true, true, true},
      {jpeg.get(), lmgtJPEG, L"jpg", false, false, true},
      {png.get(), lmgtPNG, L"png", true, false, true},
      {gif.get(), lmgtOther, L"gif", true, false, true},
      {wicGif.get(), lmgtOther, L"gif", true, false, true},
      {wicPng.get(), lmgtPNG, L"png", true, false, true},
      {wicJpeg.get(), lmgtJPEG, L"jpg", false, false, true},
  };
  // The class name goes into the trace because the expectations have no text of their own. The WIC
  // rows all print the same name there, so tell them apart by the expected values.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.graphic->ClassName());
    EXPECT_EQ(h.GetGraphicType(*r.graphic), r.type);
    EXPECT_EQ(h.GetGraphicExt(*r.graphic), r.ext);
    EXPECT_EQ(h.IsTransparent(*r.graphic), r.transparent);
    EXPECT_EQ(h.IsVectorGraphic(*r.graphic), r.vector);
    EXPECT_EQ(h.IsResizeable(*r.graphic), r.resizeable);
  }
  // A plain bitmap answered False in the table above. The same object answers True once its own
  // flag is set, so for bitmaps transparency belongs to the object and not to the kind.
  bmp->SetTransparent(true);
  EXPECT_TRUE(h.IsTransparent(*bmp));
}

TEST(LMGrHandlerTest, ClassLookupsAnswerGraphicClassesOnly) {
  RegisterClass(TProbeControl::StaticClass());
  // Without this check a null answer for TProbeControl in the table could simply mean that the
  // name was never registered. Here the general lookup does find it, so the null has to come from
  // the handler's own filter.
  ASSERT_EQ(GetClass("TProbeControl"), TProbeControl::StaticClass());
  TLMGraphicHandler& h = *GlobalGraphicHandler;
  struct Row {
    const char* name;
    TClass cls;
  };
  // Names match in any letter case, and both spellings of the PNG class name lead to TPngImage. A
  // control, a component that is no picture, an unknown name and an empty name all answer null.
  const Row rows[] = {
      {"tpngobject", TPngImage::StaticClass()},
      {"TPNGObject", TPngImage::StaticClass()},
      {"TPngImage", TPngImage::StaticClass()},
      {"tbitmap", TBitmap::StaticClass()},
      {"TIcon", TIcon::StaticClass()},
      {"TMetafile", TMetafile::StaticClass()},
      {"TJPEGImage", TJPEGImage::StaticClass()},
      {"TWICImage", TWICImage::StaticClass()},
      {"TGIFImage", TGIFImage::StaticClass()},
      {"TProbeControl", nullptr},
      {"TComponent", nullptr},
      {"TNoSuchPicture", nullptr},
      {"", nullptr},
  };
  for (const Row& r : rows) EXPECT_EQ(h.GetGraphicClass(r.name), r.cls) << r.name;

  const std::pair<TLMGraphicType, TClass> byType[] = {
      {lmgtBitmap, TBitmap::StaticClass()},     {lmgtIcon, TIcon::StaticClass()},
      {lmgtMetafile, TMetafile::StaticClass()}, {lmgtJPEG, TJPEGImage::StaticClass()},
      {lmgtPNG, TPngImage::StaticClass()},      {lmgtOther, nullptr}};
  for (const auto& [type, cls] : byType) {
    EXPECT_EQ(h.GetGraphicClassByType(type), cls);
    std::unique_ptr<TGraphic> g = h.CreateGraphicByType(type);
    // For lmgtOther there is no class to create, so the factory must answer null too. The
    // conditional keeps the test from calling ClassType on a null pointer.
    EXPECT_EQ(g ? g->ClassType() : nullptr, cls);
  }
  EXPECT_TRUE(h.IsPngClassAssigned());
  EXPECT_TRUE(h.IsJpegClassAssigned());
  EXPECT_TRUE(h.CanConvertIconToPng());
}

TEST(LMGrHandlerTest, HtmlGraphicsAreJpegPngAndRegisteredClasses) {
  TLMGraphicHandler h;  // a fresh handler: nothing registered for HTML yet
  auto bmp = RedBitmap(2, 2);
  auto jpeg = FromBitmap<TJPEGImage>(*bmp);
  auto gif = FromBitmap<TGIFImage>(*bmp);
  EXPECT_FALSE(h.IsHTMLGraphic(*bmp));
  EXPECT_TRUE(h.IsHTMLGraphic(*jpeg));
  EXPECT_FALSE(h.IsHTMLGraphic(*gif));
  // The same class is registered twice on purpose: a duplicate must be accepted without an error
  // and leave the answer as it is.
  h.RegisterHTMLGraphicFormat(TBitmap::StaticClass());
  h.RegisterHTMLGraphicFormat(TBitmap::StaticClass());
  EXPECT_TRUE(h.IsHTMLGraphic(*bmp));
  // The global one was given PNG and GIF at start-up.
  EXPECT_TRUE(GlobalGraphicHandler->IsHTMLGraphic(*gif));
  // The bitmap class was registered with the local handler a few steps earlier. The global one
  // still refuses it, so the list of HTML classes belongs to the handler and isn't shared.
  EXPECT_FALSE(GlobalGraphicHandler->IsHTMLGraphic(*bmp));
}

TEST(LMGrHandlerTest, AssignToBitmapDrawsWhatHasNoConversion) {
  TLMGraphicHandler& h = *GlobalGraphicHandler;
  auto metafile = Recorded([](TCanvas& c) {
    c.GetBrush().SetColor(clRed);
    c.GetPen().SetColor(clRed);
    c.Rectangle(0, 0, 20, 20);
  });
  // The recording paints the left 20 of 40 pixels. Column 5 must be red, and column 35, which the
  // metafile never touches, must be white, so the bitmap needs its background filled before the
  // picture is drawn.
  std::unique_ptr<TBitmap> bmp = h.ToBitmap(*metafile);
  ASSERT_EQ(bmp->GetWidth(), metafile->GetWidth());
  EXPECT_EQ(PixelAt(*bmp, 5, 5), clRed);
  EXPECT_EQ(PixelAt(*bmp, 35, 5), clWhite);

  auto png = FromBitmap<TPngImage>(*RedBitmap(3, 3));
  // The target starts out empty and must take its size from the source, here 3 pixels wide.
  TBitmap target;
  h.AssignToBitmap(*png, target);
  EXPECT_EQ(target.GetWidth(), 3);
  EXPECT_EQ(PixelAt(target, 1, 1), clRed);
}

// A metafile whose conversion to a bitmap is refused memory; drawing it still works.
class TStarvedMetafile : public TMetafile {
 protected:
  // Throwing bad_alloc, which is no error of the graphics classes, checks that the fallback to
  // drawing isn't tied to one kind of exception.
  void AssignTo(TPersistent*) const override { throw std::bad_alloc(); }
};

TEST(LMGrHandlerTest, AssignToBitmapDrawsWhateverStoppedTheConversion) {
  TStarvedMetafile metafile;
  metafile.SetSize(40, 20);
  {
    TMetafileCanvas canvas(metafile, nullptr);
    canvas.GetBrush().SetColor(clRed);
    canvas.GetPen().SetColor(clRed);
    canvas.Rectangle(0, 0, 20, 20);
  }
  TBitmap target;
  // The exception from AssignTo must stay inside the handler. The checks after it ask for the same
  // picture as an ordinary metafile gives: full width, red on the left and white on the right.
  ASSERT_NO_THROW(GlobalGraphicHandler->AssignToBitmap(metafile, target));
  EXPECT_EQ(target.GetWidth(), 40);
  EXPECT_EQ(PixelAt(target, 5, 5), clRed);
  EXPECT_EQ(PixelAt(target, 35, 5), clWhite);
}

TEST(LMGrHandlerTest, ExtractBitmapFromMetafileTakesTheOneBitmapOnly) {
  TLMGraphicHandler& h = *GlobalGraphicHandler;
  auto single = Recorded([](TCanvas& c) { DrawBits(c, 0); });
  std::unique_ptr<TBitmap> bmp = h.ExtractBitmapFromMetafile(*single);
  ASSERT_NE(bmp, nullptr);
  // The size is that of the stored bits, 4 x 2, and not the 8 x 4 they were drawn at: the bitmap
  // is taken out of the record instead of being rendered.
  EXPECT_EQ(bmp->GetWidth(), 4);
  EXPECT_EQ(bmp->GetHeight(), 2);
  EXPECT_EQ(PixelAt(*bmp, 0, 1), clLime);
  EXPECT_EQ(PixelAt(*bmp, 3, 0), clBlue);

  // Each of these must answer null. The comma operator only packs two drawing calls into one
  // statement, from left to right.
  const std::function<void(TCanvas&)> others[] = {
      [](TCanvas& c) { DrawBits(c, 0), DrawBits(c, 10); },  // two bitmaps
      [](TCanvas& c) { DrawBits(c, 0), c.LineTo(5, 5); },   // a drawing besides
      [](TCanvas& c) { c.Ellipse(0, 0, 5, 5); },            // no bitmap at all
  };
  for (const auto& record : others)
    EXPECT_EQ(h.ExtractBitmapFromMetafile(*Recorded(record)), nullptr);
  auto empty = Recorded([](TCanvas&) {});
  EXPECT_EQ(h.ExtractBitmapFromMetafile(*empty), nullptr);
  // A picture that is no metafile gets the same null, with no exception.
  EXPECT_EQ(h.ExtractBitmapFromMetafile(*RedBitmap(2, 2)), nullptr);
}

TEST(LMGrHandlerTest, IconToPngTakesAlphaFromTheMaskWhenTheIconHasNone) {
  TLMGraphicHandler& h = *GlobalGraphicHandler;
  for (bool withAlpha : {false, true}) {
    SCOPED_TRACE(withAlpha);
    TIcon icon;
    // Release gives the handle up to the icon, so the helper object won't destroy it a second
    // time.
    icon.SetHandle(MakeIcon(withAlpha).Release());
    std::unique_ptr<TGraphic> g = h.IconToPng(icon);
    auto* png = dynamic_cast<TPngImage*>(g.get());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->GetWidth(), 16);
    EXPECT_EQ(png->GetAlpha(2, 5), 255);
    // Point 12, 5 shows where the alpha comes from. With an alpha channel its own value of 64 must
    // survive; without one the mask marks the point as transparent, which gives 0. Point 2, 5 is
    // opaque either way.
    EXPECT_EQ(png->GetAlpha(12, 5), withAlpha ? 64 : 0);
    EXPECT_EQ(png->GetPixels().Bits[2], 255);  // red
  }
  auto bmp = RedBitmap(2, 2);
  EXPECT_EQ(h.IconToPng(*bmp), nullptr);
  TIcon empty;
  EXPECT_EQ(h.IconToPng(empty), nullptr);
}

TEST(LMGrHandlerTest, IconToPngFreesTheIconsBitmaps) {
  TLMGraphicHandler& h = *GlobalGraphicHandler;
  TIcon icon;
  icon.SetHandle(MakeIcon(false).Release());
  h.IconToPng(icon);  // first use may create cached objects
  const size_t before = test::GdiObjectCount();
  // One bitmap left over per call would raise the count by at least 20. GetIconInfo, the usual way
  // to an icon's pixels, makes new colour and mask bitmaps that its caller has to delete. The
  // returned picture is dropped in each round, so it doesn't count.
  for (int i = 0; i < 20; ++i) h.IconToPng(icon);
  EXPECT_EQ(test::GdiObjectCount(), before);
}

TEST(LMGrHandlerTest, MetafileHelpers) {
  TLMGraphicHandler& h = *GlobalGraphicHandler;
  auto mf = Recorded([](TCanvas& c) { c.Rectangle(0, 0, 10, 10); });
  mf->SetMMWidth(2540);
  mf->SetMMHeight(1270);
  EXPECT_EQ(h.GetMetafileMMSize(*mf), (TSize{2540, 1270}));
  EXPECT_EQ(h.GetMetafileMMSize(*RedBitmap(2, 2)), (TSize{0, 0}));
  EXPECT_NE(h.GetMetafileHandle(*mf), nullptr);
  EXPECT_TRUE(h.IsEnhancedMetafile(*mf));
  h.AfterLoadMetafile(*mf);
  EXPECT_EQ(mf->GetInch(), 0);  // an enhanced metafile is left alone
  // With the enhanced flag off and no units per inch set, the next AfterLoadMetafile must fill in
  // 1440. The 0 checked just before shows that the value comes from that call.
  h.SetMetafileEnhanced(*mf, false);
  EXPECT_FALSE(h.IsEnhancedMetafile(*mf));
  h.AfterLoadMetafile(*mf);
  EXPECT_EQ(mf->GetInch(), 1440);

  HENHMETAFILE other = ::CopyEnhMetaFileW(mf->GetHandle(), nullptr);
  // The metafile must end up with this very handle and not a copy of it, as the equality shows. It
  // is therefore the metafile that answers for the handle from here on, and the test doesn't
  // delete it.
  h.SetMetafileHandle(*mf, other);
  EXPECT_EQ(mf->GetHandle(), other);
}

TEST(LMGrHandlerTest, BitmapHelpers) {
  TLMGraphicHandler& h = *GlobalGraphicHandler;
  struct Row {
    int width, height;
    TPixelFormat format;
    int stride;
  };
  // Rows of a bitmap are padded to a multiple of 4 bytes. Five pixels at 24 bits take 15 bytes,
  // which gives 16; at 8 bits they take 5, which gives 8; at 32 bits they take 20 and need no
  // padding. The single-row case rules out measuring the distance between two rows.
  const Row rows[] = {{5, 3, TPixelFormat::pf24bit, 16},
                      {5, 1, TPixelFormat::pf24bit, 16},  // one row: still its bytes
                      {5, 3, TPixelFormat::pf32bit, 20},
                      {5, 3, TPixelFormat::pf8bit, 8},
                      {5, 3, TPixelFormat::pfDevice, 20}};
  for (const Row& r : rows) {
    TBitmap bmp(r.width, r.height, r.format);
    EXPECT_EQ(h.GetBitmapScanLineWidth(bmp), r.stride);
    EXPECT_EQ(h.GetBitmapCanvas(bmp), &bmp.GetCanvas());
  }
  auto png = FromBitmap<TPngImage>(*RedBitmap(2, 2));
  EXPECT_EQ(h.GetBitmapScanLineWidth(*png), 0);
  EXPECT_EQ(h.GetBitmapCanvas(*png), nullptr);

  TBitmap target;
  auto source = RedBitmap(3, 2);
  // The source gives its handle up first, since otherwise both bitmaps would delete it at the end
  // of the test.
  h.SetBitmapHandle(target, source->ReleaseHandle());
  EXPECT_EQ(target.GetWidth(), 3);
  EXPECT_EQ(PixelAt(target, 2, 1), clRed);
}

TEST(LMGrHandlerTest, PalettesAreKeptOrDeleted) {
  TLMGraphicHandler& h = *GlobalGraphicHandler;
  // LOGPALETTE already has room for one entry, so one more PALETTEENTRY makes the block just large
  // enough for the two colours.
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  lp->palPalEntry[0] = {255, 0, 0, 0};
  lp->palPalEntry[1] = {0, 0, 255, 0};

  TBitmap bmp(2, 2, TPixelFormat::pf8bit);
  h.SetPalette(bmp, lp);
  EXPECT_NE(bmp.GetPalette(), nullptr);
  auto jpeg = FromBitmap<TJPEGImage>(*RedBitmap(2, 2));
  h.SetPalette(*jpeg, lp);
  // A JPEG has to switch to 8 bits per pixel to keep a palette.
  EXPECT_EQ(jpeg->GetPixelFormat(), TJPEGPixelFormat::jf8Bit);
  EXPECT_NE(jpeg->GetPalette(), nullptr);
  h.SetPalette(*jpeg, nullptr);  // nothing

  auto png = FromBitmap<TPngImage>(*RedBitmap(2, 2));
  const size_t before = test::GdiObjectCount();
  // A PNG can't hold the palette, so the handler has to delete the one it made. Ten rounds make
  // even one lost handle per call show in the count.
  for (int i = 0; i < 10; ++i) h.SetPalette(*png, lp);  // not kept: deleted again
  EXPECT_EQ(test::GdiObjectCount(), before);
  EXPECT_EQ(png->GetPalette(), nullptr);
}

TEST(LMGrHandlerTest, LoadFromFileAnswersNoneForWhatItCannotLoad) {
  TLMGraphicHandler& h = *GlobalGraphicHandler;
  wchar_t dir[MAX_PATH]{};
  ::GetTempPathW(MAX_PATH, dir);
  const std::wstring png = std::wstring(dir) + L"lectara_grhandler.png";
  const std::wstring wrong = std::wstring(dir) + L"lectara_grhandler_bad.png";
  const std::wstring wmf = std::wstring(dir) + L"lectara_grhandler.wmf";
  FromBitmap<TPngImage>(*RedBitmap(3, 2))->SaveToFile(png);
  RedBitmap(3, 2)->SaveToFile(wrong);  // BMP bytes under a PNG name
  auto mf = Recorded([](TCanvas& c) { c.Rectangle(0, 0, 10, 10); });
  // The picture is saved in the old format with 600 units per inch. Reading 600 back shows that
  // loading keeps a value found in the file and doesn't put the default of 1440 over it.
  mf->SetEnhanced(false);
  mf->SetInch(600);
  mf->SaveToFile(wmf);

  std::unique_ptr<TGraphic> loaded = h.LoadFromFile(png);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->ClassType(), TPngImage::StaticClass());
  EXPECT_EQ(loaded->GetWidth(), 3);
  std::unique_ptr<TGraphic> placeable = h.LoadFromFile(wmf);
  ASSERT_NE(placeable, nullptr);
  EXPECT_EQ(static_cast<TMetafile&>(*placeable).GetInch(), 600);
  // Three failures share one answer, null without an exception: content that doesn't fit its
  // extension, a file that isn't there, and an extension no picture class has.
  EXPECT_EQ(h.LoadFromFile(wrong), nullptr);
  EXPECT_EQ(h.LoadFromFile(std::wstring(dir) + L"lectara_missing.png"), nullptr);
  EXPECT_EQ(h.LoadFromFile(std::wstring(dir) + L"lectara_grhandler.xyz"), nullptr);
  for (const std::wstring& f : {png, wrong, wmf}) ::DeleteFileW(f.c_str());
}

}  // namespace
}  // namespace lectara
