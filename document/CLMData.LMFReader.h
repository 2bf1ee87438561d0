// The LMF reader's state of one read: the record being read, the line machine that splits the
// data into text, binary and raw UTF-16 lines, and the steps that the reader and the section
// importer share. Internal to the document's LMF units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/CLMData.h"
#include "document/LMItem.h"

namespace lectara {

class TLMLayoutInfo;
class TLMBackgroundData;
class TLMStyleTemplateCollection;
class TStringList;
class TCustomLMInfos;
class TFontInfos;
class TLMMarkerList;
class TLMMemoryStream;
class TLMStyleTemplate;

// The record being read (one instance for one read).
struct TLMFHeader {
  int32_t StyleNo = 0;  // after name lookup and mapping
  int32_t ParaNo = 0;   // after name lookup and mapping; -1 continues the paragraph
  int32_t ReadType = 0;
  int32_t ExtraValue = 0;  // the subtype of a section record
  int32_t DataCount = 0;
  int32_t DataRead = 0;
  // The record's item (for text records the template each line's item is made from); owned
  // until it is inserted.
  std::unique_ptr<TCustomLMItemInfo> Item;
  std::wstring ClassName;  // the name of a named extra document, between its two lines
  TLMRawByteString Name;   // the item's text as its data lines give it
  int32_t Version = 1;
  int32_t SubVersion = 0;
  bool UTF8Strings = false;
  int32_t RaiseEvent = 0;
  int32_t PersistentCheckpoint = 0;
  TLMTag CheckPointTag;
  bool AssociatedTextStyleNameUsed = false;
  TLMStyleUnits* PUnits = nullptr;
  TLMStyleTemplateCollection* StyleTemplates = nullptr;
  TStringList* StyleTemplateNames = nullptr;
};

// Splits the data of one read into lines. Every line takes at least one byte of the data, so a
// read makes at most as many lines (and items) as the data has bytes. A damaged line (a binary
// length beyond the data, a lone byte of a raw UTF-16 line, a missing CR LF where one must be)
// answers False. Lines are views valid until the next ReadLine or Advance.
class TLMFLineReader {
 public:
  // The caller's data in memory, read where it lies.
  explicit TLMFLineReader(std::string_view data) : FData(data), FSize(data.size()) {}
  // The next Size bytes of Stream, read through a window that slides along them: a read holds
  // the window (grown only for a longer line) instead of a copy of the whole file beside the
  // document it makes.
  TLMFLineReader(TStream& Stream, size_t Size);

  bool AtEnd() const { return FStart + FPos >= FSize; }
  size_t Consumed() const { return FStart + FPos; }
  size_t Size() const { return FSize; }

  // The next line in the given mode.
  bool ReadLine(TLMFReadMode mode, std::string_view& line);
  // Steps over the end of the line just read and moves Mode on.
  bool Advance(TLMFReadMode& mode);

 private:
  // Slides the window to start at FPos and fills it from the stream, growing it when what it
  // keeps is more than half of it (so each fill reads at least half a window) or when Need
  // bytes from FPos would not fit (a long binary line is read into one window made for it,
  // not through windows doubled on the way). False when the data has nothing more.
  bool More(size_t Need = 0);
  // Whether N bytes from FPos are in the window, filling it while the data has more.
  bool Have(size_t n);

