// The viewer control: a scrolling window that owns one document data, links one style sheet,
// formats the document to its client width, paints it through an off-screen bitmap and
// offers loading, saving and the viewer's handler lists and events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "document/CLMData.h"
#include "document/LMRootData.h"
#include "layout/LMBack.h"
#include "platform/Classes.h"
#include "viewer/LMCtrlData.h"
#include "viewer/LMHandlers.h"
#include "viewer/LMPopup.h"
#include "viewer/LMScroll.h"
#include "viewer/LMThread.h"
#include "viewer/Lumetra.EventTypes.h"
#include "viewer/Lumetra.Events.h"

namespace lectara {

class TLumetraLMData;
class TLMDropSource;
class TCustomLumetra;
// Makes the drop source that drags a viewer's selection.
using TLMDropSourceFactory = TLMDropSource* (*)(TCustomLumetra* owner);
class TBasicAction;
class TLMDocParameters;
class TLMLayoutInfo;

// Events of the viewer (Sender first).
using TJumpEvent = std::function<void(TObject* Sender, int32_t id)>;
using TLMMouseMoveEvent = std::function<void(TObject* Sender, int32_t id)>;
using TLMMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                         int32_t ItemNo, int32_t X, int32_t Y)>;
using TLMDblClickEvent =
    std::function<void(TObject* Sender, const TLMRawByteString& ClickedWord, int32_t Style)>;
using TLMRightClickEvent = std::function<void(TObject* Sender, const TLMRawByteString& ClickedWord,
                                              int32_t Style, int32_t X, int32_t Y)>;
using TLMGetItemCursorEvent =
    std::function<void(TObject* Sender, TCustomLMData* LMData, int32_t ItemNo, TCursor& Cursor)>;
using TLMCheckpointVisibleEvent = std::function<void(TObject* Sender, TLMCPInfo* CheckpointData)>;
using TLMURLNeededEvent = std::function<void(TObject* Sender, int32_t id, std::wstring& URL)>;
using TLMPaintEvent = std::function<void(TObject* Sender, TCanvas* Canvas, bool Prepaint)>;
using TLMProgressEvent = std::function<void(TObject* Sender, TLMLongOperation Operation,
                                            TLMProgressStage Stage, uint8_t PercentDone)>;
using TLMItemHintEvent =
    std::function<void(TObject* Sender, TCustomLMData* LMData, int32_t ItemNo, std::wstring& Hint)>;
using TLMItemActionEvent =
    std::function<void(TObject* Sender, TLMItemAction ItemAction, TCustomLMItemInfo* Item,
                       TLMRawByteString& Text, TCustomLMData* LMData)>;
using TLMAddStyleEvent = std::function<void(TObject* Sender, TCustomLMInfo* StyleInfo)>;
// Runs on the live-spelling thread, never on the GUI thread.
using TLMSpellingCheckEvent = std::function<void(TCustomLumetra* Sender, const std::wstring& AWord,
                                                 int32_t StyleNo, bool& Misspelled)>;
// Makes the live-spelling thread a viewer starts (a test may make its own kind).
using TLMWordEnumThreadFactory = std::function<std::unique_ptr<TLMWordEnumThread>()>;
extern TLMWordEnumThreadFactory LMWordEnumThreadClass;

enum TLMAnimationMode : uint8_t { lmaniDisabled, lmaniManualStart, lmaniOnFormat };
// How SearchText looks; bit n is value n.
enum TLMSearchOption : uint8_t {
  lmsroMatchCase,
  lmsroDown,
  lmsroWholeWord,
  lmsroFromStart,
  lmsroMultiItem,
  lmsroSmartStart
};
using TLMSearchOptions = TLMSet<TLMSearchOption>;
enum TLMLiveSpellingMode : uint8_t { lmlspManualStart, lmlspOnChange };
// Vertical placement of a document shorter than the window.
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
enum TLMYesNoAuto : uint8_t { lmynaNo, lmynaYes, lmynaAuto };

enum TLMIntProperty : uint8_t {
  lmipLeftMargin,
  lmipRightMargin,
  lmipTopMargin,
  lmipBottomMargin,
  lmipMaxTextWidth,
  lmipMinTextWidth,
  lmipBackgroundStyle,
  lmipColor,
  lmipBiDiMode,
  lmipDPUnits,
  lmipDPOrientation,
  lmipDPTitlePage,
  lmipDPFacingPages,
  lmipDPMirrorMargins,
};
enum TLMStrProperty : uint8_t { lmspDPTitle, lmspDPAuthor, lmspDPComments };
enum TLMFloatProperty : uint8_t {
  lmfpDPLeftMargin,
  lmfpDPRightMargin,
  lmfpDPTopMargin,
  lmfpDPBottomMargin,
  lmfpDPHeaderY,
  lmfpDPFooterY,
};

// Time source of the triple-click detection: the message time of WM_LBUTTONDBLCLK and
// WM_LBUTTONDOWN is compared against the system's double-click time.
using TLMDoubleClickTimeFunc = std::function<UINT()>;

// A print component as the viewer sees it: the pagination whose page starts it can mark.
class ILMSoftPageBreakComponent {
 public:
  virtual ILMSoftPageBreakSource* GetSoftPageBreakSource() = 0;

 protected:
  ~ILMSoftPageBreakComponent() = default;
};

class TCustomLumetra : public TLMScroller {
  LECTARA_CLASS(TCustomLumetra)
 public:
  explicit TCustomLumetra(TComponent* owner = nullptr);
  ~TCustomLumetra() override;
  // Makes the root document data of a viewer; the derived viewers (printing, editing) give
  // their own kind, made before anything reads it.
  using TLMDocumentDataFactory = std::function<TLumetraLMData*(TCustomLumetra*)>;

  // ---- Fields ----
  std::unique_ptr<TLumetraLMData> LMData;
  TLMFlags Flags = LMDefaultFlags;
  std::unique_ptr<TLMBackground> Background;
  TLMDestroyInformer* FDestroyInformer = nullptr;
  bool ScrollTimerActive = false;
  int32_t VScrollDelta = 0;  // vertical steps per tick of the auto-scroll timer
  int32_t HScrollDelta = 0;  // pixels per tick
  LONG FDblClickTime = 0;    // message time of the last double click, 0 when none
  // The clock of the triple-click detection (a seam for tests): the time of the message
  // being handled and the time between clicks that still counts as a double click.
  std::function<LONG()> MessageTime = [] { return ::GetMessageTime(); };
  TLMDoubleClickTimeFunc DoubleClickTime = [] { return ::GetDoubleClickTime(); };
  bool FXorHiddenForScroll = false;  // the inverted line taken off for a scroll in progress

