// The table item: published properties, construction, setters, background, styles in cells,
// unit conversion, the formatting stream and the start-up registration.
#include <algorithm>
#include <cmath>

#include "document/LMItem.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "platform/ClassCast.h"
#include "platform/Forms.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Sheet.h"
#include "tables/LMTable.Output.h"
#include "tables/LMTable.h"
#include "tables/LMTable.Print.h"

namespace lectara {

namespace {
using P = TPublished<TLMTableItemInfo>;

// Used both as the published default in StaticClass and as the starting value in InitTable. Change
// it in this one place, so that a new table still starts at the value published as its default.
// The print options below follow the same rule.
constexpr TLMTableOptions DefaultTableOptions = TLMTableOptions::FromBits(31);
constexpr TLMTablePrintOptions DefaultPrintOptions = TLMTablePrintOptions::FromBits(3);

// The cursors are loaded from the library once; later tables find them installed.
void InstallTableCursors() {
  // A function-local static is initialised once, also when several threads arrive together. If
  // loading a cursor throws, the static counts as not initialised and the next table tries again.
  static const bool installed = [] {
    Screen.SetCursors(lmcrSelectCol, LoadLMCursor(L"LM_SELECTCOL_CURSOR"));
    Screen.SetCursors(lmcrSelectRow, LoadLMCursor(L"LM_SELECTROW_CURSOR"));
    return true;
  }();
  (void)installed;
}

}  // namespace

TClass TLMTableItemInfo::StaticClass() {
  // Built on the first call, with the full-line item as parent class. The later calls return the
  // same address, so the pointer can serve as the identity of the class.
  static const TMetaClass meta = TMetaClass::Make<TLMTableItemInfo, TLMFullLineItemInfo>(
      "TLMTableItemInfo",
      {
          P::Set("Options", &TLMTableItemInfo::GetOptions, &TLMTableItemInfo::SetOptions,
                 DefaultTableOptions),
          P::Set("PrintOptions", &TLMTableItemInfo::GetPrintOptions,
                 &TLMTableItemInfo::SetPrintOptions, DefaultPrintOptions),
          P::Int("BestWidth", &TLMTableItemInfo::GetBestWidth, &TLMTableItemInfo::SetBestWidth, 0),
          P::Color("Color", &TLMTableItemInfo::GetColor, &TLMTableItemInfo::SetColor, clWindow),
          P::Enum("BackgroundStyle", &TLMTableItemInfo::GetBackgroundStyle,
                  &TLMTableItemInfo::SetBackgroundStyle, lmbsColor),
          P::Int("HeadingRowCount", &TLMTableItemInfo::GetHeadingRowCount,
                 &TLMTableItemInfo::SetHeadingRowCount, 0),
          P::Str("TextRowSeparator", &TLMTableItemInfo::GetTextRowSeparator,
                 &TLMTableItemInfo::SetTextRowSeparator)
              .StoringEmpty(),
          P::Str("TextColSeparator", &TLMTableItemInfo::GetTextColSeparator,
                 &TLMTableItemInfo::SetTextColSeparator)
              .StoringEmpty(),
          P::Int("BorderWidth", &TLMTableItemInfo::GetTableBorderWidth,
                 &TLMTableItemInfo::SetBorderWidth, 0),
          P::Color("BorderColor", &TLMTableItemInfo::GetBorderColor,
                   &TLMTableItemInfo::SetBorderColor, clWindowText),
          P::Color("BorderLightColor", &TLMTableItemInfo::GetBorderLightColor,
                   &TLMTableItemInfo::SetBorderLightColor, clBtnHighlight),
          P::Enum("BorderStyle", &TLMTableItemInfo::GetBorderStyle,
                  &TLMTableItemInfo::SetBorderStyle, lmtbRaised),
          P::Int("BorderVSpacing", &TLMTableItemInfo::GetBorderVSpacing,
                 &TLMTableItemInfo::SetBorderVSpacing, 2),
          P::Int("BorderHSpacing", &TLMTableItemInfo::GetBorderHSpacing,
                 &TLMTableItemInfo::SetBorderHSpacing, 2),
          P::Object("VisibleBorders",
                    [](const TLMTableItemInfo& t) -> TPersistent* { return t.GetVisibleBorders(); }),
          P::Int("CellBorderWidth", &TLMTableItemInfo::GetCellBorderWidth,
                 &TLMTableItemInfo::SetCellBorderWidth, 0),
          // The table's own colours, not the one-cell setters of the same names.
          P::Color("CellBorderColor", &TLMTableItemInfo::GetCellBorderColor,
                   static_cast<void (TLMTableItemInfo::*)(TColor)>(
                       &TLMTableItemInfo::SetCellBorderColor),
                   clWindowText),
          P::Color("CellBorderLightColor", &TLMTableItemInfo::GetCellBorderLightColor,
                   static_cast<void (TLMTableItemInfo::*)(TColor)>(
                       &TLMTableItemInfo::SetCellBorderLightColor),
                   clBtnHighlight),
          P::Int("CellHPadding", &TLMTableItemInfo::GetCellHPadding, &TLMTableItemInfo::SetCellHPadding)
              .StoredBy(&TLMTableItemInfo::IsCellHPaddingStored),
          P::Int("CellVPadding", &TLMTableItemInfo::GetCellVPadding, &TLMTableItemInfo::SetCellVPadding)
              .StoredBy(&TLMTableItemInfo::IsCellVPaddingStored),
          P::Int("CellPadding", &TLMTableItemInfo::GetCellPadding, &TLMTableItemInfo::SetCellPadding)
              .StoredBy(&TLMTableItemInfo::IsCellPaddingStored),
          P::Enum("CellBorderStyle", &TLMTableItemInfo::GetCellBorderStyle,
                  &TLMTableItemInfo::SetCellBorderStyle, lmtbLowered),
          P::Int("VRuleWidth", &TLMTableItemInfo::GetVRuleWidth, &TLMTableItemInfo::SetVRuleWidth,
                 0),
          P::Color("VRuleColor", &TLMTableItemInfo::GetVRuleColor, &TLMTableItemInfo::SetVRuleColor,
                   clWindowText),
          P::Int("HRuleWidth", &TLMTableItemInfo::GetHRuleWidth, &TLMTableItemInfo::SetHRuleWidth,
                 0),
          P::Color("HRuleColor", &TLMTableItemInfo::GetHRuleColor, &TLMTableItemInfo::SetHRuleColor,
                   clWindowText),
          P::Int("CellVSpacing", &TLMTableItemInfo::GetCellVSpacing,
                 &TLMTableItemInfo::SetCellVSpacing, 2),
          P::Int("CellHSpacing", &TLMTableItemInfo::GetCellHSpacing,
                 &TLMTableItemInfo::SetCellHSpacing, 2),
          P::Bool("VOutermostRule", &TLMTableItemInfo::GetVOutermostRule,
                  &TLMTableItemInfo::SetVOutermostRule, false),
          P::Bool("HOutermostRule", &TLMTableItemInfo::GetHOutermostRule,
                  &TLMTableItemInfo::SetHOutermostRule, false),
      });
  return &meta;
}

// Pairs the metaclass with a factory for it. The factory goes through the one-argument
// constructor, so an item made this way starts as a 1 x 1 table, and whoever asked for it receives
// a plain owning pointer.
TCustomLMItemInfoClass TLMTableItemInfo::ItemClass() {
  static constexpr TLMItemClassRef ref{
      &TLMTableItemInfo::StaticClass,
      [](TPersistent* d) -> TCustomLMItemInfo* { return new TLMTableItemInfo(d); }};
  return &ref;
}

// The number registered here is the one InitTable writes to StyleNo. The two must stay the same
// constant, or a table would carry a number that does not lead back to its class.
void RegisterTableItemClass() {
  RegisterItemClass(LMTableStyleNo, TLMTableItemInfo::ItemClass());
  InstallTableTextWriter();
}

// ---- Construction ----

TLMTableItemInfo::TLMTableItemInfo(TPersistent* LMData) : TLMFullLineItemInfo(LMData) {
  // The cast gives null when LMData is null or some other kind of object. The table is then built
  // without a document, and Inserting supplies one later.
  InitTable(1, 1, dynamic_cast<TCustomLMData*>(LMData));
}

TLMTableItemInfo::TLMTableItemInfo(int32_t nRows, int32_t nCols, TCustomLMData* AMainLMData)
    : TLMFullLineItemInfo(AMainLMData) {
  InitTable(nRows, nCols, AMainLMData);
}

// The common part of both constructors. Fmt has to exist from here until the destructor resets it,
// because GetWidth, GetHeight and the stream methods use it without a check.
void TLMTableItemInfo::InitTable(int32_t nRows, int32_t nCols, TCustomLMData* AMainLMData) {
  Fmt = std::make_unique<TLMTableItemFormattingInfo>();
  StyleNo = LMTableStyleNo;
  FOptions = DefaultTableOptions;
  FPrintOptions = DefaultPrintOptions;
  FTextRowSeparator = L"\r\n";
  FTextColSeparator = L"\r\n";
  FVisibleBorders = std::make_unique<TLMBooleanRect>(true, this);
  FRows = std::make_unique<TLMTableRows>(nRows, nCols, AMainLMData, this);
  InstallTableCursors();
  // Inserted looks at this flag to decide whether the cells' items still have to be told that they
  // are in a document. TellCellItemsInserted clears it.
  FState.Include(TLMTableState::lmtsJustCreated);
}

TLMTableItemInfo::~TLMTableItemInfo() {
  // The document has let go of the table already, so its cells no longer reach the lists that
  // name their items: take the items out from here, or the lists would keep freed items.
  if (TCustomLMData* doc = GetMainLMData()) RemoveCellItemsFromLists(*doc);
  // Has to come before the resets below: it reads the document link in FRows, closes the editor
  // and clears the lists in Fmt.
  DetachFromDocument();
  // Reset by hand so that the grid goes while the other parts still exist, whatever order the
  // members are declared in.
  FRows.reset();
  Fmt.reset();
  FBackground.reset();
  FVisibleBorders.reset();
  FStoredColWidths.reset();
}

// Reports each item of each cell to Doc as leaving, and goes down into nested tables with the same
// Doc, so that items at any depth are taken out. Nothing is freed here; the cells still own their
// items.
void TLMTableItemInfo::RemoveCellItemsFromLists(TCustomLMData& Doc) {
  const bool clearing = Doc.State.Contains(lmstClearing);
  for (int32_t r = 0; r < GetRowCount(); ++r)
    for (int32_t c = 0; c < FRows->GetRow(r)->Count(); ++c)
      if (TLMTableCellData* cell = GetCells(r, c))
        for (int32_t i = 0; i < cell->GetItemCount(); ++i) {
          TCustomLMItemInfo* item = cell->GetItem(i);
          // The item is reported before the walk enters it, so an inner table is taken out ahead
          // of its own contents.
          Doc.DoOnDeleteSpecialItem(item, clearing);
          if (auto* inner = ClassCast<TLMTableItemInfo>(item)) inner->RemoveCellItemsFromLists(Doc);
        }
}

// Cuts the ties through which the document could still reach this table: the open editor, the drag
// line and the mouse capture. It copes with a missing FRows, Fmt or document.
void TLMTableItemInfo::DetachFromDocument() {
  if (FRows && FRows->FMainLMData) CloseInplaceEditor(false);
  if (auto* doc = ClassCast<TCustomLMFormattedData>(FRows ? FRows->FMainLMData : nullptr))
    if (TLMInteractionState* i = doc->MadeInteraction()) {
      // A rule drag of this table ends with it: its line is taken off, and no later mouse move
      // draws it for a table that is gone.
      const TMouseMoveMethod line(this, &TLMTableItemInfo::XorDrawingResizeLine);
      // The method value holds the object as well as the function, so a line being dragged for
      // another table does not match and stays.
      if (i->FXORDrawing == line) doc->UnAssignXorDrawing(line);
      // Left in place, this pointer would outlive the table and the next mouse event would go to a
      // freed object.
      if (i->FCaptureMouseItem == this) i->FCaptureMouseItem = nullptr;
    }
  if (Fmt) Fmt->Clear();
  ForgetMinWidths();
}

// Empties the four lists but leaves FWidth and FHeight alone, so GetWidth and GetHeight go on
// reporting the last known size.
void TLMTableItemFormattingInfo::Clear() {
  ColWidths.Clear();
  RowHeights.Clear();
  ColStarts.Clear();
  RowStarts.Clear();
}

// Null while the table has no document, so callers have to test the result. FRows itself must
// exist.
TLMStyle* TLMTableItemInfo::GetTableStyle() const {
  return FRows->FMainLMData ? FRows->FMainLMData->GetLMStyle() : nullptr;
}

// ---- Setters ----

void TLMTableItemInfo::Changed() {
  // The remembered widths go first, so that whatever the enclosing cell asks for in response is
  // not answered from old values.
  ForgetMinWidths();
  TellEnclosingCell();
}

// The new colour is stored first, because the open editor and the document's background are then
// refreshed from it. A table without a formatted document skips the last step.
void TLMTableItemInfo::SetColor(TColor v) {
  ChangeIntProperty("Color", FColor, v, false, false);
  UpdateInplaceColor();
  if (auto* doc = dynamic_cast<TCustomLMFormattedData*>(FRows ? FRows->FMainLMData : nullptr))
    doc->ResetAniBackground();
}

// The three tests share out the paddings so that the pair is not stored twice. Equal values go out
// as CellPadding alone, different ones as CellHPadding and CellVPadding, and a 1 is left out in
// each case. With H = V = 3 only CellPadding is stored; with H = 3 and V = 1 only CellHPadding;
// with both at 1 none of them.
bool TLMTableItemInfo::IsCellHPaddingStored() const {
  return FCellHPadding != FCellVPadding && FCellHPadding != 1;
}
bool TLMTableItemInfo::IsCellVPaddingStored() const {
  return FCellHPadding != FCellVPadding && FCellVPadding != 1;
}
bool TLMTableItemInfo::IsCellPaddingStored() const {
  return FCellHPadding == FCellVPadding && FCellHPadding != 1;
}

// One number for two paddings: their mean, with halves rounded to the even neighbour. The sum is
// formed in 64 bits, so two large paddings cannot overflow it.
TLMStyleLength TLMTableItemInfo::GetCellPadding() const {
  const int64_t sum = int64_t{FCellHPadding} + FCellVPadding;
  int64_t half = sum / 2;
  // An odd sum lies halfway: the even neighbour wins.
  if (sum % 2 != 0) {
    // Division drops the fraction towards zero, so the other neighbour lies one step further from
    // zero. Paddings 2 and 3 give sum 5, half 2, which is even and stays. Paddings 3 and 4 give 7,
    // half 3, which is odd, so 4 is taken. For -3 and -4 the half is -3 and the result -4.
    const int64_t other = sum > 0 ? half + 1 : half - 1;
    if (half % 2 != 0) half = other;
  }
  return SaturateToInt32(half);
}

void TLMTableItemInfo::SetCellPadding(TLMStyleLength v) {
  SetCellHPadding(v);
  SetCellVPadding(v);
}

// The picture still belongs to FBackground: the caller must not free it, and the pointer does not
// survive a change of the background.
TGraphic* TLMTableItemInfo::GetBackgroundImage() const {
  return FBackground ? FBackground->GetImage() : nullptr;
}

// No background object means the plain colour style. SetTableBackgroundStyle relies on this when
// it creates nothing for lmbsColor.
TLMItemBackgroundStyle TLMTableItemInfo::GetBackgroundStyle() const {
  return FBackground ? FBackground->GetItemBackStyle() : lmbsColor;
}


// With Copy the caller keeps Graphic; without it, ownership passes to this function on every path,
// also when the graphic is not used. A null Graphic takes the present picture away.
void AssignTableBackgroundImage(std::unique_ptr<TLMBackground>& Background, TGraphic* Graphic,
                           bool Copy) {
  // A null or empty graphic is no reason to create a background, so a table without a picture
  // stays without the object.
  if (!Background && Graphic && !Graphic->GetEmpty())
    Background = std::make_unique<TLMBackground>();
  if (!Background) {
    // Nothing will hold the graphic, but it was handed over, so it is freed here. Deleting null
    // does no harm.
    if (!Copy) delete Graphic;
    return;
  }
  std::unique_ptr<TGraphic> image;
  if (Graphic) {
    if (Copy) {
      // The copy is made as an object of the graphic's own run-time class and then filled by
      // Assign, so a bitmap stays a bitmap and a metafile a metafile.
      image.reset(dynamic_cast<TGraphic*>(Graphic->ClassType()->NewInstance()));
      if (image) image->Assign(Graphic);
    } else {
      image.reset(Graphic);
    }
  }
  // The old picture goes only after the new one is ready. If making the copy throws, the
  // background still has the picture it had.
  Background->FreeImage();
  Background->SetImage(std::move(image));
  // A background with nothing left in it is dropped, which brings back the null state that the
  // getters read as no picture and colour style.
  if (Background->Empty()) Background.reset();
}

void SetTableBackgroundStyle(std::unique_ptr<TLMBackground>& Background, TLMItemBackgroundStyle v) {
  // Asking for lmbsColor when there is no background changes nothing, because a missing background
  // already means that style.
  if (!Background && v != lmbsColor) Background = std::make_unique<TLMBackground>();
  if (!Background) return;
  Background->SetItemBackStyle(v);
  if (Background->Empty()) Background.reset();
}

void TLMTableItemInfo::SetBackgroundImageEx(TGraphic* Graphic, bool Copy) {
  // Setting the picture the table already shows must stop here. With Copy false, the assignment
  // below would take the pointer, free it as the old picture and then install the freed object.
  // Null goes through, since it means removal.
  if (Graphic && Graphic == GetBackgroundImage()) return;
  // Recorded before the assignment, while the old picture is still in FBackground and Graphic has
  // not yet been taken over or deleted.
  if (RecordsChanges()) RecordBackgroundImage(Graphic);
  AssignTableBackgroundImage(FBackground, Graphic, Copy);
  // The editor of a cell without colour shows the table's picture through it.
  if (FInplaceEditor) FInplaceEditor->Invalidate();
  if (auto* doc = dynamic_cast<TCustomLMFormattedData*>(FRows ? FRows->FMainLMData : nullptr))
    doc->ResetAniBackground();
}

void TLMTableItemInfo::SetBackgroundStyle(TLMItemBackgroundStyle Value) {
  if (Value == GetBackgroundStyle()) return;
  // While changes are recorded, the whole change is left to ChangeTableIntProperty, under the
  // published name of the property. The direct path below serves changes that are not recorded.
  if (RecordsChanges()) {
    ChangeTableIntProperty("BackgroundStyle", Value, false, false);
    return;
  }
  SetTableBackgroundStyle(FBackground, Value);
  if (FInplaceEditor) FInplaceEditor->Invalidate();
  if (auto* doc = dynamic_cast<TCustomLMFormattedData*>(FRows ? FRows->FMainLMData : nullptr))
    doc->ResetAniBackground();
}

// Takes over settings of the table as a whole; rows and cells are not touched. Values with side
// effects go through their setters, so recording, editor colour and background refresh happen as
// for a single change, while options, separators and the file name are plain copies.
void TLMTableItemInfo::AssignProperties(const TLMTableItemInfo& Source) {
  FOptions = Source.FOptions;
  FPrintOptions = Source.FPrintOptions;
  SetBestWidth(Source.FBestWidth);
  SetColor(Source.FColor);
  SetBackgroundImage(Source.GetBackgroundImage());
  SetBackgroundStyle(Source.GetBackgroundStyle());
  FBackgroundImageFileName = Source.FBackgroundImageFileName;
  SetHeadingRowCount(Source.FHeadingRowCount);
  FTextRowSeparator = Source.FTextRowSeparator;
  FTextColSeparator = Source.FTextColSeparator;
  SetBorderWidth(Source.FBorderWidth);
  SetBorderColor(Source.FBorderColor);
  SetBorderLightColor(Source.FBorderLightColor);
  SetBorderStyle(Source.FBorderStyle);
  SetBorderVSpacing(Source.FBorderVSpacing);
  SetBorderHSpacing(Source.FBorderHSpacing);
  SetCellBorderWidth(Source.FCellBorderWidth);
  SetCellBorderColor(Source.FCellBorderColor);
  SetCellBorderLightColor(Source.FCellBorderLightColor);
  SetCellHPadding(Source.FCellHPadding);
  SetCellVPadding(Source.FCellVPadding);
  SetCellBorderStyle(Source.FCellBorderStyle);
  SetVRuleWidth(Source.FVRuleWidth);
  SetVRuleColor(Source.FVRuleColor);
  SetHRuleWidth(Source.FHRuleWidth);
  SetHRuleColor(Source.FHRuleColor);
  SetCellVSpacing(Source.FCellVSpacing);
  SetCellHSpacing(Source.FCellHSpacing);
  SetVOutermostRule(Source.FVOutermostRule);
  SetHOutermostRule(Source.FHOutermostRule);
}

// ---- Questions ----

namespace {
// The background colour of the table's paragraph, clNone outside a laid-out document.
TColor TableParaColor(const TLMTableItemInfo& Table) {
  TCustomLMData* holder = Table.GetMainLMData();
  const TLMStyle* style = Table.GetTableStyle();
  // The cast of a null holder gives null, so a table without a document ends here too. ParaNo is
  // checked at both ends because it is used as an index into the paragraph styles just below.
  if (!dynamic_cast<TCustomLMFormattedData*>(holder) || !style || Table.ParaNo < 0 ||
      Table.ParaNo >= style->GetParaStyles().Count())
    return clNone;
  return style->GetParaStyles().Items(Table.ParaNo)->GetBackground().GetColor();
}
}  // namespace

// Looks for a colour in order: the table's own, the background of its paragraph, then the
// document's if UseDocumentColor is set. Without a formatted document the table's own colour is
// returned, even when it is clNone.
TColor TLMTableItemInfo::GetEffectiveColor(bool UseDocumentColor) const {
  TCustomLMData* holder = GetMainLMData();
  if (FColor != clNone || !dynamic_cast<TCustomLMFormattedData*>(holder)) return FColor;
  const TColor para = TableParaColor(*this);
  // The condition groups as (para is set, or the document colour is not wanted). The holder cannot
  // be null here, because the cast above succeeded.
  return para != clNone || !UseDocumentColor ? para : holder->GetColor();
}

// The cell's own colour wins; without one, the full search of GetEffectiveColor follows, down to
// the document's colour.
TColor TLMTableItemInfo::GetEffectiveCellColor(const TLMTableCellData& Cell) const {
  return Cell.GetCellColor() != clNone ? Cell.GetCellColor() : GetEffectiveColor(true);
}

// Leaves the document's colour out of the search, so a cell that merely shows the document's
// background counts as having no colour.
bool TLMTableItemInfo::CellHasNoColor(const TLMTableCellData& Cell) const {
  return Cell.GetCellColor() == clNone && GetEffectiveColor(false) == clNone;
}

// Heading rows are usable only if no cell reaches from them into the body. With 2 heading rows, a
// cell at row 0 spanning 2 ends at 2 and is fine; one at row 1 spanning 2 ends at 3 and makes the
// answer false.
bool TLMTableItemInfo::CanUseHeadingRowCount() const {
  // A negative stored count counts as none.
  int32_t n = std::max(FHeadingRowCount, 0);
  // A count above the number of rows is cut to the grid; the stored value stays as it is.
  n = std::min(n, GetRowCount());
  if (n == 0) return false;
  for (int32_t c = 0; c < GetColCount(); ++c) {
    int32_t mr = 0, mc = 0;
    // Looking at the last heading row is enough, because a cell that crosses the border must cover
    // it. GetMainCell returns the covering cell and puts its top left place in mr and mc.
    const TLMTableCellData* cell = FRows->GetMainCell(n - 1, c, mr, mc);
    if (cell && int64_t{mr} + cell->FRowSpan > n) return false;
  }
  return true;
}

// Starts from the cell's own link to its row instead of searching the grid. Both outputs are
// written in each case, with -1 for a part that was not found, so test the result before using
// them as indices.
bool TLMTableItemInfo::GetCellPosition(const TLMTableCellData* Cell, int32_t& Row,
                                       int32_t& Col) const {
  const TLMTableRow* row = Cell ? Cell->GetRow() : nullptr;
  Row = row ? FRows->IndexOf(row) : -1;
  Col = row ? row->IndexOf(Cell) : -1;
  return Row >= 0 && Col >= 0;
}

bool TLMTableItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  switch (Prop) {
    // The record's lines carry the body, so the reader hands them to the table.
    case lmbpRequiresLMFLines:
    case lmbpDrawingChangesFont:
    case lmbpCanSaveUnicode:
    case lmbpAlwaysInText:
    case lmbpHasSubLMData:
    case lmbpNoHTML_P:
      return true;
    case lmbpDocXInRun:
      return false;
    default:
      return TLMFullLineItemInfo::GetBoolValue(Prop);
  }
}

