// The engine's messages, its exception class and the clipboard formats it registers.
#pragma once

#include "platform/SysUtils.h"

namespace lectara {

// The engine's own errors carry one of its fixed English messages.
class ELumetraError : public Exception {
public:
  using Exception::Exception;
};

}  // namespace lectara
