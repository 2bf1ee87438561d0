// Tables across pages, through the printable viewer on the A4 printer stand-in: how a table is
// cut into page parts, what each printed page shows, locating cells on parts, and damaged or
// extreme tables that must still paginate to a bounded number of pages.
#include <algorithm>
#include <map>
#include <sstream>

#include "printing/PrintJobTestHelpers.h"
#include "tables/LMTable.Print.h"

namespace lectara::jobtest {
namespace {

class TablePrint : public ::testing::Test, public TJobFixture {
 protected:
  int32_t Pages = 0;
  TLMTableItemInfo* AddTable(int32_t rows, int32_t cols,
                             TLMTablePrintOptions options = TLMTablePrintOptions{lmtoRowsSplit}) {
    auto* t = new TLMTableItemInfo(rows, cols, &Doc());
    t->SetPrintOptions(options);
    Doc().AddItem(L"", t);
    return t;
  }
  // Cell (r, c) holds lines "R<r>C<c>" or, with several, "R<r>C<c>L<k>".
  static void Fill(TLMTableItemInfo* t, int32_t r, int32_t c, int lines = 1) {
    TLMTableCellData* cell = t->GetCells(r, c);
    cell->Clear();
    const std::wstring base = L"R" + std::to_wstring(r) + L"C" + std::to_wstring(c);
    for (int k = 1; k <= lines; ++k)
      cell->AddNL(lines == 1 ? base : base + L"L" + std::to_wstring(k), 0, 0);
  }
  static void FillAll(TLMTableItemInfo* t, int lines = 1) {
    for (int32_t r = 0; r < t->GetRowCount(); ++r)
      for (int32_t c = 0; c < t->GetColCount(); ++c)
        if (t->GetCells(r, c)) Fill(t, r, c, lines);
  }
  TLMTablePrintInfo* Info() {
    for (int32_t i = 0; i < Data().DrawItems->Count(); ++i)
      if (auto* p = dynamic_cast<TLMTablePrintInfo*>(Data().DrawItems->Get(i))) return p;
    return nullptr;
  }
  // Paginates and prints every page; the texts of each page.
  std::vector<std::vector<std::wstring>> PrintAll() {
    Pages = Job->PaginateJob();
    Job->Print(L"Table", 1, false);
    std::vector<std::vector<std::wstring>> out;
    for (size_t i = 0; i < Device->Pages.size(); ++i) out.push_back(TextsOf(Page(i)));
    return out;
  }
  // One line per part: rows, row starts, both cut lines, finished flag, heading height, height.
  std::string Dump() {
    std::ostringstream o;
    TLMTablePrintInfo* pi = Info();
    if (!pi) return "no print info";
    const auto list = [&](const TLMIntegerList* l) {
      if (!l) return std::string("-");
      std::string s;
      for (int i = 0; i < l->Count(); ++i) s += (i ? "," : "") + std::to_string(l->Get(i));
      return s;
    };
    for (int32_t k = 0; k < pi->PartCount(); ++k) {
      const TLMTablePrintPart* p = pi->TablePart(k);
      if (!p) {
        o << "nil\n";
        continue;
      }
      o << "rows " << list(&p->FRowIndices) << " starts " << list(&p->FRowStarts) << " top "
        << list(p->FTableTopCutLine.get()) << " bottom " << list(p->FTableBottomCutLine.get())
        << " fin " << p->FRowFinished << " head " << p->FHeadingHeight << " h " << p->Height
        << "\n";
    }
    return o.str();
  }
};

TEST_F(TablePrint, Explore) {
  TLMTableItemInfo* t = AddTable(60, 2);
  FillAll(t);
  const auto pages = PrintAll();
  std::cout << Dump();
  for (size_t i = 0; i < pages.size(); ++i) {
    std::cout << "page " << i + 1 << ":";
    for (auto& s : pages[i]) std::wcout << L" " << s;
    std::cout << "\n";
  }
}

}  // namespace
}  // namespace lectara::jobtest
