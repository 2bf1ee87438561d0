// Reading and writing the platform's binary component stream.
#include "platform/Filer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/StrUtils.h"
#include "platform/Win32.h"

namespace lectara {

namespace {

// Turns objects' published properties, collections and child components into tagged binary values
// and back. A value starts with a type byte, and multi-byte numbers are little-endian. TReader
// keeps FPos equal to the stream position and FEnd as its limit, finds properties through class
// metadata and falls back to DefineProperties for other names. TWriter emits the same layout,
// building dotted names in FPropPath. Components read are gathered in FLoaded, and Loaded runs
// once the outermost one is complete. OnError may accept a failed property, which is then skipped.
struct TIdentEntry {
  int32_t Value;
  const char* Name;
};

// First entry of a value is the name written; every entry is accepted when read.
constexpr TIdentEntry ColorIdents[] = {
    {0x000000, "clBlack"},
    {0x000080, "clMaroon"},
    {0x008000, "clGreen"},
    {0x008080, "clOlive"},
    {0x800000, "clNavy"},
    {0x800080, "clPurple"},
    {0x808000, "clTeal"},
    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},
    {0x00FF00, "clLime"},
    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},
    {0xFF00FF, "clFuchsia"},
    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {static_cast<int32_t>(0xF0CAA6), "clSkyBlue"},
    {static_cast<int32_t>(0xF0FBFF), "clCream"},
    {static_cast<int32_t>(0xA4A0A0), "clMedGray"},
    {static_cast<int32_t>(0xFF000000), "clScrollBar"},
    {static_cast<int32_t>(0xFF000001), "clBackground"},
    {static_cast<int32_t>(0xFF000002), "clActiveCaption"},
    {static_cast<int32_t>(0xFF000003), "clInactiveCaption"},
    {static_cast<int32_t>(0xFF000004), "clMenu"},
    {static_cast<int32_t>(0xFF000005), "clWindow"},
    {static_cast<int32_t>(0xFF000006), "clWindowFrame"},
    {static_cast<int32_t>(0xFF000007), "clMenuText"},
    {static_cast<int32_t>(0xFF000008), "clWindowText"},
    {static_cast<int32_t>(0xFF000009), "clCaptionText"},
    {static_cast<int32_t>(0xFF00000A), "clActiveBorder"},
    {static_cast<int32_t>(0xFF00000B), "clInactiveBorder"},
    {static_cast<int32_t>(0xFF00000C), "clAppWorkSpace"},
    {static_cast<int32_t>(0xFF00000D), "clHighlight"},
    {static_cast<int32_t>(0xFF00000E), "clHighlightText"},
    {static_cast<int32_t>(0xFF00000F), "clBtnFace"},
    {static_cast<int32_t>(0xFF000010), "clBtnShadow"},
    {static_cast<int32_t>(0xFF000011), "clGrayText"},
    {static_cast<int32_t>(0xFF000012), "clBtnText"},
    {static_cast<int32_t>(0xFF000013), "clInactiveCaptionText"},
    {static_cast<int32_t>(0xFF000014), "clBtnHighlight"},
    {static_cast<int32_t>(0xFF000015), "cl3DDkShadow"},
    {static_cast<int32_t>(0xFF000016), "cl3DLight"},
    {static_cast<int32_t>(0xFF000017), "clInfoText"},
    {static_cast<int32_t>(0xFF000018), "clInfoBk"},
    {static_cast<int32_t>(0xFF00001A), "clHotLight"},
    {static_cast<int32_t>(0xFF00001B), "clGradientActiveCaption"},
    {static_cast<int32_t>(0xFF00001C), "clGradientInactiveCaption"},
    {static_cast<int32_t>(0xFF00001D), "clMenuHighlight"},
    {static_cast<int32_t>(0xFF00001E), "clMenuBar"},
    {0x1FFFFFFF, "clNone"},
    {0x20000000, "clDefault"},
    // Aliases: read only.
    {0x808080, "clDkGray"},
    {0xC0C0C0, "clLtGray"},
};

// Order matters only where a value repeats, and here none does. The names are part of the stream
// format, so renaming one makes older streams unreadable.
constexpr TIdentEntry CursorIdents[] = {
    {0, "crDefault"},     {-1, "crNone"},       {-2, "crArrow"},    {-3, "crCross"},
    {-4, "crIBeam"},      {-22, "crSizeAll"},   {-6, "crSizeNESW"}, {-7, "crSizeNS"},
    {-8, "crSizeNWSE"},   {-9, "crSizeWE"},     {-10, "crUpArrow"}, {-11, "crHourGlass"},
    {-12, "crDrag"},      {-13, "crNoDrop"},    {-14, "crHSplit"},  {-15, "crVSplit"},
    {-16, "crMultiDrag"}, {-17, "crSQLWait"},   {-18, "crNo"},      {-19, "crAppStart"},
    {-20, "crHelp"},      {-21, "crHandPoint"}, {-5, "crSize"},
};

// The values come from the Windows charset constants, so a font's charset is streamed by name
// where it is listed and as a plain number otherwise.
constexpr TIdentEntry CharsetIdents[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};

// The spans point at static tables and stay valid after the return. iiNone gives an empty span, so
// both lookups below simply find nothing.
std::span<const TIdentEntry> IdentTable(TIntIdents kind) {
  switch (kind) {
    case TIntIdents::iiColor:
      return ColorIdents;
    case TIntIdents::iiCursor:
      return CursorIdents;
    case TIntIdents::iiCharset:
      return CharsetIdents;
    case TIntIdents::iiNone:
      break;
  }
  return {};
}

// Leaves out vaInt64 on purpose: ReadInteger rejects that type, and callers that accept it test
// for it themselves.
bool IsIntegerType(TValueType t) {
  return t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32;
}

// Shifts m right by s bits, rounding to nearest with ties to even.
uint64_t ShiftRound(uint64_t m, int s) {
  // Past 64 bits the value is below half a unit and rounds to 0. A shift of exactly 64 can still
  // round up to 1, but C++ does not define shifting a 64-bit value by 64, so the next lines treat
  // it apart.
  if (s <= 0) return m;
  if (s > 64) return 0;
  const uint64_t top = s == 64 ? 0 : m >> s;
  const uint64_t rest = s == 64 ? m : m & ((uint64_t(1) << s) - 1);
  const uint64_t half = uint64_t(1) << (s - 1);
  // For example m = 6 and s = 2 give top 1, rest 2 and half 2: a tie with an odd top, so the
  // result is 2. With m = 10 the tie falls on an even top and stays 2.
  if (rest > half || (rest == half && (top & 1))) return top + 1;
  return top;
}

}  // namespace

