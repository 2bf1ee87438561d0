// The RTF reader: turns an RTF byte stream into groups, control words, text and binary data,
// keeps the state of nested groups and reports what it finds through events. It builds no
// document; reading never raises but answers a TLMRTFErrorCode.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/CLMData.LMFReader.h"
#include "document/LMRootData.h"
#include "platform/Graphics.h"
#include "platform/Persistent.h"
#include "rtfreader/LMRTF.Props.h"

namespace lectara {

class TLMRTFReader;

enum TLMRTFPosition : uint8_t { rtf_ts_ContinuePara, rtf_ts_NewLine, rtf_ts_NewPara };
enum TLMRTFHighlightConvert : uint8_t { rtf_hl_Ignore, rtf_hl_FixedColors, rtf_hl_ColorTable };
enum TLMRTFTableEventKind : uint8_t {
  lmf_tbl_TableStart, lmf_tbl_TableEnd, lmf_tbl_TableForcedEnd, lmf_tbl_RowEnd, lmf_tbl_CellEnd
};
enum TLMRTFNoteEventType : uint8_t { rtf_ne_Character, rtf_ne_Start, rtf_ne_EndNote, rtf_ne_End };
enum TLMRTFProgressStage : uint8_t { lmprtfprStarting, lmprtfprRunning, lmprtfprEnding };
enum TLMRTFSeqType : uint8_t {
  rtf_seqDecimal, rtf_seqLowerAlpha, rtf_seqUpperAlpha, rtf_seqLowerRoman, rtf_seqUpperRoman
};
enum TLMRTFPageNumberType : uint8_t {
  rtf_pntDefault, rtf_pntDecimal, rtf_pntDecimalDash, rtf_pntLowerAlpha, rtf_pntUpperAlpha,
  rtf_pntLowerRoman, rtf_pntUpperRoman
};
enum TLMRTFKeywordType : uint8_t {
  rtf_kwd_Char, rtf_kwd_WideChar, rtf_kwd_Dest, rtf_kwd_Prop, rtf_kwd_Spec
};
enum TLMRTFKeywordAffect : uint8_t { rtf_af_None, rtf_af_CharProp, rtf_af_ParaProp, rtf_af_BothProp };

// One record of the keyword table.
struct TLMRTFsymbol {
  const char* Keyword;
  int32_t DefValue;  // rtf_kwd_WideChar: the UTF-16 code unit
  bool UseDef;       // always DefValue, even when a parameter is given
  TLMRTFKeywordType Kwd;
  int32_t Idx;  // byte, ANSI fallback byte, destination, property or special number
  TLMRTFKeywordAffect AffectTo;
};

// The keyword table, sorted by unsigned bytes (sorted once per process, thread-safely).
const std::vector<TLMRTFsymbol>& RTFKeywordTable();
// Index of the keyword in RTFKeywordTable(), or -1.
int FindKeyword(std::string_view Keyword);
// Letters in the longest keyword of the table.
size_t RTFMaxKeywordLength();

enum TLMRTFPictureType : uint8_t {
  rtf_pict_EMF, rtf_pict_PNG, rtf_pict_JPEG, rtf_pict_MacPict, rtf_pict_PmMetafile, rtf_pict_WMF,
  rtf_pict_DIB, rtf_pict_DDB
};
enum TLMRTFObjectType : uint8_t {
  rtf_obj_Emb, rtf_obj_Link, rtf_obj_AutLink, rtf_obj_Sub, rtf_obj_Pub, rtf_obj_ICEmb, rtf_obj_HTML,
  rtf_obj_OCX
};

// A "\pict" picture as read: its sizes and type and its data bytes.
struct TLMRTFPicture {
  TLMRTFPictureType PicType = rtf_pict_EMF;
  int32_t FMetafileMapMode = 1;
  int32_t PicW = 0, PicH = 0, PicWGoalTw = 0, PicHGoalTw = 0;
  bool PicWGiven = false, PicHGiven = false;  // "\picw", "\pich" were read
  int32_t PicScaleX = 100, PicScaleY = 100;  // percent
  int32_t FWBMWidthBytes = 0, FWBMBitsPixel = 1, FWBMPlanes = 1;
  bool MetafileWithBitmap = false;
  bool ShpPict = false;
  std::string FData;  // a device-independent bitmap keeps 14 bytes free for its file header
  int32_t SuggestedWidthTw = 0, SuggestedHeightTw = 0;
};

// An "\object" as read: its kind, size and data bytes.
struct TLMRTFObject {
  TLMRTFObjectType ObjType = rtf_obj_Emb;
  int32_t WidthTw = 0, HeightTw = 0;
  std::string Data;
};

using TLMRTFNewTextEvent =
    std::function<void(TLMRTFReader& Sender, const TLMAnsiString& Text, TLMRTFPosition Position)>;
using TLMRTFNewUnicodeTextEvent = std::function<void(
    TLMRTFReader& Sender, const TLMUnicodeString& Text, TLMRTFPosition Position)>;
// The handler owns Graphic (which may be null), whether it sets Inserted or not.
using TLMRTFNewPictureEvent = std::function<void(
    TLMRTFReader& Sender, TLMRTFPicture* RTFPicture, TGraphic* Graphic, TLMRTFPosition Position,
    const std::wstring& FileName, bool& Inserted)>;
using TLMRTFNewObjectEvent = std::function<void(TLMRTFReader& Sender, TLMRTFObject& RTFObject,
                                                TLMRTFPosition Position, bool& Inserted)>;
using TLMRTFNotifyEvent = std::function<void(TLMRTFReader& Sender)>;
using TLMRTFTableEvent =
    std::function<void(TLMRTFReader& Sender, TLMRTFTableEventKind WhatHappens, bool& Processed)>;
using TLMRTFHeaderFooterEvent = std::function<void(
    TLMRTFReader& Sender, TLMRTFHeaderFooterType HFType, bool Starting, bool& Supported)>;
using TLMRTFNoteEvent =
    std::function<void(TLMRTFReader& Sender, TLMRTFNoteEventType What, TLMRTFPosition Position)>;
using TLMRTFImportPictureEvent = std::function<void(
    TLMRTFReader& Sender, const std::wstring& Location, TGraphic*& Graphic, bool& Invalid)>;
using TLMRTFTranslateKeywordEvent =
    std::function<void(TLMRTFReader& Sender, const TLMAnsiString& Keyword, int32_t Param,
                       bool fParam, TLMAnsiString& Text, bool& DoDefault)>;
using TLMRTFProgressEvent =
    std::function<void(TLMRTFReader& Sender, TLMRTFProgressStage Stage, uint8_t PercentDone)>;
using TLMBookmarkEvent =
    std::function<void(TLMRTFReader& Sender, const std::wstring& BookmarkName)>;
using TLMRTFNewSeqEvent = std::function<void(TLMRTFReader& Sender, TLMRTFPosition Position,
                                             const std::wstring& SeqName,
                                             TLMRTFSeqType NumberingType, bool Reset,
                                             int32_t StartFrom)>;
using TLMRTFNewPageNumberEvent = std::function<void(
    TLMRTFReader& Sender, TLMRTFPosition Position, TLMRTFPageNumberType NumberingType)>;
using TLMRTFNewPageCountEvent =
    std::function<void(TLMRTFReader& Sender, TLMRTFPosition Position)>;
// A shape's text ("\shptxt") begins (Starting) or ends. Supported answers, at the start,
// whether the text goes into a box of its own; otherwise it is read as paragraphs where the
// shape stands.
using TLMRTFShapeTextEvent = std::function<void(TLMRTFReader& Sender, bool Starting,
                                                TLMRTFPosition Position, bool& Supported)>;

class TLMRTFReader : public TComponent {
 public:
  // Groups nested deeper end the read with rtf_ec_StackOverflow.
  static constexpr int MaxGroupDepth = 1000;
  // Table nesting that "\itap" may ask for: a nested table costs its cell's sub-document
  // read, and the LMF reader refuses blocks nested deeper than LMFMaxNestedReads, so half of
  // that round-trips with room for the other blocks a cell may hold.
  static constexpr int MaxTableNesting = LMFMaxNestedReads / 2;
  static constexpr int InputBufferSize = 4096;
  // Field instructions are copied with every group: characters past this many are dropped,
  // so that nested groups in a huge instruction cannot multiply it.
  static constexpr size_t MaxFieldCodeLength = 8192;
  // A group that changes tabs or cells holds its own copy of them, so their number bounds
  // what every nested group may cost: more than any producer writes (tab stops and columns
  // of Word stop at 64 and 63), far less than the copies hostile nesting would multiply.
  static constexpr size_t MaxTabsPerParagraph = 256;
  static constexpr size_t MaxCellsPerRow = 256;
  // The texts before and after a "\pn" number travel with the paragraph's marker the same way.
  static constexpr size_t MaxMarkerTextLength = 255;

