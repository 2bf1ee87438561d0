// Items whose record lines can be long (a table's body) read them where the LMF reader holds
// them instead of from a copy of each line.
#pragma once

#include <cstdint>
#include <string_view>

#include "document/LMItem.h"

namespace lectara {

// The LMF reader hands an item that implements this its record's last line as a view into
// its own window (valid during the call); the item answers as ReadLMFLine answers.
class ILMFLineViewReader {
 public:
  virtual bool ReadLMFLineView(std::string_view s, TPersistent* LMData, int32_t& ReadType,
                               int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                               TLMFReadMode& ReadMode, TLMFReadState& ReadState,
                               bool UTF8Strings, bool& AssociatedTextStyleNameUsed) = 0;

 protected:
  ~ILMFLineViewReader() = default;
};

}  // namespace lectara
