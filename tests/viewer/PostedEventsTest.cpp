// Posted events: jump records raised after the message that made them, every record kind,
// records of other origins, the drag request, records freed with the window, triple clicks
// and taking over another viewer's handlers.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <type_traits>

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
  // The count is read on both sides of the pump: 1 here and 0 at the end show that the record
  // leaves the viewer's queue when its message is handled, along with the call of the handler.
  EXPECT_EQ(f.V().GetPendingEventCount(), 1u);
  PumpMessages();
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0].first, &f.V());
  EXPECT_EQ(jumps[0].second, 7);
  EXPECT_EQ(f.V().GetPendingEventCount(), 0u);
}

// Nine records and two bare messages are queued before one pump, so the two messages arrive behind
// the records. Kinds with a handler here are checked by their counters, the others only by the
// pending count, which has to come down to 0 as well.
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
  // Both kinds travel in the same record class, so the kind alone decides which handler runs. The
  // release handler checks the item and x fields, the press handler only counts.
  for (TLMEventType kind : {lmetLMMouseUp, lmetLMMouseDown}) {
    auto m = std::make_unique<TLMMouseUpDownMessageData>(kind);
    m->ItemNo = 2;
    m->X = 11;
    f.V().PostEvent(std::move(m));
  }
  f.V().PostEvent(std::make_unique<TLMClickMessageData>(lmetClick));
  f.V().PostEvent(std::make_unique<TLMClickMessageData>(lmetDblClick));
  // No handler is set for the kinds from here on. Their records still have to be taken from the
  // queue without a failure, which the pending count at the end shows.
  f.V().PostEvent(std::make_unique<TLMMouseMoveMessageData>(lmetMouseMove));
  f.V().PostEvent(std::make_unique<TLMDNDMessageData>(lmetDragDrop));
  f.V().PostEvent(std::make_unique<TLMDNDMessageData>(lmetEndDrag));
  // The cast makes a kind for which no handler runs; its record must be consumed all the same, or
  // the pending count would stay at 1.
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

