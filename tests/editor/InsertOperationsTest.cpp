// The editor's insertion operations: each puts its item at the caret in one undo group (undone
// it gives the start's bytes back), answers False with nothing changed where the item may not
// go, and frees what it took when it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "EditScript.h"
#include "document/LMItem.Bullet.h"
#include "document/LMItem.Picture.h"
#include "platform/ExtCtrls.h"
#include "platform/ImgList.h"
#include "platform/StdCtrls.h"
#include "styles/LMStyle.ParaStyles.h"

namespace lectara::edittest {
namespace {

// Items: 0 "abcdef" | 1 "ro" (read-only paragraph style 3).
struct TOpsDoc {
  TOpsDoc() : Images(8, 8) {
    F.ProtectStyles(TLMProtectOptions{});
    TLMEditLMData& d = F.Data();
    d.AddNL(L"abcdef", 0, 0);
    d.AddNL(L"ro", 0, 3);
    F.Format();
    Start = F.Lmf();
  }
  std::string Text() { return ItemsText(F.Data()); }
  void CaretAt(int32_t ItemNo, int32_t Offs) {
    F.Data().SetCaretToItemPos(ItemNo, Offs);
  }
  TEditFixture F;
  TCustomImageList Images;
  std::string Start;
};

// A graphic whose destruction is counted.
int LiveGraphics = 0;
class TCountedBitmap : public TBitmap {
 public:
  TCountedBitmap() : TBitmap(12, 10, TPixelFormat::pf24bit) { ++LiveGraphics; }
  ~TCountedBitmap() override { --LiveGraphics; }
};

using TInsertOp = std::function<bool(TOpsDoc&)>;

TEST(InsertOperations, EachPutsItsItemAtTheCaretInOneGroup) {
  const struct {
    const char* Name;
    TInsertOp Op;
    const char* Text;  // after inserting at "abc|def"
  } rows[] = {
      {"a break", [](TOpsDoc& t) { return t.F.Editor->InsertBreak(2, lmbsDotted, clNone); },
       "abc|<-1>|def|ro"},
      {"a bullet",
       [](TOpsDoc& t) { return t.F.Editor->InsertBullet(0, &t.Images); }, "abc/<-6>/def|ro"},
      {"a hotspot",
       [](TOpsDoc& t) { return t.F.Editor->InsertHotspot(0, 0, &t.Images); }, "abc/<-4>/def|ro"},
      {"a picture",
       [](TOpsDoc& t) {
         return t.F.Editor->InsertPicture("pic", SmallPicture(10, 8), lmvaBaseline);
       },
       "abc/<-3>/def|ro"},
      {"a hot picture",
       [](TOpsDoc& t) {
         return t.F.Editor->InsertHotPicture("hot", SmallPicture(10, 8), lmvaMiddle);
       },
       "abc/<-10>/def|ro"},
      {"a control",
       [](TOpsDoc& t) {
         auto* button = new TButton();
         button->SetBounds(0, 0, 40, 20);
         return t.F.Editor->InsertControl("button", button, lmvaMiddle);
       },
       "abc/<-5>/def|ro"},
      {"a tab", [](TOpsDoc& t) { return t.F.Editor->InsertTab(); }, "abc/T/def|ro"},
      {"a tagged string", [](TOpsDoc& t) { return t.F.Editor->InsertStringTag(L"XY", L"tag"); },
       "abc/XY/def|ro"},
      {"an 8-bit tagged string with a tab",
       [](TOpsDoc& t) {
         t.F.Style->SetSpacesInTab(2);
         return t.F.Editor->InsertStringATag("X\tY", L"tag");
       },
       "abc/X  Y/def|ro"},
      {"an item by name",
       [](TOpsDoc& t) {
         TLMEditLMData& d = t.F.Data();
         return t.F.Editor->InsertItem(L"QR", d.CreateTextItem(L"", 0, 1, false, false));
       },
       "abc/QR/def|ro"},
  };
  for (const auto& r : rows) {
    TOpsDoc t;
    t.CaretAt(0, 4);
    EXPECT_TRUE(r.Op(t)) << r.Name;
    EXPECT_EQ(t.Text(), r.Text) << r.Name;
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, r.Name);
  }
}

// A control whose destruction is counted.
int LiveControls = 0;
class TCountedButton : public TButton {
 public:
  TCountedButton() { ++LiveControls; }
  ~TCountedButton() override { --LiveControls; }
};

// A refused control stays the caller's as it came (not freed, its parent and visibility its
// own), so the caller may keep it, free it or insert it again once the editor agrees; the
// document it then goes into frees it.
TEST(InsertOperations, ARefusedControlStaysTheCallers) {
  const struct {
    const char* Name;
    std::function<void(TOpsDoc&)> Refuse;
    std::function<void(TOpsDoc&)> Agree;
  } refusals[] = {
      {"a read-only editor", [](TOpsDoc& t) { t.F.Editor->SetReadOnly(true); },
       [](TOpsDoc& t) { t.F.Editor->SetReadOnly(false); }},
      {"a read-only paragraph", [](TOpsDoc& t) { t.CaretAt(1, 2); },
       [](TOpsDoc& t) { t.CaretAt(0, 4); }},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.Name);
    {
      TOpsDoc t;
      t.CaretAt(0, 4);
      r.Refuse(t);
      TPanel owner;
      owner.SetParentWindow(t.F.Host.Handle());
      auto* button = new TCountedButton();
      button->SetParent(&owner);
      EXPECT_FALSE(t.F.Editor->InsertControl("button", button, lmvaMiddle));
      ASSERT_EQ(LiveControls, 1);
      EXPECT_EQ(button->GetParent(), &owner);
      EXPECT_TRUE(button->GetVisible());
      EXPECT_EQ(t.F.Lmf(), t.Start);
      EXPECT_EQ(t.F.Data().UndoList->Count(), 0);
      r.Agree(t);
      EXPECT_TRUE(t.F.Editor->InsertControl("button", button, lmvaMiddle));
      EXPECT_EQ(t.Text(), "abc/<-5>/def|ro");
      EXPECT_EQ(button->GetParent(), t.F.Editor.get());
      EXPECT_EQ(LiveControls, 1);
    }
    EXPECT_EQ(LiveControls, 0);
  }
}

