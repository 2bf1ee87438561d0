// The property that damaged LMF must keep in the viewer: each mutant of a document written
// through the API is loaded (or inserted at a random place into a document with items),
// formatted at two widths, painted, scrolled, selected and searched (every other input is only
// loaded); what loaded is saved, and the save reads back into a fresh viewer, shown alike, and
// saves to the same bytes. Nothing may escape, hang or stay allocated (C++ allocations, GDI
// and USER objects): each input is handled by viewers made for it and freed after it.
//
// A few thousand mutants run with the tests. LECTARA_LMF_SWEEP=N runs N instead, from index
// LECTARA_LMF_SWEEP_FROM (0) with seed LECTARA_LMF_SWEEP_SEED; a failure names its seed and
// index, and FROM=index with N=1 replays it alone (HOSTILE_TRACE=1 names each input before
// it runs, for a crash; LECTARA_LMF_SWEEP_KEEP=folder keeps the input and both saves of a
// difference).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ViewerTestHelpers.h"
#include "common/GdiObjects.h"
#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "document/LMDocParams.h"
#include "document/LMFieldItems.h"
#include "document/LMItem.Break.h"
#include "document/LMLabelItem.h"
#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "platform/ImgList.h"
#include "platform/StdCtrls.h"

using namespace lectara;
using namespace lectara::test;
using lectara::testing_bytes::Bytes;

