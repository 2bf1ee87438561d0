// LMF line primitives: lines, item text, blocks, header fields and their escaping.
#include "document/LMFMisc.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "foundation/LMClasses.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.h"
#include "styles/LMStyle.Sheet.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

// Writes a 4-byte placeholder, then WriteBody, then the number of bytes WriteBody wrote into
// the placeholder; the stream ends positioned after the data.
void WriteLengthPrefixed(TStream& stream, const std::function<void(TStream&)>& writeBody) {
  // The count comes from stream positions, so the stream must be seekable but may already hold
  // data. With the prefix at position 100 and a 10-byte body, end is 114, so 114 - 100 - 4 = 10
  // goes in at 100 and the position returns to 114.
  const int64_t start = stream.GetPosition();
  const int32_t placeholder = 0;
  stream.WriteBuffer(&placeholder, 4);
  writeBody(stream);
  const int64_t end = stream.GetPosition();
  const int64_t length = end - start - 4;
  // The body is already written at this point; the exception leaves it in the stream behind a
  // prefix of 0.
  if (length > std::numeric_limits<int32_t>::max()) throw EWriteError("Stream write error");
  const auto length32 = static_cast<int32_t>(length);
  stream.SetPosition(start);
  stream.WriteBuffer(&length32, 4);
  stream.SetPosition(end);
}

// Copies the whole buffer from its start, wherever the stream is positioned.
TLMRawByteString StreamBytes(TLMMemoryStream& memory) {
  const auto size = static_cast<size_t>(memory.GetSize());
  if (size == 0) return {};
  return TLMRawByteString(static_cast<const char*>(memory.Memory()), size);
}

// Reads the component stream in Memory into Component (see LoadComponentFromHex).
bool ReadComponent(TCustomMemoryStream& memory, TComponent*& component,
                   const TReaderError& onError) {
  try {
    memory.SetPosition(0);
    TReader reader(memory);
    reader.OnError = onError;
    // If this throws, the assignment does not happen: component still holds the pointer passed in,
    // which the handler deletes and sets to null.
    component = reader.ReadRootComponent(component);
    return true;
  } catch (...) {
    // The reader frees a root it made itself; one that it was given it leaves.
    delete component;
    component = nullptr;
    return false;
  }
}

// Makes the component a class name asks for; False when no component class has the name.
bool MakeNamedComponent(std::string_view className, TComponent*& component) {
  // Without a class name the caller's component stays as it is and the reader gets it. With a name
  // the pointer is overwritten, not deleted, so an object passed in remains the caller's to free.
  if (className.empty()) return true;
  component = nullptr;
  try {
    const TClass cls = GetClass(className, TClassKind::ckComponent);
    if (!cls) return false;
    component = cls->NewComponent(nullptr);
  } catch (...) {
    component = nullptr;
  }
  return component != nullptr;
}

// A zero byte ends the line just as running out of bytes does.
bool AtLineEnd(std::string_view p) { return p.empty() || p.front() == '\0'; }

template <class Char>
void SkipOneSpace(std::basic_string_view<Char>& p) {
  // At most one space goes, so two spaces in a row leave an empty field for the next read.
  if (!p.empty() && p.front() == Char(' ')) p.remove_prefix(1);
}

// Reads digits up to a space, a zero byte or the end, and drops one space after them. On failure p
// stands at the offending character and value keeps the digits before it: "12x" gives False, value
// 12 and p at "x".
template <class Char, class Int = int32_t>
bool ReadInteger(std::basic_string_view<Char>& p, Int& value) {
  value = 0;
  if (p.empty() || !(p.front() == Char('-') || (p.front() >= Char('0') && p.front() <= Char('9'))))
    return false;
  const bool negative = p.front() == Char('-');
  if (negative) p.remove_prefix(1);
  // The magnitude of the most negative value is one more than that of the most positive.
  constexpr uint64_t largest = static_cast<uint64_t>(std::numeric_limits<Int>::max());
  const uint64_t limit = negative ? largest + 1 : largest;
  uint64_t magnitude = 0;
  while (!p.empty() && p.front() != Char(' ') && p.front() != Char('\0')) {
    const Char c = p.front();
    if (c < Char('0') || c > Char('9')) return false;
    const uint64_t digit = static_cast<uint64_t>(c - Char('0'));
    // Tests for overflow before multiplying. For a positive int32_t with magnitude 214748364,
    // digit 7 passes, since (2147483647 - 7) / 10 = 214748364, while digit 8 gives 214748363 and
    // fails. After a minus sign the limit is one higher and 8 passes.
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
    // The negation is done unsigned, so the most negative value needs no positive counterpart in
    // Int.
    value = negative ? static_cast<Int>(0 - magnitude) : static_cast<Int>(magnitude);
    p.remove_prefix(1);
  }
  SkipOneSpace(p);
  return true;
}

