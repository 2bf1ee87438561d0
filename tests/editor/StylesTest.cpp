// Restyling the selection: text styles split and join items at the selection's bounds,
// paragraph styles take whole paragraphs; each command is one undo group, its layout the one a
// full format makes; numbers naming no style, protections and the style templates' kinds are
// refused; the current styles' events carry the root editor.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "EditScript.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Templates.h"

namespace lectara::edittest {
namespace {

// Text style 3: Unicode and larger; 4: 8-bit Greek; 5: protected as the case asks.
struct TStyled {
  explicit TStyled(TLMProtectOptions Protect5 = {}) {
    TFontInfos& text = F.Style->GetTextStyles();
    while (text.Count() < 6) text.Add();
    text.Items(3)->SetUnicode(true);
    text.Items(3)->SetSize(18);
    text.Items(4)->SetUnicode(false);
    text.Items(4)->SetCharset(161);  // Greek: code page 1253
    text.Items(5)->SetUnicode(false);
    text.Items(5)->SetProtection(Protect5);
    F.Editor->OnChange = [this](TObject*) { ++Changes; };
  }
  TLMEditLMData& D() { return F.Data(); }
  void Ready() {
    F.Format();
    D().SetCaretToItemPos(0, D().GetOffsBeforeItem(0));
    D().UndoList->Clear();
    Start = F.Lmf();
    Changes = 0;
  }
  std::string Styles() {
    std::string s;
    for (int32_t i = 0; i < D().GetItemCount(); ++i)
      s += (i ? "," : "") + std::to_string(D().GetItem(i)->StyleNo);
    return s;
  }
  std::string Paras() {
    std::string s;
    for (int32_t i = 0; i < D().GetItemCount(); ++i)
      s += (i ? "," : "") + std::to_string(D().GetItem(i)->ParaNo);
    return s;
  }
  TEditFixture F;
  std::string Start;
  int Changes = 0;
};

// The selection comes back as it was, in its direction and with a paragraph break at either
// edge, so that a second style acts on the same text: the old style given back leaves the
// start's bytes.
TEST(TextStyles, SplitsAndJoinsAtTheSelection) {
  const struct {
    const char* Name;
    int32_t S, SO, E, EO, Style;
    const char* Text;
    const char* Styles;
    const wchar_t* Selected;
  } cases[] = {
      {"middle of one item", 0, 3, 0, 5, 1, "ab/cd/ef|xyz", "0,1,0,0", L"cd"},
      {"head of an item", 0, 1, 0, 4, 1, "abc/def|xyz", "1,0,0", L"abc"},
      {"tail of an item", 0, 4, 0, 7, 1, "abc/def|xyz", "0,1,0", L"def"},
      {"whole item", 0, 1, 0, 7, 1, "abcdef|xyz", "1,0", L"abcdef"},
      {"backwards", 0, 5, 0, 3, 1, "ab/cd/ef|xyz", "0,1,0,0", L"cd"},
      {"across a paragraph end", 0, 4, 1, 3, 1, "abc/def|xy/z", "0,1,1,0", L"def\r\nxy"},
      {"ending at the next paragraph's start", 0, 4, 1, 1, 1, "abc/def|xyz", "0,1,0", L"def\r\n"},
      {"a whole line with its break", 0, 1, 1, 1, 1, "abcdef|xyz", "1,0", L"abcdef\r\n"},
      {"a whole line with its break, backwards", 1, 1, 0, 1, 1, "abcdef|xyz", "1,0", L"abcdef\r\n"},
      {"starting at a paragraph's end", 0, 7, 1, 3, 1, "abcdef|xy/z", "0,1,0", L"\r\nxy"},
      {"a paragraph break alone, backwards", 1, 1, 0, 7, 1, "abcdef|xyz", "0,0", L"\r\n"},
      {"the style the text has", 0, 2, 0, 5, 0, "abcdef|xyz", "0,0", L"bcd"},
  };
  for (const auto& c : cases) {
    const auto selected = [&c](TStyled& T) {
      T.D().AddNL(L"abcdef", 0, 0);
      T.D().AddNL(L"xyz", 0, 0);
      T.Ready();
      T.D().SetSelectionBounds(c.S, c.SO, c.E, c.EO);
      return !T.D().IsForwardSelection();
    };
    TStyled t;
    const bool backwards = selected(t);
    t.F.Editor->ApplyTextStyle(c.Style);
    EXPECT_EQ(ItemsText(t.D()), c.Text) << c.Name;
    EXPECT_EQ(t.Styles(), c.Styles) << c.Name;
    EXPECT_EQ(t.F.Editor->GetSelTextW(), c.Selected) << c.Name;
    EXPECT_EQ(t.D().IsForwardSelection(), !backwards) << c.Name;
    EXPECT_EQ(t.Changes, 1) << c.Name;
    EXPECT_EQ(t.F.Editor->GetCurTextStyleNo(), c.Style) << c.Name;
    t.F.ExpectPartialEqualsFull(c.Name);
    if (t.F.Lmf() != t.Start) t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
    // Twice in a row: the second style takes the same text.
    TStyled twice;
    selected(twice);
    twice.F.Editor->ApplyTextStyle(c.Style);
    twice.F.Editor->ApplyTextStyle(0);
    EXPECT_EQ(twice.F.Lmf(), twice.Start) << c.Name;
    EXPECT_EQ(twice.F.Editor->GetSelTextW(), c.Selected) << c.Name;
    EXPECT_EQ(twice.D().IsForwardSelection(), !backwards) << c.Name;
  }
}

// Neighbours the new style makes equal join into one item per run, however many; a checkpoint
// keeps its item apart and the text's encoding follows the style. The undo splits the runs
// back byte for byte.
TEST(TextStyles, RunsOfEqualItemsJoinIntoOne) {
  const struct {
    const char* Name;
    int32_t Style;
    bool Checkpoint;  // on "de"
    const char* Text;
  } cases[] = {
      {"8-bit", 0, false, "a/bcdefgh|ijk/l"},
      {"a checkpoint", 0, true, "a/bc/defgh|ijk/l"},
      {"into Unicode", 3, false, "a/bcdefgh|ijk/l"},
  };
  for (const auto& c : cases) {
    TStyled t;
    t.D().AddNL(L"ab", 1, 0);
    t.D().AddNL(L"c", 2, -1);
    if (c.Checkpoint) t.D().AddNamedCheckpointExTag(L"cp", false, TLMTag());
    t.D().AddNL(L"de", 1, -1);
    t.D().AddNL(L"fgh", 0, -1);
    t.D().AddNL(L"ij", 2, 0);
    t.D().AddNL(L"kl", 1, -1);
    t.Ready();
    t.D().SetSelectionBounds(0, 2, 5, 2);
    t.F.Editor->ApplyTextStyle(c.Style);
    EXPECT_EQ(ItemsText(t.D()), c.Text) << c.Name;
    // The selection still covers "b" .. "k".
    EXPECT_EQ(t.F.Editor->GetSelTextW(), L"bcdefgh\r\nijk") << c.Name;
    t.F.ExpectPartialEqualsFull(c.Name);
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
  }
  // A paragraph of 200 items in two alternating 8-bit styles becomes one item, and the undo
  // group holds no record for each item.
  TStyled t;
  for (int i = 0; i < 200; ++i) t.D().AddNL(L"w" + std::to_wstring(i) + L" ", i % 2, i ? -1 : 0);
  t.Ready();
  t.D().SetSelectionBounds(0, 1, 199, t.D().GetOffsAfterItem(199));
  t.F.Editor->ApplyTextStyle(4);
  EXPECT_EQ(t.D().GetItemCount(), 1);
  ASSERT_EQ(t.D().UndoList->Count(), 1);
  EXPECT_LT(t.D().UndoList->Last()->Count(), 10);
  t.F.ExpectPartialEqualsFull("200 items");
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "200 items");
}

// Six characters split into three items by a style on the middle two, and the old style given
// back to those two: the items join again unless something keeps them apart (a tag the new
// style cleared, a checkpoint on a later item). Each step is one undo group.
TEST(TextStyles, ASplitItemJoinsBackUnlessSomethingKeepsItApart) {
  const struct {
    const char* Name;
    const wchar_t* Tag;
    bool ClearTags;
    int32_t CheckpointOn;  // the item that gets a checkpoint between the steps, -1: none
    const char* Text;
  } cases[] = {
      {"plain", L"", false, -1, "abcdef"},
      {"tagged", L"t", false, -1, "abcdef"},
      {"tag cleared from the middle", L"t", true, -1, "ab/cd/ef"},
      {"a checkpoint on the middle", L"", false, 1, "ab/cdef"},
      {"a checkpoint on the head", L"", false, 0, "abcdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TStyled t;
    if (c.ClearTags) {
      TLMEditorOptions options = t.F.Editor->GetEditorOptions();
      options.Include(lmoClearTagOnStyleApp);
      t.F.Editor->SetEditorOptions(options);
    }
    t.D().AddNLTag(L"abcdef", 0, 0, c.Tag);
    t.Ready();
    t.D().SetSelectionBounds(0, 3, 0, 5);
    t.F.Editor->ApplyTextStyle(1);
    ASSERT_EQ(ItemsText(t.D()), "ab/cd/ef");
    EXPECT_EQ(t.Styles(), "0,1,0");
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, "split");
    if (c.CheckpointOn >= 0) t.F.Editor->SetCheckpointInfoEd(c.CheckpointOn, L"", L"cp", false);
    t.D().UndoList->Clear();
    const std::string split = t.F.Lmf();
    t.D().SetSelectionBounds(1, 1, 1, 3);
    t.F.Editor->ApplyTextStyle(0);
    EXPECT_EQ(ItemsText(t.D()), c.Text);
    EXPECT_EQ(t.F.Editor->GetSelTextW(), L"cd");
    t.F.ExpectPartialEqualsFull(c.Name);
    t.F.ExpectOneGroupUndoneAndRedone(split, c.Name);
  }
}

// A split-protected item changes whole; a style-protected one keeps its style.
TEST(TextStyles, ProtectionsAreHonoured) {
  {
    TStyled t(TLMProtectOptions{lmprStyleSplitProtect});
    t.D().AddNL(L"abcdef", 5, 0);
    t.Ready();
    t.D().SetSelectionBounds(0, 3, 0, 4);
    t.F.Editor->ApplyTextStyle(1);
    EXPECT_EQ(ItemsText(t.D()), "abcdef");
    EXPECT_EQ(t.Styles(), "1");
    t.F.ExpectPartialEqualsFull("split-protected");
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, "split-protected");
  }
  {
    TStyled t(TLMProtectOptions{lmprStyleProtect});
    t.D().AddNL(L"abc", 0, 0);
    t.D().AddNL(L"def", 5, -1);
    t.Ready();
    t.D().SetSelectionBounds(0, 2, 1, 3);
    t.F.Editor->ApplyTextStyle(1);
    EXPECT_EQ(ItemsText(t.D()), "a/bc/def");
    EXPECT_EQ(t.Styles(), "0,1,5");
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, "style-protected");
  }
}

