// The document sections of LMF: style import (replace, merge, map, ignore), units, style
// templates and their names, layout, properties, parameters and named extra documents.
#include <gtest/gtest.h>

#include <string>

#include "common/StreamBytes.h"
#include "document/CLMData.LMFReader.h"
#include "document/LMFReadSupport.h"
#include "foundation/LMFMisc.Hex.h"

namespace lectara::lmftest {
namespace {

class LMFSections : public ::testing::Test {
 protected:
  void SetUp() override {
    TFontInfos& styles = Sheet.GetTextStyles();
    // Ten text styles of the sheet, none Unicode.
    while (styles.Count() < 10) Sheet.AddTextStyle();
    for (int i = 0; i < styles.Count(); ++i) {
      styles.Items(i)->SetUnicode(false);
      styles.Items(i)->SetSize(8 + i);
    }
  }
  // A text-style section of three styles: copies of the sheet's styles 2 and 0, and one of
  // size 30 that the sheet does not have.
  std::string TextStyleSection() {
    TFontInfos file(Sheet.GetTextStyleClass(), nullptr);
    for (int from : {2, 0}) file.Add()->Assign(Sheet.GetTextStyles().Items(from));
    TFontInfo* added = file.Add();
    added->Assign(Sheet.GetTextStyles().Items(0));
    added->SetSize(30);
    return "-9 2 0 0 0 0 1\r\nsheet\r\n" + CollectionHex(file) + "\r\n";
  }
  bool Read(const std::string& bytes, bool loading = true, TLMLayoutInfo* layout = nullptr) {
    return ReadInto(Doc, Bytes(bytes), loading, Doc.GetItemCount(), layout);
  }

