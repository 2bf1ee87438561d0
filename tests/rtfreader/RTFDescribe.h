// A document read from RTF as one line of text: the words with the items around them, so that
// a test states by hand what a file must give (tables, notes, boxes, pictures, links, markers,
// bookmarks and page breaks) and compares the whole of it at once.
#pragma once

#include <string>

#include "document/LMFieldItems.h"
#include "document/LMItem.Picture.h"
#include "document/LMItem.Tab.h"
#include "document/LMMarkerItem.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "tables/LMTable.h"

namespace lectara::test {

// Paragraphs are split by "|", lines by "/"; "@name " is a bookmark, "<pb>" a page break
// before the item; "[...]" a table (rows split by "//", cells by ","; a span "{cols,rows}");
// "^(...)" a footnote, "^e(...)" an endnote, "<box:...>" a text box, "<side:...>" a sidenote,
// "<pic>" a picture, "{text->target}" a link, "#n" a marker showing n, "^n" a note's own
// number, "<tab>", "<page>", "<pages>".
inline std::wstring Describe(TCustomLMData& d) {
  std::wstring out;
  for (int i = 0; i < d.GetItemCount(); ++i) {
    TCustomLMItemInfo* it = d.GetItem(i);
    if (i > 0 && !it->GetSameAsPrev()) out += it->GetBR() ? L"/" : L"|";
    if (it->GetPageBreakBefore()) out += L"<pb>";
    if (TLMCPInfo* cp = it->GetCheckpoint()) out += L"@" + cp->Name + L" ";
    std::wstring s;
    if (auto* t = dynamic_cast<TLMTableItemInfo*>(it)) {
      s = L"[";
      for (int32_t r = 0; r < t->GetRowCount(); ++r) {
        if (r > 0) s += L"//";
        bool first = true;
        for (int32_t c = 0; c < t->GetColCount(); ++c) {
          TLMTableCellData* cell = t->GetCells(r, c);
          if (!cell) continue;
          if (!first) s += L",";
          first = false;
          s += Describe(*cell);
          if (cell->FColSpan > 1 || cell->FRowSpan > 1)
            s += L"{" + std::to_wstring(cell->FColSpan) + L"," + std::to_wstring(cell->FRowSpan) +
                 L"}";
        }
      }
      s += L"]";
    } else if (auto* box = dynamic_cast<TLMSidenoteItemInfo*>(it)) {
      s = (dynamic_cast<TLMTextBoxItemInfo*>(it) ? L"<box:" : L"<side:") + Describe(*box->GetDocument()) + L">";
    } else if (auto* note = dynamic_cast<TLMEndnoteItemInfo*>(it)) {
      s = L"^e(" + Describe(*note->GetDocument()) + L")";
    } else if (auto* foot = dynamic_cast<TLMFootnoteItemInfo*>(it)) {
      s = L"^(" + Describe(*foot->GetDocument()) + L")";
    } else if (auto* marker = dynamic_cast<TLMMarkerItemInfo*>(it)) {
      s = L"#" + marker->DisplayString;
    } else if (it->StyleNo == -205) {
      s = L"^n";
    } else if (dynamic_cast<TLMGraphicItemInfo*>(it)) {
      s = L"<pic>";
    } else if (dynamic_cast<TLMTabItemInfo*>(it)) {
      s = L"<tab>";
    } else if (dynamic_cast<TLMPageNumberItemInfo*>(it)) {
      s = L"<page>";
    } else if (dynamic_cast<TLMPageCountItemInfo*>(it)) {
      s = L"<pages>";
    } else if (it->StyleNo >= 0) {
      s = d.GetItemTextW(i);
    } else {
      s = L"<" + std::to_wstring(it->StyleNo) + L">";
    }
    if (!it->GetTag().empty() && it->StyleNo != -60) s = L"{" + s + L"->" + it->GetTag() + L"}";
    out += s;
  }
  return out;
}

}  // namespace lectara::test
