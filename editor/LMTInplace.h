// The in-place cell editor: a borderless editor laid over a table cell of an editor's
// document, holding the cell's items while it is open and acting as part of the owning
// editor; and the temporal editor, a windowless editor in which changes to cells are made as
// an editor makes them.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "tables/LMTable.h"
#include "viewer/Lumetra.Events.h"

namespace lectara {

class TLMTableInplaceEdit;

// The messages the editor posts to itself: the neighbour cell (WParam a TLMCellDirection),
// the undo and redo steps handed to it, a keyboard cell selection from its cell (WParam the
// arrow key), and its own release.
inline constexpr UINT LMInplaceGoToCell = WM_USER + 10;
inline constexpr UINT LMInplaceUndo = WM_USER + 11;
inline constexpr UINT LMInplaceRedo = WM_USER + 12;
inline constexpr UINT LMInplaceSelectCells = WM_USER + 18;
inline constexpr UINT LMInplaceRelease = CM_BASE + 33;

// The editor's document: it answers for the cell it stands for (parents, rotation, origin,
// background) and asks the outermost document to show what must be shown.
class TLMTableInplaceLMData : public TLMEditLMData {
  LECTARA_CLASS(TLMTableInplaceLMData)
 public:
  explicit TLMTableInplaceLMData(TCustomLumetra* AControl);
  // The document area was sized since the last question.
  bool resized = false;
  TLMVerticalAlign VAlignment = lmveraTop;

  TLMTableInplaceEdit& InplaceEditor() const;
  TLMTableCellData* Cell() const;

  bool CanLoadLayout() override { return false; }
  void EndUndoRedo(bool Failed) override;
  TCustomLMData* GetSourceLMData() override;
  void GetParentInfo(int32_t& ParentItemNo, TLMStoreSubLMData*& Location) override;
  TCustomLMData* GetAbsoluteParentData() override;
  TCustomLMData* GetAbsoluteRootData() override;
  TLMDocRotation GetRotation() override;
  void GetOriginEx(int32_t& ALeft, int32_t& ATop) override;
  void SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateH) override;
  TLMVerticalAlign GetVerticalAlign() override { return VAlignment; }
  void ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void GetItemBackground(int32_t ItemNo, TRect r, bool MakeImageRect, TColor& Color, TBitmap*& bmp,
                         bool& UseBitmap, TLMGraphicInterface& GraphicInterface, bool AllowPictures,
                         bool AllowThumbnails) override;
  // Painted by the table onto its own canvas: the offsets are the cell's.
  bool DrawOnParentMode = false;
  int32_t GetHOffs() override;
  int32_t GetVOffs() override;
  // On its own window a turned cell's text is painted turned, as the table paints it.
  void PaintTo(TCanvas& Canvas, TRect AClipRect, bool StrictTop, bool StrictBottom,
               bool InplaceOnMainCanvas, bool PrintMode, bool UseWordPainters, int32_t ExtraXOffs,
               int32_t ExtraYOffs, int32_t MinDItemNo, int32_t MaxDItemNo,
               TLMPaintItemPart* MinItemPart, TLMPaintItemPart* MaxItemPart,
               bool ForMetafile) override;
  // What lies under the cell: the cell's colour, or, when it has none, the owner's background,
  // the table's and the cell's picture.
  void DrawBackground(TCanvas& Canvas, const TRect& r, TLMGraphicInterface& GraphicInterface,
                      bool AllowThumbnails) override;
  // The owning document numbers the links, this one's among its cells'.
  void BuildJumpsInfo(bool IgnoreReadOnly) override;
  void ClearJumpsInfo() override;
  // The cell answers: its page breaks (a cell has none of its own), its items' hints, its
  // size (pixels of the owning document, so a turned cell lays its text out along the cell
  // whatever the editor's window) and its background.
  TLMSoftPageBreakList* GetSoftPageBreaks() override;
  std::wstring GetItemHint(TCustomLMData* LMData, int32_t ItemNo,
                           const std::wstring& UpperLMDataHint) override;
  void GetPrerotatedSize(int32_t& W, int32_t& H) override;
  int32_t GetWidthRot() override;
  int32_t GetAreaWidthRot() override;
  int32_t GetHeightRot() override;
  TLMBackground* GetBackground() override;
  // Raised by the outermost control, as its own double click.
  void DoLMDblClick(const TLMRawByteString& ClickedWord, int32_t StyleNo) override;

 private:
  // The cell's picture over the cell's box, in Color (clNone: none), Rect as DrawBackground's.
  void DrawCellPicture(TCanvas& Canvas, const TRect& Rect, TColor Color,
                       TLMGraphicInterface& GraphicInterface, bool AllowThumbnails);
};

class TLMTableInplaceEdit : public TLumetraEdit {
  LECTARA_CLASS(TLMTableInplaceEdit)
 public:
  TLMTableInplaceEdit();
  ~TLMTableInplaceEdit() override;

  TLMTableInplaceLMData& InplaceData() const {
    return static_cast<TLMTableInplaceLMData&>(EditData());
  }

