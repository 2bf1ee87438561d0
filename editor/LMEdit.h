// The editing control: a viewer whose document data is an editing document data, with a
// caret, the edit-control messages, the keyboard, the undo interface and the change gate.
// Its operations live in units by concern: LMEdit.cpp (construction, properties, current
// styles, the change gate), LMEdit.Messages.cpp, LMEdit.Keys.cpp, LMEdit.Undo.cpp and
// LMEdit.Paste.cpp (cut and the clipboard's formats).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/LMUndo.h"
#include "platform/Caret.h"
#include "platform/Imm.h"
#include "viewer/Lumetra.h"

struct IDropTarget;

namespace lectara {

class TLMEditLMData;
class TCustomLMItemInfo;
class TCustomImageList;
class TControl;
class TGraphic;
class TLMEventHandlerList;
class TBasicAction;
class TLMStyleTemplateCollection;

// Editor behaviour flags; bit n is value n.
enum TLMEditorOption : uint8_t {
  lmoClearTagOnStyleApp,
  lmoCtrlJumps,
  lmoDoNotWantReturns,
  lmoDoNotWantShiftReturns,
  lmoWantTabs,
  lmoAutoSwitchLang,
  lmoHideReadOnlyCaret,
  lmoNoImageResize,
  lmoNoCaretHighlightJumps,
  lmoNoReadOnlyJumps
};
using TLMEditorOptions = TLMSet<TLMEditorOption>;
inline constexpr TLMEditorOptions LMDefaultEditorOptions = TLMEditorOptions::FromBits(18);

// Formats accepted from drops and the clipboard; bit n is value n.
enum TLMDragDropFormat : uint8_t {
  lmddLMF,
  lmddRTF,
  lmddText,
  lmddUnicodeText,
  lmddBitmap,
  lmddMetafile,
  lmddURL,
  lmddFiles,
  lmddHTML
};
using TLMDragDropFormats = TLMSet<TLMDragDropFormat>;
inline constexpr TLMDragDropFormats LMDefaultDragDropFormats = TLMDragDropFormats::FromBits(191);

// Drop effects as the editor's OLE events see them, and what a file drop does.
enum TLMOleDropEffect : uint8_t { lmdeNone, lmdeCopy, lmdeMove, lmdeLink };
using TLMOleDropEffects = TLMSet<TLMOleDropEffect>;
enum TLMDropFileAction : uint8_t { lmdfNone, lmdfInsert, lmdfLink };
// The platform's DROPEFFECT value of an effect, and back (an unknown value is none); the set
// of a DROPEFFECT mask's copy, move and link bits.
int32_t OleEffectToDropEffect(TLMOleDropEffect Effect);
TLMOleDropEffect DropEffectToOleEffect(int32_t Effect);
TLMOleDropEffects DropEffectsToSet(int32_t Effects);

// How the editor's SearchText looks (always from the selection); bit n is value n.
enum TLMESearchOption : uint8_t {
  lmseoMatchCase,
  lmseoDown,
  lmseoWholeWord,
  lmseoMultiItem,
  lmseoSmartStart
};
using TLMESearchOptions = TLMSet<TLMESearchOption>;

// Where the caret tried to leave the document.
enum TLMGetOutDirection : uint8_t { lmdLeft, lmdUp, lmdRight, lmdDown, lmdTop, lmdBottom };

// The application's rule for ApplyStyleConversion and ApplyParaStyleConversion: NewStyleNo
// (starting as StyleNo) replaces StyleNo; AppliedToText is False for the current text style.
using TLMStyleConversionEvent = std::function<void(TObject* Sender, int32_t StyleNo,
                                                   int32_t UserData, bool AppliedToText,
                                                   int32_t& NewStyleNo)>;
using TLMChangingEvent = std::function<void(TObject* Sender, bool& CanEdit)>;
// Asked last whether a selection may be deleted (Sender: the root editor); clearing
// CanDelete refuses the deletion.
using TLMDeletingEvent = std::function<void(TObject* Sender, bool& CanDelete)>;
using TLMPasteEvent = std::function<void(TObject* Sender, bool& DoDefault)>;
// The format OnReadHyperlink is told for a pasted or dropped address: the one after lmlfHTML.
inline constexpr TLMLoadFormat lmlfURL = static_cast<TLMLoadFormat>(lmlfHTML + 1);
class TLMDropTarget;
using TLMOleDragEnterEvent =
    std::function<void(TCustomLumetra* Sender, IDataObject* DataObject, TShiftState Shift, int32_t X,
                       int32_t Y, TLMOleDropEffects PossibleDropEffects, TLMOleDropEffect& DropEffect)>;
using TLMOleDragOverEvent =
    std::function<void(TCustomLumetra* Sender, TShiftState Shift, int32_t X, int32_t Y,
                       TLMOleDropEffects PossibleDropEffects, TLMOleDropEffect& DropEffect)>;
using TLMOleDropEvent = std::function<void(
    TCustomLumetra* Sender, IDataObject* DataObject, TShiftState Shift, int32_t X, int32_t Y,
    TLMOleDropEffects PossibleDropEffects, TLMOleDropEffect& DropEffect, bool& DoDefault)>;
class TCustomLumetraEdit;
using TLMDropFilesEvent =
    std::function<void(TCustomLumetraEdit* Sender, const std::vector<std::wstring>& Files,
                       TLMDropFileAction& FileAction, bool& DoDefault)>;
using TLMOnCaretGetOutEvent = std::function<void(TObject* Sender, TLMGetOutDirection Direction)>;
// The application's caret: drawn into Rect (client pixels) of the window's Canvas, whose
// pixels there the editor puts back before the next drawing; Measure may change the rectangle.
using TLMDrawCustomCaretEvent =
    std::function<void(TCustomLumetraEdit* Sender, TCanvas& Canvas, const TRect& Rect)>;
using TLMMeasureCustomCaretEvent = std::function<void(TCustomLumetraEdit* Sender, TRect& Rect)>;
// After the mouse resized item ItemNo of LMData (Val1 and Val2 are -1).
using TLMItemResizeEvent =
    std::function<void(TCustomLumetraEdit* Sender, TCustomLMFormattedData* LMData, int32_t ItemNo,
                       int32_t Val1, int32_t Val2)>;
// After the text of item ItemNo of LMData (the document edited: a cell's editor's own while a
// cell is edited) changed from OldText: NewTag and NewStyleNo start as the item's and what
// the handler leaves in them the item gets. Sender: the root editor.
using TLMItemTextEditEvent =
    std::function<void(TCustomLumetraEdit* Sender, const TLMRawByteString& OldText,
                       TCustomLMData* LMData, int32_t ItemNo, TLMTag& NewTag, int32_t& NewStyleNo)>;
// Whether items FirstItemNo and FirstItemNo + 1 of LMData, which their styles let apart,
// stick together (nothing goes between them); Sticking starts False. Sender: the root editor.
using TLMStickingItemsEvent = std::function<void(TCustomLumetraEdit* Sender, TCustomLMData* LMData,
                                                 int32_t FirstItemNo, bool& Sticking)>;

// The messages Undo and Redo post to their own window, so that an open cell editor is closed
// before the outer document undoes.
inline constexpr UINT WM_LMUNDO = WM_USER + 13;
// The rich-edit control's redo messages, which the editor answers as that control does.
inline constexpr UINT LMEmRedo = WM_USER + 84;
inline constexpr UINT LMEmCanRedo = WM_USER + 85;
inline constexpr UINT LMEmCanPaste = WM_USER + 50;
inline constexpr UINT WM_LMREDO = WM_USER + 14;
// Sent to a page-layout component's window to place the IME's composition window.
inline constexpr UINT WM_LMUPDATECOMPOSITIONWINDOW = 3008;

class TCustomLumetraEdit : public TCustomLumetra {
  LECTARA_CLASS(TCustomLumetraEdit)
 public:
  explicit TCustomLumetraEdit(TComponent* AOwner = nullptr);
  ~TCustomLumetraEdit() override;

