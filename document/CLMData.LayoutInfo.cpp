// The layout record of LMF in its binary and hexadecimal forms.
#include "document/CLMData.LayoutInfo.h"

#include <cstring>
#include <string>

#include "document/LMFFormat.h"
#include "document/LMFMisc.h"
#include "foundation/LMStr.h"

namespace lectara {

namespace {

[[noreturn]] void InvalidFormat() { RaiseLMError(TLMMessage::InvalidLMF); }

void PutInt(std::string& out, int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// Takes a 4-byte integer off the front of Data; Invalid LMF format when it is shorter.
int32_t TakeInt(std::string_view& data) {
  if (data.size() < 4) InvalidFormat();
  int32_t v = 0;
  std::memcpy(&v, data.data(), 4);
  data.remove_prefix(4);
  return v;
}

// Reads a 4-byte integer from the stream; Invalid LMF format when fewer bytes are left.
int32_t ReadInt(TStream& stream) {
  int32_t v = 0;
  if (stream.Read(&v, 4) != 4) InvalidFormat();
  return v;
}

// Count more bytes of the stream appended to Out; the count is checked against what is left
// before anything is allocated.
void ReadBytes(TStream& stream, int64_t count, std::string& out) {
  if (count < 0 || count > stream.GetSize() - stream.GetPosition()) InvalidFormat();
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(count));
  if (count > 0) stream.ReadBuffer(out.data() + at, count);
}

}  // namespace

void TLMLayoutInfo::SaveToStream(TStream& stream, bool includeSize, bool onlyPageInfo) const {
  const bool aborted = LastParaAborted != 0 || FirstParaAborted != 0;
  const int32_t size =
      (onlyPageInfo ? 0 : LMFLayoutMarginsSize) + (aborted ? LMFLayoutParaStateSize : 0);
  std::string out;
  if (includeSize) PutInt(out, 8 + size);
  PutInt(out, onlyPageInfo ? LMFLayoutPageInfo : LMFLayoutFull);
  PutInt(out, size);
  if (!onlyPageInfo) {
    for (const int32_t v :
         {LeftMargin, RightMargin, TopMargin, BottomMargin, MinTextWidth, MaxTextWidth})
      PutInt(out, v);
    out += static_cast<char>(BiDiMode);
  }
  if (aborted)
    for (const int32_t v : {FirstParaAborted, LastParaAborted, FirstMarkerListNo, FirstMarkerLevel})
      PutInt(out, v);
  WriteLMFText(stream, out);
}

void TLMLayoutInfo::SaveTextToStream(TStream& stream, bool onlyPageInfo) const {
  TLMMemoryStream memory;
  SaveToStream(memory, false, onlyPageInfo);
  WriteLMFLine(stream, MemoryStreamToHex(memory));
}

void TLMLayoutInfo::LoadFromStream(TStream& stream, bool includeSize) {
  std::string record;
  if (includeSize) {
    // The total size bounds the record; what it holds beyond the record is skipped.
    ReadBytes(stream, ReadInt(stream), record);
  } else {
    ReadBytes(stream, 8, record);
    std::string_view header = record;
    TakeInt(header);
    ReadBytes(stream, TakeInt(header), record);
  }
  LoadRecord(record);
}

void TLMLayoutInfo::LoadText(std::string_view s) { LoadRecord(HexToBytes(s)); }

void TLMLayoutInfo::LoadBinary(std::string_view s) { LoadRecord(s); }

void TLMLayoutInfo::LoadRecord(std::string_view data) {
  const int32_t kind = TakeInt(data);
  const int32_t size = TakeInt(data);
  if (size < 0 || static_cast<size_t>(size) > data.size()) InvalidFormat();
  data = data.substr(0, static_cast<size_t>(size));
  TLMLayoutInfo read = *this;
  if (kind == LMFLayoutFull) {
    if (size < LMFLayoutMarginsSize) InvalidFormat();
    for (int32_t* v : {&read.LeftMargin, &read.RightMargin, &read.TopMargin, &read.BottomMargin,
                       &read.MinTextWidth, &read.MaxTextWidth})
      *v = TakeInt(data);
    const auto bidi = static_cast<uint8_t>(data.front());
    if (bidi > lmbdRightToLeft) InvalidFormat();
    read.BiDiMode = static_cast<TLMBiDiMode>(bidi);
    data.remove_prefix(1);
  }
  if (data.size() >= static_cast<size_t>(LMFLayoutParaStateSize))
    for (int32_t* v : {&read.FirstParaAborted, &read.LastParaAborted, &read.FirstMarkerListNo,
                       &read.FirstMarkerLevel})
      *v = TakeInt(data);
  read.Loaded = true;
  *this = read;
}

}  // namespace lectara
