// Pictures in DocX packages: picture bullets and image-list pictures stored as PNG once per
// package and related from every part that shows them, headers and footers with their own
// relationships, and a selection inside a table cell saved as that selection. The packages
// go to the consumer folder for tests/writers/check_docx.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/LMGrHandler.h"
#include "document/LMItem.Bullet.h"
#include "document/LMItem.Picture.h"
#include "document/LMMarkerItem.h"
#include "foundation/LMScopeExit.h"
#include "platform/ImgList.h"
#include "styles/LMStyle.ListStyles.h"
#include "tables/TableViewerHelpers.h"
#include "writers/DocXTestHelpers.h"
#include "writers/DocXViewerTest.h"
#include "writers/LMOOXMLWriter.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Image i of the list is a square of Colors[i] whose right half the mask leaves out.
std::unique_ptr<TCustomImageList> MakeImages(int Size = 16) {
  static const TColor colors[] = {clRed, clBlue};
  auto list = std::make_unique<TCustomImageList>(Size, Size);
  TBitmap mask(Size, Size, TPixelFormat::pf24bit);
  mask.GetCanvas().GetBrush().SetColor(clWhite);
  mask.GetCanvas().FillRect(TRect(0, 0, Size, Size));
  mask.GetCanvas().GetBrush().SetColor(clBlack);
  mask.GetCanvas().FillRect(TRect(0, 0, Size / 2, Size));
  for (TColor c : colors) {
    TBitmap image(Size, Size, TPixelFormat::pf24bit);
    image.GetCanvas().GetBrush().SetColor(c);
    image.GetCanvas().FillRect(TRect(0, 0, Size, Size));
    list->Add(image, &mask);
  }
  return list;
}

TBitmap* Bitmap(int w, int h) { return new TBitmap(w, h, TPixelFormat::pf24bit); }

std::vector<std::string> Media(const std::string& zip) {
  std::vector<std::string> media;
  for (const std::string& n : EntryNames(zip))
    if (n.rfind("word/media/", 0) == 0) media.push_back(n.substr(11));
  return media;
}

// A handler whose icon conversion fails: image-list pictures keep their icon form where the
// part allows it.
class TNoIconPngHandler : public TLMGraphicHandler {
 public:
  std::unique_ptr<TGraphic> IconToPng(TGraphic&) override { return nullptr; }
};

class DocXPictures : public DocXViewerTest {
 protected:
  // A one-level list whose level shows Graphic (owned by the level's picture) or image Index
  // of Images.
  void AddPictureList(TGraphic* Graphic, TCustomImageList* Images = nullptr, int Index = 0) {
    TLMListLevel* level = F.Style->GetListStyles().Add()->GetLevels().Add();
    level->SetLeftIndent(24);
    if (Graphic) {
      level->SetListType(lmlstPicture);
      TPicture picture;
      picture.SetGraphic(std::unique_ptr<TGraphic>(Graphic));
      level->SetPicture(&picture);
    } else {
      level->SetListType(lmlstImageList);
      level->SetImageList(Images);
      level->SetImageIndex(Index);
    }
  }
  void ListItem(int32_t List, const std::wstring& Text) {
    F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), List, 0, 1, false));
    F.Data().AddNL(Text, 0, -1);
  }
  std::unique_ptr<TCustomImageList> Images = MakeImages();
};

TEST_F(DocXPictures, PictureBulletsAndImageListPicturesAreStoredAsPngOnce) {
  TIcon* icon = new TIcon;
  ASSERT_TRUE(Images->GetIcon(0, *icon));
  AddPictureList(Bitmap(12, 10));
  AddPictureList(icon);
  AddPictureList(nullptr, Images.get(), 1);
  ListItem(0, L"bitmap bullet");
  ListItem(1, L"icon bullet");
  ListItem(2, L"list bullet");
  // The same image-list picture in the body, and a picture item.
  F.Data().AddNL(L"inline ", 0, 0);
  F.Data().AddBulletEx("", 1, Images.get(), -1);
  F.Data().AddPictureEx("", Bitmap(20, 15), -1, lmvaBaseline);
  const std::string zip = SaveDocX();
  WriteConsumerFixture("pictures.docx", zip);
  const std::vector<std::string> media = Media(zip);
  const std::vector<std::string> expected = {"img1.png", "img2.png", "bullet0_1.png", "img3.png"};
  EXPECT_EQ(media, expected);
  const std::vector<std::string> names = EntryNames(zip);
  EXPECT_NE(std::find(names.begin(), names.end(), "word/_rels/numbering.xml.rels"), names.end());
}

