// The version rules of LMF header fields.
#include <gtest/gtest.h>

#include "document/LMFFormat.h"

using namespace lectara;

// Runs pairs of version numbers through the header rules and checks the limits of the section
// numbers: among the versions tried, item options need major 1 with at least minor 2, while quoted
// tags are also expected for majors 0 and 2.
TEST(LMFFormat, VersionRulesOfHeaderFields) {
  struct Row {
    int32_t Major, Minor;
    bool ItemOptions, QuotedTags;
  };
  const Row rows[] = {
      {LMFDefaultMajorVersion, LMFDefaultMinorVersion, false, false},  // no version record
      {1, 1, false, false},
      {1, 2, true, false},
      {LMFMajorVersion, LMFMinorVersion, true, true},
      {2, 0, false, true},
      {0, 5, false, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(LMFHasItemOptions(r.Major, r.Minor), r.ItemOptions) << r.Major << "." << r.Minor;
    EXPECT_EQ(LMFHasQuotedTags(r.Major, r.Minor), r.QuotedTags) << r.Major << "." << r.Minor;
  }
  EXPECT_TRUE(LMFHasUTF8Strings(LMFUTF8Strings));
  EXPECT_FALSE(LMFHasUTF8Strings(0));
  // Both 0 and 12 lie outside the section numbers.
  EXPECT_FALSE(IsLMFSection(0));
  EXPECT_TRUE(IsLMFSection(static_cast<int32_t>(TLMFSection::StyleTemplateNames)));
  EXPECT_FALSE(IsLMFSection(12));
}
