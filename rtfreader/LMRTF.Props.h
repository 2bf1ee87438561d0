// What the RTF reader knows of characters, paragraphs, sections, rows, cells, list markers
// and the document, and the font, colour, style, list and override tables it fills.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/LMTypes.h"
#include "platform/Graphics.h"

namespace lectara {

// The automatic colour of RTF (the window-text system colour) and "no colour".
inline constexpr TColor rtfAutoColor = static_cast<TColor>(0xFF000008u);
inline constexpr TColor rtfNoColor = clNone;

enum TLMRTFBiDiMode : uint8_t { rtf_bidi_Unspecified, rtf_bidi_LTR, rtf_bidi_RTL };
enum class TLMRTFFontStyleEx : uint8_t { rtf_fs_AllCaps };
using TLMRTFFontStylesEx = TSet<TLMRTFFontStyleEx>;
enum TLMRTFSScriptType : uint8_t { rtf_ss_Normal, rtf_ss_Subscript, rtf_ss_Superscript };
enum TLMRTFUnderlineType : uint8_t {
  rtf_lmut_Normal, rtf_lmut_Thick, rtf_lmut_Double, rtf_lmut_Dotted, rtf_lmut_ThickDotted,
  rtf_lmut_Dashed, rtf_lmut_ThickDashed, rtf_lmut_LongDashed, rtf_lmut_ThickLongDashed,
  rtf_lmut_DashDotted, rtf_lmut_ThickDashDotted, rtf_lmut_DashDotDotted,
  rtf_lmut_ThickDashDotDotted
};
enum TLMRTFAlignment : uint8_t {
  rtf_al_Left, rtf_al_Right, rtf_al_Center, rtf_al_Justify, rtf_al_Distribute
};
enum TLMRTFSide : uint8_t { rtf_side_Left, rtf_side_Top, rtf_side_Right, rtf_side_Bottom };
enum TLMRTFBorderType : uint8_t {
  rtf_brdr_None, rtf_brdr_SingleThickness, rtf_brdr_DoubleThickness, rtf_brdr_Shadow,
  rtf_brdr_Double, rtf_brdr_Dot, rtf_brdr_Dash, rtf_brdr_Hairline, rtf_brdr_DashSmall,
  rtf_brdr_DotDash, rtf_brdr_DotDotDash, rtf_brdr_Triple, rtf_brdr_ThickThinSmall,
  rtf_brdr_ThinThickSmall, rtf_brdr_ThinThickThinSmall, rtf_brdr_ThickThinMed,
  rtf_brdr_ThinThickMed, rtf_brdr_ThinThickThinMed, rtf_brdr_ThickThinLarge,
  rtf_brdr_ThinThickLarge, rtf_brdr_ThinThickThinLarge, rtf_brdr_Wavy, rtf_brdr_DoubleWavy,
  rtf_brdr_Striped, rtf_brdr_Emboss, rtf_brdr_Engrave, rtf_brdr_Inset, rtf_brdr_Outset
};
enum TLMRTFTabAlign : uint8_t { rtf_tab_Left, rtf_tab_Right, rtf_tab_Center, rtf_tab_Decimal };
enum TLMRTFTabLeader : uint8_t {
  rtf_tl_None, rtf_tl_Dot, rtf_tl_MiddleDot, rtf_tl_Hyphen, rtf_tl_Underline, rtf_tl_EqualSign
};
enum TLMRTFSectionBreakType : uint8_t {
  rtf_sbk_None, rtf_sbk_Column, rtf_sbk_Even, rtf_sbk_Odd, rtf_sbk_Page
};
enum TLMRTFPageNumberFormat : uint8_t {
  rtf_pg_Decimal, rtf_pg_UpperRoman, rtf_pg_LowerRoman, rtf_pg_UpperLetter, rtf_pg_LowerLetter
};
enum TLMRTFZoomKind : uint8_t { rtf_zk_None, rtf_zk_FullPage, rtf_zk_BestFit };
enum TLMRTFCellMerge : uint8_t { rtf_cm_None, rtf_cm_First, rtf_cm_Merged };
enum TLMRTFVAlign : uint8_t { rtf_val_Top, rtf_val_Bottom, rtf_val_Center };
enum TLMRTFCellTextFlow : uint8_t { rtf_ctf_Normal, rtf_ctf_TopDown, rtf_ctf_BottomUp };
enum TLMRTFParaListType : uint8_t {
  rtf_pn_Default, rtf_pn_Decimal, rtf_pn_LowerLetter, rtf_pn_UpperLetter, rtf_pn_LowerRoman,
  rtf_pn_UpperRoman, rtf_pn_Bullet
};
enum class TLMRTFMarkerProp : uint8_t {
  rtfmp_FontIndex, rtfmp_Size, rtfmp_Color, rtfmp_Bold, rtfmp_Italic, rtfmp_Underline,
  rtfmp_StrikeOut
};
using TLMRTFMarkerProps = TSet<TLMRTFMarkerProp>;
enum TLMRTFLevelFollow97 : uint8_t { rtf_lf_Tab, rtf_lf_Space, rtf_lf_None };
enum TLMRTFStyleSheetType : uint8_t { rtf_sst_Char, rtf_sst_Par, rtf_sst_Sect, rtf_sst_Table };
enum TLMRTFFontFamily : uint8_t {
  rtf_ff_Default, rtf_ff_Roman, rtf_ff_Swiss, rtf_ff_Modern, rtf_ff_Script, rtf_ff_Decorative,
  rtf_ff_Symbol, rtf_ff_BiDi
};
enum TLMRTFCurrentBorderType : uint8_t {
  rtf_bt_Char, rtf_bt_Para, rtf_bt_Row, rtf_bt_Cell, rtf_bt_Other
};
enum TLMRTFHeaderFooterType : uint8_t {
  rtf_hf_MainText, rtf_hf_Header, rtf_hf_Footer, rtf_hf_HeaderL, rtf_hf_FooterL, rtf_hf_HeaderF,
  rtf_hf_FooterF
};

// Destinations: where the characters of the current group go.
enum TRTFrds : uint8_t {
  rdsNorm, rdsSkip, rdsFontTable, rdsStyleSheet, rdsColorTable, rdsStyleSheetEntry, rdsPict,
  rdsShpPict, rdsObject, rdsObjData, rdsBmkStart, rdsInfo, rdsAuthor, rdsTitle, rdsDocComm,
  rdsField, rdsFldInst, rdsPN, rdsPNTextAfter, rdsPNTextBefore, rdsPNSecLvl, rdsListTable,
  rdsList, rdsListLevel, rdsListName, rdsListLevelText, rdsListLevelNumbers, rdsLOTable, rdsLO,
  rdsLOLevel, rdsUpr, rdsFontAlt,
  // Inside a shape: its instructions (characters ignored), a property's name, and the value
  // of a picture property.
  rdsShpInst, rdsShpPropName, rdsShpPropValue
};
// Input states: bytes are characters, binary data, or a hexadecimal digit after "\'".
enum TRTFris : uint8_t { risNorm, risBin, risHex };

// Without the control characters and spaces at both ends.
std::wstring RTFTrim(std::wstring_view s);

// Blends background and foreground per channel; shading in 1/100 of a percent (0..10000).
TColor MixColors(TColor background, TColor foreground, int32_t shading);

// The first index of each number in a list whose numbers are set while it is read, rebuilt
// on demand after a change: a lookup costs the same however many entries hostile input made.
class TLMRTFNumberIndex {
 public:
  void Invalidate() { FValid = false; }
  // Number(i) answers the number of entry i of the Count entries; -1 when none has it.
  template <class GetNumber>
  int Find(int32_t number, int count, GetNumber Number) {
    if (!FValid) {
      FFirst.clear();
      for (int i = 0; i < count; ++i) FFirst.try_emplace(Number(i), i);
      FValid = true;
    }
    const auto it = FFirst.find(number);
    return it == FFirst.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<int32_t, int> FFirst;
  bool FValid = false;
};

// ---- Characters --------------------------------------------------------------------------

// The character classes "\loch", "\hich" and "\dbch" (and the right-to-left one of
// "\rtlch"), each with a font of its own.
enum TLMRTFFontSlot : uint8_t { rtf_fslot_Loch, rtf_fslot_Hich, rtf_fslot_Dbch, rtf_fslot_Complex };

class TLMRTFCharProperties {
 public:
  TLMRTFCharProperties() { Reset(0, 0); }
  virtual ~TLMRTFCharProperties() = default;
  TLMRTFCharProperties(const TLMRTFCharProperties&) = delete;
  TLMRTFCharProperties& operator=(const TLMRTFCharProperties&) = delete;

