// The drop caret an editor shows while something is dragged over it.
#pragma once

#include <cstdint>

#include "document/CLMData.h"

namespace lectara {

// The drop caret; owned by the editing data that keeps it. X and Y are in the coordinates of
// LMData.
class TLMDragDropCaretInfo : public TObject {
 public:
  int32_t X = 0, Y = 0, Height = 0;
  int32_t ItemNo = -1, ItemOffs = -1;
  TCustomLMData* LMData = nullptr;  // the document of the position; nullptr when none is shown
  int32_t RefCount = 0;
};

}  // namespace lectara
