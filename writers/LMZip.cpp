// The ZIP writer: raw deflate and the CRC through zlib, records written
// little-endian as the format lays them out.
#include "writers/LMZip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/SysUtils.DateTime.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace lectara {

namespace {

// Builds a ZIP archive front to back on a stream: each entry is deflated in memory first, then
// written as local header, name and data, and Close ends the archive with the central directory.
// Content arrives whole through Add or piecemeal through OpenEntry, whose stream feeds a deflater
// of its own until CloseEntry. Both ways meet in WriteEntry, which also keeps the record Close
// needs. An exception on either way goes to Fail, and once Failed is set no further entry is taken
// and Close gives up the archive.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

void WriteAll(TStream& Stream, const void* Data, size_t Size) {
  if (Size) Stream.WriteBuffer(Data, static_cast<int64_t>(Size));
}

}  // namespace

// A deflate stream at zlib's default level without the zlib header and trailer.
class TLMZipDeflater {
 public:
  TLMZipDeflater() {
    // The negative window size asks zlib for raw deflate with a 32 KB window, which is what a ZIP
    // entry holds; a positive one would add the zlib header and trailer.
    if (deflateInit2(&FZ, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw EOutOfMemory("Out of memory");
  }
  // A copy would share zlib's allocated state and both destructors would free it.
  TLMZipDeflater(const TLMZipDeflater&) = delete;
  TLMZipDeflater& operator=(const TLMZipDeflater&) = delete;
  ~TLMZipDeflater() { deflateEnd(&FZ); }
  // Ready for a new stream, keeping zlib's state allocated (a fresh state per entry would
  // cost a quarter of a megabyte each time).
  void Reset() { deflateReset(&FZ); }
  // Feeds Size bytes (Finish: the last ones) and hands every full or final output chunk to Out.
  template <typename F>
  void Feed(const void* Data, uint32_t Size, bool Finish, F&& Out) {
    FZ.next_in = static_cast<Bytef*>(const_cast<void*>(Data));
    FZ.avail_in = Size;
    const int flush = Finish ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
      FZ.next_out = FBuffer;
      FZ.avail_out = sizeof FBuffer;
      const int rc = deflate(&FZ, flush);
      if (rc == Z_STREAM_ERROR) throw EOutOfMemory("Out of memory");
      const size_t produced = sizeof FBuffer - FZ.avail_out;
      if (produced) Out(FBuffer, produced);
      // Without Finish, a full output buffer may mean more is pending, so the loop ends when the
      // input is used up and the last call left room. With Finish, zlib must report the stream's
      // end, however many 16384-byte chunks that takes.
      if (Finish ? rc == Z_STREAM_END : (FZ.avail_in == 0 && FZ.avail_out != 0)) break;
    }
  }

 private:
  z_stream FZ{};
  uint8_t FBuffer[16384];
};

uint32_t ZipCRC32(const void* Data, uint32_t Length, uint32_t Crc) {
  // zlib's CRC-32 is the format's (the same polynomial and conditioning), several bytes a step.
  return static_cast<uint32_t>(crc32(Crc, static_cast<const Bytef*>(Data), Length));
}

// The open entry: counts and checks the content and feeds it to the deflater, keeping only
// the deflated bytes until the entry is closed.
class TLMZipEntryStream : public TStream {
 public:
  TLMZipEntryStream(TLMZipPacker& Owner, TLMAnsiString Name)
      : FOwner(Owner), FName(std::move(Name)) {}
  int32_t Read(void*, int32_t) override { return 0; }
  using TStream::Read;
  int32_t Write(const void* Buffer, int32_t Count) override {
    if (Count <= 0) return 0;
    try {
      if (FSize + uint64_t(Count) > TLMZipPacker::MaxOffsetOrSize)
        throw EWriteError("Stream write error");
      FSize += uint64_t(Count);
      const auto* bytes = static_cast<const uint8_t*>(Buffer);
      FHeld.insert(FHeld.end(), bytes, bytes + Count);
      // The held bytes go to the deflater together: 60000 held plus a write of 10000 makes 70000,
      // past 65536, so all 70000 are fed and the buffer is emptied.
      if (FHeld.size() >= HeldForDeflate) FeedHeld();
    } catch (...) {
      FOwner.Fail();
      throw;
    }
    return Count;
  }
  using TStream::Write;
  // Content can be appended but not revisited, so the current position and the end are both FSize;
  // a zero offset from either just asks for that number.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    if (Offset == 0 && Origin != TSeekOrigin::soBeginning) return int64_t(FSize);
    throw EStreamError("Stream seek not supported");
  }
  using TStream::Seek;
  int64_t GetSize() override { return int64_t(FSize); }

