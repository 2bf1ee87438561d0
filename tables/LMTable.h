// Tables: the table item (style -60), its cells (each a formatted document of its own), the grid
// of rows and slots with merged cells, the table record of LMF and the table's minimal width.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/CLMData.h"
#include "document/LMBack.Data.h"
#include "document/LMFLineView.h"
#include "document/LMItem.Rect.h"
#include "layout/LMBack.h"
#include "layout/LMDataList.h"
#include "layout/LMUndo.h"
#include "platform/Classes.h"
#include "platform/Filer.h"
#include "styles/LMStyle.Borders.h"

namespace lectara {

class TLMTableItemInfo;
class TLMTableCellData;
class TLMTableRows;
class TLMTableRow;

// ---- Enumerations (stream names are part of the file format) ----

enum TLMTableOption : uint8_t {
  lmtoEditing,
  lmtoRowSizing,
  lmtoColSizing,
  lmtoRowSelect,
  lmtoColSelect,
  lmtoNoCellSelect,
  lmtoRTFSaveCellPixelBestWidth,
  lmtoRTFAllowAutofit,
  lmtoHideGridLines,
  lmtoOverlappingCorners,
  lmtoCellBelowBorders,
  lmtoIgnoreContentWidth,
  lmtoIgnoreContentHeight,
};
LECTARA_ENUM_NAMES(TLMTableOption, "lmtoEditing", "lmtoRowSizing", "lmtoColSizing",
                   "lmtoRowSelect", "lmtoColSelect", "lmtoNoCellSelect",
                   "lmtoRTFSaveCellPixelBestWidth", "lmtoRTFAllowAutofit", "lmtoHideGridLines",
                   "lmtoOverlappingCorners", "lmtoCellBelowBorders", "lmtoIgnoreContentWidth",
                   "lmtoIgnoreContentHeight")
using TLMTableOptions = TSet<TLMTableOption>;

enum TLMTablePrintOption : uint8_t {
  lmtoHalftoneBorders,
  lmtoRowsSplit,
  lmtoWhiteBackground,
  lmtoContinue,
};
LECTARA_ENUM_NAMES(TLMTablePrintOption, "lmtoHalftoneBorders", "lmtoRowsSplit",
                   "lmtoWhiteBackground", "lmtoContinue")
using TLMTablePrintOptions = TSet<TLMTablePrintOption>;

enum TLMTableBorderStyle : uint8_t {
  lmtbRaised,
  lmtbLowered,
  lmtbColor,
  lmtbRaisedColor,
  lmtbLoweredColor
};
LECTARA_ENUM_NAMES(TLMTableBorderStyle, "lmtbRaised", "lmtbLowered", "lmtbColor",
                   "lmtbRaisedColor", "lmtbLoweredColor")

enum TLMCellVAlign : uint8_t { lmcTop, lmcMiddle, lmcBottom, lmcVDefault };
LECTARA_ENUM_NAMES(TLMCellVAlign, "lmcTop", "lmcMiddle", "lmcBottom", "lmcVDefault")

enum class TLMTableState : uint8_t {
  lmtsInserted,
  lmtsEditMode,
  lmtsModified,
  lmtsFormatInplace,
  lmtsVerticalDraggedRule,
  lmtsDRChangeTableWidth,
  lmtsJustCreated,
  lmtsInplaceIsReformatting,
  lmtsSelExists,
};
using TLMTableStates = TSet<TLMTableState>;

enum TLMCellDirection : uint8_t {
  lmcdLeft,
  lmcdUp,
  lmcdRight,
  lmcdDown,
  lmcdDocTop,
  lmcdDocBottom,
  lmcdNext,
  lmcdPrev
};

LECTARA_ENUM_NAMES(TLMItemBackgroundStyle, "lmbsColor", "lmbsStretched", "lmbsTiled",
                   "lmbsCentered")
LECTARA_ENUM_NAMES(TLMDocRotation, "lmrotNone", "lmrot90", "lmrot180", "lmrot270")

// A preferred width: style length above 0, percentage below 0 (-50 = 50 %), none at 0.
using TLMHTMLLength = int32_t;

inline constexpr int32_t LMTableStyleNo = -60;
// Screen cursors the table installs for column and row selection.
inline constexpr TCursor lmcrSelectCol = 105;
inline constexpr TCursor lmcrSelectRow = 104;

// The undo records that hold what a grid step removed (LMTable.Undo.h).
class TLMUndoDeleteRows;
class TCustomLMUndoWithCells;
class TLMUndoMerge;

// ---- The in-place cell editors ----

// How an in-place editor opens on a cell.
struct TLMInplaceOpening {
  bool BuildJumps = false;    // its hyperlinks are built (also when the owner is read-only)
  bool CaretAtStart = false;  // the caret before the first item (wins over CaretAtEnd)
  bool CaretAtEnd = false;    // the caret after the last item
  bool SetTime = false;       // the click that opens it counts as the first of a double click
  // The styles the caret first takes are told (the editor's style events) as new ones, also
  // where they are those of the document around the table.
  bool TellStyles = false;
};

// What tables ask of the in-place cell editors, which live in the editor layer above: that
// layer installs it at start-up, and a program without it never edits a cell in place. An
// editor is a child window of the owning control; the table knows it as that window.
class ILMTableInplaceEditors {
 public:
  ILMTableInplaceEditors() = default;
  ILMTableInplaceEditors(const ILMTableInplaceEditors&) = delete;
  ILMTableInplaceEditors& operator=(const ILMTableInplaceEditors&) = delete;
  virtual ~ILMTableInplaceEditors() = default;
  // Makes the editor over the cell (Row, Col) of Table, item ItemNo of its document, moves the
  // cell's items into it and shows it; the table's FInplaceEditor is set before its items
  // move. nullptr when the owning document is not an editor's.
  virtual TWinControl* Open(TLMTableItemInfo& Table, int32_t ItemNo, int32_t Row, int32_t Col,
                            const TLMInplaceOpening& How) = 0;
  // Frees the editor; Clearing: the owning document is being cleared (the items go back
  // without a layout).
  virtual void Close(TWinControl* Editor, bool Clearing) = 0;
  // A mouse press on the cell, in the editor's client coordinates.
  virtual void Press(TWinControl* Editor, TMouseButton Button, TShiftState Shift, int32_t X,
                     int32_t Y) = 0;
  // Whether the editor is being freed already.
  virtual bool Closing(TWinControl* Editor) = 0;
  virtual TCustomLMFormattedData* Document(TWinControl* Editor) = 0;
  // The editor's undo and redo lists become one record each in the owning editor's lists;
  // DestroyLists: the editor keeps none (it is closing), else it gets empty ones.
  virtual void MergeUndo(TWinControl* Editor, bool DestroyLists) = 0;
  // The groups of Groups go to the editor's undo list (its redo list with Redo), the caret to
  // (CaretItemNo, CaretOffs); the editor refuses typing until it has performed the last of
  // them, which it does from its message queue.
  virtual void TakeUndo(TWinControl* Editor, TLMUndoList& Groups, bool Redo, int32_t CaretItemNo,
                        int32_t CaretOffs) = 0;
  // Paddings in pixels; the vertical alignment of the cell; the editor showing itself as part
  // of a cell selection.
  virtual void SetPaddings(TWinControl* Editor, int32_t H, int32_t V) = 0;
  virtual void UpdateVAlign(TWinControl* Editor) = 0;
  virtual void SelectCompletely(TWinControl* Editor, bool Select) = 0;
  // The colour the editor shows its cell in, and whether what lies under the cell shows
  // through it (the cell has no colour of its own).
  virtual void SetCellColor(TWinControl* Editor, TColor Color, bool Transparent) = 0;
  // Whether the editor's document area changed since the last question (clears it).
  virtual bool Resized(TWinControl* Editor) = 0;
  // The editor scrolls its own content (a cell taller than an editor may be).
  virtual bool NormalScrolling(TWinControl* Editor) = 0;
  virtual void SetNormalScrolling(TWinControl* Editor, bool Value) = 0;
  // The editor's document painted where its cell lies, on the canvas the table paints on (the
  // owner and its editors painted as one picture); the offsets are the cell's.
  virtual void PaintOnTable(TWinControl* /*Editor*/, TCanvas& /*Canvas*/, const TRect& /*ClipRect*/,
                            int32_t /*ExtraX*/, int32_t /*ExtraY*/, bool /*PrintSimulation*/,
                            bool /*UseWordPainters*/, bool /*ForMetafile*/) {}
  // An editor without a window for changing cells as an editor would: its document takes a
  // cell's items and records undo. Its document: Document.
  virtual std::unique_ptr<TWinControl> MakeTemporalEditor(TLMTableItemInfo& Table) = 0;
  // The temporal editor's document cleared and given every item of Cell, laid out and
  // selected whole.
  virtual void TakeCell(TWinControl* Editor, TLMTableCellData& Cell) = 0;
  // The style change applied to the temporal editor's selection as the editor applies it
  // (its undo recorded), without laying the document out.
  virtual void ApplyStyleChange(TWinControl* Editor, int32_t UserData,
                                TLMEStyleConversionType ConvType) = 0;
  // One undo step of the temporal editor (its last group), without laying it out.
  virtual void UndoLastGroup(TWinControl* Editor) = 0;
  virtual TLMUndoList* UndoListOf(TWinControl* Editor, bool Redo) = 0;
  // The editor owning LMData hears that the mouse resized item ItemNo (its OnItemResize).
  virtual void ItemResized(TCustomLMFormattedData& /*LMData*/, int32_t /*ItemNo*/,
                           int32_t /*Val1*/, int32_t /*Val2*/) {}
};
// nullptr until the editor layer installs them.
ILMTableInplaceEditors* TableInplaceEditors();
void SetTableInplaceEditors(ILMTableInplaceEditors* Editors);

// A table's answer before a cell is edited (Automatic: not by the user's click).
using TLMCellEditingEvent = std::function<void(TLMTableItemInfo* Sender, int32_t Row, int32_t Col,
                                               bool Automatic, bool& AllowEdit)>;
using TLMCellEndEditEvent =
    std::function<void(TLMTableItemInfo* Sender, int32_t Row, int32_t Col, bool Clearing)>;

// ---- Cell ----

class TLMTableCellData : public TLMItemFormattedData {
  LECTARA_CLASS(TLMTableCellData)
 public:
  explicit TLMTableCellData(TLMTableRow* ARow);
  // A cell whose content a table body is about to read: the initial empty item is added only
  // when the body holds no content for it (GiveInitialItemUnlessRead).
  struct TAwaitingContent {};
  TLMTableCellData(TLMTableRow* ARow, TAwaitingContent);
  ~TLMTableCellData() override;
  void GiveInitialItemUnlessRead();