namespace {

// Nothing may escape a viewer: no exception class is allowed.
struct TNothingEscapes {};

using TBytes = std::vector<uint8_t>;

// The image list number 42 that bullets and hotspots name: three 8 x 8 images.
TCustomImageList* SweepImages() {
  static const std::unique_ptr<TCustomImageList> list = [] {
    auto l = std::make_unique<TCustomImageList>(8, 8);
    l->Tag = 42;
    for (int i = 0; i < 3; ++i) {
      TBitmap image(8, 8, TPixelFormat::pf24bit);
      image.GetCanvas().GetBrush().SetColor(static_cast<TColor>(0x0000FF << (8 * i)));
      image.GetCanvas().FillRect(TRect{0, 0, 8, 8});
      l->Add(image, nullptr);
    }
    return l;
  }();
  return list.get();
}

TBitmap* SmallPicture(int w, int h) {
  auto* bmp = new TBitmap(w, h, TPixelFormat::pf24bit);
  bmp->GetCanvas().GetBrush().SetColor(static_cast<TColor>(0x00FF00));
  bmp->GetCanvas().FillRect(TRect{0, 0, w, h});
  return bmp;
}

constexpr TLMFOptions LoadOptions{lmfoIgnoreUnknownPicFmt,
                                  lmfoIgnoreUnknownCtrls,
                                  lmfoConvLargeImageIdxToZero,
                                  lmfoLoadBack,
                                  lmfoLoadLayout,
                                  lmfoLoadDocProperties,
                                  lmfoSaveTextStyles,
                                  lmfoSaveParaStyles,
                                  lmfoSaveDocProperties,
                                  lmfoSaveLayout,
                                  lmfoSaveBack,
                                  lmfoSavePicturesBody,
                                  lmfoSaveControlsBody};

// How one input is read: the viewers' settings that differ from input to input.
struct TReadSettings {
  bool Binary = false;
  bool ToZero = false;
  bool Templates = false;
  TLMFReaderStyleMode TextMode = lmf_sInsertMerge;
  TLMFReaderStyleMode ParaMode = lmf_sInsertMerge;
};

// A viewer made for one input, inside a host window shared by all.
class TSweepViewer {
 public:
  TSweepViewer(HWND host, const TReadSettings& s) {
    Viewer = std::make_unique<TLumetra>(nullptr);
    auto* style = new TLMStyle(Viewer.get());
    Viewer->SetStyle(style);
    Viewer->SetParentWindow(host);
    Viewer->SetBounds(0, 0, 300, 200);
    TLMFOptions options = LoadOptions;
    if (s.Binary) options.Include(lmfoSaveBinary);
    if (s.ToZero) options.Include(lmfoConvUnknownStylesToZero);
    Viewer->SetLMFOptions(options);
    Viewer->SetLMFTextStylesReadMode(s.TextMode);
    Viewer->SetLMFParaStylesReadMode(s.ParaMode);
    Viewer->SetUseStyleTemplates(s.Templates);
    Viewer->OnLMFImageListNeeded = [](TObject*, const TLMTag& tag, TCustomImageList*& list) {
      list = tag == L"42" ? SweepImages() : nullptr;
    };
    Viewer->GetHandle();
  }
  TLumetra& V() { return *Viewer; }
  TCustomLMData& Data() { return *Viewer->LMData; }
  TLMStyle& Sheet() { return *Viewer->GetStyle(); }
  void Show(int width) {
    Viewer->SetBounds(0, 0, width, 200);
    Viewer->Format();
    Viewer->ScrollTo(1 << 20);
    Paint();
  }
  void Paint() {
    ::RedrawWindow(Viewer->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }

  bool Load(const TBytes& bytes) {
    TMemoryStream s;
    if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.SetPosition(0);
    return Viewer->LoadLMFFromStream(s);
  }
  bool Insert(const TBytes& bytes, int32_t index) {
    TMemoryStream s;
    if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.SetPosition(0);
    return Viewer->InsertLMFFromStream(s, index);
  }
  bool Save(TBytes& bytes) {
    TMemoryStream s;
    const bool ok = Viewer->SaveLMFToStream(s, false);
    bytes = Bytes(s);
    return ok;
  }
  // What the plug-in does with a document it shows: formatting at two widths (the second
  // one a reformat), painting, scrolling to the end, selecting everything and searching.
  void Exercise(int width) {
    for (const int w : {width, width * 2}) {
      Viewer->SetBounds(0, 0, w, 200);
      Viewer->Format();
      Paint();
    }
    Viewer->ScrollTo(1 << 20);
    Viewer->SelectAll();
    Viewer->SearchText(L"e", TLMSearchOptions{});
    Paint();
    PumpMessages();
  }

 private:
  std::unique_ptr<TLumetra> Viewer;
};

// ---- Documents written through the API ---------------------------------------------------

// Text styles: 0 ANSI, 1 Unicode, 2 a link, 3 ANSI bold; paragraph styles: 1 a heading whose
// default text is style 1; a list style with a numbered and a bullet level.
void PrepareSheet(TLMStyle& sheet) {
  TFontInfos& text = sheet.GetTextStyles();
  while (text.Count() < 4) text.Add();
  text.Items(0)->SetUnicode(false);
  text.Items(1)->SetUnicode(true);
  text.Items(2)->SetJump(true);
  text.Items(3)->SetUnicode(false);
  text.Items(3)->SetSize(14);
  TParaInfos& paras = sheet.GetParaStyles();
  while (paras.Count() < 3) paras.Add();
  paras.Items(1)->SetDefStyleNo(1);
  paras.Items(2)->SetStyleName(L"second");
  // The same list (its random id included) in every sheet, so that a viewer that ignores the
  // file's styles saves what the next one, ignoring them too, saves again.
  static const std::unique_ptr<TLMListInfos> lists = [&] {
    auto l = std::make_unique<TLMListInfos>(sheet.GetListStyleClass(), nullptr);
    TLMListInfo* list = l->Add();
    list->SetStyleName(L"numbers");
    list->GetLevels().Add()->SetListType(lmlstDecimal);
    list->GetLevels().Add();
    list->GetListID();
    return l;
  }();
  TLMListInfos& target = sheet.GetListStyles();
  target.FLumetraAllowAssignListID = true;
  target.Assign(lists.get());
  target.FLumetraAllowAssignListID = false;
}

void BuildText(TSweepViewer& v) {
  TCustomLMData& doc = v.Data();
  doc.AddNamedCheckpointExTag(L"top", true, L"t\"ag");
  doc.AddNL(L"Title \u4e2d", 2147483647, 1);
  doc.AddNL(L"Hello ", 0, 0);
  doc.AddNLTag(L"the site", 2, -1, L"https://example.com/");
  doc.GetItem(doc.GetItemCount() - 1)->SetHint(L"Open\r\nsite");
  doc.AddNL(L" \u00e9t\u00e9 uni", 1, -1);
  doc.AddNL(L"next line", 3, -1);
  doc.GetItem(doc.GetItemCount() - 1)->SetBR(true);
  doc.AddTab(0, -1);
  doc.AddNL(L"after tab", 0, -1);
  doc.AddNL(L"new page", 0, 2);
  doc.GetItem(doc.GetItemCount() - 1)->SetPageBreakBefore(true);
  doc.AddNL(L"a\u2029b", 1, 0);
  doc.AddNamedCheckpointExTag(L"end", false, L"");
}

void BuildObjects(TSweepViewer& v) {
  TCustomLMData& doc = v.Data();
  doc.AddNL(L"Logo:", 0, 0);
  doc.AddPictureExTag("pic", SmallPicture(5, 3), -1, lmvaBaseline, L"tag");
  doc.AddHotPicture("hot", SmallPicture(2, 2), -1, lmvaAbsMiddle);
  doc.AddBreakEx(2, lmbs3d, clNone);
  doc.AddBulletEx("b", 1, SweepImages(), 0);
  doc.AddHotspotEx("h", 1, 2, SweepImages(), -1);
  doc.AddItem(L"", new TLMLabelItemInfo(&doc, 3, L"label"));
  doc.AddItem(L"", new TLMSeqItemInfo(&doc, L"fig", lmseqDecimal, 0, 1, false));
  doc.AddItem(L"", new TLMPageNumberItemInfo(&doc, lmpntUpperRoman, 0));
  doc.AddItem(L"", new TLMPageCountItemInfo(&doc, 1));
  auto* button = new TButton();
  button->SetCaption(L"OK");
  doc.AddControlEx("button", button, 0, lmvaMiddle);
  doc.AddBreak();
  doc.AddNL(L"end", 0, 0);
}

void BuildLists(TSweepViewer& v) {
  TCustomLMData& doc = v.Data();
  doc.AddItem(L"", new TLMMarkerItemInfo(&doc, 0, 0, 0, false));
  doc.AddNL(L"first", 0, -1);
  doc.AddItem(L"", new TLMMarkerItemInfo(&doc, 0, 1, 4, true));
  doc.AddNL(L"second", 1, -1);
  doc.AddNL(L"line", 0, -1);
  doc.GetItem(doc.GetItemCount() - 1)->SetBR(true);
  doc.AddItem(L"", new TLMMarkerItemInfo(&doc, 0, 0, 0, false));
  doc.AddNL(L"third", 0, -1);
}

void BuildSections(TSweepViewer& v) {
  v.V().GetDocProperties().Add(L"Author=Me");
  v.Data().GetDocParameters(true)->SetTitle(L"A title");
  v.V().SetColor(static_cast<TColor>(0xEEFFEE));
  v.V().SetLeftMargin(7);
  v.Sheet().GetStyleTemplates().Add()->SetName(L"Body");
  v.Data().AddNL(L"styled", 3, 2);
  v.Data().AddNL(L"more", 1, 0);
}

struct TBase {
  const char* Name;
  void (*Build)(TSweepViewer& v);
};

const TBase Bases[] = {{"text", BuildText},
                       {"objects", BuildObjects},
                       {"lists", BuildLists},
                       {"sections", BuildSections}};
constexpr size_t BaseCount = std::size(Bases);

// ---- One input ---------------------------------------------------------------------------

// Everything about input Index of the sweep with Seed follows from the two numbers alone.
struct TInput {
  size_t Base = 0;
  bool Insert = false;
  TReadSettings Settings;
  bool Display = true;  // formatted, painted and so on before each save
  int Width = 300;      // of the first formatting; the second is twice as wide
  uint32_t MutatorSeed = 0;
  uint32_t Index = 0;
};

TInput InputFor(uint32_t seed, uint32_t index) {
  TInput in;
  in.Index = index;
  in.Base = index % BaseCount;
  uint32_t k = index / BaseCount;
  in.Settings.Binary = k % 2 == 1;
  k /= 2;
  in.Insert = k % 2 == 1;
  k /= 2;
  static constexpr TLMFReaderStyleMode kModes[] = {lmf_sInsertMerge, lmf_sInsertMap, lmf_sIgnore};
  in.Settings.TextMode = kModes[k % 3];
  in.Settings.ParaMode = kModes[(k / 3) % 3];
  in.Settings.ToZero = (k / 9) % 2 == 0;
  in.Settings.Templates = Bases[in.Base].Build == BuildSections && (k / 18) % 2 == 0;
  static constexpr int kWidths[] = {300, 90, 40};
  in.Width = kWidths[(index / 7) % 3];
  // Every other input only loads and saves: more inputs in the same time.
  in.Display = (index / 3) % 2 == 0;
  in.MutatorSeed = (seed * 2654435761u) ^ (index * 40503u + 0x9E3779B9u);
  return in;
}

class TSweep {
 public:
  explicit TSweep(uint32_t seed) : FSeed(seed), FReads("LMF through the viewer") {}

