// Deterministic mutation of valid streams for the hostile-input tests of every reader: the
// mutants, a check that each read ends in the reader's own error, a watchdog against hangs,
// and a cap on single allocations and a count of live ones against unbounded memory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace lectara::test {

// ---- Allocation guard (the global operator new of every test executable) ----------------

// Bytes above which one allocation is refused (std::bad_alloc) and recorded; 0 = no cap.
extern std::atomic<size_t> AllocationCap;
// The largest allocation refused since the cap was set.
extern std::atomic<size_t> LargestRefusedAllocation;
// Allocations made through operator new and not yet freed.
extern std::atomic<int64_t> LiveAllocations;
// Allocations made through operator new, freed or not.
extern std::atomic<int64_t> AllocationsMade;
// While set, a freed block is overwritten and held back instead of going back, so that code
// reading an object after it was freed reads garbage instead of the old values, and a write
// to it is found (ReleaseHeldBlocks) instead of corrupting the heap under a later allocation.
extern std::atomic<bool> PoisonFreedBlocks;
// Gives the held blocks back; false when one of them was written after it was freed, with
// what was found in Found.
bool ReleaseHeldBlocks(std::string& Found);

// Under LECTARA_PAGE_HEAP, the thread and the return addresses that freed the block holding
// Address, if it is among the last ones freed.
bool DescribeFreedBlock(const void* Address, std::string& Description);

// Poisons freed blocks for one scope; a write to one of them fails the test.
class TPoisonFreedScope {
 public:
  TPoisonFreedScope() { PoisonFreedBlocks = true; }
  ~TPoisonFreedScope() {
    PoisonFreedBlocks = false;
    std::string found;
    if (!ReleaseHeldBlocks(found)) ADD_FAILURE() << found;
  }
  TPoisonFreedScope(const TPoisonFreedScope&) = delete;
  TPoisonFreedScope& operator=(const TPoisonFreedScope&) = delete;
};

// Caps single allocations for one scope.
class TAllocationCapScope {
 public:
  explicit TAllocationCapScope(size_t cap) {
    LargestRefusedAllocation = 0;
    AllocationCap = cap;
  }
  ~TAllocationCapScope() { AllocationCap = 0; }
  TAllocationCapScope(const TAllocationCapScope&) = delete;
  TAllocationCapScope& operator=(const TAllocationCapScope&) = delete;
};

// ---- Mutants -----------------------------------------------------------------------------

using TBytes = std::vector<uint8_t>;

// xorshift32: the same numbers on every compiler and build.
class TMutator {
 public:
  explicit TMutator(uint32_t seed) : FState(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
  }
  size_t Below(size_t n) { return n ? Next() % n : 0; }