  virtual void Reset(uint32_t DefLanguage, int32_t DefFontIndex);
  // Every field but FontName.
  virtual void Assign(const TLMRTFCharProperties& Source);
  // A derived class may take control words that the keyword table does not know.
  virtual bool CanParseKeyword(const TLMAnsiString& Keyword) const;
  virtual void ParseKeyword(const TLMAnsiString& Keyword, int32_t param, bool fParam);

  bool Hidden = false;
  TLMRTFBiDiMode BiDiMode = rtf_bidi_Unspecified;
  int32_t SizeDouble = 24;  // half points
  TColor Color = rtfAutoColor;
  TColor BackColor = rtfNoColor;
  TColor UnderlineColor = rtfNoColor;
  int32_t FontIndex = 0;
  TFontStyles Style;
  TLMRTFFontStylesEx StyleEx;
  int32_t CharScaleX = 100;  // percent
  TLMRTFSScriptType SScriptType = rtf_ss_Normal;
  int32_t VShiftPt = 0;
  int32_t CharSpacingTw = 0;
  uint32_t Language = 0;
  std::wstring FontName;  // overrides FontIndex while a SYMBOL field is output
  TLMRTFUnderlineType UnderlineType = rtf_lmut_Normal;
  int32_t Highlight = -1;
  int32_t SkipAnsiCount = 1;  // "\uc"
  int32_t StyleSheetIndex = -1;
  // The fonts of East Asian characters and of complex (right-to-left and Indic) ones: "\af"
  // given while "\dbch", or "\rtlch", was the class in force; -1 where none was named.
  // FontSlot is that class: where the next "\af" goes.
  int32_t DbchFontIndex = -1;
  int32_t ComplexFontIndex = -1;
  TLMRTFFontSlot FontSlot = rtf_fslot_Loch;
};

// The class the reader creates its character properties of; a host may put a derived one.
using TLMRTFCharPropertiesClass = std::function<std::unique_ptr<TLMRTFCharProperties>()>;
extern TLMRTFCharPropertiesClass RTFCharPropertiesClass;

// ---- Borders, tabs, markers ------------------------------------------------------------------

struct TLMRTFBorderSide {
  TLMRTFBorderType BorderType = rtf_brdr_None;
  int32_t WidthTw = 0;
  TColor Color = rtfNoColor;
  int32_t SpaceTw = 0;
  void Reset() { *this = TLMRTFBorderSide(); }
  bool operator==(const TLMRTFBorderSide&) const = default;
};

// Four sides, each created on first use.
class TLMRTFParaBorder {
 public:
  TLMRTFParaBorder() = default;
  TLMRTFParaBorder(const TLMRTFParaBorder& s) { Assign(s); }
  TLMRTFParaBorder& operator=(const TLMRTFParaBorder& s) { Assign(s); return *this; }
  TLMRTFBorderSide& GetSides(TLMRTFSide side);
  const TLMRTFBorderSide* FindSide(TLMRTFSide side) const { return FSides[side].get(); }
  void Reset();
  void Assign(const TLMRTFParaBorder& Source);
  bool HasSideWithType() const;