  int Failures() const { return FFailures + FReads.Failures(); }
  int Loaded() const { return FLoaded; }

  // The valid bytes of a base document in the settings' mode.
  const TBytes& Valid(size_t base, const TReadSettings& s) {
    TBytes& b = FValid[base][s.Binary][s.Templates];
    if (b.empty()) {
      TSweepViewer v(FHost.Handle(), s);
      PrepareSheet(v.Sheet());
      Bases[base].Build(v);
      EXPECT_TRUE(v.Save(b)) << Bases[base].Name;
    }
    return b;
  }

  void Run(uint32_t index) {
    const TInput in = InputFor(FSeed, index);
    const TBytes& valid = Valid(in.Base, in.Settings);
    TMutator mutator(in.MutatorSeed);
    std::string how;
    const TBytes bytes = mutator.Mutate(valid, how);
    const std::string name =
        "seed " + std::to_string(FSeed) + " index " + std::to_string(index) + " (" +
        Bases[in.Base].Name + (in.Settings.Binary ? ", binary" : ", text") +
        (in.Insert ? ", inserted" : ", loaded") + (in.Display ? ", shown" : "") + ", " + how + ")";
    const auto once = [&] {
      std::string fault;
      FReads.Run(name, [&] { fault = RoundTrip(in, valid, bytes, mutator.Next()); });
      return fault;
    };
    // Only a shown document makes windows; counting them costs a walk of every window.
    const auto users = [&]() -> size_t { return in.Display ? UserObjectCount() : 0; };
    const int64_t live = LiveAllocations;
    const size_t gdi = GdiObjectCount();
    const size_t user = users();
    std::string fault = once();
    int64_t leftAllocations = LiveAllocations - live;
    int64_t leftGdi = static_cast<int64_t>(GdiObjectCount()) - gdi;
    int64_t leftUser = static_cast<int64_t>(users()) - user;
    if (fault.empty() && (leftAllocations != 0 || leftGdi != 0 || leftUser != 0)) {
      // A path met for the first time may fill a lasting cache once (a font, a class); a leak
      // leaks again on the same input.
      const int64_t live2 = LiveAllocations;
      const size_t gdi2 = GdiObjectCount();
      const size_t user2 = users();
      fault = once();
      leftAllocations = LiveAllocations - live2;
      leftGdi = static_cast<int64_t>(GdiObjectCount()) - gdi2;
      leftUser = static_cast<int64_t>(users()) - user2;
      if (fault.empty() && (leftAllocations != 0 || leftGdi != 0 || leftUser != 0))
        fault = "left " + std::to_string(leftAllocations) + " allocations, " +
                std::to_string(leftGdi) + " GDI and " + std::to_string(leftUser) + " USER objects";
    }
    if (!fault.empty() && ++FFailures <= 10) ADD_FAILURE() << name << ": " << fault;
  }

