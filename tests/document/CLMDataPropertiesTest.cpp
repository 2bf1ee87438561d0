// Item accessors of a document: checked indexes and kinds, tags, paragraph flags, extra
// properties, and the text style an item is drawn in (paragraph default, style templates).
#include <gtest/gtest.h>

#include "document/CLMDataTestHelpers.h"
#include "document/LMItem.Tab.h"
#include "document/LMLabelItem.h"
#include "foundation/LMStr.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Templates.h"

namespace lectara {
namespace {

using test::Append;
using test::ExpectLumetraError;
using test::NewMarkerStandIn;
using test::NewNonTextItem;
using test::TStyledRoot;

// The largest int32_t serves twice: as an index far out of range, and as the text style number
// that stands for the default style of the paragraph.
constexpr int32_t MaxInt = 2147483647;

TEST(CLMDataPropertiesTest, CheckedAccessorsRaiseTheirMessages) {
  TCustomLMData data;
  data.AddNL(L"a", 0, 0);
  Append(data, NewNonTextItem(&data, 0));
  const std::wstring outOfBounds = L"Item index is out of bounds";
  // The document has items 0 and 1, so these are the index just below the range, the one just past
  // it, and the largest possible.
  for (int32_t index : {-1, 2, MaxInt}) {
    SCOPED_TRACE(index);
    ExpectLumetraError([&] { data.GetPageBreaksBeforeItems(index); }, outOfBounds);
    ExpectLumetraError([&] { data.SetPageBreaksBeforeItems(index, true); }, outOfBounds);
    ExpectLumetraError([&] { data.GetClearLeft(index); }, outOfBounds);
    ExpectLumetraError([&] { data.SetClearRight(index, true); }, outOfBounds);
  }
  const std::wstring kind = L"Can't get or set this kind of information for this item";
  std::wstring text;
  TLMTag tag;
  // Item 1 exists but is not text, so the complaint is about its kind and not about its index.
  ExpectLumetraError([&] { data.GetTextInfo(1, text, tag); }, kind);
  // A check that passes simply returns. An exception from this line or the next would fail the
  // test, so neither needs an expectation.
  data.CheckItemClass(0, TLMTextItemInfo::StaticClass());
  data.CheckItemClass(1, TCustomLMItemInfo::StaticClass());  // descendants pass
  ExpectLumetraError([&] { data.CheckItemClass(1, TLMTextItemInfo::StaticClass()); }, kind);
  // Unchecked accessors go through the item list's own index check.
  EXPECT_THROW(data.GetItemTag(5), EListError);

  data.SetItemTag(0, L"t");
  data.GetTextInfo(0, text, tag);
  EXPECT_EQ(text, L"a");
  EXPECT_EQ(tag, L"t");
}

TEST(CLMDataPropertiesTest, ParagraphFlagsGoThroughTheItemsRules) {
  TCustomLMData data;
  Append(data, NewMarkerStandIn(&data, 1));
  // A paragraph number of -1 continues the paragraph before it. The marker, a and b therefore form
  // one paragraph of style 1, and only the marker begins a line.
  data.AddNL(L"a", 0, -1);
  data.AddNL(L"b", 0, -1);
  data.SetPageBreaksBeforeItems(1, true);  // lands on the marker that starts the paragraph
  EXPECT_TRUE(data.GetPageBreaksBeforeItems(0));
  EXPECT_FALSE(data.GetPageBreaksBeforeItems(1));
  data.SetClearLeft(2, true);  // ignored while continuing a paragraph
  EXPECT_FALSE(data.GetClearLeft(2));
  // Item 0 starts the paragraph, so here the flag is kept, unlike for item 2 above.
  data.SetClearRight(0, true);
  EXPECT_TRUE(data.GetClearRight(0));
  // Grouping is stored as the item option lmioGroupWithNext, so switching it off must take that
  // option out again.
  data.SetGrouped(1, true);
  EXPECT_TRUE(data.GetItemOptions(1).Contains(TLMItemOption::lmioGroupWithNext));
  data.SetGrouped(1, false);
  EXPECT_FALSE(data.GetItemOptions(1).Contains(TLMItemOption::lmioGroupWithNext));
  EXPECT_TRUE(data.IsFromNewLine(0));
  EXPECT_FALSE(data.IsFromNewLine(1));
  EXPECT_EQ(data.GetFirstParaStyleNo(), 1);
  // An empty document answers 0 instead of raising an index error.
  EXPECT_EQ(TCustomLMData().GetFirstParaStyleNo(), 0);
}

TEST(CLMDataPropertiesTest, FirstTextStyleSkipsTaggedTextWhenAsked) {
  TCustomLMData data;
  Append(data, NewNonTextItem(&data, 0));
  data.AddNLTag(L"a", 3, 0, L"link");
  // The non-text item is passed over and the first text item gives 3. With true, tagged text is
  // passed over as well; nothing is left and the answer is 0, until the untagged b supplies 4.
  EXPECT_EQ(data.GetFirstTextStyleNo(false), 3);
  EXPECT_EQ(data.GetFirstTextStyleNo(true), 0);
  data.AddNL(L"b", 4, 0);
  EXPECT_EQ(data.GetFirstTextStyleNo(true), 4);
}

TEST(CLMDataPropertiesTest, CheckpointsOfItemsAreSetAndRemoved) {
  TCustomLMData data;
  for (int i = 0; i < 3; ++i) data.AddNL(L"x", 0, 0);
  // The checkpoint of item 2 is set before that of item 0, yet the chain follows the order of the
  // items: FirstCP is the one named zero.
  data.SetCheckpointInfo(2, L"t2", L"two", true);
  data.SetCheckpointInfo(0, L"t0", L"zero", false);
  EXPECT_EQ(data.CPCount, 2);
  EXPECT_EQ(data.FirstCP->Name, L"zero");
  // The pointer is kept to show that setting the checkpoint of the same item again changes the
  // existing object, its name and flag included, and does not replace it.
  TLMCPInfo* two = data.LastCP;
  data.SetCheckpointInfo(2, L"new", L"renamed", false);  // in place
  EXPECT_EQ(data.LastCP, two);
  EXPECT_EQ(two->Name, L"renamed");
  EXPECT_FALSE(two->RaiseEvent);
  EXPECT_TRUE(data.RemoveCheckpoint(0));
  // A second removal finds nothing; it returns false and leaves the count at 1.
  EXPECT_FALSE(data.RemoveCheckpoint(0));
  EXPECT_EQ(data.CPCount, 1);
  EXPECT_EQ(data.FirstCP, two);
  // When the head of the chain goes, the next checkpoint becomes FirstCP and its Prev must be
  // cleared, or it would still point to the removed one.
  EXPECT_EQ(two->Prev, nullptr);
}

TEST(CLMDataPropertiesTest, ExtraPropertiesForwardToTheItem) {
  TCustomLMData data;
  data.AddNL(L"a", 0, 0);
  std::wstring value;
  EXPECT_TRUE(data.SetItemExtraStrProperty(0, lmespHint, L"hello"));
  EXPECT_TRUE(data.GetItemExtraStrPropertyEx(0, lmespHint, value));
  EXPECT_EQ(value, L"hello");
  // A property the item does not know is refused through the return value, not by an exception.
  EXPECT_FALSE(data.SetItemExtraStrPropertyEx(0, 99, L"x"));
  int32_t n = 7;
  EXPECT_FALSE(data.SetItemExtraIntProperty(0, lmepVShift, 3));
  EXPECT_FALSE(data.GetItemExtraIntPropertyEx(0, -1, n));
  // A failed read leaves the output parameter as it was, so a caller can preset a fallback value.
  EXPECT_EQ(n, 7);
}

// ---- Actual styles ----

TEST(CLMDataStylesTest, TheParagraphDefaultResolvesWithoutRewritingTheItem) {
  TStyledRoot root;
  // With -1 the paragraph names no default text style, and MaxInt resolves to style 0. Once the
  // default is 2, the same item resolves to 2.
  root.Style->GetParaStyles().Items(0)->SetDefStyleNo(-1);
  root.Data.AddNL(L"a", MaxInt, 0);
  TCustomLMItemInfo* item = root.Data.GetItem(0);
  EXPECT_EQ(root.Data.GetActualStyle(item), 0);
  // The item must keep MaxInt: a resolved number stored here would stop it from following the
  // paragraph when the default changes below.
  EXPECT_EQ(item->StyleNo, MaxInt);
  root.Style->GetParaStyles().Items(0)->SetDefStyleNo(2);
  EXPECT_EQ(root.Data.GetItemStyle(0), 2);
  EXPECT_EQ(item->StyleNo, MaxInt);
  EXPECT_EQ(root.Data.GetActualStyleEx(MaxInt, 0), 2);
  // Only MaxInt is looked up in the paragraph style. A negative number stands for a kind of
  // non-text item and comes back unchanged.
  EXPECT_EQ(root.Data.GetActualStyleEx(-5, 0), -5);
}

// A style sheet whose paragraph style 0 follows a style template that text style 1 does not
// know: adapting text style 1 to paragraph 0 makes a new style.
class CLMDataTemplatesTest : public testing::Test {
 protected:
  // The style count is read last. New styles go to the end of the list, so styleCount is also the
  // index that the first adapted style will get.
  void SetUp() override {
    TLMStyleTemplate* t = root.Style->GetStyleTemplates().Add();
    t->SetName(L"Normal");
    root.Style->GetParaStyles().Items(0)->SetStyleTemplateId(t->GetId());
    root.Data.Settings().UseStyleTemplates = true;
    // Counting the announcements lets a test tell a style that was made from one that was found
    // again.
    root.Data.Settings().OnAddStyle = [this](TCustomLMInfo*) { ++added; };
    styleCount = root.Style->GetTextStyles().Count();
  }
  TStyledRoot root;
  int added = 0;
  int styleCount = 0;
};

TEST_F(CLMDataTemplatesTest, AnAdaptedStyleIsWrittenBackIntoTheItem) {
  root.Data.AddNL(L"a", 1, 0);
  TCustomLMItemInfo* item = root.Data.GetItem(0);
  // Adding the text already adapts it: style 1 was asked for, and the item holds the new style
  // before GetActualStyle is called.
  EXPECT_EQ(item->StyleNo, styleCount);
  EXPECT_EQ(added, 1);
  // The adapted style records the template of the paragraph it was made for.
  EXPECT_EQ(root.Style->GetTextStyles().Items(styleCount)->GetParaStyleTemplateId(),
            root.Style->GetParaStyles().Items(0)->GetStyleTemplateId());
  // Asking again finds the adapted style: nothing new.
  EXPECT_EQ(root.Data.GetActualStyle(item), styleCount);
  EXPECT_EQ(added, 1);
}

TEST_F(CLMDataTemplatesTest, NothingIsRewrittenWithTemplatesOffOrAdjustmentBlocked) {
  root.Data.Settings().UseStyleTemplates = false;
  // With templates off the item is stored with style 1 as given. Switching them on afterwards does
  // not touch it, and the state flag then keeps GetActualStyle from adapting it.
  root.Data.AddNL(L"a", 1, 0);
  EXPECT_EQ(root.Data.GetItem(0)->StyleNo, 1);
  root.Data.Settings().UseStyleTemplates = true;
  root.Data.State.Include(lmstNoStyleTemplateAdustment);
  EXPECT_EQ(root.Data.GetActualStyle(root.Data.GetItem(0)), 1);
  EXPECT_EQ(root.Data.GetItem(0)->StyleNo, 1);
  EXPECT_EQ(root.Style->GetTextStyles().Count(), styleCount);
  EXPECT_EQ(added, 0);
  // A non-text item keeps its kind; the write-back of its text style is its associated one.
  root.Data.State.Exclude(lmstNoStyleTemplateAdustment);
  Append(root.Data, NewNonTextItem(&root.Data, 0));
  EXPECT_EQ(root.Data.GetActualStyle(root.Data.GetItem(1)), -3);
}

// A non-text item drawn in a text style of its own, as tabs are.
class TAssociatedStyleItem : public TCustomLMItemInfo {
 public:
  // The negative StyleNo tells the kind of item, so the text style has to live in a field of its
  // own, reached through the two overrides below.
  explicit TAssociatedStyleItem(TPersistent* LMData) : TCustomLMItemInfo(LMData) { StyleNo = -12; }
  int32_t GetAssociatedTextStyleNo() const override { return Associated; }
  void SetAssociatedTextStyleNo(int32_t Value) override { Associated = Value; }
  int32_t Associated = 1;
};

TEST_F(CLMDataTemplatesTest, ANonTextItemsAssociatedStyleIsAdaptedToo) {
  auto* item = new TAssociatedStyleItem(&root.Data);
  root.Data.AddItemR("", item);
  // GetActualStyle reports the kind and leaves Associated alone. It is GetActualTextStyle that
  // adapts the associated style and writes the result back.
  EXPECT_EQ(root.Data.GetActualStyle(item), -12);
  EXPECT_EQ(item->Associated, 1);
  EXPECT_EQ(root.Data.GetActualTextStyle(item), styleCount);
  EXPECT_EQ(item->Associated, styleCount);
  EXPECT_EQ(item->StyleNo, -12);
  // For a non-text item the given number goes into the associated style.
  root.Data.ModifyStyleNoByTemplate(item, 4);
  EXPECT_EQ(item->Associated, 4);
}

// Tabs and labels kept in their paragraph's default text style are drawn in it as text is:
// adapted to the paragraph's template. Converting their style stores that adapted style.
TEST_F(CLMDataTemplatesTest, ParagraphDefaultOfTabsAndLabelsIsAdaptedAsText) {
  // Text style 1 does not know the template of the paragraph, so the default resolves to a newly
  // made style at index styleCount, not to 1. Tabs and labels must arrive at that same number.
  root.Style->GetParaStyles().Items(0)->SetDefStyleNo(1);
  root.Data.AddNL(L"a", MaxInt, 0);
  const int32_t textStyle = root.Data.GetActualStyle(root.Data.GetItem(0));
  EXPECT_EQ(textStyle, styleCount);
  struct Row {
    const char* Name;
    std::unique_ptr<TCustomLMItemInfo> Item;
  };
  Row rows[] = {{"tab", std::make_unique<TLMTabItemInfo>(&root.Data)},
                {"label", std::make_unique<TLMLabelItemInfo>(&root.Data, MaxInt, L"x")}};
  for (Row& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Item->SetAssociatedTextStyleNo(MaxInt);
    row.Item->ParaNo = 0;
    // The item continues the paragraph of the text before it, so both share one paragraph default.
    row.Item->SetSameAsPrev(true);
    // Append takes the item over, so the pointer it returns is used from here on.
    TCustomLMItemInfo* item = Append(root.Data, std::move(row.Item));
    // The conversion replaces MaxInt in the item with the resolved number.
    item->ApplyStyleConversion(&root.Data, root.Data.GetItemNo(item), 0, lmscTextStyleConversion,
                               false);
    EXPECT_EQ(item->GetAssociatedTextStyleNo(), textStyle);
  }
}

TEST_F(CLMDataTemplatesTest, GetOrAddTextStyleAnnouncesOnlyNewStyles) {
  TFontInfos& styles = root.Style->GetTextStyles();
  // Styles are matched by content: an equal of style 0 gives 0 and no announcement.
  EXPECT_EQ(root.Data.GetOrAddTextStyle(*styles.Items(0)), 0);
  EXPECT_EQ(added, 0);
  // The new style belongs to no collection. The smart pointer owns it, and fresh is just a typed
  // view of the same object.
  std::unique_ptr<TCollectionItem> made(root.Style->GetTextStyleClass()->NewItem(nullptr));
  auto* fresh = dynamic_cast<TFontInfo*>(made.get());
  ASSERT_NE(fresh, nullptr);
  fresh->Assign(styles.Items(0));
  // The larger size makes the style differ from those in the sheet, so the first request adds it
  // at the end and the second finds it there.
  fresh->SetSizeDouble(fresh->GetSizeDouble() + 6);
  EXPECT_EQ(root.Data.GetOrAddTextStyle(*fresh), styleCount);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(root.Data.GetOrAddTextStyle(*fresh), styleCount);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(TCustomLMData().GetOrAddTextStyle(*fresh), -1);  // no style sheet to add to
}

}  // namespace
}  // namespace lectara
