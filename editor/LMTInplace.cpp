// The in-place cell editor and its document, and the editors the tables reach through their
// interface: opening an editor on a cell, closing it, merging its undo into the owning
// editor's as one record per opening, and handing undone groups back to it.
#include "editor/LMTInplace.h"

#include <algorithm>
#include <utility>

#include "foundation/LMFuncs.Units.h"
#include "foundation/LMScopeExit.h"
#include "platform/Beep.h"
#include "platform/ClassCast.h"
#include "platform/Forms.h"
#include "tables/LMTable.Undo.h"

namespace lectara {

namespace {
TLMTableInplaceEdit* AsInplace(TWinControl* Editor) {
  return dynamic_cast<TLMTableInplaceEdit*>(Editor);
}

// Sets the focus on a control without the kill-focus events of the outermost document.
void FocusSilently(TWinControl* Control, TCustomLMData* Root) {
  if (!Control || !Control->HandleAllocated()) return;
  const bool was = Root && Root->State.Contains(lmstNoKillFocusEvents);
  if (Root) Root->State.Include(lmstNoKillFocusEvents);
  const TLMScopeExit restore([&] {
    if (Root && !was) Root->State.Exclude(lmstNoKillFocusEvents);
  });
  ::SetFocus(Control->GetHandle());
}

// The live-spelling thread reads a cell's items through the cell's editor while one is open.
// While they move between the two and the editor's document goes, the thread waits outside
// the document, as for an edit, and a thread that was checking goes on afterwards.
class TSpellingPause {
 public:
  explicit TSpellingPause(TLMWordEnumThread* Thread)
      : FThread(Thread && !Thread->IsSuspended() ? Thread : nullptr) {
    if (FThread) FThread->Stop(false, false);
  }
  ~TSpellingPause() {
    if (!FThread) return;
    try {
      FThread->ContinueCheck();
    } catch (...) {
      // The check goes on with the next change.
    }
  }
  TSpellingPause(const TSpellingPause&) = delete;
  TSpellingPause& operator=(const TSpellingPause&) = delete;

 private:
  TLMWordEnumThread* const FThread;
};
}  // namespace

// ---- The editor's document ----

TClass TLMTableInplaceLMData::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLMTableInplaceLMData, TLMEditLMData>("TLMTableInplaceLMData");
  return &meta;
}

TLMTableInplaceLMData::TLMTableInplaceLMData(TCustomLumetra* AControl) : TLMEditLMData(AControl) {}

TLMTableInplaceEdit& TLMTableInplaceLMData::InplaceEditor() const {
  return static_cast<TLMTableInplaceEdit&>(*Control());
}

TLMTableCellData* TLMTableInplaceLMData::Cell() const { return InplaceEditor().FCell; }

TCustomLMData* TLMTableInplaceLMData::GetSourceLMData() {
  if (TLMTableCellData* cell = Cell()) return cell;
  return this;
}

void TLMTableInplaceLMData::GetParentInfo(int32_t& ParentItemNo, TLMStoreSubLMData*& Location) {
  if (TLMTableCellData* cell = Cell()) {
    cell->GetParentInfo(ParentItemNo, Location);
    return;
  }
  TLMEditLMData::GetParentInfo(ParentItemNo, Location);
}

TCustomLMData* TLMTableInplaceLMData::GetAbsoluteParentData() {
  TLMTableCellData* cell = Cell();
  return cell ? cell->GetAbsoluteParentData() : nullptr;
}

TCustomLMData* TLMTableInplaceLMData::GetAbsoluteRootData() {
  TLMTableCellData* cell = Cell();
  return cell ? cell->GetAbsoluteRootData() : this;
}

TLMDocRotation TLMTableInplaceLMData::GetRotation() {
  TLMTableCellData* cell = Cell();
  return cell ? cell->GetRotation() : TLMEditLMData::GetRotation();
}

void TLMTableInplaceLMData::GetOriginEx(int32_t& ALeft, int32_t& ATop) {
  TLMTableCellData* cell = Cell();
  TLMTableItemInfo* table = InplaceEditor().FTable;
  if (!cell || !table) {
    TLMEditLMData::GetOriginEx(ALeft, ATop);
    return;
  }
  cell->GetOriginEx(ALeft, ATop);
  TLMStyle* style = table->GetTableStyle();
  const auto px = [&](TLMStyleLength v) { return style ? style->GetAsPixels(v) : v; };
  ALeft = SaturateToInt32(int64_t{ALeft} - px(table->GetCellHPadding()));
  ATop = SaturateToInt32(int64_t{ATop} - px(table->GetCellVPadding()));
}

void TLMTableInplaceLMData::SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateH) {
  TLMEditLMData::SetDocumentAreaSize(Width, Height, UpdateH);
  resized = true;
}

void TLMTableInplaceLMData::ShowRectangle(int32_t Left, int32_t Top, int32_t Width,
                                          int32_t Height) {
  TLMTableInplaceEdit& editor = InplaceEditor();
  if (editor.NormalScrolling || !editor.FLMData) {
    TLMEditLMData::ShowRectangle(Left, Top, Width, Height);
    return;
  }
  // The owning document shows the place where it lies there.
  TCustomLMFormattedData* owner = editor.FLMData;
  owner->ShowRectangle(
      SaturateToInt32(int64_t{Left} - GetHOffs() + editor.GetLeft() + owner->GetHOffs()),
      SaturateToInt32(int64_t{Top} - GetVOffs() + editor.GetTop() + owner->GetVOffs()), Width,
      Height);
}

void TLMTableInplaceLMData::GetItemBackground(int32_t ItemNo, TRect r, bool MakeImageRect,
                                              TColor& Color, TBitmap*& bmp, bool& UseBitmap,
                                              TLMGraphicInterface& GraphicInterface,
                                              bool AllowPictures, bool AllowThumbnails) {
  if (TLMTableCellData* cell = Cell()) {
    cell->GetItemBackground(ItemNo, r, MakeImageRect, Color, bmp, UseBitmap, GraphicInterface,
                            AllowPictures, AllowThumbnails);
    return;
  }
  TLMEditLMData::GetItemBackground(ItemNo, r, MakeImageRect, Color, bmp, UseBitmap,
                                   GraphicInterface, AllowPictures, AllowThumbnails);
}

int32_t TLMTableInplaceLMData::GetHOffs() {
  TLMTableCellData* cell = Cell();
  TLMTableItemInfo* table = InplaceEditor().FTable;
  if (!DrawOnParentMode || !cell || !table) return TLMEditLMData::GetHOffs();
  TLMStyle* style = table->GetTableStyle();
  const int32_t hp = style ? style->GetAsPixels(table->GetCellHPadding()) : 0;
  return SaturateToInt32(int64_t{cell->GetHOffs()} + hp);
}

int32_t TLMTableInplaceLMData::GetVOffs() {
  TLMTableCellData* cell = Cell();
  TLMTableItemInfo* table = InplaceEditor().FTable;
  if (!DrawOnParentMode || !cell || !table) return TLMEditLMData::GetVOffs();
  TLMStyle* style = table->GetTableStyle();
  const int32_t vp = style ? style->GetAsPixels(table->GetCellVPadding()) : 0;
  return SaturateToInt32(int64_t{cell->GetVOffs()} + vp);
}

