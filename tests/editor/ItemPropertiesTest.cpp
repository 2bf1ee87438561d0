// One item's properties changed through the editor: every setter against every kind of item,
// checked item numbers and text, the change gate, pictures the caller hands over, the bullet's
// image list, and the layout each kind of extra property asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "EditScript.h"
#include "document/LMItem.Bullet.h"
#include "document/LMItem.Picture.h"
#include "document/LMItemSides.h"
#include "foundation/LMStr.h"
#include "platform/ImgList.h"

namespace lectara::edittest {
namespace {

// A document with one item of every kind; Items names them by style number.
struct TKindsDoc {
  TKindsDoc() : Images(8, 8), Other(8, 8) {
    for (TCustomImageList* list : {&Images, &Other})
      for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TBitmap> image(SmallPicture(8, 8));
        list->Add(*image, nullptr);
      }
    TLMEditLMData& d = F.Data();
    d.AddNL(L"Alpha beta", 0, 0);
    d.AddBreakEx(2, lmbsLine, clNone);
    d.AddNL(L"gamma", 0, 0);
    d.AddBulletEx("bullet", 1, &Images, -1);
    d.AddHotspotEx("hotspot", 0, 2, &Images, -1);
    d.AddPictureExTag("pic", SmallPicture(24, 16), -1, lmvaBaseline, L"");
    d.AddHotPictureTag("hot", SmallPicture(20, 12), -1, lmvaMiddle, L"");
    auto* button = new TButton();
    button->SetCaption(L"OK");
    button->SetBounds(0, 0, 60, 24);
    d.AddControlEx("button", button, -1, lmvaMiddle);
    d.AddTab(0, -1);
    d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
    d.AddNL(L"listed", 0, -1);
    auto* table = new TLMTableItemInfo(2, 2, &d);
    table->GetCells(0, 0)->AddNL(L"a1", 0, 0);
    d.AddItem(L"", table);
    d.AddNLWTag(L"\u00e9nd", 2, 0, L"");
    F.Format();
    Start = F.Lmf();
  }
  // The first item of that style number.
  int32_t Item(int32_t StyleNo) {
    for (int32_t i = 0; i < F.Data().GetItemCount(); ++i)
      if (F.Data().GetItem(i)->StyleNo == StyleNo) return i;
    ADD_FAILURE() << "no item of style " << StyleNo;
    return 0;
  }
  TEditFixture F;
  TCustomImageList Images, Other;
  std::string Start;
};

constexpr int32_t Text = 0, Break = -1, Picture = -3, Hotspot = -4, Control = -5, Bullet = -6,
                  HotPicture = -10, Marker = -11, Tab = -12, Table = -60;
const int32_t AllKinds[] = {Text, Break, Picture, Hotspot, Control, Bullet, HotPicture, Marker,
                            Tab, Table};
const std::wstring KindError = L"Can't get or set this kind of information for this item";

using TSetter = std::function<void(TKindsDoc&, int32_t ItemNo)>;

struct TSetterRow {
  const char* Name;
  TSetter Set;
  std::set<int32_t> Kinds;  // the kinds it changes
  bool Raises;              // on the other kinds; else it does nothing there
  std::set<int32_t> Unsaved = {};  // kinds it changes in a way their LMF does not keep
};

const std::vector<TSetterRow>& Rows() {
  static const std::vector<TSetterRow> rows = {
      {"break info",
       [](TKindsDoc& t, int32_t i) { t.F.Editor->SetBreakInfoEd(i, 3, lmbsDotted, clRed, L"t1"); },
       {Break}, true},
      {"bullet info",
       [](TKindsDoc& t, int32_t i) { t.F.Editor->SetBulletInfoEd(i, "b2", 2, &t.Other, L"t2"); },
       {Bullet, Hotspot}, true},
      {"hotspot info",
       [](TKindsDoc& t, int32_t i) {
         t.F.Editor->SetHotspotInfoEd(i, "h2", 1, 0, &t.Other, L"t3");
       },
       {Hotspot}, true},
      {"picture info",
       [](TKindsDoc& t, int32_t i) {
         std::unique_ptr<TBitmap> picture(SmallPicture(30, 22));
         if (t.F.Editor->SetPictureInfoEd(i, "p2", picture.get(), lmvaAbsTop, L"t4"))
           picture.release();
       },
       {Picture, HotPicture}, true},
      {"control info",
       [](TKindsDoc& t, int32_t i) { t.F.Editor->SetControlInfoEd(i, "c2", lmvaAbsTop, L"t5"); },
       {Control}, true},
      {"text", [](TKindsDoc& t, int32_t i) { t.F.Editor->SetItemTextEdW(i, L"renamed"); },
       {Text, Picture, Hotspot, Control, Bullet, HotPicture, Table}, false, {Break, Marker, Tab}},
      {"tag", [](TKindsDoc& t, int32_t i) { t.F.Editor->SetItemTagEd(i, L"tagged"); },
       {Text, Break, Picture, Hotspot, Control, Bullet, HotPicture, Marker, Tab, Table}, false},
      {"vertical alignment",
       [](TKindsDoc& t, int32_t i) { t.F.Editor->SetItemVAlignEd(i, lmvaAbsBottom); },
       {Picture, Control, Bullet, HotPicture}, true, {Hotspot}},
      {"control size", [](TKindsDoc& t, int32_t i) { t.F.Editor->ResizeControl(i, 90, 31); },
       {Control}, true},
      {"extra integer",
       [](TKindsDoc& t, int32_t i) {
         t.F.Editor->SetItemExtraIntPropertyEd(i, lmepBorderWidth, 3, true);
       },
       {Picture, Hotspot, Control, Bullet, HotPicture}, false},
      {"extra string",
       [](TKindsDoc& t, int32_t i) {
         t.F.Editor->SetItemExtraStrPropertyEd(i, lmespHint, L"a hint", true);
       },
       {Text, Break, Picture, Hotspot, Control, Bullet, HotPicture, Marker, Table}, false, {Tab}},
  };
  return rows;
}

TEST(ItemProperties, EverySetterOnEveryKindIsOneUndoGroupOrChangesNothing) {
  for (const TSetterRow& row : Rows()) {
    for (const int32_t kind : AllKinds) {
      const std::string where = std::string(row.Name) + " on kind " + std::to_string(kind);
      SCOPED_TRACE(where);
      TKindsDoc t;
      const int32_t item = t.Item(kind);
      if (row.Kinds.count(kind) || row.Unsaved.count(kind)) {
        row.Set(t, item);
        if (row.Kinds.count(kind)) {
          EXPECT_TRUE(t.F.Lmf() != t.Start) << "nothing changed";
        }
        t.F.ExpectPartialEqualsFull(where);
        t.F.ExpectOneGroupUndoneAndRedone(t.Start, where);
        continue;
      }
      if (row.Raises) {
        try {
          row.Set(t, item);
          ADD_FAILURE() << "no error";
        } catch (const ELumetraError& e) {
          EXPECT_EQ(e.Message(), KindError);
        }
      } else {
        row.Set(t, item);
      }
      EXPECT_TRUE(t.F.Lmf() == t.Start) << "changed";
      EXPECT_EQ(t.F.Data().UndoList->Count(), 0);
    }
  }
}

TEST(ItemProperties, ItemNumbersOutsideTheDocumentRaiseAndChangeNothing) {
  TKindsDoc t;
  const int32_t count = t.F.Data().GetItemCount();
  const std::vector<std::pair<const char*, TSetter>> more = {
      {"raw text", [](TKindsDoc& d, int32_t i) { d.F.Editor->SetItemTextEdR(i, "x"); }},
      {"8-bit text", [](TKindsDoc& d, int32_t i) { d.F.Editor->SetItemTextEdA(i, "x"); }},
      {"checkpoint",
       [](TKindsDoc& d, int32_t i) { d.F.Editor->SetCheckpointInfoEd(i, L"", L"cp", false); }},
      {"checkpoint removal", [](TKindsDoc& d, int32_t i) { d.F.Editor->RemoveCheckpointEd(i); }},
      {"control placement", [](TKindsDoc& d, int32_t i) { d.F.Editor->AdjustControlPlacement(i); }},
  };
  std::vector<std::pair<const char*, TSetter>> all;
  for (const TSetterRow& row : Rows()) all.emplace_back(row.Name, row.Set);
  all.insert(all.end(), more.begin(), more.end());
  for (const auto& [name, set] : all)
    for (const int32_t itemNo : {-1, count, INT32_MIN, INT32_MAX}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(itemNo));
      try {
        set(t, itemNo);
        ADD_FAILURE() << "no error";
      } catch (const ELumetraError& e) {
        EXPECT_EQ(e.Message(), L"Item index is out of bounds");
      }
      EXPECT_TRUE(t.F.Lmf() == t.Start) << "changed";
      EXPECT_EQ(t.F.Data().UndoList->Count(), 0);
    }
}

