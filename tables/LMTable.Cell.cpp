// Table cells and rows: cell attributes and published properties, how a cell finds its table and
// parent document, its content height, minimal width and vertical offset, and the row.
#include "document/CLMData.ThumbnailCache.h"
#include "document/LMFMisc.h"
#include "foundation/LMStr.h"
#include "platform/ClassCast.h"
#include "tables/LMTable.h"
#include "viewer/Lumetra.h"

namespace lectara {

namespace {
using P = TPublished<TLMTableCellData>;
}  // namespace

// The metaclass is built on the first call and kept in a function static, so the returned pointer
// stays valid and is the same for later callers. VisibleBorders is published with a getter and no
// setter: its object is changed in place, not replaced.
TClass TLMTableCellData::StaticClass() {
  using C = TLMTableCellData;
  static const TMetaClass meta = TMetaClass::Make<C, TLMItemFormattedData>(
      "TLMTableCellData",
      {
          P::Color("Color", &C::GetCellColor, &C::SetColor, clNone),
          P::Color("BorderColor", &C::GetBorderColor, &C::SetBorderColor, clNone),
          P::Color("BorderLightColor", &C::GetBorderLightColor, &C::SetBorderLightColor, clNone),
          P::Int("BestWidth", &C::GetBestWidth, &C::SetBestWidth, 0),
          P::Int("BestHeight", &C::GetBestHeight, &C::SetBestHeight, 0),
          P::Object("VisibleBorders",
                    [](const C& c) -> TPersistent* { return c.GetVisibleBorders(); }),
          P::Enum("VAlign", &C::GetVAlign, &C::SetVAlign, lmcVDefault),
          P::Enum("BackgroundStyle", &C::GetBackgroundStyle, &C::SetBackgroundStyle, lmbsColor),
          P::Str("BackgroundImageFileName", &C::GetBackgroundImageFileName,
                 &C::SetBackgroundImageFileName),
          P::Str("Hint", &C::GetHint, &C::SetHint),
          P::Enum("Rotation", &C::GetCellRotation, &C::SetRotation, lmrotNone),
          P::Str("Tag", &C::GetTag, &C::SetTag),
      });
  return &meta;
}

TLMTableCellData::TLMTableCellData(TLMTableRow* ARow) : TLMItemFormattedData(ARow) {
  State = {};
  AddNL(L"", 0, 0);
}

// Makes a cell with no items for code that will fill it. FAwaitingContent marks that state until
// GiveInitialItemUnlessRead runs. Until then GetItemCount can be 0, which HasData and GetMinWidth
// both allow for.
TLMTableCellData::TLMTableCellData(TLMTableRow* ARow, TAwaitingContent)
    : TLMItemFormattedData(ARow) {
  State = {};
  FAwaitingContent = true;
}

void TLMTableCellData::GiveInitialItemUnlessRead() {
  if (!FAwaitingContent) return;
  // The flag goes down before the item is added, so a second call finds nothing to do and cannot
  // add a second empty item.
  FAwaitingContent = false;
  AddNL(L"", 0, 0);
}

TLMTableCellData::~TLMTableCellData() {
  // The cache must never name a freed cell.
  if (FBackground && FBackground->HasThumbnail())
    if (TLMThumbnailCache* cache = GetThumbnailCache()) cache->RemoveThumbnail(this);
  // GetTable gives null for a cell held by an undo record or without a row. Such a cell skips this
  // step, since MovingToUndoList has already taken it out of FLastCellMovedAbove.
  if (TLMTableItemInfo* table = GetTable()) {
    if (table->FLastCellMovedAbove == this) table->FLastCellMovedAbove = nullptr;
    // A cell made later at the same address must not find these widths.
    table->ForgetCellMinWidth(this);
  }
  // Clearing here, in the destructor's body, keeps the object a full cell meanwhile: virtual calls
  // made while the items go still reach this class's overrides, which they would not from a base
  // destructor.
  Clear();
}

// Field picks which of the texts to set. The block of texts is made on the first non-empty value,
// so clearing a text on a cell that has none allocates nothing. Once made, the block stays even if
// its texts become empty again.
void TLMTableCellData::SetText(std::wstring TTexts::*Field, const std::wstring& Value) {
  if (!FTexts) {
    if (Value.empty()) return;
    FTexts = std::make_unique<TTexts>();
  }
  (*FTexts).*Field = Value;
}

// Drops the width the table remembers for this cell, so that it is measured again. While
// FInplaceLending is set the remembered width is kept.
void TLMTableCellData::ContentChanged() {
  if (TLMTableItemInfo* table = GetTable(); table && !table->FInplaceLending)
    table->ForgetCellMinWidth(this);
}

// Out of the grid the cell has no parent to pass events up to: the document whose undo list
// holds it hears them.
TCustomLMData* TLMTableCellData::UndoListDocument() const {
  // The cast gives null both when there is no container and when the container is of another
  // class. Callers take null to mean that the usual route through the table applies.
  const auto* record = dynamic_cast<const TLMUndoInfo*>(ContainerUndoItem);
  return record ? record->GetUndoListOwnerLMData() : nullptr;
}

void TLMTableCellData::ItemAction(TLMItemAction Action, TCustomLMItemInfo* Item,
                                  TLMRawByteString& Text, TCustomLMData* LMData) {
  // An event from a cell in an undo list goes to the owner alone: the base handling and the width
  // reset are both skipped, as there is no table to tell.
  if (TCustomLMData* owner = UndoListDocument()) {
    owner->ItemAction(Action, Item, Text, LMData);
    return;
  }
  if (Action == lmiaInserted || Action == lmiaDestroying) ContentChanged();
  TLMItemFormattedData::ItemAction(Action, Item, Text, LMData);
}

std::wstring TLMTableCellData::GetItemHint(TCustomLMData* LMData, int32_t ItemNo,
                                           const std::wstring& /*UpperLMDataHint*/) {
  // The cell's hint stands for the documents above it: the root answers it for an item
  // without a hint of its own.
  const std::wstring& own = GetHint();
  TCustomLMData* parent = GetAbsoluteParentData();
  // The test against this keeps the call from coming back to the same method without end. If the
  // cell's hint is "Total" and the parent answers with an empty string, the result is "Total".
  const std::wstring hint =
      parent && parent != this ? parent->GetItemHint(LMData, ItemNo, own) : std::wstring();
  return hint.empty() ? own : hint;
}

void TLMTableCellData::ControlAction2(TCustomLMData* LMData, TLMControlAction Action,
                                      int32_t ItemNo, TControl*& Control) {
  TCustomLMData* owner = UndoListDocument();
  if (!owner) {
    const TLMTableItemInfo* table = GetTable();
    TCustomLMData* main = table ? table->GetMainLMData() : nullptr;
    // For a cell in the grid the action goes straight to the topmost document. The comparison with
    // this stops the cell from calling itself when it is its own root.
    if (TCustomLMData* root = main ? main->GetAbsoluteRootData() : nullptr; root && root != this)
      root->ControlAction2(LMData, Action, ItemNo, Control);
    return;
  }
  // The owner must be able to tell a control destroyed inside an undo record from one destroyed in
  // live content, so the action is changed, and -1 replaces the item index.
  if (Action == lmcaDestroy) {
    Action = lmcaDestroyInUndoList;
    ItemNo = -1;
  }
  owner->ControlAction2(LMData, Action, ItemNo, Control);
}

void TLMTableCellData::ItemTextChanged(int32_t) { ContentChanged(); }

bool TLMTableCellData::NotInGrid() const { return ContainerUndoItem || !FList; }

// The static cast relies on FList being a table row, which the constructors, InsertCell and
// PutCell ensure. A container undo item overrides FList: until it is cleared, the cell counts as
// having no row.
TLMTableRow* TLMTableCellData::GetRow() const {
  return ContainerUndoItem ? nullptr : static_cast<TLMTableRow*>(FList);
}

// Each link from cell to row to rows to table may be missing, and one gap gives null. Callers have
// to test the result.
TLMTableItemInfo* TLMTableCellData::GetTable() const {
  const TLMTableRow* row = GetRow();
  return row && row->FRows ? row->FRows->FTable : nullptr;
}

bool TLMTableCellData::IsControlFocusedForPaint() {
  const TLMTableItemInfo* table = GetTable();
  // A table value of 0 or more decides the answer: 0 means not focused and a positive value means
  // focused. A negative value leaves the decision to the base class.
  if (table && table->GetPaintFocused() >= 0) return table->GetPaintFocused() != 0;
  return TLMItemFormattedData::IsControlFocusedForPaint();
}

// ---- Place in the document tree ----

TCustomLMData* TLMTableCellData::GetParentData() {
  // Null out of the grid is what makes GetRootData return the cell itself, so a detached cell is
  // the root of its own small tree.
  return NotInGrid() ? nullptr : TLMItemFormattedData::GetParentData();
}
TCustomLMData* TLMTableCellData::GetAbsoluteParentData() {
  return NotInGrid() ? nullptr : TLMItemFormattedData::GetAbsoluteParentData();
}
TCustomLMData* TLMTableCellData::GetRootData() {
  TCustomLMData* parent = GetParentData();
  return parent ? parent->GetRootData() : this;
}
TCustomLMData* TLMTableCellData::GetAbsoluteRootData() {
  TCustomLMData* parent = GetAbsoluteParentData();
  return parent ? parent->GetAbsoluteRootData() : this;
}
TLMFlags TLMTableCellData::GetFlags() { return FList ? FList->Flags : LMDefaultFlags; }

TLMOptions TLMTableCellData::GetOptions() {
  TCustomLMData* owner = UndoListDocument();
  TLMOptions options = owner ? owner->GetOptions() : TLMItemFormattedData::GetOptions();
  // This option is taken out whichever document the options came from, so a cell's layout does not
  // see it even when the parent has it set.
  options.Exclude(lmoClientTextWidth);
  return options;
}

bool TLMTableCellData::KeepTogether() {
  const TLMTableRow* row = GetRow();
  return row && row->FKeepTogether;
}

TLMDocRotation TLMTableCellData::GetRotation() { return FRotation; }

namespace {
// Lists of cells belong to the document only while the table is one of its items.
bool TableIsPlaced(const TLMTableCellData& cell) {
  const TLMTableItemInfo* table = cell.GetTable();
  if (!table || !table->GetMainLMData()) return false;
  return table->GetMainLMData()->GetItemNo(table) >= 0;
}
}  // namespace

// The result can be null even when AllowCreate is true, because a table that is not yet an item of
// its document gives its cells no list. GetMarkers and GetPrintFieldList follow the same rule.
TLMSeqList* TLMTableCellData::GetSeqList(bool AllowCreate) {
  return TableIsPlaced(*this) ? TLMItemFormattedData::GetSeqList(AllowCreate) : nullptr;
}
TLMMarkerList* TLMTableCellData::GetMarkers(bool AllowCreate) {
  return TableIsPlaced(*this) ? TLMItemFormattedData::GetMarkers(AllowCreate) : nullptr;
}
TList* TLMTableCellData::GetPrintFieldList(bool AllowCreate) {
  return TableIsPlaced(*this) ? TLMItemFormattedData::GetPrintFieldList(AllowCreate) : nullptr;
}

TColor TLMTableCellData::GetColor() {
  const TLMTableItemInfo* table = GetTable();
  // The colour seen by the document code is the one the table works out for the cell. The cell's
  // own FColor is returned directly just when there is no table.
  return table ? table->GetEffectiveCellColor(*this) : FColor;
}

// ---- Attributes ----

void TLMTableCellData::SetColor(TColor Value) {
  FColor = Value;
  // Without a table there is nothing to repaint.
  if (TLMTableItemInfo* table = GetTable()) {
    // An open editor has to be told of the new colour separately, as it is not the cell itself
    // that shows it.
    if (GetEditor()) table->UpdateInplaceColor();
    if (auto* main = ClassCast<TCustomLMFormattedData>(table->GetMainLMData()))
      main->ResetAniBackground();
  }
}

TGraphic* TLMTableCellData::GetBackgroundImage() const {
  return FBackground ? FBackground->GetImage() : nullptr;
}

TLMItemBackgroundStyle TLMTableCellData::GetBackgroundStyle() const {
  return FBackground ? FBackground->GetItemBackStyle() : lmbsColor;
}

void TLMTableCellData::SetBackgroundImageEx(TGraphic* Graphic, bool Copy) {
  // Setting the graphic already held changes nothing. A null Graphic is not stopped here and goes
  // on to the assignment.
  if (Graphic && Graphic == GetBackgroundImage()) return;
  AssignTableBackgroundImage(FBackground, Graphic, Copy);
}

void TLMTableCellData::SetBackgroundStyle(TLMItemBackgroundStyle Value) {
  if (Value == GetBackgroundStyle()) return;
  SetTableBackgroundStyle(FBackground, Value);
}

// Copies the look of another cell, but not its spans or its items. With IncludeSize the best sizes
// are divided by the given spans, for splitting a merged cell: 120 with DivColSpan 3 gives 40, and
// a percentage held as -60 gives -20. A divisor of 0 copies the size as it is.
void TLMTableCellData::AssignAttributesFrom(const TLMTableCellData* Cell, bool IncludeSize,
                                            int32_t DivColSpan, int32_t DivRowSpan) {
  if (!Cell || Cell == this) return;
  FColor = Cell->FColor;
  FBorderColor = Cell->FBorderColor;
  FBorderLightColor = Cell->FBorderLightColor;
  FVisibleBorders.Assign(&Cell->FVisibleBorders);
  FVAlign = Cell->FVAlign;
  SetBackgroundImageEx(Cell->GetBackgroundImage(), true);
  SetBackgroundStyle(Cell->GetBackgroundStyle());
  FRotation = Cell->FRotation;
  // The texts are copied into a block of their own, so later edits in one cell do not show in the
  // other. A source without texts removes those held here.
  FTexts = Cell->FTexts ? std::make_unique<TTexts>(*Cell->FTexts) : nullptr;
  if (IncludeSize) {
    FBestWidth = DivColSpan != 0 ? Cell->FBestWidth / DivColSpan : Cell->FBestWidth;
    FBestHeight = DivRowSpan != 0 ? Cell->FBestHeight / DivRowSpan : Cell->FBestHeight;
  }
}

// Copies the laid out rectangle as it stands. Unlike AssignAttributesFrom, this has no null check,
// so Cell must exist.
void TLMTableCellData::AssignCoordsFrom(const TLMTableCellData* Cell) {
  FLeft = Cell->FLeft;
  FTop = Cell->FTop;
  FWidth = Cell->FWidth;
  FHeight = Cell->FHeight;
}

bool TLMTableCellData::HasData(bool CheckStyles) {
  // An edited cell's items are in its editor.
  TCustomLMData* content = GetLMData();
  const int32_t count = content->GetItemCount();
  // Two or more items count as data whatever they hold. A single item needs a closer look, because
  // an untouched cell holds one empty item.
  if (count > 1) return true;
  if (count == 0) return false;
  const TCustomLMItemInfo* item = content->GetItem(0);
  if (item->GetCheckpoint()) return true;
  if (CheckStyles)
    return item->StyleNo != 0 || item->ParaNo != 0 || !item->ItemText.empty();
  return item->StyleNo < 0 || !item->ItemText.empty();
}

// ---- Layout answers ----

TLMCellVAlign TLMTableCellData::GetRealVAlign() const {
  // The cell's own alignment wins, then the row's. A row left at the default gives middle, but a
  // cell with no row gives top.
  if (FVAlign != lmcVDefault) return FVAlign;
  const TLMTableRow* row = GetRow();
  const TLMCellVAlign v = row ? row->FVAlign : lmcTop;
  return v == lmcVDefault ? lmcMiddle : v;
}

namespace {
int32_t PaddingPx(const TLMTableItemInfo* table, TLMStyleLength v) {
  const TLMStyle* style = table ? table->GetTableStyle() : nullptr;
  // Without a style the length is taken to be in pixels already.
  return style ? style->GetAsPixels(v) : v;
}
}  // namespace

// The offset is counted from below the top padding. With height 100, content 40 and padding 5,
// middle gives 60 / 2 - 5 = 25 and bottom gives 60 - 10 = 50. Content taller than the cell gives a
// negative offset. The sums are done in 64 bits and then brought back into range. Rotated cells
// get 0.
int32_t TLMTableCellData::GetExtraVOffs() {
  if (GetRotation() != lmrotNone) return 0;
  const TLMTableItemInfo* table = GetTable();
  const int32_t vpad = table ? PaddingPx(table, table->GetCellVPadding()) : 0;
  const int64_t d = GetContentHeight(), h = FHeight;
  switch (GetRealVAlign()) {
    case lmcMiddle:
      return SaturateToInt32((h - d) / 2 - vpad);
    case lmcBottom:
      return SaturateToInt32(h - d - 2 * int64_t{vpad});
    default:
      return 0;
  }
}

// Tells whether the content may set the cell's height. A quarter turn rules it out, as the
// document's height then runs across the cell. The table's ignore option works just for cells with
// a best height, since without one nothing would be left to size them.
bool TLMTableCellData::UsesContentHeight() const {
  if (FRotation == lmrot90 || FRotation == lmrot270) return false;
  const TLMTableItemInfo* table = GetTable();
  return !(table && table->GetOptions().Contains(lmtoIgnoreContentHeight) && FBestHeight > 0);
}

int32_t TLMTableCellData::GetContentHeight() {
  if (TCustomLMFormattedData* data = GetInplaceData()) {
    const TLMTableItemInfo* table = GetTable();
    // The editor's document height includes the cell padding at top and bottom, so it is taken off
    // to match the closed cell: 50 with padding 4 gives 42. The result does not fall below 0.
    return std::max(0, data->DocumentHeight - 2 * PaddingPx(table, table->GetCellVPadding()));
  }
  return DocumentHeight;
}

// The best height is a minimum, not a limit: content 30 with best height 50 gives 50, and content
// 70 gives 70. A cell turned by 90 degrees without a best height gives 0.
int32_t TLMTableCellData::GetCellHeight() {
  int32_t h = 0;
  if (UsesContentHeight()) h = GetContentHeight();
  if (FBestHeight > 0) {
    const int32_t best = PaddingPx(GetTable(), FBestHeight);
    if (h < best) h = best;
  }
  return h;
}

// Answers true just for a document whose one item is empty text, and then sets Width to the
// paragraph's indents. On false, Width is left untouched. A missing style or a paragraph number
// out of range gives true with 0. Indents of 20 left, 10 right and -20 first line add up to 10.
bool TLMTableCellData::EmptyContentMinWidth(const TLMScreenAndDevice* sad, int32_t& Width) {
  TCustomLMData* const doc = GetLMData();
  if (doc->GetItemCount() != 1) return false;
  const TCustomLMItemInfo* item = doc->GetItem(0);
  if (item->StyleNo < 0 || !item->ItemText.empty()) return false;
  TLMStyle* style = doc->GetLMStyle();
  Width = 0;
  if (!style || item->ParaNo < 0 || item->ParaNo >= style->GetParaStyles().Count()) return true;
  const TParaInfo* para = style->GetParaStyles().Items(item->ParaNo);
  Width = SaturateToInt32(int64_t{style->GetAsDevicePixelsX(para->GetLeftIndent(), sad)} +
                          style->GetAsDevicePixelsX(para->GetRightIndent(), sad) +
                          style->GetAsDevicePixelsX(para->GetFirstIndent(), sad));
  return true;
}

int32_t TLMTableCellData::GetMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas) {
  // An open editor's document stands for the cell: an empty one measures as an empty cell
  // does, so entering an empty cell does not widen its table.
  if (GetLMData()->GetItemCount() == 0 || FRotation == lmrot90 || FRotation == lmrot270) return 0;
  // This must come before measuring: an empty cell's width is its indents, even 0, and must not be
  // raised to the minimum of 10 used below.
  if (int32_t indents = 0; EmptyContentMinWidth(sad, indents)) return indents;
  if (TCustomLMFormattedData* data = GetInplaceData())
    return data->CalculateMinDocWidthPlus(0, sad, Canvas);
  const int32_t w = CalculateMinDocWidthPlus(0, sad, Canvas);
  return w == 0 ? 10 : w;
}

