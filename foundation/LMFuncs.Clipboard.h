// Opening the clipboard while another program may briefly hold it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Win32.h"

namespace lectara {

using TClipboardSleep = std::function<void(uint32_t milliseconds)>;

// Opens the platform clipboard object (Clipboard().Open) with Owner, the window that will own
// what is put on the clipboard, trying up to 5 times: after a failed try (an exception of the
// platform's Exception family) it sleeps 250, 500, 750, then 1000 ms through Sleep (the
// system's when none is given). The fifth failure, and any exception of another family at
// once, reaches the caller. Answers true; the caller closes with Clipboard().Close().
bool OpenClipboardWithRetries(HWND owner, const TClipboardSleep& sleep = {});

// The same retries around any opening operation and sleep.
bool OpenClipboardWithRetries(const std::function<void()>& open, const TClipboardSleep& sleep);

}  // namespace lectara