void TLMTableInplaceLMData::PaintTo(TCanvas& Canvas, TRect AClipRect, bool StrictTop,
                                    bool StrictBottom, bool InplaceOnMainCanvas, bool PrintMode,
                                    bool UseWordPainters, int32_t ExtraXOffs, int32_t ExtraYOffs,
                                    int32_t MinDItemNo, int32_t MaxDItemNo,
                                    TLMPaintItemPart* MinItemPart, TLMPaintItemPart* MaxItemPart,
                                    bool ForMetafile) {
  const auto paint = [&] {
    TLMEditLMData::PaintTo(Canvas, AClipRect, StrictTop, StrictBottom, InplaceOnMainCanvas,
                           PrintMode, UseWordPainters, ExtraXOffs, ExtraYOffs, MinDItemNo,
                           MaxDItemNo, MinItemPart, MaxItemPart, ForMetafile);
  };
  // On the table's canvas the table has turned it already.
  if (DrawOnParentMode) {
    paint();
    return;
  }
  // The items are drawn shifted by the clip rectangle's corner: the turn takes the same shift.
  TLMStoreDocTransform saved;
  PrepareTransform(Canvas, saved, SaturateToInt32(int64_t{AClipRect.Left} + ExtraXOffs),
                   SaturateToInt32(int64_t{AClipRect.Top} + ExtraYOffs), lmtrbLocal, -1);
  const TLMScopeExit restore([&] { RestoreTransform(Canvas, saved); });
  paint();
}

void TLMTableInplaceLMData::DrawCellPicture(TCanvas& Canvas, const TRect& Rect, TColor Color,
                                            TLMGraphicInterface& GraphicInterface,
                                            bool AllowThumbnails) {
  TLMTableCellData* cell = Cell();
  TLMBackground* picture = cell ? cell->GetCellBackground() : nullptr;
  if (!picture) return;
  // The picture lies on the whole cell, as the table paints it; an editor moved down by the
  // cell's alignment starts below the cell's top.
  const int32_t extra = cell->GetExtraVOffs();
  TLMBackgroundDrawOptions options;
  if (AllowThumbnails) options.Include(TLMBackgroundDrawOption::lmbdAllowThumbnails);
  picture->Draw(Canvas, TRect{0, 0, Rect.Width(), Rect.Height()}, 0, 0, -Rect.Left,
                SaturateToInt32(-int64_t{extra} - Rect.Top), cell->FWidth, cell->FHeight, Color,
                options, GraphicInterface, cell, cell);
}

void TLMTableInplaceLMData::DrawBackground(TCanvas& Canvas, const TRect& r,
                                           TLMGraphicInterface& GraphicInterface,
                                           bool AllowThumbnails) {
  TLMTableInplaceEdit& editor = InplaceEditor();
  TLMTableCellData* cell = Cell();
  TLMTableItemInfo* table = editor.FTable;
  if (!cell || !table) {
    TLMEditLMData::DrawBackground(Canvas, r, GraphicInterface, AllowThumbnails);
    return;
  }
  if (!editor.FTransparent || State.Contains(lmstCompletelySelected)) {
    if (GetBackground() == cell->GetCellBackground())
      DrawCellPicture(Canvas, r, GetColor(), GraphicInterface, AllowThumbnails);
    else
      TLMEditLMData::DrawBackground(Canvas, r, GraphicInterface, AllowThumbnails);
    return;
  }
  // Nothing of the cell's own: what lies under it shows through.
  if (editor.FLMData) {
    const TRect under{SaturateToInt32(int64_t{r.Left} + editor.GetLeft()),
                      SaturateToInt32(int64_t{r.Top} + editor.GetTop()),
                      SaturateToInt32(int64_t{r.Right} + editor.GetLeft()),
                      SaturateToInt32(int64_t{r.Bottom} + editor.GetTop())};
    editor.FLMData->DrawBackground(Canvas, under, GraphicInterface, AllowThumbnails);
  }
  table->DrawBackgroundUnderCell(Canvas, *cell, r, GraphicInterface, AllowThumbnails);
  if (TLMBackground* picture = cell->GetCellBackground();
      picture && picture->Visible() && cell->GetCellColor() == clNone)
    DrawCellPicture(Canvas, r, clNone, GraphicInterface, AllowThumbnails);
}

TLMSoftPageBreakList* TLMTableInplaceLMData::GetSoftPageBreaks() {
  TLMTableCellData* cell = Cell();
  return cell ? cell->GetSoftPageBreaks() : TLMEditLMData::GetSoftPageBreaks();
}

std::wstring TLMTableInplaceLMData::GetItemHint(TCustomLMData* LMData, int32_t ItemNo,
                                                const std::wstring& UpperLMDataHint) {
  if (TLMTableCellData* cell = Cell()) return cell->GetItemHint(LMData, ItemNo, UpperLMDataHint);
  return TLMEditLMData::GetItemHint(LMData, ItemNo, UpperLMDataHint);
}

void TLMTableInplaceLMData::GetPrerotatedSize(int32_t& W, int32_t& H) {
  TLMTableCellData* cell = Cell();
  if (!cell) {
    TLMEditLMData::GetPrerotatedSize(W, H);
    return;
  }
  W = cell->FWidth;
  H = cell->FHeight;
}

int32_t TLMTableInplaceLMData::GetWidthRot() {
  TLMTableCellData* cell = Cell();
  if (!cell) return TLMEditLMData::GetWidthRot();
  return IsVerticalText() ? cell->FHeight : cell->FWidth;
}

int32_t TLMTableInplaceLMData::GetAreaWidthRot() {
  // The editor never scrolls sideways: its area is the cell.
  return Cell() ? GetWidthRot() : TLMEditLMData::GetAreaWidthRot();
}

int32_t TLMTableInplaceLMData::GetHeightRot() {
  TLMTableCellData* cell = Cell();
  if (!cell) return TLMEditLMData::GetHeightRot();
  return IsVerticalText() ? cell->FWidth : cell->FHeight;
}

TLMBackground* TLMTableInplaceLMData::GetBackground() {
  // Shown selected, the editor takes the selection's colour and no picture.
  TLMTableCellData* cell = Cell();
  TLMBackground* picture = cell ? cell->GetCellBackground() : nullptr;
  if (picture && picture->Visible() && !cell->State.Contains(lmstCompletelySelected) &&
      !State.Contains(lmstCompletelySelected))
    return picture;
  return TLMEditLMData::GetBackground();
}

void TLMTableInplaceLMData::DoLMDblClick(const TLMRawByteString& ClickedWord, int32_t StyleNo) {
  auto record = std::make_unique<TLMDblClickMessageData>();
  record->ClickedWord = ClickedWord;
  record->StyleNo = StyleNo;
  PostLMEvent(this, std::move(record));
}

void TLMTableInplaceLMData::EndUndoRedo(bool Failed) {
  TLMEditLMData::EndUndoRedo(Failed);
  if (Failed) return;
  // A step whose records found the cell as they leave it recorded nothing. The group it opened
  // would be a step that does nothing, handed back to the owning editor with the cell's others:
  // an undo or redo there that changes neither the document nor the owner's lists.
  UndoList->PopIfEmpty();
  RedoList->PopIfEmpty();
}

void TLMTableInplaceLMData::BuildJumpsInfo(bool IgnoreReadOnly) {
  TLMTableInplaceEdit& editor = InplaceEditor();
  if (auto* owner = dynamic_cast<TLMEditLMData*>(editor.FLMData)) {
    owner->BuildJumpsInfo(IgnoreReadOnly);
    return;
  }
  TLMEditLMData::BuildJumpsInfo(IgnoreReadOnly);
}

void TLMTableInplaceLMData::ClearJumpsInfo() {
  if (auto* owner = dynamic_cast<TLMEditLMData*>(InplaceEditor().FLMData)) owner->ClearJumpsInfo();
  TLMEditLMData::ClearJumpsInfo();
}

// ---- The editor ----

TClass TLMTableInplaceEdit::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLMTableInplaceEdit, TLumetraEdit>("TLMTableInplaceEdit");
  return &meta;
}

TLMTableInplaceEdit::TLMTableInplaceEdit()
    : TLumetraEdit(nullptr, [](TCustomLumetra* v) { return new TLMTableInplaceLMData(v); }) {
  SetBorderStyle(TBorderStyle::bsNone);
  SetVisible(false);
  Flags.Exclude(lmflRootEditor);
  Flags.Exclude(lmflRoot);
  Flags.Include(lmflProcessedWidthHeight);
  SetWheelStep(0);
}

