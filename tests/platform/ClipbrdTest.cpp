// The clipboard object: counted opening, emptying per session, data blocks and pictures,
// read back in-process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/ClipboardReadBack.h"
#include "common/TestComponents.h"
#include "platform/Clipbrd.h"
#include "platform/Graphics.h"
#include "platform/Imaging.h"

namespace lectara {
namespace {

using test::OnClipboard;
using test::ReadBack;

// A message-only window to own the clipboard, as the copying viewer's window does.
class TOwnerWindow {
 public:
  // Creation can fail and leave a null handle. The constructor doesn't report that, so users check
  // Get() and the destructor skips the call.
  TOwnerWindow()
      : FHandle(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                  nullptr)) {}
  ~TOwnerWindow() {
    if (FHandle) ::DestroyWindow(FHandle);
  }
  // A copy would hold the same handle and destroy the window a second time.
  TOwnerWindow(const TOwnerWindow&) = delete;
  TOwnerWindow& operator=(const TOwnerWindow&) = delete;
  HWND Get() const { return FHandle; }

 private:
  HWND FHandle;
};

// The size includes the terminating zero, so "old" makes a block of 4 bytes. The block passes to
// SetAsHandle and isn't freed here, whether the call succeeds or raises.
void PutText(const std::string& text, uint32_t format = CF_TEXT) {
  Clipboard().SetAsHandle(format, NewClipboardBlock(text.c_str(), text.size() + 1));
}

// The length is bounded by the bytes read back, so text without a zero stops at their end, and
// bytes behind the zero are left out.
std::string TextOf(const std::vector<uint8_t>& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()),
                     ::strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

class ClipboardTest : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests can use the window
  // without checking it.
  void SetUp() override { ASSERT_NE(Owner.Get(), nullptr); }
  // The clipboard object is shared by all tests, so opens left by a test that stopped halfway are
  // closed here. This runs before the fixture's members are destroyed, while the owner window
  // still exists.
  void TearDown() override {
    while (Clipboard().GetOpenCount() > 0) Clipboard().Close();
  }
  TOwnerWindow Owner;
  // Registering the same name again returns the same number, so each test's new fixture gets the
  // same format.
  const uint32_t Custom = ::RegisterClipboardFormatW(L"Lectara clipboard test");
};

TEST_F(ClipboardTest, OpensAreCountedAndOnlyTheOutermostTouchesTheSystem) {
  TClipboard& clip = Clipboard();
  EXPECT_EQ(clip.GetOpenCount(), 0);
  clip.Close();  // not open: nothing
  EXPECT_EQ(clip.GetOpenCount(), 0);
  clip.Open(Owner.Get());
  // The null owner must not replace the window from the first open, which the two checks of the
  // owner below confirm.
  clip.Open(nullptr);  // nested: keeps the first owner
  EXPECT_EQ(clip.GetOpenCount(), 2);
  EXPECT_EQ(clip.GetOwner(), Owner.Get());
  EXPECT_EQ(::GetOpenClipboardWindow(), Owner.Get());
  clip.Close();
  EXPECT_EQ(::GetOpenClipboardWindow(), Owner.Get());  // still open
  clip.Close();
  EXPECT_EQ(clip.GetOpenCount(), 0);
  EXPECT_EQ(clip.GetOwner(), nullptr);
  // Closed for real: another opener gets it.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::CloseClipboard();
}

TEST_F(ClipboardTest, FirstDataOfASessionReplacesTheOldContentAsAWhole) {
  TClipboard& clip = Clipboard();
  clip.Open(Owner.Get());
  PutText("old");
  PutText("custom", Custom);
  clip.Close();
  EXPECT_EQ(TextOf(ReadBack(CF_TEXT)), "old");
  // Windows makes the window that opened the clipboard its owner when the content is emptied, so
  // this also shows that the session emptied it.
  EXPECT_EQ(::GetClipboardOwner(), Owner.Get());

  // A new session: its first block empties, the next ones add.
  clip.Open(Owner.Get());
  // If no put emptied, both old blocks would have to be replaced one by one; if every put did,
  // "more" would remove "new". Finding both new texts rules out the second.
  PutText("new");
  PutText("more", Custom);
  clip.Close();
  EXPECT_EQ(TextOf(ReadBack(CF_TEXT)), "new");
  EXPECT_EQ(TextOf(ReadBack(Custom)), "more");

  // Clear in a session empties once; what follows adds to nothing.
  clip.Open(Owner.Get());
  clip.Clear();
  PutText("only", Custom);
  clip.Close();
  // The text format was not put again after Clear, so it must be gone, while the custom block put
  // after it stays.
  EXPECT_FALSE(OnClipboard(CF_TEXT));
  EXPECT_EQ(TextOf(ReadBack(Custom)), "only");
}

