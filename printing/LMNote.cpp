// Footnotes, endnotes and note references: construction, LMF records, numbering, the search
// for notes of a kind and the undoable replacement of a note's text.
#include "printing/LMNote.h"

#include <cstring>

#include "document/CLMData.LMFWriter.h"
#include "document/CLMData.Tree.h"
#include "document/LMFFormat.h"
#include "document/LMFMisc.h"
#include "document/LMItem.Rect.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMTypes.h"
#include "platform/Format.h"
#include "platform/SysUtils.h"
#include "printing/PtLMData.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

// Gives footnotes, endnotes and note references their behaviour inside a document. A note is a
// numbered mark that owns a document of its own in FDocument: InitNote creates it, SetParentLMData
// keeps it tied to the root of the document holding the note, and the style, undo and RTF table
// calls go to the mark first and then to that document. A reference owns no text and looks up the
// mark of the note around it whenever it is laid out or printed. SaveLMF and ReadLMFLine must
// agree on the order and number of lines. A change of text goes through ReplaceNoteDocument, which
// also serves undo, and searches walk the holder's sequence list from one note to the next.
LECTARA_DEFINE_ITEM_CLASS(TCustomLMNoteItemInfo, TLMSeqItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TLMFootOrEndnoteItemInfo, TCustomLMNoteItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TLMFootnoteItemInfo, TLMFootOrEndnoteItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TLMEndnoteItemInfo, TLMFootOrEndnoteItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TLMNoteReferenceItemInfo, TLMLabelItemInfo)

void RegisterNoteItemClasses() {
  // These numbers are the ones the constructors below store in StyleNo, so the two places must
  // change together.
  RegisterItemClass(-204, TLMEndnoteItemInfo::ItemClass());
  RegisterItemClass(-203, TLMFootnoteItemInfo::ItemClass());
  RegisterItemClass(-205, TLMNoteReferenceItemInfo::ItemClass());
}

namespace {

// Gives nullptr both for a null pointer and for an object that is not document data, so callers
// test the result instead of the argument.
TCustomLMData* AsData(TPersistent* p) { return dynamic_cast<TCustomLMData*>(p); }

// Copies the value in the machine's own byte order. ReadInt32 is its exact counterpart, so the two
// have to stay in step.
void WriteInt32(TStream& Stream, int32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  Stream.WriteBuffer(bytes, 4);
}

int32_t ReadInt32(TStream& Stream) {
  uint8_t bytes[4];
  Stream.ReadBuffer(bytes, 4);
  int32_t value = 0;
  std::memcpy(&value, bytes, 4);
  return value;
}

}  // namespace

// ---- Formatting kept for the page-layout component ----

void TLMNoteFormattingData::SaveToStream(TStream& Stream) { WriteInt32(Stream, GetKind()); }

// The base has no fields, and the kind that SaveToStream wrote has already been taken by
// LoadFormattingFromStream. Reading anything here would shift the rest of the stream.
void TLMNoteFormattingData::LoadFromStream(TStream& /*Stream*/) {}

// ---- The note base ----

TCustomLMNoteItemInfo::TCustomLMNoteItemInfo(TPersistent* LMData) : TLMSeqItemInfo(LMData) {}

TCustomLMNoteItemInfo::~TCustomLMNoteItemInfo() = default;

// Runs in the constructor body of each concrete kind, when the base part is complete. MainLMData
// gets the absolute root and not the direct holder, so a note held by a nested document still
// refers to the outermost one.
void TCustomLMNoteItemInfo::InitNote(TPersistent* LMData, int32_t AStyleNo,
                                     const wchar_t* ASeqName) {
  FDocument = std::make_unique<TLMNoteData>(this, AsData(LMData));
  if (TCustomLMData* parent = AsData(FParentLMData))
    FDocument->MainLMData = parent->GetAbsoluteRootData();
  StyleNo = AStyleNo;
  SeqName = ASeqName;
  MGACounter = -1;
}

// Called after the delegated one-argument constructor, so the note's document, style number and
// sequence name are already set.
void TCustomLMNoteItemInfo::InitNumbering(int32_t ATextStyleNo, int32_t AStartFrom, bool AReset) {
  SetTextStyleNo(ATextStyleNo);
  StartFrom = AStartFrom;
  Reset = AReset;
}

TLMStyle* TCustomLMNoteItemInfo::HolderStyle() const { return GetLMStyle(); }