  TLMStyle Sheet{nullptr};
  TTestLMFRoot Doc{&Sheet};
  const std::string Version = "-8 1 3 1\r\n";
  const std::string Items = "0 1 0 0 0 0\r\na\r\n2 1 0 0 0 0\r\nb\r\n";
};

TEST_F(LMFSections, LoadedTextStylesReplaceTheSheets) {
  ASSERT_TRUE(Read(Version + TextStyleSection() + Items));
  EXPECT_EQ(Sheet.GetTextStyles().Count(), 3);
  EXPECT_EQ(Sheet.GetTextStyles().Items(2)->GetSize(), 30);
  EXPECT_EQ(Dump(Doc), "0/0/0:a | 2/0/0:b");  // the file's numbers, unmapped
}

TEST_F(LMFSections, InsertedTextStylesMergeAndMap) {
  ASSERT_TRUE(Read(Version + TextStyleSection() + Items, false));
  ASSERT_EQ(Sheet.GetTextStyles().Count(), 11);
  EXPECT_EQ(Sheet.GetTextStyles().Items(10)->GetSize(), 30);
  EXPECT_EQ(Dump(Doc), "2/0/0:a | 10/0/0:b");
  // A second text-style section of the same read is ignored: the mapping stays.
  Doc.Clear();
  TFontInfos other(Sheet.GetTextStyleClass(), nullptr);
  other.Add()->SetSize(44);
  const std::string second = "-9 2 0 0 0 0 1\r\nsheet\r\n" + CollectionHex(other) + "\r\n";
  ASSERT_TRUE(Read(Version + TextStyleSection() + second + Items, false));
  EXPECT_EQ(Dump(Doc), "2/0/0:a | 10/0/0:b");
  EXPECT_EQ(Sheet.GetTextStyles().Count(), 11);
}

TEST_F(LMFSections, InsertedParagraphStylesMapAndOnesBeyondTheFilesFailTheRead) {
  TParaInfos file(Sheet.GetParaStyleClass(), nullptr);
  file.Add()->Assign(Sheet.GetParaStyles().Items(1));
  file.Add()->SetSpaceBefore(17);
  const std::string section = Version + "-9 2 0 0 0 0 2\r\nsheet\r\n" + CollectionHex(file) +
                              "\r\n0 1 0 0 0 0\r\na\r\n0 1 1 0 0 0\r\nb\r\n";
  ASSERT_TRUE(Read(section, false));
  ASSERT_EQ(Sheet.GetParaStyles().Count(), 3);
  EXPECT_EQ(Dump(Doc), "0/1/0:a | 0/2/0:b");
  // A paragraph style beyond the file's fails the read, with the option too: the items read
  // before it stay.
  for (const bool toZero : {false, true}) {
    SCOPED_TRACE(toZero ? "with lmfoConvUnknownStylesToZero" : "without");
    Doc.Clear();
    if (toZero) Doc.LMFOptions.Include(lmfoConvUnknownStylesToZero);
    EXPECT_FALSE(Read(section + "0 1 5 0 0 0\r\nc\r\n", false));
    EXPECT_EQ(Dump(Doc), "0/1/0:a | 0/2/0:b");
    EXPECT_TRUE(Doc.Warnings.Contains(lmfwConvUnknownStyles));
  }
  // Beyond the sheet (no mapping: nothing inserted a style section) the option makes it 0.
  Doc.Clear();
  ASSERT_TRUE(Read(Version + "0 1 7 0 0 0\r\nc\r\n", false));
  EXPECT_EQ(Dump(Doc), "0/0/0:c");
}

// The fixture inserts two text styles (a new one of size 30, then a copy of the sheet's style
// 2) and two tabs in text styles 7 and 1 of the file. Style 7 is not the file's: it stands for
// the file's first style, which the merge placed at the sheet's end.
TEST_F(LMFSections, AnInsertedItemsUnknownAssociatedStyleIsTheFilesFirstStyle) {
  const TBytes bytes = Fixture("tab-with-unknown-associated-style.lmf");
  Doc.LMFOptions.Include(lmfoConvUnknownStylesToZero);
  ASSERT_TRUE(ReadInto(Doc, bytes, false));
  ASSERT_EQ(Sheet.GetTextStyles().Count(), 11);
  ASSERT_EQ(Doc.GetItemCount(), 3);
  EXPECT_EQ(Doc.GetItem(0)->GetAssociatedTextStyleNo(), 10);
  EXPECT_EQ(Doc.GetItem(1)->GetAssociatedTextStyleNo(), 2);
  EXPECT_TRUE(Doc.Warnings.Contains(lmfwConvUnknownStyles));
  // Without the option the tab is dropped and the read goes on.
  Doc.Clear();
  Doc.LMFOptions.Exclude(lmfoConvUnknownStylesToZero);
  ASSERT_TRUE(ReadInto(Doc, bytes, false));
  ASSERT_EQ(Doc.GetItemCount(), 2);
  EXPECT_EQ(Doc.GetItem(0)->GetAssociatedTextStyleNo(), 2);
  EXPECT_TRUE(Doc.Warnings.Contains(lmfwConvUnknownStyles));
  // A loaded file has no mapping: the number is checked against the file's two styles.
  Doc.LMFOptions.Include(lmfoConvUnknownStylesToZero);
  ASSERT_TRUE(ReadInto(Doc, bytes, true));
  ASSERT_EQ(Doc.GetItemCount(), 3);
  EXPECT_EQ(Doc.GetItem(0)->GetAssociatedTextStyleNo(), 0);
  EXPECT_EQ(Doc.GetItem(1)->GetAssociatedTextStyleNo(), 1);
}

TEST_F(LMFSections, IgnoredTextStylesLeaveTheNumbers) {
  Doc.TextMode = lmf_sIgnore;
  ASSERT_TRUE(Read(Version + TextStyleSection() + Items + "9 1 0 0 0 0\r\nc\r\n", false));
  EXPECT_EQ(Sheet.GetTextStyles().Count(), 10);
  EXPECT_EQ(Dump(Doc), "0/0/0:a | 2/0/0:b | 9/0/0:c");
  // Still checked against the sheet.
  EXPECT_FALSE(Read(Version + TextStyleSection() + "12 1 0 0 0 0\r\nd\r\n", false));
}

TEST_F(LMFSections, UnitsOfTheFile) {
  TFontInfos file(Sheet.GetTextStyleClass(), nullptr);
  file.Add()->SetCharSpacing(300);  // twips: 20 pixels
  const std::string twips =
      Version + "-9 1 0 0 0 0 9\r\n1\r\n-9 2 0 0 0 0 1\r\nsheet\r\n" + CollectionHex(file) + "\r\n";
  ASSERT_TRUE(Read(twips));
  EXPECT_EQ(Sheet.Units, lmstuPixels);
  EXPECT_EQ(Sheet.GetTextStyles().Items(0)->GetCharSpacing(), 20);
  EXPECT_TRUE(Doc.Warnings.Contains(lmfwConvUnits));

  Doc.LMFOptions.Include(lmfoCanChangeUnits);
  ASSERT_TRUE(Read(twips));
  EXPECT_EQ(Sheet.Units, lmstuTwips);
  EXPECT_EQ(Sheet.GetTextStyles().Items(0)->GetCharSpacing(), 300);
  EXPECT_FALSE(Doc.Warnings.Contains(lmfwConvUnits));
}

TEST_F(LMFSections, UnknownStylePropertiesAreSkipped) {
  using namespace lectara::testing_bytes;
  const auto stream = Cat({{14, 1}, Str("Bogus"), {2, 7}, Str("SizeDouble"), {2, 40}, {0, 0}});
  const std::string hex =
      BytesToHex(std::string_view(reinterpret_cast<const char*>(stream.data()), stream.size()));
  ASSERT_TRUE(Read(Version + "-9 2 0 0 0 0 1\r\nsheet\r\n" + hex + "\r\n"));
  EXPECT_TRUE(Doc.Warnings.Contains(lmfwUnknownStyleProperties));
  ASSERT_EQ(Sheet.GetTextStyles().Count(), 1);
  EXPECT_EQ(Sheet.GetTextStyles().Items(0)->GetSize(), 20);
  // A list-style stream that is no collection fails the read.
  EXPECT_FALSE(Read(Version + "-9 2 0 0 0 0 4\r\nsheet\r\n0100\r\n"));
}

TEST_F(LMFSections, Layout) {
  Doc.LMFOptions.Include(lmfoLoadLayout);
  const auto section = [&](const std::string& hex) {
    return Version + "-9 2 0 0 0 0 3\r\n\r\n" + hex + "\r\n";
  };
  TLMLayoutInfo layout;
  // Kind 0 needs its 25 bytes.
  EXPECT_FALSE(Read(section("00000000"
                            "18000000" +
                            std::string(48, '0')),
                    true, &layout));
  // Kind 1, size 0: page information only.
  ASSERT_TRUE(Read(section("01000000"
                           "00000000"),
                   true, &layout));
  EXPECT_TRUE(layout.Loaded);
  // Inserted streams leave the layout alone.
  TLMLayoutInfo untouched;
  ASSERT_TRUE(Read(section("01000000"
                           "00000000"),
                   false, &untouched));
  EXPECT_FALSE(untouched.Loaded);
  // Without the option nothing is read.
  Doc.LMFOptions.Exclude(lmfoLoadLayout);
  ASSERT_TRUE(Read(section("01000000"
                           "00000000"),
                   true, &untouched));
  EXPECT_FALSE(untouched.Loaded);
}

TEST_F(LMFSections, PropertiesAndParameters) {
  const std::string bytes = Version +
                            "-9 2 0 0 0 0 5\r\nAuthor\r\nline\x01\x02two\r\n"
                            "-9 2 0 0 0 0 7\r\nTitle=abc\r\nZoomPercent=150\r\n";
  ASSERT_TRUE(Read(bytes));
  ASSERT_EQ(Doc.DocProperties.Count(), 2);
  EXPECT_EQ(Doc.DocProperties.Get(1), L"line\r\ntwo");
  ASSERT_NE(Doc.Params(), nullptr);  // made on first request
  EXPECT_EQ(Doc.Params()->GetTitle(), L"abc");
  EXPECT_EQ(Doc.Params()->GetZoomPercent(), 150);
  // Loading again resets the parameters first; inserting leaves both alone.
  ASSERT_TRUE(Read(Version + "-9 1 0 0 0 0 7\r\nZoomPercent=120\r\n"));
  EXPECT_EQ(Doc.Params()->GetTitle(), L"");
  EXPECT_EQ(Doc.Params()->GetZoomPercent(), 120);
  ASSERT_TRUE(Read(bytes, false));
  EXPECT_EQ(Doc.Params()->GetZoomPercent(), 120);
  EXPECT_EQ(Doc.DocProperties.Count(), 0);
  // Without the option nothing is taken.
  Doc.LMFOptions.Exclude(lmfoLoadDocProperties);
  ASSERT_TRUE(Read(bytes));
  EXPECT_EQ(Doc.DocProperties.Count(), 0);
  EXPECT_EQ(Doc.Params()->GetZoomPercent(), 120);
}

TEST_F(LMFSections, NamedExtraDocuments) {
  TTestLMFRoot extra(&Sheet);
  Doc.ExtraDocuments.AddObject(L"notes", &extra);
  const std::string inner = "0 1 0 0 0 0\r\ninside\r\n";
  const std::string hex = BytesToHex(inner);
  ASSERT_TRUE(Read(Version + "-9 2 0 0 0 0 8\r\nunknown\r\n" + hex + "\r\n" + Items));
  EXPECT_EQ(extra.GetItemCount(), 0);
  ASSERT_TRUE(Read(Version + "-9 2 0 0 0 0 8\r\nnotes\r\n" + hex + "\r\n" + Items));
  EXPECT_EQ(Dump(extra), "0/0/0:inside");
  EXPECT_EQ(Doc.GetItemCount(), 2);
  // An extra document that fails leaves the enclosing read going.
  ASSERT_TRUE(
      Read(Version + "-9 2 0 0 0 0 8\r\nnotes\r\n" + BytesToHex("0 x\r\n") + "\r\n" + Items));
  EXPECT_EQ(Doc.GetItemCount(), 2);
  // The document itself is never read inside its own read.
  Doc.ExtraDocuments.AddObject(L"self", &Doc);
  ASSERT_TRUE(Read(Version + "-9 2 0 0 0 0 8\r\nself\r\n" + hex + "\r\n" + Items));
  EXPECT_EQ(Dump(Doc), "0/0/0:a | 2/0/0:b");
}

// A header's or footer's viewer document read from its section is a read of its own: it
// starts without the warnings of its last read and is told of the style templates it was read
// with, as the document that holds the section is.
TEST_F(LMFSections, ANamedExtraDocumentsReadStartsItsOwnWarningsAndTellsItsTemplates) {
  TTestLMFRoot extra(&Sheet);
  Doc.ExtraDocuments.AddObject(L"header", &extra);
  Doc.UseTemplates = true;
  extra.UseTemplates = true;
  extra.Warnings = TLMFWarnings{lmfwConvUnits, lmfwInvalidPicture};
  TLMStyleTemplateCollection file(nullptr);
  file.Add()->SetName(L"Normal");
  const std::string templates = "-9 2 0 0 0 0 10\r\nsheet\r\n" + CollectionHex(file) + "\r\n";
  const std::string inner = Version + "0 1 0 0 0 0\r\ninside\r\n";
  ASSERT_TRUE(Read(Version + templates + "-9 2 0 0 0 0 8\r\nheader\r\n" + BytesToHex(inner) +
                   "\r\n" + Items));
  EXPECT_EQ(Dump(extra), "0/0/0:inside");
  EXPECT_EQ(extra.Warnings, TLMFWarnings());
  EXPECT_EQ(Doc.TemplatesChanged, 1);
  EXPECT_EQ(extra.TemplatesChanged, 1);
}

TEST_F(LMFSections, StyleTemplates) {
  Doc.UseTemplates = true;
  TLMStyleTemplateCollection file(nullptr);
  file.Add()->SetName(L"Normal");
  file.Add()->SetName(L"Quote");
  const std::string section = "-9 2 0 0 0 0 10\r\nsheet\r\n" + CollectionHex(file) + "\r\n";
  ASSERT_TRUE(Read(Version + section + Items));
  TLMStyleTemplateCollection& templates = Sheet.GetStyleTemplates();
  ASSERT_EQ(templates.Count(), 2);
  EXPECT_NE(templates.FindItemByName(L"Quote"), nullptr);
  EXPECT_EQ(Doc.TemplatesChanged, 1);
  // A second templates section in one read is damaged data.
  EXPECT_FALSE(Read(Version + section + section));
  // Template names: name and id, line by line.
  ASSERT_TRUE(Read(Version + "-9 4 0 0 0 0 11\r\nNormal\r\n5\r\nQuote\r\n6\r\n" + Items));
  // Without templates in use the sections change nothing.
  Doc.UseTemplates = false;
  ASSERT_TRUE(Read(Version + section + section + Items));
}

TEST_F(LMFSections, InsertedStylesLinkToTheSheetsTemplatesByName) {
  Doc.UseTemplates = true;
  TLMStyleTemplateCollection& sheetTemplates = Sheet.GetStyleTemplates();
  sheetTemplates.Add()->SetName(L"Normal");
  TLMStyleTemplate* quote = sheetTemplates.Add();
  quote->SetName(L"Quote");
  sheetTemplates.UpdateReferences();
  // The file's templates of the same names have ids of their own.
  TLMStyleTemplateCollection file(nullptr);
  file.Add()->SetName(L"Normal");
  TLMStyleTemplate* fileQuote = file.Add();
  fileQuote->SetName(L"Quote");
  TFontInfos text(Sheet.GetTextStyleClass(), nullptr);
  TFontInfo* style = text.Add();
  style->SetUnicode(false);
  style->SetSize(31);
  style->SetStyleTemplateId(fileQuote->GetId());
  const std::string bytes = Version + "-9 2 0 0 0 0 10\r\nsheet\r\n" + CollectionHex(file) +
                            "\r\n-9 2 0 0 0 0 1\r\nsheet\r\n" + CollectionHex(text) +
                            "\r\n0 1 0 0 0 0\r\nq\r\n";
  ASSERT_TRUE(Read(bytes, false));
  EXPECT_EQ(sheetTemplates.Count(), 2);  // merged by name
  ASSERT_EQ(Doc.GetItemCount(), 1);
  const TFontInfo* read = Sheet.GetTextStyles().Items(Doc.GetItem(0)->StyleNo);
  EXPECT_EQ(read->GetStyleTemplateId(), quote->GetId());
  EXPECT_EQ(Doc.TemplatesChanged, 1);
  // Without templates in use the inserted styles are cut loose from every template.
  Doc.UseTemplates = false;
  Doc.Clear();
  ASSERT_TRUE(Read(bytes, false));
  EXPECT_EQ(Sheet.GetTextStyles().Items(Doc.GetItem(0)->StyleNo)->GetStyleTemplateId(), -1);
}

}  // namespace
}  // namespace lectara::lmftest
