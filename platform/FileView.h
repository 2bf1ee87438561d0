// A file's bytes mapped read-only into memory, for readers that take a whole file at once.
#pragma once

#include <cstdint>
#include <string>

namespace lectara {

// The pages of a mapped file come from the system's file cache as they are touched, so a large
// file is neither copied nor given fresh memory (each fresh page costs a fault, which under
// Wine makes reading 10 MB into the heap take several times longer than mapping it). Only
// files on local fixed disks are mapped: a read error on a network or removable drive would
// fault in the reader instead of failing a read. Writing is denied to others while the view
// lives, so that the file cannot shrink under its reader.
class TFileView {
 public:
  // Data() is nullptr when the file is not mapped (it cannot be opened with writing denied,
  // it is empty, it lies on another kind of drive, or the mapping fails): the caller reads it
  // instead. Never raises.
  explicit TFileView(const std::wstring& fileName);
  TFileView(const TFileView&) = delete;
  TFileView& operator=(const TFileView&) = delete;
  ~TFileView();
  const void* Data() const { return FData; }
  int64_t Size() const { return FSize; }

 private:
  void* FFile = nullptr;
  void* FMapping = nullptr;
  void* FData = nullptr;
  int64_t FSize = 0;
};

}  // namespace lectara