// Writing leaves the position at the end, so a caller that reads the stream must first go back to
// 0, as Assign does. SaveLMF takes the memory and size directly and needs no rewind. A note
// without a document gives an empty stream.
std::unique_ptr<TLMMemoryStream> TCustomLMNoteItemInfo::DocumentToStream() {
  auto stream = std::make_unique<TLMMemoryStream>();
  if (FDocument) FDocument->SaveLMFToStream(*stream, false);
  return stream;
}

// These answers are fixed for notes and do not depend on the base class. Only the properties not
// named here are passed on to it.
bool TCustomLMNoteItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  switch (Prop) {
    case lmbpFloating:
      return false;
    case lmbpKeepWithPrior:
    case lmbpIsNote:
      return true;
    default:
      return TLMSeqItemInfo::GetBoolValue(Prop);
  }
}

TColor TCustomLMNoteItemInfo::GetSubDocColor() {
  TCustomLMData* main = FDocument ? FDocument->MainLMData : nullptr;
  return main ? main->GetColor() : clNone;
}

TPersistent* TCustomLMNoteItemInfo::GetTextDocument() { return FDocument.get(); }

// ReadLMFLine calls this at the name line, which comes before the document line, so the nested
// document knows its root when it is read. A null parent clears MainLMData, so that it does not
// keep pointing at a document the note has left.
void TCustomLMNoteItemInfo::SetParentLMData(TPersistent* Value) {
  TLMSeqItemInfo::SetParentLMData(Value);
  if (!FDocument) return;
  TCustomLMData* parent = AsData(Value);
  FDocument->MainLMData = parent ? parent->GetAbsoluteRootData() : nullptr;
}

// The items inside are handed the note's document, not LMData, because that is the document they
// belong to.
void TCustomLMNoteItemInfo::FillRTFTables(TCustomLMRTFTables* RTFTables,
                                          TLMIntegerList* ListOverrideCountList,
                                          TPersistent* LMData) {
  TLMSeqItemInfo::FillRTFTables(RTFTables, ListOverrideCountList, LMData);
  if (!FDocument) return;
  for (int32_t i = 0; i < FDocument->GetItemCount(); ++i)
    FDocument->GetItem(i)->FillRTFTables(RTFTables, ListOverrideCountList, FDocument.get());
}

// After the base data there is always one more integer: the kind, written by the formatting object
// itself, or 0 when there is none. LoadFormattingFromStream counts on finding it.
void TCustomLMNoteItemInfo::SaveFormattingToStream(TStream& Stream) {
  TLMSeqItemInfo::SaveFormattingToStream(Stream);
  if (MGAFormattingData)
    MGAFormattingData->SaveToStream(Stream);
  else
    WriteInt32(Stream, 0);
}

// The old formatting is dropped first and the new one is stored only after it has been read in
// full. When reading raises, the note is left with none instead of half-filled data.
void TCustomLMNoteItemInfo::LoadFormattingFromStream(TStream& Stream) {
  MGAFormattingData.reset();
  TLMSeqItemInfo::LoadFormattingFromStream(Stream);
  const int32_t kind = ReadInt32(Stream);
  if (kind == 0) return;
  TCustomLMData* holder = AsData(FParentLMData);
  ILMMagnaraInterface* layout = holder ? holder->GetMagnaraInterface() : nullptr;
  std::unique_ptr<TLMNoteFormattingData> data(layout ? layout->CreateNoteFormattingData(kind)
                                                     : nullptr);
  // Nothing tells how long the fields of an unknown kind are: the rest cannot be read.
  if (!data) throw EReadError("Stream read error");
  data->LoadFromStream(Stream);
  MGAFormattingData = std::move(data);
}

// Has to count exactly what SaveLMFExtraProperties writes, since SaveLMF puts this count into the
// record header. An empty FormatString adds neither a line nor a count.
int32_t TCustomLMNoteItemInfo::GetLMFExtraPropertyCount() {
  return TLMSeqItemInfo::GetLMFExtraPropertyCount() + (FormatString.empty() ? 0 : 1);
}

void TCustomLMNoteItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  TLMSeqItemInfo::SaveLMFExtraProperties(Stream);
  if (!FormatString.empty()) WriteExtraCustomStrProperty(Stream, "format", FormatString);
}

// Takes the "format" property written by SaveLMFExtraProperties and leaves the other names to the
// base class.
bool TCustomLMNoteItemInfo::SetExtraCustomProperty(const TLMAnsiString& PropName,
                                                   const TLMUnicodeString& Value) {
  if (PropName == "format") {
    FormatString = Value;
    return true;
  }
  return TLMSeqItemInfo::SetExtraCustomProperty(PropName, Value);
}