TEST_F(DocXPictures, WhenIconConversionFailsTheNumberingStillGetsAPngAndTheBodyAnIcon) {
  TNoIconPngHandler handler;
  TLMGraphicHandler* saved = GlobalGraphicHandler;
  GlobalGraphicHandler = &handler;
  TLMScopeExit restore([&] { GlobalGraphicHandler = saved; });
  AddPictureList(nullptr, Images.get(), 0);
  ListItem(0, L"list bullet");
  F.Data().AddBulletEx("", 0, Images.get(), 0);
  const std::string zip = SaveDocX();
  GlobalGraphicHandler = saved;
  WriteConsumerFixture("icons.docx", zip);
  // The numbering part never takes an icon: its picture is drawn and stored as PNG; the body
  // keeps the icon with its mask.
  const std::vector<std::string> expected = {"bullet0_0.png", "bullet1_0.ico"};
  EXPECT_EQ(Media(zip), expected);
}

TEST_F(DocXPictures, HeadersAndFootersRelateTheirOwnPictures) {
  AddRTFOption(lmrtfSaveHeaderFooter);
  TLumetra header(nullptr), footer(nullptr);
  for (TLumetra* v : {&header, &footer}) {
    v->SetStyle(F.Style);
    v->SetParentWindow(F.Host.Handle());
  }
  header.LMData->AddNL(L"Head ", 0, 0);
  header.LMData->AddPictureEx("", Bitmap(30, 20), -1, lmvaBaseline);
  header.LMData->AddBulletEx("", 0, Images.get(), -1);
  footer.LMData->AddNL(L"Foot ", 0, 0);
  footer.LMData->AddBulletEx("", 0, Images.get(), -1);
  F.Data().AddNL(L"Body ", 0, 0);
  F.Data().AddBulletEx("", 0, Images.get(), -1);
  F.V().GetRTFReadProperties().HeaderFooterLMData[0] = header.LMData.get();
  F.V().GetRTFReadProperties().HeaderFooterLMData[1] = footer.LMData.get();
  const std::string zip = SaveDocX();
  F.V().GetRTFReadProperties().HeaderFooterLMData = {};
  WriteConsumerFixture("headers.docx", zip);
  const std::vector<std::string> names = EntryNames(zip);
  const std::vector<std::string> expected = {
      // Each picture goes into the package when its part's writer stores it, before the part.
      "word/settings.xml",
      "word/media/img1.png",
      "word/media/bullet0_0.png",
      "word/header.xml",
      "word/_rels/header.xml.rels",
      "word/footer.xml",
      "word/_rels/footer.xml.rels",
      "word/document.xml",
      "word/fontTable.xml",
      "word/styles.xml",
      "word/_rels/document.xml.rels",
      "_rels/.rels",
      "[Content_Types].xml"};
  EXPECT_EQ(names, expected);
}

TEST_F(DocXPictures, ASelectionAfterARestartKeepsTheRestartsOwnNumbering) {
  TLMListLevel* level = F.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
  ListItem(0, L"one");
  F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 0, 0, 5, true));
  F.Data().AddNL(L"five", 0, -1);
  ListItem(0, L"six");
  TLMDocXSavingData saving;
  F.Data().MakeRTFTables(nullptr, saving.ListOverrideOffsetsList1.get(), false);
  F.Data().FillRTFTables(nullptr, saving.ListOverrideOffsetsList1.get());
  TMemoryStream numbering;
  SaveOOXMLListTable(F.Data(), numbering, saving, {});
  LayOutByHand(F.Data());
  F.Data().SetSelectionBounds(2, 0, 5, 4);
  TMemoryStream body;
  ASSERT_TRUE(F.Data().SaveOOXMLDocumentToStream(body, L"", true, true, false, false, clNone,
                                                 nullptr, &saving));
  const std::string xml = StreamText(body);
  EXPECT_EQ(xml.find("<w:t>one"), std::string::npos) << xml;
  // "five" takes the restart's instance 2 (start 5), "six" the list's plain instance 1.
  EXPECT_NE(xml.find("<w:numId w:val=\"2\"/></w:numPr></w:pPr><w:r><w:t>five"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r></w:r><w:r><w:t>six"),
            std::string::npos)
      << xml;
}

