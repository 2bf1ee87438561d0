// Saving a printed page that shows part of a table: the record holds the heading rows the part
// shows, then the part's rows; a cell that runs over pages keeps only the page of its printable
// copy that the part shows, and the "colwidths" line keeps the printed column widths.
#include <algorithm>
#include <string>

#include "document/CLMData.LayoutInfo.h"
#include "document/CLMData.SubDocBlock.h"
#include "tables/LMTable.Print.h"

namespace lectara {

namespace {

const TLMTablePrintPart* PartOf(const TLMTableStreamSaveInfo& Info) {
  return dynamic_cast<const TLMTablePrintPart*>(Info.Part);
}

}  // namespace

bool SetupPagePartSave(const TLMTableItemInfo& Table, TLMMultiDrawItemPart* Part,
                       TLMTableStreamSaveInfo& Info) {
  const auto* P = dynamic_cast<const TLMTablePrintPart*>(Part);
  if (!P || P->FTable != &Table || P->FRowIndices.Count() < 2) return false;
  const int32_t rows = Table.GetRowCount();
  const int32_t first = P->FirstRow(), last = std::min(P->LastRow(), rows - 1);
  if (first < 0 || last < first) return false;
  Info.Part = const_cast<TLMTablePrintPart*>(P);
  // The heading rows the part prints (none on a first part with lmtoContinue, or when they
  // would fill the page).
  Info.SaveHeadingRows = P->FHeadingHeight > 0;
  Info.TopRow = first;
  Info.RowCount = last - first + 1;
  Info.LeftCol = 0;
  Info.ColCount = Table.GetColCount();
  return true;
}

std::wstring PagePartColWidths(const TLMTableStreamSaveInfo& Info) {
  const TLMTablePrintPart* P = PartOf(Info);
  const auto* owner = P ? dynamic_cast<const TLMTablePrintInfo*>(P->FOwner) : nullptr;
  if (!owner) return {};
  const TLMTableItemFormattingInfo& F = owner->Fmt;
  // The resolution the widths were laid out at: the job's, which the saving data may no longer
  // hold once its printer canvas is gone.
  std::wstring s = std::to_wstring(owner->sad.ppixDevice) + L" " + std::to_wstring(F.FWidth);
  for (int i = 0; i < F.ColWidths.Count(); ++i) s += L" " + std::to_wstring(F.ColWidths.Get(i));
  return s;
}

int32_t SavedHeadingRows(const TLMTableItemInfo& Table, const TLMTableStreamSaveInfo& Info) {
  if (!Info.SaveHeadingRows) return 0;
  int32_t h = std::min(std::max(Table.GetHeadingRowCount(), 0), Table.GetRowCount());
  // A part repeats only the rows above its own first row.
  if (Info.Part) h = std::min(h, std::max(Info.TopRow, 0));
  return h;
}

void SelectPrintedCellPage(TLMTableStreamSaveInfo& Info, int32_t R, int32_t MRow, int32_t MCol,
                           bool Heading) {
  Info.CellPage = 1;
  Info.CellPtblLMData = nullptr;
  const TLMTablePrintPart* P = PartOf(Info);
  if (!P || Heading) return;
  if (R == Info.TopRow && P->FTableTopCutLine) Info.CellPage = P->TopPageOf(MCol);
  // The main cell's copy: a cell merged down into the part's first row shows its own pages.
  if (const auto* owner = dynamic_cast<const TLMTablePrintInfo*>(P->FOwner))
    Info.CellPtblLMData = owner->CellDoc(MRow, MCol);
}

TLMCellPageSave CellPageSave(const TLMTableStreamSaveInfo* Info) {
  if (!Info || !Info->Part) return TLMCellPageSave::Whole;
  auto* D = dynamic_cast<TCellPtblLMData*>(Info->CellPtblLMData);
  // A copy never paginated fitted the part whole.
  if (!D || !D->HasPages()) return TLMCellPageSave::Whole;
  // A page the copy does not have could not be saved, and the whole save would fail with it.
  if (Info->CellPage >= 1 && !D->PageExists(Info->CellPage)) return TLMCellPageSave::Nothing;
  return TLMCellPageSave::Page;
}

void WriteCellPage(TStream& Stream, const TLMTableStreamSaveInfo& Info) {
  // The content ended on an earlier page: the block holds nothing.
  if (Info.CellPage < 1) {
    const int32_t none = 0;
    Stream.WriteBuffer(&none, 4);
    return;
  }
  auto* D = dynamic_cast<TCellPtblLMData*>(Info.CellPtblLMData);
  WriteLMFSubDocBlock(Stream, *D, [&](TStream& S) {
    TLMLayoutInfo layout;
    return D->SavePageAsLMF(S, Info.CellPage, clNone, nullptr, &layout);
  });
}

}  // namespace lectara
