// The table in RTF: its colours for the colour table, and one row group per row with the row
// definition and a group per cell holding the cell's document; nested tables use the nesting
// words. Custom words keep the engine's own best widths and heights for its reader.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/LMFMisc.h"
#include "document/LMSavingData.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMStr.h"
#include "platform/Win32.h"
#include "tables/LMTable.Output.h"

namespace lectara {

using namespace table_output;

namespace {

// The RTF colour index of a colour; 0 (the reader's default) without an RTF table.
int32_t ColorIndex(TLMRTFSavingData& SD, TColor Color) {
  return SD.RTFTables ? SD.RTFTables->GetColorIndex(Color) : 0;
}

void AddBorderColors(TCustomLMRTFTables& T, TLMTableBorderStyle Style, TColor Color,
                     TColor LightColor) {
  switch (Style) {
    case lmtbRaised:
    case lmtbLowered:
      T.AddColor(static_cast<TColor>(0xFF000014));
      T.AddColor(static_cast<TColor>(0xFF000010));
      T.AddColor(static_cast<TColor>(0xFF00000F));
      break;
    case lmtbColor:
      T.AddColor(Color);
      break;
    case lmtbRaisedColor:
    case lmtbLoweredColor:
      T.AddColor(Color);
      T.AddColor(LightColor);
      break;
  }
}

// Appends the border words of one table or cell (Prefix "tr" or "cl"); nothing for a width
// <= 0.
void AppendBorderGroup(TLMAnsiString& Out, const TLMTableItemInfo& Table, TLMRTFSavingData& SD,
                       TLMTableBorderStyle Style, TLMStyleLength Width, TColor Color,
                       TColor LightColor, const TLMBooleanRect* Visible, const char* Prefix) {
  if (Width <= 0) return;
  const int32_t wt = Twips(Table, Width);
  const TColor leftTop = Style == lmtbRaisedColor ? LightColor : Color;
  const TColor rightBottom = Style == lmtbLoweredColor ? LightColor : Color;
  static constexpr const char* sides[] = {"l", "t", "r", "b"};
  static constexpr TLMRectSide sideOf[] = {lmrsLeft, lmrsTop, lmrsRight, lmrsBottom};
  for (int i = 0; i < 4; ++i) {
    if (Visible && !Visible->GetSide(sideOf[i])) continue;
    ((((Out += '\\') += Prefix) += "brdr") += sides[i]);
    switch (Style) {
      case lmtbRaised:
        Out += "\\brdroutset\\brdrw";
        AppendInt(Out, wt);
        break;
      case lmtbLowered:
        Out += "\\brdrinset\\brdrw";
        AppendInt(Out, wt);
        break;
      default:
        Out += "\\brdrs\\brdrw";
        AppendInt(Out, wt);
        Out += "\\brdrcf";
        AppendInt(Out, ColorIndex(SD, i < 2 ? leftTop : rightBottom));
        break;
    }
  }
}

// Half of a length in twips, halves to the even neighbour.
int32_t HalfTwips(const TLMTableItemInfo& Table, TLMStyleLength v) {
  return RoundToInt32(Twips(Table, v) / 2.0);
}

class TRowDefinition {
 public:
  TRowDefinition(TLMTableItemInfo& Table, TCustomLMData* Holder, TLMRTFSavingData& SD,
                 int32_t LeftIndent)
      : T(Table), Holder(Holder), SD(SD), LeftIndent(LeftIndent), Edges(ColumnEdges()) {}

  // Appends row R's definition to Out.
  void Append(TLMAnsiString& Out, int32_t R, bool Nested) const;

