// The LMF reader: loading, inserting and appending LMF data, the line machine, record headers,
// the insertion of items and the final steps of a read, and sub-document blocks.
#include "document/CLMData.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "document/CLMData.LMFReader.h"
#include "document/CLMData.LayoutInfo.h"
#include "document/CLMData.Tree.h"
#include "document/LMBack.Data.h"
#include "document/LMDocParams.h"
#include "document/LMFFormat.h"
#include "document/LMFLineView.h"
#include "document/LMFMisc.h"
#include "document/LMItem.h"
#include "document/LMMarkerItem.h"
#include "foundation/LMClasses.h"
#include "foundation/LMListSlots.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/Classes.h"
#include "platform/Collections.h"

namespace lectara {

namespace {

// Reads (of any document) running on this thread: sub-document blocks and named extra
// documents nest reads inside reads, and a crafted file must not nest them without end.
thread_local int LMFReadDepth = 0;

class TNestedReadScope {
 public:
  TNestedReadScope() { ++LMFReadDepth; }
  ~TNestedReadScope() { --LMFReadDepth; }
  TNestedReadScope(const TNestedReadScope&) = delete;
  TNestedReadScope& operator=(const TNestedReadScope&) = delete;
};

uint16_t CodeUnitAt(std::string_view data, size_t pos) {
  return static_cast<uint16_t>(static_cast<uint8_t>(data[pos]) |
                               (static_cast<uint8_t>(data[pos + 1]) << 8));
}

// The line ends at a zero byte, CR or LF, or the end of the field text.
bool AtLineEnd(std::string_view p) {
  return p.empty() || p[0] == '\0' || p[0] == '\r' || p[0] == '\n';
}

bool SameTextIgnoreCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t x = a[i], y = b[i];
    if (x >= L'a' && x <= L'z') x = static_cast<wchar_t>(x - 32);
    if (y >= L'a' && y <= L'z') y = static_cast<wchar_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The load running on this thread and the table slots it made.
thread_local bool LMFLoadRunning = false;
thread_local int64_t LMFLoadSlots = 0;

}  // namespace

int LMFNestedReadDepth() { return LMFReadDepth; }

TLMFLoadScope::TLMFLoadScope() : FStarted(!LMFLoadRunning) {
  if (!FStarted) return;
  LMFLoadRunning = true;
  LMFLoadSlots = 0;
}

TLMFLoadScope::~TLMFLoadScope() {
  if (!FStarted) return;
  LMFLoadRunning = false;
  LMFLoadSlots = 0;
}

int64_t& LMFLoadTableSlots() { return LMFLoadSlots; }

namespace {

// The levels of sub-documents Item holds (0 for none), counted no further than one past Room.
int32_t SubDocLevels(TCustomLMItemInfo& Item, int32_t Room) {
  int32_t deepest = 0;
  ForEachSubDocument(Item, false, [&](TCustomLMData& Sub) {
    int32_t inner = 0;
    for (int32_t i = 0; i < Sub.GetItemCount() && inner < Room; ++i)
      inner = std::max(inner, SubDocLevels(*Sub.GetItem(i), Room - 1));
    deepest = std::max(deepest, 1 + inner);
    return deepest <= Room;
  });
  return deepest;
}

}  // namespace

bool LMFNestingFits(TCustomLMData& Data, TCustomLMItemInfo& Item) {
  // Most items hold no document: their place is not looked up.
  const int32_t levels = SubDocLevels(Item, LMFMaxNestedReads);
  if (levels == 0) return true;
  // A document at level k is read as a block inside a read k deep.
  int32_t level = 0;
  for (TCustomLMData* d = Data.GetAbsoluteParentData(); d && level < LMFMaxNestedReads;
       d = d->GetAbsoluteParentData())
    ++level;
  return level + levels <= LMFMaxNestedReads;
}

namespace {

int64_t ItemTableSlots(TCustomLMItemInfo& Item, int32_t Depth);

int64_t DocumentTableSlots(TCustomLMData& Data, int32_t Depth) {
  int64_t slots = 0;
  for (int32_t i = 0; i < Data.GetItemCount(); ++i) slots += ItemTableSlots(*Data.GetItem(i), Depth);
  return slots;
}

int64_t ItemTableSlots(TCustomLMItemInfo& Item, int32_t Depth) {
  int64_t slots = Item.GetGridSlots();
  if (Depth >= LMMaxSubDocNesting) return slots;
  // A cell open in an editor has its items in the editor's document.
  ForEachSubDocument(Item, false, [&](TCustomLMData& Sub) {
    slots += DocumentTableSlots(*Sub.GetLMData(), Depth + 1);
    return true;
  });
  return slots;
}

}  // namespace

int64_t LMFItemTableSlots(TCustomLMItemInfo& Item) { return ItemTableSlots(Item, 0); }

bool LMFTableSlotsFit(TCustomLMData& Data, int64_t Added) {
  if (Added <= 0) return true;
  if (Added > LMFMaxTableSlotsPerLoad) return false;
  TCustomLMData* root = Data.GetAbsoluteRootData();
  return DocumentTableSlots(root ? *root : Data, 0) <= LMFMaxTableSlotsPerLoad - Added;
}

bool LMFItemFits(TCustomLMData& Data, TCustomLMItemInfo& Item) {
  // Most items hold no table: the document is not counted for them.
  return LMFNestingFits(Data, Item) && LMFTableSlotsFit(Data, LMFItemTableSlots(Item));
}

// ---- Line machine ------------------------------------------------------------------------

namespace {

// Bytes of the window a read from a stream starts with.
constexpr size_t LMFReadWindow = 256 * 1024;

}  // namespace

TLMFLineReader::TLMFLineReader(TStream& Stream, size_t Size) : FSize(Size), FStream(&Stream) {}

bool TLMFLineReader::More(size_t Need) {
  if (!FStream || FStart + FData.size() >= FSize) return false;
  const size_t kept = FData.size() - FPos;
  if (FCapacity == 0 || kept > FCapacity / 2 || Need > FCapacity) {
    const size_t capacity =
        std::max({LMFReadWindow, kept > FCapacity / 2 ? FCapacity * 2 : FCapacity,
                  std::min(Need, FSize - FStart - FPos)});
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (kept) std::memcpy(grown.get(), FData.data() + FPos, kept);
    FBuffer = std::move(grown);
    FCapacity = capacity;
  } else if (kept) {
    std::memmove(FBuffer.get(), FData.data() + FPos, kept);
  }
  FStart += FPos;
  FPos = 0;
  const size_t fill = std::min(FCapacity - kept, FSize - FStart - kept);
  FStream->ReadBuffer(FBuffer.get() + kept, static_cast<int64_t>(fill));
  FData = std::string_view(FBuffer.get(), kept + fill);
  return true;
}

bool TLMFLineReader::Have(size_t n) {
  if (n > FSize - Consumed()) return false;
  while (FData.size() - FPos < n)
    if (!More(n)) return false;
  return true;
}

bool TLMFLineReader::ReadLine(TLMFReadMode mode, std::string_view& line) {
  switch (mode) {
    case rmBinary: {
      if (!Have(4)) return false;
      uint32_t n = 0;
      for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<uint8_t>(FData[FPos + static_cast<size_t>(i)]);
      const auto length = static_cast<int32_t>(n);
      if (length < 0 || !Have(4 + static_cast<size_t>(length))) return false;
      line = FData.substr(FPos + 4, static_cast<size_t>(length));
      FPos += 4 + static_cast<size_t>(length);
      return true;
    }
    case rmUnicode: {
      // r counts the line's bytes from FPos, which a fill moves.
      size_t r = 0;
      bool ended = false;
      while (!ended) {
        while (FData.size() - FPos - r >= 2) {
          const uint16_t cu = CodeUnitAt(FData, FPos + r);
          if (cu == 0x2029 || cu == 0) {
            ended = true;
            break;
          }
          r += 2;
        }
        if (!ended && !More()) break;
      }
      // Whole code units only: a lone byte at the end leaves the record incomplete.
      if (FData.size() - FPos - r == 1) return false;
      line = FData.substr(FPos, r);
      FPos += r;
      return true;
    }
    default: {
      size_t r = 0;
      for (;;) {
        while (FPos + r < FData.size() && FData[FPos + r] != '\0' && FData[FPos + r] != '\r' &&
               FData[FPos + r] != '\n')
          ++r;
        if (FPos + r < FData.size() || !More()) break;
      }
      line = FData.substr(FPos, r);
      FPos += r;
      return true;
    }
  }
}

bool TLMFLineReader::Advance(TLMFReadMode& mode) {
  // A line ends in at most two bytes, looked at below.
  Have(2);
  const size_t size = FData.size();
  auto skipCRLF = [&]() {
    if (size - FPos >= 2 && FData[FPos] == '\r' && FData[FPos + 1] == '\n') {
      FPos += 2;
      return true;
    }
    return false;
  };
  // A zero code unit ends a raw UTF-16 line as U+2029 does, and is consumed the same way.
  auto skipUnicodeEnd = [&]() {
    if (size - FPos >= 2) {
      const uint16_t cu = CodeUnitAt(FData, FPos);
      if (cu == 0x2029 || cu == 0) FPos += 2;
    }
  };
  switch (mode) {
    case rmText:
      // A zero byte ends a line and is consumed, so that every line takes at least a byte.
      if (FPos < size && FData[FPos] == '\0') {
        ++FPos;
      } else {
        if (FPos < size && FData[FPos] == '\r') ++FPos;
        if (FPos < size && FData[FPos] == '\n') ++FPos;
      }
      return true;
    case rmBeforeBinary:
      if (!skipCRLF()) return false;
      mode = rmBinary;
      return true;
    case rmBinary:
      mode = rmText;
      return true;
    case rmBeforeUnicode:
      if (!skipCRLF()) return false;
      mode = rmUnicode;
      return true;
    case rmUnicode:
      skipUnicodeEnd();
      return true;
    case rmAfterUnicode:
      skipUnicodeEnd();
      mode = rmText;
      return true;
  }
  return false;
}

// ---- The read ----------------------------------------------------------------------------

TLMFReader::TLMFReader(TCustomLMData& data, int32_t paraNo, bool allowReplaceStyles,
                       bool appendPara, bool editFlag, TColor& color, TLMBackgroundData* background,
                       TLMLayoutInfo* layout, int32_t& insertedCount, bool& fullReformat)
    : Data(data),
      AllowReplaceStyles(allowReplaceStyles),
      Color(color),
      Background(background),
      Layout(layout),
      AppendPara(appendPara),
      EditFlag(editFlag),
      ParaNoArg(paraNo),
      InsertedCount(insertedCount),
      FullReformat(fullReformat) {
  Header.PUnits = &OwnReadState.Units;
  PTextMapping = &OwnReadState.LMFTextStylesMapping;
  PParaMapping = &OwnReadState.LMFParaStylesMapping;
  PListMapping = &OwnReadState.LMFListStylesMapping;
}

TLMFReader::~TLMFReader() {
  ReattachTail();
  // A checkpoint that no item took and that is not the document's own goes with the read.
  if (PendingCP && !PendingIsDocumentsOwn()) delete PendingCP;
}

void TLMFReader::Fail() { throw EAbort(std::wstring()); }

void AddLMFWarning(TCustomLMData& data, TLMFWarning warning) {
  TLMFWarnings warnings = data.GetLMFWarnings();
  if (warnings.Contains(warning)) return;
  warnings.Include(warning);
  data.SetLMFWarnings(warnings);
}

void TLMFReader::AddWarning(TLMFWarning warning) { AddLMFWarning(Data, warning); }

void TLMFReader::Start(TStream& stream, int32_t& index) {
  Style = Data.GetLMStyle();
  CallerIndex = &index;
  const int32_t count = Data.GetItemCount();
  if (index > count || index < 0) index = std::clamp(index, 0, count);
  GivenIndex = index;
  Index = index;
  if (Index == count) {
    PrevCP = Data.LastCP;
    if (!EditFlag) PendingCP = Data.NotAddedCP;
  } else {
    PrevCP = Data.FindCheckpointBeforeItem(Index);
  }

  // A block inside an item keeps the warnings of the read it belongs to; any other read, a
  // named extra document's (a header's own viewer) among them, starts with none of its own.
  const bool outermost = !Data.State.Contains(lmstLoadingAsSubDoc);
  if (outermost) Data.SetLMFWarnings(TLMFWarnings());

  if (AllowReplaceStyles) {
    if (TStringList* props = Data.GetDocProperties()) props->Clear();
    if (TStrings* docs = Data.GetExtraDocuments())
      for (int i = 0; i < docs->Count(); ++i)
        if (auto* doc = dynamic_cast<TCustomLMData*>(docs->GetObject(i)); doc && doc != &Data)
          doc->Clear();
  }

  PLMIntegerList text = nullptr, para = nullptr, list = nullptr;
  PLMStyleUnits units = nullptr;
  Data.InitStyleMappings(text, para, list, units);
  // A document that keeps no read state reads with one of its own.
  if (text && para && list && units) {
    PTextMapping = text;
    PParaMapping = para;
    PListMapping = list;
    Header.PUnits = units;
  }

  const int64_t size = std::max<int64_t>(0, stream.GetSize() - stream.GetPosition());
  if (size > INT32_MAX) Fail();
  ReportsProgress = outermost && size > 1000000 && Data.IsAssignedOnProgress();
  if (ReportsProgress) Data.DoProgress(lmloLMFRead, lmpstgStarting, 0);

  OpenLines(stream, size);
  ReadState = rstHeader;
  Mode = rmText;
}

void TLMFReader::OpenLines(TStream& stream, int64_t size) {
  // Data already in memory is read where it lies; the stream ends up at its end as after a
  // read of the rest.
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(&stream);
      memory && memory->Memory() && size > 0) {
    const int64_t position = memory->GetPosition();
    if (position < 0) Fail();
    memory->Seek(size, TSeekOrigin::soCurrent);
    Lines.emplace(std::string_view(static_cast<const char*>(memory->Memory()) + position,
                                   static_cast<size_t>(size)));
    return;
  }
  Lines.emplace(stream, static_cast<size_t>(size));
}

