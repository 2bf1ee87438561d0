// The RTF import builder: the settings object that controls publish, and for the length of
// one read the builder that turns the RTF reader's events into items, styles and style
// templates of a document.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/LMRootData.h"
#include "rtfreader/LMRTF.h"
#include "styles/LMStyle.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Templates.h"
#include "tables/LMTable.h"

namespace lectara {

// An application's own text style comparison, taking part in text style matching.
class TLMRTFStyleComparer : public TObject {
 public:
  virtual bool AreMatched(const TFontInfo& TextStyle, const TLMRTFCharProperties& RTFCharProps) = 0;
  virtual int32_t SimilarityValue(const TCustomLMFontInfo& TextStyle,
                                  const TLMRTFCharProperties& RTFCharProps) = 0;
  virtual void AssignFromRTF(TCustomLMFontInfo& TextStyle,
                             const TLMRTFCharProperties& RTFCharProps) = 0;
};

using TLMAllowUseStyleEvent = std::function<void(int32_t StyleNo, bool TextStyle, bool& Allow)>;
using TLMCustomImageItemEvent = std::function<void(
    TCustomLMData* LMData, TGraphic* Graphic, bool Hypertext, TCustomLMItemInfo*& Item,
    bool& FreeGraphic, TLMRTFPicture* RTFPicture, const std::wstring& FileName,
    TLMRawByteString& Name)>;

// Twips kept within +-10,000,000 (about 7 km): sums of hostile lengths neither overflow nor
// reach the style units' conversions out of range.
inline int32_t BoundedTwips(int64_t v) {
  return static_cast<int32_t>(v < -10000000 ? -10000000 : v > 10000000 ? 10000000 : v);
}

class TLMRTFBuilder : public TLMRTFReaderProperties {
 public:
  TLMRTFBuilder();
  ~TLMRTFBuilder() override;

  // The handler of the reader's keyword event; nothing here.
  virtual void TranslateKeyword(TLMRTFReader& Sender, const TLMAnsiString& Keyword, int32_t Param,
                                bool fParam, TLMAnsiString& Text, bool& DoDefault);
  // The reader a read creates.
  virtual std::unique_ptr<TLMRTFReader> GetLMRTFReaderClass();

  TLMRTFErrorCode ReadFromFile(const std::wstring& AFileName, TCustomLMData* ALMData,
                               bool InsertMode) override;
  TLMRTFErrorCode ReadFromStream(TStream& AStream, TCustomLMData* ALMData, bool InsertMode) override;
  TLMRTFErrorCode InsertFromStreamEd(TStream& AStream, TCustomLMData* ALMData,
                                     int32_t& AIndex) override;

  TCustomLMData* GetHFLMData(TLMRTFHeaderFooterType HFType) const;
  // The reader during a read; nullptr otherwise.
  TLMRTFReader* GetRTFReader() const { return Reader; }

  // Owned; nullptr: none.
  std::unique_ptr<TLMRTFStyleComparer> StyleComparer;
  TLMAllowUseStyleEvent OnAllowUseStyle;
  TLMCustomImageItemEvent OnCustomImageItem;

  // ---- Style choice (public for the table, list and header builders) ----
  int32_t GetCurrentTextStyleNo(bool Unicode, bool Protected, int32_t ParaNo);
  int32_t GetEmptyCellTextStyleNo() const;
  int32_t GetCurrentParaNo();
  // The paragraph style of a table, or of an empty cell (left, 0), as the read's mode gives it.
  int32_t GetTableParaNo(TLMAlignment Alignment, int32_t LeftIndentTw);
  bool AllowUseStyle(int32_t StyleNo, bool TextStyle);
  // Whether the reader's position lies inside a HYPERLINK field.
  bool IsInsideHyperlink() const;
  bool GetHyperlinkInfo(std::wstring& Target, std::wstring& Hint, std::wstring& Extras);

