// Load times of documents with tables against the same text without them.
#pragma once

#include <string>

namespace lectara::bench {

// Writes the table documents into Folder and prints their load times.
void RunTableLoads(const std::wstring& Folder, int Runs);

}  // namespace lectara::bench
