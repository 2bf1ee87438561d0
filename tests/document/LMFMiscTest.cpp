// LMF line primitives: item text lines, blocks, pictures and components, header field readers
// and writers, and line-break escaping, with damaged fields and blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/HostileInput.h"
#include "common/TestComponents.h"
#include "document/LMFMisc.h"
#include "foundation/LMClasses.h"
#include "platform/Persistent.h"
#include "styles/LMStyle.h"

using namespace lectara;

namespace {

// Runs the writer on an empty memory stream and returns what it wrote. The explicit size keeps
// zero bytes, at which a string made from the pointer alone would stop.
std::string Written(const std::function<void(TStream&)>& write) {
  TLMMemoryStream m;
  write(m);
  return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.GetSize()));
}

// Copies the integer's bytes as they lie in memory, which is little-endian on Windows: 3 gives 03
// 00 00 00.
std::string LE32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

// ---- Writing lines and item text ----

TEST(LMFMiscWrite, ItemTextInEachModeWritesZerosAsQuestionMarks) {
  struct Row {
    std::string Text;
    bool Unicode, TextMode;
    std::string Expected;
  };
  // The length 4 must be given, since a literal converted without it would end at its first zero
  // byte.
  const std::string a0("A\0\0\0", 4);  // U+0041 U+0000
  // A Unicode item in text mode is written as the hex of its UTF-16LE bytes and ends with CR LF.
  // In binary mode the raw bytes end with 29 20, which is U+2029, the paragraph separator. Zeros
  // count per code unit there: 41 00 00 00 is U+0041 U+0000, and only the second unit becomes 3F
  // 00. Without Unicode the two modes write the same line.
  const Row rows[] = {
      {a0, true, true, "41003F00\r\n"},
      {a0, true, false, std::string("\x41\x00\x3F\x00\x29\x20", 6)},
      {std::string("a\0b", 3), false, true, "a?b\r\n"},
      {std::string("a\0b", 3), false, false, "a?b\r\n"},
      // A zero byte inside a code unit is no zero character.
      {std::string("\x00\x41", 2), true, true, "0041\r\n"},
      {"", true, false, std::string("\x29\x20", 2)},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Written([&](TStream& s) { WriteLMFItemText(s, r.Text, r.Unicode, r.TextMode); }),
              r.Expected)
        << r.Unicode << r.TextMode;
}

TEST(LMFMiscWrite, LinesAndLengthPrefixedBlocks) {
  // WriteLMFText adds no line end, so the empty WriteLMFLine supplies the CR LF that closes the
  // header.
  EXPECT_EQ(Written([](TStream& s) {
              WriteLMFText(s, "-8 1 3 1");
              WriteLMFLine(s, "");
              WriteLMFLine(s, "x");
            }),
            "-8 1 3 1\r\nx\r\n");

  TLMMemoryStream block;
  // Writing leaves the block's position at its end, yet all three bytes are expected below: the
  // whole block is written, whatever its position.
  block.WriteBuffer("abc", 3);
  EXPECT_EQ(Written([&](TStream& s) {
              WriteLMFText(s, "h");
              block.WriteLengthPrefixedStream(s);
            }),
            "h" + LE32(3) + "abc");

  TBitmap bmp;
  bmp.SetSize(6, 4);
  test::Paint(bmp);
  const std::string bytes = GraphicToBytes(bmp);
  // With no picture data, the comparisons below would hold without proving anything.
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(GraphicToHex(bmp), BytesToHex(bytes));
  // The length is patched after the body; the stream ends after the data.
  const std::string prefixed = Written([&](TStream& s) {
    // The text in front puts the length field at offset 2, so a patch made at the start of the
    // stream would overwrite "xy". The "z" shows that the position is back at the end after the
    // patch; otherwise it would land inside the block.
    WriteLMFText(s, "xy");
    WriteLengthPrefixedGraphic(s, bmp);
    WriteLMFText(s, "z");
  });
  EXPECT_EQ(prefixed, "xy" + LE32(static_cast<int32_t>(bytes.size())) + bytes + "z");
}

