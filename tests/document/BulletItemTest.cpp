// Bullets and hotspots: adders and checked accessors, size and painting, the LMF record with
// the image list found by its number (dropped without a list, large indices warned about),
// RTF pictures of image-list images, HTML image files shared within one export, and DocX.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CLMDataTestHelpers.h"
#include "RecordingDocXSavingData.h"
#include "common/StreamBytes.h"
#include "document/LMFReadSupport.h"
#include "document/LMItem.Bullet.h"
#include "document/LMSavingData.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

using testing_bytes::Written;

// A 16 × 16 list of Count images, image i filled with Colors[i].
std::unique_ptr<TCustomImageList> MakeList(int Count, int64_t Tag = 7) {
  // Colours repeat after three images, so Count may be larger than the table.
  static const TColor colors[] = {clRed, clBlue, clLime};
  auto list = std::make_unique<TCustomImageList>(16, 16);
  // The record stores this number to name its list. The default of 7 is the list number used in
  // the hand-written records of the index test.
  list->Tag = Tag;
  for (int i = 0; i < Count; ++i) {
    TBitmap image(16, 16, TPixelFormat::pf24bit);
    image.GetCanvas().GetBrush().SetColor(colors[i % 3]);
    image.GetCanvas().FillRect(TRect(0, 0, 16, 16));
    list->Add(image, nullptr);
  }
  return list;
}

// A root that counts the pictures it is asked to save and names them.
class TCountingRoot : public TLMRootLMData {
 public:
  TCountingRoot() : Style(std::make_unique<TLMStyle>(nullptr)) { Settings().Style = Style.get(); }
  // Clear has to run here: Style is destroyed before the base class destructor starts, and items
  // still present then would be removed while the settings point to a dead style.
  ~TCountingRoot() override { Clear(); }
  // Stands in for writing a file. It raises the caller's picture counter and builds the name from
  // it, so the first picture is img1. The path uses a backslash on purpose; the HTML test expects
  // it back as a forward slash.
  std::wstring DoSavePicture(TLMSaveFormat, TCustomLMData*, int32_t, const std::wstring&,
                             const std::wstring&, int32_t& imgSaveNo, bool, TColor,
                             TGraphic& gr) override {
    ++Saved;
    LastWidth = gr.GetWidth();
    return L"pics\\img" + std::to_wstring(++imgSaveNo) + L".png";
  }
  std::unique_ptr<TLMStyle> Style;
  int Saved = 0;
  int LastWidth = 0;
};

TEST(BulletItem, AddersAccessorsAndFactory) {
  auto list = MakeList(3);
  TCountingRoot root;
  root.AddBulletEx("b", 1, list.get(), 0);
  // Paragraph number -1 continues the paragraph of the item before, which GetSameAsPrev confirms
  // below. The two indices are the normal image, 0, and the hot one, 2.
  root.AddHotspotExTag("h", 0, 2, list.get(), -1, L"tag");
  ASSERT_EQ(root.GetItemCount(), 2);
  EXPECT_EQ(root.GetItem(0)->StyleNo, -6);
  EXPECT_EQ(root.GetItem(1)->StyleNo, -4);
  EXPECT_TRUE(root.GetItem(1)->GetSameAsPrev());

  // A hotspot is a bullet; a bullet is no hotspot.
  root.SetBulletInfo(1, "h2", 2, nullptr, L"t2");
  TLMAnsiString name;
  int32_t index = 0, hot = 0;
  TCustomImageList* got = nullptr;
  TLMTag tag;
  root.GetHotspotInfo(1, name, index, hot, got, tag);
  EXPECT_EQ(name, "h2");
  EXPECT_EQ(index, 2);
  EXPECT_EQ(hot, 2);
  EXPECT_EQ(got, list.get());
  EXPECT_EQ(tag, L"t2");
  // Item 0 is a plain bullet without a hot image, so the hotspot setter must throw rather than
  // treat it as the derived type.
  EXPECT_THROW(root.SetHotspotInfo(0, "x", 0, 0, nullptr, L""), ELumetraError);
  root.GetBulletInfo(0, name, index, got, tag);
  EXPECT_EQ(index, 1);

  // The factory chooses the type from the style number alone and has no image list to give, so a
  // new item stays invalid until one is set.
  for (int32_t styleNo : {-4, -6}) {
    auto made = CreateItemByStyleNo(styleNo, &root);
    ASSERT_NE(dynamic_cast<TLMBulletItemInfo*>(made.get()), nullptr) << styleNo;
    EXPECT_FALSE(made->GetBoolValue(lmbpValid)) << "no image list";
  }
  // Extended and extra properties.
  auto* h = static_cast<TLMHotspotItemInfo*>(root.GetItem(1));
  // Property 201 reaches the hot image index. Afterwards the hot image is 1 and the normal one is
  // still 2.
  EXPECT_TRUE(h->SetExtraIntPropertyEx(201, 1));
  EXPECT_EQ(h->GetImageIndex(true), 1);
  EXPECT_EQ(h->GetImageIndex(false), 2);
  // The item reports a change of picture on hover when the two indices differ, here 1 and 2. The
  // record test covers the opposite case, where both are 2.
  EXPECT_TRUE(h->GetBoolValueEx(lmbpHotColdJump, root.Style.get()));
  EXPECT_TRUE(h->SetExtraStrProperty(lmespAlt, L"alt"));
  EXPECT_TRUE(h->SetExtraIntProperty(lmepNoHTMLImageSize, 1));
  TLMHotspotItemInfo copy(&root);
  // Assign copies the hot index and the size flag, but the alternative text has to be set
  // separately on the copy.
  copy.Assign(h);
  EXPECT_EQ(copy.HotImageIndex, 1);
  EXPECT_TRUE(copy.NoHTMLImageSize);
  EXPECT_TRUE(copy.Alt.empty()) << "Alt is not assigned";
}

