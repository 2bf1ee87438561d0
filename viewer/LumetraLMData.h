// The root document data of a viewer: answers options, colours, margins, scroll offsets,
// canvas, style sheet and events from its control and owns what exists once per viewer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/CLMData.ItemLists.h"
#include "document/LMItem.Picture.h"
#include "layout/LMAnimate.h"
#include "viewer/LMCtrlData.h"
#include "viewer/LMPopup.h"
#include "viewer/LMSelectionHandles.h"
#include "viewer/Lumetra.EventTypes.h"

namespace lectara {

class TCustomLumetra;
class TLMFontInfoCache;
class TLMDropSource;

class TLumetraLMData : public TLMControlData {
  LECTARA_CLASS(TLumetraLMData)
 public:
  explicit TLumetraLMData(TCustomLumetra* AControl);
  TLumetraLMData(TCustomLumetra* AControl, TLMItemsOwnership Ownership);
  ~TLumetraLMData() override;

  TCustomLumetra* Control() const { return FLumetra; }

  // ---- Questions answered from the control ----
  bool GetWordWrap() override;
  bool CanLoadLayout() override { return true; }
  TLMOptions GetOptions() override;
  void SetOptions(TLMOptions value) override;
  TLMFOptions GetLMFOptions() override;
  void SetLMFOptions(TLMFOptions value) override;
  TLMRTFOptions GetRTFOptions() override;
  void SetRTFOptions(TLMRTFOptions value) override;
  TLMFWarnings GetLMFWarnings() override;
  void SetLMFWarnings(TLMFWarnings value) override;
  std::wstring GetDelimiters() override;
  TLMFReaderStyleMode GetLMFTextStylesReadMode() override;
  TLMFReaderStyleMode GetLMFParaStylesReadMode() override;
  TLMRTFReaderProperties* GetRTFReadProperties() override;
  TLMFlags GetFlags() override;
  void SetFlags(TLMFlags value) override;
  int32_t GetMaxLength() override;
  TLMStyle* GetLMStyle() override;
  TWinControl* GetParentControl() override;
  // Painted as focused also while a cell editor inside the window has the focus.
  bool IsControlFocusedForPaint() override;
  TCustomLMData* GetChosenLMData() override;
  TCustomLMItemInfo* GetChosenItem() override;
  std::wstring GetNoteText() override;
  HPALETTE GetLMPalette() override;
  LOGPALETTE* GetLMLogPalette() override;
  TLMPaletteAction GetDoInPaletteMode() override;
  bool UseStyleTemplates() override;
  TLMStyleTemplateInsertMode StyleTemplateInsertMode() override;
  TLMBiDiMode GetBiDiMode() override;
  TColor GetColor() override;
  TLMDocParameters* GetDocParameters(bool AllowCreate) override;
  TStringList* GetDocProperties() override;
  TControl* GetInplaceEditor() override;
  void DestroyInplaceEditor() override;
  int32_t GetAreaWidth() override;
  int32_t GetAreaHeight() override;
  int32_t GetLeftMargin() override;
  int32_t GetRightMargin() override;
  int32_t GetTopMargin() override;
  int32_t GetBottomMargin() override;
  int32_t GetMinTextWidth() override;
  int32_t GetMaxTextWidth() override;
  int32_t GetWidth() const override;
  int32_t GetHeight() override;
  // The document area's height in pixels (steps times the step).
  int32_t GetFullDocumentHeight() override;
  int32_t GetHOffs() override;
  int32_t GetVOffs() override;
  // The shift that places a document shorter than the window by the control's VAlign;
  // never negative.
  int32_t GetLMDataExtraVOffs() override;
  int32_t GetVSmallStep() override;
  TLMBackground* GetBackground() override;
  TCanvas* GetCanvas() override;
  TCanvas* GetFormatCanvasEx(TCanvas* DefCanvas) override;
  TCursor GetNormalCursor() override;
  TCPEventKind GetCPEventKind() override;

