// The platform's Format directives, parsed and filled for UTF-16 and 8-bit text alike.
#include "platform/Format.h"

#include <cmath>
#include <cstdio>

#include "platform/StrUtils.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace lectara {

namespace {

// Widths and precisions beyond this are treated as malformed rather than allocated.
constexpr int64_t kMaxWidth = 1 << 20;
// Also the largest exponent FormatFixed writes out in full, and the cap on the precision of e, f,
// g and n.
constexpr int kMaxFloatDigits = 18;

// Copies unit by unit, which is right only for ASCII; it is given the digits, signs and letters of
// formatted numbers, never string arguments.
template <typename CharT>
std::basic_string<CharT> Widen(std::string_view ascii) {
  return std::basic_string<CharT>(ascii.begin(), ascii.end());
}

// Raises EConvertError with the format string between `before` and `after`.
template <typename CharT>
[[noreturn]] void RaiseFormatError(std::basic_string_view<CharT> format, const wchar_t* before,
                                   const wchar_t* after) {
  std::wstring shown;
  // The exception text is built as wide text, so a narrow format string is converted first.
  if constexpr (std::is_same_v<CharT, wchar_t>)
    shown = format;
  else
    shown = CodePageToUnicode(format, CP_ACP);
  throw EConvertError(before + shown + after);
}

// Peels digits off from the lowest and puts each in front: 255 in base 16 gives "F", then "FF".
// Zero is answered apart because the loop would leave it an empty string.
std::string UnsignedDigits(uint64_t v, unsigned base) {
  if (v == 0) return "0";
  std::string s;
  while (v) {
    s.insert(s.begin(), "0123456789ABCDEF"[v % base]);
    v /= base;
  }
  return s;
}

// Decimal digits of |v| (17 significant, enough to tell every double apart) and the exponent
// with |v| = 0.d1d2d3... * 10^exponent.
struct TDecimal {
  std::string digits;
  int exponent = 0;
};

// Lets snprintf do the conversion and takes its text apart: 1234.5 prints as
// 1.2345000000000000e+03, giving the digits 12345000000000000 and exponent 4. Expects a finite
// value; the callers turn the others away through FloatSpecial first.
TDecimal DecimalDigits(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(v));
  TDecimal d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') d.digits += *p;
  // One more than the printed exponent, since snprintf puts the point after the first digit and
  // TDecimal puts it before.
  d.exponent = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
  return d;
}

// Keeps `count` digits, rounding the decimal digits half away from zero as the platform does
// (2.25 to one decimal is 2.3); a count of 0 or less leaves "0" or a carried "1".
void RoundDigits(TDecimal& d, int count) {
  // Too few digits to round: they stay as they are, and FormatFixed fills the missing places with
  // zeros.
  if (count >= static_cast<int>(d.digits.size())) return;
  // The first dropped digit alone decides. 2.25 has digits 225 and exponent 1; keeping two looks
  // at the 5 and gives 23, that is 2.3.
  const bool up = count >= 0 && d.digits[static_cast<size_t>(count)] >= '5';
  if (count <= 0) {
    d.digits = up ? "1" : "0";
    // The carried 1 stands one place above the first digit. 0.6 to no decimals has exponent 0 and
    // count 0, and becomes digit 1 with exponent 1, that is 1.
    if (up) d.exponent += 1 - count;
    if (!up) d.exponent = 1;
    return;
  }
  d.digits.resize(static_cast<size_t>(count));
  if (!up) return;
  // Carries leftwards through the nines. If it runs off the front, a leading 1 goes in, a zero is
  // dropped to keep the length, and the exponent grows: 9.99 to one decimal goes from 99 to 10
  // with exponent 2, that is 10.0.
  for (size_t i = d.digits.size(); i-- > 0;) {
    if (d.digits[i] != '9') {
      ++d.digits[i];
      return;
    }
    d.digits[i] = '0';
  }
  d.digits.insert(d.digits.begin(), '1');
  d.digits.pop_back();
  ++d.exponent;
}

