// The run-time library's integer and float text conversions on UTF-16 text.
#include "platform/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace lectara {

// Converts integers and floats to and from UTF-16 text. Integer parsing runs in two stages:
// ParseInteger reads the syntax into a sign and magnitude, then ParseIntegerAs applies the range
// of the target type. Float text is rebuilt as ASCII with a '.' so that the standard library does
// the exact conversion, whatever the decimal separator. The Try forms report failure by their
// result and leave the output untouched, and the StrTo forms without a default turn that into
// EConvertError. This global supplies the separator to the float overloads that take no settings.
TFormatSettings FormatSettings;

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

// Reads integer text into a sign and a 64-bit magnitude; false on any syntax error or a
// magnitude beyond 64 bits.
bool ParseInteger(std::wstring_view text, bool& negative, bool& hex, uint64_t& magnitude) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  hex = false;
  // The sign comes before the prefix, so "-$10" is -16 and "$-10" is an error.
  if (i < text.size() && text[i] == L'$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == L'0' &&
             (text[i + 1] == L'x' || text[i + 1] == L'X')) {
    hex = true;
    i += 2;
  }
  // Nothing left means empty or blank text, a lone sign or a bare prefix such as "$" or "0x".
  // Trailing blanks fail as well, in the loop below, because they are not digits.
  if (i == text.size()) return false;
  const unsigned base = hex ? 16 : 10;
  magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    // HexDigit also accepts letters, so the base test is what rejects "1A" as decimal text.
    if (digit < 0 || static_cast<unsigned>(digit) >= base) return false;
    // Tests before multiplying, since the product could wrap. In decimal, 1844674407370955161 may
    // still be followed by 5, which gives UINT64_MAX, but not by 6.
    if (magnitude > (UINT64_MAX - static_cast<unsigned>(digit)) / base) return false;
    magnitude = magnitude * base + static_cast<unsigned>(digit);
  }
  return true;
}

// Range rule shared by both widths: decimal text must fit the signed range; hexadecimal
// text may use every bit of the type and is then taken as two's complement.
template <class T>
bool ParseIntegerAs(std::wstring_view text, T& value) {
  using U = std::make_unsigned_t<T>;
  bool negative = false, hex = false;
  uint64_t magnitude = 0;
  if (!ParseInteger(text, negative, hex, magnitude)) return false;
  // For 32 bits the limit is 2147483647, or 2147483648 after a minus so that the lowest value can
  // be read, and 4294967295 for hexadecimal.
  const uint64_t limit =
      hex ? std::numeric_limits<U>::max()
          : static_cast<uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
  if (magnitude > limit) return false;
  const U bits = static_cast<U>(magnitude);
  // Negates in unsigned arithmetic, where the lowest value cannot overflow: 2147483648 becomes the
  // bits 0x80000000, which is -2147483648. "$FFFFFFFF" read as 32 bits gives -1.
  value = static_cast<T>(negative ? static_cast<U>(U(0) - bits) : bits);
  return true;
}

[[noreturn]] void IntegerError(std::wstring_view text) {
  throw EConvertError(L"'" + std::wstring(text) + L"' is not a valid integer value");
}

template <class T>
std::wstring HexText(T value, int digits) {
  using U = std::make_unsigned_t<T>;
  // Unsigned, so that the shift brings in zeros and the loop ends for negative values: a 32-bit -1
  // gives FFFFFFFF.
  U bits = static_cast<U>(value);
  std::wstring out;
  // Runs at least once, so that zero gives one digit.
  do {
    out.insert(out.begin(), L"0123456789ABCDEF"[bits & 15]);
    bits >>= 4;
  } while (bits != 0);
  // `digits` is a minimum width and never cuts the number: 255 with 4 gives 00FF, while 0x12345
  // with 2 stays 12345. Negative widths count as 0.
  const size_t width = static_cast<size_t>(std::clamp(digits, 0, 32));
  if (out.size() < width) out.insert(0, width - out.size(), L'0');
  return out;
}

