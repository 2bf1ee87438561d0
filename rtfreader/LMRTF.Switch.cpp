// The RTF reader's property switch: what each property keyword does to the reader state,
// routed first by the destination it appears in.
#include <algorithm>

#include "foundation/LMFuncs.Units.h"
#include "rtfreader/LMRTF.h"

namespace lectara {

namespace {
// Callers pass V != 0, so a parameter of 0 takes the flag out and any other value, a negative one
// included, puts it in. The other flags in the set stay as they are.
void SetStyle(TFontStyles& styles, TFontStyle style, bool on) {
  if (on)
    styles.Include(style);
  else
    styles.Exclude(style);
}
// Applied to backgrounds only (characters, paragraphs, cells), where the automatic colour means
// nothing is painted. Text, underline and border colours keep rtfAutoColor.
TColor AutoToNone(TColor c) { return c == rtfAutoColor ? rtfNoColor : c; }
// Width keywords of the engine's own tables count in pixels of 15 twips.
int32_t PixelsToTwips(int32_t v) { return SaturateToInt32(int64_t{v} * 15); }
}  // namespace

// The index counts from 1: 16 reads kColors[15], which is 0xC0C0C0. Index 0, negative values and
// anything above 16 give rtfNoColor.
TColor TLMRTFReader::HighlightIndexToColor(int32_t index) {
  static constexpr TColor kColors[] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF,
                                       0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000, 0x800080,
                                       0x000080, 0x008080, 0x808080, 0xC0C0C0};
  if (index < 1 || index > 16) return rtfNoColor;
  return kColors[index - 1];
}

// On an index outside the colour table this returns false and leaves color untouched, so callers
// that test the result keep the property's former value.
bool TLMRTFReader::TableColor(int32_t V, TColor& color) const {
  if (V < 0 || V >= FColorTable.Count()) return false;
  color = FColorTable.Get(V);
  return true;
}

// Called after each change to a paragraph border side. In box mode the left side is the one being
// described, so it is copied whole over the other three; for row and cell borders, or a paragraph
// side named on its own, nothing happens.
void TLMRTFReader::CopyBoxBorderSide() {
  TLMRTFReaderState& st = FRTFState;
  TLMRTFParaProperties& p = st.ParaProps;
  if (st.FCurrentBorderType != rtf_bt_Para || !p.FBoxBorder) return;
  TLMRTFParaBorder& border = p.Border.Write();
  const TLMRTFBorderSide left = border.GetSides(rtf_side_Left);
  for (TLMRTFSide s : {rtf_side_Top, rtf_side_Right, rtf_side_Bottom}) border.GetSides(s) = left;
}

// Finds the side that the type, width and colour keywords apply to, from the border kind chosen
// last by cases 54, 56, 180, 181 and 182. Character and other borders have no side here: the
// result is null and callers must test it, which drops those keywords. The pointer leads into the
// live state.
TLMRTFBorderSide* TLMRTFReader::GetCurrentBorderSide() {
  TLMRTFReaderState& st = FRTFState;
  switch (st.FCurrentBorderType) {
    case rtf_bt_Para:
      return &st.ParaProps.Border.Write().GetSides(st.ParaProps.FCurBorderSide);
    case rtf_bt_Row: {
      TLMRTFRowProperties& row = st.RowProps();
      return &row.Border.GetSides(row.FCurBorderSide);
    }
    case rtf_bt_Cell: {
      TLMRTFCellProperties& cell = st.RowProps().LastCell();
      return &cell.Border.GetSides(cell.FCurBorderSide);
    }
    default:
      return nullptr;
  }
}

// Shares its numbers with ApplyProperty: 46 resets the paragraph, 47 the characters, 48 the
// section and 145 the row. Other numbers do nothing.
void TLMRTFReader::ResetProperties(int number) {
  TLMRTFReaderState& st = FRTFState;
  switch (number) {
    case 46:
      // In list text read as the paragraph's own, "\pard" is the marker's: the paragraph
      // (in a table, say) keeps what it is.
      if (!st.FInListText) st.ParaProps.Reset();
      break;
    case 47: {
      // A negative DefFontIndex means the default font has not been looked up yet. The lookup
      // waits until the first character reset needs it, and the index found is then reused.
      if (st.DefFontIndex < 0) st.DefFontIndex = FFontTable.GetFontIndex(st.DefFontNumber, st.DefFontNumber);
      // The count of fallback characters after a Unicode one is not formatting, so it is saved
      // here and put back after the reset. Otherwise the text after the next Unicode character
      // would be skipped by the wrong amount.
      const int32_t skip = st.CharProps().SkipAnsiCount;
      st.CharProps().Reset(st.DefLanguage, st.DefFontIndex);
      st.CharProps().SkipAnsiCount = skip;
      break;
    }
    case 48:
      st.SectProps.Reset();
      break;
    case 145:
      st.RowProps().Reset();
      break;
    default:
      break;
  }
}

