// The table record of LMF: header, extra lines, picture flag and the body, a component stream
// whose root (TLMTableSW) carries the table's properties, the cell grid with spans, each cell
// (through TD) and the row lists. Every count and span of a body read is hostile.
#include <algorithm>
#include <climits>
#include <cstring>

#include "document/CLMData.LMFReader.h"
#include "document/LMFMisc.h"
#include "document/LMGrHandler.h"
#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMStr.h"
#include "tables/LMTable.Print.h"

namespace lectara {

static_assert(LMFMaxTableSlotsPerLoad >= 16 * LMTableMaxSlots,
              "a load holds sixteen tables of the most slots");

namespace {

[[noreturn]] void WrongEnd() { throw EReadError("Wrong end of cells list"); }

// Kinds of row lists, in stream order.
enum TRowListKind { rlVAlign, rlPageBreakBefore, rlKeepTogether };
constexpr const char* RowListNames[] = {"RowVAlign", "RowPageBreakBefore", "RowKeepTogether"};

void WriteInt32(TStream& s, int32_t v) { s.WriteBuffer(&v, 4); }

// A picture as class name and length-prefixed data.
void WriteClassAndGraphic(TStream& Stream, TGraphic& Graphic) {
  const std::string& name = Graphic.ClassName();
  WriteInt32(Stream, static_cast<int32_t>(name.size()));
  Stream.WriteBuffer(name.data(), static_cast<int64_t>(name.size()));
  WriteLengthPrefixedGraphic(Stream, Graphic);
}

// nullptr for a class the graphic handler does not know; the picture bytes are then skipped.
std::unique_ptr<TGraphic> ReadClassAndGraphic(TStream& Stream) {
  int32_t length = 0;
  Stream.ReadBuffer(&length, 4);
  if (length < 0 || length > Stream.GetSize() - Stream.GetPosition())
    throw EReadError("Stream read error");
  std::string name(static_cast<size_t>(length), '\0');
  if (length > 0) Stream.ReadBuffer(name.data(), length);
  TClass cls = GlobalGraphicHandler ? GlobalGraphicHandler->GetGraphicClass(name) : nullptr;
  if (!cls) return nullptr;
  std::unique_ptr<TGraphic> graphic = GlobalGraphicHandler->CreateGraphic(cls);
  if (!graphic) return nullptr;
  ReadLengthPrefixedGraphic(Stream, *graphic);
  return graphic;
}

class TSaveInfoScope {
 public:
  TSaveInfoScope(TLMTableItemInfo& Table, TLMTableStreamSaveInfo& Info)
      : FTable(Table), FKept(Table.FStreamSaveInfo) {
    Table.FStreamSaveInfo = &Info;
  }
  ~TSaveInfoScope() { FTable.FStreamSaveInfo = FKept; }
  TSaveInfoScope(const TSaveInfoScope&) = delete;
  TSaveInfoScope& operator=(const TSaveInfoScope&) = delete;