  explicit TLMRTFReader(TComponent* AOwner = nullptr);
  ~TLMRTFReader() override;

  TLMRTFErrorCode ReadFromStream(TStream& AStream);
  TLMRTFErrorCode ReadFromFile(const std::wstring& AFileName);
  void Clear();

  // Settings.
  uint32_t DefCodePage = 0;
  TLMRTFHighlightConvert ConvertHighlight = rtf_hl_FixedColors;
  bool ExtractMetafileBitmaps = true;
  int32_t PixelsPerInch = 0;
  bool ProcessFinalPar = false;
  std::wstring BasePath;
  bool TabAsSeparateChar = false;
  bool SkipHiddenText = false;
  // The text of "\listtext" and "\pntext" (the number a list paragraph shows) is read as the
  // paragraph's own text, for readers that make no markers of their own.
  bool KeepListText = false;

  // Views.
  uint32_t GetCodePage() const { return FCodePage; }
  bool GetEndingCell() const { return FEndingCell; }
  TLMRTFStyleSheet& StyleSheet() { return FStyleSheet; }
  TLMRTFFontList& FontTable() { return FFontTable; }
  TLMRTFColorList& ColorTable() { return FColorTable; }
  TLMRTFListTable97& ListTable() { return FListTable; }
  TLMRTFListOverrideTable97& ListOverrideTable() { return FListOverrideTable; }
  TLMRTFReaderState& RTFState() { return FRTFState; }
  TLMRTFDocProperties& DocProps() { return FDocProps; }
  const TLMRTFStyleSheet& StyleSheet() const { return FStyleSheet; }
  const TLMRTFFontList& FontTable() const { return FFontTable; }
  const TLMRTFColorList& ColorTable() const { return FColorTable; }
  const TLMRTFListTable97& ListTable() const { return FListTable; }
  const TLMRTFListOverrideTable97& ListOverrideTable() const { return FListOverrideTable; }
  const TLMRTFReaderState& RTFState() const { return FRTFState; }
  const TLMRTFDocProperties& DocProps() const { return FDocProps; }
  int GroupDepth() const { return FcGroup; }
  // Bytes of the input being read (0 before a read).
  int64_t GetInputSize() const { return FStreamSize; }
  // The states saved by the open groups, 0 the outermost.
  int SavedStateCount() const { return static_cast<int>(FSaveList.size()); }
  const TLMRTFReaderState& SavedState(int i) const { return *FSaveList.at(static_cast<size_t>(i)); }
  int CurrentNestingLevel() const { return FCurrentNestingLevel; }
  // The hidden text skipped (SkipHiddenText) since the last text read, in one run of raised
  // (superscript) or not raised characters: a hidden note's own mark is written so.
  const TLMUnicodeString& SkippedHiddenRun(bool& Raised) const {
    Raised = FSkippedRunRaised;
    return FSkippedRun;
  }

