// Entry point of every test executable: starts the tested layer, runs the tests, shuts down.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/TestStartup.h"
#include "platform/Win32.h"
#include <objbase.h>

namespace {

// A signed overflow in the tested code traps with an illegal instruction. Where the system has
// called a window procedure back (a paint, a sent message) it swallows the exception and returns
// past the abandoned frames, so the trap would go unseen and leave their state behind (scopes
// never closed, locks held) to fault somewhere else later. Such a trap ends the run here,
// wherever it happens, naming the test.
LONG CALLBACK EndRunOnTrap(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  if (record.ExceptionCode != EXCEPTION_ILLEGAL_INSTRUCTION) return EXCEPTION_CONTINUE_SEARCH;
  const auto* base = reinterpret_cast<const char*>(::GetModuleHandleW(nullptr));
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::fprintf(
      stderr, "\nTrap (signed overflow?) at %p, image offset 0x%llx, in %s.%s\n",
      record.ExceptionAddress,
      static_cast<unsigned long long>(static_cast<const char*>(record.ExceptionAddress) - base),
      test ? test->test_suite_name() : "(no test)", test ? test->name() : "");
  std::fflush(stderr);
  ::TerminateProcess(::GetCurrentProcess(), 3);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ::AddVectoredExceptionHandler(1, EndRunOnTrap);
  // The tests run on a thread in a single-threaded apartment, as the host's GUI thread is
  // (a file manager takes part in OLE drag and drop). Without it every picture decode sets
  // COM up and tears it down again, which costs most of a sweep over thousands of pictures.
  // Threads without COM are tested on threads of their own.
  const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  TestStartup();
  const int result = RUN_ALL_TESTS();
  TestShutdown();
  if (com) ::CoUninitialize();
  return result;
}
