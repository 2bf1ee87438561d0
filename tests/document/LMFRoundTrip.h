// The LMF round trip as a table row: a document is saved (as text and as binary), read back
// into an empty document and saved again, and the two saves must be the same bytes. Item
// kinds of upper layers run their rows through the same check.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "document/CLMData.LayoutInfo.h"
#include "document/LMFWriteSupport.h"

namespace lectara::lmftest {

// One side of a round trip: a root document with its own style sheet, an extra document and
// a layout record.
struct TSide {
  TSide() { SetUnicodeStyles(Sheet, false); }
  TLMStyle Sheet{nullptr};
  TTestWriteRoot Doc{&Sheet};
  TLMStyle ExtraSheet{nullptr};
  TTestLMFRoot Extra{&ExtraSheet};
  TLMLayoutInfo Layout;
};

struct TRoundTrip {
  const char* Name;
  TLMFOptions Options;
  // Applied to both sides before anything is written or read (style sheets, extra documents).
  void (*Prepare)(TSide& side);
  // Builds the document that is saved first.
  void (*Build)(TSide& side);
  // The section subtypes the first save must hold.
  std::vector<int> Sections = {};
};

inline void NoPreparation(TSide&) {}

inline std::string RoundTripSave(TSide& side) {
  const bool layout = side.Doc.LMFOptions.Contains(lmfoSaveLayout);
  return SaveBytes(side.Doc, lmfss_Full, true, nullptr, layout ? &side.Layout : nullptr);
}

// The whole check of one row, in text and in binary mode.
inline void CheckRoundTrip(const TRoundTrip& row) {
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    TSide source, target;
    TLMFOptions options = row.Options;
    if (binary) options.Include(lmfoSaveBinary);
    for (TSide* side : {&source, &target}) {
      side->Doc.LMFOptions = options;
      row.Prepare(*side);
    }
    row.Build(source);
    const std::string first = RoundTripSave(source);
    ASSERT_FALSE(first.empty());
    for (const int subtype : row.Sections) {
      const std::string tail = " 0 " + std::to_string(subtype) + "\r\n";
      bool found = false;
      for (size_t at = first.find(tail); at != std::string::npos && !found;
           at = first.find(tail, at + 1))
        found = first.rfind("-9 ", at) != std::string::npos &&
                first.find("\r\n", first.rfind("-9 ", at)) == at + tail.size() - 2;
      EXPECT_TRUE(found) << "section " << subtype << "\n" << Show(first);
    }
    ASSERT_TRUE(ReadInto(target.Doc, Bytes(first), true, 0,
                         options.Contains(lmfoLoadLayout) ? &target.Layout : nullptr))
        << Show(first);
    EXPECT_EQ(target.Doc.GetItemCount(), source.Doc.GetItemCount());
    EXPECT_EQ(Show(RoundTripSave(target)), Show(first));
  }
}

// A gtest name from a row name: its letters and digits.
inline std::string RoundTripTestName(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
  return out;
}

}  // namespace lectara::lmftest