// Looks up the name to write for a value. On false, ident is left untouched and the caller writes
// the number.
bool IntToIdent(TIntIdents kind, int64_t value, std::string& ident) {
  for (const TIdentEntry& e : IdentTable(kind))
    if (e.Value == value) {
      ident = e.Name;
      return true;
    }
  return false;
}

// Matches names without regard to case. An unknown name returns false and leaves value unchanged,
// which the property reader reports as an invalid value.
bool IdentToInt(TIntIdents kind, std::string_view ident, int64_t& value) {
  for (const TIdentEntry& e : IdentTable(kind))
    if (SameText(e.Name, ident)) {
      value = e.Value;
      return true;
    }
  return false;
}

// ---- Extended floats ----

void DoubleToExtended(double value, uint8_t out[10]) {
  // Splits the double into sign, 11-bit exponent and 52-bit fraction. The extended format has a
  // 15-bit exponent biased by 16383 and a 64-bit mantissa whose leading 1 is stored, so finite
  // doubles convert without loss.
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint16_t sign = static_cast<uint16_t>((bits >> 63) << 15);
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
  uint16_t e = 0;
  uint64_t m = 0;
  if (exp == 0) {
    if (frac != 0) {  // subnormal double: normal in extended
      // A subnormal is frac * 2^-1074. Moving its highest set bit to bit 63 normalises it: for
      // frac = 1, msb is 0, m becomes 2^63 and e is 15309.
      const int msb = 63 - std::countl_zero(frac);
      m = frac << (63 - msb);
      e = static_cast<uint16_t>(msb - 1074 + 16383);
    }
  } else if (exp == 0x7FF) {
    e = 0x7FFF;
    // Infinity keeps a zero fraction and NaN keeps its fraction bits; the explicit leading 1 is
    // set for both.
    m = (uint64_t(1) << 63) | (frac << 11);
  } else {
    e = static_cast<uint16_t>(exp - 1023 + 16383);
    // The 52 fraction bits move up by 11 to sit right below the explicit leading 1. For 1.0, exp
    // is 1023, so e is 16383 and m is 2^63.
    m = (uint64_t(1) << 63) | (frac << 11);
  }
  // The mantissa goes out lowest byte first, followed by the sign and exponent word, as x86 lays
  // out its 80-bit floats.
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(m >> (8 * i));
  const uint16_t se = static_cast<uint16_t>(sign | e);
  out[8] = static_cast<uint8_t>(se & 0xFF);
  out[9] = static_cast<uint8_t>(se >> 8);
}

bool ExtendedToDouble(const uint8_t in[10], double& value) {
  uint64_t m = 0;
  for (int i = 0; i < 8; ++i) m |= uint64_t(in[i]) << (8 * i);
  const int se = in[8] | (in[9] << 8);
  const uint64_t sign = uint64_t(se >> 15) << 63;
  const int e = se & 0x7FFF;
  // The top exponent marks infinities and NaNs. They are refused, and value is left unset.
  if (e == 0x7FFF) return false;
  if (m == 0) {
    // A zero mantissa is zero whatever the exponent says; the sign is kept, so -0.0 survives a
    // round trip.
    value = std::bit_cast<double>(sign);
    return true;
  }
  // Normalise (unnormals and denormals of the extended format included).
  const int lz = std::countl_zero(m);
  m <<= lz;
  // An exponent field of 0 has the same scale as 1. Each leading zero shifted out of the mantissa
  // lowers the exponent by one.
  const int unbiased = (e == 0 ? 1 : e) - lz - 16383;
  int64_t biased = unbiased + 1023;
  uint64_t bits;
  if (biased > 0) {
    const uint64_t top = ShiftRound(m, 11);  // 53 bits, may carry into bit 53
    // Taking 2^52 off removes the implicit leading 1. Adding instead of or-ing lets a rounding
    // carry work: if top becomes 2^53, the sum raises the exponent by one and leaves a zero
    // fraction.
    bits = (uint64_t(biased) << 52) + (top - (uint64_t(1) << 52));
    if ((bits >> 52) >= 0x7FF) return false;
  } else {
    // Results below the normal range lose one more bit for each step of the exponent. At biased =
    // 0 the shift is 12, which puts the leading 1 at bit 51; tiny values end as a signed zero.
    bits = ShiftRound(m, static_cast<int>(11 + 1 - biased));
  }
  value = std::bit_cast<double>(sign | bits);
  return true;
}

// ---- TReader ----

namespace {
// A component of a class named by the stream; any failure to make one is a read error.
TComponent* NewComponentOf(const std::string& className, TComponent* owner) {
  // The lookup is limited to component classes, so a stream cannot name a class of another kind
  // here.
  TClass cls = GetClass(className, TClassKind::ckComponent);
  if (!cls) throw EReadError("Class " + className + " not found");
  try {
    return cls->NewComponent(owner);
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& e) {
    // Callers then have a single exception type to expect for a component that cannot be made.
    // EReadError passes through above with its own type and message.
    throw EReadError(e.Message());
  }
}
}  // namespace

// Counts nesting for as long as it lives, so that a stream with endlessly nested lists ends in a
// read error instead of exhausting the stack. Recursive readers create one as their first
// statement.
class TReaderDepth {
 public:
  explicit TReaderDepth(TReader& reader) : FReader(reader) {
    if (++FReader.FDepth > TReader::MaxDepth) {
      // The destructor does not run when a constructor throws, so the count is taken back by hand.
      --FReader.FDepth;
      TReader::InvalidStream();
    }
  }
  ~TReaderDepth() { --FReader.FDepth; }
  TReaderDepth(const TReaderDepth&) = delete;
  TReaderDepth& operator=(const TReaderDepth&) = delete;

 private:
  TReader& FReader;
};

TReader::TReader(TStream& stream) : TFiler(stream) {
  // Reading starts wherever the stream stands, so a component may follow other data. The max keeps
  // BytesLeft from going negative when the position is beyond the end.
  FPos = stream.GetPosition();
  FEnd = std::max(stream.GetSize(), FPos);
}

