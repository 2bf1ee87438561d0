// The formatted data of a window: keyboard focus among the focusable items (hyperlinks and
// embedded controls, also inside sub-documents), Tab navigation and buffered painting.
#pragma once

#include <cstdint>

#include "layout/CLMFData.h"
#include "platform/Controls.h"

namespace lectara {

// Which key moves the focus among the focusable items.
enum TLMTabNavigationType : uint8_t { lmtnNone, lmtnTab, lmtnCtrlTab };

class TLMControlData : public TCustomLMFormattedData {
  LECTARA_CLASS(TLMControlData)
 public:
  TLMControlData();
  explicit TLMControlData(TLMItemsOwnership Ownership);

  // The innermost document and item that hold the keyboard focus; -1 and nullptr together.
  int32_t TopLevelFocusedItemNo = -1;
  TCustomLMFormattedData* TopLevelFocusedLMData = nullptr;
  TLMTabNavigationType TabNavigation = lmtnTab;

  // Paints the window's clip rectangle through an off-screen bitmap; a failure while
  // painting shows what was painted and "Error:" with the message at the top-left corner.
  virtual void PaintBuffered();
  // The XOR focus rectangle of the focused item; drawn twice it is gone.
  void DrawFocusedRect(TCanvas* Canvas);
  // Moves the focus to the next (Shift: previous) focusable item, or out of the viewer.
  // PrevCtrl: the control the focus comes from, nullptr when none.
  void DoTabNavigation(bool Shift, TWinControl* PrevCtrl);
  // Enter: the focused item is activated.
  void ExecuteFocused();
  void AdjustFocus(int32_t NewFocusedItemNo, TPersistent* TopLevelLMData,
                   int32_t TopLevelItemNo) override;
  bool FocusesItemsOnClick() override { return TabNavigation != lmtnNone; }
  void Deselect(TCustomLMItemInfo* NewPartiallySelected, bool MakeEvent) override;
  void ClearTemporal() override;
  // The focused item may have gone with the paragraphs: the top-level focus is forgotten.
  void DeleteParas(int32_t FirstItemNo, int32_t LastItemNo) override;

  // The next control after Current in Parent's tab order that can take the focus; nullptr
  // when none (Parent nullptr: a viewer inside a window that is not ours has no others).
  static TWinControl* FindNextTabControl(TWinControl* Parent, TWinControl* Current, bool GoForward);

 protected:
  // The document background and the document for the clip rectangle Clip (client
  // coordinates), drawn on Canvas whose (0, 0) shows Clip's top-left corner.
  virtual void PaintLayers(TCanvas& Canvas, const TRect& Clip);

 private:
  void ClearTopLevelFocus() {
    TopLevelFocusedItemNo = -1;
    TopLevelFocusedLMData = nullptr;
  }
};

}  // namespace lectara
