// The library's start-up sequence and the foundation's place in it.
#include "foundation/LMStartup.h"

#include <algorithm>
#include <iterator>

#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "foundation/LMXPTheme.h"

namespace lectara {

// Builds, runs and undoes an ordered list of start-up steps. The list begins with the foundation's
// three steps; upper layers place theirs around them by name, and LMStartup hands the result to
// the library's single sequence. That sequence records finished steps in FDone, which a failed
// start and LMShutdown both empty from the back. One mutex guards this state and stays held while
// steps run, so a step must not call back into the sequence.
TLMStartupSteps FoundationStartupSteps() {
  return {
      {LMStepThemeLibrary, [] { InitThemeLibrary(); }, DoneThemeLibrary},
      {LMStepClipboardFormats, RegisterLMClipboardFormats, nullptr},
      {LMStepWindowsVersion, ReadWindowsVersion, nullptr},
  };
}

namespace {

TLMStartupSteps::iterator FindStep(TLMStartupSteps& list, const std::string& name) {
  return std::find_if(list.begin(), list.end(),
                      [&](const TLMStartupStep& s) { return s.Name == name; });
}

void InsertAt(TLMStartupSteps& list, TLMStartupSteps::iterator at, TLMStartupSteps steps) {
  list.insert(at, std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
}

}  // namespace

void InsertStartupStepsBefore(TLMStartupSteps& list, const std::string& anchor,
                              TLMStartupSteps steps) {
  InsertAt(list, FindStep(list, anchor), std::move(steps));
}

void InsertStartupStepsAfter(TLMStartupSteps& list, const std::string& anchor,
                             TLMStartupSteps steps) {
  auto at = FindStep(list, anchor);
  // An absent anchor gives end(), which must not be incremented; the steps are then appended. With
  // A, B, C and anchor B, a step X lands between B and C.
  if (at != list.end()) ++at;
  InsertAt(list, at, std::move(steps));
}

void TLMStartupSequence::Start(const TLMStartupSteps& steps) {
  std::lock_guard<std::mutex> guard(FLock);
  if (FStarted) return;
  try {
    for (const TLMStartupStep& step : steps) {
      if (step.Init) step.Init();
      // Recorded only after Init has returned: if the third step throws, FDone holds the first two
      // and just those are undone.
      FDone.push_back(step);
    }
  } catch (...) {
    UndoLocked();
    throw;
  }
  FStarted = true;
}

void TLMStartupSequence::Shutdown() {
  std::lock_guard<std::mutex> guard(FLock);
  UndoLocked();
  FStarted = false;
}

bool TLMStartupSequence::IsStarted() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FStarted;
}

void TLMStartupSequence::UndoLocked() noexcept {
  while (!FDone.empty()) {
    const TLMStartupStep step = std::move(FDone.back());
    // Removed before Done runs, so a Done that throws is not tried again and the loop still ends.
    FDone.pop_back();
    try {
      if (step.Done) step.Done();
    } catch (...) {
      // Finalisation goes on with the remaining steps.
    }
  }
}

namespace {

TLMStartupSequence& LibrarySequence() {
  // Constructed on first use and never destroyed: shut-down may run after static destructors.
  static TLMStartupSequence* sequence = new TLMStartupSequence;
  return *sequence;
}

}  // namespace

void LMStartup(const TLMStartupSteps& steps) { LibrarySequence().Start(steps); }
void LMShutdown() { LibrarySequence().Shutdown(); }
bool LMIsStarted() { return LibrarySequence().IsStarted(); }

}  // namespace lectara
