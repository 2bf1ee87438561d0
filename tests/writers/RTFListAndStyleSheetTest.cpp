// The RTF list tables, the list markers' override numbers (whole saves and selections) and
// the style sheet made from style templates.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "document/LMMarkerItem.h"
#include "platform/SysUtils.Random.h"
#include "styles/LMStyle.Templates.h"
#include "writers/LMMarkerFormat.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Builds small documents in memory, saves them as RTF and compares pieces of the text with the
// control words expected there. A list test adds its list styles first, then markers that name a
// style by index, so the order of the AddList calls gives the numbers used by AddItem. After a
// save, Between cuts out one table, keeping its opening words and dropping the closing ones, and
// BodyListNumbers reads back which override each marker took. The template tests fill the template
// collection, turn templates on in the viewer and check the numbers and relations in the style
// sheet.
class RTFLists : public RTFViewerTest {
 protected:
  // Gives all levels the same type and format and returns the first, so that a test can go on to
  // set its font or indents. With Levels at 0 the result is null.
  TLMListLevel* AddList(TLMListType Type, const std::wstring& Format, int Levels = 1) {
    TLMListInfo* list = F.Style->GetListStyles().Add();
    TLMListLevel* first = nullptr;
    for (int k = 0; k < Levels; ++k) {
      TLMListLevel* level = list->GetLevels().Add();
      level->SetListType(Type);
      level->SetFormatString(Format);
      if (!first) first = level;
    }
    return first;
  }
  // A numbered paragraph: its marker and a text item.
  TLMMarkerItemInfo* AddItem(int32_t List, bool Reset, int32_t StartFrom,
                             const std::wstring& Text) {
    // The constructor takes the level, here 0, between the list and the start value, and the reset
    // flag last. The pointer is returned after the item has joined the document, so a caller can
    // still change it there.
    auto* marker = new TLMMarkerItemInfo(&F.Data(), List, 0, StartFrom, Reset);
    F.Data().AddItem(L"", marker);
    // Paragraph -1 continues the marker's paragraph, so each call adds two items, marker then
    // text. The item indexes in the selection tests count on this.
    F.Data().AddNL(Text, 0, -1);
    return marker;
  }
  // The "\ls" number each marker of the body writes, in order.
  static std::vector<std::string> BodyListNumbers(const std::string& rtf) {
    std::vector<std::string> found;
    // Cuts off the font, colour and list tables. Without an override table, find gives npos and
    // substr throws std::out_of_range.
    const std::string body = rtf.substr(rtf.find("{\\*\\listoverridetable"));
    // The override table also holds "\ls" numbers, but those follow "\listoverridecount0" or a
    // bare "}". Asking for "\tab}" in front leaves just the numbers that come after a marker's
    // text.
    const std::regex ls(R"(\\tab\}\\ls(\d+))");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), ls); it != std::sregex_iterator();
         ++it)
      found.push_back((*it)[1]);
    return found;
  }
};