 private:
  std::array<std::unique_ptr<TLMRTFBorderSide>, 4> FSides;
};

struct TLMRTFTab {
  int32_t PositionTW = 0;
  TLMRTFTabAlign Align = rtf_tab_Left;
  TLMRTFTabLeader Leader = rtf_tl_None;
  bool IsListTab = false;
  bool operator==(const TLMRTFTab&) const = default;
};
using TLMRTFTabList = std::vector<TLMRTFTab>;

class TLMRTFCustomMarkerProperties {
 public:
  virtual ~TLMRTFCustomMarkerProperties() = default;
  virtual void Reset();
  void Assign(const TLMRTFCustomMarkerProperties& Source, bool FromDefaults);
  // Takes colour, font, size and style of the text, unless given for the marker itself.
  void UpdateFrom(const TLMRTFCharProperties& CharProps);

  TLMRTFParaListType ListType = rtf_pn_Default;
  int32_t FontIndex = -1;
  int32_t IndentTw = 0, SpaceTw = 0, Start = 0;
  TFontStyles FontStyle;
  TColor Color = rtfAutoColor;
  TLMRTFAlignment Alignment = rtf_al_Left;
  TLMRTFMarkerProps FFixedProperties;
  int32_t FontSize = 12;  // points

 protected:
  // Colour, font, size and styles, each unless given for the marker itself.
  void TakeUnfixed(TColor color, int32_t fontIndex, int32_t fontSize, TFontStyles styles,
                   bool withUnderline);
  TLMRTFCustomMarkerProperties() = default;
  TLMRTFCustomMarkerProperties(const TLMRTFCustomMarkerProperties&) = default;
  TLMRTFCustomMarkerProperties& operator=(const TLMRTFCustomMarkerProperties&) = default;
};

// An old-style "\pn" marker. Level: 1..9, 10 = "\pnlvlbody", 11 = "\pnlvlblt".
class TLMRTFMarkerProperties : public TLMRTFCustomMarkerProperties {
 public:
  TLMRTFMarkerProperties() = default;
  TLMRTFMarkerProperties(const TLMRTFMarkerProperties&) = default;
  TLMRTFMarkerProperties& operator=(const TLMRTFMarkerProperties&) = default;
  void Reset() override;
  void Assign(const TLMRTFMarkerProperties& Source, bool FromDefaults);

