// Saving the 10 MB benchmark document: LMF (the baseline), RTF, HTML and DocX to a file and to a
// memory stream, and copying one paragraph and the whole document with the default copy
// options. Prints the best time of each and the peak C++ heap above the loaded document.
// With --tables: documents of tables against the same text without them, each written as RTF,
// DocX, HTML and text, with the peak working set of each save from a child run. With --growth:
// table shapes whose cost must grow with their size (bench/save/BenchGrowth.cpp).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "bench/open/BenchContent.h"
#include "bench/open/BenchFigure.h"
#include "bench/open/BenchHeap.h"
#include "bench/open/BenchHost.h"
#include "bench/open/BenchLMF.h"
#include "bench/open/BenchMemory.h"
#include "bench/open/BenchProfile.h"
#include "bench/open/BenchTableDocs.h"
#include "bench/open/BenchTimer.h"
#include "bench/save/BenchGrowth.h"
#include "document/LMSavingData.h"
#include "foundation/LMClasses.h"
#include "platform/Win32.h"
#include "plugin/Lectara.Startup.h"
#include "plugin/Lectara.Viewers.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"
#include "writers/LMSaveBuffer.h"

using namespace lectara;
using namespace lectara::bench;

namespace {

constexpr uint32_t Seed = 20261212;

struct Row {
  double Best = 1e300;
  int64_t Peak = 0;         // bytes above what was held before the run
  int64_t Allocations = 0;  // of the last run
  bool Ok = true;
};

Row Measure(int32_t Runs, const std::function<bool()>& Step) {
  Row row;
  for (int32_t run = 0; run < Runs; ++run) {
    const HeapCounters before = ReadHeapCounters();
    ResetHeapPeak();
    TBenchTimer timer;
    row.Ok = Step() && row.Ok;
    row.Best = std::min(row.Best, timer.Seconds());
    const HeapCounters after = ReadHeapCounters();
    row.Peak = std::max(row.Peak, after.Peak - before.Live);
    row.Allocations = after.Allocations - before.Allocations;
  }
  return row;
}

void Print(const char* name, const Row& row) {
  std::printf("%-34s %8.3f s %10.1f KB%s\n", name, row.Best, static_cast<double>(row.Peak) / 1024,
              row.Ok ? "" : "  (failed)");
}

// From a package's central directory: the uncompressed size of Name and the compressed size
// of the entries under word/media/.
void PackageSizes(TLMMemoryStream& Zip, const char* Name, uint64_t& Size, uint64_t& Media) {
  Size = Media = 0;
  const auto* z = static_cast<const uint8_t*>(Zip.Memory());
  const size_t n = static_cast<size_t>(Zip.GetSize());
  if (n < 22) return;
  const auto u16 = [&](size_t at) { return uint32_t(z[at] | z[at + 1] << 8); };
  const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  size_t at = u32(n - 22 + 16);
  const std::string name = Name;
  for (uint32_t count = u16(n - 22 + 10); count > 0 && at + 46 <= n; --count) {
    const uint32_t len = u16(at + 28);
    if (at + 46 + len > n) break;
    const std::string entry(reinterpret_cast<const char*>(z + at + 46), len);
    if (entry == name) Size = u32(at + 24);
    if (entry.rfind("word/media/", 0) == 0) Media += u32(at + 20);
    at += 46 + len + u16(at + 30) + u16(at + 32);
  }
}

// Counts what is written and keeps nothing: a write that costs no copy, for timing a writer
// alone.
class TCountingStream : public TStream {
 public:
  using TStream::Read;
  using TStream::Write;
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t Count) override {
    FPosition += Count;
    FSize = std::max(FSize, FPosition);
    return Count;
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    FPosition = Origin == TSeekOrigin::soBeginning ? Offset
                : Origin == TSeekOrigin::soCurrent ? FPosition + Offset
                                                   : FSize + Offset;
    return FPosition;
  }

 private:
  int64_t FPosition = 0, FSize = 0;
};

struct TTableDocument {
  const char* Name;
  std::function<void(TCustomLMData&, TCustomLMData&)> Build;
};

