// The shortcuts of loading tables (cell entries of the common shape read straight from the
// bytes, plain cell blocks loaded without the general reader) load the same documents as the
// general path: the same answer and the same saved bytes, for sound tables and for mutants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableTestHelpers.h"
#include "common/HostileInput.h"

namespace lectara::tabletest {
namespace {

// Which shortcuts a load takes: cell entries read straight from their bytes, plain cell
// blocks loaded without the general reader.
struct TShortcuts {
  bool Entries = true;
  bool Blocks = true;
};

class TShortcutsSwitch {
 public:
  explicit TShortcutsSwitch(TShortcuts on)
      : FEntries(TLMTableSW::ReadPlainCellsDirectly),
        FBlocks(TCustomLMData::LoadPlainSubDocBlocksDirectly) {
    TLMTableSW::ReadPlainCellsDirectly = on.Entries;
    TCustomLMData::LoadPlainSubDocBlocksDirectly = on.Blocks;
  }
  ~TShortcutsSwitch() {
    TLMTableSW::ReadPlainCellsDirectly = FEntries;
    TCustomLMData::LoadPlainSubDocBlocksDirectly = FBlocks;
  }
  TShortcutsSwitch(const TShortcutsSwitch&) = delete;
  TShortcutsSwitch& operator=(const TShortcutsSwitch&) = delete;