// A placeholder "%n:s" names level n counted from 0, and a plain "%s" takes the next level in
// turn, so "%s.%s" gives 0, literal, 1. Each literal character is a part of its own: "%%" makes
// one, a lone "%" makes one, and "%9:s" falls apart into four.
TEST(MarkerFormat, PlaceholdersLiteralsAndCuts) {
  struct Case {
    std::wstring Format;
    std::vector<int32_t> Levels;  // -1 for a literal
  };
  const Case cases[] = {
      {L"%0:s.", {0, -1}},         {L"1%", {-1, -1}}, {L"%%%1:s", {-1, 1}}, {L"%s.%s", {0, -1, 1}},
      {L"%9:s", {-1, -1, -1, -1}},  // no level 10: text
      {L"\t%2:s", {-1, 2}},        {L"%", {-1}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> levels;
    for (const TLMMarkerFormatPart& p : ParseMarkerFormat(c.Format, 255)) levels.push_back(p.Level);
    EXPECT_EQ(levels, c.Levels) << std::string(c.Format.begin(), c.Format.end());
  }
  // The limit counts parts, not placeholders: 300 literals stop at 255, the largest count that the
  // one-byte length in "\leveltext" can hold.
  EXPECT_EQ(ParseMarkerFormat(std::wstring(300, L'x'), 255).size(), 255u);
}

// The level text opens with its length in characters, and a placeholder is one character whose
// code is the level. "\levelnumbers" lists where the placeholders stand, counted from 1. For
// "{%0:s}" that gives length 3, then 7b, 00, 7d, with the placeholder at position 2.
TEST_F(RTFLists, LevelTextAndNumbersOfNumberedLevels) {
  struct Case {
    std::wstring Format;
    std::string Text, Numbers;
  };
  const Case cases[] = {
      {L"%0:s.", "\\'02\\'00.", "\\'01"},
      {L"1%", "\\'021%", ""},  // not a placeholder: text, and the save still succeeds
      {L"\t%0:s", "\\'02\\'09\\'00", "\\'02"},  // a tab is no level number
      {L"{%0:s}", "\\'03\\'7b\\'00\\'7d", "\\'02"},
      {std::wstring(300, L'x'), "\\'ff" + std::string(255, 'x'), ""},
  };
  for (const Case& c : cases) {
    // Each case starts without lists or items, so the list added below has index 0, which is what
    // AddItem names.
    F.Style->GetListStyles().Clear();
    F.Data().Clear();
    AddList(lmlstDecimal, c.Format);
    AddItem(0, false, 1, L"text");
    bool ok = false;
    const std::string rtf = Save(false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(rtf.find("{\\leveltext" + c.Text + ";}{\\levelnumbers" + c.Numbers + ";}"),
              std::string::npos)
        << rtf;
    EXPECT_TRUE(BracesBalance(rtf));
  }
}

// A bullet has nothing to count, so no start value is written and "\levelnumbers" stays empty. The
// search is limited to the list table, which keeps the override table's words out of the result.
TEST_F(RTFLists, SingleLevelBulletIsSimpleWithoutStart) {
  AddList(lmlstBullet, L"\u00b7");
  AddItem(0, false, 1, L"text");
  const std::string rtf = Save(false);
  const std::string table = Between(rtf, "{\\*\\listtable", "{\\*\\listoverridetable");
  EXPECT_NE(table.find("\\listsimple1"), std::string::npos) << table;
  EXPECT_NE(table.find("\\levelnfc23"), std::string::npos);
  EXPECT_EQ(table.find("\\levelstartat"), std::string::npos);
  EXPECT_EQ(Occurrences(table, "{\\listlevel"), 1u);
  EXPECT_NE(table.find("{\\leveltext\\'01\\u183 \\'b7;}{\\levelnumbers;}"), std::string::npos)
      << table;
}

// The style has two levels, yet the table must hold nine, because in RTF a list that isn't simple
// has nine levels. The writer fills up the rest.
TEST_F(RTFLists, MultiLevelListsWriteNineLevels) {
  AddList(lmlstDecimal, L"%0:s.", 2);
  AddItem(0, false, 1, L"text");
  const std::string table = Between(Save(false), "{\\*\\listtable", "{\\*\\listoverridetable");
  EXPECT_EQ(Occurrences(table, "{\\listlevel"), 9u);
  EXPECT_EQ(table.find("\\listsimple1"), std::string::npos);
}

// Each list gets one plain override, followed by one for each of its markers that restart. List 0
// takes 1, then 2 (start 1) and 3 (start 5) for items a and c; list 1 takes 4. The two lists and
// two restarts make the four entries counted below.
TEST_F(RTFLists, RestartingMarkersGetTheirOwnOverrides) {
  AddList(lmlstDecimal, L"%0:s.");
  AddList(lmlstDecimal, L"%0:s)");
  AddItem(0, true, 1, L"a");
  AddItem(0, false, 1, L"b");
  AddItem(0, true, 5, L"c");
  AddItem(1, false, 1, L"d");
  AddItem(0, false, 1, L"e");
  const std::string rtf = Save(false);
  const std::string overrides = Between(rtf, "{\\*\\listoverridetable", "}\r\n\r\n");
  EXPECT_EQ(Occurrences(overrides, "{\\listoverride\\listid"), 4u) << overrides;
  EXPECT_NE(overrides.find("\\listoverridecount0\\ls1}"), std::string::npos);
  EXPECT_NE(overrides.find("{\\lfolevel\\listoverridestartat\\levelstartat1}\\ls2}"),
            std::string::npos)
      << overrides;
  EXPECT_NE(overrides.find("{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls3}"),
            std::string::npos);
  EXPECT_NE(overrides.find("\\listoverridecount0\\ls4}"), std::string::npos);
  // Items a to e in order. Items b and e don't restart, so they name list 0's plain override 1,
  // even though they follow restarting markers.
  EXPECT_EQ(BodyListNumbers(rtf), (std::vector<std::string>{"2", "1", "3", "4", "1"}));
}

// The overrides are numbered over the whole document, not over the selection: 1 is the plain one,
// 2 belongs to the first marker and 3 to the second. Numbering just the selected markers would
// point the copy at the wrong start value.
TEST_F(RTFLists, ASelectionInTheSecondRestartingListKeepsItsOwnOverride) {
  AddList(lmlstDecimal, L"%0:s.");
  AddItem(0, true, 1, L"first");
  AddItem(0, true, 7, L"second");
  // Items: marker 0, "first" 1, marker 2, "second" 3; select inside "second".
  const std::string rtf = SaveSelection(3, 2, 3, 5);
  EXPECT_NE(rtf.find("\\levelstartat7}\\ls3}"), std::string::npos) << rtf;
  EXPECT_EQ(BodyListNumbers(rtf), (std::vector<std::string>{"3"})) << rtf;
  // Offsets count from 1 and the end is exclusive, so 2 to 5 in "second" is "eco".
  EXPECT_NE(rtf.find("eco"), std::string::npos);
}

// Each of the four lists has a list id and a template id, which makes eight numbers, and no two
// may be equal.
TEST_F(RTFLists, IdsFollowTheSeedAndAreAllDistinct) {
  for (int i = 0; i < 4; ++i) AddList(lmlstDecimal, L"%0:s.");
  AddItem(0, false, 1, L"text");
  RandSeed = 12345;
  const std::string first = Save(false);
  // The first save used up random numbers, so the seed is set again; only then can the second save
  // draw the same ids and match byte for byte.
  RandSeed = 12345;
  EXPECT_EQ(Save(false), first);
  std::set<std::string> ids;
  size_t count = 0;
  const std::regex id(R"(\\list(?:template)?id(\d+))");
  // The cut ends before the override table, whose entries repeat the list ids and would raise the
  // count above eight.
  const std::string table = Between(first, "{\\*\\listtable", "{\\*\\listoverridetable");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), id); it != std::sregex_iterator();
       ++it, ++count)
    ids.insert((*it)[1]);
  EXPECT_EQ(count, 8u);
  EXPECT_EQ(ids.size(), 8u);
}

