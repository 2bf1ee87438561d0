// Text-style collections through the component stream: what is written, exact bytes,
// reading back, errors.
#include <gtest/gtest.h>

#include "StyleTestHelpers.h"
#include "common/StreamBytes.h"
#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMStr.h"
#include "styles/LMStyle.h"

using namespace lectara;
using namespace lectara::testing_bytes;

namespace {

std::vector<uint8_t> Write(TFontInfos& styles) { return test::WriteCollectionBytes(styles); }

// Without a handler, a property the reader does not know ends in EReadError.
void Read(TFontInfos& styles, const std::vector<uint8_t>& bytes,
          const TReaderError& onError = nullptr) {
  test::ReadCollectionBytes(styles, bytes, onError);
}

// The names and integer values of "Size"/"SizeDouble" entries of the first item.
std::vector<std::pair<std::string, int32_t>> SizeEntries(const std::vector<uint8_t>& bytes) {
  TMemoryStream s;
  Load(s, bytes);
  TReader r(s);
  // Entries are collected in stream order with repeats kept, because a name may occur twice and
  // reading into a style would hide that.
  std::vector<std::pair<std::string, int32_t>> out;
  EXPECT_EQ(r.ReadValue(), TValueType::vaCollection);
  r.ReadListBegin();
  // Names and values alternate, so a value of no interest has to be skipped; otherwise the next
  // name would be read from the middle of it. The loop ends with the first item's properties.
  while (!r.EndOfList()) {
    const std::string name = r.ReadStr();
    if (name == "Size" || name == "SizeDouble")
      out.emplace_back(name, r.ReadInteger());
    else
      r.SkipValue();
  }
  return out;
}

}  // namespace

// An untouched style still writes its name, font name, Unicode flag and size; everything else is
// left out while it has its initial value. The two closing zeros end the item and then the
// collection.
TEST(TextStylesStream, DefaultsAreNotWritten) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  styles.Add();
  const std::vector<uint8_t> expected = Cat({
      {14, 1},
      Str("StyleName"),
      Ascii("Font Style"),
      Str("FontName"),
      Ascii("Arial"),
      Str("Unicode"),
      {9},
      Str("Size"),
      {2, 10},
      {0, 0},
  });
  EXPECT_EQ(Write(styles), expected);
}

// The same layout is checked against a literal, without the byte-building helpers, so a mistake in
// those helpers cannot hide a change of the format. Only the style name differs from an untouched
// style.
TEST(TextStylesStream, ExactHexOfOnePlainStyle) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  styles.Add()->SetStyleName(L"Normal text");
  const std::vector<uint8_t> bytes = Write(styles);
  EXPECT_EQ(BytesToHex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())),
            "0E01095374796C654E616D65060B4E6F726D616C207465787408466F6E744E616D650605417269616C07"
            "556E69636F6465090453697A65020A0000");
}

// Size holds whole points, so it is written only when the half points are even: 24 adds 12 and -22
// adds -11. An odd value travels in SizeDouble alone, which appears twice for 21 and once for -21.
// The initial 20 needs no SizeDouble, as Size 10 says the same.
TEST(TextStylesStream, SizeDoubleWrittenOnceOrTwice) {
  struct Row {
    int32_t SizeDouble;
    std::vector<std::pair<std::string, int32_t>> Entries;
  };
  const Row rows[] = {
      {20, {{"Size", 10}}},
      {21, {{"SizeDouble", 21}, {"SizeDouble", 21}}},
      {24, {{"SizeDouble", 24}, {"Size", 12}}},
      {-21, {{"SizeDouble", -21}}},
      {-22, {{"SizeDouble", -22}, {"Size", -11}}},
  };
  for (const Row& row : rows) {
    TFontInfos styles(TFontInfo::StaticClass(), nullptr);
    styles.Add()->SetSizeDouble(row.SizeDouble);
    const auto bytes = Write(styles);
    EXPECT_EQ(SizeEntries(bytes), row.Entries) << row.SizeDouble;
    TFontInfos back(TFontInfo::StaticClass(), nullptr);
    Read(back, bytes);
    ASSERT_EQ(back.Count(), 1);
    // Where both entries are present they must agree, since both are applied on reading: Size 12
    // doubles back to 24.
    EXPECT_EQ(back.Items(0)->GetSizeDouble(), row.SizeDouble);
  }
}