TLMTableInplaceEdit::~TLMTableInplaceEdit() {
  FClosing = true;
  try {
    const TSpellingPause pause(GetRootWordEnumThread());
    TWinControl* parent = GetParent();
    const bool focusBack = !FClearing && dynamic_cast<TCustomLumetra*>(parent) &&
                           ((HandleAllocated() && Focused()) || (parent && parent->Focused()));
    // A nested editor in this one gives its items back first.
    if (TCustomLumetraEdit* inner = ForwardTarget()) {
      if (FClearing)
        if (auto* nested = dynamic_cast<TLMTableInplaceEdit*>(inner)) nested->FClearing = true;
      DestroyInplace();
    }
    if (FLMData && FCell) FLMData->UnassignChosenLMData(FCell);
    if (FTable && FTable->FInplaceEditor == this &&
        FTable->InplaceDeleted(FCell, FRow, FCol, FClearing))
      if (TCustomLumetraEdit* owner = OwnerEditor())
        // The cell's own layout numbered its links from 0: a read-only owner, whose links are
        // followed, numbers them among its own again.
        if (TCustomLumetraEdit* root = owner->GetRootEditor(); root && root->GetReadOnly())
          root->EditData().BuildJumpsInfo(true);
    if (focusBack) FocusSilently(parent, FLMData ? FLMData->GetAbsoluteRootData() : nullptr);
  } catch (...) {
    // Closing must not fail: what could not be done stays undone.
  }
  FCell = nullptr;
}

void TLMTableInplaceEdit::Paint() {
  TLumetraEdit::Paint();
  TLMStyle* style = GetStyle();
  TCustomLMData* root = FLMData ? FLMData->GetAbsoluteRootData() : nullptr;
  if (!FTable || !FCell || !style || !root || FTable->GetCellBorderWidth() != 0 ||
      !root->GetOptions().Contains(lmoShowGridLines))
    return;
  const bool readOnly = GetReadOnly();
  const TPenStyle penStyle = readOnly ? style->GetGridReadOnlyStyle() : style->GetGridStyle();
  const TColor color = readOnly ? style->GetGridReadOnlyColor() : style->GetGridColor();
  if (penStyle == TPenStyle::psClear || color == clNone) return;
  TCanvas& canvas = GetCanvas();
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  canvas.GetPen().SetWidth(1);
  canvas.GetPen().SetStyle(penStyle);
  canvas.GetPen().SetColor(color);
  canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  const int32_t w = GetClientWidth(), h = GetClientHeight();
  if (GetHeight() >= FCell->FHeight) {
    gi.Rectangle(canvas, 0, 0, w, h);
  } else {
    // Moved down by the cell's alignment: the cell's top edge lies above the editor.
    gi.Line(canvas, 0, 0, 0, h);
    gi.Line(canvas, w - 1, 0, w - 1, h);
    gi.Line(canvas, 0, h - 1, w, h - 1);
  }
  canvas.GetPen().SetStyle(TPenStyle::psSolid);
}

TCustomLumetraEdit* TLMTableInplaceEdit::OwnerEditor() const {
  auto* owner = dynamic_cast<TLMEditLMData*>(FLMData);
  return owner ? owner->Editor() : nullptr;
}

void TLMTableInplaceEdit::SetParentLMData(TCustomLMFormattedData* LMData) {
  FLMData = LMData;
  TLMOptions options = LMData->GetOptions();
  options.Exclude(lmoClientTextWidth);
  SetOptions(options);
  SetLMFOptions(LMData->GetLMFOptions());
  SetRTFOptions(LMData->GetRTFOptions());
  SetStyle(LMData->GetLMStyle());
  SetVSmallStep(1);
}

void TLMTableInplaceEdit::SetCell(int32_t Row, int32_t Col, TLMTableItemInfo* Table,
                                  int32_t CellHPadding, int32_t CellVPadding) {
  FRow = Row;
  FCol = Col;
  FTable = Table;
  FCell = Table->GetCells(Row, Col);
  FTableItemNo = Table->GetMyItemNo();
  SetCellPaddings(CellHPadding, CellVPadding);
  UpdateVerticalAlignment();
  // Undone groups reformat the outermost document: its lists are the lists' owner.
  if (auto* root = dynamic_cast<TCustomLMFormattedData*>(FLMData->GetAbsoluteRootData())) {
    TLMTableInplaceLMData& data = InplaceData();
    const int32_t limit = data.UndoList->Limit;
    data.UndoList = std::make_unique<TLMUndoList>(root);
    data.UndoList->Limit = limit;
    data.RedoList = std::make_unique<TLMRedoList>(root);
  }
  if (FCell->State.Contains(lmstNoSpecialCharacters))
    InplaceData().State.Include(lmstNoSpecialCharacters);
}

void TLMTableInplaceEdit::SetCellPaddings(int32_t H, int32_t V) {
  if (FCell && (FCell->GetCellRotation() == lmrot90 || FCell->GetCellRotation() == lmrot270))
    std::swap(H, V);
  SetLeftMargin(H);
  SetRightMargin(H);
  SetTopMargin(V);
  SetBottomMargin(V);
}

void TLMTableInplaceEdit::UpdateVerticalAlignment() {
  if (!FCell || FCell->GetCellRotation() == lmrotNone) {
    InplaceData().VAlignment = lmveraTop;
    return;
  }
  switch (FCell->GetRealVAlign()) {
    case lmcMiddle:
      InplaceData().VAlignment = lmveraMiddle;
      break;
    case lmcBottom:
      InplaceData().VAlignment = lmveraBottom;
      break;
    default:
      InplaceData().VAlignment = lmveraTop;
  }
}

void TLMTableInplaceEdit::SetCellColor(TColor Color, bool Transparent) {
  FTransparent = Transparent;
  // Shown selected, the editor keeps the selection's colour until the selection goes.
  if (InplaceData().State.Contains(lmstCompletelySelected))
    FColor = Color;
  else
    SetColor(Color);
  Invalidate();
}

bool TLMTableInplaceEdit::Resized() { return std::exchange(InplaceData().resized, false); }

void TLMTableInplaceEdit::SelectCompletely(bool Select) {
  TLMTableInplaceLMData& data = InplaceData();
  if (data.State.Contains(lmstCompletelySelected) == Select) return;
  if (Select) {
    data.State.Include(lmstCompletelySelected);
    FColor = GetColor();
    if (TLMStyle* style = GetStyle()) SetColor(style->GetSelColor());
  } else {
    data.State.Exclude(lmstCompletelySelected);
    SetColor(FColor);
  }
  data.ChangeCaret(false, false, true, false);
}

// ---- Settings the owning editor holds ----

bool TLMTableInplaceEdit::GetReadOnly() const {
  TCustomLumetraEdit* owner = OwnerEditor();
  return owner && owner->GetReadOnly();
}

void TLMTableInplaceEdit::SetReadOnly(bool Value) {
  if (TCustomLumetraEdit* owner = OwnerEditor()) owner->SetReadOnly(Value);
}

bool TLMTableInplaceEdit::BeforeChange(bool FromOutside) {
  TCustomLumetraEdit* owner = OwnerEditor();
  if (!owner) return false;
  // A handed-over undo step waits in the queue: nothing may change the cell before it.
  if (FStepPending) {
    SystemBeep();
    return false;
  }
  return owner->BeforeChange(FromOutside) && TLumetraEdit::BeforeChange(FromOutside);
}

TLMRTFReaderProperties& TLMTableInplaceEdit::GetRTFReadProperties() {
  if (TCustomLumetra* owner = OwnerViewer()) return owner->GetRTFReadProperties();
  return TLumetraEdit::GetRTFReadProperties();
}

TLMDocParameters* TLMTableInplaceEdit::GetDocParameters() {
  if (TCustomLumetra* owner = OwnerViewer()) return owner->GetDocParameters();
  return TLumetraEdit::GetDocParameters();
}