void TLMFReader::Run(TStream& stream, int32_t& index) {
  Start(stream, index);
  int stalls = 0;
  std::string_view line;
  while (!Lines->AtEnd()) {
    const size_t before = Lines->Consumed();
    if (!Lines->ReadLine(Mode, line)) Fail();
    ProcessLine(line);
    if (Mode > rmAfterUnicode || ReadState > rstSkip) Fail();
    if (!Lines->Advance(Mode)) Fail();
    // Only a mode switch by an item can make a line take no byte; never twice in a row.
    if (Lines->Consumed() == before) {
      if (++stalls > 1) Fail();
    } else {
      stalls = 0;
    }
    if (ReportsProgress) ReportProgress();
  }
  ReachedEnd = true;
  const bool complete = ReadState == rstHeader;
  Complete();
  if (!complete) Fail();
}

void TLMFReader::ReportProgress() {
  const size_t size = Lines->Size();
  if (size == 0) return;
  const auto percent = static_cast<int32_t>(Lines->Consumed() * 100 / size);
  if (percent == LastPercent) return;
  LastPercent = percent;
  Data.DoProgress(lmloLMFRead, lmpstgRunning, static_cast<uint8_t>(percent));
}

void TLMFReader::DetachTail() {
  // Every read item is then appended, where inserting each moved the whole tail of a long
  // document. Not while progress is reported: a repaint then would meet a shorter list than
  // its layout names. Nothing the read does looks past the item before the insertion point.
  if (!EditFlag || TailDetached || ReportsProgress || Index >= Data.GetItemCount() ||
      Data.GetItemsShared())
    return;
  DetachedTail = TakeSlotsFrom(*Data.FItems, Index);
  TailDetached = true;
}

