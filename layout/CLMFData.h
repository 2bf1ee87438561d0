// The formatted document data: a document laid out into lines and draw items, with the
// selection kept in draw-item coordinates, hyperlink hover state and the hidden-item view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/CLMData.h"
#include "document/LMItem.Layout.h"
#include "layout/DLines.h"
#include "styles/LMGrIn.h"
#include "styles/LMStyle.Sheet.h"

namespace lectara {

class TLMFontInfoCache;
class TLMSelectionHandles;
class TLMBackground;
class TLMAnimator;
class TLMListLevel;
struct TLMFormatState;
enum TLMParaOption : uint8_t;

// How one end of a word-wise mouse selection is being extended.
enum TLMSelectingState : uint8_t { lmsesInWord, lmsesOutsideWord, lmsesFreeMode, lmsesParaMode };

// Word-wise selection state while the mouse selects. Offsets are draw-item offsets.
class TLMSelectingInfo : public TObject {
 public:
  int32_t DrawItemSOffs = 0, DrawItemEOffs = 0;
  int32_t DrawItemSWordOffs1 = 0, DrawItemSWordOffs2 = 0;
  int32_t DrawItemEWordOffs1 = 0, DrawItemEWordOffs2 = 0;
  int32_t DrawItemSNo = 0, DrawItemENo = 0;
  TLMSelectingState SWordState = lmsesInWord, EWordState = lmsesInWord;

  // The end starts at the start word; paragraph mode holds for both ends.
  void InitE(TLMSelectingState ASWordState);
  bool IsInSWord(int32_t No, int32_t Offs) const;
  bool IsBelowSWord(int32_t No, int32_t Offs) const;
  bool IsAboveSWord(int32_t No, int32_t Offs) const;
  bool AreWordsEqual() const;
  bool IsEWord(int32_t No, int32_t WordOffs1, int32_t WordOffs2) const;
  // The end moved back across its own offset: it leaves word mode.
  bool IsEFreeStateNeeded(int32_t No, int32_t Offs) const;
};

// Where a page starts, as pagination found it: an item position, and ExtraData (-1 when the
// page starts at a whole draw item, else what the split item answers for its part).
class TLMSoftPageBreakInfo : public TObject {
 public:
  int32_t ItemNo = 0;
  int32_t Offset = 0;
  int32_t ExtraData = -1;
};

// Soft page breaks copied from pagination for display, in document order; owned.
class TLMSoftPageBreakList : public TLMList {
 public:
  TLMSoftPageBreakInfo* GetInfo(int Index) const {
    return static_cast<TLMSoftPageBreakInfo*>(Get(Index));
  }
};

// What an item position hidden in the view maps to: nothing, the end of the visible item
// before it, or the start of the visible item after it.
enum TLMDrawItemPosition : uint8_t { lmdpStrict, lmdpBetterAbove, lmdpBetterBelow };

// Whose rotation a canvas transform applies.
enum TLMTransformBase : uint8_t {
  lmtrbLocal,
  lmtrbRoot,
  lmtrbAbsRoot,
  lmtrbRecursive,
  lmtrbInplaceBackground
};

// What PrepareTransform changed on a canvas, for RestoreTransform.
struct TLMStoreDocTransform {
  bool Used = false;
  bool AdvancedMode = false;
  XFORM XForm{};
};

// What a formatting pass keeps of the view to restore it by item: the selection as item
// positions, and the item at the top of the window with the distance from its top.
struct TLMFormatView {
  bool SelectionStored = false;
  int32_t SelStartNo = -1, SelEndNo = -1, SelStartOffs = 0, SelEndOffs = 0;
  int32_t TopItemNo = -1, TopDelta = 0;
};

// When scrolling reports checkpoints: never, the one whose section is read, or the one in view.
enum TCPEventKind : uint8_t { cpeNone, cpeAsSectionStart, cpeWhenVisible };

// A document that can be laid out. Abstract: its geometry, scrolling and a few events are
// answered by the data of a control or of an item; calling one here raises EAbstractError.
// Coordinates are pixels of the formatting canvas; item and draw-item indexes are 0-based,
// -1 meaning none.
class TCustomLMFormattedData;

// What pagination tells a formatted document about where its pages start (pages from 1).
class ILMSoftPageBreakSource {
 public:
  virtual int32_t GetPageCount() = 0;
  // The page starts inside a split draw item (a table).
  virtual bool IsComplexSoftPageBreak(int32_t PageNo) = 0;
  virtual void AssignComplexSoftPageBreakToItem(int32_t PageNo, TCustomLMFormattedData* LMData) = 0;
  // The item position where the page starts; ExtraData -1 for a whole draw item.
  virtual void GetFirstItemOnPageEx(int32_t PageNo, int32_t& ItemNo, int32_t& OffsetInItem,
                                    int32_t& ExtraData) = 0;

