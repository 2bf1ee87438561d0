// Opening the clipboard while another program may briefly hold it.
#include "foundation/LMFuncs.Clipboard.h"

#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace lectara {

namespace {

constexpr int kClipboardTries = 5;
constexpr uint32_t kClipboardPauseStepMs = 250;

void OpenThreadClipboard() {
  if (!::OpenClipboard(nullptr))
    throw Exception(L"Cannot open clipboard: " + SysErrorMessage(::GetLastError()));
}

}  // namespace

bool OpenClipboardWithRetries(const std::function<void()>& open,
                              const std::function<void(uint32_t milliseconds)>& sleep) {
  for (int attempt = 1;; ++attempt) {
    try {
      open();
      return true;
    } catch (const Exception&) {
      if (attempt == kClipboardTries) throw;
    }
    sleep(kClipboardPauseStepMs * static_cast<uint32_t>(attempt));
  }
}

bool OpenClipboardWithRetries() {
  return OpenClipboardWithRetries(OpenThreadClipboard, [](uint32_t ms) { ::Sleep(ms); });
}

}  // namespace lectara