  uint32_t GetCurrentCodePage() const;
  // The first argument after a field instruction's name, without its quotes; StartIndex is
  // 1-based (0 with Len 0 when there is none). Unless IgnorePrefixes, a switch before any
  // argument gives none.
  static std::wstring GetFieldCommandValueEx(const std::wstring& s, int32_t& StartIndex,
                                             int32_t& Len, bool IgnorePrefixes);
  static std::wstring GetFieldCommandValue(const std::wstring& s);
  TLMUnicodeString AnsiToUnicode(const TLMAnsiString& s, uint32_t CodePage) const;
  TLMAnsiString UnicodeToAnsi(const TLMUnicodeString& s) const;
  // The colour for a "\highlight" index; 0x1FFFFFFF for an unknown one.
  static TColor HighlightIndexToColor(int32_t index);

  // Events.
  TLMRTFNewTextEvent OnNewText;
  TLMRTFNewUnicodeTextEvent OnNewUnicodeText;
  TLMRTFNewPictureEvent OnNewPicture;
  TLMRTFNewObjectEvent OnNewObject;
  TLMRTFNotifyEvent OnUpdateMarker;
  TLMRTFTableEvent OnTable;
  TLMRTFNotifyEvent OnRequiredPageBreak;
  TLMRTFHeaderFooterEvent OnHeaderFooter;
  TLMRTFNoteEvent OnNote;
  TLMRTFImportPictureEvent OnImportPicture;
  TLMRTFTranslateKeywordEvent OnTranslateKeyword;
  TLMRTFProgressEvent OnProgress;
  TLMRTFNotifyEvent OnEndParsing;
  TLMBookmarkEvent OnBookmarkStart;
  TLMRTFNewSeqEvent OnNewSeq;
  TLMRTFNewPageNumberEvent OnNewPageNumber;
  TLMRTFNewPageCountEvent OnNewPageCount;
  TLMRTFNotifyEvent OnStyleSheet;
  TLMRTFShapeTextEvent OnShapeText;

