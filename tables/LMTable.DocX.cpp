// The table in DocX: one w:tbl with its properties, the column grid from the screen layout and
// a w:tc per cell holding the cell's document. Children of the property elements go out in the
// standard's order, whatever order they are gathered in.
#include "document/CLMData.DocXWriter.h"
#include "document/LMFMisc.h"
#include "document/LMSavingData.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.OOXMLOrder.h"
#include "foundation/LMStr.h"
#include "tables/LMTable.Output.h"

namespace lectara {

using namespace table_output;

namespace {

// Eighths of a point from a length: twips x 8 / 20, halves to the even neighbour.
int32_t Eighths(const TLMTableItemInfo& T, TLMStyleLength W) {
  return RoundToInt32(Twips(T, W) * 8.0 / 20.0);
}

TLMAnsiString Dxa(const char* Name, int32_t Value) {
  return TLMAnsiString("<w:") + Name + " w:w=\"" + IntToStrA(Value) + "\" w:type=\"dxa\"/>";
}

// A cell's shading, kept for the colour of the cell before: cells mostly share it.
class TShadingCache {
 public:
  const TLMAnsiString& Get(TColor Color) {
    // The empty test is needed for the first call: FColor starts as clNone, so a request for
    // clNone would otherwise match and return no text. The returned reference holds good until a
    // call with another colour rewrites it.
    if (FText.empty() || Color != FColor) {
      FColor = Color;
      FText = "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + ColorToOOXMLStr(Color, true) +
              "\"/>";
    }
    return FText;
  }