TEST(InsertOperations, RefusalsAnswerFalseChangeNothingAndFreeWhatTheyTook) {
  const struct {
    const char* Name;
    std::function<void(TOpsDoc&)> Refuse;  // makes the editor (or the caret's place) refuse
  } refusals[] = {
      {"a read-only editor", [](TOpsDoc& t) { t.F.Editor->SetReadOnly(true); }},
      {"a read-only paragraph", [](TOpsDoc& t) { t.CaretAt(1, 2); }},
  };
  const struct {
    const char* Name;
    TInsertOp Op;
  } ops[] = {
      {"picture",
       [](TOpsDoc& t) { return t.F.Editor->InsertPicture("p", new TCountedBitmap(), lmvaBaseline); }},
      {"hot picture",
       [](TOpsDoc& t) {
         return t.F.Editor->InsertHotPicture("p", new TCountedBitmap(), lmvaBaseline);
       }},
      {"break", [](TOpsDoc& t) { return t.F.Editor->InsertBreak(1, lmbsLine, clNone); }},
      {"tab", [](TOpsDoc& t) { return t.F.Editor->InsertTab(); }},
      {"string", [](TOpsDoc& t) { return t.F.Editor->InsertStringATag("s", L""); }},
      {"item",
       [](TOpsDoc& t) {
         return t.F.Editor->InsertItemR("s", t.F.Data().CreateTextItem(L"", 0, 0, false, false));
       }},
  };
  for (const auto& r : refusals)
    for (const auto& op : ops) {
      TOpsDoc t;
      t.CaretAt(0, 4);
      r.Refuse(t);
      const int before = LiveGraphics;
      EXPECT_FALSE(op.Op(t)) << r.Name << ", " << op.Name;
      EXPECT_EQ(LiveGraphics, before) << r.Name << ", " << op.Name;
      EXPECT_EQ(t.F.Lmf(), t.Start) << r.Name << ", " << op.Name;
    }
  EXPECT_EQ(LiveGraphics, 0);
}

TEST(InsertOperations, TextFileInsertionsAnswerFalseWhenTheEditorRefuses) {
  wchar_t dir[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, dir);
  const std::wstring file = std::wstring(dir) + L"lectara-insert-ops.txt";
  {
    TFileStream out(file, fmCreate);
    out.Write("one\r\ntwo", 8);
  }
  TOpsDoc t;
  t.CaretAt(0, 4);
  t.F.Editor->SetReadOnly(true);
  EXPECT_FALSE(t.F.Editor->InsertTextFromFile(file, 0));
  EXPECT_FALSE(t.F.Editor->InsertOEMTextFromFile(file));
  EXPECT_FALSE(t.F.Editor->InsertTextFromFileW(file));
  EXPECT_FALSE(t.F.Editor->InsertTextFromFileUTF8(file));
  EXPECT_EQ(t.F.Lmf(), t.Start);
  t.F.Editor->SetReadOnly(false);
  EXPECT_TRUE(t.F.Editor->InsertTextFromFile(file, 0));
  EXPECT_EQ(t.Text(), "abcone|twodef|ro");
  ::DeleteFileW(file.c_str());
}

