// The right-click event: raised on a right release over a word, with that word, its text
// style and the point in screen coordinates; not for other buttons or over empty space.
#include <gtest/gtest.h>

#include "viewer/InteractionTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

TEST(RightClick, ReleaseOverAWordRaisesTheEventWithIt) {
  TViewerFixture F;
  F.Data().AddNL(L"abc", 0, 0);
  F.Data().AddNL(L"def", 0, 0);
  LayOutByHand(F.Data());
  struct TSeen {
    std::string word;
    int32_t style, x, y;
  };
  std::vector<TSeen> seen;
  F.V().OnLMRightClick = [&](TObject* sender, const TLMRawByteString& word, int32_t style,
                             int32_t x, int32_t y) {
    EXPECT_EQ(sender, F.Viewer.get());
    seen.push_back({std::string(word.begin(), word.end()), style, x, y});
  };
  const TLMDrawLineInfo* second = F.Data().DrawItems->Get(1);
  const POINT onWord{second->Left + 2, second->Top + second->Height / 2};
  const POINT below{5, 290};
  struct Row {
    UINT down, up;
    POINT p;
    bool raised;
  };
  const Row rows[] = {{WM_RBUTTONDOWN, WM_RBUTTONUP, onWord, true},
                      {WM_LBUTTONDOWN, WM_LBUTTONUP, onWord, false},
                      {WM_RBUTTONDOWN, WM_RBUTTONUP, below, false}};
  for (const Row& r : rows) {
    seen.clear();
    ::SendMessageW(F.V().GetHandle(), r.down, 0, MAKELPARAM(r.p.x, r.p.y));
    ::SendMessageW(F.V().GetHandle(), r.up, 0, MAKELPARAM(r.p.x, r.p.y));
    ASSERT_EQ(seen.size(), r.raised ? 1u : 0u);
    if (!r.raised) continue;
    POINT screen = r.p;
    ::ClientToScreen(F.V().GetHandle(), &screen);
    EXPECT_EQ(seen[0].word, std::string("d\0e\0f\0", 6));  // the item's UTF-16 text
    EXPECT_EQ(seen[0].style, 0);
    EXPECT_EQ(seen[0].x, screen.x);
    EXPECT_EQ(seen[0].y, screen.y);
  }
}