TEST(PostedEvents, DropRecordsReachThePlatformsDragEvents) {
  TViewerFixture f;
  TObject other;
  struct TCall {
    TObject *Sender, *Obj;
    int X, Y;
  };
  std::vector<TCall> drops, ends;
  f.V().OnDragDrop = [&](TObject* s, TObject* o, int x, int y) { drops.push_back({s, o, x, y}); };
  f.V().OnEndDrag = [&](TObject* s, TObject* o, int x, int y) { ends.push_back({s, o, x, y}); };
  for (TLMEventType kind : {lmetDragDrop, lmetEndDrag}) {
    auto r = std::make_unique<TLMDNDMessageData>(kind);
    // X differs by kind, 3 for the drop and 30 for the end of the drag, so a record that reached
    // the wrong handler would show in the coordinates and not just in the counts.
    r->X = kind == lmetDragDrop ? 3 : 30;
    r->Y = 4;
    // The record carries the address of a local, so the pump has to run before the test returns.
    r->Obj = &other;
    f.V().PostEvent(std::move(r));
  }
  PumpMessages();
  // These two stop the test when they fail, because the checks after them index the first element.
  ASSERT_EQ(drops.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(drops[0].Sender, &f.V());
  EXPECT_EQ(drops[0].Obj, &other);
  EXPECT_EQ(drops[0].X, 3);
  EXPECT_EQ(ends[0].Obj, &other);
  EXPECT_EQ(ends[0].X, 30);
  EXPECT_EQ(ends[0].Y, 4);
}

// A drag request runs the data's drag only when this viewer posted it (the drag marks that
// a move may delete what it drags).
TEST(PostedEvents, OnlyTheViewersOwnDragRequestsStartADrag) {
  TViewerFixture f;
  TLMStates& state = f.Data().State;
  // The drag is judged by a state flag that is still set once the pump has returned. Nothing
  // resets it between the checks, so it has to be cleared by hand before the last message, or that
  // check would see the earlier drag.
  const auto dragStarted = [&] { return state.Contains(lmstCanDragDropDeleteSelection); };
  ::PostMessageW(f.V().GetHandle(), WM_LMSTARTDRAG, 0, 0);
  PumpMessages();
  EXPECT_FALSE(dragStarted());

  f.V().BeginOleDrag();
  PumpMessages();
  EXPECT_TRUE(dragStarted());

  // Its request is used up: the same message again, from anywhere, starts nothing.
  state.Exclude(lmstCanDragDropDeleteSelection);
  ::PostMessageW(f.V().GetHandle(), WM_LMSTARTDRAG, 0, 0);
  PumpMessages();
  EXPECT_FALSE(dragStarted());
}

TEST(PostedEvents, QueuedRecordsAreFreedWithTheWindow) {
  // Read before the fixture exists, so the comparison at the end covers the fixture too. The inner
  // scope destroys the window while all five records still wait: no pump runs inside it, so none
  // of them can be freed by being delivered.
  const int64_t before = LiveAllocations.load();
  {
    TViewerFixture f;
    for (int i = 0; i < 5; ++i) f.Data().DoJump(i);
    EXPECT_EQ(f.V().GetPendingEventCount(), 5u);
  }
  // The window is gone by now, so whatever this pump runs finds no viewer to deliver to. A record
  // that relied on its message to be freed would remain in the count.
  PumpMessages();
  EXPECT_EQ(LiveAllocations.load(), before);
}

// A jump, a record or a drag request that reaches a viewer before it has a parent window, or
// after its parent window went (its window with it), has no queue to wait in: it is dropped,
// and nothing is raised to whoever raised it (a window procedure, a host's call).
TEST(PostedEvents, AViewerWithoutAWindowToMakeDropsWhatItWouldPost) {
  // Declared ahead of both viewers, since the handler set by the lambda below keeps a reference to
  // it for as long as the viewer lives.
  int jumps = 0;
  const auto post = [&](TLumetra& viewer) {
    viewer.OnJump = [&](TObject*, int32_t) { ++jumps; };
    EXPECT_NO_THROW(viewer.LMData->DoJump(3));
    EXPECT_NO_THROW(viewer.PostEvent(std::make_unique<TLMClickMessageData>(lmetClick)));
    EXPECT_NO_THROW(viewer.BeginOleDrag());
    EXPECT_EQ(viewer.GetPendingEventCount(), 0u);
    // Posting must not create the window as a side effect, so there is still no handle after the
    // three calls.
    EXPECT_FALSE(viewer.HandleAllocated());
  };
  {
    SCOPED_TRACE("before a parent");
    TLumetra viewer(nullptr);
    viewer.SetStyle(new TLMStyle(&viewer));
    post(viewer);
  }
  {
    SCOPED_TRACE("after its parent window went");
    TViewerFixture f;
    f.Data().DoJump(1);
    // One record is really waiting when the parent is destroyed. The count then falls to 0
    // although nothing was pumped, so it is the loss of the window that empties the queue.
    ASSERT_EQ(f.V().GetPendingEventCount(), 1u);
    ::DestroyWindow(f.Host.Handle());
    EXPECT_EQ(f.V().GetPendingEventCount(), 0u);
    post(f.V());
  }
  PumpMessages();
  // The counter would also catch a jump that was raised directly instead of being posted, not only
  // one delivered late.
  EXPECT_EQ(jumps, 0);
}

TEST(PostedEvents, ATripleClickSelectsWholeParagraphs) {
  TViewerFixture f;
  TLMOptions options = f.V().GetOptions();
  options.Include(lmoDblClickSelectsWord);
  options.Include(lmoAllowSelection);
  f.V().SetOptions(options);
  f.Data().AddNL(L"one two", 0, 0);
  // The paragraph number -1 continues the paragraph of the item before it, so items 0 and 1 form
  // one paragraph and "next" starts another.
  f.Data().AddNL(L"three", 0, -1);
  f.Data().AddNL(L"next", 0, 0);
  LayOutByHand(f.Data());
  // Offsets count from 1 and the end lies behind the last selected character: in "one two" the
  // word "two" takes 5 to 7, so the selection runs from 5 to 8.
  f.Data().SetSelectionBounds(0, 5, 0, 8);
  const HWND w = f.V().GetHandle();
  ::SendMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // The widening to paragraphs is done by a posted message, so the selection set here, before the
  // pump, is the one it starts from.
  f.Data().SetSelectionBounds(0, 5, 0, 8);  // whatever the presses did, the word again
  PumpMessages();
  // From before the first character of item 0 to behind the last of item 1: "three" has five
  // characters, so its end offset is 6. "next" stays out.
  EXPECT_EQ(SelectionOf(f.Data()), (TSelection{0, 1, 1, 6}));
}

// Makes an event count its calls, whatever its arguments; answers a default result.
template <class R, class... A>
void SetCounting(std::function<R(A...)>& Event, int& Hits) {
  // The handler, and each copy made of it, refers to the caller's counter, which therefore has to
  // outlive any call. Returning R() also compiles for events without a result.
  Event = [&Hits](A...) -> R {
    ++Hits;
    return R();
  };
}
// Calls an event with default arguments.
template <class R, class... A>
void CallWithDefaults(std::function<R(A...)>& Event) {
  // Decaying the types lets the tuple hold plain values even for reference parameters, and the
  // empty braces make numbers zero and pointers null. The values are then passed as lvalues, so an
  // event that takes a non-const reference can bind to them. Suitable only for handlers that do
  // not use their arguments, such as the counting one.
  std::tuple<std::decay_t<A>...> args{};
  std::apply([&](auto&... a) { Event(a...); }, args);
}

// One event of the viewer with its expected outcome. The events have different function types, so
// plain function pointers hide the type and let a single table hold them all.
struct TEventRow {
  const char* Name;
  bool Copied;
  void (*Set)(TCustomLumetra&, int&);
  void (*Call)(TCustomLumetra&);
  bool (*Assigned)(TCustomLumetra&);
};
template <auto Member>
TEventRow EventRow(const char* Name, bool Copied) {
  // A lambda converts to a function pointer only when it captures nothing. The member is therefore
  // a template argument, which the lambdas can use without capturing it.
  return {Name, Copied, [](TCustomLumetra& v, int& hits) { SetCounting(v.*Member, hits); },
          [](TCustomLumetra& v) { CallWithDefaults(v.*Member); },
          [](TCustomLumetra& v) { return static_cast<bool>(v.*Member); }};
}

TEST(PostedEvents, AssignEventsTakesTheApplicationsHandlers) {
  using V = TCustomLumetra;
  const TEventRow rows[] = {
      EventRow<&V::OnSaveHTMLExtra>("OnSaveHTMLExtra", true),
      EventRow<&V::OnSaveRTFExtra>("OnSaveRTFExtra", true),
      EventRow<&V::OnSaveDocXExtra>("OnSaveDocXExtra", true),
      EventRow<&V::OnSaveComponentToFile>("OnSaveComponentToFile", true),
      EventRow<&V::OnSaveItemToFile>("OnSaveItemToFile", true),
      EventRow<&V::OnSaveParaToHTML>("OnSaveParaToHTML", true),
      EventRow<&V::OnURLNeeded>("OnURLNeeded", true),
      EventRow<&V::OnSelect>("OnSelect", true),
      EventRow<&V::OnImportPicture>("OnImportPicture", true),
      EventRow<&V::OnLMRightClick>("OnLMRightClick", true),
      EventRow<&V::OnLMFPictureNeeded>("OnLMFPictureNeeded", true),
      EventRow<&V::OnLMFImageListNeeded>("OnLMFImageListNeeded", true),
      EventRow<&V::OnLMFControlNeeded>("OnLMFControlNeeded", true),
      EventRow<&V::OnLMDblClick>("OnLMDblClick", true),
      EventRow<&V::OnJump>("OnJump", true),
      EventRow<&V::OnLMMouseMove>("OnLMMouseMove", true),
      EventRow<&V::OnCopy>("OnCopy", true),
      EventRow<&V::OnLMMouseDown>("OnLMMouseDown", true),
      EventRow<&V::OnLMMouseUp>("OnLMMouseUp", true),
      EventRow<&V::OnControlAction>("OnControlAction", true),
      EventRow<&V::OnItemAction>("OnItemAction", true),
      EventRow<&V::OnClick>("OnClick", true),
      EventRow<&V::OnKeyDown>("OnKeyDown", true),
      EventRow<&V::OnKeyUp>("OnKeyUp", true),
      EventRow<&V::OnKeyPress>("OnKeyPress", true),
      EventRow<&V::OnHTMLSaveImage>("OnHTMLSaveImage", true),
      EventRow<&V::OnSaveImage2>("OnSaveImage2", true),
      EventRow<&V::OnStyleTemplatesChange>("OnStyleTemplatesChange", true),
      EventRow<&V::OnDblClick>("OnDblClick", true),
      EventRow<&V::OnItemHint>("OnItemHint", true),
      EventRow<&V::OnReadHyperlink>("OnReadHyperlink", true),
      EventRow<&V::OnWriteHyperlink>("OnWriteHyperlink", true),
      EventRow<&V::OnGetMagnaraInterface>("OnGetMagnaraInterface", true),
      EventRow<&V::OnPaint>("OnPaint", true),
      // Neither the viewer's own nor the platform's other events go along.
      EventRow<&V::OnGetItemCursor>("OnGetItemCursor", false),
      EventRow<&V::OnCheckpointVisible>("OnCheckpointVisible", false),
      EventRow<&V::OnAddStyle>("OnAddStyle", false),
      EventRow<&V::OnProgress>("OnProgress", false),
      EventRow<&V::OnMouseDown>("OnMouseDown", false),
      EventRow<&V::OnMouseMove>("OnMouseMove", false),
      EventRow<&V::OnResize>("OnResize", false),
      EventRow<&V::OnDragDrop>("OnDragDrop", false),
  };
  int copied = 0;
  for (const TEventRow& row : rows) {
    // A new pair for each row, so exactly one event is set on the source and nothing is left on
    // the target from the row before.
    TLumetra source, target;
    int hits = 0;
    row.Set(source, hits);
    target.AssignEvents(&source);
    // Stops the test on a mismatch, because calling an empty std::function on the target would
    // throw.
    ASSERT_EQ(row.Assigned(target), row.Copied) << row.Name;
    if (!row.Copied) continue;
    ++copied;
    row.Call(target);
    // The call went through the target, yet the counter belongs to the handler given to the
    // source: the very same handler was taken over.
    EXPECT_EQ(hits, 1) << row.Name;
  }
  // The loop alone would accept a row dropped from the table; the total does not.
  EXPECT_EQ(copied, 34);
}

}  // namespace
