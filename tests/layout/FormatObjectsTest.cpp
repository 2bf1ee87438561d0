// Objects in lines: vertical alignment and shift, objects after a list marker, full-line items
// with their alignment and spacing, floating boxes at a line start and mid-line, clearing; and
// break opportunities across items (words spread over items, pictures keeping with a word).
#include <gtest/gtest.h>

#include "FormatTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

constexpr int32_t ListMarkerStyleNo = -11;

// A full-line item of a fixed size, standing for a table.
class TTableItem : public TLMNonTextItemInfo {
 public:
  TTableItem(TPersistent* data, int32_t w, int32_t h, bool ignorePara)
      : TLMNonTextItemInfo(data), W(w), H(h), IgnorePara(ignorePara) {
    StyleNo = -60;
  }
  int32_t W, H;
  bool IgnorePara;
  int32_t GetWidth(TLMStyle*) override { return W; }
  int32_t GetHeight(TLMStyle*) override { return H; }
  int32_t GetMinWidth(const TLMScreenAndDevice*, TCanvas*, TPersistent*) override { return W; }
  bool GetBoolValue(TLMItemBoolProperty prop) const override {
    if (prop == lmbpFullWidth) return true;
    if (prop == lmbpIgnorePara) return IgnorePara;
    return TLMNonTextItemInfo::GetBoolValue(prop);
  }
};

TEST(FormatObjects, MiddleAlignedPictureCentresOnTheBaseline) {
  TFormatData data;
  FormatTextObjectText(data, 40, lmvaMiddle);
  ExpectDump(DumpFormat(*data.DrawItems), "objects_middle.txt");
  const TLMDrawLineInfo* text = data.DrawItems->Get(0);
  const TLMDrawLineInfo* box = data.DrawItems->Get(1);
  const int32_t baseline = text->Top + 12;
  EXPECT_EQ(baseline - box->Top, 20);  // the line's ascent became 20
  // The descent became 20: the next line's top is 20 below the baseline.
  EXPECT_EQ(data.DrawItems->Get(2)->Top, baseline + 20);
}

TEST(FormatObjects, VerticalShiftRaisesByAShareOfTheHeight) {
  int32_t above[2] = {0, 0};
  for (int shifted = 0; shifted < 2; ++shifted) {
    TFormatData data;
    data.AddText("ab");
    TBoxItem* box = AddBox(data, 10, 20, false);
    box->VShift = shifted ? 50 : 0;
    data.FormatAt(200);
    const int32_t baseline = data.DrawItems->Get(0)->Top + 12;
    above[shifted] = baseline - data.DrawItems->Get(1)->Top;
  }
  EXPECT_EQ(above[1] - above[0], 10);
}

TEST(FormatObjects, ObjectAfterAListMarkerStaysOnItsLine) {
  TFormatData data;
  TBoxItem* marker = AddBox(data, 30, 10, true);
  marker->StyleNo = ListMarkerStyleNo;
  AddBox(data, 100, 10, false);
  data.AddText("abcdefgh", -1);  // a long word after the marker and the picture
  data.FormatAt(50);
  ASSERT_GE(data.DrawItems->Count(), 3);
  EXPECT_FALSE(data.DrawItems->Get(1)->FromNewLine);
  EXPECT_EQ(data.DrawItems->Get(1)->Left, 30);
  EXPECT_TRUE(data.DrawItems->Get(2)->FromNewLine);
}

TEST(FormatObjects, FullLineItemsTakeTheirAlignmentAndSpacing) {
  TFormatData data;
  data.Para(0)->SetSpaceAfter(10);
  data.Para(1)->SetSpaceBefore(5);
  data.Para(1)->SetAlignment(lmaCenter);
  data.AddText("ab");
  auto table = std::make_unique<TTableItem>(&data, 40, 30, false);
  TCustomLMItemInfo* raw = data.AddOwned(std::move(table), true);
  raw->ParaNo = 1;
  data.FormatAt(100);
  ASSERT_EQ(data.DrawItems->Count(), 2);
  const TLMDrawLineInfo* text = data.DrawItems->Get(0);
  const TLMDrawLineInfo* d = data.DrawItems->Get(1);
  EXPECT_EQ(d->Left, 30);                               // centred in 100
  EXPECT_EQ(d->Top, text->Top + 16 + 15);               // 10 after, 5 before
  EXPECT_EQ(data.DocumentHeight, d->Top + 30 + 0 + 7);  // paragraph 1 has no space after
  // Ignoring the paragraph: centred, with the spacing of paragraph style 0.
  TFormatData ignoring;
  ignoring.Para(1)->SetSpaceBefore(5);
  ignoring.Para(0)->SetSpaceBefore(3);
  ignoring.AddText("ab");
  TCustomLMItemInfo* t =
      ignoring.AddOwned(std::make_unique<TTableItem>(&ignoring, 40, 30, true), true);
  t->ParaNo = 1;
  ignoring.FormatAt(100);
  ASSERT_EQ(ignoring.DrawItems->Count(), 2);
  EXPECT_EQ(ignoring.DrawItems->Get(1)->Left, 30);
  EXPECT_EQ(ignoring.DrawItems->Get(1)->Top, ignoring.DrawItems->Get(0)->Top + 16 + 3);
}

