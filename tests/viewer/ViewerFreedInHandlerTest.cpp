// A viewer freed by its checkpoint handler: checkpoints are told as a scroll brings them into
// view, in the middle of the scroll's message; the message's handling and the loop after it
// touch nothing of the freed viewer (freed blocks are poisoned) and leave nothing allocated.
#include <gtest/gtest.h>

#include "common/HostileInput.h"
#include "viewer/ViewerTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

TEST(ViewerFreedInHandler, ACheckpointScrolledIntoView) {
  const struct {
    const char* Name;
    TCPEventKind Kind;
  } rows[] = {{"when visible", cpeWhenVisible}, {"as a section's start", cpeAsSectionStart}};
  struct TNothingEscapes {};
  THostileReads<TNothingEscapes> reads("a viewer freed by its checkpoint handler");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    RunWithoutLeaks(reads, r.Name, size_t{64} << 20, [&] {
      TViewerFixture f;
      f.AddLines(200);
      f.Data().SetCheckpointInfo(150, TLMTag(), L"far", true);
      f.V().SetCPEventKind(r.Kind);
      f.V().Format();
      const HWND window = f.V().GetHandle();
      int events = 0;
      f.V().OnCheckpointVisible = [&](TObject*, TLMCPInfo* Checkpoint) {
        EXPECT_EQ(Checkpoint, f.Data().GetItemCheckpoint(150));
        ++events;
        f.Viewer.reset();
      };
      {
        const TPoisonFreedScope poison;
        for (int page = 0; page < 40; ++page) ::SendMessageW(window, WM_VSCROLL, SB_PAGEDOWN, 0);
        PumpMessages();
      }
      EXPECT_EQ(events, 1);
      EXPECT_EQ(f.Viewer, nullptr);
      EXPECT_FALSE(::IsWindow(window));
    });
  }
}

}  // namespace