 protected:
  // ---- Reading state ----
  TCustomLMData* LMData = nullptr;
  TCustomLMData* CurrentLMData = nullptr;
  TLMRTFReader* Reader = nullptr;
  int32_t InsertPoint = 0;
  int32_t Index = -1;
  bool FirstTime = true;
  // Some item of this read holds a style number: a style sheet read after it may no longer
  // replace the sheet's styles.
  bool FStylesInUse = false;
  bool EditFlag = false;
  bool InsertFlag = false;
  bool PageBreak = false;
  TCustomLMData* PageBreakLMData = nullptr;
  std::wstring FBookmarkName;
  // Bookmarks that arrived before FBookmarkName with no item between: each gets an empty
  // text item of its own beside the next item, so that every name stays reachable.
  std::vector<std::wstring> FEarlierBookmarks;
  TLMRTFHeaderFooterType HFType = rtf_hf_MainText;
  int32_t CurrentRow = -1, CurrentCol = -1;
  int32_t FEmptyPara = -1;
  const TLMStyle* FEmptyParaStyle = nullptr;  // the style sheet FEmptyPara indexes
  int32_t LastMarkerIndex = -1;
  int32_t LastMarkerFirstIndent = 0;
  int32_t LastNoteRefIndex = -1;
  int32_t NoteCharTextStyleNo = -1;
  // The last text run read when it was raised (superscript), as writers set a note's own mark
  // apart: the items it spans (runs of one style in a note or a cell are joined only when the
  // read ends, and the 8-bit and Unicode characters of one run come as runs of their own) and
  // its length in UTF-16 units. Any other item read clears it.
  struct TRaisedRun {
    TCustomLMData* Data = nullptr;
    int32_t FirstItemNo = -1, LastItemNo = -1;
    size_t Length = 0;
  } FRaisedRun;
  // The reference a "\chftn" out of a note's text made (Item, at ItemNo of Data when nothing
  // was placed before it since): the next note to start in that document takes it over,
  // whatever was read between the two.
  struct TPendingReference {
    TCustomLMData* Data = nullptr;
    TCustomLMItemInfo* Item = nullptr;
    int32_t ItemNo = -1;
  } FPendingReference;
  double PixelsPerTwip = 96.0 / 1440;
  bool FStyleSheetRead = false;
  // Style templates of the read.
  std::unique_ptr<TLMIntegerList> FStyleTemplateMap;
  std::unique_ptr<TLMIntegerList> FStyleTemplateToTemplateMap;
  std::unique_ptr<TLMStyleTemplateCollection> FRTFStyleTemplates;
  TLMStyleTemplate* FRTFParaStyleTemplate = nullptr;
  TLMStyleTemplate* FParaStyleTemplate = nullptr;

  // A note being read: the document and templates to return to.
  struct TSubDataInfo {
    TCustomLMData* PrevLMData = nullptr;
    TLMStyleTemplate* RTFParaStyleTemplate = nullptr;
    TLMStyleTemplate* ParaStyleTemplate = nullptr;
    int32_t ParentRow = -1, ParentCol = -1;
    TCustomLMItemInfo* Note = nullptr;  // the note whose document is being read
    // The tables open around the note: the note's own tables stack above them and end with
    // it; cell and row ends inside the note never reach the tables around it.
    size_t TableDepth = 0;
  };
  size_t NoteTableBase() const { return SubDataList.empty() ? 0 : SubDataList.back().TableDepth; }
  std::vector<TSubDataInfo> SubDataList;

  // A table being read: its grid, the table built so far and the scratch row whose cells
  // take the content of the RTF row being read, and the sums its last step averages.
  struct TTableSubDataInfo {
    TTableSubDataInfo();
    ~TTableSubDataInfo();
    TCustomLMData* PrevLMData = nullptr;
    TLMStyleTemplate* RTFParaStyleTemplate = nullptr;
    TLMStyleTemplate* ParaStyleTemplate = nullptr;
    int32_t ParentRow = -1, ParentCol = -1;
    std::wstring BookmarkName;
    // Column grid: ascending X positions in twips; n positions give n - 1 columns.
    std::vector<int32_t> HRules;
    std::unique_ptr<TLMTableItemInfo> table;  // made with the first finished row
    std::unique_ptr<TLMTableItemInfo> lastrow;
    TLMRTFAlignment Alignment = rtf_al_Left;
    bool AlignmentDefined = false, AlignmentEqual = true;
    int64_t CellHPaddingTw = 0, CellVPaddingTw = 0, CellHPaddingCount = 0, CellVPaddingCount = 0;
    int64_t BorderWidthTw = 0, BorderCount = 0, CellBorderWidthTw = 0, CellBorderCount = 0;
    int32_t BestWidth = 0;
    int32_t CellCount = 0;
    // Spacing in twips: between rows (summed over all rows), above the first row and below
    // the latest row that gave one, and left plus right of the cells (summed over all rows).
    int64_t VSpacingTw = 0, HSpacingTw = 0;
    int32_t VBorderSpacing1Tw = 0, VBorderSpacing2Tw = 0;
    bool UseHSpacing = false, UseCellVSpacing = false, UseBorderVSpacing = false;
    bool UsePrevBottomSpacing = false;
    // Some cell declared its own width: from then on widths come from the cells, not the grid.
    bool Word2000 = false;
    bool CellFlatBorder = true;
    // The rows carried the engine's own width words, which then win.
    bool LumetraSpecial = false;
    bool RowFinished = false;
    bool IsLastRow = false;
    // By column, the cell that covers the slot of the last finished row: the guess a vertical
    // merge in the next row starts from, so that joining a cell to one many rows tall costs
    // no walk up those rows.
    std::vector<TLMTableRows::TCellGuess> LastRowCover;
    // The boundaries of rows brought to the text width, as a row gave them (twips, ascending)
    // and where they went: the same boundary in another row goes to the same place, or a
    // cell spanning a column of no width would end short of it and gain a cell.
    std::vector<std::pair<int32_t, int32_t>> FittedBoundaries;
    bool Hidden = true;
  };
  // Open tables, the innermost last; each owns the table it builds until it is placed.
  std::vector<std::unique_ptr<TTableSubDataInfo>> TableFrames;
  // One read makes at most one cell per 4 bytes of input (a real cell costs 5: "\cell").
  int64_t CellBudget = 0, CellsMade = 0;
  // Slots (rows x columns) of the tables this read has placed: with the open ones, held to
  // what one LMF load takes, so that what was read saves a file that loads again.
  int64_t SlotsPlaced = 0;
  bool TablesExhausted = false;
  int32_t IgnoredTableStarts = 0;