bool TLMTableItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  if (Prop == lmbpPrintToBMP) return false;
  // The layout sets the draw item's size itself: the screen's, or the print layout's.
  if (Prop == lmbpActualPrintSize) return true;
  return TLMFullLineItemInfo::GetBoolValueEx(Prop, LMStyle);
}

// Size and width come from the stored formatting, not from a fresh calculation, and the style
// argument is not used.
int32_t TLMTableItemInfo::GetHeight(TLMStyle*) { return Fmt->FHeight; }
int32_t TLMTableItemInfo::GetWidth(TLMStyle*) { return Fmt->FWidth; }

void TLMTableItemInfo::Inserting(TPersistent* LMData, TLMRawByteString& Text, bool Safe) {
  auto* doc = ClassCast<TCustomLMData>(LMData);
  if (doc) {
    // The document link is set before the editor question and the cell loop below, so that lookups
    // through FRows lead to the new document.
    FRows->FMainLMData = doc;
    FState.Include(TLMTableState::lmtsInserted);
  } else {
    // Without a document the table counts as not inserted; the link in FRows keeps its former
    // value.
    FState.Exclude(TLMTableState::lmtsInserted);
  }
  if (doc && RootIsEditor())
    FState.Include(TLMTableState::lmtsEditMode);
  else
    FState.Exclude(TLMTableState::lmtsEditMode);
  for (int32_t r = 0; r < GetRowCount(); ++r) {
    TLMTableRow* row = FRows->GetRow(r);
    for (int32_t c = 0; c < row->Count(); ++c) {
      TLMTableCellData* cell = row->GetCell(c);
      if (!cell) continue;
      // The link from a cell back to its row is renewed, since GetCellPosition and others find the
      // row through it.
      cell->FList = row;
      // A cell always holds an item for the caret; a file may have given it none. A cell
      // being edited holds its items in its editor.
      if (cell->GetItemCount() == 0 && cell->GetLMData() == cell) cell->AddNL(L"", 0, 0);
      // The cell's items learn that they enter a document (controls take its window).
      cell->TCustomLMData::Inserting(cell, Safe);
    }
  }
  TLMFullLineItemInfo::Inserting(LMData, Text, Safe);
}

