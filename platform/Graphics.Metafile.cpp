// The platform's metafile: enhanced metafiles and placeable Windows metafiles through GDI, and
// the canvas that records one.
#include "platform/Graphics.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Forms.h"
#include "platform/Graphics.Shared.h"
#include "platform/SysUtils.h"

namespace lectara {

using namespace graphics_detail;

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;
constexpr int kHundredthMMPerInch = 2540;

int ScreenPixelsPerInch() { return Screen.GetPixelsPerInch(); }

// Calls Record(position, length in bytes, function) for each record of a Windows metafile
// (sizes in 16-bit words) up to its end record; throws EInvalidGraphic unless every record lies
// within the data and the end record is there.
template <class TRecord>
void ForEachWmfRecord(const uint8_t* data, size_t size, TRecord&& Record) {
  if (size < 18) InvalidGraphic();
  const uint32_t headerWords = LE16(data + 2);
  if (headerWords != 9) InvalidGraphic();
  size_t pos = 18;
  while (true) {
    if (size - pos < 6) InvalidGraphic();
    const uint64_t length = static_cast<uint64_t>(LE32(data + pos)) * 2;
    const uint32_t function = LE16(data + pos + 4);
    if (length < 6 || length > size - pos) InvalidGraphic();
    Record(pos, static_cast<size_t>(length), function);
    pos += static_cast<size_t>(length);
    if (function == 0) return;  // end of the metafile
  }
}

// A Windows metafile written from an enhanced one carries that one whole, in pieces, in
// comment records. Wine's SetWinMetaFileBits leaves a metafile object behind each time it
// rebuilds from them, so they are taken out here: Emf is the carried metafile when its pieces
// are there and agree (else empty), Records the metafile without the comments.
struct TWmfParts {
  std::vector<uint8_t> Emf;
  std::vector<uint8_t> Records;
};

TWmfParts SplitEmbeddedEmf(const uint8_t* data, size_t size) {
  constexpr uint32_t kEscape = 0x0626, kComment = 0x000F, kIdentifier = 0x43464D57;  // "WMFC"
  // After the record's size, function, escape and byte count: identifier, type, version,
  // checksum, flags, piece count, this piece's size, bytes remaining, whole size.
  constexpr size_t kPieceHeader = 10 + 34;
  TWmfParts parts;
  bool consistent = true, any = false;
  uint64_t whole = 0;
  // The header's words are summed before its records are walked: it must be there whole.
  if (size < 18) InvalidGraphic();
  uint32_t sum = 0;  // of the 16-bit words, which the pieces' checksum makes 0
  for (size_t i = 0; i < 18; i += 2) sum += LE16(data + i);
  ForEachWmfRecord(data, size, [&](size_t pos, size_t length, uint32_t function) {
    const uint8_t* r = data + pos;
    for (size_t i = 0; i < length; i += 2) sum += LE16(r + i);
    const bool piece = function == kEscape && length >= kPieceHeader && LE16(r + 6) == kComment &&
                       LE32(r + 10) == kIdentifier;
    if (!piece) {
      parts.Records.insert(parts.Records.end(), r, r + length);
      return;
    }
    const uint32_t count = LE16(r + 8), current = LE32(r + 32), remaining = LE32(r + 36);
    const uint32_t total = LE32(r + 40);
    if (!any) whole = total;
    any = true;
    consistent = consistent && total == whole && count == 34 + uint64_t{current} &&
                 count <= length - 10 && parts.Emf.size() + current + remaining == whole;
    if (consistent) parts.Emf.insert(parts.Emf.end(), r + kPieceHeader, r + kPieceHeader + current);
  });
  // Pieces that do not make up a whole are a damaged file: what the system would do with
  // them is unknown, and playing the records instead trusts records nobody checked.
  if (any && (!consistent || parts.Emf.size() != whole || (sum & 0xFFFF) != 0)) InvalidGraphic();
  std::vector<uint8_t> header(data, data + 18);
  PutLE32(header, 6, static_cast<uint32_t>((header.size() + parts.Records.size()) / 2));
  parts.Records.insert(parts.Records.begin(), header.begin(), header.end());
  return parts;
}

// The records of an enhanced metafile held by GDI, checked as loading checks a file's.
bool IsPlayableHandle(HENHMETAFILE handle) {
  const UINT size = ::GetEnhMetaFileBits(handle, 0, nullptr);
  if (size == 0 || size > kMaxPicturePixelBytes) return false;
  std::vector<uint8_t> bits(size);
  if (::GetEnhMetaFileBits(handle, size, bits.data()) != size) return false;
  return IsPlayableEnhMetafileBits(bits.data(), bits.size());
}

// An enhanced metafile from the bytes of one, when they pass the checks of loading; else none.
TEnhMetaFileHandle EnhMetafileFromBits(const uint8_t* data, size_t size) {
  if (size < 88 || ImageFormatFromBytes(data, size) != TPictureFileFormat::pffEMF) return {};
  size_t total = LE32(data + 48);  // nBytes of the header
  if (total > size || total < 88) return {};
  const std::vector<uint8_t> mended = MendObjectSlots(data, total);
  if (!mended.empty()) {
    data = mended.data();
    total = mended.size();
  }
  if (!IsPlayableEnhMetafileBits(data, total)) return {};
  return TEnhMetaFileHandle(::SetEnhMetaFileBits(static_cast<UINT>(total), data));
}

}  // namespace

