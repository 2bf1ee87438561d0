// The RTF reader's property objects, tables and group-scoped state.
#include "rtfreader/LMRTF.Props.h"

#include <algorithm>
#include <cwctype>

#include "platform/SysUtils.h"

namespace lectara {

// The reader state and each style sheet entry call this factory in their constructors, so a
// replacement affects objects made after it is set. Existing ones keep their class.
TLMRTFCharPropertiesClass RTFCharPropertiesClass = [] {
  return std::make_unique<TLMRTFCharProperties>();
};

// Cuts at any character up to the space, so tabs and line breaks go while a non-breaking space
// stays. For blank text the first loop runs to the end and the result is empty.
std::wstring RTFTrim(std::wstring_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= L' ') ++b;
  while (e > b && s[e - 1] <= L' ') --e;
  return std::wstring(s.substr(b, e - b));
}

namespace {
[[noreturn]] void RaiseListIndex(int index) {
  throw EListError(L"List index out of bounds (" + std::to_wstring(index) + L")");
}
}  // namespace

// Each channel is a weighted mean in whole numbers, rounded down. With background 255, foreground
// 0 and shading 2500 it is (255 * 7500 + 0) / 10000 = 191. Shading outside the range is clamped,
// and the high byte of both colours is dropped.
TColor MixColors(TColor background, TColor foreground, int32_t shading) {
  const int64_t s = std::clamp(shading, 0, 10000);
  const auto b = static_cast<uint32_t>(background), f = static_cast<uint32_t>(foreground);
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int64_t cb = (b >> shift) & 0xFF, cf = (f >> shift) & 0xFF;
    const auto mixed = static_cast<uint32_t>((cb * (10000 - s) + cf * s) / 10000) & 0xFF;
    result |= mixed << shift;
  }
  return static_cast<TColor>(result);
}

namespace {
// Shading over a background that is no colour shades white.
TColor ShadedColor(TColor background, TColor foreground, int32_t shading) {
  if (background == rtfNoColor) background = 0xFFFFFF;
  // MixColors reads plain channel bytes, so a system colour such as rtfAutoColor has to be
  // resolved to RGB first.
  return MixColors(ColorToRGB(background), ColorToRGB(foreground), shading);
}
}  // namespace

// ---- Characters --------------------------------------------------------------------------

void TLMRTFCharProperties::Reset(uint32_t DefLanguage, int32_t DefFontIndex) {
  Hidden = false;
  BiDiMode = rtf_bidi_Unspecified;
  SizeDouble = 24;
  Color = rtfAutoColor;
  BackColor = rtfNoColor;
  UnderlineColor = rtfNoColor;
  FontIndex = DefFontIndex;
  Style = {};
  StyleEx = {};
  CharScaleX = 100;
  SScriptType = rtf_ss_Normal;
  VShiftPt = 0;
  CharSpacingTw = 0;
  Language = DefLanguage;
  FontName.clear();
  UnderlineType = rtf_lmut_Normal;
  Highlight = -1;
  SkipAnsiCount = 1;
  StyleSheetIndex = -1;
  DbchFontIndex = -1;
  ComplexFontIndex = -1;
  FontSlot = rtf_fslot_Loch;
}

// FontName is left as the target has it, although Reset clears it. An override in a derived class
// must call this one or copy these fields itself.
void TLMRTFCharProperties::Assign(const TLMRTFCharProperties& s) {
  Hidden = s.Hidden;
  BiDiMode = s.BiDiMode;
  SizeDouble = s.SizeDouble;
  Color = s.Color;
  BackColor = s.BackColor;
  UnderlineColor = s.UnderlineColor;
  FontIndex = s.FontIndex;
  Style = s.Style;
  StyleEx = s.StyleEx;
  CharScaleX = s.CharScaleX;
  SScriptType = s.SScriptType;
  VShiftPt = s.VShiftPt;
  CharSpacingTw = s.CharSpacingTw;
  Language = s.Language;
  UnderlineType = s.UnderlineType;
  Highlight = s.Highlight;
  SkipAnsiCount = s.SkipAnsiCount;
  StyleSheetIndex = s.StyleSheetIndex;
  DbchFontIndex = s.DbchFontIndex;
  ComplexFontIndex = s.ComplexFontIndex;
  FontSlot = s.FontSlot;
}

