// The item base class: paragraph options, base answers, clones, word painters and style
// renumbering.
#include <gtest/gtest.h>

#include <memory>

#include "common/HostileInput.h"
#include "document/LMItem.h"
#include "styles/LMStyle.h"

namespace lectara {

// A full-width kind, as a break is.
class TFullWidthTestItem : public TCustomLMItemInfo {
  LECTARA_ITEM_CLASS(TFullWidthTestItem)
 public:
  explicit TFullWidthTestItem(TPersistent* LMData) : TCustomLMItemInfo(LMData) {}
  // Only the full-width answer is changed; other properties go on to the base class, so the
  // setters meet an otherwise ordinary item.
  bool GetBoolValue(TLMItemBoolProperty Prop) const override {
    return Prop == lmbpFullWidth || TCustomLMItemInfo::GetBoolValue(Prop);
  }
};
LECTARA_DEFINE_ITEM_CLASS(TFullWidthTestItem, TCustomLMItemInfo)

// A kind that stores its associated text style, as a tab does.
class TAssociatedStyleTestItem : public TCustomLMItemInfo {
  LECTARA_ITEM_CLASS(TAssociatedStyleTestItem)
 public:
  explicit TAssociatedStyleTestItem(TPersistent* LMData) : TCustomLMItemInfo(LMData) {}
  int32_t GetAssociatedTextStyleNo() const override { return FAssociated; }
  void SetAssociatedTextStyleNo(int32_t Value) override { FAssociated = Value; }
  // -1 stands for no associated style, the same answer the base class gives.
  int32_t FAssociated = -1;
};
LECTARA_DEFINE_ITEM_CLASS(TAssociatedStyleTestItem, TCustomLMItemInfo)

namespace {

using O = TLMItemOption;

// Builds the option set straight from its bits. The tests use it to start from combinations that
// the setters would refuse to produce.
TLMItemOptions Opts(uint8_t bits) { return TLMItemOptions::FromBits(bits); }

// The masks follow the bit positions that Bits() answers. Bits 3 and 6 have no name here and
// appear in the tests as part of plain numbers such as 0x08 and 0x49.
constexpr uint8_t SameAsPrev = 1 << 0, PageBreak = 1 << 1, BR = 1 << 2, ClearLeft = 1 << 4,
                  ClearRight = 1 << 5;

TEST(LMItemTest, OptionSettersKeepSameAsPrevApartFromLineStarts) {
  using Setter = void (TCustomLMItemInfo::*)(bool);
  // The setters are named as typed member pointers, which lets the table below hold the setter as
  // data.
  const Setter SetSameAsPrev = &TCustomLMItemInfo::SetSameAsPrev;
  const Setter SetBR = &TCustomLMItemInfo::SetBR;
  const Setter SetPageBreakBefore = &TCustomLMItemInfo::SetPageBreakBefore;
  const Setter SetClearLeft = &TCustomLMItemInfo::SetClearLeft;
  const Setter SetClearRight = &TCustomLMItemInfo::SetClearRight;
  struct Row {
    const char* what;
    bool fullWidth;
    uint8_t before;
    Setter setter;
    bool value;
    uint8_t after;
  };
  // Each row gives the raw bits before, one setter call, and the bits after. SameAsPrev excludes
  // BR and page break, and setting one of those clears it. The clear bits can't be switched on
  // while SameAsPrev is set, yet they can always be switched off.
  const Row rows[] = {
      {"SameAsPrev clears BR and page break", false, BR | PageBreak, SetSameAsPrev, true,
       SameAsPrev},
      {"SameAsPrev keeps the clear bits (the raw field may hold them)", false, ClearLeft,
       SetSameAsPrev, true, SameAsPrev | ClearLeft},
      {"SameAsPrev False clears only itself", false, SameAsPrev | 0x08, SetSameAsPrev, false, 0x08},
      {"BR clears SameAsPrev", false, SameAsPrev, SetBR, true, BR},
      {"BR on a full-width item stays clear", true, 0, SetBR, true, 0},
      {"BR on a full-width item clears an old BR", true, BR, SetBR, true, 0},
      {"BR False", false, BR, SetBR, false, 0},
      {"page break clears SameAsPrev and BR", false, SameAsPrev | BR, SetPageBreakBefore, true,
       PageBreak},
      {"page break False", false, PageBreak | BR, SetPageBreakBefore, false, BR},
      {"ClearLeft under SameAsPrev changes nothing", false, SameAsPrev | BR | PageBreak,
       SetClearLeft, true, SameAsPrev | BR | PageBreak},
      {"ClearLeft", false, 0, SetClearLeft, true, ClearLeft},
      {"ClearLeft False under SameAsPrev still clears", false, SameAsPrev | ClearLeft, SetClearLeft,
       false, SameAsPrev},
      {"ClearRight under SameAsPrev changes nothing", false, SameAsPrev, SetClearRight, true,
       SameAsPrev},
      {"ClearRight", false, 0, SetClearRight, true, ClearRight},
  };
  for (const Row& r : rows) {
    // Both branches of the conditional must have the same type, hence the explicit pointer to the
    // base class in the first one.
    std::unique_ptr<TCustomLMItemInfo> item =
        r.fullWidth ? std::unique_ptr<TCustomLMItemInfo>(new TFullWidthTestItem(nullptr))
                    : std::make_unique<TCustomLMItemInfo>(nullptr);
    // Written to the field directly, since going through the setters would already apply the rules
    // under test.
    item->ItemOptions = Opts(r.before);
    ((*item).*r.setter)(r.value);
    EXPECT_EQ(item->ItemOptions.Bits(), r.after) << r.what;
  }
}

TEST(LMItemTest, SameAsPrevItemOptionsKeepsOnlyUnicodeAndGrouping) {
  EXPECT_EQ(SameAsPrevItemOptions(Opts(0x7F), false).Bits(), 0x7Fu);
  // 0x7F sets bits 0 to 6. Of these, 0x08 and 0x40 survive, and bit 0 is added: 0x49. With False
  // the options come back unchanged, and with no bits at all just bit 0 is set.
  EXPECT_EQ(SameAsPrevItemOptions(Opts(0x7F), true).Bits(), 0x49u);
  EXPECT_EQ(SameAsPrevItemOptions(Opts(0), true).Bits(), 0x01u);
}

TEST(LMItemTest, ParaStartAndBorderStartFollowTheLineBits) {
  TCustomLMItemInfo item(nullptr);
  // The argument asks whether a line break counts as a start as well. A new item has no bits set
  // and answers True to both forms.
  EXPECT_TRUE(item.ParaStart(false));
  EXPECT_TRUE(item.ParaStart(true));
  EXPECT_TRUE(item.CanBeBorderStart());
  item.SetBR(true);
  EXPECT_FALSE(item.ParaStart(false));  // a new line, not a new paragraph
  EXPECT_TRUE(item.ParaStart(true));
  EXPECT_FALSE(item.CanBeBorderStart());
  // The item still has its BR bit from above. Setting SameAsPrev clears it, which is why even the
  // wider question now answers False.
  item.SetSameAsPrev(true);
  EXPECT_FALSE(item.ParaStart(false));
  EXPECT_FALSE(item.ParaStart(true));
  EXPECT_FALSE(item.CanBeBorderStart());
}

TEST(LMItemTest, AssignParaPropertiesGoesThroughTheSetters) {
  TCustomLMItemInfo source(nullptr);
  source.ItemOptions = Opts(BR | PageBreak | ClearLeft);  // raw: not reachable by setters
  TFullWidthTestItem target(nullptr);
  target.ItemOptions = Opts(SameAsPrev | 0x08);
  target.AssignParaProperties(source);
  // BR refused by the full-width target; page break and ClearLeft taken; Unicode untouched.
  EXPECT_EQ(target.ItemOptions.Bits(), unsigned(PageBreak | ClearLeft | 0x08));
}

TEST(LMItemTest, BaseAnswers) {
  TCustomLMItemInfo item(nullptr);
  EXPECT_EQ(item.DrawItemNo, -1);
  EXPECT_EQ(item.GetAssociatedTextStyleNo(), -1);
  // The base class has nowhere to keep an associated style, so the call must pass without effect
  // and without an error.
  item.SetAssociatedTextStyleNo(4);
  EXPECT_EQ(item.GetAssociatedTextStyleNo(), -1);
  // The loop walks the enumeration by number from its first to its last name used here. A property
  // added after lmbpIsPrintField is not covered until the end of the loop moves along.
  for (int p = lmbpIgnorePara; p <= lmbpIsPrintField; ++p) {
    const bool expected = p == lmbpValid || p == lmbpRequiresLMFLines ||
                          p == lmbpSwitchToAssStyleNo || p == lmbpDocXInRun;
    EXPECT_EQ(item.GetBoolValue(static_cast<TLMItemBoolProperty>(p)), expected) << p;
  }
  for (int p = lmbpDisplayActiveState; p <= lmbpHasPrintingWidth; ++p) {
    const bool expected = p == lmbpPrintToBMP || p == lmbpPrintToBMPIfNoMetafiles;
    EXPECT_EQ(item.GetBoolValueEx(static_cast<TLMItemBoolPropertyEx>(p), nullptr), expected) << p;
  }
  // The screen has 96 dots per inch and the printer 600 across, so the minimum of 5 pixels becomes
  // 5 * 600 / 96 = 31.25, rounded to 31. The vertical 300 differs on purpose: using it by mistake
  // would give about 16.
  const TLMScreenAndDevice printer{96, 96, 600, 300, 0, 0};
  EXPECT_EQ(item.GetMinWidth(nullptr, nullptr, nullptr), 5);
  EXPECT_EQ(item.GetMinWidth(&printer, nullptr, nullptr), 31);  // 5 * 600 / 96, rounded
  EXPECT_EQ(item.GetSubDocColor(), 0x1FFFFFFF);
  EXPECT_EQ(item.GetSoftPageBreakDY(17), 17);
  // Both start at 5, a value the item never answers, so the 0 and 1 below prove that the call
  // wrote to them.
  int32_t hshift = 5, desc = 5;
  item.OnDocWidthChange(100, nullptr, false, nullptr, nullptr, nullptr, hshift, desc, false, false,
                        false);
  EXPECT_EQ(hshift, 0);
  EXPECT_EQ(desc, 1);
  EXPECT_EQ(item.GetExtraIntPropertyReformat(1), lmrfNormal);
  EXPECT_EQ(item.GetExtraStrPropertyReformat(1), lmrfNone);
  // The store is filled beforehand to show that it is emptied. With no nested document there is no
  // position to remember, and a caller must not go on with an old one.
  std::unique_ptr<TLMStoreSubLMData> store = std::make_unique<TLMStoreSubLMData>();
  EXPECT_EQ(item.GetSubLMData(store, lmdFirst), nullptr);
  EXPECT_EQ(store, nullptr);
  EXPECT_EQ(item.CreatePrintingDrawItem(nullptr, nullptr, nullptr), nullptr);
}

TEST(LMItemTest, ExtraPropertyNumbersOutsideTheEnumerationsAnswerFalse) {
  TCustomLMItemInfo item(nullptr);
  int32_t iv = 0;
  TLMUnicodeString sv;
  // -1 and 23 lie just outside the two ends of the integer properties, as -1 and 5 do for the text
  // ones. The numbers may come from outside, so a False answer is asked for instead of an error.
  for (int32_t p : {-1, 23, 1000}) {
    EXPECT_FALSE(item.SetExtraIntPropertyEx(p, 1));
    EXPECT_FALSE(item.GetExtraIntPropertyEx(p, iv));
  }
  for (int32_t p : {-1, 5}) {
    EXPECT_FALSE(item.SetExtraStrPropertyEx(p, L"x"));
    EXPECT_FALSE(item.GetExtraStrPropertyEx(p, sv));
  }
  EXPECT_TRUE(item.SetExtraStrPropertyEx(lmespHint, L"h"));
  EXPECT_TRUE(item.SetExtraStrPropertyEx(lmespTag, L"t"));
  // This is a known property number, but the base item has no such property. The answer is the
  // same as for an unknown number, while the hint and the tag are kept.
  EXPECT_FALSE(item.SetExtraStrPropertyEx(lmespAlt, L"a"));
  EXPECT_EQ(item.GetHint(), L"h");
  EXPECT_EQ(item.GetTag(), L"t");
  EXPECT_TRUE(item.GetExtraStrPropertyEx(lmespTag, sv));
  EXPECT_EQ(sv, L"t");
  EXPECT_FALSE(item.GetExtraIntPropertyEx(lmepVShift, iv));  // the base has none
}

TEST(LMItemTest, CloneCopiesPropertiesButNotTextOrCheckpointUnlessAsked) {
  // A derived class is used so that the clone has to be of the same class and not merely a base
  // item.
  TAssociatedStyleTestItem source(nullptr);
  source.StyleNo = -40;
  source.ParaNo = 3;
  source.ItemOptions = Opts(BR | 0x08);
  source.SetHint(L"hint");
  source.SetTag(L"tag");
  source.SetJumpID(7);
  source.ItemText = "name";
  // The checkpoint lives on the stack, which works because an item only points to its checkpoint
  // and doesn't delete it.
  TLMCPInfo cp;
  cp.Name = L"cp";
  cp.RaiseEvent = true;
  cp.Persistent = true;
  cp.Tag = L"cptag";
  cp.ItemNo = 12;
  source.SetCheckpoint(&cp);

  std::unique_ptr<TCustomLMItemInfo> clone = source.CreateClone(nullptr, false);
  ASSERT_NE(dynamic_cast<TAssociatedStyleTestItem*>(clone.get()), nullptr);
  EXPECT_EQ(clone->StyleNo, -40);
  EXPECT_EQ(clone->ParaNo, 3);
  EXPECT_EQ(clone->ItemOptions.Bits(), unsigned(BR | 0x08));
  EXPECT_EQ(clone->GetHint(), L"hint");
  EXPECT_EQ(clone->GetTag(), L"tag");
  // The jump number 7 isn't carried over, and neither is the text. The caller of a clone has to
  // supply both if it needs them.
  EXPECT_EQ(clone->GetJumpID(), 0);
  EXPECT_TRUE(clone->ItemText.empty());
  EXPECT_EQ(clone->GetCheckpoint(), nullptr);

  std::unique_ptr<TCustomLMItemInfo> withCp = source.CreateClone(nullptr, true);
  ASSERT_NE(withCp->GetCheckpoint(), nullptr);
  std::unique_ptr<TLMCPInfo> ownedCp(withCp->GetCheckpoint());  // the document's job, here the test's
  // The clone must get a checkpoint of its own, since one object can't belong to two items.
  EXPECT_NE(withCp->GetCheckpoint(), &cp);
  EXPECT_EQ(withCp->GetCheckpoint()->Name, L"cp");
  EXPECT_TRUE(withCp->GetCheckpoint()->RaiseEvent);
  EXPECT_TRUE(withCp->GetCheckpoint()->Persistent);
  EXPECT_EQ(withCp->GetCheckpoint()->Tag, L"cptag");
  // Next and ItemNo describe a place in the document and not the checkpoint itself. The copy has
  // no place yet, so 12 becomes -1 and the link is null.
  EXPECT_EQ(withCp->GetCheckpoint()->Next, nullptr);
  EXPECT_EQ(withCp->GetCheckpoint()->ItemNo, -1);
}

TEST(LMItemTest, TagAndHintStayApartThroughSettingAndClearing) {
  struct Step {
    const wchar_t* tag;   // nullptr: left alone
    const wchar_t* hint;  // nullptr: left alone
    const wchar_t* wantTag;
    const wchar_t* wantHint;
  };
  // The steps act on one item in turn, so each row starts from the result of the one before.
  // Together they set and clear either text while the other is empty and while it is filled, which
  // catches a clear that removes both.
  const Step steps[] = {
      {nullptr, nullptr, L"", L""},  {L"", L"", L"", L""},   {L"t", nullptr, L"t", L""},
      {nullptr, L"h", L"t", L"h"},   {L"", nullptr, L"", L"h"}, {L"t2", L"", L"t2", L""},
      {L"", nullptr, L"", L""},      {nullptr, L"h2", L"", L"h2"},
  };
  TLMTextItemInfo item(nullptr);
  int n = 0;
  for (const Step& s : steps) {
    if (s.tag) item.SetTag(s.tag);
    if (s.hint) item.SetHint(s.hint);
    EXPECT_EQ(item.GetTag(), s.wantTag) << "step " << n;
    EXPECT_EQ(item.GetHint(), s.wantHint) << "step " << n;
    ++n;
  }
}

// A document holds one item per run of text (hundreds of thousands in a large file): the item
// must not grow back to keeping its rarely used fields inline.
TEST(LMItemTest, TextItemStaysSmall) {
  // The limit holds for builds with 8-byte pointers; elsewhere the sizes differ and the test
  // checks nothing.
  if constexpr (sizeof(void*) == 8) {
    EXPECT_LE(sizeof(TLMTextItemInfo), 56u);
  }
}

// Text items come from a pool and keep their rare fields in a table by item: each item, and
// each item's rare part, still counts as a live allocation, so that a leak of either shows;
// items that go take their rare parts along, and the table keeps nothing once it is empty.
TEST(LMItemTest, PooledItemsAndTheirRarePartsCountAndGoWithTheItem) {
  // Every count below is taken relative to this value, because other live objects in the test
  // program are counted as well.
  const int64_t live = test::LiveAllocations;
  auto a = std::make_unique<TLMTextItemInfo>(nullptr);
  auto b = std::make_unique<TLMTextItemInfo>(nullptr);
  EXPECT_EQ(test::LiveAllocations - live, 2) << "a pooled item counts as one allocation";

  a->SetJumpID(4);
  // The long texts don't fit into the string object itself, so a rare part that is dropped without
  // its destructor would leave their blocks behind and show in the last count.
  b->SetTag(L"a tag long enough to need a block of its own");
  b->SetHint(L"a hint long enough to need a block of its own");
  TLMCPInfo cp;
  a->SetCheckpoint(&cp);
  EXPECT_EQ(a->GetJumpID(), 4);
  EXPECT_EQ(a->GetCheckpoint(), &cp);
  EXPECT_EQ(a->GetTag(), L"") << "one item's rare part is not another's";
  EXPECT_EQ(b->GetJumpID(), 0);
  EXPECT_EQ(b->GetCheckpoint(), nullptr);
  EXPECT_EQ(b->GetHint(), L"a hint long enough to need a block of its own");
  // Only a lower bound is checked here: how many blocks the strings and the table take depends on
  // the library.
  EXPECT_GT(test::LiveAllocations - live, 2);

  // Cleared field by field, the rare part goes when its last field is empty.
  a->SetJumpID(0);
  EXPECT_EQ(a->GetCheckpoint(), &cp) << "the checkpoint stays";
  // With the jump number already 0, the checkpoint is the last field in use, so this call lets the
  // rare part go. The next line reads a field of an item that no longer has one and must get the
  // default.
  a->SetCheckpoint(nullptr);
  EXPECT_EQ(a->GetJumpID(), 0);
  a.reset();
  // b goes with its rare part still set.
  b.reset();
  // Back to the starting count: both items, the rare part b still had, and the table itself are
  // gone.
  EXPECT_EQ(test::LiveAllocations, live);

  // A leaked item shows even when its slab holds other live items.
  auto keep = std::make_unique<TLMTextItemInfo>(nullptr);
  const int64_t withKeep = test::LiveAllocations;
  // The item is held by a plain pointer to stand for one that nobody deletes. It has to raise the
  // count by one while its neighbour is alive, although the pool may need no new memory for it. It
  // is deleted afterwards to leave the count even.
  auto* leaked = new TLMTextItemInfo(nullptr);
  EXPECT_EQ(test::LiveAllocations - withKeep, 1);
  delete leaked;
  keep.reset();
  EXPECT_EQ(test::LiveAllocations, live);
}

TEST(LMItemTest, AssignTakesStyleNoOnlyFromTheSameClass) {
  TCustomLMItemInfo base(nullptr);
  base.StyleNo = -30;
  base.ParaNo = 2;
  base.SetHint(L"h");
  base.SetTag(L"not copied");
  TAssociatedStyleTestItem other(nullptr);
  other.StyleNo = -40;
  other.Assign(&base);
  // A style number below 0 names the kind of item, so taking it from another class would make the
  // item claim to be something else. Paragraph and hint mean the same for both classes and are
  // copied.
  EXPECT_EQ(other.StyleNo, -40);
  EXPECT_EQ(other.ParaNo, 2);
  EXPECT_EQ(other.GetHint(), L"h");
  EXPECT_TRUE(other.GetTag().empty());
  TCustomLMItemInfo same(nullptr);
  // The cast picks the form of Assign that takes a TPersistent. It has to recognise the item
  // behind it and copy the style number, as both are of the same class.
  same.Assign(static_cast<const TPersistent*>(&base));  // through the platform's entry
  EXPECT_EQ(same.StyleNo, -30);
}

// ---- Word painters ----

struct Painter {
  // Positions count from 1, so start 3 with length 4 covers 3 to 6. Without the misspelling flag a
  // plain painter is made, which the spelling functions must pass over.
  int32_t start, length;
  bool misspelling;
};

// Replaces the item's painters with the given ones, in the given order. The old list goes first,
// so cases in one test don't mix.
void SetPainters(TCustomLMItemInfo& item, std::initializer_list<Painter> painters) {
  item.SetWordPaintList(nullptr);
  for (const Painter& p : painters) {
    if (p.misspelling) {
      item.AddMisspelling(p.start, p.length);
    } else {
      // AddMisspelling works on an item that has no list yet, but Add needs an existing one, so
      // the list is made here if a plain painter comes first.
      if (!item.GetWordPaintList()) item.SetWordPaintList(std::make_unique<TLMWordPainterList>());
      item.GetWordPaintList()->Add(new TLMWordPainter(p.start, p.length));
    }
  }
}

// Gives start and length of the painters in list order, or nothing when the item has no list. An
// item without a list and one with an empty list look the same here, so tests that care ask for
// the list itself.
std::vector<std::pair<int32_t, int32_t>> Ranges(const TCustomLMItemInfo& item) {
  std::vector<std::pair<int32_t, int32_t>> r;
  if (item.GetWordPaintList())
    for (int i = 0; i < item.GetWordPaintList()->Count(); ++i)
      r.emplace_back(item.GetWordPaintList()->GetPainter(i)->StartOffs,
                     item.GetWordPaintList()->GetPainter(i)->Length);
  return r;
}

TEST(LMItemTest, ClearWordPaintersKeepsWhatEndsBeforeThePosition) {
  TCustomLMItemInfo item(nullptr);
  // Both 0 and 1 mean the whole item: no painter can end before the first character. The painters
  // overlap and are of both kinds, and neither fact may save them.
  for (int32_t index : {0, 1}) {
    SetPainters(item, {{1, 4, true}, {3, 4, false}});
    item.ItemState.Include(TLMItemState::lmisSpellChecked);
    item.ClearWordPainters(index);
    EXPECT_EQ(item.GetWordPaintList(), nullptr) << index;
    EXPECT_FALSE(item.ItemState.Contains(TLMItemState::lmisSpellChecked));
  }
  SetPainters(item, {{1, 4, true}, {3, 4, true}});  // 1..4 and 3..6
  // The first mark ends at 4, before position 5, and stays. The second covers 3 to 6 and goes
  // entirely; it is not cut short.
  item.ClearWordPainters(5);
  EXPECT_EQ(Ranges(item), (std::vector<std::pair<int32_t, int32_t>>{{1, 4}}));
  SetPainters(item, {{3, 4, true}});
  item.ClearWordPainters(5);
  EXPECT_EQ(item.GetWordPaintList(), nullptr);  // emptied lists go
}

TEST(LMItemTest, ClearLiveSpellingResultKeepsOtherPainters) {
  TCustomLMItemInfo item(nullptr);
  // Here the kind decides and not the position: the plain painter stands between two misspellings
  // and must be the one left over.
  SetPainters(item, {{1, 2, true}, {5, 2, false}, {9, 1, true}});
  item.ClearLiveSpellingResult();
  EXPECT_EQ(Ranges(item), (std::vector<std::pair<int32_t, int32_t>>{{5, 2}}));
  SetPainters(item, {{1, 2, true}});
  item.ClearLiveSpellingResult();
  EXPECT_EQ(item.GetWordPaintList(), nullptr);
}

TEST(LMItemTest, MisspellingQueries) {
  TCustomLMItemInfo item(nullptr);
  int32_t offs = 0, len = 0;
  EXPECT_FALSE(item.IsMisspelled(1));
  EXPECT_FALSE(item.GetMisspelling(1, offs, len));
  // The two questions treat the end differently. For the word at 3 to 6, IsMisspelled stops at 6,
  // while GetMisspelling still finds it at 7, where the caret stands after the last letter.
  // Position 8 is too far for both.
  SetPainters(item, {{3, 4, true}, {10, 2, false}});  // word at 3..6
  EXPECT_FALSE(item.IsMisspelled(2));
  EXPECT_TRUE(item.IsMisspelled(3));
  EXPECT_TRUE(item.IsMisspelled(6));
  EXPECT_FALSE(item.IsMisspelled(7));
  EXPECT_FALSE(item.IsMisspelled(10));             // not a misspelling painter
  EXPECT_TRUE(item.GetMisspelling(7, offs, len));  // just after the word counts
  EXPECT_EQ(offs, 3);
  EXPECT_EQ(len, 4);
  EXPECT_FALSE(item.GetMisspelling(8, offs, len));
  EXPECT_FALSE(item.GetMisspelling(10, offs, len));
}

TEST(LMItemTest, ValidateMisspelledWordDeletesEveryMarkOfThatWord) {
  TCustomLMItemInfo item(nullptr);
  const TLMUnicodeString text = L"teh cat teh tehx";
  // "teh" stands at 1 and at 9. The mark at 13 covers "tehx", so a matching beginning isn't
  // enough, and the one at 5 is no misspelling. The first two go in a single call, and asking
  // again finds nothing.
  SetPainters(item, {{1, 3, true}, {9, 3, true}, {13, 4, true}, {5, 3, false}});
  EXPECT_TRUE(item.ValidateMisspelledWord(text, L"teh"));
  EXPECT_EQ(Ranges(item), (std::vector<std::pair<int32_t, int32_t>>{{13, 4}, {5, 3}}));
  EXPECT_FALSE(item.ValidateMisspelledWord(text, L"teh"));
  // A mark reaching beyond the text compares what lies inside it, and reads no further.
  SetPainters(item, {{15, 5, true}});
  // The mark covers 15 to 19, but the text ends at 16, so what is compared is "hx". The longer
  // word can't match, and the shorter one does.
  EXPECT_FALSE(item.ValidateMisspelledWord(text, L"hxab"));
  EXPECT_TRUE(item.ValidateMisspelledWord(text, L"hx"));
}

TEST(LMItemTest, DeletingTextMovesOrDropsPainters) {
  TCustomLMItemInfo item(nullptr);
  EXPECT_FALSE(item.AdjustWordPaintersOnDelete(1, 1));
  SetPainters(item, {{1, 2, true}, {10, 3, true}});
  // Two characters go from position 5, ahead of the second word: its start moves from 10 to 8 and
  // its length stays. The answer is False as no mark was lost.
  EXPECT_FALSE(item.AdjustWordPaintersOnDelete(5, 2));  // between the words: the second moves
  EXPECT_EQ(Ranges(item), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {8, 3}}));
  // The second word now covers 8 to 10, so this deletion hits it. Its mark is dropped instead of
  // shortened, since the changed word has to be checked again.
  EXPECT_TRUE(item.AdjustWordPaintersOnDelete(8, 1));  // inside the second word
  EXPECT_EQ(Ranges(item), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
  EXPECT_TRUE(item.AdjustWordPaintersOnDelete(1, 1));
  EXPECT_EQ(item.GetWordPaintList(), nullptr);
}

// ---- Style remapping and renumbering ----

TEST(LMItemTest, ChangeTextStylesRemapsTextAndAssociatedStyles) {
  // The two lists are read in different ways. The map is indexed by the item's present style,
  // while newIndices is read at the running index.
  TLMIntegerList map(0, 0), newIndices(0, 0), old(0, 0);
  for (int32_t v : {10, 11, 12, 13}) map.Add(v);
  for (int32_t v : {20, 21, 22}) newIndices.Add(v);

  TCustomLMItemInfo text(nullptr);
  text.StyleNo = 2;
  int32_t index = 0;
  // Style 2 becomes map[2] = 12, the old 2 is added to the record, and the index moves from 0 to
  // 1.
  text.ChangeTextStyles(&map, nullptr, &old, index);
  EXPECT_EQ(text.StyleNo, 12);
  EXPECT_EQ(index, 1);
  // Without a map the new number comes from newIndices at the index, so newIndices[1] = 21. The
  // old 12 is recorded, which makes the record usable for going back step by step.
  text.ChangeTextStyles(nullptr, &newIndices, &old, index);
  EXPECT_EQ(text.StyleNo, 21);
  EXPECT_EQ(index, 2);
  ASSERT_EQ(old.Count(), 2);
  EXPECT_EQ(old[0], 2);
  EXPECT_EQ(old[1], 12);

  TCustomLMItemInfo deflt(nullptr);
  deflt.StyleNo = LMDefaultParaTextStyle;
  // An item that follows its paragraph's default has no number to translate. It must not use up an
  // index or a record either, or the items after it would read the wrong entries.
  deflt.ChangeTextStyles(&map, nullptr, &old, index);
  EXPECT_EQ(deflt.StyleNo, LMDefaultParaTextStyle);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(old.Count(), 2);

  TAssociatedStyleTestItem tab(nullptr);
  tab.StyleNo = -12;
  tab.ChangeTextStyles(&map, nullptr, nullptr, index);  // associated -1: left alone
  EXPECT_EQ(tab.FAssociated, -1);
  EXPECT_EQ(index, 2);
  tab.FAssociated = 3;
  // The item's own style of -12 is its kind and stays. The associated style 3 becomes map[3] = 13,
  // and just this change moves the index.
  tab.ChangeTextStyles(&map, nullptr, nullptr, index);
  EXPECT_EQ(tab.FAssociated, 13);
  EXPECT_EQ(tab.StyleNo, -12);
  EXPECT_EQ(index, 3);

  // A number outside the caller's list raises the list error; the item keeps its style.
  text.StyleNo = 9;
  // The map has four entries, so 9 lies outside. The lookup has to fail before the item is written
  // to, as the unchanged 9 shows.
  EXPECT_THROW(text.ChangeTextStyles(&map, nullptr, nullptr, index), EListError);
  EXPECT_EQ(text.StyleNo, 9);
}

TEST(LMItemTest, ChangeParagraphStylesSkipsUnsetParagraphs) {
  TLMIntegerList map(0, 0);
  for (int32_t v : {5, 6}) map.Add(v);
  TCustomLMItemInfo item(nullptr);
  int32_t index = 0;
  // -1 means that no paragraph has been given yet; looking it up would fail, so the item is
  // skipped and the index stays.
  item.ParaNo = -1;
  item.ChangeParagraphStyles(&map, nullptr, nullptr, index);
  EXPECT_EQ(item.ParaNo, -1);
  EXPECT_EQ(index, 0);
  item.ParaNo = 1;
  item.ChangeParagraphStyles(&map, nullptr, nullptr, index);
  EXPECT_EQ(item.ParaNo, 6);
  EXPECT_EQ(index, 1);
  // The item now has paragraph 6, while the map has two entries. Applying the same map a second
  // time therefore raises the error.
  EXPECT_THROW(item.ChangeParagraphStyles(&map, nullptr, nullptr, index), EListError);
}

// Copies the list into a vector, so that one comparison covers both length and contents and a
// failure prints the whole list.
std::vector<int32_t> Entries(const TLMIntegerList& list) {
  std::vector<int32_t> r;
  for (int i = 0; i < list.Count(); ++i) r.push_back(list[i]);
  return r;
}

TEST(LMItemTest, ConvertFlagsToShiftsWithNothingToDeleteChangesNothing) {
  TLMStyle style(nullptr);
  const int texts = style.GetTextStyles().Count();
  const int paras = style.GetParaStyles().Count();
  TLMDeleteUnusedStylesData data(true, true, true);
  data.Init(style);
  data.FUsedTextStyles->Fill(1);
  data.FUsedParaStyles->Fill(1);
  data.ConvertFlagsToShifts(style);
  // With every style in use, the flags are already valid shifts. The new number is the old one
  // minus the entry plus 1, so an entry of 1 keeps it.
  EXPECT_EQ(Entries(*data.FUsedTextStyles), std::vector<int32_t>(texts, 1));
  EXPECT_EQ(Entries(*data.FUsedParaStyles), std::vector<int32_t>(paras, 1));
  EXPECT_EQ(style.GetTextStyles().Count(), texts);
  EXPECT_EQ(style.GetParaStyles().Count(), paras);
  TCustomLMItemInfo item(nullptr);
  item.ParaNo = paras - 1;
  item.UpdateStyles(data);
  EXPECT_EQ(item.ParaNo, paras - 1);
}

TEST(LMItemTest, DeletingUnusedStylesShiftsItemsAndReferences) {
  TLMStyle style(nullptr);
  TFontInfos& texts = style.GetTextStyles();
  TParaInfos& paras = style.GetParaStyles();
  while (paras.Count() < 4) paras.Add();
  // The standard mark is taken off all paragraph and text styles, so that what stays is decided by
  // the use flags set below.
  for (int i = 0; i < paras.Count(); ++i) paras.Items(i)->SetStandard(false);
  for (int i = 0; i < texts.Count(); ++i) texts.Items(i)->SetStandard(false);
  // Paragraph style 3 refers to three others: its base 0, its next style 2 and the last text
  // style. Each reference has to follow when style 1 and the earlier text styles disappear.
  paras.Items(3)->SetBaseStyleNo(0);
  paras.Items(3)->SetNextParaNo(2);
  paras.Items(3)->SetDefStyleNo(texts.Count() - 1);
  const int textCount = texts.Count();

  TLMDeleteUnusedStylesData data(true, true, false);
  data.Init(style);
  TCustomLMItemInfo p0(nullptr), p3(nullptr);
  p0.ParaNo = 0;
  p3.ParaNo = 3;
  p0.MarkStylesInUse(data);
  p3.MarkStylesInUse(data);
  // What the document marks transitively: the references of style 3.
  data.FUsedParaStyles->Put(2, 1);
  data.FUsedTextStyles->Put(textCount - 1, 1);
  data.ConvertFlagsToShifts(style);
  data.ConvertFlagsToShifts(style);  // effective once
  // The flags were 1, 0, 1, 1. Each kept style now holds 1 plus the number of deleted styles
  // before it, and a deleted one stays 0. So style 2 becomes 2 - 2 + 1 = 1 and style 3 becomes 3 -
  // 2 + 1 = 2. Converting a second time would read these shifts as flags, hence the check that it
  // does nothing.
  EXPECT_EQ(Entries(*data.FUsedParaStyles), (std::vector<int32_t>{1, 0, 2, 2}));
  ASSERT_EQ(paras.Count(), 3);
  ASSERT_EQ(texts.Count(), 1);
  p3.UpdateStyles(data);
  EXPECT_EQ(p3.ParaNo, 2);
  // The former style 3 is now number 2. Its next style has moved from 2 to 1, its base was before
  // the gap and stays 0, and its default text style is 0, as just one text style is left.
  EXPECT_EQ(paras.Items(2)->GetNextParaNo(), 1);
  EXPECT_EQ(paras.Items(2)->GetBaseStyleNo(), 0);
  EXPECT_EQ(paras.Items(2)->GetDefStyleNo(), 0);
}

TEST(LMItemTest, ParagraphDefaultsFollowCleanedTextStylesEvenWhenParagraphsStay) {
  TLMStyle style(nullptr);
  TFontInfos& texts = style.GetTextStyles();
  for (int i = 0; i < texts.Count(); ++i) texts.Items(i)->SetStandard(false);
  const int last = texts.Count() - 1;
  style.GetParaStyles().Items(0)->SetDefStyleNo(last);
  // Text styles are cleaned and paragraph styles are not, so no paragraph changes its number. The
  // default text style kept inside a paragraph style must be renumbered all the same.
  TLMDeleteUnusedStylesData data(true, false, false);
  data.ConvertFlagsToShifts(style);  // before Init: nothing to convert, nothing happens
  // The early call must not mark the data as converted, or the real conversion after Init would be
  // skipped.
  EXPECT_FALSE(data.FConvertedToShifts);
  data.Init(style);
  data.FUsedTextStyles->Put(last, 1);
  data.ConvertFlagsToShifts(style);
  ASSERT_EQ(texts.Count(), 1);
  // The last text style is the one that stays and moves to 0. A reference left at its old number
  // would point past the end of the list.
  EXPECT_EQ(style.GetParaStyles().Items(0)->GetDefStyleNo(), 0);
}

}  // namespace
}  // namespace lectara
