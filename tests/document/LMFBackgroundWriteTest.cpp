// The LMF writer and a document's background: the record without a picture, with a picture as
// hex or as a binary block, only with lmfoSaveBack and never in selections or sub-document
// blocks; what is written reads back.
#include <gtest/gtest.h>

#include <string>

#include "document/LMBack.Data.h"
#include "document/LMFMisc.h"
#include "document/LMFReadSupport.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"

namespace lectara::lmftest {
namespace {

// Saves a one-line document with a background and compares the whole output with the expected
// bytes, then loads that output again. The fixture turns on both background options and keeps the
// text in a non-Unicode style; Save passes the colour 255 and returns the bytes, which end in Body
// for the one text item. Each test changes the options of the shared Doc as it goes, so the order
// of its checks matters.
class LMFBackgroundWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    TFontInfos& styles = Sheet.GetTextStyles();
    // With Unicode off the text is saved as the single byte x that Body expects.
    for (int i = 0; i < styles.Count(); ++i) styles.Items(i)->SetUnicode(false);
    Doc.LMFOptions = TLMFOptions{lmfoSaveBack, lmfoLoadBack};
    Doc.AddNL(L"x", 0, 0);
  }
  std::string Save(TLMBackgroundData* back, TLMFSaveScope scope = lmfss_Full) {
    TMemoryStream s;
    EXPECT_TRUE(Doc.SaveLMFToStreamEx(s, scope, 255, back, nullptr, true, nullptr));
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
  }

  // Declared before Doc, which points to it, so it is destroyed after Doc.
  TLMStyle Sheet{nullptr};
  TTestLMFRoot Doc{&Sheet};
  const std::string Body = "0 1 0 0 0 0\r\nx\r\n";
};

TEST_F(LMFBackgroundWrite, RecordWithoutPicture) {
  TLMBackgroundData back;
  back.Style = bsTiled;
  // The style bsTiled is written as 2, followed by the colour 255.
  EXPECT_EQ(Save(&back), "-8 1 3 1\r\n-7 0 -1 0 0 0 2 255\r\n" + Body);
  EXPECT_EQ(Save(nullptr), "-8 1 3 1\r\n" + Body);
  EXPECT_EQ(Save(&back, lmfss_Selection), "-8 1 3 1\r\n" + Body);
  Doc.LMFOptions.Exclude(lmfoSaveBack);
  EXPECT_EQ(Save(&back), "-8 1 3 1\r\n" + Body);
}

TEST_F(LMFBackgroundWrite, PictureAsHexOrBinaryReadsBack) {
  TLMBackgroundData back(TLMBackgroundData::TImageKind::EmptyBitmap);
  back.GetBitmap()->SetSize(3, 2);
  back.Style = bsCentered;
  const std::string hex = Save(&back);
  EXPECT_EQ(hex, "-8 1 3 1\r\n-7 2 0 0 0 0 4 255\r\nTBitmap\r\n" + GraphicToHex(*back.GetImage()) +
                     "\r\n" + Body);
  Doc.LMFOptions.Include(lmfoSaveBinary);
  const std::string bytes = GraphicToBytes(*back.GetImage());
  const std::string binary = Save(&back);
  // The binary form puts a four-byte size before the picture bytes and no line break after them,
  // so Body follows directly.
  const auto size = static_cast<uint32_t>(bytes.size());
  EXPECT_EQ(binary, "-8 1 3 1\r\n-7 2 0 0 2 0 4 255\r\nTBitmap\r\n" +
                        std::string(reinterpret_cast<const char*>(&size), 4) + bytes + Body);
  // Both forms are loaded with the same options, so the reader must tell hex from binary by the
  // record itself.
  for (const std::string* saved : {&hex, &binary}) {
    TLMBackgroundData read(TLMBackgroundData::TImageKind::EmptyBitmap);
    TColor color = clNone;
    TMemoryStream s;
    s.WriteBuffer(saved->data(), static_cast<int64_t>(saved->size()));
    s.SetPosition(0);
    ASSERT_TRUE(Doc.LoadLMFFromStream(s, color, &read, nullptr, nullptr, nullptr));
    EXPECT_EQ(color, 255);
    EXPECT_EQ(read.Style, bsCentered);
    ASSERT_NE(read.GetBitmap(), nullptr);
    // The target began with an empty bitmap, so a width of 3 shows that the saved picture took its
    // place.
    EXPECT_EQ(read.GetBitmap()->GetWidth(), 3);
  }
}

}  // namespace
}  // namespace lectara::lmftest