// 8-bit text becomes UTF-16 read in its old style's code page, and back in the new one's.
TEST(TextStyles, TextFollowsBetweenEightBitAndUnicodeStyles) {
  TStyled t;
  t.D().AddNLR(TLMRawByteString("\xE1\xE2 x"), 4, 0);  // Greek alpha, beta
  t.Ready();
  t.D().SetSelectionBounds(0, 1, 0, 5);
  t.F.Editor->ApplyTextStyle(3);
  EXPECT_EQ(t.D().GetItemText(0), L"\u03b1\u03b2 x");
  EXPECT_TRUE(t.D().GetItem(0)->ItemOptions.Contains(TLMItemOption::lmioUnicode));
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "to Unicode");
  t.D().SetSelectionBounds(0, 1, 0, 5);
  t.F.Editor->ApplyTextStyle(4);
  EXPECT_EQ(t.D().GetItemTextR(0), TLMRawByteString("\xE1\xE2 x"));
  t.F.ExpectPartialEqualsFull("back to Greek");
}

// A bound set inside a surrogate pair moves out to the pair's edge: no item holds half a
// character, and an 8-bit style converts the whole character, not each half.
TEST(TextStyles, ABoundInsideASurrogatePairKeepsThePairWhole) {
  const std::wstring pair = L"\U0001F600";
  const struct {
    const char* Name;
    int32_t SO, EO, Style;
  } cases[] = {
      {"start inside, Unicode", 3, 5, 3},
      {"start inside, 8-bit", 3, 5, 0},
      {"end inside, Unicode", 1, 3, 3},
      {"end inside, 8-bit", 1, 3, 0},
      {"both inside", 3, 3, 3},
      // The editor's own selection ends at a caret stop; its start is taken as set.
      {"start inside, end after", 3, 6, 0},
  };
  const auto lone = [](const std::wstring& s) {
    for (size_t i = 0; i < s.size(); ++i) {
      const bool high = s[i] >= 0xD800 && s[i] <= 0xDBFF, low = s[i] >= 0xDC00 && s[i] <= 0xDFFF;
      if (high && !(i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)) return true;
      if (low && !(i > 0 && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF)) return true;
    }
    return false;
  };
  for (const auto& c : cases) {
    TStyled t;
    t.D().AddNLWTag(L"a" + pair + L"b", 2, 0, L"");
    t.Ready();
    t.D().SetSelectionBounds(0, c.SO, 0, c.EO);
    t.F.Editor->ApplyTextStyle(c.Style);
    std::wstring all;
    for (int32_t i = 0; i < t.D().GetItemCount(); ++i) {
      const std::wstring text = t.D().GetItemText(i);
      EXPECT_FALSE(lone(text)) << c.Name << ": item " << i;
      if (t.D().GetItem(i)->StyleNo != 0) all += text;
    }
    if (c.Style != 0) {
      EXPECT_EQ(all, L"a" + pair + L"b") << c.Name;
    }
    t.F.ExpectPartialEqualsFull(c.Name);
    if (t.F.Lmf() != t.Start) t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
  }
}

