// The lister host: the plug-in loaded and driven as the file manager drives it.
#include "tools/ListerHost.h"

#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>

namespace lectara::tools {

// Loads a lister plug-in DLL, shows its viewer inside a top-level host window and calls its
// exports, through the wide functions or their ANSI twins. LoadPlugin fills FExports, Open stores
// the viewer in FViewer, and commands, searches, printing and key handling then act on that viewer
// until Close or UnloadPlugin. Pump drives the messages, and percentage reports reach FPercents
// through the window procedure. Beside the host stand a parser for detect strings, a capture of
// window pixels with a BMP writer, and a watcher that answers the print dialog from a second
// thread while the calling thread is held in it.
std::string HostAnsiName(const std::wstring& name) {
  if (name.empty()) return {};
  const int length = static_cast<int>(name.size());
  // The call without a buffer only measures. The length is passed explicitly, so the count
  // includes no terminator and the string ends up exactly as long as the converted text.
  const int size =
      ::WideCharToMultiByte(CP_ACP, 0, name.data(), length, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(size > 0 ? size : 0), '\0');
  const int done =
      ::WideCharToMultiByte(CP_ACP, 0, name.data(), length, ansi.data(), size, nullptr, nullptr);
  ansi.resize(static_cast<size_t>(done > 0 ? done : 0));
  return ansi;
}

// ---- Detect strings ----

namespace {

// A recursive-descent reader of the detect-string grammar the host understands.
class TDetectParser {
 public:
  // The three arguments are kept by reference, so they must outlive the parser.
  TDetectParser(const std::wstring& text, const std::wstring& ext,
                const std::vector<uint8_t>& bytes)
      : FText(text), FExt(ext), FBytes(bytes) {}

  // Each parsing method answers whether the text was well formed and hands the truth value back
  // through result. Text left over after a complete expression makes the whole string unparsable;
  // trailing blanks do not.
  bool Evaluate(bool& result) {
    if (!Or(result)) return false;
    SkipBlanks();
    return FPos == FText.size();
  }

 private:
  void SkipBlanks() {
    while (FPos < FText.size() && std::iswspace(FText[FPos])) ++FPos;
  }
  // Blanks are skipped even when the character does not match; apart from that, a failed Take
  // leaves the position alone, so callers can try one alternative after another.
  bool Take(wchar_t c) {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }
  // The right side is parsed even when result is already true, because parsing is what moves FPos
  // past it. And does the same when its left side is false.
  bool Or(bool& result) {
    if (!And(result)) return false;
    while (Take(L'|')) {
      bool right = false;
      if (!And(right)) return false;
      result = result || right;
    }
    return true;
  }
  // Sits below Or, which gives & its tighter binding: a | b & c is read as a | (b & c).
  bool And(bool& result) {
    if (!Unary(result)) return false;
    while (Take(L'&')) {
      bool right = false;
      if (!Unary(right)) return false;
      result = result && right;
    }
    return true;
  }
  // The ! applies to the next unary only, so !EXT="A" & [0]="B" negates the extension test and not
  // the whole. Calling itself lets !! cancel out.
  bool Unary(bool& result) {
    if (Take(L'!')) {
      if (!Unary(result)) return false;
      result = !result;
      return true;
    }
    if (Take(L'(')) return Or(result) && Take(L')');
    return Term(result);
  }
  // Blanks are allowed before the opening quote, while everything between the quotes is taken as
  // it stands. There is no escape, so a value cannot contain a quote.
  bool Quoted(std::wstring& value) {
    if (!Take(L'"')) return false;
    const size_t end = FText.find(L'"', FPos);
    if (end == std::wstring::npos) return false;
    value = FText.substr(FPos, end - FPos);
    FPos = end + 1;
    return true;
  }
  // The keyword EXT must be in capitals. The comparison is in bounds even at the end of the text,
  // since FPos never passes FText.size().
  bool Term(bool& result) {
    SkipBlanks();
    if (FText.compare(FPos, 3, L"EXT") == 0) {
      FPos += 3;
      std::wstring value;
      if (!Take(L'=') || !Quoted(value)) return false;
      // Compares without regard to case. The extension comes without its dot, and a name that has
      // none matches EXT="".
      result = ::CompareStringOrdinal(value.c_str(), -1, FExt.c_str(), -1, TRUE) == CSTR_EQUAL;
      return true;
    }
    if (Take(L'[')) {
      size_t index = 0;
      SkipBlanks();
      const size_t start = FPos;
      while (FPos < FText.size() && std::iswdigit(FText[FPos]))
        index = index * 10 + (FText[FPos++] - L'0');
      // The digit count is checked after the loop: no digits, or more than six, is a parse error,
      // so an accepted index is at most 999999.
      if (FPos == start || FPos - start > 6 || !Take(L']') || !Take(L'=')) return false;
      SkipBlanks();
      int value = -1;
      std::wstring quoted;
      if (FPos < FText.size() && FText[FPos] == L'"') {
        if (!Quoted(quoted) || quoted.size() != 1) return false;
        // A quoted value is compared as one byte: "{" becomes 0x7B, the same as writing 123.
        value = quoted[0] & 0xFF;
      } else {
        const size_t numStart = FPos;
        value = 0;
        // Stops reading once the value reaches 256, which keeps it from overflowing. [0]=300 still
        // parses but equals no byte; in [0]=3000 the last 0 is left unread and the string fails to
        // parse.
        while (FPos < FText.size() && std::iswdigit(FText[FPos]) && value < 256)
          value = value * 10 + (FText[FPos++] - L'0');
        if (FPos == numStart) return false;
      }
      // A position past the bytes supplied makes the term false rather than an error, so ![5]=0 is
      // true for a three-byte file.
      result = index < FBytes.size() && FBytes[index] == value;
      return true;
    }
    return false;
  }