void TLMFReader::ReattachTail() {
  if (!TailDetached) return;
  TailDetached = false;
  InsertSlots(*Data.FItems, Data.GetItemCount(), DetachedTail);
  DetachedTail.clear();
}

void TLMFReader::Complete() {
  // The item after the read is looked at from here on, on success and on failure alike.
  ReattachTail();
  if (Completed) return;
  Completed = true;
  InsertEmptyItemAfterMarker();
  const int32_t count = Data.GetItemCount();
  if (EditFlag || count == 0) return;
  // The item after an inserted block: after a full-width item it starts a paragraph and
  // keeps its style; after any other item of a paragraph it belongs to that paragraph.
  const bool before = !FirstItem && Index > 0 && Index < count;
  if (before) {
    TCustomLMItemInfo& next = *Data.GetItem(Index);
    if (Data.GetItem(Index - 1)->GetBoolValue(lmbpFullWidth) && !next.ParaStart(false)) {
      next.SetSameAsPrev(false);
      next.SetBR(false);
    }
  }
  const int32_t at = std::min(GivenIndex, count - 1);
  Data.UnifyParagraphParaNo(at);
  ConformParagraphText(at);
  if (before && !Data.GetItem(Index)->ParaStart(false)) {
    Data.UnifyParagraphParaNo(Index);
    ConformParagraphText(Index);
  }
}

void TLMFReader::ConformParagraphText(int32_t itemNo) {
  const int32_t count = Data.GetItemCount();
  int32_t i = Data.GetFirstParaItem(itemNo);
  do {
    ConformItemText(*Data.GetItem(i));
  } while (++i < count && !Data.GetItem(i)->ParaStart(false));
}

void TLMFReader::ConformItemText(TCustomLMItemInfo& item) {
  if (item.StyleNo < 0) return;
  ConvertText(item, item.ItemText, OwnTextStyle(item, item.ParaNo));
}

void TLMFReader::ConformItemsToSheet() {
  // Every item is looked at where it lies: a tail set aside for the read comes back first.
  ReattachTail();
  const int32_t count = Data.GetItemCount();
  // The items this read inserted; before the first there are none.
  const int32_t first = FirstItem ? count : std::clamp(*CallerIndex, 0, count);
  const int32_t end = FirstItem ? count : std::clamp(Index, first, count);
  const int32_t textStyles = Style->GetTextStyles().Count();
  const int32_t paraStyles = Style->GetParaStyles().Count();
  const int32_t listStyles = Style->GetListStyles().Count();
  // Every number is made valid before the read fails, as the items stay in the document. An
  // unknown number of an item the document held before is no fault of the file's.
  bool failed = false;
  bool readItem = true;
  const auto check = [&](int32_t no, int32_t styles) {
    if (no < styles) return no;
    if (!readItem)
      AddWarning(lmfwConvUnknownStyles);
    else if (!UnknownStyle(no))
      failed = true;
    return 0;
  };
  // The items of the documents they hold (cells of a table, a note's text) were read with the
  // same sheet and go the same way.
  std::function<void(TCustomLMItemInfo&, int32_t)> conform = [&](TCustomLMItemInfo& item,
                                                                 int32_t depth) {
    if (item.ParaNo >= 0) item.ParaNo = check(item.ParaNo, paraStyles);
    if (item.StyleNo >= 0 && item.StyleNo != LMFDefaultTextStyle)
      item.StyleNo = check(item.StyleNo, textStyles);
    if (item.StyleNo < 0) {
      const int32_t associated = item.GetAssociatedTextStyleNo();
      if (associated >= 0 && associated != LMFDefaultTextStyle && associated >= textStyles)
        item.SetAssociatedTextStyleNo(check(associated, textStyles));
    }
    if (item.StyleNo == LMFListMarkerStyleNo)
      if (auto* marker = dynamic_cast<TLMMarkerItemInfo*>(&item);
          marker && marker->ListNo >= listStyles) {
        AddWarning(lmfwConvUnknownStyles);
        marker->ListNo = listStyles > 0 ? 0 : -1;
      }
    ConformItemText(item);
    if (depth < LMMaxSubDocNesting)
      ForEachHeldDocument(item, [&](TCustomLMData& sub) {
        for (int32_t k = 0; k < sub.GetItemCount(); ++k) conform(*sub.GetItem(k), depth + 1);
        return true;
      });
  };
  for (int32_t i = 0; i < count; ++i) {
    readItem = i >= first && i < end;
    conform(*Data.GetItem(i), 0);
  }
  if (failed) Fail();
}

void TLMFReader::Finish(bool succeeded, bool asSubDoc) {
  if (!succeeded) {
    // The items read so far stay: give them the same final paragraph treatment.
    try {
      Complete();
    } catch (...) {
    }
  }
  try {
    Data.DoneStyleMappings(asSubDoc);
  } catch (...) {
  }
  Header.CheckPointTag.clear();

  if (PendingCP && !PendingIsDocumentsOwn()) {
    if (succeeded && Index == Data.GetItemCount() && !Data.NotAddedCP) {
      Data.NotAddedCP = PendingCP;
      ++Data.CPCount;
    } else {
      delete PendingCP;
    }
  }
  PendingCP = nullptr;
  Header.Item.reset();

  const bool outermost = !asSubDoc && !Data.State.Contains(lmstLoadingAsSubDoc);
  try {
    if (outermost && Header.StyleTemplates && Data.UseStyleTemplates() &&
        Data.StyleTemplateInsertMode() != lmstimIgnoreSourceStyleTemplates)
      Data.DoStyleTemplatesChange();
  } catch (...) {
  }
  Header.StyleTemplates = nullptr;
  Header.StyleTemplateNames = nullptr;
  OwnStyleTemplates.reset();
  OwnStyleTemplateNames.reset();
  try {
    if (ReportsProgress) Data.DoProgress(lmloLMFRead, lmpstgEnding, 0);
  } catch (...) {
  }
}