// ---- Routing ----------------------------------------------------------------------------------

TLMRTFErrorCode TLMRTFReader::ApplyProperty(int number, int32_t V) {
  TLMRTFReaderState& st = FRTFState;
  // The same number can mean different things by destination: 21 is a paragraph indent in the
  // general switch but a level's indent in SetListLevelProp. Destinations with a handler of their
  // own return here, and the rest go on to the general switch.
  switch (st.rds) {
    // Keywords that describe the entry itself are used up here. Any others, such as fonts and
    // indents, go on to the general switch and change the current character and paragraph
    // properties.
    case rdsStyleSheetEntry:
      if (SetStyleSheetEntryProp(number, V)) return rtf_ec_OK;
      break;
    // Keywords in skipped content are accepted and dropped, so they cannot change the state around
    // it.
    case rdsSkip:
    case rdsUpr:
      return rtf_ec_OK;
    case rdsColorTable:
      if (number == 75) FColorTable.SetRed(V);
      if (number == 76) FColorTable.SetGreen(V);
      if (number == 77) FColorTable.SetBlue(V);
      return rtf_ec_OK;
    case rdsPict:
      SetPictureProp(number, V);
      return rtf_ec_OK;
    case rdsObject:
      SetObjectProp(number, V);
      return rtf_ec_OK;
    case rdsPN:
    case rdsPNSecLvl:
      SetMarkerProp(number, V);
      return rtf_ec_OK;
    case rdsList:
      SetListProp(number, V);
      return rtf_ec_OK;
    case rdsListLevel:
      SetListLevelProp(number, V);
      return rtf_ec_OK;
    case rdsLO:
      SetListOverrideProp(number, V);
      return rtf_ec_OK;
    case rdsLOLevel:
      SetListOverrideLevelProp(number, V);
      return rtf_ec_OK;
    default:
      break;
  }

  // ---- The general switch ----
  TLMRTFCharProperties& c = st.CharProps();
  TLMRTFParaProperties& p = st.ParaProps;
  TLMRTFSectionProperties& sect = st.SectProps;
  TLMRTFDocProperties& doc = FDocProps;
  TColor color = 0;
  // Cases that cast V to an enum check its range first. An out-of-range value leaves that enum
  // field as it was and is not reported as an error.
  switch (number) {
    case 0: SetStyle(c.Style, TFontStyle::fsBold, V != 0); break;
    case 1: SetStyle(c.Style, TFontStyle::fsItalic, V != 0); break;
    case 2: SetStyle(c.Style, TFontStyle::fsStrikeOut, V != 0); break;
    // The type goes back to Normal even when V is 0, so a special type set earlier does not return
    // when plain underline is switched on again.
    case 3:
      SetStyle(c.Style, TFontStyle::fsUnderline, V != 0);
      c.UnderlineType = rtf_lmut_Normal;
      break;
    // V is the underline type itself, with 0 for none. A V beyond the last known type still
    // underlines, but with the type already set.
    case 4:
      SetStyle(c.Style, TFontStyle::fsUnderline, V != 0);
      if (V > 0 && V <= rtf_lmut_ThickDashDotDotted) c.UnderlineType = static_cast<TLMRTFUnderlineType>(V);
      break;
    case 5: if (TableColor(V, color)) c.UnderlineColor = color; break;
    // Direction also selects the font slot. After right-to-left, the associated font of case 50
    // goes to ComplexFontIndex; any other V goes back to the Loch slot.
    case 6:
      if (V >= 0 && V <= rtf_bidi_RTL) c.BiDiMode = static_cast<TLMRTFBiDiMode>(V);
      c.FontSlot = V == rtf_bidi_RTL ? rtf_fslot_Complex : rtf_fslot_Loch;
      break;
    case 7: c.CharScaleX = V; break;
    case 8: c.CharSpacingTw = V; break;
    case 9: if (V >= 0 && V <= rtf_ss_Superscript) c.SScriptType = static_cast<TLMRTFSScriptType>(V); break;
    case 10: c.VShiftPt = V; break;
    // Negated in 64 bits because the negative of -2147483648 does not fit in 32.
    case 11: c.VShiftPt = SaturateToInt32(-int64_t{V}); break;
    case 12:
      if (V != 0) c.StyleEx.Include(TLMRTFFontStyleEx::rtf_fs_AllCaps);
      else c.StyleEx.Exclude(TLMRTFFontStyleEx::rtf_fs_AllCaps);
      break;
    // Kept as given, in half points, so 24 stands for 12 points. Marker and list level sizes are
    // halved when they are stored.
    case 13: c.SizeDouble = V; break;
    case 14: if (TableColor(V, color)) c.Color = color; break;
    // Highlight is negative while no highlight has been given. Once there is one, it decides the
    // background and this keyword is ignored.
    case 15:
      if (c.Highlight < 0) {
        if (TableColor(V, color)) c.BackColor = color;
        c.BackColor = AutoToNone(c.BackColor);
      }
      break;
    // V is stored before any conversion, and even 0 counts as given for case 15. When
    // ConvertHighlight is neither of the two modes, BackColor does not change.
    case 16:
      c.Highlight = V;
      if (ConvertHighlight == rtf_hl_FixedColors) {
        c.BackColor = HighlightIndexToColor(V);
      } else if (ConvertHighlight == rtf_hl_ColorTable) {
        if (TableColor(V, color)) c.BackColor = color;
        c.BackColor = AutoToNone(c.BackColor);
      }
      break;
    case 17: c.Language = static_cast<uint32_t>(V); break;
    case 18: st.DefLanguage = static_cast<uint32_t>(V); break;
    // Setting the spacing clears the multiple flag, so the keyword of case 20 has to come after
    // this one to take effect.
    case 19:
      p.LineSpacing = V;
      p.LineSpacingMulti = false;
      break;
    // Only the low byte of V counts: 1 turns the flag on, while 256 has a low byte of 0 and turns
    // it off.
    case 20: p.LineSpacingMulti = (V & 0xFF) != 0; break;
    case 21: p.LeftIndentTw = V; break;
    case 22: p.RightIndentTw = V; break;
    case 23: p.FirstIndentTw = V; break;
    case 24: sect.ColumnCount = V; break;
    case 25: sect.PageNumberXTw = V; break;
    case 26: sect.PageNumberYTw = V; break;
    case 27: sect.HeaderYTw = V; break;
    case 28: sect.FooterYTw = V; break;
    case 29: sect.HasTitlePage = true; break;
    case 30: doc.PaperWidthTw = V; break;
    case 31: doc.PaperHeightTw = V; break;
    case 32: doc.LeftMarginTw = V; break;
    case 33: doc.RightMarginTw = V; break;
    case 34: doc.TopMarginTw = V; break;
    case 35: doc.BottomMarginTw = V; break;
    case 36: doc.PageNumberStart = V; break;
    case 37: if (V >= 0 && V <= rtf_sbk_Page) sect.SectionBreakType = static_cast<TLMRTFSectionBreakType>(V); break;
    case 38: if (V >= 0 && V <= rtf_pg_LowerLetter) sect.PageNumberFormat = static_cast<TLMRTFPageNumberFormat>(V); break;
    case 39: doc.FacingPages = true; break;
    case 40: doc.MirrorMargins = true; break;
    case 41: doc.Landscape = true; break;
    case 42: doc.ViewScale = V; break;
    case 43: if (V >= 0 && V <= rtf_zk_BestFit) doc.ZoomKind = static_cast<TLMRTFZoomKind>(V); break;
    case 44:
      if (V >= 0 && V <= rtf_al_Distribute) {
        p.Alignment = static_cast<TLMRTFAlignment>(V);
        p.AlignmentGiven = true;
      }
      break;
    case 45: if (V >= 0 && V <= rtf_bidi_RTL) p.BiDiMode = static_cast<TLMRTFBiDiMode>(V); break;
    case 145:
      // A row defined outside any table (or right after a row of the outermost one) starts
      // table text, whether or not its paragraphs say so.
      if (st.rds == rdsNorm && !p.InTable && FCurrentNestingLevel <= 1) {
        FImplicitRow = true;
        FImplicitRowHasCell = false;
        FImplicitRowGroup = FcGroup;
      }
      ResetProperties(number);
      break;
    case 46:
    case 47:
    case 48:
      ResetProperties(number);
      break;
    // In text and similar destinations this picks a font, but in the font table it starts a new
    // entry numbered V.
    case 49:
      switch (st.rds) {
        case rdsNorm:
        case rdsStyleSheetEntry:
        case rdsBmkStart:
        case rdsFldInst:
        case rdsListLevelText:
          c.FontIndex = FFontTable.GetFontIndex(V, st.DefFontNumber);
          break;
        case rdsFontTable:
          // The text gathered so far belongs to the name of the entry before. It has to be added
          // before Add makes the new font the last one.
          if (!FFontTable.Empty()) FFontTable.Last().Name += TakeTmpString();
          FFontTable.Add(V);
          FTmpString.clear();
          break;
        default:
          break;
      }
      break;
    case 50:
      // Latin text takes "\f": the font of "\hich" names the same face in the files seen.
      if (st.rds == rdsFontTable) break;
      // The target depends on the slot chosen earlier by case 201 or case 6. In the Loch and Hich
      // slots the keyword changes nothing.
      if (c.FontSlot == rtf_fslot_Dbch) c.DbchFontIndex = FFontTable.GetFontIndex(V, st.DefFontNumber);
      if (c.FontSlot == rtf_fslot_Complex) c.ComplexFontIndex = FFontTable.GetFontIndex(V, st.DefFontNumber);
      break;
    case 51: if (st.rds == rdsNorm) st.DefFontNumber = V; break;
    case 201: if (V >= rtf_fslot_Loch && V <= rtf_fslot_Dbch) c.FontSlot = static_cast<TLMRTFFontSlot>(V); break;
    case 52: p.SpaceBeforeTw = V; break;
    case 53: p.SpaceAfterTw = V; break;
    case 54: st.FCurrentBorderType = rtf_bt_Char; break;
    // The first type given to a side wins: once it is no longer None, later type keywords are
    // ignored. A side that gets a type before any width starts at 10 twips, half a point, while a
    // width that came earlier is kept.
    case 55:
      if (TLMRTFBorderSide* side = GetCurrentBorderSide();
          side && side->BorderType == rtf_brdr_None && V >= 0 && V <= rtf_brdr_Outset) {
        side->BorderType = static_cast<TLMRTFBorderType>(V);
        if (V != rtf_brdr_None && side->WidthTw == 0) side->WidthTw = 10;
        CopyBoxBorderSide();
      }
      break;
    case 56:
      st.FCurrentBorderType = rtf_bt_Para;
      // 4 is "\box": the left side is described and copied to the others.
      p.FBoxBorder = V == 4;
      if (V >= 0 && V <= rtf_side_Bottom) p.FCurBorderSide = static_cast<TLMRTFSide>(V);
      // CopyBoxBorderSide reads the left side, so in box mode the keywords that follow must edit
      // that one. A later keyword for a single side clears FBoxBorder and ends the copying.
      if (p.FBoxBorder) p.FCurBorderSide = rtf_side_Left;
      break;
    case 57:
      if (TLMRTFBorderSide* side = GetCurrentBorderSide()) {
        side->WidthTw = V;
        CopyBoxBorderSide();
      }
      break;
    case 58:
      if (TLMRTFBorderSide* side = GetCurrentBorderSide(); side && TableColor(V, color)) {
        side->Color = color;
        CopyBoxBorderSide();
      }
      break;
    case 59:
      p.Border.Write().GetSides(p.FCurBorderSide).SpaceTw = V;
      CopyBoxBorderSide();
      break;
    case 60:
      if (TableColor(V, color)) p.Color = color;
      p.Color = AutoToNone(p.Color);
      break;
    case 61: if (TableColor(V, color)) p.ForeColor = color; break;
    case 62: p.Shading = V; break;
    // Stored one higher than given, so 0 becomes 1 and -1 becomes 0. The sum is made in 64 bits so
    // that 2147483647 cannot overflow.
    case 63: p.OutlineLevel = SaturateToInt32(int64_t{V} + 1); break;
    case 64: FCodePage = static_cast<uint32_t>(V); break;
    case 65: return DoUnicodeKeyword(V);
    // Real files use small counts; a huge one would swallow the text after every "\u".
    case 66: c.SkipAnsiCount = std::clamp(V, 0, 255); break;
    case 67: return DoPageBreak();
    case 68: DoHiddenText(V); break;
    case 69: p.KeepLinesTogether = V != 0; break;
    case 70: p.KeepWithNext = V != 0; break;
    // The last entry in the list is an open one still being described. The position completes it
    // and a blank entry is added for the next tab, so two finished tabs make a list of three. Once
    // the list holds MaxTabsPerParagraph + 1 entries, further tabs overwrite the last.
    case 71: {
      TLMRTFTabList& tabs = p.Tabs.Write();
      if (tabs.empty()) tabs.emplace_back();
      tabs.back().PositionTW = V;
      if (tabs.size() <= MaxTabsPerParagraph) tabs.emplace_back();
      break;
    }
    case 72:
    case 73:
    case 74: {
      // Alignment, leader and the list mark come before the position they belong to, so they go to
      // the open entry that case 71 completes.
      TLMRTFTabList& tabs = p.Tabs.Write();
      if (tabs.empty()) tabs.emplace_back();
      if (number == 72 && V >= 0 && V <= rtf_tab_Decimal) tabs.back().Align = static_cast<TLMRTFTabAlign>(V);
      if (number == 73 && V >= 0 && V <= rtf_tl_EqualSign) tabs.back().Leader = static_cast<TLMRTFTabLeader>(V);
      if (number == 74) tabs.back().IsListTab = true;
      break;
    }
    case 78:
      if (st.rds == rdsFontTable && !FFontTable.Empty() && V >= 0 && V <= rtf_ff_BiDi)
        FFontTable.Last().Family = static_cast<TLMRTFFontFamily>(V);
      break;
    case 79:
      // An out-of-range charset is no charset: DEFAULT_CHARSET.
      if (st.rds == rdsFontTable && !FFontTable.Empty())
        FFontTable.Last().Charset = V >= 0 && V <= 255 ? static_cast<uint8_t>(V) : 1;
      break;
    case 80: p.StyleSheetIndex = FStyleSheet.GetParaEntry(V); break;
    case 81: c.StyleSheetIndex = FStyleSheet.GetCharEntry(V); break;
    case 119: return ChangeDestination(33, V);
    // Turns the override's number into its index in FListOverrideTable. The lookup is invalidated
    // by SetListOverrideProp whenever a number is set.
    case 134:
      p.ListOverrideIndex = FOverrideNumbers.Find(V, static_cast<int>(FListOverrideTable.size()), [this](int i) {
        return FListOverrideTable[static_cast<size_t>(i)]->Number;
      });
      break;
    case 136: p.ListLevel = std::clamp(V, 0, 8); break;  // lists have levels 0..8
    case 137:
      if (st.FInNote && OnNote) OnNote(*this, rtf_ne_EndNote, FPosition);
      break;
    case 138:
      if (OnNote) {
        // A mark is text: out of a table's paragraphs it ends the tables before it.
        TLMRTFErrorCode ec = OutputTextChar(0, true, true);
        if (ec != rtf_ec_OK) return ec;
        // The paragraph is finalized before the event, since the handler receives the reader and
        // can look at its properties.
        p.Finalize();
        OnNote(*this, rtf_ne_Character, FPosition);
        // Set after the event, so the handler still gets the position before the mark, while the
        // text that follows continues the same paragraph.
        FPosition = rtf_ts_ContinuePara;
      }
      break;
    case 139: doc.FootnotePageRestart = V != 0; break;
    case 140: return DoRowEnd();
    case 141: return DoCellEnd();
    case 142:
      // Text in a table is at least at level 1. A deeper level set earlier by case 143 is kept.
      p.InTable = true;
      if (p.NestingLevel == 0) p.NestingLevel = 1;
      break;
    case 143:
      // Deeper levels than the document format keeps read as the deepest.
      p.NestingLevel = std::clamp(V, 0, MaxTableNesting);
      // Level 0 does not take the paragraph out of the table, because InTable is only ever
      // switched on here.
      if (p.NestingLevel >= 1) p.InTable = true;
      break;
    case 144: st.RowProps().LastRow = true; break;
    case 146: {
      TLMRTFRowProperties& row = st.RowProps();
      if (V >= 0 && V <= rtf_al_Distribute) row.Alignment = static_cast<TLMRTFAlignment>(V);
      row.AlignmentDefined = true;
      break;
    }
    case 147: st.RowProps().GapHTw = V; break;
    case 148: st.RowProps().LeftTw = V; break;
    // The sign is dropped and only the size kept. The absolute value is taken in 64 bits because
    // that of -2147483648 does not fit in 32.
    case 149: st.RowProps().HeightTw = SaturateToInt32(std::abs(int64_t{V})); break;
    case 150: st.RowProps().Heading = true; break;
    case 151: case 152: case 153: case 154:
      // The keywords are numbered in a different order from the array: 151 to 154 go to elements
      // 0, 2, 1 and 3. The three groups below use the same mapping.
      st.RowProps().FPaddingTw[std::array{0, 2, 1, 3}[number - 151]] = V;
      break;
    case 155: case 156: case 157: case 158:
      // Unit 3 means twips. With any other unit the matching padding is marked as not to be used,
      // whatever value it holds.
      st.RowProps().FUsePadding[std::array{0, 2, 1, 3}[number - 155]] = V == 3;
      break;
    case 159: case 160: case 161: case 162:
      st.RowProps().FSpacingTw[std::array{0, 2, 1, 3}[number - 159]] = V;
      break;
    case 163: case 164: case 165: case 166:
      st.RowProps().FUseSpacing[std::array{0, 2, 1, 3}[number - 163]] = V == 3;
      break;
    // Width and unit may come in either order. A relative width is stored as a negative number:
    // 2500 followed by unit 2 is negated in case 168, and unit 2 followed by 2500 is negated here,
    // both giving -2500.
    case 167: {
      TLMRTFRowProperties& row = st.RowProps();
      row.BestWidth = row.InvertWidth ? SaturateToInt32(-int64_t{V}) : V;
      break;
    }
    case 168: {
      TLMRTFRowProperties& row = st.RowProps();
      if (V == 2) {
        row.InvertWidth = true;
        row.BestWidth = SaturateToInt32(-int64_t{row.BestWidth});
      } else if (V != 3) {
        // Units other than 2 and 3 give no usable width, so a width read earlier is cleared.
        row.BestWidth = 0;
      }
      break;
    }
    case 169: st.RowProps().KeepTogether = true; break;
    // A cell marked as the first of a merge stays so: a later Merged cannot replace First, though
    // First can replace Merged. Case 171 does the same across columns.
    case 170: {
      TLMRTFCellProperties& cell = st.RowProps().LastCell();
      if (cell.VMerge != rtf_cm_First && V >= 0 && V <= rtf_cm_Merged) cell.VMerge = static_cast<TLMRTFCellMerge>(V);
      break;
    }
    case 171: {
      TLMRTFCellProperties& cell = st.RowProps().LastCell();
      if (cell.HMerge != rtf_cm_First && V >= 0 && V <= rtf_cm_Merged) cell.HMerge = static_cast<TLMRTFCellMerge>(V);
      break;
    }
    case 172:
      if (V >= 0 && V <= rtf_ctf_BottomUp) st.RowProps().LastCell().TextFlow = static_cast<TLMRTFCellTextFlow>(V);
      break;
    case 173: {
      TLMRTFCellProperties& cell = st.RowProps().LastCell();
      cell.BestWidth = cell.InvertWidth ? SaturateToInt32(-int64_t{V}) : V;
      break;
    }
    // Works as the row's pair of cases 167 and 168 does, with a separate InvertWidth for each
    // cell.
    case 174: {
      TLMRTFCellProperties& cell = st.RowProps().LastCell();
      if (V == 2) {
        cell.InvertWidth = true;
        cell.BestWidth = SaturateToInt32(-int64_t{cell.BestWidth});
      } else if (V != 3) {
        cell.BestWidth = 0;
      }
      break;
    }
    case 175: {
      TLMRTFCellProperties& cell = st.RowProps().LastCell();
      if (TableColor(V, color)) cell.Color = color;
      cell.Color = AutoToNone(cell.Color);
      break;
    }
    case 176: if (TableColor(V, color)) st.RowProps().LastCell().ForeColor = color; break;
    case 177: st.RowProps().LastCell().Shading = V; break;
    case 178:
      if (V >= 0 && V <= rtf_val_Center) st.RowProps().LastCell().VAlign = static_cast<TLMRTFVAlign>(V);
      break;
    // The right boundary ends a cell's definition, so the cell keywords before it describe that
    // cell. A blank entry is then opened for the next one: three boundaries leave four entries,
    // and AssumedLastCell marks the last as not yet defined. Past MaxCellsPerRow no entry is added
    // and further cells overwrite the last.
    case 179: {
      TLMRTFRowProperties& row = st.RowProps();
      row.LastCell().RightBoundaryTw = V;
      if (row.CellProps.size() <= MaxCellsPerRow) row.CellProps.emplace_back();
      row.AssumedLastCell = true;
      break;
    }
    case 180: {
      st.FCurrentBorderType = rtf_bt_Row;
      if (V >= 0 && V <= rtf_side_Bottom) st.RowProps().FCurBorderSide = static_cast<TLMRTFSide>(V);
      break;
    }
    case 181: st.FCurrentBorderType = rtf_bt_Other; break;
    case 182: {
      st.FCurrentBorderType = rtf_bt_Cell;
      if (V >= 0 && V <= rtf_side_Bottom) st.RowProps().LastCell().FCurBorderSide = static_cast<TLMRTFSide>(V);
      break;
    }
    case 183: p.NoTableEv = true; break;
    case 185: {
      TLMRTFRowProperties& row = st.RowProps();
      // Only a positive V counts pixels: 100 becomes 1500 twips. Zero and negative widths are
      // stored unchanged, as in case 187.
      row.LastCell().BestWidth = V >= 1 ? PixelsToTwips(V) : V;
      row.LumetraSpecial = true;
      break;
    }
    case 186: {
      TLMRTFRowProperties& row = st.RowProps();
      row.LastCell().BestHeightTw = PixelsToTwips(V);
      row.LumetraSpecial = true;
      break;
    }
    case 187: {
      TLMRTFRowProperties& row = st.RowProps();
      row.BestWidth = V >= 1 ? PixelsToTwips(V) : V;
      row.LumetraSpecial = true;
      break;
    }
    // The same three sizes as cases 185 to 187, but stored without the pixel conversion.
    case 188: case 189: case 190: {
      TLMRTFRowProperties& row = st.RowProps();
      if (number == 188) row.LastCell().BestWidth = V;
      if (number == 189) row.LastCell().BestHeightTw = V;
      if (number == 190) row.BestWidth = V;
      row.LumetraSpecial = true;
      break;
    }
    // A number with no case here is ignored and still returns rtf_ec_OK, so reading goes on.
    default:
      break;
  }
  return rtf_ec_OK;
}