TEST_F(DocXPictures, TheSampleDocumentSavesAPackage) {
  std::ifstream in(std::string(LECTARA_TEST_DATA) + "/../../../samples/sample.lmf",
                   std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  ASSERT_FALSE(bytes.str().empty());
  TMemoryStream lmf;
  lmf.WriteBuffer(bytes.str().data(), int64_t(bytes.str().size()));
  lmf.SetPosition(0);
  ASSERT_TRUE(F.V().LoadLMFFromStream(lmf));
  WriteConsumerFixture("sample.docx", SaveDocX());
}

// A picture item of each kind with no data in its graphic (what the RTF reader makes of a
// picture group without data): each is stored as it is, an entry of no bytes (CRC 0, size 0),
// and the package is written (python-docx opens it in check_docx.py).
TEST_F(DocXPictures, EmptyPicturesOfEveryKindAreStored) {
  F.Data().AddNL(L"Empty pictures:", 0, 0);
  for (TLMGraphicType type : {lmgtBitmap, lmgtPNG, lmgtJPEG, lmgtMetafile})
    F.Data().AddPictureEx("", GlobalGraphicHandler->CreateGraphicByType(type).release(), -1,
                          lmvaBaseline);
  F.Data().AddNL(L"after", 0, 0);
  bool saved = false;
  const std::string zip = SaveDocX(false, &saved);
  ASSERT_TRUE(saved);
  WriteConsumerFixture("empty-pictures.docx", zip);
  std::vector<std::string> media;
  for (const std::string& e : EntryContents(zip))
    if (e.rfind("word/media/", 0) == 0) media.push_back(e.substr(11));
  const std::vector<std::string> expected = {"img1.bmp 0 0", "img2.png 0 0", "img3.jpg 0 0",
                                             "img4.emf 0 0"};
  EXPECT_EQ(media, expected);
}

// "before", a 2 x 2 table with "alpha word" and "word beta", "after"; the search chose the
// first cell's "word", so that cell is the one being edited.
struct TWordChosenInACell : tabletest::TViewerTable {
  TWordChosenInACell() : TViewerTable(2, 2) {
    Put(0, 1, L"alpha word");
    Put(1, 0, L"word beta");
    F.V().Format();
    EXPECT_TRUE(F.V().SearchText(L"word", TLMSearchOptions{lmsroDown}));
  }
};

TEST(DocXSelection, ASelectionInsideATableCellSavesThatSelection) {
  TWordChosenInACell t;
  ASSERT_EQ(t.F.Data().GetChosenLMData(), t.Cell(0, 1));
  TMemoryStream body;
  TLMDocXSavingData saving;
  ASSERT_TRUE(t.F.Data().SaveOOXMLDocumentToStream(body, L"", true, true, false, false, clNone,
                                                   nullptr, &saving));
  const std::string xml = StreamText(body);
  EXPECT_NE(xml.find("<w:t>word</w:t>"), std::string::npos) << xml;
  EXPECT_EQ(Occurrences(xml, "<w:p>"), 1u) << xml;
  for (const char* other : {"alpha", "beta", "before", "after"})
    EXPECT_EQ(xml.find(other), std::string::npos) << other;
  TMemoryStream package;
  ASSERT_TRUE(t.F.V().SaveDocXToStream(package, true));
  WriteConsumerFixture("cellselection.docx", StreamText(package));
  // The whole document is still the whole document.
  TMemoryStream whole;
  TLMDocXSavingData wholeSaving;
  ASSERT_TRUE(t.F.Data().SaveOOXMLDocumentToStream(whole, L"", false, true, false, false, clNone,
                                                   nullptr, &wholeSaving));
  EXPECT_NE(StreamText(whole).find("before"), std::string::npos);
}

// The same selection as RTF: a whole RTF document of the cell's selected text, in the main
// text (no cell of a table around it), ending with the paragraph mark, as the selection reaches
// the end of the cell.
TEST(RTFSelection, ASelectionInsideATableCellSavesThatSelection) {
  TWordChosenInACell t;
  ASSERT_EQ(t.F.Data().GetChosenLMData(), t.Cell(0, 1));
  TMemoryStream s;
  ASSERT_TRUE(t.F.V().SaveRTFToStream(s, true));
  const std::string rtf = StreamText(s);
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("\\itap0 "), std::string::npos) << rtf;
  EXPECT_EQ(rtf.substr(rtf.size() - std::min<size_t>(rtf.size(), 10)), " word\\par}") << rtf;
  for (const char* other : {"alpha", "beta", "before", "after", "\\cell", "\\intbl"})
    EXPECT_EQ(rtf.find(other), std::string::npos) << other;
  EXPECT_TRUE(BracesBalance(rtf));
}

}  // namespace

// A catalog counts as empty only while neither of its lists was asked for: one asked for and
// left empty still gets its part a relationships file.
TEST(DocXCatalogs, ACatalogAskedForIsNotEmptyWhateverItsListsHold) {
  TLMDocXSavingData data;
  EXPECT_EQ(data.PeekCatalog(lmdocxpFootnotes), nullptr);
  TLMDocXRelationCatalog& catalog = data.GetCatalogs(lmdocxpFootnotes);
  EXPECT_TRUE(catalog.IsEmpty());
  EXPECT_EQ(catalog.GetImages().Count(), 0);
  EXPECT_FALSE(catalog.IsEmpty());
  EXPECT_TRUE(data.GetCatalogs(lmdocxpEndnotes).IsEmpty());
  EXPECT_FALSE(data.GetCatalogs(lmdocxpHeader).GetHyperlinks().Count() != 0 ||
               data.GetCatalogs(lmdocxpHeader).IsEmpty());
}
