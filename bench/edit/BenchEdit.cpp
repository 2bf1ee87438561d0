// Editing the benchmark documents (bench/open's generator and seed; 1 MB and 10 MB, 50 MB with
// --all) in a hidden editor 800 pixels wide with wrapping: one character inserted in a group
// of its own and its paragraphs laid out again, at the start, the middle and the end; a
// keystroke that adds a line at the start (every draw item below moves); Enter (WM_KEYDOWN
// through the editor's window) inside the first and the last paragraph's text, and inside the
// first with the editor shown and painting (the key posted, the messages handled); Undo and
// Redo of a keystroke group; 1,000 item insertions in group mode undone and redone as one step
// against laying out those paragraphs; a character typed as WM_CHAR through the editor's window at
// the three places; 1,000 such keystrokes, each a step, then 1,000 Undo and Redo; deleting a
// one-paragraph selection and half the document (against a full format); BackSpace (its key
// message) joining two paragraphs at the start and at the end, and held in a paragraph of
// 10,000 characters; a slice of the
// document's LMF (1 MB, a tenth of the 1 MB document) pasted into its middle against loading
// and formatting the slice, and its undo; the caret line of 200 characters rebuilt and shown;
// Down and Page Down from the middle and Ctrl+End from the start, pressed as WM_KEYDOWN
// through the window; restyling through the editor's commands (a paragraph style on a
// paragraph, a text style on a word and on the whole document, ChangeStyleTemplates that every
// style follows, each with its undo); in a decimal list of 10,000 items, a character typed in
// paragraph 5,000 and Enter in item 1. Prints the median of --runs runs (200) of each, in ms;
// --navigation runs only the navigation rows, --styles only the restyling and list rows;
// --paste only the LMF slice pasted (and its undo) at each size, with --runs runs;
// --transfer only, at 10 MB, a slice of the document as LMF, RTF and text pasted from the
// clipboard and dropped into its middle, with their undo, against loading and formatting the
// slice, and a drag of the whole document started; --tables only the grid edits of the tables
// of bench_open --tables (1,000 and 10,000 rows of 10 cells) and their undo, against formatting
// the table (fewer runs: a 20th of --runs at 10,000 rows).
// --spelling only, at 10 MB: the document's format time; a whole live-spelling pass with an
// event that finds every word correct, while a second thread posts a message to the GUI
// thread every 5 ms (the longest any of them waited is printed, and the time the call that
// starts live spelling took on the GUI thread); then WM_CHAR typing with
// live spelling on, against the same without it.
//   bench_edit.exe [--runs N] [--all] [--only-10mb] [--navigation] [--styles] [--transfer]
//                  [--tables] [--inplace] [--restyle] [--resize] [--spelling] [--paste]
//   bench_edit.exe --profile undo|end|line|enter|enter-shown|many|delete|half|paste|type
//                  |type-start|flood|held|held-delete|pgdn|transfer-LMF|transfer-RTF|transfer-text
//                  |style-whole|style-word|table-insert|table-delete|table-merge|table-clear
//                  |table-open|table-enter|table-restyle|table-restyle-para
//                  [--runs N] [--symbols <nm -C output>]
// --profile samples N runs of one row at 10 MB (--profile-mb M: at M MB) (Undo and Redo of a
// keystroke group, the
// keystroke at the end and its undo, the keystroke adding a line, Enter inside the first
// paragraph and its undo (enter-shown: in the shown editor), the 1,000 insertions undone and
// redone, the deletions, the slice pasted, a WM_CHAR typed in the middle and undone;
// type-start the same at the start; Page Down from the middle; a text style on the whole
// document or on a word in the middle, and its undo) instead; flood types N
// characters into a 300-pixel editor whose one paragraph holds 3,333 items, as the editor's
// key-flood test does; held (held-delete) holds BackSpace at the end (Delete at the start) of
// a paragraph of 10,000 characters in a shown 300-pixel editor, as the editor's BackSpace and
// Delete floods do, and undoes every key; table-insert, table-delete, table-merge and
// table-clear sample one grid edit of the 10,000-row table of --tables and its undo;
// table-open opens and closes the cell editor on a middle cell of the 1,000-row table
// (--profile-mb 10 and above: of the 10,000-row table), table-enter presses Enter and
// BackSpace in it, table-restyle gives all its cells another text style and undoes it
// (table-restyle-para: another paragraph style).
// --tables: the grid edits of the 1,000- and 10,000-row tables and their undo; in the tables
// benchmark's word tables of 1,000 x 10 and 10,000 x 10 cells, the in-place editor opened on
// a middle cell (and closed again), a character typed into the open editor as WM_CHAR, Enter
// and BackSpace in it (the cell's height changes, the rows below move), against the table's
// layout; a text and a paragraph style on all 10,000 cells of the 1,000-row table, and undone
// (--inplace: only these cell editor and restyling rows; --restyle: only the restyling rows, each
// --runs times, against the 1,000-row table's layout, with the cells laid out and measured, the
// allocations and the mean CPU time of each).
// --rich-edit only: the shown editor beside the system's rich-edit control on the same content
// (generated and real text; 10 KB, 1 MB and 10 MB), typing, Enter, Undo, Redo, BackSpace and
// Delete joining paragraphs, Page Down and Ctrl+End, each key posted and timed until the window
// is painted, the sides alternated (bench/edit/BenchShown.cpp; --runs N samples a side, 15 by
// default; --size 10kb|1mb|10mb one size; --generated-only, --real-only; --no-control our side
// alone; --real-text FILE the real text, build/bench/real-text.txt by default). --profile
// shown-type|shown-enter|shown-undo|shown-redo|shown-back|shown-delete|shown-pgdn|shown-end
// samples one of these rows in our shown editor on the generated content of --profile-kb K
// (10) kilobytes (--real: the real text).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/edit/BenchShown.h"
#include "bench/open/BenchContent.h"
#include "bench/open/BenchHeap.h"
#include "bench/open/BenchHost.h"
#include "bench/open/BenchLMF.h"
#include "bench/open/BenchProfile.h"
#include "bench/open/BenchTableDocs.h"
#include "bench/open/BenchTimer.h"
#include "document/LMItem.Picture.h"
#include "editor/LMDragDrop.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/Classes.h"
#include "platform/Clipbrd.h"
#include "platform/OleObjects.h"
#include "platform/Win32.h"
#include "plugin/Lectara.Startup.h"
#include "plugin/Lectara.Viewers.h"
#include "styles/LMStyle.Templates.h"
#include "tables/LMTable.h"
#include "tools/KeyInput.h"
#include "viewer/LMDragDrop.h"

using namespace lectara;
using namespace lectara::bench;

namespace {

constexpr uint32_t Seed = 20261212;

double Median(std::vector<double> v) { return MedianMilliseconds(std::move(v)); }

struct TEditBench {
  TEditBench(HWND Host, int64_t TargetBytes) {
    Editor = std::make_unique<TLumetraEdit>(nullptr);
    auto* style = new TLMStyle(Editor.get());
    Editor->SetStyle(style);
    TLMOptions options = Editor->GetOptions();
    options.Include(lmoClientTextWidth);
    Editor->SetOptions(options);
    Editor->SetVisible(false);
    Editor->SetParentWindow(Host);
    Editor->SetBounds(0, 0, 800, 600);
    Editor->GetHandle();
    BuildDocument(GenerateContent(TargetBytes * 10 / 28, Seed), *Editor->LMData, *style);
    // A line of 200 characters (no place to wrap) for the caret row.
    LongLine = Editor->LMData->GetItemCount();
    Editor->LMData->AddNL(std::wstring(200, L'i'), 0, 0);
    Editor->Format();
  }
  TLMEditLMData& D() { return Editor->EditData(); }

  // The first text item at or after ItemNo.
  int32_t TextItemFrom(int32_t ItemNo) {
    for (int32_t i = std::max(ItemNo, 0); i < D().GetItemCount(); ++i)
      if (D().GetItem(i)->StyleNo >= 0 && D().GetItem(i)->DrawItemNo >= 0) return i;
    return 0;
  }
  // One character as item i holds text (a UTF-16 code unit in a Unicode item).
  TLMRawByteString Char(int32_t i) {
    return D().GetItem(i)->ItemOptions.Contains(TLMItemOption::lmioUnicode)
               ? TLMRawByteString("x\0", 2)
               : TLMRawByteString("x");
  }
  // The draw items of item i.
  void Range(int32_t i, int32_t& s, int32_t& e) {
    D().Item2FirstDrawItem(i, s);
    D().Item2LastDrawItem(i, e);
  }
  // One character in a group of its own at the start of item i, and its paragraphs laid out.
  double Keystroke(int32_t i) {
    int32_t s = 0, e = 0;
    Range(i, s, e);
    TBenchTimer timer;
    D().BeginUndoSequence(lmutTyping, true);
    D().Do_InsertSubstring(i, 1, Char(i));
    D().Change();
    D().FormatParas(s, e, 0);
    return timer.Seconds();
  }
  double Undo() {
    TBenchTimer timer;
    D().Undo();
    return timer.Seconds();
  }
  double Redo() {
    TBenchTimer timer;
    D().Redo();
    return timer.Seconds();
  }
  // The median of three full formats of the document.
  double FormatTime() {
    std::vector<double> full;
    for (int32_t r = 0; r < 3; ++r) {
      TBenchTimer timer;
      Editor->Format();
      full.push_back(timer.Seconds());
    }
    return Median(full);
  }
  int32_t LinesOf(int32_t i) {
    int32_t s = 0, e = 0, lines = 0;
    D().GetParaBoundsEx(D().GetItem(i)->DrawItemNo, D().GetItem(i)->DrawItemNo, s, e, false);
    for (int32_t k = s; k <= e; ++k) lines += D().DrawItems->Get(k)->FromNewLine ? 1 : 0;
    return lines;
  }

