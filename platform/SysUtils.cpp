// Run-time library helpers: UTF conversions for messages and system error texts.
#include "platform/SysUtils.h"

#include "platform/Win32.h"

namespace lectara {

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int len = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(len > 0 ? len : 0), '\0');
  if (len > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), len,
                          nullptr, nullptr);
  return out;
}

std::wstring Utf8ToWide(std::string_view text) {
  if (text.empty()) return {};
  const int len = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0);
  std::wstring out(static_cast<size_t>(len > 0 ? len : 0), L'\0');
  if (len > 0)
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), len);
  return out;
}

std::wstring SysErrorMessage(uint32_t errorCode) {
  wchar_t* buffer = nullptr;
  const DWORD len = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
          FORMAT_MESSAGE_ARGUMENT_ARRAY,
      nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (buffer) {
    text.assign(buffer, len);
    ::LocalFree(buffer);
  }
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.'))
    text.pop_back();
  return text;
}

namespace {
int CompareWith(DWORD flags, std::wstring_view s1, std::wstring_view s2) {
  const int r = ::CompareStringW(LOCALE_USER_DEFAULT, flags, s1.data(), static_cast<int>(s1.size()),
                                 s2.data(), static_cast<int>(s2.size()));
  return r == 0 ? 0 : r - CSTR_EQUAL;
}
}  // namespace

int AnsiCompareStr(std::wstring_view s1, std::wstring_view s2) { return CompareWith(0, s1, s2); }

int AnsiCompareText(std::wstring_view s1, std::wstring_view s2) {
  return CompareWith(NORM_IGNORECASE, s1, s2);
}

bool AnsiSameText(std::wstring_view s1, std::wstring_view s2) { return AnsiCompareText(s1, s2) == 0; }

bool SameText(std::wstring_view s1, std::wstring_view s2) {
  if (s1.size() != s2.size()) return false;
  for (size_t i = 0; i < s1.size(); ++i) {
    wchar_t a = s1[i], b = s2[i];
    if (a >= L'a' && a <= L'z') a = static_cast<wchar_t>(a - 32);
    if (b >= L'a' && b <= L'z') b = static_cast<wchar_t>(b - 32);
    if (a != b) return false;
  }
  return true;
}

}  // namespace lectara