 private:
  bool FEntries, FBlocks;
};

constexpr TShortcuts General{false, false};
// Every mix of the shortcuts is compared with the general path.
constexpr TShortcuts Mixes[] = {{true, true}, {true, false}, {false, true}};

struct TLoaded {
  bool Ok = false;
  int32_t Items = 0;
  std::string Saved;
};

// How the document is read: loaded whole, or inserted after an item of its own (the file's
// styles then mapped onto its sheet).
enum class TReadAs { Load, Insert };

// The fixtures' sheet: the test sheet in the given encoding, a larger text style and a second
// paragraph style.
void AddFixtureStyles(TLMStyle& sheet, bool unicode) {
  lmftest::SetUnicodeStyles(sheet, unicode);
  TFontInfo* big = sheet.GetTextStyles().Add();
  big->SetSize(20);
  big->SetUnicode(unicode);
  sheet.GetParaStyles().Add();
}

// A document loading with the fixtures' sheet, or inserting into one that differs from it
// (two other text styles first), so that inserted styles are mapped.
struct TReadDoc {
  TReadDoc(bool unicode, TReadAs as) {
    if (as == TReadAs::Insert) {
      lmftest::SetUnicodeStyles(Main.Sheet, unicode);
      Main.Sheet.GetTextStyles().Add()->SetSize(30);
      Main.Sheet.GetTextStyles().Add()->SetSize(40);
      Main.Doc.AddNL(L"before", 0, 0);
    } else {
      AddFixtureStyles(Main.Sheet, unicode);
    }
  }
  TMainDoc Main;
};

TLoaded Load(const test::TBytes& bytes, bool binary, TShortcuts shortcuts, bool unicode = false,
             TReadAs as = TReadAs::Load) {
  const TShortcutsSwitch seam(shortcuts);
  TReadDoc read(unicode, as);
  TMainDoc& main = read.Main;
  if (binary) main.Doc.LMFOptions.Include(lmfoSaveBinary);
  TLoaded l;
  l.Ok = as == TReadAs::Load ? ReadInto(main.Doc, bytes) : ReadInto(main.Doc, bytes, false, 1);
  l.Items = main.Doc.GetItemCount();
  l.Saved = SaveBytes(main.Doc);
  return l;
}

void ExpectSameLoads(const test::TBytes& bytes, bool binary, bool unicode = false,
                     TReadAs as = TReadAs::Load) {
  const TLoaded general = Load(bytes, binary, General, unicode, as);
  for (const TShortcuts mix : Mixes) {
    SCOPED_TRACE(std::string(mix.Entries ? "entries " : "") + (mix.Blocks ? "blocks" : ""));
    const TLoaded fast = Load(bytes, binary, mix, unicode, as);
    EXPECT_EQ(fast.Ok, general.Ok);
    EXPECT_EQ(fast.Items, general.Items);
    EXPECT_EQ(fast.Saved, general.Saved);
  }
}

// Tables of every shape the shortcuts meet or decline: words, paragraphs, empty cells, merged
// cells, colours (a cell entry with more than its data), nested tables, row lists, cells in a
// second text style and paragraph style, continued paragraphs, line breaks, a hint, a tag, a
// checkpoint, a non-text item beside text.
std::string Tables(bool binary, bool unicode = false, bool styles = false) {
  TMainDoc main;
  AddFixtureStyles(main.Sheet, unicode);
  const int32_t bigNo = main.Sheet.GetTextStyles().Count() - 1;
  const int32_t paraNo = main.Sheet.GetParaStyles().Count() - 1;
  if (styles) main.Doc.LMFOptions.Include(lmfoSaveTextStyles).Include(lmfoSaveParaStyles);
  if (binary) main.Doc.LMFOptions.Include(lmfoSaveBinary);
  main.Doc.AddNL(L"text", 0, 0);
  TLMTableItemInfo* words = AddTable(main.Doc, 4, 3);
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      TLMTableCellData* cell = words->GetCells(r, c);
      cell->Clear();
      cell->AddNL(L"w" + std::to_wstring(r * 3 + c), (r + c) % 2 ? bigNo : 0, c == 2 ? paraNo : 0);
    }
  words->GetRows().MergeCells(0, 0, 3, 1, true, false);
  TLMTableItemInfo* mixed = AddTable(main.Doc, 3, 3);
  mixed->SetColor(0x102030);
  mixed->GetCells(0, 0)->AddNL(L"first", 0, 0);
  mixed->GetCells(0, 0)->AddNL(L"second", bigNo, -1);
  mixed->GetCells(0, 0)->AddNL(L"third", 0, paraNo);
  mixed->GetCells(0, 1)->SetColor(0x445566);
  mixed->GetCells(0, 1)->AddNL(L"coloured", 0, 0);
  mixed->GetCells(0, 2)->Clear();
  mixed->GetCells(0, 2)->AddNL(L"", 0, 0);
  mixed->GetCells(0, 2)->AddNL(L"broken", 0, 0);
  mixed->GetCells(0, 2)->GetItem(1)->SetBR(true);
  mixed->GetCells(1, 2)->SetBestWidth(-30);
  mixed->GetCells(1, 2)->AddNL(L"hinted", 0, 0);
  mixed->GetCells(1, 2)->GetItem(mixed->GetCells(1, 2)->GetItemCount() - 1)->SetHint(L"hint");
  mixed->GetRows().GetRow(2)->FVAlign = lmcBottom;
  mixed->MergeCells(1, 0, 2, 2, true);
  TLMTableCellData* holder = mixed->GetCells(2, 2);
  holder->AddNL(L"tagged", 0, 0);
  holder->GetItem(holder->GetItemCount() - 1)->SetTag(L"tag");
  holder->AddNamedCheckpointExTag(L"cp", false, L"");
  holder->AddNL(L"at a checkpoint", 0, 0);
  auto* inner = new TLMTableItemInfo(2, 2, holder);
  holder->AddItem(L"", inner);
  inner->GetCells(0, 0)->AddNL(L"in", 0, 0);
  inner->GetCells(1, 1)->AddNL(L"nested", bigNo, paraNo);
  main.Doc.AddNL(L"after", 0, 0);
  return SaveBytes(main.Doc);
}

TEST(TableLoadPath, PlainCellEntriesLoadAsTheComponentReaderLoadsThem) {
  for (const bool binary : {false, true})
    for (const bool unicode : {false, true}) {
      SCOPED_TRACE(std::string(binary ? "binary" : "text") + (unicode ? " unicode" : ""));
      const std::string bytes = Tables(binary, unicode);
      const int64_t entries = TLMTableSW::PlainCellsReadDirectly;
      const int64_t blocks = TCustomLMData::PlainSubDocBlocksLoaded;
      const TLoaded fast = Load(Bytes(bytes), binary, {}, unicode);
      EXPECT_GT(TLMTableSW::PlainCellsReadDirectly, entries) << "cell entries never shortcut";
      EXPECT_GT(TCustomLMData::PlainSubDocBlocksLoaded, blocks) << "blocks never shortcut";
      EXPECT_TRUE(fast.Ok);
      EXPECT_EQ(fast.Saved, bytes);
      ExpectSameLoads(Bytes(bytes), binary, unicode);
    }
}

// Cells read into a document of another sheet: styles the file brings are mapped (text
// styles on insertion, both kinds when the sheet is replaced), and text whose style's
// encoding differs from the file's is converted, as the general reader does.
TEST(TableLoadPath, CellsOfMappedOrConvertedStylesLoadAsTheGeneralReaderLoadsThem) {
  const int64_t blocks = TCustomLMData::PlainSubDocBlocksLoaded;
  for (const bool binary : {false, true})
    for (const bool unicode : {false, true})
      for (const bool readUnicode : {false, true})
        for (const TReadAs as : {TReadAs::Load, TReadAs::Insert}) {
          SCOPED_TRACE(std::string(binary ? "binary" : "text") + (unicode ? " unicode" : "") +
                       (readUnicode ? " read unicode" : "") +
                       (as == TReadAs::Insert ? " inserted" : " loaded"));
          ExpectSameLoads(Bytes(Tables(binary, unicode, true)), binary, readUnicode, as);
        }
  EXPECT_GT(TCustomLMData::PlainSubDocBlocksLoaded, blocks) << "blocks never shortcut";
}

TEST(TableLoadPath, MutantsLoadAsTheComponentReaderLoadsThem) {
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes = Tables(binary, binary);
    const test::TBytes valid(bytes.begin(), bytes.end());
    test::ForEachMutant(
        valid, binary ? 7002 : 7001, 300,
        [&](const std::string& how, const test::TBytes& mutant) {
          SCOPED_TRACE(how);
          ExpectSameLoads(mutant, binary, binary);
        },
        0);
  }
}

}  // namespace
}  // namespace lectara::tabletest