  // ---- Lists (one read) ----
  // The document LastMarkerIndex counts in: a note or cell may close before the marker is
  // completed.
  TCustomLMData* LastMarkerLMData = nullptr;
  // LastMarkerLMData was a table row's cell, read again for the next row: the marker's part
  // was left.
  bool LastMarkerPartLeft = false;
  bool IsLastMarkerWord97 = false;
  // Set while content is moved, so that no marker is placed for it.
  bool IgnoreLists = false;
  int32_t ListStylesCountBefore = 0;
  // Old paragraph numbering: the list style of marker level 1..11 at index level - 1; -1: none.
  std::vector<int32_t> LevelToListNo;
  // List tables: the list style of each RTF list, one map per part being read (main text,
  // then each header and footer kind); a map is made on the part's first list paragraph.
  std::array<std::unique_ptr<std::vector<int32_t>>, 7> ListTableMaps97;

 private:
  enum class TEntry { File, Stream, Editor };
  TLMRTFErrorCode Read(TEntry Entry, const std::wstring* FileName, TStream* Stream,
                       TCustomLMData* ALMData, bool InsertMode, int32_t* AIndex);
  void Prepare();
  void Finish();
  TLMStyle* Style() const;

  // ---- Items ----
  int32_t GetParaNoForPosition(TLMRTFPosition Position);
  void CommonStart(TLMRTFPosition& Position, bool& Skip);
  std::unique_ptr<TCustomLMItemInfo> CreateTextItemFromRTF(const TLMAnsiString* Text,
                                                           const TLMUnicodeString* TextW,
                                                           int32_t StyleNo, int32_t ParaNo,
                                                           TLMRawByteString& ItemText);
  std::unique_ptr<TCustomLMItemInfo> CreateTabItem(int32_t StyleNo, int32_t ParaNo);
  void InsertReadItem(TLMRawByteString ItemText, std::unique_ptr<TCustomLMItemInfo> Item,
                      TLMRTFPosition Position);
  void InsertFieldItem(std::unique_ptr<TCustomLMItemInfo> Item, TLMRTFPosition Position);
  // A text run (or a tab) read: inserted, and remembered when it is raised.
  void InsertTextRun(TLMRawByteString ItemText, std::unique_ptr<TCustomLMItemInfo> Item,
                     TLMRTFPosition Position);
  // The item the read added last to the current document (-1: none).
  int32_t LastReadItemNo() const;
  static bool IsFullWidth(TCustomLMItemInfo* Item);