void TLMFReader::ProcessLine(std::string_view line) {
  switch (ReadState) {
    case rstHeader:
      FLine.assign(line);
      ProcessHeader(FLine);
      break;
    case rstData:
      ProcessDataLine(line);
      break;
    case rstSkip:
      ProcessSkippedLine();
      break;
  }
}

void TLMFReader::EnterSkip() {
  ReadState = rstSkip;
  // The last line of a skipped record of binary type is a binary block.
  if (Header.DataCount - Header.DataRead == 1 && Header.ReadType == LMFReadTypeBinary &&
      Mode == rmText)
    Mode = rmBeforeBinary;
}

void TLMFReader::ProcessHeader(const TLMRawByteString& line) {
  if (!ReadLMFHeaderLine(line)) Fail();
  const int32_t styleNo = Header.StyleNo;
  if (Header.DataCount == 0) {
    InsertLMFItem({});
    Header.Item.reset();
    return;
  }
  const bool special = styleNo == LMFCheckpointRecord || styleNo == LMFBackgroundRecord ||
                       styleNo == LMFSectionRecord;
  if (!Header.Item && !special) {
    EnterSkip();
    return;
  }
  if (Header.Item && !Header.Item->GetBoolValue(lmbpRequiresLMFLines)) {
    EnterSkip();
    return;
  }
  ReadState = rstData;
  if (Header.Item && Header.Item->ItemOptions.Contains(TLMItemOption::lmioUnicode) &&
      Header.ReadType != LMFReadTypeUnicodeHex)
    Mode = rmBeforeUnicode;
}

void TLMFReader::ProcessDataLine(std::string_view line) {
  const int32_t styleNo = Header.StyleNo;
  const bool lastLine = Header.DataRead == Header.DataCount - 1;
  // Special and non-text records read their lines as strings, except a last line that the
  // item reads where it lies (a table's body can be megabytes); a text record's line goes
  // straight into its item.
  ILMFLineViewReader* viewReader =
      styleNo < 0 && lastLine && Header.Item ? dynamic_cast<ILMFLineViewReader*>(Header.Item.get())
                                             : nullptr;
  if (styleNo < 0 && !viewReader) FLine.assign(line);
  if (styleNo == LMFSectionRecord) {
    ReadLMFSection(FLine);
  } else if (styleNo == LMFBackgroundRecord) {
    ReadLMFBackgroundLine(FLine);
  } else if (styleNo == LMFCheckpointRecord) {
    if (!PendingCP) {
      auto cp = std::make_unique<TLMCPInfo>();
      cp->Name = LMFStringToUnicode(line, Header.UTF8Strings);
      cp->Tag = Header.CheckPointTag;
      cp->RaiseEvent = (Header.RaiseEvent & 0xFF) != 0;
      cp->Persistent = (Header.PersistentCheckpoint & 0xFF) != 0;
      PendingCP = cp.release();
    }
  } else if (styleNo < 0) {
    if (Header.Item) {
      const bool read =
          viewReader
              ? viewReader->ReadLMFLineView(line, &Data, Header.ReadType, Header.DataRead,
                                            Header.DataCount, Header.Name, Mode, ReadState,
                                            Header.UTF8Strings,
                                            Header.AssociatedTextStyleNameUsed)
              : Header.Item->ReadLMFLine(FLine, &Data, Header.ReadType, Header.DataRead,
                                         Header.DataCount, Header.Name, Mode, ReadState,
                                         Header.UTF8Strings, Header.AssociatedTextStyleNameUsed);
      if (!read) Fail();
      if (Mode > rmAfterUnicode || ReadState > rstSkip) Fail();
      if (lastLine) InsertLMFItem(Header.Name);
    }
  } else {
    InsertLMFItem(line, lastLine);
    if (lastLine) Header.Item.reset();
  }

  ++Header.DataRead;
  if (Header.DataRead >= Header.DataCount) {
    ReadState = rstHeader;
    if (Mode == rmUnicode) Mode = rmAfterUnicode;
  } else if (ReadState == rstSkip) {
    EnterSkip();
  }
}

void TLMFReader::ProcessSkippedLine() {
  ++Header.DataRead;
  const int32_t left = Header.DataCount - Header.DataRead;
  if (left == 1 && Header.ReadType == LMFReadTypeBinary && Mode == rmText) Mode = rmBeforeBinary;
  if (left <= 0) {
    // An unknown kind inserts nothing and takes a waiting checkpoint with it.
    InsertLMFItem(Header.Name);
    Header.Item.reset();
    ReadState = rstHeader;
    if (Mode == rmUnicode) Mode = rmAfterUnicode;
  }
}

// ---- Header lines ------------------------------------------------------------------------

bool TLMFReader::UnknownStyle(int32_t& no) {
  AddWarning(lmfwConvUnknownStyles);
  if (!HasOption(lmfoConvUnknownStylesToZero)) return false;
  no = 0;
  return true;
}

bool TLMFReader::MapStyleNo(int32_t& no, bool nameUsed, const TLMIntegerList* map, int32_t count) {
  // The mapping is checked before it is indexed; an entry of -1 (no style in map mode) is as
  // unknown as a number beyond it.
  if (map && !nameUsed) {
    if (no >= map->Count() || map->Get(no) < 0) {
      if (!UnknownStyle(no)) return false;
    } else {
      no = map->Get(no);
    }
  }
  if (no >= count) return UnknownStyle(no);
  return true;
}

bool TLMFReader::CheckTextStyle(int32_t& styleNo, bool nameUsed) {
  if (styleNo == LMFDefaultTextStyle) return true;
  return MapStyleNo(styleNo, nameUsed, PTextMapping->get(), Style->GetTextStyles().Count());
}

bool TLMFReader::CheckParaStyle(int32_t& paraNo, bool nameUsed) {
  if (paraNo == LMFSameParagraph) return true;
  // A paragraph field below -1 names no style: as unknown as one beyond the sheet.
  if (paraNo < LMFSameParagraph) return UnknownStyle(paraNo);
  // A paragraph style the file's own style section does not have is damaged data, which no
  // option turns into a style: the read fails.
  if (const TLMIntegerList* map = PParaMapping->get();
      map && !nameUsed && paraNo >= map->Count()) {
    AddWarning(lmfwConvUnknownStyles);
    return false;
  }
  return MapStyleNo(paraNo, nameUsed, PParaMapping->get(), Style->GetParaStyles().Count());
}

