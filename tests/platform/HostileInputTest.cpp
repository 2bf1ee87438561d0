// Hostile input for the platform's readers: the component stream, every picture class's
// file form and component-stream form, and the imaging decoders, each fed truncated and
// mutated copies of valid files it wrote itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "common/TestComponents.h"
#include "common/TestIcons.h"
#include "platform/Filer.h"
#include "platform/Graphics.h"
#include "platform/Imaging.h"
#include "platform/WicCodec.h"

namespace lectara {
namespace {

using test::TAllocationCapScope;
using test::TBytes;
using test::THostileReads;
using testing_bytes::Bytes;
using testing_bytes::Load;

// Nothing read from inputs of a few kilobytes needs more than this in one piece, except a
// decoded picture, whose own limit is kMaxPicturePixelBytes.
constexpr size_t kStreamAllocationCap = size_t{64} << 20;
constexpr size_t kPictureAllocationCap = kMaxPicturePixelBytes + (size_t{16} << 20);

// ---- A component with every kind of stream value -----------------------------------------

// The shared test component with a picture, so that damaged picture data inside a component
// stream reaches the picture's own reader.
class THostileComponent : public test::TTestComponent {
  LECTARA_CLASS(THostileComponent)
 public:
  using TTestComponent::TTestComponent;
  TPicture Picture;
  TPersistent* GetPicture() const { return const_cast<TPicture*>(&Picture); }
};

TClass THostileComponent::StaticClass() {
  using C = THostileComponent;
  static const TMetaClass meta = TMetaClass::Make<C, test::TTestComponent>(
      "THostileComponent", {TPublished<C>::Object("Picture", &C::GetPicture)});
  return &meta;
}

using test::Paint;

TBytes Saved(TGraphic& g) {
  TMemoryStream s;
  g.SaveToStream(s);
  return Bytes(s);
}

std::unique_ptr<TMetafile> MakeMetafile(bool enhanced) {
  auto mf = std::make_unique<TMetafile>();
  mf->SetMMWidth(2000);
  mf->SetMMHeight(1000);
  {
    // Every kind of value a renderer may take too far: mapping extents, a wide pen, a font,
    // shapes, a polygon, a region and a bitmap.
    TMetafileCanvas canvas(*mf, nullptr);
    HDC dc = canvas.GetHandle();
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc, 100, 100, nullptr);
    ::SetViewportExtEx(dc, 100, 100, nullptr);
    canvas.GetBrush().SetColor(clRed);
    canvas.GetPen().SetWidth(3);
    canvas.Rectangle(0, 0, mf->GetWidth() / 2, mf->GetHeight());
    canvas.GetFont().SetName(L"Arial");
    canvas.TextOut(2, 2, L"Hi");
    canvas.Ellipse(4, 4, 20, 12);
    const TPoint triangle[] = {{1, 1}, {30, 5}, {10, 20}};
    canvas.Polygon(triangle);
    HRGN rgn = ::CreateRectRgn(2, 2, 12, 12);
    ::FrameRgn(dc, rgn, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)), 2, 2);
    ::DeleteObject(rgn);
    TBitmap dib(2, 2, TPixelFormat::pf24bit);
    canvas.StretchDraw(Rect(5, 5, 25, 15), dib);
  }
  mf->SetEnhanced(enhanced);
  return mf;
}

struct TGraphicCase {
  std::string Name;
  TClass Class;
  std::unique_ptr<TGraphic> Valid;
};

