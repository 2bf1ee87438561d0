// The benchmark's content as plain RTF that the system's rich-edit control reads: the same
// fonts and sizes, hyperlinks as fields, pictures as device-independent bitmaps, lists in
// the older paragraph-numbering form.
#pragma once

#include <string>

#include "bench/open/BenchContent.h"

namespace lectara::bench {

// LinksAsFields writes hyperlinks as HYPERLINK fields; without it they are the same text in
// the link's style (for a control that drops field results, so that it holds the same text).
std::string ContentToRTF(const BenchContent& content, bool LinksAsFields);

}  // namespace lectara::bench