// A marker's own font writes the same codes in its list level and before each marker's text:
// its font number, style, size in half points, and a language and colour only where they
// differ from the text's defaults.
TEST_F(RTFLists, AMarkerFontWritesItsCodesInTheLevelAndBeforeTheMarker) {
  struct Case {
    const char* Name;
    int Size;
    TFontStyles Style;
    TColor Color;
    TFontCharset Charset;
    std::string Codes;  // "%c" stands for the colour's number
  };
  const Case cases[] = {
      {"ten points bold", 10, TFontStyles{TFontStyle::fsBold}, clWindowText, 1, "\\f0\\b\\fs20"},
      {"all four styles", 8,
       TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline,
                   TFontStyle::fsStrikeOut},
       clWindowText, 1, "\\f0\\b\\i\\ul\\strike\\fs16"},
      {"Cyrillic and red", 12, TFontStyles{TFontStyle::fsItalic}, clRed, 204,
       "\\f1\\i\\fs24\\lang1049\\cf%c"},
  };
  for (const Case& c : cases) {
    F.Style->GetListStyles().Clear();
    F.Data().Clear();
    TLMListLevel* level = AddList(lmlstDecimal, L"%0:s.");
    level->GetFont()->SetSize(c.Size);
    level->GetFont()->SetStyle(c.Style);
    level->GetFont()->SetColor(c.Color);
    level->GetFont()->SetCharset(c.Charset);
    AddItem(0, false, 1, L"text");
    const std::string rtf = Save(false);
    std::string codes = c.Codes;
    // Only the red case has a "%c". The colour's number depends on what else is in the colour
    // table, so it is looked up in the saved text instead of being fixed in the case.
    if (const size_t at = codes.find("%c"); at != std::string::npos) {
      // Colour n is the entry after the n-th ";" of the colour table.
      const std::string table = Between(rtf, "{\\colortbl;", "}");
      const size_t red = table.find("\\red255\\green0\\blue0;");
      ASSERT_NE(red, std::string::npos) << c.Name << ": " << table;
      // Between keeps the opening "{\colortbl;", so its semicolon counts too: with red as the
      // first entry one ";" stands before it and the number is 1, with one colour ahead of it the
      // number is 2.
      codes.replace(at, 2, std::to_string(Occurrences(table.substr(0, red), ";")));
    }
    const std::string group = Between(rtf, "{\\listlevel", "}\r\n");
    // Compares the end of the level's group with the codes. The min keeps the subtraction from
    // wrapping below zero when the group is shorter than the codes; the whole group is then
    // compared and the check fails with a readable message.
    EXPECT_EQ(group.substr(group.size() - std::min(group.size(), codes.size())), codes)
        << c.Name << ": " << rtf;
    // "\plain" first resets the character formatting, so the codes after it must give the marker's
    // whole look by themselves.
    EXPECT_NE(rtf.find("{\\listtext\\plain" + codes + " 1.\\tab}"), std::string::npos)
        << c.Name << ": " << rtf;
  }
}