  // The held rest must go in before the final call, which has no input and makes zlib flush and
  // close the stream. An entry without content still gets a valid, empty deflate stream this way.
  void Finish() {
    FeedHeld();
    FDeflater.Feed(nullptr, 0, true, [this](const uint8_t* p, size_t n) { Emit(p, n); });
  }
  // Writers hand over a few bytes at a time: deflating each piece on its own costs more than
  // the compression itself, so the entry collects about 64 KB first.
  static constexpr size_t HeldForDeflate = 64 * 1024;
  void FeedHeld() {
    if (FHeld.empty()) return;
    const auto n = uint32_t(FHeld.size());
    FCrc = ZipCRC32(FHeld.data(), n, FCrc);
    FDeflater.Feed(FHeld.data(), n, false, [this](const uint8_t* p, size_t k) { Emit(p, k); });
    FHeld.clear();
  }
  // Output is kept in pieces reserved at full size, so a growing entry never copies what it
  // already holds. The total is checked here as well as in Write because content that doesn't
  // compress comes out slightly longer than it went in.
  void Emit(const uint8_t* p, size_t n) {
    FCompressed += n;
    if (FCompressed > TLMZipPacker::MaxOffsetOrSize) throw EWriteError("Stream write error");
    while (n) {
      if (FKept.empty() || FKept.back().size() == KeptPiece) {
        FKept.emplace_back();
        FKept.back().reserve(KeptPiece);
      }
      const size_t take = std::min(n, KeptPiece - FKept.back().size());
      FKept.back().insert(FKept.back().end(), p, p + take);
      p += take;
      n -= take;
    }
  }

  TLMZipPacker& FOwner;
  TLMAnsiString FName;
  TLMZipDeflater FDeflater;
  uint32_t FCrc = 0;
  uint64_t FSize = 0, FCompressed = 0;
  static constexpr size_t KeptPiece = 256 * 1024;
  std::vector<std::vector<uint8_t>> FKept;
  std::vector<uint8_t> FHeld;  // written, not yet deflated
};

TLMZipPacker::TLMZipPacker() = default;

// An entry still open is dropped unwritten, and no central directory is added: finishing the
// archive takes a call to Close.
TLMZipPacker::~TLMZipPacker() {
  FOpenEntry.reset();
  FOwnFile.reset();
}

bool TLMZipPacker::CreateZipFile(const std::wstring& FileName) {
  try {
    FOwnFile = std::make_unique<TFileStream>(FileName, fmCreate);
    FZipStream = FOwnFile.get();
    FZipFileName = FileName;
    return true;
  } catch (...) {
    FZipStream = nullptr;
    return false;
  }
}

// The stream stays the caller's: FOwnFile remains empty, so ReleaseFile neither closes nor deletes
// anything for it.
void TLMZipPacker::CreateZipInStream(TStream& Stream) { FZipStream = &Stream; }

std::vector<uint8_t> TLMZipPacker::Deflate(const void* Content, uint32_t Size) {
  std::vector<uint8_t> out;
  if (!FDeflater) FDeflater = std::make_unique<TLMZipDeflater>();
  TLMZipDeflater& deflater = *FDeflater;
  deflater.Reset();
  deflater.Feed(Content, Size, true,
                [&](const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); });
  return out;
}

bool TLMZipPacker::CheckNewEntry(const TLMAnsiString& FileName) const {
  // An open entry already counts, since it takes its place in the directory only on closing, and
  // entries added meanwhile must not use that place up.
  return FileName.size() <= MaxNameLength &&
         FFileNames.size() + (FOpenEntry ? 1 : 0) < MaxEntries;
}

std::array<uint8_t, 30> TLMZipPacker::LocalHeader(const TLMAnsiString& FileName, uint32_t DosTime,
                                                  uint32_t Crc, uint32_t Compressed,
                                                  uint32_t Size) const {
  std::array<uint8_t, 30> h{};
  // Stored low byte first, this gives 50 4B 03 04, the format's local header signature.
  Put32(&h[0], 0x04034B50);
  Put16(&h[4], 20);
  Put16(&h[8], 8);
  // The time goes into bytes 10 and 11 and the date into 12 and 13, as the low and high halves of
  // one DOS value.
  Put32(&h[10], DosTime);
  Put32(&h[14], Crc);
  Put32(&h[18], Compressed);
  Put32(&h[22], Size);
  Put16(&h[26], uint32_t(FileName.size()));
  return h;
}

void TLMZipPacker::AddCentralRecord(const std::array<uint8_t, 30>& Local,
                                    const TLMAnsiString& FileName, uint64_t Offset) {
  std::array<uint8_t, 46> r{};
  Put32(&r[0], 0x02014B50);
  Put16(&r[4], 20);
  // The 24 bytes from version to name length have the same order in both records, two bytes
  // further on in the central one; the extra-field length follows, and the fields left at zero are
  // unused.
  std::memcpy(&r[6], &Local[4], 24);
  std::memcpy(&r[30], &Local[28], 2);
  Put32(&r[42], uint32_t(Offset));
  FCentralDirectory.push_back(r);
  FFileNames.push_back(FileName);
}