// ---- Pictures ----

TEST(LMFMiscGraphic, RoundTripsAsHexBytesAndBlock) {
  TBitmap bmp;
  bmp.SetSize(6, 4);
  test::Paint(bmp);

  TBitmap fromHex, fromBytes, fromBlock;
  EXPECT_TRUE(LoadGraphicFromHex(GraphicToHex(bmp), fromHex));
  LoadGraphicFromBytes(GraphicToBytes(bmp), fromBytes);
  TLMMemoryStream m;
  WriteLengthPrefixedGraphic(m, bmp);
  // The write leaves the position behind the block, so without this the reader would find no
  // length field.
  m.SetPosition(0);
  ReadLengthPrefixedGraphic(m, fromBlock);
  // Exactly the length field and the data are consumed, so whatever follows a block in a stream
  // can be read next.
  EXPECT_EQ(m.GetPosition(), m.GetSize());
  for (TBitmap* b : {&fromHex, &fromBytes, &fromBlock}) {
    EXPECT_EQ(b->GetWidth(), 6);
    EXPECT_EQ(b->GetHeight(), 4);
    // Encoding each copy again compares the picture content, which equal sizes alone would not
    // prove.
    EXPECT_EQ(GraphicToBytes(*b), GraphicToBytes(bmp));
  }
}

TEST(LMFMiscGraphic, BadHexLoadsNothing) {
  TBitmap bmp;
  bmp.SetSize(6, 4);
  test::Paint(bmp);
  std::string hex = GraphicToHex(bmp);
  // The bad digit stands in the middle, so valid data comes before it; the target must stay empty
  // all the same.
  hex[hex.size() / 2] = 'G';
  TBitmap target;
  EXPECT_FALSE(LoadGraphicFromHex(hex, target));
  EXPECT_TRUE(target.GetEmpty());
  EXPECT_FALSE(LoadGraphicFromHex(hex.substr(1), target));  // odd length
  EXPECT_TRUE(target.GetEmpty());
}

TEST(LMFMiscGraphic, HostileBlockLengthsFailBeforeReading) {
  struct Row {
    const char* What;
    std::string Data;
  };
  // Ten bytes follow the length field in the first three rows, so 11 is the smallest length that
  // must fail. The fourth row has two bytes where the field needs four.
  const Row rows[] = {
      {"negative", LE32(-16) + std::string(10, 'x')},
      {"beyond the data", LE32(0x7FFFFFFF) + std::string(10, 'x')},
      {"one beyond", LE32(11) + std::string(10, 'x')},
      {"short length field", std::string("\x05\x00", 2)},
      {"empty", ""},
  };
  for (const Row& r : rows) {
    auto m = BytesToMemoryStream(r.Data);
    TBitmap target;
    EXPECT_THROW(ReadLengthPrefixedGraphic(*m, target), EReadError) << r.What;
    EXPECT_TRUE(target.GetEmpty()) << r.What;
  }
}

// ---- Components ----

class LMFMiscComponent : public ::testing::Test {
 protected:
  // Registration lets the loader find the class by its name, whether that name is passed in or
  // read from the stream. TearDown takes it back so that it does not stay registered for other
  // tests.
  void SetUp() override { RegisterClass(test::TTestComponent::StaticClass()); }
  void TearDown() override { UnRegisterClass(test::TTestComponent::StaticClass()); }

  // Gives the component's stream as raw bytes by decoding its hex form. The callers change only
  // the value, so the name and the class are the same in each stream.
  static std::string StreamOf(int32_t value) {
    test::TTestComponent c(nullptr);
    c.SetName(L"Probe");
    c.Value = value;
    return HexToBytes(ComponentToHex(c));
  }
};

