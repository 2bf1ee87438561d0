// The system's rich-edit control as a reader of RTF in tests: what a real consumer makes of
// the RTF a writer or a copy gave.
#pragma once

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/Win32.h"
// After the platform header, which brings in the types it uses.
#include <richedit.h>

namespace lectara::test {

inline const wchar_t* RichEditClass() {
  if (::LoadLibraryW(L"msftedit.dll")) return L"RICHEDIT50W";
  if (::LoadLibraryW(L"riched20.dll")) return L"RichEdit20W";
  return nullptr;
}

struct TRichEditSource {
  const std::string* Data;
  size_t Pos = 0;
};

inline DWORD CALLBACK ReadRichEditSource(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
  auto* src = reinterpret_cast<TRichEditSource*>(cookie);
  const size_t n = std::min(static_cast<size_t>(size), src->Data->size() - src->Pos);
  std::memcpy(buffer, src->Data->data() + src->Pos, n);
  src->Pos += n;
  *done = static_cast<LONG>(n);
  return 0;
}

// A hidden rich-edit control holding the RTF it read.
class TRichEdit {
 public:
  explicit TRichEdit(const std::string& rtf) {
    const wchar_t* cls = RichEditClass();
    if (!cls) return;
    FWnd = ::CreateWindowExW(0, cls, L"", WS_POPUP | ES_MULTILINE, 0, 0, 400, 300, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
    TRichEditSource src{&rtf};
    EDITSTREAM es{};
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
    es.pfnCallback = ReadRichEditSource;
    ::SendMessageW(FWnd, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es));
    FError = es.dwError;
  }
  ~TRichEdit() {
    if (FWnd) ::DestroyWindow(FWnd);
  }
  TRichEdit(const TRichEdit&) = delete;
  TRichEdit& operator=(const TRichEdit&) = delete;

  bool Ok() const { return FWnd && FError == 0; }
  std::wstring Text() const {
    GETTEXTLENGTHEX length{};
    length.flags = GTL_NUMCHARS | GTL_PRECISE;
    length.codepage = 1200;
    const LRESULT chars =
        ::SendMessageW(FWnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    std::wstring buf(static_cast<size_t>(std::max<LRESULT>(chars, 0)) + 1, L'\0');
    GETTEXTEX gt{};
    gt.cb = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
    gt.flags = GT_DEFAULT;
    gt.codepage = 1200;
    ::SendMessageW(FWnd, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gt),
                   reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(std::wcslen(buf.c_str()));
    return buf;
  }
  // The character formatting of the characters From to To (0-based, half-open).
  CHARFORMAT2W CharFormat(LONG From, LONG To) const {
    Select(From, To);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    ::SendMessageW(FWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
  }
  PARAFORMAT2 ParaFormat(LONG At) const {
    Select(At, At);
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    ::SendMessageW(FWnd, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    return pf;
  }

 private:
  void Select(LONG From, LONG To) const {
    CHARRANGE r{From, To};
    ::SendMessageW(FWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  }
  HWND FWnd = nullptr;
  DWORD FError = 0;
};

// What the rich-edit control of the system makes of Rtf, read on a thread of its own: a
// control that never comes back fails the test after Limit (Done false) instead of holding
// the run until its time-out.
struct TRichEditRead {
  bool Done = false;
  bool Ok = false;
  std::wstring Text;
};
inline TRichEditRead ReadInRichEdit(const std::string& Rtf, std::chrono::seconds Limit) {
  auto result = std::make_shared<TRichEditRead>();
  auto task = std::make_shared<std::packaged_task<void()>>([Rtf, result] {
    try {
      TRichEdit edit(Rtf);
      result->Ok = edit.Ok();
      result->Text = edit.Text();
    } catch (...) {
      result->Ok = false;
    }
  });
  std::future<void> done = task->get_future();
  // Detached: a control that hangs keeps its thread, which the process ends with.
  std::thread([task] { (*task)(); }).detach();
  TRichEditRead out;
  if (done.wait_for(Limit) != std::future_status::ready) return out;
  out = *result;
  out.Done = true;
  return out;
}

}  // namespace lectara::test
