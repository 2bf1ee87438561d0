// The registry defaults a viewer reads when it is first named while being designed.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "viewer/ViewerTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Checks which viewer settings change when registry values under this key are read, and when they
// are not read at all. A guard object writes the values, a viewer is put into the designing state,
// and SetName triggers the reading, so key and state must both be ready before the name is given.
// One parameterised test compares the settings with a table of cases; the last test covers the
// namings that must leave them alone.
const wchar_t* const DefaultsKey = L"Software\\TLumetra";

// A viewer whose component state a test sets, as a form designer does.
class TDesignedViewer : public TLumetra {
 public:
  // The state is built from an empty set, so a flag passed as false is left out: (true, false)
  // hands over csDesigning alone.
  void SetDesigning(bool Designing, bool Loading) {
    TComponentState state;
    if (Designing) state.Include(TComponentStateFlag::csDesigning);
    if (Loading) state.Include(TComponentStateFlag::csLoading);
    SetComponentState(state);
  }
};

// The key holds exactly the given values while the test runs; it is gone before and after.
class TDefaultsKey {
 public:
  // A null pointer means no key at all, which differs from an empty map: that would still create
  // the key, with nothing in it. Removing first keeps values left by an interrupted run out of the
  // test.
  explicit TDefaultsKey(const std::map<std::wstring, int32_t>* Values) {
    Remove();
    if (!Values) return;
    TRegistry reg;
    EXPECT_TRUE(reg.OpenKey(DefaultsKey, true));
    for (const auto& [name, value] : *Values) reg.WriteInteger(name, value);
  }
  ~TDefaultsKey() { Remove(); }
  // A copy's destructor would delete the key while the first object still relies on it.
  TDefaultsKey(const TDefaultsKey&) = delete;
  TDefaultsKey& operator=(const TDefaultsKey&) = delete;

 private:
  static void Remove() { TRegistry().DeleteKey(DefaultsKey); }
};

struct TDefaultsCase {
  const char* Name;
  // When false, Values is not used and the test runs without the key.
  bool KeyExists;
  std::map<std::wstring, int32_t> Values;
  // Expected afterwards; the viewer starts with read modes lmf_sIgnore, RTF modes
  // lmrsUseSpecified, style templates on, tags off and the default LMF options.
  TLMFReaderStyleMode ReadMode;
  TLMReaderStyleMode RTFMode;
  bool StyleTemplates;
  bool Tags;
  // Differences from LMDefaultLMFOptions, not the full set. Naming an option the defaults already
  // hold does no harm, as including it again changes nothing.
  std::vector<TLMFOption> Added, Removed;
};

// The rows for Tags 2 and the lmf values also set Styles to 3, which leaves the read modes as
// Prepare set them and only turns templates off. In the last row lmf05 is absent, so reading stops
// after lmf04: the two ones appear as added options, the two zeros as removed ones, and lmf06 and
// lmf13 have no effect.
const TDefaultsCase Cases[] = {
    {"no key", false, {}, lmf_sIgnore, lmrsUseSpecified, true, false, {}, {}},
    {"Styles 0",
     true,
     {{L"Styles", 0}},
     lmf_sInsertMap,
     lmrsUseClosest,
     false,
     false,
     {},
     {lmfoSaveTextStyles, lmfoSaveParaStyles}},
    {"Styles 1",
     true,
     {{L"Styles", 1}},
     lmf_sInsertMerge,
     lmrsAddIfNeeded,
     false,
     false,
     {lmfoSaveTextStyles, lmfoSaveParaStyles},
     {}},
    {"Styles 2",
     true,
     {{L"Styles", 2}},
     lmf_sInsertMerge,
     lmrsAddIfNeeded,
     true,
     false,
     {lmfoSaveTextStyles, lmfoSaveParaStyles},
     {}},
    {"Styles 3", true, {{L"Styles", 3}}, lmf_sIgnore, lmrsUseSpecified, false, false, {}, {}},
    {"no Styles: merged, templates kept",
     true,
     {{L"Tags", 1}},
     lmf_sInsertMerge,
     lmrsAddIfNeeded,
     true,
     true,
     {lmfoSaveTextStyles, lmfoSaveParaStyles},
     {}},
    {"Tags 2",
     true,
     {{L"Styles", 3}, {L"Tags", 2}},
     lmf_sIgnore,
     lmrsUseSpecified,
     false,
     false,
     {},
     {}},
    {"lmf values up to the first missing one",
     true,
     {{L"Styles", 3},
      {L"lmf01", 1},
      {L"lmf02", 1},
      {L"lmf03", 0},
      {L"lmf04", 0},
      {L"lmf06", 1},
      {L"lmf13", 1}},
     lmf_sIgnore,
     lmrsUseSpecified,
     false,
     false,
     {lmfoSaveBack, lmfoSaveLayout},
     {lmfoSaveBinary, lmfoSavePicturesBody}},
};

