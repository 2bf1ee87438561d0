// List styles through the component stream: the format-string properties, the marker font's
// stored rules, list ids, image-list tags and damaged values.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "SolidPicture.h"
#include "StyleTestHelpers.h"
#include "common/StreamBytes.h"
#include "styles/LMStyle.h"

using namespace lectara;
using namespace lectara::testing_bytes;
using lectara::testing_pictures::SolidPicture;

namespace {

// Type is the value type as stored in the stream, which tells the short string form from the long
// one; for values that are not strings Text stays empty.
struct TEntry {
  std::string Name;
  TValueType Type;
  std::wstring Text;  // string values only
};

std::vector<uint8_t> Write(TCollection& collection) {
  return test::WriteCollectionBytes(collection);
}

void Read(TCollection& collection, const std::vector<uint8_t>& bytes) {
  test::ReadCollectionBytes(collection, bytes);
}

// The properties of the first item of a written collection, in stream order.
std::vector<TEntry> FirstItemEntries(const std::vector<uint8_t>& bytes) {
  // Needs a collection with at least one item, as ReadListBegin expects an item to start. The loop
  // ends at the zero byte that closes this item's properties, so further items stay unread.
  TMemoryStream s;
  Load(s, bytes);
  TReader r(s);
  std::vector<TEntry> out;
  EXPECT_EQ(r.ReadValue(), TValueType::vaCollection);
  r.ReadListBegin();
  while (!r.EndOfList()) {
    // Braces evaluate their parts from left to right, so the name is read before the type.
    // NextValue only looks ahead, which leaves the value in place for ReadString or SkipValue.
    TEntry e{r.ReadStr(), r.NextValue(), {}};
    if (e.Type == TValueType::vaString || e.Type == TValueType::vaLString ||
        e.Type == TValueType::vaUTF8String || e.Type == TValueType::vaWString)
      e.Text = r.ReadString();
    else
      r.SkipValue();
    out.push_back(e);
  }
  return out;
}

// Keeps the stream order, so comparing the names checks the order of writing as well.
std::vector<std::string> Names(const std::vector<TEntry>& entries) {
  std::vector<std::string> names;
  for (const TEntry& e : entries) names.push_back(e.Name);
  return names;
}

// A level collection holding one level as one property list, for hand-made streams.
std::vector<uint8_t> OneLevel(std::initializer_list<std::vector<uint8_t>> properties) {
  // 14 is the collection marker and 1 opens an item. The two zeros added at the end close first
  // the item's property list and then the collection.
  std::vector<uint8_t> out = {14, 1};
  for (const auto& p : properties) out.insert(out.end(), p.begin(), p.end());
  out.insert(out.end(), {0, 0});
  return out;
}

// A value carries its type byte, 6 for a short string, before the length and text; property names
// carry none, so they are built with Str alone.
std::vector<uint8_t> ShortString(const std::string& text) { return Cat({{6}, Str(text)}); }

}  // namespace

TEST(ListStylesStream, NewLevelWritesNoFormatStringProperty) {
  TLMListLevelCollection levels(nullptr);
  levels.Add();
  // The item opens and closes with nothing between: a value equal to its default is left out, even
  // the non-empty default format string.
  EXPECT_EQ(Write(levels), (std::vector<uint8_t>{14, 1, 0, 0}));
}

TEST(ListStylesStream, WhichFormatStringFormsAreWritten) {
  struct Row {
    std::wstring FormatString;
    std::wstring FormatStringW;
    std::vector<std::string> Names;
  };
  // Each string is written when it differs from its own default, and FormatStringWCode comes
  // first. An empty FormatString is not the default, so it has to be stored: left out, it would
  // come back as the bullet character. A stored FormatString goes out in both the 8-bit and the
  // UTF-16 form.
  const Row rows[] = {
      {L"\u00B7", L"", {}},
      {L"%0.", L"", {"FormatStringCode", "FormatStringCodeW"}},
      {L"", L"", {"FormatStringCode", "FormatStringCodeW"}},
      {L"\u00B7", L"\u2022", {"FormatStringWCode"}},
      {L"%0)", L"\u2022", {"FormatStringWCode", "FormatStringCode", "FormatStringCodeW"}},
  };
  for (const Row& row : rows) {
    TLMListLevelCollection levels(nullptr);
    TLMListLevel* level = levels.Add();
    level->SetFormatString(row.FormatString);
    level->SetFormatStringW(row.FormatStringW);
    const auto bytes = Write(levels);
    EXPECT_EQ(Names(FirstItemEntries(bytes)), row.Names) << WideToUtf8(row.FormatString);

    // A fresh collection, so a property missing from the stream shows up as the default of a new
    // level.
    TLMListLevelCollection back(nullptr);
    Read(back, bytes);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->GetFormatString(), row.FormatString);
    EXPECT_EQ(back.Items(0)->GetFormatStringW(), row.FormatStringW);
  }
}

