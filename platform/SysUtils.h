// The platform's exception hierarchy and basic string helpers of the run-time library.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace lectara {

// UTF-16 <-> UTF-8 for diagnostics and for messages written in source as plain text.
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

// Base of every exception the engine and the platform raise. The message is the
// system's own text, kept as UTF-16 like the platform's strings.
class Exception : public std::exception {
public:
  explicit Exception(std::wstring message) : FMessage(std::move(message)), FWhat(WideToUtf8(FMessage)) {}
  explicit Exception(std::string_view message) : Exception(Utf8ToWide(message)) {}
  explicit Exception(const char* message) : Exception(std::string_view(message)) {}
  const std::wstring& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FWhat.c_str(); }

private:
  std::wstring FMessage;
  std::string FWhat;
};

#define LECTARA_EXCEPTION(Name, Base)          \
  class Name : public Base {                   \
  public:                                      \
    using Base::Base;                          \
  }

LECTARA_EXCEPTION(EAbort, Exception);          // silent abort: ends an operation without a message
LECTARA_EXCEPTION(EConvertError, Exception);
LECTARA_EXCEPTION(ERangeError, Exception);     // "Range check error"
LECTARA_EXCEPTION(EOutOfMemory, Exception);
LECTARA_EXCEPTION(EAbstractError, Exception);
LECTARA_EXCEPTION(EInvalidOperation, Exception);
LECTARA_EXCEPTION(EInvalidPointer, Exception);
LECTARA_EXCEPTION(EArgumentException, Exception);
LECTARA_EXCEPTION(EListError, Exception);
LECTARA_EXCEPTION(EStringListError, Exception);
LECTARA_EXCEPTION(EStreamError, Exception);
LECTARA_EXCEPTION(EFileStreamError, EStreamError);
LECTARA_EXCEPTION(EFCreateError, EFileStreamError);
LECTARA_EXCEPTION(EFOpenError, EFileStreamError);
LECTARA_EXCEPTION(EFilerError, EStreamError);
LECTARA_EXCEPTION(EReadError, EFilerError);
LECTARA_EXCEPTION(EWriteError, EFilerError);
LECTARA_EXCEPTION(EClassNotFound, EFilerError);
LECTARA_EXCEPTION(EInvalidGraphic, Exception);
LECTARA_EXCEPTION(EInvalidGraphicOperation, Exception);
LECTARA_EXCEPTION(EPrinter, Exception);
LECTARA_EXCEPTION(EOSError, Exception);
LECTARA_EXCEPTION(EInvalidCast, Exception);  // "Invalid class typecast"

// ---- Number <-> text conversions on UTF-16 text (SysUtils.Numbers.cpp) ----

// What the float conversions read and write as the decimal separator. Kept at '.' unless
// a caller changes it: the engine's files must not depend on the user's locale.
struct TFormatSettings {
  wchar_t DecimalSeparator = L'.';
};
extern TFormatSettings FormatSettings;

// Decimal text with a leading "-" for negative values.
std::wstring IntToStr(int32_t value);
std::wstring IntToStr(int64_t value);
// Upper-case hexadecimal of the value's two's-complement bits (8 or 16 digits for negative
// values), zero-padded on the left to at least digits digits (at most 32 digits of padding).
std::wstring IntToHex(int32_t value, int digits);
std::wstring IntToHex(int64_t value, int digits);

// Integer text: leading blanks (spaces, tabs), an optional sign, then decimal digits or
// hexadecimal digits after "$" or "0x"/"0X"; nothing may follow. Decimal values must lie in
// the type's range; hexadecimal ones may use all its bits ("$FFFFFFFF" is -1 as 32-bit).
// Errors raise EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(std::wstring_view text);
int64_t StrToInt64(std::wstring_view text);
int32_t StrToIntDef(std::wstring_view text, int32_t defaultValue);
bool TryStrToInt(std::wstring_view text, int32_t& value);
bool TryStrToInt64(std::wstring_view text, int64_t& value);

// General number format with 15 significant digits: fixed notation for values from 1E-4
// to below 1E15, otherwise scientific ("1E20", "1.5E-7"); no trailing zeros, no "+" in the
// exponent; "NAN", "INF", "-INF" for the special values; zero of either sign is "0".
std::wstring FloatToStr(double value);
std::wstring FloatToStr(double value, const TFormatSettings& settings);
// Float text: optional blanks, an optional sign, digits with at most one decimal separator
// (at least one digit in all), an optional exponent ("E" or "e", optional sign, digits),
// optional blanks; also "NAN", "INF" and signed "INF" in any case. Values too large for a
// double are errors; values too small become 0. Errors raise EConvertError
// "'%s' is not a valid floating point value".
double StrToFloat(std::wstring_view text);
double StrToFloat(std::wstring_view text, const TFormatSettings& settings);
bool TryStrToFloat(std::wstring_view text, double& value);
bool TryStrToFloat(std::wstring_view text, double& value, const TFormatSettings& settings);

// Text of the last Win32 error, as the platform appends it to file errors.
std::wstring SysErrorMessage(uint32_t errorCode);

// What calling an operation that a class leaves to its descendants does: EAbstractError "Abstract Error".
[[noreturn]] void AbstractError();

}  // namespace lectara
