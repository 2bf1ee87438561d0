// The profile of one open: engine counters and phase timers, and a sampler thread that
// suspends the opening thread every millisecond, walks its stack and names the frames.
#include "bench/open/BenchProfile.h"

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "bench/open/BenchHeap.h"
#include "bench/open/BenchTimer.h"
#include "foundation/LMProfile.h"
#include "platform/Win32.h"
// After the platform header, which brings in the types it uses.
#include <mmsystem.h>
#include <x86intrin.h>

namespace lectara::bench {

namespace {

// The bound of the array that Loop keeps on its own stack, so a deeper stack loses its outermost
// frames and keeps the innermost ones.
constexpr int MaxFrames = 64;

// Off while a caller keeps a part of the profiled run out of the samples.
std::atomic<bool> Sampling{true};

// Call stacks of the sampled thread: frame addresses, innermost first.
class TSampler {
 public:
  // Target must be a real handle that the sampler's thread can use, and it stays the caller's to
  // close, after Stop.
  explicit TSampler(HANDLE Target) : FTarget(Target) {}
  ~TSampler() { Stop(); }

  // FStop is cleared before the thread exists, so the new thread can't see a stop left from an
  // earlier run. The thread works on this object through the pointer passed to it, which is why
  // the destructor stops it first.
  void Start() {
    FStop = false;
    FThread = ::CreateThread(nullptr, 0, &TSampler::Proc, this, 0, nullptr);
    ::SetThreadPriority(FThread, THREAD_PRIORITY_TIME_CRITICAL);
  }
  void Stop() {
    // Stop may be called twice: ProfileOpen calls it, and the destructor then finds no thread and
    // returns.
    if (!FThread) return;
    FStop = true;
    ::WaitForSingleObject(FThread, INFINITE);
    ::CloseHandle(FThread);
    FThread = nullptr;
  }
  // The sampler thread appends to this list without a lock, so read it after Stop has waited for
  // that thread to end.
  const std::vector<std::vector<uintptr_t>>& Stacks() const { return FStacks; }

 private:
  HANDLE FTarget;
  HANDLE FThread = nullptr;
  std::atomic<bool> FStop{false};
  std::vector<std::vector<uintptr_t>> FStacks;

  static DWORD WINAPI Proc(void* Self) {
    static_cast<TSampler*>(Self)->Loop();
    return 0;
  }

  // One round sleeps, suspends the target, copies its registers, walks the stack, resumes it and
  // then stores the result. The timer period is raised to 1 ms around the loop because Sleep(1)
  // otherwise lasts a whole default tick of the system.
  void Loop() {
    ::timeBeginPeriod(1);
    while (!FStop) {
      ::Sleep(1);
      // The flag is tested before the suspension, so while sampling is off the opening thread
      // isn't disturbed at all.
      if (!Sampling) continue;
      uintptr_t frames[MaxFrames];
      // Stays 0 when the registers can't be read, and the round then leaves no sample.
      int n = 0;
      // Nothing is allocated while the thread is suspended: it may hold the heap's lock.
      if (::SuspendThread(FTarget) == static_cast<DWORD>(-1)) break;
      CONTEXT ctx{};
      ctx.ContextFlags = CONTEXT_FULL;
      if (::GetThreadContext(FTarget, &ctx)) n = Walk(ctx, frames);
      ::ResumeThread(FTarget);
      // The vector allocates, which is why this waits until the target runs again.
      if (n > 0) FStacks.emplace_back(frames, frames + n);
    }
    ::timeEndPeriod(1);
  }

