// The list marker item that starts a paragraph of a list, and the marker list that numbers the
// markers of a document tree in document order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/LMItem.MarkerLayout.h"
#include "document/LMItem.Rect.h"
#include "platform/Classes.h"
#include "styles/LMStyle.ListStyles.h"

namespace lectara {

class TLMMarkerList;
class TLMMarkerNumberingLog;
class TCustomLMData;

// While one lives on its thread, markers whose text is measured on the same canvas with the
// same level take the measure the first of them took: a pass that measures many markers (a
// paste laid out and its width checked, a renumbering's relayout) measures each text once.
// Made only around work during which the style sheet and the canvas stay as they are; an inner
// one leaves the outer one in charge.
class TLMMarkerMeasureMemo {
 public:
  TLMMarkerMeasureMemo();
  ~TLMMarkerMeasureMemo();
  TLMMarkerMeasureMemo(const TLMMarkerMeasureMemo&) = delete;
  TLMMarkerMeasureMemo& operator=(const TLMMarkerMeasureMemo&) = delete;

  struct TTextMeasure {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Descent = 0;
  };
  // The memo of this thread, or nullptr outside one.
  static TLMMarkerMeasureMemo* Current();
  const TTextMeasure* Find(const TCanvas* Canvas, const TLMListLevel* Level, bool CustomPPI,
                           const std::wstring& Text) const;
  void Add(const TCanvas* Canvas, const TLMListLevel* Level, bool CustomPPI,
           const std::wstring& Text, const TTextMeasure& Measure);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;  // nullptr for an inner memo
};

// The size a marker takes in its line (pixels of the canvas measured on).
struct TLMMarkerMeasure {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Descent = 0;
  int32_t Overhang = 0;
  // Where the marker is drawn relative to its place: -left part, or +left part right-to-left.
  int32_t HShift = 0;
  int32_t SpaceAtLeft = 0;
};

class TLMMarkerItemInfo : public TLMSimpleRectItemInfo, public ILMListMarkerLayout {
  LECTARA_ITEM_CLASS(TLMMarkerItemInfo)
 public:
  static constexpr int32_t MarkerStyleNo = -11;

  explicit TLMMarkerItemInfo(TPersistent* LMData);
  TLMMarkerItemInfo(TPersistent* LMData, int32_t AListNo, int32_t ALevel, int32_t AStartFrom,
                    bool AReset);

  // ---- Fields ----
  // The size at the last screen formatting (pixels).
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FDescent = 0;
  int32_t FOverhang = 0;
  int32_t FCachedIndexInList = -1;
  // Index of the list style; negative: no list. Level 0 is the outermost; negative: none.
  int32_t ListNo = 0;
  int32_t Level = 0;
  // Set by the marker list.
  int32_t Counter = 1;
  bool Reset = false;
  int32_t StartFrom = 0;
  std::wstring DisplayString;
  bool NoHTMLImageSize = false;
  // The document the marker was made for or inserted into (not owned): its style sheet draws
  // the marker into a bitmap for printing.
  TPersistent* FLMData = nullptr;

  // ---- Levels ----
  // The marker's level of its list style (the last level for a deeper Level); nullptr without
  // a list, a level, a style sheet, or for a list number the style sheet does not have.
  TLMListLevel* GetLevelInfo(const TLMStyle* LMStyle) const override;
  // Whether the marker restarts a level that numbers its paragraphs: such a marker gets a
  // list override (RTF) or numbering instance (DocX) of its own.
  bool RestartsNumbering(const TLMStyle* LMStyle) const;
  // Level n of the marker's list style (the last one for a deeper n); nullptr as above.
  TLMListLevel* GetListLevelInfo(const TLMStyle* LMStyle, int32_t n) const;
  // This item's index in List (cached); -1 for nullptr or when absent.
  int32_t GetIndexInList(TLMMarkerList* List);
  // DisplayString from Counter, for the marker at Index of List.
  void CalcDisplayString(const TLMStyle* LMStyle, TLMMarkerList* List, int32_t Index);

