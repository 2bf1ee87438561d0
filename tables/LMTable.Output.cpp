// The table's plain text (the whole table and a selection of its cells), and what its RTF,
// DocX and HTML writers share.
#include "tables/LMTable.Output.h"

#include <charconv>

#include "document/CLMData.LMFWriter.h"
#include "foundation/LMClasses.h"
#include "foundation/LMStringStream.h"
#include "foundation/LMUni.h"
#include "layout/CLMFData.h"
#include "styles/LMStyle.ParaStyles.h"

namespace lectara {

namespace table_output {

namespace {

// Turns a table into plain text by walking its grid, letting each cell's document write itself
// into the stream and putting the separators between. The whole-table path serves both the text
// writer's hook and AsText, while a selection has its own walk with different separator rules. The
// helpers before them give writers a current layout, paragraph settings, unit conversion and
// lookup of merged cells. Paragraph settings come from the style sheet by the table's paragraph
// number, with neutral defaults when there is no sheet or the number is out of range.
const TParaInfo* ParaStyleOf(const TLMTableItemInfo& Table) {
  const TLMStyle* style = Table.GetTableStyle();
  if (!style || Table.ParaNo < 0 || Table.ParaNo >= style->GetParaStyles().Count()) return nullptr;
  return style->GetParaStyles().Items(Table.ParaNo);
}

// Width a table is laid out at when its document has no laid-out width to give it (pixels).
constexpr int32_t DefaultLayoutWidth = 600;

}  // namespace

void EnsureLaidOut(TLMTableItemInfo& Table, TPersistent* LMData) {
  const TLMTableItemFormattingInfo& F = Table.GetFmt();
  const int32_t cols = Table.GetColCount();
  // A width alone is not enough: both column lists must match the grid as well, since writers
  // index them by column.
  const bool current = F.FWidth != 0 && Table.DrawItemNo >= 0 && F.ColWidths.Count() == cols &&
                       F.ColStarts.Count() == cols;
  if (current) return;
  auto* formatted = dynamic_cast<TCustomLMFormattedData*>(LMData);
  int32_t width = DefaultLayoutWidth;
  TCanvas* canvas = nullptr;
  if (formatted) {
    // A document width of zero or less keeps the default, and a holder that is not formatted data
    // also leaves the canvas null.
    if (formatted->DocumentWidth > 0) width = formatted->DocumentWidth;
    canvas = formatted->GetFormatCanvas();
  }
  // The layout call returns these two through references; they are not needed here.
  int32_t hshift = 0, desc = 0;
  Table.OnDocWidthChange(width, nullptr, false, canvas, LMData, nullptr, hshift, desc, false,
                         false, false);
}

TLMAlignment ParagraphAlignment(const TLMTableItemInfo& Table) {
  const TParaInfo* para = ParaStyleOf(Table);
  return para ? para->GetAlignment() : lmaLeft;
}

TLMStyleLength ParagraphLeftIndent(const TLMTableItemInfo& Table) {
  const TParaInfo* para = ParaStyleOf(Table);
  return para ? para->GetLeftIndent() : 0;
}

int32_t Twips(const TLMTableItemInfo& Table, int64_t v) {
  const TLMStyle* style = Table.GetTableStyle();
  // Clamped before the conversion, so a 64-bit sum outside the 32-bit range ends at the limit
  // instead of wrapping. Without a style sheet the clamped value is returned as it is.
  const int32_t value = SaturateToInt32(v);
  return style ? style->GetAsTwips(value) : value;
}

void AppendInt(TLMAnsiString& Out, int64_t Value) {
  // The longest 64-bit value takes 20 characters with its sign. to_chars adds no terminator, so
  // the end pointer it returns marks what to append.
  char digits[24];
  Out.append(digits, std::to_chars(digits, digits + sizeof digits, Value).ptr);
}

// For a merged cell at (0, 0) covering two columns, asking for (0, 1) gives that cell with Row 0,
// Col 0 and Own false. Writers can thus emit a cell once, where Own is true.
TSlot SlotAt(const TLMTableItemInfo& Table, int32_t Row, int32_t Col) {
  TSlot s;
  s.Cell = Table.GetRows().GetMainCell(Row, Col, s.Row, s.Col);
  s.Own = s.Cell && s.Row == Row && s.Col == Col;
  return s;
}

}  // namespace table_output

namespace {

void WriteRaw(TStream& Stream, const TLMRawByteString& s) {
  if (!s.empty()) Stream.WriteBuffer(s.data(), static_cast<int32_t>(s.size()));
}

TLMCodePage CodePageFor(const TLMTableItemInfo& Table, TLMCodePage CodePage) {
  // Zero means no choice was made and falls back to the style sheet's default; without a sheet it
  // stays zero.
  if (CodePage) return CodePage;
  const TLMStyle* style = Table.GetTableStyle();
  return style ? style->GetDefCodePage() : 0;
}

}  // namespace

namespace {

// The cells' texts, the column separator after every column but the last, the row separator
// after every row but the last.
void WriteTableText(TLMTableItemInfo& Table, TStream& Stream, int32_t LineWidth,
                    const std::wstring& Path, bool TextOnly, bool Unicode, TLMCodePage CodePage) {
  // Settled before anything is converted, so that separators and cell texts use the same code
  // page.
  CodePage = CodePageFor(Table, CodePage);
  const TLMRawByteString rowSep =
      UnicodeStringToRawText(Table.GetTextRowSeparator(), Unicode, CodePage);
  const TLMRawByteString colSep =
      UnicodeStringToRawText(Table.GetTextColSeparator(), Unicode, CodePage);
  const int32_t rows = Table.GetRowCount(), cols = Table.GetColCount();
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      // A slot without a cell writes no text but still gets its separator, so later columns keep
      // their position in the row.
      if (TLMTableCellData* cell = Table.GetCells(r, c))
        cell->GetLMData()->SaveTextToStream(Path, Stream, LineWidth, false, TextOnly, Unicode, false, CodePage,
                               false);
      if (c + 1 < cols) WriteRaw(Stream, colSep);
    }
    if (r + 1 < rows) WriteRaw(Stream, rowSep);
  }
}

