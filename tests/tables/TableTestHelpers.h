// What the table tests share: a main document with its own style sheet, tables made in it,
// the grid drawn as text, the grid's invariants, and table bodies written byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "document/LMFReadSupport.h"
#include "document/LMFWriteSupport.h"
#include "tables/LMTable.h"
#include "common/StreamBytes.h"

namespace lectara::tabletest {

using lmftest::Bytes;
using lmftest::ReadInto;
using lmftest::SaveBytes;
using lmftest::Show;

// A main document (the tree's root) with a style sheet of its own.
struct TMainDoc {
  TMainDoc() {
    lmftest::SetUnicodeStyles(Sheet, false);
    Doc.LMFOptions = TLMFOptions{lmfoSavePicturesBody};
  }
  TLMStyle Sheet{nullptr};
  lmftest::TTestWriteRoot Doc{&Sheet};
};

// A table of Rows x Cols made for Doc and added to it.
inline TLMTableItemInfo* AddTable(TCustomLMData& Doc, int32_t Rows, int32_t Cols) {
  auto* table = new TLMTableItemInfo(Rows, Cols, &Doc);
  Doc.AddItem(L"", table);
  return table;
}

using testing_bytes::Hex;

inline std::string LE32(uint32_t n) {
  return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
          static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
}

// The grid as text: a row a line, each slot "c×r" for a cell, "." for a covered slot.
inline std::string Grid(const TLMTableRows& rows) {
  std::string out;
  for (int32_t r = 0; r < rows.Count(); ++r) {
    for (int32_t c = 0; c < rows.GetRow(r)->Count(); ++c) {
      const TLMTableCellData* cell = rows.GetCell(r, c);
      out += cell ? std::to_string(cell->FColSpan) + "x" + std::to_string(cell->FRowSpan) : ".";
      out += c + 1 < rows.GetRow(r)->Count() ? " " : "";
    }
    out += "|";
  }
  return out;
}

// Empty when the grid keeps its four invariants, else what breaks.
inline std::string CheckInvariants(const TLMTableRows& rows) {
  const int32_t R = rows.Count(), C = rows.GetColCount();
  std::vector<int> owner(static_cast<size_t>(R) * static_cast<size_t>(C), 0);
  for (int32_t r = 0; r < R; ++r) {
    if (rows.GetRow(r)->Count() != C) return "row " + std::to_string(r) + " has another width";
    for (int32_t c = 0; c < C; ++c) {
      const TLMTableCellData* cell = rows.GetCell(r, c);
      if (!cell) continue;
      if (cell->FList != rows.GetRow(r)) return "cell's row link is wrong";
      if (cell->FColSpan < 1 || cell->FRowSpan < 1 || r + cell->FRowSpan > R ||
          c + cell->FColSpan > C)
        return "cell rectangle outside the grid at " + std::to_string(r) + "," + std::to_string(c);
      for (int32_t i = r; i < r + cell->FRowSpan; ++i)
        for (int32_t j = c; j < c + cell->FColSpan; ++j) {
          if ((i != r || j != c) && rows.GetCell(i, j)) return "cell inside a rectangle";
          if (owner[static_cast<size_t>(i * C + j)]++) return "rectangles overlap";
        }
    }
  }
  for (int v : owner)
    if (v != 1) return "a slot no rectangle covers";
  return {};
}

// ---- Bodies written by hand ----

// A short string of the component stream.
inline std::string Str(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }
// The smallest integer form.
inline std::string Int(int32_t v) {
  if (v >= -128 && v <= 127) return std::string("\x02", 1) + static_cast<char>(v);
  if (v >= -32768 && v <= 32767)
    return std::string("\x03", 1) + static_cast<char>(v & 0xFF) + static_cast<char>((v >> 8) & 0xFF);
  return std::string("\x04", 1) + LE32(static_cast<uint32_t>(v));
}
inline const std::string End(1, '\0');
// A TD component with the given properties.
inline std::string TDComp(const std::string& props = {}) { return Str("TD") + End + props + End + End; }
// One "C" entry: spans and an empty cell.
inline std::string Entry(int32_t cs, int32_t rs, const std::string& props = {}) {
  return Int(cs) + Int(rs) + TDComp(props);
}
// "C" with the given counts and entries.
inline std::string CProp(int32_t rows, int32_t cols, const std::string& entries) {
  return Str("C") + Int(rows) + Int(cols) + "\x01" + entries + End;
}
// A whole body: signature, root TLMTableSW, properties, end of properties and of children.
inline std::string Body(const std::string& props, const std::string& root = "TLMTableSW") {
  return "TPF0" + Str(root) + End + props + End + End;
}
// The table record around a body, text mode.
inline std::string Record(const std::string& body, const std::string& flag = "1") {
  return "-60 3 0 0 0 0 \r\n\r\n" + flag + "\r\n" + Hex(body) + "\r\n";
}
// A version line (the header then carries its options field) and one text item.
// The same in binary mode: nested records keep their size.
inline std::string RecordBin(const std::string& body) {
  return "-60 3 0 0 2 0 \r\n\r\n1\r\n" + LE32(static_cast<uint32_t>(body.size())) + body;
}
inline const std::string Before = "-8 1 3 1\r\n0 1 0 0 0 0\r\nbefore\r\n";

// A table with every feature the sweeps damage: merged cells, colours, row flags, text, a
// percentage width and a nested table; its LMF bytes (binary or text).
inline std::string EveryTableFeature(bool binary) {
  TMainDoc main;
  if (binary) main.Doc.LMFOptions.Include(lmfoSaveBinary);
  main.Doc.AddNL(L"text", 0, 0);
  TLMTableItemInfo* t = AddTable(main.Doc, 3, 3);
  t->MergeCells(0, 0, 2, 2, true);
  t->SetColor(0x112233);
  t->GetRows().GetRow(2)->FVAlign = lmcBottom;
  t->GetRows().GetRow(1)->FKeepTogether = true;
  t->GetCells(2, 2)->AddNL(L"cell", 0, 0);
  t->GetCells(2, 1)->SetBestWidth(-20);
  TLMTableCellData* holder = t->GetCells(0, 2);
  auto* inner = new TLMTableItemInfo(1, 2, holder);
  holder->AddItem(L"", inner);
  inner->GetCells(0, 0)->AddNL(L"in", 0, 0);
  return SaveBytes(main.Doc);
}

}  // namespace lectara::tabletest
