// Documents read from damaged LMF reach the writer: each mutant of a rich document that loads
// is saved whole and as a selection; each save answers in time, and after True its braces
// balance and it ends with "}". LECTARA_RTF_SWEEP=N runs N mutants instead of the default.
#include <gtest/gtest.h>

#include <cstdlib>

#include "document/LMMarkerItem.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class RTFHostile : public RTFViewerTest {};

TEST_F(RTFHostile, MutantsOfARichDocumentSaveSoundlyOrFail) {
  TLMStyle& style = *F.Style;
  TFontInfo* uni = style.GetTextStyles().Add();
  uni->SetUnicode(true);
  uni->SetStyle(TFontStyles{TFontStyle::fsBold});
  TFontInfo* link = style.GetTextStyles().Add();
  link->SetJump(true);
  link->SetUnicode(false);
  TLMListLevel* level = style.GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
  F.Data().AddNamedCheckpointExTag(L"start here", false, {});
  F.Data().AddNL(L"Plain text", 0, 0);
  F.Data().AddNL(L"\u00e9\u4e2d\uac00", uni->GetIndex(), -1);
  F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 0, 0, 3, true));
  F.Data().AddNL(L"numbered", 0, -1);
  F.Data().AddNL(L"link", link->GetIndex(), -1);
  F.Data().AddBreak();
  F.Data().AddNL(L"end", 0, 0);
  int count = 300;
  if (const char* env = std::getenv("LECTARA_RTF_SWEEP")) count = std::atoi(env);
  int saved = 0;
  const int loaded = ForEachLoadedMutant(count, 20261212, [&](int i) {
    for (bool selection : {false, true}) {
      if (selection) {
        LayOutByHand(F.Data());
        F.V().SelectAll();
      }
      bool result = false;
      const std::string rtf = Save(selection, &result);
      if (!result) continue;
      ++saved;
      if (rtf.empty()) continue;
      EXPECT_TRUE(BracesBalance(rtf)) << "mutant " << i << " selection " << selection;
      EXPECT_EQ(rtf.back(), '}') << "mutant " << i;
    }
  });
  EXPECT_GT(loaded, 0);
  EXPECT_GT(saved, 0);
}

}  // namespace
