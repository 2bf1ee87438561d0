// Worker threads: procedures run on the GUI thread through Synchronize, from a message loop
// or from a GUI thread that waits for the worker; errors come back to the worker.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/Threads.h"

namespace lectara {
namespace {

class TTaskThread : public TThread {
 public:
  explicit TTaskThread(std::function<void(TTaskThread&)> Task) : FTask(std::move(Task)) {}
  ~TTaskThread() override {
    Terminate();
    WaitFor();
  }

 protected:
  void Execute() override { FTask(*this); }

 private:
  std::function<void(TTaskThread&)> FTask;
};

TEST(Threads, SynchronizeRunsOnTheGUIThreadServedByItsMessageLoop) {
  const DWORD gui = ::GetCurrentThreadId();
  DWORD ranOn = 0;
  HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  TTaskThread worker([&](TTaskThread& self) {
    self.Synchronize([&] { ranOn = ::GetCurrentThreadId(); });
    ::SetEvent(done);
  });
  worker.Start();
  // An ordinary message loop serves the request.
  while (::MsgWaitForMultipleObjects(1, &done, FALSE, 20000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  worker.WaitFor();
  EXPECT_EQ(ranOn, gui);
  ::CloseHandle(done);
}

TEST(Threads, WaitForServesTheRequestOfTheThreadItWaitsFor) {
  int ran = 0;
  bool raised = false;
  TTaskThread worker([&](TTaskThread& self) {
    self.Synchronize([&] { ++ran; });
    try {
      self.Synchronize([] { throw std::runtime_error("on the GUI thread"); });
    } catch (const std::runtime_error&) {
      raised = true;
    }
  });
  worker.Start();
  worker.WaitFor();  // no message loop runs: without serving the requests this would hang
  EXPECT_TRUE(worker.GetFinished());
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(raised);
  EXPECT_FALSE(TThread::SynchronizePending());
}

TEST(Threads, OnTheGUIThreadSynchronizeRunsAtOnce) {
  TTaskThread idle([](TTaskThread&) {});
  int ran = 0;
  idle.Synchronize([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(TThread::CheckSynchronize(0));
}

}  // namespace
}  // namespace lectara
