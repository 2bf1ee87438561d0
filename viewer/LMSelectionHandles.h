// Touch selection handles: two translucent shapes below the ends of the selection that a finger
// drags to move either end. Coordinates are document coordinates of the handles' data.
#pragma once

#include <cstdint>

#include "platform/Graphics.h"
#include "platform/Types.h"

namespace lectara {

class TCustomLMFormattedData;
class TLMStyle;

class TLMSelectionHandles : public TObject {
 public:
  TLMSelectionHandles() = default;
  // Deletes the regions that exist.
  ~TLMSelectionHandles() override;
  TLMSelectionHandles(const TLMSelectionHandles&) = delete;
  TLMSelectionHandles& operator=(const TLMSelectionHandles&) = delete;

  TPoint FStartPoint{};
  bool FDragging = false;
  bool FDraggingUpperBound = false;  // handle 1 (the start of the normalised selection)
  int32_t X1 = 0, X2 = 0;
  int32_t Top1 = 0, Top2 = 0, Bottom1 = 0, Bottom2 = 0;
  TSize Offset1{}, Offset2{};  // displacement of each handle from its caret point
  TCustomLMFormattedData* LMData = nullptr;
  HRGN Rgn1 = nullptr, Rgn2 = nullptr;
  bool RgnValid1 = false, RgnValid2 = false;

  // Recomputes Offset1 and Offset2 from X1 ... Bottom2.
  void CalculatePositions();
  void Draw(TCanvas& Canvas, int32_t XOffs, int32_t YOffs, TLMStyle* LMStyle, bool Draw1,
            bool Draw2);
  // The handle under the point; UpperBound tells which.
  bool GetHandleAt(int32_t X, int32_t Y, bool& UpperBound);
  void StartDrag(int32_t X, int32_t Y, bool UpperBound);
  // Moves the dragged end of the selection; True when the selection changed.
  bool MoveTo(int32_t X, int32_t Y);
  void EndDrag() { FDragging = false; }
  // Removes the kept regions from the canvas's clip region.
  void ExcludeRegions(TCanvas& Canvas);

 private:
  // The scale of every size: 1 without a page-layout component.
  float Scale() const;
  void DrawHandle(TCanvas& Canvas, int32_t X, int32_t Y, TSize Offset, bool First,
                  TLMStyle* LMStyle);
};

}  // namespace lectara