  std::unique_ptr<TLumetraEdit> Editor;
  int32_t LongLine = 0;
};

// The first paragraph filled up to its last character before a wrap: one more character adds
// a line.
void FillToWrap(TEditBench& b, int32_t first) {
  TLMEditLMData& d = b.D();
  const int32_t lines = b.LinesOf(first);
  for (int32_t fill = 0; fill < 400; ++fill) {
    int32_t s = 0, e = 0;
    b.Range(first, s, e);
    d.BeginUndoSequence(lmutTyping, true);
    d.Do_InsertSubstring(first, 1, b.Char(first));
    d.Change();
    d.FormatParas(s, e, 0);
    if (b.LinesOf(first) > lines) {
      d.Undo();
      break;
    }
  }
}

// 1,000 item insertions before item At in group mode, as one undo step; answers the time of
// laying out their paragraphs.
double InsertMany(TEditBench& b, int32_t At) {
  TLMEditLMData& d = b.D();
  int32_t s = 0, e = 0;
  b.Range(At, s, e);
  // A group of their own: in group mode every sequence joins the last group, so without it
  // the insertions would join the keystroke before them.
  d.BeginUndoSequence(lmutInsert, true);
  d.SetUndoGroupMode(true);
  for (int k = 0; k < 1000; ++k) {
    d.BeginUndoSequence(lmutInsert, true);
    TCustomLMItemInfo* item = d.CreateTextItem(TLMTag(), 0, 0, k % 4 != 0, false);
    const std::wstring words = L"inserted paragraph text " + std::to_wstring(k);
    TLMRawByteString text = item->ItemOptions.Contains(TLMItemOption::lmioUnicode)
                                ? UnicodeStringToRawBytes(words)
                                : TLMRawByteString(words.begin(), words.end());
    bool full = false;
    d.Do_InsertItem(At, text, item, false, full);
  }
  d.Change();
  d.SetUndoGroupMode(false);
  TBenchTimer timer;
  d.FormatParas(s, e, 1000);
  return timer.Seconds();
}

// The size of the document --profile samples a row on (--profile-mb).
int64_t ProfileMegabytes = 10;

// A navigation key as the keyboard brings it down (WM_KEYDOWN through the editor's window,
// Ctrl held in the thread's keyboard state when asked), the caret first at the start of item
// At, the view then scrolled to the document's top when asked; answers the key's time.
double NavigationKey(TEditBench& b, int32_t At, UINT Key, bool Ctrl, bool ViewAtTop = false) {
  TLMEditLMData& d = b.D();
  d.SetCaretToItemPos(At, d.GetOffsBeforeItem(At));
  if (ViewAtTop) b.Editor->ScrollTo(0);
  const tools::TModifierState mods(tools::TKeyMods{Ctrl, false, false});
  TBenchTimer timer;
  ::SendMessageW(b.Editor->GetHandle(), WM_KEYDOWN, Key, tools::KeyLParam(Key, 1, false, false));
  return timer.Seconds();
}

// A slice of the document as LMF: 1 MB, or a tenth of a smaller document, from a third of the
// way down.
void SaveSlice(TEditBench& b, TMemoryStream& Slice) {
  TLMEditLMData& d = b.D();
  TMemoryStream whole;
  b.Editor->SaveLMFToStream(whole, false);
  const int64_t want = std::min<int64_t>(1'000'000, whole.GetSize() / 10);
  const int32_t from = b.TextItemFrom(d.GetItemCount() / 3);
  int32_t to = from + static_cast<int32_t>(int64_t(d.GetItemCount()) * want / whole.GetSize());
  to = std::clamp(to, from, d.GetItemCount() - 1);
  d.SetSelectionBounds(from, d.GetOffsBeforeItem(from), to, d.GetOffsAfterItem(to));
  b.Editor->SaveLMFToStream(Slice, true);
  d.Deselect(nullptr, true);
}

// The slice pasted into the middle of a text item near the document's middle through the
// editor, and its undo, against loading it into an editor of the same width and style sheet
// and formatting it. Answers the medians of Runs, in ms.
void PasteSliceRuns(HWND Host, TEditBench& b, TMemoryStream& Slice, int32_t Runs, double& Paste,
                    double& Undo, double& Load) {
  TLMEditLMData& d = b.D();
  TLumetraEdit reader(nullptr);
  reader.SetStyle(b.Editor->GetStyle());
  reader.SetOptions(b.Editor->GetOptions());
  reader.SetVisible(false);
  reader.SetParentWindow(Host);
  reader.SetBounds(0, 0, 800, 600);
  reader.GetHandle();
  std::vector<double> load, paste, undo;
  const int32_t middle = b.TextItemFrom(d.GetItemCount() / 2);
  for (int32_t r = 0; r < Runs; ++r) {
    Slice.SetPosition(0);
    TBenchTimer loadTimer;
    reader.LoadLMFFromStream(Slice);
    reader.Format();
    load.push_back(loadTimer.Seconds());
    d.SetCaretToItemPos(middle, 1 + d.GetOffsAfterItem(middle) / 2);
    Slice.SetPosition(0);
    TBenchTimer timer;
    b.Editor->InsertLMFFromStreamEd(Slice);
    paste.push_back(timer.Seconds());
    undo.push_back(b.Undo());
  }
  reader.SetStyle(nullptr);
  Paste = Median(paste);
  Undo = Median(undo);
  Load = Median(load);
}

void PasteSlice(HWND Host, TEditBench& b, int32_t Runs) {
  TMemoryStream slice;
  SaveSlice(b, slice);
  double paste = 0, undo = 0, load = 0;
  PasteSliceRuns(Host, b, slice, Runs, paste, undo, load);
  std::printf("  pasting a %lld KB LMF slice       %8.3f ms (load + format %8.3f ms, %.2f x)\n",
              static_cast<long long>(slice.GetSize() / 1024), paste, load, paste / load);
  std::printf("  Undo of the paste                %8.3f ms\n", undo);
}

// A drag source that offers one format of its viewer's selection, as a program that drags only
// that format would.
class TOneFormatSource : public TLMDropSource {
 public:
  TOneFormatSource(TCustomLumetra* Owner, uint32_t Format) : TLMDropSource(Owner), FFormat(Format) {}

 protected:
  bool CanProvideFormat(uint32_t Format) override {
    return Format == FFormat && TLMDropSource::CanProvideFormat(Format);
  }

