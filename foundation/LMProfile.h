// Call counters and scoped phase timers of the engine's hot paths, kept only by a profiling
// build (LECTARA_PROFILE defined for the whole tree); in every other build, the shipped DLLs
// among them, each counter and timer compiles to nothing.
#pragma once

#include <cstdint>

#if defined(LECTARA_PROFILE)
#include <x86intrin.h>
#endif

namespace lectara::profile {

// What is counted: one call each.
enum TProfileCounter : int {
  pcTextSize,          // text measured (the graphic interface's TextSize)
  pcMaxFit,            // fits asked of the graphic interface (MaxFit)
  pcApplyStyle,        // text styles applied to a canvas (font, direction)
  pcFontCacheMetrics,  // metrics taken by the font metrics cache
  pcDrawItemNew,       // draw items made by the line breaker and object placement
  pcDisplayText,       // display texts prepared for an item or a fragment
  pcLookahead,         // walks of the lookahead up to the next break opportunity
  pcLookaheadItems,    // items the lookahead walked over
  pcLineFinish,        // lines finished
  pcFitMeasure,        // measurements of the fitting search (probe and interpolation)
  pcFragmentMeasure,   // fragments measured after fitting (the fitted size not kept)
  pcTrailingMeasure,   // fragments measured again without their trailing space
  pcLookaheadMeasure,  // texts measured by the lookahead
  pcTextAnalysis,      // string analyses made of the text (Uniscribe)
  pcCheckAnalysis,     // short analyses of characters and pairs made by the measuring caches
  pcAnalysisReused,    // text measurements answered from the last analysis instead
  pcWordWidths,        // text measurements answered from the widths of known words
  pcWineMeasure,       // text measured under Wine by the lower-level calls instead
  pcCounterCount
};

// What is timed: processor ticks spent inside, nested phases included in their parents.
enum TProfilePhase : int {
  ppFormat,       // a whole formatting pass
  ppMinDocWidth,  // the minimal document width of the pass
  ppLineBreak,    // the line breaker of one item
  ppFitCount,     // fitting a fragment
  ppLookahead,    // the rest up to the next break opportunity
  ppLineFinish,   // finishing a line
  ppDisplayText,  // preparing display text
  ppPaint,        // painting a formatted document
  ppWineMeasure,  // text measured under Wine by the lower-level calls
  ppScrollBars,   // the viewer's scroll bars updated for a new document size
  ppPhaseCount
};

struct TProfileData {
  uint64_t Counts[pcCounterCount];
  uint64_t Ticks[ppPhaseCount];
  uint64_t Calls[ppPhaseCount];
};

#if defined(LECTARA_PROFILE)

inline constexpr bool Enabled = true;
inline TProfileData Data{};

inline void Count(TProfileCounter C, uint64_t N = 1) { Data.Counts[C] += N; }
inline void Reset() { Data = TProfileData{}; }

// Ticks of the time-stamp counter from construction to destruction, added to its phase
// (unless Active is false: a nested call already inside the same phase).
class TProfileScope {
 public:
  explicit TProfileScope(TProfilePhase P, bool Active = true)
      : FPhase(P), FStart(Active ? __rdtsc() : 0), FActive(Active) {}
  ~TProfileScope() {
    if (!FActive) return;
    Data.Ticks[FPhase] += __rdtsc() - FStart;
    ++Data.Calls[FPhase];
  }
  TProfileScope(const TProfileScope&) = delete;
  TProfileScope& operator=(const TProfileScope&) = delete;

 private:
  TProfilePhase FPhase;
  uint64_t FStart;
  bool FActive;
};

#else

inline constexpr bool Enabled = false;

inline void Count(TProfileCounter, uint64_t = 1) {}
inline void Reset() {}

class TProfileScope {
 public:
  explicit TProfileScope(TProfilePhase, bool = true) {}
  TProfileScope(const TProfileScope&) = delete;
  TProfileScope& operator=(const TProfileScope&) = delete;
};

#endif

}  // namespace lectara::profile
