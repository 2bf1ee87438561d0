// The width a document would be laid out at, asked without laying it out.
#pragma once

#include <cstdint>

namespace lectara {

class TCustomLMFormattedData;

// The DocumentWidth a full pass would give Data now, in device pixels of its formatting
// canvas; -1 without a formatting canvas or a style sheet.
int32_t FullPassDocumentWidth(TCustomLMFormattedData& Data);

}  // namespace lectara