// The caret alone changes the current style only; an empty text item at the caret takes it.
TEST(TextStyles, TheCaretAloneChangesTheCurrentStyle) {
  TStyled t;
  t.D().AddNL(L"abc", 0, 0);
  t.D().AddNL(L"", 0, 0);
  t.Ready();
  t.D().SetCaretToItemPos(0, 2);
  t.F.Editor->ApplyTextStyle(1);
  EXPECT_EQ(t.F.Lmf(), t.Start);
  EXPECT_EQ(t.D().UndoList->Count(), 0);
  EXPECT_EQ(t.F.Editor->GetCurTextStyleNo(), 1);
  t.D().SetCaretToItemPos(1, 1);
  t.F.Editor->ApplyTextStyle(1);
  EXPECT_EQ(t.Styles(), "0,1");
  EXPECT_EQ(t.F.Editor->GetCurTextStyleNo(), 1);
  t.F.ExpectPartialEqualsFull("empty item");
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "empty item");
}

TEST(ParaStyles, WholeParagraphsOfTheSelectionOrTheCaret) {
  const struct {
    const char* Name;
    int32_t S, SO, E, EO;  // S < 0: the caret at E, EO
    const char* Paras;
  } cases[] = {
      {"the caret's paragraph", -1, 0, 2, 2, "0,0,1,1,0"},
      {"inside one item", 0, 2, 0, 3, "1,1,0,0,0"},
      {"ending at a paragraph start", 1, 2, 2, 1, "1,1,1,1,0"},
      {"backwards over three", 4, 2, 1, 1, "1,1,1,1,1"},
  };
  for (const auto& c : cases) {
    TStyled t;
    t.D().AddNL(L"one", 0, 0);
    t.D().AddNL(L" more", 1, -1);
    t.D().AddNL(L"two", 0, 0);
    t.D().AddNL(L" more", 1, -1);
    t.D().AddNL(L"three", 0, 0);
    t.Ready();
    if (c.S < 0)
      t.D().SetCaretToItemPos(c.E, c.EO);
    else
      t.D().SetSelectionBounds(c.S, c.SO, c.E, c.EO);
    t.F.Editor->ApplyParaStyle(1);
    EXPECT_EQ(t.Paras(), c.Paras) << c.Name;
    EXPECT_EQ(t.Changes, 1) << c.Name;
    t.F.ExpectPartialEqualsFull(c.Name);
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
  }
}