TEST(ListStylesStream, FormatStringsAreHexTextInShortOrLongStringValues) {
  TLMListLevelCollection levels(nullptr);
  TLMListLevel* level = levels.Add();
  level->SetFormatString(L"%0.");
  // A short string has one byte for its length and ends at 255 characters. At four digits each, 63
  // characters give 252 and would still fit; 64 are needed to pass the limit.
  level->SetFormatStringW(std::wstring(64, L'\x2022'));  // 256 hex digits: the long form
  const auto entries = FirstItemEntries(Write(levels));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Type, TValueType::vaLString);
  EXPECT_EQ(entries[0].Text.size(), 256u);
  // Four hex digits for each UTF-16 unit, the high byte first, so U+2022 reads as 2022.
  EXPECT_EQ(entries[0].Text.substr(0, 8), L"20222022");
  EXPECT_EQ(entries[1].Type, TValueType::vaString);
  // Two digits for each character in the 8-bit form: % is 25, 0 is 30 and the full stop is 2E. The
  // UTF-16 form below holds the same text with four digits each.
  EXPECT_EQ(entries[1].Text, L"25302E");
  EXPECT_EQ(entries[2].Type, TValueType::vaString);
  EXPECT_EQ(entries[2].Text, L"00250030002E");
}

TEST(ListStylesStream, TheUtf16FormOfFormatStringWinsOnReading) {
  // "FormatStringCode" says "A", "FormatStringCodeW" says "B": the later one decides; with the
  // 8-bit form alone, it decides.
  TLMListLevelCollection levels(nullptr);
  Read(levels, OneLevel({Str("FormatStringCode"), ShortString("41"), Str("FormatStringCodeW"),
                         ShortString("0042")}));
  EXPECT_EQ(levels.Items(0)->GetFormatString(), L"B");
  // With the order turned round the 8-bit form wins, so neither has a rank of its own; the UTF-16
  // form wins in written streams because it is written last. Reading into the same collection
  // replaces the level of the read before.
  Read(levels, OneLevel({Str("FormatStringCodeW"), ShortString("0042"), Str("FormatStringCode"),
                         ShortString("41")}));
  EXPECT_EQ(levels.Items(0)->GetFormatString(), L"A");
  // Read in pairs this is 25 and 30, two characters; taken as one group of four it would be a
  // single one.
  Read(levels, OneLevel({Str("FormatStringCode"), ShortString("2530")}));
  EXPECT_EQ(levels.Items(0)->GetFormatString(), L"%0");
}

TEST(ListStylesStream, MalformedHexShortensWithoutError) {
  TLMListLevelCollection levels(nullptr);
  // 0041 gives A, then the group zz42 stops the decoding, so the valid 0043 behind it is not
  // reached. 004 is short of one full group and gives an empty string.
  Read(levels, OneLevel({Str("FormatStringCodeW"), ShortString("0041zz420043"),
                         Str("FormatStringWCode"), ShortString("004")}));
  EXPECT_EQ(levels.Items(0)->GetFormatString(), L"A");
  EXPECT_EQ(levels.Items(0)->GetFormatStringW(), L"");
}

