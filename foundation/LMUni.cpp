// Unicode and code-page text: raw item text, conversions, and the Windows version flags.
#include "foundation/LMUni.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>

#include "foundation/LMStr.h"
#include "platform/Classes.h"
#include "platform/StrUtils.h"
#include "platform/Win32.h"

namespace lectara {

bool WindowsIsNT = false;
bool WindowsIsVistaOrLater = false;

bool IsInvisibleOnThisWindows(wchar_t ch) {
  return ch == UNI_SOFT_HYPHEN ||
         (!WindowsIsVistaOrLater && (ch == UNI_ZERO_WIDTH_SPACE || ch == UNI_WORD_JOINER));
}

bool IsInvisibleOnAnyWindows(wchar_t ch) {
  return ch == UNI_SOFT_HYPHEN || ch == UNI_ZERO_WIDTH_SPACE || ch == UNI_WORD_JOINER;
}

void ReadWindowsVersion() {
  OSVERSIONINFOW info{};
  static_assert(sizeof(info) == 276, "the version record the system expects");
  info.dwOSVersionInfoSize = sizeof(info);
  if (!::GetVersionExW(&info)) return;
  WindowsIsNT = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
  WindowsIsVistaOrLater = WindowsIsNT && info.dwMajorVersion > 5;
}

// ---- Raw item text --------------------------------------------------------------------

namespace {

bool IsUnicode(TLMItemOptions options) { return options.Contains(TLMItemOption::lmioUnicode); }

// Character positions scaled to byte positions: 1-based index, count, in 64 bits so that no
// caller's value can overflow.
struct TByteRange {
  int64_t index;
  int64_t count;
};

TByteRange ToBytes(int32_t index, int32_t count, TLMItemOptions options) {
  if (!IsUnicode(options)) return {index, count};
  return {2 * int64_t{index} - 1, 2 * int64_t{count}};
}

std::string ByteCopy(const std::string& s, int64_t index, int64_t count) {
  const auto len = static_cast<int64_t>(s.size());
  if (index < 1) index = 1;
  if (index > len || count <= 0) return {};
  count = std::min(count, len - index + 1);
  return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

}  // namespace

int32_t RawUnicodeCharCount(const TLMRawByteString& text) {
  if (text.size() % 2 != 0) RaiseLMError(TLMMessage::UnicodeOperation);
  return static_cast<int32_t>(text.size() / 2);
}

int32_t RawTextLength(const TLMRawByteString& text, TLMItemOptions options) {
  return IsUnicode(options) ? RawUnicodeCharCount(text) : static_cast<int32_t>(text.size());
}

TLMRawByteString RawTextCopy(const TLMRawByteString& text, int32_t index, int32_t count,
                             TLMItemOptions options) {
  const TByteRange r = ToBytes(index, count, options);
  return ByteCopy(text, r.index, r.count);
}

void RawTextDelete(TLMRawByteString& text, int32_t index, int32_t count, TLMItemOptions options) {
  const TByteRange r = ToBytes(index, count, options);
  const auto len = static_cast<int64_t>(text.size());
  if (r.index < 1 || r.index > len || r.count <= 0) return;
  text.erase(static_cast<size_t>(r.index - 1),
             static_cast<size_t>(std::min(r.count, len - r.index + 1)));
}

void RawTextInsert(const TLMRawByteString& source, TLMRawByteString& text, int32_t index,
                   TLMItemOptions options) {
  int64_t at = ToBytes(index, 0, options).index;
  at = std::clamp<int64_t>(at, 1, static_cast<int64_t>(text.size()) + 1);
  text.insert(static_cast<size_t>(at - 1), source);
}

bool RawTextIsSpaceAt(const TLMRawByteString& text, int32_t index, TLMItemOptions options) {
  if (index < 1) return false;
  if (!IsUnicode(options))
    return static_cast<size_t>(index) <= text.size() && text[index - 1] == ' ';
  const auto lo = static_cast<size_t>(2 * int64_t{index} - 2);
  return lo + 1 < text.size() && text[lo] == ' ' && text[lo + 1] == '\0';
}

// ---- Conversions ----------------------------------------------------------------------

namespace {

// 8-bit text to UTF-16 with precomposed characters; code pages that refuse that flag (UTF-8,
// the ISO-2022 family...) convert without it.
std::wstring ToUnicodeIn(std::string_view text, uint32_t codePage) {
  std::wstring w = CodePageToUnicode(text, codePage, MB_PRECOMPOSED);
  if (w.empty()) w = CodePageToUnicode(text, codePage, 0);
  return w;
}

std::wstring AnsiToWide(uint32_t codePage, std::string_view text) {
  if (text.empty()) return {};
  std::wstring w = ToUnicodeIn(text, codePage);
  if (w.empty() && codePage != CP_ACP) w = ToUnicodeIn(text, CP_ACP);
  if (w.empty()) w.assign(text.size(), L'?');
  return w;
}

std::string WideToAnsi(uint32_t codePage, std::wstring_view text) {
  if (text.empty()) return {};
  std::string s = UnicodeToCodePage(text, codePage, '?');
  if (s.empty() && codePage != CP_ACP) s = UnicodeToCodePage(text, CP_ACP, '?');
  if (s.empty()) s.assign(text.size(), '?');
  return s;
}

}  // namespace

namespace {
// As ToUnicodeIn with one code page and flags, straight into raw bytes; false when refused.
bool ConvertToRawUnicode(std::string_view text, uint32_t codePage, uint32_t flags, TLMRawByteString& raw) {
  const int inLen = static_cast<int>(text.size());
  const int len = ::MultiByteToWideChar(codePage, flags, text.data(), inLen, nullptr, 0);
  if (len <= 0) return false;
  raw.resize(static_cast<size_t>(len) * 2);
  const int done =
      ::MultiByteToWideChar(codePage, flags, text.data(), inLen, reinterpret_cast<wchar_t*>(raw.data()), len);
  raw.resize(static_cast<size_t>(done > 0 ? done : 0) * 2);
  return done > 0;
}
}  // namespace

// The same fallbacks as AnsiToWide, without the wide string: a reader converts every run.
TLMRawByteString AnsiToRawUnicode(uint32_t codePage, std::string_view text) {
  TLMRawByteString raw;
  if (text.empty() || text.size() > static_cast<size_t>(INT32_MAX / 2)) return UnicodeStringToRawBytes(AnsiToWide(codePage, text));
  for (const uint32_t cp : {codePage, static_cast<uint32_t>(CP_ACP)}) {
    if (ConvertToRawUnicode(text, cp, MB_PRECOMPOSED, raw) || ConvertToRawUnicode(text, cp, 0, raw)) return raw;
    if (cp == CP_ACP) break;
  }
  return UnicodeStringToRawBytes(std::wstring(text.size(), L'?'));
}

TLMAnsiString RawUnicodeToAnsi(uint32_t codePage, const TLMRawByteString& rawText) {
  return WideToAnsi(codePage, RawBytesToUnicodeString(rawText));
}

std::string AnsiToUTF8(uint32_t codePage, std::string_view text) {
  return UTF8Encode(AnsiToWide(codePage, text));
}

TLMAnsiString UnicodeToUTF8OrAnsi(std::wstring_view text, bool utf8, uint32_t codePage) {
  return utf8 ? UTF8Encode(text) : WideToAnsi(codePage, text);
}

TLMRawByteString AnsiToPrivateUseRawUnicode(std::string_view text) {
  std::wstring w(text.size(), L'\0');
  std::transform(text.begin(), text.end(), w.begin(),
                 [](char c) { return static_cast<wchar_t>(0xF000 + static_cast<uint8_t>(c)); });
  return UnicodeStringToRawBytes(w);
}

TLMRawByteString KeyboardAnsiToRawUnicode(std::string_view text) {
  return AnsiToRawUnicode(GetKeyboardCodePage(), text);
}

TLMUnicodeString RawBytesToUnicodeString(const TLMRawByteString& rawText) {
  TLMUnicodeString w(static_cast<size_t>(RawUnicodeCharCount(rawText)), L'\0');
  if (!w.empty()) std::memcpy(w.data(), rawText.data(), rawText.size());
  return w;
}

TLMRawByteString UnicodeStringToRawBytes(std::wstring_view text) {
  TLMRawByteString s(text.size() * 2, '\0');
  if (!s.empty()) std::memcpy(s.data(), text.data(), s.size());
  return s;
}

TLMUnicodeString RawTextToUnicodeString(const TLMRawByteString& rawText, bool isUnicode,
                                        uint32_t codePage) {
  return isUnicode ? RawBytesToUnicodeString(rawText) : AnsiToWide(codePage, rawText);
}

TLMRawByteString UnicodeStringToRawText(std::wstring_view text, bool isUnicode, uint32_t codePage) {
  return isUnicode ? UnicodeStringToRawBytes(text) : WideToAnsi(codePage, text);
}

bool CanConvertRawUnicodeToAnsi(uint32_t, const TLMRawByteString&) { return false; }

// ---- UTF-16 buffers -------------------------------------------------------------------

void SwapUTF16Bytes(void* p, int32_t count) {
  auto* b = static_cast<uint8_t*>(p);
  for (int32_t i = 0; i < count; ++i, b += 2) std::swap(b[0], b[1]);
}

void SkipUTF16ByteOrderMark(wchar_t*& p, int32_t count) {
  if (count <= 0 || !p) return;
  if (p[0] == 0xFEFF) {
    ++p;
  } else if (p[0] == 0xFFFE) {
    ++p;
    SwapUTF16Bytes(p, count - 1);
  }
}

const wchar_t* FindWideChar(const wchar_t* p, wchar_t ch, int32_t count) {
  if (!p) return nullptr;
  for (int32_t i = 0; i < count; ++i)
    if (p[i] == ch) return p + i;
  return nullptr;
}

const wchar_t* FindWideSubstring(const wchar_t* p, const wchar_t* pattern, int32_t count,
                                 int32_t patternLength) {
  if (!p || !pattern || count <= 0 || patternLength <= 0 || count < patternLength) return nullptr;
  for (int32_t i = 0; i <= count - patternLength; ++i) {
    if (p[i] == 0) continue;
    if (std::wcsncmp(p + i, pattern, static_cast<size_t>(patternLength)) == 0) return p + i;
  }
  return nullptr;
}

// ---- Code pages and languages ---------------------------------------------------------

bool IsMultiByteAnsiCodePage() { return IsDoubleByteCodePage(CP_ACP); }

bool IsDoubleByteCodePage(uint32_t codePage) {
  CPINFO info{};
  return ::GetCPInfo(codePage, &info) && info.MaxCharSize > 1;
}

namespace {

struct TCharsetEntry {
  uint8_t Charset;
  uint32_t CodePage;
};

// Font charsets (ANSI, Mac, Shift-JIS, Hangeul, Johab, GB2312, Big5, Greek, Turkish,
// Vietnamese, Hebrew, Arabic, Baltic, Russian, Thai, East Europe, 254, OEM) and their code
// pages; the symbol charset depends on the system and is decided in CharsetToCodePage.
constexpr TCharsetEntry kCharsetCodePages[] = {
    {0, 1252},   {77, LMMacCodePage}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},
    {136, 950},  {161, 1253},         {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
    {186, 1257}, {204, 1251},         {222, 874},  {238, 1250}, {254, 1252}, {255, LMOemCodePage},
};

struct TCharsetLanguage {
  uint8_t Charset;
  uint16_t Language;
};

constexpr TCharsetLanguage kCharsetLanguages[] = {
    {0, 0},      {1, 0},      {178, 0},    {186, 0},    {238, 0},    {128, 1041},
    {129, 1042}, {130, 2066}, {134, 2052}, {136, 1028}, {161, 1032}, {162, 1055},
    {163, 1066}, {177, 1037}, {204, 1049}, {222, 1054},
};

}  // namespace

uint32_t CharsetToCodePage(uint8_t charset) {
  constexpr uint8_t kSymbolCharset = 2;
  if (charset == kSymbolCharset) return IsMultiByteAnsiCodePage() ? 1252 : LMSystemAnsiCodePage;
  for (const TCharsetEntry& e : kCharsetCodePages)
    if (e.Charset == charset) return e.CodePage;
  return LMSystemAnsiCodePage;
}

uint16_t CharsetToLanguage(uint8_t charset) {
  for (const TCharsetLanguage& e : kCharsetLanguages)
    if (e.Charset == charset) return e.Language;
  return 1024;
}

uint32_t MakeLocaleForLanguage(uint16_t language) {
  constexpr uint16_t kSubLanguageMask = 0xFC00;  // bits 10 to 15
  if ((language & kSubLanguageMask) == 0) language |= SUBLANG_DEFAULT << 10;
  return MAKELCID(language, SORT_DEFAULT);
}

uint32_t GetKeyboardCodePage() {
  const auto language =
      static_cast<uint16_t>(reinterpret_cast<uintptr_t>(::GetKeyboardLayout(0)) & 0xFFFF);
  wchar_t buf[16] = {};
  if (::GetLocaleInfoW(MakeLocaleForLanguage(language), LOCALE_IDEFAULTANSICODEPAGE, buf,
                       static_cast<int>(std::size(buf))) > 0) {
    wchar_t* end = nullptr;
    const unsigned long cp = std::wcstoul(buf, &end, 10);
    if (end != buf && *end == L'\0') return static_cast<uint32_t>(cp);
  }
  return ::GetACP();
}

// ---- Encoding tests -------------------------------------------------------------------

int32_t TestStreamEncoding(TStream& stream) {
  try {
    const int64_t size = stream.GetSize() - stream.GetPosition();
    if (size <= 0) return lmetEmpty;
    if (size % 2 != 0) return lmetNotUTF16;
    uint8_t mark[2];
    stream.ReadBuffer(mark, 2);
    if ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))
      return lmetUTF16;
    uint8_t bytes[500];
    const auto count = static_cast<int32_t>(std::min<int64_t>(size - 2, sizeof bytes));
    stream.ReadBuffer(bytes, count);
    return std::find(bytes, bytes + count, uint8_t{0}) != bytes + count ? lmetUTF16
                                                                        : lmetNoSignOfUTF16;
  } catch (...) {
    return lmetError;
  }
}