bool TLMFReader::ReadLMFHeaderLine(const TLMRawByteString& line) {
  if (!Style) return false;
  std::string_view p(line);
  Header.Item.reset();
  Header.DataRead = 0;
  Header.DataCount = 0;
  Header.ReadType = 0;
  Header.ExtraValue = 0;
  Header.Name.clear();
  Header.ClassName.clear();
  Header.AssociatedTextStyleNameUsed = false;
  const bool utf8 = Header.UTF8Strings;

  bool styleNameUsed = false;
  if (!ReadLMFTextStyleNo(*Style, p, Header.StyleNo, utf8, styleNameUsed)) return false;
  const int32_t styleNo = Header.StyleNo;

  if (styleNo == LMFVersionRecord) {
    int32_t version = 0, subVersion = 0, utf8Flag = 0;
    if (!ReadLMFInteger(p, version) || !ReadLMFInteger(p, subVersion)) return false;
    Header.Version = version;
    Header.SubVersion = subVersion;
    if (!AtLineEnd(p) && ReadLMFInteger(p, utf8Flag) && LMFHasUTF8Strings(utf8Flag))
      Header.UTF8Strings = true;
    return true;
  }

  if (!ReadLMFInteger(p, Header.DataCount) || Header.DataCount < 0) return false;
  bool paraNameUsed = false;
  if (!ReadLMFParaStyleNo(*Style, p, Header.ParaNo, utf8, paraNameUsed)) return false;

  if (styleNo != LMFCheckpointRecord && styleNo != LMFBackgroundRecord &&
      styleNo != LMFSectionRecord) {
    Header.Item = CreateItemByStyleNo(styleNo, &Data);
    if (Header.Item) Header.Item->BeforeLoading(lmlfLMF);
  }

  // Without the field the item keeps the options it was made with.
  int32_t options = Header.Item ? static_cast<int32_t>(Header.Item->ItemOptions.Bits() & 0x7F) : 0;
  if (LMFHasItemOptions(Header.Version, Header.SubVersion))
    if (!ReadLMFInteger(p, options)) return false;
  if (!ReadLMFInteger(p, Header.ReadType)) return false;

  std::wstring tag;
  if (!ReadLMFStringField(p, LMFHasQuotedTags(Header.Version, Header.SubVersion), tag, utf8))
    return false;
  if (styleNo == LMFCheckpointRecord)
    Header.CheckPointTag = tag;
  else if (Header.Item)
    Header.Item->SetTag(tag);

  if (styleNo == LMFSectionRecord) {
    if (!ReadLMFInteger(p, Header.ExtraValue)) return false;
    if (Header.ExtraValue == static_cast<int32_t>(TLMFSection::DocParameters) &&
        AllowReplaceStyles && HasOption(lmfoLoadDocProperties))
      if (TLMDocParameters* params = Data.GetDocParameters(false)) params->Reset();
    return true;
  }

  if (styleNo >= 0) {
    if (!CheckTextStyle(Header.StyleNo, styleNameUsed)) return false;
    if (Header.Item) Header.Item->StyleNo = Header.StyleNo;
  }
  if (Header.Item && !CheckParaStyle(Header.ParaNo, paraNameUsed)) return false;

  if (styleNo == LMFBackgroundRecord) {
    int32_t backStyle = 0, color = 0;
    if (!ReadLMFInteger(p, backStyle) || !ReadLMFInteger(p, color)) return false;
    if (backStyle < bsNoBitmap || backStyle > bsBottomRight) return false;
    if (HasOption(lmfoLoadBack) && AllowReplaceStyles) {
      Color = static_cast<TColor>(color);
      if (Background) {
        Background->Style = static_cast<TBackgroundStyle>(backStyle);
        Background->SetImage(std::make_unique<TBitmap>());
      }
    }
    return true;
  }

  if (styleNo == LMFCheckpointRecord) {
    Header.RaiseEvent = 0;
    Header.PersistentCheckpoint = 0;
    if (!AtLineEnd(p)) {
      if (!ReadLMFInteger(p, Header.RaiseEvent)) return false;
      if (!AtLineEnd(p) && !ReadLMFInteger(p, Header.PersistentCheckpoint)) return false;
    }
    return true;
  }

  if (!Header.Item) return true;
  // The item reads the rest of the zero-terminated line (the field readers only step over
  // what they read, so P is its end).
  const char* tail = line.c_str() + (line.size() - std::min(p.size(), line.size()));
  if (!Header.Item->ReadLMFHeaderTail(tail, &Data, utf8, Header.AssociatedTextStyleNameUsed))
    return false;
  // After the tail, which may decide whether the item fills its line.
  SetItemOptionsFromLMF(*Header.Item, options);
  return true;
}

void TLMFReader::SetItemOptionsFromLMF(TCustomLMItemInfo& item, int32_t bits) {
  SetLMFItemOptions(item, bits, Header.StyleNo >= 0);
}

void SetLMFItemOptions(TCustomLMItemInfo& item, int32_t bits, bool textRecord) {
  using O = TLMItemOption;
  // Bits 0 to 6 are the item options; the byte's eighth bit names none.
  const TLMItemOptions read = TLMItemOptions::FromBits(static_cast<uint64_t>(bits) & 0x7F);
  // The paragraph bits of a damaged file may contradict each other or the item: they go
  // through the setters, so that the item holds only what the setters could have made
  // (a break wins over a continuation, a full-width item never breaks its line). A line that
  // starts a page inside its paragraph (a pasted line break and form feed make one) keeps
  // both breaks: the line break is set after the page break, which would end it.
  item.ItemOptions = read - TLMItemOptions{O::lmioSameAsPrev, O::lmioBR, O::lmioPageBreakBefore,
                                           O::lmioClearLeft, O::lmioClearRight};
  item.SetSameAsPrev(read.Contains(O::lmioSameAsPrev));
  item.SetPageBreakBefore(read.Contains(O::lmioPageBreakBefore));
  item.SetBR(read.Contains(O::lmioBR));
  item.SetClearLeft(read.Contains(O::lmioClearLeft));
  item.SetClearRight(read.Contains(O::lmioClearRight));
  // Only text is Unicode or not: on any other item the bit would turn its lines into raw
  // UTF-16 that its writer never makes.
  if (!textRecord) item.ItemOptions.Exclude(O::lmioUnicode);
}

// ---- Inserting items -----------------------------------------------------------------------

void TLMFReader::DiscardPendingCheckpoint() {
  if (PendingCP && !PendingIsDocumentsOwn()) {
    delete PendingCP;
    PendingCP = nullptr;
  }
}

int32_t TLMFReader::OwnTextStyle(const TCustomLMItemInfo& item, int32_t paraNo) {
  if (item.StyleNo != LMFDefaultTextStyle) return item.StyleNo;
  const TCustomLMInfos& paras = Style->GetParaStyles();
  if (paraNo < 0 || paraNo >= paras.Count()) paraNo = 0;
  const int32_t def = Style->GetParaStyles().Items(paraNo)->GetDefStyleNo();
  return def >= 0 && def < Style->GetTextStyles().Count() ? def : 0;
}