TEST_F(LMFMiscComponent, ReadsIntoGivenNamedOrStreamedComponent) {
  const std::string bytes = StreamOf(42);
  // Length-prefixed form carries the same stream.
  test::TTestComponent source(nullptr);
  source.SetName(L"Probe");
  source.Value = 42;
  EXPECT_EQ(Written([&](TStream& s) { WriteLengthPrefixedComponent(s, source); }),
            LE32(static_cast<int32_t>(bytes.size())) + bytes);

  // A component passed in is filled in place: the variable must still hold the same object
  // afterwards, and the caller still has to delete it.
  TComponent* given = new test::TTestComponent(nullptr);
  TComponent* kept = given;
  EXPECT_TRUE(LoadComponentFromBytes(bytes, given, "", nullptr));
  EXPECT_EQ(given, kept);
  EXPECT_EQ(static_cast<test::TTestComponent*>(given)->Value, 42);
  delete given;

  // With a nil variable and a class name, the loader makes the object itself. The nil owner passed
  // last leaves it without an Owner, so the test must delete it.
  TComponent* named = nullptr;
  EXPECT_TRUE(LoadComponentFromHex(BytesToHex(bytes), named, "TTestComponent", nullptr));
  ASSERT_NE(dynamic_cast<test::TTestComponent*>(named), nullptr);
  EXPECT_EQ(static_cast<test::TTestComponent*>(named)->Value, 42);
  EXPECT_EQ(named->Owner(), nullptr);
  delete named;

  // With neither an object nor a class name, the class comes from the stream.
  TComponent* streamed = nullptr;
  EXPECT_TRUE(LoadComponentFromHex(BytesToHex(bytes), streamed, "", nullptr));
  ASSERT_NE(dynamic_cast<test::TTestComponent*>(streamed), nullptr);
  delete streamed;
}

TEST_F(LMFMiscComponent, UnknownOrWrongKindOfClassNameMakesNothing) {
  const std::string hex = BytesToHex(StreamOf(1));
  // The stream names a registered class and would load with an empty name, so each False comes
  // from the name passed in. The loader does not fall back to the class in the stream.
  for (const char* name : {"TNoSuchComponent", "TBitmap", "TPersistent"}) {
    TComponent* c = nullptr;
    EXPECT_FALSE(LoadComponentFromHex(hex, c, name, nullptr)) << name;
    EXPECT_EQ(c, nullptr) << name;
    EXPECT_FALSE(LoadComponentFromBytes(HexToBytes(hex), c, name, nullptr)) << name;
    EXPECT_EQ(c, nullptr) << name;
  }
}

TEST_F(LMFMiscComponent, BadHexLeavesTheMadeComponentAndBadStreamsFreeIt) {
  TComponent* c = nullptr;
  // Bad hex is the failure that leaves an object behind: the answer is False, but the variable is
  // set and the caller must delete it. A caller that looks only at the answer would leak it.
  EXPECT_FALSE(LoadComponentFromHex("5450G0", c, "TTestComponent", nullptr));
  ASSERT_NE(c, nullptr);  // made from the class name, not read
  delete c;

  // A value the component refuses, a cut stream, no stream at all: each answers False with
  // the variable nil, whether the component was given, named or taken from the stream.
  const std::string refused = StreamOf(666);
  const std::string full = StreamOf(7);
  // Dropping the last three bytes leaves a valid beginning, so the read fails only after it has
  // started.
  const std::string cut = full.substr(0, full.size() - 3);
  for (const std::string& data : {refused, cut, std::string()}) {
    // There is no delete in this loop: on failure the loader disposes of the object, even one the
    // caller made, and sets the variable to nil. Deleting through another copy of the pointer
    // would free it twice.
    TComponent* given = new test::TTestComponent(nullptr);
    EXPECT_FALSE(LoadComponentFromBytes(data, given, "", nullptr));
    EXPECT_EQ(given, nullptr);
    TComponent* named = nullptr;
    EXPECT_FALSE(LoadComponentFromHex(BytesToHex(data), named, "TTestComponent", nullptr));
    EXPECT_EQ(named, nullptr);
    TComponent* streamed = nullptr;
    EXPECT_FALSE(LoadComponentFromBytes(data, streamed, "", nullptr));
    EXPECT_EQ(streamed, nullptr);
  }

  // A handler that takes the refused value lets the read go on.
  TComponent* handled = nullptr;
  EXPECT_TRUE(LoadComponentFromBytes(refused, handled, "",
                                     [](TReader&, const std::wstring&, bool& h) { h = true; }));
  ASSERT_NE(handled, nullptr);
  delete handled;
}