int32_t TestFileEncoding(const std::wstring& fileName) {
  try {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    return TestStreamEncoding(stream);
  } catch (...) {
    return lmetError;
  }
}

int32_t TestRawStringEncoding(const TLMRawByteString& bytes) {
  if (bytes.size() % 2 != 0) return lmetNotUTF16;
  try {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(std::min<size_t>(bytes.size(), 500)));
    stream.SetPosition(0);
    return TestStreamEncoding(stream);
  } catch (...) {
    return lmetError;
  }
}

bool StreamHasUTF8ByteOrderMark(TStream& stream) {
  try {
    if (stream.GetSize() - stream.GetPosition() <= 2) return false;
    uint8_t mark[3];
    stream.ReadBuffer(mark, 3);
    return mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF;
  } catch (...) {
    return false;
  }
}

bool FileHasUTF8ByteOrderMark(const std::wstring& fileName) {
  try {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    return StreamHasUTF8ByteOrderMark(stream);
  } catch (...) {
    return false;
  }
}

// ---- Text as drawn --------------------------------------------------------------------

namespace {

// Upper-cases one character (1 or 2 bytes) when its capital has the same encoded length.
void UpperCaseCharInPlace(char* c, size_t len, uint32_t codePage) {
  std::wstring w = CodePageToUnicode(std::string_view(c, len), codePage, 0);
  if (w.empty()) return;
  ::CharUpperBuffW(w.data(), static_cast<DWORD>(w.size()));
  bool usedDefault = false;
  const std::string back = UnicodeToCodePage(w, codePage, '?', &usedDefault, WC_NO_BEST_FIT_CHARS);
  if (!usedDefault && back.size() == len) std::memcpy(c, back.data(), len);
}

}  // namespace

