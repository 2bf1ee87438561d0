// Entry point of every test executable: starts the tested layer, runs the tests, shuts down.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "common/HostileInput.h"
#include "common/TestStartup.h"
#include "platform/Win32.h"
#include <objbase.h>

namespace {

// A signed overflow in the tested code traps with an illegal instruction. Where the system has
// called a window procedure back (a paint, a sent message) it swallows the exception and returns
// past the abandoned frames, so the trap would go unseen and leave their state behind (scopes
// never closed, locks held) to fault somewhere else later. Such a trap ends the run here,
// wherever it happens, naming the test.
// The image offsets of the faulting instruction and of the return addresses under it, for
// `addr2line` or `nm` on the test program.
void PrintStack(const CONTEXT& Fault, const char* Base, size_t Size) {
#ifdef _WIN64
  CONTEXT context = Fault;
  for (int frame = 0; frame < 24 && context.Rip; ++frame) {
    const auto* at = reinterpret_cast<const char*>(context.Rip);
    if (at >= Base && at < Base + Size)
      std::fprintf(stderr, "  0x%llx\n", static_cast<unsigned long long>(at - Base));
    else
      std::fprintf(stderr, "  %p (another module)\n", static_cast<const void*>(at));
    DWORD64 imageBase = 0;
    RUNTIME_FUNCTION* function = ::RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
    if (!function) {
      // A leaf function: its return address is at the top of the stack.
      context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
      context.Rsp += 8;
      continue;
    }
    void* handlerData = nullptr;
    DWORD64 establisher = 0;
    ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData,
                       &establisher, nullptr);
  }
#else
  (void)Fault, (void)Base, (void)Size;
#endif
}

// A signed overflow in the tested code traps with an illegal instruction, and a read of freed
// memory faults. Where the system has called a window procedure back (a paint, a sent message)
// it swallows the exception and returns past the abandoned frames, so the fault would go unseen
// and leave their state behind (scopes never closed, locks held) to fault somewhere else later.
// Such a fault in the test program's own code ends the run here, wherever it happens, naming
// the test and the place.
LONG CALLBACK EndRunOnTrap(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  const auto* base = reinterpret_cast<const char*>(::GetModuleHandleW(nullptr));
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const size_t size = nt->OptionalHeader.SizeOfImage;
  const auto* at = static_cast<const char*>(record.ExceptionAddress);
  const bool trap = record.ExceptionCode == EXCEPTION_ILLEGAL_INSTRUCTION;
  // Under the page heap a fault in a system library is ours too: it was given a freed block.
  static const bool pageHeap = std::getenv("LECTARA_PAGE_HEAP") != nullptr;
  const bool fault = record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION &&
                     ((at >= base && at < base + size) || pageHeap);
  if (!trap && !fault) return EXCEPTION_CONTINUE_SEARCH;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::fprintf(stderr, "\n%s at %p, image offset 0x%llx, in %s.%s\n",
               trap ? "Trap (signed overflow?)" : "Access violation", record.ExceptionAddress,
               static_cast<unsigned long long>(at - base),
               test ? test->test_suite_name() : "(no test)", test ? test->name() : "");
  if (fault)
    std::fprintf(stderr, "%s %p; the stack (image offsets):\n",
                 record.ExceptionInformation[0] ? "writing" : "reading",
                 reinterpret_cast<void*>(record.ExceptionInformation[1]));
  if (fault) {
    std::string freed;
    if (lectara::test::DescribeFreedBlock(
            reinterpret_cast<const void*>(record.ExceptionInformation[1]), freed))
      std::fprintf(stderr, "that block was %s\n", freed.c_str());
#ifdef _WIN64
    const CONTEXT& c = *info->ContextRecord;
    std::fprintf(stderr,
                 "rax %llx rbx %llx rcx %llx rdx %llx rsi %llx rdi %llx rbp %llx rsp %llx\n"
                 "r8 %llx r9 %llx r10 %llx r11 %llx r12 %llx r13 %llx r14 %llx r15 %llx\n",
                 c.Rax, c.Rbx, c.Rcx, c.Rdx, c.Rsi, c.Rdi, c.Rbp, c.Rsp, c.R8, c.R9, c.R10, c.R11,
                 c.R12, c.R13, c.R14, c.R15);
#endif
    PrintStack(*info->ContextRecord, base, size);
  }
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