// The first style of the collection named Name (case-sensitive); 0 when none.
int32_t FindStyleByName(const TCustomLMInfos& styles, const std::wstring& name) {
  for (int i = 0; i < styles.Count(); ++i)
    if (static_cast<const TCustomLMInfo*>(styles.GetItem(i))->GetStyleName() == name) return i;
  return 0;
}

// An opening quote selects lookup by name, anything else a number. An unknown name still returns
// True with style 0; nameUsed tells only that a name stood there, not that it was found. A number
// is not checked against the size of the collection.
bool ReadStyleNo(const TCustomLMInfos& styles, std::string_view& p, int32_t& no, bool utf8,
                 bool& nameUsed) {
  nameUsed = !p.empty() && p.front() == '"';
  if (!nameUsed) return ReadLMFInteger(p, no);
  TLMRawByteString name;
  ReadLMFQuotedString(p, name);
  no = FindStyleByName(styles, LMFStringToUnicode(name, utf8));
  return true;
}

// The name always quoted (an empty name too, so that it never reads back as a number).
TLMAnsiString QuotedLMFString(std::wstring_view s) {
  // Inner quotes are doubled, so a"b becomes "a""b", which ExtractQuotedAnsi turns back.
  std::wstring quoted;
  quoted.reserve(s.size() + 2);
  quoted += L'"';
  for (const wchar_t c : s) {
    if (c == L'"') quoted += L'"';
    quoted += c;
  }
  quoted += L'"';
  return UnicodeToLMFString(quoted);
}

// An index outside the collection, such as -1, is written as a number even when names are asked
// for.
TLMAnsiString StyleToLMFField(const TCustomLMInfos* styles, bool useNames, int32_t index) {
  if (styles && useNames && index >= 0 && index < styles->Count())
    return QuotedLMFString(
        static_cast<const TCustomLMInfo*>(styles->GetItem(index))->GetStyleName());
  return IntToStrA(index);
}

// The else keeps each byte to one replacement, so a result is never replaced again.
TLMRawByteString ReplaceBytes(std::string_view s, char from1, char to1, char from2, char to2) {
  TLMRawByteString out(s);
  for (char& c : out) {
    if (c == from1)
      c = to1;
    else if (c == from2)
      c = to2;
  }
  return out;
}

// A zero byte ends a line for the reader, so the writer never puts one into a line.
void ZeroBytesToQuestionMarks(TLMRawByteString& s) { std::replace(s.begin(), s.end(), '\0', '?'); }

}  // namespace

// ---- Writing ----

void WriteLMFText(TStream& stream, std::string_view s) {
  // An empty view may have a null data pointer, so it is not passed to the stream.
  if (!s.empty()) stream.WriteBuffer(s.data(), static_cast<int64_t>(s.size()));
}

void WriteLMFLine(TStream& stream, std::string_view s) {
  WriteLMFText(stream, s);
  WriteLMFText(stream, LMFCRLF);
}

void WriteLMFItemText(TStream& stream, std::string_view s, bool unicode, bool textMode) {
  TLMRawByteString text(s);
  if (unicode) {
    // Only a pair of zero bytes is a zero character: in little-endian UTF-16 "A" is 41 00, and its
    // single zero must stay. Setting the low byte gives 3F 00, a question mark.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
      if (text[i] == '\0' && text[i + 1] == '\0') text[i] = '?';
  } else {
    ZeroBytesToQuestionMarks(text);
  }
  if (unicode && textMode) {
    WriteLMFLine(stream, BytesToHex(text));
  } else if (unicode) {
    WriteLMFText(stream, text);
    // 29 20 is U+2029, the paragraph separator, in little-endian UTF-16. It ends the raw text in
    // place of CR LF, whose two bytes would read as one UTF-16 unit.
    WriteLMFText(stream, std::string_view("\x29\x20", 2));
  } else {
    WriteLMFLine(stream, text);
  }
}

void WriteLengthPrefixedGraphic(TStream& stream, TGraphic& graphic) {
  WriteLengthPrefixed(stream, [&](TStream& s) { graphic.SaveToStream(s); });
}