  // ---- Reader events ----
  void DoNewText(const TLMAnsiString& Text, TLMRTFPosition Position);
  void DoNewUnicodeText(const TLMUnicodeString& Text, TLMRTFPosition Position);
  void AddUnicodeText(const TLMUnicodeString& Text, TLMRTFPosition Position);
  void DoNewPicture(TLMRTFPicture* RTFPicture, TGraphic* Graphic, TLMRTFPosition Position,
                    const std::wstring& FileName, bool& Inserted);
  void DoImportPicture(const std::wstring& Location, TGraphic*& Graphic, bool& Invalid);
  void DoNewSeq(TLMRTFPosition Position, const std::wstring& SeqName, TLMRTFSeqType NumberingType,
                bool Reset, int32_t StartFrom);
  void DoNewPageNumber(TLMRTFPosition Position, TLMRTFPageNumberType NumberingType);
  void DoNewPageCount(TLMRTFPosition Position);
  void DoNote(TLMRTFNoteEventType What, TLMRTFPosition Position);
  void DoShapeText(bool Starting, TLMRTFPosition Position, bool& Supported);
  // Back from the note or box on top of SubDataList to the document that holds it.
  void LeaveSubDocument();
  void DoBookmarkStart(const std::wstring& Name);
  // Places the earlier bookmarks, each on an empty text item at Position (then continuing).
  void PlaceEarlierBookmarks(const TCustomLMItemInfo& Next, TLMRTFPosition& Position);
  // The index of the pending reference in its document (-1: none), which is no longer pending.
  int32_t TakePendingReference();
  // A pending reference no note took over stands for nothing and is written nowhere: it
  // becomes an empty text item in its style, keeping its place in its paragraph.
  void SettleStrayReference();
  void SettleStrayReferenceIn(TCustomLMData* Data) {
    if (FPendingReference.Data && FPendingReference.Data == Data) SettleStrayReference();
  }
  void PlaceInPlaceOf(TCustomLMData* Holder, int32_t ItemIndex,
                      std::unique_ptr<TCustomLMItemInfo> Item);
  void PlaceNoteInPlaceOf(TCustomLMData* Holder, int32_t ItemIndex,
                          std::unique_ptr<TCustomLMItemInfo> Note);
  void DoStyleSheet();

  // ---- Lists ----
  // Places the marker of the paragraph that Item starts; true when one was placed.
  bool InsertParagraphMarker(int32_t ParaNo);
  std::vector<int32_t>& ListTableMap();
  void DoUpdateMarker();
  int32_t GetOldStyleList(const TLMRTFMarkerProperties& M, const TLMRTFParaProperties& pp);
  void FillListLevel(TLMListLevel& Level, const TLMRTFListLevel97& RTFLevel);
  bool ListLevelMatches(const TLMListLevel& Level, const TLMRTFListLevel97& RTFLevel);
  void AddMissingListLevels(TLMListInfo& List, TLMRTFList97& RTFList, int32_t Level);
  std::wstring MarkerFontName(int32_t FontIndex, TFontCharset* Charset) const;

  // ---- Tables ----
  void DoTable(TLMRTFTableEventKind Kind, bool& Processed);
  void StartTable();
  // False when a table end must wait for its row to finish. KeepScratch: the scratch row is
  // handed back instead of placed (a last row followed by another row).
  bool EndTable(bool Forced, std::unique_ptr<TLMTableItemInfo>* KeepScratch = nullptr);
  // Ends the open tables down to Depth, innermost first, each placed where it stands.
  void EndTablesTo(size_t Depth);
  // Tables left open when the read ends: placed when the read kept its text, else freed
  // innermost first (an outer table's cells own the documents the inner ones stand in).
  void EndLeftoverTables();
  void FinishRow();
  // Pos: a row's left edge and cell boundaries in twips, brought within the text width when
  // they run beyond the widest page; FRowScale keeps the factor for the row's widths in twips.
  void FitRowToTextWidth(std::vector<int32_t>& Pos);
  int32_t ScaledToRow(int32_t Tw) const {
    return static_cast<int32_t>(int64_t{Tw} * FRowScale.first / FRowScale.second);
  }
  std::pair<int64_t, int64_t> FRowScale{1, 1};
  void AddRowSpacing(TTableSubDataInfo& f, const TLMRTFRowProperties& R, int32_t Row);
  int32_t AddGridPosition(TTableSubDataInfo& f, int32_t X);
  // Whether the row at the positions Pos keeps its table and the read within the slots an LMF
  // load takes.
  bool RowFitsSlots(const TTableSubDataInfo& f, const std::vector<int32_t>& Pos);
  // The grid a row would make, kept between rows so that a row allocates nothing for it.
  std::vector<int32_t> FGridScratch;
  // A row's positions, their grid indexes and its cells' first columns, kept between rows
  // for the same reason.
  std::vector<int32_t> FRowPositions, FRowIndex, FRowStarts;
  int32_t CellBestWidth(TTableSubDataInfo& f, const TLMRTFCellProperties& C, const TLMRTFRowProperties& R,
                        int32_t GridWidthTw);
  void SetCellProperties(TTableSubDataInfo& f, TLMTableCellData& Cell, const TLMRTFCellProperties& C,
                         const TLMRTFRowProperties& R, int32_t WidthTw);
  void FinalizeTable(TTableSubDataInfo& f);
  void EmptyCell(TLMTableCellData* Cell);
  void PlaceScratchContent(TLMTableItemInfo& Scratch);
  void ReuseScratchRow(TLMTableItemInfo& Scratch);