 private:
  // Input and groups.
  bool IsEOF();
  bool GetChar(uint8_t& ch);
  void UngetChar() { FUseLastChar = true; }
  TLMRTFErrorCode ParseRTF();
  TLMRTFErrorCode ParseKeyword();
  TLMRTFErrorCode ParseSpecialKeyword(int32_t number, int32_t value);
  TLMRTFErrorCode PushState();
  TLMRTFErrorCode PopState();
  TLMRTFErrorCode EndGroupAction(TRTFrds rds, TLMRTFReaderState& saved);

  // Keywords.
  TLMRTFErrorCode DispatchKeyword(const TLMAnsiString& Keyword, int32_t Param, bool fParam);
  TLMRTFErrorCode ChangeDestination(int number, int32_t Value);
  // Control words beyond the keyword table: shapes, their properties and text, and the page
  // break before a paragraph. False when Keyword is none of them.
  bool DispatchExtraKeyword(const TLMAnsiString& Keyword, int32_t Param, bool fParam,
                            TLMRTFErrorCode& Result);
  TLMRTFErrorCode StartShapeText();
  // The display text of a MACROBUTTON instruction (empty for any other), and its output
  // where the field stands.
  static std::wstring MacroButtonText(const std::wstring& Instruction);
  void OutputMacroText(const std::wstring& Text, TRTFrds Destination);

  // Properties.
  TLMRTFErrorCode ApplyProperty(int number, int32_t Value);
  void ResetProperties(int number);
  bool SetStyleSheetEntryProp(int number, int32_t Value);
  void SetMarkerProp(int number, int32_t Value);
  void SetListProp(int number, int32_t Value);
  void SetListLevelProp(int number, int32_t Value);
  void SetListOverrideProp(int number, int32_t Value);
  void SetListOverrideLevelProp(int number, int32_t Value);
  void SetPictureProp(int number, int32_t Value);
  void SetObjectProp(int number, int32_t Value);
  TLMRTFBorderSide* GetCurrentBorderSide();
  void CopyBoxBorderSide();
  // Entry V of the colour table; false when V lies outside it.
  bool TableColor(int32_t V, TColor& color) const;