void TLMTableCellData::ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle,
                                               bool Recursive) {
  TLMItemFormattedData::ConvertToDifferentUnits(NewUnits, LMStyle, Recursive);
  if (!LMStyle) return;
  FBestHeight = LMStyle->GetAsDifferentUnits(FBestHeight, NewUnits);
  // A negative best width is a percentage and has no unit to convert, and 0 means that none is
  // set.
  if (FBestWidth > 0) FBestWidth = LMStyle->GetAsDifferentUnits(FBestWidth, NewUnits);
}

// ---- Undo records ----

void TLMTableCellData::MovingToUndoList(TObject* AContainerUndoItem) {
  // The cache must not name a cell that an undo record may free.
  if (FBackground && FBackground->HasThumbnail())
    if (TLMThumbnailCache* cache = GetThumbnailCache()) cache->RemoveThumbnail(this);
  // The thumbnail is freed after the cache entry is removed, because the test for that entry asks
  // whether a thumbnail exists.
  if (FBackground) FBackground->FreeThumbnail();
  // The live-spelling thread must not go on reading a document that leaves the tree.
  if (TCustomLMData* root = GetAbsoluteRootData())
    if (auto* viewer = dynamic_cast<TCustomLumetra*>(root->GetParentControl()))
      viewer->RemoveLMDataFromLiveSpelling(GetSourceLMData());
  if (TLMTableItemInfo* table = GetTable())
    if (table->FLastCellMovedAbove == this) table->FLastCellMovedAbove = nullptr;
  // The items are told while the cell still has its row and table, so they can reach both during
  // the call.
  for (int32_t i = 0; i < GetItemCount(); ++i)
    GetItem(i)->MovingToUndoList(i, this, AContainerUndoItem);
  // These two fields come last. Once either is changed, GetTable and the parent lookups answer
  // null, and the steps above would find neither the viewer nor the table.
  ContainerUndoItem = AContainerUndoItem;
  FList = nullptr;
}

