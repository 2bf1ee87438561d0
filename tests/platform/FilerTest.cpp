// The binary component stream: value forms, property tables, error handling, damaged input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "common/StreamBytes.h"
#include "common/TestComponents.h"
#include "platform/Filer.h"

using namespace lectara;
using namespace lectara::testing_bytes;
using namespace lectara::test;

namespace {

// A component class that cannot be made.
class TAbstractPart : public TComponent {
  LECTARA_CLASS(TAbstractPart)
 public:
  using TComponent::TComponent;
  virtual void Draw() = 0;
};

TClass TAbstractPart::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TAbstractPart, TComponent>("TAbstractPart");
  return &meta;
}

// Names longer than 21 characters: their length bytes are no value types.
class TLongNamedPart : public TPersistent {
  LECTARA_CLASS(TLongNamedPart)
 public:
  int32_t Value = 0;
};

TClass TLongNamedPart::StaticClass() {
  using C = TLongNamedPart;
  static const TMetaClass meta = TMetaClass::Make<C, TPersistent>(
      "TLongNamedPart", {TPublished<C>::Int(
                            "AnIntegerWithAVeryLongPropertyName", [](const C& c) { return c.Value; },
                            [](C& c, int32_t v) { c.Value = v; }, 0)});
  return &meta;
}

class FilerTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterClasses(
        {TTestComponent::StaticClass(), TStringList::StaticClass(), TAbstractPart::StaticClass()});
  }
};

}  // namespace

