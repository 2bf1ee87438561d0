// Hostile input for the LMF reader: deterministic mutants of valid files (text and binary
// records, every document section, nested sub-document blocks). Each read answers True or
// False in time, raises nothing, refuses no large allocation and leaves nothing allocated.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "document/LMFReadSupport.h"
#include "document/LMFieldItems.h"
#include "foundation/LMFMisc.Hex.h"
#include "platform/ImgList.h"

namespace lectara::lmftest {
namespace {

using namespace std::string_literals;

std::string Hex(TCollection& collection) { return CollectionHex(collection); }

// Nothing may escape a read: no exception class is allowed.
struct TNothingEscapes {};

TBytes BinarySection(int subtype, const std::string& hex) {
  TBytes b = Bytes("-9 2 0 0 2 0 " + std::to_string(subtype) + "\r\nsheet\r\n");
  const std::string bytes = HexToBytes(hex);
  AppendBlock(b, TBytes(bytes.begin(), bytes.end()));
  return b;
}

TBytes TextFile() {
  return Bytes(
      "-8 1 3 1\r\n0 2 0 0 0 \"tag\"\r\nHello\r\nworld\r\n0 1 -1 1 0 0 \"hint\"\r\n more\r\n"
      "-2 1 0 0 0 \"cp\" 1 0\r\nanchor\r\n4 1 1 0 0 0\r\nlink\r\n1 1 0 8 3 0\r\n480069000A00\r\n"
      "-1500 2 0 0 0 0\r\nx\r\ny\r\n0 0 0 0 0 0\r\n-2 1 0 0 0 0\r\nend\r\n");
}

TBytes BinaryFile() {
  TBytes b = Bytes("-8 1 3 1\r\n1 2 0 8 0 0\r\n" + "H\0i\0\x29\x20\r\0\n\0\x29\x20"s +
                   "0 1 0 0 0 0\r\nplain\r\n-1500 2 0 0 2 0\r\nname\r\n");
  AppendBlock(b, Bytes("binary bytes"));
  Append(b, "0 1 -1 1 0 0\r\nafter\r\n");
  return b;
}

TBytes SectionsFile(TLMStyle& sheet) {
  TFontInfos text(sheet.GetTextStyleClass(), nullptr);
  text.Add()->SetSize(12);
  text.Add()->SetCharSpacing(40);
  TParaInfos paras(sheet.GetParaStyleClass(), nullptr);
  paras.Add();
  paras.Add()->SetStyleName(L"second");
  TLMListInfos lists(sheet.GetListStyleClass(), nullptr);
  lists.Add()->SetStyleName(L"list");
  TLMStyleTemplateCollection templates(nullptr);
  templates.Add()->SetName(L"Normal");
  TBytes b = Bytes("-8 1 3 1\r\n-9 1 0 0 0 0 9\r\n1\r\n-7 0 -1 0 0 0 2 536870911\r\n");
  Append(b, "-9 2 0 0 0 0 10\r\nsheet\r\n" + Hex(templates) + "\r\n");
  Append(b, "-9 2 0 0 0 0 11\r\nNormal\r\n7\r\n");
  Append(b, "-9 2 0 0 0 0 1\r\nsheet\r\n" + Hex(text) + "\r\n");
  const TBytes paraSection = BinarySection(2, Hex(paras));
  Append(b, paraSection);
  Append(b, "-9 2 0 0 0 0 4\r\nsheet\r\n" + Hex(lists) + "\r\n");
  Append(b, "-9 2 0 0 0 0 5\r\nAuthor\r\n-9 2 0 0 0 0 7\r\nTitle=t\r\nPageWidth=8.5\r\n");
  Append(b, "-9 2 0 0 2 0 3\r\n\r\n");
  TBytes layout;
  AppendLE32(layout, 0);   // kind: full
  AppendLE32(layout, 41);  // size: margins, bidi byte, paragraph state
  for (int i = 0; i < 6; ++i) AppendLE32(layout, 100 + static_cast<uint32_t>(i));
  layout.push_back(0);
  for (uint32_t v : {1u, 0u, 0u, 1u}) AppendLE32(layout, v);
  AppendBlock(b, layout);  // the block's length is the record's total size
  Append(b, "0 1 1 0 0 0\r\ntext\r\n1 1 0 0 0 0\r\nmore\r\n");
  return b;
}

TBytes BlockFile() {
  TBytes inner = Bytes("0 2 0 0 0\r\ninner\r\nlines\r\n");
  inner = BlockRecord(BlockRecord(inner));
  TBytes b = Bytes("-8 1 3 1\r\n0 1 0 0 0 0\r\nbefore\r\n");
  Append(b, inner);
  Append(b, "0 1 0 0 0 0\r\nafter\r\n");
  return b;
}

// The image list number 42 that bullets and hotspots of the sweeps find: two 8 × 8 images.
TCustomImageList* SweepImages() {
  static const std::unique_ptr<TCustomImageList> list = [] {
    auto l = std::make_unique<TCustomImageList>(8, 8);
    l->Tag = 42;
    TBitmap image(8, 8, TPixelFormat::pf24bit);
    l->Add(image, nullptr);
    l->Add(image, nullptr);
    return l;
  }();
  return list.get();
}

// Breaks (full and short tails), bullets and hotspots (with and without the hot index) and
// both page fields.
TBytes ItemKindsFile() {
  TLMStyle sheet(nullptr);
  TTestLMFRoot source(&sheet);
  TLMPageNumberItemInfo page(&source, lmpntLowerRoman, 0);
  TLMPageCountItemInfo count(&source, 0);
  const auto record = [&](TCustomLMItemInfo& item) {
    return testing_bytes::Written(
        [&](TStream& s) { item.SaveLMF(s, &source, 0, 0, "", nullptr, false, nullptr); });
  };
  return Bytes(
      "-8 1 3 1\r\n0 1 0 0 0 0\r\ntext\r\n-1 0 0 0 0 0 65280 3 300\r\n"
      "-1 1 0 0 0 0\r\nhidden=1\r\n-6 3 0 0 0 0 42 1\r\nb\r\nvalign=1\r\nalt=x\r\n"
      "-4 1 0 1 0 0 42 0 1\r\nh\r\n-4 1 0 1 0 0 42 1\r\nh\r\n" +
      record(page) + record(count) + "0 1 0 1 0 0\r\nend\r\n");
}

// One load and one insertion into the middle, in a fresh document and style sheet.
void ReadBothWays(const TBytes& bytes, bool toZero) {
  TLMStyle sheet(nullptr);
  TTestLMFRoot doc(&sheet);
  doc.Settings().OnLMFImageListNeeded = [](const TLMTag& tag) {
    return tag == L"42" ? SweepImages() : nullptr;
  };
  doc.LMFOptions =
      TLMFOptions{lmfoLoadDocProperties, lmfoLoadLayout, lmfoLoadBack, lmfoCanChangeUnits};
  if (toZero) {
    doc.LMFOptions.Include(lmfoConvUnknownStylesToZero);
    doc.LMFOptions.Include(lmfoConvLargeImageIdxToZero);
  }
  doc.UseTemplates = true;
  TTestLMFRoot extra(&sheet);
  doc.ExtraDocuments.AddObject(L"notes", &extra);
  TLMLayoutInfo layout;
  ReadInto(doc, bytes, true, 0, &layout);
  ReadInto(doc, bytes, false, doc.GetItemCount() / 2, nullptr);
  EXPECT_LE(doc.GetItemCount(), static_cast<int>(2 * bytes.size() + 2));
}

void Sweep(const char* subject, const TBytes& valid, uint32_t seed, int count,
           size_t fieldSweepLimit) {
  RegisterTestItems();
  test::THostileReads<TNothingEscapes> reads(subject);
  // First-use allocations of the libraries and of the harness happen here.
  reads.Run("the valid file", [&] { ReadBothWays(valid, false); });
  int index = 0;
  test::ForEachMutant(
      valid, seed, count,
      [&](const std::string& how, const TBytes& bytes) {
        const bool toZero = (index++ % 2) == 1;
        test::RunWithoutLeaks(reads, how, size_t{1} << 20, [&] { ReadBothWays(bytes, toZero); });
      },
      fieldSweepLimit);
  EXPECT_EQ(reads.Failures(), 0);
  EXPECT_GT(reads.Reads(), count);
}

TEST(LMFReadHostile, TextRecords) { Sweep("text LMF", TextFile(), 1801, 1500, 4096); }

TEST(LMFReadHostile, BinaryRecords) { Sweep("binary LMF", BinaryFile(), 1802, 1500, 4096); }

TEST(LMFReadHostile, DocumentSections) {
  TLMStyle sheet(nullptr);
  Sweep("LMF sections", SectionsFile(sheet), 1803, 1000, 0);
}

TEST(LMFReadHostile, BreaksBulletsHotspotsAndPageFields) {
  Sweep("LMF item kinds", ItemKindsFile(), 1805, 1500, 4096);
}

TEST(LMFReadHostile, SubDocumentBlocks) { Sweep("LMF blocks", BlockFile(), 1804, 1500, 4096); }

}  // namespace
}  // namespace lectara::lmftest