class DesignDefaults : public ::testing::TestWithParam<TDefaultsCase> {
 protected:
  // Gives the viewer the starting values the table assumes. A fresh viewer has other ones: the
  // last test finds lmf_sInsertMerge in a viewer that read nothing, so without this the "no key"
  // row would fail.
  void Prepare(TDesignedViewer& V) {
    V.SetLMFTextStylesReadMode(lmf_sIgnore);
    V.SetLMFParaStylesReadMode(lmf_sIgnore);
    V.GetRTFReadProperties().TextStyleMode = lmrsUseSpecified;
    V.GetRTFReadProperties().ParaStyleMode = lmrsUseSpecified;
    V.SetUseStyleTemplates(true);
  }
};

TEST_P(DesignDefaults, TheFirstNamingWhileDesignedReadsThem) {
  const TDefaultsCase& c = GetParam();
  TDefaultsKey key(c.KeyExists ? &c.Values : nullptr);
  TDesignedViewer v;
  Prepare(v);
  v.SetDesigning(true, false);
  // The reading happens inside this call; the checks below see its results, and lmstNameSet
  // records that the first naming is done.
  v.SetName(L"Lumetra1");
  EXPECT_EQ(v.GetName(), L"Lumetra1");
  EXPECT_TRUE(v.LMData->State.Contains(lmstNameSet));
  EXPECT_EQ(v.GetLMFTextStylesReadMode(), c.ReadMode);
  EXPECT_EQ(v.GetLMFParaStylesReadMode(), c.ReadMode);
  EXPECT_EQ(v.GetRTFReadProperties().TextStyleMode, c.RTFMode);
  EXPECT_EQ(v.GetRTFReadProperties().ParaStyleMode, c.RTFMode);
  EXPECT_EQ(v.GetUseStyleTemplates(), c.StyleTemplates);
  EXPECT_EQ(v.GetOptions().Contains(lmoTagsArePChars), c.Tags);
  TLMFOptions expected = LMDefaultLMFOptions;
  for (TLMFOption o : c.Added) expected.Include(o);
  for (TLMFOption o : c.Removed) expected.Exclude(o);
  EXPECT_EQ(v.GetLMFOptions(), expected);
}

// Test names may hold only letters, digits and underscores, so the rest is dropped: "Styles 0"
// becomes Styles0. Names must also be unique, so two cases may not differ in spaces or punctuation
// alone.
INSTANTIATE_TEST_SUITE_P(Cases, DesignDefaults, ::testing::ValuesIn(Cases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.Name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
});

// Renaming at run time, while loading, a named viewer or a second time reads nothing.
TEST(DesignDefaultsSkipped, OnlyTheFirstNamingOfADesignedViewerReads) {
  // Chosen so that a wrong reading would show: Styles 0 would give lmf_sInsertMap and Tags 1 would
  // switch lmoTagsArePChars on, both unlike what is expected below.
  const std::map<std::wstring, int32_t> values{{L"Styles", 0}, {L"Tags", 1}};
  TDefaultsKey key(&values);
  const struct {
    const char* Name;
    bool Designing, Loading;
    const wchar_t* Before;  // a name given first, at run time
    bool NameSetBefore;
  } cases[] = {{"run time", false, false, L"", false},
               {"loading", true, true, L"", false},
               {"named", true, false, L"Old", false},
               {"named once already", true, false, L"", true}};
  for (const auto& c : cases) {
    TDesignedViewer v;
    if (*c.Before) v.SetName(c.Before);
    // Clears any mark the earlier naming left, so that in the "named" row only the existing name
    // can prevent the reading. The next line sets the mark for the one row that tests it.
    v.LMData->State.Exclude(lmstNameSet);
    if (c.NameSetBefore) v.LMData->State.Include(lmstNameSet);
    // Comes after the first name, which is therefore given at run time, and before the second,
    // which is the naming under test.
    v.SetDesigning(c.Designing, c.Loading);
    v.SetName(L"Lumetra2");
    EXPECT_EQ(v.GetName(), L"Lumetra2") << c.Name;
    EXPECT_EQ(v.GetLMFTextStylesReadMode(), lmf_sInsertMerge) << c.Name;
    EXPECT_FALSE(v.GetOptions().Contains(lmoTagsArePChars)) << c.Name;
  }
}

}  // namespace