// The text is copied by writing the source's document and reading it into this one, so the two
// notes never share a document. Assigning a note to itself skips the copy. A source that is not a
// note passes on only what the base class takes from it.
void TCustomLMNoteItemInfo::Assign(const TCustomLMItemInfo* Source) {
  const auto* note = dynamic_cast<const TCustomLMNoteItemInfo*>(Source);
  if (note && note != this && note->FDocument && FDocument) {
    std::unique_ptr<TLMMemoryStream> stream =
        const_cast<TCustomLMNoteItemInfo*>(note)->DocumentToStream();
    stream->SetPosition(0);
    FDocument->LoadLMFFromStream(*stream);
  }
  TLMSeqItemInfo::Assign(Source);
}

// The note's document is told as well, so that the items inside it follow the mark into the undo
// list. MovingFromUndoList is the way back.
void TCustomLMNoteItemInfo::MovingToUndoList(int32_t ItemNo, TPersistent* LMData,
                                             TObject* AContainerUndoItem) {
  TLMSeqItemInfo::MovingToUndoList(ItemNo, LMData, AContainerUndoItem);
  if (FDocument) FDocument->MovingToUndoList(AContainerUndoItem);
}

void TCustomLMNoteItemInfo::MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) {
  TLMSeqItemInfo::MovingFromUndoList(ItemNo, LMData);
  if (FDocument) FDocument->MovingFromUndoList();
}

// The call names the base class on purpose: an unqualified MarkStylesInUse would reach the
// override below, which calls this method again without end. The same holds for UpdateOwnStyles.
void TCustomLMNoteItemInfo::MarkOwnStylesInUse(TLMDeleteUnusedStylesData& Data) {
  TLMSeqItemInfo::MarkStylesInUse(Data);
}

void TCustomLMNoteItemInfo::UpdateOwnStyles(TLMDeleteUnusedStylesData& Data) {
  TLMSeqItemInfo::UpdateStyles(Data);
}

void TCustomLMNoteItemInfo::MarkStylesInUse(TLMDeleteUnusedStylesData& Data) {
  MarkOwnStylesInUse(Data);
  if (FDocument) FDocument->DoMarkStylesInUse(&Data);
}

void TCustomLMNoteItemInfo::UpdateStyles(TLMDeleteUnusedStylesData& Data) {
  UpdateOwnStyles(Data);
  if (FDocument) FDocument->DoUpdateStyles(&Data);
}

// Index and OldIndices are shared by reference: the mark is handled first and the document is then
// given the same running index. Changing that order would change which entry belongs to which
// item.
void TCustomLMNoteItemInfo::ChangeParagraphStyles(const TLMIntegerList* ParaMapList,
                                                  const TLMIntegerList* NewIndices,
                                                  TLMIntegerList* OldIndices, int32_t& Index) {
  TLMSeqItemInfo::ChangeParagraphStyles(ParaMapList, NewIndices, OldIndices, Index);
  if (FDocument)
    FDocument->ChangeParagraphStyles(const_cast<TLMIntegerList*>(ParaMapList),
                                     const_cast<TLMIntegerList*>(NewIndices), OldIndices, Index);
}

void TCustomLMNoteItemInfo::ChangeTextStyles(const TLMIntegerList* TextMapList,
                                             const TLMIntegerList* NewIndices,
                                             TLMIntegerList* OldIndices, int32_t& Index) {
  TLMSeqItemInfo::ChangeTextStyles(TextMapList, NewIndices, OldIndices, Index);
  if (FDocument)
    FDocument->ChangeTextStyles(const_cast<TLMIntegerList*>(TextMapList),
                                const_cast<TLMIntegerList*>(NewIndices), OldIndices, Index);
}

// ---- LMF record ----

void TCustomLMNoteItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t, int32_t ParaNo,
                                    const TLMRawByteString& Name, TLMMultiDrawItemPart*,
                                    bool ForceSameAsPrev, const TLMScreenAndDevice*) {
  TCustomLMData* doc = AsData(LMData);
  const bool binary = doc && doc->GetLMFOptions().Contains(lmfoSaveBinary);
  WriteNonTextLMFHeader(Stream, *this, LMData, SaturatedAdd(GetLMFExtraPropertyCount(), 8), ParaNo,
                        ForceSameAsPrev, binary ? LMFReadTypeBinary : 0);
  SaveLabelLMFLines(Stream, LMData);
  WriteLMFLine(Stream, Reset ? "1" : "0");
  WriteLMFLine(Stream, IntToStrA(StartFrom));
  WriteLMFLine(Stream, Name);
  SaveLMFExtraProperties(Stream);
  std::unique_ptr<TLMMemoryStream> body = DocumentToStream();
  if (binary) {
    // The raw bytes may contain line breaks, so their length goes in front of them. The text form
    // needs no length, as the hex digits fill a single line.
    WriteInt32(Stream, static_cast<int32_t>(body->GetSize()));
    if (body->GetSize() > 0) Stream.WriteBuffer(body->Memory(), body->GetSize());
  } else {
    WriteLMFLine(Stream, MemoryStreamToHex(*body));
  }
}

