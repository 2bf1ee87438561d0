// The attributes of an image tag that pictures and bullets write alike.
#pragma once

#include "document/LMItem.Rect.h"

namespace lectara {

// "hspace=… vspace=…": the padding and the outer spacing on each side, their sum in pixels.
TLMAnsiString GetHTMLImageSpacing(const TLMRectItemInfo& Item, const TLMStyle* LMStyle,
                                  TLMSaveOptions SaveOptions);

}  // namespace lectara
