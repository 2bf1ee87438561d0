// The layout record of a document in LMF: margins, text widths and direction, and the state of
// paragraphs cut at the document's edges when a part of a document is saved.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Classes.h"
#include "styles/LMStyle.h"

namespace lectara {

// Binary form (integers 4 bytes, little-endian): [total size], kind (0 full, 1 page information
// only), size of the rest, for kind 0 the six lengths and the bidi byte (25 bytes), then, when
// either aborted flag is set, FirstParaAborted, LastParaAborted, FirstMarkerListNo and
// FirstMarkerLevel (16 bytes). The text form is the record without the total size, as hex.
class TLMLayoutInfo {
 public:
  // Set by every successful load.
  bool Loaded = false;
  // In the style sheet's units.
  int32_t LeftMargin = 0;
  int32_t RightMargin = 0;
  int32_t TopMargin = 0;
  int32_t BottomMargin = 0;
  int32_t MinTextWidth = 0;
  int32_t MaxTextWidth = 0;
  TLMBiDiMode BiDiMode = lmbdUnspecified;
  // Non-zero: the last paragraph goes on after the saved part; the first continues one before it.
  int32_t LastParaAborted = 0;
  int32_t FirstParaAborted = 0;
  // List style and level of the marker of the paragraph that the first paragraph continues.
  int32_t FirstMarkerListNo = -1;
  int32_t FirstMarkerLevel = 0;

  friend bool operator==(const TLMLayoutInfo&, const TLMLayoutInfo&) = default;

  // IncludeSize writes the total size first (the length of a binary block); OnlyPageInfo
  // writes kind 1 without margins.
  void SaveToStream(TStream& stream, bool includeSize, bool onlyPageInfo) const;
  // One hex line and CR LF.
  void SaveTextToStream(TStream& stream, bool onlyPageInfo) const;
  // Reads the binary form from the stream's position. A record shorter than its size fields
  // say, a size that is negative or runs past the data, a full record of fewer than 25 bytes
  // or a bidi byte outside its values raises ELumetraError "Invalid LMF format" with the record
  // unchanged; a read that succeeds leaves the stream after the record.
  void LoadFromStream(TStream& stream, bool includeSize);
  // The hex line of the text form: the record is read from the bytes that decode (the pairs
  // before the first bad one; none for an odd length), with the errors of LoadFromStream.
  void LoadText(std::string_view s);
  // The bytes of a binary block (after its length field).
  void LoadBinary(std::string_view s);

 private:
  // Reads kind, size and the rest from Data, which holds at least the whole record.
  void LoadRecord(std::string_view data);
};

}  // namespace lectara
