// Questions about neighbouring items that the text writers ask while they save.
#include "document/CLMData.h"

#include "document/LMItem.h"

namespace lectara {

bool TCustomLMData::NextItemFromSpace(int32_t ItemNo) {
  if (ItemNo < 0 || ItemNo + 1 >= GetItemCount()) return false;
  const TCustomLMItemInfo* next = GetItem(ItemNo + 1);
  // A next line, a non-text item or an empty text does not continue the text.
  if (!next->GetSameAsPrev() || next->StyleNo < 0) return false;
  const TLMRawByteString& text = next->ItemText;
  if (text.empty()) return false;
  // UTF-16 text starts with a space only as the code unit U+0020 (bytes 20 00).
  if (next->ItemOptions.Contains(TLMItemOption::lmioUnicode))
    return text.size() >= 2 && text[0] == ' ' && text[1] == '\0';
  return text[0] == ' ';
}

}  // namespace lectara
