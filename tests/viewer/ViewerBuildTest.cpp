// Building and inspecting a document through the viewer: the short forms' paragraph styles,
// text added into 8-bit styles, raw item text, words under a point, coordinates, the pieces
// of a wrapped item, and the protection queries an editor asks before changing anything.
#include <gtest/gtest.h>

#include <string>

#include "ViewerTestHelpers.h"
#include "document/LMItem.NonText.h"
#include "document/LMItem.Picture.h"
#include "document/LMRootData.h"
#include "platform/StdCtrls.h"
#include "styles/LMStyle.ParaStyles.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Gives back a raw bitmap of W by H pixels. The tests never delete it: they pass it straight to
// AddPicture or AddPictureEx.
TBitmap* Picture(int W, int H) {
  auto* bmp = new TBitmap();
  bmp->SetSize(W, H);
  return bmp;
}

// Text style 1: 8-bit Cyrillic; 2: UTF-16.
struct TBuildFixture : TViewerFixture {
  static constexpr int32_t Cyrillic = 1, Unicode = 2;
  TBuildFixture() : TViewerFixture(300, 200) {
    // Styles are added until there are three, so the indices 0, 1 and 2 exist whatever the
    // fixture's style sheet began with. Style 0 is made 8-bit as well, which keeps plain text
    // added in it out of UTF-16 storage.
    TFontInfos& text = Style->GetTextStyles();
    while (text.Count() < 3) text.Add();
    text.Items(0)->SetUnicode(false);
    text.Items(Cyrillic)->SetUnicode(false);
    text.Items(Cyrillic)->SetCharset(RUSSIAN_CHARSET);
    text.Items(Unicode)->SetUnicode(true);
  }
  // Tells whether Action invalidated part of the window. Waiting messages are handled and the
  // window is validated first, so an update region found afterwards can come from nothing but
  // Action. A repaint that Action itself carried out at once would go unseen, because painting
  // empties the region.
  bool Repaints(const std::function<void()>& Action) {
    test::PumpMessages();
    ::ValidateRect(V().GetHandle(), nullptr);
    Action();
    return ::GetUpdateRect(V().GetHandle(), nullptr, FALSE) != 0;
  }
};

TEST(ViewerBuild, ShortFormsChooseTheirParagraphs) {
  TBuildFixture f;
  // The line break splits this call's text into two items, so the eight calls here make nine items
  // and the numbers after it are shifted by one: the centred line is item 2, the picture item 4.
  f.V().AddText(L"first\nsecond", 0);
  f.V().AddCenterLine(L"centred", 0);
  f.V().AddFromNewLine(L"plain", 0);
  f.V().AddPicture(Picture(8, 8));
  f.V().AddHotspot(3, nullptr, false);
  f.V().AddBullet(4, nullptr, true);
  auto* left = new TButton();
  f.V().AddControl(left, false);
  auto* centred = new TButton();
  f.V().AddControl(centred, true);
  struct Row {
    int32_t Para;
    bool ParaStart;
  };
  // One row for each item, in the order of the calls. Row 5 is the hotspot added with false: it
  // stays on the picture's line, so it starts no paragraph. The bullet added with true starts one
  // in style 0, and the two controls differ in style 0 against 1 by their last argument.
  const Row rows[] = {{0, false}, {0, true}, {1, true}, {0, true}, {1, true},
                      {1, false}, {0, true}, {0, true}, {1, true}};
  ASSERT_EQ(f.V().GetItemCount(), 9);
  for (int32_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // The first item of a document always starts its paragraph.
    if (i > 0) {
      EXPECT_EQ(f.V().IsParaStart(i), rows[i].ParaStart);
    }
    // An item that continues a paragraph is not asked for its style, so the 1 in row 5 is never
    // compared.
    if (rows[i].ParaStart || i == 0) {
      EXPECT_EQ(f.V().GetItemPara(i), rows[i].Para);
    }
  }
  TLMAnsiString name;
  int32_t image = -1, hot = -1;
  TCustomImageList* list = nullptr;
  TLMTag tag;
  f.V().GetHotspotInfo(5, name, image, hot, list, tag);
  EXPECT_EQ(image, 3);
  EXPECT_EQ(hot, 3);  // one image for both states
  // Nothing was laid out: the caller formats.
  EXPECT_EQ(f.Data().DrawItems->Count(), 0);
}

