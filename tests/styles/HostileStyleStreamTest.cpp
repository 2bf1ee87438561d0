// Hostile input for the style sheet's component stream and its style collections: truncated
// and mutated copies of streams the writers made must read or raise the reader's own error.
#include <gtest/gtest.h>

#include "StyleTestHelpers.h"
#include "common/HostileInput.h"
#include "platform/Graphics.h"
#include "styles/LMStyle.h"

using namespace lectara;

namespace {

constexpr size_t kAllocationCap = size_t{64} << 20;

TEST(HostileStyleStream, StyleSheetMutantsReadOrRaiseTheirOwnErrors) {
  TLMStyle sheet(nullptr);
  sheet.SetDefTabWidth(60);
  sheet.SetHoverColor(clRed);
  sheet.GetTextStyles().Items(2)->SetStyleName(L"Renamed \x263A");
  sheet.AddTextStyle();
  sheet.GetParaStyles().Items(1)->SetRightIndent(9);
  TLMStyleTemplate* base = sheet.GetStyleTemplates().Add();
  base->SetName(L"Base");
  TLMStyleTemplate* child = sheet.GetStyleTemplates().Add();
  child->SetName(L"Child");
  child->SetParentId(base->GetId());
  TMemoryStream written;
  WriteComponentToStream(written, sheet);
  const test::TBytes valid = testing_bytes::Bytes(written);

  // A damaged picture inside the sheet raises the picture's own error, as on the platform.
  test::THostileReads<EReadError, EInvalidGraphic> reads("style sheet");
  int64_t live[2] = {0, 0};
  for (int64_t& after : live) {
    test::TAllocationCapScope cap(kAllocationCap);
    test::ForEachMutant(valid, 4242, 300, [&](const std::string& how, const test::TBytes& bytes) {
      TMemoryStream s;
      testing_bytes::Load(s, bytes);
      reads.Run(how, [&] {
        TLMStyle copy(nullptr);
        ReadComponentFromStream(s, &copy);
      });
    }, 0);
    after = test::LiveAllocations;
  }
  EXPECT_EQ(live[1], live[0]) << "allocations leaked";
  EXPECT_EQ(reads.Failures(), 0);
  EXPECT_GT(reads.Successes(), 0);
}

template <class TCollectionClass>
void SweepCollection(const char* name, TCollectionClass& styles, uint32_t seed) {
  const test::TBytes valid = test::WriteCollectionBytes(styles);
  test::THostileReads<EReadError> reads(name);
  test::TAllocationCapScope cap(kAllocationCap);
  test::ForEachMutant(valid, seed, 400, [&](const std::string& how, const test::TBytes& bytes) {
    reads.Run(how, [&] { test::ReadCollectionBytes(styles, bytes); });
  }, 2048);
  EXPECT_EQ(reads.Failures(), 0);
}

TEST(HostileStyleStream, StyleCollectionMutantsReadOrRaiseEReadError) {
  TLMStyle sheet(nullptr);
  sheet.AddTextStyle();
  SweepCollection("text styles", sheet.GetTextStyles(), 11);
  SweepCollection("paragraph styles", sheet.GetParaStyles(), 12);
  TLMStyleTemplate* t = sheet.GetStyleTemplates().Add();
  t->SetName(L"Body");
  SweepCollection("style templates", sheet.GetStyleTemplates(), 13);
}

}  // namespace