bool TLMTableInplaceEdit::RTFReaderAssigned() const {
  if (TCustomLumetra* owner = OwnerViewer()) return owner->RTFReaderAssigned();
  return TLumetraEdit::RTFReaderAssigned();
}

bool TLMTableInplaceEdit::DocParametersAssigned() const {
  if (TCustomLumetra* owner = OwnerViewer()) return owner->DocParametersAssigned();
  return TLumetraEdit::DocParametersAssigned();
}

TCustomLumetra* TLMTableInplaceEdit::OwnerViewer() const {
  auto* owner = dynamic_cast<TLumetraLMData*>(FLMData);
  return owner ? owner->Control() : nullptr;
}

TCustomLumetra* TLMTableInplaceEdit::RootViewer() const {
  TCustomLMData* root = FLMData ? FLMData->GetAbsoluteRootData() : nullptr;
  return root ? dynamic_cast<TCustomLumetra*>(root->GetParentControl()) : nullptr;
}

void TLMTableInplaceEdit::DoChange(bool ClearRedo) {
  TLumetraEdit::DoChange(ClearRedo);
  if (FTable && FTable->FInplaceEditor == this) FTable->InplaceEditorChanged(ClearRedo);
}

void TLMTableInplaceEdit::Undo() {
  if (UndoAction() != lmutNone || !OwnerEditor())
    TLumetraEdit::Undo();
  else
    OwnerEditor()->Undo();
}

void TLMTableInplaceEdit::Redo() {
  if (RedoAction() != lmutNone || !OwnerEditor())
    TLumetraEdit::Redo();
  else
    OwnerEditor()->Redo();
}

void TLMTableInplaceEdit::ScrollToVPos(int32_t Value, bool Redraw) {
  if (NormalScrolling) TLumetraEdit::ScrollToVPos(Value, Redraw);
}

// ---- Keys ----

void TLMTableInplaceEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (key == VK_TAB && !shift.Contains(TShiftStateFlag::ssCtrl)) {
    if (HandleAllocated())
      ::PostMessageW(GetHandle(), LMInplaceGoToCell,
                     shift.Contains(TShiftStateFlag::ssShift) ? lmcdPrev : lmcdNext, 0);
    key = 0;
    return;
  }
  TLumetraEdit::KeyDown(key, shift);
}

void TLMTableInplaceEdit::KeyPress(wchar_t& key) {
  if (key == VK_TAB && !(::GetKeyState(VK_CONTROL) & 0x8000)) {
    key = 0;
    return;
  }
  TLumetraEdit::KeyPress(key);
}

// ---- Mouse ----

void TLMTableInplaceEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const bool left = button == TMouseButton::mbLeft;
  // A press while a selection is still being made (its release went elsewhere) ends that one.
  if (left && InplaceData().State.Contains(lmstMakingSelection)) {
    const TMessageScope watch(this);
    MouseUp(TMouseButton::mbLeft, shift, x, y);
    if (watch.Freed()) return;
  }
  const TMessageScope watch(this);
  TLumetraEdit::MouseDown(button, shift, x, y);
  if (watch.Freed() || !left || !FTable || FTable->FInplaceEditor != this) return;
  // A press on the selection may start dragging it: no cells are selected then.
  if (TCustomLMData* root = FLMData ? FLMData->GetAbsoluteRootData() : nullptr;
      root && root->State.Contains(lmstStartingDragDrop))
    return;
  // Nor when it took a resize handle of the item the cell selects: the table would hold the
  // mouse of the owning document, which then refuses the resize at the release.
  if (const TLMItemResizer* resizer = InplaceData().FResizer.get();
      resizer && resizer->GetDragging())
    return;
  if (!FTable->StartSelecting(FRow, FCol, false)) return;
  // The owner scrolls while the range is dragged past its edge.
  if (TCustomLumetra* owner = OwnerViewer()) owner->ActivateScrollTimer(false);
}

void TLMTableInplaceEdit::MouseMove(TShiftState shift, int x, int y) {
  if (InplaceData().State.Contains(lmstMakingSelection)) {
    const TMessageScope watch(this);
    if (!shift.Contains(TShiftStateFlag::ssLeft))
      // Released outside every window of the program.
      MouseUp(TMouseButton::mbLeft, shift, x, y);
    else if (TCustomLumetra* owner = OwnerViewer())
      // The table extends its cells (and the owner scrolls) at the point in the owner.
      owner->HandOnMouseMove(shift, SaturateToInt32(int64_t{x} + GetLeft()),
                             SaturateToInt32(int64_t{y} + GetTop()));
    if (watch.Freed()) return;
  }
  TLumetraEdit::MouseMove(shift, x, y);
}

void TLMTableInplaceEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if ((button == TMouseButton::mbLeft || button == TMouseButton::mbRight) && HandleAllocated() &&
      ::GetCapture() == GetHandle())
    ::ReleaseCapture();
  const TMessageScope watch(this);
  TLumetraEdit::MouseUp(button, shift, x, y);
  if (watch.Freed() || button != TMouseButton::mbLeft || !FTable ||
      FTable->FInplaceEditor != this || !FTable->FMakingSelection)
    return;
  TCustomLumetra* owner = OwnerViewer();
  if (!owner) return;
  {
    // The owner ends the cell selection; its release event was raised for this one already.
    const TMessageScope ownerWatch(owner);
    TLMMouseEvent upHandler = std::exchange(owner->OnLMMouseUp, nullptr);
    const TLMScopeExit putBack([&] {
      if (!ownerWatch.Freed()) owner->OnLMMouseUp = std::move(upHandler);
    });
    owner->HandOnMouseUp(button, shift, SaturateToInt32(int64_t{x} + GetLeft()),
                         SaturateToInt32(int64_t{y} + GetTop()));
  }
  if (watch.Freed()) return;
  // A range over other cells stays selected without the editor.
  if (InplaceData().State.Contains(lmstCompletelySelected)) {
    if (HandleAllocated()) ::PostMessageW(GetHandle(), LMInplaceRelease, 0, 0);
  } else {
    SelectCompletely(false);
  }
}

void TLMTableInplaceEdit::Click() {
  PostLMEvent(&InplaceData(), std::make_unique<TLMClickMessageData>(lmetClick));
}

void TLMTableInplaceEdit::PostDragEvent(TLMEventType Event, TObject* Obj, int x, int y) {
  TCustomLumetra* root = RootViewer();
  if (!root || !root->HandleAllocated()) return;
  const TPoint p = root->ScreenToClient(ClientToScreen(TPoint{x, y}));
  auto record = std::make_unique<TLMDNDMessageData>(Event);
  record->X = p.X;
  record->Y = p.Y;
  record->Obj = Obj;
  root->PostEvent(std::move(record));
}

void TLMTableInplaceEdit::DragDrop(TObject* source, int x, int y) {
  PostDragEvent(lmetDragDrop, source, x, y);
}

void TLMTableInplaceEdit::DoEndDrag(TObject* target, int x, int y) {
  PostDragEvent(lmetEndDrag, target, x, y);
}

// ---- Messages ----

void TLMTableInplaceEdit::WndProc(TMessage& message) {
  if (message.Msg == WM_MBUTTONDOWN || message.Msg == WM_MBUTTONDBLCLK) {
    // Never passed on: the root editor pans, not the cell's editor pressed inside it.
    message.Result = 0;
    TCustomLumetraEdit* root = GetRootEditor();
    if (root && root != this && root->HandleAllocated() && HandleAllocated()) {
      POINT p{static_cast<int16_t>(LOWORD(message.LParam)),
              static_cast<int16_t>(HIWORD(message.LParam))};
      ::ClientToScreen(GetHandle(), &p);
      if (root->StartPanning({p.x, p.y}, message.WParam)) message.Result = 1;
    }
    return;
  }
  if (message.Msg == WM_LBUTTONDBLCLK && FClickTime != 0) {
    // The third click: the one that opened the editor and the double click made of the second
    // came before. The outermost control raises it; the viewer's own detection, which would
    // count the next press as one more, starts over.
    FClickTime = 0;
    FDblClickTime = 0;
    PostLMEvent(&InplaceData(), std::make_unique<TLMTripleClickMessageData>());
    message.Result = 0;
    return;
  }
  if (message.Msg == WM_LBUTTONDOWN && FClickTime != 0) {
    // The press that opened the editor counts as the first click of a double click.
    if (static_cast<ULONG>(MessageTime() - FClickTime) < static_cast<ULONG>(DoubleClickTime()))
      message.Msg = WM_LBUTTONDBLCLK;
    else
      FClickTime = 0;
  }
  TLumetraEdit::WndProc(message);
}

