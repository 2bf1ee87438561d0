// List levels and list styles: defaults, classification, comparison and likeness, list ids,
// out-of-range level lookups, and the searches and merging of the list style collection.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "SolidPicture.h"
#include "StyleTestHelpers.h"
#include "platform/ImgList.h"
#include "styles/LMStyle.h"

using namespace lectara;

namespace {

// The list style belongs to the collection passed in. Each type becomes one level in the given
// order, with all other values at their defaults; no types give a list without levels.
TLMListInfo* AddList(TLMListInfos& lists, std::initializer_list<TLMListType> types) {
  TLMListInfo* list = lists.Add();
  for (TLMListType t : types) list->GetLevels().Add()->SetListType(t);
  return list;
}

}  // namespace

TEST(ListLevel, Defaults) {
  TLMListLevelCollection levels(nullptr);
  const TLMListLevel& level = *levels.Add();
  EXPECT_EQ(level.GetListType(), lmlstBullet);
  EXPECT_EQ(level.GetFormatString(), L"\u00B7");
  EXPECT_EQ(level.GetFormatStringW(), L"");
  EXPECT_EQ(level.GetFirstIndent(), 10);
  EXPECT_EQ(level.GetStartFrom(), 1);
  EXPECT_EQ(level.GetOptions(), (TLMListLevelOptions{lmloContinuous, lmloLevelReset}));
  EXPECT_FALSE(level.FontExists());
  // The name of the type, then left, marker and first line indent; the last is 10 by default.
  EXPECT_EQ(level.GetDisplayName(), L"bullet 0/0/10");
  TLMMarkerFont font;
  EXPECT_EQ(font.GetName(), L"Arial");
  EXPECT_EQ(font.GetSize(), 8);
  // A marker font made without any level starts with the same defaults, which is why an absent
  // font can stand for a default one.
  EXPECT_TRUE(font.IsDefault());
}

TEST(ListLevel, ClassificationOfListTypes) {
  struct Row {
    TLMListType Type;
    bool UsesFont, HasNumbering, HasVariableWidth;
    const wchar_t* Name;
  };
  // The image-list counter is the type to watch: it counts as numbering but uses no font and has
  // no variable width, so none of these three answers can be derived from another.
  const Row rows[] = {
      {lmlstBullet, true, false, false, L"bullet"},
      {lmlstPicture, false, false, false, L"pic"},
      {lmlstImageList, false, false, false, L"image-list"},
      {lmlstDecimal, true, true, true, L"1,2,3"},
      {lmlstLowerAlpha, true, true, true, L"a,b,c"},
      {lmlstUpperAlpha, true, true, true, L"A,B,C"},
      {lmlstLowerRoman, true, true, true, L"i,ii,iii"},
      {lmlstUpperRoman, true, true, true, L"I,II,III"},
      {lmlstImageListCounter, false, true, false, L"image-list counter"},
      {lmlstUnicodeBullet, true, false, false, L"unicode bullet"},
  };
  // One level goes through all the types, which also shows that changing the type leaves the
  // indents 5/6/10 alone.
  TLMListLevelCollection levels(nullptr);
  TLMListLevel& level = *levels.Add();
  level.SetLeftIndent(5);
  level.SetMarkerIndent(6);
  for (const Row& r : rows) {
    level.SetListType(r.Type);
    EXPECT_EQ(level.UsesFont(), r.UsesFont) << r.Name;
    EXPECT_EQ(level.HasNumbering(), r.HasNumbering) << r.Name;
    EXPECT_EQ(level.HasVariableWidth(), r.HasVariableWidth) << r.Name;
    EXPECT_EQ(level.GetDisplayName(), std::wstring(r.Name) + L" 5/6/10");
  }
}

TEST(ListLevel, LookupsOutOfRangeRaiseTheListIndexError) {
  TLMListInfos lists(TLMListInfo::StaticClass(), nullptr);
  TLMListInfo* list = AddList(lists, {lmlstBullet, lmlstDecimal});
  // Two levels allow 0 and 1, so -1 and 2 are the nearest wrong indexes on either side.
  for (int index : {-1, 2, 1000}) EXPECT_THROW(list->GetLevels().Items(index), EListError) << index;
  for (int index : {-1, 1}) EXPECT_THROW(lists.Items(index), EListError) << index;
  EXPECT_EQ(list->GetLevels().Items(1)->GetListType(), lmlstDecimal);
  // Inserting has one more position than reading, the end at 2; 3 lies beyond it.
  EXPECT_THROW(list->GetLevels().Insert(3), EListError);
}

