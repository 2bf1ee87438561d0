// What every RTF read into a viewer must survive: formatting, painting, and saving as LMF
// and reading that back with the same content.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "viewer/ViewerTestHelpers.h"

namespace lectara::test {

// Text: the document's content as the test shows it; compared before and after the LMF trip.
inline void CheckSurvivesLMF(TViewerFixture& F, const std::function<std::wstring()>& Text) {
  F.V().Format();
  F.V().Repaint();
  TMemoryStream lmf;
  ASSERT_TRUE(F.V().SaveLMFToStream(lmf, false));
  lmf.SetPosition(0);
  const std::wstring before = Text();
  ASSERT_TRUE(F.V().LoadLMFFromStream(lmf));
  EXPECT_EQ(Text(), before);
}

}  // namespace lectara::test
