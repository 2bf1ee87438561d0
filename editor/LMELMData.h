// The editing document data: the viewer's document data with the caret, the current styles,
// the undo and redo lists, and the elementary operations through which every edit changes
// the document, each recording the record that takes it back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/LMDragDropCaret.h"
#include "layout/LMUndo.h"
#include "viewer/Lumetra.h"
#include "viewer/LMResize.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

class TCustomLumetra;
class TCustomLumetraEdit;
class TGraphic;
class TLMCPInfo;
class TLMStyleTemplateCollection;
class TStringList;
class TLMUndoInsertItemsInfo;
struct TDropFollower;
struct TLMJoinRun;
class TLMUndoJoinedItemsInfo;
class TLMUndoSplitItemsInfo;
class TLMUndoStyleNosInfo;
struct TLMTextInsertion;
enum TLMVAlign : uint8_t;

// One caret stop of the caret line.
struct TLMCharPos {
  int32_t X = 0;
  int32_t DrawItemNo = -1;
  int32_t Offset = -1;  // inside that draw item
};
using TLMCharPosCollection = std::vector<TLMCharPos>;

// The editor's rule for restyling: NewStyleNo (starting as StyleNo) becomes the style that
// replaces StyleNo, met in a paragraph of ParaStyleNo (AppliedToText: in the text, not as the
// current style or a paragraph's own style).
using TLMStyleConversionEvent_ =
    std::function<void(TObject* Sender, int32_t StyleNo, int32_t ParaStyleNo, int32_t UserData,
                       bool AppliedToText, int32_t& NewStyleNo)>;

// What ApplyListStyle does to the selected paragraphs.
enum TLMParaListOperation : uint8_t { lmplopChange, lmplopRemove, lmplopLevel };

// Where the Do_ operations record now.
enum TLMUndoDest : uint8_t { udNone, udUndo, udRedo };

// Which collection of the style sheet a style belongs to.
enum class TLMStyleKind : uint8_t { Text, Para, List };

class TLMEditLMData : public TLumetraLMData, public ILMUndoRecorder {
  LECTARA_CLASS(TLMEditLMData)
 public:
  explicit TLMEditLMData(TCustomLumetra* AControl);
  ~TLMEditLMData() override;

  // ---- Fields ----
  int32_t FPrevTextStyleNo = 0;
  TLMTag FCurTag;
  int32_t FCurTagStyleNo = -1;
  int32_t FUpDownMovingX = INT32_MAX;  // INT32_MAX: not set
  int32_t FCurTextStyleNo = 0;
  int32_t FCurParaStyleNo = 0;
  std::unique_ptr<TLMUndoList> UndoList;
  std::unique_ptr<TLMUndoList> RedoList;
  TLMUndoDest UndoDest = udNone;
  int32_t CaretDrawItemNo = -1;
  int32_t CaretOffs = -1;  // index into CharEnds
  TLMCharPosCollection CharEnds;
  int32_t CaretHeight = 0;
  bool FLMFInserted = false;

  // ---- Overrides ----
  void Clear() override;
  void ClearTemporal() override;
  void StartPartialFormatting() override;
  void AfterVScroll() override;
  ILMUndoRecorder* GetUndoRecorder() override { return this; }
  void ModifyStyleNoByTemplate(TCustomLMItemInfo* Item, int32_t NewStyleNo) override;
  // A style added to this document's style sheet is recorded where an adapted style number
  // is (ModifyStyleNoByTemplate), so that the undo that takes the number back takes the
  // style out again.
  void AfterAddStyle(TCustomLMInfo* StyleInfo) override;

  // A changed current style is told to the application through the editor control, which
  // would otherwise find it already set when the caret comes to it and stay silent.
  void SetCurTextStyleNo(int32_t Value);
  void SetCurParaStyleNo(int32_t Value);
  // The caret as item number and offset; -1 without a caret.
  int32_t GetCurItemNo();
  int32_t GetOffsetInCurItem();

  // ---- Caret (LMELMData.Caret.cpp) ----
  // Where an editor that draws its own caret draws it (client coordinates, unrotated).
  TRect FCustomCaretRect{};
  // The editor control of this data, nullptr when the control is not an editor.
  TCustomLumetraEdit* Editor() const;
  // Rebuilds CharEnds for the screen line of CaretDrawItemNo and sets CaretOffs to the stop at
  // draw-item offset DLOffs + 2 (below -1: before the draw item; past its end: its end).
  void OnChangeCaretLine(int32_t DLOffs);
  // Shows the caret at stop CaretOffs and makes it the selection end; the current styles
  // follow it unless DontChangeStyle. A stop outside the line is a fault: the caret goes back
  // to the document start and "Invalid caret position" is raised, or kept for later while a
  // TCaretFaultHold lives.
  void ChangeCaret(bool ForceCreate, bool ScrollToCaret, bool DontChangeStyle, bool RefreshBefore);
  // While one lives (in any editing data: a cell's caret counts too), a caret fault puts the
  // caret right and is kept instead of raised, so that an undo or a redo ends whole first.
  class TCaretFaultHold {
   public:
    TCaretFaultHold();
    ~TCaretFaultHold();
    TCaretFaultHold(const TCaretFaultHold&) = delete;
    TCaretFaultHold& operator=(const TCaretFaultHold&) = delete;
  };
  // Raises "Invalid caret position" for a fault kept while held, once no hold lives.
  static void RaiseHeldCaretFault();
  // The caret at the start of draw item DrawItemNo (past a list marker), line rebuilt.
  void SetCaretToDrawItemStart(int32_t DrawItemNo);
  // The caret at an item position, line rebuilt and the caret shown.
  void SetCaretToItemPos(int32_t ItemNo, int32_t Offs);
  // A caret on a list marker's draw item moves off it: at draw item 0 or Forward to the next
  // draw item and Offs to its first offset, otherwise to the previous draw item and Offs to
  // its last offset. Elsewhere (or with no draw item to go to) nothing changes.
  void MoveCaretOffMarker(bool Forward, int32_t& Offs);
  // The item at the caret becomes the one painted as current, when it shows that (nullptr or
  // another item: none); what changes is repainted.
  void SetActiveItem(TCustomLMItemInfo* Item);
  bool IsCharOffsAtTheLineStartAndItemStart(int32_t Offs);
  bool IsCharOffsAtTheLineEndAndItemEnd(int32_t Offs);
  // The caret on its line's first stop at its item's start, that item (or the list marker
  // drawn before it) starting a line, or with ParaOnly a paragraph; hidden items not counted.
  bool IsCaretAtLineStart(bool ParaOnly);
  // The caret on its line's last stop at or after its item's end, the next draw item (if any)
  // starting a line, or with ParaOnly a paragraph.
  bool IsCaretAtLineEnd(bool ParaOnly);
  // The caret's document point (the stop's X, the top of the caret).
  TPoint GetCaretDocPoint();
  // The selection changed (by the API, the mouse or Shift and a key): the caret goes to its
  // end.
  void DoOnSelection(bool AllowScrolling) override;
  // Shift and a caret key: the selection starts at the caret, and ends where the key left it.
  void StartShiftMoving();
  void EndShiftMoving();