  // Text and structure.
  TLMRTFErrorCode OutputChar(uint8_t ch);
  TLMRTFErrorCode OutputTextChar(uint8_t ch, bool CloseTables, bool CheckNesting);
  // A byte written as "\'hh": a character of the text, also a line feed or a carriage return,
  // which as text bytes stand for paragraph and line ends.
  TLMRTFErrorCode OutputHexChar(uint8_t ch);
  TLMRTFErrorCode OutputUnicodeChar(wchar_t ch);
  TLMRTFErrorCode FlushText(TLMRTFPosition& pos);
  TLMRTFErrorCode DoNewText(TLMRTFPosition P, TLMRTFPosition& pos);
  TLMRTFErrorCode DoUnicodeKeyword(int32_t Value);
  void DoHiddenText(int32_t Value);
  TLMRTFErrorCode DoPageBreak();
  TLMRTFErrorCode DoRowEnd();
  TLMRTFErrorCode DoCellEnd();
  TLMRTFErrorCode DoNoteStart();
  TLMRTFErrorCode DoHeaderFooter(TLMRTFHeaderFooterType kind);
  void UpdateTableNesting(bool CloseTables);
  bool DoTable(TLMRTFTableEventKind kind);
  void CloseAllTables();
  void CloseTablesToParagraphLevel();
  // The table level of the current paragraph: its own, or 1 for content (text, pictures,
  // cell ends; not mere formatting) after a row definition.
  int ParagraphTableLevel(bool Content) const;
  // A paragraph ended in a row definition's text before any cell did: that text was none.
  void EndImplicitRowWithoutCell();
  // A note's or a shape's text starts outside every table: the tables around it are set
  // aside in OuterNesting and OuterImplicitRow.
  void StartOwnText(int& OuterNesting, bool& OuterImplicitRow);
  // Ends the tables a note or a shape's text opened, placed in it, and gives back the tables
  // around it (OuterNesting, OuterImplicitRow, which are then reset).
  void EndOwnTables(int& OuterNesting, bool& OuterImplicitRow);
  void UpdateMarker();
  // One digit of hexadecimal picture or object data; every second completes a byte.
  void AddHexDigit(int value, std::string& data);
  TLMRTFErrorCode ReadHexPicture(uint8_t ch);
  TLMRTFErrorCode AddObjectHexDigit(uint8_t ch);
  // Pictures and fields.
  std::unique_ptr<TGraphic> CreatePictureGraphic();
  void WriteBitmapFileHeader();
  void LoadPictureGraphic(std::unique_ptr<TGraphic>& Graphic);
  bool HasZeroOwnSize() const;
  static std::unique_ptr<TGraphic> MakeEmptyPicture(int32_t WidthTw, int32_t HeightTw);
  TLMRTFErrorCode EndPicture();
  TLMRTFErrorCode DoNewPicture(std::unique_ptr<TGraphic>& Graphic, bool& Inserted);
  void OfferFallbackPicture();
  void RunFieldHandlers();
  static bool IsOpenableLocation(const std::wstring& Name);
  void InsertIncludedPicture();
  std::unique_ptr<TGraphic> LoadIncludedPicture(const std::wstring& Name, bool& Invalid);
  void InsertSymbolField();
  void ReportField(const std::function<void()>& Event);
  void InsertSeqField();
  void InsertPageField();
  void InsertPageCountField();
  TLMRTFErrorCode EndField(TLMRTFReaderState& saved);
  TLMUnicodeString TakeTmpString();
  void AppendTmpStringTo(std::wstring& target, wchar_t ch);
  void FreePending();