// The text writer's hook: a table's text goes straight into the save's stream.
bool SaveTableText(TCustomLMItemInfo& Item, TStream& Stream, int32_t LineWidth,
                   const std::wstring& Path, bool TextOnly, bool Unicode, TLMCodePage CodePage) {
  auto* table = dynamic_cast<TLMTableItemInfo*>(&Item);
  // False tells the caller that the item is not a table and nothing was written.
  if (!table) return false;
  WriteTableText(*table, Stream, LineWidth, Path, TextOnly, Unicode, CodePage);
  return true;
}

}  // namespace

void InstallTableTextWriter() { LMSaveItemText = SaveTableText; }

TLMRawByteString TLMTableItemInfo::AsText(int32_t LineWidth, TPersistent*, const TLMRawByteString&,
                                          const TLMUnicodeString& Path, bool TextOnly, bool Unicode,
                                          TLMCodePage CodePage) {
  // Built on the C heap: a global-memory block for each table's text cost more than the
  // text itself in documents of many small tables.
  TLMStringStream out;
  // Shares the walk with the hook, so both ways give the same text.
  WriteTableText(*this, out, LineWidth, Path, TextOnly, Unicode, CodePage);
  return out.TakeBytes();
}

// Only selected cells are written, and unselected ones leave no empty place. With (0, 0), (0, 2)
// and (2, 1) selected, the first row gives two texts with one column separator, the second gives
// nothing and the third gives one text.
void TLMTableItemInfo::SaveTextSelection(TStream& Stream, TPersistent*, int32_t LineWidth,
                                         const TLMUnicodeString& Path, bool TextOnly,
                                         bool Unicode, TLMCodePage CodePage) {
  CodePage = CodePageFor(*this, CodePage);
  const TLMRawByteString rowSep = UnicodeStringToRawText(FTextRowSeparator, Unicode, CodePage);
  const TLMRawByteString colSep = UnicodeStringToRawText(FTextColSeparator, Unicode, CodePage);
  const int32_t rows = GetRowCount(), cols = GetColCount();
  for (int32_t r = 0; r < rows; ++r) {
    // Per row: tells whether a column separator is due before the next cell and whether the row
    // ends with a row separator.
    bool any = false;
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = GetCells(r, c);
      if (!cell || !IsCellSelected(r, c)) continue;
      if (any) WriteRaw(Stream, colSep);
      cell->GetLMData()->SaveTextToStream(Path, Stream, LineWidth, false, TextOnly, Unicode, false, CodePage,
                             false);
      any = true;
    }
    // Unlike the whole-table text, the last row written is also followed by a separator.
    if (any) WriteRaw(Stream, rowSep);
  }
}

}  // namespace lectara