  // ---- Measuring and drawing ----
  // sad nullptr: the screen. SpaceAtLeft is what the draw item keeps free before the marker.
  TLMMarkerMeasure MeasureMarker(TCanvas& Canvas, TPersistent* LMData,
                                 const TLMScreenAndDevice* sad, bool MinWidthMode,
                                 int32_t SpaceAtLeft);
  void DrawMarker(int32_t x, int32_t y, TCanvas& Canvas, TLMItemDrawStates State, TLMStyle& LMStyle,
                  TLMDrawLineInfo* dli, TLMColorMode ColorMode, bool UseCustomPPI,
                  bool ForMetafile);

  // ---- HTML list form ----
  // Closes the levels OldLevelNo .. NewLevelNo + 1 of the marker's list, then opens
  // OldLevelNo + 1 .. NewLevelNo; a line end when the levels differ.
  void HTMLOpenOrCloseTags(TStream& Stream, int32_t OldLevelNo, int32_t NewLevelNo,
                           const TLMStyle& LMStyle, TLMSaveOptions SaveOptions, bool UseCSS,
                           const TLMHTMLListCSSList* ListBullets);
  // The list tags between the previous marker (nullptr: none) and this one.
  void SaveHTMLSpecial(TStream& Stream, TLMMarkerItemInfo* Prev, const TLMStyle& LMStyle,
                       bool UseCSS, TLMSaveOptions SaveOptions,
                       const TLMHTMLListCSSList* ListBullets);

  // The style text of the list item the marker starts ("; "-separated declarations).
  std::wstring GetLICSS(TPersistent* LMData, int32_t ItemNo, const TLMUnicodeString& Path,
                        const TLMUnicodeString& ImgSavePrefix, int32_t& ImgSaveNo,
                        TColor CurrentFileColor, TLMSaveOptions SaveOptions, TLMList* Bullets);

  // ---- Overrides ----
  void Assign(const TCustomLMItemInfo* Source) override;
  using TLMSimpleRectItemInfo::Assign;
  void Inserting(TPersistent* LMData, TLMRawByteString& Text, bool Safe) override;
  int32_t GetMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas, TPersistent* LMData) override;
  void SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                  const TLMRawByteString& Text, const TLMUnicodeString& Path,
                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) override;
  TLMRawByteString AsText(int32_t LineWidth, TPersistent* LMData, const TLMRawByteString& Text,
                          const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                          TLMCodePage CodePage) override;
  // List (number or quoted name), level, start, reset; a missing field fails the record.
  bool ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool UTF8Strings,
                         bool& AssStyleNameUsed) override;
  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
               const TLMRawByteString& Name, TLMMultiDrawItemPart* Part, bool ForceSameAsPrev,
               const TLMScreenAndDevice* PSaD) override;
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  void FillRTFTables(TCustomLMRTFTables* RTFTables, TLMIntegerList* ListOverrideCountList,
                     TPersistent* LMData) override;
  void Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State, TLMDrawLineInfo* dli,
             TPersistent* LMData, bool ForMetafile) override;
  bool PrintToBitmap(TBitmap* Bkgnd, bool Preview, TLMScroller* Viewer, TLMDrawLineInfo* dli,
                     int32_t Part, TLMColorMode ColorMode) override;
  void Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t x2, bool Preview, bool Correction,
             const TLMScreenAndDevice* sad, TLMScroller* Viewer, TLMDrawLineInfo* dli, int32_t Part,
             TLMColorMode ColorMode, TPersistent* LMData, int32_t PageNo,
             bool ForMetafile) override;
  int32_t GetImageWidth(TLMStyle* LMStyle) override;
  int32_t GetImageHeight(TLMStyle* LMStyle) override;
  void OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing, TCanvas* Canvas,
                        TPersistent* LMData, const TLMScreenAndDevice* sad, int32_t& HShift,
                        int32_t& Desc, bool NoCaching, bool Reformatting,
                        bool UseFormatCanvas) override;
  int32_t GetLeftOverhang() override { return FOverhang; }
  int32_t GetHeight(TLMStyle*) override { return FHeight; }
  int32_t GetWidth(TLMStyle*) override { return FWidth; }
  void MovingToUndoList(int32_t ItemNo, TPersistent* LMData, TObject* AContainerUndoItem) override;
  void MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) override;
  void MarkStylesInUse(TLMDeleteUnusedStylesData& Data) override;
  void UpdateStyles(TLMDeleteUnusedStylesData& Data) override;
  bool SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) override;
  bool GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value) override;
  TLMRawByteString SaveLMFHeaderTail(TPersistent* LMData) override;
  int32_t GetLMFExtraPropertyCount() override;
  void SaveLMFExtraProperties(TStream& Stream) override;
};

