// The item-class registry and factory, and the extra-property key tables and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/HostileInput.h"
#include "document/LMItem.h"
#include "foundation/LMStr.h"

namespace lectara {

class TRegistryTestItemA : public TCustomLMItemInfo {
  LECTARA_ITEM_CLASS(TRegistryTestItemA)
 public:
  // The constructor sets -1 on purpose: when the factory later returns an item numbered -1001,
  // that number must have been assigned by the factory.
  explicit TRegistryTestItemA(TPersistent* LMData) : TCustomLMItemInfo(LMData) { StyleNo = -1; }
};
LECTARA_DEFINE_ITEM_CLASS(TRegistryTestItemA, TCustomLMItemInfo)

class TRegistryTestItemB : public TCustomLMItemInfo {
  LECTARA_ITEM_CLASS(TRegistryTestItemB)
 public:
  // This class differs from the first only in its identity, which is what the conflict and
  // lookup-order checks need.
  explicit TRegistryTestItemB(TPersistent* LMData) : TCustomLMItemInfo(LMData) {}
};
LECTARA_DEFINE_ITEM_CLASS(TRegistryTestItemB, TCustomLMItemInfo)

// Records what the extra-property line parser hands it.
class TPropertyTestItem : public TCustomLMItemInfo {
  LECTARA_ITEM_CLASS(TPropertyTestItem)
 public:
  explicit TPropertyTestItem(TPersistent* LMData) : TCustomLMItemInfo(LMData) {}
  bool SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) override {
    Calls.push_back("int " + std::to_string(Prop) + " " + std::to_string(Value));
    return true;
  }
  // The call is recorded and then passed on to the base, which stores the value; without that
  // GetHint would stay empty in the decoding and round-trip tests.
  bool SetExtraStrProperty(TLMExtraItemStrProperty Prop, const TLMUnicodeString& Value) override {
    Calls.push_back("str " + std::to_string(Prop) + " " + WideToUtf8(Value));
    return TCustomLMItemInfo::SetExtraStrProperty(Prop, Value);
  }
  // Names found in neither key table end up here, with the value still as text.
  bool SetExtraCustomProperty(const TLMAnsiString& PropName,
                              const TLMUnicodeString& Value) override {
    Calls.push_back("custom " + PropName + " " + WideToUtf8(Value));
    return false;
  }
  std::vector<std::string> Calls;
};
LECTARA_DEFINE_ITEM_CLASS(TPropertyTestItem, TCustomLMItemInfo)

