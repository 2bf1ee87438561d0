// Posted events: jump records raised after the message that made them, every record kind,
// records of other origins, the drag request, records freed with the window, triple clicks
// and taking over another viewer's handlers.
#include <gtest/gtest.h>

#include "common/HostileInput.h"
#include "viewer/InteractionTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

TEST(PostedEvents, JumpRunsWhenTheRecordArrivesWithTheViewerAsSender) {
  TViewerFixture f;
  std::vector<std::pair<TObject*, int32_t>> jumps;
  f.V().OnJump = [&](TObject* sender, int32_t id) { jumps.emplace_back(sender, id); };
  f.Data().DoJump(7);
  EXPECT_TRUE(jumps.empty());  // not yet: the record waits in the queue
  EXPECT_EQ(f.V().GetPendingEventCount(), 1u);
  PumpMessages();
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0].first, &f.V());
  EXPECT_EQ(jumps[0].second, 7);
  EXPECT_EQ(f.V().GetPendingEventCount(), 0u);
}

TEST(PostedEvents, EveryKindIsDispatchedAndUnknownOnesAreIgnored) {
  TViewerFixture f;
  int dbl = 0, up = 0, down = 0, clicks = 0, dblClicks = 0;
  f.V().OnLMDblClick = [&](TObject*, const TLMRawByteString& word, int32_t style) {
    EXPECT_EQ(word, "w");
    EXPECT_EQ(style, 3);
    ++dbl;
  };
  f.V().OnLMMouseUp = [&](TObject*, TMouseButton, TShiftState, int32_t item, int32_t x, int32_t) {
    EXPECT_EQ(item, 2);
    EXPECT_EQ(x, 11);
    ++up;
  };
  f.V().OnLMMouseDown = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t, int32_t) {
    ++down;
  };
  f.V().OnClick = [&](TObject*) { ++clicks; };
  f.V().OnDblClick = [&](TObject*) { ++dblClicks; };
  auto d = std::make_unique<TLMDblClickMessageData>();
  d->ClickedWord = "w";
  d->StyleNo = 3;
  f.V().PostEvent(std::move(d));
  for (TLMEventType kind : {lmetLMMouseUp, lmetLMMouseDown}) {
    auto m = std::make_unique<TLMMouseUpDownMessageData>(kind);
    m->ItemNo = 2;
    m->X = 11;
    f.V().PostEvent(std::move(m));
  }
  f.V().PostEvent(std::make_unique<TLMClickMessageData>(lmetClick));
  f.V().PostEvent(std::make_unique<TLMClickMessageData>(lmetDblClick));
  f.V().PostEvent(std::make_unique<TLMMouseMoveMessageData>(lmetMouseMove));
  f.V().PostEvent(std::make_unique<TLMDNDMessageData>(lmetDragDrop));
  f.V().PostEvent(std::make_unique<TLMDNDMessageData>(lmetEndDrag));
  f.V().PostEvent(std::make_unique<TLMMessageData>(static_cast<TLMEventType>(10)));
  // A record nobody here posted, and a drag request this viewer did not post.
  ::PostMessageW(f.V().GetHandle(), WM_LMPOSTEDEVENT, 0, 0x12345678);
  ::PostMessageW(f.V().GetHandle(), WM_LMSTARTDRAG, 0, 0);
  PumpMessages();
  EXPECT_EQ(dbl, 1);
  EXPECT_EQ(up, 1);
  EXPECT_EQ(down, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(dblClicks, 1);
  EXPECT_EQ(f.V().GetPendingEventCount(), 0u);
}

TEST(PostedEvents, QueuedRecordsAreFreedWithTheWindow) {
  const int64_t before = LiveAllocations.load();
  {
    TViewerFixture f;
    for (int i = 0; i < 5; ++i) f.Data().DoJump(i);
    EXPECT_EQ(f.V().GetPendingEventCount(), 5u);
  }
  PumpMessages();
  EXPECT_EQ(LiveAllocations.load(), before);
}

TEST(PostedEvents, ATripleClickSelectsWholeParagraphs) {
  TViewerFixture f;
  TLMOptions options = f.V().GetOptions();
  options.Include(lmoDblClickSelectsWord);
  options.Include(lmoAllowSelection);
  f.V().SetOptions(options);
  f.Data().AddNL(L"one two", 0, 0);
  f.Data().AddNL(L"three", 0, -1);
  f.Data().AddNL(L"next", 0, 0);
  LayOutByHand(f.Data());
  f.Data().SetSelectionBounds(0, 5, 0, 8);
  const HWND w = f.V().GetHandle();
  ::SendMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  f.Data().SetSelectionBounds(0, 5, 0, 8);  // whatever the presses did, the word again
  PumpMessages();
  EXPECT_EQ(SelectionOf(f.Data()), (TSelection{0, 1, 1, 6}));
}

TEST(PostedEvents, AssignEventsTakesTheApplicationsHandlers) {
  TViewerFixture a, b;
  int jumps = 0, copies = 0;
  a.V().OnJump = [&](TObject*, int32_t) { ++jumps; };
  a.V().OnCopy = [&](TObject*) { ++copies; };
  a.V().OnGetItemCursor = [](TObject*, TCustomLMData*, int32_t, TCursor&) {};
  b.V().AssignEvents(&a.V());
  ASSERT_TRUE(static_cast<bool>(b.V().OnJump));
  b.V().OnJump(&b.V(), 1);
  b.V().OnCopy(&b.V());
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(copies, 1);
  EXPECT_FALSE(static_cast<bool>(b.V().OnGetItemCursor));  // not an event it takes
}

}  // namespace
