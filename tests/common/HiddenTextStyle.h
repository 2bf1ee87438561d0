// A text style of hidden text added to a style sheet, for tests of hidden items.
#pragma once

#include <cstdint>

#include "styles/LMStyle.h"

namespace lectara::test {

// Appends an 8-bit text style with lmteoHidden and answers its number.
inline int32_t AddHiddenTextStyle(TLMStyle& style) {
  TFontInfos& styles = style.GetTextStyles();
  TFontInfo* hidden = styles.Add();
  hidden->SetUnicode(false);
  TLMTextOptions options = hidden->GetOptions();
  options.Include(lmteoHidden);
  hidden->SetOptions(options);
  return styles.Count() - 1;
}

}  // namespace lectara::test