// Folds only `text`; `upper` must already be in upper case.
bool EqualsIgnoringAsciiCase(std::wstring_view text, std::wstring_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

std::wstring IntToStr(int32_t value) { return std::to_wstring(value); }
std::wstring IntToStr(int64_t value) { return std::to_wstring(value); }

std::wstring IntToHex(int32_t value, int digits) { return HexText(value, digits); }
std::wstring IntToHex(int64_t value, int digits) { return HexText(value, digits); }

// The type of `value` picks the range: "$FFFFFFFF" is -1 here but 4294967295 in TryStrToInt64.
bool TryStrToInt(std::wstring_view text, int32_t& value) { return ParseIntegerAs(text, value); }
bool TryStrToInt64(std::wstring_view text, int64_t& value) { return ParseIntegerAs(text, value); }

int32_t StrToInt(std::wstring_view text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value)) IntegerError(text);
  return value;
}

int64_t StrToInt64(std::wstring_view text) {
  int64_t value = 0;
  if (!TryStrToInt64(text, value)) IntegerError(text);
  return value;
}

int32_t StrToIntDef(std::wstring_view text, int32_t defaultValue) {
  int32_t value = 0;
  return TryStrToInt(text, value) ? value : defaultValue;
}

std::wstring FloatToStr(double value) { return FloatToStr(value, FormatSettings); }

std::wstring FloatToStr(double value, const TFormatSettings& settings) {
  if (std::isnan(value)) return L"NAN";
  if (std::isinf(value)) return value < 0 ? L"-INF" : L"INF";
  // Also catches negative zero, which therefore loses its sign.
  if (value == 0) return L"0";

  // 15 significant digits, correctly rounded, as d.dddddddddddddde[+-]x.
  char buffer[64];
  // Precision 14 counts the digits after the point, so with the one before it there are 15; 0.1 +
  // 0.2 comes out as 0.3. The sign is left off here and added to the output later.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, 14);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  const size_t e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // Value = 0.digits * 10^exponent.
  int exponent = 0;
  const char* exponentText = text.data() + e + 1;
  // std::from_chars does not accept a leading '+', which std::to_chars writes for exponents of
  // zero and above.
  if (*exponentText == '+') ++exponentText;
  std::from_chars(exponentText, text.data() + text.size(), exponent);
  // Moves the point in front of the first digit: 1234.5 arrives as 1.2345e+03 and becomes digits
  // 12345 with exponent 4.
  ++exponent;

  std::wstring out = value < 0 ? L"-" : L"";
  const int count = static_cast<int>(digits.size());
  // Plain notation covers 0.0001 (exponent -3) up to 15 integer digits. 1e15 has exponent 16 and
  // gives 1E15; 0.00001 has exponent -4 and gives 1E-5.
  if (exponent > 15 || exponent < -3) {
    out += static_cast<wchar_t>(digits[0]);
    if (count > 1) {
      out += settings.DecimalSeparator;
      for (int i = 1; i < count; ++i) out += static_cast<wchar_t>(digits[static_cast<size_t>(i)]);
    }
    out += L'E';
    out += std::to_wstring(exponent - 1);
  } else if (exponent <= 0) {
    out += L'0';
    out += settings.DecimalSeparator;
    // 0.00012 has digits 12 and exponent -3, so three zeros go between the separator and the
    // digits.
    out.append(static_cast<size_t>(-exponent), L'0');
    for (const char c : digits) out += static_cast<wchar_t>(c);
  } else {
    // Runs past the digits to fill integer places: 1200 has digits 12 and exponent 4, so two zeros
    // follow and no separator is reached. 12.5 has exponent 2 and gets its separator before the
    // third digit.
    for (int i = 0; i < std::max(count, exponent); ++i) {
      if (i == exponent) out += settings.DecimalSeparator;
      out += i < count ? static_cast<wchar_t>(digits[static_cast<size_t>(i)]) : L'0';
    }
  }
  return out;
}