void TLMTableItemInfo::Inserted(TPersistent* LMData, int32_t ItemNo) {
  TLMFullLineItemInfo::Inserted(LMData, ItemNo);
  CachedItemNo = ItemNo;
  // Applies to a table entering a document for the first time. ListCellItems below runs on each
  // insertion, so a table put back by a later insertion is listed again.
  if (FState.Contains(TLMTableState::lmtsJustCreated)) TellCellItemsInserted(LMData);
  // A table filled before it joined the document: its cells had no lists to join then.
  ListCellItems();
}

void TLMTableItemInfo::TellCellItemsInserted(TPersistent* LMData) {
  // A table made inside a cell of a table that is in no document yet waits: its items are
  // told once the outer table is placed and tells its own cells' items.
  if (auto* doc = ClassCast<TCustomLMData>(LMData); doc && !doc->GetFlags().Contains(lmflRoot)) {
    // Data that is not a root sits in some parent item. A negative number means that this parent
    // has no place in a document yet.
    int32_t parentItemNo = -1;
    TLMStoreSubLMData* location = nullptr;
    doc->GetParentInfo(parentItemNo, location);
    // GetParentInfo hands over the location object, which is not needed here and has to be freed
    // by the caller. It may still be null, which delete accepts.
    delete location;
    // This return comes before the scope guard is set up, so lmtsJustCreated stays set and the
    // next Inserted call tries again.
    if (parentItemNo < 0) return;
  }
  // Clears the flag on leaving, also when a handler throws halfway, so a later insertion does not
  // tell the same items twice.
  const TLMScopeExit done([this] { FState.Exclude(TLMTableState::lmtsJustCreated); });
  for (int32_t r = 0; r < GetRowCount(); ++r)
    for (int32_t c = 0; c < GetColCount(); ++c)
      if (TLMTableCellData* cell = GetCells(r, c))
        for (int32_t i = 0; i < cell->GetItemCount(); ++i) {
          // An item is listed before it is told of its insertion. If it is a table itself, its
          // Inserted call does the same work for its own cells.
          cell->DoOnAddSpecialItem(i);
          cell->GetItem(i)->Inserted(cell, i);
        }
}