  // One to three random edits: bit flips, random bytes, 16- and 32-bit fields set to
  // extreme values (lengths and counts), value-type bytes, ranges deleted or repeated.
  TBytes Mutate(const TBytes& valid, std::string& how) {
    TBytes b = valid;
    const size_t edits = 1 + Below(3);
    how.clear();
    for (size_t e = 0; e < edits && !b.empty(); ++e) {
      const size_t at = Below(b.size());
      switch (Below(7)) {
        case 0:
          b[at] ^= static_cast<uint8_t>(1u << Below(8));
          how += "flip@" + std::to_string(at) + " ";
          break;
        case 1:
          for (size_t i = at; i < b.size() && i < at + 1 + Below(4); ++i)
            b[i] = static_cast<uint8_t>(Next());
          how += "random@" + std::to_string(at) + " ";
          break;
        case 2: {
          static constexpr uint32_t kValues[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u,
                                                 0x40000000u, 0x00010000u, 0xFFFFFFF0u, 0};
          uint32_t v = kValues[Below(std::size(kValues))];
          if (Below(4) == 0) v = static_cast<uint32_t>(b.size() + Below(3));
          for (size_t i = 0; i < 4 && at + i < b.size(); ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
          how += "int32@" + std::to_string(at) + "=" + std::to_string(v) + " ";
          break;
        }
        case 3: {
          static constexpr uint16_t kValues[] = {0xFFFF, 0x8000, 0x7FFF, 0};
          const uint16_t v = kValues[Below(std::size(kValues))];
          for (size_t i = 0; i < 2 && at + i < b.size(); ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
          how += "int16@" + std::to_string(at) + " ";
          break;
        }
        case 4:
          // Value types of the component stream and the usual extremes.
          b[at] = static_cast<uint8_t>(Below(2) ? Below(24) : (Below(2) ? 0xFF : 0x80));
          how += "byte@" + std::to_string(at) + " ";
          break;
        case 5: {
          const size_t n = std::min(b.size() - at, 1 + Below(16));
          b.erase(b.begin() + static_cast<ptrdiff_t>(at), b.begin() + static_cast<ptrdiff_t>(at + n));
          how += "cut@" + std::to_string(at) + "+" + std::to_string(n) + " ";
          break;
        }
        default: {
          const size_t n = std::min(b.size() - at, 1 + Below(16));
          const TBytes piece(b.begin() + static_cast<ptrdiff_t>(at),
                             b.begin() + static_cast<ptrdiff_t>(at + n));
          b.insert(b.begin() + static_cast<ptrdiff_t>(at), piece.begin(), piece.end());
          how += "repeat@" + std::to_string(at) + "+" + std::to_string(n) + " ";
          break;
        }
      }
    }
    return b;
  }

 private:
  uint32_t FState;
};

// Every prefix shorter than the valid bytes; then every 4-byte field set to a huge and to a
// negative length (when the bytes are no longer than fieldSweepLimit); then `count` random
// mutants of the seed.
inline void ForEachMutant(const TBytes& valid, uint32_t seed, int count,
                          const std::function<void(const std::string& how, const TBytes&)>& each,
                          size_t fieldSweepLimit = 4096) {
  for (size_t n = 0; n < valid.size(); ++n)
    each("truncated to " + std::to_string(n), TBytes(valid.begin(), valid.begin() + static_cast<ptrdiff_t>(n)));
  if (valid.size() <= fieldSweepLimit)
    for (size_t at = 0; at + 4 <= valid.size(); ++at)
      for (uint32_t v : {0x7FFFFFF0u, 0xFFFFFFFEu}) {
        TBytes b = valid;
        for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        each("int32@" + std::to_string(at) + "=" + std::to_string(v), b);
      }
  TMutator mutator(seed);
  std::string how;
  for (int i = 0; i < count; ++i) {
    const TBytes b = mutator.Mutate(valid, how);
    each("mutant " + std::to_string(i) + ": " + how, b);
  }
}

// ---- Hangs ---------------------------------------------------------------------------------

// Ends the process with a message when one read hangs: a hang must fail the test run at once,
// naming the input, rather than wait for the runner's timeout. A read hangs when the thread
// that armed the watchdog has spent more than the limit of processor time on it (a loop that
// never ends), or has not come back within WaitFactor limits (a wait that never ends). The
// thread's processor time, not the clock, measures the loop: on a loaded machine a read gets
// a share of a processor and takes many times as long by the clock while doing the same work.
class TWatchdog {
 public:
  using THang = std::function<void(const std::string& message)>;
  static constexpr int WaitFactor = 15;

  // OnHang (for the watchdog's own tests) replaces the message and the end of the process.
  explicit TWatchdog(std::chrono::milliseconds limit = std::chrono::seconds(20),
                     THang onHang = nullptr)
      : FLimit(limit),
        FPoll(std::clamp<std::chrono::milliseconds>(limit / 4, std::chrono::milliseconds(1),
                                                    std::chrono::milliseconds(100))),
        FOnHang(std::move(onHang)),
        FThread([this] { Run(); }) {}
  ~TWatchdog() {
    {
      std::lock_guard lock(FLock);
      FStop = true;
    }
    FWake.notify_all();
    FThread.join();
    if (FReader) ::CloseHandle(FReader);
  }
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;

  // Watches the calling thread until Disarm.
  void Arm(const std::string& what) {
    HANDLE reader = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &reader,
                      THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0);
    std::lock_guard lock(FLock);
    if (FReader) ::CloseHandle(FReader);
    FReader = reader;
    FWhat = what;
    FCpuAtArm = ProcessorTime(FReader);
    FWaitDeadline = std::chrono::steady_clock::now() + FLimit * WaitFactor;
    FArmed = true;
  }
  void Disarm() {
    std::lock_guard lock(FLock);
    FArmed = false;
  }

 private:
  // The thread's processor time so far; negative when the system does not tell.
  static std::chrono::milliseconds ProcessorTime(HANDLE thread) {
    FILETIME created, exited, kernel, user;
    if (!thread || !::GetThreadTimes(thread, &created, &exited, &kernel, &user))
      return std::chrono::milliseconds(-1);
    const auto ticks = [](const FILETIME& t) {
      return (static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000;
    };
    return std::chrono::milliseconds(ticks(kernel) + ticks(user));
  }

  void Run() {
    std::unique_lock lock(FLock);
    while (!FStop) {
      FWake.wait_for(lock, FPoll);
      if (!FArmed) continue;
      const std::chrono::milliseconds cpu = ProcessorTime(FReader);
      std::string message;
      if (FCpuAtArm.count() >= 0 && cpu - FCpuAtArm > FLimit)
        message = "HANG: reading " + FWhat + " took more than " + std::to_string(FLimit.count()) +
                  " ms of processor time";
      else if (std::chrono::steady_clock::now() > FWaitDeadline)
        message = "HANG: reading " + FWhat + " did not come back within " +
                  std::to_string((FLimit * WaitFactor).count()) + " ms";
      if (message.empty()) continue;
      FArmed = false;
      if (FOnHang) {
        lock.unlock();
        FOnHang(message);
        lock.lock();
        continue;
      }
      std::fprintf(stderr, "%s\n", message.c_str());
      std::fflush(stderr);
      std::_Exit(3);
    }
  }

  std::chrono::milliseconds FLimit, FPoll;
  THang FOnHang;
  std::mutex FLock;
  std::condition_variable FWake;
  std::string FWhat;
  HANDLE FReader = nullptr;
  std::chrono::milliseconds FCpuAtArm{0};
  std::chrono::steady_clock::time_point FWaitDeadline;
  bool FArmed = false;
  bool FStop = false;
  std::thread FThread;
};

// ---- Outcomes ------------------------------------------------------------------------------

namespace hostile_detail {
// True when Read ended normally or with one of the allowed exception classes.
template <class E, class... Rest>
bool EndsAllowed(const std::function<void()>& read) {
  try {
    if constexpr (sizeof...(Rest) == 0)
      read();
    else
      return EndsAllowed<Rest...>(read);
  } catch (const E&) {
  }
  return true;
}
}  // namespace hostile_detail

// Runs reads of hostile inputs: each must end normally or with one of Allowed, in time,
// without refusing an allocation above the cap. Failures are reported (the first few in
// full) and counted.
template <class... Allowed>
class THostileReads {
 public:
  explicit THostileReads(std::string subject) : FSubject(std::move(subject)) {}
  int Reads() const { return FReads; }
  int Failures() const { return FFailures; }
  int Successes() const { return FSuccesses; }
  const std::string& Subject() const { return FSubject; }

  void Run(const std::string& how, const std::function<void()>& read) {
    ++FReads;
    std::string fault;
    FWatchdog.Arm(FSubject + " (" + how + ")");
    // A crash ends the process with no report: HOSTILE_TRACE=1 names each input first.
    if (std::getenv("HOSTILE_TRACE")) {
      std::fprintf(stderr, "reading %s (%s)\n", FSubject.c_str(), how.c_str());
      std::fflush(stderr);
    }
    bool succeeded = false;
    try {
      succeeded = true;
      hostile_detail::EndsAllowed<Allowed...>([&] {
        try {
          read();
        } catch (...) {
          succeeded = false;
          throw;
        }
      });
    } catch (const std::exception& e) {
      fault = std::string(typeid(e).name()) + ": " + e.what();
    } catch (...) {
      fault = "an exception of no known class";
    }
    FWatchdog.Disarm();
    if (LargestRefusedAllocation != 0) {
      fault += " (an allocation of " + std::to_string(LargestRefusedAllocation.load()) +
               " bytes was refused)";
      LargestRefusedAllocation = 0;
    }
    if (fault.empty()) {
      if (succeeded) ++FSuccesses;
      return;
    }
    if (++FFailures <= 5) ADD_FAILURE() << FSubject << ", " << how << ": " << fault;
  }

 private:
  std::string FSubject;
  TWatchdog FWatchdog;
  int FReads = 0, FFailures = 0, FSuccesses = 0;
};

// The failures the running test has recorded so far.
inline int RecordedTestParts() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return test ? test->result()->total_part_count() : 0;
}

// Runs one hostile read as Reads.Run does, with single allocations capped at Cap, and checks
// that it leaves no allocation behind. A path met for the first time may fill a lasting cache
// once (an item kind, a font); a leak leaks again on the same input, so an input that leaves
// allocations is read once more and only a second loss is reported. A read that reports a
// failure of its own leaves the failure's record with the test framework: that is no leak,
// and the failure is reported already. The second read may end with an allowed error, as the
// first did.
template <class... Allowed>
void RunWithoutLeaks(THostileReads<Allowed...>& reads, const std::string& how, size_t cap,
                     const std::function<void()>& read) {
  const int64_t live = LiveAllocations;
  {
    TAllocationCapScope scope(cap);
    reads.Run(how, read);
  }
  if (LiveAllocations == live) return;
  const int64_t again = LiveAllocations;
  const int parts = RecordedTestParts();
  hostile_detail::EndsAllowed<Allowed...>(read);
  if (RecordedTestParts() != parts) return;
  if (const int64_t left = LiveAllocations - again; left != 0)
    ADD_FAILURE() << reads.Subject() << ", " << how << ": " << left << " allocations left";
}

}  // namespace lectara::test