// Asked after rounding, so that a value that rounds away loses its minus: -0.001 to two decimals
// is 0.00.
bool IsZero(const TDecimal& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

std::string FloatSpecial(double v) {
  // NaN has to be tested first: every comparison with it is false, so it would come out as INF.
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// Needs a precision of at least 1. 1234.5 with 3 gives the digits 123 and exponent 4, written
// 1.23E+003; the exponent is padded to three digits.
std::string FormatExponent(double v, int precision) {
  if (!std::isfinite(v)) return FloatSpecial(v);
  TDecimal d = DecimalDigits(v);
  RoundDigits(d, precision);
  const bool zero = IsZero(d);
  const int e = zero ? 0 : d.exponent - 1;
  std::string s = (v < 0 && !zero) ? "-" : "";
  s += d.digits[0];
  if (d.digits.size() > 1) s += "." + d.digits.substr(1);
  std::string ed = std::to_string(e < 0 ? -e : e);
  while (ed.size() < 3) ed.insert(ed.begin(), '0');
  s += (e < 0 ? "E-" : "E+") + ed;
  return s;
}

std::string FormatFixed(double v, int decimals, bool thousands) {
  if (!std::isfinite(v)) return FloatSpecial(v);
  TDecimal d = DecimalDigits(v);
  // From 10^18 up, whose exponent here is 19, the value is written in scientific form whatever
  // decimals were asked for.
  if (d.exponent > kMaxFloatDigits) return FormatExponent(v, kMaxFloatDigits);
  RoundDigits(d, d.exponent + decimals);
  const bool zero = IsZero(d);
  // Digit k (0-based) of the number stands for 10^(exponent-1-k); missing ones are zeros.
  const auto digitAt = [&](int k) -> char {
    return (k >= 0 && k < static_cast<int>(d.digits.size())) ? d.digits[static_cast<size_t>(k)]
                                                             : '0';
  };
  std::string intPart;
  for (int k = 0; k < d.exponent; ++k) intPart += digitAt(k);
  // Values below 1 have an exponent of 0 or less and so no integer digits.
  if (intPart.empty() || zero) intPart = "0";
  if (thousands)
    for (size_t i = intPart.size(); i > 3; i -= 3) intPart.insert(i - 3, ",");
  std::string s = (v < 0 && !zero) ? "-" : "";
  s += intPart;
  if (decimals > 0) {
    s += '.';
    // The index is negative for the zeros just after the point: 0.05 has exponent -1, so k = 0
    // asks for digit -1 and gets 0, and k = 1 gets the 5.
    for (int k = 0; k < decimals; ++k) s += zero ? '0' : digitAt(d.exponent + k);
  }
  return s;
}

// Rounds to `precision` digits, drops trailing zeros and then chooses the form. With 15 digits
// 0.05 stays 0.05, while 1e15 has exponent 16 and becomes 1E15.
std::string FormatGeneral(double v, int precision) {
  if (!std::isfinite(v)) return FloatSpecial(v);
  // Without this, zero would fall under the small-value test below and come out in scientific
  // form.
  if (v == 0) return "0";
  TDecimal d = DecimalDigits(v);
  RoundDigits(d, precision);
  std::string digits = d.digits;
  const int exponent = d.exponent;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string s = v < 0 ? "-" : "";
  if (exponent > precision || std::fabs(v) < 0.00001) {
    s += digits[0];
    if (digits.size() > 1) s += "." + digits.substr(1);
    s += "E" + std::to_string(exponent - 1);
    return s;
  }
  if (exponent <= 0) {
    s += "0." + std::string(static_cast<size_t>(-exponent), '0') + digits;
  } else if (static_cast<size_t>(exponent) >= digits.size()) {
    // Puts back the zeros dropped above: 1200 is held as 12 with exponent 4.
    s += digits + std::string(static_cast<size_t>(exponent) - digits.size(), '0');
  } else {
    s += digits.substr(0, static_cast<size_t>(exponent)) + "." +
         digits.substr(static_cast<size_t>(exponent));
  }
  return s;
}

template <typename CharT>
std::basic_string<CharT> StringArg(const TVarRec& arg) {
  if constexpr (std::is_same_v<CharT, wchar_t>) {
    if (arg.Kind() == TVarRec::TKind::WideString) return std::wstring(arg.AsWide());
    return CodePageToUnicode(arg.AsAnsi(), CP_ACP);
  } else {
    if (arg.Kind() == TVarRec::TKind::AnsiString) return std::string(arg.AsAnsi());
    return UnicodeToCodePage(arg.AsWide(), CP_ACP);
  }
}

// One pass from left to right. `i` is the read position and `argIndex` the next argument; the
// lambdas move both. "*" arguments are taken before the value they apply to, so "%*.*f" with 8, 2
// and 3.14159 gives 3.14 padded to 8 characters.
template <typename CharT>
std::basic_string<CharT> DoFormat(std::basic_string_view<CharT> format, TVarRecs args) {
  using String = std::basic_string<CharT>;
  String out;
  size_t argIndex = 0;
  const size_t n = format.size();
  size_t i = 0;
  // Doesn't return: the code after each call relies on the check having held.
  const auto bad = [&]() {
    RaiseFormatError(format, L"Format '", L"' invalid or incompatible with argument");
  };
  const auto nextArg = [&]() -> const TVarRec& {
    // An explicit index is checked here too, when the argument is fetched, not where the index is
    // read.
    if (argIndex >= args.size()) RaiseFormatError(format, L"No argument for format '", L"'");
    return args[argIndex++];
  };
  const auto isDigit = [](CharT c) { return c >= '0' && c <= '9'; };
  // A number or "*" (an integer argument); answers -1 when neither is there.
  const auto readNumber = [&]() -> int64_t {
    if (i < n && format[i] == '*') {
      ++i;
      const TVarRec& a = nextArg();
      if (!a.IsInteger()) bad();
      return a.AsInt64();
    }
    if (i >= n || !isDigit(format[i])) return -1;
    int64_t v = 0;
    while (i < n && isDigit(format[i])) {
      v = v * 10 + (format[i] - '0');
      // Tested after every digit, so a long run of digits can't overflow `v`.
      if (v > kMaxWidth) bad();
      ++i;
    }
    return v;
  };

  while (i < n) {
    const CharT c = format[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i >= n) bad();
    if (format[i] == '%') {
      out += c;
      ++i;
      continue;
    }
    // This number may be an index or a width; only a ":" after it tells. In "%1:5d" the 1 selects
    // the argument and 5 is read below as the width.
    int64_t number = readNumber();
    if (i < n && format[i] == ':') {
      if (number < 0) bad();
      argIndex = static_cast<size_t>(number);
      ++i;
      // Any negative value says that no width has been read yet.
      number = -2;
    }
    bool left = false;
    if (number < 0 && i < n && format[i] == '-') {
      left = true;
      ++i;
    }
    int64_t width = number >= 0 ? number : readNumber();
    if (width < -1) {
      left = true;
      width = std::min(-width, kMaxWidth);
    }
    int64_t precision = -1;
    if (i < n && format[i] == '.') {
      ++i;
      precision = readNumber();
      // A point with no number after it counts as no precision, so "%.f" uses the default of 2.
      if (precision < 0) precision = -1;
    }
    if (i >= n) bad();
    const CharT type = format[i++];
    const TVarRec& arg = nextArg();
    std::string ascii;
    String text;
    bool isText = false;
    // Setting this bit lower-cases ASCII letters, so "%D" and "%d" are the same.
    switch (type | 0x20) {
      case 'd':
      case 'u':
      case 'x': {
        if (!arg.IsInteger()) bad();
        const int64_t v = arg.AsInt64();
        const bool is32 = arg.Kind() == TVarRec::TKind::Int32;
        // A 32-bit argument is cut to its own width: -1 in hexadecimal is FFFFFFFF, and only a
        // 64-bit -1 gives sixteen digits.
        const uint64_t pattern = is32 ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
        bool negative = false;
        if ((type | 0x20) == 'd') {
          negative = v < 0;
          // Negated as unsigned, because negating the lowest int64_t as a signed value would
          // overflow.
          ascii = UnsignedDigits(negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v),
                                 10);
        } else {
          ascii = UnsignedDigits(pattern, (type | 0x20) == 'x' ? 16 : 10);
        }
        // Zeros go in before the sign, so that it isn't counted: -5 with precision 3 is -005.
        if (precision > static_cast<int64_t>(ascii.size()))
          ascii.insert(0, static_cast<size_t>(precision) - ascii.size(), '0');
        if (negative) ascii.insert(ascii.begin(), '-');
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n': {
        // Integers aren't converted: "%f" with an integer argument raises.
        if (arg.Kind() != TVarRec::TKind::Double) bad();
        const double v = arg.AsDouble();
        const char t = static_cast<char>(type | 0x20);
        if (t == 'e' || t == 'g') {
          // No precision means 15; a given one is held between 1 and 18, so "%.0e" still has its
          // one digit.
          const int digits = precision < 0 || precision > kMaxFloatDigits
                                 ? (precision < 0 ? 15 : kMaxFloatDigits)
                                 : std::max<int>(1, static_cast<int>(precision));
          ascii = t == 'e' ? FormatExponent(v, digits) : FormatGeneral(v, digits);
        } else {
          const int decimals =
              precision < 0 ? 2 : std::min<int>(kMaxFloatDigits, static_cast<int>(precision));
          ascii = FormatFixed(v, decimals, t == 'n');
        }
        break;
      }
      case 's': {
        if (arg.Kind() != TVarRec::TKind::WideString && arg.Kind() != TVarRec::TKind::AnsiString)
          bad();
        text = StringArg<CharT>(arg);
        // Counts code units of the converted text, not of the argument as it was passed.
        if (precision >= 0 && static_cast<size_t>(precision) < text.size())
          text.resize(static_cast<size_t>(precision));
        isText = true;
        break;
      }
      default:
        bad();
    }
    if (!isText) text = Widen<CharT>(ascii);
    // Width is a minimum: longer text is never cut.
    if (width > static_cast<int64_t>(text.size())) {
      const size_t pad = static_cast<size_t>(width) - text.size();
      if (left)
        text.append(pad, CharT(' '));
      else
        text.insert(0, pad, CharT(' '));
    }
    out += text;
  }
  return out;
}

}  // namespace

std::wstring Format(std::wstring_view format, TVarRecs args) { return DoFormat(format, args); }

// The span points into the list's own array, which lives until the call is over.
std::wstring Format(std::wstring_view format, std::initializer_list<TVarRec> args) {
  return DoFormat(format, TVarRecs(args.begin(), args.size()));
}

std::string Format(std::string_view format, TVarRecs args) { return DoFormat(format, args); }

std::string Format(std::string_view format, std::initializer_list<TVarRec> args) {
  return DoFormat(format, TVarRecs(args.begin(), args.size()));
}

}  // namespace lectara