TEST(ListStylesStream, MarkerFontWritesOnlyWhatDiffersFromArial8) {
  struct Row {
    const wchar_t* Name;
    int Size;
    TFontStyles Style;
    TColor Color;
    std::vector<std::string> Names;
  };
  // Names are compared exactly here, so "arial" is written although it differs from the default in
  // case alone. A size is stored as Font.Height, and the properties follow in alphabetical order.
  const Row rows[] = {
      {L"Arial", 8, {}, clWindowText, {"Font.Charset"}},
      {L"arial", 8, {}, clWindowText, {"Font.Charset", "Font.Name"}},
      {L"Arial", 12, {}, clWindowText, {"Font.Charset", "Font.Height"}},
      {L"Symbol",
       8,
       {TFontStyle::fsBold},
       clRed,
       {"Font.Charset", "Font.Color", "Font.Name", "Font.Style"}},
  };
  for (const Row& row : rows) {
    TLMListLevelCollection levels(nullptr);
    TLMMarkerFont* font = levels.Add()->GetFont();
    font->SetName(row.Name);
    font->SetSize(row.Size);
    font->SetStyle(row.Style);
    font->SetColor(row.Color);
    // Without one property that differs, the first row would write nothing and the level read back
    // would have no font to compare.
    font->SetCharset(ANSI_CHARSET);  // not the default: written, so that the font is recreated
    const auto bytes = Write(levels);
    EXPECT_EQ(Names(FirstItemEntries(bytes)), row.Names) << WideToUtf8(row.Name);

    TLMListLevelCollection back(nullptr);
    Read(back, bytes);
    ASSERT_TRUE(back.Items(0)->FontExists());
    // What was left out must be filled in by a new marker font, so the defaults the writer skips
    // and the ones a new font starts with have to stay the same.
    EXPECT_TRUE(back.Items(0)->GetFont()->IsEqual(*font)) << WideToUtf8(row.Name);
  }
}

TEST(ListStylesStream, ADefaultMarkerFontWritesNothingAndAbsentFontsStayAbsent) {
  TLMListLevelCollection levels(nullptr);
  // GetFont creates the font when there is none, so this level has one and the next does not.
  levels.Add()->GetFont();
  levels.Add();
  const auto bytes = Write(levels);
  // Both items are the empty pair 1, 0: the stream does not tell a default font from an absent
  // one, so the font is gone after reading.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{14, 1, 0, 1, 0, 0}));
  TLMListLevelCollection back(nullptr);
  Read(back, bytes);
  EXPECT_FALSE(back.Items(0)->FontExists());
  // Compared as equal to the level it came from: absent and default fonts are alike.
  EXPECT_TRUE(back.IsSimpleEqual(levels));
}

TEST(ListStylesStream, ListIdsTravelThroughTheStream) {
  TLMListInfos lists(TLMListInfo::StaticClass(), nullptr);
  TLMListInfo* list = lists.Add();
  list->GetLevels().Add()->SetListType(lmlstDecimal);
  list->GetLevels().Items(0)->SetFormatString(L"%0.");
  list->SetOneLevelPreview(true);
  // The test has not asked for the list id yet; writing stores one all the same, and GetListID
  // further down must return that very number.
  const auto bytes = Write(lists);
  const auto entries = FirstItemEntries(bytes);
  EXPECT_EQ(Names(entries),
            (std::vector<std::string>{"StyleName", "Levels", "OneLevelPreview", "LstID"}));

  TLMListInfos back(TLMListInfo::StaticClass(), nullptr);
  Read(back, bytes);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items(0)->GetListID(), list->GetListID());
  // The last argument says whether ids are ignored; with false the lists are equal only if the id
  // came back too.
  EXPECT_TRUE(back.Items(0)->IsSimpleEqual(*list, false, false));
}

TEST(ListStylesStream, ListStylesRoundTripInTheStyleSheet) {
  TLMStyle sheet(nullptr);
  TLMListInfo* list = sheet.GetListStyles().Add();
  list->SetStyleName(L"Outline");
  for (TLMListType type : {lmlstDecimal, lmlstLowerRoman, lmlstUnicodeBullet}) {
    TLMListLevel* level = list->GetLevels().Add();
    level->SetListType(type);
    // The indexes 0, 1 and 2 give the indents 0, 24 and 48, so levels read in the wrong order
    // would show.
    level->SetLeftIndent(24 * level->GetIndex());
    level->SetMarkerAlignment(lmmaRight);
    level->SetOptions({lmloLegalStyleNumbering});
    level->SetFormatStringW(L"\u25BA");
    level->SetStartFrom(3);
  }
  TMemoryStream s;
  WriteComponentToStream(s, sheet);
  // Writing leaves the position at the end, so it goes back to the start for the reader.
  s.SetPosition(0);
  TLMStyle back(nullptr);
  ReadComponentFromStream(s, &back);
  ASSERT_EQ(back.GetListStyles().Count(), 1);
  const TLMListInfo& read = *back.GetListStyles().Items(0);
  EXPECT_EQ(read.GetStyleName(), L"Outline");
  EXPECT_TRUE(read.IsSimpleEqual(*list, false, false));
  // Checked by itself because StartFrom does not count when bullet levels are compared, so the
  // comparison above could miss its loss.
  EXPECT_EQ(read.GetLevels().Items(2)->GetStartFrom(), 3);
  EXPECT_EQ(read.GetLevels().Items(2)->GetLeftIndent(), 48);
}

