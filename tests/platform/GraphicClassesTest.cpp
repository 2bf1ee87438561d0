// The picture classes: stream forms and round trips, conversions, drawing, damaged bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/GdiObjects.h"
#include "common/GuardedBytes.h"
#include "common/StreamBytes.h"
#include "common/TestComponents.h"
#include "common/TestIcons.h"
#include "platform/Filer.h"
#include "platform/Graphics.h"
#include "platform/Graphics.Shared.h"
#include "platform/Imaging.h"

namespace lectara {
namespace {

using test::Paint;

using test::MakeIcon;

using testing_bytes::Bytes;
using testing_bytes::Load;

// Colour 0x00BBGGRR of pixel (x, y) of a section bitmap, or of any bitmap through GetPixel.
TColor PixelAt(TBitmap& bmp, int x, int y) {
  // Coordinates must lie inside the bitmap: GetPixel answers CLR_INVALID (0xFFFFFFFF) elsewhere,
  // and the mask turns that into 0xFFFFFF, which reads as white.
  return static_cast<TColor>(::GetPixel(bmp.GetCanvas().GetHandle(), x, y) & 0xFFFFFF);
}


// Lossy: a lossy coding (JPEG) smears the single green pixel and blends the two halves of so
// small a picture, so only which channel dominates is compared.
void ExpectPainted(TBitmap& bmp, bool lossy = false) {
  // A failed ASSERT leaves only this helper, not the test that called it, so the pixel reads below
  // are skipped but the caller goes on.
  ASSERT_EQ(bmp.GetWidth(), 6);
  ASSERT_EQ(bmp.GetHeight(), 4);
  if (lossy) {
    // Both samples sit in the bottom row, away from the green pixel at (0, 0). Red is the low byte
    // of a TColor and blue is bits 16 to 23, so the left half must have more red than blue and the
    // right half the reverse.
    const TColor left = PixelAt(bmp, 1, 3), right = PixelAt(bmp, 5, 3);
    EXPECT_GT(left & 0xFF, (left >> 16) & 0xFF);
    EXPECT_GT((right >> 16) & 0xFF, right & 0xFF);
    return;
  }
  EXPECT_EQ(PixelAt(bmp, 0, 0), clLime);
  EXPECT_EQ(PixelAt(bmp, 1, 3), clRed);
  EXPECT_EQ(PixelAt(bmp, 5, 3), clBlue);
}

// The painted picture as a coded image of class T.
template <class T>
std::unique_ptr<T> Painted() {
  // The source bitmap is gone when this returns, so callers depend on the image standing on its
  // own after Assign.
  TBitmap bmp(6, 4, TPixelFormat::pf24bit);
  Paint(bmp);
  auto image = std::make_unique<T>();
  image->Assign(&bmp);
  return image;
}

// Gives the plain file form. The component form written by WriteData differs from it by a length
// in front.
std::vector<uint8_t> Saved(TGraphic& g) {
  TMemoryStream s;
  g.SaveToStream(s);
  return Bytes(s);
}

// An exception from LoadFromStream passes through to the caller and the half-made object is freed
// by its unique_ptr, so a call can stand directly inside EXPECT_THROW.
template <class T>
std::unique_ptr<T> Loaded(const std::vector<uint8_t>& bytes) {
  TMemoryStream s;
  Load(s, bytes);
  auto g = std::make_unique<T>();
  g->LoadFromStream(s);
  return g;
}

TEST(BitmapStreamTest, EveryPixelFormatRoundTripsAsABmpFile) {
  // The painted colours use only the channel values 0 and 255, which is what lets the exact
  // comparison in ExpectPainted hold for the 8-bit and 16-bit formats too.
  for (TPixelFormat format : {TPixelFormat::pfDevice, TPixelFormat::pf8bit, TPixelFormat::pf16bit,
                              TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    SCOPED_TRACE(static_cast<int>(format));
    TBitmap bmp(6, 4, format);
    Paint(bmp);
    const std::vector<uint8_t> file = Saved(bmp);
    // 54 bytes are the 14-byte file header and a 40-byte info header, so a larger file also holds
    // pixel data.
    ASSERT_GT(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // The file header keeps the total size in bytes 2 to 5, low byte first. The top byte is cast
    // before the shift because a uint8_t is promoted to int, where a shift by 24 could reach the
    // sign bit.
    const uint32_t size =
        file[2] | file[3] << 8 | file[4] << 16 | static_cast<uint32_t>(file[5]) << 24;
    EXPECT_EQ(size, file.size());
    auto back = Loaded<TBitmap>(file);
    // pfDevice names no fixed depth, so the format read back is compared only for the other four;
    // the pixels are compared for all.
    if (format != TPixelFormat::pfDevice) {
      EXPECT_EQ(back->GetPixelFormat(), format);
    }
    ExpectPainted(*back);
  }
}

TEST(BitmapStreamTest, ComponentDataIsLengthThenFile) {
  TBitmap bmp(6, 4, TPixelFormat::pf24bit);
  Paint(bmp);
  TMemoryStream data;
  bmp.WriteData(data);
  const std::vector<uint8_t> bytes = Bytes(data);
  const std::vector<uint8_t> file = Saved(bmp);
  ASSERT_EQ(bytes.size(), file.size() + 4);
  // Two bytes of the length are enough here: four rows of 20 bytes after the headers keep the file
  // far below 65536 bytes. The length counts the file alone, not its own four bytes.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, static_cast<int>(file.size()));
  // Writing left the position at the end, so ReadData needs the stream rewound to find the length
  // first.
  data.SetPosition(0);
  TBitmap back;
  back.ReadData(data);
  ExpectPainted(back);
}

TEST(BitmapTest, HandleReleaseAndAdoption) {
  TBitmap bmp(6, 4, TPixelFormat::pf24bit);
  Paint(bmp);
  // After the release the bitmap no longer holds the handle and this test must pass it on.
  // SetHandle below gives it a new owner, which also works out the pixel format from the handle
  // alone.
  HBITMAP h = bmp.ReleaseHandle();
  EXPECT_TRUE(bmp.GetEmpty());
  ASSERT_NE(h, nullptr);
  TBitmap other;
  other.SetHandle(h);  // now owned by other
  EXPECT_EQ(other.GetPixelFormat(), TPixelFormat::pf24bit);
  ExpectPainted(other);
  EXPECT_EQ(other.GetScanLineWidth(), 20);  // 6 * 3 bytes padded to 4
}

TEST(BitmapTest, TransparentDrawingLeavesTheKeyColourOut) {
  TBitmap sprite(4, 4, TPixelFormat::pf24bit);
  sprite.GetCanvas().GetBrush().SetColor(clWhite);
  sprite.GetCanvas().FillRect(Rect(0, 0, 4, 4));
  sprite.GetCanvas().GetBrush().SetColor(clRed);
  // Leaves a red 2 x 2 centre, pixels 1 and 2 in each direction, inside a white border one pixel
  // wide.
  sprite.GetCanvas().FillRect(Rect(1, 1, 3, 3));
  sprite.SetTransparent(true);  // tmAuto: the bottom-left pixel, white
  EXPECT_EQ(sprite.GetTransparentColor(), clWhite);

  TBitmap target(8, 8, TPixelFormat::pf32bit);
  target.GetCanvas().GetBrush().SetColor(clBlue);
  target.GetCanvas().FillRect(Rect(0, 0, 8, 8));
  // Sprite pixel (0, 0) is white, the key, and lands on (2, 2), which stays blue. Sprite pixel (1,
  // 1) is red and lands on (3, 3).
  target.GetCanvas().Draw(2, 2, sprite);
  EXPECT_EQ(PixelAt(target, 2, 2), clBlue);
  EXPECT_EQ(PixelAt(target, 3, 3), clRed);
  // At double size the red centre covers target pixels 2 to 5, so (3, 3) comes from sprite pixel
  // (1, 1), while (0, 0) comes from the white border and keeps the blue under it.
  target.GetCanvas().StretchDraw(Rect(0, 0, 8, 8), sprite);  // stretched x2
  EXPECT_EQ(PixelAt(target, 0, 0), clBlue);
  EXPECT_EQ(PixelAt(target, 3, 3), clRed);

  // Setting a colour explicitly also switches the mode from tmAuto to tmFixed. With red as the key
  // the white border is now drawn, so (0, 0) turns white.
  sprite.SetTransparentColor(clRed);
  EXPECT_EQ(sprite.GetTransparentMode(), TTransparentMode::tmFixed);
  target.GetCanvas().Draw(0, 0, sprite);
  EXPECT_EQ(PixelAt(target, 0, 0), clWhite);
}

TEST(BitmapTest, AssignCopiesAndRefusesUnknownConversions) {
  TBitmap bmp(6, 4, TPixelFormat::pf8bit);
  Paint(bmp);
  TBitmap copy;
  copy.Assign(&bmp);
  EXPECT_EQ(copy.GetPixelFormat(), TPixelFormat::pf8bit);
  ExpectPainted(copy);
  // The copy has a GDI bitmap of its own, so the two handles must differ although format and
  // pixels agree.
  EXPECT_NE(copy.GetHandle(), bmp.GetHandle());
  TMetafile metafile;
  EXPECT_THROW(copy.Assign(&metafile), EConvertError);
  // Assigning null is not an error: it empties the bitmap. It also shows that the object can still
  // be used after the refused conversion above.
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.GetEmpty());
}

TEST(CodedImageTest, EachKindRoundTripsThroughItsFileForm) {
  TBitmap bmp(6, 4, TPixelFormat::pf24bit);
  Paint(bmp);
  struct Row {
    std::unique_ptr<TCodedImage> image;
    TPictureFileFormat format;
    bool lossy;
  };
  // Each row pairs a class with the format its bytes must show after a bitmap is assigned.
  // TWICImage can hold several formats and writes BMP in this case.
  Row rows[] = {{std::make_unique<TPngImage>(), TPictureFileFormat::pffPNG, false},
                {std::make_unique<TGIFImage>(), TPictureFileFormat::pffGIF, false},
                {std::make_unique<TJPEGImage>(), TPictureFileFormat::pffJPEG, true},
                {std::make_unique<TWICImage>(), TPictureFileFormat::pffBMP, false}};
  for (Row& r : rows) {
    SCOPED_TRACE(r.image->ClassName());
    r.image->Assign(&bmp);
    EXPECT_EQ(r.image->GetWidth(), 6);
    const std::vector<uint8_t> file = Saved(*r.image);
    EXPECT_EQ(ImageFormatFromBytes(file.data(), file.size()), r.format);
    // The new object is made from the run-time class of the row's image, so one loop body serves
    // all four kinds through the TGraphic interface.
    std::unique_ptr<TGraphic> back = NewGraphic(r.image->ClassType());
    TMemoryStream s;
    Load(s, file);
    back->LoadFromStream(s);
    EXPECT_EQ(Saved(*back), file);  // loaded bytes are written back unchanged
    TBitmap out;
    out.Assign(back.get());
    ExpectPainted(out, r.lossy);
  }
}

TEST(CodedImageTest, PngKeepsItsAlphaAndBlendsWhenDrawn) {
  auto png = Painted<TPngImage>();
  // The image came from a 24-bit bitmap and has no alpha yet, so CreateAlpha comes before the
  // SetAlpha calls. Pixels not set afterwards are opaque, as the 255 read back at (0, 0) shows.
  EXPECT_FALSE(png->GetTransparent());
  png->CreateAlpha();
  png->SetAlpha(5, 3, 0);
  png->SetAlpha(4, 3, 128);
  auto back = Loaded<TPngImage>(Saved(*png));
  EXPECT_TRUE(back->GetTransparent());
  EXPECT_EQ(back->GetAlpha(5, 3), 0);
  EXPECT_EQ(back->GetAlpha(4, 3), 128);
  EXPECT_EQ(back->GetAlpha(0, 0), 255);

  TBitmap target(6, 4, TPixelFormat::pf32bit);
  target.GetCanvas().GetBrush().SetColor(clWhite);
  target.GetCanvas().FillRect(Rect(0, 0, 6, 4));
  // Pixel (5, 3) has alpha 0 and leaves the white target, while (3, 3) is opaque and stays pure
  // blue.
  target.GetCanvas().Draw(0, 0, *back);
  EXPECT_EQ(PixelAt(target, 5, 3), clWhite);
  EXPECT_EQ(PixelAt(target, 3, 3), clBlue);
  const TColor half = PixelAt(target, 4, 3);  // blue over white, half covered
  // With alpha 128 the white below contributes 255 * (255 - 128) / 255 = 127 to red. Blue gets 128
  // from the picture and 127 from the white, which makes 255 again.
  EXPECT_NEAR(half & 0xFF, 127, 3);
  EXPECT_EQ((half >> 16) & 0xFF, 255);
}

TEST(CodedImageTest, WicImageReportsAndChangesItsFormat) {
  auto wic = Loaded<TWICImage>(Saved(*Painted<TPngImage>()));
  EXPECT_EQ(wic->GetImageFormat(), TWICImageFormat::wifPng);
  // The change affects what is saved next: the same picture, loaded from PNG bytes, is then
  // written as a GIF.
  wic->SetImageFormat(TWICImageFormat::wifGif);
  EXPECT_EQ(wic->GetImageFormat(), TWICImageFormat::wifGif);
  const std::vector<uint8_t> gif = Saved(*wic);
  EXPECT_EQ(ImageFormatFromBytes(gif.data(), gif.size()), TPictureFileFormat::pffGIF);
  // TIFF is refused as a format to change to, even though the registry names TWICImage as the
  // class for the tiff extension.
  EXPECT_THROW(wic->SetImageFormat(TWICImageFormat::wifTiff), EInvalidGraphicOperation);
  // A coded image of one kind does not load the bytes of another.
  EXPECT_THROW(Loaded<TJPEGImage>(gif), EInvalidGraphic);
}

TEST(CodedImageTest, GifFramesSitOnTheLogicalScreen) {
  auto back = Loaded<TGIFImage>(Saved(*Painted<TGIFImage>()));
  ASSERT_EQ(back->GetFrameCount(), 1);
  EXPECT_EQ(back->GetFrame(0).Pixels.Width, 6);
  // Frame indexes start at 0, so with a single frame index 1 is the first one out of range.
  EXPECT_THROW(back->GetFrame(1), EListError);
  const TBGRAPixels screen = back->FramePixels(0);
  EXPECT_EQ(screen.Width, 6);
  // Four-channel pixels are stored in the order blue, green, red, alpha, so byte 2 of the first
  // pixel is red and byte 1 is green.
  EXPECT_EQ(screen.Bits[2], 0);    // (0, 0) green: R 0
  EXPECT_EQ(screen.Bits[1], 255);  // G 255
  for (int i = 0; i < 2; ++i) {    // the second time from the drawing cache
    TBitmap target(12, 8, TPixelFormat::pf32bit);
    // The 6 x 4 picture is drawn at twice its size: target pixel (1, 1) comes from the green pixel
    // (0, 0), and (11, 7) comes from (5, 3), which is blue.
    target.GetCanvas().StretchDraw(Rect(0, 0, 12, 8), *back);
    EXPECT_EQ(PixelAt(target, 1, 1), clLime);
    EXPECT_EQ(PixelAt(target, 11, 7), clBlue);
  }
}

TEST(IconTest, MadeFromAHandleSavesAnIcoThatLoadsAndDraws) {
  TIcon icon;
  // Release gives up the wrapper's ownership, so the icon handle belongs to the TIcon from here
  // on.
  icon.SetHandle(MakeIcon(false).Release());
  EXPECT_EQ(icon.GetWidth(), 16);
  const std::vector<uint8_t> file = Saved(icon);
  EXPECT_EQ(ImageFormatFromBytes(file.data(), file.size()), TPictureFileFormat::pffICO);
  auto back = Loaded<TIcon>(file);
  EXPECT_EQ(back->GetWidth(), 16);
  EXPECT_EQ(back->GetHeight(), 16);
  // This check must come before GetHandle, which creates the handle on demand. Loading and asking
  // for the size do not need one.
  EXPECT_FALSE(back->HandleAllocated());
  EXPECT_NE(back->GetHandle(), nullptr);
  // Creating the handle must not alter what is saved: the bytes are still those that were loaded.
  EXPECT_EQ(Saved(*back), file);

  TBitmap target(16, 16, TPixelFormat::pf32bit);
  target.GetCanvas().GetBrush().SetColor(clLime);
  target.GetCanvas().FillRect(Rect(0, 0, 16, 16));
  target.GetCanvas().Draw(0, 0, *back);
  EXPECT_EQ(PixelAt(target, 2, 2), clRed);  // 0x00FF0000 is red in BGRA order
  EXPECT_EQ(PixelAt(target, 12, 2), clLime);
  // An icon's size comes from its image and cannot be set.
  EXPECT_THROW(back->SetWidth(32), EInvalidGraphicOperation);
}

// A metafile of 2 x 1 cm holding a red rectangle over its left half.
std::unique_ptr<TMetafile> MakeMetafile() {
  auto mf = std::make_unique<TMetafile>();
  // The unit is a hundredth of a millimetre, so 2000 by 1000 is 20 by 10 mm.
  mf->SetMMWidth(2000);
  mf->SetMMHeight(1000);
  {
    // The inner block destroys the canvas before the metafile is returned, so callers get a
    // finished recording.
    TMetafileCanvas canvas(*mf, nullptr);
    canvas.GetBrush().SetColor(clRed);
    // Rectangle draws its outline with the pen and its inside with the brush; both are red so that
    // no edge of another colour appears.
    canvas.GetPen().SetColor(clRed);
    const int w = mf->GetWidth(), h = mf->GetHeight();
    canvas.Rectangle(0, 0, w / 2, h);
  }
  return mf;
}

TEST(MetafileTest, EnhancedAndPlaceableFormsRoundTrip) {
  auto mf = MakeMetafile();
  ASSERT_FALSE(mf->GetEmpty());
  EXPECT_EQ(mf->GetMMWidth(), 2000);
  const std::vector<uint8_t> emf = Saved(*mf);
  EXPECT_EQ(ImageFormatFromBytes(emf.data(), emf.size()), TPictureFileFormat::pffEMF);
  auto back = Loaded<TMetafile>(emf);
  EXPECT_TRUE(back->GetEnhanced());
  EXPECT_NEAR(back->GetMMWidth(), 2000, 30);

  // From here the same drawing is saved in the placeable form, a 22-byte header followed by the
  // old-style metafile records.
  mf->SetEnhanced(false);
  mf->SetInch(1440);
  const std::vector<uint8_t> wmf = Saved(*mf);
  ASSERT_GT(wmf.size(), 22u);
  EXPECT_EQ(wmf[0] | wmf[1] << 8 | wmf[2] << 16 | static_cast<uint32_t>(wmf[3]) << 24, 0x9AC6CDD7u);
  EXPECT_EQ(wmf[14] | wmf[15] << 8, 1440);
  // Bytes 10 and 11 are the right edge of the bounding box: 2 / 2.54 * 1440 = 1133.86, rounded to
  // 1134.
  EXPECT_EQ(wmf[10] | wmf[11] << 8, 1134);  // 2 cm at 1440 per inch
  auto placeable = Loaded<TMetafile>(wmf);
  EXPECT_FALSE(placeable->GetEnhanced());
  EXPECT_EQ(placeable->GetInch(), 1440);
  // Going back, 1134 * 2540 / 1440 = 2000.25. One unit is about 1.8 hundredths of a millimetre, so
  // the tolerance covers one unit of rounding.
  EXPECT_NEAR(placeable->GetMMWidth(), 2000, 2);

  for (TMetafile* m : {back.get(), placeable.get()}) {
    TBitmap target(40, 20, TPixelFormat::pf32bit);
    target.GetCanvas().GetBrush().SetColor(clWhite);
    target.GetCanvas().FillRect(Rect(0, 0, 40, 20));
    // The drawing fills the 40 x 20 target, so its red half covers about x = 0 to 19. The samples
    // at 5 and 35 keep well away from the edge between the halves.
    target.GetCanvas().StretchDraw(Rect(0, 0, 40, 20), *m);
    EXPECT_EQ(PixelAt(target, 5, 10), clRed);
    EXPECT_EQ(PixelAt(target, 35, 10), clWhite);
  }
}

// A picture's bytes from a file or an RTF picture group shorter than a metafile's header are
// refused without a byte past them read.
TEST(MetafileTest, RecordsShorterThanTheirHeaderAreDamaged) {
  auto mf = MakeMetafile();
  mf->SetEnhanced(false);
  const std::vector<uint8_t> wmfFile = Saved(*mf);
  // The header of the metafile records is 18 bytes long, so 0 to 17 covers each length that is too
  // short, the empty one included.
  for (size_t size = 0; size < 18; ++size) {
    SCOPED_TRACE(size);
    // Skips the 22-byte placeable header, because the function under test takes the bare records.
    const std::vector<uint8_t> records(wmfFile.begin() + 22, wmfFile.begin() + 22 + size);
    const test::TGuardedBytes guarded(records);
    EXPECT_THROW(graphics_detail::EnhMetafileFromWmfRecords(guarded.Data(), size, 0, 0),
                 EInvalidGraphic);
  }
}

TEST(MetafileTest, ComponentDataLengthCountsItself) {
  auto mf = MakeMetafile();
  TMemoryStream data;
  mf->WriteData(data);
  const std::vector<uint8_t> bytes = Bytes(data);
  const uint32_t length =
      bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  // Unlike the bitmap's component data, where the length counts only the file after it, a
  // metafile's length includes its own four bytes. Readers and writers of the two forms must not
  // share this arithmetic.
  EXPECT_EQ(length, bytes.size());
  data.SetPosition(0);
  TMetafile back;
  back.ReadData(data);
  EXPECT_FALSE(back.GetEmpty());
}

TEST(PictureResourcesTest, LoadingCheckingDrawingAndConvertingLeaveNoGdiObject) {
  // A file manager opens document after document: what one picture's load creates in GDI
  // must be gone with the picture, whatever the picture's records make.
  TBitmap bmp(6, 4, TPixelFormat::pf24bit);
  Paint(bmp);
  TIcon icon;
  icon.SetHandle(MakeIcon(false).Release());
  auto drawing = std::make_unique<TMetafile>();
  drawing->SetMMWidth(2000);
  drawing->SetMMHeight(1000);
  {
    // A wide pen, a filled brush and a named font put several kinds of object-creating records
    // into the metafile, so playing it has objects to create and to delete again.
    TMetafileCanvas canvas(*drawing, nullptr);
    canvas.GetPen().SetColor(clRed);
    canvas.GetPen().SetWidth(2);
    canvas.GetBrush().SetColor(clBlue);
    canvas.GetFont().SetName(L"Arial");
    canvas.GetFont().SetHeight(-12);
    canvas.Rectangle(2, 2, 30, 20);
    canvas.TextOut(4, 4, L"Wmf");
  }
  // The enhanced bytes have to be saved before SetEnhanced(false), which changes the form of later
  // saves.
  const std::vector<uint8_t> emf = Saved(*drawing);
  drawing->SetEnhanced(false);
  const std::vector<uint8_t> wmf = Saved(*drawing);
  struct Row {
    const char* what;
    TClass cls;
    std::vector<uint8_t> bytes;
  };
  const Row rows[] = {
      {"BMP", TBitmap::StaticClass(), Saved(bmp)},
      {"PNG", TPngImage::StaticClass(), Saved(*Painted<TPngImage>())},
      {"GIF", TGIFImage::StaticClass(), Saved(*Painted<TGIFImage>())},
      {"JPEG", TJPEGImage::StaticClass(), Saved(*Painted<TJPEGImage>())},
      {"WIC", TWICImage::StaticClass(), Saved(*Painted<TPngImage>())},
      {"ICO", TIcon::StaticClass(), Saved(icon)},
      {"EMF", TMetafile::StaticClass(), emf},
      {"WMF", TMetafile::StaticClass(), wmf},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // One full use of a picture: load, draw, convert and save. Its objects are local to the
    // lambda, so they are destroyed before the GDI objects are counted.
    const auto round = [&] {
      std::unique_ptr<TGraphic> g = NewGraphic(r.cls);
      TMemoryStream s;
      Load(s, r.bytes);
      g->LoadFromStream(s);
      if (auto* m = dynamic_cast<TMetafile*>(g.get())) {
        EXPECT_TRUE(m->GetPlayable());
      }
      TBitmap target(40, 20, TPixelFormat::pf24bit);
      target.GetCanvas().StretchDraw(Rect(0, 0, 40, 20), *g);
      TBitmap converted;
      try {
        converted.Assign(g.get());
      } catch (const EConvertError&) {
        // a kind the bitmap does not take (the icon)
      }
      Saved(*g);
    };
    round();  // what the first use of a kind sets up once (codecs, stock objects) stays
    const size_t before = test::GdiObjectCount();
    // Five rounds make a leak of one object per round show as a difference of five.
    for (int i = 0; i < 5; ++i) round();
    EXPECT_EQ(test::GdiObjectCount(), before);
  }
}

TEST(DamagedPictureTest, EveryLoaderFailsCleanly) {
  TBitmap bmp(6, 4, TPixelFormat::pf24bit);
  Paint(bmp);
  const std::vector<uint8_t> bmpFile = Saved(bmp);
  const std::vector<uint8_t> pngFile = Saved(*Painted<TPngImage>());
  auto mf = MakeMetafile();
  const std::vector<uint8_t> emfFile = Saved(*mf);
  mf->SetEnhanced(false);
  const std::vector<uint8_t> wmfFile = Saved(*mf);

  // Takes the bytes by value, so the good file stays intact for the other rows. The patch must fit
  // inside the bytes, since nothing is checked or extended here.
  auto with = [](std::vector<uint8_t> b, size_t at, std::initializer_list<uint8_t> v) {
    for (uint8_t x : v) b[at++] = x;
    return b;
  };
  auto cut = [](const std::vector<uint8_t>& b, size_t n) {
    return std::vector<uint8_t>(b.begin(), b.begin() + static_cast<ptrdiff_t>(n));
  };
  struct Row {
    const char* what;
    TClass cls;
    std::vector<uint8_t> bytes;
  };
  // Patches are little-endian. In a BMP, offset 10 holds the bits offset, 14 the info header's
  // size, 18 the width and 22 the height: FF FF FF 7F is 2147483647 and 00 00 01 00 is 65536.
  // Offset 4 of an EMF is the first record's length, and offset 20 of a placeable WMF is its
  // checksum. Cutting a PNG to 20 bytes ends it inside its first chunk, after the width.
  const Row rows[] = {
      {"truncated PNG", TPngImage::StaticClass(), cut(pngFile, pngFile.size() / 2)},
      {"PNG header only", TPngImage::StaticClass(), cut(pngFile, 20)},
      {"BMP huge width", TBitmap::StaticClass(), with(bmpFile, 18, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"BMP huge height", TBitmap::StaticClass(), with(bmpFile, 22, {0x00, 0x00, 0x01, 0x00})},
      {"BMP truncated rows", TBitmap::StaticClass(), cut(bmpFile, bmpFile.size() - 4)},
      {"BMP header size beyond the file", TBitmap::StaticClass(),
       with(bmpFile, 14, {0xFF, 0xFF, 0, 0})},
      {"BMP bits offset beyond the file", TBitmap::StaticClass(),
       with(bmpFile, 10, {0xFF, 0xFF, 0xFF, 0})},
      {"BMP bad signature", TBitmap::StaticClass(), with(bmpFile, 0, {'X'})},
      {"EMF truncated", TMetafile::StaticClass(), cut(emfFile, emfFile.size() - 8)},
      {"EMF record length beyond", TMetafile::StaticClass(),
       with(emfFile, 4, {0xF0, 0xFF, 0xFF, 0})},
      {"WMF bad checksum", TMetafile::StaticClass(), with(wmfFile, 20, {0x12, 0x34})},
      {"WMF truncated", TMetafile::StaticClass(), cut(wmfFile, wmfFile.size() - 6)},
      {"ICO from PNG bytes", TIcon::StaticClass(), pngFile},
      {"GIF from nothing", TGIFImage::StaticClass(), {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<TGraphic> g = NewGraphic(r.cls);
    TMemoryStream s;
    Load(s, r.bytes);
    if (r.cls == TBitmap::StaticClass() && r.bytes.empty()) continue;
    EXPECT_THROW(g->LoadFromStream(s), EInvalidGraphic);
    // A failed load must leave no partly filled picture behind.
    EXPECT_TRUE(g->GetEmpty());
  }
  // A length in front of the data that claims more than there is.
  TMemoryStream s;
  // The prefix claims 0x00FFFFFF = 16777215 bytes, but only two follow.
  Load(s, {0xFF, 0xFF, 0xFF, 0x00, 'B', 'M'});
  TBitmap b;
  EXPECT_THROW(b.ReadData(s), EInvalidGraphic);
}

TEST(GraphicRegistryTest, ExtensionsAndClassesAnswerEachOther) {
  struct Row {
    const wchar_t* ext;
    TClass cls;
  };
  // Extensions are matched with or without the leading dot and in any letter case; an unknown one
  // gives null rather than an exception.
  const Row rows[] = {{L"bmp", TBitmap::StaticClass()},    {L".ICO", TIcon::StaticClass()},
                      {L"emf", TMetafile::StaticClass()},  {L"wmf", TMetafile::StaticClass()},
                      {L"jpg", TJPEGImage::StaticClass()}, {L"JPEG", TJPEGImage::StaticClass()},
                      {L"png", TPngImage::StaticClass()},  {L"gif", TGIFImage::StaticClass()},
                      {L"tiff", TWICImage::StaticClass()}, {L"txt", nullptr}};
  for (const Row& r : rows) EXPECT_EQ(GraphicClassForExtension(r.ext), r.cls) << r.ext;
  // Two extensions lead to TMetafile, but the way back gives only one, emf. TCodedImage is a
  // shared base class and has none.
  EXPECT_EQ(GraphicExtension(TMetafile::StaticClass()), L"emf");
  EXPECT_EQ(GraphicExtension(TJPEGImage::StaticClass()), L"jpg");
  EXPECT_EQ(GraphicExtension(TCodedImage::StaticClass()), L"");
  // Creation is refused both for a class that is no graphic and for the abstract base itself.
  EXPECT_THROW(NewGraphic(TComponent::StaticClass()), EInvalidGraphic);
  EXPECT_THROW(NewGraphic(TGraphic::StaticClass()), EInvalidGraphic);
  TPicture picture;
  EXPECT_THROW(picture.LoadFromFile(L"C:\\nowhere\\picture.xyz"), EInvalidGraphic);
}

class TPictureHolder : public TComponent {
  LECTARA_CLASS(TPictureHolder)
 public:
  using TComponent::TComponent;
  TPicture Picture;
  // Published getters are const, but reading a component fills the nested object through this
  // pointer, hence the cast.
  TPersistent* GetPicture() const { return const_cast<TPicture*>(&Picture); }
};

TClass TPictureHolder::StaticClass() {
  using C = TPictureHolder;
  // Built once, on the first call. Classes are compared by the address of this object, so it must
  // stay a single static.
  static const TMetaClass meta = TMetaClass::Make<C, TComponent>(
      "TPictureHolder", {TPublished<C>::Object("Picture", &C::GetPicture)});
  return &meta;
}

// Returns the bytes from the first match to the end, or nothing when there is no match, so callers
// check the size before indexing.
std::vector<uint8_t> Find(const std::vector<uint8_t>& hay, std::string_view needle) {
  auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
  return std::vector<uint8_t>(it, hay.end());
}

TEST(PictureDataTest, GraphicClassNameThenItsDataThroughAComponentStream) {
  // The reader creates the graphic from the class name in the stream, so both classes have to be
  // registered first.
  RegisterClasses({TBitmap::StaticClass(), TPngImage::StaticClass()});
  TPictureHolder source(nullptr);
  TBitmap bmp(6, 4, TPixelFormat::pf24bit);
  Paint(bmp);
  for (TClass cls : {TBitmap::StaticClass(), TPngImage::StaticClass()}) {
    SCOPED_TRACE(cls->ClassName());
    std::unique_ptr<TGraphic> g = NewGraphic(cls);
    g->Assign(&bmp);
    source.Picture.SetGraphic(g.get());
    TMemoryStream s;
    WriteComponentToStream(s, source);
    const std::vector<uint8_t> bytes = Bytes(s);
    // "Picture.Data", binary value, 4-byte length, then the class name as a short string.
    const std::vector<uint8_t> tail = Find(bytes, "Picture.Data");
    // The property name takes 12 bytes, the value type 1 (at 12), the length 4 (13 to 16) and the
    // name's length byte 1 (at 17), so the class name starts at 18. For TBitmap, 7 letters long,
    // the tail must exceed 25 bytes.
    ASSERT_GT(tail.size(), 12u + 1 + 4 + 1 + cls->ClassName().size());
    EXPECT_EQ(tail[12], 10);  // vaBinary
    EXPECT_EQ(tail[17], cls->ClassName().size());
    EXPECT_EQ(std::string(tail.begin() + 18,
                          tail.begin() + 18 + static_cast<ptrdiff_t>(cls->ClassName().size())),
              cls->ClassName());

    s.SetPosition(0);
    TPictureHolder target(nullptr);
    ReadComponentFromStream(s, &target);
    ASSERT_NE(target.Picture.GetGraphic(), nullptr);
    EXPECT_EQ(target.Picture.GetGraphic()->ClassType(), cls);
    TBitmap out;
    out.Assign(target.Picture.GetGraphic());
    ExpectPainted(out);
  }
}

TEST(PictureDataTest, ANameOfAnotherKindIsNeverCreated) {
  RegisterClass(TPictureHolder::StaticClass());
  // The class is registered, yet a lookup limited to graphics does not find it. The picture must
  // refuse such a name instead of creating the object.
  EXPECT_EQ(GetClass("TPictureHolder", TClassKind::ckGraphic), nullptr);
  for (std::string name : {"TPictureHolder", "TComponent", "TNoSuchGraphic"}) {
    TMemoryStream data;
    // Builds a short string, one length byte and then the characters, 14 of them for
    // TPictureHolder. No picture data follows.
    const auto n = static_cast<uint8_t>(name.size());
    data.WriteBuffer(&n, 1);
    data.WriteBuffer(name.data(), n);
    data.SetPosition(0);
    TPicture picture;
    TMemoryStream component;
    // Through the picture's own defined property, as the reader offers it.
    class TOffer : public TFiler {
     public:
      using TFiler::TFiler;
      TStream* Data = nullptr;
      void DefineProperty(std::string_view, const TReaderProc&, const TWriterProc&, bool) override {
      }
      void DefineBinaryProperty(std::string_view, const TStreamProc& read, const TStreamProc&,
                                bool) override {
        // Runs the picture's read procedure at once on Data, so Data must be set before
        // DefineProperties is called.
        read(*Data);
      }
    } offer(component);
    offer.Data = &data;
    EXPECT_THROW(picture.DefineProperties(offer), EInvalidGraphic) << name;
    EXPECT_EQ(picture.GetGraphic(), nullptr);
  }
}

}  // namespace
}  // namespace lectara
