// Runs this benchmark program again as a child process, for figures that need a process of
// their own (the peak memory of one open or one save).
#pragma once

#include <string>

namespace lectara::bench {

// Starts this program with Arguments (after its own quoted path), waits for it and answers what
// it wrote to its standard output; empty when it could not be started.
std::string RunSelfAsChild(const std::wstring& Arguments);

}  // namespace lectara::bench
