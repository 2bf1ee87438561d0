// The smart pop-up button kept by the viewer's data: placed at a corner of its item's last
// draw item, kept inside the document area, moved with the contents and freed with its item.
#include "viewer/LumetraLMData.h"

#include <algorithm>

#include "viewer/LMScroll.h"
#include "viewer/Lumetra.h"

namespace lectara {

void TLumetraLMData::SetSmartPopupButton(std::unique_ptr<TLMSmartPopupButton> Button) {
  FSmartPopupButton = std::move(Button);
}

void TLumetraLMData::RepaintSmartPopup() {
  if (FSmartPopupButton) FSmartPopupButton->Invalidate();
}

void TLumetraLMData::SetSmartPopupCoords() {
  if (!FSmartPopupButton) return;
  TLMSmartPopupButton& button = *FSmartPopupButton;
  auto* D =
      dynamic_cast<TCustomLMFormattedData*>(button.LMData ? button.LMData->GetLMData() : nullptr);
  if (!D) return;
  auto* absRoot = dynamic_cast<TCustomLMFormattedData*>(D->GetAbsoluteRootData());
  if (!absRoot) absRoot = D;
  if (absRoot->State.Contains(lmstFormattingPart)) return;
  int32_t dno = -1;
  if (D->DrawItems && D->DrawItems->Count() > 0) D->Item2LastDrawItem(button.ItemNo, dno);
  if (dno < 0 || dno >= D->DrawItems->Count()) {
    // The item is no longer laid out: the button goes with it.
    FSmartPopupButton.reset();
    return;
  }
  const TLMDrawLineInfo* di = D->DrawItems->Get(dno);
  TRect R{di->Left, di->Top, di->Left + di->Width, di->Top + di->Height};
  const int32_t W = button.GetWidth(), H = button.GetHeight();
  D->ResetSubCoords();
  D->RotateRectFromDocToScreen(R, lmtrbAbsRoot);
  TLMSmartPopupProperties* props = button.GetSmartPopupProperties();
  int64_t X = R.Right, Y = R.Bottom;
  switch (props ? props->GetPosition() : lmsppBottomRight) {
    case lmsppTopLeft:
      X = int64_t{R.Left} - W;
      Y = int64_t{R.Top} - H;
      break;
    case lmsppTopRight:
      Y = int64_t{R.Top} - H;
      break;
    case lmsppBottomRight:
      break;
    case lmsppBottomLeft:
      X = int64_t{R.Left} - W;
      break;
  }
  // Inside the larger of the document area and the window.
  const int64_t maxX = std::max<int64_t>(GetAreaWidth(), GetWidth());
  if (X + W > maxX) X = maxX - W;
  X = std::max<int64_t>(X, 0);
  const int64_t maxY = std::max<int64_t>(int64_t{GetAreaHeight()} * GetVSmallStep(), GetHeight());
  if (Y + H > maxY) Y = maxY - H;
  Y = std::max<int64_t>(Y, 0);
  // Document to client coordinates of the viewer that shows the root.
  const int64_t left = X - absRoot->GetHOffs(), top = Y - absRoot->GetVOffs();
  auto clamp32 = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  button.SetLeft(clamp32(left));
  // Scrolling moves Tag, so the button keeps its true top however far it lies outside.
  button.Tag = clamp32(top);
  UpdateControlTopFromTag(&button);
}

void TLumetraLMData::AdjustSpecialControlsCoords(TCustomLMFormattedData* LMData) {
  if (!FSmartPopupButton || !LMData) return;
  TLMSmartPopupButton& button = *FSmartPopupButton;
  if (LMData->GetSourceLMData() != button.LMData) return;
  TCustomLMData* doc = button.LMData;
  if (button.ItemNo < 0 || button.ItemNo >= doc->GetItemCount() ||
      doc->GetItem(button.ItemNo) != button.Item)
    button.ItemNo = button.Item ? doc->GetItemNo(button.Item) : -1;
  SetSmartPopupCoords();
}

}  // namespace lectara
