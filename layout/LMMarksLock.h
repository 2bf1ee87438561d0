// The live-spelling thread, a viewer's, clears an item's misspelling marks when it starts
// checking the item; the painting of the marks on the GUI thread holds the thread's lock
// meanwhile. The viewer layer sets the hook when a thread first starts: before that, and
// without a viewer, there is nothing to hold.
#pragma once

#include <mutex>

namespace lectara {

class TCustomLMData;

// The lock of the live-spelling thread that checks Data's document; empty when none runs.
using TLMLiveSpellingMarksLock = std::unique_lock<std::mutex> (*)(TCustomLMData* Data);
extern TLMLiveSpellingMarksLock LMLockLiveSpellingMarks;

// The hook's lock, or none while the hook is not set.
inline std::unique_lock<std::mutex> LockLiveSpellingMarks(TCustomLMData* Data) {
  return LMLockLiveSpellingMarks ? LMLockLiveSpellingMarks(Data) : std::unique_lock<std::mutex>();
}

}  // namespace lectara