// One picture of every class and every BMP pixel format, each saved by its own class.
std::vector<TGraphicCase> ValidGraphics() {
  std::vector<TGraphicCase> out;
  for (TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit,
                              TPixelFormat::pf16bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    auto bmp = std::make_unique<TBitmap>(6, 4, format);
    Paint(*bmp);
    out.push_back({"BMP " + std::to_string(static_cast<int>(format)), TBitmap::StaticClass(),
                   std::move(bmp)});
  }
  TBitmap painted(6, 4, TPixelFormat::pf24bit);
  Paint(painted);
  for (TClass cls : {TPngImage::StaticClass(), TJPEGImage::StaticClass(), TGIFImage::StaticClass()}) {
    std::unique_ptr<TGraphic> g = NewGraphic(cls);
    g->Assign(&painted);
    out.push_back({cls->ClassName(), cls, std::move(g)});
  }
  auto icon = std::make_unique<TIcon>();
  icon->SetHandle(test::MakeIcon(true).Release());
  out.push_back({"ICO", TIcon::StaticClass(), std::move(icon)});
  out.push_back({"EMF", TMetafile::StaticClass(), MakeMetafile(true)});
  out.push_back({"WMF", TMetafile::StaticClass(), MakeMetafile(false)});
  return out;
}

// Draws the graphic where composing its pixels takes place; metafiles are played, so that
// their records' values reach the system's renderer (one beyond bounds raises
// EInvalidGraphic instead).
void DrawOnce(TGraphic& g) {
  TBitmap target(24, 16, TPixelFormat::pf32bit);
  target.GetCanvas().StretchDraw(Rect(0, 0, 24, 16), g);
}

// ---- Tests ---------------------------------------------------------------------------------

TEST(HostileComponentStream, EveryMutantReadsOrRaisesAReadError) {
  RegisterClasses({THostileComponent::StaticClass(), TBitmap::StaticClass()});
  THostileComponent source(nullptr);
  source.SetName(L"Root");
  source.Font.Name = L"Times \x263A";
  source.Font.Color = 0xFF0000;
  for (int i = 0; i < 3; ++i) {
    auto* item = static_cast<test::TTestItem*>(source.Items.Add());
    item->Number = 1000 * i - 70000;
    item->Text = std::wstring(static_cast<size_t>(3 + 100 * i), L'x');
    item->Shade = test::TShade::shDark;
    item->Marks = {test::TMark::mkBold, test::TMark::mkUnder};
    item->Ratio = 1.5 * i;
    item->Big = int64_t{1} << (40 + i);
    item->Enabled = i % 2 == 0;
  }
  TBitmap bmp(3, 2, TPixelFormat::pf24bit);
  source.Picture.SetGraphic(&bmp);
  source.Blob = {1, 2, 3, 4, 5};
  auto* child = new THostileComponent(&source);
  child->SetName(L"Child");
  TMemoryStream written;
  WriteComponentToStream(written, source);
  const TBytes valid = Bytes(written);

  // Read into a given root, into a root made from the stream, and with every error handled
  // (the reader then skips the value and goes on).
  const TReaderError handleAll = [](TReader&, const std::wstring&, bool& handled) {
    handled = true;
  };
  THostileReads<EReadError, EInvalidGraphic> reads("component stream");
  // A read that leaves allocations (caches, first-use tables) is read again, and a leak of
  // the reader leaves them again.
  test::ForEachMutant(valid, 20240607, 1200, [&](const std::string& how, const TBytes& bytes) {
    TMemoryStream s;
    Load(s, bytes);
    const auto read = [&](const std::string& way, const std::function<void()>& body) {
      RunWithoutLeaks(reads, how + ", " + way, kStreamAllocationCap, [&] {
        s.SetPosition(0);
        body();
      });
    };
    read("given root", [&] {
      THostileComponent target(nullptr);
      ReadComponentFromStream(s, &target);
    });
    read("made root",
         [&] { std::unique_ptr<TComponent> made(ReadComponentFromStream(s, nullptr)); });
    read("errors handled", [&] {
      THostileComponent target(nullptr);
      ReadComponentFromStream(s, &target, handleAll);
    });
  });
  EXPECT_EQ(reads.Failures(), 0);
  EXPECT_GT(reads.Successes(), 0);
  EXPECT_LT(reads.Successes(), reads.Reads());
}

