// The viewer's root data keeps its document's lists of list markers and sequences, so that
// numbered list entries get their numbers whether added or read from LMF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewerTestHelpers.h"
#include "document/LMMarkerItem.h"
#include "styles/LMStyle.ListStyles.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// List 0 of the viewer's style sheet: one level numbered "1.", "2.", ...
void AddNumberedList(TViewerFixture& f) {
  TLMListLevel* level = f.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
}

std::vector<std::wstring> MarkerTexts(TLumetraLMData& data) {
  std::vector<std::wstring> texts;
  for (int32_t i = 0; i < data.GetItemCount(); ++i)
    if (const auto* marker = dynamic_cast<const TLMMarkerItemInfo*>(data.GetItem(i)))
      texts.push_back(marker->DisplayString);
  return texts;
}

TEST(ViewerTreeLists, ListEntriesAreNumberedAddedOrRead) {
  TViewerFixture f;
  AddNumberedList(f);
  EXPECT_EQ(f.Data().GetMarkers(false), nullptr);  // made only when needed
  for (const wchar_t* text : {L"first", L"second", L"third"}) {
    const int32_t itemNo = f.Data().GetItemCount();
    f.Data().AddNL(text, 0, 0);
    f.Data().SetListMarkerInfo(itemNo, 0, 0, 1, 0, false);
  }
  ASSERT_NE(f.Data().GetMarkers(false), nullptr);
  const std::vector<std::wstring> numbers = {L"1.", L"2.", L"3."};
  EXPECT_EQ(MarkerTexts(f.Data()), numbers);

  TMemoryStream lmf;
  ASSERT_TRUE(f.V().SaveLMFToStream(lmf, false));
  TViewerFixture g;  // its style sheet has the same list
  AddNumberedList(g);
  lmf.SetPosition(0);
  ASSERT_TRUE(g.V().LoadLMFFromStream(lmf));
  EXPECT_EQ(MarkerTexts(g.Data()), numbers);

  // The list goes with the last marker.
  g.V().Clear();
  EXPECT_EQ(g.Data().GetMarkers(false), nullptr);
}

TEST(ViewerTreeLists, TheSequenceListIsTheRootsOwn) {
  TViewerFixture f;
  EXPECT_EQ(f.Data().GetSeqList(false), nullptr);
  TLMSeqList* list = f.Data().GetSeqList(true);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(f.Data().GetSeqList(false), list);
  f.Data().DestroySeqList();
  EXPECT_EQ(f.Data().GetSeqList(false), nullptr);
}

}  // namespace