  // The document changed since it was loaded, cleared or saved.
  bool Modified = false;

  TLMEditLMData& EditData() const;

  // ---- Properties ----
  // The number of groups Undo can take back: -1 unlimited, 0 no recording. Lowering it drops
  // nothing at once; the oldest groups go when the next one is opened.
  int32_t GetUndoLimit() const;
  void SetUndoLimit(int32_t Value);
  TLMEditorOptions GetEditorOptions() const { return FEditorOptions; }
  void SetEditorOptions(TLMEditorOptions Value) { FEditorOptions = Value; }
  TLMDragDropFormats GetAcceptDragDropFormats() const { return FAcceptDragDropFormats; }
  void SetAcceptDragDropFormats(TLMDragDropFormats V) { FAcceptDragDropFormats = V; }
  TLMDragDropFormats GetAcceptPasteFormats() const { return FAcceptPasteFormats; }
  void SetAcceptPasteFormats(TLMDragDropFormats V) { FAcceptPasteFormats = V; }
  // Milliseconds; above 0 the editor draws its own caret and makes no system caret.
  int32_t GetCustomCaretInterval() const { return FCustomCaretInterval; }
  void SetCustomCaretInterval(int32_t V) { FCustomCaretInterval = V; }
  // Fields are highlighted as where the caret is even while the editor has no focus.
  bool GetForceFieldHighlight() const { return FForceFieldHighlight; }
  void SetForceFieldHighlight(bool Value) { FForceFieldHighlight = Value; }
  TLMVAlign GetDefaultPictureVAlign() const { return FDefaultPictureVAlign; }
  void SetDefaultPictureVAlign(TLMVAlign V) { FDefaultPictureVAlign = V; }
  // Read-only: links work as in a viewer (unless lmoNoReadOnlyJumps) and every change is
  // refused. SetFReadOnly stores the flag alone.
  virtual void SetReadOnly(bool Value);
  virtual bool GetReadOnly() const;
  void SetFReadOnly(bool Value) { FReadOnly = Value; }

  // ---- Editors ----
  // The editor that owns the absolute root document (this one unless it edits a cell).
  TCustomLumetraEdit* GetRootEditor() const;
  // The innermost active in-place editor, this one when none is active.
  TCustomLumetraEdit* GetTopLevelEditor();
  // The active in-place editor when it is an editor, else nullptr: every public editing
  // operation passes itself on to it.
  TCustomLumetraEdit* ForwardTarget() const;

  // ---- Caret ----
  // The caret as item number and offset of this editor's own data (never forwarded).
  int32_t GetCurItemNo() const;
  int32_t GetOffsetInCurItem() const;
  bool IsCaretAtTheBeginningOfLine() const;
  // The window's system caret (made only while the window has the focus).
  TLMSystemCaret& SystemCaret() { return FSystemCaret; }
  // Whether the window has the keyboard focus, as its focus messages said (no round trip to
  // the window system on every caret move).
  bool HasFocus() const { return Focused(); }
  // After the caret moved: OnCaretMove with the root editor as Sender.
  void AfterCaretMove();
  // After an item of LMData (this editor's document) was resized: the root's OnItemResize,
  // once this editor's messages are done.
  void DoItemResize(TCustomLMFormattedData* LMData, int32_t ItemNo, int32_t Val1, int32_t Val2);
  int32_t GetCurItemStyle();

