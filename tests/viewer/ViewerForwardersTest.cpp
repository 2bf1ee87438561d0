// The viewer's small document operations carried out by its data: appending another
// viewer's document, the visible item range, the extra-documents list and showing the touch
// selection handles, refreshing the list markers' texts.
#include <gtest/gtest.h>

#include "ViewerTestHelpers.h"
#include "document/LMMarkerItem.h"

using namespace lectara;
using namespace lectara::test;

TEST(ViewerForwarders, AppendingAndTheVisibleRange) {
  TViewerFixture a, b;
  a.AddLines(2);
  b.AddLines(60);
  a.V().AppendFrom(&b.V());
  a.V().AppendFrom(nullptr);
  EXPECT_EQ(a.V().GetItemCount(), 62);
  a.V().Format();
  EXPECT_EQ(a.V().GetFirstItemVisible(), 0);
  const int32_t last = a.V().GetLastItemVisible();
  EXPECT_GT(last, 0);
  EXPECT_LT(last, 61);  // the window shows only the top of the document
  a.V().SetVScrollPos(a.V().GetVScrollMax());
  EXPECT_GT(a.V().GetFirstItemVisible(), 0);
  EXPECT_EQ(a.V().GetLastItemVisible(), 61);
}

TEST(ViewerForwarders, ExtraDocumentsListIsCopiedOrCleared) {
  TViewerFixture f;
  TStringList names;
  names.Add(L"notes");
  f.Data().SetExtraDocumentsList(&names);
  ASSERT_NE(f.Data().GetExtraDocuments(), nullptr);
  EXPECT_EQ(f.Data().GetExtraDocuments()->Count(), 1);
  f.Data().SetExtraDocumentsList(&f.Data().GetExtraDocumentsList());  // itself: no change
  EXPECT_EQ(f.Data().GetExtraDocuments()->Count(), 1);
  f.Data().SetExtraDocumentsList(nullptr);
  EXPECT_EQ(f.Data().GetExtraDocuments()->Count(), 0);
}

TEST(ViewerForwarders, SelectionHandlesShownWhereTheSelectionHasEnds) {
  TViewerFixture f;
  f.AddLines(3);
  f.V().Format();
  struct Row {
    bool selection, value, shown;
  };
  const Row rows[] = {{true, true, true},
                      {true, true, true},
                      {true, false, false},
                      {false, false, false},
                      {false, true, false}};  // nothing to place them at
  for (const Row& r : rows) {
    if (r.selection)
      f.Data().SetSelectionBounds(1, 1, 1, 4);
    else
      f.V().Deselect();
    f.V().SetSelectionHandlesVisible(r.value);
    EXPECT_EQ(f.V().GetSelectionHandlesVisible(), r.shown);
  }
}

TEST(ViewerForwarders, RefreshListMarkersShowsAChangedListStyle) {
  TViewerFixture f;
  f.V().RefreshListMarkers();  // no markers: no marker list is made for them
  EXPECT_EQ(f.Data().GetMarkers(false), nullptr);
  TLMListLevel* level = f.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetStartFrom(1);
  level->SetFormatString(L"%0:s.");
  for (int i = 0; i < 3; ++i) {
    f.Data().AddItem(L"", new TLMMarkerItemInfo(&f.Data(), 0, 0, 0, false));
    f.Data().AddNL(L"item", 0, -1);
  }
  TLMMarkerList* markers = f.Data().GetMarkers(false);
  ASSERT_NE(markers, nullptr);
  ASSERT_EQ(markers->Count(), 3);
  EXPECT_EQ(markers->Item(2)->DisplayString, L"3.");
  level->SetListType(lmlstUpperRoman);
  level->SetStartFrom(7);  // a start is a counter's, which stays
  f.V().RefreshListMarkers();
  EXPECT_EQ(markers->Item(0)->DisplayString, L"I.");
  EXPECT_EQ(markers->Item(2)->DisplayString, L"III.");
  EXPECT_EQ(markers->Item(2)->Counter, 3);
}