TEST(TextStylesStream, EveryPropertyRoundTrips) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  // This plain style takes index 0, so that the base and next style numbers set below refer to an
  // existing item.
  styles.Add();
  TFontInfo& s = *styles.Add();
  s.SetBaseStyleNo(0);
  s.SetStyleName(L"Heading \u00e9");
  s.SetStandard(false);
  s.SetStyleTemplateId(7);
  s.SetCharset(204);
  // An odd number of half points makes the round trip depend on SizeDouble, as Size cannot hold
  // 16.5.
  s.SetSizeDouble(33);
  s.SetFontName(L"Courier New");
  s.SetStyle({TFontStyle::fsBold, TFontStyle::fsStrikeOut});
  s.SetVShift(-30);
  s.SetColor(0x123456);
  // Zero is black here, a real colour that must not be confused with the transparent initial
  // background.
  s.SetBackColor(0);
  s.SetHoverBackColor(0xFFFFFF);
  s.SetHoverColor(0x0000FF);
  s.SetHoverEffects({lmheUnderline});
  s.SetStyleEx({lmfsAllCaps});
  s.SetJumpCursor(-21);
  s.SetCharScale(150);
  s.SetCharSpacing(-4);
  s.SetBiDiMode(lmbdRightToLeft);
  s.SetSubSuperScriptType(lmsssSuperScript);
  s.SetProtection({lmprModifyProtect, lmprStickToBottom});
  s.SetOptions({lmteoRTFCode, lmteoDocXInRunCode});
  s.SetUnderlineType(lmutThickDashDotDotted);
  s.SetUnderlineColor(0x00FF00);
  s.SetHoverUnderlineColor(0x808080);
  s.SetParaStyleTemplateId(3);
  s.SetNextStyleNo(0);
  s.SetUnicode(false);
  s.SetJump(true);
  s.ModifiedProperties = {lmfiBold, lmfiHoverUnderlineColor, lmfiCustom5};

  TFontInfos back(TFontInfo::StaticClass(), nullptr);
  Read(back, Write(styles));
  ASSERT_EQ(back.Count(), 2);
  const TFontInfo& b = *back.Items(1);
  EXPECT_TRUE(b.IsEqual(s, {}));
  EXPECT_TRUE(b.IsSimpleEqual(s, false, false));
  // These values are checked one by one, so the test does not rely on the two comparisons above
  // covering them.
  EXPECT_EQ(b.GetStyleName(), s.GetStyleName());
  EXPECT_FALSE(b.GetStandard());
  EXPECT_EQ(b.ModifiedProperties, s.ModifiedProperties);
  EXPECT_EQ(b.GetStyleTemplateId(), 7);
  // The first style must come back plain: nothing set on the second may leak into it.
  EXPECT_TRUE(back.Items(0)->IsEqual(*styles.Items(0), {}));
}

// The order of entries belongs to the writer and not to the setter calls: Charset comes before
// FontName although it is set later. Set members are likewise sorted, so a set given as colour and
// bold is written as bold and colour. Empty names are written too, as strings of length zero.
TEST(TextStylesStream, ExactBytesOfSetsAndNamedValues) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  TFontInfo& s = *styles.Add();
  s.SetStyleName(L"");
  s.SetFontName(L"");
  s.SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
  // Windows colours keep red in the low byte, so this value is pure red and is written by name.
  // The charset and the cursor below also have names and are written as identifiers instead of
  // numbers.
  s.SetColor(0x0000FF);
  s.SetCharset(2);
  s.SetBiDiMode(lmbdLeftToRight);
  s.SetJumpCursor(-21);
  s.ModifiedProperties = {lmfiColor, lmfiBold};
  const std::vector<uint8_t> expected = Cat({
      {14, 1},
      Str("StyleName"),
      {6, 0},
      Str("Charset"),
      {7},
      Str("SYMBOL_CHARSET"),
      Str("FontName"),
      {6, 0},
      Str("Style"),
      {11},
      Str("fsBold"),
      Str("fsUnderline"),
      {0},
      Str("Color"),
      {7},
      Str("clRed"),
      Str("JumpCursor"),
      {7},
      Str("crHandPoint"),
      Str("BiDiMode"),
      {7},
      Str("lmbdLeftToRight"),
      Str("Unicode"),
      {9},
      Str("Size"),
      {2, 10},
      Str("ModifiedProps"),
      {11},
      Str("lmfiBold"),
      Str("lmfiColor"),
      {0},
      {0, 0},
  });
  EXPECT_EQ(Write(styles), expected);
}