TEST(ItemProperties, HalfAUtf16UnitIsRefused) {
  TKindsDoc t;
  const int32_t unicodeItem = t.F.Data().GetItemCount() - 1;
  ASSERT_TRUE(t.F.Data().GetItem(unicodeItem)->ItemOptions.Contains(TLMItemOption::lmioUnicode));
  try {
    t.F.Editor->SetItemTextEdR(unicodeItem, TLMRawByteString("abc", 3));
    ADD_FAILURE() << "no error";
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"Can't perform Unicode operation");
  }
  EXPECT_TRUE(t.F.Lmf() == t.Start) << "changed";
  EXPECT_EQ(t.F.Data().UndoList->Count(), 0);
  // Whole units go in.
  t.F.Editor->SetItemTextEdR(unicodeItem, TLMRawByteString("a\0b\0", 4));
  EXPECT_EQ(t.F.Data().GetItemText(unicodeItem), L"ab");
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "whole units");
}

// A control's size follows the control, whatever the editor allows the user: it alone is
// changed in a read-only editor, as one undo step.
TEST(ItemProperties, AReadOnlyEditorChangesNoItemButAControlsSize) {
  for (const TSetterRow& row : Rows()) {
    SCOPED_TRACE(row.Name);
    TKindsDoc t;
    t.F.Editor->SetReadOnly(true);
    row.Set(t, t.Item(*row.Kinds.begin()));
    if (std::string(row.Name) == "control size") {
      TLMAnsiString name;
      TControl* control = nullptr;
      TLMVAlign align = lmvaBaseline;
      TLMTag tag;
      t.F.Editor->GetControlInfo(t.Item(Control), name, control, align, tag);
      EXPECT_EQ(control->GetWidth(), 90);
      EXPECT_EQ(control->GetHeight(), 31);
      t.F.ExpectPartialEqualsFull("resized read-only");
      EXPECT_EQ(t.F.Data().UndoList->Count(), 1);
      t.F.Data().Undo();
      EXPECT_EQ(control->GetWidth(), 60);
      continue;
    }
    EXPECT_TRUE(t.F.Lmf() == t.Start) << "changed";
    EXPECT_EQ(t.F.Data().UndoList->Count(), 0);
  }
}