 private:
  TLMTableItemInfo& FTable;
  TLMTableStreamSaveInfo* FKept;
};

}  // namespace

// ---- Position of a cell document ----

std::unique_ptr<TLMStoreSubLMData> TLMTableStoreSubLMData::Duplicate() const {
  return std::make_unique<TLMTableStoreSubLMData>(Row, Col);
}

int32_t TLMTableStoreSubLMData::Compare(const TLMStoreSubLMData* StoreSub) const {
  const auto* other = dynamic_cast<const TLMTableStoreSubLMData*>(StoreSub);
  if (!other) return 0;
  // Differences of any two indexes, clamped: a subtraction must not overflow.
  const int64_t d = Row != other->Row ? int64_t{Row} - other->Row : int64_t{Col} - other->Col;
  return static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

// ---- Stream classes ----

TClass TLMTableSW::StaticClass() {
  using P = TPublished<TLMTableSW>;
  static const TMetaClass meta = TMetaClass::Make<TLMTableSW, TComponent>(
      "TLMTableSW",
      {P::Object("T", [](const TLMTableSW& sw) -> TPersistent* { return sw.GetT(); })});
  return &meta;
}

TClass TD::StaticClass() {
  using P = TPublished<TD>;
  static const TMetaClass meta = TMetaClass::Make<TD, TComponent>(
      "TD", {P::Object("C", [](const TD& td) -> TPersistent* { return td.GetC(); })});
  return &meta;
}

TLMTableSW::TLMTableSW(TLMTableItemInfo* ATable)
    : TComponent(nullptr), FTable(ATable), FTD(std::make_unique<TD>(this)) {}

TLMTableSW::~TLMTableSW() = default;

void TLMTableSW::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  Filer.DefineProperty(
      "C", [this](TReader& r) { ReadCells(r); }, [this](TWriter& w) { WriteCells(w); }, true);
  for (int kind = rlVAlign; kind <= rlKeepTogether; ++kind)
    Filer.DefineProperty(
        RowListNames[kind], [this, kind](TReader& r) { ReadRowList(r, kind); },
        [this, kind](TWriter& w) { WriteRowList(w, kind); }, HasRowList(kind));
}

namespace {
// The rows a body writes, in order: heading rows, then the rectangle's.
std::vector<int32_t> WrittenRows(const TLMTableItemInfo& t, const TLMTableStreamSaveInfo& info) {
  std::vector<int32_t> rows;
  for (int32_t r = 0; r < SavedHeadingRows(t, info); ++r) rows.push_back(r);
  for (int32_t r = info.TopRow; r < info.TopRow + info.RowCount; ++r) rows.push_back(r);
  return rows;
}

int32_t RowValue(const TLMTableRow& row, int kind) {
  switch (kind) {
    case rlVAlign:
      return row.FVAlign;
    case rlPageBreakBefore:
      return row.FPageBreakBefore ? 1 : 0;
    default:
      return row.FKeepTogether ? 1 : 0;
  }
}
}  // namespace

bool TLMTableSW::HasRowList(int Kind) const {
  const TLMTableStreamSaveInfo* info = FTable->FStreamSaveInfo;
  if (!info) return false;
  for (int32_t r : WrittenRows(*FTable, *info))
    if (RowValue(*FTable->FRows->GetRow(r), Kind) != 0) return true;
  return false;
}

void TLMTableSW::WriteRowList(TWriter& Writer, int Kind) {
  Writer.WriteListBegin();
  for (int32_t r : WrittenRows(*FTable, *FTable->FStreamSaveInfo)) {
    const int32_t v = RowValue(*FTable->FRows->GetRow(r), Kind);
    if (Kind == rlVAlign)
      Writer.WriteInteger(v);
    else
      Writer.WriteBoolean(v != 0);
  }
  Writer.WriteListEnd();
}

void TLMTableSW::ReadRowList(TReader& Reader, int Kind) {
  const int32_t top = FTable->FStreamSaveInfo ? FTable->FStreamSaveInfo->TopRow : 0;
  Reader.ReadListBegin();
  for (int32_t i = 0; i < FReadRowCount; ++i) {
    if (Reader.EndOfList()) throw EReadError("Row list does not fit the table");
    TLMTableRow* row = FTable->FRows->GetRow(top + i);
    if (Kind == rlVAlign) {
      const int32_t v = Reader.ReadInteger();
      // Only the four alignments are kept; anything else is the top.
      row->FVAlign = v >= lmcTop && v <= lmcVDefault ? static_cast<TLMCellVAlign>(v) : lmcTop;
    } else if (Kind == rlPageBreakBefore) {
      row->FPageBreakBefore = Reader.ReadBoolean();
    } else {
      row->FKeepTogether = Reader.ReadBoolean();
    }
  }
  if (!Reader.EndOfList()) throw EReadError("Row list does not fit the table");
  Reader.ReadListEnd();
}

// ---- Writing the grid ----

void TLMTableSW::WriteCells(TWriter& Writer) {
  TLMTableStreamSaveInfo& info = *FTable->FStreamSaveInfo;
  const int32_t h = SavedHeadingRows(*FTable, info);
  FTable->StartExport();
  struct TEnd {
    TLMTableItemInfo* T;
    ~TEnd() { T->EndExport(); }
  } end{FTable};
  Writer.WriteInteger(int64_t{info.RowCount} + h);
  if (info.RowCount + h == 0) return;
  Writer.WriteInteger(info.ColCount);
  Writer.WriteListBegin();
  TWrittenOutside written;
  for (int32_t r = 0; r < h; ++r) WriteRow(Writer, r, true, written);
  for (int32_t r = info.TopRow; r < info.TopRow + info.RowCount; ++r)
    WriteRow(Writer, r, false, written);
  Writer.WriteListEnd();
}

void TLMTableSW::WriteRow(TWriter& Writer, int32_t R, bool Heading, TWrittenOutside& Written) {
  TLMTableStreamSaveInfo& info = *FTable->FStreamSaveInfo;
  TLMTableRows& rows = *FTable->FRows;
  for (int32_t i = info.LeftCol; i < info.LeftCol + info.ColCount; ++i) {
    TLMTableCellData* cell = rows.GetCell(R, i);
    int32_t r = R, c = i;
    if (!cell && !Heading && (R == info.TopRow || i == info.LeftCol)) {
      // A merged cell that starts outside the rectangle is written once, at the first slot
      // of the rectangle it covers. Down the rectangle's first column the slots are asked in
      // order: a merge as tall as the table is walked up once, not once a row.
      TLMTableCellData* main = i == info.LeftCol ? rows.GetMainCell(R, i, r, c, Written.FirstColumn)
                                                 : rows.GetMainCell(R, i, r, c);
      if (main && (r < info.TopRow || c < info.LeftCol) && Written.Cells.insert(main).second)
        cell = main;
    }
    if (!cell) continue;
    const int64_t colSpan =
        std::min<int64_t>(int64_t{cell->FColSpan} - (i - c), int64_t{info.LeftCol} + info.ColCount - i);
    const int64_t rowSpan = std::min<int64_t>(int64_t{cell->FRowSpan} - (R - r),
                                              int64_t{info.TopRow} + info.RowCount - R);
    Writer.WriteInteger(colSpan);
    // A heading cell keeps the heading rows it spans; none reaches into the rows after them.
    Writer.WriteInteger(
        Heading ? std::clamp<int64_t>(int64_t{cell->FRowSpan}, 1, int64_t{SavedHeadingRows(*FTable, info)} - R)
                : rowSpan);
    SelectPrintedCellPage(info, R, r, c, Heading);
    const bool hide = info.SelectionOnly && !FTable->IsCellSaveSelected(r, c);
    if (hide) cell->State.Include(lmstDoNotSaveContent);
    FTD->FC = cell;
    try {
      Writer.WriteComponent(*FTD);
    } catch (...) {
      if (hide) cell->State.Exclude(lmstDoNotSaveContent);
      FTD->FC = nullptr;
      throw;
    }
    if (hide) cell->State.Exclude(lmstDoNotSaveContent);
    FTD->FC = nullptr;
  }
}

// ---- Reading the grid ----

bool TLMTableSW::ReadPlainTD(TReader& Reader, const char* Body, TLMTableCellData& Cell) {
  if (!Body) return false;
  // Class TD, no flags, no name, the value C.Data of binary type; after its bytes the ends of
  // the properties and of the children.
  static constexpr std::string_view Head("\x02TD\x00\x06"
                                         "C.Data\x0A",
                                         12);
  const std::string_view ahead(Body + Reader.Stream().GetPosition(),
                               static_cast<size_t>(Reader.BytesLeft()));
  if (ahead.size() < Head.size() + 4 || ahead.substr(0, Head.size()) != Head) return false;
  const auto* n = reinterpret_cast<const uint8_t*>(ahead.data() + Head.size());
  const uint32_t length = uint32_t(n[0]) | uint32_t(n[1]) << 8 | uint32_t(n[2]) << 16 |
                          uint32_t(n[3]) << 24;
  const size_t value = Head.size() + 4;
  // Anything else (a length past the end, more values, children) is the component reader's.
  if (length > ahead.size() - value || ahead.size() - value - length < 2) return false;
  const size_t end = value + length;
  if (ahead[end] != 0 || ahead[end + 1] != 0) return false;
  // The reader goes on after the entry whatever the cell takes of its value, as it does after
  // a defined property: class, name and path, the value, the two ends.
  for (int i = 0; i < 3; ++i) Reader.ReadStr();
  Reader.SkipValue();
  Reader.ReadListEnd();
  Reader.ReadListEnd();
  TPointerStream data(ahead.data() + value, length);
  Cell.ReadData(data);
  ++PlainCellsReadDirectly;
  return true;
}

void TLMTableSW::ReadCells(TReader& Reader) {
  TLMTableStreamSaveInfo& info = *FTable->FStreamSaveInfo;
  TLMTableRows& rows = *FTable->FRows;
  FTable->DetachFromDocument();
  const int32_t nRows = Reader.ReadInteger();
  if (nRows < 0) WrongEnd();
  FReadRowCount = 0;
  if (nRows == 0) {
    // Read from a later row, no rows add nothing: a reset would drop the table's own rows.
    if (info.TopRow == 0) rows.Reset(0, 0);
    return;
  }
  const int32_t nCols = Reader.ReadInteger();
  const int64_t slots = int64_t{nRows} * nCols;
  // Counts are checked before anything is made: the table against the limit the grid's editing
  // keeps to, a new grid also against what the load has left of its budget.
  if (nCols < 0 || slots > LMTableMaxSlots) WrongEnd();
  const bool fresh = info.TopRow == 0;
  if (fresh) {
    int64_t& loaded = LMFLoadTableSlots();
    if (slots > LMFMaxTableSlotsPerLoad - loaded) WrongEnd();
    loaded += slots;
    rows.Reset(0, 0);
    rows.SetCapacity(nRows);
    for (int32_t r = 0; r < nRows; ++r) {
      TLMTableRow* row = rows.AddRow(0);
      row->SetCapacity(nCols);
      for (int32_t c = 0; c < nCols; ++c) row->InsertEmptySlot(c);
    }
  } else if (int64_t{info.TopRow} + nRows > rows.Count() || nCols > rows.GetColCount()) {
    WrongEnd();
  }
  // Slots of the body already covered by a span read earlier.
  std::vector<char> covered(static_cast<size_t>(slots), 0);
  auto at = [&](int32_t r, int32_t c) -> char& {
    return covered[static_cast<size_t>(int64_t{r} * nCols + c)];
  };
  // The body in memory, for cell entries read straight from their bytes.
  auto* memory =
      ReadPlainCellsDirectly ? dynamic_cast<TCustomMemoryStream*>(&Reader.Stream()) : nullptr;
  const char* body = memory ? static_cast<const char*>(memory->Memory()) : nullptr;
  Reader.ReadListBegin();
  for (int32_t i = 0; i < nRows; ++i) {
    const int32_t R = info.TopRow + i;
    TLMTableRow* row = rows.GetRow(R);
    for (int32_t col = 0; col < nCols; ++col) {
      if (fresh ? at(i, col) != 0 : row->GetCell(col) == nullptr) continue;
      if (Reader.EndOfList()) WrongEnd();
      int32_t colSpan = Reader.ReadInteger();
      int32_t rowSpan = Reader.ReadInteger();
      if (fresh) {
        // Spans past the grid are clamped; a side below 1 with the other at least 2 is the
        // grid's merge error; a rectangle over a placed cell fails the body.
        rowSpan = std::min<int32_t>(rowSpan, nRows - i);
        colSpan = std::min<int32_t>(colSpan, nCols - col);
        if (colSpan < 2 && rowSpan < 2) {
          colSpan = 1;
          rowSpan = 1;
        } else if (colSpan < 1 || rowSpan < 1) {
          throw ELumetraError("Parameters for cell merging are not correct");
        }
        for (int32_t r = i; r < i + rowSpan; ++r)
          for (int32_t c = col; c < col + colSpan; ++c)
            if (at(r, c)) WrongEnd();
        for (int32_t r = i; r < i + rowSpan; ++r)
          for (int32_t c = col; c < col + colSpan; ++c) at(r, c) = 1;
        auto* cell = new TLMTableCellData(row, TLMTableCellData::TAwaitingContent{});
        row->PutCell(col, cell);
        cell->FColSpan = colSpan;
        cell->FRowSpan = rowSpan;
      } else {
        int32_t cs = colSpan, rs = rowSpan;
        if (rows.AdjustMergeRect(R, col, cs, rs)) {
          if (!rows.CanMergeCells(R, col, cs, rs, true)) WrongEnd();
          rows.MergeCells(R, col, cs, rs, true, true);
        }
      }
      TLMTableCellData* cell = row->GetCell(col);
      FTD->FC = cell;
      try {
        if (!ReadPlainTD(Reader, body, *cell)) {
          if (Reader.PeekComponentClassName() != "TD") throw EReadError("Cell is no TD component");
          Reader.ReadComponent(FTD.get());
        }
      } catch (...) {
        FTD->FC = nullptr;
        cell->GiveInitialItemUnlessRead();
        info.LoadResult = false;
        throw;
      }
      FTD->FC = nullptr;
      cell->GiveInitialItemUnlessRead();
    }
  }
  if (!Reader.EndOfList()) WrongEnd();
  Reader.ReadListEnd();
  FReadRowCount = nRows;
}

// ---- Table's own stream values ----

void TLMTableItemInfo::DefineProperties(TFiler& Filer) {
  TLMFullLineItemInfo::DefineProperties(Filer);
  const bool store = FStreamSaveInfo && FStreamSaveInfo->SavePictures && FBackground &&
                     !FBackground->EmptyImage();
  Filer.DefineBinaryProperty(
      "BackgroundImg", [this](TStream& s) { ReadBackgroundImg(s); },
      [this](TStream& s) { WriteBackgroundImg(s); }, store);
}

void TLMTableItemInfo::WriteBackgroundImg(TStream& Stream) {
  WriteClassAndGraphic(Stream, *FBackground->GetImage());
}

void TLMTableItemInfo::ReadBackgroundImg(TStream& Stream) {
  std::unique_ptr<TGraphic> graphic = ReadClassAndGraphic(Stream);
  SetBackgroundImage(graphic.get());
}

void TLMTableCellData::DefineProperties(TFiler& Filer) {
  TLMItemFormattedData::DefineProperties(Filer);
  const bool save = !State.Contains(lmstDoNotSaveContent);
  const TLMTableItemInfo* table = GetTable();
  const TLMCellPageSave page = CellPageSave(table ? table->FStreamSaveInfo : nullptr);
  Filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); },
      save && page != TLMCellPageSave::Nothing && HasData(true));
  Filer.DefineBinaryProperty(
      "BackgroundImg", [this](TStream& s) { ReadBackgroundImg(s); },
      [this](TStream& s) { WriteBackgroundImg(s); }, save && StoreBackgroundImg());
}

