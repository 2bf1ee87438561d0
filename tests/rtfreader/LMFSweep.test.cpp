// The property that damaged LMF must keep through the whole path a viewer and a printer take:
// each mutant of a document written through the API (text, objects, lists, sections, tables
// with nested tables, notes and boxes, pictures of every format) is loaded (or inserted at a
// random place into a document with items), formatted at two widths, painted, scrolled,
// searched, selected and copied, paginated and printed on a stand-in printer and saved as RTF,
// DocX and HTML (some inputs are only loaded, some skip the printer or the writers); what
// loaded is saved as LMF, and the save reads back into a fresh viewer, shown alike, and saves
// to the same bytes. Nothing may escape, hang or stay allocated (C++ allocations, GDI and USER
// objects): each input is handled by viewers made for it and freed after it.
//
// A few hundred mutants run with the tests. LECTARA_LMF_SWEEP=N runs N instead, from index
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

#include "common/GdiObjects.h"
#include "common/HostileInput.h"
#include "common/TestGifs.h"
#include "document/LMDocParams.h"
#include "document/LMFieldItems.h"
#include "document/LMItem.Break.h"
#include "document/LMLabelItem.h"
#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "platform/Imaging.h"
#include "platform/StdCtrls.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "tables/LMTable.h"
#include "tests/rtfreader/WholePath.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Nothing may escape a viewer: no exception class is allowed.
struct TNothingEscapes {};

using TBytes = TPathBytes;

TBitmap* SmallPicture(int w, int h) {
  auto* bmp = new TBitmap(w, h, TPixelFormat::pf24bit);
  bmp->GetCanvas().GetBrush().SetColor(static_cast<TColor>(0x00FF00));
  bmp->GetCanvas().FillRect(TRect{0, 0, w, h});
  return bmp;
}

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

