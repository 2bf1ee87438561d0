// Damaged RTF and LMF files through the whole path (WholePath.h): each fixture of
// data/damaged/ once faulted there (a trap, an exception out of printing, a leak, a round trip
// that changed); each must take the path with nothing escaping or leaking, show what its row
// says, and save LMF that reads back to the same bytes. Then every LMF and RTF fixture of the
// tests is loaded, saved, loaded and saved again: the two saves must be the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/GdiObjects.h"
#include "common/HostileInput.h"
#include "document/CLMData.Tree.h"
#include "document/LMFFormat.h"
#include "document/LMItem.Picture.h"
#include "document/LMItemSides.h"
#include "document/LMLabelItem.h"
#include "tests/rtfreader/WholePath.h"

namespace lectara::test {
namespace {

struct TNothingEscapes {};

TPathBytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return TPathBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path DataFolder() { return std::filesystem::path(LECTARA_TEST_DATA); }

bool IsRTF(const std::filesystem::path& path) { return path.extension() == ".rtf"; }

// Loads an LMF or RTF file into V.
bool LoadInto(TPathViewer& V, const std::filesystem::path& path) {
  const TPathBytes bytes = ReadFile(path);
  return IsRTF(path) ? V.LoadRTF(bytes) : V.Load(bytes);
}

// Every item of a document and of the documents its items hold (table cells, notes), depth
// first.
template <class F>
void ForEachItem(TCustomLMData& Doc, const F& Visit) {
  for (int32_t i = 0; i < Doc.GetItemCount(); ++i) {
    TCustomLMItemInfo* item = Doc.GetItem(i);
    Visit(*item);
    ForEachHeldDocument(*item, [&](TCustomLMData& Held) {
      ForEachItem(Held, Visit);
      return true;
    });
  }
}

// The first save of a file and the save of what it read back into a fresh viewer.
struct TRoundTrip {
  bool Loaded = false;
  TPathBytes First, Second;
  std::string Fault;
};

TRoundTrip LoadSaveLoadSave(HWND Host, const std::filesystem::path& path,
                            const TReadSettings& Settings, const TPathSteps* Steps) {
  TRoundTrip r;
  {
    TPathViewer v(Host, Settings);
    r.Loaded = LoadInto(v, path);
    if (Steps) v.RunWholePath(*Steps);
    if (!r.Loaded) return r;
    if (!v.Save(r.First)) r.Fault = "what loaded did not save";
  }
  if (!r.Fault.empty()) return r;
  TPathViewer v(Host, Settings);
  if (!v.Load(r.First)) {
    r.Fault = "the save did not read back:\n" + ShownBytes(r.First, 0);
    return r;
  }
  if (Steps) v.Show(Steps->Width * 2);
  if (!v.Save(r.Second)) r.Fault = "what read back did not save";
  if (r.Fault.empty()) r.Fault = SavesDiffer(r.First, r.Second);
  return r;
}

// ---- The damaged fixtures --------------------------------------------------------------

struct TDamaged {
  const char* File;
  // What the loaded document must show; empty when it holds.
  std::string (*Check)(TPathViewer& V);
};

std::string Nothing(TPathViewer&) { return {}; }

// Picture sides and a label's minimal width are held within what the layout takes.
std::string SidesClamped(TPathViewer& V) {
  std::string fault;
  const int32_t limit = V.Sheet().PixelsToUnits(LMMaxItemSidePixels);
  ForEachItem(V.Data(), [&](TCustomLMItemInfo& item) {
    if (auto* pic = dynamic_cast<TLMGraphicItemInfo*>(&item)) {
      if (pic->ImageWidth > limit || pic->ImageHeight > limit)
        fault += "picture " + std::to_string(pic->ImageWidth) + " x " +
                 std::to_string(pic->ImageHeight) + "; ";
    } else if (auto* label = dynamic_cast<TLMLabelItemInfo*>(&item)) {
      if (label->GetMinWidth() > limit)
        fault += "label " + std::to_string(label->GetMinWidth()) + "; ";
    }
  });
  return fault;
}

// An empty picture stays an empty picture of its class, not the invalid picture.
std::string PicturesStayEmpty(TPathViewer& V) {
  std::string fault;
  int empty = 0;
  TGraphic* invalid = V.Sheet().GetInvalidPicture().GetGraphic();
  ForEachItem(V.Data(), [&](TCustomLMItemInfo& item) {
    auto* pic = dynamic_cast<TLMGraphicItemInfo*>(&item);
    if (!pic || !pic->Image) return;
    if (pic->Image->GetEmpty()) {
      ++empty;
    } else if (invalid && pic->Image->GetWidth() == invalid->GetWidth() &&
               pic->Image->GetHeight() == invalid->GetHeight()) {
      fault += "a picture became the invalid picture; ";
    }
  });
  if (empty == 0) fault += "no empty picture";
  return fault;
}

// Every picture is a metafile that plays (not refused, not the invalid picture).
std::string MetafilesPlay(TPathViewer& V) {
  std::string fault;
  int metafiles = 0;
  ForEachItem(V.Data(), [&](TCustomLMItemInfo& item) {
    auto* pic = dynamic_cast<TLMGraphicItemInfo*>(&item);
    if (!pic) return;
    auto* mf = dynamic_cast<TMetafile*>(pic->Image);
    if (!mf) {
      fault += "a picture is not a metafile; ";
      return;
    }
    ++metafiles;
    if (!mf->GetPlayable()) fault += "a metafile does not play; ";
  });
  if (metafiles == 0) fault += "no metafile";
  return fault;
}

// Every text item, in tables and notes too, is held in the form of its style (8-bit or
// UTF-16) and names a style of the sheet.
std::string TextInItsStylesForm(TPathViewer& V) {
  std::string fault;
  TFontInfos& styles = V.Sheet().GetTextStyles();
  ForEachItem(V.Data(), [&](TCustomLMItemInfo& item) {
    if (item.StyleNo < 0 || item.StyleNo == LMFDefaultTextStyle) return;
    if (item.StyleNo >= styles.Count()) {
      fault += "style " + std::to_string(item.StyleNo) + " beyond the sheet; ";
      return;
    }
    if (item.ItemOptions.Contains(TLMItemOption::lmioUnicode) !=
        styles.Items(item.StyleNo)->GetUnicode())
      fault += "text not in the form of style " + std::to_string(item.StyleNo) + "; ";
  });
  return fault;
}

const TDamaged DamagedRows[] = {
    {"picture-sides-near-the-limits.lmf", SidesClamped},
    {"label-min-width-near-the-limit.lmf", SidesClamped},
    {"picture-extreme-scales.rtf", SidesClamped},
    {"metafile-slot-reused.lmf", Nothing},
    {"metafile-slot-reused.rtf", Nothing},
    {"metafile-slot-zero.lmf", MetafilesPlay},
    {"metafile-slot-zero.rtf", MetafilesPlay},
    {"empty-pictures.rtf", PicturesStayEmpty},
    {"line-break-at-paragraph-start.rtf", Nothing},
    {"line-break-after-table.lmf", Nothing},
    {"style-section-after-items.lmf", TextInItsStylesForm},
    {"style-section-after-table.lmf", TextInItsStylesForm},
    {"style-section-after-notes.lmf", TextInItsStylesForm},
    {"style-section-three-times.lmf", TextInItsStylesForm},
    {"odd-unicode-text-in-cell.lmf", Nothing},
};

TEST(DamagedFiles, EachTakesTheWholePathAndSavesWhatReadsBackTheSame) {
  TForeignWindow host;
  TStandInPrinter printer;
  THostileReads<TNothingEscapes> reads("damaged files");
  TPathSteps steps;
  steps.PrintedPages = 3;
  for (const TDamaged& row : DamagedRows) {
    SCOPED_TRACE(row.File);
    const std::filesystem::path path = DataFolder() / "damaged" / row.File;
    ASSERT_TRUE(std::filesystem::exists(path));
    // The first run fills lasting caches (fonts, classes); the second must leave nothing.
    for (int run = 0; run < 2; ++run) {
      const int64_t live = LiveAllocations;
      const size_t gdi = GdiObjectCount();
      reads.Run(row.File, [&] {
        TPathViewer v(host.Handle(), TReadSettings{});
        ASSERT_TRUE(LoadInto(v, path));
        v.RunWholePath(steps);
        EXPECT_EQ(row.Check(v), "");
        // Painted again and again, it holds no more objects than once.
        const size_t painted = GdiObjectCount();
        for (int i = 0; i < 3; ++i) v.Paint();
        EXPECT_EQ(GdiObjectCount(), painted) << "objects left by painting";
      });
      if (run == 1) {
        EXPECT_EQ(LiveAllocations - live, 0) << "allocations left";
        EXPECT_EQ(static_cast<int64_t>(GdiObjectCount()) - static_cast<int64_t>(gdi), 0)
            << "GDI objects left";
      }
    }
    for (const bool binary : {false, true}) {
      TReadSettings settings;
      settings.Binary = binary;
      const TRoundTrip r = LoadSaveLoadSave(host.Handle(), path, settings, nullptr);
      EXPECT_TRUE(r.Loaded);
      EXPECT_EQ(r.Fault, "") << (binary ? "binary" : "text");
    }
  }
  EXPECT_EQ(reads.Failures(), 0);
}

// A sheet of 8-bit styles, as a document written before Unicode styles has.
void EightBitStyles(TPathViewer& V) {
  for (int32_t i = 0; i < V.Sheet().GetTextStyles().Count(); ++i)
    V.Sheet().GetTextStyles().Items(i)->SetUnicode(false);
}

// An LMF whose text-style section comes after its items (a text item, one in style 3, then a
// section of one style), inserted into a document that already has 8-bit items: at the start,
// between them and at the end, appended, and inserted taking the file's styles in place of the
// sheet's, in each style mode; and the same records with the section first. Every item, those
// that were there as well as those read, ends in its style's form, and the document saves what
// reads back and saves the same.
TEST(DamagedFiles, AStyleSectionAfterInsertedItemsLeavesEveryItemInItsStylesForm) {
  TForeignWindow host;
  const TPathBytes sectionLast =
      ReadFile(DataFolder() / "damaged" / "style-section-after-inserted-items.lmf");
  ASSERT_EQ(sectionLast.size(), 70u);
  const std::string records =
      "-8 1 3 1\r\n-9 2 0 0 0 0 1\r\n\r\n0E010000\r\n0 1 0 0 0 0\r\na\r\n"
      "3 1 0 0 0 0\r\nb\r\n";
  const TPathBytes sectionFirst(records.begin(), records.end());
  enum TWay { Insert, Append, InsertTakingStyles };
  for (const TPathBytes* inserted : {&sectionLast, &sectionFirst})
    for (const TLMFReaderStyleMode text : {lmf_sInsertMerge, lmf_sInsertMap, lmf_sIgnore})
      for (const TLMFReaderStyleMode para : {lmf_sInsertMerge, lmf_sInsertMap})
        for (const TWay way : {Insert, Append, InsertTakingStyles})
          for (const int32_t where : {0, 1, 2}) {
            if (way == Append && where > 0) continue;
            SCOPED_TRACE(std::string(inserted == &sectionLast ? "section last" : "section first") +
                         ", text mode " + std::to_string(text) + ", paragraph mode " +
                         std::to_string(para) + ", way " + std::to_string(way) + ", at " +
                         std::to_string(where));
            TReadSettings settings;
            settings.TextMode = text;
            settings.ParaMode = para;
            TPathBytes first;
            {
              TPathViewer v(host.Handle(), settings);
              EightBitStyles(v);
              v.Data().AddNLR("existing one", 0, 0);
              v.Data().AddNLR("existing two", 0, 0);
              TMemoryStream s;
              s.WriteBuffer(inserted->data(), static_cast<int64_t>(inserted->size()));
              s.SetPosition(0);
              TColor color = clNone;
              switch (way) {
                case Insert:
                  ASSERT_TRUE(v.Insert(*inserted, where));
                  break;
                case Append:
                  ASSERT_TRUE(v.V().AppendLMFFromStream(s, 0));
                  break;
                case InsertTakingStyles:
                  ASSERT_TRUE(v.Data().InsertLMFFromStream(s, where, color, nullptr, nullptr, true,
                                                           nullptr, nullptr));
                  break;
              }
              EXPECT_EQ(TextInItsStylesForm(v), "");
              ASSERT_TRUE(v.Save(first));
            }
            // The same sheet to read into: a mode that ignores the file's styles keeps it.
            TPathViewer back(host.Handle(), settings);
            EightBitStyles(back);
            ASSERT_TRUE(back.Load(first));
            TPathBytes second;
            ASSERT_TRUE(back.Save(second));
            EXPECT_TRUE(first == second) << ShownBytes(first, 0) << "\n--\n"
                                         << ShownBytes(second, 0);
          }
}

// A style sheet after the first paragraph: the items read before it keep styles of their own
// (an item pointing past the sheet would lose its look on the next load), in every mode.
TEST(DamagedFiles, StyleSheetAfterItemsLeavesTheirStyles) {
  TForeignWindow host;
  const std::filesystem::path path = DataFolder() / "damaged" / "stylesheet-after-text.rtf";
  for (const TLMReaderStyleMode mode : {lmrsUseSpecified, lmrsUseClosest, lmrsAddIfNeeded}) {
    for (const bool templates : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (templates ? " with templates" : ""));
      TReadSettings settings;
      settings.RTFMode = mode;
      settings.Templates = templates;
      {
        TPathViewer v(host.Handle(), settings);
        ASSERT_TRUE(LoadInto(v, path));
        const int32_t textStyles = v.Sheet().GetTextStyles().Count();
        const int32_t paraStyles = v.Sheet().GetParaStyles().Count();
        int32_t large = 0;
        ForEachItem(v.Data(), [&](TCustomLMItemInfo& item) {
          EXPECT_LT(item.StyleNo, textStyles);
          EXPECT_LT(item.ParaNo, paraStyles);
          if (item.StyleNo >= 0 && item.StyleNo < textStyles &&
              v.Sheet().GetTextStyles().Items(item.StyleNo)->GetSizeDouble() == 48)
            ++large;
        });
        // "y" and "z" (the size carries on) at 24 points, where the mode adds the styles it needs.
        if (mode == lmrsAddIfNeeded) {
          EXPECT_EQ(large, 2);
        }
      }
      const TRoundTrip r = LoadSaveLoadSave(host.Handle(), path, settings, nullptr);
      EXPECT_TRUE(r.Loaded);
      EXPECT_EQ(r.Fault, "");
    }
  }
}

// Text whose style sheet changed under it: 8-bit text of an odd length in a style that became
// Unicode, and Unicode text in a style that became 8-bit. The viewer lays it out in its own
// form; painting and printing draw it in its style's form, and nothing escapes either.
TEST(DamagedFiles, TextNotInItsStylesFormIsShownAndPrinted) {
  TForeignWindow host;
  TStandInPrinter printer;
  for (const bool toUnicode : {true, false}) {
    SCOPED_TRACE(toUnicode ? "8-bit text, Unicode style" : "Unicode text, 8-bit style");
    TPathViewer v(host.Handle(), TReadSettings{});
    TFontInfo& style = *v.Sheet().GetTextStyles().Items(0);
    style.SetUnicode(!toUnicode);
    v.Data().AddNL(L"Before", 0, 0);
    v.Data().AddNL(L"odd", 0, 0);
    v.Data().AddNL(L"After", 0, 0);
    style.SetUnicode(toUnicode);
    TPathSteps steps;
    steps.PrintedPages = 1;
    EXPECT_NO_THROW(v.RunWholePath(steps));
    // The viewer's painting, which its window procedure would silence, on a canvas of its own.
    auto& shown = dynamic_cast<TCustomLMFormattedData&>(v.Data());
    TBitmap screen;
    screen.SetSize(600, 200);
    EXPECT_NO_THROW(shown.PaintTo(screen.GetCanvas(), TRect(0, 0, 600, 200), false, false, false,
                                  false, true, 0, 0, 0, shown.DrawItems->Count() - 1, nullptr,
                                  nullptr, false));
    TLMPrint print;
    print.AssignSource(&v.V());
    ASSERT_EQ(print.FormatPages(), 1);
    // The page drawn on a canvas of its own, as a preview draws it.
    TBitmap bitmap;
    bitmap.SetSize(200, 300);
    EXPECT_NO_THROW(print.DrawPreview(1, bitmap.GetCanvas(), TRect(0, 0, 200, 300)));
  }
}

// ---- Every fixture of the reader tests -------------------------------------------------

// The LMF and RTF fixtures of every test folder.
std::vector<std::filesystem::path> ReaderFixtures() {
  std::vector<std::filesystem::path> found;
  const std::filesystem::path tests = DataFolder().parent_path().parent_path();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tests)) {
    const std::filesystem::path& p = entry.path();
    if (entry.is_regular_file() && (p.extension() == ".lmf" || p.extension() == ".rtf"))
      found.push_back(p);
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(ReaderFixtures, LoadSaveLoadSaveGivesTheSameLMF) {
  TForeignWindow host;
  const std::vector<std::filesystem::path> fixtures = ReaderFixtures();
  ASSERT_GE(fixtures.size(), 20u);
  int loaded = 0;
  for (const std::filesystem::path& path : fixtures) {
    // Text, binary, and text read with style templates into styles added as needed.
    for (const int form : {0, 1, 2}) {
      SCOPED_TRACE(path.string() + (form == 1 ? " (binary)" : form == 2 ? " (templates)" : " (text)"));
      TReadSettings settings;
      settings.Binary = form == 1;
      settings.Templates = form == 2;
      if (form == 2) settings.RTFMode = lmrsAddIfNeeded;
      const TRoundTrip r = LoadSaveLoadSave(host.Handle(), path, settings, nullptr);
      loaded += r.Loaded;
      EXPECT_EQ(r.Fault, "");
    }
  }
  // Only fixtures that exist to fail may fail to load.
  EXPECT_GE(loaded, static_cast<int>(fixtures.size()));
}

// The same through RTF: each fixture read and saved as RTF, then that RTF read and saved
// twice; from the first RTF on, what is read saves the bytes it was read from (a table that
// gains a cell, a link that spreads, a style that changes on each way would show). The first
// RTF may differ from the second: closest styles are chosen once.
TEST(ReaderFixtures, RTFLoadSaveLoadSaveGivesTheSameRTF) {
  TForeignWindow host;
  const auto saveRTF = [](TPathViewer& V, TPathBytes& Bytes) {
    TMemoryStream s;
    const bool ok = V.V().SaveRTFToStream(s, false);
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    Bytes.assign(p, p + s.GetSize());
    return ok;
  };
  int compared = 0;
  for (const std::filesystem::path& path : ReaderFixtures()) {
    SCOPED_TRACE(path.string());
    TPathBytes first, second;
    {
      TPathViewer v(host.Handle(), TReadSettings{});
      if (!LoadInto(v, path)) continue;
      ASSERT_TRUE(saveRTF(v, first));
    }
    {
      TPathViewer v(host.Handle(), TReadSettings{});
      ASSERT_TRUE(v.LoadRTF(first));
      ASSERT_TRUE(saveRTF(v, second));
    }
    TPathBytes third;
    TPathViewer v(host.Handle(), TReadSettings{});
    ASSERT_TRUE(v.LoadRTF(second));
    ASSERT_TRUE(saveRTF(v, third));
    EXPECT_EQ(SavesDiffer(second, third), "");
    ++compared;
  }
  EXPECT_GE(compared, 20);
}

}  // namespace
}  // namespace lectara::test