// ---- Header field readers ----

TEST(LMFMiscFields, ReadLMFIntegerTable) {
  struct Row {
    std::string Line;
    bool Ok;
    int32_t Value;
    std::string Rest;
  };
  // A number must be followed by a space, a zero byte or the end of the line, and one space is
  // consumed. On overflow the reader stops before the digit that does not fit: 2147483648 gives
  // 214748364 and leaves "8", and eleven nines give nine of them and leave "99". The negative
  // limit is one larger, so -2147483648 is read whole. A lone minus counts as 0.
  const Row rows[] = {
      {"-12 x", true, -12, "x"},
      {"12a", false, 12, "a"},
      {"x", false, 0, "x"},
      {"-", true, 0, ""},
      {"0  5", true, 0, " 5"},  // one space skipped
      {"2147483647", true, 2147483647, ""},
      {"-2147483648 1", true, -2147483647 - 1, "1"},
      {"2147483648", false, 214748364, "8"},
      {"99999999999", false, 999999999, "99"},
      {"-2147483649", false, -214748364, "9"},
      {std::string("7\0 8", 4), true, 7, std::string("\0 8", 3)},  // stops at the zero
      {"", false, 0, ""},
  };
  for (const Row& r : rows) {
    std::string_view p = r.Line;
    // Starting at -1, which no row expects, shows that the reader sets the value, even to 0.
    int32_t v = -1;
    EXPECT_EQ(ReadLMFInteger(p, v), r.Ok) << r.Line;
    // The value is not compared when the read fails with nothing left, which is the case of the
    // empty line.
    if (r.Ok || !r.Rest.empty()) {
      EXPECT_EQ(v, r.Value) << r.Line;
    }
    EXPECT_EQ(std::string(p), r.Rest) << r.Line;

    // The rows hold ASCII characters and zeros only, so widening char by char gives the same text.
    const std::wstring wide(r.Line.begin(), r.Line.end());
    std::wstring_view w = wide;
    int32_t wv = -1;
    EXPECT_EQ(ReadLMFIntegerW(w, wv), r.Ok) << r.Line;
    EXPECT_EQ(w.size(), r.Rest.size()) << r.Line;
  }
}

TEST(LMFMiscFields, ReadLMFStringFieldTable) {
  struct Row {
    std::string Line;
    bool AllowQuoted;
    bool Ok;
    std::wstring Value;
    std::string Rest;
  };
  // A bare 0 stands for the empty string, so the text "0" has to be quoted. Inside quotes a
  // doubled quote gives one, the bytes 1 and 2 give CR and LF, and a missing closing quote is
  // accepted at the end of the line. A zero byte ends the field and stays in the rest. A leading
  // space is an empty word: the answer is False, but the space is consumed.
  const Row rows[] = {
      {"0 x", true, true, L"", "x"},
      {"\"0\" x", true, true, L"0", "x"},
      {"\"a\"\"b\" x", true, true, L"a\"b", "x"},
      {"\"abc", true, true, L"abc", ""},
      {"\"\"", true, true, L"", ""},
      {"\"a\x01\x02"
       "b\"",
       true, true, L"a\r\nb", ""},
      {"\"ab", false, true, L"\"ab", ""},  // a bare word when quotes are not allowed
      {" x", true, false, L"", "x"},
      {"", true, false, L"", ""},
      {"\"\xC3\xA9\"", true, true, L"\x00E9", ""},
      {"\"\xC3\"", true, true, L"", ""},  // no valid UTF-8
      {std::string("\"ab\0cd\" x", 9), true, true, L"ab", std::string("\0cd\" x", 6)},
  };
  for (const Row& r : rows) {
    std::string_view p = r.Line;
    // The start value shows that a failed read also clears the result.
    std::wstring v = L"?";
    EXPECT_EQ(ReadLMFStringField(p, r.AllowQuoted, v, true), r.Ok) << r.Line;
    EXPECT_EQ(v, r.Value) << r.Line;
    EXPECT_EQ(std::string(p), r.Rest) << r.Line;
  }
  // Without UTF-8, the system code page.
  std::string_view p = "\"\xC3\"";
  std::wstring v;
  EXPECT_TRUE(ReadLMFStringField(p, true, v, false));
  EXPECT_EQ(v.size(), 1u);
}

