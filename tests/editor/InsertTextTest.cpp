// Text inserted at the caret: how separators split it into paragraphs, line breaks, page
// breaks and tab items; byte-order marks, NULs and odd lengths; and one undo group that gives
// the start's bytes back.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "EditScript.h"
#include "foundation/LMStr.h"
#include "platform/Classes.h"

namespace lectara::edittest {
namespace {

// "XY" with the caret between its letters, in the plain style.
struct TDoc {
  explicit TDoc(int SpacesInTab = 0) {
    F.Style->SetSpacesInTab(SpacesInTab);
    TLMEditLMData& d = F.Data();
    d.AddNL(L"XY", 0, 0);
    F.Format();
    d.SetCaretToItemPos(0, 2);
    d.SetCurTextStyleNo(0);
    d.SetCurParaStyleNo(0);
    Start = F.Lmf();
  }
  // Paragraphs split by "|", items by "/", a line break shown as "^" before its item, a page
  // break as "#", a tab item as "T".
  std::string Text() {
    TLMEditLMData& d = F.Data();
    std::string s;
    for (int32_t i = 0; i < d.GetItemCount(); ++i) {
      TCustomLMItemInfo* item = d.GetItem(i);
      if (i > 0) s += d.IsParaStart(i) ? "|" : item->GetBR() ? "^" : "/";
      if (item->GetPageBreakBefore()) s += "#";
      if (item->StyleNo == -12) s += "T";
      else
        for (wchar_t c : d.GetItemText(i)) s += c < 128 ? static_cast<char>(c) : '~';
    }
    return s;
  }
  void Group(const std::function<void()>& Insert) {
    F.Data().BeginUndoSequence(lmutInsert, true);
    Insert();
    F.Data().EndUndoSequence();
  }
  void CheckUndo(const std::string& Name) {
    F.ExpectPartialEqualsFull(Name);
    while (F.Data().UndoList->Count() > 0) F.Data().Undo();
    EXPECT_EQ(F.Lmf(), Start) << Name;
  }
  TEditFixture F;
  std::string Start;
};

TLMRawByteString Utf16(const std::wstring& Text) { return UnicodeStringToRawBytes(Text); }

TEST(InsertText, SeparatorsOfUTF16Text) {
  const struct {
    const char* Name;
    std::wstring Text;
    const char* Result;
    int32_t CaretItem, CaretOffs;
  } cases[] = {
      {"CR LF", L"ab\r\ncd", "Xab|cdY", 1, 3},
      {"LF CR", L"ab\n\rcd", "Xab|cdY", 1, 3},
      {"CR CR", L"ab\r\rcd", "Xab||cdY", 2, 3},
      {"LF CR LF", L"ab\n\r\ncd", "Xab||cdY", 2, 3},
      {"a trailing break", L"ab\r\n", "Xab|Y", 1, 1},
      {"VT", L"ab\vcd", "Xab^cdY", 1, 3},
      {"U+2028", L"ab\x2028" L"cd", "Xab^cdY", 1, 3},
      {"U+2029", L"ab\x2029" L"cd", "Xab|cdY", 1, 3},
      {"FF", L"ab\fcd", "Xab|#cdY", 1, 3},
      {"FF after VT keeps the line break", L"a\v\fb", "Xa^^#bY", 2, 2},
      {"a tab", L"a\tb", "Xa/T/bY", 2, 2},
  };
  for (const auto& c : cases) {
    TDoc t;
    t.Group([&] { t.F.Data().InsertTextW_(Utf16(c.Text), false, false); });
    EXPECT_EQ(t.Text(), c.Result) << c.Name;
    EXPECT_EQ(t.F.Data().GetCurItemNo(), c.CaretItem) << c.Name;
    EXPECT_EQ(t.F.Data().GetOffsetInCurItem(), c.CaretOffs) << c.Name;
    t.CheckUndo(c.Name);
  }
}

// A document in a box (a table cell's, whose editor is no root) has no pages to break: a form
// feed there only ends the paragraph.
TEST(InsertText, AFormFeedOutsideARootDocumentOnlyEndsTheParagraph) {
  TDoc t;
  TLMFlags flags = t.F.Editor->Flags;
  flags.Exclude(lmflRoot);
  t.F.Editor->Flags = flags;
  t.Group([&] { t.F.Data().InsertTextW_(Utf16(L"ab\fcd"), false, false); });
  flags.Include(lmflRoot);
  t.F.Editor->Flags = flags;
  EXPECT_EQ(t.Text(), "Xab|cdY");
}

// Each paragraph the text makes inside a list paragraph gets a copy of its marker that goes on
// with the list's numbering rather than starting it again.
TEST(InsertText, ParagraphsIntoAListParagraphCopyItsMarker) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 5, true));
  d.AddNL(L"listed", 0, -1);
  f.Format();
  d.SetCaretToItemPos(1, 3);
  d.SetCurTextStyleNo(0);
  d.SetCurParaStyleNo(0);
  const std::string start = f.Lmf();
  d.BeginUndoSequence(lmutInsert, true);
  d.InsertTextW_(Utf16(L"one\rtwo"), false, false);
  d.EndUndoSequence();
  ASSERT_EQ(d.GetItemCount(), 4);
  EXPECT_EQ(d.GetItemText(1), L"lione");
  auto* copy = dynamic_cast<TLMMarkerItemInfo*>(d.GetItem(2));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(d.IsParaStart(2));
  EXPECT_EQ(copy->ListNo, 0);
  EXPECT_FALSE(copy->Reset);
  EXPECT_EQ(d.GetItemText(3), L"twosted");
  f.ExpectPartialEqualsFull("two paragraphs into a list paragraph");
  f.ExpectOneGroupUndoneAndRedone(start, "two paragraphs into a list paragraph");
}

