// The item resizer: eight handles around a picture or an embedded control, the size cursor of
// each, and the frame that follows a handle dragged with the mouse. It knows nothing of
// documents or undo; its owner converts coordinates, feeds it the mouse and applies the size.
// Coordinates are those of the item's draw item (document pixels) unless said otherwise.
#pragma once

#include <cstdint>

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

namespace lectara {

class TCustomLMItemInfo;
class TLMDrawLineInfo;
class TLMGraphicInterface;

// The corners first (0..3), then the side midpoints (4..7).
enum TLMResizeHandleIndex : uint8_t {
  lmrhLeftTop,
  lmrhRightTop,
  lmrhRightBottom,
  lmrhLeftBottom,
  lmrhTop,
  lmrhRight,
  lmrhBottom,
  lmrhLeft
};

enum TLMResizeHandlesPosition : uint8_t { lmhpInside, lmhpOutside };

// Dragging a corner keeps the proportions even without Shift.
extern bool CornerResizeKeepsAspectRatio;

class TLMItemResizer : public TObject {
 public:
  // Border sizes in pixels, each side; ARotated: the item's text runs vertically.
  TLMItemResizer(TLMDrawLineInfo* ADrawItem, TCustomLMItemInfo* AItem, int32_t ADrawItemNo,
                 int32_t ABorderWidth, int32_t ABorderHeight, bool ARotated);
  // Binds to the item's draw item again (after a reformat); the size is the draw item's.
  void UpdateItem(TLMDrawLineInfo* ADrawItem, TCustomLMItemInfo* AItem, int32_t ADrawItemNo,
                  int32_t ABorderWidth, int32_t ABorderHeight, bool ARotated);

  // The handles, the object drawn at (ObjectLeft - HOffs, ObjectTop - VOffs) of Canvas; the
  // canvas's clipping is lifted meanwhile so that outside handles show.
  void Draw(TCanvas& Canvas, int32_t HOffs, int32_t VOffs, TLMGraphicInterface& GraphicInterface);
  // The handle's point relative to the object's top-left corner; Shifted: where it is drawn.
  void GetResizeHandleCoords(TLMResizeHandleIndex Index, bool Shifted, int32_t& X,
                             int32_t& Y) const;
  // The handle within 3 pixels of (X, Y) on both axes; Index unchanged when none.
  bool GetResizeHandleAt(int32_t X, int32_t Y, TLMResizeHandleIndex& Index) const;
  TCursor GetResizeHandleCursor(TLMResizeHandleIndex Index) const;
  // True when a handle was hit: the drag starts.
  bool MouseDown(int32_t X, int32_t Y);
  // The frame follows the dragged handle to (X, Y) under the drag's rules: at least 2 pixels,
  // symmetric about the centre with Ctrl, proportional with Shift (or at a corner).
  void DragTo(TShiftState Shift, int32_t X, int32_t Y);
  // Draws the dotted frame inverting; drawn again it is gone.
  void XorDrawing(TCanvas& Canvas, int32_t HOffs, int32_t VOffs);
  // Unless cancelled, the frame's size becomes Width and Height (either may be 0 or negative
  // after a symmetric drag past the centre: the owner raises it).
  void MouseUp(int32_t X, int32_t Y);
  void CancelDrag();

  bool GetDragging() const { return FDragging; }
  bool GetDragCancelled() const { return FDragCancelled; }
  int32_t GetItemNo() const { return FItemNo; }
  int32_t GetDrawItemNo() const { return FDrawItemNo; }
  TLMDrawLineInfo* GetDrawItem() const { return FDrawItem; }
  TCustomLMItemInfo* GetItem() const { return FItem; }
  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  TLMResizeHandlesPosition GetPosition() const { return FPosition; }
  void SetPosition(TLMResizeHandlesPosition Value) { FPosition = Value; }
  // The frame during the drag, relative to the object's top-left corner.
  const TRect& GetDragRect() const { return FDragRect; }

 private:
  void GetResizeHandleShift(TLMResizeHandleIndex Index, int32_t& DX, int32_t& DY) const;
  // The rules of the drag; the moving edges are the dragged handle's.
  void AdjustDragRect(TShiftState Shift);

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  bool FRotated = false;
  TLMDrawLineInfo* FDrawItem = nullptr;
  int32_t FBorderWidth = 0;
  int32_t FBorderHeight = 0;
  int32_t FDrawItemNo = -1;
  int32_t FItemNo = -1;
  bool FDragging = false;
  bool FDragCancelled = false;
  int32_t FDx = 0, FDy = 0;
  TRect FDragRect{};
  TLMResizeHandleIndex FDraggedResizeHandle = lmrhLeftTop;
  TCustomLMItemInfo* FItem = nullptr;
  TLMResizeHandlesPosition FPosition = lmhpInside;
};

}  // namespace lectara