  // Each step turns Ctx into the context of the calling function, so the caller's copy is used up.
  // Frames[0] is the interrupted instruction and the later entries are return addresses. The walk
  // ends at a zero instruction pointer or at a full array.
  static int Walk(CONTEXT& Ctx, uintptr_t* Frames) {
#if defined(_WIN64)
    int n = 0;
    while (n < MaxFrames && Ctx.Rip) {
      Frames[n++] = Ctx.Rip;
      DWORD64 base = 0;
      PRUNTIME_FUNCTION fn = ::RtlLookupFunctionEntry(Ctx.Rip, &base, nullptr);
      if (!fn) {
        // A leaf function: its return address is on top of the stack.
        Ctx.Rip = *reinterpret_cast<DWORD64*>(Ctx.Rsp);
        Ctx.Rsp += 8;
      } else {
        // The unwind call requires these two outputs; what the walk needs is the updated Ctx.
        void* handlerData = nullptr;
        DWORD64 frame = 0;
        ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, Ctx.Rip, fn, &Ctx, &handlerData, &frame,
                           nullptr);
      }
    }
    return n;
#else
    // Without the 64-bit unwind tables a sample is this one address, so the figures with callees
    // equal those by innermost function, and no callers are found.
    Frames[0] = Ctx.Eip;
    return 1;
#endif
  }
};

// Names of addresses: functions of this program from its `nm -C` listing, other modules by
// their file name.
class TSymbols {
 public:
  // Each line is read as an address in hexadecimal, a kind letter and the rest as the name, since
  // demangled names contain spaces. The kinds T and t, global and local code, are kept. When
  // several names share an address the last one read stays.
  explicit TSymbols(const std::wstring& Path) {
    if (Path.empty()) return;
    std::ifstream in(std::string(Path.begin(), Path.end()));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string addr, kind, name;
      if (!(s >> addr >> kind)) continue;
      std::getline(s, name);
      if (!name.empty() && name[0] == ' ') name.erase(0, 1);
      const uint64_t a = std::strtoull(addr.c_str(), nullptr, 16);
      if (kind == "T" || kind == "t") FByAddress[a] = name;
    }
    // Turns a running address into a listing address. With a preferred base of 0x140000000 and the
    // program loaded at 0x150000000 the delta is -0x10000000, so 0x150001234 is looked up as
    // 0x140001234.
    const uint64_t imageBase = PreferredImageBase();
    FDelta = static_cast<int64_t>(imageBase) -
             static_cast<int64_t>(reinterpret_cast<uintptr_t>(::GetModuleHandleW(nullptr)));
  }

  // The base the listing's addresses assume: the one in the program file's header (the
  // loader may have placed the program elsewhere).
  static uint64_t PreferredImageBase() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::ifstream file(path, std::ios::binary);
    // Zero-filled, so a file that can't be read gives e_lfanew 0 and the function returns 0.
    // Headers that don't lie wholly within these 4096 bytes give 0 as well.
    std::vector<char> head(4096);
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    IMAGE_DOS_HEADER dos{};
    std::memcpy(&dos, head.data(), sizeof(dos));
    if (dos.e_lfanew <= 0 ||
        static_cast<size_t>(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS) > head.size())
      return 0;
    IMAGE_NT_HEADERS nt{};
    std::memcpy(&nt, head.data() + dos.e_lfanew, sizeof(nt));
    return nt.OptionalHeader.ImageBase;
  }

  // Gives a function's name for an address in this program when there is a listing, and a module's
  // file name in brackets otherwise. ProfileOpen relies on the leading bracket to tell other
  // modules' frames from the program's own.
  std::string Name(uintptr_t Address) {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(Address), &module);
    if (module == ::GetModuleHandleW(nullptr) && !FByAddress.empty()) {
      // The function that holds an address is the last one starting at or below it. With functions
      // at 0x1000 and 0x1400, 0x1234 finds 0x1400 as the first start above it and steps back to
      // 0x1000. An address below the first start falls through to the module's name.
      auto it = FByAddress.upper_bound(static_cast<uint64_t>(Address + FDelta));
      if (it != FByAddress.begin()) return std::prev(it)->second;
    }
    // An address in no module has the null handle as its key and gets the name "[?]".
    auto cached = FModules.find(module);
    if (cached != FModules.end()) return cached->second;
    wchar_t path[MAX_PATH] = L"?";
    if (module) ::GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring file = path;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // kept.
    file = file.substr(file.find_last_of(L"\\/") + 1);
    std::string name = "[" + std::string(file.begin(), file.end()) + "]";
    FModules[module] = name;
    return name;
  }

 private:
  std::map<uint64_t, std::string> FByAddress;
  std::map<HMODULE, std::string> FModules;
  int64_t FDelta = 0;
};

