// LMF round trips of documents with tabs, pictures, hot pictures and embedded controls: saved
// by the LMF writer as text and as binary, read back, saved again to the same bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "document/LMFWriteSupport.h"
#include "document/LMItem.Control.h"
#include "document/LMItem.Picture.h"
#include "document/LMItem.Tab.h"
#include "platform/StdCtrls.h"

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

struct TRectRoundTrip {
  const char* Name;
  TLMFOptions Options;
  void (*Build)(TCustomLMData& doc);
};

const TRectRoundTrip RoundTrips[] = {
    {"the example document",
     {lmfoSavePicturesBody},
     [](TCustomLMData& doc) {
       doc.AddNL(L"Logo:", 0, 0);
       doc.AddPictureEx("", Solid(1, 1, 0x0000FF).release(), -1, lmvaBaseline);
       doc.AddNamedCheckpointExTag(L"end", false, L"");
     }},
    {"tabs, pictures and hot pictures with their boxes",
     {lmfoSavePicturesBody, lmfoUseStyleNames},
     [](TCustomLMData& doc) {
       doc.AddNL(L"a", 0, 0);
       doc.AddTab(1, -1);
       doc.AddTab(LMDefaultParaTextStyle, -1);
       doc.AddPictureExTag("pic", Solid(3, 2, 0x00FF00).release(), 0, lmvaRight, L"tag");
       auto* pic = static_cast<TLMGraphicItemInfo*>(doc.GetItem(doc.GetItemCount() - 1));
       pic->Spacing = 0;
       pic->BorderWidth = 2;
       pic->BorderColor = 0xFF;
       pic->ImageWidth = 30;
       pic->Alt = L"alt";
       pic->Hidden = true;
       doc.AddHotPicture("hot", Solid(2, 2, 0).release(), -1, lmvaAbsMiddle);
     }},
    {"embedded controls",
     {lmfoSaveControlsBody},
     [](TCustomLMData& doc) {
       RegisterStandardControlClasses();
       auto* button = new TButton();
       button->SetCaption(L"OK");
       doc.AddControlExTag("button", button, 0, lmvaMiddle, L"b");
       auto* memo = new TMemo();
       memo->GetLines().Add(L"line");
       doc.AddControlEx("memo", memo, -1, lmvaBaseline);
       static_cast<TLMControlItemInfo*>(doc.GetItem(1))->PercentWidth = 50;
       static_cast<TLMControlItemInfo*>(doc.GetItem(1))->FResizable = true;
       doc.AddNL(L"after", 0, -1);
     }},
};

class RectItemsRoundTrip : public ::testing::TestWithParam<TRectRoundTrip> {};

TEST_P(RectItemsRoundTrip, SavedReadAndSavedAgainGivesTheSameBytes) {
  const TRectRoundTrip& row = GetParam();
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    TSide source, target;
    TLMFOptions options = row.Options;
    if (binary) options.Include(lmfoSaveBinary);
    source.Doc.LMFOptions = options;
    target.Doc.LMFOptions = options;
    row.Build(source.Doc);
    const std::string first = SaveBytes(source.Doc);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(ReadInto(target.Doc, Bytes(first))) << Show(first);
    EXPECT_EQ(target.Doc.GetItemCount(), source.Doc.GetItemCount());
    EXPECT_EQ(Show(SaveBytes(target.Doc)), Show(first));
    source.Doc.Clear();
    target.Doc.Clear();
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, RectItemsRoundTrip, ::testing::ValuesIn(RoundTrips),
                         [](const ::testing::TestParamInfo<TRectRoundTrip>& info) {
                           std::string name;
                           for (const char* p = info.param.Name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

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