void TLMTableCellData::MovingFromUndoList() {
  // Its items (a table among them) may have let their layouts go while they were out.
  FLaidOutWidth = -1;
  // Cleared before the items are told, so that they no longer see the cell as part of an undo
  // record. FList is not set here: InsertCell or PutCell gives the cell its row.
  ContainerUndoItem = nullptr;
  for (int32_t i = 0; i < GetItemCount(); ++i) GetItem(i)->MovingFromUndoList(i, this);
}

// ---- Row ----

TLMTableRow::TLMTableRow(int32_t nCols, TLMTableRows* ARows) : FRows(ARows) {
  // A negative column count is treated as 0, and the loop then adds no cells.
  SetCapacity(std::max(nCols, 0));
  for (int32_t i = 0; i < nCols; ++i) Add();
}

TLMTableRow::~TLMTableRow() {
  for (int32_t i = 0; i < Count(); ++i) {
    TLMTableCellData* cell = GetCell(i);
    // The slot is emptied before the delete, so code reached from the cell's destructor cannot
    // find a half destroyed cell in the row. The row itself is still whole at this point, which
    // the cell needs to find its table. Empty slots pass through, as deleting null does nothing.
    TList::Put(i, nullptr);
    delete cell;
  }
}

TLMTableCellData* TLMTableRow::Add() {
  // The smart pointer holds the cell until the list has it, so a failure to grow the list does not
  // leak it. After that the row's destructor frees it.
  auto cell = std::make_unique<TLMTableCellData>(this);
  TLMList::Add(cell.get());
  return cell.release();
}