TEST(ListLevel, EqualityOfLevels) {
  struct Row {
    const char* Case;
    TLMListType Type;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*Change)(TLMListLevel&);
    bool Equal;
  };
  // StartFrom counts for the numbered type but not for a bullet. A font that was created but not
  // changed equals an absent one, and font names are compared without regard to case. In the
  // format string row the text differs by a trailing space.
  const Row rows[] = {
      {"bullet StartFrom", lmlstBullet, [](TLMListLevel& l) { l.SetStartFrom(5); }, true},
      {"decimal StartFrom", lmlstDecimal, [](TLMListLevel& l) { l.SetStartFrom(5); }, false},
      {"default font", lmlstBullet, [](TLMListLevel& l) { l.GetFont(); }, true},
      {"bold font", lmlstBullet,
       [](TLMListLevel& l) { l.GetFont()->SetStyle({TFontStyle::fsBold}); }, false},
      {"font name case", lmlstBullet, [](TLMListLevel& l) { l.GetFont()->SetName(L"ARIAL"); },
       true},
      {"format string case", lmlstDecimal, [](TLMListLevel& l) { l.SetFormatString(L"\u00b7 "); },
       false},
      {"marker indent", lmlstBullet, [](TLMListLevel& l) { l.SetMarkerIndent(1); }, false},
      {"options", lmlstBullet, [](TLMListLevel& l) { l.SetOptions({}); }, false},
  };
  for (const Row& r : rows) {
    TLMListLevelCollection a(nullptr), b(nullptr);
    a.Add()->SetListType(r.Type);
    TLMListLevel* changed = b.Add();
    changed->SetListType(r.Type);
    r.Change(*changed);
    // Compared both ways round, since the change is in one level only and the answer must not
    // depend on which side has it.
    EXPECT_EQ(a.IsSimpleEqual(b), r.Equal) << r.Case;
    EXPECT_EQ(b.IsSimpleEqual(a), r.Equal) << r.Case;
  }
  TLMListLevelCollection one(nullptr), two(nullptr);
  one.Add();
  two.Add();
  two.Add();
  // All three levels are alike, so the differing count alone makes the collections unequal.
  EXPECT_FALSE(one.IsSimpleEqual(two));
}

TEST(ListLevel, AssignCopiesTheFontAndSettingNilFreesIt) {
  TLMListLevelCollection levels(nullptr);
  TLMListLevel* source = levels.Add();
  source->SetListType(lmlstUpperRoman);
  source->SetFormatString(L"%0)");
  source->GetFont()->SetName(L"Times New Roman");
  TLMListLevel* copy = levels.Add();
  copy->Assign(source);
  ASSERT_TRUE(copy->FontExists());
  // Each level has its own font object, so a later change to one marker font does not reach the
  // other level.
  EXPECT_NE(copy->GetFont(), source->GetFont());
  EXPECT_TRUE(copy->IsSimpleEqual(*source));
  copy->SetFont(copy->GetFont());  // the same object: nothing happens
  EXPECT_TRUE(copy->FontExists());
  copy->SetFont(nullptr);
  EXPECT_FALSE(copy->FontExists());
}

TEST(ListInfo, IdsAreDrawnOnceUniqueAndComparedUnlessIgnored) {
  TLMListInfos lists(TLMListInfo::StaticClass(), nullptr);
  TLMListInfo* a = AddList(lists, {lmlstDecimal});
  TLMListInfo* b = AddList(lists, {lmlstDecimal});
  std::set<int32_t> ids;
  for (int i = 0; i < 50; ++i) {
    const int32_t id = AddList(lists, {})->GetListID();
    EXPECT_GE(id, 1);
    // The largest id allowed is one below the greatest 32-bit signed number, 2147483647.
    EXPECT_LE(id, 2147483646);
    ids.insert(id);
  }
  // Allows one repeat among the 50 ids, so a single chance collision does not fail the test.
  EXPECT_GE(ids.size(), 49u);
  // The id is made at the first request and then kept; a new one for each call would break every
  // comparison by id.
  EXPECT_EQ(a->GetListID(), a->GetListID());
  // The two lists have the same levels and differ in their ids alone, so the last argument decides
  // the result: false compares the ids, true leaves them out.
  EXPECT_FALSE(a->IsSimpleEqual(*b, false, false));
  EXPECT_TRUE(a->IsSimpleEqual(*b, false, true));
  EXPECT_FALSE(a->IsSimpleEqualEx(*b, TLMIntegerList()));
  // Likeness is a score, not a verdict, so lists with different ids still get points for their
  // equal levels.
  EXPECT_GT(a->SimilarityValue(*b), 0);
}