// A copy that starts inside a numbered paragraph keeps the paragraph's codes and its marker:
// they open the body, with no "\pard" before them.
TEST_F(RTFLists, ASelectionInsideANumberedParagraphStartsWithItsCodesAndMarker) {
  AddList(lmlstDecimal, L"%0:s.");
  TParaInfo* centred = F.Style->GetParaStyles().Add();
  centred->SetAlignment(lmaCenter);
  F.Data().AddNL(L"before", 0, 0);
  // AddItem makes both items with default paragraph numbers, so the centred style is set on the
  // marker here and on its text in the next line, keeping the two items of the paragraph alike.
  AddItem(0, false, 1, L"numbered text")->ParaNo = centred->GetIndex();
  F.Data().GetItem(2)->ParaNo = centred->GetIndex();
  // Items: "before" 0, marker 1, "numbered text" 2; select "mbere".
  const std::string rtf = SaveSelection(2, 3, 2, 8);
  // Everything before the override table is dropped, so that a "\qc" or "\pard" in the tables
  // ahead of it can't satisfy or spoil the checks.
  const std::string body = rtf.substr(rtf.find("{\\*\\listoverridetable"));
  const size_t codes = body.find("\\qc");
  const size_t marker = body.find("{\\listtext\\plain");
  const size_t text = body.find("mbere");
  ASSERT_NE(codes, std::string::npos) << body;
  EXPECT_LT(codes, marker) << body;
  // A missing marker would be npos, the largest size_t, which passes the comparison above but
  // fails this one.
  EXPECT_LT(marker, text) << body;
  EXPECT_EQ(body.find("\\pard"), std::string::npos) << "nothing resets the codes: " << body;
  EXPECT_EQ(body.find("before"), std::string::npos);
  EXPECT_TRUE(BracesBalance(rtf));
}

// The list level's indents take the place of the paragraph's own. "\li" is the left indent and
// "\fi" is the marker indent less the left indent, 0 - 24, which is why it is negative. The tab
// stop at the left indent lines the text up behind the number.
TEST_F(RTFLists, MarkerIndentsReplaceTheParagraphIndents) {
  TLMListLevel* level = AddList(lmlstDecimal, L"%0:s.");
  level->SetLeftIndent(24);
  level->SetMarkerIndent(0);
  level->SetFirstIndent(0);
  AddItem(0, false, 1, L"text");
  const std::string rtf = Save(false);
  // Converted by the style itself, so the expected text holds for whatever unit the style measures
  // in.
  const std::string twips = std::to_string(F.Style->GetAsTwips(24));
  EXPECT_NE(rtf.find("\\li" + twips + "\\fi-" + twips + "\\jclisttab\\tx" + twips),
            std::string::npos)
      << rtf;
}

