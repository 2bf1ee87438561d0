// Loading a plain LMF block (a version record, then text records of numbered styles with
// nothing to map, convert, tag or warn about) without the general reader: every table cell of
// a few words is such a block, and a large table reads tens of thousands of them. The document
// made is the one the general reader makes; anything the plain form does not cover is left to
// it, before the document is touched.
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "document/CLMData.LMFReader.h"
#include "document/CLMData.h"
#include "document/LMFFormat.h"
#include "document/LMFMisc.h"
#include "document/LMItem.h"
#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMStr.h"

namespace lectara {

namespace {

// A cell of a table holds a paragraph or two; a block with more goes the general way.
constexpr size_t MaxPlainRecords = 8;
constexpr size_t MaxPlainLines = 32;

struct TPlainRecord {
  int32_t FileStyleNo = 0;
  int32_t StyleNo = 0;  // mapped
  int32_t ParaNo = 0;   // mapped, or LMFSameParagraph
  int32_t Options = 0;
  bool Hex = false;  // UTF-16 text as hex lines
  size_t FirstLine = 0;
  size_t Lines = 0;
};

struct TPlainBlock {
  std::array<TPlainRecord, MaxPlainRecords> Records;
  size_t RecordCount = 0;
  std::array<std::string_view, MaxPlainLines> Lines;
  size_t LineCount = 0;
};

// A header line ended by CR LF (the only end the plain form takes).
bool TakeHeaderLine(std::string_view& p, std::string_view& line) {
  size_t n = 0;
  while (n < p.size() && p[n] != '\r' && p[n] != '\n' && p[n] != '\0') ++n;
  if (p.size() - n < 2 || p[n] != '\r' || p[n + 1] != '\n') return false;
  line = p.substr(0, n);
  p.remove_prefix(n + 2);
  return true;
}

// A numbered field (no quoted name).
bool TakeNumber(std::string_view& p, int32_t& value) {
  return !p.empty() && p.front() != '"' && ReadLMFInteger(p, value);
}

// A raw UTF-16 line ended by U+2029 or a zero code unit, which it consumes.
bool TakeUnicodeLine(std::string_view& p, std::string_view& line) {
  for (size_t r = 0; r + 1 < p.size(); r += 2) {
    const auto cu = static_cast<uint16_t>(static_cast<uint8_t>(p[r]) |
                                          (static_cast<uint8_t>(p[r + 1]) << 8));
    if (cu == 0x2029 || cu == 0) {
      line = p.substr(0, r);
      p.remove_prefix(r + 2);
      return true;
    }
  }
  return false;
}

// The file's style number through the read's mapping, known and within the sheet.
bool MapKnownStyle(int32_t& no, const TLMIntegerList* map, int32_t count) {
  if (map) {
    if (no >= map->Count() || map->Get(no) < 0) return false;
    no = map->Get(no);
  }
  return no < count;
}

// Whole UTF-16 code units of hex digits.
bool IsUnicodeHex(std::string_view hex) {
  if (hex.size() % 4 != 0) return false;
  for (const char c : hex)
    if (HexDigitValue(static_cast<unsigned char>(c)) < 0) return false;
  return true;
}

bool IsUnicodeOption(int32_t bits) {
  return TLMItemOptions::FromBits(static_cast<uint64_t>(bits) & 0x7F)
      .Contains(TLMItemOption::lmioUnicode);
}

// Splits Block into records and lines; False for anything outside the plain form.
bool ParsePlainBlock(std::string_view p, TPlainBlock& block) {
  std::string_view line;
  int32_t no = 0, version = 0, subVersion = 0;
  if (!TakeHeaderLine(p, line) || !TakeNumber(line, no) || no != LMFVersionRecord ||
      !ReadLMFInteger(line, version) || !ReadLMFInteger(line, subVersion) ||
      !LMFHasItemOptions(version, subVersion))
    return false;
  const bool quotedTags = LMFHasQuotedTags(version, subVersion);
  while (!p.empty()) {
    if (block.RecordCount == MaxPlainRecords || !TakeHeaderLine(p, line)) return false;
    TPlainRecord& r = block.Records[block.RecordCount++];
    int32_t count = 0, readType = 0;
    if (!TakeNumber(line, r.FileStyleNo) || r.FileStyleNo < 0 ||
        r.FileStyleNo == LMFDefaultTextStyle || !ReadLMFInteger(line, count) || count < 1 ||
        !TakeNumber(line, r.ParaNo) || r.ParaNo < LMFSameParagraph ||
        !ReadLMFInteger(line, r.Options) || !ReadLMFInteger(line, readType) ||
        (readType != LMFReadTypeText && readType != LMFReadTypeUnicodeHex))
      return false;
    // No tag ("0", or "" where tags may be quoted) and nothing after it (no hint).
    if (line.substr(0, 2) == "0 " || line == "0")
      line.remove_prefix(1);
    else if (quotedTags && (line.substr(0, 3) == "\"\" " || line == "\"\""))
      line.remove_prefix(2);
    else
      return false;
    if (line.find_first_not_of(' ') != std::string_view::npos) return false;
    if (static_cast<size_t>(count) > MaxPlainLines - block.LineCount) return false;
    r.FirstLine = block.LineCount;
    r.Lines = static_cast<size_t>(count);
    const bool unicode = IsUnicodeOption(r.Options);
    r.Hex = unicode && readType == LMFReadTypeUnicodeHex;
    for (int32_t i = 0; i < count; ++i) {
      std::string_view& text = block.Lines[block.LineCount++];
      if (!(unicode && !r.Hex ? TakeUnicodeLine(p, text) : TakeHeaderLine(p, text)) ||
          (r.Hex && !IsUnicodeHex(text)))
        return false;
    }
  }
  return block.RecordCount > 0;
}

}  // namespace

bool TCustomLMData::LoadPlainLMFBlock(std::string_view Block) {
  TPlainBlock block;
  if (!ParsePlainBlock(Block, block)) return false;
  TLMStyle* style = GetLMStyle();
  if (!style || GetDefaultTextItemClass() != TLMTextItemInfo::ItemClass()) return false;
  // What the general reader would warn about, convert or register is its own.
  if (GetItemCount() != 0 || NotAddedCP || GetItemsShared() || GetDocProperties() ||
      GetExtraDocuments())
    return false;
  PLMIntegerList text = nullptr, para = nullptr, list = nullptr;
  PLMStyleUnits units = nullptr;
  InitStyleMappings(text, para, list, units);
  const bool mapped = text && para && list && units;
  auto& textStyles = style->GetTextStyles();
  const int32_t paraStyles = style->GetParaStyles().Count();
  for (size_t i = 0; i < block.RecordCount; ++i) {
    TPlainRecord& r = block.Records[i];
    r.StyleNo = r.FileStyleNo;
    if (!MapKnownStyle(r.StyleNo, mapped ? text->get() : nullptr, textStyles.Count()))
      return false;
    if (r.ParaNo != LMFSameParagraph &&
        !MapKnownStyle(r.ParaNo, mapped ? para->get() : nullptr, paraStyles))
      return false;
    // Text in its style's encoding needs no conversion.
    if (IsUnicodeOption(r.Options) != textStyles.Items(r.StyleNo)->GetUnicode())
      return false;
  }

  Clear();
  int32_t index = 0;
  bool first = true;
  for (size_t i = 0; i < block.RecordCount; ++i) {
    const TPlainRecord& r = block.Records[i];
    // The record's template, made as its header makes it.
    std::unique_ptr<TCustomLMItemInfo> record = CreateItemByStyleNo(r.FileStyleNo, this);
    record->BeforeLoading(lmlfLMF);
    record->SetTag(TLMTag());
    record->StyleNo = r.StyleNo;
    SetLMFItemOptions(*record, r.Options, true);
    for (size_t k = 0; k < r.Lines; ++k) {
      std::unique_ptr<TCustomLMItemInfo> item;
      if (k + 1 == r.Lines) {
        item = std::move(record);
      } else {
        item = TLMTextItemInfo::ItemClass()->Create(this);
        item->BeforeLoading(lmlfLMF);
        item->Assign(record.get());
        item->SetTag(record->GetTag());
      }
      SetLMFItemParagraph(*this, index, *item, r.ParaNo);
      item->UpdatePaletteInfo(GetDoInPaletteMode(), false, GetLMPalette(), GetLMLogPalette());
      const std::string_view line = block.Lines[r.FirstLine + k];
      TLMRawByteString itemText = r.Hex ? HexToBytes(line) : TLMRawByteString(line);
      TCustomLMItemInfo* raw = item.get();
      if (first) {
        bool fullReformat = false;
        int32_t newListNo = -1;
        item.release();
        if (!InsertFirstLMFItem(index, itemText, raw, false, fullReformat, newListNo)) {
          if (raw && GetItemNo(raw) < 0) delete raw;
          RaiseLMError(TLMMessage::SubDocRead);
        }
      } else {
        raw->Inserting(this, itemText, true);
        item.release();
        FItems->InsertObject(index, std::move(itemText), raw);
        raw->Inserted(this, index);
      }
      if (raw->GetBoolValue(lmbpIsNote)) AfterReadNote(this, index);
      if (!first) DoOnAddSpecialItem(index);
      first = false;
      ControlAction(this, lmcaAfterLMFLoad, index, raw);
      if (!State.Contains(lmstLoadingAsPartOfItem)) raw->AfterLoading(lmlfLMF);
      ++index;
    }
  }
  // The general reader's last steps: the first paragraph unified (its text is in its
  // styles' encoding already), the read state left as it was.
  UnifyParagraphParaNo(0);
  DoneStyleMappings(false);
  TrimLoadedItems();
  return true;
}

}  // namespace lectara