  // ---- Current styles and restyling (LMEdit.Styles.cpp) ----
  // What typed text gets. The getters answer for the innermost editor; the text style may be
  // 2147483647, the paragraph style's default text style (GetCurTextStyleNo resolves it). A
  // number naming no style beeps and changes nothing.
  int32_t GetCurTextStyleNo();
  void SetCurTextStyleNo(int32_t Value);
  int32_t GetCurParaStyleNo();
  void SetCurParaStyleNo(int32_t Value);
  int32_t GetActualCurTextStyleNo();
  virtual void CurTextStyleChange();
  virtual void CurParaStyleChange();
  // Fires the two style events (after a change of the style sheet).
  void CallStyleChangeEvents();
  // Each restyles the selection (or the caret's paragraph, or the current text style) as one
  // undo group; a number naming no style, or a refusal, beeps and changes nothing.
  void ApplyParaStyle(int32_t ParaStyleNo);
  // A protected text style keeps its number.
  void ApplyTextStyle(int32_t TextStyleNo);
  // The application's rules (OnStyleConversion, OnParaStyleConversion) with UserData; nothing
  // without the event.
  void ApplyStyleConversion(int32_t UserData, bool Recursive = true);
  void ApplyParaStyleConversion(int32_t UserData, bool Recursive = true);
  // The style template TemplateNo of the style sheet (below 0: none, the styles reset to the
  // templates of their paragraphs). A style gallery's: to the paragraphs or to the selected
  // text, as the template's kind and the selection say, resetting what was set by hand.
  void ApplyStyleTemplate(int32_t TemplateNo, bool Recursive = true);
  void ApplyParaStyleTemplate(int32_t TemplateNo, bool ResetAdditionalFormatting,
                              bool Recursive = true);
  void ApplyTextStyleTemplate(int32_t TemplateNo, bool ResetAdditionalFormatting,
                              bool Recursive = true);
  // Replaces the style sheet's templates, re-applying them to every style, as one undo group
  // of the root editor; the documents sharing the sheet follow, and all are laid out again. A
  // cell editor (sharing the root's sheet) beeps; an editor of another sheet hands the change
  // to the root editor.
  void ChangeStyleTemplates(const TLMStyleTemplateCollection& NewStyleTemplates);

  // ---- Change gate ----
  // Whether the document may change now: not read-only, a style sheet, no item holding the
  // mouse (unless FromOutside), OnChanging agreeing. A refusal beeps.
  virtual bool BeforeChange(bool FromOutside);
  bool CanChange() { return BeforeChange(true); }
  virtual bool DoChanging();
  virtual void DoChange(bool ClearRedo);
  // After a change: live spelling goes on (or starts), or inside an undo group only takes
  // its next place.
  void ResumeLiveSpelling();
  // After a change: DoChange now, or, while an operation of the editor runs (a change scope
  // is open), once when it has ended; its steps each ask, and the application hears of the
  // edit once. Modified is set at once.
  void NotifyChange(bool ClearRedo);
  void Change() { NotifyChange(true); }
  void BeginUpdate();
  void EndUpdate();

  // ---- Undo interface ----
  void BeginUndoGroup(TLMUndoType UndoType);
  void BeginUndoCustomGroup(const std::wstring& Name);
  void SetUndoGroupMode(bool GroupUndo);
  virtual TLMUndoType UndoAction();
  virtual TLMUndoType RedoAction();
  virtual std::wstring UndoName();
  virtual std::wstring RedoName();
  virtual void Undo();
  virtual void Redo();
  void ClearUndo();
  virtual void ClearRedo();
  TCustomLMItemInfo* GetCurrentItem();
  // The item at the caret when it is of RequiredClass, with the editor whose data holds it;
  // an active in-place editor's own answer, when it finds one, replaces this editor's (a cell's
  // picture rather than the table around it). False, both nullptr, when none is.
  bool GetCurrentItemEx(TCustomLMItemInfoClass RequiredClass, TCustomLumetraEdit*& ItemLumetraEdit,
                        TCustomLMItemInfo*& Item);
  // An item changed in place: Begin remembers what the reformat after it needs (ModifyData),
  // End lays out the item's paragraph, or the whole document when its minimal width says so,
  // keeping the selection. The Current forms work on the caret item of the innermost editor.
  void BeginItemModify(int32_t ItemNo, int32_t& ModifyData);
  void EndItemModify(int32_t ItemNo, int32_t ModifyData);
  void BeginCurrentItemModify(int32_t& ModifyData);
  void EndCurrentItemModify(int32_t ModifyData);

  // ---- Keyboard ----
  static bool IsUndoShortcut(TShiftState Shift, uint16_t Key);
  static bool IsRedoShortcut(TShiftState Shift, uint16_t Key);
  static bool KeepsUpDownMovingX(TShiftState Shift, uint16_t Key);
  // The arrow key that moves the caret as Key does on screen, in a document turned by
  // Rotation and, with RightToLeft, laid out right to left. Other keys pass unchanged.
  static uint16_t MapArrowKey(uint16_t Key, TLMDocRotation Rotation, bool RightToLeft);
  // UTF-16 text of a WM_UNICHAR code point; empty for none (0 or past U+10FFFF, a lone
  // surrogate, a noncharacter U+FFFE/U+FFFF).
  static std::wstring UnicharText(WPARAM CodePoint);

