// Services of a document: the thumbnail cache, moving and copying the items of other
// documents, shared item lists, delimiters, locales, the print-field list, and the non-text
// item base they rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestGridItem.h"
#include "common/RecordingPageLayoutHook.h"
#include "document/CLMDataTestHelpers.h"
#include "platform/Classes.h"

namespace lectara {
namespace {

using test::AppendField;
using test::AppendGrid;
using test::TTreeTestRoot;

// ---- Thumbnail cache ----

class TThumbnailItem : public TLMNonTextItemInfo {
 public:
  // The item belongs to no document; the tests hand it to a cache directly or add it to a document
  // themselves.
  TThumbnailItem() : TLMNonTextItemInfo(nullptr) { StyleNo = -3; }
  bool HasThumbnail() override { return true; }
  // Counts how often the item is told to drop its thumbnail, which is how the tests see that an
  // entry was pushed out.
  void FreeThumbnail() override { ++Freed; }
  int Freed = 0;
};

class TBackgroundData : public TCustomLMData {
 public:
  // A document can be a cache entry too, for its background, and is told through this method
  // instead of FreeThumbnail.
  void FreeBackgroundThumbnail() override { ++Freed; }
  int Freed = 0;
};

TEST(ThumbnailCacheTest, AFullCacheDropsTheLeastRecentlyUsedEntry) {
  TLMThumbnailCache cache;
  EXPECT_EQ(cache.MaxCount, 20);
  std::vector<std::unique_ptr<TThumbnailItem>> items;
  for (int i = 0; i < 21; ++i) items.push_back(std::make_unique<TThumbnailItem>());
  TBackgroundData document;
  cache.AddThumbnail(&document);
  // The document and items 0 to 18 fill the 20 places. Item 19 never enters the cache, and item 20
  // is kept for the step that overflows it.
  for (int i = 0; i < 19; ++i) cache.AddThumbnail(items[static_cast<size_t>(i)].get());
  ASSERT_EQ(cache.Count(), 20);
  cache.AddThumbnail(&document);  // used again: now the most recent
  // The document would have been the oldest entry, but its second use moved it to the end without
  // adding another. Item 0 is now the oldest, so it gives up its place and is told so once.
  cache.AddThumbnail(items[20].get());
  EXPECT_EQ(cache.Count(), 20);
  EXPECT_EQ(items[0]->Freed, 1);
  EXPECT_EQ(document.Freed, 0);
  EXPECT_LT(cache.IndexOf(items[0].get()), 0);
  EXPECT_EQ(cache.Last(), items[20].get());
  for (int i = 1; i < 21; ++i) EXPECT_EQ(items[static_cast<size_t>(i)]->Freed, 0) << i;

  cache.RemoveThumbnail(&document);  // forgotten without being told
  EXPECT_EQ(cache.Count(), 19);
  EXPECT_EQ(document.Freed, 0);
}

TEST(ThumbnailCacheTest, ZeroKeepsNothingAndNegativeIsOff) {
  TThumbnailItem item;
  for (int32_t maxCount : {0, -1}) {
    TLMThumbnailCache cache;
    cache.MaxCount = maxCount;
    cache.AddThumbnail(&item);
    EXPECT_EQ(cache.Count(), 0) << maxCount;
  }
  // An item that was not taken in is not told to free anything either.
  EXPECT_EQ(item.Freed, 0);
}

TEST(ThumbnailCacheTest, SubDocumentsShareTheRootsCache) {
  TTreeTestRoot root;
  // Each test that builds a grid registers the class first, so the tests do not depend on the
  // order they run in.
  test::TTestGridItem::Register();
  test::TTestCellData& cell = *AppendGrid(root, 1).Cells[0];
  ASSERT_NE(root.GetThumbnailCache(), nullptr);
  EXPECT_EQ(cell.GetThumbnailCache(), root.GetThumbnailCache());
  // Asking twice gives the same object: the cache is made once and then kept.
  EXPECT_EQ(root.GetThumbnailCache(), root.GetThumbnailCache());
}

TEST(ThumbnailCacheTest, AFreedPictureLeavesTheCache) {
  TTreeTestRoot root;
  auto* picture = new TThumbnailItem;
  // From here on the document owns the picture, so DeleteItems below destroys it.
  root.AddItemR(TLMRawByteString(), picture);
  TLMThumbnailCache& cache = *root.GetThumbnailCache();
  cache.AddThumbnail(picture);
  root.DeleteItems(0, 1);
  // The cache holds plain pointers. An item that stayed listed after its deletion would be called
  // when its place is needed.
  EXPECT_EQ(cache.Count(), 0);
}

// ---- Draining and appending ----

std::wstring PendingName(TCustomLMData& data) {
  // NotAddedCP is the pending checkpoint: one that was added but that no item carries yet. The
  // next item added takes it.
  return data.NotAddedCP ? data.NotAddedCP->Name : L"(none)";
}

TEST(DrainFromTest, MovesItemsAndCheckpointsAndEmptiesTheVictim) {
  TTreeTestRoot target;
  target.AddNL(L"t", 0, 2);
  target.AddNamedCheckpointExTag(L"T", false, {});
  TCustomLMData victim;
  victim.AddNL(L"v1", 0, 5);
  // As a continuation, v1 gives up its own paragraph 5 for the 2 of the target's last item. The
  // item v2 starts a paragraph and keeps its 6.
  victim.GetItem(0)->SetSameAsPrev(true);  // continues a paragraph cut off before
  victim.AddNamedCheckpointExTag(L"A", false, {});
  victim.AddNL(L"v2", 0, 6);
  victim.AddNamedCheckpointExTag(L"V", false, {});
  // The count includes the pending checkpoint: A sits on v2, and V is still waiting for an item.
  ASSERT_EQ(victim.CPCount, 2);
  // The pointer is kept to show that draining moves the item object itself and makes no copy.
  TCustomLMItemInfo* moved = victim.GetItem(1);

  target.DrainFrom(&victim);
  ASSERT_EQ(target.GetItemCount(), 3);
  EXPECT_EQ(target.GetItem(2), moved);
  EXPECT_EQ(target.GetItemTextR(1), "v1");
  EXPECT_TRUE(target.GetItem(1)->GetSameAsPrev());
  EXPECT_EQ(target.GetItemPara(1), 2);  // joined the target's last paragraph
  EXPECT_EQ(target.GetItemPara(2), 6);
  // The target's pending checkpoint went with the next item; the victim's became pending.
  EXPECT_EQ(target.GetItemCheckpoint(1)->Name, L"T");
  EXPECT_EQ(target.GetItemCheckpoint(2)->Name, L"A");
  EXPECT_EQ(PendingName(target), L"V");
  // One checkpoint of the target and two of the victim: T and A on items, V pending.
  EXPECT_EQ(target.CPCount, 3);
  // Checkpoints are numbered in item order, so T is 0 and A is 1.
  EXPECT_EQ(target.GetCheckpointNo(target.GetItemCheckpoint(2)), 1);
  EXPECT_EQ(victim.GetItemCount(), 0);
  EXPECT_EQ(victim.CPCount, 0);
  EXPECT_EQ(victim.NotAddedCP, nullptr);
  EXPECT_EQ(victim.FirstCP, nullptr);
  // The drain must not leave this state flag set on the emptied document.
  EXPECT_FALSE(victim.State.Contains(lmstPreserveSoftPageBreaks));
}

TEST(DrainFromTest, ATargetWithAPendingCheckpointKeepsItsOwn) {
  TCustomLMData target;
  target.AddNamedCheckpointExTag(L"T", false, {});
  TCustomLMData victim;
  victim.AddNamedCheckpointExTag(L"V", false, {});
  // The victim has no items that could carry a checkpoint, and a document holds one pending
  // checkpoint at most. The target's stays and the victim's is dropped.
  target.DrainFrom(&victim);
  EXPECT_EQ(PendingName(target), L"T");
  EXPECT_EQ(target.CPCount, 1);
  EXPECT_EQ(victim.CPCount, 0);
  EXPECT_EQ(victim.NotAddedCP, nullptr);
}

// Checkpoint names of a document's items in order ("" for an item without one) and the
// pending checkpoint's ("" for none).
struct TCheckpointLayout {
  std::vector<std::wstring> Items;
  std::wstring Pending;
};

// A checkpoint goes to the next item added, so each name comes before its item and the pending one
// after the loop. Each gets a true flag and a tag made from its name, which the drain test uses to
// see that a checkpoint kept its own data.
void Build(TCustomLMData& data, const TCheckpointLayout& layout, const wchar_t* text) {
  for (const std::wstring& name : layout.Items) {
    if (!name.empty()) data.AddNamedCheckpointExTag(name, true, L"tag " + name);
    data.AddNL(text, 0, 0);
  }
  if (!layout.Pending.empty()) data.AddNamedCheckpointExTag(layout.Pending, true, L"tag " + layout.Pending);
}

// Reads a document back into the form that Build takes, so an expected layout can be compared
// directly.
TCheckpointLayout LayoutOf(TCustomLMData& data) {
  TCheckpointLayout layout;
  for (int32_t i = 0; i < data.GetItemCount(); ++i)
    layout.Items.push_back(data.GetItem(i)->GetCheckpoint() ? data.GetItem(i)->GetCheckpoint()->Name : L"");
  layout.Pending = data.NotAddedCP ? data.NotAddedCP->Name : L"";
  return layout;
}

// Target and Source are built as separate documents; Expected describes the target after the
// drain.
struct TDrainCheckpointRow {
  const char* Name;
  TCheckpointLayout Target, Source, Expected;
};

// The target's pending checkpoint and the one the first drained item carries both mark where
// the drained items begin: the item keeps its own and the pending one goes to the nearest item
// without one. Nothing is lost while the source has items.
TEST(DrainFromTest, NoCheckpointIsLostWhenAnItemAndThePendingOneMeet) {
  // P goes back to the target's last item if that is free. If not, as with a before c and d, it
  // goes forward to item 4, the first free drained one. When the drained items all have their own,
  // it goes back past a and x to item 0. When no item is free, it stays pending.
  const TDrainCheckpointRow rows[] = {
      {"empty source", {{L"a"}, L"P"}, {{}, L"V"}, {{L"a"}, L"P"}},
      {"first item without its own", {{L""}, L"P"}, {{L"", L"b"}, L""}, {{L"", L"P", L"b"}, L""}},
      {"and a pending source", {{L""}, L"P"}, {{L""}, L"V"}, {{L"", L"P"}, L"V"}},
      {"first item with its own", {{L""}, L"P"}, {{L"c", L""}, L""}, {{L"P", L"c", L""}, L""}},
      {"and a pending source", {{L""}, L"P"}, {{L"c"}, L"V"}, {{L"P", L"c"}, L"V"}},
      {"target's last item with its own",
       {{L"", L"a"}, L"P"},
       {{L"c", L"d", L""}, L"V"},
       {{L"", L"a", L"c", L"d", L"P"}, L"V"}},
      {"every drained item with its own",
       {{L"", L"x", L"a"}, L"P"},
       {{L"c", L"d"}, L"V"},
       {{L"P", L"x", L"a", L"c", L"d"}, L"V"}},
      {"every item with its own", {{L"a"}, L"P"}, {{L"c"}, L""}, {{L"a", L"c"}, L"P"}},
  };
  for (const TDrainCheckpointRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TCustomLMData target, source;
    Build(target, row.Target, L"t");
    Build(source, row.Source, L"s");
    // Both counts are read before the drain, because it empties the source.
    const int32_t total = target.CPCount + source.CPCount;
    target.DrainFrom(&source);
    const TCheckpointLayout after = LayoutOf(target);
    EXPECT_EQ(after.Items, row.Expected.Items);
    EXPECT_EQ(after.Pending, row.Expected.Pending);
    // With an empty source the sum does not hold: V finds no item, P is already pending, and V is
    // dropped.
    if (!row.Source.Items.empty()) {
      EXPECT_EQ(target.CPCount, total);
    }
    // The chain holds the attached ones in item order, each with its own tag and flag.
    std::vector<std::wstring> chain, attached;
    // The chain holds the checkpoints that sit on items; the pending one is not in it and is
    // looked at separately below.
    for (TLMCPInfo* cp = target.FirstCP; cp; cp = cp->Next) {
      chain.push_back(cp->Name);
      EXPECT_EQ(cp->Tag, L"tag " + cp->Name);
      EXPECT_TRUE(cp->RaiseEvent);
      // The two lookups must agree: from a checkpoint to its item number, and from that item back
      // to the same checkpoint.
      EXPECT_EQ(target.GetItemCheckpoint(target.GetCheckpointItemNo(cp)), cp);
    }
    for (const std::wstring& name : after.Items)
      if (!name.empty()) attached.push_back(name);
    EXPECT_EQ(chain, attached);
    // The pending checkpoint adds one, since CPCount counts it although the chain does not hold
    // it.
    EXPECT_EQ(target.CPCount, static_cast<int32_t>(attached.size() + (after.Pending.empty() ? 0 : 1)));
    if (!after.Pending.empty()) {
      EXPECT_EQ(target.NotAddedCP->Tag, L"tag " + after.Pending);
      EXPECT_TRUE(target.NotAddedCP->RaiseEvent);
    }
  }
}

// A cell's text goes to its editor and back, merged cells give theirs to one: an anchor that
// outlives the deletion of its item stays so.
TEST(DrainFromTest, APersistentCheckpointStaysPersistentWhereItsItemGoes) {
  // DrainFrom moves the items and AppendFrom copies them, and the flag has to come through both.
  for (const bool drain : {true, false}) {
    SCOPED_TRACE(drain ? "DrainFrom" : "AppendFrom");
    TCustomLMData target, source;
    target.AddNL(L"t", 0, 0);
    source.AddNamedCheckpointExTag(L"kept", true, L"tag");
    source.AddNL(L"s", 0, 0);
    source.AddNamedCheckpointExTag(L"plain", false, {});
    source.AddNL(L"u", 0, 0);
    source.GetItemCheckpoint(0)->Persistent = true;
    if (drain)
      target.DrainFrom(&source);
    else
      target.AppendFrom(&source);
    ASSERT_EQ(target.GetItemCount(), 3);
    ASSERT_NE(target.GetItemCheckpoint(1), nullptr);
    EXPECT_EQ(target.GetItemCheckpoint(1)->Name, L"kept");
    EXPECT_TRUE(target.GetItemCheckpoint(1)->Persistent);
    ASSERT_NE(target.GetItemCheckpoint(2), nullptr);
    // The plain checkpoint must not gain the flag, which shows that it is carried over for each
    // checkpoint separately.
    EXPECT_FALSE(target.GetItemCheckpoint(2)->Persistent);
  }
}

TEST(DrainFromTest, DrainingItselfOrNothingChangesNothing) {
  TCustomLMData data;
  data.AddNL(L"a", 0, 0);
  data.AddNamedCheckpointExTag(L"P", false, {});
  // Moving items from a document into itself would change the list being read, so this call has to
  // do nothing, just like the one with a null source.
  data.DrainFrom(&data);
  data.DrainFrom(nullptr);
  ASSERT_EQ(data.GetItemCount(), 1);
  EXPECT_EQ(data.GetItemTextR(0), "a");
  EXPECT_EQ(data.CPCount, 1);
  data.AppendFrom(nullptr);
  EXPECT_EQ(data.GetItemCount(), 1);
}

TEST(AppendFromTest, ADocumentAppendedToItselfIsCopiedOnce) {
  TCustomLMData data;
  data.AddNL(L"a", 0, 0);
  data.AddNL(L"b", 0, -1);
  data.AddNamedCheckpointExTag(L"P", false, {});
  // Source and target are one list here, so copying has to stop at the two items that were there
  // at the start. A limit read again after each addition would never be reached.
  data.AppendFrom(&data);
  ASSERT_EQ(data.GetItemCount(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(data.GetItemTextR(i), i % 2 ? "b" : "a");
  // The copies keep the paragraph structure: the copy of a starts a paragraph and the copy of b
  // continues it.
  EXPECT_TRUE(data.IsParaStart(2));
  EXPECT_FALSE(data.IsFromNewLine(3));
  // The pending checkpoint went to the first item added.
  ASSERT_NE(data.GetItemCheckpoint(2), nullptr);
  EXPECT_EQ(data.GetItemCheckpoint(2)->Name, L"P");
  EXPECT_EQ(data.CPCount, 1);
}

// An item that is not valid in another document: its copies are dropped.
class TInvalidCopyItem : public TLMNonTextItemInfo {
  LECTARA_ITEM_CLASS(TInvalidCopyItem)
 public:
  explicit TInvalidCopyItem(TPersistent* LMData) : TLMNonTextItemInfo(LMData) { StyleNo = -3; }
  // Reports the item as not valid and leaves the other properties to the base class. AppendFrom
  // drops a copy that answers like this.
  bool GetBoolValue(TLMItemBoolProperty Prop) const override {
    return Prop != lmbpValid && TLMNonTextItemInfo::GetBoolValue(Prop);
  }
};

TEST(AppendFromTest, CopiesJoinTheLastParagraphAndKeepTheirCheckpoints) {
  TTreeTestRoot target;
  target.AddNL(L"a", 0, 1);
  TCustomLMData source;
  source.AddNamedCheckpointExTag(L"C", false, {});
  source.AddNLTag(L"x", 0, 3, L"tag");
  // As a continuation, x loses its paragraph 3 when copied and joins paragraph 1, that of the
  // target's last item.
  source.GetItem(0)->SetSameAsPrev(true);
  auto invalid = std::make_unique<TInvalidCopyItem>(&source);
  invalid->ParaNo = -1;
  source.AddNamedCheckpointExTag(L"D", false, {});
  // The document takes the item over, so the smart pointer must let go of it.
  source.AddItemR({}, invalid.release(), true);
  AppendField(source);

  target.AppendFrom(&source);
  ASSERT_EQ(target.GetItemCount(), 3);  // "a", the copy of "x", the field; not the invalid one
  // Unlike DrainFrom, AppendFrom makes new items.
  EXPECT_NE(target.GetItem(1), source.GetItem(0));
  EXPECT_EQ(target.GetItemTextR(1), "x");
  EXPECT_EQ(target.GetItemTag(1), L"tag");
  EXPECT_TRUE(target.GetItem(1)->GetSameAsPrev());
  EXPECT_EQ(target.GetItemPara(1), 1);
  ASSERT_NE(target.GetItemCheckpoint(1), nullptr);
  EXPECT_EQ(target.GetItemCheckpoint(1)->Name, L"C");
  EXPECT_EQ(target.CPCount, 1);  // the dropped copy's checkpoint was never counted here
  ASSERT_NE(target.GetPrintFieldList(false), nullptr);
  EXPECT_EQ(target.GetPrintFieldList(false)->Count(), 1);  // the copied field is registered
  // The source stays whole, with its three items and both checkpoints.
  EXPECT_EQ(source.GetItemCount(), 3);
  EXPECT_EQ(source.CPCount, 2);
}

TEST(ShareItemsFromTest, APrintableCopySharesAndFreesNothing) {
  TCustomLMData source;
  source.AddNL(L"shared", 0, 0);
  TCustomLMItemInfo* item = source.GetItem(0);
  {
    // Sharing is chosen when the document is constructed. ShareItemsFrom has no effect on a
    // document made without it, as the one named ordinary shows below.
    TCustomLMData copy(TLMItemsOwnership::ShareItems);
    copy.ShareItemsFrom(&source);
    ASSERT_EQ(copy.GetItemCount(), 1);
    EXPECT_EQ(copy.GetItem(0), item);
  }
  // The copy is gone by now. Had it freed the shared items, this would read a deleted one.
  ASSERT_EQ(source.GetItemCount(), 1);
  EXPECT_EQ(source.GetItemTextR(0), "shared");

  TCustomLMData ordinary;
  ordinary.AddNL(L"own", 0, 0);
  ordinary.ShareItemsFrom(&source);
  EXPECT_EQ(ordinary.GetItemTextR(0), "own");
}

TEST(DrainFromTest, CellsFollowTheirGridIntoTheTarget) {
  test::TTestGridItem::Register();
  TTreeTestRoot target;
  target.AddNL(L"t", 0, 0);
  TTreeTestRoot victim;
  // The reference stays usable after the drain, because the grid is moved together with its cells
  // and not rebuilt.
  test::TTestCellData& cell = *AppendGrid(victim, 1).Cells[0];
  AppendField(cell);
  ASSERT_EQ(cell.GetRootData(), &victim);
  target.DrainFrom(&victim);
  // The cell must find its root through the document that holds the grid now; a remembered one
  // would still lead to the victim.
  EXPECT_EQ(cell.GetRootData(), &target);
  // The search starts in the target and finds an item inside the cell. The answer is the index of
  // the grid that holds it, which is 1, after the text.
  EXPECT_EQ(target.FindItemOrHolder(0, cell.GetItem(0)), 1);
}

// An item that marks its text when it is told where it goes.
class TMarkingItem : public TLMNonTextItemInfo {
 public:
  explicit TMarkingItem(TPersistent* LMData) : TLMNonTextItemInfo(LMData) { StyleNo = -3; }
  // Leaves one mark in the text for each call, a plus or a minus depending on Safe, so the text
  // shows how often and in which way the item was told. A null document leaves no mark.
  void Inserting(TPersistent* LMData, TLMRawByteString& Text, bool Safe) override {
    if (LMData) Text += Safe ? "+" : "-";
  }
  void UpdatePaletteInfo(TLMPaletteAction PaletteAction, bool, HPALETTE, LOGPALETTE*) override {
    Palette = PaletteAction;
  }
  TLMPaletteAction Palette = lmpaDoNothing;
};

TEST(DocumentItemsTest, ItemsAreToldOfInsertionAndPalettes) {
  TTreeTestRoot root;
  auto item = std::make_unique<TMarkingItem>(&root);
  TMarkingItem* marking = item.get();
  root.AddItemR("n", item.release(), true);
  ASSERT_EQ(root.GetItemTextR(0), "n+");
  TCustomLMData other;
  // The document passes the call on to its items. The minus is added behind the plus that came
  // with AddItemR, so each step told the item exactly once.
  root.Inserting(&other, false);
  EXPECT_EQ(root.GetItemTextR(0), "n+-");
  root.Settings().DoInPaletteMode = lmpaCreateCopies;
  // The palette mode in the settings of the root reaches the item as its action.
  root.UpdateItemsPaletteInfo();
  EXPECT_EQ(marking->Palette, lmpaCreateCopies);

  // A temporary document that draws another's items uses that list as it is.
  TCustomLMData view;
  // AssignItemsFrom replaces the pointer to the view's own list. Without this copy that list would
  // be lost, and both documents would hold the root's list when they are destroyed.
  TLMItemList* own = view.FItems;
  view.AssignItemsFrom(&root);
  EXPECT_EQ(view.GetItem(0), marking);
  view.FItems = own;  // handed back before the view goes away
}

TEST(DocumentItemsTest, OnlyTheRootTellsItsHookThatSavingStarts) {
  struct HookedRoot : TTreeTestRoot {
    ILMMagnaraInterface* GetMagnaraInterface() override { return &Hook; }
    test::TRecordingPageLayoutHook Hook;
  } root;
  test::TTestGridItem::Register();
  test::TTestCellData& cell = *AppendGrid(root, 1).Cells[0];
  cell.DoBeforeSaving();
  // A cell that reported as well would make one save of the whole document arrive at the hook
  // several times.
  EXPECT_EQ(root.Hook.Saves, 0);
  root.DoBeforeSaving();
  EXPECT_EQ(root.Hook.Saves, 1);
}

TEST(DocumentItemsTest, NotesReadAreReportedToTheHookOfTheAbsoluteRoot) {
  struct HookedRoot : TTreeTestRoot {
    ILMMagnaraInterface* GetMagnaraInterface() override { return &Hook; }
    test::TRecordingPageLayoutHook Hook;
  } root;
  test::TTestGridItem::Register();
  test::TTestCellData& cell = *AppendGrid(root, 1).Cells[0];
  // Here the call of a cell does reach the hook of its root, and it arrives with the cell itself
  // as the document and the number unchanged.
  cell.AfterReadNote(&cell, 3);
  ASSERT_EQ(root.Hook.Notes.size(), 1u);
  EXPECT_EQ(root.Hook.Notes[0], std::make_pair(static_cast<TCustomLMData*>(&cell), 3));
  TTreeTestRoot plain;
  plain.AfterReadNote(&plain, 0);  // no hook: nothing happens
}

// ---- Delimiters and locales ----

TEST(DocumentTextServicesTest, TabIsAlwaysADelimiter) {
  TTreeTestRoot root;
  root.Settings().Delimiters = L"";
  EXPECT_TRUE(root.IsDelimiterW(L'\t'));
  EXPECT_FALSE(root.IsDelimiterW(L' '));
  root.Settings().Delimiters = L" ,";
  // This text has two bytes for each character, while the index counts characters from 1: the
  // comma is 2, b is 3, and 4 lies past the end.
  const TLMRawByteString wide = test::Raw16(L"a,b");
  const TLMItemOptions unicode{TLMItemOption::lmioUnicode};
  EXPECT_TRUE(root.IsDelimiterInText(wide, 2, unicode, 0));
  EXPECT_FALSE(root.IsDelimiterInText(wide, 3, unicode, 0));
  EXPECT_FALSE(root.IsDelimiterInText(wide, 4, unicode, 0));  // beyond the text
  // Without the Unicode option the text is read as single bytes in the given code page. Index 0
  // lies before the first character and is no delimiter.
  EXPECT_TRUE(root.IsDelimiterInText("a b", 2, {}, 1252));
  EXPECT_FALSE(root.IsDelimiterInText("a b", 0, {}, 1252));
}

TEST(DocumentTextServicesTest, StyleLocaleComesFromTheCharset) {
  TTreeTestRoot root;
  root.Style->GetTextStyles().Items(1)->SetCharset(134);  // GB2312_CHARSET
  // 2052 is the Windows locale number of Chinese as used in mainland China. The 0x400 below is the
  // user's default locale, the answer for a number outside the style list and for a document
  // without a style sheet.
  EXPECT_EQ(root.GetStyleLocale(1), 2052u);
  EXPECT_EQ(root.GetStyleLocale(-1), 0x400u);
  EXPECT_EQ(root.GetStyleLocale(999), 0x400u);
  TCustomLMData bare;
  EXPECT_EQ(bare.GetStyleLocale(0), 0x400u);
}

TEST(DocumentTextServicesTest, CodePagesComeFromTheCharsetOrTheSheetsDefault) {
  TTreeTestRoot root;
  root.Style->SetDefCodePage(1250);
  root.Style->GetTextStyles().Items(1)->SetCharset(DEFAULT_CHARSET);
  root.Style->GetTextStyles().Items(2)->SetCharset(204);  // RUSSIAN_CHARSET
  EXPECT_EQ(root.GetDefaultCodePage(), 1250u);
  // DEFAULT_CHARSET names no code page, so the sheet's 1250 applies. Charset 204 leads to 1251
  // whatever the default is, and -12 is no text style and falls back to 1250 too.
  EXPECT_EQ(root.GetStyleCodePage(1), 1250u);
  EXPECT_EQ(root.GetStyleCodePage(2), 1251u);
  EXPECT_EQ(root.GetStyleCodePage(-12), 1250u);
  root.AddNL(L"a", 2, 0);
  root.AddBreak();
  EXPECT_EQ(root.GetItemCodePage(0), 1251u);
  EXPECT_EQ(root.GetItemCodePage(1), 1250u);  // a non-text item: the sheet's default
  TCustomLMData bare;
  // Without a style sheet there is no default to fall back on, and the answer is 0.
  EXPECT_EQ(bare.GetStyleCodePage(0), 0u);
  EXPECT_EQ(bare.GetDefaultCodePage(), 0u);
}

// ---- Print fields ----

TEST(PrintFieldListTest, FieldsOfTheWholeTreeAreListedAtTheRoot) {
  TTreeTestRoot root;
  test::TTestGridItem::Register();
  root.AddNL(L"text", 0, 0);
  // The list is made when the first print field arrives, so announcing a text item must leave it
  // null.
  root.DoOnAddSpecialItem(0);  // text is no print field
  EXPECT_EQ(root.GetPrintFieldList(false), nullptr);
  TCustomLMItemInfo* field = AppendField(root);
  test::TTestCellData& cell = *AppendGrid(root, 1).Cells[0];
  cell.AddNL(L"cell", 0, 0);
  // This field sits in a cell but is entered in the list of the root, which then holds two.
  TCustomLMItemInfo* inCell = AppendField(cell);
  TList* list = root.GetPrintFieldList(false);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 2);
  // Item 1 is the field that AppendField has already had listed; announcing it again must not make
  // a second entry.
  root.DoOnAddSpecialItem(1);  // listed once only
  EXPECT_EQ(list->Count(), 2);

  // The list holds plain pointers, so a deleted field has to be taken out. The list object itself
  // stays while the cell's field is in it.
  root.DeleteItems(root.GetItemNo(field), 1);
  ASSERT_EQ(root.GetPrintFieldList(false), list);
  EXPECT_EQ(list->IndexOf(field), -1);
  EXPECT_EQ(list->Count(), 1);
  // Deleting inside a cell must reach the list at the root as well. This was the last entry, so
  // the variable list must not be used after this line.
  cell.DeleteItems(cell.GetItemNo(inCell), 1);
  EXPECT_EQ(root.GetPrintFieldList(false), nullptr);  // the empty list is gone
}

// ---- The non-text item base ----

TEST(NonTextItemTest, FlagsAreExtraPropertiesWrittenAsLines) {
  TLMNonTextItemInfo item(nullptr);
  EXPECT_EQ(item.GetLMFExtraPropertyCount(), 0);
  // The property is a flag: the 5 is stored as true and reads back as 1.
  EXPECT_TRUE(item.SetExtraIntProperty(lmepDeleteProtect, 5));
  EXPECT_TRUE(item.SetExtraIntProperty(lmepHidden, 1));
  EXPECT_FALSE(item.SetExtraIntProperty(lmepVShift, 1));
  int32_t value = -1;
  EXPECT_TRUE(item.GetExtraIntProperty(lmepDeleteProtect, value));
  EXPECT_EQ(value, 1);
  item.SetHint(L"h");
  // Two flags and the hint make three; the refused lmepVShift is not counted.
  EXPECT_EQ(item.GetLMFExtraPropertyCount(), 3);
  TMemoryStream stream;
  item.SaveLMFExtraProperties(stream);
  // The bytes in the stream have no closing zero, so the length is passed along.
  const std::string written(static_cast<const char*>(stream.Memory()),
                            static_cast<size_t>(stream.GetSize()));
  // Each property is a line of name and value, with the hint before the flags. The name in the
  // text need not match the constant: lmepDeleteProtect is written as unremovable.
  EXPECT_EQ(written, "hint=h\r\nunremovable=1\r\nhidden=1\r\n");

  TLMNonTextItemInfo copy(nullptr);
  copy.Assign(&item);
  EXPECT_TRUE(copy.DeleteProtect);
  EXPECT_TRUE(copy.Hidden);
  EXPECT_EQ(copy.GetHint(), L"h");
  EXPECT_FALSE(copy.HasThumbnail());
  TLMScreenAndDevice printer{};
  printer.ppixScreen = printer.ppiyScreen = 96;
  printer.ppixDevice = printer.ppiyDevice = 600;
  // The base item has no height of its own, so scaling from 96 to 600 dots per inch still gives 0.
  EXPECT_EQ(copy.GetHeightEx(nullptr, &printer), 0);
}

}  // namespace

// Completes the LECTARA_ITEM_CLASS inside the class. It stands after the unnamed namespace but
// still within lectara, where the name of the class can be seen.
LECTARA_DEFINE_ITEM_CLASS(TInvalidCopyItem, TLMNonTextItemInfo)

}  // namespace lectara