  int32_t Level = 0;
  bool Hanging = false;
  TLMAnsiString TextAfter, TextBefore;
};

// Copy-on-write holder: a group save shares the object, the first write of either side
// copies it, so a save costs the same whatever the object holds.
template <class T>
class TLMRTFShared {
 public:
  const T* Get() const { return FObject.get(); }
  explicit operator bool() const { return FObject != nullptr; }
  T& Write() {
    if (!FObject)
      FObject = std::make_shared<T>();
    else if (FObject.use_count() > 1)
      FObject = std::make_shared<T>(*FObject);
    return *FObject;
  }
  void Free() { FObject.reset(); }
  bool SharesWith(const TLMRTFShared& other) const { return FObject == other.FObject; }

 private:
  std::shared_ptr<T> FObject;
};

// ---- Paragraphs ------------------------------------------------------------------------------

class TLMRTFParaProperties {
 public:
  TLMRTFParaProperties() { Reset(); }
  void Reset();
  void Assign(const TLMRTFParaProperties& Source) { *this = Source; }
  // Applies the shading and settles the tabs, before content is reported.
  void Finalize();

  bool HasBorder() const { return Border && Border.Get()->HasSideWithType(); }
  bool HasMarker() const { return static_cast<bool>(MarkerProps); }
  bool HasTabs() const { return Tabs && !Tabs.Get()->empty(); }

  int32_t LeftIndentTw = 0, RightIndentTw = 0, FirstIndentTw = 0;
  int32_t MarkerTabTw = -1000;  // -1000: none
  int32_t OutlineLevel = 0;     // "\outlinelevel" + 1; 0: none
  int32_t SpaceBeforeTw = 0, SpaceAfterTw = 0;
  TLMRTFAlignment Alignment = rtf_al_Left;
  bool AlignmentGiven = false;  // a "\q" word named Alignment: else it follows the direction
  TLMRTFBiDiMode BiDiMode = rtf_bidi_Unspecified;
  TLMRTFShared<TLMRTFParaBorder> Border;
  TLMRTFShared<TLMRTFMarkerProperties> MarkerProps;
  TLMRTFSide FCurBorderSide = rtf_side_Left;
  // "\box": the border words that follow describe all four sides alike.
  bool FBoxBorder = false;
  int32_t LineSpacing = 240;
  bool LineSpacingMulti = true;
  TColor Color = rtfNoColor;
  int32_t NestingLevel = 1;
  bool InTable = false;
  int32_t Shading = 0;  // 1/100 percent
  TColor ForeColor = 0;
  int32_t ListOverrideIndex = -1;
  int32_t ListLevel = 0;
  int32_t StyleSheetIndex = -1;
  bool KeepLinesTogether = false, KeepWithNext = false;
  bool PageBreakBefore = false;  // "\pagebb"
  bool NoTableEv = false;
  TLMRTFShared<TLMRTFTabList> Tabs;
  bool FTabsReady = false;
};

// ---- Sections and the document ---------------------------------------------------------------

using TLMRTFDefMarkerList = std::array<TLMRTFMarkerProperties, 11>;

class TLMRTFSectionProperties {
 public:
  TLMRTFSectionProperties() { Reset(); }
  void Reset();
  // All but HeaderYTw and FooterYTw, which outlive the group.
  void Assign(const TLMRTFSectionProperties& Source);
  // The default marker of "\pnseclvl" level 1..11 (created on demand); another level raises
  // the list-index error.
  TLMRTFMarkerProperties& GetDefMarker(int32_t level);
  const TLMRTFDefMarkerList* DefMarkers() const { return FDefMarkerPropsList.Get(); }

