// Sub-documents written inside an outer save (cells, notes, boxes): the table level in every
// paragraph, hidden owners, and no prologue of their own.
#include <gtest/gtest.h>

#include "writers/LMRTFTables.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Writes a document as an inner part of a larger save and checks what the outer save passes down
// to it: the table level and whether the owner is hidden. SaveInner stands in for the outer save:
// it builds the font and other tables first, then hands them over through the saving data. The
// last test uses an ordinary save to check when progress is reported.
class RTFNested : public RTFViewerTest {
 protected:
  // The document written as an inner call sharing tables made here.
  std::string SaveInner(int32_t Level, bool HiddenParent) {
    TLMRTFTables tables;
    TLMIntegerList styleToFont, offsets1, offsets2;
    std::unique_ptr<TLMIntegerList> templateFonts;
    F.Data().MakeFontTable(&tables, &styleToFont, templateFonts);
    F.Data().MakeRTFTables(&tables, &offsets1, true);
    // Holds pointers to the locals above, so it can be used only while this function runs.
    TLMRTFSavingData saving{};
    saving.RTFTables = &tables;
    saving.StyleToFont = &styleToFont;
    saving.ListOverrideOffsetsList1 = &offsets1;
    saving.ListOverrideOffsetsList2 = &offsets2;
    TMemoryStream s;
    EXPECT_TRUE(F.Data().SaveRTFToStream(s, false, Level, clNone, nullptr, saving, lmrtfdtMain,
                                         Level > 0, HiddenParent, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr));
    EXPECT_EQ(saving.RTFTables, &tables);  // an inner call leaves the outer tables alone
    return StreamText(s);
  }
};

// Level 0 ends with "\itap0", level 1 with "\intbl" and level 2 with "\itap2". The second
// paragraph has a style of its own, and both must carry the code, hence two matches.
TEST_F(RTFNested, TheTableLevelEndsEveryParagraphsCodes) {
  F.Data().AddNL(L"one", 0, 0);
  F.Data().AddNL(L"two", 0, 0);
  F.Style->GetParaStyles().Add();
  F.Data().GetItem(1)->ParaNo = 1;
  const struct {
    int32_t Level;
    const char* Code;
  } cases[] = {{0, "\\itap0 "}, {1, "\\intbl "}, {2, "\\itap2 "}};
  for (const auto& c : cases) {
    const std::string rtf = SaveInner(c.Level, false);
    EXPECT_EQ(rtf.find("{\\rtf1"), std::string::npos) << rtf;
    EXPECT_EQ(Occurrences(rtf, c.Code), 2u) << c.Level << ": " << rtf;
  }
}

TEST_F(RTFNested, AHiddenOwnerHidesOnlyRunsThatAreNotHiddenThemselves) {
  TFontInfo* hidden = F.Style->GetTextStyles().Add();
  hidden->SetUnicode(false);
  // This is a copy, so the change counts only once SetOptions hands it back.
  TLMTextOptions options = hidden->GetOptions();
  options.Include(lmteoHidden);
  hidden->SetOptions(options);
  F.Data().AddNL(L"shown", 0, 0);
  F.Data().AddNL(L"secret", hidden->GetIndex(), -1);
  const std::string visible = SaveInner(0, false);
  EXPECT_EQ(visible.find("\\v "), std::string::npos) << visible;
  const std::string inHidden = SaveInner(0, true);
  // The single match stands before "shown", so it comes from the owner; the run that is hidden
  // itself gets no second one.
  EXPECT_EQ(Occurrences(inHidden, "\\v "), 1u) << inHidden;
  EXPECT_LT(inHidden.find("\\v "), inHidden.find("shown"));
}

TEST_F(RTFNested, ProgressIsReportedForLongDocumentsOnly) {
  int events = 0;
  F.V().OnProgress = [&](TObject*, TLMLongOperation Operation, TLMProgressStage, uint8_t) {
    if (Operation == lmloRTFWrite) ++events;
  };
  // A document of 1000 items must report nothing, while 1010 must give more than two events.
  for (int i = 0; i < 1000; ++i) F.Data().AddNL(L"x", 0, 0);
  Save(false);
  EXPECT_EQ(events, 0);
  for (int i = 0; i < 10; ++i) F.Data().AddNL(L"x", 0, 0);
  Save(false);
  EXPECT_GT(events, 2);
}

}  // namespace
