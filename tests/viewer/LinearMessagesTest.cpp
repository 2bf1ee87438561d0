// Edit-control messages of the viewer in linear character positions: EM_GETSEL, EM_SETSEL
// and EM_GETTEXTRANGE, with their guards.
#include <gtest/gtest.h>

#include <thread>

#include "viewer/InteractionTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Laid out like the Win32 TEXTRANGEW, since the viewer gets only its address in LPARAM: two 32-bit
// positions, then the buffer, in this order.
struct TRange {
  int32_t cpMin, cpMax;
  wchar_t* lpstrText;
};

// Two paragraphs give the linear text "ab", a break counted as one position, then "cd": a is at 0,
// c at 3 and the end at 5.
class LinearMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    F.Data().AddNL(L"ab", 0, 0);
    F.Data().AddNL(L"cd", 0, 0);
    LayOutByHand(F.Data());
  }
  // Returns the packed answer; the full 32-bit ends arrive through the two pointers.
  LRESULT GetSel(int32_t& start, int32_t& end) {
    return ::SendMessageW(F.V().GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                          reinterpret_cast<LPARAM>(&end));
  }
  TViewerFixture F;
};

TEST_F(LinearMessagesTest, GetSelInBothDirections) {
  // No position is negative, so -5 left in either variable shows that the message did not write
  // it.
  int32_t start = -5, end = -5;
  // Item offsets count from 1: offset 1 of item 1 lies before the c, linear 3, and offset 3 after
  // the d, linear 5.
  F.Data().SetSelectionBounds(1, 1, 1, 3);
  EXPECT_EQ(GetSel(start, end), MAKELONG(3, 5));
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 5);
  F.Data().SetSelectionBounds(1, 3, 1, 1);  // made from right to left
  GetSel(start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 5);
  // Both pointers may be null; the packed answer still comes back.
  EXPECT_EQ(::SendMessageW(F.V().GetHandle(), EM_GETSEL, 0, 0), MAKELONG(3, 5));
}

// The packed answer holds the low 16 bits of each end, sign-extended from 32 bits; the full
// positions go through the two pointers.
TEST_F(LinearMessagesTest, GetSelPacksTheLowSixteenBitsOfLongPositions) {
  // The break after "cd" takes position 5, so offset n of this item is linear n + 5.
  F.Data().AddNL(std::wstring(70000, L'x'), 0, 0);  // linear 6 .. 70006
  LayOutByHand(F.Data());
  struct TRow {
    int32_t StartOffs, EndOffs;  // in the long item
    int32_t Start, End;          // linear
  };
  const TRow rows[] = {
      {1, 39995, 6, 40000},          // the end's top bit set: a negative answer
      {65530, 65531, 65535, 65536},  // the end just above 16 bits
      {65531, 70001, 65536, 70006},  // both above
  };
  for (const TRow& row : rows) {
    F.Data().SetSelectionBounds(2, row.StartOffs, 2, row.EndOffs);
    int32_t start = -5, end = -5;
    // Shifting as unsigned drops the high bits of the end without signed overflow: 65535..65536
    // packs to 0x0000FFFF, and 6..40000 to 0x9C400006, which is negative as int32_t.
    const auto packed = static_cast<int32_t>((static_cast<uint32_t>(row.End) << 16) |
                                             (static_cast<uint32_t>(row.Start) & 0xFFFF));
    EXPECT_EQ(GetSel(start, end), static_cast<LRESULT>(packed)) << row.Start << ".." << row.End;
    EXPECT_EQ(start, row.Start);
    EXPECT_EQ(end, row.End);
  }
}

TEST_F(LinearMessagesTest, SetSelDeselectsSelectsAllOrARange) {
  const HWND w = F.V().GetHandle();
  ::SendMessageW(w, EM_SETSEL, 1, 4);
  // Linear 1 falls between a and b, offset 2 of item 0; linear 4 between c and d, offset 2 of item
  // 1.
  EXPECT_EQ(SelectionOf(F.Data()), (TSelection{0, 2, 1, 2}));
  ::SendMessageW(w, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_FALSE(F.V().SelectionExists());
  ::SendMessageW(w, EM_SETSEL, 0, -1);
  int32_t start = 0, end = 0;
  GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
  ::SendMessageW(w, EM_SETSEL, 0x7FFFFFFF, static_cast<LPARAM>(-0x7FFFFFFF));  // no overflow
}

TEST_F(LinearMessagesTest, GetTextRangeCopiesAtMostTheRange) {
  const HWND w = F.V().GetHandle();
  wchar_t buffer[16];
  // The filler shows how far each call writes.
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  TRange all{0, -1, buffer};
  EXPECT_EQ(::SendMessageW(w, LMEmGetTextRange, 0, reinterpret_cast<LPARAM>(&all)), 5);
  EXPECT_EQ(std::wstring(buffer), L"ab\rcd");
  // Five characters and the terminator at index 5 are all that may be written.
  EXPECT_EQ(buffer[6], L'#');

  std::fill(std::begin(buffer), std::end(buffer), L'#');
  TRange part{1, 4, buffer};
  EXPECT_EQ(::SendMessageW(w, LMEmGetTextRange, 0, reinterpret_cast<LPARAM>(&part)), 3);
  EXPECT_EQ(std::wstring(buffer), L"b\rc");
  EXPECT_EQ(buffer[4], L'#');

  std::fill(std::begin(buffer), std::end(buffer), L'#');
  TRange empty{2, 2, buffer};
  EXPECT_EQ(::SendMessageW(w, LMEmGetTextRange, 0, reinterpret_cast<LPARAM>(&empty)), 0);
  // An empty range still writes its terminator, unlike the reversed one below, which leaves the
  // buffer untouched.
  EXPECT_EQ(buffer[0], L'\0');
  EXPECT_EQ(buffer[1], L'#');

  std::fill(std::begin(buffer), std::end(buffer), L'#');
  TRange reversed{4, 1, buffer};
  EXPECT_EQ(::SendMessageW(w, LMEmGetTextRange, 0, reinterpret_cast<LPARAM>(&reversed)), 0);
  EXPECT_EQ(buffer[0], L'#');
  TRange none{0, -1, nullptr};
  EXPECT_EQ(::SendMessageW(w, LMEmGetTextRange, 0, reinterpret_cast<LPARAM>(&none)), 0);
}

TEST_F(LinearMessagesTest, GetTextRangeFromAnotherThreadWritesNothing) {
  wchar_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  TRange all{0, -1, buffer};
  const HWND w = F.V().GetHandle();
  // Stays -1 until the message is answered, which ends the loop below.
  LRESULT result = -1;
  std::thread other(
      [&] { result = ::SendMessageW(w, LMEmGetTextRange, 0, reinterpret_cast<LPARAM>(&all)); });
  // The viewer's thread answers sent messages while it waits for them.
  while (result == -1) {
    // PeekMessageW dispatches waiting sent messages even with PM_NOREMOVE; without it the other
    // thread would stay blocked in SendMessageW.
    MSG msg;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  other.join();
  // The same range asked from the viewer's own thread returns 5, so the calling thread alone makes
  // the difference.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(buffer[0], L'#');
}

}  // namespace