void TLMZipPacker::WriteEntry(const TDeflatedEntry& Entry) {
  // Offsets are the stream's own positions, so they count whatever stood in the stream before the
  // archive.
  const int64_t offset = FZipStream->GetPosition();
  uint64_t compressed = 0;
  for (const std::vector<uint8_t>& piece : Entry.Deflated) compressed += piece.size();
  if (offset < 0 || uint64_t(offset) > MaxOffsetOrSize || compressed > MaxOffsetOrSize)
    throw EWriteError("Stream write error");
  const auto header =
      LocalHeader(Entry.Name, Entry.DosTime, Entry.Crc, uint32_t(compressed), Entry.Size);
  WriteAll(*FZipStream, header.data(), header.size());
  WriteAll(*FZipStream, Entry.Name.data(), Entry.Name.size());
  for (const std::vector<uint8_t>& piece : Entry.Deflated)
    WriteAll(*FZipStream, piece.data(), piece.size());
  // Recorded last, so an entry whose writing throws gets no directory record.
  AddCentralRecord(header, Entry.Name, uint64_t(offset));
}

// May be called while an entry is open: it uses the packer's own deflater and the open entry has
// written nothing to the archive yet.
bool TLMZipPacker::Add(const TLMAnsiString& FileName, const void* Content, uint32_t Size) {
  if (Failed || !FZipStream) return false;
  try {
    if (!CheckNewEntry(FileName) || Size > MaxOffsetOrSize) throw ERangeError("Range check error");
    TDeflatedEntry entry{FileName, {}, ZipCRC32(Content, Size), Size, DateTimeToFileDate(Now())};
    entry.Deflated.push_back(Deflate(Content, Size));
    WriteEntry(entry);
    return true;
  } catch (...) {
    Fail();
    return false;
  }
}

// The packer owns the returned stream, which is gone after CloseEntry, Close or the packer's
// destruction. One entry can be open at a time; a second request gets nullptr without failing the
// archive.
TStream* TLMZipPacker::OpenEntry(const TLMAnsiString& FileName) {
  if (Failed || !FZipStream || FOpenEntry) return nullptr;
  try {
    if (!CheckNewEntry(FileName)) throw ERangeError("Range check error");
    FOpenEntry = std::make_unique<TLMZipEntryStream>(*this, FileName);
    return FOpenEntry.get();
  } catch (...) {
    Fail();
    return nullptr;
  }
}

bool TLMZipPacker::CloseEntry() {
  if (!FOpenEntry) return false;
  // Moved to a local so that the entry is freed on every way out and another can be opened even
  // after an error.
  std::unique_ptr<TLMZipEntryStream> entry = std::move(FOpenEntry);
  if (Failed) return false;
  try {
    entry->Finish();
    // Added now, as a part written whole into memory would be: the pictures its writer stored
    // meanwhile went into the archive before it.
    WriteEntry({entry->FName, std::move(entry->FKept), entry->FCrc, uint32_t(entry->FSize),
                DateTimeToFileDate(Now())});
    return true;
  } catch (...) {
    Fail();
    return false;
  }
}

void TLMZipPacker::ReleaseFile(bool Delete) {
  if (!FOwnFile) return;
  // The file is closed before the deletion, as Windows would not delete it while this handle is
  // open.
  FOwnFile.reset();
  FZipStream = nullptr;
  if (Delete) ::DeleteFileW(FZipFileName.c_str());
}

bool TLMZipPacker::Close() {
  if (!FZipStream) return false;
  if (FOpenEntry) CloseEntry();
  if (Failed) {
    ReleaseFile(true);
    return false;
  }
  try {
    const int64_t start = FZipStream->GetPosition();
    for (size_t i = 0; i < FCentralDirectory.size(); ++i) {
      WriteAll(*FZipStream, FCentralDirectory[i].data(), 46);
      WriteAll(*FZipStream, FFileNames[i].data(), FFileNames[i].size());
    }
    const int64_t end = FZipStream->GetPosition();
    // Since the directory starts before its end, checking the end covers the start and the length
    // too.
    if (start < 0 || uint64_t(end) > MaxOffsetOrSize) throw EWriteError("Stream write error");
    uint8_t e[22] = {};
    Put32(&e[0], 0x06054B50);
    Put16(&e[8], uint32_t(FCentralDirectory.size()));
    Put16(&e[10], uint32_t(FCentralDirectory.size()));
    // With one entry "a.txt" of 7 deflated bytes in an empty stream, the directory starts at 30 +
    // 5 + 7 = 42 and ends at 42 + 46 + 5 = 93, so 51 is stored here and 42 next.
    Put32(&e[12], uint32_t(end - start));
    Put32(&e[16], uint32_t(start));
    WriteAll(*FZipStream, e, sizeof e);
  } catch (...) {
    Fail();
    ReleaseFile(true);
    return false;
  }
  ReleaseFile(false);
  return true;
}

}  // namespace lectara
