// LMF round trips: each document is saved (as text and as binary), read back into an empty
// document and saved again, and the two saves must be the same bytes. Every item kind adds
// its documents to this table.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "document/CLMData.LayoutInfo.h"
#include "document/LMDocParams.h"
#include "document/LMFRoundTrip.h"
#include "document/LMFWriteSupport.h"
#include "document/LMFieldItems.h"
#include "document/LMItem.Break.h"
#include "document/LMItem.Bullet.h"
#include "document/LMItem.Control.h"
#include "document/LMItem.Picture.h"
#include "document/LMItem.Tab.h"
#include "document/LMMarkerItem.h"
#include "platform/ImgList.h"
#include "platform/StdCtrls.h"

using namespace std::string_literals;

namespace lectara::lmftest {
namespace {


// Hands back an owning pointer so that each caller decides what happens to the bitmap. The rows
// that add a picture call release() and pass the raw pointer to the document, while the image list
// below gets a reference to a temporary that dies at the end of its statement.
std::unique_ptr<TBitmap> Solid(int w, int h, TColor color) {
  auto bmp = std::make_unique<TBitmap>(w, h, TPixelFormat::pf24bit);
  bmp->GetCanvas().GetBrush().SetColor(color);
  bmp->GetCanvas().FillRect(TRect{0, 0, w, h});
  return bmp;
}

// The application's image list number 42, with three images.
TCustomImageList* RoundTripImages() {
  // Built on the first call and kept for the rest of the program, so the rows that add bullets and
  // the lookup callback in WithImageList hand out the same pointer.
  static const std::unique_ptr<TCustomImageList> list = [] {
    auto l = std::make_unique<TCustomImageList>(16, 16);
    l->Tag = 42;
    // The shift moves the set byte up by one for each image: 0x0000FF, 0x00FF00, 0xFF0000. The
    // image numbers used in the table must stay within 0 to 2.
    for (int i = 0; i < 3; ++i) l->Add(*Solid(16, 16, 0x0000FF << (8 * i)), nullptr);
    return l;
  }();
  return list.get();
}

// Passed as a Prepare step, so it runs on the source and the target alike. The text compared here
// must match the Tag set in RoundTripImages; a different tag gets a null list.
void WithImageList(TSide& side) {
  side.Doc.Settings().OnLMFImageListNeeded = [](const TLMTag& tag) {
    return tag == L"42" ? RoundTripImages() : nullptr;
  };
}

// The block's own paragraph number is set on the item, while the inner document gets two texts in
// styles 0 and 3. The sub-document is complete before release() gives the item to the document.
void AddBlockItem(TCustomLMData& doc, const std::wstring& innerText, int32_t para) {
  auto item = std::make_unique<TTestSavingBlockItem>(&doc);
  item->StyleNo = SavingBlockItemStyleNo;
  item->ParaNo = para;
  item->Sub = std::make_unique<TTestSubDoc>(&doc);
  item->Sub->AddNL(innerText, 0, 0);
  item->Sub->AddNL(L"second", 3, -1);
  doc.AddItemR("block", item.release());
}

// Two list styles, the second named with a double quote, each with a numbered and a bullet
// level.
void PrepareLists(TSide& s) {
  // Both sides get these lists because the marker rows ask for no style sections, so the target
  // has to know the list styles before it reads the markers.
  for (const wchar_t* name : {L"numbers", L"say \"hi\""}) {
    TLMListInfo* list = s.Sheet.GetListStyles().Add();
    list->SetStyleName(name);
    list->GetLevels().Add()->SetListType(lmlstDecimal);
    list->GetLevels().Add();
  }
}

// Shared by the two marker rows, which differ only in lmfoUseStyleNames. The middle marker differs
// from its neighbours in every argument after the document: 1, 1, 4, true against 0, 0, 0, false.
void BuildMarkers(TSide& s) {
  TCustomLMData& doc = s.Doc;
  doc.AddItem(L"", new TLMMarkerItemInfo(&doc, 0, 0, 0, false));
  doc.AddNL(L"first", 0, -1);
  auto* restarting = new TLMMarkerItemInfo(&doc, 1, 1, 4, true);
  restarting->NoHTMLImageSize = true;
  doc.AddItem(L"", restarting);
  doc.AddNL(L"second", 0, -1);
  doc.AddNL(L"line", 0, -1);
  // The last item at this point is "line", number 4 after two markers and two texts, so this has
  // to run before the next marker is added.
  doc.GetItem(doc.GetItemCount() - 1)->SetBR(true);
  doc.AddItem(L"", new TLMMarkerItemInfo(&doc, 0, 0, 0, false));
  doc.AddNL(L"third", 0, -1);
}

// These option sets must stay above the table: objects in one source file are initialized from top
// to bottom, and the rows copy them.
const TLMFOptions Sections{lmfoSaveTextStyles, lmfoSaveParaStyles, lmfoSaveDocProperties};
// Both flags are needed. The save flag makes RoundTripSave pass the layout record, and the load
// flag makes CheckRoundTrip pass the target's record to the reader. Without loading, the second
// save would write the target's untouched default record.
const TLMFOptions LayoutOptions{lmfoSaveLayout, lmfoLoadLayout};
const TLMFOptions ExtraOptions{lmfoSaveDocProperties, lmfoLoadDocProperties};

// Prepare runs on both sides and Build on the source only. Whatever the reader must find already
// in place, such as styles that are not in the file, belongs in Prepare; whatever the file itself
// must carry across belongs in Build.
const TRoundTrip RoundTrips[] = {
    {"title document",
     {},
     NoPreparation,
     [](TSide& s) {
       s.Doc.AddNL(L"Title", 1, 1);
       s.Doc.AddNL(L"Hello ", 0, 0);
       s.Doc.AddNL(L"world", 3, -1);
       s.Doc.AddNL(L"Second line", 0, 0);
       s.Doc.AddNL(L"Third", 0, 0);
     }},
    {"Unicode and ANSI styles",
     {},
     [](TSide& s) {
       // TSide starts with its styles non-Unicode, and this row saves no style sections, so the
       // switch has to be made on each side.
       s.Sheet.GetTextStyles().Items(1)->SetUnicode(true);
       s.Sheet.GetTextStyles().Items(3)->SetUnicode(true);
     },
     [](TSide& s) {
       s.Doc.AddNL(L"ansi", 0, 0);
       s.Doc.AddNL(L"\u4e2d\u6587 uni", 1, -1);
       s.Doc.AddNL(L"more", 3, 0);
       s.Doc.AddNL(L"and more", 3, 0);
       s.Doc.AddNL(L"line break", 0, 0);
       s.Doc.GetItem(4)->SetBR(true);
     }},
    {"checkpoints, hyperlinks and hints",
     {},
     NoPreparation,
     [](TSide& s) {
       s.Doc.AddNamedCheckpointExTag(L"top", true, L"t\"ag");
       s.Doc.AddNL(L"See ", 0, 0);
       s.Doc.AddNLTag(L"the site", 4, -1, L"https://example.com/");
       // Item 1 is the link, since the checkpoint added first attaches to the following text and
       // takes no item number. The hint holds a line break, the same characters that end a line of
       // the format.
       s.Doc.GetItem(1)->SetHint(L"Open\r\nsite");
       s.Doc.AddNL(L".", 0, -1);
       s.Doc.InsertCheckpoint(2, L"", L"dot", false);
     }},
    {"paragraph separator in Unicode text",
     {},
     [](TSide& s) { SetUnicodeStyles(s.Sheet, true); },
     [](TSide& s) {
       s.Doc.AddNL(L"a\u2029b", 0, 0);
       s.Doc.AddNL(L"c\u2029", 0, 0);
       s.Doc.AddNL(L"d", 0, 0);
     }},
    {"zero characters",
     {},
     NoPreparation,
     [](TSide& s) {
       // The s suffix keeps the zero, giving a string of length 3; converted from a plain literal
       // it would end after "a". The next item consists of a zero alone.
       s.Doc.AddNLR("a\0b"s, 0, 0);
       s.Doc.AddNLR("\0"s, 0, -1);
     }},
    {"pending checkpoint after text",
     {},
     NoPreparation,
     [](TSide& s) {
       s.Doc.AddNL(L"Hello", 0, 0);
       s.Doc.AddNamedCheckpointExTag(L"end", false, L"");
     }},
    {"pending checkpoint after a non-text item",
     {},
     NoPreparation,
     [](TSide& s) {
       s.Doc.AddNL(L"before", 0, 0);
       AddBlockItem(s.Doc, L"inner", 0);
       s.Doc.AddNamedCheckpointExTag(L"end", false, L"");
     }},
    {"sub-document block",
     {},
     NoPreparation,
     [](TSide& s) {
       AddBlockItem(s.Doc, L"cell", 1);
       s.Doc.AddNL(L"after", 0, -1);
     }},
    {"style sheet with all sections",
     Sections + TLMFOptions{lmfoLoadDocProperties},
     [](TSide& s) { s.Doc.UseTemplates = true; },
     [](TSide& s) {
       // Filled on the source only, so the target has to take the styles, properties and title
       // from the sections listed at the end of the row.
       s.Sheet.GetStyleTemplates().Add()->SetName(L"Body");
       s.Sheet.GetListStyles().Add()->GetLevels().Add();
       s.Sheet.GetTextStyles().Items(2)->SetStyleName(L"Sub \u00e9");
       s.Doc.DocProperties.Add(L"Author=Me");
       s.Doc.GetDocParameters(true)->SetTitle(L"A title");
       s.Doc.AddNL(L"styled", 2, 1);
     },
     {10, 1, 2, 4, 5, 7}},
    {"layout with aborted paragraphs",
     LayoutOptions,
     NoPreparation,
     [](TSide& s) {
       s.Layout.LeftMargin = 5;
       s.Layout.MaxTextWidth = 300;
       s.Layout.FirstParaAborted = 1;
       s.Layout.LastParaAborted = 1;
       s.Layout.FirstMarkerListNo = 2;
       s.Layout.FirstMarkerLevel = 1;
       s.Doc.AddNL(L"cut", 0, 0);
     },
     {3}},
    {"extra documents",
     ExtraOptions,
     [](TSide& s) { s.Doc.ExtraDocuments.AddObject(L"Notes", &s.Extra); },
     [](TSide& s) {
       // Prepare has registered an extra document under the same name on both sides, because the
       // reader passes over a section whose name it does not know. Only the source's copy gets
       // text.
       s.Extra.AddNL(L"note text", 0, 0);
       s.Doc.AddNL(L"main", 0, 0);
     },
     {7, 8}},
    {"the example document",
     {lmfoSavePicturesBody},
     NoPreparation,
     [](TSide& s) {
       TCustomLMData& doc = s.Doc;
       doc.AddNL(L"Logo:", 0, 0);
       doc.AddPictureEx("", Solid(1, 1, 0x0000FF).release(), -1, lmvaBaseline);
       doc.AddNamedCheckpointExTag(L"end", false, L"");
     }},
    {"tabs, pictures and hot pictures with their boxes",
     {lmfoSavePicturesBody, lmfoUseStyleNames},
     NoPreparation,
     [](TSide& s) {
       TCustomLMData& doc = s.Doc;
       doc.AddNL(L"a", 0, 0);
       doc.AddTab(1, -1);
       doc.AddTab(LMDefaultParaTextStyle, -1);
       doc.AddPictureExTag("pic", Solid(3, 2, 0x00FF00).release(), 0, lmvaRight, L"tag");
       // The cast is unchecked, so the picture must still be the last item here: number 3, after
       // the text and two tabs.
       auto* pic = static_cast<TLMGraphicItemInfo*>(doc.GetItem(doc.GetItemCount() - 1));
       pic->Spacing = 0;
       pic->BorderWidth = 2;
       pic->BorderColor = 0xFF;
       pic->ImageWidth = 30;
       pic->Alt = L"alt";
       pic->Hidden = true;
       doc.AddHotPicture("hot", Solid(2, 2, 0).release(), -1, lmvaAbsMiddle);
     }},
    {"list markers by number", {}, PrepareLists, BuildMarkers},
    {"list markers by quoted name", {lmfoUseStyleNames}, PrepareLists, BuildMarkers},
    {"embedded controls",
     {lmfoSaveControlsBody},
     NoPreparation,
     [](TSide& s) {
       TCustomLMData& doc = s.Doc;
       auto* button = new TButton();
       button->SetCaption(L"OK");
       doc.AddControlExTag("button", button, 0, lmvaMiddle, L"b");
       auto* memo = new TMemo();
       memo->GetLines().Add(L"line");
       doc.AddControlEx("memo", memo, -1, lmvaBaseline);
       // Item 1 is the memo, the button being item 0. These settings belong to the item that holds
       // the control, so they can be made only once AddControlEx has created it.
       static_cast<TLMControlItemInfo*>(doc.GetItem(1))->PercentWidth = 50;
       static_cast<TLMControlItemInfo*>(doc.GetItem(1))->FResizable = true;
       doc.AddNL(L"after", 0, -1);
     }},
    {"breaks, bullets, hotspots and page fields",
     {},
     WithImageList,
     [](TSide& s) {
       TCustomLMData& doc = s.Doc;
       doc.AddNL(L"a", 0, 0);
       doc.AddBreak();
       doc.AddBreakExTag(300, lmbsDashed, 0x00FF00, L"rule");
       // Item 2 is the dashed rule: the text is 0 and the plain break 1. Likewise the bullet below
       // is item 4, so adding an item earlier in this row shifts both casts.
       static_cast<TLMBreakItemInfo*>(doc.GetItem(2))->Hidden = true;
       doc.AddBreakEx(2, lmbs3d, clNone);
       doc.AddBulletExTag("b", 2, RoundTripImages(), 0, L"t");
       auto* bullet = static_cast<TLMBulletItemInfo*>(doc.GetItem(4));
       bullet->VAlign = lmvaAbsMiddle;
       bullet->Alt = L"alt \"text\"";
       bullet->NoHTMLImageSize = true;
       bullet->BorderWidth = 1;
       // The two hotspots cover a pair of different image numbers and a pair of equal ones.
       doc.AddHotspotEx("h", 1, 2, RoundTripImages(), -1);
       doc.AddHotspotEx("h", 1, 1, RoundTripImages(), -1);
       doc.AddItem(L"", new TLMPageNumberItemInfo(&doc, lmpntUpperRoman, 0));
       doc.AddItem(L"", new TLMPageNumberItemInfo(&doc));
       doc.AddItem(L"", new TLMPageCountItemInfo(&doc, 1));
       doc.GetItem(doc.GetItemCount() - 1)->SetSameAsPrev(true);
     }},
};

class LMFRoundTrip : public ::testing::TestWithParam<TRoundTrip> {
 protected:
  // Runs before each row, and the zero-character test calls the same function, so registration has
  // to stand being repeated within one program.
  void SetUp() override { RegisterWriteTestItems(); }
};

// A failed ASSERT in CheckRoundTrip returns from it, so a row that fails that way in text mode
// does not go on to binary.
TEST_P(LMFRoundTrip, SavedReadAndSavedAgainGivesTheSameBytes) { CheckRoundTrip(GetParam()); }

// A zero character in a string of a header line is written as "?", as in item text, so the
// file reads back whole. Each row puts one into one place and reads that place back.
struct TZeroCharPlace {
  const char* Name;
  // Must add exactly one item: the test adds "after" behind it and expects two items in the
  // target.
  void (*Build)(TSide& side);
  std::wstring (*ReadBack)(TSide& side);
  void (*PrepareTarget)(TSide& side) = NoPreparation;
};

const std::wstring ZeroChar = L"a\0b"s;

const TZeroCharPlace ZeroCharPlaces[] = {
    {"item tag", [](TSide& s) { s.Doc.AddNLTag(L"text", 0, 0, ZeroChar); },
     [](TSide& s) { return std::wstring(s.Doc.GetItem(0)->GetTag()); }},
    {"hint",
     [](TSide& s) {
       s.Doc.AddNL(L"text", 0, 0);
       s.Doc.GetItem(0)->SetHint(ZeroChar);
     },
     [](TSide& s) { return s.Doc.GetItem(0)->GetHint(); }},
    {"checkpoint name",
     [](TSide& s) {
       s.Doc.AddNamedCheckpointExTag(ZeroChar, false, L"t");
       s.Doc.AddNL(L"text", 0, 0);
     },
     [](TSide& s) {
       // A lost checkpoint gives "(none)", so the comparison fails with a readable value instead
       // of following a null pointer.
       const TLMCPInfo* cp = s.Doc.GetItem(0)->GetCheckpoint();
       return cp ? cp->Name : L"(none)";
     }},
    {"checkpoint tag",
     [](TSide& s) {
       s.Doc.AddNamedCheckpointExTag(L"n", false, ZeroChar);
       s.Doc.AddNL(L"text", 0, 0);
     },
     [](TSide& s) {
       const TLMCPInfo* cp = s.Doc.GetItem(0)->GetCheckpoint();
       return cp ? std::wstring(cp->Tag) : L"(none)";
     }},
    // The reader finds the style by the name written, which the target's style 1 carries.
    {"text style name",
     [](TSide& s) {
       s.Doc.LMFOptions.Include(lmfoUseStyleNames);
       s.Sheet.GetTextStyles().Items(1)->SetStyleName(ZeroChar);
       s.Doc.AddNL(L"text", 1, 0);
     },
     [](TSide& s) {
       // Goes through the item's style number, so the expected "a?b" comes back only if the reader
       // resolved the written name to the target's style 1.
       return s.Sheet.GetTextStyles().Items(s.Doc.GetItem(0)->StyleNo)->GetStyleName();
     },
     [](TSide& s) { s.Sheet.GetTextStyles().Items(1)->SetStyleName(L"a?b"); }},
};

TEST(LMFRoundTripZeroChars, HeaderStringsWithAZeroCharacterReadBack) {
  RegisterWriteTestItems();
  for (const TZeroCharPlace& place : ZeroCharPlaces) {
    for (const bool binary : {false, true}) {
      SCOPED_TRACE(std::string(place.Name) + (binary ? " binary" : " text"));
      TSide source, target;
      // Only the source is set to binary; the target reads both forms with the same options.
      if (binary) source.Doc.LMFOptions.Include(lmfoSaveBinary);
      place.Build(source);
      place.PrepareTarget(target);
      // This item shows that reading went on past the header string with the zero character.
      source.Doc.AddNL(L"after", 0, 0);
      const std::string saved = RoundTripSave(source);
      ASSERT_TRUE(ReadInto(target.Doc, Bytes(saved))) << Show(saved);
      // Stops the test before items 0 and 1 are accessed in a document that may lack them.
      ASSERT_EQ(target.Doc.GetItemCount(), 2) << Show(saved);
      EXPECT_EQ(target.Doc.GetItemTextW(1), L"after");
      EXPECT_EQ(place.ReadBack(target), L"a?b");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, LMFRoundTrip, ::testing::ValuesIn(RoundTrips),
                         [](const ::testing::TestParamInfo<TRoundTrip>& info) {
                           // GoogleTest needs these names to be unique, so two row names must not
                           // differ only in spaces or punctuation: "title document" becomes
                           // "titledocument".
                           return RoundTripTestName(info.param.Name);
                         });

}  // namespace
}  // namespace lectara::lmftest
