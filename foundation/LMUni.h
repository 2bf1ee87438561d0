// Unicode and code-page text: raw item text, conversions, and the Windows version flags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/LMTypes.h"
#include "foundation/LMUni.LineBreak.h"

namespace lectara {

// Characters with a meaning of their own in item text.
inline constexpr wchar_t UNI_SOFT_HYPHEN = 0x00AD;
inline constexpr wchar_t UNI_ZERO_WIDTH_SPACE = 0x200B;
inline constexpr wchar_t UNI_WORD_JOINER = 0x2060;
inline constexpr wchar_t UNI_NON_BREAKING_HYPHEN = 0x2011;

// The two halves of a UTF-16 surrogate pair.
inline bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The invisible characters (soft hyphen, zero-width space, word joiner) under the two rules
// that drawing and measuring use. On this Windows: the soft hyphen always, the other two only
// before Windows Vista, which draws them as zero-wide itself (GDI text display and
// measuring). On any Windows: all three on every version (where the engine removes their
// widths itself, as the Uniscribe interface does).
bool IsInvisibleOnThisWindows(wchar_t ch);
bool IsInvisibleOnAnyWindows(wchar_t ch);

class TStream;

// Read once at start-up by ReadWindowsVersion; False until then. Text display, measuring and
// formatting depend on them.
extern bool WindowsIsNT;
extern bool WindowsIsVistaOrLater;

// Start-up step: reads the operating-system version into the two flags above.
void ReadWindowsVersion();

// ---- Raw item text --------------------------------------------------------------------
// With lmioUnicode in the options the bytes are UTF-16 code units, little-endian, two bytes
// each; otherwise 8-bit text in the code page of the item's text style charset. Positions
// are 1-based characters (bytes of 8-bit text, code units of UTF-16 text). Out-of-range
// positions and counts are clipped to the text. Every operation that counts UTF-16 raw text
// of odd byte length raises ELumetraError "Can't perform Unicode operation".

// The number of code units of UTF-16 raw text.
int32_t RawUnicodeCharCount(const TLMRawByteString& text);
int32_t RawTextLength(const TLMRawByteString& text, TLMItemOptions options);
TLMRawByteString RawTextCopy(const TLMRawByteString& text, int32_t index, int32_t count,
                             TLMItemOptions options);
void RawTextDelete(TLMRawByteString& text, int32_t index, int32_t count, TLMItemOptions options);
// Inserts `source` (already in the form of `text`) before character `index`.
void RawTextInsert(const TLMRawByteString& source, TLMRawByteString& text, int32_t index,
                   TLMItemOptions options);
// True when character `index` is U+0020.
bool RawTextIsSpaceAt(const TLMRawByteString& text, int32_t index, TLMItemOptions options);

// ---- Conversions (code page 0 = the system ANSI code page) ------------------------------
// A code page that cannot convert the text falls back to the system ANSI code page, and
// that failing, every character becomes "?". Nothing raises except odd-length UTF-16 input.
TLMRawByteString AnsiToRawUnicode(uint32_t codePage, std::string_view text);
TLMAnsiString RawUnicodeToAnsi(uint32_t codePage, const TLMRawByteString& rawText);
std::string AnsiToUTF8(uint32_t codePage, std::string_view text);
// UTF-8 when UTF8, else 8-bit text in CodePage.
TLMAnsiString UnicodeToUTF8OrAnsi(std::wstring_view text, bool utf8, uint32_t codePage);
// Each byte B becomes U+F000+B, where symbol fonts place their glyphs.
TLMRawByteString AnsiToPrivateUseRawUnicode(std::string_view text);
// AnsiToRawUnicode in the code page of the current keyboard layout.
TLMRawByteString KeyboardAnsiToRawUnicode(std::string_view text);
TLMUnicodeString RawBytesToUnicodeString(const TLMRawByteString& rawText);
TLMRawByteString UnicodeStringToRawBytes(std::wstring_view text);
TLMUnicodeString RawTextToUnicodeString(const TLMRawByteString& rawText, bool isUnicode,
                                        uint32_t codePage);
TLMRawByteString UnicodeStringToRawText(std::wstring_view text, bool isUnicode, uint32_t codePage);
// Always False: callers that ask keep their text in UTF-16.
bool CanConvertRawUnicodeToAnsi(uint32_t codePage, const TLMRawByteString& rawText);

// ---- UTF-16 buffers (counts in code units) --------------------------------------------
// Swaps the two bytes of each of `count` code units at `p` in place.
void SwapUTF16Bytes(void* p, int32_t count);
// Steps `p` over a leading U+FEFF; over a reversed mark (U+FFFE) too, and then swaps the
// remaining count-1 code units so that big-endian text becomes little-endian.
void SkipUTF16ByteOrderMark(wchar_t*& p, int32_t count);
// The first of the first `count` code units equal to `ch`; nullptr when none or p is null.
const wchar_t* FindWideChar(const wchar_t* p, wchar_t ch, int32_t count);
// The first position (0 .. count-patternLength) with a non-zero code unit where the text
// equals `pattern` over patternLength code units (both read as zero-terminated); nullptr
// when there is none, or count or patternLength is 0, or count < patternLength.
const wchar_t* FindWideSubstring(const wchar_t* p, const wchar_t* pattern, int32_t count,
                                 int32_t patternLength);

// ---- Code pages and languages ---------------------------------------------------------
// The platform's pseudo code pages that CharsetToCodePage answers besides real ones.
inline constexpr uint32_t LMSystemAnsiCodePage = 0;  // CP_ACP
inline constexpr uint32_t LMOemCodePage = 1;         // CP_OEMCP
inline constexpr uint32_t LMMacCodePage = 2;         // CP_MACCP

// True when the system ANSI code page has characters of more than one byte.
bool IsMultiByteAnsiCodePage();
// True when characters of the code page may take two bytes (a lead byte and a trail byte).
bool IsDoubleByteCodePage(uint32_t codePage);
// The code page of a font charset (0 system ANSI, 1 OEM, 2 Macintosh for the pseudo ones).
uint32_t CharsetToCodePage(uint8_t charset);
// The language identifier of a font charset; 1024 for charsets with no table entry.
uint16_t CharsetToLanguage(uint8_t charset);
// The locale identifier of a language with the default sort order; a language without a
// sub-language gets the default one (0 becomes 1024).
uint32_t MakeLocaleForLanguage(uint16_t language);
// The ANSI code page of the current keyboard layout's language; the system's when unknown.
uint32_t GetKeyboardCodePage();

// ---- Encoding tests -------------------------------------------------------------------
enum TLMEncodingTest : int32_t {
  lmetNotUTF16 = 0,
  lmetUTF16 = 1,
  lmetNoSignOfUTF16 = 2,
  lmetEmpty = 3,
  lmetError = 4,
};
// Reads from the stream's current position (and leaves the position after what it read):
// a byte-order mark, or a zero byte among the 500 bytes after the first two, says UTF-16.
int32_t TestStreamEncoding(TStream& stream);
int32_t TestFileEncoding(const std::wstring& fileName);
int32_t TestRawStringEncoding(const TLMRawByteString& bytes);
// True when the next three bytes are the UTF-8 byte-order mark EF BB BF.
bool StreamHasUTF8ByteOrderMark(TStream& stream);
bool FileHasUTF8ByteOrderMark(const std::wstring& fileName);

// ---- Text as drawn --------------------------------------------------------------------
// Upper-cases 8-bit text through UTF-16 in the given code page. The result has the same
// byte length: a character whose capital the code page lacks, or whose capital is encoded
// in another number of bytes, is kept as it is.
TLMAnsiString AnsiUpperCaseInCodePage(std::string_view text, uint32_t codePage);
// Upper-cases UTF-16 raw text code unit by code unit (same length).
TLMRawByteString RawUnicodeUpperCase(const TLMRawByteString& rawText);

// What display preparation needs of a text style: the all-caps effect, whether the text is
// UTF-16, and the font charset that gives 8-bit text its code page.
struct TLMDisplayTextStyle {
  bool AllCaps = false;
  bool Unicode = false;
  uint8_t Charset = 0;
};

// The text as it is measured and drawn: all caps applied; for UTF-16 text U+2011 becomes
// "-", a soft hyphen becomes "-" when it is the last code unit and atLineEnd is set, else
// U+00AC when showSoftHyphens is set (the caller has already checked that soft hyphens are
// among the shown special characters); with removeInvisible, soft hyphens (and, before
// Windows Vista, U+200B and U+2060) are deleted and the 1-based positions pos1 and pos2
// move back by one for each character deleted before them. Without removeInvisible the
// result has one character per character of the input.
TLMRawByteString PrepareRawTextForDisplayEx(const TLMRawByteString& rawText,
                                            const TLMDisplayTextStyle& style, bool atLineEnd,
                                            bool showSoftHyphens, bool removeInvisible,
                                            int32_t& pos1, int32_t& pos2);
TLMRawByteString PrepareRawTextForDisplay(const TLMRawByteString& rawText,
                                          const TLMDisplayTextStyle& style, bool atLineEnd,
                                          bool showSoftHyphens, bool removeInvisible);

}  // namespace lectara