  // ---- Events raised for the engine ----
  std::wstring GetURL(int32_t id) override;
  bool IsAssignedOnProgress() override;
  void DoProgress(TLMLongOperation Operation, TLMProgressStage Stage, uint8_t PercentDone) override;
  void ItemAction(TLMItemAction Action, TCustomLMItemInfo* Item, TLMRawByteString& Text,
                  TCustomLMData* LMData) override;
  void DoBeforeSaving() override;
  void AfterAddStyle(TCustomLMInfo* StyleInfo) override;
  bool IsAssignedLMMouseUp() override;
  bool IsAssignedLMMouseDown() override;
  bool IsAssignedJump() override;
  // Root: the control's OnCopy.
  bool IsAssignedCopy() override;
  void DoCopy() override;
  bool IsAssignedCheckpointVisible() override;
  void DoCheckpointVisible(TLMCPInfo* CheckpointData) override;
  std::wstring GetItemHint(TCustomLMData* LMData, int32_t ItemNo,
                           const std::wstring& UpperLMDataHint) override;
  void DoStyleTemplatesChange() override;
  void DoLMMouseUp(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X,
                   int32_t Y) override;
  void DoLMMouseDown(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X,
                     int32_t Y) override;
  // Posts the jump record to the outermost viewer: OnJump runs when it arrives.
  void DoJump(int32_t JumpNo) override;
  bool IsAssignedLMDblClick() override;
  void DoLMDblClick(const TLMRawByteString& ClickedWord, int32_t StyleNo) override;
  void DoLMMouseMove(int32_t id) override;
  bool IsAssignedLMRightClick() override;
  void DoLMRightClick(const TLMRawByteString& ClickedWord, int32_t StyleNo, int32_t X,
                      int32_t Y) override;
  void DoSelect() override;
  // ---- Item cursors and the drag request (LumetraLMData.Mouse.cpp) ----
  // Root: the control's OnGetItemCursor.
  void DoGetItemCursor(TCustomLMData* LMData, int32_t ItemNo, TCursor& Cursor) override;
  // Root: the press point in document coordinates, and whether the mouse has left half the
  // system's drag rectangle around it (SM_CXDRAG, SM_CYDRAG, read at each call).
  void InitDragging(int32_t X, int32_t Y) override;
  bool IsDragDistanceReached(int32_t X, int32_t Y) override;
  // Root: the control posts the request to its window.
  void BeginOleDrag() override;
  int32_t FClickX = 0, FClickY = 0;
  // ---- Dragging the selection out (LumetraLMData.Drag.cpp) ----
  // A sub-document asks its absolute root. False with lmoDisallowDrag or while a drag runs.
  bool CanStartDragging() override;
  // Root: makes the drop source of a new drag (False, DropSource the running one, when a drag
  // runs already; False and nothing made with lmoDisallowDrag). OKEffects gets the copy effect.
  virtual bool PrepareDragging(TLMDropSource*& DropSource, int32_t& OKEffects);
  // Root: the drag ended (Moved: the target took the data away); the drop source is forgotten.
  virtual void DoneDragging(bool Moved);
  bool IsDragging() const;
  TLMDropSource* GetDropSource() const;
  // Runs the modal drag loop with the drop source. The viewer may be destroyed inside the
  // loop; nothing of it is touched afterwards then.
  void DoDrag() override;

  // ---- Objects kept once per viewer ----
  TLMThumbnailCache* GetThumbnailCache() override;
  // Stops the animation, empties the thumbnail cache, deletes the items and runs the
  // viewer's clear handlers.
  void Clear() override;
  void InitStyleMappings(PLMIntegerList& PTextStylesMapping, PLMIntegerList& PParaStylesMapping,
                         PLMIntegerList& PListStylesMapping, PLMStyleUnits& PUnits) override;
  void DoneStyleMappings(bool AsSubDoc) override;
  // Root: the tree's lists of sequences and list markers (numbered in document order), made
  // on the first request that allows it.
  TLMSeqList* GetSeqList(bool AllowCreate) override;
  void DestroySeqList() override;
  TLMMarkerList* GetMarkers(bool AllowCreate) override;
  void DestroyMarkers() override;
  TList* GetPrintFieldList(bool AllowCreate) override;
  void DestroyPrintFieldList() override;
  TStrings* GetExtraDocuments() override;
  TStringList& GetExtraDocumentsList();
  bool AllowAnimation() override;
  // Root: the animator list (made on first use) takes the animator and, while animation
  // plays, the control starts its timer.
  void InsertAnimator(TLMAnimator*& Animator) override;
  void ResetAniBackground() override;
  // The animators of the viewer's pictures; nullptr until the first one.
  TLMAnimatorList* GetAnimatorList() const { return FAnimatorList.get(); }
  // Frees the animators (their items keep none) and the list.
  void FreeAnimatorList();
  // Height in pixels is handed on in whole steps, rounded up.
  void SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateH) override;
  // Keeps the document at most 32000 steps high.
  void AdjustVScrollUnits() override;
  int32_t GetHeightChangingAreaSize() override;
  void ScrollTo(int32_t Y, bool Redraw) override;
  void HScrollTo(int32_t X) override;
  // The control keeps the chosen sub-document.
  void AssignChosenLMData(TCustomLMData* LMData, TCustomLMItemInfo* Item) override;
  void SilentReplaceChosenLMData(TCustomLMData* LMData) override;
  void UnassignChosenLMData(TCustomLMData* LMData) override;
  // Touch selection handles: the root's (shown only while they exist).
  TLMSelectionHandles* GetSelectionHandles() override;
  void CreateSelectionHandlesAfterTap() override;
  void CreateSelectionHandles(bool EvenForEmptySelection);
  void UpdateSelectionHandles(bool EvenForEmptySelection);
  void DestroySelectionHandles();
  // Draws the handles when they show LMData's selection; an in-place editor's data asks the
  // root.
  void PaintSelectionHandles(TCustomLMFormattedData* LMData, TCanvas& Canvas, int32_t XShift,
                             int32_t YShift, int32_t FirstDI, int32_t LastDI,
                             bool InplaceOnMainCanvas) override;
  // An in-place editor that is a viewer answers with its own selection.
  TRect GetSelectionRect() override;
  // Ends the viewer's live spelling and removes its marks.
  void ClearLiveSpellingResults();