// Lists the items of all cells and of nested tables at any depth. For a new table
// TellCellItemsInserted has already reported the same items, so the handler must accept an item
// more than once.
void TLMTableItemInfo::ListCellItems() {
  for (int32_t r = 0; r < GetRowCount(); ++r)
    for (int32_t c = 0; c < GetColCount(); ++c)
      if (TLMTableCellData* cell = GetCells(r, c))
        for (int32_t i = 0; i < cell->GetItemCount(); ++i) {
          cell->DoOnAddSpecialItem(i);
          if (auto* inner = ClassCast<TLMTableItemInfo>(cell->GetItem(i))) inner->ListCellItems();
        }
}

// ---- Styles and units ----

namespace {
template <class F>
void ForEachCell(const TLMTableRows& rows, F&& f) {
  // Goes row by row, left to right, and skips the empty slots that merged cells leave. The saving
  // and loading of the formatting rely on this fixed order.
  for (int32_t r = 0; r < rows.Count(); ++r) {
    const TLMTableRow* row = rows.GetRow(r);
    for (int32_t c = 0; c < row->Count(); ++c)
      if (TLMTableCellData* cell = row->GetCell(c)) f(*cell);
  }
}

// What a cell holds: the items of its in-place editor while one is open on it (the cell itself
// is empty then), else its own. A walk over the items' styles must count them there, as the
// walk that undoes it, once the editor has given them back, counts them in the cell.
template <class F>
void ForEachCellContent(const TLMTableRows& rows, F&& f) {
  ForEachCell(rows, [&](TLMTableCellData& cell) { f(*cell.GetLMData()); });
}
}  // namespace