// The tables benchmark's documents, each built with its text without tables.
const TTableDocument TableDocuments[] = {
    {"1,000 x 10 table (10,000 cells)",
     [](TCustomLMData& t, TCustomLMData& p) {
       TTableRandom rnd;
       AddWordTable(t, 1000, 10, rnd, &p);
     }},
    {"1 MB mostly tables",
     [](TCustomLMData& t, TCustomLMData& p) {
       TTableRandom rnd;
       AddTableMix(t, p, 1'000'000, rnd);
     }},
    {"10,000 x 10 table (100,000 cells)",
     [](TCustomLMData& t, TCustomLMData& p) {
       TTableRandom rnd;
       AddWordTable(t, 10000, 10, rnd, &p);
     }},
};
constexpr int TableDocumentCount = 3;

struct TTableWriter {
  const char* Name;
  std::function<bool(TLumetra&, TStream&, const std::wstring& Folder)> Save;
};

const TLMSaveOptions HTMLOptions = TLMSaveOptions{lmsoUTF8, lmsoOverrideImages};

const TTableWriter TableWriters[] = {
    {"RTF", [](TLumetra& v, TStream& s, const std::wstring&) { return v.SaveRTFToStream(s, false); }},
    {"DocX",
     [](TLumetra& v, TStream& s, const std::wstring&) { return v.SaveDocXToStream(s, false); }},
    {"HTML with CSS",
     [](TLumetra& v, TStream& s, const std::wstring& Folder) {
       return v.SaveHTMLToStreamEx(s, Folder, L"bench", L"img", L"", L"", L"", HTMLOptions);
     }},
    {"text",
     [](TLumetra& v, TStream& s, const std::wstring&) {
       return v.SaveTextToStreamW(L"", s, 80, false, false);
     }},
};
constexpr int TableWriterCount = 4;

// The floor of a save of Size bytes: the same number of bytes appended to a fresh memory
// stream through the writers' own output, a few dozen bytes a call, as the writers write.
bool AppendBytes(int64_t Size) {
  static const char piece[48] = "\\cellx1125\\clwWidth0<w:t>column</w:t></w:p>";
  TLMMemoryStream target;
  TLMSaveOutput output(target);
  for (int64_t done = 0; done < Size; done += sizeof piece)
    output.Stream().WriteBuffer(piece, std::min<int64_t>(sizeof piece, Size - done));
  output.Commit();
  return target.GetSize() == Size;
}

// The least any save of Size bytes into a fresh memory stream costs: its block reserved once
// and each byte copied into it once, 64 KB a call.
bool CopyBytesOnce(int64_t Size) {
  static const std::string block(64 * 1024, 'x');
  TLMMemoryStream target;
  target.Reserve(static_cast<int32_t>(Size));
  for (int64_t done = 0; done < Size; done += static_cast<int64_t>(block.size()))
    target.WriteBuffer(block.data(), std::min<int64_t>(static_cast<int64_t>(block.size()), Size - done));
  return target.GetSize() == Size;
}

// The child run: builds document D, writes the version with tables (Plain false) or its text
// once as writer W into a memory stream, and prints the memory of the save above what the
// process held before it, the target's memory included.
int TableSaveChild(HWND Host, int D, int W, bool Plain, const std::wstring& Folder) {
  if (D < 0 || D >= TableDocumentCount || W < 0 || W >= TableWriterCount) return 2;
  auto tables = MakeBenchViewer(Host), plain = MakeBenchViewer(Host);
  TableDocuments[D].Build(*tables->LMData, *plain->LMData);
  TLumetra& viewer = Plain ? *plain : *tables;
  viewer.Format();
  {
    // The writer's code and constant tables, once.
    auto warm = MakeBenchViewer(Host);
    warm->LMData->AddNL(L"warm", 0, 0);
    warm->Format();
    TLMMemoryStream s;
    TableWriters[W].Save(*warm, s, Folder);
  }
  // Sampled, as the system's own peak may still be one from building.
  TMemoryProbe probe(TProbeSampling::EveryMillisecond);
  TLMMemoryStream s;
  if (!TableWriters[W].Save(viewer, s, Folder)) return 1;
  std::fputs(MemoryFiguresToLine(probe.Finish()).c_str(), stdout);
  return 0;
}