  // ---- Caret navigation keys (LMELMData.Navigation.cpp) ----
  // One operation per key; Shift: the selection end follows the caret; Ctrl: by words,
  // paragraphs or to the document's ends. True when the caret cannot go further that way
  // (Home and End: Ctrl; Page Up and Page Down: never).
  bool OnHomePress(bool Shift, bool Ctrl);
  bool OnEndPress(bool Shift, bool Ctrl);
  bool OnLeftPress(bool Shift, bool Ctrl);
  bool OnRightPress(bool Shift, bool Ctrl);
  bool OnUpPress(bool Shift, bool Ctrl);
  bool OnDownPress(bool Shift, bool Ctrl);
  bool OnPgUpPress(bool Shift);
  bool OnPgDownPress(bool Shift);
  // A selection over several paragraphs in paragraph selection mode grows and shrinks by
  // whole paragraphs: the caret to the start of the paragraph before its own, or to the end
  // of the one after.
  void MoveCaretToTheBeginningOfThePrevParagraph(bool Select);
  void MoveCaretToTheEndOfTheNextParagraph(bool Select);
  // The selection end becomes the caret stop.
  void UpdateSelectionEnd();
  // The caret X that Up, Down, Page Up and Page Down keep (document coordinates of this
  // data; INT32_MAX: none). The absolute root's editing data keeps it for the whole tree.
  int32_t GetUpDownMovingX();
  void SetUpDownMovingX(int32_t X);
  void ResetUpDownMovingX();
  // How many characters a word move or deletion backwards takes from character P (1-based)
  // of text item ItemNo: back to the start of the word, with the spaces between it and P.
  int32_t WordCharsBackFrom(int32_t ItemNo, int32_t P);

