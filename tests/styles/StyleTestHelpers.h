// Helpers of the style tests: a fixed screen resolution for one scope, style collections
// through the component stream, and integer lists as vectors.
#pragma once

#include <cstdint>
#include <vector>

#include "common/StreamBytes.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Units.h"
#include "platform/Filer.h"

namespace lectara::test {

// Fixes the screen resolution that style lengths convert with.
class TScreenPpiScope {
 public:
  explicit TScreenPpiScope(int32_t ppi = 96) : FSaved(PixelsPerInchOverride) {
    PixelsPerInchOverride = ppi;
  }
  ~TScreenPpiScope() { PixelsPerInchOverride = FSaved; }
  TScreenPpiScope(const TScreenPpiScope&) = delete;
  TScreenPpiScope& operator=(const TScreenPpiScope&) = delete;

 private:
  int32_t FSaved;
};

// The collection as the component writer writes it.
inline std::vector<uint8_t> WriteCollectionBytes(TCollection& collection) {
  TMemoryStream s;
  TWriter(s).WriteCollection(collection);
  return testing_bytes::Bytes(s);
}

// Reads Bytes into the collection, offering errors to OnError.
inline void ReadCollectionBytes(TCollection& collection, const std::vector<uint8_t>& bytes,
                                const TReaderError& onError = nullptr) {
  TMemoryStream s;
  testing_bytes::Load(s, bytes);
  TReader reader(s);
  reader.OnError = onError;
  reader.ReadCollection(collection);
}

inline std::vector<int32_t> Values(const TLMIntegerList& list) {
  std::vector<int32_t> v;
  for (int i = 0; i < list.Count(); ++i) v.push_back(list.Get(i));
  return v;
}

}  // namespace lectara::test
