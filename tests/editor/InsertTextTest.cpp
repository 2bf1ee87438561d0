// Text inserted at the caret: how separators split it into paragraphs, line breaks, page
// breaks and tab items; byte-order marks, NULs and odd lengths; and one undo group that gives
// the start's bytes back.
#include <gtest/gtest.h>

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
  EXPECT_THROW(w.F.Data().InsertTextW_(TLMRawByteString("abc", 3), false, false), ELumetraError);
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

}  // namespace
}  // namespace lectara::edittest
