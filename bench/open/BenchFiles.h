// Whole-file reading and writing for the benchmark's documents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lectara::bench {

bool ReadWholeFile(const std::wstring& Path, std::string& Bytes);
bool WriteWholeFile(const std::wstring& Path, const void* Data, size_t Size);
// -1 when the file cannot be asked.
int64_t FileSize(const std::wstring& Path);

}  // namespace lectara::bench