TEST(ViewerBuild, UnicodeTextIntoAnEightBitStyleIsStoredInItsCodePage) {
  TBuildFixture f;
  // Six letters go in as UTF-16 and must come out as six bytes, since the style's Russian charset
  // selects code page 1251.
  f.V().AddTextNLW(L"\x041F\x0440\x0438\x0432\x0435\x0442", TBuildFixture::Cyrillic, 0, 0, false);
  f.V().AddTextNLW(L"\x041F\x0440", TBuildFixture::Unicode, 0, 0, false);
  // The break makes items 2 and 3 out of this one call, which is why three calls give four items.
  f.V().AddTextNLW(L"\x0434\x0430\n\x043D\x0435\x0442", TBuildFixture::Cyrillic, 0, 0, true);
  ASSERT_EQ(f.V().GetItemCount(), 4);
  EXPECT_EQ(f.V().GetItemTextR(0), "\xCF\xF0\xE8\xE2\xE5\xF2");  // code page 1251
  // Two letters of two bytes, low byte first: U+041F is kept as 1F 04. The raw getter hands out
  // these bytes without converting them.
  EXPECT_EQ(f.V().GetItemTextR(1), std::string("\x1F\x04\x40\x04", 4));
  EXPECT_EQ(f.V().GetItemTextR(3), "\xED\xE5\xF2");
  // Reading the 8-bit item as wide text goes back through the same code page, so the first call's
  // letters return unchanged.
  EXPECT_EQ(f.V().GetItemTextW(0), L"\x041F\x0440\x0438\x0432\x0435\x0442");
  // One paragraph: the second line continues it.
  EXPECT_TRUE(f.V().IsParaStart(2));
  EXPECT_FALSE(f.V().IsParaStart(3));
}

TEST(ViewerBuild, RawItemTextIsKeptAsGiven) {
  TBuildFixture f;
  f.V().AddNL(L"ab", TBuildFixture::Unicode, 0);
  // Three bytes are no UTF-16 text; the viewer stores them all the same.
  f.V().SetItemTextR(0, "xyz");
  EXPECT_EQ(f.V().GetItemTextR(0), "xyz");
  // The document has a single item, so 5 is out of range and both calls throw. GetItemNo behaves
  // differently: for a null item it answers -1.
  EXPECT_THROW(f.V().SetItemTextR(5, "x"), Exception);
  EXPECT_THROW(f.V().GetItem(5), Exception);
  EXPECT_EQ(f.V().GetItemNo(f.V().GetItem(0)), 0);
  EXPECT_EQ(f.V().GetItemNo(nullptr), -1);
}

TEST(ViewerBuild, WordsUnderAPoint) {
  TBuildFixture f;
  f.V().AddNL(L"\x0434\x043E\x043C \x043A\x043E\x0442", TBuildFixture::Cyrillic, 0);
  f.V().AddPicture(Picture(40, 30));  // a picture has no word: its name, empty here
  f.V().Format();
  int32_t x = 0, top = 0, bottom = 0;
  // Offset 2 lies behind the first of the word's three letters, so x falls inside the word and not
  // on its edge. The coordinates are the document's and must be converted before a lookup that
  // takes client points; the 2 added to top moves the point off the line's upper edge.
  f.Data().GetCoordsOfDrawItem(0, 2, x, top, bottom);
  const TPoint word = f.V().DocumentToClient({x, top + 2});
  EXPECT_EQ(f.V().GetWordAtW(word.X, word.Y), L"\x0434\x043E\x043C");
  // The same word in the 8-bit form: three bytes of code page 1251.
  EXPECT_EQ(f.V().GetWordAtA(word.X, word.Y), "\xE4\xEE\xEC");
  TCustomLMFormattedData* data = nullptr;
  // Starts at -2, which is neither the expected 0 nor the usual -1 for none, so an output left
  // unwritten is noticed.
  int32_t itemNo = -2;
  std::wstring text;
  f.V().GetWordAt(word.X, word.Y, data, itemNo, text);
  EXPECT_EQ(data, &f.Data());
  EXPECT_EQ(itemNo, 0);
  EXPECT_EQ(text, L"\x0434\x043E\x043C");
  int32_t left = 0, picTop = 0;
  ASSERT_TRUE(f.V().GetItemClientCoords(1, left, picTop));
  // Five pixels in from the corner is well inside the 40 by 30 picture, so the empty answer comes
  // from the picture and not from a miss.
  EXPECT_EQ(f.V().GetWordAtW(left + 5, picTop + 5), L"");
  EXPECT_EQ(f.V().GetWordAt(290, 190), L"");  // below everything
}

TEST(ViewerBuild, ClientAndDocumentPointsRoundTrip) {
  TBuildFixture f;
  f.AddLines(80);
  f.V().Format();
  // Scrolls away from the top, so that the two coordinate systems differ. At offset 0 a conversion
  // that forgot the scroll position would pass as well.
  f.V().SetVScrollPos(7);
  const TPoint p{13, 21};
  const TPoint d = f.V().ClientToDocument(p);
  EXPECT_EQ(d.Y, 21 + f.Data().GetVOffs());
  EXPECT_EQ(f.V().DocumentToClient(d), p);
  TCustomLMFormattedData* data = nullptr;
  int32_t itemNo = -1, offs = 0;
  EXPECT_TRUE(f.V().GetItemAt(20, 10, data, itemNo, offs, true));
  // Line numbers count from 1 and item numbers from 0. The added lines are one item each and do
  // not wrap, so the two differ by exactly one.
  EXPECT_EQ(f.V().GetLineNo(itemNo, offs) - 1, itemNo);
  EXPECT_FALSE(f.V().GetItemAt(290, 190 + 100000, data, itemNo, offs, true));
}