// The marking half of a pair with UpdateStyles. Both use the same walk, so a style used only
// inside a cell is marked here and its number is adjusted there; a change to one walk has to be
// made in the other.
void TLMTableItemInfo::MarkStylesInUse(TLMDeleteUnusedStylesData& Data) {
  TLMFullLineItemInfo::MarkStylesInUse(Data);
  ForEachCellContent(*FRows, [&](TCustomLMData& content) { content.DoMarkStylesInUse(&Data); });
}

void TLMTableItemInfo::UpdateStyles(TLMDeleteUnusedStylesData& Data) {
  TLMFullLineItemInfo::UpdateStyles(Data);
  ForEachCellContent(*FRows, [&](TCustomLMData& content) { content.DoUpdateStyles(&Data); });
}

void TLMTableItemInfo::ChangeParagraphStyles(const TLMIntegerList* ParaMapList,
                                             const TLMIntegerList* NewIndices,
                                             TLMIntegerList* OldIndices, int32_t& Index) {
  // Index is passed by reference through the base item and then each cell in turn, so the visiting
  // order decides which entry of OldIndices belongs to which item. A walk that puts the old styles
  // back must go in the same order.
  TLMFullLineItemInfo::ChangeParagraphStyles(ParaMapList, NewIndices, OldIndices, Index);
  ForEachCellContent(*FRows, [&](TCustomLMData& content) {
    content.ChangeParagraphStyles(const_cast<TLMIntegerList*>(ParaMapList),
                                  const_cast<TLMIntegerList*>(NewIndices), OldIndices, Index);
  });
}

void TLMTableItemInfo::ChangeTextStyles(const TLMIntegerList* TextMapList,
                                        const TLMIntegerList* NewIndices,
                                        TLMIntegerList* OldIndices, int32_t& Index) {
  // Same running Index as for paragraph styles: base item first, then the cells row by row.
  TLMFullLineItemInfo::ChangeTextStyles(TextMapList, NewIndices, OldIndices, Index);
  ForEachCellContent(*FRows, [&](TCustomLMData& content) {
    content.ChangeTextStyles(const_cast<TLMIntegerList*>(TextMapList),
                             const_cast<TLMIntegerList*>(NewIndices), OldIndices, Index);
  });
}