 private:
  // Empty when the property holds.
  std::string RoundTrip(const TInput& in, const TBytes& valid, const TBytes& bytes,
                        uint32_t place) {
    TBytes first;
    {
      TAllocationCapScope cap(size_t{1} << 24);
      TSweepViewer v(FHost.Handle(), in.Settings);
      PrepareSheet(v.Sheet());
      bool loaded;
      if (in.Insert) {
        if (!v.Load(valid)) return "the valid document did not load";
        loaded = v.Insert(bytes, static_cast<int32_t>(
                                     place % static_cast<uint32_t>(v.Data().GetItemCount() + 1)));
      } else {
        loaded = v.Load(bytes);
      }
      if (in.Display) v.Exercise(in.Width);
      if (!loaded) return {};
      ++FLoaded;
      if (!v.Save(first)) return "what loaded did not save";
    }
    TBytes second;
    {
      TSweepViewer v(FHost.Handle(), in.Settings);
      PrepareSheet(v.Sheet());
      if (!v.Load(first)) return "the save did not read back:\n" + Shown(first, 0);
      // Shown as the first one was when it saved: a control that was never placed saves
      // itself hidden.
      if (in.Display) v.Show(in.Width * 2);
      if (!v.Save(second)) return "what read back did not save";
    }
    if (second != first && std::getenv("LECTARA_LMF_SWEEP_KEEP")) {
      // The three files of a difference, for a closer look.
      const std::string stem = std::string(std::getenv("LECTARA_LMF_SWEEP_KEEP")) + "/" +
                               std::to_string(FSeed) + "-" + std::to_string(in.Index);
      const std::pair<const char*, const TBytes*> files[] = {
          {"-input.lmf", &bytes}, {"-first.lmf", &first}, {"-second.lmf", &second}};
      for (const auto& [suffix, b] : files)
        if (FILE* f = std::fopen((stem + suffix).c_str(), "wb")) {
          std::fwrite(b->data(), 1, b->size(), f);
          std::fclose(f);
        }
    }
    if (second != first) {
      size_t at = 0;
      while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
      return "the save read back saves other bytes from byte " + std::to_string(at) + ":\n" +
             Shown(first, at) + "\nagainst\n" + Shown(second, at);
    }
    return {};
  }

