// The library's start-up registers the note kinds, so documents holding notes read in the
// plug-in.
#include <gtest/gtest.h>

#include "document/LMItem.h"

namespace lectara {
namespace {

TEST(PluginStartup, TheNoteKindsAreRegistered) {
  for (const int32_t styleNo : {-203, -204, -205, -206, -207})
    EXPECT_NE(CreateItemByStyleNo(styleNo, nullptr), nullptr) << styleNo;
}

}  // namespace
}  // namespace lectara
