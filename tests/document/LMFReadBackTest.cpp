// Files that once did not read back the same: each fixture of data/ is read (loaded, inserted
// into or appended to a document that has items), checked, saved as text and as binary, read
// into a fresh document and saved again; the two saves must be the same bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "document/LMFWriteSupport.h"
#include "document/LMLabelItem.h"
#include "platform/Classes.h"

namespace lectara::lmftest {
namespace {

enum class TWay { Load, InsertAtOne, AppendParaTwo };

// One side: a root document with its own style sheet, prepared by the row.
struct TSide {
  TLMStyle Sheet{nullptr};
  TTestWriteRoot Doc{&Sheet};
};

struct TReadBack {
  const char* Name;
  const char* Fixture;
  TWay Way;
  TLMFOptions Options;
  void (*Prepare)(TSide& side);  // both sides, before anything is read
  void (*Build)(TSide& side);    // the document the fixture goes into
  bool Reads;                    // the read answers True
  const char* After;             // Dump of the document read
};

void Nothing(TSide&) {}

void AnsiStyles(TSide& s) {
  SetUnicodeStyles(s.Sheet, false);
  s.Doc.TextMode = lmf_sInsertMap;
  s.Doc.ParaMode = lmf_sInsertMap;
}

void MapModes(TSide& s) {
  s.Doc.TextMode = lmf_sInsertMap;
  s.Doc.ParaMode = lmf_sInsertMap;
}

void AnsiStylesMerging(TSide& s) { SetUnicodeStyles(s.Sheet, false); }

// Paragraph style 2 shows its default text in text style 1, the only Unicode one.
void UnicodeDefaultOfParaTwo(TSide& s) {
  AnsiStyles(s);
  s.Sheet.GetTextStyles().Items(1)->SetUnicode(true);
  while (s.Sheet.GetParaStyles().Count() < 3) s.Sheet.GetParaStyles().Add();
  s.Sheet.GetParaStyles().Items(2)->SetDefStyleNo(1);
}

void TwoItemsOfOneParagraph(TSide& s) {
  s.Doc.AddNL(L"a", 0, 1);
  s.Doc.AddNL(L"b", 0, -1);
}

void OneItem(TSide& s) { s.Doc.AddNL(L"a", 0, 0); }

const TLMFOptions Defaults{};
const TLMFOptions ToZero{lmfoConvUnknownStylesToZero};

const TReadBack Rows[] = {
    // A style section after item records: the items end as if it had come first.
    {"Unicode text before a sheet without Unicode", "unicode-text-then-ansi-style-section.lmf",
     TWay::Load, Defaults, MapModes, Nothing, true, "0/0/0:Hi"},
    {"style 3 before a sheet of one style, to zero", "style-3-then-one-style-section.lmf",
     TWay::Load, ToZero, MapModes, Nothing, true, "0/0/8:x"},
    {"style 3 before a sheet of one style, failing", "style-3-then-one-style-section.lmf",
     TWay::Load, Defaults, MapModes, Nothing, false, "0/0/8:x"},
    // The item after an inserted block that ends with a full-width item starts a paragraph
    // and keeps its style.
    {"block ending with a break inserted into a paragraph", "text-then-break.lmf",
     TWay::InsertAtOne, Defaults, AnsiStyles, TwoItemsOfOneParagraph, true,
     "0/1/0:a | 0/0/0:x | -1/0/0: | 0/1/0:b"},
    // A new paragraph has no line break of its own, nor has a full-width item.
    {"first item with the BR option", "first-item-with-br.lmf", TWay::Load, Defaults, AnsiStyles,
     Nothing, true, "0/0/0:x"},
    {"break with the BR option after a break", "break-then-break-with-br.lmf", TWay::Load, Defaults,
     AnsiStyles, Nothing, true, "-1/0/0: | -1/0/0:"},
    // A non-text item is never Unicode: its lines are text lines.
    {"label with the Unicode option", "label-with-unicode-option.lmf", TWay::Load, Defaults,
     AnsiStyles, Nothing, true, "-200/0/0:"},
    // Text in the paragraph's default style is converted for the paragraph it ends in.
    {"default-style text appended as paragraph style 2", "paragraph-default-style-text.lmf",
     TWay::AppendParaTwo, Defaults, UnicodeDefaultOfParaTwo, OneItem, true,
     "0/0/0:a | 2147483647/2/8:x"},
    // A continuing item has no line of its own to clear.
    {"continuing text with the clear options", "continuing-text-with-clear-options.lmf", TWay::Load,
     Defaults, AnsiStyles, Nothing, true, "0/0/0:a | 0/0/1:b"},
    // A text style without a font name reads as one with the name a new style has.
    {"text style without a font name", "text-style-without-font-name.lmf", TWay::Load, Defaults,
     MapModes, Nothing, true, "0/0/8:x"},
    // ANSI text holding CR LF is written so that it reads back.
    {"Unicode text with CR LF into an ANSI style", "unicode-text-with-crlf.lmf", TWay::Load,
     Defaults, AnsiStyles, Nothing, true, "0/0/0:A<0D><0A>B"},
    // A tab in a text style the inserted file does not have takes the file's first style.
    {"tab in an unknown text style inserted", "tab-with-unknown-associated-style.lmf",
     TWay::InsertAtOne, ToZero, AnsiStylesMerging, OneItem, true,
     "0/0/0:a | -12/0/0: | -12/0/1: | 6/0/1:x"},
};

void PrintTo(const TReadBack& row, std::ostream* os) { *os << row.Name; }

bool Read(TSide& side, const TBytes& bytes, TWay way) {
  switch (way) {
    case TWay::Load:
      return ReadInto(side.Doc, bytes, true);
    case TWay::InsertAtOne:
      return ReadInto(side.Doc, bytes, false, 1);
    case TWay::AppendParaTwo: {
      TMemoryStream stream;
      stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      stream.SetPosition(0);
      TColor color = clNone;
      return side.Doc.AppendLMFFromStream(stream, 2, color, nullptr);
    }
  }
  return false;
}

// The dump with control bytes shown as <XX>.
std::string Shown(TCustomLMData& doc) {
  std::string out;
  for (char c : Dump(doc)) {
    if (static_cast<unsigned char>(c) < 0x20) {
      static const char digits[] = "0123456789ABCDEF";
      out += std::string("<") + digits[(c >> 4) & 15] + digits[c & 15] + ">";
    } else {
      out += c;
    }
  }
  return out;
}

class LMFReadBack : public ::testing::TestWithParam<TReadBack> {
 protected:
  void SetUp() override { RegisterWriteTestItems(); }
};

TEST_P(LMFReadBack, ReadsAsExpectedAndSavesWhatReadsBackTheSame) {
  const TReadBack& row = GetParam();
  TSide source;
  source.Doc.LMFOptions = row.Options;
  row.Prepare(source);
  row.Build(source);
  EXPECT_EQ(Read(source, Fixture(row.Fixture), row.Way), row.Reads);
  EXPECT_EQ(Shown(source.Doc), row.After);
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    TLMFOptions options = row.Options + TLMFOptions{lmfoSaveTextStyles, lmfoSaveParaStyles};
    if (binary) options.Include(lmfoSaveBinary);
    source.Doc.LMFOptions = options;
    const std::string first = SaveBytes(source.Doc);
    TSide target;
    row.Prepare(target);
    target.Doc.LMFOptions = options;
    ASSERT_TRUE(ReadInto(target.Doc, Bytes(first))) << Show(first);
    EXPECT_EQ(Shown(target.Doc), Shown(source.Doc));
    EXPECT_EQ(Show(SaveBytes(target.Doc)), Show(first));
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LMFReadBack, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TReadBack>& info) {
                           std::string name;
                           for (const char* p = info.param.Name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// A label made through the API with the Unicode option set saves a header without it, which
// reads back into a label with its text.
TEST(LMFReadBackApi, NonTextItemNeverWritesTheUnicodeOption) {
  RegisterWriteTestItems();
  TSide source;
  auto* label = new TLMLabelItemInfo(&source.Doc);
  label->SetText(L"text");
  label->ItemOptions.Include(TLMItemOption::lmioUnicode);
  source.Doc.AddItem(L"", label);
  const std::string first = SaveBytes(source.Doc);
  EXPECT_NE(first.find("\r\n-200 6 0 0 0 "), std::string::npos) << Show(first);
  TSide target;
  ASSERT_TRUE(ReadInto(target.Doc, Bytes(first))) << Show(first);
  auto* read = dynamic_cast<TLMLabelItemInfo*>(target.Doc.GetItem(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetText(), L"text");
  EXPECT_EQ(Show(SaveBytes(target.Doc)), Show(first));
}

// ANSI text with line ends made through the API travels in Unicode form and comes back as
// the same bytes.
TEST(LMFReadBackApi, AnsiTextWithLineEndsReadsBack) {
  RegisterWriteTestItems();
  for (const bool binary : {false, true}) {
    TSide source, target;
    for (TSide* side : {&source, &target}) {
      AnsiStyles(*side);
      side->Doc.LMFOptions = binary ? TLMFOptions{lmfoSaveBinary} : TLMFOptions{};
    }
    source.Doc.AddNLR("one\r\ntwo", 0, 0);
    source.Doc.AddNLR("three\r", 0, 0);
    source.Doc.AddNLR("\nfour", 0, -1);
    const std::string first = SaveBytes(source.Doc);
    ASSERT_TRUE(ReadInto(target.Doc, Bytes(first))) << Show(first);
    EXPECT_EQ(Shown(target.Doc), Shown(source.Doc));
    EXPECT_EQ(Show(SaveBytes(target.Doc)), Show(first));
  }
}

}  // namespace
}  // namespace lectara::lmftest
