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

// The table targets' opens alone, quick enough to alternate two builds: the 1,000 x 10 table
// against its text and against the rich-edit control on the same table as RTF, and an 800 x 2
// table of phrases against the same phrases as paragraphs (format). With Profile, samples of
// opens of the 1,000 x 10 table (ProfileDocument 0) or of the 800 x 2 table (2) instead.
void RunTableSpeed(const std::wstring& Folder, int Runs, bool Profile,
                   const std::wstring& SymbolsPath, int ProfileDocument);

}  // namespace lectara::bench