TEST_F(FilerTest, ComponentRoundTripWithEveryValueKind) {
  TTestComponent source(nullptr);
  source.SetName(L"Root");
  source.Font.Name = L"Times New Roman";
  source.Font.Color = 0x0000FF;  // clRed
  source.Font.Charset = 204;     // RUSSIAN_CHARSET
  source.Value = 0;
  source.Extra = 70000;
  source.Blob = {1, 2, 3};
  auto* item = static_cast<TTestItem*>(source.Items.Add());
  item->Number = -300;
  item->Text = L"\u00e9t\u00e9 \u4e2d";
  item->Shade = TShade::shDark;
  item->Marks = {TMark::mkBold, TMark::mkUnder};
  item->Ratio = 0.1;
  item->Big = int64_t(1) << 40;
  item->Enabled = false;
  item->Cursor = -21;  // crHandPoint
  source.Items.Add();
  auto* child = new TTestComponent(&source);
  child->SetName(L"Child");
  child->Value = 5;

  TMemoryStream stream;
  WriteComponentToStream(stream, source);
  stream.SetPosition(0);
  std::unique_ptr<TComponent> read(ReadComponentFromStream(stream, nullptr));
  auto* copy = dynamic_cast<TTestComponent*>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), L"Root");
  EXPECT_EQ(copy->Font.Name, L"Times New Roman");
  EXPECT_EQ(copy->Font.Color, 0x0000FF);
  EXPECT_EQ(copy->Font.Charset, 204);
  EXPECT_EQ(copy->Extra, 70000);
  EXPECT_EQ(copy->Blob, (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_EQ(copy->Items.Count(), 2);
  auto* i0 = static_cast<TTestItem*>(copy->Items.GetItem(0));
  EXPECT_EQ(i0->Number, -300);
  EXPECT_EQ(i0->Text, item->Text);
  EXPECT_EQ(i0->Shade, TShade::shDark);
  EXPECT_EQ(i0->Marks, (TMarks{TMark::mkBold, TMark::mkUnder}));
  EXPECT_EQ(i0->Ratio, 0.1);
  EXPECT_EQ(i0->Big, int64_t(1) << 40);
  EXPECT_FALSE(i0->Enabled);
  EXPECT_EQ(i0->Cursor, -21);
  ASSERT_EQ(copy->ComponentCount(), 1);
  auto* childCopy = dynamic_cast<TTestComponent*>(copy->Components(0));
  ASSERT_NE(childCopy, nullptr);
  EXPECT_EQ(childCopy->GetName(), L"Child");
  EXPECT_EQ(childCopy->Value, 5);
  // Loaded runs once per read component, while csLoading is still set, and clears it.
  EXPECT_EQ(copy->LoadedCalls, 1);
  EXPECT_EQ(childCopy->LoadedCalls, 1);
  EXPECT_TRUE(copy->StateLoadingInLoaded);
  EXPECT_FALSE(copy->ComponentState().Contains(TComponentStateFlag::csLoading));
}

TEST_F(FilerTest, ExactBytesOfASmallCollection) {
  TOwnedCollection items(nullptr, TTestItem::StaticClass());
  auto* a = static_cast<TTestItem*>(items.Add());
  a->Text = L"Hi";
  a->Marks = {TMark::mkBold, TMark::mkUnder};
  a->Shade = TShade::shMedium;
  auto* b = static_cast<TTestItem*>(items.Add());
  b->Text = L"\u4e2d";  // UTF-8 is longer than UTF-16 here: the UTF-16 form
  b->Number = 200;
  b->Cursor = 101;
  TMemoryStream stream;
  TWriter(stream).WriteCollection(items);
  const std::vector<uint8_t> expected = Cat({
      {14, 1},
      Str("Text"),
      {6, 2, 'H', 'i'},
      Str("Shade"),
      {7},
      Str("shMedium"),
      Str("Marks"),
      {11},
      Str("mkBold"),
      Str("mkUnder"),
      {0},
      {0, 1},
      Str("Number"),
      {3, 200, 0},
      Str("Text"),
      {18, 1, 0, 0, 0, 0x2D, 0x4E},
      Str("Cursor"),
      {2, 101},
      {0, 0},
  });
  EXPECT_EQ(Bytes(stream), expected);
}

TEST_F(FilerTest, PropertiesLeftOutAreLeftOutOfTheirOwnObjectOnly) {
  TTestComponent source(nullptr);
  source.SetName(L"Root");
  source.Value = 7;
  auto* child = new TTestComponent(&source);
  child->SetName(L"Child");
  child->Value = 5;
  TMemoryStream stream;
  WriteComponentToStream(stream, source, [&](const TPersistent& instance, std::string_view name) {
    return &instance == &source && name == "Value";
  });
  stream.SetPosition(0);
  std::unique_ptr<TComponent> read(ReadComponentFromStream(stream, nullptr));
  auto* copy = dynamic_cast<TTestComponent*>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Value, TTestComponent(nullptr).Value);
  ASSERT_EQ(copy->ComponentCount(), 1);
  EXPECT_EQ(static_cast<TTestComponent*>(copy->Components(0))->Value, 5);
}

TEST_F(FilerTest, IntegersTakeTheSmallestForm) {
  struct Row {
    int64_t Value;
    TValueType Type;
    size_t Size;
  };
  const Row rows[] = {
      {0, TValueType::vaInt8, 2},          {-128, TValueType::vaInt8, 2},
      {127, TValueType::vaInt8, 2},        {128, TValueType::vaInt16, 3},
      {-32768, TValueType::vaInt16, 3},    {32768, TValueType::vaInt32, 5},
      {INT32_MIN, TValueType::vaInt32, 5}, {int64_t(INT32_MAX) + 1, TValueType::vaInt64, 9},
      {INT64_MIN, TValueType::vaInt64, 9}};
  for (const Row& row : rows) {
    TMemoryStream s;
    TWriter(s).WriteInteger(row.Value);
    const auto bytes = Bytes(s);
    ASSERT_EQ(bytes.size(), row.Size) << row.Value;
    EXPECT_EQ(bytes[0], static_cast<uint8_t>(row.Type));
    s.SetPosition(0);
    EXPECT_EQ(TReader(s).ReadInt64(), row.Value);
  }
}