bool TCustomLMNoteItemInfo::ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData,
                                        int32_t& ReadType, int32_t LineNo, int32_t LineCount,
                                        TLMRawByteString& Name, TLMFReadMode& ReadMode,
                                        TLMFReadState&, bool UTF8Strings, bool& AssStyleNameUsed) {
  // The label lines, the two numbering lines, the text and the document: fewer lines leave
  // no place for the document.
  if (LineCount < 8 || !FDocument) return false;
  bool result = true;
  // The document is recognised by being last, not by a fixed number, because the extra properties
  // before it vary in count. This test therefore has to come before the switch.
  if (LineNo == LineCount - 1) {
    TLMMemoryStream body;
    // In binary form s holds the bytes themselves, and in text form their hex digits. Digits that
    // do not decode end the reading with false before the document is touched.
    if (ReadType == LMFReadTypeBinary) {
      body.SetSize(static_cast<int32_t>(s.size()));
      if (!s.empty()) std::memcpy(body.Memory(), s.data(), s.size());
    } else if (!HexToMemoryStream(s, body)) {
      return false;
    }
    body.SetPosition(0);
    // The flag is set only while the body is being read. The scope guard removes it on every way
    // out, including an exception.
    FDocument->State.Include(lmstLoadingAsSubDoc);
    TLMScopeExit done([this] { FDocument->State.Exclude(lmstLoadingAsSubDoc); });
    // Reading starts at item 0. The remaining locals only receive results that the call must
    // deliver and that are not used here.
    int32_t index = 0, inserted = 0;
    bool reading = false, fullReformat = false;
    TColor color = clNone;
    return FDocument->ReadLMFBody(body, index, LMFSameParagraph, false, false, false, color,
                                  nullptr, nullptr, inserted, reading, fullReformat, true,
                                  nullptr, nullptr);
  }
  switch (LineNo) {
    case 0:
    case 1:
    case 2:
    case 3:
      result = ReadLabelLMFLine(s, LineNo, LMData, UTF8Strings, AssStyleNameUsed);
      break;
    case 4:
      // Any text other than "0" counts as a reset, not just the "1" that SaveLMF writes.
      Reset = s != "0";
      break;
    case 5:
      StartFrom = StrToIntA(s);
      break;
    case 6:
      Name = s;
      SetParentLMData(LMData);
      break;
    default:
      ReadExtraPropertyLine(s, UTF8Strings);
      break;
  }
  if (ReadType == LMFReadTypeBinary && LineNo == LineCount - 2) ReadMode = rmBeforeBinary;
  return result;
}

// ---- Footnotes and endnotes ----

TLMFootnoteItemInfo::TLMFootnoteItemInfo(TPersistent* LMData) : TLMFootOrEndnoteItemInfo(LMData) {
  // The fixed sequence name sets footnotes apart from endnotes, which use a name of their own.
  InitNote(LMData, -203, L"@footnote@");
}

TLMFootnoteItemInfo::TLMFootnoteItemInfo(TPersistent* LMData, int32_t ATextStyleNo,
                                         int32_t AStartFrom, bool AReset)
    : TLMFootnoteItemInfo(LMData) {
  InitNumbering(ATextStyleNo, AStartFrom, AReset);
}

int32_t TLMFootnoteItemInfo::GetNumberType() const {
  const TLMStyle* style = HolderStyle();
  return style ? style->GetFootnoteNumbering() : lmseqDecimal;
}

// A counter of 0 or more imposed by the page layout replaces the number that the sequence would
// give. Below 0 the base class does the counting.
void TLMFootnoteItemInfo::CalcDisplayString(TLMSeqList* List) {
  if (MGACounter < 0) {
    TLMFootOrEndnoteItemInfo::CalcDisplayString(List);
    return;
  }
  SetText(GetDisplayString(List, MGACounter));
}