  // ---- Deletion, typing and insertion ----
  virtual void DeleteSelection();
  // Whether the selection of the innermost editor may be deleted (its protections and
  // OnDeleting agree).
  bool CanDelete();
  // The bracket of every insertion: the selection deleted and an undo group open in group
  // mode (False, with nothing changed, when the editor refuses); then the change.
  bool BeforeInserting();
  void AfterInserting();
  // Each item insertion answers False when the editor refused or the item could not go where
  // the caret stands (a read-only paragraph, sticking items), with nothing changed.
  // Item takes ownership of the item at the call; a refused one is freed.
  bool InsertItemR(const TLMRawByteString& Name, TCustomLMItemInfo* Item);
  // Name is converted to the item's raw text (UTF-16 or its code page).
  bool InsertItem(const std::wstring& Name, TCustomLMItemInfo* Item);
  virtual bool InsertTab();
  bool InsertBreak(TLMStyleLength Width, TLMBreakStyle Style, TColor Color);
  // ImageList stays the caller's.
  bool InsertBullet(int32_t ImageIndex, TCustomImageList* ImageList);
  bool InsertHotspot(int32_t ImageIndex, int32_t HotImageIndex, TCustomImageList* ImageList);
  // ctrl passes to the document when it is inserted; a refused one stays the caller's, with
  // the parent and visibility it had.
  bool InsertControl(const TLMAnsiString& Name, TControl* ctrl, TLMVAlign VAlign);
  // The editor takes ownership of gr at the call, and frees it when it refuses.
  bool InsertPicture(const TLMAnsiString& Name, TGraphic* gr, TLMVAlign VAlign);
  bool InsertHotPicture(const TLMAnsiString& Name, TGraphic* gr, TLMVAlign VAlign);
  // A text item in the current styles: s with tabs as SpacesInTab spaces (when above 0),
  // UTF-16 or in the code page of the item's style. The W form switches to the default
  // Unicode style first.
  bool InsertStringTag(const std::wstring& s, const TLMTag& Tag) { return InsertStringWTag(s, Tag); }
  bool InsertStringATag(const TLMAnsiString& s, const TLMTag& Tag);
  virtual bool InsertText(const std::wstring& Text, bool CaretBefore);
  void InsertTextW(const std::wstring& Text, bool CaretBefore) { InsertText(Text, CaretBefore); }
  bool InsertTextA(const TLMAnsiString& Text, bool CaretBefore);
  bool InsertStringWTag(const std::wstring& s, const TLMTag& Tag);
  // False when the editor refused (nothing changed) or the file could not be read.
  bool InsertTextFromFile(const std::wstring& FileName, uint32_t CodePage);
  bool InsertOEMTextFromFile(const std::wstring& FileName);
  bool InsertTextFromFileW(const std::wstring& FileName);
  bool InsertTextFromFileUTF8(const std::wstring& FileName);
  // LMF and RTF read in at the caret, replacing the selection, as one undo group. False when
  // the editor refused (nothing changed), the file cannot be opened (for RTF also
  // rtf_ec_FileOpenError in the reader settings) or the data is damaged: what was read before
  // the damage stays, and undo takes it out again.
  bool InsertLMFFromStreamEd(TStream& Stream);
  bool InsertRTFFromStreamEd(TStream& Stream);
  bool InsertLMFFromFileEd(const std::wstring& FileName);
  bool InsertRTFFromFileEd(const std::wstring& FileName);
  // Types Text (one character, or a surrogate pair) at the caret with typing undo.
  virtual void TypeText(const std::wstring& Text);
  // UTF-16 text (raw bytes) in at the caret as typed text: composed IME results and drops.
  virtual void InsertRawUnicodeText(const TLMRawByteString& Text);
  // The style sheet's default Unicode style becomes the current text style when the current
  // one is 8-bit text.
  void BeforeUnicode();
  // Whether StyleNo is a Unicode text style of the style sheet.
  bool IsUnicodeTextStyle(int32_t StyleNo);
  // Whether text put in now is Unicode, asked without adapting the current style to its
  // paragraph's template.
  bool IsCurTextStyleUnicode();

  // ---- Cut and paste (LMEdit.Paste.cpp) ----
  // Whether the clipboard holds a format that AcceptPasteFormats accepts.
  virtual bool CanPaste();
  // Whether the clipboard holds LMF or RTF, whatever is accepted.
  bool CanPasteLMF();
  bool CanPasteRTF();
  // The first accepted format the clipboard holds, in the order LMF, RTF, URL, UTF-16 text,
  // 8-bit text, picture files, bitmap, metafile; a refused or empty RTF gives way to what
  // follows. Never raises: a failure beeps.
  virtual void Paste();
  // Copies the selection and deletes it.
  void CutDef();
  // EM_CANPASTE's answer for a clipboard format (0: any): 1 when it may be pasted, else 0.
  LRESULT CanPasteFormat(uint32_t Format);
  // The single pastes: each answers whether it pasted something (False, with nothing changed,
  // when the editor refused or the clipboard holds no such data). A clipboard that stays
  // busy raises the clipboard's error.
  bool PasteLMF();
  bool PasteRTF();
  bool PasteURL();
  bool PasteTextW();
  bool PasteText() { return PasteTextW(); }
  bool PasteTextA();
  bool PasteBitmap(bool TextAsName);
  bool PasteMetafile(bool TextAsName);
  // Pictures of the clipboard's file list, one undo group; unreadable files are skipped.
  bool PasteGraphicFiles(bool FileNamesAsNames, bool StoreFileNames);
  // A link for URL: the text item OnReadHyperlink makes of it, or the address as text.
  void InsertHyperlinkFromURL(const std::wstring& URL, const std::wstring& Title);
  // The folder of the page the clipboard's "HTML Format" was copied from: a local folder with
  // its last backslash, or an address up to its last "/"; empty when there is none.
  std::wstring GetClipboardHTMLBasePath();