// Runs this program as the child for one save; False when it answers nothing.
bool MemoryOfSave(int D, int W, bool Plain, const std::wstring& Folder, MemoryFigures& Figures) {
  return MemoryOfChild(L"--table-child " + std::to_wstring(D) + L" " + std::to_wstring(W) + L" " +
                           (Plain ? L"1" : L"0") + L" --out \"" + Folder + L"\"",
                       Figures);
}

// The four writers into memory, best of Runs each, for a document with tables and for its
// text without them; the memory of each save from a child run.
void RunTableSaves(HWND Host, int32_t Runs, const std::wstring& Folder, bool Profile,
                   int ProfileDocument, const std::wstring& Symbols, bool Dump, int Only,
                   bool TimeOnly) {
  if (Dump) {
    // Each writer's output for one document and its text, to read what a cell costs.
    const int d = std::clamp(ProfileDocument, 0, TableDocumentCount - 1);
    auto tables = MakeBenchViewer(Host), plain = MakeBenchViewer(Host);
    TableDocuments[d].Build(*tables->LMData, *plain->LMData);
    tables->Format();
    plain->Format();
    static const wchar_t* const extensions[] = {L"rtf", L"docx", L"html", L"txt"};
    for (int w = 0; w < TableWriterCount; ++w)
      for (int version = 0; version < 2; ++version) {
        TLMMemoryStream s;
        TableWriters[w].Save(version == 0 ? *tables : *plain, s, Folder);
        const std::wstring name = Folder + L"\\tables-" + std::to_wstring(d) +
                                  (version == 0 ? L"-tables." : L"-text.") + extensions[w];
        s.SaveToFile(name);
        std::printf("%ls: %lld bytes\n", name.c_str(), static_cast<long long>(s.GetSize()));
      }
    return;
  }
  if (Profile) {
    // Where the time of each writer goes on one document (the largest table unless
    // --document names another), each save repeated Runs times for more samples.
    const TTableDocument& d = TableDocuments[std::clamp(ProfileDocument, 0, TableDocumentCount - 1)];
    auto tables = MakeBenchViewer(Host), plain = MakeBenchViewer(Host);
    d.Build(*tables->LMData, *plain->LMData);
    tables->Format();
    plain->Format();
    for (const TTableWriter& writer : TableWriters)
      for (TLumetra* version : {tables.get(), plain.get()}) {
        std::printf("%s%s, %s, %d saves:\n", d.Name, version == plain.get() ? ", its text" : "",
                    writer.Name, Runs);
        ProfileOpen(
            [&] {
              for (int32_t i = 0; i < Runs; ++i) {
                TLMMemoryStream s;
                writer.Save(*version, s, Folder);
              }
            },
            Symbols);
      }
    return;
  }
  std::printf(
      "Tables against the same text without them, written into memory, best of %d; "
      "peak working set and peak C++ heap of one save above the document (target "
      "memory included, from a child run); targets: at most 2 x the time and memory, "
      "linear from 10,000 to 100,000 cells. Floor: the time to append as many bytes to a "
      "fresh memory stream through the writers' output (48 a call); once: to copy them once "
      "into its block reserved whole; x: against the text's save; allocations per cell "
      "(tables, text)\n",
      Runs);
  std::printf("  %-34s %-14s %9s %9s %7s %9s %7s %7s %7s %9s %11s %11s %7s %7s %7s\n", "document",
              "writer", "tables", "text", "time x", "floor", "x", "once", "x", "allocs",
              "tables KB", "text KB", "memory x", "heap x", "size x");
  const auto ratio = [](int64_t a, int64_t b) {
    return b > 0 && a >= 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0;
  };
  static const int64_t cells[TableDocumentCount] = {10'000, 0, 100'000};
  // Best times of the tables' saves, their text's and the floor, by document and writer.
  double tablesTime[TableDocumentCount][TableWriterCount] = {};
  double textTime[TableDocumentCount][TableWriterCount] = {};
  double floorTime[TableDocumentCount][TableWriterCount] = {};
  for (int d = 0; d < TableDocumentCount; ++d) {
    if (Only >= 0 && d != Only) continue;
    const TTableDocument& doc = TableDocuments[d];
    auto tables = MakeBenchViewer(Host), plain = MakeBenchViewer(Host);
    doc.Build(*tables->LMData, *plain->LMData);
    tables->Format();
    plain->Format();
    for (int w = 0; w < TableWriterCount; ++w) {
      const TTableWriter& writer = TableWriters[w];
      int64_t size = 0;
      const auto save = [&](TLumetra& v) {
        TLMMemoryStream s;
        const bool ok = writer.Save(v, s, Folder);
        size = s.GetSize();
        return ok;
      };
      const Row t = Measure(Runs, [&] { return save(*tables); });
      const int64_t tSize = size;
      const Row p = Measure(Runs, [&] { return save(*plain); });
      const Row floor = Measure(Runs, [&] { return AppendBytes(tSize); });
      const Row once = Measure(Runs, [&] { return CopyBytesOnce(tSize); });
      MemoryFigures tm, pm;
      const bool memoryOk = TimeOnly || (MemoryOfSave(d, w, false, Folder, tm) &&
                                         MemoryOfSave(d, w, true, Folder, pm));
      char allocs[32] = "-";
      if (cells[d] > 0)
        std::snprintf(allocs, sizeof allocs, "%.1f/%.1f",
                      static_cast<double>(t.Allocations) / static_cast<double>(cells[d]),
                      static_cast<double>(p.Allocations) / static_cast<double>(cells[d]));
      std::printf(
          "  %-34s %-14s %8.3fs %8.3fs %7.2f %8.4fs %7.2f %6.4fs %7.2f %9s %11.1f %11.1f %7.2f %7.2f "
          "%7.2f%s\n",
          doc.Name, writer.Name, t.Best, p.Best, p.Best > 0 ? t.Best / p.Best : 0.0, floor.Best,
          p.Best > 0 ? floor.Best / p.Best : 0.0, once.Best, p.Best > 0 ? once.Best / p.Best : 0.0,
          allocs, static_cast<double>(tm.Peak) / 1024,
          static_cast<double>(pm.Peak) / 1024, ratio(tm.Peak, pm.Peak),
          ratio(tm.HeapPeak, pm.HeapPeak), ratio(tSize, size),
          t.Ok && p.Ok && floor.Ok && once.Ok && memoryOk ? "" : "  (failed)");
      tablesTime[d][w] = t.Best;
      textTime[d][w] = p.Best;
      floorTime[d][w] = floor.Best;
    }
  }
  const auto over = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\n  Figure%*s measured    target\n", 52, "");
  char name[96];
  for (int d = 0; d < TableDocumentCount; ++d) {
    if (tablesTime[d][0] <= 0) continue;
    std::snprintf(name, sizeof name, "%s: RTF / its output floor", TableDocuments[d].Name);
    PrintFigure(name, over(tablesTime[d][0], floorTime[d][0]), true, 1.5);
    for (int w = 1; w < TableWriterCount; ++w) {
      std::snprintf(name, sizeof name, "%s: %s / the same text", TableDocuments[d].Name,
                    TableWriters[w].Name);
      // HTML's output is 3.6 times the text's; the other writers' at most twice.
      PrintFigure(name, over(tablesTime[d][w], textTime[d][w]), true, w == 2 ? 3 : 2);
    }
  }
  for (int w = 0; w < TableWriterCount; ++w) {
    if (tablesTime[0][w] <= 0 || tablesTime[2][w] <= 0) continue;
    std::snprintf(name, sizeof name, "100,000 / 10,000 cells: %s time, per cell",
                  TableWriters[w].Name);
    PrintFigure(name, over(tablesTime[2][w], tablesTime[0][w]) / 10, true, 1.25);
  }
  std::printf("  (per cell: 1 is linear growth)\n");
}

}  // namespace

