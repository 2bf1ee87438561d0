// What a user does in a viewer gives the same result wherever the content is: one table whose
// rows are interactions (real window messages: clicks, drags, keys, the mouse over a link) and
// whose columns are places (the main document and table cells upright, turned, nested, merged, in
// a heading row, in a table partly scrolled out of the window). Every place holds the same content;
// each cell of the table compares what the interaction gave in the place with what it gave in the
// main document, at the same point of the content moved to the place's box and turned with it.
#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "SubDocMatrix.h"
#include "common/ClipboardReadBack.h"
#include "common/KeyInput.h"
#include "foundation/LMStr.h"
#include "platform/OleObjects.h"
#include "platform/SysUtils.h"
#include "tables/LMTable.h"
#include "viewer/Lumetra.h"
#include "viewer/LMSelectionHandles.h"
#include "viewer/LMThread.h"
#include "viewer/LumetraLMData.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::matrixtest {
namespace {

constexpr int32_t ViewerWidth = 700, ViewerHeight = 520;

// A viewer holding the content, a table of places, lines, a second table and lines.
struct TViewerPlaces {
  TViewerPlaces() : F(ViewerWidth, ViewerHeight) {
    // The host window shows the whole viewer.
    RECT frame{0, 0, ViewerWidth + 20, ViewerHeight + 20};
    ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    ::SetWindowPos(F.Host.Handle(), nullptr, 0, 0, frame.right - frame.left,
                   frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SetLooks(*F.Style);
    F.V().SetAllowSelection(true);
    TLMOptions options = F.V().GetOptions();
    options.Include(lmoDblClickSelectsWord);
    F.V().SetOptions(options);
    P = BuildPlaces(F.Data(), false);
    F.V().Format();
    PlaceScrolled(P, F.Data(), F.V().GetVSmallStep());
    Places = P.Places;
  }

  TLumetra& V() { return F.V(); }
  HWND Window() { return F.V().GetHandle(); }

  // The place's view: scrolled to its position, nothing selected, hovered or focused.
  void Reset(const TPlace& P) {
    Park();
    V().Deselect();
    V().SetVScrollPos(P.ScrollY / V().GetVSmallStep());
    Clock += 10000;
    test::PumpMessages();
  }
  // The mouse away from every window of the test.
  void Park() {
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    ::SendMessageW(Window(), WM_MOUSELEAVE, 0, 0);
    test::PumpMessages();
  }

  void Mouse(UINT Msg, WPARAM Keys, TPoint At) { SendMouse(Window(), Msg, Keys, At); }
  void Click(TPoint At, WPARAM Extra = 0) {
    Mouse(WM_MOUSEMOVE, Extra, At);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON | Extra, At);
    Mouse(WM_LBUTTONUP, Extra, At);
    test::PumpMessages();
  }
  // Double (and triple) clicks (read where the pointer is: it is put there for them).
  void MultiClick(TPoint At, int Count) {
    SendClicks(Window(), At, Count);
    test::PumpMessages();
    Park();
    // The next press comes later than a triple click's.
    Clock += 10000;
  }
  void Drag(TPoint From, TPoint To) {
    Mouse(WM_MOUSEMOVE, 0, From);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, From);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, {(From.X + To.X) / 2, (From.Y + To.Y) / 2});
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, To);
    Mouse(WM_LBUTTONUP, 0, To);
    test::PumpMessages();
  }
  void Key(uint16_t VK) {
    ::SendMessageW(Window(), WM_KEYDOWN, VK, 0);
    ::SendMessageW(Window(), WM_KEYUP, VK, 0);
    test::PumpMessages();
  }

  // The innermost document holding the selection.
  TCustomLMFormattedData* Chosen() {
    TCustomLMData* d = &F.Data();
    for (;;) {
      TCustomLMData* next = d->GetChosenLMData();
      if (!next || next == d) break;
      d = next;
    }
    return dynamic_cast<TCustomLMFormattedData*>(d);
  }
  // The selection as "start-end" in the place's content, or where else it went.
  std::string Selection(const TPlace& P) {
    TCustomLMFormattedData* d = Chosen();
    if (d != P.Doc) return d == &F.Data() ? "in the main document" : "in another document";
    int32_t si = -1, so = -1, ei = -1, eo = -1;
    d->GetSelectionBounds(si, so, ei, eo, false);
    if (si < 0) return "none";
    char s[64];
    std::snprintf(s, sizeof s, "%d:%d-%d:%d", si - P.First, so, ei - P.First, eo);
    return s;
  }

  // The window's pixels, painted anew.
  std::vector<uint32_t> Pixels() {
    ::RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return WindowPixels(Window(), ViewerWidth, ViewerHeight);
  }
  // The pixels as they are now, after what is waiting to be painted.
  std::vector<uint32_t> Shown() {
    ::UpdateWindow(Window());
    return WindowPixels(Window(), ViewerWidth, ViewerHeight);
  }
  // Where the pixels of one colour are in the place's content box, as content pixels.
  std::string Colour(const TPlace& Pl, const std::vector<uint32_t>& Px, TColor C) {
    const TPoint size = ContentExtent(F.Data());
    return ColourBox(Pl, Window(), Px, ViewerWidth,
                     ClientBox(Pl, Window(), {0, 0}, {size.X, size.Y}), Pixel(C));
  }
  TContentPoint At(int32_t ItemNo, double Fraction) {
    return ContentAt(F.Data(), ItemNo, Fraction);
  }
  // The client box of the content with a margin of M content pixels around it.
  TRect Around(const TPlace& Pl, int32_t M) {
    const TPoint size = ContentExtent(F.Data());
    return ClientBox(Pl, Window(), {-M, -M}, {size.X + M, size.Y + M});
  }

  test::TViewerFixture F;
  TPlacesDoc P;
  std::vector<TPlace> Places;
  LONG Clock = 100000;
};

