// The benchmark's content as plain RTF that the system's rich-edit control reads: the same
// fonts and sizes, hyperlinks as fields, pictures as device-independent bitmaps, lists in
// the older paragraph-numbering form.
#pragma once

#include <string>

#include "bench/open/BenchContent.h"

namespace lectara::bench {

std::string ContentToRTF(const BenchContent& content);

}  // namespace lectara::bench