// An imposed number comes first, then the page reset, then the normal mark. With a page reset the
// final number is not known at this point, so the measured text does not depend on it.
TLMUnicodeString TLMFootnoteItemInfo::GetTextForSizing() {
  if (MGACounter >= 0) return GetDisplayString(nullptr, MGACounter);
  // Numbers restart on every printed page: room for a typical one-digit mark.
  const TLMStyle* style = HolderStyle();
  if (style && style->GetFootnotePageReset()) return GetDisplayString(nullptr, 4);
  return TLMFootOrEndnoteItemInfo::GetTextForSizing();
}

// The number on the page comes from the footnote's printable document once pagination has
// attached one; until then the mark is the label's.
TLMUnicodeString TLMFootnoteItemInfo::GetTextForPrinting(TPersistent* LMData, TLMDrawLineInfo* dli,
                                                         int32_t PageNo, int32_t PageCount) {
  // The cast yields nullptr for any other draw item and for no draw item at all, and both fall
  // through to the base class. An imposed counter skips this branch, since CalcDisplayString puts
  // that number into the label.
  if (MGACounter < 0)
    if (auto* fd = dynamic_cast<TLMFootnoteDrawItem*>(dli); fd && fd->DocumentLMData)
      return GetDisplayString(nullptr, fd->DocumentLMData->IndexOnPage);
  return TLMFootOrEndnoteItemInfo::GetTextForPrinting(LMData, dli, PageNo, PageCount);
}

std::unique_ptr<TLMDrawLineInfo> TLMFootnoteItemInfo::CreatePrintingDrawItem(
    TPersistent* LMData, TObject* ParaStyle, const TLMScreenAndDevice* sad) {
  const TLMStyle* style = HolderStyle();
  // This kind of draw item has the DocumentLMData field through which GetTextForPrinting finds the
  // number on the page. A plain one would leave the mark with its label text.
  if (style && style->GetFootnotePageReset()) return std::make_unique<TLMFootnoteDrawItem>();
  return TLMFootOrEndnoteItemInfo::CreatePrintingDrawItem(LMData, ParaStyle, sad);
}

// With a page reset the printed number can differ from the text used for sizing, so the mark needs
// a width of its own in print.
bool TLMFootnoteItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  if (Prop == lmbpHasPrintingWidth) {
    const TLMStyle* style = HolderStyle();
    return style && style->GetFootnotePageReset();
  }
  return TLMFootOrEndnoteItemInfo::GetBoolValueEx(Prop, LMStyle);
}

TLMAnsiString TLMFootnoteItemInfo::GetHTMLAnchorName() {
  return AnchorNameAtPlace("_footnote");
}

TLMEndnoteItemInfo::TLMEndnoteItemInfo(TPersistent* LMData) : TLMFootOrEndnoteItemInfo(LMData) {
  InitNote(LMData, -204, L"@endnote@");
}

TLMEndnoteItemInfo::TLMEndnoteItemInfo(TPersistent* LMData, int32_t ATextStyleNo,
                                       int32_t AStartFrom, bool AReset)
    : TLMEndnoteItemInfo(LMData) {
  InitNumbering(ATextStyleNo, AStartFrom, AReset);
}

// Without a style sheet endnotes fall back to lower-case roman numbers, where footnotes fall back
// to decimal ones.
int32_t TLMEndnoteItemInfo::GetNumberType() const {
  const TLMStyle* style = HolderStyle();
  return style ? style->GetEndnoteNumbering() : lmseqLowerRoman;
}

TLMAnsiString TLMEndnoteItemInfo::GetHTMLAnchorName() {
  return AnchorNameAtPlace("_endnote");
}

// ---- Note references ----

namespace {

// A free function, because the reference's constructor needs the text as an argument for its base
// class, before any member of the object may be used. Gives an empty text when LMData is not
// document data.
std::wstring NoteTextOf(TPersistent* LMData) {
  TCustomLMData* doc = AsData(LMData);
  return doc ? doc->GetNoteText() : std::wstring();
}

}  // namespace

TLMNoteReferenceItemInfo::TLMNoteReferenceItemInfo(TPersistent* LMData)
    : TLMNoteReferenceItemInfo(LMData, 0) {}

TLMNoteReferenceItemInfo::TLMNoteReferenceItemInfo(TPersistent* LMData, int32_t ATextStyleNo)
    : TLMLabelItemInfo(LMData, ATextStyleNo, NoteTextOf(LMData)) {
  // Set after the base constructor has run, so that this number is the one that stays.
  StyleNo = -205;
}

std::wstring TLMNoteReferenceItemInfo::ParentNoteText() const { return NoteTextOf(FParentLMData); }