void TReader::InvalidValue() { throw EReadError("Invalid property value"); }

void TReader::InvalidStream() { throw EReadError("Invalid stream format"); }

// The count is checked against the bytes left before the stream is touched. FPos moves only after
// the stream has delivered, which keeps the two in step if ReadBuffer throws.
void TReader::Read(void* buffer, int64_t count) {
  if (count < 0 || count > BytesLeft()) throw EReadError("Stream read error");
  FStream.ReadBuffer(buffer, count);
  FPos += count;
}

void TReader::Skip(int64_t count) {
  if (count < 0 || count > BytesLeft()) throw EReadError("Stream read error");
  FPos += count;
  // FPos and the stream's own position have to move together, because later reads rely on the
  // stream and the limit checks on FPos.
  FStream.SetPosition(FPos);
}

uint8_t TReader::ReadByte() {
  uint8_t b = 0;
  Read(&b, 1);
  return b;
}

int32_t TReader::ReadLength() {
  uint8_t b[4];
  Read(b, 4);
  const int32_t len = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 |
                                           uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  // A length is checked here so that callers can allocate the buffer at once: a damaged length
  // cannot ask for more memory than the stream has bytes left.
  if (len < 0 || len > BytesLeft()) throw EReadError("Stream read error");
  return len;
}

TValueType TReader::ReadValue() {
  const uint8_t b = ReadByte();
  // vaDouble serves as the highest known type, so a new type added after it needs this limit
  // raised as well.
  if (b > static_cast<uint8_t>(TValueType::vaDouble)) InvalidStream();
  return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
  // A peek, not a check: the byte ahead may be no value type at all (the length byte of a
  // property name longer than 21 characters, component flags); ReadValue checks it.
  const uint8_t b = ReadByte();
  // Steps back by the one byte just read, in FPos and in the stream. At the end of the stream
  // ReadByte has already thrown and nothing has moved.
  --FPos;
  FStream.SetPosition(FPos);
  return static_cast<TValueType>(b);
}

void TReader::ReadListBegin() {
  if (ReadValue() != TValueType::vaList) InvalidValue();
}

void TReader::ReadListEnd() {
  if (ReadValue() != TValueType::vaNull) InvalidValue();
}

int32_t TReader::ReadInteger() {
  switch (ReadValue()) {
    case TValueType::vaInt8:
      // The cast to a signed type extends the sign: byte 0xFF is read as -1, not 255.
      return static_cast<int8_t>(ReadByte());
    case TValueType::vaInt16: {
      uint8_t b[2];
      Read(b, 2);
      return static_cast<int16_t>(uint16_t(b[0] | b[1] << 8));
    }
    case TValueType::vaInt32: {
      uint8_t b[4];
      Read(b, 4);
      return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                  uint32_t(b[3]) << 24);
    }
    default:
      InvalidValue();
  }
}

int64_t TReader::ReadInt64() {
  // Shorter integer forms are left to ReadInteger, since the writer picks the smallest form that
  // fits. The type byte is only peeked at, because ReadInteger wants to read it itself.
  if (NextValue() != TValueType::vaInt64) return ReadInteger();
  ReadValue();
  uint8_t b[8];
  Read(b, 8);
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t(b[i]) << (8 * i);
  return static_cast<int64_t>(v);
}

bool TReader::ReadBoolean() {
  const TValueType t = ReadValue();
  if (t == TValueType::vaTrue) return true;
  if (t == TValueType::vaFalse) return false;
  InvalidValue();
}

double TReader::ReadFloat() {
  const TValueType t = NextValue();
  // A float property may hold a whole number in an integer form, which converts here. The type is
  // peeked at first so that ReadInt64 can still read it.
  if (IsIntegerType(t) || t == TValueType::vaInt64) return static_cast<double>(ReadInt64());
  ReadValue();
  switch (t) {
    case TValueType::vaExtended: {
      uint8_t b[10];
      Read(b, 10);
      double v = 0;
      if (!ExtendedToDouble(b, v)) InvalidValue();
      return v;
    }
    case TValueType::vaSingle: {
      uint8_t b[4];
      Read(b, 4);
      uint32_t bits =
          uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
      const float f = std::bit_cast<float>(bits);
      if (!std::isfinite(f)) InvalidValue();
      return f;
    }
    case TValueType::vaDouble:
    case TValueType::vaDate:
    case TValueType::vaCurrency: {
      uint8_t b[8];
      Read(b, 8);
      uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) bits |= uint64_t(b[i]) << (8 * i);
      // Currency is a 64-bit integer counting ten-thousandths: 12345 stands for 1.2345. It is
      // therefore never passed through the bit cast below.
      if (t == TValueType::vaCurrency)
        return static_cast<double>(static_cast<int64_t>(bits)) / 10000.0;
      const double d = std::bit_cast<double>(bits);
      // Infinities and NaNs are refused in the 8-byte form just as in the single and extended
      // forms, so float properties receive only finite numbers.
      if (!std::isfinite(d)) InvalidValue();
      return d;
    }
    default:
      InvalidValue();
  }
}

// Reads the text that follows a string type byte the caller has already consumed. The forms differ
// in the length field: one byte for vaString, four bytes for the others, counting bytes except in
// vaWString, where it counts characters.
std::wstring TReader::ReadStringBody(TValueType type) {
  switch (type) {
    case TValueType::vaString: {
      std::string s(ReadByte(), '\0');
      Read(s.data(), static_cast<int64_t>(s.size()));
      // 8-bit text carries no code page of its own; it is decoded with code page 0, the same as
      // for vaLString.
      return CodePageToUnicode(s, 0);
    }
    case TValueType::vaLString:
    case TValueType::vaUTF8String: {
      std::string s(static_cast<size_t>(ReadLength()), '\0');
      Read(s.data(), static_cast<int64_t>(s.size()));
      return type == TValueType::vaUTF8String ? Utf8ToWide(s) : CodePageToUnicode(s, 0);
    }
    case TValueType::vaWString: {
      uint8_t b[4];
      Read(b, 4);
      const uint32_t count =
          uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
      // The count is in 16-bit characters, so it is doubled for the check. The product is taken in
      // 64 bits, and the check precedes both allocations.
      if (count > 0x3FFFFFFF || int64_t(count) * 2 > BytesLeft())
        throw EReadError("Stream read error");
      std::wstring s(count, L'\0');
      std::vector<uint8_t> raw(size_t(count) * 2);
      Read(raw.data(), static_cast<int64_t>(raw.size()));
      for (size_t i = 0; i < count; ++i)
        s[i] = static_cast<wchar_t>(raw[2 * i] | raw[2 * i + 1] << 8);
      return s;
    }
    default:
      InvalidValue();
  }
}

