// Picture and hot-picture items: sizes, LMF records in the three modes with the invalid-picture
// fallback on saving and reading, extra lines, typed accessors, jumps, and damaged metafiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "CLMDataTestHelpers.h"
#include "common/EmfRecords.h"
#include "common/GdiObjects.h"
#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "document/CLMData.ThumbnailCache.h"
#include "document/LMFReadSupport.h"
#include "document/LMGrHandler.h"
#include "document/LMItem.Picture.h"
#include "document/LMPictureCheck.h"
#include "foundation/LMFMisc.Hex.h"
#include "platform/Graphics.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

using test::TStyledRoot;

// TColor keeps red in the low byte, so 0x0000FF is red. Saved, this bitmap is 14 bytes of file
// header, 40 of information header and one row padded to 4 bytes, 58 in all; the record tests rely
// on that size.
std::unique_ptr<TBitmap> RedPixel() {
  auto bmp = std::make_unique<TBitmap>(1, 1, TPixelFormat::pf24bit);
  bmp->GetCanvas().GetBrush().SetColor(0x0000FF);
  bmp->GetCanvas().FillRect(TRect{0, 0, 1, 1});
  return bmp;
}

using testing_bytes::Written;

// The saved bytes serve as the measure of equality: two graphics count as the same picture when
// these strings match.
std::string BmpBytes(TGraphic& g) {
  return Written([&](TStream& s) { g.SaveToStream(s); });
}

bool Read(TCustomLMData& doc, const std::string& bytes) {
  return lmftest::ReadInto(doc, lmftest::Bytes(bytes));
}

// The example document: "Logo:" in style 0, the picture on the same line, then "end" with the
// pending checkpoint.
class PictureLMF : public ::testing::Test {
 protected:
  // Paragraph number -1 puts the picture on the line that "Logo:" began, so it is item 1 and its
  // record starts with -1 in the paragraph field. The released bitmap belongs to the document from
  // here on, and the picture member only points into the document.
  PictureLMF() {
    root.Data.AddNL(L"Logo:", 0, 0);
    root.Data.AddPictureEx("", RedPixel().release(), -1, lmvaBaseline);
    picture = static_cast<TLMGraphicItemInfo*>(root.Data.GetItem(1));
  }
  // Writes the picture's record alone, without the document header, taking paragraph, text and
  // same-line state from the item as it is now. Changes a test makes to the item or to the options
  // must come before this call.
  std::string Record() {
    return Written([&](TStream& s) {
      picture->SaveLMF(s, &root.Data, 1, picture->ParaNo, root.Data.GetItemTextR(1), nullptr,
                       picture->GetSameAsPrev(), nullptr);
    });
  }
  void SetOptions(TLMFOptions options) { root.Data.Settings().LMFOptions = options; }
  // The record is put in as it stands. A hex body must bring its own final line end, whereas a
  // binary body ends with its last byte and the next record follows at once.
  std::string Document(const std::string& pictureRecord) {
    return "-8 1 3 1\r\n0 1 0 0 0 0\r\nLogo:\r\n" + pictureRecord + "-2 1 0 0 0 0 0 0\r\nend\r\n";
  }
  TStyledRoot root;
  TLMGraphicItemInfo* picture = nullptr;
};

TEST_F(PictureLMF, HexBodyRecordOfTheExample) {
  SetOptions({lmfoSavePicturesBody});
  const std::string bmp = BmpBytes(*picture->Image);
  ASSERT_EQ(bmp.size(), 58u);
  const std::string hex = BytesToHex(bmp);
  // The first two bytes are "BM", the next four the file size in little-endian order: 3A 00 00 00
  // is 58.
  EXPECT_EQ(hex.substr(0, 12), "424D3A000000");
  const std::string record = Record();
  // The second number counts the lines after the first: name, class and body make 3. The fifth
  // tells how the body is kept: 0 for hex, 1 for none, 2 for binary.
  EXPECT_EQ(record, "-3 3 -1 1 0 0 0\r\n\r\nTBitmap\r\n" + hex + "\r\n");
  TStyledRoot back;
  ASSERT_TRUE(Read(back.Data, Document(record)));
  ASSERT_EQ(back.Data.GetItemCount(), 2);
  auto* read = dynamic_cast<TLMGraphicItemInfo*>(back.Data.GetItem(1));
  ASSERT_TRUE(read && read->Image);
  EXPECT_TRUE(read->GetSameAsPrev());
  EXPECT_EQ(BmpBytes(*read->Image), bmp);
  EXPECT_NE(back.Data.GetLastCheckpoint(), nullptr);
}