TLMAnsiString AnsiUpperCaseInCodePage(std::string_view text, uint32_t codePage) {
  std::string out(text);
  if (out.empty()) return out;
  CPINFO info{};
  const bool singleByte = ::GetCPInfo(codePage, &info) && info.MaxCharSize == 1;
  if (singleByte) {
    // The whole text at once; only when some capital is missing from the code page does it
    // go character by character.
    std::wstring w = CodePageToUnicode(text, codePage, 0);
    if (!w.empty()) {
      ::CharUpperBuffW(w.data(), static_cast<DWORD>(w.size()));
      bool usedDefault = false;
      std::string back = UnicodeToCodePage(w, codePage, '?', &usedDefault, WC_NO_BEST_FIT_CHARS);
      if (!usedDefault && back.size() == out.size()) return back;
    }
  }
  for (size_t i = 0; i < out.size();) {
    const size_t len = (!singleByte && i + 1 < out.size() &&
                        ::IsDBCSLeadByteEx(codePage, static_cast<uint8_t>(out[i])))
                           ? 2
                           : 1;
    UpperCaseCharInPlace(&out[i], len, codePage);
    i += len;
  }
  return out;
}

TLMRawByteString RawUnicodeUpperCase(const TLMRawByteString& rawText) {
  return UnicodeStringToRawBytes(AnsiUpperCase(RawBytesToUnicodeString(rawText)));
}

