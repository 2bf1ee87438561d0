/*
 * Streams RTF or plain text into the system's rich-edit control and times it, either from a file
 * with full layout and one paint, or from memory with the stream-in alone. Each measurement loads
 * the control's library first, since that registers the window class, then creates a window that
 * is never shown, raises its text limit and streams. The control pulls its input through one of
 * two callbacks, whose cookie carries the file handle or a cursor over the caller's bytes. Every
 * run gets a fresh window, and the fastest run is the one reported.
 */
#include "bench/open/BenchRichEdit.h"

#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "bench/open/BenchTimer.h"
#include "platform/Win32.h"

namespace lectara::bench {

namespace {

// Reads on from the handle's current position, which is how TimeRichEdit skips the byte-order
// mark. Zero bytes read ends the stream; a nonzero return aborts it.
DWORD CALLBACK ReadRtf(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
  HANDLE file = reinterpret_cast<HANDLE>(cookie);
  DWORD read = 0;
  if (!::ReadFile(file, buffer, static_cast<DWORD>(size), &read, nullptr)) return 1;
  *done = static_cast<LONG>(read);
  return 0;
}

// The library is deliberately left loaded, as the class can only be used while it is. The newer
// msftedit.dll is tried first.
const wchar_t* LoadRichEditClass() {
  if (::LoadLibraryW(L"msftedit.dll")) return L"RICHEDIT50W";
  if (::LoadLibraryW(L"riched20.dll")) return L"RichEdit20W";
  return nullptr;
}

struct MemorySource {
  const char* Data;
  size_t Size, Pos;
};

DWORD CALLBACK ReadMemory(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
  auto* src = reinterpret_cast<MemorySource*>(cookie);
  // Pos never passes Size, so the subtraction cannot wrap. With 10,000 bytes and a buffer of 4,096
  // the calls give 4,096, 4,096, 1,808 and then 0, which ends the stream.
  const size_t n = std::min(static_cast<size_t>(size), src->Size - src->Pos);
  std::memcpy(buffer, src->Data + src->Pos, n);
  src->Pos += n;
  *done = static_cast<LONG>(n);
  return 0;
}

}  // namespace

bool LoadRichEdit() { return LoadRichEditClass() != nullptr; }

void SetPlainTextFormat(HWND Window) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof(cf);
  cf.dwMask = CFM_FACE | CFM_SIZE;
  // Heights are in twips, twenty to a point, so 10 points are 200.
  cf.yHeight = 10 * 20;
  std::wcscpy(cf.szFaceName, L"Arial");
  ::SendMessageW(Window, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
}

void StreamInFromMemory(HWND Window, const std::string& Data, WPARAM Format) {
  // May live on the stack because SendMessageW returns only after the whole stream has been read.
  MemorySource src{Data.data(), Data.size(), 0};
  EDITSTREAM es{};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
  es.pfnCallback = ReadMemory;
  ::SendMessageW(Window, EM_STREAMIN, Format, reinterpret_cast<LPARAM>(&es));
}

double TimeRichEditStreamIn(const std::string& Rtf, int32_t Runs) {
  const wchar_t* cls = LoadRichEditClass();
  if (!cls) return -1;
  double best = 1e300;
  for (int32_t r = 0; r < Runs; ++r) {
    HWND wnd = ::CreateWindowExW(0, cls, L"", WS_POPUP | ES_MULTILINE, 0, 0, 800, 600, nullptr,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!wnd) return -1;
    ::SendMessageW(wnd, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
    // Started after the window exists and its limit is raised, so neither is in the figure.
    TBenchTimer t;
    StreamInFromMemory(wnd, Rtf, SF_RTF);
    best = std::min(best, t.Seconds());
    ::DestroyWindow(wnd);
  }
  return best;
}

bool RichEditKeepsFieldResults() {
  const wchar_t* cls = LoadRichEditClass();
  if (!cls) return false;
  HWND wnd = ::CreateWindowExW(0, cls, L"", WS_POPUP | ES_MULTILINE, 0, 0, 200, 100, nullptr,
                               nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!wnd) return false;
  // With the field's text kept the control counts at least the six characters of "alinkb"; without
  // it only "ab" and the paragraph end remain, well below six. The length passed on leaves out the
  // literal's terminating null.
  static const char probe[] =
      "{\\rtf1 a{\\field{\\*\\fldinst{HYPERLINK \"https://example.com\"}}{\\fldrslt{link}}}b\\par}";
  StreamInFromMemory(wnd, std::string(probe, sizeof(probe) - 1), SF_RTF);
  GETTEXTLENGTHEX gtl{GTL_NUMCHARS | GTL_PRECISE, 1200};
  const LRESULT chars = ::SendMessageW(wnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0);
  ::DestroyWindow(wnd);
  return chars >= 6;  // "alinkb"
}

RichEditRun TimeRichEdit(const std::wstring& RtfPath, int32_t ClientWidth, int32_t ClientHeight,
                         int32_t Runs, bool PlainText) {
  RichEditRun result;
  const wchar_t* cls = LoadRichEditClass();
  if (!cls) {
    result.Error = L"no rich-edit library";
    return result;
  }
  result.ClassName = cls;
  double best = 1e300;
  for (int32_t run = 0; run < Runs; ++run) {
    // Opened anew in each run, so that reading starts at the beginning of the file again.
    HANDLE file = ::CreateFileW(RtfPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      result.Error = L"cannot open " + RtfPath;
      return result;
    }
    // A borderless top-level window whose client area is the given size; word wrap follows
    // the window width (no target device).
    HWND wnd = ::CreateWindowExW(0, cls, L"", WS_POPUP | ES_MULTILINE | WS_VSCROLL, 0, 0,
                                 ClientWidth + ::GetSystemMetrics(SM_CXVSCROLL), ClientHeight,
                                 nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!wnd) {
      ::CloseHandle(file);
      result.Error = L"cannot create the control";
      return result;
    }
    // A new memory DC has only a one-pixel monochrome bitmap, so one of the client size,
    // compatible with the screen, is selected for the paint. The old one is put back before the
    // cleanup, as a bitmap still selected into a DC cannot be deleted.
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, ClientWidth, ClientHeight);
    HGDIOBJ old = ::SelectObject(mem, bmp);

    if (PlainText) {
      SetPlainTextFormat(wnd);
      // Past the byte-order mark.
      LARGE_INTEGER bom{};
      bom.QuadPart = 2;
      ::SetFilePointerEx(file, bom, nullptr, FILE_BEGIN);
    }

    TBenchTimer timer;
    ::SendMessageW(wnd, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    EDITSTREAM es{};
    es.dwCookie = reinterpret_cast<DWORD_PTR>(file);
    es.pfnCallback = ReadRtf;
    ::SendMessageW(wnd, EM_STREAMIN, PlainText ? SF_TEXT | SF_UNICODE : SF_RTF,
                   reinterpret_cast<LPARAM>(&es));
    // A full layout: the place of the last character and the line count.
    GETTEXTLENGTHEX gtl{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT chars = ::SendMessageW(wnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0);
    POINTL last{};
    ::SendMessageW(wnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&last), chars > 0 ? chars - 1 : 0);
    const LRESULT lines = ::SendMessageW(wnd, EM_GETLINECOUNT, 0, 0);
    ::SendMessageW(wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
    // Taken before the cleanup, so releasing the window and bitmap is not timed.
    const double seconds = timer.Seconds();

    result.CharacterCount = chars;
    result.LineCount = lines;
    best = std::min(best, seconds);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    ::DestroyWindow(wnd);
    ::CloseHandle(file);
  }
  result.Seconds = best;
  result.Ok = true;
  return result;
}

}  // namespace lectara::bench
