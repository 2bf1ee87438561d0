// The library's start-up and shut-down: one ordered list of steps, run once, undone in reverse.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lectara {

// One unit of start-up work. Init runs at start-up in list order; Done (optional) runs at
// shut-down in reverse order, only for steps whose Init completed.
struct TLMStartupStep {
  std::string Name;
  std::function<void()> Init;
  std::function<void()> Done;
};
using TLMStartupSteps = std::vector<TLMStartupStep>;

// Step names of the foundation, for upper layers that insert their steps around them.
inline constexpr const char* LMStepThemeLibrary = "theme library";
inline constexpr const char* LMStepClipboardFormats = "clipboard formats";
inline constexpr const char* LMStepWindowsVersion = "Windows version flags";

// Each layer answers its own complete order: the layer below's list with its steps put in
// place. The top layer's list is the library's whole start-up order.
TLMStartupSteps FoundationStartupSteps();

// Puts `steps` just before / just after the step named `anchor`; at the end when absent.
void InsertStartupStepsBefore(TLMStartupSteps& list, const std::string& anchor,
                              TLMStartupSteps steps);
void InsertStartupStepsAfter(TLMStartupSteps& list, const std::string& anchor,
                             TLMStartupSteps steps);

// A start-up sequence. Start runs every Init once; a second Start before Shutdown does
// nothing. When an Init raises, the steps already done are undone in reverse, the sequence
// stays stopped and the exception goes on to the caller. Shutdown runs the Done functions in
// reverse and never raises (an unloading library has no one to report to).
class TLMStartupSequence {
 public:
  TLMStartupSequence() = default;
  TLMStartupSequence(const TLMStartupSequence&) = delete;
  TLMStartupSequence& operator=(const TLMStartupSequence&) = delete;
  ~TLMStartupSequence() = default;

  void Start(const TLMStartupSteps& steps);
  void Shutdown();
  bool IsStarted() const;

 private:
  void UndoLocked() noexcept;

  mutable std::mutex FLock;
  bool FStarted = false;
  TLMStartupSteps FDone;  // steps whose Init completed, in start-up order
};

// The library's own sequence. The DLL entry must not call these (no library loading under the
// loader lock): the exported functions, the lister host and the test executables call
// LMStartup with the top layer's list before any other work, and LMShutdown when unloading.
void LMStartup(const TLMStartupSteps& steps);
void LMShutdown();
bool LMIsStarted();

}  // namespace lectara