bool TLMTableCellData::StoreBackgroundImg() {
  const TLMTableItemInfo* table = GetTable();
  return FBackground && !FBackground->EmptyImage() && table && table->FStreamSaveInfo &&
         table->FStreamSaveInfo->SavePictures;
}

void TLMTableCellData::WriteData(TStream& Stream) {
  const TLMTableItemInfo* table = GetTable();
  const TLMTableStreamSaveInfo* info = table ? table->FStreamSaveInfo : nullptr;
  if (CellPageSave(info) == TLMCellPageSave::Page)
    WriteCellPage(Stream, *info);
  else
    // An edited cell's items are in its editor.
    GetLMData()->SaveLMFSubDocBlock(Stream);
}

void TLMTableCellData::ReadData(TStream& Stream) {
  // Whatever the block holds replaces the initial item, so a cell read with content never
  // makes one.
  FAwaitingContent = false;
  LoadLMFSubDocBlock(Stream);
  // A block of no item is a cell of no content, which a save writes without a block: it holds
  // the initial item, as the cell written without one does, so that it saves the same again.
  if (GetItemCount() == 0) AddNL(L"", 0, 0);
}

void TLMTableCellData::WriteBackgroundImg(TStream& Stream) {
  WriteClassAndGraphic(Stream, *FBackground->GetImage());
}