using TViewerRow = TRow<TViewerPlaces>;

TEST(SubDocMatrix, ViewerInteractionsGiveInEveryPlaceWhatTheyGiveInTheMainDocument) {
  const auto started = std::chrono::steady_clock::now();
  TViewerPlaces t;
  test::TModifierState noMods(test::TKeyMods{false, false, false});
  t.V().MessageTime = [&t] { return t.Clock; };
  t.V().DoubleClickTime = [] { return 500u; };

  // Links: what a jump names, as the place's content item.
  std::vector<int32_t> jumps;
  t.V().OnJump = [&](TObject*, int32_t id) { jumps.push_back(id); };
  const auto jumpTarget = [&](const TPlace& P, int32_t Id) -> std::string {
    TCustomLMFormattedData* d = nullptr;
    int32_t item = -1;
    t.V().GetJumpPointLocation(Id, d, item);
    if (d != P.Doc) return "a link elsewhere";
    return "link " + std::to_string(item - P.First);
  };
  std::string rightClick;
  t.V().OnLMRightClick = [&](TObject*, const TLMRawByteString& Word, int32_t Style, int32_t X,
                             int32_t Y) {
    POINT p{X, Y};
    ::ScreenToClient(t.Window(), &p);
    // The word as the item holds it: UTF-16 code units in a Unicode style.
    const bool wide = t.F.Style->GetTextStyles().Items(Style < 0 ? 0 : Style)->GetUnicode();
    const std::string word =
        wide ? WideToUtf8(std::wstring(reinterpret_cast<const wchar_t*>(Word.data()),
                                       Word.size() / 2))
             : std::string(Word.begin(), Word.end());
    char s[96];
    std::snprintf(s, sizeof s, "%s style %d at %ld,%ld", word.c_str(), Style, p.x, p.y);
    rightClick = s;
  };

  const TContentPoint alpha = t.At(0, 0.1), beta = t.At(0, 0.45), gamma = t.At(0, 0.85);
  const TContentPoint link = t.At(1, 0.5);
  const auto at = [&](const TPlace& P, TContentPoint C) { return ContentToClient(P, C, t.Window()); };

  std::vector<TViewerRow> rows = {
      {"content laid out",
       [&](TViewerPlaces& v, const TPlace& P) {
         std::string out;
         for (int32_t i = 0; i < ContentItems; ++i) {
           const TLMDrawLineInfo* di = P.Doc->DrawItems->Get(P.Doc->GetItem(P.First + i)->DrawItemNo);
           char s[64];
           std::snprintf(s, sizeof s, "%d,%d %dx%d;", di->Left - P.Doc->GetLeftMargin(),
                         di->Top - P.Doc->GetTopMargin(), di->Width, di->Height);
           out += s;
         }
         (void)v;
         return out;
       }},
      {"content painted",
       [&](TViewerPlaces& v, const TPlace& P) {
         return v.Colour(P, v.Pixels(), TextColor);
       },
       true},
      {"link painted",
       [&](TViewerPlaces& v, const TPlace& P) {
         return v.Colour(P, v.Pixels(), LinkColor);
       },
       true},
      {"click (caret)",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.Click(at(P, beta));
         return v.Selection(P);
       }},
      {"double click (word)",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.MultiClick(at(P, beta), 2);
         return v.Selection(P);
       }},
      {"triple click (paragraph)",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.MultiClick(at(P, beta), 3);
         return v.Selection(P);
       }},
      {"drag to select",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.Drag(at(P, alpha), at(P, gamma));
         return v.Selection(P);
       }},
      {"drag to select backwards",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.Drag(at(P, gamma), at(P, alpha));
         return v.Selection(P);
       }},
      {"shift+click",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.MultiClick(at(P, alpha), 2);
         test::TModifierState shift(test::TKeyMods{false, true, false});
         v.Click(at(P, gamma), MK_SHIFT);
         return v.Selection(P);
       }},
      {"selection painted",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.Drag(at(P, alpha), at(P, gamma));
         return v.Colour(P, v.Pixels(), SelColor);
       },
       true},
      {"select all painted",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.V().SelectAll();
         return v.Colour(P, v.Pixels(), SelColor);
       },
       true},
      {"hover over a link: cursor",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.Mouse(WM_MOUSEMOVE, 0, at(P, link));
         const bool jumpCursor = v.V().GetCursor() == v.F.Style->GetTextStyles().Items(Link)->GetJumpCursor();
         return std::string(jumpCursor ? "jump cursor" : "other cursor");
       }},
      {"hover over a link: hover colour",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.Mouse(WM_MOUSEMOVE, 0, at(P, link));
         return v.Colour(P, v.Pixels(), HoverColor);
       },
       true},
      {"hover ends when the mouse leaves",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.Mouse(WM_MOUSEMOVE, 0, at(P, link));
         v.Pixels();
         // Onto the main document's text below the first table.
         int32_t l = 0, tp = 0;
         v.F.Data().GetItemClientCoords(ContentItems + 1, l, tp);
         v.Mouse(WM_MOUSEMOVE, 0, {l + 2, tp + 3});
         return v.Colour(P, v.Shown(), HoverColor);
       },
       true},
      {"click on a link (jump)",
       [&](TViewerPlaces& v, const TPlace& P) {
         jumps.clear();
         v.Click(at(P, link));
         if (jumps.size() != 1) return std::to_string(jumps.size()) + " jumps";
         return jumpTarget(P, jumps[0]);
       }},
      {"right click",
       [&](TViewerPlaces& v, const TPlace& P) {
         rightClick.clear();
         const TPoint p = at(P, beta);
         v.Mouse(WM_MOUSEMOVE, 0, p);
         v.Mouse(WM_RBUTTONDOWN, MK_RBUTTON, p);
         v.Mouse(WM_RBUTTONUP, 0, p);
         test::PumpMessages();
         // The point is told as the click's own.
         std::string told = rightClick;
         const std::string own = "at " + std::to_string(p.X) + "," + std::to_string(p.Y);
         const size_t atPos = told.find(" at ");
         if (atPos != std::string::npos)
           told = told.substr(0, atPos) + (told.substr(atPos + 1) == own ? " at the click" : " elsewhere");
         return told;
       }},
      {"Tab and Shift+Tab through links, Enter",
       [&](TViewerPlaces& v, const TPlace& P) {
         ::SetFocus(v.Window());
         std::string out;
         TCustomLMFormattedData* d = nullptr;
         int32_t item = -1;
         // Tab until the focus comes into the place.
         for (int i = 0; i < 40; ++i) {
           v.Key(VK_TAB);
           v.V().GetFocusedItem(d, item);
           if (d == P.Doc) break;
         }
         const auto focused = [&] {
           v.V().GetFocusedItem(d, item);
           return d == P.Doc ? std::to_string(item - P.First) : std::string("elsewhere");
         };
         out += "tab " + focused();
         v.Key(VK_TAB);
         out += ", tab " + focused();
         {
           test::TModifierState shift(test::TKeyMods{false, true, false});
           v.Key(VK_TAB);
         }
         out += ", shift+tab " + focused();
         jumps.clear();
         v.Key(VK_RETURN);
         out += ", enter " + (jumps.size() == 1 ? jumpTarget(P, jumps[0]) : std::to_string(jumps.size()) + " jumps");
         return out;
       }},
      {"search (match selected and shown)",
       [&](TViewerPlaces& v, const TPlace& P) {
         // From "alpha" selected, with the view scrolled to the other end of the document.
         P.Doc->SetSelectionBounds(P.First, 1, P.First, 6);
         P.Doc->ChooseMe();
         v.V().SetVScrollPos(P.ScrollY > 0 ? 0 : 100000);
         if (!v.V().SearchText(L"gamma", TLMSearchOptions{lmsroDown})) return std::string("not found");
         std::string out = v.Selection(P);
         const TPoint a = at(P, t.At(0, 0.75)), b = at(P, t.At(0, 0.95));
         const bool shown = a.Y >= 0 && a.Y < ViewerHeight && b.Y >= 0 && b.Y < ViewerHeight &&
                            a.X >= 0 && a.X < ViewerWidth && b.X >= 0 && b.X < ViewerWidth;
         return out + (shown ? " shown" : " not shown");
       }},
      {"copy (text and formats)",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.Drag(at(P, beta), at(P, gamma));
         if (::OpenClipboard(nullptr)) {
           ::EmptyClipboard();
           ::CloseClipboard();
         }
         v.V().CopyDef();
         std::string out;
         const std::vector<uint8_t> text = test::ReadBack(CF_UNICODETEXT);
         std::wstring w(reinterpret_cast<const wchar_t*>(text.data()), text.size() / 2);
         w.resize(std::wcslen(w.c_str()));
         out += "text \"" + WideToUtf8(w) + "\"";
         // The LMF as it is; the RTF without its colour table, which lists the colours of
         // every item of the document holding the selection (the main document's tables
         // among them), selected or not.
         out += " lmf " + std::to_string(test::ReadBack(LMFClipboardFormat).size());
         const std::vector<uint8_t> rtfBytes = test::ReadBack(RTFClipboardFormat);
         std::string rtf(rtfBytes.begin(), rtfBytes.end());
         if (const size_t a = rtf.find("{\\colortbl"); a != std::string::npos)
           rtf.erase(a, rtf.find('}', a) + 1 - a);
         out += " rtf " + rtf;
         return out;
       }},
      {"picture painted",
       [&](TViewerPlaces& v, const TPlace& P) { return v.Colour(P, v.Pixels(), PictureColor); },
       true},
      {"item hint",
       [&](TViewerPlaces& v, const TPlace& P) {
         TLMOptions options = v.V().GetOptions();
         options.Include(lmoShowItemHints);
         v.V().SetOptions(options);
         v.Mouse(WM_MOUSEMOVE, 0, at(P, t.At(ContentItems - 1, 0.5)));
         const std::wstring shown = v.V().GetHint();
         v.Mouse(WM_MOUSEMOVE, 0, at(P, alpha));
         const std::wstring after = v.V().GetHint();
         options.Exclude(lmoShowItemHints);
         v.V().SetOptions(options);
         return "\"" + WideToUtf8(shown) + "\", then \"" + WideToUtf8(after) + "\"";
       }},
      {"focus painted (Tab)",
       [&](TViewerPlaces& v, const TPlace& P) {
         // The rectangles round the place's two links: the focus on the first, then the next.
         ::SetFocus(v.Window());
         TCustomLMFormattedData* d = nullptr;
         int32_t item = -1;
         for (int i = 0; i < 40 && d != P.Doc; ++i) {
           v.Key(VK_TAB);
           v.V().GetFocusedItem(d, item);
         }
         const std::vector<uint32_t> first = v.Shown();
         v.Key(VK_TAB);
         return DiffBox(P, v.Window(), first, v.Shown(), ViewerWidth, v.Around(P, 3));
       },
       true},
      {"touch selection handles",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.Drag(at(P, beta), at(P, gamma));
         v.V().SetSelectionHandlesVisible(true);
         const TLMSelectionHandles* h = v.F.Data().GetSelectionHandles();
         std::string out = "none";
         if (h) {
           const int32_t l = P.Doc->GetLeftMargin(), tp = P.Doc->GetTopMargin();
           char s[128];
           std::snprintf(s, sizeof s, "%s (%d,%d..%d) (%d,%d..%d)",
                         h->LMData == P.Doc ? "here" : "elsewhere", h->X1 - l, h->Top1 - tp,
                         h->Bottom1 - tp, h->X2 - l, h->Top2 - tp, h->Bottom2 - tp);
           out = s;
         }
         v.V().SetSelectionHandlesVisible(false);
         return out;
       }},
      {"touch selection handles painted",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.Drag(at(P, beta), at(P, gamma));
         const std::vector<uint32_t> before = v.Pixels();
         v.V().SetSelectionHandlesVisible(true);
         const std::vector<uint32_t> after = v.Pixels();
         v.V().SetSelectionHandlesVisible(false);
         return DiffBox(P, v.Window(), before, after, ViewerWidth, v.Around(P, 30));
       },
       true},
      {"live-spelling marks",
       [&](TViewerPlaces& v, const TPlace& P) {
         // One pass over the whole document marks "gamma" in every place.
         if (!v.V().GetWordEnumThread()) {
           v.V().OnSpellingCheck = [](TCustomLumetra*, const std::wstring& Word, int32_t,
                                      bool& Misspelled) { Misspelled = Word == L"gamma"; };
           v.V().StartLiveSpelling();
           if (!v.V().GetWordEnumThread() || !v.V().GetWordEnumThread()->WaitForPassEnd(20000))
             return Fault("no pass of live spelling");
           test::PumpMessages();
         }
         return v.Colour(P, v.Pixels(), SpellingColor);
       },
       true},
      {"drag a selection out",
       [&](TViewerPlaces& v, const TPlace& P) {
         v.MultiClick(at(P, beta), 2);
         std::string dragged = "no drag";
         SetDoDragDropFunc([&](IDataObject* data, IDropSource*, DWORD, DWORD* effect) {
           FORMATETC fe{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
           STGMEDIUM m{};
           dragged = "drag without text";
           if (data->GetData(&fe, &m) == S_OK) {
             const wchar_t* w = static_cast<const wchar_t*>(::GlobalLock(m.hGlobal));
             dragged = "drag \"" + WideToUtf8(w) + "\"";
             ::GlobalUnlock(m.hGlobal);
             ::ReleaseStgMedium(&m);
           }
           *effect = DROPEFFECT_NONE;
           return DRAGDROP_S_CANCEL;
         });
         const TPoint p = at(P, beta);
         v.Mouse(WM_MOUSEMOVE, 0, p);
         v.Mouse(WM_LBUTTONDOWN, MK_LBUTTON, p);
         v.Mouse(WM_MOUSEMOVE, MK_LBUTTON, {p.X + 6, p.Y + 6});
         test::PumpMessages();
         v.Mouse(WM_LBUTTONUP, 0, {p.X + 6, p.Y + 6});
         SetDoDragDropFunc({});
         return dragged;
       }},
  };

  const TGrid grid =
      RunRows<TViewerPlaces>(t, t.Places, rows, [&t](const TPlace& P) { t.Reset(P); });
  t.Park();
  t.V().ClearLiveSpellingResults();
  EXPECT_TRUE(grid.AllOk()) << grid.Text();
  std::printf("%s", grid.Text().c_str());
  std::printf("viewer table: %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - started)
                                         .count()));
}

}  // namespace
}  // namespace lectara::matrixtest