TEST(HostileComponentStream, DeepNestingIsRefusedNotRecursed) {
  // Lists inside lists, collections inside item values and components inside components, far
  // beyond the nesting limit: each must end in a read error, not a stack overflow.
  struct Row {
    const char* what;
    TBytes prefix, unit, suffix;
  };
  const TBytes header = testing_bytes::Cat({{'T', 'P', 'F', '0'}, testing_bytes::Str("THostileComponent"),
                                            testing_bytes::Str("R")});
  const Row rows[] = {
      {"lists", testing_bytes::Cat({header, testing_bytes::Str("Unknown")}), {1}, {}},
      {"collections", testing_bytes::Cat({header, testing_bytes::Str("Items"), {14}}),
       testing_bytes::Cat({{1}, testing_bytes::Str("Text"), {14}}), {}},
      {"components", testing_bytes::Cat({header, {0}}),
       testing_bytes::Cat({testing_bytes::Str("THostileComponent"), testing_bytes::Str(""), {0}}), {}},
  };
  RegisterClass(THostileComponent::StaticClass());
  const TReaderError handleAll = [](TReader&, const std::wstring&, bool& handled) {
    handled = true;
  };
  THostileReads<EReadError> reads("nesting");
  for (const Row& row : rows) {
    TBytes bytes = row.prefix;
    for (int i = 0; i < 100000; ++i) bytes.insert(bytes.end(), row.unit.begin(), row.unit.end());
    TMemoryStream s;
    Load(s, bytes);
    reads.Run(row.what, [&] {
      THostileComponent target(nullptr);
      ReadComponentFromStream(s, &target, handleAll);
      ADD_FAILURE() << row.what << " read without error";
    });
  }
  EXPECT_EQ(reads.Failures(), 0);
}

TEST(HostilePictureFiles, EveryMutantLoadsOrRaisesEInvalidGraphicAndKeepsThePicture) {
  const std::vector<TGraphicCase> cases = ValidGraphics();
  uint32_t seed = 7;
  for (const TGraphicCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBytes valid = Saved(*c.Valid);
    ASSERT_FALSE(valid.empty());
    std::unique_ptr<TGraphic> target = NewGraphic(c.Class);
    {
      TMemoryStream s;
      Load(s, valid);
      target->LoadFromStream(s);
    }
    const int width = target->GetWidth(), height = target->GetHeight();
    ASSERT_GT(width, 0);
    THostileReads<EInvalidGraphic> reads(c.Name + " file");
    TAllocationCapScope cap(kPictureAllocationCap);
    test::ForEachMutant(valid, ++seed, 120, [&](const std::string& how, const TBytes& bytes) {
      TMemoryStream s;
      Load(s, bytes);
      reads.Run(how, [&] {
        std::unique_ptr<TGraphic> fresh = NewGraphic(c.Class);
        fresh->LoadFromStream(s);
        DrawOnce(*fresh);
      });
      // A failed load leaves a loaded picture as it was.
      s.SetPosition(0);
      bool loaded = false;
      try {
        target->LoadFromStream(s);
        loaded = true;
      } catch (const EInvalidGraphic&) {
        EXPECT_EQ(target->GetWidth(), width) << how;
        EXPECT_EQ(target->GetHeight(), height) << how;
      } catch (...) {
      }
      if (loaded) {
        TMemoryStream back;
        Load(back, valid);
        target->LoadFromStream(back);
      }
    }, 400);
    EXPECT_EQ(reads.Failures(), 0);
  }
}

TEST(HostilePictureFiles, PictureDataInAComponentStreamReadsOrRaisesItsOwnErrors) {
  RegisterClasses({THostileComponent::StaticClass(), TBitmap::StaticClass(), TIcon::StaticClass(),
                   TMetafile::StaticClass(), TPngImage::StaticClass(), TJPEGImage::StaticClass(),
                   TGIFImage::StaticClass()});
  const std::vector<TGraphicCase> cases = ValidGraphics();
  uint32_t seed = 101;
  for (const TGraphicCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THostileComponent source(nullptr);
    source.Picture.SetGraphic(c.Valid.get());
    TMemoryStream written;
    WriteComponentToStream(written, source);
    const TBytes valid = Bytes(written);
    THostileReads<EReadError, EInvalidGraphic> reads(c.Name + " picture data");
    TAllocationCapScope cap(kPictureAllocationCap);
    test::ForEachMutant(valid, ++seed, 60, [&](const std::string& how, const TBytes& bytes) {
      TMemoryStream s;
      Load(s, bytes);
      reads.Run(how, [&] {
        THostileComponent target(nullptr);
        ReadComponentFromStream(s, &target);
        if (target.Picture.GetGraphic()) DrawOnce(*target.Picture.GetGraphic());
      });
    }, 0);
    EXPECT_EQ(reads.Failures(), 0);
  }
}