  // ---- OLE drag and drop (LMEdit.OleDrop.cpp) ----
  // The drop side: a drop caret and auto-scrolling while something is dragged over the
  // editor, the data inserted in the best accepted format as one undo step, and a drag inside
  // this editor moving the selection. A move that cannot complete changes nothing.
  bool OleDragAccept(int32_t X, int32_t Y) override;
  void OleDragEnter(IDataObject* DataObj, int32_t KeyState, TPoint Pt, int32_t PossibleEffects,
                    int32_t& Effect) override;
  void OleDragLeave() override;
  bool OleDragOverCaret(int32_t X, int32_t Y) override;
  void OleDragOver(int32_t KeyState, TPoint Pt, int32_t PossibleEffects, int32_t& Effect) override;
  void OleReleaseDropTarget() override;
  int32_t OleDrop(IDataObject* DataObj, bool Move, int32_t KeyState, TPoint Pt,
                  int32_t PossibleEffects) override;
  bool OleCanAcceptFormat(uint16_t Format) override;
  // Told of the drop target made for a new window; nothing here.
  virtual void DropTargetCreated(IDropTarget* DropTarget);
  // The format a drag inside this editor carries the selection in (0: none accepted).
  virtual uint32_t GetInternalDragFormat();
  TLMDropTarget* GetDropTarget() const { return FDropTarget; }

  // ---- Input Method Editor ----
  // The composition window: the client area within the margins and the current paragraph's
  // indents, placed at the caret (a point one pixel lower on a Korean keyboard).
  void GetCompositionForm(COMPOSITIONFORM& Form);
  void UpdateCompositionWindow();
  // The language of the keyboard layout (a seam for tests).
  std::function<LANGID()> InputLanguage = [] { return KeyboardLanguage(); };
  // A running composition is completed (a click elsewhere ends it).
  void CancelComposition();
  // A page-layout component's window that takes the IME's messages instead (nullptr: none).
  TWinControl* ImeHostControl() const;

  // ---- Handler lists (kept by the root editor) and events ----
  void RegisterCurTextStyleChangeHandler(TComponent* Component, TNotifyEvent Event);
  void UnregisterCurTextStyleChangeHandler(TComponent* Component);
  void RegisterCurParaStyleChangeHandler(TComponent* Component, TNotifyEvent Event);
  void UnregisterCurParaStyleChangeHandler(TComponent* Component);
  void RegisterCaretMoveHandler(TComponent* Component, TNotifyEvent Event);
  void UnregisterCaretMoveHandler(TComponent* Component);
  // Also the editor's events, when Source is an editor (not OnChange and OnCaretGetOut,
  // which a cell editor keeps its own of).
  void AssignEvents(TCustomLumetra* Source) override;
  // Every editor from the root down the cell editors refreshes, and their embedded controls
  // repaint.
  void RefreshAll();
  void SetEnabled(bool Value) override;
  // Keyboard navigation among links is a viewer's: any value but none raises.
  void SetTabNavigation(TLMTabNavigationType Value) override;
  // The caret's screen line (1 for the first) and its stop in that line (1 for the first).
  void GetCurrentLineCol(int32_t& Line, int32_t& Column);
  // The page break before the caret's paragraph goes, as one undo group; a beep while a
  // table cell is edited.
  void RemoveCurrentPageBreak();
  // The links of the document are written too.
  bool SaveDocXToStream(TStream& Stream, bool SelectionOnly) override;
  // A picture becomes a hyperlink picture, and back, as one undoable step keeping its
  // picture and properties; another kind of item is left alone. ItemNo < 0: the caret's
  // item (the cell editor's, when one is open).
  void ConvertToHotPicture(int32_t ItemNo);
  void ConvertToPicture(int32_t ItemNo);

  // ---- Viewer and document properties as undoable edits ----
  // Each records nothing for the current value. With AutoReformat the change is laid out
  // (or repainted) and notified; without it only recorded.
  void SetIntPropertyEd(TLMIntProperty Prop, int32_t Value, bool AutoReformat);
  void SetStrPropertyEd(TLMStrProperty Prop, const std::wstring& Value, bool AutoReformat);
  void SetFloatPropertyEd(TLMFloatProperty Prop, double Value, bool AutoReformat);
  void SetBackgroundImageEd(TGraphic* Graphic, bool AutoReformat);