 protected:
  ~ILMSoftPageBreakSource() = default;
};

// What a document holds only once a pointer, the keyboard or pagination has been at it: the
// hovered, captured, clicked and focused items, the selection drag, the XOR feedback and the
// soft page breaks. Kept apart and made at the first change, since a table makes a document
// for every cell and almost none of them is ever pointed at (about 150 bytes each).
struct TLMInteractionState {
  TLMCPInfo* LastRaisedCP = nullptr;
  TMouseMoveMethod FXORDrawing;  // XOR feedback drawer; compared by identity
  TCustomLMItemInfo* FCaptureMouseItem = nullptr;
  std::unique_ptr<TLMSelectingInfo> FSelectingInfo;
  bool XorImageDrawn = false;
  int32_t MouseX = 0, MouseY = 0;
  int32_t LastJumpDIMovedAboveFirst = -1, LastJumpDIMovedAboveLast = -1;
  int32_t LastDIMovedAbove = -1;
  int32_t LastJumpDIDowned = -1;
  TCustomLMItemInfo* FPartialSelectedItem = nullptr;
  std::unique_ptr<TLMSoftPageBreakList> FSoftPageBreaks;
  int32_t FClickedDrawItemNo = -1;
  TCustomLMItemInfo* FActiveItem = nullptr;
  int32_t FocusedItemNo = -1;
};

class TCustomLMFormattedData : public TCustomLMData,
                               public ILMFormattedArea,
                               public ILMItemFormattedData {
  LECTARA_CLASS(TCustomLMFormattedData)
 public:
  TCustomLMFormattedData();
  // A printable copy shares the items of the document it prints.
  explicit TCustomLMFormattedData(TLMItemsOwnership Ownership);
  ~TCustomLMFormattedData() override;

  // ---- Fields ----
  int32_t nJmps = 0;
  int32_t LastItemFormatted = -1;
  bool AlreadyFormatted = false;
  int32_t DocumentWidth = -1;  // without the left and right margins
  int32_t DocumentHeight = 0;  // with the top and bottom margins
  int32_t TextWidth = -1;
  // In place: a table makes a document for every cell, and one block less each counts.
  TLMDrawLines FOwnDrawItems;
  TLMDrawLines* const DrawItems = &FOwnDrawItems;
  // The state above as it is; the defaults while none was ever set.
  const TLMInteractionState& Interaction() const {
    return FInteraction ? *FInteraction : NoInteraction;
  }
  // The state to change, made at the first change.
  TLMInteractionState& EditInteraction() {
    if (!FInteraction) FInteraction = std::make_unique<TLMInteractionState>();
    return *FInteraction;
  }
  // The focused item; none (-1) makes no state: a focus walk passes through every cell.
  void SetFocusedItemNo(int32_t No) {
    if (No != -1 || FInteraction) EditInteraction().FocusedItemNo = No;
  }
  // The state made so far, or nullptr: what resets it has nothing to do without one.
  TLMInteractionState* MadeInteraction() { return FInteraction.get(); }
  int32_t FSelStartNo = -1, FSelEndNo = -1;
  int32_t FSelStartOffs = 0, FSelEndOffs = 0;

  // ---- Virtual operations of its own ----
  virtual void BeforeFormatting();
  // Numbers this document shows (list markers, sequences) changed and lay out otherwise: a
  // holder that keeps this document's layout while its content stays must lay it out again.
  virtual void NumbersChanged() {}
  virtual TLMSoftPageBreakList* GetSoftPageBreaks();
  virtual TControl* GetInplaceEditor();
  virtual void DestroyInplaceEditor();
  virtual void SetPartialSelectedItem(TCustomLMItemInfo* Item);
  virtual void AfterFormatting();
  virtual void UpdateCustomCaret();
  // The list and level the first paragraph continues; False when none.
  virtual bool GetFirstParaListNoAndLevel(int32_t& ListNo, int32_t& Level);
  virtual void LiveSpellingCheckCurrentItem();
  // The font metrics cache: a plain data makes none and asks its root, unless it is given a
  // shared slot; only the data that made a cache frees it (Cache becomes nullptr then).
  virtual void CreateFontInfoCache(TCanvas* ACanvas, TCanvas* AFormatCanvas);
  virtual void DestroyFontInfoCache(TLMFontInfoCache*& Cache);
  virtual TLMFontInfoCache* GetFontInfoCache(TCanvas* ACanvas, TCanvas* AFormatCanvas);
  // While set: a slot kept by whoever formats many documents in a row (a table its cells, a
  // printed table its cell copies), whose one cache their passes share when they measure on
  // the same canvases; made by the first pass, freed by the slot's keeper, never by a pass.
  // Each cache costs a device context per text style and their metrics, far more than a
  // table cell's text.
  std::unique_ptr<TLMFontInfoCache>* SharedFontCache = nullptr;
  // Drops every formatting result (draw items, hover, hyperlink count); keeps the items and
  // the selection fields.
  virtual void ClearTemporal();
  bool AllowAnimation() override;
  // Geometry of the area, in pixels; abstract.
  virtual int32_t GetAreaWidth();
  virtual int32_t GetAreaHeight();
  virtual int32_t GetLeftMargin();
  virtual int32_t GetRightMargin();
  virtual int32_t GetTopMargin();
  virtual int32_t GetBottomMargin();
  virtual int32_t GetMinTextWidth();
  virtual int32_t GetMaxTextWidth();
  int32_t GetWidth() const override;
  virtual int32_t GetHeight();
  virtual void SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateH);
  virtual void AdjustVScrollUnits();
  // A document height (pixels) from which the area's size would change (a vertical scroll
  // bar would appear), -1 when none would. A full pass that reaches it stops there and is
  // repeated at the new size, as it would be after laying out the whole document.
  virtual int32_t GetHeightChangingAreaSize();
  virtual int32_t GetHOffs();
  virtual int32_t GetVOffs();
  virtual void ScrollTo(int32_t Y, bool Redraw);
  virtual void HScrollTo(int32_t X);
  virtual int32_t GetVSmallStep();
  virtual bool IsAssignedLMMouseUp();
  virtual bool IsAssignedLMMouseDown();
  virtual bool IsAssignedJump();
  virtual bool IsAssignedCheckpointVisible();
  virtual void DoCheckpointVisible(TLMCPInfo* CheckpointData);
  virtual TLMBackground* GetBackground();
  TCanvas* GetFormatCanvasEx(TCanvas* DefCanvas) override;
  virtual void StartPartialFormatting();
  virtual void DoOnSelection(bool CaretAtTheEnd);
  // May the document be changed now: only an editing root says yes.
  virtual bool AllowChanging();
  virtual bool IgnorePageBreaks();

  // ---- Animation (the absolute root's, unless overridden) ----
  // Hands a new animator to the root's list, which may free it (Animator becomes nullptr);
  // without a list the animator is freed.
  virtual void InsertAnimator(TLMAnimator*& Animator);
  // After a change of what lies behind pictures.
  virtual void ResetAniBackground();

  // ---- Copying the selection to the clipboard ----
  // Each hands the copy to a chosen sub-document first (with no colour and no background).
  // CopyDef writes the formats the options choose; True only when something went onto the
  // clipboard (or the copy event ran). The clipboard is opened (with retries, by the root
  // control's window) before it is emptied; a failed open raises and leaves it untouched.
  bool CopyDef(TColor Color, TLMBackground* Background);
  // Every format.
  void Copy(TColor Color, TLMBackground* Background);
  void CopyLMF(TColor Color, TLMBackground* Background);
  void CopyRTF(TColor Color, TLMBackground* Background);
  void CopyTextA();
  void CopyTextW();
  void CopyText() { CopyTextW(); }
  void CopyImage();
  // Whether a non-empty selection exists; AllowReset deselects an empty one (not while the
  // mouse selects); UsePartialSelected counts a partially selected item (table cells).
  bool SelectionExists(bool AllowReset, bool UsePartialSelected);
  // The one item the selection covers whole; False otherwise.
  bool GetSingleSelectedItem(TCustomLMFormattedData*& LMData, int32_t& ItemNo);
  // The picture of that item (not owned), or nullptr.
  TGraphic* GetSelectedImage();
  // The selection as plain text (UTF-16 code units when Unicode); empty without one.
  TLMRawByteString GetSelTextR(bool Unicode);
  // The copy event of the root control.
  virtual void DoCopy();
  virtual bool IsAssignedCopy();
  // For the selection scope: the partially selected item, else the selection's items.
  void GetSaveBounds(TLMFSaveScope scope, int32_t& StartItemNo, int32_t& EndItemNo,
                     int32_t& StartOffs, int32_t& EndOffs, TLMMultiDrawItemPart*& StartPart,
                     TLMMultiDrawItemPart*& EndPart, TCustomLMItemInfo*& SelectedItem) override;