void PrintTop(const char* Title, const std::map<std::string, int>& Counts, size_t Total,
              size_t Rows) {
  // The count comes first in the pair, so sorting in reverse puts the largest counts at the top
  // and equal counts in reverse order of name.
  std::vector<std::pair<int, std::string>> sorted;
  for (const auto& [name, n] : Counts) sorted.emplace_back(n, name);
  std::sort(sorted.rbegin(), sorted.rend());
  std::printf("\n%s (of %zu samples)\n", Title, Total);
  for (size_t i = 0; i < sorted.size() && i < Rows; ++i) {
    std::string name = sorted[i].second;
    // 117 characters and three dots make 120.
    if (name.size() > 120) name = name.substr(0, 117) + "...";
    std::printf("%6.1f%%  %s\n",
                100.0 * sorted[i].first / static_cast<double>(std::max<size_t>(1, Total)),
                name.c_str());
  }
}

// A function's name without its namespaces' noise and its parameters, to fit a line.
std::string Short(std::string Name) {
  for (const std::string noise : {"lectara::", "(anonymous namespace)::", "[abi:cxx11]"})
    for (size_t at; (at = Name.find(noise)) != std::string::npos;) Name.erase(at, noise.size());
  // The parameter list: the last top-level parenthesis group.
  int depth = 0;
  // Scanning from the end passes over qualifiers after the list and over parentheses nested in it:
  // "f(int (*)(char)) const" becomes "f()".
  for (size_t i = Name.size(); i-- > 0;) {
    if (Name[i] == ')') ++depth;
    if (Name[i] == '(' && --depth == 0) {
      Name = Name.substr(0, i) + "()";
      break;
    }
  }
  return Name.size() > 80 ? Name.substr(0, 77) + "..." : Name;
}

}  // namespace

// The flag is one for the whole process and outlasts a profile, so a caller that turns it off must
// turn it on again. It is atomic because the sampler's thread reads it while the opening thread
// writes it.
void SetProfileSampling(bool On) { Sampling = On; }

// Everything measured comes from the first call of Open, and its counters are printed before Open
// can run again. With LECTARA_ALLOCATION_SITES set Open runs a second time, so it must be
// repeatable.
void ProfileOpen(const std::function<void()>& Open, const std::wstring& SymbolsPath) {
  // GetCurrentThread returns a pseudo handle that means whichever thread uses it, so the sampler
  // would suspend itself. The duplicate names the opening thread from anywhere.
  HANDLE self = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &self,
                    THREAD_ALL_ACCESS, FALSE, 0);
  profile::Reset();
  TSampler sampler(self);
  // The processor's tick counter is read at both ends of the timed span, which gives the ticks per
  // second needed to turn the phase timers into seconds. 3e9 ticks over 1.5 s make 2e9 per second.
  const uint64_t ticks0 = __rdtsc();
  TBenchTimer timer;
  sampler.Start();
  Open();
  sampler.Stop();
  const double seconds = timer.Seconds();
  const double ticksPerSecond = static_cast<double>(__rdtsc() - ticks0) / std::max(seconds, 1e-9);
  ::CloseHandle(self);

  std::printf("\nProfile of one open (load, format, first paint): %.3f s\n", seconds);
