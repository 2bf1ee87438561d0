// The growth rows of bench_save: table shapes read, formatted and saved at growing sizes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Win32.h"

namespace lectara::bench {

// Prints each shape's phases at its sizes and their growth per doubling against the target;
// with Profile, samples phase ProfilePhase (0 the read, 1 the format, 2 the save) of shape
// ProfileShape (0 nested tables, 1 many tables, 2 the tall merge) at ProfileSize (0: its largest
// size). With File, that RTF file alone.
void RunGrowth(HWND Host, int32_t Runs, const std::wstring& Symbols, bool Profile, int ProfileShape,
               int ProfileSize, int ProfilePhase, const std::wstring& File);

}  // namespace lectara::bench