  // ---- One item's properties as undoable edits (LMEdit.ItemProps.cpp) ----
  // ItemNo is an item of this editor's own document; a number outside it raises "Item index
  // is out of bounds" before anything happens. The SetCurrent forms (and the readers) work
  // on the caret's item of the innermost editor. A kind-specific operation on another kind
  // of item raises "Can't get or set this kind of information for this item". Each change
  // is one undo group; a refusal of the change gate beeps and changes nothing.
  void CheckItemClass(int32_t ItemNo, TClass ItemClass);
  void GetCurrentBreakInfo(TLMStyleLength& AWidth, TLMBreakStyle& AStyle, TColor& AColor,
                           TLMTag& ATag);
  void GetCurrentBulletInfo(TLMAnsiString& AName, int32_t& AImageIndex,
                            TCustomImageList*& AImageList, TLMTag& ATag);
  void GetCurrentHotspotInfo(TLMAnsiString& AName, int32_t& AImageIndex, int32_t& AHotImageIndex,
                             TCustomImageList*& AImageList, TLMTag& ATag);
  void GetCurrentPictureInfo(TLMAnsiString& AName, TGraphic*& Agr, TLMVAlign& AVAlign,
                             TLMTag& ATag);
  void GetCurrentControlInfo(TLMAnsiString& AName, TControl*& Actrl, TLMVAlign& AVAlign,
                             TLMTag& ATag);
  void GetCurrentTextInfo(std::wstring& AText, TLMTag& ATag);
  TLMTag GetCurrentTag();
  TLMVAlign GetCurrentItemVAlign();
  TLMAnsiString GetCurrentItemTextA();
  std::wstring GetCurrentItemTextW();
  std::wstring GetCurrentItemText() { return GetCurrentItemTextW(); }
  TLMRawByteString GetCurrentItemTextR();
  // False when the item has no property of that number.
  bool GetCurrentItemExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value);
  bool GetCurrentItemExtraIntPropertyEx(int32_t Prop, int32_t& Value);
  bool GetCurrentItemExtraStrProperty(TLMExtraItemStrProperty Prop, std::wstring& Value);
  bool GetCurrentItemExtraStrPropertyEx(int32_t Prop, std::wstring& Value);
  // The item keeps its image list and alignment (AImageList is not used).
  void SetBreakInfoEd(int32_t ItemNo, TLMStyleLength AWidth, TLMBreakStyle AStyle, TColor AColor,
                      const TLMTag& ATag);
  void SetCurrentBreakInfo(TLMStyleLength AWidth, TLMBreakStyle AStyle, TColor AColor,
                           const TLMTag& ATag);
  void SetBulletInfoEd(int32_t ItemNo, const TLMAnsiString& AName, int32_t AImageIndex,
                       TCustomImageList* AImageList, const TLMTag& ATag);
  void SetCurrentBulletInfo(const TLMAnsiString& AName, int32_t AImageIndex,
                            TCustomImageList* AImageList, const TLMTag& ATag);
  void SetHotspotInfoEd(int32_t ItemNo, const TLMAnsiString& AName, int32_t AImageIndex,
                        int32_t AHotImageIndex, TCustomImageList* AImageList, const TLMTag& ATag);
  void SetCurrentHotspotInfo(const TLMAnsiString& AName, int32_t AImageIndex,
                             int32_t AHotImageIndex, TCustomImageList* AImageList,
                             const TLMTag& ATag);
  // The picture item takes Agr and answers True; refused (False, or the errors above), the
  // caller keeps it. The item's own picture may be passed: it is copied first.
  bool SetPictureInfoEd(int32_t ItemNo, const TLMAnsiString& AName, TGraphic* Agr,
                        TLMVAlign AVAlign, const TLMTag& ATag);
  bool SetCurrentPictureInfo(const TLMAnsiString& AName, TGraphic* Agr, TLMVAlign AVAlign,
                             const TLMTag& ATag);
  void SetControlInfoEd(int32_t ItemNo, const TLMAnsiString& AName, TLMVAlign AVAlign,
                        const TLMTag& ATag);
  void SetCurrentControlInfo(const TLMAnsiString& AName, TLMVAlign AVAlign, const TLMTag& ATag);
  // s in the item's own form (UTF-16 code units for a Unicode item: an odd byte count raises
  // "Can't perform Unicode operation"); the selection stays inside the item's new text.
  void SetItemTextEdR(int32_t ItemNo, const TLMRawByteString& s);
  void SetItemTextEdA(int32_t ItemNo, const TLMAnsiString& s);
  void SetItemTextEdW(int32_t ItemNo, const std::wstring& s);
  void SetItemTextEd(int32_t ItemNo, const std::wstring& s) { SetItemTextEdW(ItemNo, s); }
  void SetCurrentItemTextR(const TLMRawByteString& s);
  void SetCurrentItemTextA(const TLMAnsiString& s);
  void SetCurrentItemTextW(const std::wstring& s);
  void SetCurrentItemText(const std::wstring& s) { SetCurrentItemTextW(s); }
  void SetItemTagEd(int32_t ItemNo, const TLMTag& ATag);
  void SetCurrentTag(const TLMTag& ATag);
  void SetItemVAlignEd(int32_t ItemNo, TLMVAlign VAlign);
  void SetCurrentItemVAlign(TLMVAlign VAlign);
  // Pixels, held to what a window may be (0..32767) by the control.
  void ResizeControl(int32_t ItemNo, int32_t NewWidth, int32_t NewHeight);
  void ResizeCurrentControl(int32_t NewWidth, int32_t NewHeight);
  // The value goes through the item's own setter, as when read from LMF. Nothing happens
  // (and nothing is recorded) for a property the item lacks or for its current value.
  // Without AutoReformat the change is only recorded: the caller lays out and notifies.
  void SetItemExtraIntPropertyEd(int32_t ItemNo, TLMExtraItemProperty Prop, int32_t Value,
                                 bool AutoReformat);
  void SetItemExtraIntPropertyExEd(int32_t ItemNo, int32_t Prop, int32_t Value, bool AutoReformat);
  void SetCurrentItemExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value, bool AutoReformat);
  void SetCurrentItemExtraIntPropertyEx(int32_t Prop, int32_t Value, bool AutoReformat);
  void SetItemExtraStrPropertyEd(int32_t ItemNo, TLMExtraItemStrProperty Prop,
                                 const std::wstring& Value, bool AutoReformat);
  void SetItemExtraStrPropertyExEd(int32_t ItemNo, int32_t Prop, const std::wstring& Value,
                                   bool AutoReformat);
  void SetCurrentItemExtraStrProperty(TLMExtraItemStrProperty Prop, const std::wstring& Value,
                                      bool AutoReformat);
  void SetCurrentItemExtraStrPropertyEx(int32_t Prop, const std::wstring& Value,
                                        bool AutoReformat);
  // The control item ItemNo (or the one holding Control, in the innermost editor and here)
  // moves to its laid-out place.
  void AdjustControlPlacement(int32_t ItemNo);
  void AdjustControlPlacement2(TControl* Control);

  // ---- Checkpoints, search, selection, splitting, page breaks, text flow
  //      (LMEdit.Commands.cpp) ----
  // A checkpoint on ItemNo (replacing its own), or none, as one undo group.
  void SetCheckpointInfoEd(int32_t ItemNo, const TLMTag& ATag, const std::wstring& AName,
                           bool ARaiseEvent);
  void SetCurrentCheckpointInfo(const TLMTag& ATag, const std::wstring& AName, bool ARaiseEvent);
  // Nothing (and no beep) for an item without a checkpoint.
  void RemoveCheckpointEd(int32_t ItemNo);
  void RemoveCurrentCheckpoint();
  void RemoveCheckpointAtCaret();
  // A checkpoint on the item after the caret (the caret's text item split there first); at
  // the document's end there is none to take it: the system beep, nothing changed.
  void InsertCheckpoint(const TLMTag& ATag, const std::wstring& AName, bool ARaiseEvent);
  // The caret item's checkpoint; at the caret: the item's whose edge the caret stands at
  // (nullptr inside a text item or without one).
  TCheckpointData GetCurrentCheckpoint();
  TCheckpointData GetCheckpointAtCaret();
  // From the selection; the match is selected and shown. False when there is none.
  bool SearchTextA(const TLMAnsiString& s, TLMESearchOptions SrchOptions);
  bool SearchTextW(const std::wstring& s, TLMESearchOptions SrchOptions);
  bool SearchText(const std::wstring& s, TLMESearchOptions SrchOptions) {
    return SearchTextW(s, SrchOptions);
  }
  void SelectCurrentWord();
  void SelectCurrentLine();
  // The caret's text item in two at the caret, as one undo group.
  void SplitAtCaret();
  // A page break before the caret's paragraph, as one undo group; a beep while a table cell
  // is edited.
  void InsertPageBreak();
  // The first paragraph section of the selection (or the caret's) clears floating boxes on
  // the left and right, as one undo group.
  void ClearTextFlow(bool Left, bool Right);

  // ---- List paragraphs (LMEdit.Styles.cpp) ----
  // The selected paragraphs (of the innermost editor) get markers of list AListNo at level
  // AListLevel, lose their markers, or shift their markers' level by LevelDelta; each one
  // undo step, refused by the change gate like any edit.
  void ApplyListStyle(int32_t AListNo, int32_t AListLevel, int32_t AStartFrom, bool AUseStartFrom,
                      bool ARecursive);
  void RemoveLists(bool ARecursive);
  void ChangeListLevels(int32_t LevelDelta);

  // ---- Spelling, the smart pop-up button and the standard actions (LMEdit.Actions.cpp) ----
  // The misspelled word at the caret (or at the start of the text item after a caret that
  // stands on another item of the line), selected with SelectIt; False when there is none.
  bool GetCurrentMisspelling(bool SelectIt, std::wstring& Word, int32_t& StyleNo);
  // A context menu opened at P opens below the misspelled word at the caret.
  virtual void AdjustContextPopupPoint(TPoint& P);
  void AdjustPopupMenuPos(TPoint& P) override { AdjustContextPopupPoint(P); }
  // The smart pop-up button belongs to the caret's item of the innermost editor.
  virtual void UpdateSmartPopupTarget();
  void PrepareSmartPopupButton() override { UpdateSmartPopupTarget(); }
  // Called when a selection is made; nothing here.
  virtual void Selecting() {}
  // Delete and undo actions run, and are enabled, here; True when the action was handled.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

  // ---- Events ----
  TNotifyEvent OnChange;
  TLMChangingEvent OnChanging;
  // Asked by CanDelete (of a cell's editor too: the events are taken over from the owner).
  TLMDeletingEvent OnDeleting;
  // Raised for the edits of every document under this root editor, the handler being this
  // editor's, not a cell's editor's.
  TLMItemTextEditEvent OnItemTextEdit;
  // Asked by the editor whose document is edited (a cell's editor takes it over).
  TLMStickingItemsEvent OnCheckStickingItems;
  // Before a paste (Sender: the root editor); clearing DoDefault pastes nothing.
  TLMPasteEvent OnPaste;
  TNotifyEvent OnCaretMove;
  TNotifyEvent OnCurTextStyleChanged;
  TNotifyEvent OnCurParaStyleChanged;
  TLMStyleConversionEvent OnStyleConversion;
  TLMStyleConversionEvent OnParaStyleConversion;
  TLMOnCaretGetOutEvent OnCaretGetOut;
  TLMOleDragEnterEvent OnOleDragEnter;
  TLMOleDragOverEvent OnOleDragOver;
  TNotifyEvent OnOleDragLeave;
  TLMOleDropEvent OnOleDrop;
  TLMDropFilesEvent OnDropFiles;
  // Taken from the root editor, with the root editor as Sender.
  TLMDrawCustomCaretEvent OnDrawCustomCaret;
  TLMMeasureCustomCaretEvent OnMeasureCustomCaret;
  TLMItemResizeEvent OnItemResize;

 protected:
  void CreateWnd() override;
  // An editor whose document data is of a class derived from TLMEditLMData.
  TCustomLumetraEdit(TComponent* AOwner, const TLMDocumentDataFactory& MakeData);
  void Dispatch(TMessage& message) override;
  void CreateParams(TCreateParams& params) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoVScrolled() override;
  void DoHScrolled() override;
  // The custom caret's pixels go back before the window's content moves.
  void BeforeScroll() override;
  // The editing keys; each answers whether the document changed (the change notification
  // follows then). Enter, Shift+Enter, BackSpace and Delete are the data's.
  virtual bool OnEnterPress_(bool Shift);
  virtual bool OnBackSpacePress_(bool Ctrl);
  virtual bool OnDeletePress_(bool Ctrl);
  // Caret moves by a navigation key (as mapped for the text's turn and direction); True when
  // the caret stands at the document's edge that way.
  virtual bool OnNavigationKey(uint16_t Key, bool Shift, bool Ctrl);

 private:
  void WMSetFocus(TMessage& message);
  void WMKillFocus(TMessage& message);
  void WMInputLangChange(TMessage& message);
  void WMUniChar(TMessage& message);
  void WMImeStartComposition(TMessage& message);
  void WMImeComposition(TMessage& message);
  void WMImeChar(TMessage& message);
  static void RunHandlers(const std::shared_ptr<TLMEventHandlerList>& List, TObject* Sender);
  // This editor's Event and the root's Handlers, the root as Sender, once the editor's
  // messages are done.
  void NotifyWithHandlers(TNotifyEvent TCustomLumetraEdit::*Event,
                          std::shared_ptr<TLMEventHandlerList> TCustomLumetraEdit::*Handlers);
  // A template number the style-template commands may take (else the system's beep).
  bool StyleTemplateUsable(int32_t TemplateNo);
  // Sets the data's conversion rule to the text or paragraph template rule.
  void InstallTemplateRule(bool Text, bool Reset);
  // Opens one style-template group and runs Apply under the text or paragraph template rule.
  void RunTemplateCommand(bool Text, bool Reset, const std::function<void(TLMEditLMData&)>& Apply);
  void ConvertPicture(int32_t ItemNo, bool ToHot);
  bool InsertGraphic(const TLMAnsiString& Name, std::unique_ptr<TGraphic> gr, TLMVAlign VAlign,
                     bool Hot);
  std::shared_ptr<TLMEventHandlerList> FCurTextStyleChangeHandlers, FCurParaStyleChangeHandlers,
      FCaretMoveHandlers;

  // The drop's insertion: what the data object offers, in the order of preference or in
  // Format alone; whether anything went in.
  struct TDropInsertion;
  bool InsertDropped(IDataObject* DataObj, uint32_t Format, TDropInsertion& Bracket);
  bool InsertDroppedFile(const std::wstring& FileName);
  // Draws the drop caret (inverting: a second drawing erases it).
  void DrawDragDropCaret();
  void InvertDropCaret(TCanvas& Canvas, TLMGraphicInterface& GI, TWinControl& Window);
  // The drop caret is on this editor's own window, drawn at the scroll position the window
  // still has.
  bool DropCaretOnWindow() const;
  friend class TLMEditLMData;
  void SetDragDropCaretTo(int32_t X, int32_t Y);
  void RemoveDragDropCaret() { DrawDragDropCaret(); }

  TLMDropTarget* FDropTarget = nullptr;  // one reference of ours; the system holds others
  bool FDropCaretDrawn = false;          // the drop caret is on the screen (root editor)
  HWND FDropCaretWindow = nullptr;       // the window it is on (this or an open cell's editor)
  // How it was drawn, so that the same drawing erases it: the dashes' column and rows (in the
  // coordinates of its document's transform) and that transform, when a turned document had
  // one.
  int32_t FDropCaretX = 0, FDropCaretY1 = 0, FDropCaretY2 = 0;
  bool FDropCaretTurned = false;
  XFORM FDropCaretXForm{};
  int32_t FDropCaretHPos = 0, FDropCaretVPos = 0;  // that window's scroll position then
  bool FReadOnly = false;
  TLMEditorOptions FEditorOptions = LMDefaultEditorOptions;
  TLMDragDropFormats FAcceptDragDropFormats = LMDefaultDragDropFormats;
  TLMDragDropFormats FAcceptPasteFormats = LMDefaultDragDropFormats;
  int32_t FCustomCaretInterval = 0;
  bool FForceFieldHighlight = false;
  TLMVAlign FDefaultPictureVAlign{};
  int32_t FLockCount = 0;
  // The high half of a surrogate pair that came by WM_CHAR, waiting for its low half.
  wchar_t FPendingHighSurrogate = 0;
  TLMSystemCaret FSystemCaret;
  // Open change scopes, and the notification they hold back (clearing the redo list when any
  // step asked so).
  int32_t FChangeScopes = 0;
  bool FChangePending = false, FPendingClearRedo = false;
  friend class TLMChangeScope;
};