// ---- Handlers by destination ---------------------------------------------------------------------

bool TLMRTFReader::SetStyleSheetEntryProp(int number, int32_t V) {
  // False tells ApplyProperty to try the general switch, both when there is no entry yet and for
  // numbers that have no case here.
  if (FStyleSheet.Empty()) return false;
  // Entries are filled while they are being read, so the last one is current.
  TLMRTFStyleSheetEntry& e = FStyleSheet[FStyleSheet.Count() - 1];
  switch (number) {
    case 80: ChangeDestination(8, V); return true;
    case 81: ChangeDestination(9, V); return true;
    case 82: ChangeDestination(11, V); return true;
    case 83: ChangeDestination(10, V); return true;
    case 84: e.FBasedOnNumber = V; return true;
    case 85: e.FLinkNumber = V; return true;
    case 86: e.FNextNumber = V; return true;
    case 87: e.Additive = true; return true;
    case 88: e.Hidden = true; return true;
    case 89: e.QuickAccess = true; return true;
    default: return false;
  }
}

// Under rdsPN the target is the paragraph's own marker, otherwise the section's default marker for
// level FCurPNSecLvl. With no marker to write to, the keyword is dropped.
void TLMRTFReader::SetMarkerProp(int number, int32_t V) {
  TLMRTFReaderState& st = FRTFState;
  TLMRTFMarkerProperties* m = nullptr;
  if (st.rds == rdsPN)
    m = FMarker.get();
  else if (FCurPNSecLvl >= 1 && FCurPNSecLvl <= 11)  // other levels name no marker
    m = &st.SectProps.GetDefMarker(FCurPNSecLvl);
  if (!m) return;
  using enum TLMRTFMarkerProp;
  TColor color = 0;
  switch (number) {
    case 105:
      // A level outside 1..11 names no level: the keyword does nothing.
      if (V < 1 || V > 11) return;
      // The marker starts as a copy of the section's default for that level, level 1 being element
      // 0. Level is set after the copy so that V stands, and keywords that follow can still change
      // single properties.
      if (const TLMRTFDefMarkerList* defs = st.SectProps.DefMarkers())
        m->Assign((*defs)[static_cast<size_t>(V - 1)], true);
      m->Level = V;
      break;
    case 106: m->Hanging = true; break;
    case 107: if (V >= 0 && V <= rtf_pn_Bullet) m->ListType = static_cast<TLMRTFParaListType>(V); break;
    case 108: SetStyle(m->FontStyle, TFontStyle::fsBold, V != 0); break;
    case 109: SetStyle(m->FontStyle, TFontStyle::fsItalic, V != 0); break;
    case 110: SetStyle(m->FontStyle, TFontStyle::fsUnderline, V != 0); break;
    case 111: SetStyle(m->FontStyle, TFontStyle::fsStrikeOut, V != 0); break;
    case 112:
      if (TableColor(V, color)) m->Color = color;
      // Records that the marker's own keywords gave this property. It is set even when the colour
      // index is not in the table.
      m->FFixedProperties.Include(rtfmp_Color);
      break;
    case 113:
      m->FontIndex = FFontTable.GetFontIndex(V, st.DefFontNumber);
      m->FFixedProperties.Include(rtfmp_FontIndex);
      break;
    case 114:
      m->FontSize = RoundToInt32(V / 2.0);
      m->FFixedProperties.Include(rtfmp_Size);
      break;
    case 115: m->IndentTw = V; break;
    case 116: m->SpaceTw = V; break;
    case 117: if (V >= 0 && V <= rtf_al_Distribute) m->Alignment = static_cast<TLMRTFAlignment>(V); break;
    case 118: m->Start = V; break;
    default: break;
  }
}

