// Number conversions on the engine's 8-bit text.
#include "foundation/LMTypes.h"

#include "platform/StrUtils.h"
#include "platform/SysUtils.h"

namespace lectara {

namespace {

// The implicit conversions of the 8-bit kind, through the system ANSI code page.
std::wstring AnsiToUnicode(std::string_view text) { return CodePageToUnicode(text, 0); }
TLMAnsiString UnicodeToAnsi(std::wstring_view text) { return UnicodeToCodePage(text, 0); }

}  // namespace

TLMAnsiString IntToStrA(int32_t value) { return std::to_string(value); }

TLMAnsiString IntToHexA(int32_t value, int32_t digits) {
  return UnicodeToAnsi(IntToHex(value, digits));
}

int32_t StrToIntA(std::string_view text) { return StrToInt(AnsiToUnicode(text)); }

int32_t StrToIntDefA(std::string_view text, int32_t defaultValue) {
  return StrToIntDef(AnsiToUnicode(text), defaultValue);
}

TLMAnsiString FloatToStrA(double value) { return UnicodeToAnsi(FloatToStr(value)); }

double StrToFloatA(std::string_view text) { return StrToFloat(AnsiToUnicode(text)); }

int32_t PosA(std::string_view subText, std::string_view text) {
  // The zero-terminated views: everything up to the first zero byte.
  const std::string_view textZ = text.substr(0, text.find('\0'));
  if (subText.size() == 1) {
    // A zero character matches the first zero byte inside text; the terminator of a text
    // without one is no match.
    const size_t at = subText[0] == '\0' ? text.find('\0') : textZ.find(subText[0]);
    return at == std::string_view::npos ? 0 : static_cast<int32_t>(at + 1);
  }
  const std::string_view subZ = subText.substr(0, subText.find('\0'));
  if (subZ.empty() || textZ.empty()) return 0;
  const size_t at = textZ.find(subZ);
  return at == std::string_view::npos ? 0 : static_cast<int32_t>(at + 1);
}

}  // namespace lectara
