// BackSpace and Delete pressed as the keyboard presses them: what each leaves of the items,
// where the caret stands, one undo group per key that changed something, and Ctrl+Z giving
// back the document's LMF bytes. The key floods hold a key down through a long paragraph and
// on past the document's edge; LECTARA_KEY_FLOOD=1 makes the paragraph 10,000 characters
// long (the default run uses a short one; a larger number gives that length).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "EditorTestHelpers.h"
#include "document/LMItem.Tab.h"
#include "styles/LMStyle.ListStyles.h"

namespace lectara::edittest {
namespace {

using test::KeyDownOnly;
using test::KeyUpOnly;
using test::PressKey;
using test::TKeyMods;

// Text styles beyond the fixture's: 3 protected from changes, 4 protected from deletion, 5 in
// the Japanese code page; paragraph style 1 read-only, 2 centred with spacing after it; one
// numbered list.
constexpr int32_t ModifyProtected = 3, DeleteProtected = 4, Japanese = 5, ReadOnlyPara = 1,
                  CentredPara = 2;

void PrepareStyles(TLMStyle& Sheet) {
  TFontInfos& text = Sheet.GetTextStyles();
  while (text.Count() < 6) text.Add();
  text.Items(ModifyProtected)->SetUnicode(false);
  text.Items(ModifyProtected)->SetProtection(TLMProtectOptions{lmprModifyProtect});
  text.Items(DeleteProtected)->SetUnicode(false);
  text.Items(DeleteProtected)->SetProtection(TLMProtectOptions{lmprDeleteProtect});
  text.Items(Japanese)->SetUnicode(false);
  text.Items(Japanese)->SetCharset(SHIFTJIS_CHARSET);
  TParaInfos& paras = Sheet.GetParaStyles();
  while (paras.Count() < 3) paras.Add();
  TLMParaOptions ro = paras.Items(ReadOnlyPara)->GetOptions();
  ro.Include(lmpaoReadOnly);
  paras.Items(ReadOnlyPara)->SetOptions(ro);
  paras.Items(CentredPara)->SetAlignment(lmaCenter);
  paras.Items(CentredPara)->SetSpaceAfter(9);
  if (Sheet.GetListStyles().Count() == 0)
    Sheet.GetListStyles().Add()->GetLevels().Add()->SetListType(lmlstDecimal);
}

// The items: "|" starts a paragraph, "^" a line of the paragraph, "/" goes on on the line;
// "!" marks a page break before the item. Text shows as itself ("_" when empty, other code
// units than ASCII as {hex}), a list marker as "M", a picture "P", a break "B", a table "T";
// "#n" and "@n" follow an item of text style or paragraph style n other than 0.
std::string Structure(TLMEditLMData& d) {
  std::string s;
  for (int32_t i = 0; i < d.GetItemCount(); ++i) {
    TCustomLMItemInfo* item = d.GetItem(i);
    if (i > 0) s += item->GetSameAsPrev() ? "/" : item->GetBR() ? "^" : "|";
    if (item->GetPageBreakBefore()) s += "!";
    char hex[16];
    if (item->StyleNo == TLMMarkerItemInfo::MarkerStyleNo) {
      s += "M";
    } else if (dynamic_cast<TLMBreakItemInfo*>(item)) {
      s += "B";
    } else if (dynamic_cast<TLMTableItemInfo*>(item)) {
      s += "T";
    } else if (item->StyleNo < 0) {
      s += "P";
    } else if (item->ItemText.empty()) {
      s += "_";
    } else if (item->ItemOptions.Contains(TLMItemOption::lmioUnicode)) {
      for (wchar_t c : RawBytesToUnicodeString(item->ItemText)) {
        std::snprintf(hex, sizeof hex, "{%04X}", static_cast<unsigned>(c));
        s += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(hex);
      }
    } else {
      for (char c : item->ItemText) {
        std::snprintf(hex, sizeof hex, "{%02X}", static_cast<unsigned char>(c));
        s += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string(hex);
      }
    }
    if (item->StyleNo > 0) s += "#" + std::to_string(item->StyleNo);
    if (item->ParaNo > 0) s += "@" + std::to_string(item->ParaNo);
  }
  return s;
}

std::string Lmf(TLumetraEdit& Editor) {
  TMemoryStream s;
  EXPECT_TRUE(Editor.SaveLMFToStream(s, false));
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

struct TKey {
  UINT Vk;
  bool Ctrl;
};
const TKey Back{VK_BACK, false}, CtrlBack{VK_BACK, true}, Del{VK_DELETE, false},
    CtrlDel{VK_DELETE, true};

struct TDeleteKeysFixture : TEditorFixture {
  TDeleteKeysFixture() { PrepareStyles(*Style); }
  void Press(const TKey& Key) { PressKey(Handle(), Key.Vk, TKeyMods{Key.Ctrl, false, false}); }
  // The system caret stands where the data's caret stop is.
  void ExpectSystemCaretAtTheStop(const std::string& Where) {
    if (!Editor->HasFocus()) return;
    POINT p{};
    ASSERT_TRUE(::GetCaretPos(&p)) << Where;
    EXPECT_EQ(p.x, Data().GetCaretDocPoint().X - Data().GetHOffs()) << Where;
  }
};

using TBuild = std::function<void(TLMEditLMData&)>;

void Text(TLMEditLMData& d, const std::wstring& s, int32_t Style, int32_t Para) {
  d.AddNL(s, Style, Para);
}
void ListPara(TLMEditLMData& d, const std::wstring& s) {
  d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
  d.AddNL(s, TEditorFixture::Plain, -1);
}
// Text as one item holds it, tab characters included: no tab becomes spaces or an item of its own.
void RawText(TLMEditLMData& d, const TLMRawByteString& s, int32_t Style) {
  d.AddRawTextItem(s, Style, 0, {});
}
// A line after a line break.
void BrLine(TLMEditLMData& d, const std::wstring& s, int32_t Style) {
  d.AddNL(s, Style, 0);
  d.GetItem(d.GetItemCount() - 1)->SetBR(true);
}
// A centred paragraph, then one of another style and text style with two lines after line
// breaks, then a last one.
void CentredThenBrokenLines(TLMEditLMData& d) {
  Text(d, L"abc", TEditorFixture::Plain, CentredPara);
  Text(d, L"def", TEditorFixture::Unicode, 0);
  BrLine(d, L"ghi", TEditorFixture::Plain);
  BrLine(d, L"mno", TEditorFixture::Plain);
  Text(d, L"jkl", TEditorFixture::Plain, 0);
}

TEST(DeleteKeys, TheEdgeCasesThroughTheKeyboard) {
  constexpr int32_t P0 = TEditorFixture::Plain, U = TEditorFixture::Unicode;
  const struct {
    const char* Name;
    TBuild Build;
    int32_t CaretItem, CaretOffs;
    std::vector<TKey> Keys;
    std::string Items;
    int32_t EndItem, EndOffs;
    int32_t Groups;
  } rows[] = {
      {"list paragraph start: only the marker goes",
       [](TLMEditLMData& d) { Text(d, L"a", P0, 0); ListPara(d, L"b"); }, 2, 1, {Back}, "a|b", 1,
       1, 1},
      {"list paragraph start: the second BackSpace joins",
       [](TLMEditLMData& d) { Text(d, L"a", P0, 0); ListPara(d, L"b"); }, 2, 1, {Back, Back}, "ab",
       0, 2, 2},
      {"document start: nothing", [](TLMEditLMData& d) { Text(d, L"abc", P0, 0); }, 0, 1, {Back},
       "abc", 0, 1, 0},
      {"document start: a page break goes",
       [](TLMEditLMData& d) {
         Text(d, L"abc", P0, 0);
         d.GetItem(0)->SetPageBreakBefore(true);
       },
       0, 1, {Back}, "abc", 0, 1, 1},
      {"paragraph after a page break: the break goes, the paragraphs stay",
       [](TLMEditLMData& d) {
         Text(d, L"abc", P0, 0);
         Text(d, L"def", P0, 0);
         d.GetItem(1)->SetPageBreakBefore(true);
       },
       1, 1, {Back}, "abc|def", 1, 1, 1},
      {"a picture alone becomes an empty item",
       [](TLMEditLMData& d) {
         Text(d, L"a", P0, 0);
         d.AddPictureExTag("pic", SmallPicture(20, 12), 0, lmvaBaseline, L"");
         Text(d, L"c", P0, 0);
       },
       1, 1, {Back}, "a|_|c", 1, 1, 1},
      {"Ctrl+BackSpace after a word and three spaces: seven characters",
       [](TLMEditLMData& d) { Text(d, L"one word   ", P0, 0); }, 0, 12, {CtrlBack}, "one ", 0, 5,
       1},
      {"Delete at the document end: nothing", [](TLMEditLMData& d) { Text(d, L"abc", P0, 0); }, 0,
       4, {Del}, "abc", 0, 4, 0},
      {"Delete in an empty last paragraph removes it",
       [](TLMEditLMData& d) {
         Text(d, L"abc", P0, 0);
         Text(d, L"", P0, 0);
       },
       1, 1, {Del}, "abc", 0, 4, 1},
      {"Delete before a table only moves",
       [](TLMEditLMData& d) {
         Text(d, L"abc", P0, 0);
         d.AddItem(L"", new TLMTableItemInfo(2, 2, &d));
       },
       0, 4, {Del}, "abc|T", 1, 0, 0},
      {"Delete before a break only moves",
       [](TLMEditLMData& d) {
         Text(d, L"abc", P0, 0);
         d.AddBreak();
         Text(d, L"d", P0, 0);
       },
       0, 4, {Del}, "abc|B|d", 1, 0, 0},
      {"Delete after a break moves past the next paragraph's marker",
       [](TLMEditLMData& d) {
         Text(d, L"abc", P0, 0);
         d.AddBreak();
         ListPara(d, L"def");
       },
       1, 1, {Del}, "abc|B|M/def", 3, 1, 0},
      {"BackSpace after a break only moves",
       [](TLMEditLMData& d) {
         Text(d, L"abc", P0, 0);
         d.AddBreak();
         Text(d, L"d", P0, 0);
       },
       2, 1, {Back}, "abc|B|d", 1, 1, 0},
      {"Delete before a list paragraph joins it and its marker goes",
       [](TLMEditLMData& d) { Text(d, L"abc", P0, 0); ListPara(d, L"def"); }, 0, 4, {Del},
       "abcdef", 0, 4, 1},
      {"BackSpace in text protected from changes beeps",
       [](TLMEditLMData& d) { Text(d, L"abc", ModifyProtected, 0); }, 0, 3, {Back}, "abc#3", 0, 3,
       0},
      {"Delete in text protected from changes beeps",
       [](TLMEditLMData& d) { Text(d, L"abc", ModifyProtected, 0); }, 0, 2, {Del}, "abc#3", 0, 2,
       0},
      {"an item protected from deletion does not go whole",
       [](TLMEditLMData& d) {
         Text(d, L"a", P0, 0);
         Text(d, L"x", DeleteProtected, 0);
       },
       1, 2, {Back}, "a|x#4", 1, 2, 0},
      {"the paragraph boundary before it still joins",
       [](TLMEditLMData& d) {
         Text(d, L"a", P0, 0);
         Text(d, L"x", DeleteProtected, 0);
       },
       1, 1, {Back}, "a/x#4", 0, 2, 1},
      {"a read-only paragraph beeps", [](TLMEditLMData& d) { Text(d, L"abc", P0, ReadOnlyPara); },
       0, 3, {Back}, "abc@1", 0, 3, 0},
      {"Ctrl+BackSpace: the word after a comma and a space",
       [](TLMEditLMData& d) { Text(d, L"foo, bar", P0, 0); }, 0, 9, {CtrlBack}, "foo, ", 0, 6, 1},
      {"Ctrl+BackSpace: a delimiter that is no space goes alone",
       [](TLMEditLMData& d) { Text(d, L"foo,bar", P0, 0); }, 0, 5, {CtrlBack}, "foobar", 0, 4, 1},
      {"Ctrl+BackSpace stops at a tab", [](TLMEditLMData& d) { RawText(d, "a\tbc", P0); }, 0, 5,
       {CtrlBack}, "a\t", 0, 3, 1},
      {"Ctrl+Delete: the word and the spaces after it",
       [](TLMEditLMData& d) { Text(d, L"foo   bar", P0, 0); }, 0, 1, {CtrlDel}, "bar", 0, 1, 1},
      {"Ctrl+Delete: a comma with the space after it",
       [](TLMEditLMData& d) { Text(d, L", bar", P0, 0); }, 0, 1, {CtrlDel}, "bar", 0, 1, 1},
      {"Ctrl+Delete stops at a tab", [](TLMEditLMData& d) { RawText(d, "ab\tcd", P0); }, 0, 1,
       {CtrlDel}, "\tcd", 0, 1, 1},
      {"BackSpace takes a surrogate pair whole",
       [](TLMEditLMData& d) { Text(d, L"a\xD83D\xDE00" L"b", U, 0); }, 0, 4, {Back}, "ab#1", 0, 2,
       1},
      {"Delete takes a surrogate pair whole",
       [](TLMEditLMData& d) { Text(d, L"a\xD83D\xDE00" L"b", U, 0); }, 0, 2, {Del}, "ab#1", 0, 2,
       1},
      {"BackSpace after a combining mark takes the mark only",
       [](TLMEditLMData& d) { Text(d, L"e\x0301x", U, 0); }, 0, 3, {Back}, "ex#1", 0, 2, 1},
      {"Delete takes the letter with its mark",
       [](TLMEditLMData& d) { Text(d, L"e\x0301x", U, 0); }, 0, 1, {Del}, "x#1", 0, 1, 1},
      {"BackSpace takes a double-byte character of code page 932 whole",
       [](TLMEditLMData& d) { RawText(d, "a\x82\xA0" "b", Japanese); }, 0, 4, {Back}, "ab#5", 0,
       2, 1},
      {"Delete takes a double-byte character of code page 932 whole",
       [](TLMEditLMData& d) { RawText(d, "a\x82\xA0" "b", Japanese); }, 0, 2, {Del}, "ab#5", 0, 2,
       1},
      {"BackSpace joins paragraphs of two styles",
       [](TLMEditLMData& d) {
         Text(d, L"abc", P0, 0);
         Text(d, L"def", U, 0);
       },
       1, 1, {Back}, "abc/def#1", 0, 4, 1},
      {"Delete merges paragraphs of one style",
       [](TLMEditLMData& d) {
         Text(d, L"abc", P0, 0);
         Text(d, L"def", P0, 0);
       },
       0, 4, {Del}, "abcdef", 0, 4, 1},
      {"BackSpace of a paragraph's only character keeps the paragraph",
       [](TLMEditLMData& d) {
         Text(d, L"a", P0, 0);
         Text(d, L"b", P0, 0);
         Text(d, L"c", P0, 0);
       },
       1, 2, {Back}, "a|_|c", 1, 1, 1},
      {"BackSpace after an empty paragraph removes it",
       [](TLMEditLMData& d) {
         Text(d, L"abc", P0, 0);
         Text(d, L"", P0, 0);
         Text(d, L"def", P0, 0);
       },
       2, 1, {Back}, "abc|def", 1, 1, 1},
      {"BackSpace and Delete inside a word",
       [](TLMEditLMData& d) { Text(d, L"abcde", P0, 0); }, 0, 3, {Back, Del}, "ade", 0, 2, 2},
      // The lines after the joined paragraph's line breaks are laid out in its new style.
      {"Delete joins a paragraph whose later lines take the joined style",
       CentredThenBrokenLines, 0, 4, {Del}, "abc@2/def#1@2^ghi@2^mno@2|jkl", 0, 4, 1},
      {"Ctrl+Delete joins it as well", CentredThenBrokenLines, 0, 4, {CtrlDel},
       "abc@2/def#1@2^ghi@2^mno@2|jkl", 0, 4, 1},
      {"BackSpace joins it from its start", CentredThenBrokenLines, 1, 1, {Back},
       "abc@2/def#1@2^ghi@2^mno@2|jkl", 0, 4, 1},
      // The caret stays before the second paragraph's first item, which now starts a line of
      // the joined paragraph, and the whole paragraph is in the first one's style.
      {"BackSpace joins a paragraph whose picture wraps to a line of its own",
       [](TLMEditLMData& d) {
         Text(d, L"abcdef", P0, CentredPara);
         d.AddPictureExTag("pic", SmallPicture(270, 12), 0, lmvaBaseline, L"");
       },
       1, 0, {Back}, "abcdef@2/P@2", 1, 0, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TDeleteKeysFixture f;
    r.Build(f.Data());
    f.Editor->Format();
    f.Focus();
    f.Data().SetCaretToItemPos(r.CaretItem, r.CaretOffs);
    const std::string start = Lmf(*f.Editor);
    for (const TKey& key : r.Keys) f.Press(key);
    EXPECT_EQ(Structure(f.Data()), r.Items);
    EXPECT_EQ(f.Editor->GetCurItemNo(), r.EndItem);
    EXPECT_EQ(f.Editor->GetOffsetInCurItem(), r.EndOffs);
    f.ExpectSystemCaretAtTheStop(r.Name);
    ExpectPartialEqualsFull(*f.Editor, r.Name);
    EXPECT_EQ(f.Data().UndoList->Count(), r.Groups);
    EXPECT_EQ(f.Editor->Modified, r.Groups > 0);
    for (int32_t g = 0; g < r.Groups; ++g) PressKey(f.Handle(), 'Z', TKeyMods{true, false, false});
    EXPECT_EQ(Lmf(*f.Editor), start);
  }
}

// An item alone in its paragraph that BackSpace replaces by an empty text item hands its tag
// on when its text style is the current one: a tab's is the style it draws with; a picture
// has none.
TEST(DeleteKeys, AnItemReplacedHandsOnItsTagInTheCurrentTextStyle) {
  const struct {
    const char* Name;
    int32_t TabStyle;  // -1: a picture
    std::wstring Tag;  // of the empty item afterwards
  } rows[] = {
      {"a tab in the current text style", TEditorFixture::Plain, L"link"},
      {"a tab in another text style", TEditorFixture::Unicode, L""},
      {"a picture", -1, L""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TDeleteKeysFixture f;
    TLMEditLMData& d = f.Data();
    Text(d, L"a", TEditorFixture::Plain, 0);
    if (r.TabStyle >= 0) {
      auto* tab = new TLMTabItemInfo(&d);
      tab->SetTextStyleNo(r.TabStyle);
      d.AddItem(L"", tab);
    } else {
      d.AddPictureExTag("pic", SmallPicture(20, 12), 0, lmvaBaseline, L"");
    }
    d.GetItem(1)->SetTag(L"link");
    Text(d, L"c", TEditorFixture::Plain, 0);
    f.Editor->Format();
    f.Focus();
    d.SetCaretToItemPos(1, 1);
    // The style the next text takes, as a style box sets it.
    f.Editor->SetCurTextStyleNo(TEditorFixture::Plain);
    const std::string start = Lmf(*f.Editor);
    f.Press(Back);
    ASSERT_EQ(Structure(d), "a|_|c");
    EXPECT_EQ(d.GetItem(1)->GetTag(), r.Tag);
    PressKey(f.Handle(), 'Z', TKeyMods{true, false, false});
    EXPECT_EQ(Lmf(*f.Editor), start);
  }
}

// The page-break command refuses while the document is read-only and leaves no group.
TEST(DeleteKeys, RemovingAPageBreakAsksTheEditor) {
  TDeleteKeysFixture f;
  Text(f.Data(), L"abc", TEditorFixture::Plain, 0);
  Text(f.Data(), L"def", TEditorFixture::Plain, 0);
  f.Data().GetItem(1)->SetPageBreakBefore(true);
  f.Editor->Format();
  f.Data().SetCaretToItemPos(1, 2);
  f.Editor->SetReadOnly(true);
  f.Editor->RemoveCurrentPageBreak();
  EXPECT_TRUE(f.Data().GetItem(1)->GetPageBreakBefore());
  EXPECT_EQ(f.Data().UndoList->Count(), 0);
  f.Editor->SetReadOnly(false);
  f.Editor->RemoveCurrentPageBreak();
  EXPECT_FALSE(f.Data().GetItem(1)->GetPageBreakBefore());
  EXPECT_EQ(f.Editor->UndoAction(), lmutRemovePageBreak);
  f.Editor->Undo();
  f.Editor->Undo();
}

// A key held down: KeysHeld auto-repeated key-downs, then the key's release. After every
// repeat the document changed by one undo group or not at all; undoing every group gives the
// start's bytes back.
void HoldKey(TDeleteKeysFixture& f, UINT Vk, int32_t KeysHeld) {
  const std::string start = Lmf(*f.Editor);
  std::string before = start;
  int32_t groups = 0;
  for (int32_t k = 0; k < KeysHeld; ++k) {
    KeyDownOnly(f.Handle(), Vk, TKeyMods{}, 1);
    const std::string now = Lmf(*f.Editor);
    if (now != before) ++groups;
    ASSERT_EQ(f.Data().UndoList->Count(), groups) << "key " << k;
    before = now;
  }
  KeyUpOnly(f.Handle(), Vk);
  while (f.Data().UndoList->Count() > 0) f.Data().Undo();
  EXPECT_EQ(Lmf(*f.Editor), start);
}

// LECTARA_KEY_FLOOD=1: 10,000 characters; a larger number: that many (to see how the time
// grows with the length).
int32_t FloodLength() {
  const char* v = std::getenv("LECTARA_KEY_FLOOD");
  if (!v || !*v || *v == '0') return 150;
  const long n = std::strtol(v, nullptr, 10);
  return n > 1 && n <= 1000000 ? static_cast<int32_t>(n) : 10000;
}

// Words of five letters and a space: the paragraph wraps on many lines.
std::wstring LongParagraph(int32_t Length) {
  std::wstring s;
  while (static_cast<int32_t>(s.size()) < Length) s += (s.size() / 6) % 2 ? L"abcde " : L"vwxyz ";
  s.resize(static_cast<size_t>(Length));
  return s;
}

TEST(DeleteKeys, BackSpaceHeldThroughALongParagraphAndPastTheStart) {
  TDeleteKeysFixture f;
  const int32_t length = FloodLength();
  Text(f.Data(), L"start", TEditorFixture::Plain, 0);
  ListPara(f.Data(), L"item");
  Text(f.Data(), LongParagraph(length), TEditorFixture::Plain, 0);
  f.Editor->Format();
  f.Focus();
  const int32_t last = f.Data().GetItemCount() - 1;
  f.Data().SetCaretToItemPos(last, f.Data().GetOffsAfterItem(last));
  HoldKey(f, VK_BACK, length + 30);
}

TEST(DeleteKeys, DeleteHeldToTheEndAndBeyond) {
  TDeleteKeysFixture f;
  const int32_t length = FloodLength();
  TLMEditLMData& d = f.Data();
  Text(d, L"first", TEditorFixture::Plain, 0);
  Text(d, LongParagraph(length), TEditorFixture::Plain, 0);
  ListPara(d, L"listed");
  d.AddPictureExTag("pic", SmallPicture(20, 12), 0, lmvaBaseline, L"");
  Text(d, L"\xD83D\xDE00" L"e\x0301", TEditorFixture::Unicode, -1);
  d.AddBreak();
  auto* table = new TLMTableItemInfo(2, 2, &d);
  table->GetCells(0, 0)->AddNL(L"cell", 0, 0);
  d.AddItem(L"", table);
  Text(d, L"", TEditorFixture::Plain, 0);
  Text(d, L"the end", TEditorFixture::Plain, 0);
  f.Editor->Format();
  f.Focus();
  d.SetCaretToItemPos(0, 1);
  HoldKey(f, VK_DELETE, length + 60);
}

}  // namespace
}  // namespace lectara::edittest