  // ---- Attributes ----
  TColor GetCellColor() const { return FColor; }
  void SetColor(TColor Value);
  TColor FBorderColor = clNone;
  TColor FBorderLightColor = clNone;
  TLMHTMLLength FBestWidth = 0;
  TLMStyleLength FBestHeight = 0;
  TLMCellVAlign FVAlign = lmcVDefault;
  TLMDocRotation FRotation = lmrotNone;
  // Texts few cells have, made when the first is set: a table makes a cell for every slot.
  struct TTexts {
    std::wstring BackgroundImageFileName, Hint, Tag;
  };

  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor v) { FBorderColor = v; }
  TColor GetBorderLightColor() const { return FBorderLightColor; }
  void SetBorderLightColor(TColor v) { FBorderLightColor = v; }
  TLMHTMLLength GetBestWidth() const { return FBestWidth; }
  void SetBestWidth(TLMHTMLLength v) { FBestWidth = v; }
  TLMStyleLength GetBestHeight() const { return FBestHeight; }
  void SetBestHeight(TLMStyleLength v) { FBestHeight = v; }
  TLMCellVAlign GetVAlign() const { return FVAlign; }
  void SetVAlign(TLMCellVAlign v) { FVAlign = v; }
  TLMBooleanRect* GetVisibleBorders() const { return &FVisibleBorders; }
  void SetVisibleBorders(const TLMBooleanRect& v) { FVisibleBorders.Assign(&v); }
  TLMDocRotation GetCellRotation() const { return FRotation; }
  // Turned text measures differently: the table forgets the cell's minimal width.
  void SetRotation(TLMDocRotation v) {
    if (FRotation == v) return;
    FRotation = v;
    ContentChanged();
  }
  const std::wstring& GetBackgroundImageFileName() const {
    return Texts().BackgroundImageFileName;
  }
  void SetBackgroundImageFileName(const std::wstring& v) {
    SetText(&TTexts::BackgroundImageFileName, v);
  }
  const std::wstring& GetHint() const { return Texts().Hint; }
  void SetHint(const std::wstring& v) { SetText(&TTexts::Hint, v); }
  const std::wstring& GetTag() const { return Texts().Tag; }
  void SetTag(const std::wstring& v) { SetText(&TTexts::Tag, v); }

  // Background picture (the cell keeps a copy) and style.
  TGraphic* GetBackgroundImage() const;
  void SetBackgroundImage(TGraphic* Value) { SetBackgroundImageEx(Value, true); }
  void SetBackgroundImageEx(TGraphic* Graphic, bool Copy);
  TLMItemBackgroundStyle GetBackgroundStyle() const;
  void SetBackgroundStyle(TLMItemBackgroundStyle Value);
  TLMBackground* GetCellBackground() const { return FBackground.get(); }

  // ---- Place in the grid ----
  int32_t FRowSpan = 1;
  int32_t FColSpan = 1;
  int32_t GetRowSpan() const { return FRowSpan; }
  int32_t GetColSpan() const { return FColSpan; }
  // Last laid-out rectangle, pixels relative to the table, paddings included.
  int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  // The record that holds the cell while it is out of the grid; nullptr in a grid.
  TObject* ContainerUndoItem = nullptr;
  // Tells this cell from an earlier one at the same address (the remembered minimal widths
  // are kept by address across grid edits, which free and make cells).
  const uint32_t FSerial = NextSerial();
  // The content width and the table's layout epoch at which the table's layout last laid the
  // cell out; -1 once that layout may no longer be the cell's (its content changed, it was laid
  // out from elsewhere, it stayed in an undo record). Kept across grid edits, so that the
  // table's next layout lays out only the cells they changed.
  mutable int32_t FLaidOutWidth = -1;
  uint32_t FLaidOutEpoch = 0;
  bool Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int32_t Depth, TCanvas* Canvas,
               bool OnlyTail, bool NoCaching, bool Reformatting, bool CallOnFormat,
               bool AbsRotation) override;

  TLMTableRow* GetRow() const;
  TLMTableItemInfo* GetTable() const;
  // The cell is laid out again with the table, like a cell whose content changed.
  void NumbersChanged() override { ContentChanged(); }
  bool IsTransparent() const { return FColor == clNone; }

  // Copies colours, borders, alignment, background, file name, rotation, hint and tag; with
  // IncludeSize also the best sizes divided by the divisors (truncating toward zero).
  void AssignAttributesFrom(const TLMTableCellData* Cell, bool IncludeSize, int32_t DivColSpan,
                            int32_t DivRowSpan);
  void AssignCoordsFrom(const TLMTableCellData* Cell);
  // Whether the cell holds anything beyond its initial empty item.
  bool HasData(bool CheckStyles);
  // No item of the cell is protected from deletion.
  bool CanBeCleared();
  TLMCellVAlign GetRealVAlign() const;
  int32_t GetExtraVOffs();
  bool UsesContentHeight() const;
  // Pixels, without paddings.
  int32_t GetCellHeight();
  // The height of the content (pixels): the in-place editor's document's, less its margins,
  // while it edits the cell.
  int32_t GetContentHeight();
  // Device pixels of sad.
  int32_t GetMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas);
  // When the cell's content (its editor's while one is open) is one empty text item: its
  // paragraph's indents in device pixels of sad, which is what the cell measures then.
  bool EmptyContentMinWidth(const TLMScreenAndDevice* sad, int32_t& Width);
  // The document whose content the cell shows: the in-place editor's while one edits the
  // cell, else the cell itself.
  TCustomLMData* GetCellLMData() { return GetLMData(); }
  TCustomLMData* GetLMData() override;
  // The table's in-place editor while it edits this cell.
  TWinControl* GetEditor() override;
  // Opens the table's editor on the cell unless it edits it already; the cell's content.
  TCustomLMData* Edit() override;
  // The in-place editor's document while it edits this cell, else nullptr.
  TCustomLMFormattedData* GetInplaceData() const;

  void MovingToUndoList(TObject* AContainerUndoItem);
  void MovingFromUndoList();

  // ---- Document overrides ----
  TCustomLMData* GetParentData() override;
  TCustomLMData* GetAbsoluteParentData() override;
  TCustomLMData* GetRootData() override;
  TCustomLMData* GetAbsoluteRootData() override;
  TLMFlags GetFlags() override;
  TLMOptions GetOptions() override;
  TColor GetColor() override;
  TLMDocRotation GetRotation() override;
  bool KeepTogether() override;
  // A cell is never cut by a forced page break: a form feed in its text ends a line only.
  bool SupportsPageBreaks() override { return false; }
  TLMSeqList* GetSeqList(bool AllowCreate) override;
  TLMMarkerList* GetMarkers(bool AllowCreate) override;
  TList* GetPrintFieldList(bool AllowCreate) override;
  // Items coming or going, or text changing in place, change the cell's minimal width.
  void ItemAction(TLMItemAction Action, TCustomLMItemInfo* Item, TLMRawByteString& Text,
                  TCustomLMData* LMData) override;
  void ItemTextChanged(int32_t ItemNo) override;
  // The hint of an item of the cell: the item's own (or the application's), else the cell's.
  std::wstring GetItemHint(TCustomLMData* LMData, int32_t ItemNo,
                           const std::wstring& UpperLMDataHint) override;
  // While an undo record holds the cell, a control of it that goes is one the record frees.
  void ControlAction2(TCustomLMData* LMData, TLMControlAction Action, int32_t ItemNo,
                      TControl*& Control) override;
  void ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle, bool Recursive) override;
  void DefineProperties(TFiler& Filer) override;

  // ---- Placed by the table (pixels; the box less the paddings) ----
  int32_t GetWidth() const override;
  int32_t GetHeight() override;
  int32_t GetAreaWidth() override;
  int32_t GetAreaHeight() override;
  int32_t GetHOffs() override;
  int32_t GetVOffs() override;
  TLMVerticalAlign GetVerticalAlign() override;
  void GetOrigin(int32_t& ALeft, int32_t& ATop) override;
  void GetOriginEx(int32_t& ALeft, int32_t& ATop) override;
  // The table's item number and a new store of the cell's row and column (the caller's).
  void GetParentInfo(int32_t& ParentItemNo, TLMStoreSubLMData*& Location) override;
  void GetItemBackground(int32_t ItemNo, TRect r, bool MakeImageRect, TColor& Color, TBitmap*& bmp,
                         bool& UseBitmap, TLMGraphicInterface& GraphicInterface, bool AllowPictures,
                         bool AllowThumbnails) override;
  // The sub-document chosen inside the cell (a nested table's cell) and its item.
  TCustomLMData* GetChosenLMData() override { return FChosenLMData; }
  TCustomLMItemInfo* GetChosenItem() override { return FChosenItem; }
  void AssignChosenLMData(TCustomLMData* LMData, TCustomLMItemInfo* Item) override;
  void UnassignChosenLMData(TCustomLMData* LMData) override;
  // The table's place in the control, and the places of the documents holding it, as now
  // laid out and scrolled.
  void ResetSubCoords() override;
  // An item of the cell takes the focus: the table records the cell as the focused one.
  void AdjustFocus(int32_t NewFocusedItemNo, TPersistent* TopLevelLMData,
                   int32_t TopLevelItemNo) override;
  // While its table paints on screen, the focus its painter found (see FPaintFocused).
  bool IsControlFocusedForPaint() override;

 private:
  friend class TLMTableRows;
  friend class TLMTableSW;
  static uint32_t NextSerial() {
    static uint32_t serial = 0;
    return ++serial;
  }
  TCustomLMData* FChosenLMData = nullptr;    // not owned
  TCustomLMItemInfo* FChosenItem = nullptr;  // not owned
  void CellOrigin(int32_t& ALeft, int32_t& ATop, bool Ex);
  bool NotInGrid() const;
  // The document whose undo list holds the record that holds the cell; nullptr in a grid.
  TCustomLMData* UndoListDocument() const;
  // The table forgets the minimal widths it remembered for this cell.
  void ContentChanged();
  void WriteData(TStream& Stream);
  void ReadData(TStream& Stream);
  void WriteBackgroundImg(TStream& Stream);
  void ReadBackgroundImg(TStream& Stream);
  bool StoreBackgroundImg();

  const TTexts& Texts() const { return FTexts ? *FTexts : NoTexts; }
  void SetText(std::wstring TTexts::*Field, const std::wstring& Value);

  static inline const TTexts NoTexts{};
  TColor FColor = clNone;
  // In place (a cell is made for every slot a table reads); published as an object.
  mutable TLMBooleanRect FVisibleBorders{true, this};
  std::unique_ptr<TLMBackground> FBackground;
  std::unique_ptr<TTexts> FTexts;  // nullptr while all three are empty
  bool FAwaitingContent = false;
};

// ---- Row ----

class TLMTableRow : public TLMDataList {
 public:
  TLMTableRow(int32_t nCols, TLMTableRows* ARows);
  // Frees the cells while the row is still whole: a cell asks its row for its parent.
  ~TLMTableRow() override;

  TLMCellVAlign FVAlign = lmcTop;
  bool FPageBreakBefore = false;
  bool FKeepTogether = false;
  TLMTableRows* FRows;  // the grid that owns the row

  TLMTableCellData* Add();
  TLMTableCellData* InsertNew(int32_t Index);
  void InsertEmptySlot(int32_t Index);
  void InsertCell(int32_t Index, TLMTableCellData* Cell);
  TLMTableCellData* GetCell(int32_t Index) const {
    return static_cast<TLMTableCellData*>(TLMList::Get(Index));
  }
  // The previous occupant is not freed.
  void PutCell(int32_t Index, TLMTableCellData* Value);
  TCustomLMData* GetParentLMData() override;
  int32_t GetBestHeight() const;
  int32_t GetHeight() const;
  bool HasCellEndingBy(int32_t RowIndex, int32_t TopRow, int32_t RowCount) const;
};