// Climbs from the holding document through its parents until it meets the first TLMSubData. The
// search ends there even when the owner is not a note, and the answer is then nullptr.
TCustomLMNoteItemInfo* TLMNoteReferenceItemInfo::GetOwnerNote() const {
  TCustomLMData* data = AsData(FParentLMData);
  // The level limit ends the climb even if the parents formed a ring. The starting document counts
  // as level 0.
  for (int32_t level = 0; data && level <= LMMaxSubDocNesting; ++level) {
    if (auto* sub = dynamic_cast<TLMSubData*>(data))
      return dynamic_cast<TCustomLMNoteItemInfo*>(sub->GetOwner());
    TCustomLMData* parent = data->GetAbsoluteParentData();
    // A document that names itself as its parent is the top, and going on would visit it again.
    data = parent == data ? nullptr : parent;
  }
  return nullptr;
}

// Only a reference inside a footnote can show a number that depends on the page. In an endnote the
// question goes no further than the owner check and the answer is false.
bool TLMNoteReferenceItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  if (Prop == lmbpHasPrintingWidth) {
    const TLMStyle* style = GetLMStyle();
    return style && style->GetFootnotePageReset() &&
           dynamic_cast<TLMFootnoteItemInfo*>(GetOwnerNote()) != nullptr;
  }
  return TLMLabelItemInfo::GetBoolValueEx(Prop, LMStyle);
}

void TLMNoteReferenceItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t,
                                       int32_t ParaNo, const TLMRawByteString& Name,
                                       TLMMultiDrawItemPart*, bool ForceSameAsPrev,
                                       const TLMScreenAndDevice*) {
  // The 5 fixed lines are four label lines and the name. There is no document and so no binary
  // part, hence the read type 0.
  WriteNonTextLMFHeader(Stream, *this, LMData, SaturatedAdd(GetLMFExtraPropertyCount(), 5), ParaNo,
                        ForceSameAsPrev, 0);
  SaveLabelLMFLines(Stream, LMData);
  WriteLMFLine(Stream, Name);
  SaveLMFExtraProperties(Stream);
}

bool TLMNoteReferenceItemInfo::ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData,
                                           int32_t&, int32_t LineNo, int32_t,
                                           TLMRawByteString& Name, TLMFReadMode&, TLMFReadState&,
                                           bool UTF8Strings, bool& AssStyleNameUsed) {
  if (LineNo <= 3) return ReadLabelLMFLine(s, LineNo, LMData, UTF8Strings, AssStyleNameUsed);
  if (LineNo == 4) {
    Name = s;
    SetParentLMData(LMData);
    // Whatever text the label lines left is replaced by the mark of the note now holding the
    // reference. The parent is set first, so that later lookups through FParentLMData find the
    // same document.
    SetText(NoteTextOf(LMData));
    return true;
  }
  ReadExtraPropertyLine(s, UTF8Strings);
  return true;
}

void TLMNoteReferenceItemInfo::OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli,
                                                bool Printing, TCanvas* Canvas,
                                                TPersistent* LMData, const TLMScreenAndDevice* sad,
                                                int32_t& HShift, int32_t& Desc, bool NoCaching,
                                                bool Reformatting, bool UseFormatCanvas) {
  // The text is refreshed before the base class measures it, because the note may have been
  // renumbered since the last layout. SetText is called only when the text really differs.
  const std::wstring text = ParentNoteText();
  if (FText != text) SetText(text);
  TLMLabelItemInfo::OnDocWidthChange(DocWidth, dli, Printing, Canvas, LMData, sad, HShift, Desc,
                                     NoCaching, Reformatting, UseFormatCanvas);
}

// In a footnote printed on a page whose numbers restart, the reference shows the number the
// footnote has on that page (its printable document's place among the page's footnotes).
TLMUnicodeString TLMNoteReferenceItemInfo::GetTextForPrinting(TPersistent* LMData,
                                                              TLMDrawLineInfo*, int32_t,
                                                              int32_t) {
  auto* printed = dynamic_cast<TLMFootnotePtblLMData*>(LMData);
  // Each condition has a case to exclude: another kind of document, a reference that belongs to a
  // different note, a number imposed by the layout, and a footnote without a place on the page
  // yet. If the tenth footnote of a document is the second on its page, the reference shows the
  // number 2 in the footnote's format.
  if (printed && printed->Footnote && printed->Footnote == GetOwnerNote() &&
      printed->Footnote->MGACounter < 0 && printed->IndexOnPage > 0) {
    const TLMStyle* style = printed->GetLMStyle();
    if (style && style->GetFootnotePageReset())
      return printed->Footnote->GetDisplayString(nullptr, printed->IndexOnPage);
  }
  // Asks the holding document again instead of using the stored FText, which is refreshed only
  // during layout.
  return ParentNoteText();
}