TEST(ListInfo, AssignCopiesTheIdOnlyWhenTheCollectionAllowsIt) {
  TLMListInfos lists(TLMListInfo::StaticClass(), nullptr);
  TLMListInfo* source = AddList(lists, {lmlstBullet});
  source->SetOneLevelPreview(true);
  TLMListInfo* copy = lists.Add();
  copy->Assign(source);
  EXPECT_TRUE(copy->GetOneLevelPreview());
  EXPECT_EQ(copy->GetLevels().Count(), 1);
  // Assign carried over the levels and the preview flag but not the id. This line also makes the
  // source draw its id, which the second copy below needs: Assign copies the stored value.
  EXPECT_NE(copy->GetListID(), source->GetListID());
  // The flag belongs to the collection and applies to each Assign from here on; the first copy
  // keeps the id it has.
  lists.FLumetraAllowAssignListID = true;
  TLMListInfo* copy2 = lists.Add();
  copy2->Assign(source);
  EXPECT_EQ(copy2->GetListID(), source->GetListID());
  EXPECT_TRUE(copy2->IsSimpleEqual(*source, false, false));
}

TEST(ListInfo, NumberingOfAllAndSomeLevels) {
  TLMListInfos lists(TLMListInfo::StaticClass(), nullptr);
  const TLMListInfo* empty = AddList(lists, {});
  // With no levels there is none that breaks the rule, so AllNumbered is true while HasNumbering
  // is false. Code that needs a list that really has numbers must ask HasNumbering.
  EXPECT_TRUE(empty->AllNumbered());
  EXPECT_FALSE(empty->HasNumbering());
  const TLMListInfo* mixed = AddList(lists, {lmlstBullet, lmlstImageListCounter});
  EXPECT_FALSE(mixed->AllNumbered());
  EXPECT_TRUE(mixed->HasNumbering());
  // The image-list counter makes the list numbered but has a fixed width, and the bullet adds
  // none.
  EXPECT_FALSE(mixed->HasVariableWidth());
  const TLMListInfo* numbered = AddList(lists, {lmlstDecimal, lmlstUpperAlpha});
  EXPECT_TRUE(numbered->AllNumbered());
  EXPECT_TRUE(numbered->HasVariableWidth());
}

TEST(ListInfo, SimilarityRewardsEqualLevelsAndPunishesExtraOnes) {
  TLMListInfos lists(TLMListInfo::StaticClass(), nullptr);
  const TLMListInfo* a = AddList(lists, {lmlstDecimal, lmlstBullet});
  const TLMListInfo* same = AddList(lists, {lmlstDecimal, lmlstBullet});
  const TLMListInfo* longer = AddList(lists, {lmlstDecimal, lmlstBullet, lmlstBullet});
  const TLMListInfo* other = AddList(lists, {lmlstUpperRoman, lmlstPicture});
  // Two equal pairs of levels at 100 + 5000 + 1100 = 6200 points each, plus 100, make 12500.
  // Changing any weight changes this sum.
  EXPECT_EQ(a->SimilarityValue(*same), 100 + 2 * (100 + 5000 + 11 * 100));
  // The extra level takes off 100, giving 12400, so of two candidates that match equally well the
  // one with the same number of levels wins.
  EXPECT_EQ(a->SimilarityValue(*longer), a->SimilarityValue(*same) - 100);
  EXPECT_LT(a->SimilarityValue(*other), a->SimilarityValue(*same));
}

TEST(ListInfos, FindSuchStyleAndFindStyleWithLevels) {
  TLMListInfos lists(TLMListInfo::StaticClass(), nullptr);
  AddList(lists, {lmlstBullet});
  // The wanted list lives in another collection, so a find that adds has to make a copy and must
  // not move it.
  TLMListInfos other(TLMListInfo::StaticClass(), nullptr);
  const TLMListInfo* wanted = AddList(other, {lmlstDecimal, lmlstLowerAlpha});

  // With false as the last argument the search changes nothing and reports a miss as -1.
  EXPECT_EQ(lists.FindSuchStyle(*wanted, false), -1);
  // With true a miss appends a copy and returns its index, here 1 behind the one list already
  // there. The copy is marked as not standard.
  EXPECT_EQ(lists.FindSuchStyle(*wanted, true), 1);
  EXPECT_FALSE(lists.Items(1)->GetStandard());
  EXPECT_EQ(lists.FindSuchStyle(*wanted, true), 1);  // ids ignored: found now

  TLMListLevelCollection levels(nullptr);
  levels.Add()->SetListType(lmlstUpperRoman);
  EXPECT_EQ(lists.FindStyleWithLevels(levels, L"Roman", false), -1);
  // The levels are copied into a new list style that gets the name given, a one-level preview and
  // no standard mark.
  EXPECT_EQ(lists.FindStyleWithLevels(levels, L"Roman", true), 2);
  const TLMListInfo& added = *lists.Items(2);
  EXPECT_EQ(added.GetStyleName(), L"Roman");
  EXPECT_TRUE(added.GetOneLevelPreview());
  EXPECT_FALSE(added.GetStandard());
  EXPECT_TRUE(added.GetLevels().IsSimpleEqual(levels));
  // The name is used for adding only: equal levels are found under "Roman" although "Other" is
  // asked for, and the count stays at 3.
  EXPECT_EQ(lists.FindStyleWithLevels(levels, L"Other", true), 2);
  EXPECT_EQ(lists.Count(), 3);
}

