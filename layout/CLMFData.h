// The formatted document data: a document laid out into lines and draw items. So far only
// what the style sheet asks of it; layout extends it (and bases it on the document data).
#pragma once

#include <cstdint>

#include "platform/Persistent.h"
#include "styles/LMStyle.Sheet.h"

namespace lectara {

class TCustomLMFormattedData : public TPersistent, public ILMFormattedArea {
 public:
  // Pixels: the width of the area the document is laid out in (the viewer's client width,
  // a table cell's width, a printed page's width).
  int32_t GetWidth() const override = 0;
};

}  // namespace lectara
