// RTF loading beside LMF loading: the benchmark's 1 MB and 10 MB contents as RTF, read from
// memory into a document, with the peak memory of each read and the rich-edit control's
// stream-in alone for comparison.
#pragma once

#include <cstdint>
#include <string>

namespace lectara::bench {

void RunRTFLoads(int32_t Runs, uint32_t Seed);
// Tables are on the open path: an RTF table of 10,000 and 40,000 cells beside the LMF load of
// the document it gives (also run at the end of RunRTFLoads).
void RunRTFTableLoads(int32_t Runs);
// The sampling profile of one load of the 40,000-cell RTF table.
void ProfileRTFTableLoad(const std::wstring& SymbolsPath);
// Growth of the RTF reader's cost on the widest tables: a first row of 256 boundaries, then rows
// of one cell across them. Time per row at 1,000, 2,000 and 4,000 rows, and for 1, 2 and 4
// such tables in one load (the last about a quarter of a megabyte); with Profile the sampling
// profile of the load of ProfileTables such tables of the most rows instead.
void RunRTFWideTableGrowth(int32_t Runs, bool Profile, const std::wstring& SymbolsPath,
                           int32_t ProfileTables);
// The sampling profile of one RTF load of about 4 MB of content.
void ProfileRTFLoad(uint32_t Seed, const std::wstring& SymbolsPath);

}  // namespace lectara::bench