void TLMTableInplaceEdit::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case LMInplaceGoToCell:
      // May free the editor: nothing of it is touched after.
      GoToCell(static_cast<TLMCellDirection>(message.WParam));
      return;
    case LMInplaceSelectCells:
      SelectCellsFrom(static_cast<uint16_t>(message.WParam));
      return;
    case LMInplaceRelease:
      Release();
      return;
    case LMInplaceUndo:
    case LMInplaceRedo:
      RunPostedStep(message.Msg == LMInplaceRedo);
      return;
    case WM_UNDO:
    case EM_UNDO:
    case EM_CANUNDO:
    case LMEmRedo:
    case LMEmCanRedo:
      if (TWinControl* parent = GetParent(); parent && parent->HandleAllocated())
        message.Result =
            ::SendMessageW(parent->GetHandle(), message.Msg, message.WParam, message.LParam);
      return;
    default:
      break;
  }
  TLumetraEdit::Dispatch(message);
}

void TLMTableInplaceEdit::RunPostedStep(bool Redo) {
  FStepPending = false;
  // The owner's read-only mode is the owner's: while it is set the step waits in the lists.
  TCustomLumetraEdit* owner = OwnerEditor();
  if (!owner || owner->GetReadOnly()) return;
  if (Redo)
    TLumetraEdit::Redo();
  else
    TLumetraEdit::Undo();
}

void TLMTableInplaceEdit::GoToCell(TLMCellDirection Direction) {
  // The editor is freed on the way: what the step needs is kept here.
  TWinControl* parent = GetParent();
  TLMTableItemInfo* table = FTable;
  TCustomLMFormattedData* owner = FLMData;
  if (!table || !owner) return;
  const int32_t itemNo = table->GetMyItemNo(), row = FRow, col = FCol;
  if (itemNo < 0) return;
  TCustomLMData* root = owner->GetAbsoluteRootData();
  const auto focusParent = [&] {
    if (parent && parent->HandleAllocated()) ::SetFocus(parent->GetHandle());
  };
  if (Direction == lmcdDocTop || Direction == lmcdDocBottom) {
    if (auto* r = dynamic_cast<TCustomLMFormattedData*>(root)) {
      const int32_t last = r->GetItemCount() - 1;
      if (Direction == lmcdDocTop)
        r->SetSelectionBounds(0, r->GetOffsBeforeItem(0), 0, r->GetOffsBeforeItem(0));
      else
        r->SetSelectionBounds(last, r->GetOffsAfterItem(last), last, r->GetOffsAfterItem(last));
    }
    focusParent();
    return;
  }
  int32_t newRow = -1, newCol = -1;
  if (table->GetCellTo(row, col, Direction, newRow, newCol, false, LMTableAutoAddRow)) {
    // Up and Down keep the x the tree remembers (kept in the outermost document's
    // coordinates, so the new cell reads it in its own), else the caret's.
    const bool vertical = Direction == lmcdUp || Direction == lmcdDown;
    const bool remembered = vertical && InplaceData().GetUpDownMovingX() != INT32_MAX;
    const int32_t caretX = vertical ? InplaceData().GetCaretDocPoint().X : 0;
    TLMInplaceOpening how;
    how.CaretAtStart = Direction == lmcdRight || Direction == lmcdDown || Direction == lmcdNext;
    how.CaretAtEnd = !how.CaretAtStart;
    table->CreateInplace(itemNo, newRow, newCol, how, false);
    int32_t r = -1, c = -1;
    auto* next = AsInplace(table->GetEditedCell(r, c));
    if (next && r == newRow && c == newCol && vertical) {
      TLMTableInplaceLMData& data = next->InplaceData();
      const int32_t x = remembered ? data.GetUpDownMovingX() : caretX;
      int32_t no = -1, offs = 0;
      data.FindDrawItemForSel(x, Direction == lmcdDown ? 0 : data.GetHeightRot(), no, offs, false,
                              false, false, false);
      if (no >= 0) {
        int32_t itemNo2 = -1, itemOffs = 0;
        data.DrawItem2Item(no, offs, itemNo2, itemOffs);
        data.SetSelectionBounds(itemNo2, itemOffs, itemNo2, itemOffs);
      }
    }
    return;
  }
  // Leaving the table: before it at its start, after it at its end.
  int32_t mr = -1, mc = -1;
  const TLMTableCellData* cell = table->GetRows().GetMainCell(row, col, mr, mc);
  if (!cell) return;
  bool before = false, after = false;
  switch (Direction) {
    case lmcdLeft:
      before = mc == 0;
      break;
    case lmcdUp:
      before = mr == 0;
      break;
    case lmcdRight:
      after = int64_t{mc} + cell->FColSpan >= table->GetColCount();
      break;
    case lmcdDown:
      after = int64_t{mr} + cell->FRowSpan >= table->GetRowCount();
      break;
    default:
      break;
  }
  if (!before && !after) return;
  const int32_t offs = before ? 0 : 1;
  owner->SetSelectionBounds(itemNo, offs, itemNo, offs);
  focusParent();
}

void TLMTableInplaceEdit::SelectCellsFrom(uint16_t Key) {
  TWinControl* parent = GetParent();
  TLMTableItemInfo* table = FTable;
  const int32_t row = FRow, col = FCol;
  if (!table) return;
  table->StartSelecting(row, col, true);
  table->CloseInplaceEditor(true);
  if (parent && parent->HandleAllocated()) ::SetFocus(parent->GetHandle());
  table->KeyDown(Key, true);
}

void TLMTableInplaceEdit::Release() {
  TWinControl* parent = GetParent();
  if (FTable && FTable->FInplaceEditor == this) {
    FTable->UpdateStoredInplaceSelection();
    FTable->CloseInplaceEditor(true);
  } else {
    delete this;
  }
  if (parent && parent->HandleAllocated() && parent->GetVisible()) ::SetFocus(parent->GetHandle());
}

// ---- The temporal editor ----

TClass TLMTableTemporalEditorData::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLMTableTemporalEditorData, TLMEditLMData>(
      "TLMTableTemporalEditorData");
  return &meta;
}

TLMTableTemporalEditorData::TLMTableTemporalEditorData(TCustomLumetra* AControl)
    : TLMEditLMData(AControl) {}

TCustomLMData* TLMTableTemporalEditorData::GetAbsoluteParentData() {
  auto* parent = ClassCast<TCustomLumetra>(Control()->GetParent());
  return parent ? parent->LMData.get() : nullptr;
}

TCustomLMData* TLMTableTemporalEditorData::GetAbsoluteRootData() {
  TCustomLMData* parent = GetAbsoluteParentData();
  return parent ? parent->GetAbsoluteRootData() : nullptr;
}

TClass TLMTableTemporalEditor::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLMTableTemporalEditor, TCustomLumetraEdit>("TLMTableTemporalEditor");
  return &meta;
}