bool TLMRTFCharProperties::CanParseKeyword(const TLMAnsiString&) const { return false; }
void TLMRTFCharProperties::ParseKeyword(const TLMAnsiString&, int32_t, bool) {}

// ---- Borders ---------------------------------------------------------------------------------

TLMRTFBorderSide& TLMRTFParaBorder::GetSides(TLMRTFSide side) {
  // A side made here starts with no border type, so asking for it does not by itself make
  // HasSideWithType true.
  auto& s = FSides[side];
  if (!s) s = std::make_unique<TLMRTFBorderSide>();
  return *s;
}

void TLMRTFParaBorder::Reset() {
  // Clears existing sides in place, so references handed out by GetSides remain valid.
  for (auto& s : FSides)
    if (s) s->Reset();
}

void TLMRTFParaBorder::Assign(const TLMRTFParaBorder& Source) {
  if (&Source == this) return;
  // Sides are owned singly, hence the deep copy. A side the source lacks is dropped here too, and
  // references to the old sides dangle afterwards.
  for (size_t i = 0; i < FSides.size(); ++i)
    FSides[i] = Source.FSides[i] ? std::make_unique<TLMRTFBorderSide>(*Source.FSides[i]) : nullptr;
}

bool TLMRTFParaBorder::HasSideWithType() const {
  return std::any_of(FSides.begin(), FSides.end(),
                     [](const auto& s) { return s && s->BorderType != rtf_brdr_None; });
}

// ---- Markers -----------------------------------------------------------------------------------

void TLMRTFCustomMarkerProperties::Reset() {
  ListType = rtf_pn_Default;
  FontIndex = -1;
  IndentTw = SpaceTw = Start = 0;
  FontStyle = {};
  Color = rtfAutoColor;
  Alignment = rtf_al_Left;
  FFixedProperties = {};
  FontSize = 12;
}

void TLMRTFCustomMarkerProperties::Assign(const TLMRTFCustomMarkerProperties& s,
                                          bool FromDefaults) {
  ListType = s.ListType;
  Alignment = s.Alignment;
  IndentTw = s.IndentTw;
  SpaceTw = s.SpaceTw;
  Start = s.Start;
  FFixedProperties = s.FFixedProperties;
  if (!FromDefaults) {
    FontIndex = s.FontIndex;
    FontStyle = s.FontStyle;
    Color = s.Color;
    FontSize = s.FontSize;
    return;
  }
  TakeUnfixed(s.Color, s.FontIndex, s.FontSize, s.FontStyle, true);
}

void TLMRTFCustomMarkerProperties::TakeUnfixed(TColor color, int32_t fontIndex, int32_t fontSize,
                                               TFontStyles styles, bool withUnderline) {
  using enum TLMRTFMarkerProp;
  if (!FFixedProperties.Contains(rtfmp_Color)) Color = color;
  if (!FFixedProperties.Contains(rtfmp_FontIndex)) FontIndex = fontIndex;
  if (!FFixedProperties.Contains(rtfmp_Size)) FontSize = fontSize;
  static constexpr std::pair<TLMRTFMarkerProp, TFontStyle> kStyles[] = {
      {rtfmp_Bold, TFontStyle::fsBold},
      {rtfmp_Italic, TFontStyle::fsItalic},
      {rtfmp_Underline, TFontStyle::fsUnderline},
      {rtfmp_StrikeOut, TFontStyle::fsStrikeOut}};
  // Each style is decided by itself: a marker with its own bold still follows the text's italic.
  // Exclude matters as much as Include, since a style the text has switched off must leave the
  // marker as well.
  for (auto [prop, style] : kStyles) {
    // Without withUnderline the marker's underline stays as it was; it is not cleared.
    if (FFixedProperties.Contains(prop) || (style == TFontStyle::fsUnderline && !withUnderline)) continue;
    if (styles.Contains(style))
      FontStyle.Include(style);
    else
      FontStyle.Exclude(style);
  }
}