  TCustomLMFormattedData* FLMData = nullptr;  // the owning document
  TLMTableItemInfo* FTable = nullptr;
  // Freed because the owning document is being cleared.
  bool FClearing = false;
  TColor FColor = clNone;
  bool FTransparent = false;
  LONG FClickTime = 0;
  int32_t FTableItemNo = -1;
  TLMTableCellData* FCell = nullptr;
  int32_t FRow = -1, FCol = -1;
  bool NormalScrolling = false;
  // An undo or redo step handed over and posted: typing is refused until it has run.
  bool FStepPending = false;

  void SetCell(int32_t Row, int32_t Col, TLMTableItemInfo* Table, int32_t CellHPadding,
               int32_t CellVPadding);
  void SetCellPaddings(int32_t H, int32_t V);
  void UpdateVerticalAlignment();
  void SetParentLMData(TCustomLMFormattedData* LMData);
  // Answers and clears the document's resized flag.
  bool Resized();
  void SelectCompletely(bool Select);
  // The cell's colour (clNone: what lies under it shows through).
  void SetCellColor(TColor Color, bool Transparent);
  // The owning editor control, nullptr when the owning document is not an editor's.
  TCustomLumetraEdit* OwnerEditor() const;
  bool IsClosing() const { return FClosing; }
  // A press the table hands on (the editor's client coordinates).
  void HandPress(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    MouseDown(Button, Shift, X, Y);
  }

  bool GetReadOnly() const override;
  void SetReadOnly(bool Value) override;
  // The owning control's RTF reading and document settings, so that what is read into a cell
  // reads as into the rest of the document.
  TLMRTFReaderProperties& GetRTFReadProperties() override;
  TLMDocParameters* GetDocParameters() override;
  bool RTFReaderAssigned() const override;
  bool DocParametersAssigned() const override;
  // Drag-and-drop events are raised by the outermost control (its client pixels).
  void DragDrop(TObject* source, int x, int y) override;
  void DoEndDrag(TObject* target, int x, int y) override;
  bool BeforeChange(bool FromOutside) override;
  void DoChange(bool ClearRedo) override;
  void Undo() override;
  void Redo() override;
  bool IsTransparent() override { return FTransparent; }
  // Only an editor that shows the table through needs painting when its owner's contents move
  // under it; a coloured one covers them and stays as it was.
  void RefreshView(bool RefreshData) override {
    if (FTransparent) TLumetraEdit::RefreshView(RefreshData);
  }

 protected:
  void WndProc(TMessage& message) override;
  void Dispatch(TMessage& message) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  // A left press starts a cell selection from the cell as well as a text selection in it;
  // while it is made the moves and the release go on to the owning control too, and a range
  // covering more than the cell closes the editor when released.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // Raised by the outermost control.
  void Click() override;
  void ScrollToVPos(int32_t Value, bool Redraw) override;
  void SetHScrollPos(int32_t) override {}
  // The grid lines of a table without cell borders, which the editor covers.
  void Paint() override;

 private:
  void GoToCell(TLMCellDirection Direction);
  void SelectCellsFrom(uint16_t Key);
  void Release();
  void RunPostedStep(bool Redo);
  // The control showing the owning document, nullptr when that is no viewer's document.
  TCustomLumetra* OwnerViewer() const;
  // The control showing the outermost document (the one that raises this editor's events).
  TCustomLumetra* RootViewer() const;
  void PostDragEvent(TLMEventType Event, TObject* Obj, int x, int y);
  bool FClosing = false;
};

// The temporal editor's document: it belongs to the document of the visible editor it is
// made for, so that what it records reformats that document.
class TLMTableTemporalEditorData : public TLMEditLMData {
  LECTARA_CLASS(TLMTableTemporalEditorData)
 public:
  explicit TLMTableTemporalEditorData(TCustomLumetra* AControl);
  TCustomLMData* GetAbsoluteParentData() override;
  TCustomLMData* GetAbsoluteRootData() override;
  ILMMagnaraInterface* GetMagnaraInterface() override { return nullptr; }
  // Nobody sees this document: it has no scroll bars to size.
  void SetDocumentAreaSize(int32_t, int32_t, bool) override {}
};

// An invisible editor in which changes to cells are made as an editor makes them (their undo
// recorded), inside one operation of a table; its parent is the visible editor showing the
// table.
class TLMTableTemporalEditor : public TCustomLumetraEdit {
  LECTARA_CLASS(TLMTableTemporalEditor)
 public:
  explicit TLMTableTemporalEditor(TCustomLumetraEdit* AParent);
  ~TLMTableTemporalEditor() override { Destroying(); }
  // The visible editor's operation passed its own gate (live spelling stopped, page breaks
  // cleared) before it lent the cells: each cell asks only what this editor decides itself.
  bool BeforeChange(bool FromOutside) override;
  // Nobody sees or listens to this editor: a change marks it and forgets what could be
  // redone, and the visible editor tells the change once for the whole operation.
  void DoChange(bool AClearRedo) override;
};

// Installs the editors for tables (a start-up step of the editor layer).
void InstallTableInplaceEditors();

}  // namespace lectara