TEST_F(PictureLMF, BinaryBodyRecordOfTheExample) {
  SetOptions({lmfoSavePicturesBody, lmfoSaveBinary});
  const std::string bmp = BmpBytes(*picture->Image);
  const std::string record = Record();
  // The body is preceded by its length as four little-endian bytes, 0x3A for 58. The explicit
  // count of 4 is needed because a string built from the literal alone would stop at the first
  // zero byte.
  EXPECT_EQ(record, "-3 3 -1 1 2 0 0\r\n\r\nTBitmap\r\n" + std::string("\x3A\0\0\0", 4) + bmp);
  TStyledRoot back;
  ASSERT_TRUE(Read(back.Data, Document(record)));
  ASSERT_EQ(back.Data.GetItemCount(), 2);
  auto* read = dynamic_cast<TLMGraphicItemInfo*>(back.Data.GetItem(1));
  ASSERT_TRUE(read && read->Image);
  EXPECT_EQ(BmpBytes(*read->Image), bmp);
}

TEST_F(PictureLMF, WithoutBodyTheApplicationIsAskedAfterTheLastLine) {
  SetOptions({});
  picture->Alt = L"logo";
  const std::string record = Record();
  // With no body there is no class line either, so the two lines counted are the empty name and
  // the alt line.
  EXPECT_EQ(record, "-3 2 -1 1 1 0 0\r\n\r\nalt=logo\r\n");
  TStyledRoot back;
  std::wstring askedName;
  std::wstring altWhenAsked;
  back.Data.Settings().OnLMFPictureNeeded = [&](const std::wstring& name, TCustomLMItemInfo* item,
                                                int32_t, int32_t, bool) {
    askedName = name;
    // The item's state is kept at the moment of the call. Finding the alt text there proves that
    // the extra lines were read before the application was asked.
    altWhenAsked = static_cast<TLMGraphicItemInfo*>(item)->Alt;
    return std::unique_ptr<TGraphic>(RedPixel());
  };
  ASSERT_TRUE(Read(back.Data, Document(record)));
  ASSERT_EQ(back.Data.GetItemCount(), 2);
  EXPECT_EQ(altWhenAsked, L"logo");
  EXPECT_NE(static_cast<TLMGraphicItemInfo*>(back.Data.GetItem(1))->Image, nullptr);
  // Nothing supplied: the item is not valid and is dropped.
  TStyledRoot none;
  ASSERT_TRUE(Read(none.Data, Document(record)));
  EXPECT_EQ(none.Data.GetItemCount(), 1);
}

TEST_F(PictureLMF, UnknownClassFailsUnlessIgnored) {
  const std::string record = "-3 3 -1 1 0 0 0\r\n\r\nTNoSuchGraphic\r\n00\r\n";
  for (bool ignore : {false, true}) {
    TStyledRoot back;
    back.Data.Settings().LMFOptions = ignore ? TLMFOptions{lmfoIgnoreUnknownPicFmt} : TLMFOptions{};
    // The expected result is the option itself: the same record ends the read without it and is
    // passed over with it. The warning is recorded in both cases.
    EXPECT_EQ(Read(back.Data, Document(record)), ignore);
    EXPECT_TRUE(back.Data.GetLMFWarnings().Contains(lmfwUnknownPicFmt));
    if (ignore) {
      EXPECT_EQ(back.Data.GetItemCount(), 1);  // the picture-less item is dropped
    }
  }
  // A control class named as a picture's class creates nothing.
  TStyledRoot back;
  back.Data.Settings().LMFOptions = {};
  EXPECT_FALSE(Read(back.Data, Document("-3 3 -1 1 0 0 0\r\n\r\nTButton\r\n00\r\n")));
}

TEST_F(PictureLMF, UnreadableBodyBecomesTheInvalidPictureAndBadHexFails) {
  TStyledRoot back;
  // These three bytes are proper hex but no complete bitmap, so only the content is bad and the
  // read goes on with the substitute. 42ZZ further down cannot be decoded at all, and that fails
  // the whole read.
  ASSERT_TRUE(Read(back.Data, Document("-3 3 -1 1 0 0 0\r\n\r\nTBitmap\r\n424D00\r\n")));
  EXPECT_TRUE(back.Data.GetLMFWarnings().Contains(lmfwInvalidPicture));
  ASSERT_EQ(back.Data.GetItemCount(), 2);
  TGraphic* read = static_cast<TLMGraphicItemInfo*>(back.Data.GetItem(1))->Image;
  TGraphic* invalid = back.Style->GetInvalidPicture().GetGraphic();
  ASSERT_TRUE(read && invalid);
  EXPECT_EQ(BmpBytes(*read), BmpBytes(*invalid));
  TStyledRoot bad;
  EXPECT_FALSE(Read(bad.Data, Document("-3 3 -1 1 0 0 0\r\n\r\nTBitmap\r\n42ZZ\r\n")));
}

// A bitmap that cannot save itself.
class TUnsaveableBitmap : public TBitmap {
 public:
  using TBitmap::TBitmap;
  // The exception comes from within the save, so the writer learns only at that point that it
  // needs the substitute.
  void SaveToStream(TStream&) override { throw Exception("cannot save"); }
};