void TLMRTFReader::SetListProp(int number, int32_t V) {
  if (FListTable.empty()) return;
  TLMRTFList97& list = *FListTable.back();
  if (number == 120) {
    list.Id = V;
    // Ids are searched through a lookup used for list overrides, which would give stale results
    // after this change.
    FListIds.Invalidate();
  }
  if (number == 122) list.Simple = V != 0;
}

void TLMRTFReader::SetListLevelProp(int number, int32_t V) {
  // Keywords go to the last level of the last list, so both must exist before back() is called.
  if (FListTable.empty() || FListTable.back()->Levels.empty()) return;
  TLMRTFListLevel97& l = *FListTable.back()->Levels.back();
  TColor color = 0;
  switch (number) {
    case 0: SetStyle(l.FontStyle, TFontStyle::fsBold, V != 0); break;
    case 1: SetStyle(l.FontStyle, TFontStyle::fsItalic, V != 0); break;
    case 2: SetStyle(l.FontStyle, TFontStyle::fsStrikeOut, V != 0); break;
    case 3: SetStyle(l.FontStyle, TFontStyle::fsUnderline, V != 0); break;
    case 13:
      l.FontSize = RoundToInt32(V / 2.0);
      l.FFontSizeDefined = true;
      break;
    case 14: if (TableColor(V, color)) l.Color = color; break;
    case 21: l.LeftIndentTw = V; break;
    case 23: l.FirstIndentTw = V; break;
    case 49: l.FontIndex = FFontTable.GetFontIndex(V, FRTFState.DefFontNumber); break;
    case 50:
      // The associated font only fills a gap: a font already set by case 49 is not replaced.
      if (l.FontIndex < 0) l.FontIndex = FFontTable.GetFontIndex(V, FRTFState.DefFontNumber);
      break;
    case 71: l.TabPosTw = V; break;
    case 124: l.Start = V; break;
    case 125:
      // Formats without a counterpart here read as decimal, 0 among them. 255 also ends up
      // decimal, but NoNumber is set as well, so the level shows no number.
      l.ListType = V == 1    ? rtf_pn_UpperRoman
                   : V == 2  ? rtf_pn_LowerRoman
                   : V == 3  ? rtf_pn_UpperLetter
                   : V == 4  ? rtf_pn_LowerLetter
                   : V == 23 ? rtf_pn_Bullet
                             : rtf_pn_Decimal;
      l.NoNumber = V == 255;
      break;
    case 126:
      if (V == 0) l.Alignment = rtf_al_Left;
      if (V == 1) l.Alignment = rtf_al_Center;
      if (V == 2) l.Alignment = rtf_al_Right;
      break;
    case 127: l.OldStyle = V != 0; break;
    case 131: l.Legal = V != 0; break;
    case 132: l.NoRestart = V != 0; break;
    case 128: l.IndentTw = V; break;
    case 129: l.SpaceTw = V; break;
    case 130: if (V >= 0 && V <= rtf_lf_None) l.Follow = static_cast<TLMRTFLevelFollow97>(V); break;
    default: break;
  }
}