namespace graphics_detail {

TEnhMetaFileHandle EnhMetafileFromWmfRecords(const uint8_t* data, size_t size, int mmWidth,
                                             int mmHeight) {
  const TWmfParts parts = SplitEmbeddedEmf(data, size);
  // What the system's conversion gives back for a file that carries its enhanced metafile is
  // that metafile.
  TEnhMetaFileHandle handle = EnhMetafileFromBits(parts.Emf.data(), parts.Emf.size());
  if (!handle) {
    METAFILEPICT pict{MM_ANISOTROPIC, mmWidth, mmHeight, nullptr};
    handle.Reset(::SetWinMetaFileBits(static_cast<UINT>(parts.Records.size()),
                                      parts.Records.data(), nullptr, &pict));
  }
  if (!handle || !IsPlayableHandle(handle.Get())) return {};
  return handle;
}

}  // namespace graphics_detail

namespace {

// Plays one record unless it would take the device beyond its bounds; then stops the playing.
int CALLBACK PlayBoundedRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int objects,
                               LPARAM data) {
  if (!RecordFitsDevice(dc, *record)) {
    *reinterpret_cast<bool*>(data) = true;
    return 0;
  }
  ::PlayEnhMetaFileRecord(dc, table, record, static_cast<UINT>(objects));
  return 1;
}

}  // namespace

TClass TMetafile::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TMetafile, TGraphic>("TMetafile");
  return &meta;
}

TMetafile::TMetafile() { FTransparent = true; }

TMetafile::~TMetafile() = default;

int TMetafile::GetWidth() const {
  return ::MulDiv(FMMWidth, ScreenPixelsPerInch(), kHundredthMMPerInch);
}

int TMetafile::GetHeight() const {
  return ::MulDiv(FMMHeight, ScreenPixelsPerInch(), kHundredthMMPerInch);
}

void TMetafile::SetSize(int width, int height) {
  const int ppi = ScreenPixelsPerInch();
  const int mmWidth = ::MulDiv(std::max(width, 0), kHundredthMMPerInch, ppi);
  const int mmHeight = ::MulDiv(std::max(height, 0), kHundredthMMPerInch, ppi);
  if (mmWidth == FMMWidth && mmHeight == FMMHeight) return;
  FMMWidth = mmWidth;
  FMMHeight = mmHeight;
  Changed();
}

void TMetafile::SetMMWidth(int value) {
  if (value == FMMWidth) return;
  FMMWidth = std::max(value, 0);
  Changed();
}

void TMetafile::SetMMHeight(int value) {
  if (value == FMMHeight) return;
  FMMHeight = std::max(value, 0);
  Changed();
}

void TMetafile::SetInch(int value) {
  if (value == FInch) return;
  FInch = std::clamp(value, 0, 0xFFFF);
  Changed();
}

void TMetafile::SetEnhanced(bool value) {
  if (value == FEnhanced) return;
  FEnhanced = value;
  Changed();
}