std::wstring TReader::ReadString() { return ReadStringBody(ReadValue()); }

// Reads a bare short string: a length byte and up to 255 bytes, with no type byte. Class,
// component and property names and set members are stored this way.
std::string TReader::ReadStr() {
  std::string s(ReadByte(), '\0');
  Read(s.data(), static_cast<int64_t>(s.size()));
  return s;
}

// The constants False, True, nil and Null are stored as type bytes of their own, not as text.
// Mapping them back to names undoes what WriteIdent does.
std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    case TValueType::vaIdent:
      return ReadStr();
    case TValueType::vaFalse:
      return "False";
    case TValueType::vaTrue:
      return "True";
    case TValueType::vaNil:
      return "nil";
    case TValueType::vaNull:
      return "Null";
    default:
      InvalidValue();
  }
}

// Set members are short strings ended by an empty one, so the loop also consumes the terminator.
void TReader::SkipSetBody() {
  while (!ReadStr().empty()) {
  }
}

// Hands each member name to the callback. If the callback throws, the rest of the set is still
// consumed before the error goes on, so a caller that catches it can read the next value.
void TReader::ReadSetMembers(const std::function<void(const std::string& name)>& each) {
  if (ReadValue() != TValueType::vaSet) InvalidValue();
  try {
    for (;;) {
      const std::string name = ReadStr();
      if (name.empty()) break;
      each(name);
    }
  } catch (...) {
    // The names left over still belong to this value; a stream too short to hold them
    // keeps the first error.
    try {
      SkipSetBody();
    } catch (const Exception&) {
    }
    throw;
  }
}

uint64_t TReader::ReadSet(const TEnumInfo& info) {
  uint64_t bits = 0;
  ReadSetMembers([&](const std::string& name) {
    const int v = info.Value(name);
    // Unknown names give a negative value, and bit numbers from 64 on would not fit the mask.
    // Members 0 and 2 give bits = 5.
    if (v < 0 || v >= 64) InvalidValue();
    bits |= uint64_t(1) << v;
  });
  return bits;
}

std::vector<uint8_t> TReader::ReadBinary() {
  if (ReadValue() != TValueType::vaBinary) InvalidValue();
  std::vector<uint8_t> data(static_cast<size_t>(ReadLength()));
  Read(data.data(), static_cast<int64_t>(data.size()));
  return data;
}

// Moves past one complete value of whatever type without interpreting it. Nested lists and
// collections recurse, which is why the depth guard is needed.
void TReader::SkipValue() {
  TReaderDepth depth(*this);
  const TValueType t = ReadValue();
  switch (t) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
      return;
    case TValueType::vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      return;
    case TValueType::vaInt8:
      Skip(1);
      return;
    case TValueType::vaInt16:
      Skip(2);
      return;
    case TValueType::vaInt32:
    case TValueType::vaSingle:
      Skip(4);
      return;
    case TValueType::vaInt64:
    case TValueType::vaCurrency:
    case TValueType::vaDate:
    case TValueType::vaDouble:
      Skip(8);
      return;
    case TValueType::vaExtended:
      Skip(10);
      return;
    case TValueType::vaString:
    case TValueType::vaIdent:
      // The length byte is read first, and then that many bytes are skipped; the length itself is
      // not part of the count.
      Skip(ReadByte());
      return;
    case TValueType::vaBinary:
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
      Skip(ReadLength());
      return;
    case TValueType::vaWString: {
      uint8_t b[4];
      Read(b, 4);
      const uint32_t count =
          uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
      // Two bytes per character, multiplied in 64 bits so that a large count cannot wrap; Skip
      // then checks it against the bytes left.
      Skip(int64_t(count) * 2);
      return;
    }
    case TValueType::vaSet:
      SkipSetBody();
      return;
    case TValueType::vaCollection:
      SkipCollection();
      return;
  }
}

void TReader::SkipProperty() {
  ReadStr();
  SkipValue();
}

void TReader::SkipCollection() {
  while (!EndOfList()) {
    // An item may be preceded by an integer giving its order, so a number here is not the item
    // itself. ReadCollection accepts the same prefix.
    if (IsIntegerType(NextValue())) SkipValue();
    ReadListBegin();
    while (!EndOfList()) SkipProperty();
    ReadListEnd();
  }
  ReadListEnd();
}

void TReader::ReadSignature() {
  char sig[4];
  Read(sig, 4);
  if (std::memcmp(sig, FilerSignature, 4) != 0) InvalidStream();
}

// Without a handler, or with one that does not set handled, the answer is false and the error is
// to be raised.
bool TReader::Error(const std::wstring& message) {
  bool handled = false;
  if (OnError) OnError(*this, message, handled);
  return handled;
}

void TReader::PropertyError(const std::string& name) {
  const std::wstring message = L"Property " + Utf8ToWide(name) + L" does not exist";
  if (!Error(message)) {
    // Marks the error as already offered and refused, so the catch block in ReadProperty does not
    // ask the handler about it again.
    FDeclined = true;
    throw EReadError(message);
  }
  // The handler accepted, so the value of the unknown property is passed over and reading goes on
  // at the next name.
  SkipValue();
}

void TReader::DefineProperty(std::string_view name, const TReaderProc& readData, const TWriterProc&,
                             bool) {
  // DefineProperties offers its names one after another, and only the one matching the pending
  // FPropName is read. An empty FPropName means that an earlier call has already taken the value.
  if (FPropName.empty() || !readData || !SameText(name, FPropName)) return;
  // Cleared before the call for two reasons: ReadProperty sees an empty name as a sign that the
  // value was taken, and readData may itself read properties that use FPropName.
  FPropName.clear();
  readData(*this);
}

