// Helpers of the document tests: stand-in items (a full-width item, a list marker), a root
// document with a style sheet, and raw UTF-16 text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/CLMData.h"
#include "document/LMItem.h"
#include "document/LMRootData.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.h"

namespace lectara::test {

// Answers full-width as a break does.
class TFullWidthTestItem : public TCustomLMItemInfo {
 public:
  explicit TFullWidthTestItem(TPersistent* LMData) : TCustomLMItemInfo(LMData) { StyleNo = -1; }
  bool GetBoolValue(TLMItemBoolProperty Prop) const override {
    return Prop == lmbpFullWidth || TCustomLMItemInfo::GetBoolValue(Prop);
  }
};

// A bare item with the list marker's style number.
inline std::unique_ptr<TCustomLMItemInfo> NewMarkerStandIn(TPersistent* LMData, int32_t ParaNo) {
  auto item = std::make_unique<TCustomLMItemInfo>(LMData);
  item->StyleNo = -11;
  item->ParaNo = ParaNo;
  return item;
}

// A bare non-text item (a picture stands in) of the given style number.
inline std::unique_ptr<TCustomLMItemInfo> NewNonTextItem(TPersistent* LMData, int32_t ParaNo,
                                                         int32_t StyleNo = -3) {
  auto item = std::make_unique<TCustomLMItemInfo>(LMData);
  item->StyleNo = StyleNo;
  item->ParaNo = ParaNo;
  return item;
}

// Adds an item the document then owns.
inline TCustomLMItemInfo* Append(TCustomLMData& data, std::unique_ptr<TCustomLMItemInfo> item,
                                 const TLMRawByteString& text = {}) {
  TCustomLMItemInfo* raw = item.release();
  data.AddItemR(text, raw, true);
  return raw;
}

// Expects call to raise the engine's error with exactly that message.
template <class Call>
void ExpectLumetraError(Call call, const std::wstring& message) {
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

inline TLMRawByteString Raw16(std::wstring_view text) { return UnicodeStringToRawBytes(text); }

// A root document with its own style sheet: the default text styles made 8-bit (tests turn
// Unicode on where they need it), paragraph style 0.
class TStyledRoot {
 public:
  TStyledRoot() : Style(std::make_unique<TLMStyle>(nullptr)) {
    Data.Settings().Style = Style.get();
    TFontInfos& styles = Style->GetTextStyles();
    for (int i = 0; i < styles.Count(); ++i) styles.Items(i)->SetUnicode(false);
  }
  std::unique_ptr<TLMStyle> Style;
  TLMRootLMData Data;
};

}  // namespace lectara::test