// Holds the tests of the style sheet. They share one starting collection whose order matters,
// since the numbers in the sheet follow the order of the templates.
class RTFTemplates : public RTFViewerTest {
 protected:
  // An emptied template collection with Normal and "heading 1" (a paragraph-and-text kind).
  TLMStyleTemplate* NormalAndHeading(TLMStyleTemplate*& Normal) {
    TLMStyleTemplateCollection& templates = F.Style->GetStyleTemplates();
    templates.Clear();
    Normal = templates.Add();
    Normal->SetName(L"Normal");
    TLMStyleTemplate* heading = templates.Add();
    heading->SetName(L"heading 1");
    // A template of this kind is written twice, as a paragraph style and as a linked character
    // style, so it takes two numbers in the sheet.
    heading->SetKind(lmstkParaText);
    return heading;
  }
};

// Numbers are handed out in collection order, with 1 kept for the default character style: Normal
// 0, heading 1 takes 2 and its character half 3, Emphasis 4, Orphan 5, Strong 6. A relation is
// written with these numbers, not with template ids, so a template added in between shifts the
// later ones.
TEST_F(RTFTemplates, StyleSheetNumbersRelationsAndLinks) {
  TLMStyleTemplateCollection& templates = F.Style->GetStyleTemplates();
  TLMStyleTemplate* normal = nullptr;
  TLMStyleTemplate* heading = NormalAndHeading(normal);
  heading->SetParentId(normal->GetId());
  heading->SetNextId(normal->GetId());
  TLMStyleTemplate* emphasis = templates.Add();
  emphasis->SetName(L"Emphasis");
  emphasis->SetKind(lmstkText);
  emphasis->SetNextId(emphasis->GetId());
  TLMStyleTemplate* orphan = templates.Add();
  orphan->SetName(L"Orphan");
  orphan->SetKind(lmstkPara);
  TLMStyleTemplate* strong = templates.Add();
  strong->SetName(L"Strong");
  strong->SetKind(lmstkText);
  strong->SetNextId(heading->GetId());
  F.V().SetUseStyleTemplates(true);
  F.Data().AddNL(L"text", 0, 0);
  const std::string rtf = Save(false);
  const std::string sheet = Between(rtf, "{\\stylesheet", "}}\r\n");
  EXPECT_NE(sheet.find("{\\stylesheet{\\s0"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("{\\*\\cs1 \\additive \\ssemihidden \\sunhideused Default Paragraph Font;}"
                       "{\\s2"),
            std::string::npos)
      << sheet;
  const std::string h = Between(sheet, "{\\s2", ";}");
  EXPECT_NE(h.find("\\sbasedon0\\snext0\\slink3"), std::string::npos) << h;
  EXPECT_NE(h.find("heading 1"), std::string::npos);
  const std::string linked = Between(sheet, "{\\*\\cs3 \\additive", ";}");
  // The character half links back to its paragraph half, 2, and is based on character style 1, not
  // on the paragraph style Normal.
  EXPECT_NE(linked.find("\\slink2\\sbasedon1"), std::string::npos) << linked;
  EXPECT_NE(linked.find("heading 1 Text"), std::string::npos);
  const std::string e = Between(sheet, "{\\*\\cs4 \\additive", ";}");
  EXPECT_EQ(e.find("\\snext"), std::string::npos) << e;  // its own next
  EXPECT_NE(e.find("Emphasis"), std::string::npos);
  EXPECT_NE(sheet.find("{\\s5"), std::string::npos);
  // A character style followed by a paragraph-and-text template names its character style.
  const std::string s6 = Between(sheet, "{\\*\\cs6 \\additive", ";}");
  EXPECT_NE(s6.find("\\snext3"), std::string::npos) << s6;
  EXPECT_NE(s6.find("Strong"), std::string::npos);
  EXPECT_TRUE(BracesBalance(rtf));
}

// A relation to a template the collection does not hold is left out, not numbered.
TEST_F(RTFTemplates, RelationsToMissingTemplatesAreLeftOut) {
  TLMStyleTemplateCollection& templates = F.Style->GetStyleTemplates();
  TLMStyleTemplate* normal = nullptr;
  TLMStyleTemplate* lost = NormalAndHeading(normal);
  TLMStyleTemplate* text = templates.Add();
  text->SetName(L"Lost character style");
  text->SetKind(lmstkText);
  // Searched after the last template is added, so that no later template can draw the same id. The
  // loop counts up from 1 until FindById returns a negative index.
  TLMStyleTemplateId absent = 1;  // ids are drawn at random
  while (templates.FindById(absent) >= 0) ++absent;
  lost->SetParentId(absent);
  lost->SetNextId(absent);
  text->SetParentId(absent);
  F.V().SetUseStyleTemplates(true);
  F.Data().AddNL(L"text", 0, 0);
  const std::string sheet = Between(Save(false), "{\\stylesheet", "}}\r\n");
  EXPECT_EQ(sheet.find("\\sbasedon"), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("\\snext"), std::string::npos) << sheet;
  // The link joins the two halves of one template, so it stays although the parent and next
  // template can't be found.
  EXPECT_NE(sheet.find("\\slink3 "), std::string::npos) << sheet;
  // The name follows "\additive" directly, which shows that no relation was written between them.
  EXPECT_NE(sheet.find("\\additive Lost character style;"), std::string::npos) << sheet;
}

// Once templates are in use they make the style sheet with or without lmrtfSaveStyleSheet, so
// adding the option must not change a byte of the output.
TEST_F(RTFTemplates, TemplatesIgnoreTheStandardStylesOption) {
  TLMStyleTemplateCollection& templates = F.Style->GetStyleTemplates();
  templates.Clear();
  templates.Add()->SetName(L"Normal");
  F.V().SetUseStyleTemplates(true);
  F.Data().AddNL(L"text", 0, 0);
  const std::string with = Save(false);
  EXPECT_NE(with.find("{\\stylesheet{\\s0"), std::string::npos) << with;
  AddRTFOption(lmrtfSaveStyleSheet);
  EXPECT_EQ(Save(false), with);
}

}  // namespace