 private:
  uint32_t FFormat;
};

// Puts Bytes on the clipboard as Format alone.
bool PutOnClipboard(HWND Owner, uint32_t Format, const std::string& Bytes) {
  HGLOBAL block = NewClipboardBlock(Bytes.data(), Bytes.size());
  if (!block) return false;
  if (!::OpenClipboard(Owner)) {
    ::GlobalFree(block);
    return false;
  }
  ::EmptyClipboard();
  const bool put = ::SetClipboardData(Format, block) != nullptr;
  if (!put) ::GlobalFree(block);
  ::CloseClipboard();
  return put;
}

// Loads a block of Format, as the clipboard or a drop holds it, into Reader and formats it.
void LoadBlock(TLumetraEdit& Reader, uint32_t Format, const std::string& Bytes) {
  TMemoryStream s;
  if (Format == CF_UNICODETEXT) {
    const std::wstring text = UnicodeTextOfBlock(Bytes);
    s.WriteBuffer(text.data(), static_cast<int64_t>(text.size() * sizeof(wchar_t)));
  } else {
    const std::string_view body =
        Format == LMFClipboardFormat ? LengthPrefixedBody(Bytes) : TextOfBlock(Bytes);
    s.WriteBuffer(body.data(), static_cast<int64_t>(body.size()));
  }
  s.SetPosition(0);
  if (Format == LMFClipboardFormat)
    Reader.LoadLMFFromStream(s);
  else if (Format == CF_UNICODETEXT)
    Reader.LoadTextFromStreamW(s, 0, 0, false);
  else
    Reader.LoadRTFFromStream(s);
  Reader.Format();
}

// The slice of SaveSlice as LMF, RTF and UTF-16 text, pasted from the clipboard and dropped
// through the editor's drop target (a copy from another editor, its rendering made before the
// drop) into the middle of the document, each against loading the block alone into an editor
// of the same width and formatting it; with the undo of each. Then a drag of the whole
// document started (the drag loop answering at once): the renderings wait until asked for.
void TransferRows(HWND Host, TEditBench& b, int32_t Runs, const std::string& Only = {},
                  bool OnlyDrops = false) {
  TLMEditLMData& d = b.D();
  const auto newReader = [&] {
    auto r = std::make_unique<TLumetraEdit>(nullptr);
    r->SetStyle(b.Editor->GetStyle());
    r->SetOptions(b.Editor->GetOptions());
    r->SetVisible(false);
    r->SetParentWindow(Host);
    r->SetBounds(0, 0, 800, 600);
    r->GetHandle();
    return r;
  };
  // The slice in a second editor, all of it selected: the drag source of the drops.
  TMemoryStream slice;
  SaveSlice(b, slice);
  auto source = newReader();
  slice.SetPosition(0);
  source->LoadLMFFromStream(slice);
  source->Format();
  source->SelectAll();
  auto reader = newReader();
  const int32_t middle = b.TextItemFrom(d.GetItemCount() / 2);
  const struct {
    const char* Name;
    uint32_t Format;
  } formats[] = {{"LMF", LMFClipboardFormat}, {"RTF", RTFClipboardFormat}, {"text", CF_UNICODETEXT}};
  for (const auto& f : formats) {
    if (!Only.empty() && Only != f.Name) continue;
    auto* drag = new TOneFormatSource(source.get(), f.Format);
    drag->AddRef();
    FORMATETC fe = MakeFormatEtc(f.Format);
    STGMEDIUM m{};
    std::string bytes;
    if (drag->GetData(&fe, &m) == S_OK) {
      bytes = GlobalBlockBytes(m.hGlobal);
      ::ReleaseStgMedium(&m);
    }
    std::vector<double> load, paste, pasteUndo, drop, dropUndo;
    // Items each adds, so that a refused paste or drop does not pass for a fast one.
    int32_t pasted = 0, dropped = 0;
    for (int32_t r = 0; r < Runs && !bytes.empty(); ++r) {
      if (!OnlyDrops) {
        reader->Clear();
        TBenchTimer loadTimer;
        LoadBlock(*reader, f.Format, bytes);
        load.push_back(loadTimer.Seconds());

        PutOnClipboard(Host, f.Format, bytes);
        d.SetCaretToItemPos(middle, 1 + d.GetOffsAfterItem(middle) / 2);
        const int32_t count = d.GetItemCount();
        TBenchTimer pasteTimer;
        b.Editor->Paste();
        paste.push_back(pasteTimer.Seconds());
        pasted = d.GetItemCount() - count;
        pasteUndo.push_back(b.Undo());
      }
      // The drop point: the middle item's text, scrolled into the window.
      int32_t x = 0, top = 0, bottom = 0;
      d.GetCoordsOf(middle, 1 + d.GetOffsAfterItem(middle) / 2, x, top, bottom);
      b.Editor->ScrollToNoRedraw(std::max(0, top - 100));
      const TPoint at = b.Editor->ClientToScreen(
          TPoint{x - d.GetHOffs() + 1, (top + bottom) / 2 - d.GetVOffs()});
      const POINTL pt{at.X, at.Y};
      drag->StoreData(f.Format);
      IDropTarget* target = b.Editor->GetDropTarget();
      const int32_t count = d.GetItemCount();
      TBenchTimer dropTimer;
      DWORD e = DROPEFFECT_COPY;
      target->DragEnter(drag, MK_LBUTTON, pt, &e);
      e = DROPEFFECT_COPY;
      target->DragOver(MK_LBUTTON, pt, &e);
      e = DROPEFFECT_COPY;
      target->Drop(drag, 0, pt, &e);
      drop.push_back(dropTimer.Seconds());
      dropped = d.GetItemCount() - count;
      dropUndo.push_back(b.Undo());
    }
    drag->Release();
    const double base = Median(load);
    std::printf("  %-4s block of %5lld KB: load + format %8.3f ms (%d items)\n", f.Name,
                static_cast<long long>(bytes.size() / 1024), base, reader->LMData->GetItemCount());
    std::printf("    pasted  %8.3f ms (%.2f x), its Undo %8.3f ms (%+d items)\n", Median(paste),
                Median(paste) / base, Median(pasteUndo), pasted);
    std::printf("    dropped %8.3f ms (%.2f x), its Undo %8.3f ms (%+d items)\n", Median(drop),
                Median(drop) / base, Median(dropUndo), dropped);
  }
  if (!Only.empty()) return;
  // A drag of the whole document, started and ended by a loop that drops nothing.
  const TDoDragDropFunc before =
      SetDoDragDropFunc([](IDataObject*, IDropSource*, DWORD, DWORD* effect) {
        *effect = DROPEFFECT_NONE;
        return DRAGDROP_S_CANCEL;
      });
  std::vector<double> start;
  for (int32_t r = 0; r < Runs; ++r) {
    d.SelectAll();
    d.State.Include(lmstStartingDragDrop);
    TBenchTimer timer;
    d.DoDrag();
    start.push_back(timer.Seconds());
  }
  SetDoDragDropFunc(before);
  d.Deselect(nullptr, true);
  std::printf("  a drag of the whole document started %8.3f ms\n", Median(start));
}

// Deletes the paragraph of item At as a selection; answers the time of the deletion.
double DeleteParagraph(TEditBench& b, int32_t At) {
  TLMEditLMData& d = b.D();
  int32_t first = 0, last = 0;
  d.ExpandToPara(At, At, first, last);
  d.SetSelectionBounds(first, d.GetOffsBeforeItem(first), last, d.GetOffsAfterItem(last));
  TBenchTimer timer;
  d.DeleteSelection_();
  return timer.Seconds();
}

// Deletes the second and third quarters of the document as a selection; answers its time.
double DeleteHalf(TEditBench& b) {
  TLMEditLMData& d = b.D();
  const int32_t from = b.TextItemFrom(d.GetItemCount() / 4);
  const int32_t to = b.TextItemFrom(d.GetItemCount() * 3 / 4);
  d.SetSelectionBounds(from, 1, to, 1);
  TBenchTimer timer;
  d.DeleteSelection_();
  return timer.Seconds();
}

// Enter pressed (WM_KEYDOWN through the editor's window) with the caret in item i at Offs.
double EnterKey(TEditBench& b, int32_t i, int32_t Offs) {
  b.D().SetCaretToItemPos(i, Offs);
  const int32_t count = b.D().GetItemCount();
  TBenchTimer timer;
  ::SendMessageW(b.Editor->GetHandle(), WM_KEYDOWN, VK_RETURN, 1);
  const double seconds = timer.Seconds();
  // A split inside the text adds the second half as an item.
  if (b.D().GetItemCount() != count + 1) std::printf("  (Enter at item %d did not split it)\n", i);
  return seconds;
}

// Messages waiting for the thread handled, painting among them.
void PumpMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// The editor shown and focused (Show) or hidden again, with what showing it paints done.
void ShowEditor(HWND Host, TEditBench& b, bool Show) {
  ::ShowWindow(Host, Show ? SW_SHOWNA : SW_HIDE);
  b.Editor->SetVisible(Show);
  if (Show) ::SetFocus(b.Editor->GetHandle());
  PumpMessages();
}

// Enter posted to a shown editor with the caret in item i at Offs, and handled with the
// painting it causes, as a user's key is; then undone the same way. Answers the Enter's time.
double ShownEnterKey(TEditBench& b, int32_t i, int32_t Offs) {
  b.D().SetCaretToItemPos(i, Offs);
  PumpMessages();
  TBenchTimer timer;
  ::PostMessageW(b.Editor->GetHandle(), WM_KEYDOWN, VK_RETURN, 1);
  PumpMessages();
  const double seconds = timer.Seconds();
  b.D().Undo();
  PumpMessages();
  return seconds;
}

// BackSpace pressed through the editor's window (its key-down message).
void PressBackSpace(TEditBench& b) {
  ::SendMessageW(b.Editor->GetHandle(), WM_KEYDOWN, VK_BACK, 1);
}

// A paragraph start at or after ItemNo whose item and the item before are text: BackSpace
// there joins the two paragraphs.
int32_t JoinableParaStart(TEditBench& b, int32_t ItemNo) {
  TLMEditLMData& d = b.D();
  for (int32_t i = std::max(ItemNo, 1); i < d.GetItemCount(); ++i)
    if (d.IsParaStart(i) && d.GetItem(i)->StyleNo >= 0 && d.GetItem(i - 1)->StyleNo >= 0 &&
        d.GetItem(i)->DrawItemNo >= 0 && d.GetItem(i - 1)->DrawItemNo >= 0)
      return i;
  return 1;
}

// BackSpace joining two paragraphs near the start (every draw item below moves) and near the
// end, each undone; then BackSpace held in a paragraph of 10,000 characters, which is laid out
// again on every key.
void BackSpaceJoins(TEditBench& b, int32_t Runs) {
  TLMEditLMData& d = b.D();
  const int32_t at[] = {JoinableParaStart(b, b.TextItemFrom(0) + 1),
                        JoinableParaStart(b, d.GetItemCount() - 60)};
  const char* where[] = {"start", "end"};
  for (int w = 0; w < 2; ++w) {
    std::vector<double> times;
    const int32_t count = d.GetItemCount();
    d.SetCaretToItemPos(at[w], d.GetOffsBeforeItem(at[w]));
    PressBackSpace(b);
    const bool joined = d.GetItemCount() < count || !d.IsParaStart(at[w]);
    d.Undo();
    if (!joined) std::printf("  (BackSpace at item %d did not join)\n", at[w]);
    for (int32_t r = 0; r < Runs; ++r) {
      d.SetCaretToItemPos(at[w], d.GetOffsBeforeItem(at[w]));
      TBenchTimer timer;
      PressBackSpace(b);
      times.push_back(timer.Seconds());
      d.Undo();
    }
    std::printf("  BackSpace joining two paragraphs, %-5s %6.3f ms\n", where[w], Median(times));
  }
  const int32_t long10k = d.GetItemCount();
  std::wstring text;
  while (text.size() < 10000) text += L"words of a long paragraph ";
  text.resize(10000);
  d.AddNL(text, 0, 0);
  b.Editor->Format();
  d.SetCaretToItemPos(long10k, d.GetOffsAfterItem(long10k));
  std::vector<double> held;
  const int32_t groups = d.UndoList->Count();
  for (int32_t k = 0; k < 1000; ++k) {
    TBenchTimer timer;
    PressBackSpace(b);
    held.push_back(timer.Seconds());
  }
  while (d.UndoList->Count() > groups) d.Undo();
  std::printf("  BackSpace held in a 10,000-character paragraph: each %8.3f ms\n", Median(held));
}

int32_t OtherTextStyle(TEditBench& b, int32_t i);

// A table of bench_open --tables (a word a cell, 10 columns, the first row merged) of Rows
// rows alone in the benchmark's editor, laid out.
struct TTableBench {
  TTableBench(HWND Host, int32_t Rows) : B(Host, 0) {
    B.Editor->Clear();
    TTableRandom rnd;
    AddWordTable(B.D(), Rows, 10, rnd);
    B.D().AddNL(L"After the table.", 0, 0);
    B.Editor->Format();
    Table = static_cast<TLMTableItemInfo*>(B.D().GetItem(0));
  }
  // The grid edits: a middle row inserted and deleted, 10 x 10 cells merged, 1,000 cleared.
  static constexpr const char* Names[] = {"inserting a middle row", "deleting a middle row",
                                          "merging 10 x 10 cells", "clearing 1,000 cells"};
  // Edit k as the editor's table commands make it: one undo group, the table laid out again.
  void Edit(int k) {
    TLMTableItemInfo* t = Table;
    const int32_t mid = t->GetRowCount() / 2;
    const int32_t no = t->GetMyItemNo();
    const int32_t data = t->BeginModify(no);
    switch (k) {
      case 0: t->InsertRows(mid, 1, mid); break;
      case 1: t->DeleteRows(mid, 1, false); break;
      case 2: t->MergeCells(mid, 0, 10, 10, true); break;
      default:
        t->Select(mid, 0, 99, 9);
        t->DeletePartiallySelected();
        break;
    }
    t->EndModify(no, data);
    t->NotifyChange();
  }
  TEditBench B;
  TLMTableItemInfo* Table = nullptr;
};

// A word table of Rows x 10 cells alone in a hidden editor with editing on, laid out.
struct TInplaceBench {
  TInplaceBench(HWND Host, int32_t Rows) : Editor(nullptr) {
    auto* style = new TLMStyle(&Editor);
    Editor.SetStyle(style);
    Editor.SetVisible(false);
    Editor.SetParentWindow(Host);
    Editor.SetBounds(0, 0, 800, 600);
    Editor.GetHandle();
    TTableRandom rnd;
    AddWordTable(*Editor.LMData, Rows, 10, rnd);
    Editor.Format();
    TLMEditLMData& d = D();
    for (TableNo = 0; TableNo < d.GetItemCount() && !Table; ++TableNo)
      Table = dynamic_cast<TLMTableItemInfo*>(d.GetItem(TableNo));
    --TableNo;
  }
  TLMEditLMData& D() { return Editor.EditData(); }
  // The cell's editor, nullptr when none is open.
  TWinControl* CellEditor() {
    int32_t r = -1, c = -1;
    return Table->GetEditedCell(r, c);
  }
  // The table laid out again from scratch, as a change of every cell makes it.
  double Format() {
    int32_t modify = 0;
    D().BeginItemModify(TableNo, modify);
    Table->FState.Include(TLMTableState::lmtsModified);
    Table->ForgetMinWidths();
    TBenchTimer timer;
    D().ReformatEx(true, true, false, TableNo, false, -1, 0, -1, 0);
    return timer.Seconds();
  }
  // Every cell of the table selected and given the other text (ParaStyle: paragraph) style
  // through the editor's command.
  void Restyle(bool ParaStyle) {
    Table->Select(0, 0, Table->GetRowCount() - 1, Table->GetColCount() - 1);
    const TCustomLMItemInfo* first = Table->GetCells(1, 0)->GetItem(0);
    if (ParaStyle)
      Editor.ApplyParaStyle(first->ParaNo == 1 ? 0 : 1);
    else
      Editor.ApplyTextStyle(first->StyleNo == 1 ? 0 : 1);
  }
  static void Key(TWinControl* Editor, WPARAM Key) {
    ::SendMessageW(Editor->GetHandle(), WM_KEYDOWN, Key, 1);
    ::SendMessageW(Editor->GetHandle(), WM_KEYUP, Key, 0xC0000001);
  }
  TLumetraEdit Editor;
  TLMTableItemInfo* Table = nullptr;
  int32_t TableNo = 0;
};

void Profile(HWND Host, const std::string& Row, int32_t Runs, const std::wstring& Symbols) {
  if (Row == "flood") {
    // The key flood of the editor's tests: a small editor that does not wrap to its width,
    // characters sent one by one into one word.
    TEditBench small(Host, 0);
    small.Editor->SetBounds(0, 0, 300, 200);
    TLMOptions options = small.Editor->GetOptions();
    options.Exclude(lmoClientTextWidth);
    small.Editor->SetOptions(options);
    small.Editor->Clear();
    small.Editor->LMData->AddNL(L"my text", 0, 0);
    for (int k = 0; k < 1666; ++k) {
      small.Editor->LMData->AddTab(0, -1);
      small.Editor->LMData->AddNL(L"a", 0, -1);
    }
    small.Editor->Format();
    small.D().SetCaretToItemPos(1666, 1);
    std::printf("profile of %d characters typed into one word\n", Runs);
    ProfileOpen(
        [&] {
          for (int32_t r = 0; r < Runs; ++r)
            ::SendMessageW(small.Editor->GetHandle(), WM_CHAR, 'a' + (r % 26), 0x7FFF);
        },
        Symbols);
    return;
  }
  if (Row == "table-open" || Row == "table-enter" || Row == "table-restyle" ||
      Row == "table-restyle-para") {
    // In the word table of 1,000 x 10 cells (--profile-mb 10: of 10,000 x 10): the cell
    // editor opened on a middle cell and closed; Enter and BackSpace in it; every cell given
    // another text style through the editor's command, then undone.
    const bool restyle = Row.rfind("table-restyle", 0) == 0;
    const int32_t rows = ProfileMegabytes >= 10 && !restyle ? 10'000 : 1'000;
    TInplaceBench tb(Host, rows);
    if (!tb.Table) return;
    const int32_t row = rows / 2, col = 5;
    std::printf("profile of %d runs of %s at %d rows\n", Runs, Row.c_str(), rows);
    if (Row == "table-enter") tb.Table->EditCell(row, col);
    ProfileOpen(
        [&] {
          for (int32_t r = 0; r < Runs; ++r) {
            if (Row == "table-open") {
              tb.Table->EditCell(row, col);
              tb.Table->CloseInplaceEditor(true);
            } else if (Row == "table-enter") {
              if (TWinControl* e = tb.CellEditor()) {
                TInplaceBench::Key(e, VK_RETURN);
                TInplaceBench::Key(e, VK_BACK);
              }
            } else if (restyle) {
              tb.Restyle(Row == "table-restyle-para");
              tb.D().Deselect(nullptr, false);
              tb.D().Undo();
            }
          }
        },
        Symbols);
    return;
  }
  if (Row.rfind("table-", 0) == 0) {
    // One grid edit of the 10,000-row table and its undo (table-insert, table-delete,
    // table-merge, table-clear).
    static const char* const kinds[] = {"table-insert", "table-delete", "table-merge",
                                        "table-clear"};
    const int k = static_cast<int>(std::find(std::begin(kinds), std::end(kinds), Row) -
                                   std::begin(kinds));
    if (k == 4) {
      std::printf("--profile table-insert|table-delete|table-merge|table-clear\n");
      return;
    }
    TTableBench tb(Host, 10'000);
    std::printf("profile of %d runs of %s at 10,000 rows\n", Runs, Row.c_str());
    ProfileOpen(
        [&] {
          for (int32_t r = 0; r < Runs; ++r) {
            tb.Edit(k);
            tb.B.D().Deselect(nullptr, false);
            tb.B.Undo();
          }
        },
        Symbols);
    return;
  }
  if (Row == "held" || Row == "held-delete") {
    // The key floods of the editor's tests: BackSpace held at the end of a paragraph of 10,000
    // characters in a 300-pixel editor (Delete at its start), each key then undone.
    const bool del = Row == "held-delete";
    TEditBench small(Host, 0);
    ::ShowWindow(Host, SW_SHOWNA);
    small.Editor->SetVisible(true);
    small.Editor->SetBounds(0, 0, 300, 200);
    TLMOptions options = small.Editor->GetOptions();
    options.Exclude(lmoClientTextWidth);
    small.Editor->SetOptions(options);
    small.Editor->Clear();
    std::wstring text;
    while (text.size() < 10000) text += (text.size() / 6) % 2 ? L"abcde " : L"vwxyz ";
    text.resize(10000);
    small.Editor->LMData->AddNL(text, 0, 0);
    small.Editor->Format();
    TLMEditLMData& d = small.D();
    ::SetFocus(small.Editor->GetHandle());
    d.SetCaretToItemPos(0, del ? d.GetOffsBeforeItem(0) : d.GetOffsAfterItem(0));
    std::printf("profile of %s held %d times in 10,000 characters, then undone\n",
                del ? "Delete" : "BackSpace", Runs);
    ProfileOpen(
        [&] {
          MSG msg;
          for (int32_t r = 0; r < Runs; ++r) {
            ::PostMessageW(small.Editor->GetHandle(), WM_KEYDOWN, del ? VK_DELETE : VK_BACK, 1);
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
              ::TranslateMessage(&msg);
              ::DispatchMessageW(&msg);
            }
          }
          for (int32_t r = 0; r < Runs; ++r) d.Undo();
        },
        Symbols);
    return;
  }
  TEditBench b(Host, ProfileMegabytes * 1'000'000);
  TLMEditLMData& d = b.D();
  const int32_t start = b.TextItemFrom(0), middle = b.TextItemFrom(d.GetItemCount() / 2);
  std::function<void()> work;
  if (Row == "undo") {
    b.Keystroke(middle);
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) {
        b.Undo();
        b.Redo();
      }
    };
  } else if (Row == "end") {
    const int32_t end = b.TextItemFrom(d.GetItemCount() - 40);
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) {
        b.Keystroke(end);
        b.Undo();
      }
    };
  } else if (Row == "line") {
    FillToWrap(b, start);
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) {
        b.Keystroke(start);
        b.Undo();
      }
    };
  } else if (Row == "type" || Row == "type-start") {
    // A character typed through the editor's window in the middle (or at the start, in the
    // window), and its undo.
    const int32_t at = Row == "type" ? middle : start;
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) {
        d.SetCaretToItemPos(at, 1);
        ::SendMessageW(b.Editor->GetHandle(), WM_CHAR, 'x', 1);
        d.Undo();
      }
    };
  } else if (Row == "enter") {
    // Enter inside the first paragraph's text, and its undo.
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) {
        EnterKey(b, start, 2);
        d.Undo();
      }
    };
  } else if (Row == "enter-shown") {
    // Enter inside the first paragraph's text of the shown editor, painted, and its undo.
    ShowEditor(Host, b, true);
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) ShownEnterKey(b, start, 2);
    };
  } else if (Row == "pgdn") {
    // Page Down from the middle, the caret put back before each.
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) NavigationKey(b, middle, VK_NEXT, false);
    };
  } else if (Row == "style-whole") {
    // A text style on the whole document through the editor, and its undo.
    const int32_t last = d.GetItemCount() - 1;
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) {
        d.SetSelectionBounds(0, d.GetOffsBeforeItem(0), last, d.GetOffsAfterItem(last));
        b.Editor->ApplyTextStyle(r % 2 ? btsBold : btsItalic);
        d.Undo();
      }
    };
  } else if (Row == "style-word") {
    // A text style on a word in the middle, and its undo.
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) {
        d.SetSelectionBounds(middle, 2, middle, 7);
        b.Editor->ApplyTextStyle(OtherTextStyle(b, middle));
        d.Undo();
      }
    };
  } else if (Row == "many") {
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) {
        InsertMany(b, middle);
        b.Undo();
        b.Redo();
        b.Undo();
      }
    };
  } else if (Row == "paste") {
    static TMemoryStream slice;
    SaveSlice(b, slice);
    work = [&] {
      double paste = 0, undo = 0, load = 0;
      PasteSliceRuns(Host, b, slice, Runs, paste, undo, load);
    };
  } else if (Row.rfind("transfer-", 0) == 0) {
    // One format's rows of --transfer (transfer-LMF, transfer-RTF, transfer-text).
    const bool drops = Row.size() > 5 && Row.substr(Row.size() - 5) == "-drop";
    work = [&] {
      TransferRows(Host, b, Runs, Row.substr(9, Row.size() - 9 - (drops ? 5 : 0)), drops);
    };
  } else if (Row == "delete") {
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) {
        DeleteParagraph(b, middle);
        b.Undo();
      }
    };
  } else if (Row == "half") {
    work = [&] {
      for (int32_t r = 0; r < Runs; ++r) {
        DeleteHalf(b);
        b.Undo();
      }
    };
  } else {
    std::printf(
        "--profile undo|end|line|enter|enter-shown|many|delete|half|paste|type|type-start"
        "|flood|held|held-delete|pgdn|transfer-LMF|transfer-RTF|transfer-text|style-whole"
        "|style-word\n");
    return;
  }
  std::printf("profile of %d runs of %s at %lld MB\n", Runs, Row.c_str(),
              static_cast<long long>(ProfileMegabytes));
  ProfileOpen(work, Symbols);
}