// The style a paragraph has already: nothing changes, yet the notification comes.
TEST(ParaStyles, TheSameStyleChangesNothingAndNotifies) {
  TStyled t;
  t.D().AddNL(L"one", 0, 1);
  t.Ready();
  t.D().SetCaretToItemPos(0, 2);
  t.F.Editor->ApplyParaStyle(1);
  EXPECT_EQ(t.F.Lmf(), t.Start);
  EXPECT_EQ(t.Changes, 1);
}

// Numbers naming no style change nothing: no undo group, no notification, the current styles
// kept; the paragraph's default text style stays a current text style.
TEST(StyleNumbers, OutsideTheSheetChangeNothing) {
  TStyled t;
  t.D().AddNL(L"abcdef", 0, 0);
  t.Ready();
  t.D().SetSelectionBounds(0, 2, 0, 4);
  const int32_t textCount = t.F.Style->GetTextStyles().Count();
  const int32_t paraCount = t.F.Style->GetParaStyles().Count();
  t.F.Editor->ApplyTextStyle(textCount);
  t.F.Editor->ApplyTextStyle(-1);
  t.F.Editor->ApplyParaStyle(paraCount);
  t.F.Editor->ApplyParaStyle(-3);
  t.F.Editor->SetCurTextStyleNo(textCount);
  t.F.Editor->SetCurParaStyleNo(-1);
  t.F.Editor->SetUseStyleTemplates(true);
  t.F.Editor->ApplyStyleTemplate(0);
  t.F.Editor->ApplyParaStyleTemplate(5, true);
  t.F.Editor->ApplyTextStyleTemplate(5, false);
  EXPECT_EQ(t.F.Lmf(), t.Start);
  EXPECT_EQ(t.D().UndoList->Count(), 0);
  EXPECT_EQ(t.Changes, 0);
  EXPECT_EQ(t.F.Editor->GetActualCurTextStyleNo(), 0);
  EXPECT_EQ(t.F.Editor->GetCurParaStyleNo(), 0);
  t.F.Editor->SetCurTextStyleNo(LMDefaultParaTextStyle);
  EXPECT_EQ(t.F.Editor->GetActualCurTextStyleNo(), LMDefaultParaTextStyle);
}