namespace {

// Plays the document data that a list style collection asks for an image list by tag while
// reading. It owns no list; it hands out the one in List and notes each request.
class TImageListData : public TPersistent, public ILMImageListSource {
 public:
  TCustomImageList* LMFImageListNeeded(int32_t tag) override {
    // Noted before the comparison, so a tag without a match is recorded too.
    Asked.push_back(tag);
    return tag == List->Tag ? List : nullptr;
  }
  // Must be set before the first lookup, which reads its Tag without testing for null.
  TCustomImageList* List = nullptr;
  std::vector<int32_t> Asked;
};

}  // namespace

TEST(ListStylesStream, ImageListTagsOnlyWithADocumentData) {
  // Declared before the collections, so it outlives the levels that point to it.
  TCustomImageList images(16, 16);
  images.Tag = 7;
  TImageListData data;
  data.List = &images;

  TLMListInfos lists(TLMListInfo::StaticClass(), nullptr);
  TLMListLevel* level = lists.Add()->GetLevels().Add();
  level->SetListType(lmlstImageList);
  level->SetImageList(&images);
  level->SetImageIndex(2);

  // Without a document data no tag is written.
  auto imageListAfterReading = [](const std::vector<uint8_t>& bytes) {
    // The probe is gone when the lambda returns, but the result stays valid, since the image list
    // belongs to the test and not to the level.
    TLMListInfos probe(TLMListInfo::StaticClass(), nullptr);
    Read(probe, bytes);
    return probe.Items(0)->GetLevels().Items(0)->GetImageList();
  };
  EXPECT_EQ(imageListAfterReading(Write(lists)), nullptr);

  // A stream cannot hold a pointer, so with a document data the tag 7 is written in its place. The
  // data is attached just for the writing and taken off again.
  lists.FLMData = &data;
  const auto bytes = Write(lists);
  lists.FLMData = nullptr;

  TLMListInfos back(TLMListInfo::StaticClass(), nullptr);
  back.FLMData = &data;
  Read(back, bytes);
  back.FLMData = nullptr;
  // Exactly one request: writing does not ask, and neither did the reading without a document
  // data.
  EXPECT_EQ(data.Asked, (std::vector<int32_t>{7}));
  EXPECT_EQ(back.Items(0)->GetLevels().Items(0)->GetImageList(), &images);
  EXPECT_EQ(back.Items(0)->GetLevels().Items(0)->GetImageIndex(), 2);
  // The same tag read without a document data gives no image list.
  EXPECT_EQ(imageListAfterReading(bytes), nullptr);
}

TEST(ListStylesStream, ALevelPictureTravelsAsPictureData) {
  TLMListLevelCollection levels(nullptr);
  TLMListLevel* level = levels.Add();
  level->SetListType(lmlstPicture);
  // The picture returned by SolidPicture is gone at the end of this statement, so the level has to
  // keep a copy of its own.
  level->SetPicture(SolidPicture(6, 4, clRed).get());
  ASSERT_TRUE(level->HasPicture());
  EXPECT_TRUE(level->GetPicture()->GetGraphic()->GetTransparent());
  levels.Add();  // no picture: none written, none read

  const auto bytes = Write(levels);
  EXPECT_EQ(Names(FirstItemEntries(bytes)), (std::vector<std::string>{"ListType", "Picture.Data"}));
  TLMListLevelCollection back(nullptr);
  Read(back, bytes);
  ASSERT_TRUE(back.Items(0)->HasPicture());
  EXPECT_EQ(back.Items(0)->GetPicture()->GetWidth(), 6);
  EXPECT_EQ(back.Items(0)->GetPicture()->GetHeight(), 4);
  // The second level wrote no picture property, so reading must leave it without a picture object,
  // not with an empty one.
  EXPECT_FALSE(back.Items(1)->PictureExists());
  EXPECT_TRUE(back.IsSimpleEqual(levels));
}
