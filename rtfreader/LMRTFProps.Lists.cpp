// The RTF import builder's lists: the list styles found or made for RTF list tables and for
// the old paragraph numbering, the marker placed at each numbered paragraph, and its
// completion once the paragraph's formatting is known.
#include <algorithm>
#include <exception>
#include <list>
#include <unordered_map>

#include "document/LMMarkerItem.h"
#include "foundation/LMUni.h"
#include "platform/StrUtils.h"
#include "foundation/LMFuncs.Units.h"
#include "rtfreader/LMRTFProps.h"

namespace lectara {

namespace {

// It is compared for equality while a position is still in twips; after conversion to style units
// the marker value could no longer be recognised.
constexpr int32_t kNoTab = -1000;  // the reader's "no tab position"


// A kind without a case of its own, rtf_pn_Default included, numbers in decimal.
TLMListType ListTypeOf(TLMRTFParaListType t) {
  switch (t) {
    case rtf_pn_LowerLetter: return lmlstLowerAlpha;
    case rtf_pn_UpperLetter: return lmlstUpperAlpha;
    case rtf_pn_LowerRoman: return lmlstLowerRoman;
    case rtf_pn_UpperRoman: return lmlstUpperRoman;
    case rtf_pn_Bullet: return lmlstBullet;
    default: return lmlstDecimal;
  }
}

TLMMarkerAlignment MarkerAlignmentOf(TLMRTFAlignment a) {
  return a == rtf_al_Right ? lmmaRight : a == rtf_al_Center ? lmmaCenter : lmmaLeft;
}

// Marker text goes through the marker's formatting routine: a literal "%" must be doubled.
std::wstring EscapePercent(const std::wstring& s) {
  // "5%" comes out as "5%%". Only the document's own text goes through here; GetOldStyleList adds
  // its "%s" afterwards, so that placeholder stays single.
  std::wstring out;
  out.reserve(s.size());
  for (wchar_t c : s) {
    if (c == L'%') out += L'%';
    out += c;
  }
  return out;
}

// An RTF list level as a list style level shows it: type and the two forms of format string
// (placeholders "%s"/"%1:s" and "%0:s"/"%1:s"), and the text of a Unicode bullet.
struct TConvertedLevel {
  TLMListType Type = lmlstDecimal;
  // Format1 is the form written to a style; Format2 is only compared, so that a style using "%0:s"
  // is recognised too. FormatW stays empty unless Type ends as lmlstUnicodeBullet.
  std::wstring Format1, Format2, FormatW;
};

// FontName matters only for symbol font bullets. As an example, a Text of length character, 0,
// ".", 1 gives Format1 "%s.%1:s" and Format2 "%0:s.%1:s".
TConvertedLevel ConvertLevel(const TLMRTFListLevel97& L, const std::wstring& FontName) {
  TConvertedLevel c;
  c.Type = ListTypeOf(L.ListType);
  if (L.NoNumber) {
    // A level without a number shows its text's literal parts as they are, as a bullet does.
    c.Type = lmlstBullet;
    // Characters up to 9 are placeholders for level numbers and are dropped, so a placeholder
    // followed by ")" leaves just ")". Index 0 is skipped because it holds the length.
    for (size_t i = 1; i < L.Text.size(); ++i)
      if (L.Text[i] > 9) c.Format1 += L.Text[i];
    c.Format2 = c.Format1;
    return c;
  }
  // The first character holds the length; what follows is taken as far as it exists.
  for (size_t i = 1; i < L.Text.size(); ++i) {
    const wchar_t ch = L.Text[i];
    // A value of 0 to 9 is the index of the level whose number goes here, not a printable
    // character.
    if (ch <= 9) {
      const std::wstring n = std::to_wstring(static_cast<int>(ch));
      c.Format1 += ch == 0 ? std::wstring(L"%s") : L"%" + n + L":s";
      c.Format2 += L"%" + n + L":s";
    } else if (ch == L'%') {
      c.Format1 += L"%%";
      c.Format2 += L"%%";
    } else {
      c.Format1 += ch;
      c.Format2 += ch;
    }
  }
  // The reader keeps Unicode characters in Text itself: one beyond 8 bits makes a Unicode bullet.
  const bool wide = L.TextW.size() > 1 ||
                    std::any_of(L.Text.begin() + (L.Text.empty() ? 0 : 1), L.Text.end(),
                                [](wchar_t ch) { return ch > 0xFF; });
  // Only bullets change type here; a numbered level with wide characters keeps them in its
  // ordinary format strings.
  if (c.Type == lmlstBullet && wide) {
    const std::wstring& text = L.TextW.size() > 1 ? L.TextW : L.Text;
    c.Type = lmlstUnicodeBullet;
    // Skipping one character is within bounds: wide is true only if TextW has more than one
    // character or Text has a wide one after its first.
    c.FormatW.assign(text.begin() + 1, text.end());
    if (c.FormatW.size() == 1) {
      // Symbol fonts keep their glyphs in the private-use area: shown as the plain character.
      const wchar_t ch = c.FormatW[0];
      // In Symbol, 0xF0B7 becomes 0xB7 and the level turns back into an ordinary bullet. This is
      // done only for a single character; longer texts stay Unicode bullets.
      if ((SameText(FontName, L"Symbol") && ch >= 0xF0A1 && ch <= 0xF0FE) ||
          (SameText(FontName, L"Wingdings") && ch >= 0xF021 && ch <= 0xF0FF)) {
        c.Type = lmlstBullet;
        c.Format1 = c.Format2 = std::wstring(1, static_cast<wchar_t>(ch - 0xF000));
        c.FormatW.clear();
      }
    }
  }
  return c;
}

// The range test depends on the order of TLMListType: a type inserted between lmlstDecimal and
// lmlstUpperRoman would have its format string compared as well.
bool IsNumberedOrBullet(TLMListType t) {
  return t == lmlstBullet || (t >= lmlstDecimal && t <= lmlstUpperRoman);
}

bool IsParaStart(const TCustomLMItemInfo* item) { return !item->GetSameAsPrev() && !item->GetBR(); }

}  // namespace

// A negative index means font 0; an index past the table or a font without a name gives the name
// and charset of a default marker font. Charset may be null. Filling and matching both resolve
// fonts here, so a style made with the fallback name can be matched again.
std::wstring TLMRTFBuilder::MarkerFontName(int32_t FontIndex, TFontCharset* Charset) const {
  const TLMRTFFontList& fonts = Reader->FontTable();
  if (FontIndex < 0) FontIndex = 0;
  if (FontIndex >= fonts.Count() || fonts[FontIndex].Name.empty()) {
    const TLMMarkerFont def;
    if (Charset) *Charset = def.GetCharset();
    return def.GetName();
  }
  if (Charset) *Charset = fonts[FontIndex].Charset;
  return fonts[FontIndex].Name;
}

// ---- List tables ----------------------------------------------------------------------------

void TLMRTFBuilder::FillListLevel(TLMListLevel& S, const TLMRTFListLevel97& R) {
  TFontCharset charset = 1;
  const std::wstring font = MarkerFontName(R.FontIndex, &charset);
  const TConvertedLevel c = ConvertLevel(R, font);
  const TLMStyle* st = Style();
  S.SetListType(c.Type);
  S.SetFormatString(c.Format1);
  S.SetFormatStringW(c.FormatW);
  S.SetMarkerAlignment(MarkerAlignmentOf(R.Alignment));
  TLMMarkerFont* f = S.GetFont();
  f->SetName(font);
  f->SetCharset(charset);
  f->SetStyle(R.FontStyle);
  f->SetColor(R.Color);
  // ListLevelMatches and GetOldStyleList clamp to the same bounds. With different bounds, a style
  // made from size 0, stored as 1, would not be found again.
  f->SetSize(std::clamp(R.FontSize, 1, 1638));
  // RTF gives the marker relative to the left indent and the tab as a position, while the style
  // wants the reverse. With left 720, first -360 and tab 720, counted in twips, the marker indent
  // is 360 and the first indent 0. Sums are made in 64 bits and then saturated.
  const int32_t left = st->TwipsToUnits(BoundedTwips(R.LeftIndentTw));
  S.SetLeftIndent(left);
  S.SetMarkerIndent(SaturateToInt32(int64_t{st->TwipsToUnits(BoundedTwips(R.FirstIndentTw))} + left));
  S.SetFirstIndent(R.TabPosTw == kNoTab ? 0 : SaturateToInt32(int64_t{st->TwipsToUnits(BoundedTwips(R.TabPosTw))} - left));
  S.SetStartFrom(R.Start);
  // Starts from the options the new level already has, so options other than these two keep their
  // defaults.
  TLMListLevelOptions options = S.GetOptions();
  if (R.NoRestart) options.Exclude(lmloLevelReset);
  if (R.Legal) options.Include(lmloLegalStyleNumbering);
  S.SetOptions(options);
}

// Recomputes what FillListLevel would store and compares it. The two must change together: a value
// stored one way and compared another makes a load add a new style although a fitting one exists.
// The charset is not compared, and font names match regardless of case.
bool TLMRTFBuilder::ListLevelMatches(const TLMListLevel& S, const TLMRTFListLevel97& R) {
  const std::wstring font = MarkerFontName(R.FontIndex, nullptr);
  const TConvertedLevel c = ConvertLevel(R, font);
  const TLMStyle* st = Style();
  const int32_t left = st->TwipsToUnits(BoundedTwips(R.LeftIndentTw));
  const int32_t marker = SaturateToInt32(int64_t{st->TwipsToUnits(BoundedTwips(R.FirstIndentTw))} + left);
  const int32_t first =
      R.TabPosTw == kNoTab ? 0 : SaturateToInt32(int64_t{st->TwipsToUnits(BoundedTwips(R.TabPosTw))} - left);
  if (S.GetListType() != c.Type || S.GetStartFrom() != R.Start ||
      S.GetMarkerAlignment() != MarkerAlignmentOf(R.Alignment) || S.GetLeftIndent() != left ||
      S.GetMarkerIndent() != marker || S.GetFirstIndent() != first)
    return false;
  const TLMListLevelOptions options = S.GetOptions();
  // The first option has the opposite sense of NoRestart, so equal values mean a mismatch.
  if (options.Contains(lmloLevelReset) == R.NoRestart || options.Contains(lmloLegalStyleNumbering) != R.Legal)
    return false;
  const TLMMarkerFont& f = *S.GetFont();
  if (f.GetStyle() != R.FontStyle || f.GetColor() != R.Color || f.GetSize() != std::clamp(R.FontSize, 1, 1638) ||
      !SameText(f.GetName(), font))
    return false;
  // Either form is accepted, since "%s" and "%0:s" both stand for the number of level 0.
  if (IsNumberedOrBullet(c.Type) && S.GetFormatString() != c.Format1 && S.GetFormatString() != c.Format2)
    return false;
  if (c.Type == lmlstUnicodeBullet && S.GetFormatStringW() != c.FormatW) return false;
  return true;
}

// Existing levels are left alone and missing ones are appended in order: a style with 3 levels
// asked for level 5 gets levels 3, 4 and 5.
void TLMRTFBuilder::AddMissingListLevels(TLMListInfo& List, TLMRTFList97& RTFList, int32_t Level) {
  // Without a level there is nothing from which further ones could be made.
  if (RTFList.Count() == 0) return;
  TLMListLevelCollection& levels = List.GetLevels();
  // The reader makes levels up to 8 from the last one; the level index is kept within that.
  for (int32_t i = levels.Count(); i <= std::min(Level, 8); ++i)
    FillListLevel(*levels.Add(), RTFList.Get(i));
}

// Gives, for each index in the reader's list table, the index of a list style, or -1. Each value
// of HFType has its own map, built at the first call and returned unchanged later, so styles must
// not be removed or reordered during a load.
std::vector<int32_t>& TLMRTFBuilder::ListTableMap() {
  std::unique_ptr<std::vector<int32_t>>& slot = ListTableMaps97[HFType];
  if (slot) return *slot;
  slot = std::make_unique<std::vector<int32_t>>();
  TLMListInfos& styles = Style()->GetListStyles();
  // DoUpdateMarker compares style indexes with this count: levels of styles below it keep their
  // indents and fonts.
  ListStylesCountBefore = styles.Count();
  // Styles not yet taken by this map, by the key of their first level, in style order: each
  // RTF list looks only at the few that can match, however many lists the file holds.
  std::unordered_map<uint64_t, std::list<int>> unused;
  // The key only narrows the search; ListLevelMatches decides. GetOldStyleList puts the first
  // indent, not the start number, in the third place, so keys of the two searches must not be
  // mixed.
  auto keyOf = [](TLMListType type, int32_t left, int32_t start) { return ListLevelKey(type, left, start); };
  for (int i = 0; i < styles.Count(); ++i) {
    const TLMListLevelCollection& lv = styles.Items(i)->GetLevels();
    if (lv.Count() == 0) continue;
    const TLMListLevel& l0 = *lv.Items(0);
    unused[keyOf(l0.GetListType(), l0.GetLeftIndent(), l0.GetStartFrom())].push_back(i);
  }
  for (const std::unique_ptr<TLMRTFList97>& list : Reader->ListTable()) {
    if (list->Count() == 0) {  // a list without levels numbers nothing
      // The placeholder keeps later entries lined up with the reader's list table;
      // InsertParagraphMarker makes no marker for it.
      slot->push_back(-1);
      continue;
    }
    const TLMRTFListLevel97& r0 = *list->Levels[0];
    const TConvertedLevel c0 = ConvertLevel(r0, MarkerFontName(r0.FontIndex, nullptr));
    // Type and indent are converted just as FillListLevel does it; raw RTF values would give a key
    // that no style has.
    const uint64_t key = keyOf(c0.Type, Style()->TwipsToUnits(BoundedTwips(r0.LeftIndentTw)), r0.Start);
    int chosen = -1;
    if (auto it = unused.find(key); it != unused.end()) {
      for (auto j = it->second.begin(); j != it->second.end(); ++j) {
        const TLMListLevelCollection& lv = styles.Items(*j)->GetLevels();
        // A style may have more levels than the RTF list, but not fewer; the extra ones are not
        // compared.
        bool match = lv.Count() >= list->Count();
        for (int k = 0; match && k < list->Count(); ++k) match = ListLevelMatches(*lv.Items(k), *list->Levels[k]);
        if (match) {
          chosen = *j;
          // A style is given out once per map, so two identical lists in the table get two styles.
          // The erased iterator is invalid, hence the break right after it.
          it->second.erase(j);
          break;
        }
      }
    }
    if (chosen < 0) {
      TLMListInfo* made = styles.Add();
      made->SetStandard(false);
      for (const std::unique_ptr<TLMRTFListLevel97>& level : list->Levels) FillListLevel(*made->GetLevels().Add(), *level);
      CurrentLMData->AfterAddStyle(made);
      // Counts on the new style being last in the collection. It is not entered in unused, so a
      // later equal list makes its own.
      chosen = styles.Count() - 1;
    }
    slot->push_back(chosen);
  }
  return *slot;
}

// ---- Old paragraph numbering ----------------------------------------------------------------

int32_t TLMRTFBuilder::GetOldStyleList(const TLMRTFMarkerProperties& M, const TLMRTFParaProperties& pp) {
  const TLMRTFFontList& fonts = Reader->FontTable();
  if (ParaStyleMode != lmrsAddIfNeeded || M.Level <= 0 || M.FontIndex < 0 || M.FontIndex >= fonts.Count())
    return -1;
  // Levels run from 1 to 11 and use slots 0 to 10 of LevelToListNo.
  const int32_t level = std::min(M.Level, 11);
  if (LevelToListNo.empty()) LevelToListNo.assign(11, -1);
  TLMListInfos& styles = Style()->GetListStyles();
  const int32_t chosen = LevelToListNo[static_cast<size_t>(level - 1)];
  // Below level 11 the first choice holds, even if later paragraphs have other indents, until
  // InsertParagraphMarker clears the slots. Level 11 is searched anew each time.
  if (level < 11 && chosen >= 0 && chosen < styles.Count()) return chosen;

  const TLMRTFFont& font = fonts[M.FontIndex];
  uint32_t codePage = CharsetToCodePage(font.Charset);
  // A charset without a code page of its own falls back to the reader's current one.
  if (codePage == 0) codePage = Reader->GetCurrentCodePage();
  const std::wstring before = EscapePercent(Reader->AnsiToUnicode(M.TextBefore, codePage));
  const std::wstring after = EscapePercent(Reader->AnsiToUnicode(M.TextAfter, codePage));
  TLMListType type;
  std::wstring f1, f2;
  // Bullets show only the text before; the text after is dropped and there is no placeholder.
  if (level == 11 || (level == 10 && M.ListType == rtf_pn_Default)) {
    type = lmlstBullet;
    f1 = f2 = before;
  } else {
    type = ListTypeOf(M.ListType);
    f1 = before + L"%s" + after;
    f2 = before + L"%0:s" + after;
  }
  const TLMMarkerAlignment alignment = level == 11 ? lmmaLeft : MarkerAlignmentOf(M.Alignment);
  const TLMStyle* st = Style();
  auto TTU = [st](int32_t tw) { return int64_t{st->TwipsToUnits(BoundedTwips(tw))}; };
  const int64_t left = TTU(pp.LeftIndentTw), first = TTU(pp.FirstIndentTw);
  const int64_t indent = TTU(M.IndentTw), space = TTU(M.SpaceTw);
  // Distance from the left indent to the start of the text. Hanging with first -360, indent 360
  // and space 0 gives max(0, 0) = 0; not hanging with first 0, indent 360 and space 100 gives 360.
  const int32_t expected =
      SaturateToInt32(M.Hanging ? std::max(space, first + indent) : std::max<int64_t>(0, first + std::max(indent, space)));
  // A left marker starts at the first line's indent, a right one ends where the text begins, and a
  // centred one sits midway. With left 720, first -360 and expected 0 these are 360, 720 and 540.
  int32_t markerIndent = SaturateToInt32(left + first);
  if (alignment == lmmaRight) markerIndent = SaturateToInt32(int64_t{expected} + left);
  if (alignment == lmmaCenter) markerIndent = SaturateToInt32((left + first + expected + left) / 2);
  const int32_t size = std::clamp(M.FontSize, 1, 1638);

  // Only the first level is looked at. The start number is not compared, as the marker itself
  // carries it.
  auto fits = [&](const TLMListInfo& li) {
    if (li.GetLevels().Count() == 0) return false;
    const TLMListLevel& l = *li.GetLevels().Items(0);
    const TLMMarkerFont& f = *l.GetFont();
    return l.GetListType() == type && l.GetMarkerAlignment() == alignment && l.GetLeftIndent() == left &&
           l.GetFirstIndent() == expected && l.GetMarkerIndent() == markerIndent && f.GetSize() == size &&
           f.GetStyle() == M.FontStyle && f.GetColor() == M.Color && SameText(f.GetName(), font.Name) &&
           (l.GetFormatString() == f1 || l.GetFormatString() == f2);
  };
  UpdateOldListIndex();
  // Indexes from the key search are checked against the current style count before use, then
  // compared in full by fits.
  int found = FOldListIndex.First(ListLevelKey(type, static_cast<int32_t>(left), expected),
                                  [&](int i) { return i < styles.Count() && fits(*styles.Items(i)); });
  if (found < 0) {
    TLMListInfo* made = styles.Add();
    made->SetStandard(false);
    TLMListLevel& l = *made->GetLevels().Add();
    l.SetListType(type);
    l.SetLeftIndent(static_cast<int32_t>(left));
    l.SetFirstIndent(expected);
    l.SetMarkerIndent(markerIndent);
    l.SetMarkerAlignment(alignment);
    TLMMarkerFont& f = *l.GetFont();
    f.SetSize(size);
    f.SetStyle(M.FontStyle);
    f.SetColor(M.Color);
    f.SetName(font.Name);
    l.SetFormatString(f1);
    CurrentLMData->AfterAddStyle(made);
    found = styles.Count() - 1;
  }
  // A filled slot also tells InsertParagraphMarker that the numbering is under way, so the next
  // marker of this level is made without a reset.
  LevelToListNo[static_cast<size_t>(level - 1)] = found;
  return found;
}

// ---- Markers --------------------------------------------------------------------------------

bool TLMRTFBuilder::InsertParagraphMarker(int32_t ParaNo) {
  if (ParaStyleMode != lmrsAddIfNeeded) return false;
  const TLMRTFParaProperties& pp = Reader->RTFState().ParaProps;
  const TLMRTFMarkerProperties* M = pp.MarkerProps.Get();
  // Old numbering starts again after any paragraph without a marker.
  if (!M) LevelToListNo.clear();
  std::unique_ptr<TLMMarkerItemInfo> marker;
  TLMRTFListOverrideTable97& overrides = Reader->ListOverrideTable();
  // A list override wins over old numbering when a paragraph has both.
  if (pp.ListOverrideIndex >= 0) {
    if (static_cast<size_t>(pp.ListOverrideIndex) >= overrides.size()) return false;
    TLMRTFListOverride97& o = *overrides[static_cast<size_t>(pp.ListOverrideIndex)];
    const std::vector<int32_t>& map = ListTableMap();
    // An override of an unknown list, or of a list without levels, numbers nothing.
    if (o.ListIndex < 0 || static_cast<size_t>(o.ListIndex) >= map.size() || map[static_cast<size_t>(o.ListIndex)] < 0)
      return false;
    const int32_t listNo = map[static_cast<size_t>(o.ListIndex)];
    const int32_t level = std::clamp(pp.ListLevel, 0, 8);
    int32_t startFrom = 1;
    bool reset = false;
    // An override's start applies once. With Start 5 and UseStart set, the first paragraph at this
    // level gets 5 and a reset; the following ones get 1 and no reset.
    if (static_cast<size_t>(level) < o.Levels.size() && !o.Levels[static_cast<size_t>(level)].Used) {
      TLMRTFListOverrideLevel97& ol = o.Levels[static_cast<size_t>(level)];
      startFrom = ol.Start;
      reset = ol.UseStart;
      ol.Used = true;
    }
    marker = std::make_unique<TLMMarkerItemInfo>(CurrentLMData, listNo, level, startFrom, reset);
    // Stays 0 if the style lacks this level so far; DoUpdateMarker may add it later.
    LastMarkerFirstIndent = 0;
    const TLMListInfos& styles = Style()->GetListStyles();
    if (listNo < styles.Count() && level < styles.Items(listNo)->GetLevels().Count())
      LastMarkerFirstIndent = styles.Items(listNo)->GetLevels().Items(level)->GetFirstIndent();
    IsLastMarkerWord97 = true;
  } else if (M && M->Level > 0) {
    if (LevelToListNo.empty()) LevelToListNo.assign(11, -1);
    const int32_t level = std::min(M->Level, 11);
    // The list stays -1 because the fitting style depends on indents not yet final; DoUpdateMarker
    // fills it in. An empty slot means the numbering starts here and asks for a reset.
    marker = std::make_unique<TLMMarkerItemInfo>(CurrentLMData, -1, -1, M->Start,
                                                 LevelToListNo[static_cast<size_t>(level - 1)] < 0);
    IsLastMarkerWord97 = false;
  } else {
    return false;
  }
  marker->ParaNo = ParaNo;
  marker->BeforeLoading(lmlfRTF);
  // A bookmark belongs to the paragraph's text, not to its marker.
  std::wstring bookmark;
  // The name is emptied while the marker goes in and put back afterwards, so the next item read
  // can take it.
  std::swap(bookmark, FBookmarkName);
  InsertReadItem({}, std::move(marker), rtf_ts_NewPara);
  FBookmarkName = std::move(bookmark);
  LastMarkerLMData = CurrentLMData;
  LastMarkerPartLeft = false;
  return true;
}

// Completes the last marker once. Every path past the first check ends with LastMarkerIndex at -1,
// so a second call for the same paragraph does nothing.
void TLMRTFBuilder::DoUpdateMarker() {
  if (ParaStyleMode != lmrsAddIfNeeded || LastMarkerIndex < 0) return;
  TCustomLMData* d = LastMarkerLMData ? LastMarkerLMData : CurrentLMData;
  const int32_t at = LastMarkerIndex;
  auto* marker = !LastMarkerPartLeft && d == CurrentLMData && at < d->GetItemCount()
                     ? dynamic_cast<TLMMarkerItemInfo*>(d->GetItem(at))
                     : nullptr;
  // The marker's part was left before its paragraph ended: it keeps what it was made with.
  if (!marker) {
    LastMarkerIndex = -1;
    return;
  }
  TLMRTFParaProperties& pp = Reader->RTFState().ParaProps;
  TLMListInfos& styles = Style()->GetListStyles();
  const TLMRTFListOverrideTable97& overrides = Reader->ListOverrideTable();
  if (IsLastMarkerWord97) {
    const TLMRTFListOverride97* o =
        pp.ListOverrideIndex >= 0 && static_cast<size_t>(pp.ListOverrideIndex) < overrides.size()
            ? overrides[static_cast<size_t>(pp.ListOverrideIndex)].get()
            : nullptr;
    TLMRTFList97* rl = o && o->ListIndex >= 0 && static_cast<size_t>(o->ListIndex) < Reader->ListTable().size()
                           ? Reader->ListTable()[static_cast<size_t>(o->ListIndex)].get()
                           : nullptr;
    if (rl && rl->Count() > 0 && marker->ListNo >= 0 && marker->ListNo < styles.Count()) {
      // Must come before the level and indents are read from pp.
      pp.Finalize();
      const int32_t level = std::clamp(pp.ListLevel, 0, 8);
      TLMRTFListLevel97& L = rl->Get(level);
      TLMListInfo& li = *styles.Items(marker->ListNo);
      const bool made = marker->ListNo >= ListStylesCountBefore;
      const TLMStyle* st = Style();
      auto TTU = [st](int64_t tw) { return st->TwipsToUnits(BoundedTwips(tw)); };
      // The first paragraph at a level sets the indents for the whole list level; later ones leave
      // them. The flag is set even if the style was there before and stays unchanged.
      if (!L.FIndentsUpdated) {
        AddMissingListLevels(li, *rl, level);
        if (made && level < li.GetLevels().Count()) {
          TLMListLevel& S = *li.GetLevels().Items(level);
          const int32_t base = pp.BiDiMode == rtf_bidi_RTL ? pp.RightIndentTw : pp.LeftIndentTw;
          // The old values are read before the setters below overwrite them, since the distance
          // from marker to text is worked out from them.
          const int64_t L0 = S.GetLeftIndent(), F0 = S.GetFirstIndent(), M0 = S.GetMarkerIndent();
          int32_t tab = pp.MarkerTabTw;
          const int32_t markerIndent = TTU(int64_t{base} + pp.FirstIndentTw);
          const int32_t left = TTU(base);
          S.SetMarkerIndent(markerIndent);
          S.SetLeftIndent(left);
          // A hanging first line without a tab puts the text at the left indent, so the first
          // indent becomes 0.
          if (pp.FirstIndentTw < 0 && tab == kNoTab) tab = base;
          // Without a tab, the old distance from marker to text is kept: old left 720, first 0 and
          // marker 360 give 360, so with marker and left both at 1000 the new first indent is 360.
          LastMarkerFirstIndent = tab == kNoTab ? SaturateToInt32(markerIndent + L0 + F0 - left - M0)
                                                : SaturateToInt32(int64_t{TTU(tab)} - left);
          S.SetFirstIndent(LastMarkerFirstIndent);
          FOldListIndex = TStyleIndex();  // a level changed under its key
        }
        L.FIndentsUpdated = true;
      }
      if (!L.FFontSizeDefined) {
        AddMissingListLevels(li, *rl, level);
        const TLMRTFCharProperties& run = Reader->RTFState().CharProps();
        // The run's size is in half points: 24 gives 12, and 25 gives 12 as well.
        const int32_t size = std::clamp(run.SizeDouble / 2, 1, 1638);
        if (made && level < li.GetLevels().Count()) {
          TLMMarkerFont& f = *li.GetLevels().Items(level)->GetFont();
          f.SetSize(size);
          f.SetStyle(f.GetStyle() + run.Style);
          f.SetColor(run.Color);
        }
        // Written back so that a map built later for another HFType fills or compares this level
        // with the size really used.
        L.FontSize = size;
        L.FFontSizeDefined = true;
      }
    }
  } else {
    const TLMRTFMarkerProperties* M = pp.MarkerProps.Get();
    const int32_t list = M ? GetOldStyleList(*M, pp) : -1;
    if (list >= 0) {
      // Both must be set before RecalcMarker. Level 0 is right because GetOldStyleList looks at
      // and makes only first levels.
      marker->ListNo = list;
      marker->Level = 0;
      d->RecalcMarker(at, true);
    }
  }
  const int32_t paraNo = GetCurrentParaNo();
  if (marker->ParaNo != paraNo) {
    // In the main document the items from InsertPoint on are not part of what was read, so they
    // keep their paragraph numbers.
    const int32_t end = d == LMData ? std::min(InsertPoint, d->GetItemCount()) : d->GetItemCount();
    for (int32_t i = at; i < end; ++i) {
      TCustomLMItemInfo* item = d->GetItem(i);
      // The marker itself starts the paragraph, so the test applies only after it; the next start
      // ends the run to renumber.
      if (i > at && IsParaStart(item)) break;
      item->ParaNo = paraNo;
    }
  }
  LastMarkerIndex = -1;
}

}  // namespace lectara
