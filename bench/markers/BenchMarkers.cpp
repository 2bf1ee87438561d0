// Times reading LMF documents of list markers whose levels fall from one marker to the next
// (every level distinct), at doubling sizes up to 200,000 markers, and the renumbering of a
// whole such list: with numbering that does not walk back over earlier markers, each doubling
// about doubles the time.
#include <cstdio>
#include <memory>

#include "bench/open/BenchTimer.h"
#include "document/LMDocumentStartup.h"
#include "document/LMMarkerItem.h"
#include "document/LMRootData.h"
#include "foundation/LMClasses.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.Sheet.h"

using namespace lectara;

namespace {

struct TDocument {
  TDocument() : Style(std::make_unique<TLMStyle>(nullptr)) {
    Data.Settings().Style = Style.get();
    TLMListLevel* level = Style->GetListStyles().Add()->GetLevels().Add();
    level->SetListType(lmlstDecimal);
    level->SetFormatString(L"%0:s.");
  }
  std::unique_ptr<TLMStyle> Style;
  TLMRootLMData Data;
};

// A saved document of Count marker paragraphs with levels Count down to 1.
void WriteFallingLevels(int32_t Count, TLMMemoryStream& Stream) {
  TDocument doc;
  for (int32_t i = 0; i < Count; ++i) {
    doc.Data.AddItem(L"", new TLMMarkerItemInfo(&doc.Data, 0, Count - i, 0, false));
    doc.Data.AddNL(L"x", 0, -1);
  }
  doc.Data.SaveLMFToStream(Stream, false, clNone, nullptr, nullptr, true);
}

}  // namespace

int wmain() {
  LMStartup(DocumentStartupSteps());
  std::printf("%10s %12s %12s %14s\n", "markers", "read (s)", "renumber (s)", "read / marker (us)");
  double previous = 0;
  for (int32_t count = 25000; count <= 200000; count *= 2) {
    TLMMemoryStream saved;
    WriteFallingLevels(count, saved);
    TDocument doc;
    saved.SetPosition(0);
    TColor color = clNone;
    bench::TBenchTimer read;
    const bool ok = doc.Data.LoadLMFFromStream(saved, color, nullptr, nullptr, nullptr, nullptr);
    const double readSeconds = read.Seconds();
    TLMMarkerList* markers = doc.Data.GetMarkers(false);
    if (!ok || !markers || markers->Count() != count) {
      std::printf("reading %d markers failed\n", count);
      return 1;
    }
    bench::TBenchTimer renumber;
    markers->RecalcCounters(0, doc.Style.get(), true);
    const double renumberSeconds = renumber.Seconds();
    std::printf("%10d %12.3f %12.3f %14.2f", count, readSeconds, renumberSeconds,
                readSeconds * 1e6 / count);
    if (previous > 0) std::printf("   x%.2f for twice the markers", readSeconds / previous);
    std::printf("\n");
    previous = readSeconds;
  }
  LMShutdown();
  return 0;
}