TEST_F(PictureLMF, APictureThatCannotBeSavedIsSavedAsTheInvalidPicture) {
  SetOptions({lmfoSavePicturesBody});
  picture->SetImage(std::make_unique<TUnsaveableBitmap>(2, 2, TPixelFormat::pf24bit), &root.Data);
  TGraphic* invalid = root.Style->GetInvalidPicture().GetGraphic();
  ASSERT_NE(invalid, nullptr);
  // The class line and the body must both come from the substitute. Keeping the class of the
  // picture that failed would pair its name with another graphic's bytes.
  EXPECT_EQ(Record(), "-3 3 -1 1 0 0 0\r\n\r\n" + std::string(invalid->ClassName()) + "\r\n" +
                          BytesToHex(BmpBytes(*invalid)) + "\r\n");
  TStyledRoot back;
  EXPECT_TRUE(Read(back.Data, Document(Record())));
  EXPECT_EQ(back.Data.GetItemCount(), 2);
}

TEST_F(PictureLMF, TransparentBitmapInAutomaticModeWritesNoColour) {
  auto* bmp = static_cast<TBitmap*>(picture->Image);
  bmp->SetTransparent(true);
  TMemoryStream s;
  picture->SaveLMFExtraProperties(s);
  // The colour line appears only in fixed mode, and GetLMFExtraPropertyCount has to follow the
  // same condition: the record states how many lines follow, so a count that differs from the
  // lines written would put a reader out of step.
  EXPECT_EQ(Written([&](TStream& st) { picture->SaveLMFExtraProperties(st); }),
            "transparent=1\r\ntmode=0\r\n");
  EXPECT_EQ(picture->GetLMFExtraPropertyCount(), 2);
  bmp->SetTransparentMode(TTransparentMode::tmFixed);
  // The colour is written as a decimal number, so 0xFF becomes 255.
  bmp->SetTransparentColor(0xFF);
  EXPECT_EQ(Written([&](TStream& st) { picture->SaveLMFExtraProperties(st); }),
            "transparent=1\r\ntmode=1\r\ntcolor=255\r\n");
  EXPECT_EQ(picture->GetLMFExtraPropertyCount(), 3);
  // Transparency lines of other pictures are refused; an unknown mode is automatic.
  EXPECT_TRUE(picture->SetExtraIntProperty(lmepTransparentMode, 7));
  EXPECT_EQ(bmp->GetTransparentMode(), TTransparentMode::tmAuto);
}

TEST_F(PictureLMF, APictureReadFromAFileIsNeverShared) {
  const std::string hex = BytesToHex(BmpBytes(*RedPixel())) + "\r\n";
  // Both ways of getting a picture are tried with shared=1 in the file: a hex body, and no body
  // with the handler supplying one. The std::string around the second literal gives both list
  // elements the same type, which a braced list in a range loop needs.
  for (const std::string& record : {"-3 4 0 0 0 0 0\r\n\r\nTBitmap\r\nshared=1\r\n" + hex,
                                    std::string("-3 2 0 0 1 0 0\r\n\r\nshared=1\r\n")}) {
    TStyledRoot back;
    back.Data.Settings().OnLMFPictureNeeded = [](const std::wstring&, TCustomLMItemInfo*, int32_t,
                                                 int32_t, bool) {
      return std::unique_ptr<TGraphic>(RedPixel());
    };
    ASSERT_TRUE(Read(back.Data, "-8 1 3 1\r\n" + record));
    ASSERT_EQ(back.Data.GetItemCount(), 1);
    EXPECT_FALSE(static_cast<TLMGraphicItemInfo*>(back.Data.GetItem(0))->FShared);
  }
}

TEST_F(PictureLMF, AllExtraLinesReadBack) {
  picture->FResizable = false;
  picture->ImageWidth = 30;
  picture->ImageHeight = 20;
  picture->FMinHeightOnPage = 5;
  picture->NoHTMLImageSize = true;
  picture->Interval = 100;
  // The space in the name checks that the value is read to the end of its line and not only up to
  // the first blank.
  picture->ImageFileName = L"a b.png";
  picture->Alt = L"alt text";
  picture->VAlign = lmvaAbsMiddle;
  SetOptions({lmfoSavePicturesBody});
  TStyledRoot back;
  ASSERT_TRUE(Read(back.Data, Document(Record())));
  auto* read = static_cast<TLMGraphicItemInfo*>(back.Data.GetItem(1));
  EXPECT_FALSE(read->FResizable);
  EXPECT_EQ(read->ImageWidth, 30);
  EXPECT_EQ(read->ImageHeight, 20);
  EXPECT_EQ(read->FMinHeightOnPage, 5);
  EXPECT_TRUE(read->NoHTMLImageSize);
  EXPECT_EQ(read->Interval, 100);
  EXPECT_EQ(read->ImageFileName, L"a b.png");
  EXPECT_EQ(read->Alt, L"alt text");
  EXPECT_EQ(read->VAlign, lmvaAbsMiddle);
  // Equal counts show that reading neither lost a line nor set a further property that would be
  // written as one.
  EXPECT_EQ(read->GetLMFExtraPropertyCount(), picture->GetLMFExtraPropertyCount());
}

// ---- Sizes, accessors, jumps ----