// ---- Formatting results ----

class TLMTableItemFormattingInfo : public TObject {
 public:
  TLMIntegerList ColWidths, RowHeights, ColStarts, RowStarts;
  int32_t FWidth = 0, FHeight = 0;
  void Clear();
};

// ---- Grid ----

// Owns its rows: clearing, deleting and destroying free them (DeleteAsPointer does not).
class TLMTableRows : public TList {
 public:
  TLMTableRows(int32_t nRows, int32_t nCols, TCustomLMData* AMainLMData, TLMTableItemInfo* ATable);
  TLMTableRows(const TLMTableRows&) = delete;
  TLMTableRows& operator=(const TLMTableRows&) = delete;
  ~TLMTableRows() override;
  void Clear() override;
  void Delete(int32_t Index);
  void DeleteAsPointer(int32_t Index) { TList::Delete(Index); }

  TCustomLMData* FMainLMData;  // not owned
  TLMTableItemInfo* FTable;    // not owned

  void Reset(int32_t nRows, int32_t nCols);
  TLMTableRow* AddRow(int32_t nCols);
  TLMTableRow* InsertRow(int32_t Index, int32_t nCols);
  TLMTableRow* GetRow(int32_t Index) const { return static_cast<TLMTableRow*>(TList::Get(Index)); }
  void InsertRowObject(int32_t Index, TLMTableRow* Row);
  bool Empty() const;
  int32_t GetColCount() const;
  TLMTableCellData* GetCell(int32_t Row, int32_t Col) const { return GetRow(Row)->GetCell(Col); }
  // The cell covering the slot and its own slot; nullptr (MRow, MCol -1) on a grid that
  // breaks the invariants. The walk goes up the rows from the slot: one step a row.
  TLMTableCellData* GetMainCell(int32_t ARow, int32_t ACol, int32_t& MRow, int32_t& MCol) const;
  // The last slot of a column GetMainCell answered through it (Row) and the row that answered
  // (Found, -1 for none). A fresh one remembers nothing.
  struct TColumnWalk {
    int32_t Col = -1, Row = -1, Found = -1;
  };
  // GetMainCell's answer, where the slots of one column are asked from the top down while the
  // grid does not change (a sweep down a column as tall as a vertical merge): the rows the walk
  // for the slot above passed over hold no cell that could reach this slot without reaching
  // that one, and are not looked at again.
  TLMTableCellData* GetMainCell(int32_t ARow, int32_t ACol, int32_t& MRow, int32_t& MCol,
                                TColumnWalk& Walk) const;
  // A cell believed to cover a slot, and its own slot.
  struct TCellGuess {
    const TLMTableCellData* Cell = nullptr;
    int32_t Row = -1, Col = -1;
  };
  // GetMainCell trying Guess first: taken when it still stands at its slot and reaches the
  // asked one over an empty slot, which in a grid whose every slot one cell covers is the walk's
  // answer; otherwise the walk. The guess is compared, never followed, until it is found there.
  TLMTableCellData* GetMainCell(int32_t ARow, int32_t ACol, int32_t& MRow, int32_t& MCol,
                                const TCellGuess& Guess) const;

  // ---- Merging ----
  bool AdjustMergeRect(int32_t TopRow, int32_t LeftCol, int32_t& ColSpan, int32_t& RowSpan) const;
  bool CanMergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                     bool AllowMergeRC) const;
  void MergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                  bool AllowMergeRC, bool ChangeBestWidth);
  // Record nullptr: merged-away cells are freed; else the record holds them.
  void DoMerge(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
               bool ChangeBestWidth, TLMUndoMerge* Record);
  void UndoMerge(int32_t Row, int32_t Col, int32_t OldColSpan, int32_t OldRowSpan,
                 TLMHTMLLength OldBestWidth, TLMUndoMerge& Record);
  TLMHTMLLength GetMergedBestWidth(int32_t TopRow, int32_t LeftCol, int32_t ColSpan,
                                   int32_t RowSpan) const;
  // The best width of a merge so far (Best) weighed against the width of one more of its rows:
  // a percentage beats any length, a larger percentage a smaller one, a longer length a
  // shorter one.
  static int64_t WeighMergedWidth(int64_t Best, int64_t RowWidth);
  void UnmergeCell(int32_t Row, int32_t Col, bool UnmergeRows, bool UnmergeCols);
  void UnmergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColCount, int32_t RowCount,
                    bool UnmergeRows, bool UnmergeCols);
  void DoUnmerge(int32_t Row, int32_t Col, bool UnmergeRows, bool UnmergeCols);
  void UndoUnmerge(int32_t Row, int32_t Col, int32_t ColSpan, int32_t RowSpan,
                   TLMHTMLLength BestWidth, TLMStyleLength BestHeight);

  // ---- Splitting (each answers the rows or columns added) ----
  int32_t SplitCellVertically(int32_t Row, int32_t Col, int32_t Count);
  int32_t SplitCellHorizontally(int32_t Row, int32_t Col, int32_t Count);
  int32_t SplitCellsVertically(int32_t TopRow, int32_t LeftCol, int32_t ColCount,
                               int32_t RowCount, int32_t Count);
  int32_t SplitCellsHorizontally(int32_t TopRow, int32_t LeftCol, int32_t ColCount,
                                 int32_t RowCount, int32_t Count);

  // ---- Rows and columns ----
  // The arguments' checks, made before anything changes: "Invalid row or column index".
  void CheckInsertRows(int32_t Index, int32_t Count, int32_t CopyIndex) const;
  void CheckInsertCols(int32_t Index, int32_t Count, int32_t CopyIndex) const;
  void CheckDeleteRows(int32_t Index, int32_t Count) const;
  void CheckDeleteCols(int32_t Index, int32_t Count) const;
  // A grid of Rows x Cols slots (64-bit counts) is refused above the slots a table may have:
  // the LMF reader refuses such a table, so it would be saved into a file that never loads.
  static void CheckGridSize(int64_t Rows, int64_t Cols);
  // Whether the table may grow to Rows x Cols: within CheckGridSize, and, inserted in a
  // document, leaving that whole document's table slots within what one load makes (a table
  // still outside is counted when it is inserted). Counts the document: once for an edit's
  // step, not for the steps inside it. CheckGridGrowth refuses as CheckGridSize refuses.
  bool GridGrowthFits(int64_t Rows, int64_t Cols) const;
  void CheckGridGrowth(int64_t Rows, int64_t Cols) const;
  void InsertRows(int32_t Index, int32_t Count, int32_t CopyIndex, bool ChangeBestHeight);
  void InsertCols(int32_t Index, int32_t Count, int32_t CopyIndex, bool ChangeBestWidth);
  void DeleteRows(int32_t Index, int32_t Count, bool DecreaseHeight);
  void DeleteCols(int32_t Index, int32_t Count, bool DecreaseWidth);

  // ---- Primitive steps and their inverses ----
  void DoInsertRows(int32_t Row, int32_t Count);
  void UndoInsertRows(int32_t Row, int32_t Count);
  // Recorded (when one records); nothing for an unchanged span.
  void ChangeSpan(int32_t Row, int32_t Col, int32_t NewSpan, bool IsCol);
  // Recorded: the cell cleared to one empty item of these styles.
  void ChangeEmptyCellStyles(int32_t Row, int32_t Col, int32_t StyleNo, int32_t ParaNo);
  void DoChangeEmptyCellStyles(int32_t Row, int32_t Col, int32_t StyleNo, int32_t ParaNo);
  void DoInsertCell(int32_t Row, int32_t Col);
  void UndoInsertCell(int32_t Row, int32_t Col);
  void DoSpreadOverEmptyCells(int32_t Row, int32_t Col, int32_t ColSpan);
  void UndoSpreadOverEmptyCells(int32_t Row, int32_t Col, int32_t ColSpan);
  void DoFreeEmptyCells(int32_t Row, int32_t Col, int32_t ColCount, int32_t RowCount);
  void UndoFreeEmptyCells(int32_t Row, int32_t Col, int32_t ColCount, int32_t RowCount);
  void DoInsertEmptyCells(int32_t Row, int32_t Col, int32_t ColCount, int32_t RowCount);
  void UndoInsertEmptyCells(int32_t Row, int32_t Col, int32_t ColCount, int32_t RowCount);
  // Answer the old best size the inverse needs.
  TLMStyleLength DoSplitHorz(int32_t Row, int32_t Col, int32_t SplitRow, bool ChangeBestHeight);
  void UndoSplitHorz(int32_t Row, int32_t Col, int32_t SplitRow, TLMStyleLength OldBestHeight);
  TLMHTMLLength DoSplitVert(int32_t Row, int32_t Col, int32_t SplitCol, bool ChangeBestWidth);
  void UndoSplitVert(int32_t Row, int32_t Col, int32_t SplitCol, TLMHTMLLength OldBestWidth);
  // Record nullptr: what the step removes is freed; else the record holds it.
  void DoDeleteRows(int32_t Row, int32_t Count, TLMUndoDeleteRows* Record);
  void UndoDeleteRows(int32_t Row, TLMUndoDeleteRows& Record);
  void DoDeleteCols(int32_t Col, int32_t Count, TCustomLMUndoWithCells* Record);
  void UndoDeleteCols(int32_t Col, TCustomLMUndoWithCells& Record);
  // Clears the listed cells: with a record, new cells take the slots and the old ones go there.
  void DoCellsClear(const std::vector<int32_t>& RowList, const std::vector<int32_t>& ColList,
                    TCustomLMUndoWithCells* Record);
  void UndoCellsClear(const std::vector<int32_t>& RowList, const std::vector<int32_t>& ColList,
                      TCustomLMUndoWithCells& Record);
  // Every cell of the rectangle goes to the record UndoInfo, staying in its slot (the table
  // holding them leaves its document), and comes back from it.
  void MoveCellsToUndoList(int32_t TopRow, int32_t LeftCol, int32_t ColCount, int32_t RowCount,
                           TObject* UndoInfo);
  void MoveCellsFromUndoList(int32_t TopRow, int32_t LeftCol, int32_t ColCount, int32_t RowCount);
  // The cells of the listed slots cleared with a record of their own (when one records).
  void CellsClear(const std::vector<int32_t>& RowList, const std::vector<int32_t>& ColList);

  // ---- Column measures ----
  // Each column's minimal width over its unmerged cells, in one walk of the grid.
  std::vector<int32_t> GetColMinWidths(const TLMScreenAndDevice* sad, TCanvas* Canvas) const;
  TLMHTMLLength GetColBestWidth(int32_t Col) const;
  int32_t GetColPercentWidth(int32_t Col, int32_t TableWidth) const;
  bool IsPercentCol(int32_t Col) const;

 private:
  bool HasColWithoutCells(int32_t Col, int32_t TopRow, int32_t RowSpan) const;
  bool HasRowWithoutCells(int32_t Row, int32_t LeftCol, int32_t ColSpan) const;
  // The undo item number of the table; -1 outside an editor (nothing recorded).
  int32_t UndoItemNo() const;
  // A step changed the cell's content itself (the table keeps the other cells' widths).
  void ForgetMinWidthOf(const TLMTableCellData* Cell) const;
};

// ---- Stream save information ----