  int32_t ColumnCount = 1;
  TLMRTFSectionBreakType SectionBreakType = rtf_sbk_Page;
  int32_t PageNumberXTw = 720, PageNumberYTw = 720;
  TLMRTFPageNumberFormat PageNumberFormat = rtf_pg_Decimal;
  int32_t HeaderYTw = 720, FooterYTw = 720;
  TLMRTFShared<TLMRTFDefMarkerList> FDefMarkerPropsList;
  bool HasTitlePage = false;
};

struct TLMRTFDocProperties {
  void Reset() { *this = TLMRTFDocProperties(); }
  void Assign(const TLMRTFDocProperties& Source) { *this = Source; }
  int32_t PaperWidthTw = 12240, PaperHeightTw = 15840;
  int32_t LeftMarginTw = 1800, TopMarginTw = 1440, RightMarginTw = 1800, BottomMarginTw = 1440;
  int32_t PageNumberStart = 1;
  bool FacingPages = false, MirrorMargins = false, Landscape = false;
  int32_t ViewScale = 100;
  TLMRTFZoomKind ZoomKind = rtf_zk_None;
  bool FootnotePageRestart = false;
  std::wstring Author, Comments, Title;
};

// ---- Rows and cells -------------------------------------------------------------------------

struct TLMRTFCellProperties {
  void Reset() { *this = TLMRTFCellProperties(); }
  void ApplyCellShading();
  TLMRTFCellMerge HMerge = rtf_cm_None, VMerge = rtf_cm_None;
  bool InvertWidth = false;
  int32_t BestWidth = 0;  // >0 twips, <0 fiftieths of a percent, 0 none
  TColor Color = rtfNoColor;
  TLMRTFVAlign VAlign = rtf_val_Top;
  TLMRTFParaBorder Border;
  TLMRTFSide FCurBorderSide = rtf_side_Left;
  int32_t RightBoundaryTw = 0;
  TColor ForeColor = 0;
  TLMRTFCellTextFlow TextFlow = rtf_ctf_Normal;
  int32_t Shading = 0;
  int32_t BestHeightTw = 0;
};

class TLMRTFRowProperties {
 public:
  TLMRTFRowProperties() { Reset(); }
  void Reset();
  // Everything but Heading, which outlives the group.
  void Assign(const TLMRTFRowProperties& Source);
  // At "\row": drops the open cell entry and applies the cells' shading once.
  void FinalizeCells();
  // The open entry that collects the next cell's keywords.
  TLMRTFCellProperties& LastCell();
  int32_t GetPaddingTw(TLMRTFSide s) const { return FPaddingTw[s]; }
  int32_t GetSpacingTw(TLMRTFSide s) const { return FSpacingTw[s]; }
  bool GetUsePadding(TLMRTFSide s) const { return FUsePadding[s]; }
  bool GetUseSpacing(TLMRTFSide s) const { return FUseSpacing[s]; }