void NavigationRows(TEditBench& b, int32_t Start, int32_t Middle, int32_t Runs);
void StyleRows(TEditBench& b, int32_t Runs);
void ResizeRows(TEditBench& b, int32_t Runs);

// Messages a second thread posts to the GUI thread, stamped with the time they were posted.
constexpr UINT WM_BENCHPROBE = WM_APP + 77;
double NowSeconds() {
  LARGE_INTEGER now, freq;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&freq);
  return static_cast<double>(now.QuadPart) / static_cast<double>(freq.QuadPart);
}

void SpellingRows(HWND Host, int32_t Runs) {
  TEditBench b(Host, 10'000'000);
  TLMEditLMData& d = b.D();
  std::printf("10 MB document: %d items\n", d.GetItemCount());
  std::vector<double> format;
  for (int r = 0; r < 3; ++r) {
    TBenchTimer timer;
    b.Editor->Format();
    format.push_back(timer.Seconds());
  }
  std::atomic<int64_t> calls{0};
  b.Editor->OnSpellingCheck = [&calls](TCustomLumetra*, const std::wstring&, int32_t, bool&) {
    ++calls;
  };
  // The pass, with the GUI thread in a message loop that a probe thread keeps busy.
  const DWORD gui = ::GetCurrentThreadId();
  std::atomic<bool> probing{true};
  // Microseconds since the start, which fit a 32-bit LPARAM for half an hour.
  const double base = NowSeconds();
  std::thread probe([&] {
    while (probing) {
      const double t = NowSeconds() - base;
      ::PostThreadMessageW(gui, WM_BENCHPROBE, 0, static_cast<LPARAM>(t * 1e6));
      ::Sleep(5);
    }
  });
  double longestWait = 0;
  int64_t probes = 0;
  TBenchTimer passTimer;
  b.Editor->StartLiveSpelling();
  // Its own share on the GUI thread: every item's earlier result cleared.
  const double start = passTimer.Seconds();
  TLMWordEnumThread* thread = b.Editor->GetWordEnumThread();
  for (;;) {
    MSG msg;
    if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
    if (msg.message == WM_BENCHPROBE && !msg.hwnd) {
      longestWait =
          std::max(longestWait, NowSeconds() - base - static_cast<double>(msg.lParam) / 1e6);
      ++probes;
    } else {
      ::DispatchMessageW(&msg);
    }
    if (thread->WaitForPassEnd(0)) break;
  }
  const double pass = passTimer.Seconds();
  probing = false;
  probe.join();
  MSG rest;
  while (::PeekMessageW(&rest, nullptr, WM_BENCHPROBE, WM_BENCHPROBE, PM_REMOVE)) {
  }
  std::printf("  format                           %8.1f ms\n", Median(format));
  std::printf("  live-spelling pass, %lld words  %8.1f ms (%.2f x format)\n",
              static_cast<long long>(calls.load()), pass * 1000, pass / (Median(format) / 1000));
  std::printf("  longest wait of %lld GUI messages meanwhile %6.1f ms (StartLiveSpelling %.1f ms)\n",
              static_cast<long long>(probes), longestWait * 1000, start * 1000);
  // Typing: WM_CHAR through the window, live spelling on, then off.
  const int32_t middle = b.TextItemFrom(d.GetItemCount() / 2);
  for (const bool on : {true, false}) {
    if (!on) b.Editor->ClearLiveSpellingResults();
    std::vector<double> times;
    for (int32_t r = 0; r < Runs; ++r) {
      d.SetCaretToItemPos(middle, 1);
      TBenchTimer timer;
      ::SendMessageW(b.Editor->GetHandle(), WM_CHAR, L'x', 1);
      times.push_back(timer.Seconds());
      b.Editor->Undo();
    }
    std::printf("  WM_CHAR typing, live spelling %-3s %8.3f ms\n", on ? "on" : "off",
                Median(times));
  }
}

