// RTF loading beside LMF loading: the benchmark's 1 MB and 10 MB contents as RTF, read from
// memory into a document, with the peak memory of each read and the rich-edit control's
// stream-in alone for comparison.
#pragma once

#include <cstdint>
#include <string>

namespace lectara::bench {

void RunRTFLoads(int32_t Runs, uint32_t Seed);
// The sampling profile of one RTF load of about 4 MB of content.
void ProfileRTFLoad(uint32_t Seed, const std::wstring& SymbolsPath);

}  // namespace lectara::bench
