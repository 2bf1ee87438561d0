// The shown editor beside the system's rich-edit control: each in a top-level window whose
// client area is 800 x 600 pixels, shown and focused in its turn, loaded with the same
// content (bench/open's generated document as our LMF and as RTF, the real text as LMF and as
// UTF-16 text). A sample posts one key (WM_KEYDOWN, with the modifiers in the thread's keyboard
// state) and handles the thread's messages, TranslateMessage's WM_CHAR and the painting among
// them, until none is left; the window is then painted. The two sides take turns sample by
// sample, so that a busy machine's swings fall on both.
#include "bench/edit/BenchShown.h"

#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <functional>
#include <memory>
#include <vector>

#include "bench/open/BenchContent.h"
#include "bench/open/BenchFiles.h"
#include "bench/open/BenchHost.h"
#include "bench/open/BenchLMF.h"
#include "bench/open/BenchProfile.h"
#include "bench/open/BenchRTF.h"
#include "bench/open/BenchRealText.h"
#include "bench/open/BenchRichEdit.h"
#include "bench/open/BenchTimer.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "platform/Win32.h"
#include "tools/KeyInput.h"

namespace lectara::bench {

namespace {

constexpr uint32_t Seed = 20261212;

// The machine's load as the kernel reports it (Wine reads the host's files through Z:).
std::string LoadAverage() {
  FILE* f = _wfopen(L"Z:\\proc\\loadavg", L"rb");
  if (!f) return "unknown";
  char line[128] = {};
  const bool read = std::fgets(line, sizeof(line), f) != nullptr;
  std::fclose(f);
  if (!read) return "unknown";
  const std::string text = line;
  const size_t third = text.find(' ', text.find(' ', text.find(' ') + 1) + 1);
  return text.substr(0, third);
}

// Handles the thread's messages until none is left; WM_PAINT comes when nothing else waits.
void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Where a profiled key's time went: the window's painting (WM_PAINT, however it came, posted
// or sent by UpdateWindow inside another handler) and the key's other messages without the
// painting they caused; seconds, reset by the caller. A window procedure put before the
// editor's own counts them.
struct TSplit {
  double Paint = 0, Messages = 0;
  int Depth = 0;
  double Nested = 0;  // painting inside the message being timed
};
TSplit Split;
WNDPROC SplitNext = nullptr;

LRESULT CALLBACK SplitProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  const bool paint = Msg == WM_PAINT;
  const double nestedBefore = Split.Nested;
  ++Split.Depth;
  TBenchTimer timer;
  const LRESULT result = ::CallWindowProcW(SplitNext, Wnd, Msg, W, L);
  const double seconds = timer.Seconds();
  --Split.Depth;
  if (paint) {
    Split.Paint += seconds;
    if (Split.Depth > 0) Split.Nested += seconds;
  } else if (Split.Depth == 0) {
    Split.Messages += seconds - (Split.Nested - nestedBefore);
    Split.Nested = 0;
  }
  return result;
}

struct TKey {
  UINT Vk = 0;
  bool Ctrl = false, Shift = false;
};

// Where a row puts the caret before its key.
enum TPlace {
  plEnd,        // the document's end
  plStart,      // the document's start
  plMiddle,     // inside a word of a paragraph half way down
  plParaStart,  // the start of a paragraph half way down (BackSpace joins it to the one before)
  plParaEnd     // the end of the paragraph before it (Delete joins them)
};

// One side: a top-level window holding the editor or the control.
class TSide {
 public:
  virtual ~TSide() {
    if (FFrame) ::DestroyWindow(FFrame);
  }
  virtual const char* Name() const = 0;
  // The window the keys go to.
  virtual HWND Window() const = 0;
  // The caret at P, its line about ten lines below the window's top.
  virtual void Place(TPlace P) = 0;
  // Changes with every edit, undo and redo; the same again once an edit is undone.
  virtual int64_t Signature() = 0;
  // Where the caret is (a navigation key moves it), and the view's top.
  virtual int64_t CaretPlace() = 0;
  virtual TKey RedoKey() const = 0;

  // This side shown and focused, the other hidden; what that paints is done.
  void Activate(TSide* Other) {
    if (Other && ::IsWindowVisible(Other->FFrame)) ::ShowWindow(Other->FFrame, SW_HIDE);
    if (!::IsWindowVisible(FFrame)) ::ShowWindow(FFrame, SW_SHOW);
    ::SetForegroundWindow(FFrame);
    ::SetFocus(Window());
    Pump();
  }

