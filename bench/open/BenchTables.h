// Load times of documents with tables against the same text without them.
#pragma once

#include <string>

namespace lectara::bench {

// Writes the table documents into Folder and prints their load times; with Profile, also
// samples loads of the mix of small tables (SymbolsPath as for ProfileOpen).
void RunTableLoads(const std::wstring& Folder, int Runs, bool Profile,
                   const std::wstring& SymbolsPath);

}  // namespace lectara::bench