  // ---- Application events, per-viewer lists and the smart pop-up button ----
  // (LumetraLMData.Events.cpp, LumetraLMData.SmartPopup.cpp)
  TLMAnsiString GetExtraRTFCode(TLMRTFSaveArea Area, TObject* Obj, int32_t Index1, int32_t Index2,
                                bool InStyleSheet) override;
  TLMAnsiString GetExtraDocXCode(TLMDocXSaveArea Area, TObject* Obj, int32_t Index1,
                                 int32_t Index2) override;
  std::wstring GetExtraHTMLCode(TLMHTMLSaveArea Area, bool CSSVersion) override;
  // Links that come from RTF, HTML or DocX: bullets become hotspots and pictures hot pictures.
  void ReadHyperlink(const std::wstring& Target, const std::wstring& Extras,
                     TLMLoadFormat DocFormat, int32_t& StyleNo, TLMTag& ItemTag,
                     TLMRawByteString& ItemName) override;
  // Root: Extras is the item's hint as markup; Target from the event, the URL event or the tag.
  void WriteHyperlink(int32_t id, TCustomLMData* LMData, int32_t ItemNo, TLMSaveFormat SaveFormat,
                      std::wstring& Target, std::wstring& Extras) override;
  bool SaveItemToFile(const std::wstring& Path, TCustomLMData* LMData, int32_t ItemNo,
                      TLMSaveFormat SaveFormat, bool Unicode, TLMRawByteString& Text) override;
  std::unique_ptr<TGraphic> ImportPicture(const std::wstring& Location, int32_t Width,
                                          int32_t Height, bool& Invalid) override;
  void ControlAction2(TCustomLMData* LMData, TLMControlAction Action, int32_t ItemNo,
                      TControl*& Control) override;
  // The style sheet's LMData and ItemNo name the item while the handler runs.
  void SaveImage2(TCustomLMData* LMData, int32_t ItemNo, TGraphic* Graphic,
                  TLMSaveFormat SaveFormat, const std::wstring& Path,
                  const std::wstring& ImagePrefix, int32_t& ImageSaveNo, std::wstring& Location,
                  bool& DoDefault) override;
  std::wstring SaveComponentToFile(const std::wstring& Path, TComponent* SaveMe,
                                   TLMSaveFormat SaveFormat) override;
  std::wstring GetParaHTMLCode(TCustomLMData* LMData, int32_t ItemNo, bool ParaStart,
                               bool CSSVersion) override;
  std::unique_ptr<TGraphic> LMFPictureNeeded(const std::wstring& ItemName, TCustomLMItemInfo* Item,
                                             int32_t Index1, int32_t Index2,
                                             bool PictureInsideLMF) override;
  TControl* LMFControlNeeded(const std::wstring& ItemName, const TLMTag& ItemTag) override;
  TCustomImageList* LMFImageListNeeded(const TLMTag& ImageListTag) override;
  void HTMLSaveImage(TCustomLMData* LMData, int32_t ItemNo, const std::wstring& Path,
                     TColor BackgroundColor, std::wstring& Location, bool& DoDefault) override;
  // Root: the control's Hint (a library shows no hint window of its own).
  void SetControlHint(const std::wstring& Hint) override;
  ILMMagnaraInterface* GetMagnaraInterface() override;
  void DoDrawHyperlink(TCustomLMData* LMData, int32_t ItemNo, const TRect& R) override;
  TLMDataDrawHyperlinkEvent FOnDrawHyperlink;

  // nullptr clears the extra documents; another list is copied in.
  void SetExtraDocumentsList(const TStringList* Value);

  // The smart pop-up button while one is shown (root only).
  TLMSmartPopupButton* GetSmartPopupButton() const { return FSmartPopupButton.get(); }
  void SetSmartPopupButton(std::unique_ptr<TLMSmartPopupButton> Button);
  void FreeSmartPopupButton() { FSmartPopupButton.reset(); }
  // Puts the button at the chosen corner of its item's last draw item, inside the document
  // area; frees it when the item has no draw item.
  void SetSmartPopupCoords();
  void RepaintSmartPopup();
  void AdjustSpecialControlsCoords(TCustomLMFormattedData* LMData) override;

 private:
  std::unique_ptr<TLMSmartPopupButton> FSmartPopupButton;

 public:
  bool FPlayingAnimation = false;
  std::unique_ptr<TLMAnimatorList> FAnimatorList;
  std::unique_ptr<TLMSelectionHandles> FSelectionHandles;

 private:
  bool IsRoot();
  TCustomLumetra* FLumetra;  // not owned
  std::unique_ptr<TLMFGlobalReadData> FLMFGlobalReadData;
  std::unique_ptr<TStringList> FExtraDocuments;
  TLMTreeOwnedLists FOwnedLists;
  TLMDropSource* FDropSource = nullptr;  // the drag in progress; it holds itself
};

}  // namespace lectara