 protected:
  HWND FFrame = MakeHostWindow(false);
};

class TOurSide : public TSide {
 public:
  // Generated content, or with LmfPath the document in that file.
  TOurSide(const BenchContent* Content, const std::wstring& LmfPath) {
    FEditor = std::make_unique<TLumetraEdit>(nullptr);
    auto* style = new TLMStyle(FEditor.get());
    FEditor->SetStyle(style);
    TLMOptions options = FEditor->GetOptions();
    options.Include(lmoClientTextWidth);
    FEditor->SetOptions(options);
    FEditor->SetParentWindow(FFrame);
    FEditor->SetBounds(0, 0, ClientWidth, ClientHeight);
    FEditor->GetHandle();
    if (Content)
      BuildDocument(*Content, *FEditor->LMData, *style);
    else
      FEditor->LoadLMF(LmfPath);
    FEditor->Format();
  }
  ~TOurSide() override { FEditor.reset(); }
  const char* Name() const override { return "ours"; }
  HWND Window() const override { return FEditor->GetHandle(); }
  TLMEditLMData& D() { return FEditor->EditData(); }
  TKey RedoKey() const override { return TKey{'Z', true, true}; }

  int64_t Signature() override {
    return int64_t{D().UndoList->Count()} * 100000 + D().RedoList->Count();
  }
  int64_t CaretPlace() override {
    int32_t item = 0, offs = 0;
    D().GetSelectionBoundsEx(item, offs, item, offs, false);
    return (int64_t{item} << 32) + offs;
  }

  void Place(TPlace P) override {
    TLMEditLMData& d = D();
    const int32_t count = d.GetItemCount();
    int32_t item = 0, offs = d.GetOffsBeforeItem(0);
    switch (P) {
      case plEnd:
        item = count - 1;
        offs = d.GetOffsAfterItem(item);
        break;
      case plStart:
        break;
      case plMiddle:
        item = TextItemFrom(count / 2, 8);
        offs = 1 + static_cast<int32_t>(d.GetItemTextW(item).size()) / 2;
        break;
      case plParaStart:
      case plParaEnd:
        item = JoinableParaStart(count / 2);
        offs = d.GetOffsBeforeItem(item);
        if (P == plParaEnd) {
          --item;
          offs = d.GetOffsAfterItem(item);
        }
        break;
    }
    d.SetCaretToItemPos(item, offs);
    FEditor->ScrollTo(std::max(0, d.GetCaretDocPoint().Y - 10 * 16));
    d.SetCaretToItemPos(item, offs);
  }

 private:
  std::unique_ptr<TLumetraEdit> FEditor;

