// The shared pieces of the LMF writer and plain-text tests.
#include "document/LMFWriteSupport.h"

#include <cstdio>

#include "document/LMFMisc.h"

namespace lectara {

// Gives the writer tests a controllable document and readable output. A test sets the root's
// selection or page, saves through SaveBytes, and compares the result directly or after Show or
// SpacedHex. The block item writes its own record and nests its sub-document's bytes in it, so its
// kind has to be registered before such an item is used.
LECTARA_DEFINE_ITEM_CLASS(lmftest::TTestSavingBlockItem, lmftest::TTestBlockItem)

namespace lmftest {

void TTestWriteRoot::GetSaveBounds(TLMFSaveScope scope, int32_t& StartItemNo, int32_t& EndItemNo,
                                   int32_t& StartOffs, int32_t& EndOffs,
                                   TLMMultiDrawItemPart*& StartPart, TLMMultiDrawItemPart*& EndPart,
                                   TCustomLMItemInfo*& SelectedItem) {
  TCustomLMData::GetSaveBounds(scope, StartItemNo, EndItemNo, StartOffs, EndOffs, StartPart,
                               EndPart, SelectedItem);
  // The base answer stands unless a range is chosen here. An unset Selection becomes the default
  // range of -1 to -1, while an unset Page leaves the base bounds alone.
  std::optional<TSaveBounds> chosen;
  if (scope == lmfss_Selection)
    chosen = Selection ? Selection : TSaveBounds{};
  else if (scope == lmfss_Page || scope == lmfss_FromPage)
    chosen = Page;
  if (!chosen) return;
  StartItemNo = chosen->First;
  EndItemNo = chosen->Last;
  StartOffs = chosen->StartOffs;
  EndOffs = chosen->EndOffs;
}

void TTestSavingBlockItem::SaveLMF(TStream& Stream, TPersistent* /*LMData*/, int32_t /*ItemNo*/,
                                   int32_t ParaNo, const TLMRawByteString& Name,
                                   TLMMultiDrawItemPart* /*Part*/, bool ForceSameAsPrev,
                                   const TLMScreenAndDevice* /*PSaD*/) {
  // Only the low six option bits reach the file; 64 and above are dropped.
  const auto options = SameAsPrevItemOptions(ItemOptions, ForceSameAsPrev).Bits() & 0x3F;
  WriteLMFLine(Stream, std::to_string(SavingBlockItemStyleNo) + " 2 " + std::to_string(ParaNo) +
                           " " + std::to_string(options) + " 2 0");
  WriteLMFLine(Stream, Name);
  // Buffered because the length precedes the bytes. The block already starts with its own
  // four-byte length, so a 30-byte inner document gives 34 here; without Sub only four zero bytes
  // follow the name.
  TMemoryStream block;
  if (Sub) Sub->SaveLMFSubDocBlock(block);
  const auto size = static_cast<int32_t>(block.GetSize());
  Stream.WriteBuffer(&size, 4);
  if (size > 0) Stream.WriteBuffer(block.Memory(), size);
}

void RegisterWriteTestItems() {
  RegisterTestItems();
  RegisterItemClass(SavingBlockItemStyleNo, TTestSavingBlockItem::ItemClass());
}

void SetUnicodeStyles(TLMStyle& style, bool unicode) {
  TFontInfos& styles = style.GetTextStyles();
  for (int i = 0; i < styles.Count(); ++i) styles.Items(i)->SetUnicode(unicode);
}

std::string SaveBytes(TCustomLMData& doc, TLMFSaveScope scope, bool root, bool* ok,
                      TLMLayoutInfo* layout) {
  TMemoryStream stream;
  const bool answer = doc.SaveLMFToStreamEx(stream, scope, clNone, nullptr, layout, root, nullptr);
  if (ok) *ok = answer;
  // Returned even when the save fails, so a test can inspect partial output.
  return std::string(static_cast<const char*>(stream.Memory()),
                     static_cast<size_t>(stream.GetSize()));
}

std::string Show(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Unsigned, or bytes from 0x80 up could turn negative and print sign-extended.
    const auto c = static_cast<uint8_t>(bytes[i]);
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out += "⏎\n";
      ++i;
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%02X>", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string SpacedHex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", c);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

}  // namespace lmftest
}  // namespace lectara