TLMTableCellData* TLMTableRow::InsertNew(int32_t Index) {
  auto cell = std::make_unique<TLMTableCellData>(this);
  TLMList::Insert(Index, cell.get());
  return cell.release();
}

// Rows may hold null slots, so code that walks the cells of a row must test each one.
void TLMTableRow::InsertEmptySlot(int32_t Index) { TLMList::Insert(Index, nullptr); }

void TLMTableRow::InsertCell(int32_t Index, TLMTableCellData* Cell) {
  TLMList::Insert(Index, Cell);
  // Without this link the cell could not find its table. A cell that comes from an undo record
  // still reports no row until MovingFromUndoList clears its container.
  if (Cell) Cell->FList = this;
}

void TLMTableRow::PutCell(int32_t Index, TLMTableCellData* Value) {
  // The cell that was in the slot is not freed here, so the caller must still hold it or have
  // moved it elsewhere.
  TList::Put(Index, Value);
  if (Value) Value->FList = this;
}

TCustomLMData* TLMTableRow::GetParentLMData() { return FRows ? FRows->FMainLMData : nullptr; }

int32_t TLMTableRow::GetBestHeight() const {
  int32_t best = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (const TLMTableCellData* c = GetCell(i))
      if (c->FRowSpan <= 1) best = std::max(best, c->FBestHeight);
  return best;
}

int32_t TLMTableRow::GetHeight() const {
  int32_t h = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (TLMTableCellData* c = GetCell(i))
      if (c->FRowSpan <= 1) h = std::max(h, c->GetCellHeight());
  // A row whose cells give no height, or which has only null slots or spanning cells, still gets
  // 10 so that it does not vanish.
  return h == 0 ? 10 : h;
}

// Tells whether some cell of the row at RowIndex ends within the RowCount rows from TopRow. With
// TopRow 1 and RowCount 3 the last row is 3: a cell in row 2 spanning 2 rows ends at 3 and counts,
// while one spanning 3 ends at 4 and does not.
bool TLMTableRow::HasCellEndingBy(int32_t RowIndex, int32_t TopRow, int32_t RowCount) const {
  if (RowIndex < TopRow) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (const TLMTableCellData* c = GetCell(i))
      if (int64_t{RowIndex} + c->FRowSpan - 1 <= int64_t{TopRow} + RowCount - 1) return true;
  return false;
}

}  // namespace lectara