// The caret's tag and alignment ask the gate before anything else: refused, an item without
// an alignment raises nothing, and the gate is asked also for the tag the item has.
TEST(ItemProperties, TheCaretsTagAndAlignmentAskTheGateFirst) {
  TKindsDoc t;
  TCustomLumetraEdit& e = *t.F.Editor;
  int asked = 0;
  bool allow = false;
  e.OnChanging = [&](TObject*, bool& CanEdit) {
    ++asked;
    CanEdit = allow;
  };
  t.F.Data().SetCaretToItemPos(t.Item(Text), 2);
  EXPECT_NO_THROW(e.SetCurrentItemVAlign(lmvaAbsTop));
  EXPECT_EQ(asked, 1);
  e.SetCurrentTag(t.F.Data().GetItemTag(t.Item(Text)));
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(t.F.Lmf() == t.Start) << "changed";
  EXPECT_EQ(t.F.Data().UndoList->Count(), 0);
  // Allowed, an item without an alignment is the error it always was.
  allow = true;
  try {
    e.SetCurrentItemVAlign(lmvaAbsTop);
    ADD_FAILURE() << "no error";
  } catch (const ELumetraError& error) {
    EXPECT_EQ(error.Message(), KindError);
  }
  e.SetCurrentTag(L"new");
  EXPECT_EQ(t.F.Data().GetItemTag(t.Item(Text)), L"new");
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "tag");
}

