// The bytes the LMF writer gives a picture document, as text and as binary (the round trips of
// tabs, pictures and controls are rows of the writer's round-trip table).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/LMFWriteSupport.h"
#include "document/LMItem.Picture.h"

namespace lectara::lmftest {
namespace {

std::unique_ptr<TBitmap> Solid(int w, int h, TColor color) {
  auto bmp = std::make_unique<TBitmap>(w, h, TPixelFormat::pf24bit);
  bmp->GetCanvas().GetBrush().SetColor(color);
  bmp->GetCanvas().FillRect(TRect{0, 0, w, h});
  return bmp;
}

struct TSide {
  TSide() { SetUnicodeStyles(Sheet, false); }
  TLMStyle Sheet{nullptr};
  TTestWriteRoot Doc{&Sheet};
};

TEST(RectItemsWrite, TheExampleDocumentInBothModes) {
  TSide side;
  side.Doc.AddNL(L"Logo:", 0, 0);
  side.Doc.AddPictureEx("", Solid(1, 1, 0x0000FF).release(), -1, lmvaBaseline);
  side.Doc.AddNamedCheckpointExTag(L"end", false, L"");
  side.Doc.LMFOptions = {lmfoSavePicturesBody};
  const std::string text = SaveBytes(side.Doc);
  const std::string pictureHead = "-3 3 -1 1 0 0 0\r\n\r\nTBitmap\r\n424D3A000000";
  EXPECT_NE(text.find("0 1 0 0 0 0\r\nLogo:\r\n" + pictureHead), std::string::npos) << Show(text);
  EXPECT_NE(text.find("-2 1 0 0 0 0 0 0\r\nend\r\n"), std::string::npos) << Show(text);
  side.Doc.LMFOptions = {lmfoSavePicturesBody, lmfoSaveBinary};
  const std::string binary = SaveBytes(side.Doc);
  EXPECT_NE(binary.find("-3 3 -1 1 2 0 0\r\n\r\nTBitmap\r\n" + std::string("\x3A\0\0\0BM", 6)),
            std::string::npos)
      << Show(binary);
  side.Doc.Clear();
}

}  // namespace
}  // namespace lectara::lmftest