  // The first shown text item at or after ItemNo with at least MinLength characters.
  int32_t TextItemFrom(int32_t ItemNo, size_t MinLength) {
    TLMEditLMData& d = D();
    for (int32_t i = std::max(ItemNo, 0); i < d.GetItemCount(); ++i)
      if (d.GetItem(i)->StyleNo >= 0 && d.GetItem(i)->DrawItemNo >= 0 &&
          d.GetItemTextW(i).size() >= MinLength)
        return i;
    return 0;
  }
  // A paragraph start at or after ItemNo whose item and the item before are shown text.
  int32_t JoinableParaStart(int32_t ItemNo) {
    TLMEditLMData& d = D();
    for (int32_t i = std::max(ItemNo, 1); i < d.GetItemCount(); ++i)
      if (d.IsParaStart(i) && d.GetItem(i)->StyleNo >= 0 && d.GetItem(i - 1)->StyleNo >= 0 &&
          d.GetItem(i)->DrawItemNo >= 0 && d.GetItem(i - 1)->DrawItemNo >= 0 &&
          !d.GetItemTextW(i).empty() && !d.GetItemTextW(i - 1).empty())
        return i;
    return 1;
  }
};

class TRichEditSide : public TSide {
 public:
  // Rtf, or with PlainText UTF-16 text (no byte-order mark) shown in Arial 10.
  TRichEditSide(const std::string& Data, bool PlainText) {
    LoadRichEdit();
    FWindow = ::CreateWindowExW(
        0, L"RICHEDIT50W", L"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL, 0, 0,
        ClientWidth, ClientHeight, FFrame, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!FWindow) return;
    ::SendMessageW(FWindow, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    if (PlainText) SetPlainTextFormat(FWindow);
    StreamInFromMemory(FWindow, Data, PlainText ? SF_TEXT | SF_UNICODE : SF_RTF);
    ::SendMessageW(FWindow, EM_EMPTYUNDOBUFFER, 0, 0);
  }
  bool Ok() const { return FWindow != nullptr; }
  const char* Name() const override { return "control"; }
  HWND Window() const override { return FWindow; }
  TKey RedoKey() const override { return TKey{'Y', true, false}; }

  int64_t Signature() override {
    GETTEXTLENGTHEX gtl{GTL_NUMCHARS, 1200};
    return ::SendMessageW(FWindow, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0);
  }
  int64_t CaretPlace() override {
    CHARRANGE r{};
    ::SendMessageW(FWindow, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r.cpMax;
  }

  void Place(TPlace P) override {
    const LONG length = static_cast<LONG>(Signature());
    LONG at = 0;
    switch (P) {
      case plEnd:
        at = length;
        break;
      case plStart:
        break;
      case plMiddle:
      case plParaStart:
      case plParaEnd: {
        const LONG from = length / 2;
        const std::wstring text = Range(from, std::min<LONG>(length, from + 4000));
        size_t k = 1;
        if (P == plMiddle) {
          // Between two letters of a word of at least eight.
          for (; k + 4 < text.size(); ++k)
            if (std::iswalpha(text[k - 1]) && std::iswalpha(text[k]) &&
                std::iswalpha(text[k + 1]) && std::iswalpha(text[k + 2]) && k >= 4 &&
                std::iswalpha(text[k - 4]))
              break;
        } else {
          // A paragraph end between two paragraphs of text.
          for (; k + 1 < text.size(); ++k)
            if (text[k] == L'\r' && text[k - 1] != L'\r' && text[k + 1] != L'\r') break;
          if (P == plParaStart) ++k;
        }
        at = from + static_cast<LONG>(k);
        break;
      }
    }
    Select(at);
    const LRESULT line = ::SendMessageW(FWindow, EM_EXLINEFROMCHAR, 0, at);
    const LRESULT first = ::SendMessageW(FWindow, EM_GETFIRSTVISIBLELINE, 0, 0);
    ::SendMessageW(FWindow, EM_LINESCROLL, 0, (line - 10) - first);
    Select(at);
  }

 private:
  HWND FWindow = nullptr;

  void Select(LONG At) {
    CHARRANGE r{At, At};
    ::SendMessageW(FWindow, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    ::SendMessageW(FWindow, EM_SCROLLCARET, 0, 0);
  }
  std::wstring Range(LONG From, LONG To) {
    std::wstring text(static_cast<size_t>(std::max<LONG>(To - From, 0)) + 1, L'\0');
    TEXTRANGEW tr{{From, To}, text.data()};
    const LRESULT n = ::SendMessageW(FWindow, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
    text.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
    return text;
  }
};

// With LECTARA_BENCH_MARKS set, each timed key is framed by two atom look-ups that a trace of
// the window system's server (wineserver -f -d1) shows, so that the requests one key makes can
// be counted.
void Mark(const char* Side, UINT Vk, const char* Edge) {
  static const bool marks = ::GetEnvironmentVariableW(L"LECTARA_BENCH_MARKS", nullptr, 0) > 0;
  if (!marks) return;
  char name[64];
  std::snprintf(name, sizeof(name), "lectara-key-%s-%s-%02x", Edge, Side, Vk);
  ::GlobalFindAtomA(name);
}

// Posts Key to the side's window and handles the messages until the window is painted;
// answers the seconds. The key's release follows outside the time.
double TimeKey(TSide& Side, TKey Key) {
  Pump();
  double seconds = 0;
  {
    const tools::TModifierState mods(tools::TKeyMods{Key.Ctrl, Key.Shift, false});
    Mark(Side.Name(), Key.Vk, "start");
    TBenchTimer timer;
    ::PostMessageW(Side.Window(), WM_KEYDOWN, Key.Vk, tools::KeyLParam(Key.Vk, 1, false, false));
    Pump();
    ::UpdateWindow(::GetAncestor(Side.Window(), GA_ROOT));
    ::GdiFlush();
    seconds = timer.Seconds();
    Mark(Side.Name(), Key.Vk, "end");
    ::PostMessageW(Side.Window(), WM_KEYUP, Key.Vk, tools::KeyLParam(Key.Vk, 1, false, true));
  }
  Pump();
  return seconds;
}

constexpr TKey Undo{'Z', true, false};

// One row: the caret placed, a preparation, the timed key, and what puts the document back.
struct TRow {
  const char* Name;
  TPlace Place;
  enum { pNone, pType, pTypeUndo } Prepare;
  TKey Key;             // Vk 0: the side's redo key
  bool Revert;          // undo the key after the sample
  bool Changes;         // the key changes the document (or undoes, redoes)
  double Target;        // ms
  bool AgainstControl;  // also at most the control's time
};

const TRow Rows[] = {
    {"typing at the end", plEnd, TRow::pNone, {'X'}, true, true, 2, true},
    {"Enter in the middle", plMiddle, TRow::pNone, {VK_RETURN}, true, true, 5, true},
    {"Undo of a keystroke", plMiddle, TRow::pType, Undo, false, true, 3, true},
    {"Redo of a keystroke", plMiddle, TRow::pTypeUndo, {0}, true, true, 3, true},
    {"BackSpace joining paragraphs", plParaStart, TRow::pNone, {VK_BACK}, true, true, 5, true},
    {"Delete joining paragraphs", plParaEnd, TRow::pNone, {VK_DELETE}, true, true, 5, true},
    {"Page Down", plMiddle, TRow::pNone, {VK_NEXT}, false, false, 1, false},
    {"Ctrl+End", plStart, TRow::pNone, {VK_END, true}, false, false, 1, false},
};

// One sample of Row on Side (already active): answers the key's seconds; Wrong is set when
// the key did not change (or changed) the document as it should.
// With Profiling, only the timed key is sampled. Split, when given, gets where the key's
// time went (the side's window being split).
double Sample(TSide& Side, const TRow& Row, bool& Wrong, TSplit* KeySplit = nullptr,
              bool Profiling = false) {
  Side.Place(Row.Place);
  if (Row.Prepare != TRow::pNone) TimeKey(Side, TKey{'X'});
  if (Row.Prepare == TRow::pTypeUndo) TimeKey(Side, Undo);
  const int64_t before = Side.Signature(), caret = Side.CaretPlace();
  if (Profiling) SetProfileSampling(true);
  Split = TSplit{};
  const double seconds = TimeKey(Side, Row.Key.Vk ? Row.Key : Side.RedoKey());
  if (KeySplit) *KeySplit = Split;
  if (Profiling) SetProfileSampling(false);
  if ((Side.Signature() != before) != Row.Changes || (!Row.Changes && Side.CaretPlace() == caret))
    Wrong = true;
  if (Row.Revert) TimeKey(Side, Undo);
  return seconds;
}

struct TContent {
  std::string Name;
  std::unique_ptr<BenchContent> Generated;  // or the real text's files
  RealTextDocument Real;
};

bool MakeContent(bool Real, int64_t Bytes, const std::wstring& RealTextPath, TContent& C) {
  const std::string size = Bytes >= 1'000'000 ? std::to_string(Bytes / 1'000'000) + " MB"
                                              : std::to_string(Bytes / 1'000) + " KB";
  C.Name = (Real ? "real text " : "generated ") + size;
  if (!Real) {
    C.Generated = std::make_unique<BenchContent>(GenerateContent(Bytes * 10 / 28, Seed));
    return true;
  }
  ::CreateDirectoryW(L"build", nullptr);
  ::CreateDirectoryW(L"build\\bench", nullptr);
  const std::wstring name = L"shown-real-" + std::to_wstring(Bytes);
  return MakeRealTextDocument(RealTextPath, Bytes, L"build\\bench", name.c_str(), C.Real);
}

std::unique_ptr<TOurSide> MakeOurs(const TContent& C) {
  return std::make_unique<TOurSide>(C.Generated.get(), C.Real.LmfPath);
}

std::unique_ptr<TRichEditSide> MakeControl(const TContent& C) {
  if (C.Generated)
    return std::make_unique<TRichEditSide>(ContentToRTF(*C.Generated, RichEditKeepsFieldResults()),
                                           false);
  // The text file holds UTF-16 after its byte-order mark.
  std::string text;
  ReadWholeFile(C.Real.TextPath, text);
  return std::make_unique<TRichEditSide>(text.size() >= 2 ? text.substr(2) : text, true);
}

}  // namespace

void RunShownRows(const TShownOptions& Options) {
  std::printf(
      "Shown editor against the rich-edit control (RICHEDIT50W): each in a shown, focused window "
      "of %d x %d pixels; a key posted, its messages handled until the window is painted; "
      "medians of %d, the sides alternated. Load at the start %s\n",
      ClientWidth, ClientHeight, Options.Runs, LoadAverage().c_str());
  std::printf("  %-19s %-29s %9s %10s %7s  %-22s %s\n", "content", "row", "ours ms", "control ms",
              "ratio", "target", "met");
  std::fflush(stdout);
  int met = 0, rows = 0;
  for (const bool real : {false, true}) {
    if ((real && Options.GeneratedOnly) || (!real && Options.RealOnly)) continue;
    for (const int64_t bytes : {int64_t{10'000}, int64_t{1'000'000}, int64_t{10'000'000}}) {
      if (!Options.All && bytes != Options.OnlyBytes) continue;
      TContent content;
      if (!MakeContent(real, bytes, Options.RealTextPath, content)) {
        std::printf("  (no real text in %ls: bash bench/open/real-text.sh makes it)\n",
                    Options.RealTextPath.c_str());
        continue;
      }
      auto ours = MakeOurs(content);
      std::unique_ptr<TRichEditSide> control;
      if (!Options.NoControl) {
        control = MakeControl(content);
        if (!control->Ok()) {
          std::printf("  (no rich-edit control)\n");
          control.reset();
        }
      }
      TSide* active = nullptr;
      const auto use = [&](TSide& s) {
        if (active == &s) return;
        TSide* other = &s == ours.get() ? static_cast<TSide*>(control.get()) : ours.get();
        s.Activate(other);
        active = &s;
      };
      for (const TRow& row : Rows) {
        std::vector<double> mine, theirs;
        bool wrongOurs = false, wrongControl = false;
        for (int32_t r = 0; r < Options.Runs; ++r) {
          for (int k = 0; k < 2; ++k) {
            const bool first = (r + k) % 2 == 0;
            if (first) {
              use(*ours);
              mine.push_back(Sample(*ours, row, wrongOurs));
            } else if (control) {
              use(*control);
              theirs.push_back(Sample(*control, row, wrongControl));
            }
          }
        }
        const double a = MedianMilliseconds(mine), b = MedianMilliseconds(theirs);
        const bool ok = a <= row.Target && (!row.AgainstControl || !control || a <= b);
        char target[40];
        std::snprintf(target, sizeof(target), "<= %g ms%s", row.Target,
                      row.AgainstControl ? ", <= control" : "");
        std::printf("  %-19s %-29s %9.3f %10.3f %7.2f  %-22s %s%s%s\n", content.Name.c_str(),
                    row.Name, a, b, b > 0 ? a / b : 0.0, target, ok ? "met" : "NOT MET",
                    wrongOurs ? " (ours: the key did not act)" : "",
                    wrongControl ? " (control: the key did not act)" : "");
        std::fflush(stdout);
        met += ok ? 1 : 0;
        ++rows;
      }
    }
  }
  std::printf("  %d of %d rows met. Load at the end %s\n", met, rows, LoadAverage().c_str());
}

void ProfileShownRow(const std::string& Row, int64_t Bytes, bool Real, int32_t Runs,
                     const std::wstring& RealTextPath, const std::wstring& Symbols) {
  static const char* const names[] = {"shown-type", "shown-enter",  "shown-undo", "shown-redo",
                                      "shown-back", "shown-delete", "shown-pgdn", "shown-end"};
  const auto at = std::find(std::begin(names), std::end(names), Row);
  if (at == std::end(names)) {
    std::printf(
        "--profile shown-type|shown-enter|shown-undo|shown-redo|shown-back|shown-delete"
        "|shown-pgdn|shown-end [--profile-kb K] [--real]\n");
    return;
  }
  const TRow& row = Rows[at - std::begin(names)];
  TContent content;
  if (!MakeContent(Real, Bytes, RealTextPath, content)) {
    std::printf("no real text in %ls\n", RealTextPath.c_str());
    return;
  }
  auto ours = MakeOurs(content);
  ours->Activate(nullptr);
  // The key's time and where it went, before the sampled runs.
  SplitNext = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(ours->Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SplitProc)));
  std::vector<double> key, paint, messages;
  bool wrong = false;
  for (int32_t r = 0; r < std::max(Runs, 5); ++r) {
    TSplit split;
    key.push_back(Sample(*ours, row, wrong, &split));
    paint.push_back(split.Paint);
    messages.push_back(split.Messages);
  }
  ::SetWindowLongPtrW(ours->Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SplitNext));
  std::printf(
      "profile of %d runs of %s (%s) on %s: the key %.3f ms, of which painting %.3f ms "
      "and its other messages %.3f ms (medians; the rest is posting and fetching the "
      "messages)%s\n",
      Runs, Row.c_str(), row.Name, content.Name.c_str(), MedianMilliseconds(key),
      MedianMilliseconds(paint), MedianMilliseconds(messages),
      wrong ? "; the key did not act" : "");
  ProfileOpen(
      [&] {
        bool ignored = false;
        SetProfileSampling(false);
        for (int32_t r = 0; r < Runs; ++r) Sample(*ours, row, ignored, nullptr, true);
        SetProfileSampling(true);
      },
      Symbols);
}

}  // namespace lectara::bench