  // ---- Clicks and touch handles (the absolute root's, unless overridden) ----
  virtual bool IsAssignedLMDblClick();
  virtual void DoLMDblClick(const TLMRawByteString& ClickedWord, int32_t StyleNo);
  // The right-click event with the word under the mouse; X and Y in screen coordinates.
  virtual bool IsAssignedLMRightClick();
  virtual void DoLMRightClick(const TLMRawByteString& ClickedWord, int32_t StyleNo, int32_t X,
                              int32_t Y);
  // Widens the selection to whole paragraphs (a chosen sub-document takes it).
  void TripleClick();
  virtual void CreateSelectionHandlesAfterTap();
  // The touch selection handles: the absolute root's (a root without handles has none).
  virtual TLMSelectionHandles* GetSelectionHandles();
  // The absolute root when it is another formatted document (where events go), else nullptr.
  TCustomLMFormattedData* GetFormattedOtherRoot();

  // ---- Mouse handling (X, Y relative to the visible area unless said otherwise) ----
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  // The word (or non-text item) under the client point p selected, and the double-click event.
  void DblClickAt(const TPoint& p);
  // Whether the document point lies in the line-select margin.
  bool IsAboveLineSelectMargin(int32_t X, int32_t Y);
  virtual void AdjustMouseUpSelection();
  void UpdateLastDIMovedAbove(int32_t X, int32_t Y, int32_t HOffs, int32_t VOffs);
  // Document points; True when the selection changed.
  bool ExtendSelectionTo(int32_t X, int32_t Y);
  bool ExtendLineSelectionTo(int32_t X, int32_t Y);
  void ExpandSelectionToLines(bool FromStart);
  bool IsDrawItemPosInWord(int32_t DrawItemNo, int32_t DrawItemOffs);
  void GetWordBoundsInDrawItem(int32_t DrawItemNo, int32_t DrawItemOffs, int32_t& WordOffs1,
                               int32_t& WordOffs2);
  // A press inside the selection may become a drag of it: not before the drag source exists.
  virtual bool CanStartDragging();
  // ---- Hyperlink numbers, item cursors, the selection start and the drag request ----
  // Renumbers the hyperlinks of this document and of its items' sub-documents in draw-item
  // order from StartJumpNo (all draw items of one item share a number); StartJumpNo becomes
  // the next free number. Nothing without a style sheet.
  void BuildJumps(int32_t& StartJumpNo);
  // The cursor the application gives an item; Cursor stays -1 for none. The absolute root's.
  virtual void DoGetItemCursor(TCustomLMData* LMData, int32_t ItemNo, TCursor& Cursor);
  // Where the stored selection starts (draw item and offset, not normalised; -1 for none),
  // after an empty selection was dropped (kept while the mouse makes one).
  virtual void GetSelStart(int32_t& DINo, int32_t& DIOffs);
  // The press point a drag may start from, and whether the mouse moved far enough from it
  // (document points; a sub-document hands them to the absolute root).
  virtual void InitDragging(int32_t X, int32_t Y);
  virtual bool IsDragDistanceReached(int32_t X, int32_t Y);
  // Asks the outermost viewer to start dragging the selection (posted; the absolute root's).
  virtual void BeginOleDrag();
  // The drag of the selection, run when that request arrives at the root: the press is no
  // longer a possible click. The drag source itself comes later.
  virtual void DoDrag();
  // ---- Words and positions in the selection ----
  bool DrawItem_InsideSelection(int32_t DrawItemNo, int32_t DrawItemOffs, bool IncludeBorders);
  bool ExpandSelectionToParagraph(bool OnlyIfMultiple);
  // The word under a client point (or, for FindWordAtR_, a document point); a non-text item
  // answers its text and offset 0 or 1. Offs is the word's first character.
  bool FindWordAtR(TLMRawByteString& Word, int32_t X, int32_t Y, int32_t& StyleNo, int32_t& ItemNo,
                   int32_t& Offs, TCustomLMFormattedData*& LMData);
  bool FindWordAtR_(TLMRawByteString& Word, int32_t X, int32_t Y, int32_t& StyleNo, int32_t& ItemNo,
                    int32_t& Offs, TCustomLMFormattedData*& LMData, bool CoordRelativeToControl);
  void SelectWordAt(int32_t X, int32_t Y);
  // The caret coordinates of both ends of the normalised selection; False without one.
  bool GetSelectionBoundsCoords(int32_t& X1, int32_t& Top1, int32_t& Bottom1, int32_t& X2,
                                int32_t& Top2, int32_t& Bottom2);

  // ---- Selection questions and selecting a unit ----
  // Whether an item position lies in the selection (inside a sub-document, also when the
  // owning item lies in the parent's selection); False for an empty selection.
  bool Item_InsideSelection(int32_t ItemNo, int32_t ItemOffs, bool IncludeBorders);
  bool IsMultiParagraphSelection();
  // From the start of a paragraph's first item (or after its list marker) to the end of a
  // paragraph's last item.
  bool IsWholeParagraphSelection();
  // FindWordAtR at a client point; ItemNo -1 and an empty word when nothing is there.
  void GetWordAtR(int32_t X, int32_t Y, TCustomLMFormattedData*& LMData, int32_t& ItemNo,
                  TLMRawByteString& Word);
  // Selects the screen line holding the item position.
  void SelectLine(int32_t ItemNo, int32_t Offs);
  // Selects the control item owning AControl, here or in a sub-document; False when none.
  bool SelectControl(TControl* AControl);
  // The selection's draw items (whole) clipped to the visible area, in screen coordinates; the
  // visible area without a selection. The viewer's data asks its in-place editor first.
  virtual TRect GetSelectionRect();
  // Painting's last layer: the absolute root's touch selection handles, when they show
  // LMData's selection (draw items FirstDI..LastDI painted). The viewer's data draws them.
  virtual void PaintSelectionHandles(TCustomLMFormattedData* LMData, TCanvas& Canvas,
                                     int32_t XShift, int32_t YShift, int32_t FirstDI,
                                     int32_t LastDI, bool InplaceOnMainCanvas);

  // ---- Text search ----
  // Searches from the selection (or from the start), selects and shows the match; s holds
  // UTF-16 code units when Unicode, else 8-bit characters. Descends into sub-documents.
  bool SearchTextR(bool Down, bool MatchCase, bool WholeWord, bool FromStart, bool Unicode,
                   bool MultiItem, bool SmartStart, const TLMRawByteString& s);
  // Where a search begins (item, offset).
  virtual void SrchStart(bool Down, bool FromStart, bool SmartStart, int32_t& strt, int32_t& offs);
  // Selects a match (inverted after an upward search) and shows it.
  virtual void SrchSelectIt(int32_t StartItemNo, int32_t StartOffs, int32_t EndItemNo,
                            int32_t EndOffs, bool Invert);

