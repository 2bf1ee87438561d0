// A text style of hidden text added to a style sheet, for tests of hidden items.
#pragma once

#include <cstdint>

#include "styles/LMStyle.h"

namespace lectara::test {

// Makes Style an 8-bit text style with lmteoHidden.
inline void MakeHiddenTextStyle(TFontInfo& Style) {
  Style.SetUnicode(false);
  TLMTextOptions options = Style.GetOptions();
  options.Include(lmteoHidden);
  Style.SetOptions(options);
}

// Appends an 8-bit text style with lmteoHidden and answers its number.
inline int32_t AddHiddenTextStyle(TLMStyle& style) {
  TFontInfos& styles = style.GetTextStyles();
  MakeHiddenTextStyle(*styles.Add());
  return styles.Count() - 1;
}

}  // namespace lectara::test