TEST(InsertOperations, APictureInATwipsSheetHasItsLengthsInTwips) {
  TOpsDoc t;
  t.F.Style->ConvertToTwips();
  t.F.Format();
  t.CaretAt(0, 4);
  ASSERT_TRUE(t.F.Editor->InsertPicture("p", SmallPicture(10, 8), lmvaBaseline));
  auto* item = dynamic_cast<TLMGraphicItemInfo*>(t.F.Data().GetItem(1));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Spacing, TLMStyle::GetAsDifferentUnits(nullptr, 1, lmstuTwips));
}

TEST(InsertOperations, TabAfterADeletedSelectionKeepsTheStyleBeforeIt) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"abcdef", 0, 0);
  d.AddNL(L"big", 1, -1);
  f.Format();
  d.SetSelectionBounds(0, 4, 1, 2);  // "def" and the "b" of the bold item
  const int32_t before = f.Editor->GetCurTextStyleNo();
  ASSERT_EQ(before, 1);
  ASSERT_TRUE(f.Editor->InsertTab());
  int32_t tab = -1;
  for (int32_t i = 0; i < d.GetItemCount(); ++i)
    if (d.GetItem(i)->StyleNo == -12) tab = i;
  ASSERT_GE(tab, 0);
  EXPECT_EQ(d.GetItem(tab)->GetAssociatedTextStyleNo(), before);
}

// An empty editor shows one empty paragraph; what is inserted there fills it.
TEST(InsertOperations, IntoAnEmptyDocumentTheFirstParagraphIsFilled) {
  const struct {
    const char* Name;
    TInsertOp Op;
    const char* Text;
  } rows[] = {
      {"text", [](TOpsDoc& t) { return t.F.Editor->InsertText(L"first", false); }, "first"},
      {"a tagged string",
       [](TOpsDoc& t) { return t.F.Editor->InsertStringTag(L"first", L"tag"); }, "first"},
      {"a tab", [](TOpsDoc& t) { return t.F.Editor->InsertTab(); }, "T"},
  };
  for (const auto& r : rows) {
    TOpsDoc t;
    t.F.Editor->Clear();
    t.F.Format();
    ASSERT_EQ(t.F.Data().GetItemCount(), 1) << r.Name;
    const std::string start = t.F.Lmf();
    t.F.Data().SetCaretToItemPos(0, 1);
    EXPECT_TRUE(r.Op(t)) << r.Name;
    EXPECT_EQ(t.Text(), r.Text) << r.Name;
    EXPECT_EQ(t.F.Data().GetCurItemNo(), 0) << r.Name;
    t.F.ExpectPartialEqualsFull(r.Name);
    t.F.ExpectOneGroupUndoneAndRedone(start, r.Name);
  }
}

// Unicode text asks for a Unicode style: a current style that is not one gives way to the
// sheet's default Unicode style (none: it stays, and the text is converted); 8-bit text into a
// Unicode style is converted to it, its tabs spaced out first. Tagged, so that the new item
// stays apart from the text around it.
TEST(InsertOperations, TextMeetsTheCurrentStylesKindOfCharacters) {
  const struct {
    const char* Name;
    int32_t CurrentStyle, DefUnicodeStyle;
    bool Wide;
    int32_t ItemStyle;
    bool UnicodeItem;
  } cases[] = {
      {"Unicode text, an 8-bit current style", 0, 2, true, 2, true},
      {"Unicode text, a Unicode current style", 2, 0, true, 2, true},
      {"Unicode text, no default Unicode style", 0, -1, true, 0, false},
      {"8-bit text with a tab into a Unicode style", 2, -1, false, 2, true},
  };
  for (const auto& c : cases) {
    TOpsDoc t;
    t.F.Style->SetSpacesInTab(2);
    t.F.Style->SetDefUnicodeStyle(c.DefUnicodeStyle);
    t.CaretAt(0, 4);
    t.F.Editor->SetCurTextStyleNo(c.CurrentStyle);
    ASSERT_TRUE(c.Wide ? t.F.Editor->InsertStringWTag(L"X\tY", L"t")
                       : t.F.Editor->InsertStringATag("X\tY", L"t"))
        << c.Name;
    TLMEditLMData& d = t.F.Data();
    ASSERT_EQ(d.GetItemCount(), 4) << c.Name;
    EXPECT_EQ(d.GetItem(1)->StyleNo, c.ItemStyle) << c.Name;
    EXPECT_EQ(d.GetItem(1)->ItemOptions.Contains(TLMItemOption::lmioUnicode), c.UnicodeItem)
        << c.Name;
    EXPECT_EQ(d.GetItemText(1), L"X  Y") << c.Name;
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
  }
}

}  // namespace
}  // namespace lectara::edittest
