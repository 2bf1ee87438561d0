// Tabs in text a program adds item by item: spaces where the style sheet asks for them, tab
// items where it keeps tabs, nothing lost either way, and the result reads back from LMF.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "document/LMFWriteSupport.h"

namespace lectara::lmftest {
namespace {

// Which adder takes the text: each converts it to the item's encoding its own way.
enum class TAdder : uint8_t { Wide, Ansi, Raw, Format };

struct TCase {
  const char* Name;
  bool Sheet;  // false: a document without a style sheet
  int32_t SpacesInTab;
  bool Unicode;  // the text styles' encoding
  TAdder Adder;
  const char* Text;  // ASCII: the same letters for every adder
  int32_t ParaNo;
  const char* Items;  // what the call adds, after the paragraph "p" that comes first
};

// Dump's "style/para/options": options 1 continues the paragraph, 8 is UTF-16 text.
const TCase Cases[] = {
    {"tab kept as an item", true, 0, false, TAdder::Wide, "a\tb", 1,
     "0/1/0:a | -12/1/1: | 0/1/1:b"},
    {"negative width keeps tabs too", true, -1, false, TAdder::Wide, "a\tb", 1,
     "0/1/0:a | -12/1/1: | 0/1/1:b"},
    {"Unicode style", true, 0, true, TAdder::Wide, "a\tb", 1, "0/1/8:a | -12/1/1: | 0/1/9:b"},
    {"ANSI text into a Unicode style", true, 0, true, TAdder::Ansi, "a\tb", 1,
     "0/1/8:a | -12/1/1: | 0/1/9:b"},
    {"ANSI text into an ANSI style", true, 0, false, TAdder::Ansi, "a\tb", 1,
     "0/1/0:a | -12/1/1: | 0/1/1:b"},
    {"raw UTF-16", true, -1, true, TAdder::Raw, "a\tb", 1, "0/1/8:a | -12/1/1: | 0/1/9:b"},
    {"formatted", true, 0, false, TAdder::Format, "a\tb", 1, "0/1/0:a | -12/1/1: | 0/1/1:b"},
    {"tab first starts the paragraph", true, 0, false, TAdder::Wide, "\tb", 1,
     "-12/1/0: | 0/1/1:b"},
    {"tab first in Unicode", true, 0, true, TAdder::Wide, "\tb", 1, "-12/1/0: | 0/1/9:b"},
    {"tab last", true, 0, false, TAdder::Wide, "a\t", 1, "0/1/0:a | -12/1/1:"},
    {"tabs doubled", true, -1, true, TAdder::Wide, "a\t\tb", 1,
     "0/1/8:a | -12/1/1: | -12/1/1: | 0/1/9:b"},
    {"a lone tab", true, 0, false, TAdder::Wide, "\t", 1, "-12/1/0:"},
    {"continuing the paragraph before", true, 0, false, TAdder::Wide, "\ta\tb", -1,
     "-12/0/1: | 0/0/1:a | -12/0/1: | 0/0/1:b"},
    {"no tab: one item as before", true, 0, false, TAdder::Wide, "ab", 1, "0/1/0:ab"},
    {"empty text: one empty item as before", true, 0, false, TAdder::Wide, "", 1, "0/1/0:"},
    {"positive width gives spaces", true, 4, false, TAdder::Wide, "a\tb", 1, "0/1/0:a    b"},
    {"positive width, Unicode", true, 4, true, TAdder::Wide, "\ta\t", 1, "0/1/8:    a    "},
    {"no style sheet: 8 spaces", false, 0, false, TAdder::Wide, "a\tb", 1, "0/1/0:a        b"},
};

void Add(TCustomLMData& doc, const TCase& c) {
  const std::string ascii = c.Text;
  const std::wstring wide(ascii.begin(), ascii.end());
  switch (c.Adder) {
    case TAdder::Wide:
      doc.AddNL(wide, 0, c.ParaNo);
      break;
    case TAdder::Ansi:
      doc.AddNLATag(ascii, 0, c.ParaNo, TLMTag());
      break;
    case TAdder::Raw:
      doc.AddNLWTagRaw(Utf16(ascii), 0, c.ParaNo, TLMTag());
      break;
    case TAdder::Format:
      doc.AddFmt(L"%s", {wide.c_str()}, 0, c.ParaNo);
      break;
  }
}

TEST(AddedTabs, ATabIsNeverLostAndTheResultReadsBack) {
  RegisterWriteTestItems();
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TLMStyle sheet(nullptr);
    SetUnicodeStyles(sheet, c.Unicode);
    sheet.SetSpacesInTab(c.SpacesInTab);
    TTestWriteRoot doc(c.Sheet ? &sheet : nullptr);
    doc.AddNL(L"p", 0, 0);
    Add(doc, c);
    const std::string dump = Dump(doc);
    const std::string first = dump.substr(0, dump.find(" | "));
    EXPECT_EQ(dump.substr(first.size() + 3), c.Items);

    // LMF: load, save, load, save gives the same items and the same bytes (reading LMF
    // needs a style sheet).
    if (!c.Sheet) continue;
    const std::string saved = SaveBytes(doc);
    TTestWriteRoot back(c.Sheet ? &sheet : nullptr);
    ASSERT_TRUE(ReadInto(back, Bytes(saved)));
    EXPECT_EQ(Dump(back), dump);
    EXPECT_EQ(SaveBytes(back), saved);
  }
}

TEST(AddedTabs, EveryPieceKeepsTheCallersTagAndTheTabItsTextStyle) {
  TLMStyle sheet(nullptr);
  SetUnicodeStyles(sheet, false);
  sheet.SetSpacesInTab(0);
  TTestWriteRoot doc(&sheet);
  doc.AddNLTag(L"\tName\tValue", 3, 0, L"t");
  EXPECT_EQ(Dump(doc), "-12/0/0:#t | 3/0/1:Name#t | -12/0/1:#t | 3/0/1:Value#t");
  EXPECT_EQ(doc.GetItem(0)->GetAssociatedTextStyleNo(), 3);
  EXPECT_EQ(doc.GetItem(2)->GetAssociatedTextStyleNo(), 3);
  const std::string saved = SaveBytes(doc);
  TTestWriteRoot back(&sheet);
  ASSERT_TRUE(ReadInto(back, Bytes(saved)));
  EXPECT_EQ(Dump(back), Dump(doc));
  EXPECT_EQ(back.GetItem(2)->GetAssociatedTextStyleNo(), 3);
  // A text style left to the paragraph: the tab follows the paragraph's default too.
  doc.Clear();
  doc.AddNL(L"a\tb", -1, 0);
  EXPECT_EQ(doc.GetItem(1)->GetAssociatedTextStyleNo(), 2147483647);
}

TEST(AddedTabs, WithoutAddParagraphModeTheFirstPieceBreaksTheLineAndTheRestFollow) {
  TLMStyle sheet(nullptr);
  SetUnicodeStyles(sheet, false);
  sheet.SetSpacesInTab(0);
  TTestWriteRoot doc(&sheet);
  doc.AddNL(L"p", 0, 0);
  doc.SetAddParagraphMode(false);
  doc.AddNL(L"\ta", 0, 0);
  doc.AddNL(L"b\tc", 0, 0);
  // 4: a new line inside the paragraph.
  EXPECT_EQ(Dump(doc), "0/0/0:p | -12/0/4: | 0/0/1:a | 0/0/4:b | -12/0/1: | 0/0/1:c");
}

}  // namespace
}  // namespace lectara::lmftest
