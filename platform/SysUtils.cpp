// Run-time library helpers: UTF conversions for messages and system error texts.
#include "platform/SysUtils.h"

#include "platform/StrUtils.h"
#include "platform/Win32.h"

namespace lectara {

std::string WideToUtf8(std::wstring_view text) { return UnicodeToCodePage(text, CP_UTF8); }

std::wstring Utf8ToWide(std::string_view text) { return CodePageToUnicode(text, CP_UTF8); }

// The trailing blanks, line breaks and full stops are cut, so "Access is denied." plus CR LF comes
// back as "Access is denied".
std::wstring SysErrorMessage(uint32_t errorCode) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the buffer
  // argument, hence the cast of a pointer to a pointer.
  const DWORD len =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                       nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  // A code without a text leaves the pointer null, and the result is empty.
  if (buffer) {
    text.assign(buffer, len);
    ::LocalFree(buffer);
  }
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.'))
    text.pop_back();
  return text;
}

void AbstractError() { throw EAbstractError("Abstract Error"); }

}  // namespace lectara