  // ---- Overrides of the document data ----
  // Clears the soft page breaks, the selection (with its event) and the formatting, then the
  // items.
  void Clear() override;
  // Deselects (with the selection event) before the items go: a stored selection would name
  // other items afterwards. The layout is left alone.
  void DeleteItems(int32_t FirstItemNo, int32_t Count) override;

  // ---- Deleting whole paragraphs, and points of the document's control ----
  // Deletes the whole paragraphs holding FirstItemNo..LastItemNo and lays out again only the
  // paragraphs around them; the focused item moves with its text (-1 when it went), hovered
  // and clicked draw items in the laid-out-again range are forgotten.
  virtual void DeleteParas(int32_t FirstItemNo, int32_t LastItemNo);
  // Client points of the control that shows the document to the screen and back; unchanged
  // without a control.
  virtual TPoint ClientToScreen(const TPoint& p);
  virtual TPoint ScreenToClient(const TPoint& p);

  // ---- Dynamic operations ----
  virtual void DeselectPartiallySelectedItem(TCustomLMItemInfo* NewPartiallySelected);
  // Nothing of the mouse's or the checkpoints' state names the freed item afterwards.
  void DestroyItem(TCustomLMItemInfo* Item, bool Clearing) override;
  virtual void DoLMMouseUp(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X,
                           int32_t Y);
  virtual void DoLMMouseDown(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X,
                             int32_t Y);
  void DoJump(int32_t JumpNo) override;
  virtual void DoLMMouseMove(int32_t id);
  virtual void DoSelect();
  virtual TCursor GetNormalCursor();
  void SetCursor(TCursor Cursor) override;
  bool GetForceFieldHighlight() override;
  // Removes the selection (a nested call does nothing); with MakeEvent the selection event.
  virtual void Deselect(TCustomLMItemInfo* NewPartiallySelected, bool MakeEvent);
  void SetControlHint(const std::wstring& Hint) override;
  void DoCurrentTextStyleConversion(int32_t& StyleNo, int32_t ParaNo, int32_t ItemNo,
                                    int32_t UserData, bool AppliedToText) override;

  // ---- Selection and hyperlinks ----
  // Selects every draw item; nothing without items or without draw items.
  void SelectAll();
  void ClearJumps(bool CallEvent);
  void ClearLastJump(bool CallEvent);
  // Widens the hovered hyperlink over neighbouring draw items of items with an equal tag.
  void ExpandJumpDrawItemRange();
  // The first and after-last selectable offsets of a draw item.
  int32_t GetOffsBeforeDrawItem(int32_t DrawItemNo) const;
  int32_t GetOffsAfterDrawItem(int32_t DrawItemNo) const;
  // Frees the soft page breaks (and the items' own); False, keeping them, while
  // lmstPreserveSoftPageBreaks is set or when there are none.
  bool ClearSoftPageBreaks();

  // Merges adjacent items that can become one; drops the formatting results when it merged.
  void Normalize();

  // ---- Draw items ----
  // The draw-item class for Item in a paragraph of ParaStyle.
  TLMDrawLineInfoClass GetStandardDrawLineInfoClass(TCustomLMItemInfo* Item,
                                                    TParaInfo* ParaStyle) override;
  // Sets draw item DItemNo's width and moves the draw items of its line so that the line
  // keeps its alignment (justified lines give up their spaces first), without a pass.
  void ChangeDItemWidth(int32_t DItemNo, int32_t NewWidth);
  // Tells every item that it got no draw item because it is hidden.
  void Hiding();
  // The results of a pass: LastItemFormatted, DocumentWidth, DocumentHeight, TextWidth (4-byte
  // little-endian each), then the draw items with the items' own blocks. Saving writes the
  // selection as none and puts the shown one back.
  virtual void SaveFormattingToStream(TStream& Stream);
  virtual void LoadFormattingFromStream(TStream& Stream);

  // ---- Hidden items ----
  bool CanShowSpecialCharacters();
  // Soft hyphens show their mark only when special characters are shown and the global set
  // of marked characters holds them: line breaking, painting and caret stops all ask this,
  // so a line is drawn and hit-tested as wide as it was laid out.
  bool ShowsSoftHyphenMarks();
  bool IsItemHiddenInView(int32_t ItemNo);
  bool IsItemObjectHiddenInView(TCustomLMItemInfo* Item);
  bool IsItemHiddenUpToLineEnd(int32_t ItemNo);
  // The structure of the document as the reader sees it (hidden items taking no place).
  int32_t GetParaNoNonHidden(int32_t ItemNo);
  int32_t GetParaNoNonHiddenDef(int32_t ItemNo, int32_t Default);
  bool IsParaStartNonHidden(int32_t ItemNo);
  bool IsFromNewLineNonHidden(int32_t ItemNo);
  bool IsNextParaStartNonHidden(int32_t ItemNo);
  bool IsNextFromNewLineNonHidden(int32_t ItemNo);
  int32_t GetFirstParaItemNonHidden(int32_t ItemNo);
  int32_t GetFirstLineItemNonHidden(int32_t ItemNo);
  int32_t GetFirstNonHiddenItem();
  int32_t GetLastNonHiddenItem();
  int32_t GetPrevNonHiddenItem(int32_t ItemNo);
  int32_t GetNextNonHiddenItem(int32_t ItemNo);
  void ExpandToParasNonHidden(int32_t First, int32_t Last, int32_t& NewFirst, int32_t& NewLast);
  void ExpandToLinesNonHidden(int32_t First, int32_t Last, int32_t& NewFirst, int32_t& NewLast);

