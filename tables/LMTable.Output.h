// What the table's RTF, DocX, HTML and text writers share: a layout that matches the grid,
// the table paragraph's alignment and indent, and lengths in 64 bits.
#pragma once

#include <cstdint>

#include "tables/LMTable.h"

namespace lectara {

class TCustomLMData;

// Lets the plain-text writer write a table's text straight into its stream (with the table
// item class, at start-up).
void InstallTableTextWriter();

namespace table_output {

// Lays the table out when it never was, or when columns came or went since its layout: the
// writers read a width for every grid column. The holder's document width is used when that
// document is formatted, else 600 pixels.
void EnsureLaidOut(TLMTableItemInfo& Table, TPersistent* LMData);

// The alignment and left indent (style units) of the table's paragraph; left and 0 without
// a style sheet or with a paragraph number outside it.
TLMAlignment ParagraphAlignment(const TLMTableItemInfo& Table);
TLMStyleLength ParagraphLeftIndent(const TLMTableItemInfo& Table);

// Twips of a style length computed in 64 bits (stored lengths are any 32-bit value).
int32_t Twips(const TLMTableItemInfo& Table, int64_t v);
// Appends Value's decimal digits, without a temporary string.
void AppendInt(TLMAnsiString& Out, int64_t Value);

// -v x 50: a percentage in fiftieths.
inline int32_t Fiftieths(int32_t v) { return SaturateToInt32(-int64_t{v} * 50); }

// The main cell covering (Row, Col) and its position.
struct TSlot {
  TLMTableCellData* Cell = nullptr;
  int32_t Row = -1, Col = -1;
  // The slot holds the cell itself (not a slot covered by a span).
  bool Own = false;
};
TSlot SlotAt(const TLMTableItemInfo& Table, int32_t Row, int32_t Col);

}  // namespace table_output

}  // namespace lectara
