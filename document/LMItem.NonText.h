// The base of every item that is not text: pictures, controls, tabs, breaks, markers, labels
// and tables. It adds the delete-protection and hidden-text flags and the size questions that
// layout asks of rectangular items.
#pragma once

#include <cstdint>

#include "document/LMItem.h"

namespace lectara {

class TLMNonTextItemInfo : public TCustomLMItemInfo {
  LECTARA_ITEM_CLASS(TLMNonTextItemInfo)
 public:
  explicit TLMNonTextItemInfo(TPersistent* LMData) : TCustomLMItemInfo(LMData) {}

  // ---- Fields ----
  bool DeleteProtect = false;  // the editor does not delete the item ("unremovable")
  bool Hidden = false;         // the item belongs to hidden text ("hidden")

  // ---- Overrides ----
  // From a non-text item: DeleteProtect and Hidden, then the base properties.
  void Assign(const TCustomLMItemInfo* Source) override;
  using TCustomLMItemInfo::Assign;
  bool SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) override;
  bool GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value) override;
  // Hidden joins or parts the lines around the item, also those of the paragraph before a
  // hidden paragraph start: the whole document is laid out again.
  TLMReformatType GetExtraIntPropertyReformat(int32_t Prop) override;
  int32_t GetLMFExtraPropertyCount() override;
  void SaveLMFExtraProperties(TStream& Stream) override;

  // ---- Operations of non-text items ----
  // Pixels the item reaches left of its position.
  virtual int32_t GetLeftOverhang();
  // Called after layout with the item's position (controls move their control there).
  virtual void AdjustInserted(int32_t x, int32_t y, bool adjusty, TPersistent* LMData);
  // The item's full size in screen pixels.
  virtual int32_t GetHeight(TLMStyle* LMStyle);
  virtual int32_t GetWidth(TLMStyle* LMStyle);
  // The same in device pixels of sad (screen pixels when nullptr).
  virtual int32_t GetHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad);
  virtual int32_t GetWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad);
  // Whether the item keeps a reduced copy of its picture (registered in the root's thumbnail
  // cache); the cache calls FreeThumbnail when it drops the item.
  virtual bool HasThumbnail();
  virtual void FreeThumbnail();
};

}  // namespace lectara
