// Deleting whole paragraphs of a formatted document, the drop caret an editor shows while
// something is dragged over it, and client points of a document's control.
#pragma once

#include <cstdint>

#include "layout/CLMFData.h"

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

// Deselects, then deletes Count items from FirstItemNo; the layout is left alone.
void DeleteItemsDeselecting(TCustomLMFormattedData& Data, int32_t FirstItemNo, int32_t Count);
// Deletes the whole paragraphs holding FirstItemNo..LastItemNo and lays out again only the
// paragraphs around them; the focused item moves with its text (-1 when it went), hovered and
// clicked draw items in the new layout are forgotten.
void DeleteParas(TCustomLMFormattedData& Data, int32_t FirstItemNo, int32_t LastItemNo);
// Client points of the document's control to the screen and back (unchanged without one).
TPoint DataClientToScreen(TCustomLMFormattedData& Data, TPoint p);
TPoint DataScreenToClient(TCustomLMFormattedData& Data, TPoint p);

}  // namespace lectara
