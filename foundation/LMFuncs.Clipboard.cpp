// Opening the clipboard while another program may briefly hold it.
#include "foundation/LMFuncs.Clipboard.h"

#include "platform/Clipbrd.h"
#include "platform/SysUtils.h"

namespace lectara {

namespace {

// Runs an opening operation until it succeeds or its tries run out, sleeping longer after each
// failure; the window overload supplies the clipboard call and a default sleep.
constexpr int kClipboardTries = 5;
constexpr uint32_t kClipboardPauseStepMs = 250;

}  // namespace

bool OpenClipboardWithRetries(const std::function<void()>& open, const TClipboardSleep& sleep) {
  for (int attempt = 1;; ++attempt) {
    try {
      open();
      return true;
    } catch (const Exception&) {
      // Rethrows the exception being handled, so the last failure leaves without another sleep.
      if (attempt == kClipboardTries) throw;
    }
    sleep(kClipboardPauseStepMs * static_cast<uint32_t>(attempt));
  }
}

bool OpenClipboardWithRetries(HWND owner, const TClipboardSleep& sleep) {
  return OpenClipboardWithRetries(
      [owner] { Clipboard().Open(owner); },
      sleep ? sleep : TClipboardSleep([](uint32_t ms) { ::Sleep(ms); }));
}

}  // namespace lectara