void TLMTableCellData::ReadBackgroundImg(TStream& Stream) {
  // An empty value leaves the picture as it is.
  if (Stream.GetPosition() >= Stream.GetSize()) return;
  std::unique_ptr<TGraphic> graphic = ReadClassAndGraphic(Stream);
  SetBackgroundImage(graphic.get());
}

// ---- Body ----

void TLMTableItemInfo::WriteBody(TStream& Stream) {
  TLMTableSW root(this);
  TWriter writer(Stream);
  writer.WriteRootComponent(root);
}

bool TLMTableItemInfo::ReadBody(std::string_view Bytes, int32_t StartRow) {
  // The root must be a table root; nothing else is made from a table record.
  if (Bytes.size() < 5 || Bytes.substr(0, 4) != "TPF0") return false;
  const auto length = static_cast<uint8_t>(Bytes[4]);
  if (Bytes.size() < 5u + length || Bytes.substr(5, length) != "TLMTableSW") return false;
  TLMTableStreamSaveInfo info;
  info.TopRow = StartRow;
  TSaveInfoScope scope(*this, info);
  // A body read on its own is a load; inside a document's read it is part of that load.
  const TLMFLoadScope load;
  auto root = std::make_unique<TLMTableSW>(this);
  // The body is read where it lies, and so are the cell documents inside it.
  TPointerStream stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  try {
    TReader reader(stream);
    reader.ReadRootComponent(root.get());
  } catch (...) {
    return false;
  }
  Changed();
  return info.LoadResult;
}

