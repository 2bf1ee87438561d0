// The text item's header tail, hyperlink answers and style renumbering; the item list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/LMItem.h"
#include "styles/LMStyle.h"

namespace lectara {
namespace {

// Each row gives the tail to a reader that takes its position by reference, so a row pins both the
// hint and how far the reader got. In the second row a doubled quote stands for one: the space,
// the opening quote, a, the two quotes, b and the closing quote make 7 bytes for a hint of 3
// characters.
TEST(TextItemTest, HeaderTailReadsAQuotedHint) {
  struct Row {
    std::string tail;
    bool utf8;
    const wchar_t* hint;
    size_t consumed;  // bytes P moved
  };
  const Row rows[] = {
      {"", true, L"", 0},
      {" \"a\"\"b\"", true, L"a\"b", 7},
      {"\"plain\"", true, L"plain", 7},
      {" \"two\x01\x02lines\"", true, L"two\r\nlines", 13},
      {" \"\xC3\xA9\"", true, L"\u00E9", 5},
      {" \"\xC3\xA9\"", false, nullptr, 5},  // ANSI: two characters, whatever the code page
      {" \"open to the end", true, L"open to the end", 17},
      {" \"\"", true, L"", 3},
      {" word", true, L"", 1},  // not a quoted field: nothing taken
  };
  for (const Row& r : rows) {
    // A new item for each row, so a hint read by an earlier row cannot satisfy a later one.
    TLMTextItemInfo item(nullptr);
    const char* p = r.tail.c_str();
    bool assUsed = false;
    EXPECT_TRUE(item.ReadLMFHeaderTail(p, nullptr, r.utf8, assUsed)) << r.tail;
    // A null hint marks the row whose characters depend on the code page; there only the length is
    // compared, one character for each of the two bytes.
    if (r.hint)
      EXPECT_EQ(item.GetHint(), r.hint) << r.tail;
    else
      EXPECT_EQ(item.GetHint().size(), 2u) << r.tail;
    EXPECT_EQ(static_cast<size_t>(p - r.tail.c_str()), r.consumed) << r.tail;
  }
}

TEST(TextItemTest, HeaderTailStopsAtTheTerminatingZero) {
  // The explicit length of 7 keeps the zero and what follows it inside the string; without it the
  // constructor would stop after three characters and the test would prove nothing.
  const std::string line("\"ab\0cd\"", 7);
  const char* p = line.c_str();
  TLMTextItemInfo item(nullptr);
  bool assUsed = false;
  item.ReadLMFHeaderTail(p, nullptr, true, assUsed);
  EXPECT_EQ(item.GetHint(), L"ab");
  // The reader rests on the zero itself, at offset 3 after the quote, a and b, and does not step
  // past it.
  EXPECT_EQ(p, line.c_str() + 3);
}

TEST(TextItemTest, HyperlinkAnswersFollowTheActualTextStyle) {
  TLMStyle style(nullptr);
  TFontInfos& texts = style.GetTextStyles();
  int jumpStyle = -1;
  for (int i = 0; i < texts.Count() && jumpStyle < 0; ++i)
    if (texts.Items(i)->GetJump()) jumpStyle = i;
  ASSERT_GE(jumpStyle, 0);
  // Style 0 is the plain counterpart below, so its jump flag is cleared here rather than assumed
  // from the defaults.
  texts.Items(0)->SetJump(false);

  TLMTextItemInfo item(nullptr);
  item.StyleNo = 0;
  item.ParaNo = 0;
  EXPECT_FALSE(item.GetBoolValueEx(lmbpJump, &style));
  EXPECT_TRUE(item.GetBoolValueEx(lmbpActualPrintSize, &style));
  EXPECT_TRUE(item.GetBoolValueEx(lmbpPrintToBMP, &style));

  item.StyleNo = jumpStyle;
  for (TLMItemBoolPropertyEx p : {lmbpJump, lmbpAllowsFocus, lmbpXORFocus})
    EXPECT_TRUE(item.GetBoolValueEx(p, &style)) << p;
  // Compared with the style's own answer, since whether this style reacts to hovering is not fixed
  // by the test.
  EXPECT_EQ(item.GetBoolValueEx(lmbpHotColdJump, &style), style.StyleHoverSensitive(jumpStyle));

  // The paragraph's default text style decides for 2147483647.
  item.StyleNo = LMDefaultParaTextStyle;
  // The item's ParaNo is 0, so this paragraph style is the one asked for the default.
  style.GetParaStyles().Items(0)->SetDefStyleNo(jumpStyle);
  EXPECT_EQ(item.GetActualTextStyleNo(&style), jumpStyle);
  EXPECT_TRUE(item.GetBoolValueEx(lmbpJump, &style));
  // With -1 the paragraph names no default, and the item falls back to text style 0.
  style.GetParaStyles().Items(0)->SetDefStyleNo(-1);
  EXPECT_EQ(item.GetActualTextStyleNo(&style), 0);
  EXPECT_FALSE(item.GetBoolValueEx(lmbpJump, &style));
  // Without a style there is nothing to resolve against: the special number comes back unchanged
  // and the jump answer is false.
  EXPECT_EQ(item.GetActualTextStyleNo(nullptr), LMDefaultParaTextStyle);
  EXPECT_FALSE(item.GetBoolValueEx(lmbpJump, nullptr));
}

TEST(TextItemTest, MarksAndRenumbersItsTextStyle) {
  TLMStyle style(nullptr);
  TLMDeleteUnusedStylesData data(true, true, false);
  data.Init(style);
  // Cleared after Init, so the flags checked below can come only from this item's marking.
  data.FUsedTextStyles->Fill(0);
  data.FUsedParaStyles->Fill(0);
  TLMTextItemInfo item(nullptr);
  item.StyleNo = 3;
  item.ParaNo = 1;
  item.MarkStylesInUse(data);
  EXPECT_EQ(data.FUsedTextStyles->Get(3), 1);
  EXPECT_EQ(data.FUsedTextStyles->Get(2), 0);
  EXPECT_EQ(data.FUsedParaStyles->Get(1), 1);
  // Marking has to be finished before this step, and UpdateStyles relies on its result. Only text
  // style 3 is marked, so the three before it go and 3 becomes 0; likewise paragraph style 1
  // becomes 0.
  data.ConvertFlagsToShifts(style);
  item.UpdateStyles(data);
  EXPECT_EQ(item.StyleNo, 0);
  EXPECT_EQ(item.ParaNo, 0);
  EXPECT_EQ(style.GetTextStyles().Count(), 1);

  TLMTextItemInfo outside(nullptr);  // numbers outside the lists are left alone
  outside.StyleNo = LMDefaultParaTextStyle;
  outside.ParaNo = 40;
  outside.MarkStylesInUse(data);
  outside.UpdateStyles(data);
  EXPECT_EQ(outside.StyleNo, LMDefaultParaTextStyle);
  EXPECT_EQ(outside.ParaNo, 40);
}

TEST(TextItemTest, ItemListKeepsTheTextInTheItem) {
  TLMItemList list;
  // The list holds plain pointers to these stack items, which are destroyed before the list
  // because they are declared after it; the Clear at the end empties it while they still live.
  TLMTextItemInfo a(nullptr), b(nullptr), c(nullptr);
  EXPECT_EQ(list.AddObject("aa", &a), 0);
  list.AddObject("cc", &c);
  // Inserting at 1 pushes c from index 1 to 2.
  list.InsertObject(1, "bb", &b);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetObject(1), &b);
  EXPECT_EQ(list.GetItem(1), "bb");
  EXPECT_EQ(b.ItemText, "bb");
  EXPECT_EQ(list.IndexOfObject(&c), 2);
  TLMTextItemInfo absent(nullptr);
  EXPECT_EQ(list.IndexOfObject(&absent), -1);

