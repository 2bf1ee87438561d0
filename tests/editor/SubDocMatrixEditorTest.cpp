// What a user does in the editor gives the same result wherever the content is: the table of
// interactions by places of the viewer's, in the editor host (real window messages to the window
// under the mouse or holding the focus: a cell's editor once a click opened it). Every place
// holds the same content; each cell of the table compares what the interaction gave in the place
// with what it gave in the main document at the same point of the content, moved to the place's
// box and turned with it. Every edit is undone and redone: undo gives the bytes the document had
// before it, redo the bytes it had after it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DropData.h"
#include "SubDocMatrix.h"
#include "common/ClipboardPut.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "editor/LMTInplace.h"
#include "platform/OleObjects.h"
#include "platform/ActnList.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "tables/LMTable.h"
#include "tools/EditorHost.h"
#include "tools/KeyInput.h"
#include "viewer/LMPopup.h"
#include "viewer/LMThread.h"
#include "viewer/LumetraLMData.h"

namespace lectara::matrixtest {
namespace {

constexpr int32_t EditorWidth = 700, EditorHeight = 520;

// The editor host holding the content, a table of places, lines, a second table and lines.
struct TEditorPlaces {
  TEditorPlaces() : Host(EditorWidth, EditorHeight) {
    EXPECT_TRUE(Host.Open(L"")) << WideToUtf8(Host.Error());
    TLumetraEdit& e = Host.Editor();
    SetLooks(*e.GetStyle());
    TParaInfos& paras = e.GetStyle()->GetParaStyles();
    while (paras.Count() < 2) paras.Add();
    paras.Items(1)->SetAlignment(lmaCenter);
    TLMEditLMData& d = e.EditData();
    d.Clear();
    P = BuildPlaces(d, true);
    e.Format();
    PlaceScrolled(P, d, e.GetVSmallStep());
    Places = P.Places;
    Start = Lmf();
  }

  TLumetraEdit& E() { return Host.Editor(); }
  HWND Window() { return E().GetHandle(); }
  bool Step(const std::wstring& S) {
    const bool ok = Host.RunStep(S);
    EXPECT_TRUE(ok) << WideToUtf8(S) << ": " << WideToUtf8(Host.Error());
    return ok;
  }

  // The document as saved.
  std::string Lmf() {
    TMemoryStream s;
    E().SaveLMFToStream(s, false);
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
  }

  // The place's view: the document as it started (loaded again when an edit left it changed),
  // scrolled to the place's position, the caret at the start, no cell edited.
  void Reset(const TPlace& P) {
    Park();
    if (const std::string now = Lmf(); now != Start) {
      size_t at = 0;
      while (at < now.size() && at < Start.size() && now[at] == Start[at]) ++at;
      ADD_FAILURE() << "the document did not come back to its start before " << P.Name
                    << ": at byte " << at;
    }
    E().EditData().SetSelectionBounds(ContentItems + 1, 1, ContentItems + 1, 1);
    // No click of an earlier cell makes the next press a triple click.
    Later();
    E().SetVScrollPos(P.ScrollY / E().GetVSmallStep());
    ::SetForegroundWindow(Host.Window());
    ::SetFocus(Window());
    Host.Pump();
  }