// SizeDouble counts half points and FontSize whole points, so 24 gives 12 and an odd 25 is also
// cut to 12.
void TLMRTFCustomMarkerProperties::UpdateFrom(const TLMRTFCharProperties& c) {
  // The text's underline is not the marker's.
  TakeUnfixed(c.Color, c.FontIndex, c.SizeDouble / 2, c.Style, false);
}

void TLMRTFMarkerProperties::Reset() {
  TLMRTFCustomMarkerProperties::Reset();
  Level = 0;
  Hanging = false;
  TextAfter.clear();
  TextBefore.clear();
}

void TLMRTFMarkerProperties::Assign(const TLMRTFMarkerProperties& s, bool FromDefaults) {
  TLMRTFCustomMarkerProperties::Assign(s, FromDefaults);
  TextAfter = s.TextAfter;
  TextBefore = s.TextBefore;
  Hanging = s.Hanging;
  // A marker filled from defaults keeps the level it already has.
  if (!FromDefaults) Level = s.Level;
}

// ---- Paragraphs ------------------------------------------------------------------------------

void TLMRTFParaProperties::Reset() {
  LeftIndentTw = RightIndentTw = FirstIndentTw = 0;
  MarkerTabTw = -1000;
  OutlineLevel = 0;
  SpaceBeforeTw = SpaceAfterTw = 0;
  Alignment = rtf_al_Left;
  AlignmentGiven = false;
  BiDiMode = rtf_bidi_Unspecified;
  // Free lets go of this state's hold without touching the object, so a saved group that shares it
  // keeps its borders. Going through Write would first copy what is about to be discarded.
  Border.Free();
  MarkerProps.Free();
  FCurBorderSide = rtf_side_Left;
  FBoxBorder = false;
  LineSpacing = 240;
  LineSpacingMulti = true;
  Color = rtfNoColor;
  NestingLevel = 1;
  InTable = false;
  Shading = 0;
  ForeColor = 0;
  ListOverrideIndex = -1;
  ListLevel = 0;
  StyleSheetIndex = -1;
  KeepLinesTogether = KeepWithNext = PageBreakBefore = false;
  NoTableEv = false;
  Tabs.Free();
  // Must fall back together with the tabs, or Finalize would skip the next paragraph's list and
  // leave its open tab in it.
  FTabsReady = false;
}

// May run repeatedly for one paragraph: the shading is zeroed once it is mixed into Color, and
// FTabsReady keeps a second pass from dropping a real tab.
void TLMRTFParaProperties::Finalize() {
  // With no shading Color is left alone, so a paragraph without a colour stays at rtfNoColor
  // instead of turning white.
  if (Shading != 0) {
    Color = ShadedColor(Color, ForeColor, Shading);
    Shading = 0;
  }
  if (Tabs && !FTabsReady) {
    // Write separates the list from any saved state that shares it, so that state keeps its open
    // tab.
    TLMRTFTabList& tabs = Tabs.Write();
    if (!tabs.empty()) tabs.pop_back();  // the open tab
    // Runs backwards so that an erase does not shift entries still to be visited. If there are
    // several list tabs, the first in the list wins: list tab 360, plain 720, list tab 1080 leaves
    // 720 and sets MarkerTabTw to 360.
    for (size_t i = tabs.size(); i-- > 0;)
      if (tabs[i].IsListTab) {
        MarkerTabTw = tabs[i].PositionTW;
        tabs.erase(tabs.begin() + static_cast<ptrdiff_t>(i));
      }
    FTabsReady = true;
  }
}

// ---- Sections ----------------------------------------------------------------------------------

void TLMRTFSectionProperties::Reset() {
  ColumnCount = 1;
  SectionBreakType = rtf_sbk_Page;
  PageNumberXTw = PageNumberYTw = 720;
  PageNumberFormat = rtf_pg_Decimal;
  HeaderYTw = FooterYTw = 720;
  FDefMarkerPropsList.Free();
  HasTitlePage = false;
}

void TLMRTFSectionProperties::Assign(const TLMRTFSectionProperties& s) {
  // The whole-object copy below overwrites both distances, so they are set aside first.
  const int32_t headerY = HeaderYTw, footerY = FooterYTw;
  *this = s;
  HeaderYTw = headerY;
  FooterYTw = footerY;
}

