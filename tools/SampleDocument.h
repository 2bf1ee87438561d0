// The sample document shipped in samples/sample.lmf, built through the engine's API.
#pragma once

#include <functional>
#include <string>

namespace lectara {

class TCustomLMData;
class TLMStyle;

namespace tools {

// Fills the style sheet and the (empty) document: headings, paragraphs, a bulleted and a
// numbered list, a picture, a hyperlink, a tab, non-Latin text and a horizontal line, long
// enough to scroll.
void BuildSampleDocument(TLMStyle& style, TCustomLMData& doc);

// The LMF bytes of a root document that build fills (its style sheet starts with the default
// styles), saved by our LMF writer with its styles; empty when the writer fails.
std::string DocumentLMFBytes(const std::function<void(TLMStyle&, TCustomLMData&)>& build);

// The sample as our LMF writer saves it (styles included, pictures binary).
std::string SampleLMFBytes();

// A document for printing checks: a 150-row table of three columns under a heading row
// ("HeadA", "HeadB", "Page" and the page number), body cells "T<row, 4 digits><A|B|C>", and in
// row LongTableTallRow, column B, LongTableTallLines more lines "Tall<3 digits>" (longer than a
// page), between a heading and a closing paragraph.
constexpr int LongTableTallRow = 60;
constexpr int LongTableTallLines = 130;
void BuildLongTableDocument(TLMStyle& style, TCustomLMData& doc);
std::string LongTableLMFBytes();

}  // namespace tools
}  // namespace lectara