TLMTableTemporalEditor::TLMTableTemporalEditor(TCustomLumetraEdit* AParent)
    : TCustomLumetraEdit(nullptr,
                         [](TCustomLumetra* v) { return new TLMTableTemporalEditorData(v); }) {
  SetVisible(false);
  SetLiveSpellingMode(lmlspManualStart);
  if (!AParent) return;
  // A child of the visible editor without a window of its own until something asks for one:
  // nothing shows it, and a restyle or its undo makes one per operation otherwise.
  TControl::SetParent(AParent);
  // Nobody sees it: a layout has nothing to repaint (a cell restyled is one layout each).
  TLMOptions options = AParent->GetOptions();
  options.Exclude(lmoFormatInvalidate);
  SetOptions(options);
  SetEditorOptions(AParent->GetEditorOptions());
  SetStyle(AParent->GetStyle());
  {
    TLMEditLMData& data = EditData();
    data.State.Include(lmstSkipFormatting);
    const TLMScopeExit format([&] { data.State.Exclude(lmstSkipFormatting); });
    SetUseStyleTemplates(AParent->GetUseStyleTemplates());
    SetBiDiMode(AParent->GetBiDiMode());
  }
  SetUndoLimit(AParent->GetUndoLimit() != 0 ? -1 : 0);
  // The application's rules for conversions, as the visible editor applies them.
  OnStyleConversion = AParent->OnStyleConversion;
  OnParaStyleConversion = AParent->OnParaStyleConversion;
  // Both lists report to the visible document, which their records reformat.
  if (auto* root = dynamic_cast<TCustomLMFormattedData*>(EditData().GetAbsoluteRootData())) {
    TLMEditLMData& data = EditData();
    const int32_t limit = data.UndoList->Limit;
    data.UndoList = std::make_unique<TLMUndoList>(root);
    data.UndoList->Limit = limit;
    data.RedoList = std::make_unique<TLMRedoList>(root);
  }
}

bool TLMTableTemporalEditor::BeforeChange(bool FromOutside) {
  TLMEditLMData& data = EditData();
  // An empty document gets its first line from the full gate.
  if (data.GetItemCount() == 0) return TCustomLumetraEdit::BeforeChange(FromOutside);
  if (!GetReadOnly() && GetStyle() && (FromOutside || !data.Interaction().FCaptureMouseItem) &&
      DoChanging())
    return true;
  data.Beep();
  return false;
}

void TLMTableTemporalEditor::DoChange(bool AClearRedo) {
  Modified = true;
  if (AClearRedo) ClearRedo();
}

// ---- What tables ask of the editors ----

namespace {

class TInplaceEditors final : public ILMTableInplaceEditors {
 public:
  TWinControl* Open(TLMTableItemInfo& Table, int32_t ItemNo, int32_t Row, int32_t Col,
                    const TLMInplaceOpening& How) override;
  void Press(TWinControl* Editor, TMouseButton Button, TShiftState Shift, int32_t X,
             int32_t Y) override {
    if (TLMTableInplaceEdit* e = AsInplace(Editor)) e->HandPress(Button, Shift, X, Y);
  }
  void Close(TWinControl* Editor, bool Clearing) override {
    TLMTableInplaceEdit* e = AsInplace(Editor);
    if (!e || e->IsClosing()) return;
    if (Clearing) e->FClearing = true;
    delete e;
  }
  bool Closing(TWinControl* Editor) override {
    TLMTableInplaceEdit* e = AsInplace(Editor);
    return !e || e->IsClosing();
  }
  // An in-place or a temporal editor's.
  TCustomLMFormattedData* Document(TWinControl* Editor) override {
    auto* e = ClassCast<TCustomLumetraEdit>(Editor);
    return e ? &e->EditData() : nullptr;
  }
  void MergeUndo(TWinControl* Editor, bool DestroyLists) override;
  void PaintOnTable(TWinControl* Editor, TCanvas& Canvas, const TRect& ClipRect, int32_t ExtraX,
                    int32_t ExtraY, bool PrintSimulation, bool UseWordPainters,
                    bool ForMetafile) override;
  void TakeUndo(TWinControl* Editor, TLMUndoList& Groups, bool Redo, int32_t CaretItemNo,
                int32_t CaretOffs) override;
  void SetPaddings(TWinControl* Editor, int32_t H, int32_t V) override {
    if (TLMTableInplaceEdit* e = AsInplace(Editor)) e->SetCellPaddings(H, V);
  }
  void UpdateVAlign(TWinControl* Editor) override {
    if (TLMTableInplaceEdit* e = AsInplace(Editor)) e->UpdateVerticalAlignment();
  }
  void SelectCompletely(TWinControl* Editor, bool Select) override {
    if (TLMTableInplaceEdit* e = AsInplace(Editor)) e->SelectCompletely(Select);
  }
  void SetCellColor(TWinControl* Editor, TColor Color, bool Transparent) override {
    if (TLMTableInplaceEdit* e = AsInplace(Editor)) e->SetCellColor(Color, Transparent);
  }
  bool Resized(TWinControl* Editor) override {
    TLMTableInplaceEdit* e = AsInplace(Editor);
    return e && e->Resized();
  }
  bool NormalScrolling(TWinControl* Editor) override {
    TLMTableInplaceEdit* e = AsInplace(Editor);
    return e && e->NormalScrolling;
  }
  void SetNormalScrolling(TWinControl* Editor, bool Value) override {
    if (TLMTableInplaceEdit* e = AsInplace(Editor)) {
      e->NormalScrolling = Value;
      e->SetFullRedraw(Value);
    }
  }
  std::unique_ptr<TWinControl> MakeTemporalEditor(TLMTableItemInfo& Table) override;
  // Laid out only where LaysOut says so; otherwise selected whole without a layout when a
  // change is applied (an undo of the cell's groups needs no selection).
  void TakeCell(TWinControl* Editor, TLMTableCellData& Cell) override {
    auto* e = ClassCast<TCustomLumetraEdit>(Editor);
    if (!e) return;
    TLMEditLMData& data = e->EditData();
    if (data.GetItemCount() > 0) data.Clear();
    data.DrainFrom(&Cell);
    if (!LaysOut(data)) return;
    e->Format();
    data.SelectAll();
  }
  void ApplyStyleChange(TWinControl* Editor, int32_t UserData,
                        TLMEStyleConversionType ConvType) override;
  void UndoLastGroup(TWinControl* Editor) override {
    auto* e = ClassCast<TCustomLumetraEdit>(Editor);
    if (!e) return;
    WithoutLayout(*e, [&] {
      // Without lines the undo places no caret, whose line it would measure.
      e->EditData().ClearTemporal();
      e->EditData().Undo();
    });
  }
  TLMUndoList* UndoListOf(TWinControl* Editor, bool Redo) override {
    auto* e = ClassCast<TCustomLumetraEdit>(Editor);
    if (!e) return nullptr;
    return Redo ? e->EditData().RedoList.get() : e->EditData().UndoList.get();
  }
  void ItemResized(TCustomLMFormattedData& LMData, int32_t ItemNo, int32_t Val1,
                   int32_t Val2) override {
    auto* data = dynamic_cast<TLMEditLMData*>(&LMData);
    if (TCustomLumetraEdit* editor = data ? data->Editor() : nullptr)
      editor->DoItemResize(&LMData, ItemNo, Val1, Val2);
  }