void TReader::DefineBinaryProperty(std::string_view name, const TStreamProc& readData,
                                   const TStreamProc&, bool) {
  if (FPropName.empty() || !readData || !SameText(name, FPropName)) return;
  FPropName.clear();
  // A value of a stream in memory is read where it lies: documents nested in a component
  // stream (cells of tables in tables) would otherwise be copied once per level.
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(&FStream); memory && memory->Memory()) {
    if (ReadValue() != TValueType::vaBinary) InvalidValue();
    const int32_t length = ReadLength();
    // Covers just the value's bytes, starting at FPos behind the length field. ReadLength has made
    // sure that they lie within the stream.
    TPointerStream value(static_cast<const char*>(memory->Memory()) + FPos, length);
    // Whatever the reader takes of the value, reading goes on after it.
    Skip(length);
    readData(value);
    return;
  }
  // Other streams have no memory to point into, so the value is copied into a stream of its own
  // and rewound for the reader.
  const std::vector<uint8_t> data = ReadBinary();
  TMemoryStream memory;
  if (!data.empty()) memory.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  memory.SetPosition(0);
  readData(memory);
}

// Reads one name and its value. The name may be a dotted path, which is followed through object
// properties to the target; a published property is tried first, then the names the target defines
// itself. Failures are offered to OnError, and if it accepts, the whole value is skipped.
void TReader::ReadProperty(TPersistent& instance) {
  const std::string path = ReadStr();
  if (path.empty()) InvalidStream();
  // Kept right after the name, so that recovery can return here and skip the value as a unit.
  const int64_t valueStart = FPos;
  try {
    TPersistent* target = &instance;
    size_t start = 0;
    // For "Font.Size", the loop looks up Font and makes its object the target; "Size" is left as
    // the last name.
    for (size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1) {
      const TPropInfo* prop =
          target->ClassType()->FindProperty(std::string_view(path).substr(start, dot - start));
      TPersistent* sub =
          prop && prop->Kind == TPropKind::pkObject ? prop->GetObject(*target) : nullptr;
      // Covers both an unknown name and a property that holds no object. The error names the full
      // path, not just the part that failed.
      if (!sub) {
        PropertyError(path);
        return;
      }
      target = sub;
    }
    const std::string name = path.substr(start);
    if (const TPropInfo* prop = target->ClassType()->FindProperty(name)) {
      ReadPropValue(*target, *prop);
      return;
    }
    // An error inside a defined property's reader leaves the stream at an unknown place.
    FPropName = name;
    // While this is false, the catch block below does not offer an exception to the handler but
    // passes it on.
    FCanHandleExcepts = false;
    try {
      target->DefineProperties(*this);
    } catch (...) {
      FCanHandleExcepts = true;
      FPropName.clear();
      FDeclined = true;
      throw;
    }
    FCanHandleExcepts = true;
    // The name is still pending, so no DefineProperty call has claimed it and its value is unread.
    // PropertyError then skips the value or raises.
    if (!FPropName.empty()) {
      FPropName.clear();
      PropertyError(path);
    }
  } catch (const Exception& e) {
    // Asks the handler at most once per error: as the exception travels out through enclosing
    // properties, FDeclined makes each of them rethrow it without asking.
    if (FDeclined || !FCanHandleExcepts || !Error(e.Message())) {
      FDeclined = true;
      throw;
    }
    // Handled: whatever part of the value was read, skip it whole from its start.
    FPos = valueStart;
    FStream.SetPosition(FPos);
    SkipValue();
  }
}

void TReader::ReadPropValue(TPersistent& instance, const TPropInfo& prop) {
  switch (prop.Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64: {
      int64_t v = 0;
      // A number with named constants may be stored either way, so the type is peeked at to
      // choose: the name clRed and the integer 255 give the same value.
      if (prop.Idents != TIntIdents::iiNone && NextValue() == TValueType::vaIdent) {
        if (!IdentToInt(prop.Idents, ReadIdent(), v)) InvalidValue();
      } else {
        v = prop.Kind == TPropKind::pkInt64 ? ReadInt64() : ReadInteger();
      }
      // Checked before the setter runs, so a value out of range leaves the property as it was.
      if (v < prop.MinValue || v > prop.MaxValue) InvalidValue();
      prop.SetOrd(instance, v);
      return;
    }
    case TPropKind::pkBoolean: {
      const std::string ident = ReadIdent();
      // Going through ReadIdent accepts the stored constants and also the words written as
      // identifiers, in either case of letters.
      if (SameText(ident, "True"))
        prop.SetOrd(instance, 1);
      else if (SameText(ident, "False"))
        prop.SetOrd(instance, 0);
      else
        InvalidValue();
      return;
    }
    case TPropKind::pkEnumeration: {
      const int v = prop.Enum->Value(ReadIdent());
      if (v < 0) InvalidValue();
      prop.SetOrd(instance, v);
      return;
    }
    case TPropKind::pkSet:
      prop.SetOrd(instance, static_cast<int64_t>(ReadSet(*prop.Enum)));
      return;
    case TPropKind::pkFloat:
      prop.SetFloat(instance, ReadFloat());
      return;
    case TPropKind::pkString:
    case TPropKind::pkAnsiString:
      prop.SetStr(instance, ReadString());
      return;
    case TPropKind::pkObject: {
      auto* collection = dynamic_cast<TCollection*>(prop.GetObject(instance));
      // Other objects are streamed under dotted names and do not come here as a value of their
      // own, so a collection is the only object accepted.
      if (!collection || NextValue() != TValueType::vaCollection) InvalidValue();
      ReadCollection(*collection);
      return;
    }
  }
}

// Reads properties up to and including the end-of-list byte. Collection items and standalone
// persistent objects use it; components have a similar loop of their own.
void TReader::ReadProperties(TPersistent& instance) {
  TReaderDepth depth(*this);
  while (!EndOfList()) ReadProperty(instance);
  ReadListEnd();
}

void TReader::ReadCollection(TCollection& collection) {
  TReaderDepth depth(*this);
  if (ReadValue() != TValueType::vaCollection) InvalidValue();
  const TUpdateBlock block(collection);
  // Items are cleared only when the stream brings at least one; an empty list leaves the existing
  // items in place.
  if (!EndOfList()) collection.Clear();
  while (!EndOfList()) {
    if (IsIntegerType(NextValue())) ReadInteger();  // the item order: not needed here
    // The item is added first and filled afterwards, so its properties are set while it already
    // belongs to the collection.
    TCollectionItem* item = collection.Add();
    ReadListBegin();
    ReadProperties(*item);
  }
  ReadListEnd();
}

