// Footnotes, endnotes and note references: the note base shared with sidenotes and text
// boxes (a numbered mark that owns a document of its own), their LMF records and numbering,
// the search for notes of a kind, and replacing a note's text as one undoable step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/LMSeqItem.h"
#include "layout/LMUndo.h"
#include "foundation/LMClasses.h"
#include "layout/DLines.h"
#include "printing/LMSubData.h"

namespace lectara {

class TCustomLumetra;
class TLMFootnotePtblLMData;

// The formatting a page-layout component keeps for a note. This system derives no class from
// it: the component makes the objects of the kinds it knows.
class TLMNoteFormattingData : public TObject {
 public:
  // Never 0: a stored 0 means "no formatting data".
  virtual int32_t GetKind() const = 0;
  // The kind as 4 bytes, then the fields of the derived class.
  virtual void SaveToStream(TStream& Stream);
  // The fields of the derived class (the caller has read the kind).
  virtual void LoadFromStream(TStream& Stream);
};

// The base of footnotes, endnotes, sidenotes and text boxes: a sequence item whose sequence
// name is fixed by its class and whose text lives in FDocument.
class TCustomLMNoteItemInfo : public TLMSeqItemInfo {
  LECTARA_ITEM_CLASS(TCustomLMNoteItemInfo)
 public:
  explicit TCustomLMNoteItemInfo(TPersistent* LMData);
  ~TCustomLMNoteItemInfo() override;

  // ---- Fields ----
  std::unique_ptr<TLMNoteData> FDocument;
  std::unique_ptr<TLMNoteFormattingData> MGAFormattingData;
  // A number the page-layout component imposes on the mark; -1 none. Never saved.
  int32_t MGACounter = -1;

  TLMNoteData* GetDocument() const { return FDocument.get(); }

  // ---- New operations ----
  virtual std::wstring GetNoteText() { return FText; }
  virtual TLMRTFDocType GetSubDocRTFDocType() { return lmrtfdtNote; }
  virtual TLMAnsiString GetHTMLAnchorName() { return {}; }
  virtual bool IsFixedHeight() { return false; }
  // Replaces the note's text with the LMF of Stream (nullptr: empties it) as one undoable
  // editing step. False when the stream could not be read; the text is then unchanged.
  bool ReplaceDocumentEd(TStream* Stream);
  // The position of this note in the sequence list of the document holding it.
  int32_t GetIndexInHolder();
  // Prefix and the note's place in that list, looked up now: a note put before this one since
  // it was last counted has moved it, and a name from then would be another note's.
  TLMAnsiString AnchorNameAtPlace(const char* Prefix);

  // ---- Overrides ----
  // A link to the note's anchor, which the HTML writer puts where it lists the notes.
  void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;
  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
  bool ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t& ReadType,
                   int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                   TLMFReadMode& ReadMode, TLMFReadState& ReadState, bool UTF8Strings,
                   bool& AssStyleNameUsed) override;
  void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
               const TLMRawByteString& Name, TLMMultiDrawItemPart* Part, bool ForceSameAsPrev,
               const TLMScreenAndDevice* PSaD) override;
  void FillRTFTables(TCustomLMRTFTables* RTFTables, TLMIntegerList* ListOverrideCountList,
                     TPersistent* LMData) override;
  TColor GetSubDocColor() override;
  TPersistent* GetTextDocument() override;
  void SaveFormattingToStream(TStream& Stream) override;
  // Formatting of a kind other than 0 is read only through the page-layout component that
  // made it; without one the stream cannot be read on (its length is unknown) and this raises.
  void LoadFormattingFromStream(TStream& Stream) override;
  void SetParentLMData(TPersistent* Value) override;
  void SetNumberType(int32_t /*Value*/) override {}
  int32_t GetLMFExtraPropertyCount() override;
  void SaveLMFExtraProperties(TStream& Stream) override;
  void Assign(const TCustomLMItemInfo* Source) override;
  using TLMSeqItemInfo::Assign;
  void MovingToUndoList(int32_t ItemNo, TPersistent* LMData, TObject* AContainerUndoItem) override;
  void MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) override;
  void MarkStylesInUse(TLMDeleteUnusedStylesData& Data) override;
  void UpdateStyles(TLMDeleteUnusedStylesData& Data) override;
  bool SetExtraCustomProperty(const TLMAnsiString& PropName,
                              const TLMUnicodeString& Value) override;
  void ChangeParagraphStyles(const TLMIntegerList* ParaMapList, const TLMIntegerList* NewIndices,
                             TLMIntegerList* OldIndices, int32_t& Index) override;
  void ChangeTextStyles(const TLMIntegerList* TextMapList, const TLMIntegerList* NewIndices,
                        TLMIntegerList* OldIndices, int32_t& Index) override;

 protected:
  // Makes the note's document and fixes the kind's style number and sequence name.
  void InitNote(TPersistent* LMData, int32_t AStyleNo, const wchar_t* ASeqName);
  // What the constructors with a text style, a start number and a reset flag set.
  void InitNumbering(int32_t ATextStyleNo, int32_t AStartFrom, bool AReset);
  // The numbering the style sheet of the document that holds the note sets (Fallback
  // without one).
  TLMStyle* HolderStyle() const;
  // The document as a memory stream written by SaveLMFToStream (not as root).
  std::unique_ptr<TLMMemoryStream> DocumentToStream();
  // The text-style and paragraph-style part of the item's own style handling, before the
  // note's document; text boxes, which have no text style, replace it.
  virtual void MarkOwnStylesInUse(TLMDeleteUnusedStylesData& Data);
  virtual void UpdateOwnStyles(TLMDeleteUnusedStylesData& Data);
  // Open + the plain text of the note's document + "]", as 8-bit text of CodePage or UTF-16.
  TLMRawByteString BracketedDocumentText(const wchar_t* Open, int32_t LineWidth,
                                         const TLMUnicodeString& Path, bool Unicode,
                                         TLMCodePage CodePage);
};