TEST(ItemProperties, ARefusedPictureStaysTheCallers) {
  // Refused by the gate: False, and the caller frees its picture.
  {
    TKindsDoc t;
    t.F.Editor->SetReadOnly(true);
    std::unique_ptr<TBitmap> picture(SmallPicture(30, 22));
    EXPECT_FALSE(t.F.Editor->SetPictureInfoEd(t.Item(Picture), "p", picture.get(), lmvaAbsTop, L""));
    EXPECT_TRUE(t.F.Lmf() == t.Start) << "changed";
  }
  // The wrong kind of item: the error, and the caller frees its picture.
  {
    TKindsDoc t;
    std::unique_ptr<TBitmap> picture(SmallPicture(30, 22));
    EXPECT_THROW(t.F.Editor->SetPictureInfoEd(t.Item(Text), "p", picture.get(), lmvaAbsTop, L""),
                 ELumetraError);
    EXPECT_TRUE(t.F.Lmf() == t.Start) << "changed";
  }
}

TEST(ItemProperties, TheItemsOwnPictureWithANewAlignmentIsCopiedFirst) {
  TKindsDoc t;
  const int32_t item = t.Item(Picture);
  t.F.Data().SetCaretToItemPos(item, 1);
  TLMAnsiString name;
  TGraphic* own = nullptr;
  TLMVAlign align = lmvaBaseline;
  TLMTag tag;
  t.F.Editor->GetCurrentPictureInfo(name, own, align, tag);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(t.F.Editor->SetCurrentPictureInfo(name, own, lmvaAbsMiddle, L"same picture"));
  auto* picture = static_cast<TLMGraphicItemInfo*>(t.F.Data().GetItem(item));
  EXPECT_NE(picture->Image, own);
  EXPECT_EQ(picture->Image->GetWidth(), 24);
  EXPECT_EQ(picture->VAlign, lmvaAbsMiddle);
  t.F.ExpectPartialEqualsFull("own picture");
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "own picture");
}

TEST(ItemProperties, ABulletKeepsItsImageList) {
  TKindsDoc t;
  const int32_t item = t.Item(Bullet);
  t.F.Data().SetCaretToItemPos(item, 1);
  t.F.Editor->SetCurrentBulletInfo("renamed", 2, &t.Other, L"new tag");
  TLMAnsiString name;
  int32_t index = -1;
  TCustomImageList* list = nullptr;
  TLMTag tag;
  t.F.Editor->GetCurrentBulletInfo(name, index, list, tag);
  EXPECT_EQ(list, &t.Images);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(name, "renamed");
  EXPECT_EQ(tag, L"new tag");
  EXPECT_EQ(static_cast<TLMBulletItemInfo*>(t.F.Data().GetItem(item))->VAlign, lmvaBaseline);
  // An index its list lacks is not taken (a file holding it would not read back).
  for (const int32_t outside : {3, -1, INT32_MAX}) {
    t.F.Editor->SetCurrentBulletInfo("renamed", outside, &t.Other, L"new tag");
    t.F.Editor->GetCurrentBulletInfo(name, index, list, tag);
    EXPECT_EQ(index, 2);
  }
  // A hotspot changed as a bullet stays a hotspot, its hot image kept.
  t.F.Editor->SetBulletInfoEd(t.Item(Hotspot), "h", 1, nullptr, L"");
  TLMAnsiString hname;
  int32_t normal = -1, hot = -1;
  t.F.Editor->GetHotspotInfo(t.Item(Hotspot), hname, normal, hot, list, tag);
  EXPECT_EQ(normal, 1);
  EXPECT_EQ(hot, 2);
}

