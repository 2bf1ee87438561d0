// The plug-in's rules at its boundary with the host: the detect string, which file names it
// takes, the strings of the ANSI entry points, the host's default parameters, the percentage
// it reports, and which hyperlink targets it hands to the shell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Win32.h"
#include "plugin/listplug.h"

namespace lectara {

// The detect string the host evaluates: an .LMF file starting with an LMF version record.
inline constexpr std::wstring_view LMDetectString =
    L"EXT=\"LMF\" & [0]=\"-\" & [1]=\"8\" & [2]=\" \" & [3]=\"1\"";

// Copies the detect string into a buffer of maxLen characters: at most maxLen - 1 of them and
// a terminating zero; nothing at all when maxLen <= 0 or the buffer is null.
void CopyDetectString(wchar_t* dest, int32_t maxLen);
// The same for the ANSI entry point: the detect string is ASCII, so it is copied as it is.
void CopyDetectStringA(char* dest, int32_t maxLen);

// A string from one of the host's ANSI entry points in UTF-16, converted from the code page
// (the system's ANSI code page unless given) with its length taken from the string. Nothing
// for a null pointer or for bytes the code page does not define.
std::optional<std::wstring> HostAnsiToWide(const char* text, uint32_t codePage = CP_ACP);

// What ListSetDefaultParams was told, read only as far as the structure's size field covers
// (the size is the host's, and may be smaller or larger than the structure we know). Fields it
// does not cover stay 0 or empty.
struct TListerDefaults {
  uint32_t InterfaceVersionLow = 0;
  uint32_t InterfaceVersionHi = 0;
  std::string SettingsFile;  // the host's settings file, in the ANSI code page
  bool operator==(const TListerDefaults&) const = default;
};
TListerDefaults ReadListerDefaults(const ListDefaultParamStruct* params);

// True when the extension of the name's last component (from its last dot on) is ".LMF",
// compared case-insensitively in the user's locale. A null name is not.
bool HasLMFExtension(const wchar_t* fileName);

// The percentage of the document above the window's bottom edge: y is that edge in document
// pixels, documentHeight the formatted height. An empty document (height 0 or less) and one
// shorter than the window report 100; no report is below 0.
int32_t ScrollPercent(int32_t y, int32_t documentHeight);

// The wParam of the percentage report: the percentage in the low word, 0xFFFE in the high
// word, taken as a signed 32-bit value and sign-extended to the width of WPARAM.
WPARAM PercentWParam(int32_t percent);

// What a hyperlink's target hands to the shell's "open" verb, or nothing when it must not be
// run: an empty target, or one that names a program or script (by its extension, also through
// a file: URL or a network path, or a bare name the shell would look up as a program). URLs,
// e-mail addresses, documents and existing folders pass unchanged, except that a web address
// written without a scheme ("www.example.com") gets "http://" and an e-mail address without
// one gets "mailto:", so that the shell cannot take them for files with the program
// extension ".com".
std::optional<std::wstring> SafeShellTarget(std::wstring_view target);

}  // namespace lectara