TEST_F(ClipboardTest, OpenHeldByAnotherThreadRaisesAndLeavesTheCount) {
  // The stages order the two threads: 1 means the holder has the clipboard, 2 tells it to let go,
  // and 3 means it is done or could not open it.
  std::atomic<int> stage{0};
  std::thread holder([&] {
    // The window is made and destroyed inside the thread, because DestroyWindow works only on the
    // thread that created the window.
    TOwnerWindow window;
    if (window.Get() && ::OpenClipboard(window.Get())) {
      stage = 1;
      while (stage != 2) ::Sleep(5);
      ::CloseClipboard();
    }
    stage = 3;
  });
  while (stage == 0) ::Sleep(5);
  ASSERT_EQ(stage, 1) << "the other thread could not open the clipboard";
  EXPECT_THROW(Clipboard().Open(Owner.Get()), EClipboardException);
  EXPECT_EQ(Clipboard().GetOpenCount(), 0);
  // SetAsHandle cannot open either: the block is freed, not leaked, and the error raised.
  EXPECT_THROW(PutText("lost"), EClipboardException);
  stage = 2;
  // The join comes before the next open, as the holder closes the clipboard only some time after
  // it sees stage 2.
  holder.join();
  Clipboard().Open(Owner.Get());
  Clipboard().Close();
}

TEST_F(ClipboardTest, PicturesGoAsDibOrEnhancedMetafile) {
  TBitmap bmp(6, 4, TPixelFormat::pf24bit);
  test::Paint(bmp);
  TPngImage png;
  png.Assign(&bmp);
  TMetafile metafile;
  metafile.SetMMWidth(1000);
  metafile.SetMMHeight(500);
  {
    // The canvas ends with this block, before the metafile is put on the clipboard: an enhanced
    // metafile exists only once its recording is closed.
    TMetafileCanvas canvas(metafile, nullptr);
    canvas.Rectangle(0, 0, 10, 10);
  }
  TPicture picture;
  picture.SetGraphic(&bmp);

  struct Case {
    const char* Name;
    const TPersistent* Source;
    uint32_t Format;
  };
  const Case cases[] = {{"bitmap", &bmp, CF_DIB},
                        {"coded image", &png, CF_DIB},
                        {"picture", &picture, CF_DIB},
                        {"metafile", &metafile, CF_ENHMETAFILE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case has its own session, so its first block clears what the case before it left.
    Clipboard().Open(Owner.Get());
    Clipboard().Assign(c.Source);
    Clipboard().Close();
    ASSERT_TRUE(OnClipboard(c.Format));
    // For the metafile, only the presence of its format is checked; the rest of the loop reads a
    // DIB.
    if (c.Format != CF_DIB) continue;
    const std::vector<uint8_t> dib = ReadBack(CF_DIB);
    ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER) + 8 * 4);
    BITMAPINFOHEADER header;
    // The header is copied out because the byte vector is not a BITMAPINFOHEADER object to be read
    // through a cast pointer.
    std::memcpy(&header, dib.data(), sizeof(header));
    EXPECT_EQ(header.biWidth, 6);
    EXPECT_EQ(header.biHeight, 4);  // bottom-up
    EXPECT_EQ(header.biBitCount, 24);
    // Rows of 18 bytes padded to 20; the top row is the last one.
    const uint8_t* top = dib.data() + sizeof(BITMAPINFOHEADER) + 3 * 20;
    const uint8_t* bottom = dib.data() + sizeof(BITMAPINFOHEADER);
    EXPECT_EQ((std::vector<int>{top[0], top[1], top[2]}), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ((std::vector<int>{bottom[0], bottom[1], bottom[2]}), (std::vector<int>{0, 0, 255}));
    // Pixels are three bytes in blue, green, red order, so the sixth pixel of a row starts at 5 *
    // 3 = 15. This one is blue.
    EXPECT_EQ((std::vector<int>{bottom[15], bottom[16], bottom[17]}),
              (std::vector<int>{255, 0, 0}));
  }

  // Nothing to put: the clipboard keeps what it has.
  Clipboard().Open(Owner.Get());
  PutText("kept");
  Clipboard().Close();
  TBitmap empty;
  // Both calls come outside a session and must return without emptying, or "kept" would be lost. A
  // font is different: it is an object with no clipboard form, so it raises.
  Clipboard().Assign(nullptr);
  Clipboard().Assign(&empty);
  EXPECT_EQ(TextOf(ReadBack(CF_TEXT)), "kept");
  TFont font;
  EXPECT_THROW(Clipboard().Assign(&font), EConvertError);
}

}  // namespace
}  // namespace lectara
