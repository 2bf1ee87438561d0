// The benchmark's content built into a document through the engine's own adders, with its
// text, paragraph and list styles set up in the document's style sheet.
#pragma once

#include "bench/open/BenchContent.h"
#include "document/CLMData.h"
#include "styles/LMStyle.h"

namespace lectara::bench {

// Replaces the style sheet's text and paragraph styles with the benchmark's, then appends
// the content to Data (whose style sheet is Style).
void BuildDocument(const BenchContent& Content, TCustomLMData& Data, TLMStyle& Style);

}  // namespace lectara::bench