TEST(BulletItem, SizeAndPainting) {
  auto list = MakeList(2);
  TCountingRoot root;
  TLMBulletItemInfo bullet(&root, 1, list.get(), lmvaBaseline);
  // Spacing 1 pixel on each side.
  EXPECT_EQ(bullet.GetWidth(root.Style.get()), 18);
  EXPECT_EQ(bullet.GetHeight(root.Style.get()), 18);
  const TLMScreenAndDevice sad{96, 96, 192, 192, 0, 0};
  // The device has twice the screen's resolution, so image and spacing both double: 18 becomes 36.
  EXPECT_EQ(bullet.GetWidthEx(root.Style.get(), &sad), 36);
  EXPECT_EQ(bullet.GetMinWidth(nullptr, nullptr, &root), 18);

  TBitmap bmp(40, 40, TPixelFormat::pf24bit);
  TCanvas& canvas = bmp.GetCanvas();
  canvas.GetBrush().SetColor(clWhite);
  canvas.FillRect(TRect(0, 0, 40, 40));
  TLMDrawLineInfo dli;
  dli.Width = 18;
  dli.Height = 18;
  bullet.Paint(10, 5, &canvas, {}, &dli, &root, false);
  // Painting at (10, 5) puts the image one pixel further in because of the spacing. It covers (11,
  // 6) to (26, 21), and (27, 22) is already background. GetPixel has red in the low byte, so
  // 0xFF0000 is blue.
  EXPECT_EQ(::GetPixel(canvas.GetHandle(), 11, 6) & 0xFFFFFF, 0xFF0000u) << "image 1 is blue";
  EXPECT_EQ(::GetPixel(canvas.GetHandle(), 26, 21) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(::GetPixel(canvas.GetHandle(), 27, 22) & 0xFFFFFF, 0xFFFFFFu);

  TBitmap printed(16, 16, TPixelFormat::pf24bit);
  EXPECT_TRUE(bullet.PrintToBitmap(&printed, false, nullptr, nullptr, -1, lmcmColor));
  EXPECT_EQ(::GetPixel(printed.GetCanvas().GetHandle(), 8, 8) & 0xFFFFFF, 0xFF0000u);
}

// Writes a single item as its LMF record. The item's text is passed in as name, because it is an
// argument of SaveLMF and is not taken from the item here.
std::string SaveRecord(TCustomLMItemInfo& item, TCustomLMData& doc, const TLMRawByteString& name) {
  return Written([&](TStream& s) { item.SaveLMF(s, &doc, 0, 0, name, nullptr, false, nullptr); });
}

TEST(BulletItem, RecordsReadBackWithTheirList) {
  // The list number is larger than 32 bits can hold, so a record that cut it short would ask for
  // the wrong list.
  auto list = MakeList(3, 1234567890123LL);
  TLMStyle sheet(nullptr);
  lmftest::TTestLMFRoot source(&sheet);
  TLMBulletItemInfo bullet(&source, 2, list.get(), lmvaMiddle);
  bullet.Alt = L"a\"b";
  bullet.NoHTMLImageSize = true;
  // The alignment is set although the record has no place for it. Reading back gives lmvaBaseline,
  // which shows that the value does not survive saving.
  TLMHotspotItemInfo hotspot(&source, 1, 0, list.get(), lmvaMiddle);
  const std::string b = SaveRecord(bullet, source, "bul");
  const std::string h = SaveRecord(hotspot, source, "hot");
  // valign, nohtmlsize and alt counted with the name line.
  EXPECT_EQ(b, "-6 4 0 0 0 0 1234567890123 2\r\nbul\r\nvalign=1\r\nnohtmlsize=1\r\nalt=a\"b\r\n")
      << b;
  // The hotspot stores no alignment.
  EXPECT_EQ(h, "-4 1 0 0 0 0 1234567890123 1 0\r\nhot\r\n") << h;

  lmftest::TTestLMFRoot doc(&sheet);
  std::wstring asked;
  // The reader hands over the list number as text and takes a borrowed pointer in return. The list
  // must therefore outlive the document that was read.
  doc.Settings().OnLMFImageListNeeded = [&](const TLMTag& t) {
    asked = t;
    return list.get();
  };
  // An older hotspot tail without its hot index.
  const std::string older = "-4 1 0 0 0 0 1234567890123 2\r\nold\r\n";
  ASSERT_TRUE(lmftest::ReadInto(doc, lmftest::Bytes("-8 1 3 1\r\n" + b + h + older)));
  EXPECT_EQ(asked, L"1234567890123");
  ASSERT_EQ(doc.GetItemCount(), 3);
  auto* rb = dynamic_cast<TLMBulletItemInfo*>(doc.GetItem(0));
  auto* rh = dynamic_cast<TLMHotspotItemInfo*>(doc.GetItem(1));
  auto* ro = dynamic_cast<TLMHotspotItemInfo*>(doc.GetItem(2));
  ASSERT_TRUE(rb && rh && ro);
  EXPECT_EQ(rb->VAlign, lmvaMiddle);
  EXPECT_EQ(rb->Alt, L"a\"b");
  EXPECT_TRUE(rb->NoHTMLImageSize);
  EXPECT_EQ(rb->ImageList, list.get());
  EXPECT_EQ(rb->ItemText, "bul");
  EXPECT_EQ(rh->VAlign, lmvaBaseline);
  EXPECT_EQ(rh->HotImageIndex, 0);
  EXPECT_EQ(ro->HotImageIndex, 2);
  EXPECT_FALSE(ro->GetBoolValueEx(lmbpHotColdJump, &sheet));

  // Without a list the items are not valid and are dropped.
  lmftest::TTestLMFRoot none(&sheet);
  // Dropping the items is not a read error: the load succeeds and leaves an empty document.
  ASSERT_TRUE(lmftest::ReadInto(none, lmftest::Bytes("-8 1 3 1\r\n" + b + h)));
  EXPECT_EQ(none.GetItemCount(), 0);
}

TEST(BulletItem, IndicesOutsideTheListWarnThenBecomeZeroOrFail) {
  // Two images make 0 and 1 the valid indices, so 5, 9 and -1 in the records below all lie
  // outside.
  auto list = MakeList(2);
  TLMStyle sheet(nullptr);
  const struct {
    const char* record;
    bool convert;
    bool ok;
  } rows[] = {
      {"-6 1 0 0 0 0 7 5\r\nx\r\n", true, true},     {"-6 1 0 0 0 0 7 5\r\nx\r\n", false, false},
      {"-6 1 0 0 0 0 7 -1\r\nx\r\n", true, true},    {"-4 1 0 0 0 0 7 0 9\r\nx\r\n", true, true},
      {"-4 1 0 0 0 0 7 0 9\r\nx\r\n", false, false}, {"-6 1 0 0 0 0 7\r\nx\r\n", true, false},
      {"-4 1 0 0 0 0 7 0 z\r\nx\r\n", true, false},  {"-6 1 0 0 0 0 x 1\r\nx\r\n", true, false}};
  for (const auto& r : rows) {
    lmftest::TTestLMFRoot doc(&sheet);
    // The list is returned for whatever number is asked, so the record with "x" fails while its
    // list number is being read, not for want of a list.
    doc.Settings().OnLMFImageListNeeded = [&](const TLMTag&) { return list.get(); };
    if (r.convert) doc.LMFOptions = doc.LMFOptions + TLMFOptions{lmfoConvLargeImageIdxToZero};
    EXPECT_EQ(lmftest::ReadInto(doc, lmftest::Bytes(std::string("-8 1 3 1\r\n") + r.record)), r.ok)
        << r.record;
    if (!r.ok) continue;
    ASSERT_EQ(doc.GetItemCount(), 1) << r.record;
    auto* item = static_cast<TLMBulletItemInfo*>(doc.GetItem(0));
    // For a hotspot, true asks for the hot index, the one out of range in its records; for a
    // bullet it yields the single index it has. Both must have become 0.
    EXPECT_EQ(item->GetImageIndex(true), 0) << r.record;
    EXPECT_TRUE(doc.Warnings.Contains(lmfwConvLargeImageIdx)) << r.record;
  }
}

TEST(BulletItem, RtfPicturesOfListImages) {
  auto list = MakeList(2);
  const std::string dib = Written([&](TStream& s) {
    SaveImageListImageToRTF(s, list.get(), 1, TLMRTFOptions{lmrtfSaveBitmapDefault});
  });
  // A row of 16 pixels at 3 bytes each takes 48 bytes. The goal size is in twips: 16 pixels at 96
  // per inch, 15 twips each, make 240.
  EXPECT_EQ(dib.rfind("{\\pict\\dibitmap0\\wbmwidthbytes48\\picw16\\pich16\\picwgoal240"
                      "\\pichgoal240 28000000",
                      0),
            0u)
      << dib.substr(0, 120);
  EXPECT_EQ(dib.back(), '}');
  // Without the bitmap option the same kind of image is written as a metafile. The size check
  // below shows that data follows the header.
  const std::string wmf =
      Written([&](TStream& s) { SaveImageListImageToRTF(s, list.get(), 0, TLMRTFOptions{}); });
  EXPECT_EQ(wmf.rfind("{\\pict\\wmetafile1\\picw16\\pich16 ", 0), 0u) << wmf.substr(0, 80);
  EXPECT_GT(wmf.size(), 60u);
  // -1 and 2 are the nearest indices outside a list of two. Nothing at all is written for them,
  // not even an empty picture group.
  for (int32_t index : {-1, 2})
    EXPECT_EQ(Written([&](TStream& s) {
                SaveImageListImageToRTF(s, list.get(), index, TLMRTFOptions{});
              }),
              "")
        << index;
  EXPECT_EQ(Written([&](TStream& s) { SaveImageListImageToRTF(s, nullptr, 0, {}); }), "");

  // The item wraps it in a hidden group when hidden.
  TCountingRoot root;
  TLMBulletItemInfo bullet(&root, 0, list.get(), lmvaBaseline);
  bullet.Hidden = true;
  TLMRTFSavingData data;
  const std::string item =
      Written([&](TStream& s) { bullet.SaveRTF(s, &root, 0, 0, data, {}, false); });
  EXPECT_EQ(item.rfind("{\\v{\\pict", 0), 0u);
  // One brace closes the picture and the other the hidden group, so a reader returns to the state
  // it had before the item.
  EXPECT_EQ(item.substr(item.size() - 2), "}}");
}

TEST(BulletItem, HtmlSharesOneFilePerImageAndBackground) {
  auto list = MakeList(2);
  TCountingRoot root;
  TLMBulletItemInfo a(&root, 1, list.get(), lmvaBaseline);
  TLMBulletItemInfo b(&root, 1, list.get(), lmvaBaseline);
  TLMBulletItemInfo c(&root, 0, list.get(), lmvaBaseline);
  // The list remembers which pictures have been saved. It and the counter are shared by the calls
  // below, which together make up one export; a new list for each call would save the same image
  // again.
  TLMList bullets;
  int32_t no = 0;
  const auto html = [&](TLMBulletItemInfo& item, TLMSaveOptions options, bool css) {
    return Written([&](TStream& s) {
      item.SaveToHTML(s, &root, 0, {}, L"", L"img", no, clWhite, options, css, &bullets, nullptr);
    });
  };
  EXPECT_EQ(html(a, {}, false), "<img  hspace=1 vspace=1 src=\"pics/img1.png\">");
  // b is another item with the same list, image and background as a, so it gets a's file name and
  // Saved stays at 1.
  EXPECT_EQ(html(b, {}, false), "<img  hspace=1 vspace=1 src=\"pics/img1.png\">");
  EXPECT_EQ(root.Saved, 1);
  EXPECT_EQ(root.LastWidth, 16);
  html(c, {}, false);
  EXPECT_EQ(root.Saved, 2);
  // Another background is another file.
  b.BackgroundColor = clYellow;
  // Image, list and index are still those of a, but the new background brings a third file. The
  // picture is saved against its background, so a file made for white cannot serve yellow.
  html(b, {}, false);
  EXPECT_EQ(root.Saved, 3);
  EXPECT_EQ(bullets.Count(), 3);

  a.Alt = L"<x>";
  // With no spacing the hspace and vspace attributes disappear. The file is still img1, so neither
  // spacing nor alternative text takes part in choosing it.
  a.Spacing = 0;
  EXPECT_EQ(html(a, TLMSaveOptions{lmsoImageSizes, lmsoXHTML}, false),
            "<img width=\"16\" height=\"16\"  alt=\"&lt;x&gt;\" src=\"pics/img1.png\" />");
  // The item's own flag wins over the export option: width and height are left out although
  // lmsoImageSizes is on.
  a.NoHTMLImageSize = true;
  EXPECT_EQ(html(a, TLMSaveOptions{lmsoImageSizes}, false),
            "<img  alt=\"&lt;x&gt;\" src=\"pics/img1.png\">");
  // An image the list does not have writes nothing.
  TLMBulletItemInfo missing(&root, 5, list.get(), lmvaBaseline);
  EXPECT_EQ(html(missing, {}, false), "");
  // hspace and vspace are the padding and the outer spacing together in pixels: in twips,
  // 10 + 10 and 10 + 5 are one pixel each, where each length rounded on its own gives two.
  root.Style->Units = lmstuTwips;
  c.Spacing = 10;
  c.OuterHSpacing = 10;
  c.OuterVSpacing = 5;
  // At 15 twips to a pixel, 10 + 10 is 1.33 pixels and 10 + 5 exactly 1, so both attributes are 1.
  // The picture is still c's earlier file.
  EXPECT_EQ(html(c, {}, false), "<img  hspace=1 vspace=1 src=\"pics/img2.png\">");
}

TEST(BulletItem, DocxDrawingThroughTheExport) {
  auto list = MakeList(2);
  TCountingRoot root;
  // Alignment to the side makes the drawing a floating one, which is why wp:anchor is expected
  // below.
  TLMBulletItemInfo bullet(&root, 1, list.get(), lmvaRight);
  bullet.Alt = L"A&B";
  test::TRecordingDocXSavingData data;
  // The recording export keeps the image and supplies the relation id that the drawing refers to.
  const std::string x = Written([&](TStream& s) { bullet.SaveOOXML(s, &root, 0, &data, false); });
  EXPECT_EQ(data.DrawingIndex, 1);
  ASSERT_EQ(data.ImageListImages.size(), 1u);
  EXPECT_NE(x.find("r:embed=\"prId1\""), std::string::npos) << x;
  EXPECT_NE(x.find("<wp:anchor "), std::string::npos);
  EXPECT_NE(x.find("title=\"A&amp;B\""), std::string::npos) << x;
  EXPECT_NE(x.find("name=\"img1.png\""), std::string::npos);
  // 16 pixels at 96 per inch: 152400 EMU.
  EXPECT_NE(x.find("<wp:extent cx=\"152400\" cy=\"152400\"/>"), std::string::npos) << x;
  EXPECT_EQ(x.find("<a:ln"), std::string::npos);
  // No relation: an empty text run.
  TLMBulletItemInfo missing(&root, 9, list.get(), lmvaBaseline);
  // Index 9 is not in the list, so there is no image to relate to. An empty text element takes the
  // drawing's place.
  EXPECT_EQ(Written([&](TStream& s) { missing.SaveOOXML(s, &root, 0, &data, false); }), "<w:t/>");
  // The counter rises even when no drawing could be written, from 1 to 2 here.
  EXPECT_EQ(data.DrawingIndex, 2);
  // The base export keeps no package: no relation, and the counters still count.
  TLMDocXSavingData plain;
  // This is the same valid bullet that gave a drawing above. Only the saving object differs, so
  // the empty run comes from the export having no relation to offer.
  EXPECT_EQ(Written([&](TStream& s) { bullet.SaveOOXML(s, &root, 0, &plain, false); }), "<w:t/>");
  EXPECT_EQ(plain.DrawingIndex, 1);
  EXPECT_EQ(plain.GetCurCatalog().GetImages().Count(), 0);
}

}  // namespace
}  // namespace lectara