void WriteLengthPrefixedComponent(TStream& stream, TComponent& component,
                                  const decltype(TWriter::LeaveOut)& leaveOut) {
  WriteLengthPrefixed(stream,
                      [&](TStream& s) { WriteComponentToStream(s, component, leaveOut); });
}

TLMAnsiString ComponentToHex(TComponent& component,
                             const decltype(TWriter::LeaveOut)& leaveOut) {
  TLMMemoryStream memory;
  WriteComponentToStream(memory, component, leaveOut);
  return MemoryStreamToHex(memory);
}

TLMAnsiString GraphicToHex(TGraphic& graphic) { return BytesToHex(GraphicToBytes(graphic)); }

TLMRawByteString GraphicToBytes(TGraphic& graphic) {
  TLMMemoryStream memory;
  graphic.SaveToStream(memory);
  return StreamBytes(memory);
}

// ---- Reading pictures and components ----

bool LoadGraphicFromHex(std::string_view hex, TGraphic& graphic) {
  TLMMemoryStream memory;
  // False means bad hex only, and the graphic is then untouched; an exception from the graphic's
  // own loading passes to the caller.
  if (!HexToMemoryStream(hex, memory)) return false;
  memory.SetPosition(0);
  graphic.LoadFromStream(memory);
  return true;
}

void LoadGraphicFromBytes(std::string_view s, TGraphic& graphic) {
  // Read where the bytes lie: the graphic decodes them once, with no copy before.
  TPointerStream bytes(s.data(), static_cast<int64_t>(s.size()));
  graphic.LoadFromStream(bytes);
}

void ReadLengthPrefixedGraphic(TStream& stream, TGraphic& graphic) {
  int32_t length = 0;
  stream.ReadBuffer(&length, 4);
  // Checked before any memory is set aside: a prefix of 1000 with 10 bytes left raises the error
  // without allocating.
  if (length < 0 || length > stream.GetSize() - stream.GetPosition())
    throw EReadError("Stream read error");
  // The graphic gets a stream of exactly its own bytes, so it cannot read into what follows, and
  // the source ends just past the block however much the graphic consumes.
  TLMMemoryStream memory;
  memory.SetSize(length);
  if (length > 0) stream.ReadBuffer(memory.Memory(), length);
  memory.SetPosition(0);
  graphic.LoadFromStream(memory);
}

bool LoadComponentFromHex(std::string_view hex, TComponent*& component, std::string_view className,
                          const TReaderError& onError) {
  // The class is looked up first, so an unknown name returns False before any hex is decoded.
  if (!MakeNamedComponent(className, component)) return false;
  TLMMemoryStream memory;
  if (!HexToMemoryStream(hex, memory)) return false;
  return ReadComponent(memory, component, onError);
}

bool LoadComponentFromBytes(std::string_view s, TComponent*& component, std::string_view className,
                            const TReaderError& onError) {
  if (!MakeNamedComponent(className, component)) return false;
  TPointerStream bytes(s.data(), static_cast<int64_t>(s.size()));
  return ReadComponent(bytes, component, onError);
}

// ---- Reading header fields ----

bool ReadLMFWord(std::string_view& p, TLMRawByteString& word) {
  // From "ab cd" the word is "ab" and p becomes "cd". With a leading space the word is empty and
  // the result False, yet that space is consumed.
  size_t n = 0;
  while (n < p.size() && p[n] != ' ' && p[n] != '\0') ++n;
  word.assign(p.substr(0, n));
  p.remove_prefix(n);
  SkipOneSpace(p);
  return n > 0;
}

bool ReadLMFInteger(std::string_view& p, int32_t& value) { return ReadInteger(p, value); }

bool ReadLMFIntegerW(std::wstring_view& p, int32_t& value) { return ReadInteger(p, value); }

bool ReadLMFInteger64(std::string_view& p, int64_t& value) { return ReadInteger(p, value); }

// Without an opening quote s is empty and p does not move; no result tells this apart from an
// empty quoted string.
void ReadLMFQuotedString(std::string_view& p, TLMRawByteString& s) {
  s.clear();
  if (p.empty() || p.front() != '"') return;
  ExtractQuotedAnsi(p, '"', s);
  SkipOneSpace(p);
}