// The user's conversions: each style met goes through the event, with the UserData given.
TEST(StyleConversions, TheEventDecidesEachStyle) {
  TStyled t;
  t.D().AddNL(L"abc", 0, 0);
  t.D().AddNL(L"def", 1, -1);
  t.D().AddNL(L"ghi", 0, 1);
  t.Ready();
  int calls = 0;
  TObject* sender = nullptr;
  // 0 <-> 1 for text; paragraph styles 0 <-> 1.
  t.F.Editor->OnStyleConversion = [&](TObject* Sender, int32_t StyleNo, int32_t UserData, bool,
                                      int32_t& NewStyleNo) {
    ++calls;
    sender = Sender;
    EXPECT_EQ(UserData, 7);
    if (StyleNo < 2) NewStyleNo = 1 - StyleNo;
  };
  t.F.Editor->OnParaStyleConversion = [&](TObject*, int32_t StyleNo, int32_t, bool,
                                          int32_t& NewStyleNo) {
    if (StyleNo < 2) NewStyleNo = 1 - StyleNo;
  };
  t.D().SetSelectionBounds(0, 2, 2, 2);
  t.F.Editor->ApplyStyleConversion(7);
  EXPECT_EQ(ItemsText(t.D()), "a/bc/def|g/hi");
  EXPECT_EQ(t.Styles(), "0,1,0,1,0");
  EXPECT_GE(calls, 3);
  EXPECT_EQ(sender, t.F.Editor.get());
  t.F.ExpectPartialEqualsFull("text conversion");
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "text conversion");
  t.D().UndoList->Clear();
  const std::string before = t.F.Lmf();
  t.D().SetSelectionBounds(0, 2, 3, 2);
  t.F.Editor->ApplyParaStyleConversion(3);
  EXPECT_EQ(t.Paras(), "1,1,1,0,0");
  t.F.ExpectPartialEqualsFull("paragraph conversion");
  t.F.ExpectOneGroupUndoneAndRedone(before, "paragraph conversion");
  // Without the events nothing happens.
  t.F.Editor->OnStyleConversion = nullptr;
  t.F.Editor->OnParaStyleConversion = nullptr;
  const std::string now = t.F.Lmf();
  t.F.Editor->ApplyStyleConversion(1);
  t.F.Editor->ApplyParaStyleConversion(1);
  EXPECT_EQ(t.F.Lmf(), now);
}

