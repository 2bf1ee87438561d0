// Worker threads and the GUI thread's synchronisation queue.
#include "platform/Threads.h"

#include <atomic>

namespace lectara {

namespace {

// A request waits on its caller's stack until the GUI thread has run it; the queue links
// requests through themselves, so queueing never allocates.
struct TSyncRequest {
  const std::function<void()>* Method = nullptr;
  std::exception_ptr Error;
  bool Done = false;
  TSyncRequest* Next = nullptr;
};

std::mutex QueueLock;
std::condition_variable QueueDone;
TSyncRequest* QueueHead = nullptr;
TSyncRequest* QueueTail = nullptr;
std::atomic<DWORD> GUIThreadID{0};
HWND SyncWindow = nullptr;
HANDLE SyncEvent = nullptr;  // set while the queue holds a request

constexpr UINT WM_LMSYNCHRONIZE = WM_APP + 0x3A1;

LRESULT CALLBACK SyncWindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_LMSYNCHRONIZE) {
    // Nothing may escape a window procedure; the requests carry their own errors.
    try {
      TThread::CheckSynchronize(0);
    } catch (...) {
    }
    return 0;
  }
  return ::DefWindowProcW(Wnd, Msg, W, L);
}

// The thread that makes the first worker serves their requests: a message-only window of it
// lets any message loop of that thread (the host's, a modal dialog's) run them.
void EnsureSyncWindow() {
  DWORD expected = 0;
  if (!GUIThreadID.compare_exchange_strong(expected, ::GetCurrentThreadId())) return;
  SyncEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = SyncWindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"LectaraThreadSync";
  ::RegisterClassW(&wc);
  SyncWindow = ::CreateWindowExW(0, L"LectaraThreadSync", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

int Win32Priority(TThreadPriority P) {
  switch (P) {
    case tpIdle: return THREAD_PRIORITY_IDLE;
    case tpLowest: return THREAD_PRIORITY_LOWEST;
    case tpLower: return THREAD_PRIORITY_BELOW_NORMAL;
    case tpNormal: return THREAD_PRIORITY_NORMAL;
    case tpHigher: return THREAD_PRIORITY_ABOVE_NORMAL;
    case tpHighest: return THREAD_PRIORITY_HIGHEST;
    case tpTimeCritical: return THREAD_PRIORITY_TIME_CRITICAL;
  }
  return THREAD_PRIORITY_NORMAL;
}

}  // namespace

TThread::TThread() { EnsureSyncWindow(); }

TThread::~TThread() {
  if (FHandle) {
    Terminate();
    WaitFor();
    ::CloseHandle(FHandle);
  }
}

void TThread::Start() {
  if (FStarted) return;
  FStarted = true;
  FHandle = ::CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &FThreadID);
  if (!FHandle) {
    const std::lock_guard<std::mutex> lock(FLock);
    FFinished = true;
    return;
  }
  ::SetThreadPriority(FHandle, Win32Priority(FPriority));
  ::ResumeThread(FHandle);
}

DWORD WINAPI TThread::ThreadProc(LPVOID Param) {
  auto* self = static_cast<TThread*>(Param);
  // Nothing may leave the thread: an escaping exception would end the process.
  try {
    self->Execute();
  } catch (...) {
  }
  {
    const std::lock_guard<std::mutex> lock(self->FLock);
    self->FFinished = true;
  }
  self->FChanged.notify_all();
  return 0;
}

void TThread::Terminate() {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FTerminated = true;
  }
  FChanged.notify_all();
}

bool TThread::GetTerminated() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return FTerminated;
}

bool TThread::GetFinished() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return FFinished;
}

void TThread::WaitFor() {
  if (!FHandle) return;
  if (IsGUIThread()) {
    std::unique_lock<std::mutex> lock(FLock);
    WaitServingSynchronize(lock, [this] { return FFinished; });
  }
  ::WaitForSingleObject(FHandle, INFINITE);
}

void TThread::SetPriority(TThreadPriority Value) {
  FPriority = Value;
  if (FHandle) ::SetThreadPriority(FHandle, Win32Priority(Value));
}

bool TThread::IsGUIThread() { return GUIThreadID.load() == ::GetCurrentThreadId(); }

bool TThread::SynchronizePending() {
  const std::lock_guard<std::mutex> lock(QueueLock);
  return QueueHead != nullptr;
}

void TThread::Synchronize(const std::function<void()>& Method) {
  if (IsGUIThread()) {
    Method();
    return;
  }
  TSyncRequest request;
  request.Method = &Method;
  {
    const std::lock_guard<std::mutex> lock(QueueLock);
    (QueueTail ? QueueTail->Next : QueueHead) = &request;
    QueueTail = &request;
    ::SetEvent(SyncEvent);
  }
  ::PostMessageW(SyncWindow, WM_LMSYNCHRONIZE, 0, 0);
  // The GUI thread may be waiting for this thread under FLock; taking the lock once orders
  // the notification after its look at the queue.
  { const std::lock_guard<std::mutex> lock(FLock); }
  FChanged.notify_all();
  std::unique_lock<std::mutex> lock(QueueLock);
  QueueDone.wait(lock, [&] { return request.Done; });
  if (request.Error) std::rethrow_exception(request.Error);
}

bool TThread::CheckSynchronize(DWORD TimeoutMs) {
  if (!IsGUIThread()) return false;
  if (TimeoutMs > 0 && !SynchronizePending()) ::WaitForSingleObject(SyncEvent, TimeoutMs);
  TSyncRequest* list = nullptr;
  {
    const std::lock_guard<std::mutex> lock(QueueLock);
    list = QueueHead;
    QueueHead = QueueTail = nullptr;
    ::ResetEvent(SyncEvent);
  }
  if (!list) return false;
  while (list) {
    TSyncRequest* next = list->Next;
    try {
      (*list->Method)();
    } catch (...) {
      list->Error = std::current_exception();
    }
    {
      const std::lock_guard<std::mutex> lock(QueueLock);
      list->Done = true;
    }
    QueueDone.notify_all();
    list = next;
  }
  return true;
}

void TThread::WaitServingSynchronize(std::unique_lock<std::mutex>& Lock,
                                     const std::function<bool()>& Done) {
  while (!Done()) {
    if (SynchronizePending()) {
      Lock.unlock();
      CheckSynchronize(0);
      Lock.lock();
      continue;
    }
    FChanged.wait(Lock);
  }
}

}  // namespace lectara