struct TLMTableStreamSaveInfo {
  TObject* Part = nullptr;
  int32_t CellPage = 1;
  TObject* CellPtblLMData = nullptr;
  int32_t TopRow = 0;
  int32_t LeftCol = 0;
  int32_t RowCount = 0;
  int32_t ColCount = 0;
  bool SaveHeadingRows = false;
  bool SelectionOnly = false;
  bool SavePictures = false;
  bool LoadResult = true;
};

// Column widths read from a "colwidths" line (device pixels of ppxDevice).
class TLMTableStoredColWidths : public TObject {
 public:
  int32_t ppxDevice = 0;
  int32_t TableWidth = 0;
  TLMIntegerList ColWidths;
};

// Where a cell document lies in its table: its slot, 0-based. Positions order row by row.
class TLMTableStoreSubLMData : public TLMStoreSubLMData {
 public:
  TLMTableStoreSubLMData(int32_t ARow, int32_t ACol) : Row(ARow), Col(ACol) {}
  int32_t Row;
  int32_t Col;
  std::unique_ptr<TLMStoreSubLMData> Duplicate() const override;
  // Negative, 0 or positive as this position comes before, with or after StoreSub; 0 for a
  // position of another kind, which no table position is ordered against.
  int32_t Compare(const TLMStoreSubLMData* StoreSub) const override;
};

// Lengths of a table in pixels of one conversion; widths clamped to 0..32767, spacings to
// +-32767, so sums stay far from overflow. X and Y where the axis matters.
struct TLMTableMetrics {
  int64_t BWX = 0, BWY = 0, BHS = 0, BVS = 0, CBWX = 0, CBWY = 0, CHS = 0, CVS = 0, HP = 0, VP = 0;
};

// What a border drawing is asked to draw; handed to OnDrawBorder first.
struct TLMTableDrawBorderEvent {
  TCanvas* Canvas = nullptr;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // canvas coordinates
  TLMStyleLength Width = 0;                          // style units
  TColor LightColor = clNone, Color = clNone, BackgroundColor = clNone;
  TLMTableBorderStyle Style = lmtbColor;
  bool Printing = false;
  const TLMBooleanRect* VisibleBorders = nullptr;  // nullptr: all sides
  int32_t Row = -1, Col = -1;                      // -1, -1: the table border
  bool DoDefault = true;
};
using TLMTableDrawBorderHandler =
    std::function<void(class TLMTableItemInfo* Sender, TLMTableDrawBorderEvent& Event)>;

// ---- Table item ----

class TLMTableItemInfo : public TLMFullLineItemInfo, public ILMFLineViewReader {
  LECTARA_ITEM_CLASS(TLMTableItemInfo)
 public:
  explicit TLMTableItemInfo(TPersistent* LMData);
  TLMTableItemInfo(int32_t nRows, int32_t nCols, TCustomLMData* AMainLMData);
  ~TLMTableItemInfo() override;