TEST(ItemProperties, ShorteningASelectedTextKeepsTheSelectionInside) {
  TEditFixture f;
  f.Data().AddNL(L"Alpha beta gamma", 0, 0);
  f.Format();
  f.Data().SetSelectionBounds(0, 2, 0, 15);
  f.Editor->SetItemTextEdW(0, L"Alpha");
  int32_t sNo = -1, sOffs = -1, eNo = -1, eOffs = -1;
  f.Editor->GetSelectionBounds(sNo, sOffs, eNo, eOffs, false);
  EXPECT_EQ(sNo, 0);
  EXPECT_EQ(eNo, 0);
  EXPECT_EQ(sOffs, 2);
  EXPECT_EQ(eOffs, 6);
  EXPECT_EQ(f.Editor->GetSelTextW(), L"lpha");
  EXPECT_EQ(f.Editor->GetCurItemNo(), 0);
  EXPECT_EQ(f.Editor->GetOffsetInCurItem(), 6);
  f.ExpectPartialEqualsFull("shortened");
  // A backwards selection stays backwards, the caret at its start.
  TEditFixture b;
  b.Data().AddNL(L"Alpha beta gamma", 0, 0);
  b.Format();
  b.Data().SetSelectionBounds(0, 15, 0, 2);
  b.Editor->SetItemTextEdW(0, L"Alpha");
  b.Editor->GetSelectionBounds(sNo, sOffs, eNo, eOffs, false);
  EXPECT_EQ(sOffs, 6);
  EXPECT_EQ(eOffs, 2);
  EXPECT_EQ(b.Editor->GetSelTextW(), L"lpha");
  EXPECT_EQ(b.Editor->GetOffsetInCurItem(), 2);
  b.ExpectPartialEqualsFull("shortened backwards");
}

TEST(ItemProperties, ControlInfoIsUndoneAsOneStep) {
  TKindsDoc t;
  const int32_t item = t.Item(Control);
  t.F.Editor->SetControlInfoEd(item, "renamed", lmvaAbsTop, L"tagged");
  EXPECT_EQ(t.F.Data().GetItemTextR(item), "renamed");
  EXPECT_EQ(t.F.Data().GetItemTag(item), L"tagged");
  EXPECT_EQ(t.F.Data().GetItemVAlign(item), lmvaAbsTop);
  t.F.ExpectPartialEqualsFull("control info");
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "control info");
}

TEST(ItemProperties, ExtraPropertiesGetTheLimitsOfAFile) {
  TEditFixture f;
  f.Data().AddNL(L"text", 0, 0);
  f.Data().AddPictureExTag("pic", SmallPicture(24, 16), -1, lmvaBaseline, L"");
  f.Format();
  const int32_t item = 1;
  TCustomLumetraEdit& e = *f.Editor;
  // The current value records nothing.
  int32_t border = -1;
  ASSERT_TRUE(e.GetItemExtraIntProperty(item, lmepBorderWidth, border));
  e.SetItemExtraIntPropertyEd(item, lmepBorderWidth, border, true);
  EXPECT_EQ(f.Data().UndoList->Count(), 0);
  // A property the item lacks: nothing, no error.
  e.SetItemExtraIntPropertyExEd(item, 4711, 1, true);
  e.SetItemExtraStrPropertyExEd(item, 4711, L"x", true);
  EXPECT_EQ(f.Data().UndoList->Count(), 0);
  // Sizes are held as when read from a file.
  const struct {
    TLMExtraItemProperty Prop;
    int32_t Value;
    int32_t Stored;
  } rows[] = {
      {lmepImageWidth, INT32_MAX, ClampItemSide(f.Style, INT32_MAX)},
      {lmepImageHeight, INT32_MAX, ClampItemSide(f.Style, INT32_MAX)},
      {lmepSpacing, -5, 0},
      {lmepBorderWidth, INT32_MIN, 0},
      {lmepOuterHSpacing, INT32_MAX, INT32_MAX},
      {lmepOuterVSpacing, -1, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.Prop));
    int32_t before = -1;
    ASSERT_TRUE(e.GetItemExtraIntProperty(item, row.Prop, before));
    const int32_t groups = f.Data().UndoList->Count();
    e.SetItemExtraIntPropertyEd(item, row.Prop, row.Value, true);
    int32_t stored = -1;
    ASSERT_TRUE(e.GetItemExtraIntProperty(item, row.Prop, stored));
    EXPECT_EQ(stored, row.Stored);
    EXPECT_EQ(f.Data().UndoList->Count(), groups + (before == stored ? 0 : 1));
    f.ExpectPartialEqualsFull("extreme value");
  }
  // A value held to what the item had changes nothing and records nothing.
  const int32_t groups = f.Data().UndoList->Count();
  e.SetItemExtraIntPropertyEd(item, lmepSpacing, -9, true);
  EXPECT_EQ(f.Data().UndoList->Count(), groups);
  // What was set saves to LMF that reads back the same.
  TMemoryStream saved;
  ASSERT_TRUE(e.SaveLMFToStream(saved, false));
  TEditFixture other;
  saved.SetPosition(0);
  ASSERT_TRUE(other.Editor->LoadLMFFromStream(saved));
  TMemoryStream again;
  ASSERT_TRUE(other.Editor->SaveLMFToStream(again, false));
  const std::string a(static_cast<const char*>(saved.Memory()), saved.GetSize());
  const std::string b(static_cast<const char*>(again.Memory()), again.GetSize());
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  EXPECT_TRUE(a == b) << "from byte " << at << ": " << testing::PrintToString(a.substr(at, 60))
                      << " read back as " << testing::PrintToString(b.substr(at, 60));
  // Undone, the picture is as it was.
  const std::string end = f.Lmf();
  while (f.Data().UndoList->Count() > 0) f.Data().Undo();
  f.ExpectPartialEqualsFull("undone");
  while (f.Data().RedoList->Count() > 0) f.Data().Redo();
  EXPECT_TRUE(f.Lmf() == end);
}