TEST_F(FilerTest, AnsiStringsTakeTheShortFormBelow256Bytes) {
  for (const size_t length : {size_t(0), size_t(255), size_t(256), size_t(70000)}) {
    const std::string text(length, 'A');
    TMemoryStream s;
    TWriter(s).WriteAnsiString(text);
    const auto bytes = Bytes(s);
    const bool shortForm = length < 256;
    EXPECT_EQ(bytes[0], static_cast<uint8_t>(shortForm ? TValueType::vaString
                                                       : TValueType::vaLString));
    EXPECT_EQ(bytes.size(), length + (shortForm ? 2 : 5));
    s.SetPosition(0);
    EXPECT_EQ(TReader(s).ReadString(), std::wstring(length, L'A'));
  }
}

TEST_F(FilerTest, StringsTakeThe8BitFormWhenAllCharactersAreASCII) {
  struct Row {
    std::wstring Text;
    TValueType Type;
    size_t HeaderSize;  // type byte and length field
    size_t BodySize;
  };
  const Row rows[] = {
      {L"", TValueType::vaString, 2, 0},
      {L"Normal text", TValueType::vaString, 2, 11},
      {std::wstring(255, L'x'), TValueType::vaString, 2, 255},
      {std::wstring(256, L'x'), TValueType::vaLString, 5, 256},
      {std::wstring(L"tab\there\x7F"), TValueType::vaString, 2, 9},
      {L"caf\u00E9", TValueType::vaUTF8String, 5, 5},  // UTF-8 shorter than UTF-16
      {L"\u4e2d\u6587", TValueType::vaWString, 5, 4},  // UTF-16 shorter than UTF-8
  };
  for (const Row& row : rows) {
    TMemoryStream s;
    TWriter(s).WriteString(row.Text);
    const auto bytes = Bytes(s);
    ASSERT_EQ(bytes.size(), row.HeaderSize + row.BodySize) << row.Text.size();
    EXPECT_EQ(bytes[0], static_cast<uint8_t>(row.Type)) << row.Text.size();
    s.SetPosition(0);
    EXPECT_EQ(TReader(s).ReadString(), row.Text);
  }
}

TEST_F(FilerTest, LongPropertyNamesReadBack) {
  TLongNamedPart part;
  part.Value = 77;
  TMemoryStream s;
  WritePersistentToStream(s, part);
  s.SetPosition(0);
  TLongNamedPart back;
  ReadPersistentFromStream(s, back);
  EXPECT_EQ(back.Value, 77);
}