  // ---- Published properties ----
  TLMTableOptions GetOptions() const { return FOptions; }
  void SetOptions(TLMTableOptions v) { FOptions = v; }
  TLMTablePrintOptions GetPrintOptions() const { return FPrintOptions; }
  void SetPrintOptions(TLMTablePrintOptions v) { FPrintOptions = v; }
  TLMHTMLLength GetBestWidth() const { return FBestWidth; }
  void SetBestWidth(TLMHTMLLength v) { ChangeIntProperty("BestWidth", FBestWidth, v, true, true); }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor v);
  // The table's colour: its own (always in a document that is not laid out), else the table
  // paragraph's background, else, with UseDocumentColor, the holding document's.
  TColor GetEffectiveColor(bool UseDocumentColor) const;
  // The colour behind a cell: its own, else the table's effective colour with the document's.
  TColor GetEffectiveCellColor(const TLMTableCellData& Cell) const;
  // Nothing of the cell's, the table's or the table paragraph's colours lies under the cell.
  bool CellHasNoColor(const TLMTableCellData& Cell) const;
  TGraphic* GetBackgroundImage() const;
  void SetBackgroundImage(TGraphic* Value) { SetBackgroundImageEx(Value, true); }
  void SetBackgroundImageEx(TGraphic* Graphic, bool Copy);
  // In an editor: a table group and a record of the picture Graphic replaces.
  void RecordBackgroundImage(const TGraphic* Graphic);
  TLMItemBackgroundStyle GetBackgroundStyle() const;
  void SetBackgroundStyle(TLMItemBackgroundStyle Value);
  int32_t GetHeadingRowCount() const { return FHeadingRowCount; }
  void SetHeadingRowCount(int32_t v) {
    ChangeIntProperty("HeadingRowCount", FHeadingRowCount, v, false, false);
  }
  const std::wstring& GetTextRowSeparator() const { return FTextRowSeparator; }
  void SetTextRowSeparator(const std::wstring& v) { FTextRowSeparator = v; }
  const std::wstring& GetTextColSeparator() const { return FTextColSeparator; }
  void SetTextColSeparator(const std::wstring& v) { FTextColSeparator = v; }
  TLMStyleLength GetTableBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TLMStyleLength v) {
    ChangeIntProperty("BorderWidth", FBorderWidth, v, true, true);
  }
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor v) { ChangeIntProperty("BorderColor", FBorderColor, v, false, false); }
  TColor GetBorderLightColor() const { return FBorderLightColor; }
  void SetBorderLightColor(TColor v) {
    ChangeIntProperty("BorderLightColor", FBorderLightColor, v, false, false);
  }
  TLMTableBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TLMTableBorderStyle v) {
    ChangeIntProperty("BorderStyle", FBorderStyle, v, false, false);
  }
  TLMStyleLength GetBorderVSpacing() const { return FBorderVSpacing; }
  void SetBorderVSpacing(TLMStyleLength v) {
    ChangeIntProperty("BorderVSpacing", FBorderVSpacing, v, true, false);
  }
  TLMStyleLength GetBorderHSpacing() const { return FBorderHSpacing; }
  void SetBorderHSpacing(TLMStyleLength v) {
    ChangeIntProperty("BorderHSpacing", FBorderHSpacing, v, true, true);
  }
  TLMBooleanRect* GetVisibleBorders() const { return FVisibleBorders.get(); }
  void SetVisibleBorders(const TLMBooleanRect& v) { FVisibleBorders->Assign(&v); }
  TLMStyleLength GetCellBorderWidth() const { return FCellBorderWidth; }
  void SetCellBorderWidth(TLMStyleLength v) {
    ChangeIntProperty("CellBorderWidth", FCellBorderWidth, v, true, true);
  }
  TColor GetCellBorderColor() const { return FCellBorderColor; }
  void SetCellBorderColor(TColor v) {
    ChangeIntProperty("CellBorderColor", FCellBorderColor, v, false, false);
  }
  TColor GetCellBorderLightColor() const { return FCellBorderLightColor; }
  void SetCellBorderLightColor(TColor v) {
    ChangeIntProperty("CellBorderLightColor", FCellBorderLightColor, v, false, false);
  }
  TLMStyleLength GetCellHPadding() const { return FCellHPadding; }
  void SetCellHPadding(TLMStyleLength v) {
    ChangeIntProperty("CellHPadding", FCellHPadding, v, true, true);
    UpdateInplacePaddings();
  }
  TLMStyleLength GetCellVPadding() const { return FCellVPadding; }
  void SetCellVPadding(TLMStyleLength v) {
    ChangeIntProperty("CellVPadding", FCellVPadding, v, true, true);
    UpdateInplacePaddings();
  }
  // The mean of the two paddings, halves to the even neighbour.
  TLMStyleLength GetCellPadding() const;
  void SetCellPadding(TLMStyleLength v);
  // Which padding properties the stream holds: one value when both are equal.
  bool IsCellHPaddingStored() const;
  bool IsCellVPaddingStored() const;
  bool IsCellPaddingStored() const;
  TLMTableBorderStyle GetCellBorderStyle() const { return FCellBorderStyle; }
  void SetCellBorderStyle(TLMTableBorderStyle v) {
    ChangeIntProperty("CellBorderStyle", FCellBorderStyle, v, false, false);
  }
  TLMStyleLength GetVRuleWidth() const { return FVRuleWidth; }
  void SetVRuleWidth(TLMStyleLength v) {
    ChangeIntProperty("VRuleWidth", FVRuleWidth, v, false, false);
  }
  TColor GetVRuleColor() const { return FVRuleColor; }
  void SetVRuleColor(TColor v) { ChangeIntProperty("VRuleColor", FVRuleColor, v, false, false); }
  TLMStyleLength GetHRuleWidth() const { return FHRuleWidth; }
  void SetHRuleWidth(TLMStyleLength v) {
    ChangeIntProperty("HRuleWidth", FHRuleWidth, v, false, false);
  }
  TColor GetHRuleColor() const { return FHRuleColor; }
  void SetHRuleColor(TColor v) { ChangeIntProperty("HRuleColor", FHRuleColor, v, false, false); }
  TLMStyleLength GetCellVSpacing() const { return FCellVSpacing; }
  void SetCellVSpacing(TLMStyleLength v) {
    ChangeIntProperty("CellVSpacing", FCellVSpacing, v, true, false);
  }
  TLMStyleLength GetCellHSpacing() const { return FCellHSpacing; }
  void SetCellHSpacing(TLMStyleLength v) {
    ChangeIntProperty("CellHSpacing", FCellHSpacing, v, true, true);
  }
  bool GetVOutermostRule() const { return FVOutermostRule; }
  void SetVOutermostRule(bool v) {
    ChangeIntProperty("VOutermostRule", FVOutermostRule, v, false, false);
  }
  bool GetHOutermostRule() const { return FHOutermostRule; }
  void SetHOutermostRule(bool v) {
    ChangeIntProperty("HOutermostRule", FHOutermostRule, v, false, false);
  }
  const std::wstring& GetBackgroundImageFileName() const { return FBackgroundImageFileName; }
  void SetBackgroundImageFileName(const std::wstring& v) { FBackgroundImageFileName = v; }

  // ---- Grid access ----
  // Read-only: a slot's cell (nullptr for a covered slot); list-index error outside.
  TLMTableCellData* GetCells(int32_t Row, int32_t Col) const { return FRows->GetCell(Row, Col); }
  // See FPaintFocused.
  int8_t GetPaintFocused() const { return FPaintFocused; }
  int32_t GetRowCount() const { return FRows->Count(); }
  int32_t GetColCount() const { return FRows->GetColCount(); }
  TLMTableRows& GetRows() const { return *FRows; }
  TLMTableItemFormattingInfo& GetFmt() const { return *Fmt; }

  TLMTableStates FState;
  int32_t CachedItemNo = -1;
  int32_t MyTop = 0, MyLeft = 0, MyClientTop = 0, MyClientLeft = 0;
  int32_t FocusedCellRow = -1, FocusedCellCol = -1, ChosenCellRow = -1, ChosenCellCol = -1;
  int32_t BusyCount = 0;
  TLMTableStreamSaveInfo* FStreamSaveInfo = nullptr;  // not owned
  const TLMScreenAndDevice* cursad = nullptr;
  TLMTableCellData* FLastCellMovedAbove = nullptr;

  // ---- Operations ----
  // Copies the table-level properties (not the borders flags, events or cells).
  void AssignProperties(const TLMTableItemInfo& Source);
  bool CanUseHeadingRowCount() const;
  // ---- Undo (LMTable.Undo.cpp) ----
  // The table's item number when it is inserted in an editing document that records undo;
  // -1 otherwise: grid steps record nothing and free what they remove.
  int32_t GetUndoItemNo();
  // The table's document is an editor's.
  bool IsInEditor() const;
  // The item number in the table's document, -1 when it is not there.
  int32_t GetMyItemNo();
  // The group of one table change: every group opened until the end joins it (only while the
  // table is inserted in an editing document). The end runs however Change ends.
  void InTableUndoGroup(TLMUndoType UndoType, const std::function<void()>& Change);
  // The undoable property changes: each a group of its own (or part of the open table group)
  // when recorded; ItemNo -1 is the table's own number. Otherwise stored plainly.
  void ChangeCellIntProperty(int32_t ItemNo, const std::string& PropertyName, int64_t Value,
                             int32_t Row, int32_t Col, bool AffectSize, bool AffectWidth);
  void ChangeCellStrProperty(int32_t ItemNo, const std::string& PropertyName,
                             const std::wstring& Value, int32_t Row, int32_t Col);
  void AssignCellAttributes(int32_t ItemNo, int32_t Row, int32_t Col,
                            const TLMTableCellData* Source, bool IncludeSize, int32_t DivColSpan,
                            int32_t DivRowSpan);
  void ChangeTableIntProperty(const std::string& PropertyName, int64_t Value, bool AffectSize,
                              bool AffectWidth);
  void SetCellBestWidthEx(int32_t ItemNo, TLMHTMLLength Value, int32_t Row, int32_t Col);
  void SetCellBestHeightEx(int32_t ItemNo, TLMStyleLength Value, int32_t Row, int32_t Col);
  void SetCellVisibleBordersEx(int32_t ItemNo, bool Left, bool Top, bool Right, bool Bottom,
                               int32_t Row, int32_t Col);
  // The cell takes a copy of Graphic (nullptr: no picture).
  void SetCellBackgroundImageEx(int32_t ItemNo, TGraphic* Graphic, int32_t Row, int32_t Col);
  void SetRowVAlignEx(int32_t ItemNo, TLMCellVAlign Value, int32_t Row);
  void SetRowPageBreakBeforeEx(int32_t ItemNo, bool Value, int32_t Row);
  void SetRowKeepTogetherEx(int32_t ItemNo, bool Value, int32_t Row);
  // Around a change an undo record or a property recording makes: the setters store plainly.
  void BeforeUndoChangeProperty() override;
  void AfterUndoChangeProperty() override;
  // ---- In-place editing (LMTable.Inplace.cpp) ----
  // The open in-place editor (at most one), nullptr when none; the editor layer frees it.
  TWinControl* FInplaceEditor = nullptr;
  // While the table leaves its document for an undo record: the editor's typing is filed
  // just before that record, so that undo takes it back once the table is back.
  bool FInplaceLeaving = false;
  // The editor's items move between it and its cell (no change of the cell's content, so its
  // remembered widths stay); the editor changed its document since it opened.
  bool FInplaceLending = false, FInplaceChanged = false;
  // Closes the editor before the table's items go to an undo record; in the record, the table
  // belongs to the root, and when put back, to the document it rejoins.
  void MovingToUndoList(int32_t ItemNo, TPersistent* LMData, TObject* AContainerUndoItem) override;
  void MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) override;
  // The cell it edits: its row and column (-1 when none).
  int32_t FInplaceRow = -1, FInplaceCol = -1;
  // Minimal widths (pixels) of the table's paragraph and of the editor's document, as last
  // laid out: typing reformats the whole owning document only when the first changes across
  // the document's width.
  int32_t FMinWidthPlus = 0, FInplaceMinWidthPlus = 0;
  // The editor's last change left its cell's minimal width as it was: the next layout on
  // screen only moves rows (MoveRowsUnderEditedCell), unless something else changed.
  bool FEditedRowsOnly = false;
  // The width the last layout on screen was made for, -1 unless it was a whole one that rows
  // can be moved in (every cell laid out, none turned); for each row the last one a merged
  // cell starting at or above it reached then.
  int32_t FLastLayoutWidth = -1;
  std::vector<int32_t> FMergedReach;
  TLMCellEditingEvent OnCellEditing;
  TLMCellEndEditEvent OnCellEndEdit;
  // ItemNo -1: the table's own number. Nothing unless the table lies in an editor's document
  // and the cell may be edited (Unquestioning: without asking OnCellEditing).
  void CreateInplace(int32_t ItemNo, int32_t Row, int32_t Col, const TLMInplaceOpening& How,
                     bool Unquestioning);
  void EditCell(int32_t Row, int32_t Col) { EditCellEx(Row, Col, false); }
  // A nested table first opens the editor of the cell holding it.
  void EditCellEx(int32_t Row, int32_t Col, bool Unquestioning);
  void CloseInplaceEditor(bool UnassignChosen);
  // After a deletion: an editor opens at (Row, Col), moved into the grid left, on a table in
  // an editor that edits its cells (OnCellEditing asked).
  void ReopenInplaceEditor(int32_t Row, int32_t Col);
  bool CanEditCell(int32_t Row, int32_t Col, bool Automatic);
  // Table coordinates of the owning document, pixels.
  void SetInplaceBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
  void UpdateInplacePaddings();
  void UpdateInplaceVAlign();
  // The editor takes its cell's colour as the table now gives it.
  void UpdateInplaceColor();
  // An in-place editor is open on the cell at (Row, Col).
  bool EditsCell(int32_t Row, int32_t Col);
  // The closing editor's items are back in Cell (its selection with them); Clearing: quickly,
  // without layout and focus. Answers whether the cell was laid out again (not quickly).
  bool InplaceDeleted(TLMTableCellData* Cell, int32_t Row, int32_t Col, bool Clearing);
  void MergeInplaceUndo(bool DestroyLists);
  void FinalizeUndoGroup() override { MergeInplaceUndo(false); }
  // After every change in the editor: the table follows a changed cell size.
  void InplaceEditorChanged(bool ClearRedo);
  // The editor's own mouse events (Sender the editor, its client pixels), raised by the
  // control holding the table: a press or a release is posted to that control as a record
  // naming the outermost item that holds the table, at the point in the control's client
  // pixels, and the control raises it with its handlers of the moment; a move goes to the
  // control's OnMouseMove at once.
  void InplaceLMMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                          int32_t Y);
  void InplaceLMMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                        int32_t Y);
  void InplaceMouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y);
  // The editor (nullptr, and -1, -1, when none) and its cell.
  TWinControl* GetEditedCell(int32_t& Row, int32_t& Col) const;
  bool OwnsInplaceEditor(TControl* Control) override;
  // The editor's document, nullptr without an editor.
  TCustomLMFormattedData* GetInplaceData() const;
  // Moves the editor with the table's laid-out place (client coordinates).
  void AdjustInserted(int32_t x, int32_t y, bool adjusty, TPersistent* LMData) override;
  bool EnterItem(TLMEnterDirection From, int32_t Coord) override;
  // Paints under Cell what the table shows there (its colour or picture), Rect in the cell's
  // coordinates.
  void DrawBackgroundUnderCell(TCanvas& Canvas, TLMTableCellData& Cell, const TRect& Rect,
                               TLMGraphicInterface& GraphicInterface, bool AllowThumbnails);

  // ---- Chosen, focused and selected cells ----
  void ChooseCell(int32_t Row, int32_t Col);
  // The cell (Row, Col) holds the focus: the table's document hears that the table's item
  // holds it, through the document and item that really take it.
  void SetFocusedCell(int32_t Row, int32_t Col, TPersistent* TopLevelLMData,
                      int32_t TopLevelItemNo);
  bool IsInsideMainSelection() const;
  bool IsCellSelected(int32_t Row, int32_t Col) const;
  // The cell's position; False when it is not in the grid.
  bool GetCellPosition(const TLMTableCellData* Cell, int32_t& Row, int32_t& Col) const;
  // Marks the table changed: forgets remembered minimal widths.
  void Changed();
  // The grid changed (cells made, freed, moved or spans changed, contents cleared or moved
  // by the step itself, which forgets those cells): the table's own minimal width is
  // forgotten, the cells' that did not change are kept.
  void GridChanged();

  void MergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                  bool AllowMergeRC);
  void UnmergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                    bool UnmergeRows, bool UnmergeCols);
  void InsertRows(int32_t Index, int32_t Count, int32_t CopyIndex, bool Select = false);
  // A row a reader builds: appended with a cell at each column of Starts (ascending, the
  // first 0), each spanning to the next start or the grid's end; nothing selected or
  // recorded. Costs the row's slots, whatever the table holds: a row of one cell across a
  // wide grid makes one cell, not one per column to be merged away.
  void AppendRowOfSpans(const std::vector<int32_t>& Starts);
  // Joins the cell at (Row, Col), one row high, to the cell above it that starts in Col, ends
  // at Row - 1 and spans the same columns: that cell reaches one row further down, with the
  // best width a merge of the two gives, and takes what the joined cell holds. Answers
  // whether it joined; nothing recorded. Costs the two cells, not the rows the upper one
  // spans, as merging the whole rectangle would, when Above names the upper cell (a guess,
  // checked as GetMainCell checks one).
  bool JoinCellToAbove(int32_t Row, int32_t Col, const TLMTableRows::TCellGuess& Above = {});
  void InsertCols(int32_t Index, int32_t Count, int32_t CopyIndex, bool Select = false);
  void DeleteRows(int32_t Index, int32_t Count, bool DecreaseHeight);
  void DeleteCols(int32_t Index, int32_t Count, bool DecreaseWidth);
  // Deletes every row whose slots are all covered by merged cells above it, from the last up;
  // the cells over it lose a row of their span.
  void DeleteEmptyRows();
  // The same for columns covered by merged cells to their left.
  void DeleteEmptyCols();
  // Around the selection (or the edited cell): a beep and nothing else without one.
  void InsertColsLeft(int32_t Count);
  void InsertColsRight(int32_t Count);
  void InsertRowsAbove(int32_t Count);
  void InsertRowsBelow(int32_t Count);
  void DeleteSelectedRows();
  void DeleteSelectedCols();

  // ---- Editing operations on cells (LMTable.Edit.cpp) ----
  // The editor's consent (it beeps when it refuses); False outside an editor.
  bool CanChange();
  // A command on the user's selection: a table in an editor asks the editor's consent (a
  // read-only one refuses with its beep); elsewhere the command goes on as a program's call.
  bool SelectionCommandAllowed();
  bool InEditingDocument() const { return IsInEditor(); }
  // The outermost document holding the table is an editor's.
  bool RootIsEditor() const;
  // Around a grid change in an editor: the table's minimal width before, and the layout after.
  int32_t BeginModify(int32_t ItemNo);
  void EndModify(int32_t ItemNo, int32_t ModifyData);
  void NotifyChange() { NotifyChangeEx(true); }
  void NotifyChangeEx(bool ClearRedo);
  // Spelling is checked again from the table on.
  void SetBackLiveSpelling();
  bool CanMergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                     bool AllowMergeRC) const;
  bool CanMergeSelectedCells(bool AllowMergeRC);
  void MergeSelectedCells(bool AllowMergeRC);
  void UnmergeSelectedCells(bool UnmergeRows, bool UnmergeCols);
  // Each main cell of the selection into Count columns (rows); the result is selected.
  void SplitSelectedCellsVertically(int32_t ColCount) { SplitSelectedCells(true, ColCount); }
  void SplitSelectedCellsHorizontally(int32_t RowCount) { SplitSelectedCells(false, RowCount); }
  void SplitSelectedCells(bool Vertical, int32_t Count);
  bool CanDeletePartiallySelected() override;
  // Clears the selected cells but those holding protected items or refused by OnCellEditing.
  void DeletePartiallySelected() override;
  // Rows a caller has just filled become undoable: undo clears them, redo fills them again.
  void DoAfterFillingRows(int32_t Row, int32_t Count);
  // A style change of a range holding the table (or of its selected cells) made in every cell
  // (each selected one) through a temporal editor: one record holding each cell's groups.
  void ApplyStyleConversionToSubLMDatas(int32_t UserData, bool SelectedOnly,
                                        TLMEStyleConversionType ConvType) override;
  // Cell setters, each one record in an editor; the Ex twins take the item number first.
  void SetCellBestWidth(TLMHTMLLength Value, int32_t Row, int32_t Col) {
    SetCellBestWidthEx(-1, Value, Row, Col);
  }
  void SetCellBestHeight(TLMStyleLength Value, int32_t Row, int32_t Col) {
    SetCellBestHeightEx(-1, Value, Row, Col);
  }
  void SetCellRotation(TLMDocRotation Value, int32_t Row, int32_t Col) {
    SetCellRotationEx(-1, Value, Row, Col);
  }
  void SetCellRotationEx(int32_t ItemNo, TLMDocRotation Value, int32_t Row, int32_t Col);
  void SetCellColor(TColor Value, int32_t Row, int32_t Col) { SetCellColorEx(-1, Value, Row, Col); }
  void SetCellColorEx(int32_t ItemNo, TColor Value, int32_t Row, int32_t Col);
  void SetCellBackgroundStyle(TLMItemBackgroundStyle Value, int32_t Row, int32_t Col) {
    SetCellBackgroundStyleEx(-1, Value, Row, Col);
  }
  void SetCellBackgroundStyleEx(int32_t ItemNo, TLMItemBackgroundStyle Value, int32_t Row,
                                int32_t Col);
  void SetCellBorderColor(TColor Value, int32_t Row, int32_t Col) {
    SetCellBorderColorEx(-1, Value, Row, Col);
  }
  void SetCellBorderColorEx(int32_t ItemNo, TColor Value, int32_t Row, int32_t Col);
  void SetCellBorderLightColor(TColor Value, int32_t Row, int32_t Col) {
    SetCellBorderLightColorEx(-1, Value, Row, Col);
  }
  void SetCellBorderLightColorEx(int32_t ItemNo, TColor Value, int32_t Row, int32_t Col);
  void SetCellVAlign(TLMCellVAlign Value, int32_t Row, int32_t Col) {
    SetCellVAlignEx(-1, Value, Row, Col);
  }
  void SetCellVAlignEx(int32_t ItemNo, TLMCellVAlign Value, int32_t Row, int32_t Col);
  void SetCellTag(const std::wstring& Value, int32_t Row, int32_t Col) {
    SetCellTagEx(-1, Value, Row, Col);
  }
  void SetCellTagEx(int32_t ItemNo, const std::wstring& Value, int32_t Row, int32_t Col);
  void SetCellHint(const std::wstring& Value, int32_t Row, int32_t Col) {
    SetCellHintEx(-1, Value, Row, Col);
  }
  void SetCellHintEx(int32_t ItemNo, const std::wstring& Value, int32_t Row, int32_t Col);
  void SetCellBackgroundImageFileName(const std::wstring& Value, int32_t Row, int32_t Col) {
    SetCellBackgroundImageFileNameEx(-1, Value, Row, Col);
  }
  void SetCellBackgroundImageFileNameEx(int32_t ItemNo, const std::wstring& Value, int32_t Row,
                                        int32_t Col);
  void SetCellBackgroundImage(TGraphic* Graphic, int32_t Row, int32_t Col) {
    SetCellBackgroundImageEx(-1, Graphic, Row, Col);
  }
  void SetCellVisibleBorders(bool Left, bool Top, bool Right, bool Bottom, int32_t Row,
                             int32_t Col) {
    SetCellVisibleBordersEx(-1, Left, Top, Right, Bottom, Row, Col);
  }
  void SetTableVisibleBorders(bool Left, bool Top, bool Right, bool Bottom);
  void SetRowVAlign(TLMCellVAlign Value, int32_t Row) { SetRowVAlignEx(-1, Value, Row); }
  void SetRowPageBreakBefore(bool Value, int32_t Row) { SetRowPageBreakBeforeEx(-1, Value, Row); }
  void SetRowKeepTogether(bool Value, int32_t Row) { SetRowKeepTogetherEx(-1, Value, Row); }

  // ---- Item overrides ----
  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  int32_t GetHeight(TLMStyle* LMStyle) override;
  int64_t GetGridSlots() const override { return int64_t{GetRowCount()} * GetColCount(); }
  int32_t GetWidth(TLMStyle* LMStyle) override;
  void Inserting(TPersistent* LMData, TLMRawByteString& Text, bool Safe) override;
  void Inserted(TPersistent* LMData, int32_t ItemNo) override;
  void MarkStylesInUse(TLMDeleteUnusedStylesData& Data) override;
  void UpdateStyles(TLMDeleteUnusedStylesData& Data) override;
  void ChangeParagraphStyles(const TLMIntegerList* ParaMapList, const TLMIntegerList* NewIndices,
                             TLMIntegerList* OldIndices, int32_t& Index) override;
  void ChangeTextStyles(const TLMIntegerList* TextMapList, const TLMIntegerList* NewIndices,
                        TLMIntegerList* OldIndices, int32_t& Index) override;
  void ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle, bool Recursive) override;
  void SaveFormattingToStream(TStream& Stream) override;
  void LoadFormattingFromStream(TStream& Stream) override;
  void AdjustSubitemsDIWidth(int32_t PageNo, int32_t PageCount, int32_t Part,
                             TLMDrawLineInfo* DrawItem) override;
  void StartExport() override { ++BusyCount; }
  void EndExport() override { --BusyCount; }

  // ---- LMF ----
  void DefineProperties(TFiler& Filer) override;
  void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
               const TLMRawByteString& Name, TLMMultiDrawItemPart* Part, bool ForceSameAsPrev,
               const TLMScreenAndDevice* PSaD) override;
  void SaveLMFSelection(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                        int32_t ParaNo) override;
  bool ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t& ReadType,
                   int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                   TLMFReadMode& ReadMode, TLMFReadState& ReadState, bool UTF8Strings,
                   bool& AssStyleNameUsed) override;
  // The body line is read where the LMF reader holds it.
  bool ReadLMFLineView(std::string_view s, TPersistent* LMData, int32_t& ReadType,
                       int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                       TLMFReadMode& ReadMode, TLMFReadState& ReadState, bool UTF8Strings,
                       bool& AssStyleNameUsed) override;
  void BeforeLoading(TLMLoadFormat FileFormat) override;
  void AfterLoading(TLMLoadFormat FileFormat) override;
  int32_t GetLMFExtraPropertyCount() override;
  void SaveLMFExtraProperties(TStream& Stream) override;
  bool GetExtraStrProperty(TLMExtraItemStrProperty Prop, TLMUnicodeString& Value) override;
  bool SetExtraStrProperty(TLMExtraItemStrProperty Prop, const TLMUnicodeString& Value) override;
  bool SetExtraCustomProperty(const TLMAnsiString& PropName, const TLMUnicodeString& Value) override;
  const TLMTableStoredColWidths* GetStoredColWidths() const { return FStoredColWidths.get(); }

  // The body alone (no LMF record around it).
  void SaveToStream(TStream& Stream);
  void SaveRowsToStream(TStream& Stream, int32_t Index, int32_t Count);
  void SaveRectangleToStream(TStream& Stream, int32_t TopRow, int32_t LeftCol, int32_t RowCount,
                             int32_t ColCount, bool SelectionOnly);
  // False when the body does not read (what was read stays).
  bool LoadFromStream(TStream& Stream) { return LoadFromStreamEx(Stream, 0); }
  bool LoadFromStreamEx(TStream& Stream, int32_t StartRow);

  // ---- Output (LMTable.RTF.cpp, LMTable.DocX.cpp, LMTable.HTML.cpp, LMTable.Output.cpp) ----
  void FillRTFTables(TCustomLMRTFTables* RTFTables, TLMIntegerList* ListOverrideCountList,
                     TPersistent* LMData) override;
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                 TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;
  // The cells' texts, the column separator after every column but the last, the row
  // separator after every row but the last.
  TLMRawByteString AsText(int32_t LineWidth, TPersistent* LMData, const TLMRawByteString& Text,
                          const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                          TLMCodePage CodePage) override;
  // The selected cells' texts, row by row.
  void SaveTextSelection(TStream& Stream, TPersistent* LMData, int32_t LineWidth,
                         const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                         TLMCodePage CodePage) override;

  // ---- Minimal width (device pixels of sad) ----
  int32_t GetMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas, TPersistent* LMData) override;
  int32_t CalculateMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas, bool UseBestWidths);
  // The same from the columns' minimal widths (GetColMinWidths of the same record).
  int32_t CalculateMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas, bool UseBestWidths,
                            const std::vector<int32_t>& ColMinWidths);
  void DistributeSpannedMinWidth(int32_t Row, int32_t Col, int32_t MinWidth, TLMIntegerList& Widths,
                                 std::unique_ptr<TLMIntegerList>& BestWidthsList, int64_t& Total);
  int32_t GetHorzBordersWidth();
  // The cell's minimal width, remembered per screen-and-device record until a change.
  int32_t GetCellMinWidth(TLMTableCellData* Cell, const TLMScreenAndDevice* sad, TCanvas* Canvas);
  void ForgetMinWidths();
  // The cell's content changed: its remembered widths and the table's go, and so do those of
  // the cell that holds the table, up to the outermost table.
  void ForgetCellMinWidth(const TLMTableCellData* Cell);
  // The same, when the cell's content changed but its width on screen (ScreenWidth, the
  // screen record's measure) did not: the screen's remembered widths stand.
  // True when the screen's widths stood.
  bool ForgetCellMinWidthOffScreen(const TLMTableCellData* Cell, int32_t ScreenWidth);

  TLMStyle* GetTableStyle() const;
  TCustomLMData* GetMainLMData() const { return FRows ? FRows->FMainLMData : nullptr; }

  // ---- Layout (device pixels of cursad; screen pixels without it) ----
  void OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing, TCanvas* Canvas,
                        TPersistent* LMData, const TLMScreenAndDevice* sad, int32_t& HShift,
                        int32_t& Desc, bool NoCaching, bool Reformatting,
                        bool UseFormatCanvas) override;
  TLMTableMetrics GetMetrics(bool ScreenPixels) const;
  bool AreAllColWidthsFixed() const;
  // KeepCellLayouts: the cells whose layout this epoch's (at the same record) still holds at
  // their new width are not laid out again (the layout after a change of the table).
  void FormatTable(int32_t Width, TLMTableItemFormattingInfo& F, TCanvas* Canvas, bool Force,
                   bool Reformat, bool KeepCellLayouts = false);
  // A cell whose content changed outside the table's layout laid out again at its width (the
  // table's next layout takes its new height).
  void FormatChangedCell(TLMTableCellData& Cell);
  void FormatCells(TLMTableItemFormattingInfo& F, bool Force, bool Reformat, bool KeepCellLayouts,
                   bool& HasVerticalText);
  void PlaceRowHeights(TLMTableItemFormattingInfo& F);
  // Rows First to the last one placed (their starts and their cells' tops and heights) from
  // the row heights; the rows above stand. Stops after Last when the row after it starts
  // where it did.
  void PlaceRows(TLMTableItemFormattingInfo& F, int32_t First = 0, int32_t Last = -1);
  // The heights of rows First to Last: each its cells' tallest, raised where a cell merged over
  // several of them and starting among them needs more (no merged cell may cross First or
  // Last). Reach, when given, gets for each of these rows the last row reached by a merged
  // cell starting at or above it.
  void MeasureRows(int32_t First, int32_t Last, std::vector<int64_t>& Heights,
                   std::vector<int32_t>* Reach);
  // After a keystroke that changed the edited cell's height but not its minimal width: the
  // columns and the other cells' layouts stand, the rows that the edited one is merged with
  // take their new heights and the rows below move. False, having changed nothing, when the
  // last layout cannot be followed that way.
  bool MoveRowsUnderEditedCell(TLMTableItemFormattingInfo& F);
  void FormatVerticalTextCells(TLMTableItemFormattingInfo& F, bool Force, bool Reformat);
  // The editor takes its cell's laid-out width (when its cell's text runs that way).
  void FitInplaceEditor(bool VerticalText, bool Reformat);

  // ---- Geometry of the laid-out table (pixels relative to its top-left corner) ----
  bool FindCellAt(int32_t X, int32_t Y, int32_t& Row, int32_t& Col, bool IgnoreBorders) const;
  int32_t GetColAt(int32_t X) const;  // -1 outside every column's content span
  int32_t GetRowAt(int32_t Y) const;
  // The first row or column that can reach V: bisection over the starts.
  static int32_t FindStartIndex(int32_t V, const TLMIntegerList& Starts);
  // The rule under X (0 the left border, ColCount the right one), -1 when none; the out
  // values are set only when one is found.
  int32_t GetVerticalRuleNo(int32_t X, int32_t& MinX, int32_t& LinePos) const;
  int32_t GetHorizontalRuleNo(int32_t Y, int32_t& MinY, int32_t& LinePos) const;

  // ---- Painting ----
  TLMTableDrawBorderHandler OnDrawBorder;
  void PaintFullWidth(int32_t Left, int32_t Right, int32_t Top, TCanvas* Canvas,
                      TLMItemDrawStates State, TLMStyle* Style, const TRect& ClipRect,
                      TLMDrawLineInfo* dli, int32_t ExtraX, int32_t ExtraY,
                      TLMPaintItemPart* PaintPart, bool ForMetafile) override;
  void PaintTable(int32_t Left, int32_t Top, TCanvas& Canvas, TLMItemDrawStates State,
                  TLMStyle& Style, const TLMTableItemFormattingInfo& F, const TRect& ClipRect,
                  TLMColorMode ColorMode, int32_t ExtraX, int32_t ExtraY, bool ForMetafile);
  void DrawCellOrTableBorder(TLMTableDrawBorderEvent& B, bool GridAllowed, bool Editing,
                             const TRect& ClipRect, TLMColorMode ColorMode, TLMStyle& Style,
                             int32_t LineEndExtra);
  bool HasThumbnail();
  void FreeThumbnail();
  bool IsSemiTransparentBackground() const;
  TLMBackground* GetTableBackground() const { return FBackground.get(); }

  // ---- Printing (LMTable.Print.Item.cpp; printer pixels) ----
  std::unique_ptr<TLMDrawLineInfo> CreatePrintingDrawItem(TPersistent* LMData, TObject* ParaStyle,
                                                          const TLMScreenAndDevice* sad) override;
  void Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t x2, bool Preview, bool Correction,
             const TLMScreenAndDevice* sad, TLMScroller* Viewer, TLMDrawLineInfo* dli,
             int32_t Part, TLMColorMode ColorMode, TPersistent* LMData, int32_t PageNo,
             bool ForMetafile) override;
  void DrawBackgroundForPrinting(TCanvas* Canvas, const TRect& Rect, const TRect& FullRect,
                                 TLMColorMode ColorMode, int32_t ItemBackgroundLayer,
                                 TLMGraphicInterface* GraphicInterface,
                                 bool AllowBitmaps) override;
  // A screen length in printer pixels while a part prints, else unchanged.
  int32_t ScaleYForPrinting(int32_t Value) const;
  // FromRow < 0: the first row after the heading rows; ToRow < 0: the last row.
  bool HasPageBreakRows(int32_t FromRow, int32_t ToRow) const;
  // How a layout treats a table that comes out wider than the width it is given.
  enum class TWidthFit { Keep, ShrinkToWidth };
  // The column widths of a layout at Width; false when they are unchanged (nothing done).
  bool ComputeColWidths(int32_t Width, TLMTableItemFormattingInfo& F, TCanvas* Canvas, bool Force,
                        TWidthFit Fit = TWidthFit::Keep);
  // Narrows columns wider than Width allows towards their minimal widths; answers the table's
  // width after it.
  int64_t ShrinkColWidths(std::vector<int64_t>& W, const std::vector<int64_t>& Min, int64_t Width,
                          int64_t TableWidth, int64_t Overhead);
  // The print layout: column widths, the printable cell copies laid out in them, row heights.
  void FormatForPrinting(class TLMTablePrintInfo& PrintInfo, int32_t Width, TCanvas* Canvas);
  // The cell being printed and its box, while a printed part paints it.
  TLMTableCellData* FPrintCell = nullptr;
  TRect FPrintCellRect{};

  // ---- Cell selection ----
  int32_t FSelStartRow = -1, FSelStartCol = -1, FSelRowOffs = 0, FSelColOffs = 0;
  bool FMakingSelection = false;
  // Selects the rectangle from (StartRow, StartCol) by the offsets; a corner outside the
  // grid selects nothing.
  void Select(int32_t StartRow, int32_t StartCol, int32_t RowOffs, int32_t ColOffs);
  void SelectRows(int32_t Index, int32_t Count);
  void SelectCols(int32_t Index, int32_t Count);
  void Deselect();
  bool StartSelecting(int32_t Row, int32_t Col, bool FromKeyboard);
  void UpdateCellSelectionFlags();
  bool GetNormalizedSelectionBounds(bool IncludeEditedCell, int32_t& TopRow, int32_t& LeftCol,
                                    int32_t& ColCount, int32_t& RowCount);
  // The main cell under a point with the hit-test cache; False when none.
  bool GetCellAt(int32_t X, int32_t Y, int32_t& Row, int32_t& Col);
  bool MouseMove(TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                 TPersistent* LMData) override;
  bool MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                 TPersistent* LMData) override;
  bool MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
               TPersistent* LMData) override;
  void MouseLeave() override;
  // A rule drag ended without a drop: the cell editor it closed opens again.
  void MouseCaptureCancelled(TPersistent* LMData) override;
  void KeyDown(uint16_t Key, bool Shift) override;
  bool PartiallySelected() override;
  void DeselectPartial() override;
  // Best widths and heights from a dropped rule, one undo group; in an editor the table is
  // laid out again (elsewhere the caller reformats).
  void ResizeCol(int32_t Index, int32_t Width, bool ChangeTableWidth);
  void ResizeRow(int32_t Index, int32_t Height);
  // The line of a rule being dragged, inverted on the owning document's window (the drawing
  // the document runs while the drag lasts, X and Y its client coordinates).
  void XorDrawingResizeLine(TObject* Sender, TShiftState Shift, int X, int Y);
  // Around a resize: the table's item number in its editor (-1 elsewhere), its minimal width
  // kept; the end lays the table out, marks the editor changed and tells its OnItemResize
  // (Kind 1 a column, 0 a row; Index the column or row).
  int32_t BeginResize();
  void EndResize(int32_t ItemNo, int32_t Kind, int32_t Index);

  // ---- Sub-documents, navigation and focus ----
  TPersistent* GetSubLMDataAt(int32_t X, int32_t Y, bool ReturnClosest) override;
  TPersistent* GetSubLMData(std::unique_ptr<TLMStoreSubLMData>& StoreState,
                            TLMSubLMDataPos Position) override;
  void ChooseSubLMData(TLMStoreSubLMData* StoreState) override;
  void CleanUpChosen() override;
  void ResetSubCoords() override;
  void ValidateChosenCell();
  void UnassignChosenCell();
  bool ChosenCellHasSelection();
  // The next cell from (Row, Col) in a direction; False at the grid's edge (a beep unless
  // Quiet). With CanAddRow, the next cell after the last one of an editable table in an
  // editor is the first of a row appended (as one undo step), while the grid stays within
  // LMTableMaxSlots.
  bool GetCellTo(int32_t Row, int32_t Col, TLMCellDirection Dir, int32_t& NewRow,
                 int32_t& NewCol, bool Quiet, bool CanAddRow = false);
  void BuildJumps(int32_t& StartJumpNo) override;
  bool MoveFocus(bool GoForward, TPersistent*& TopLevelLMData, int32_t& TopLevelItemNo) override;
  void ClearFocus() override;
  bool AdjustFocusToControl(TControl* Control, TPersistent*& TopLevelLMData,
                            int32_t& TopLevelItemNo) override;
  bool OwnsControl(TControl* AControl) override;
  bool GetCellWhichOwnsControl(TControl* Control, int32_t& Row, int32_t& Col, int32_t& ItemNo);
  int32_t GetSoftPageBreakDY(int32_t Data) override;
  void ClearSoftPageBreaks() override;
  void Hiding() override;
  // The editor records undo (its undo limit is not 0).
  bool CanRecordUndo() const;
  // Inserted in an editing document: changes are recorded (when its lists record).
  bool RecordsChanges() const;
  int32_t GetTopLevelItemNo();

 private:
  struct TWidthPass;
  void SpreadCellWidth(TWidthPass& P, int32_t First, int32_t Span, int64_t A, int TopMark);
  void SpreadMergedBestWidths(TWidthPass& P, bool Percent, int64_t CellsWidth);
  void PaintCell(TCanvas& Canvas, TLMTableCellData& Cell, int32_t Row, int32_t Col, int32_t X,
                 int32_t Y, const struct TLMTablePaintContext& C);
  bool HiddenEdgeDrawnByNeighbour(const TLMTableDrawBorderEvent& B, int Side) const;
  TCustomLMFormattedData* MouseTarget(TPersistent* LMData, int32_t ItemNo);
  // The keyboard focus to the control showing the table's document.
  void FocusMainControl();
  // Cells take the mouse relative to the table: its client place counts as 0 while they do,
  // whatever placed the table in the control meanwhile (a cell repainting a part of itself).
  TLMTableCellData& AtTableOrigin(TLMTableCellData& Cell) {
    MyClientLeft = MyClientTop = 0;
    return Cell;
  }
  // Hit-test cache: the cell last found and its box.
  int32_t FCacheRow = -1, FCacheCol = -1;
  // The canvas of the layout under way: cells are measured where the table is.
  TCanvas* FLayoutCanvas = nullptr;
  // While the table paints on screen: whether the control has the focus, as the document that
  // paints the table found it (1, 0; -1 when not painting). Each cell asking the window
  // system again cost a round trip a cell.
  int8_t FPaintFocused = -1;
  // Appends a row copying the last one for a walk past the last cell, as one undo step; False
  // when the table may not grow.
  bool AppendRowForWalk();
  // InsertRows once its arguments and the grown grid are checked.
  void InsertCheckedRows(int32_t Index, int32_t Count, int32_t CopyIndex, bool Select);
  // The table's minimal width before a resize in an editor (BeginResize).
  int32_t FResizeMinWidth = 0;
  // The rule being dragged with the mouse (LMTable.Select.cpp): its number (rule k lies after
  // column or row k - 1), the start of the column or row before it, the mouse coordinate at
  // the press and the rule's exact position less that coordinate; table pixels.
  int32_t DRNo = 0, DRMin = 0, DRCoord = 0, DRDelta = 0;
  // Starts dragging rule No (column rule when Vertical) at the press coordinate At.
  void StartRuleDrag(TCustomLMFormattedData& Main, int32_t No, int32_t At, bool Vertical);
  // The in-place editor's cell and selection kept while a rule is dragged or a cell selection
  // grows from the edited cell (SaveInplace closes the editor, RestoreInplace opens it again).
  struct TInplaceStorage {
    bool Stored = false;
    int32_t StartNo = 0, EndNo = 0, StartOffs = 0, EndOffs = 0, Row = -1, Col = -1;
    TCustomLMItemInfo* PartialSelected = nullptr;  // the editor's, not owned
  } FStoredInplace;
  // Keeps the open editor's cell and selection; False when no editor is open.
  bool StoreInplace();
  void SaveInplace();
  void RestoreInplace();

 public:
  // The editor about to close on its own: what it shows now is what comes back.
  void UpdateStoredInplaceSelection();

 private:
 private:
  friend class TLMTableSW;
  friend class TLMTableRows;
  void InitTable(int32_t nRows, int32_t nCols, TCustomLMData* AMainLMData);
  // Takes the sequence numbers, markers and fields of every cell, nested tables' included, out
  // of the lists of Doc's tree, which the cells reach only while the table is placed.
  void RemoveCellItemsFromLists(TCustomLMData& Doc);
  // The cell that holds this table (if any) changed with it.
  void TellEnclosingCell();
  // Puts the items of the cells (and of tables in them) into the tree's lists of sequences,
  // markers and print fields; those already listed keep their place.
  void ListCellItems();
  // A new table (never loaded) placed in a document: its cells' items are told that they are
  // in a document now, once the chain of cells above reaches the root.
  void TellCellItemsInserted(TPersistent* LMData);
  void DetachFromDocument();
  // Inserted in an editing document, the change is recorded under its published name (the
  // record's undo sets it by that name); otherwise it is stored plainly. The remembered
  // minimal widths are forgotten.
  template <class F, class V>
  void ChangeIntProperty(const char* Name, F& Field, V Value, bool AffectSize, bool AffectWidth) {
    if (Field == static_cast<F>(Value)) return;
    if (RecordsChanges()) {
      ChangeTableIntProperty(Name, static_cast<int64_t>(static_cast<F>(Value)), AffectSize,
                             AffectWidth);
      return;
    }
    Field = static_cast<F>(Value);
    if (FState.Contains(TLMTableState::lmtsInserted)) FState.Include(TLMTableState::lmtsModified);
    Changed();
  }
  void WriteBody(TStream& Stream);
  // The record around a body of the rectangle and options of Info.
  // ColWidths: the value of a "colwidths" line, none when empty.
  void WriteRecord(TStream& Stream, TPersistent* LMData, int32_t ParaNo,
                   TLMTableStreamSaveInfo& Info, const std::wstring& ColWidths = {});
  // Whether a cell's content goes into a selection's save.
  bool IsCellSaveSelected(int32_t Row, int32_t Col) const;
  // The smallest rectangle holding every selected cell with its spans; False when none is.
  bool GetSelectedCellsBounds(int32_t& TopRow, int32_t& LeftCol, int32_t& RowCount,
                              int32_t& ColCount) const;
  // Rows of the body start at StartRow (0: the grid is made anew).
  bool ReadBody(std::string_view Bytes, int32_t StartRow);
  void ReadBackgroundImg(TStream& Stream);
  void WriteBackgroundImg(TStream& Stream);
  void RequestPictures(TPersistent* LMData);
  int32_t Px(TLMStyleLength v) const;

  TLMTableOptions FOptions;
  TLMTablePrintOptions FPrintOptions;
  TLMHTMLLength FBestWidth = 0;
  TColor FColor = clWindow;
  int32_t FHeadingRowCount = 0;
  std::wstring FTextRowSeparator;
  std::wstring FTextColSeparator;
  TLMStyleLength FBorderWidth = 0;
  TColor FBorderColor = clWindowText;
  TColor FBorderLightColor = clBtnHighlight;
  TLMTableBorderStyle FBorderStyle = lmtbRaised;
  TLMStyleLength FBorderVSpacing = 2;
  TLMStyleLength FBorderHSpacing = 2;
  TLMStyleLength FCellBorderWidth = 0;
  TColor FCellBorderColor = clWindowText;
  TColor FCellBorderLightColor = clBtnHighlight;
  TLMStyleLength FCellHPadding = 1;
  TLMStyleLength FCellVPadding = 1;
  TLMTableBorderStyle FCellBorderStyle = lmtbLowered;
  TLMStyleLength FVRuleWidth = 0;
  TColor FVRuleColor = clWindowText;
  TLMStyleLength FHRuleWidth = 0;
  TColor FHRuleColor = clWindowText;
  TLMStyleLength FCellVSpacing = 2;
  TLMStyleLength FCellHSpacing = 2;
  bool FVOutermostRule = false;
  bool FHOutermostRule = false;
  std::wstring FBackgroundImageFileName;
  std::unique_ptr<TLMTableRows> FRows;
  std::unique_ptr<TLMTableItemFormattingInfo> Fmt;
  std::unique_ptr<TLMBackground> FBackground;
  std::unique_ptr<TLMBooleanRect> FVisibleBorders;
  std::unique_ptr<TLMTableStoredColWidths> FStoredColWidths;
  // Record name and picture flag of the LMF record being read.
  bool FReadPicturesLater = false;
  TLMRawByteString FReadName;
  // Remembered minimal widths: by record (screen: nullptr) for the table, and per cell.
  struct TMinWidthKey {
    int32_t ppixScreen, ppiyScreen, ppixDevice, ppiyDevice;
    bool operator==(const TMinWidthKey& o) const = default;
  };
  static TMinWidthKey KeyFor(const TLMScreenAndDevice* sad);
  // The cells' minimal widths at one record, open-addressed by the cell's address: a layout
  // looks every cell up, and a flat table does that without a tree walk or an allocation each.
  struct TCellMinWidths {
    TMinWidthKey Key{};
    // A power of two of slots (or none), at most three quarters used; a null cell marks a free
    // slot.
    struct TSlot {
      const TLMTableCellData* Cell = nullptr;
      uint32_t Serial = 0;  // the cell's when it was measured
      int32_t Width = 0;
    };
    std::vector<TSlot> Slots;
    size_t Count = 0;
    const int32_t* Find(const TLMTableCellData* Cell) const;
    // Room for Cells entries without growing again.
    void Reserve(size_t Cells);
    void Put(const TSlot& Slot);
    void Erase(const TLMTableCellData* Cell);
  };
  // Few entries: one per record the table was measured at.
  std::vector<std::pair<TMinWidthKey, int32_t>> FMinWidthMemo;
  std::vector<TCellMinWidths> FCellMinWidthMemo;
  // A cell's layout is kept only within one epoch: whatever may change every cell's layout
  // (what forgets all minimal widths, another record, a forced or an editor's layout) starts
  // the next.
  static uint32_t NewLayoutEpoch();
  uint32_t FLayoutEpoch = NewLayoutEpoch();
  TMinWidthKey FLayoutKey{};
};

