// The sample document shipped in samples/sample.lmf, built through the engine's API.
#pragma once

#include <string>

namespace lectara {

class TCustomLMData;
class TLMStyle;

namespace tools {

// Fills the style sheet and the (empty) document: headings, paragraphs, a list, a picture, a
// hyperlink, a tab, non-Latin text and a horizontal line, long enough to scroll.
void BuildSampleDocument(TLMStyle& style, TCustomLMData& doc);

// The sample as our LMF writer saves it (styles included, pictures binary).
std::string SampleLMFBytes();

}  // namespace tools
}  // namespace lectara
