// The viewer's document data: answers from the control, the vertical-alignment shift, the
// step kept for tall documents, the document area in whole steps and clearing.
#include <gtest/gtest.h>

#include "ViewerTestHelpers.h"
#include "document/LMDocParams.h"

using namespace lectara;
using namespace lectara::test;

TEST(ViewerData, AnswersFromTheControl) {
  TViewerFixture f;
  TLumetraLMData& d = f.Data();
  f.V().SetLeftMargin(11);
  f.V().SetMaxTextWidth(300);
  EXPECT_EQ(d.GetLeftMargin(), 11);
  EXPECT_EQ(d.GetMaxTextWidth(), 300);
  EXPECT_EQ(d.GetWidth(), f.V().GetClientWidth());
  EXPECT_EQ(d.GetHeight(), f.V().GetClientHeight());
  EXPECT_EQ(d.GetLMStyle(), f.Style);
  EXPECT_EQ(d.GetParentControl(), f.Viewer.get());
  EXPECT_EQ(d.GetOptions(), LMDefaultOptions);
  EXPECT_TRUE(d.GetFlags().Contains(lmflRoot));
  // No colour of its own: the style sheet's.
  f.Style->SetColor(clYellow);
  EXPECT_EQ(d.GetColor(), clYellow);
  f.V().SetColor(clRed);
  EXPECT_EQ(d.GetColor(), clRed);
  // Document parameters are not made by a question that does not allow it.
  EXPECT_EQ(d.GetDocParameters(false), nullptr);
  EXPECT_FALSE(f.V().DocParametersAssigned());
  EXPECT_NE(d.GetDocParameters(true), nullptr);
  EXPECT_TRUE(f.V().DocParametersAssigned());
}

TEST(ViewerData, AlignmentShiftIsNeverNegative) {
  TViewerFixture f;
  TLumetraLMData& d = f.Data();
  const int h = f.V().GetClientHeight();
  struct Row {
    TTextLayout align;
    int32_t docHeight;
    int32_t shift;
  };
  const Row rows[] = {{tlTop, 50, 0},
                      {tlCenter, 50, (h - 50) / 2},
                      {tlBottom, 50, h - 50},
                      {tlCenter, h + 100, 0},
                      {tlBottom, h + 1, 0}};
  for (const Row& r : rows) {
    f.V().SetVAlign(r.align);
    d.DocumentHeight = r.docHeight;
    EXPECT_EQ(d.GetLMDataExtraVOffs(), r.shift);
    EXPECT_EQ(d.GetVOffs(), -r.shift);
  }
}

TEST(ViewerData, TallDocumentsRaiseTheStep) {
  TViewerFixture f;
  TLumetraLMData& d = f.Data();
  struct Row {
    int32_t startStep;
    int32_t height;
    int32_t step;
  };
  const Row rows[] = {{10, 400000, 13}, {10, 320000, 10}, {13, 300000, 10}, {10, 100, 10}};
  for (const Row& r : rows) {
    d.DocumentHeight = 0;
    f.V().SetVSmallStep(r.startStep);
    d.DocumentHeight = r.height;
    d.AdjustVScrollUnits();
    EXPECT_EQ(f.V().GetVSmallStep(), r.step) << r.height;
  }
}

TEST(ViewerData, DocumentAreaInWholeSteps) {
  TViewerFixture f;
  const int32_t rows[][2] = {{25, 3}, {20, 2}, {0, 0}, {1, 1}};
  for (const auto& r : rows) {
    f.Data().SetDocumentAreaSize(200, r[0], true);
    EXPECT_EQ(f.V().GetAreaHeight(), r[1]);
    EXPECT_EQ(f.V().GetAreaWidth(), 200);
  }
}

TEST(ViewerData, ScrollingIsRefusedWhileNoScroll) {
  TViewerFixture f;
  f.V().UpdateScrollBars(100, 1000, true, true);
  f.Data().State.Include(lmstNoScroll);
  f.Data().ScrollTo(300, true);
  EXPECT_EQ(f.V().GetVScrollPos(), 0);
  f.Data().State.Exclude(lmstNoScroll);
  f.Data().ScrollTo(300, true);
  EXPECT_EQ(f.V().GetVScrollPos(), 30);
  EXPECT_EQ(f.Data().GetVOffs(), 300);
}

TEST(ViewerData, ShowRectangleScrollsIntoView) {
  TViewerFixture f;
  f.V().UpdateScrollBars(100, 1000, true, true);
  TLumetraLMData& d = f.Data();
  const int h = d.GetHeight();
  // Just below the window: its bottom one step above the lower edge.
  d.ShowRectangle(0, h + 10, 10, 20);
  EXPECT_EQ(d.GetVOffs(), (h + 30 - h + 10) / 10 * 10);
  // Taller than the window with its top inside the first step: no vertical move.
  const int32_t before = d.GetVOffs();
  d.ShowRectangle(0, before + 5, 10, h * 2);
  EXPECT_EQ(d.GetVOffs(), before);
  // Above the window.
  d.ShowRectangle(0, 0, 10, 10);
  EXPECT_EQ(d.GetVOffs(), 0);
}

TEST(ViewerData, ClearRunsTheClearHandlersAndEmptiesTheDocument) {
  TViewerFixture f;
  f.AddLines(3);
  int cleared = 0;
  TComponent listener(nullptr);
  f.V().RegisterClearHandler(&listener, [&](TObject* sender) {
    EXPECT_EQ(sender, f.Viewer.get());
    ++cleared;
  });
  f.V().Clear();
  EXPECT_EQ(f.V().GetItemCount(), 0);
  EXPECT_EQ(cleared, 1);
}