// What footnotes and endnotes share.
class TLMFootOrEndnoteItemInfo : public TCustomLMNoteItemInfo {
  LECTARA_ITEM_CLASS(TLMFootOrEndnoteItemInfo)
 public:
  using TCustomLMNoteItemInfo::TCustomLMNoteItemInfo;

  // No sequence field around a note in DocX.
  void SaveOOXMLBeforeRun(TStream&, TPersistent*, int32_t, TLMDocXSavingData*, bool) override {}
  void SaveOOXMLAfterRun(TStream&, TPersistent*, int32_t, TLMDocXSavingData*, bool) override {}
  // Written right after "{\footnote" in RTF.
  virtual TLMAnsiString GetRTFNoteTextPrefix() { return " "; }
  // The note's own mark in Mark: a format that shows the same text whatever the number (one
  // character, or text without the number). False for a numbered note.
  bool GetOwnMark(TLMUnicodeString& Mark);

  // Main documents only: the mark, then the note's document as the footnote's text.
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  // The reference run; the note's body goes to the notes part. A footnote is left out inside
  // a text box and outside the main document, headers and footers.
  void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                 TLMDocXSavingData* SavingData, bool HiddenParent) override;
  // A footnote: " [its text]"; an endnote: "[its mark]"; empty with TextOnly.
  TLMRawByteString AsText(int32_t LineWidth, TPersistent* LMData, const TLMRawByteString& Text,
                          const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                          TLMCodePage CodePage) override;
};

// A draw item of a footnote mark whose number restarts on every printed page.
// DocumentLMData is the footnote's printable document on its page (not owned); nullptr until
// pagination places the footnote.
class TLMFootnoteDrawItem : public TLMComplexLineHeightDrawLineInfo {
 public:
  TLMFootnotePtblLMData* DocumentLMData = nullptr;
};

class TLMFootnoteItemInfo : public TLMFootOrEndnoteItemInfo {
  LECTARA_ITEM_CLASS(TLMFootnoteItemInfo)
 public:
  explicit TLMFootnoteItemInfo(TPersistent* LMData);
  TLMFootnoteItemInfo(TPersistent* LMData, int32_t ATextStyleNo, int32_t AStartFrom,
                      bool AReset);

  int32_t GetNumberType() const override;
  void CalcDisplayString(TLMSeqList* List) override;
  TLMUnicodeString GetTextForSizing() override;
  TLMUnicodeString GetTextForPrinting(TPersistent* LMData, TLMDrawLineInfo* dli, int32_t PageNo,
                                      int32_t PageCount) override;
  std::unique_ptr<TLMDrawLineInfo> CreatePrintingDrawItem(TPersistent* LMData, TObject* ParaStyle,
                                                          const TLMScreenAndDevice* sad) override;
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  TLMAnsiString GetRTFNoteTextPrefix() override { return "{}"; }
  TLMAnsiString GetHTMLAnchorName() override;
};

class TLMEndnoteItemInfo : public TLMFootOrEndnoteItemInfo {
  LECTARA_ITEM_CLASS(TLMEndnoteItemInfo)
 public:
  explicit TLMEndnoteItemInfo(TPersistent* LMData);
  TLMEndnoteItemInfo(TPersistent* LMData, int32_t ATextStyleNo, int32_t AStartFrom, bool AReset);

