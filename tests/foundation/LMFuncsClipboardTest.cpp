// Opening the clipboard with retries while another thread holds it.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/LMFuncs.Clipboard.h"
#include "platform/Clipbrd.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

TEST(LMFuncsClipboard, RetriesWithGrowingPauses) {
  struct Case {
    int Failures;  // tries that fail before one succeeds
    bool Opens;    // whether the call answers rather than raising
    std::vector<uint32_t> Pauses;
  };
  const Case kCases[] = {
      {0, true, {}},
      {1, true, {250}},
      {4, true, {250, 500, 750, 1000}},
      {5, false, {250, 500, 750, 1000}},
  };
  for (const auto& c : kCases) {
    int tries = 0;
    std::vector<uint32_t> pauses;
    auto open = [&] {
      if (++tries <= c.Failures) throw EOSError("held");
    };
    auto sleep = [&](uint32_t ms) { pauses.push_back(ms); };
    if (c.Opens)
      EXPECT_TRUE(OpenClipboardWithRetries(open, sleep)) << c.Failures;
    else
      EXPECT_THROW(OpenClipboardWithRetries(open, sleep), EOSError) << c.Failures;
    EXPECT_EQ(pauses, c.Pauses) << c.Failures;
    EXPECT_EQ(tries, std::min(c.Failures + 1, 5));
  }
}

TEST(LMFuncsClipboard, ForeignExceptionPassesAtOnce) {
  int tries = 0;
  std::vector<uint32_t> pauses;
  EXPECT_THROW(OpenClipboardWithRetries(
                   [&] {
                     ++tries;
                     throw std::runtime_error("other");
                   },
                   [&](uint32_t ms) { pauses.push_back(ms); }),
               std::runtime_error);
  EXPECT_EQ(tries, 1);
  EXPECT_TRUE(pauses.empty());
}

TEST(LMFuncsClipboard, OpensAfterAnotherThreadReleasesIt) {
  std::atomic<bool> held{false};
  // The holder opens for a window of its own, as another program would: two openers without
  // a window may share the clipboard.
  std::thread holder([&] {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    nullptr, nullptr);
    if (window && ::OpenClipboard(window)) {
      held = true;
      ::Sleep(1000);
      ::CloseClipboard();
    }
    held = true;  // never leave the test waiting
    if (window) ::DestroyWindow(window);
  });
  while (!held) ::Sleep(5);

  int tries = 0;
  const bool opened = OpenClipboardWithRetries(
      [&] {
        ++tries;
        if (!::OpenClipboard(nullptr)) throw EOSError("held");
      },
      [](uint32_t ms) { ::Sleep(ms); });
  EXPECT_TRUE(opened);
  // Fails at 0, 250 and 750 ms and opens at 1500 ms; a loaded machine may need the fifth.
  EXPECT_GE(tries, 4);
  EXPECT_LE(tries, 5);
  ::CloseClipboard();
  holder.join();
}

TEST(LMFuncsClipboard, OpensThePlatformClipboardForTheOwner) {
  HWND owner =
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  ASSERT_TRUE(OpenClipboardWithRetries(owner));
  EXPECT_EQ(Clipboard().GetOpenCount(), 1);
  EXPECT_EQ(::GetOpenClipboardWindow(), owner);
  Clipboard().Close();

  // Held by another thread throughout: five tries, the injected pauses, then the error.
  std::atomic<int> stage{0};
  std::thread holder([&] {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    nullptr, nullptr);
    if (window && ::OpenClipboard(window)) {
      stage = 1;
      while (stage != 2) ::Sleep(5);
      ::CloseClipboard();
    }
    stage = 3;
    if (window) ::DestroyWindow(window);
  });
  while (stage == 0) ::Sleep(5);
  if (stage != 1) {
    // The holder could not take the clipboard: end its thread before failing.
    holder.join();
    ::DestroyWindow(owner);
    FAIL() << "the holder thread could not open the clipboard";
  }
  std::vector<uint32_t> pauses;
  EXPECT_THROW(OpenClipboardWithRetries(owner, [&](uint32_t ms) { pauses.push_back(ms); }),
               EClipboardException);
  EXPECT_EQ(pauses, (std::vector<uint32_t>{250, 500, 750, 1000}));
  EXPECT_EQ(Clipboard().GetOpenCount(), 0);
  stage = 2;
  holder.join();
  ::DestroyWindow(owner);
}

}  // namespace
}  // namespace lectara