  // Sent, not pumped: the pointer's own moves (see SendMouse) come without the button, and
  // would end a drag they came in the middle of; they are handled after the release.
  void Mouse(UINT Msg, WPARAM Keys, TPoint At) { SendMouse(Window(), Msg, Keys, At); }
  void Click(TPoint At, WPARAM Extra = 0) {
    Mouse(WM_MOUSEMOVE, Extra, At);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON | Extra, At);
    Mouse(WM_LBUTTONUP, Extra, At);
    Host.Pump();
  }
  // Double (and triple) clicks.
  void MultiClick(TPoint At, int Count) {
    SendClicks(Window(), At, Count);
    Host.Pump();
    Later();
  }
  // The next click comes later than a double click would: no editor counts it as one.
  void Later() {
    E().FDblClickTime = 0;
    ::EnumChildWindows(
        Window(),
        [](HWND W, LPARAM) -> BOOL {
          if (auto* cell = dynamic_cast<TLMTableInplaceEdit*>(FindControl(W))) {
            cell->FClickTime = 0;
            cell->FDblClickTime = 0;
          }
          return TRUE;
        },
        0);
  }
  void Drag(TPoint From, TPoint To) {
    Mouse(WM_MOUSEMOVE, 0, From);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, From);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, {(From.X + To.X) / 2, (From.Y + To.Y) / 2});
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, To);
    Mouse(WM_LBUTTONUP, 0, To);
    Host.Pump();
  }
  // The pointer away from every window of the test.
  void Park() {
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    Host.Pump();
  }

  // The editor that holds the place's content now (a cell's editor while it edits the cell),
  // and the content's first item there.
  TLumetraEdit* Holder(const TPlace& P, int32_t& First) {
    First = P.First;
    TLMTableCellData* cell = P.Cell();
    if (!cell) return &E();
    int32_t r = -1, c = -1;
    TWinControl* edited = cell->GetTable()->GetEditedCell(r, c);
    if (!edited || cell->GetTable()->GetCells(r, c) != cell) return nullptr;
    First = 0;
    return dynamic_cast<TLumetraEdit*>(edited);
  }
  // Where the keyboard goes: "here" when it is the place's editor.
  std::string Focus(const TPlace& P) {
    int32_t first = 0;
    TLumetraEdit* holder = Holder(P, first);
    if (!holder) return "the cell is not edited";
    return ::GetFocus() == holder->GetHandle() ? "" : "the focus is elsewhere ";
  }
  // The selection of the place's editor as "start-end" in its content.
  std::string Selection(const TPlace& P) {
    int32_t first = 0;
    TLumetraEdit* holder = Holder(P, first);
    if (!holder) return "the cell is not edited";
    int32_t si = -1, so = -1, ei = -1, eo = -1;
    holder->EditData().GetSelectionBounds(si, so, ei, eo, false);
    char s[64];
    std::snprintf(s, sizeof s, "%d:%d-%d:%d", si - first, so, ei - first, eo);
    return Focus(P) + s;
  }
  // The shown size of the content's picture.
  std::string PictureSize(const TPlace& P) {
    int32_t first = 0;
    TLumetraEdit* holder = Holder(P, first);
    TCustomLMData* d = holder ? static_cast<TCustomLMData*>(&holder->EditData())
                              : static_cast<TCustomLMData*>(P.Doc);
    TCustomLMItemInfo* item = d->GetItem(first + ContentItems - 1);
    return "picture " + std::to_string(item->GetImageWidth(E().GetStyle())) + "x" +
           std::to_string(item->GetImageHeight(E().GetStyle()));
  }
  // Where the smart pop-up button stands from the screen corner of its item (the content's
  // first line), as "(dx,dy)-(dx,dy)".
  std::string PopupCorner(const TPlace& P) {
    auto* root = dynamic_cast<TLumetraLMData*>(&E().EditData());
    TLMSmartPopupButton* button = root ? root->GetSmartPopupButton() : nullptr;
    if (!button || !button->HandleAllocated()) return "no button";
    RECT r{};
    ::GetWindowRect(button->GetHandle(), &r);
    POINT at{r.left, r.top};
    ::ScreenToClient(Window(), &at);
    const TLMDrawLineInfo* di = E().EditData().DrawItems->Get(E().EditData().GetItem(0)->DrawItemNo);
    const TRect box = ClientBox(P, Window(), {0, 0}, {di->Width, di->Height});
    char s[64];
    std::snprintf(s, sizeof s, "(%ld,%ld)-(%ld,%ld)", at.x - box.Right, at.y - box.Bottom,
                  at.x - box.Right, at.y - box.Bottom);
    return s;
  }
  // Whether the place's editor selects the whole content (and what it selects when not).
  std::string ContentSelected(const TPlace& P) {
    int32_t first = 0;
    TLumetraEdit* holder = Holder(P, first);
    if (!holder) return "the cell is not edited";
    TLMEditLMData& d = holder->EditData();
    int32_t si = -1, so = -1, ei = -1, eo = -1;
    d.GetSelectionBounds(si, so, ei, eo, true);
    const int32_t last = first + ContentItems - 1;
    if (si >= 0 && (si < first || (si == first && so <= d.GetOffsBeforeItem(first))) &&
        (ei > last || (ei == last && eo >= d.GetOffsAfterItem(last))))
      return Focus(P) + "the content selected";
    return Focus(P) + "selected " + std::to_string(si - first) + ":" + std::to_string(so) + "-" +
           std::to_string(ei - first) + ":" + std::to_string(eo);
  }
  // The content's items: their text, "{N}" after an item of text style N other than 0, "<W x
  // H>" for a picture, "|" where a paragraph starts, "[P]" after a paragraph start of paragraph
  // style P other than 0. The content ends before the main document's table.
  std::string Content(const TPlace& P) {
    int32_t first = 0;
    TLumetraEdit* holder = Holder(P, first);
    TCustomLMData* d = holder ? static_cast<TCustomLMData*>(&holder->EditData())
                              : static_cast<TCustomLMData*>(P.Doc);
    std::string out;
    for (int32_t i = first; i < d->GetItemCount(); ++i) {
      TCustomLMItemInfo* item = d->GetItem(i);
      if (dynamic_cast<TLMTableItemInfo*>(item)) break;
      if (i > first && d->IsParaStart(i)) out += "|";
      if (d->IsParaStart(i) && item->ParaNo != 0) out += "[" + std::to_string(item->ParaNo) + "]";
      if (item->StyleNo < 0) {
        out += "<" + std::to_string(item->GetImageWidth(E().GetStyle())) + "x" +
               std::to_string(item->GetImageHeight(E().GetStyle())) + ">";
        continue;
      }
      out += WideToUtf8(d->GetItemTextW(i));
      if (item->StyleNo != 0) out += "{" + std::to_string(item->StyleNo) + "}";
    }
    return out;
  }
  // The caret's rectangle (the system caret of the place's editor) as content pixels.
  std::string Caret(const TPlace& P) {
    int32_t first = 0;
    TLumetraEdit* holder = Holder(P, first);
    if (!holder) return "the cell is not edited";
    const TLMSystemCaret& caret = holder->SystemCaret();
    if (!caret.Visible()) return "no caret";
    POINT a = caret.Position();
    ::MapWindowPoints(caret.Window(), Window(), &a, 1);
    const TRect r = ClientToContent(
        P, {a.x, a.y, a.x + caret.Size().cx, a.y + caret.Size().cy}, Window());
    char s[96];
    std::snprintf(s, sizeof s, "(%d,%d)-(%d,%d)", r.Left, r.Top, r.Right, r.Bottom);
    return s;
  }

  // Edit, then undo and redo with the keys: the content after the edit, how many undo steps
  // gave the start's bytes back (typing is taken back a character a step) and whether as many
  // redo steps gave the edit's. The document ends as it started (the edit undone).
  std::string EditUndoRedo(const TPlace& P, const std::function<void()>& Edit) {
    const std::string before = Lmf();
    Edit();
    const std::string content = Content(P);
    const std::string after = Lmf();
    if (after == before) return content + ", " + Fault("nothing changed");
    int undos = 0;
    while (undos < 10 && Lmf() != before) {
      Step(L"key:z+ctrl");
      ++undos;
    }
    if (Lmf() != before) return content + ", " + Fault("undo did not give the start's bytes");
    for (int i = 0; i < undos; ++i) Step(L"key:z+ctrl+shift");
    const bool redone = Lmf() == after;
    for (int i = 0; i < undos; ++i) Step(L"key:z+ctrl");
    return content + ", undone in " + std::to_string(undos) +
           (redone ? "" : ", " + Fault("redo gave other bytes"));
  }

  // The window's pixels, painted anew (with the cells' editors).
  std::vector<uint32_t> Pixels() {
    ::RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return WindowPixels(Window(), EditorWidth, EditorHeight);
  }
  std::string Colour(const TPlace& Pl, const std::vector<uint32_t>& Px, TColor C) {
    const TPoint size = ContentExtent(E().EditData());
    return ColourBox(Pl, Window(), Px, EditorWidth,
                     ClientBox(Pl, Window(), {0, 0}, {size.X, size.Y}), Pixel(C));
  }
  TContentPoint At(int32_t ItemNo, double Fraction) {
    return ContentAt(E().EditData(), ItemNo, Fraction);
  }
  // The client box of the content with a margin of M content pixels around it.
  TRect Around(const TPlace& Pl, int32_t M) {
    const TPoint size = ContentExtent(E().EditData());
    return ClientBox(Pl, Window(), {-M, -M}, {size.X + M, size.Y + M});
  }
  // The drop target of the editor window under a client point, as the drag loop finds it.
  IDropTarget* TargetAt(TPoint At) {
    auto* editor = dynamic_cast<TCustomLumetraEdit*>(FindControl(MouseTarget(Window(), At)));
    return editor ? editor->GetDropTarget() : nullptr;
  }
  static POINTL Screen(HWND Window, TPoint At) {
    POINT p{At.X, At.Y};
    ::ClientToScreen(Window, &p);
    return {p.x, p.y};
  }
  // Text dragged over client point At (entered, then moved there); What tells what the drag
  // showed meanwhile, before it leaves.
  std::string DragOver(TPoint At, const std::function<std::string()>& What) {
    edittest::TData data;
    data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"DROP");
    IDropTarget* target = TargetAt(At);
    if (!target) return Fault("no drop target");
    const POINTL pt = Screen(Window(), At);
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(data.P, MK_LBUTTON, pt, &effect);
    effect = DROPEFFECT_COPY;
    target->DragOver(MK_LBUTTON, pt, &effect);
    const std::string what = What();
    target->DragLeave();
    return what;
  }
  // Where the drop caret stands: the place's content item and offset, or where else.
  std::string DropCaret(const TPlace& P) {
    const TLMDragDropCaretInfo* info = E().EditData().GetDragDropCaretInfo();
    if (!info || !info->LMData) return "no drop caret";
    int32_t first = 0;
    TLumetraEdit* holder = Holder(P, first);
    const TCustomLMData* doc =
        holder ? static_cast<TCustomLMData*>(&holder->EditData()) : static_cast<TCustomLMData*>(P.Doc);
    if (info->LMData != doc && info->LMData != P.Doc) return "a drop caret elsewhere";
    if (info->LMData == P.Doc) first = P.First;
    return std::to_string(info->ItemNo - first) + ":" + std::to_string(info->ItemOffs);
  }

  tools::TEditorHost Host;
  TPlacesDoc P;
  std::vector<TPlace> Places;
  std::string Start;
};