void Run(HWND Host, const char* Name, int64_t Bytes, int32_t Runs) {
  TEditBench b(Host, Bytes);
  TLMEditLMData& d = b.D();
  std::printf("%s document: %d items, %d draw items\n", Name, d.GetItemCount(),
              d.DrawItems->Count());
  const int32_t at[] = {b.TextItemFrom(0), b.TextItemFrom(d.GetItemCount() / 2),
                        b.TextItemFrom(d.GetItemCount() - 40)};
  const char* where[] = {"start", "middle", "end"};
  double keystroke[3] = {0, 0, 0};
  std::vector<double> undo, redo;
  for (int w = 0; w < 3; ++w) {
    std::vector<double> times;
    for (int32_t r = 0; r < Runs; ++r) {
      times.push_back(b.Keystroke(at[w]));
      undo.push_back(b.Undo());
      redo.push_back(b.Redo());
      b.Undo();
    }
    keystroke[w] = Median(times);
    std::printf("  keystroke + FormatParas at the %-6s %8.3f ms\n", where[w], keystroke[w]);
  }
  std::printf("  middle / start %.2f, end / start %.2f\n", keystroke[1] / keystroke[0],
              keystroke[2] / keystroke[0]);
  std::printf("  Undo of a keystroke group        %8.3f ms\n", Median(undo));
  std::printf("  Redo of a keystroke group        %8.3f ms\n", Median(redo));

  // A keystroke that adds a line at the start; the paragraph filled for it is given back
  // after, so that the rows below type into the document as it was made.
  const int32_t first = at[0];
  const int32_t groupsBefore = d.UndoList->Count();
  FillToWrap(b, first);
  std::vector<double> newLine;
  for (int32_t r = 0; r < Runs; ++r) {
    newLine.push_back(b.Keystroke(first));
    b.Undo();
  }
  std::printf("  keystroke adding a line at start %8.3f ms\n", Median(newLine));
  while (d.UndoList->Count() > groupsBefore) d.Undo();

  // Enter inside the first and the last paragraph's text: a paragraph more, at the start every
  // draw item below moves.
  {
    const int32_t places[] = {first, at[2]};
    const char* names[] = {"start", "end"};
    for (int w = 0; w < 2; ++w) {
      std::vector<double> times;
      for (int32_t r = 0; r < Runs; ++r) {
        times.push_back(EnterKey(b, places[w], 2));
        d.Undo();
      }
      std::printf("  Enter inside a paragraph, %-6s %8.3f ms\n", names[w], Median(times));
    }
    // The same at the start in the shown, focused editor, with its painting.
    ShowEditor(Host, b, true);
    std::vector<double> shown;
    for (int32_t r = 0; r < Runs; ++r) shown.push_back(ShownEnterKey(b, first, 2));
    ShowEditor(Host, b, false);
    std::printf("  Enter in the shown editor, start %8.3f ms\n", Median(shown));
  }

  // 1,000 item insertions in group mode, one step of Undo and of Redo.
  const int32_t middle = at[1];
  std::vector<double> format, undoMany, redoMany;
  const int32_t runs = std::max<int32_t>(Runs / 10, 20);
  for (int32_t r = 0; r < runs; ++r) {
    format.push_back(InsertMany(b, middle));
    undoMany.push_back(b.Undo());
    redoMany.push_back(b.Redo());
    b.Undo();
  }
  std::printf("  laying out 1,000 inserted items  %8.3f ms (median of %d)\n", Median(format), runs);
  std::printf("  Undo of the 1,000 as one step    %8.3f ms (%.2f x)\n", Median(undoMany),
              Median(undoMany) / Median(format));
  std::printf("  Redo of the 1,000 as one step    %8.3f ms (%.2f x)\n", Median(redoMany),
              Median(redoMany) / Median(format));

  // A character typed as the keyboard types it, WM_CHAR through the editor's window at each
  // place: the key handler, the typing undo record, the caret line laid out again, the caret
  // moved.
  const auto typeChar = [&](wchar_t c) {
    ::SendMessageW(b.Editor->GetHandle(), WM_CHAR, c, 1);
  };
  for (int w = 0; w < 3; ++w) {
    std::vector<double> times;
    for (int32_t r = 0; r < Runs; ++r) {
      d.SetCaretToItemPos(at[w], 1);
      TBenchTimer timer;
      typeChar(L'x');
      times.push_back(timer.Seconds());
      d.Undo();
    }
    std::printf("  WM_CHAR typing a character, %-6s %8.3f ms\n", where[w], Median(times));
  }
  // 1,000 keystrokes, each a step of its own (typed at the start of an item, so none joins
  // the one before), then 1,000 Undo and 1,000 Redo.
  {
    std::vector<double> keys, undos, redos;
    for (int k = 0; k < 1000; ++k) {
      d.SetCaretToItemPos(middle, 1);
      TBenchTimer timer;
      typeChar(L'k');
      keys.push_back(timer.Seconds());
    }
    for (int k = 0; k < 1000; ++k) undos.push_back(b.Undo());
    for (int k = 0; k < 1000; ++k) redos.push_back(b.Redo());
    for (int k = 0; k < 1000; ++k) d.Undo();
    std::printf("  1,000 keystrokes: each %8.3f ms, Undo %8.3f ms, Redo %8.3f ms\n", Median(keys),
                Median(undos), Median(redos));
  }
  // Deleting a selection of one paragraph, and of half the document against formatting it.
  {
    std::vector<double> one;
    for (int32_t r = 0; r < std::max<int32_t>(Runs / 4, 10); ++r) {
      one.push_back(DeleteParagraph(b, middle));
      d.Undo();
    }
    std::printf("  deleting a one-paragraph selection %6.3f ms\n", Median(one));
    std::vector<double> half, full;
    for (int32_t r = 0; r < 3; ++r) {
      TBenchTimer fullTimer;
      b.Editor->Format();
      full.push_back(fullTimer.Seconds());
      half.push_back(DeleteHalf(b));
      d.Undo();
    }
    std::printf("  deleting half the document       %8.3f ms (format %8.3f ms)\n", Median(half),
                Median(full));
  }
  BackSpaceJoins(b, Runs);
  PasteSlice(Host, b, std::max<int32_t>(Runs / 40, 5));
  // The caret line rebuilt and the caret shown after a change, on a line of 200 characters.
  d.SetCaretToItemPos(b.LongLine, 100);
  std::vector<double> caret;
  for (int32_t r = 0; r < Runs; ++r) {
    const int32_t offs = d.CharEnds[static_cast<size_t>(d.CaretOffs)].Offset;
    TBenchTimer timer;
    d.OnChangeCaretLine(offs - 2);
    d.ChangeCaret(false, false, false, false);
    caret.push_back(timer.Seconds());
  }
  std::printf("  caret line of %zu stops rebuilt  %8.3f ms\n", d.CharEnds.size(), Median(caret));
  NavigationRows(b, at[0], at[1], Runs);
  ResizeRows(b, Runs);
  StyleRows(b, Runs);
}