// The application's rule raising part way through a text or a paragraph conversion: the rule
// reaches the caller, the editor's rule is cleared (a tab converted later meets no stale
// rule), and what was changed before the raise is undone back to the start's bytes.
TEST(StyleConversions, ARuleThatRaisesLeavesAnUndoableDocument) {
  for (const bool text : {true, false}) {
    SCOPED_TRACE(text ? "text" : "paragraphs");
    TStyled t;
    for (const wchar_t* s : {L"abc", L"def", L"ghi", L"jkl"}) t.D().AddNL(s, 0, 0);
    t.Ready();
    int calls = 0;
    const auto rule = [&](TObject*, int32_t StyleNo, int32_t, bool, int32_t& NewStyleNo) {
      if (++calls == 3) throw std::runtime_error("rule failed");
      NewStyleNo = StyleNo == 0 ? 1 : StyleNo;
    };
    if (text)
      t.F.Editor->OnStyleConversion = rule;
    else
      t.F.Editor->OnParaStyleConversion = rule;
    t.D().SetSelectionBounds(0, 1, 3, 3);
    EXPECT_THROW(
        text ? t.F.Editor->ApplyStyleConversion(0) : t.F.Editor->ApplyParaStyleConversion(0),
        std::runtime_error);
    EXPECT_FALSE(t.D().FCurStyleConversion);
    t.F.Format();
    t.F.ExpectPartialEqualsFull("after the raise");
    while (t.D().UndoList->Count() > 0) t.D().Undo();
    t.F.Format();
    EXPECT_EQ(t.F.Lmf(), t.Start);
  }
}

// SetCurTextStyleNo fires for the same value only while the force flag is set, and takes the
// flag away; SetCurParaStyleNo leaves it. The events carry the root editor.
TEST(CurrentStyles, TheForceFlagAndTheEvents) {
  TStyled t;
  t.D().AddNL(L"abc", 0, 0);
  t.Ready();
  int text = 0, para = 0;
  t.F.Editor->OnCurTextStyleChanged = [&](TObject* Sender) {
    ++text;
    EXPECT_EQ(Sender, t.F.Editor.get());
  };
  t.F.Editor->OnCurParaStyleChanged = [&](TObject* Sender) {
    ++para;
    EXPECT_EQ(Sender, t.F.Editor.get());
  };
  t.F.Editor->SetCurTextStyleNo(0);
  t.F.Editor->SetCurParaStyleNo(0);
  EXPECT_EQ(text + para, 0);
  t.D().State.Include(lmstForceStyleChangeEvent);
  t.F.Editor->SetCurParaStyleNo(0);
  t.F.Editor->SetCurParaStyleNo(0);
  t.F.Editor->SetCurTextStyleNo(0);
  t.F.Editor->SetCurTextStyleNo(0);
  t.F.Editor->SetCurParaStyleNo(0);
  EXPECT_EQ(para, 2);
  EXPECT_EQ(text, 1);
  t.F.Editor->SetCurTextStyleNo(1);
  EXPECT_EQ(text, 2);
}

// Style templates: Normal (paragraph and text), Heading (paragraph), Strong (text).
struct TTemplated : TStyled {
  TTemplated() {
    TLMStyleTemplateCollection& templates = F.Style->GetStyleTemplates();
    TLMStyleTemplate* normal = templates.Add();
    normal->SetName(L"Normal");
    TLMStyleTemplate* heading = templates.Add();
    heading->SetName(L"Heading");
    heading->SetKind(lmstkPara);
    heading->GetParaStyle()->SetSpaceBefore(12);
    heading->ValidParaProperties.Include(lmpiSpaceBefore);
    TLMStyleTemplate* strong = templates.Add();
    strong->SetName(L"Strong");
    strong->SetKind(lmstkText);
    F.Editor->SetUseStyleTemplates(true);
  }
};