 private:
  // Only a layout that adapts text to its paragraph's template changes items, which the
  // temporal editor must then record with the change. Otherwise its document is never laid
  // out: nobody sees it, and the table lays the cells out once when it is laid out.
  static bool LaysOut(TLMEditLMData& Data) { return Data.UseStyleTemplates(); }
  // Every item selected without a layout: each shown item gets one draw item at no place and
  // of no size, starting a line where the item starts one, which is all the selection and the
  // commands applied to it read (a part of it is never laid out again while the document's
  // layout is skipped). No caret: its line would be measured.
  static void SelectAllUnmeasured(TLMEditLMData& Data) {
    Data.ClearTemporal();
    const int32_t count = Data.GetItemCount();
    Data.DrawItems->SetCapacity(count);
    for (int32_t i = 0; i < count; ++i) {
      TCustomLMItemInfo* item = Data.GetItem(i);
      if (Data.IsItemHiddenInView(i)) {
        item->DrawItemNo = -1;
        continue;
      }
      auto* d = new TLMDrawLineInfo();
      d->ItemNo = i;
      if (item->StyleNo >= 0) {
        d->Offs = 1;
        d->Length = Data.GetOffsAfterItem(i) - 1;
      }
      d->FromNewLine = Data.IsFromNewLineNonHidden(i);
      d->FromNewPara = Data.IsParaStartNonHidden(i);
      item->DrawItemNo = Data.DrawItems->Count();
      Data.DrawItems->Add(d);
    }
    const int32_t last = Data.DrawItems->Count() - 1;
    if (last < 0) return;
    Data.FSelStartNo = 0;
    Data.FSelStartOffs = Data.GetOffsBeforeDrawItem(0);
    Data.FSelEndNo = last;
    Data.FSelEndOffs = Data.GetOffsAfterDrawItem(last);
  }
  // A change of the temporal editor's document, whose layout nobody sees.
  template <class F>
  static void WithoutLayout(TCustomLumetraEdit& Editor, F&& Change) {
    TLMEditLMData& data = Editor.EditData();
    const bool was = data.State.Contains(lmstSkipFormatting);
    data.State.Include(lmstSkipFormatting);
    const TLMScopeExit restore([&] {
      if (!was) data.State.Exclude(lmstSkipFormatting);
    });
    Change();
  }
};

void TInplaceEditors::ApplyStyleChange(TWinControl* Editor, int32_t UserData,
                                       TLMEStyleConversionType ConvType) {
  auto* e = ClassCast<TCustomLumetraEdit>(Editor);
  if (!e) return;
  if (!LaysOut(e->EditData()) && e->EditData().DrawItems->Count() == 0)
    SelectAllUnmeasured(e->EditData());
  WithoutLayout(*e, [&] {
    switch (ConvType) {
      case lmscParaStyle:
        e->ApplyParaStyle(UserData);
        break;
      case lmscTextStyle:
        e->ApplyTextStyle(UserData);
        break;
      case lmscParaStyleConversion:
        e->ApplyParaStyleConversion(UserData, true);
        break;
      case lmscTextStyleConversion:
        e->ApplyStyleConversion(UserData, true);
        break;
      case lmscParaStyleTemplateReset:
      case lmscParaStyleTemplateNoReset:
        e->ApplyParaStyleTemplate(UserData, ConvType == lmscParaStyleTemplateReset, true);
        break;
      case lmscTextStyleTemplateReset:
      case lmscTextStyleTemplateNoReset:
        e->ApplyTextStyleTemplate(UserData, ConvType == lmscTextStyleTemplateReset, true);
        break;
    }
  });
  // Laid out while the change's group is open: a style the layout adds to the sheet for the
  // paragraphs' templates is recorded with the change (the cell's own layout records none).
  if (LaysOut(e->EditData()) && e->EditData().UndoList->Count() > 0) e->Format();
}

TWinControl* TInplaceEditors::Open(TLMTableItemInfo& Table, int32_t ItemNo, int32_t Row,
                                   int32_t Col, const TLMInplaceOpening& How) {
  auto* owner = dynamic_cast<TLMEditLMData*>(Table.GetMainLMData());
  TLMTableCellData* cell = Table.GetCells(Row, Col);
  if (!owner || !cell) return nullptr;
  TCustomLumetra* ownerControl = owner->Control();
  TCustomLumetraEdit* ownerEditor = owner->Editor();
  TCustomLMData* root = owner->GetAbsoluteRootData();
  const TSpellingPause pause(ownerControl ? ownerControl->GetRootWordEnumThread() : nullptr);
  const int32_t extra = cell->GetExtraVOffs();
  const bool buildJumps = How.BuildJumps || (ownerEditor && ownerEditor->GetReadOnly());
  auto* editor = new TLMTableInplaceEdit();
  TLMTableInplaceLMData& data = editor->InplaceData();
  {
    // A failure before the items moved leaves the cell as it was.
    bool done = false;
    const TLMScopeExit undo([&] {
      if (done) return;
      if (Table.FInplaceEditor == editor) Table.FInplaceEditor = nullptr;
      delete editor;
    });
    TLMOptions options = owner->GetOptions();
    options.Exclude(lmoClientTextWidth);
    editor->SetOptions(options);
    editor->OnCaretGetOut = [editor](TObject*, TLMGetOutDirection Direction) {
      if (!editor->HandleAllocated()) return;
      if (!(::GetKeyState(VK_SHIFT) & 0x8000)) {
        ::PostMessageW(editor->GetHandle(), LMInplaceGoToCell, Direction, 0);
        return;
      }
      static constexpr WPARAM keys[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
      if (Direction <= lmdDown)
        ::PostMessageW(editor->GetHandle(), LMInplaceSelectCells, keys[Direction], 0);
    };
    {
      data.State.Include(lmstSkipFormatting);
      const TLMScopeExit format([&] { data.State.Exclude(lmstSkipFormatting); });
      editor->SetBiDiMode(ownerControl->GetBiDiMode());
      editor->SetUseStyleTemplates(cell->UseStyleTemplates());
      editor->SetLMCursor(ownerControl->GetLMCursor());
      editor->SetDelimiters(ownerControl->GetDelimiters());
      editor->AssignEvents(ownerControl);
      // The owner raises the editor's presses and releases itself, with the handlers it has
      // when they come, and hears its moves at once.
      TLMTableItemInfo* table = &Table;
      editor->OnLMMouseDown = [table](TObject* Sender, TMouseButton Button, TShiftState Shift,
                                      int32_t, int32_t X, int32_t Y) {
        table->InplaceLMMouseDown(Sender, Button, Shift, X, Y);
      };
      editor->OnLMMouseUp = [table](TObject* Sender, TMouseButton Button, TShiftState Shift,
                                    int32_t, int32_t X, int32_t Y) {
        table->InplaceLMMouseUp(Sender, Button, Shift, X, Y);
      };
      editor->OnMouseMove = [table](TObject* Sender, TShiftState Shift, int X, int Y) {
        table->InplaceMouseMove(Sender, Shift, X, Y);
      };
      editor->SetLMFTextStylesReadMode(ownerControl->GetLMFTextStylesReadMode());
      editor->SetLMFParaStylesReadMode(ownerControl->GetLMFParaStylesReadMode());
    }
    if (ownerEditor) {
      TLMEditorOptions editorOptions = ownerEditor->GetEditorOptions();
      editorOptions.Include(lmoWantTabs);
      editor->SetEditorOptions(editorOptions);
      editor->SetCustomCaretInterval(ownerEditor->GetCustomCaretInterval());
      editor->SetUndoLimit(ownerEditor->GetUndoLimit() != 0 ? -1 : 0);
    }
    editor->SetColor(Table.GetEffectiveCellColor(*cell));
    editor->FTransparent = Table.CellHasNoColor(*cell);
    editor->SetParentLMData(owner);
    editor->FCell = cell;
    // Its window is made once, without scroll bars and where it stays (each change of a
    // made window's frame, place or size is a round trip to the window system), and while
    // its document is empty, so that the size it is made with lays nothing out.
    editor->SetVScrollVisible(false);
    editor->SetHScrollVisible(false);
    Table.FInplaceEditor = editor;
    Table.FInplaceRow = Row;
    Table.FInplaceCol = Col;
    int32_t l = 0, t = 0;
    if (owner->GetItemClientCoords(ItemNo, l, t)) {
      Table.MyLeft = l;
      Table.MyTop = t;
    }
    // The document is laid out below, once its items are in.
    Table.FState.Exclude(TLMTableState::lmtsFormatInplace);
    Table.SetInplaceBounds(SaturateToInt32(int64_t{Table.MyLeft} + cell->FLeft),
                           SaturateToInt32(int64_t{Table.MyTop} + cell->FTop + extra), cell->FWidth,
                           SaturateToInt32(int64_t{cell->FHeight} - extra));
    editor->SetParent(ownerControl);
    // Making the window may have given the empty document its empty line.
    if (data.GetItemCount() > 0) data.Clear();
    done = true;
  }
  data.DrainFrom(cell);
  TLMStyle* style = Table.GetTableStyle();
  const auto px = [&](TLMStyleLength v) { return style ? style->GetAsPixels(v) : v; };
  editor->SetCell(Row, Col, &Table, px(Table.GetCellHPadding()), px(Table.GetCellVPadding()));
  // Entering the cell tells its styles once each: the caret's first styles count as new.
  if (How.TellStyles) data.FCurTextStyleNo = data.FCurParaStyleNo = -1;
  editor->Format();
  if (editor->GetClientHeight() < data.DocumentHeight && cell->GetRotation() == lmrotNone) {
    editor->NormalScrolling = true;
    editor->SetWheelStep(ownerControl->GetWheelStep());
  }
  if (How.SetTime) editor->FClickTime = ::GetMessageTime();
  // The owning document numbers the links, the editor's among its cells'.
  if (buildJumps) data.BuildJumpsInfo(true);
  editor->SetVisible(true);
  owner->AssignChosenLMData(cell, &Table);
  Table.ChosenCellRow = Row;
  Table.ChosenCellCol = Col;
  Table.FInplaceMinWidthPlus = Table.EditedCellMinWidth();
  if (How.CaretAtEnd) {
    const int32_t last = data.GetItemCount() - 1;
    if (last >= 0)
      data.SetSelectionBounds(last, data.GetOffsAfterItem(last), last, data.GetOffsAfterItem(last));
  }
  if (How.CaretAtStart && data.GetItemCount() > 0)
    data.SetSelectionBounds(0, data.GetOffsBeforeItem(0), 0, data.GetOffsBeforeItem(0));
  if (How.CaretAtStart || How.CaretAtEnd) {
    editor->CurTextStyleChange();
    editor->CurParaStyleChange();
  }
  if (auto* ownerScroller = dynamic_cast<TLMScroller*>(ownerControl);
      ownerScroller && ownerScroller->FocusedEx())
    FocusSilently(editor, root);
  if (root->GetFlags().Contains(lmflUseJumps))
    if (auto* rootData = dynamic_cast<TLMEditLMData*>(root)) rootData->BuildJumpsInfo(false);
  return editor;
}

// The editor's list of one direction becomes one record in the owning editor's list; the
// editor goes on with an empty list (one that closes frees it with itself).
void MergeList(TLMTableInplaceEdit& Editor, bool Redo) {
  TLMEditLMData& inner = Editor.InplaceData();
  std::unique_ptr<TLMUndoList>& list = Redo ? inner.RedoList : inner.UndoList;
  ILMUndoRecorder* recorder = Editor.FLMData ? Editor.FLMData->GetUndoRecorder() : nullptr;
  if (!recorder) return;
  TLMUndoList* dest = Redo ? recorder->GetRedoStack() : recorder->GetUndoStack();
  if (list->Count() == 0) {
    dest->PopIfEmpty();
    return;
  }
  const int32_t limit = list->Limit;
  TCustomLMFormattedData* listOwner = list->FLMData;
  const auto renew = [&] {
    list = Redo ? std::make_unique<TLMRedoList>(listOwner)
                : std::make_unique<TLMUndoList>(listOwner);
    list->Limit = limit;
  };
  const TLMUndoInfos* lastGroup = list->Last();
  const int32_t caretItemNo = lastGroup->CaretItemNo, caretOffs = lastGroup->CaretOffs;
  TLMTableItemInfo* table = Editor.FTable;
  const int32_t tableNo = table ? table->GetMyItemNo() : -1;
  // A table no longer in its document names no item a record could find.
  if (tableNo < 0) {
    renew();
    return;
  }
  // The whole list in one record, the editor going on with a new one. The table's number is
  // the one it has now: the owning document may have changed around it meanwhile.
  const auto makeRecord = [&] {
    auto record = std::make_unique<TLMUndoCellModify>();
    record->Action = lmuModifyItem;
    record->Row = Editor.FRow;
    record->Col = Editor.FCol;
    record->CaretItemNo = inner.GetCurItemNo();
    record->CaretOffs = inner.GetOffsetInCurItem();
    record->ItemNo = table->CanRecordUndo() ? tableNo : -1;
    record->IsRedo = Redo;
    record->UndoList = std::move(list);
    renew();
    return record;
  };
  // The table leaving for the record just made in the open group: the typing goes just
  // before that record.
  TLMUndoInfos* open = dest->Last();
  if (!Redo && table->FInplaceLeaving && open && open->Count() > 0 && !open->IsLoneTyping()) {
    dest->AddInfo(makeRecord());
    open->Move(open->Count() - 1, open->Count() - 2);
    return;
  }
  if (!dest->BeginItem(lmutModifyItem, std::wstring(), caretItemNo, caretOffs)) {
    // The owning editor keeps no undo: neither does the cell's.
    renew();
    return;
  }
  dest->AddInfo(makeRecord());
  dest->Last()->CaretItemNo = caretItemNo;
  dest->Last()->CaretOffs = caretOffs;
}

void TInplaceEditors::PaintOnTable(TWinControl* Editor, TCanvas& Canvas, const TRect& ClipRect,
                                   int32_t ExtraX, int32_t ExtraY, bool PrintSimulation,
                                   bool UseWordPainters, bool ForMetafile) {
  TLMTableInplaceEdit* e = AsInplace(Editor);
  if (!e) return;
  TLMTableInplaceLMData& data = e->InplaceData();
  data.DrawOnParentMode = true;
  const TLMScopeExit done([&] { data.DrawOnParentMode = false; });
  data.PaintTo(Canvas, ClipRect, false, false, true, PrintSimulation, UseWordPainters, ExtraX,
               ExtraY, 0, data.DrawItems->Count() - 1, nullptr, nullptr, ForMetafile);
}

void TInplaceEditors::MergeUndo(TWinControl* Editor, bool DestroyLists) {
  TLMTableInplaceEdit* e = AsInplace(Editor);
  if (!e) return;
  // The editor keeps working lists either way: DestroyLists needs nothing more.
  (void)DestroyLists;
  MergeList(*e, false);
  MergeList(*e, true);
}

void TInplaceEditors::TakeUndo(TWinControl* Editor, TLMUndoList& Groups, bool Redo,
                               int32_t CaretItemNo, int32_t CaretOffs) {
  TLMTableInplaceEdit* e = AsInplace(Editor);
  if (!e) return;
  TLMEditLMData& data = e->InplaceData();
  TLMUndoList& target = Redo ? *data.RedoList : *data.UndoList;
  while (Groups.Count() > 0) {
    auto* group = Groups.GetGroup(0);
    Groups.DeleteAsPointer(0);
    group->ChangeUndoList(&target);
    target.Add(group);
  }
  if (CaretItemNo >= 0 && CaretItemNo < data.GetItemCount())
    data.SetSelectionBounds(CaretItemNo, CaretOffs, CaretItemNo, CaretOffs);
  e->FStepPending = true;
  if (e->HandleAllocated())
    ::PostMessageW(e->GetHandle(), Redo ? LMInplaceRedo : LMInplaceUndo, 0, 0);
}

std::unique_ptr<TWinControl> TInplaceEditors::MakeTemporalEditor(TLMTableItemInfo& Table) {
  // The editor that shows the table's document: a temporal editor's for a table in a cell
  // being restyled, since the cell's items live there meanwhile.
  auto* data = dynamic_cast<TLMEditLMData*>(Table.GetMainLMData());
  return std::make_unique<TLMTableTemporalEditor>(data ? data->Editor() : nullptr);
}

}  // namespace

void InstallTableInplaceEditors() {
  static TInplaceEditors editors;
  SetTableInplaceEditors(&editors);
}

}  // namespace lectara