TLMRawByteString PrepareRawTextForDisplayEx(const TLMRawByteString& rawText,
                                            const TLMDisplayTextStyle& style, bool atLineEnd,
                                            bool showSoftHyphens, bool removeInvisible,
                                            int32_t& pos1, int32_t& pos2) {
  if (!style.Unicode) {
    // 8-bit text is upper-cased in its own charset's code page, not the system's.
    return style.AllCaps ? AnsiUpperCaseInCodePage(rawText, CharsetToCodePage(style.Charset))
                         : rawText;
  }
  TLMUnicodeString w = RawBytesToUnicodeString(rawText);
  if (style.AllCaps && WindowsIsNT) w = AnsiUpperCase(w);
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i] == UNI_NON_BREAKING_HYPHEN) {
      w[i] = L'-';
    } else if (w[i] == UNI_SOFT_HYPHEN) {
      if (atLineEnd && i + 1 == w.size())
        w[i] = L'-';
      else if (showSoftHyphens)
        w[i] = 0x00AC;
    }
  }
  if (removeInvisible) {
    for (size_t i = w.size(); i-- > 0;) {
      const wchar_t c = w[i];
      if (!IsInvisibleOnThisWindows(c)) continue;
      w.erase(i, 1);
      if (static_cast<int64_t>(i) < int64_t{pos1} - 1) --pos1;
      if (static_cast<int64_t>(i) < int64_t{pos2} - 1) --pos2;
    }
  }
  return UnicodeStringToRawBytes(w);
}

TLMRawByteString PrepareRawTextForDisplay(const TLMRawByteString& rawText,
                                          const TLMDisplayTextStyle& style, bool atLineEnd,
                                          bool showSoftHyphens, bool removeInvisible) {
  int32_t pos1 = 0, pos2 = 0;
  return PrepareRawTextForDisplayEx(rawText, style, atLineEnd, showSoftHyphens, removeInvisible,
                                    pos1, pos2);
}

}  // namespace lectara