int RunBenchSave(int argc, wchar_t** argv) {
  int32_t runs = 3;
  std::wstring folder = L"build\\bench";
  std::wstring symbols;  // with --profile: `nm -C` of this program
  bool profile = false, tables = false, dump = false, timeOnly = false, growth = false;
  int only = -1;  // with --tables: --only N writes document N alone
  int profileDocument = 2;  // with --tables --profile: 0 10,000 cells, 1 the mix, 2 100,000 cells
  // With --growth --profile: --shape N --size S --phase P.
  int profileShape = 0, profileSize = 0, profilePhase = 2;
  std::wstring growthFile;  // with --growth: --file F.rtf measures that file
  int childDocument = -1, childWriter = -1, childPlain = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::wstring(argv[i]) == L"--table-child" && i + 3 < argc) {
      childDocument = _wtoi(argv[i + 1]);
      childWriter = _wtoi(argv[i + 2]);
      childPlain = _wtoi(argv[i + 3]);
      i += 3;
      continue;
    }
    const std::wstring a = argv[i];
    const std::pair<const wchar_t*, bool*> switches[] = {{L"--profile", &profile},
                                                         {L"--tables", &tables},
                                                         {L"--dump", &dump},
                                                         {L"--time-only", &timeOnly},
                                                         {L"--growth", &growth}};
    const auto on = std::find_if(std::begin(switches), std::end(switches),
                                 [&](const auto& s) { return a == s.first; });
    if (on != std::end(switches)) {
      *on->second = true;
      continue;
    }
    if (i + 1 >= argc) break;
    if (a == L"--runs") runs = std::max(1, _wtoi(argv[i + 1]));
    if (a == L"--out") folder = argv[i + 1];
    if (a == L"--symbols") symbols = argv[i + 1];
    if (a == L"--document") profileDocument = _wtoi(argv[i + 1]);
    if (a == L"--only") only = _wtoi(argv[i + 1]);
    if (a == L"--file") growthFile = argv[i + 1];
    if (a == L"--phase") profilePhase = _wtoi(argv[i + 1]);
    if (a == L"--shape") profileShape = _wtoi(argv[i + 1]);
    if (a == L"--size") profileSize = _wtoi(argv[i + 1]);
    ++i;
  }
  ::CreateDirectoryW(L"build", nullptr);
  ::CreateDirectoryW(folder.c_str(), nullptr);
  if (!EnsureLibraryStarted()) {
    std::printf("the library did not start\n");
    return 1;
  }
  HWND host = MakeHostWindow(false);
  if (childDocument >= 0) {
    const int code = TableSaveChild(host, childDocument, childWriter, childPlain != 0, folder);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return code;
  }
  if (growth) {
    RunGrowth(host, runs, symbols, profile, profileShape, profileSize, profilePhase, growthFile);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }
  if (tables) {
    RunTableSaves(host, runs, folder, profile, profileDocument, symbols, dump, only, timeOnly);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }
  {
    auto viewer = std::make_unique<TLumetra>(nullptr);
    auto* style = new TLMStyle(viewer.get());
    viewer->SetStyle(style);
    viewer->SetParentWindow(host);
    viewer->SetBounds(0, 0, 780, 560);
    viewer->GetHandle();
    BuildDocument(GenerateContent(10'000'000 * 10 / 28, Seed), *viewer->LMData, *style);
    viewer->Format();
    std::printf("10 MB document: %d items; best of %d runs, peak C++ heap above the document\n",
                viewer->LMData->GetItemCount(), runs);
    if (profile) {
      // Where the time of one RTF save to memory goes.
      ProfileOpen(
          [&] {
            TLMMemoryStream s;
            viewer->SaveRTFToStream(s, false);
          },
          symbols);
      ::DestroyWindow(host);
      return 0;
    }
    const std::wstring lmf = folder + L"\\save-10mb.lmf";
    const std::wstring rtf = folder + L"\\save-10mb.rtf";
    const Row lmfFile = Measure(runs, [&] { return viewer->SaveLMF(lmf, false); });
    const Row rtfFile = Measure(runs, [&] { return viewer->SaveRTF(rtf, false); });
    const Row rtfMemory = Measure(runs, [&] {
      TLMMemoryStream s;
      return viewer->SaveRTFToStream(s, false);
    });
    viewer->LMData->SetSelectionBounds(0, 1, 0, viewer->LMData->GetOffsAfterItem(0));
    const Row copyOne = Measure(runs, [&] { return viewer->CopyDef(); });
    viewer->SelectAll();
    const Row copyAll = Measure(runs, [&] { return viewer->CopyDef(); });
    Print("LMF to a file", lmfFile);
    Print("RTF to a file", rtfFile);
    Print("RTF to a memory stream", rtfMemory);
    Print("copy one paragraph", copyOne);
    Print("copy the whole document", copyAll);
    std::printf(
        "RTF / LMF time: %.2f (target at most 2); RTF file heap - LMF: %.1f KB (target "
        "at most 1024); one-paragraph copy %s 0.1 s\n",
        rtfFile.Best / lmfFile.Best, static_cast<double>(rtfFile.Peak - lmfFile.Peak) / 1024,
        copyOne.Best < 0.1 ? "under" : "NOT under");
    // Both HTML writers, pictures beside the page.
    const std::wstring html = folder + L"\\save-10mb.html";
    const TLMSaveOptions htmlOptions = TLMSaveOptions{lmsoUTF8, lmsoOverrideImages};
    const Row htmlFile =
        Measure(runs, [&] { return viewer->SaveHTML(html, L"bench", L"img", htmlOptions); });
    const Row htmlMemory = Measure(runs, [&] {
      TLMMemoryStream s;
      return viewer->SaveHTMLToStream(s, folder, L"bench", L"img", htmlOptions);
    });
    const Row cssFile = Measure(runs, [&] {
      return viewer->SaveHTMLEx(html, L"bench", L"img", L"", L"", L"", htmlOptions);
    });
    const Row cssMemory = Measure(runs, [&] {
      TLMMemoryStream s;
      return viewer->SaveHTMLToStreamEx(s, folder, L"bench", L"img", L"", L"", L"", htmlOptions);
    });
    Print("HTML to a file", htmlFile);
    Print("HTML to a memory stream", htmlMemory);
    Print("HTML with CSS to a file", cssFile);
    Print("HTML with CSS to a memory stream", cssMemory);
    std::printf(
        "HTML / LMF time: %.2f, with CSS %.2f (target at most 2); file heap - LMF: %.1f KB, "
        "with CSS %.1f KB (target at most 1024)\n",
        htmlFile.Best / lmfFile.Best, cssFile.Best / lmfFile.Best,
        static_cast<double>(htmlFile.Peak - lmfFile.Peak) / 1024,
        static_cast<double>(cssFile.Peak - lmfFile.Peak) / 1024);
    // DocX: the package, and the body alone written into a stream that keeps nothing (no
    // deflate, no copy).
    const std::wstring docx = folder + L"\\save-10mb.docx";
    const Row docxFile = Measure(runs, [&] { return viewer->SaveDocX(docx, false); });
    uint64_t packageSize = 0, bodySize = 0, mediaSize = 0;
    const Row docxMemory = Measure(runs, [&] {
      TLMMemoryStream s;
      const bool ok = viewer->SaveDocXToStream(s, false);
      packageSize = static_cast<uint64_t>(s.GetSize());
      PackageSizes(s, "word/document.xml", bodySize, mediaSize);
      return ok;
    });
    const Row bodyMemory = Measure(runs, [&] {
      TCountingStream s;
      TLMDocXSavingData saving;
      return viewer->LMData->SaveOOXMLDocumentToStream(s, L"", false, true, false, false,
                                                       viewer->GetColor(), nullptr, &saving);
    });
    Print("DocX to a file", docxFile);
    Print("DocX to a memory stream", docxMemory);
    Print("DocX body without the package", bodyMemory);
    std::printf(
        "DocX package %.1f KB, body %.1f KB, compressed pictures %.1f KB; deflate and package "
        "share of the time about %.0f%%\n",
        static_cast<double>(packageSize) / 1024, static_cast<double>(bodySize) / 1024,
        static_cast<double>(mediaSize) / 1024,
        100.0 * std::max(0.0, 1.0 - bodyMemory.Best / docxFile.Best));
    std::printf(
        "DocX / LMF time: %.2f (target at most 4), without deflate %.2f (target at most 2); "
        "file heap - LMF: %.1f KB (target at most 4096 + %.1f KB of pictures)\n",
        docxFile.Best / lmfFile.Best, bodyMemory.Best / lmfFile.Best,
        static_cast<double>(docxFile.Peak - lmfFile.Peak) / 1024,
        static_cast<double>(mediaSize) / 1024);
  }
  ::DestroyWindow(host);
  FreeOpenViewers();
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  return RunReportingErrors("bench_save", [&] { return RunBenchSave(argc, argv); });
}