TEST(ExtendedFloat, ConversionIsExactBothWays) {
  struct Row {
    double Value;
    uint8_t Bytes[10];
  };
  const Row rows[] = {
      {1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.5, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0.1, {0x00, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}},
  };
  for (const Row& row : rows) {
    uint8_t out[10];
    DoubleToExtended(row.Value, out);
    EXPECT_EQ(std::memcmp(out, row.Bytes, 10), 0) << row.Value;
    double back = -1;
    ASSERT_TRUE(ExtendedToDouble(row.Bytes, back));
    EXPECT_EQ(back, row.Value);
  }
  for (double v : {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                   -std::numeric_limits<double>::min(), 1e-310, 123456.789}) {
    uint8_t out[10];
    DoubleToExtended(v, out);
    double back = 0;
    ASSERT_TRUE(ExtendedToDouble(out, back));
    EXPECT_EQ(back, v);
  }
  // 1 + 2^-53 + 2^-63 rounds up to the next double; an exponent past double's range fails.
  const uint8_t justAboveHalf[10] = {0x01, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  double v = 0;
  ASSERT_TRUE(ExtendedToDouble(justAboveHalf, v));
  EXPECT_EQ(v, 1.0 + std::ldexp(1.0, -52));
  const uint8_t huge[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x43};
  EXPECT_FALSE(ExtendedToDouble(huge, v));
  const uint8_t infinity[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
  EXPECT_FALSE(ExtendedToDouble(infinity, v));
}

TEST_F(FilerTest, NamedConstantsBothWays) {
  struct Row {
    TIntIdents Kind;
    int64_t Value;
    const char* Name;  // nullptr: written as an integer
  };
  const Row rows[] = {{TIntIdents::iiColor, 0, "clBlack"},
                      {TIntIdents::iiColor, static_cast<int32_t>(0xFF000008), "clWindowText"},
                      {TIntIdents::iiColor, 0x1FFFFFFF, "clNone"},
                      {TIntIdents::iiColor, 0x123456, nullptr},
                      {TIntIdents::iiCursor, -21, "crHandPoint"},
                      {TIntIdents::iiCursor, 101, nullptr},
                      {TIntIdents::iiCharset, 1, "DEFAULT_CHARSET"},
                      {TIntIdents::iiCharset, 2, "SYMBOL_CHARSET"},
                      {TIntIdents::iiCharset, 3, nullptr}};
  for (const Row& row : rows) {
    std::string name;
    EXPECT_EQ(IntToIdent(row.Kind, row.Value, name), row.Name != nullptr);
    if (!row.Name) continue;
    EXPECT_EQ(name, row.Name);
    int64_t back = 0;
    ASSERT_TRUE(IdentToInt(row.Kind, name, back));
    EXPECT_EQ(back, row.Value);
  }
  // An integer is read where a name could have been written, and the other way round.
  TTestFont font;
  TMemoryStream s;
  Load(s,
       Cat({Str("Color"), {4, 0x08, 0, 0, 0xFF}, Str("Charset"), {7}, Str("SYMBOL_CHARSET"), {0}}));
  ReadPersistentFromStream(s, font);
  EXPECT_EQ(font.Color, static_cast<int32_t>(0xFF000008));
  EXPECT_EQ(font.Charset, 2);
}

TEST_F(FilerTest, DottedPathsAndDefaultsNotWritten) {
  TTestComponent c(nullptr);
  c.Value = -1;  // its stored rule says no
  TMemoryStream s;
  WritePersistentToStream(s, c);
  // Font at its defaults writes only its name (strings have no default but empty).
  EXPECT_EQ(Bytes(s), Cat({Str("Font.Name"),
                           {6, 5, 'A', 'r', 'i', 'a', 'l'},
                           Str("Items"),
                           {14, 0},
                           {0}}));
  TTestComponent d(nullptr);
  Load(s, Cat({Str("Font.Size"), {2, 12}, {0}}));
  ReadPersistentFromStream(s, d);
  EXPECT_EQ(d.Font.Size, 12);
}

TEST_F(FilerTest, UnknownPropertiesGoToTheHandler) {
  // Each unknown value is followed by a known property that must still be read.
  const std::vector<uint8_t> values[] = {
      {2, 5},
      {1, 2, 1, 6, 1, 'x', 1, 0, 0},      // nested lists
      {14, 2, 1, 1, 1, 'A', 2, 1, 0, 0},  // a collection with an order
      {10, 3, 0, 0, 0, 9, 9, 9},          // binary
      {11, 2, 'a', 'b', 0},               // set
      {18, 1, 0, 0, 0, 'x', 0},
      {5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F},
  };
  for (const auto& value : values) {
    TTestComponent c(nullptr);
    TMemoryStream s;
    Load(s, Cat({Str("Nope.Deeper"), value, Str("Value"), {2, 42}, {0}}));
    std::vector<std::wstring> messages;
    ReadPersistentFromStream(s, c, [&](TReader&, const std::wstring& m, bool& handled) {
      messages.push_back(m);
      handled = true;
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"Property Nope.Deeper does not exist");
    EXPECT_EQ(c.Value, 42);

    s.SetPosition(0);
    EXPECT_THROW(ReadPersistentFromStream(s, c), EReadError);
  }
}

TEST_F(FilerTest, BadPublishedValuesAreSkippedWhenHandled) {
  // A set with an unknown member half-way, a string for an integer, a failing setter,
  // an integer out of the property's range: each skipped whole when handled.
  const std::vector<uint8_t> bad[] = {
      Cat({Str("Marks"), {11}, Str("mkBold"), Str("mkWhat"), Str("mkUnder"), {0}}),
      Cat({Str("Number"), {6, 2, 'h', 'i'}}),
      Cat({Str("Cursor"), {4, 0, 0, 1, 0}}),
      Cat({Str("Shade"), {7}, Str("shNone")}),
  };
  for (const auto& value : bad) {
    TOwnedCollection items(nullptr, TTestItem::StaticClass());
    TMemoryStream s;
    Load(s, Cat({{14, 1}, value, Str("Text"), {6, 2, 'o', 'k'}, {0, 0}}));
    int errors = 0;
    TReader reader(s);
    reader.OnError = [&](TReader&, const std::wstring& m, bool& handled) {
      EXPECT_EQ(m, L"Invalid property value");
      ++errors;
      handled = true;
    };
    reader.ReadCollection(items);
    EXPECT_EQ(errors, 1);
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(static_cast<TTestItem*>(items.GetItem(0))->Text, L"ok");
    EXPECT_EQ(reader.BytesLeft(), 0);
  }
  // A setter's own exception reaches the handler with its own message; unhandled it passes on.
  TTestComponent c(nullptr);
  TMemoryStream s;
  Load(s, Cat({Str("Value"), {3, 0x9A, 0x02}, {0}}));
  EXPECT_THROW(ReadPersistentFromStream(s, c), EConvertError);
}

TEST_F(FilerTest, SetReaderDrainsAfterAFailure) {
  TMemoryStream s;
  Load(s, Cat({{11}, Str("mkBold"), Str("bad"), Str("mkItalic"), {0}, {2, 7}}));
  TReader reader(s);
  EXPECT_THROW(reader.ReadSet(EnumInfo(TMark{})), EReadError);
  EXPECT_EQ(reader.ReadInteger(), 7);
  EXPECT_EQ(reader.BytesLeft(), 0);
}

TEST_F(FilerTest, DamagedStreamsRaiseReadErrorOnly) {
  TTestComponent source(nullptr);
  source.SetName(L"Root");
  source.Value = 3;
  source.Extra = 1;
  source.Blob = {5, 6};
  static_cast<TTestItem*>(source.Items.Add())->Text = L"text";
  (new TTestComponent(&source))->SetName(L"Kid");
  TMemoryStream full;
  WriteComponentToStream(full, source);
  const std::vector<uint8_t> good = Bytes(full);
  // Every truncation.
  for (size_t n = 0; n < good.size(); ++n) {
    TMemoryStream s;
    Load(s, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(n)));
    EXPECT_THROW(ReadComponentFromStream(s, nullptr), EReadError) << n;
  }
  const std::vector<uint8_t> header = Cat({{'T', 'P', 'F', '0'}, Str("TTestComponent"), Str("R")});
  const std::vector<uint8_t> damaged[] = {
      Cat({header, Str("Font.Name"), {12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}}),  // string past the end
      Cat({header, Str("Font.Name"), {18, 0xFF, 0xFF, 0xFF, 0xFF}}),       // huge UTF-16 count
      Cat({header, Str("Blob"), {10, 0xF0, 0xFF, 0xFF, 0x7F, 1, 2}}),      // huge binary length
      Cat({header, Str("Blob"), {10, 0xFF, 0xFF, 0xFF, 0xFF}}),            // negative length
      Cat({header, Str("Value"), {22}}),                                   // unknown value type
      Cat({header, {0}, Str("TNoSuchClass"), Str("X"), {0, 0, 0, 0}}),     // unknown child class
      Cat({header, {0}, Str("TStringList"), Str("X"), {0, 0, 0, 0}}),    // a class of another kind
      Cat({header, {0}, Str("TAbstractPart"), Str("X"), {0, 0, 0, 0}}),  // a class that cannot be
                                                                         // made
      Cat({{'T', 'P', 'F', '1'}, Str("TTestComponent"), Str("R"), {0, 0}}),  // bad signature
      Cat({header, {0, 0}, {0}}),  // trailing bytes are not read: fine (checked below)
  };
  for (size_t i = 0; i + 1 < std::size(damaged); ++i) {
    TMemoryStream s;
    Load(s, damaged[i]);
    EXPECT_THROW(ReadComponentFromStream(s, nullptr), EReadError) << i;
    // The same with a handler that swallows everything: still a read error.
    s.SetPosition(0);
    EXPECT_THROW(ReadComponentFromStream(s, nullptr,
                                         [](TReader&, const std::wstring&, bool& h) { h = true; }),
                 EReadError)
        << i;
  }
  TMemoryStream s;
  Load(s, damaged[std::size(damaged) - 1]);
  std::unique_ptr<TComponent>(ReadComponentFromStream(s, nullptr));
}

TEST_F(FilerTest, DeepNestingIsAReadError) {
  const size_t depth = 100000;
  // Nested lists inside an unknown property's value, skipped by a handler.
  std::vector<uint8_t> lists = Cat({Str("Nope")});
  lists.insert(lists.end(), depth, 1);
  lists.insert(lists.end(), depth, 0);
  lists.push_back(0);
  TTestComponent c(nullptr);
  TMemoryStream s;
  Load(s, lists);
  EXPECT_THROW(
      ReadPersistentFromStream(s, c, [](TReader&, const std::wstring&, bool& h) { h = true; }),
      EReadError);
  // Components nested inside components.
  std::vector<uint8_t> components = {'T', 'P', 'F', '0'};
  for (size_t i = 0; i < 1000; ++i) {
    const auto part = Cat({Str("TTestComponent"), Str(""), {0}});
    components.insert(components.end(), part.begin(), part.end());
  }
  Load(s, components);
  EXPECT_THROW(ReadComponentFromStream(s, nullptr), EReadError);
}

TEST(Filer, PeekingAComponentsClassNameLeavesThePosition) {
  struct TRow {
    std::string Bytes;
    std::string Name;
  };
  // Plain, after a flags byte, after flags with a child position.
  const TRow rows[] = {{std::string("\x02TD\x00", 4), "TD"},
                       {std::string("\xF1\x05Label\x00", 8), "Label"},
                       {std::string("\xF2\x02\x07\x03" "Ext\x00", 8), "Ext"}};
  for (const TRow& row : rows) {
    TMemoryStream stream;
    stream.WriteBuffer(row.Bytes.data(), static_cast<int64_t>(row.Bytes.size()));
    stream.SetPosition(0);
    TReader reader(stream);
    EXPECT_EQ(reader.PeekComponentClassName(), row.Name);
    EXPECT_EQ(reader.BytesLeft(), static_cast<int64_t>(row.Bytes.size()));
    EXPECT_EQ(stream.GetPosition(), 0);
  }
  // A name longer than what is left raises and leaves the position too.
  TMemoryStream cut;
  cut.WriteBuffer("\x09TD", 3);
  cut.SetPosition(0);
  TReader reader(cut);
  EXPECT_THROW(reader.PeekComponentClassName(), EReadError);
  EXPECT_EQ(reader.BytesLeft(), 3);
}

namespace {

// A stream that is no memory stream: binary values read from it come as copies.
class TStringStream : public TStream {
 public:
  explicit TStringStream(std::string Data) : FData(std::move(Data)) {}
  using TStream::Read;
  using TStream::Write;
  using TStream::Seek;
  int32_t Read(void* buffer, int32_t count) override {
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, Size() - FPos));
    if (n > 0) std::memcpy(buffer, FData.data() + FPos, static_cast<size_t>(n));
    FPos += n;
    return static_cast<int32_t>(n);
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    FPos = origin == TSeekOrigin::soBeginning ? offset
           : origin == TSeekOrigin::soCurrent ? FPos + offset
                                              : Size() + offset;
    return FPos;
  }

 private:
  int64_t Size() const { return static_cast<int64_t>(FData.size()); }
  std::string FData;
  int64_t FPos = 0;
};

// A binary value "Blob" of which the reader takes only the first TakeCount bytes, then an
// integer "After".
class TBlobHolder : public TPersistent {
  LECTARA_CLASS(TBlobHolder)
 public:
  int32_t TakeCount = 2;
  std::string Taken;
  int64_t SeenSize = -1, SeenPosition = -1;
  int32_t After = 0;
  void DefineProperties(TFiler& Filer) override {
    Filer.DefineBinaryProperty(
        "Blob",
        [this](TStream& s) {
          SeenSize = s.GetSize();
          SeenPosition = s.GetPosition();
          Taken.resize(static_cast<size_t>(TakeCount));
          s.ReadBuffer(Taken.data(), TakeCount);
        },
        {}, false);
  }
};

TClass TBlobHolder::StaticClass() {
  using C = TBlobHolder;
  static const TMetaClass meta = TMetaClass::Make<C, TPersistent>(
      "TBlobHolder", {TPublished<C>::Int(
                         "After", [](const C& c) { return c.After; },
                         [](C& c, int32_t v) { c.After = v; }, 0)});
  return &meta;
}

std::string BlobThenAfter(int32_t DeclaredLength, std::string_view Value) {
  std::string s;
  s += '\x04';
  s += "Blob";
  s += '\x0A';  // binary value
  for (int i = 0; i < 4; ++i) s += static_cast<char>((DeclaredLength >> (8 * i)) & 0xFF);
  s += Value;
  s += '\x05';
  s += "After";
  s += '\x02';  // 8-bit integer
  s += '\x07';
  s += '\x00';  // end of properties
  return s;
}

}  // namespace