TEST(PictureItem, DisplayWidthAndBorder) {
  TStyledRoot root;
  TLMGraphicItemInfo item(&root.Data, std::make_unique<TBitmap>(200, 100, TPixelFormat::pf24bit),
                          lmvaBaseline);
  EXPECT_EQ(item.GetImageWidth(root.Style.get()), 200);
  // The width includes the spacing on both sides: 200 + 2 * 1 is 202. Setting ImageWidth replaces
  // only the picture's part, giving 50 + 2, and leaves the height at 100 + 2.
  EXPECT_EQ(item.GetWidth(root.Style.get()), 202);
  item.ImageWidth = 50;
  EXPECT_EQ(item.GetImageWidth(root.Style.get()), 50);
  EXPECT_EQ(item.GetWidth(root.Style.get()), 52);
  EXPECT_EQ(item.GetHeight(root.Style.get()), 102);
  EXPECT_EQ(item.GetMinWidth(nullptr, nullptr, &root.Data), 52);
  EXPECT_TRUE(item.GetBoolValue(lmbpValid));
  EXPECT_TRUE(item.GetBoolValueEx(lmbpPrintToBMP, root.Style.get()));
  // Twice this spacing does not fit into 32 bits, so the sum has to stop at the largest value
  // instead of wrapping round.
  item.Spacing = 2147483647;
  EXPECT_EQ(item.GetWidth(root.Style.get()), 2147483647);  // saturated, never negative
}

// Lengths read from a file can be as large as the type allows. They are set here through the same
// line reader, in pixels and in twips, since the two units are converted differently before they
// are added up.
TEST(PictureItem, ExtremeLengthsFromExtraLinesNeverOverflow) {
  for (TLMStyleUnits units : {lmstuPixels, lmstuTwips}) {
    TStyledRoot root;
    root.Style->Units = units;
    TLMGraphicItemInfo item(&root.Data, RedPixel(), lmvaBaseline);
    for (const char* line :
         {"width=2147483647", "height=2147483647", "spacing=2147483647", "borderwidth=2147483647",
          "outerhspacing=2147483647", "outervspacing=2147483647"})
      item.ReadExtraPropertyLine(line, true);
    EXPECT_GT(item.GetWidth(root.Style.get()), 0);
    EXPECT_GT(item.GetHeight(root.Style.get()), 0);
    // The pair of 96 and 600 dots an inch brings a scaling step into lengths already at the limit.
    // A wrapped result would show as zero or negative.
    const TLMScreenAndDevice sad{96, 96, 600, 600, 0, 0};
    EXPECT_GT(item.GetWidthEx(root.Style.get(), &sad), 0);
    EXPECT_GT(item.GetHeightEx(root.Style.get(), &sad), 0);
  }
}

TEST(PictureItem, SetPictureInfoAnswersWhetherTheSizeMayHaveChanged) {
  TStyledRoot root;
  root.Data.AddPictureExTag("first", new TBitmap(4, 3, TPixelFormat::pf24bit), 0, lmvaBaseline,
                            L"t1");
  auto* same = new TBitmap(4, 3, TPixelFormat::pf24bit);
  // Size and alignment both stay as they were, so the answer is False although picture, name and
  // tag change. The document takes over the new bitmap, and the pointer is kept only to compare it
  // with what GetPictureInfo returns.
  EXPECT_FALSE(root.Data.SetPictureInfo(0, "second", same, lmvaBaseline, L"t2"));
  TLMAnsiString name;
  TGraphic* gr = nullptr;
  TLMVAlign align = lmvaRight;
  TLMTag tag;
  root.Data.GetPictureInfo(0, name, gr, align, tag);
  EXPECT_EQ(name, "second");
  EXPECT_EQ(gr, same);
  EXPECT_EQ(align, lmvaBaseline);
  EXPECT_EQ(tag, L"t2");
  // Still 4 by 3, but the alignment goes from baseline to middle, which is enough for True. In the
  // next call the alignment is already middle, and only the width, 5 instead of 4, decides.
  EXPECT_TRUE(
      root.Data.SetPictureInfo(0, "x", new TBitmap(4, 3, TPixelFormat::pf24bit), lmvaMiddle, L""));
  EXPECT_TRUE(
      root.Data.SetPictureInfo(0, "x", new TBitmap(5, 3, TPixelFormat::pf24bit), lmvaMiddle, L""));
  root.Data.AddNL(L"text", 0, 0);
  // Refused for another kind of item, the picture stays the caller's to free.
  struct TWatchedBitmap : TBitmap {
    explicit TWatchedBitmap(bool& freed) : TBitmap(1, 1), Freed(freed) {}
    ~TWatchedBitmap() override { Freed = true; }
    bool& Freed;
  };
  // Declared before the bitmap so that it outlives it: the bitmap's destructor writes through its
  // reference to this flag.
  bool freed = false;
  std::unique_ptr<TWatchedBitmap> refused = std::make_unique<TWatchedBitmap>(freed);
  test::ExpectLumetraError(
      [&] { root.Data.SetPictureInfo(1, "x", refused.get(), lmvaMiddle, L""); },
      L"Can't get or set this kind of information for this item");
  EXPECT_FALSE(freed);
  // Had the call freed the bitmap, the unique_ptr would free it a second time at the end of the
  // test. Letting go of it leaves just the failed expectation.
  if (freed) refused.release();
  root.Data.SetItemVAlign(0, lmvaLeft);
  EXPECT_EQ(root.Data.GetItemVAlign(0), lmvaLeft);
}