using TEditorRow = TRow<TEditorPlaces>;

TEST(SubDocMatrix, EditorInteractionsGiveInEveryPlaceWhatTheyGiveInTheMainDocument) {
  const auto started = std::chrono::steady_clock::now();
  TEditorPlaces t;
  const TContentPoint alpha = t.At(0, 0.1), beta = t.At(0, 0.45), gamma = t.At(0, 0.85);
  const TContentPoint picture = t.At(ContentItems - 1, 0.5);
  const auto at = [&](const TPlace& P, TContentPoint C) {
    return ContentToClient(P, C, t.Window());
  };
  // The caret at a point of the place's content (a cell's editor opened by the click).
  const auto caretAt = [&](TEditorPlaces& e, const TPlace& P, TContentPoint C) {
    e.Click(at(P, C));
  };
  // An edit made at the caret put in "beta", undone and redone.
  const auto stepAtCaret = [&](const wchar_t* Step) {
    return [&, Step](TEditorPlaces& e, const TPlace& P) {
      return e.EditUndoRedo(P, [&] {
        caretAt(e, P, beta);
        e.Step(Step);
      });
    };
  };

  std::vector<TEditorRow> rows = {
      {"click (caret)",
       [&](TEditorPlaces& e, const TPlace& P) {
         caretAt(e, P, beta);
         return e.Selection(P);
       }},
      {"caret painted",
       [&](TEditorPlaces& e, const TPlace& P) {
         caretAt(e, P, beta);
         return e.Caret(P);
       },
       true},
      {"double click (word)",
       [&](TEditorPlaces& e, const TPlace& P) {
         e.MultiClick(at(P, beta), 2);
         return e.Selection(P);
       }},
      {"drag to select",
       [&](TEditorPlaces& e, const TPlace& P) {
         e.Drag(at(P, alpha), at(P, gamma));
         return e.Selection(P);
       }},
      {"shift+click",
       [&](TEditorPlaces& e, const TPlace& P) {
         e.MultiClick(at(P, alpha), 2);
         e.Later();
         tools::TModifierState shift(tools::TKeyMods{false, true, false});
         e.Click(at(P, gamma), MK_SHIFT);
         return e.Selection(P);
       }},
      {"selection painted",
       [&](TEditorPlaces& e, const TPlace& P) {
         e.Drag(at(P, alpha), at(P, gamma));
         return e.Colour(P, e.Pixels(), SelColor);
       },
       true},
      {"typing", stepAtCaret(L"type:xy")},
      {"Enter", stepAtCaret(L"key:enter")},
      {"BackSpace", stepAtCaret(L"key:back")},
      {"Delete", stepAtCaret(L"key:delete")},
      {"text style",
       [&](TEditorPlaces& e, const TPlace& P) {
         return e.EditUndoRedo(P, [&] {
           e.MultiClick(at(P, beta), 2);
           e.Step(L"textstyle:1");
         });
       }},
      {"paragraph style",
       [&](TEditorPlaces& e, const TPlace& P) {
         return e.EditUndoRedo(P, [&] {
           caretAt(e, P, beta);
           e.Step(L"parastyle:1");
         });
       }},
      {"paste",
       [&](TEditorPlaces& e, const TPlace& P) {
         return e.EditUndoRedo(P, [&] {
           caretAt(e, P, beta);
           test::PutOnClipboard(e.Window(), {{CF_UNICODETEXT, test::WideClipText(L"PASTE")}});
           e.Step(L"key:v+ctrl");
         });
       }},
      {"picture resize handles painted",
       [&](TEditorPlaces& e, const TPlace& P) {
         caretAt(e, P, beta);
         e.Later();
         const std::vector<uint32_t> before = e.Pixels();
         caretAt(e, P, picture);
         return DiffBox(P, e.Window(), before, e.Pixels(), EditorWidth, e.Around(P, 8));
       },
       true},
      {"picture resized by its handle",
       [&](TEditorPlaces& e, const TPlace& P) {
         return e.EditUndoRedo(P, [&] {
           caretAt(e, P, picture);
           e.Later();
           // The bottom-right handle, 3 pixels inside the picture's corner, dragged 10 pixels
           // right and 6 down (as the content runs).
           const TContentPoint corner = e.At(ContentItems - 1, 1.0);
           const TContentPoint from{corner.X - 2, corner.Y + 3}, to{from.X + 10, from.Y + 6};
           e.Mouse(WM_MOUSEMOVE, 0, at(P, from));
           e.Mouse(WM_LBUTTONDOWN, MK_LBUTTON, at(P, from));
           e.Mouse(WM_MOUSEMOVE, MK_LBUTTON, at(P, {from.X + 5, from.Y + 3}));
           e.Mouse(WM_MOUSEMOVE, MK_LBUTTON, at(P, to));
           e.Mouse(WM_LBUTTONUP, 0, at(P, to));
           e.Host.Pump();
         });
       }},
      {"smart pop-up button (caret item's corner)",
       [&](TEditorPlaces& e, const TPlace& P) {
         caretAt(e, P, beta);
         e.E().SetSmartPopupVisible(true);
         e.Host.Pump();
         const std::string out = e.PopupCorner(P);
         e.E().SetSmartPopupVisible(false);
         return out;
       },
       true},
      {"item hint, cell's editor closed",
       [&](TEditorPlaces& e, const TPlace& P) {
         TLMOptions options = e.E().GetOptions();
         options.Include(lmoShowItemHints);
         e.E().SetOptions(options);
         e.Mouse(WM_MOUSEMOVE, 0, at(P, picture));
         const std::wstring shown = e.E().GetHint();
         e.Mouse(WM_MOUSEMOVE, 0, at(P, alpha));
         const std::wstring after = e.E().GetHint();
         options.Exclude(lmoShowItemHints);
         e.E().SetOptions(options);
         e.Host.Pump();
         return "\"" + WideToUtf8(shown) + "\", then \"" + WideToUtf8(after) + "\"";
       }},
      {"live-spelling marks, cell's editor open",
       [&](TEditorPlaces& e, const TPlace& P) {
         // Spelling runs for this place alone: the later rows put new documents in while a
         // pass would still be walking the old one.
         e.E().OnSpellingCheck = [](TCustomLumetra*, const std::wstring& Word, int32_t,
                                    bool& Misspelled) { Misspelled = Word == L"gamma"; };
         e.E().StartLiveSpelling();
         if (!e.E().GetWordEnumThread() || !e.E().GetWordEnumThread()->WaitForPassEnd(20000))
           return Fault("no pass of live spelling");
         e.Host.Pump();
         caretAt(e, P, alpha);
         const std::string marks = e.Colour(P, e.Pixels(), SpellingColor);
         e.E().ClearLiveSpellingResults();
         e.E().OnSpellingCheck = nullptr;
         return marks;
       },
       true},
      {"triple click (paragraph)",
       [&](TEditorPlaces& e, const TPlace& P) {
         e.MultiClick(at(P, beta), 3);
         return e.Selection(P);
       }},
      {"select all (the focused editor's action)",
       [&](TEditorPlaces& e, const TPlace& P) {
         caretAt(e, P, beta);
         TEditSelectAll action;
         if (auto* focused = dynamic_cast<TCustomLumetra*>(FindControl(::GetFocus())))
           focused->ExecuteAction(&action);
         e.Host.Pump();
         return e.ContentSelected(P);
       }},
      {"drop caret, cell's editor closed",
       [&](TEditorPlaces& e, const TPlace& P) {
         return e.DragOver(at(P, beta), [&] { return e.DropCaret(P); });
       }},
      {"drop caret painted, cell's editor closed",
       [&](TEditorPlaces& e, const TPlace& P) {
         const std::vector<uint32_t> before = e.Pixels();
         return e.DragOver(at(P, beta), [&] {
           // What the drag drew on the window, not painted again.
           const std::vector<uint32_t> after = WindowPixels(e.Window(), EditorWidth, EditorHeight);
           return DiffBox(P, e.Window(), before, after, EditorWidth, e.Around(P, 4));
         });
       },
       true},
      {"drop inserts there",
       [&](TEditorPlaces& e, const TPlace& P) {
         return e.EditUndoRedo(P, [&] {
           edittest::TData data;
           data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"DROP");
           const TPoint p = at(P, beta);
           if (IDropTarget* target = e.TargetAt(p))
             edittest::DropThrough(target, data.P, TEditorPlaces::Screen(e.Window(), p));
           e.Host.Pump();
         });
       }},
      {"drag a selection and drop it",
       [&](TEditorPlaces& e, const TPlace& P) {
         return e.EditUndoRedo(P, [&] {
           e.MultiClick(at(P, beta), 2);
           const TPoint to = at(P, e.At(0, 0.02));
           SetDoDragDropFunc([&](IDataObject* data, IDropSource*, DWORD ok, DWORD* effect) {
             IDropTarget* target = e.TargetAt(to);
             *effect = DROPEFFECT_NONE;
             if (!target) return DRAGDROP_S_CANCEL;
             const POINTL pt = TEditorPlaces::Screen(e.Window(), to);
             DWORD eff = ok;
             target->DragEnter(data, MK_LBUTTON, pt, &eff);
             eff = ok;
             target->DragOver(MK_LBUTTON, pt, &eff);
             eff = ok;
             target->Drop(data, 0, pt, &eff);
             *effect = eff;
             return DRAGDROP_S_DROP;
           });
           const TPoint p = at(P, beta);
           e.Mouse(WM_MOUSEMOVE, 0, p);
           e.Mouse(WM_LBUTTONDOWN, MK_LBUTTON, p);
           e.Mouse(WM_MOUSEMOVE, MK_LBUTTON, {p.X + 6, p.Y + 6});
           e.Host.Pump();
           e.Mouse(WM_LBUTTONUP, 0, {p.X + 6, p.Y + 6});
           e.Host.Pump();
           SetDoDragDropFunc({});
         });
       }},
  };

  const TGrid grid =
      RunRows<TEditorPlaces>(t, t.Places, rows, [&t](const TPlace& P) { t.Reset(P); });
  EXPECT_TRUE(grid.AllOk()) << grid.Text();
  std::printf("%s", grid.Text().c_str());
  std::printf("editor table: %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - started)
                                         .count()));
}

}  // namespace
}  // namespace lectara::matrixtest