void TLMRTFReader::SetListOverrideProp(int number, int32_t V) {
  if (FListOverrideTable.empty()) return;
  TLMRTFListOverride97& lo = *FListOverrideTable.back();
  switch (number) {
    case 120:
      // The id is turned into an index into FListTable as it stands now, so the list has to be
      // read before the override that names it.
      lo.ListIndex = FListIds.Find(V, static_cast<int>(FListTable.size()),
                                   [this](int i) { return FListTable[static_cast<size_t>(i)]->Id; });
      break;
    case 133: lo.OverrideCount = V; break;
    case 134:
      lo.Number = V;
      // ApplyProperty finds overrides by this number in its case 134, so the lookup must be
      // rebuilt after a change.
      FOverrideNumbers.Invalidate();
      break;
    default: break;
  }
}

void TLMRTFReader::SetListOverrideLevelProp(int number, int32_t V) {
  if (FListOverrideTable.empty()) return;
  TLMRTFListOverrideLevel97* level = FListOverrideTable.back()->GetLastLevel();
  if (!level) return;
  if (number == 124) level->Start = V;
  // The keyword's presence is enough and V is not read. A start value from case 124 is stored but
  // does not set this flag.
  if (number == 135) level->UseStart = true;
}

void TLMRTFReader::SetPictureProp(int number, int32_t V) {
  if (!FPicture) return;
  TLMRTFPicture& pic = *FPicture;
  switch (number) {
    case 90:
      pic.PicW = V;
      // Tells a size that was given from one that was not, which the value alone cannot do.
      pic.PicWGiven = true;
      break;
    case 91:
      pic.PicH = V;
      pic.PicHGiven = true;
      break;
    case 92: pic.PicScaleX = V; break;
    case 93: pic.PicScaleY = V; break;
    case 94: pic.PicWGoalTw = V; break;
    case 95: pic.PicHGoalTw = V; break;
    case 96: pic.FWBMWidthBytes = V; break;
    case 97: pic.FWBMBitsPixel = V; break;
    case 98: pic.FWBMPlanes = V; break;
    case 99:
      if (V < rtf_pict_EMF || V > rtf_pict_DDB) break;
      // Room for the header is made only while the data is shorter than its 14 bytes, so a
      // repeated keyword does not add a second one.
      pic.PicType = static_cast<TLMRTFPictureType>(V);
      // The bitmap file header goes in front of the data when the graphic is made.
      if (pic.PicType == rtf_pict_DIB && pic.FData.size() < 14) pic.FData.resize(14);
      break;
    case 100:
      pic.PicType = rtf_pict_WMF;
      // Windows mapping modes run from 1 to 8. A missing or unknown one becomes 1, the text mode.
      pic.FMetafileMapMode = V >= 2 && V <= 8 ? V : 1;
      break;
    case 101: pic.MetafileWithBitmap = true; break;
    default: break;
  }
}

void TLMRTFReader::SetObjectProp(int number, int32_t V) {
  // Size and type keywords count only while an object is being read; without one they are dropped.
  if (!FObject) return;
  switch (number) {
    case 102:
      if (V >= rtf_obj_Emb && V <= rtf_obj_OCX) FObject->ObjType = static_cast<TLMRTFObjectType>(V);
      break;
    case 103: FObject->WidthTw = V; break;
    case 104: FObject->HeightTw = V; break;
    default: break;
  }
}

}  // namespace lectara