// Every integer property of every kind of item set to the extremes through the editor: the
// item holds what it takes as a file's reader would, so the document lays out as a full
// format does, paints, saves to LMF that reads back as the same document, and undoes.
TEST(ItemProperties, ExtremeExtraValuesReadBackAsTheySaved) {
  std::vector<int32_t> props;
  for (int32_t p = lmepVShift; p <= lmepVAlign; ++p) props.push_back(p);
  for (int32_t p : {200, 201, 202}) props.push_back(p);
  for (const int32_t prop : props)
    for (const int32_t value : {INT32_MIN, -1, 0, 7, INT32_MAX}) {
      const std::string where = std::to_string(prop) + "=" + std::to_string(value);
      SCOPED_TRACE(where);
      TKindsDoc t;
      TCustomLumetraEdit& e = *t.F.Editor;
      for (const int32_t kind : AllKinds) e.SetItemExtraIntPropertyExEd(t.Item(kind), prop, value, true);
      // Lengths at the integers' limit are kept as a file's reader keeps them: the positions
      // below them saturate, and laying out the edited paragraphs again still places every
      // line where laying out the whole document does.
      t.F.ExpectPartialEqualsFull(where);
      ::RedrawWindow(e.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      TMemoryStream saved;
      ASSERT_TRUE(e.SaveLMFToStream(saved, false));
      TKindsDoc other;
      other.F.Editor->OnLMFImageListNeeded = [&](TObject*, const TLMTag&, TCustomImageList*& List) {
        List = &other.Images;
      };
      saved.SetPosition(0);
      EXPECT_TRUE(other.F.Editor->LoadLMFFromStream(saved));
      // A picture or control read from a file is the item's own, whatever "shared" said.
      if (prop != lmepShared) {
        EXPECT_TRUE(other.F.Lmf() == t.F.Lmf()) << "read back otherwise";
      }
      while (t.F.Data().UndoList->Count() > 0) t.F.Data().Undo();
      EXPECT_TRUE(t.F.Lmf() == t.Start) << "undone otherwise";
      t.F.ExpectPartialEqualsFull("undone " + where);
    }
}

TEST(ItemProperties, AControlsSizeIsHeldToWhatAWindowMayBe) {
  TKindsDoc t;
  const int32_t item = t.Item(Control);
  TLMAnsiString name;
  TControl* control = nullptr;
  TLMVAlign align = lmvaBaseline;
  TLMTag tag;
  for (const auto& [w, h] : {std::pair{INT32_MAX, INT32_MAX}, {-5, 0}, {0, -1}, {70, 30}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    t.F.Editor->ResizeControl(item, w, h);
    t.F.Editor->GetControlInfo(item, name, control, align, tag);
    EXPECT_EQ(control->GetWidth(), std::clamp(w, 0, 32767));
    EXPECT_EQ(control->GetHeight(), std::clamp(h, 0, 32767));
    t.F.ExpectPartialEqualsFull("resized");
  }
  while (t.F.Data().UndoList->Count() > 0) t.F.Data().Undo();
  EXPECT_TRUE(t.F.Lmf() == t.Start) << "changed";
}

TEST(ItemProperties, FloatPropertiesThatAreNoNumberAreRefused) {
  TKindsDoc t;
  const double before = t.F.Editor->GetFloatProperty(lmfpDPLeftMargin);
  for (const double value : {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
    t.F.Editor->SetFloatPropertyEd(lmfpDPLeftMargin, value, true);
    EXPECT_EQ(t.F.Editor->GetFloatProperty(lmfpDPLeftMargin), before);
    EXPECT_EQ(t.F.Data().UndoList->Count(), 0);
  }
  t.F.Editor->SetFloatPropertyEd(lmfpDPLeftMargin, 2.5, true);
  EXPECT_EQ(t.F.Data().UndoList->Count(), 1);
}

// A picture whose extra integer properties ask for the layout Kind says.
class TKindPicture : public TLMGraphicItemInfo {
 public:
  TKindPicture(TPersistent* LMData, TLMReformatType AKind)
      : TLMGraphicItemInfo(LMData, std::unique_ptr<TGraphic>(SmallPicture(20, 20)), lmvaBaseline),
        Kind(AKind) {}
  TLMReformatType GetExtraIntPropertyReformat(int32_t) override { return Kind; }
  TLMReformatType Kind;
};

TEST(ItemProperties, TheItemSaysWhatLayoutAPropertyChangeNeeds) {
  const struct {
    TLMReformatType Kind;
    bool ItsParagraph, Everything;
  } rows[] = {{lmrfNone, false, false}, {lmrfNormal, true, false}, {lmrfFull, true, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Kind);
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    d.AddNL(L"first paragraph", 0, 0);
    d.AddNL(L"second", 0, 0);
    d.AddItem(L"pic", new TKindPicture(&d, row.Kind));
    f.Format();
    // A mark in the first paragraph's layout that only laying it out again takes away.
    d.DrawItems->Get(0)->Height += 1000;
    f.Editor->SetItemExtraIntPropertyEd(2, lmepImageWidth, 60, true);
    const int32_t width = d.DrawItems->Get(d.GetItem(2)->DrawItemNo)->Width;
    EXPECT_EQ(width >= 60, row.ItsParagraph) << width;
    EXPECT_EQ(d.DrawItems->Get(0)->Height < 1000, row.Everything);
    EXPECT_EQ(f.Data().UndoList->Count(), 1);
  }
  // Without AutoReformat the change is recorded and nothing is laid out.
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"text", 0, 0);
  d.AddItem(L"pic", new TKindPicture(&d, lmrfNormal));
  f.Format();
  const int32_t before = d.DrawItems->Get(d.GetItem(1)->DrawItemNo)->Width;
  f.Editor->SetItemExtraIntPropertyEd(1, lmepImageWidth, 60, false);
  EXPECT_EQ(d.DrawItems->Get(d.GetItem(1)->DrawItemNo)->Width, before);
  EXPECT_EQ(f.Data().UndoList->Count(), 1);
}

// Hidden items have no place in the layout: showing one again lays it out, in a paragraph of
// its own, after text and alone in the document (the item's own paragraph alone would not, as
// the item has no lines to start from), and hiding it takes its place away.
TEST(ItemProperties, ShowingAHiddenItemLaysItOut) {
  for (const bool alone : {false, true}) {
    for (const bool inText : {false, true}) {
      SCOPED_TRACE(std::string(alone ? "alone" : "after text") + (inText ? ", in text" : ""));
      TEditFixture f;
      TLMEditLMData& d = f.Data();
      if (!alone) d.AddNL(L"first line", 0, 0);
      const int32_t item = d.GetItemCount();
      d.AddPictureExTag("pic", SmallPicture(24, 40), 0, lmvaBaseline, L"");
      if (inText) d.AddNL(L" text", 0, -1);
      static_cast<TLMNonTextItemInfo*>(d.GetItem(item))->Hidden = true;
      f.Format();
      ASSERT_LT(d.GetItem(item)->DrawItemNo, 0);
      const int32_t hiddenHeight = d.DocumentHeight;
      f.Editor->SetItemExtraIntPropertyEd(item, lmepHidden, 0, true);
      ASSERT_GE(d.GetItem(item)->DrawItemNo, 0);
      EXPECT_EQ(d.DrawItems->Get(d.GetItem(item)->DrawItemNo)->ItemNo, item);
      EXPECT_GT(d.DocumentHeight, hiddenHeight);
      f.Editor->SetItemExtraIntPropertyEd(item, lmepHidden, 1, true);
      EXPECT_EQ(d.DocumentHeight, hiddenHeight);
    }
  }
}

// Counts the layout passes of its document: whole ones and those of a few paragraphs.
class TCountingData : public TLMEditLMData {
 public:
  using TLMEditLMData::TLMEditLMData;
  void StartPartialFormatting() override {
    ++Partial;
    TLMEditLMData::StartPartialFormatting();
  }
  void BeforeFormatting() override {
    ++Passes;
    TLMEditLMData::BeforeFormatting();
  }
  int Passes = 0, Partial = 0;
};

class TCountingEdit : public TCustomLumetraEdit {
 public:
  TCountingEdit()
      : TCustomLumetraEdit(nullptr, [](TCustomLumetra* v) { return new TCountingData(v); }) {}
  ~TCountingEdit() override { Destroying(); }
  TCountingData& Data() { return static_cast<TCountingData&>(EditData()); }
};

TEST(ItemProperties, EachReformatKindLaysOutWhatItSays) {
  const struct {
    TLMReformatType Kind;
    bool AutoReformat;
    int Whole, Partial;  // layout passes the change made
  } rows[] = {{lmrfNone, true, 0, 0},   {lmrfNormal, true, 0, 1}, {lmrfFull, true, 1, 0},
              {lmrfNone, false, 0, 0},  {lmrfNormal, false, 0, 0}, {lmrfFull, false, 0, 0},
              {lmrfMGARepaint, true, 0, 0}, {lmrfMGAReformat, true, 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.Kind) + (row.AutoReformat ? " auto" : " by hand"));
    THostWindow host(300, 400);
    TCountingEdit editor;
    auto* style = new TLMStyle(&editor);
    PrepareSheet(*style);
    editor.SetStyle(style);
    editor.SetParentWindow(host.Handle());
    editor.SetBounds(0, 0, 300, 400);
    editor.GetHandle();
    editor.Clear();
    TCountingData& d = editor.Data();
    d.AddNL(L"first paragraph", 0, 0);
    d.AddItem(L"pic", new TKindPicture(&d, row.Kind));
    editor.Format();
    int changes = 0;
    editor.OnChange = [&](TObject*) { ++changes; };
    d.Passes = d.Partial = 0;
    editor.SetItemExtraIntPropertyEd(1, lmepImageWidth, 60, row.AutoReformat);
    EXPECT_EQ(d.Passes - d.Partial, row.Whole);
    EXPECT_EQ(d.Partial, row.Partial);
    EXPECT_EQ(changes, row.AutoReformat ? 1 : 0);
    EXPECT_EQ(d.UndoList->Count(), 1);
    int32_t width = 0;
    ASSERT_TRUE(editor.GetItemExtraIntProperty(1, lmepImageWidth, width));
    EXPECT_EQ(width, 60);
  }
}

}  // namespace
}  // namespace lectara::edittest