void TLMTableItemInfo::SaveToStream(TStream& Stream) { SaveRowsToStream(Stream, 0, GetRowCount()); }

void TLMTableItemInfo::SaveRowsToStream(TStream& Stream, int32_t Index, int32_t Count) {
  SaveRectangleToStream(Stream, Index, 0, Count, GetColCount(), false);
}

void TLMTableItemInfo::SaveRectangleToStream(TStream& Stream, int32_t TopRow, int32_t LeftCol,
                                             int32_t RowCount, int32_t ColCount,
                                             bool SelectionOnly) {
  if (FStreamSaveInfo) throw ELumetraError("Lumetra Error");
  TCustomLMData* doc = GetMainLMData();
  // The options that decide what is stored come from the document that holds the table.
  if (!doc) throw ELumetraError("Lumetra Error");
  TLMTableStreamSaveInfo info;
  info.SavePictures = doc->GetLMFOptions().Contains(lmfoSavePicturesBody);
  info.TopRow = TopRow;
  info.LeftCol = LeftCol;
  info.RowCount = RowCount;
  info.ColCount = ColCount;
  info.SelectionOnly = SelectionOnly;
  TSaveInfoScope scope(*this, info);
  WriteBody(Stream);
}

bool TLMTableItemInfo::LoadFromStreamEx(TStream& Stream, int32_t StartRow) {
  if (FStreamSaveInfo || !GetMainLMData()) throw ELumetraError("Lumetra Error");
  const int64_t size = Stream.GetSize() - Stream.GetPosition();
  if (size <= 0) return false;
  std::string bytes(static_cast<size_t>(size), '\0');
  Stream.ReadBuffer(bytes.data(), size);
  return ReadBody(bytes, StartRow);
}