// ---- Replacing a note's text ----

bool ReplaceNoteDocument(TCustomLMNoteItemInfo* Note, TStream* Stream, int32_t ItemNo) {
  // Works in three steps: record the old text, put in the new one, tell the layout. The record has
  // to come first, because Clear destroys the text it is made from.
  if (!Note || !Note->FDocument) return false;
  TLMNoteData& document = *Note->FDocument;
  TCustomLMData* holder = AsData(Note->FParentLMData);
  TCustomLMData* edited = holder ? holder->GetLMData() : nullptr;
  ILMUndoRecorder* recorder = edited ? edited->GetUndoRecorder() : nullptr;
  TLMUndoList* list = recorder ? recorder->GetUndoList() : nullptr;
  // Without an undo list the text is replaced all the same, but nothing is recorded. The same
  // happens when the note has no index in the edited document.
  if (list) {
    // ReplaceDocumentEd passes -1 and has the index looked up here, while Restore passes the index
    // from its own record.
    if (ItemNo < 0) ItemNo = edited->GetItemNo(Note);
    if (ItemNo >= 0) {
      auto record = std::make_unique<TLMUndoChangeItemDocInfo>();
      record->ItemNo = ItemNo;
      record->Stream = std::make_unique<TLMMemoryStream>();
      {
        // The old text alone: no background, styles or layout of the whole document.
        const TLMFOptions options = document.GetLMFOptions();
        // The narrowed options apply to this one save. The guard puts the old ones back even when
        // saving raises.
        TLMScopeExit restore([&] { document.SetLMFOptions(options); });
        TLMFOptions saving = options;
        for (TLMFOption o : {lmfoSaveBack, lmfoSaveTextStyles, lmfoSaveParaStyles, lmfoSaveLayout})
          saving.Exclude(o);
        document.SetLMFOptions(saving);
        document.SaveLMFToStream(*record->Stream, true);
      }
      // The record is handed over only when it is complete, so an exception while saving adds
      // nothing to the list.
      list->AddInfo(std::move(record));
    }
  }
  bool result = true;
  if (!Stream) {
    document.Clear();
  } else {
    // Read aside first, so that a text that does not read leaves the note as it was.
    TLMNoteData fresh(Note, document.MainLMData);
    // The stream is read from its start wherever it stands. An undo record needs this, as writing
    // left its stream at the end.
    Stream->SetPosition(0);
    result = fresh.LoadLMFFromStream(*Stream);
    if (result) {
      document.Clear();
      // The sequence and marker lists of the temporary document go before its items do, so that it
      // keeps no lists referring to items it no longer owns.
      fresh.DestroySeqList();
      fresh.DestroyMarkers();
      document.DrainFrom(&fresh);
      // The moved items are announced one by one, so that the note's own document takes note of
      // those that need special handling.
      for (int32_t i = 0; i < document.GetItemCount(); ++i) document.DoOnAddSpecialItem(i);
    }
  }
  // Runs for a replaced text, an emptied one and one that failed to read alike.
  if (ILMMagnaraInterface* layout = holder ? holder->GetMagnaraInterface() : nullptr)
    layout->NoteChanged(Note);
  return result;
}

bool TCustomLMNoteItemInfo::ReplaceDocumentEd(TStream* Stream) {
  TCustomLMData* holder = AsData(FParentLMData);
  TCustomLMData* edited = holder ? holder->GetLMData() : nullptr;
  ILMUndoRecorder* recorder = edited ? edited->GetUndoRecorder() : nullptr;
  // The sequence is opened before the replacement, so that the record added there falls into it,
  // and Change follows once the text is in place. A holder without a recorder skips both calls.
  if (recorder) recorder->BeginUndoSequence(lmutModifyItem, true);
  const bool result = ReplaceNoteDocument(this, Stream, -1);
  if (recorder) recorder->Change();
  return result;
}

void TLMUndoChangeItemDocInfo::Undo(TCustomLMFormattedData* LMData) { Restore(LMData); }

void TLMUndoChangeItemDocInfo::Restore(TCustomLMData* LMData) {
  // The stored index may no longer fit the document, so it is checked against the range before
  // use. An index out of range and an item that is not a note both end in the undo error.
  TCustomLMItemInfo* item =
      LMData && ItemNo >= 0 && ItemNo < LMData->GetItemCount() ? LMData->GetItem(ItemNo) : nullptr;
  auto* note = dynamic_cast<TCustomLMNoteItemInfo*>(item);
  if (!note) RaiseLMError(TLMMessage::UndoError);
  // Goes through the same replacement as an edit, so the text being put aside is recorded in turn
  // and the step can be reversed.
  ReplaceNoteDocument(note, Stream.get(), ItemNo);
}