// Lengths are overwritten in place, so a second call with the same arguments would convert the
// converted values again.
void TLMTableItemInfo::ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle,
                                               bool Recursive) {
  TLMFullLineItemInfo::ConvertToDifferentUnits(NewUnits, LMStyle, Recursive);
  ForEachCell(*FRows, [&](TLMTableCellData& cell) {
    cell.ConvertToDifferentUnits(NewUnits, LMStyle, Recursive);
  });
  // Without a style there is nothing to convert the table's own lengths with. The base item and
  // the cells have had their call by then.
  if (!LMStyle) return;
  const bool inserted = FState.Contains(TLMTableState::lmtsInserted);
  FState.Exclude(TLMTableState::lmtsInserted);
  // The unit a value is in now can come only from LMStyle, so the style must still be in its old
  // units when this runs.
  auto conv = [&](TLMStyleLength& v) { v = LMStyle->GetAsDifferentUnits(v, NewUnits); };
  conv(FBorderWidth);
  conv(FBorderVSpacing);
  conv(FBorderHSpacing);
  conv(FCellBorderWidth);
  conv(FCellHPadding);
  conv(FCellVPadding);
  conv(FVRuleWidth);
  conv(FHRuleWidth);
  conv(FCellVSpacing);
  conv(FCellHSpacing);
  // Only a positive best width is treated as a length. Zero and negative values are kept as they
  // are.
  if (FBestWidth > 0) conv(FBestWidth);
  if (inserted) FState.Include(TLMTableState::lmtsInserted);
  // The fields were written directly, past their setters, so the remembered minimum widths have to
  // be dropped here.
  Changed();
}

// ---- Formatting stream ----

namespace {
void WriteInt32(TStream& s, int32_t v) { s.WriteBuffer(&v, 4); }
int32_t ReadInt32(TStream& s) {
  int32_t v = 0;
  s.ReadBuffer(&v, 4);
  return v;
}
}  // namespace

void TLMTableItemInfo::SaveFormattingToStream(TStream& Stream) {
  WriteInt32(Stream, -1);
  // From here the order is a contract with LoadFormattingFromStream: four lists, table width and
  // height, then for each cell left, top, width, height and its own block. No cell count is
  // written, so the stream fits only a grid with cells in the same slots.
  Fmt->ColWidths.SaveToStream(Stream);
  Fmt->RowHeights.SaveToStream(Stream);
  Fmt->ColStarts.SaveToStream(Stream);
  Fmt->RowStarts.SaveToStream(Stream);
  WriteInt32(Stream, Fmt->FWidth);
  WriteInt32(Stream, Fmt->FHeight);
  ForEachCell(*FRows, [&](TLMTableCellData& cell) {
    WriteInt32(Stream, cell.FLeft);
    WriteInt32(Stream, cell.FTop);
    WriteInt32(Stream, cell.FWidth);
    WriteInt32(Stream, cell.FHeight);
    cell.SaveFormattingToStream(Stream);
  });
}

void TLMTableItemInfo::LoadFormattingFromStream(TStream& Stream) {
  // Everything goes into temporaries first: a stream that ends early or does not fit the grid
  // leaves the table as it was.
  TLMTableItemFormattingInfo read;
  read.ColWidths.LoadFromStream(Stream);
  read.RowHeights.LoadFromStream(Stream);
  read.ColStarts.LoadFromStream(Stream);
  read.RowStarts.LoadFromStream(Stream);
  const int32_t cols = GetColCount(), rows = GetRowCount();
  // The lists are later indexed by row and column, so their lengths must match the grid exactly
  // before any of them is taken over.
  if (read.ColWidths.Count() != cols || read.ColStarts.Count() != cols ||
      read.RowHeights.Count() != rows || read.RowStarts.Count() != rows)
    throw EReadError("Table formatting does not fit the table");
  read.FWidth = ReadInt32(Stream);
  read.FHeight = ReadInt32(Stream);
  struct TCellCoords {
    TLMTableCellData* Cell;
    int32_t L, T, W, H;
  };
  // Each entry pairs a cell with its coordinates, so that the values can be handed out after the
  // whole stream has been read.
  std::vector<TCellCoords> coords;
  ForEachCell(*FRows, [&](TLMTableCellData& cell) {
    TCellCoords c{&cell, 0, 0, 0, 0};
    c.L = ReadInt32(Stream);
    c.T = ReadInt32(Stream);
    c.W = ReadInt32(Stream);
    c.H = ReadInt32(Stream);
    // A cell document keeps what it read only when its own block reads whole.
    cell.LoadFormattingFromStream(Stream);
    coords.push_back(c);
  });
  // Reading is finished at this point; from here on the values are only copied into place.
  Fmt->ColWidths.Assign(read.ColWidths);
  Fmt->RowHeights.Assign(read.RowHeights);
  Fmt->ColStarts.Assign(read.ColStarts);
  Fmt->RowStarts.Assign(read.RowStarts);
  Fmt->FWidth = read.FWidth;
  Fmt->FHeight = read.FHeight;
  for (const TCellCoords& c : coords) {
    c.Cell->FLeft = c.L;
    c.Cell->FTop = c.T;
    c.Cell->FWidth = c.W;
    c.Cell->FHeight = c.H;
  }
}

void TLMTableItemInfo::AdjustSubitemsDIWidth(int32_t PageNo, int32_t PageCount, int32_t Part,
                                             TLMDrawLineInfo* DrawItem) {
  // A printed table's fields are the draw items of its printable cell copies.
  if (auto* printInfo = dynamic_cast<TLMTablePrintInfo*>(DrawItem)) {
    printInfo->AdjustCellsPrintingWidth(Part, PageNo, PageCount);
    return;
  }
  // Reached for an ordinary draw item and also for a null one, since the cast then gives null.
  // Here the cells adjust their own items.
  ForEachCell(*FRows, [&](TLMTableCellData& cell) {
    cell.AdjustAllItemsPrintingWidth(PageNo, PageCount);
  });
}

// ---- Grid operations of the table ----

void TLMTableItemInfo::MergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan,
                                  int32_t RowSpan, bool AllowMergeRC) {
  // The chosen cell may be merged away.
  UnassignChosenCell();
  InTableUndoGroup(lmutTableMerge, [&] {
    FRows->MergeCells(TopRow, LeftCol, ColSpan, RowSpan, AllowMergeRC, true);
  });
  SetBackLiveSpelling();
  // Reached only when the merge has not thrown, so a refused merge does not mark the table as
  // modified.
  FState.Include(TLMTableState::lmtsModified);
  GridChanged();
}