TEST(FormatObjects, FloatsAtALineStartAndMidLine) {
  TFormatData data;
  AddBox(data, 30, 40, true, lmvaLeft);
  data.AddText("abc def", -1);
  data.AddText("gh", 0);
  AddBox(data, 20, 20, false, lmvaRight);
  TCustomLMItemInfo* cleared = data.AddText("ij", 0);
  cleared->SetClearRight(true);
  data.FormatAt(100);
  ExpectDump(DumpFormat(*data.DrawItems), "objects_floats.txt");
  auto* left = dynamic_cast<TLMFloatingDrawLineInfo*>(data.DrawItems->Get(0));
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->FloatLeft, 0);
  EXPECT_EQ(left->FloatTop, 5);
  EXPECT_EQ(left->FloatType, lmdifLeft);
  // The text of that line starts right of the box.
  EXPECT_EQ(data.DrawItems->Get(1)->Left, 30);
  // The mid-line float goes below its line, at the right side.
  int32_t rightNo = -1;
  for (int i = 0; i < data.DrawItems->Count(); ++i)
    if (data.DrawItems->Get(i)->ItemNo == 3) rightNo = i;
  auto* right = dynamic_cast<TLMFloatingDrawLineInfo*>(data.DrawItems->Get(rightNo));
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->FloatType, lmdifRight);
  EXPECT_EQ(right->FloatLeft, 80);
  const TLMDrawLineInfo* gh = data.DrawItems->Get(rightNo - 1);
  EXPECT_GE(right->FloatTop, gh->Top + gh->Height);
  // Clearing the right side puts the next paragraph below the box.
  const TLMDrawLineInfo* ij = data.DrawItems->Get(data.DrawItems->Count() - 1);
  EXPECT_GT(ij->Top, right->GetFloatBottom());
  EXPECT_GE(data.DocumentHeight, right->GetFloatBottom() + 7);
}

TEST(FormatObjects, WordSpreadOverItemsMovesWholeOnlyInNormalWrapping) {
  for (TLMLineWrapMode mode : {lmWrapNormal, lmWrapSimple}) {
    TFormatData data;
    data.Style->SetLineWrapMode(mode);
    data.AddText("aaa bb");
    data.AddText("cc", -1, 1);  // the word's second part, in another style
    data.FormatAt(70);
    const TLMDrawLineInfo* first = data.DrawItems->Get(0);
    if (mode == lmWrapNormal) {
      EXPECT_EQ(first->Length, 4) << "\"bb\" goes with \"cc\"";
      EXPECT_TRUE(data.DrawItems->Get(1)->FromNewLine);
      EXPECT_FALSE(data.DrawItems->Get(2)->FromNewLine);
    } else {
      EXPECT_EQ(first->Length, 6);
      EXPECT_TRUE(data.DrawItems->Get(1)->FromNewLine);
    }
  }
}

TEST(FormatObjects, BreakOpportunitiesAcrossItems) {
  const struct {
    const char* Name;
    bool KeepWithPrior;
    bool HiddenMiddle;
    const char* First;
    int32_t FirstLength;
  } cases[] = {
      // A picture that keeps with the word before it moves with the word.
      {"keep with prior", true, false, "aaa bb", 4},
      // One that does not may go to the next line alone.
      {"picture alone", false, false, "aaa bb", 6},
      // Hidden parts of a word do not separate its parts.
      {"hidden middle", false, true, "aaa bb", 4},
  };
  for (const auto& c : cases) {
    TFormatData data;
    const int32_t hidden = AddHiddenTextStyle(*data.Style);
    data.Style->GetTextStyles().Items(hidden)->SetSizeDouble(15);
    data.AddText(c.First);
    if (c.HiddenMiddle) {
      data.AddText("xx", -1, hidden);
      data.AddText("cc", -1);
    } else {
      AddBox(data, 20, 10, false)->KeepWithPrior = c.KeepWithPrior;
    }
    data.FormatAt(70);
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(data.DrawItems->Get(0)->Length, c.FirstLength);
  }
  // After an 8-bit item ending in a space the line may break, whatever follows.
  TFormatData spaced;
  spaced.AddText("aaa ");
  spaced.AddText("bbbbbbbb", -1);
  spaced.FormatAt(50);
  EXPECT_EQ(spaced.DrawItems->Get(0)->Length, 4);
  EXPECT_TRUE(spaced.DrawItems->Get(1)->FromNewLine);
}

// A long run of objects that keep with the one before (no break opportunity in it) is walked
// only as far as the line reaches from each object, not to the run's end every time.
TEST(FormatObjects, ARunWithoutABreakIsWalkedOnlyAsFarAsTheLineReaches) {
  struct TCountingBox : TBoxItem {
    int* Queries;
    TCountingBox(TPersistent* data, int* queries) : TBoxItem(data, 5, 10), Queries(queries) {
      KeepWithPrior = true;
    }
    bool GetBoolValue(TLMItemBoolProperty prop) const override {
      if (prop == lmbpKeepWithPrior) ++*Queries;
      return TBoxItem::GetBoolValue(prop);
    }
  };
  for (const int32_t boxes : {100, 400}) {
    SCOPED_TRACE(boxes);
    TFormatData data;
    int queries = 0;
    data.AddText("ab");
    for (int32_t i = 0; i < boxes; ++i) {
      TCustomLMItemInfo* box =
          data.AddOwned(std::make_unique<TCountingBox>(&data, &queries), false);
      box->SetSameAsPrev(true);
    }
    queries = 0;
    data.FormatAt(100);  // twenty boxes a line
    EXPECT_LT(queries, 40 * boxes);
    ASSERT_EQ(data.DrawItems->Count(), boxes + 1);
    int32_t lines = 0;
    for (int32_t i = 0; i < data.DrawItems->Count(); ++i) {
      const TLMDrawLineInfo* d = data.DrawItems->Get(i);
      lines += d->FromNewLine ? 1 : 0;
      EXPECT_LE(d->Left + d->Width, 100) << i;
    }
    EXPECT_GE(lines, boxes / 20);
  }
}

}  // namespace
