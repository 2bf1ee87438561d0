// A table's layout and a document's lines as text, to compare a layout with another.
#pragma once

#include <sstream>
#include <string>

#include "tables/LMTable.h"

namespace lectara::edittest {

// Writes layout numbers into strings that match only when each printed value does. TableLayout and
// DocLayout call each other: a table prints its cells' documents, a document prints the tables
// among its items, and each step down indents by two more spaces, so nesting of any depth is
// covered. Both only read, so a dump can be taken before and after a new layout.
inline void PutList(std::ostringstream& Out, const char* Name, const TLMIntegerList& L) {
  Out << Name;
  for (int32_t i = 0; i < L.Count(); ++i) Out << ' ' << L.Get(i);
  Out << '\n';
}

// Declared ahead because DocLayout calls it and it calls DocLayout.
inline std::string TableLayout(TLMTableItemInfo& T, const std::string& Indent);

// A document's lines and the tables among its items.
inline std::string DocLayout(TCustomLMFormattedData& D, const std::string& Indent) {
  std::ostringstream out;
  out << Indent << "doc " << D.DocumentWidth << " x " << D.DocumentHeight << '\n';
  for (int32_t i = 0; i < D.DrawItems->Count(); ++i) {
    const TLMDrawLineInfo* di = D.DrawItems->Get(i);
    out << Indent << di->GetKindCode() << ' ' << di->ItemNo << ' ' << di->Offs << ' '
        << di->Length << ' ' << di->Left << ' ' << di->Top << ' ' << di->Width << ' '
        << di->Height << '\n';
  }
  for (int32_t i = 0; i < D.GetItemCount(); ++i)
    if (auto* inner = dynamic_cast<TLMTableItemInfo*>(D.GetItem(i)))
      out << TableLayout(*inner, Indent + "  ");
  return out.str();
}

inline std::string TableLayout(TLMTableItemInfo& T, const std::string& Indent) {
  std::ostringstream out;
  const TLMTableItemFormattingInfo& f = T.GetFmt();
  // PutList writes no indent itself, so it is streamed before each call.
  out << Indent << "table " << f.FWidth << " x " << f.FHeight << '\n' << Indent;
  PutList(out, "cols", f.ColWidths);
  out << Indent;
  PutList(out, "col starts", f.ColStarts);
  out << Indent;
  PutList(out, "rows", f.RowHeights);
  out << Indent;
  PutList(out, "row starts", f.RowStarts);
  // A slot without a cell prints nothing, so the text also shows which slots hold cells.
  for (int32_t r = 0; r < T.GetRowCount(); ++r)
    for (int32_t c = 0; c < T.GetColCount(); ++c)
      if (TLMTableCellData* cell = T.GetCells(r, c)) {
        out << Indent << "cell " << r << ',' << c << ' ' << cell->FLeft << ' ' << cell->FTop << ' '
            << cell->FWidth << ' ' << cell->FHeight << '\n';
        // An edited cell's lines are its editor's.
        auto* shown = dynamic_cast<TCustomLMFormattedData*>(cell->GetLMData());
        // The cast gives null for a null pointer too, and the cell's own lines are then printed.
        out << DocLayout(shown ? *shown : *cell, Indent + "  ");
      }
  return out.str();
}

}  // namespace lectara::edittest