int32_t TLMFReader::ResolveTextStyle(TCustomLMItemInfo& item, int32_t paraNo) {
  if (paraNo < 0 && item.StyleNo == LMFDefaultTextStyle)
    paraNo = Index > 0 ? Data.GetItem(Index - 1)->ParaNo : 0;
  const int32_t styleNo = OwnTextStyle(item, paraNo);
  if (styleNo < 0) return styleNo;
  TCustomLMData* root = Data.GetAbsoluteRootData();
  if (!root) root = &Data;
  const bool wasSet = root->State.Contains(lmstNoStyleTemplateAdustment);
  root->State.Include(lmstNoStyleTemplateAdustment);
  struct TRestore {
    TCustomLMData* Root;
    bool WasSet;
    ~TRestore() {
      if (!WasSet) Root->State.Exclude(lmstNoStyleTemplateAdustment);
    }
  } restore{root, wasSet};
  const int32_t result = Data.GetStyleFromStyleTemplate(styleNo, paraNo);
  if (result != styleNo && item.StyleNo != LMFDefaultTextStyle)
    Data.ModifyStyleNoByTemplate(&item, result);
  return result;
}

void TLMFReader::ConvertText(TCustomLMItemInfo& item, TLMRawByteString& text, int32_t actualStyle) {
  TFontInfo& textStyle = *Style->GetTextStyles().Items(actualStyle);
  const bool itemUnicode = item.ItemOptions.Contains(TLMItemOption::lmioUnicode);
  if (itemUnicode == textStyle.GetUnicode()) return;
  const TLMCodePage codePage = Data.GetStyleCodePage(actualStyle);
  if (itemUnicode) {
    text = RawUnicodeToAnsi(codePage, text);
    item.ItemOptions.Exclude(TLMItemOption::lmioUnicode);
    AddWarning(lmfwConvFromUnicode);
  } else {
    const bool symbol = textStyle.GetCharset() == 2 /* SYMBOL_CHARSET */ ||
                        SameTextIgnoreCase(textStyle.GetFontName(), L"Symbol") ||
                        SameTextIgnoreCase(textStyle.GetFontName(), L"Wingdings");
    text = symbol ? AnsiToPrivateUseRawUnicode(text) : AnsiToRawUnicode(codePage, text);
    item.ItemOptions.Include(TLMItemOption::lmioUnicode);
    AddWarning(lmfwConvToUnicode);
  }
}

bool TLMFReader::MapAssociatedTextStyle(TCustomLMItemInfo& item) {
  int32_t no = item.GetAssociatedTextStyleNo();
  if (no < 0 || no == LMFDefaultTextStyle) return true;
  const int32_t old = no;
  const TLMIntegerList* map = PTextMapping->get();
  const bool nameUsed = Header.AssociatedTextStyleNameUsed;
  // A number the file's styles do not have stands, with the option, for the file's first
  // style, which the mapping then places like any other; without it the item is dropped.
  if (map && !nameUsed && (no >= map->Count() || map->Get(no) < 0) && !UnknownStyle(no))
    return false;
  if (!MapStyleNo(no, nameUsed, map, Style->GetTextStyles().Count())) return false;
  if (no != old) item.SetAssociatedTextStyleNo(no);
  return true;
}

void TLMFReader::InsertLMFItem(std::string_view lineText, bool lastLine) {
  Index = std::clamp(Index, 0, Data.GetItemCount());
  const int32_t styleNo = Header.StyleNo;
  if (styleNo == LMFVersionRecord || styleNo == LMFBackgroundRecord || styleNo == LMFSectionRecord)
    return;
  if (!Header.Item) {
    DiscardPendingCheckpoint();
    return;
  }

  std::unique_ptr<TCustomLMItemInfo> item;
  int32_t actualStyle = -1;
  if (styleNo < 0) {
    item = std::move(Header.Item);
    if (FileUnits() != Style->Units) {
      item->ConvertToDifferentUnits(Style->Units, Style, true);
      AddWarning(lmfwConvUnits);
    }
    if (!MapAssociatedTextStyle(*item) || !item->GetBoolValue(lmbpValid)) {
      DiscardPendingCheckpoint();
      return;
    }
  } else if (lastLine && Header.Item->ClassType() == TLMTextItemInfo::StaticClass() &&
             GetDefaultTextItemClass() == TLMTextItemInfo::ItemClass()) {
    // The record's last line takes the template itself: a copy would hold the same style,
    // paragraph, options, hint and tag, and a cell of a table reads one such line.
    item = std::move(Header.Item);
  } else {
    TCustomLMItemInfoClass textClass = GetDefaultTextItemClass();
    if (!textClass) Fail();
    item = textClass->Create(&Data);
    item->BeforeLoading(lmlfLMF);
    item->Assign(Header.Item.get());
    item->SetTag(Header.Item->GetTag());
  }

  // The paragraph, before the text style: the paragraph's default text style decides the
  // encoding of text in it, so both follow the paragraph style the item ends in.
  if (Header.ParaNo < 0 && FirstItem && EditFlag) {
    item->ItemOptions = SameAsPrevItemOptions(item->ItemOptions, true);
    item->ParaNo = Data.GetCurParaStyleNo();
  } else {
    SetItemParagraph(*item, Header.ParaNo);
  }
  if (FirstItem && AppendPara) SetItemParagraph(*item, ParaNoArg);

  if (styleNo >= 0) {
    actualStyle = ResolveTextStyle(*item, item->ParaNo);
    if (EditFlag &&
        Style->GetTextStyles().Items(actualStyle)->GetProtection().Contains(lmprLMFInsertProtect))
      return;
  }

  item->UpdatePaletteInfo(Data.GetDoInPaletteMode(), false, Data.GetLMPalette(),
                          Data.GetLMLogPalette());

  // The item's text, made once: hex decoded straight from the line, or the line copied.
  TLMRawByteString text;
  if (styleNo >= 0 && item->ItemOptions.Contains(TLMItemOption::lmioUnicode) &&
      Header.ReadType == LMFReadTypeUnicodeHex) {
    text = HexToBytes(lineText);
    if (text.size() * 2 != lineText.size()) Fail();  // bad hex
  } else {
    text.assign(lineText);
  }
  if (styleNo >= 0) {
    // UTF-16 text is whole code units.
    if (item->ItemOptions.Contains(TLMItemOption::lmioUnicode) && text.size() % 2 != 0) Fail();
    ConvertText(*item, text, actualStyle);
  }

  int32_t oldListNo = -1;
  if (styleNo == LMFListMarkerStyleNo)
    if (auto* marker = dynamic_cast<TLMMarkerItemInfo*>(item.get())) {
      int32_t no = marker->ListNo;
      if (no >= 0) {
        if (const TLMIntegerList* map = PListMapping->get();
            map && !Header.AssociatedTextStyleNameUsed) {
          if (no < map->Count() && map->Get(no) >= 0) {
            oldListNo = no;
            no = map->Get(no);
          } else {
            AddWarning(lmfwConvUnknownStyles);
            no = 0;
          }
        }
        const int count = Style->GetListStyles().Count();
        if (no >= count) {
          AddWarning(lmfwConvUnknownStyles);
          no = count > 0 ? 0 : -1;
        }
        marker->ListNo = no;
      }
    }

  InsertItem(std::move(item), std::move(text), oldListNo);
}

