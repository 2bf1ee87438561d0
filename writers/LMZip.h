// The engine's own ZIP writer for DocX packages: deflated entries one after another, a
// central directory and the end record; no ZIP64, comments, extra fields or encryption.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LMTypes.h"
#include "platform/Classes.h"

namespace lectara {

// The CRC-32 of the ZIP format over Length bytes, continuing from Crc (0 for a new one).
uint32_t ZipCRC32(const void* Data, uint32_t Length, uint32_t Crc = 0);

class TLMZipEntryStream;
class TLMZipDeflater;

// Create, then CreateZipFile or CreateZipInStream, then Add or OpenEntry/CloseEntry for each
// entry, then Close once. The first entry that fails marks the packer failed: every later
// entry and Close answer False, and Close deletes a file the packer created.
class TLMZipPacker {
 public:
  // Limits of the format without ZIP64: readers take the all-ones values as ZIP64 markers.
  static constexpr uint32_t MaxEntries = 65534;
  static constexpr uint64_t MaxOffsetOrSize = 0xFFFFFFFEu;
  static constexpr size_t MaxNameLength = 65535;

  TLMZipPacker();
  TLMZipPacker(const TLMZipPacker&) = delete;
  TLMZipPacker& operator=(const TLMZipPacker&) = delete;
  ~TLMZipPacker();

  // Creates (or truncates) the file and writes into it; False when it cannot be made.
  bool CreateZipFile(const std::wstring& FileName);
  // Writes into the caller's stream at its position; the packer never frees it.
  void CreateZipInStream(TStream& Stream);
  // Appends one entry of Size bytes (also while an entry is open: it goes before that one).
  bool Add(const TLMAnsiString& FileName, const void* Content, uint32_t Size);
  // Opens an entry whose content is deflated as it is written to the answered stream (owned
  // by the packer, valid until CloseEntry), so that only its deflated bytes are held; nullptr
  // when failed or an entry is open already.
  TStream* OpenEntry(const TLMAnsiString& FileName);
  // Adds the open entry as Add would add its whole content at this moment.
  bool CloseEntry();
  // Writes the central directory and the end record (closing an open entry first).
  bool Close();
  bool IsFailed() const { return Failed; }
  int32_t EntryCount() const { return static_cast<int32_t>(FFileNames.size()); }

 private:
  friend class TLMZipEntryStream;
  struct TDeflatedEntry {
    TLMAnsiString Name;
    // The deflated bytes, in pieces: a long part's never need one block of memory of their own.
    std::vector<std::vector<uint8_t>> Deflated;
    uint32_t Crc, Size;
    uint32_t DosTime;
  };
  std::vector<uint8_t> Deflate(const void* Content, uint32_t Size);
  // Writes one complete entry whose content is already deflated.
  void WriteEntry(const TDeflatedEntry& Entry);
  bool CheckNewEntry(const TLMAnsiString& FileName) const;
  std::array<uint8_t, 30> LocalHeader(const TLMAnsiString& FileName, uint32_t DosTime,
                                      uint32_t Crc, uint32_t Compressed, uint32_t Size) const;
  void AddCentralRecord(const std::array<uint8_t, 30>& Local, const TLMAnsiString& FileName,
                        uint64_t Offset);
  void Fail() { Failed = true; }
  // Frees the packer's own file stream, deleting the file when Delete.
  void ReleaseFile(bool Delete);

  TStream* FZipStream = nullptr;
  std::unique_ptr<TFileStream> FOwnFile;
  bool Failed = false;
  std::vector<std::array<uint8_t, 46>> FCentralDirectory;
  std::vector<TLMAnsiString> FFileNames;
  std::wstring FZipFileName;
  std::unique_ptr<TLMZipEntryStream> FOpenEntry;
  std::unique_ptr<TLMZipDeflater> FDeflater;  // reused by every added entry
};

}  // namespace lectara
