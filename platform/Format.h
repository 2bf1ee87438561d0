// The platform's Format: its own directive syntax over a list of typed arguments.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace lectara {

// One argument of Format. Strings are held as views: the argument list lives only for the
// duration of the call, so the caller's strings outlive it.
class TVarRec {
 public:
  enum class TKind : uint8_t { Int32, Int64, Double, WideString, AnsiString };

  TVarRec(int32_t v) : FKind(TKind::Int32), FInt64(v) {}
  TVarRec(uint32_t v) : FKind(TKind::Int32), FInt64(static_cast<int32_t>(v)) {}
  TVarRec(int64_t v) : FKind(TKind::Int64), FInt64(v) {}
  TVarRec(uint64_t v) : FKind(TKind::Int64), FInt64(static_cast<int64_t>(v)) {}
  TVarRec(long v) : FKind(sizeof(long) == 4 ? TKind::Int32 : TKind::Int64), FInt64(v) {}
  TVarRec(double v) : FKind(TKind::Double), FDouble(v) {}
  TVarRec(const wchar_t* v) : FKind(TKind::WideString), FWide(v ? v : L"") {}
  TVarRec(std::wstring_view v) : FKind(TKind::WideString), FWide(v) {}
  TVarRec(const std::wstring& v) : FKind(TKind::WideString), FWide(v) {}
  TVarRec(const char* v) : FKind(TKind::AnsiString), FAnsi(v ? v : "") {}
  TVarRec(std::string_view v) : FKind(TKind::AnsiString), FAnsi(v) {}
  TVarRec(const std::string& v) : FKind(TKind::AnsiString), FAnsi(v) {}

  TKind Kind() const { return FKind; }
  bool IsInteger() const { return FKind == TKind::Int32 || FKind == TKind::Int64; }
  int64_t AsInt64() const { return FInt64; }
  double AsDouble() const { return FDouble; }
  std::wstring_view AsWide() const { return FWide; }
  std::string_view AsAnsi() const { return FAnsi; }

 private:
  TKind FKind;
  int64_t FInt64 = 0;
  double FDouble = 0;
  std::wstring_view FWide;
  std::string_view FAnsi;
};

using TVarRecs = std::span<const TVarRec>;

// Directives: "%" [index ":"] ["-"] [width] ["." precision] type, where index, width and
// precision are decimal numbers or "*" (taken from the next argument, an integer). Types:
//   d  signed decimal; precision = minimum digits (zero-padded)
//   u  unsigned decimal (a negative 32-bit argument is read as its 32-bit pattern)
//   x  upper-case hexadecimal; precision = minimum digits
//   s  string; precision = maximum characters
//   e  scientific "d.dddE+ddd", precision = significant digits (default 15)
//   f  fixed, precision = decimals (default 2); n  the same with "," thousand separators
//   g  shortest of fixed and scientific, precision = significant digits (default 15)
// "%%" is a percent sign. An index (0-based) selects the argument; the following directives
// go on from the next one. Width pads with spaces on the left, or on the right after "-".
// The decimal separator is always ".": the engine writes CSS, RTF and LMF with it.
// A malformed directive or an argument of the wrong kind raises EConvertError
// "Format '%s' invalid or incompatible with argument"; a directive with no argument left
// raises EConvertError "No argument for format '%s'".
// A narrow argument in wide text (and a wide one in narrow text) is converted through the
// system ANSI code page.
std::wstring Format(std::wstring_view format, TVarRecs args);
std::wstring Format(std::wstring_view format, std::initializer_list<TVarRec> args);
std::string Format(std::string_view format, TVarRecs args);
std::string Format(std::string_view format, std::initializer_list<TVarRec> args);

}  // namespace lectara