namespace lectara::matrixtest {
namespace {

// The editor's events, raised by what a user does in every place: each reaches the handler of
// the root editor (a cell's editor takes the root's over when it opens, and the text-edit event
// is always the root's own), with the root editor as Sender and, where the event names one,
// the document edited (a cell's editor's own) and the item there.
TEST(SubDocMatrix, EditorEventsReachTheRootEditorsHandlersFromEveryPlace) {
  TEditorPlaces t;
  const TContentPoint beta = t.At(0, 0.45), endOfNext = t.At(3, 0.97);
  const auto at = [&](const TPlace& P, TContentPoint C) {
    return ContentToClient(P, C, t.Window());
  };
  const auto sender = [&](TObject* S) -> std::string {
    if (S == &t.E()) return "the root editor";
    return Fault(dynamic_cast<TLMTableInplaceEdit*>(S) ? "a cell's editor" : "another sender");
  };
  // Where an event says the edit happened: an item of the document the place is edited in.
  const auto item = [&](const TPlace& P, TCustomLMData* D, int32_t ItemNo) -> std::string {
    int32_t first = 0;
    TLumetraEdit* holder = t.Holder(P, first);
    if (!holder || D != &holder->EditData()) return Fault("another document");
    return "item " + std::to_string(ItemNo - first);
  };
  // What the handlers of one event were told: each different answer once, in order.
  struct TLog {
    std::vector<std::string> Seen;
    void Add(const std::string& S) {
      if (std::find(Seen.begin(), Seen.end(), S) == Seen.end()) Seen.push_back(S);
    }
    std::string Text(const char* Event) const {
      std::string out = Event;
      out += Seen.empty() ? ": " + Fault("not raised") : ":";
      for (const std::string& s : Seen) out += " " + s;
      return out;
    }
  };
  // The handlers the root editor gave and the cells' editors open now took over: none
  // outlives its row.
  const auto clear = [&] {
    for (TCustomLumetraEdit* e = &t.E(); e; e = e->ForwardTarget()) {
      e->OnDeleting = nullptr;
      e->OnItemTextEdit = nullptr;
      e->OnCheckStickingItems = nullptr;
      e->OnChanging = nullptr;
      e->OnChange = nullptr;
      e->OnCaretMove = nullptr;
      e->OnOleDragEnter = nullptr;
      e->OnOleDragOver = nullptr;
      e->OnOleDragLeave = nullptr;
    }
  };

  const std::vector<TEditorRow> rows = {
      {"deleting (Delete over a word), refused",
       [&](TEditorPlaces& e, const TPlace& P) {
         TLog log;
         e.E().OnDeleting = [&](TObject* S, bool& CanDelete) {
           log.Add(sender(S));
           CanDelete = false;
         };
         const std::string before = e.Lmf();
         e.MultiClick(at(P, beta), 2);
         e.Step(L"key:delete");
         clear();
         return log.Text("asked") + (e.Lmf() == before ? ", nothing deleted" : Fault("deleted"));
       }},
      {"item text edit (typing), handler given after the click",
       [&](TEditorPlaces& e, const TPlace& P) {
         TLog log;
         const std::string edit = e.EditUndoRedo(P, [&] {
           e.Click(at(P, beta));
           int32_t first = 0;
           TLumetraEdit* holder = e.Holder(P, first);
           const TLMRawByteString old =
               holder ? holder->EditData().GetItemTextR(first) : TLMRawByteString();
           e.E().OnItemTextEdit = [&, old](TCustomLumetraEdit* S, const TLMRawByteString& Old,
                                           TCustomLMData* D, int32_t ItemNo, TLMTag& NewTag,
                                           int32_t& NewStyleNo) {
             log.Add(sender(S) + ", " + item(P, D, ItemNo) +
                     (Old == old ? ", its old text" : Fault("another old text")));
             NewTag = L"edited";
             NewStyleNo = Link;
           };
           e.Step(L"type:x");
           clear();
         });
         return log.Text("told") + "; " + edit;
       }},
      {"sticking items (Enter before the picture), they stick",
       [&](TEditorPlaces& e, const TPlace& P) {
         TLog log;
         e.E().OnCheckStickingItems = [&](TCustomLumetraEdit* S, TCustomLMData* D,
                                          int32_t FirstItemNo, bool& Sticking) {
           log.Add(sender(S) + ", " + item(P, D, FirstItemNo));
           Sticking = true;
         };
         const std::string before = e.Lmf();
         e.Click(at(P, endOfNext));
         e.Step(L"key:enter");
         clear();
         return log.Text("asked") + (e.Lmf() == before ? ", nothing changed" : Fault("changed"));
       }},
      {"changing, change and caret move (typing)",
       [&](TEditorPlaces& e, const TPlace& P) {
         TLog changing, change, caret;
         const std::string edit = e.EditUndoRedo(P, [&] {
           e.E().OnChanging = [&](TObject* S, bool&) { changing.Add(sender(S)); };
           e.E().OnChange = [&](TObject* S) { change.Add(sender(S)); };
           e.E().OnCaretMove = [&](TObject* S) { caret.Add(sender(S)); };
           e.Click(at(P, beta));
           e.Step(L"type:x");
           clear();
         });
         return edit + "; " + changing.Text("changing") + "; " + change.Text("change") + "; " +
                caret.Text("caret move");
       }},
      {"OLE drag events over the opened place (Sender, point)",
       [&](TEditorPlaces& e, const TPlace& P) {
         e.Click(at(P, beta));
         const TPoint p = at(P, e.At(0, 0.7));
         TLog enter, over, leave;
         const auto where = [&](TCustomLumetra* S, int32_t X, int32_t Y) {
           return sender(S) + (X == p.X && Y == p.Y ? " at the point"
                                                    : Fault("at " + std::to_string(X - p.X) + "," +
                                                            std::to_string(Y - p.Y) + " off"));
         };
         e.E().OnOleDragEnter = [&](TCustomLumetra* S, IDataObject*, TShiftState, int32_t X,
                                    int32_t Y, TLMOleDropEffects,
                                    TLMOleDropEffect&) { enter.Add(where(S, X, Y)); };
         e.E().OnOleDragOver = [&](TCustomLumetra* S, TShiftState, int32_t X, int32_t Y,
                                   TLMOleDropEffects,
                                   TLMOleDropEffect&) { over.Add(where(S, X, Y)); };
         e.E().OnOleDragLeave = [&](TObject* S) { leave.Add(sender(S)); };
         // The cells' editors opened before the handlers were given: they are the root's.
         for (TCustomLumetraEdit* x = e.E().ForwardTarget(); x; x = x->ForwardTarget()) {
           x->OnOleDragEnter = e.E().OnOleDragEnter;
           x->OnOleDragOver = e.E().OnOleDragOver;
           x->OnOleDragLeave = e.E().OnOleDragLeave;
         }
         const std::string dragged = e.DragOver(p, [] { return std::string(); });
         e.Host.Pump();
         clear();
         return dragged + enter.Text("enter") + "; " + over.Text("over") + "; " +
                leave.Text("leave");
       }},
  };

  const TGrid grid =
      RunRows<TEditorPlaces>(t, t.Places, rows, [&t](const TPlace& P) { t.Reset(P); });
  EXPECT_TRUE(grid.AllOk()) << grid.Text();
  std::printf("%s", grid.Text().c_str());
}

}  // namespace
}  // namespace lectara::matrixtest
