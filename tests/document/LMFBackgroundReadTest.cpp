// The LMF reader and a document's background: with lmfoLoadBack the picture is taken by every
// read, colour and style only when a whole document is loaded, in hex and binary form; bad hex
// fails the read.
#include <gtest/gtest.h>

#include <string>

#include "document/LMBack.Data.h"
#include "document/LMFMisc.h"
#include "document/LMFReadSupport.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"

namespace lectara::lmftest {
namespace {

class LMFBackgroundRead : public ::testing::Test {
 protected:
  void SetUp() override {
    Picture.SetSize(3, 2);
    Doc.LMFOptions.Include(lmfoLoadBack);
  }
  bool Read(const TBytes& bytes, bool loading) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    if (loading) return Doc.LoadLMFFromStream(stream, Color, &Back, nullptr, nullptr, nullptr);
    return Doc.InsertLMFFromStream(stream, 0, Color, &Back, nullptr, false, nullptr, nullptr);
  }
  TBytes HexRecord(const std::string& hex) {
    return Bytes("-8 1 3 1\r\n-7 2 0 0 0 0 3 255\r\nTBitmap\r\n" + hex +
                 "\r\n0 1 0 0 0 0\r\nx\r\n");
  }

  TLMStyle Sheet{nullptr};
  TTestLMFRoot Doc{&Sheet};
  TLMBackgroundData Back;
  TColor Color = clNone;
  TBitmap Picture;
};

TEST_F(LMFBackgroundRead, LoadingTakesColourStyleAndPicture) {
  ASSERT_TRUE(Read(HexRecord(GraphicToHex(Picture)), true));
  EXPECT_EQ(Color, 255);
  EXPECT_EQ(Back.Style, bsTiledAndScrolled);
  ASSERT_NE(Back.GetBitmap(), nullptr);
  EXPECT_EQ(Back.GetBitmap()->GetWidth(), 3);
  EXPECT_EQ(Doc.GetItemCount(), 1);

  TLMBackgroundData binaryBack;
  TBytes binary = Bytes("-8 1 3 1\r\n-7 2 0 0 2 0 4 0\r\nTBitmap\r\n");
  const std::string bytes = GraphicToBytes(Picture);
  AppendBlock(binary, TBytes(bytes.begin(), bytes.end()));
  TMemoryStream stream;
  stream.WriteBuffer(binary.data(), static_cast<int64_t>(binary.size()));
  stream.SetPosition(0);
  ASSERT_TRUE(Doc.LoadLMFFromStream(stream, Color, &binaryBack, nullptr, nullptr, nullptr));
  EXPECT_EQ(binaryBack.Style, bsCentered);
  ASSERT_NE(binaryBack.GetBitmap(), nullptr);
  EXPECT_EQ(binaryBack.GetBitmap()->GetHeight(), 2);
}

TEST_F(LMFBackgroundRead, InsertingTakesThePictureButNotColourOrStyle) {
  ASSERT_TRUE(Read(HexRecord(GraphicToHex(Picture)), false));
  EXPECT_EQ(Color, clNone);
  EXPECT_EQ(Back.Style, bsNoBitmap);
  ASSERT_NE(Back.GetBitmap(), nullptr);
  EXPECT_EQ(Back.GetBitmap()->GetWidth(), 3);
  EXPECT_EQ(Doc.GetItemCount(), 1);
  // Bad hex fails an inserting read as it fails a load.
  std::string hex = GraphicToHex(Picture);
  hex[hex.size() / 2] = 'G';
  TLMBackgroundData other;
  TMemoryStream stream;
  const TBytes bytes = HexRecord(hex);
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  EXPECT_FALSE(Doc.InsertLMFFromStream(stream, 0, Color, &other, nullptr, false, nullptr, nullptr));
  Back.SetImage(nullptr);
  // A load without lmfoLoadBack leaves the background alone.
  Doc.LMFOptions.Exclude(lmfoLoadBack);
  ASSERT_TRUE(Read(HexRecord(GraphicToHex(Picture)), true));
  EXPECT_TRUE(Back.EmptyImage());
}

TEST_F(LMFBackgroundRead, BadHexFailsTheLoad) {
  std::string hex = GraphicToHex(Picture);
  hex[hex.size() / 2] = 'G';
  EXPECT_FALSE(Read(HexRecord(hex), true));
  // Without a background object the picture is still checked.
  TMemoryStream stream;
  const TBytes bytes = HexRecord(hex);
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  EXPECT_FALSE(Doc.LoadLMFFromStream(stream, Color, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace lectara::lmftest