// Reads the two lists of a component, its properties and then its children, each with its own end
// byte. Children get this component as parent and the root as owner; without a root, this
// component owns them.
void TReader::ReadComponentData(TComponent* component) {
  while (!EndOfList()) ReadProperty(*component);
  ReadListEnd();
  TComponent* savedParent = FParent;
  TComponent* savedOwner = FOwner;
  FParent = component;
  FOwner = FRoot ? FRoot : component;
  try {
    while (!EndOfList()) DoReadComponent(nullptr);
    // The previous parent and owner are put back on both ways out, because the caller may go on to
    // read siblings under them.
    ReadListEnd();
  } catch (...) {
    FParent = savedParent;
    FOwner = savedOwner;
    throw;
  }
  FParent = savedParent;
  FOwner = savedOwner;
}

TComponent* TReader::DoReadComponent(TComponent* component) {
  TReaderDepth depth(*this);
  // A component starts with the length byte of its class name, or with a flags byte before it.
  // High bits 0xF tell the flags apart; flag 0x02 says that a position number follows.
  if ((static_cast<uint8_t>(NextValue()) & 0xF0) == 0xF0) {
    const uint8_t flags = ReadByte();
    if (flags & 0x02) ReadInteger();  // position among the parent's children
  }
  const std::string className = ReadStr();
  const std::wstring name = Utf8ToWide(ReadStr());
  bool created = false;
  // With an existing instance, the class name in the stream is read but not used. Only without one
  // is a component created from it.
  if (!component) {
    component = NewComponentOf(className, FOwner);
    created = true;
  }
  try {
    component->FComponentState.Include(TComponentStateFlag::csLoading)
        .Include(TComponentStateFlag::csReading);
    // A component is listed once even if it is read again within the same outer read, so Loaded is
    // called on it once.
    if (std::find(FLoaded.begin(), FLoaded.end(), component) == FLoaded.end())
      FLoaded.push_back(component);
    try {
      component->SetName(name);
    } catch (const EComponentError& e) {
      throw EReadError(e.Message());
    }
    // Only a component created here gets a parent, and before its properties are read; an instance
    // passed in keeps the one it has.
    if (created && FParent) component->SetParentComponent(FParent);
    ReadComponentData(component);
    component->FComponentState.Exclude(TComponentStateFlag::csReading);
  } catch (...) {
    if (created) {
      std::erase(FLoaded, component);
      delete component;
    }
    throw;
  }
  return component;
}

void TReader::EndReading(bool success) {
  std::vector<TComponent*> loaded;
  // The list is emptied before Loaded is called, so a Loaded that starts another read with this
  // reader does not disturb the loop.
  loaded.swap(FLoaded);
  if (!success) {
    for (TComponent* c : loaded)
      c->FComponentState.Exclude(TComponentStateFlag::csLoading)
          .Exclude(TComponentStateFlag::csReading);
    return;
  }
  for (TComponent* c : loaded) c->Loaded();
}

TComponent* TReader::ReadComponent(TComponent* component) {
  // Only the outermost call ends the reading. Nested calls, such as from a defined property's
  // reader, leave their components in FLoaded until then.
  const bool outermost = FComponentDepth++ == 0;
  if (outermost) FDeclined = false;
  try {
    component = DoReadComponent(component);
  } catch (...) {
    --FComponentDepth;
    if (outermost) EndReading(false);
    throw;
  }
  --FComponentDepth;
  if (outermost) EndReading(true);
  return component;
}

// Looks ahead at the class name of the next component and restores the position, also on failure,
// so that the component can then be read as if nothing had happened.
std::string TReader::PeekComponentClassName() {
  const int64_t start = FPos;
  std::string name;
  try {
    if ((static_cast<uint8_t>(NextValue()) & 0xF0) == 0xF0) {
      const uint8_t flags = ReadByte();
      if (flags & 0x02) ReadInteger();
    }
    name = ReadStr();
  } catch (...) {
    FPos = start;
    FStream.SetPosition(FPos);
    throw;
  }
  FPos = start;
  FStream.SetPosition(FPos);
  return name;
}

// Reads a complete stream from its signature on. Without a root it creates one from the class
// named there, returns to the start and reads it as an existing instance.
TComponent* TReader::ReadRootComponent(TComponent* root) {
  FDeclined = false;
  ReadSignature();
  // Peek the class name (after an optional flags prefix) to make the root when needed.
  const int64_t start = FPos;
  bool created = false;
  if (!root) {
    if ((static_cast<uint8_t>(NextValue()) & 0xF0) == 0xF0) {
      const uint8_t flags = ReadByte();
      if (flags & 0x02) ReadInteger();
    }
    root = NewComponentOf(ReadStr(), nullptr);
    created = true;
    FPos = start;
    FStream.SetPosition(FPos);
  }
  FRoot = root;
  FOwner = nullptr;
  FParent = nullptr;
  // Counts as an outer read, so ReadComponent calls made meanwhile are not outermost and do not
  // call Loaded too early.
  ++FComponentDepth;
  try {
    DoReadComponent(root);
  } catch (...) {
    --FComponentDepth;
    // Has to come before the root is deleted, because EndReading still changes the state of the
    // components in its list, the root among them.
    EndReading(false);
    FRoot = nullptr;
    if (created) delete root;
    throw;
  }
  --FComponentDepth;
  EndReading(true);
  return root;
}

// ---- TWriter ----

void TWriter::DefineProperty(std::string_view name, const TReaderProc&,
                             const TWriterProc& writeData, bool hasData) {
  // hasData is the caller's word that there is something to store; without it not even the name is
  // written.
  if (!hasData || !writeData) return;
  WritePropName(name);
  writeData(*this);
}

void TWriter::DefineBinaryProperty(std::string_view name, const TStreamProc&,
                                   const TStreamProc& writeData, bool hasData) {
  if (!hasData || !writeData) return;
  WritePropName(name);
  // The length goes in front of the data, so the value is gathered in memory first to learn its
  // size.
  TMemoryStream data;
  writeData(data);
  WriteBinary(data.Memory(), static_cast<int32_t>(data.GetSize()));
}