  // ---- Formatting: the pass, line breaking, line finishing, indents, minimal widths ----
  // Lengths are pixels of the formatting canvas (device pixels of SaD).
  // A full pass on the formatting canvas.
  void Format(bool NoCaching, bool AbsRotation);
  // The pass; True when the lines were built anew. Canvas nullptr: GetFormatCanvas.
  virtual bool Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int32_t Depth,
                       TCanvas* Canvas, bool OnlyTail, bool NoCaching, bool Reformatting,
                       bool CallOnFormat, bool AbsRotation);
  TCanvas* GetFormatCanvas();
  // Resolutions of a pass measured on Canvas (PixelsPerInchOverride wins); margins untouched.
  virtual void GetSADForFormatting(TCanvas& Canvas, TLMScreenAndDevice& SaD);
  // The area as seen after rotation: width and height swap for vertical text.
  virtual int32_t GetWidthRot();
  virtual int32_t GetHeightRot();
  // A draw item starts a line, or directly follows the draw item of a list marker.
  bool IsDrawItemFromNewLine(int32_t DrawItemNo);
  // Lays item ItemNo out after the items before it (their open line is in State). Text items
  // come with their display and raw text (TextLength characters); others with empty texts.
  void LineBreaker(const TLMRawByteString& DisplayText, const TLMRawByteString& RawText,
                   int32_t TextLength, int32_t ItemNo, TCanvas& Canvas, TLMScreenAndDevice& SaD,
                   TLMFormatState& State);
  // Makes text style StyleNo the one selected into the formatting canvas.
  void SelectTextStyle(TLMFormatState& State, const TLMScreenAndDevice& SaD, int32_t StyleNo,
                       TLMBiDiMode ParaBiDiMode);
  // Resolves the open right or centre tab of the line.
  void FinishPendingTab(TLMFormatState& State);
  // Aligns, spaces, justifies and reorders the line just filled; ExtraSpace: pixels the
  // caller adds below it (may be negative).
  void LineFinisher(const TLMScreenAndDevice& SaD, bool IsLastLineOfPara, int32_t& ExtraSpace,
                    TLMFormatState& State);
  // Gives floating draw item DrawItemNo its box at Y or below; Y becomes the box's top.
  void PlaceFloatingItem(TLMFormatState& State, const TLMScreenAndDevice& SaD, int32_t DrawItemNo,
                         int32_t& Y);
  // An extra vertical offset of the whole document inside its area; 0 here.
  virtual int32_t GetLMDataExtraVOffs();
  // From the end of item ItemNo, the next position (item, offset) where a line may break,
  // looking through the following items of the same line.
  void FindNextLineBreak(int32_t& ItemNo, int32_t& Offs);
  // The list level of the paragraph holding ItemNo; nullptr when it is no list paragraph.
  TLMListLevel* GetParaListLevel(int32_t ItemNo);
  // The indents (style units) of the line that starts with ItemNo; FirstParaItemNo < 0 is
  // found and written back.
  void GetLineIndents(int32_t ItemNo, bool IsFirstLine, int32_t& FirstParaItemNo,
                      int32_t& LeftIndent, int32_t& RightIndent, int32_t& FirstIndent);
  // Device pixels the indents and list marker of the section starting at ItemNo need.
  int32_t GetParaIndentsWidth(int32_t ItemNo, int32_t& FirstParaItemNo,
                              const TLMScreenAndDevice* SaD, TCanvas* Canvas,
                              bool IncludeNegativeFirstIndent);
  // Minimal widths in device pixels of SaD (nullptr: the items' own defaults).
  int32_t CalculateMinLineWidth(int32_t FirstItemNo, const TLMScreenAndDevice* SaD,
                                TCanvas* Canvas);
  int32_t CalculateParaSectionsMinWidth(int32_t StartItemNo, int32_t EndItemNo,
                                        int32_t& FirstParaItemNo, const TLMScreenAndDevice* SaD,
                                        TCanvas* Canvas);
  int32_t CalculateParaSectionsMinWidthDef(int32_t StartItemNo, int32_t EndItemNo);
  int32_t CalculateParaSectionMinWidth(int32_t StartItemNo, int32_t& FirstParaItemNo,
                                       const TLMScreenAndDevice* SaD, TCanvas* Canvas);
  int32_t CalculateParaSectionMinWidthDef(int32_t StartItemNo);
  int32_t CalculateEmptyParaSectionWidth(int32_t ItemNo, int32_t& FirstParaItemNo,
                                         const TLMScreenAndDevice* SaD, TCanvas* Canvas,
                                         bool EventNegativeFirstIndent);
  int32_t CalculateMinItemsWidthNoWrap(int32_t StartItemNo, int32_t EndItemNo,
                                       const TLMScreenAndDevice* SaD, TCanvas* Canvas,
                                       bool IgnoreFloating);
  int32_t CalculateMinItemsWidthPlusWrap(int32_t StartItemNo, int32_t EndItemNo,
                                         int32_t& FirstParaItemNo, const TLMScreenAndDevice* SaD,
                                         TCanvas* Canvas);
  int32_t CalculateMinItemWidthWrap(int32_t ItemNo, const TLMScreenAndDevice* SaD, TCanvas* Canvas,
                                    bool IgnoreFloating);
  int32_t CalculateMinItemWidthPlusEx(int32_t ItemNo);
  int32_t CalculateMinItemsWidthPlusEx(int32_t StartItemNo, int32_t EndItemNo);
  int32_t CalculateMinDocWidthPlus(int32_t FirstItemNo, const TLMScreenAndDevice* SaD,
                                   TCanvas* Canvas);
  // max(Floor, CalculateMinDocWidthPlus): sections that cannot be wider than Floor or than the
  // widest section met so far are bounded cheaply instead of measured.
  int32_t CalculateMinDocWidthAtLeast(int32_t FirstItemNo, const TLMScreenAndDevice* SaD,
                                      TCanvas* Canvas, int32_t Floor);
  // Tests switch the shortcuts off to compare with the full walks: of the minimal document
  // width, and of the paint layer of paragraph backgrounds from its first paragraph's start.
  static inline bool SkipNarrowMinWidthSections = true;
  static inline bool StartParaLayerAtFirstVisibleLine = true;

  // While a scope lives the items and the options do not change (a formatting pass opens one):
  // whether any item hides itself is found once, and the walks back to a line's or
  // paragraph's start remember their last answer, so asking item by item down a long
  // paragraph walks each item once. The facts die with the outermost scope, so an item that
  // is hidden or shown later is seen by the next pass.
  class TParaWalkScope {
   public:
    explicit TParaWalkScope(TCustomLMFormattedData& Data);
    ~TParaWalkScope();
    TParaWalkScope(const TParaWalkScope&) = delete;
    TParaWalkScope& operator=(const TParaWalkScope&) = delete;

   private:
    TCustomLMFormattedData& FData;
  };
  // Tests switch the scopes off to compare with walks from scratch.
  static inline bool RememberParaWalks = true;
  int32_t CalculateMinWidthAfterInsert(TCustomLMItemInfo* Item, int32_t InsertItemNo);

  // ---- Printing widths ----
  // Gives the page-dependent items of draw items First..Last their width on page PageNo.
  void AdjustItemsPrintingWidth(int32_t FirstDrawItemNo, int32_t LastDrawItemNo,
                                int32_t FirstItemPart, int32_t PageNo, int32_t PageCount);
  void AdjustAllItemsPrintingWidth(int32_t PageNo, int32_t PageCount);

  // ---- Viewer services: keyboard focus, in-place editor, XOR feedback, mouse capture ----
  // The in-place cell editor that edits this document; nullptr here.
  virtual TWinControl* GetEditor();
  // The item at or after (GoForward) or before ItemNo that holds the next keyboard focus,
  // -1 when none (then the out-parameters are left alone); they receive the document and
  // item that really take the focus.
  int32_t GetNextFocusedItem(int32_t ItemNo, bool GoForward,
                             TCustomLMFormattedData*& TopLevelLMData, int32_t& TopLevelItemNo);
  // Tells the focused item, if any, to drop the focus; FocusedItemNo stays.
  void ClearFocus();
  virtual void AdjustFocus(int32_t NewFocusedItemNo, TPersistent* TopLevelLMData,
                           int32_t TopLevelItemNo);
  // Whether a click gives focusable items the keyboard focus: only a viewer's data that
  // navigates with Tab does.
  virtual bool FocusesItemsOnClick();
  // Scrolls the owning control so that the rectangle (document coordinates) is visible.
  virtual void ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
  // Draws (or, drawn again, erases) the installed XOR feedback at MouseX, MouseY.
  virtual void XorDrawing();
  void XorDrawingEx(int32_t X, int32_t Y);
  void AssignXorDrawing(const TMouseMoveMethod& P);
  void UnAssignXorDrawing(const TMouseMoveMethod& P);
  bool UsingThisXorDrawing(const TMouseMoveMethod& P) const;
  // Takes the feedback off the screen; True when it was visible.
  bool ClearXorDrawing();
  void SetMouseCapture(TCustomLMItemInfo* Item, int32_t& Left, int32_t& Top);
  void ReleaseMouseCapture(TCustomLMItemInfo* Item);
  virtual bool CancelResize();

  // ---- Draw-item positions (draw-item offsets: text 1..Length+1, other items 0..1) ----
  // Item position of a draw-item position; ItemNo -1 (ItemOffs untouched) for none.
  void DrawItem2Item(int32_t DrawItemNo, int32_t DrawItemOffs, int32_t& ItemNo, int32_t& ItemOffs);
  // Draw-item position of an item position; DrawItemNo -1 for none. A position between
  // characters no draw item shows (spaces dropped at a wrap) lands at the start of the next.
  void Item2DrawItem(int32_t ItemNo, int32_t ItemOffs, int32_t& DrawItemNo, int32_t& DrawItemOffs,
                     TLMDrawItemPosition PosIfHidden);
  void Item2FirstDrawItem(int32_t ItemNo, int32_t& DrawItemNo);
  void Item2LastDrawItem(int32_t ItemNo, int32_t& DrawItemNo);
  // The end of a wrapped piece becomes the start of the next line when nothing lies between.
  void ShiftPosToTheNewLine(int32_t& DItemNo, int32_t& DOffs);
  // The draw item at a vertical coordinate: Option 1 two lines above the line reaching
  // BoundLine (painting starts there), Option 3 the first whose top is at or below it.
  int32_t GetDrawItemNo(int32_t BoundLine, int32_t Option);
  bool IsDrawItemParaStart(int32_t DrawItemNo);
  bool IsDrawItemItemStart(int32_t DrawItemNo);
  bool IsDrawItemParaSectionStart(int32_t DrawItemNo);
  bool IsDrawItemParaEnd(int32_t DrawItemNo);
  bool IsDrawItemLastOnWrappedLine(int32_t DrawItemNo);
  bool IsDrawItemFollowedByGap(int32_t DrawItemNo);
  int32_t GetDrawItemStyle(int32_t DrawItemNo);
  // The floating draw item whose box holds the document point, searching back from the
  // lines at FirstDrawItem; -1 when none.
  int32_t FindFloatingDrawItemAt(int32_t FirstDrawItem, int32_t X, int32_t Y);

  // ---- Lookup, visible range and invalidation ----
  // The draw item whose hit area (Top - ExtraSpaceAbove .. Top + Height) holds the document
  // point, or the floating box there; -1.
  int32_t GetDrawItemAtPos(int32_t X, int32_t Y);
  int32_t GetFirstVisible(int32_t TopLine);
  virtual int32_t GetFirstItemVisible();
  virtual int32_t GetLastItemVisible();
  virtual void ResetSubCoords();
  void InvalidateDrawItem(int32_t DrawItemNo, int32_t Spacing, bool FromLiveSpelling);
  void InvalidateHighlightedJump();
  // The lines of items First..Last (their paragraphs' band, 10 pixels above and below), as
  // far as they are in the window: what shows them anew where their layout stayed.
  void InvalidateItems(int32_t First, int32_t Last);
  // R in client coordinates of the control; nothing without a window or a style sheet.
  void InvalidateRect(const TRect& R, bool FromLiveSpelling);
  void Invalidate();
  void Refresh();
  void UpdateView();
  void MouseLeave();

  // ---- Selection (stored as draw-item positions, given as item positions) ----
  virtual void GetSelBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs, int32_t& EndOffs,
                            bool Normalize);
  void StoreSelBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs, int32_t& EndOffs,
                      bool Normalize);
  void GetSelectionBounds(int32_t& StartItemNo, int32_t& StartItemOffs, int32_t& EndItemNo,
                          int32_t& EndItemOffs, bool Normalize);
  virtual void GetSelectionBoundsEx(int32_t& StartItemNo, int32_t& StartItemOffs,
                                    int32_t& EndItemNo, int32_t& EndItemOffs, bool Normalize);
  void RestoreSelBounds(int32_t StartNo, int32_t EndNo, int32_t StartOffs, int32_t EndOffs,
                        bool PreferLineBeginning = false);
  void DoSetSelectionBounds(int32_t StartItemNo, int32_t StartItemOffs, int32_t EndItemNo,
                            int32_t EndItemOffs, bool PreferLineBeginning);
  void SetSelectionBounds(int32_t StartItemNo, int32_t StartItemOffs, int32_t EndItemNo,
                          int32_t EndItemOffs);
  void SetSelectionBoundsDown(int32_t StartItemNo, int32_t StartItemOffs, int32_t EndItemNo,
                              int32_t EndItemOffs);
  void ClampSelectionOffsets();
  bool IsForwardSelection();

  // ---- Geometry seen through rotation, and the canvas transform of a rotated document ----
  virtual void GetOrigin(int32_t& ALeft, int32_t& ATop);
  virtual void GetOriginEx(int32_t& ALeft, int32_t& ATop);
  virtual int32_t GetAreaWidthRot();
  virtual void GetPrerotatedSize(int32_t& W, int32_t& H);
  virtual TLMVerticalAlign GetVerticalAlign();
  // Without rotation here or above, the canvas stays untouched and OldState.Used False.
  // DocHeight < 0: the formatted height.
  void PrepareTransform(TCanvas& Canvas, TLMStoreDocTransform& OldState, int32_t ExtraX,
                        int32_t ExtraY, TLMTransformBase Base, int32_t DocHeight);
  void DoPrepareTransform(TCanvas& Canvas, TLMStoreDocTransform& OldState, int32_t ExtraX,
                          int32_t ExtraY, int32_t HOffs, int32_t VOffs, int32_t Width,
                          int32_t Height, int32_t DocHeight, TLMVerticalAlign VAlign,
                          TLMTransformBase Base);
  void RestoreTransform(TCanvas& Canvas, const TLMStoreDocTransform& OldState);
  // Moves embedded controls to their draw items.
  void AdjustChildrenCoords();

  // ---- Partial reformatting (draw-item ranges inclusive, 0-based) ----
  // The first draw item of the item; -1 for ItemNo -1 or when none shows it.
  int32_t FindDrawItemByItem(int32_t ItemNo);
  // The draw items of the whole paragraphs holding DINo1..DINo2; IncludeAdjacent adds the
  // paragraph before and the one after.
  void GetParaBoundsEx(int32_t DINo1, int32_t DINo2, int32_t& ParaStart, int32_t& ParaEnd,
                       bool IncludeAdjacent);
  void AdjustDrawItemsForFormatParas(int32_t& StartDrawItemNo, int32_t& EndDrawItemNo,
                                     int32_t ItemsInserted);
  // Lays out again the paragraphs of the draw-item range after an edit that inserted
  // ItemsInserted items (negative: removed) among them, and moves what lies below.
  void FormatParas(int32_t StartDrawItemNo, int32_t EndDrawItemNo, int32_t ItemsInserted);
  // The same for a range that already covers whole paragraphs.
  void FormatParasExact(int32_t StartDrawItemNo, int32_t EndDrawItemNo, int32_t ItemsInserted,
                        bool NoCaching);
  // The bottom (with the space below) of the line ending with the draw item; the top margin
  // for -1. The top (less the space above) of the line starting with it; -1 past the end.
  int32_t GetLineBottomAt(int32_t DrawItemNo);
  int32_t GetLineTopAt(int32_t DrawItemNo);
  // Whether a full pass now would give the document another DocumentWidth.
  bool DocumentWidthChanges();
  virtual void AdjustSpecialControlsCoords(TCustomLMFormattedData* LMData);

  // ---- Checkpoints seen by scrolling, formatting state, background palette ----
  virtual TCPEventKind GetCPEventKind();
  virtual void AfterVScroll();
  TLMCPInfo* GetPrevRaisingCheckpoint(TLMCPInfo* CP);
  void BeginFormattingState();
  void EndFormattingState();
  // Renews the background picture's palette copy for this document's palette mode; marked in
  // State meanwhile, so the picture change it causes is not handled as a new picture.
  void UpdateBackgroundPaletteInfo(TLMBackground* Background);
  bool UpdatingBackgroundPalette() const { return State.Contains(lmstChangingBkPalette); }

  // ---- Hit testing and position mapping (document coordinates unless said otherwise) ----
  // The draw-item position under a point; No -1 when none. Not FStrict: the nearest one of
  // the line under the point.
  void FindDrawItemForSel(int32_t X, int32_t Y, int32_t& No, int32_t& Offs, bool FStrict,
                          bool IgnoreFloating, bool XYAlreadyRotated, bool XYLocalRotation);
  // Strict hit test as an item position; ItemNo -1 when nothing is there.
  void GetItemAt(int32_t X, int32_t Y, int32_t& ItemNo, int32_t& OffsetInItem);
  // A hit test that descends into the sub-document under the point.
  void GetItemAtEx(int32_t X, int32_t Y, TCustomLMFormattedData*& LMData, int32_t& ItemNo,
                   int32_t& OffsetInItem, bool FStrict, bool ClosestSubLMData,
                   bool& InSubLMDataOwnerItem, bool IgnoreFloating, bool CoordRelativeToControl);
  // The screen line (1 for the first) of an item position; 0 when it cannot be mapped.
  int32_t GetLineNo(int32_t ItemNo, int32_t ItemOffs);
  // The 0-based piece (draw item) of the item that shows the position, -1 for none. With
  // PreferPartAfter a position that ends one piece and starts the next belongs to the next.
  int32_t GetItemPart(int32_t ItemNo, int32_t OffsetInItem, bool PreferPartAfter);
  // The mouse position in Control's client coordinates (a page-layout component answers for
  // its own view).
  void GetMouseClientCoords(TControl* Control, int32_t& X, int32_t& Y);
  // The height of the whole formatted document in pixels.
  virtual int32_t GetFullDocumentHeight();

  // ---- Protection: what an editor may change, insert or split ----
  // Option in the protection of the item's text style (for a non-text item: of its associated
  // text style; lmprDeleteProtect also by the item's own delete protection).
  bool IsProtected(int32_t ItemNo, TLMProtectOption Option);
  bool IsParaProtected(int32_t ParaNo, TLMParaOption Option);
  // The paragraph the item shows is read-only.
  bool IsItemParaProtected(int32_t ItemNo);
  // Items FirstItemNo and FirstItemNo + 1 stick together (-1: item 0 sticks to the top; the
  // last item: it sticks to the bottom). A True answer beeps unless NoSound.
  virtual bool IsSticking(int32_t FirstItemNo, bool NoSound);
  // Whether something may be inserted at the item position.
  bool CanInsertHere(int32_t ItemNo, int32_t Offs);
  bool GetItemCoords(int32_t ItemNo, int32_t& Left, int32_t& Top);
  bool GetItemClientCoords(int32_t ItemNo, int32_t& Left, int32_t& Top);
  bool GetItemCoordsAbsRoot(int32_t ItemNo, int32_t Part, bool AllowFloating, TRect& R);
  // Caret X and vertical extent of a draw-item position (the draw item must exist).
  void GetCoordsOfDrawItem(int32_t DrawItemNo, int32_t DrawItemOffs, int32_t& X, int32_t& Top,
                           int32_t& Bottom);
  void GetCoordsOf(int32_t ItemNo, int32_t Offs, int32_t& X, int32_t& Top, int32_t& Bottom);
  // Outer point to layout coordinates of this (possibly rotated, aligned) document, and back.
  void RotateCoordsFromScreenToDoc(int32_t& X, int32_t& Y, bool AlwaysLocal, bool ParentInplace);
  void RotateCoordsFromScreenToDocAbs(int32_t& X, int32_t& Y);
  void RotateCoordsFromDocToScreen(int32_t& X, int32_t& Y, TLMTransformBase Base);
  void RotateRectFromDocToScreen(TRect& R, TLMTransformBase Base);
  // Raise "Parameter can't be NIL" and "Lumetra must be formatted for this operation".
  void GetCheckpointXY(TLMCPInfo* CheckpointData, int32_t& X, int32_t& Y);
  int32_t GetCheckpointYEx(TLMCPInfo* CheckpointData);
  // Hyperlink ids are JumpID + FFirstJumpNo.
  int32_t GetJumpPointItemNo(int32_t id);
  int32_t GetJumpPointY(int32_t id);
  void GetJumpPointLocation(int32_t id, TCustomLMFormattedData*& LMData, int32_t& ItemNo);
  // Makes this sub-document the chosen one of its parent.
  void ChooseMe();
  virtual void AssignChosenLMData(TCustomLMData* LMData, TCustomLMItemInfo* Item);
  virtual void SilentReplaceChosenLMData(TCustomLMData* LMData);
  virtual void UnassignChosenLMData(TCustomLMData* LMData);
  void AssignSoftPageBreaks(ILMSoftPageBreakSource* Source);
  void AssignSoftPageBreak(ILMSoftPageBreakSource* Source, int32_t PageNo);

  // ---- Painting ----
  // Paints the draw items that fall into AClipRect (client coordinates; all zeros paints
  // everything) with their backgrounds and marks, onto a canvas whose (0, 0) shows the clip
  // rectangle's top-left corner. StrictTop: lines beginning above the clip are left out;
  // StrictBottom: draw items reaching below it are. InplaceOnMainCanvas: an in-place editor
  // painted on its parent's canvas. PrintMode: as a printout (no selection, checkpoints,
  // placeholders, word painters or special characters). Only draw items MinDItemNo ..
  // MaxDItemNo are painted; the parts go to full-width items split across pages. The document
  // background is the caller's (DrawBackground).
  virtual void PaintTo(TCanvas& Canvas, TRect AClipRect, bool StrictTop, bool StrictBottom,
                       bool InplaceOnMainCanvas, bool PrintMode, bool UseWordPainters,
                       int32_t ExtraXOffs, int32_t ExtraYOffs, int32_t MinDItemNo,
                       int32_t MaxDItemNo, TLMPaintItemPart* MinItemPart,
                       TLMPaintItemPart* MaxItemPart, bool ForMetafile);
  // Paints the document background into r.
  virtual void DrawBackground(TCanvas& Canvas, const TRect& r,
                              TLMGraphicInterface& GraphicInterface, bool AllowThumbnails);
  // What lies behind item ItemNo: its paragraph's colour, else the document's colour and, with
  // a background picture, that part of it painted into bmp (made when nullptr; the caller's).
  virtual void GetItemBackground(int32_t ItemNo, TRect r, bool MakeImageRect, TColor& Color,
                                 TBitmap*& bmp, bool& UseBitmap,
                                 TLMGraphicInterface& GraphicInterface, bool AllowPictures,
                                 bool AllowThumbnails);
  // The item resizer's handles; nothing here (the editing data draws them).
  virtual void DrawResizer(TCanvas& Canvas, int32_t XShift, int32_t YShift, int32_t FirstDI,
                           int32_t LastDI, bool PrintMode, bool StrictTop, bool StrictBottom);
  // A hyperlink draw item is being painted (R in document coordinates); told to the absolute
  // root, whose control raises its event.
  virtual void DoDrawHyperlink(TCustomLMData* LMData, int32_t ItemNo, const TRect& R);
  // The state of the control painted for: focused, enabled.
  virtual bool IsControlFocusedForPaint();
  virtual bool IsControlEnabledForPaint();

 protected:
  // A pass's view: remembered by item before the lines are rebuilt,
  // and restored afterwards (with the embedded controls moved and the appended tail shown).
  void StoreFormatView(bool OnlyResized, bool OnlyTail, bool NoScroll, TLMFormatView& View);
  void RestoreFormatView(bool OnlyResized, bool NoScroll, bool OnlyTail, int32_t OldVOffs,
                         const TLMFormatView& View);
  // Whether a draw item that ends a page's range is an item split across pages whose first
  // part lies on this page. Only printable data has such draw items.
  virtual bool DrawItemHasPartsOnPage(TLMDrawLineInfo* DrawItem);
  // The canvas that page-dependent widths are measured on; nullptr here.
  virtual TCanvas* GetCanvas();

 protected:
  // The canvas text is measured on for hit tests and caret stops; Scaled when it is not the
  // drawing canvas.
  TCanvas* HitTestCanvas(bool& Scaled);
  // Caret x offsets (from the text start) before each character of a text draw item and after
  // its last; empty for empty text.
  std::vector<int32_t> CaretPositions(TCanvas& Canvas, int32_t DrawItemNo, bool Scaled);
  // The first and last draw item of the screen line that holds DrawItemNo.
  void GetLineDrawItemRange(int32_t DrawItemNo, int32_t& First, int32_t& Last);

 private:
  // An index below First stays, one above Last moves down over the deleted range, one inside
  // it names nothing any more (-1).
  static void AdjustIndexAfterDelete(int32_t& Index, int32_t First, int32_t Last);
  int32_t OffsetInTextDrawItem(int32_t DrawItemNo, int32_t X);
  // The formatting results without the margins (which only a living derived data answers).
  void ClearFormattingResults();
  // The nearest visible item before ItemNo, -1 when none.
  bool ShowsHiddenText();
  // The facts of the open paragraph-walk scopes (Depth 0: none open). A remembered walk is
  // the last item asked (-1: none) and its answer.
  struct TParaWalkFacts {
    int32_t Depth = 0;
    bool Active = false;  // the outermost scope was opened with RememberParaWalks
    bool ShowsHidden = false;
    bool NoneHidesItself = false;
    int32_t ParaNoAsked = -1, ParaNo = -1;
    int32_t FirstAsked[2] = {-1, -1}, First[2] = {0, 0};  // by CountBR
  };
  TParaWalkFacts FParaWalk;
  std::unique_ptr<TLMInteractionState> FInteraction;
  static inline const TLMInteractionState NoInteraction{};
  int32_t WalkToParaNo(int32_t ItemNo, int32_t StopAt);
  // Whether the item starts a section (line or paragraph) in view; CountBR chooses which.
  bool StartsInView(int32_t ItemNo, bool CountBR);
  int32_t FirstItemInView(int32_t ItemNo, bool CountBR);
  void ExpandInView(int32_t First, int32_t Last, int32_t& NewFirst, int32_t& NewLast, bool CountBR);
  // The layout of a partial reformatting: first and last item laid out, rectangle to repaint.
  void RelayoutRange(int32_t Start, int32_t End, int32_t ItemsInserted, bool NoCaching,
                     TCanvas& Canvas, int32_t& FirstItem, int32_t& LastItem, TRect& Rect);
  // A move of the draw items from Next on by Delta, after a relaid part whose bottom is Bottom.
  struct TDrawItemsMove {
    int32_t Next;
    int32_t Delta;
    int64_t Bottom;
  };
  // Moves the draw items from Move's Next on by its Delta, adds ItemsInserted to their item
  // numbers, points their items at them, and sets the document's height from what ends lowest
  // (Floats: those of the relaid part). Sets the bottom of Rect, the rectangle to repaint (all
  // the window when the document scrolled).
  void MoveDrawItemsBelow(const TDrawItemsMove& Move, int32_t ItemsInserted,
                          const TLMScreenAndDevice& SaD, const TLMFloatingDrawItems* Floats,
                          TRect& Rect);
};

}  // namespace lectara