// A document that can carry out jumps: DoJump notes the number it is given, and the other
// overrides give neutral answers.
class TJumpRoot : public TLMRootLMData, public ILMItemFormattedData {
 public:
  std::vector<int32_t> Jumps;
  void DoJump(int32_t JumpNo) override { Jumps.push_back(JumpNo); }
  TCanvas* GetFormatCanvasEx(TCanvas* DefCanvas) override { return DefCanvas; }
  void SetCursor(TCursor) override {}
  void SetControlHint(const std::wstring&) override {}
  bool GetForceFieldHighlight() override { return false; }
  bool AllowAnimation() override { return true; }
  void DoCurrentTextStyleConversion(int32_t&, int32_t, int32_t, int32_t, bool) override {}
  TLMDrawLineInfoClass GetStandardDrawLineInfoClass(TCustomLMItemInfo*, TParaInfo*) override {
    return nullptr;
  }
};

TEST(PictureItem, HotPictureJumps) {
  TJumpRoot doc;
  // Jump numbers count from this value: an item with jump ID 3 is reported as 10 + 3 = 13.
  doc.FFirstJumpNo = 10;
  doc.AddHotPicture("hot", new TBitmap(2, 2), 0, lmvaBaseline);
  auto* hot = dynamic_cast<TLMHotGraphicItemInfo*>(doc.GetItem(0));
  ASSERT_NE(hot, nullptr);
  EXPECT_EQ(hot->StyleNo, -10);
  EXPECT_TRUE(hot->GetBoolValueEx(lmbpJump, nullptr));
  hot->SetJumpID(3);
  hot->Execute(&doc);
  EXPECT_EQ(doc.Jumps, std::vector<int32_t>{13});
  // No animator factory is installed: nothing animates.
  hot->UpdateAnimator(&doc);
  EXPECT_EQ(hot->FAnimator, nullptr);
}

TEST(PictureItem, AssignCopiesThePicture) {
  TStyledRoot root;
  TLMGraphicItemInfo a(&root.Data, RedPixel(), lmvaMiddle);
  a.Alt = L"x";
  a.ImageWidth = 7;
  // Transparency is a property of the graphic, kept in LMF as extra lines of its own, so the copy
  // is checked for it separately from the bitmap's bytes.
  a.Image->SetTransparent(true);
  TLMGraphicItemInfo b(&root.Data);
  b.Assign(&a);
  ASSERT_NE(b.Image, nullptr);
  // The copy must be a graphic of its own; with a shared pointer, changing or freeing the picture
  // of one item would affect the other.
  EXPECT_NE(b.Image, a.Image);
  EXPECT_TRUE(b.Image->GetTransparent());
  EXPECT_EQ(b.Alt, L"x");
  EXPECT_EQ(b.ImageWidth, 7);
  EXPECT_EQ(b.VAlign, lmvaMiddle);
  EXPECT_EQ(BmpBytes(*b.Image), BmpBytes(*a.Image));
}

TEST(PictureItem, PrintToBitmapSizesTheBackgroundToThePicture) {
  TStyledRoot root;
  TLMGraphicItemInfo item(&root.Data, RedPixel(), lmvaBaseline);
  TBitmap bkgnd(5, 5, TPixelFormat::pf24bit);
  // The bitmap passed in is resized to the picture without its spacing: 5 by 5 becomes 1 by 1, not
  // 3 by 3.
  EXPECT_TRUE(item.PrintToBitmap(&bkgnd, false, nullptr, nullptr, -1, lmcmColor));
  EXPECT_EQ(bkgnd.GetWidth(), 1);
  EXPECT_EQ(bkgnd.GetHeight(), 1);
}

TEST(PictureItem, OnlyPicturesAtTheirOwnHeightSplitOverPages) {
  TStyledRoot root;
  TLMGraphicItemInfo item(&root.Data, std::make_unique<TBitmap>(20, 100, TPixelFormat::pf24bit),
                          lmvaBaseline);
  // The class of the draw item tells the two cases apart: TLMMultiImagePrintInfo is made for a
  // picture that may be split, another kind otherwise.
  EXPECT_EQ(dynamic_cast<TLMMultiImagePrintInfo*>(
                item.CreatePrintingDrawItem(&root.Data, nullptr, nullptr).get()),
            nullptr);  // no minimum height: never split
  item.FMinHeightOnPage = 20;
  std::unique_ptr<TLMDrawLineInfo> dli = item.CreatePrintingDrawItem(&root.Data, nullptr, nullptr);
  auto* info = dynamic_cast<TLMMultiImagePrintInfo*>(dli.get());
  ASSERT_NE(info, nullptr);
  // Sizes include the spacing of 1 on each side: 20 + 2 and 100 + 2.
  EXPECT_EQ(info->Width, 22);
  EXPECT_EQ(info->Height, 102);
  item.ImageHeight = 50;  // a scaled picture is never split
  EXPECT_EQ(dynamic_cast<TLMMultiImagePrintInfo*>(
                item.CreatePrintingDrawItem(&root.Data, nullptr, nullptr).get()),
            nullptr);
}