void TLMFReader::SetItemParagraph(TCustomLMItemInfo& item, int32_t paraNo) {
  SetLMFItemParagraph(Data, Index, item, paraNo);
}

void SetLMFItemParagraph(TCustomLMData& Data, int32_t Index, TCustomLMItemInfo& item,
                         int32_t paraNo) {
  if (paraNo >= 0) {
    // A new paragraph: neither a continuation nor a line break inside one.
    item.ItemOptions.Exclude(TLMItemOption::lmioSameAsPrev);
    item.ItemOptions.Exclude(TLMItemOption::lmioBR);
    item.ParaNo = paraNo;
    return;
  }
  TCustomLMItemInfo* prev = Index > 0 ? Data.GetItem(Index - 1) : nullptr;
  if (prev && !prev->GetBoolValue(lmbpFullWidth)) {
    // The item joins the paragraph; a line break of its own keeps its new line. A continuing
    // item has no line of its own to clear, as the writer's continuation says too.
    item.ParaNo = prev->ParaNo;
    if (!item.GetBR()) item.ItemOptions = SameAsPrevItemOptions(item.ItemOptions, true);
  } else {
    item.ItemOptions.Exclude(TLMItemOption::lmioSameAsPrev);
    item.ItemOptions.Exclude(TLMItemOption::lmioBR);
    item.ParaNo = 0;
  }
}

void TLMFReader::DropItem(std::unique_ptr<TCustomLMItemInfo> item) {
  if (!item) return;
  if (TLMCPInfo* cp = item->GetCheckpoint()) {
    if (PrevCP == cp) PrevCP = cp->Prev;
    item->SetCheckpoint(nullptr);
    // Without EditFlag the checkpoint is in the chain and counted.
    Data.FreeCheckpoint(cp, !EditFlag, !EditFlag);
  }
}

void TLMFReader::InsertItem(std::unique_ptr<TCustomLMItemInfo> item, TLMRawByteString text,
                            int32_t oldListNo) {
  // The pending checkpoint goes to the item.
  if (PendingCP) {
    TLMCPInfo* cp = PendingCP;
    PendingCP = nullptr;
    if (cp == Data.NotAddedCP) {
      Data.NotAddedCP = nullptr;
      --Data.CPCount;
    }
    if (!EditFlag) {
      ++Data.CPCount;
      TLMCPInfo* link = cp;
      Data.SetCP(item.get(), PrevCP, link);
    } else {
      item->SetCheckpoint(cp);
      cp->ItemInfo = item.get();
    }
    PrevCP = cp;
  }

  Index = std::clamp(Index, 0, Data.GetItemCount());
  TCustomLMItemInfo* survivor = nullptr;
  int32_t survivorNo = -1;
  if (!FirstItem) {
    // An edit's insertion: the first item was asked through the document.
    if (EditFlag && !LMFItemFits(Data, *item)) {
      DropItem(std::move(item));
      Fail();
    }
    try {
      DetachTail();
      item->Inserting(&Data, text, true);
    } catch (...) {
      DropItem(std::move(item));
      throw;
    }
    survivor = item.release();
    Data.FItems->InsertObject(Index, std::move(text), survivor);
    survivor->Inserted(&Data, Index);
    if (survivor->GetBoolValue(lmbpIsNote)) Data.AfterReadNote(&Data, Index);
    Data.DoOnAddSpecialItem(Index);
    survivorNo = Index;
    ++Index;
    ++InsertedCount;
  } else {
    int32_t newListNo = -1;
    TCustomLMItemInfo* raw = item.release();
    bool inserted = false;
    try {
      inserted = Data.InsertFirstLMFItem(Index, text, raw, EditFlag, FullReformat, newListNo);
    } catch (...) {
      if (raw && Data.GetItemNo(raw) < 0) DropItem(std::unique_ptr<TCustomLMItemInfo>(raw));
      throw;
    }
    if (!inserted) {
      if (raw && Data.GetItemNo(raw) < 0) DropItem(std::unique_ptr<TCustomLMItemInfo>(raw));
      Fail();
    }
    if (raw) {
      if (raw->GetBoolValue(lmbpIsNote)) Data.AfterReadNote(&Data, Index);
      *CallerIndex = Index;
      survivor = raw;
      survivorNo = Index;
      ++Index;
      FirstItem = false;
      if (oldListNo >= 0 && newListNo >= 0)
        if (TLMIntegerList* map = PListMapping->get(); map && oldListNo < map->Count())
          map->Put(oldListNo, newListNo);
    }
  }

  if (!survivor) {
    DiscardPendingCheckpoint();
    return;
  }
  LastInserted = survivor;
  Data.ControlAction(&Data, lmcaAfterLMFLoad, survivorNo, survivor);
  if (!Data.State.Contains(lmstLoadingAsPartOfItem)) survivor->AfterLoading(lmlfLMF);
}

void TLMFReader::InsertEmptyItemAfterMarker() {
  // The item may have left the document meanwhile: find it before touching it.
  const int32_t no = LastInserted ? Data.GetItemNo(LastInserted) : -1;
  if (no < 0 || Data.GetItem(no)->StyleNo != LMFListMarkerStyleNo) return;
  if (no + 1 < Data.GetItemCount()) {
    const TCustomLMItemInfo* next = Data.GetItem(no + 1);
    if (next->GetSameAsPrev() || next->GetBR()) return;
  }
  // An empty text item in style 0 joins the marker's paragraph.
  Index = no + 1;
  Header.StyleNo = 0;
  Header.ParaNo = LMFSameParagraph;
  Header.ReadType = LMFReadTypeText;
  Header.AssociatedTextStyleNameUsed = false;
  Header.Item = CreateItemByStyleNo(0, &Data);
  if (!Header.Item) return;
  Header.Item->BeforeLoading(lmlfLMF);
  InsertLMFItem({});
  Header.Item.reset();
}

// ---- Entry points --------------------------------------------------------------------------

bool TCustomLMData::ReadLMFBody(TStream& Stream, int32_t& Index, int32_t ParaNo,
                                bool AllowReplaceStyles, bool AppendPara, bool EditFlag,
                                TColor& Color, TLMBackgroundData* Background, TLMLayoutInfo* Layout,
                                int32_t& InsertedCount, bool& Reading, bool& FullReformat,
                                bool AsSubDoc, TLMStyleTemplateCollection* ReadStyleTemplates,
                                TStringList* ReadStyleTemplateNames) {
  InsertedCount = 0;
  Reading = true;
  const TLMFLoadScope load;
  TNestedReadScope nested;
  bool succeeded = false;
  // A read that ends at the end of its data, complete or not, says so in Reading; one broken
  // off by a fatal problem leaves it True.
  bool broken = true;
  // Reads nest only through sub-document blocks and extra documents, which stop at the
  // limit themselves; this is the last guard of the stack.
  if (LMFReadDepth <= LMFMaxNestedReads + 1) {
    TLMFReader reader(*this, ParaNo, AllowReplaceStyles, AppendPara, EditFlag, Color, Background,
                      Layout, InsertedCount, FullReformat);
    reader.Header.StyleTemplates = ReadStyleTemplates;
    reader.Header.StyleTemplateNames = ReadStyleTemplateNames;
    try {
      reader.Run(Stream, Index);
      succeeded = true;
      broken = false;
    } catch (...) {
      succeeded = false;
      // Only the check of the last record fails a read that got to the end of its data.
      broken = !reader.ReachedEnd || reader.ReadState == rstHeader;
    }
    reader.Finish(succeeded, AsSubDoc);
  }
  if (!broken) Reading = false;
  return succeeded;
}

