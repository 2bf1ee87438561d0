// The line primitives of LMF: writing lines and item text, pictures and components as hex text
// or as length-prefixed blocks, the field readers of a record header line, and the quoting,
// escaping and style references of header fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMTypes.h"
#include "platform/Filer.h"
#include "platform/Graphics.h"
#include "platform/Persistent.h"

namespace lectara {

class TLMStyle;

// The line end of LMF.
inline constexpr std::string_view LMFCRLF = "\r\n";

// ---- Writing ----------------------------------------------------------------------------

// The bytes of s, no line end.
void WriteLMFText(TStream& stream, std::string_view s);
// The bytes of s, then CR LF.
void WriteLMFLine(TStream& stream, std::string_view s);
// One item text as a data line, every zero character written as "?". Unicode (s holds UTF-16LE
// code units): in text mode the bytes as hex (4 digits a code unit, low byte first) and CR LF;
// otherwise the bytes themselves ended by U+2029 (29 20), no CR LF. 8-bit text: the bytes and
// CR LF. A lone trailing byte of Unicode text is written as it is.
void WriteLMFItemText(TStream& stream, std::string_view s, bool unicode, bool textMode);
// A 4-byte length, then what the graphic saves of itself.
void WriteLengthPrefixedGraphic(TStream& stream, TGraphic& graphic);
// A 4-byte length, then the component stream of the component as root, children included.
void WriteLengthPrefixedComponent(TStream& stream, TComponent& component,
                                  const decltype(TWriter::LeaveOut)& leaveOut = nullptr);
// The component stream of the component as root, as hex.
TLMAnsiString ComponentToHex(TComponent& component,
                             const decltype(TWriter::LeaveOut)& leaveOut = nullptr);
// What the graphic saves of itself, as hex and as bytes.
TLMAnsiString GraphicToHex(TGraphic& graphic);
TLMRawByteString GraphicToBytes(TGraphic& graphic);

// ---- Reading pictures and components ----------------------------------------------------

// False without loading anything when the hex does not decode; otherwise the graphic loads
// from the bytes and the answer is True. Loading errors of the graphic pass to the caller.
bool LoadGraphicFromHex(std::string_view hex, TGraphic& graphic);
void LoadGraphicFromBytes(std::string_view s, TGraphic& graphic);
// A 4-byte length and that many bytes. A length that is negative or runs past the stream's
// end raises EReadError before anything is read or allocated; so does a short length field.
void ReadLengthPrefixedGraphic(TStream& stream, TGraphic& graphic);
// Read a component stream into Component as its root. With a ClassName, a new component of
// the registered component class of that name (no owner) is made first and Component receives
// it; a name no component class has (a graphic class name included) answers False with
// Component nullptr. Without a ClassName the stream names the class when Component is
// nullptr. OnError receives property errors. Bad hex answers False at once, leaving Component
// as it was (made, when a class was named). Any exception while reading answers False: the
// component that Component held (given or made) is freed and Component becomes nullptr.
bool LoadComponentFromHex(std::string_view hex, TComponent*& component, std::string_view className,
                          const TReaderError& onError);
bool LoadComponentFromBytes(std::string_view s, TComponent*& component, std::string_view className,
                            const TReaderError& onError);

// ---- Reading header fields --------------------------------------------------------------
// The cursor is the rest of a header line; a zero byte ends the line as its end does, and no
// reader moves the cursor past it. Each reader steps over what it read and one space after it.

// The characters up to the next space or the line's end; True when there are any.
bool ReadLMFWord(std::string_view& p, TLMRawByteString& word);
// A decimal 32-bit integer ended by a space or the line's end. No "-" or digit first: False,
// cursor unmoved. Another character, or a value outside the signed 32-bit range: False with the
// cursor at that character and Value the number read before it. A lone "-" reads as 0.
bool ReadLMFInteger(std::string_view& p, int32_t& value);
bool ReadLMFIntegerW(std::wstring_view& p, int32_t& value);
// The same for the signed 64-bit range (image-list numbers).
bool ReadLMFInteger64(std::string_view& p, int64_t& value);
// A double-quoted string with doubled quotes inside; a field that does not begin with a
// double quote gives the empty string and leaves the cursor.
void ReadLMFQuotedString(std::string_view& p, TLMRawByteString& s);
// The quoted value at the cursor (which must be at Quote, else the empty string and the cursor
// stays): to the first Quote that is not doubled, or to the line's end when there is none. The
// cursor ends after the closing quote; no space is skipped.
void ExtractQuotedAnsi(std::string_view& p, char quote, TLMRawByteString& s);
// A quoted value (when AllowQuoted and the field begins with a double quote) or a word, false
// when the word is empty; the bytes are decoded by LMFStringToUnicode. A word "0" is the empty
// string; a quoted "0" stays "0".
bool ReadLMFStringField(std::string_view& p, bool allowQuoted, std::wstring& value, bool utf8);
// A style number, or a quoted style name (NameUsed True) that is looked up case-sensitively
// among the paragraph (text) styles: the first match's index, 0 when none has it.
bool ReadLMFParaStyleNo(const TLMStyle& style, std::string_view& p, int32_t& no, bool utf8,
                        bool& nameUsed);
bool ReadLMFTextStyleNo(const TLMStyle& style, std::string_view& p, int32_t& no, bool utf8,
                        bool& nameUsed);
bool ReadLMFListStyleNo(const TLMStyle& style, std::string_view& p, int32_t& no, bool utf8,
                        bool& nameUsed);

// ---- Writing header fields --------------------------------------------------------------

// "0" for the empty string; otherwise s in double quotes with each inner double quote doubled,
// encoded by UnicodeToLMFString.
TLMAnsiString StringToLMFField(std::wstring_view s);
// The quoted name of the style when names are used, a style sheet is given and Index names one
// of its styles (2147483647, the paragraph's default text style, never does); else Index.
TLMAnsiString TextStyleToLMFField(const TLMStyle* style, bool useNames, int32_t index);
TLMAnsiString ParaStyleToLMFField(const TLMStyle* style, bool useNames, int32_t index);
TLMAnsiString ListStyleToLMFField(const TLMStyle* style, bool useNames, int32_t index);
// The paragraph field of an item: -1 when it continues the paragraph before it, else ParaNo.
// Style and UseNames are the document's style sheet and its lmfoUseStyleNames option.
TLMAnsiString ItemParaToLMFField(int32_t paraNo, const TLMStyle* style, bool useNames,
                                 bool sameAsPrev);

// ---- Line-break escaping ----------------------------------------------------------------

// LF becomes byte 2 and CR byte 1, so that a string stays on its header line.
TLMRawByteString EscapeLineBreaks(std::string_view s);
// Byte 1 becomes CR and byte 2 LF.
TLMRawByteString UnescapeLineBreaks(std::string_view s);
// UTF-8, line breaks escaped.
TLMAnsiString UnicodeToLMFString(std::wstring_view s);
// Line breaks restored, then UTF-8 decoded (text that is no valid UTF-8 gives the empty
// string) or, without UTF8, converted from the system code page.
std::wstring LMFStringToUnicode(std::string_view s, bool utf8);

}  // namespace lectara