// ---- Body stream root and cell wrapper ----

class TD;

class TLMTableSW : public TComponent {
  LECTARA_CLASS(TLMTableSW)
 public:
  explicit TLMTableSW(TLMTableItemInfo* ATable);
  ~TLMTableSW() override;
  TLMTableItemInfo* FTable;  // not owned
  std::unique_ptr<TD> FTD;
  TLMTableItemInfo* GetT() const { return FTable; }
  void DefineProperties(TFiler& Filer) override;
  // Tests switch the direct reading of plain cell entries off to compare with the component
  // reader's.
  static inline bool ReadPlainCellsDirectly = true;
  // Cell entries read straight from their bytes so far, so that tests see the shortcut taken.
  static inline int64_t PlainCellsReadDirectly = 0;

 private:
  void WriteCells(TWriter& Writer);
  void ReadCells(TReader& Reader);
  // A cell entry that is only the cell's Data, read straight from the bytes; False, having
  // read nothing, for any other entry.
  bool ReadPlainTD(TReader& Reader, const char* Body, TLMTableCellData& Cell);
  void WriteRowList(TWriter& Writer, int Kind);
  void ReadRowList(TReader& Reader, int Kind);
  bool HasRowList(int Kind) const;
  // What one body's rows share: the cells starting outside the rectangle already written, and
  // the walk down its first column.
  struct TWrittenOutside {
    std::unordered_set<const TLMTableCellData*> Cells;
    TLMTableRows::TColumnWalk FirstColumn;
  };
  void WriteRow(TWriter& Writer, int32_t R, bool Heading, TWrittenOutside& Written);
  int32_t FReadRowCount = 0;
};