// One editor operation that may change the document in several steps (a key, a message, an
// insertion with the selection it replaces, undo): the change notifications of its steps
// become one, given when the outermost scope ends (also when the operation raises).
class TLMChangeScope {
 public:
  explicit TLMChangeScope(TCustomLumetraEdit& Editor);
  ~TLMChangeScope() noexcept(false);
  TLMChangeScope(const TLMChangeScope&) = delete;
  TLMChangeScope& operator=(const TLMChangeScope&) = delete;

 private:
  TCustomLumetraEdit& FEditor;
  const TMessageScope FWatch;
  int FExceptions;
};

// The clipboard's 8-bit text in Format, up to its first zero byte; false when the format is
// not there. The clipboard is opened with retries.
bool ReadClipboardText(TLMAnsiString& Text, uint32_t Format);
// The clipboard's UTF-16 text as raw bytes, up to its first U+0000; false when there is none.
bool ReadClipboardUnicodeText(TLMRawByteString& Text);

class TLumetraEdit : public TCustomLumetraEdit {
  LECTARA_CLASS(TLumetraEdit)
 public:
  explicit TLumetraEdit(TComponent* AOwner = nullptr) : TCustomLumetraEdit(AOwner) {}
  ~TLumetraEdit() override { Destroying(); }

 protected:
  // An editor whose document data is of a class derived from TLMEditLMData.
  TLumetraEdit(TComponent* AOwner, const TLMDocumentDataFactory& MakeData)
      : TCustomLumetraEdit(AOwner, MakeData) {}
};

}  // namespace lectara