namespace {

// The length is taken from the stream, not from a terminator, so the control bytes in written
// values are compared too.
std::string StreamText(TCustomMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

const wchar_t* const RegisteredMessage =
    L"Can't register Lumetra item type - this StyleNo is already registered";

// Returns a position in the registry, not a style number, and -1 when the number is not
// registered.
int RegistryIndexOf(int32_t styleNo) {
  for (int i = 0; i < ItemClassRegistryCount(); ++i)
    if (ItemClassRegistryEntry(i)->StyleNo == styleNo) return i;
  return -1;
}

TEST(ItemRegistryTest, StartUpMadeTheRegistryAndTheTextClass) {
  EXPECT_EQ(GetDefaultTextItemClass(), TLMTextItemInfo::ItemClass());
  EXPECT_EQ(GetDefaultTextItemClass()->ClassName(), "TLMTextItemInfo");
  // Valid entries run from 0 to count - 1, so the count itself is the first index that must throw.
  EXPECT_THROW(ItemClassRegistryEntry(ItemClassRegistryCount()), EListError);
}

TEST(ItemRegistryTest, FactoryBuildsTextItemsAndRefusesUnknownKinds) {
  // A number from 0 up is a text style, so the factory builds a text item and keeps the number as
  // its style.
  std::unique_ptr<TCustomLMItemInfo> text = CreateItemByStyleNo(5, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(dynamic_cast<TLMTextItemInfo*>(text.get()), nullptr);
  EXPECT_EQ(text->StyleNo, 5);
  EXPECT_EQ(text->DrawItemNo, -1);
  EXPECT_EQ(CreateItemByStyleNo(LMDefaultParaTextStyle, nullptr)->StyleNo, LMDefaultParaTextStyle);
  // Records that are not items, unknown kinds, and built-in kinds whose classes do not exist.
  for (int32_t no : {-2, -7, -8, -9, -13, -999})
    EXPECT_EQ(CreateItemByStyleNo(no, nullptr), nullptr) << no;
}

TEST(ItemRegistryTest, RegistrationRules) {
  // Reserved numbers refuse any class, the registry unchanged.
  const int before = ItemClassRegistryCount();
  // The class used here registers without trouble under -1001 below, so the refusal comes from the
  // number alone.
  for (int32_t no : {-9, -1, 0, 7}) {
    try {
      RegisterItemClass(no, TRegistryTestItemA::ItemClass());
      // Reached only if no exception came; a try block is used because the exact message is
      // checked as well as the type.
      ADD_FAILURE() << no;
    } catch (const ELumetraError& e) {
      EXPECT_EQ(e.Message(), RegisteredMessage);
    }
  }
  EXPECT_EQ(ItemClassRegistryCount(), before);

  RegisterItemClass(-1001, TRegistryTestItemA::ItemClass());
  RegisterItemClass(-1001, TRegistryTestItemA::ItemClass());  // the same class: silent
  EXPECT_EQ(ItemClassRegistryCount(), before + 1);
  // A number belongs to the first class registered for it. Repeating that class changes nothing,
  // while another class throws and leaves the count as it was.
  EXPECT_THROW(RegisterItemClass(-1001, TRegistryTestItemB::ItemClass()), ELumetraError);
  EXPECT_EQ(ItemClassRegistryCount(), before + 1);

  // The factory builds the registered class and gives it the number asked for.
  std::unique_ptr<TCustomLMItemInfo> a = CreateItemByStyleNo(-1001, nullptr);
  ASSERT_NE(dynamic_cast<TRegistryTestItemA*>(a.get()), nullptr);
  EXPECT_EQ(a->StyleNo, -1001);

  // -10 is not reserved, but the built-in kind is looked up first: no registered class is
  // ever built for it.
  if (RegistryIndexOf(-10) < 0) RegisterItemClass(-10, TRegistryTestItemB::ItemClass());
  EXPECT_GE(RegistryIndexOf(-10), 0);
  // The cast of a null pointer is null as well, so this holds whether the factory returns a
  // built-in item or nothing; it fails only if the registered class is built.
  EXPECT_EQ(dynamic_cast<TRegistryTestItemB*>(CreateItemByStyleNo(-10, nullptr).get()), nullptr);
}

TEST(ItemRegistryTest, RegistrationBeforeStartUpMakesTheRegistry) {
  // A private life of the registry: freed, then made again by a registration.
  std::vector<std::pair<int32_t, TCustomLMItemInfoClass>> saved;
  // Numbers and classes are copied out first, because the entries are gone once the registry is
  // freed and other tests rely on what was registered.
  for (int i = 0; i < ItemClassRegistryCount(); ++i)
    saved.emplace_back(ItemClassRegistryEntry(i)->StyleNo, ItemClassRegistryEntry(i)->ItemClass);
  FreeItemClassRegistry();
  EXPECT_EQ(ItemClassRegistryCount(), 0);
  // With no registry at all, the count is 0 and the factory returns null; neither is an error.
  EXPECT_EQ(CreateItemByStyleNo(-1002, nullptr), nullptr);
  RegisterItemClass(-1002, TRegistryTestItemB::ItemClass());
  EXPECT_EQ(ItemClassRegistryCount(), 1);
  EXPECT_NE(CreateItemByStyleNo(-1002, nullptr), nullptr);
  // Freed a second time so that the temporary -1002 does not stay behind and upset the final
  // count.
  FreeItemClassRegistry();
  EnsureItemClassRegistry();
  // A class that is already present is accepted silently, so replaying the whole list cannot fail
  // on such an entry.
  for (const auto& [no, cls] : saved) RegisterItemClass(no, cls);
  EXPECT_EQ(ItemClassRegistryCount(), static_cast<int>(saved.size()));
}

// ---- Extra properties ----

TEST(ItemRegistryTest, KeyTablesAreExactAndCaseSensitive) {
  // The order is the contract: the key at index i belongs to property number i + 1, so "vshift" is
  // 1, "color" is 18 and "valign" is 22. A key put in the middle would shift all those after it.
  const char* const intKeys[] = {
      "vshift",      "vshiftabs",       "width",         "height",    "transparent", "tmode",
      "tcolor",      "minheightonpage", "spacing",       "resizable", "unremovable", "nohtmlsize",
      "ainterval",   "visible",         "hidden",        "shared",    "borderwidth", "color",
      "bordercolor", "outerhspacing",   "outervspacing", "valign"};
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(ExtraIntPropertyFromName(intKeys[i]), i + 1) << intKeys[i];
    EXPECT_EQ(ExtraIntPropertyKey(static_cast<TLMExtraItemProperty>(i + 1)), intKeys[i]);
  }
  const char* const strKeys[] = {"hint", "alt", "filename", "tag"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ExtraStrPropertyFromName(strKeys[i]), i + 1) << strKeys[i];
    EXPECT_EQ(ExtraStrPropertyKey(static_cast<TLMExtraItemStrProperty>(i + 1)), strKeys[i]);
  }
  // Near misses: an empty name, wrong case, a trailing space, and a key with something added. Both
  // tables must refuse each of them, so neither trimming nor prefix matching is allowed.
  for (const char* name : {"", "VShift", "vshift ", "Hint", "widthx"}) {
    EXPECT_EQ(ExtraIntPropertyFromName(name), lmepUnknown) << name;
    EXPECT_EQ(ExtraStrPropertyFromName(name), lmespUnknown) << name;
  }
  // The length 7 is given explicitly to keep the zero byte and the "x" in the name; a comparison
  // that stopped at the zero byte would wrongly find "width".
  EXPECT_EQ(ExtraIntPropertyFromName(std::string("width\0x", 7)), lmepUnknown);
  // A number without a key gives an empty string.
  EXPECT_EQ(ExtraIntPropertyKey(static_cast<TLMExtraItemProperty>(200)), "");
}

TEST(ItemRegistryTest, ExtraPropertyLinesReachTheirSetters) {
  struct Row {
    std::string line;
    std::vector<std::string> calls;
  };
  // The line is split at its first "=", so "hint=a=b" keeps "a=b" as its value. An integer that is
  // empty, has trailing characters or overflows 32 bits becomes 0 and still reaches the setter:
  // "12x" gives 0, not 12. A name in the wrong case goes to the custom setter, and a line without
  // "=" calls nothing. Bytes 1 and 2 in a string turn back into CR and LF.
  const Row rows[] = {
      {"vshift=-3", {"int 1 -3"}},
      {"VShift=3", {"custom VShift 3"}},
      {"width=", {"int 3 0"}},
      {"width=12x", {"int 3 0"}},
      {"width=99999999999", {"int 3 0"}},
      {"color=536870911", {"int 18 536870911"}},
      {"hint=a", {"str 1 a"}},
      {"hint=a=b", {"str 1 a=b"}},
      {"hint=", {"str 1 "}},
      {"alt=x\x01\x02y", {"str 2 x\r\ny"}},
      {"=5", {"custom  5"}},
      {"no equals sign", {}},
      {"", {}},
  };
  for (const Row& r : rows) {
    // A new item for each row, so that Calls holds only what this line caused.
    TPropertyTestItem item(nullptr);
    item.ReadExtraPropertyLine(r.line, true);
    EXPECT_EQ(item.Calls, r.calls) << r.line;
  }
}

TEST(ItemRegistryTest, StringValuesDecodeByTheFileEncoding) {
  TPropertyTestItem item(nullptr);
  // The two bytes C3 A9 are the UTF-8 form of U+00E9, so one character must come out.
  item.ReadExtraPropertyLine("hint=\xC3\xA9", true);
  EXPECT_EQ(item.GetHint(), L"\u00E9");
  // C3 needs a continuation byte and "(" is not one. The bad value replaces the earlier hint with
  // an empty one; the old text is not kept.
  item.ReadExtraPropertyLine("hint=\xC3(", true);  // not UTF-8: empty
  EXPECT_EQ(item.GetHint(), L"");
  item.ReadExtraPropertyLine("hint=abc", false);
  EXPECT_EQ(item.GetHint(), L"abc");
}

TEST(ItemRegistryTest, LineWritersWriteKeyEqualsValueAndCRLF) {
  TMemoryStream stream;
  WriteExtraIntProperty(stream, lmepVShift, -3);
  WriteExtraIntProperty(stream, lmepColor, 0x1FFFFFFF);
  // A property has to stay on one line, so CR and LF inside the value are written as bytes 1 and
  // 2, the reverse of what the line parser does.
  WriteExtraStrProperty(stream, lmespAlt, L"a\r\nb\u00E9");
  // The writers leave nothing out: a zero and an empty string still produce their lines. Skipping
  // default values is up to the caller.
  WriteExtraCustomIntProperty(stream, "mine", 0);
  WriteExtraCustomStrProperty(stream, "note", L"");
  // The literal is split after \x02 because the following "b" is a hex digit and would otherwise
  // be read as part of the escape.
  EXPECT_EQ(StreamText(stream), std::string("vshift=-3\r\ncolor=536870911\r\nalt=a\x01\x02"
                                            "b\xC3\xA9\r\nmine=0\r\nnote=\r\n"));
}

TEST(ItemRegistryTest, HintWithLineBreaksSurvivesWritingAndReading) {
  TPropertyTestItem item(nullptr);
  EXPECT_EQ(item.GetLMFExtraPropertyCount(), 0);
  // The value combines what could break a line-based format: a CRLF pair, a lone LF, quotes, an
  // equals sign and a character outside ASCII.
  item.SetHint(L"line one\r\nline \"two\"\n=\u00E9");
  EXPECT_EQ(item.GetLMFExtraPropertyCount(), 1);
  TMemoryStream stream;
  item.SaveLMFExtraProperties(stream);
  std::string line = StreamText(stream);
  // Guards the subtraction below, which would wrap around on a shorter string.
  ASSERT_GE(line.size(), 2u);
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  // The line reader is given its line without the ending. Once that is cut off, any CR or LF still
  // found would have split the property in two.
  line.resize(line.size() - 2);
  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  TPropertyTestItem back(nullptr);
  int32_t readType = 0;
  TLMRawByteString name;
  TLMFReadMode mode = rmText;
  TLMFReadState state = rstData;
  bool assUsed = false;
  EXPECT_TRUE(back.ReadLMFLine(line, nullptr, readType, 0, 1, name, mode, state, true, assUsed));
  // Exact equality also means that the lone LF comes back as a lone LF and not as CRLF.
  EXPECT_EQ(back.GetHint(), item.GetHint());
}

TEST(ItemRegistryTest, DamagedLinesTakeNoMoreMemoryThanTheirLength) {
  const std::vector<std::string> seeds = {"hint=a\x01\x02b", "vshift=-3", "width=", "tag=\xC3\xA9",
                                          "custom=\"q\"\"x\""};
  test::TMutator mutator(15);
  std::string how;
  for (const std::string& seed : seeds)
    for (int i = 0; i < 200; ++i) {
      const test::TBytes bytes = mutator.Mutate(test::TBytes(seed.begin(), seed.end()), how);
      // Built from both ends of the buffer, so zero bytes put in by a mutation stay in the line.
      const std::string line(bytes.begin(), bytes.end());
      TPropertyTestItem item(nullptr);
      // Odd rounds decode as UTF-8 and even rounds do not, so every seed goes through both paths.
      item.ReadExtraPropertyLine(line, (i & 1) != 0);
      TLMTextItemInfo text(nullptr);
      const char* p = line.c_str();
      bool assUsed = false;
      text.ReadLMFHeaderTail(p, nullptr, true, assUsed);
      // The header reader moves p forward as it parses. It may stop at the terminator but never
      // beyond it, however the quotes are damaged.
      EXPECT_LE(p, line.c_str() + line.size()) << how;
    }
  // A long line: its value, decoded, and nothing bigger.
  const std::string big = "hint=" + std::string(1 << 20, 'a');
  const std::string quoted = " \"" + std::string(1 << 20, 'b');  // no closing quote
  // The cap starts after both 1 MiB inputs exist, so it bears on the parsing alone. At 8 MiB it
  // leaves room for the decoded text, which takes 4 MiB with four-byte wide characters.
  test::TAllocationCapScope cap(8u << 20);
  TPropertyTestItem item(nullptr);
  item.ReadExtraPropertyLine(big, true);
  EXPECT_EQ(item.GetHint().size(), size_t{1} << 20);
  TLMTextItemInfo text(nullptr);
  const char* p = quoted.c_str();
  bool assUsed = false;
  text.ReadLMFHeaderTail(p, nullptr, true, assUsed);
  // Without a closing quote the value runs to the end of the line: all the characters are kept and
  // p stops exactly on the terminator.
  EXPECT_EQ(text.GetHint().size(), size_t{1} << 20);
  EXPECT_EQ(p, quoted.c_str() + quoted.size());
  // Zero means that no request was turned down under the cap, so the results above did not come
  // from a failed allocation that was swallowed on the way.
  EXPECT_EQ(test::LargestRefusedAllocation.load(), 0u);
}

}  // namespace
}  // namespace lectara