// Level Level of list style ListNo (the last level for a deeper Level); nullptr for a negative
// or unknown list or level, or a list without levels.
TLMListLevel* GetListLevelClamped(const TLMStyle* LMStyle, int32_t ListNo, int32_t Level);
// n in the numbering of ListType: digits, letters or Roman numerals; empty for other types.
std::wstring MarkerNumberToText(int32_t n, TLMListType ListType);
// The bullet characters of the Symbol font spelled with plain characters.
std::wstring SymbolMarkerToText(std::wstring s);
// The RTF character codes of a marker font: font index (when RTFTables knows the font), bold,
// italic, underline, strike-out, size in half points, language (for a charset other than the
// default and text style 0's) and colour (unless the window-text colour).
void WriteRTFMarkerFontCodes(TStream& Stream, const TLMMarkerFont& Font,
                             TCustomLMRTFTables* RTFTables, const TLMStyle& LMStyle);

// The markers of one document tree in document order. The list owns no marker, except that
// the markers LoadFromStream makes belong to whoever owns the list (see FreeMarkers).
// Renumbering keeps the running counts of the list between calls: entries are inserted and
// removed through InsertAfter and DeleteEntry, and a marker whose list, level or counter is
// changed otherwise is renumbered from (RecalcCounters at its index) before any later one.
class TLMMarkerList : public TList {
 public:
  // Size of one saved marker record: ListNo, Level, Reset (1 byte), StartFrom, Counter.
  static constexpr int32_t RecordSize = 17;

  TLMMarkerList();
  ~TLMMarkerList() override;
  void Clear() override;

  TLMMarkerItemInfo* Item(int Index) const { return static_cast<TLMMarkerItemInfo*>(Get(Index)); }
  // The list of the document part before this one (not owned), searched for parents.
  TLMMarkerList* PrevMarkerList = nullptr;

  // At the front when AfterMe is nullptr, else right after it; answers the index.
  int32_t InsertAfter(TLMMarkerItemInfo* InsertMe, TLMMarkerItemInfo* AfterMe);
  void DeleteEntry(int32_t Index);
  // The nearest marker before Index of the same list as Marker (nullptr: the marker at Index)
  // with a lower level, continuing at the end of PrevMarkerList.
  bool FindParentMarker(int32_t Index, TLMMarkerItemInfo* Marker, TLMMarkerList*& ParentList,
                        int32_t& ParentIndex);
  // Renumbers from Index to the end: only the list of the marker at Index unless ForAllLists.
  void RecalcCounters(int32_t Index, const TLMStyle* LMStyle, bool ForAllLists);
  // The same for the markers of the lists Lists names (list style numbers): the others count
  // apart from them and keep their numbers.
  void RecalcCounters(int32_t Index, const TLMStyle* LMStyle, const std::vector<int32_t>& Lists);
  void RecalcDisplayStrings(const TLMStyle* LMStyle);

  // The first Count markers (cut to the list): [Count × 17 + 8] 0 Count, then the records.
  void SaveToStream(TStream& Stream, int32_t Count, bool IncludeSize);
  // The same without size as one line of hexadecimal text.
  void SaveTextToStream(TStream& Stream, int32_t Count);
  // Empties the list (freeing nothing) and appends a new marker per record. A count that is
  // negative or larger than the bytes left allow raises EReadError before anything is made;
  // a short record raises it with the markers made before it kept in the list.
  void LoadFromStream(TStream& Stream, TPersistent* LMData, bool IncludeSize);
  void LoadBinary(std::string_view s, TPersistent* LMData);
  // Hexadecimal text; text that does not decode raises EReadError.
  void LoadText(std::string_view s, TPersistent* LMData);
  // Frees every marker in the list and empties it: for lists that own loaded markers.
  void FreeMarkers();

 private:
  TLMMarkerNumberingLog& Numbering();
  // Renumbers from Index the markers of the lists for which Renumbers(ListNo) holds.
  template <class TRenumbers>
  void Renumber(int32_t Index, const TLMStyle* LMStyle, TRenumbers Renumbers);
  std::unique_ptr<TLMMarkerNumberingLog> FNumbering;
};

}  // namespace lectara
