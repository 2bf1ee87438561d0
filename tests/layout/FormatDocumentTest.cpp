// A whole document of text, pictures, tabs, a list and breaks formatted on the installed fonts
// (GDI measuring) and compared with its expected dump; formatting passes, repeats and appends.
#include <gtest/gtest.h>

#include "FormatTestHelpers.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.Tabs.h"
#include "styles/LMUniscribe.h"
#include "styles/LMUniscribeGrIn.h"

using namespace lectara;
using namespace lectara::test;

namespace {

constexpr int32_t ListMarkerStyleNo = -11;

// The document on GDI with Liberation Sans text styles.
struct TRealFontDocument {
  TFormatData Data;
  TRealFontDocument() {
    Data.Style->SetGraphicInterface(std::make_unique<TLMWinGraphicInterface>());
    TFontInfos& styles = Data.Style->GetTextStyles();
    for (int i = 0; i < styles.Count(); ++i) styles.Items(i)->SetFontName(L"Liberation Sans");
    Data.Para(1)->SetAlignment(lmaJustify);
    Data.Para(1)->SetSpaceBefore(6);
    TLMTabInfo* stop = Data.Para(2)->GetTabs().Add();
    stop->SetPosition(150);
    stop->SetAlign(lmtaRight);
    TLMListLevel* level = Data.Style->GetListStyles().Add()->GetLevels().Add();
    level->SetMarkerIndent(8);
    level->SetLeftIndent(30);

    Data.AddText("Lectara lays documents out into lines of draw items.");
    Data.AddText("A justified paragraph wraps its words over several lines", 1);
    Data.AddText(" and ", -1, 1);
    Data.AddText("continues", -1, 2);
    Data.AddText(" after a picture", -1);
    AddBox(Data, 24, 18, false);
    Data.AddText("Price", 2);
    Data.AddTab(0, -1);
    Data.AddText("12.50", -1);
    TBoxItem* marker = AddBox(Data, 14, 10, true);
    marker->StyleNo = ListMarkerStyleNo;
    marker->Level = level;
    Data.AddText("a list item long enough to wrap onto a second line", -1);
    Data.AddBreak();
    Data.AddText("after the break", 0);
  }
};

TEST(FormatDocument, MixedDocumentOnInstalledFonts) {
  TRealFontDocument doc;
  doc.Data.FormatAt(220);
  ExpectDump(DumpFormat(*doc.Data.DrawItems), "document_mixed_liberation.txt");
  // Whatever the fonts, lines go down the page and stay inside the width.
  for (int i = 1; i < doc.Data.DrawItems->Count(); ++i) {
    const TLMDrawLineInfo* d = doc.Data.DrawItems->Get(i);
    EXPECT_LE(d->Left + d->Width, 220 + 1) << i;
    if (d->FromNewLine) {
      EXPECT_GT(d->Top, doc.Data.DrawItems->Get(i - 1)->Top) << i;
    }
  }
  const TLMDrawLineInfo* last = doc.Data.DrawItems->Get(doc.Data.DrawItems->Count() - 1);
  EXPECT_GE(doc.Data.DocumentHeight, last->Top + last->Height + 7);
}

TEST(FormatDocument, UniscribeFittingKeepsLinesInsideTheWidth) {
  if (!UniscribeLoaded()) GTEST_SKIP() << "no Uniscribe on this system";
  TRealFontDocument doc;
  doc.Data.Style->SetGraphicInterface(std::make_unique<TLMUniscribeGraphicInterface>());
  doc.Data.AddTextW(L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD mixed text", 0);
  doc.Data.FormatAt(160);
  ASSERT_GT(doc.Data.DrawItems->Count(), 10);
  for (int i = 0; i < doc.Data.DrawItems->Count(); ++i) {
    const TLMDrawLineInfo* d = doc.Data.DrawItems->Get(i);
    EXPECT_LE(d->Left + d->Width, 160 + 1) << i;
  }
}

TEST(FormatDocument, SecondPassGivesTheSameLines) {
  TRealFontDocument doc;
  doc.Data.FormatAt(180);
  const std::string first = DumpFormat(*doc.Data.DrawItems);
  const int32_t height = first.empty() ? 0 : doc.Data.DocumentHeight;
  doc.Data.FormatAt(180);
  EXPECT_EQ(DumpFormat(*doc.Data.DrawItems), first);
  EXPECT_EQ(doc.Data.DocumentHeight, height);
  EXPECT_EQ(doc.Data.LastAreaWidth, 180);
}

TEST(FormatDocument, AppendedItemsFormatOnlyTheTail) {
  TFormatData data;
  data.AddText("ab");
  data.FormatAt(100);
  const int32_t height = data.DocumentHeight;
  data.AddText("cd", 0);
  data.Options.Include(lmoScrollToEnd);
  EXPECT_TRUE(data.Format_(false, false, false, 0, &data.Bitmap.GetCanvas(), true, false, false,
                           false, false));
  ASSERT_EQ(data.DrawItems->Count(), 2);
  EXPECT_EQ(data.DrawItems->Get(1)->Top, data.DrawItems->Get(0)->Top + 16);
  EXPECT_EQ(data.DocumentHeight, height + 16);
  EXPECT_EQ(data.VOffs, data.DocumentHeight);
  // Nothing appended: nothing to do.
  EXPECT_FALSE(data.Format_(false, false, false, 0, &data.Bitmap.GetCanvas(), true, false, false,
                            false, false));
}

TEST(FormatDocument, WidthsFollowTheArea) {
  TFormatData data;
  data.AddText("abc def");
  data.MaxTextWidth = 30;
  data.FormatAt(50);
  EXPECT_EQ(data.DocumentWidth, 50);
  EXPECT_EQ(data.TextWidth, 30);
  data.Options.Include(lmoClientTextWidth);
  data.FormatAt(50);
  EXPECT_EQ(data.TextWidth, 50);
  // The lines wrap at the maximum text width, or at the area with the client's width.
  data.Options.Exclude(lmoClientTextWidth);
  data.MaxTextWidth = 40;
  data.FormatAt(90);
  EXPECT_EQ(data.DocumentWidth, 90);
  EXPECT_EQ(data.DrawItems->Count(), 2);
  data.Options.Include(lmoClientTextWidth);
  data.FormatAt(90);
  EXPECT_EQ(data.DrawItems->Count(), 1);
  // A picture wider than the area widens the document.
  AddBox(data, 80, 10, true);
  data.Options.Exclude(lmoClientTextWidth);
  data.MaxTextWidth = 0;
  data.FormatAt(50);
  EXPECT_EQ(data.DocumentWidth, 80);
  EXPECT_EQ(data.LastAreaWidth, 80);
  // Only hidden items: the two margins.
  TFormatData hidden;
  hidden.AddText("x", 0, AddHiddenTextStyle(*hidden.Style));
  hidden.FormatAt(50);
  EXPECT_EQ(hidden.DrawItems->Count(), 0);
  EXPECT_EQ(hidden.DocumentHeight, 5 + 7);
  EXPECT_EQ(hidden.GetItem(0)->DrawItemNo, -1);
}

TEST(FormatDocument, SADForFormattingUsesTheOverride) {
  TFormatData data;
  TLMScreenAndDevice sad;
  sad.LeftMargin = 3;
  data.GetSADForFormatting(data.Bitmap.GetCanvas(), sad);
  EXPECT_EQ(sad.ppixScreen, 96);
  EXPECT_EQ(sad.ppiyDevice, 96);
  EXPECT_EQ(sad.LeftMargin, 3);
}

TEST(FormatDocument, SubDocumentsMeasureOnTheirRootsFormattingCanvas) {
  struct TRoot : TFormatData {
    TBitmap FormatBitmap{8, 8, TPixelFormat::pf32bit};
    TCanvas* GetFormatCanvasEx(TCanvas*) override { return &FormatBitmap.GetCanvas(); }
  } root;
  struct TCell : TFormatData {
    TCustomLMData* Root = nullptr;
    TCustomLMData* GetRootData() override { return Root; }
  } cell;
  cell.Root = &root;
  EXPECT_EQ(cell.GetFormatCanvasEx(nullptr), &root.FormatBitmap.GetCanvas());
  EXPECT_EQ(cell.GetFormatCanvas(), &root.FormatBitmap.GetCanvas());
  TFormatData alone;
  EXPECT_EQ(alone.GetFormatCanvasEx(nullptr), nullptr);
  EXPECT_EQ(alone.GetFormatCanvas(), &alone.Bitmap.GetCanvas());
}

TEST(FormatDocument, EnlargingFormattingCanvasGivesTheSameLines) {
  // Text measured a hundred times larger and scaled back lays out as on the screen.
  struct TScaled : TFormatData {
    TBitmap FormatBitmap{8, 8, TPixelFormat::pf32bit};
    TCanvas* GetFormatCanvasEx(TCanvas*) override { return &FormatBitmap.GetCanvas(); }
  };
  for (bool fast : {false, true}) {
    TScaled data;
    if (fast) data.Options.Include(lmoFastFormatting);
    data.AddText("abc def ghi");
    data.AddText("jk", 0);
    data.FormatAt(55);
    SCOPED_TRACE(fast ? "fast cache" : "low-resource cache");
    ExpectDump(DumpFormat(*data.DrawItems), "text_wrap_normal.txt");
    EXPECT_EQ(data.DocumentHeight, 5 + 4 * 16 + 7);
    if (!fast) {
      EXPECT_GE(-data.FormatBitmap.GetCanvas().GetFont().GetHeight(), 100);
    }
  }
}

// A pass given a canvas other than the document's own (a printer's, a cell's owner's) is no
// enlarging formatting canvas: nothing is scaled back, the lines are those of the own canvas.
TEST(FormatDocument, APassOnAnotherCanvasMeasuresAsOnTheOwnCanvas) {
  TFormatData own;
  own.AddText("abc def ghi jkl");
  own.FormatAt(60);
  TFormatData other;
  other.AddText("abc def ghi jkl");
  other.Width = 60;
  TBitmap canvas{16, 16, TPixelFormat::pf32bit};
  EXPECT_TRUE(other.Format_(false, true, false, 0, &canvas.GetCanvas(), false, false, false, false,
                            false));
  EXPECT_EQ(DumpFormat(*other.DrawItems), DumpFormat(*own.DrawItems));
}

TEST(FormatDocument, ResizeWithTheSameTextWidthKeepsTheLines) {
  TFormatData data;
  data.Flags.Include(lmflRoot);
  data.MaxTextWidth = 30;
  data.AddText("abc def");
  data.FormatAt(50);
  const int32_t calls = data.AreaSizeCalls;
  TLMDrawLineInfo* first = data.DrawItems->Get(0);
  data.Width = 60;
  EXPECT_FALSE(data.Format_(true, false, false, 0, &data.Bitmap.GetCanvas(), false, false, false,
                            false, false));
  EXPECT_EQ(data.DrawItems->Get(0), first);  // not rebuilt
  EXPECT_EQ(data.AreaSizeCalls, calls + 1);  // the size still goes to the owner
  EXPECT_EQ(data.LastAreaWidth, 60);
}

TEST(FormatDocument, AnAreaThatChangesWhileTakingTheSizeIsFormattedOnceMore) {
  // The owner narrows the area the first time it takes a size, as a scroll bar appearing.
  struct TShrinking : TFormatData {
    bool Shrunk = false;
    void SetDocumentAreaSize(int32_t W, int32_t H, bool U) override {
      TFormatData::SetDocumentAreaSize(W, H, U);
      if (!Shrunk) {
        Shrunk = true;
        Width -= 20;
        // A pass asked for now is answered at once.
        EXPECT_FALSE(Format_(false, true, false, 0, nullptr, false, false, false, false, false));
      }
    }
  } data;
  data.AddText("abc def");
  data.FormatAt(80);
  EXPECT_EQ(data.AreaSizeCalls, 2);
  EXPECT_EQ(data.TextWidth, 60);
  EXPECT_EQ(data.DrawItems->Count(), 2);
  EXPECT_FALSE(data.State.Contains(lmstSkipFormatting));
}

}  // namespace
