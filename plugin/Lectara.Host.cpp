// The plug-in's rules at its boundary with the host (detect string, names, percentages,
// hyperlink targets).
#include "plugin/Lectara.Host.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cwctype>

#include "platform/StrUtils.h"
#include "platform/SysUtils.Paths.h"

namespace lectara {

namespace {

template <typename CharT>
void CopyDetectStringTo(CharT* dest, int32_t maxLen) {
  if (!dest || maxLen <= 0) return;
  const size_t count = std::min(LMDetectString.size(), static_cast<size_t>(maxLen) - 1);
  std::transform(LMDetectString.data(), LMDetectString.data() + count, dest,
                 [](wchar_t c) { return static_cast<CharT>(c); });
  dest[count] = CharT(0);
}

}  // namespace

void CopyDetectString(wchar_t* dest, int32_t maxLen) { CopyDetectStringTo(dest, maxLen); }
void CopyDetectStringA(char* dest, int32_t maxLen) { CopyDetectStringTo(dest, maxLen); }

std::optional<std::wstring> HostAnsiToWide(const char* text, uint32_t codePage) {
  if (!text) return std::nullopt;
  const std::string_view bytes(text);
  std::wstring wide = CodePageToUnicode(bytes, codePage, MB_ERR_INVALID_CHARS);
  if (wide.empty() && !bytes.empty()) return std::nullopt;
  return wide;
}

TListerDefaults ReadListerDefaults(const ListDefaultParamStruct* params) {
  TListerDefaults defaults;
  if (!params || params->size <= 0) return defaults;
  const auto covered = static_cast<size_t>(params->size);
  const auto covers = [covered](size_t offset, size_t size) { return covered >= offset + size; };
  using Params = ListDefaultParamStruct;
  if (covers(offsetof(Params, PluginInterfaceVersionLow),
             sizeof(Params::PluginInterfaceVersionLow)))
    defaults.InterfaceVersionLow = params->PluginInterfaceVersionLow;
  if (covers(offsetof(Params, PluginInterfaceVersionHi), sizeof(Params::PluginInterfaceVersionHi)))
    defaults.InterfaceVersionHi = params->PluginInterfaceVersionHi;
  // The name ends at its zero, at the end of its field or where the size ends, whichever
  // comes first.
  const size_t nameAt = offsetof(Params, DefaultIniName);
  if (covered > nameAt) {
    const size_t room = std::min(covered - nameAt, sizeof(Params::DefaultIniName));
    const char* name = params->DefaultIniName;
    defaults.SettingsFile.assign(name, std::find(name, name + room, '\0'));
  }
  return defaults;
}

bool HasLMFExtension(const wchar_t* fileName) {
  if (!fileName) return false;
  const std::wstring name = ExtractFileName(fileName);
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  return AnsiSameText(std::wstring_view(name).substr(dot), L".LMF");
}

int32_t ScrollPercent(int32_t y, int32_t documentHeight) {
  if (documentHeight <= 0) return 100;
  // MulDiv takes the product in 64 bits and rounds; it answers -1 only when the quotient
  // leaves the 32-bit range, which for a positive y is far beyond the end.
  int32_t percent = ::MulDiv(y, 100, documentHeight);
  if (percent == -1 && y > 0) percent = 100;
  return std::clamp(percent, 0, 100);
}

WPARAM PercentWParam(int32_t percent) {
  const auto packed = static_cast<int32_t>(MAKELONG(static_cast<WORD>(percent), 0xFFFE));
  return static_cast<WPARAM>(static_cast<INT_PTR>(packed));
}

namespace {

// Extensions the shell runs as programs or scripts, or that lead to one (shortcuts,
// registry and setup files); PATHEXT adds whatever the system counts besides.
constexpr std::array<std::wstring_view, 42> ProgramExtensions = {L".exe",
                                                                 L".com",
                                                                 L".bat",
                                                                 L".cmd",
                                                                 L".pif",
                                                                 L".scr",
                                                                 L".cpl",
                                                                 L".msi",
                                                                 L".msp",
                                                                 L".mst",
                                                                 L".msc",
                                                                 L".vb",
                                                                 L".vbs",
                                                                 L".vbe",
                                                                 L".js",
                                                                 L".jse",
                                                                 L".ws",
                                                                 L".wsf",
                                                                 L".wsh",
                                                                 L".wsc",
                                                                 L".ps1",
                                                                 L".psm1",
                                                                 L".ps1xml",
                                                                 L".psc1",
                                                                 L".hta",
                                                                 L".lnk",
                                                                 L".url",
                                                                 L".reg",
                                                                 L".inf",
                                                                 L".jar",
                                                                 L".scf",
                                                                 L".gadget",
                                                                 L".shb",
                                                                 L".shs",
                                                                 L".application",
                                                                 L".appref-ms",
                                                                 L".settingcontent-ms",
                                                                 L".library-ms",
                                                                 L".diagcab",
                                                                 L".msix",
                                                                 L".appx",
                                                                 L".dll"};

bool IsProgramExtension(std::wstring_view ext) {
  for (std::wstring_view known : ProgramExtensions)
    if (SameText(ext, known)) return true;
  wchar_t pathExt[1024];
  const DWORD n = ::GetEnvironmentVariableW(L"PATHEXT", pathExt, 1024);
  if (n == 0 || n >= 1024) return false;
  std::wstring_view list(pathExt, n);
  while (!list.empty()) {
    const size_t semi = list.find(L';');
    if (SameText(list.substr(0, semi), ext)) return true;
    if (semi == std::wstring_view::npos) break;
    list.remove_prefix(semi + 1);
  }
  return false;
}

// The scheme of a URL ("http", "mailto", "file"); empty for a path (a drive letter is not a
// scheme).
std::wstring_view UrlScheme(std::wstring_view text) {
  if (text.empty() || !std::iswalpha(text[0])) return {};
  size_t i = 1;
  while (i < text.size() &&
         (std::iswalnum(text[i]) || text[i] == L'+' || text[i] == L'.' || text[i] == L'-'))
    ++i;
  if (i < 2 || i >= text.size() || text[i] != L':') return {};
  return text.substr(0, i);
}

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// The path a file: URL names: "file:///C:/x" is "C:\x", "file://server/share/x" is
// "\\server\share\x"; escapes are decoded (as UTF-8 bytes) so that "%2Eexe" cannot hide.
std::wstring FileUrlToPath(std::wstring_view url) {
  url.remove_prefix(5);  // "file:"
  std::wstring_view rest = url;
  bool network = false;
  if (rest.substr(0, 2) == L"//") {
    rest.remove_prefix(2);
    if (rest.size() >= 10 && SameText(rest.substr(0, 10), L"localhost/")) rest.remove_prefix(9);
    network = !rest.empty() && rest[0] != L'/' && rest[0] != L'\\';
  }
  while (!rest.empty() && (rest[0] == L'/' || rest[0] == L'\\')) rest.remove_prefix(1);
  std::string bytes;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == L'%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
        HexValue(rest[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    } else {
      // Characters outside the escapes go through as UTF-8 too, so one decoding serves all.
      char buf[8];
      const int n = ::WideCharToMultiByte(CP_UTF8, 0, &rest[i], 1, buf, 8, nullptr, nullptr);
      bytes.append(buf, n > 0 ? n : 0);
    }
  }
  std::wstring path(bytes.size(), L'\0');
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                      path.data(), static_cast<int>(path.size()));
  path.resize(n > 0 ? n : 0);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return network ? L"\\\\" + path : path;
}

// A path is opened only when it exists (the shell would otherwise look a bare or unknown
// name up as a program, trying the program extensions) and its last component, as the file
// system reads it, has no program extension.
bool IsSafePath(std::wstring path) {
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  if (path.empty()) return false;
  const size_t sep = path.find_last_of(L"\\/");
  std::wstring_view name = std::wstring_view(path).substr(sep == std::wstring::npos ? 0 : sep + 1);
  if (name.size() >= 2 && name[1] == L':') name.remove_prefix(2);  // "C:name"
  name = name.substr(0, name.find(L':'));                          // a stream of the file
  // Trailing dots and blanks are dropped by the file system ("x.exe. " runs x.exe).
  while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.remove_suffix(1);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring_view::npos && IsProgramExtension(name.substr(dot))) return false;
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::optional<std::wstring> SafeShellTarget(std::wstring_view target) {
  while (!target.empty() && std::iswspace(target.front())) target.remove_prefix(1);
  while (!target.empty() && std::iswspace(target.back())) target.remove_suffix(1);
  if (target.empty() || target.find(L'\0') != std::wstring_view::npos) return std::nullopt;
  const std::wstring_view scheme = UrlScheme(target);
  if (SameText(scheme, L"file")) {
    if (!IsSafePath(FileUrlToPath(target))) return std::nullopt;
    return std::wstring(target);
  }
  if (!scheme.empty()) return std::wstring(target);
  if (target.size() > 4 && SameText(target.substr(0, 4), L"www.") &&
      target.find(L'\\') == std::wstring_view::npos)
    return L"http://" + std::wstring(target);
  if (target.find(L'@') != std::wstring_view::npos &&
      target.find_first_of(L"\\/") == std::wstring_view::npos)
    return L"mailto:" + std::wstring(target);
  if (!IsSafePath(std::wstring(target))) return std::nullopt;
  return std::wstring(target);
}

}  // namespace lectara