  std::string_view FData;  // the window: bytes FStart.. of the data
  size_t FPos = 0;         // in the window
  size_t FStart = 0;
  size_t FSize;
  TStream* FStream = nullptr;
  std::unique_ptr<char[]> FBuffer;
  size_t FCapacity = 0;
};

// Adds a warning to the root's set.
void AddLMFWarning(TCustomLMData& data, TLMFWarning warning);

// Sub-document blocks and named extra documents read inside a read may nest no deeper.
inline constexpr int LMFMaxNestedReads = 32;
// Reads running on this thread (1 inside an outermost read).
int LMFNestedReadDepth();

// Whether Item placed in Data keeps every sub-document it holds within the levels a read
// nests (a table's cell is one level below the table's document, a table in that cell one
// more). An edit that went deeper would save a document that never loads again.
bool LMFNestingFits(TCustomLMData& Data, TCustomLMItemInfo& Item);

// One load: the outermost read on this thread with every read nested in it (sub-document
// blocks, a table's cells), or a table body read on its own. The first scope on the thread
// starts the load; scopes inside it join it.
class TLMFLoadScope {
 public:
  TLMFLoadScope();
  ~TLMFLoadScope();
  TLMFLoadScope(const TLMFLoadScope&) = delete;
  TLMFLoadScope& operator=(const TLMFLoadScope&) = delete;

 private:
  bool FStarted;
};
// Table slots the running load has made so far, nested tables included: the table reader holds
// a whole load to LMFMaxTableSlotsPerLoad with it.
int64_t& LMFLoadTableSlots();
// The most table slots (rows x columns) one load may make, its tables side by side and nested
// together (a paste is a load of its own): sixteen tables of the most slots one may hold. A
// slot costs memory whatever covers it, and one merged cell makes a table of the most slots in
// a few bytes, so without a total a small file could ask for gigabytes.
inline constexpr int64_t LMFMaxTableSlotsPerLoad = int64_t{1} << 24;

// The table slots of Item and of every item in its sub-documents, nested ones included: what a
// load of the item makes.
int64_t LMFItemTableSlots(TCustomLMItemInfo& Item);
// Whether the whole document Data belongs to (its absolute root with every document inside,
// cells open in an editor included) may take Added more table slots and still load as one.
// Counts the document once: for an edit's step, not for every keystroke.
bool LMFTableSlotsFit(TCustomLMData& Data, int64_t Added);
// Whether Item placed in Data leaves a document that loads again: nested no deeper than a read
// takes it (LMFNestingFits), its table slots within a load's with the rest of the document.
bool LMFItemFits(TCustomLMData& Data, TCustomLMItemInfo& Item);

// The item kind of list markers.
inline constexpr int32_t LMFListMarkerStyleNo = -11;

// The option field of a header given to a record's item (only a text record's item keeps the
// Unicode bit).
void SetLMFItemOptions(TCustomLMItemInfo& item, int32_t bits, bool textRecord);
// The paragraph of an item read into Data at Index: ParaNo 0 or more starts one in that style;
// a negative ParaNo joins the paragraph before Index, or starts one in style 0 at the start
// and after a full-width item.
void SetLMFItemParagraph(TCustomLMData& Data, int32_t Index, TCustomLMItemInfo& item,
                         int32_t paraNo);

// One read of LMF data into a document (the variables and steps of ReadLMFBody).
class TLMFReader {
 public:
  TLMFReader(TCustomLMData& data, int32_t paraNo, bool allowReplaceStyles, bool appendPara,
             bool editFlag, TColor& color, TLMBackgroundData* background, TLMLayoutInfo* layout,
             int32_t& insertedCount, bool& fullReformat);
  ~TLMFReader();
  TLMFReader(const TLMFReader&) = delete;
  TLMFReader& operator=(const TLMFReader&) = delete;

  // Steps 7 to 11 of the read, raising EAbort (or the platform's errors) on damaged data.
  void Run(TStream& stream, int32_t& index);
  // Steps 12 to 14; never raises.
  void Finish(bool succeeded, bool asSubDoc);
  // Run got to the end of the data: a failure from here on is the last record's check (or
  // one of the last steps).
  bool ReachedEnd = false;

