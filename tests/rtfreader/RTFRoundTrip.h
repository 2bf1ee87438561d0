// A viewer's document saved as RTF or LMF into a string, and RTF read from one: the steps of
// the round trips through our RTF writer and reader.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "viewer/ViewerTestHelpers.h"

namespace lectara::test {

inline std::string SavedRTF(TViewerFixture& F) {
  TMemoryStream s;
  EXPECT_TRUE(F.V().SaveRTFToStream(s, false));
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

inline std::string SavedLMF(TViewerFixture& F) {
  TMemoryStream s;
  EXPECT_TRUE(F.V().SaveLMFToStream(s, false));
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

inline TLMRTFErrorCode ReadRTF(TViewerFixture& F, const std::string& Rtf) {
  TPointerStream in(Rtf.data(), static_cast<int64_t>(Rtf.size()));
  return F.Data().LoadRTFFromStream(in);
}

}  // namespace lectara::test
