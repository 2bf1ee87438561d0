// File-name helpers of the run-time library: the parts of a Windows path, and whether a file
// exists and may be written.
#pragma once

#include <string>
#include <string_view>

namespace lectara {

// "C:" for a path whose second character is a colon; "\\server\share" for a network path
// (without the backslash that may follow the share); empty otherwise.
std::wstring ExtractFileDrive(std::wstring_view fileName);
// The folder part up to and including the last "\" or ":" (empty when there is none).
std::wstring ExtractFilePath(std::wstring_view fileName);
// What follows the last "\" or ":" (the whole text when there is none).
std::wstring ExtractFileName(std::wstring_view fileName);
// True when the name is that of an existing file (not a folder).
bool FileExists(const std::wstring& fileName);
// True when the file exists and carries the read-only attribute.
bool FileIsReadOnly(const std::wstring& fileName);

}  // namespace lectara
