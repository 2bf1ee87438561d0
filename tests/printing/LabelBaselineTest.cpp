// Labels, list markers and page-number fields printed at the printer's resolution stand on
// their lines' baselines, as on the screen: they measure themselves on the printer canvas, so
// their descent is in printer pixels already.
#include "PrintJobTestHelpers.h"
#include "document/LMFieldItems.h"
#include "document/LMLabelItem.h"
#include "styles/LMStyle.ListStyles.h"

namespace lectara::jobtest {
namespace {

class LabelBaseline : public ::testing::Test, public TJobFixture {};

TEST_F(LabelBaseline, MarkersLabelsAndPageNumbersPrintOnTheirLinesBaseline) {
  // Everything in text style 0's font, so that equal baselines are equal tops.
  const TFontInfo& body = *Style->GetTextStyles().Items(0);
  AddDecimalList(*Style, body);

  const int32_t listed = Doc().GetItemCount();
  Doc().AddNL(L"Alpha", 0, 0);
  Doc().SetListMarkerInfo(listed, 0, 0, 1, 0, false);
  Doc().AddNL(L"Beta", 0, 0);
  auto* label = new TLMLabelItemInfo(&Doc(), 0, L"Gamma");
  Doc().AddItem(L"", label);
  label->SetSameAsPrev(true);
  Doc().AddNL(L"Page", 0, 0);
  auto* field = new TLMPageNumberItemInfo(&Doc(), lmpntDecimal, 0);
  Doc().AddItem(L"", field);
  field->SetSameAsPrev(true);

  ASSERT_EQ(Job->PaginateJob(), 1);
  Job->Print(L"Labels", 1, false);
  const std::vector<TRec> recs = RecordsOf(Page(0));
  for (const auto& [text, beside] : {std::pair{L"1.", L"Alpha"}, std::pair{L"Gamma", L"Beta"},
                                     std::pair{L"1", L"Page"}}) {
    const TRec* a = FindText(recs, text);
    const TRec* b = FindText(recs, beside);
    ASSERT_NE(a, nullptr) << text;
    ASSERT_NE(b, nullptr) << beside;
    EXPECT_EQ(a->Pt.y, b->Pt.y) << "\"" << text << "\" beside \"" << beside << "\"";
    EXPECT_NE(a->Pt.x, b->Pt.x);
  }
}

// A field's minimal width on paper is the one it was laid out with: in printer pixels, also
// after the page's pass that gives each field the width of its page's text.
TEST_F(LabelBaseline, AFieldKeepsItsMinimalWidthInPrinterPixels) {
  Doc().AddNL(L"A", 0, 0);
  auto* field = new TLMPageNumberItemInfo(&Doc(), lmpntDecimal, 0);
  field->SetMinWidth(Style->PixelsToUnits(100));
  field->SetAlignment(TAlignment::taCenter);
  Doc().AddItem(L"", field);
  field->SetSameAsPrev(true);
  Doc().AddNL(L"B", 0, -1);
  ASSERT_EQ(Job->PaginateJob(), 1);
  ASSERT_EQ(Data().DrawItems->Count(), 3);
  const TLMDrawLineInfo* drawn = Data().DrawItems->Get(1);
  EXPECT_EQ(drawn->Width, MulDiv(100, Dpi, 96));
  EXPECT_EQ(Data().DrawItems->Get(2)->Left, drawn->Left + drawn->Width);
  // The number stands in the middle of that width.
  Job->Print(L"Field", 1, false);
  const std::vector<TRec> recs = RecordsOf(Page(0));
  const TRec* number = FindText(recs, L"1");
  const TRec* a = FindText(recs, L"A");
  ASSERT_TRUE(number && a);
  EXPECT_GT(number->Pt.x - a->Pt.x - drawn->Left, drawn->Width / 3);
}

}  // namespace
}  // namespace lectara::jobtest
