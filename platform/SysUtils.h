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

// Text of the last Win32 error, as the platform appends it to file errors.
std::wstring SysErrorMessage(uint32_t errorCode);

// What calling an operation that a class leaves to its descendants does: EAbstractError "Abstract Error".
[[noreturn]] void AbstractError();

}  // namespace lectara
