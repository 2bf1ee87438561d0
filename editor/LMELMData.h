// The editing document data: the viewer's document data with the caret, the current styles,
// the undo and redo lists, and the elementary operations through which every edit changes
// the document, each recording the record that takes it back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/LMUndo.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

class TCustomLumetra;
class TCustomLumetraEdit;
class TGraphic;
class TLMCPInfo;
class TLMStyleTemplateCollection;
class TStringList;
class TLMUndoInsertItemsInfo;
enum TLMVAlign : uint8_t;

// One caret stop of the caret line.
struct TLMCharPos {
  int32_t X = 0;
  int32_t DrawItemNo = -1;
  int32_t Offset = -1;  // inside that draw item
};
using TLMCharPosCollection = std::vector<TLMCharPos>;

// Where the Do_ operations record now.
enum TLMUndoDest : uint8_t { udNone, udUndo, udRedo };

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

  void SetCurTextStyleNo(int32_t Value) { FCurTextStyleNo = Value; }
  void SetCurParaStyleNo(int32_t Value) { FCurParaStyleNo = Value; }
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
  // follow it unless DontChangeStyle. A stop outside the line puts the caret back at the
  // document start.
  void ChangeCaret(bool ForceCreate, bool ScrollToCaret, bool DontChangeStyle, bool RefreshBefore);
  // The caret at the start of draw item DrawItemNo (past a list marker), line rebuilt.
  void SetCaretToDrawItemStart(int32_t DrawItemNo);
  // The caret at an item position, line rebuilt and the caret shown.
  void SetCaretToItemPos(int32_t ItemNo, int32_t Offs);
  // A caret on a list marker's draw item moves to the start of the next draw item.
  void MoveCaretOffMarker();
  bool IsCharOffsAtTheLineStartAndItemStart(int32_t Offs);
  bool IsCharOffsAtTheLineEndAndItemEnd(int32_t Offs);
  // The caret's document point (the stop's X, the top of the caret).
  TPoint GetCaretDocPoint();
  // The selection changed (by the API, the mouse or Shift and a key): the caret goes to its
  // end.
  void DoOnSelection(bool AllowScrolling) override;
  // Shift and a caret key: the selection starts at the caret, and ends where the key left it.
  void StartShiftMoving();
  void EndShiftMoving();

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
  void BeginItemModify(int32_t ItemNo, int32_t& ModifyData);
  void EndItemModify(int32_t ItemNo, int32_t ModifyData);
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
  void Do_InsertItems_2(int32_t ItemNo, int32_t Count, TLMUndoInsertItemsInfo* ui,
                        bool& FullReformat);
  void Do_DeleteItems(int32_t StartItemNo, int32_t EndItemNo, bool& FullReformat);
  void Do_ReplaceItem(int32_t ItemNo, TCustomLMItemInfo* item);
  void Do_ModifyItem(int32_t ItemNo, const TLMRawByteString& s, TCustomLMItemInfo* Item);
  void Do_InsertSubstring(int32_t ItemNo, int32_t Index, const TLMRawByteString& s);
  void Do_DeleteSubstring(int32_t ItemNo, int32_t Index, int32_t ALength);
  void Do_ChangeTextR(int32_t ItemNo, const TLMRawByteString& s);
  void Do_StyleNo(int32_t ItemNo, int32_t StyleNo);
  void Do_AssociatedTextStyleNo(int32_t ItemNo, int32_t TextStyleNo);
  bool Do_Para(int32_t FirstItemNo, int32_t EndItemNo, int32_t ParaNo, bool& FullReformat);
  bool Do_ParaList(int32_t FirstItemNo, const TLMIntegerList& ParaList, bool& FullReformat);
  void Do_NewLine(int32_t ItemNo, bool SameAsPrev, int32_t ParaNo, bool& FullReformat);
  void Do_BR(int32_t ItemNo, bool BR, bool& FullReformat);
  void Do_PageBreak(int32_t ItemNo, bool PageBreak);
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
  // a persistent checkpoint keeps apart, then OnDeleting.
  bool CanDelete();
  // Asked last by CanDelete (the editor's deleting event); may set Allow to False.
  std::function<void(TLMEditLMData& Data, bool& Allow)> OnDeleting;

  // ---- Queries ----
  // The one item the selection covers from its first to its last offset (ends at an item's
  // edge count for the neighbour); -1 otherwise.
  int32_t GetWholeSelectedItem();
  // A search goes on from the caret: down from an item's end at the next item (the item
  // count when none), up from its start at the previous one (-1 when none).
  void SrchStart(bool Down, bool FromStart, bool SmartStart, int32_t& strt, int32_t& offs) override;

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
};

}  // namespace lectara
