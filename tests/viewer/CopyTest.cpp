// Copying the selection to the clipboard: the formats the options choose, the blocks' shapes,
// a selected picture, no selection, and a clipboard another program holds.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "common/ClipboardReadBack.h"
#include "foundation/LMStr.h"
#include "platform/Clipbrd.h"
#include "viewer/InteractionTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Puts a marker text on the clipboard, as another program would have.
void PutMarker() {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
  Clipboard().Open(nullptr);
  Clipboard().Close();
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  HGLOBAL block = NewClipboardBlock("marker", 7);
  ::SetClipboardData(CF_TEXT, block);
  ::CloseClipboard();
}

std::string MarkerText() {
  const std::vector<uint8_t> bytes = ReadBack(CF_TEXT);
  return std::string(reinterpret_cast<const char*>(bytes.data()),
                     ::strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TLMOptions With(std::initializer_list<TLMOption> options) {
  TLMOptions set;
  for (TLMOption o : options) set.Include(o);
  return set;
}

class CopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    F.Data().AddNL(L"Hello world", 0, 0);
    LayOutByHand(F.Data());
    PutMarker();
  }
  TViewerFixture F;
};

// What the copy answers, and that the clipboard keeps what it held when nothing is copied:
// no format chosen answers False; formats chosen with nothing selected answer True; a
// selection that no chosen format can carry answers False (a cut then deletes nothing).
TEST_F(CopyTest, NothingChosenOrNothingSelectedLeavesTheClipboard) {
  const struct {
    const char* Name;
    TLMOptions Options;
    int32_t From, To;
    bool Answer;
    const char* Clipboard;
  } rows[] = {
      {"no format chosen, text selected", With({}), 1, 6, false, "marker"},
      {"formats chosen, a caret only", With({lmoAutoCopyText, lmoAutoCopyLMF}), 3, 3, true,
       "marker"},
      {"a picture asked for, text selected", With({lmoAutoCopyImage}), 1, 6, false, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    PutMarker();
    F.V().SetOptions(r.Options);
    F.Data().SetSelectionBounds(0, r.From, 0, r.To);
    EXPECT_EQ(F.V().CopyDef(), r.Answer);
    EXPECT_EQ(MarkerText(), r.Clipboard);
  }
}

TEST_F(CopyTest, TextFormatsFollowTheOptions) {
  F.Data().SetSelectionBounds(0, 1, 0, 6);
  F.V().SetOptions(With({lmoAutoCopyText}));
  EXPECT_TRUE(F.V().CopyDef());
  EXPECT_EQ(MarkerText(), "Hello");
  const std::vector<uint8_t> a = ReadBack(CF_TEXT);
  ASSERT_EQ(a.size() >= 6, true);
  EXPECT_EQ(a[5], 0);

  F.V().SetOptions(With({lmoAutoCopyText, lmoAutoCopyUnicodeText}));
  EXPECT_TRUE(F.V().CopyDef());
  // Windows of the NT family get UTF-16 only (the system makes CF_TEXT from it on demand).
  const std::vector<uint8_t> w = ReadBack(CF_UNICODETEXT);
  ASSERT_GE(w.size(), 12u);
  EXPECT_EQ(std::memcmp(w.data(), L"Hello", 12), 0);
  EXPECT_FALSE(OnClipboard(LMFClipboardFormat));
  EXPECT_EQ(F.V().GetSelTextW(), L"Hello");
}

TEST_F(CopyTest, LumetraFormatBlockIsLengthThenLmf) {
  F.Data().SetSelectionBounds(0, 1, 0, 12);
  F.V().SetOptions(With({lmoAutoCopyLMF, lmoAutoCopyRTF}));
  EXPECT_TRUE(F.V().CopyDef());
  const std::vector<uint8_t> block = ReadBack(LMFClipboardFormat);
  ASSERT_GT(block.size(), 4u);
  const uint32_t n = block[0] | block[1] << 8 | block[2] << 16 | uint32_t(block[3]) << 24;
  // GlobalSize may round the block up; the length says what the LMF takes.
  EXPECT_LE(n + 4, block.size());
  EXPECT_GT(n, 11u);
  const std::string lmf(reinterpret_cast<const char*>(block.data()) + 4, n);
  EXPECT_NE(lmf.find(std::string("H\0e\0l\0l\0o\0", 10)), std::string::npos) << lmf;
  EXPECT_FALSE(OnClipboard(RTFClipboardFormat));  // no RTF writer yet: no block
  EXPECT_FALSE(OnClipboard(CF_TEXT));             // the copy replaced the marker
}

TEST_F(CopyTest, ASelectedPictureGoesAsPictureAndLmfWithoutText) {
  auto* bmp = new TBitmap();
  bmp->SetSize(5, 5);
  F.Data().AddPictureEx("pic", bmp, 0, lmvaBaseline);
  LayOutByHand(F.Data());
  F.Data().SetSelectionBounds(1, 0, 1, 1);
  F.V().SetOptions(With(
      {lmoAutoCopyText, lmoAutoCopyUnicodeText, lmoAutoCopyLMF, lmoAutoCopyImage, lmoAutoCopyRTF}));
  EXPECT_TRUE(F.V().CopyDef());
  EXPECT_TRUE(OnClipboard(LMFClipboardFormat));
  EXPECT_TRUE(OnClipboard(CF_DIB));
  EXPECT_EQ(ReadBack(CF_UNICODETEXT).size(), 0u);
}

TEST_F(CopyTest, AClipboardHeldElsewhereRaisesAfterRetriesAndKeepsItsContent) {
  F.Data().SetSelectionBounds(0, 1, 0, 6);
  F.V().SetOptions(With({lmoAutoCopyText}));
  std::atomic<int> stage{0};
  std::thread holder([&] {
    if (::OpenClipboard(nullptr)) {
      stage = 1;
      while (stage != 2) ::Sleep(5);
      ::CloseClipboard();
    }
    stage = 3;
  });
  while (stage == 0) ::Sleep(5);
  ASSERT_EQ(stage, 1);
  EXPECT_THROW(F.V().CopyDef(), Exception);
  stage = 2;
  holder.join();
  EXPECT_EQ(MarkerText(), "marker");
  EXPECT_EQ(Clipboard().GetOpenCount(), 0);
}

}  // namespace
