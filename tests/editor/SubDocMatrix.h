// The places a document can be shown in, for the table of interactions by places: the main
// document, table cells (upright, turned 90, 180 and 270 degrees, nested, merged, in a heading
// row, in a table partly scrolled out of the window), each holding the same content. A place maps
// a point of its content (upright layout pixels from the content's top-left corner) to the
// client pixels of the window that shows it, from the table's own geometry (the cell's box and
// padding) and the turn of the cell, so that what a user does at a point of the content in the
// main document can be done at the same point of the content in every other place.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EditorTestHelpers.h"
#include "layout/CLMFData.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/Win32.h"
#include "styles/LMStyle.h"
#include "tables/LMTable.h"

namespace lectara::matrixtest {

constexpr int32_t Plain = 0, Link = 1;
constexpr TColor TextColor = 0x602020, LinkColor = 0xC00000, HoverColor = 0x0000E0,
                 SelColor = 0x00B000;
// The pixel (0x00RRGGBB) of a colour (0x00BBGGRR).
constexpr uint32_t Pixel(TColor C) {
  return ((C & 0xFFu) << 16) | (C & 0xFF00u) | ((C >> 16) & 0xFFu);
}

constexpr TColor PictureColor = 0x808000, SpellingColor = 0x0080FF;
constexpr wchar_t PictureHint[] = L"the picture's hint";

// The content of every place: "alpha beta gamma", then "Link and Next" with two links and a
// 12 x 10 picture (one colour) with a hint.
constexpr int32_t ContentItems = 5;
inline void AddContent(TCustomLMData& D) {
  D.AddNL(L"alpha beta gamma", Plain, 0);
  D.AddNL(L"Link", Link, 0);
  D.AddNL(L" and ", Plain, -1);
  D.AddNL(L"Next", Link, -1);
  auto* bmp = new TBitmap();
  bmp->SetSize(12, 10);
  bmp->GetCanvas().GetBrush().SetColor(PictureColor);
  bmp->GetCanvas().FillRect(TRect{0, 0, 12, 10});
  D.AddPictureExTag("picture", bmp, -1, lmvaBaseline, L"");
  D.GetItem(D.GetItemCount() - 1)->SetHint(PictureHint);
}
inline void FillCell(TLMTableCellData* Cell) {
  Cell->Clear();
  AddContent(*Cell);
}

// The style sheet's looks the table reads pixels by.
inline void SetLooks(TLMStyle& Style) {
  TFontInfos& styles = Style.GetTextStyles();
  while (styles.Count() < 2) styles.Add();
  styles.Items(Plain)->SetColor(TextColor);
  styles.Items(Link)->SetJump(true);
  styles.Items(Link)->SetColor(LinkColor);
  styles.Items(Link)->SetHoverColor(HoverColor);
  Style.SetSelColor(SelColor);
  Style.SetInactiveSelColor(SelColor);
  Style.SetSelTextColor(clWhite);
  Style.SetInactiveSelTextColor(clWhite);
  Style.SetFontQuality(TFontQuality::fqNonAntialiased);
  Style.SetLiveSpellingColor(SpellingColor);
  Style.SetSelectionMode(lmsmChar);
}

// A point of the content: upright layout pixels from the content's top-left corner (the left
// and top margins of the document holding it).
struct TContentPoint {
  int32_t X = 0, Y = 0;
};

// One place: the document holding the content and where that document is shown.
struct TPlace {
  std::string Name;
  TCustomLMFormattedData* Doc = nullptr;  // the main document, or the cell
  int32_t First = 0;                      // the content's first item in Doc
  int32_t ScrollY = 0;                    // the root's vertical position (pixels) used here
  TLMTableCellData* Cell() const { return dynamic_cast<TLMTableCellData*>(Doc); }
};

// The document, the tables and the places built in it.
struct TPlacesDoc {
  TLMTableItemInfo* Table = nullptr;
  TLMTableItemInfo* Nested = nullptr;
  TLMTableItemInfo* Far = nullptr;
  std::vector<TPlace> Places;
};

// The content, a table of places (a heading row holding a cell, a merged cell and a cell with
// a nested table; a row of cells upright and turned), lines, a second table whose second row
// holds the content, and lines. Editing: the tables' cells may be edited.
inline TPlacesDoc BuildPlaces(TCustomLMFormattedData& D, bool Editing) {
  TPlacesDoc p;
  AddContent(D);
  const auto editing = [&](TLMTableItemInfo* Table) {
    if (!Editing) return;
    TLMTableOptions options = Table->GetOptions();
    options.Include(lmtoEditing);
    Table->SetOptions(options);
  };
  p.Table = new TLMTableItemInfo(2, 4, &D);
  editing(p.Table);
  p.Table->SetHeadingRowCount(1);
  FillCell(p.Table->GetCells(0, 0));
  p.Table->MergeCells(0, 1, 2, 1, true);
  FillCell(p.Table->GetCells(0, 1));
  TLMTableCellData* holder = p.Table->GetCells(0, 3);
  holder->Clear();
  p.Nested = new TLMTableItemInfo(1, 1, holder);
  editing(p.Nested);
  FillCell(p.Nested->GetCells(0, 0));
  // Room below the content for what hangs there (touch handles are kept inside the cell).
  p.Nested->GetCells(0, 0)->SetBestHeight(60);
  holder->AddItem(L"", p.Nested);
  const TLMDocRotation turns[] = {lmrotNone, lmrot90, lmrot180, lmrot270};
  for (int32_t c = 0; c < 4; ++c) {
    TLMTableCellData* cell = p.Table->GetCells(1, c);
    FillCell(cell);
    cell->SetRotation(turns[c]);
    cell->SetBestHeight(130);
  }
  D.AddItem(L"", p.Table);
  for (int i = 0; i < 30; ++i) D.AddNL(L"Line " + std::to_wstring(i), Plain, 0);
  p.Far = new TLMTableItemInfo(2, 1, &D);
  editing(p.Far);
  p.Far->GetCells(0, 0)->Clear();
  p.Far->GetCells(0, 0)->AddNL(L"top row", Plain, 0);
  p.Far->GetCells(0, 0)->SetBestHeight(60);
  FillCell(p.Far->GetCells(1, 0));
  p.Far->GetCells(1, 0)->SetBestHeight(60);
  D.AddItem(L"", p.Far);
  for (int i = 0; i < 30; ++i) D.AddNL(L"More " + std::to_wstring(i), Plain, 0);
  p.Places = {{"main", &D, 0, 0},
              {"cell", p.Table->GetCells(1, 0), 0, 0},
              {"turned 90", p.Table->GetCells(1, 1), 0, 0},
              {"turned 180", p.Table->GetCells(1, 2), 0, 0},
              {"turned 270", p.Table->GetCells(1, 3), 0, 0},
              {"nested", p.Nested->GetCells(0, 0), 0, 0},
              {"merged", p.Table->GetCells(0, 1), 0, 0},
              {"heading row", p.Table->GetCells(0, 0), 0, 0},
              {"scrolled", p.Far->GetCells(1, 0), 0, 0}};
  return p;
}

// After formatting: the far table's first 30 pixels above the window's top edge.
inline void PlaceScrolled(TPlacesDoc& P, TCustomLMFormattedData& D, int32_t Step) {
  int32_t left = 0, top = 0;
  D.GetItemCoords(D.GetItemNo(P.Far), left, top);
  P.Places.back().ScrollY = (top + 30) / Step * Step;
}

// A layout point of Doc in client pixels of the window Root. Cells are placed by their table:
// the table's draw item in its document, the cell's box (FLeft, FTop) in the table and the
// table's cell padding; a turned cell shows its upright layout turned clockwise in that box (90:
// the layout's top line runs down the box's right edge). Any other document is shown by its own
// control at its offsets.
inline TPoint LayoutToClient(TCustomLMFormattedData* Doc, TPoint P, HWND Root) {
  auto* cell = dynamic_cast<TLMTableCellData*>(Doc);
  if (!cell) {
    POINT q{P.X - Doc->GetHOffs(), P.Y - Doc->GetVOffs()};
    if (TWinControl* control = Doc->GetParentControl())
      if (control->GetHandle() != Root) ::MapWindowPoints(control->GetHandle(), Root, &q, 1);
    return {q.x, q.y};
  }
  TLMTableItemInfo* table = cell->GetTable();
  auto* parent = dynamic_cast<TCustomLMFormattedData*>(table->GetMainLMData());
  const TLMStyle* style = table->GetTableStyle();
  const int32_t hp = style->GetAsPixels(table->GetCellHPadding());
  const int32_t vp = style->GetAsPixels(table->GetCellVPadding());
  const int32_t w = cell->FWidth - 2 * hp, h = cell->FHeight - 2 * vp;
  TPoint q = P;
  switch (cell->GetCellRotation()) {
    case lmrot90:
      q = {w - P.Y, P.X};
      break;
    case lmrot180:
      q = {w - P.X, h - P.Y};
      break;
    case lmrot270:
      q = {P.Y, h - P.X};
      break;
    default:
      break;
  }
  int32_t left = 0, top = 0;
  parent->GetItemCoords(parent->GetItemNo(table), left, top);
  return LayoutToClient(parent, {left + cell->FLeft + hp + q.X, top + cell->FTop + vp + q.Y},
                        Root);
}

inline TPoint ContentToClient(const TPlace& Place, TContentPoint P, HWND Root) {
  return LayoutToClient(Place.Doc,
                        {P.X + Place.Doc->GetLeftMargin(), P.Y + Place.Doc->GetTopMargin()},
                        Root);
}

// The inverse of ContentToClient (the map is a turn and a shift): a client rectangle (right
// and bottom excluded) as content pixels.
inline TRect ClientToContent(const TPlace& Place, TRect R, HWND Root) {
  const TPoint o = ContentToClient(Place, {0, 0}, Root);
  const TPoint ex = ContentToClient(Place, {1, 0}, Root);
  const TPoint ey = ContentToClient(Place, {0, 1}, Root);
  // The images of the content's axes: (ax, ay) for x and (bx, by) for y, each a unit vector.
  const int32_t ax = ex.X - o.X, ay = ex.Y - o.Y, bx = ey.X - o.X, by = ey.Y - o.Y;
  const auto back = [&](int32_t x, int32_t y) {
    const int32_t dx = x - o.X, dy = y - o.Y;
    // The inverse of an orthogonal turn is its transpose.
    return TPoint{dx * ax + dy * ay, dx * bx + dy * by};
  };
  // Compared within a pixel or two: a turned pixel's square lies on the other side of the
  // point it is named by.
  const TPoint a = back(R.Left, R.Top), b = back(R.Right - 1, R.Bottom - 1);
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1,
          std::max(a.Y, b.Y) + 1};
}

