// The RTF picture writer: goal size and scale words, the picture type chosen by the options,
// hex and binary data, and the pictures that are converted or replaced.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "CLMDataTestHelpers.h"
#include "document/LMGrHandler.h"
#include "document/LMItem.Picture.h"
#include "document/LMPictureCheck.h"
#include "document/LMRTFPicture.h"
#include "foundation/LMFMisc.Hex.h"
#include "platform/Graphics.h"
#include "platform/Imaging.h"

namespace lectara {
namespace {

class TPPIScope {
 public:
  explicit TPPIScope(int32_t ppi) : FOld(PixelsPerInchOverride) { PixelsPerInchOverride = ppi; }
  ~TPPIScope() { PixelsPerInchOverride = FOld; }

 private:
  int32_t FOld;
};

std::string Rtf(TLMStyle* style, TGraphic* g, TLMRTFOptions options, TLMStyleLength w = 0,
                TLMStyleLength h = 0) {
  TMemoryStream s;
  WriteRTFPicture(s, style, g, w, h, options, nullptr);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

std::string Saved(TGraphic& g) {
  TMemoryStream s;
  g.SaveToStream(s);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

class RTFPicture : public ::testing::Test {
 protected:
  TPPIScope ppi{96};
  TLMStyle style{nullptr};
  TBitmap bmp{96, 48, TPixelFormat::pf24bit};
};

TEST_F(RTFPicture, BitmapAtNaturalSize) {
  const std::string rtf = Rtf(&style, &bmp, {});
  const std::string head =
      "{\\pict\\picwgoal1440\\pichgoal720\\dibitmap0\\wbmwidthbytes288"
      "\\picw96\\pich48 ";
  ASSERT_EQ(rtf.substr(0, head.size()), head);
  EXPECT_EQ(rtf.substr(head.size()), BytesToHex(Saved(bmp)).substr(28) + "}");
  EXPECT_EQ(rtf.find("\\picscale"), std::string::npos);
}

TEST_F(RTFPicture, ScaleWordsForADisplaySize) {
  const std::string rtf = Rtf(&style, &bmp, {}, 48, 0);
  EXPECT_NE(rtf.find("{\\pict\\picscalex50\\picwgoal1440"), std::string::npos);
  EXPECT_EQ(rtf.find("\\picscaley"), std::string::npos);
  EXPECT_NE(Rtf(&style, &bmp, {}, 0, 1).find("\\picscaley2\\"), std::string::npos);
  // Rounds to 1 rather than 0.
  TBitmap wide(1000, 10, TPixelFormat::pf24bit);
  EXPECT_NE(Rtf(&style, &wide, {}, 1, 0).find("\\picscalex1\\"), std::string::npos);
}

// Scales and millimetre sizes that fall on a half go to the even neighbour.
TEST_F(RTFPicture, HalvesRoundToEven) {
  struct Row {
    const char* Name;
    TLMStyleLength Width, Height;
    const char* Words;
  };
  // 96 x 48 pixels: 12 and 6 pixels are 12.5 percent of it.
  const Row scales[] = {
      {"12.5 percent", 12, 6, "\\picscalex12\\picscaley12\\"},
      {"37.5 percent", 36, 18, "\\picscalex38\\picscaley38\\"},
  };
  for (const Row& row : scales)
    EXPECT_NE(Rtf(&style, &bmp, {}, row.Width, row.Height).find(row.Words), std::string::npos)
        << row.Name;
  // A metafile 2.5 by 3.5 millimetres is 2 by 4 millimetres: 113 by 227 twips.
  TMetafile mf;
  mf.SetSize(10, 10);
  {
    TMetafileCanvas canvas(mf, nullptr);
    canvas.Rectangle(0, 0, 10, 10);
  }
  GlobalGraphicHandler->SetMetafileEnhanced(mf, false);
  mf.SetMMWidth(250);
  mf.SetMMHeight(350);
  EXPECT_NE(Rtf(&style, &mf, {}).find("\\picwgoal113\\pichgoal227"), std::string::npos);
}

// A metafile side under half a millimetre is written as one millimetre, goal and scale alike:
// a goal of 0 would leave the reader the stated size, which the scale was not worked out from.
TEST_F(RTFPicture, AMetafileSideUnderHalfAMillimetreKeepsOne) {
  struct Row {
    int32_t MMWidth, MMHeight;  // hundredths of a millimetre
    TLMStyleLength Width, Height;
    const char* Words;
  };
  // One millimetre is 57 twips and, at 96 pixels an inch, 4 pixels.
  const Row rows[] = {
      {2540, 19, 96, 1,
       "\\picscalex102\\picscaley25\\picwgoal1417\\pichgoal57\\wmetafile8\\picw2540\\pich19 "},
      {26, 2540, 1, 96,
       "\\picscalex25\\picscaley102\\picwgoal57\\pichgoal1417\\wmetafile8\\picw26\\pich2540 "},
      {49, 51, 0, 0, "\\picwgoal57\\pichgoal57\\wmetafile8\\picw49\\pich51 "},
  };
  for (const Row& row : rows) {
    TMetafile mf;
    mf.SetSize(10, 10);
    {
      TMetafileCanvas canvas(mf, nullptr);
      canvas.Rectangle(0, 0, 10, 10);
    }
    GlobalGraphicHandler->SetMetafileEnhanced(mf, false);
    mf.SetMMWidth(row.MMWidth);
    mf.SetMMHeight(row.MMHeight);
    EXPECT_NE(Rtf(&style, &mf, {}, row.Width, row.Height).find(row.Words), std::string::npos)
        << row.Words << "\n"
        << Rtf(&style, &mf, {}, row.Width, row.Height).substr(0, 90);
  }
}

TEST_F(RTFPicture, BinaryDataIsTheSavedBitmapWithoutItsFileHeader) {
  const std::string rtf = Rtf(&style, &bmp, {lmrtfSavePicturesBinary});
  const std::string saved = Saved(bmp);
  const std::string group = "{\\bin" + std::to_string(saved.size() - 14) + " ";
  const size_t at = rtf.find(group);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(rtf.substr(at + group.size()), saved.substr(14) + "}}");
}

TEST_F(RTFPicture, JpegIsConvertedUnlessAskedToStay) {
  TJPEGImage jpeg;
  jpeg.Assign(&bmp);
  struct Row {
    TLMRTFOptions options;
    const char* word;
  };
  for (Row r : {Row{{}, "\\wmetafile1\\picw"}, Row{{lmrtfSaveBitmapDefault}, "\\dibitmap0"},
                Row{{lmrtfSaveBitmapDefault, lmrtfPNGInsteadOfBitmap}, "\\pngblip"},
                Row{{lmrtfSaveJpegAsJpeg}, "\\jpegblip\\picw96\\pich48 "},
                Row{{lmrtfSaveEMFDefault}, "\\emfblip"}})
    EXPECT_NE(Rtf(&style, &jpeg, r.options).find(r.word), std::string::npos) << r.word;
  EXPECT_NE(Rtf(&style, &bmp, {lmrtfPNGInsteadOfBitmap}).find("\\pngblip"), std::string::npos);
}

TEST_F(RTFPicture, NilWritesNothing) { EXPECT_EQ(Rtf(&style, nullptr, {}), ""); }

// An empty metafile (its data was missing where it was read) is an empty picture of its kind
// with no size, which a reader reads back as one: not dropped (a metafile of size 0 is), nor
// the invalid picture.
TEST_F(RTFPicture, AnEmptyMetafileIsAnEmptyPictureOfItsKind) {
  for (const bool enhanced : {false, true}) {
    TMetafile mf;
    GlobalGraphicHandler->SetMetafileEnhanced(mf, enhanced);
    ASSERT_TRUE(mf.GetEmpty());
    EXPECT_EQ(Rtf(&style, &mf, {}), enhanced ? "{\\pict\\emfblip}" : "{\\pict\\wmetafile8}");
  }
}

// A stated size far past what a bitmap may be made of is no reason to drop a picture that RTF
// carries as it is: only one that must be converted goes out as the invalid picture.
TEST_F(RTFPicture, OnlyAPictureThatMustBeConvertedCanBeTooLarge) {
  TMetafile emf;
  emf.SetSize(40000, 40000);
  {
    TMetafileCanvas canvas(emf, nullptr);
    canvas.Rectangle(0, 0, 10, 10);
  }
  TMetafile wmf;
  wmf.Assign(&emf);
  GlobalGraphicHandler->SetMetafileEnhanced(wmf, false);
  TBitmap wide(32768, 1, TPixelFormat::pf24bit);
  ASSERT_FALSE(IsConvertibleGraphic(emf));
  ASSERT_FALSE(IsConvertibleGraphic(wide));
  TGraphic* invalid = style.GetInvalidPicture().GetGraphic();
  ASSERT_NE(invalid, nullptr);
  const std::string invalidSize =
      "\\picw" + std::to_string(invalid->GetWidth()) + "\\pich" + std::to_string(invalid->GetHeight());
  struct TRow {
    const char* Name;
    TGraphic* Graphic;
    TLMRTFOptions Options;
    const char* Kind;  // the picture's own kind; nullptr: the invalid picture
    size_t Skip;       // bytes of its data left out
  };
  const TRow rows[] = {
      {"enhanced metafile", &emf, {lmrtfSaveBitmapDefault}, "\\emfblip", 0},
      {"metafile", &wmf, {}, "\\wmetafile8", 22},
      {"bitmap", &wide, {}, "\\dibitmap0", 14},
      {"bitmap made a PNG", &wide, {lmrtfPNGInsteadOfBitmap}, nullptr, 0},
      {"enhanced metafile made a metafile", &emf, {lmrtfSaveEMFAsWMF}, nullptr, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string rtf = Rtf(&style, row.Graphic, row.Options);
    if (row.Kind) {
      EXPECT_NE(rtf.find(row.Kind), std::string::npos);
      EXPECT_EQ(rtf.find(invalidSize), std::string::npos);
      EXPECT_NE(rtf.find(BytesToHex(Saved(*row.Graphic)).substr(2 * row.Skip) + "}"),
                std::string::npos);
    } else {
      EXPECT_NE(rtf.find(invalidSize), std::string::npos) << rtf.substr(0, 200);
    }
  }
}

TEST(PictureItemRTF, HiddenPicturesAreEnclosedInHiddenText) {
  TPPIScope ppi(96);
  test::TStyledRoot root;
  TLMGraphicItemInfo item(&root.Data, std::make_unique<TBitmap>(2, 2, TPixelFormat::pf24bit),
                          lmvaBaseline);
  alignas(std::max_align_t) unsigned char storage[256] = {};
  auto& savingData = *reinterpret_cast<TLMRTFSavingData*>(storage);
  auto rtf = [&](bool hiddenParent) {
    TMemoryStream s;
    item.SaveRTF(s, &root.Data, 0, 0, savingData, lmrtfdtMain, hiddenParent);
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
  };
  EXPECT_EQ(rtf(false).substr(0, 6), "{\\pict");
  const std::string hidden = rtf(true);
  EXPECT_EQ(hidden.substr(0, 9), "{\\v{\\pict");
  EXPECT_EQ(hidden.substr(hidden.size() - 2), "}}");
}

}  // namespace
}  // namespace lectara
