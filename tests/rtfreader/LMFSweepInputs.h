// The documents of the damaged-LMF sweep and how each of its inputs follows from the sweep's
// seed and the input's index: the base document written through the API, text or binary,
// loaded or inserted, the style read modes, what the whole path does with it and the seed of
// its mutant. The editor's damaged-document test edits the same mutants.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

namespace lectara::test::lmfsweep {

inline TBitmap* SmallPicture(int w, int h) {
  auto* bmp = new TBitmap(w, h, TPixelFormat::pf24bit);
  bmp->GetCanvas().GetBrush().SetColor(static_cast<TColor>(0x00FF00));
  bmp->GetCanvas().FillRect(TRect{0, 0, w, h});
  return bmp;
}

// ---- Documents written through the API ---------------------------------------------------

// Text styles: 0 ANSI, 1 Unicode, 2 a link, 3 ANSI bold; paragraph styles: 1 a heading whose
// default text is style 1; a list style with a numbered and a bullet level.
inline void PrepareSheet(TLMStyle& sheet) {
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

inline void BuildText(TPathViewer& v) {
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

inline void BuildObjects(TPathViewer& v) {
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

inline void BuildLists(TPathViewer& v) {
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

inline void BuildSections(TPathViewer& v) {
  v.V().GetDocProperties().Add(L"Author=Me");
  v.Data().GetDocParameters(true)->SetTitle(L"A title");
  v.V().SetColor(static_cast<TColor>(0xEEFFEE));
  v.V().SetLeftMargin(7);
  v.Sheet().GetStyleTemplates().Add()->SetName(L"Body");
  v.Data().AddNL(L"styled", 3, 2);
  v.Data().AddNL(L"more", 1, 0);
}

inline void Put(TLMTableCellData* cell, const std::wstring& text, int32_t style = 0) {
  cell->Clear();
  cell->AddNL(text, style, 0);
}

// A 3 x 3 table with merged cells, a nested table, a picture and a line break in cells, a
// paragraph after it and an item with a line break of its own right after a second table.
inline void BuildTables(TPathViewer& v) {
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
inline T* AddNote(TCustomLMData& doc, const std::wstring& text) {
  auto* note = new T(&doc);
  note->GetDocument()->AddNL(text, 0, 0);
  doc.AddItem(L"", note);
  return note;
}

// Footnotes, endnotes, a sidenote and a text box, a table in a note.
inline void BuildNotes(TPathViewer& v) {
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
inline void BuildPictures(TPathViewer& v) {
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

inline const TBase Bases[] = {{"text", BuildText},        {"objects", BuildObjects},
                       {"lists", BuildLists},      {"sections", BuildSections},
                       {"tables", BuildTables},    {"notes", BuildNotes},
                       {"pictures", BuildPictures}};
inline constexpr size_t BaseCount = std::size(Bases);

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

inline TInput InputFor(uint32_t seed, uint32_t index) {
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

// The valid bytes of base document Base in the settings' mode, written by a viewer in Host.
inline TPathBytes BaseBytes(HWND Host, size_t Base, const TReadSettings& Settings) {
  TPathBytes bytes;
  TPathViewer v(Host, Settings);
  PrepareSheet(v.Sheet());
  Bases[Base].Build(v);
  EXPECT_TRUE(v.Save(bytes)) << Bases[Base].Name;
  return bytes;
}

}  // namespace lectara::test::lmfsweep