// The size of the content as the main document lays it out.
inline TPoint ContentExtent(TCustomLMFormattedData& Main) {
  int32_t w = 0, h = 0;
  for (int32_t i = 0; i < Main.DrawItems->Count(); ++i) {
    const TLMDrawLineInfo* di = Main.DrawItems->Get(i);
    if (di->ItemNo >= ContentItems) break;
    w = std::max(w, di->Left + di->Width - Main.GetLeftMargin());
    h = std::max(h, di->Top + di->Height - Main.GetTopMargin());
  }
  return {w, h};
}

// A point of the content: Fraction of the way across the draw item of content item ItemNo,
// halfway down, as the main document lays it out.
inline TContentPoint ContentAt(TCustomLMFormattedData& Main, int32_t ItemNo, double Fraction) {
  const TLMDrawLineInfo* di = Main.DrawItems->Get(Main.GetItem(ItemNo)->DrawItemNo);
  return {di->Left - Main.GetLeftMargin() + static_cast<int32_t>(di->Width * Fraction),
          di->Top - Main.GetTopMargin() + di->Height / 2};
}

// The client pixels (0x00RRGGBB) of a window as it shows them, Width x Height from its corner.
inline std::vector<uint32_t> WindowPixels(HWND Window, int Width, int Height) {
  std::vector<uint32_t> out = edittest::Shown(Window, Width, Height);
  // LECTARA_MATRIX_SHOTS names a folder that gets each picture taken (a PPM file).
  if (const char* dir = std::getenv("LECTARA_MATRIX_SHOTS")) {
    static int shot = 0;
    const std::string name = std::string(dir) + "/shot" + std::to_string(++shot) + ".ppm";
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fprintf(f, "P6 %d %d 255\n", Width, Height);
      for (uint32_t p : out) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
      }
      std::fclose(f);
    }
  }
  return out;
}

