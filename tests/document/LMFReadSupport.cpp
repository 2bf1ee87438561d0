// The shared pieces of the LMF reader tests.
#include "document/LMFReadSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "foundation/LMFMisc.Hex.h"
#include "platform/Filer.h"

namespace lectara {

// Gives the LMF reader tests a way to feed bytes to a document and to render the items it read as
// comparable text, plus an item class whose last line is itself a document. A record's lines reach
// that item one call at a time: the first names it, the last is loaded into a sub-document
// parented to the document being read, so nested blocks recurse through the same path. Lines
// delivered as views are forwarded to the string method. RegisterTestItems must run before such
// records are read.
LECTARA_DEFINE_ITEM_CLASS(lmftest::TTestBlockItem, TCustomLMItemInfo)

namespace lmftest {

bool TTestBlockItem::ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t& ReadType,
                                 int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                                 TLMFReadMode& ReadMode, TLMFReadState& /*ReadState*/,
                                 bool /*UTF8Strings*/, bool& /*AssStyleNameUsed*/) {
  LinesAsStrings.push_back(LineNo);
  if (LineNo == 0) {
    Name = s;
    if (ReadType == 2 && LineCount > 1) ReadMode = rmBeforeBinary;
    return true;
  }
  if (LineNo == LineCount - 1) {
    auto* parent = dynamic_cast<TCustomLMData*>(LMData);
    // The sub-document finds its root through its parent, so it can't exist without one.
    if (!parent) return false;
    Sub = std::make_unique<TTestSubDoc>(parent);
    TMemoryStream stream;
    if (!s.empty()) stream.WriteBuffer(s.data(), static_cast<int64_t>(s.size()));
    // Writing leaves the position at the end, where the load would find nothing.
    stream.SetPosition(0);
    Sub->LoadLMFSubDocBlock(stream);
  }
  return true;
}

bool TTestBlockItem::ReadLMFLineView(std::string_view s, TPersistent* LMData, int32_t& ReadType,
                                     int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                                     TLMFReadMode& ReadMode, TLMFReadState& ReadState,
                                     bool UTF8Strings, bool& AssStyleNameUsed) {
  LinesAsViews.push_back(LineNo);
  ViewedData = s.data();
  const bool read = ReadLMFLine(TLMRawByteString(s), LMData, ReadType, LineNo, LineCount, Name,
                                ReadMode, ReadState, UTF8Strings, AssStyleNameUsed);
  // ReadLMFLine has just logged this line as a string; dropping that entry leaves it counted as a
  // view only.
  LinesAsStrings.pop_back();
  return read;
}

void RegisterTestItems() { RegisterItemClass(BlockItemStyleNo, TTestBlockItem::ItemClass()); }

TBytes BlockRecord(const TBytes& inner) {
  // Version 1.0 fields (no options): StyleNo, LineCount, ParaNo, ReadType, Tag.
  TBytes record = Bytes("-180 2 0 2 0\r\nblock\r\n");
  TBytes block;
  // For 10 bytes of inner data, block becomes 14 bytes and the record's binary line starts with
  // length 14, then 10.
  AppendBlock(block, inner);   // the sub-document block: its length and its LMF data
  AppendBlock(record, block);  // the binary line that holds it
  return record;
}

TBytes Fixture(const std::string& name) {
  std::ifstream in(std::string(LECTARA_TEST_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ReadInto(TCustomLMData& doc, const TBytes& bytes, bool loading, int32_t index,
              TLMLayoutInfo* layout) {
  TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  TColor color = clNone;
  if (loading) return doc.LoadLMFFromStream(stream, color, nullptr, layout, nullptr, nullptr);
  return doc.InsertLMFFromStream(stream, index, color, nullptr, layout, false, nullptr, nullptr);
}

std::string Dump(TCustomLMData& doc) {
  std::string out;
  for (int i = 0; i < doc.GetItemCount(); ++i) {
    const TCustomLMItemInfo* item = doc.GetItem(i);
    if (i > 0) out += " | ";
    out += std::to_string(item->StyleNo) + "/" + std::to_string(item->ParaNo) + "/" +
           std::to_string(item->ItemOptions.Bits()) + ":";
    const std::string& t = item->ItemText;
    if (item->ItemOptions.Contains(TLMItemOption::lmioUnicode)) {
      for (size_t k = 0; k + 1 < t.size(); k += 2) {
        const unsigned cu = static_cast<uint8_t>(t[k]) | (static_cast<uint8_t>(t[k + 1]) << 8);
        if (cu >= 0x20 && cu < 0x7F) {
          out += static_cast<char>(cu);
        } else {
          // Six characters and the terminator need 7 bytes.
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", cu);
          out += buf;
        }
      }
    } else {
      out += t;
    }
    if (!item->GetTag().empty()) out += "#" + WideToUtf8(item->GetTag());
  }
  return out;
}

std::string CollectionHex(TCollection& collection) {
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteCollection(collection);
  const auto* p = static_cast<const char*>(stream.Memory());
  return BytesToHex(std::string_view(p, static_cast<size_t>(stream.GetSize())));
}

}  // namespace lmftest
}  // namespace lectara