bool TCustomLMData::InsertLMFFromStream(TStream& Stream, int32_t Index, TColor& Color,
                                        TLMBackgroundData* Background, TLMLayoutInfo* Layout,
                                        bool AllowReplaceStyles,
                                        TLMStyleTemplateCollection* ReadStyleTemplates,
                                        TStringList* ReadStyleTemplateNames) {
  int32_t insertedCount = 0;
  bool reading = false, fullReformat = false;
  return ReadLMFBody(Stream, Index, LMFSameParagraph, AllowReplaceStyles, false, false, Color,
                     Background, Layout, insertedCount, reading, fullReformat, false,
                     ReadStyleTemplates, ReadStyleTemplateNames);
}

bool TCustomLMData::LoadLMFFromStream(TStream& Stream, TColor& Color, TLMBackgroundData* Background,
                                      TLMLayoutInfo* Layout,
                                      TLMStyleTemplateCollection* ReadStyleTemplates,
                                      TStringList* ReadStyleTemplateNames) {
  Clear();
  const bool read = InsertLMFFromStream(Stream, 0, Color, Background, Layout, true,
                                        ReadStyleTemplates, ReadStyleTemplateNames);
  TrimLoadedItems();
  return read;
}

void TCustomLMData::TrimLoadedItems() {
  // The list grew by half again at a time; a loaded document mostly keeps its size. A small one
  // (every table cell is one) keeps its few spare slots: giving them back would cost each cell
  // an allocation more than it saves.
  if (FItems && !GetItemsShared() && FItems->Capacity() - FItems->Count() >= 1024)
    FItems->SetCapacity(FItems->Count());
}

bool TCustomLMData::AppendLMFFromStream(TStream& Stream, int32_t ParaNo, TColor& Color,
                                        TLMBackgroundData* Background) {
  int32_t index = GetItemCount(), insertedCount = 0;
  bool reading = false, fullReformat = false;
  return ReadLMFBody(Stream, index, ParaNo, false, true, false, Color, Background, nullptr,
                     insertedCount, reading, fullReformat, false, nullptr, nullptr);
}

bool TCustomLMData::LoadLMF(const std::wstring& FileName, TColor& Color,
                            TLMBackgroundData* Background, TLMLayoutInfo* Layout) {
  try {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    return LoadLMFFromStream(stream, Color, Background, Layout, nullptr, nullptr);
  } catch (...) {
    return false;
  }
}

void TCustomLMData::LoadLMFSubDocBlock(TStream& Stream) {
  // A block inside a block inside a block...: a crafted file must not exhaust the stack.
  if (LMFReadDepth > LMFMaxNestedReads) RaiseLMError(TLMMessage::SubDocRead);
  State.Include(lmstLoadingAsPartOfItem);
  State.Include(lmstLoadingAsSubDoc);
  struct TRestoreState {
    TCustomLMData& Data;
    ~TRestoreState() {
      Data.State.Exclude(lmstLoadingAsPartOfItem);
      Data.State.Exclude(lmstLoadingAsSubDoc);
    }
  } restore{*this};

  uint8_t lengthBytes[4];
  if (Stream.Read(lengthBytes, 4) != 4) RaiseLMError(TLMMessage::SubDocRead);
  const auto length = static_cast<int32_t>(static_cast<uint32_t>(lengthBytes[0]) |
                                           (static_cast<uint32_t>(lengthBytes[1]) << 8) |
                                           (static_cast<uint32_t>(lengthBytes[2]) << 16) |
                                           (static_cast<uint32_t>(lengthBytes[3]) << 24));
  // The length is checked against what is left before anything is allocated.
  if (length < 0 || length > Stream.GetSize() - Stream.GetPosition())
    RaiseLMError(TLMMessage::SubDocRead);
  // A block of data in memory is read where it lies; from any other stream it is copied out.
  // Cells of large tables read thousands of blocks: the common case allocates nothing.
  std::optional<TPointerStream> inPlace;
  std::unique_ptr<TLMMemoryStream> copy;
  TCustomMemoryStream* block = nullptr;
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(&Stream); memory && memory->Memory()) {
    const int64_t at = memory->GetPosition();
    block = &inPlace.emplace(static_cast<const char*>(memory->Memory()) + at, length);
    memory->Seek(length, TSeekOrigin::soCurrent);
  } else {
    copy = std::make_unique<TLMMemoryStream>();
    copy->SetSize(length);
    if (length > 0) Stream.ReadBuffer(copy->Memory(), length);
    copy->SetPosition(0);
    block = copy.get();
  }

  TLMLayoutInfo layout;
  TColor color = clNone;
  const bool plain =
      LoadPlainSubDocBlocksDirectly &&
      LoadPlainLMFBlock(std::string_view(static_cast<const char*>(block->Memory()) +
                                             block->GetPosition(),
                                         static_cast<size_t>(length)));
  if (plain) {
    ++PlainSubDocBlocksLoaded;
    block->Seek(length, TSeekOrigin::soCurrent);
  }
  const bool loaded =
      plain || LoadLMFFromStream(*block, color, nullptr, &layout, nullptr, nullptr);
  if (TCustomLMData* parent = GetParentData(); parent && parent != this)
    parent->SetLMFWarnings(parent->GetLMFWarnings() + GetLMFWarnings());
  if (!loaded) RaiseLMError(TLMMessage::SubDocRead);
  if (layout.Loaded) ApplyLayoutParaState(layout);
}

void TCustomLMData::ApplyLayoutParaState(const TLMLayoutInfo& Layout) {
  if (Layout.FirstParaAborted != 0) {
    State.Include(lmstFirstParaAborted);
    FFirstParaListNo = Layout.FirstMarkerListNo;
    FFirstParaLevel = Layout.FirstMarkerLevel;
  } else {
    State.Exclude(lmstFirstParaAborted);
    FFirstParaListNo = -1;
    FFirstParaLevel = -1;
  }
  if (Layout.LastParaAborted != 0)
    State.Include(lmstLastParaAborted);
  else
    State.Exclude(lmstLastParaAborted);
}

void TCustomLMData::DoOnCtrlReaderError(TReader& /*Reader*/, const std::wstring& /*Message*/,
                                        bool& Handled) {
  AddLMFWarning(*this, lmfwUnknownCtrlProperties);
  Handled = true;
}

}  // namespace lectara