// A picture in the second half resized as the release of a handle drag resizes it (one undo
// step), and that step undone, against formatting the document: laying out the picture's
// paragraph only, each costs a small fraction of the format time.
void ResizeRows(TEditBench& b, int32_t Runs) {
  TLMEditLMData& d = b.D();
  int32_t pic = -1;
  for (int32_t i = d.GetItemCount() / 2; i < d.GetItemCount() && pic < 0; ++i)
    if (dynamic_cast<TLMGraphicItemInfo*>(d.GetItem(i)) && d.GetItem(i)->DrawItemNo >= 0) pic = i;
  if (pic < 0) {
    std::printf("  (no picture to resize)\n");
    return;
  }
  int32_t paraStart = 0, paraEnd = 0;
  const int32_t picDrawItem = d.GetItem(pic)->DrawItemNo;
  d.GetParaBoundsEx(picDrawItem, picDrawItem, paraStart, paraEnd, false);
  const TLMDrawLineInfo* di = d.DrawItems->Get(picDrawItem);
  const int32_t w = di->GetObjectWidth(), h = di->GetObjectHeight();
  std::vector<double> resize, undo;
  for (int32_t r = 0; r < Runs; ++r) {
    const int32_t groups = d.UndoList->Count();
    TBenchTimer timer;
    d.ResizeItem(pic, w + 10 + r % 3, h + 6);
    resize.push_back(timer.Seconds());
    if (d.UndoList->Count() != groups + 1) std::printf("  (the resize made no undo step)\n");
    undo.push_back(b.Undo());
  }
  const double format = b.FormatTime();
  std::printf("  picture resize                   %8.3f ms (%.4f x format %8.3f ms)\n",
              Median(resize), Median(resize) / format, format);
  std::printf("  its Undo                         %8.3f ms (%.4f x format)\n", Median(undo),
              Median(undo) / format);
  std::printf("  (the picture's paragraph: %d draw items of the document's %d)\n",
              paraEnd - paraStart + 1, d.DrawItems->Count());
}

// The navigation keys from the middle (Start for Ctrl+End): each moves the caret by a line, a
// page or to the document's end.
void NavigationRows(TEditBench& b, int32_t Start, int32_t Middle, int32_t Runs) {
  const struct {
    const char* Name;
    UINT Key;
    bool Ctrl;
    int32_t At;
    bool ViewAtTop;  // the caret far below the view
  } keys[] = {{"Down", VK_DOWN, false, Middle, false},
              {"Page Down", VK_NEXT, false, Middle, false},
              {"Ctrl+End", VK_END, true, Start, false},
              {"Page Down, the view at the top", VK_NEXT, false, Middle, true}};
  for (const auto& k : keys) {
    std::vector<double> times;
    for (int32_t r = 0; r < Runs; ++r)
      times.push_back(NavigationKey(b, k.At, k.Key, k.Ctrl, k.ViewAtTop));
    if (k.ViewAtTop)
      std::printf("  %s\n  %34s %8.3f ms\n", k.Name, "", Median(times));
    else
      std::printf("  %-9s as WM_KEYDOWN           %8.3f ms\n", k.Name, Median(times));
  }
}

// The text style of item i changed to one it does not have: bold, else italic.
int32_t OtherTextStyle(TEditBench& b, int32_t i) {
  return b.D().GetItem(i)->StyleNo == btsBold ? btsItalic : btsBold;
}