// ---- The record ----

int32_t TLMTableItemInfo::GetLMFExtraPropertyCount() {
  return TLMFullLineItemInfo::GetLMFExtraPropertyCount() + (FBackgroundImageFileName.empty() ? 0 : 1);
}

void TLMTableItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  TLMFullLineItemInfo::SaveLMFExtraProperties(Stream);
  if (!FBackgroundImageFileName.empty())
    WriteExtraStrProperty(Stream, lmespImageFileName, FBackgroundImageFileName);
}

bool TLMTableItemInfo::GetExtraStrProperty(TLMExtraItemStrProperty Prop, TLMUnicodeString& Value) {
  if (Prop == lmespImageFileName) {
    Value = FBackgroundImageFileName;
    return true;
  }
  return TLMFullLineItemInfo::GetExtraStrProperty(Prop, Value);
}

bool TLMTableItemInfo::SetExtraStrProperty(TLMExtraItemStrProperty Prop,
                                           const TLMUnicodeString& Value) {
  if (Prop == lmespImageFileName) {
    FBackgroundImageFileName = Value;
    return true;
  }
  return TLMFullLineItemInfo::SetExtraStrProperty(Prop, Value);
}

bool TLMTableItemInfo::SetExtraCustomProperty(const TLMAnsiString& PropName,
                                              const TLMUnicodeString& Value) {
  if (PropName != "colwidths") return TLMFullLineItemInfo::SetExtraCustomProperty(PropName, Value);
  FStoredColWidths = std::make_unique<TLMTableStoredColWidths>();
  std::wstring_view p = Value;
  int32_t v = 0;
  if (!ReadLMFIntegerW(p, v)) return true;
  FStoredColWidths->ppxDevice = v;
  if (!ReadLMFIntegerW(p, v)) return true;
  FStoredColWidths->TableWidth = v;
  // Only a bounded number of widths: never more than the text holds.
  while (!p.empty() && ReadLMFIntegerW(p, v)) FStoredColWidths->ColWidths.Add(v);
  return true;
}

void TLMTableItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t, int32_t ParaNo,
                               const TLMRawByteString&, TLMMultiDrawItemPart* Part, bool,
                               const TLMScreenAndDevice* sad) {
  TLMTableStreamSaveInfo info;
  info.RowCount = GetRowCount();
  info.ColCount = GetColCount();
  // A printed page that shows part of the table saves that part, at its printed widths.
  std::wstring colWidths;
  if (SetupPagePartSave(*this, Part, info) && sad) colWidths = PagePartColWidths(info);
  WriteRecord(Stream, LMData, ParaNo, info, colWidths);
}

void TLMTableItemInfo::WriteRecord(TStream& Stream, TPersistent* LMData, int32_t ParaNo,
                                   TLMTableStreamSaveInfo& Info, const std::wstring& ColWidths) {
  TCustomLMData* doc = ItemDocument(LMData);
  const TLMFOptions options = doc ? doc->GetLMFOptions() : TLMFOptions{};
  const bool binary = options.Contains(lmfoSaveBinary);
  Info.SavePictures = options.Contains(lmfoSavePicturesBody);
  TMemoryStream body;
  {
    TSaveInfoScope scope(*this, Info);
    WriteBody(body);
  }
  const int32_t lines = SaturatedAdd(GetLMFExtraPropertyCount(), ColWidths.empty() ? 3 : 4);
  WriteNonTextLMFHeader(Stream, *this, LMData, lines, ParaNo, false, binary ? 2 : 0);
  WriteLMFLine(Stream, ItemText);
  SaveLMFExtraProperties(Stream);
  if (!ColWidths.empty()) WriteExtraCustomStrProperty(Stream, "colwidths", ColWidths);
  WriteLMFLine(Stream, Info.SavePictures ? "1" : "2");
  const std::string_view bytes(static_cast<const char*>(body.Memory()),
                               static_cast<size_t>(body.GetSize()));
  if (binary) {
    WriteInt32(Stream, static_cast<int32_t>(bytes.size()));
    Stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  } else {
    WriteLMFLine(Stream, BytesToHex(bytes));
  }
}

bool TLMTableItemInfo::GetSelectedCellsBounds(int32_t& TopRow, int32_t& LeftCol,
                                              int32_t& RowCount, int32_t& ColCount) const {
  int32_t top = GetRowCount(), left = GetColCount(), bottom = -1, right = -1;
  for (int32_t r = 0; r < GetRowCount(); ++r)
    for (int32_t c = 0; c < FRows->GetRow(r)->Count(); ++c) {
      const TLMTableCellData* cell = GetCells(r, c);
      if (!cell || !IsCellSaveSelected(r, c)) continue;
      top = std::min(top, r);
      left = std::min(left, c);
      bottom = std::max(bottom, r + cell->FRowSpan - 1);
      right = std::max(right, c + cell->FColSpan - 1);
    }
  if (bottom < 0) return false;
  TopRow = top;
  LeftCol = left;
  // A broken span never takes the rectangle past the grid.
  RowCount = std::min(bottom, GetRowCount() - 1) - top + 1;
  ColCount = std::min(right, GetColCount() - 1) - left + 1;
  return true;
}

bool TLMTableItemInfo::IsCellSaveSelected(int32_t Row, int32_t Col) const {
  // Selecting cells marks each selected cell completely selected; the mark and the selection
  // test answer alike for every cell.
  const TLMTableCellData* cell = GetCells(Row, Col);
  return IsCellSelected(Row, Col) ||
         (cell && cell->State.Contains(lmstCompletelySelected));
}