// Both runs set the same template id and modified properties; only the sheet's flag differs. A
// collection without a sheet, as in the exact-bytes test above, writes ModifiedProps as well.
TEST(TextStylesStream, TemplateInformationFollowsTheStyleSheet) {
  for (bool ignore : {false, true}) {
    TLMStyle sheet(nullptr);
    sheet.IgnoreStyleTemplates = ignore;
    TFontInfo& s = *sheet.GetTextStyles().Add();
    s.SetStyleTemplateId(5);
    s.ModifiedProperties = {lmfiSize};
    const auto bytes = Write(sheet.GetTextStyles());
    const std::vector<uint8_t> id = Str("StyleTemplateId"), props = Str("ModifiedProps");
    // The search pattern is the name as the stream encodes it, so finding it means the property
    // was written; its value is not looked at.
    const bool hasId = std::search(bytes.begin(), bytes.end(), id.begin(), id.end()) != bytes.end();
    const bool hasProps =
        std::search(bytes.begin(), bytes.end(), props.begin(), props.end()) != bytes.end();
    EXPECT_EQ(hasId, !ignore);
    EXPECT_EQ(hasProps, !ignore);
  }
}

TEST(TextStylesStream, ModifiedPropsSkipsUnknownNamesAndRejectsNonSets) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  // Jump follows the set on purpose: it is read correctly only if the reader passes the unknown
  // name and stops exactly at the end of the set.
  Read(styles, Cat({{14, 1},
                    Str("ModifiedProps"),
                    {11},
                    Str("lmfiBold"),
                    Str("lmfiFuture"),
                    Str("lmfiJump"),
                    {0},
                    Str("Jump"),
                    {9},
                    {0, 0}}));
  ASSERT_EQ(styles.Count(), 1);
  EXPECT_EQ(styles.Items(0)->ModifiedProperties, (TLMFontInfoProperties{lmfiBold, lmfiJump}));
  EXPECT_TRUE(styles.Items(0)->GetJump());

  try {
    // An integer stands where a set is expected. This raises ELumetraError with a message naming
    // the property, and is not passed over like an unknown member name.
    Read(styles, Cat({{14, 1}, Str("ModifiedProps"), {2, 5}, {0, 0}}));
    FAIL();
  } catch (const ELumetraError& e) {
    EXPECT_STREQ(e.what(), "Invalid value of property ModifiedProps (text)");
  }
}

TEST(TextStylesStream, UnknownPropertiesGoToTheErrorHandler) {
  // The unknown property holds a nested list, so the reader has to skip the whole of it to find
  // VShift behind it.
  const auto bytes = Cat({{14, 1}, Str("Glow"), {1, 2, 3, 0}, Str("VShift"), {2, 33}, {0, 0}});
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  std::vector<std::wstring> messages;
  Read(styles, bytes, [&](TReader&, const std::wstring& m, bool& handled) {
    messages.push_back(m);
    // Marking the error as handled lets reading go on with the next property; the same bytes read
    // without a handler throw.
    handled = true;
  });
  EXPECT_EQ(messages, std::vector<std::wstring>{L"Property Glow does not exist"});
  EXPECT_EQ(styles.Items(0)->GetVShift(), 33);
  EXPECT_THROW(Read(styles, bytes), EReadError);
}

TEST(TextStylesStream, OldAndDamagedValues) {
  // "SingleSymbols" True adds two protection options.
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  Read(styles, Cat({{14, 1}, Str("SingleSymbols"), {9}, {0, 0}}));
  EXPECT_EQ(styles.Items(0)->GetProtection(),
            (TLMProtectOptions{lmprStyleProtect, lmprDoNotAutoSwitch}));
  // A size in points that cannot be doubled, a charset beyond a byte, a truncated item.
  const std::vector<uint8_t> damaged[] = {
      Cat({{14, 1}, Str("Size"), {4, 0, 0, 0, 0x70}, {0, 0}}),
      Cat({{14, 1}, Str("Charset"), {3, 0, 1}, {0, 0}}),
      Cat({{14, 1}, Str("FontName"), {20, 9, 0, 0, 0, 'A'}}),
  };
  // In numbers: 0x70000000 doubled is 3,758,096,384, above the 32-bit limit of 2,147,483,647; the
  // charset is 256, one more than a byte holds; and the font name announces nine bytes but only
  // one follows.
  for (const auto& bytes : damaged) EXPECT_THROW(Read(styles, bytes), EReadError);
}