#if defined(LECTARA_PROFILE)
  {
    static const char* const counters[] = {"TextSize calls",
                                           "MaxFit calls",
                                           "ApplyStyle calls",
                                           "font cache metrics taken",
                                           "draw items made",
                                           "display texts prepared",
                                           "lookahead walks",
                                           "lookahead items walked",
                                           "lines finished",
                                           "  fitting measurements",
                                           "  fragments measured again",
                                           "  trailing spaces measured off",
                                           "  lookahead measurements",
                                           "string analyses (Uniscribe)",
                                           "  short ones of the caches' checks",
                                           "  measurements from the last one",
                                           "  measurements from known words",
                                           "  measured by Wine's lower-level calls"};
    // The labels are matched to the counters by position, so a new counter needs its label at the
    // same place. This check catches a missing one but not a wrong order.
    static_assert(std::size(counters) == profile::pcCounterCount);
    for (int c = 0; c < profile::pcCounterCount; ++c)
      std::printf("  %-28s %12llu\n", counters[c],
                  static_cast<unsigned long long>(profile::Data.Counts[c]));
    static const char* const phases[] = {"format (with its repeat)",
                                         "  minimal document width",
                                         "  line breaker",
                                         "    fitting",
                                         "    lookahead",
                                         "    line finishing",
                                         "    display text",
                                         "paint",
                                         "measuring by Wine's calls",
                                         "scroll bars' update"};
    // As with the counters, position ties a label to its phase. A phase's time includes the phases
    // it calls, so the column doesn't add up to the whole.
    static_assert(std::size(phases) == profile::ppPhaseCount);
    std::printf("  %-28s %10s %12s\n", "phase (with what it calls)", "seconds", "calls");
    for (int p = 0; p < profile::ppPhaseCount; ++p)
      std::printf("  %-28s %9.3fs %12llu\n", phases[p],
                  static_cast<double>(profile::Data.Ticks[p]) / ticksPerSecond,
                  static_cast<unsigned long long>(profile::Data.Calls[p]));
  }
#else
  std::printf(
      "  (counters and phase timers: build with LECTARA_PROFILE, as bench.sh --profile "
      "does)\n");
  (void)ticksPerSecond;