  // ---- State shared with the section importer ----
  TCustomLMData& Data;
  TLMStyle* Style = nullptr;
  TLMFHeader Header;
  TLMFReadMode Mode = rmText;
  TLMFReadState ReadState = rstHeader;
  bool AllowReplaceStyles;
  TColor& Color;
  TLMBackgroundData* Background;
  TLMLayoutInfo* Layout;
  // The read state: the root's, or this read's own when the document keeps none.
  PLMIntegerList PTextMapping = nullptr;
  PLMIntegerList PParaMapping = nullptr;
  PLMIntegerList PListMapping = nullptr;
  TLMFGlobalReadData OwnReadState;
  // Style templates and their names that this read made (not given by the caller).
  std::unique_ptr<TLMStyleTemplateCollection> OwnStyleTemplates;
  std::unique_ptr<TStringList> OwnStyleTemplateNames;

  TLMFOptions Options() { return Data.GetLMFOptions(); }
  bool HasOption(TLMFOption option) { return Options().Contains(option); }
  void AddWarning(TLMFWarning warning);
  TLMStyleUnits FileUnits() const { return *Header.PUnits; }

  // Section and background lines (the section importer).
  void ReadLMFSection(const TLMRawByteString& line);
  void ReadLMFBackgroundLine(const TLMRawByteString& line);
  // Text (1), paragraph (2) and list (4) style sections, line 1.
  void ReadLMFStyleSection(int32_t subtype, const TLMRawByteString& line);
  void ReadLMFStyleCollection(TCustomLMInfos& collection, TLMFReaderStyleMode mode,
                              const TLMRawByteString& line);
  void GiveFontNames(TFontInfos& styles);
  void ApplyReadStyles(TCustomLMInfos& target, TCustomLMInfos& read, PLMIntegerList mapping,
                       TLMFReaderStyleMode mode, bool textStyles);
  // Items read before a section that replaced a style collection end as if the section had
  // come first: style numbers checked against the new sheet, text in its styles' encoding.
  // The items the document held before the read (an insertion that takes the file's styles)
  // take the new sheet the same way, their unknown numbers becoming 0 without failing the read.
  void ConformItemsToSheet();
  void LinkReadParaStylesToTemplates(TCustomLMInfos& read);
  void LinkReadTextStylesToTemplates(TCustomLMInfos& read);
  // The file's template Id and the sheet's template of its name.
  void FindStyleTemplateForRead(TLMStyleTemplateId id, TLMStyleTemplate*& source,
                                TLMStyleTemplate*& target);
  // Inserting while the source's templates are to be ignored.
  bool IgnoresSourceTemplates();
  void FindParaStyleTemplateForRead(TLMStyleTemplateId id, TLMStyleTemplate*& source,
                                    TLMStyleTemplate*& target);
  void FindTextStyleTemplateForRead(bool jump, TLMStyleTemplateId id, TLMStyleTemplate*& source,
                                    TLMStyleTemplate*& target);
  // The name of the file's template Id; False when the file names none.
  bool GetReadStyleTemplateName(TLMStyleTemplateId id, std::wstring& name);
  void ReadLMFStyleTemplates(const TLMRawByteString& line);
  void ReadLMFStyleTemplateName(const TLMRawByteString& line);
  void ReadLMFExtraDocument(const TLMRawByteString& line);
  // The marker-list section into the previous-markers list, list numbers mapped.
  void ReadLMFMarkerListSection(TLMMarkerList& markers, const TLMRawByteString& line);
  // Read styles are linked to templates: templates used, both read modes merging.
  bool TemplateLinkingActive();
  // Linked read styles take the templates' formatting.
  bool AppliesTemplates();
  // Whether template sections apply: linking active, the source's templates not ignored.
  bool StyleTemplatesApply();
  // The line of a collection section decoded (hex or binary); False for bad hex.
  bool DecodeSectionLine(const TLMRawByteString& line, TLMMemoryStream& memory);

  // Fails the read.
  [[noreturn]] static void Fail();

