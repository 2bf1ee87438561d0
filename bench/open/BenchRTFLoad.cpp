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

namespace lectara::bench {

namespace {

struct TLoadFigures {
  double Seconds = 1e300;
  int64_t PeakAboveBase = 0;
  int32_t Items = 0;
};

TLoadFigures TimeLoads(int32_t runs, const BenchContent& content,
                       const std::function<void(TLMRootLMData&)>& load) {
  TLoadFigures f;
  for (int32_t r = 0; r < runs; ++r) {
    // The style sheet the content was made with: the LMF refers to its styles by number.
    TLMStyle style(nullptr);
    {
      TLMRootLMData scratch;
      scratch.Settings().Style = &style;
      BuildDocument(content, scratch, style);
    }
    TLMRootLMData data;
    data.Settings().Style = &style;
    TLMRTFBuilder builder;
    data.Settings().RTFReadProperties = &builder;
    ResetHeapPeak();
    const int64_t base = ReadHeapCounters().Live;
    TBenchTimer t;
    load(data);
    f.Seconds = std::min(f.Seconds, t.Seconds());
    f.PeakAboveBase = std::max(f.PeakAboveBase, ReadHeapCounters().Peak - base);
    f.Items = data.GetItemCount();
  }
  return f;
}

}  // namespace

void RunRTFLoads(int32_t Runs, uint32_t Seed) {
  std::printf("\nRTF load from memory (LoadRTFFromStream, closest styles) beside the LMF load\n");
  double perMB[2] = {0, 0};
  int k = 0;
  for (const int64_t target : {int64_t{1} << 20, int64_t{10} << 20}) {
    const BenchContent content = GenerateContent(target, Seed);
    std::string lmf;
    {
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
    std::printf("  %3lld MB content: RTF %.1f MB, %d items in %.3f s, peak +%.1f MB; LMF %.1f MB, %d items in %.3f s, "
                "peak +%.1f MB; RTF/LMF time %.2f (target <= 3), RTF peak - (LMF peak + RTF input) %+.1f MB\n",
                static_cast<long long>(target >> 20), rtf.size() / 1048576.0, r.Items, r.Seconds,
                r.PeakAboveBase / 1048576.0, lmf.size() / 1048576.0, l.Items, l.Seconds, l.PeakAboveBase / 1048576.0,
                r.Seconds / l.Seconds,
                (r.PeakAboveBase - l.PeakAboveBase - static_cast<int64_t>(rtf.size())) / 1048576.0);
    if (streamIn >= 0)
      std::printf("           rich-edit EM_STREAMIN alone %.3f s; our RTF load / stream-in %.2f\n", streamIn,
                  r.Seconds / streamIn);
    perMB[k++] = r.Seconds / (static_cast<double>(rtf.size()) / 1048576.0);
  }
  std::printf("  seconds per RTF MB: %.4f at 1 MB, %.4f at 10 MB (linear when alike)\n", perMB[0], perMB[1]);
}

void ProfileRTFLoad(uint32_t Seed, const std::wstring& SymbolsPath) {
  const BenchContent content = GenerateContent(int64_t{4} << 20, Seed);
  const std::string rtf = ContentToRTF(content, true);
  TLMStyle style(nullptr);
  TLMRootLMData data;
  data.Settings().Style = &style;
  TLMRTFBuilder builder;
  data.Settings().RTFReadProperties = &builder;
  ProfileOpen(
      [&] {
        TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
        data.LoadRTFFromStream(s);
      },
      SymbolsPath);
}

}  // namespace lectara::bench