bool TryStrToFloat(std::wstring_view text, double& value) {
  return TryStrToFloat(text, value, FormatSettings);
}

bool TryStrToFloat(std::wstring_view text, double& value, const TFormatSettings& settings) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  text = text.substr(begin, end - begin);

  bool negative = false;
  std::wstring_view body = text;
  if (!body.empty() && (body[0] == L'+' || body[0] == L'-')) {
    negative = body[0] == L'-';
    body.remove_prefix(1);
  }
  if (EqualsIgnoringAsciiCase(body, L"INF")) {
    value = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
    return true;
  }
  // Equal sizes mean that no sign was removed, so NAN is accepted only without one.
  if (body.size() == text.size() && EqualsIgnoringAsciiCase(body, L"NAN")) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }

  // Rewrite as ASCII with '.' for the exact conversion, checking the syntax on the way.
  // decimalExponent tracks the power of ten of the first significant digit, so that an
  // out-of-range result can be told apart as overflow or underflow.
  std::string ascii = negative ? "-" : "";
  size_t i = 0;
  int digitCount = 0, integerDigits = 0, leadingZeros = 0;
  bool seenSignificant = false, seenSeparator = false;
  for (; i < body.size(); ++i) {
    const wchar_t c = body[i];
    if (c >= L'0' && c <= L'9') {
      ++digitCount;
      if (!seenSeparator) ++integerDigits;
      if (c != L'0') seenSignificant = true;
      // Counts zeros after the separator too, until the first other digit.
      if (!seenSignificant) ++leadingZeros;
      ascii += static_cast<char>(c);
    } else if (c == settings.DecimalSeparator && !seenSeparator) {
      seenSeparator = true;
      ascii += '.';
    } else {
      break;
    }
  }
  // Digits on one side of the separator are enough: ".5" and "5." pass, a lone separator does not.
  if (digitCount == 0) return false;
  int64_t exponent = 0;
  if (i < body.size() && (body[i] == L'E' || body[i] == L'e')) {
    ascii += 'e';
    ++i;
    bool exponentNegative = false;
    if (i < body.size() && (body[i] == L'+' || body[i] == L'-')) {
      exponentNegative = body[i] == L'-';
      ascii += static_cast<char>(body[i++]);
    }
    const size_t firstExponentDigit = i;
    for (; i < body.size() && body[i] >= L'0' && body[i] <= L'9'; ++i) {
      ascii += static_cast<char>(body[i]);
      // Only this copy of the exponent stops growing; the text handed to the conversion keeps
      // every digit.
      if (exponent < 100000) exponent = exponent * 10 + (body[i] - L'0');  // saturates
    }
    if (i == firstExponentDigit) return false;
    if (exponentNegative) exponent = -exponent;
  }
  // Leftover text is an error, such as a second separator, a thousands separator or a blank inside
  // the number.
  if (i != body.size()) return false;
  // Zero is settled before the conversion, so "0E999" is zero whatever its exponent, and "-0"
  // keeps its sign.
  if (!seenSignificant) {
    value = negative ? -0.0 : 0.0;
    return true;
  }

  double parsed = 0;
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
  if (result.ec == std::errc::result_out_of_range) {
    // "1E400" gives 1 - 0 + 400 = 401, an overflow, and fails. "0.001E-400" gives 1 - 3 - 400 =
    // -402, an underflow, and becomes a zero with the sign of the text.
    const int64_t magnitude = integerDigits - leadingZeros + exponent;
    if (magnitude > 0) return false;
    parsed = negative ? -0.0 : 0.0;
  } else if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()) {
    return false;
  }
  if (std::isinf(parsed)) return false;
  value = parsed;
  return true;
}

double StrToFloat(std::wstring_view text) { return StrToFloat(text, FormatSettings); }

double StrToFloat(std::wstring_view text, const TFormatSettings& settings) {
  double value = 0;
  if (!TryStrToFloat(text, value, settings))
    throw EConvertError(L"'" + std::wstring(text) + L"' is not a valid floating point value");
  return value;
}

}  // namespace lectara
