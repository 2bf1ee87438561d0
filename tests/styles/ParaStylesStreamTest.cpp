// Paragraph-style collections through the component stream: exact bytes of defaults and of
// nested border, background and tab values; round trips; modified properties; damaged data.
#include <gtest/gtest.h>

#include <algorithm>

#include "StyleTestHelpers.h"
#include "common/StreamBytes.h"
#include "foundation/LMStr.h"
#include "styles/LMStyle.h"

namespace lectara {
namespace {

using namespace testing_bytes;

// The bytes hold the collection value alone, which is the same form OneItem builds, so the two can
// be compared directly.
std::vector<uint8_t> Write(TParaInfos& styles) { return test::WriteCollectionBytes(styles); }

// Without a handler a faulty property surfaces as an exception; the tests for damaged data rely on
// this default.
void Read(TParaInfos& styles, const std::vector<uint8_t>& bytes,
          const TReaderError& onError = nullptr) {
  test::ReadCollectionBytes(styles, bytes, onError);
}

// Matches the part only as one unbroken run, so a property name is found wherever it stands in the
// stream.
bool Contains(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& part) {
  return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// One paragraph style item of the given properties, in a collection.
std::vector<uint8_t> OneItem(std::initializer_list<std::vector<uint8_t>> properties) {
  // 14 opens the collection and 1 opens its single item. The properties follow, then one zero ends
  // the property list and a second zero ends the collection. An empty collection is therefore just
  // {14, 0}.
  std::vector<uint8_t> out = {14, 1};
  for (const auto& p : properties) out.insert(out.end(), p.begin(), p.end());
  out.insert(out.end(), {0, 0});
  return out;
}

}  // namespace

TEST(ParaStylesStream, DefaultsWriteOnlyTheNameAndTheEmptyTabs) {
  TParaInfos styles(TParaInfo::StaticClass(), nullptr);
  styles.Add();
  // Properties still at their initial values are left out. The name is written even though it is
  // the initial one, and the tabs are written as a collection without items.
  EXPECT_EQ(Write(styles),
            OneItem({Str("StyleName"), Ascii("Paragraph Style"), Str("Tabs"), {14, 0}}));
}

TEST(ParaStylesStream, NestedBorderBackgroundAndTabValues) {
  TParaInfos styles(TParaInfo::StaticClass(), nullptr);
  TParaInfo& s = *styles.Add();
  s.SetStyleName(L"");
  s.SetSpaceBefore(6);
  s.SetAlignment(lmaJustify);
  s.GetBorder().SetWidth(2);
  s.GetBorder().SetStyle(lmbDouble);
  // Sides are visible from the start, so only a hidden side reaches the stream, as the single byte
  // 8.
  s.GetBorder().GetVisibleBorders().SetTop(false);
  s.GetBorder().GetBorderOffsets().SetLeft(-3);
  s.GetBackground().SetColor(0x0000FF);
  s.GetBackground().GetBorderOffsets().SetBottom(4);
  s.SetLineSpacing(120);
  s.SetOptions({lmpaoKeepWithNext, lmpaoWidowOrphanControl});
  TLMTabInfo* tab = s.GetTabs().Add();
  // Position is set before the alignment here, yet Align comes first in the expected bytes: the
  // order of the stream does not depend on the order of the setters.
  tab->SetPosition(100);
  tab->SetAlign(lmtaRight);
  s.SetNextParaNo(0);
  // Listed here in reverse. The stream has lmpiAlignment first, because a set is written in the
  // order of its enumeration and not in the order of this list.
  s.ModifiedProperties = {lmpiBorder_Vis_Top, lmpiAlignment};
  // Owned objects add no level of their own; their properties appear under dotted paths such as
  // Border.BorderOffsets.Left. Small numbers take one signed byte, so -3 becomes 0xFD (256 - 3 =
  // 253). The colour 0x0000FF is written by its name clRed, and NextParaNo 0 is written because
  // the initial value is -1.
  const std::vector<uint8_t> expected = OneItem({
      Str("StyleName"),
      {6, 0},
      Str("SpaceBefore"),
      {2, 6},
      Str("Alignment"),
      {7},
      Str("lmaJustify"),
      Str("Border.Width"),
      {2, 2},
      Str("Border.Style"),
      {7},
      Str("lmbDouble"),
      Str("Border.VisibleBorders.Top"),
      {8},
      Str("Border.BorderOffsets.Left"),
      {2, 0xFD},
      Str("Background.Color"),
      {7},
      Str("clRed"),
      Str("Background.BorderOffsets.Bottom"),
      {2, 4},
      Str("LineSpacing"),
      {2, 120},
      Str("Options"),
      {11},
      Str("lmpaoKeepWithNext"),
      Str("lmpaoWidowOrphanControl"),
      {0},
      Str("Tabs"),
      {14, 1},
      Str("Align"),
      {7},
      Str("lmtaRight"),
      Str("Position"),
      {2, 100},
      {0, 0},
      Str("NextParaNo"),
      {2, 0},
      Str("ModifiedProps"),
      {11},
      Str("lmpiAlignment"),
      Str("lmpiBorder_Vis_Top"),
      {0},
  });
  const auto bytes = Write(styles);
  EXPECT_EQ(bytes, expected);

  // The exact bytes prove only the writer. Reading them back proves that the reader restores the
  // same values, under both kinds of equality and with nothing ignored.
  TParaInfos back(TParaInfo::StaticClass(), nullptr);
  Read(back, bytes);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_TRUE(back.Items(0)->IsSimpleEqual(s, false, false));
  EXPECT_TRUE(back.Items(0)->IsEqual(s, {}));
}

TEST(ParaStylesStream, EveryPropertyRoundTrips) {
  TParaInfos styles(TParaInfo::StaticClass(), nullptr);
  // A plain style at index 0 gives the references of the second style a target, and shows at the
  // end that defaults survive next to a fully changed neighbour.
  styles.Add();
  TParaInfo& s = *styles.Add();
  s.SetBaseStyleNo(0);
  // The last letter lies outside ASCII, so the name survives only if the stream keeps wide
  // characters.
  s.SetStyleName(L"Heading \u00e9");
  s.SetStandard(false);
  s.SetStyleTemplateId(7);
  // -300 does not fit in one signed byte and 70000 below does not fit in 16 bits, so the wider
  // integer forms are used as well.
  s.SetFirstIndent(-300);
  s.SetLeftIndent(70000);
  s.SetRightIndent(12);
  s.SetSpaceBefore(1);
  s.SetSpaceAfter(2);
  s.SetAlignment(lmaDistribute);
  s.SetLastLineAlignment(lmllaCenter);
  s.GetBorder().SetWidth(3);
  s.GetBorder().SetInternalWidth(0);
  s.GetBorder().SetColor(0x102030);
  s.GetBorder().SetStyle(lmbThickOutside);
  s.GetBorder().GetVisibleBorders().SetValues(false, true, false, false);
  s.GetBorder().GetBorderOffsets().SetAll(-2);
  s.GetBackground().SetColor(clWindowText);
  s.GetBackground().GetBorderOffsets().SetRight(9);
  s.SetLineSpacing(-40);
  s.SetLineSpacingType(lmlsLineHeightExact);
  s.SetOptions({lmpaoNoWrap, lmpaoReadOnly, lmpaoStyleProtect, lmpaoDoNotWantReturns,
                lmpaoKeepLinesTogether, lmpaoKeepWithNext, lmpaoWidowOrphanControl});
  s.SetBiDiMode(lmbdRightToLeft);
  s.SetOutlineLevel(9);
  // The stops are added as 720, -50, 0 but kept sorted by position as -50, 0, 720. That is why the
  // stop at 0, the one with a leader, is Items(1) after reading.
  for (TLMStyleLength p : {720, -50, 0}) {
    TLMTabInfo* tab = s.GetTabs().Add();
    tab->SetPosition(p);
    tab->SetAlign(p < 0 ? lmtaCenter : lmtaLeft);
    tab->SetLeader(p == 0 ? L"\u2026" : L"");
  }
  s.SetNextParaNo(0);
  s.SetDefStyleNo(5);
  s.ModifiedProperties = AllParaStyleProperties;

  TParaInfos back(TParaInfo::StaticClass(), nullptr);
  Read(back, Write(styles));
  ASSERT_EQ(back.Count(), 2);
  const TParaInfo& b = *back.Items(1);
  EXPECT_TRUE(b.IsEqual(s, {}));
  EXPECT_TRUE(b.IsSimpleEqual(s, false, false));
  EXPECT_EQ(b.GetStyleName(), s.GetStyleName());
  EXPECT_FALSE(b.GetStandard());
  EXPECT_EQ(b.GetBaseStyleNo(), 0);
  EXPECT_EQ(b.ModifiedProperties, AllParaStyleProperties);
  EXPECT_EQ(b.GetTabs().Items(1)->GetLeader(), L"\u2026");  // the stop at 0
  EXPECT_TRUE(back.Items(0)->IsEqual(*styles.Items(0), {}));
}

TEST(ParaStylesStream, TemplateInformationFollowsTheStyleSheet) {
  // The writer finds the flag through the sheet that owns the collection, so the style has to be
  // added to the sheet and not to a collection without an owner. With the flag set, both the
  // template id and the modified properties are left out.
  for (bool ignore : {false, true}) {
    TLMStyle sheet(nullptr);
    sheet.IgnoreStyleTemplates = ignore;
    TParaInfo& s = *sheet.GetParaStyles().Add();
    s.SetStyleTemplateId(5);
    s.ModifiedProperties = {lmpiTabs};
    const auto bytes = Write(sheet.GetParaStyles());
    EXPECT_EQ(Contains(bytes, Str("StyleTemplateId")), !ignore);
    EXPECT_EQ(Contains(bytes, Str("ModifiedProps")), !ignore);
  }
}

TEST(ParaStylesStream, ModifiedPropsSkipsUnknownNamesAndRejectsNonSets) {
  TParaInfos styles(TParaInfo::StaticClass(), nullptr);
  // An unknown name inside the set is dropped and the known ones are kept, whatever their letter
  // case. OutlineLevel follows to show that the reader consumed the set up to its closing zero;
  // had it stopped at lmpiFuture, the 3 would not be read.
  Read(styles, OneItem({Str("ModifiedProps"),
                        {11},
                        Str("lmpiTabs"),
                        Str("lmpiFuture"),
                        Str("LMPIOUTLINELEVEL"),
                        {0},
                        Str("OutlineLevel"),
                        {2, 3}}));
  ASSERT_EQ(styles.Count(), 1);
  EXPECT_EQ(styles.Items(0)->ModifiedProperties,
            (TLMParaInfoProperties{lmpiTabs, lmpiOutlineLevel}));
  EXPECT_EQ(styles.Items(0)->GetOutlineLevel(), 3);

  // An integer where a set belongs is an error, unlike an unknown name within a set. FAIL leaves
  // the test if nothing is thrown, and the message is compared because it has to name the
  // property.
  try {
    Read(styles, OneItem({Str("ModifiedProps"), {2, 5}}));
    FAIL();
  } catch (const ELumetraError& e) {
    EXPECT_STREQ(e.what(), "Invalid value of property ModifiedProps (text)");
  }
}

TEST(ParaStylesStream, DamagedStreamsAreReadErrors) {
  // The two truncated rows use Cat because OneItem would append the closing zeros and so complete
  // the data. In the last row the length bytes read 0x7FFFFFFF in little-endian order, while only
  // a few bytes follow.
  const std::vector<uint8_t> damaged[] = {
      // A nested property that does not exist, and a path through something that is no object.
      OneItem({Str("Border.Glow"), {2, 1}}),
      OneItem({Str("Glow.Width"), {2, 1}}),
      OneItem({Str("SpaceBefore.Left"), {2, 1}}),
      // Values of the wrong kind or name.
      OneItem({Str("Border.Style"), {7}, Str("lmbWavy")}),
      OneItem({Str("Border.VisibleBorders.Left"), {2, 1}}),
      OneItem({Str("Options"), {11}, Str("lmpaoFloat"), {0}}),
      OneItem({Str("Tabs"), {2, 1}}),
      OneItem({Str("Border"), {14, 0}}),
      OneItem({Str("Tabs"), {14, 1}, Str("Align"), {7}, Str("lmtaDecimal"), {0, 0}}),
      // Truncated inside a nested path, inside a tab stop, and a leader longer than the data.
      Cat({{14, 1}, Str("Border.BorderOffsets.Top"), {4, 1, 0}}),
      Cat({{14, 1}, Str("Tabs"), {14, 1}, Str("Position"), {2, 5}}),
      OneItem({Str("Tabs"), {14, 1}, Str("Leader"), {18, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, {0, 0}}),
  };
  for (size_t i = 0; i < std::size(damaged); ++i) {
    // A new collection for each row keeps what an earlier failed read left behind out of the next
    // one. The index after the check tells which row failed.
    TParaInfos styles(TParaInfo::StaticClass(), nullptr);
    EXPECT_THROW(Read(styles, damaged[i]), EReadError) << i;
  }
}

TEST(ParaStylesStream, UnknownNestedPropertiesGoToTheErrorHandler) {
  // A valid property follows each unknown one, so the test also shows that the reader skips the
  // value of the unknown property and stays in step.
  const auto bytes = OneItem({Str("Border.Glow"),
                              {2, 1},
                              Str("Border.Width"),
                              {2, 4},
                              Str("Background.BorderOffsets.Middle"),
                              {2, 1},
                              Str("OutlineLevel"),
                              {2, 2}});
  TParaInfos styles(TParaInfo::StaticClass(), nullptr);
  std::vector<std::wstring> messages;
  // Setting handled lets the reading go on; the same Border.Glow without a handler is a read
  // error. The message carries the whole dotted path, not just the last name.
  Read(styles, bytes, [&](TReader&, const std::wstring& m, bool& handled) {
    messages.push_back(m);
    handled = true;
  });
  EXPECT_EQ(messages, (std::vector<std::wstring>{L"Property Border.Glow does not exist",
                                                 L"Property Background.BorderOffsets.Middle does "
                                                 L"not exist"}));
  EXPECT_EQ(styles.Items(0)->GetBorder().GetWidth(), 4);
  EXPECT_EQ(styles.Items(0)->GetOutlineLevel(), 2);
}

}  // namespace lectara