 private:
  void Start(TStream& stream, int32_t& index);
  // The lines of the rest of the stream: memory in place, anything else through a window.
  void OpenLines(TStream& stream, int64_t size);
  void ProcessLine(std::string_view line);
  void ProcessHeader(const TLMRawByteString& line);
  bool ReadLMFHeaderLine(const TLMRawByteString& line);
  void ProcessDataLine(std::string_view line);
  void ProcessSkippedLine();
  void EnterSkip();
  void ReportProgress();
  // Steps 10 and 11 (the empty item after a last marker, paragraph unification), once.
  void Complete();

  // A text or paragraph style number of a header checked against a mapping and the sheet.
  bool CheckTextStyle(int32_t& styleNo, bool nameUsed);
  bool CheckParaStyle(int32_t& paraNo, bool nameUsed);
  // Converts an unknown style to 0 with the option, or answers False.
  bool UnknownStyle(int32_t& no);
  // A style number of the file through the mapping (unless a name gave it), checked against
  // the sheet's Count.
  bool MapStyleNo(int32_t& no, bool nameUsed, const TLMIntegerList* map, int32_t count);

  // Insertion of one item (the record's item, or a text item made from the template, which
  // the record's last line may take). The line of a text record becomes the item's text with
  // one copy (or one hex decoding).
  void InsertLMFItem(std::string_view text, bool lastLine = false);
  void InsertItem(std::unique_ptr<TCustomLMItemInfo> item, TLMRawByteString text,
                  int32_t oldListNo);
  void InsertEmptyItemAfterMarker();
  void DiscardPendingCheckpoint();
  // The paragraph of an item at the read's index (SetLMFItemParagraph).
  void SetItemParagraph(TCustomLMItemInfo& item, int32_t paraNo);
  // The option field of a header given to the record's item.
  void SetItemOptionsFromLMF(TCustomLMItemInfo& item, int32_t bits);
  // Frees an item that did not enter the list, with the checkpoint it was given.
  void DropItem(std::unique_ptr<TCustomLMItemInfo> item);
  bool PendingIsDocumentsOwn() const { return PendingCP && PendingCP == Data.NotAddedCP; }

  // The text style an item of text stands in: its own, or for the paragraph's default text
  // style that of paragraph style ParaNo (style templates aside).
  int32_t OwnTextStyle(const TCustomLMItemInfo& item, int32_t paraNo);
  // The text of an item in the encoding of its text style, for the paragraph that holds
  // ItemNo, whose style unification may have changed.
  void ConformParagraphText(int32_t itemNo);
  void ConformItemText(TCustomLMItemInfo& item);
  // The text style a text record's item is shown in when it is inserted.
  int32_t ResolveTextStyle(TCustomLMItemInfo& item, int32_t paraNo);
  // The text in the encoding of the item's text style.
  void ConvertText(TCustomLMItemInfo& item, TLMRawByteString& text, int32_t actualStyle);
  // The associated text style of a non-text item; False drops the item.
  bool MapAssociatedTextStyle(TCustomLMItemInfo& item);

  bool AppendPara;
  bool EditFlag;
  int32_t ParaNoArg;
  int32_t& InsertedCount;
  bool& FullReformat;

  int32_t* CallerIndex = nullptr;
  int32_t GivenIndex = 0;
  int32_t Index = 0;
  bool FirstItem = true;
  TLMCPInfo* PrevCP = nullptr;
  TLMCPInfo* PendingCP = nullptr;
  // The last item this read inserted (a marker may need an empty text item after it).
  TCustomLMItemInfo* LastInserted = nullptr;

  std::optional<TLMFLineReader> Lines;
  // The line of a header or of a non-text record, zero-terminated for the field readers and
  // the items; reused from line to line.
  TLMRawByteString FLine;
  bool Completed = false;
  bool ReportsProgress = false;
  int32_t LastPercent = 0;
  // A paste into the middle of a document: the items after the insertion point, out of the
  // list while the read appends its items (TailDetached), put back after them in one move.
  std::vector<void*> DetachedTail;
  bool TailDetached = false;
  void DetachTail();
  void ReattachTail();
};

}  // namespace lectara