TEST(HostilePictureFiles, SignatureDispatchReadsOrRaisesEInvalidGraphic) {
  // TPicture picks the class from the bytes' signature, so mutants may cross classes.
  const std::vector<TGraphicCase> cases = ValidGraphics();
  THostileReads<EInvalidGraphic> reads("picture by signature");
  TAllocationCapScope cap(kPictureAllocationCap);
  test::TMutator mutator(55);
  for (const TGraphicCase& c : cases) {
    const TBytes valid = Saved(*c.Valid);
    for (int i = 0; i < 60; ++i) {
      std::string how;
      const TBytes bytes = mutator.Mutate(valid, how);
      TMemoryStream s;
      Load(s, bytes);
      reads.Run(c.Name + " " + how, [&] {
        TPicture picture;
        picture.LoadFromStream(s);
        if (picture.GetGraphic()) DrawOnce(*picture.GetGraphic());
      });
    }
  }
  EXPECT_EQ(reads.Failures(), 0);
}

TEST(HostilePictureFiles, GifFramesFarOutsideTheScreenAreRefusedBeforeComposing) {
  // A 1x1 screen with a 1x1 frame at (65000, 65000): the frame's place must not make the
  // picture 65001 pixels square (17 GB composed).
  TBytes gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  const TBytes image{0x2C, 0xE8, 0xFD, 0xE8, 0xFD, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
  gif.insert(gif.end(), image.begin(), image.end());
  TAllocationCapScope cap(kPictureAllocationCap);
  THostileReads<EInvalidGraphic> reads("distant GIF frame");
  reads.Run("load and draw", [&] {
    TMemoryStream s;
    Load(s, gif);
    TGIFImage image;
    image.LoadFromStream(s);
    EXPECT_LE(static_cast<uint64_t>(image.GetWidth()) * static_cast<uint64_t>(image.GetHeight()) * 4,
              kMaxFramePixelBytes);
    DrawOnce(image);
  });
  EXPECT_EQ(reads.Failures(), 0);
}

TEST(HostileDecoders, WicDecodeOfMutantsDecodesOrRaisesEInvalidGraphic) {
  TBGRAPixels pixels;
  pixels.Width = 5;
  pixels.Height = 3;
  for (int i = 0; i < 15; ++i)
    pixels.Bits.insert(pixels.Bits.end(), {static_cast<uint8_t>(i * 17), 40, 200,
                                           static_cast<uint8_t>(i % 2 ? 128 : 255)});
  const TPictureFileFormat formats[] = {TPictureFileFormat::pffBMP, TPictureFileFormat::pffPNG,
                                        TPictureFileFormat::pffJPEG, TPictureFileFormat::pffGIF};
  uint32_t seed = 900;
  TAllocationCapScope cap(kPictureAllocationCap);
  for (TPictureFileFormat format : formats) {
    const TBytes valid = WicEncodePicture(pixels, format);
    THostileReads<EInvalidGraphic> reads("WIC format " + std::to_string(static_cast<int>(format)));
    test::ForEachMutant(valid, ++seed, 200, [&](const std::string& how, const TBytes& bytes) {
      reads.Run(how, [&] {
        const TDecodedPicture picture = WicDecodePicture(bytes.data(), bytes.size());
        for (const TDecodedFrame& frame : picture.Frames)
          ASSERT_EQ(frame.Pixels.Bits.size(),
                    size_t(frame.Pixels.Width) * size_t(frame.Pixels.Height) * 4);
      });
    }, 0);
    EXPECT_EQ(reads.Failures(), 0);
  }
}

}  // namespace
}  // namespace lectara