void TLMTableItemInfo::SaveLMFSelection(TStream& Stream, TPersistent* LMData, int32_t,
                                        int32_t ParaNo) {
  TLMTableStreamSaveInfo info;
  // The smallest rectangle holding every selected cell with its spans; unselected cells in it
  // keep their place, spans and attributes but not their content. Without selected cells the
  // table is saved whole, content included, rather than as an empty grid.
  if (GetSelectedCellsBounds(info.TopRow, info.LeftCol, info.RowCount, info.ColCount)) {
    info.SelectionOnly = true;
  } else {
    info.RowCount = GetRowCount();
    info.ColCount = GetColCount();
  }
  WriteRecord(Stream, LMData, ParaNo, info);
}

bool TLMTableItemInfo::ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData,
                                   int32_t& ReadType, int32_t LineNo, int32_t LineCount,
                                   TLMRawByteString& Name, TLMFReadMode& ReadMode,
                                   TLMFReadState& ReadState, bool UTF8Strings,
                                   bool& AssStyleNameUsed) {
  return ReadLMFLineView(s, LMData, ReadType, LineNo, LineCount, Name, ReadMode, ReadState,
                         UTF8Strings, AssStyleNameUsed);
}

bool TLMTableItemInfo::ReadLMFLineView(std::string_view s, TPersistent* LMData,
                                       int32_t& ReadType, int32_t LineNo, int32_t LineCount,
                                       TLMRawByteString& Name, TLMFReadMode& ReadMode,
                                       TLMFReadState& ReadState, bool UTF8Strings, bool&) {
  // Name, picture flag and body are three lines; other read types are no table record.
  if (LineCount < 3 || (ReadType != 0 && ReadType != 2 && ReadType != 4 && ReadType != 5))
    return false;
  if (LineNo == 0) {
    Name = s;
    FReadName = s;
  } else if (LineNo == LineCount - 2) {
    if (ReadType == 2) ReadMode = rmBeforeBinary;
    if (s == "2") ReadType = ReadType == 0 ? 4 : ReadType == 2 ? 5 : ReadType;
  } else if (LineNo == LineCount - 1) {
    ReadState = rstSkip;
    std::string decoded;
    std::string_view bytes = s;
    if (ReadType == 0 || ReadType == 4) {
      decoded = HexToBytes(s);
      if (s.size() % 2 != 0 || decoded.size() * 2 != s.size()) return false;
      bytes = decoded;
    }
    const bool result = ReadBody(bytes, 0);
    if (result && (ReadType == 4 || ReadType == 5)) RequestPictures(LMData);
    return result;
  } else {
    ReadExtraPropertyLine(TLMRawByteString(s), UTF8Strings);
  }
  return true;
}

void TLMTableItemInfo::RequestPictures(TPersistent* LMData) {
  TCustomLMData* doc = ItemDocument(LMData);
  if (!doc) return;
  std::unique_ptr<TGraphic> g =
      doc->LMFPictureNeeded(LMFStringToUnicode(FReadName, false), this, -1, -1, false);
  SetBackgroundImage(g.get());
  for (int32_t r = 0; r < GetRowCount(); ++r)
    for (int32_t c = 0; c < GetColCount(); ++c)
      if (TLMTableCellData* cell = GetCells(r, c)) {
        std::unique_ptr<TGraphic> cg = doc->LMFPictureNeeded(L"", this, r, c, false);
        cell->SetBackgroundImage(cg.get());
      }
}

void TLMTableItemInfo::BeforeLoading(TLMLoadFormat FileFormat) {
  TLMFullLineItemInfo::BeforeLoading(FileFormat);
  FState.Exclude(TLMTableState::lmtsJustCreated);
}

void TLMTableItemInfo::AfterLoading(TLMLoadFormat FileFormat) {
  TLMFullLineItemInfo::AfterLoading(FileFormat);
  for (int32_t r = 0; r < GetRowCount(); ++r)
    for (int32_t c = 0; c < GetColCount(); ++c)
      if (TLMTableCellData* cell = GetCells(r, c))
        for (int32_t i = 0; i < cell->GetItemCount(); ++i) {
          cell->DoOnAddSpecialItem(i);
          cell->GetItem(i)->AfterLoading(FileFormat);
        }
}

}  // namespace lectara