namespace {

// The text takes its font and colour from the paragraph's template, and the text style for that is
// added during the save itself. The font and colour tables come before the body in RTF, so the
// style has to exist before they are made, or the body would name entries they don't hold.
TEST_F(RTFTemplates, AStyleThatAdaptationAddsWhileSavingIsInTheTables) {
  TLMStyleTemplate* normal = nullptr;
  TLMStyleTemplate* heading = NormalAndHeading(normal);
  heading->GetTextStyle()->SetFontName(L"Courier New");
  heading->GetTextStyle()->SetColor(RGB(9, 9, 9));
  // Marks the font name and colour as properties the template sets; these are the two looked for
  // in the saved tables.
  heading->ValidTextProperties.Include(lmfiFontName);
  heading->ValidTextProperties.Include(lmfiColor);
  TParaInfo* para = F.Style->GetParaStyles().Add();
  para->SetStyleTemplateId(heading->GetId());
  F.V().SetUseStyleTemplates(true);
  F.Data().AddNL(L"text", 0, para->GetIndex());
  // Adding the item adapted it already; undo that, as a document read with another sheet is.
  TFontInfos& text = F.Style->GetTextStyles();
  while (text.Count() > 1 && F.Data().GetItem(0)->StyleNo == text.Count() - 1) {
    // The item is moved back to style 0 before the style is deleted, so it doesn't keep the index
    // of a style that is gone.
    F.Data().GetItem(0)->StyleNo = 0;
    text.Delete(text.Count() - 1);
  }
  ASSERT_EQ(F.Data().GetItem(0)->StyleNo, 0);
  const int before = text.Count();
  bool ok = false;
  const std::string rtf = Save(false, &ok);
  ASSERT_TRUE(ok) << rtf;
  ASSERT_EQ(F.Style->GetTextStyles().Count(), before + 1);  // the save added the adapted style
  const std::string fonts = Between(rtf, "{\\fonttbl", "}}");
  const size_t courier = fonts.find(" Courier New;");
  ASSERT_NE(courier, std::string::npos) << fonts;
  // Finds the font's number by going back from its name to the "{\f" that opens its entry, then
  // taking the characters up to "\fnil". In "{\f2\fnil" the 3 skips "{\f" and the length is 5 - 0
  // - 3... that is, the distance to "\fnil" less 3, leaving "2".
  const std::string number = fonts.substr(
      fonts.rfind("{\\f", courier) + 3,
      fonts.find("\\fnil", fonts.rfind("{\\f", courier)) - fonts.rfind("{\\f", courier) - 3);
  EXPECT_NE(rtf.find("\\f" + number + "\\fs20\\cf"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\red9\\green9\\blue9;"), std::string::npos) << rtf;
}

}  // namespace

namespace {

// The owner's code of each area goes where the area's own codes end: before the closing space
// of paragraph and text codes (in the body and in the style sheet), at the end of a list's and
// a level's group, and before a template's name.
TEST_F(RTFTemplates, TheOwnersCodeOfEachAreaGoesWhereItsCodesEnd) {
  F.V().OnSaveRTFExtra = [](TObject*, TLMRTFSaveArea Area, TObject*, int32_t Index1,
                            int32_t Index2, bool InStyleSheet, TLMAnsiString& Code) {
    // Writes its own arguments into the code, so the text found in the output shows both where the
    // handler was called and with what area and indexes.
    Code = "{\\*\\x" + std::to_string(static_cast<int>(Area)) + " " + std::to_string(Index1) +
           " " + std::to_string(Index2) + (InStyleSheet ? " sheet" : "") + "}";
  };
  const std::string para = "{\\*\\x" + std::to_string(lm_rtfs_ParaStyle);
  const std::string text = "{\\*\\x" + std::to_string(lm_rtfs_TextStyle);
  const std::string list = "{\\*\\x" + std::to_string(lm_rtfs_ListStyle);
  TLMListLevel* level = F.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstBullet);
  level->SetFormatString(L"*");
  F.Data().AddNL(L"text", 0, 0);
  // Standard styles make the style sheet.
  AddRTFOption(lmrtfSaveStyleSheet);
  F.Style->GetParaStyles().Items(0)->SetStandard(true);
  F.Style->GetTextStyles().Items(0)->SetStandard(true);
  std::string rtf = Save(false);
  // The second index is -1 where an area needs just one; a list level gives list 0 and level 0.
  // The surrounding words in each string pin the place: the code must come after the area's last
  // control word and before the space or brace that closes it.
  for (const std::string& what :
       {"\\listsimple1" + list + " 0 -1}\r\n", list + " 0 0}}\r\n",
        "\\itap0" + para + " 0 -1} \\plain ", para + " 0 -1 sheet} ", text + " 0 -1} text",
        text + " 0 -1 sheet} "})
    EXPECT_NE(rtf.find(what), std::string::npos) << what << " in " << rtf;
  // Templates make it.
  TLMStyleTemplate* normal = nullptr;
  NormalAndHeading(normal);
  F.V().SetUseStyleTemplates(true);
  rtf = Save(false);
  const std::string sheet = Between(rtf, "{\\stylesheet", "}}\r\n");
  // The index is the template's place in the collection, not its number in the sheet: heading 1 is
  // index 1 though its style number is 2. It is reported twice, once for each half.
  for (const std::string& what :
       {"{\\*\\x" + std::to_string(lm_rtfs_StyleTemplate) + " 0 -1 sheet}Normal;}",
        "{\\*\\x" + std::to_string(lm_rtfs_StyleTemplate) + " 1 -1 sheet}heading 1;}",
        "{\\*\\x" + std::to_string(lm_rtfs_StyleTemplateText) + " 1 -1 sheet}heading 1 Text;"})
    EXPECT_NE(sheet.find(what), std::string::npos) << what << " in " << sheet;
  // A template's paragraph codes are those of a style of no number: no owner's code.
  EXPECT_EQ(sheet.find(para), std::string::npos) << sheet;
  F.V().OnSaveRTFExtra = nullptr;
}

}  // namespace
