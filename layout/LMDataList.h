// Documents owned by an item (a table's cells): a formatted document that shows in no control
// of its own and answers what it would ask a control neutrally or through the document that
// holds the item, and the owning list that groups such documents with their shared flags.
#pragma once

#include <cstdint>

#include "layout/CLMFData.h"

namespace lectara {

// Owns its sub-documents. The owning item's list class tells whose they are.
class TLMDataList : public TLMList {
 public:
  // AParentLMData is for derived lists; this one keeps no parent.
  explicit TLMDataList(TCustomLMData* AParentLMData = nullptr);

  // The flags every sub-document of the list reports.
  TLMFlags Flags;

  // The document that contains the item owning the list; nullptr here.
  virtual TCustomLMData* GetParentLMData();
};

// The cursor of vertical text in a sub-document (a lying I-beam).
inline constexpr TCursor LM_LAYINGIBEAM_CURSOR = 107;

class TLMItemFormattedData : public TCustomLMFormattedData {
  LECTARA_CLASS(TLMItemFormattedData)
 public:
  explicit TLMItemFormattedData(TLMDataList* AList);

  TLMDataList* FList;  // not owned: the list owns this document

  TCustomLMData* GetParentData() override;
  TCustomLMData* GetAbsoluteParentData() override;
  TCustomLMData* GetRootData() override;
  TCustomLMData* GetAbsoluteRootData() override;
  TLMFlags GetFlags() override;
  // The flags belong to the list: always raises.
  void SetFlags(TLMFlags value) override;
  std::wstring GetURL(int32_t id) override;
  TCursor GetNormalCursor() override;

  // The owning item places the document and gives it its width: no area, margins or step.
  int32_t GetAreaWidth() override { return 0; }
  int32_t GetAreaHeight() override { return 0; }
  int32_t GetLeftMargin() override { return 0; }
  int32_t GetRightMargin() override { return 0; }
  int32_t GetTopMargin() override { return 0; }
  int32_t GetBottomMargin() override { return 0; }
  int32_t GetMinTextWidth() override { return 0; }
  int32_t GetMaxTextWidth() override { return 0; }
  int32_t GetVSmallStep() override { return 0; }
  TLMBackground* GetBackground() override { return nullptr; }
  bool IsAssignedLMMouseDown() override { return false; }
  bool IsAssignedLMMouseUp() override { return false; }
  bool IsAssignedJump() override { return false; }
  bool IsAssignedCheckpointVisible() override { return false; }
  // The whole document counts as visible: its owner decides what is painted.
  int32_t GetFirstItemVisible() override { return 0; }
  int32_t GetLastItemVisible() override { return GetItemCount() - 1; }
  // A sub-document never resizes or scrolls a window, and raises no events of its own.
  void AdjustVScrollUnits() override {}
  void SetDocumentAreaSize(int32_t, int32_t, bool) override {}
  void ScrollTo(int32_t, bool) override {}
  void HScrollTo(int32_t) override {}
  // Scrolls the viewer that shows the whole tree: the rectangle in its coordinates.
  void ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void DoCheckpointVisible(TLMCPInfo*) override {}
  void DoJump(int32_t) override {}
  void DoLMMouseDown(TMouseButton, TShiftState, int32_t, int32_t, int32_t) override {}
  void DoLMMouseUp(TMouseButton, TShiftState, int32_t, int32_t, int32_t) override {}
  void DoLMMouseMove(int32_t) override {}
};

}  // namespace lectara
