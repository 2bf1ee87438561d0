// The width a document would be laid out at, asked without laying it out.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace lectara {

class TCustomLMFormattedData;
struct TLMScreenAndDevice;

// The DocumentWidth a full pass would give Data now, in device pixels of its formatting
// canvas; -1 without a formatting canvas or a style sheet.
int32_t FullPassDocumentWidth(TCustomLMFormattedData& Data);

// The TextWidth a full pass gives Data once it found DocumentWidth: the window less the
// margins (Available, but at least Least) where the text takes the window's width, else the
// document's width, within the greatest text width (SaD converts it).
int32_t FullPassTextWidth(TCustomLMFormattedData& Data, int32_t DocumentWidth, int32_t Available,
                          int32_t Least, const TLMScreenAndDevice& SaD);

// Whether a full pass would now give Data another DocumentWidth, where only the paragraphs of
// Paras (item ranges, whole paragraphs) may have changed their minimal widths since the last
// one. A document no paragraph of which is wider than its window is as wide as the window:
// then only those paragraphs are measured, else the whole document is.
bool DocumentWidthChangesWith(TCustomLMFormattedData& Data,
                              const std::vector<std::pair<int32_t, int32_t>>& Paras);

}  // namespace lectara