void TWriter::WriteValue(TValueType value) {
  const auto b = static_cast<uint8_t>(value);
  Write(&b, 1);
}

void TWriter::WriteInteger(int64_t value) {
  uint8_t b[9];
  int n;
  // Picks the smallest form that holds the value: 127 takes one byte after the type, 128 takes
  // two, 40000 takes four. The reader accepts each of them.
  if (value >= -128 && value <= 127) {
    b[0] = static_cast<uint8_t>(TValueType::vaInt8);
    n = 1;
  } else if (value >= -32768 && value <= 32767) {
    b[0] = static_cast<uint8_t>(TValueType::vaInt16);
    n = 2;
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    b[0] = static_cast<uint8_t>(TValueType::vaInt32);
    n = 4;
  } else {
    b[0] = static_cast<uint8_t>(TValueType::vaInt64);
    n = 8;
  }
  const auto u = static_cast<uint64_t>(value);
  // Writing the low n bytes of the two's complement keeps the sign, which ReadInteger restores: -2
  // becomes the single byte 0xFE.
  for (int i = 0; i < n; ++i) b[1 + i] = static_cast<uint8_t>(u >> (8 * i));
  Write(b, 1 + n);
}

void TWriter::WriteBoolean(bool value) {
  WriteValue(value ? TValueType::vaTrue : TValueType::vaFalse);
}

void TWriter::WriteFloat(double value) {
  uint8_t b[10];
  DoubleToExtended(value, b);
  WriteValue(TValueType::vaExtended);
  Write(b, 10);
}

