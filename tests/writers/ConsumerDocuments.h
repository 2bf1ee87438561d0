// Small documents of the forms real consumers read back wrongly once: bullets in text, links to
// bookmarks, tables with merged cells in every position, tables followed by a paragraph. The
// writers' tests save them for LibreOffice, python-docx, Chromium and the rich-edit control;
// the reader's tests load what the RTF writer makes of them and save it again.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/LMFieldItems.h"
#include "printing/LMNote.h"
#include "tables/LMTable.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::test::consumer_docs {

inline void PutCell(TLMTableCellData* Cell, const std::wstring& Text) {
  Cell->Clear();
  Cell->AddNL(Text, 0, 0);
}

// A text style for links that holds 8-bit text unless Unicode.
inline int32_t AddLinkStyle(TViewerFixture& F, bool Unicode) {
  TFontInfo* link = F.Style->GetTextStyles().Add();
  link->SetJump(true);
  link->SetUnicode(Unicode);
  return link->GetIndex();
}

// Bullets (U+2022) inside and at the start of text in a Unicode style, and as the byte 0x95 in
// an 8-bit one: "A•B", "• other item", "C•D".
inline void Bullets(TViewerFixture& F) {
  TFontInfos& text = F.Style->GetTextStyles();
  text.Items(0)->SetUnicode(true);
  TFontInfo* ansi = text.Add();
  ansi->SetUnicode(false);
  F.Data().AddNL(L"A\u2022B", 0, 0);
  F.Data().AddNL(L"\u2022 other item", 0, 0);
  F.Data().AddNL(L"C\u2022D", ansi->GetIndex(), 0);
}

// Page fields in text: "Page " and a page number with no number-type switch, " of " and the
// page count; then "Roman " and a page number shown in lower-case roman numerals.
inline void Fields(TViewerFixture& F) {
  TLumetraLMData& d = F.Data();
  const auto field = [&d](TCustomLMItemInfo* Item) {
    d.AddItem(L"", Item);
    Item->SetSameAsPrev(true);
  };
  d.AddNL(L"Page ", 0, 0);
  field(new TLMPageNumberItemInfo(&d, lmpntDefault, 0));
  d.AddNL(L" of ", 0, -1);
  field(new TLMPageCountItemInfo(&d, 0));
  d.AddNL(L"Roman ", 0, 0);
  field(new TLMPageNumberItemInfo(&d, lmpntLowerRoman, 0));
}

// The checkpoints of InternalLinks and the text of the link to each, in document order.
inline const std::vector<std::pair<std::wstring, std::wstring>>& InternalLinkTargets() {
  static const std::vector<std::pair<std::wstring, std::wstring>> links = {
      {L"Intro", L"to intro"}, {L"Second part", L"to second"}, {L"_Toc123", L"to toc"}};
  return links;
}

// A table of contents of links to three named checkpoints by name ("#name", the item's tag, as
// the RTF reader leaves them), the headings they mark, and a link in a table cell.
inline void InternalLinks(TViewerFixture& F) {
  const int32_t link = AddLinkStyle(F, true);
  TLumetraLMData& d = F.Data();
  for (const auto& [name, text] : InternalLinkTargets()) d.AddNLTag(text, link, 0, L"#" + name);
  d.AddNL(L"Body before", 0, 0);
  for (const auto& [name, text] : InternalLinkTargets()) {
    d.AddNamedCheckpointExTag(name, false, {});
    d.AddNL(L"Heading " + name, 0, 0);
    d.AddNL(L"Text under " + name, 0, 0);
  }
  auto* table = new TLMTableItemInfo(1, 2, &d);
  PutCell(table->GetCells(0, 0), L"cell");
  TLMTableCellData* cell = table->GetCells(0, 1);
  cell->Clear();
  cell->AddNLTag(L"cell link", link, 0, L"#Intro");
  d.AddItem(L"", table);
  d.AddNL(L"End", 0, 0);
}