  // The bytes around At, control bytes but line ends as <XX>.
  static std::string Shown(const TBytes& b, size_t at) {
    const size_t from = at > 400 ? at - 400 : 0;
    std::string out = from > 0 ? "..." : "";
    for (size_t i = from; i < b.size() && i < at + 400; ++i) {
      const uint8_t c = b[i];
      if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
        out += static_cast<char>(c);
      } else if (c != '\r') {
        static const char digits[] = "0123456789ABCDEF";
        out += std::string("<") + digits[c >> 4] + digits[c & 15] + ">";
      }
    }
    return out;
  }

  uint32_t FSeed;
  TForeignWindow FHost;
  THostileReads<TNothingEscapes> FReads;
  TBytes FValid[BaseCount][2][2];
  int FFailures = 0;
  int FLoaded = 0;
};

uint32_t EnvNumber(const char* name, uint32_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : fallback;
}

}  // namespace

TEST(LMFSweep, MutantsLoadFormatPaintAndSaveWhatReadsBackTheSame) {
  const uint32_t seed = EnvNumber("LECTARA_LMF_SWEEP_SEED", 3501);
  const uint32_t from = EnvNumber("LECTARA_LMF_SWEEP_FROM", 0);
  const uint32_t count = EnvNumber("LECTARA_LMF_SWEEP", 2000);
  TSweep sweep(seed);
  // The first use of every path (fonts, classes, caches) before anything is counted.
  for (uint32_t i = 0; i < 4 * BaseCount; ++i) sweep.Run(i);
  for (uint32_t i = from; i < from + count; ++i) sweep.Run(i);
  EXPECT_EQ(sweep.Failures(), 0);
  // The mutants are mild enough that many still load, so the round trip is exercised.
  EXPECT_GT(sweep.Loaded(), static_cast<int>(count / 8));
}
