// The editor host: an editor in a window of its own and the steps that drive it.
#include "tools/EditorHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "platform/Classes.h"
#include "platform/Imm.h"
#include "platform/SysUtils.h"
#include "styles/LMStyle.h"
#include "tables/LMTable.h"
#include "tools/KeyInput.h"
#include "tools/ListerHost.h"

namespace lectara::tools {

namespace {

// Name under which the constructor registers the window class and then creates the window, so both
// calls must use this same constant.
constexpr wchar_t WindowClass[] = L"LectaraEditorHost";

// Folds case one wchar_t at a time through the C library's current locale, so the length stays the
// same. Key names, mouse specs and file extensions pass through here before they are compared with
// lower-case literals.
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// Returns the extension in lower case without its dot, or an empty string if there is none:
// "out.DOCX" gives "docx".
std::wstring Extension(const std::wstring& FileName) {
  const size_t dot = FileName.find_last_of(L'.');
  const size_t slash = FileName.find_last_of(L"\\/");
  // A dot before the last slash belongs to a folder name. In "v1.2/notes" the dot is at 2 and the
  // slash at 4, so the result is empty.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
  return Lower(FileName.substr(dot + 1));
}

// Turns a lower-case key name into a virtual key code, and returns 0 for a name it does not know.
// The caller must lower the name first, as the table is matched exactly.
UINT NamedKey(const std::wstring& Name) {
  static const struct {
    const wchar_t* Name;
    UINT Key;
  } keys[] = {
      {L"left", VK_LEFT},     {L"right", VK_RIGHT},   {L"up", VK_UP},        {L"down", VK_DOWN},
      {L"home", VK_HOME},     {L"end", VK_END},       {L"pgup", VK_PRIOR},   {L"pgdn", VK_NEXT},
      {L"enter", VK_RETURN},  {L"tab", VK_TAB},       {L"back", VK_BACK},    {L"delete", VK_DELETE},
      {L"escape", VK_ESCAPE}, {L"insert", VK_INSERT}, {L"ctrl", VK_CONTROL}, {L"shift", VK_SHIFT},
  };
  for (const auto& k : keys)
    if (Name == k.Name) return k.Key;
  // The virtual key codes of letters and digits equal their upper-case characters, so "a" gives
  // 0x41. This test comes before the function keys, so a lone "f" is the letter F.
  if (Name.size() == 1 && std::iswalnum(Name[0])) return std::towupper(Name[0]);
  // Function keys: an "f" and one or two digits. "f12" gives n = 12 and so VK_F1 + 11, while "f0"
  // and "f13" fall through to 0.
  if (Name.size() >= 2 && Name.size() <= 3 && Name[0] == L'f') {
    int n = 0;
    for (size_t i = 1; i < Name.size(); ++i) {
      if (!std::iswdigit(Name[i])) return 0;
      n = n * 10 + (Name[i] - L'0');
    }
    if (n >= 1 && n <= 12) return VK_F1 + static_cast<UINT>(n - 1);
  }
  return 0;
}

// Whole numbers separated by commas (a sign allowed), Min to Max of them.
bool ParseNumbers(const std::wstring& Text, size_t Min, size_t Max, std::vector<int32_t>& Values) {
  // On failure Values may keep the numbers read so far, so callers must use it after a true result
  // and not otherwise.
  Values.clear();
  size_t pos = 0;
  for (;;) {
    const size_t comma = Text.find(L',', pos);
    const size_t end = comma == std::wstring::npos ? Text.size() : comma;
    const std::wstring field = Text.substr(pos, end - pos);
    // Eleven characters are enough for "-2147483648", and eleven digits cannot overflow the
    // int64_t below. An empty field is refused, so empty text, "1,,2" and a trailing comma all
    // fail.
    if (field.empty() || field.size() > 11) return false;
    size_t j = field[0] == L'-' || field[0] == L'+' ? 1 : 0;
    // A sign with no digit after it is not a number.
    if (j == field.size()) return false;
    int64_t v = 0;
    for (; j < field.size(); ++j) {
      if (!std::iswdigit(field[j])) return false;
      v = v * 10 + (field[j] - L'0');
    }
    if (field[0] == L'-') v = -v;
    // The range is checked on the signed 64-bit value before it is narrowed. The count is checked
    // before the push, so Values never grows beyond Max.
    if (v < INT32_MIN || v > INT32_MAX || Values.size() == Max) return false;
    Values.push_back(static_cast<int32_t>(v));
    if (comma == std::wstring::npos) break;
    pos = comma + 1;
  }
  // Reached after the last field was accepted; too few numbers still fail here.
  return Values.size() >= Min;
}

}  // namespace

// Builds the frame window first, then the editor inside it, and pumps so that the messages from
// creation are handled before the first step runs. MakeEditor may be empty, and then a plain
// TLumetraEdit is made.
TEditorHost::TEditorHost(int32_t ClientWidth, int32_t ClientHeight,
                         const TEditorFactory& MakeEditor) {
  // A function-local static registers the class once per process, however many hosts are made.
  static const ATOM cls = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WindowClass;
    return ::RegisterClassW(&wc);
  }();
  (void)cls;
  // The rectangle starts as the wanted client area and is grown by the frame and caption. Its left
  // and top become negative, so the window size below is a difference of edges and not simply
  // right and bottom.
  RECT r{0, 0, ClientWidth, ClientHeight};
  ::AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  // Passing this as the last argument lets WindowProc find the host during WM_NCCREATE. Messages
  // arrive before this call returns, when FEditor is still null, and so WindowProc tests it.
  FWindow = ::CreateWindowExW(0, WindowClass, L"editor-host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                              0, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), this);
  FEditor = MakeEditor ? MakeEditor() : std::make_unique<TLumetraEdit>(nullptr);
  FStyle = new TLMStyle(FEditor.get());
  FEditor->SetStyle(FStyle);
  // The option set is copied, extended and written back, so the options the editor or its factory
  // had chosen stay on.
  TLMOptions options = FEditor->GetOptions();
  options.Include(lmoClientTextWidth);
  FEditor->SetOptions(options);
  // What the editor shows is saved: the style sheet goes with the text (the document's
  // properties already do), or the file would open with another sheet's looks.
  FEditor->SetLMFOptions(FEditor->GetLMFOptions() + TLMFOptions{lmfoSaveTextStyles,
                                                                lmfoSaveParaStyles,
                                                                lmfoSaveDocProperties});
  FEditor->SetParentWindow(FWindow);
  FEditor->SetBounds(0, 0, ClientWidth, ClientHeight);
  FEditor->GetHandle();
  Pump();
}

// The editor goes first because its window is a child of FWindow: destroying the frame first would
// take the child window away under a living editor. DestroyWindow reaches WM_DESTROY, which clears
// FWindow while this object still exists. FWindow is already null if the window was closed
// earlier.
TEditorHost::~TEditorHost() {
  FEditor.reset();
  if (FWindow) ::DestroyWindow(FWindow);
  Pump();
}

// Routes the frame's messages to its host, which it keeps in the window's user data. Messages that
// come before WM_NCCREATE find no host, hence the null tests.
LRESULT CALLBACK TEditorHost::WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(LParam);
    ::SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // WM_NCCREATE goes on from here to DefWindowProcW, whose result lets the creation continue.
  auto* host = reinterpret_cast<TEditorHost*>(::GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  switch (Msg) {
    case WM_SIZE:
      // The editor always fills the client area; the low word of LParam is the new width and the
      // high word the new height.
      if (host && host->FEditor) host->FEditor->SetBounds(0, 0, LOWORD(LParam), HIWORD(LParam));
      return 0;
    case WM_SETFOCUS:
      // The frame has no input of its own, so it hands the keyboard focus on to the editor.
      if (host && host->FEditor) ::SetFocus(host->FEditor->GetHandle());
      return 0;
    case WM_DESTROY:
      // The window can be destroyed without the host, for instance when it is closed. Clearing the
      // handle keeps the destructor and the picture steps from using a dead window.
      if (host) host->FWindow = nullptr;
      return 0;
    default:
      return ::DefWindowProcW(Wnd, Msg, WParam, LParam);
  }
}

// Asks for the target window afresh at each call, because a click or key may have moved the
// editing to another editor, such as one over a table cell. Do not keep the handle across steps.
HWND TEditorHost::EditorWindow() { return FEditor->GetTopLevelEditor()->GetHandle(); }

void TEditorHost::Pump() { PumpKeyMessages(); }

void TEditorHost::Focus() {
  if (FWindow) ::SetForegroundWindow(FWindow);
  ::SetFocus(EditorWindow());
  Pump();
}

// Keeps the message and returns false, so that a step can report and leave in one statement.
// RunStep clears the message before each step.
bool TEditorHost::Fail(const std::wstring& Message) {
  FError = Message;
  return false;
}

// Replaces the document with the file's, or leaves it empty when the name is empty. The old
// content is cleared before the file is tried, so a failed load does not bring it back.
bool TEditorHost::Open(const std::wstring& FileName) {
  FEditor->Clear();
  if (!FileName.empty()) {
    bool loaded = false;
    try {
      // The probe stays open until the try block ends, while the loader opens the file again; its
      // share mode denies writers but lets other readers in.
      TFileStream probe(FileName, fmOpenRead | fmShareDenyWrite);
      char head[5] = {};
      probe.Read(head, 5);
      // The format is chosen by the first five bytes and not by the extension. The length is given
      // explicitly because head has no terminator; a shorter file leaves zeros, does not match and
      // is loaded as LMF.
      loaded = std::string(head, 5) == "{\\rtf" ? FEditor->LoadRTF(FileName)
                                                : FEditor->LoadLMF(FileName);
    } catch (const std::exception&) {
      loaded = false;
    }
    if (!loaded) return Fail(L"cannot read " + FileName);
  }
  FEditor->Format();
  Focus();
  return true;
}

// Types through real key presses where the keyboard layout has a key for the character, and posts
// WM_CHAR otherwise.
bool TEditorHost::TypeText(const std::wstring& Text) {
  for (wchar_t c : Text) {
    // VkKeyScanW gives the key in the low byte and the shift state in the high byte: 1 for Shift,
    // 2 for Ctrl, 4 for Alt. On a US layout "A" gives 0x0141, key 0x41 with Shift. Halves of a
    // surrogate pair have no key, so they go out as two WM_CHAR messages in order.
    const SHORT scan = c >= 0xD800 && c <= 0xDFFF ? -1 : ::VkKeyScanW(c);
    // Keys that need Ctrl or Alt would be shortcuts, not characters.
    if (scan == -1 || (HIBYTE(scan) & 6) != 0) {
      ::PostMessageW(EditorWindow(), WM_CHAR, c, 1);
      Pump();
      continue;
    }
    PressKey(EditorWindow(), LOBYTE(scan), TKeyMods{false, (HIBYTE(scan) & 1) != 0, false});
  }
  return true;
}

// Strips the "+ctrl", "+shift" and "+alt" suffixes from Spec and sets the matching flags, leaving
// the key or point in Spec. Names are compared in lower case, so callers lower the spec first.
bool TEditorHost::SplitModifiers(std::wstring& Spec, TKeyMods& Mods) {
  std::wstring& rest = Spec;
  TKeyMods& mods = Mods;
  for (;;) {
    // The search starts at 1 so that a plus sign in first place stays part of the key or number.
    const size_t plus = rest.find(L'+', 1);
    if (plus == std::wstring::npos) break;
    const std::wstring mod = rest.substr(plus + 1);
    const size_t next = mod.find(L'+');
    const std::wstring name = mod.substr(0, next);
    if (name == L"ctrl")
      mods.Ctrl = true;
    else if (name == L"shift")
      mods.Shift = true;
    else if (name == L"alt")
      mods.Alt = true;
    else
      return Fail(L"unknown modifier: " + name);
    // Cuts out the one modifier just read. "end+ctrl+shift" becomes "end+shift" and then "end",
    // and the loop stops when no plus is left.
    rest = rest.substr(0, plus) + (next == std::wstring::npos ? L"" : mod.substr(next));
  }
  return true;
}

bool TEditorHost::PressNamedKey(const std::wstring& Spec) {
  std::wstring rest = Lower(Spec);
  TKeyMods mods;
  if (!SplitModifiers(rest, mods)) return false;
  const UINT key = NamedKey(rest);
  if (key == 0) return Fail(L"unknown key: " + rest);
  PressKey(EditorWindow(), key, mods);
  return true;
}

// Returns the table at that item, or null with the error already set, so callers just return
// false. Tables without rows or columns are refused too, and the callers may count on at least one
// of each.
TLMTableItemInfo* TEditorHost::TableAt(int32_t ItemNo) {
  TLMEditLMData& d = FEditor->EditData();
  auto* table = ItemNo >= 0 && ItemNo < d.GetItemCount()
                    ? dynamic_cast<TLMTableItemInfo*>(d.GetItem(ItemNo))
                    : nullptr;
  if (!table || table->GetRowCount() == 0 || table->GetColCount() == 0) {
    Fail(L"no table at item " + std::to_wstring(ItemNo));
    return nullptr;
  }
  return table;
}

// Finds a client point on a table rule by probing the table's own hit tests. "col@2,1,30" means
// vertical rule 1 of the table at item 2, shifted 30 pixels to the right; for "row@" the shift
// goes down. The caller has already checked the four-character prefix that is cut off here.
bool TEditorHost::RulePoint(const std::wstring& Spec, TPoint& At) {
  const bool vertical = Spec.compare(0, 4, L"col@") == 0;
  std::vector<int32_t> n;
  if (!ParseNumbers(Spec.substr(4), 2, 3, n)) return Fail(L"bad rule: " + Spec);
  TLMTableItemInfo* table = TableAt(n[0]);
  if (!table) return false;
  int32_t left = 0, top = 0;
  TLMEditLMData& d = FEditor->EditData();
  if (!d.GetItemClientCoords(n[0], left, top)) return Fail(L"table not shown: " + Spec);
  // The first row (column) the rule borders, halfway along it, where no cell takes the mouse:
  // there the table resizes (or selects, on its outer border).
  const int32_t lines = vertical ? table->GetRowCount() : table->GetColCount();
  // A vertical rule is looked for row by row and a horizontal one column by column; across counts
  // the cells within such a line.
  const int32_t across = vertical ? table->GetColCount() : table->GetRowCount();
  int64_t extent = 0;
  for (int32_t r = 0; r < table->GetRowCount(); ++r)
    for (int32_t c = 0; c < table->GetColCount(); ++c)
      if (const TLMTableCellData* cell = table->GetCells(r, c))
        extent = std::max<int64_t>(extent, vertical ? int64_t{cell->FLeft} + cell->FWidth
                                                    : int64_t{cell->FTop} + cell->FHeight);
  // The far edge of the cells bounds the search. The sums above are 64-bit so that they cannot
  // overflow, and the cap of 1048576 keeps the pixel loop finite in practice and its counter
  // within int32_t.
  extent = std::min<int64_t>(extent, 1 << 20);
  for (int32_t line = 0; line < lines; ++line) {
    const TLMTableCellData* cell = nullptr;
    for (int32_t k = 0; k < across && !cell; ++k)
      cell = vertical ? table->GetCells(line, k) : table->GetCells(k, line);
    // GetCells may return null for a position, so a line in which no cell is found gives no height
    // or width to halve and is passed over.
    if (!cell) continue;
    const int32_t along =
        vertical ? cell->FTop + cell->FHeight / 2 : cell->FLeft + cell->FWidth / 2;
    // Goes on 16 pixels beyond the last cell edge, so that a rule on the table's outer side can be
    // met as well.
    for (int32_t at = 0; at <= extent + 16; ++at) {
      int32_t minPos = 0, linePos = 0, row = -1, col = -1;
      const int32_t x = vertical ? at : along, y = vertical ? along : at;
      const int32_t no = vertical ? table->GetVerticalRuleNo(x, minPos, linePos)
                                  : table->GetHorizontalRuleNo(y, minPos, linePos);
      // The number must match and no cell may claim the point; otherwise a press there would go to
      // the cell and not to the rule.
      if (no == n[1] && !table->GetCellAt(x, y, row, col)) {
        const int32_t moved = n.size() > 2 ? n[2] : 0;
        // The optional shift is added after the search, so a drag can name its end by the rule it
        // starts from: press at "col@2,1", then move to "col@2,1,30".
        At = {left + x + (vertical ? moved : 0), top + y + (vertical ? 0 : moved)};
        return true;
      }
    }
  }
  return Fail(L"no rule " + Spec);
}

// Sends one mouse message to a point given as "x,y", as "@item,x,y" or by a rule, with optional
// modifiers. "@4,10,5+shift" is the point 10,5 within item 4 with Shift held. Coordinates are
// resolved in the outer editor's client area and mapped to the receiving window at the end.
bool TEditorHost::MouseStep(UINT Msg, const std::wstring& Spec) {
  std::wstring rest = Lower(Spec);
  TKeyMods mods;
  if (!SplitModifiers(rest, mods)) return false;
  TPoint p;
  if (rest.compare(0, 4, L"col@") == 0 || rest.compare(0, 4, L"row@") == 0) {
    if (!RulePoint(rest, p)) return false;
  } else {
    const bool ofItem = !rest.empty() && rest[0] == L'@';
    std::vector<int32_t> n;
    if (!ParseNumbers(ofItem ? rest.substr(1) : rest, ofItem ? 3 : 2, ofItem ? 3 : 2, n))
      return Fail(L"bad point: " + Spec);
    // The last two numbers are the point in both forms; with "@" the item number stands before
    // them.
    p = {n[n.size() - 2], n[n.size() - 1]};
    if (ofItem) {
      // A point of the item's box: its first draw item's object rectangle, in client pixels.
      TLMEditLMData& d = FEditor->EditData();
      int32_t drawItemNo = -1;
      if (n[0] >= 0 && n[0] < d.GetItemCount()) d.Item2FirstDrawItem(n[0], drawItemNo);
      if (drawItemNo < 0) return Fail(L"no item shown as " + Spec);
      const TLMDrawLineInfo* di = d.DrawItems->Get(drawItemNo);
      // Draw items are placed in document coordinates, so the scroll offsets are taken off to
      // reach client pixels.
      p.X += di->GetObjectLeft() - d.GetHOffs();
      p.Y += di->GetObjectTop() - d.GetVOffs();
    }
  }
  // The left button's state is kept between steps, so a "move" after "down" carries MK_LBUTTON and
  // acts as a drag. It is cleared before the flags are built, as a button-up message does not
  // report its own button as held.
  if (Msg == WM_LBUTTONDOWN) FButtonDown = true;
  if (Msg == WM_LBUTTONUP) FButtonDown = false;
  WPARAM keys = FButtonDown ? MK_LBUTTON : 0;
  if (Msg == WM_MBUTTONDOWN) keys |= MK_MBUTTON;
  if (Msg == WM_RBUTTONDOWN) keys |= MK_RBUTTON;
  if (mods.Shift) keys |= MK_SHIFT;
  if (mods.Ctrl) keys |= MK_CONTROL;
  // The modifiers are held in the keyboard state while the message is handled, as the
  // editor asks the state for Alt.
  const TModifierState state(mods);
  // As the system delivers the mouse: to the window holding the capture, else to the
  // innermost window under the point (a cell's editor over its cell), in its own client
  // coordinates.
  const HWND outer = FEditor->GetHandle();
  HWND target = ::GetCapture();
  if (!target || ::GetWindowThreadProcessId(target, nullptr) != ::GetCurrentThreadId()) {
    target = outer;
    // ChildWindowFromPointEx looks at direct children alone, so the descent goes one level at a
    // time, mapping the point anew for each parent. It ends when no child, or the parent itself,
    // is returned.
    for (;;) {
      POINT q{p.X, p.Y};
      ::MapWindowPoints(outer, target, &q, 1);
      const HWND child = ::ChildWindowFromPointEx(target, q, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
      if (!child || child == target) break;
      target = child;
    }
  }
  // Coordinates travel as two signed 16-bit halves. Clamping keeps a far point on its own side:
  // 40000 becomes 32767 instead of wrapping to -25536.
  POINT q{p.X, p.Y};
  ::MapWindowPoints(outer, target, &q, 1);
  ::PostMessageW(target, Msg, keys,
                 MAKELPARAM(static_cast<int16_t>(std::clamp<LONG>(q.x, INT16_MIN, INT16_MAX)),
                            static_cast<int16_t>(std::clamp<LONG>(q.y, INT16_MIN, INT16_MAX))));
  Pump();
  return true;
}

// Adds a line about the table to the output, such as "table: 3x4 selected 1,0 2x3 edited none".
// Sizes are rows by columns, and the selection starts with its top row and left column.
bool TEditorHost::WriteTable(const std::wstring& Arg) {
  std::vector<int32_t> v;
  if (!ParseNumbers(Arg, 1, 1, v)) return Fail(L"bad table: " + Arg);
  TLMTableItemInfo* table = TableAt(v[0]);
  if (!table) return false;
  wchar_t line[160];
  int32_t top = 0, left = 0, cols = 0, rows = 0, er = -1, ec = -1;
  std::wstring selected = L"none", edited = L"none";
  if (table->GetNormalizedSelectionBounds(false, top, left, cols, rows)) {
    std::swprintf(line, 160, L"%d,%d %dx%d", top, left, rows, cols);
    // Copied out now, because the same buffer is used again for the whole line.
    selected = line;
  }
  if (table->GetEditedCell(er, ec)) edited = std::to_wstring(er) + L"," + std::to_wstring(ec);
  std::swprintf(line, 160, L"table: %dx%d selected %ls edited %ls", table->GetRowCount(),
                table->GetColCount(), selected.c_str(), edited.c_str());
  FOutput.emplace_back(line);
  return true;
}

// The extension alone picks the writer, in any letter case. An unknown one fails before anything
// is written.
bool TEditorHost::Save(const std::wstring& FileName) {
  const std::wstring ext = Extension(FileName);
  bool saved = false;
  if (ext == L"lmf")
    saved = FEditor->SaveLMF(FileName, false);
  else if (ext == L"rtf")
    saved = FEditor->SaveRTF(FileName, false);
  else if (ext == L"docx")
    saved = FEditor->SaveDocX(FileName, false);
  else if (ext == L"html" || ext == L"htm")
    saved = FEditor->SaveHTML(FileName, L"editor-host", L"img", {});
  else if (ext == L"txt")
    saved = FEditor->SaveTextW(FileName, 80);
  else
    return Fail(L"unknown format: " + FileName);
  if (!saved) return Fail(L"cannot write " + FileName);
  FOutput.push_back(L"saved: " + FileName);
  return true;
}

// Clicks a cell given as "item,row,column". Unlike MouseStep it sends the messages directly, so
// the press has been fully handled when the next line runs.
bool TEditorHost::ClickCell(const std::wstring& Arg) {
  std::vector<int32_t> v;
  if (!ParseNumbers(Arg, 3, 3, v)) return Fail(L"bad cell: " + Arg);
  TLMEditLMData& d = FEditor->EditData();
  TLMTableItemInfo* table = TableAt(v[0]);
  if (!table) return false;
  // A position inside the grid can still have no cell, which is why GetCells is tested as well as
  // the range.
  if (v[1] < 0 || v[2] < 0 || v[1] >= table->GetRowCount() || v[2] >= table->GetColCount() ||
      !table->GetCells(v[1], v[2]))
    return Fail(L"no cell " + Arg);
  int32_t left = 0, top = 0;
  if (!d.GetItemClientCoords(v[0], left, top)) return Fail(L"table not shown: " + Arg);
  const TLMTableCellData* cell = table->GetCells(v[1], v[2]);
  // Near the cell's left edge, in the middle of its height: the press and the release.
  const int32_t x = left + cell->FLeft + 4, y = top + cell->FTop + cell->FHeight / 2;
  const HWND owner = FEditor->GetHandle();
  ::SendMessageW(owner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  POINT p{x, y};
  // The press may have given the capture to another window. The release goes there, in that
  // window's coordinates, as the system would deliver it.
  const HWND capture = ::GetCapture() ? ::GetCapture() : owner;
  ::MapWindowPoints(owner, capture, &p, 1);
  ::SendMessageW(capture, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  Pump();
  return true;
}

// Must name the same verbs that RunStyleStep handles: a verb added here without a branch there
// would end in its last else and print the styles.
bool TEditorHost::IsStyleStep(const std::wstring& Verb) {
  for (const wchar_t* v : {L"parastyle", L"textstyle", L"template", L"paratemplate",
                           L"texttemplate", L"list", L"unlist", L"level", L"styles"})
    if (Verb == v) return true;
  return false;
}

// Checks the numbers for the verb, runs it on the outer editor and pumps. "list" takes two or
// three numbers, "unlist" and "styles" none, and the others exactly one.
bool TEditorHost::RunStyleStep(const std::wstring& Verb, const std::wstring& Arg) {
  TLumetraEdit& e = *FEditor;
  std::vector<int32_t> n;
  if (Verb == L"unlist" || Verb == L"styles") {
    // n stays empty for these two verbs, so their branches must not read it.
    if (!Arg.empty()) return Fail(L"no argument wanted: " + Verb + L":" + Arg);
  } else if (!ParseNumbers(Arg, 1, Verb == L"list" ? 3 : 1, n) ||
             (Verb == L"list" && n.size() < 2)) {
    return Fail(L"bad numbers: " + Verb + L":" + Arg);
  }
  if (Verb == L"parastyle")
    e.ApplyParaStyle(n[0]);
  else if (Verb == L"textstyle")
    e.ApplyTextStyle(n[0]);
  else if (Verb == L"template")
    e.ApplyStyleTemplate(n[0]);
  else if (Verb == L"paratemplate")
    e.ApplyParaStyleTemplate(n[0], true);
  else if (Verb == L"texttemplate")
    e.ApplyTextStyleTemplate(n[0], true);
  else if (Verb == L"list")
    e.ApplyListStyle(n[0], n[1], n.size() > 2 ? n[2] : 1, n.size() > 2, true);
  else if (Verb == L"unlist")
    e.RemoveLists(true);
  else if (Verb == L"level")
    e.ChangeListLevels(n[0]);
  else {
    wchar_t line[96];
    std::swprintf(line, 96, L"styles: text %d paragraph %d", e.GetCurTextStyleNo(),
                  e.GetCurParaStyleNo());
    FOutput.emplace_back(line);
  }
  Pump();
  return true;
}

// Inserts a checkpoint at the caret and reports the number of the item that holds it. An EAbort
// counts as a successful step with its own output line; other exceptions go on to RunStep.
bool TEditorHost::InsertCheckpoint(const std::wstring& Name) {
  try {
    FEditor->InsertCheckpoint(TLMTag(), Name, false);
  } catch (const EAbort&) {
    // After the last item there is nothing to hold a checkpoint: the command did nothing.
    FOutput.emplace_back(L"checkpoint: none at the end");
    Pump();
    return true;
  }
  // The caret waits where the checkpoint is: at its item's start or the end of the item before.
  TLMEditLMData& d = FEditor->EditData();
  const TCheckpointData cp = FEditor->GetCheckpointAtCaret();
  int32_t holder = -1;
  // Takes the first item whose checkpoint is the one at the caret. If the caret has none, the loop
  // does not run and -1 is reported.
  for (int32_t i = 0; cp && i < d.GetItemCount() && holder < 0; ++i)
    if (d.GetItem(i)->GetCheckpoint() == cp) holder = i;
  FOutput.push_back(L"checkpoint: item " + std::to_wstring(holder));
  Pump();
  return true;
}

// Runs one step written as "verb" or "verb:argument". Results are appended to FOutput, and a
// failure leaves its message in FError and returns false. Verbs are matched in exact lower case.
// Most branches pump before they return, so the next step finds the posted messages handled.
bool TEditorHost::RunStep(const std::wstring& Step) {
  FError.clear();
  // The split is at the first colon alone, so later ones stay in the argument: "save:C:/a.rtf"
  // saves to "C:/a.rtf".
  const size_t colon = Step.find(L':');
  const std::wstring verb = Step.substr(0, colon);
  const std::wstring arg = colon == std::wstring::npos ? std::wstring() : Step.substr(colon + 1);
  try {
    if (verb == L"type") return TypeText(arg);
    if (verb == L"key") return PressNamedKey(arg);
    if (verb == L"unichar") {
      wchar_t* end = nullptr;
      const unsigned long long v = std::wcstoull(arg.c_str(), &end, 16);
      // The argument is hexadecimal and must be used up to its end: "1F600" is accepted, "1F60G"
      // is not.
      if (arg.empty() || !end || *end != 0) return Fail(L"bad code point: " + arg);
      ::SendMessageW(EditorWindow(), WM_UNICHAR, static_cast<WPARAM>(v), 0);
      Pump();
      return true;
    }
    if (verb == L"ime") {
      Focus();
      TLMImeContext context(EditorWindow());
      if (!context) return Fail(L"no input context");
      if (!context.SetCompositionText(arg)) return Fail(L"cannot compose: " + arg);
      // The editor handles the composition's messages here, before the text is completed, so both
      // stages are exercised.
      Pump();
      if (!context.CompleteComposition()) return Fail(L"cannot complete: " + arg);
      Pump();
      return true;
    }
    if (verb == L"undo" || verb == L"redo" || verb == L"paste") {
      // These go as messages to the window being edited, so inside a table cell they reach the
      // cell's editor and not the outer one.
      const UINT msg = verb == L"undo" ? EM_UNDO : verb == L"redo" ? LMEmRedo : WM_PASTE;
      ::SendMessageW(EditorWindow(), msg, 0, 0);
      Pump();
      return true;
    }
    if (verb == L"select") {
      std::vector<int32_t> v;
      if (!ParseNumbers(arg, 4, 4, v)) return Fail(L"bad selection: " + arg);
      // The selection is set directly on the document data, so the repaint is asked for
      // separately.
      FEditor->EditData().SetSelectionBounds(v[0], v[1], v[2], v[3]);
      FEditor->Invalidate();
      Pump();
      return true;
    }
    if (verb == L"down") return MouseStep(WM_LBUTTONDOWN, arg);
    if (verb == L"move") return MouseStep(WM_MOUSEMOVE, arg);
    if (verb == L"up") return MouseStep(WM_LBUTTONUP, arg);
    // The release is skipped if the press fails. The point is worked out again for it, so an item
    // or rule that the press has moved is followed.
    if (verb == L"middle") return MouseStep(WM_MBUTTONDOWN, arg) && MouseStep(WM_MBUTTONUP, arg);
    if (verb == L"right") return MouseStep(WM_RBUTTONDOWN, arg) && MouseStep(WM_RBUTTONUP, arg);
    if (verb == L"pan") {
      // One step as the mark's timer makes it.
      TPanningWindow* mark = TPanningWindow::Current();
      if (!mark) return Fail(L"nothing pans");
      ::PostMessageW(mark->GetHandle(), WM_TIMER, TPanningWindow::StepTimerId, 0);
      Pump();
      return true;
    }
    if (verb == L"scroll") {
      FOutput.push_back(L"scroll: " + std::to_wstring(FEditor->GetVScrollPos()) + L" panning " +
                        (FEditor->IsPanning() ? L"1" : L"0"));
      return true;
    }
    if (verb == L"readonly") {
      if (arg != L"0" && arg != L"1") return Fail(L"readonly:0 or readonly:1, not " + arg);
      FEditor->SetReadOnly(arg == L"1");
      Pump();
      return true;
    }
    if (verb == L"cell") return ClickCell(arg);
    if (verb == L"table") return WriteTable(arg);
    if (IsStyleStep(verb)) return RunStyleStep(verb, arg);
    if (verb == L"checkpoint") return InsertCheckpoint(arg);
    if (verb == L"caret") {
      // The pixel position is in the client area of the window that owns the caret, while the item
      // and offset come from the outer editor.
      POINT p{};
      ::GetCaretPos(&p);
      wchar_t line[128];
      std::swprintf(line, 128, L"caret: item %d offset %d at %ld,%ld", FEditor->GetCurItemNo(),
                    FEditor->GetOffsetInCurItem(), p.x, p.y);
      FOutput.emplace_back(line);
      return true;
    }
    if (verb == L"save") return Save(arg);
    if (verb == L"shot") {
      // Repaints the frame and its child windows at once, so the picture shows the current
      // document and not leftovers on the screen.
      if (FWindow)
        ::RedrawWindow(FWindow, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Pump();
      if (!FWindow || !CaptureClientArea(FWindow).SaveBMP(arg)) return Fail(L"cannot write " + arg);
      FOutput.push_back(L"screenshot: " + arg);
      return true;
    }
    if (verb == L"grab") {
      // The window's pixels as they are: what a drag drew on them stays in the picture.
      if (!FWindow || !CaptureClientArea(FWindow).SaveBMP(arg)) return Fail(L"cannot write " + arg);
      FOutput.push_back(L"grabbed: " + arg);
      return true;
    }
  } catch (const std::exception& e) {
    // The narrow message is widened one char at a time, with no code page conversion. Catching
    // here turns an exception in a step into an ordinary failure that names the step.
    return Fail(L"step " + Step + L" failed: " +
                std::wstring(e.what(), e.what() + std::strlen(e.what())));
  }
  return Fail(L"unknown step: " + Step);
}

}  // namespace lectara::tools
