// The base of non-text items: its flags, their extra properties and LMF lines, and the base
// answers of the size and thumbnail questions.
#include "document/LMItem.NonText.h"

#include "foundation/LMFuncs.Units.h"

namespace lectara {

// Gives non-text items two flags and default answers about size, position and thumbnails. The
// flags pass through assignment, the extra-property calls and the saved lines, and a property that
// is neither of them goes on to the base class. The device-pixel sizes are worked out from the
// virtual screen sizes, so a descendant that overrides the screen size changes both.
LECTARA_DEFINE_ITEM_CLASS(TLMNonTextItemInfo, TCustomLMItemInfo)

void TLMNonTextItemInfo::Assign(const TCustomLMItemInfo* Source) {
  // A source of another kind leaves both flags as they are; the base class still copies its own
  // part below.
  if (auto* source = dynamic_cast<const TLMNonTextItemInfo*>(Source)) {
    DeleteProtect = source->DeleteProtect;
    Hidden = source->Hidden;
  }
  TCustomLMItemInfo::Assign(Source);
}

bool TLMNonTextItemInfo::SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) {
  switch (Prop) {
    case lmepDeleteProtect:
      DeleteProtect = Value != 0;
      return true;
    case lmepHidden:
      Hidden = Value != 0;
      return true;
    default:
      return TCustomLMItemInfo::SetExtraIntProperty(Prop, Value);
  }
}

bool TLMNonTextItemInfo::GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value) {
  switch (Prop) {
    case lmepDeleteProtect:
      Value = DeleteProtect ? 1 : 0;
      return true;
    case lmepHidden:
      Value = Hidden ? 1 : 0;
      return true;
    default:
      return TCustomLMItemInfo::GetExtraIntProperty(Prop, Value);
  }
}

TLMReformatType TLMNonTextItemInfo::GetExtraIntPropertyReformat(int32_t Prop) {
  return Prop == lmepHidden ? lmrfFull : TCustomLMItemInfo::GetExtraIntPropertyReformat(Prop);
}

// The result must agree with the lines SaveLMFExtraProperties writes: with both flags set, both
// methods add two to the base's.
int32_t TLMNonTextItemInfo::GetLMFExtraPropertyCount() {
  return TCustomLMItemInfo::GetLMFExtraPropertyCount() + (DeleteProtect ? 1 : 0) + (Hidden ? 1 : 0);
}

void TLMNonTextItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  TCustomLMItemInfo::SaveLMFExtraProperties(Stream);
  // A flag that is off gets no line, so in a saved item it is absent rather than stored as 0.
  if (DeleteProtect) WriteExtraIntProperty(Stream, lmepDeleteProtect, 1);
  if (Hidden) WriteExtraIntProperty(Stream, lmepHidden, 1);
}

int32_t TLMNonTextItemInfo::GetLeftOverhang() { return 0; }

void TLMNonTextItemInfo::AdjustInserted(int32_t /*x*/, int32_t /*y*/, bool /*adjusty*/,
                                        TPersistent* /*LMData*/) {}

int32_t TLMNonTextItemInfo::GetHeight(TLMStyle* /*LMStyle*/) { return 0; }

int32_t TLMNonTextItemInfo::GetWidth(TLMStyle* /*LMStyle*/) { return 0; }

int32_t TLMNonTextItemInfo::GetHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  const int32_t height = GetHeight(LMStyle);
  return sad ? ScreenToDeviceY(height, *sad) : height;
}

int32_t TLMNonTextItemInfo::GetWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  const int32_t width = GetWidth(LMStyle);
  return sad ? ScreenToDeviceX(width, *sad) : width;
}

bool TLMNonTextItemInfo::HasThumbnail() { return false; }

void TLMNonTextItemInfo::FreeThumbnail() {}

}  // namespace lectara