#endif

  // The listing is read after the sampler has stopped, so its cost is in neither the time nor the
  // samples.
  TSymbols symbols(SymbolsPath);
  // self_ counts the innermost frame, ownSelf the innermost frame that belongs to the program, and
  // inclusive every function on the stack. Without a listing all names are bracketed and ownSelf
  // stays empty.
  std::map<std::string, int> self_, inclusive, ownSelf;
  for (const std::vector<uintptr_t>& stack : sampler.Stacks()) {
    std::set<std::string> seen;
    bool ownFound = false;
    for (size_t i = 0; i < stack.size(); ++i) {
      const std::string name = symbols.Name(stack[i]);
      if (i == 0) ++self_[name];
      // The innermost frame of our own code: where the time of system calls is spent from.
      if (!ownFound && name[0] != '[') {
        ++ownSelf[name];
        ownFound = true;
      }
      // A recursive function counts once per sample: the stack A, B, A adds one to A and one to B,
      // so no share exceeds 100%.
      if (seen.insert(name).second) ++inclusive[name];
    }
  }
  const size_t total = sampler.Stacks().size();
  PrintTop("Samples by innermost function or module", self_, total, 20);
  PrintTop("Samples by innermost function of the program (system calls charged to their caller)",
           ownSelf, total, 60);
  PrintTop("Samples by function with its callees", inclusive, total, 120);
  // LECTARA_PROFILE_CALLERS=<part of a name>: who calls the functions of that name.
  if (const char* callee = std::getenv("LECTARA_PROFILE_CALLERS"); callee && *callee) {
    std::map<std::string, int> callers;
    for (const std::vector<uintptr_t>& stack : sampler.Stacks())
      for (size_t i = 0; i + 1 < stack.size(); ++i) {
        if (symbols.Name(stack[i]).find(callee) == std::string::npos) continue;
        // Neighbouring frames that also match are passed over, so recursion or a matching wrapper
        // isn't reported as its own caller. The break below leaves one count per sample, for the
        // innermost match.
        size_t j = i + 1;
        while (j + 1 < stack.size() && symbols.Name(stack[j]).find(callee) != std::string::npos) ++j;
        ++callers[symbols.Name(stack[j])];
        break;
      }
    PrintTop((std::string("Callers of ") + callee).c_str(), callers, total, 30);
  }
  // LECTARA_PROFILE_WITHIN=<part of a name>: the functions the innermost function of that name
  // spends its samples in, with their callees.
  if (const char* outer = std::getenv("LECTARA_PROFILE_WITHIN"); outer && *outer) {
    std::map<std::string, int> within;
    size_t inside = 0;
    for (const std::vector<uintptr_t>& stack : sampler.Stacks()) {
      // The stack's size stands for "no match", and such samples are left out.
      size_t top = stack.size();
      for (size_t i = 0; i < stack.size(); ++i)
        if (symbols.Name(stack[i]).find(outer) != std::string::npos) {
          top = i;
          break;
        }
      if (top == stack.size()) continue;
      ++inside;
      std::set<std::string> seen;
      for (size_t i = 0; i <= top; ++i)
        if (const std::string name = symbols.Name(stack[i]); seen.insert(name).second) ++within[name];
    }
    std::printf("\n%zu samples inside %s\n", inside, outer);
    // The shares are of all samples, not of those inside, so they compare directly with the tables
    // above.
    PrintTop((std::string("Samples inside ") + outer + " by function with its callees").c_str(),
             within, total, 60);
  }
  // LECTARA_ALLOCATION_SITES=1: Open once more, counting its allocations by where our code
  // makes them (the first frame outside the allocator and the standard library) and its caller
  // (=N: its N nearest callers, where a list's growth names only the list).
  if (const char* sites = std::getenv("LECTARA_ALLOCATION_SITES"); sites && *sites) {
    RecordAllocationStacks(true);
    Open();
    RecordAllocationStacks(false);
    int count = 0;
    // One flat array, AllocationFrames addresses to a record, innermost first. A zero address ends
    // a record that is shorter.
    const uintptr_t* stacks = RecordedAllocationStacks(count);
    const auto library = [](const std::string& name) {
      return name.empty() || name[0] == '[' || name.rfind("std::", 0) == 0 ||
             name.rfind("operator new", 0) == 0 || name.rfind("__gnu_cxx", 0) == 0 ||
             name.rfind("void std::", 0) == 0 || name.find("::Allocate(") != std::string::npos ||
             // The counter and, for pooled blocks, the pool's hook and class operators.
             name.find("::Note(") != std::string::npos ||
             name.find("PoolBlocksCounted") != std::string::npos ||
             name.find("TellHook") != std::string::npos ||
             name.find("::operator new(") != std::string::npos;
    };
    std::map<std::string, int> bySite;
    for (int k = 0; k < count; ++k) {
      const uintptr_t* frames = stacks + size_t(k) * AllocationFrames;
      int i = 0;
      while (i < AllocationFrames && frames[i] && library(symbols.Name(frames[i]))) ++i;
      std::string site = i < AllocationFrames && frames[i] ? Short(symbols.Name(frames[i])) : "?";
      // A value that isn't a number gives 0 and is raised to 1. With the site at frame 2 and the
      // value 3, frames 3, 4 and 5 are appended as callers, as far as the record goes.
      const int callers = std::max(std::atoi(sites), 1);
      for (int j = i + 1; j <= i + callers && j < AllocationFrames && frames[j]; ++j)
        site += "  <-  " + Short(symbols.Name(frames[j]));
      ++bySite[site];
    }
    PrintTop("Allocations by site and caller (share of all)", bySite, size_t(count), 40);
  }
}

}  // namespace lectara::bench