// Restyling through the editor's commands: a paragraph style on the middle paragraph and a
// text style on a word of it (each undone before the next), a text style on the whole
// document and its undo, against formatting the document; then ChangeStyleTemplates giving
// the "Normal" template, which every style follows, another size, and its undo.
void StyleRows(TEditBench& b, int32_t Runs) {
  TLMEditLMData& d = b.D();
  TLumetraEdit& e = *b.Editor;
  int32_t middle = b.TextItemFrom(d.GetItemCount() / 2);
  while (middle + 1 < d.GetItemCount() && d.GetOffsAfterItem(middle) < 8)
    middle = b.TextItemFrom(middle + 1);
  const auto timed = [&](const std::function<void()>& Command, std::vector<double>& Times,
                         const char* Name) {
    const int32_t groups = d.UndoList->Count();
    TBenchTimer timer;
    Command();
    Times.push_back(timer.Seconds());
    if (d.UndoList->Count() != groups + 1) std::printf("  (%s made no undo group)\n", Name);
  };
  std::vector<double> para, word;
  const int32_t paraStyle = d.GetItem(middle)->ParaNo == bpkIndented ? bpkCentred : bpkIndented;
  for (int32_t r = 0; r < Runs; ++r) {
    d.SetCaretToItemPos(middle, 3);
    timed([&] { e.ApplyParaStyle(paraStyle); }, para, "the paragraph style");
    d.Undo();
    d.SetSelectionBounds(middle, 2, middle, 7);
    timed([&] { e.ApplyTextStyle(OtherTextStyle(b, middle)); }, word, "the text style");
    d.Undo();
  }
  std::printf("  paragraph style on one paragraph %8.3f ms\n", Median(para));
  std::printf("  text style on one word           %8.3f ms\n", Median(word));

  std::vector<double> full, whole, wholeUndo;
  const int32_t last = d.GetItemCount() - 1;
  for (int32_t r = 0; r < 3; ++r) {
    TBenchTimer fullTimer;
    e.Format();
    full.push_back(fullTimer.Seconds());
    d.SetSelectionBounds(0, d.GetOffsBeforeItem(0), last, d.GetOffsAfterItem(last));
    timed([&] { e.ApplyTextStyle(btsItalic); }, whole, "the whole document's text style");
    wholeUndo.push_back(b.Undo());
  }
  const double format = Median(full);
  std::printf("  text style on the whole document %8.3f ms (%.2f x format %8.3f ms)\n",
              Median(whole), Median(whole) / format, format);
  std::printf("  its Undo                         %8.3f ms (%.2f x format)\n", Median(wholeUndo),
              Median(wholeUndo) / format);

  // Every style follows "Normal"; the new templates give it another text size.
  TLMStyle& sheet = *e.GetStyle();
  TLMStyleTemplateCollection& templates = sheet.GetStyleTemplates();
  templates.Clear();
  TLMStyleTemplate* normal = templates.Add();
  normal->SetName(L"Normal");
  for (int k = 0; k < sheet.GetTextStyles().Count(); ++k)
    sheet.GetTextStyles().Items(k)->SetStyleTemplateId(normal->GetId());
  for (int k = 0; k < sheet.GetParaStyles().Count(); ++k)
    sheet.GetParaStyles().Items(k)->SetStyleTemplateId(normal->GetId());
  e.SetUseStyleTemplates(true);
  e.Format();
  e.ClearUndo();
  std::vector<double> change, changeUndo;
  for (int32_t r = 0; r < 3; ++r) {
    TLMStyleTemplateCollection bigger(nullptr);
    bigger.AssignStyleTemplates(templates, true);
    bigger.Items(0)->GetTextStyle()->SetSize(12 + r);
    bigger.Items(0)->ValidTextProperties.Include(lmfiSize);
    timed([&] { e.ChangeStyleTemplates(bigger); }, change, "ChangeStyleTemplates");
    changeUndo.push_back(b.Undo());
  }
  std::printf("  ChangeStyleTemplates, every style %7.3f ms (%.2f x format)\n", Median(change),
              Median(change) / format);
  std::printf("  its Undo                         %8.3f ms (%.2f x format)\n", Median(changeUndo),
              Median(changeUndo) / format);
  e.SetUseStyleTemplates(false);
  templates.Clear();
}

// A decimal list of 10,000 items, a paragraph each, in the benchmark's editor: a character
// typed (WM_CHAR) in paragraph 5,000 and undone, and Enter (WM_KEYDOWN) inside item 1's text,
// which renumbers every item after it, and its undo; against formatting the list.
void ListRows(HWND Host, int32_t Runs) {
  TEditBench b(Host, 0);
  TLMEditLMData& d = b.D();
  b.Editor->Clear();
  constexpr int32_t Items = 10'000;
  for (int32_t k = 0; k < Items; ++k) {
    const int32_t itemNo = d.GetItemCount();
    d.AddNL(L"an item of the long list, number " + std::to_wstring(k + 1), btsBody, bpkBody);
    d.SetListMarkerInfo(itemNo, 1, 0, 1, bpkBody, false);
  }
  const double format = b.FormatTime();
  std::printf("10,000-item decimal list: %d items, format %8.3f ms\n", d.GetItemCount(), format);
  // Item 2k is paragraph k+1's marker, item 2k+1 its text.
  const int32_t text5000 = 2 * 4999 + 1;
  std::vector<double> typing;
  const size_t length = d.GetItemText(text5000).size();
  for (int32_t r = 0; r < Runs; ++r) {
    d.SetCaretToItemPos(text5000, 3);
    TBenchTimer timer;
    ::SendMessageW(b.Editor->GetHandle(), WM_CHAR, 'x', 1);
    typing.push_back(timer.Seconds());
    if (d.GetItemText(text5000).size() != length + 1) std::printf("  (nothing typed)\n");
    d.Undo();
  }
  std::printf("  WM_CHAR in paragraph 5,000       %8.3f ms\n", Median(typing));
  std::vector<double> enter, enterUndo;
  for (int32_t r = 0; r < std::max<int32_t>(Runs / 10, 5); ++r) {
    d.SetCaretToItemPos(1, 3);
    const int32_t count = d.GetItemCount();
    TBenchTimer timer;
    ::SendMessageW(b.Editor->GetHandle(), WM_KEYDOWN, VK_RETURN, 1);
    enter.push_back(timer.Seconds());
    // A list item split in two: the new paragraph gets a marker of its own.
    if (d.GetItemCount() != count + 2) std::printf("  (Enter did not split item 1)\n");
    enterUndo.push_back(b.Undo());
  }
  std::printf("  Enter in item 1                  %8.3f ms (%.2f x format), Undo %8.3f ms\n",
              Median(enter), Median(enter) / format, Median(enterUndo));
}