TEST(StyleTemplates, KindsThatDoNotFitChangeNothing) {
  TTemplated t;
  t.D().AddNL(L"abcdef", 0, 0);
  t.Ready();
  t.D().SetSelectionBounds(0, 2, 0, 4);
  t.F.Editor->ApplyParaStyleTemplate(2, true);   // text-only
  t.F.Editor->ApplyTextStyleTemplate(1, true);   // paragraph-only, not the normal one
  EXPECT_EQ(t.F.Lmf(), t.Start);
  EXPECT_EQ(t.D().UndoList->Count(), 0);
  t.F.Editor->SetUseStyleTemplates(false);
  t.F.Editor->ApplyStyleTemplate(1);
  EXPECT_EQ(t.F.Lmf(), t.Start);
  EXPECT_EQ(t.D().UndoList->Count(), 0);
}

// Off, the reset (-1) still gives the paragraphs style 0, except protected ones.
TEST(StyleTemplates, ResetWithTemplatesOffGivesStyleZero) {
  TStyled t;
  t.D().AddNL(L"one", 0, 1);
  t.D().AddNL(L"two", 0, 2);  // protected from style changes
  t.Ready();
  t.D().SetSelectionBounds(0, 1, 1, 4);
  t.F.Editor->ApplyParaStyleTemplate(-1, true);
  EXPECT_EQ(t.Paras(), "0,2");
  t.F.ExpectPartialEqualsFull("reset");
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "reset");
}

// A paragraph template goes to the paragraphs: without a selection the caret's.
TEST(StyleTemplates, AParagraphTemplateGoesToTheCaretsParagraph) {
  TTemplated t;
  t.D().AddNL(L"one", 0, 0);
  t.D().AddNL(L"two", 0, 0);
  t.Ready();
  t.D().SetCaretToItemPos(1, 2);
  t.F.Editor->ApplyStyleTemplate(1);
  EXPECT_EQ(t.D().GetItem(0)->ParaNo, 0);
  const int32_t para = t.D().GetItem(1)->ParaNo;
  EXPECT_NE(para, 0);
  EXPECT_EQ(t.F.Style->GetParaStyles().Items(para)->GetSpaceBefore(), 12);
  t.F.ExpectPartialEqualsFull("heading");
  EXPECT_EQ(t.D().UndoList->Count(), 1);
  t.D().Undo();
  EXPECT_EQ(t.D().GetItem(1)->ParaNo, 0);
}


// A selection from a paragraph's second item across a table into the paragraph after it: the
// first two items join and the last one splits, so the items keep their count. The table lays
// its paragraph out when its cells are restyled, while the items are split but not yet joined;
// the items after the next table must still end with their own draw items (seed 514 of the
// table scripts).
TEST(TextStyles, AJoinBeforeATableAndASplitAfterItKeepTheLaterItemsDrawItems) {
  TStyled t;
  TLMEditLMData& d = t.D();
  d.AddNL(L"x", 0, 0);
  d.AddNL(L"y", 2, -1);
  d.AddNL(L"abc", 0, -1);
  // Its cells restyle with the selection, and its height changes with them.
  auto* first = new TLMTableItemInfo(2, 2, &d);
  TLMTableOptions options = first->GetOptions();
  options.Include(lmtoEditing);
  first->SetOptions(options);
  first->GetCells(0, 0)->AddNL(L"a1", 1, 0);
  first->GetCells(1, 0)->AddNL(L"a2", 1, 0);
  first->ParaNo = 2;
  d.AddItem(L"", first);
  d.AddNL(L"seventeen letters", 1, 2);
  auto* second = new TLMTableItemInfo(2, 2, &d);
  second->GetCells(1, 1)->AddNL(L"b2", 0, 0);
  second->ParaNo = 0;
  d.AddItem(L"", second);
  d.AddNL(L"twelve chars", 2, 2);
  d.AddNL(L"z", 0, -1);
  t.Ready();
  d.SetSelectionBounds(4, 17, 1, 1);
  t.F.Editor->ApplyTextStyle(2);
  t.F.ExpectPartialEqualsFull("restyled");
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "restyled");
}

}  // namespace
}  // namespace lectara::edittest
