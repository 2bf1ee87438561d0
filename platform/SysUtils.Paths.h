// File-name helpers of the run-time library: the drive part of a Windows path.
#pragma once

#include <string>
#include <string_view>

namespace lectara {

// "C:" for a path whose second character is a colon; "\\server\share" for a network path
// (without the backslash that may follow the share); empty otherwise.
std::wstring ExtractFileDrive(std::wstring_view fileName);

}  // namespace lectara