  int32_t GapHTw = 0, LeftTw = 0, HeightTw = 0;
  int32_t BestWidth = 0;
  bool InvertWidth = false;
  bool Heading = false, LastRow = false, KeepTogether = false;
  TLMRTFAlignment Alignment = rtf_al_Left;
  bool AlignmentDefined = false;
  TLMRTFParaBorder Border;
  TLMRTFSide FCurBorderSide = rtf_side_Left;
  std::array<int32_t, 4> FPaddingTw{}, FSpacingTw{};
  std::array<bool, 4> FUsePadding{}, FUseSpacing{};
  std::vector<TLMRTFCellProperties> CellProps;
  bool NewCellProps = true;
  bool AssumedLastCell = true;
  bool LumetraSpecial = false;
};

// ---- Lists ------------------------------------------------------------------------------------

class TLMRTFListLevel97 : public TLMRTFCustomMarkerProperties {
 public:
  TLMRTFListLevel97() { Reset(); }
  TLMRTFListLevel97(const TLMRTFListLevel97&) = default;
  TLMRTFListLevel97& operator=(const TLMRTFListLevel97&) = default;
  void Reset() override;
  // Not the three lengths nor FFontSizeDefined.
  void Assign(const TLMRTFListLevel97& Source);

  bool OldStyle = false, Legal = false, NoRestart = false;
  // Level type 255: the level shows no number, only the literal parts of its text.
  bool NoNumber = false;
  std::wstring Text;  // first character: the length of the rest
  TLMAnsiString Numbers;
  TLMUnicodeString TextW;
  TLMRTFLevelFollow97 Follow = rtf_lf_Tab;
  int32_t LeftIndentTw = 0, FirstIndentTw = 0, TabPosTw = -1000;
  bool FFontSizeDefined = false, FIndentsUpdated = false;
};

class TLMRTFList97 {
 public:
  // Level Index, created from the last level up to index 8 when missing; beyond, or for a
  // list without levels, raises the list-index error.
  TLMRTFListLevel97& Get(int Index);
  int Count() const { return static_cast<int>(Levels.size()); }
  std::vector<std::unique_ptr<TLMRTFListLevel97>> Levels;
  int32_t Id = 0;
  bool Simple = false;
  TLMAnsiString Name;
};
using TLMRTFListTable97 = std::vector<std::unique_ptr<TLMRTFList97>>;

struct TLMRTFListOverrideLevel97 {
  bool UseStart = false;
  int32_t Start = 1;
  bool Used = false;
};

class TLMRTFListOverride97 {
 public:
  TLMRTFListOverrideLevel97& AddNew();
  TLMRTFListOverrideLevel97* GetLastLevel();
  int32_t ListIndex = -1;
  int32_t Number = 0;
  int32_t OverrideCount = 0;
  std::vector<TLMRTFListOverrideLevel97> Levels;
};
using TLMRTFListOverrideTable97 = std::vector<std::unique_ptr<TLMRTFListOverride97>>;

// ---- Style sheet, fonts, colours --------------------------------------------------------------

class TLMRTFStyleSheetEntry {
 public:
  TLMRTFStyleSheetEntry();
  TLMRTFStyleSheetEntry(const TLMRTFStyleSheetEntry&) = delete;
  TLMRTFStyleSheetEntry& operator=(const TLMRTFStyleSheetEntry&) = delete;

  std::unique_ptr<TLMRTFCharProperties> CharProps;
  TLMRTFParaProperties ParaProps;
  bool Additive = false, Hidden = false, QuickAccess = false;
  int32_t Number = 0;
  TLMRTFStyleSheetType StyleType = rtf_sst_Char;
  int32_t FBasedOnNumber = -1, FNextNumber = -1, FLinkNumber = -1;
  int32_t BasedOnIndex = -1, NextIndex = -1, LinkIndex = -1;
  std::wstring Name;
};

class TLMRTFStyleSheet {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  TLMRTFStyleSheetEntry& operator[](int i) const { return *FItems.at(static_cast<size_t>(i)); }
  TLMRTFStyleSheetEntry& Add();
  void Clear();
  int GetEntry(int32_t Number);
  int GetParaEntry(int32_t Number);
  int GetCharEntry(int32_t Number);
  void CalculateLinks();
  // To be called after an entry's Number was changed.
  void NumbersChanged() { FIndex.Invalidate(); }

