// The HTML writers as the document sees them: the writers' layer installs both entry points
// here when it starts, so that every document class reaches them through its own virtuals.
// Unset, the document answers that it cannot write HTML.
#pragma once

#include <cstdint>
#include <string>

#include "document/CLMData.h"

namespace lectara {

using TLMSaveHTMLToStreamFunc = bool (*)(TCustomLMData& LMData, TStream& Stream,
                                         const std::wstring& Path, const std::wstring& Title,
                                         const std::wstring& ImagesPrefix, TLMSaveOptions Options,
                                         TColor Color, int32_t& imgSaveNo, int32_t LeftMargin,
                                         int32_t TopMargin, int32_t RightMargin,
                                         int32_t BottomMargin, TLMBackgroundData* Background,
                                         TLMList* Bullets);
using TLMSaveHTMLToStreamExFunc = bool (*)(
    TCustomLMData& LMData, TStream& Stream, const std::wstring& Path, const std::wstring& Title,
    const std::wstring& ImagesPrefix, const std::wstring& ExtraStyles,
    const std::wstring& ExternalCSS, const std::wstring& CPPrefix, TLMSaveOptions Options,
    TColor Color, TColor& CurrentFileColor, int32_t& imgSaveNo, int32_t LeftMargin,
    int32_t TopMargin, int32_t RightMargin, int32_t BottomMargin, TLMBackgroundData* Background,
    TLMList* Bullets, TLMHTMLListCSSList* ListBullets);
extern TLMSaveHTMLToStreamFunc LMSaveHTMLToStream;
extern TLMSaveHTMLToStreamExFunc LMSaveHTMLToStreamEx;

}  // namespace lectara