TEST(ListInfos, SmartMergeUsesEachNumberedOwnListOnceAndKeepsIds) {
  TLMListInfos own(TLMListInfo::StaticClass(), nullptr);
  TLMListInfos source(TLMListInfo::StaticClass(), nullptr);
  // Must be on before the Assign below, otherwise the second source list would get an id of its
  // own.
  source.FLumetraAllowAssignListID = true;
  const TLMListInfo* numbered = AddList(source, {lmlstDecimal});
  numbered->GetListID();           // Assign copies the stored id: draw it first
  source.Add()->Assign(numbered);  // the same list id twice
  own.FLumetraAllowAssignListID = true;
  own.Add()->Assign(numbered);
  // Off again before the merge, so the id found at the end was carried over by MergeWith itself
  // and not by this setting.
  own.FLumetraAllowAssignListID = false;

  TLMIntegerList mapping;
  own.MergeWith(source, lms_merge_SmartMerge, mapping, nullptr, nullptr);
  // The first source list matches own list 0 and uses it up. The second, equal and with the same
  // id, may not share it and is added as 1; the mapping holds the new index for each source index.
  EXPECT_EQ(test::Values(mapping), (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(own.Count(), 2);
  EXPECT_EQ(own.Items(1)->GetListID(), numbered->GetListID());
  EXPECT_FALSE(own.Items(1)->GetStandard());
}

TEST(ListInfos, AppendedListStylesKeepTheirOwnIdsASmartMergeTakesTheSources) {
  // The target starts empty in both cases, so the list is added each time and the mode alone
  // decides which id it gets.
  const struct {
    TLMStyleMergeMode Mode;
    bool SameId;
  } cases[] = {{lms_merge_Append, false}, {lms_merge_SmartMerge, true}};
  for (const auto& c : cases) {
    TLMStyle from(nullptr), into(nullptr);
    const TLMListInfo* list = AddList(from.GetListStyles(), {lmlstDecimal, lmlstBullet});
    TLMIntegerList mapping;
    into.GetListStyles().MergeWith(from.GetListStyles(), c.Mode, mapping, nullptr, nullptr);
    ASSERT_EQ(into.GetListStyles().Count(), 1) << c.Mode;
    const TLMListInfo* merged = into.GetListStyles().Items(0);
    EXPECT_EQ(merged->GetListID() == list->GetListID(), c.SameId) << c.Mode;
    // Ids are ignored here because they differ after an append; the rest must be equal in both
    // modes.
    EXPECT_TRUE(merged->IsSimpleEqual(*list, false, true)) << c.Mode;
  }
}

TEST(ListInfos, ConvertingUnitsConvertsEveryIndent) {
  TLMStyle sheet(nullptr);
  TLMListLevel* level = AddList(sheet.GetListStyles(), {lmlstBullet})->GetLevels().Items(0);
  level->SetLeftIndent(96);
  level->SetMarkerIndent(48);
  sheet.GetListStyles().ConvertToDifferentUnits(lmstuTwips);
  // The expected values come from the sheet's own converter applied to the old numbers, so the
  // test holds no conversion factor. The first indent is checked at its default of 10, which must
  // be converted like a value that was set.
  EXPECT_EQ(level->GetLeftIndent(), TLMStyle::GetAsDifferentUnits(&sheet, 96, lmstuTwips));
  EXPECT_EQ(level->GetMarkerIndent(), TLMStyle::GetAsDifferentUnits(&sheet, 48, lmstuTwips));
  EXPECT_EQ(level->GetFirstIndent(), TLMStyle::GetAsDifferentUnits(&sheet, 10, lmstuTwips));
  // Rules out that the checks above agree merely because neither side converted anything.
  EXPECT_NE(level->GetLeftIndent(), 96);
}

TEST(ListLevel, PicturesCompareByTheirSavedBytes) {
  TLMListLevelCollection levels(nullptr);
  TLMListLevel* red = levels.Add();
  TLMListLevel* red2 = levels.Add();
  TLMListLevel* blue = levels.Add();
  TLMListLevel* wide = levels.Add();
  TLMListLevel* none = levels.Add();
  // The source picture is gone once the call is over, so each level compares a copy of its own;
  // red and red2 are equal by content, not by sharing an object.
  auto set = [](TLMListLevel* level, int width, TColor color) {
    level->SetPicture(testing_pictures::SolidPicture(width, 3, color).get());
  };
  set(red, 2, clRed);
  set(red2, 2, clRed);
  set(blue, 2, clBlue);
  set(wide, 4, clRed);
  EXPECT_TRUE(red->IsSimpleEqual(*red2));
  EXPECT_FALSE(red->IsSimpleEqual(*blue));
  // Same colour but a different width, so the size counts as well as the pixels.
  EXPECT_FALSE(red->IsSimpleEqual(*wide));
  EXPECT_FALSE(red->IsSimpleEqual(*none));
  // An empty picture is no picture: setting one frees the level's, and compares equal.
  const TPicture empty;
  // Asks for the picture without setting one; the level must still equal a new level that was
  // never asked.
  none->GetPicture();
  EXPECT_TRUE(none->IsSimpleEqual(*levels.Add()));
  red2->SetPicture(&empty);
  EXPECT_FALSE(red2->PictureExists());
  TLMListLevel* copy = levels.Add();
  copy->Assign(red);
  EXPECT_TRUE(copy->HasPicture());
  // The copy gets a picture object of its own, so changing or freeing one leaves the other level's
  // picture intact.
  EXPECT_NE(copy->GetPicture(), red->GetPicture());
  EXPECT_TRUE(copy->IsSimpleEqual(*red));
}

// An image list that shares the style sheet's owner is freed: every level of the sheet that
// shows its images lets go of it, however the level came by it, so that no marker is drawn
// from a freed list.
TEST(ListLevel, AFreedImageListIsLetGoByTheLevelsOfTheSheet) {
  // Link puts the image list on a level by one route and returns the level in the sheet that now
  // shows it, not the one it was copied from.
  struct TCase {
    const char* Name;
    std::function<TLMListLevel*(TLMStyle&, TCustomImageList*)> Link;
  };
  const TCase cases[] = {
      {"set on a level of the sheet",
       [](TLMStyle& sheet, TCustomImageList* images) {
         TLMListLevel* level = sheet.GetListStyles().Add()->GetLevels().Add();
         level->SetImageList(images);
         return level;
       }},
      {"copied in with a list style found or added",
       [](TLMStyle& sheet, TCustomImageList* images) {
         // The loose collection has no sheet and is gone when the lambda returns, so the level
         // checked later must be the copy in the sheet, and the copying itself has to tie it to
         // the image list.
         TLMListInfos loose(TLMListInfo::StaticClass(), nullptr);
         TLMListInfo* list = loose.Add();
         list->GetLevels().Add()->SetImageList(images);
         // The sheet has no list styles yet, so the search misses and adds the list at index 0.
         const int index = sheet.GetListStyles().FindSuchStyle(*list, true);
         return sheet.GetListStyles().Items(index)->GetLevels().Items(0);
       }},
      {"assigned with a whole list style collection",
       [](TLMStyle& sheet, TCustomImageList* images) {
         TLMListInfos loose(TLMListInfo::StaticClass(), nullptr);
         loose.Add()->GetLevels().Add()->SetImageList(images);
         // The sheet takes copies, as the loose collection is a local that ends with the lambda.
         sheet.SetListStyles(&loose);
         return sheet.GetListStyles().Items(0)->GetLevels().Items(0);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Owns the sheet and frees it at the end of each round, so the sheet needs no delete here.
    TComponent form(nullptr);
    auto* sheet = new TLMStyle(&form);
    auto* images = new TCustomImageList(16, 16, &form);
    TLMListLevel* level = c.Link(*sheet, images);
    ASSERT_EQ(level->GetImageList(), images);
    // A component that is destroyed leaves its owner, so the form will not free it again, and the
    // owner's other components are told. That is how the sheet hears of it and can clear the
    // pointers in its levels.
    delete images;
    // The sheet is still alive, so the level may be read; its pointer must be null and not the
    // address of the freed list.
    EXPECT_EQ(level->GetImageList(), nullptr);
  }
}