namespace {
void Put64(uint8_t* b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

void TWriter::WriteDouble(double value) {
  uint8_t b[8];
  Put64(b, std::bit_cast<uint64_t>(value));
  WriteValue(TValueType::vaDouble);
  Write(b, 8);
}

void TWriter::WriteDate(double value) {
  uint8_t b[8];
  Put64(b, std::bit_cast<uint64_t>(value));
  WriteValue(TValueType::vaDate);
  Write(b, 8);
}

void TWriter::WriteCurrency(double value) {
  uint8_t b[8];
  // Rounds to the nearest ten-thousandth, so 1.2345 is stored as 12345 even if the product is
  // slightly off in binary.
  Put64(b, static_cast<uint64_t>(std::llround(value * 10000.0)));
  WriteValue(TValueType::vaCurrency);
  Write(b, 8);
}

void TWriter::WriteSingle(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint8_t b[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                        static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
  WriteValue(TValueType::vaSingle);
  Write(b, 4);
}

void TWriter::WriteString(std::wstring_view value) {
  // Plain ASCII keeps the 8-bit form (type 6, or 12 from 256 characters on) that every reader
  // of component streams accepts; other text goes as UTF-8 or UTF-16, whichever is shorter.
  if (std::all_of(value.begin(), value.end(), [](wchar_t c) { return c < 128; })) {
    std::string ascii(value.size(), '\0');
    std::transform(value.begin(), value.end(), ascii.begin(),
                   [](wchar_t c) { return static_cast<char>(c); });
    WriteAnsiString(ascii);
    return;
  }
  const std::string utf8 = WideToUtf8(value);
  uint8_t len[4];
  // On a tie UTF-16 wins. "né" takes 3 bytes in UTF-8 against 4 and goes as UTF-8; a lone "é"
  // takes 2 in both and goes as UTF-16.
  if (utf8.size() < value.size() * 2) {
    const auto n = static_cast<uint32_t>(utf8.size());
    for (int i = 0; i < 4; ++i) len[i] = static_cast<uint8_t>(n >> (8 * i));
    WriteValue(TValueType::vaUTF8String);
    Write(len, 4);
    Write(utf8.data(), static_cast<int64_t>(utf8.size()));
    return;
  }
  // This length counts characters while the UTF-8 one counts bytes, matching what ReadStringBody
  // expects of each type.
  const auto n = static_cast<uint32_t>(value.size());
  for (int i = 0; i < 4; ++i) len[i] = static_cast<uint8_t>(n >> (8 * i));
  WriteValue(TValueType::vaWString);
  Write(len, 4);
  std::vector<uint8_t> raw(value.size() * 2);
  for (size_t i = 0; i < value.size(); ++i) {
    raw[2 * i] = static_cast<uint8_t>(value[i] & 0xFF);
    raw[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value[i]) >> 8);
  }
  Write(raw.data(), static_cast<int64_t>(raw.size()));
}

void TWriter::WriteStr(std::string_view value) {
  // The length has to fit one byte, so text beyond 255 bytes is cut off. Strings that may be
  // longer go through WriteAnsiString.
  const auto n = static_cast<uint8_t>(std::min<size_t>(value.size(), 255));
  Write(&n, 1);
  Write(value.data(), n);
}

void TWriter::WriteAnsiString(std::string_view value) {
  if (value.size() < 256) {
    WriteValue(TValueType::vaString);
    WriteStr(value);
    return;
  }
  const auto n = static_cast<uint32_t>(value.size());
  const uint8_t len[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                          static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
  WriteValue(TValueType::vaLString);
  Write(len, 4);
  Write(value.data(), static_cast<int64_t>(value.size()));
}

void TWriter::WriteIdent(std::string_view ident) {
  // Words with a type byte of their own are stored as that byte. ReadIdent turns it back into the
  // word.
  if (SameText(ident, "False")) {
    WriteValue(TValueType::vaFalse);
  } else if (SameText(ident, "True")) {
    WriteValue(TValueType::vaTrue);
  } else if (SameText(ident, "Null")) {
    WriteValue(TValueType::vaNull);
  } else if (SameText(ident, "nil")) {
    WriteValue(TValueType::vaNil);
  } else {
    WriteValue(TValueType::vaIdent);
    WriteStr(ident);
  }
}

void TWriter::WriteSet(uint64_t bits, const TEnumInfo& info) {
  WriteValue(TValueType::vaSet);
  // Members are written by name, so reordering the enumeration does not change what a stored set
  // means. The empty string after the loop marks the end and is needed even for an empty set.
  for (int i = 0; i < info.Count() && i < 64; ++i)
    if (bits & (uint64_t(1) << i)) WriteStr(info.Name(i));
  WriteStr("");
}

void TWriter::WriteBinary(const void* data, int32_t size) {
  const auto n = static_cast<uint32_t>(size);
  const uint8_t len[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                          static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
  WriteValue(TValueType::vaBinary);
  Write(len, 4);
  if (size > 0) Write(data, size);
}

void TWriter::WriteSignature() { Write(FilerSignature, 4); }

// Puts the path of the enclosing objects in front: with FPropPath "Font." the name Size is written
// as "Font.Size", which ReadProperty takes apart again.
void TWriter::WritePropName(std::string_view name) { WriteStr(FPropPath + std::string(name)); }

void TWriter::WriteProperty(TPersistent& instance, const TPropInfo& prop) {
  switch (prop.Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64: {
      const int64_t v = prop.GetOrd(instance);
      WritePropName(prop.Name);
      std::string ident;
      // A value without a name in the table falls back to the number, so custom colours are kept
      // too.
      if (prop.Idents != TIntIdents::iiNone && IntToIdent(prop.Idents, v, ident))
        WriteIdent(ident);
      else
        WriteInteger(v);
      return;
    }
    case TPropKind::pkBoolean:
      WritePropName(prop.Name);
      WriteBoolean(prop.GetOrd(instance) != 0);
      return;
    case TPropKind::pkEnumeration:
      WritePropName(prop.Name);
      WriteIdent(prop.Enum->Name(static_cast<int>(prop.GetOrd(instance))));
      return;
    case TPropKind::pkSet:
      WritePropName(prop.Name);
      WriteSet(static_cast<uint64_t>(prop.GetOrd(instance)), *prop.Enum);
      return;
    case TPropKind::pkFloat: {
      const double v = prop.GetFloat(instance);
      WritePropName(prop.Name);
      switch (prop.FloatKind) {
        case TFloatKind::fkSingle:
          WriteSingle(static_cast<float>(v));
          return;
        case TFloatKind::fkCurrency:
          WriteCurrency(v);
          return;
        case TFloatKind::fkDate:
          WriteDate(v);
          return;
        case TFloatKind::fkExtended:
        case TFloatKind::fkDouble:
          // Double properties also go out in the 10-byte extended form, which holds a finite
          // double exactly.
          WriteFloat(v);
          return;
      }
      return;
    }
    case TPropKind::pkString:
    case TPropKind::pkAnsiString:
      WritePropName(prop.Name);
      WriteString(prop.GetStr(instance));
      return;
    case TPropKind::pkObject: {
      TPersistent* object = prop.GetObject(instance);
      if (!object) return;
      if (auto* collection = dynamic_cast<TCollection*>(object)) {
        WritePropName(prop.Name);
        WriteCollection(*collection);
        return;
      }
      if (dynamic_cast<TComponent*>(object)) return;  // references to components: not streamed
      const std::string saved = FPropPath;
      // A plain object has no value of its own in the stream: its properties follow one by one
      // under a longer path, which is restored afterwards, also on an exception.
      FPropPath += prop.Name + ".";
      try {
        WriteProperties(*object);
      } catch (...) {
        FPropPath = saved;
        throw;
      }
      FPropPath = saved;
      return;
    }
  }
}

// Writes only what is stored, differs from its default and is not held back by LeaveOut.
// DefineProperties comes last, and the end-of-list byte is left to the caller.
void TWriter::WriteProperties(TPersistent& instance) {
  for (const TPropInfo* prop : instance.ClassType()->Properties())
    if (prop->IsStored(instance) && !prop->IsDefault(instance) &&
        !(LeaveOut && LeaveOut(instance, prop->Name)))
      WriteProperty(instance, *prop);
  instance.DefineProperties(*this);
}

void TWriter::WriteCollection(TCollection& collection) {
  const std::string saved = FPropPath;
  // Names inside an item start afresh from that item, because ReadCollection reads them with the
  // item as the instance.
  FPropPath.clear();
  WriteValue(TValueType::vaCollection);
  for (int i = 0; i < collection.Count(); ++i) {
    WriteListBegin();
    WriteProperties(*collection.GetItem(i));
    WriteListEnd();
  }
  WriteListEnd();
  FPropPath = saved;
}

void TWriter::WriteComponent(TComponent& component) {
  // The state flag is set for the whole write, children included, and removed on both ways out.
  component.FComponentState.Include(TComponentStateFlag::csWriting);
  const std::string saved = FPropPath;
  FPropPath.clear();
  try {
    WriteStr(component.ClassName());
    WriteStr(WideToUtf8(component.GetName()));
    WriteProperties(component);
    WriteListEnd();
    // The end byte before this closes the properties and the one after it closes the children.
    // Both are written even when a list is empty, because ReadComponentData expects the two.
    component.GetChildren([this](TComponent* child) { WriteComponent(*child); }, FRoot);
    WriteListEnd();
  } catch (...) {
    FPropPath = saved;
    component.FComponentState.Exclude(TComponentStateFlag::csWriting);
    throw;
  }
  FPropPath = saved;
  component.FComponentState.Exclude(TComponentStateFlag::csWriting);
}

void TWriter::WriteDescendent(TComponent& root, TComponent*) {
  FRoot = &root;
  WriteSignature();
  WriteComponent(root);
}

// ---- Stream helpers ----

void WriteComponentToStream(TStream& stream, TComponent& component,
                            const decltype(TWriter::LeaveOut)& leaveOut) {
  TWriter writer(stream);
  writer.LeaveOut = leaveOut;
  writer.WriteDescendent(component, nullptr);
}

TComponent* ReadComponentFromStream(TStream& stream, TComponent* instance,
                                    const TReaderError& onError) {
  TReader reader(stream);
  reader.OnError = onError;
  // The result is the instance passed in, or a newly created component without an owner, which
  // then belongs to the caller.
  return reader.ReadRootComponent(instance);
}

// Stores just a property list and its end byte, with no signature, class name or component name.
// The reader therefore needs an instance of a suitable class, as in the function below.
void WritePersistentToStream(TStream& stream, TPersistent& instance) {
  TWriter writer(stream);
  writer.WriteProperties(instance);
  writer.WriteListEnd();
}

void ReadPersistentFromStream(TStream& stream, TPersistent& instance, const TReaderError& onError) {
  TReader reader(stream);
  reader.OnError = onError;
  reader.ReadProperties(instance);
}

}  // namespace lectara