  // ---- Headers, footers, document parameters ----
  void DoHeaderFooter(TLMRTFHeaderFooterType Type, bool Starting, bool& Supported);
  void DoEndParsing();

  // ---- Styles ----
  struct TRunFont {
    std::wstring Name;
    TFontCharset Charset = 1;
    int32_t SizeDouble = 24;
    TLMBiDiMode BiDiMode = lmbdUnspecified;
  };
  TRunFont CurrentRunFont(const TLMRTFCharProperties& cp, bool Unicode, int32_t ParaNo) const;
  // The face a run of Font is shown in: its own, or where that is not installed, its
  // alternative name or a face of its family.
  std::wstring InstalledFace(const TLMRTFFont& Font) const;
  // The font table index of the run being added in place of the run's own "\f" (-1: none):
  // the East Asian or complex font for those characters of a run.
  int32_t FRunFontIndex = -1;
  // The paragraph's direction and alignment as its style takes them.
  TLMBiDiMode ParaBiDiOf(const TLMRTFParaProperties& pp) const;
  TLMAlignment ParaAlignmentOf(const TLMRTFParaProperties& pp) const;
  // ParaNo, or a style like it in pp's direction where that is right to left and ParaNo's
  // is not.
  int32_t WithParaBiDi(int32_t ParaNo, const TLMRTFParaProperties& pp);
  int32_t FindClosestTextStyle(bool Unicode, bool Protected, bool Jump, int32_t ParaNo);
  int32_t FindEqualTextStyle(bool Unicode, bool Protected, bool Jump, int32_t ParaNo);
  bool JumpFits(const TFontInfo& s, bool Jump) const;
  void FillTextStyle(TCustomLMFontInfo& Style, const TLMRTFCharProperties& cp, bool Unicode,
                     bool Protected, bool Jump, int32_t ParaNo, bool ForDocument);
  void FillParaStyle(TCustomLMParaInfo& Style, const TLMRTFParaProperties& pp, bool ForDocument);
  int32_t FindClosestParaStyle();
  int32_t FindEqualParaStyle();
  int32_t FindOrAddTableParaStyle(TLMAlignment Alignment, int32_t LeftIndentTw);
  // The first paragraph style equal to Probe, or a copy of Probe added to the sheet (marked not
  // standard when asked).
  int32_t FindOrAddEqualParaStyle(const TParaInfo& Probe, bool NotStandard);

  // Style searches by index: the first style with equal key properties is found without a
  // walk over every style, however many a read adds.
  struct TStyleIndex {
    TLMStyle* Owner = nullptr;
    int Indexed = 0;
    std::unordered_multimap<uint64_t, int> Map;
    // Keys collide, and a sheet may hold equal styles: the earliest that Matches is the one a
    // walk over every style would have found.
    template <class TMatches>
    int First(uint64_t Key, TMatches Matches) const {
      int best = -1;
      const auto range = Map.equal_range(Key);
      for (auto it = range.first; it != range.second; ++it)
        if ((best < 0 || it->second < best) && Matches(it->second)) best = it->second;
      return best;
    }
  };
  static uint64_t TextKey(const std::wstring& Name, int32_t SizeDouble, TColor Color,
                          TFontStyles Style, TFontCharset Charset);
  static uint64_t ParaKey(TLMAlignment Alignment, int32_t Left, int32_t Right, int32_t First,
                          int32_t Before, int32_t After);
  void UpdateTextIndex();
  void UpdateParaIndex();
  TStyleIndex FTextIndex, FParaIndex;
  // Old-style list styles by the key of their first level: found without a walk over all.
  TStyleIndex FOldListIndex;
  static uint64_t ListLevelKey(TLMListType Type, int32_t Left, int32_t First);
  void UpdateOldListIndex();

  // ---- Style templates ----
  void ReadRTFTemplates(TLMStyleTemplateCollection& Collection);
  TLMStyleTemplate* DocumentTemplateOf(int32_t StyleSheetIndex) const;
  TLMStyleTemplate* RTFTemplateOf(int32_t StyleSheetIndex) const;
};

}  // namespace lectara