TEST(InsertText, TabsBecomeSpacesWhenTheSheetSaysSo) {
  TDoc t(4);
  t.Group([&] { t.F.Data().InsertTextA_("a\tb", false, false, 0); });
  EXPECT_EQ(t.Text(), "Xa    bY");
  t.CheckUndo("spaces");
}

TEST(InsertText, EightBitTextSplitsAtCRLFAndFF) {
  TDoc t;
  t.Group([&] { t.F.Data().InsertTextA_("one\r\ntwo\fthree\vfour", false, false, 0); });
  // VT is no separator of 8-bit text.
  EXPECT_EQ(t.Text(), "Xone|two|#three\vfourY");
  t.CheckUndo("8-bit");
}

TEST(InsertText, ByteOrderMarksAndOddLengths) {
  TDoc t;
  t.Group([&] { t.F.Data().InsertTextW_(Utf16(L"\xFEFF" L"ab"), false, false); });
  EXPECT_EQ(t.Text(), "XabY");
  t.CheckUndo("a BOM");
  TDoc u;
  // Big-endian text after a reversed mark.
  const TLMRawByteString reversed("\xFE\xFF\0a\0b", 6);
  u.Group([&] { u.F.Data().InsertTextW_(reversed, false, false); });
  EXPECT_EQ(u.Text(), "XabY");
  u.CheckUndo("a reversed BOM");
  TDoc v;
  v.Group([&] { v.F.Data().InsertTextW_(Utf16(L"\xFEFF"), false, false); });
  EXPECT_EQ(v.Text(), "XY");
  EXPECT_EQ(v.F.Lmf(), v.Start);
  TDoc w;
  w.F.Data().BeginUndoSequence(lmutInsert, true);
  try {
    w.F.Data().InsertTextW_(TLMRawByteString("abc", 3), false, false);
    ADD_FAILURE() << "an odd length was taken";
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"Can't perform Unicode operation");
  }
  w.F.Data().EndUndoSequence();
  EXPECT_EQ(w.F.Lmf(), w.Start);
  EXPECT_EQ(w.F.Data().UndoList->Count(), 0);
}

TEST(InsertText, NulsFromAStreamBecomeQuestionMarks) {
  TDoc t;
  TMemoryStream stream;
  stream.WriteBuffer("a\0b", 3);
  stream.SetPosition(0);
  t.Group([&] { EXPECT_TRUE(t.F.Data().InsertTextFromStream(stream, false, false, 0)); });
  EXPECT_EQ(t.Text(), "Xa?bY");
  t.CheckUndo("NUL");
  TDoc u;
  EXPECT_FALSE(u.F.Data().InsertTextFromFile(L"Z:\\no such folder\\none.txt", false, false, 0));
  EXPECT_EQ(u.F.Lmf(), u.Start);
}

TEST(InsertText, ManyBreaksLoneSurrogatesAndNuls) {
  TDoc t;
  std::wstring text(100000, L'\r');
  text += L"\xD800x\xDC00y";
  text += std::wstring(3, L'\0');
  t.Group([&] { t.F.Data().InsertTextW_(Utf16(text), false, false); });
  EXPECT_EQ(t.F.Data().GetItemCount(), 100001);
  t.F.Data().Undo();
  EXPECT_EQ(t.F.Lmf(), t.Start);
}