// Links into and out of the documents a page holds: from the body to a checkpoint in a table
// cell and to one in a footnote, and from a cell and a footnote to a checkpoint of the body.
// Each checkpoint stands before a paragraph of its own ("Heading Intro", "Cell heading",
// "Note text"), where the link must lead.
inline void NestedLinks(TViewerFixture& F) {
  const int32_t link = AddLinkStyle(F, true);
  TLumetraLMData& d = F.Data();
  d.AddNLTag(L"to cell mark", link, 0, L"#InCell");
  d.AddNLTag(L"to note mark", link, 0, L"#InNote");
  d.AddNamedCheckpointExTag(L"Intro", false, {});
  d.AddNL(L"Heading Intro", 0, 0);
  auto* table = new TLMTableItemInfo(1, 2, &d);
  TLMTableCellData* from = table->GetCells(0, 0);
  from->Clear();
  from->AddNLTag(L"cell link", link, 0, L"#Intro");
  TLMTableCellData* to = table->GetCells(0, 1);
  to->Clear();
  to->AddNamedCheckpointExTag(L"InCell", false, {});
  to->AddNL(L"Cell heading", 0, 0);
  d.AddItem(L"", table);
  d.AddNL(L"Text with notes", 0, 0);
  auto* marked = new TLMFootnoteItemInfo(&d);
  marked->GetDocument()->AddNamedCheckpointExTag(L"InNote", false, {});
  marked->GetDocument()->AddNL(L"Note text", 0, 0);
  d.AddItem(L"", marked);
  auto* linking = new TLMFootnoteItemInfo(&d);
  linking->GetDocument()->AddNLTag(L"note link", link, 0, L"#Intro");
  d.AddItem(L"", linking);
}

// A table whose rows end in slots of every kind: a cell merged over the last column of two
// rows, one merged over the last two columns of two rows, and a row merged across all columns.
// Row and column counts and the cells each row holds must survive every round trip.
//   row 0: A0 B0 C0(2 rows)
//   row 1: A1 B1 |
//   row 2: A2 B2(2 cols, 2 rows)
//   row 3: A3 |  |
//   row 4: W(3 cols)
inline TLMTableItemInfo* CoveredSlots(TViewerFixture& F) {
  TLumetraLMData& d = F.Data();
  d.AddNL(L"Grid", 0, 0);
  auto* table = new TLMTableItemInfo(5, 3, &d);
  table->SetBorderWidth(1);
  table->SetCellBorderWidth(1);
  const wchar_t* texts[5][3] = {{L"A0", L"B0", L"C0"},
                                {L"A1", L"B1", L""},
                                {L"A2", L"B2", L""},
                                {L"A3", L"", L""},
                                {L"W", L"", L""}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c)
      if (*texts[r][c]) PutCell(table->GetCells(r, c), texts[r][c]);
  table->MergeCells(0, 2, 1, 2, true);
  table->MergeCells(2, 1, 2, 2, true);
  table->MergeCells(4, 0, 3, 1, true);
  d.AddItem(L"", table);
  d.AddNL(L"After grid", 0, 0);
  return table;
}

// Rows x 2 cells, then a paragraph: the form the rich-edit control must open.
inline void TableThenParagraph(TViewerFixture& F, int Rows) {
  TLumetraLMData& d = F.Data();
  auto* table = new TLMTableItemInfo(Rows, 2, &d);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < 2; ++c)
      PutCell(table->GetCells(r, c), std::wstring(1, static_cast<wchar_t>(L'A' + c)) +
                                         std::to_wstring(r + 1));
  d.AddItem(L"", table);
  d.AddNL(L"after", 0, 0);
}

// The documents the round trips start from, by name.
inline std::vector<std::pair<const char*, std::function<void(TViewerFixture&)>>> All() {
  return {{"bullets", Bullets},
          {"internal-links", InternalLinks},
          {"covered-slots", [](TViewerFixture& F) { CoveredSlots(F); }},
          {"table-one-row", [](TViewerFixture& F) { TableThenParagraph(F, 1); }},
          {"table-two-rows", [](TViewerFixture& F) { TableThenParagraph(F, 2); }}};
}

}  // namespace lectara::test::consumer_docs