// Do not hold the returned reference across a group save: the save shares the list, and a write
// through the old reference would change the saved copy too.
TLMRTFMarkerProperties& TLMRTFSectionProperties::GetDefMarker(int32_t level) {
  // Checked before Write, so a bad level neither creates nor copies the list. The error carries
  // the zero-based index: level 12 reports 11.
  if (level < 1 || level > 11) RaiseListIndex(level - 1);
  return FDefMarkerPropsList.Write()[static_cast<size_t>(level - 1)];
}

// ---- Rows and cells -------------------------------------------------------------------------------

void TLMRTFCellProperties::ApplyCellShading() {
  // Zeroing the shading afterwards keeps a second call from mixing the foreground in again.
  if (Shading > 0) {
    Color = ShadedColor(Color, ForeColor, Shading);
    Shading = 0;
  }
}

void TLMRTFRowProperties::Reset() {
  GapHTw = LeftTw = HeightTw = 0;
  BestWidth = 0;
  InvertWidth = false;
  Heading = LastRow = KeepTogether = false;
  Alignment = rtf_al_Left;
  AlignmentDefined = false;
  Border.Reset();
  FCurBorderSide = rtf_side_Left;
  FPaddingTw = {};
  FSpacingTw = {};
  FUsePadding = {};
  FUseSpacing = {};
  CellProps.clear();
  // A row starts with one open entry to collect the first cell's keywords. AssumedLastCell marks
  // it as not yet a cell, and the two must be set together because FinalizeCells removes the last
  // entry on that flag.
  CellProps.emplace_back();
  NewCellProps = true;
  AssumedLastCell = true;
  LumetraSpecial = false;
}

void TLMRTFRowProperties::Assign(const TLMRTFRowProperties& s) {
  const bool heading = Heading;
  *this = s;
  Heading = heading;
}

void TLMRTFRowProperties::FinalizeCells() {
  // Three entries with the last one open become two cells. Clearing the flag next makes a repeated
  // call harmless to the real cells.
  if (AssumedLastCell && !CellProps.empty()) CellProps.pop_back();
  AssumedLastCell = false;
  // Cells are shaded while NewCellProps is set, so a row reported again with the same definitions
  // skips this work.
  if (NewCellProps) {
    for (auto& c : CellProps) c.ApplyCellShading();
    NewCellProps = false;
  }
}

// Adds an entry when the list is empty and otherwise returns the last one as it is. The reference
// is lost once CellProps grows.
TLMRTFCellProperties& TLMRTFRowProperties::LastCell() {
  if (CellProps.empty()) {
    CellProps.emplace_back();
    AssumedLastCell = true;
  }
  return CellProps.back();
}

// ---- Lists ------------------------------------------------------------------------------------

void TLMRTFListLevel97::Reset() {
  TLMRTFCustomMarkerProperties::Reset();
  OldStyle = Legal = NoRestart = NoNumber = false;
  Text.clear();
  Numbers.clear();
  TextW.clear();
  Follow = rtf_lf_Tab;
  LeftIndentTw = FirstIndentTw = 0;
  TabPosTw = -1000;
  FFontSizeDefined = FIndentsUpdated = false;
}

// Get relies on the lengths being left out here and sets them itself for a level it creates.
void TLMRTFListLevel97::Assign(const TLMRTFListLevel97& s) {
  TLMRTFCustomMarkerProperties::Assign(s, false);
  OldStyle = s.OldStyle;
  Legal = s.Legal;
  NoRestart = s.NoRestart;
  NoNumber = s.NoNumber;
  Text = s.Text;
  TextW = s.TextW;
  Numbers = s.Numbers;
  Follow = s.Follow;
  FIndentsUpdated = s.FIndentsUpdated;
}