class TD : public TComponent {
  LECTARA_CLASS(TD)
 public:
  explicit TD(TLMTableSW* AOwner) : TComponent(nullptr), FOwner(AOwner) {}
  TLMTableSW* FOwner;
  TLMTableCellData* FC = nullptr;
  TLMTableCellData* GetC() const { return FC; }
};

// Gives Background the picture (a copy of the same class, or the object itself) and frees it
// when nothing is left to draw; Background is made when a picture comes.
void AssignTableBackgroundImage(std::unique_ptr<TLMBackground>& Background, TGraphic* Graphic,
                                bool Copy);
void SetTableBackgroundStyle(std::unique_ptr<TLMBackground>& Background,
                             TLMItemBackgroundStyle Value);

// Start-up step: the table kind (-60).
void RegisterTableItemClass();
// The most slots (rows x columns) one table may have: the grid's editing keeps to it and the
// LMF reader refuses more, table by table.
inline constexpr int64_t LMTableMaxSlots = int64_t{1} << 20;
// Walking past the last cell of an editable table in an editor appends a row.
inline bool LMTableAutoAddRow = true;
// How many times cell minimal widths were measured (not remembered), for tests.
int64_t LMTableCellMeasureCount();
// How many cell documents the tables' layouts laid out, for tests.
int64_t LMTableCellLayoutCount();
// How many layouts only moved the rows under an edited cell, for tests.
int64_t LMTableRowMoveCount();

}  // namespace lectara