// The grid edits of 1,000 and 10,000 rows and their undo, against formatting the document.
void TableRows(HWND Host, int32_t Runs) {
  for (const int32_t rows : {1'000, 10'000}) {
    TTableBench tb(Host, rows);
    TLMEditLMData& d = tb.B.D();
    std::vector<double> full;
    for (int32_t r = 0; r < 3; ++r) {
      TBenchTimer timer;
      tb.B.Editor->Format();
      full.push_back(timer.Seconds());
    }
    const double format = Median(full);
    std::printf("%d x 10 table: format %8.3f ms\n", rows, format);
    const int32_t runs = std::max<int32_t>(rows >= 10'000 ? Runs / 20 : Runs / 4, 3);
    for (int k = 0; k < 4; ++k) {
      std::vector<double> edit, undo;
      for (int32_t r = 0; r < runs; ++r) {
        const int32_t groups = d.UndoList->Count();
        TBenchTimer timer;
        tb.Edit(k);
        edit.push_back(timer.Seconds());
        if (d.UndoList->Count() != groups + 1)
          std::printf("  (%s made no undo group)\n", TTableBench::Names[k]);
        d.Deselect(nullptr, false);
        undo.push_back(tb.B.Undo());
      }
      std::printf("  %-24s %8.3f ms (%.2f x format), Undo %8.3f ms (%.2f x)\n",
                  TTableBench::Names[k], Median(edit), Median(edit) / format, Median(undo),
                  Median(undo) / format);
    }
  }
}

// A text and a paragraph style on every cell of the bench's table, each undone, Runs times,
// against its layout of f ms.
void RestyleRows(TInplaceBench& b, double f, int32_t Runs) {
  for (const bool para : {false, true}) {
    std::vector<double> restyle, undo;
    // The CPU time of all runs of each, whose mean the tick's coarseness blurs less than a run.
    double cpu[2] = {};
    // Cells laid out, cells measured and allocations made by the last restyle and its undo:
    // the load on a shared machine moves the times, not these.
    int64_t laid[2] = {}, measured[2] = {}, allocations[2] = {};
    const auto counted = [&](int k, const auto& Step) {
      const int64_t l = LMTableCellLayoutCount(), m = LMTableCellMeasureCount();
      const int64_t a = ReadHeapCounters().Allocations;
      const double c = ThreadSeconds();
      TBenchTimer timer;
      Step();
      const double t = timer.Seconds();
      cpu[k] += ThreadSeconds() - c;
      laid[k] = LMTableCellLayoutCount() - l;
      measured[k] = LMTableCellMeasureCount() - m;
      allocations[k] = ReadHeapCounters().Allocations - a;
      return t;
    };
    for (int32_t i = 0; i < Runs; ++i) {
      const int32_t groups = b.D().UndoList->Count();
      restyle.push_back(counted(0, [&] { b.Restyle(para); }));
      if (b.D().UndoList->Count() != groups + 1)
        std::printf("  (the restyle made no undo group)\n");
      b.D().Deselect(nullptr, false);
      undo.push_back(counted(1, [&] { b.D().Undo(); }));
    }
    // The fastest run beside the median: on a loaded machine the least disturbed.
    const auto fastest = [](const std::vector<double>& v) {
      return v.empty() ? 0 : *std::min_element(v.begin(), v.end()) * 1000.0;
    };
    std::printf(
        "  a %s style on all 10,000 cells %8.3f ms (%.2f x layout; fastest %.3f), Undo %8.3f ms "
        "(%.2f x; fastest %.3f); cells laid out %lld and %lld, measured %lld and %lld; "
        "allocations %lld and %lld; mean CPU time %.1f and %.1f ms\n",
        para ? "paragraph" : "text", Median(restyle), Median(restyle) / f, fastest(restyle),
        Median(undo), Median(undo) / f, fastest(undo), static_cast<long long>(laid[0]),
        static_cast<long long>(laid[1]), static_cast<long long>(measured[0]),
        static_cast<long long>(measured[1]), static_cast<long long>(allocations[0]),
        static_cast<long long>(allocations[1]), cpu[0] * 1000.0 / std::max(Runs, 1),
        cpu[1] * 1000.0 / std::max(Runs, 1));
  }
}

// The in-place editor on a cell of the word tables: opening it, a keystroke in it that keeps
// the cell's height and one that changes it (Enter, and BackSpace joining the lines again),
// against laying the table out; restyling every cell of the 1,000-row table (a text and a
// paragraph style) and its undo.
void InplaceRows(HWND Host, int32_t Runs) {
  for (const int32_t rows : {1'000, 10'000}) {
    TInplaceBench b(Host, rows);
    TLMTableItemInfo* table = b.Table;
    if (!table) continue;
    const int32_t row = rows / 2, col = 5;
    std::vector<double> open, key, enter, back, format;
    for (int32_t i = 0; i < Runs; ++i) {
      TBenchTimer timer;
      table->EditCell(row, col);
      open.push_back(timer.Seconds());
      table->CloseInplaceEditor(true);
    }
    table->EditCell(row, col);
    TWinControl* cellEditor = b.CellEditor();
    for (int32_t i = 0; cellEditor && i < Runs; ++i) {
      TBenchTimer timer;
      ::SendMessageW(cellEditor->GetHandle(), WM_CHAR, 'x', 1);
      key.push_back(timer.Seconds());
    }
    const int32_t height = b.D().DocumentHeight;
    bool moved = true;
    // At the start of the cell Enter always adds a line, and BackSpace takes it away again.
    if (auto* e = dynamic_cast<TCustomLumetraEdit*>(cellEditor)) {
      TLMEditLMData& data = e->EditData();
      data.SetSelectionBounds(0, data.GetOffsBeforeItem(0), 0, data.GetOffsBeforeItem(0));
    }
    for (int32_t i = 0; cellEditor && i < Runs; ++i) {
      TBenchTimer timer;
      TInplaceBench::Key(cellEditor, VK_RETURN);
      enter.push_back(timer.Seconds());
      moved = moved && b.D().DocumentHeight > height;
      TBenchTimer again;
      TInplaceBench::Key(cellEditor, VK_BACK);
      back.push_back(again.Seconds());
      moved = moved && b.D().DocumentHeight == height;
    }
    table->CloseInplaceEditor(true);
    for (int32_t i = 0; i < std::min(Runs, 20); ++i) format.push_back(b.Format());
    const double f = Median(format);
    std::printf("%d x 10 table: editor opened on a cell %8.3f ms, a keystroke in it %8.3f ms, "
                "the document laid out again %8.3f ms\n",
                rows, Median(open), Median(key), f);
    std::printf("  Enter in the cell (the rows below move) %8.3f ms (%.1f %% of the layout), "
                "BackSpace joining the lines %8.3f ms (%.1f %%)%s\n",
                Median(enter), 100 * Median(enter) / f, Median(back), 100 * Median(back) / f,
                moved ? "" : " (the table's height did not follow)");
    if (rows == 1'000) RestyleRows(b, f, std::max<int32_t>(Runs / 40, 3));
  }
}

}  // namespace

int RunBenchEdit(int argc, wchar_t** argv) {
  int32_t runs = 200;
  bool all = false, only10 = false, navigation = false, styles = false, transfer = false,
       tables = false, inplace = false, restyle = false, resize = false, spelling = false,
       paste = false, richEdit = false, realProfile = false;
  std::string profile;
  std::wstring symbols;
  TShownOptions shown;
  shown.RealTextPath = L"build\\bench\\real-text.txt";
  int64_t profileKilobytes = 10;
  bool runsGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    if (a == L"--all") all = true;
    if (a == L"--only-10mb") only10 = true;
    if (a == L"--navigation") navigation = true;
    if (a == L"--styles") styles = true;
    if (a == L"--transfer") transfer = true;
    if (a == L"--tables") tables = true;
    if (a == L"--inplace") inplace = true;
    if (a == L"--restyle") restyle = true;
    if (a == L"--spelling") spelling = true;
    if (a == L"--resize") resize = true;
    if (a == L"--paste") paste = true;
    if (a == L"--rich-edit") richEdit = true;
    if (a == L"--real") realProfile = true;
    if (a == L"--generated-only") shown.GeneratedOnly = true;
    if (a == L"--real-only") shown.RealOnly = true;
    if (a == L"--no-control") shown.NoControl = true;
    if (a == L"--real-text" && i + 1 < argc) shown.RealTextPath = argv[++i];
    if (a == L"--size" && i + 1 < argc) {
      const std::wstring size = argv[++i];
      shown.All = false;
      shown.OnlyBytes = size == L"10kb" ? 10'000 : size == L"1mb" ? 1'000'000 : 10'000'000;
    }
    if (a == L"--profile-kb" && i + 1 < argc)
      profileKilobytes = std::clamp<int64_t>(_wtoi(argv[++i]), 1, 200'000);
    if (a == L"--runs" && i + 1 < argc) {
      runs = std::max(1, _wtoi(argv[++i]));
      runsGiven = true;
    }
    if (a == L"--profile" && i + 1 < argc) {
      const std::wstring row = argv[++i];
      profile.assign(row.begin(), row.end());
    }
    if (a == L"--symbols" && i + 1 < argc) symbols = argv[++i];
    if (a == L"--profile-mb" && i + 1 < argc)
      ProfileMegabytes = std::clamp<int64_t>(_wtoi(argv[++i]), 1, 200);
  }
  if (!EnsureLibraryStarted()) {
    std::printf("the library did not start\n");
    return 1;
  }
  if (richEdit) {
    shown.Runs = runsGiven ? runs : 15;
    RunShownRows(shown);
    FreeOpenViewers();
    return 0;
  }
  if (profile.rfind("shown-", 0) == 0) {
    ProfileShownRow(profile, profileKilobytes * 1000, realProfile, runs, shown.RealTextPath,
                    symbols);
    FreeOpenViewers();
    return 0;
  }
  HWND host = MakeHostWindow(false);
  if (!profile.empty()) {
    Profile(host, profile, runs, symbols);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }
  std::printf("medians of %d runs\n", runs);
  if (restyle) {
    TInplaceBench b(host, 1'000);
    std::vector<double> format, full;
    for (int32_t i = 0; i < 20; ++i) {
      format.push_back(b.Format());
      TBenchTimer timer;
      b.Editor.Format();
      full.push_back(timer.Seconds());
    }
    std::printf(
        "1000 x 10 table: format %8.3f ms (fastest %.3f), the document laid out again %8.3f ms "
        "(fastest %.3f)\n",
        Median(full), *std::min_element(full.begin(), full.end()) * 1000.0, Median(format),
        *std::min_element(format.begin(), format.end()) * 1000.0);
    if (b.Table) RestyleRows(b, Median(format), runs);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }
  if (tables || inplace) {
    if (!inplace) TableRows(host, runs);
    InplaceRows(host, runs);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }
  if (spelling) {
    SpellingRows(host, runs);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }
  if (transfer) {
    TEditBench b(host, 10'000'000);
    std::printf("10 MB document: %d items\n", b.D().GetItemCount());
    TransferRows(host, b, runs);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }
  if (resize) {
    TEditBench b(host, 10'000'000);
    std::printf("10 MB document: %d items, %d draw items\n", b.D().GetItemCount(),
                b.D().DrawItems->Count());
    ResizeRows(b, runs);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }
  if (paste) {
    for (const int64_t bytes : {int64_t{1'000'000}, int64_t{10'000'000}, int64_t{50'000'000}}) {
      if ((only10 && bytes != 10'000'000) || (!all && bytes > 10'000'000)) continue;
      TEditBench b(host, bytes);
      std::printf("%lld MB document: %d items\n", static_cast<long long>(bytes / 1'000'000),
                  b.D().GetItemCount());
      PasteSlice(host, b, runs);
    }
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }
  if (navigation || styles) {
    // Only the navigation (or the restyling) rows, at each size.
    for (const int64_t bytes : {int64_t{1'000'000}, int64_t{10'000'000}, int64_t{50'000'000}}) {
      if ((only10 && bytes != 10'000'000) || (!all && bytes > 10'000'000)) continue;
      TEditBench b(host, bytes);
      TLMEditLMData& d = b.D();
      std::printf("%lld MB document: %d items, %d draw items\n",
                  static_cast<long long>(bytes / 1'000'000), d.GetItemCount(),
                  d.DrawItems->Count());
      if (navigation)
        NavigationRows(b, b.TextItemFrom(0), b.TextItemFrom(d.GetItemCount() / 2), runs);
      else
        StyleRows(b, runs);
    }
    if (styles) ListRows(host, runs);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }
  if (!only10) Run(host, "1 MB", 1'000'000, runs);
  Run(host, "10 MB", 10'000'000, runs);
  if (all) Run(host, "50 MB", 50'000'000, runs);
  ListRows(host, runs);
  ::DestroyWindow(host);
  FreeOpenViewers();
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  return RunReportingErrors("bench_edit", [&] { return RunBenchEdit(argc, argv); });
}