TEST(ViewerBuild, PageBreaksRepaintOnlyWhenShown) {
  TBuildFixture f;
  f.AddLines(3);
  f.V().Format();
  TLMOptions o = f.V().GetOptions();
  o.Exclude(lmoShowPageBreaks);
  f.V().SetOptions(o);
  // The break is stored although nothing is redrawn, as the next check shows.
  EXPECT_FALSE(f.Repaints([&] { f.V().SetPageBreaksBeforeItems(1, true); }));
  EXPECT_TRUE(f.V().GetPageBreaksBeforeItems(1));
  f.V().SetOptions(o.Include(lmoShowPageBreaks));
  EXPECT_TRUE(f.Repaints([&] { f.V().SetPageBreaksBeforeItems(2, true); }));
  // The breaks set above belong to items and are not soft ones, so clearing the soft ones changes
  // nothing on the screen.
  EXPECT_FALSE(f.Repaints([&] { f.V().ClearSoftPageBreaks(); }));  // there were none
}

// Between adding and formatting, the document holds items that have no draw items yet. Painting,
// mouse moves and a click must manage with the older layout in that state.
TEST(ViewerBuild, PaintingAndMouseAfterUnformattedBuilding) {
  TBuildFixture f;
  f.AddLines(5);
  f.V().Format();
  const int32_t drawn = f.Data().DrawItems->Count();
  f.V().AddNL(L"added later", 0, 0);
  f.V().AddPicture(Picture(50, 50));
  f.V().AddBreak();
  EXPECT_EQ(f.Data().DrawItems->Count(), drawn);  // the old layout stays
  ::InvalidateRect(f.V().GetHandle(), nullptr, TRUE);
  ::UpdateWindow(f.V().GetHandle());
  // Moves the mouse down a diagonal in steps of 7, from (20, 0) to (216, 196), so it crosses the
  // formatted lines and the space below them.
  for (int y = 0; y < 200; y += 7)
    ::SendMessageW(f.V().GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(20 + y, y));
  ::SendMessageW(f.V().GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 150));
  ::SendMessageW(f.V().GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(40, 150));
  f.V().Format();
  EXPECT_GT(f.Data().DrawItems->Count(), drawn);
}

TEST(ViewerBuild, PiecesOfAWrappedItem) {
  TBuildFixture f;
  f.V().AddNL(L"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm", 0, 0);
  // The text is 59 characters long and cannot fit in a window 120 pixels wide, so one item is laid
  // out as several draw items.
  f.V().SetBounds(0, 0, 120, 200);
  f.V().Format();
  ASSERT_GT(f.Data().DrawItems->Count(), 1);
  const TLMDrawLineInfo* second = f.Data().DrawItems->Get(1);
  ASSERT_EQ(second->ItemNo, 0);
  const int32_t start = second->Offs;
  // GetItemPart turns an item number and an offset into the index of the piece within the item,
  // counted from 0. Offset 1 is the item's start and gives piece 0; one past the second piece's
  // start gives piece 1.
  EXPECT_EQ(f.V().LMData->GetItemPart(0, 1, false), 0);
  EXPECT_EQ(f.V().LMData->GetItemPart(0, start + 1, false), 1);
  // The second piece's first offset: the first piece without, the second with the option,
  // when no characters lie between them.
  const int32_t firstLen = f.Data().DrawItems->Get(0)->Length;
  if (f.Data().DrawItems->Get(0)->Offs + firstLen == start) {
    EXPECT_EQ(f.V().LMData->GetItemPart(0, start, false), 0);
    EXPECT_EQ(f.V().LMData->GetItemPart(0, start, true), 1);
  }
  // The document's one item is number 0, so -1 and 1 are both outside and give -1.
  EXPECT_EQ(f.V().LMData->GetItemPart(-1, 1, false), -1);
  EXPECT_EQ(f.V().LMData->GetItemPart(1, 1, false), -1);
}

