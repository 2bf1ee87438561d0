// The constants of LMF records: the special record kinds, read types, item option bits,
// section subtypes, versions and the version rules of the header fields.
#pragma once

#include <cstdint>

namespace lectara {

// Style numbers of the records that are no item (the first header field). Item kinds have
// negative style numbers of their own, text records 0 and above.
inline constexpr int32_t LMFCheckpointRecord = -2;
inline constexpr int32_t LMFBackgroundRecord = -7;
inline constexpr int32_t LMFVersionRecord = -8;
inline constexpr int32_t LMFSectionRecord = -9;

// A text record's style number that means the default text style of its paragraph.
inline constexpr int32_t LMFDefaultTextStyle = 2147483647;
// The paragraph field of an item that continues the paragraph of the item before it.
inline constexpr int32_t LMFSameParagraph = -1;

// How a record's data lines are stored (the header's fifth field).
inline constexpr int32_t LMFReadTypeText = 0;        // text lines (hex lines where binary)
inline constexpr int32_t LMFReadTypeBinary = 2;      // binary blocks where the record has them
inline constexpr int32_t LMFReadTypeUnicodeHex = 3;  // UTF-16 text as hex lines

// The item option bits a header stores: lmioGroupWithNext (bit 6) is never written.
inline constexpr uint8_t LMFItemOptionsMask = 0x3F;

// The version record as written: "-8 1 3 1" (major, minor, header strings in UTF-8).
inline constexpr int32_t LMFMajorVersion = 1;
inline constexpr int32_t LMFMinorVersion = 3;
inline constexpr int32_t LMFUTF8Strings = 1;
// A file without a version record.
inline constexpr int32_t LMFDefaultMajorVersion = 1;
inline constexpr int32_t LMFDefaultMinorVersion = 0;

// Whether a header carries the ItemOptions field (version 1.2 on).
constexpr bool LMFHasItemOptions(int32_t major, int32_t minor) { return major > 0 && minor > 1; }
// Whether a tag field may be quoted (version 1.3 on); before that a tag is a bare word.
constexpr bool LMFHasQuotedTags(int32_t major, int32_t minor) { return major >= 2 || minor >= 3; }
// Whether the header strings of a file are UTF-8 (the version record's fourth field).
constexpr bool LMFHasUTF8Strings(int32_t utf8Flag) { return utf8Flag > 0; }

// Subtypes of section records (the seventh header field of a -9 record).
enum class TLMFSection : int32_t {
  TextStyles = 1,
  ParaStyles = 2,
  Layout = 3,
  ListStyles = 4,
  DocProperties = 5,
  MarkerList = 6,
  DocParameters = 7,
  ExtraDocument = 8,
  Units = 9,
  StyleTemplates = 10,
  StyleTemplateNames = 11,
};
constexpr bool IsLMFSection(int32_t subtype) { return subtype >= 1 && subtype <= 11; }

// The first byte of a style collection's stream (subtypes 1, 2, 4 and 10).
inline constexpr uint8_t LMFCollectionMarker = 14;

// The layout record: its kinds and the sizes of its parts in bytes.
inline constexpr int32_t LMFLayoutFull = 0;
inline constexpr int32_t LMFLayoutPageInfo = 1;
inline constexpr int32_t LMFLayoutMarginsSize = 25;    // six 4-byte lengths, one bidi byte
inline constexpr int32_t LMFLayoutParaStateSize = 16;  // four 4-byte integers

}  // namespace lectara