void BuildText(TPathViewer& v) {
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

void BuildObjects(TPathViewer& v) {
  TCustomLMData& doc = v.Data();
  doc.AddNL(L"Logo:", 0, 0);
  doc.AddPictureExTag("pic", SmallPicture(5, 3), -1, lmvaBaseline, L"tag");
  doc.AddHotPicture("hot", SmallPicture(2, 2), -1, lmvaAbsMiddle);
  doc.AddBreakEx(2, lmbs3d, clNone);
  doc.AddBulletEx("b", 1, PathImages(), 0);
  doc.AddHotspotEx("h", 1, 2, PathImages(), -1);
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

void BuildLists(TPathViewer& v) {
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

void BuildSections(TPathViewer& v) {
  v.V().GetDocProperties().Add(L"Author=Me");
  v.Data().GetDocParameters(true)->SetTitle(L"A title");
  v.V().SetColor(static_cast<TColor>(0xEEFFEE));
  v.V().SetLeftMargin(7);
  v.Sheet().GetStyleTemplates().Add()->SetName(L"Body");
  v.Data().AddNL(L"styled", 3, 2);
  v.Data().AddNL(L"more", 1, 0);
}

void Put(TLMTableCellData* cell, const std::wstring& text, int32_t style = 0) {
  cell->Clear();
  cell->AddNL(text, style, 0);
}

// A 3 x 3 table with merged cells, a nested table, a picture and a line break in cells, a
// paragraph after it and an item with a line break of its own right after a second table.
void BuildTables(TPathViewer& v) {
  TCustomLMData& doc = v.Data();
  doc.AddNL(L"Before", 0, 0);
  auto* table = new TLMTableItemInfo(3, 3, &doc);
  table->SetBorderWidth(1);
  table->SetBorderStyle(lmtbColor);
  table->SetCellBorderWidth(1);
  table->SetCellBorderStyle(lmtbColor);
  Put(table->GetCells(0, 0), L"A1 \u4e2d", 1);
  Put(table->GetCells(0, 2), L"C1", 3);
  Put(table->GetCells(1, 1), L"B2");
  table->GetCells(1, 1)->AddPictureEx("", SmallPicture(4, 4), -1, lmvaMiddle);
  Put(table->GetCells(1, 2), L"C2");
  table->GetCells(1, 2)->AddNL(L"broken", 0, -1);
  table->GetCells(1, 2)->GetItem(1)->SetBR(true);
  Put(table->GetCells(2, 0), L"A3");
  Put(table->GetCells(2, 1), L"B3", 2);
  table->MergeCells(0, 0, 2, 1, true);
  table->MergeCells(1, 2, 1, 2, true);
  TLMTableCellData* holder = table->GetCells(1, 0);
  holder->Clear();
  auto* inner = new TLMTableItemInfo(1, 2, holder);
  Put(inner->GetCells(0, 0), L"N1");
  Put(inner->GetCells(0, 1), L"N2", 1);
  holder->AddItem(L"", inner);
  holder->AddNL(L"under", 0, -1);
  doc.AddItem(L"", table);
  doc.AddNL(L"After", 0, 0);
  doc.AddItem(L"", new TLMTableItemInfo(1, 1, &doc));
  doc.AddNL(L"line after a table", 1, -1);
  doc.GetItem(doc.GetItemCount() - 1)->SetBR(true);
}

template <class T>
T* AddNote(TCustomLMData& doc, const std::wstring& text) {
  auto* note = new T(&doc);
  note->GetDocument()->AddNL(text, 0, 0);
  doc.AddItem(L"", note);
  return note;
}

// Footnotes, endnotes, a sidenote and a text box, a table in a note.
void BuildNotes(TPathViewer& v) {
  TCustomLMData& doc = v.Data();
  doc.AddNL(L"Text", 0, 0);
  AddNote<TLMFootnoteItemInfo>(doc, L"Foot body");
  doc.AddNL(L" more ", 1, -1);
  auto* end = AddNote<TLMEndnoteItemInfo>(doc, L"End body");
  auto* inNote = new TLMTableItemInfo(1, 2, end->GetDocument());
  Put(inNote->GetCells(0, 0), L"in");
  Put(inNote->GetCells(0, 1), L"note");
  end->GetDocument()->AddItem(L"", inNote);
  doc.AddNL(L"Boxed", 0, 0);
  AddNote<TLMTextBoxItemInfo>(doc, L"Box text");
  doc.AddNL(L"Side", 3, 0);
  AddNote<TLMSidenoteItemInfo>(doc, L"Side text");
  AddNote<TLMFootnoteItemInfo>(doc, L"Second foot");
  doc.AddNL(L"end", 0, -1);
  doc.GetSeqList(true);
}

// A picture of every format the graphic handler knows, a hot one and one scaled.
void BuildPictures(TPathViewer& v) {
  TCustomLMData& doc = v.Data();
  doc.AddNL(L"Pictures:", 0, 0);
  doc.AddPictureExTag("bmp", SmallPicture(6, 4), -1, lmvaBaseline, L"");
  auto* png = new TPngImage;
  {
    std::unique_ptr<TBitmap> from(SmallPicture(5, 5));
    png->Assign(from.get());
  }
  doc.AddPictureEx("png", png, -1, lmvaMiddle);
  auto* jpeg = new TJPEGImage;
  {
    std::unique_ptr<TBitmap> from(SmallPicture(8, 6));
    jpeg->Assign(from.get());
  }
  doc.AddPictureEx("jpeg", jpeg, -1, lmvaAbsTop);
  auto* emf = new TMetafile;
  emf->SetSize(30, 20);
  {
    TMetafileCanvas canvas(*emf, nullptr);
    canvas.Rectangle(0, 0, 30, 20);
    canvas.TextOut(2, 2, L"m");
  }
  doc.AddPictureEx("emf", emf, 0, lmvaBaseline);
  doc.GetItem(doc.GetItemCount() - 1)->SetBR(true);
  doc.AddPictureEx("gif",
                   LoadGif(MakeGif(2, 2,
                                   {{0, 0, 2, 2, 10, 0, -1, {0, 1, 2, 3}},
                                    {0, 0, 2, 2, 10, 0, 3, {3, 2, 1, 0}}}))
                       .release(),
                   -1, lmvaBaseline);
  auto* icon = new TIcon;
  PathImages()->GetIcon(1, *icon);
  doc.AddHotPicture("icon", icon, -1, lmvaAbsMiddle);
  doc.AddPictureEx("scaled", SmallPicture(3, 3), 0, lmvaRight);
  if (auto* pic = dynamic_cast<TLMGraphicItemInfo*>(doc.GetItem(doc.GetItemCount() - 1))) {
    pic->ImageWidth = 40;
    pic->ImageHeight = 30;
  }
  doc.AddNL(L"end", 0, -1);
}

struct TBase {
  const char* Name;
  void (*Build)(TPathViewer& v);
};

const TBase Bases[] = {{"text", BuildText},        {"objects", BuildObjects},
                       {"lists", BuildLists},      {"sections", BuildSections},
                       {"tables", BuildTables},    {"notes", BuildNotes},
                       {"pictures", BuildPictures}};
constexpr size_t BaseCount = std::size(Bases);

// ---- One input ---------------------------------------------------------------------------

// Everything about input Index of the sweep with Seed follows from the two numbers alone.
struct TInput {
  size_t Base = 0;
  bool Insert = false;
  TReadSettings Settings;
  TPathSteps Steps;  // Display: formatted, painted and so on before each save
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
  in.Steps.Width = kWidths[(index / 7) % 3];
  // Every other input only loads and saves, and of those shown every other one is paginated
  // or written: more inputs in the same time.
  in.Steps.Display = (index / 3) % 2 == 0;
  in.Steps.Paginate = in.Steps.Display && (index / 6) % 2 == 0;
  in.Steps.Write = in.Steps.Display && (index / 6) % 2 == 1;
  in.MutatorSeed = (seed * 2654435761u) ^ (index * 40503u + 0x9E3779B9u);
  return in;
}

class TSweep {
 public:
  explicit TSweep(uint32_t seed) : FSeed(seed), FReads("LMF through the whole path") {}

  int Failures() const { return FFailures + FReads.Failures(); }
  int Loaded() const { return FLoaded; }

  // The valid bytes of a base document in the settings' mode.
  const TBytes& Valid(size_t base, const TReadSettings& s) {
    TBytes& b = FValid[base][s.Binary][s.Templates];
    if (b.empty()) {
      TPathViewer v(FHost.Handle(), s);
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
        (in.Insert ? ", inserted" : ", loaded") + (in.Steps.Display ? ", shown" : "") +
        (in.Steps.Paginate ? ", printed" : "") + (in.Steps.Write ? ", written" : "") + ", " + how +
        ")";
    const auto once = [&] {
      std::string fault;
      FReads.Run(name, [&] { fault = RoundTrip(in, valid, bytes, mutator.Next()); });
      return fault;
    };
    // Only a shown document makes windows; counting them costs a walk of every window.
    const auto users = [&]() -> size_t { return in.Steps.Display ? UserObjectCount() : 0; };
    const auto gdiCount = [] { return GdiObjectCount(); };
    const int64_t live = LiveAllocations;
    const size_t gdi = gdiCount();
    const size_t user = users();
    std::string fault = once();
    int64_t leftAllocations = LiveAllocations - live;
    int64_t leftGdi = static_cast<int64_t>(gdiCount()) - gdi;
    int64_t leftUser = static_cast<int64_t>(users()) - user;
    if (fault.empty() && (leftAllocations != 0 || leftGdi != 0 || leftUser != 0)) {
      // A path met for the first time may fill a lasting cache once (a font, a class); a leak
      // leaks again on the same input.
      const int64_t live2 = LiveAllocations;
      const size_t gdi2 = gdiCount();
      const size_t user2 = users();
      fault = once();
      leftAllocations = LiveAllocations - live2;
      leftGdi = static_cast<int64_t>(gdiCount()) - gdi2;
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
      TPathViewer v(FHost.Handle(), in.Settings);
      PrepareSheet(v.Sheet());
      bool loaded;
      if (in.Insert) {
        if (!v.Load(valid)) return "the valid document did not load";
        loaded = v.Insert(bytes, static_cast<int32_t>(
                                     place % static_cast<uint32_t>(v.Data().GetItemCount() + 1)));
      } else {
        loaded = v.Load(bytes);
      }
      if (in.Steps.Display) v.RunWholePath(in.Steps);
      if (!loaded) return {};
      ++FLoaded;
      if (!v.Save(first)) return "what loaded did not save";
    }
    TBytes second;
    {
      TPathViewer v(FHost.Handle(), in.Settings);
      PrepareSheet(v.Sheet());
      if (!v.Load(first)) return "the save did not read back:\n" + ShownBytes(first, 0);
      // Shown as the first one was when it saved: a control that was never placed saves
      // itself hidden.
      if (in.Steps.Display) v.Show(in.Steps.Width * 2);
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
    return SavesDiffer(first, second);
  }

  uint32_t FSeed;
  TForeignWindow FHost;
  TStandInPrinter FPrinter;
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

TEST(LMFSweep, MutantsTakeTheWholePathAndSaveWhatReadsBackTheSame) {
  const uint32_t seed = EnvNumber("LECTARA_LMF_SWEEP_SEED", 3501);
  const uint32_t from = EnvNumber("LECTARA_LMF_SWEEP_FROM", 0);
  const uint32_t count = EnvNumber("LECTARA_LMF_SWEEP", 500);
  TSweep sweep(seed);
  // The first use of every path (fonts, classes, caches) before anything is counted.
  for (uint32_t i = 0; i < 4 * BaseCount; ++i) sweep.Run(i);
  for (uint32_t i = from; i < from + count; ++i) sweep.Run(i);
  EXPECT_EQ(sweep.Failures(), 0);
  // The mutants are mild enough that many still load, so the round trip is exercised.
  EXPECT_GT(sweep.Loaded(), static_cast<int>(count / 8));
}