TLMRTFListLevel97& TLMRTFList97::Get(int Index) {
  // The limit of index 8 applies to creating levels; one that was read from the file is returned
  // even beyond it. An empty list has no level to derive from and raises.
  if (Index < 0 || (Index >= Count() && (Index >= 9 || Levels.empty()))) RaiseListIndex(Index);
  // Fixed before the loop, so each new level derives from the last level that was really there and
  // not from one just made.
  const int lastIndex = Count() - 1;
  while (Count() <= Index) {
    const TLMRTFListLevel97& last = *Levels[static_cast<size_t>(lastIndex)];
    auto level = std::make_unique<TLMRTFListLevel97>();
    level->Assign(last);
    level->FirstIndentTw = last.FirstIndentTw;
    level->TabPosTw = last.TabPosTw;
    // Each step adds 720 twips per level. With one level indented 360, asking for index 2 creates
    // levels at 1080 and 1800. The sum is made in 64 bits and clamped because the indent may
    // already be near the limits.
    level->LeftIndentTw = static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{last.LeftIndentTw} + int64_t{Count() - lastIndex} * 720, INT32_MIN, INT32_MAX));
    // Assign has copied this flag from the source level, but the indents here are newly derived.
    level->FIndentsUpdated = false;
    Levels.push_back(std::move(level));
  }
  return *Levels[static_cast<size_t>(Index)];
}

// The levels lie in a vector, so adding another may invalidate this reference and the pointer from
// GetLastLevel.
TLMRTFListOverrideLevel97& TLMRTFListOverride97::AddNew() { return Levels.emplace_back(); }
TLMRTFListOverrideLevel97* TLMRTFListOverride97::GetLastLevel() {
  return Levels.empty() ? nullptr : &Levels.back();
}

// ---- Style sheet ---------------------------------------------------------------------------------

TLMRTFStyleSheetEntry::TLMRTFStyleSheetEntry() : CharProps(RTFCharPropertiesClass()) {}

// Entries are allocated one by one, so references to them survive later additions. The new entry
// has Number 0 until the caller sets it, and NumbersChanged must follow, as a lookup in between
// may have rebuilt the index.
TLMRTFStyleSheetEntry& TLMRTFStyleSheet::Add() {
  FIndex.Invalidate();
  return *FItems.emplace_back(std::make_unique<TLMRTFStyleSheetEntry>());
}

void TLMRTFStyleSheet::Clear() {
  FItems.clear();
  FParaCache = FCharCache = -1;
  FIndex.Invalidate();
}

int TLMRTFStyleSheet::GetEntry(int32_t Number) {
  // -1 stands for "no style" in the link fields, so negative numbers are answered without a
  // lookup.
  if (Number < 0) return -1;
  return FIndex.Find(Number, Count(), [this](int i) { return FItems[static_cast<size_t>(i)]->Number; });
}

// Remembers the last position found, which spares the map for runs of the same style. The entry's
// number is compared again on each use, so a stale position is not trusted, and a failed lookup
// leaves the cache alone.
int TLMRTFStyleSheet::Cached(int& cache, int32_t Number) {
  if (cache >= 0 && cache < Count() && FItems[static_cast<size_t>(cache)]->Number == Number)
    return cache;
  const int i = GetEntry(Number);
  if (i >= 0) cache = i;
  return i;
}

int TLMRTFStyleSheet::GetParaEntry(int32_t Number) { return Cached(FParaCache, Number); }
int TLMRTFStyleSheet::GetCharEntry(int32_t Number) { return Cached(FCharCache, Number); }

// Belongs after the whole table is read, since a style may name one that comes later. A number
// without an entry gives index -1.
void TLMRTFStyleSheet::CalculateLinks() {
  for (auto& e : FItems) {
    e->Name = RTFTrim(e->Name);
    e->LinkIndex = GetEntry(e->FLinkNumber);
    e->BasedOnIndex = GetEntry(e->FBasedOnNumber);
    e->NextIndex = GetEntry(e->FNextNumber);
  }
}

// ---- Fonts and colours ----------------------------------------------------------------------------

void TLMRTFFontList::Add(int32_t Number) {
  FItems.push_back(TLMRTFFont{Number, {}, rtf_ff_Default, 1, {}});
  FIndex.Invalidate();
}

int TLMRTFFontList::Find(int32_t Number) {
  return FIndex.Find(Number, Count(), [this](int i) { return FItems[static_cast<size_t>(i)].Number; });
}