// The content rectangle "(l,t)-(r,b)" of the pixels inside Box (client pixels of Root) of a
// picture Width pixels wide and Height high for which Picked answers true; "none" without any.
inline std::string PickedBox(const TPlace& P, HWND Root, int Width, int Height, TRect Box,
                             const std::function<bool(size_t)>& Picked) {
  TRect found{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int32_t y = std::max(0, Box.Top); y < std::min(Height, Box.Bottom); ++y)
    for (int32_t x = std::max(0, Box.Left); x < std::min(Width, Box.Right); ++x)
      if (Picked(static_cast<size_t>(y) * Width + x)) {
        found.Left = std::min(found.Left, x);
        found.Top = std::min(found.Top, y);
        found.Right = std::max(found.Right, x + 1);
        found.Bottom = std::max(found.Bottom, y + 1);
      }
  if (found.Left == INT32_MAX) return "none";
  const TRect c = ClientToContent(P, found, Root);
  char s[96];
  std::snprintf(s, sizeof s, "(%d,%d)-(%d,%d)", c.Left, c.Top, c.Right, c.Bottom);
  return s;
}

// The content rectangle of the pixels of one colour inside Box (client pixels of Root).
inline std::string ColourBox(const TPlace& P, HWND Root, const std::vector<uint32_t>& Px,
                             int Width, TRect Box, uint32_t Rgb) {
  const int height = static_cast<int>(Px.size() / static_cast<size_t>(Width));
  return PickedBox(P, Root, Width, height, Box, [&](size_t I) { return Px[I] == Rgb; });
}