 private:
  void AppendCell(TLMAnsiString& Out, int32_t R, int32_t C, const TSlot& Slot) const;
  std::vector<int32_t> ColumnEdges() const;
  TLMTableItemInfo& T;
  TCustomLMData* Holder;
  TLMRTFSavingData& SD;
  int32_t LeftIndent;  // twips
  // The right edge of each column as "\cellx" gives it, twips.
  std::vector<int32_t> Edges;
};

// Each column's right edge from the screen layout. A column laid out with no width still
// ends 2 twips after the one before it (readers take closer boundaries for one), the first
// column 2 twips after the row's left edge: two cells of a row never share a boundary, nor
// the first cell the row's edge, which every reader would read as a cell more or less.
std::vector<int32_t> TRowDefinition::ColumnEdges() const {
  const TLMTableItemFormattingInfo& F = T.GetFmt();
  const TLMStyle* style = T.GetTableStyle();
  const int32_t cols = T.GetColCount();
  std::vector<int32_t> edges(static_cast<size_t>(std::max(cols, 0)));
  int64_t previous = LeftIndent;
  for (int32_t c = 0; c < cols; ++c) {
    const int32_t last = std::min(c, F.ColStarts.Count() - 1);
    const int64_t rightPx = last >= 0 ? int64_t{F.ColStarts.Get(last)} + F.ColWidths.Get(last) : 0;
    const int32_t rightUnits = style ? style->PixelsToUnits(SaturateToInt32(rightPx))
                                     : SaturateToInt32(rightPx);
    const double edge = static_cast<double>(rightUnits) + 2.0 * T.GetCellHPadding() +
                        T.GetCellHSpacing() / 2.0;
    int64_t tw = int64_t{Twips(T, RoundToInt32(edge))} + LeftIndent;
    tw = std::max(tw, previous + 2);
    edges[static_cast<size_t>(c)] = SaturateToInt32(tw);
    previous = tw;
  }
  return edges;
}

void TRowDefinition::Append(TLMAnsiString& s, int32_t R, bool Nested) const {
  const TLMAlignment align = ParagraphAlignment(T);
  const char* alignWord = align == lmaRight ? "\\trqr" : align == lmaCenter ? "\\trqc" : "";
  const int64_t gap = std::max<int64_t>(
      0, 2 * (int64_t{T.GetCellHPadding()} + T.GetCellBorderWidth()) + T.GetCellHSpacing());
  (s += "\\trowd") += alignWord;
  s += "\\trgaph";
  AppendInt(s, Twips(T, RoundToInt32(static_cast<double>(gap) / 2)));
  s += "\\trleft";
  AppendInt(s, LeftIndent);
  if (R < T.GetHeadingRowCount()) s += "\\trhdr";
  TLMTableRow* row = T.GetRows().GetRow(R);
  if (const int32_t h = Twips(T, row->GetBestHeight()); h > 0) {
    s += "\\trrh";
    AppendInt(s, h);
  }
  const int32_t hp = Twips(T, T.GetCellHPadding());
  const int32_t vp = Twips(T, T.GetCellVPadding());
  s += "\\trpaddl";
  AppendInt(s, hp);
  s += "\\trpaddt";
  AppendInt(s, vp);
  s += "\\trpaddr";
  AppendInt(s, hp);
  s += "\\trpaddb";
  AppendInt(s, vp);
  s += "\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3";
  if (!(T.GetCellHSpacing() <= 0 && T.GetCellVSpacing() <= 0 && T.GetBorderVSpacing() < 0)) {
    const bool hOn = T.GetCellHSpacing() > 0;
    const int32_t h = hOn ? HalfTwips(T, T.GetCellHSpacing()) : 0;
    const char* hf = hOn ? "3" : "0";
    auto part = [&](const char* word, TLMStyleLength v) {
      const bool on = v > 0;
      (s += "\\trspd") += word;
      AppendInt(s, on ? HalfTwips(T, v) : 0);
      ((s += "\\trspdf") += word) += on ? "3" : "0";
    };
    const int32_t last = T.GetRowCount() - 1;
    s += "\\trspdl";
    AppendInt(s, h);
    (s += "\\trspdfl") += hf;
    s += "\\trspdr";
    AppendInt(s, h);
    (s += "\\trspdfr") += hf;
    part("t", R == 0 ? T.GetBorderVSpacing() : T.GetCellVSpacing());
    part("b", R == last ? T.GetBorderVSpacing() : T.GetCellVSpacing());
  }
  const TLMHTMLLength bw = T.GetBestWidth();
  if (bw > 0) {
    s += "\\trwWidth";
    AppendInt(s, Twips(T, int64_t{bw} + 2 * int64_t{T.GetTableBorderWidth()}));
    s += "\\trftsWidth3";
  } else if (bw < 0) {
    s += "\\trwWidth";
    AppendInt(s, Fiftieths(bw));
    s += "\\trftsWidth2";
  } else if (T.GetOptions().Contains(lmtoRTFAllowAutofit)) {
    s += "\\trftsWidth1\\trautofit1";
  } else {
    s += "\\trwWidth";
    AppendInt(s, TLMStyle::PixelsToTwips(T.GetFmt().FWidth));
    s += "\\trftsWidth3";
  }
  if (!T.GetPrintOptions().Contains(lmtoRowsSplit))
    s += "\\trkeep\\trkeepfollow";
  else if (row->FKeepTogether)
    s += "\\trkeep";
  if (!Nested && R == T.GetRowCount() - 1) s += "\\lastrow";
  const TLMStyle* style = T.GetTableStyle();
  const bool twipsUnits = style && style->Units == lmstuTwips;
  s += twipsUnits ? "\\lumetratbwtw" : "\\lumetratbw";
  AppendInt(s, bw);
  AppendBorderGroup(s, T, SD, T.GetBorderStyle(), T.GetTableBorderWidth(), T.GetBorderColor(),
                    T.GetBorderLightColor(), T.GetVisibleBorders(), "tr");
  if (Holder) s += Holder->GetExtraRTFCode(lm_rtfs_RowProps, &T, R, -1, false);
  for (int32_t c = 0; c < T.GetColCount(); ++c) {
    const TSlot slot = SlotAt(T, R, c);
    if (!slot.Cell || slot.Col != c) continue;
    AppendCell(s, R, c, slot);
  }
}

void TRowDefinition::AppendCell(TLMAnsiString& s, int32_t R, int32_t C, const TSlot& Slot) const {
  const TLMTableCellData& cell = *Slot.Cell;
  if (!Slot.Own)
    s += "\\clvmrg";
  else if (cell.GetRowSpan() > 1)
    s += "\\clvmgf";
  const TLMStyle* style = T.GetTableStyle();
  if (Slot.Own) {
    const TLMHTMLLength bw = cell.GetBestWidth();
    if (bw < 0) {
      s += "\\clwWidth";
      AppendInt(s, Fiftieths(bw));
      s += "\\clftsWidth2";
    } else if (bw == 0) {
      s += "\\clftsWidth1";
    } else if (T.GetOptions().Contains(lmtoRTFSaveCellPixelBestWidth)) {
      s += "\\clwWidth";
      AppendInt(s, Twips(T, bw));
      s += "\\clftsWidth3";
    } else {
      s += "\\clwWidth0";
    }
    const bool twipsUnits = style && style->Units == lmstuTwips;
    s += twipsUnits ? "\\lumetracbwtw" : "\\lumetracbw";
    AppendInt(s, bw);
    s += twipsUnits ? "\\lumetracbhtw" : "\\lumetracbh";
    AppendInt(s, cell.GetBestHeight());
  }
  switch (cell.GetCellRotation()) {
    case lmrot90:
      s += "\\cltxtbrl";
      break;
    case lmrot270:
      s += "\\cltxbtlr";
      break;
    default:
      break;
  }
  const TColor bc = cell.GetBorderColor() != clNone ? cell.GetBorderColor() : T.GetCellBorderColor();
  const TColor blc =
      cell.GetBorderLightColor() != clNone ? cell.GetBorderLightColor() : T.GetCellBorderLightColor();
  AppendBorderGroup(s, T, SD, T.GetCellBorderStyle(), T.GetCellBorderWidth(), bc, blc,
                    cell.GetVisibleBorders(), "cl");
  const TColor shade = cell.GetCellColor() != clNone ? cell.GetCellColor() : T.GetColor();
  if (shade != clNone) {
    s += "\\clcbpat";
    AppendInt(s, ColorIndex(SD, shade));
  }
  switch (cell.GetRealVAlign()) {
    case lmcMiddle:
      s += "\\clvertalc";
      break;
    case lmcBottom:
      s += "\\clvertalb";
      break;
    default:
      break;
  }
  if (Holder) s += Holder->GetExtraRTFCode(lm_rtfs_CellProps, &T, R, C, false);
  // The right edge of the cell's last column.
  const int64_t last = std::min<int64_t>(int64_t{Slot.Col} + std::max(cell.GetColSpan(), 1) - 1,
                                         static_cast<int64_t>(Edges.size()) - 1);
  s += "\\cellx";
  AppendInt(s, last >= 0 ? Edges[static_cast<size_t>(last)] : LeftIndent);
}

}  // namespace

void TLMTableItemInfo::FillRTFTables(TCustomLMRTFTables* RTFTables,
                                     TLMIntegerList* ListOverrideCountList, TPersistent*) {
  if (RTFTables) {
    RTFTables->AddColor(FColor);
    AddBorderColors(*RTFTables, FBorderStyle, FBorderColor, FBorderLightColor);
    AddBorderColors(*RTFTables, FCellBorderStyle, FCellBorderColor, FCellBorderLightColor);
    if (FVRuleWidth > 0) RTFTables->AddColor(FVRuleColor);
    if (FHRuleWidth > 0) RTFTables->AddColor(FHRuleColor);
  }
  for (int32_t r = 0; r < GetRowCount(); ++r)
    for (int32_t c = 0; c < GetColCount(); ++c) {
      TLMTableCellData* cell = GetCells(r, c);
      if (!cell) continue;
      if (RTFTables) {
        RTFTables->AddColor(cell->GetCellColor());
        RTFTables->AddColor(cell->GetBorderColor());
        RTFTables->AddColor(cell->GetBorderLightColor());
      }
      cell->GetLMData()->FillRTFTables(RTFTables, ListOverrideCountList);
    }
}

void TLMTableItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t, int32_t Level,
                               TLMRTFSavingData& SavingData, TLMRTFDocType DocType,
                               bool HiddenParent) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (rows == 0 || cols == 0) return;
  EnsureLaidOut(*this, LMData);
  auto* holder = dynamic_cast<TCustomLMData*>(LMData);
  const bool nested = Level > 0;
  const bool hidden = Hidden || HiddenParent;
  const TRowDefinition definition(*this, holder ? holder : GetMainLMData(), SavingData,
                                  Twips(*this, ParagraphLeftIndent(*this)));
  TLMAnsiString open = "{";
  if (hidden) open += "\\v";
  open += "\\pard\\intbl";
  if (nested) {
    open += "\\itap";
    AppendInt(open, SaturateToInt32(int64_t{Level} + 1));
  }
  // A hidden table hides its row and cell ends, not its cells' text: the text is written as
  // it is, and "\v" before each cell end keeps the table hidden for a reader, which takes a
  // table for hidden when all its ends are (and skips hidden text).
  const char* cellEnd =
      nested ? (hidden ? "\\v\\nestcell}" : "\\nestcell}") : (hidden ? "\\v\\cell}" : "\\cell}");
  // Each row's definition is made once and written from the same buffer before its cells and
  // after them.
  TLMAnsiString def;
  for (int32_t r = 0; r < rows; ++r) {
    def.clear();
    definition.Append(def, r, nested);
    WriteLMFText(Stream, open);
    if (!nested) WriteLMFText(Stream, def);
    for (int32_t c = 0; c < cols; ++c) {
      const TSlot slot = SlotAt(*this, r, c);
      if (!slot.Cell || slot.Col != c) continue;
      WriteLMFText(Stream, "{");
      if (slot.Own)
        slot.Cell->GetLMData()->SaveRTFToStream(
            Stream, false, SaturateToInt32(int64_t{Level} + 1), clNone, nullptr, SavingData,
            DocType, true, HiddenParent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      WriteLMFText(Stream, cellEnd);
    }
    if (nested) {
      WriteLMFText(Stream, "{\\*\\nesttableprops");
      WriteLMFText(Stream, def);
      WriteLMFText(Stream, "\\nestrow}}");
    } else {
      WriteLMFText(Stream, def);
      WriteLMFText(Stream, "\\row}");
    }
  }
  if (holder) holder->State.Include(lmstRTFSkipPar);
}

}  // namespace lectara