// A thumbnail maker that makes plain bitmaps of the size asked, at most 40 pixels a side.
class TTestThumbnailMaker : public TLMThumbnailMaker {
 public:
  // Counts the calls to MakeThumbnail, which is how the test tells a new thumbnail from one that
  // was kept.
  int Made = 0;
  std::unique_ptr<TBitmap> MakeThumbnail(TGraphic&, int32_t Width, int32_t Height) override {
    ++Made;
    return std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  }
  void AdjustThumbnailSize(int32_t& Width, int32_t& Height) override {
    Width = std::min(Width, 40);
    Height = std::min(Height, 40);
  }
};

// Gives the items a thumbnail cache to register in. Cache is a member and so is destroyed before
// the base class part, which is why the test clears the document while the cache still exists.
class TCachedRoot : public TLMRootLMData {
 public:
  TLMThumbnailCache Cache;
  TLMThumbnailCache* GetThumbnailCache() override { return &Cache; }
};

TEST(PictureItem, ScreenPaintingMakesAThumbnailOnceAndCachesIt) {
  TTestThumbnailMaker maker;
  // The global points to a local object, so it has to be set back to null before the test ends; a
  // later test that paints would otherwise use a maker that is gone.
  GlobalThumbnailMaker = &maker;
  TLMStyle sheet(nullptr);
  TCachedRoot doc;
  doc.Settings().Style = &sheet;
  doc.AddPictureEx("p", new TBitmap(200, 100, TPixelFormat::pf24bit), 0, lmvaBaseline);
  auto* item = static_cast<TLMGraphicItemInfo*>(doc.GetItem(0));
  // The 200 by 100 picture is shown at a tenth of its size, which makes a thumbnail worth having.
  // The line info below adds the spacing: 22 by 12.
  item->ImageWidth = 20;
  item->ImageHeight = 10;
  TBitmap canvas(100, 100, TPixelFormat::pf24bit);
  TLMDrawLineInfo dli;
  dli.Width = 22;
  dli.Height = 12;
  const TLMItemDrawStates screen{TLMItemDrawState::lmidsUseWordPainters};
  item->Paint(0, 0, &canvas.GetCanvas(), screen, &dli, &doc, false);
  EXPECT_EQ(maker.Made, 1);
  EXPECT_TRUE(item->HasThumbnail());
  EXPECT_EQ(doc.Cache.IndexOf(item), 0);
  item->Paint(0, 0, &canvas.GetCanvas(), screen, &dli, &doc, false);
  EXPECT_EQ(maker.Made, 1);  // the thumbnail fits: kept
  // Printing never uses thumbnails; a new picture drops the thumbnail and its cache entry.
  item->Paint(0, 0, &canvas.GetCanvas(), {TLMItemDrawState::lmidsPrinting}, &dli, &doc, false);
  EXPECT_EQ(maker.Made, 1);
  // The document is passed along so that the item can reach the cache and take its entry out;
  // IndexOf then answers -1.
  item->SetImage(std::make_unique<TBitmap>(30, 30, TPixelFormat::pf24bit), &doc);
  EXPECT_FALSE(item->HasThumbnail());
  EXPECT_EQ(doc.Cache.IndexOf(item), -1);
  GlobalThumbnailMaker = nullptr;
  doc.Clear();
}

// ---- Damaged metafiles ----

std::string EmfBits(const std::function<void(TCanvas&)>& draw) {
  TMetafile mf;
  mf.SetSize(100, 100);
  {
    TMetafileCanvas canvas(mf, nullptr);
    draw(canvas);
  }
  // With no buffer the call answers the size in bytes; the second call fills a string of that
  // size.
  const UINT size = ::GetEnhMetaFileBits(mf.GetHandle(), 0, nullptr);
  std::string bits(size, '\0');
  ::GetEnhMetaFileBits(mf.GetHandle(), size, reinterpret_cast<BYTE*>(bits.data()));
  return bits;
}

bool IsPlayableEnhMetafileBits(const std::string& bits) {
  // The qualification is needed: this helper hides the function of the same name in the enclosing
  // namespace.
  return lectara::IsPlayableEnhMetafileBits(reinterpret_cast<const uint8_t*>(bits.data()),
                                            bits.size());
}

using test::FindEmfRecord;