// The content rectangle of the pixels that differ between two pictures inside Box.
inline std::string DiffBox(const TPlace& P, HWND Root, const std::vector<uint32_t>& Before,
                           const std::vector<uint32_t>& After, int Width, TRect Box) {
  const int height = static_cast<int>(Before.size() / static_cast<size_t>(Width));
  return PickedBox(P, Root, Width, height, Box,
                   [&](size_t I) { return I < After.size() && Before[I] != After[I]; });
}

// The client box of a content rectangle.
inline TRect ClientBox(const TPlace& P, HWND Root, TContentPoint A, TContentPoint B) {
  const TPoint a = ContentToClient(P, A, Root), b = ContentToClient(P, B, Root);
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1,
          std::max(a.Y, b.Y) + 1};
}

// Results compared as rectangles ("(l,t)-(r,b)"), sizes ("WxH") or heights ("h H") may differ
// by this many pixels at each edge (a turned pixel names its square from the other corner; a
// page is looked at shrunk).
inline bool SameBoxes(const std::string& A, const std::string& B) {
  if (A == B) return true;
  int a[4], b[4];
  for (const auto& [format, count] : {std::pair{"(%d,%d)-(%d,%d)", 4}, {"%dx%d", 2}, {"h %d", 1}}) {
    if (std::sscanf(A.c_str(), format, &a[0], &a[1], &a[2], &a[3]) != count ||
        std::sscanf(B.c_str(), format, &b[0], &b[1], &b[2], &b[3]) != count)
      continue;
    for (int i = 0; i < count; ++i)
      if (std::abs(a[i] - b[i]) > 2) return false;
    return true;
  }
  return false;
}