  // ---- Formatting and hyperlinks (LMELMData.Format.cpp) ----
  // An editor is never empty: an empty document gets one empty paragraph and the caret.
  void PrepareForEdit();
  bool NotFormatted() const { return DrawItems->Count() == 0; }
  bool Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int32_t Depth, TCanvas* Canvas,
               bool OnlyTail, bool NoCaching, bool Reformatting, bool CallOnFormat,
               bool AbsRotation) override;
  // The hyperlink areas, made while Ctrl is held (and in a read-only editor).
  virtual void BuildJumpsInfo(bool IgnoreReadOnly);
  virtual void ClearJumpsInfo();
  // Lays out again after a change of ItemNo: the whole document with FullFormat, else (or
  // when the full pass found nothing to do) the item's paragraph; the caret stays on its
  // item position and a selection given (SelStartNo >= 0) is put back.
  void Reformat(bool FullFormat, bool ForceFormat, bool NoScroll, int32_t ItemNo, bool UpdateView);
  void ReformatEx(bool FullFormat, bool ForceFormat, bool NoScroll, int32_t ItemNo, bool UpdateView,
                  int32_t SelStartNo, int32_t SelStartOffs, int32_t SelEndNo, int32_t SelEndOffs);
  // ModifyData: the item's minimal width before the change.
  void BeginItemModify(int32_t ItemNo, int32_t& ModifyData) override;
  void EndItemModify(int32_t ItemNo, int32_t ModifyData) override;
  void EndItemModifyEx(int32_t ItemNo, int32_t ModifyData, int32_t SelStartNo, int32_t SelStartOffs,
                       int32_t SelEndNo, int32_t SelEndOffs);
  // Where the IME's composition window goes: just left of and above the caret, in client
  // coordinates of the root control.
  TPoint GetIMEWinCoord();

  // ---- Undo sequences (ILMUndoRecorder) ----
  TLMUndoList* GetUndoList() override;
  TLMUndoList* GetUndoStack() override { return UndoList.get(); }
  TLMUndoList* GetRedoStack() override { return RedoList.get(); }
  void BeginUndoSequence(TLMUndoType UndoType, bool AllowFinalize) override;
  void BeginNamedUndoSequence(TLMUndoType UndoType, const std::wstring& Caption,
                              bool AllowFinalize) override;
  void BeginRedoSequence(TLMUndoType UndoType, const std::wstring& Caption) override;
  void EndUndoSequence();
  void SetUndoGroupMode(bool GroupUndo) override;
  void FinalizeUndoGroup() override;
  void Change() override;
  void ChangeEx(bool ClearRedo) override;
  void LaterSetBackLiveSpellingTo(int32_t ItemNo, int32_t Offs, bool ClearPrev) override;
  bool CanChange() override;
  bool IsReadOnly() override;
  void DoAfterFormatAndCaretPositioning(bool FromUndo) override;
  void CallStyleChangeEvents() override;
  void EndUndoRedo(bool Failed) override;
  // Takes back, or repeats, the last group.
  void Undo();
  void Redo();

  // ---- Elementary operations (item numbers 0-based, text offsets 1-based characters) ----
  // Bad item numbers and offsets raise "Undo error" with nothing changed.
  void Do_InsertItem(int32_t ItemNo, TLMRawByteString& s, TCustomLMItemInfo* item, bool FromUndo,
                     bool& FullReformat);
  void Do_DeleteItem(int32_t ItemNo, bool& FullReformat);
  // sl's entries (text in each item) go in at ItemNo one after another in list order; sl is
  // emptied (the document owns them then).
  void Do_InsertItems(int32_t ItemNo, TLMItemList& sl, bool FromUndo, bool& FullReformat);
  TLMUndoInsertItemsInfo* Do_InsertItems_1(int32_t ItemNo, int32_t Count);
  // The lines that follow the items in their paragraph take the last one's paragraph style,
  // except after items put back by undo (FromUndo), which leaves them as they were.
  void Do_InsertItems_2(int32_t ItemNo, int32_t Count, TLMUndoInsertItemsInfo* ui,
                        bool& FullReformat, bool FromUndo = false);
  void Do_DeleteItems(int32_t StartItemNo, int32_t EndItemNo, bool& FullReformat);
  void Do_ReplaceItem(int32_t ItemNo, TCustomLMItemInfo* item);
  void Do_ModifyItem(int32_t ItemNo, const TLMRawByteString& s, TCustomLMItemInfo* Item);
  void Do_InsertSubstring(int32_t ItemNo, int32_t Index, const TLMRawByteString& s);
  void Do_DeleteSubstring(int32_t ItemNo, int32_t Index, int32_t ALength);
  void Do_ChangeTextR(int32_t ItemNo, const TLMRawByteString& s);
  void Do_StyleNo(int32_t ItemNo, int32_t StyleNo);
  // Each (item, style) of Styles as Do_StyleNo, recorded as one record (answered; nullptr
  // when nothing records), whose width rule looks at the range at once.
  TLMUndoStyleNosInfo* Do_StyleNos(const std::vector<std::pair<int32_t, int32_t>>& Styles);
  void Do_AssociatedTextStyleNo(int32_t ItemNo, int32_t TextStyleNo);
  bool Do_Para(int32_t FirstItemNo, int32_t EndItemNo, int32_t ParaNo, bool& FullReformat);
  bool Do_ParaList(int32_t FirstItemNo, const TLMIntegerList& ParaList, bool& FullReformat);
  void Do_NewLine(int32_t ItemNo, bool SameAsPrev, int32_t ParaNo, bool& FullReformat);
  // A line break set joins the lines after it to the paragraph before, in its paragraph
  // style; its record's undo and redo (FromUndo) set the flag only, as the styles the lines had
  // come back through their own record, and keep a page break the item had beside it.
  void Do_BR(int32_t ItemNo, bool BR, bool& FullReformat, bool FromUndo = false);
  // A page break set ends the item's line break, except in its record's undo and redo
  // (FromUndo), which give back what was there.
  void Do_PageBreak(int32_t ItemNo, bool PageBreak, bool FromUndo = false);
  void Do_ClearTextFlow(int32_t ItemNo, bool Left, bool Right);
  void Do_Tag(int32_t ItemNo, const TLMTag& Tag, bool AssignAsIs);
  // ItemNo -1: the checkpoint after the last item.
  void Do_AddCP(int32_t ItemNo, TLMCPInfo* Checkpoint);
  void Do_DeleteCP(int32_t ItemNo);
  void Do_MoveCP(int32_t SrcItemNo, int32_t DestItemNo);
  void Do_ChangeVAlign(int32_t ItemNo, TLMVAlign VAlign);
  void Do_ExtraIntProperty(int32_t ItemNo, int32_t Prop, int32_t Value);
  void Do_ExtraStrProperty(int32_t ItemNo, int32_t Prop, const std::wstring& Value);
  TLMUndoModifyItemProps* Do_ModifyItemIntProperty(int32_t ItemNo, TObject* SubObject,
                                                   const std::string& PropertyName, int64_t Value,
                                                   bool AffectSize, bool AffectWidth,
                                                   TLMUndoInfoClass UndoInfoClass) override;
  TLMUndoModifyItemProps* Do_ModifyItemStrProperty(int32_t ItemNo, TObject* SubObject,
                                                   const std::string& PropertyName,
                                                   const std::wstring& Value,
                                                   TLMUndoInfoClass UndoInfoClass) override;
  TLMUndoModifyItemProps* Do_ModifyItemIntProperties(int32_t ItemNo, TObject* SubObject,
                                                     const TLMPropList& PropList, bool AffectSize,
                                                     bool AffectWidth,
                                                     TLMUndoInfoClass UndoInfoClass) override;
  void Do_ItemModifyTerminator(int32_t ItemNo, bool Opening) override;
  void Do_SetIntProperty(TLMIntProperty Prop, int32_t Value);
  void Do_SetStrProperty(TLMStrProperty Prop, const std::wstring& Value);
  void Do_SetFloatProperty(TLMFloatProperty Prop, double Value);
  void Do_ChangeSubDoc(TLMMemoryStream& Stream, TCustomLMData* SubDoc);
  // A control item's control to Width x Height pixels; with Reformat the document is laid
  // out again as far as the new width asks.
  void Do_Resize(int32_t ItemNo, int32_t Width, int32_t Height, bool Reformat);
  void ResizeControl(int32_t ItemNo, int32_t NewWidth, int32_t NewHeight, bool Reformat);
  // The editor's background picture becomes a copy of Graphic (nullptr: none).
  void Do_SetBackgroundImage(TGraphic* Graphic);
  bool Do_ChangeStyleTemplates(const TLMStyleTemplateCollection& NewStyleTemplates);
  // The style added last to the sheet's collection Kind, number Index, taken out and recorded
  // to go back; nothing when it is no longer the last (a style added after it unrecorded
  // holds a higher number, and the style stays where it is).
  // With Later, a style still in use waits for the end of the undo or redo, whose layout
  // adapts text of a cell back (no record does), and leaves then if nothing uses it.
  void Do_RemoveAddedStyle(TLMStyleKind Kind, int32_t Index, bool Later = false);
  // Style put back as number Index of the sheet's collection Kind, which must end before it
  // ("Undo error" otherwise); its removal is recorded.
  void Do_RestoreAddedStyle(TLMStyleKind Kind, int32_t Index, std::unique_ptr<TCustomLMInfo> Style);
  // Records SubDoc's text and paragraph styles as they are now into List (nothing for nullptr).
  void Do_RememberStyles(TCustomLMData* SubDoc, TLMUndoList* List);
  // Every item of SubDoc takes the style ParaMapList maps its own to, or, without a map, the
  // next of NewIndices in the order the items are walked.
  void Do_ChangeAllParas(TLMIntegerList* ParaMapList, TCustomLMData* SubDoc, TLMUndoList* List,
                         TLMIntegerList* NewIndices);
  void Do_ChangeAllTextStyles(TLMIntegerList* StyleMapList, TCustomLMData* SubDoc,
                              TLMUndoList* List, TLMIntegerList* NewIndices);
  void Do_ReformateRange(int32_t StartNo, int32_t EndNo, bool SuperReformat);
  void Do_Concate(int32_t FirstItemNo);
  // Each run's items after its first (text items of one encoding, not empty, no checkpoint)
  // join the first, all in one move of the item list and one record (numbers before the
  // join, ascending). A join per pair would move the list's tail once per item.
  TLMUndoJoinedItemsInfo* Do_JoinItems(const std::vector<TLMJoinRun>& Runs);
  // The opposite: Items (in order) go back behind the first items of Runs (numbers with them
  // joined), which give up the texts' tails; Items is emptied. Both answer their record.
  TLMUndoSplitItemsInfo* Do_SplitJoined(const std::vector<TLMJoinRun>& Runs, TLMItemList& Items);
  // Records Stream (taken over) as the old content of SubDoc in a group of its own.
  void RememberSubDoc(std::unique_ptr<TLMMemoryStream> Stream, TCustomLMData* SubDoc);

  // ---- New text items ----
  TCustomLMItemInfo* CreateTextItem(const TLMTag& Tag, int32_t ParaNo, int32_t StyleNo,
                                    bool SameAsPrev, bool BR);
  TCustomLMItemInfo* CreateTextItemFrom(const TLMTag& Tag, TCustomLMItemInfo* Source,
                                        bool SameAsPrev, bool BR);
  TCustomLMItemInfo* InsertTextItem(TLMRawByteString s, int32_t ItemNo, const TLMTag& Tag,
                                    int32_t ParaNo, int32_t StyleNo, bool SameAsPrev, bool BR,
                                    bool& FullReformat);
  TCustomLMItemInfo* InsertEmptyTextItem(int32_t ItemNo, const TLMTag& Tag, int32_t ParaNo,
                                         int32_t StyleNo, bool SameAsPrev, bool BR);
  // The last item of ItemNo's paragraph.
  int32_t GetParaEndItemNo(int32_t ItemNo);
  // Widens the draw-item range FirstDI..LastDI (inclusive) to the whole paragraphs holding
  // items FirstItemNo..LastItemNo, past their line breaks, where draw-item paragraph bounds
  // stop: an edit that joins paragraphs gives all those lines one paragraph style.
  void WidenToWholeParas(int32_t FirstItemNo, int32_t LastItemNo, int32_t& FirstDI,
                         int32_t& LastDI);

  // ---- Protection (the style and paragraph queries are the formatted data's) ----
  bool HasPersistentCheckpoint(int32_t ItemNo);
  // Some item of ItemNo's paragraph has a persistent checkpoint.
  bool ParaHasPersistentCheckpoint(int32_t ItemNo);
  // Moves a persistent checkpoint off SrcItemNo (about to go): to the next item unless
  // Backward, or the next is missing, starts a paragraph or has one itself; else to the
  // previous one. True when there was none; False when no neighbour can take it.
  bool MovePersistentCheckpoint(int32_t SrcItemNo, bool Backward);

  // ---- Deletion of the selection ----
  // Whether the selection may be deleted: the protections, read-only paragraphs, paragraphs
  // a persistent checkpoint keeps apart, then the editor's OnDeleting.
  bool CanDelete();
  // Deletes the selection as one undo group and puts the caret where it was; False (with a
  // beep) when it is refused, True also when nothing is selected.
  bool DeleteSelection_();
  // Lays out the paragraphs of the draw-item range, or the whole document when FullFormat
  // and the document's width changes with the edit.
  void Reformat_(bool FullFormat, int32_t StartDrawItem, int32_t EndDrawItem, int32_t ItemsAdded);

  // ---- Insertion at the caret (LMELMData.Insert.cpp) ----
  // Whether items FirstItemNo and FirstItemNo + 1 stick together (-1: item 0 sticks to the
  // top; the last item: it sticks to the bottom); beeps when they do unless NoSound. The
  // styles decide, then, when they let the items apart, the editor's OnCheckStickingItems.
  bool IsSticking(int32_t FirstItemNo, bool NoSound) override;
  // Whether text of style StyleNo1 may keep a tag taken from text of style StyleNo2.
  bool CanKeepTag(int32_t StyleNo1, int32_t StyleNo2);
  void ClearCurTag();
  // The current tag becomes the caret item's when its style may keep it.
  void AssignCurTag();
  int32_t GetActualCurStyleNo() { return GetActualStyleEx(FCurTextStyleNo, FCurParaStyleNo); }
  // A new text item like Source (its style, paragraph and tag; no checkpoint), for the right
  // half of a split.
  TCustomLMItemInfo* CreateEmptyTextItemCopy(TCustomLMItemInfo* Source);
  // Puts info (taken over: in the document or freed afterwards) with text s at the caret,
  // splitting the caret's text item; SplitText gets that item's text before the split. The
  // caller has opened the undo group. False (with a beep) when refused.
  bool InsertSomething(TCustomLMItemInfo*& info, TLMRawByteString& s, TLMRawByteString& SplitText,
                       bool AutoTag, bool CaretBefore, bool CallTEEvent);
  // The engine: ItemNo where info went, ItemsAdded the net count of new items; info becomes
  // nullptr when it was freed.
  bool InsertSomethingAtCaret(TCustomLMItemInfo*& info, TLMRawByteString& s,
                              TLMRawByteString& SplitText, bool AutoTag, bool CallTEEvent,
                              int32_t& ItemNo, int32_t& ItemsAdded, bool& FullReformat,
                              int32_t& NewListNo, bool InsertingFirst);
  // A text item of StyleNo with text s at the caret.
  bool InsertStyledText(TLMRawByteString& s, TLMRawByteString& SplitText, int32_t StyleNo,
                        bool AutoTag, bool CaretBefore);
  // Types text (one character, or the two halves of a pair) at the caret; the caller has
  // deleted the selection. Consecutive characters typed into one item are one undo step.
  bool InsertTextTyping(const TLMRawByteString& text, wchar_t Key);
  // A typed character (or surrogate pair) in the current text style; True when typed.
  bool KeyPress(const std::wstring& Key);
  // ---- Text insertion (LMELMData.Text.cpp) ----
  // A copy of the marker that starts ItemNo's paragraph (not restarting its list, neither
  // hidden nor delete-protected) at Index; False when the paragraph has none.
  bool InsertMarkerCopy(int32_t ItemNo, int32_t Index, bool& FullReformat, bool Undoable,
                        bool SkipHidden);
  // One piece of an inserted text: the first at the caret, the others after it unrecorded
  // until FinishTextInsertion records them as one.
  bool InsertTextSegment(TCustomLMItemInfo* item, TLMRawByteString s, TLMTextInsertion& T);
  void FinishTextInsertion(TLMTextInsertion& T, bool CaretBefore);
  // 8-bit text (CodePage 0: the current style's) and UTF-16 text at the caret, split into
  // paragraphs, line breaks, page breaks and tab items. Odd-length UTF-16 raises "Can't
  // perform Unicode operation".
  void InsertTextA_(const TLMAnsiString& text, bool AutoTag, bool CaretBefore, TLMCodePage CodePage);
  void InsertTextW_(const TLMRawByteString& text, bool AutoTag, bool CaretBefore);
  // The rest of a stream or a whole file as 8-bit (NULs as "?", OEM converted) or UTF-16
  // text; False when reading or inserting failed.
  bool InsertTextFromStream(TStream& Stream, bool OEM, bool AutoTag, TLMCodePage CodePage);
  bool InsertTextFromStreamW(TStream& Stream, bool AutoTag);
  bool InsertTextFromFile(const std::wstring& FileName, bool OEM, bool AutoTag, TLMCodePage CodePage);
  bool InsertTextFromFileW(const std::wstring& FileName, bool AutoTag);

  // ---- Paste (LMELMData.Paste.cpp) ----
  // LMF and RTF read in at the caret inside the caller's undo group, joined with the text
  // around and laid out. A read that fails after placing items keeps them, recorded as on
  // success, lays out the whole document and beeps: False then. False also when the target
  // refused the first item (nothing changed) or, for RTF, without reader settings.
  bool InsertLMFFromStreamEd_(TStream& Stream);
  bool InsertRTFFromStreamEd_(TStream& Stream);
  // An inserted item that continues the caret's paragraph takes this paragraph style.
  int32_t GetCurParaStyleNo() override { return FCurParaStyleNo; }
  // With EditFlag: the first item a paste read goes in at the caret; Index becomes where.
  bool InsertFirstLMFItem(int32_t& Index, TLMRawByteString& s, TCustomLMItemInfo*& Item,
                          bool EditFlag, bool& FullReformat, int32_t& NewListNo) override;
  // Joins the pasted items InsertPoint..LastInserted with each other and with their
  // neighbours; Offs (the caret's offset in LastInserted) follows the joins into it.
  void ConcateAfterAdding(int32_t& InsertPoint, int32_t& LastInserted, int32_t& ItemsAdded,
                          int32_t& Offs);
  // Joins the pasted items First..Last, not recorded yet, among themselves where the text of
  // one goes on the other's: one record of their insertion then holds the joined items, and
  // no join of theirs is recorded or undone. Answers how many items went.
  int32_t JoinUnrecordedItems(int32_t First, int32_t Last);
  // The writers see an editor's hyperlinks, which it keeps only while Ctrl is held.
  bool SaveRTFToStream(TStream& Stream, bool SelectionOnly, int32_t Level, TColor Color,
                       TLMBackgroundData* Background, TLMRTFSavingData& SavingData,
                       TLMRTFDocType DocType, bool CompleteDocument, bool HiddenParent,
                       TCustomLMData* Header, TCustomLMData* Footer, TCustomLMData* FirstPageHeader,
                       TCustomLMData* FirstPageFooter, TCustomLMData* EvenPagesHeader,
                       TCustomLMData* EvenPagesFooter) override;
  bool SaveHTMLToStreamEx(TStream& Stream, const std::wstring& Path, const std::wstring& Title,
                          const std::wstring& ImagesPrefix, const std::wstring& ExtraStyles,
                          const std::wstring& ExternalCSS, const std::wstring& CPPrefix,
                          TLMSaveOptions Options, TColor Color, TColor& CurrentFileColor,
                          int32_t& imgSaveNo, int32_t LeftMargin, int32_t TopMargin,
                          int32_t RightMargin, int32_t BottomMargin, TLMBackgroundData* Background,
                          TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;
  bool SaveHTMLToStream(TStream& Stream, const std::wstring& Path, const std::wstring& Title,
                        const std::wstring& ImagesPrefix, TLMSaveOptions Options, TColor Color,
                        int32_t& imgSaveNo, int32_t LeftMargin, int32_t TopMargin,
                        int32_t RightMargin, int32_t BottomMargin, TLMBackgroundData* Background,
                        TLMList* Bullets) override;
  // A stored layout: the caret goes to the document's start (none without draw items).
  void LoadFormattingFromStream(TStream& Stream) override;

  // The application's say on an item whose text changed, its new tag and style, through the
  // root editor's OnItemTextEdit.
  bool HasItemTextEditEvent() const;
  // True when OnItemTextEdit changed the item's tag or style (applied then, the Ex form in
  // an undo group of UndoType of its own).
  bool CallItemTextEdit(const TLMRawByteString& OldText, int32_t ItemNo);
  bool CallItemTextEditEx(const TLMRawByteString& OldText, int32_t ItemNo, TLMUndoType UndoType);

  // ---- Paragraph and text styles (LMELMData.Styles.cpp) ----
  // Gives the paragraphs of the selection (or the caret's) ParaStyleNo, or, for another
  // ConvType, what FCurStyleConversion makes of each paragraph's style (ParaStyleNo as its
  // UserData); with Recursive the items' sub-documents too. The caller owns the undo group.
  void ApplyParaStyle(int32_t ParaStyleNo, TLMEStyleConversionType ConvType, bool Recursive,
                      bool CallOnChange);
  // Every text item of the selection takes what FCurStyleConversion makes of its style
  // (items partly selected are split at the selection first, equal neighbours joined after),
  // as one undo group; other items convert their own content. Without a selection only the
  // current text style changes (and an empty text item at the caret).
  void ApplyStyleConversion_(int32_t UserData, TLMEStyleConversionType ConvType, bool Recursive);
  // The editor's conversion of a style (StyleNo in a paragraph of ParaStyleNo) into
  // NewStyleNo, set by the editor for one command.
  TLMStyleConversionEvent_ FCurStyleConversion;
  // FCurStyleConversion's answer for StyleNo (a paragraph style with ParaStyle); StyleNo
  // itself without a handler or when the answer names no style (2147483647, the paragraph's
  // default text style, is one).
  int32_t ConvertedStyleNo(int32_t StyleNo, int32_t ParaStyleNo, int32_t UserData,
                           bool AppliedToText, bool ParaStyle = false);
  // A text item made like Source (its styles and options) with text s, inserted at ItemNo.
  TCustomLMItemInfo* InsertTextItemFrom(TLMRawByteString s, int32_t ItemNo, const TLMTag& Tag,
                                        TCustomLMItemInfo* Source, bool SameAsPrev, bool BR,
                                        bool& FullReformat);

  // ---- The drop caret (kept by the root data while something is dragged over it) ----
  // The root editor data's drop caret (nullptr when none is shown).
  TLMDragDropCaretInfo* GetDragDropCaretInfo();
  // Makes the drop caret when there is none, and counts one more user of it.
  void CreateDragDropCaretInfo();
  // One user less; the drop caret goes with the last.
  void ReleaseDragDropCaretInfo();
  // A drag out of an editor may also move the selection (root, editable, deletable); a move
  // that the target did not carry out itself deletes the selection afterwards.
  bool PrepareDragging(TLMDropSource*& DropSource, int32_t& OKEffects) override;
  void DoneDragging(bool Moved) override;

  // ---- Queries ----
  // The one item the selection covers from its first to its last offset (ends at an item's
  // edge count for the neighbour); -1 otherwise.
  int32_t GetWholeSelectedItem();
  // A search goes on from the caret: down from an item's end at the next item (the item
  // count when none), up from its start at the previous one (-1 when none).
  void SrchStart(bool Down, bool FromStart, bool SmartStart, int32_t& strt, int32_t& offs) override;
  // Without a selection, where the caret is: the caret position twice, and its stop.
  void GetSelectionBoundsEx(int32_t& StartItemNo, int32_t& StartItemOffs, int32_t& EndItemNo,
                            int32_t& EndItemOffs, bool Normalize) override;
  void GetSelStart(int32_t& DINo, int32_t& DIOffs) override;
  // Without a selection (either end below 0), the caret's draw item twice with its stop's
  // offset (-1 without a caret).
  void GetSelBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs, int32_t& EndOffs,
                    bool Normalize) override;
  // The item offset of caret stop Index.
  int32_t GetCharPosItemOffs(int32_t Index);
  // The caret's screen line is the document's last.
  bool IsCaretLineLast();
  bool IsCaretOnFirstStop() const { return CaretOffs == 0; }
  bool IsCaretOnLastStop() const {
    return !CharEnds.empty() && CaretOffs == static_cast<int32_t>(CharEnds.size()) - 1;
  }
  // A position on a list marker moves onto its neighbour: forward (Forward, after the marker,
  // or the document's first item) to the next item's start when there is one, else to the
  // previous item's end.
  void MovePosOffMarker(int32_t& ItemNo, int32_t& Offs, bool Forward);

  // ---- Edit commands, embedded controls and the viewer's hooks (LMELMData.Commands.cpp) ----
  // Selects the word of the caret's text item around the caret (empty on a delimiter).
  void SelectCurrentWord();
  // Splits the caret's text item at the caret into two items as one undo group; nothing at
  // its edges or in another item, a beep when the item is protected from changes.
  void SplitAtCaret();
  // A page break before the caret's paragraph as one undo group; where the caret is inside
  // a line (or the document's first one, or a paragraph already after a page break), Enter
  // first makes the paragraph the break goes before.
  void InsertPageBreak();
  // ---- Enter (LMELMData.Enter.cpp) ----
  // Enter at the caret (Shift: a line break) as one undo group; True when the document
  // changed, False after a refusal (with a beep) or when there was nothing to do. Recursive:
  // the second call after an empty list item lost its marker.
  virtual bool OnEnterPress_(bool Shift, bool Recursive);
  // The paragraph style of a paragraph after one of ParaNo; the text style of text after text
  // of StyleNo (below 0: the current one) in a paragraph of ParaNo, NewLine for a new paragraph.
  int32_t GetNextParaNo(int32_t ParaNo);
  int32_t GetNextStyleNo(int32_t StyleNo, int32_t ParaNo, bool NewLine);
  // ---- BackSpace and Delete without a selection (LMELMData.DeleteKeys.cpp) ----
  // BackSpace: the character before the caret (with MultiDelete a whole one, never half a
  // surrogate pair or double-byte character), with Ctrl the word before it (exactly
  // ForceDeleteCount characters when above 0), or the item, list marker, page break or
  // paragraph boundary before it, as one undo group. FromNextLine: the caret came from the
  // start of the next screen line. Delete: the same for what follows the caret;
  // MovedFromLineEnd: the caret came from the end of the previous screen line. Each answers
  // whether the change notification is still to come (a refusal beeps and changes nothing).
  bool OnBackSpacePress_(bool Ctrl, bool MultiDelete, bool FromNextLine, int32_t ForceDeleteCount);
  bool OnDeletePress_(bool Ctrl, bool MovedFromLineEnd);
  // The embedded control whose bounds the editor sets now (its move is no placement to
  // adjust).
  TControl* ResizingControl = nullptr;
  // Lays out again after the control or picture of ItemNo changed its width (the document
  // too when the item's minimal width moves the document's).
  void ReformatAfterResize(int32_t ItemNo, int32_t OldWidth, int32_t OldHeight, int32_t NewWidth);
  // Moves the control of ItemNo to its laid-out place, or lays out again when its size no
  // longer fits the place. "Can't get or set this kind of information for this item" for
  // any other item.
  void AdjustControlPlacement(int32_t ItemNo);
  // ---- Mouse, the item resizer and the custom caret (LMELMData.Mouse.cpp) ----
  // The resizer of the picture or control the selection covers exactly; nullptr when none
  // (or when editing is not allowed, lmoNoImageResize is set, or its paragraph is protected).
  std::unique_ptr<TLMItemResizer> FResizer;
  void CreateResizer();
  void DestroyResizer();
  // Made again unless the resizer still has its draw item.
  void UpdateResizer();
  bool ResizerOnItsDrawItem();
  void DrawResizer(TCanvas& Canvas, int32_t XShift, int32_t YShift, int32_t FirstDI,
                   int32_t LastDI, bool PrintMode, bool StrictTop, bool StrictBottom) override;
  // The handle under the client point.
  bool GetResizeHandleAtPoint(int32_t X, int32_t Y, TLMResizeHandleIndex& Index);
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void XorDrawing() override;
  bool CancelResize() override;
  // A click on a resizable, floating or click-selectable item selects it whole.
  void AdjustMouseUpSelection() override;
  TCursor GetNormalCursor() override;
  // The item's new size in pixels, border included, as one undo step; a size below 1 is 1.
  void ResizeItem(int32_t ItemNo, int32_t Width, int32_t Height);
  // Window timer 3 redraws the application's caret while it runs.
  static constexpr UINT_PTR CustomCaretTimerId = 3;
  bool FCustomCaretActive = false;
  TPoint FCustomCaretOldPos{};
  // The window's pixels under the drawn custom caret (client pixels), nullptr when none is drawn.
  std::unique_ptr<TBitmap> FCustomCaretBack;
  void ActivateCustomCaretTimer();
  void DeactivateCustomCaretTimer();
  void UpdateCustomCaret() override;
  // Puts back the pixels under the last caret and lets the application draw it again at
  // FCustomCaretRect (clipped to the window; an empty rectangle draws nothing).
  void DrawCustomCaret();
  void ClearCustomCaret();
  void PaintBuffered() override;
  // A document with nothing in view gets an empty paragraph in the first visible text style
  // (after a full pass, once the pass has ended).
  void AfterFormatting() override;
  void ShowAParagraphWhenNothingIsInView();
  void SrchSelectIt(int32_t StartItemNo, int32_t StartOffs, int32_t EndItemNo, int32_t EndOffs,
                    bool Invert) override;
  void LiveSpellingCheckCurrentItem() override;
  // Not in a read-only editor, unless it edits a database field.
  bool AllowChanging() override;
  // The root editor's switch; a nested document asks its absolute root.
  bool GetForceFieldHighlight() override;
  // Each reports a caret move to the editor when the partially selected item changes.
  void DeselectPartiallySelectedItem(TCustomLMItemInfo* NewPartiallySelected) override;
  void SetPartialSelectedItem(TCustomLMItemInfo* Item) override;

  // ---- Style-sheet changes (LMELMData.StyleSheet.cpp) ----
  // The current styles count as used (the placeholder for the paragraph's default text style
  // resolved first); after the deletion they follow the renumbering, and the undo lists go.
  void MarkStylesInUse(TLMDeleteUnusedStylesData* Data) override;
  void AfterDeleteStyles(TLMDeleteUnusedStylesData* Data) override;
  // The items are remapped, then the current style: through the map (-1 and the placeholder
  // kept, a number outside the map becomes 0), or without one from the caret's item.
  void ChangeParagraphStyles(TLMIntegerList* ParaMapList, TLMIntegerList* NewIndices,
                             TLMIntegerList* OldIndices, int32_t& Index) override;
  void ChangeTextStyles(TLMIntegerList* TextMapList, TLMIntegerList* NewIndices,
                        TLMIntegerList* OldIndices, int32_t& Index) override;
  // A non-text item's associated text style through FCurStyleConversion, undoably.
  void DoCurrentTextStyleConversion(int32_t& StyleNo, int32_t ParaNo, int32_t ItemNo,
                                    int32_t UserData, bool AppliedToText) override;
  // Replaces the style templates, re-applying them to every text and paragraph style of the
  // style sheet and merging the styles that became equal; every document of that style sheet
  // (the extra documents sharing it, this one, their cells) is renumbered and recorded into
  // the current undo list. Beeps when the document uses no style templates. The caller owns
  // the undo group.
  void ChangeStyleTemplates(const TLMStyleTemplateCollection& NewStyleTemplates);
  // The templates re-applied to the paragraph (text) styles of SubDoc's style sheet and the
  // equal styles merged; Map receives the renumbering. True when a style went.
  bool ApplyChangedStyleTemplatesToParagraphs(const TLMStyleTemplateCollection& NewStyleTemplates,
                                              TCustomLMData* SubDoc, TLMIntegerList& Map);
  bool ApplyChangedStyleTemplatesToText(const TLMStyleTemplateCollection& NewStyleTemplates,
                                        TCustomLMData* SubDoc, TLMIntegerList& Map);

  // ---- List paragraphs (LMELMData.Lists.cpp) ----
  // Puts list markers of list AListNo at level AListLevel (below 0: the old marker's, else 0)
  // on the selected paragraphs (lmplopChange; the first restarts at AStartFrom with
  // AUseStartFrom), takes them off (lmplopRemove) or shifts their level by AListLevel
  // (lmplopLevel), as one undo group; levels are clamped to the list's. Read-only and
  // full-width paragraphs are left alone, as are delete-protected markers on removal. A list
  // number that names no list, or a list without levels, beeps and changes nothing.
  void ApplyListStyle(int32_t AListNo, int32_t AListLevel, int32_t AStartFrom, bool AUseStartFrom,
                      bool ARecursive, TLMParaListOperation Operation);

  // ---- Renumbering after an edit ----
  // Collects, over the paragraphs of StartNo..EndNo, the lists whose markers change width
  // with their number and the sequence names there, with the last marker and sequence index
  // (with ForDeletion the first, less one: the deleted ones go). FirstItemNo: the last item
  // of the widened range. Nothing (nullptr, -1) in a document without markers or sequences.
  void PrepareForUpdateRangeAfterMarkersOrSeq(int32_t StartNo, int32_t EndNo, bool ForDeletion,
                                              int32_t& FirstItemNo, int32_t& LastMarkerIndex,
                                              int32_t& LastSeqIndex,
                                              std::unique_ptr<TLMIntegerList>& ListNos,
                                              std::unique_ptr<TStringList>& SeqNames);
  // Lays out again the paragraphs after FirstItemNo up to the last marker or sequence whose
  // number may have changed (the whole root document when that lies in another document).
  void UpdateAfterMarkersOrSeq(int32_t FirstItemNo, int32_t LastMarkerIndex, int32_t LastSeqIndex,
                               TLMIntegerList* ListNos, TStringList* SeqNames);
  void UpdateRangeAfterMarkersOrSeq(int32_t StartNo, int32_t EndNo);

 private:
  std::unique_ptr<TLMDragDropCaretInfo> FDragDropCaretInfo;
  // Navigation steps: whether the caret stands on a stop of its line; the caret to a draw
  // item and draw-item offset (its line rebuilt) or to an item position (a list marker
  // stepped over in the move's direction); the end of a move.
  bool HasCaretStop() const;
  void SetCaretLine(int32_t DrawItemNo, int32_t DrawItemOffs);
  void MoveCaretToItemPos(int32_t ItemNo, int32_t Offs, bool Forward);
  void FinishCaretMove(bool Shift);
  bool IsMarkerDrawItem(int32_t DrawItemNo) const;
  // Shift and an arrow key with a partially selected item (a table's cells): the key is the
  // item's. False when there is none.
  bool PassKeyToPartiallySelectedItem(uint16_t Key);
  // With Shift, a selection over several paragraphs in paragraph selection mode moves by
  // paragraphs (forward: to the end of the next); False when it does not apply.
  bool MoveParagraphWise(bool Shift, bool Forward);
  // The remembered X, taken from the caret stop when none is.
  int32_t RememberedX();
  // Up on the document's first line or Down on its last; always True.
  bool OnFirstOrLastLine(bool Shift, bool Ctrl, bool Up);
  // Ctrl+Shift+Up and Ctrl+Shift+Down: to the start of the paragraph (or of the one before
  // from its start), to the start of the next one (the document's end after the last).
  void MoveCaretByParagraphUp(bool Shift);
  void MoveCaretByParagraphDown(bool Shift);
  // Up and Down: the caret to the stop nearest to (X, Y) of the line found there, unless the
  // item under X takes the caret itself (entered from From).
  void MoveCaretToPoint(int32_t X, int32_t Y, bool Shift, bool Ctrl, TLMEnterDirection From);
  // The item count once a paste's first item was placed: the reader's items after it are the
  // count's growth since (-1 while none was placed).
  int32_t FPasteCountAfterFirst = -1;
  // Where the reader's items after the first begin while they wait unrecorded for FinishPaste
  // to record them (-1 otherwise).
  int32_t FPasteUnrecordedFirst = -1;
  // Set while a text-style command splits, restyles and joins the selection's items: the
  // draw items still number the items as they were, so an item's own request to lay its
  // paragraph out (a table restyling its cells) waits for the command's layout, which takes it.
  bool FItemLayoutWaits = false;
  // Paste steps: where the pasted items go (the caret's paragraphs taken for the layout);
  // then their record, the joins, the layout and the caret (FirstItemNo: the first pasted
  // item; with Failed, the whole document is laid out).
  int32_t BeginPaste(int32_t& ParaStart, int32_t& ParaEnd);
  void FinishPaste(int32_t FirstItemNo, bool FullReformat, int32_t ParaStart, int32_t ParaEnd,
                   int32_t CountBefore, bool Failed);
  // FinishPaste; when it raises, the whole document is laid out before the failure passes.
  void FinishPasteSafely(int32_t FirstItemNo, bool FullReformat, int32_t ParaStart,
                         int32_t ParaEnd, int32_t CountBefore, bool Failed);
  // Item enters the list at ItemNo with text s: told it is inserted, listed among the tree's
  // numbered items, back from the undo list when FromUndo, and given the palette.
  void PlaceItem(int32_t ItemNo, TLMRawByteString& s, TCustomLMItemInfo* item, bool FromUndo);
  // The text item takes StyleNo, its UTF-16 flag following the style's.
  void SetTextStyleNo(TCustomLMItemInfo* item, int32_t StyleNo);
  // The document's steps for an item that now stands at ItemNo.
  void ItemPlaced(int32_t ItemNo, TCustomLMItemInfo* item, bool FromUndo);
  // A full formatting pass runs (its end may not format again).
  bool FInFullPass = false;
  // The normalised selection as the deletion takes it: a start at the first offset of an item
  // that continues a line goes to the end of the item before; a bound on a list marker goes to
  // the start of the item after it.
  void DeletionBounds(int32_t& StartNo, int32_t& StartOffs, int32_t& EndNo, int32_t& EndOffs);
  // The item whose persistent checkpoint the start item takes before the deletion (the start
  // item has none, and it would go with its item); -1 for none.
  int32_t DeletionCheckpointSource(int32_t StartNo, int32_t EndNo, int32_t EndOffs);
  // Whether deleting the normalised selection would leave a persistent checkpoint of its
  // start item no item to go to.
  bool DeletionLosesPersistentCheckpoint(int32_t StartNo, int32_t StartOffs, int32_t EndNo,
                                         int32_t EndOffs);
  // DeleteSelection_ once the selection is normalised and checked.
  void DeleteSelectionSteps(int32_t startNo, int32_t startOffs, int32_t endNo, int32_t endOffs,
                            TDropFollower& drop);
  // Added styles whose removal waits for the end of the undo or redo, each with the list
  // its opposite record goes to (where the group's other opposites went).
  struct TStyleToTakeOut {
    TLMStyleKind Kind;
    int32_t Index;
    TLMUndoList* List;
  };
  std::vector<TStyleToTakeOut> FStylesToTakeOut;
  // Typing resolves the current style (adapted to the paragraph's template, which may add
  // one to the sheet) before it knows which group it records in: the records of the styles
  // added then wait here for the typing's own group, so that undoing the typing, not the
  // command before it, takes them out again.
  bool FAddedStylesWait = false;
  std::vector<std::unique_ptr<TLMUndoInfo>> FAddedStylesWaiting;
  int32_t ResolveTypingStyle();
  // Into the group open now, which the typing opened (or, when it opened none, the last).
  void FileWaitingAddedStyles();
  void TakeOutAddedStyle(TLMStyleKind Kind, int32_t Index, TLMUndoList* List);
  void TakeOutWaitingStyles();
  // Adds a record of class T with Action, filled in by Fill, to the list that records now;
  // nullptr (Fill not called) when nothing records.
  template <class T, class TFill>
  T* Record(TLMUndoAction Action, TFill Fill) {
    TLMUndoList* list = GetUndoList();
    if (!list) return nullptr;
    auto info = std::make_unique<T>();
    info->Action = Action;
    Fill(*info);
    return list->Add(std::move(info));
  }
  // The item, checked: "Undo error" for a number outside the list (and, with Text, for an
  // item that is no text item).
  TCustomLMItemInfo* CheckedItem(int32_t ItemNo, bool Text = false);
  // The text after the document had its say (lmiaTextModifying), stored into the item.
  void StoreText(int32_t ItemNo, TLMRawByteString Text);
  // The target of the page-break and clear operations: a list marker just before ItemNo.
  int32_t MarkerOrItem(int32_t ItemNo);
  // Whether the end item ItemNo may lose its characters From..To.
  bool CanDeleteEndItem(int32_t ItemNo, int32_t From, int32_t To);
  bool AllowDeleting();
  // Enter's steps: what a break inside a line changed, for the layout and the caret after it.
  struct TLMEnterSplit {
    int32_t FirstDrawItem = -1, LastDrawItem = -1;  // laid out again
    int32_t ItemsAdded = 0;
    int32_t CaretItemNo = -1;  // the caret goes to this item's start
    int32_t MarkerNo = -1;     // a copied list marker (numbering after it renewed), -1: none
    bool FullReformat = false;
  };
  bool EnterAtLineEdge(int32_t ItemNo, bool Shift, bool Recursive);
  bool SplitTextAtCaret(int32_t ItemNo, int32_t Offs, bool Shift, TLMEnterSplit& Split);
  bool SplitBeforeItem(int32_t ItemNo, bool Shift, TLMEnterSplit& Split);
  bool SplitAfterCaretItem(bool Shift, TLMEnterSplit& Split);
  // ItemNo may not start a paragraph or line, or sticks to the item before it (with a beep).
  bool RefusesBreakBefore(int32_t ItemNo);
  void BreakBeforeItem(int32_t ItemNo, bool Shift, TLMEnterSplit& Split);
  void FinishEnter(const TLMEnterSplit& Split);
  // ApplyListStyle's work on the paragraphs of StartNo..EndNo (widened to whole paragraphs),
  // keeping the selection points and the item count change up to date.
  struct TLMListPass;
  void ApplyListStyle_(int32_t AListNo, int32_t AListLevel, int32_t AStartFrom, bool AUseStartFrom,
                       TLMParaListOperation Operation, TLMListPass& Pass);
};

}  // namespace lectara
