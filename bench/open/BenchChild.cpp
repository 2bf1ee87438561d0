// The benchmark's child runs: this program again, its standard output through a pipe.
#include "bench/open/BenchChild.h"

#include "platform/Win32.h"

namespace lectara::bench {

std::string RunSelfAsChild(const std::wstring& Arguments) {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring cmd = L"\"" + std::wstring(self) + L"\" " + Arguments;
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &sa, 0)) return {};
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  const BOOL started =
      ::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  // The child holds its own copy: the read below ends when the child's copy closes.
  ::CloseHandle(writeEnd);
  std::string out;
  if (started) {
    char buf[256];
    DWORD n = 0;
    while (::ReadFile(readEnd, buf, sizeof(buf), &n, nullptr) && n) out.append(buf, n);
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
  }
  ::CloseHandle(readEnd);
  return out;
}

}  // namespace lectara::bench