TEST(LMFMiscFields, WordsAndQuotedStrings) {
  std::string_view p = "abc def";
  TLMRawByteString s;
  EXPECT_TRUE(ReadLMFWord(p, s));
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(p, "def");
  p = " x";
  EXPECT_FALSE(ReadLMFWord(p, s));
  EXPECT_EQ(p, "x");

  p = "abc";
  ReadLMFQuotedString(p, s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(p, "abc");
  // Unlike ReadLMFWord, this leaves the space after the field in place.
  p = "'it''s' x";
  ExtractQuotedAnsi(p, '\'', s);
  EXPECT_EQ(s, "it's");
  EXPECT_EQ(p, " x");
}

TEST(LMFMiscFields, StyleReferencesByNumberOrName) {
  TLMStyle style(nullptr);
  // One name holds a quote and the other a line break, so both kinds of escaping pass through the
  // style fields.
  style.GetParaStyles().Items(1)->SetStyleName(L"Cen\"tered");
  style.GetTextStyles().Items(2)->SetStyleName(L"Sub\r\nheading");

  // Written by name and read back to the same index.
  const std::string para = ParaStyleToLMFField(&style, true, 1);
  EXPECT_EQ(para, "\"Cen\"\"tered\"");
  const std::string text = TextStyleToLMFField(&style, true, 2);
  EXPECT_EQ(text, "\"Sub\x01\x02heading\"");
  // Each read must consume its field and the space after it, or the next one would not start at
  // its own field. The last field is a number, which sets nameUsed back to False.
  std::string line = para + " " + text + " 5";
  std::string_view p = line;
  int32_t no = -1;
  bool nameUsed = false;
  EXPECT_TRUE(ReadLMFParaStyleNo(style, p, no, true, nameUsed));
  EXPECT_EQ(no, 1);
  EXPECT_TRUE(nameUsed);
  EXPECT_TRUE(ReadLMFTextStyleNo(style, p, no, true, nameUsed));
  EXPECT_EQ(no, 2);
  EXPECT_TRUE(ReadLMFTextStyleNo(style, p, no, true, nameUsed));
  EXPECT_EQ(no, 5);
  EXPECT_FALSE(nameUsed);

  // A name no style has, or one differing in case, gives 0.
  for (const char* field : {"\"Nowhere\"", "\"cen\"\"tered\""}) {
    p = field;
    EXPECT_TRUE(ReadLMFParaStyleNo(style, p, no, true, nameUsed));
    // An unknown name is still a well-formed field, so the answer is True with style 0. The bare
    // word below is neither a number nor a quoted name and fails.
    EXPECT_EQ(no, 0) << field;
  }
  p = "x";
  EXPECT_FALSE(ReadLMFParaStyleNo(style, p, no, true, nameUsed));

  struct Row {
    std::string Got;
    const char* Expected;
  };
  // Where no style can supply a name, the number itself is written. ItemParaToLMFField gives -1 in
  // place of the paragraph style with both flags set, and the number with both clear.
  const Row rows[] = {
      {TextStyleToLMFField(&style, true, 2147483647), "2147483647"},
      {TextStyleToLMFField(&style, true, -1), "-1"},
      {TextStyleToLMFField(&style, true, 999), "999"},  // no such style
      {TextStyleToLMFField(&style, false, 2), "2"},
      {ParaStyleToLMFField(nullptr, true, 1), "1"},
      {ItemParaToLMFField(1, &style, true, true), "-1"},
      {ItemParaToLMFField(1, &style, false, false), "1"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.Got, r.Expected);
}

// ---- Escaping ----

TEST(LMFMiscEscaping, StringFieldsAndLineBreaks) {
  // The empty string takes the bare 0, which is why the text "0" is written in quotes two lines
  // below.
  EXPECT_EQ(StringToLMFField(L""), "0");
  EXPECT_EQ(StringToLMFField(L"a\r\n\"b"), "\"a\x01\x02\"\"b\"");
  EXPECT_EQ(StringToLMFField(L"0"), "\"0\"");
  // The expected literals are split because a hex escape takes every hex digit that follows:
  // "\x01b" in one piece would be the single byte 1B.
  EXPECT_EQ(EscapeLineBreaks("a\rb\nc\r\n"),
            "a\x01"
            "b\x02"
            "c\x01\x02");
  EXPECT_EQ(UnescapeLineBreaks("a\x01"
                               "b\x02"),
            "a\rb\n");
  EXPECT_EQ(UnicodeToLMFString(L"\x00E9\r\n"), "\xC3\xA9\x01\x02");
  for (const std::wstring& s : {std::wstring(L"x\r\ny\"z"), std::wstring(L"\x4E2D\x00E9")}) {
    EXPECT_EQ(LMFStringToUnicode(UnicodeToLMFString(s), true), s);
    std::string_view p;
    // The view points into this string, so it needs a name and must live until the read is done; a
    // view of a temporary would dangle.
    const std::string field = StringToLMFField(s);
    p = field;
    std::wstring back;
    EXPECT_TRUE(ReadLMFStringField(p, true, back, true));
    EXPECT_EQ(back, s);
  }
  EXPECT_EQ(LMFStringToUnicode("\xFF\xFE", true), L"");
}

// ---- Hostile header lines ----

// Random header lines of the characters that mean something to the readers: each reader
// consumes a prefix of the line, never a zero byte, and takes no more memory than the line.
TEST(LMFMiscFields, HostileHeaderLinesStayInsideTheLine) {
  // The quote is listed twice to make it twice as likely as the others. The list has no
  // terminator, so sizeof is the number of choices.
  static constexpr char alphabet[] = {'-', '0', '7', '9', '"', '"', ' ', 'a', '\0', '\x01', '\xC3'};
  TLMStyle style(nullptr);
  // A fixed seed gives the same lines in each run, so a failure can be repeated.
  test::TMutator random(20261212);
  for (int n = 0; n < 2000; ++n) {
    std::string line(random.Below(24), ' ');
    for (char& c : line) c = alphabet[random.Below(sizeof(alphabet))];
    std::string_view p = line;
    // Every reader in turn, until the line is used up or one stops moving.
    for (int step = 0; step < 40 && !p.empty(); ++step) {
      const std::string_view before = p;
      int32_t i = 0;
      bool nameUsed = false;
      TLMRawByteString s;
      std::wstring w;
      // The readers take turns on what the one before left. A line that starts with a zero byte
      // lets none of them advance, and there the limit of 40 steps ends the loop.
      switch (step % 6) {
        case 0:
          ReadLMFInteger(p, i);
          break;
        case 1:
          ReadLMFWord(p, s);
          break;
        case 2:
          ReadLMFStringField(p, true, w, true);
          break;
        case 3:
          ReadLMFParaStyleNo(style, p, i, true, nameUsed);
          break;
        case 4:
          ReadLMFQuotedString(p, s);
          break;
        default:
          ReadLMFTextStyleNo(style, p, i, false, nameUsed);
          break;
      }
      // Readers may shorten the view at its front only, so its end must stay the end of the line.
      // With the next check this also makes the pointer difference below valid.
      ASSERT_EQ(p.data() + p.size(), line.data() + line.size());
      ASSERT_GE(p.data(), before.data());
      const std::string_view consumed(before.data(), static_cast<size_t>(p.data() - before.data()));
      ASSERT_EQ(consumed.find('\0'), std::string_view::npos) << step;
      // The strings are new in each step, so this bounds the output of a single reader: unescaping
      // may shorten the text but not lengthen it.
      ASSERT_LE(s.size(), line.size());
      ASSERT_LE(w.size(), line.size());
    }
  }
}
