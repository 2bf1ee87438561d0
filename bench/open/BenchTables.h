// Load times of documents with tables against the same text without them.
#pragma once

#include <string>

namespace lectara::bench {

// Writes the table documents into Folder and prints their load times against the targets;
// with Profile, then samples loads of the mix of small tables (ProfileDocument 1) or of the
// 1,000 x 10 table (0) (SymbolsPath as for ProfileOpen); without LoadOnly, then opens them in a
// viewer.
void RunTableLoads(const std::wstring& Folder, int Runs, bool Profile, bool LoadOnly,
                   const std::wstring& SymbolsPath, int ProfileDocument = 1);

}  // namespace lectara::bench