TEST(MetafileCheck, RecordsWithExtremeValuesAreRefused) {
  const std::string good = EmfBits([](TCanvas& c) {
    c.Rectangle(10, 10, 50, 50);
    c.MoveTo(1, 1);
    c.LineTo(60, 70);
  });
  ASSERT_TRUE(IsPlayableEnhMetafileBits(good));
  const size_t rect = FindEmfRecord(good, EMR_RECTANGLE);
  ASSERT_NE(rect, std::string::npos);
  struct Damage {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // A record starts with its type, then its size at +4, and a rectangle's left edge follows at +8.
  // Sizes must be multiples of 4, so 26 is refused for its alignment alone. Offset 52 is the
  // record count in the metafile's header. One 32-bit value is overwritten at a time in a fresh
  // copy, so each refusal has a single cause.
  for (Damage d : {Damage{"extreme coordinate", rect + 8, 0x7FFFFFF0u},
                   Damage{"record size past the end", rect + 4, 0x7FFFFFF0u},
                   Damage{"record size not aligned", rect + 4, 26u},
                   Damage{"record size zero", rect + 4, 0u}, Damage{"record count", 52, 1000u}}) {
    std::string bad = good;
    std::memcpy(bad.data() + d.at, &d.value, 4);
    EXPECT_FALSE(IsPlayableEnhMetafileBits(bad)) << d.what;
  }
  // An end record without a palette is 20 bytes long, so this cuts off exactly the record that
  // closes the metafile.
  EXPECT_FALSE(IsPlayableEnhMetafileBits(good.substr(0, good.size() - 20)));
  EXPECT_FALSE(IsPlayableEnhMetafileBits(""));
  // A side may be 32767 but not 32768. 20000 by 20000 keeps within that and is still refused: its
  // 400 million pixels are too many, while 32767 by 2048 is about 67 million.
  EXPECT_TRUE(IsConvertibleSize(32767, 2048));
  EXPECT_FALSE(IsConvertibleSize(32768, 1));
  EXPECT_FALSE(IsConvertibleSize(20000, 20000));
}

TEST(MetafileCheck, ARefusedMetafileIsReadAsTheInvalidPicture) {
  std::string bits = EmfBits([](TCanvas& c) { c.Rectangle(10, 10, 50, 50); });
  const size_t rect = FindEmfRecord(bits, EMR_RECTANGLE);
  const uint32_t extreme = 0x40000000u;
  // Offset 16 is the rectangle's right edge. The rest of the metafile stays intact, so this
  // coordinate alone causes the refusal.
  std::memcpy(bits.data() + rect + 16, &extreme, 4);
  TStyledRoot back;
  ASSERT_TRUE(Read(back.Data,
                   "-8 1 3 1\r\n-3 3 0 0 0 0 0\r\n\r\nTMetafile\r\n" + BytesToHex(bits) + "\r\n"));
  EXPECT_TRUE(back.Data.GetLMFWarnings().Contains(lmfwInvalidPicture));
  ASSERT_EQ(back.Data.GetItemCount(), 1);
  TGraphic* read = static_cast<TLMGraphicItemInfo*>(back.Data.GetItem(0))->Image;
  ASSERT_NE(read, nullptr);
  // The item does have a picture, but of another class than the record names, so the metafile
  // itself was not kept.
  EXPECT_EQ(dynamic_cast<TMetafile*>(read), nullptr);
}

TEST(MetafileCheck, AMetafileStoppedWhilePlayingIsPaintedAsTheBadPicture) {
  TStyledRoot root;
  TPicture green;
  {
    auto bmp = std::make_unique<TBitmap>(4, 4, TPixelFormat::pf24bit);
    // A plain lime picture is easy to recognise in the painted result: its blue and red are 0,
    // where the white background has 255.
    bmp->GetCanvas().GetBrush().SetColor(clLime);
    bmp->GetCanvas().FillRect(Rect(0, 0, 4, 4));
    green.SetGraphic(std::move(bmp));
  }
  root.Style->SetInvalidPicture(&green);
  // Within bounds record by record, far beyond any device once mapped.
  auto mf = std::make_unique<TMetafile>();
  mf->SetSize(100, 100);
  {
    // One logical unit is mapped to 1 << 12 = 4096 device units, so the ellipse's modest 1000 ends
    // at 4096000. Only playing the records in order brings this out, as the mapping and the
    // ellipse are separate records.
    TMetafileCanvas canvas(*mf, nullptr);
    HDC dc = canvas.GetHandle();
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc, 1, 1, nullptr);
    ::SetViewportExtEx(dc, 1 << 12, 1 << 12, nullptr);
    ::Ellipse(dc, 0, 0, 1000, 1000);
  }
  root.Data.AddPictureEx("p", mf.release(), 0, lmvaBaseline);
  auto* item = static_cast<TLMGraphicItemInfo*>(root.Data.GetItem(0));
  item->ImageWidth = 40;
  item->ImageHeight = 40;
  TBitmap target(100, 100, TPixelFormat::pf24bit);
  target.GetCanvas().GetBrush().SetColor(clWhite);
  target.GetCanvas().FillRect(Rect(0, 0, 100, 100));
  TLMDrawLineInfo dli;
  dli.Width = 40;
  dli.Height = 40;
  item->Paint(0, 0, &target.GetCanvas(), {}, &dli, &root.Data, false);
  ::GdiFlush();
  // Three bytes a pixel, in the order blue, green, red, at x = 20 and y = 20, the middle of the 40
  // by 40 picture. GdiFlush comes first because GDI may hold back drawing that direct access to
  // the pixels would miss.
  const auto* p = static_cast<const uint8_t*>(target.GetScanLine(20)) + 3 * 20;
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 255);
  EXPECT_EQ(p[2], 0);
}

