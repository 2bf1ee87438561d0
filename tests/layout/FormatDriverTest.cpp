// The formatting driver around the line breaker: resizing without rebuilding, the view kept
// by item, the one nested repeat, the exception path, one draw item's width, hiding and the
// formatting stream.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "DrawItemTestHelpers.h"
#include "FormatTestHelpers.h"
#include "common/RecordingPageLayoutHook.h"
#include "document/LMItem.Break.h"
#include "platform/Classes.h"

using namespace lectara;
using namespace lectara::test;

namespace {

struct TDriverData : TFormatData {
  using TFormatData::TFormatData;
  int AfterFormattingCalls = 0;
  int Shrink = 0;  // the area narrows by this much each time the size is handed on
  void AfterFormatting() override { ++AfterFormattingCalls; }
  void SetDocumentAreaSize(int32_t W, int32_t H, bool U) override {
    TFormatData::SetDocumentAreaSize(W, H, U);
    Width -= Shrink;
  }
  bool Resize(int32_t W) {
    Width = W;
    return Format_(true, false, false, 0, nullptr, false, false, false, false, false);
  }
};

// Ten paragraphs "abcd efgh" of 16-pixel lines.
void FillParagraphs(TFormatData& data, int n = 10) {
  for (int i = 0; i < n; ++i) data.AddText("abcd efgh", 0);
}

TEST(FormatDriver, AResizeKeepingTheTextWidthRebuildsNothingButHandsTheSizeOn) {
  TDriverData data(200);
  data.Flags.Include(lmflRoot);  // a sub-document would also rebuild for its document width
  data.MaxTextWidth = 60;
  FillParagraphs(data);
  data.FormatAt(200);
  const std::string before = DumpFormat(*data.DrawItems);
  TLMDrawLineInfo* first = data.DrawItems->Get(0);
  data.VOffs = 37;
  const int calls = data.AreaSizeCalls;
  EXPECT_FALSE(data.Resize(180));
  EXPECT_EQ(data.DrawItems->Get(0), first);  // the same draw items
  EXPECT_EQ(DumpFormat(*data.DrawItems), before);
  EXPECT_EQ(data.AreaSizeCalls, calls + 1);
  EXPECT_EQ(data.VOffs, 37);
}

TEST(FormatDriver, ARebuildingResizeKeepsTheTopItemAndTheSelection) {
  TDriverData data(200);
  FillParagraphs(data);
  data.FormatAt(200);  // one line a paragraph
  data.VOffs = data.DrawItems->Get(data.GetItem(4)->DrawItemNo)->Top + 3;
  // The item kept is the one painting would start from (two lines above the window's top).
  const int32_t kept = data.DrawItems->Get(data.GetDrawItemNo(data.VOffs, 1))->ItemNo;
  const int32_t oldTop = data.DrawItems->Get(data.GetItem(kept)->DrawItemNo)->Top;
  const int32_t distance = data.VOffs - oldTop;
  data.SetSelectionBounds(6, 2, 7, 9);
  EXPECT_TRUE(data.Resize(50));  // two lines a paragraph
  const int32_t newTop = data.DrawItems->Get(data.GetItem(kept)->DrawItemNo)->Top;
  EXPECT_NE(newTop, oldTop);
  EXPECT_EQ(data.VOffs, newTop + distance);
  int32_t sItem, sOffs, eItem, eOffs;
  data.GetSelectionBounds(sItem, sOffs, eItem, eOffs, false);
  EXPECT_EQ((std::vector<int32_t>{sItem, sOffs, eItem, eOffs}), (std::vector<int32_t>{6, 2, 7, 9}));
}

TEST(FormatDriver, OneNestedRepeatWhenTheAreaChangesNeverTwo) {
  TDriverData data(200);
  FillParagraphs(data, 3);
  data.Shrink = 17;  // a scroll bar appears each time
  data.FormatAt(200);
  EXPECT_EQ(data.AreaSizeCalls, 2);
  EXPECT_EQ(data.TextWidth, 200 - 17);
  EXPECT_EQ(data.AfterFormattingCalls, 1);
  EXPECT_FALSE(data.State.Contains(lmstFormatting));
  EXPECT_FALSE(data.State.Contains(lmstSkipFormatting));
}

// A page-layout component showing a control's document hears of every pass that starts, whole
// or of some paragraphs, once per pass (a nested repeat included); documents that are no
// control's root tell it nothing.
TEST(FormatDriver, APageLayoutComponentIsToldOfEachPassOfTheRootDocument) {
  struct THookedData : TDriverData {
    using TDriverData::TDriverData;
    ILMMagnaraInterface* GetMagnaraInterface() override { return &Hook; }
    TRecordingPageLayoutHook Hook;
  };
  struct TCase {
    const char* Name;
    bool Root;
    bool Partial;
    int32_t Shrink;
    size_t Told;
  };
  const TCase cases[] = {
      {"a whole pass of the root", true, false, 0, 1},
      {"a whole pass repeated once for a new width", true, false, 17, 1},
      {"some paragraphs of the root laid out again", true, true, 0, 1},
      {"a whole pass of a document that is no root", false, false, 0, 0},
      {"some paragraphs of a document that is no root", false, true, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THookedData data(200);
    if (c.Root) data.Flags.Include(lmflRoot);
    FillParagraphs(data, 3);
    if (c.Partial) {
      data.FormatAt(200);
      data.Hook.Formatted.clear();
      data.FormatParas(1, 1, 0);
    } else {
      data.Shrink = c.Shrink;
      data.FormatAt(200);
    }
    ASSERT_EQ(data.Hook.Formatted.size(), c.Told);
    if (c.Told > 0) {
      EXPECT_EQ(data.Hook.Formatted[0], &data);
    }
  }
}

// A first pass that passes the height where the area would narrow stops there; the repeat
// lays out the whole document, also when the area keeps its size after all.
TEST(FormatDriver, APassStoppedAtTheAreaChangingHeightIsCompletedByItsRepeat) {
  struct TStoppingData : TDriverData {
    using TDriverData::TDriverData;
    int32_t ChangingHeight = -1;
    int32_t GetHeightChangingAreaSize() override { return ChangingHeight; }
  };
  struct TCase {
    int32_t ChangingHeight;
    int32_t Shrink;
    int32_t FinalWidth;
    int32_t AreaSizeCalls;
  };
  const TCase cases[] = {
      {20, 17, 200 - 17, 2},    // stops after two lines; the scroll bar narrows the area
      {20, 0, 200, 2},          // stops, yet the area keeps its width: repeated all the same
      {0, 17, 200 - 17, 2},     // stops after the first line
      {5000, 17, 200 - 17, 2},  // never reached: the usual repeat
      {5000, 0, 200, 1},        // never reached, nothing changes: one pass
  };
  const auto fill = [](TFormatData& data) {
    for (int i = 0; i < 12; ++i) {
      data.AddText("abcd efgh ijkl mnop", 0);
      data.AddText(" link", 0, 2);
    }
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "changing height " << c.ChangingHeight << ", shrink " << c.Shrink);
    TStoppingData data(200);
    fill(data);
    data.ChangingHeight = c.ChangingHeight;
    data.Shrink = c.Shrink;
    data.FormatAt(200);
    TDriverData reference(c.FinalWidth);
    fill(reference);
    reference.FormatAt(c.FinalWidth);
    EXPECT_EQ(data.TextWidth, c.FinalWidth);
    EXPECT_EQ(DumpFormat(*data.DrawItems), DumpFormat(*reference.DrawItems));
    EXPECT_EQ(data.DocumentHeight, reference.DocumentHeight);
    EXPECT_EQ(data.LastAreaHeight, reference.LastAreaHeight);
    EXPECT_EQ(data.AreaSizeCalls, c.AreaSizeCalls);
    EXPECT_EQ(data.AfterFormattingCalls, 1);
    EXPECT_EQ(data.LastItemFormatted, data.GetItemCount() - 1);
    for (int32_t i = 0; i < data.GetItemCount(); ++i) {
      EXPECT_EQ(data.GetItem(i)->DrawItemNo, reference.GetItem(i)->DrawItemNo) << i;
      EXPECT_EQ(data.GetItem(i)->GetJumpID(), reference.GetItem(i)->GetJumpID()) << i;
    }
  }
}

class TThrowingItem : public TLMNonTextItemInfo {
 public:
  explicit TThrowingItem(TPersistent* data) : TLMNonTextItemInfo(data) { StyleNo = -3; }
  int32_t GetMinWidth(const TLMScreenAndDevice*, TCanvas*, TPersistent*) override {
    throw std::runtime_error("measuring failed");
  }
};

TEST(FormatDriver, AnItemThatThrowsLeavesACleanState) {
  TDriverData data(200);
  data.AddText("ab");
  data.AddOwned(std::make_unique<TThrowingItem>(&data), false);
  EXPECT_THROW(data.FormatAt(200), std::runtime_error);
  EXPECT_FALSE(data.State.Contains(lmstFormatting));
  EXPECT_FALSE(data.State.Contains(lmstSkipFormatting));
  EXPECT_EQ(data.LastItemFormatted, 1);
  EXPECT_EQ(data.AfterFormattingCalls, 1);
  EXPECT_FALSE(data.AlreadyFormatted);
}

TEST(FormatDriver, TheFormattingStreamGivesTheSameLayoutBack) {
  TDriverData data(60);
  FillParagraphs(data, 4);
  data.FormatAt(60);
  data.SetSelectionBounds(1, 2, 2, 3);
  TMemoryStream stream;
  data.SaveFormattingToStream(stream);
  int32_t sItem, sOffs, eItem, eOffs;
  data.GetSelectionBounds(sItem, sOffs, eItem, eOffs, false);
  EXPECT_EQ((std::vector<int32_t>{sItem, sOffs, eItem, eOffs}), (std::vector<int32_t>{1, 2, 2, 3}));
  TDriverData copy(60);
  FillParagraphs(copy, 4);
  stream.SetPosition(0);
  copy.LoadFormattingFromStream(stream);
  EXPECT_EQ(DumpFormat(*copy.DrawItems), DumpFormat(*data.DrawItems));
  EXPECT_EQ(copy.DocumentHeight, data.DocumentHeight);
  EXPECT_EQ(copy.TextWidth, data.TextWidth);
  EXPECT_EQ(copy.LastItemFormatted, 3);
  EXPECT_EQ(copy.GetItem(2)->DrawItemNo, data.GetItem(2)->DrawItemNo);
}

TEST(FormatDriver, AStoredLastItemOutsideTheItemsIsNotTrusted) {
  TDriverData data(60);
  FillParagraphs(data, 2);
  data.FormatAt(60);
  TMemoryStream stream;
  data.SaveFormattingToStream(stream);
  const int32_t bad = 1000;
  stream.SetPosition(0);
  stream.WriteBuffer(&bad, 4);
  TDriverData copy(60);
  FillParagraphs(copy, 2);
  stream.SetPosition(0);
  copy.LoadFormattingFromStream(stream);
  EXPECT_EQ(copy.LastItemFormatted, 1);
  EXPECT_EQ(DumpFormat(*copy.DrawItems), DumpFormat(*data.DrawItems));
  // Cut short: the reader's error, and no draw items left half-read.
  TMemoryStream shortStream;
  shortStream.WriteBuffer(stream.Memory(), 20);
  shortStream.SetPosition(0);
  TDriverData cut(60);
  FillParagraphs(cut, 2);
  EXPECT_THROW(cut.LoadFormattingFromStream(shortStream), EReadError);
  EXPECT_EQ(cut.DrawItems->Count(), 0);
}

TEST(FormatDriver, HidingTellsEveryItem) {
  struct THidingItem : TLMNonTextItemInfo {
    int* Count;
    THidingItem(TPersistent* d, int* c) : TLMNonTextItemInfo(d), Count(c) { StyleNo = -3; }
    void Hiding() override { ++*Count; }
  };
  TDriverData data;
  int count = 0;
  data.AddOwned(std::make_unique<THidingItem>(&data, &count), true);
  data.AddOwned(std::make_unique<THidingItem>(&data, &count), false);
  data.Hiding();
  EXPECT_EQ(count, 2);
}

// ---- One draw item's width ----

struct TLineData : TTestFormattedData {
  TParaInfo& Para() { return *Style->GetParaStyles().Items(0); }
};

TEST(ChangeDItemWidth, ACentredLineMovesBothWays) {
  TLineData data;
  data.Para().SetAlignment(lmaCenter);
  for (int i = 0; i < 3; ++i) data.AddText("ab", i == 0 ? 0 : -1);
  AddDrawItem(data, {0, 1, 2, 100, 0, 20, 10, true});
  AddDrawItem(data, {1, 1, 2, 120, 0, 20, 10, false});
  AddDrawItem(data, {2, 1, 2, 140, 0, 20, 10, false});
  data.ChangeDItemWidth(1, 30);
  EXPECT_EQ(data.DrawItems->Get(0)->Left, 95);
  EXPECT_EQ(data.DrawItems->Get(1)->Left, 115);
  EXPECT_EQ(data.DrawItems->Get(2)->Left, 145);
  EXPECT_EQ(data.DrawItems->Get(1)->Width, 30);
}

TEST(ChangeDItemWidth, AJustifiedLineGivesUpItsSpacesThenShiftsByTheLastLineAlignment) {
  for (TLMLastLineAlignment last : {lmllaRight, lmllaCenter, lmllaLeft}) {
    TLineData data;
    data.Para().SetAlignment(lmaJustify);
    data.Para().SetLastLineAlignment(last);
    data.AddText("a b");
    data.AddText("cd", -1);
    data.AddText("next", -1);
    auto* text =
        static_cast<TLMJustifyDrawLineInfo*>(AddDrawItem(data, {0, 1, 3, 0, 0, 36, 10, true}, 1));
    text->FTextWidth = 30;
    text->FSpaceCount = 1;
    AddDrawItem(data, {1, 1, 2, 36, 0, 20, 10, false}, 1);
    AddDrawItem(data, {2, 1, 4, 0, 10, 40, 10, true}, 1);  // the line is an inner one
    data.ChangeDItemWidth(1, 30);
    const int32_t shift = last == lmllaRight ? -4 : last == lmllaCenter ? -2 : 0;
    EXPECT_EQ(data.DrawItems->Get(0)->Width, 30) << last;
    EXPECT_EQ(data.DrawItems->Get(0)->Left, shift) << last;
    EXPECT_EQ(data.DrawItems->Get(1)->Left, 30 + shift) << last;
    EXPECT_EQ(data.DrawItems->Get(2)->Left, 0) << last;
  }
}

}  // namespace