// The application's handler raises while a piece of the text goes in (before or after it is
// in the document), past the first: the failure passes on, what was placed is recorded and laid
// out, and undo gives the start's bytes back. Also where the pieces bring marker copies.
TEST(InsertText, AFailurePartWayRecordsAndLaysOutWhatWasPlaced) {
  const struct {
    const char* Name;
    TLMItemAction Action;
    bool List;
  } cases[] = {
      {"before the third piece goes in", lmiaInserting, false},
      {"after the third piece went in", lmiaInserted, false},
      {"before the third piece of a list goes in", lmiaInserting, true},
      {"after the third piece of a list went in", lmiaInserted, true},
  };
  for (const auto& c : cases) {
    TDoc t;
    TLMEditLMData& d = t.F.Data();
    if (c.List) {
      d.Clear();
      d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
      d.AddNL(L"XY", 0, -1);
      t.F.Format();
      d.SetCaretToItemPos(1, 2);
      d.SetCurTextStyleNo(0);
      d.SetCurParaStyleNo(0);
      t.Start = t.F.Lmf();
    }
    t.F.Editor->OnItemAction = [&](TObject*, TLMItemAction Action, TCustomLMItemInfo* Item,
                                   TLMRawByteString& Text, TCustomLMData*) {
      const TLMRawByteString& text = Action == lmiaInserting ? Text : Item->ItemText;
      if (Action == c.Action && text == "three") throw ELumetraError(L"refused");
    };
    d.BeginUndoSequence(lmutInsert, true);
    EXPECT_THROW(d.InsertTextW_(Utf16(L"one\rtwo\rthree\rfour"), false, false), ELumetraError)
        << c.Name;
    d.EndUndoSequence();
    t.F.Editor->OnItemAction = nullptr;
    const std::string text = t.Text();
    EXPECT_NE(text.find("Xone|"), std::string::npos) << c.Name << ": " << text;
    EXPECT_EQ(text.find("three") != std::string::npos, c.Action == lmiaInserted) << c.Name;
    EXPECT_EQ(text.find("four"), std::string::npos) << c.Name;
    t.CheckUndo(c.Name);
  }
}

// The application's text-edit handler raises at a join, after the pieces were recorded and
// before the layout was redone: the failure passes on, the layout is the whole document's, and
// the group undoes to the start's bytes.
TEST(InsertText, ATextEditHandlerRaisingAtAJoinLeavesAFreshLayout) {
  const struct {
    const char* Name;
    const char* OldText;
  } cases[] = {{"joining the text after", "Y"}, {"joining the text before", "X"}};
  for (const auto& c : cases) {
    TDoc t;
    TLMEditLMData& d = t.F.Data();
    t.F.Editor->OnItemTextEdit = [&](TCustomLumetraEdit*, const TLMRawByteString& Old,
                                     TCustomLMData*, int32_t, TLMTag&, int32_t&) {
      if (Old == c.OldText) throw ELumetraError(L"refused");
    };
    d.BeginUndoSequence(lmutInsert, true);
    EXPECT_THROW(d.InsertTextW_(Utf16(L"one\rtwo\rthree\rfour"), false, false), ELumetraError)
        << c.Name;
    d.EndUndoSequence();
    t.F.Editor->OnItemTextEdit = nullptr;
    EXPECT_NE(t.Text().find("one|two|three|four"), std::string::npos) << c.Name << ": " << t.Text();
    t.CheckUndo(c.Name);
  }
}

// A megabyte of random bytes in a single-byte, a double-byte and the UTF-8 code page: every
// byte value, broken lead bytes and invalid sequences, with separators wherever they fall.
TEST(InsertText, AMegabyteOfRandomBytesInEachCodePage) {
  std::mt19937 random(6901);
  TLMAnsiString bytes(1 << 20, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  for (const TLMCodePage cp : {TLMCodePage(1252), TLMCodePage(932), TLMCodePage(65001)}) {
    const std::string name = "code page " + std::to_string(cp);
    TDoc t;
    t.Group([&] { t.F.Data().InsertTextA_(bytes, false, false, cp); });
    ASSERT_GT(t.F.Data().GetItemCount(), 1000) << name;
    const std::string end = t.F.Lmf();
    t.CheckUndo(name);
    t.F.Data().Redo();
    EXPECT_EQ(t.F.Lmf(), end) << name;
  }
}

}  // namespace
}  // namespace lectara::edittest