  int32_t GetNumberType() const override;
  TLMAnsiString GetRTFNoteTextPrefix() override { return "\\ftnalt "; }
  TLMAnsiString GetHTMLAnchorName() override;
};

// The mark of the note whose text holds this item.
class TLMNoteReferenceItemInfo : public TLMLabelItemInfo {
  LECTARA_ITEM_CLASS(TLMNoteReferenceItemInfo)
 public:
  explicit TLMNoteReferenceItemInfo(TPersistent* LMData);
  TLMNoteReferenceItemInfo(TPersistent* LMData, int32_t ATextStyleNo);

  // The note whose document (or a document inside it) holds this item; nullptr when none.
  TCustomLMNoteItemInfo* GetOwnerNote() const;

  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  bool ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t& ReadType,
                   int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                   TLMFReadMode& ReadMode, TLMFReadState& ReadState, bool UTF8Strings,
                   bool& AssStyleNameUsed) override;
  void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
               const TLMRawByteString& Name, TLMMultiDrawItemPart* Part, bool ForceSameAsPrev,
               const TLMScreenAndDevice* PSaD) override;
  void OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing, TCanvas* Canvas,
                        TPersistent* LMData, const TLMScreenAndDevice* sad, int32_t& HShift,
                        int32_t& Desc, bool NoCaching, bool Reformatting,
                        bool UseFormatCanvas) override;
  TLMUnicodeString GetTextForPrinting(TPersistent* LMData, TLMDrawLineInfo* dli, int32_t PageNo,
                                      int32_t PageCount) override;
  // "\chftn" in a note's text, a REF field to the sidenote's bookmark in a sidenote's text,
  // nothing elsewhere.
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  void SaveOOXMLBeforeRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                          TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                 TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveOOXMLAfterRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                         TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;
  TLMRawByteString AsText(int32_t LineWidth, TPersistent* LMData, const TLMRawByteString& Text,
                          const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                          TLMCodePage CodePage) override;

 private:
  std::wstring ParentNoteText() const;
  // The owning note when it is a sidenote (not a text box); nullptr otherwise.
  TCustomLMNoteItemInfo* GetOwnerSidenote() const;
};

// The undo record of a replaced note text: the LMF of the text before the change.
class TLMUndoChangeItemDocInfo : public TLMUndoItemNoInfo {
 public:
  std::unique_ptr<TLMMemoryStream> Stream;

  TLMUndoChangeItemDocInfo() { Action = lmuModifyItem; }
  bool RequiresFormat() override { return false; }
  bool RequiresRepagination(TCustomLMFormattedData*) override { return true; }
  void Undo(TCustomLMFormattedData* LMData) override;
  // Puts the stored text back into the note at ItemNo of LMData, recording the current one.
  void Restore(TCustomLMData* LMData);
};

// Replaces the text of Note with the LMF of Stream (nullptr: empties it). In an edited
// document the old text is recorded first (ItemNo below 0: the note's own index). The new text
// is read into a fresh document and moved into the note only when the read succeeded; the
// answer is whether it did.
bool ReplaceNoteDocument(TCustomLMNoteItemInfo* Note, TStream* Stream, int32_t ItemNo);

// The first note after Note (from the start when nullptr) in the sequence list of LMData that
// is of NoteClass or derived from it; a hidden note counts only when AllowHidden or the
// document shows hidden text. nullptr when none.
TCustomLMNoteItemInfo* GetNextNote(TCustomLMData* LMData, TCustomLMNoteItemInfo* Note,
                                   TCustomLMItemInfoClass NoteClass, bool AllowHidden);
TLMFootnoteItemInfo* GetFirstFootnote(TCustomLumetra& Viewer, bool AllowHidden);
TLMFootnoteItemInfo* GetNextFootnote(TCustomLumetra& Viewer, TLMFootnoteItemInfo* Note,
                                     bool AllowHidden);
TLMEndnoteItemInfo* GetFirstEndnote(TCustomLumetra& Viewer, bool AllowHidden);
TLMEndnoteItemInfo* GetNextEndnote(TCustomLumetra& Viewer, TLMEndnoteItemInfo* Note,
                                   bool AllowHidden);
TLMFootnoteItemInfo* GetFirstFootnoteInData(TCustomLMData* LMData, bool AllowHidden);
TLMEndnoteItemInfo* GetFirstEndnoteInData(TCustomLMData* LMData, bool AllowHidden);

// Start-up step: -204, -203, -205.
void RegisterNoteItemClasses();
// Start-up step: plain text of a document ends with the documents of its endnotes, hidden ones
// too, in note order.
void InstallEndnoteTextHook();
void UninstallEndnoteTextHook();

}  // namespace lectara