void TMetafile::SetHandle(HENHMETAFILE value) {
  if (value == FHandle.Get()) return;
  ENHMETAHEADER header{};
  if (value && !::GetEnhMetaFileHeader(value, sizeof(header), &header))
    throw EInvalidGraphic("Invalid metafile handle");
  FHandle.Reset(value);
  if (value) {
    FMMWidth = std::max<int>(header.rclFrame.right - header.rclFrame.left, 0);
    FMMHeight = std::max<int>(header.rclFrame.bottom - header.rclFrame.top, 0);
  } else {
    FMMWidth = FMMHeight = 0;
  }
  Changed();
}

HENHMETAFILE TMetafile::ReleaseHandle() { return FHandle.Release(); }

void TMetafile::Assign(const TPersistent* source) {
  if (source == this) return;
  if (!source) {
    FHandle.Reset();
    FMMWidth = FMMHeight = FInch = 0;
    FEnhanced = true;
    Changed();
    return;
  }
  const auto* from = dynamic_cast<const TMetafile*>(source);
  if (!from) {
    TGraphic::Assign(source);
    return;
  }
  TEnhMetaFileHandle copy;
  if (from->FHandle) {
    copy.Reset(::CopyEnhMetaFileW(from->FHandle.Get(), nullptr));
    if (!copy) throw EOutOfMemory("Out of system resources");
  }
  FHandle = std::move(copy);
  FMMWidth = from->FMMWidth;
  FMMHeight = from->FMMHeight;
  FInch = from->FInch;
  FEnhanced = from->FEnhanced;
  Changed();
}

void TMetafile::LoadFromStream(TStream& stream) {
  const std::vector<uint8_t> bytes = ReadRemaining(stream);
  if (bytes.size() >= 4 && LE32(bytes.data()) == kPlaceableKey)
    LoadWMF(bytes.data(), bytes.size());
  else
    LoadEMF(bytes.data(), bytes.size());
}

void TMetafile::LoadEMF(const uint8_t* data, size_t size) {
  TEnhMetaFileHandle handle = EnhMetafileFromBits(data, size);
  if (!handle) InvalidGraphic();
  ENHMETAHEADER header{};
  ::GetEnhMetaFileHeader(handle.Get(), sizeof(header), &header);
  FHandle = std::move(handle);
  FMMWidth = std::max<int>(header.rclFrame.right - header.rclFrame.left, 0);
  FMMHeight = std::max<int>(header.rclFrame.bottom - header.rclFrame.top, 0);
  FInch = 0;
  FEnhanced = true;
  Changed();
}

void TMetafile::LoadWMF(const uint8_t* data, size_t size) {
  if (size < kPlaceableHeaderSize) InvalidGraphic();
  // The header's checksum is the XOR of its first ten 16-bit words.
  uint32_t sum = 0;
  for (size_t i = 0; i < 20; i += 2) sum ^= LE16(data + i);
  if (sum != LE16(data + 20)) InvalidGraphic();
  const auto left = static_cast<int16_t>(LE16(data + 6));
  const auto top = static_cast<int16_t>(LE16(data + 8));
  const auto right = static_cast<int16_t>(LE16(data + 10));
  const auto bottom = static_cast<int16_t>(LE16(data + 12));
  const int inch = static_cast<int>(LE16(data + 14));
  // A zero resolution would divide by zero below.
  if (inch == 0) InvalidGraphic();
  const int mmWidth = ::MulDiv(std::abs(right - left), kHundredthMMPerInch, inch);
  const int mmHeight = ::MulDiv(std::abs(bottom - top), kHundredthMMPerInch, inch);
  TEnhMetaFileHandle handle = EnhMetafileFromWmfRecords(data + kPlaceableHeaderSize,
                                                        size - kPlaceableHeaderSize, mmWidth,
                                                        mmHeight);
  if (!handle) InvalidGraphic();
  FHandle = std::move(handle);
  FMMWidth = mmWidth;
  FMMHeight = mmHeight;
  FInch = inch;
  FEnhanced = false;
  Changed();
}

