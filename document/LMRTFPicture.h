// The RTF picture writer: one picture as an RTF picture group with its scale, goal size,
// picture type and data, converting what RTF cannot carry as it is.
#pragma once

#include "document/CLMData.h"
#include "platform/Graphics.h"

namespace lectara {

class ILMPictureAnimator;

// Nothing for a nil graphic. ImageWidth and ImageHeight are the display size in the style
// sheet's units (0 or less: natural size). A picture that cannot be converted (a refused
// metafile, a size too large for a bitmap) is written as the style sheet's invalid picture.
void WriteRTFPicture(TStream& Stream, TLMStyle* LMStyle, TGraphic* Graphic,
                     TLMStyleLength ImageWidth, TLMStyleLength ImageHeight,
                     TLMRTFOptions RTFOptions, ILMPictureAnimator* Animator);
// The graphic's saved bytes from Skip on: a binary group "{\bin<n> …}" with
// lmrtfSavePicturesBinary, else upper-case hex; nothing when there are no bytes past Skip.
void WritePictureData(TStream& Stream, TGraphic& Graphic, size_t Skip, TLMRTFOptions RTFOptions);

}  // namespace lectara