 private:
  TColor FColor = clNone;
  TLMAnsiString FText;
};

// The sides of a table (Cell false) or cell border group, appended to Out in the standard's
// order (top, left, bottom, right, then the inside lines).
void AppendBorderGroup(TLMAnsiString& Out, const TLMTableItemInfo& T, TLMStyleLength W,
                       TLMTableBorderStyle S, TColor K, TColor KL, const TLMBooleanRect* V,
                       bool Cell) {
  static constexpr const char* names[] = {"top", "left", "bottom", "right"};
  static constexpr TLMRectSide sides[] = {lmrsTop, lmrsLeft, lmrsBottom, lmrsRight};
  static constexpr bool leftOrTop[] = {true, true, false, false};
  const char* wrap = Cell ? "tcBorders" : "tblBorders";
  const size_t start = Out.size();
  Out += "<w:";
  Out += wrap;
  Out += '>';
  const size_t children = Out.size();
  const auto nil = [&](const char* name) { ((Out += "<w:") += name) += " w:val=\"nil\"/>"; };
  // With no border width a cell must say so on each side, or it would take the table's lines. A
  // table has nothing to override and writes no sides.
  if (W <= 0) {
    if (Cell)
      for (const char* name : names) nil(name);
  } else {
    const TLMAnsiString z = IntToStrA(Eighths(T, W));
    // K is the main colour and KL the light one. A raised border has the light colour at top and
    // left, a lowered one at bottom and right, and a plain colour border uses K all round.
    const TColor leftTop = S == lmtbRaisedColor ? KL : K;
    const TColor rightBottom = S == lmtbLoweredColor ? KL : K;
    for (int i = 0; i < 4; ++i) {
      // A null V means that no side is hidden. A hidden side is written as nil for a cell and left
      // out for a table.
      if (V && !V->GetSide(sides[i])) {
        if (Cell) nil(names[i]);
        continue;
      }
      (Out += "<w:") += names[i];
      switch (S) {
        case lmtbRaised:
          ((Out += " w:val=\"outset\" w:sz=\"") += z) += "\"/>";
          break;
        case lmtbLowered:
          ((Out += " w:val=\"inset\" w:sz=\"") += z) += "\"/>";
          break;
        default:
          ((Out += " w:val=\"single\" w:sz=\"") += z) += "\" w:color=\"";
          (Out += ColorToOOXMLStr(leftOrTop[i] ? leftTop : rightBottom, true)) += "\"/>";
          break;
      }
    }
    // The inside lines can carry just one colour, so they are written when the cells' borders have
    // a single one. In the other cases NeedsOwnBorders makes the cells write their borders
    // themselves.
    const TLMTableBorderStyle cs = T.GetCellBorderStyle();
    if (!Cell && T.GetCellBorderWidth() > 0 && T.GetCellBorderColor() != clNone &&
        (cs == lmtbColor ||
         ((cs == lmtbRaisedColor || cs == lmtbLoweredColor) &&
          T.GetCellBorderColor() == T.GetCellBorderLightColor()))) {
      const TLMAnsiString inner = "w:val=\"single\" w:sz=\"" +
                                  IntToStrA(Eighths(T, T.GetCellBorderWidth())) +
                                  "\" w:color=\"" + ColorToOOXMLStr(T.GetCellBorderColor(), true) +
                                  "\"/>";
      Out += "<w:insideH " + inner + "<w:insideV " + inner;
    }
  }
  // No side was written, so the opening tag is taken back too and Out is as it was on entry.
  if (Out.size() == children) {
    Out.resize(start);
    return;
  }
  ((Out += "</w:") += wrap) += '>';
}

bool NeedsOwnBorders(const TLMTableItemInfo& T, const TLMTableCellData& Cell, int32_t MR,
                     int32_t C) {
  if (T.GetCellBorderWidth() == 0) return false;
  // Cells on the table's edge write their own borders, since the outer sides would otherwise come
  // from the table's border. In a table of 4 rows a cell at row 2 spanning 2 rows reaches 4 and so
  // counts as the last row.
  if (MR == 0 || C == 0 || int64_t{MR} + Cell.GetRowSpan() == T.GetRowCount() ||
      int64_t{C} + Cell.GetColSpan() == T.GetColCount())
    return true;
  if (Cell.GetVisibleBorders() && !Cell.GetVisibleBorders()->IsAllEqual(true)) return true;
  const TLMTableBorderStyle s = T.GetCellBorderStyle();
  if (s == lmtbRaised || s == lmtbLowered) return true;
  const bool twoColors = s == lmtbRaisedColor || s == lmtbLoweredColor;
  if (twoColors && T.GetCellBorderColor() != T.GetCellBorderLightColor()) return true;
  // clNone means that the cell has no colour of its own, which is never a difference.
  const auto differs = [](TColor own, TColor table) { return own != clNone && own != table; };
  if (s == lmtbColor) return differs(Cell.GetBorderColor(), T.GetBorderColor());
  return differs(Cell.GetBorderColor(), T.GetBorderColor()) ||
         differs(Cell.GetBorderLightColor(), T.GetBorderLightColor());
}

TLMAnsiString TableProperties(const TLMTableItemInfo& T, TCustomLMData* Holder) {
  TLMAnsiString s;
  // A best width of 0 means automatic, and the width from the layout is written. A negative one is
  // a percentage, and a positive one is a length in the table's units.
  const TLMHTMLLength bw = T.GetBestWidth();
  if (bw == 0)
    s += Dxa("tblW", TLMStyle::PixelsToTwips(T.GetFmt().FWidth));
  else if (bw < 0)
    s += "<w:tblW w:w=\"" + IntToStrA(Fiftieths(bw)) + "\" w:type=\"pct\"/>";
  else
    s += Dxa("tblW", Twips(T, bw));
  const TLMAlignment align = ParagraphAlignment(T);
  if (align == lmaRight) s += "<w:jc w:val=\"right\"/>";
  if (align == lmaCenter) s += "<w:jc w:val=\"center\"/>";
  if (!T.GetOptions().Contains(lmtoRTFAllowAutofit)) s += "<w:tblLayout w:type=\"fixed\"/>";
  AppendBorderGroup(s, T, T.GetTableBorderWidth(), T.GetBorderStyle(), T.GetBorderColor(),
                    T.GetBorderLightColor(), T.GetVisibleBorders(), false);
  const int32_t hp = Twips(T, T.GetCellHPadding()), vp = Twips(T, T.GetCellVPadding());
  s += "<w:tblCellMar>" + Dxa("top", vp) + Dxa("left", hp) + Dxa("bottom", vp) +
       Dxa("right", hp) + "</w:tblCellMar>";
  // A quarter of the sum is half the average of the two spacings, as the gap between two cells is
  // shared by both: 60 and 20 twips give 20. A result of 0 or less writes no element.
  const int32_t spacing = RoundToInt32(
      Twips(T, int64_t{T.GetCellHSpacing()} + T.GetCellVSpacing()) / 4.0);
  if (spacing > 0) s += Dxa("tblCellSpacing", spacing);
  if (const TLMStyleLength indent = ParagraphLeftIndent(T); indent != 0)
    s += Dxa("tblInd", Twips(T, indent));
  // The temporary cache lives to the end of the statement, long enough for its text to be
  // appended.
  if (T.GetColor() != clNone) s += TShadingCache().Get(T.GetColor());
  if (Holder) s += Holder->GetExtraDocXCode(lm_docxs_TableProps, const_cast<TLMTableItemInfo*>(&T), -1, -1);
  return "<w:tblPr>" + OrderOOXMLChildrenBy(s, OOXMLTablePropertiesOrder) + "</w:tblPr>";
}

// Appends a cell's w:tcPr (nothing when it has no properties). Its own children are made in the
// standard's order; only extra code from the holder sends them through the ordering helper.
void AppendCellProperties(TLMAnsiString& Out, TLMTableItemInfo& T, TCustomLMData* Holder,
                          int32_t R, int32_t C, const TSlot& Slot, TShadingCache& Shading) {
  const TLMTableCellData& cell = *Slot.Cell;
  // Both positions are kept so that an element left without children can be removed whole at the
  // end.
  const size_t start = Out.size();
  Out += "<w:tcPr>";
  const size_t children = Out.size();
  const TLMHTMLLength bw = cell.GetBestWidth();
  if (bw > 0 && T.GetOptions().Contains(lmtoRTFSaveCellPixelBestWidth)) {
    // The best width covers the content alone, so padding and border are added on both sides: 100
    // with padding 5 and border 1 gives 112 before conversion to twips. A negative cell spacing
    // makes the cell narrower.
    int64_t w = Twips(T, int64_t{bw} +
                             2 * (int64_t{T.GetCellHPadding()} + T.GetCellBorderWidth()));
    if (T.GetCellHSpacing() < 0) w += Twips(T, T.GetCellHSpacing());
    Out += Dxa("tcW", SaturateToInt32(w));
  } else if (bw < 0) {
    Out += "<w:tcW w:w=\"";
    AppendInt(Out, Fiftieths(bw));
    Out += "\" w:type=\"pct\"/>";
  }
  if (cell.GetColSpan() > 1) {
    Out += "<w:gridSpan w:val=\"";
    AppendInt(Out, cell.GetColSpan());
    Out += "\"/>";
  }
  // A slot that is not the cell's own lies below it in a vertical merge. It gets a continuing
  // vMerge, while the first row of the merge is marked with restart.
  if (!Slot.Own)
    Out += "<w:vMerge/>";
  else if (cell.GetRowSpan() > 1)
    Out += "<w:vMerge w:val=\"restart\"/>";
  // The cell's main row is passed, not R, so each row of a merged cell gets the same answer and
  // the same borders.
  if (NeedsOwnBorders(T, cell, Slot.Row, C)) {
    const TColor k = cell.GetBorderColor() != clNone ? cell.GetBorderColor() : T.GetCellBorderColor();
    const TColor kl = cell.GetBorderLightColor() != clNone ? cell.GetBorderLightColor()
                                                           : T.GetCellBorderLightColor();
    AppendBorderGroup(Out, T, T.GetCellBorderWidth(), T.GetCellBorderStyle(), k, kl,
                      cell.GetVisibleBorders(), true);
  }
  // Shading, text direction, alignment and the holder's extra code go out once, with the row where
  // the cell starts.
  if (Slot.Own) {
    // A cell without a colour of its own takes the table's. If that is clNone too, no shading is
    // written.
    const TColor shade = cell.GetCellColor() != clNone ? cell.GetCellColor() : T.GetColor();
    if (shade != clNone) Out += Shading.Get(shade);
    if (cell.GetCellRotation() == lmrot90) Out += "<w:textDirection w:val=\"tbRl\"/>";
    if (cell.GetCellRotation() == lmrot270) Out += "<w:textDirection w:val=\"btLr\"/>";
    TLMCellVAlign v = cell.GetVAlign();
    if (v == lmcVDefault) v = T.GetRows().GetRow(R)->FVAlign;
    if (v == lmcMiddle) Out += "<w:vAlign w:val=\"center\"/>";
    if (v == lmcBottom) Out += "<w:vAlign w:val=\"bottom\"/>";
    if (Holder) {
      const TLMAnsiString extra = Holder->GetExtraDocXCode(lm_docxs_CellProps, &T, R, C);
      if (!extra.empty()) {
        // The extra code may hold elements that belong before those already written. The children
        // are therefore taken out, joined with it and put back in order, while the text before
        // them stays in place.
        const TLMAnsiString all = Out.substr(children) + extra;
        Out.resize(children);
        Out += OrderOOXMLChildrenBy(all, OOXMLCellPropertiesOrder);
      }
    }
  }
  if (Out.size() == children) {
    Out.resize(start);
    return;
  }
  Out += "</w:tcPr>";
}

}  // namespace

void TLMTableItemInfo::SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t,
                                 TLMDocXSavingData* SavingData, bool HiddenParent) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (rows == 0 || cols == 0 || !SavingData) return;
  // The layout must be up to date before the properties and the grid are made, as both read widths
  // from it.
  EnsureLaidOut(*this, LMData);
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  TCustomLMData* holder = doc ? doc : GetMainLMData();
  // Once a parent or the table itself is hidden, the rows are marked hidden and the flag is passed
  // on to the cells' documents.
  const bool hidden = HiddenParent || Hidden;
  const TLMStyle* style = GetTableStyle();
  TLMAnsiString s = "<w:tbl>" + TableProperties(*this, holder) + "<w:tblGrid>";
  const TLMTableItemFormattingInfo& F = GetFmt();
  for (int32_t c = 0; c < cols; ++c) {
    // A column for which the layout has no width counts as 0, so the grid still has one entry per
    // column.
    const int32_t px = c < F.ColWidths.Count() ? F.ColWidths.Get(c) : 0;
    // The pixel width is first turned into the table's units, so that it can be added to the
    // padding and spacing and converted to twips once. With no style, width 80, padding 4 and
    // spacing 2 give 8 + 80 + 2 = 90.
    const int64_t units = 2 * int64_t{FCellHPadding} + (style ? style->PixelsToUnits(px) : px) +
                          FCellHSpacing;
    s += "<w:gridCol w:w=\"" + IntToStrA(Twips(*this, units)) + "\"/>";
  }
  s += "</w:tblGrid>";
  // What goes out between two cell documents is gathered in s and written at once.
  TShadingCache shading;
  for (int32_t r = 0; r < rows; ++r) {
    TLMTableRow* row = FRows->GetRow(r);
    s += "<w:tr>";
    const size_t propsAt = s.size();
    s += "<w:trPr>";
    const size_t props = s.size();
    if (r < FHeadingRowCount) s += "<w:tblHeader/>";
    if (row->FKeepTogether) s += "<w:cantSplit/>";
    // The row's best height is a minimum, so it is written as atLeast and taller content can still
    // stretch the row.
    if (const int32_t h = Twips(*this, row->GetBestHeight()); h > 0) {
      s += "<w:trHeight w:val=\"";
      AppendInt(s, h);
      s += "\" w:hRule=\"atLeast\"/>";
    }
    if (hidden) s += "<w:hidden/>";
    if (holder) s += holder->GetExtraDocXCode(lm_docxs_RowProps, this, r, -1);
    if (s.size() == props)
      s.resize(propsAt);
    else
      s += "</w:trPr>";
    for (int32_t c = 0; c < cols; ++c) {
      const TSlot slot = SlotAt(*this, r, c);
      // A cell spanning columns is written at its first column, and gridSpan stands for the rest:
      // with a span of 3 at column 1, columns 2 and 3 are skipped. Rows below a merged cell are
      // not skipped, as each needs its own w:tc.
      if (!slot.Cell || slot.Col != c) continue;
      s += "<w:tc>";
      AppendCellProperties(s, *this, holder, r, c, slot, shading);
      if (slot.Own) {
        // The gathered markup must reach the stream before the cell's document, which writes to
        // the same stream. Clearing s afterwards keeps it from going out twice.
        WriteLMFText(Stream, s);
        s.clear();
        slot.Cell->GetLMData()->SaveOOXMLDocumentToStream(Stream, L"", false, false, true, hidden, clNone,
                                             nullptr, SavingData);
      } else {
        // The format requires a paragraph in each table cell, so a continuing cell of a vertical
        // merge gets an empty one.
        s += "<w:p/>";
      }
      s += "</w:tc>";
    }
    // The table's checkpoint goes out once, after the cells of the first row and before that row
    // is closed.
    if (r == 0 && GetCheckpoint()) s += GetOOXMLCheckpointStr(GetCheckpoint(), *SavingData);
    s += "</w:tr>";
  }
  s += "</w:tbl>";
  // Writes what has been gathered since the last cell document, including the closing tags.
  WriteLMFText(Stream, s);
}

}  // namespace lectara