 private:
  int Cached(int& cache, int32_t Number);
  std::vector<std::unique_ptr<TLMRTFStyleSheetEntry>> FItems;
  int FParaCache = -1, FCharCache = -1;
  TLMRTFNumberIndex FIndex;
};

struct TLMRTFFont {
  int32_t Number = 0;
  std::wstring Name;
  TLMRTFFontFamily Family = rtf_ff_Default;
  uint8_t Charset = 1;  // DEFAULT_CHARSET
  std::wstring AltName;  // "\falt": the face to take where Name is not installed
};

class TLMRTFFontList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  TLMRTFFont& operator[](int i) { return FItems.at(static_cast<size_t>(i)); }
  const TLMRTFFont& operator[](int i) const { return FItems.at(static_cast<size_t>(i)); }
  TLMRTFFont& Last() { return FItems.back(); }
  void Add(int32_t Number);
  void Clear() {
    FItems.clear();
    FIndex.Invalidate();
  }
  // Never negative: a missing number maps to Default's font, else to 0.
  int GetFontIndex(int32_t Number, int32_t Default);
  void StripCharsetSuffixes();

 private:
  int Find(int32_t Number);
  std::vector<TLMRTFFont> FItems;
  TLMRTFNumberIndex FIndex;
};

class TLMRTFColorList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  void Add() { FItems.push_back(rtfAutoColor); }
  TColor Get(int i) const { return FItems.at(static_cast<size_t>(i)); }
  void Put(int i, TColor c) { FItems.at(static_cast<size_t>(i)) = c; }
  void Delete(int i) { FItems.erase(FItems.begin() + i); }
  void Clear() { FItems.clear(); }
  // Set a channel of the last entry; values are clamped to 0..255 so that no channel spills
  // into another or into the high byte, which marks system and palette colours.
  void SetRed(int32_t v) { SetChannel(v, 0); }
  void SetGreen(int32_t v) { SetChannel(v, 8); }
  void SetBlue(int32_t v) { SetChannel(v, 16); }

 private:
  void SetChannel(int32_t v, int shift);
  std::vector<TColor> FItems;
};

// ---- The reader state -----------------------------------------------------------------------

// One live state per reader and one saved copy per open group.
class TLMRTFReaderState {
 public:
  TLMRTFReaderState();
  TLMRTFReaderState(const TLMRTFReaderState&) = delete;
  TLMRTFReaderState& operator=(const TLMRTFReaderState&) = delete;

  void Reset();
  // The group-scoped fields; see the field comments for those that are not copied.
  void Assign(const TLMRTFReaderState& Source);

  TLMRTFCharProperties& CharProps() { return *FCharProps; }
  const TLMRTFCharProperties& CharProps() const { return *FCharProps; }
  TLMRTFParaProperties ParaProps;
  TLMRTFSectionProperties SectProps;
  // Created on first use.
  TLMRTFRowProperties& RowProps() { return FRowProps.Write(); }
  const TLMRTFRowProperties* FindRowProps() const { return FRowProps.Get(); }

  uint32_t DefLanguage = 0;
  TRTFrds rds = rdsNorm;
  TRTFris ris = risNorm;
  TLMRTFCurrentBorderType FCurrentBorderType = rtf_bt_Para;
  TLMRTFHeaderFooterType FHFType = rtf_hf_MainText;
  std::wstring FieldCode;
  bool FFieldInserted = false;
  bool FInNote = false;
  // The display text of a MACROBUTTON field, shown when the field has no result.
  std::wstring FMacroText;
  // Inside a "\shp" group; inside a shape's text read into a box of its own.
  bool FInShape = false;
  bool FInShapeText = false;
  // Stories of their own begun around this group (a note's text, a shape's text): what an
  // enclosing field says, its link above all, stays outside the innermost one.
  int32_t FStoryDepth = 0;
  // List text ("\listtext", "\pntext") read as the paragraph's own text: its "\pard" is the
  // marker's, not the paragraph's.
  bool FInListText = false;
  // Not restored at a group end:
  std::wstring FBmkStartName;
  bool FFieldPictureIncluded = false;
  int32_t DefFontNumber = 0;
  int32_t DefFontIndex = -1;  // -1: not yet known

 private:
  std::unique_ptr<TLMRTFCharProperties> FCharProps;
  TLMRTFShared<TLMRTFRowProperties> FRowProps;
};

}  // namespace lectara