// The window the system sends the mouse to: the one holding the capture, else the innermost
// window under the point (At: client pixels of Root).
inline HWND MouseTarget(HWND Root, TPoint At) {
  HWND target = ::GetCapture();
  if (target && ::GetWindowThreadProcessId(target, nullptr) == ::GetCurrentThreadId())
    return target;
  target = Root;
  for (;;) {
    POINT q{At.X, At.Y};
    ::MapWindowPoints(Root, target, &q, 1);
    const HWND child = ::ChildWindowFromPointEx(target, q, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    if (!child || child == target) return target;
    target = child;
  }
}

// The mouse as the system sends it, in the target's own client pixels; answers the target.
inline HWND SendMouse(HWND Root, UINT Msg, WPARAM Keys, TPoint At) {
  // The pointer is there too: what reads it (a double click, the scrolling of a drag at the
  // window's edge) finds it where the message says.
  POINT screen{At.X, At.Y};
  ::ClientToScreen(Root, &screen);
  ::SetCursorPos(screen.x, screen.y);
  const HWND target = MouseTarget(Root, At);
  POINT q{At.X, At.Y};
  ::MapWindowPoints(Root, target, &q, 1);
  ::SendMessageW(target, Msg, Keys, MAKELPARAM(q.x, q.y));
  return target;
}

// The presses of a double (Count 2) or triple click as the system makes them: a press is a
// double click when the press before it went to the same window and was not one itself (a
// click that opened a cell's editor went to the window around it).
inline void SendClicks(HWND Root, TPoint At, int Count) {
  SendMouse(Root, WM_MOUSEMOVE, 0, At);
  HWND last = nullptr;
  bool lastDouble = false;
  for (int i = 1; i <= Count; ++i) {
    const bool dbl = last && !lastDouble && MouseTarget(Root, At) == last;
    last = SendMouse(Root, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, At);
    lastDouble = dbl;
    SendMouse(Root, WM_LBUTTONUP, 0, At);
  }
}

// A result that fails wherever it comes, the main document too.
inline std::string Fault(const std::string& What) { return "FAULT " + What; }

// One row of a table: its name, what it does in a place (answering what came of it), whether
// its answers are rectangles (compared within two pixels), the places where a rule gives
// another answer than the main document's (place name to the answer expected there), and the
// places whose mend is still to come (place name to what is being mended): a wrong answer
// there is shown, not failed.
template <class TFixture>
struct TRow {
  using TRun = std::function<std::string(TFixture&, const TPlace&)>;
  TRow(std::string AName, TRun ARun, bool ABoxes = false,
       std::map<std::string, std::string> ADiffers = {},
       std::map<std::string, std::string> APending = {})
      : Name(std::move(AName)),
        Run(std::move(ARun)),
        Boxes(ABoxes),
        Differs(std::move(ADiffers)),
        Pending(std::move(APending)) {}
  std::string Name;
  TRun Run;
  bool Boxes = false;
  std::map<std::string, std::string> Differs;
  std::map<std::string, std::string> Pending;
};

// A grid of results: one row per interaction, one column per place.
struct TGrid {
  std::vector<std::string> Columns;
  std::vector<std::string> Rows;
  std::map<std::pair<size_t, size_t>, std::string> Cells;  // (row, column): "ok" or the fault
  std::vector<std::string> Main;                            // each row's answer in column 0
  std::string Text() const {
    std::ostringstream out;
    size_t wide = 8;
    for (const std::string& r : Rows) wide = std::max(wide, r.size());
    out << std::string(wide, ' ');
    for (const std::string& c : Columns) out << " | " << c;
    out << "\n";
    for (size_t r = 0; r < Rows.size(); ++r) {
      out << Rows[r] << std::string(wide - Rows[r].size(), ' ');
      for (size_t c = 0; c < Columns.size(); ++c) {
        auto it = Cells.find({r, c});
        const std::string mark = it == Cells.end()                     ? "-"
                                 : it->second.rfind("ok, pending", 0) == 0 ? "pend"
                                 : it->second.rfind("ok", 0) == 0          ? "ok"
                                                                           : "FAIL";
        out << " | " << mark
            << std::string(Columns[c].size() > mark.size() ? Columns[c].size() - mark.size() : 0,
                           ' ');
      }
      out << "\n";
    }
    for (const auto& [at, what] : Cells)
      if (what != "ok")
        out << Rows[at.first] << " / " << Columns[at.second] << ": " << what << "\n";
    if (std::getenv("LECTARA_MATRIX_ANSWERS"))
      for (size_t r = 0; r < Main.size(); ++r) out << Rows[r] << " = " << Main[r] << "\n";
    return out.str();
  }
  bool AllOk() const {
    for (const auto& [at, what] : Cells)
      if (what.rfind("ok", 0) != 0) return false;
    return true;
  }
};

// Runs every row in every place: Reset puts the fixture back for the place before each cell.
template <class TFixture>
TGrid RunRows(TFixture& F, const std::vector<TPlace>& Places,
              const std::vector<TRow<TFixture>>& Rows,
              const std::function<void(const TPlace&)>& Reset) {
  TGrid grid;
  for (const TPlace& p : Places) grid.Columns.push_back(p.Name);
  for (size_t r = 0; r < Rows.size(); ++r) {
    const auto rowStarted = std::chrono::steady_clock::now();
    grid.Rows.push_back(Rows[r].Name);
    std::string expected;
    for (size_t c = 0; c < Places.size(); ++c) {
      const TPlace& place = Places[c];
      Reset(place);
      const std::string got = Rows[r].Run(F, place);
      if (c == 0) {
        expected = got;
        grid.Main.push_back(got);
        grid.Cells[{r, c}] = got.find("FAULT") == std::string::npos ? "ok" : "got " + got;
        continue;
      }
      const auto rule = Rows[r].Differs.find(place.Name);
      const std::string& want = rule != Rows[r].Differs.end() ? rule->second : expected;
      const bool same = (Rows[r].Boxes ? SameBoxes(got, want) : got == want) &&
                        got.find("FAULT") == std::string::npos;
      const auto pending = Rows[r].Pending.find(place.Name);
      grid.Cells[{r, c}] = same ? "ok"
                           : pending != Rows[r].Pending.end()
                               ? "ok, pending (" + pending->second + "): got " + got
                               : "got " + got + ", expected " + want;
    }
    if (std::getenv("LECTARA_MATRIX_ANSWERS"))
      std::printf("%s: %lld ms\n", Rows[r].Name.c_str(),
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - rowStarted)
                                             .count()));
  }
  return grid;
}

}  // namespace lectara::matrixtest