// If font 5 is missing and Default 0 sits at position 2, the answer is 2. An empty list also gives
// 0, so check Count before indexing with the result.
int TLMRTFFontList::GetFontIndex(int32_t Number, int32_t Default) {
  int i = Find(Number);
  if (i < 0 && Number != Default) i = Find(Default);
  return i < 0 ? 0 : i;
}

void TLMRTFFontList::StripCharsetSuffixes() {
  static constexpr std::pair<uint8_t, const wchar_t*> kSuffixes[] = {
      {161, L" greek"}, {162, L" tur"}, {186, L" baltic"}, {204, L" cyr"}, {238, L" ce"}};
  for (auto& f : FItems)
    for (auto [charset, suffix] : kSuffixes) {
      // The suffix counts when the font's charset agrees, so a name that merely ends in the same
      // letters is kept.
      if (f.Charset != charset) continue;
      const std::wstring_view sv(suffix);
      // Something must remain in front of the suffix, or the name would end up empty.
      if (f.Name.size() <= sv.size()) continue;
      std::wstring tail = f.Name.substr(f.Name.size() - sv.size());
      // Lowers a copy of the tail for the comparison; the kept part retains its case. "Body CYR"
      // with charset 204 becomes "Body".
      for (auto& ch : tail) ch = static_cast<wchar_t>(std::towlower(ch));
      if (tail == sv) f.Name.resize(f.Name.size() - sv.size());
    }
}

void TLMRTFColorList::SetChannel(int32_t v, int shift) {
  if (FItems.empty()) return;
  auto c = static_cast<uint32_t>(FItems.back());
  // Add leaves a new entry automatic, and the first channel set turns it into a plain colour. Red
  // 255 then green 128 gives 0x0000FF and then 0x0080FF. Even red 0 makes it black, while an entry
  // given no channel stays automatic.
  if (c == static_cast<uint32_t>(rtfAutoColor)) c = 0;
  c |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << shift;
  FItems.back() = static_cast<TColor>(c);
}

// ---- The reader state -------------------------------------------------------------------------------

TLMRTFReaderState::TLMRTFReaderState() : FCharProps(RTFCharPropertiesClass()) { Reset(); }

void TLMRTFReaderState::Reset() {
  DefLanguage = 0;
  FCharProps->Reset(0, 0);
  ParaProps.Reset();
  SectProps.Reset();
  FRowProps.Free();
  FCurrentBorderType = rtf_bt_Para;
  FHFType = rtf_hf_MainText;
  FieldCode.clear();
  FFieldInserted = false;
  FInNote = false;
  FMacroText.clear();
  FInShape = FInShapeText = FInListText = false;
  FStoryDepth = 0;
  FBmkStartName.clear();
  FFieldPictureIncluded = false;
  DefFontNumber = 0;
  DefFontIndex = -1;
}

void TLMRTFReaderState::Assign(const TLMRTFReaderState& s) {
  if (&s == this) return;
  DefLanguage = s.DefLanguage;
  // Copies into the existing object through the virtual Assign, so fields of a host's derived
  // class can follow the group too.
  FCharProps->Assign(*s.FCharProps);
  // Borders, marker and tabs are shared here, not copied; the first Write on either side separates
  // them.
  ParaProps.Assign(s.ParaProps);
  SectProps.Assign(s.SectProps);
  if (!s.FRowProps) {
    FRowProps.Free();
  } else if (!FRowProps.SharesWith(s.FRowProps)) {
    // Heading lives in the row object, so it must be read before the handle is replaced.
    const bool heading = FRowProps ? FRowProps.Get()->Heading : false;
    FRowProps = s.FRowProps;
    // Write copies a shared row with its cells, so it is called just when the flags differ.
    if (FRowProps.Get()->Heading != heading) FRowProps.Write().Heading = heading;
  }
  rds = s.rds;
  ris = s.ris;
  FCurrentBorderType = s.FCurrentBorderType;
  FHFType = s.FHFType;
  FieldCode = s.FieldCode;
  FFieldInserted = s.FFieldInserted;
  FInNote = s.FInNote;
  FMacroText = s.FMacroText;
  FInShape = s.FInShape;
  FInShapeText = s.FInShapeText;
  FStoryDepth = s.FStoryDepth;
  FInListText = s.FInListText;
}

}  // namespace lectara
