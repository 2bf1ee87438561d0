// Table shapes whose cost must grow with their size: tables nested in one another, many small
// tables, and a vertical merge as tall as its table. Each shape is read from RTF, formatted, and
// saved as LMF as the viewer's copy saves it (the whole document selected), at two or three
// sizes; the program prints each phase's best time and its growth per doubling of the size.
#include "bench/save/BenchGrowth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/open/BenchFigure.h"
#include "bench/open/BenchHost.h"
#include "bench/open/BenchProfile.h"
#include "bench/open/BenchTimer.h"
#include "foundation/LMClasses.h"
#include "platform/Classes.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara::bench {

namespace {

// Tables nested Depth deep as a writer nests them: each table's one cell holds a word and the
// next table.
std::string NestedTables(int Depth) {
  std::string rtf = "{\\rtf1 ";
  for (int level = 1; level <= Depth; ++level)
    rtf += "\\pard\\intbl\\itap" + std::to_string(level) + " t" + std::to_string(level) + "\\par";
  for (int level = Depth; level >= 2; --level)
    rtf += "\\pard\\intbl\\itap" + std::to_string(level) +
           "\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}";
  rtf += "\\pard\\intbl\\itap1\\cell\\trowd\\cellx1000\\row\\pard end\\par}";
  return rtf;
}

// Count tables of one row of 4 cells, each followed by a paragraph.
std::string ManyTables(int Count) {
  std::string rtf = "{\\rtf1 ";
  for (int i = 0; i < Count; ++i)
    rtf +=
        "\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000\\pard\\intbl a\\cell b\\cell c\\cell "
        "d\\cell\\row\\pard text " +
        std::to_string(i) + "\\par";
  return rtf + "}";
}

// A table of Rows rows of 2 cells whose first column is one cell merged over every row.
std::string TallMerge(int Rows) {
  std::string rtf =
      "{\\rtf1 \\trowd\\clvmgf\\cellx2000\\cellx4000\\pard\\intbl top\\cell r0\\cell\\row";
  for (int r = 1; r < Rows; ++r)
    rtf += "\\trowd\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl \\cell r" + std::to_string(r) +
           "\\cell\\row";
  return rtf + "\\pard end\\par}";
}

struct TShape {
  const char* Name;
  const char* Unit;
  std::vector<int> Sizes;
  std::function<std::string(int)> Make;
  // Saved as a text file (no binary records) rather than as a copy saves it.
  bool AsText = false;
};

struct TPhases {
  double Read = 1e300, Format = 1e300, Save = 1e300;
  int64_t Bytes = 0;
  uint64_t Hash = 0;
  bool Ok = true;
};

uint64_t HashBytes(TLMMemoryStream& s) {
  uint64_t h = 14695981039346656037ull;
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  for (int64_t i = 0; i < s.GetSize(); ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Seconds from the performance counter: the thread's processor time comes in ticks of 10 ms
// under Wine, too coarse for the small sizes.
double Now() {
  LARGE_INTEGER now, freq;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&freq);
  return static_cast<double>(now.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Best of Runs of each phase.
TPhases Measure(HWND Host, const std::string& Rtf, int32_t Runs, bool AsText = false) {
  TPhases p;
  for (int32_t run = 0; run < Runs; ++run) {
    auto viewer = MakeBenchViewer(Host);
    if (AsText) viewer->SetLMFOptions(viewer->GetLMFOptions() - TLMFOptions{lmfoSaveBinary});
    TPointerStream in(Rtf.data(), static_cast<int64_t>(Rtf.size()));
    double t = Now();
    p.Ok = viewer->LoadRTFFromStream(in) && p.Ok;
    p.Read = std::min(p.Read, Now() - t);
    t = Now();
    viewer->Format();
    p.Format = std::min(p.Format, Now() - t);
    viewer->SelectAll();
    TLMMemoryStream out;
    t = Now();
    p.Ok = viewer->SaveLMFToStream(out, true) && p.Ok;
    p.Save = std::min(p.Save, Now() - t);
    p.Bytes = out.GetSize();
    p.Hash = HashBytes(out);
  }
  return p;
}

// The growth per doubling of the size, against linear (1 is linear).
double GrowthPerDoubling(double Small, double Large, double SizeRatio) {
  if (Small <= 0 || Large <= 0 || SizeRatio <= 1) return 0;
  return std::pow(Large / Small / SizeRatio, 1.0 / std::log2(SizeRatio));
}

}  // namespace

void RunGrowth(HWND Host, int32_t Runs, const std::wstring& Symbols, bool Profile, int ProfileShape,
               int ProfileSize, int ProfilePhase, const std::wstring& File) {
  if (!File.empty()) {
    // Any RTF file through the same phases.
    TMemoryStream f;
    f.LoadFromFile(File);
    const std::string rtf(static_cast<const char*>(f.Memory()), static_cast<size_t>(f.GetSize()));
    const TPhases p = Measure(Host, rtf, Runs);
    std::printf("%ls: read %.3f s, format %.3f s, save %.3f s, %lld LMF bytes, hash %016llx%s\n",
                File.c_str(), p.Read, p.Format, p.Save, static_cast<long long>(p.Bytes),
                static_cast<unsigned long long>(p.Hash), p.Ok ? "" : " (failed)");
    return;
  }
  const TShape shapes[] = {
      {"nested tables", "levels", {8, 16, 32}, NestedTables},
      {"one-row tables", "tables", {2000, 4000, 8000}, ManyTables},
      {"tall vertical merge", "rows", {4000, 8000, 16000}, TallMerge},
      {"nested tables as text", "levels", {8, 16, 32}, NestedTables, true},
  };
  if (Profile) {
    // Where the time of one read, format and save of one shape goes.
    const TShape& shape = shapes[std::clamp(ProfileShape, 0, 2)];
    const int size = ProfileSize > 0 ? ProfileSize : shape.Sizes.back();
    const std::string rtf = shape.Make(size);
    static const char* const phases[] = {"read", "format", "save"};
    std::printf("%s, %d %s: %s\n", shape.Name, size, shape.Unit,
                phases[std::clamp(ProfilePhase, 0, 2)]);
    ProfileOpen(
        [&] {
          // Only the asked phase is sampled.
          auto viewer = MakeBenchViewer(Host);
          TPointerStream in(rtf.data(), static_cast<int64_t>(rtf.size()));
          SetProfileSampling(ProfilePhase == 0);
          viewer->LoadRTFFromStream(in);
          SetProfileSampling(ProfilePhase == 1);
          viewer->Format();
          SetProfileSampling(false);
          viewer->SelectAll();
          TLMMemoryStream out;
          SetProfileSampling(ProfilePhase == 2);
          viewer->SaveLMFToStream(out, true);
          SetProfileSampling(true);
        },
        Symbols);
    return;
  }
  std::printf(
      "Table shapes read from RTF, formatted and saved as LMF (the whole document selected, as "
      "a copy saves it); best of %d; growth per doubling of the size, 1 is linear (target at "
      "most 1.25). Nesting deeper than the RTF reader's 16 levels leaves the rest of the levels' "
      "text in the deepest cell\n",
      Runs);
  std::printf("  %-22s %8s %9s %9s %9s %11s  %s\n", "shape", "size", "read", "format", "save",
              "LMF bytes", "LMF hash");
  for (const TShape& shape : shapes) {
    std::vector<TPhases> phases;
    for (int size : shape.Sizes) {
      const std::string rtf = shape.Make(size);
      phases.push_back(Measure(Host, rtf, Runs, shape.AsText));
      const TPhases& p = phases.back();
      std::printf("  %-22s %8d %8.3fs %8.3fs %8.3fs %11lld  %016llx%s\n", shape.Name, size, p.Read,
                  p.Format, p.Save, static_cast<long long>(p.Bytes),
                  static_cast<unsigned long long>(p.Hash), p.Ok ? "" : "  (failed)");
    }
    char name[96];
    const double ratio = static_cast<double>(shape.Sizes.back()) / shape.Sizes.front();
    const TPhases& a = phases.front();
    const TPhases& b = phases.back();
    const std::pair<const char*, double> growths[] = {
        {"read", GrowthPerDoubling(a.Read, b.Read, ratio)},
        {"format", GrowthPerDoubling(a.Format, b.Format, ratio)},
        {"save", GrowthPerDoubling(a.Save, b.Save, ratio)}};
    for (const auto& [phase, growth] : growths) {
      std::snprintf(name, sizeof name, "%s, %d to %d %s: %s per doubling", shape.Name,
                    shape.Sizes.front(), shape.Sizes.back(), shape.Unit, phase);
      PrintFigure(name, growth, true, 1.25);
    }
    if (&shape == &shapes[0] || shape.AsText) {
      std::snprintf(name, sizeof name, "%s, %d %s: save, seconds", shape.Name, shape.Sizes.back(),
                    shape.Unit);
      PrintFigure(name, b.Save, true, 0.1);
    }
  }
}

}  // namespace lectara::bench