TEST(ViewerBuild, ProtectionQueries) {
  TBuildFixture f;
  TFontInfos& text = f.Style->GetTextStyles();
  // 3 sticking, 4 sticking2, 5 to the top and bottom, 6 modify-protected.
  while (text.Count() < 7) text.Add();
  text.Items(3)->SetProtection(TLMProtectOptions{lmprSticking});
  text.Items(4)->SetProtection(TLMProtectOptions{lmprSticking2});
  text.Items(5)->SetProtection(TLMProtectOptions{lmprStickToTop, lmprStickToBottom});
  text.Items(6)->SetProtection(TLMProtectOptions{lmprModifyProtect});
  // The number 2 relies on the fixture's style sheet bringing exactly two paragraph styles; item 5
  // below uses it by that number.
  TParaInfo* readOnly = f.Style->GetParaStyles().Add();  // paragraph style 2
  readOnly->SetOptions(TLMParaOptions{lmpaoReadOnly});
  TCustomLMFormattedData& d = *f.V().LMData;
  // Paragraph -1 continues the current paragraph, another value starts a new one. Items 0 to 3
  // therefore share a paragraph, 4 and 5 have their own, and 7 follows the picture on its line.
  // The tables below depend on this order.
  f.V().AddNL(L"top", 5, 0);                                  // 0
  f.V().AddNL(L"a", 3, -1);                                   // 1
  f.V().AddNL(L"b", 3, -1);                                   // 2
  f.V().AddNL(L"c", 4, -1);                                   // 3
  f.V().AddNL(L"kept", 6, 0);                                 // 4
  f.V().AddNL(L"locked", 0, 2);                               // 5
  f.V().AddPictureEx("pic", Picture(8, 8), 0, lmvaBaseline);  // 6
  f.V().AddNL(L"end", 5, -1);                                 // 7
  // The picture has no text style to carry protection, so the flag is set on the item itself.
  static_cast<TLMNonTextItemInfo*>(f.V().GetItem(6))->DeleteProtect = true;
  struct StickRow {
    int32_t First;
    bool Sticks;
  };
  // First names the item before the gap, so -1 is the place before item 0 and 7 the place after
  // the last item. Items 1 and 2 stick because both have style 3; 2 and 3 do not, as lmprSticking
  // and lmprSticking2 do not bind to each other. Past the end the answer is false.
  const StickRow sticks[] = {{-1, true}, {0, false}, {1, true}, {2, false},
                             {3, false}, {6, false}, {7, true}, {8, false}};
  for (const StickRow& r : sticks) EXPECT_EQ(d.IsSticking(r.First, true), r.Sticks) << r.First;
  EXPECT_TRUE(d.IsProtected(6, lmprDeleteProtect));
  EXPECT_FALSE(d.IsProtected(6, lmprModifyProtect));
  EXPECT_TRUE(d.IsProtected(4, lmprModifyProtect));
  EXPECT_FALSE(d.IsProtected(4, lmprDeleteProtect));
  EXPECT_TRUE(d.IsItemParaProtected(5));
  EXPECT_FALSE(d.IsItemParaProtected(4));
  // This takes the number of a paragraph style, while IsItemParaProtected above takes an item
  // number.
  EXPECT_TRUE(d.IsParaProtected(2, lmpaoReadOnly));
  struct InsertRow {
    int32_t ItemNo, Offs;
    bool Allowed;
  };
  // Offset 1 is before an item's first character, and its length plus 1 is after the last. {1, 2}
  // and {2, 1} are the same gap seen from either side, so both are refused. {4, 2} is inside
  // modify-protected text, but {4, 1} is in front of it and allowed. {9, 1} names no item and is
  // refused without an exception.
  const InsertRow inserts[] = {{0, 1, false},  // before the first item: it sticks to the top
                               {0, 2, true},  {1, 2, false}, {2, 1, false}, {3, 1, true},
                               {4, 2, false}, {4, 1, true},  {5, 2, false},  // read-only paragraph
                               {7, 4, false},  // after the last item: it sticks to the bottom
                               {7, 2, true},  {9, 1, false}};
  for (const InsertRow& r : inserts)
    EXPECT_EQ(d.CanInsertHere(r.ItemNo, r.Offs), r.Allowed) << r.ItemNo << "," << r.Offs;
}

TEST(ViewerBuild, ReaderSettingsGoAwayAndComeBackNew) {
  TBuildFixture f;
  // Asking for the properties creates the reader if there is none. Setting null drops it, so the
  // later read makes a new one with SkipHiddenText back at true.
  f.V().GetRTFReadProperties().SkipHiddenText = false;
  EXPECT_TRUE(f.V().RTFReaderAssigned());
  f.V().SetRTFReadProperties(nullptr);
  EXPECT_FALSE(f.V().RTFReaderAssigned());
  EXPECT_TRUE(f.V().GetRTFReadProperties().SkipHiddenText);
  // The default delimiters do not count as stored; a set of one's own does.
  EXPECT_FALSE(f.V().IsDelimitersStored());
  f.V().SetDelimiters(L" ");
  EXPECT_TRUE(f.V().IsDelimitersStored());
}

}  // namespace