  list.SetItem(2, "new");
  EXPECT_EQ(list.GetItem(2), "new");
  EXPECT_EQ(c.ItemText, "new");

  // Replacing an entry leaves the old item and its text alone; the new item brings its own.
  absent.ItemText = "own";
  list.SetObject(0, &absent);
  EXPECT_EQ(list.GetItem(0), "own");
  EXPECT_EQ(a.ItemText, "aa");

  // Moving entries moves the texts with them.
  list.Exchange(0, 2);
  EXPECT_EQ(list.GetItem(0), "new");
  EXPECT_EQ(list.GetItem(2), "own");

  // An emptied entry has no text; its text cannot be set.
  list.SetObject(1, nullptr);
  EXPECT_EQ(list.GetItem(1), "");
  // Setting the text of an empty entry is ignored without an exception, unlike an index out of
  // range.
  list.SetItem(1, "x");
  EXPECT_EQ(list.GetItem(1), "");

  // The nearest bad indexes on either side of the three entries, 0 to 2.
  for (int bad : {-1, 3}) {
    EXPECT_THROW(list.GetItem(bad), EListError);
    EXPECT_THROW(list.SetItem(bad, "x"), EListError);
    EXPECT_THROW(list.GetObject(bad), EListError);
    EXPECT_THROW(list.SetObject(bad, &a), EListError);
  }
  TLMTextItemInfo late(nullptr);
  late.ItemText = "kept";
  // The index must be rejected before the text is stored, or the failed call would overwrite the
  // item's own text with "lost".
  EXPECT_THROW(list.InsertObject(5, "lost", &late), EListError);
  EXPECT_EQ(late.ItemText, "kept");
  list.Clear();  // does not own: the items on the stack stay alive
  EXPECT_EQ(a.ItemText, "aa");
}

}  // namespace
}  // namespace lectara