TEST(MetafileCheck, AWindowsMetafileLeavesNoGdiObjectPerRead) {
  // One picture whose records make a pen, a brush and a font, written as this system writes
  // Windows metafiles (the enhanced one carried in comments): reading, painting, printing and
  // saving the document again and again leaves GDI as it was.
  std::ifstream in(LECTARA_TEST_DATA "/wmf-pen-brush-font.lmf", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(file.empty());
  const auto round = [&] {
    TStyledRoot doc;
    // Without this option the save would leave out the body, and the metafile would not be written
    // at all.
    doc.Data.Settings().LMFOptions.Include(lmfoSavePicturesBody);
    ASSERT_TRUE(Read(doc.Data, file));
    ASSERT_EQ(doc.Data.GetItemCount(), 1);
    auto* item = static_cast<TLMGraphicItemInfo*>(doc.Data.GetItem(0));
    ASSERT_NE(dynamic_cast<TMetafile*>(item->Image), nullptr);
    EXPECT_TRUE(IsPlayableGraphic(*item->Image));
    TBitmap target(80, 40, TPixelFormat::pf24bit);
    TLMDrawLineInfo dli;
    dli.Width = item->GetWidth(doc.Style.get());
    dli.Height = item->GetHeight(doc.Style.get());
    item->Paint(0, 0, &target.GetCanvas(), {}, &dli, &doc.Data, false);
    item->Paint(0, 0, &target.GetCanvas(), {TLMItemDrawState::lmidsPrinting}, &dli, &doc.Data,
                false);
    // The bytes are thrown away; the save is done only for the GDI objects it may create.
    Written([&](TStream& s) {
      item->SaveLMF(s, &doc.Data, 0, 0, doc.Data.GetItemTextR(0), nullptr, false, nullptr);
    });
  };
  round();  // what a first read sets up once stays
  // Taken after a full round whose document is already destroyed. One object left behind per read
  // would make the count 5 higher after the loop.
  const size_t before = test::GdiObjectCount();
  for (int i = 0; i < 5; ++i) round();
  EXPECT_EQ(test::GdiObjectCount(), before);
}

// ---- Hostile records ----

struct TNothingEscapes {};

TEST(PictureHostile, MutatedPictureRecords) {
  const auto bmp = RedPixel();
  const std::string hex = BytesToHex(BmpBytes(*bmp));
  // Four lines follow the first: name, class, the width line and the binary body, which starts
  // with its length, 0x3A for 58.
  std::string binary = "-8 1 3 1\r\n-3 4 0 0 2 0 0\r\nname\r\nTBitmap\r\nwidth=5\r\n" +
                       std::string("\x3A\0\0\0", 4) + BmpBytes(*bmp);
  // Puts several kinds of record into one file: a text item, a picture with a tag and a hex body
  // on the same line, and a hot picture, style -10, without a body.
  const std::string text =
      "-8 1 3 1\r\n0 1 0 0 0 0\r\nx\r\n-3 5 -1 1 0 \"t\" 6\r\nn\r\nTBitmap\r\n"
      "spacing=3\r\nshared=1\r\n" +
      hex + "\r\n-10 2 0 0 1 0 0\r\nask\r\nalt=a\r\n";
  for (const std::string& valid : {text, binary}) {
    test::THostileReads<TNothingEscapes> reads("picture records");
    const lmftest::TBytes bytes = lmftest::Bytes(valid);
    // The undamaged file goes first, so that a fault in reading as such is not mistaken for the
    // effect of a mutation.
    reads.Run("the valid file", [&] {
      TStyledRoot doc;
      lmftest::ReadInto(doc.Data, bytes);
    });
    test::ForEachMutant(bytes, 3145, 600, [&](const std::string& how, const lmftest::TBytes& b) {
      // The document is created and destroyed within the run, so whatever the damage, the number
      // of live allocations must return to this value.
      const int64_t live = test::LiveAllocations;
      {
        // Limits allocation while a mutant is read, so that a damaged length cannot pass as a
        // request for a huge buffer. The block ends the limit before the result is checked.
        test::TAllocationCapScope cap(size_t{1} << 20);
        reads.Run(how, [&] {
          TStyledRoot doc;
          // With unknown classes ignored, a mutant with a damaged class name is read further
          // instead of being given up at that line.
          doc.Data.Settings().LMFOptions.Include(lmfoIgnoreUnknownPicFmt);
          lmftest::ReadInto(doc.Data, b);
        });
      }
      EXPECT_EQ(test::LiveAllocations - live, 0) << how;
    });
    EXPECT_EQ(reads.Failures(), 0);
  }
}

}  // namespace
}  // namespace lectara