void TMetafile::SaveToStream(TStream& stream) {
  if (!FHandle) return;
  if (FEnhanced) {
    const UINT size = ::GetEnhMetaFileBits(FHandle.Get(), 0, nullptr);
    std::vector<uint8_t> bytes(size);
    if (size == 0 || ::GetEnhMetaFileBits(FHandle.Get(), size, bytes.data()) != size)
      throw EInvalidGraphicOperation("Cannot save the metafile");
    WriteBytes(stream, bytes);
    return;
  }
  TWindowDC screen;
  const UINT size = ::GetWinMetaFileBits(FHandle.Get(), 0, nullptr, MM_ANISOTROPIC, screen.Get());
  std::vector<uint8_t> body(size);
  if (size == 0 ||
      ::GetWinMetaFileBits(FHandle.Get(), size, body.data(), MM_ANISOTROPIC, screen.Get()) != size)
    throw EInvalidGraphicOperation("Cannot save the metafile");
  const int inch = FInch ? FInch : 96;
  std::vector<uint8_t> header(kPlaceableHeaderSize, 0);
  PutLE16(header, 0, kPlaceableKey & 0xFFFF);
  PutLE16(header, 2, kPlaceableKey >> 16);
  PutLE16(header, 10, static_cast<uint32_t>(::MulDiv(FMMWidth, inch, kHundredthMMPerInch)));
  PutLE16(header, 12, static_cast<uint32_t>(::MulDiv(FMMHeight, inch, kHundredthMMPerInch)));
  PutLE16(header, 14, static_cast<uint32_t>(inch));
  uint32_t sum = 0;
  for (size_t i = 0; i < 20; i += 2) sum ^= LE16(header.data() + i);
  PutLE16(header, 20, sum);
  WriteBytes(stream, header);
  WriteBytes(stream, body);
}

void TMetafile::ReadData(TStream& stream) {
  // The length counts its own four bytes.
  const int32_t length = ReadLength(stream, 4);
  if (length <= 4) {
    Assign(nullptr);
    return;
  }
  TMemoryStream body;
  const std::vector<uint8_t> bytes = ReadCounted(stream, length - 4);
  WriteBytes(body, bytes);
  body.SetPosition(0);
  LoadFromStream(body);
}

void TMetafile::WriteData(TStream& stream) {
  TMemoryStream body;
  SaveToStream(body);
  WriteInt32(stream, static_cast<int32_t>(body.GetSize() + 4));
  if (body.GetSize() > 0) stream.WriteBuffer(body.Memory(), body.GetSize());
}

void TMetafile::Changed() {
  FPlayable = -1;
  TGraphic::Changed();
}

bool TMetafile::GetPlayable() const {
  if (!FHandle) return true;
  if (FPlayable < 0) FPlayable = IsPlayableHandle(FHandle.Get()) ? 1 : 0;
  return FPlayable == 1;
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) {
  if (!FHandle) return;
  // The system's player trusts every value of every record: a metafile is played only once
  // its records were found within bounds, and each drawing record only while it stays within
  // the device's.
  if (!GetPlayable()) InvalidGraphic();
  const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  bool refused = false;
  ::EnumEnhMetaFile(canvas.GetHandle(), FHandle.Get(), PlayBoundedRecord, &refused, &r);
  if (refused) {
    FPlayable = 0;
    InvalidGraphic();
  }
}

// ---------------------------------------------------------------------------------------------
// TMetafileCanvas

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, HDC referenceDevice) : FMetafile(metafile) {
  TWindowDC screen;
  HDC reference = referenceDevice ? referenceDevice : screen.Get();
  RECT bounds{0, 0, metafile.GetMMWidth(), metafile.GetMMHeight()};
  const bool sized = bounds.right > 0 && bounds.bottom > 0;
  FRecording = ::CreateEnhMetaFileW(reference, nullptr, sized ? &bounds : nullptr, nullptr);
  if (!FRecording) throw EOutOfMemory("Out of system resources");
  SetHandle(FRecording);
}

TMetafileCanvas::~TMetafileCanvas() {
  SetHandle(nullptr);
  const int mmWidth = FMetafile.GetMMWidth();
  const int mmHeight = FMetafile.GetMMHeight();
  HENHMETAFILE recorded = ::CloseEnhMetaFile(FRecording);
  if (!recorded) return;
  try {
    FMetafile.SetHandle(recorded);
  } catch (...) {
    ::DeleteEnhMetaFile(recorded);
    return;
  }
  // A metafile given a size keeps it; without one the recording's frame gives it.
  if (mmWidth > 0 && mmHeight > 0) {
    FMetafile.FMMWidth = mmWidth;
    FMetafile.FMMHeight = mmHeight;
  }
}

}  // namespace lectara