  // Input.
  TStream* FStream = nullptr;
  int64_t FStreamSize = 0;
  int64_t FStreamPos = 0;  // where the next refill reads
  std::vector<uint8_t> FInput;
  size_t FInputIndex = 0;   // 0-based index of the next byte
  size_t FInputLength = 0;  // valid bytes in FInput
  bool FInputEnded = false;  // a refill delivered nothing: the stream lied about its size
  uint8_t FLastChar = 0;
  bool FUseLastChar = false;
  int FcGroup = 0;
  int64_t FcbBin = 0;
  bool FSkipDestIfUnk = false;
  int32_t FSkipNext = 0;
  std::vector<std::unique_ptr<TLMRTFReaderState>> FSaveList;
  // States of closed groups, taken again by the next groups: a group allocates nothing.
  std::vector<std::unique_ptr<TLMRTFReaderState>> FSpareStates;
  TLMRTFReaderState FRTFState;
  TLMRawByteString FTmpString;
  uint8_t FPicHexVal = 0;
  bool FPicHexStrt = true;
  bool FCallProgress = false;
  uint8_t FProgress = 0;
  int FProgressCounter = 500;

  // Tables and document.
  TLMRTFStyleSheet FStyleSheet;
  TLMRTFFontList FFontTable;
  TLMRTFColorList FColorTable;
  TLMRTFListTable97 FListTable;
  TLMRTFListOverrideTable97 FListOverrideTable;
  TLMRTFDocProperties FDocProps;
  TLMRTFNumberIndex FListIds;          // list index by "\listid"
  TLMRTFNumberIndex FOverrideNumbers;  // override index by "\ls"

  // Text and structure.
  TLMAnsiString FText;
  TLMUnicodeString FTextW;
  TLMUnicodeString FSkippedRun;
  bool FSkippedRunRaised = false;
  // Keeps Ch in FSkippedRun (0: a break, which ends the run).
  void SkipHiddenChar(wchar_t Ch);
  TLMRTFPosition FPosition = rtf_ts_NewPara;
  bool FForceEvenEmptyNewLine = false;
  bool FAfterTableRow = false;
  bool FEndingCell = false;
  int FCurrentNestingLevel = 0;
  // A row definition ("\trowd") outside any table: the text after it is table text, also
  // where its paragraphs never say "\intbl" (the rich-edit control writes tables so). Ended
  // by the row's end; a paragraph end in the definition's own group before the row's first
  // cell end shows it was no row (writers that put a cell's paragraphs in groups of their
  // own, as pandoc does, end them deeper).
  bool FImplicitRow = false;
  bool FImplicitRowHasCell = false;
  int FImplicitRowGroup = 0;
  // What a note set aside: the tables open around it, which the note's own tables never
  // touch, and the row definition pending there.
  int FNoteOuterNesting = 0;
  bool FNoteOuterImplicitRow = false;
  // The same for a shape's text read into a box.
  int FShapeOuterNesting = 0;
  bool FShapeOuterImplicitRow = false;
  // The shape being read gave a box or a picture, so its result ("\shprslt", the same
  // content for readers without shapes) is passed over; the name of its property being read.
  bool FShapeUsed = false;
  std::wstring FShapePropName;
  std::array<bool, 6> FHFRead{};
  uint32_t FCodePage = 0;
  int32_t FCurPNSecLvl = 0;

  // Pending objects of the groups being read.
  std::unique_ptr<TLMRTFPicture> FPicture;
  std::unique_ptr<TLMRTFObject> FObject;
  std::unique_ptr<TLMRTFMarkerProperties> FMarker;
  // The picture an INCLUDEPICTURE field offers when nothing better came of it.
  std::unique_ptr<TGraphic> FInvalidFieldPicture;
  bool FShpPictInserted = false;
  bool FStyleSheetRead = false;
  bool FObjectInserted = false;
};

}  // namespace lectara