void ExtractQuotedAnsi(std::string_view& p, char quote, TLMRawByteString& s) {
  s.clear();
  if (p.empty() || p.front() != quote) return;
  p.remove_prefix(1);
  while (!AtLineEnd(p)) {
    const char c = p.front();
    p.remove_prefix(1);
    // A quote followed by another stands for one quote character; a single one closes the string.
    // From "a""b" 5 the result is a"b, with p left at the space before 5. If no closing quote
    // comes, everything up to the line end is taken.
    if (c == quote) {
      if (p.empty() || p.front() != quote) return;
      p.remove_prefix(1);
    }
    s += c;
  }
}

bool ReadLMFStringField(std::string_view& p, bool allowQuoted, std::wstring& value, bool utf8) {
  TLMRawByteString bytes;
  if (allowQuoted && !p.empty() && p.front() == '"') {
    ExtractQuotedAnsi(p, '"', bytes);
    SkipOneSpace(p);
    value = LMFStringToUnicode(bytes, utf8);
    return true;
  }
  value.clear();
  if (!ReadLMFWord(p, bytes)) return false;
  value = LMFStringToUnicode(bytes, utf8);
  // A bare 0 is how StringToLMFField writes an empty string. The text 0 itself is written in
  // quotes and returns through the branch above, so the two stay distinct.
  if (value == L"0") value.clear();
  return true;
}

bool ReadLMFParaStyleNo(const TLMStyle& style, std::string_view& p, int32_t& no, bool utf8,
                        bool& nameUsed) {
  return ReadStyleNo(style.GetParaStyles(), p, no, utf8, nameUsed);
}

bool ReadLMFTextStyleNo(const TLMStyle& style, std::string_view& p, int32_t& no, bool utf8,
                        bool& nameUsed) {
  return ReadStyleNo(style.GetTextStyles(), p, no, utf8, nameUsed);
}

bool ReadLMFListStyleNo(const TLMStyle& style, std::string_view& p, int32_t& no, bool utf8,
                        bool& nameUsed) {
  return ReadStyleNo(style.GetListStyles(), p, no, utf8, nameUsed);
}

// ---- Writing header fields ----

TLMAnsiString StringToLMFField(std::wstring_view s) {
  return s.empty() ? TLMAnsiString("0") : QuotedLMFString(s);
}

TLMAnsiString TextStyleToLMFField(const TLMStyle* style, bool useNames, int32_t index) {
  // This index is LMFDefaultTextStyle, which belongs to no entry of the collection and so has no
  // name to write.
  if (index == std::numeric_limits<int32_t>::max()) return IntToStrA(index);
  return StyleToLMFField(style ? &style->GetTextStyles() : nullptr, useNames, index);
}

TLMAnsiString ParaStyleToLMFField(const TLMStyle* style, bool useNames, int32_t index) {
  return StyleToLMFField(style ? &style->GetParaStyles() : nullptr, useNames, index);
}

TLMAnsiString ListStyleToLMFField(const TLMStyle* style, bool useNames, int32_t index) {
  return StyleToLMFField(style ? &style->GetListStyles() : nullptr, useNames, index);
}

TLMAnsiString ItemParaToLMFField(int32_t paraNo, const TLMStyle* style, bool useNames,
                                 bool sameAsPrev) {
  // The -1 is LMFSameParagraph; being negative it is written as a number whether or not names are
  // in use.
  return ParaStyleToLMFField(style, useNames, sameAsPrev ? -1 : paraNo);
}

// ---- Line-break escaping ----

TLMRawByteString EscapeLineBreaks(std::string_view s) { return ReplaceBytes(s, '\n', 2, '\r', 1); }

// Bytes 1 and 2 are reserved for CR and LF, so one that was in the text itself reads back as a
// line break.
TLMRawByteString UnescapeLineBreaks(std::string_view s) {
  return ReplaceBytes(s, 1, '\r', 2, '\n');
}

TLMAnsiString UnicodeToLMFString(std::wstring_view s) {
  // Escaping works on the encoded bytes: in UTF-8 each byte of a multi-byte character is 80 hex or
  // above, so replacing 10, 13 and 0 cannot damage one.
  TLMAnsiString bytes = EscapeLineBreaks(UTF8Encode(s));
  ZeroBytesToQuestionMarks(bytes);
  return bytes;
}

std::wstring LMFStringToUnicode(std::string_view s, bool utf8) {
  const TLMRawByteString text = UnescapeLineBreaks(s);
  return utf8 ? UTF8Decode(text) : CodePageToUnicode(text, 0);
}

}  // namespace lectara
