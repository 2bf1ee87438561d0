// Recognising URLs and e-mail addresses; roots, folders and relative forms of paths and URLs.
#include "foundation/LMFuncs.Paths.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/SysUtils.Paths.h"

namespace lectara {

// Tells URLs and e-mail addresses from other text, and cuts paths and URLs into root, folder and
// file name so that a target can be rewritten relative to a base document. GetURLOrPathRoot
// chooses between a URL host and a file drive, GetURLOrPathFolder takes what follows that root,
// and MakeRelativePathOrURL compares both parts of its two arguments. FileURLToPath stands apart
// and turns "file:" URLs into Windows paths. The one piece of shared state is URLDetectionHook,
// which LooksLikeURL consults before its own prefix list.
TLMURLDetectionHook URLDetectionHook = nullptr;

namespace {

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

// Only text is folded to lower case, so lowerPrefix must already be lower case or its capitals can
// never match.
bool StartsWithAsciiNoCase(std::wstring_view text, std::wstring_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i)
    if (AsciiLower(text[i]) != lowerPrefix[i]) return false;
  return true;
}

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Segments of a folder that ends with "/" (or is empty): "/x/a/" gives "", "x", "a".
std::vector<std::wstring_view> FolderSegments(std::wstring_view folder) {
  // The views point into the characters of folder, so the string behind it must outlive the
  // returned vector.
  std::vector<std::wstring_view> segments;
  size_t start = 0;
  for (size_t slash = folder.find(L'/'); slash != std::wstring_view::npos;
       slash = folder.find(L'/', start)) {
    segments.push_back(folder.substr(start, slash - start));
    start = slash + 1;
  }
  // A folder from GetURLOrPathFolder ends at a ":" too ("C:" of a path without a drive root).
  if (start < folder.size()) segments.push_back(folder.substr(start));
  return segments;
}

}  // namespace

bool LooksLikeURL(const TLMUnicodeString& text) {
  if (URLDetectionHook && URLDetectionHook(text)) return true;
  static constexpr std::array<std::wstring_view, 11> kPrefixes = {
      L"http://", L"ftp://",  L"file://", L"gopher://", L"mailto:", L"https://",
      L"news:",   L"telnet:", L"wais:",   L"www.",      L"ftp."};
  return std::any_of(kPrefixes.begin(), kPrefixes.end(), [&](std::wstring_view prefix) {
    return text.size() > prefix.size() && StartsWithAsciiNoCase(text, prefix);
  });
}

bool LooksLikeEmail(const TLMUnicodeString& text) {
  const size_t at = text.find(L'@');
  const size_t dot = text.rfind(L'.');
  return at != TLMUnicodeString::npos && dot != TLMUnicodeString::npos && dot > at;
}

TLMUnicodeString GetURLRoot(const TLMUnicodeString& url) {
  size_t hostStart = url.find(L"://");
  // Skipping the three characters of "://" keeps its own slashes from ending the host.
  hostStart = hostStart == TLMUnicodeString::npos ? 0 : hostStart + 3;
  const size_t hostEnd = url.find_first_of(L"/\\?", hostStart);
  return url.substr(0, hostEnd);
}

TLMUnicodeString GetURLOrPathRoot(const TLMUnicodeString& text) {
  if (text.find(L"://") != TLMUnicodeString::npos) return GetURLRoot(text);
  return ExtractFileDrive(text);
}

TLMUnicodeString GetURLOrPathFolder(const TLMUnicodeString& text) {
  const TLMUnicodeString rest = text.substr(GetURLOrPathRoot(text).size());
  const size_t last = rest.find_last_of(L":/\\");
  return last == TLMUnicodeString::npos ? TLMUnicodeString() : rest.substr(0, last + 1);
}

TLMUnicodeString BackslashesToSlashes(const TLMUnicodeString& text) {
  TLMUnicodeString result = text;
  std::replace(result.begin(), result.end(), L'\\', L'/');
  return result;
}

TLMUnicodeString FileURLToPath(const TLMUnicodeString& text) {
  if (!StartsWithAsciiNoCase(text, L"file:")) return text;
  size_t start = 5;
  while (start < text.size() && IsSeparator(text[start])) ++start;
  // "file://localhost/C:/x" is the local path C:\x.
  if (start == 7 && StartsWithAsciiNoCase(std::wstring_view(text).substr(start), L"localhost") &&
      text.size() > start + 9 && IsSeparator(text[start + 9])) {
    // Nine letters and one separator are skipped; start is now at least 17, so the two-separator
    // test below cannot take localhost for a server.
    start += 10;
    while (start < text.size() && IsSeparator(text[start])) ++start;
  }
  TLMUnicodeString path = text.substr(start);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  // "file://server/share/x" names a network path: keep it one, not a relative "server\share\x".
  const bool twoSeparators = start == 7;
  const bool driveFollows = path.size() >= 2 && path[1] == L':';
  const bool hasShare = path.find(L'\\') != TLMUnicodeString::npos;
  if (twoSeparators && !driveFollows && hasShare && !path.empty()) path.insert(0, L"\\\\");
  return path;
}

TLMUnicodeString MakeRelativePathOrURL(const TLMUnicodeString& base, const TLMUnicodeString& target) {
  // The folder is found by the last separator, and one inside a query would be taken for part of
  // the path.
  if (target.find(L'?') != TLMUnicodeString::npos) return target;
  const TLMUnicodeString targetRoot = GetURLOrPathRoot(target);
  if (GetURLOrPathRoot(base) != targetRoot) return target;

  const TLMUnicodeString targetFolderRaw = GetURLOrPathFolder(target);
  const TLMUnicodeString baseFolder = BackslashesToSlashes(GetURLOrPathFolder(base));
  const TLMUnicodeString targetFolder = BackslashesToSlashes(targetFolderRaw);
  const TLMUnicodeString fileName = target.substr(targetRoot.size() + targetFolderRaw.size());

  const auto baseSegments = FolderSegments(baseFolder);
  const auto targetSegments = FolderSegments(targetFolder);
  // From C:\a\b\p.htm to C:\a\c\g.png the segments are "", "a", "b" and "", "a", "c", so common is
  // 2. One base segment is left and gives "../", one target segment gives "c/", and the result is
  // "../c/g.png".
  size_t common = 0;
  while (common < baseSegments.size() && common < targetSegments.size() &&
         baseSegments[common] == targetSegments[common])
    ++common;

  TLMUnicodeString result;
  for (size_t i = common; i < baseSegments.size(); ++i) result += L"../";
  for (size_t i = common; i < targetSegments.size(); ++i) {
    result += targetSegments[i];
    result += L'/';
  }
  return result + fileName;
}

}  // namespace lectara
