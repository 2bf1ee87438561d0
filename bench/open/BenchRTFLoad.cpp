// RTF loading beside LMF loading and the rich-edit control's EM_STREAMIN (no layout, no paint).
#include "bench/open/BenchRTFLoad.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/open/BenchContent.h"
#include "bench/open/BenchHeap.h"
#include "bench/open/BenchLMF.h"
#include "bench/open/BenchProfile.h"
#include "bench/open/BenchRTF.h"
#include "bench/open/BenchRichEdit.h"
#include "bench/open/BenchTimer.h"
#include "document/LMRootData.h"
#include "platform/Classes.h"
#include "rtfreader/LMRTFProps.h"
#include "tables/LMTable.h"

namespace lectara::bench {

namespace {

// The figures of several loads of one input: the shortest time and the highest peak of all runs,
// and the item count, allocations and hash of the last.
struct TLoadFigures {
  // Larger than any real time, so the first run always replaces it.
  double Seconds = 1e300;
  int64_t PeakAboveBase = 0;
  int32_t Items = 0;
  int64_t Allocations = 0;  // of one load
  uint64_t LMFHash = 0;  // of the loaded document saved as LMF: a change for speed keeps it
};

// The 64-bit FNV-1a hash of the saved bytes, each byte xored in before the multiplication, which
// wraps by design. Saving takes time and memory, so it has to stay outside what is measured.
uint64_t HashLMF(TLMRootLMData& data) {
  TMemoryStream s;
  data.SaveLMFToStream(s, false, clNone, nullptr, nullptr, true);
  uint64_t h = 14695981039346656037ull;
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  for (int64_t i = 0; i < s.GetSize(); ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Each run loads into a new document, so no run profits from what an earlier one left in it. The
// callback makes its own input stream, whose small cost is therefore part of the time.
TLoadFigures TimeLoads(int32_t runs, const BenchContent& content,
                       const std::function<void(TLMRootLMData&)>& load) {
  TLoadFigures f;
  for (int32_t r = 0; r < runs; ++r) {
    // The style sheet the content was made with: the LMF refers to its styles by number.
    TLMStyle style(nullptr);
    {
      // The scratch document is destroyed at the end of this block, before the heap is read, so it
      // doesn't count in the base. What stays is the style sheet.
      TLMRootLMData scratch;
      scratch.Settings().Style = &style;
      BuildDocument(content, scratch, style);
    }
    TLMRootLMData data;
    data.Settings().Style = &style;
    TLMRTFBuilder builder;
    data.Settings().RTFReadProperties = &builder;
    // The order matters: the peak is reset and the base read after all preparation, and the timer
    // starts last, so the figures cover the load alone.
    ResetHeapPeak();
    const HeapCounters before = ReadHeapCounters();
    const int64_t base = before.Live;
    TBenchTimer t;
    load(data);
    // The time is taken before the counters are read, which keeps that reading out of it.
    f.Seconds = std::min(f.Seconds, t.Seconds());
    f.Allocations = ReadHeapCounters().Allocations - before.Allocations;
    f.PeakAboveBase = std::max(f.PeakAboveBase, ReadHeapCounters().Peak - base);
    f.Items = data.GetItemCount();
    // Hashed once, after the last run's figures are taken, as the save would otherwise add to the
    // time, the allocations and the peak.
    if (r == runs - 1) f.LMFHash = HashLMF(data);
  }
  return f;
}

}  // namespace

// For each size the same generated content is written both as LMF, by building and saving a
// document, and as RTF. TimeLoads then measures both inputs in the same way, so their ratio
// compares the two readers. The table benchmarks follow.
void RunRTFLoads(int32_t Runs, uint32_t Seed) {
  std::printf("\nRTF load from memory (LoadRTFFromStream, closest styles) beside the LMF load\n");
  // One slot for each size in the loop below; a further size needs a larger array and another
  // closing line.
  double perMB[2] = {0, 0};
  int k = 0;
  for (const int64_t target : {int64_t{1} << 20, int64_t{10} << 20}) {
    const BenchContent content = GenerateContent(target, Seed);
    std::string lmf;
    {
      // The block frees this document before any load is measured, leaving just the saved bytes.
      TLMStyle style(nullptr);
      TLMRootLMData data;
      data.Settings().Style = &style;
      BuildDocument(content, data, style);
      TMemoryStream s;
      data.SaveLMFToStream(s, false, clNone, nullptr, nullptr, true);
      lmf.assign(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
    }
    const std::string rtf = ContentToRTF(content, true);
    const TLoadFigures l = TimeLoads(Runs, content, [&](TLMRootLMData& d) {
      TPointerStream s(lmf.data(), static_cast<int64_t>(lmf.size()));
      TColor color = clNone;
      d.LoadLMFFromStream(s, color, nullptr, nullptr, nullptr, nullptr);
    });
    const TLoadFigures r = TimeLoads(Runs, content, [&](TLMRootLMData& d) {
      TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
      d.LoadRTFFromStream(s);
    });
    const double streamIn = TimeRichEditStreamIn(rtf, Runs);
    // The last figure is what the RTF load needs beyond the LMF load's peak and one copy of its
    // input: peaks of 30 and 20 MB with 8 MB of RTF give +2.0.
    std::printf("  %3lld MB content: RTF %.1f MB, %d items in %.3f s, peak +%.1f MB; LMF %.1f MB, %d items in %.3f s, "
                "peak +%.1f MB; RTF/LMF time %.2f (target <= 3), RTF peak - (LMF peak + RTF input) %+.1f MB\n",
                static_cast<long long>(target >> 20), rtf.size() / 1048576.0, r.Items, r.Seconds,
                r.PeakAboveBase / 1048576.0, lmf.size() / 1048576.0, l.Items, l.Seconds, l.PeakAboveBase / 1048576.0,
                r.Seconds / l.Seconds,
                (r.PeakAboveBase - l.PeakAboveBase - static_cast<int64_t>(rtf.size())) / 1048576.0);
    std::printf("           allocations RTF %lld, LMF %lld; loaded document's LMF hash %016llx\n",
                static_cast<long long>(r.Allocations), static_cast<long long>(l.Allocations),
                static_cast<unsigned long long>(r.LMFHash));
    // A negative time means there is no stream-in figure, and the line is left out.
    if (streamIn >= 0)
      std::printf("           rich-edit EM_STREAMIN alone %.3f s; our RTF load / stream-in %.2f\n", streamIn,
                  r.Seconds / streamIn);
    // Divided by the size of the RTF, not of the content, as the RTF is what the reader goes
    // through.
    perMB[k++] = r.Seconds / (static_cast<double>(rtf.size()) / 1048576.0);
  }
  std::printf("  seconds per RTF MB: %.4f at 1 MB, %.4f at 10 MB (linear when alike)\n", perMB[0], perMB[1]);
  RunRTFTableLoads(Runs);
  RunRTFWideTableGrowth(Runs, false, {}, 0);
}

namespace {

// The sampling profile of one load of Rtf from memory.
void ProfileRTFBytes(const std::string& Rtf, const std::wstring& SymbolsPath) {
  // The document and its reader settings are made before ProfileOpen is called, so the samples
  // hold the load and not the preparation.
  TLMStyle style(nullptr);
  TLMRootLMData data;
  data.Settings().Style = &style;
  TLMRTFBuilder builder;
  data.Settings().RTFReadProperties = &builder;
  ProfileOpen(
      [&] {
        TPointerStream s(Rtf.data(), static_cast<int64_t>(Rtf.size()));
        data.LoadRTFFromStream(s);
      },
      SymbolsPath);
}

// A table of Cells cells, 10 to a row, each cell a short text: RTF as word processors write it.
std::string TableRTF(int32_t Cells) {
  // Rows are written whole, so a count that isn't a multiple of 10 is rounded up: 25 cells give 3
  // rows and 30 cells.
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\n";
  std::string rowd = "\\trowd\\trgaph108\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddfr3";
  // \cellx gives a cell's right edge in twips from the left, so the edges are 900, 1800 and so on
  // to 9000.
  for (int c = 1; c <= 10; ++c) rowd += "\\clbrdrl\\brdrs\\brdrw10\\cellx" + std::to_string(c * 900);
  for (int32_t i = 0; i < Cells; i += 10) {
    rtf += rowd + "\\pard\\intbl";
    // The space before the text ends the control word in front of it and doesn't become part of
    // the cell.
    for (int c = 0; c < 10; ++c) rtf += " cell " + std::to_string(i + c) + "\\cell";
    rtf += "\\row\n";
  }
  return rtf + "\\pard\\par}";
}

}  // namespace

void ProfileRTFTableLoad(const std::wstring& SymbolsPath) {
  // 4,000 rows of 10 cells, the larger of the two sizes that RunRTFTableLoads times, so the
  // profile explains that figure.
  ProfileRTFBytes(TableRTF(40000), SymbolsPath);
}

// There is no generated content for tables, so the LMF input comes from loading the RTF once and
// saving the result. Both loads then make the same document.
void RunRTFTableLoads(int32_t Runs) {
  std::printf("\nRTF table load (LoadRTFFromStream) beside the LMF load of the same document\n");
  double perCell[2] = {0, 0};
  int k = 0;
  for (const int32_t cells : {10000, 40000}) {
    const std::string rtf = TableRTF(cells);
    // Empty content: TimeLoads still prepares its style sheet from it, but no paragraphs are
    // built.
    const BenchContent none;
    std::string lmf;
    {
      TLMStyle style(nullptr);
      TLMRootLMData data;
      data.Settings().Style = &style;
      TLMRTFBuilder builder;
      data.Settings().RTFReadProperties = &builder;
      TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
      data.LoadRTFFromStream(s);
      TMemoryStream out;
      data.SaveLMFToStream(out, false, clNone, nullptr, nullptr, true);
      lmf.assign(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.GetSize()));
    }
    const TLoadFigures r = TimeLoads(Runs, none, [&](TLMRootLMData& d) {
      TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
      d.LoadRTFFromStream(s);
    });
    const TLoadFigures l = TimeLoads(Runs, none, [&](TLMRootLMData& d) {
      TPointerStream s(lmf.data(), static_cast<int64_t>(lmf.size()));
      TColor color = clNone;
      d.LoadLMFFromStream(s, color, nullptr, nullptr, nullptr, nullptr);
    });
    std::printf("  %6d cells: RTF %.2f MB in %.3f s; LMF %.2f MB in %.3f s; RTF/LMF time %.2f (target <= 3)\n",
                cells, rtf.size() / 1048576.0, r.Seconds, lmf.size() / 1048576.0, l.Seconds,
                r.Seconds / l.Seconds);
    // Microseconds per cell: 0.4 s for 40,000 cells is 10.
    perCell[k++] = r.Seconds / cells * 1e6;
  }
  std::printf("  microseconds per cell: %.2f at 10,000, %.2f at 40,000 (linear when alike)\n", perCell[0], perCell[1]);
}

namespace {

// Count tables of the widest grid: a first row of 256 boundaries, then Rows - 1 rows of one
// cell across it, each a few bytes that make 256 slots. An ignored group per table gives the
// input the size that buys the cells its rows cost, as padding would in a real file.
std::string WideTablesRTF(int32_t Count, int32_t Rows) {
  std::string rtf = "{\\rtf1 ";
  for (int32_t t = 0; t < Count; ++t) {
    // The group is as many bytes long as the table has rows, and \* lets a reader skip it when it
    // doesn't know the word that follows.
    rtf += "{\\*\\pad " + std::string(static_cast<size_t>(Rows), 'x') + "}\\pard\\trowd";
    for (int i = 1; i <= 256; ++i) rtf += "\\cellx" + std::to_string(i * 10);
    // The first row sets the 256 boundaries and fills one cell. The definition after it has a
    // single edge at 2560, the last boundary, so its cell spans all columns. It isn't repeated:
    // the rows of the loop below rely on it staying in force.
    rtf += "\\intbl;0000:\\cell\\row\\trowd\\cellx2560\\intbl";
    char text[16];
    for (int32_t r = 1; r < Rows; ++r) {
      // The remainder keeps the number at four digits, so each row costs the same bytes and the
      // text fits the buffer.
      std::snprintf(text, sizeof(text), ";%04d:", static_cast<int>(r % 10000));
      rtf += text;
      rtf += "\\cell\\row";
    }
    // A paragraph outside the table keeps it apart from the next one.
    rtf += "\\pard end" + std::to_string(t) + "\\par ";
  }
  return rtf + "}";
}

// The shortest time of Runs loads, each into a new document prepared before the timer starts.
// Items is set from the last load, and with no runs it is left as it was.
double TimeRTFLoad(const std::string& Rtf, int32_t Runs, int32_t& Items) {
  double best = 1e300;
  for (int32_t r = 0; r < Runs; ++r) {
    TLMStyle style(nullptr);
    TLMRootLMData data;
    data.Settings().Style = &style;
    TLMRTFBuilder builder;
    data.Settings().RTFReadProperties = &builder;
    TPointerStream s(Rtf.data(), static_cast<int64_t>(Rtf.size()));
    TBenchTimer t;
    data.LoadRTFFromStream(s);
    best = std::min(best, t.Seconds());
    Items = data.GetItemCount();
  }
  return best;
}

}  // namespace

void RunRTFWideTableGrowth(int32_t Runs, bool Profile, const std::wstring& SymbolsPath, int32_t ProfileTables) {
  // The most rows a table of 256 columns may have.
  constexpr int32_t FullRows = static_cast<int32_t>(LMTableMaxSlots / 256);
  if (Profile) {
    // Keeps the document between 1 and 16 tables: 0 becomes 1 and 50 becomes 16.
    const int32_t count = std::clamp(ProfileTables, 1, 16);
    const std::string rtf = WideTablesRTF(count, FullRows);
    std::printf("Profile of the load of %d tables of 256 columns x %d rows (%.2f MB)\n", count,
                FullRows, rtf.size() / 1048576.0);
    // Shows the line at once, before the long load, even when the output goes to a file or a pipe.
    std::fflush(stdout);
    ProfileRTFBytes(rtf, SymbolsPath);
    return;
  }
  std::printf("\nRTF wide tables (256 columns, then rows of one cell across them), load from memory, "
              "best of %d\n",
              Runs);
  std::printf("  %-28s %9s %6s %9s %13s\n", "document", "RTF bytes", "items", "load", "us per row");
  // Prints one line and returns the microseconds per row, over the rows of all tables: 0.08192 s
  // for 2 tables of 4,096 rows is 10. The callers that ignore the result want just the line.
  const auto row = [&](const char* name, int32_t Count, int32_t Rows) {
    const std::string rtf = WideTablesRTF(Count, Rows);
    int32_t items = 0;
    const double s = TimeRTFLoad(rtf, Runs, items);
    const double perRow = s / (static_cast<double>(Count) * Rows) * 1e6;
    std::printf("  %-28s %9lld %6d %8.3fs %13.2f\n", name, static_cast<long long>(rtf.size()), items, s,
                perRow);
    std::fflush(stdout);
    return perRow;
  };
  const double r1 = row("1 table x 1,000 rows", 1, 1000);
  row("1 table x 2,000 rows", 1, 2000);
  const double r4 = row("1 table x 4,000 rows", 1, 4000);
  const double t1 = row("1 table x 4,096 rows", 1, FullRows);
  row("2 tables x 4,096 rows", 2, FullRows);
  const double t4 = row("4 tables x 4,096 rows", 4, FullRows);
  // A zero divisor gives 0 instead of a division by zero.
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("  per row, 4,000 / 1,000 rows %.2f; per row, 4 tables / 1 table %.2f (1 is linear growth, "
              "target <= 1.25)\n",
              ratio(r4, r1), ratio(t4, t1));
}

void ProfileRTFLoad(uint32_t Seed, const std::wstring& SymbolsPath) {
  // 4 MB of content, between the two sizes RunRTFLoads times. It is generated and converted before
  // the profile starts.
  const BenchContent content = GenerateContent(int64_t{4} << 20, Seed);
  ProfileRTFBytes(ContentToRTF(content, true), SymbolsPath);
}

}  // namespace lectara::bench