  // ---- Properties ----
  TLMStyle* GetStyle() const { return FStyle; }
  virtual void SetStyle(TLMStyle* Value);
  TLMOptions GetOptions() const { return FOptions; }
  void SetOptions(TLMOptions Value) { FOptions = Value; }
  TLMFOptions GetLMFOptions() const { return FLMFOptions; }
  void SetLMFOptions(TLMFOptions Value) { FLMFOptions = Value; }
  TLMRTFOptions GetRTFOptions() const { return FRTFOptions; }
  void SetRTFOptions(TLMRTFOptions Value) { FRTFOptions = Value; }
  TLMFWarnings GetLMFWarnings() const { return FLMFWarnings; }
  void SetLMFWarnings(TLMFWarnings Value) { FLMFWarnings = Value; }
  TLMFReaderStyleMode GetLMFTextStylesReadMode() const { return FLMFTextStylesReadMode; }
  void SetLMFTextStylesReadMode(TLMFReaderStyleMode V) { FLMFTextStylesReadMode = V; }
  TLMFReaderStyleMode GetLMFParaStylesReadMode() const { return FLMFParaStylesReadMode; }
  void SetLMFParaStylesReadMode(TLMFReaderStyleMode V) { FLMFParaStylesReadMode = V; }
  const std::wstring& GetDelimiters() const { return FDelimiters; }
  void SetDelimiters(const std::wstring& Value);
  int32_t GetLeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(int32_t V) { FLeftMargin = V; }
  int32_t GetRightMargin() const { return FRightMargin; }
  void SetRightMargin(int32_t V) { FRightMargin = V; }
  int32_t GetTopMargin() const { return FTopMargin; }
  void SetTopMargin(int32_t V) { FTopMargin = V; }
  int32_t GetBottomMargin() const { return FBottomMargin; }
  void SetBottomMargin(int32_t V) { FBottomMargin = V; }
  int32_t GetMinTextWidth() const { return FMinTextWidth; }
  void SetMinTextWidth(int32_t V) { FMinTextWidth = V; }
  int32_t GetMaxTextWidth() const { return FMaxTextWidth; }
  void SetMaxTextWidth(int32_t V) { FMaxTextWidth = V; }
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V) { FWordWrap = V; }
  int32_t GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t V) { FMaxLength = V; }
  const std::wstring& GetNoteText() const { return FNoteText; }
  void SetNoteText(const std::wstring& V) { FNoteText = V; }
  bool GetUseStyleTemplates() const { return FUseStyleTemplates; }
  void SetUseStyleTemplates(bool V) { FUseStyleTemplates = V; }
  TLMStyleTemplateInsertMode GetStyleTemplateInsertMode() const { return FStyleTemplateInsertMode; }
  void SetStyleTemplateInsertMode(TLMStyleTemplateInsertMode V) { FStyleTemplateInsertMode = V; }
  TCPEventKind GetCPEventKind() const { return FCPEventKind; }
  void SetCPEventKind(TCPEventKind V) { FCPEventKind = V; }
  TTextLayout GetVAlign() const { return FVAlign; }
  void SetVAlign(TTextLayout V) { FVAlign = V; }
  TLMAnimationMode GetAnimationMode() const { return FAnimationMode; }
  void SetAnimationMode(TLMAnimationMode Value);
  TLMLiveSpellingMode GetLiveSpellingMode() const { return FLiveSpellingMode; }
  void SetLiveSpellingMode(TLMLiveSpellingMode V) { FLiveSpellingMode = V; }
  TCursor GetLMCursor() const { return FCursor; }
  void SetLMCursor(TCursor V) { FCursor = V; }
  TStringList& GetDocProperties() { return *FDocProperties; }
  void SetDocProperties(const TStringList& Value);
  TLMBackground& GetBackgroundObject() { return *Background; }
  TBitmap* GetBackgroundBitmap() const;
  void SetBackgroundBitmap(TBitmap* Value);
  TBackgroundStyle GetBackgroundStyle() const { return Background->Style; }
  void SetBackgroundStyle(TBackgroundStyle Value);
  int32_t GetFirstJumpNo() const;
  void SetFirstJumpNo(int32_t Value);
  TLMTabNavigationType GetTabNavigation() const;
  virtual void SetTabNavigation(TLMTabNavigationType Value);
  bool GetAllowSelection() const { return FOptions.Contains(lmoAllowSelection); }
  void SetAllowSelection(bool V);
  bool GetSingleClick() const { return FOptions.Contains(lmoSingleClick); }
  void SetSingleClick(bool V);
  // The items of the document (both names count items).
  int32_t GetItemCount() const;
  int32_t GetLineCount() const { return GetItemCount(); }
  // The formatted height in pixels.
  int32_t GetDocumentHeight() const;
  TLMDocParameters* GetDocParametersIfAssigned() const { return FDocParameters.get(); }
  void SetDocParameters(const TLMDocParameters* Value);
  // Made on first use (a table cell's editor answers its owner's).
  virtual TLMRTFReaderProperties& GetRTFReadProperties();
  // The class the getter creates the settings of: the one the RTF reader installed, or the
  // settings class that reads nothing when none did.
  virtual const TLMRTFReaderPropertiesClass& GetRTFReadPropertiesClass() const;

  // ---- Virtual operations ----
  virtual bool IsTransparent() { return false; }
  virtual void ClearTemporal();
  virtual void RefreshView(bool RefreshData);
  virtual TLMDocParameters* GetDocParameters();
  // Dynamic hooks.
  virtual void AdjustPopupMenuPos(TPoint&) {}
  virtual void PrepareSmartPopupButton() {}
  virtual TCanvas* GetFormatCanvas(TCanvas* DefCanvas) { return DefCanvas; }
  virtual bool RTFReaderAssigned() const { return FRTFReadProperties != nullptr; }
  virtual bool DocParametersAssigned() const { return FDocParameters != nullptr; }
  virtual void ApplyLayoutInfo(TLMLayoutInfo* Layout);
  virtual void StyleTemplatesChange();

  // ---- Soft page breaks ----
  // Marks where the pages of a print component start; LMPrint must be one (EInvalidCast).
  void AssignSoftPageBreaks(TComponent* LMPrint);
  // Removes the marks; repaints only when there were some.
  void ClearSoftPageBreaks();

  // ---- Formatting ----
  void Format();
  void Reformat();
  void FormatAll();
  void ReformatAll();
  void FormatTail();
  // The one formatting entry: nothing while the step is 0 or at design time.
  void DoFormat(bool OnlyResized, bool ForceFormat, TCanvas* Canvas, bool OnlyTail, bool NoCaching,
                bool Reformatting, bool CallOnFormat);

  // ---- Document ----
  void Clear();
  void ClearAll();
  void Deselect();
  void SelectAll();
  TColor GetBackgroundColor() const;
  void DoOnBackBitmapChange(TObject* Sender);
  void SetVSmallStep(int32_t Value) override;
  void SetBiDiMode(TLMBiDiMode Value) override;
  int32_t GetIntProperty(TLMIntProperty Prop);
  // Value as the property takes it, within the limits of reading LMF: margins and text widths
  // held to 0 .. 2^31 / 4; False for a value outside an enumeration, which the property
  // does not take (SetIntProperty ignores it).
  static bool AcceptIntProperty(TLMIntProperty Prop, int32_t& Value);
  // A layout value from a file, kept so that every sum of margins and widths stays within
  // 32 bits: below 0 becomes 0, and each value is at most a quarter of the range.
  static int32_t ClampLayoutValue(int32_t Value);
  void SetIntProperty(TLMIntProperty Prop, int32_t Value);
  std::wstring GetStrProperty(TLMStrProperty Prop);
  void SetStrProperty(TLMStrProperty Prop, const std::wstring& Value);
  double GetFloatProperty(TLMFloatProperty Prop);
  void SetFloatProperty(TLMFloatProperty Prop, double Value);
  void ConvertDocToDifferentUnits(TLMStyleUnits NewUnits);
  void ConvertDocToTwips() { ConvertDocToDifferentUnits(lmstuTwips); }
  void ConvertDocToPixels() { ConvertDocToDifferentUnits(lmstuPixels); }
  int32_t GetOffsBeforeItem(int32_t ItemNo) const;
  int32_t GetOffsAfterItem(int32_t ItemNo) const;
  void DeleteItems(int32_t FirstItemNo, int32_t Count);
  // Deletes the whole paragraphs holding the items, laying out only those around them.
  void DeleteParas(int32_t FirstItemNo, int32_t LastItemNo);
  // The root document's focused document and item (nullptr and -1 when none).
  void GetFocusedItem(TCustomLMFormattedData*& ALMData, int32_t& AItemNo) const;
  void Invalidate() override;
  void Update() override;
  void Loaded() override;

  // ---- Handler lists (held by the root control) ----
  void RegisterStyleTemplatesChangeHandler(TComponent* Component, TNotifyEvent Event) override;
  void UnregisterStyleTemplatesChangeHandler(TComponent* Component) override;
  void RegisterHScrollHandler(TComponent* Component, TNotifyEvent Event);
  void UnregisterHScrollHandler(TComponent* Component);
  void RegisterVScrollHandler(TComponent* Component, TNotifyEvent Event);
  void UnregisterVScrollHandler(TComponent* Component);
  void RegisterSaveHandler(TComponent* Component, TNotifyEvent Event);
  void UnRegisterSaveHandler(TComponent* Component);
  void RegisterClearHandler(TComponent* Component, TNotifyEvent Event);
  void UnRegisterClearHandler(TComponent* Component);
  void RegisterResizeHandler(TComponent* Component, TNotifyEvent Event);
  void UnregisterResizeHandler(TComponent* Component);
  void DoBeforeSaving();
  void DoOnClear();
  // The control of the root document of this viewer's data (the viewer itself unless it
  // edits a table cell in place); nullptr without data.
  TCustomLumetra* GetRootControl() const;

  // ---- Loading and saving (none of them formats, invalidates or scrolls) ----
  bool LoadLMF(const std::wstring& FileName);
  bool LoadLMFFromStream(TStream& Stream);
  bool InsertLMFFromStream(TStream& Stream, int32_t Index);
  bool AppendLMFFromStream(TStream& Stream, int32_t ParaNo);
  bool SaveLMF(const std::wstring& FileName, bool SelectionOnly);
  bool SaveLMFToStream(TStream& Stream, bool SelectionOnly);
  bool LoadRTF(const std::wstring& FileName);
  bool LoadRTFFromStream(TStream& Stream);
  bool SaveRTF(const std::wstring& FileName, bool SelectionOnly);
  bool SaveRTFToStream(TStream& Stream, bool SelectionOnly);
  bool SaveHTML(const std::wstring& FileName, const std::wstring& Title,
                const std::wstring& ImagesPrefix, TLMSaveOptions Options);
  bool SaveHTMLToStream(TStream& Stream, const std::wstring& Path, const std::wstring& Title,
                        const std::wstring& ImagesPrefix, TLMSaveOptions Options);
  // The document, or its selection, as a DocX package (Lumetra.DocX.cpp); False on any
  // failure, and SaveDocX then leaves no file behind. False until the writers start.
  virtual bool SaveDocXToStream(TStream& Stream, bool SelectionOnly);
  bool SaveDocX(const std::wstring& FileName, bool SelectionOnly);
  bool LoadText(const std::wstring& FileName, int32_t StyleNo, int32_t ParaNo,
                bool AsSingleParagraph, TLMCodePage CodePage);
  bool LoadTextFromStream(TStream& Stream, int32_t StyleNo, int32_t ParaNo, bool AsSingleParagraph,
                          TLMCodePage CodePage);
  bool LoadTextW(const std::wstring& FileName, int32_t StyleNo, int32_t ParaNo,
                 bool DefAsSingleParagraph);
  bool LoadTextFromStreamW(TStream& Stream, int32_t StyleNo, int32_t ParaNo,
                           bool DefAsSingleParagraph);
  bool SaveText(const std::wstring& FileName, int32_t LineWidth, TLMCodePage CodePage);
  bool SaveTextW(const std::wstring& FileName, int32_t LineWidth);
  bool SaveTextToStream(const std::wstring& Path, TStream& Stream, int32_t LineWidth,
                        bool SelectionOnly, bool TextOnly, TLMCodePage CodePage);
  bool SaveTextToStreamW(const std::wstring& Path, TStream& Stream, int32_t LineWidth,
                         bool SelectionOnly, bool TextOnly);
  // Runs an LMF load with the viewer's colour and a layout to fill, then applies both.
  bool LoadLMFWithLayout(const std::function<bool(TColor&, TLMLayoutInfo&)>& Load);
  // The RTF header/footer pass: asked for by the options, with reader properties holding
  // header or footer documents, for the whole document.
  bool UsesHeaderFooterPass(bool SelectionOnly) const;
  // Stream nullptr: a file FileName created anew. False on any failure; the style sheet keeps
  // its style counts.
  bool SaveRTFWithHeaderFooter(TStream* Stream, const std::wstring& FileName);
  // LMF, RTF (by "{\rtf"), or the bytes as text.
  bool LoadFromStream(TStream& Stream, TLMYesNoAuto IsTextUnicode);
  // A layout holding the margins, text widths and BiDi mode; the caller frees it.
  std::unique_ptr<TLMLayoutInfo> CreateLayoutInfo() const;

  // ---- Timers, input ----
  void ActivateScrollTimer(bool Slow);
  void DeactivateScrollTimer();
  void SimulateMouseMove();
  void StartAnimation();
  void StopAnimation();
  void ResetAnimation();
  void FreeAnimators();
  static bool IsCopyShortcut(TShiftState Shift, uint16_t Key);
  static bool IsCutShortcut(TShiftState Shift, uint16_t Key);
  static bool IsPasteShortcut(TShiftState Shift, uint16_t Key);
  // Copies the selection in the formats the options choose; True when the options choose a
  // format (or a copy handler is set), except for a selection of which nothing reached the
  // clipboard.
  bool CopyDef();
  // Every format / one format each, with the viewer's colour and background.
  void Copy();
  void CopyLMF();
  void CopyRTF();
  void CopyTextA();
  void CopyTextW();
  void CopyText() { CopyTextW(); }
  void CopyImage();
  bool SelectionExists();
  // The standard copy and select-all actions run here and are enabled from the selection and
  // the document; True when the action was the viewer's.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);
  // The selection as UTF-16 plain text.
  TLMUnicodeString GetSelTextW();
  // Finds the text from the selection (or the start), selects the match and shows it.
  bool SearchText(const std::wstring& s, TLMSearchOptions SrchOptions);
  bool SearchTextW(const TLMUnicodeString& s, TLMSearchOptions SrchOptions);
  bool SearchTextA(const TLMAnsiString& s, TLMSearchOptions SrchOptions);
  // The document data and item number of the hyperlink with that jump id, sub-documents
  // searched; nullptr and -1 when there is none (Lumetra.Jumps.cpp).
  void GetJumpPointLocation(int32_t id, TCustomLMFormattedData*& ALMData, int32_t& AItemNo);

  // ---- Posted events ----
  // Posts the record to this viewer's window; the window keeps it until it arrives (or the
  // window is destroyed). Records of other origins are ignored on arrival.
  void PostEvent(std::unique_ptr<TLMMessageData> Record);
  // Posts the request to drag the selection (WM_USER+16) to the outermost viewer.
  void BeginOleDrag();
  // What the viewer's drags are made by (LMDragDrop.Source.cpp).
  virtual TLMDropSourceFactory GetLMDropSourceClass();
  // Takes over the application's event handlers of Source.
  virtual void AssignEvents(TCustomLumetra* Source);
  // The first naming while designed reads the style, tag and LMF defaults kept under
  // HKEY_CURRENT_USER "Software\TLumetra" (Lumetra.Name.cpp); later ones read nothing.
  void SetName(const std::wstring& Value) override;
  // The data's triple-click handling.
  void TripleClick();
  // The number of posted records not yet handled (for the window's bookkeeping).
  size_t GetPendingEventCount() const { return FPostedEvents.size(); }
  // The mouse of a cell selection that a table cell's editor started inside this control: the
  // editor keeps the capture and hands the moves and the release on, in this control's client
  // pixels, so that the table extends its cells and this control scrolls.
  void HandOnMouseMove(TShiftState Shift, int X, int Y) { MouseMove(Shift, X, Y); }
  void HandOnMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    MouseUp(Button, Shift, X, Y);
  }

  // ---- Events ----
  TJumpEvent OnJump;
  TLMGetItemCursorEvent OnGetItemCursor;
  TLMMouseMoveEvent OnLMMouseMove;
  TLMDblClickEvent OnLMDblClick;
  TLMRightClickEvent OnLMRightClick;
  TLMMouseEvent OnLMMouseUp;
  TLMMouseEvent OnLMMouseDown;
  TLMItemActionEvent OnItemAction;
  TLMCheckpointVisibleEvent OnCheckpointVisible;
  TLMURLNeededEvent OnURLNeeded;
  TLMAddStyleEvent OnAddStyle;
  TNotifyEvent OnCopy;
  TLMPaintEvent OnPaint;
  TLMItemHintEvent OnItemHint;
  TLMProgressEvent OnProgress;
  TNotifyEvent OnStyleTemplatesChange;
  TNotifyEvent OnSelect;

  // ---- Saving extensions, smart pop-up button and touch ----
  // (Lumetra.SaveHTML.cpp, Lumetra.SmartPopup.cpp, Lumetra.Gestures.cpp)
  // HTML with CSS: CurrentFileColor is left as the writer set it.
  bool SaveHTMLEx(const std::wstring& FileName, const std::wstring& Title,
                  const std::wstring& ImagesPrefix, const std::wstring& ExtraStyles,
                  const std::wstring& ExternalCSS, const std::wstring& CPPrefix,
                  TLMSaveOptions Options);
  bool SaveHTMLToStreamEx(TStream& Stream, const std::wstring& Path, const std::wstring& Title,
                          const std::wstring& ImagesPrefix, const std::wstring& ExtraStyles,
                          const std::wstring& ExternalCSS, const std::wstring& CPPrefix,
                          TLMSaveOptions Options);
  // Writes gr as the next picture file of the HTML or DocX save in progress (the state the
  // last save left) and answers its name; imgSaveNo advances.
  virtual std::wstring SavePicture(TLMSaveFormat DocumentSaveFormat, const std::wstring& Path,
                                   TGraphic& gr);
  // State of an HTML or DocX save in progress.
  std::wstring imgSavePrefix;
  TLMSaveOptions SaveOptions;
  TColor CurrentFileColor = clNone;
  int32_t imgSaveNo = 0;
  // Set by an OnImportPicture handler when the location it was given is invalid.
  bool CurPictureInvalid = false;

  // Made on first use, owned; the viewer is their Lumetra.
  TLMSmartPopupProperties& GetSmartPopupProperties();
  // nullptr frees them; another object is copied in.
  void SetSmartPopupProperties(const TLMSmartPopupProperties* Value);
  bool SmartPopupPropertiesAssigned() const { return FSmartPopupProperties != nullptr; }
  bool GetSmartPopupVisible() const;
  void SetSmartPopupVisible(bool Value);
  // The root data gets a button (when it has none), placed by PrepareSmartPopupButton and
  // brought to the front.
  void ShowSmartPopupButton();
  void DestroySmartPopupButton();
  // Clicks the root's button when Key with Shift is the shortcut of the root control's
  // settings; True when it did.
  bool ClickSmartPopupByShortCut(uint16_t Key, TShiftState Shift);

  // Touch: a pan may drag a selection handle; other gestures scroll. A cell editor passes
  // the gesture to the viewer around it.
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;
  // Child controls are placed by the document's layout and the scroller alone.
  void AlignControls(TControl* AControl, TRect& Rect) override;

  // (Lumetra.Forwarders.cpp)
  // Appends Source's document (items and styles as its data's AppendFrom does).
  void AppendFrom(TCustomLumetra* Source);
  void DeleteSection(const std::wstring& CpName);
  int32_t GetFirstItemVisible();
  int32_t GetLastItemVisible();
  // Focuses the next (or previous) control of the viewer's own children in tab order.
  void SelectNext_(bool GoForward);
  // Recomputes the display strings of the numbered sequences with the style sheet.
  void RefreshSequences();
  // Recomputes the display strings of the list markers with the style sheet (after a change
  // to a list style); counters stay.
  void RefreshListMarkers();
  // Touch selection handles of the root data, shown even for an empty selection.
  bool GetSelectionHandlesVisible() const;
  void SetSelectionHandlesVisible(bool Value);
  // What is painted at design time: "name:class version (address)".
  virtual void GetDesignTimeCaption(std::wstring& Text);
  // Invalidates the viewer and each in-place editor down the chain.
  void InvalidateWithInplaceEditors();

  // ---- Live spelling (Lumetra.Spelling.cpp) ----
  TLMSpellingCheckEvent OnSpellingCheck;
  // Starts checking the whole document again (root viewers with a style sheet and an
  // OnSpellingCheck handler only).
  void StartLiveSpelling();
  // Ends the thread and removes every mark.
  void ClearLiveSpellingResults();
  TLMWordEnumThread* GetWordEnumThread() const { return FWordEnumThread.get(); }
  // The thread of the viewer that shows the absolute root document.
  virtual TLMWordEnumThread* GetRootWordEnumThread();
  void LaterSetBackLiveSpellingTo(TCustomLMData* LMData, int32_t ItemNo, int32_t Offs);
  void RemoveLMDataFromLiveSpelling(TCustomLMData* LMData);
  // After ch was typed at Index (1-based) of item ItemNo of LMData.
  void AdjustLiveSpellingOnKeyPress(TCustomLMData* LMData, int32_t ItemNo, int32_t Index,
                                    wchar_t ch);
  void AdjustLiveSpellingOnDelete(TCustomLMData* LMData, int32_t ItemNo, int32_t Index,
                                  int32_t Count);
  void RestartLiveSpelling();
  // The caret leaves its item: the item whose word was modified (the caret's, or one left
  // through another document's editor) is checked again.
  void LiveSpellingCheckCurrentItem();
  // Removes every mark of AWord (the user accepted it).
  void LiveSpellingValidateWord(const std::wstring& AWord);

  // ---- Building the document (Lumetra.Build.cpp) ----
  // Each appends at the end and neither formats nor repaints: the caller formats afterwards.
  // StyleNo: a text style, negative or 2147483647 for the paragraph's default one; ParaNo:
  // -1 continues the paragraph, 0 and above start one in that paragraph style. The forms
  // with NL add one item a line (a line end starts a paragraph in OtherParaNo). Pictures,
  // controls and items handed over belong to the document.
  void Add(const std::wstring& s, int32_t StyleNo);
  void AddTag(const std::wstring& s, int32_t StyleNo, const TLMTag& Tag);
  void AddR(const TLMRawByteString& s, int32_t StyleNo);
  void AddRTag(const TLMRawByteString& s, int32_t StyleNo, const TLMTag& Tag);
  void AddNL(const std::wstring& s, int32_t StyleNo, int32_t ParaNo);
  void AddNLTag(const std::wstring& s, int32_t StyleNo, int32_t ParaNo, const TLMTag& Tag);
  void AddNLWTag(const TLMUnicodeString& s, int32_t StyleNo, int32_t ParaNo, const TLMTag& Tag);
  void AddNLR(const TLMRawByteString& s, int32_t StyleNo, int32_t ParaNo);
  void AddNLRTag(const TLMRawByteString& s, int32_t StyleNo, int32_t ParaNo, const TLMTag& Tag);
  void AddNLATag(const TLMAnsiString& s, int32_t StyleNo, int32_t ParaNo, const TLMTag& Tag);
  void AddFmt(const std::wstring& FormatStr, std::initializer_list<TVarRec> Args, int32_t StyleNo,
              int32_t ParaNo);
  // In paragraph style 1 / a new paragraph in style 0.
  void AddCenterLine(const std::wstring& s, int32_t StyleNo);
  void AddFromNewLine(const std::wstring& s, int32_t StyleNo);
  void AddText(const std::wstring& s, int32_t StyleNo);
  void AddTextFromNewLine(const std::wstring& s, int32_t StyleNo);
  void AddTextNL(const std::wstring& s, int32_t StyleNo, int32_t FirstParaNo, int32_t OtherParaNo);
  void AddTextNLR(const TLMRawByteString& s, int32_t StyleNo, int32_t FirstParaNo,
                  int32_t OtherParaNo);
  void AddTextNLA(const TLMAnsiString& s, int32_t StyleNo, int32_t FirstParaNo,
                  int32_t OtherParaNo);
  // All lines in one paragraph.
  void AddTextBlockNLA(const TLMAnsiString& s, int32_t StyleNo, int32_t ParaNo);
  // Into a text style that is not UTF-16 the text goes as 8-bit text in its code page.
  void AddTextNLW(const TLMUnicodeString& s, int32_t StyleNo, int32_t FirstParaNo,
                  int32_t OtherParaNo, bool DefAsSingleParagraph);
  void AddItem(const std::wstring& Text, TCustomLMItemInfo* Item);
  void AddItemR(const TLMRawByteString& Text, TCustomLMItemInfo* Item, bool AdjustPara);
  void AddTab(int32_t TextStyleNo, int32_t ParaNo);
  void AddBreak();
  void AddBreakTag(const TLMTag& Tag);
  void AddBreakEx(TLMStyleLength Width, TLMBreakStyle Style, TColor Color);
  void AddBreakExTag(TLMStyleLength Width, TLMBreakStyle Style, TColor Color, const TLMTag& Tag);
  // The checkpoint waits for the next added item; the answer is its number.
  int32_t AddCheckpoint();
  int32_t AddCheckpointTag(const TLMTag& Tag);
  int32_t AddNamedCheckpoint(const std::wstring& CpName);
  int32_t AddNamedCheckpointEx(const std::wstring& CpName, bool RaiseEvent);
  int32_t AddNamedCheckpointExTag(const std::wstring& CpName, bool RaiseEvent, const TLMTag& Tag);
  // The same image for the normal and the hot state.
  void AddHotspot(int32_t ImageIndex, TCustomImageList* ImageList, bool fromnewline);
  void AddHotspotEx(const TLMAnsiString& Name, int32_t ImageIndex, int32_t HotImageIndex,
                    TCustomImageList* ImageList, int32_t ParaNo);
  void AddHotspotExTag(const TLMAnsiString& Name, int32_t ImageIndex, int32_t HotImageIndex,
                       TCustomImageList* ImageList, int32_t ParaNo, const TLMTag& Tag);
  void AddBullet(int32_t ImageIndex, TCustomImageList* ImageList, bool fromnewline);
  void AddBulletEx(const TLMAnsiString& Name, int32_t ImageIndex, TCustomImageList* ImageList,
                   int32_t ParaNo);
  void AddBulletExTag(const TLMAnsiString& Name, int32_t ImageIndex, TCustomImageList* ImageList,
                      int32_t ParaNo, const TLMTag& Tag);
  // In paragraph style 1, on the baseline.
  void AddPicture(TGraphic* gr);
  void AddPictureEx(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo, TLMVAlign VAlign);
  void AddPictureExTag(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo, TLMVAlign VAlign,
                       const TLMTag& Tag);
  void AddHotPicture(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo, TLMVAlign VAlign);
  void AddHotPictureTag(const TLMAnsiString& Name, TGraphic* gr, int32_t ParaNo, TLMVAlign VAlign,
                        const TLMTag& Tag);
  // In paragraph style 1 when centred, else 0.
  void AddControl(TControl* ctrl, bool center);
  void AddControlEx(const TLMAnsiString& Name, TControl* ctrl, int32_t ParaNo, TLMVAlign VAlign);
  void AddControlExTag(const TLMAnsiString& Name, TControl* ctrl, int32_t ParaNo, TLMVAlign VAlign,
                       const TLMTag& Tag);
  void SetAddParagraphMode(bool AllowNewPara);

  // ---- Items, checkpoints, coordinates and words (Lumetra.Items.cpp) ----
  // ItemNo is 0-based. An item of another kind than the operation's raises "Can't get or set
  // this kind of information for this item".
  int32_t GetItemStyle(int32_t ItemNo);
  void GetBreakInfo(int32_t ItemNo, TLMStyleLength& AWidth, TLMBreakStyle& AStyle, TColor& AColor,
                    TLMTag& ATag);
  void SetBreakInfo(int32_t ItemNo, TLMStyleLength AWidth, TLMBreakStyle AStyle, TColor AColor,
                    const TLMTag& ATag);
  void GetBulletInfo(int32_t ItemNo, TLMAnsiString& AName, int32_t& AImageIndex,
                     TCustomImageList*& AImageList, TLMTag& ATag);
  void SetBulletInfo(int32_t ItemNo, const TLMAnsiString& AName, int32_t AImageIndex,
                     TCustomImageList* AImageList, const TLMTag& ATag);
  void GetHotspotInfo(int32_t ItemNo, TLMAnsiString& AName, int32_t& AImageIndex,
                      int32_t& AHotImageIndex, TCustomImageList*& AImageList, TLMTag& ATag);
  void SetHotspotInfo(int32_t ItemNo, const TLMAnsiString& AName, int32_t AImageIndex,
                      int32_t AHotImageIndex, TCustomImageList* AImageList, const TLMTag& ATag);
  void GetPictureInfo(int32_t ItemNo, TLMAnsiString& AName, TGraphic*& Agr, TLMVAlign& AVAlign,
                      TLMTag& ATag);
  // True when the picture's size or the alignment changed (the caller reformats).
  bool SetPictureInfo(int32_t ItemNo, const TLMAnsiString& AName, TGraphic* Agr, TLMVAlign AVAlign,
                      const TLMTag& ATag);
  void GetControlInfo(int32_t ItemNo, TLMAnsiString& AName, TControl*& Actrl, TLMVAlign& AVAlign,
                      TLMTag& ATag);
  // True when the alignment changed.
  bool SetControlInfo(int32_t ItemNo, const TLMAnsiString& AName, TLMVAlign AVAlign,
                      const TLMTag& ATag);
  void GetTextInfo(int32_t ItemNo, std::wstring& AText, TLMTag& ATag);
  TLMTag GetItemTag(int32_t ItemNo);
  void SetItemTag(int32_t ItemNo, const TLMTag& ATag);
  TLMVAlign GetItemVAlign(int32_t ItemNo);
  void SetItemVAlign(int32_t ItemNo, TLMVAlign VAlign);
  // The bytes stored in the item, unconverted (also when they do not fit its encoding).
  TLMRawByteString GetItemTextR(int32_t ItemNo);
  void SetItemTextR(int32_t ItemNo, const TLMRawByteString& s);
  std::wstring GetItemText(int32_t ItemNo);
  TLMUnicodeString GetItemTextW(int32_t ItemNo);
  void SetItemText(int32_t ItemNo, const std::wstring& s);
  void SetItemTextW(int32_t ItemNo, const TLMUnicodeString& s);
  TLMAnsiString GetItemTextA(int32_t ItemNo);
  void SetItemTextA(int32_t ItemNo, const TLMAnsiString& s);
  bool IsFromNewLine(int32_t ItemNo);
  bool IsParaStart(int32_t ItemNo);
  int32_t GetItemPara(int32_t ItemNo);
  bool GetPageBreaksBeforeItems(int32_t Index);
  // Repaints only while page breaks are shown.
  void SetPageBreaksBeforeItems(int32_t Index, bool Value);
  bool GetClearLeft(int32_t Index);
  bool GetClearRight(int32_t Index);
  void SetClearLeft(int32_t Index, bool Value);
  void SetClearRight(int32_t Index, bool Value);
  int32_t FindControlItemNo(TControl* actrl);
  bool SelectControl(TControl* actrl);
  void SetCheckpointInfo(int32_t ItemNo, const TLMTag& ATag, const std::wstring& AName,
                         bool ARaiseEvent);
  bool RemoveCheckpoint(int32_t ItemNo);
  TCheckpointData GetFirstCheckpoint();
  TCheckpointData GetLastCheckpoint();
  TCheckpointData GetNextCheckpoint(TCheckpointData CheckpointData);
  TCheckpointData GetPrevCheckpoint(TCheckpointData CheckpointData);
  void GetCheckpointInfo(TCheckpointData CheckpointData, TLMTag& Tag, std::wstring& Name,
                         bool& RaiseEvent);
  TCheckpointData FindCheckpointByName(const std::wstring& Name);
  TCheckpointData FindCheckpointByTag(const TLMTag& Tag);
  int32_t GetCheckpointNo(TCheckpointData CheckpointData);
  TCheckpointData GetCheckpointByNo(int32_t No);
  int32_t GetCheckpointItemNo(TCheckpointData CheckpointData);
  TCheckpointData GetItemCheckpoint(int32_t ItemNo);
  void GetCheckpointXY(TCheckpointData CheckpointData, int32_t& X, int32_t& Y);
  int32_t GetCheckpointYEx(TCheckpointData CheckpointData);
  int32_t GetCheckpointY(int32_t no);
  int32_t GetJumpPointY(int32_t id);
  int32_t GetJumpPointItemNo(int32_t id);
  bool GetItemCoords(int32_t ItemNo, int32_t& Left, int32_t& Top);
  bool GetItemClientCoords(int32_t ItemNo, int32_t& Left, int32_t& Top);
  // Asks the given document, not the viewer's.
  bool GetItemCoordsEx(TCustomLMFormattedData* ALMData, int32_t ItemNo, int32_t Part,
                       bool AllowFloating, TRect& R);
  void GetSelectionBounds(int32_t& StartItemNo, int32_t& StartItemOffs, int32_t& EndItemNo,
                          int32_t& EndItemOffs, bool Normalize);
  void SetSelectionBounds(int32_t StartItemNo, int32_t StartItemOffs, int32_t EndItemNo,
                          int32_t EndItemOffs);
  TRect GetSelectionRect();
  // The document and item under the client point and the word there; nullptr and -1 when
  // nothing was hit.
  void GetWordAtR(int32_t X, int32_t Y, TCustomLMFormattedData*& ALMData, int32_t& AItemNo,
                  TLMRawByteString& AWord);
  void GetWordAt(int32_t X, int32_t Y, TCustomLMFormattedData*& ALMData, int32_t& AItemNo,
                 std::wstring& AWord);
  TLMAnsiString GetWordAtA(int32_t X, int32_t Y);
  TLMUnicodeString GetWordAtW(int32_t X, int32_t Y);
  std::wstring GetWordAt(int32_t X, int32_t Y);

  // ---- Services of the root document (Lumetra.Items.cpp) ----
  // An index out of range raises the list's index error.
  TCustomLMItemInfo* GetItem(int32_t ItemNo);
  int32_t GetItemNo(TCustomLMItemInfo* Item);
  bool GetItemExtraIntProperty(int32_t ItemNo, TLMExtraItemProperty Prop, int32_t& Value);
  bool SetItemExtraIntProperty(int32_t ItemNo, TLMExtraItemProperty Prop, int32_t Value);
  bool GetItemExtraStrProperty(int32_t ItemNo, TLMExtraItemStrProperty Prop, std::wstring& Value);
  bool SetItemExtraStrProperty(int32_t ItemNo, TLMExtraItemStrProperty Prop,
                               const std::wstring& Value);
  bool GetItemExtraIntPropertyEx(int32_t ItemNo, int32_t Prop, int32_t& Value);
  bool SetItemExtraIntPropertyEx(int32_t ItemNo, int32_t Prop, int32_t Value);
  bool GetItemExtraStrPropertyEx(int32_t ItemNo, int32_t Prop, std::wstring& Value);
  bool SetItemExtraStrPropertyEx(int32_t ItemNo, int32_t Prop, const std::wstring& Value);
  void DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles);
  void MarkStylesInUse(TLMDeleteUnusedStylesData* Data);
  void DeleteMarkedStyles(TLMDeleteUnusedStylesData* Data);
  int32_t SetListMarkerInfo(int32_t AItemNo, int32_t AListNo, int32_t AListLevel,
                            int32_t AStartFrom, int32_t AParaNo, bool AUseStartFrom);
  void RemoveListMarker(int32_t ItemNo);
  int32_t GetListMarkerInfo(int32_t AItemNo, int32_t& AListNo, int32_t& AListLevel,
                            int32_t& AStartFrom, bool& AUseStartFrom);
  int32_t GetLineNo(int32_t ItemNo, int32_t ItemOffs);
  // The hit test of the client point, sub-documents entered; True when an item was hit.
  bool GetItemAt(int32_t X, int32_t Y, TCustomLMFormattedData*& ALMData, int32_t& ItemNo,
                 int32_t& OffsetInItem, bool Strict);
  // Client point to document point and back.
  TPoint ClientToDocument(const TPoint& P);
  TPoint DocumentToClient(const TPoint& P);
  // nullptr frees the settings (the getter makes new ones); another object is copied in.
  void SetRTFReadProperties(const TLMRTFReaderProperties* Value);
  void UpdatePaletteInfo() override;
  // Whether Delimiters differs from its default (and so is stored).
  bool IsDelimitersStored() const;

  TLMSaveRTFExtraEvent OnSaveRTFExtra;
  TLMSaveDocXExtraEvent OnSaveDocXExtra;
  TLMSaveHTMLExtraEvent OnSaveHTMLExtra;
  TLMSaveParaToHTMLEvent OnSaveParaToHTML;
  TLMReadHyperlinkEvent OnReadHyperlink;
  TLMWriteHyperlinkEvent OnWriteHyperlink;
  TLMSaveItemToFileEvent OnSaveItemToFile;
  TLMImportPictureEvent OnImportPicture;
  TLMControlActionEvent OnControlAction;
  TLMSaveImage2Event OnSaveImage2;
  TLMSaveComponentToFileEvent OnSaveComponentToFile;
  TLMHTMLSaveImageEvent OnHTMLSaveImage;
  TLMLMFPictureNeededEvent OnLMFPictureNeeded;
  TLMLMFControlNeededEvent OnLMFControlNeeded;
  TLMLMFImageListNeededEvent OnLMFImageListNeeded;
  TLMSmartPopupClickEvent OnSmartPopupClick;
  TLMGetMGAInterfaceEvent OnGetMagnaraInterface;

 private:
  std::unique_ptr<TLMSmartPopupProperties> FSmartPopupProperties;

 protected:
  friend class TLMDestroyInformer;
  void WMPostedEvent(TMessage& message);
  void WMStartDrag(TMessage& message);
  // Edit-control messages in linear character positions.
  void EMGetSel(TMessage& message);
  void EMSetSel(TMessage& message);
  void EMGetTextRange(TMessage& message);
  void FreePostedEvents();
  std::unordered_set<TLMMessageData*> FPostedEvents;  // owned until handled
  int32_t FDragRequests = 0;  // drag requests posted to this window and not yet arrived
  TCustomLumetra(TComponent* owner, const TLMDocumentDataFactory& MakeData);
  virtual TLumetraLMData* CreateDocumentData();
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;
  void Dispatch(TMessage& message) override;
  void Resize() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;
  void GetTabOrderList(std::vector<TWinControl*>& list) override;
  void DoVScrolled() override;
  void DoHScrolled() override;
  void ExecuteScrolledHandlers(bool Vertical) override;
  // A drag's inverted line is taken off before the content moves and drawn again after it:
  // moved with the pixels it would be erased where it no longer is.
  void BeforeScroll() override;
  void AfterScroll() override;
  // Escape or a lost mouse ends a drag undropped, and its auto-scroll with it; False when no
  // drag was going on.
  bool CancelDrag();
  void ResetScrollPositions() override;
  void UpdateViewAfterCreateWnd() override;
  // What a change of the style sheet repaints (the sheet's own layout waits for a format).
  void InvalidateForNewStyle();
  // The message painted instead of the document (no style sheet).
  void PaintMessage(const std::wstring& Text);
  // Steps of the auto-scroll and the animation timers.
  void ScrollTimerTick();
  void AnimationTimerTick();

  TLMStyle* FStyle = nullptr;
  std::wstring FNoteText = L"?";
  bool FUseStyleTemplates = false;
  TLMStyleTemplateInsertMode FStyleTemplateInsertMode = lmstimUseTargetFormatting;
  TCursor FCursor = crDefault;
  TLMOptions FOptions = LMDefaultOptions;
  TLMRTFOptions FRTFOptions = LMDefaultRTFOptions;
  std::wstring FDelimiters;
  int32_t FMaxLength = 0;
  TCPEventKind FCPEventKind = cpeNone;
  int32_t FMaxTextWidth = 0, FMinTextWidth = 0;
  int32_t FLeftMargin = 5, FRightMargin = 5, FTopMargin = 5, FBottomMargin = 5;
  TLMFOptions FLMFOptions = LMDefaultLMFOptions;
  TLMFWarnings FLMFWarnings;
  bool FWordWrap = true;
  std::unique_ptr<TLMRTFReaderProperties> FRTFReadProperties;
  std::unique_ptr<TLMDocParameters> FDocParameters;
  TLMFReaderStyleMode FLMFTextStylesReadMode = lmf_sInsertMerge;
  TLMFReaderStyleMode FLMFParaStylesReadMode = lmf_sInsertMerge;
  std::unique_ptr<TStringList> FDocProperties;
  TLMLiveSpellingMode FLiveSpellingMode = lmlspManualStart;
  TLMAnimationMode FAnimationMode = lmaniManualStart;
  std::unique_ptr<TLMWordEnumThread> FWordEnumThread;
  TTextLayout FVAlign = tlTop;
  std::shared_ptr<TLMEventHandlerList> FStyleTemplatesChangeHandlers, FHScrollHandlers,
      FVScrollHandlers, FSaveHandlers, FClearHandlers, FResizeHandlers;

 private:
  void WMSetFocus(TMessage& message);
  void WMContextMenu(TMessage& message);
  void WMGetDlgCode(TMessage& message);
  // Runs List (kept alive for the walk) with Sender.
  static void ExecuteList(const std::shared_ptr<TLMEventHandlerList>& List, TObject* Sender);
};

// The viewer class that applications and the plug-in create.
class TLumetra : public TCustomLumetra {
  LECTARA_CLASS(TLumetra)
 public:
  explicit TLumetra(TComponent* owner = nullptr) : TCustomLumetra(owner) {}
  ~TLumetra() override { Destroying(); }
};

}  // namespace lectara