  const std::wstring& FText;
  const std::wstring& FExt;
  const std::vector<uint8_t>& FBytes;
  size_t FPos = 0;
};

}  // namespace

bool EvaluateDetectString(const std::wstring& detect, const std::wstring& fileName,
                          const std::vector<uint8_t>& firstBytes) {
  // The path is cut off first so that a dot in a folder name is not taken for the extension:
  // C:\a.b\readme has none, and x.tar.gz gives gz.
  const size_t sep = fileName.find_last_of(L"\\/:");
  const std::wstring name = sep == std::wstring::npos ? fileName : fileName.substr(sep + 1);
  const size_t dot = name.rfind(L'.');
  const std::wstring ext = dot == std::wstring::npos ? L"" : name.substr(dot + 1);
  TDetectParser parser(detect, ext, firstBytes);
  bool result = false;
  // result may hold a half-evaluated value after a parse failure, so it counts only when Evaluate
  // succeeded.
  return parser.Evaluate(result) && result;
}

// ---- Screenshots ----

bool TScreenshot::SaveBMP(const std::wstring& fileName) const {
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes (15 +
  // 3) & ~3 = 16. The padding stays zero from the vector's initial fill.
  const uint32_t rowBytes = (static_cast<uint32_t>(Width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(Height);
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + imageBytes;
  info.biSize = sizeof(info);
  info.biWidth = Width;
  info.biHeight = Height;  // rows bottom to top
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biSizeImage = imageBytes;
  std::vector<char> data(imageBytes, 0);
  for (int32_t y = 0; y < Height; ++y) {
    // The picture's first row goes last in the buffer, matching the positive biHeight.
    char* row = data.data() + static_cast<size_t>(Height - 1 - y) * rowBytes;
    for (int32_t x = 0; x < Width; ++x) {
      const uint32_t p = At(x, y);
      // The file wants blue, green, red, which is the order of the pixel's bytes from the lowest
      // up.
      row[x * 3] = static_cast<char>(p & 0xFF);
      row[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
    }
  }
  std::ofstream out(std::filesystem::path(fileName), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info), sizeof(info));
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // A file that could not be opened leaves the stream failed; the writes then do nothing and the
  // answer is false.
  return static_cast<bool>(out);
}

// ---- The host window ----

namespace {

const wchar_t* const HostClassName = L"LectaraListerHost";

void RegisterHostClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = TListerHost::WindowProcForClass;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = HostClassName;
  ::RegisterClassW(&wc);  // a second host in the process finds it registered
}

}  // namespace

TListerHost::TListerHost(int32_t clientWidth, int32_t clientHeight) {
  RegisterHostClass();
  // Grown from the wanted client size to the outer window size; left and top become negative,
  // hence the subtractions below.
  RECT r{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  // The last argument hands this object to WM_NCCREATE. Messages such as WM_SIZE arrive before the
  // call returns, while FWindow is still null, and FitViewer copes with that.
  FWindow = ::CreateWindowExW(0, HostClassName, L"Lister", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                              0, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), this);
  ::ShowWindow(FWindow, SW_SHOWNORMAL);
  ::UpdateWindow(FWindow);
  Pump();
}

// The viewer and the DLL go while the parent window still exists. The final Pump also takes out
// the WM_QUIT posted by WM_DESTROY, so it does not linger in the thread's queue for a later
// message loop.
TListerHost::~TListerHost() {
  UnloadPlugin();
  if (FWindow) ::DestroyWindow(FWindow);
  Pump();
}

LRESULT CALLBACK TListerHost::WindowProcForClass(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Null for messages that come before WM_NCCREATE or after WM_NCDESTROY; those go straight to
  // DefWindowProcW.
  auto* host = reinterpret_cast<TListerHost*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
  if (host) {
    switch (msg) {
      case WM_COMMAND:
        // The high word tells a percentage report from other commands, which go on to the default
        // handling. The cast keeps the sign: a low word of 0xFFFF is recorded as -1.
        if (HIWORD(wParam) == 0xFFFE) {
          host->FPercents.push_back({wParam, lParam, static_cast<int16_t>(LOWORD(wParam))});
          return 0;
        }
        break;
      case WM_SIZE:
        host->FitViewer();
        return 0;
      case WM_CLOSE:
        // The plug-in frees its viewer before the window it lives in goes.
        if (host->FViewer) host->Close();
        // DefWindowProcW then destroys the window.
        break;
      case WM_DESTROY:
        ::PostQuitMessage(0);
        break;
      case WM_NCDESTROY:
        ::SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
        // With the handle cleared, the destructor, FitViewer and Screenshot skip a window that was
        // closed earlier.
        host->FWindow = nullptr;
        break;
      default:
        break;
    }
  }
  return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

namespace {

// Entry is deduced from the field, so each pointer gets that field's signature. A name the DLL
// does not export yields null, which the callers test for.
template <typename Entry>
void Bind(HMODULE module, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

// Any earlier plug-in is unloaded first, together with its viewer. The search text, show flags and
// recorded percentages carry over to the new one.
bool TListerHost::LoadPlugin(const std::wstring& dllPath, TListerCalls calls) {
  UnloadPlugin();
  FError.clear();
  FCalls = calls;
  FModule = ::LoadLibraryW(dllPath.c_str());
  if (!FModule) {
    FError = L"cannot load " + dllPath;
    return false;
  }
  TListerExports& e = FExports;
  Bind(FModule, "ListGetDetectStringW", e.ListGetDetectStringW);
  Bind(FModule, "ListLoadW", e.ListLoadW);
  Bind(FModule, "ListCloseWindow", e.ListCloseWindow);
  Bind(FModule, "ListSendCommand", e.ListSendCommand);
  Bind(FModule, "ListSearchTextW", e.ListSearchTextW);
  Bind(FModule, "ListPrintW", e.ListPrintW);
  Bind(FModule, "ListGetDetectString", e.ListGetDetectString);
  Bind(FModule, "ListLoad", e.ListLoad);
  Bind(FModule, "ListSearchText", e.ListSearchText);
  Bind(FModule, "ListPrint", e.ListPrint);
  Bind(FModule, "ListSetDefaultParams", e.ListSetDefaultParams);
  // Required even when ListLoadW exists, because Open falls back on ListLoad without testing it.
  // The message is set before unloading, which leaves FError alone.
  if (!e.ListLoad) {
    FError = dllPath + L" is not a valid lister plug-in (it has no ListLoad)";
    UnloadPlugin();
    return false;
  }
  if (e.ListSetDefaultParams) {
    // The host's own settings file beside its program, as an ANSI name.
    ListDefaultParamStruct params{};
    params.size = sizeof(params);
    params.PluginInterfaceVersionLow = 12;
    params.PluginInterfaceVersionHi = 2;
    char program[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    // A length of MAX_PATH means the path was cut, and it is then treated as empty. Otherwise the
    // program's name is replaced: C:\tools\host.exe gives C:\tools\lsplugin.ini. Without a
    // backslash, npos + 1 wraps to 0 and the bare file name remains.
    std::string ini(program, length < MAX_PATH ? length : 0);
    ini = ini.substr(0, ini.find_last_of('\\') + 1) + "lsplugin.ini";
    // Copies the terminator too. A longer name is not passed on, and the field stays zeroed.
    if (ini.size() < MAX_PATH) std::memcpy(params.DefaultIniName, ini.c_str(), ini.size() + 1);
    e.ListSetDefaultParams(&params);
  }
  return true;
}

// The order matters: Close calls through FExports into the DLL, so it comes before the table is
// cleared and the library freed. Calling this again with nothing loaded does nothing.
void TListerHost::UnloadPlugin() {
  if (FViewer) Close();
  FExports = {};
  if (FModule) ::FreeLibrary(FModule);
  FModule = nullptr;
}

std::wstring TListerHost::DetectString(int32_t maxLen) {
  // One character more than maxLen, so a plug-in that writes maxLen characters and then a
  // terminator still stays inside the buffer.
  const size_t room = static_cast<size_t>(maxLen > 0 ? maxLen : 0) + 1;
  if (CallsW(FExports.ListGetDetectStringW)) {
    std::wstring buffer(room, L'\0');
    FExports.ListGetDetectStringW(buffer.data(), maxLen);
    buffer.resize(std::wcslen(buffer.c_str()));
    return buffer;
  }
  if (!FExports.ListGetDetectString) return {};
  std::string buffer(room, '\0');
  FExports.ListGetDetectString(buffer.data(), maxLen);
  const int length = static_cast<int>(std::strlen(buffer.c_str()));
  // One wide character per ANSI byte is enough room, since a multibyte character never needs more
  // units than it has bytes.
  std::wstring detect(static_cast<size_t>(length), L'\0');
  const int done = ::MultiByteToWideChar(CP_ACP, 0, buffer.data(), length, detect.data(), length);
  detect.resize(static_cast<size_t>(done > 0 ? done : 0));
  return detect;
}

bool TListerHost::Detects(const std::wstring& fileName) {
  const std::wstring detect = DetectString();
  if (detect.empty()) return true;
  std::vector<uint8_t> first(8192);
  std::ifstream in(std::filesystem::path(fileName), std::ios::binary);
  in.read(reinterpret_cast<char*>(first.data()), static_cast<std::streamsize>(first.size()));
  // A file shorter than the buffer sets the stream's fail bit, and gcount then tells how much was
  // read. An unreadable file gives no bytes, so its [n] terms are false while EXT terms still work
  // on the name.
  first.resize(in ? first.size() : static_cast<size_t>(in.gcount()));
  return EvaluateDetectString(detect, fileName, first);
}

// Needs a plug-in that LoadPlugin accepted. The flags are kept so that the W key can toggle from
// them. The temporary ANSI name lives until ListLoad returns.
HWND TListerHost::Open(const std::wstring& fileName, int32_t showFlags) {
  FShowFlags = showFlags;
  FViewer = CallsW(FExports.ListLoadW)
                ? FExports.ListLoadW(FWindow, fileName.c_str(), showFlags)
                : FExports.ListLoad(FWindow, HostAnsiName(fileName).c_str(), showFlags);
  FitViewer();
  if (FViewer) ::ShowWindow(FViewer, SW_SHOW);
  return FViewer;
}

// FViewer is cleared afterwards, so a second Close does nothing.
void TListerHost::Close() {
  if (FViewer) CloseHandle(FViewer);
  FViewer = nullptr;
}

// Inside this class the name hides the Win32 CloseHandle, which has to be written with the leading
// ::.
void TListerHost::CloseHandle(HWND wnd) {
  if (FExports.ListCloseWindow)
    FExports.ListCloseWindow(wnd);
  else
    ::DestroyWindow(wnd);
}

int32_t TListerHost::SendCommand(int32_t command, int32_t parameter) {
  // Command 2 carries new show flags; they are remembered even when the plug-in exports no
  // ListSendCommand.
  if (command == 2) FShowFlags = parameter;
  if (!FExports.ListSendCommand) return 1;
  return FExports.ListSendCommand(FViewer, command, parameter);
}

int32_t TListerHost::Search(const std::wstring& text, int32_t flags) {
  // Stored before the call so that F3 can repeat the search, whatever its outcome.
  FSearchText = text;
  if (CallsW(FExports.ListSearchTextW))
    return FExports.ListSearchTextW(FViewer, text.c_str(), flags);
  if (!FExports.ListSearchText) return 1;
  return FExports.ListSearchText(FViewer, HostAnsiName(text).c_str(), flags);
}

int32_t TListerHost::Print(const std::wstring& fileName, const std::wstring& printer, int32_t flags,
                           RECT margins) {
  if (CallsW(FExports.ListPrintW))
    return FExports.ListPrintW(FViewer, fileName.c_str(), printer.c_str(), flags, &margins);
  if (!FExports.ListPrint) return 1;
  return FExports.ListPrint(FViewer, HostAnsiName(fileName).c_str(), HostAnsiName(printer).c_str(),
                            flags, &margins);
}

bool TListerHost::HandleKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !FViewer) return false;
  // GetKeyState follows the messages as they are taken from the queue, so it gives the modifiers
  // as they stood for this key press.
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  switch (msg.wParam) {
    case 'C':
      if (!ctrl) return false;
      SendCommand(1, 0);
      return true;
    case 'A':
      if (!ctrl) return false;
      SendCommand(3, 0);
      return true;
    case 'W':
      if (ctrl) return false;
      // Flips the lowest bit and leaves the others: 5 becomes 4, then 5 again. SendCommand stores
      // the new value for the next press.
      SendCommand(2, FShowFlags ^ 1);
      return true;
    case VK_HOME:
    case VK_END:
      if (!ctrl) return false;
      SendCommand(4, msg.wParam == VK_HOME ? 0 : 100);
      return true;
    case VK_F3:
      // With nothing to repeat, the key is left to the viewer. Only the text is reused: the flags
      // are 0 or 8, not those of the earlier search.
      if (FSearchText.empty()) return false;
      Search(FSearchText, shift ? 8 : 0);
      return true;
    default:
      return false;
  }
}

void TListerHost::Resize(int32_t clientWidth, int32_t clientHeight) {
  RECT r{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  ::SetWindowPos(FWindow, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // WM_SIZE has already done this if the size changed; the call here also covers a size that
  // stayed the same.
  FitViewer();
}

void TListerHost::FitViewer() {
  // Also reached while the window is being created or without an open viewer, when there is
  // nothing to place.
  if (!FViewer || !FWindow) return;
  RECT client{};
  ::GetClientRect(FWindow, &client);
  ::MoveWindow(FViewer, 0, 0, client.right, client.bottom, TRUE);
}

void TListerHost::Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Runs before TranslateMessage, so a key the host takes produces no WM_CHAR for the viewer
    // either.
    if (HandleKey(msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

TScreenshot TListerHost::Screenshot() {
  if (!FWindow) return TScreenshot{};
  ::RedrawWindow(FWindow, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The redraw has painted synchronously; this handles what it or the viewer posted, before the
  // pixels are read.
  Pump();
  return CaptureClientArea(FWindow);
}

TScreenshot CaptureClientArea(HWND FWindow) {
  TScreenshot shot;
  RECT client{};
  ::GetClientRect(FWindow, &client);
  shot.Width = client.right;
  shot.Height = client.bottom;
  // An empty client area gives a picture without pixels, and At must not be called on it.
  if (shot.Width <= 0 || shot.Height <= 0) return shot;
  HDC memory = ::CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = shot.Width;
  info.bmiHeader.biHeight = -shot.Height;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  // Copied from the window's own surface without clipping children away, so the viewer's
  // pixels are part of the picture.
  HDC windowDC = ::GetDCEx(FWindow, nullptr, DCX_WINDOW | DCX_CACHE);
  POINT origin{0, 0};
  ::ClientToScreen(FWindow, &origin);
  // The window DC starts at the outer corner, so the client area lies at an offset: with the
  // window at 100,100 and the client origin at 108,131 on screen, copying starts at 8,31.
  RECT window{};
  ::GetWindowRect(FWindow, &window);
  ::BitBlt(memory, 0, 0, shot.Width, shot.Height, windowDC, origin.x - window.left,
           origin.y - window.top, SRCCOPY);
  ::GdiFlush();
  // The bits belong to the bitmap, so they are copied out before it is deleted; the flush above
  // makes sure the batched BitBlt has reached them.
  shot.Pixels.assign(
      static_cast<const uint32_t*>(bits),
      static_cast<const uint32_t*>(bits) + static_cast<size_t>(shot.Width) * shot.Height);
  // Clears the top byte, which carries no colour, so that pictures can be compared pixel by pixel.
  for (uint32_t& p : shot.Pixels) p &= 0xFFFFFF;
  ::ReleaseDC(FWindow, windowDC);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  return shot;
}

}  // namespace lectara::tools

// ---- The print dialog watcher ----

namespace lectara::tools {

namespace {

struct TDialogSearch {
  HWND Owner;
  HWND Found = nullptr;
};

// Returning FALSE ends the enumeration at the first match; Found carries the result back through
// param.
BOOL CALLBACK FindPrintDialog(HWND wnd, LPARAM param) {
  auto& search = *reinterpret_cast<TDialogSearch*>(param);
  DWORD process = 0;
  ::GetWindowThreadProcessId(wnd, &process);
  wchar_t cls[16] = {};
  ::GetClassNameW(wnd, cls, 16);
  // Message boxes share the class #32770, so the From field (0x480) is what singles out the print
  // dialog. The process and owner checks keep out dialogs of other programs and windows.
  if (process == ::GetCurrentProcessId() && std::wcscmp(cls, L"#32770") == 0 &&
      ::IsWindowVisible(wnd) && ::GetWindow(wnd, GW_OWNER) == search.Owner &&
      ::GetDlgItem(wnd, 0x480) != nullptr) {
    search.Found = wnd;
    return FALSE;
  }
  return TRUE;
}

// The message is handled on the dialog's own thread, whose modal loop is running, and this thread
// waits for it. A missing control leaves the text empty.
std::wstring FieldText(HWND dialog, int id) {
  wchar_t text[64] = {};
  ::SendMessageW(::GetDlgItem(dialog, id), WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
  return text;
}

void SetField(HWND dialog, int id, int32_t value) {
  const std::wstring text = std::to_wstring(value);
  ::SendMessageW(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

DWORD WINAPI TPrintDialogWatcher::WatcherThread(void* self) {
  static_cast<TPrintDialogWatcher*>(self)->Run();
  return 0;
}

TPrintDialogWatcher::TPrintDialogWatcher(HWND Owner, TPrintDialogAnswer Answer, uint32_t TimeoutMs)
    : FOwner(Owner), FAnswer(Answer), FTimeoutMs(TimeoutMs) {
  // A manual-reset event, created before the thread because Run waits on it as soon as it finds no
  // dialog. The thread gets this object's address, so the object must stay in place until the
  // thread is joined.
  FStop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  FThread = ::CreateThread(nullptr, 0, WatcherThread, this, 0, nullptr);
}

TPrintDialogWatcher::~TPrintDialogWatcher() {
  // Joins the thread before the event it may be waiting on is closed.
  Stop();
  ::CloseHandle(FStop);
}

// Ends the search for a dialog; an answer already under way is completed first. Later calls return
// at once because FThread is null.
void TPrintDialogWatcher::Stop() {
  if (!FThread) return;
  ::SetEvent(FStop);
  ::WaitForSingleObject(FThread, INFINITE);
  ::CloseHandle(FThread);
  FThread = nullptr;
}

// Joining the thread makes FSeen readable without a lock, as only Run writes it. Call this after
// the print call has returned: on the dialog's thread, the wait would block the messages Run sends
// to the dialog.
const TPrintDialogSeen& TPrintDialogWatcher::Seen() {
  if (FThread) {
    ::WaitForSingleObject(FThread, INFINITE);
    ::CloseHandle(FThread);
    FThread = nullptr;
  }
  return FSeen;
}

void TPrintDialogWatcher::Run() {
  const ULONGLONG deadline = ::GetTickCount64() + FTimeoutMs;
  TDialogSearch search{FOwner};
  // The dialog appears when the plug-in has paginated; look for it until then.
  while (!search.Found) {
    ::EnumWindows(FindPrintDialog, reinterpret_cast<LPARAM>(&search));
    if (search.Found) break;
    // The 10 ms wait both spaces out the searches and notices Stop. The deadline is tested after a
    // search, so even a timeout of 0 looks once. Leaving here keeps Shown false.
    if (::GetTickCount64() >= deadline || ::WaitForSingleObject(FStop, 10) == WAIT_OBJECT_0)
      return;
  }
  HWND dialog = search.Found;
  FSeen.Shown = true;
  // Read before anything is filled in, so From and To are the values the dialog opened with.
  FSeen.From = FieldText(dialog, 0x480);
  FSeen.To = FieldText(dialog, 0x481);
  FSeen.SelectionEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, 0x421)) != FALSE;
  if (FAnswer.Confirm) {
    // The Pages button is clicked before the range is entered; with FromPage 0 the dialog's own
    // choice of pages stands.
    if (FAnswer.FromPage > 0) {
      ::SendMessageW(::GetDlgItem(dialog, 0x422), BM_CLICK, 0, 0);
      SetField(dialog, 0x480, FAnswer.FromPage);
      SetField(dialog, 0x481, FAnswer.ToPage);
    }
    if (FAnswer.Copies > 0) SetField(dialog, 0x482, FAnswer.Copies);
  }
  // Posted rather than sent, so this thread does not wait while the dialog closes. The field
  // changes were sent and are finished by then.
  const int button = FAnswer.Confirm ? IDOK : IDCANCEL;
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, button)));
}

}  // namespace lectara::tools
