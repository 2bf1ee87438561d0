// A location made safe inside a CSS url('...'): quotes and parentheses percent-encoded.
#pragma once

#include <string_view>

#include "foundation/LMTypes.h"

namespace lectara {

TLMUnicodeString EncodeCSSURL(std::wstring_view Location);

}  // namespace lectara