void TLMTableItemInfo::UnmergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan,
                                    int32_t RowSpan, bool UnmergeRows, bool UnmergeCols) {
  // An edited cell keeps its place (the top left of what it covered): its editor comes back
  // there, at its own size, with the caret where it was, also when unmerging fails.
  SaveInplace();
  try {
    InTableUndoGroup(lmutTableSplit, [&] {
      FRows->UnmergeCells(TopRow, LeftCol, ColSpan, RowSpan, UnmergeRows, UnmergeCols);
    });
  } catch (...) {
    // The editor comes back, and the error goes on to the caller. The modified flag below is
    // skipped in this case.
    RestoreInplace();
    throw;
  }
  RestoreInplace();
  SetBackLiveSpelling();
  FState.Include(TLMTableState::lmtsModified);
  GridChanged();
}

void TLMTableItemInfo::InsertRows(int32_t Index, int32_t Count, int32_t CopyIndex, bool Select) {
  // Checked before anything changes: a refusal leaves no group behind either.
  FRows->CheckInsertRows(Index, Count, CopyIndex);
  // The sum is formed in 64 bits: 3 rows plus 2147483647 would overflow a 32-bit sum before the
  // check could refuse it.
  FRows->CheckGridGrowth(int64_t{GetRowCount()} + Count, GetColCount());
  InsertCheckedRows(Index, Count, CopyIndex, Select);
}

// Adds one row at the end, with a cell beginning at each column in Starts and reaching to the next
// start or the last column. With 5 columns, {0, 2, 3} gives cells spanning 2, 1 and 2 columns and
// empty slots at columns 1 and 4.
void TLMTableItemInfo::AppendRowOfSpans(const std::vector<int32_t>& Starts) {
  const int32_t cols = GetColCount();
  // Searches for a neighbouring pair whose left value is not smaller than the right. Finding none
  // means strictly ascending, so duplicates are refused as well.
  const bool ascending =
      std::adjacent_find(Starts.begin(), Starts.end(), std::greater_equal<>()) == Starts.end();
  // The test for empty has to come first, because front and back are not allowed on an empty
  // vector. A first start of 0, a last one inside the grid and ascending order together keep all
  // starts in range and leave no gap at the left.
  if (Starts.empty() || Starts.front() != 0 || Starts.back() >= cols || !ascending)
    throw ELumetraError("Invalid row or column index");
  FRows->CheckGridGrowth(int64_t{GetRowCount()} + 1, cols);
  auto row = std::make_unique<TLMTableRow>(0, FRows.get());
  row->SetCapacity(cols);
  for (size_t i = 0; i < Starts.size(); ++i) {
    const int32_t end = i + 1 < Starts.size() ? Starts[i + 1] : cols;
    row->Add()->FColSpan = end - Starts[i];
    // Fills the columns under the span with empty slots at the end of the row, so that slot
    // numbers keep matching column numbers.
    for (int32_t c = Starts[i] + 1; c < end; ++c) row->InsertEmptySlot(row->Count());
  }
  // The grid takes over the row here; until then the unique_ptr frees it if something throws.
  FRows->InsertRowObject(GetRowCount(), row.release());
  FState.Include(TLMTableState::lmtsModified);
  GridChanged();
}

// Extends the cell above downwards over the cell at Row and Col, moving its contents up. It
// returns false, with nothing changed, when the two do not fit together.
bool TLMTableItemInfo::JoinCellToAbove(int32_t Row, int32_t Col,
                                       const TLMTableRows::TCellGuess& Above) {
  if (Row < 1 || Row >= GetRowCount() || Col < 0 || Col >= GetColCount()) return false;
  TLMTableCellData* cell = FRows->GetCell(Row, Col);
  // GetMainCell replaces these with the top left place of the cell that covers the slot above.
  int32_t mr = Row - 1, mc = Col;
  TLMTableCellData* above = FRows->GetMainCell(Row - 1, Col, mr, mc, Above);
  // The lower cell must be one row high, and the upper one must start in the same column, be
  // equally wide and end right above Row. An upper cell at row 1 spanning 2 fits Row 3, since 1 +
  // 2 = 3, and then spans 3.
  if (!cell || !above || cell->FRowSpan != 1 || mc != Col || mr + above->FRowSpan != Row ||
      above->FColSpan != cell->FColSpan)
    return false;
  // The widths of the two rows, as a merge weighs them (the rows between hold no cell there).
  above->FBestWidth = SaturateToInt32(TLMTableRows::WeighMergedWidth(
      TLMTableRows::WeighMergedWidth(0, above->FBestWidth), cell->FBestWidth));
  if (cell->HasData(false)) {
    above->DrainFrom(cell);
    // The upper cell has new contents, so its remembered minimum width no longer holds.
    ForgetCellMinWidth(above);
  }
  // The slot is emptied before the cell is deleted, so the row does not hold a pointer to a freed
  // cell. The slot then counts as covered by the longer cell above.
  FRows->GetRow(Row)->PutCell(Col, nullptr);
  delete cell;
  ++above->FRowSpan;
  FState.Include(TLMTableState::lmtsModified);
  GridChanged();
  return true;
}

// Does the insertion for callers that have already checked index, count and growth, as InsertRows
// does; it makes no such checks itself.
void TLMTableItemInfo::InsertCheckedRows(int32_t Index, int32_t Count, int32_t CopyIndex,
                                         bool Select) {
  // Inserting nothing leaves the open editor, the undo list and the modified flag untouched.
  if (Count == 0) return;
  // The cell an open editor stands over may move: typed on, its steps would name the wrong
  // cell.
  CloseInplaceEditor(true);
  InTableUndoGroup(lmutTableInsertRows, [&] { FRows->InsertRows(Index, Count, CopyIndex, true); });
  if (Select) SelectRows(Index, Count);
  SetBackLiveSpelling();
  FState.Include(TLMTableState::lmtsModified);
  GridChanged();
}

void TLMTableItemInfo::InsertCols(int32_t Index, int32_t Count, int32_t CopyIndex, bool Select) {
  // The checks come before the test for a zero Count, so they also run when nothing is to be
  // inserted.
  FRows->CheckInsertCols(Index, Count, CopyIndex);
  FRows->CheckGridGrowth(GetRowCount(), int64_t{GetColCount()} + Count);
  if (Count == 0) return;
  CloseInplaceEditor(true);
  InTableUndoGroup(lmutTableInsertCols, [&] { FRows->InsertCols(Index, Count, CopyIndex, true); });
  if (Select) SelectCols(Index, Count);
  SetBackLiveSpelling();
  FState.Include(TLMTableState::lmtsModified);
  GridChanged();
}

