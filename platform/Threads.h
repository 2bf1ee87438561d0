// A worker thread beside the GUI thread, and the queue through which it runs procedures on the
// GUI thread (Synchronize / CheckSynchronize).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

#include "platform/Classes.h"
#include "platform/Win32.h"

namespace lectara {

enum TThreadPriority : uint8_t {
  tpIdle,
  tpLowest,
  tpLower,
  tpNormal,
  tpHigher,
  tpHighest,
  tpTimeCritical
};

// The object outlives its thread: whoever owns it calls Terminate and WaitFor (or lets the
// destructor do both) before freeing it. Derived classes keep their shared state under
// FLock and announce every change of it through FChanged.
class TThread : public TObject {
 public:
  // The thread exists at once but runs Execute only after Start.
  TThread();
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts Execute once; later calls do nothing.
  void Start();
  bool GetStarted() const { return FStarted; }
  // Asks Execute to end: sets Terminated and wakes every wait on FChanged.
  void Terminate();
  bool GetTerminated() const;
  // Waits until Execute has returned, serving Synchronize requests when called on the GUI
  // thread. A thread never started returns at once.
  void WaitFor();
  bool GetFinished() const;

  TThreadPriority GetPriority() const { return FPriority; }
  void SetPriority(TThreadPriority Value);
  DWORD GetThreadID() const { return FThreadID; }

  // Runs Method on the GUI thread and returns when it has run; an exception it raises is
  // raised again here. On the GUI thread itself Method runs at once.
  void Synchronize(const std::function<void()>& Method);
  // On the GUI thread: runs the waiting Synchronize requests, first waiting up to TimeoutMs
  // for one to arrive. True when at least one ran. Elsewhere it does nothing.
  static bool CheckSynchronize(DWORD TimeoutMs = 0);
  static bool SynchronizePending();
  // The thread that serves Synchronize: the one that made the first TThread.
  static bool IsGUIThread();

 protected:
  virtual void Execute() = 0;
  // On the GUI thread, with Lock held on FLock: waits until Done() holds, running the
  // Synchronize requests that arrive meanwhile (the thread may be blocked in one).
  void WaitServingSynchronize(std::unique_lock<std::mutex>& Lock,
                              const std::function<bool()>& Done);

  // With FLock held: whether Terminate has been called.
  bool Terminated() const { return FTerminated; }

  mutable std::mutex FLock;
  std::condition_variable FChanged;

 private:
  static DWORD WINAPI ThreadProc(LPVOID Param);

  HANDLE FHandle = nullptr;
  DWORD FThreadID = 0;
  HANDLE FStartEvent = nullptr;
  bool FStarted = false;
  bool FTerminated = false;  // under FLock
  bool FFinished = false;    // under FLock
  TThreadPriority FPriority = tpNormal;
};

}  // namespace lectara
