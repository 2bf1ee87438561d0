// Opening the clipboard while another program may briefly hold it.
#pragma once

#include <cstdint>
#include <functional>

namespace lectara {

// Opens the clipboard for the calling thread, trying up to 5 times: after a failed try
// (an exception of the platform's Exception family) it sleeps 250, 500, 750, then 1000 ms.
// The fifth failure, and any exception of another family at once, reaches the caller.
// Answers true; the caller closes the clipboard.
bool OpenClipboardWithRetries();

// The same retries around any opening operation and sleep (milliseconds).
bool OpenClipboardWithRetries(const std::function<void()>& open,
                              const std::function<void(uint32_t milliseconds)>& sleep);

}  // namespace lectara