// ---- Finding notes ----

TCustomLMNoteItemInfo* GetNextNote(TCustomLMData* LMData, TCustomLMNoteItemInfo* Note,
                                   TCustomLMItemInfoClass NoteClass, bool AllowHidden) {
  // NoteClass has to be a class derived from TCustomLMNoteItemInfo, because the match is returned
  // through an unchecked static_cast. A document without a sequence list has no notes to find.
  TLMSeqList* list = LMData ? LMData->GetSeqList(false) : nullptr;
  if (!list || !NoteClass) return nullptr;
  int32_t index = 0;
  if (Note) {
    // A note that is not in this list ends the search instead of starting it over, which could
    // keep a caller's loop running forever. For a note at index 2 the search goes on at 3.
    index = Note->GetIndexInList(list);
    if (index < 0) return nullptr;
    ++index;
  }
  const bool showHidden = AllowHidden || LMData->GetOptions().Contains(lmoShowHiddenText);
  for (; index < list->Count(); ++index) {
    TLMSeqItemInfo* item = list->Item(index);
    // The list holds every kind of sequence item, so footnotes, endnotes and others are mixed and
    // have to be told apart by class.
    if (!item->InheritsFrom(NoteClass->ClassType())) continue;
    if (item->Hidden && !showHidden) continue;
    return static_cast<TCustomLMNoteItemInfo*>(item);
  }
  return nullptr;
}

namespace {

TCustomLMData* ViewerData(TCustomLumetra& Viewer) { return Viewer.LMData.get(); }

}  // namespace

TLMFootnoteItemInfo* GetFirstFootnoteInData(TCustomLMData* LMData, bool AllowHidden) {
  // The cast down is valid because GetNextNote was asked for this very class and returns nothing
  // else. The other typed searches rely on the same pairing.
  return static_cast<TLMFootnoteItemInfo*>(
      GetNextNote(LMData, nullptr, TLMFootnoteItemInfo::ItemClass(), AllowHidden));
}

TLMEndnoteItemInfo* GetFirstEndnoteInData(TCustomLMData* LMData, bool AllowHidden) {
  return static_cast<TLMEndnoteItemInfo*>(
      GetNextNote(LMData, nullptr, TLMEndnoteItemInfo::ItemClass(), AllowHidden));
}

namespace {

void EndnoteDocuments(TCustomLMData& LMData, std::vector<TCustomLMData*>& Docs) {
  // Each step finds the current note's index again in the list, so no position is kept between
  // steps. The collected pointers remain owned by their notes.
  for (TLMEndnoteItemInfo* note = GetFirstEndnoteInData(&LMData, true); note;
       note = static_cast<TLMEndnoteItemInfo*>(
           GetNextNote(&LMData, note, TLMEndnoteItemInfo::ItemClass(), true)))
    if (note->GetDocument()) Docs.push_back(note->GetDocument());
}

}  // namespace

// Sets one global hook for the whole program, not one for each document.
void InstallEndnoteTextHook() { LMEndnoteDocuments = EndnoteDocuments; }
void UninstallEndnoteTextHook() { LMEndnoteDocuments = nullptr; }

TLMFootnoteItemInfo* GetFirstFootnote(TCustomLumetra& Viewer, bool AllowHidden) {
  return GetFirstFootnoteInData(ViewerData(Viewer), AllowHidden);
}

// A null Note gives the first footnote, so a loop may start here as well as with GetFirstFootnote.
TLMFootnoteItemInfo* GetNextFootnote(TCustomLumetra& Viewer, TLMFootnoteItemInfo* Note,
                                     bool AllowHidden) {
  return static_cast<TLMFootnoteItemInfo*>(
      GetNextNote(ViewerData(Viewer), Note, TLMFootnoteItemInfo::ItemClass(), AllowHidden));
}

TLMEndnoteItemInfo* GetFirstEndnote(TCustomLumetra& Viewer, bool AllowHidden) {
  return GetFirstEndnoteInData(ViewerData(Viewer), AllowHidden);
}

TLMEndnoteItemInfo* GetNextEndnote(TCustomLumetra& Viewer, TLMEndnoteItemInfo* Note,
                                   bool AllowHidden) {
  return static_cast<TLMEndnoteItemInfo*>(
      GetNextNote(ViewerData(Viewer), Note, TLMEndnoteItemInfo::ItemClass(), AllowHidden));
}

}  // namespace lectara