void TLMTableItemInfo::DeleteRows(int32_t Index, int32_t Count, bool DecreaseHeight) {
  if (FRows->Empty()) return;
  FRows->CheckDeleteRows(Index, Count);
  int32_t er = -1, ec = -1;
  // The edited place must be read before the editor is closed, because it is used to reopen the
  // editor afterwards.
  GetEditedCell(er, ec);
  // A row below the deleted block moves up: with rows 2 and 3 deleted, an edited row 5 becomes 3.
  // A row inside the block keeps its number and so names a row that moved up; ReopenInplaceEditor
  // cuts it to the grid.
  if (er >= 0 && int64_t{er} >= int64_t{Index} + Count) er -= Count;
  CloseInplaceEditor(true);
  // The selection names slots that go or move; the chosen cell may go.
  Deselect();
  InTableUndoGroup(lmutTableDeleteRows, [&] { FRows->DeleteRows(Index, Count, DecreaseHeight); });
  // With no cell edited, the user goes on in the row that took the deleted ones' place.
  if (er < 0) {
    er = Index;
    ec = 0;
  }
  ReopenInplaceEditor(er, ec);
  SetBackLiveSpelling();
  FState.Include(TLMTableState::lmtsModified);
  GridChanged();
}

void TLMTableItemInfo::DeleteCols(int32_t Index, int32_t Count, bool DecreaseWidth) {
  if (FRows->Empty()) return;
  FRows->CheckDeleteCols(Index, Count);
  int32_t er = -1, ec = -1;
  GetEditedCell(er, ec);
  // The same shift for columns: with columns 1 and 2 deleted, an edited column 4 becomes 2.
  if (ec >= 0 && int64_t{ec} >= int64_t{Index} + Count) ec -= Count;
  CloseInplaceEditor(true);
  Deselect();
  InTableUndoGroup(lmutTableDeleteCols, [&] { FRows->DeleteCols(Index, Count, DecreaseWidth); });
  if (er < 0) {
    // With no cell edited, the editor opens in the top row, at the column that took the place of
    // the deleted ones.
    er = 0;
    ec = Index;
  }
  ReopenInplaceEditor(er, ec);
  SetBackLiveSpelling();
  FState.Include(TLMTableState::lmtsModified);
  GridChanged();
}

void TLMTableItemInfo::ReopenInplaceEditor(int32_t Row, int32_t Col) {
  // Does nothing for a missing place, a table with no cells left or a table whose options do not
  // allow editing.
  if (Row < 0 || Col < 0 || FRows->Empty() || !FOptions.Contains(lmtoEditing)) return;
  // Deleting at the end can leave a place past the grid, so it is pulled back to the last row or
  // column.
  int32_t r = std::min(Row, GetRowCount() - 1), c = std::min(Col, GetColCount() - 1);
  // r and c are question and answer at once: the slot may be covered by a merged cell, and
  // afterwards they name that cell's top left place, where the editor has to open.
  if (!FRows->GetMainCell(r, c, r, c)) return;
  CreateInplace(-1, r, c, TLMInplaceOpening{.CaretAtStart = true}, false);
}

void TLMTableItemInfo::DeleteEmptyRows() {
  // One undo step for all; from the end, so that the rows still to be tested keep their indices.
  InTableUndoGroup(lmutTableDeleteRows, [&] {
    for (int32_t r = GetRowCount() - 1; r >= 0; --r) {
      bool empty = true;
      // A row is empty when none of its slots holds a cell, which means that cells from rows above
      // cover all of it.
      for (int32_t c = 0; empty && c < GetColCount(); ++c) empty = GetCells(r, c) == nullptr;
      // The last remaining row is kept, so the table is not emptied altogether.
      if (!empty || GetRowCount() < 2) continue;
      DeleteRows(r, 1, false);
      // A row removed from the heading shortens it: with 3 heading rows, deleting row 1 leaves 2.
      // Otherwise the first body row would slip into the heading.
      if (r < FHeadingRowCount) SetHeadingRowCount(FHeadingRowCount - 1);
    }
  });
}

void TLMTableItemInfo::DeleteEmptyCols() {
  if (FRows->Empty()) return;
  InTableUndoGroup(lmutTableDeleteCols, [&] {
    // Runs from the last column to the first, so a deletion does not shift the columns still to be
    // tested.
    for (int32_t c = GetColCount() - 1; c >= 0; --c) {
      bool empty = true;
      for (int32_t r = 0; empty && r < GetRowCount(); ++r) empty = GetCells(r, c) == nullptr;
      // The last remaining column is kept even when it is empty.
      if (empty && GetColCount() > 1) DeleteCols(c, 1, false);
    }
  });
}

namespace {
// Do(top row, left column, column count, row count) of the selection (or the edited cell) a
// side operation works beside; a beep without one, and the editor's refusal (with its beep)
// in a read-only editor.
template <class F>
void BesideSelection(TLMTableItemInfo& Table, F&& Do) {
  // Mind the order: the column count comes before the row count, here and in the arguments of Do.
  int32_t r = 0, c = 0, nc = 0, nr = 0;
  if (Table.GetNormalizedSelectionBounds(true, r, c, nc, nr)) {
    if (Table.SelectionCommandAllowed()) Do(r, c, nc, nr);
  } else if (TCustomLMData* doc = Table.GetMainLMData()) {
    doc->Beep();
  }
}
}  // namespace

// The first selected column is both the place of insertion and the column to copy from.
void TLMTableItemInfo::InsertColsLeft(int32_t Count) {
  BesideSelection(*this,
                  [&](int32_t, int32_t c, int32_t, int32_t) { InsertCols(c, Count, c, true); });
}

// Inserts after the selection and copies its last column: for columns 1 and 2 (c = 1, nc = 2) the
// new ones go in at 3, copied from 2.
void TLMTableItemInfo::InsertColsRight(int32_t Count) {
  BesideSelection(*this, [&](int32_t, int32_t c, int32_t nc, int32_t) {
    InsertCols(c + nc, Count, c + nc - 1, true);
  });
}

void TLMTableItemInfo::InsertRowsAbove(int32_t Count) {
  BesideSelection(*this,
                  [&](int32_t r, int32_t, int32_t, int32_t) { InsertRows(r, Count, r, true); });
}

// Inserts after the last selected row and copies that row: for r = 2 and nr = 3 the new rows go in
// at 5, copied from row 4.
void TLMTableItemInfo::InsertRowsBelow(int32_t Count) {
  BesideSelection(*this, [&](int32_t r, int32_t, int32_t, int32_t nr) {
    InsertRows(r + nr, Count, r + nr - 1, true);
  });
}

// The bounds arrive as values, so they stay good when DeleteRows clears the selection they came
// from. The same holds for columns below.
void TLMTableItemInfo::DeleteSelectedRows() {
  BesideSelection(*this,
                  [&](int32_t r, int32_t, int32_t, int32_t nr) { DeleteRows(r, nr, true); });
}

void TLMTableItemInfo::DeleteSelectedCols() {
  BesideSelection(*this,
                  [&](int32_t, int32_t c, int32_t nc, int32_t) { DeleteCols(c, nc, true); });
}

}  // namespace lectara