// A binary value is handed to its reader as a stream of just its bytes, wherever the component
// stream lies; reading goes on after the whole value however much the reader took, and a
// length past the end is a read error before the reader sees anything.
TEST(Filer, BinaryValuesReachTheirReaderWholeAndReadingGoesOnAfterThem) {
  for (const bool inMemory : {true, false}) {
    for (const int32_t take : {0, 2, 5}) {
      const std::string bytes = BlobThenAfter(5, "abcde");
      TMemoryStream memory;
      memory.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      memory.SetPosition(0);
      TStringStream other(bytes);
      TStream& stream = inMemory ? static_cast<TStream&>(memory) : other;
      TBlobHolder holder;
      holder.TakeCount = take;
      TReader reader(stream);
      reader.ReadProperties(holder);
      EXPECT_EQ(holder.SeenSize, 5) << inMemory << take;
      EXPECT_EQ(holder.SeenPosition, 0);
      EXPECT_EQ(holder.Taken, std::string("abcde").substr(0, static_cast<size_t>(take)));
      EXPECT_EQ(holder.After, 7);
      EXPECT_EQ(reader.BytesLeft(), 0);
      EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(bytes.size()));
    }
    const std::string cut = BlobThenAfter(1000, "abcde");
    TMemoryStream memory;
    memory.WriteBuffer(cut.data(), static_cast<int64_t>(cut.size()));
    memory.SetPosition(0);
    TStringStream other(cut);
    TBlobHolder holder;
    TReader reader(inMemory ? static_cast<TStream&>(memory) : other);
    EXPECT_THROW(reader.ReadProperties(holder), EReadError);
    EXPECT_EQ(holder.SeenSize, -1);
  }
}
